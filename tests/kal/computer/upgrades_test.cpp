// The computer player's upgrades: when one is paid for (builders, the wood at hand and the wood
// felled for a sawmill with power), upgrades side by side, the architect on one and let go of it,
// and the gene labs and generators kept working while one is off line; on small hand-made games.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kal/computer/compscans.h"
#include "kal/core/packet.h"
#include "kal/sim/handlers.h"
#include "kal/sim/plspec.h"
#include "tests/kal/computer/build_fixture.h"
#include "kal/app/turn.h"

using teamfix::Centre;
using teamfix::Member;

namespace {

// A base at tech level 5 with a mine, a power station, a gene lab, a sawmill, a launcher, an
// operations centre and a solar collector (player 1's slot 6), all at their full build points, and
// a wind generator that keeps the base powered while the solar collector is off line. With an
// upgrade bonus of 30 the solar collector's upgrade (150 + 30) beats the best missing type, the
// farm (170), when it may be paid for. Its upgrade needs 200 - 80 = 120 build points: six disks of
// the stage-0 sawmill's wood at 20 each.
class PaymentTest : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    Computer& c = computers[1];
    kal.players[1].techLevel = 5;  // the gene lab, farm and solar collector reach stage 1
    c.personality.upgrade = 30;
    c.personality.criticalNumTrees = 10;
    const UBYTE types[] = {BCID_MINE,     BCID_POWERSTATION, BCID_GENELAB, BCID_SAWMILL,
                           BCID_LAUNCHER, BCID_OPERATIONS,   BCID_SOLAR,   BCID_WIND};
    for (UBYTE k = 0; k < 8; ++k) {
      Building* b = Stand(types[k], Centre(20 + 5 * k, 50));
      if (types[k] == BCID_SAWMILL) mill = b;
      if (types[k] == BCID_SOLAR) solar = b;
      if (types[k] == BCID_MINE) mine = b;
    }
    mill->flags |= BF_POWERED;  // it cuts the trunks workers bring it
    ASSERT_EQ(solar->idx, 64 + 6);
    kal.players[1].theBase.goop = 1000;
    kal.players[1].theBase.goopCapacity = 5000;
  }
  // A healthy creature of player 1 of that species, one that lives through the tests' walks.
  static Creature* Breed(UBYTE species, SLONG tx) { return Creature::Create(1, species, Centre(tx, 44), 60); }
  // Two builder crabs and the sawmill holding `disks` of wood.
  void TwoBuildersAndWood(SLONG disks) {
    Breed(CRS_CRAB, 36);
    Breed(CRS_CRAB, 37);
    mill->Wood() = disks;
  }
  // A mule serving the work point at tile (60, 30) by 11 trees, within 1,024 of it, its base
  // knowing of 22, chopping one: workers fell there, the rule workers are sent to fell by.
  static Creature* FellByTheWorkPoint() {
    Computer& c = computers[1];
    Creature* mule = Breed(CRS_MULE, 43);
    mule->state = CR_CHOPPING;
    XY at = Centre(60, 30);
    c.gPoints[6].SetupPoint(at, 1, GPOINT_WORK, 1);
    c.workPointNo = 6;
    c.gPoints[6].AddCreature(SWORD(mule - kal.creatures));
    for (int i = 0; i < 11; ++i) fixtures::PlacePlant(Centre(56 + (i % 4) * 2, 26 + (i / 4) * 2));
    c.baseAwareness[1].treesInForest = 22;
    return mule;
  }
  static void ExpectSolarUpgrade(const Packet& o, const PlSpec* a) {
    EXPECT_EQ(o.Action, PA_IFC_GO);
    EXPECT_EQ(o.X, a->idx);
    EXPECT_EQ(o.Y, 0x40A);
    EXPECT_EQ(o.Z, SWORD(70 << 8));  // player 1's slot 6
  }
  static void ExpectFarm(const Packet& o) {
    EXPECT_EQ(o.Action, PA_IFC_MOVE_GO);
    EXPECT_EQ(o.Y, 10);
    EXPECT_EQ(o.Z, BCID_FARM << 8);
  }
  // The building an architect is on his way to upgrade, or upgrades.
  static Building* Upgrading(PlSpec* a) { return a->ifc.go && a->ifc.submode == 4 ? a->ifc.thingTgt.IsBuilding() : nullptr; }
  // The type of the building an architect's stored order builds (255: none).
  static UBYTE OrderedTypeOf(PlSpec* a) {
    const PacketData d = computers[1].specPackets[a->idx % 5];
    return d.Action == PA_IFC_MOVE_GO && d.Y == 10 ? UBYTE(UWORD(d.Z) >> 8) : UBYTE(255);
  }
  Building* mill = nullptr;
  Building* solar = nullptr;
  Building* mine = nullptr;
};

