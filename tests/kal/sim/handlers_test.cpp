// The players' orders: every handler's refusals leave the shared state byte for byte as it was,
// and the orders that pass do what they say.
#include <gtest/gtest.h>

#include "kal/sim/species.h"
#include "tests/kal/sim/team_fixture.h"
#include "tests/kal/sound/heard_everywhere.h"
#include "NETWORK2/DOS/lqnetwork.h"
#include "kal/core/seats.h"

using fixtures::V;
using teamfix::Centre;
using teamfix::Member;

namespace {

// Player 0 has an architect, farmer, scientist and shepherd on the planet (flat 0-3) and a fifth
// member still in the ship (flat 4, crew 4); player 1 has a shepherd on the planet (flat 5).
class HandlerTest : public teamfix::TeamTest {
 protected:
  void SetUp() override {
    TeamTest::SetUp();
    arch = Land(0, Member("Arch", RACE_HUMAN, CLASS_ARCHITECT), Centre(30, 30));
    farmer = Land(0, Member("Farm", RACE_HUMAN, CLASS_FARMER), Centre(31, 30));
    sci = Land(0, Member("Sci", RACE_HUMAN, CLASS_SCIENTIST), Centre(32, 30));
    shep = Land(0, Member("Shep", RACE_SAURIAN, CLASS_SHEPHERD), Centre(33, 30));
    kal.players[0].theShip.AddASpecialist(Member("Wait", RACE_BOHEMIAN, CLASS_FARMER));
    kal.players[0].AddTeamMember(4);
    kal.players[0].theShip.AddASpecialist(Member("Spare", RACE_BOHEMIAN, CLASS_FARMER));  // crew 5
    enemy = Land(1, Member("Foe", RACE_HUMAN, CLASS_SHEPHERD), Centre(60, 30));
    shield = fixtures::PlaceBuilding(0, BCID_SHIELD, Centre(40, 40));
    shield->flags |= BF_POWERED;
    launcher = fixtures::PlaceBuilding(0, BCID_LAUNCHER, Centre(44, 40));
    lab = fixtures::PlaceBuilding(0, BCID_GENELAB, Centre(48, 40));
    lab->stage = 2;
    sawmill = fixtures::PlaceBuilding(0, BCID_SAWMILL, Centre(52, 40));
    foreign = fixtures::PlaceBuilding(1, BCID_SHIELD, Centre(60, 40));
    own = fixtures::PlaceCreature(Centre(35, 35), 0);
    theirs = fixtures::PlaceCreature(Centre(36, 35), 1);
    wild = fixtures::PlaceCreature(Centre(37, 35), WILD_PLAYER);
    kal.players[0].theBase.goop = 1000;
    savedCost = aSpecies[CRS_FROG].costInGoop;
  }
  void TearDown() override {
    aSpecies[CRS_FROG].costInGoop = savedCost;
    Packet::dataBlast = nullptr;
    Packet::dataBlastSize = 0;
    TeamTest::TearDown();
  }

  static Packet P(UBYTE action, SWORD x = 0, SWORD y = 0, SWORD z = 0, SWORD a = 0, SWORD b = 0) {
    Packet p{};
    p.SetPacket(action, x, y, z, a, b);
    return p;
  }
  // Through the turn's table, as the turn processing hands it on.
  static void Run(UBYTE sender, Packet p) { packetHandlers[p.Action](sender, p); }

  void ExpectRefused(UBYTE sender, const Packet& p, const char* why) {
    const std::vector<UBYTE> before = Image();
    EXPECT_FALSE(PacketIsLegal(sender, p)) << why;
    Run(sender, p);
    EXPECT_TRUE(Image() == before) << why;
  }

  SWORD Flat(const Building* b) const { return SWORD(b->idx); }

