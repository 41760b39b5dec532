// Tests of the map geometry on positions: ground normals, buildings at a point (also across the
// map seam), clear paths, foundation sites and their marks, the landing pad, line of sight over
// a ridge and the explored map around a viewer.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>
#include "LIBRARY7/DOS/lqkeyboard.h"
#include "kal/core/control.h"
#include "kal/world/geometry.h"
#include "kal/state/kalgame.h"
#include "tests/kal/world/fixtures.h"

namespace geometry_test {
namespace {

XY Centre(SLONG tx, SLONG ty) { return XY(tx * 256 + 127, ty * 256 + 127); }

class GeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::ResetWorld();
    fixtures::FlatLand(0, TERRAIN_TEMPERATE_FLAT);
  }
};

TEST_F(GeometryTest, NormalsPointAwayFromTheSlope) {
  const Normal flat = XY(5000, 5000).NormalAt();
  EXPECT_EQ(flat.NX, 0);
  EXPECT_EQ(flat.NY, 0);
  EXPECT_EQ(flat.NZ, 256);
  // Corners rise 512 a tile eastward (64 after >> 3): v = (256, 0, 64) normalised by 263 to
  // (249, 0, 62), w = (0, 256, 0); n = (-62, 0, 249), of length 256.
  fixtures::SlopeEast(0, 0, 512);
  const Normal n = XY(10 * 256 + 200, 10 * 256 + 50).NormalAt();
  EXPECT_EQ(n.NX, -62);
  EXPECT_EQ(n.NY, 0);
  EXPECT_EQ(n.NZ, 249);
}

// The normal as first written: each edge normalised by three divisions by its length, the floor
// square root found by a plain search. A triangle below a tile's diagonal has its edges from the
// north-west corner to the south-east one (rising dzA) and back west (rising dzB); one above it
// east (dzA) and then south (dzB).
Normal straightTriangleNormal(bool below, SLONG dzA, SLONG dzB) {
  struct V { SLONG x, y, z; };
  auto root = [](ULONG n) {
    uint64_t r = 0;
    for (uint64_t bit = uint64_t(1) << 16; bit; bit >>= 1)
      if ((r + bit) * (r + bit) <= n) r += bit;
    return ULONG(r);
  };
  auto unit = [&](V v) {
    ULONG len = root(ULONG(v.x * v.x + v.y * v.y + v.z * v.z));
    if (len == 0) len = 1;
    return V{v.x * 256 / SLONG(len), v.y * 256 / SLONG(len), v.z * 256 / SLONG(len)};
  };
  const V v = unit(below ? V{256, 256, dzA} : V{256, 0, dzA});
  const V w = unit(below ? V{-256, 0, dzB} : V{0, 256, dzB});
  const V n = unit(V{(v.y * w.z - v.z * w.y) >> 8, (v.z * w.x - v.x * w.z) >> 8, (v.x * w.y - v.y * w.x) >> 8});
  Normal out;
  out.NX = n.x, out.NY = n.y, out.NZ = n.z;
  return out;
}

Normal straightNormal(XY p) {
  auto alt = [](SLONG c, SLONG r) { return SLONG(kal.grid[r & MAP_MASK][c & MAP_MASK].Alt >> 3); };
  const SLONG c = (p.x >> 8) & 255, r = (p.y >> 8) & 255;
  const SLONG a0 = alt(c, r), aSE = alt(c + 1, r + 1);
  if ((p.y & 255) > (p.x & 255)) return straightTriangleNormal(true, aSE - a0, alt(c, r + 1) - aSE);
  const SLONG aE = alt(c + 1, r);
  return straightTriangleNormal(false, aE - a0, aSE - aE);
}

// The light of a normal: its components weighted by 181, 0 and -181, each product >> 8.
SLONG lightOfNormal(const Normal& n) { return ((n.NX * 181) >> 8) + ((n.NY * 0) >> 8) + ((n.NZ * -181) >> 8); }

