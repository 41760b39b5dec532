// Map geometry on positions: ground normals, buildings at a point, clear straight paths,
// foundation sites and their marking and levelling, the landing pad, line of sight and the
// explored map around a viewer.
#include "kal/world/geometry.h"

#include <cassert>
#include <cstdint>
#include <type_traits>

#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"

const XY hdxy[17] = {
    XY(0, -256), XY(256, -256), XY(256, 0),  XY(256, 256), XY(0, 256),    XY(-256, 256),
    XY(-256, 0), XY(-256, -256), XY(0, 0),   XY(0, -128),  XY(128, -128), XY(128, 0),
    XY(128, 128), XY(0, 128),    XY(-128, 128), XY(-128, 0), XY(-128, -128),
};
const XY* const hdxy2 = &hdxy[9];
const SBYTE foundationTravel[4][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {6, 0, 2, 0, 0, 0, 0, 0},
    {0, 6, 4, 4, 2, 2, 0, 0},
};
const UBYTE lzBlockTypes[9] = {150, 149, 148, 149, 148, 149, 148, 149, 148};
const UBYTE lzBlockOrientations[9] = {0, 0, 0, 64, 32, 32, 48, 80, 16};
const XY landingPadDevFromBuilding(-128, 640);

namespace {

constexpr UBYTE travelSteps[4] = {0, 0, 3, 8};


struct V3 {
  SLONG x, y, z;
};

// q / d rounded toward zero, as the division operator gives it, by a multiplication with d's
// reciprocal: with c = ceil(2^64 / d) the top half of c * |q| is exactly |q| / d for every
// 32-bit |q| and d. The reciprocals of the lengths a normal usually has come from a table.
constexpr ULONG kReciprocals = 1024;
constexpr auto makeReciprocals() {
  struct Table {
    uint64_t c[kReciprocals];
  } t{};
  for (ULONG d = 2; d < kReciprocals; ++d) t.c[d] = ~uint64_t(0) / d + 1;
  return t;
}
constexpr auto kReciprocal = makeReciprocals();

struct Divisor {
  uint64_t c;
  ULONG d;
  constexpr explicit Divisor(ULONG divisor)
      : c(divisor < kReciprocals ? kReciprocal.c[divisor] : ~uint64_t(0) / divisor + 1), d(divisor) {}
  constexpr SLONG operator()(SLONG q) const {
    const uint64_t a = q < 0 ? uint64_t(-int64_t(q)) : uint64_t(q);
    const uint64_t r = d > 1 ? uint64_t((unsigned __int128)c * a >> 64) : a;
    return q < 0 ? -SLONG(r) : SLONG(r);
  }
};

// The floor square root of n, for the tables worked out while compiling; it gives what LqSqrL
// does for every 32-bit n. Newton's steps from a power of two at or above the root come down to
// it and stop there.
constexpr ULONG isqrt(ULONG n) {
  if (n == 0) return 0;
  ULONG x = ULONG(1) << ((33 - __builtin_clz(n)) / 2);
  for (;;) {
    const ULONG y = (x + n / x) / 2;
    if (y >= x) return x;
    x = y;
  }
}

// v scaled to length 256, each part rounded toward zero. While compiling, the plain root and
// divisions give the same.
constexpr V3 normalise(V3 v) {
  const ULONG sq = ULONG(v.x * v.x + v.y * v.y + v.z * v.z);
  if (std::is_constant_evaluated()) {
    const SLONG len = sq != 0 ? SLONG(isqrt(sq)) : 1;
    return V3{v.x * 256 / len, v.y * 256 / len, v.z * 256 / len};
  }
  ULONG len = LqSqrL(sq);
  if (len == 0) len = 1;
  const Divisor by(len);
  return V3{by(v.x * 256), by(v.y * 256), by(v.z * 256)};
}

// The ground's edges run one tile along an axis, (256, 0, dz), or along a diagonal, (256, 256, dz).
// Normalised, they give 65536 / len across and |dz| * 256 / len up, with len the floor square root
// of their squared length; for the usual small slopes those two come from a table.
constexpr SLONG kEdgeRise = 1024;
struct EdgeUnit {
  UWORD across, up;
};
struct EdgeTable {
  EdgeUnit axis[kEdgeRise], diagonal[kEdgeRise];
};
constexpr EdgeTable makeEdgeTable() {
  EdgeTable t{};
  for (SLONG dz = 0; dz < kEdgeRise; ++dz) {
    const ULONG a = isqrt(ULONG(65536 + dz * dz)), b = isqrt(ULONG(131072 + dz * dz));
    t.axis[dz] = EdgeUnit{UWORD(65536 / a), UWORD(ULONG(dz) * 256 / a)};
    t.diagonal[dz] = EdgeUnit{UWORD(65536 / b), UWORD(ULONG(dz) * 256 / b)};
  }
  return t;
}
constexpr EdgeTable kEdges = makeEdgeTable();

// The unit of (across, across or 0, dz) where across is 256 or -256: the result's x (and y for a
// diagonal) is the across part with that sign, its z the up part with the sign of dz.
constexpr V3 edgeUnit(SLONG sx, SLONG sy, SLONG dz) {
  if (dz <= -kEdgeRise || dz >= kEdgeRise) return normalise(V3{sx * 256, sy * 256, dz});
  const EdgeUnit& e = (sx != 0 && sy != 0) ? kEdges.diagonal[dz < 0 ? -dz : dz] : kEdges.axis[dz < 0 ? -dz : dz];
  return V3{sx * SLONG(e.across), sy * SLONG(e.across), dz < 0 ? -SLONG(e.up) : SLONG(e.up)};
}

SLONG altOf(SLONG c, SLONG r) { return kal.grid[r & MAP_MASK][c & MAP_MASK].Alt >> 3; }

void tellPoint(XY p) {
  if (mapViewHooks.pointChange) mapViewHooks.pointChange(p);
}
void tellBlock(XY p) {
  if (mapViewHooks.blockChange) mapViewHooks.blockChange(p);
}

BBOOL validSize(UBYTE size) { return size >= 1 && size <= 3; }

// A point's half-tile cell: its tile and the tile whose corner lies nearest it, which are all the
// terrain test and the tile's clutter look at. From 16.16 coordinates, the cell of
// XY(x >> 16, y >> 16).
inline ULONG halfCellAt(SLONG x, SLONG y) { return ULONG((x >> 23) & 255) | ULONG((y >> 15) & 0xFF00); }
inline ULONG halfCell(XY p) { return halfCellAt(SLONG(p.x) << 16, SLONG(p.y) << 16); }
constexpr ULONG kNoCell = 1u << 16;

// The straight walk shared by the two clear-path tests. `passable(p, lasting)` tests a point and
// sets `lasting` when its answer holds for every point of the point's half-tile cell (a building
// stands on part of a foundation tile only); the walk asks again only in another cell.
// The developer's walk-through key (Z held) is not read here: the paths decide where things go in
// the lockstep turn, and one machine's keyboard would move its world away from the others'.
template <typename P>
BBOOL clearWalk(XY from, XY tgt, XY& obstructedXY, P passable) {
  BBOOL lasting = 0;
  if (!passable(from, lasting)) return 1;
  ULONG open = lasting ? halfCell(from) : kNoCell;  // the cell known passable throughout
  auto clear = [&](XY p, ULONG cell) {
    if (cell == open) {
      assert(passable(p, lasting) && lasting && "a half-tile cell was passable in part only");
      return true;
    }
    if (!passable(p, lasting)) return false;
    open = lasting ? cell : kNoCell;
    return true;
  };
  SLONG x = SLONG(from.x) << 16, y = SLONG(from.y) << 16;
  SLONG sx = 0, sy = 0;
  auto obstructed = [&] {
    x -= sx;
    y -= sy;
    obstructedXY = XY(x >> 16, y >> 16);
    return BBOOL(0);
  };
  // A step moves the point at most 64 units along each axis, so while the farther axis's distance
  // to the target exceeds 64 by 64 * far, the next `far` steps cannot come within range of it.
  SLONG far = 0;
  // The walk re-aims every 64 steps and closes on the target by about 64 units a step, so
  // reaching it takes at most a few hundred steps anywhere on the map.
  for (SLONG step = 0; step < 4096;) {
    XY p(x >> 16, y >> 16);
    if ((step & 63) == 0) {
      const SLONG a = p.DirTo(tgt);
      sx = AngleSin(a) * 64;
      sy = AngleNegCos(a) * 64;
    }
    BBOOL atTarget = 0;
    if (far > 0) {
      --far;
      assert(p.SquareRangeTo(tgt) > 4096 && "a walk skipped the range test within range");
    } else {
      const SLONG dx = XY::WrapDiff(p.x, tgt.x), dy = XY::WrapDiff(p.y, tgt.y);
      if (ULONG(dx * dx + dy * dy) <= 4096) {
        p = tgt;
        atTarget = 1;
      } else {
        const SLONG ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
        far = ((ax > ay ? ax : ay) - 65) >> 6;
      }
    }
    if (!clear(p, halfCell(p))) return obstructed();
    x += sx;
    y += sy;
    if (atTarget) return 1;
    ++step;
    // The steps before the next re-aim that cannot come within range only test the ground.
    const SLONG toAim = (64 - (step & 63)) & 63;
    const SLONG quiet = far < toAim ? far : toAim;
    far -= quiet;
    step += quiet;
    for (SLONG n = 0; n < quiet; ++n) {
      assert(XY(x >> 16, y >> 16).SquareRangeTo(tgt) > 4096 && "a walk skipped the range test within range");
      if (!clear(XY(x >> 16, y >> 16), halfCellAt(x, y))) return obstructed();
      x += sx;
      y += sy;
    }
  }
  obstructedXY = XY(x >> 16, y >> 16);
  return 0;
}

}  // namespace

