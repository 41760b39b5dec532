// Tests of the terrain generator: its own random sequence, the wrapping fractal and its scaling,
// terrain types from sea level and temperature, the shore pass and the diagonal slope limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include "kal/core/control.h"
#include "tests/kal/world/planet_fixture.h"

namespace {

using fixtures::SetCorner;
using planettest::PlanetTest;

SWORD RawAt(SLONG x, SLONG y) { return kal.grid[y & MAP_MASK][x & MAP_MASK].Alt; }

// From seed 1: 1 * 9377 + 9439 = 18816; 18816 * 9377 + 9439 = 176447071 = 2692 * 65536 + 24159;
// then 55966, 55869, 63804 the same way. Each value is taken modulo the range, unsigned.
TEST_F(PlanetTest, TerrainGeneratorSequenceFromSeedOne) {
  randseed = 1;
  control.Seed = 777;
  EXPECT_EQ(TerrainRnd(32769), 18816);  // below the range: unchanged
  EXPECT_EQ(+randseed, 18816);
  EXPECT_EQ(TerrainRnd(384), 351);  // 24159 = 62 * 384 + 351
  EXPECT_EQ(TerrainRnd(8), 6);      // 55966 = 6995 * 8 + 6
  EXPECT_EQ(TerrainRnd(0), 0);      // a range of 0 still steps the seed
  EXPECT_EQ(+randseed, 55869);
  EXPECT_EQ(TerrainRnd(65535), 63804);
  // The synchronised generator is a different one.
  EXPECT_EQ(fixtures::V(control.Seed), 777);
  EXPECT_EQ(fixtures::Draws(), 0u);
}

// Seed 1, startAlt 1000: corner (0, 0) holds 500. The 128 level (range 32769, offset 16384, one
// cell whose four corners are all (0, 0)) writes the top midpoint (64, 0) = 500 + 18816 - 16384,
// the right one (0, 64) = 500 + 24159 - 16384, finds the bottom and left ones (the same points)
// set, and writes the centre (64, 64) = 500 + 23197 - 16384 (55966 mod 32769). The 64 level
// (range 16385, offset 8192) starts with cell (0, 0): corners 500, 2932, 7313, 8275; its top
// (32, 0) = (500 + 2932) / 2 + 6714 - 8192, right (64, 32) = 10245 / 2 + 14649 - 8192, bottom
// (32, 64) = 15588 / 2 + 5018 - 8192. Points once written are never written again.
TEST_F(PlanetTest, FractalHeightsOfTheFirstLevelsByHand) {
  FractalHeights(1, 1000);
  struct Point {
    SLONG x, y;
    SWORD alt;
  } points[] = {
      {0, 0, 500},    {64, 0, 2932},   {0, 64, 8275},  {64, 64, 7313},
      {32, 0, 238},   {64, 32, 11579}, {32, 64, 4620},
  };
  for (const Point& p : points) EXPECT_EQ(RawAt(p.x, p.y), p.alt) << p.x << "," << p.y;
  EXPECT_GE(highestAlt, 11579);
  EXPECT_EQ(+randmod, 513);  // the last level, a = 2
  EXPECT_EQ(+randsub, 256);
}

TEST_F(PlanetTest, FractalStartHeightIsHalvedTowardZero) {
  FractalHeights(9, -1001);
  EXPECT_EQ(RawAt(0, 0), -500);
}

// At the finest level every odd column is the midpoint of the edge between its neighbours, and
// column 127 is the midpoint of the edge from column 126 to column 0 across the seam: it lies
// within one draw (-256 .. 256) of their mean, as every other midpoint does. The same holds for
// row 127 between row 126 and row 0.
TEST_F(PlanetTest, FractalIsContinuousAcrossTheSeams) {
  for (UWORD seed : {1, 4242, 65535}) {
    Reset();
    FractalHeights(seed, 3000);
    for (SLONG k = 0; k < MAP_TILES; k += 2) {
      const SLONG acrossX = SWORD(RawAt(127, k) - (RawAt(126, k) + RawAt(0, k)) / 2);
      const SLONG acrossY = SWORD(RawAt(k, 127) - (RawAt(k, 126) + RawAt(k, 0)) / 2);
      EXPECT_LE(std::abs(acrossX), 256) << "seed " << seed << " row " << k;
      EXPECT_LE(std::abs(acrossY), 256) << "seed " << seed << " column " << k;
    }
  }
}

// Raw heights 1600 (the highest), 800, 801 and -50, scaled for several height scales.
struct ScaleCase {
  UWORD scaler;
  SLONG highest;
  SWORD raw;
  SWORD scaled;
};
class ScaleHeightsTest : public PlanetTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleHeightsTest, ScalesEveryCorner) {
  const ScaleCase c = GetParam();
  SetCorner(5, 7, c.raw, 0);
  highestAlt = c.highest;
  ScaleHeights(c.scaler);
  EXPECT_EQ(RawAt(5, 7), c.scaled);
  EXPECT_EQ(RawAt(6, 7), 0);  // the untouched corners stay at 0
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleHeightsTest,
    ::testing::Values(
        // 12800 >> 6 = 200 is not below 1600 >> 4 = 100: Alt >> 4 << 6.
        ScaleCase{12800, 1600, 1600, 6400}, ScaleCase{12800, 1600, 800, 3200}, ScaleCase{12800, 1600, -50, 0},
        // 3200 >> 6 = 50 is below 100: (50 * Alt) / 1600 << 6, so the highest corner ends at 3200.
        ScaleCase{3200, 1600, 1600, 3200}, ScaleCase{3200, 1600, 801, 1600}, ScaleCase{3200, 1600, -50, 0},
        // A scale of 65535 would carry high corners past 32767; they stop at 511 << 6.
        ScaleCase{65535, 32000, 32000, 32704}, ScaleCase{65535, 32000, 8000, 16320},
        ScaleCase{65535, 16000, 8192, 32704}, ScaleCase{65535, 16000, 8176, 32704},
        ScaleCase{65535, 16000, 8175, 32640},
        // A level whose every written height is negative: nothing to divide by, all sea floor.
        ScaleCase{4096, -300, -20, 0}));