// Only builder creatures (the crab in the gene, unless the mule is there too and the crab not
// dominant: such a creature fells trees first) carry in the material of an upgrade, wood from a
// finished sawmill or a felled tree, and the building stands off line from its payment until they
// have. The upgrade is paid for only while a builder lives and the sawmills hold all the wood it
// needs and all that the player's damaged buildings and foundations being raised are short of (the
// builders serve the nearest building needing work, and the repairs would take the upgrade's
// wood): 120, or 140 with the mine 20 short. Wood still to be felled does not count, however many
// trees stand by the workers, and with the wood at hand nothing need be felled. Otherwise the base
// builds its best missing type, the farm. Workers fell wood for the sawmills (what keeps an upgrade
// already paid for going) while a worker serving the work point chops a tree or drags a felled
// trunk to a sawmill, more trees than the critical number stand within its reach of the point,
// twice its smarts and 512 (1536 for a mule), and the point's nearest base, base 1, knows of more
// than the critical number (the rule workers are sent to fell by). A worker only serving the point
// fells nothing (killed on its way to the trees, it never does).
TEST_F(PaymentTest, AnUpgradeIsPaidForOnlyWhileABuilderLivesAndTheSawmillsHoldItsWood) {
  Computer& c = computers[1];
  Breed(CRS_DINO, 40);       // neither builder nor worker
  Breed(CRS_MULEOCRAB, 39);  // a worker, though the crab is in its gene
  Creature* crabs[2] = {Breed(CRS_CRABBOMULE, 41), Breed(CRS_CRAB, 42)};
  Creature* mule = Breed(CRS_MULE, 43);
  XY at = Centre(60, 30);
  c.gPoints[6].SetupPoint(at, 1, GPOINT_WORK, 1);
  c.workPointNo = 6;
  Plant* near[11];
  Plant* far[11];
  for (int i = 0; i < 11; ++i) {
    near[i] = fixtures::PlacePlant(Centre(56 + (i % 4) * 2, 26 + (i / 4) * 2));  // 1024 at most
    far[i] = fixtures::PlacePlant(Centre(67 + i % 3, 24 + i));                     // 1792 or more
  }
  enum Mule { ELSEWHERE, RESTS, CHOPS, DRAGS };  // the mule, serving the point unless elsewhere
  const struct {
    const char* what;
    int crabs;        // builders alive, of the two
    UBYTE wood;       // in the sawmill
    SWORD mineShort;  // build points the mine lacks
    Mule worker;
    int nearTrees, farTrees;
    ULONG known;  // the trees base 1's awareness counts
    bool fells;   // workers fell wood for the sawmill
    bool upgrade;
    bool millUnpowered = false;
    bool mineFoundation = false;  // the mine still being raised, not yet built
  } cases[] = {
      {"no builder, the sawmill holds all 120", 0, 6, 0, ELSEWHERE, 0, 0, 22, false, false},
      {"a builder, the sawmill holds 100 of 120", 1, 5, 0, ELSEWHERE, 0, 0, 22, false, false},
      {"a builder, the sawmill holds 120, nothing felled", 1, 6, 0, ELSEWHERE, 0, 0, 22, false, true},
      {"a builder, the sawmill holds 160, nothing felled", 1, 8, 0, ELSEWHERE, 0, 0, 22, false, true},
      {"two builders, the sawmill holds 120, nothing felled", 2, 6, 0, ELSEWHERE, 0, 0, 22, false, true},
      {"120 at hand, the mine 20 short, nothing felled", 1, 6, 20, ELSEWHERE, 0, 0, 22, false, false},
      {"140 at hand, the mine 20 short, nothing felled", 1, 7, 20, ELSEWHERE, 0, 0, 22, false, true},
      {"120 at hand, the mine 20 short, a worker chopping by 11 trees", 1, 6, 20, CHOPS, 11, 0, 22, true, false},
      {"140 at hand, the mine 20 short, a worker chopping by 11 trees", 1, 7, 20, CHOPS, 11, 0, 22, true, true},
      {"no wood, a worker chopping by 11 trees", 1, 0, 0, CHOPS, 11, 0, 22, true, false},
      {"no wood, a worker dragging a trunk to the sawmill by 11 trees", 1, 0, 0, DRAGS, 11, 0, 22, true, false},
      {"no wood, a worker serving the point by 11 trees, not felling", 1, 0, 0, RESTS, 11, 0, 22, false, false},
      {"100 of 120, a worker chopping by 11 trees", 1, 5, 0, CHOPS, 11, 0, 22, true, false},
      {"120, a worker chopping by 11 trees", 1, 6, 0, CHOPS, 11, 0, 22, true, true},
      {"no wood, a worker chopping by 10 trees", 1, 0, 0, CHOPS, 10, 0, 22, false, false},
      {"no wood, a worker chopping, 10 trees by it and 11 beyond its reach", 1, 0, 0, CHOPS, 10, 11, 22, false, false},
      {"no wood, 11 trees by the point but no worker there", 1, 0, 0, ELSEWHERE, 11, 0, 22, false, false},
      {"120, a worker chopping by 11 trees, no builder", 0, 6, 0, CHOPS, 11, 0, 22, true, false},
      {"no wood, a worker chopping by 11 trees its base knows as 11", 1, 0, 0, CHOPS, 11, 0, 11, true, false},
      {"no wood, a worker chopping by 11 trees its base knows as 10", 1, 0, 0, CHOPS, 11, 0, 10, false, false},
      // A sawmill without power cuts no trunk the workers bring; the disks it holds are carried all
      // the same.
      {"no wood, a worker chopping by 11 trees, the sawmill without power", 1, 0, 0, CHOPS, 11, 0, 22, false, false,
       true},
      {"120, a worker chopping by 11 trees, the sawmill without power", 1, 6, 0, CHOPS, 11, 0, 22, false, true, true},
      // A foundation being raised takes the builders' wood as a damaged building does.
      {"120 at hand, the mine a foundation 20 short", 1, 6, 20, CHOPS, 11, 0, 22, true, false, false, true},
      {"140 at hand, the mine a foundation 20 short", 1, 7, 20, CHOPS, 11, 0, 22, true, true, false, true},
  };
  const SWORD muleNo = SWORD(mule - kal.creatures);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    mill->flags = UWORD(k.millUnpowered ? mill->flags & ~BF_POWERED : mill->flags | BF_POWERED);
    for (int i = 0; i < 2; ++i) crabs[i]->state = i < k.crabs ? UBYTE(CR_RESTING) : UBYTE(CR_DYING);
    mill->Wood() = k.wood;
    mine->build = SWORD(buildingBMax[BCID_MINE][0] - k.mineShort);
    mine->flags = UWORD(k.mineFoundation ? mine->flags & ~BF_BUILT : mine->flags | BF_BUILT);
    if (k.worker != ELSEWHERE && !c.gPoints[6].IsHere(muleNo)) c.gPoints[6].AddCreature(muleNo);
    if (k.worker == ELSEWHERE) c.gPoints[6].RemoveCreature(muleNo);
    mule->state = k.worker == CHOPS ? UBYTE(CR_CHOPPING) : UBYTE(CR_RESTING);
    if (k.worker == DRAGS) {
      Plant* trunk = fixtures::PlacePlant(mule->loc);
      trunk->ChopDown();
      trunk->health = 0;
      ASSERT_NE(mule->SetDraggingStuff(*trunk, mule->Tile()), nullptr);
      mule->target = mill;
    }
    for (int i = 0; i < 11; ++i) near[i]->health = i < k.nearTrees ? 20 : 0;
    for (int i = 0; i < 11; ++i) far[i]->health = i < k.farTrees ? 20 : 0;
    c.baseAwareness[1].treesInForest = k.known;
    EXPECT_EQ(bool(c.WorkersFellWood(nullptr)), k.fells);
    const std::vector<Packet> orders = PassCollectingOrders();
    ASSERT_EQ(orders.size(), 1u);
    if (k.upgrade) {
      ExpectSolarUpgrade(orders[0], arch);
    } else if (k.mineFoundation) {
      // The architect goes to raise the mine on.
      EXPECT_EQ(orders[0].Action, PA_IFC_MOVE_GO);
      EXPECT_EQ(orders[0].Y, 10);
      EXPECT_EQ(orders[0].Z, SWORD(0x0E00 + (mine->idx & 0xFF)));
    } else {
      ExpectFarm(orders[0]);
    }
    c.buildingInProgress[BCID_FARM] = 0;  // the orders were not carried out
    mule->DropWhateverYouWereDragging();
  }
}

