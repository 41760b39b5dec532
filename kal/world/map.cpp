// Terrain of the tile map: height, shade and terrain type at any point, passability, and the
// maintenance operations (lighting, terrain growth and consistency, slope limits, height edits,
// flattening, rock, shores, block re-picking and tile locks).
#include "kal/world/gridtile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/sim/building.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/world/geometry.h"

GridTile defaultGridTile;
VMod v_how[4096];
MapViewHooks mapViewHooks;

namespace {

GridTile& tileAt(SLONG tx, SLONG ty) { return kal.grid[ty & MAP_MASK][tx & MAP_MASK]; }

void tellPoint(XY p) {
  if (mapViewHooks.pointChange) mapViewHooks.pointChange(p);
}
void tellTopo(XY p) {
  if (mapViewHooks.topoPointChange) mapViewHooks.topoPointChange(p);
}

// The far tile coordinate of a rectangle that starts at `near`. A far corner that has wrapped past
// the seam (a corner beyond column 127 reads as a negative coordinate) lies that many tiles on,
// and a rectangle wider than the map covers it once.
SLONG farEdge(SLONG near, SLONG far) {
  if (far < near) far = near + ((far - near) & MAP_MASK);
  if (far - near > MAP_TILES) far = near + MAP_TILES;
  return far;
}

// Divisor from level data: a sea level of 0 would divide by zero.
SLONG seaDivisor() { return kal.planet.seaLevel != 0 ? kal.planet.seaLevel : 1; }

}  // namespace

// ---- point queries (the tile, height and shade under a point are inline, with the game state) --

GridTile* XY::NearestGridtileAt() const {
  XY b = BaseTile();
  if ((x & 255) >= 128) b.x = SWORD(b.x + 256);
  if ((y & 255) >= 128) b.y = SWORD(b.y + 256);
  return GridTile::GetRealGrid(b);
}

SLONG XY::ShadeAt() const {
  const SLONG tx = (x >> 8) & MAP_MASK, ty = (y >> 8) & MAP_MASK;
  using namespace ground;
  const SLONG v = Interpolate(x & 255, y & 255, CornerShade(tileAt(tx, ty)), CornerShade(tileAt(tx + 1, ty)),
                              CornerShade(tileAt(tx + 1, ty + 1)), CornerShade(tileAt(tx, ty + 1)));
  return ShadeFrom(v);
}

BBOOL XY::IsPassable(UBYTE impassableBits, MovingThing* testingThing) const {
  if (impassableBits & (1u << TerrainAt())) return 0;
  return GridtileAt()->ClutterRating(testingThing) < 10;
}

BBOOL XY::IsPassable(UBYTE impassableBits, Building* b, MovingThing* testingThing) const {
  const GridTile* rated = nullptr;
  SLONG clutter = 0;
  return IsPassable(impassableBits, b, testingThing, rated, clutter);
}

BBOOL XY::IsTilePassable(Building* b, MovingThing* testingThing, const GridTile*& rated, SLONG& clutter) const {
  GridTile* g = GridtileAt();
  // Only a foundation tile has a building at any point of it.
  Building* here = g->IsFoundation() ? ExactBuildingAt(0) : nullptr;
  if (here != nullptr && here != b) return 0;
  if (g != rated) {
    clutter = g->ClutterRating(testingThing);
    rated = g;
  }
  return clutter < 10;
}

// ---- where -----------------------------------------------------------------------------------

GridTile* GridTile::GetRealGrid(SWORD x, SWORD y) { return &kal.grid[(y >> 8) & MAP_MASK][(x >> 8) & MAP_MASK]; }

SLONG GridTile::Index() const {
  const GridTile* first = &kal.grid[0][0];
  if (this < first || this >= first + MAP_POINTS) return -1;
  return SLONG(this - first);
}

XY GridTile::GetXY() const {
  const SLONG i = Index();
  if (i < 0) return XY(0, 0);
  return XY((i & MAP_MASK) << 8, (i >> 7) << 8);
}

BBOOL GridTile::IsOffMap() const { return this == &defaultGridTile; }

GridTile* GridTile::At(SLONG sLoc) {
  if (sLoc < 0) return this;
  return &kal.grid[0][0] + (sLoc & (MAP_POINTS - 1));
}

GridTile* GridTile::Neighbour(SLONG sLoc, SLONG dx, SLONG dy) {
  const SLONG i = At(sLoc)->Index();
  if (i < 0) return At(sLoc);
  return &tileAt((i & MAP_MASK) + dx, (i >> 7) + dy);
}

// ---- terrain ---------------------------------------------------------------------------------

void GridTile::SetFoundation() {
  MakeAllRock();
  flags |= GTF_FOUNDATION;
}

UBYTE GridTile::GetTerrain(XY loc) { return loc.TerrainAt(); }

UBYTE ground::WaterTerrainAt(XY loc) {
  for (SLONG dy = -256; dy <= 256; dy += 256)
    for (SLONG dx = -256; dx <= 256; dx += 256) {
      if (dx == 0 && dy == 0) continue;
      if (GridTile::GetRealGrid(SWORD(loc.x + dx), SWORD(loc.y + dy))->Type() != TERRAIN_WATER) return TERRAIN_SHALLOW;
    }
  return TERRAIN_WATER;
}

SWORD GridTile::AverageTile(SLONG sLoc) {
  const SLONG sum = Neighbour(sLoc, 0, 0)->Alt + Neighbour(sLoc, 1, 0)->Alt + Neighbour(sLoc, 1, 1)->Alt +
                    Neighbour(sLoc, 0, 1)->Alt;
  return SWORD(sum >> 2);
}

SWORD GridTile::ComputeTileDelta(SLONG sLoc) {
  // The four corners found from the tile's place once (an off-map tile stands for all four).
  GridTile* const self = At(sLoc);
  const SLONG at = self->Index();
  SWORD a[4] = {self->Alt, self->Alt, self->Alt, self->Alt};
  if (at >= 0) {
    const SLONG tx = at & MAP_MASK, ty = at >> 7;
    a[1] = tileAt(tx + 1, ty).Alt;
    a[2] = tileAt(tx + 1, ty + 1).Alt;
    a[3] = tileAt(tx, ty + 1).Alt;
  }
  SWORD lo = a[0], hi = a[0];
  for (SWORD v : a) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  return SWORD(hi - lo);
}

void GridTile::ComputeMinMax(SWORD& min, SWORD& max, SLONG sLoc) {
  min = -20000;
  max = 20000;
  (void)sLoc;
}

namespace {

// The temperature's fall with the distance of a place from the planet's warm centre.
SLONG distanceDev(XY p, XY centre) {
  const ULONG d2 = p.SquareRangeTo(centre);
  return d2 > (1u << 30) ? 0 : (32768 - SLONG(LqSqrL(d2))) >> 8;
}

// distanceDev of every tile for the centre it was worked out for (-1 while not yet known): the
// terrain upkeep asks for the same tiles again and again while the centre stays put.
SWORD devKept[MAP_POINTS];
XY devCentre;
BBOOL devKeptValid = 0;

// Makes devKept answer for the present centre.
void devKeptFor(XY centre) {
  if (!devKeptValid || devCentre != centre) {
    for (SWORD& d : devKept) d = -1;
    devCentre = centre;
    devKeptValid = 1;
  }
}

SLONG tileDev(SLONG at, XY p) {
  const XY centre = kal.planet.boundaries[1];
  if (at < 0) return distanceDev(p, centre);
  devKeptFor(centre);
  SWORD& kept = devKept[at];
  if (kept < 0) kept = SWORD(distanceDev(p, centre));
  return kept;
}

}  // namespace

