// Tests of the tile map: heights and shades over a tile's two triangles, terrain types, terrain
// growth and consistency, slope limits, the per-tile thing lists and the tile queries.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <vector>
#include "kal/core/control.h"
#include "kal/world/geometry.h"
#include "kal/state/kalgame.h"
#include "tests/kal/world/fixtures.h"

namespace {

using fixtures::ListOf;
using fixtures::SetCorner;

class TileMapTest : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::ResetWorld(); }
  static XY At(SLONG tx, SLONG ty, SLONG fx, SLONG fy) { return XY(tx * 256 + fx, ty * 256 + fy); }
};

// Corners of tile (10, 20): NW 100, NE 300, SE 500, SW 200. The height is 2 * NW plus the
// interpolation over the lower-left triangle (fx < fy) or the upper-right one.
TEST_F(TileMapTest, HeightInterpolatesOverTheTwoTriangles) {
  SetCorner(10, 20, 100, 3);
  SetCorner(11, 20, 300, 3);
  SetCorner(11, 21, 500, 3);
  SetCorner(10, 21, 200, 3);
  struct Case {
    SLONG fx, fy, alt;
  } cases[] = {
      {0, 0, 200},     // the corner itself: 2 * Alt
      {64, 192, 500},  // lower-left: 200 + ((192 * 100 + 64 * 300) >> 7)
      {192, 64, 600},  // upper-right: 200 + ((192 * 200 + 64 * 200) >> 7)
      {255, 0, 598},   // along the NW-NE edge only: 200 + (255 * 200 >> 7)
      {128, 128, 600}, // the diagonal belongs to the upper-right triangle
      {0, 255, 399},   // along the NW-SW edge: 200 + (255 * 100 >> 7)
  };
  for (const Case& c : cases) EXPECT_EQ(At(10, 20, c.fx, c.fy).AltAt(), c.alt) << c.fx << "," << c.fy;
}

TEST_F(TileMapTest, HeightShiftOfANegativeSumRoundsDown) {
  SetCorner(3, 3, 1000, 3);  // NW; the other three corners stay 0
  // 2000 + ((20 * -1000 + 10 * 0) >> 7) = 2000 - 157
  EXPECT_EQ(At(3, 3, 10, 20).AltAt(), 1843);
}

TEST_F(TileMapTest, PointsWrapAtTheMapEdge) {
  SetCorner(127, 5, 700, 3);
  SetCorner(0, 5, 100, 3);
  SetCorner(0, 6, 100, 3);
  SetCorner(127, 6, 700, 3);
  // x = -1 is tile 127 at fraction 255, whose east corners are those of tile 0.
  const XY a(-1, 5 * 256);
  const XY b(32767, 5 * 256);
  EXPECT_EQ(a.GridtileAt(), &kal.grid[5][127]);
  EXPECT_EQ(a.AltAt(), b.AltAt());
  EXPECT_EQ(b.AltAt(), 1400 + ((255 * (100 - 700)) >> 7));
}

TEST_F(TileMapTest, ShadeFollowsLightAndExploration) {
  fixtures::FlatLand(500, 3);
  const XY p(40 * 256 + 30, 40 * 256 + 90);
  // 8192 * 63 >> 6 = 8064 per corner, doubled 16128: ((16128 - 7680) >> 8) + 16 = 49.
  EXPECT_EQ(p.ShadeAt(), 49);
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.Shade = 3840;
  // 3780 doubled is 7560: (-120 >> 8) + 16 = 15.
  EXPECT_EQ(p.ShadeAt(), 15);
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.explored = 0;
  EXPECT_EQ(p.ShadeAt(), 0);
  SLONG alt;
  UBYTE shade;
  p.EverythingAt(alt, shade);
  EXPECT_EQ(alt, 1000);
  EXPECT_EQ(shade, 0);
}

// The height and shade read together (three corners of the point's triangle) must be what the
// separate queries give (four corners each), on rough ground with every kind of shade, exploration
// and sign, at tile edges, on the diagonal and across the map's wrap.
TEST_F(TileMapTest, GroundReadTogetherAgreesWithHeightAndShade) {
  std::srand(7);
  const SLONG tiles[] = {0, 1, 2, 63, 126, 127};
  for (SLONG ty : tiles)
    for (SLONG tx : tiles) {
      GridTile& g = kal.grid[ty][tx];
      g.Alt = SWORD(std::rand() % 16384 - 4096);
      g.Shade = SWORD(std::rand() % 20000 - 2000);
      g.explored = UBYTE(std::rand() % 3 == 0 ? 0 : std::rand() % 64);
    }
  const SLONG fractions[] = {0, 1, 37, 127, 128, 200, 254, 255};
  for (SLONG ty : tiles)
    for (SLONG tx : tiles)
      for (SLONG fy : fractions)
        for (SLONG fx : fractions) {
          const XY p = At(tx, ty, fx, fy);
          const GroundPoint g = p.GroundAt();
          EXPECT_EQ(g.alt, p.AltAt()) << tx << "," << ty << " " << fx << "," << fy;
          EXPECT_EQ(g.shade, p.ShadeAt()) << tx << "," << ty << " " << fx << "," << fy;
          SLONG alt = -1;
          UBYTE shade = 255;
          p.EverythingAt(alt, shade);
          EXPECT_EQ(alt, g.alt);
          EXPECT_EQ(shade, g.shade);
        }
}

