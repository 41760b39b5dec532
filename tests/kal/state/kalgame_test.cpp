// Tests of the game state's own operations: construction with new players, references to a freed
// thing, exploration reset, reset of a game with its teams taken off the planet, and the per-turn
// victory test.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include "kal/app/turn.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "tests/kal/support/lockstep_harness.h"
#include "tests/kal/world/fixtures.h"
#include "kal/computer/computer.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/winlose.h"

namespace {

class KalGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::ResetWorld();
    fixtures::FlatLand(400);
    IFCBase::plugIn = nullptr;
    IFCBase::pullOut = nullptr;
    for (UBYTE i = 0; i < 4; ++i) computers[i].Reset(i);
  }
};

TEST_F(KalGameTest, AFreedThingIsForgottenByEveryoneWhoNamedIt) {
  Creature* victim = fixtures::PlaceCreature(XY(3000, 3000));
  Creature* hunter = fixtures::PlaceCreature(XY(3300, 3000));
  Creature* dragger = fixtures::PlaceCreature(XY(3600, 3000));
  Building* turret = fixtures::PlaceBuilding(1, BCID_TURRET, XY(6000, 6000));
  Effect* spark = fixtures::PlaceEffect(XY(3000, 3100), EF_SMOKE);
  PlSpec& p = kal.team[0][1];
  p.Init(TT_PLS, XY(4000, 4000), 0, 1, 0, zeroVector);
  Drone& d = kal.drones[0];
  d.Init(TT_DRONE, XY(4000, 4200), 0, 0, 0, zeroVector);
  Ethereal& e = kal.ethereals[2];
  e.Init(TT_ETHEREAL, XY(4000, 4400), 0, 2, 0, zeroVector);
  hunter->target = victim;
  hunter->moveTgt = victim;
  dragger->utility = victim;
  dragger->flags = CRF_DRAGGING;
  turret->thingTgt = victim;
  spark->thing = victim;
  p.damagedBy = victim;
  p.ifc.thingTgt = victim;
  d.target = victim;
  e.target = victim;
  e.moveTgt = victim;
  hunter->plTarget = dragger;  // someone else: kept

  static std::vector<std::string> calls;
  calls.clear();
  gameStateHooks.thingLeaving = [](Thing*) { calls.push_back("leaving"); };
  testing::internal::CaptureStdout();
  kal.RemoveTargetReferencesTo(victim);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Took drag thing away (1)\n");
  EXPECT_EQ(calls, (std::vector<std::string>{"leaving"}));
  for (ThingIDX h : std::initializer_list<ThingIDX>{hunter->target, hunter->moveTgt, dragger->utility, turret->thingTgt, spark->thing, p.damagedBy,
                     p.ifc.thingTgt, d.target, e.target})
    EXPECT_FALSE(h.Valid());
  EXPECT_FALSE(dragger->IsDraggingStuff());
  EXPECT_TRUE(hunter->plTarget == dragger);
  EXPECT_TRUE(e.moveTgt == victim);  // an Ethereal forgets only its target
}

// A freed building leaves no creature, specialist or drone heading for it, nor a drone calling it
// home; an Ethereal keeps every handle but its target.
TEST_F(KalGameTest, AFreedBuildingIsNoLongerAnyonesDestination) {
  Building* lab = fixtures::PlaceBuilding(0, BCID_GENELAB, XY(6000, 6000));
  Creature* c = fixtures::PlaceCreature(XY(3000, 3000));
  PlSpec& p = kal.team[0][0];
  p.Init(TT_PLS, XY(4000, 4000), 0, 0, 0, zeroVector);
  Drone& d = kal.drones[5];
  d.Init(TT_DRONE, XY(4000, 4200), 0, 5, 0, zeroVector);
  Ethereal& e = kal.ethereals[0];
  e.Init(TT_ETHEREAL, XY(4000, 4400), 0, 0, 0, zeroVector);
  c->SetMoveToBuilding(lab);
  p.SetMoveToBuilding(lab);
  d.SetMoveToBuilding(lab);
  d.originBuilding = lab;
  e.SetMoveToBuilding(lab);
  e.moveTgt = lab;
  kal.RemoveTargetReferencesTo(lab);
  for (ThingIDX h : std::initializer_list<ThingIDX>{c->tgtBuilding, p.tgtBuilding, d.tgtBuilding, d.originBuilding})
    EXPECT_FALSE(h.Valid());
  EXPECT_TRUE(e.tgtBuilding == lab);
  EXPECT_TRUE(e.moveTgt == lab);
}