// The trunks workers fell at the work point (tile (60, 30), a mule serving it by 11 trees, its base
// knowing of 22) are dragged to the built sawmill nearest to them; they bring wood only while that
// one works with power. The player's first sawmill stands at (35, 50), about 32 tiles away; a
// second at (56, 40), about 11. The second, without power, cuts nothing however the first stands;
// the second with power cuts them though the first has none; and the second still a foundation
// takes no trunk, so the first counts.
TEST_F(PaymentTest, TheWoodWorkersFellCountsOnlyWhileTheSawmillItGoesToHasPower) {
  Computer& c = computers[1];
  FellByTheWorkPoint();
  Building* second = Stand(BCID_SAWMILL, Centre(56, 40));
  const struct {
    const char* what;
    bool firstPowered, secondPowered, secondBuilt;
    bool fells;
  } cases[] = {
      {"both with power", true, true, true, true},
      {"the nearer without power, the farther with it", true, false, true, false},
      {"the nearer with power, the farther without it", false, true, true, true},
      {"neither with power", false, false, true, false},
      {"the nearer a foundation, the farther with power", true, false, false, true},
      {"the nearer a foundation, the farther without power", false, true, false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    mill->flags = UWORD(k.firstPowered ? mill->flags | BF_POWERED : mill->flags & ~BF_POWERED);
    second->flags = UWORD(k.secondPowered ? second->flags | BF_POWERED : second->flags & ~BF_POWERED);
    second->flags = UWORD(k.secondBuilt ? second->flags | BF_BUILT : second->flags & ~BF_BUILT);
    EXPECT_EQ(bool(c.WorkersFellWood(nullptr)), k.fells);
  }
}

// A second power station, at stage 1 (reaching 2,304) at tile (43, 54), covers the sawmill (2,290
// away) and the solar collector (2,064) but not the wind generator (3,072). Workers fell by the
// work point for the sawmill, which holds six disks, the 120 the solar collector's upgrade needs.
// Fed by the solar collector alone, the station loses its power with the upgrade, and the sawmill
// with it: the trunks would lie uncut, so the felling does not count for that upgrade. Fed by a
// second wind generator too, at tile (43, 58), 1,024 from the station, the sawmill keeps its power
// and it counts. Either way the upgrade is paid for: its wood is at hand.
TEST_F(PaymentTest, FellingForASawmillCountsNotForTheUpgradeOfTheGeneratorItsPowerComesFrom) {
  Computer& c = computers[1];
  Breed(CRS_CRAB, 41);
  FellByTheWorkPoint();
  Building* station = Stand(BCID_POWERSTATION, Centre(43, 54));
  station->stage = station->buildToStage = 1;
  station->build = buildingBMax[BCID_POWERSTATION][1];
  mill->Wood() = 6;
  const struct {
    const char* what;
    bool windByTheStation;
    bool fellsForTheSolar;
  } cases[] = {
      {"the station fed by the solar collector alone", false, false},
      {"the station fed by a wind generator too", true, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.windByTheStation) Stand(BCID_WIND, Centre(43, 58));
    EXPECT_TRUE(c.WorkersFellWood(nullptr));
    EXPECT_EQ(bool(c.WorkersFellWood(solar)), k.fellsForTheSolar);
    const std::vector<Packet> orders = PassCollectingOrders();
    ASSERT_EQ(orders.size(), 1u);
    ExpectSolarUpgrade(orders[0], arch);
  }
}

// No wood is felled: the upgrade waits while the sawmill holds five disks, short of the six it
// needs (the architect builds the farm meanwhile); once it holds six the upgrade is paid for, the
// two builders carry the disks from the sawmill to the solar collector, and it stands at stage 1,
// built again, with its architect free for the next duty.
TEST_F(PaymentTest, AnUpgradeWaitsForItsWoodAndIsFinishedOnceTheSawmillHoldsIt) {
  Computer& c = computers[1];
  TwoBuildersAndWood(5);
  std::vector<Packet> orders = PassCollectingOrders();
  ASSERT_EQ(orders.size(), 1u);
  ExpectFarm(orders[0]);
  c.buildingInProgress[BCID_FARM] = 0;
  EXPECT_EQ(solar->buildToStage, 0);
  mill->Wood() = 6;
  orders = PassCollectingOrders();
  ASSERT_EQ(orders.size(), 1u);
  ExpectSolarUpgrade(orders[0], arch);
  ExecuteComputerOrder(1, orders[0]);
  int t = 0;
  for (; t < 20000 && !(solar->stage == 1 && solar->IsBuilt()); ++t) {
    simulation_step();
    ++control.Turn;
    if (control.Turn % 10 == 0) Pass();
  }
  ASSERT_LT(t, 20000) << "the upgrade was not finished; build points " << solar->build;
  EXPECT_EQ(solar->build, buildingBMax[BCID_SOLAR][1]);
  EXPECT_EQ(mill->Wood(), 0);
  EXPECT_EQ(Output().find("leaves an upgrade"), std::string::npos);
  for (int n = 0; n < 50 && arch->IsBusyDoingSomething(); ++n) {
    simulation_step();
    ++control.Turn;
  }
  EXPECT_FALSE(arch->ifc.go && arch->ifc.submode == 4);
}

// Upgrades go on side by side. Two idle architects on one pass: the first goes to the solar
// collector in slot 6 (150 + 30 beats the farm's 170), the second to the other solar collector
// (180 too), not to the one the first walks to: a second architect there took the building's
// consent over, and the finished upgrade let only him go, the first staying on it for good. The
// sawmill holds 12 disks, 240, the 120 each upgrade needs.
TEST_F(PaymentTest, UpgradesGoOnSideBySideButTwoArchitectsNeverOnOne) {
  TwoBuildersAndWood(12);
  Building* other = Stand(BCID_SOLAR, Centre(60, 50));
  PlSpec* second = Land(1, Member("Arch2", 1, CLASS_ARCHITECT, 50, 40), Centre(46, 30));
  ASSERT_NE(second, nullptr);
  Pass();
  EXPECT_EQ(Upgrading(arch), solar);
  EXPECT_EQ(Upgrading(second), other);
  EXPECT_EQ(solar->thingTgt.IsPls(), arch);
  EXPECT_EQ(other->thingTgt.IsPls(), second);
}

// A turret keeps what it aims at in the record that names the architect of its upgrade, and
// writes over it while he walks there. The first architect is on his way to upgrade the solar
// collector when that record is wiped: a second architect landed then is not sent to the same
// upgrade (he took its consent over, and the finished upgrade let only him go).
TEST_F(PaymentTest, NoSecondArchitectIsSentToAnUpgradeWhoseConsentWasWrittenOver) {
  TwoBuildersAndWood(12);
  Pass();
  ASSERT_EQ(Upgrading(arch), solar);
  ASSERT_EQ(solar->buildToStage, 0);  // he has not arrived to pay for it yet
  solar->thingTgt.Invalidate();
  PlSpec* second = Land(1, Member("Arch2", 1, CLASS_ARCHITECT, 50, 40), Centre(46, 30));
  ASSERT_NE(second, nullptr);
  Pass();
  EXPECT_EQ(Upgrading(arch), solar);
  EXPECT_NE(Upgrading(second), solar);
}

// The architect pays for the solar collector's upgrade and its record of him is then wiped (as a
// turret's aim does): the two builders carry six of the sawmill's nine disks in and the upgrade
// ends, but its end lets go only the architect the record names. Two sawmills then hold 11 disks
// each, 440, more than the 160 points of the next stage, so the upgrade's wood is no reason to
// call him off. The computer
// player lets him go itself once the building he began to upgrade is no longer being upgraded:
// within 50 turns of the end he is off the job.
TEST_F(PaymentTest, AnArchitectIsLetGoOnceTheUpgradeHeBeganIsOver) {
  TwoBuildersAndWood(9);
  Pass();
  ASSERT_EQ(Upgrading(arch), solar);
  int t = 0;
  for (; t < 3000 && solar->buildToStage == 0; ++t) {
    simulation_step();
    ++control.Turn;
  }
  ASSERT_EQ(solar->buildToStage, 1);
  solar->thingTgt.Invalidate();
  for (t = 0; t < 20000 && !(solar->stage == 1 && solar->IsBuilt()); ++t) {
    simulation_step();
    ++control.Turn;
    if (control.Turn % 10 == 0) Pass();
  }
  ASSERT_LT(t, 20000) << "the upgrade was not finished; build points " << solar->build;
  mill->Wood() = 11;
  Stand(BCID_SAWMILL, Centre(56, 40))->Wood() = 11;
  for (t = 0; t < 50 && Upgrading(arch) != nullptr; ++t) {
    simulation_step();
    ++control.Turn;
    if (control.Turn % 10 == 0) Pass();
  }
  EXPECT_EQ(Upgrading(arch), nullptr) << "he stayed on the finished upgrade";
  EXPECT_NE(Output().find("leaves an upgrade that is over"), std::string::npos);
}

// While the solar collector's upgrade is paid for and unfinished (its 120 build points still to
// come), an idle architect is sent to upgrade the other one too when the sawmill holds the wood of
// both, 12 disks, 240, however few builders live to carry it: one, two or three crabs. With 11
// disks, 220, he builds the farm (170) instead. Nothing is felled.
TEST_F(PaymentTest, AnUpgradeIsPaidForBesideOneUnderWayWhenTheWoodOfBothIsThere) {
  const struct {
    UBYTE disks;
    int crabs;
    bool upgrade;
  } cases[] = {{12, 1, true}, {12, 2, true}, {12, 3, true}, {11, 3, false}};
  bool first = true;
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.disks) + " disks, " + std::to_string(k.crabs) + " crabs");
    if (!first) TearDown(), SetUp();
    first = false;
    Computer& c = computers[1];
    Building* other = Stand(BCID_SOLAR, Centre(60, 50));
    // The first architect walks to the solar collector and pays for its upgrade; no builder lives
    // yet to carry any wood to it meanwhile.
    ASSERT_TRUE(c.PA_UpgradeBuilding(solar, arch));
    for (int t = 0; t < 3000 && solar->buildToStage == 0; ++t) {
      simulation_step();
      ++control.Turn;
    }
    ASSERT_EQ(solar->buildToStage, 1);
    ASSERT_TRUE(solar->IsUpgradeOK());
    ASSERT_EQ(solar->build, buildingBMax[BCID_SOLAR][0]);
    for (int n = 0; n < k.crabs; ++n) Breed(CRS_CRAB, 34 + n);
    mill->Wood() = k.disks;
    ASSERT_FALSE(c.WorkersFellWood(nullptr));
    PlSpec* second = Land(1, Member("Arch2", 1, CLASS_ARCHITECT, 50, 40), Centre(46, 30));
    ASSERT_NE(second, nullptr);
    Pass();
    EXPECT_EQ(Upgrading(arch), solar);
    if (k.upgrade) {
      EXPECT_EQ(Upgrading(second), other);
    } else {
      EXPECT_EQ(Upgrading(second), nullptr);
      EXPECT_EQ(OrderedTypeOf(second), BCID_FARM);
    }
  }
}