TEST_F(TileMapTest, TerrainIsTheNearestCornersType) {
  SetCorner(5, 5, 500, 3);
  SetCorner(6, 5, 500, 6);
  SetCorner(5, 6, 500, 4);
  SetCorner(6, 6, 500, 7);
  EXPECT_EQ(At(5, 5, 10, 127).TerrainAt(), 3);
  EXPECT_EQ(At(5, 5, 128, 10).TerrainAt(), 6);
  EXPECT_EQ(At(5, 5, 10, 200).TerrainAt(), 4);
  EXPECT_EQ(At(5, 5, 200, 128).TerrainAt(), 7);
}

TEST_F(TileMapTest, WaterNextToLandIsShallow) {
  // The whole map is water (type 0) after the reset.
  EXPECT_EQ(At(20, 20, 10, 10).TerrainAt(), 0);
  SetCorner(21, 19, 500, 3);  // one of the eight tiles around (20, 20)
  EXPECT_EQ(At(20, 20, 10, 10).TerrainAt(), 1);
  SetCorner(21, 19, 0, 0);
  SetCorner(22, 20, 500, 3);  // two tiles east: not a neighbour
  EXPECT_EQ(At(20, 20, 10, 10).TerrainAt(), 0);
}

// A point takes the type of its nearest corner: its own tile's below 128 each way, the next one
// from 128 on; the last column's far half names the first column, and so do negative coordinates.
TEST_F(TileMapTest, APointTakesItsNearestCornersTerrain) {
  SetCorner(40, 30, 500, 2);
  SetCorner(41, 30, 500, 3);
  SetCorner(40, 31, 500, 4);
  SetCorner(41, 31, 500, 5);
  SetCorner(0, 7, 500, 6);
  SetCorner(127, 7, 500, 7);
  const struct {
    XY at;
    UBYTE type;
  } cases[] = {
      {At(40, 30, 0, 0), 2},     {At(40, 30, 127, 127), 2}, {At(40, 30, 128, 127), 3},
      {At(40, 30, 127, 128), 4}, {At(40, 30, 128, 128), 5}, {At(40, 30, 255, 255), 5},
      {At(127, 7, 127, 0), 7},   {At(127, 7, 128, 0), 6},   {XY(-56, 7 * 256), 6},
      {XY(-129, 7 * 256), 7},
  };
  for (const auto& c : cases) EXPECT_EQ(c.at.TerrainAt(), c.type) << c.at.x << "," << c.at.y;
}

// A corner standing on the temperature model's cold point is 128 colder (dev), and 4 more at
// 1024 above the sea of 100: tempDiff = -132, so the temperature is meanTemp - 132.
TEST_F(TileMapTest, GrowTilePicksTheTypeFromTemperatureAndSlope) {
  struct Case {
    SWORD meanTemp;
    SWORD eastRise;
    UBYTE type;
  } cases[] = {
      {157, 0, 6},    // 25: cold
      {167, 0, 7},    // 35: rock
      {168, 0, 3},    // 36: temperate flat
      {207, 0, 3},    // 75
      {208, 0, 4},    // 76: transition
      {217, 0, 4},    // 85
      {218, 0, 2},    // 86: hot flat
      {218, 512, 5},  // hot and steep
      {168, 2048, 4}, // temperate and steep
      {168, 2561, 7}, // too steep for anything but rock
  };
  for (const Case& c : cases) {
    fixtures::FlatLand(1124, 0);
    kal.planet.meanTemp = c.meanTemp;
    kal.planet.boundaries[1] = XY(30 * 256, 30 * 256);
    SetCorner(31, 30, SWORD(1124 + c.eastRise), 0);
    GridTile& g = kal.grid[30][30];
    g.Orientation = 0x78;
    g.minerals = 9;
    g.GrowTile();
    EXPECT_EQ(g.tempDiff, -132);
    EXPECT_EQ(g.Orientation, c.type) << c.meanTemp << " " << c.eastRise;
    EXPECT_EQ(g.minerals, 1);
  }
}

TEST_F(TileMapTest, GrowTileMakesWaterAndKeepsLockedTiles) {
  fixtures::FlatLand(100, 3);
  GridTile& g = kal.grid[8][8];
  g.GrowTile();
  EXPECT_EQ(g.Orientation, 0);  // at sea level
  g.Alt = 2000;
  g.Orientation = 0x1b;
  g.flags = GTF_LOCKED;
  g.GrowTile();
  EXPECT_EQ(g.Orientation, 0x1b);
}

struct OrientationCase {
  const char* name;
  UBYTE before[4];  // NW, NE, SE, SW
  UBYTE after[4];
  bool northRule;
};