// The default level squeezes its heights: the highest corner ends exactly at (12288 >> 6) << 6,
// every corner is a multiple of 64 and none is below 0. The synchronised generator restarts at
// the planet seed.
TEST_F(PlanetTest, FractalMapScalesToTheLevelAndResetsTheSharedSeed) {
  kal.planet.seed = 1;
  kal.planet.startAlt = 4096;
  kal.planet.scaler = 12288;
  control.Seed = 999;
  fractal_map();
  EXPECT_EQ(fixtures::V(control.Seed), 1);
  SLONG top = 0;
  for (auto& row : kal.grid)
    for (GridTile& g : row) {
      ASSERT_GE(g.Alt, 0);
      ASSERT_EQ(g.Alt % 64, 0);
      top = std::max<SLONG>(top, g.Alt);
    }
  EXPECT_GT(highestAlt >> 4, 12288 >> 6);
  EXPECT_EQ(top, 12288);
}

// Corners at or below the sea are water and nothing else is; the temperature then decides the
// land: far below the freezing band only cold land and rock, far above it only hot land, the
// transition land it makes at the shores, and rock on the steepest tiles.
struct ClimateCase {
  SWORD meanTemp;
  std::set<UBYTE> land;
};
class ClimateTest : public PlanetTest, public ::testing::WithParamInterface<ClimateCase> {};