// Only live records are changed: a free slot keeps whatever handle it held. Buildings,
// specialists, drones and Ethereals in the last slots, made live by their set-up or read from a
// stream, are reached like the first.
TEST_F(KalGameTest, FreeSlotsKeepTheirHandlesAndEveryLiveSlotIsReached) {
  // Every such slot is free after the reset: the walks may start from none in use.
  for (SWORD& used : kal.buildingSlotsUsed) used = 0;
  for (SWORD& used : kal.teamSlotsUsed) used = 0;
  kal.droneSlotsUsed = kal.etherealSlotsUsed = 0;
  Creature* victim = fixtures::PlaceCreature(XY(3000, 3000));
  Creature* gone = fixtures::PlaceCreature(XY(3300, 3000));
  gone->target = victim;
  gone->Invalidate();
  Building& late = kal.buildings[3][MAX_BUILDINGS - 1];
  late.Init(TT_BUILDING, XY(6000, 6000), 3, SWORD(4 * MAX_BUILDINGS - 1));
  late.thingTgt = victim;
  Building& read = kal.buildings[2][40];
  ThingRecord r;
  late.WriteThingPart(r);
  r.idx = SWORD(2 * MAX_BUILDINGS + 40);
  read.ReadThingPart(r);
  read.thingTgt = victim;
  Building& freeSlot = kal.buildings[1][10];
  freeSlot.thingTgt = victim;
  PlSpec& lateSpec = kal.team[3][MAX_TEAM - 1];
  lateSpec.Init(TT_PLS, XY(4000, 4000), 3, SWORD(4 * MAX_TEAM - 1), 0, zeroVector);
  lateSpec.damagedBy = victim;
  PlSpec& readSpec = kal.team[2][MAX_TEAM - 2];
  lateSpec.WriteThingPart(r);
  r.idx = SWORD(2 * MAX_TEAM + MAX_TEAM - 2);
  readSpec.ReadThingPart(r);
  readSpec.ifc.thingTgt = victim;
  Drone& drone = kal.drones[MAX_DRONES - 1];
  drone.Init(TT_DRONE, XY(4000, 4200), 0, SWORD(MAX_DRONES - 1), 0, zeroVector);
  drone.target = victim;
  Ethereal& ethereal = kal.ethereals[MAX_ETHEREALS - 1];
  ethereal.Init(TT_ETHEREAL, XY(4000, 4400), 0, SWORD(MAX_ETHEREALS - 1), 0, zeroVector);
  ethereal.target = victim;
  kal.RemoveTargetReferencesTo(victim);
  EXPECT_TRUE(gone->target == victim);
  EXPECT_TRUE(freeSlot.thingTgt == victim);
  for (ThingIDX h : std::initializer_list<ThingIDX>{late.thingTgt, read.thingTgt, lateSpec.damagedBy,
                                                    readSpec.ifc.thingTgt, drone.target, ethereal.target})
    EXPECT_FALSE(h.Valid());
  for (Thing* t : std::initializer_list<Thing*>{&late, &read, &lateSpec, &readSpec, &drone, &ethereal})
    t->Invalidate();
}

