// Plants: creation, the one-a-turn rotation, growth, crowding, seeding and its limits, old soil and
// radiation, withering, felling and damage.
#include <gtest/gtest.h>

#include "kal/core/control.h"
#include "kal/world/geometry.h"
#include "tests/kal/sim/sim_fixture.h"

using fixtures::V;

namespace {

class PlantTest : public simfix::SimTest {
 protected:
  // Updates plant p alone, as the rotation would on its turn.
  void UpdateOnly(Plant* p) {
    kal.plantToUpdate = p->idx;
    Plant::UpdateAll();
  }
};

TEST_F(PlantTest, APlantStandsNearTheMiddleOfItsTileAndCountsForItsOwner) {
  Plant* p = Plant::Create(WILD_PLAYER, PSP_BULB, XY(10 * 256, 20 * 256 + 255));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(V(p->loc), XY(10 * 256 + 96, 20 * 256 + 63 + 96));
  EXPECT_EQ(V(p->health), 4);
  EXPECT_EQ(V(p->age), 0);
  EXPECT_EQ(V(kal.numPlants), 1);
  EXPECT_EQ(V(kal.planet.biomass), 1);
  Plant* q = Plant::Create(1, PSP_PALM, XY(11 * 256, 20 * 256));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(V(kal.players[1].theBase.trees), 1);
  EXPECT_EQ(V(kal.players[1].ePoints), 2);
}

TEST_F(PlantTest, ASpeciesBeyondTheTableGrowsNothing) {
  EXPECT_EQ(Plant::Create(WILD_PLAYER, 12, XY(2560, 2560)), nullptr);
  EXPECT_EQ(Plant::Create(0, 200, XY(2560, 2560)), nullptr);
  EXPECT_EQ(V(kal.numPlants), 0);
}

TEST_F(PlantTest, TheRotationStepsByEightAndStartsTheNextOffsetPastTheEnd) {
  struct Case {
    SWORD before, after;
  } cases[] = {{0, 8}, {503, 511}, {504, 512}, {512, 1}, {511, 0}, {505, 2}};
  for (const Case& c : cases) {
    kal.plantToUpdate = c.before;
    Plant::UpdateAll();
    EXPECT_EQ(V(kal.plantToUpdate), c.after) << c.before;
  }
}

TEST_F(PlantTest, OnlyThePlantWhoseTurnItIsGrows) {
  Plant* a = Plant::Create(WILD_PLAYER, PSP_BULB, XY(2560, 2560));
  Plant* b = Plant::Create(WILD_PLAYER, PSP_BULB, XY(5120, 5120));
  kal.plantToUpdate = 1;
  Plant::UpdateAll();
  EXPECT_EQ(V(a->age), 0);
  EXPECT_EQ(V(b->age), 1);
  EXPECT_EQ(V(b->health), 7);  // temperate flat gives a bulb 3
}

TEST_F(PlantTest, GrowthRaisesTheStageWhichNeverFalls) {
  Plant* p = Plant::Create(WILD_PLAYER, PSP_WAXLEAF, XY(2560, 2560));  // +5 on temperate flat
  UpdateOnly(p);
  EXPECT_EQ(V(p->health), 9);
  EXPECT_EQ(V(p->sprIndex), 1);
  UpdateOnly(p);
  UpdateOnly(p);
  EXPECT_EQ(V(p->health), 19);
  EXPECT_EQ(V(p->sprIndex), 2);
  p->Tile()->minerals = 0;  // exhausted soil: 4 a turn
  UpdateOnly(p);
  EXPECT_EQ(V(p->health), 15);
  EXPECT_EQ(V(p->sprIndex), 2);
}

TEST_F(PlantTest, RadiationComesOnTopOfTheLossOnBarrenSoil) {
  Plant* p = Plant::Create(WILD_PLAYER, PSP_BULB, XY(2560, 2560));
  p->health = 20;
  p->Tile()->minerals = 0;
  p->Tile()->radiation = 3;
  UpdateOnly(p);
  EXPECT_EQ(V(p->health), 13);
}

TEST_F(PlantTest, TheFirstOfTenCrowdedBulbsToGrowDies) {
  for (int i = 0; i < 10; ++i) Plant::Create(WILD_PLAYER, PSP_BULB, XY(2560 + (i % 3) * 256, 2560 + (i / 3) * 256));
  Plant* first = &kal.plants[4];  // the middle tile
  UpdateOnly(first);
  EXPECT_FALSE(first->Valid());  // a bulb holds 2 wood: it withers and goes at once
  EXPECT_EQ(V(kal.numPlants), 9);
  EXPECT_EQ(V(kal.grid[11][11].minerals), 42);
}

// A bulb with three bulbs in the row above it (four in its 3x3, more than its 3) dies of the crowd,
// but on a seeding update it still seeds first: the walk's one step south, to a free tile, is taken.
TEST_F(PlantTest, ACrowdedPlantStillSeedsOnItsSeedingUpdateAsItDies) {
  Plant* p = Plant::Create(WILD_PLAYER, PSP_BULB, XY(20 * 256, 20 * 256));
  for (int dx = -1; dx <= 1; ++dx) Plant::Create(WILD_PLAYER, PSP_BULB, XY((20 + dx) * 256, 19 * 256));
  p->age = 3;  // the next update is a seeding one (every 4)
  UWORD seed = 1;
  for (UWORD s = 1;; ++s) {
    UWORD t = s;
    if (simfix::NextDraw(t, 9) == 4) {  // hdxy[4]: (0, 256), one tile south
      seed = s;
      break;
    }
  }
  control.Seed = seed;
  UpdateOnly(p);
  EXPECT_FALSE(p->Valid());  // 2 wood: it withers and goes at once
  EXPECT_EQ(V(kal.numPlants), 4);
  Plant* s = kal.grid[21][20].GetAnyPlant(0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(V(s->health), 4);
  EXPECT_EQ(V(s->age), 0);
}

TEST_F(PlantTest, AWildPlantDoesNotSeedAtFourHundredAndTwelvePlantsButAnOwnedOneDoes) {
  Plant* p = Plant::Create(WILD_PLAYER, PSP_BULB, XY(2560, 2560));
  p->age = 3;  // the next update is a seeding one (every 4)
  kal.numPlants = WILD_PLANT_LIMIT;
  UpdateOnly(p);
  EXPECT_EQ(fixtures::Draws(), 0u);
  p->player = 0;
  p->age = 3;
  UpdateOnly(p);
  EXPECT_GT(fixtures::Draws(), 0u);
}

TEST_F(PlantTest, ASeedlingLandsWhereTheWalkAndOffsetsSay) {
  Plant* p = Plant::Create(WILD_PLAYER, PSP_BULB, XY(20 * 256, 20 * 256));
  p->age = 3;
  UWORD seed = control.Seed;
  const SLONG step = simfix::NextDraw(seed, 9);
  const SLONG dy = simfix::NextDraw(seed, 255) - 128;
  const SLONG dx = simfix::NextDraw(seed, 255) - 128;
  UpdateOnly(p);
  if (step == 8) {
    EXPECT_EQ(V(kal.numPlants), 1);  // no move: the tile holds the parent
    return;
  }
  ASSERT_EQ(V(kal.numPlants), 2);
  const XY walk = p->loc + hdxy[step];
  const XY spot = walk.BaseTile() + XY((walk.x + dx) & 255, (walk.y + dy) & 255);
  Plant& s = kal.plants[1];
  EXPECT_EQ(V(s.loc), spot.BaseTile() + XY(((spot.x & 255) >> 2) + 96, ((spot.y & 255) >> 2) + 96));
  EXPECT_EQ(V(s.age), 0);
  EXPECT_FALSE(s.IsNew());  // the second pass cleared the mark
}

TEST_F(PlantTest, ADeadTreeKeepsItsWoodForTwoUpdatesThenGivesMineralsBack) {
  Plant* p = Plant::Create(WILD_PLAYER, PSP_WAXLEAF, XY(2560, 2560));  // wood 8
  p->health = 1;
  p->Tile()->minerals = 0;
  UpdateOnly(p);
  EXPECT_TRUE(p->IsDead());
  EXPECT_EQ(V(p->wood), 4);
  EXPECT_EQ(V(p->sprIndex), 6);
  UpdateOnly(p);
  EXPECT_EQ(V(p->wood), 0);
  EXPECT_TRUE(p->Valid());
  UpdateOnly(p);
  EXPECT_FALSE(p->Valid());
  EXPECT_EQ(V(kal.grid[10][10].minerals), 2);
  EXPECT_EQ(V(kal.planet.biomass), 0);
}

TEST_F(PlantTest, AFelledTreeHoldsHalfItsHealthAndItsSpeciesWood) {
  Plant* p = Plant::Create(WILD_PLAYER, PSP_WAXLEAF, XY(2560, 2560));
  p->health = 20;
  p->sprIndex = 2;
  p->flags = PF_MARKED | PF_HARVEST;
  p->ChopDown();
  EXPECT_EQ(V(p->wood), 18);
  EXPECT_EQ(V(p->sprIndex), 5);
  EXPECT_EQ(V(p->flags), PF_FALLEN | PF_DEAD);
  EXPECT_EQ(V(p->health), 0);
}

TEST_F(PlantTest, DamageKillsOnceAndReportsTheDead) {
  Plant* p = Plant::Create(WILD_PLAYER, PSP_CONE, XY(2560, 2560));  // wood 4
  p->health = 10;
  EXPECT_FALSE(p->Damage(9, nullptr));
  EXPECT_EQ(V(p->health), 1);
  EXPECT_TRUE(p->Damage(9, nullptr));
  EXPECT_EQ(V(p->wood), 0);
  EXPECT_TRUE(p->Valid());
  EXPECT_TRUE(p->Damage(9, nullptr));
  EXPECT_EQ(V(p->wood), 0);
}

TEST_F(PlantTest, ErasingTheImageIsLeftToTheDisplay) {
  static int erased = 0;
  erased = 0;
  const PlantHooks wired = plantHooks;
  plantHooks.eraseImage = [](Plant&) { ++erased; };
  Plant* p = Plant::Create(WILD_PLAYER, PSP_BULB, XY(2560, 2560));
  p->Damage(10, nullptr);
  EXPECT_FALSE(p->Valid());
  EXPECT_EQ(erased, 1);
  plantHooks = PlantHooks{};
  Plant* q = Plant::Create(WILD_PLAYER, PSP_BULB, XY(2560, 2560));
  q->Damage(10, nullptr);  // without a display nothing is drawn and nothing differs
  EXPECT_FALSE(q->Valid());
  plantHooks = wired;
}

}  // namespace
