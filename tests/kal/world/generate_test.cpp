// Tests of Planet::Generate as a whole: the same level always gives the same world, a new world
// starts clean, the default planet is a sound level, the zones are taken over, and damaged level
// data gives a world rather than a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include "kal/core/control.h"
#include "tests/kal/world/planet_fixture.h"

namespace {

using fixtures::V;
using planettest::GridBytes;
using planettest::PlanetTest;

class GenerateTest : public PlanetTest {
 protected:
  void SetUp() override {
    PlanetTest::SetUp();
    planettest::InstallMakers();
    kal.planet = ::planet;
  }
  // Generate with its diagnostics kept off the test output.
  static std::string Quietly() {
    testing::internal::CaptureStdout();
    kal.planet.Generate();
    return testing::internal::GetCapturedStdout();
  }
};

// Everything of generation follows from the level: a second run, begun from another shared seed
// and over the first run's world, gives the same grid byte for byte, makes the same plants and
// creatures in the same order and leaves the shared generator in the same state.
TEST_F(GenerateTest, SameLevelGivesTheSameWorld) {
  control.Seed = 4321;
  Quietly();
  const std::vector<UBYTE> first = GridBytes();
  const auto plants = planettest::plantsMade;
  const auto creatures = planettest::creaturesMade;
  const UWORD seed = control.Seed;
  const Planet level = kal.planet;

  planettest::plantsMade.clear();
  planettest::creaturesMade.clear();
  control.Seed = 17;
  Quietly();
  EXPECT_TRUE(GridBytes() == first);
  EXPECT_EQ(V(control.Seed), seed);
  EXPECT_EQ(std::memcmp(&level, &kal.planet, sizeof level), 0);
  ASSERT_EQ(planettest::plantsMade.size(), plants.size());
  for (size_t i = 0; i < plants.size(); ++i) EXPECT_EQ(V(planettest::plantsMade[i].xy), V(plants[i].xy)) << i;
  ASSERT_EQ(planettest::creaturesMade.size(), creatures.size());
  EXPECT_FALSE(plants.empty());
}

TEST_F(GenerateTest, OtherSeedsGiveOtherWorlds) {
  Quietly();
  const std::vector<UBYTE> first = GridBytes();
  for (UWORD seed : {2, 9377, 65535}) {
    kal.planet.seed = seed;
    Quietly();
    EXPECT_FALSE(GridBytes() == first) << seed;
  }
}

// The default level: seas and land, a block on every tile, the first four landing sites on dry
// land, its forests grown, its herd of six wild mules and its two deposits in place.
TEST_F(GenerateTest, DefaultPlanetIsASoundLevel) {
  EXPECT_EQ(std::memcmp(&kal.planet, &::planet, sizeof ::planet), 0);
  const std::string out = Quietly();
  EXPECT_EQ(out, "");  // no tile without a block
  SLONG water = 0, land = 0;
  for (auto& row : kal.grid)
    for (GridTile& g : row) {
      ASSERT_NE(g.Block, BLOCK_REPICK);
      (g.Type() == TERRAIN_WATER ? water : land) += 1;
    }
  EXPECT_GT(water, MAP_POINTS / 20);
  EXPECT_GT(land, MAP_POINTS / 2);
  for (SLONG i = 0; i < 4; ++i) {
    const XY site = kal.planet.dropSites[i];
    EXPECT_GT(site.TerrainAt(), TERRAIN_SHALLOW) << i;
    EXPECT_GT(site.AltAt(), 2 * kal.planet.seaLevel) << i;
  }
  EXPECT_GE(planettest::plantsMade.size(), 20u);
  ASSERT_EQ(planettest::creaturesMade.size(), 6u);
  for (const auto& m : planettest::creaturesMade) {
    EXPECT_EQ(m.plyr, WILD_PLAYER);
    EXPECT_EQ(m.species, CRS_MULE);
  }
  SLONG deposits = 0;
  for (auto& row : kal.grid)
    for (GridTile& g : row) deposits += g.minerals >= 20;
  EXPECT_GT(deposits, 10);
}

// A new world keeps no things and no running terrain changes of the old one, but the map's
// clearing touches only heights, blocks, light, orientation, thing lists and flags: the
// radiation of every tile is still the 9 it held. The spare tile is a copy of tile (1, 1) at
// full light.
TEST_F(GenerateTest, NewWorldStartsWithoutThingsAndKeepsRadiation) {
  fixtures::FlatLand(1000, TERRAIN_TEMPERATE_FLAT);
  fixtures::PlacePlant(XY(3000, 3000));
  fixtures::PlaceCreature(XY(3000, 3000));
  fixtures::PlaceEffect(XY(3000, 3000), 1);
  kal.topoMorpher.Flat(XY(6000, 6000), 1, 9000, 1);
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.radiation = 9;
  planettest::plantsMade.clear();
  planetHooks.createPlant = nullptr;  // the world's own plants are the old ones only
  planetHooks.createCreature = nullptr;
  Quietly();
  for (const Plant& p : kal.plants) EXPECT_FALSE(p.Valid());
  for (const Creature& c : kal.creatures) EXPECT_FALSE(c.Valid());
  for (const Effect& e : kal.effects) EXPECT_FALSE(e.Valid());
  EXPECT_EQ(V(kal.numPlants), 0);
  EXPECT_EQ(V(kal.numCreatures), 0);
  EXPECT_EQ(V(kal.numEffects), 0);
  EXPECT_EQ(V(kal.planet.biomass), 0);
  EXPECT_EQ(kal.topoMorpher.numTopos, 0);
  for (auto& row : kal.grid)
    for (GridTile& g : row) {
      ASSERT_EQ(g.radiation, 9);
      ASSERT_FALSE(g.things.Valid());
    }
  GridTile expect = kal.grid[1][1];
  expect.Shade = 0x3f00;
  EXPECT_EQ(std::memcmp(&defaultGridTile, &expect, sizeof expect), 0);
}

// The zones of the level's items are taken over at the end, in item order.
TEST_F(GenerateTest, EtherealZonesComeFromTheItems) {
  for (Stuff& s : kal.planet.stuff) s.type = STUFF_NOTHING;
  kal.planet.stuff[3] = Stuff{XY(4000, 5000), STUFF_EZCRAB, 10, 0xFF, 6};
  kal.planet.stuff[9] = Stuff{XY(7000, 2000), STUFF_EZTEMPLE, 4, 3, 2};
  Quietly();
  ASSERT_EQ(kal.ezHandler.numZones, 2);
  EXPECT_EQ(V(kal.ezHandler.eZones[0].loc), XY(4000, 5000));
  EXPECT_EQ(kal.ezHandler.eZones[0].type, STUFF_EZCRAB);
  EXPECT_EQ(V(kal.ezHandler.eZones[1].loc), XY(7000, 2000));
  EXPECT_EQ(kal.ezHandler.eZones[1].type, STUFF_EZTEMPLE);
}

// Levels come from files and peers. Whatever their heights, climate and items hold, generation
// ends with a complete map: every corner between 0 and the 16-bit top, every type a terrain type.
TEST_F(GenerateTest, DamagedLevelsStillGiveAWorld) {
  struct Case {
    SWORD seaLevel, meanTemp, startAlt;
    UWORD scaler, seed;
    XY cold;
  } cases[] = {
      {0, 100, 4096, 12288, 1, XY(0, 0)},
      {-32768, -32768, -32768, 0, 0, XY(-32768, -32768)},
      {32767, 32767, 32767, 65535, 65535, XY(32767, 32767)},
      {-1, 50, 32767, 65535, 512, XY(16384, -1)},
      {384, 200, -20000, 64, 7, XY(100, 100)},
  };
  for (const Case& c : cases) {
    Reset();
    planettest::InstallMakers();
    Planet& p = kal.planet;
    p.seaLevel = c.seaLevel;
    p.meanTemp = c.meanTemp;
    p.startAlt = c.startAlt;
    p.scaler = c.scaler;
    p.seed = c.seed;
    p.boundaries[1] = c.cold;
    for (SLONG i = 0; i < MAX_STUFF; ++i) {
      Stuff& s = p.stuff[i];
      s.type = UBYTE(1 + i % (MAX_STUFF_TYPES - 1));
      s.loc = XY(i * 997, -i * 1513);
      s.b5 = UBYTE(i * 37);
      s.b6 = UBYTE(i * 91);
      s.b7 = 0xFF;
    }
    Quietly();
    for (auto& row : kal.grid)
      for (GridTile& g : row) {
        ASSERT_GE(g.Alt, 0) << c.seaLevel;
        ASSERT_LE(g.Type(), TERRAIN_ROCK);
      }
  }
}

}  // namespace