class InsureOrientationTest : public TileMapTest, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(InsureOrientationTest, MakesTheCornersCompatible) {
  const OrientationCase& c = GetParam();
  const SLONG tx = 40, ty = 40;
  const SLONG corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (SLONG i = 0; i < 4; ++i) kal.grid[ty + corner[i][1]][tx + corner[i][0]].Orientation = c.before[i];
  // The corners above and beside the tile that the northern rule turns from 2 to 5, and one
  // just outside them that it leaves.
  const SLONG around[6][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {2, 0}};
  for (const auto& a : around) kal.grid[ty + a[1]][tx + a[0]].Orientation = 2;
  kal.grid[ty - 1][tx + 3].Orientation = 2;
  kal.grid[ty][tx].InsureOrientation();
  for (SLONG i = 0; i < 4; ++i) EXPECT_EQ(kal.grid[ty + corner[i][1]][tx + corner[i][0]].Orientation, c.after[i]) << i;
  for (const auto& a : around) EXPECT_EQ(kal.grid[ty + a[1]][tx + a[0]].Orientation, c.northRule ? 5 : 2);
  EXPECT_EQ(kal.grid[ty - 1][tx + 3].Orientation, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, InsureOrientationTest,
    ::testing::Values(OrientationCase{"AllHotFlatStays", {2, 2, 2, 2}, {2, 2, 2, 2}, false},
                      OrientationCase{"HotEdgesAndTemperateSouth", {2, 2, 3, 3}, {5, 5, 4, 4}, false},
                      OrientationCase{"TemperateNorthWest", {3, 5, 5, 5}, {4, 5, 5, 5}, true},
                      OrientationCase{"ColdAndTransition", {3, 6, 4, 3}, {4, 6, 4, 4}, true},
                      OrientationCase{"ShoreOfHotLand", {0, 2, 2, 2}, {0, 4, 4, 4}, true},
                      OrientationCase{"ShoreOfColdLandStays", {0, 6, 7, 6}, {0, 6, 7, 6}, false},
                      // The temperate corner turned by rule 2 still counts for the shore rule,
                      // which then turns the cold corner too.
                      OrientationCase{"ShoreAfterTemperateTurned", {3, 6, 4, 0}, {4, 4, 4, 0}, true},
                      OrientationCase{"OrientedCornerIsNotType2", {0x1a, 2, 2, 2}, {0x1a, 5, 5, 5}, false}),
    [](const ::testing::TestParamInfo<OrientationCase>& i) { return std::string(i.param.name); });

// Seed 1 gives the draws 6 and 3 of range 8.
TEST_F(TileMapTest, InsureNoOverlapsLimitsTheDiagonalStep) {
  fixtures::FlatLand(1000, 3);
  std::vector<XY> told;
  static std::vector<XY>* sink;
  sink = &told;
  mapViewHooks.pointChange = [](XY p) { sink->push_back(p); };
  kal.grid[50][50].Alt = 3000;
  kal.grid[50][50].InsureNoOverlaps();
  EXPECT_EQ(kal.grid[49][49].Alt, 3000 - 832 + 6);
  EXPECT_EQ(kal.grid[48][48].Alt, 2174 - 832 + 3);
  EXPECT_EQ(kal.grid[47][47].Alt, 1000);  // 1000 is not below 1345 - 832
  EXPECT_EQ(kal.grid[51][51].Alt, 1000);
  EXPECT_EQ(fixtures::Draws(), 2u);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], XY(49 * 256, 49 * 256));
  EXPECT_EQ(told[1], XY(48 * 256, 48 * 256));
}

// A corner's new height, within the map and on each of its edges (also given beyond them): the
// view hears of the corner, then of each corner the diagonal walks change (seed 1 draws 6 and
// then 3 of range 8), and the things on the four tiles that have the corner take the new ground.
TEST_F(TileMapTest, EffectAltAtWalksTheDiagonalAndLiftsTheThingsOnTheFourTilesEverywhere) {
  struct Case {
    SLONG tx, ty;  // as given; the corner is (tx & 127, ty & 127)
  } cases[] = {{50, 50}, {1, 1}, {126, 126}, {0, 0}, {127, 127}, {0, 64}, {127, 64}, {64, 0}, {64, 127}, {-1, 128}};
  static std::vector<XY>* sink;
  std::vector<XY> told;
  sink = &told;
  auto listen = [] {
    mapViewHooks.pointChange = [](XY p) { sink->push_back(p); };
    mapViewHooks.topoPointChange = [](XY p) { sink->push_back(XY(p.x + 1, p.y + 1)); };  // marked apart
  };
  auto at = [](SLONG x, SLONG y) { return XY((x & MAP_MASK) << 8, (y & MAP_MASK) << 8); };
  for (const Case& c : cases) {
    const SLONG x = c.tx & MAP_MASK, y = c.ty & MAP_MASK;
    // Raised: the walk goes up-left.
    fixtures::ResetWorld();
    fixtures::FlatLand(1000, 3);
    listen();
    told.clear();
    // Each creature stands where its tile's ground depends on the corner: on the triangle that
    // has it.
    Creature* on[4];
    const SLONG tiles[4][4] = {{x, y, 128, 128}, {x - 1, y, 200, 64}, {x - 1, y - 1, 128, 128}, {x, y - 1, 64, 200}};
    for (SLONG k = 0; k < 4; ++k)
      on[k] = fixtures::PlaceCreature(at(tiles[k][0], tiles[k][1]) + XY(tiles[k][2], tiles[k][3]));
    GridTile::EffectAltAt(c.tx, c.ty, SWORD(3000));
    EXPECT_EQ(kal.grid[y][x].Alt, 3000) << x << "," << y;
    EXPECT_EQ(kal.grid[(y - 1) & MAP_MASK][(x - 1) & MAP_MASK].Alt, 3000 - 832 + 6) << x << "," << y;
    EXPECT_EQ(kal.grid[(y - 2) & MAP_MASK][(x - 2) & MAP_MASK].Alt, 2174 - 832 + 3) << x << "," << y;
    EXPECT_EQ(kal.grid[(y - 3) & MAP_MASK][(x - 3) & MAP_MASK].Alt, 1000) << x << "," << y;
    EXPECT_EQ(kal.grid[(y + 1) & MAP_MASK][(x + 1) & MAP_MASK].Alt, 1000) << x << "," << y;
    const XY topo = at(x, y);
    const std::vector<XY> want = {XY(topo.x + 1, topo.y + 1), at(x - 1, y - 1), at(x - 2, y - 2)};
    EXPECT_EQ(told, want) << x << "," << y;
    for (SLONG k = 0; k < 4; ++k) {
      EXPECT_EQ(on[k]->baseAlt, on[k]->loc.AltAt()) << x << "," << y << " tile " << k;
      EXPECT_GT(on[k]->baseAlt, 2000) << x << "," << y << " tile " << k;
    }
    // Lowered, unheard: the walk goes down-right.
    fixtures::ResetWorld();
    fixtures::FlatLand(2000, 3);
    listen();
    told.clear();
    GridTile::EffectAltAt(c.tx, c.ty, SWORD(100), 0);
    EXPECT_EQ(kal.grid[(y + 1) & MAP_MASK][(x + 1) & MAP_MASK].Alt, 100 + 832 - 6) << x << "," << y;
    EXPECT_EQ(kal.grid[(y + 2) & MAP_MASK][(x + 2) & MAP_MASK].Alt, 926 + 832 - 3) << x << "," << y;
    EXPECT_EQ(kal.grid[(y + 3) & MAP_MASK][(x + 3) & MAP_MASK].Alt, 2000) << x << "," << y;
    EXPECT_EQ(kal.grid[(y - 1) & MAP_MASK][(x - 1) & MAP_MASK].Alt, 2000) << x << "," << y;
    EXPECT_EQ(told, (std::vector<XY>{at(x + 1, y + 1), at(x + 2, y + 2)})) << x << "," << y;
    EXPECT_EQ(fixtures::Draws(), 2u);
  }
  fixtures::ResetWorld();
}

