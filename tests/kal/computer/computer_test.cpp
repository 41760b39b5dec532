// The computer player's turn step, set-up, triggers and war, guard points from level items,
// base queries and the check of its saved record, on small hand-made games.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "tests/kal/computer/computer_fixture.h"
#include "kal/computer/scripted.h"
#include "kal/state/savegame.h"

using teamfix::Centre;

namespace {

// Catches the orders of the computer opponent instead of carrying them out, for the life of the
// object.
class CaughtOrders {
 public:
  CaughtOrders() { computerOrderSink = &orders; }
  ~CaughtOrders() { computerOrderSink = nullptr; }
  std::vector<Packet> orders;
};


// ---- turn step and set-up ---------------------------------------------------------------------

TEST_F(ComputerTest, TheFullStepWaitsForTheLevelsStartTurnAndSlotZeroStartsAtOnce) {
  kal.planet.computerStartOnTurn[0] = 5;  // player 1: 500 computer turns
  kal.planet.computerStartOnTurn[1] = 0;
  for (UBYTE p : {0, 1, 2}) kal.players[p].computer = 1;
  // Player 0 has no start turn in the level: its full step runs on the first tenth frame.
  computers[0].Update();
  EXPECT_TRUE(computers[0].oneTimeSteps & Computer::INITIAL_ACTIONS);
  computers[2].Update();
  EXPECT_TRUE(computers[2].oneTimeSteps & Computer::INITIAL_ACTIONS);
  // Player 1 is set up on its first turn but waits for its start.
  for (ULONG t = 0; t < 499; ++t) {
    control.Turn = t * 10;
    computers[1].Update();
  }
  EXPECT_EQ(fixtures::V(computers[1].computerTurn), 499u);
  EXPECT_EQ(computers[1].oneTimeSteps, Computer::SET_UP | Computer::INITIAL_CREATURE_ACTIONS);
  computers[1].Update();
  EXPECT_TRUE(computers[1].oneTimeSteps & Computer::INITIAL_ACTIONS);
  // A human player's record is left alone.
  kal.players[3].computer = 0;
  computers[3].Update();
  EXPECT_EQ(fixtures::V(computers[3].computerTurn), 0u);
}

// A game that ends (or a load, before it reads the saved records) leaves nothing of the computer
// players behind: all four records and every per-creature record are as a new process has them.
TEST_F(ComputerTest, AGameResetStartsEveryComputerRecordAndCreatureRecordAfresh) {
  for (UBYTE i = 0; i < 4; ++i) {
    Computer& c = computers[i];
    c.computerTurn = 5000;
    c.oneTimeSteps = Computer::SET_UP | Computer::INITIAL_ACTIONS | Computer::INITIAL_CREATURE_ACTIONS;
    c.numberOfBases = c.currentBase = 3;
    c.atWarWith = 1;
    c.lastAttackLaunched = 4000;
    c.doNotUpgrade[BCID_MINE] = 5000;
    c.buildingInProgress[BCID_FARM] = 2;
    c.personality.aggressive = 9;
    XY at = Centre(20 + 10 * i, 20);
    c.gPoints[5].SetupPoint(at, 1, GPOINT_BREED);
  }
  for (SLONG n = 0; n < MAX_CREATURES; n += 7) {
    creatureInfo[n].SetJob(C_JOB_FIGHT);
    creatureInfo[n].SetBaseNo(2);
    creatureInfo[n].guardPoint = 5;
  }
  kal.ResetGameAndControl();
  for (UBYTE i = 0; i < 4; ++i) {
    Computer fresh;
    fresh.Reset(i);
    EXPECT_EQ(std::memcmp(static_cast<const void*>(&computers[i]), static_cast<const void*>(&fresh), sizeof fresh), 0)
        << int(i);
    EXPECT_EQ(+computers[i].computerTurn, 0u) << int(i);
    EXPECT_FALSE(computers[i].gPoints[5].Valid()) << int(i);
  }
  for (SLONG n = 0; n < MAX_CREATURES; ++n) {
    EXPECT_EQ(creatureInfo[n].bits, 0) << n;
    EXPECT_EQ(creatureInfo[n].guardPoint, -1) << n;
  }
}

// The creature set-up makes fighters of base 1 of the player's living creatures, keeping their
// other bits, and places the defence point (no power station: at the drop site).
TEST_F(ComputerTest, TheCreatureSetUpMakesBaseOneFightersOfTheLivingCreaturesAndPlacesTheDefencePoint) {
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  kal.players[1].dropSite = Centre(70, 20);
  control.Turn = 40;
  const SWORD own = SWORD(fixtures::PlaceCreature(Centre(60, 30), 1) - kal.creatures);
  Creature* dead = fixtures::PlaceCreature(Centre(61, 30), 1);
  dead->state = CR_DYING;
  const SWORD other = SWORD(fixtures::PlaceCreature(Centre(62, 30), 2) - kal.creatures);
  for (SWORD n : {own, SWORD(dead - kal.creatures), other}) {
    creatureInfo[n].bits = 0x18;  // space 3, job work, base 0
    creatureInfo[n].guardPoint = 9;
  }
  c.DoInitialCreatureActions();
  // Job 2 (fight) in bits 0-1, base 1 in bits 5-7, the space bits as they were.
  EXPECT_EQ(creatureInfo[own].bits, 0x18 | 0x02 | 0x20);
  EXPECT_EQ(creatureInfo[own].guardPoint, 9);
  EXPECT_EQ(creatureInfo[dead - kal.creatures].bits, 0x18);
  EXPECT_EQ(creatureInfo[other].bits, 0x18);
  const GuardPoint& gp = c.gPoints[1];
  EXPECT_TRUE(gp.Valid());
  EXPECT_EQ(gp.type, GPOINT_DEFEND);
  EXPECT_EQ(fixtures::V(gp.loc), Centre(70, 20));
  EXPECT_TRUE(c.oneTimeSteps & Computer::INITIAL_CREATURE_ACTIONS);
  EXPECT_NE(Output().find("Setting up creature stuff. Turn: 40\n"), std::string::npos);
}

TEST_F(ComputerTest, ResearchFollowsThePlayerZerosByTheCreaturePercentage) {
  struct Case {
    SBYTE percentage;
    SLONG expected;
  } cases[] = {{30, 80 << 11}, {90, 120 << 11}, {-70, 0}, {0, 50 << 11}};
  for (const Case& c : cases) {
    computers[1].Reset(1);
    kal.players[0].grid.aGrid[3] = 50 << 11;
    kal.players[0].grid.pGrid[7] = 1234;
    kal.players[0].grid.discovered[2] = 9;
    computers[1].personality.creaturePercentage = c.percentage;
    computers[1].DoSetupComputerPlayer();
    EXPECT_EQ(fixtures::V(kal.players[1].grid.aGrid[3]), c.expected) << int(c.percentage);
    EXPECT_EQ(fixtures::V(kal.players[1].grid.pGrid[7]), 1234);
    EXPECT_EQ(kal.players[1].grid.discovered[2], 9);
    EXPECT_EQ(computers[1].gPoints[9].pointNo, 9);
    EXPECT_EQ(computers[1].gPoints[9].player, 1);
  }
}

TEST_F(ComputerTest, SetUpPutsTheBuildingsInBaseOneAndNamesThePowerStations) {
  fixtures::PlaceBuilding(2, BCID_FARM, Centre(40, 40));
  fixtures::PlaceBuilding(2, BCID_POWERSTATION, Centre(44, 40));
  fixtures::PlaceBuilding(2, BCID_POWERSTATION, Centre(48, 40));
  fixtures::PlaceBuilding(2, BCID_POWERSTATION, Centre(52, 40));
  computers[2].DoSetupComputerPlayer();
  EXPECT_EQ(computers[2].mainPowerstation[1], 1);
  EXPECT_EQ(computers[2].backupPowerstation[1], 2);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(computers[2].buildingInBase[s], 1);
  EXPECT_EQ(computers[2].buildingInBase[4], 0);
}

TEST_F(ComputerTest, TheTeamTakesTheBestCrewMemberOfEachWantedClassAndLands) {
  Player& p = kal.players[1];
  p.theShip.AddASpecialist(teamfix::Member("Arch1", 1, CLASS_ARCHITECT, 30, 40));
  p.theShip.AddASpecialist(teamfix::Member("Arch2", 1, CLASS_ARCHITECT, 50, 40));
  p.theShip.AddASpecialist(teamfix::Member("Farm1", 1, CLASS_FARMER, 20, 20));
  p.theShip.AddASpecialist(teamfix::Member("Sci1", 1, CLASS_SCIENTIST, 90, 90));
  Computer& c = computers[1];
  c.personality.wantedSpecTypes[CLASS_ARCHITECT] = 1;
  c.personality.wantedSpecTypes[CLASS_FARMER] = 2;  // only one to be had
  c.MakeTeam(-1);
  EXPECT_EQ(p.teamNum, 2);
  EXPECT_EQ(c.specTypesInTeam[CLASS_ARCHITECT], 1);
  EXPECT_EQ(c.specTypesInTeam[CLASS_FARMER], 1);
  EXPECT_EQ(c.specTypesInTeam[CLASS_SCIENTIST], 0);
  EXPECT_TRUE(p.theShip.crew[1].IsOnTeam());   // the abler architect
  EXPECT_FALSE(p.theShip.crew[0].IsOnTeam());
  EXPECT_FALSE(p.theShip.crew[3].IsOnTeam());
  EXPECT_NE(Output().find("Landing player 1 turn 0 building -1:"), std::string::npos);
}

// The landing is refused while the rocket is out (down for a member lifting off, or on its way
// up): members added then would stay on the ship for good, the team being full as wanted. The
// team waits until the rocket is ready again, 700 turns after it has left, then takes its members
// and lands them.
TEST_F(ComputerTest, TheTeamWaitsForTheRocketToBeReadyBeforeItTakesItsMembers) {
  Player& p = kal.players[1];
  p.theShip.AddASpecialist(teamfix::Member("Arch1", 1, CLASS_ARCHITECT, 30, 40));
  p.theShip.AddASpecialist(teamfix::Member("Farm1", 1, CLASS_FARMER, 20, 20));
  Computer& c = computers[1];
  c.personality.wantedSpecTypes[CLASS_ARCHITECT] = 1;
  c.personality.wantedSpecTypes[CLASS_FARMER] = 1;
  Effect* rocket = Effect::Create(EF_SMUGGLER, Centre(30, 30), 25600, Vector(0, 1024, 1088));
  ASSERT_NE(rocket, nullptr);
  p.theShip.rocket = rocket;  // the rocket is out
  c.MakeTeam(-1);
  EXPECT_EQ(p.teamNum, 0);
  p.theShip.RocketToOrbit();  // gone: 700 turns until it may be called again
  c.MakeTeam(-1);
  EXPECT_EQ(p.teamNum, 0);
  for (int t = 0; t < 699; ++t) p.theShip.Update();
  c.MakeTeam(-1);
  EXPECT_EQ(p.teamNum, 0);
  p.theShip.Update();
  c.MakeTeam(-1);
  EXPECT_EQ(p.teamNum, 2);
  const std::string out = Output();
  const size_t landing = out.find("Landing player 1 turn 0 building -1:");
  EXPECT_NE(landing, std::string::npos);
  EXPECT_EQ(out.find("Landing player 1", landing + 1), std::string::npos);  // that one alone
  for (UBYTE k = 0; k < 2; ++k) EXPECT_TRUE(p.GetTeam(k)->flags & PLSF_WAITING_ROCKET);  // landing
}

// A creature under a player order takes no job, and a patrol order has no end of its own. The
// computer switches it off for a worker or builder of its own once the order has brought it to its
// point (the order's walk is over, flag 0x0010 clear), or for one born of a parent under such an
// order, whose order it took. A creature still on its way keeps it, and so do fighters, and a
// worker on another order.
TEST_F(ComputerTest, AWorkerOrBuilderOnPatrolIsReleasedOnceItsWalkIsOver) {
  Computer& c = computers[1];
  struct Case {
    const char* what;
    UBYTE job, order;
    bool walking, released;
  } cases[] = {
      {"a worker at its point", C_JOB_WORK, CRU_PATROL, false, true},
      {"a builder at its point", C_JOB_BUILD, CRU_PATROL, false, true},
      {"a builder on its way", C_JOB_BUILD, CRU_PATROL, true, false},
      {"a fighter at its point", C_JOB_FIGHT, CRU_PATROL, false, false},
      {"a worker ordered to fell a tree", C_JOB_WORK, CRU_CHOP, false, false},
  };
  Creature* made[5];
  for (int k = 0; k < 5; ++k) {
    made[k] = Creature::Create(1, CRS_CRABBOMULE, Centre(30 + 4 * k, 40), 60);
    ASSERT_NE(made[k], nullptr);
    creatureInfo[made[k]->idx].SetJob(cases[k].job);
    creatureInfo[made[k]->idx].guardPoint = 0;  // held by a point: no new one is sought
    made[k]->SetPlayerActive(cases[k].order);
    if (!cases[k].walking) made[k]->flags = UWORD(made[k]->flags & ~CRF_PLAYER_ACTIVE);
  }
  c.UpdateCreatures();
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(cases[k].what);
    EXPECT_EQ(made[k]->cua, cases[k].released ? UBYTE(CRU_NOTHING) : cases[k].order);
  }
}

