// Tests of the terrain morpher: building sites, hills, dips and craters set up as target grids,
// the ground's step-by-step approach with terrain upkeep on every second step, the 25-slot queue,
// the order of synchronised draws, things on moving ground, saving, and bad saved records.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "tests/kal/core/populate.h"
#include "tests/kal/world/fixtures.h"

namespace {

using fixtures::Draws;
using fixtures::SetCorner;
using fixtures::V;

GridTile& T(SLONG tx, SLONG ty) { return kal.grid[ty & MAP_MASK][tx & MAP_MASK]; }
SWORD AltOf(SLONG tx, SLONG ty) { return T(tx, ty).Alt; }
XY Corner(SLONG tx, SLONG ty) { return XY(tx * 256, ty * 256); }

SLONG topoPoints = 0;
void countTopoPoint(XY) { ++topoPoints; }

class TopoMorphTest : public ::testing::Test {
 protected:
  TopoMorpher& tm = kal.topoMorpher;
  const MapViewHooks wired_ = mapViewHooks;

  void TearDown() override { mapViewHooks = wired_; }

  // Every new height is told one corner at a time, counted in topoPoints, whatever a view would
  // show.
  static void CountTopoPoints() {
    mapViewHooks.topoPointChange = countTopoPoint;
    mapViewHooks.showsArea = nullptr;
    mapViewHooks.topoAreaChange = nullptr;
  }

  void SetUp() override {
    fixtures::ResetWorld(2);
    // Gentle land well above the sea; around tile (40, 40) the climate is temperate, so the
    // terrain upkeep gives flat corners type 3.
    fixtures::FlatLand(2000, TERRAIN_TEMPERATE_FLAT);
    kal.planet.meanTemp = 180;
    kal.planet.boundaries[1] = Corner(40, 40);
    tm = TopoMorpher();
    topoPoints = 0;
  }

