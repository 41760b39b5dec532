// The timed terrain morpher `TopoMorpher` (4401 bytes, saved inside the game state): up to 25
// grids of target corner heights that the terrain moves toward step by step.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/xy.h"

constexpr SLONG MAX_TOPOS = 25;

#pragma pack(push, 1)
struct TopoGrid {
  XY topLeft;
  XY bottomRight;
  UBYTE width;
  UBYTE height;
  SWORD deviation;
  SWORD timer;  // -1 marks a free slot
  SWORD alts[9][9];
};

struct TopoMorpher {
  TopoGrid topos[MAX_TOPOS];
  UBYTE numTopos;

  TopoMorpher();
};
#pragma pack(pop)

static_assert(sizeof(TopoGrid) == 176);
static_assert(sizeof(TopoMorpher) == 4401);
static_assert(offsetof(TopoMorpher, numTopos) == 4400);