namespace {

SLONG tempDevOf(const GridTile& g, SLONG dev) { return -(((SLONG(g.Alt) - kal.planet.seaLevel) >> 6) >> 2) - dev; }

// The terrain a land corner grows from the steepness of its tile (the spread of its four corner
// heights) and its temperature.
UBYTE landType(SLONG delta, SLONG temp) {
  if (delta > 2560) return TERRAIN_ROCK;
  if (temp <= 25) return TERRAIN_COLD;
  if (temp <= 35) return TERRAIN_ROCK;
  if (temp > 75 && temp <= 85) return TERRAIN_TRANSITION;
  if (temp > 85) return delta >= 512 ? TERRAIN_HOT_STEEP : TERRAIN_HOT_FLAT;
  return delta >= 2048 ? TERRAIN_TRANSITION : TERRAIN_TEMPERATE_FLAT;
}

// Growth of the corner g at (tx, ty) (in the map) whose tile has the corner heights a (its own),
// b (east), c (south-east) and d (south): its temperature, and unless locked its terrain.
[[gnu::always_inline]] inline void growCorner(GridTile& g, SLONG tx, SLONG ty, SWORD a, SWORD b, SWORD c, SWORD d) {
  SWORD& kept = devKept[ty * MAP_TILES + tx];
  if (kept < 0) kept = SWORD(distanceDev(XY(tx << 8, ty << 8), devCentre));
  g.tempDiff = SWORD(tempDevOf(g, kept));
  if (g.IsLocked()) return;
  UBYTE type;
  if (a <= kal.planet.seaLevel) {
    type = TERRAIN_WATER;
  } else {
    const SWORD lo = std::min(std::min(a, b), std::min(c, d)), hi = std::max(std::max(a, b), std::max(c, d));
    type = landType(SWORD(hi - lo), SLONG(kal.planet.meanTemp) + g.tempDiff);
  }
  g.Orientation = type;
  g.minerals = 1;
}

// The orientation byte's class for the rules below: its type when only type bits are set,
// otherwise 8 (such bytes are never counted as a type).
constexpr SLONG classBit(UBYTE o) { return o < 8 ? 1 << o : 1 << 8; }

// Whether any rule of insureCorners can fire for the classes present at a tile's corners.
constexpr bool anyRuleFires(SLONG m) {
  const bool hotEdge = (m & 4) && (m & ~(4 | 32));
  const bool cools = (m & 8) && ((m & 32) || hotEdge || ((m & 64) && (m & 16)));
  const bool shore = (m & 1) && (m & (32 | 8 | 4));
  return hotEdge || cools || shore;
}
struct Classes {
  UWORD bit[256];
  bool fires[512];
};
constexpr Classes makeClasses() {
  Classes t{};
  for (SLONG o = 0; o < 256; ++o) t.bit[o] = UWORD(classBit(UBYTE(o)));
  for (SLONG m = 0; m < 512; ++m) t.fires[m] = anyRuleFires(m);
  return t;
}
constexpr Classes kClasses = makeClasses();

// Makes the four corners of a tile agree: hot flat next to anything but hot becomes hot steep,
// temperate next to hot (or cold and transition) becomes transition, and land next to water
// (beside hot or temperate) becomes transition. c holds the NW, NE, SE, SW corners; the north
// neighbours of a changed north edge lose their hot flat too.
void insureCorners(GridTile* const (&c)[4], SLONG tx, SLONG ty, bool spare = false) {
  // Which rules can fire follows from the classes present alone; most tiles are uniform.
  if (!anyRuleFires(classBit(c[0]->Orientation) | classBit(c[1]->Orientation) | classBit(c[2]->Orientation) |
                    classBit(c[3]->Orientation)))
    return;

  // Only the counts of types 0 to 6 are ever asked for; other orientation bytes are not counted.
  SLONG count[8] = {};
  for (GridTile* g : c)
    if (g->Orientation < 8) count[g->Orientation]++;
  BBOOL northTouched = 0;
  // Only the first rule feeds its changes back into the counts (the hot edges it makes count as
  // type 5 from then on); the later rules test the counts as they were.
  if (count[2] > 0 && count[2] + count[5] != 4) {
    for (GridTile* g : c)
      if (g->Orientation == 2) {
        g->Orientation = 5;
        ++count[5];
      }
  }
  if (count[3] > 0 && (count[5] > 0 || (count[6] > 0 && count[4] > 0))) {
    for (SLONG i = 0; i < 4; ++i)
      if (c[i]->Orientation == 3) {
        c[i]->Orientation = 4;
        if (i < 2) northTouched = 1;
      }
  }
  if (count[0] > 0 && (count[5] > 0 || count[3] > 0 || count[2] > 0)) {
    for (SLONG i = 0; i < 4; ++i)
      if (c[i]->Orientation != 0 && c[i]->Orientation != 4) {
        c[i]->Orientation = 4;
        if (i < 2) northTouched = 1;
      }
  }
  if (northTouched && !spare) {
    static const SBYTE around[6][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {2, 0}};
    for (const auto& d : around) {
      GridTile& g = tileAt(tx + d[0], ty + d[1]);
      if (g.Orientation == 2) g.Orientation = 5;
    }
  } else if (northTouched) {
    // The spare record stands for all its corners and neighbours.
    if (c[0]->Orientation == 2) c[0]->Orientation = 5;
  }
}

void insureAt(SLONG tx, SLONG ty) {
  GridTile* const c[4] = {&tileAt(tx, ty), &tileAt(tx + 1, ty), &tileAt(tx + 1, ty + 1), &tileAt(tx, ty + 1)};
  insureCorners(c, tx, ty);
}

// The shade of a tile's corner: water darkens with depth, land takes the light from the west.
SWORD waterShade(const GridTile& g) {
  return SWORD(8192 - ((SLONG(kal.planet.seaLevel) - g.Alt) << 12) / seaDivisor());
}

// waterShade for many corners: the depth's division by the sea divisor, rounded toward zero, as a
// multiplication by the divisor's reciprocal c = ceil(2^64 / d), which is exact for every depth
// (below 2^32) when d is at least 2.
class WaterShader {
 public:
  WaterShader() : sea_(kal.planet.seaLevel), d_(seaDivisor()), c_(d_ > 1 ? ~uint64_t(0) / uint64_t(d_) + 1 : 0) {}
  SWORD operator()(const GridTile& g) const {
    const SLONG q = (sea_ - g.Alt) << 12;
    SLONG r;
    if (d_ > 1) {
      const uint64_t a = q < 0 ? uint64_t(-int64_t(q)) : uint64_t(q);
      const SLONG m = SLONG((unsigned __int128)c_ * a >> 64);
      r = q < 0 ? -m : m;
    } else {
      r = q / d_;
    }
    return SWORD(8192 - r);
  }

 private:
  SLONG sea_, d_;
  uint64_t c_;
};
SWORD landShade(SLONG light) {
  if (light < -164) return 8192;
  // 8192 - (light + 256) * 12288 / 512: light + 256 is positive here and 12288 is 24 * 512, so
  // the division is exact (a light lies within a few hundred either way).
  const SLONG shade = 2048 - light * 24;
  return SWORD(shade < 3840 ? 3840 : shade);
}
// Shades the corner g of the map at (tx, ty) (or the spare record, lit as the corner (0, 0)).
void lightAt(GridTile& g, SLONG tx, SLONG ty) {
  g.Shade = g.Type() == TERRAIN_WATER ? waterShade(g) : landShade(CornerLightAt(tx, ty));
}

}  // namespace

void GridTile::ComputeTempDev() {
  const SLONG at = Index();
  tempDiff = SWORD(tempDevOf(*this, tileDev(at, GetXY())));
}

void GridTile::GrowTile() {
  const SLONG at = Index();
  if (at >= 0) {
    GrowRect(at & MAP_MASK, at >> 7, 1, 1);
    return;
  }
  // The spare record: its own corners stand for all four, so its tile is flat.
  ComputeTempDev();
  if (IsLocked()) return;
  Orientation = Alt <= kal.planet.seaLevel ? UBYTE(TERRAIN_WATER) : landType(0, SLONG(kal.planet.meanTemp) + tempDiff);
  minerals = 1;
}