  // Runs the morpher until no morph is left (at most `limit` steps); returns the steps taken.
  SLONG RunOut(SLONG limit = 100) {
    SLONG n = 0;
    while (tm.numTopos != 0 && n < limit) {
      tm.Update();
      ++n;
    }
    return n;
  }
};

// ---- building sites --------------------------------------------------------------------------

// A site's grid starts at the place's tile corner moved by the size's offset; a deviation larger
// than every difference finishes in one update: heights set, terrain re-derived, slot freed.
TEST_F(TopoMorphTest, AFastFlatFinishesInOneUpdate) {
  struct Case {
    UBYTE size;
    SLONG tx, ty, side;  // first corner and corners a side
  } cases[] = {{0, 40, 40, 2}, {1, 39, 39, 3}, {2, 39, 39, 4}};
  for (const Case& c : cases) {
    SetUp();
    SetCorner(41, 41, 2020, TERRAIN_ROCK);  // a wrongly typed, high corner inside every grid
    T(40, 40).Shade = 5;
    TopoGrid* g = tm.Flat(XY(40 * 256 + 100, 40 * 256 + 50), c.size, 1200, 12800);
    ASSERT_EQ(g, &tm.topos[0]);
    EXPECT_EQ(V(g->topLeft), Corner(c.tx, c.ty)) << int(c.size);
    EXPECT_EQ(V(g->bottomRight), Corner(c.tx + c.side - 1, c.ty + c.side - 1));
    EXPECT_EQ(g->width, c.side);
    EXPECT_EQ(g->height, c.side);
    EXPECT_EQ(V(g->deviation), 12800);
    EXPECT_EQ(V(g->timer), 1);  // 820 / 12800 + 1
    EXPECT_EQ(tm.numTopos, 1);

    tm.Update();
    for (SLONG y = c.ty; y < c.ty + c.side; ++y)
      for (SLONG x = c.tx; x < c.tx + c.side; ++x) {
        EXPECT_EQ(AltOf(x, y), 1200) << x << "," << y;
        EXPECT_EQ(T(x, y).Type(), TERRAIN_TEMPERATE_FLAT);
      }
    EXPECT_EQ(AltOf(c.tx - 1, c.ty), 2000);  // just outside
    EXPECT_EQ(AltOf(c.tx + c.side, c.ty), 2000);
    EXPECT_NE(V(T(40, 40).Shade), 5);  // re-lit
    EXPECT_FALSE(tm.topos[0].Valid());
    EXPECT_EQ(tm.numTopos, 0);
    EXPECT_EQ(Draws(), 0u);
  }
}

// Deviation 300 from 1700 down to 1000: timer 700 / 300 + 1 = 3. Heights move 300 a step; the
// terrain upkeep (types, light) runs only when the timer becomes even.
TEST_F(TopoMorphTest, ASlowFlatMovesByTheDeviationAndKeepsUpEveryOtherStep) {
  fixtures::FlatLand(1000, TERRAIN_TEMPERATE_FLAT);
  SetCorner(41, 40, 1700, TERRAIN_ROCK);
  TopoGrid* g = tm.Flat(Corner(40, 40), 0, 1000, 300);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(V(g->timer), 3);

  struct Step {
    SWORD alt, timer;
    UBYTE type;  // after the step; a type set back to 7 before it shows whether upkeep ran
    BBOOL running;
  } steps[] = {{1400, 2, TERRAIN_TEMPERATE_FLAT, 1}, {1100, 1, TERRAIN_ROCK, 1}, {1000, 0, TERRAIN_TEMPERATE_FLAT, 0}};
  for (const Step& s : steps) {
    T(41, 40).Orientation = TERRAIN_ROCK;
    T(41, 40).Shade = 5;
    tm.Update();
    EXPECT_EQ(AltOf(41, 40), s.alt);
    EXPECT_EQ(T(41, 40).Type(), s.type) << "after timer " << s.timer;
    EXPECT_EQ(V(T(41, 40).Shade) != 5, s.type == TERRAIN_TEMPERATE_FLAT);
    EXPECT_EQ(tm.topos[0].Valid(), s.running);
    if (s.running) {
      EXPECT_EQ(V(tm.topos[0].timer), s.timer);
    }
  }
  EXPECT_EQ(tm.numTopos, 0);
  for (SLONG y = 40; y <= 41; ++y)
    for (SLONG x = 40; x <= 41; ++x) EXPECT_EQ(AltOf(x, y), 1000);
}

// Shores near a morph are flattened by its last step only. Land at 1200, sea level 1000, a deep
// water corner (38, 40) at 600 (below 1000 - 384) just west of a 2 x 2 site lowered to 1100 at 50
// a step: timer 100 / 50 + 1 = 3. The upkeep at timer 2 marks tiles (38, 39) and (38, 40) as
// shore but leaves the water alone; the upkeep at timer 0 lifts it once, from tile (38, 39):
// seed 1 steps to 0xE62D, draw (0xE62D >> 8) mod 384 = 230, so the corner goes to 1000 - 230.
TEST_F(TopoMorphTest, ShoresAreFlattenedOnlyWhenTheMorphEnds) {
  kal.planet.seaLevel = 1000;
  fixtures::FlatLand(1200, TERRAIN_TEMPERATE_FLAT);
  SetCorner(38, 40, 600, TERRAIN_WATER);
  TopoGrid* g = tm.Flat(Corner(40, 40), 0, 1100, 50);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(V(g->timer), 3);
  const ULONG draws = Draws();

  tm.Update();  // timer 2: upkeep without shores
  EXPECT_EQ(AltOf(40, 40), 1150);
  EXPECT_NE(T(38, 39).flags & GTF_SHORE, 0);
  EXPECT_NE(T(38, 40).flags & GTF_SHORE, 0);
  EXPECT_EQ(AltOf(38, 40), 600);
  EXPECT_EQ(Draws(), draws);

  tm.Update();  // timer 1: heights only
  EXPECT_EQ(AltOf(40, 40), 1100);
  EXPECT_EQ(AltOf(38, 40), 600);
  EXPECT_EQ(Draws(), draws);

  control.Seed = 1;
  tm.Update();  // timer 0: upkeep with shores, and the morph ends
  EXPECT_EQ(tm.numTopos, 0);
  EXPECT_EQ(AltOf(38, 40), 770);
  EXPECT_EQ(Draws(), draws + 1);
  EXPECT_EQ(AltOf(37, 40), 1200);
}

// The upkeep re-lights the tiles from one before the widened grid to one past it: a site on
// corners 40..41 widened by a tile each way is 39..42, so tiles 38..43 are re-lit, 37 and 44 not.
TEST_F(TopoMorphTest, TheUpkeepReachesTwoTilesBeyondTheGrid) {
  for (SLONG t = 36; t <= 45; ++t) T(t, 40).Shade = T(40, t).Shade = 5;
  ASSERT_NE(tm.Flat(Corner(40, 40), 0, 1900, 12800), nullptr);
  tm.Update();
  EXPECT_EQ(tm.numTopos, 0);
  for (SLONG t = 36; t <= 45; ++t) {
    const bool relit = t >= 38 && t <= 43;
    EXPECT_EQ(V(T(t, 40).Shade) != 5, relit) << "tile (" << t << ", 40)";
    EXPECT_EQ(V(T(40, t).Shade) != 5, relit) << "tile (40, " << t << ")";
  }
}

// A morph whose targets are the current heights still runs one step, and moves nothing.
TEST_F(TopoMorphTest, AFlatAtTheCurrentHeightRunsOneStep) {
  CountTopoPoints();
  TopoGrid* g = tm.Flat(Corner(40, 40), 2, 2000, 64);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(V(g->timer), 1);
  tm.Update();
  EXPECT_EQ(tm.numTopos, 0);
  EXPECT_EQ(topoPoints, 0);
  EXPECT_EQ(Draws(), 0u);
}

// ---- hills and dips --------------------------------------------------------------------------

// Size 0: the centre rises by centerDelta; the four corners are jittered by rnd(256) - 128
// (v = 1024 / 8 * 2 = 256) in the order NW, NE, SE, SW. With seed 7 the draws are 75, 59, 201, 70.
// A dip of -1024 on ground at 300: the centre would go below 0 and stops at 0, while v = -256
// makes the jitter rnd(256) + 128, lifting the corners (draws 23, 3, 149, 90 from seed 9).
TEST_F(TopoMorphTest, ASmallHillOrDipJittersItsCornersAndMovesItsCentre) {
  struct Case {
    UWORD seed;
    SWORD ground;
    SLONG centerDelta;
    SWORD alts[3][3];
    SWORD timer;
  } cases[] = {
      {7, 1000, 1024, {{947, 1000, 931}, {1000, 2024, 1000}, {942, 1000, 1073}}, 9},  // 1024 / 128 + 1
      {9, 300, -1024, {{451, 300, 431}, {300, 0, 300}, {518, 300, 577}}, 3},           // 300 / 128 + 1
  };
  for (const Case& c : cases) {
    SetUp();
    control.Seed = c.seed;
    fixtures::FlatLand(c.ground, TERRAIN_TEMPERATE_FLAT);
    TopoGrid* g = tm.Create(XY(40 * 256 + 255, 40 * 256 + 1), 0, c.centerDelta, 128);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(V(g->topLeft), Corner(39, 39));
    EXPECT_EQ(V(g->bottomRight), Corner(41, 41));
    EXPECT_EQ(g->width, 3);
    EXPECT_EQ(Draws(), 4u);
    for (SLONG i = 0; i < 3; ++i)
      for (SLONG j = 0; j < 3; ++j) EXPECT_EQ(V(g->alts[i][j]), c.alts[i][j]) << c.seed << " " << i << "," << j;
    EXPECT_EQ(V(g->timer), c.timer);
  }
}

// Size 1 from seed 7 on ground at 1000: 4 jitter draws, then the refinement: level 2 (cell 4,
// variance 1024) tries the four edge midpoints, level 3 (cells of 2, variance 682) the other 16
// points; a hill only ever raises a target. 24 draws in all.
const SWORD hill1[5][5] = {
    {947, 1000, 1000, 1000, 931},
    {1000, 1142, 1221, 1140, 1000},
    {1000, 1282, 2024, 1302, 1000},
    {1000, 1000, 1272, 1000, 1000},
    {942, 1000, 1000, 1000, 1073},
};

TEST_F(TopoMorphTest, AHillRefinesItsTargetsLikeThePlanetGenerator) {
  fixtures::FlatLand(1000, TERRAIN_TEMPERATE_FLAT);
  control.Seed = 7;
  TopoGrid* g = tm.Create(XY(40 * 256 + 77, 40 * 256 + 200), 1, 1024, 128);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(V(g->topLeft), Corner(38, 38));
  EXPECT_EQ(V(g->bottomRight), Corner(42, 42));
  EXPECT_EQ(g->width, 5);
  EXPECT_EQ(g->height, 5);
  EXPECT_EQ(Draws(), 24u);
  for (SLONG i = 0; i < 5; ++i)
    for (SLONG j = 0; j < 5; ++j) EXPECT_EQ(V(g->alts[i][j]), hill1[i][j]) << i << "," << j;
  EXPECT_EQ(V(g->timer), 9);
}

// The same hill run to its end. On step 8 the centre reaches 2024 and the slope limit lifts
// corner (39, 39) off its target of 1142 to 2024 - 832 + 2; on step 9 the morph puts it back,
// which pushes the centre down to 1974 - 3, and the centre's return to 2024 lifts the corner
// again to 1192 + 5 = 1197: three slope draws, and the morph ends with that corner off target.
TEST_F(TopoMorphTest, AHillRunsToItsEndUnderTheSlopeLimit) {
  fixtures::FlatLand(1000, TERRAIN_TEMPERATE_FLAT);
  control.Seed = 7;
  ASSERT_NE(tm.Create(XY(40 * 256 + 77, 40 * 256 + 200), 1, 1024, 128), nullptr);
  EXPECT_EQ(RunOut(), 9);
  EXPECT_EQ(Draws(), 27u);
  for (SLONG i = 0; i < 5; ++i)
    for (SLONG j = 0; j < 5; ++j) {
      const SWORD want = (i == 1 && j == 1) ? 1197 : hill1[i][j];
      EXPECT_EQ(AltOf(38 + j, 38 + i), want) << i << "," << j;
    }
  EXPECT_EQ(AltOf(37, 37), 1000);
  EXPECT_EQ(AltOf(43, 43), 1000);
}

// A dip of size 1 refines downward only; its negative variance, taken as an unsigned 16-bit
// range, keeps the whole draw and adds |variance| / 2, so few points are cut (seed 3).
TEST_F(TopoMorphTest, ADipRefinesDownward) {
  fixtures::FlatLand(3000, TERRAIN_TEMPERATE_FLAT);
  control.Seed = 3;
  TopoGrid* g = tm.Create(Corner(40, 40), 1, -1024, 128);
  ASSERT_NE(g, nullptr);
  const SWORD want[5][5] = {
      {3306, 3000, 3000, 3000, 3299},
      {3000, 3000, 2887, 3000, 3000},
      {3000, 2949, 1976, 3000, 3000},
      {3000, 3000, 2945, 3000, 3000},
      {3158, 3000, 3000, 3000, 3177},
  };
  for (SLONG i = 0; i < 5; ++i)
    for (SLONG j = 0; j < 5; ++j) EXPECT_EQ(V(g->alts[i][j]), want[i][j]) << i << "," << j;
  EXPECT_EQ(Draws(), 24u);
}

// Size 2: eight jittered points (v taken positive), nine fixed points, then 72 refinement draws
// over levels 3 and 4 (level 2's cell has every point fixed). Seed 11, centerDelta 2048.
TEST_F(TopoMorphTest, ALargeHillDrawsOncePerUnfixedPoint) {
  fixtures::FlatLand(1000, TERRAIN_TEMPERATE_FLAT);
  control.Seed = 11;
  TopoGrid* g = tm.Create(Corner(60, 60), 2, 2048, 256);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(V(g->topLeft), Corner(56, 56));
  EXPECT_EQ(V(g->bottomRight), Corner(64, 64));
  EXPECT_EQ(g->width, 9);
  EXPECT_EQ(Draws(), 80u);
  const SWORD middle[3][9] = {
      {1000, 1000, 1000, 1376, 1806, 1269, 1000, 1000, 1000},
      {864, 1000, 1375, 1924, 3048, 1947, 1369, 1000, 935},
      {1000, 1000, 1000, 1431, 1707, 1205, 1000, 1000, 1000},
  };
  for (SLONG i = 0; i < 3; ++i)
    for (SLONG j = 0; j < 9; ++j) EXPECT_EQ(V(g->alts[3 + i][j]), middle[i][j]) << 3 + i << "," << j;
  const SWORD corners[4] = {971, 947, 854, 841};
  EXPECT_EQ(V(g->alts[0][0]), corners[0]);
  EXPECT_EQ(V(g->alts[0][8]), corners[1]);
  EXPECT_EQ(V(g->alts[8][0]), corners[2]);
  EXPECT_EQ(V(g->alts[8][8]), corners[3]);
  EXPECT_EQ(V(g->alts[0][4]), 912);
  EXPECT_EQ(V(g->timer), 2048 / 256 + 1);
}

// centerDelta 0: the jitter range and every variance are 0, so the draws are still made but
// nothing changes; the morph runs its one step.
TEST_F(TopoMorphTest, AHillOfNothingStillRunsOneStep) {
  CountTopoPoints();
  std::vector<UBYTE> before(sizeof kal.grid);
  std::memcpy(before.data(), &kal.grid, before.size());
  TopoGrid* g = tm.Create(Corner(40, 40), 2, 0, 128);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Draws(), 80u);
  EXPECT_EQ(V(g->timer), 1);
  for (SLONG i = 0; i < 9; ++i)
    for (SLONG j = 0; j < 9; ++j) EXPECT_EQ(V(g->alts[i][j]), 2000);
  tm.Update();
  EXPECT_EQ(tm.numTopos, 0);
  EXPECT_EQ(topoPoints, 0);
  for (SLONG y = 35; y <= 45; ++y)
    for (SLONG x = 35; x <= 45; ++x) EXPECT_EQ(AltOf(x, y), 2000);
}