  PlSpec *arch, *farmer, *sci, *shep, *enemy;
  Building *shield, *launcher, *lab, *sawmill, *foreign;
  Creature *own, *theirs, *wild;
  SLONG savedCost;
};

TEST_F(HandlerTest, OrdersToSpecialistsNotTheSendersOrNotOnThePlanetAreRefused) {
  struct Case {
    Packet p;
    const char* why;
  } cases[] = {
      {P(PA_MOVE_TO, 100, 100, -1), "move: flat index below 0"},
      {P(PA_MOVE_TO, 100, 100, 20), "move: flat index past the teams"},
      {P(PA_MOVE_TO, 100, 100, 5), "move: another player's specialist"},
      {P(PA_MOVE_TO, 100, 100, 4), "move: a member still in the ship"},
      {P(PA_MOVE_TO, 100, 100, 9), "move: a free slot"},
      {P(PA_ABORT_MOVE, -1), "abort move: slot below 0"},
      {P(PA_ABORT_MOVE, 5), "abort move: slot past the row"},
      {P(PA_ABORT_MOVE, 4), "abort move: a member in the ship"},
      {P(PA_IFC_ABORT_SPECIAL, 5), "abort special: another player's"},
      {P(PA_IFC_ABORT_SPECIAL, 300), "abort special: past the teams"},
      {P(PA_IFC_ABORT_SPECIAL, 4), "abort special: in the ship"},
  };
  for (const Case& c : cases) ExpectRefused(0, c.p, c.why);
}

TEST_F(HandlerTest, AbortingTheUnabortableOrTheHelplessIsRefused) {
  sci->flags |= PLSF_NO_ABORT;
  sci->mode = PLSM_DYING;
  ExpectRefused(0, P(PA_IFC_ABORT_SPECIAL, 2), "dying");
  ExpectRefused(0, P(PA_MOVE_TO, 900, 900, 2), "a move to the dying");
  for (SBYTE m : {PLSM_CARRIED, PLSM_ABDUCTED, PLSM_STUNNED}) {
    farmer->mode = m;
    ExpectRefused(0, P(PA_IFC_ABORT_SPECIAL, 1), "carried, abducted or stunned");
  }
}

TEST_F(HandlerTest, SpecialActionsWithIllegalSubmodesOrArgumentsAreRefused) {
  const SWORD shieldIdx = Flat(shield);
  struct Case {
    Packet p;
    const char* why;
  } cases[] = {
      {P(PA_IFC_GO, 5, 0x0103, 0, TT_CREATURE), "another player's specialist"},
      {P(PA_IFC_GO, 0, 0x0200, 0), "architect submode 2"},
      {P(PA_IFC_GO, 0, 0x0500, 0), "architect submode 5"},
      {P(PA_IFC_MOVE_GO, 0, 0x000A, SWORD(20 << 8), 100, 100), "building type 20"},
      {P(PA_IFC_MOVE_GO, 0, 0x000A, SWORD(BCID_LAUNCHER << 8), 100, 100), "a type the base may not build yet"},
      {P(PA_IFC_MOVE_GO, 0, 0x000A, SWORD((14 << 8) | 200), 100, 100), "repair of a free building slot"},
      {P(PA_IFC_MOVE_GO, 0, 0x000A, SWORD((14 << 8) | Flat(foreign)), 100, 100), "repair of another's building"},
      {P(PA_IFC_GO, 0, 0x010B, SWORD(200 << 8)), "wreck of a free slot"},
      {P(PA_IFC_GO, 0, 0x040A, SWORD(Flat(foreign) << 8)), "upgrade of another's building"},
      {P(PA_IFC_GO, 0, 0x0E00, SWORD(shieldIdx << 8)), "lift-off from a shield"},
      {P(PA_IFC_GO, 0, 0x0E00, SWORD(Flat(foreign) << 8)), "lift-off from another's building"},
      {P(PA_IFC_MOVE_GO, 1, 0x0107, SWORD(12 << 8), 100, 100), "plant species 12"},
      {P(PA_IFC_MOVE_GO, 1, 0x0107, SWORD(3 << 8), 100, 100), "a plant not researched"},
      {P(PA_IFC_MOVE_GO, 1, 0x0307, 0, 100, 100), "farmer submode 3"},
      {P(PA_IFC_GO, 2, 0x0003, 300, TT_CREATURE), "study of creature 300"},
      {P(PA_IFC_GO, 2, 0x0003, 100, TT_CREATURE), "study of a free creature slot"},
      {P(PA_IFC_GO, 2, 0x0003, 0, TT_EFFECT), "study of an effect"},
      {P(PA_IFC_GO, 2, 0x0203, 0, TT_CREATURE), "scientist submode 2"},
      {P(PA_IFC_MOVE_GO, 3, 0x0006, 3, 100, 100), "herd mode 3"},
      {P(PA_IFC_GO, 3, 0x0303, 0, TT_CREATURE), "shepherd submode 3"},
      {P(PA_IFC_GO, 3, 0x0103, -1, TT_CREATURE), "shooting at creature -1"},
      {P(PA_IFC_GO, 3, 0x0103, 3, TT_PLS), "a shepherd shooting at himself"},
      {P(PA_IFC_GO, 3, 0x0203, 5, TT_PLS), "shooting at a specialist"},
      {P(PA_IFC_GO, 2, 0x0003, 1, TT_PLS), "study of a specialist"},
      {P(PA_IFC_GO, 2, 0x0103, 2, TT_PLS), "a scientist healing himself"},
      {P(PA_IFC_GO, 2, 0x0103, 5, TT_PLS), "healing another's specialist"},
      {P(PA_IFC_GO, 2, 0x0103, theirs->idx, TT_CREATURE), "healing another's creature"},
      {P(PA_IFC_GO, 2, 0x0103, wild->idx, TT_CREATURE), "healing a wild creature"},
  };
  for (const Case& c : cases) ExpectRefused(0, c.p, c.why);
}

// What the pointer offers: any creature to study or shoot at, an own creature or another own
// specialist to heal.
TEST_F(HandlerTest, ScientistsAndShepherdsTakeWhatThePointerOffers) {
  const Packet legal[] = {
      P(PA_IFC_GO, 2, 0x0003, theirs->idx, TT_CREATURE), P(PA_IFC_GO, 2, 0x0003, own->idx, TT_CREATURE),
      P(PA_IFC_GO, 2, 0x0103, own->idx, TT_CREATURE),    P(PA_IFC_GO, 2, 0x0103, 0, TT_PLS),
      P(PA_IFC_GO, 3, 0x0103, wild->idx, TT_CREATURE),   P(PA_IFC_GO, 3, 0x0203, own->idx, TT_CREATURE),
  };
  for (const Packet& p : legal) EXPECT_TRUE(PacketIsLegal(0, p)) << "Y " << p.Y << " Z " << p.Z << " A " << p.A;
}

TEST_F(HandlerTest, TeamChangesOfCrewNotFreeForThemAreRefused) {
  struct Case {
    Packet p;
    const char* why;
  } cases[] = {
      {P(PA_ADD_TEAM_MEMBER, -1), "crew slot below 0"},
      {P(PA_ADD_TEAM_MEMBER, 32), "crew slot 32"},
      {P(PA_ADD_TEAM_MEMBER, 0), "already on the team"},
      {P(PA_ADD_TEAM_MEMBER, 9), "an empty crew slot"},
      {P(PA_REMOVE_TEAM_MEMBER, 0), "a member on the planet"},
      {P(PA_REMOVE_TEAM_MEMBER, 5), "not on the team"},
      {P(PA_REMOVE_TEAM_MEMBER, 9), "an empty crew slot"},
      {P(PA_REMOVE_TEAM_MEMBER, 40), "crew slot 40"},
  };
  for (const Case& c : cases) ExpectRefused(0, c.p, c.why);
  // Five on the team: no sixth.
  ExpectRefused(0, P(PA_ADD_TEAM_MEMBER, 5), "a full team");
  // Waiting for the rocket.
  kal.players[0].GetTeam(4)->flags |= PLSF_WAITING_ROCKET;
  ExpectRefused(0, P(PA_REMOVE_TEAM_MEMBER, 4), "waiting for the rocket");
}

TEST_F(HandlerTest, LandingsOnPadsNotTheSendersOrWithARocketUnderwayAreRefused) {
  ExpectRefused(0, P(PA_LANDING, 1, Flat(shield)), "a shield is no launcher");
  ExpectRefused(0, P(PA_LANDING, 1, 300), "pad 300");
  ExpectRefused(0, P(PA_LANDING, 1, -2), "pad -2");
  foreign->type = BCID_LAUNCHER;
  ExpectRefused(0, P(PA_LANDING, 1, Flat(foreign)), "another player's launcher");
  launcher->flags |= BF_DISABLED;
  ExpectRefused(0, P(PA_LANDING, 1, Flat(launcher)), "a disabled launcher");
  kal.players[0].theShip.rocket.idx = 0;
  kal.players[0].theShip.rocket.ttype = TT_EFFECT;
  ExpectRefused(0, P(PA_LANDING, 1, -1), "a rocket on its way");
}

TEST_F(HandlerTest, GeneLabOrdersMustBeAffordableStudiedAndForAnIdleOwnLab) {
  Player& p = kal.players[0];
  p.grid.RegisterCreature(CRS_FROG);
  p.grid.aGrid[CRS_FROG] = 50000;
  aSpecies[CRS_FROG].costInGoop = 250;
  const SWORD labIdx = Flat(lab);
  ExpectRefused(0, P(PA_CREATE_A_CREATURE, 25, labIdx), "species 25");
  ExpectRefused(0, P(PA_CREATE_A_CREATURE, -1, labIdx), "species -1");
  ExpectRefused(0, P(PA_CREATE_A_CREATURE, CRS_BIRD, labIdx), "not discovered");
  ExpectRefused(0, P(PA_CREATE_A_CREATURE, CRS_FROG, Flat(sawmill)), "a sawmill");
  ExpectRefused(0, P(PA_CREATE_A_CREATURE, CRS_FROG, 300), "building 300");
  ExpectRefused(0, P(PA_CREATE_A_CREATURE, CRS_FROG, Flat(foreign)), "another's building");
  p.theBase.goop = 249;
  ExpectRefused(0, P(PA_CREATE_A_CREATURE, CRS_FROG, labIdx), "not affordable");
  p.theBase.goop = 1000;
  p.grid.aGrid[CRS_FROG] = 0;
  ExpectRefused(0, P(PA_CREATE_A_CREATURE, CRS_FROG, labIdx), "not studied");
  p.grid.aGrid[CRS_FROG] = 50000;
  lab->geneComplete = 3;
  ExpectRefused(0, P(PA_CREATE_A_CREATURE, CRS_FROG, labIdx), "a busy lab");
  lab->geneComplete = 0;
  lab->flags = UWORD(lab->flags & ~BF_BUILT);
  ExpectRefused(0, P(PA_CREATE_A_CREATURE, CRS_FROG, labIdx), "an unfinished lab");
}

TEST_F(HandlerTest, AGeneLabOrderSetsTheGrowthStepsAndChargesTheRemainder) {
  Player& p = kal.players[0];
  p.grid.RegisterCreature(CRS_FROG);
  p.grid.aGrid[CRS_FROG] = 50000;
  aSpecies[CRS_FROG].costInGoop = 250;
  Run(0, P(PA_CREATE_A_CREATURE, CRS_FROG, Flat(lab)));
  EXPECT_EQ(V(lab->geneComplete), 62);  // 250 >> 2
  EXPECT_EQ(V(lab->angle), 62);
  EXPECT_EQ(lab->reload, CRS_FROG);
  EXPECT_EQ(V(p.theBase.goop), 998);  // 250 mod 4
}

TEST_F(HandlerTest, BuildingOrdersForBuildingsNotTheSendersOrNotFitAreRefused) {
  struct Case {
    Packet p;
    const char* why;
  } cases[] = {
      {P(PA_UPGRADE_BUILDING, Flat(foreign)), "upgrade: another's"},
      {P(PA_UPGRADE_BUILDING, 256), "upgrade: index 256"},
      {P(PA_UPGRADE_BUILDING, 7), "upgrade: a free slot"},
      {P(PA_ACTIVATE_BUILDING, -1), "activate: index -1"},
      {P(PA_ACTIVATE_BUILDING, Flat(foreign)), "activate: another's"},
      {P(PA_ACTIVATE_BUILDING, 9), "activate: a free slot"},
      {P(PA_SET_SHIELD_MODE, Flat(sawmill), 1, 2), "shield: a sawmill"},
      {P(PA_SET_SHIELD_MODE, Flat(foreign), 1, 2), "shield: another's shield"},
      {P(PA_SET_SHIELD_MODE, 1000, 1, 2), "shield: index 1000"},
  };
  for (const Case& c : cases) ExpectRefused(0, c.p, c.why);
  // The sawmill stands, so a shield could be upgraded at tech level 0 only when its stage allows.
  shield->stage = 2;
  ExpectRefused(0, P(PA_UPGRADE_BUILDING, Flat(shield)), "upgrade: past the last stage");
  shield->stage = 0;
  shield->buildToStage = 1;
  ExpectRefused(0, P(PA_UPGRADE_BUILDING, Flat(shield)), "upgrade: already upgrading");
  shield->buildToStage = 0;
  shield->flags = UWORD(shield->flags & ~BF_BUILT);
  ExpectRefused(0, P(PA_UPGRADE_BUILDING, Flat(shield)), "upgrade: not built");
}

TEST_F(HandlerTest, AShieldAskedForTheStateItHasOnlyTakesTheNewMode) {
  const SWORD events = kal.numEvents;
  Run(0, P(PA_SET_SHIELD_MODE, Flat(shield), 1, 0x0203));
  EXPECT_EQ(shield->mode, 3);
  EXPECT_FALSE(shield->IsDisabled());
  EXPECT_EQ(kal.numEvents, events);
}

TEST_F(HandlerTest, CreatureOrdersForCreaturesNotTheSendersAreRefused) {
  fixtures::PlaceEffect(Centre(20, 20), EF_SPARKLE);  // effect 0: no creature's order is about it
  struct Case {
    Packet p;
    const char* why;
  } cases[] = {
      {P(PA_SET_SENTINEL_ZONE, SWORD(theirs->idx), 100, 100), "sentinel: another's creature"},
      {P(PA_SET_SENTINEL_ZONE, SWORD(wild->idx), 100, 100), "sentinel: a wild creature"},
      {P(PA_SET_SENTINEL_ZONE, 300, 100, 100), "sentinel: creature 300"},
      {P(PA_SET_SENTINEL_ZONE, -5, 100, 100), "sentinel: creature -5"},
      {P(PA_SET_SENTINEL_ZONE, 200, 100, 100), "sentinel: a free slot"},
      {P(PA_CREATURE_ACTION, SWORD(theirs->idx)), "action: another's creature"},
      {P(PA_CREATURE_ACTION, 300), "action: creature 300"},
      {P(PA_SET_SHEPHERD_THING, SWORD(theirs->idx), TT_CREATURE, SWORD(wild->idx), CRU_ATTACK), "thing: another's"},
      {P(PA_SET_SHEPHERD_THING, SWORD(own->idx), TT_CREATURE, SWORD(wild->idx), MAX_CRU), "thing: action 8"},
      {P(PA_SET_SHEPHERD_THING, SWORD(own->idx), TT_CREATURE, 300, CRU_ATTACK), "thing: creature 300"},
      {P(PA_SET_SHEPHERD_THING, SWORD(own->idx), TT_CREATURE, 150, CRU_ATTACK), "thing: a free slot"},
      {P(PA_SET_SHEPHERD_THING, SWORD(own->idx), 77, 0, CRU_ATTACK), "thing: type 77"},
      {P(PA_SET_SHEPHERD_THING, SWORD(own->idx), TT_EFFECT, 0, CRU_ATTACK), "thing: an effect"},
      {P(PA_SET_SHEPHERD_THING, SWORD(own->idx), TT_BUILDING, -3, CRU_BUILD), "thing: building -3"},
  };
  for (const Case& c : cases) ExpectRefused(0, c.p, c.why);
}

TEST_F(HandlerTest, GroupsOfBadSizeOrWithOthersCreaturesAreRefusedEverywhere) {
  ExpectRefused(0, P(PA_GROUP, 0, 100, 100, 301, 1), "301 creatures");
  ExpectRefused(0, P(PA_GROUP, 0, 100, 100, -1, 1), "a negative count");
  SWORD list[2] = {own->idx, theirs->idx};
  Packet::dataBlast = list;
  Packet::dataBlastSize = sizeof list;
  const std::vector<UBYTE> before = Image();
  Run(0, P(PA_GROUP, 0, 3000, 3000, 2, 0));
  EXPECT_TRUE(Image() == before);
  SWORD bad[1] = {400};
  Packet::dataBlast = bad;
  Packet::dataBlastSize = sizeof bad;
  Run(0, P(PA_GROUP, 2, 0, 0, 1, 0));
  EXPECT_TRUE(Image() == before);
}

int blockReceives = 0;
SLONG countedReceive(UWORD, void*, ULONG) {
  ++blockReceives;
  return -1;
}

// In a network game a person's group order brings its list from the sender's machine; a computer
// player's order is made on every machine alike, its list with it, so nothing is waited for: the
// band is released at once, and the network game goes on.
TEST_F(HandlerTest, AComputerPlayersGroupOrderTakesItsListFromThisMachine) {
  SWORD list[1] = {own->idx};
  Packet::dataBlast = list;
  Packet::dataBlastSize = sizeof list;
  Run(0, P(PA_GROUP, 0, 3000, 3100, 1, 0));
  ASSERT_EQ(own->cua, CRU_PATROL);
  kal.players[0].computer = 1;
  runFlags.Network = 1;
  blockReceives = 0;
  networkReceiveHook = countedReceive;
  Run(0, P(PA_GROUP, 2, 0, 0, 1));
  networkReceiveHook = nullptr;
  runFlags.Network = 0;
  kal.players[0].computer = 0;
  EXPECT_EQ(own->cua, CRU_NOTHING);
  EXPECT_EQ(blockReceives, 0);
  EXPECT_EQ(Packet::blastLost, 0);
}

// The screen's group packet, carried out by the one handler: creatures guard the point, the
// team slots of the mask walk near it; a target order reaches the members for which an order on
// the target means the action; a release drops their orders.
TEST_F(HandlerTest, AGroupOrderMovesReleasesAndTargetsTheSendersMembers) {
  SWORD list[1] = {own->idx};
  Packet::dataBlast = list;
  Packet::dataBlastSize = sizeof list;
  Run(0, P(PA_GROUP, 0, 3000, 3100, 1, 0x01));  // the architect's slot
  EXPECT_EQ(own->cua, CRU_PATROL);
  EXPECT_EQ(own->turf, XY(3000, 3100));
  EXPECT_EQ(own->mode, CRM_NOTHING);
  EXPECT_TRUE(arch->newMode & PLSN_MOVE);
  EXPECT_LE(std::abs(arch->playerTgt.x - 3000), 256);
  EXPECT_LE(std::abs(arch->playerTgt.y - 3100), 256);
  EXPECT_FALSE(farmer->newMode & PLSN_MOVE);

  Run(0, P(PA_GROUP, 2, 0, 0, 1));
  EXPECT_EQ(own->cua, CRU_NOTHING);

  // A wild creature is an enemy: the order on it is an attack.
  Output();
  ::testing::internal::CaptureStdout();
  Run(0, P(PA_GROUP, 1, TT_CREATURE, SWORD(wild->idx), 1, CRU_ATTACK));
  const std::string printed = ::testing::internal::GetCapturedStdout();
  char want[160];
  std::snprintf(want, sizeof want, "TGT(%d) cua=1(action 1)\nAssigning (%d,1,%d,1)\n", int(own->idx), int(own->idx),
                int(wild->idx));
  EXPECT_NE(printed.find(want), std::string::npos) << printed;
  EXPECT_EQ(own->cua, CRU_ATTACK);
  EXPECT_EQ(own->turf, wild->loc);

  // An order whose action does not fit the member reaches nobody.
  Run(0, P(PA_GROUP, 2, 0, 0, 1));
  Run(0, P(PA_GROUP, 1, TT_CREATURE, SWORD(wild->idx), 1, CRU_COLLECT));
  EXPECT_EQ(own->cua, CRU_NOTHING);
}

// A band's move reaches every member: one hit by a stasis bolt and one frozen in ice are ordered
// too, and the order frees them (walking, patrolling the point, turf and memory on it). A member
// that died since the band was chosen stays a carcass with no order. A single creature's move
// order still passes over a creature in stasis.
TEST_F(HandlerTest, ABandsMoveOrdersEveryLiveMemberEvenInStasisOrIce) {
  Creature* stasis = fixtures::PlaceCreature(Centre(35, 36), 0);
  Creature* iced = fixtures::PlaceCreature(Centre(35, 37), 0);
  Creature* dead = fixtures::PlaceCreature(Centre(35, 38), 0);
  stasis->SetStasis(100);
  iced->state = CR_FROZEN;
  dead->Kill();
  ASSERT_TRUE(dead->IsDead());
  const UBYTE deadState = dead->state;
  SWORD list[4] = {own->idx, stasis->idx, iced->idx, dead->idx};
  Packet::dataBlast = list;
  Packet::dataBlastSize = sizeof list;
  Run(0, P(PA_GROUP, 0, 3000, 3100, 4, 0));
  for (Creature* c : {own, stasis, iced}) {
    SCOPED_TRACE(c->idx);
    EXPECT_EQ(V(c->state), CR_MOVING);
    EXPECT_EQ(V(c->cua), CRU_PATROL);
    EXPECT_EQ(V(c->turf), XY(3000, 3100));
    EXPECT_EQ(V(c->memory), XY(3000, 3100));
    EXPECT_EQ(V(c->mode), CRM_NOTHING);
  }
  EXPECT_EQ(V(dead->state), deadState);
  EXPECT_EQ(V(dead->cua), CRU_NOTHING);

  Creature* alone = fixtures::PlaceCreature(Centre(35, 39), 0);
  alone->SetStasis(100);
  Run(0, P(PA_SET_SENTINEL_ZONE, SWORD(alone->idx), 3000, 3100));
  EXPECT_EQ(V(alone->state), CR_STASIS);
  EXPECT_EQ(V(alone->cua), CRU_NOTHING);
}

TEST_F(HandlerTest, SessionAndDeveloperOrdersAreRefusedWhereTheyWouldSplitTheGame) {
  ExpectRefused(0, P(PA_RANDOM_SEED, 2), "an even seed");
  ExpectRefused(0, P(PA_RANDOM_SEED, 0), "seed 0");
  ExpectRefused(0, P(PA_CHEAT, 11), "command 11");
  ExpectRefused(0, P(PA_CHEAT, -1), "command -1");
  ExpectRefused(0, P(PA_JOINSESSION), "a join after the start");
  ExpectRefused(0, P(PA_SETUPSTUFF, 11, 3), "no custom-game screen");
  ExpectRefused(0, P(PA_SESSIONINFOREQUEST, 1), "X 1");
  networkHostPlayerNumberHook = [] { return SLONG(0); };  // player 0's machine hosts the session
  ExpectRefused(0, P(PA_SESSIONINFOREQUEST, 0), "from the host itself");
  networkHostPlayerNumberHook = nullptr;
  ExpectRefused(0, P(PA_WIN_LEVEL), "not won");
  kal.players[1].wonLevel = 1;
  ExpectRefused(0, P(PA_WIN_LEVEL), "another player's goal reached");
  kal.players[1].wonLevel = 0;
  ExpectRefused(0, P(PA_LEAVE_STAT_SCREEN), "the statistics' leave from a player still in the game");
  runFlags.Network = 1;
  ExpectRefused(1, P(PA_LEAVE_STAT_SCREEN), "the same in a network game");
  runFlags.Network = 0;
  control.Flags.Clear(GF_GAME_START);
  sessionSeats.Open(0x1);
  ExpectRefused(0, P(PA_JOINSESSION), "a join of a player already seated");
  sessionSeats.Clear();
  runFlags.Network = 1;
  ExpectRefused(0, P(PA_CHEAT, 0, 1), "more goop in a network game");
  ExpectRefused(0, P(PA_CHEAT, 10), "a tech level in a network game");
  runFlags.Network = 0;
  kal.players[2].Invalidate();
  ExpectRefused(2, P(PA_SET_DROP_ZONE, 5, 5), "a player who left");
  ExpectRefused(7, P(PA_SET_DROP_ZONE, 5, 5), "sender 7");
}

// The statistics screen's leave is taken from a player out of the game alone: the game is reset
// and the screen goes to the title. A player still in it may claim the level only with its mark.
TEST_F(HandlerTest, TheEndingOrdersComeFromAPlayerLostOrOneWhoWon) {
  kal.players[1].Invalidate();
  EXPECT_TRUE(PacketIsLegal(1, P(PA_LEAVE_STAT_SCREEN)));
  EXPECT_FALSE(PacketIsLegal(1, P(PA_SET_DROP_ZONE, 5, 5))) << "it gives no other order";
  kal.players[0].wonLevel = 1;
  EXPECT_TRUE(PacketIsLegal(0, P(PA_WIN_LEVEL)));
  // On another machine than the lost player's the leave ends nothing.
  ASSERT_EQ(localPlayer, 0);
  Run(1, P(PA_LEAVE_STAT_SCREEN));
  EXPECT_TRUE(control.Flags.Has(GF_GAME_START));
  EXPECT_FALSE(kal.players[1].Valid());
  localPlayer = 1;
  Run(1, P(PA_LEAVE_STAT_SCREEN));
  localPlayer = 0;
  EXPECT_FALSE(control.Flags.Has(GF_GAME_START));
  EXPECT_TRUE(kal.players[1].Valid()) << "the game was reset";
  EXPECT_EQ(kal.players[0].wonLevel, 0);
}

TEST_F(HandlerTest, DeveloperCommandsActInASingleMachineGame) {
  Player& p = kal.players[0];
  Run(0, P(PA_CHEAT, 10));
  EXPECT_EQ(p.techLevel, 1);
  Run(0, P(PA_CHEAT, 0, 1));
  EXPECT_EQ(V(p.theBase.goop), 1100);
  Run(0, P(PA_CHEAT, 0, 0));
  EXPECT_EQ(V(p.theBase.startingGoop), 100);
  Run(0, P(PA_CHEAT, 6));
  EXPECT_EQ(V(kal.etherealVisit), 200);
  Run(0, P(PA_CHEAT, 7));
  EXPECT_EQ(arch->seeds, 10);
  EXPECT_EQ(farmer->seeds, 0);
}

// A tree is planted by command only where the tile holds no plant at all: a dead one standing
// there keeps the tile, and a free tile gets one wild plant of species 0.
TEST_F(HandlerTest, ATreeIsPlantedByCommandOnlyOnATileWithoutAnyPlant) {
  const XY stump = Centre(20, 50);
  Plant* dead = Plant::Create(WILD_PLAYER, 3, stump);
  ASSERT_NE(dead, nullptr);
  dead->health = 0;
  const SWORD plantsBefore = kal.numPlants;
  Run(0, P(PA_CHEAT, 1, stump.x, stump.y));
  EXPECT_EQ(V(kal.numPlants), plantsBefore);
  EXPECT_EQ(stump.GridtileAt()->GetLivePlant(0), nullptr);

  const XY free = Centre(22, 50);
  Run(0, P(PA_CHEAT, 1, free.x, free.y));
  EXPECT_EQ(V(kal.numPlants), plantsBefore + 1);
  Plant* tree = free.GridtileAt()->GetLivePlant(0);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->player, WILD_PLAYER);
  EXPECT_EQ(tree->species, 0);
  // A second command on the same tile finds the new tree there.
  Run(0, P(PA_CHEAT, 1, free.x, free.y));
  EXPECT_EQ(V(kal.numPlants), plantsBefore + 1);
}