TEST_P(ClimateTest, TerrainTypesFollowSeaLevelAndTemperature) {
  kal.planet.seed = 1;
  kal.planet.startAlt = 4096;
  kal.planet.scaler = 12288;
  kal.planet.seaLevel = 2048;
  kal.planet.meanTemp = GetParam().meanTemp;
  initialise_map();
  fractal_map();
  GrowWorld();
  SLONG water = 0, land = 0;
  for (auto& row : kal.grid)
    for (GridTile& g : row) {
      ASSERT_EQ(g.Type() == TERRAIN_WATER, g.Alt <= 2048) << g.Alt;
      if (g.Type() == TERRAIN_WATER) {
        ++water;
        continue;
      }
      ++land;
      ASSERT_TRUE(GetParam().land.count(g.Type())) << int(g.Type());
      ASSERT_EQ(g.minerals, 1);
    }
  EXPECT_GT(water, 0);
  EXPECT_GT(land, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClimateTest,
                         ::testing::Values(ClimateCase{-200, {TERRAIN_COLD, TERRAIN_ROCK}},
                                           ClimateCase{1000,
                                                       {TERRAIN_HOT_FLAT, TERRAIN_TRANSITION, TERRAIN_HOT_STEEP,
                                                        TERRAIN_ROCK}}));

// Sea 1000 over land at 5000. The lone deep corner (10, 10) is met first by tile (9, 9) and raised
// to 1000 - 18816 mod 384 = 1000; (50, 50) takes the second draw: 1000 - 24159 mod 384 = 649;
// (60, 60) lies only 383 below the sea and stays; (70, 70), 384 below, takes the third draw:
// 1000 - 55966 mod 384 = 714. In the 3 x 3 pool at (80, 80) the eight corners at its rim are
// raised, while the middle one, whose four tiles are all water, keeps its depth.
TEST_F(PlanetTest, ShorePassRaisesDeepShoreCornersWithTheTerrainGenerator) {
  fixtures::FlatLand(5000, TERRAIN_TEMPERATE_FLAT);
  kal.planet.seaLevel = 1000;
  SetCorner(10, 10, -500, 0);
  SetCorner(50, 50, -2000, 0);
  SetCorner(60, 60, 617, 0);
  SetCorner(70, 70, 616, 0);
  for (SLONG y = 80; y <= 82; ++y)
    for (SLONG x = 80; x <= 82; ++x) SetCorner(x, y, -3000, 0);
  randseed = 1;
  FlattenShores();
  EXPECT_EQ(RawAt(10, 10), 1000);
  EXPECT_EQ(RawAt(50, 50), 649);
  EXPECT_EQ(RawAt(60, 60), 617);
  EXPECT_EQ(RawAt(70, 70), 714);
  EXPECT_EQ(RawAt(81, 81), -3000);
  for (SLONG y = 80; y <= 82; ++y)
    for (SLONG x = 80; x <= 82; ++x) {
      if (x == 81 && y == 81) continue;
      EXPECT_GE(RawAt(x, y), 1000 - 383) << x << "," << y;
      EXPECT_LE(RawAt(x, y), 1000);
      EXPECT_EQ(kal.grid[y][x].Orientation, 0);
    }
  EXPECT_EQ(RawAt(11, 10), 5000);
  EXPECT_EQ(fixtures::Draws(), 0u);  // no synchronised draw
}

// Flat ground at 0 with a peak of 2000 at (11, 11), 3000 at (12, 12) and a pit of -2000 at
// (40, 40). Walking down the diagonal from (3, 3), the eighth step meets (11, 11) and lowers it to
// 0 + 832 - 18816 mod 8 = 832; from (4, 4) the eighth step lowers (12, 12) to 832 + 832 - 7.
// Below the pit, (41, 41) becomes -2000 + 832 - 6 and (42, 42) -1174 + 832 - 5. A second pass
// finds nothing to do, so four draws in all.
TEST_F(PlanetTest, SlopeLimitWalksDownTheDiagonals) {
  SetCorner(11, 11, 2000, 3);
  SetCorner(12, 12, 3000, 3);
  SetCorner(40, 40, -2000, 3);
  randseed = 1;
  ensure_no_overlaps();
  EXPECT_EQ(RawAt(11, 11), 832);
  EXPECT_EQ(RawAt(12, 12), 1657);
  EXPECT_EQ(RawAt(40, 40), -2000);
  EXPECT_EQ(RawAt(41, 41), -1174);
  EXPECT_EQ(RawAt(42, 42), -347);
  EXPECT_EQ(RawAt(43, 43), 0);
  EXPECT_EQ(+randseed, 55869);
}

// Down every diagonal no corner ends more than 832 above the one before it, also across the seams.
TEST_F(PlanetTest, SlopeLimitHoldsEverywhereOnAGeneratedMap) {
  kal.planet.seed = 321;
  kal.planet.startAlt = 8000;
  kal.planet.scaler = 30000;
  initialise_map();
  fractal_map();
  ensure_no_overlaps();
  for (SLONG y = 0; y < MAP_TILES; ++y)
    for (SLONG x = 0; x < MAP_TILES; ++x) ASSERT_LE(RawAt(x + 1, y + 1), RawAt(x, y) + 832) << x << "," << y;
}

}  // namespace