// The handles of creatures and effects are looked at by a free only while one of them may name
// the thing. Every way of writing one is seen, and a name a free record still holds is kept.
TEST_F(KalGameTest, EveryWayOfWritingAKeptHandleIsFoundByTheFree) {
  Effect* spark = fixtures::PlaceEffect(XY(3000, 3100), EF_SMOKE);
  Effect* smoke = fixtures::PlaceEffect(XY(3000, 3400), EF_SMOKE);
  Creature* a = fixtures::PlaceCreature(XY(3000, 3000));
  Creature* b = fixtures::PlaceCreature(XY(3300, 3000));
  Creature* c = fixtures::PlaceCreature(XY(3600, 3000));
  Creature* d = fixtures::PlaceCreature(XY(3900, 3000));
  const SWORD slot = spark->idx;
  a->moveTgt = spark;      // from the thing
  b->target = a->moveTgt;  // from another kept handle
  const ThingIDX named = b->target;
  c->utility = named;  // from a plain handle
  CreatureRecord r;
  d->ToRecord(r);
  r.plTarget = named;
  d->FromRecord(r);  // read from a stream
  smoke->thing = named;
  kal.RemoveTargetReferencesTo(spark);
  for (ThingIDX h : std::initializer_list<ThingIDX>{a->moveTgt, b->target, c->utility, d->plTarget, smoke->thing})
    EXPECT_FALSE(h.Valid());
  EXPECT_FALSE(heldNames.MayName(TT_EFFECT, slot));

  // A free record keeps its handle, and the name stays noted: once the record is live again with
  // that handle, the next free of the thing finds it.
  b->target = named;
  b->Invalidate();
  kal.RemoveTargetReferencesTo(spark);
  EXPECT_TRUE(b->target == spark);
  EXPECT_TRUE(heldNames.MayName(TT_EFFECT, slot));
  b->ttype = TT_CREATURE;
  kal.RemoveTargetReferencesTo(spark);
  EXPECT_FALSE(b->target.Valid());
}

// Construction sets each player up as for a new game, before the level is copied in.
TEST_F(KalGameTest, AFreshGameStateHasFourNewHumanPlayers) {
  auto g = std::make_unique<KalGame>();
  EXPECT_EQ(fixtures::V(g->checksum), 380790u);
  EXPECT_EQ(std::memcmp(&g->planet, &planet, sizeof planet), 0);
  for (SLONG i = 0; i < NO_PLAYERS; ++i) {
    const Player& p = g->players[i];
    EXPECT_EQ(fixtures::V(p.idx), i);
    EXPECT_EQ(fixtures::V(p.race), i);
    EXPECT_EQ(fixtures::V(p.theBase.player), i);
    EXPECT_EQ(fixtures::V(p.ControlType), 2);
    EXPECT_TRUE(p.Valid());
    EXPECT_EQ(fixtures::V(p.dropSite), XY(0, 0));
    EXPECT_EQ(fixtures::V(p.grid.pGrid[0]), 1);
    EXPECT_EQ(fixtures::V(p.grid.pGrid[1]), 0);
    EXPECT_EQ(fixtures::V(p.grid.creaturesDiscovered), 1);
    EXPECT_EQ(fixtures::V(p.grid.discovered[0]), CRS_MULE);
    EXPECT_EQ(fixtures::V(p.grid.aGrid[CRS_MULE]), 71680);
    EXPECT_EQ(fixtures::V(p.grid.aGrid[CRS_DINO]), 0);
  }
}

// Study points of a new player: a human knows the mule a little; a computer knows the four other
// pure species well and the mule best, but has discovered only the mule.
TEST_F(KalGameTest, ANewComputerPlayerStartsWithMoreStudy) {
  struct Case {
    BBOOL computer;
    SLONG points[5];  // dino, crab, frog, bird, mule
  } cases[] = {{0, {0, 0, 0, 0, 71680}}, {1, {163840, 163840, 163840, 163840, 184320}}};
  for (const Case& c : cases) {
    fixtures::ResetWorld();
    kal.planet.dropSites[1] = XY(700, 900);
    Player& p = kal.players[1];
    p.computer = c.computer;
    p.dead = 1;
    p.Init();
    p.Init();  // the mule is registered once
    EXPECT_TRUE(p.Valid());
    EXPECT_EQ(fixtures::V(p.idx), 1);
    EXPECT_EQ(fixtures::V(p.race), 1);
    EXPECT_EQ(fixtures::V(p.dropSite), XY(700, 900));
    EXPECT_EQ(fixtures::V(p.grid.creaturesDiscovered), 1);
    for (SLONG s = 0; s < 5; ++s) EXPECT_EQ(fixtures::V(p.grid.aGrid[s]), c.points[s]) << "computer " << int(c.computer);
  }
}