// A base that can upgrade its gene lab and nothing else: a mine, a power station, the lab and a
// stage-1 sawmill at tech level 5 (the lab reaches stage 1 at 4; the power station and the
// sawmill's next stage need 7 and 12), all at their full build points, with an upgrade bonus of
// 100, so the lab's upgrade (80 + 100) beats the best missing type, the farm (170). The lab's
// upgrade needs 600 - 280 = 320 build points, eight disks of the sawmill's (40 each).
class UpgradeTest : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    Computer& c = computers[1];
    kal.players[1].techLevel = 5;
    c.personality.upgrade = 100;
    const UBYTE types[] = {BCID_MINE, BCID_POWERSTATION, BCID_GENELAB, BCID_SAWMILL};
    for (UBYTE k = 0; k < 4; ++k) {
      Building* b = Stand(types[k], Centre(20 + 5 * k, 50));
      if (types[k] == BCID_GENELAB) lab = b;
      if (types[k] == BCID_SAWMILL) mill = b;
    }
    mill->stage = mill->buildToStage = 1;
    mill->build = buildingBMax[BCID_SAWMILL][1];
    kal.players[1].theBase.goop = 1000;
    kal.players[1].theBase.goopCapacity = 5000;
    arch->ifc.builder.object = SBYTE(COMP_BUILDING_TYPES);  // no construction to book, as after any pass
  }
  // A healthy crab of player 1, one that lives through the architect's walk.
  static Creature* Crab(SLONG tx) { return Creature::Create(1, CRS_CRAB, Centre(tx, 40), 60); }
  // The architect wrecks a spent mine at tile (40, 40) and plays on until his job is over, which
  // takes the mine away.
  void WreckASpentMine() {
    Computer& c = computers[1];
    Building* spent = fixtures::PlaceBuilding(1, BCID_MINE, Centre(40, 40));
    c.SlapDownBuilding(spent);
    c.PA_WreckBuilding(spent, arch);
    ASSERT_TRUE(spent->IsBeingWrecked());
    int t = 0;
    for (; t < 3000 && (t == 0 || arch->IsBusyDoingSomething()); ++t) {
      simulation_step();
      ++control.Turn;
    }
    ASSERT_LT(t, 3000) << "the architect stayed in mode " << int(arch->mode) << " with orders " << int(arch->ifcGo);
    EXPECT_FALSE(spent->Valid());
  }
  // A mule serving the work point at tile (60, 30) by 11 trees, its base knowing of `known`,
  // chopping one of them unless only `serving` the point.
  static void MuleAtTheWorkPoint(ULONG known, bool serving = false) {
    Computer& c = computers[1];
    XY at = Centre(60, 30);
    c.gPoints[6].SetupPoint(at, 1, GPOINT_WORK, 1);
    c.workPointNo = 6;
    Creature* mule = Creature::Create(1, CRS_MULE, Centre(60, 31), 60);
    if (!serving) mule->state = CR_CHOPPING;
    c.gPoints[6].AddCreature(SWORD(mule->idx));
    for (int i = 0; i < 11; ++i) fixtures::PlacePlant(Centre(58 + i % 4, 26 + i / 4));
    c.baseAwareness[1].treesInForest = known;
  }
  // What an upgrade of the lab may be paid for with: two builders and its eight disks of wood, and
  // four more.
  void Supply() {
    Crab(41);
    Crab(42);
    mill->Wood() = 12;
  }
  // The architect's order as it leaves: an upgrade names him and the building's flat index.
  static void ExpectUpgradeOrder(const Packet& o, const PlSpec* a, const Building* b) {
    EXPECT_EQ(o.Action, PA_IFC_GO);
    EXPECT_EQ(o.X, a->idx);
    EXPECT_EQ(o.Y, 0x40A);
    EXPECT_EQ(o.Z, SWORD(b->idx << 8));
  }
  static void ExpectFarmOrder(const Packet& o) {
    EXPECT_EQ(o.Action, PA_IFC_MOVE_GO);
    EXPECT_EQ(o.Y, 10);
    EXPECT_EQ(o.Z, BCID_FARM << 8);
  }
  // The architect called off his farm, idle with nothing to book, the farm no longer under way.
  void CallOffTheFarm() {
    arch->newMode = 0;  // his step began the walk, which the abort ends
    computers[1].PA_AbortAction(arch);
    computers[1].buildingInProgress[BCID_FARM] = 0;
    arch->ifc.builder.object = SBYTE(COMP_BUILDING_TYPES);
  }
  // Runs the game until the architect is at work on the lab (at most 3000 turns).
  void WalkToWork() {
    for (int t = 0; t < 3000 && !(arch->flags & PLSF_WORKING); ++t) {
      simulation_step();
      ++control.Turn;
    }
    ASSERT_TRUE(arch->flags & PLSF_WORKING);
  }
  Building* lab = nullptr;
  Building* mill = nullptr;
};

