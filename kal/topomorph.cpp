// The terrain morpher's record.
#include "kal/topomorph.h"

TopoMorpher::TopoMorpher() {
  for (TopoGrid& t : topos) t.timer = -1;
  numTopos = 0;
}