// Gentle slopes, steep ones past any table and the extremes of the height range, on both
// triangles of every tile.
TEST_F(GeometryTest, NormalsAreExactlyThoseOfTheStraightComputation) {
  std::mt19937 rng(17);
  const SLONG spreads[] = {64, 4096, 16384, 65536};
  for (SLONG k = 0; k < 4; ++k)
    for (SLONG ty = 0; ty < MAP_TILES / 4; ++ty)
      for (SLONG tx = 0; tx < 33; ++tx)
        kal.grid[ty + MAP_TILES / 4 * k][tx].Alt = SWORD(SLONG(rng() % ULONG(spreads[k])) - spreads[k] / 2);
  for (SLONG i = 0; i < 20000; ++i) {
    const XY p(SLONG(rng() % (32 * 256)), SLONG(rng() % (256 * 256)) - 32768);
    const Normal want = straightNormal(p);
    // Asked twice: the second answer may come from what the first one left behind.
    for (int ask = 0; ask < 2; ++ask) {
      const Normal got = p.NormalAt();
      ASSERT_EQ(got.NX, want.NX) << p.x << "," << p.y;
      ASSERT_EQ(got.NY, want.NY) << p.x << "," << p.y;
      ASSERT_EQ(got.NZ, want.NZ) << p.x << "," << p.y;
    }
  }
}

// The light kept per slope pair is that of the normal itself, for gentle and steep ground (past
// the kept range), and a corner's light is the mean of the triangles 16 west and 2 north and
// south of it, also on the map's seams.
TEST_F(GeometryTest, GroundLightIsThatOfTheNormalAndCornersTakeTheMeanWestOfThem) {
  std::mt19937 rng(23);
  for (SLONG ty = 0; ty < MAP_TILES; ++ty)
    for (SLONG tx = 0; tx < MAP_TILES; ++tx)
      kal.grid[ty][tx].Alt = SWORD(SLONG(rng() % ULONG(ty < 64 ? 1024 : 8192)) + (ty < 64 ? 2000 : 0));
  auto light = [](XY p) { return lightOfNormal(p.NormalAt()); };
  for (SLONG i = 0; i < 20000; ++i) {
    const XY p(SLONG(rng() % 65536) - 32768, SLONG(rng() % 65536) - 32768);
    ASSERT_EQ(GroundLight(p), light(p)) << p.x << "," << p.y;
  }
  // Twice over, with some heights changed between: a corner lit before must follow its new
  // heights and keep its light where they did not change.
  for (int pass = 0; pass < 3; ++pass) {
    for (SLONG ty = 0; ty < MAP_TILES; ty += 3)
      for (SLONG tx = 0; tx < MAP_TILES; tx += (ty == 0 ? 1 : 5)) {
        const XY corner(tx * 256, ty * 256);
        ASSERT_EQ(CornerLight(corner), (light(XY(corner.x - 16, corner.y - 2)) + light(XY(corner.x - 16, corner.y + 2))) / 2)
            << tx << "," << ty << " pass " << pass;
      }
    for (int i = 0; i < 3000; ++i) kal.grid[rng() % MAP_TILES][rng() % MAP_TILES].Alt += SWORD(SLONG(rng() % 64) - 32);
  }
}

// Every pair of rises of both triangles of a tile, through the gentle slopes and past them on
// steep ground, lights the ground as its straight normal does. The tile's north-west corner stands
// at height 8000 and the rises (heights >> 3) build its other corners from there.
TEST_F(GeometryTest, GroundLightOfEveryPairOfRisesIsThatOfTheStraightNormal) {
  const SLONG tx = 20, ty = 30;
  auto set = [](SLONG x, SLONG y, SLONG altBy8) { kal.grid[y][x].Alt = SWORD(altBy8 * 8); };
  const XY lower(tx * 256 + 16, ty * 256 + 200), upper(tx * 256 + 200, ty * 256 + 16);
  for (SLONG dzA = -200; dzA < 200; ++dzA)
    for (SLONG dzB = -200; dzB < 200; ++dzB) {
      set(tx, ty, 1000);
      set(tx + 1, ty + 1, 1000 + dzA);
      set(tx, ty + 1, 1000 + dzA + dzB);
      ASSERT_EQ(GroundLight(lower), lightOfNormal(straightTriangleNormal(true, dzA, dzB))) << dzA << "," << dzB;
      set(tx + 1, ty, 1000 + dzA);
      set(tx + 1, ty + 1, 1000 + dzA + dzB);
      ASSERT_EQ(GroundLight(upper), lightOfNormal(straightTriangleNormal(false, dzA, dzB))) << dzA << "," << dzB;
    }
}