// Developer commands are heard on this machine through the player's own sounds: more goop with
// S_CHEAT, damage with S_EXPSMALL (before the blow), a drained building with S_PUMPFILL; a tree
// planted by command plays S_CHEAT where it stands.
TEST_F(HandlerTest, DeveloperCommandsAreHeardOnThisMachine) {
  const soundtest::HeardEverywhere heard;
  localPlayer = 0;
  const SoundSourceID me = SoundManager::PlayerKey(0);
  struct Row {
    SWORD command;
    SampleID sample;
  } rows[] = {{0, S_CHEAT}, {8, S_EXPSMALL}, {9, S_PUMPFILL}};
  for (const Row& r : rows) {
    snd.Reset();
    launcher->geneComplete = 3;  // something to drain
    Run(0, P(PA_CHEAT, r.command, launcher->loc.x, launcher->loc.y));
    EXPECT_NE(snd.GetSoundReq(me, r.sample), nullptr) << r.command;
    EXPECT_EQ(snd.GetSoundReq(reinterpret_cast<SoundSourceID>(launcher), r.sample), nullptr) << r.command;
  }
  snd.Reset();
  const XY spot = Centre(20, 50);
  snd.origin = spot;
  Run(0, P(PA_CHEAT, 1, spot.x, spot.y));
  Plant* tree = spot.GridtileAt()->GetLivePlant(0);
  ASSERT_NE(tree, nullptr);
  EXPECT_NE(snd.GetSoundReq(reinterpret_cast<SoundSourceID>(tree), S_CHEAT), nullptr);
  snd.Reset();
}