namespace {

// The normal of the ground's triangle under a point. Below the tile's diagonal its edges run from
// the north-west corner across to the south-east one (rising dzA) and back west (rising dzB);
// above it east (dzA) and then south (dzB).
constexpr V3 triangleNormal(bool below, SLONG dzA, SLONG dzB) {
  const V3 v = below ? edgeUnit(1, 1, dzA) : edgeUnit(1, 0, dzA);
  const V3 w = below ? edgeUnit(-1, 0, dzB) : edgeUnit(0, 1, dzB);
  return normalise(
      V3{(v.y * w.z - v.z * w.y) >> 8, (v.z * w.x - v.x * w.z) >> 8, (v.x * w.y - v.y * w.x) >> 8});
}

// The rises of the triangle's two edges (heights >> 3) and which triangle of the tile it is.
bool triangleAt(XY p, SLONG& dzA, SLONG& dzB) {
  const SLONG c = (p.x >> 8) & 255, r = (p.y >> 8) & 255;
  const SLONG a0 = altOf(c, r), aSE = altOf(c + 1, r + 1);
  if ((p.y & 255) > (p.x & 255)) {
    dzA = aSE - a0;
    dzB = altOf(c, r + 1) - aSE;
    return true;
  }
  const SLONG aE = altOf(c + 1, r);
  dzA = aE - a0;
  dzB = aSE - aE;
  return false;
}

constexpr SLONG lightOf(const V3& n) { return ((n.x * 181) >> 8) + ((n.y * 0) >> 8) + ((n.z * -181) >> 8); }

// The light of a triangle depends on its two rises only: those of all but the steepest ground are
// worked out once, one table for each triangle of a tile (each one constant expression, within
// what GCC evaluates in one).
constexpr triangle_light::Table makeTriangleLights(bool below) {
  using namespace triangle_light;
  Table t{};
  for (SLONG a = 0; a < kSpan; ++a)
    for (SLONG b = 0; b < kSpan; ++b)
      t.light[a][b] = SWORD(lightOf(triangleNormal(below, a - kRise, below ? kRise - b : b - kRise)));
  return t;
}

// What depends on a triangle alone is remembered by its rises in direct-mapped caches of 4096
// slots: the key is checked on every read, so a clash only costs working it out again. A rise is
// at most 2 * 4096 either way (heights >> 3), so the three parts of a key fit in 32 bits, and 0 is
// no key.
constexpr ULONG kRiseSlots = 4096;
ULONG riseKey(bool below, SLONG dzA, SLONG dzB) {
  return (ULONG(below) << 30 | ULONG(dzA + 8192) << 15 | ULONG(dzB + 8192)) + 1;
}
ULONG riseSlot(ULONG key) { return (key ^ (key >> 11) ^ (key >> 19)) & (kRiseSlots - 1); }

// Ground normals: most ground repeats a few slopes. A normal's parts lie within -256..256.
struct NormalKept {
  ULONG key;
  SWORD x, y, z;
};
NormalKept normalKept[kRiseSlots];

}  // namespace