void GridTile::GrowRect(SLONG tx, SLONG ty, SLONG w, SLONG h) {
  devKeptFor(kal.planet.boundaries[1]);
  for (SLONG i = 0; i < h; ++i) {
    const SLONG y = (ty + i) & MAP_MASK;
    GridTile* row = kal.grid[y];
    const GridTile* below = kal.grid[(y + 1) & MAP_MASK];
    // Growing changes no height: the east corners of one tile are the west ones of the next.
    SLONG x = tx & MAP_MASK;
    SWORD a = row[x].Alt, d = below[x].Alt;
    for (SLONG j = 0; j < w; ++j) {
      const SLONG x1 = (x + 1) & MAP_MASK;
      const SWORD b = row[x1].Alt, c = below[x1].Alt;
      growCorner(row[x], x, y, a, b, c, d);
      a = b;
      d = c;
      x = x1;
    }
  }
}

void GridTile::InsureOrientation(SLONG sLoc) {
  GridTile* const self = At(sLoc);
  const SLONG at = self->Index();
  if (at >= 0) {
    insureAt(at & MAP_MASK, at >> 7);
    return;
  }
  GridTile* const c[4] = {self, self, self, self};
  insureCorners(c, 0, 0, true);
}

void GridTile::InsureOrientationRect(SLONG tx, SLONG ty, SLONG w, SLONG h) {
  // Whether a rule can fire only grows with the classes present, so a pair of corner rows whose
  // classes together fire no rule has no tile that needs its corners made to agree: most rows of
  // uniform ground are passed over after one read of each corner. The classes of a row are read
  // again once a tile above it has had its corners changed.
  auto rowClasses = [w](const GridTile* row, SLONG x) {
    SLONG m = 0;
    if (x + w < MAP_TILES) {
      // Clear of the map's east edge: the corners are read in a line.
#pragma GCC unroll 4
      for (const GridTile *g = row + x, *end = row + x + w + 1; g < end; ++g) m |= kClasses.bit[g->Orientation];
      return m;
    }
    for (SLONG j = 0; j <= w; ++j) m |= kClasses.bit[row[(x + j) & MAP_MASK].Orientation];
    return m;
  };
  const SLONG x0 = tx & MAP_MASK;
  SLONG below = h > 0 ? rowClasses(kal.grid[ty & MAP_MASK], x0) : 0;
  for (SLONG i = 0; i < h; ++i) {
    const SLONG y = (ty + i) & MAP_MASK;
    const SLONG upper = below;
    below = rowClasses(kal.grid[(y + 1) & MAP_MASK], x0);
    if (!kClasses.fires[upper | below]) continue;
    const GridTile* row = kal.grid[y];
    const GridTile* belowRow = kal.grid[(y + 1) & MAP_MASK];
    // The classes of a tile's east corners are those of the next tile's west ones, unless the
    // rules changed them (or their neighbours): after a change they are read again.
    SLONG x = x0;
    SLONG west = kClasses.bit[row[x].Orientation] | kClasses.bit[belowRow[x].Orientation];
    bool changed = false;
    for (SLONG j = 0; j < w; ++j) {
      const SLONG x1 = (x + 1) & MAP_MASK;
      const SLONG east = kClasses.bit[row[x1].Orientation] | kClasses.bit[belowRow[x1].Orientation];
      if (kClasses.fires[west | east]) {
        insureAt(x, y);
        changed = true;
        west = kClasses.bit[row[x1].Orientation] | kClasses.bit[belowRow[x1].Orientation];
      } else {
        west = east;
      }
      x = x1;
    }
    if (changed) below = rowClasses(belowRow, x0);
  }
}

void GridTile::LightShade(SLONG sLoc) {
  GridTile* g = At(sLoc);
  const SLONG at = g->Index();
  if (at >= 0) {
    lightAt(*g, at & MAP_MASK, at >> 7);
    return;
  }
  lightAt(*g, 0, 0);
}

namespace {

// One walk of noOverlapsAt from the corner (tx, ty), a step of kStep along both axes at a time:
// up-left each next corner is raised to 832 less a draw of 8 below the last while it lies
// further down, down-right lowered to 832 less a draw of 8 above it while it lies further up.
// Each step is lit and told to the map view.
template <SLONG kStep>
[[gnu::noinline]] void walkDiagonal(SLONG tx, SLONG ty) {
  // Each step changes the next corner by about 830, so a walk ends well within one turn around
  // the map; the bound only guards against a map that is already broken.
  SLONG x = tx, y = ty;
  const GridTile* cur = &kal.grid[y][x];
  for (SLONG n = 0; n < MAP_TILES; ++n) {
    x = (x + kStep) & MAP_MASK;
    y = (y + kStep) & MAP_MASK;
    GridTile& nb = kal.grid[y][x];
    if constexpr (kStep < 0) {
      if (SLONG(nb.Alt) >= SLONG(cur->Alt) - 832) return;
      nb.Alt = SWORD(cur->Alt - 832 + rnd(8));
    } else {
      if (SLONG(nb.Alt) <= SLONG(cur->Alt) + 832) return;
      nb.Alt = SWORD(cur->Alt + 832 - rnd(8));
    }
    lightAt(nb, x, y);
    tellPoint(XY(x << 8, y << 8));
    cur = &nb;
  }
}

// Keeps the corners on the diagonal through (tx, ty) within 832 of each other, walking up-left
// and then down-right from it while the next one is too far. Mostly both walks would stop at
// their first step: each is called only when its first corner is too far, which it tests again.
inline void noOverlapsAt(SLONG tx, SLONG ty) {
  const GridTile& here = kal.grid[ty][tx];
  if (SLONG(kal.grid[(ty - 1) & MAP_MASK][(tx - 1) & MAP_MASK].Alt) < SLONG(here.Alt) - 832) walkDiagonal<-1>(tx, ty);
  if (SLONG(kal.grid[(ty + 1) & MAP_MASK][(tx + 1) & MAP_MASK].Alt) > SLONG(here.Alt) + 832) walkDiagonal<1>(tx, ty);
}

}  // namespace

void GridTile::InsureNoOverlaps(SLONG sLoc) {
  // The spare record is its own diagonal neighbour: nothing to walk.
  const SLONG at = At(sLoc)->Index();
  if (at >= 0) noOverlapsAt(at & MAP_MASK, at >> 7);
}

namespace {

// After a corner's height changed, the things on the four tiles that have it as a corner.
inline void normalizeAround(SLONG tx, SLONG ty) {
  GridTile* here = kal.grid[ty & MAP_MASK];
  GridTile* above = kal.grid[(ty - 1) & MAP_MASK];
  const SLONG x = tx & MAP_MASK, west = (tx - 1) & MAP_MASK;
  if (here[x].things.Valid()) here[x].NormalizeThingAlts();
  if (here[west].things.Valid()) here[west].NormalizeThingAlts();
  if (above[west].things.Valid()) above[west].NormalizeThingAlts();
  if (above[x].things.Valid()) above[x].NormalizeThingAlts();
}

}  // namespace

SWORD GridTile::EffectAlt(SWORD tgtAlt, SLONG sLoc) {
  GridTile* g = At(sLoc);
  const SLONG at = g->Index();
  if (at >= 0) {
    EffectAltAt(at & MAP_MASK, at >> 7, tgtAlt);
    return 0;
  }
  // The spare record: its own neighbour all round.
  g->Alt = tgtAlt < 0 ? SWORD(0) : tgtAlt;
  tellTopo(g->GetXY());
  for (SLONG n = 0; n < 4; ++n) g->NormalizeThingAlts();
  return 0;
}

