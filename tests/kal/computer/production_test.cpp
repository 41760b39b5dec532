// The computer player's creature production: the job its gene labs breed for while an upgrade
// waits for a builder creature, and the base cycle that paces production when a base has no lab.
#include <gtest/gtest.h>

#include <string>

#include "tests/kal/computer/computer_fixture.h"

using teamfix::Centre;

namespace {

// Player 1, a computer player at tech level 3, with a gene lab, a sawmill and a farm, all built
// at stage 0, in base 1; and three fighters (dinos). Its breeding shares are the raider's: 20 %
// workers, 15 % builders, 65 % fighters, so with three fighters and nothing else the workers are
// the furthest below their share (20 - 0 against 15 - 0 and 65 - 100). Every species is studied
// far enough to be bred.
class ProductionTest : public ComputerTest {
 protected:
  void SetUp() override {
    ComputerTest::SetUp();
    control.NoPlayers = 2;
    Player& p = kal.players[1];
    p.computer = 1;
    p.techLevel = 3;
    p.theBase.goop = 2000;
    lab = fixtures::PlaceBuilding(1, BCID_GENELAB, Centre(40, 40));
    lab->creatureMade = -1;  // no creature delivered
    fixtures::PlaceBuilding(1, BCID_SAWMILL, Centre(46, 40));
    farm = fixtures::PlaceBuilding(1, BCID_FARM, Centre(52, 40));
    Computer& c = computers[1];
    c.DoSetupComputerPlayer();
    Personality& per = c.personality;
    per.creatureRatios[0] = 20, per.creatureRatios[1] = 15, per.creatureRatios[2] = 65;
    per.upgrade = 50;
    per.maxCreatures = 50;
    per.maxAgeForBaseScan = 1000;
    per.minGoopForCreatures = 100;
    for (SLONG s = 0; s < 25; ++s) p.grid.aGrid[s] = 6 << 11;
    for (int k = 0; k < 3; ++k) {
      Creature* cr = fixtures::PlaceCreature(Centre(30 + k, 45), 1);
      creatureInfo[cr->idx].SetJob(C_JOB_FIGHT);
    }
  }
  // The production's first pass starts the cycle at base 1, the next ones scan it whole, and the
  // one after that orders a creature at the idle lab.
  void Breed() {
    Computer& c = computers[1];
    c.computerTurn = 1;
    c.CreateCreatures();
    ASSERT_EQ(c.currentCreatureBase, 1);
    c.bScan.tilesPrTurn = 255;
    c.computerTurn = 2;
    for (int n = 0; n < 100 && !c.bScan.finished; ++n) c.CreateCreatures();
    ASSERT_TRUE(c.bScan.finished);
    c.computerTurn = 3;
    c.CreateCreatures();
  }
  Building* lab = nullptr;
  Building* farm = nullptr;
};

// While no builder creature lives and an upgrade waits for one, the lab breeds a builder (the
// crab, the best scored builder at equal study) before the job its shares want: whether the
// upgrade is paid for and unfinished, or one its scores take (the gene lab's stage 1 at tech level
// 4 scores 80 + 50; the farm's at tech level 5, 50 + 50). A builder alive, no upgrade its scores
// take (upgrade -100: 80 - 100 and 50 - 100), or none its tech allows, and the shares choose the
// worker, the mule. When no species can build, the next job is bred as ever.
TEST_F(ProductionTest, AnUpgradeWaitingForABuilderMakesTheLabBreedOneFirst) {
  const struct {
    const char* what;
    SBYTE tech;
    bool paid;     // the farm's upgrade is paid for and unfinished
    bool builder;  // a crab of player 1 lives
    SBYTE upgrade;
    bool crabsStudied;
    UBYTE job, species;
  } cases[] = {
      {"nothing to upgrade at tech 3", 3, false, false, 50, true, C_JOB_WORK, CRS_MULE},
      {"the farm's upgrade paid for, no builder", 3, true, false, 50, true, C_JOB_BUILD, CRS_CRAB},
      {"the farm's upgrade paid for, a builder alive", 3, true, true, 50, true, C_JOB_WORK, CRS_MULE},
      {"the gene lab's upgrade scored at tech 4, no builder", 4, false, false, 50, true, C_JOB_BUILD, CRS_CRAB},
      {"the farm's upgrade scored at tech 5, no builder", 5, false, false, 50, true, C_JOB_BUILD, CRS_CRAB},
      {"upgrades scored below nothing, no builder", 5, false, false, -100, true, C_JOB_WORK, CRS_MULE},
      {"upgrades scored, a builder alive", 5, false, true, 50, true, C_JOB_WORK, CRS_MULE},
      {"the upgrade paid for, no species can build", 3, true, false, 50, false, C_JOB_WORK, CRS_MULE},
  };
  bool first = true;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    if (!first) TearDown(), SetUp();
    first = false;
    Player& p = kal.players[1];
    p.techLevel = k.tech;
    farm->buildToStage = k.paid ? 1 : 0;
    if (k.builder) {
      Creature* crab = fixtures::PlaceCreature(Centre(34, 45), 1);
      crab->species = CRS_CRAB;
      creatureInfo[crab->idx].SetJob(C_JOB_FIGHT);  // its job does not matter, its kind does
    }
    computers[1].personality.upgrade = k.upgrade;
    if (!k.crabsStudied)
      for (UBYTE s = 0; s < 25; ++s)
        if (cInfo[s][C_JOB_BUILD] > 0) p.grid.aGrid[s] = 5 << 11;
    Breed();
    EXPECT_EQ(lab->mode, k.job);
    EXPECT_EQ(lab->SpeciMake(), k.species);
    if (!k.crabsStudied) {
      EXPECT_NE(Output().find("Player 1 wants to make a creature to build.\n"
                              "Did not find suitable creatures for first task.\nSecond best is working.\n"),
                std::string::npos);
    }
  }
}