// A compiler that can evaluate the tables within its limits makes them while compiling (GCC);
// one that cannot fills them as the program starts, before anything lights the ground.
const triangle_light::Table triangle_light::lower = makeTriangleLights(true);
const triangle_light::Table triangle_light::upper = makeTriangleLights(false);

Normal XY::NormalAt() const {
  SLONG dzA, dzB;
  const bool below = triangleAt(*this, dzA, dzB);
  Normal out;
  if (dzA == 0 && dzB == 0) {
    // Level ground, the commonest: both triangles face straight up.
    out.NX = 0;
    out.NY = 0;
    out.NZ = 256;
    return out;
  }
  const ULONG key = riseKey(below, dzA, dzB);
  NormalKept& slot = normalKept[riseSlot(key)];
  if (slot.key != key) {
    const V3 n = triangleNormal(below, dzA, dzB);
    slot = NormalKept{key, SWORD(n.x), SWORD(n.y), SWORD(n.z)};
  }
  out.NX = slot.x;
  out.NY = slot.y;
  out.NZ = slot.z;
  return out;
}

namespace {

// The light of steep triangles, beyond the table: steep ground keeps its steepness for a while.
struct SteepKept {
  ULONG key;
  SLONG light;
};
SteepKept steepKept[kRiseSlots];

[[gnu::noinline]] SLONG steepLight(bool below, SLONG dzA, SLONG dzB) {
  const ULONG key = riseKey(below, dzA, dzB);
  SteepKept& slot = steepKept[riseSlot(key)];
  if (slot.key != key) slot = SteepKept{key, lightOf(triangleNormal(below, dzA, dzB))};
  return slot.light;
}

inline SLONG keptLight(bool below, SLONG dzA, SLONG dzB) {
  using namespace triangle_light;
  // The lower triangle's table takes the rise of its west edge negated.
  const SLONG b = below ? -dzB : dzB;
  if (ULONG(dzA + kRise) >= ULONG(kSpan) || ULONG(b + kRise) >= ULONG(kSpan)) return steepLight(below, dzA, dzB);
  return (below ? lower : upper).light[dzA + kRise][b + kRise];
}

}  // namespace