TEST_F(HandlerTest, AMoveOrderSetsTheTargetAndEndsAJob) {
  arch->ifc.go = 1;
  arch->ifcGo = PLSN_SPECIAL;
  arch->newMode = PLSN_SPECIAL;
  Run(0, P(PA_MOVE_TO, 9000, 7000, 0));
  EXPECT_EQ(arch->newMode, PLSN_MOVE);
  EXPECT_EQ(V(arch->playerTgt), XY(9000, 7000));
  EXPECT_EQ(V(arch->tgt), XY(9000, 7000));
  EXPECT_EQ(arch->ifc.go, 0);
  EXPECT_EQ(arch->ifc.submode, -1);
}

TEST_F(HandlerTest, ALiftOffOrderTakesThePadFromTheHighByteForEveryClass) {
  const SWORD padIdx = Flat(launcher);
  Run(0, P(PA_IFC_GO, 2, 0x0E00, SWORD((padIdx << 8) | 0x33), 77));
  EXPECT_EQ(sci->ifc.submode, PLSOM_LIFTOFF);
  EXPECT_EQ(sci->ifc.thingTgt.IsBuilding(), launcher);
  EXPECT_EQ(sci->ifc.go, 1);
  EXPECT_EQ(sci->newMode & PLSN_SPECIAL, PLSN_SPECIAL);
}