// A corner's light from its three rises is the mean (rounded toward zero) of the lower triangle
// rising up and then -across and the upper one rising across and then down: on gentle ground, at
// the edges of the rises kept in tables (127, 128 and 129 either way) and on steep ground, and
// the same through the heights of the map.
TEST_F(GeometryTest, CornerLightOfRisesIsTheMeanOfItsTwoTrianglesStraightLights) {
  std::vector<SLONG> rises;
  for (SLONG r = -140; r <= 140; r += 7) rises.push_back(r);
  for (SLONG r : {-600, -260, -130, -129, -128, -127, -1, 1, 127, 128, 129, 130, 260, 600}) rises.push_back(r);
  auto straight = [](SLONG up, SLONG across, SLONG down) {
    return (lightOfNormal(straightTriangleNormal(true, up, -across)) +
            lightOfNormal(straightTriangleNormal(false, across, down))) /
           2;
  };
  for (SLONG up : rises)
    for (SLONG across : rises)
      for (SLONG down : rises)
        ASSERT_EQ(CornerLightOfRises(up, across, down), straight(up, across, down)) << up << "," << across << "," << down;
  // The corner (40, 50) has its north-west height at (39, 49), its west one at (39, 50) and its
  // south one at (40, 51).
  for (SLONG up : rises)
    for (SLONG down : {-129, -3, 0, 128}) {
      const SLONG across = up / 2 - 1, here = 2000;
      kal.grid[50][40].Alt = SWORD(here * 8);
      kal.grid[49][39].Alt = SWORD((here - up) * 8);
      kal.grid[50][39].Alt = SWORD((here - across) * 8);
      kal.grid[51][40].Alt = SWORD((here + down) * 8);
      ASSERT_EQ(CornerLightAt(40, 50), straight(up, across, down)) << up << "," << down;
      SLONG row[3] = {};
      CornerLightsOfRow(39, 50, 3, row);
      ASSERT_EQ(row[1], straight(up, across, down)) << up << "," << down;
    }
}

TEST_F(GeometryTest, BuildingAtProbesTheTilesAroundAFoundation) {
  Building* lab = fixtures::PlaceBuilding(0, BCID_GENELAB, Centre(40, 40));
  EXPECT_EQ(Centre(40, 41).BuildingAt(0), lab);  // south middle: found by the last probe, north
  EXPECT_EQ(Centre(39, 39).BuildingAt(0), lab);
  EXPECT_EQ(Centre(40, 41).BuildingAt(BF_BUILT), lab);
  EXPECT_EQ(Centre(40, 41).BuildingAt(BF_BUILT | BF_POWERED), nullptr);
  EXPECT_EQ(Centre(43, 40).BuildingAt(0), nullptr);  // not a foundation tile
}

TEST_F(GeometryTest, ASize2BuildingCountsOnlyFromTheFirstFourProbes) {
  Building* mill = fixtures::PlaceBuilding(0, BCID_SAWMILL, XY(50 * 256, 50 * 256));
  EXPECT_EQ(Centre(49, 49).BuildingAt(0), mill);
  EXPECT_EQ(Centre(50, 49).BuildingAt(0), mill);  // its tile is the fourth probe, south
  kal.grid[51][51].flags |= GTF_FOUNDATION;       // another site, diagonally below
  EXPECT_EQ(Centre(51, 51).BuildingAt(0), nullptr);
  Building* turret = fixtures::PlaceBuilding(1, BCID_TURRET, Centre(60, 60));
  kal.grid[61][61].flags |= GTF_FOUNDATION;
  EXPECT_EQ(Centre(61, 61).BuildingAt(0), turret);  // a size-1 building counts from any probe
}

TEST_F(GeometryTest, ExactBuildingAtStopsAtTheFootprint) {
  Building* turret = fixtures::PlaceBuilding(0, BCID_TURRET, Centre(60, 60));
  EXPECT_EQ((Centre(60, 60) + XY(85, 0)).ExactBuildingAt(0), turret);
  EXPECT_EQ((Centre(60, 60) + XY(86, 0)).ExactBuildingAt(0), nullptr);
  EXPECT_EQ((Centre(60, 60) - XY(0, 85)).ExactBuildingAt(0), turret);
}