TEST_F(TileMapTest, InsureNoOverlapsLowersAHighLowerRightNeighbour) {
  fixtures::FlatLand(1000, 3);
  kal.grid[11][11].Alt = 2900;
  kal.grid[10][10].InsureNoOverlaps();
  EXPECT_EQ(kal.grid[11][11].Alt, 1000 + 832 - 6);
  EXPECT_EQ(fixtures::Draws(), 1u);
}

TEST_F(TileMapTest, WaterIsLitByDepthAndASeaLevelOf0DividesNothing) {
  kal.planet.seaLevel = 1000;
  SetCorner(7, 7, 500, 0);
  kal.grid[7][7].LightShade();
  EXPECT_EQ(kal.grid[7][7].Shade, 8192 - (500 << 12) / 1000);
  kal.planet.seaLevel = 0;
  SetCorner(7, 7, -3, 0);
  kal.grid[7][7].LightShade();
  EXPECT_EQ(kal.grid[7][7].Shade, 8192 - (3 << 12));
}

TEST_F(TileMapTest, FlatLandIsLitBrightest) {
  fixtures::FlatLand(800, 3);
  kal.grid[9][9].Shade = 0;
  kal.grid[9][9].LightShade();
  EXPECT_EQ(kal.grid[9][9].Shade, 8192);
}

// A land corner's shade comes from its light (the corner light west of it): full below -164,
// else 8192 less (light + 256) * 24, no darker than 3840. On rough ground, also where the corner's
// west or north neighbours lie across the map's seams.
TEST_F(TileMapTest, LandIsShadedByItsCornerLightAlsoOnTheSeams) {
  fixtures::FlatLand(0, 3);
  ULONG seed = 5;
  for (SLONG ty = 0; ty < MAP_TILES; ++ty)
    for (SLONG tx = 0; tx < MAP_TILES; ++tx) {
      seed = seed * 1103515245u + 12345u;
      // Gentle ground in the west half, steep ground past the light tables in the east half.
      kal.grid[ty][tx].Alt = SWORD(8000 + SLONG((seed >> 8) % (tx < 64 ? 1500u : 12000u)));
    }
  auto shadeOf = [](SLONG light) {
    if (light < -164) return 8192;
    return std::max<SLONG>(3840, 8192 - (light + 256) * 24);
  };
  const SLONG corners[][2] = {{0, 0}, {0, 5}, {5, 0}, {127, 0}, {0, 127}, {127, 127}, {10, 20}, {60, 70}, {100, 3}, {90, 120}};
  for (const auto& c : corners) {
    GridTile& g = kal.grid[c[1]][c[0]];
    g.LightShade();
    EXPECT_EQ(g.Shade, shadeOf(CornerLight(XY(c[0] * 256, c[1] * 256)))) << c[0] << "," << c[1];
  }
  SLONG darkened = 0;
  for (SLONG ty = 0; ty < MAP_TILES; ty += 3)
    for (SLONG tx = 0; tx < MAP_TILES; ++tx) {
      GridTile& g = kal.grid[ty][tx];
      g.LightShade();
      ASSERT_EQ(g.Shade, shadeOf(CornerLight(XY(tx * 256, ty * 256)))) << tx << "," << ty;
      darkened += g.Shade < 8192;
    }
  EXPECT_GT(darkened, 100);  // the ground is rough enough to shade
}

TEST_F(TileMapTest, FlattenShoresRaisesDeepShoreCornersOneDrawEach) {
  kal.planet.seaLevel = 1000;
  fixtures::FlatLand(1500, 3);
  SetCorner(20, 20, 600, 0);  // 400 below: raised
  SetCorner(21, 20, 700, 0);  // 300 below: kept
  SetCorner(21, 21, 500, 0);  // raised
  GridTile& g = kal.grid[20][20];
  g.FlattenShores();
  EXPECT_EQ(fixtures::Draws(), 0u);  // not a shore tile yet
  g.flags = GTF_SHORE;
  g.FlattenShores();
  // Seed 1, range 384: the first draw is 230 % 384 = 230, the second 227.
  EXPECT_EQ(fixtures::Draws(), 2u);
  EXPECT_EQ(kal.grid[20][20].Alt, 1000 - 230);
  EXPECT_EQ(kal.grid[20][21].Alt, 700);
  EXPECT_EQ(kal.grid[21][21].Alt, 1000 - 227);
}