SLONG triangle_light::SteepCorner(SLONG up, SLONG across, SLONG down) {
  return (keptLight(true, up, -across) + keptLight(false, across, down)) / 2;
}

SLONG GroundLight(XY p) {
  SLONG dzA, dzB;
  const bool below = triangleAt(p, dzA, dzB);
  return keptLight(below, dzA, dzB);
}

namespace {

// The light west of a corner from the heights around it: the lower triangle of the tile up and to
// the left of the corner and the upper one of the tile to its left, whose columns and rows start
// at c and r (the points 16 west and 2 north or south of the corner lie in them).
SLONG westLight(SLONG c, SLONG r) {
  const GridTile* above = kal.grid[r & MAP_MASK];
  const GridTile* row = kal.grid[(r + 1) & MAP_MASK];
  const GridTile* below = kal.grid[(r + 2) & MAP_MASK];
  const SLONG c0 = c & MAP_MASK, c1 = (c + 1) & MAP_MASK;
  const SLONG nw = above[c0].Alt >> 3, w = row[c0].Alt >> 3, here = row[c1].Alt >> 3, s = below[c1].Alt >> 3;
  return CornerLightOfRises(here - nw, here - w, s - here);
}

}  // namespace

SLONG CornerLight(XY corner) { return westLight((corner.x - 16) >> 8, (corner.y - 2) >> 8); }

SLONG CornerLightAt(SLONG tx, SLONG ty) { return westLight(tx - 1, ty - 1); }

namespace {

// CornerLightsOfRow over the corners first .. first + n - 1 of one row, where first - 1 and
// first + n - 1 lie on the map without wrapping.
inline void lightsOfSpan(const GridTile* above, const GridTile* row, const GridTile* below, SLONG first, SLONG n,
                         SLONG* out) {
  SLONG nw = above[first - 1].Alt >> 3, w = row[first - 1].Alt >> 3;
  for (SLONG k = 0; k < n; ++k) {
    const SLONG c = first + k;
    const SLONG here = row[c].Alt >> 3;
    if (row[c].Type() != TERRAIN_WATER) out[k] = CornerLightOfRises(here - nw, here - w, (below[c].Alt >> 3) - here);
    nw = above[c].Alt >> 3;
    w = here;
  }
}

}  // namespace

