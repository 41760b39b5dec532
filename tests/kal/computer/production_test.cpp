// The computer player's creature production: the job its gene labs breed for while an upgrade
// waits for a builder creature or for wood, the base cycle that paces production when a base has
// no lab, and the work point with the workers it calls in.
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
    mill = fixtures::PlaceBuilding(1, BCID_SAWMILL, Centre(46, 40));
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
  Building* mill = nullptr;
  Building* farm = nullptr;
};

// While no builder creature lives and an upgrade is paid for and unfinished, or one its scores take
// waits (the gene lab's stage 1 at tech level 4 scores 80 + 50; the farm's at tech level 5,
// 50 + 50), the lab breeds a builder (the crab, the best scored builder at equal study) before the
// job its shares want. Once a builder lives, however many upgrades wait (the sawmill's beside the
// farm's), it breeds by its shares:
// here the worker, the mule, furthest below its share (20 % against 15 % builders, whose creatures
// are all counted as fighters). No upgrade its scores take (upgrade -100: 80 - 100 and 50 - 100),
// or none its tech allows, and the shares choose the worker too. A creature with the mule in its
// gene over the crab is a worker and no builder. When no species can build, the next job is bred
// as ever.
TEST_F(ProductionTest, AnUpgradeWaitingForBuildersMakesTheLabBreedThemFirst) {
  const struct {
    const char* what;
    SBYTE tech;
    int paid;      // 1: the farm's upgrade is paid for and unfinished; 2: the sawmill's too
    int builders;  // crabs of player 1 alive
    bool muleCrab; // a mule over a crab of player 1 lives
    SBYTE upgrade;
    bool crabsStudied;
    UBYTE job, species;
  } cases[] = {
      {"nothing to upgrade at tech 3", 3, false, 0, false, 50, true, C_JOB_WORK, CRS_MULE},
      {"the farm's upgrade paid for, no builder", 3, true, 0, false, 50, true, C_JOB_BUILD, CRS_CRAB},
      {"the farm's upgrade paid for, a worker with the crab in its gene", 3, true, 0, true, 50, true, C_JOB_BUILD,
       CRS_CRAB},
      {"the farm's upgrade paid for, one builder alive", 3, true, 1, false, 50, true, C_JOB_WORK, CRS_MULE},
      {"the farm's upgrade paid for, two builders alive", 3, true, 2, false, 50, true, C_JOB_WORK, CRS_MULE},
      {"the farm's and the sawmill's upgrades paid for, no builder", 3, 2, 0, false, 50, true, C_JOB_BUILD, CRS_CRAB},
      {"the farm's and the sawmill's upgrades paid for, one builder alive", 3, 2, 1, false, 50, true, C_JOB_WORK,
       CRS_MULE},
      {"the gene lab's upgrade scored at tech 4, no builder", 4, false, 0, false, 50, true, C_JOB_BUILD, CRS_CRAB},
      {"the farm's upgrade scored at tech 5, no builder", 5, false, 0, false, 50, true, C_JOB_BUILD, CRS_CRAB},
      {"upgrades scored below nothing, no builder", 5, false, 0, false, -100, true, C_JOB_WORK, CRS_MULE},
      {"upgrades scored, a builder alive", 5, false, 1, false, 50, true, C_JOB_WORK, CRS_MULE},
      {"the upgrade paid for, no species can build", 3, true, 0, false, 50, false, C_JOB_WORK, CRS_MULE},
  };
  bool first = true;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    if (!first) TearDown(), SetUp();
    first = false;
    Player& p = kal.players[1];
    p.techLevel = k.tech;
    farm->buildToStage = k.paid ? 1 : 0;
    mill->buildToStage = k.paid > 1 ? 1 : 0;
    for (int n = 0; n < k.builders + (k.muleCrab ? 1 : 0); ++n) {
      Creature* crab = fixtures::PlaceCreature(Centre(30 + 2 * n, 45), 1);
      crab->species = n < k.builders ? CRS_CRAB : CRS_MULEOCRAB;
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

// Player 1 has three builder creatures and breeds by shares of all fighters, so the shares want a
// fighter. While an upgrade wants wood and no worker lives the lab breeds a worker, the mule; once
// one lives, it breeds by its shares: the farm's upgrade, paid for, needs 480 - 240 = 240 build points,
// twelve disks of the stage-0 sawmill; not paid for yet, the scores take it at tech 5 (50 + 50),
// and the gene lab's (80 + 50, 600 - 280 = 320). The wood must cover the upgrade and what the
// damaged buildings lack. Wood enough at hand, a worker alive, or no upgrade the scores take, and
// the shares choose.
TEST_F(ProductionTest, AnUpgradeWaitingForWoodMakesTheLabBreedAWorker) {
  const struct {
    const char* what;
    SBYTE tech;
    bool paid;
    int mules;
    UBYTE wood;
    SWORD labShort;
    SBYTE upgrade;
    UBYTE job;
  } cases[] = {
      {"the farm's upgrade paid for, no wood, no worker", 3, true, 0, 0, 0, 50, C_JOB_WORK},
      {"paid for, no wood, one worker", 3, true, 1, 0, 0, 50, C_JOB_FIGHT},
      {"paid for, no wood, three workers", 3, true, 3, 0, 0, 50, C_JOB_FIGHT},
      {"paid for, the sawmill holds its 240", 3, true, 0, 12, 0, 50, C_JOB_FIGHT},
      {"paid for, the sawmill holds its 240 and the lab is 20 short", 3, true, 0, 12, 20, 50, C_JOB_WORK},
      {"paid for, the sawmill holds 260, the lab 20 short", 3, true, 0, 13, 20, 50, C_JOB_FIGHT},
      {"two upgrades scored at tech 5, the sawmill holds 300", 5, false, 0, 15, 0, 50, C_JOB_WORK},
      {"two upgrades scored at tech 5, the sawmill holds 320", 5, false, 0, 16, 0, 50, C_JOB_FIGHT},
      {"upgrades scored below nothing, no wood", 5, false, 0, 0, 0, -100, C_JOB_FIGHT},
  };
  bool first = true;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    if (!first) TearDown(), SetUp();
    first = false;
    Personality& per = computers[1].personality;
    per.creatureRatios[0] = 0, per.creatureRatios[1] = 0, per.creatureRatios[2] = 100;
    per.upgrade = k.upgrade;
    kal.players[1].techLevel = k.tech;
    lab->build = SWORD(buildingBMax[BCID_GENELAB][0] - k.labShort);
    mill->build = buildingBMax[BCID_SAWMILL][0];
    mill->Wood() = k.wood;
    farm->build = buildingBMax[BCID_FARM][0];
    farm->buildToStage = k.paid ? 1 : 0;
    for (int n = 0; n < 3 + k.mules; ++n) {
      Creature* cr = fixtures::PlaceCreature(Centre(30 + 2 * n, 47), 1);
      cr->species = n < 3 ? CRS_CRAB : CRS_MULE;
      creatureInfo[cr->idx].SetJob(n < 3 ? C_JOB_BUILD : C_JOB_FIGHT);
    }
    Breed();
    EXPECT_EQ(lab->mode, k.job);
    if (k.job == C_JOB_WORK) {
      EXPECT_EQ(lab->SpeciMake(), CRS_MULE);
    }
  }
}

// The work point at tile (60, 40) and a staging point at (40, 60) with five mules and a dino; a
// defence point by the work point with a mule. A point's members are the creatures its rules bring
// there: served (turn 96: point 6) while the farm's upgrade, paid for, waits for its 240 build
// points of wood, the work point takes no mule off the staging point, as with the wood at hand,
// and every creature stays where it was.
TEST_F(ProductionTest, TheWorkPointTakesNoWorkerOffAnotherPointWhileAnUpgradeWaitsForWood) {
  for (const UBYTE wood : {UBYTE(0), UBYTE(12)}) {
    SCOPED_TRACE(int(wood));
    if (wood) TearDown(), SetUp();
    Computer& c = computers[1];
    lab->build = buildingBMax[BCID_GENELAB][0];
    mill->build = buildingBMax[BCID_SAWMILL][0];
    mill->Wood() = wood;
    farm->build = buildingBMax[BCID_FARM][0];
    farm->buildToStage = 1;
    XY work = Centre(60, 40), stage = Centre(40, 60), defend = Centre(61, 41);
    c.gPoints[6].SetupPoint(work, 1, GPOINT_WORK, 1);
    c.gPoints[5].SetupPoint(stage, 1, GPOINT_STAGE);
    c.gPoints[7].SetupPoint(defend, 1, GPOINT_DEFEND);
    c.workPointNo = 6;
    Creature* mules[5];
    for (int k = 0; k < 5; ++k) {
      mules[k] = fixtures::PlaceCreature(Centre(40 + 4 * k, 58), 1);
      mules[k]->species = CRS_MULE;
      c.gPoints[5].AddCreature(SWORD(mules[k]->idx));
    }
    Creature* dino = fixtures::PlaceCreature(Centre(58, 42), 1);
    c.gPoints[5].AddCreature(SWORD(dino->idx));
    Creature* defender = fixtures::PlaceCreature(Centre(61, 42), 1);
    defender->species = CRS_MULE;
    creatureInfo[defender->idx].SetJob(C_JOB_FIGHT);
    c.gPoints[7].AddCreature(SWORD(defender->idx));
    ASSERT_EQ(bool(c.UpgradeWantsWood()), wood == 0);
    control.Turn = 96;
    c.UpdateAllGuardPoints();
    for (int k = 0; k < 5; ++k) {
      EXPECT_FALSE(c.gPoints[6].IsHere(SWORD(mules[k]->idx))) << k;
      EXPECT_TRUE(c.gPoints[5].IsHere(SWORD(mules[k]->idx))) << k;
      EXPECT_EQ(fixtures::V(mules[k]->turf), Centre(40, 60)) << k;
    }
    EXPECT_TRUE(c.gPoints[5].IsHere(SWORD(dino->idx)));
    EXPECT_TRUE(c.gPoints[7].IsHere(SWORD(defender->idx)));
    EXPECT_EQ(fixtures::V(c.gPoints[6].creaturesHere), 0);
    EXPECT_EQ(fixtures::V(c.gPoints[5].creaturesHere), 6);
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

// The work point lies 12 tiles beyond the sawmill (the nearest of the farm and the sawmill to the
// base's centre, (38, 40)) on the line from the power station at (36, 40): at (58, 40). A mule
// serving it reaches trees within 1536 of it (twice its smarts of 512, and 512), and the critical
// number of trees is 10. Workers are sent to fell where the base nearest the place knows of more
// than 10 trees (its awareness). While more than 10 live trees stand within that reach of its
// place and its base knows of more than 10, the point stays there; otherwise it goes to the tree
// nearest to that place that has more than 10 within the reach about it and whose nearest base
// knows of more than 10, one within 5120 of the centre of a base's buildings before any other
// (base 1's: tile (43, 40)), even when one outside every base is nearer; with none in a base, to
// the nearest such tree outside. Without a worker at the point, a working sawmill with power or
// such a forest, it stays. A second base is a turret at (80, 40), with a forest of its own at (77-80,
// 46-48), whose tree nearest the point is at (77, 46). The workers' trunks go to the built sawmill
// nearest them: with a second one, with power, at (44, 58), the base's forest (44-47, 52-54) is
// felled for it, and the trees by the point (56-59, 42-44) and the nearer forest (54-57, 48-50) for
// the first, at (46, 40); while that one has no power, the point goes to the base's forest.
TEST_F(ProductionTest, TheWorkPointFollowsTheForestItsWorkersFell) {
  const struct {
    const char* what;
    int byThePoint;        // trees within the mule's reach of the place
    int forest, nearer;    // trees of the two forests of the base, 11 tiles and 8 tiles from it
    int outside;           // trees of a forest 21 tiles from the base's centre, 7 from the point
    bool worker, working;  // a mule serves the point; the sawmill works
    ULONG known;           // the trees base 1's awareness counts
    int second;            // with a second base: the trees of its forest, and as many known there
    XY at;
    bool millUnpowered = false;  // the sawmill stands without power: it would cut none of their trunks
    bool southMill = false;      // a second sawmill, with power, at (44, 58), by the base's forest
  } cases[] = {
      {"eleven trees within the workers' reach", 11, 11, 0, 0, true, true, 11, 0, Centre(58, 40)},
      {"ten trees by it, a forest in the base", 10, 11, 0, 0, true, true, 11, 0, Centre(47, 52)},
      {"no tree by it, two forests in the base: the nearer", 0, 11, 11, 0, true, true, 11, 0, Centre(57, 48)},
      {"a forest of ten trees", 0, 10, 0, 0, true, true, 11, 0, Centre(58, 40)},
      {"a forest outside the base only", 0, 0, 0, 11, true, true, 11, 0, Centre(64, 44)},
      {"forests in and outside the base", 0, 11, 0, 11, true, true, 11, 0, Centre(47, 52)},
      {"a forest in the base, no worker at the point", 0, 11, 0, 0, false, true, 11, 0, Centre(58, 40)},
      {"a forest in the base, the sawmill off", 0, 11, 0, 0, true, false, 11, 0, Centre(58, 40)},
      {"a forest in the base, the sawmill without power", 0, 11, 0, 0, true, true, 11, 0, Centre(58, 40), true},
      {"eleven trees by it, ten known to its base", 11, 11, 0, 11, true, true, 10, 0, Centre(58, 40)},
      {"ten known to base 1, eleven to a second base", 0, 11, 0, 0, true, true, 10, 11, Centre(77, 46)},
      {"eleven known to base 1 and to a second base: the nearer", 0, 11, 0, 0, true, true, 11, 11, Centre(47, 52)},
      {"ten known to base 1 and to a second base", 0, 11, 0, 0, true, true, 10, 10, Centre(58, 40)},
      {"eleven trees by it, a second sawmill with power", 11, 11, 0, 0, true, true, 11, 0, Centre(58, 40), false, true},
      {"eleven trees by it for the sawmill without power, the forest for one with it", 11, 11, 0, 0, true, true, 11,
       0, Centre(47, 52), true, true},
      {"two forests in the base, the nearer for the sawmill without power", 0, 11, 11, 0, true, true, 11, 0,
       Centre(47, 52), true, true},
  };
  bool first = true;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    if (!first) TearDown(), SetUp();
    first = false;
    Computer& c = computers[1];
    c.personality.criticalNumTrees = 10;
    Building* ps = fixtures::PlaceBuilding(1, BCID_POWERSTATION, Centre(36, 40));
    c.SlapDownBuilding(ps);
    kal.players[1].theBase.center = Centre(38, 40);
    c.PlaceWorkPoint();
    ASSERT_EQ(c.workPointNo, 4);
    ASSERT_EQ(fixtures::V(c.gPoints[4].loc), Centre(58, 40));
    Creature* mule = fixtures::PlaceCreature(Centre(58, 41), 1);
    mule->species = CRS_MULE;
    if (k.worker) c.gPoints[4].AddCreature(SWORD(mule->idx));
    if (!k.working) mill->flags |= BF_DISABLED;
    if (!k.millUnpowered) mill->flags |= BF_POWERED;
    if (k.southMill) fixtures::PlaceBuilding(1, BCID_SAWMILL, Centre(44, 58))->flags |= BF_POWERED;
    for (int i = 0; i < k.byThePoint; ++i) fixtures::PlacePlant(Centre(56 + i % 4, 42 + i / 4));
    for (int i = 0; i < k.forest; ++i) fixtures::PlacePlant(Centre(44 + i % 4, 52 + i / 4));
    for (int i = 0; i < k.nearer; ++i) fixtures::PlacePlant(Centre(54 + i % 4, 48 + i / 4));
    for (int i = 0; i < k.outside; ++i) fixtures::PlacePlant(Centre(64 + i % 4, 44 + i / 4));
    c.baseAwareness[1].treesInForest = k.known;
    if (k.second) {
      Building* turret = fixtures::PlaceBuilding(1, BCID_TURRET, Centre(80, 40));
      c.buildingInBase[turret->idx % 64] = 2;
      c.numberOfBases = 2;
      for (int i = 0; i < k.second; ++i) fixtures::PlacePlant(Centre(77 + i % 4, 46 + i / 4));
      c.baseAwareness[2].treesInForest = ULONG(k.second);
    }
    c.PlaceWorkPoint();
    EXPECT_EQ(c.workPointNo, 4);
    EXPECT_EQ(fixtures::V(c.gPoints[4].loc), k.at);
    if (k.worker) {
      EXPECT_EQ(fixtures::V(mule->turf), k.at);  // its worker goes along
    }
  }
}

// A lab may deliver again before any creature was made, and then only once more than the delay
// (100) has passed since the last one.
TEST_F(ComputerTest, ANewCreatureWaitsMoreThanTheDelayAfterTheLast) {
  Computer& c = computers[1];
  c.personality.delayBetweenCreatures = 100;
  const struct {
    ULONG turn, last;
    bool ready;
  } cases[] = {{5, 0, true}, {150, 50, false}, {151, 50, true}, {50, 50, false}};
  for (const auto& k : cases) {
    c.computerTurn = k.turn;
    c.lastCreatureMade = k.last;
    EXPECT_EQ(c.ReadyToMakeNewCreature(), k.ready) << k.turn << " " << k.last;
  }
}

// The ratios count every slot the player owns, its creature gone or not: a slot keeps its owner and
// its creature's job. One worker and one fighter live, a fighter is dying and five fighters' slots
// are free: seven fighters and one worker of eight, work 30 - 12 = 18, build 0 - 1000, fight 70 -
// 87 = -17, so the lab breeds a worker, the mule (70 for work, of the species a stage-0 lab makes).
TEST_F(ComputerTest, ProductionCountsEverySlotThePlayerOwns) {
  Building* lab = BreedingPlayer();
  for (int k = 0; k < 8; ++k) {
    Creature* cr = fixtures::PlaceCreature(Centre(30 + k, 45), 1);
    ASSERT_NE(cr, nullptr);
    creatureInfo[cr->idx].SetJob(k == 0 ? C_JOB_WORK : C_JOB_FIGHT);
    if (k == 2) cr->state = CR_DYING;
    if (k >= 3) {
      cr->Tile()->Remove(cr);
      cr->Free();
    }
  }
  RunProductionCycle();
  EXPECT_EQ(lab->SpeciMake(), CRS_MULE);
  EXPECT_EQ(lab->mode, C_JOB_WORK);
}

// A creature at the work point is given work: while the goop is below capacity and a farm stands, a
// dead creature to collect; otherwise, while a farm (with room) or a sawmill wants it and the base
// nearest the point knows of more trees than the critical number, a tree to fell. The scans' range,
// the personality's perception of 8, is in map units: they see the point's own tile alone, and a
// tree a tile away is not found.
TEST_F(ComputerTest, ACreatureAtTheWorkPointIsGivenTheDeadOrATreeOfThePointsTile) {
  Computer& c = computers[1];
  Player& me = kal.players[1];
  me.computer = 1;
  c.personality.creaturePerception = 8;
  c.personality.criticalNumTrees = 2;
  me.theBase.goopCapacity = 1000;
  Building* farm = fixtures::PlaceBuilding(1, BCID_FARM, Centre(46, 40));
  Building* mill = fixtures::PlaceBuilding(1, BCID_SAWMILL, Centre(46, 44));
  c.SlapDownBuilding(farm);
  c.SlapDownBuilding(mill);
  const XY point = Centre(40, 40);
  Creature* worker = fixtures::PlaceCreature(point, 1);
  Creature* dead = fixtures::PlaceCreature(XY(SWORD(point.x + 40), SWORD(point.y + 40)));
  Plant* tree = fixtures::PlacePlant(XY(SWORD(point.x - 40), SWORD(point.y + 40)));
  ASSERT_TRUE(worker && dead && tree);
  worker->species = CRS_MULE;
  enum Given { NOTHING, THE_DEAD, THE_TREE };
  struct Case {
    const char* what;
    BBOOL farmBuilt, millBuilt, deadThere;
    SLONG goop;
    ULONG treesKnown;
    XY at;
    Given given;
  } cases[] = {
      {"the dead first", 1, 1, 1, 0, 3, point, THE_DEAD},
      {"no dead: the tree", 1, 0, 0, 0, 3, point, THE_TREE},
      {"trees down to the critical number", 1, 1, 0, 0, 2, point, NOTHING},
      {"a point a tile off", 1, 1, 1, 0, 3, Centre(39, 40), NOTHING},
      {"a sawmill only: no dead collected", 0, 1, 1, 0, 3, point, THE_TREE},
      {"goop at capacity, a farm only", 1, 0, 1, 1000, 3, point, NOTHING},
      {"goop at capacity and a sawmill", 1, 1, 1, 1000, 3, point, THE_TREE},
      {"neither farm nor sawmill", 0, 0, 1, 0, 3, point, NOTHING},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    farm->flags = k.farmBuilt ? BF_BUILT : 0;
    mill->flags = k.millBuilt ? BF_BUILT : 0;
    dead->state = k.deadThere ? CR_DYING : CR_RESTING;
    me.theBase.goop = k.goop;
    me.theBase.startingGoop = 0;
    c.baseAwareness[1].treesInForest = k.treesKnown;
    EXPECT_EQ(c.CreatureWork(worker, k.at), k.given != NOTHING);
    EXPECT_EQ(worker->utility == dead, k.given == THE_DEAD);
    EXPECT_EQ(worker->target == tree, k.given == THE_TREE);
    worker->StopWhateverYouWereDoing();
    worker->utility.Invalidate();
    worker->target.Invalidate();
    tree->flags = 0;
  }
}

}  // namespace
