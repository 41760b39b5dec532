// Tables and codes of the map geometry on positions: one-tile steps by direction, the walks over
// building foundations, the landing pad's blocks, and the foundation site errors.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"

// 0 north (0, -256), clockwise to 7 north-west, 8 no move; 9-16 the same directions half a tile.
extern const XY hdxy[17];
extern const XY* const hdxy2;
// Directions of the walk over a foundation of each size from its first tile.
extern const SBYTE foundationTravel[4][8];
extern const UBYTE lzBlockTypes[9];
extern const UBYTE lzBlockOrientations[9];
extern const XY landingPadDevFromBuilding;

// How much light the ground's triangle under p takes from the sun in the north-west: the normal's
// components weighted by 181, 0 and -181 (each product >> 8), as the tile shading sums them.
SLONG GroundLight(XY p);
// The light at a tile corner: the mean of GroundLight 16 west and 2 north of it and 16 west and
// 2 south of it.
SLONG CornerLight(XY corner);
// CornerLight of the corner of tile (tx, ty), wrapping.
SLONG CornerLightAt(SLONG tx, SLONG ty);
// CornerLightAt of a corner from its heights >> 3 as rises: its own less the one north-west of it
// (`up`) and less the one west of it (`across`), and the one south of it less its own (`down`).
inline SLONG CornerLightOfRises(SLONG up, SLONG across, SLONG down);
// CornerLightAt of the n corners from (tx, ty) eastward into out[0 .. n-1]; corners whose tile is
// water are passed over (their entries are left as they were).
void CornerLightsOfRow(SLONG tx, SLONG ty, SLONG n, SLONG* out);

enum : UBYTE {
  XYFNDERR_NONE = 0,
  XYFNDERR_TOOCLOSE = 1,
  XYFNDERR_WATER = 2,
  XYFNDERR_TREES = 3,
  XYFNDERR_MINE = 4,
};

// The lights of a tile's two triangles by their rises (heights >> 3), worked out while compiling
// for rises within -kRise .. kRise - 1. `upper` is the triangle above the tile's diagonal, by its
// rise east from the north-west corner and then south: [east + kRise][south + kRise]. `lower`
// is the one below it, by its rise from the north-west corner to the south-east one and the
// south-east one's height over the south-west one (the rise of its west edge, negated):
// [south-east + kRise][over south-west + kRise]. A corner's two triangles then share a row index.
namespace triangle_light {
constexpr SLONG kRise = 128;
constexpr SLONG kSpan = 2 * kRise;
struct Table {
  SWORD light[kSpan][kSpan];
};
extern const Table lower, upper;
// CornerLightOfRises where a rise lies beyond the tables.
SLONG SteepCorner(SLONG up, SLONG across, SLONG down);
}  // namespace triangle_light

// The mean of the lower triangle of the tile up and to the left of the corner (rising up, then
// -across) and the upper one of the tile to its left (rising across, then down). Inline: the
// terrain upkeep lights hundreds of corners a turn.
inline SLONG CornerLightOfRises(SLONG up, SLONG across, SLONG down) {
  using namespace triangle_light;
  // One test of the three biased rises together: their bits stay below kSpan exactly when each
  // rise lies within the tables.
  if ((ULONG(up + kRise) | ULONG(across + kRise) | ULONG(down + kRise)) >= ULONG(kSpan))
    return SteepCorner(up, across, down);
  return (lower.light[up + kRise][across + kRise] + upper.light[across + kRise][down + kRise]) / 2;
}