TEST_F(TileMapTest, UpdateAreaRepicksBlocksAroundTheChangedCorners) {
  fixtures::FlatLand(500, 3);
  kal.grid[30][30].Orientation = 0;  // one water corner
  v_how[(3 << 9) | (3 << 6) | (3 << 3) | 3] = VMod{10, 0x70};
  v_how[(0 << 9) | (3 << 6) | (3 << 3) | 3] = VMod{20, 0x18};
  v_how[(3 << 9) | (0 << 6) | (3 << 3) | 3] = VMod{5, 0x28};
  kal.grid[29][29].Orientation = 0x83;  // fixed block: never re-picked
  kal.grid[29][29].Block = 77;
  kal.grid[31][31].Block = 42;
  GridTile::UpdateArea(XY(30 * 256, 30 * 256), XY(30 * 256, 30 * 256));
  EXPECT_EQ(kal.grid[30][30].Block, 20);
  EXPECT_EQ(kal.grid[30][30].Orientation, 0x18);
  EXPECT_TRUE(kal.grid[30][30].IsShore());
  EXPECT_EQ(kal.grid[30][29].Block, 5);                 // block 5 takes no orientation bits
  EXPECT_EQ(kal.grid[30][29].Orientation & 0x78, 0);
  EXPECT_EQ(kal.grid[29][29].Block, 77);
  EXPECT_EQ(kal.grid[31][31].Block, 42);  // beyond the touching tiles
  v_how[(3 << 9) | (3 << 6) | (3 << 3) | 3] = VMod{};
  v_how[(0 << 9) | (3 << 6) | (3 << 3) | 3] = VMod{};
  v_how[(3 << 9) | (0 << 6) | (3 << 3) | 3] = VMod{};
}

// Corner 127 neighbours corner 0: the far corner of a rectangle at the last column reads as
// -128 tiles, and the upkeep must still reach the tiles past the seam.
TEST_F(TileMapTest, TerrainUpkeepReachesAcrossTheSeam) {
  fixtures::FlatLand(500, 3);
  std::vector<VMod> saved(v_how, v_how + 4096);
  v_how[(7 << 9) | (7 << 6) | (7 << 3) | 7] = VMod{40, 0};
  v_how[(7 << 9) | (3 << 6) | (3 << 3) | 7] = VMod{41, 0};  // west corners rock
  v_how[(3 << 9) | (7 << 6) | (7 << 3) | 3] = VMod{42, 0};  // east corners rock
  kal.grid[40][127].MakeAllRock();
  EXPECT_EQ(kal.grid[40][127].Block, 40);
  EXPECT_EQ(kal.grid[40][0].Block, 41);
  EXPECT_EQ(kal.grid[40][126].Block, 42);

  // Tile 1 lies one past the far corner 32768 (tile 0): a block waiting to be picked again there
  // is made rock.
  kal.grid[60][1].Block = BLOCK_REPICK;
  GridTile::FixErrorsAndShores(XY(126 * 256, 60 * 256), XY(127 * 256 + 256, 60 * 256), 0);
  EXPECT_EQ(kal.grid[60][1].Type(), TERRAIN_ROCK);
  EXPECT_EQ(kal.grid[60][2].Type(), TERRAIN_ROCK);
  EXPECT_EQ(kal.grid[61][2].Type(), TERRAIN_ROCK);
  EXPECT_EQ(kal.grid[60][3].Type(), TERRAIN_TEMPERATE_FLAT);
  std::copy(saved.begin(), saved.end(), v_how);
}

TEST_F(TileMapTest, FlattenMovesEachCornerByAtMostMaxDev) {
  fixtures::FlatLand(1000, 3);
  SetCorner(60, 60, 1500, 3);
  SetCorner(61, 61, 1050, 3);
  const XY site(60 * 256 + 100, 60 * 256 + 100);
  EXPECT_TRUE(GridTile::Flatten(site, 1000, 100));
  EXPECT_EQ(kal.grid[60][60].Alt, 1400);
  EXPECT_EQ(kal.grid[61][61].Alt, 1000);
  for (SLONG n = 0; n < 3; ++n) EXPECT_TRUE(GridTile::Flatten(site, 1000, 100));
  EXPECT_FALSE(GridTile::Flatten(site, 1000, 100));
  EXPECT_EQ(kal.grid[60][60].Alt, 1000);
}

TEST_F(TileMapTest, LockRegionWrapsAtTheEdge) {
  GridTile::LockRegion(XY(127 * 256, 127 * 256), 2, 2);
  EXPECT_TRUE(kal.grid[127][127].IsLocked());
  EXPECT_TRUE(kal.grid[0][0].IsLocked());
  EXPECT_TRUE(kal.grid[127][0].IsLocked());
  EXPECT_FALSE(kal.grid[1][1].IsLocked());
  GridTile::UnlockRegion(XY(127 * 256, 127 * 256), 2, 2);
  EXPECT_FALSE(kal.grid[0][0].IsLocked());
}

// ---- thing lists -----------------------------------------------------------------------------

TEST_F(TileMapTest, ThingsAreListedNewestFirst) {
  fixtures::FlatLand();
  const XY p(12 * 256 + 40, 13 * 256 + 40);
  Creature* a = fixtures::PlaceCreature(p);
  Creature* b = fixtures::PlaceCreature(p);
  Plant* c = fixtures::PlacePlant(p + XY(100, 0));
  GridTile& g = kal.grid[13][12];
  EXPECT_EQ(ListOf(g), (std::vector<Thing*>{c, b, a}));
  EXPECT_EQ(c->prev.ttype, TT_INVALID);
  EXPECT_EQ(c->prev.idx, 13 * 128 + 12);
  EXPECT_TRUE(b->prev == c);
  EXPECT_TRUE(a->prev == b);
  EXPECT_FALSE(a->next.Valid());
  EXPECT_TRUE(g.IsThingHere(*b));
  EXPECT_FALSE(kal.grid[0][0].IsThingHere(*b));
}