// ---- craters ---------------------------------------------------------------------------------

// Size 0 around corner (40, 40), seed 2: d7 = 1; the four edge draws d5 = 4, 3, 0, 1; the four
// corner draws d3 = 0, 0, 2, 0. Deviation 640, timer 704 / 640 + 1 = 2.
TEST_F(TopoMorphTest, ASmallCraterCutsTheCentreAndShowsItsBlock) {
  CountTopoPoints();
  TopoGrid* g = tm.Crater(Corner(40, 40), 0);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Draws(), 9u);
  EXPECT_EQ(V(g->topLeft), Corner(39, 39));
  EXPECT_EQ(V(g->bottomRight), Corner(41, 41));
  EXPECT_EQ(g->width, 3);
  EXPECT_EQ(V(g->deviation), 640);
  EXPECT_EQ(V(g->timer), 2);
  const SWORD want[3][3] = {{2128, 2576, 2128}, {2512, 1296, 2320}, {2256, 2384, 2128}};
  for (SLONG i = 0; i < 3; ++i)
    for (SLONG j = 0; j < 3; ++j) EXPECT_EQ(V(g->alts[i][j]), want[i][j]) << i << "," << j;

  // The four quarters of the crater block, fixed rock; the rest of the grid rock too.
  struct Tile {
    SLONG tx, ty;
    SWORD block;
    UBYTE orient;
  } tiles[] = {{39, 39, 32, 0x87}, {40, 39, 32, 0x97}, {40, 40, 32, 0xB7}, {39, 40, 32, 0xA7},
               {41, 39, 0, 0x07},  {41, 41, 0, 0x07},  {39, 41, 0, 0x07}};
  for (const Tile& t : tiles) {
    EXPECT_EQ(V(T(t.tx, t.ty).Block), t.block) << t.tx << "," << t.ty;
    EXPECT_EQ(T(t.tx, t.ty).Orientation, t.orient) << t.tx << "," << t.ty;
  }
  for (SLONG y = 38; y <= 42; ++y)
    for (SLONG x = 38; x <= 42; ++x)
      EXPECT_EQ(T(x, y).IsLocked(), x >= 39 && x <= 41 && y >= 39 && y <= 41) << x << "," << y;

  // Step 1 moves the centre 640 and every other corner onto its target; step 2 finishes. The
  // centre ends 832 below (41, 41): exactly the slope limit, so no slope draw.
  tm.Update();
  EXPECT_EQ(AltOf(40, 40), 1360);
  EXPECT_EQ(topoPoints, 9);
  tm.Update();
  EXPECT_EQ(topoPoints, 10);
  EXPECT_EQ(tm.numTopos, 0);
  EXPECT_EQ(Draws(), 9u);
  for (SLONG i = 0; i < 3; ++i)
    for (SLONG j = 0; j < 3; ++j) EXPECT_EQ(AltOf(39 + j, 39 + i), want[i][j]);
  // The locked tiles keep their blocks and types through the upkeep.
  EXPECT_EQ(V(T(40, 40).Block), 32);
  EXPECT_EQ(T(40, 40).Orientation, 0xB7);
  EXPECT_EQ(T(41, 41).Type(), TERRAIN_ROCK);
  EXPECT_EQ(T(42, 42).Type(), TERRAIN_TEMPERATE_FLAT);
}