// The upkeep gives a creature without a guard point one, and clears the mark of a creature that was
// sent back to its point once it walks no more. A creature's record keeps that mark when it dies
// (only its base and point are forgotten), so a creature made in its slot starts with it: cleared in
// the same pass as it joins a point, or the point would not send it back for another pass. One
// still walking keeps it.
TEST_F(ComputerTest, TheUpkeepGivesAFreeCreatureAPointAndClearsAMarkOnceItWalksNoMore) {
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  XY at = Centre(40, 40);
  c.gPoints[4].SetupPoint(at, 1, GPOINT_STAGE);
  struct Case {
    const char* what;
    SBYTE point;
    UBYTE state;
    bool marked;
  } cases[] = {
      {"a new creature, resting", -1, CR_RESTING, false},
      {"a new creature, walking", -1, CR_MOVING, true},
      {"one at the point, resting", 4, CR_RESTING, false},
      {"one at the point, walking", 4, CR_MOVING, true},
  };
  SWORD slot[4];
  for (int k = 0; k < 4; ++k) {
    Creature* cr = fixtures::PlaceCreature(Centre(30 + 2 * k, 30), 1);
    ASSERT_NE(cr, nullptr);
    slot[k] = SWORD(cr - kal.creatures);
    cr->state = cases[k].state;
    creatureInfo[slot[k]].SetMovingToPoint(1);
    if (cases[k].point >= 0) c.gPoints[cases[k].point].AddCreature(slot[k]);
    creatureInfo[slot[k]].SetMovingToPoint(1);
  }
  c.UpdateCreatures();
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(cases[k].what);
    EXPECT_EQ(creatureInfo[slot[k]].guardPoint, 4);
    EXPECT_EQ(creatureInfo[slot[k]].MovingToPoint(), cases[k].marked);
  }
  EXPECT_EQ(fixtures::V(c.gPoints[4].creaturesHere), 4);
}

TEST_F(ComputerTest, SpecialistsOrdersCarryTheirFieldsAndAreStoredWhenAsked) {
  PlSpec* pls = Land(1, teamfix::Member("B1", 1, CLASS_ARCHITECT), Centre(30, 30));
  ASSERT_NE(pls, nullptr);
  Computer& c = computers[1];
  const PacketData& d = c.specPackets[pls->idx % 5];
  auto expect = [&](UBYTE action, SWORD y, SWORD z, SWORD a, SWORD b) {
    const PacketData v = d;
    EXPECT_EQ(v.Action, action);
    EXPECT_EQ(v.X, pls->idx);
    EXPECT_EQ(v.Y, y);
    EXPECT_EQ(v.Z, z);
    EXPECT_EQ(v.A, a);
    EXPECT_EQ(v.B, b);
  };
  c.PA_BuilderBuild(pls, XY(1000, 2000), BCID_FARM, 2);
  expect(PA_IFC_MOVE_GO, 10, 0x400, 1000, 2000);
  EXPECT_EQ(c.buildingInProgress[BCID_FARM], 2);
  c.PA_FarmerPlant(pls, XY(300, 400), 11);
  expect(PA_IFC_MOVE_GO, 0x107, 0xB00, 300, 400);
  c.PA_FarmerCollect(pls, XY(7, 9));
  expect(PA_IFC_MOVE_GO, 8, 0, 7, 9);
  c.PA_ShepherdDoStuff(pls, XY(5, 6), 2, 1);
  expect(PA_IFC_MOVE_GO, 6, 2, 5, 6);
  Creature* cr = fixtures::PlaceCreature(Centre(31, 30), 0);
  c.PA_ScientistStudy(pls, cr);
  expect(PA_IFC_GO, 3, cr->idx, TT_CREATURE, 0);
  c.PA_CowboyKill(pls, cr, 0);  // not stored
  expect(PA_IFC_GO, 3, cr->idx, TT_CREATURE, 0);
  XY to(4000, 5000);
  c.PA_MoveTo(&to, pls);
  const PacketData move = d;
  EXPECT_EQ(move.Action, PA_MOVE_TO);
  EXPECT_EQ(move.X, 4000);
  EXPECT_EQ(move.Y, 5000);
  EXPECT_EQ(move.Z, pls->idx);
  Building* b = fixtures::PlaceBuilding(1, BCID_FARM, Centre(40, 40));
  b->build = buildingBMax[BCID_FARM][b->stage];
  EXPECT_FALSE(c.PA_FixBuilding(b, pls));  // undamaged: nothing is sent
}