TEST_F(HandlerTest, AbortingASpecialSetsTheSpecialistWaiting) {
  farmer->mode = PLSM_FARMER;
  farmer->ifc.go = 1;
  farmer->pixCount = 40;
  farmer->newMode = PLSN_SPECIAL;
  Run(0, P(PA_IFC_ABORT_SPECIAL, 1));
  EXPECT_EQ(farmer->mode, PLSM_WAITING);
  EXPECT_EQ(V(farmer->pixCount), 0);
  EXPECT_EQ(farmer->newMode, 0);
  EXPECT_EQ(farmer->ifc.go, 0);
}

TEST_F(HandlerTest, AMemberStillInTheShipCanBeTakenOffTheTeam) {
  Run(0, P(PA_REMOVE_TEAM_MEMBER, 4));
  EXPECT_EQ(kal.players[0].teamNum, 4);
  EXPECT_FALSE(kal.players[0].theShip.crew[4].IsOnTeam());
  EXPECT_FALSE(kal.team[0][4].Valid());
}

TEST_F(HandlerTest, SeedsJoinsAndDropZones) {
  Run(0, P(PA_RANDOM_SEED, 0x1235));
  EXPECT_EQ(V(control.Seed), 0x1235);
  control.Flags.Clear(GF_GAME_START);
  control.NoPlayers = 2;
  sessionSeats.Open(0x3);
  Run(2, P(PA_JOINSESSION));
  EXPECT_EQ(control.NoPlayers, 3);
  EXPECT_EQ(sessionSeats.mask, 0x7);
  // Into a seat left empty between two others: the count stays.
  sessionSeats.Unseat(1);
  Run(1, P(PA_JOINSESSION));
  EXPECT_EQ(control.NoPlayers, 3);
  EXPECT_EQ(sessionSeats.mask, 0x7);
  sessionSeats.Clear();
  Run(3, P(PA_SET_DROP_ZONE, -200, 31000));
  EXPECT_EQ(V(kal.players[3].dropSite), XY(-200, 31000));
}