TEST_F(KalGameTest, ClearingTheExploredMapReshadesEveryThingButEvents) {
  Creature* c = fixtures::PlaceCreature(XY(3000, 3000));
  Event& ev = kal.events[0];
  ev.Init(TT_EVENT, XY(3000, 3000), 0, 0);
  c->shade = 40;
  ev.shade = 40;
  kal.ClearExplorationMapAndReshadeThings();
  EXPECT_EQ(kal.grid[11][11].explored, 0);
  EXPECT_EQ(c->shade, 0);  // an unexplored map is black
  EXPECT_EQ(ev.shade, 40);
}

TEST_F(KalGameTest, ResettingAGameClearsTheRunButKeepsTheCrew) {
  control.Turn = 500;
  control.Flags.Set(GF_GAME_START | GF_WORLD_GENERATED | GF_SOUND_ON);
  kal.players[2].ePoints = 9;
  kal.players[2].dead = 1;
  kal.players[2].theShip.numCrew = 3;
  kal.players[2].theBase.goop = 50;
  kal.plantToUpdate = 263;  // where the last game's plant walk stood
  kal.ResetGameAndControl();
  EXPECT_EQ(ULONG(control.Turn), 0u);
  EXPECT_EQ(fixtures::V(kal.plantToUpdate), 0);
  EXPECT_EQ(control.Flags.bits, GF_SOUND_ON);
  EXPECT_EQ(fixtures::V(kal.players[2].ePoints), 0);
  EXPECT_TRUE(kal.players[2].Valid());
  EXPECT_EQ(fixtures::V(kal.players[2].theBase.goop), 0);
  EXPECT_EQ(fixtures::V(kal.players[2].theBase.player), 2);
  EXPECT_EQ(fixtures::V(kal.players[2].theShip.numCrew), 3);
}

// A machine back from a game sends the sync fields of a machine that never played, so that at the
// custom screen it is in step with the others of the session it joins.
TEST_F(KalGameTest, ResettingAGameLeavesTheSyncFieldsOfAMachineThatNeverPlayed) {
  control.Seed = 0x4D2B;
  control.RndCount = 70000;
  kal.etherealVisit = 3117;
  kal.ResetGameAndControl();
  Packet p{};
  fill_sync_fields(p);
  EXPECT_EQ(fixtures::V(p.seed), 0);
  EXPECT_EQ(ULONG(p.turn), 0u);
  EXPECT_EQ(fixtures::V(p.rndCount), 0);
}