// Size 1 around the tile of (50.4, 60.1), seed 21: d7 = 1, 3, 2, 1 for the floor, then d3 = 2,
// 2, 1, 2, 1, 0, 2, 0, 1, 1, 0, 1 for the rim in its written order.
TEST_F(TopoMorphTest, ALargeCraterLaysItsNineBlocksAndLocksSixteenTiles) {
  control.Seed = 21;
  fixtures::FlatLand(3000, TERRAIN_TEMPERATE_FLAT);
  TopoGrid* g = tm.Crater(XY(50 * 256 + 100, 60 * 256 + 30), 1);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Draws(), 16u);
  EXPECT_EQ(V(g->topLeft), Corner(49, 59));
  EXPECT_EQ(V(g->bottomRight), Corner(52, 62));
  EXPECT_EQ(g->width, 4);
  EXPECT_EQ(g->height, 4);
  const SWORD want[4][4] = {
      {3192, 3256, 3256, 3192}, {3192, 2296, 2168, 3256}, {3192, 2232, 2296, 3128}, {3128, 3256, 3128, 3192}};
  for (SLONG i = 0; i < 4; ++i)
    for (SLONG j = 0; j < 4; ++j) EXPECT_EQ(V(g->alts[i][j]), want[i][j]) << i << "," << j;
  EXPECT_EQ(V(g->timer), 2);  // 832 / 640 + 1

  const SWORD blocks[3][3] = {{32, 34, 33}, {34, 7, 34}, {33, 34, 33}};
  const UBYTE orients[3][3] = {{0x87, 0x87, 0x97}, {0xC7, 0x87, 0xD7}, {0xA7, 0xA7, 0xB7}};
  for (SLONG i = 0; i < 3; ++i)
    for (SLONG j = 0; j < 3; ++j) {
      EXPECT_EQ(V(T(49 + j, 59 + i).Block), blocks[i][j]);
      EXPECT_EQ(T(49 + j, 59 + i).Orientation, orients[i][j]);
    }
  EXPECT_EQ(T(52, 62).Type(), TERRAIN_ROCK);
  for (SLONG y = 58; y <= 63; ++y)
    for (SLONG x = 48; x <= 53; ++x)
      EXPECT_EQ(T(x, y).IsLocked(), x >= 49 && x <= 52 && y >= 59 && y <= 62) << x << "," << y;
  // The floor lies 896 to 960 below the rim corners to its lower right: the slope limit keeps
  // three floor corners up (six draws), so the crater ends shallower than its targets.
  EXPECT_EQ(RunOut(), 2);
  EXPECT_EQ(Draws(), 22u);
  const SWORD ends[4][4] = {
      {3192, 3256, 3256, 3192}, {3192, 2296, 2298, 3256}, {3192, 2301, 2367, 3128}, {3128, 3256, 3128, 3192}};
  for (SLONG i = 0; i < 4; ++i)
    for (SLONG j = 0; j < 4; ++j) EXPECT_EQ(AltOf(49 + j, 59 + i), ends[i][j]) << i << "," << j;
  EXPECT_EQ(AltOf(53, 63), 3000);
}