namespace {

// What follows a change of the height of corner (tx, ty): the walks along its diagonal, then the
// things on its four tiles.
[[gnu::noinline]] void settleCorner(SLONG tx, SLONG ty) {
  noOverlapsAt(tx, ty);
  normalizeAround(tx, ty);
}

// EffectAltAt once the height of the corner at `at` in the tile array is set (and the view told).
// Mostly neither diagonal neighbour is too far and none of the four tiles holds a thing: then
// settleCorner would call nothing and change nothing. Away from the map's edges the neighbours
// lie at fixed distances in the tile array, and that case is told in one pass.
inline void settleChangedCorner(SLONG at) {
  const SLONG tx = at & MAP_MASK, ty = at >> 7;
  if (ULONG(tx - 1) < ULONG(MAP_TILES - 2) && ULONG(ty - 1) < ULONG(MAP_TILES - 2)) {
    const GridTile* const g = &kal.grid[0][0] + at;
    const SLONG here = g->Alt;
    const GridTile* const nw = g - MAP_TILES - 1;
    const GridTile* const se = g + MAP_TILES + 1;
    if (SLONG(nw->Alt) >= here - 832 && SLONG(se->Alt) <= here + 832 &&
        !(g->things.Valid() | g[-1].things.Valid() | nw->things.Valid() | nw[1].things.Valid()))
      return;
  }
  settleCorner(tx, ty);
}

// The view's notice of the changed corner and what follows it, apart: a change the view does not
// hear of then keeps nothing across a call.
[[gnu::noinline]] void tellAndSettle(SLONG at) {
  tellTopo(XY((at & MAP_MASK) << 8, (at >> 7) << 8));
  settleChangedCorner(at);
}

}  // namespace

void GridTile::EffectAltAt(SLONG tx, SLONG ty, SWORD tgtAlt, BBOOL tellView) {
  const SLONG at = (ty & MAP_MASK) << 7 | (tx & MAP_MASK);
  (&kal.grid[0][0])[at].Alt = tgtAlt < 0 ? SWORD(0) : tgtAlt;
  if (tellView)
    tellAndSettle(at);
  else
    settleChangedCorner(at);
}

SWORD GridTile::EffectAlt(XY xy, SWORD tgtAlt) {
  GridTile* g = GetRealGrid(xy);
  g->Alt = tgtAlt < 0 ? SWORD(0) : tgtAlt;
  tellTopo(xy);
  g->InsureNoOverlaps();
  g->NormalizeThingAlts();
  g->Neighbour(-1, -1, 0)->NormalizeThingAlts();
  g->Neighbour(-1, -1, -1)->NormalizeThingAlts();
  g->Neighbour(-1, 0, -1)->NormalizeThingAlts();
  return 0;
}

BBOOL GridTile::Flatten(XY xy, SWORD tgtAlt, SWORD maxDev) {
  GridTile* g = GetRealGrid(xy);
  // A negative step (a caller's width cut to 16 bits) would drive the corners away from the
  // height on every call: it moves them nothing instead.
  const SLONG dev = maxDev < 0 ? 0 : maxDev;
  static const SBYTE corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  SLONG total = 0;
  for (const auto& c : corners) {
    GridTile* k = g->Neighbour(-1, c[0], c[1]);
    const SLONG alt = k->Alt;
    if (alt == tgtAlt) continue;
    SLONG nw;
    if (alt - tgtAlt <= dev && tgtAlt - alt <= dev)
      nw = tgtAlt;
    else
      nw = alt > tgtAlt ? alt - dev : alt + dev;
    k->EffectAlt(SWORD(nw));
    k->LightShade();
    const SLONG left = SLONG(k->Alt) - tgtAlt;
    total += left < 0 ? -left : left;
  }
  static const SBYTE relight[5][2] = {{1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
  for (const auto& r : relight) g->Neighbour(-1, r[0], r[1])->LightShade();
  return total != 0;
}

void GridTile::MakeAllRock(SLONG sLoc) {
  GridTile* g = At(sLoc);
  static const SBYTE corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& c : corners) {
    GridTile* k = g->Neighbour(-1, c[0], c[1]);
    if (k->Type() != TERRAIN_WATER) k->Orientation = UBYTE((k->Orientation & ~ORIENT_TYPE_MASK) | TERRAIN_ROCK);
  }
  for (SLONG dy = -1; dy <= 1; ++dy)
    for (SLONG dx = -1; dx <= 1; ++dx) g->Neighbour(-1, dx, dy)->InsureOrientation();
  const XY p = g->GetXY();
  UpdateArea(XY(p.x - 256, p.y - 256), XY(p.x + 256, p.y + 256));
}

void GridTile::FlattenShores(SLONG sLoc) {
  GridTile* g = At(sLoc);
  if (!g->IsShore()) return;
  static const SBYTE corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& c : corners) {
    GridTile* k = g->Neighbour(-1, c[0], c[1]);
    if (k->Type() == TERRAIN_WATER && SLONG(k->Alt) <= SLONG(kal.planet.seaLevel) - 384)
      k->EffectAlt(SWORD(kal.planet.seaLevel - rnd(384)));
  }
}

namespace {

// Whether a tile whose corner types make the block table key is a shore (some but not all of its
// corners water), one bit per key.
struct ShoreBits {
  UBYTE bit[4096 / 8];
};
constexpr ShoreBits makeShoreBits() {
  ShoreBits t{};
  for (SLONG key = 0; key < 4096; ++key) {
    const SLONG water = ((key >> 9) == 0) + (((key >> 6) & 7) == 0) + (((key >> 3) & 7) == 0) + ((key & 7) == 0);
    if (water != 0 && water != 4) t.bit[key >> 3] = UBYTE(t.bit[key >> 3] | (1 << (key & 7)));
  }
  return t;
}
constexpr ShoreBits kShore = makeShoreBits();

// Gives tile g at (x, y) the block the table keys by its corner types (NW << 9 | NE << 6 |
// SE << 3 | SW), sets its shore flag and the block's orientation, and tells the map view (through
// `tell`, when someone listens).
inline void pickBlock(GridTile& g, SLONG key, SLONG x, SLONG y, void (*tell)(XY)) {
  const VMod v = v_how[key];
  g.Block = v.Block;
  g.flags = UBYTE((g.flags & ~GTF_SHORE) | ((kShore.bit[key >> 3] >> (key & 7)) & 1 ? GTF_SHORE : 0));
  if (tell != nullptr) tell(XY(x << 8, y << 8));
  const UBYTE keep = UBYTE(g.Orientation & (ORIENT_TYPE_MASK | ORIENT_FIXED));
  g.Orientation = v.Block > 7 ? UBYTE(keep | (v.Orient & ORIENT_BLOCK_MASK)) : keep;
}

#if !defined(__SSE2__)
// Bit k (k < 16) set where the heights a[k] and b[k] differ, four to a 64-bit word: adding 0x7fff
// to a lane's low 15 bits of the difference (a ^ b) carries into its top bit, never into the next
// lane, so that bit or-ed with the lane's own top bit is set exactly where the lane is not zero.
// One multiplication then gathers the four lanes' top bits (moved down to bits 0, 16, 32, 48)
// into bits 48 to 51: no other product lands on those bits or carries into them.
inline ULONG lanesDiffer(const SWORD (&a)[UpkeepMemo::kWide], const SWORD (&b)[UpkeepMemo::kWide]) {
  constexpr uint64_t kLow = 0x7fff7fff7fff7fffull;
  ULONG bits = 0;
#pragma GCC unroll 4
  for (SLONG q = 0; q < UpkeepMemo::kWide / 4; ++q) {
    uint64_t x, y;
    std::memcpy(&x, a + 4 * q, sizeof x);
    std::memcpy(&y, b + 4 * q, sizeof y);
    x ^= y;
    if (x == 0) continue;  // mostly a whole word of heights is as it was
    const uint64_t top = ((((x & kLow) + kLow) | x) >> 15) & 0x0001000100010001ull;
    bits |= ULONG((top * 0x0001000200040008ull) >> 48) << (4 * q);
  }
  return bits;
}
#endif

// Bit k (k < 16) set where the orientation byte o[k] has the water type (no type bits). Eight
// bytes to a 64-bit word: adding 0x7f to a byte's type bits (at most 7) sets its top bit exactly
// when they are not all clear, and never carries into the next byte; one multiplication then
// gathers the eight bytes' flags (moved down to their bit 0) into bits 56 to 63 in order.
inline ULONG waterCorners(const UBYTE (&o)[UpkeepMemo::kWide]) {
  ULONG bits = 0;
  for (SLONG q = 0; q < UpkeepMemo::kWide / 8; ++q) {
    uint64_t x;
    std::memcpy(&x, o + 8 * q, sizeof x);
    const uint64_t land = ((x & 0x0707070707070707ull) + 0x7f7f7f7f7f7f7f7full) & 0x8080808080808080ull;
    const uint64_t wet = (land ^ 0x8080808080808080ull) >> 7;
    bits |= ULONG((wet * 0x0102040810204080ull) >> 56) << (8 * q);
  }
  return bits;
}

// What a block pick reads of a tile besides its corners' types and what it may change, but for
// its orientation: the block's 16 bits, and the flags above them.
inline ULONG pickKey(const GridTile& g) { return ULONG(UWORD(g.Block)) | ULONG(g.flags) << 16; }

// The key of tile (x, y) in the block table.
// The block table's key of a tile from the terrain types of its NW, NE, SE and SW corners.
SLONG cornerTypesKey(SLONG nw, SLONG ne, SLONG se, SLONG sw) { return nw << 9 | ne << 6 | se << 3 | sw; }

SLONG blockKey(SLONG x, SLONG y) {
  return cornerTypesKey(tileAt(x, y).Type(), tileAt(x + 1, y).Type(), tileAt(x + 1, y + 1).Type(),
                        tileAt(x, y + 1).Type());
}

}  // namespace