// The upgrade of the last working gene lab could never end: the lab under upgrade breeds nothing,
// and only bred builder creatures finish it. It is taken only while another lab of the player
// works, whatever its base; otherwise the architect builds the farm.
TEST_F(UpgradeTest, AGeneLabIsUpgradedOnlyWhileAnotherGeneLabOfThePlayerWorks) {
  Supply();
  enum Upgraded { FARM_INSTEAD, FIRST_LAB, SECOND_LAB };
  struct Case {
    const char* other;  // the player's second gene lab
    Upgraded result;
  };
  // A switched-off lab breeds nothing either, but its own upgrade leaves the first lab working.
  const Case cases[] = {
      {"none", FARM_INSTEAD}, {"working", FIRST_LAB}, {"switched off", SECOND_LAB}, {"a foundation", FARM_INSTEAD}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.other);
    const std::string other = k.other;
    Building* second = other == "none" ? nullptr : Healthy(BCID_GENELAB, Centre(70, 70));
    if (other == "switched off") second->flags |= BF_DISABLED;
    if (other == "a foundation") {
      // Complete but for its finishing: nothing to repair and nothing to upgrade.
      second->flags = 0;
      second->build = 280;
      kal.players[1].theBase.builtStuff[BCID_GENELAB]--;
    }
    const std::vector<Packet> orders = PassCollectingOrders();
    ASSERT_EQ(orders.size(), 1u);
    if (k.result == FARM_INSTEAD)
      ExpectFarmOrder(orders[0]);
    else  // with two labs of 180 the first in slot order
      ExpectUpgradeOrder(orders[0], arch, k.result == FIRST_LAB ? lab : second);
    // Ready for the next case: the architect idle, nothing under way, no second lab.
    CallOffTheFarm();
    if (second) second->Free();
  }
}