// Ending a game takes every team off the planet: the specialists leave their tiles and their
// slots, the crew records lose their team and planet marks and their landings, and the local
// player's pad lets go of them, member by member in team order.
TEST_F(KalGameTest, ResettingAGameTakesTheTeamsOffThePlanet) {
  Player& p0 = kal.players[0];
  const char* names[] = {"Ann", "Bob", "Cy"};
  for (SLONG k = 0; k < 3; ++k) {
    std::strcpy(p0.theShip.crew[k].name, names[k]);
    p0.theShip.crew[k].landings = ULONG(k + 2);
  }
  p0.theShip.numCrew = 3;
  p0.theShip.crew[0].flags = 0x3;  // Ann: on the team and on the planet
  p0.theShip.crew[1].flags = 0x1;  // Bob: on the team, waiting for the rocket
  PlSpec& ann = kal.team[0][2];
  ann.Init(TT_PLS, XY(5000, 5000), 0, 2, 0, zeroVector);
  ann.crewIDX = 0;
  ann.flags = PLSF_ON_PLANET;
  ann.loc.GridtileAt()->Add(&ann);
  PlSpec& bob = kal.team[0][0];
  bob.Init(TT_PLS, XY(5000, 5000), 0, 0, 0, zeroVector);
  bob.crewIDX = 1;
  p0.teamNum = 2;
  p0.teamIDX[0] = 2;
  p0.teamIDX[1] = 0;
  Player& p1 = kal.players[1];
  std::strcpy(p1.theShip.crew[0].name, "Dee");
  p1.theShip.crew[0].flags = 0x1;
  PlSpec& dee = kal.team[1][4];
  dee.Init(TT_PLS, XY(7000, 7000), 1, 9, 0, zeroVector);
  dee.crewIDX = 0;
  p1.teamNum = 1;
  p1.teamIDX[0] = 9;

  static std::vector<Thing*> leaving;
  leaving.clear();
  gameStateHooks.thingLeaving = [](Thing* t) { leaving.push_back(t); };
  kal.ResetGameAndControl();
  EXPECT_EQ(leaving, (std::vector<Thing*>{&ann, &bob}));
  EXPECT_EQ(fixtures::V(p0.teamNum), 0);
  EXPECT_EQ(fixtures::V(p1.teamNum), 0);
  EXPECT_FALSE(ann.Valid());
  EXPECT_FALSE(bob.Valid());
  EXPECT_FALSE(dee.Valid());
  EXPECT_TRUE(fixtures::ListOf(*XY(5000, 5000).GridtileAt()).empty());
  for (SLONG k = 0; k < 3; ++k) {
    EXPECT_EQ(fixtures::V(p0.theShip.crew[k].flags), 0u) << names[k];
    EXPECT_EQ(fixtures::V(p0.theShip.crew[k].landings), 0u) << names[k];
  }
  EXPECT_EQ(fixtures::V(p1.theShip.crew[0].flags), 0u);
  EXPECT_EQ(fixtures::V(p0.theShip.numCrew), 3);
}

TEST_F(KalGameTest, MapChangesMakeMoversPlanAgain) {
  Creature* c = fixtures::PlaceCreature(XY(3000, 3000));
  kal.drones[3].Init(TT_DRONE, XY(100, 100), 0, 3, 0, zeroVector);
  kal.RegisterMapChangeWithThings();
  EXPECT_TRUE(c->IsRescanNeeded());
  EXPECT_TRUE(kal.drones[3].IsRescanNeeded());
}

// Player 0 is the local human; player 1 a computer. A player is wiped out once its ship has
// landed and its base has nothing left.
class VictoryTest : public KalGameTest {
 protected:
  void SetUp() override {
    KalGameTest::SetUp();
    control.NoPlayers = 2;
    for (Player& p : kal.players) p.theShip.rocketLandings = 1;
    kal.players[0].theBase.numBuildings = 1;
    kal.players[1].computer = 1;
    kal.players[1].theBase.numBuildings = 1;
    kal.players[1].theBase.buildingTypesBuilt = 1 << BCID_GENELAB;
  }
  // This machine (player 0's) shows the level as won.
  static bool Won() { return KalGame::WonHere() != 0; }
};

TEST_F(VictoryTest, DestroyingTheLastComputerBaseWins) {
  kal.CheckForVictory();
  EXPECT_FALSE(Won());
  kal.players[1].theBase.numBuildings = 0;
  testing::internal::CaptureStdout();
  kal.CheckForVictory();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "************PLAYER 1 WIPED OUT!!!!!!!!!!!\n");
  EXPECT_TRUE(Won());
  EXPECT_FALSE(kal.players[1].Valid());
  EXPECT_EQ(IFCBase::plugIn, nullptr);
}

TEST_F(VictoryTest, ACampaignWaitsForEveryComputerToStart) {
  control.Flags.Set(GF_CONQUEST);
  kal.players[0].techLevel = 2;
  kal.players[1].theBase.numBuildings = 0;
  testing::internal::CaptureStdout();
  kal.CheckForVictory();
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(Won());
  computers[1].oneTimeSteps = 0x02;
  kal.CheckForVictory();
  EXPECT_TRUE(Won());
}

TEST_F(VictoryTest, ASinglePlayerGameIsNeverWonByBeingAlone) {
  control.NoPlayers = 1;
  kal.CheckForVictory();
  EXPECT_FALSE(Won());
}