TEST_F(TileMapTest, RemovingKeepsTheListLinked) {
  fixtures::FlatLand();
  const XY p(12 * 256, 13 * 256);
  Creature* a = fixtures::PlaceCreature(p);
  Creature* b = fixtures::PlaceCreature(p);
  Creature* c = fixtures::PlaceCreature(p);
  GridTile& g = kal.grid[13][12];
  g.Remove(b);  // the middle one
  EXPECT_EQ(ListOf(g), (std::vector<Thing*>{c, a}));
  EXPECT_TRUE(a->prev == c);
  g.Remove(c);  // the first: the next one takes the tile index
  EXPECT_EQ(ListOf(g), (std::vector<Thing*>{a}));
  EXPECT_EQ(a->prev.ttype, TT_INVALID);
  EXPECT_EQ(a->prev.idx, 13 * 128 + 12);
  g.Remove(a);  // the only one
  EXPECT_FALSE(g.things.Valid());
}

TEST_F(TileMapTest, RemovingFromTheWrongTileUnlinksFromTheRightOne) {
  fixtures::FlatLand();
  Creature* a = fixtures::PlaceCreature(XY(5 * 256, 5 * 256));
  Creature* b = fixtures::PlaceCreature(XY(5 * 256, 5 * 256));
  testing::internal::CaptureStdout();
  kal.grid[9][9].Remove(b);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Can't find type 1 (idx=1) from Remove()!"), std::string::npos);
  EXPECT_EQ(ListOf(kal.grid[5][5]), (std::vector<Thing*>{a}));
  EXPECT_EQ(a->prev.idx, 5 * 128 + 5);
  // Only the report: the shared state (owner, player count, pause) is left as it was.
  EXPECT_EQ(UBYTE(control.NoPlayers), 1);
  EXPECT_EQ(b->player, WILD_PLAYER);
  EXPECT_EQ(runFlags.Paused, 0);
}