// An upgrade takes a generator off line: with the last working one the base has no power, its
// sawmill cuts no wood and its lab breeds no builders, and the upgrade could never end. A solar
// collector (150 + 100 to stage 1, above the lab's 180) is upgraded only while another solar, wind
// or fusion generator of the player works; otherwise the architect builds the farm (the lab, the
// player's only one, is not upgraded either).
TEST_F(UpgradeTest, AGeneratorIsUpgradedOnlyWhileAnotherGeneratorOfThePlayerWorks) {
  Supply();
  Building* solar = Healthy(BCID_SOLAR, Centre(40, 50));
  computers[1].SlapDownBuilding(solar);
  enum Upgraded { FARM_INSTEAD, FIRST_SOLAR, SECOND };
  struct Case {
    const char* other;  // the player's second generator
    Upgraded result;
  };
  const Case cases[] = {{"none", FARM_INSTEAD},
                        {"a working solar collector", FIRST_SOLAR},
                        {"a switched-off solar collector", SECOND},
                        {"a working wind generator", FIRST_SOLAR}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.other);
    const std::string other = k.other;
    Building* second = nullptr;
    if (other != "none")
      second = Healthy(other == "a working wind generator" ? BCID_WIND : BCID_SOLAR, Centre(70, 70));
    if (other == "a switched-off solar collector") second->flags |= BF_DISABLED;
    const std::vector<Packet> orders = PassCollectingOrders();
    ASSERT_EQ(orders.size(), 1u);
    if (k.result == FARM_INSTEAD)
      ExpectFarmOrder(orders[0]);
    else
      ExpectUpgradeOrder(orders[0], arch, k.result == FIRST_SOLAR ? solar : second);
    CallOffTheFarm();
    if (second) second->Free();
  }
}

// Two solar collectors are the player's only generators. A second architect was sent to upgrade
// the other one (his order waits to be sent, or he walks there): that one goes off line once paid
// for, so the first solar is then the last working generator and is not upgraded beside it (the
// architect builds the farm). Both were once sent in one pass, each seeing the other still at
// work: both went off line, the sawmill had no power, no wood could be cut, and both upgrades
// stood half-built for good.
TEST_F(UpgradeTest, AGeneratorAnotherArchitectIsSentToUpgradeDoesNotCountAsWorking) {
  Supply();
  Building* solar = Healthy(BCID_SOLAR, Centre(40, 50));
  computers[1].SlapDownBuilding(solar);
  Building* other = Healthy(BCID_SOLAR, Centre(70, 70));
  PlSpec* second = Land(1, teamfix::Member("Arch2", 1, CLASS_ARCHITECT, 50, 40), teamfix::Centre(46, 30));
  ASSERT_NE(second, nullptr);
  for (const bool walking : {false, true}) {
    SCOPED_TRACE(walking ? "on his way" : "his order waiting");
    ASSERT_TRUE(computers[1].PA_UpgradeBuilding(other, second));
    if (walking) {
      for (int t = 0; t < 40 && !(second->ifc.go && second->ifc.submode == 4); ++t) {
        simulation_step();
        ++control.Turn;
      }
      ASSERT_TRUE(second->ifc.go && second->ifc.submode == 4);
    }
    std::vector<Packet> mine;
    for (const Packet& o : PassCollectingOrders())
      if (o.X == arch->idx) mine.push_back(o);
    ASSERT_EQ(mine.size(), 1u);
    ExpectFarmOrder(mine[0]);
    CallOffTheFarm();
  }
}

// An architect stays on an upgrade until builder creatures have carried its material in. When
// the last one dies he is called off (the rest of the pass then gives him the farm), and the lab
// keeps its upgrade under way, waiting for an architect: once a builder lives again the upgrade
// is chosen once more (180, the lab being off line already) and taken up where it stood.
TEST_F(UpgradeTest, AnArchitectLeavesAnUpgradeNoBuilderCanFinishAndIsSentBackWhenOneLives) {
  Computer& c = computers[1];
  Creature* crab = Crab(41);
  ASSERT_TRUE(c.PA_UpgradeBuilding(lab, arch));  // the upgrade a second lab would allow
  WalkToWork();
  // The sawmill is stocked once he is at work: with none at hand during his walk the builder had
  // nothing to carry in before the crab's end below.
  mill->Wood() = 2;
  ASSERT_EQ(lab->buildToStage, 1);
  ASSERT_FALSE(lab->IsBuilt());
  ASSERT_TRUE(lab->IsUpgradeOK());
  EXPECT_TRUE(PassCollectingOrders().empty());  // a builder lives: he stays
  EXPECT_EQ(arch->ifc.submode, 4);

  crab->state = CR_DYING;
  Pass();  // the orders carried out at once
  EXPECT_NE(Output().find("Player 1, spec Arch, leaves an upgrade no builder creature can finish"), std::string::npos);
  EXPECT_EQ(OrderedType(), BCID_FARM);
  EXPECT_EQ(arch->ifc.submode, 0);
  // The lab: still bound for stage 1 with its stage-0 points (280), off line, its architect's
  // consent taken back, so an architect may be sent to it again.
  EXPECT_EQ(lab->stage, 0);
  EXPECT_EQ(lab->buildToStage, 1);
  EXPECT_EQ(lab->build, 280);
  EXPECT_FALSE(lab->IsBuilt());
  EXPECT_FALSE(lab->IsUpgradeOK());
  EXPECT_TRUE(lab->IsUpgradable());

  CallOffTheFarm();
  std::vector<Packet> orders = PassCollectingOrders();
  ASSERT_EQ(orders.size(), 1u);  // still no builder: the farm again
  ExpectFarmOrder(orders[0]);
  c.buildingInProgress[BCID_FARM] = 0;  // the order not carried out
  Crab(42);
  mill->Wood() = 2;  // and wood for it
  orders = PassCollectingOrders();
  ASSERT_EQ(orders.size(), 1u);
  ExpectUpgradeOrder(orders[0], arch, lab);
  ExecuteComputerOrder(1, orders[0]);
  WalkToWork();
  EXPECT_EQ(lab->buildToStage, 1);  // taken up, not started a second time
  EXPECT_TRUE(lab->IsUpgradeOK());
}

// An architect stays on an upgrade while a builder lives and wood can come, here the sawmill's;
// once it is spent and no worker lives to fell trees for it he is let go of it, and the pass gives
// him the farm.
TEST_F(UpgradeTest, AnArchitectIsLetGoOfAnUpgradeOnceNoWoodCanCome) {
  Crab(41);
  mill->Wood() = 2;
  ASSERT_TRUE(computers[1].PA_UpgradeBuilding(lab, arch));
  WalkToWork();
  EXPECT_TRUE(PassCollectingOrders().empty());
  EXPECT_EQ(arch->ifc.submode, 4);
  mill->Wood() = 0;
  Pass();
  EXPECT_NE(Output().find("Player 1, spec Arch, leaves an upgrade no builder creature can finish"), std::string::npos);
  EXPECT_EQ(OrderedType(), BCID_FARM);
}