TEST_F(VictoryTest, TheThirdSolarCollectorWinsTheFirstCampaignLevel) {
  control.Flags.Set(GF_CONQUEST);
  kal.players[0].techLevel = 0;
  kal.players[0].theBase.builtStuff[BCID_SOLAR] = 2;
  kal.players[1].theBase.numBuildings = 0;
  testing::internal::CaptureStdout();
  kal.CheckForVictory();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "************PLAYER 1 WIPED OUT!!!!!!!!!!!\n");
  // The rival is gone, but on this level only the solar collectors win.
  EXPECT_FALSE(Won());
  EXPECT_FALSE(kal.players[1].Valid());
  kal.players[0].theBase.builtStuff[BCID_SOLAR] = 3;
  kal.CheckForVictory();
  EXPECT_TRUE(Won());
}

// A seat left empty before the start is a player record without a player: it never landed and is
// out of the game from the first turn. No rule that counts players counts it: of two people beside
// it the last one standing wins, and a person playing on alone beside it does not win for that.
TEST_F(VictoryTest, ASeatLeftEmptyBeforeTheStartIsNoPlayer) {
  struct Case {
    const char* what;
    UBYTE noPlayers;
    UBYTE empty;       // a bit per empty seat
    UBYTE wipedOut;    // a bit per person whose base is gone
    UBYTE won;         // a bit per person marked as having won
  } const cases[] = {
      {"two beside the middle seat, both standing", 3, 0x2, 0x0, 0x0},
      {"two beside the middle seat, the last one wiped out", 3, 0x2, 0x4, 0x1},
      {"two beside the middle seat, the first one wiped out", 3, 0x2, 0x1, 0x4},
      {"one beside the first seat", 2, 0x1, 0x0, 0x0},
      {"one beside the first two seats", 3, 0x3, 0x0, 0x0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    control.NoPlayers = c.noPlayers;
    for (SLONG j = 0; j < NO_PLAYERS; ++j) {
      Player& p = kal.players[j];
      p.MakeValid();
      p.computer = 0;
      p.wonLevel = 0;
      p.teamNum = 0;
      p.theShip.rocketLandings = 1;
      p.theBase.numBuildings = ((c.wipedOut >> j) & 1) ? 0 : 1;
      if ((c.empty >> j) & 1) {
        p.Invalidate();
        p.theShip.rocketLandings = 0;
        p.theBase.numBuildings = 0;
      }
    }
    testing::internal::CaptureStdout();
    kal.CheckForVictory();
    testing::internal::GetCapturedStdout();
    for (SLONG j = 0; j < c.noPlayers; ++j) EXPECT_EQ(kal.players[j].wonLevel != 0, ((c.won >> j) & 1) != 0) << j;
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
  }
}

// Three people in a network game, each machine running the test with its own player as the local
// one: every machine leaves the same players standing with the same marks of a won level, and
// each shows the level won only when its own player has the mark. A machine whose player is wiped
// out leaves the session, and the others stop exchanging with it.
struct NetworkEnd {
  const char* what;
  bool conquest;
  SLONG victoryGoop;
  SLONG goop[3];
  UBYTE solars[3];
  SBYTE buildings[3];
  bool valid[3];
  bool won[3];
};

class VictoryLockstepTest : public KalGameTest, public ::testing::WithParamInterface<NetworkEnd> {};

TEST_P(VictoryLockstepTest, EveryMachineReachesTheSameEnd) {
  const NetworkEnd& c = GetParam();
  control.NoPlayers = 3;
  control.Flags.Set(GF_CONQUEST, c.conquest);
  kal.planet.victoryGoop = UWORD(c.victoryGoop);
  for (SLONG j = 0; j < 3; ++j) {
    Player& p = kal.players[j];
    p.computer = 0;
    p.techLevel = 0;
    p.teamNum = 0;
    p.theShip.rocketLandings = 1;
    p.theBase.goop = c.goop[j];
    p.theBase.builtStuff[BCID_SOLAR] = c.solars[j];
    p.theBase.numBuildings = c.buildings[j];
  }
  lockstep::Harness h(3);
  testing::internal::CaptureStdout();
  for (int m = 0; m < 3; ++m)
    h.With(m, [] {
      kal.CheckForVictory();
      IFCBase::plugIn = IFCBase::pullOut = nullptr;
    });
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(h.Compare(), "") << c.what;
  for (int m = 0; m < 3; ++m) {
    h.With(m, [&c, m] {
      for (SLONG j = 0; j < 3; ++j) {
        EXPECT_EQ(kal.players[j].Valid() != 0, c.valid[j]) << c.what << ": machine " << m << ", player " << j;
        EXPECT_EQ(kal.players[j].wonLevel != 0, c.won[j]) << c.what << ": machine " << m << ", player " << j;
      }
      EXPECT_EQ(KalGame::WonHere() != 0, c.won[m]) << c.what << ": machine " << m;
      EXPECT_FALSE(control.Flags.Has(GF_WON_LEVEL)) << c.what << ": the saved byte stays alike";
    });
    // A machine whose player was wiped out has left the session; the others no longer wait for it.
    for (int j = 0; j < 3; ++j)
      if (j != m) {
        EXPECT_EQ(h.InSession(m, j), c.valid[m] && c.valid[j]) << c.what << ": " << m << " with " << j;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VictoryLockstepTest,
    ::testing::Values(
        // Every player plays for the solar collectors; player 1 has lost its base.
        NetworkEnd{"a base lost behind a first-level player", true, 0, {0, 0, 0}, {0, 0, 0}, {2, 0, 1},
                   {true, false, true}, {false, false, false}},
        NetworkEnd{"the third solar collector of the last player", true, 0, {0, 0, 0}, {2, 0, 3}, {2, 1, 1},
                   {true, true, true}, {false, false, true}},
        NetworkEnd{"the goop goal reached by the last player", false, 500, {100, 499, 500}, {0, 0, 0},
                   {1, 1, 1}, {true, true, true}, {false, false, true}},
        NetworkEnd{"the goop goal reached by two", false, 500, {500, 499, 900}, {0, 0, 0}, {1, 1, 1},
                   {true, true, true}, {true, false, true}},
        NetworkEnd{"the goop goal just missed by everyone", false, 500, {499, 499, 499}, {0, 0, 0}, {1, 1, 1},
                   {true, true, true}, {false, false, false}},
        // The two machines whose players are wiped out on the turn player 1 is left alone.
        NetworkEnd{"one left standing after two bases fell", false, 0, {0, 0, 0}, {0, 0, 0}, {0, 3, 0},
                   {false, true, false}, {false, true, false}},
        // Player 0 had the goal's goop but loses its base: a player wiped out has won nothing.
        NetworkEnd{"the goop goal's holder wiped out", false, 500, {800, 0, 0}, {0, 0, 0}, {0, 1, 1},
                   {false, true, true}, {false, false, false}}));

// Two persons; at turn 2 player 1 loses its base, which leaves player 0 standing alone. On
// machine 1 the level never shows as won: not on the turn of the loss, where being the last one
// standing wins for player 0 alone, nor after; nor does a goal player 1 reached before the loss
// keep it won there. Machine 0 shows it from that turn on.
TEST_F(KalGameTest, TheMachineWhosePlayerIsLostNeverShowsTheLevelWon) {
  for (const bool reachedBefore : {false, true}) {
    SCOPED_TRACE(reachedBefore ? "player 1 had reached the goal" : "player 1 had not reached the goal");
    fixtures::ResetWorld();
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    control.NoPlayers = 2;
    control.Flags.Clear(GF_CONQUEST);
    kal.planet.victoryGoop = 500;
    for (SLONG j = 0; j < 2; ++j) {
      Player& p = kal.players[j];
      p.computer = 0;
      p.teamNum = 0;
      p.theShip.rocketLandings = 1;
      p.theBase.numBuildings = 1;
      p.theBase.goop = j == 1 && reachedBefore ? 600 : 100;
    }
    lockstep::Harness h(2);
    bool shown[2][6] = {};
    testing::internal::CaptureStdout();
    for (int turn = 0; turn < 6; ++turn) {
      if (turn == 2)
        for (int m = 0; m < 2; ++m) h.With(m, [] { kal.players[1].theBase.numBuildings = 0; });
      for (int m = 0; m < 2; ++m)
        h.With(m, [&shown, m, turn] {
          kal.CheckForVictory();
          IFCBase::plugIn = IFCBase::pullOut = nullptr;
          shown[m][turn] = KalGame::WonHere();
        });
      EXPECT_EQ(h.Compare(), "") << "turn " << turn;
    }
    testing::internal::GetCapturedStdout();
    for (int turn = 0; turn < 6; ++turn) {
      EXPECT_EQ(shown[1][turn], reachedBefore && turn < 2) << "machine 1, turn " << turn;
      EXPECT_EQ(shown[0][turn], turn >= 2) << "machine 0, turn " << turn;
    }
    h.With(1, [] { EXPECT_FALSE(kal.players[1].Valid()); });
    EXPECT_FALSE(h.InSession(1, 0));
    EXPECT_FALSE(h.InSession(0, 1));
  }
}

// Three people on a goop level. Player 1 reaches the goal, goes to its win screen and leaves the
// game; its base still stands and its goop still meets the goal. It is not marked as won again,
// nor counted among those standing: once player 2's base has fallen, player 0 is the last one in
// the game and wins.
TEST_F(KalGameTest, AWinnerWhoLeftIsNeitherMarkedAgainNorCountedAsStanding) {
  control.NoPlayers = 3;
  control.Flags.Clear(GF_CONQUEST);
  kal.planet.victoryGoop = 500;
  for (SLONG j = 0; j < 3; ++j) {
    Player& p = kal.players[j];
    p.computer = 0;
    p.teamNum = 0;
    p.theShip.rocketLandings = 1;
    p.theBase.numBuildings = 1;
    p.theBase.goop = j == 1 ? 900 : 100;
  }
  kal.CheckForVictory();
  EXPECT_EQ(kal.players[1].wonLevel, 1);
  kal.PlayerLeft(1);
  for (int turn = 0; turn < 2; ++turn) {
    kal.CheckForVictory();
    EXPECT_EQ(kal.players[1].wonLevel, 0) << "turn " << turn;
    EXPECT_FALSE(kal.players[1].Valid());
    EXPECT_EQ(kal.players[0].wonLevel, 0) << "players 0 and 2 still stand";
  }
  kal.players[2].theBase.numBuildings = 0;
  testing::internal::CaptureStdout();
  kal.CheckForVictory();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "************PLAYER 2 WIPED OUT!!!!!!!!!!!\n");
  EXPECT_EQ(kal.players[0].wonLevel, 1) << "the last one in the game";
  EXPECT_TRUE(KalGame::WonHere());
  EXPECT_EQ(kal.players[1].wonLevel, 0);
  EXPECT_EQ(kal.players[2].wonLevel, 0);
}

TEST_F(VictoryTest, EnoughGoopWins) {
  kal.planet.victoryGoop = 500;
  kal.players[0].theBase.goop = 499;
  kal.CheckForVictory();
  EXPECT_FALSE(Won());
  kal.players[0].theBase.goop = 500;
  kal.CheckForVictory();
  EXPECT_TRUE(Won());
}

TEST_F(VictoryTest, LosingSwitchesToTheLoseOrStatisticsScreen) {
  kal.players[0].theBase.numBuildings = 0;
  kal.players[0].teamNum = 0;
  testing::internal::CaptureStdout();
  kal.CheckForVictory();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(IFCBase::plugIn, &ifcLoseLevel);
  EXPECT_FALSE(Won());
  fixtures::ResetWorld();
  SetUp();
  runFlags.Network = 1;
  kal.players[0].theBase.numBuildings = 0;
  testing::internal::CaptureStdout();
  kal.CheckForVictory();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(IFCBase::plugIn, &ifcStatScreen);
}

}  // namespace