// Every order is one packet holding exactly the fields its builder names, the rest 0; an order
// the state does not allow leaves none.
TEST_F(ComputerTest, EveryOrderHoldsItsOwnFieldsAndTheRestZero) {
  PlSpec* pls = Land(1, teamfix::Member("B1", 1, CLASS_ARCHITECT), Centre(30, 30));
  ASSERT_NE(pls, nullptr);
  ASSERT_EQ(pls->idx, 5);  // player 1, team slot 0
  Computer& c = computers[1];
  Player& me = kal.players[1];
  me.techLevel = 30;
  me.theBase.buildingTypesBuilt = 0xFFFF;
  Building* farm = fixtures::PlaceBuilding(1, BCID_FARM, Centre(40, 40));          // slot 0: 64
  Building* launcher = fixtures::PlaceBuilding(1, BCID_LAUNCHER, Centre(46, 40));  // slot 1: 65
  ASSERT_EQ(farm->idx, 64);
  ASSERT_EQ(launcher->idx, 65);
  fixtures::PlaceBuilding(1, BCID_SAWMILL, Centre(52, 40));  // upgrades need one
  farm->build = 200;  // 40 short of its stage's 240
  ASSERT_TRUE(farm->IsUpgradable());
  Creature* cr = fixtures::PlaceCreature(Centre(31, 30), 0);
  me.theShip.rocketCounter = 0;
  struct Case {
    const char* what;
    std::function<void()> give;
    UBYTE action;
    SWORD x, y, z, a, b;
  } cases[] = {
      {"move", [&] { XY to(4000, 5000); c.PA_MoveTo(&to, pls, 0); }, PA_MOVE_TO, 4000, 5000, 5, 0, 0},
      {"abort", [&] { c.PA_AbortAction(pls); }, PA_IFC_ABORT_SPECIAL, 5, 0, 0, 0, 0},
      {"abort all", [&] { c.PA_AbortAll(pls); }, PA_IFC_ABORT_SPECIAL, 5, 0, 0, 0, 0},
      // 65 << 8 = 16640
      {"launch", [&] { c.PA_LaunchSpecialist(pls, launcher); }, PA_IFC_GO, 5, 3584, 16640, 0, 0},
      {"wreck", [&] { c.PA_WreckBuilding(farm, pls); }, PA_IFC_GO, 5, 267, 16384, 0, 0},
      {"upgrade", [&] { EXPECT_TRUE(c.PA_UpgradeBuilding(farm, pls)); }, PA_IFC_GO, 5, 1034, 16384, 0, 0},
      {"study", [&] { c.PA_ScientistStudy(pls, cr, 0); }, PA_IFC_GO, 5, 3, cr->idx, TT_CREATURE, 0},
      {"kill", [&] { c.PA_CowboyKill(pls, cr, 0); }, PA_IFC_GO, 5, 259, cr->idx, TT_CREATURE, 0},
      // 0x0E00 + 64 = 3648
      {"fix", [&] { EXPECT_TRUE(c.PA_FixBuilding(farm, pls)); }, PA_IFC_MOVE_GO, 5, 10, 3648, farm->loc.x,
       farm->loc.y},
      // a mine, type 11: 11 << 8 = 2816
      {"build", [&] { c.PA_BuilderBuild(pls, XY(1000, 2000), BCID_MINE, 3, 0); }, PA_IFC_MOVE_GO, 5, 10, 2816,
       1000, 2000},
      {"collect", [&] { c.PA_FarmerCollect(pls, XY(7, 9), 0); }, PA_IFC_MOVE_GO, 5, 8, 0, 7, 9},
      {"plant", [&] { c.PA_FarmerPlant(pls, XY(300, 400), 11, 0); }, PA_IFC_MOVE_GO, 5, 263, 2816, 300, 400},
      {"herd", [&] { c.PA_ShepherdDoStuff(pls, XY(5, 6), 1, 0); }, PA_IFC_MOVE_GO, 5, 6, 1, 5, 6},
      {"creature", [&] { XY to(300, 400); c.PA_MoveCreatureTo(&to, 17); }, PA_SET_SENTINEL_ZONE, 17, 300, 400, 0, 0},
      {"breed", [&] { c.PA_CreateACreature(3, 70, C_JOB_BUILD); }, PA_CREATE_A_CREATURE, 3, 70, 0, 0, 0},
      {"land", [&] { c.PA_Landing(-1); }, PA_LANDING, 1, -1, 0, 0, 0},
      {"member", [&] { c.PA_AddTeamMember(7); }, PA_ADD_TEAM_MEMBER, 7, 0, 0, 0, 0},
      {"cheat", [&] { c.PA_Cheat(2); }, PA_CHEAT, 2, 0, 0, 0, 0},
      {"switch off", [&] { c.PA_DisactivateBuilding(launcher); }, PA_ACTIVATE_BUILDING, 65, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CaughtOrders caught;
    k.give();
    ASSERT_EQ(caught.orders.size(), 1u);
    const Packet& p = caught.orders[0];
    EXPECT_EQ(fixtures::V(p.Action), k.action);
    EXPECT_EQ(fixtures::V(p.X), k.x);
    EXPECT_EQ(fixtures::V(p.Y), k.y);
    EXPECT_EQ(fixtures::V(p.Z), k.z);
    EXPECT_EQ(fixtures::V(p.A), k.a);
    EXPECT_EQ(fixtures::V(p.B), k.b);
  }
  // None of them was stored (the stored order is still the empty one), and the building order
  // noted the base its type is built in.
  EXPECT_EQ(c.specPackets[0].Action, PA_NULL);
  EXPECT_EQ(c.buildingInProgress[BCID_MINE], 3);
  // Refused by their own rules: the rocket not ready, switching on a building that is on, mending
  // one that lacks nothing, upgrading one that is not built.
  CaughtOrders caught;
  me.theShip.rocketCounter = 5;
  c.PA_LaunchSpecialist(pls, launcher);
  c.PA_ActivateBuilding(launcher);
  farm->build = buildingBMax[BCID_FARM][0];
  EXPECT_FALSE(c.PA_FixBuilding(farm, pls));
  launcher->flags = UWORD(launcher->flags & ~BF_BUILT);
  EXPECT_FALSE(c.PA_UpgradeBuilding(launcher, pls));
  EXPECT_TRUE(caught.orders.empty());
}

// A stored order is replayed as it was stored, and stays stored; a specialist that never stored
// one replays the empty order, which only prints; an order of a kind never stored is reported and
// not carried out.
TEST_F(ComputerTest, AStoredOrderIsReplayedAsStoredAndAnUnknownOneIsOnlyReported) {
  PlSpec* pls = Land(1, teamfix::Member("B1", 1, CLASS_ARCHITECT), Centre(30, 30));
  ASSERT_NE(pls, nullptr);
  Computer& c = computers[1];
  {
    CaughtOrders caught;
    c.DoStoredPacket(pls);
    EXPECT_TRUE(caught.orders.empty());
    XY to(4000, 5000);
    c.PA_MoveTo(&to, pls);
    c.PA_AbortAction(pls);  // not stored
    caught.orders.clear();
    c.DoStoredPacket(pls);
    c.DoStoredPacket(pls);
    ASSERT_EQ(caught.orders.size(), 2u);
    for (const Packet& p : caught.orders) {
      EXPECT_EQ(fixtures::V(p.Action), PA_MOVE_TO);
      EXPECT_EQ(fixtures::V(p.X), 4000);
      EXPECT_EQ(fixtures::V(p.Y), 5000);
      EXPECT_EQ(fixtures::V(p.Z), 5);
      EXPECT_EQ(fixtures::V(p.A), 0);
      EXPECT_EQ(fixtures::V(p.B), 0);
    }
    c.specPackets[pls->idx % 5].Action = PA_CHEAT;
    caught.orders.clear();
    c.DoStoredPacket(pls);
    EXPECT_TRUE(caught.orders.empty());
  }
  const std::string out = Output();
  EXPECT_NE(out.find("Player 1, spec: B1, Doing stored packet PA_NULL.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Player 1, spec: B1, Doing stored packet PA_MOVE_TO.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Player 1, spec: B1, Doing stored packet default.\n"
                     "Computer::DoStoredPacket probably needs a new case. The packet action was: 15\n"),
            std::string::npos)
      << out;
}

// ---- triggers and war -------------------------------------------------------------------------

TEST_F(ComputerTest, TriggersFireByTheirRules) {
  fixtures::PlaceBuilding(0, BCID_FARM, Centre(40, 40));
  fixtures::PlaceBuilding(0, BCID_FARM, Centre(44, 40));
  fixtures::PlaceBuilding(0, BCID_MINE, Centre(48, 40));
  fixtures::PlaceCreature(Centre(30, 30), 0)->species = 3;
  fixtures::PlaceCreature(Centre(31, 30), 0)->species = 3;
  kal.players[0].ePoints = 100;
  computers[1].computerTurn = 2999;
  struct Case {
    UBYTE type, byte1, other;
    UWORD amount;
    BBOOL fires;
  } cases[] = {
      {TRIGGER_TIME, 3, 0, 0, 1},   // below 3000 computer turns
      {TRIGGER_TIME, 2, 0, 0, 0},   // 2999 is past 2000
      {TRIGGER_TIME, 0, 0, 0, 0},   // never
      {TRIGGER_BUILDINGS, COMP_BUILDING_TYPES, 0, 0, 1},
      {TRIGGER_BUILDINGS, BCID_FARM, 0, 2, 1},
      {TRIGGER_BUILDINGS, BCID_FARM, 0, 3, 0},
      {TRIGGER_BUILDINGS, BCID_FARM, 1, 1, 0},
      {TRIGGER_CREATURES, 3, 0, 2, 1},
      {TRIGGER_CREATURES, 3, 0, 3, 0},
      {TRIGGER_POINTS, 0, 0, 99, 1},
      {TRIGGER_POINTS, 0, 0, 100, 0},
      // "All players" in the editor: no player's records are read past the four.
      {TRIGGER_BUILDINGS, COMP_BUILDING_TYPES, 4, 0, 0},
      {TRIGGER_CREATURES, COMP_ANY_SPECIES, 200, 0, 0},
      {TRIGGER_POINTS, 0, 255, 0, 0},
      // A time trigger reads no other player's records: it counts its own turns whatever player
      // it names.
      {TRIGGER_TIME, 3, 4, 0, 1},
      {TRIGGER_TIME, 3, 255, 0, 1},
      {TRIGGER_TIME, 2, 4, 0, 0},
      {MAX_TRIGGER_TYPE, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Trigger t;
    t.type = c.type;
    t.speciesOrTurn = c.byte1;
    t.otherPlayer = c.other;
    t.amount = c.amount;
    EXPECT_EQ(t.Update(1), c.fires) << int(c.type) << " " << int(c.byte1) << " " << int(c.other) << " " << c.amount;
    t.doneThis = 1;
    EXPECT_FALSE(t.Update(1));
  }
}

TEST_F(ComputerTest, AFiringTriggerPutsTheAttackPointOnPlayerZerosNearestPowerStation) {
  kal.players[0].theBase.center = Centre(50, 50);
  fixtures::PlaceBuilding(0, BCID_POWERSTATION, Centre(30, 50));
  fixtures::PlaceBuilding(0, BCID_POWERSTATION, Centre(46, 50));
  fixtures::PlaceBuilding(0, BCID_POWERSTATION, Centre(54, 50));  // as near: the earlier slot holds
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  c.personality.triggers[3].type = TRIGGER_BUILDINGS;
  c.personality.triggers[3].speciesOrTurn = COMP_BUILDING_TYPES;
  c.personality.triggers[3].amount = 0;
  EXPECT_FALSE(c.IsAtWarWith(0));
  c.UpdateAllTriggers();
  EXPECT_TRUE(c.IsAtWarWith(0));
  EXPECT_EQ(c.atWarWith, 1);
  const GuardPoint& gp = c.gPoints[0];
  EXPECT_TRUE(gp.Valid());
  EXPECT_EQ(gp.type, GPOINT_ATTACK);
  EXPECT_EQ(fixtures::V(gp.loc), Centre(46, 50));
  EXPECT_EQ(gp.base, 1);
  EXPECT_EQ(gp.flags.bits, GPointFlags::CAN_WALK_TO);
  // At war already: a later check changes nothing.
  kal.players[0].theBase.center = Centre(30, 50);
  c.UpdateAllTriggers();
  EXPECT_EQ(fixtures::V(c.gPoints[0].loc), Centre(46, 50));
  EXPECT_NE(Output().find("Placing a new guardpoint."), std::string::npos);
}

TEST_F(ComputerTest, WarFlagsFollowThePlayerCount) {
  Computer& c = computers[2];
  control.NoPlayers = 3;
  c.SetAtWarWith(3);
  EXPECT_EQ(c.atWarWith, 0);
  EXPECT_FALSE(c.ConsiderAttackConquest());  // at peace
  c.SetAtWarWith(1);
  EXPECT_TRUE(c.IsAtWarWith(1));
  EXPECT_FALSE(c.IsAtWarWith(0));
  EXPECT_TRUE(c.IsAtWarWith(0, 1));
  EXPECT_FALSE(c.IsAtWarWith(2, 1));
  EXPECT_FALSE(c.ConsiderAttackConquest());  // nor at war: conquest is never its own decision
  c.ClearAtWarWith(1);
  EXPECT_EQ(c.atWarWith, 0);
}

TEST_F(ComputerTest, ThePlayersOwnPointIsADefencePointThatTriggersOnEnemies) {
  kal.players[3].dropSite = Centre(70, 70);
  Computer& c = computers[3];
  c.DoSetupComputerPlayer();
  c.PlaceAttackPoint(3);
  EXPECT_EQ(c.gPoints[3].type, GPOINT_DEFEND);
  EXPECT_EQ(fixtures::V(c.gPoints[3].loc), Centre(70, 70));  // no power station: the drop site
  EXPECT_EQ(c.gPoints[3].flags.bits, GPointFlags::CAN_WALK_TO | GPointFlags::TRIGGER_ON_ENEMIES);
}

// The attack point follows its player's power stations each time that player's building count
// changes, and only then; a point not in use is not placed by a change.
TEST_F(ComputerTest, TheAttackPointFollowsThePowerStationsWhenTheBuildingCountChanges) {
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  kal.players[0].theBase.center = Centre(50, 50);
  fixtures::PlaceBuilding(0, BCID_POWERSTATION, Centre(30, 50));
  fixtures::PlaceBuilding(2, BCID_FARM, Centre(80, 80));
  c.AttackHumanPlayer();
  ASSERT_EQ(fixtures::V(c.gPoints[0].loc), Centre(30, 50));
  c.UpdateAttackPointLocations();
  EXPECT_EQ(c.playersNumBuildings[0], 1);
  EXPECT_EQ(c.playersNumBuildings[2], 1);
  EXPECT_FALSE(c.gPoints[2].Valid());
  fixtures::PlaceBuilding(0, BCID_POWERSTATION, Centre(46, 50));  // nearer the base centre
  c.UpdateAttackPointLocations();
  EXPECT_EQ(c.playersNumBuildings[0], 2);
  EXPECT_EQ(fixtures::V(c.gPoints[0].loc), Centre(46, 50));
  EXPECT_EQ(c.gPoints[0].type, GPOINT_ATTACK);
  // The centre moves but no building is added: the point stays.
  kal.players[0].theBase.center = Centre(30, 50);
  c.UpdateAttackPointLocations();
  EXPECT_EQ(fixtures::V(c.gPoints[0].loc), Centre(46, 50));
  EXPECT_NE(Output().find("Moving a valid guardpoint."), std::string::npos);
}

// ---- guard points -----------------------------------------------------------------------------

TEST_F(ComputerTest, LevelItemsSetUpGuardPointsAndOutOfRangeItemsArePassedOver) {
  auto item = [](int k, XY at, UBYTE number, UBYTE player, UBYTE type) {
    Stuff& s = kal.planet.stuff[k];
    s.loc = at;
    s.type = STUFF_COMP_GPOINT;
    s.b5 = number;
    s.b6 = UBYTE((type << 3) | player);
  };
  item(0, Centre(60, 60), 5, 2, GPOINT_BREED);
  item(1, Centre(61, 60), 6, 1, GPOINT_WORK);      // another computer's
  item(2, Centre(62, 60), 20, 2, GPOINT_STAGE);    // no point 20
  item(3, Centre(63, 60), 7, 2, MAX_GPOINT_TYPES); // no such type
  item(4, Centre(64, 60), 8, 2, 31);
  item(5, Centre(100, 100), 4, 2, GPOINT_STAGE);
  // A living dino (threat 4) and a plant (1) near item 5; item 0 stands on empty land.
  fixtures::PlaceCreature(Centre(100, 102), WILD_PLAYER)->species = 0;
  fixtures::PlacePlant(Centre(101, 100), 20);
  Computer& c = computers[2];
  c.DoSetupComputerPlayer();
  kal.players[2].dropSite = Centre(10, 10);
  // Empty land: one scan (two draws) and importance 1; item 5: two scans (four draws); then the
  // defence point on empty land, two draws.
  EXPECT_EQ(Draws([&] { c.DoInitialActions(); }), 2u + 4u + 2u);
  EXPECT_TRUE(c.gPoints[5].Valid());
  EXPECT_EQ(c.gPoints[5].type, GPOINT_BREED);
  EXPECT_EQ(c.gPoints[5].base, 2);
  EXPECT_EQ(fixtures::V(c.gPoints[5].importance), 1);
  EXPECT_EQ(fixtures::V(c.gPoints[5].loc), Centre(60, 60));
  EXPECT_TRUE(c.gPoints[4].Valid());
  EXPECT_EQ(fixtures::V(c.gPoints[4].importance), 5);
  for (int p : {6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) EXPECT_FALSE(c.gPoints[p].Valid()) << p;
  EXPECT_FALSE(computers[1].gPoints[6].Valid());
  EXPECT_TRUE(c.gPoints[2].Valid());
  EXPECT_EQ(c.gPoints[2].type, GPOINT_DEFEND);
}

TEST_F(ComputerTest, AScoringPointWithoutAZoneGetsNoZoneBonus) {
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  c.personality.goForScore = 70;
  XY at = Centre(40, 40);
  c.gPoints[6].SetupPoint(at, 1, GPOINT_SCORE, -1);
  EXPECT_EQ(fixtures::V(c.gPoints[6].importance), 1 + (70 - 50) / 4);
  EXPECT_EQ(fixtures::V(c.gPoints[6].EZone()), nullptr);
  kal.ezHandler.eZones[3].pointsRemaining = 1250;
  c.gPoints[7].SetupPoint(at, 1, GPOINT_SCORE, 3);
  EXPECT_EQ(fixtures::V(c.gPoints[7].importance), 1 + 5 + 12);
}

TEST_F(ComputerTest, AFreeSlotForANewPointIsTheFirstUnusedFromFour) {
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  XY at = Centre(40, 40);
  c.gPoints[4].SetupPoint(at, 1, GPOINT_WORK);
  EXPECT_EQ(c.AssignGuardPointToBase(2, at, GPOINT_STAGE, -1), 5);
  for (int p = 6; p < 16; ++p) c.gPoints[p].SetupPoint(at, 1, GPOINT_STAGE);
  EXPECT_EQ(c.AssignGuardPointToBase(2, at, GPOINT_STAGE, -1), -1);
  c.gPoints[9].ShutDownPoint();
  EXPECT_EQ(c.AssignGuardPointToBase(2, at, GPOINT_STAGE, -1), 9);
  EXPECT_EQ(c.gPoints[9].base, 2);
}

// ---- creatures at points and attack waves ------------------------------------------------------

SWORD Slot(Creature* c) { return SWORD(c - kal.creatures); }

TEST_F(ComputerTest, AFreeCreatureJoinsTheMostWantingPointThatSuitsIt) {
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  c.personality.creaturesPerGuardPoint = 2;
  XY at = Centre(40, 40);
  for (int p : {4, 5, 6}) c.gPoints[p].SetupPoint(at, 1, GPOINT_STAGE);
  c.gPoints[4].importance = 10, c.gPoints[4].creaturesHere = 1;  // worth 5
  c.gPoints[5].importance = 5;                                    // worth 5: the lower number wins
  c.gPoints[6].importance = 4;
  c.gPoints[2].SetupPoint(at, 1, GPOINT_DEFEND);
  c.gPoints[2].importance = 50;  // a fighter's point only
  const SWORD n = Slot(fixtures::PlaceCreature(Centre(30, 30), 1));
  EXPECT_TRUE(c.AssignCreatureToGuardPoint(n));
  EXPECT_EQ(creatureInfo[n].guardPoint, 4);
  EXPECT_FALSE(c.AssignCreatureToGuardPoint(n));  // it has a point
  creatureInfo[n].guardPoint = -1;
  EXPECT_TRUE(c.AssignCreatureToGuardPoint(n, 4));
  EXPECT_EQ(creatureInfo[n].guardPoint, 5);
  EXPECT_EQ(fixtures::V(kal.creatures[n].turf), at);
  creatureInfo[n].guardPoint = -1;
  creatureInfo[n].SetJob(C_JOB_FIGHT);
  EXPECT_TRUE(c.AssignCreatureToGuardPoint(n));
  EXPECT_EQ(creatureInfo[n].guardPoint, 2);
}

TEST_F(ComputerTest, AnAttackWaveTakesFightersOffOtherPointsUpToTheAttackPointsRoom) {
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  kal.players[0].dropSite = Centre(90, 90);
  c.personality.creaturesPerGuardPoint = 3;
  c.personality.delayBetweenAttacks = 1;
  XY home = Centre(30, 30);
  c.gPoints[5].SetupPoint(home, 1, GPOINT_STAGE);
  c.gPoints[1].SetupPoint(home, 1, GPOINT_DEFEND);
  SWORD cr[6];
  for (int k = 0; k < 6; ++k) {
    cr[k] = Slot(fixtures::PlaceCreature(Centre(30 + k, 32), 1));
    creatureInfo[cr[k]].SetJob(k == 4 ? C_JOB_WORK : C_JOB_FIGHT);
    (k == 2 ? c.gPoints[1] : c.gPoints[5]).AddCreature(cr[k]);
  }
  c.AttackHumanPlayer();
  c.computerTurn = 10;
  c.LaunchWave(0);  // 40 turns to wait: the point only closes
  EXPECT_TRUE(c.gPoints[0].flags.Has(GPointFlags::POINT_CLOSED));
  EXPECT_EQ(fixtures::V(c.gPoints[0].creaturesHere), 0);
  EXPECT_FALSE(c.AssignCreatureToGuardPoint(Slot(fixtures::PlaceCreature(Centre(31, 36), 1)), 5));
  c.computerTurn = 50;
  c.LaunchWave(0);
  EXPECT_EQ(fixtures::V(c.gPoints[0].creaturesHere), 3);
  for (int k : {0, 1, 3}) {
    EXPECT_EQ(creatureInfo[cr[k]].guardPoint, 0) << k;
    EXPECT_EQ(fixtures::V(kal.creatures[cr[k]].turf), Centre(90, 90)) << k;
  }
  EXPECT_EQ(creatureInfo[cr[2]].guardPoint, 1);  // a defender stays
  EXPECT_EQ(creatureInfo[cr[4]].guardPoint, 5);  // no fighter
  EXPECT_EQ(creatureInfo[cr[5]].guardPoint, 5);  // no room left
  EXPECT_EQ(fixtures::V(c.gPoints[5].creaturesHere), 2);
  EXPECT_TRUE(c.gPoints[0].flags.Has(GPointFlags::POINT_CLOSED));
  EXPECT_EQ(fixtures::V(c.lastAttackLaunched), 50u);
  EXPECT_EQ(c.TimeUntilAttack(), 50);
}

TEST_F(ComputerTest, ScoringPointsFollowTheActiveZones) {
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  EtherealZoneHandler& h = kal.ezHandler;
  h.numZones = 2;
  h.zonesDone = 0;
  h.eZones[0].type = STUFF_EZBIRD, h.eZones[0].loc = Centre(50, 50), h.eZones[0].pointsRemaining = 300;
  h.eZones[1].type = STUFF_EZDINO, h.eZones[1].loc = Centre(60, 50), h.eZones[1].pointsRemaining = 0;
  XY at = Centre(60, 50);
  c.gPoints[7].SetupPoint(at, 1, GPOINT_SCORE, 1);
  c.CheckEZones();  // -1 against 0: the first call looks
  EXPECT_EQ(c.eZonesDone, 0);
  EXPECT_TRUE(c.gPoints[4].Valid());
  EXPECT_EQ(c.gPoints[4].type, GPOINT_SCORE);
  EXPECT_EQ(c.gPoints[4].ZoneNumber(), 0);
  EXPECT_EQ(fixtures::V(c.gPoints[4].loc), Centre(50, 50));
  EXPECT_FALSE(c.gPoints[7].Valid());
  // A bird zone suits creatures with the bird in their gene only.
  Creature* dino = fixtures::PlaceCreature(Centre(50, 52), 1);
  EXPECT_FALSE(c.gPoints[4].IsCreatureRightType(*dino));
  c.CheckEZones();  // no change in the count: nothing happens
  EXPECT_NE(Output().find("Making new guardpoint for BIRD zone number 0."), std::string::npos);
}

TEST_F(ComputerTest, AScoringPointWithoutAZoneTakesNoCreatureAndCallsNoneBack) {
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  XY at = Centre(40, 40);
  c.gPoints[0].SetupPoint(at, 1, GPOINT_SCORE, -1);
  const SWORD n = Slot(fixtures::PlaceCreature(Centre(70, 70), 1));
  EXPECT_FALSE(c.gPoints[0].IsCreatureRightType(kal.creatures[n]));
  EXPECT_FALSE(c.AssignCreatureToGuardPoint(n));
  // One that joined anyhow leaves it when the point is served, and is not ordered back.
  c.gPoints[0].AddCreature(n);
  control.Turn = 0;
  c.UpdateAllGuardPoints();
  EXPECT_EQ(creatureInfo[n].guardPoint, -1);
  EXPECT_FALSE(creatureInfo[n].MovingToPoint());
  EXPECT_EQ(fixtures::V(c.gPoints[0].creaturesHere), 0);
}

TEST_F(ComputerTest, TargetKindsAreOrderedByAggression) {
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  struct Case {
    UBYTE aggressive;
    SBYTE mod;
    UBYTE order[3];
  } cases[] = {
      {50, 0, {CL_TGT_CR, CL_TGT_PLS, CL_TGT_BLD}},
      {50, 50, {CL_TGT_CR, CL_TGT_BLD, CL_TGT_PLS}},
      {0, 0, {CL_TGT_PLS, CL_TGT_BLD, CL_TGT_CR}},
  };
  for (const Case& k : cases) {
    c.personality.aggressive = k.aggressive;
    for (UBYTE pos = 0; pos < 3; ++pos)
      EXPECT_EQ(c.gPoints[4].BestTargetType(pos, k.mod), k.order[pos]) << int(k.aggressive) << " " << int(pos);
  }
  // Two creature targets held (40 off their score) put creatures last at aggression 50.
  c.personality.aggressive = 50;
  c.gPoints[4].targets[0].NewTarget(1, CL_TGT_CR);
  c.gPoints[4].targets[3].NewTarget(2, CL_TGT_CR);
  EXPECT_EQ(c.gPoints[4].BestTargetType(0, 0), CL_TGT_CR);  // lowest score first: -15
  EXPECT_EQ(c.gPoints[4].ChooseTarget(nullptr), 0);
  c.gPoints[4].targets[0].creaturesOnThis = 1;
  UBYTE kind = 9;
  EXPECT_EQ(c.gPoints[4].ChooseTarget(&kind), 3);
  EXPECT_EQ(kind, CL_TGT_CR);
}

TEST_F(ComputerTest, ADefencePointDeclaresWarWhenEnoughEnemiesAreNear) {
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  kal.players[1].dropSite = Centre(40, 40);
  c.PlaceAttackPoint(1);
  control.Turn = 16;  // point 1 is served
  c.personality.aggressive = 61;  // one target needed
  c.UpdateAllGuardPoints();
  EXPECT_FALSE(c.IsAtWarWith(0));
  Creature* enemy = fixtures::PlaceCreature(Centre(42, 40), 0);
  enemy->health = 50;
  c.UpdateAllGuardPoints();
  EXPECT_TRUE(c.IsAtWarWith(0));
  EXPECT_TRUE(c.gPoints[0].Valid());
  EXPECT_EQ(fixtures::V(c.gPoints[1].targets[0].crNo), Slot(enemy));
  EXPECT_NE(Output().find("EnemyCreatureAlert... WAR!!!"), std::string::npos);
}

TEST_F(ComputerTest, AnAttackPointSetsItsCreaturesOnItsTargets) {
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  c.personality.creaturesPerGuardPoint = 4;
  kal.players[0].dropSite = Centre(60, 60);
  c.AttackHumanPlayer();
  Creature* enemy = fixtures::PlaceCreature(Centre(62, 60), 0);
  enemy->health = 50;
  Creature* wild = fixtures::PlaceCreature(Centre(61, 60), WILD_PLAYER);  // not at war with the wild
  wild->health = 50;
  Creature* mine = fixtures::PlaceCreature(Centre(58, 60), 1);
  mine->health = 50;
  creatureInfo[Slot(mine)].SetJob(C_JOB_FIGHT);
  c.gPoints[0].AddCreature(Slot(mine));
  control.Turn = 0;
  c.UpdateAllGuardPoints();
  EXPECT_EQ(c.gPoints[0].TargetsHere(), 1);
  EXPECT_EQ(fixtures::V(c.gPoints[0].targets[0].crNo), Slot(enemy));
  EXPECT_EQ(c.gPoints[0].targets[0].creaturesOnThis, 1);
  EXPECT_TRUE(mine->IsScrapping());
  // A target that walks out of range is dropped at the next serving.
  enemy->Tile()->Remove(enemy);
  enemy->loc = Centre(90, 90);
  enemy->loc.GridtileAt()->Add(enemy);
  control.Turn = 256;
  c.UpdateAllGuardPoints();
  EXPECT_FALSE(c.gPoints[0].targets[0].Valid());
}

// A building destroyed at the attack point keeps its build points in its freed slot: the point
// drops it as gone and takes the next building standing near it, and a creature sent out meets a
// standing building, not a freed slot.
TEST_F(ComputerTest, AnAttackPointDropsABuildingThatIsGoneAndTakesTheNextOneStanding) {
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  c.personality.aggressive = 0;  // specialists, buildings, creatures: buildings before creatures
  kal.players[0].dropSite = Centre(60, 60);
  c.AttackHumanPlayer();
  Building* first = fixtures::PlaceBuilding(0, BCID_SOLAR, Centre(61, 60));   // slot 0, ring 1
  Building* second = fixtures::PlaceBuilding(0, BCID_SOLAR, Centre(64, 60));  // slot 1, ring 4
  control.Turn = 0;
  c.UpdateAllGuardPoints();
  ASSERT_EQ(c.gPoints[0].TargetsHere(), 2);
  EXPECT_EQ(fixtures::V(c.gPoints[0].targets[0].crNo), 0);  // player 0's slot 0
  EXPECT_EQ(fixtures::V(c.gPoints[0].targets[1].crNo), 1);
  second->Free();
  ASSERT_FALSE(second->Valid());
  ASSERT_FALSE(second->IsDead());  // the freed slot still holds its build points
  first->Free();
  control.Turn = 256;
  c.UpdateAllGuardPoints();
  EXPECT_EQ(c.gPoints[0].TargetsHere(), 0);  // nothing stands: nothing to send creatures at
  Building* third = fixtures::PlaceBuilding(0, BCID_FARM, Centre(62, 62));  // takes slot 0 again
  ASSERT_EQ(third->idx, 0);
  control.Turn = 512;
  c.UpdateAllGuardPoints();
  ASSERT_EQ(c.gPoints[0].TargetsHere(), 1);
  EXPECT_EQ(fixtures::V(c.gPoints[0].targets[0].crNo), 0);
  EXPECT_EQ(c.gPoints[0].targets[0].targetType, CL_TGT_BLD);
}

// ---- bases ------------------------------------------------------------------------------------

TEST_F(ComputerTest, BaseQueriesCountTheirBaseOnly) {
  Computer& c = computers[1];
  Building* ps = fixtures::PlaceBuilding(1, BCID_POWERSTATION, Centre(40, 40));
  Building* farm = fixtures::PlaceBuilding(1, BCID_FARM, Centre(43, 41));
  fixtures::PlaceBuilding(1, BCID_FARM, Centre(80, 80));
  c.DoSetupComputerPlayer();
  c.buildingInBase[2] = 2;
  c.numberOfBases = 2;
  ps->stage = 1;
  farm->stage = 2;
  EXPECT_EQ(c.NumOfBuildings(BCID_FARM, 0), 2);
  EXPECT_EQ(c.NumOfBuildings(BCID_FARM, 1), 1);
  EXPECT_EQ(c.NumOfBuildings(COMP_BUILDING_TYPES, 1), 2);
  EXPECT_EQ(c.GetBuilding(BCID_FARM, 2), &kal.buildings[1][2]);
  EXPECT_EQ(c.BaseScore(1), 250u + 150u);
  EXPECT_EQ(c.PowerOutput(1), 4);
  // Tiles 40 and 43 average to 41 (truncating), 40 and 41 to 40.
  EXPECT_EQ(c.CenterOfBase(1, COMP_BUILDING_TYPES), XY(41 * 256, 40 * 256));
  EXPECT_EQ(c.CenterOfBase(3, COMP_BUILDING_TYPES), XY(0, 0));
  EXPECT_EQ(c.ClosestBase(Centre(79, 79)), 2);
  EXPECT_EQ(c.ClosestBase(Centre(2, 2)), 3);  // the empty bases sit at (0, 0)
  EXPECT_EQ(c.NextBase(2), 1);
  EXPECT_EQ(c.NextBase(0), 1);
  EXPECT_EQ(c.NextBase(1), 2);
}

// Power made, power drawn, build points missing and the score of a base, summed over its
// buildings by the tables; a wind generator below altitude 0 makes negative power, and a base
// with no more than that has a 16-bit sum below 0.
TEST_F(ComputerTest, ABasesPowerWorkAndScoreAreSummedOverItsBuildings) {
  Computer& c = computers[1];
  Building* ps = fixtures::PlaceBuilding(1, BCID_POWERSTATION, Centre(30, 60));
  Building* solar = fixtures::PlaceBuilding(1, BCID_SOLAR, Centre(36, 60));
  Building* windLow = fixtures::PlaceBuilding(1, BCID_WIND, Centre(40, 60));
  Building* windHigh = fixtures::PlaceBuilding(1, BCID_WIND, Centre(44, 60));
  Building* nuclear = fixtures::PlaceBuilding(1, BCID_NUCLEAR, Centre(48, 60));
  Building* farm = fixtures::PlaceBuilding(1, BCID_FARM, Centre(54, 60));
  Building* mine = fixtures::PlaceBuilding(1, BCID_MINE, Centre(60, 60));
  Building* ops = fixtures::PlaceBuilding(1, BCID_OPERATIONS, Centre(70, 60));
  c.DoSetupComputerPlayer();
  c.numberOfBases = 2;
  c.buildingInBase[windLow->idx - 64] = 2;
  c.buildingInBase[ops->idx - 64] = 2;
  // The ground under each wind generator (a point's altitude is twice its corners'): 64000 >> 12
  // = 15, at most 8; -16384 >> 12 = -4.
  const auto ground = [](const Building* b, SWORD alt) {
    for (SLONG ty = (b->loc.y >> 8) - 1; ty <= (b->loc.y >> 8) + 2; ++ty)
      for (SLONG tx = (b->loc.x >> 8) - 1; tx <= (b->loc.x >> 8) + 2; ++tx)
        fixtures::SetCorner(tx, ty, alt, TERRAIN_TEMPERATE_FLAT);
  };
  ground(windHigh, 32000);
  ground(windLow, -8192);
  kal.planet.solarEnergy = 3;
  const auto stage = [](Building* b, UBYTE st, UBYTE to, SWORD build) {
    b->stage = st, b->buildToStage = to, b->build = build;
  };
  stage(ps, 2, 2, 800);        // full
  stage(solar, 1, 1, 150);     // 50 short of 200
  stage(windLow, 1, 1, 280);   // full
  stage(windHigh, 0, 0, 150);  // full
  stage(nuclear, 0, 1, 480);   // its upgrade's points all in, not finished: short of nothing
  stage(farm, 0, 0, 200);      // 40 short of 240
  stage(mine, 0, 1, 300);      // upgrading: 260 short of stage 1's 560
  stage(ops, 0, 0, 100);       // 300 short of 400
  // Base 1: station 4 * 2, solar 1 + 3, wind (0 + 1) * 8, fusion 8 * (0 + 1).
  EXPECT_EQ(c.PowerOutput(1), 8 + 4 + 8 + 8);
  EXPECT_EQ(c.PowerOutput(2), UWORD(-8));  // wind (1 + 1) * -4
  EXPECT_EQ(c.PowerOutput(0), 8 + 4 + 8 + 8 - 8);
  // Drawn: farm 1, mine 1 / operations 2, the generators none.
  EXPECT_EQ(c.PowerNeeded(1), 2);
  EXPECT_EQ(c.PowerNeeded(2), 2);
  EXPECT_EQ(c.PowerNeeded(0), 4);
  EXPECT_EQ(c.WorkNeeded(1), 50u + 40u + 260u);
  EXPECT_EQ(c.WorkNeeded(2), 300u);
  EXPECT_EQ(c.WorkNeeded(0), 650u);
  // Scores by stage: 350 + 35 + 25 + 75 + 60 + 90; 40 + 75.
  EXPECT_EQ(c.BaseScore(1), 635u);
  EXPECT_EQ(c.BaseScore(2), 115u);
  // Base 0 is the player's own base centre, whatever the type asked.
  kal.players[1].theBase.center = Centre(90, 90);
  EXPECT_EQ(c.CenterOfBase(0, BCID_FARM), Centre(90, 90));
}

TEST_F(ComputerTest, TheBaseChangesEveryTimeInBaseTurnsAndIsFlaggedThresholdTurnsEarly) {
  Computer& c = computers[1];
  c.numberOfBases = 2;
  c.personality.timeInBase = 100;
  c.personality.baseChangeThreshold = 10;
  c.computerTurn = 89;
  c.ConsiderBaseChange();
  EXPECT_EQ(c.personality.changingBase, 0);
  c.computerTurn = 90;
  c.ConsiderBaseChange();
  EXPECT_EQ(c.personality.changingBase, 1);
  EXPECT_EQ(c.currentBase, 1);
  c.computerTurn = 100;
  c.ConsiderBaseChange();
  EXPECT_EQ(c.currentBase, 2);
  EXPECT_EQ(c.personality.changingBase, 0);
  EXPECT_EQ(fixtures::V(c.lastBaseChange), 100u);
  c.computerTurn = 200;
  c.ConsiderBaseChange();
  EXPECT_EQ(c.currentBase, 1);
}

TEST_F(ComputerTest, AttackAndBuildingDelaysCountComputerTurns) {
  Computer& c = computers[1];
  c.personality.delayBetweenAttacks = 2;
  c.personality.delayBetweenBuildings = 1;
  c.computerTurn = 130;
  c.lastAttackLaunched = 100;
  EXPECT_EQ(c.TimeUntilAttack(), 70);
  c.computerTurn = 300;
  EXPECT_EQ(c.TimeUntilAttack(), 0);
  EXPECT_TRUE(c.ReadyToBuildNewBuilding());
  c.lastBuildingBuilt = 250;
  EXPECT_FALSE(c.ReadyToBuildNewBuilding());
  c.computerTurn = 301;
  EXPECT_TRUE(c.ReadyToBuildNewBuilding());
}

TEST_F(ComputerTest, APointOnLineLiesBeyondTheTarget) {
  EXPECT_EQ(Computer::PointOnLine(XY(1000, 1000), XY(1000, 2000), 512), XY(1000, 2512));
  EXPECT_EQ(Computer::PointOnLine(XY(1000, 1000), XY(2000, 1000), 256), XY(2256, 1000));
}

// ---- Ethereals --------------------------------------------------------------------------------

// While Ethereals visit, the player's turrets are switched off, and after they leave every turret
// that is off is switched on again; other buildings are left alone.
TEST_F(ComputerTest, TurretsGoOffWhileEtherealsAreOnThePlanetAndOnAgainAfter) {
  Computer& c = computers[1];
  Building* on = fixtures::PlaceBuilding(1, BCID_TURRET, Centre(30, 60));
  Building* off = fixtures::PlaceBuilding(1, BCID_TURRET, Centre(34, 60));
  Building* farm = fixtures::PlaceBuilding(1, BCID_FARM, Centre(40, 60));
  off->SetDisabled();
  c.EtherealsArriving();
  EXPECT_EQ(c.etherealsOnPlanet, 1);
  EXPECT_TRUE(on->IsDisabled());
  EXPECT_TRUE(off->IsDisabled());  // not toggled back on
  EXPECT_FALSE(farm->IsDisabled());
  c.EtherealsGone();
  EXPECT_EQ(c.etherealsOnPlanet, 0);
  EXPECT_FALSE(on->IsDisabled());
  EXPECT_FALSE(off->IsDisabled());
  EXPECT_FALSE(farm->IsDisabled());
}

// ---- the saved record -------------------------------------------------------------------------

TEST_F(ComputerTest, ARecordWithAnIndexOutOfRangeIsRefused) {
  Computer fresh;
  fresh.Reset(2);
  char why[96];
  EXPECT_TRUE(fresh.RecordIsSound(2, why, sizeof why));
  computers[2].DoSetupComputerPlayer();
  EXPECT_TRUE(computers[2].RecordIsSound(2, why, sizeof why));
  struct Case {
    const char* what;
    void (*spoil)(Computer&);
  } cases[] = {
      {"says it is player 1", [](Computer& c) { c.idx = 1; }},
      {"has 0 bases", [](Computer& c) { c.numberOfBases = 0; }},
      {"has 6 bases", [](Computer& c) { c.numberOfBases = 6; }},
      {"main base 9", [](Computer& c) { c.mainBase = 9; }},
      {"current base 0", [](Computer& c) { c.currentBase = 0; }},
      {"creature base 6", [](Computer& c) { c.currentCreatureBase = 6; }},
      {"scans base 7", [](Computer& c) { c.bScan.baseNo = 7; }},
      {"power station slot 65", [](Computer& c) { c.mainPowerstation[3] = 65; }},
      {"/ 200", [](Computer& c) { c.backupPowerstation[0] = 200; }},
      {"upgrades building slot 70", [](Computer& c) { c.buildingBeingUpgraded = 70; }},
      {"builds type 13 in base 6", [](Computer& c) { c.buildingInProgress[13] = 6; }},
      {"slot 63 in base 8", [](Computer& c) { c.buildingInBase[63] = 8; }},
      {"work point 16", [](Computer& c) { c.workPointNo = 16; }},
      {"work point -2", [](Computer& c) { c.workPointNo = -2; }},
      {"9 waypoints", [](Computer& c) { c.specNumOfWaypoints[4] = 9; }},
      {"point 3 says it is point 3 of player 1", [](Computer& c) { c.gPoints[3].player = 1; }},
      {"point 5 says it is point 6", [](Computer& c) { c.gPoints[5].pointNo = 6; }},
      {"type 8", [](Computer& c) { c.gPoints[2].type = 8; }},
      {"serves base 6", [](Computer& c) { c.gPoints[2].base = 6; }},
      {"zone 64", [](Computer& c) {
         c.gPoints[4].creaturesHere = 0, c.gPoints[4].type = GPOINT_SCORE, c.gPoints[4].byte12 = 64;
       }},
      {"effect 200", [](Computer& c) {
         c.gPoints[4].creaturesHere = 0, c.gPoints[4].type = GPOINT_MONOLITH, c.gPoints[4].byte12 = 200;
       }},
      {"target 5 is 300 of kind 0", [](Computer& c) { c.gPoints[1].targets[5].NewTarget(300, CL_TGT_CR); }},
      {"target 0 is 256 of kind 1", [](Computer& c) { c.gPoints[1].targets[0].NewTarget(256, CL_TGT_BLD); }},
      {"target 0 is 20 of kind 2", [](Computer& c) { c.gPoints[1].targets[0].NewTarget(20, CL_TGT_PLS); }},
      {"of kind 3", [](Computer& c) { c.gPoints[1].targets[0].NewTarget(0, CL_TGT_MAX); }},
      {"target 2 is -5", [](Computer& c) { c.gPoints[1].targets[2].crNo = -5; }},
  };
  for (const Case& k : cases) {
    Computer c = computers[2];
    k.spoil(c);
    why[0] = 0;
    EXPECT_FALSE(c.RecordIsSound(2, why, sizeof why)) << k.what;
    EXPECT_NE(std::strstr(why, k.what), nullptr) << why << " / " << k.what;
  }
  // The edges that are in range.
  Computer c = computers[2];
  c.numberOfBases = 5, c.mainPowerstation[5] = 64, c.workPointNo = 15, c.specNumOfWaypoints[0] = 100;
  c.specNumOfWaypoints[1] = 8, c.gPoints[1].targets[0].NewTarget(299, CL_TGT_CR);
  c.gPoints[4].creaturesHere = 0, c.gPoints[4].type = GPOINT_SCORE, c.gPoints[4].byte12 = 255;
  EXPECT_TRUE(c.RecordIsSound(2, why, sizeof why)) << why;
}

TEST_F(ComputerTest, ASaveWithABadComputerRecordIsRefusedAndChangesNothing) {
  computers[1].DoSetupComputerPlayer();
  std::vector<UBYTE> good;
  kal.WriteImage(good);
  ASSERT_TRUE(kal.ReadFromMemory(good.data(), ULONG(good.size()))) << KalGame::LastError();
  std::vector<UBYTE> bad = good;
  const size_t at = SaveLayout::COMPUTERS + sizeof(Computer) + offsetof(Computer, workPointNo);
  ASSERT_EQ(SBYTE(bad[at]), -1);
  bad[at] = 40;
  EXPECT_FALSE(kal.ReadFromMemory(bad.data(), ULONG(bad.size())));
  EXPECT_NE(std::string(KalGame::LastError()).find("computer player 1's record has work point 40"), std::string::npos)
      << KalGame::LastError();
  EXPECT_EQ(computers[1].workPointNo, -1);
}

// A new record sets every one of its bytes: made over storage of zeros and over storage of 0xFF
// it is the same, so a save of it holds nothing left over from the memory it was made in.
TEST(ComputerRecordTest, ANewRecordSetsEveryByte) {
  alignas(Computer) unsigned char zeros[sizeof(Computer)];
  alignas(Computer) unsigned char ones[sizeof(Computer)];
  volatile unsigned char* fill[2] = {zeros, ones};
  for (int k = 0; k < 2; ++k)
    for (size_t i = 0; i < sizeof(Computer); ++i) fill[k][i] = k == 0 ? 0x00 : 0xFF;
  const Computer* a = new (zeros) Computer;
  const Computer* b = new (ones) Computer;
  for (size_t i = 0; i < sizeof(Computer); ++i)
    if (zeros[i] != ones[i]) ADD_FAILURE() << "byte " << i << " is not set";
  EXPECT_EQ(fixtures::V(a->newBaseLocation), XY(0, 0));
  EXPECT_EQ(fixtures::V(b->gPoints[COMP_GUARD_POINTS - 1].loc), XY(0, 0));
  EXPECT_EQ(fixtures::V(b->specWaypoints[4][COMP_WAYPOINTS - 1]), XY(0, 0));
  EXPECT_EQ(fixtures::V(b->gPoints[0].creaturesHere), -1);
}

}  // namespace