// A creature takes a job only while it obeys no order of its player's (or has a build job under
// way). The architect is on an upgrade with wood at hand; the player's one crab stands by:
// - a fighter with no order may take the build job: he stays;
// - a builder under its patrol order, walking to its guard point, takes jobs once the order is
//   switched off at the walk's end: he stays;
// - a fighter under its patrol order keeps it for good and carries nothing: no builder lives, he
//   is let go (the pass gives him the farm), and the upgrade under way wants a builder bred.
TEST_F(UpgradeTest, AFighterUnderItsPatrolOrderIsNoBuilder) {
  Computer& c = computers[1];
  Creature* crab = Crab(41);
  mill->Wood() = 2;
  ASSERT_TRUE(c.PA_UpgradeBuilding(lab, arch));
  WalkToWork();
  XY point = Centre(44, 40);
  creatureInfo[crab->idx].SetJob(C_JOB_FIGHT);
  crab->StopWhateverYouWereDoing();
  EXPECT_TRUE(PassCollectingOrders().empty());
  EXPECT_EQ(arch->ifc.submode, 4);
  creatureInfo[crab->idx].SetJob(C_JOB_BUILD);
  c.PA_MoveCreatureTo(&point, UWORD(crab->idx));
  ASSERT_EQ(crab->cua, CRU_PATROL);
  EXPECT_TRUE(PassCollectingOrders().empty());
  EXPECT_EQ(arch->ifc.submode, 4);
  EXPECT_FALSE(c.UpgradeWantsABuilder());
  creatureInfo[crab->idx].SetJob(C_JOB_FIGHT);
  Pass();
  EXPECT_NE(Output().find("Player 1, spec Arch, leaves an upgrade no builder creature can finish"), std::string::npos);
  EXPECT_EQ(OrderedType(), BCID_FARM);
  EXPECT_TRUE(c.UpgradeWantsABuilder());
}

// An architect on an upgrade with no wood at hand, none carried and no worker felling stays while
// a felled trunk lies within the fetch reach of a builder (the crab's smarts, 384, + 256: 640): one
// two tiles east of the crab (512), which it carries in whole. Once the trunk lies three tiles east
// (768) he is let go of the upgrade, and the pass gives him the farm.
TEST_F(UpgradeTest, AnArchitectStaysOnAnUpgradeWhileAFelledTrunkLiesWithinABuildersReach) {
  Creature* crab = Crab(41);
  mill->Wood() = 2;
  ASSERT_TRUE(computers[1].PA_UpgradeBuilding(lab, arch));
  WalkToWork();
  mill->Wood() = 0;
  // Whatever the builder carries meanwhile is dropped, and it stands back where it was bred.
  crab->DropWhateverYouWereDragging();
  crab->StopWhateverYouWereDoing();
  ASSERT_FALSE(computers[1].WoodCarried());
  crab->loc.GridtileAt()->Remove(crab);
  crab->loc = Centre(41, 40);
  crab->loc.GridtileAt()->Add(crab);
  Plant* trunk = fixtures::PlacePlant(Centre(43, 40));
  trunk->ChopDown();
  trunk->health = 0;
  // Asking the builders' rule draws nothing: the computer's turn draws only in the scans it starts.
  EXPECT_EQ(Draws([&] { EXPECT_TRUE(computers[1].UpgradeCanGoOn(*lab)); }), 0u);
  EXPECT_TRUE(PassCollectingOrders().empty());
  EXPECT_EQ(arch->ifc.submode, 4);
  EXPECT_TRUE(lab->IsUpgradeOK());
  trunk->loc.GridtileAt()->Remove(trunk);
  trunk->loc = Centre(44, 40);
  trunk->loc.GridtileAt()->Add(trunk);
  Pass();
  EXPECT_NE(Output().find("Player 1, spec Arch, leaves an upgrade no builder creature can finish"), std::string::npos);
  EXPECT_EQ(OrderedType(), BCID_FARM);
}

// An architect on an upgrade with no wood at hand stays while workers fell trees for a sawmill
// that has power to cut them; once it has none the trunks would lie there uncut, and he is let go
// of the upgrade (the pass then gives him the farm).
TEST_F(UpgradeTest, AnArchitectIsLetGoOfAnUpgradeWhoseWoodWaitsOnASawmillWithoutPower) {
  Computer& c = computers[1];
  c.personality.criticalNumTrees = 10;
  Crab(41);
  mill->Wood() = 2;
  ASSERT_TRUE(c.PA_UpgradeBuilding(lab, arch));
  WalkToWork();
  mill->Wood() = 0;
  MuleAtTheWorkPoint(22);
  mill->flags |= BF_POWERED;
  EXPECT_TRUE(PassCollectingOrders().empty());
  EXPECT_EQ(arch->ifc.submode, 4);
  mill->flags = UWORD(mill->flags & ~BF_POWERED);
  Pass();
  EXPECT_NE(Output().find("Player 1, spec Arch, leaves an upgrade no builder creature can finish"), std::string::npos);
  EXPECT_EQ(OrderedType(), BCID_FARM);
}