void CornerLightsOfRow(SLONG tx, SLONG ty, SLONG n, SLONG* out) {
  const GridTile* above = kal.grid[(ty - 1) & MAP_MASK];
  const GridTile* row = kal.grid[ty & MAP_MASK];
  const GridTile* below = kal.grid[(ty + 1) & MAP_MASK];
  SLONG first = tx & MAP_MASK;
  // The row is walked in runs that need no wrapping: the corner at column 0 takes its west
  // heights from column 127, and a run stops at the map's east edge.
  while (n > 0) {
    if (first == 0) {
      const SLONG nw = above[MAP_MASK].Alt >> 3, w = row[MAP_MASK].Alt >> 3, here = row[0].Alt >> 3;
      if (row[0].Type() != TERRAIN_WATER) out[0] = CornerLightOfRises(here - nw, here - w, (below[0].Alt >> 3) - here);
      ++first, ++out, --n;
      continue;
    }
    const SLONG m = n < MAP_TILES - first ? n : MAP_TILES - first;
    lightsOfSpan(above, row, below, first, m, out);
    first = (first + m) & MAP_MASK, out += m, n -= m;
  }
}

Building* XY::BuildingAt(UBYTE flags) const {
  if (!GridtileAt()->IsFoundation()) return nullptr;
  static const UBYTE probes[9] = {8, 2, 3, 4, 5, 6, 7, 1, 0};
  for (SLONG i = 0; i < 9; ++i) {
    Building* b = (*this + hdxy[probes[i]]).GridtileAt()->GetBuilding();
    if (b == nullptr) continue;
    if (b->FoundationSize() == 2 && i >= 4) continue;
    return (b->flags & flags) == flags ? b : nullptr;
  }
  return nullptr;
}

Building* XY::ExactBuildingAt(UBYTE flags) const {
  Building* b = BuildingAt(flags);
  if (b == nullptr) return nullptr;
  // The wrapped difference, so that a building across the map seam is found from both sides.
  SLONG dx = WrapDiff(x, b->loc.x), dy = WrapDiff(y, b->loc.y);
  if (dx < 0) dx = -dx;
  if (dy < 0) dy = -dy;
  static const SLONG reach[4] = {85, 85, 128, 256};
  const SLONG r = reach[b->FoundationSize() & 3];
  if (dx > r || dy > r) return nullptr;
  return b;
}

BBOOL XY::IsClearToMoveTo(XY tgt, UBYTE impassableBits, XY& obstructedXY, MovingThing* testingThing,
                          Building* tgtBuilding) const {
  // The walk looks at each tile about four times: its clutter is rated once.
  const GridTile* rated = nullptr;
  SLONG clutter = 0;
  return clearWalk(*this, tgt, obstructedXY, [&](XY p, BBOOL& lasting) {
    // A building stands on part of a foundation tile only.
    lasting = !p.GridtileAt()->IsFoundation();
    return p.IsPassable(impassableBits, tgtBuilding, testingThing, rated, clutter);
  });
}

BBOOL XY::IsClearToMoveToIgnoringBuildings(XY tgt, UBYTE impassableBits, XY& obstructedXY,
                                           MovingThing* testingThing) const {
  return clearWalk(*this, tgt, obstructedXY, [&](XY p, BBOOL& lasting) {
    lasting = 1;
    return p.IsPassable(impassableBits, testingThing);
  });
}

XY XY::FindFirstUnobstructedXY(XY tgt, UBYTE impassableBits, MovingThing* testingThing, Building* tgtB) const {
  const SLONG a = tgt.DirTo(*this);
  const SLONG sx = AngleSin(a) * 64, sy = AngleNegCos(a) * 64;
  SLONG x = SLONG(tgt.x) << 16, y = SLONG(tgt.y) << 16;
  // Aimed once, the line can pass beside this point on a long walk; it ends after the steps the
  // distance needs.
  const SLONG steps = SLONG(tgt.RangeTo(*this) / 64) + 2;
  // The points tested before the first passable one were all blocked: one in a half-tile cell
  // found blocked throughout needs no test. Each tile's clutter is rated once.
  ULONG shut = kNoCell;
  const GridTile* rated = nullptr;
  SLONG clutter = 0;
  for (SLONG n = 0; n < steps; ++n) {
    XY p(x >> 16, y >> 16);
    if (p.SquareRangeTo(*this) <= 4096) return *this;
    if (const ULONG cell = halfCell(p); cell != shut) {
      if (p.IsPassable(impassableBits, tgtB, testingThing, rated, clutter)) return p;
      shut = p.GridtileAt()->IsFoundation() ? kNoCell : cell;
    } else {
      assert(!p.IsPassable(impassableBits, tgtB, testingThing) && "a half-tile cell was blocked in part only");
    }
    x += sx;
    y += sy;
  }
  return *this;
}