// The session orders of the custom screen pass only while the session is being set up, before the
// host's start order: a join from a player not seated yet, a leave from one who is. Once the game
// has started (the session closed) neither passes, whoever sends it.
TEST_F(HandlerTest, SessionOrdersPassOnlyWhileTheSessionIsSetUp) {
  struct Case {
    const char* what;
    bool open;
    UBYTE seats;
    UBYTE sender;
    UBYTE action;
    bool legal;
  } const cases[] = {
      {"a leave of a seated joiner before the start", true, 0x7, 1, PA_LEAVESESSION, true},
      {"a leave of the host before the start", true, 0x7, 0, PA_LEAVESESSION, true},
      {"a leave of a player not seated", true, 0x5, 1, PA_LEAVESESSION, false},
      {"a leave of a player who never came", true, 0x3, 3, PA_LEAVESESSION, false},
      {"a leave after the start", false, 0x7, 1, PA_LEAVESESSION, false},
      {"the host's leave after the start", false, 0x7, 0, PA_LEAVESESSION, false},
      {"a join before the start", true, 0x3, 2, PA_JOINSESSION, true},
      {"a join into a seat left empty", true, 0x5, 1, PA_JOINSESSION, true},
      {"a join of a player already seated", true, 0x3, 1, PA_JOINSESSION, false},
      {"a join after the start", false, 0x3, 2, PA_JOINSESSION, false},
  };
  for (const Case& c : cases) {
    sessionSeats.Open(c.seats);
    if (!c.open) sessionSeats.Close();
    control.Flags.Set(GF_GAME_START, !c.open);
    EXPECT_EQ(PacketIsLegal(c.sender, P(c.action)) != 0, c.legal) << c.what;
  }
  sessionSeats.Clear();
}