TEST_F(TopoMorphTest, ACraterAboveSizeOneStopsTheProgram) {
  EXPECT_DEATH(tm.Crater(Corner(40, 40), 2), "Assertion failed: size <= 1, file misc, line 2845");
}

// ---- the queue -------------------------------------------------------------------------------

TEST_F(TopoMorphTest, TheTwentySixthMorphIsRefused) {
  for (SLONG i = 0; i < MAX_TOPOS; ++i) {
    TopoGrid* g = tm.Flat(Corner(4 * i, 10), 0, 2100, 20);
    ASSERT_EQ(g, &tm.topos[i]);
    EXPECT_EQ(tm.TopoGridIDX(g), i);
  }
  EXPECT_EQ(tm.numTopos, 25);
  const ULONG seed = control.Seed;
  std::vector<UBYTE> before(sizeof kal.grid);
  std::memcpy(before.data(), &kal.grid, before.size());
  EXPECT_EQ(tm.Flat(Corner(100, 100), 1, 0, 20), nullptr);
  EXPECT_EQ(tm.Create(Corner(100, 100), 2, 1024, 128), nullptr);
  EXPECT_EQ(tm.Crater(Corner(100, 100), 1), nullptr);
  EXPECT_EQ(tm.numTopos, 25);
  EXPECT_EQ(control.Seed, seed);
  EXPECT_EQ(std::memcmp(before.data(), &kal.grid, before.size()), 0);

  // An aborted morph leaves its ground where it stands and its slot to the next morph.
  tm.Update();
  EXPECT_EQ(AltOf(28, 10), 2020);
  tm.AbortTopoGrid(7);
  EXPECT_FALSE(tm.IsTopoGridValid(7));
  EXPECT_EQ(tm.numTopos, 24);
  EXPECT_EQ(AltOf(28, 10), 2020);
  EXPECT_EQ(tm.Flat(Corner(100, 100), 0, 2000, 20), &tm.topos[7]);
  EXPECT_EQ(tm.numTopos, 25);
}