// A walk that keeps the last tile's rating answers every point as a question on its own does: on
// a plant's tile, across a turret's footprint inside its foundation tile, on forbidden ground,
// walking either way and with or without the turret as the goal.
TEST_F(GeometryTest, AWalkKeepingTheTilesRatingAnswersAsSinglePointsDo) {
  Building* turret = fixtures::PlaceBuilding(0, BCID_TURRET, Centre(60, 60));
  fixtures::PlacePlant(Centre(58, 60));
  fixtures::SetCorner(63, 60, 0, TERRAIN_ROCK);
  Creature* walker = fixtures::PlaceCreature(Centre(50, 50));
  SLONG blocked = 0, open = 0;
  for (UBYTE bits : {UBYTE(0), UBYTE(1 << TERRAIN_ROCK)})
    for (Building* goal : {static_cast<Building*>(nullptr), turret})
      for (SLONG dir : {1, -1}) {
        const GridTile* rated = nullptr;
        SLONG clutter = 0;
        for (SLONG n = 0; n <= 8 * 256 / 16; ++n) {
          const XY p(dir > 0 ? 56 * 256 + n * 16 : 64 * 256 - n * 16, 60 * 256 + 127);
          const BBOOL alone = p.IsPassable(bits, goal, walker);
          EXPECT_EQ(p.IsPassable(bits, goal, walker, rated, clutter), alone) << p.x << " bits " << int(bits);
          ++(alone ? open : blocked);
        }
      }
  EXPECT_GT(blocked, 0);
  EXPECT_GT(open, 0);
}

TEST_F(GeometryTest, ABuildingAcrossTheSeamIsFoundFromBothSides) {
  Building* lab = fixtures::PlaceBuilding(0, BCID_GENELAB, Centre(0, 10));  // tiles 127, 0, 1
  EXPECT_EQ(XY(32767, 10 * 256 + 127).ExactBuildingAt(0), lab);
  EXPECT_EQ(XY(300, 10 * 256 + 127).ExactBuildingAt(0), lab);
  EXPECT_EQ(XY(32767, 10 * 256 + 127).IsPassable(0, static_cast<Building*>(nullptr), nullptr), 0);
  EXPECT_EQ(XY(32767, 10 * 256 + 127).IsPassable(0, lab, nullptr), 1);
}

TEST_F(GeometryTest, AStraightPathStopsOneStepBeforeAnObstacle) {
  fixtures::PlacePlant(Centre(20, 10));
  const XY from(10 * 256 + 128, 10 * 256 + 128), to(30 * 256 + 128, 10 * 256 + 128);
  XY hit(-1, -1);
  EXPECT_FALSE(from.IsClearToMoveTo(to, 0, hit, nullptr, nullptr));
  EXPECT_EQ(hit, XY(20 * 256 - 64, 10 * 256 + 128));  // 64-unit steps from 2688: 5120 is blocked
  EXPECT_TRUE(from.IsClearToMoveTo(XY(15 * 256, 10 * 256 + 128), 0, hit, nullptr, nullptr));
  EXPECT_TRUE(Centre(20, 10).IsClearToMoveTo(to, 0, hit, nullptr, nullptr));  // leaving a blocked tile
  // This machine's keys open no path: the walk is part of the lockstep turn.
  _lqKeyOn[44] = 1;  // Z
  EXPECT_FALSE(from.IsClearToMoveTo(to, 0, hit, nullptr, nullptr));
  EXPECT_FALSE(from.IsClearToMoveToIgnoringBuildings(to, 0, hit, nullptr));
  _lqKeyOn[44] = 0;
}

TEST_F(GeometryTest, OnlyTheBuildingTestSeesAFoundation) {
  fixtures::PlaceBuilding(0, BCID_TURRET, Centre(20, 10));
  const XY from(10 * 256 + 128, 10 * 256 + 128), to(30 * 256 + 128, 10 * 256 + 128);
  XY hit;
  EXPECT_FALSE(from.IsClearToMoveTo(to, 0, hit, nullptr, nullptr));
  EXPECT_EQ(hit, XY(20 * 256, 10 * 256 + 128));  // 5184 lies within 85 of the centre 5247
  EXPECT_TRUE(from.IsClearToMoveToIgnoringBuildings(to, 0, hit, nullptr));
}

TEST_F(GeometryTest, FirstUnobstructedPointIsFoundBackFromTheTarget) {
  fixtures::PlacePlant(Centre(20, 10));
  const XY me(10 * 256 + 128, 10 * 256 + 128);
  EXPECT_EQ(me.FindFirstUnobstructedXY(XY(20 * 256 + 128, 10 * 256 + 128), 0, nullptr, nullptr),
            XY(20 * 256 - 64, 10 * 256 + 128));
  // Nothing passable on the way: the walk ends at this point.
  EXPECT_EQ(me.FindFirstUnobstructedXY(XY(15000, 9000), 0xff, nullptr, nullptr), me);
}