// RemoveIfHere is `if (IsThingHere(t)) Remove(t)`: which thing goes, what the list keeps, and
// whether anything is reported.
TEST_F(TileMapTest, RemoveIfHereTakesOutOnlyAThingTheListHolds) {
  struct Case {
    const char* what;
    SLONG taken;  // 0, 1, 2: the creature of that age; 3: one on another tile
    bool here;
    std::vector<SLONG> left;  // creatures left, by age, newest first
  };
  const Case cases[] = {
      {"the oldest, last in the list", 0, true, {2, 1}},
      {"the middle one", 1, true, {2, 0}},
      {"the newest, first in the list", 2, true, {1, 0}},
      {"one listed on another tile", 3, false, {2, 1, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fixtures::ResetWorld();
    fixtures::FlatLand();
    Creature* c[4];
    for (SLONG i = 0; i < 3; ++i) c[i] = fixtures::PlaceCreature(XY(12 * 256, 13 * 256));
    c[3] = fixtures::PlaceCreature(XY(30 * 256, 13 * 256));
    GridTile& g = kal.grid[13][12];
    testing::internal::CaptureStdout();
    EXPECT_EQ(g.RemoveIfHere(c[k.taken]), k.here);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    std::vector<Thing*> left;
    for (SLONG i : k.left) left.push_back(c[i]);
    EXPECT_EQ(ListOf(g), left);
    SLONG count = 0;
    EXPECT_TRUE(g.IsListSound(count));
    EXPECT_EQ(ListOf(kal.grid[13][30]), (std::vector<Thing*>{c[3]}));
  }
}

// A broken list is left to IsThingHere and Remove: passed over when the thing is not met on the
// way, reported when it is.
TEST_F(TileMapTest, RemoveIfHereLeavesABrokenListToRemove) {
  fixtures::FlatLand();
  Creature* a = fixtures::PlaceCreature(XY(256, 256));
  Creature* b = fixtures::PlaceCreature(XY(256, 256));
  Creature* elsewhere = fixtures::PlaceCreature(XY(9 * 256, 9 * 256));
  b->prev.idx = SWORD(b->prev.idx + 1);  // the first thing names the wrong tile
  EXPECT_FALSE(kal.grid[1][1].RemoveIfHere(elsewhere));
  EXPECT_EQ(ListOf(kal.grid[9][9]), (std::vector<Thing*>{elsewhere}));
  EXPECT_DEATH(
      {
        if (!std::freopen("/dev/null", "w", stdout)) std::abort();
        kal.grid[1][1].RemoveIfHere(a);
      },
      "Assertion failed: FALSE, file gridtile, line 100");
}

TEST_F(TileMapTest, ATileMayHoldEveryCreatureAndPlantOfTheGame) {
  fixtures::FlatLand();
  const XY p(70 * 256 + 10, 70 * 256 + 10);
  for (SLONG i = 0; i < MAX_CREATURES; ++i) ASSERT_NE(fixtures::PlaceCreature(p), nullptr);
  for (SLONG i = 0; i < 100; ++i) ASSERT_NE(fixtures::PlacePlant(p), nullptr);
  SLONG count = 0;
  EXPECT_TRUE(kal.grid[70][70].IsListSound(count));
  EXPECT_EQ(count, 400);
  kal.grid[70][70].Remove(&kal.creatures[150]);
  EXPECT_EQ(ListOf(kal.grid[70][70]).size(), 399u);
}

// Each kind of damage the soundness walk looks for, in a list of a creature, a plant and a
// creature (newest first), and how far the walk counted.
TEST_F(TileMapTest, TheSoundnessWalkFindsEveryKindOfDamage) {
  struct Case {
    const char* what;
    void (*damage)(Creature* first, Plant* middle, Creature* last);
    bool sound;
    SLONG count;
  };
  const Case cases[] = {
      {"no damage", [](Creature*, Plant*, Creature*) {}, true, 3},
      {"the first's back link has a type", [](Creature* f, Plant*, Creature*) { f->prev.ttype = TT_PLANT; }, false, 0},
      {"the first's back link names another tile", [](Creature* f, Plant*, Creature*) { ++f->prev.idx; }, false, 0},
      {"a handle names another type", [](Creature* f, Plant*, Creature*) { f->next.ttype = TT_CREATURE; }, false, 1},
      {"a handle's index is negative", [](Creature* f, Plant*, Creature*) { f->next.idx = -1; }, false, 1},
      {"a handle's index is past its array", [](Creature* f, Plant*, Creature*) { f->next.idx = MAX_PLANTS; },
       false, 1},
      {"a handle names a type without an array", [](Creature* f, Plant*, Creature*) { f->next.ttype = TT_PROBE; },
       false, 1},
      {"a handle names no type", [](Creature* f, Plant*, Creature*) { f->next.ttype = ThingType(200); }, false, 1},
      {"a listed thing was freed", [](Creature*, Plant* m, Creature*) { m->ttype = TT_INVALID; }, false, 1},
      {"a back link names another thing", [](Creature*, Plant*, Creature* l) { l->prev.idx = SWORD(l->prev.idx + 1); },
       false, 2},
      {"a back link names another type", [](Creature*, Plant*, Creature* l) { l->prev.ttype = TT_CREATURE; }, false,
       2},
      {"a record's index is not its slot's", [](Creature*, Plant* m, Creature*) { m->idx = SWORD(m->idx + 1); }, false,
       2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fixtures::ResetWorld();
    fixtures::FlatLand();
    const XY p(20 * 256 + 30, 21 * 256 + 30);
    Creature* last = fixtures::PlaceCreature(p);
    Plant* middle = fixtures::PlacePlant(p);
    Creature* first = fixtures::PlaceCreature(p);
    GridTile& g = kal.grid[21][20];
    ASSERT_EQ(ListOf(g), (std::vector<Thing*>{first, middle, last}));
    k.damage(first, middle, last);
    SLONG count = -1;
    EXPECT_EQ(g.IsListSound(count), k.sound);
    EXPECT_EQ(count, k.count);
    EXPECT_EQ(g.WalkList(count, last) == GridTile::ListWalk::kSoundAndHolds, k.sound);
  }
}

TEST_F(TileMapTest, ALoopInAListStopsWithTheDump) {
  fixtures::FlatLand();
  Creature* a = fixtures::PlaceCreature(XY(256, 256));
  Creature* b = fixtures::PlaceCreature(XY(256, 256));
  a->next = b;  // b -> a -> b ...
  Creature& c = kal.creatures[2];
  c.Init(TT_CREATURE, XY(256, 256), WILD_PLAYER, 2, 0, zeroVector);
  // The dump goes to the dying child's standard output, which is kept quiet here.
  EXPECT_DEATH(
      {
        if (!std::freopen("/dev/null", "w", stdout)) std::abort();
        kal.grid[1][1].Add(&c);
      },
      "Assertion failed: FALSE, file gridtile, line 82");
}

// ---- tile queries ----------------------------------------------------------------------------

TEST_F(TileMapTest, AStandingPlantBlocksWalkersThatDoNotWantIt) {
  fixtures::FlatLand();
  const XY p(30 * 256 + 128, 30 * 256 + 128);
  Plant* plant = fixtures::PlacePlant(p);
  Creature* c = fixtures::PlaceCreature(p + XY(512, 0));
  EXPECT_EQ(kal.grid[30][30].ClutterRating(c), 10);
  EXPECT_FALSE(p.IsPassable(0, c));
  c->state = CR_HUNTING;
  c->target = plant;
  EXPECT_TRUE(p.IsPassable(0, c));
  c->state = CR_RESTING;
  c->SetIgnoreClutter();
  EXPECT_TRUE(p.IsPassable(0, c));
  c->ClearIgnoreClutter();
  plant->flags = PF_FALLEN | PF_DEAD;
  EXPECT_TRUE(p.IsPassable(0, c));
  EXPECT_FALSE(p.IsPassable(1 << 3, c));  // temperate flat land forbidden
}

// Standing plants other than the tester rate 10 each; the plant a hunter wants is passed over,
// and when it stands on the tile the tile does not count at all.
TEST_F(TileMapTest, ClutterCountsTheStandingPlantsTheTesterDoesNotWant) {
  enum Tester { kNone, kWanderer, kHunterOfA, kIgnorer, kPlantA };
  const struct {
    const char* what;
    Tester tester;
    bool aListedElsewhere;  // A stays in the list but stands on another tile
    bool onlyFallen;
    SLONG rating;
  } cases[] = {
      {"nobody", kNone, false, false, 20},
      {"a wanderer", kWanderer, false, false, 20},
      {"a hunter of a plant standing here", kHunterOfA, false, false, 0},
      {"a hunter of a plant listed here that stands elsewhere", kHunterOfA, true, false, 10},
      {"a creature that ignores clutter", kIgnorer, false, false, 0},
      {"a plant of the tile", kPlantA, false, false, 10},
      {"a tile of fallen plants only", kWanderer, false, true, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    fixtures::ResetWorld();
    fixtures::FlatLand();
    const XY p(30 * 256 + 128, 30 * 256 + 128);
    Plant* fallen = fixtures::PlacePlant(p);
    fallen->flags = PF_FALLEN | PF_DEAD;
    Plant* a = k.onlyFallen ? nullptr : fixtures::PlacePlant(p);
    if (!k.onlyFallen) fixtures::PlacePlant(p + XY(20, 0));
    Creature* c = fixtures::PlaceCreature(p + XY(512, 0));
    Thing* tester = c;
    if (k.tester == kNone) tester = nullptr;
    if (k.tester == kPlantA) tester = a;
    if (k.tester == kHunterOfA) {
      c->state = CR_HUNTING;
      c->target = a;
    }
    if (k.tester == kIgnorer) c->SetIgnoreClutter();
    if (k.aListedElsewhere) a->loc = p + XY(1024, 0);
    EXPECT_EQ(kal.grid[30][30].ClutterRating(tester), k.rating);
  }
}

TEST_F(TileMapTest, QueriesPickTheFirstMatchingThing) {
  fixtures::FlatLand();
  const XY p(44 * 256, 44 * 256);
  Creature* mine = fixtures::PlaceCreature(p, 0);
  Creature* wild = fixtures::PlaceCreature(p, WILD_PLAYER);
  Creature* bones1 = fixtures::PlaceCreature(p, 1);
  Creature* bones2 = fixtures::PlaceCreature(p, 1);
  bones1->state = CR_BONES2;
  bones1->energy = 20;
  bones2->state = CR_BONES1;
  bones2->energy = 20;
  Plant* live = fixtures::PlacePlant(p);
  Plant* fallen = fixtures::PlacePlant(p);
  fallen->health = 0;
  fallen->flags = PF_FALLEN | PF_DEAD;
  GridTile& g = kal.grid[44][44];
  EXPECT_EQ(g.GetMyCreature(0), mine);
  EXPECT_EQ(g.GetEnemyCreature(0), wild);
  EXPECT_EQ(g.GetBestBones(), bones2);  // equal energy: the first in the list (newest) wins
  ULONG n = 0;
  EXPECT_EQ(g.GetFirstCreatureOnTile(n), mine);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(g.CountAllCreatures(), 2u);
  EXPECT_EQ(g.GetLivePlant(0), live);
  EXPECT_EQ(g.GetAnyPlant(0), fallen);
  EXPECT_EQ(g.GetAnyPlant(PF_FALLEN), live);
  EXPECT_EQ(g.GetFallenPlant(1), fallen);
  EXPECT_EQ(g.GetDeadPlant(), nullptr);
  EXPECT_EQ(g.CountAllPlants(0), 1u);
  EXPECT_EQ(g.GetMate(mine), nullptr);
  // Meat, plants and bones weigh the same for every species: nothing scores above 0.
  EXPECT_EQ(g.GetHuntTarget(wild), nullptr);
}

TEST_F(TileMapTest, DropOffFallenPlantsAndReshadingTouchOnlyTheThingsTheyName) {
  fixtures::FlatLand(500, 3);
  const XY p(50 * 256 + 127, 50 * 256 + 127);
  Plant* fallen = fixtures::PlacePlant(p, 0);
  fallen->flags = PF_FALLEN | PF_DEAD | PF_MARKED;
  Plant* live = fixtures::PlacePlant(p);
  live->flags = PF_MARKED;
  Creature* corpse = fixtures::PlaceCreature(p);
  corpse->state = CR_BONES1;
  corpse->flags = CRF_FLEEING;
  Creature* alive = fixtures::PlaceCreature(p);
  alive->flags = CRF_FLEEING;
  GridTile& g = kal.grid[50][50];
  g.ClearAtDropOff(0);
  EXPECT_EQ(fixtures::V(fallen->flags), PF_FALLEN | PF_DEAD);
  EXPECT_EQ(fixtures::V(live->flags), PF_MARKED);  // alive: keeps its mark
  EXPECT_EQ(fixtures::V(corpse->flags), CRF_FLEEING);
  g.ClearAtDropOff(1);
  EXPECT_EQ(fixtures::V(corpse->flags), 0);
  EXPECT_EQ(fixtures::V(alive->flags), CRF_FLEEING);

  Building* site = fixtures::PlaceBuilding(0, BCID_TURRET, p);
  EXPECT_EQ(g.GetFallenPlant(0), fallen);
  site->flags = 0;  // not built yet: its fallen trees are not to be taken
  EXPECT_EQ(g.GetFallenPlant(0), nullptr);
  EXPECT_EQ(g.GetFallenPlant(1), fallen);

  // Flat land lit at 8192 and fully explored shades to 49 (see above).
  Plant* glowing = fixtures::PlacePlant(p);
  glowing->tflags = TF_SELF_LIT;
  for (Thing* t : ListOf(g)) t->shade = 5;
  g.ReshadeNormalThings();
  EXPECT_EQ(live->shade, 49);
  EXPECT_EQ(site->shade, 49);
  EXPECT_EQ(glowing->shade, 5);
  EXPECT_EQ(alive->shade, 5);
}

TEST_F(TileMapTest, ThingHeightsFollowTheGround) {
  fixtures::FlatLand(1000);
  Creature* c = fixtures::PlaceCreature(XY(20 * 256, 20 * 256));
  Effect* smoke = fixtures::PlaceEffect(XY(20 * 256 + 10, 20 * 256), EF_SMOKE);
  smoke->altitude = 5000;
  c->altitude = 2000;
  kal.grid[20][20].EffectAlt(SWORD(1500));
  EXPECT_EQ(c->baseAlt, 3000);
  EXPECT_EQ(c->altitude, 3000);  // was below the new ground
  EXPECT_EQ(smoke->altitude, smoke->baseAlt);
  kal.grid[20][20].EffectAlt(SWORD(-5));
  EXPECT_EQ(kal.grid[20][20].Alt, 0);
}

}  // namespace