// The lab's upgrade is paid for and left by its architect: the lab stands off line, and builders
// carry no wood to it until an architect is on it again. With no upgrade bonus the scores would
// take the farm (170) over the lab's next stage (80), but an idle architect takes the left upgrade
// up before any new duty, even before the building delay is over, whenever its wood can come: at
// hand in the sawmill, carried by a builder, felled by workers at the work point whose nearest
// base knows of more trees than the critical number (10), or felled and lying within the fetch
// reach of a builder, the crab's smarts (384) + 256 = 640: a trunk on a tile two east of the crab's
// (512) or two east and one south (572) is in reach, one three east (768) or two east and two south
// (724) is not, nor one a mule drags; and a builder must live to carry it. A worker serving the
// work point and felling nothing (its neighbour's raiders killed the others on their way to the
// trees) brings no wood.
TEST_F(UpgradeTest, AnUpgradePaidForAndLeftIsTakenUpAgainBeforeAnyNewDuty) {
  const struct {
    const char* what;
    UBYTE wood;     // in the sawmill
    bool builder;   // a crab lives
    bool carried;   // the crab carries a wood disk
    ULONG known;    // trees base 1 knows of, with a mule by 11 trees at the work point (0: no mule)
    bool delayed;   // the building delay is not over
    bool takenUp;
    bool millUnpowered = false;
    bool serving = false;  // the mule serves the work point, not felling
    SLONG trunkDx = 0, trunkDy = 0;  // a felled trunk that many tiles east and south of the crab
    bool trunkDragged = false;       // a mule drags it
  } cases[] = {
      {"wood at hand", 2, true, false, 0, false, true},
      {"wood at hand, the building delay not over", 2, true, false, 0, true, true},
      {"wood carried", 0, true, true, 0, false, true},
      {"workers fell wood", 0, true, false, 11, false, true},
      {"a worker serves the work point and fells nothing", 0, true, false, 11, false, false, false, true},
      {"workers by trees their base knows as ten", 0, true, false, 10, false, false},
      {"workers fell wood for a sawmill without power", 0, true, false, 11, false, false, true},
      {"wood at hand in a sawmill without power", 2, true, false, 0, false, true, true},
      {"no wood", 0, true, false, 0, false, false},
      {"wood at hand, no builder", 2, false, false, 0, false, false},
      {"a trunk lying two tiles east of the builder", 0, true, false, 0, false, true, false, false, 2, 0},
      {"a trunk lying two east and one south", 0, true, false, 0, false, true, false, false, 2, 1},
      {"a trunk lying three tiles east", 0, true, false, 0, false, false, false, false, 3, 0},
      {"a trunk lying two east and two south", 0, true, false, 0, false, false, false, false, 2, 2},
      {"a trunk a mule drags beside the builder", 0, true, false, 0, false, false, false, false, 1, 0, true},
      {"a trunk lying one tile east, no builder", 0, false, false, 0, false, false, false, false, 1, 0},
  };
  bool first = true;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    if (!first) TearDown(), SetUp();
    first = false;
    Computer& c = computers[1];
    c.personality.upgrade = 0;
    c.personality.criticalNumTrees = 10;
    lab->UserUpgrade();  // paid for; no architect's consent on it
    ASSERT_TRUE(lab->IsBeingUpgraded());
    ASSERT_FALSE(lab->IsUpgradeOK());
    mill->Wood() = k.wood;
    if (!k.millUnpowered) mill->flags |= BF_POWERED;
    if (k.builder) {
      Creature* crab = Crab(41);
      if (k.carried) {
        ASSERT_NE(crab->SetDragWoodDisk(*mill), nullptr);
      }
    }
    if (k.known) {
      MuleAtTheWorkPoint(k.known, k.serving);
    }
    if (k.trunkDx) {
      Plant* trunk = fixtures::PlacePlant(Centre(41 + k.trunkDx, 40 + k.trunkDy));
      trunk->ChopDown();
      trunk->health = 0;
      if (k.trunkDragged) {
        Creature* mule = Creature::Create(1, CRS_MULE, trunk->loc, 60);
        ASSERT_NE(mule->SetDraggingStuff(*trunk, mule->Tile()), nullptr);
      }
    }
    if (k.delayed) c.lastBuildingBuilt = c.computerTurn + 1000;  // a building finished this pass
    const std::vector<Packet> orders = PassCollectingOrders();
    ASSERT_EQ(orders.size(), 1u);
    if (k.takenUp)
      ExpectUpgradeOrder(orders[0], arch, lab);
    else
      ExpectFarmOrder(orders[0]);
  }
}

// An architect that wrecks a building walks to the pod the wreck leaves, and the pod is taken on
// its tile: his job ends there (the goop of a mine, 375 at his ability 50, carried as 187 / 16 =
// 11, is paid out as 176), and the next pass gives him the next duty, the farm (170; the lab's
// upgrade, 180, has no builder to come). The second mine keeps the base from seeking a new one.
TEST_F(UpgradeTest, AnArchitectWhosePodIsCollectedTakesTheNextDuty) {
  const SLONG goop = kal.players[1].theBase.startingGoop;
  WreckASpentMine();
  if (HasFatalFailure()) return;
  EXPECT_EQ(kal.players[1].theBase.startingGoop - goop, 176);
  kal.players[1].theBase.goopCapacity = 5000;  // recomputed at the wreck: no goop vat is due
  const std::vector<Packet> orders = PassCollectingOrders();
  ASSERT_EQ(orders.size(), 1u);
  ExpectFarmOrder(orders[0]);
}

// An architect's walk to a point ends stuck, or the computer player calls him off it (as when he
// is hurt on his way); then he wrecks the spent mine, and his job ends at the pod as above. The
// next pass gives him the next duty, the farm. (The walk's order bit outlived the walk: once the
// wreck ended he stood in the architect's job mode with no job running, busy for good, and no
// pass ordered him again.)
TEST_F(UpgradeTest, AnArchitectWhoseWalkEndedOtherwiseThanOnArrivalIsOrderedAgain) {
  bool first = true;
  for (const bool stuck : {true, false}) {
    SCOPED_TRACE(stuck ? "his walk ends stuck" : "he is called off his walk");
    if (!first) TearDown(), SetUp();
    first = false;
    Computer& c = computers[1];
    XY to = Centre(60, 30);
    c.PA_MoveTo(&to, arch, 0);
    simulation_step();
    ++control.Turn;
    ASSERT_EQ(arch->mode, PLSM_WALKING);
    if (stuck) {
      // Avoiding an obstacle with one route try left: the walk is stuck on the next step.
      while (arch->TToggle4()) ++control.Turn;
      arch->mflags |= 0x0003;
      arch->routeTries = 1;
      simulation_step();
      ++control.Turn;
    } else {
      c.PA_AbortAll(arch);
    }
    ASSERT_EQ(arch->mode, PLSM_WAITING);
    WreckASpentMine();
    if (HasFatalFailure()) return;
    kal.players[1].theBase.goopCapacity = 5000;
    const std::vector<Packet> orders = PassCollectingOrders();
    ASSERT_EQ(orders.size(), 1u);
    ExpectFarmOrder(orders[0]);
  }
}

}  // namespace
