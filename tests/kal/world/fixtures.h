// Small hand-built worlds for the tile map, thing, scan, geometry and movement tests: flat land,
// water, a slope, and things placed on the map (also across the wrap seam).
#pragma once
#include <vector>
#include "kal/state/kalgame.h"

namespace fixtures {

// An empty map at altitude 0 (every corner water, unexplored), every slot free, no counts, the
// run state zeroed with seed `seed`, sea level 100 and gravity 64, no Ethereal zones and no morphs,
// and every hook between the modules the program's own (as the start-up wires them).
void ResetWorld(UWORD seed = 1);
// Every thing slot back to a zeroed record (creatures, plants, specialists, buildings, effects,
// events, drones, Ethereals), no pool counts and no tile thing lists: a test that only invalidates
// the slots it used would leave their other fields (species, orders, switches) to the next test.
void WipeThings();
// Planet generation rewrites the block table and leaves morphs, Ethereal zones and the spare tile
// behind. A test that generates a planet keeps the table with Keep() and, when it ends, puts it
// back and clears the rest with Restore() (the world reset with seed 1).
class GeneratedWorld {
 public:
  void Keep();
  void Restore();

 private:
  std::vector<UBYTE> vHow_;
};
// Every corner at `alt` with terrain type `type`, fully explored at shade 8192.
void FlatLand(SWORD alt = 1024, UBYTE type = TERRAIN_TEMPERATE_FLAT);
void SetCorner(SLONG tx, SLONG ty, SWORD alt, UBYTE type);
// The corners of w x h tiles from (tx, ty) become water 400 below the sea.
void WaterRect(SLONG tx, SLONG ty, SLONG w, SLONG h);
// Corner heights rise by `perTile` for each tile east of column tx0 (below it: `base`).
void SlopeEast(SLONG tx0, SWORD base, SWORD perTile);

// Things made the way their classes make them, linked into the tile under them.
Creature* PlaceCreature(XY at, UBYTE player = WILD_PLAYER);
Plant* PlacePlant(XY at, SWORD health = 4);
// A built building of `type` whose site is `at` (its tiles marked as foundation).
Building* PlaceBuilding(UBYTE player, UBYTE type, XY at);
Effect* PlaceEffect(XY at, UBYTE type);

// A copy of a value, for comparing packed fields (which cannot bind to references).
template <typename T>
T V(T v) {
  return v;
}

// Synchronised draws made since the reset (control is packed: read it by value).
ULONG Draws();

// The handles of a tile's list, first to last.
std::vector<Thing*> ListOf(const GridTile& g);

}  // namespace fixtures