UBYTE XY::IsFoundationSiteWrong(UBYTE size, UBYTE bType) const {
  const SLONG c = (x >> 8) & MAP_MASK, r = (y >> 8) & MAP_MASK;
  const SLONG start = size == 1 ? 1 : 2;
  const SLONG n = size + 2;
  SLONG counted = 0;
  for (SLONG j = 1; j < n; ++j)
    for (SLONG k = 1; k < n; ++k) {
      GridTile& g = kal.grid[(r - start + j) & MAP_MASK][(c - start + k) & MAP_MASK];
      if (j < n - 1 && k < n - 1) {
        if (g.minerals > 1) ++counted;
        if (g.IsFoundation() || g.IsCrater()) return XYFNDERR_TOOCLOSE;
        if (g.GetLivePlant(0) != nullptr) return XYFNDERR_TREES;
      }
      if (g.Type() <= TERRAIN_SHALLOW) return XYFNDERR_WATER;
    }
  if (bType == BCID_LAUNCHER) return (BaseTile() + landingPadDevFromBuilding).IsFoundationSiteWrong(3, 100);
  if (bType == BCID_MINE && counted == 0) return XYFNDERR_MINE;
  return XYFNDERR_NONE;
}

XY XY::FoundationSiteAt(UBYTE size) const {
  if (size == 1 || size == 3) return CenterFrom();
  if (size == 2) return BaseTile();
  return XY(0, 0);
}

XY XY::FoundationUpperLeft(UBYTE size) const {
  XY b = BaseTile();
  if (size == 2 || size == 3) b -= XY(256, 256);
  return b;
}

void XY::LockUnlockFoundation(UBYTE size, BBOOL lock) const {
  if (!validSize(size)) return;
  const XY corner = size == 1 ? BaseTile() : BaseTile() - XY(256, 256);
  const UBYTE side = UBYTE(size + 1);
  if (lock)
    GridTile::LockRegion(corner, side, side);
  else
    GridTile::UnlockRegion(corner, side, side);
}

void XY::MarkFoundation(UBYTE size, BBOOL set) const {
  if (!validSize(size)) return;
  XY p = *this;
  auto mark = [set](XY q) {
    GridTile* g = q.GridtileAt();
    if (set)
      g->SetFoundation();
    else
      g->ClearFoundation();
  };
  mark(p);
  for (SLONG i = 0; i < travelSteps[size]; ++i) {
    p = (p + hdxy[foundationTravel[size][i]]).CenterFrom();
    mark(p);
  }
  LockUnlockFoundation(size, set);
}

BBOOL XY::FlattenFoundation(UBYTE size, ULONG tgtAlt, ULONG delta) const {
  if (!validSize(size)) return 0;
  SLONG moving = 0;
  auto flatten = [&](XY p) {
    if (GridTile::Flatten(p, SWORD(tgtAlt), SWORD(delta))) {
      ++moving;
      if (!editorMode) {
        Effect* tag = Effect::Create(EF_SOUNDTAG, *this, AltAt(), zeroVector, 0, 0, 0, nullptr);
        if (tag != nullptr) tag->Sound(S_EARTHMOV, 2, 255, 127, 100);
      }
    }
    Plant* plant = p.GridtileAt()->GetLivePlant(0);
    if (plant != nullptr) plant->ChopDown();
  };
  XY p = *this;
  if (size == 1) {
    flatten(p);
  } else {
    for (SLONG i = 0; i < travelSteps[size]; ++i) {
      p = p + hdxy[foundationTravel[size][i]];
      flatten(p);
    }
    flatten(p);
  }
  if (moving == 0) Effect::KillSoundOffTag(*this, S_EARTHMOV, 1);
  return moving != 0;
}

