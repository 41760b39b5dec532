// Terrain morphs: setting up hills, dips, craters and building sites as grids of target heights,
// and moving the ground toward them a limited amount every simulation step.
#include "kal/world/topomorph.h"

#include <algorithm>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kal/world/gridtile.h"
#include "kal/kalassert.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"

namespace {

// Indexed by morph size.
const SWORD topoProgOffset[3] = {-256, -512, -1024};  // hill start from the place's tile corner
const UBYTE topoProgDimensions[3] = {3, 5, 9};
const SWORD topoFlatOffset[3] = {0, -256, -256};      // flat start from the place's tile corner
const UBYTE topoFlatDimensions[3] = {2, 3, 4};

// Size-1 crater tiles, rows i and columns j from the grid's first corner.
const UBYTE topoCrater1Blocks[3][3] = {{32, 34, 33}, {34, 7, 34}, {33, 34, 33}};
const UBYTE topoCrater1Orients[3][3] = {{0, 0, 16}, {64, 0, 80}, {32, 32, 48}};

// Crater tiles show their fixed block as rock, whatever the terrain upkeep decides later.
constexpr UBYTE CRATER_ORIENT = UBYTE(ORIENT_FIXED) | UBYTE(TERRAIN_ROCK);

constexpr SWORD TIMER_MAX = 32767;

// A grid's sides as far as its target array reaches; the record comes from saves too.
SLONG side(UBYTE n) { return n > TOPO_SIDE ? TOPO_SIDE : n; }

// The most a corner moves in a step. A deviation below 1 (a weak caller's zero, or a bad save)
// would divide by zero or push the ground away from its target: it moves one unit instead.
SLONG stepOf(SWORD deviation) { return deviation < 1 ? 1 : deviation; }

SLONG absOf(SLONG v) { return v < 0 ? -v : v; }

// Each slot's upkeep memo, apart from the slot's record (which saves hold): a new morph in a slot
// starts with an empty one.
UpkeepMemo upkeepMemos[MAX_TOPOS];

// A row of a grid's target heights, copied out of the packed record: the record's heights lie at
// odd addresses, where they cannot be read as SWORDs through a pointer.
struct TargetRow {
  SWORD alt[TOPO_SIDE];
};
TargetRow targetRow(const TopoGrid& t, SLONG i) {
  TargetRow r;
  std::memcpy(r.alt, t.alts[i], sizeof r.alt);
  return r;
}

// Bit j for each of the TOPO_SIDE corners in line from `row` whose height is not targets[j]
// (the caller keeps the bits of its grid's width).
ULONG differsInLine(const GridTile* row, const SWORD* targets) {
  static_assert(TOPO_SIDE == 9, "eight corners compared at once and one more");
#if defined(__SSE2__)
  // The first eight heights are gathered into one vector and compared with their targets at
  // once; packing the lanes' results (all ones or zero) to bytes keeps them, and the byte mask
  // then holds one bit a corner, in order.
  const __m128i alts = _mm_setr_epi16(row[0].Alt, row[1].Alt, row[2].Alt, row[3].Alt, row[4].Alt, row[5].Alt,
                                      row[6].Alt, row[7].Alt);
  const __m128i same = _mm_cmpeq_epi16(alts, _mm_loadu_si128(reinterpret_cast<const __m128i*>(targets)));
  const ULONG d = ULONG(_mm_movemask_epi8(_mm_packs_epi16(same, same)) & 0xff) ^ 0xff;
  return d | ULONG(row[8].Alt != targets[8]) << 8;
#else
  ULONG d = 0;
#pragma GCC unroll 9
  for (SLONG j = 0; j < TOPO_SIDE; ++j) d |= ULONG(row[j].Alt != targets[j]) << j;
  return d;
#endif
}

// Bit j for each corner j < w from tile x0 of `row` (wrapping) whose height is not targets[j]. A
// full row of targets is compared where that many tiles lie in line on the map.
inline ULONG rowDiffers(const GridTile* row, SLONG x0, SLONG w, const SWORD* targets) {
  if (x0 + TOPO_SIDE <= MAP_TILES) return differsInLine(row + x0, targets) & ((ULONG(1) << w) - 1);
  ULONG d = 0;
  for (SLONG j = 0; j < w; ++j) d |= ULONG(row[(x0 + j) & MAP_MASK].Alt != targets[j]) << j;
  return d;
}

// Whether a map view that can hear of an area's heights together should hear of those of this
// step so: whether it shows no corner of the grid or of the tiles around it, at any height they
// take in this step. The step is about to move its first corner, in row i, the corners of that
// row to move having their bits in `moving`; no earlier row has a corner to move.
//
// The grid's corners away from their targets move toward them. Every other corner of the area
// keeps its height but for the diagonal walks that keep neighbours within reach of each other: a
// walk moves each corner it reaches to a height between its own and that of the corner before
// it on the diagonal, and a corner of the grid it leaves away from its target then moves back
// toward that target, which is its height as the step started. So every corner of the area stays
// between the lowest and highest of the area's present heights and of the targets of the corners
// away from them (0 among them when such a target is below 0, as a height is set no lower than
// 0). The view is asked first at any height (which reads no heights), then with that range.
bool tellsTogether(const TopoGrid& t, SLONG i, ULONG moving) {
  if (mapViewHooks.topoAreaChange == nullptr || mapViewHooks.showsArea == nullptr) return false;
  const SLONG w = side(t.width), h = side(t.height);
  const SLONG x0 = (t.topLeft.x >> 8) & MAP_MASK, y0 = (t.topLeft.y >> 8) & MAP_MASK;
  const SLONG x = x0 - 1, y = y0 - 1;
  constexpr SLONG kLowest = std::numeric_limits<SWORD>::min(), kHighest = std::numeric_limits<SWORD>::max();
  if (!mapViewHooks.showsArea(x, y, w + 2, h + 2, kLowest, kHighest)) return true;
  SLONG lo = kHighest, hi = kLowest;
  for (SLONG r = i; r < h; ++r)
    for (ULONG d = r == i ? moving : rowDiffers(kal.grid[(y0 + r) & MAP_MASK], x0, w, targetRow(t, r).alt);
         d != 0; d &= d - 1) {
      const SLONG tgt = t.alts[r][__builtin_ctz(d)];
      lo = std::min(lo, tgt);
      hi = std::max(hi, tgt);
    }
  if (lo < 0) hi = std::max<SLONG>(hi, 0);
  return !mapViewHooks.showsArea(x, y, w + 2, h + 2, lo, hi);
}

}  // namespace

