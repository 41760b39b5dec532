// Tests of the level's placed items: the item list, forests and mineral deposits (a random walk
// drawn from the synchronised generator), herds in rings, buildings on levelled foundations,
// clearing a world, the landing-site shuffle, the computer players' start test and the briefing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include "kal/core/control.h"
#include "kal/world/geometry.h"
#include "tests/kal/world/planet_fixture.h"
#include "kal/computer/computer.h"

namespace {

using fixtures::V;
using planettest::creaturesMade;
using planettest::PlanetTest;
using planettest::plantsMade;

class ItemsTest : public PlanetTest {
 protected:
  void SetUp() override {
    PlanetTest::SetUp();
    planettest::InstallMakers();
  }
};

// ---- the item list -----------------------------------------------------------------------------

TEST_F(ItemsTest, PlaceStuffFillsTheFirstFreeSlot) {
  Planet& p = kal.planet;
  p.stuff[0].type = STUFF_FOREST;
  p.stuff[1].b5 = 0xE0;  // free, with high bits left from an earlier item
  p.PlaceStuff(XY(100, 200), STUFF_HERD, 0x3F, 2, 7);
  EXPECT_EQ(V(p.stuff[1].loc), XY(100, 200));
  EXPECT_EQ(p.stuff[1].type, STUFF_HERD);
  EXPECT_EQ(p.stuff[1].b5, 0xFF);  // species bits 0-4 set, bits 5-7 kept
  EXPECT_EQ(p.stuff[1].b6, 2);
  EXPECT_EQ(p.stuff[1].b7, 7);
  p.PlaceStuff(XY(5, 6), STUFF_COMP_GPOINT, 3);
  EXPECT_EQ(p.stuff[2].b6, 4);  // defaults: wild, size 10
  EXPECT_EQ(p.stuff[2].b7, 10);
  Stuff zone = {XY(7, 8), STUFF_EZTEMPLE, 9, 0xFF, 4};
  p.PlaceStuff(&zone);
  EXPECT_EQ(std::memcmp(&p.stuff[3], &zone, sizeof zone), 0);
  EXPECT_TRUE(p.stuff[3].IsEZone());
}

TEST_F(ItemsTest, PlaceStuffIgnoresAFullList) {
  Planet& p = kal.planet;
  for (Stuff& s : p.stuff) s = Stuff{XY(1, 1), STUFF_CRATER, 1, 2, 3};
  Planet before;
  std::memcpy(static_cast<void*>(&before), &p, sizeof p);
  p.PlaceStuff(XY(9, 9), STUFF_FOREST, 1);
  Stuff s = {XY(9, 9), STUFF_HERD, 1, 1, 1};
  p.PlaceStuff(&s);
  EXPECT_EQ(std::memcmp(&before, &p, sizeof p), 0);
}

// ---- forests -----------------------------------------------------------------------------------

// Temperate land at 1000 (ground 2000, well above sea 100 + 512). From seed 1 the draws are 230,
// 227, 101, 10, 10, 60, 87, 85 (high bytes). Tree 1: v 230, u 227, direction 101 mod 9 = 2 (east):
// ((1000, 2000) + (256, 0)) & 0xff00 = (1024, 1792), plus (227, 230); health 4 + 10 mod 30.
// Tree 2: v 10, u 60, direction 87 mod 9 = 6 (west): (995, 2022) & 0xff00 = (768, 1792) plus
// (60, 10); health 4 + 85 mod 30.
TEST_F(ItemsTest, ForestWalksOneTileATryWithFourDrawsATree) {
  fixtures::FlatLand(1000, TERRAIN_TEMPERATE_FLAT);
  kal.planet.MakeForest(XY(1000, 2000), FOREST_BY_TERRAIN, 2);
  ASSERT_EQ(plantsMade.size(), 2u);
  EXPECT_EQ(V(plantsMade[0].xy), XY(1251, 2022));
  EXPECT_EQ(V(plantsMade[1].xy), XY(828, 1802));
  for (const auto& m : plantsMade) {
    EXPECT_EQ(m.plyr, WILD_PLAYER);
    EXPECT_EQ(m.species, 0);  // the bulb on temperate land
  }
  EXPECT_EQ(V(kal.plants[0].health), 14);
  EXPECT_EQ(V(kal.plants[1].health), 29);
  EXPECT_EQ(fixtures::Draws(), 8u);
}

// A forest "by terrain" takes its plant from the terrain at the item's own place; one tree each.
TEST_F(ItemsTest, ForestByTerrainChoosesThePlant) {
  struct Case {
    UBYTE terrain;
    SLONG species;  // -1: no plant
  } cases[] = {{TERRAIN_WATER, -1},          {TERRAIN_SHALLOW, -1},   {TERRAIN_HOT_FLAT, 1},
               {TERRAIN_TEMPERATE_FLAT, 0}, {TERRAIN_TRANSITION, 0}, {TERRAIN_HOT_STEEP, 1},
               {TERRAIN_COLD, 2},            {TERRAIN_ROCK, -1}};
  for (const Case& c : cases) {
    Reset();
    planettest::InstallMakers();
    fixtures::FlatLand(1000, c.terrain);
    kal.planet.MakeForest(XY(1000, 2000), FOREST_BY_TERRAIN, 1);
    if (c.species < 0) {
      EXPECT_TRUE(plantsMade.empty()) << int(c.terrain);
      EXPECT_EQ(fixtures::Draws(), 3u) << int(c.terrain);  // the tree counts all the same
    } else {
      ASSERT_EQ(plantsMade.size(), 1u) << int(c.terrain);
      EXPECT_EQ(plantsMade[0].species, c.species) << int(c.terrain);
      EXPECT_EQ(fixtures::Draws(), 4u);
    }
  }
}

// A named species is planted as it is; amount 0 still makes one tree.
TEST_F(ItemsTest, ForestOfANamedSpeciesAndOfNoTrees) {
  fixtures::FlatLand(1000, TERRAIN_ROCK);
  kal.planet.MakeForest(XY(1000, 2000), 7, 0);
  ASSERT_EQ(plantsMade.size(), 1u);
  EXPECT_EQ(plantsMade[0].species, 7);
}

// On water ground that stands high enough no plant grows, yet each try counts: five tries of
// three draws. A full plant pool is no different, less the health draws.
TEST_F(ItemsTest, ForestEndsAfterItsTreesEvenWhenNoneGrows) {
  fixtures::FlatLand(1000, TERRAIN_WATER);
  kal.planet.MakeForest(XY(1000, 2000), FOREST_BY_TERRAIN, 5);
  EXPECT_TRUE(plantsMade.empty());
  EXPECT_EQ(fixtures::Draws(), 15u);

  Reset();
  planettest::InstallMakers();
  planettest::plantPoolFull = true;
  fixtures::FlatLand(1000, TERRAIN_TEMPERATE_FLAT);
  kal.planet.MakeForest(XY(1000, 2000), FOREST_BY_TERRAIN, 3);
  EXPECT_EQ(plantsMade.size(), 3u);
  EXPECT_EQ(fixtures::Draws(), 9u);
  EXPECT_EQ(V(kal.numPlants), 0);
}

// Ground at 300 (height 600) is not above sea 100 + 512: all 64 tries are skipped, three draws
// each. So is every tile that already holds a plant.
TEST_F(ItemsTest, ForestSkipsLowGroundAndPlantedTiles) {
  fixtures::FlatLand(300, TERRAIN_TEMPERATE_FLAT);
  kal.planet.MakeForest(XY(1000, 2000), FOREST_BY_TERRAIN, 15);
  EXPECT_TRUE(plantsMade.empty());
  EXPECT_EQ(fixtures::Draws(), 192u);

  // A plant on the tile of the first try (1251, 2022): that try is skipped after its three
  // draws (230, 227, 101), and the next one uses 10, 10 and 60 (west): (995, 2022) & 0xff00 plus
  // (10, 10); its health takes 4 + 87 mod 30.
  Reset();
  planettest::InstallMakers();
  fixtures::FlatLand(1000, TERRAIN_TEMPERATE_FLAT);
  fixtures::PlacePlant(XY(1100, 1900));
  kal.planet.MakeForest(XY(1000, 2000), FOREST_BY_TERRAIN, 1);
  ASSERT_EQ(plantsMade.size(), 1u);
  EXPECT_EQ(V(plantsMade[0].xy), XY(778, 1802));
  EXPECT_EQ(V(kal.plants[1].health), 31);
  EXPECT_EQ(fixtures::Draws(), 7u);
}

// A mineral deposit never counts a tree: 64 tries, each making its tile rock with 20 + rnd(90)
// minerals, four draws a try.
TEST_F(ItemsTest, MineralDepositMakesRockTilesForAllSixtyFourTries) {
  fixtures::FlatLand(1000, TERRAIN_TEMPERATE_FLAT);
  kal.planet.MakeForest(XY(1000, 2000), FOREST_MINERALS, 15);
  EXPECT_TRUE(plantsMade.empty());
  EXPECT_EQ(fixtures::Draws(), 256u);
  SLONG deposits = 0;
  for (SLONG ty = 0; ty < MAP_TILES; ++ty)
    for (SLONG tx = 0; tx < MAP_TILES; ++tx) {
      const GridTile& g = kal.grid[ty][tx];
      if (g.minerals == 0) continue;
      ++deposits;
      EXPECT_GE(g.minerals, 20);
      EXPECT_LE(g.minerals, 109);
      for (SLONG c = 0; c < 4; ++c)
        EXPECT_EQ(kal.grid[(ty + (c >> 1)) & MAP_MASK][(tx + (c & 1)) & MAP_MASK].Type(), TERRAIN_ROCK);
    }
  EXPECT_GE(deposits, 1);
  EXPECT_LE(deposits, 64);
  EXPECT_GT(kal.grid[7][4].minerals, 0);  // the first try's tile, (1251, 2022)
}

// ---- herds -------------------------------------------------------------------------------------

// Ten frogs of player 1: one tile away in the eight directions from north clockwise, then two
// tiles to the north and to the north-east.
TEST_F(ItemsTest, HerdStandsInRingsAroundItsPlace) {
  Stuff herd = {XY(5000, 6000), STUFF_HERD, UBYTE(CRS_FROG | (1 << 5)), 77, 10};
  kal.planet.MakeHerd(herd);
  const XY want[10] = {XY(5000, 5744), XY(5256, 5744), XY(5256, 6000), XY(5256, 6256), XY(5000, 6256),
                       XY(4744, 6256), XY(4744, 6000), XY(4744, 5744), XY(5000, 5488), XY(5512, 5488)};
  ASSERT_EQ(creaturesMade.size(), 10u);
  for (SLONG i = 0; i < 10; ++i) {
    EXPECT_EQ(V(creaturesMade[i].xy), want[i]) << i;
    EXPECT_EQ(creaturesMade[i].plyr, 1);
    EXPECT_EQ(creaturesMade[i].species, CRS_FROG);
    EXPECT_EQ(creaturesMade[i].quality, 77);
  }
  EXPECT_EQ(fixtures::Draws(), 0u);
}

TEST_F(ItemsTest, HerdWithAnOwnerOrSpeciesBeyondTheGameIsRefused) {
  testing::internal::CaptureStdout();
  for (UBYTE b5 : {UBYTE(CRS_MULE | (5 << 5)), UBYTE(CRS_MULE | (7 << 5)), UBYTE(25), UBYTE(31)}) {
    Stuff herd = {XY(5000, 6000), STUFF_HERD, b5, 50, 8};
    kal.planet.MakeHerd(herd);
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(creaturesMade.empty());
  EXPECT_NE(out.find("refused"), std::string::npos);
}

// ---- buildings ---------------------------------------------------------------------------------

// A sawmill (footprint 2) of player 2 at stage 1, half built, on ground rising 64 a tile eastward
// from 1000. Its site is the tile corner of the item's place, which the item keeps; the footprint
// is marked and levelled to the mean of the eight rim corners of its 3 x 3 corners from (10, 11):
// (3 * 1640 + 2 * 1704 + 3 * 1768) >> 3 = 1704.
TEST_F(ItemsTest, BuildingItemStandsOnALevelledFoundation) {
  fixtures::FlatLand(1000, TERRAIN_TEMPERATE_FLAT);
  fixtures::SlopeEast(0, 1000, 64);
  Stuff& item = kal.planet.stuff[0];
  item = Stuff{XY(3000, 3100), STUFF_BUILDING, BCID_SAWMILL, UBYTE(1 | (2 << 4)), 50};
  kal.planet.MakeStuff();
  EXPECT_EQ(V(item.loc), XY(2816, 3072));
  ASSERT_EQ(planettest::buildingsMade.size(), 1u);
  EXPECT_EQ(V(planettest::buildingsMade[0].xy), XY(2816, 3072));
  EXPECT_EQ(planettest::buildingsMade[0].plyr, 2);
  for (SLONG y = 11; y <= 13; ++y)
    for (SLONG x = 10; x <= 12; ++x) EXPECT_EQ(kal.grid[y][x].Alt, 1704) << x << "," << y;
  for (const auto& t : {std::pair{11, 12}, std::pair{10, 12}, std::pair{10, 11}, std::pair{11, 11}})
    EXPECT_TRUE(kal.grid[t.second][t.first].IsFoundation()) << t.first << "," << t.second;
  const Building& b = kal.buildings[2][0];
  ASSERT_TRUE(b.Valid());
  EXPECT_EQ(b.type, BCID_SAWMILL);
  EXPECT_EQ(b.stage, 1);
  EXPECT_EQ(V(b.build), 200);  // 400 * 50 / 100
  EXPECT_TRUE(b.IsBuilt());
  EXPECT_EQ(kal.topoMorpher.numTopos, 0);  // the levelling ran to its end at once
}

// Build points m * percent / 100 of the stage's maximum m; below m / 3 the building is a wreck.
struct SlapCase {
  UBYTE type, stage, percent;
  SWORD build;
  bool busted;
  SWORD power;
  UBYTE sprIndex, frame;
};
class SlapTest : public ItemsTest, public ::testing::WithParamInterface<SlapCase> {};

TEST_P(SlapTest, BuildPointsDecideWreckOrFinished) {
  const SlapCase c = GetParam();
  kal.planet.SlapBuildingDown(XY(2000, 2000), c.type, c.stage, c.percent, 1);
  const Building& b = kal.buildings[1][0];
  ASSERT_TRUE(b.Valid());
  EXPECT_EQ(V(b.build), c.build);
  EXPECT_EQ((b.flags & BF_BUSTED) != 0, c.busted);
  EXPECT_EQ(b.IsBuilt() != 0, !c.busted);
  EXPECT_EQ(V(b.power), c.power);
  EXPECT_EQ(b.sprIndex, c.sprIndex);
  EXPECT_EQ(b.mMs.current, c.frame);
  EXPECT_EQ(b.mMs.delta, 0);
  EXPECT_EQ(b.stage, c.stage);
  EXPECT_EQ(b.buildToStage, c.stage);
  const TheBase& base = kal.players[1].theBase;
  EXPECT_EQ(base.builtStuff[c.type], c.busted ? 0 : 1);
  EXPECT_EQ((base.buildingTypesBuilt >> c.type) & 1, c.busted ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlapTest,
    ::testing::Values(
        // A gene lab at 20% of stage 1's 600: 120 < 200, a wreck showing the stage as its frame.
        SlapCase{BCID_GENELAB, 1, 20, 120, true, 200, 4, 1},
        // A wrecked power distributor keeps its 2000; a finished one is given 200 on completion.
        SlapCase{BCID_POWERSTATION, 0, 20, 48, true, 2000, 4, 0},
        SlapCase{BCID_POWERSTATION, 2, 100, 800, false, 200, 3, 0},
        // Over 100% is kept beyond the maximum.
        SlapCase{BCID_SAWMILL, 0, 150, 240, false, 200, 1, 0},
        // A farm's stage 0 holds 240: 33% gives 79 (below 80), 34% gives 81.
        SlapCase{BCID_FARM, 0, 33, 79, true, 200, 4, 0}, SlapCase{BCID_FARM, 0, 34, 81, false, 200, 1, 0}));

TEST_F(ItemsTest, BuildingsBeyondTheGameAreRefused) {
  testing::internal::CaptureStdout();
  kal.planet.SlapBuildingDown(XY(2000, 2000), MAX_BUILDINGTYPES, 0, 100, 1);
  kal.planet.SlapBuildingDown(XY(2000, 2000), BCID_FARM, 3, 100, 1);
  kal.planet.SlapBuildingDown(XY(2000, 2000), BCID_FARM, 0, 100, WILD_PLAYER);
  Stuff item = {XY(3000, 3000), STUFF_BUILDING, 200, 0x0F, 100};
  kal.planet.MakeBuilding(item);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(planettest::buildingsMade.empty());
  EXPECT_EQ(V(item.loc), XY(3000, 3000));
  EXPECT_NE(out.find("refused"), std::string::npos);
}

TEST_F(ItemsTest, NoBuildingIsMadeWhileTheBaseCannotMakeOne) {
  planetHooks.addNewBuilding = nullptr;
  kal.planet.SlapBuildingDown(XY(2000, 2000), BCID_FARM, 0, 100, 1);
  for (auto& row : kal.buildings)
    for (Building& b : row) EXPECT_FALSE(b.Valid());
}

// ---- clearing ----------------------------------------------------------------------------------

TEST_F(ItemsTest, ClearStuffEmptiesTheWorld) {
  fixtures::FlatLand(1000, TERRAIN_TEMPERATE_FLAT);
  const XY places[3] = {XY(1000, 1000), XY(1100, 1050), XY(9000, 300)};
  for (const XY& p : places) {
    fixtures::PlacePlant(p);
    fixtures::PlaceCreature(p);
  }
  fixtures::PlaceBuilding(2, BCID_GOOPVAT, XY(20000, 20000).CenterFrom());
  kal.planet.biomass = 77;
  kal.planet.ClearStuff();
  for (const Plant& p : kal.plants) EXPECT_FALSE(p.Valid());
  for (const Creature& c : kal.creatures) EXPECT_FALSE(c.Valid());
  for (auto& row : kal.buildings)
    for (const Building& b : row) EXPECT_FALSE(b.Valid());
  EXPECT_EQ(V(kal.numPlants), 0);
  EXPECT_EQ(V(kal.numCreatures), 0);
  EXPECT_EQ(kal.players[2].theBase.numBuildings, 0);
  EXPECT_EQ(V(kal.planet.biomass), 0);
  for (const XY& p : places) EXPECT_FALSE(p.GridtileAt()->things.Valid());
  EXPECT_FALSE(XY(20000, 20000).GridtileAt()->things.Valid());
  EXPECT_FALSE(XY(20000, 20000).GridtileAt()->IsFoundation());
  EXPECT_FALSE(XY(20000, 20000).GridtileAt()->IsLocked());
}

int freedCreatures = 0;
int freedBuildings = 0;

TEST_F(ItemsTest, ClearStuffFreesThroughTheClassesOnceTheyExist) {
  freedCreatures = freedBuildings = 0;
  planetHooks.freeCreature = [](Creature* c) {
    ++freedCreatures;
    EXPECT_FALSE(c->loc.GridtileAt()->IsThingHere(*c));  // the caller unlinks, Free does not
    c->Invalidate();
  };
  planetHooks.freeBuilding = [](Building* b) {
    ++freedBuildings;
    b->loc.GridtileAt()->Remove(b);
    b->Invalidate();
  };
  fixtures::FlatLand(1000, TERRAIN_TEMPERATE_FLAT);
  fixtures::PlaceCreature(XY(500, 500));
  fixtures::PlaceCreature(XY(700, 500));
  fixtures::PlaceBuilding(0, BCID_TURRET, XY(4000, 4000).CenterFrom());
  kal.planet.ClearStuff();
  EXPECT_EQ(freedCreatures, 2);
  EXPECT_FALSE(XY(500, 500).GridtileAt()->things.Valid());
  EXPECT_EQ(freedBuildings, 1);
}

// ---- landing sites -----------------------------------------------------------------------------

void SetSites() {
  for (SLONG i = 0; i < MAX_DROPSITES; ++i) kal.planet.dropSites[i] = XY(100 * i + 1, 100 * i + 2);
}

// From seed 1, rnd(4) gives 2, 3, 1, then 2 twice more (taken) and 0 (high bytes 230, 227, 101,
// 10, 10, 60).
TEST_F(ItemsTest, ShuffleLZsDealsTheFirstFourSitesOutAtRandom) {
  SetSites();
  testing::internal::CaptureStdout();
  kal.planet.ShuffleLZs();
  const std::string out = testing::internal::GetCapturedStdout();
  const SLONG order[8] = {2, 3, 1, 0, 4, 5, 6, 7};
  for (SLONG i = 0; i < MAX_DROPSITES; ++i)
    EXPECT_EQ(V(kal.planet.dropSites[i]), XY(100 * order[i] + 1, 100 * order[i] + 2)) << i;
  EXPECT_EQ(fixtures::Draws(), 6u);
  EXPECT_EQ(out.substr(0, 30), "site 0 (201,202)\nsite 1 (301,3");
  EXPECT_NE(out.find("site 7 (701,702)\n"), std::string::npos);
}

TEST_F(ItemsTest, ShuffleLZsLeavesAConquestAlone) {
  SetSites();
  control.Flags.Set(GF_CONQUEST);
  kal.planet.ShuffleLZs();
  for (SLONG i = 0; i < MAX_DROPSITES; ++i) EXPECT_EQ(V(kal.planet.dropSites[i]), XY(100 * i + 1, 100 * i + 2));
  EXPECT_EQ(fixtures::Draws(), 0u);
}

// A seed with its low nine bits clear never changes them: from 0 every draw is 0, from 512 every
// draw is 2. Each site then gives up after 1024 draws and takes the lowest one left.
TEST_F(ItemsTest, ShuffleLZsEndsOnSeedsThatRepeatOneValue) {
  struct Case {
    UWORD seed;
    SLONG order[4];
  } cases[] = {{0, {0, 1, 2, 3}}, {512, {2, 0, 1, 3}}};
  for (const Case& c : cases) {
    Reset(c.seed);
    SetSites();
    testing::internal::CaptureStdout();
    kal.planet.ShuffleLZs();
    testing::internal::GetCapturedStdout();
    for (SLONG i = 0; i < 4; ++i) EXPECT_EQ(V(kal.planet.dropSites[i]), XY(100 * c.order[i] + 1, 100 * c.order[i] + 2));
    EXPECT_EQ(fixtures::Draws(), 1u + 3u * 1024u);
  }
}

// ---- computer players, briefing ----------------------------------------------------------------

TEST_F(ItemsTest, AllComputersStartedOnlyMattersInAConquest) {
  Computer saved[4];
  std::memcpy(static_cast<void*>(saved), computers, sizeof computers);
  control.NoPlayers = 3;
  computers[1].oneTimeSteps = 0x02;
  computers[2].oneTimeSteps = 0x01;
  EXPECT_TRUE(kal.planet.AllComputersStarted());
  control.Flags.Set(GF_CONQUEST);
  EXPECT_FALSE(kal.planet.AllComputersStarted());
  computers[2].oneTimeSteps = 0x03;
  EXPECT_TRUE(kal.planet.AllComputersStarted());
  computers[1].oneTimeSteps = 0;
  control.NoPlayers = 1;
  EXPECT_TRUE(kal.planet.AllComputersStarted());
  std::memcpy(static_cast<void*>(computers), saved, sizeof computers);
}

class BriefingTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    keptFlags_ = control.Flags;
    control.Flags.Set(GF_CONQUEST);
    std::memcpy(saved_, strings, sizeof saved_);
    for (SLONG i = 0; i < 5; ++i) strings[451 + i] = level_[i];
    strings[551] = const_cast<CBYTE*>("Score %ld points");
    strings[552] = const_cast<CBYTE*>("Make %5d goop, %s %x %n%%");
    strings[553] = const_cast<CBYTE*>("Destroy %d buildings");
  }
  void TearDown() override {
    std::memcpy(strings, saved_, sizeof saved_);
    control.Flags = keptFlags_;
    ItemsTest::TearDown();
  }
  GameFlags keptFlags_;
  CBYTE* saved_[MAX_STRINGS];
  CBYTE level_[5][8] = {"Lvl 0", "Lvl 1", "Lvl 2", "Lvl 3", "Lvl 4"};
};

// In a campaign game tech levels up to 4 have their own texts; above, the victory condition names
// the text. The texts come from a data file: of their conversions only the first number is filled
// in.
TEST_F(BriefingTest, BriefingFollowsTechLevelAndVictoryCondition) {
  char buf[64];
  Planet& p = kal.planet;
  p.victoryGoop = 300;
  p.victoryEnemyBuildings = 2;
  p.victoryEPoints = -1234;
  EXPECT_STREQ(p.GetMissionBriefingString(buf, 4, sizeof buf), "Lvl 4");
  EXPECT_STREQ(p.GetMissionBriefingString(buf, 0, sizeof buf), "Lvl 0");
  EXPECT_EQ(p.GetMissionBriefingString(buf, 5, sizeof buf), buf);
  EXPECT_STREQ(buf, "Make   300 goop, %s %x %n%");
  p.victoryGoop = 0;
  EXPECT_STREQ(p.GetMissionBriefingString(buf, 200, sizeof buf), "Destroy %d buildings");
  p.victoryEnemyBuildings = 0;
  EXPECT_STREQ(p.GetMissionBriefingString(buf, 9, sizeof buf), "Score -1234 points");
  EXPECT_STREQ(p.GetMissionBriefingString(buf, 9, 8), "Score -");
  strings[551] = nullptr;
  EXPECT_STREQ(p.GetMissionBriefingString(buf, 9, sizeof buf), "");
}

// The tech level's own texts tell of the campaign's planets, each the planet of that level. A
// custom game at any tech level is briefed on the goal its own level sets, as a campaign is from
// the fifth planet on.
TEST_F(BriefingTest, ACustomGameIsBriefedOnItsOwnGoalAtEveryTechLevel) {
  control.Flags.Clear(GF_CONQUEST);
  char buf[64];
  Planet& p = kal.planet;
  struct Case {
    UWORD goop, buildings;
    SLONG points;
    const char* want;
  } cases[] = {
      {1600, 0, 0, "Make  1600 goop, %s %x %n%"},
      {0, 3, 0, "Destroy %d buildings"},
      {0, 0, 750, "Score 750 points"},
  };
  for (const Case& c : cases) {
    p.victoryGoop = c.goop;
    p.victoryEnemyBuildings = c.buildings;
    p.victoryEPoints = c.points;
    for (const UBYTE tech : {UBYTE(0), UBYTE(1), UBYTE(4), UBYTE(5), UBYTE(30)})
      EXPECT_STREQ(p.GetMissionBriefingString(buf, tech, sizeof buf), c.want) << "tech " << int(tech);
  }
}

}  // namespace