void GridTile::UpdateArea(XY topLeft, XY bottomRight) {
  const SLONG left = topLeft.x >> 8, top = topLeft.y >> 8;
  const SLONG right = farEdge(left, bottomRight.x >> 8), bottom = farEdge(top, bottomRight.y >> 8);
  // Every tile touching a corner of the area, the area and one more tile up and to the left, is
  // marked for a new block and then given one. A pick reads only the types of its corners, which
  // no pick changes, so where the area does not wrap onto itself each tile is marked and picked
  // in one visit; otherwise all are marked first, as a tile met again must then be passed over.
  if (right - left + 2 <= MAP_TILES && bottom - top + 2 <= MAP_TILES) {
    // A view that takes an area's blocks together hears of them once they are all picked, each
    // marked for redrawing with its block (a pick reads no flags); one that does not, tile by tile.
    void (*const tellArea)(SLONG, SLONG, SLONG, const ULONG*, SLONG, SLONG) =
        right - left + 2 <= 32 ? mapViewHooks.blockAreaChange : nullptr;
    if (tellArea != nullptr) {
      ULONG told[MAP_TILES] = {};
      for (SLONG y = top - 1; y <= bottom; ++y)
        for (SLONG x = left - 1; x <= right; ++x) {
          GridTile& g = tileAt(x, y);
          if (!(g.Orientation & ORIENT_FIXED) || g.Block == BLOCK_REPICK) {
            pickBlock(g, blockKey(x, y), x & MAP_MASK, y & MAP_MASK, nullptr);
            g.flags = UBYTE(g.flags | GTF_VIEW1 | GTF_VIEW2);
            told[y - (top - 1)] |= ULONG(1) << (x - (left - 1));
          }
        }
      tellArea((left - 1) & MAP_MASK, (top - 1) & MAP_MASK, bottom - top + 2, told, 1, 0);  // heights not known
      return;
    }
    if (mapViewHooks.blockChange != nullptr) {
      for (SLONG y = top - 1; y <= bottom; ++y)
        for (SLONG x = left - 1; x <= right; ++x) {
          GridTile& g = tileAt(x, y);
          if (!(g.Orientation & ORIENT_FIXED) || g.Block == BLOCK_REPICK)
            pickBlock(g, blockKey(x, y), x & MAP_MASK, y & MAP_MASK, mapViewHooks.blockChange);
        }
      return;
    }
    // Nobody listens: a pick keeps every type, so the east corners' types of one tile are the
    // west ones of the next.
    for (SLONG y = top - 1; y <= bottom; ++y) {
      const SLONG ty = y & MAP_MASK;
      GridTile* row = kal.grid[ty];
      const GridTile* below = kal.grid[(ty + 1) & MAP_MASK];
      SLONG tx = (left - 1) & MAP_MASK;
      SLONG nw = row[tx].Type(), sw = below[tx].Type();
      for (SLONG x = left - 1; x <= right; ++x) {
        const SLONG tx1 = (tx + 1) & MAP_MASK;
        const SLONG ne = row[tx1].Type(), se = below[tx1].Type();
        GridTile& g = row[tx];
        if (!(g.Orientation & ORIENT_FIXED) || g.Block == BLOCK_REPICK)
          pickBlock(g, cornerTypesKey(nw, ne, se, sw), tx, ty, nullptr);
        nw = ne;
        sw = se;
        tx = tx1;
      }
    }
    return;
  }
  for (SLONG y = top - 1; y <= bottom; ++y)
    for (SLONG x = left - 1; x <= right; ++x) {
      GridTile& g = tileAt(x, y);
      if (!(g.Orientation & ORIENT_FIXED)) g.Block = BLOCK_REPICK;
    }
  for (SLONG y = top - 1; y <= bottom; ++y)
    for (SLONG x = left - 1; x <= right; ++x) {
      GridTile& g = tileAt(x, y);
      if (g.Block != BLOCK_REPICK) continue;
      pickBlock(g, blockKey(x, y), x & MAP_MASK, y & MAP_MASK, mapViewHooks.blockChange);
    }
}

void GridTile::FixErrorsAndShores(XY topLeft, XY bottomRight, BBOOL flattenShores) {
  const SLONG left = (topLeft.x >> 8) - 1, top = (topLeft.y >> 8) - 1;
  const SLONG right = farEdge(left + 1, bottomRight.x >> 8) + 1, bottom = farEdge(top + 1, bottomRight.y >> 8) + 1;
  // Lighting reads heights and whether a tile is water, which only the rock making and shore
  // flattening can change; without either, the tiles are lit a row at a time.
  bool plain = !flattenShores;
  for (SLONG y = top; plain && y <= bottom; ++y) {
    const GridTile* row = kal.grid[y & MAP_MASK];
    for (SLONG x = left; x <= right; ++x)
      if (row[x & MAP_MASK].Block == BLOCK_REPICK) {
        plain = false;
        break;
      }
  }
  if (plain) {
    const SLONG n = right - left + 1;
    const WaterShader water;
    SLONG lights[MAP_TILES + 8];
    for (SLONG y = top; y <= bottom; ++y) {
      const SLONG ty = y & MAP_MASK;
      GridTile* row = kal.grid[ty];
      // A rectangle wider than the map meets its first tiles again: those are lit the same.
      for (SLONG from = 0; from < n; from += MAP_TILES) {
        const SLONG m = n - from < MAP_TILES ? n - from : MAP_TILES;
        CornerLightsOfRow(left + from, ty, m, lights);
        for (SLONG k = 0; k < m; ++k) {
          GridTile& g = row[(left + from + k) & MAP_MASK];
          g.Shade = g.Type() == TERRAIN_WATER ? water(g) : landShade(lights[k]);
        }
      }
    }
    return;
  }
  for (SLONG y = top; y <= bottom; ++y) {
    const SLONG ty = y & MAP_MASK;
    for (SLONG x = left; x <= right; ++x) {
      const SLONG tx = x & MAP_MASK;
      GridTile& g = kal.grid[ty][tx];
      if (g.Block == BLOCK_REPICK) g.MakeAllRock();
      if (flattenShores) g.FlattenShores();
      lightAt(g, tx, ty);
    }
  }
}