// The walk visits as many running slots as the count held when it began, wherever they stand;
// two morphs that both finish in one step are both stepped and freed.
TEST_F(TopoMorphTest, EveryRunningMorphStepsEvenWhenOthersFinish) {
  for (SLONG i = 0; i < 12; ++i) ASSERT_NE(tm.Flat(Corner(10 * i, 20), 0, 2500, 12800), nullptr);
  for (UBYTE i = 0; i < 12; ++i)
    if (i != 3 && i != 10) tm.AbortTopoGrid(i);
  ASSERT_EQ(tm.numTopos, 2);
  ASSERT_NE(tm.Flat(Corner(5, 5), 0, 2300, 100), nullptr);  // slot 0, four steps
  EXPECT_EQ(tm.numTopos, 3);
  tm.Update();
  EXPECT_EQ(AltOf(30, 20), 2500);
  EXPECT_EQ(AltOf(100, 20), 2500);
  EXPECT_EQ(AltOf(5, 5), 2100);
  EXPECT_EQ(tm.numTopos, 1);
  EXPECT_TRUE(tm.IsTopoGridValid(0));
  EXPECT_FALSE(tm.IsTopoGridValid(3));
  EXPECT_FALSE(tm.IsTopoGridValid(10));
  EXPECT_EQ(tm.TopoGridIDX(nullptr), 255);
}