void XY::SetLzPad(Building* pad, BBOOL burn, BBOOL resetToNoFlash) const {
  BBOOL lit = 0;
  BBOOL burned = 0;
  if (pad != nullptr) {
    const BBOOL phase = (control.Turn & 31) <= 14;
    BBOOL flashState = BBOOL(pad->angle & 0xFF);
    if (phase == flashState && !burn && !resetToNoFlash) return;
    if (burn) {
      GridtileAt()->Block = 154;
      pad->geneComplete = SLONG((pad->geneComplete & ~0xFF) | 1);
    }
    if (resetToNoFlash)
      flashState = 0;
    else if (phase != flashState)
      flashState = !flashState;
    pad->angle = SWORD((pad->angle & ~0xFF) | flashState);
    lit = flashState;
    burned = BBOOL(pad->geneComplete & 0xFF);
  }
  XY p = BaseTile();
  for (SLONG i = 0; i < 9; ++i) {
    if (i > 0) p = p + hdxy[foundationTravel[3][i - 1]];
    GridTile* g = p.GridtileAt();
    tellBlock(p.BaseTile());
    if (i == 0)
      g->Block = burned ? 154 : 150;
    else
      g->Block = SWORD(lzBlockTypes[i] + (lit ? 4 : 0));
    g->Orientation = UBYTE(lzBlockOrientations[i] | 0x87);
    g->minerals = 0;
  }
}

BBOOL XY::IsClearLineOfSightTo(XY tgt, SLONG srcAlt, SLONG tgtAlt) const {
  Vector v;
  AngleVectorTo(tgt, v, srcAlt, tgtAlt);
  v.length = 4096;
  ComponentVector c;
  v.ComputeComponentVector(c);
  SLONG x = SLONG(this->x) * 64, y = SLONG(this->y) * 64, alt = srcAlt;
  XY p = *this;
  // Each step covers about 64 units; a walk that has not arrived after the steps its distance
  // needs has passed its target, and nothing stood in the way.
  const SLONG steps = SLONG(TrueRangeTo(tgt, srcAlt, tgtAlt) / 64) + 2;
  for (SLONG n = 0; n < steps && p.SquareTrueRangeTo(tgt, alt, tgtAlt) > 4096; ++n) {
    x += c.dx;
    y += c.dy;
    alt += c.dz >> 3;
    p = XY(x >> 6, y >> 6);
    if (p.AltAt() > alt) return 0;
  }
  return 1;
}

namespace {

template <typename F>
void walkTiles(XY centre, SLONG range, F f) {
  const SWORD x0 = SWORD((centre.x - range) & 0xFF00), x1 = SWORD((centre.x + range + 256) & 0xFF00);
  const SWORD y0 = SWORD((centre.y - range) & 0xFF00), y1 = SWORD((centre.y + range + 256) & 0xFF00);
  for (SWORD ty = y0; ty != y1; ty = SWORD(ty + 256))
    for (SWORD tx = x0; tx != x1; tx = SWORD(tx + 256)) f(XY(tx, ty));
}

}  // namespace

void XY::DiscoverMap(SLONG range) const {
  const int64_t inner = int64_t(range - 256) * (range - 256), outer = int64_t(range) * range;
  walkTiles(*this, range, [&](XY corner) {
    GridTile* g = corner.GridtileAt();
    if (g->explored >= EXPLORED_FULL) return;
    const ULONG q = SquareTrueRangeTo(corner);
    UBYTE level;
    if (int64_t(q) < inner) {
      level = EXPLORED_FULL;
    } else if (int64_t(q) < outer) {
      level = UBYTE(((range - SLONG(LqSqrL(q))) * 64 - 64) / 256);
      if (level <= g->explored) return;
    } else {
      return;
    }
    g->explored = level;
    tellPoint(corner.BaseTile());
  });
}

void XY::UndiscoverMap(SLONG range) const {
  const int64_t inner = int64_t(range - 256) * (range - 256), outer = int64_t(range) * range;
  walkTiles(*this, range, [&](XY corner) {
    GridTile* g = corner.GridtileAt();
    if (g->explored == 0) return;
    const ULONG q = SquareTrueRangeTo(corner);
    UBYTE level;
    if (int64_t(q) < inner) {
      level = 0;
    } else if (int64_t(q) < outer) {
      level = UBYTE(64 - ((range - SLONG(LqSqrL(q))) * 64 - 64) / 256);
      if (level >= g->explored) return;
    } else {
      return;
    }
    g->explored = level;
    tellPoint(corner.BaseTile());
  });
}