// ---- one grid --------------------------------------------------------------------------------

GridTile* TopoGrid::CornerAt(SLONG i, SLONG j) const {
  // As GridTile::GetRealGrid of the corner's point: the tile bits survive its 16-bit wrap.
  return &kal.grid[((topLeft.y + i * 256) >> 8) & MAP_MASK][((topLeft.x + j * 256) >> 8) & MAP_MASK];
}

void TopoGrid::SetTimer() {
  const SLONG w = side(width), h = side(height);
  SLONG most = 0;
  for (SLONG i = 0; i < h; ++i)
    for (SLONG j = 0; j < w; ++j) {
      const SLONG d = absOf(SLONG(alts[i][j]) - CornerAt(i, j)->Alt);
      if (d > most) most = d;
    }
  // With a deviation of 1 a 16-bit height difference needs more steps than the field holds.
  const SLONG steps = most / stepOf(deviation) + 1;
  timer = SWORD(steps > TIMER_MAX ? TIMER_MAX : steps);
}

void TopoGrid::Flat(XY loc, UBYTE size, SLONG alt, SLONG dev) {
  deviation = SWORD(dev);
  topLeft = loc.BaseTile() + XY(topoFlatOffset[size], topoFlatOffset[size]);
  width = height = topoFlatDimensions[size];
  bottomRight = topLeft + XY((width - 1) * 256, (height - 1) * 256);
  for (SLONG i = 0; i < height; ++i)
    for (SLONG j = 0; j < width; ++j) alts[i][j] = SWORD(alt);
  SetTimer();
}

void TopoGrid::Create(XY loc, UBYTE size, SLONG centerDelta, SLONG dev) {
  deviation = SWORD(dev);
  const XY b = loc.BaseTile();
  const XY off(topoProgOffset[size], topoProgOffset[size]);
  topLeft = b + off;
  bottomRight = b - off;
  width = height = topoProgDimensions[size];
  for (SLONG i = 0; i < height; ++i)
    for (SLONG j = 0; j < width; ++j) alts[i][j] = CornerAt(i, j)->Alt;
  Fractalize(size, centerDelta);
}