// ---- things on moving ground -----------------------------------------------------------------

// A thing on a raised tile is carried up with the ground; over a lowered tile it keeps its
// height in the air and only its ground height follows.
TEST_F(TopoMorphTest, ThingsOnChangedTilesFollowTheGround) {
  Creature* up = fixtures::PlaceCreature(Corner(40, 40) + XY(128, 128));
  Creature* down = fixtures::PlaceCreature(Corner(60, 40) + XY(128, 128));
  Creature* aside = fixtures::PlaceCreature(Corner(70, 40) + XY(128, 128));
  ASSERT_EQ(up->altitude, 4000);
  ASSERT_NE(tm.Flat(Corner(40, 40), 0, 2400, 12800), nullptr);
  ASSERT_NE(tm.Flat(Corner(60, 40), 0, 1600, 12800), nullptr);
  tm.Update();
  EXPECT_EQ(up->baseAlt, 4800);
  EXPECT_EQ(up->altitude, 4800);
  EXPECT_EQ(down->baseAlt, 3200);
  EXPECT_EQ(down->altitude, 4000);
  EXPECT_EQ(aside->baseAlt, 4000);
}

// ---- saving ----------------------------------------------------------------------------------

// Morphs in progress survive a save and load byte for byte, and carry on from the loaded state
// to exactly the same ground and generator as without the reload.
TEST_F(TopoMorphTest, MorphsInProgressSurviveASave) {
  savefix::Populate();
  kal.topoMorpher = TopoMorpher();
  control.Seed = 7;
  ASSERT_NE(tm.Create(XY(40 * 256 + 77, 40 * 256 + 200), 1, 1024, 128), nullptr);
  ASSERT_NE(tm.Crater(Corner(80, 80), 0), nullptr);
  ASSERT_NE(tm.Flat(Corner(100, 30), 2, 900, 50), nullptr);
  tm.AbortTopoGrid(1);
  tm.Update();
  tm.Update();
  std::vector<UBYTE> morpher(sizeof(TopoMorpher));
  std::memcpy(morpher.data(), &kal.topoMorpher, morpher.size());
  const std::vector<UBYTE> image = savefix::Image();
  EXPECT_EQ(std::memcmp(image.data() + 7735, morpher.data(), morpher.size()), 0);

  RunOut();
  std::vector<UBYTE> ground(sizeof kal.grid);
  std::memcpy(ground.data(), &kal.grid, ground.size());
  const UWORD seed = control.Seed;

  fixtures::ResetWorld(3);
  ASSERT_TRUE(kal.ReadFromMemory(image.data(), ULONG(image.size()))) << KalGame::LastError();
  EXPECT_EQ(std::memcmp(&kal.topoMorpher, morpher.data(), morpher.size()), 0);
  RunOut();
  EXPECT_EQ(std::memcmp(&kal.grid, ground.data(), ground.size()), 0);
  EXPECT_EQ(control.Seed, seed);
}