// Base 2 has a power station and no gene lab; production's turn has passed to it, its awareness
// scan started. The lab of base 1 carries the cycle on: the scan of base 2 finishes, the lab
// breeds meanwhile, and once the awareness is too old the cycle goes on to base 1. (Before, only a
// lab of base 2 could step the scan, and production stopped for good.)
TEST_F(ProductionTest, ABaseWithoutAGeneLabDoesNotStopProduction) {
  Computer& c = computers[1];
  Building* station = fixtures::PlaceBuilding(1, BCID_POWERSTATION, Centre(70, 70));
  c.buildingInBase[station->idx % 64] = 2;
  c.numberOfBases = 2;
  c.computerTurn = 1;
  c.CreateCreatures();  // the cycle starts at base 1
  ASSERT_EQ(c.currentCreatureBase, 1);
  c.bScan.tilesPrTurn = 255;
  c.computerTurn = 2;
  for (int n = 0; n < 100 && !c.bScan.finished; ++n) c.CreateCreatures();
  c.computerTurn = 2000;  // base 1's awareness is too old: its scan is reset, then base 2's turn
  c.CreateCreatures();
  c.CreateCreatures();
  ASSERT_EQ(c.currentCreatureBase, 2);
  ASSERT_TRUE(c.bScan.started);
  ASSERT_FALSE(c.bScan.finished);
  c.bScan.tilesPrTurn = 255;
  for (int n = 0; n < 100 && !c.bScan.finished; ++n) c.CreateCreatures();
  EXPECT_TRUE(c.bScan.finished);
  EXPECT_EQ(fixtures::V(c.baseAwareness[2].finishedTurn), 2000u);
  c.computerTurn = 2001;
  c.CreateCreatures();
  EXPECT_TRUE(lab->IsGenelabBusy());
  EXPECT_EQ(lab->mode, C_JOB_WORK);
  c.computerTurn = 3001;  // base 2's awareness is too old in its turn: the scan is reset ...
  c.CreateCreatures();
  EXPECT_FALSE(c.bScan.started);
  c.CreateCreatures();  // ... and the cycle goes on to base 1
  EXPECT_EQ(c.currentCreatureBase, 1);
  EXPECT_TRUE(c.bScan.started);
}

}  // namespace