void TopoGrid::Fractalize(UBYTE size, SLONG centerDelta) {
  UBYTE fixed[TOPO_SIDE][TOPO_SIDE] = {};
  SLONG v = (centerDelta / 8) * 2;
  if (size == 2) v = absOf(v);
  // Kept as the game has it: for sizes 0 and 1 a dip (v < 0) lifts its corners by |v| / 2 or more.
  auto jitter = [&](SLONG col, SLONG row) { alts[row][col] = SWORD(alts[row][col] + rnd(absOf(v)) - v / 2); };
  auto fix = [&](SLONG col, SLONG row) { fixed[row][col] = 1; };

  SLONG first;
  switch (size) {
    case 0:
      alts[1][1] = SWORD(alts[1][1] + centerDelta);
      jitter(0, 0), jitter(2, 0), jitter(2, 2), jitter(0, 2);
      first = 0;
      break;
    case 1:
      alts[2][2] = SWORD(alts[2][2] + centerDelta);
      jitter(0, 0), jitter(4, 0), jitter(4, 4), jitter(0, 4);
      fix(0, 0), fix(4, 0), fix(2, 2), fix(0, 4), fix(4, 4);
      first = 4;
      break;
    default:
      alts[4][4] = SWORD(alts[4][4] + centerDelta);
      jitter(0, 0), jitter(8, 0), jitter(8, 8), jitter(0, 8);
      jitter(0, 4), jitter(4, 8), jitter(8, 4), jitter(4, 0);
      fix(0, 0), fix(8, 0), fix(8, 8), fix(0, 8), fix(0, 4), fix(4, 8), fix(8, 4), fix(4, 0), fix(4, 4);
      first = 8;
      break;
  }

  if (first != 0) {
    const SLONG sign = centerDelta < 0 ? -1 : centerDelta > 0 ? 1 : 0;
    const SLONG last = width - 1;
    SLONG k = 2;
    for (SLONG s = first; s >= 2; s /= 2, ++k) {
      const SLONG variance = (2 * centerDelta) / k;
      for (SLONG y = 0; y + s <= last; y += s)
        for (SLONG x = 0; x + s <= last; x += s)
          InterpolateAlts(x, y, x + s, y, x + s, y + s, x, y + s, variance, fixed, sign);
    }
  }

  const SLONG w = side(width), h = side(height);
  for (SLONG i = 0; i < h; ++i)
    for (SLONG j = 0; j < w; ++j)
      if (alts[i][j] < 0) alts[i][j] = 0;
  SetTimer();
}

void TopoGrid::InterpolateAlts(SLONG x0, SLONG y0, SLONG x1, SLONG y1, SLONG x2, SLONG y2, SLONG x3, SLONG y3,
                               SLONG variance, UBYTE (&fixed)[TOPO_SIDE][TOPO_SIDE], SLONG sign) {
  struct Mid {
    SLONG x, y, mean;
  };
  const SLONG a0 = alts[y0][x0], a1 = alts[y1][x1], a2 = alts[y2][x2], a3 = alts[y3][x3];
  const Mid points[5] = {
      {(x0 + x1) / 2, (y0 + y1) / 2, (a0 + a1) / 2},
      {(x1 + x2) / 2, (y1 + y2) / 2, (a1 + a2) / 2},
      {(x2 + x3) / 2, (y2 + y3) / 2, (a2 + a3) / 2},
      {(x3 + x0) / 2, (y3 + y0) / 2, (a3 + a0) / 2},
      {(x0 + x2) / 2, (y0 + y2) / 2, (a0 + a1 + a2 + a3) / 4},
  };
  for (const Mid& p : points) {
    if (fixed[p.y][p.x]) continue;
    fixed[p.y][p.x] = 1;
    // The draw is reduced by the variance as an unsigned 16-bit number: a dip's negative variance
    // leaves the draw whole and the offset pushes the candidate up, so dips refine little.
    const SLONG candidate = p.mean + rnd(UWORD(variance)) - variance / 2;
    const SLONG target = alts[p.y][p.x];
    if ((sign < 0 && candidate < target) || (sign > 0 && candidate > target)) alts[p.y][p.x] = SWORD(candidate);
  }
}