// ---- records from outside --------------------------------------------------------------------

// Values a save may carry: the morph must not read past its targets, divide by zero, wrap its
// timer into a free slot or lose count of running slots.
TEST_F(TopoMorphTest, BadRecordsAreSteppedSafely) {
  // Sides beyond the target array are worked as 9.
  TopoGrid& wide = tm.topos[0];
  wide = TopoGrid{};
  wide.topLeft = Corner(20, 20);
  wide.bottomRight = Corner(28, 28);
  wide.width = 200;
  wide.height = 12;
  wide.deviation = 10000;
  wide.timer = 2;
  for (SLONG i = 0; i < TOPO_SIDE; ++i)
    for (SLONG j = 0; j < TOPO_SIDE; ++j) wide.alts[i][j] = 2100;
  tm.numTopos = 1;
  tm.Update();
  EXPECT_EQ(AltOf(28, 28), 2100);
  EXPECT_EQ(AltOf(29, 20), 2000);
  EXPECT_EQ(AltOf(20, 29), 2000);

  // A deviation below 1 moves one unit a step, and sets a timer without dividing by it.
  struct Dev {
    SWORD deviation;
  } devs[] = {{0}, {-5}};
  for (const Dev& d : devs) {
    SetUp();
    TopoGrid* g = tm.Flat(Corner(40, 40), 0, 2003, d.deviation);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(V(g->timer), 4);
    tm.Update();
    EXPECT_EQ(AltOf(40, 40), 2001);
  }

  // With a deviation of 1 a difference of 32767 would need 32768 steps: held at 32767.
  SetUp();
  fixtures::FlatLand(0, TERRAIN_TEMPERATE_FLAT);
  EXPECT_EQ(V(tm.Flat(Corner(40, 40), 0, 32767, 1)->timer), 32767);

  // A running slot loaded with timer 0 is finished and counted off, not left counted but free.
  SetUp();
  ASSERT_NE(tm.Flat(Corner(40, 40), 0, 2100, 50), nullptr);
  tm.topos[0].timer = 0;
  tm.Update();
  EXPECT_FALSE(tm.topos[0].Valid());
  EXPECT_EQ(tm.numTopos, 0);
  EXPECT_NE(tm.Flat(Corner(40, 40), 0, 2100, 50), nullptr);
  EXPECT_EQ(tm.numTopos, 1);

  // A count below the running slots: no free slot exists, so nothing is overwritten.
  SetUp();
  for (SLONG i = 0; i < MAX_TOPOS; ++i) tm.Flat(Corner(4 * i, 10), 0, 2100, 20);
  tm.numTopos = 3;
  EXPECT_EQ(tm.Flat(Corner(100, 100), 0, 0, 20), nullptr);
  EXPECT_EQ(tm.numTopos, 3);
  EXPECT_EQ(V(tm.topos[0].alts[0][0]), 2100);

  // Aborting with the count already 0 leaves it 0.
  tm.numTopos = 0;
  tm.AbortTopoGrid(4);
  EXPECT_EQ(tm.numTopos, 0);
  EXPECT_FALSE(tm.IsTopoGridValid(4));
  EXPECT_FALSE(tm.IsTopoGridValid(25));
  EXPECT_FALSE(tm.IsTopoGridValid(255));
}

TEST_F(TopoMorphTest, BadSlotsAndCountsStopTheProgram) {
  EXPECT_DEATH(tm.AbortTopoGrid(3), "Assertion failed: topos\\[tGridIdx\\].Valid\\(\\), file misc, line 268");
  EXPECT_DEATH(tm.AbortTopoGrid(200), "Assertion failed: topos\\[tGridIdx\\].Valid\\(\\), file misc, line 268");
  tm.Flat(Corner(40, 40), 0, 2100, 50);
  tm.numTopos = 2;
  EXPECT_DEATH(tm.Update(), "Assertion failed: topo < &topos\\[MAX_TOPOS\\], file misc, line 3128");
}

}  // namespace
