// The class routines of a specialist's job: building, farming, studying and healing, herding
// and shooting.
#include "kal/core/control.h"
#include "kal/core/kalgame.h"
#include "kal/core/random.h"
#include "kal/core/services.h"
#include "kal/sim/plspec.h"

void PlSpec::BeginArchitect() { mode = PLSM_ARCHITECT; }
void PlSpec::AbortClassJob() {}
void PlSpec::DoBuilder() {}
void PlSpec::DoNewFarmer() {}
void PlSpec::DoScientist() {}
void PlSpec::DoNewShepherd() {
  if (ifc.submode == 0)
    DoShepherd();
  else
    DoCowboy();
}
void PlSpec::DoShepherd() {
  flags |= PLSF_WORKING;
  pixCount = 0;
}
void PlSpec::DoCowboy() {}
