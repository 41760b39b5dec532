// The terrain upkeep under load: many overlapping morphs of every kind (hills, dips, building
// sites, craters, fast and slow, over land, shore and water, across the map seam) running for
// hundreds of steps on a generated planet. The whole tile map, the synchronised draws and the
// order of every change the map view is told of are pinned, so that a faster upkeep can be
// proven to leave the lockstep exactly as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>
#include "kal/core/control.h"
#include "kal/world/planet.h"
#include "tests/kal/world/planet_fixture.h"

namespace {

using planettest::PlanetTest;

// 32-bit FNV-1a.
struct Fnv {
  uint32_t h = 2166136261u;
  void Add(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
  }
  void Add(uint32_t v) { Add(&v, sizeof v); }
};

// Every change the map view hears of, in order, as (kind, x, y).
Fnv viewLog;
void toldPoint(XY p) { viewLog.Add((uint32_t(1) << 24) | (uint32_t(UWORD(p.x)) << 8 ^ UWORD(p.y))); }
void toldTopo(XY p) { viewLog.Add((uint32_t(2) << 24) | (uint32_t(UWORD(p.x)) << 8 ^ UWORD(p.y))); }
void toldBlock(XY p) { viewLog.Add((uint32_t(3) << 24) | (uint32_t(UWORD(p.x)) << 8 ^ UWORD(p.y))); }

struct Outcome {
  uint32_t grid, view;
  ULONG draws;
  SLONG started;
  uint32_t unmarkedGrid;  // the grid with the map view's redraw marks (GTF_VIEW1/2) left out
};

class TerrainUpkeepTest : public PlanetTest {
 protected:
  void SetUp() override {
    PlanetTest::SetUp();
    savedHooks = mapViewHooks;
  }
  void TearDown() override {
    mapViewHooks = savedHooks;
    PlanetTest::TearDown();
  }

  static void MemoMatchesFullUpkeep(bool waitingKeys, bool largestAtSeam = false);

  // A generated planet (no items), then `turns` steps of the morpher with every free slot refilled
  // each step by a morph chosen and placed by a fixed sequence inside a 24-tile square around
  // (cx, cy), so that the morphs overlap one another all the time.
  static Outcome Run(UWORD seed, SLONG cx, SLONG cy, SLONG turns, bool listen = true) {
    Reset(seed);
    kal.planet = planet;
    kal.planet.seed = seed;
    for (Stuff& s : kal.planet.stuff) s = Stuff{};
    kal.planet.Generate();
    if (listen) {
      // The recorder alone listens, and hears of every change one at a time.
      mapViewHooks = MapViewHooks{};
      mapViewHooks.pointChange = toldPoint;
      mapViewHooks.topoPointChange = toldTopo;
      mapViewHooks.blockChange = toldBlock;
    }
    viewLog = Fnv{};
    const ULONG drawsBefore = fixtures::Draws();
    ULONG k = seed;
    auto next = [&k](ULONG n) {
      k = k * 1664525u + 1013904223u;
      return (k >> 8) % n;
    };
    SLONG started = 0;
    for (SLONG turn = 0; turn < turns; ++turn) {
      while (kal.topoMorpher.numTopos < MAX_TOPOS) {
        // y is drawn before x (the order the pinned outcomes were taken with), in two statements
        // so that every compiler draws them alike.
        const SLONG dy = SLONG(next(24 * 256));
        const SLONG dx = SLONG(next(24 * 256));
        const XY at(SWORD((cx - 12) * 256 + dx), SWORD((cy - 12) * 256 + dy));
        const UBYTE size = UBYTE(next(3));
        const SLONG dev = SLONG(16 << next(7));  // 16 .. 1024 a step
        TopoGrid* t = nullptr;
        switch (next(8)) {
          case 0:
          case 1:
          case 2:
            t = kal.topoMorpher.Create(at, size, next(2) ? SLONG(512 + next(3000)) : -SLONG(512 + next(3000)), dev);
            break;
          case 3:
          case 4:
            t = kal.topoMorpher.Flat(at, size, SLONG(next(4096)), dev);
            break;
          case 5:
            t = kal.topoMorpher.Crater(at, UBYTE(size & 1));
            break;
          default:
            // Some slots stay free for a step now and then.
            break;
        }
        if (t == nullptr) break;
        ++started;
      }
      kal.topoMorpher.Update();
    }
    mapViewHooks = MapViewHooks{};
    Fnv grid, unmarked;
    grid.Add(&kal.grid, sizeof kal.grid);
    for (auto& row : kal.grid)
      for (GridTile tile : row) {
        tile.flags = UBYTE(tile.flags & ~(GTF_VIEW1 | GTF_VIEW2));
        unmarked.Add(&tile, sizeof tile);
      }
    return Outcome{grid.h, viewLog.h, fixtures::Draws() - drawsBefore, started, unmarked.h};
  }