void GridTile::MorphUpkeep(XY topLeft, XY bottomRight, SLONG w, SLONG h, BBOOL last, UpkeepMemo* memo) {
  SLONG tx = topLeft.x >> 8, ty = topLeft.y >> 8;
  const XY from = topLeft - 256, to = bottomRight + 256;
  // The memo's rows and columns follow from w and h; a record whose corners say otherwise (from an
  // old save) is kept up the plain way.
  const bool fits = w >= 1 && h >= 1 && w <= UpkeepMemo::kSide && h <= UpkeepMemo::kSide &&
                    (((bottomRight.x >> 8) - tx) & MAP_MASK) == w - 1 &&
                    (((bottomRight.y >> 8) - ty) & MAP_MASK) == h - 1;
  if (memo == nullptr || !fits) {
    GrowRect(tx, ty, w, h);
    InsureOrientationRect(tx - 1, ty - 1, w + 2, h + 2);
    UpdateArea(from, to);
    FixErrorsAndShores(from, to, last);
    return;
  }
  tx &= MAP_MASK;
  ty &= MAP_MASK;
  UpkeepMemo& m = *memo;
  const XY centre = kal.planet.boundaries[1];
  const SLONG sea = kal.planet.seaLevel, meanTemp = kal.planet.meanTemp;
  const bool same = m.valid && m.tx == tx && m.ty == ty && m.w == w && m.h == h && m.sea == sea &&
                    m.meanTemp == meanTemp && m.centre == centre;
  m.valid = 0;
  if (!same) m.lightValid = 0;
  // The walks read whole rows of 16 corners from three columns before the area (heights) and two
  // (orientation bytes): columns need wrapping only where those rows come near the map's east or
  // west edge.
  // The largest morphs' sides are known while compiling: their rows' walks are unrolled whole.
  auto upkeep = [memo, tx, ty, sea, meanTemp, centre, same, last, from, to](auto wraps, auto width, auto height) {
    const SLONG w = width(), h = height();
    // Everything the walks read is copied here: the tiles' bytes are stored through pointers that
    // might alias anything, and a copy whose address is never taken need not be read again after
    // each store.
    UpkeepMemo& m = *memo;
    constexpr SLONG kWide = UpkeepMemo::kWide;
    auto col = [](SLONG c) {
      if constexpr (decltype(wraps)::value) return c & MAP_MASK;
      return c;
    };
    // The tile in column c0 + k of a row. Clear of the map's edges it is found from the row's
    // tile c0, so that in an unrolled walk every column's offset is a constant.
    auto cell = [](auto* row, SLONG c0, SLONG k) -> auto& {
      if constexpr (decltype(wraps)::value) return row[(c0 + k) & MAP_MASK];
      else return (row + c0)[k];
    };

    // Which heights, from three rows and columns before the corners to two rows below and one
    // column after them, are not as the memo saw them: bit k of altMoved[i] for column k of row i.
    // A row's 16 heights are gathered, compared with the memo's at once and copied to it;
    // the columns past the area's w + 5 are read (and kept) too, but never count as moved.
    static_assert(UpkeepMemo::kSide + 5 <= kWide, "a row's heights fit the memo's row");
    ULONG altMoved[UpkeepMemo::kSide + 6];
    const ULONG inArea = (ULONG(1) << (w + 5)) - 1;
    const ULONG allMoved = same ? 0 : inArea;
#if defined(__SSE2__)
    // The lowest and highest height, lane by lane, of the corners of the tiles the picks below
    // tell the view of (rows 1 to h + 4 of the memo's, columns 1 to w + 4): the view then need not
    // read them again. No height changes between this walk and that notice.
    __m128i altLo[2] = {_mm_set1_epi16(0x7fff), _mm_set1_epi16(0x7fff)};
    __m128i altHi[2] = {_mm_set1_epi16(-0x8000), _mm_set1_epi16(-0x8000)};
#endif
    for (SLONG i = 0; i < h + 6; ++i) {
      const GridTile* row = kal.grid[(ty - 3 + i) & MAP_MASK];
      auto alt = [&](SLONG k) { return cell(row, tx - 3, k).Alt; };
#if defined(__SSE2__)
      // Eight heights to a vector, compared with the memo's lane by lane; packing the lanes'
      // results (all ones or zero) to bytes keeps them, and the byte mask then holds one bit a
      // column, in order.
      const __m128i now[2] = {
          _mm_setr_epi16(alt(0), alt(1), alt(2), alt(3), alt(4), alt(5), alt(6), alt(7)),
          _mm_setr_epi16(alt(8), alt(9), alt(10), alt(11), alt(12), alt(13), alt(14), alt(15))};
      __m128i* const kept = reinterpret_cast<__m128i*>(m.alt[i]);
      const __m128i equal = _mm_packs_epi16(_mm_cmpeq_epi16(now[0], _mm_loadu_si128(kept)),
                                            _mm_cmpeq_epi16(now[1], _mm_loadu_si128(kept + 1)));
      altMoved[i] = (~ULONG(_mm_movemask_epi8(equal)) & inArea) | allMoved;
      _mm_storeu_si128(kept, now[0]);
      _mm_storeu_si128(kept + 1, now[1]);
      if (i >= 1 && i <= h + 4) {
        for (SLONG q = 0; q < 2; ++q) {
          altLo[q] = _mm_min_epi16(altLo[q], now[q]);
          altHi[q] = _mm_max_epi16(altHi[q], now[q]);
        }
      }
#else
      alignas(8) SWORD alts[kWide];
#pragma GCC unroll 16
      for (SLONG k = 0; k < kWide; ++k) alts[k] = alt(k);
      altMoved[i] = (lanesDiffer(alts, m.alt[i]) & inArea) | allMoved;
      std::memcpy(m.alt[i], alts, sizeof alts);
#endif
    }
    // The range over the columns told (the others' lanes left out), or "not known".
    SLONG toldLo = 1, toldHi = 0;
#if defined(__SSE2__)
    {
      const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
      const __m128i lane8 = _mm_add_epi16(lane, _mm_set1_epi16(8));
      const __m128i past = _mm_set1_epi16(SWORD(w + 5));
      const __m128i told[2] = {_mm_and_si128(_mm_cmpgt_epi16(lane, _mm_setzero_si128()), _mm_cmplt_epi16(lane, past)),
                               _mm_cmplt_epi16(lane8, past)};
      __m128i lo = _mm_set1_epi16(0x7fff), hi = _mm_set1_epi16(-0x8000);
      for (SLONG q = 0; q < 2; ++q) {
        lo = _mm_min_epi16(lo, _mm_or_si128(_mm_and_si128(told[q], altLo[q]),
                                            _mm_andnot_si128(told[q], _mm_set1_epi16(0x7fff))));
        hi = _mm_max_epi16(hi, _mm_or_si128(_mm_and_si128(told[q], altHi[q]),
                                            _mm_andnot_si128(told[q], _mm_set1_epi16(-0x8000))));
      }
      // The lowest and highest of the eight lanes: each fold halves the lanes left.
      lo = _mm_min_epi16(lo, _mm_shuffle_epi32(lo, 0x4e));
      hi = _mm_max_epi16(hi, _mm_shuffle_epi32(hi, 0x4e));
      lo = _mm_min_epi16(lo, _mm_shuffle_epi32(lo, 0xb1));
      hi = _mm_max_epi16(hi, _mm_shuffle_epi32(hi, 0xb1));
      lo = _mm_min_epi16(lo, _mm_srli_epi32(lo, 16));
      hi = _mm_max_epi16(hi, _mm_srli_epi32(hi, 16));
      toldLo = SWORD(_mm_cvtsi128_si32(lo));
      toldHi = SWORD(_mm_cvtsi128_si32(hi));
    }
#endif

    // Growth (as GrowRect): a corner's temperature and type come from its tile's four heights,
    // its lock and the level. A corner's growth reads no other corner's results and writes only its
    // own, so a row's kept corners are written first, in one tight pass, and the corners to grow
    // again after them.
    devKeptFor(centre);
    for (SLONG i = 0; i < h; ++i) {
      const SLONG y = (ty + i) & MAP_MASK;
      GridTile* const row = kal.grid[y];
      const GridTile* const below = kal.grid[(y + 1) & MAP_MASK];
      SWORD* const grownTemp = m.grownTemp[i];
      UBYTE* const grownType = m.grownType[i];
      UBYTE* const locked = m.locked[i];
      // Corner j reads the heights in columns j + 3 and j + 4 of rows i + 3 and i + 4.
      const ULONG around = altMoved[i + 3] | altMoved[i + 4];
      ULONG regrow = (around >> 3) | (around >> 4);
      // (A memo that does not match has every corner grown again, and nothing of it is read.)
      if (same) {
#pragma GCC unroll 9
        for (SLONG j = 0; j < w; ++j) {
          GridTile& g = cell(row, tx, j);
          const UBYTE lock = UBYTE(g.flags & GTF_LOCKED);
          if (locked[j] != lock) {
            regrow |= ULONG(1) << j;
            continue;
          }
          g.tempDiff = grownTemp[j];
          if (lock) continue;
          g.Orientation = grownType[j];
          g.minerals = 1;
        }
      }
      // The corners written above from the memo that must grow again are simply overwritten.
      for (regrow &= (ULONG(1) << w) - 1; regrow != 0; regrow &= regrow - 1) {
        const SLONG j = std::countr_zero(regrow);
        const SLONG x = col(tx + j), x1 = col(x + 1);
        GridTile& g = row[x];
        const UBYTE lock = UBYTE(g.flags & GTF_LOCKED);
        growCorner(g, x, y, g.Alt, row[x1].Alt, below[x1].Alt, below[x].Alt);
        grownTemp[j] = g.tempDiff;
        locked[j] = lock;
        if (!lock) grownType[j] = g.Orientation;
      }
    }

    InsureOrientationRect(tx - 1, ty - 1, w + 2, h + 2);

    // Block picks (as UpdateArea, whose area here never wraps onto itself): a tile's pick comes
    // from its corners' types, its fixed bit and block, and leaves its block, flags and
    // orientation; it changes nothing another pick reads. First: which rows of corners have the
    // orientations the memo's picks read (a row's 16 bytes gathered and compared at once, the
    // bytes past the area's w + 4 left out). Between two such rows a tile whose block and flags are
    // as the memo's pick found them takes that pick's results.
    // The view hears of the picks once they are all made where it takes them together, the
    // upkeep putting its redraw marks on with each block (a pick never reads them), else tile by
    // tile.
    void (*const tellArea)(SLONG, SLONG, SLONG, const ULONG*, SLONG, SLONG) = mapViewHooks.blockAreaChange;
    void (*const tell)(XY) = tellArea != nullptr ? nullptr : mapViewHooks.blockChange;
    const UBYTE marks = tellArea != nullptr ? UBYTE(GTF_VIEW1 | GTF_VIEW2) : UBYTE(0);
    static_assert(UpkeepMemo::kSide + 4 <= kWide, "a row's orientation bytes fit the memo's row");
#if defined(__SSE2__)
    const ULONG inBytes = (ULONG(1) << (w + 4)) - 1;
#else
    const uint64_t loBytes = w + 4 >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * (w + 4))) - 1;
    const uint64_t hiBytes = w + 4 <= 8 ? 0 : w + 4 >= 16 ? ~uint64_t(0) : (uint64_t(1) << (8 * (w + 4 - 8))) - 1;