void TopoGrid::Crater(XY loc, UBYTE size) {
  KAL_ASSERT(size <= 1, "misc", 2845);
  deviation = 640;
  if (size == 0) {
    topLeft = loc - XY(256, 256);
    bottomRight = loc + XY(256, 256);
    width = height = 3;
  } else {
    const XY b = loc.BaseTile();
    topLeft = b - XY(256, 256);
    bottomRight = b + XY(512, 512);
    width = height = 4;
  }
  for (SLONG i = 0; i < height; ++i)
    for (SLONG j = 0; j < width; ++j) {
      GridTile* g = CornerAt(i, j);
      alts[i][j] = g->Alt;
      g->Orientation = UBYTE((g->Orientation & ~ORIENT_TYPE_MASK) | TERRAIN_ROCK);
    }
  if (size == 0) {
    // The four tiles around the centre corner: NW, NE, SE, SW quarters of one crater block.
    static const UBYTE quarter[2][2] = {{0x00, 0x10}, {0x20, 0x30}};
    for (SLONG i = 0; i < 2; ++i)
      for (SLONG j = 0; j < 2; ++j) {
        GridTile* g = CornerAt(i, j);
        g->Block = 32;
        g->Orientation = UBYTE(quarter[i][j] | CRATER_ORIENT);
      }
    GridTile::LockRegion(topLeft, 3, 3);
  } else {
    for (SLONG i = 0; i < 3; ++i)
      for (SLONG j = 0; j < 3; ++j) {
        GridTile* g = CornerAt(i, j);
        g->Block = topoCrater1Blocks[i][j];
        g->Orientation = UBYTE(topoCrater1Orients[i][j] | CRATER_ORIENT);
      }
    GridTile::LockRegion(topLeft, 4, 4);
  }
  GridTile::UpdateArea(topLeft, bottomRight);

  // Grid coordinates (column, row): the floor is cut, the rim thrown up.
  auto cut = [&](SLONG col, SLONG row) { alts[row][col] = SWORD(alts[row][col] - (640 + 64 * rnd(7))); };
  auto rim = [&](SLONG col, SLONG row, SLONG base, SLONG range) {
    alts[row][col] = SWORD(alts[row][col] + base + 64 * rnd(range));
  };
  if (size == 0) {
    cut(1, 1);
    rim(1, 0, 320, 5), rim(0, 1, 320, 5), rim(2, 1, 320, 5), rim(1, 2, 320, 5);
    rim(0, 0, 128, 3), rim(2, 0, 128, 3), rim(0, 2, 128, 3), rim(2, 2, 128, 3);
  } else {
    cut(1, 1), cut(2, 1), cut(1, 2), cut(2, 2);
    static const SBYTE rims[12][2] = {{1, 0}, {2, 0}, {0, 1}, {3, 1}, {0, 2}, {3, 2},
                                      {1, 3}, {2, 3}, {0, 0}, {3, 0}, {0, 3}, {3, 3}};
    for (const auto& r : rims) rim(r[0], r[1], 128, 3);
  }
  SetTimer();
}