struct SiteCase {
  const char* name;
  UBYTE size, bType;
  void (*prepare)();
  UBYTE error;
};

class FoundationSiteTest : public GeometryTest, public ::testing::WithParamInterface<SiteCase> {};

TEST_P(FoundationSiteTest, ReportsTheFirstProblem) {
  GetParam().prepare();
  EXPECT_EQ(Centre(30, 30).IsFoundationSiteWrong(GetParam().size, GetParam().bType), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Sites, FoundationSiteTest,
    ::testing::Values(
        SiteCase{"Good", 1, 100, [] {}, XYFNDERR_NONE},
        SiteCase{"WaterEast", 1, 100, [] { kal.grid[30][31].Orientation = 0; }, XYFNDERR_WATER},
        SiteCase{"ShallowSouth", 1, 100, [] { kal.grid[31][30].Orientation = 1; }, XYFNDERR_WATER},
        SiteCase{"WaterWestIsNotExamined", 1, 100, [] { kal.grid[30][29].Orientation = 0; }, XYFNDERR_NONE},
        SiteCase{"Tree", 1, 100, [] { fixtures::PlacePlant(Centre(30, 30)); }, XYFNDERR_TREES},
        SiteCase{"DeadTreeIsNoObstacle", 1, 100, [] { fixtures::PlacePlant(Centre(30, 30), 0); }, XYFNDERR_NONE},
        SiteCase{"Foundation", 3, 100, [] { kal.grid[31][31].flags = GTF_FOUNDATION; }, XYFNDERR_TOOCLOSE},
        SiteCase{"Crater", 3, 100, [] { kal.grid[29][29].Block = 33; }, XYFNDERR_TOOCLOSE},
        SiteCase{"MineWithoutMinerals", 3, BCID_MINE, [] {}, XYFNDERR_MINE},
        SiteCase{"MineOnMinerals", 3, BCID_MINE, [] { kal.grid[31][29].minerals = 2; }, XYFNDERR_NONE},
        SiteCase{"LauncherPadInWater", 2, BCID_LAUNCHER, [] { kal.grid[33][31].Orientation = 0; }, XYFNDERR_WATER},
        SiteCase{"LauncherPadDry", 2, BCID_LAUNCHER, [] {}, XYFNDERR_NONE}),
    [](const ::testing::TestParamInfo<SiteCase>& i) { return std::string(i.param.name); });

TEST_F(GeometryTest, MarkingAFoundationWalksItsTilesAndLocksTheRegion) {
  const XY site(50 * 256, 50 * 256);  // size 2: the corner of the lower-right tile
  site.SetFoundation(2);
  std::vector<std::pair<SLONG, SLONG>> marked;
  for (SLONG y = 45; y < 55; ++y)
    for (SLONG x = 45; x < 55; ++x)
      if (kal.grid[y][x].IsFoundation()) marked.push_back({x, y});
  EXPECT_EQ(marked, (std::vector<std::pair<SLONG, SLONG>>{{49, 49}, {50, 49}, {49, 50}, {50, 50}}));
  EXPECT_EQ(kal.grid[49][49].Type(), TERRAIN_ROCK);
  EXPECT_TRUE(kal.grid[51][51].IsLocked());
  EXPECT_TRUE(kal.grid[49][49].IsLocked());
  EXPECT_FALSE(kal.grid[52][52].IsLocked());
  site.ClearFoundation(2);
  EXPECT_FALSE(kal.grid[50][50].IsFoundation());
  EXPECT_FALSE(kal.grid[51][51].IsLocked());
}

TEST_F(GeometryTest, FlatteningAFoundationReportsUntilFlat) {
  fixtures::SetCorner(30, 30, 300, TERRAIN_TEMPERATE_FLAT);
  Plant* tree = fixtures::PlacePlant(Centre(30, 30));
  const XY site = Centre(30, 30);
  EXPECT_TRUE(site.FlattenFoundation(1, 0, 200));
  EXPECT_EQ(kal.grid[30][30].Alt, 100);
  EXPECT_TRUE(tree->IsFallen());
  EXPECT_FALSE(site.FlattenFoundation(1, 0, 200));
  EXPECT_EQ(kal.grid[30][30].Alt, 0);
}

TEST_F(GeometryTest, TheLandingPadIsLaidFromItsCentre) {
  const XY centre = Centre(70, 70);
  centre.SetLzPad(nullptr, 0, 0);
  const SLONG at[9][2] = {{70, 70}, {70, 69}, {69, 69}, {69, 70}, {69, 71}, {70, 71}, {71, 71}, {71, 70}, {71, 69}};
  for (SLONG i = 0; i < 9; ++i) {
    const GridTile& g = kal.grid[at[i][1]][at[i][0]];
    EXPECT_EQ(g.Block, lzBlockTypes[i]) << i;
    EXPECT_EQ(g.Orientation, lzBlockOrientations[i] | 0x87) << i;
    EXPECT_EQ(g.minerals, 0);
  }
  Building* pad = fixtures::PlaceBuilding(0, BCID_LAUNCHER, XY(90 * 256, 90 * 256));
  control.Turn = 3;  // lit phase
  centre.SetLzPad(pad, 1, 0);
  EXPECT_EQ(kal.grid[70][70].Block, 154);
  EXPECT_EQ(kal.grid[69][70].Block, 149 + 4);
  EXPECT_EQ(pad->angle & 0xff, 1);
  kal.grid[69][70].Block = 0;
  centre.SetLzPad(pad, 0, 0);  // same phase: nothing is drawn
  EXPECT_EQ(kal.grid[69][70].Block, 0);
  control.Turn = 20;
  centre.SetLzPad(pad, 0, 0);
  EXPECT_EQ(kal.grid[69][70].Block, 149);
  EXPECT_EQ(kal.grid[70][70].Block, 154);  // stays burned
}

TEST_F(GeometryTest, ARidgeBlocksTheLineOfSight) {
  const XY a(10 * 256, 40 * 256 + 128), b(30 * 256, 40 * 256 + 128);
  EXPECT_TRUE(a.IsClearLineOfSightTo(b, 100, 100));
  for (SLONG ty = 0; ty < MAP_TILES; ++ty) kal.grid[ty][20].Alt = 2000;  // height 4000 at column 20
  EXPECT_FALSE(a.IsClearLineOfSightTo(b, 100, 100));
  EXPECT_TRUE(a.IsClearLineOfSightTo(b, 9000, 9000));
  EXPECT_FALSE(a.IsClearLineOfSightTo(b, 100, 5000));  // at 2550 over the crest of 4000
}

TEST_F(GeometryTest, LongSightLinesEnd) {
  const XY from(100, 200);
  for (XY to : {XY(16000, 7000), XY(32000, 31000), XY(9000, 23000), XY(123, 16583)})
    EXPECT_TRUE(from.IsClearLineOfSightTo(to, 0, 30000));
}

TEST_F(GeometryTest, DiscoveryLevelsFallOffFromTheCentre) {
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.explored = 0;
  kal.grid[42][43].explored = 30;
  SLONG told = 0;
  static SLONG* sink;
  sink = &told;
  mapViewHooks.pointChange = [](XY) { ++*sink; };
  const XY centre(40 * 256, 40 * 256);
  centre.DiscoverMap(1024);
  EXPECT_EQ(kal.grid[40][40].explored, 63);
  EXPECT_EQ(kal.grid[42][42].explored, 63);  // 724 away: inside 768
  EXPECT_EQ(kal.grid[40][43].explored, 63);  // 768: ((1024 - 768) * 64 - 64) / 256 = 63
  EXPECT_EQ(kal.grid[41][43].explored, 53);  // 809: (215 * 64 - 64) / 256
  EXPECT_EQ(kal.grid[42][43].explored, 30);  // 923 gives 25, lower than it was
  EXPECT_EQ(kal.grid[40][44].explored, 0);   // 1024: outside
  EXPECT_EQ(kal.grid[43][43].explored, 0);
  EXPECT_EQ(kal.grid[40][37].explored, 63);  // the walk goes both ways
  SLONG changed = 0;
  for (auto& row : kal.grid)
    for (GridTile& g : row)
      if (g.explored != 0) ++changed;
  EXPECT_EQ(told, changed - 1);  // every change but the one kept at 30

  centre.UndiscoverMap(1024);
  EXPECT_EQ(kal.grid[42][42].explored, 0);
  EXPECT_EQ(kal.grid[41][43].explored, 64 - 53);
  EXPECT_EQ(kal.grid[42][43].explored, 30);  // 64 - 25 is not lower
}

}  // namespace
}  // namespace geometry_test
