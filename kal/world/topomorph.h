// The timed terrain morpher `TopoMorpher` (4401 bytes, saved inside the game state): up to 25 grids
// of target corner heights (hills, dips, craters, building sites) that the ground moves toward.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"

constexpr SLONG MAX_TOPOS = 25;
// Corners per side of the largest grid.
constexpr SLONG TOPO_SIDE = 9;

#pragma pack(push, 1)
struct TopoGrid {
  XY topLeft;      // map point of the first corner
  XY bottomRight;  // map point of the last corner
  UBYTE width;     // corners per row (2-9)
  UBYTE height;    // rows (2-9)
  SWORD deviation; // the most a corner moves in one step
  SWORD timer;     // steps left; -1 marks a free slot
  SWORD alts[TOPO_SIDE][TOPO_SIDE];  // target Alt of corner (topLeft + j tiles, topLeft + i tiles) in [i][j]

  BBOOL Valid() const { return timer >= 0; }
  void Invalidate() { timer = -1; }

  // A hill (centerDelta > 0) or dip (< 0) of size 0, 1 or 2 (3, 5 or 9 corners a side) centred on
  // the tile corner of loc. |centerDelta| should be at least 8.
  void Create(XY loc, UBYTE size, SLONG centerDelta, SLONG dev);
  // A crater of size 0 (around the point loc) or 1 (3 x 3 tiles around loc's tile).
  void Crater(XY loc, UBYTE size);
  // Levels 2, 3 or 4 corners a side (size 0, 1, 2) at or around loc's tile to height alt.
  void Flat(XY loc, UBYTE size, SLONG alt, SLONG dev);
  void Fractalize(UBYTE size, SLONG centerDelta);
  // Refines one square cell of the targets (corners NW, NE, SE, SW in grid coordinates) at the
  // midpoints of its edges and its centre; `fixed` marks grid points already settled.
  void InterpolateAlts(SLONG x0, SLONG y0, SLONG x1, SLONG y1, SLONG x2, SLONG y2, SLONG x3, SLONG y3,
                       SLONG variance, UBYTE (&fixed)[TOPO_SIDE][TOPO_SIDE], SLONG sign);
  // Steps needed to reach every target at `deviation` per step, at least 1.
  void SetTimer();
  // One step; 0 when the morph has finished.
  BBOOL Update();

  // The tile record of grid corner (column j, row i), wrapping round the map.
  GridTile* CornerAt(SLONG i, SLONG j) const;
};

struct TopoMorpher {
  TopoGrid topos[MAX_TOPOS];
  UBYTE numTopos;  // slots in use

  TopoMorpher();

  // Each starts a morph in the first free slot; null (and nothing changed) when 25 run already.
  TopoGrid* Create(XY loc, UBYTE size, SLONG centerDelta, SLONG deviation);
  TopoGrid* Crater(XY loc, UBYTE size);
  TopoGrid* Flat(XY loc, UBYTE size, SLONG alt, SLONG dev);
  // One step of every running morph, in slot order; finished ones are freed. Part of the
  // simulation step, after the effects.
  void Update();
  // Frees a running morph where it stands (the ground keeps the heights reached so far).
  void AbortTopoGrid(UBYTE tGridIdx);
  BBOOL IsTopoGridValid(UBYTE tGridIdx) const;
  // Slot of a grid of this morpher; 255 for anything else.
  UBYTE TopoGridIDX(const TopoGrid* tGrid) const;

 private:
  TopoGrid* NewSlot();
};
#pragma pack(pop)

static_assert(sizeof(TopoGrid) == 176);
static_assert(offsetof(TopoGrid, bottomRight) == 4);
static_assert(offsetof(TopoGrid, width) == 8);
static_assert(offsetof(TopoGrid, height) == 9);
static_assert(offsetof(TopoGrid, deviation) == 10);
static_assert(offsetof(TopoGrid, timer) == 12);
static_assert(offsetof(TopoGrid, alts) == 14);
static_assert(sizeof(TopoMorpher) == 4401);
static_assert(offsetof(TopoMorpher, numTopos) == 4400);