// The custom screen's level order is taken from the session's host alone, on every machine
// alike: its creator, or once it has left, the first player still seated, who hosts in its place.
// A joiner's order, the host's after the start and any outside a session are refused.
TEST_F(HandlerTest, ALevelOrderPassesOnlyFromTheSessionsHost) {
  struct Case {
    const char* what;
    UBYTE seats;
    SLONG host;
    UBYTE left;  // players who left the session, in player order
    bool open;
    UBYTE sender;
    bool legal;
  } const cases[] = {
      {"the creator's order", 0x7, 0, 0x0, true, 0, true},
      {"a joiner's order", 0x7, 0, 0x0, true, 1, false},
      {"the last joiner's order", 0x7, 0, 0x0, true, 2, false},
      {"the next player's order once the host left", 0x7, 0, 0x1, true, 1, true},
      {"the order of the host who left", 0x7, 0, 0x1, true, 0, false},
      {"the last player's once the host left", 0x7, 0, 0x1, true, 2, false},
      {"the last player's once the first two left", 0x7, 0, 0x3, true, 2, true},
      {"a joiner's leave keeps the host", 0x7, 0, 0x2, true, 0, true},
      {"the host the session named on joining", 0x6, 1, 0x0, true, 1, true},
      {"another joiner of that session", 0x6, 1, 0x0, true, 2, false},
      {"the host's order after the start", 0x7, 0, 0x0, false, 0, false},
  };
  for (const Case& c : cases) {
    sessionSeats.Open(c.seats, c.host);
    for (UBYTE j = 0; j < 4; ++j)
      if ((c.left >> j) & 1) sessionSeats.Unseat(j);
    if (!c.open) sessionSeats.Close();
    EXPECT_EQ(PacketIsLegal(c.sender, P(PA_SETUPSTUFF, 11, 15)) != 0, c.legal) << c.what;
  }
  sessionSeats.Clear();
  EXPECT_FALSE(PacketIsLegal(0, P(PA_SETUPSTUFF, 11, 15))) << "outside a session";
}

}  // namespace