#endif
    bool orientSame[UpkeepMemo::kSide + 4];
    for (SLONG i = 0; i < h + 4; ++i) {
      const GridTile* row = kal.grid[(ty - 2 + i) & MAP_MASK];
#if defined(__SSE2__)
      // Each orientation byte is read with the byte after it (the tile's own), eight to a vector;
      // the low bytes are kept and packed into one vector of 16, compared with the memo's at once.
      auto word = [&](SLONG k) {
        UWORD v;
        std::memcpy(&v, &cell(row, tx - 2, k).Orientation, sizeof v);
        return SWORD(v);
      };
      const __m128i low = _mm_set1_epi16(0xff);
      const __m128i now = _mm_packus_epi16(
          _mm_and_si128(_mm_setr_epi16(word(0), word(1), word(2), word(3), word(4), word(5), word(6), word(7)), low),
          _mm_and_si128(_mm_setr_epi16(word(8), word(9), word(10), word(11), word(12), word(13), word(14), word(15)),
                        low));
      __m128i* const kept = reinterpret_cast<__m128i*>(m.pickOrient[i]);
      const ULONG equal = ULONG(_mm_movemask_epi8(_mm_cmpeq_epi8(now, _mm_loadu_si128(kept))));
      orientSame[i] = same && (~equal & inBytes) == 0;
      _mm_storeu_si128(kept, now);
#else
      alignas(8) UBYTE orients[kWide];
#pragma GCC unroll 16
      for (SLONG k = 0; k < kWide; ++k) orients[k] = cell(row, tx - 2, k).Orientation;
      uint64_t now[2], before[2];
      std::memcpy(now, orients, sizeof now);
      std::memcpy(before, m.pickOrient[i], sizeof before);
      orientSame[i] = same && (((now[0] ^ before[0]) & loBytes) | ((now[1] ^ before[1]) & hiBytes)) == 0;
      std::memcpy(m.pickOrient[i], orients, sizeof orients);
#endif
    }
    static_assert(UpkeepMemo::kSide + 3 <= 32, "a row's picks fit the view's bits");
    ULONG toldRows[UpkeepMemo::kSide + 3];
    const bool marksKept = m.pickMarks == marks;
    // With no view told of each tile in turn, the walk has no call to make for a kept pick, and the
    // order of the picks does not matter (each reads and writes only its own tile and the memo's
    // orientation bytes): a row's kept picks are written in one tight pass, and the tiles to pick
    // again are picked after them.
    auto picks = [&](auto tells) {
      constexpr bool kTells = decltype(tells)::value;
      const SLONG n = w + 3;
      for (SLONG i = 0; i < h + 3; ++i) {
        const SLONG y = (ty - 2 + i) & MAP_MASK;
        GridTile* const row = kal.grid[y];
        UpkeepMemo::Pick* const p = m.picks[i];
        const UBYTE* const north = m.pickOrient[i];
        const UBYTE* const south = m.pickOrient[i + 1];
        // Bit j: whether tile j is picked, as the memo's pick found or as it is worked out again.
        const bool keepable = marksKept && orientSame[i] && orientSame[i + 1];
        ULONG picked = keepable ? m.picked[i] : 0;
        ULONG waits = keepable ? m.waiting[i] : 0;
        ULONG changed = keepable ? m.changed[i] : 0;
        // Tile j's pick worked out again (and kept in the memo).
        auto repick = [&](SLONG j) {
          const SLONG x = col(tx - 2 + j);
          GridTile& g = row[x];
          const ULONG in = pickKey(g);
          p[j].in = in;
          const bool pick = !(g.Orientation & ORIENT_FIXED) || g.Block == BLOCK_REPICK;
          picked = (picked & ~(ULONG(1) << j)) | (ULONG(pick) << j);
          if (pick) {
            const SLONG key = cornerTypesKey(north[j] & ORIENT_TYPE_MASK, north[j + 1] & ORIENT_TYPE_MASK,
                                             south[j + 1] & ORIENT_TYPE_MASK, south[j] & ORIENT_TYPE_MASK);
            pickBlock(g, key, x, y, kTells ? tell : nullptr);
            g.flags = UBYTE(g.flags | marks);
          }
          p[j].blockOut = g.Block;
          p[j].flagsOut = g.flags;
          p[j].orientOut = g.Orientation;
          waits = (waits & ~(ULONG(1) << j)) | (ULONG(g.Block == BLOCK_REPICK) << j);
          changed = (changed & ~(ULONG(1) << j)) | (ULONG(pickKey(g) != in) << j);
        };
        // The kept pick: the growth above has taken the block bits off the corner again. A tile the
        // pick passed over (fixed, its block not waiting) has its block, flags and orientation as
        // the pick left them, so writing them back changes nothing; so does writing back a block
        // and flags the pick found as they were, which only the tiles with their bit in `changed`
        // are given back.
        auto keeps = [&](SLONG j, GridTile& g) {
          if (pickKey(g) != p[j].in) return false;
          g.Orientation = p[j].orientOut;
          return true;
        };
        auto keepsChanged = [&](SLONG j, GridTile& g) {
          g.Block = p[j].blockOut;
          g.flags = p[j].flagsOut;
        };
        if constexpr (kTells) {
          for (SLONG j = 0; j < n; ++j) {
            const SLONG x = col(tx - 2 + j);
            if (keepable && keeps(j, row[x])) {
              if ((changed >> j) & 1) keepsChanged(j, row[x]);
              if ((picked >> j) & 1) tell(XY(x << 8, y << 8));
              continue;
            }
            repick(j);
          }
        } else {
          ULONG again = ~ULONG(0);
          if (keepable) {
            again = 0;
#pragma GCC unroll 16
            for (SLONG j = 0; j < n; ++j)
              if (!keeps(j, cell(row, tx - 2, j))) again |= ULONG(1) << j;
            for (ULONG c = changed & ~again; c != 0; c &= c - 1) {
              const SLONG j = std::countr_zero(c);
              keepsChanged(j, cell(row, tx - 2, j));
            }
          }
          for (again &= (ULONG(1) << n) - 1; again != 0; again &= again - 1) repick(std::countr_zero(again));
        }
        m.picked[i] = picked;
        m.waiting[i] = waits;
        m.changed[i] = changed;
        toldRows[i] = picked;
      }
    };
    if (tell != nullptr)
      picks(std::true_type{});
    else
      picks(std::false_type{});
    m.pickMarks = marks;
    if (tellArea != nullptr) tellArea(col(tx - 2), (ty - 2) & MAP_MASK, h + 3, toldRows, toldLo, toldHi);

    // Lighting (as FixErrorsAndShores): a corner's shade comes from the heights around it and
    // whether it is water. Shore flattening (on the last upkeep) changes heights while the area
    // is lit: that path keeps nothing.
    m.tx = tx, m.ty = ty, m.w = w, m.h = h, m.sea = SWORD(sea), m.meanTemp = SWORD(meanTemp), m.centre = centre;
    m.valid = 1;
    if (last) {
      m.lightValid = 0;
      FixErrorsAndShores(from, to, last);
      return;
    }
    // Tiles still waiting for a block are made rock as the walk passes them. That changes no
    // height, but it may turn a corner from water to land or back (and change other tiles): as in
    // FixErrorsAndShores, each corner is lit as it is when the walk passes it. Until the walk
    // meets such a tile, the corners' types are those the orientation walk above has just read
    // (a pick keeps every type, and the view told of the picks changes no terrain), and the picks
    // have left in the memo which of their tiles wait: a row free of them takes every shade from
    // the memo in one pass, and its corners to light again (whose heights moved or that have
    // turned to or from water) are lit after it, as a corner's light reads no other's shade.
    // From the first row with a waiting tile on, the corners are lit one by one.
    const SLONG n = w + 4;
    const ULONG inRow = (ULONG(1) << n) - 1;
    const WaterShader water;
    const bool lightKept = m.lightValid;
    // Corner k of row i lit again, and the memo told.
    auto light = [&](SLONG i, SLONG k, GridTile& g, bool wet) {
      // The heights are those the memo has just taken: the light comes from their rises.
      g.Shade = wet ? water(g)
                    : landShade(CornerLightOfRises((m.alt[i + 1][k + 1] >> 3) - (m.alt[i][k] >> 3),
                                                   (m.alt[i + 1][k + 1] >> 3) - (m.alt[i + 1][k] >> 3),
                                                   (m.alt[i + 2][k + 1] >> 3) - (m.alt[i + 1][k + 1] >> 3)));
      m.shade[i][k] = g.Shade;
    };
    bool oneByOne = false;
    for (SLONG i = 0; i < h + 4; ++i) {
      const SLONG y = (ty - 2 + i) & MAP_MASK;
      GridTile* const row = kal.grid[y];
      const SWORD* const keptShade = m.shade[i];
      // Corner k of the row has its north-west and west heights in column k of the memo's rows i
      // and i + 1, its own and its south one in column k + 1 of rows i + 1 and i + 2.
      const ULONG relight =
          lightKept ? altMoved[i] | altMoved[i + 1] | (altMoved[i + 1] >> 1) | (altMoved[i + 2] >> 1) : ~ULONG(0);
      if (!oneByOne) {
        // The picks cover all but the last row and column of the corners lit.
        bool waits;
        if (i < h + 3) {
          waits = m.waiting[i] != 0 || row[col(tx + w + 1)].Block == BLOCK_REPICK;
        } else {
          waits = false;
          for (SLONG k = 0; k < n; ++k) waits |= cell(row, tx - 2, k).Block == BLOCK_REPICK;
        }
        oneByOne = waits;
      }
      if (!oneByOne) {
        const ULONG wet = waterCorners(m.pickOrient[i]) & inRow;
#pragma GCC unroll 16
        for (SLONG k = 0; k < n; ++k) cell(row, tx - 2, k).Shade = keptShade[k];
        for (ULONG again = ((wet ^ m.water[i]) | relight) & inRow; again != 0; again &= again - 1) {
          const SLONG k = std::countr_zero(again);
          light(i, k, row[col(tx - 2 + k)], (wet >> k) & 1);
        }
        m.water[i] = wet;
        continue;
      }
      ULONG wasWet = m.water[i];
      for (SLONG k = 0; k < n; ++k) {
        GridTile& g = row[col(tx - 2 + k)];
        if (g.Block == BLOCK_REPICK) g.MakeAllRock();
        const bool wet = g.Type() == TERRAIN_WATER;
        if (bool((wasWet >> k) & 1) == wet && !((relight >> k) & 1)) {
          g.Shade = keptShade[k];
          continue;
        }
        light(i, k, g, wet);
        wasWet = (wasWet & ~(ULONG(1) << k)) | (ULONG(wet) << k);
      }
      m.water[i] = wasWet & inRow;
    }
    m.lightValid = 1;
  };
  auto anyWidth = [w] { return w; };
  auto anyHeight = [h] { return h; };
  using Largest = std::integral_constant<SLONG, UpkeepMemo::kSide>;
  const bool largest = w == UpkeepMemo::kSide && h == UpkeepMemo::kSide;
  if (tx < 3 || tx + 13 > MAP_MASK) {
    if (largest)
      upkeep(std::true_type{}, Largest{}, Largest{});
    else
      upkeep(std::true_type{}, anyWidth, anyHeight);
  } else if (largest) {
    upkeep(std::false_type{}, Largest{}, Largest{});
  } else {
    upkeep(std::false_type{}, anyWidth, anyHeight);
  }
}

void GridTile::LockRegion(XY topLeft, UBYTE w, UBYTE h) {
  const SLONG tx = topLeft.x >> 8, ty = topLeft.y >> 8;
  for (SLONG j = 0; j < h; ++j)
    for (SLONG i = 0; i < w; ++i) tileAt(tx + i, ty + j).flags |= GTF_LOCKED;
}

void GridTile::UnlockRegion(XY topLeft, UBYTE w, UBYTE h) {
  const SLONG tx = topLeft.x >> 8, ty = topLeft.y >> 8;
  for (SLONG j = 0; j < h; ++j)
    for (SLONG i = 0; i < w; ++i) {
      GridTile& g = tileAt(tx + i, ty + j);
      g.flags = UBYTE(g.flags & ~GTF_LOCKED);
    }
}