  MapViewHooks savedHooks;
};

// The pinned outcomes were taken from the straightforward per-morph upkeep (each morph's passes
// over its own area with its margins, one morph after another). A different map, view log or
// draw count means the upkeep no longer does what that form did.
TEST_F(TerrainUpkeepTest, ManyOverlappingMorphsLeaveTheMapAsThePerMorphUpkeep) {
  struct Case {
    UWORD seed;
    SLONG cx, cy, turns;
    Outcome want;
    uint32_t viewMarkedGrid;  // the map as the program's own map view leaves it
  } cases[] = {
      {3, 40, 70, 400, {1230469686u, 216477413u, 31006, 340, 1230469686u}, 4162247170u},
      // Around the corner where the map wraps in both directions.
      {11, 0, 127, 300, {189872079u, 1981392562u, 22751, 286, 189872079u}, 3950467627u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    const Outcome got = Run(c.seed, c.cx, c.cy, c.turns);
    EXPECT_EQ(got.grid, c.want.grid);
    EXPECT_EQ(got.view, c.want.view);
    EXPECT_EQ(got.draws, c.want.draws);
    EXPECT_EQ(got.started, c.want.started);
    EXPECT_EQ(got.unmarkedGrid, c.want.grid);  // the recorder marks nothing
    // With the program's own map view told instead, as every run of the game has it, the map
    // comes out the same but for the redraw marks the view puts on the tiles it is told of.
    const Outcome quiet = Run(c.seed, c.cx, c.cy, c.turns, false);
    EXPECT_EQ(quiet.grid, c.viewMarkedGrid);
    EXPECT_EQ(quiet.unmarkedGrid, c.want.grid);
    EXPECT_EQ(quiet.draws, c.want.draws);
  }
}

// The run is a function of the seed alone: the upkeep's kept tables (lights, temperatures) may
// start warm or cold without changing a byte.
TEST_F(TerrainUpkeepTest, ARunRepeatsExactly) {
  const Outcome a = Run(5, 64, 64, 150);
  const Outcome b = Run(5, 64, 64, 150);
  EXPECT_EQ(a.grid, b.grid);
  EXPECT_EQ(a.view, b.view);
  EXPECT_EQ(a.draws, b.draws);
  EXPECT_GT(a.started, MAX_TOPOS);
}

// Lighting an area a row at a time gives every corner the shade lighting it alone gives, on
// rough ground with water, steep faces beyond the light table and the seams, for an area wider
// than the map (whose first columns come round again) as for a small one, and at sea levels whose
// depth divisor is large, one, or below zero.
TEST_F(TerrainUpkeepTest, RowLightingMatchesLightingEachCorner) {
  for (SWORD sea : {SWORD(100), SWORD(2700), SWORD(0), SWORD(-37)}) {
    SCOPED_TRACE(sea);
    Reset(9);
    kal.planet.seaLevel = sea;
    ULONG k = 77;
    for (SLONG y = 0; y < MAP_TILES; ++y)
      for (SLONG x = 0; x < MAP_TILES; ++x) {
        k = k * 1664525u + 1013904223u;
        GridTile& g = kal.grid[y][x];
        // Mostly gentle, now and then a cliff of up to 6000.
        g.Alt = SWORD((k >> 16) % 8 == 0 ? (k >> 8) % 6000 : 1000 + (k >> 8) % 700);
        // Water also above the sea now and then, as a locked tile may be.
        g.Orientation = UBYTE(g.Alt <= 300 || (k >> 20) % 16 == 0 ? TERRAIN_WATER : TERRAIN_TEMPERATE_FLAT);
        g.Block = 3;
      }
    std::vector<SWORD> want(MAP_POINTS);
    for (SLONG i = 0; i < MAP_POINTS; ++i) {
      GridTile& g = (&kal.grid[0][0])[i];
      g.LightShade();
      want[i] = g.Shade;
      g.Shade = -1;
    }
    struct Area {
      XY from, to;
    } areas[] = {{XY(0, 0), XY(SWORD(127 * 256), SWORD(127 * 256))},
                 {XY(SWORD(125 * 256), SWORD(126 * 256)), XY(256, 512)}};
    for (const Area& a : areas) {
      GridTile::FixErrorsAndShores(a.from, a.to, 0);
      for (SLONG i = 0; i < MAP_POINTS; ++i) {
        const GridTile& g = (&kal.grid[0][0])[i];
        if (g.Shade != -1) {
          ASSERT_EQ(g.Shade, want[i]) << "tile " << (i & MAP_MASK) << "," << (i >> 7);
        }
      }
    }
    // The first area wraps onto itself: every tile was lit.
    for (SLONG i = 0; i < MAP_POINTS; ++i) ASSERT_NE((&kal.grid[0][0])[i].Shade, -1);
  }
}

// Every change the map view hears of, in order, as (kind, x, y).
std::vector<uint32_t> toldInOrder;
void listBlock(XY p) { toldInOrder.push_back((uint32_t(UWORD(p.x)) << 16) | UWORD(p.y)); }

// A morph's upkeep with its memo must leave the map exactly as the upkeep without one, whatever
// was changed between two upkeeps: heights inside and around the area, corner types, blocks
// (some waiting to be picked again), locks, shades and the sea level, with the area now and then
// moved or grown, across the map's seams too, and the map view told of the same blocks in the same
// order.
// With `waitingKeys`, every fifth key of the block table gives "pick again": the picks then leave
// tiles waiting inside the area, which the lighting makes rock as it passes them. With
// `largestAtSeam`, the area is always nine corners square (the largest morphs') and lies across or
// near the map's west or east seam.
void TerrainUpkeepTest::MemoMatchesFullUpkeep(bool waitingKeys, bool largestAtSeam) {
  Reset(4);
  kal.planet = planet;
  kal.planet.seed = 4;
  for (Stuff& s : kal.planet.stuff) s = Stuff{};
  kal.planet.Generate();
  // The block table as it was, put back however the comparison ends.
  struct KeptTable {
    VMod table[4096];
    KeptTable() { std::memcpy(table, v_how, sizeof table); }
    ~KeptTable() { std::memcpy(v_how, table, sizeof table); }
  };
  const KeptTable restore;
  if (waitingKeys)
    for (SLONG key = 0; key < 4096; key += 5) v_how[key] = VMod{BLOCK_REPICK, 0};
  mapViewHooks = MapViewHooks{};
  mapViewHooks.blockChange = listBlock;
  ULONG k = 2024;
  auto next = [&k](ULONG n) {
    k = k * 1664525u + 1013904223u;
    return SLONG((k >> 8) % n);
  };
  static GridTile before[MAP_TILES][MAP_TILES], withMemo[MAP_TILES][MAP_TILES];
  UpkeepMemo memo;
  SLONG tx = largestAtSeam ? 123 : 40, ty = 60, w = 9, h = 9;
  SLONG kept = 0;
  for (SLONG step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    // Now and then the area moves (to the seams too) or changes its size.
    if (next(12) == 0) {
      const SLONG where = next(4);
      tx = where == 0 ? 126 : where == 1 ? 0 : 20 + next(80);
      ty = where == 2 ? 125 : where == 3 ? 1 : 20 + next(80);
      w = 1 + next(9);
      h = 1 + next(9);
      if (largestAtSeam) {
        tx = (118 + next(16)) & MAP_MASK;
        w = h = 9;
      }
    }
    // A few changes in and around the area; most steps leave most rows alone.
    const SLONG changes = next(4);
    for (SLONG c = 0; c < changes; ++c) {
      GridTile& g = kal.grid[(ty - 4 + next(h + 8)) & MAP_MASK][(tx - 4 + next(w + 8)) & MAP_MASK];
      switch (next(7)) {
        case 0:
        case 1:
          g.Alt = SWORD(std::max<SLONG>(0, g.Alt + next(1200) - 600));
          break;
        case 2:
          g.Orientation = UBYTE((g.Orientation & ~ORIENT_TYPE_MASK) | next(8));
          break;
        case 3:
          g.Block = next(3) == 0 ? BLOCK_REPICK : SWORD(next(150));
          break;
        case 4:
          g.flags = UBYTE(g.flags ^ (next(2) ? GTF_LOCKED : GTF_SHORE));
          break;
        case 5:
          g.Shade = SWORD(next(12288));
          break;
        default:
          g.Orientation = UBYTE(g.Orientation ^ ORIENT_FIXED);
          break;
      }
    }
    if (next(50) == 0) kal.planet.seaLevel = SWORD(kal.planet.seaLevel + next(200) - 100);

    const XY topLeft(SWORD(tx * 256), SWORD(ty * 256));
    const XY bottomRight(SWORD((tx + w - 1) * 256), SWORD((ty + h - 1) * 256));
    std::memcpy(before, kal.grid, sizeof before);
    toldInOrder.clear();
    GridTile::MorphUpkeep(topLeft, bottomRight, w, h, 0, &memo);
    const std::vector<uint32_t> toldWithMemo = toldInOrder;
    std::memcpy(withMemo, kal.grid, sizeof withMemo);

    std::memcpy(kal.grid, before, sizeof before);
    toldInOrder.clear();
    GridTile::MorphUpkeep(topLeft, bottomRight, w, h, 0, nullptr);
    ASSERT_EQ(std::memcmp(withMemo, kal.grid, sizeof withMemo), 0);
    ASSERT_EQ(toldWithMemo, toldInOrder);
    if (changes == 0) ++kept;
  }
  // The memo was used: many steps changed nothing at all.
  EXPECT_GT(kept, 100);
}

TEST_F(TerrainUpkeepTest, TheMemoisedMorphUpkeepMatchesTheUpkeepWorkedOutInFull) { MemoMatchesFullUpkeep(false); }

TEST_F(TerrainUpkeepTest, TheMemoisedMorphUpkeepMatchesTheFullOneWhilePicksLeaveBlocksWaiting) {
  MemoMatchesFullUpkeep(true);
}

TEST_F(TerrainUpkeepTest, TheMemoisedUpkeepOfTheLargestAreaAtTheSeamsMatchesTheFullOne) {
  MemoMatchesFullUpkeep(false, true);
  MemoMatchesFullUpkeep(true, true);
}

// The block notice of a memoised upkeep, as the view hears it.
struct AreaNotice {
  SLONG x, y, h, altLo, altHi;
  ULONG rows[32];
};
std::vector<AreaNotice> areaNotices;
void listArea(SLONG x, SLONG y, SLONG h, const ULONG* rows, SLONG altLo, SLONG altHi) {
  AreaNotice n{x, y, h, altLo, altHi, {}};
  std::copy(rows, rows + h, n.rows);
  areaNotices.push_back(n);
}

// The block notice carries the lowest and highest height of the corners of the tiles it covers
// (rows and columns from two before the area to one past its last tile's south-east corner), so
// that the view need not read them: heights one step further out are left out, and every told
// tile's corners lie within the range. Across the map's seams too, and on an upkeep whose memo
// has been kept (it reads the heights again all the same).
TEST_F(TerrainUpkeepTest, TheMemoisedBlockNoticeCarriesTheRangeOfItsCornersHeights) {
  struct Case {
    SLONG tx, ty, w, h;
  };
  for (const Case c : {Case{40, 60, 9, 9}, Case{126, 1, 9, 9}, Case{1, 125, 5, 3}, Case{70, 20, 1, 1}}) {
    SCOPED_TRACE(c.tx * 1000 + c.ty);
    Reset(9);
    fixtures::FlatLand(1000, TERRAIN_TEMPERATE_FLAT);
    auto alt = [](SLONG x, SLONG y) -> SWORD& { return kal.grid[y & MAP_MASK][x & MAP_MASK].Alt; };
    // Inside the covered corners: the first (north-west) and the last (south-east).
    alt(c.tx - 2, c.ty - 2) = 4000;
    alt(c.tx + c.w + 1, c.ty + c.h + 1) = 300;
    // Just outside them, on every side.
    alt(c.tx - 3, c.ty) = 6000;
    alt(c.tx, c.ty - 3) = 7000;
    alt(c.tx + c.w + 2, c.ty) = 50;
    alt(c.tx, c.ty + c.h + 2) = 20;
    mapViewHooks = MapViewHooks{};
    mapViewHooks.blockAreaChange = listArea;
    areaNotices.clear();
    UpkeepMemo memo;
    const XY topLeft(SWORD(c.tx * 256), SWORD(c.ty * 256));
    const XY bottomRight(SWORD((c.tx + c.w - 1) * 256), SWORD((c.ty + c.h - 1) * 256));
    for (SLONG pass = 0; pass < 2; ++pass) GridTile::MorphUpkeep(topLeft, bottomRight, c.w, c.h, 0, &memo);
    ASSERT_EQ(areaNotices.size(), 2u);
    for (const AreaNotice& n : areaNotices) {
      EXPECT_EQ(n.x, (c.tx - 2) & MAP_MASK);
      EXPECT_EQ(n.y, (c.ty - 2) & MAP_MASK);
      EXPECT_EQ(n.h, c.h + 3);
      EXPECT_EQ(n.altLo, 300);
      EXPECT_EQ(n.altHi, 4000);
      for (SLONG i = 0; i < n.h; ++i)
        for (ULONG t = n.rows[i]; t != 0; t &= t - 1) {
          const SLONG j = std::countr_zero(t);
          for (SLONG dy = 0; dy < 2; ++dy)
            for (SLONG dx = 0; dx < 2; ++dx) {
              const SLONG a = alt(n.x + j + dx, n.y + i + dy);
              EXPECT_TRUE(a >= n.altLo && a <= n.altHi);
            }
        }
    }
  }
}

SLONG blocksTold = 0;
void countBlock(XY) { ++blocksTold; }

// An area as wide as the map meets its last row and column twice (as row and column -1 and as
// 127); each tile gets its block and the map view hears of it once, except a tile whose new block
// is still "pick again", which is picked at every visit.
TEST_F(TerrainUpkeepTest, AnAreaWiderThanTheMapPicksEachTileOnce) {
  Reset(9);
  fixtures::FlatLand(1000, TERRAIN_TEMPERATE_FLAT);
  kal.grid[0][0].Orientation = TERRAIN_ROCK;
  kal.grid[9][9].Orientation = UBYTE(ORIENT_FIXED) | UBYTE(TERRAIN_TEMPERATE_FLAT);
  kal.grid[9][9].Block = 77;
  v_how[(3 << 9) | (3 << 6) | (3 << 3) | 3] = VMod{10, 0};
  // Tile (127, 127), whose south-east corner is the rock at (0, 0), keeps asking for a new pick.
  v_how[(3 << 9) | (3 << 6) | (7 << 3) | 3] = VMod{BLOCK_REPICK, 0};
  mapViewHooks.blockChange = countBlock;
  blocksTold = 0;
  GridTile::UpdateArea(XY(0, 0), XY(SWORD(127 * 256), SWORD(127 * 256)));
  // 129 x 129 visits: the 16383 tiles that are not fixed once each, and tile (127, 127) at its
  // three further visits.
  EXPECT_EQ(blocksTold, MAP_POINTS - 1 + 3);
  EXPECT_EQ(kal.grid[5][5].Block, 10);
  EXPECT_EQ(kal.grid[127][5].Block, 10);
  EXPECT_EQ(kal.grid[127][127].Block, BLOCK_REPICK);
  EXPECT_EQ(kal.grid[9][9].Block, 77);
}

}  // namespace