BBOOL TopoGrid::Update() {
  const SLONG w = side(width), h = side(height);
  const SLONG x0 = (topLeft.x >> 8) & MAP_MASK, y0 = (topLeft.y >> 8) & MAP_MASK;
  const SLONG step = stepOf(deviation);
  // Each row's corners away from their targets are found together, just before the row is
  // walked, by compares that write nothing: most corners of a running morph have arrived. Moving
  // a corner changes no other corner of its row (EffectAltAt moves only corners on the diagonals
  // through it, and a walk along a diagonal, each step moving a corner by 825 or more within
  // 16 bits, never comes round the map to the row again), so the row's bits hold until its walk
  // ends, and the rows below are read after the walks above them.
  SLONG together = -1;  // decided before the first corner moves
  ULONG changed[TOPO_SIDE] = {};
  for (SLONG i = 0; i < h; ++i) {
    const SLONG y = y0 + i;
    const GridTile* row = kal.grid[y & MAP_MASK];
    const TargetRow target = targetRow(*this, i);
    const SWORD* targets = target.alt;
    ULONG left = rowDiffers(row, x0, w, targets);
    if (left == 0) continue;
    if (together < 0) together = tellsTogether(*this, i, left) ? 1 : 0;
    ULONG moved = left;
    do {
      const SLONG j = __builtin_ctz(left);
      left &= left - 1;
      const SLONG x = (x0 + j) & MAP_MASK;
      const SLONG cur = row[x].Alt, tgt = targets[j];
      SLONG next;
      if (absOf(tgt - cur) <= step)
        next = tgt;
      else
        next = tgt > cur ? cur + step : cur - step;
      GridTile::EffectAltAt(x, y, SWORD(next), together ? 0 : 1);
    } while (left != 0);
    changed[i] = moved;
  }
  if (together == 1) {
    SLONG rows = h;
    while (rows > 0 && changed[rows - 1] == 0) --rows;
    mapViewHooks.topoAreaChange(x0, y0, rows, changed);
  }

  timer = SWORD(timer - 1);
  // The terrain upkeep runs on every second step only. A loaded timer of 0 ends here at -1: the
  // slot is then reported finished so that it is freed and counted off.
  if (timer & 1) return timer > 0;

  const UBYTE slot = kal.topoMorpher.TopoGridIDX(this);
  GridTile::MorphUpkeep(topLeft, bottomRight, w, h, timer == 0, slot < MAX_TOPOS ? &upkeepMemos[slot] : nullptr);
  return timer > 0;
}

// ---- the morpher -----------------------------------------------------------------------------

TopoMorpher::TopoMorpher() {
  // Every byte starts known: a slot filled in part (by a level or a test) never carries garbage
  // into the heights it morphs toward, which would differ between machines.
  std::memset(static_cast<void*>(topos), 0, sizeof topos);
  for (TopoGrid& t : topos) t.Invalidate();
  numTopos = 0;
}

TopoGrid* TopoMorpher::NewSlot() {
  if (numTopos >= MAX_TOPOS) return nullptr;
  for (TopoGrid& t : topos)
    if (!t.Valid()) {
      ++numTopos;
      upkeepMemos[&t - topos] = UpkeepMemo{};
      return &t;
    }
  // Every slot runs while the count says otherwise: refuse rather than reuse a running morph.
  return nullptr;
}

TopoGrid* TopoMorpher::Create(XY loc, UBYTE size, SLONG centerDelta, SLONG deviation) {
  if (size > 2) return nullptr;  // the size tables have three rows: a larger size makes no morph
  TopoGrid* t = NewSlot();
  if (t != nullptr) t->Create(loc, size, centerDelta, deviation);
  return t;
}

TopoGrid* TopoMorpher::Crater(XY loc, UBYTE size) {
  TopoGrid* t = NewSlot();
  if (t != nullptr) t->Crater(loc, size);
  return t;
}

TopoGrid* TopoMorpher::Flat(XY loc, UBYTE size, SLONG alt, SLONG dev) {
  if (size > 2) return nullptr;  // as Create: no row for a larger size
  TopoGrid* t = NewSlot();
  if (t != nullptr) t->Flat(loc, size, alt, dev);
  return t;
}

void TopoMorpher::Update() {
  // The walk visits as many running slots as were counted when it started, so a morph that
  // finishes early in the walk does not cost a later one its step.
  const SLONG toVisit = numTopos;
  TopoGrid* topo = topos;
  for (SLONG n = 0; n < toVisit; ++n, ++topo) {
    for (;;) {
      KAL_ASSERT(topo < &topos[MAX_TOPOS], "misc", 3128);
      if (topo->Valid()) break;
      ++topo;
    }
    if (!topo->Update()) {
      topo->Invalidate();
      --numTopos;
    }
  }
}

void TopoMorpher::AbortTopoGrid(UBYTE tGridIdx) {
  if (tGridIdx >= MAX_TOPOS || !topos[tGridIdx].Valid()) KalAssertFail("topos[tGridIdx].Valid()", "misc", 268);
  topos[tGridIdx].Invalidate();
  if (numTopos > 0) --numTopos;
}

BBOOL TopoMorpher::IsTopoGridValid(UBYTE tGridIdx) const { return tGridIdx < MAX_TOPOS && topos[tGridIdx].Valid(); }

UBYTE TopoMorpher::TopoGridIDX(const TopoGrid* tGrid) const {
  if (tGrid < topos || tGrid >= topos + MAX_TOPOS) return 255;
  return UBYTE(tGrid - topos);
}
