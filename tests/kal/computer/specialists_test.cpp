// The computer player's specialists: a hurt member's reactions, running to a shield or out of it,
// the order in which the pass serves the team, and a farmer's place to collect seeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kal/computer/scripted.h"
#include "kal/core/packet.h"
#include "kal/sim/awareness.h"
#include "kal/sim/plspec.h"
#include "tests/kal/computer/computer_fixture.h"

using teamfix::Centre;
using teamfix::Member;

namespace {

// A hurt specialist reacts by what hurt it. A creature, a plant: all its actions stop and it runs:
// with no shield of its own, towards the base centre, to the nearest site for a one-tile
// foundation 2560 from it towards the centre (within 5120 of it; the tile at the centre, (40, 20),
// whose foundation site is its tile's (127, 127)), or at the centre itself when farther. A shepherd
// hurt by a creature while the player's Ethereal standing is good and the Ethereals have been
// watching for over 50 turns kills it instead (an order not stored). An enemy shield: from outside
// its range (stage 0: 1536), the detour round it towards where it was going (octant 1 of the
// shield, from octant 0: one waypoint, r = 1536 north-east of the shield); from inside, all its
// actions stop. Whatever it was, the damage is forgotten.
TEST_F(ComputerTest, AHurtSpecialistFightsRunsOrWalksRoundAShieldByWhatHurtIt) {
  enum Hurt { BY_CREATURE, BY_PLANT, BY_SHIELD };
  struct Case {
    const char* what;
    UBYTE cls;
    Hurt by;
    XY standing, centre;
    SLONG goodBad;
    UWORD visit;
    std::vector<Packet> orders;
  };
  const XY shieldAt = Centre(40, 40), runTo(40 * 256 + 127, 20 * 256 + 127);
  auto order = [](UBYTE action, SWORD x, SWORD y = 0, SWORD z = 0, SWORD a = 0) {
    Packet p{};
    p.SetPacket(action, x, y, z, a);
    return p;
  };
  Computer& c = computers[1];
  Player& me = kal.players[1];
  me.computer = 1;
  for (SBYTE& pref : c.personality.preferredCreatures) pref = -11;  // nothing is worth studying
  Creature* wild = fixtures::PlaceCreature(Centre(60, 60));
  Plant* bush = fixtures::PlacePlant(Centre(62, 60));
  Building* shield = fixtures::PlaceBuilding(2, BCID_SHIELD, shieldAt);
  ASSERT_TRUE(wild && bush && shield);
  PlSpec* sci = Land(1, Member("Sci", RACE_HUMAN, CLASS_SCIENTIST), Centre(40, 30));
  PlSpec* shep = Land(1, Member("Shep", RACE_HUMAN, CLASS_SHEPHERD), Centre(50, 30));
  ASSERT_TRUE(sci && shep);
  const SWORD s = sci->idx, h = shep->idx;
  const Packet run[] = {order(PA_IFC_ABORT_SPECIAL, s), order(PA_IFC_ABORT_SPECIAL, s), order(PA_MOVE_TO, runTo.x, runTo.y, s)};
  const Packet runFar[] = {order(PA_IFC_ABORT_SPECIAL, s), order(PA_IFC_ABORT_SPECIAL, s),
                           order(PA_MOVE_TO, 40 * 256 + 127, 2 * 256 + 127, s)};
  const Case cases[] = {
      {"a creature", CLASS_SCIENTIST, BY_CREATURE, Centre(40, 30), Centre(40, 20), 0, 0, {run[0], run[1], run[2]}},
      {"a creature, far from the centre", CLASS_SCIENTIST, BY_CREATURE, Centre(40, 30), Centre(40, 2), 0, 0,
       {runFar[0], runFar[1], runFar[2]}},
      {"a plant", CLASS_SCIENTIST, BY_PLANT, Centre(40, 30), Centre(40, 20), 0, 0, {run[0], run[1], run[2]}},
      {"a creature, a shepherd in good standing", CLASS_SHEPHERD, BY_CREATURE, Centre(50, 30), Centre(40, 20), 1, 51,
       {order(PA_IFC_GO, h, 0x103, wild->idx, TT_CREATURE)}},
      {"a creature, a shepherd watched for 50 turns", CLASS_SHEPHERD, BY_CREATURE, Centre(40, 30), Centre(40, 20), 1,
       50, {order(PA_IFC_ABORT_SPECIAL, h), order(PA_IFC_ABORT_SPECIAL, h), order(PA_MOVE_TO, runTo.x, runTo.y, h)}},
      {"a shield, from outside", CLASS_SCIENTIST, BY_SHIELD, Centre(40, 30), Centre(40, 20), 0, 0,
       {order(PA_MOVE_TO, SWORD(shieldAt.x + 1536), SWORD(shieldAt.y - 1536), s)}},
      {"a shield, from inside", CLASS_SCIENTIST, BY_SHIELD, Centre(40, 36), Centre(40, 20), 0, 0,
       {order(PA_IFC_ABORT_SPECIAL, s)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PlSpec* pls = k.cls == CLASS_SHEPHERD ? shep : sci;
    pls->loc = k.standing;
    pls->playerTgt = XY(SWORD(shieldAt.x + 2560), SWORD(shieldAt.y - 1280));  // octant 1 of the shield
    me.theBase.center = k.centre;
    me.ePointsGoodBad = k.goodBad;
    kal.etherealVisit = k.visit;
    const UBYTE slot = UBYTE(pls->idx % 5);
    c.specNumOfWaypoints[slot] = 0;
    c.specPackets[slot] = PacketData{};
    c.computerTurn = 7;
    pls->damagedBy = k.by == BY_CREATURE ? static_cast<Thing*>(wild)
                     : k.by == BY_PLANT  ? static_cast<Thing*>(bush)
                                         : static_cast<Thing*>(shield);
    std::vector<Packet> orders;
    computerOrderSink = &orders;
    c.UpdateSpecialists();
    computerOrderSink = nullptr;
    ASSERT_EQ(orders.size(), k.orders.size());
    for (size_t i = 0; i < orders.size(); ++i) {
      SCOPED_TRACE(i);
      const Packet got = orders[i], want = k.orders[i];
      EXPECT_EQ(got.Action, want.Action);
      EXPECT_EQ(fixtures::V(got.X), fixtures::V(want.X));
      EXPECT_EQ(fixtures::V(got.Y), fixtures::V(want.Y));
      EXPECT_EQ(fixtures::V(got.Z), fixtures::V(want.Z));
      EXPECT_EQ(fixtures::V(got.A), fixtures::V(want.A));
    }
    // Only the run's move is stored, to be replayed after a detour.
    const PacketData stored = c.specPackets[slot];
    EXPECT_EQ(stored.Action, k.orders.back().Action == PA_MOVE_TO && k.by != BY_SHIELD ? UBYTE(PA_MOVE_TO) : UBYTE(PA_NULL));
    EXPECT_FALSE(pls->damagedBy.Valid());
    // A one-point detour has its point walked; the order is replayed once he is idle again.
    EXPECT_EQ(c.specNumOfWaypoints[slot], k.by == BY_SHIELD && k.orders.size() == 1 &&
                                                  k.orders[0].Action == PA_MOVE_TO
                                              ? COMP_WAYPOINT_REPLAY
                                              : 0);
  }
  EXPECT_NE(Output().find("1 Sci damaged turn 7.\n"), std::string::npos);
  EXPECT_NE(Output().find("1 Shep damaged turn 7.\n"), std::string::npos);
}

// The pass serves the team in slot order. A member whose detour is walked has its stored order
// replayed, and the pass ends there: the shepherd after it gets no order that pass. Then an idle
// member below ability 100 is sent to a monolith point that found no creature (the flag marks one
// on his way, and no one else is sent), and the shepherd herds at every breeding point from point 4
// on that holds creatures, in point order: 5 and 7, not the empty 6 nor 3.
TEST_F(ComputerTest, AWalkedDetourEndsThePassThenASpareMemberGoesToAMonolithAndTheShepherdHerds) {
  Computer& c = computers[1];
  kal.players[1].computer = 1;
  PlSpec* sci = Land(1, Member("Sci", RACE_HUMAN, CLASS_SCIENTIST, 50), Centre(40, 30));
  PlSpec* shep = Land(1, Member("Shep", RACE_HUMAN, CLASS_SHEPHERD, 100), Centre(44, 30));
  ASSERT_TRUE(sci && shep);
  XY at[4] = {Centre(30, 50), Centre(50, 50), Centre(55, 50), Centre(60, 50)};
  const UBYTE breeding[4] = {3, 5, 6, 7};
  const SWORD held[4] = {2, 2, 0, 1};
  for (int i = 0; i < 4; ++i) {
    c.gPoints[breeding[i]].SetupPoint(at[i], 1, GPOINT_BREED);
    c.gPoints[breeding[i]].creaturesHere = held[i];
  }
  XY mono = Centre(70, 70);
  c.gPoints[8].SetupPoint(mono, 1, GPOINT_MONOLITH);
  c.gPoints[8].flags.bits |= GPointFlags::NO_SUITABLE_CREATURES;
  const UBYTE k = UBYTE(sci->idx % 5);
  c.specNumOfWaypoints[k] = COMP_WAYPOINT_REPLAY;
  c.specPackets[k] = PacketData{1000, 2000, sci->idx, 0, 0, PA_MOVE_TO};
  auto pass = [&] {
    std::vector<Packet> orders;
    computerOrderSink = &orders;
    c.UpdateSpecialists();
    computerOrderSink = nullptr;
    std::vector<std::vector<SLONG>> seen;  // action, X, Y, Z, A, B
    for (const Packet& o : orders) seen.push_back({o.Action, o.X, o.Y, o.Z, o.A, o.B});
    return seen;
  };
  using Orders = std::vector<std::vector<SLONG>>;
  const SLONG h = shep->idx;
  auto herd = [&](XY p) { return std::vector<SLONG>{PA_IFC_MOVE_GO, h, 6, HERD_BREED, p.x, p.y}; };
  EXPECT_EQ(pass(), (Orders{{PA_MOVE_TO, 1000, 2000, sci->idx, 0, 0}}));
  EXPECT_EQ(c.specNumOfWaypoints[k], 0);
  EXPECT_EQ(pass(), (Orders{{PA_MOVE_TO, mono.x, mono.y, sci->idx, 0, 0}, herd(at[1]), herd(at[3])}));
  EXPECT_TRUE(c.gPoints[8].flags.Has(GPointFlags::SPEC_ON_HIS_WAY));
  EXPECT_EQ(pass(), (Orders{herd(at[1]), herd(at[3])}));
}

// An order given to a member in the pass holds him for the rest of it: his duty waits for the
// next pass. A farmer with no seeds and no launcher would otherwise collect at the plant at
// (30, 45), away from every guard point. Hurt by a creature, he runs for cover (two aborts and the
// move to the site by the base centre, as above) and collects nothing. A spare member below
// ability 100 sent to a monolith point that found no creature walks there and collects nothing.
// Hurt by an enemy shield (stage 0: range 1536) from outside it, while going to octant 1 of it from
// octant 0, he walks the one waypoint, 1536 east and 1536 north of the shield; the order he had
// (stored) is replayed only at the next pass that finds him idle. Each is played with the orders
// queued (a scripted player's) and carried out at once (a computer player's): carried out, the
// move waits, his mode still waiting, for his own step.
TEST_F(ComputerTest, AnOrderGivenInThePassHoldsTheMemberForTheRestOfIt) {
  enum Kind { RUN, MONOLITH, DETOUR };
  Computer& c = computers[1];
  Player& me = kal.players[1];
  me.computer = 1;
  const XY shieldAt = Centre(40, 40), standing = Centre(40, 30), mono = Centre(70, 70);
  const XY runTo(40 * 256 + 127, 20 * 256 + 127), waypoint(SWORD(shieldAt.x + 1536), SWORD(shieldAt.y - 1536));
  const XY wasGoing(SWORD(shieldAt.x + 2560), SWORD(shieldAt.y - 1280));
  Creature* wild = fixtures::PlaceCreature(Centre(60, 60));
  Building* shield = fixtures::PlaceBuilding(2, BCID_SHIELD, shieldAt);
  Plant* bush = fixtures::PlacePlant(Centre(30, 45));
  PlSpec* farmer = Land(1, Member("Fern", RACE_HUMAN, CLASS_FARMER), standing);
  ASSERT_TRUE(wild && shield && bush && farmer);
  farmer->spec->currentResolve = 30;
  me.theBase.center = Centre(40, 20);
  const UBYTE k = UBYTE(farmer->idx % 5);
  const SWORD f = farmer->idx;
  struct Case {
    const char* what;
    Kind kind;
    std::vector<std::vector<SLONG>> orders;  // action, X, Y, Z
    XY walkTo;
  } cases[] = {
      {"hurt by a creature", RUN,
       {{PA_IFC_ABORT_SPECIAL, f, 0, 0}, {PA_IFC_ABORT_SPECIAL, f, 0, 0}, {PA_MOVE_TO, runTo.x, runTo.y, f}}, runTo},
      {"a spare member", MONOLITH, {{PA_MOVE_TO, mono.x, mono.y, f}}, mono},
      {"hurt by a shield", DETOUR, {{PA_MOVE_TO, waypoint.x, waypoint.y, f}}, waypoint},
  };
  for (const bool queued : {true, false})
    for (const Case& kase : cases) {
      SCOPED_TRACE(std::string(kase.what) + (queued ? ", queued" : ", carried out"));
      farmer->mode = PLSM_WAITING;
      farmer->newMode = 0;
      farmer->ifcGo = 0;
      farmer->ifc = PLSInterface{};
      farmer->loc = standing;
      farmer->playerTgt = wasGoing;
      for (GuardPoint& gp : c.gPoints) gp.Invalidate();
      c.specNumOfWaypoints[k] = 0;
      c.specPackets[k] = PacketData{wasGoing.x, wasGoing.y, f, 0, 0, PA_MOVE_TO};
      if (kase.kind == MONOLITH) {
        XY at = mono;
        c.gPoints[8].SetupPoint(at, 1, GPOINT_MONOLITH);
        c.gPoints[8].flags.bits |= GPointFlags::NO_SUITABLE_CREATURES;
      }
      farmer->damagedBy.Invalidate();
      if (kase.kind == RUN) farmer->damagedBy = static_cast<Thing*>(wild);
      if (kase.kind == DETOUR) farmer->damagedBy = static_cast<Thing*>(shield);
      std::vector<Packet> orders;
      if (queued) computerOrderSink = &orders;
      c.UpdateSpecialists();
      computerOrderSink = nullptr;
      if (queued) {
        std::vector<std::vector<SLONG>> seen;
        for (const Packet& o : orders) seen.push_back({o.Action, o.X, o.Y, o.Z});
        EXPECT_EQ(seen, kase.orders);
      } else {
        // The move is ordered and waits for his step; no job was ordered over it.
        EXPECT_TRUE(farmer->newMode & PLSN_MOVE);
        EXPECT_FALSE(farmer->newMode & PLSN_SPECIAL);
        EXPECT_EQ(farmer->playerTgt, kase.walkTo);
        EXPECT_EQ(farmer->ifc.go, 0);
      }
      EXPECT_EQ(c.specNumOfWaypoints[k], kase.kind == DETOUR ? COMP_WAYPOINT_REPLAY : 0);
      if (kase.kind != DETOUR) continue;
      // Idle at the waypoint, at the next pass he takes up the order he had.
      farmer->newMode = 0;
      farmer->loc = waypoint;
      orders.clear();
      computerOrderSink = &orders;
      c.UpdateSpecialists();
      computerOrderSink = nullptr;
      ASSERT_EQ(orders.size(), 1u);
      EXPECT_EQ(orders[0].Action, PA_MOVE_TO);
      EXPECT_EQ(XY(orders[0].X, orders[0].Y), wasGoing);
      EXPECT_EQ(c.specNumOfWaypoints[k], 0);
    }
}

// A specialist of a player with a shield runs to it. With the one of the pair (it and what hurt
// it) inside the shield's range (stage 0: 1536) and the other outside, it only stops. Both
// outside: it stops its action and goes to a site within the shield's range. Both inside: it goes
// out the far side, to the site nearest the point 1536 + 1280 from the shield towards it (north:
// the tile 11 north of the shield's, at its (127, 127)).
TEST_F(ComputerTest, ASpecialistRunsToItsPlayersShieldOrOutOfIt) {
  Computer& c = computers[1];
  kal.players[1].computer = 1;
  const XY shieldAt = Centre(40, 40);
  Building* shield = fixtures::PlaceBuilding(1, BCID_SHIELD, shieldAt);
  Creature* biter = fixtures::PlaceCreature(Centre(60, 60));
  PlSpec* pls = Land(1, Member("Sci", RACE_HUMAN, CLASS_SCIENTIST), Centre(40, 30));
  ASSERT_TRUE(shield && biter && pls);
  ASSERT_EQ(shield->ShieldRange(), 1536u);
  struct Case {
    const char* what;
    XY me, it;
  } cases[] = {
      {"it inside, the biter outside", Centre(40, 38), Centre(40, 30)},
      {"both outside", Centre(40, 30), Centre(40, 28)},
      {"both inside", Centre(40, 38), Centre(40, 39)},
  };
  std::vector<Packet> got[3];
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].what);
    pls->loc = cases[i].me;
    biter->loc = cases[i].it;
    computerOrderSink = &got[i];
    c.RunAway(pls, biter);
    computerOrderSink = nullptr;
  }
  ASSERT_EQ(got[0].size(), 1u);
  EXPECT_EQ(got[0][0].Action, PA_IFC_ABORT_SPECIAL);
  ASSERT_EQ(got[1].size(), 2u);
  EXPECT_EQ(got[1][0].Action, PA_IFC_ABORT_SPECIAL);
  EXPECT_EQ(got[1][1].Action, PA_MOVE_TO);
  EXPECT_LT(XY(got[1][1].X, got[1][1].Y).RangeTo(shieldAt), 1536u);
  ASSERT_EQ(got[2].size(), 2u);
  EXPECT_EQ(got[2][0].Action, PA_IFC_ABORT_SPECIAL);
  EXPECT_EQ(got[2][1].Action, PA_MOVE_TO);
  EXPECT_EQ(fixtures::V(got[2][1].X), 40 * 256 + 127);
  EXPECT_EQ(fixtures::V(got[2][1].Y), 29 * 256 + 127);
  EXPECT_NE(Output().find("Player 1, spec: Sci, running away.\n"), std::string::npos);
}

// A farmer collects seeds at the nearest plant that stands (not dead, not felled) more than 2560
// from every guard point in use; the search ends at the first plant nearer than 5120 that beats
// those before it, so a nearer one after it is not seen.
TEST_F(ComputerTest, AFarmerCollectsAtTheNearestPlantAwayFromThePointsUntilOneWithin5120) {
  Computer& c = computers[1];
  PlSpec* farmer = Land(1, Member("Fern", RACE_HUMAN, CLASS_FARMER), Centre(40, 30));
  ASSERT_NE(farmer, nullptr);
  XY point = Centre(40, 34);
  c.gPoints[5].SetupPoint(point, 1, GPOINT_BREED);
  struct Placed {
    XY at;
    SWORD health;
    UWORD flags;
  } placed[] = {
      {Centre(40, 33), 4, 0},         // beside the breeding point
      {Centre(40, 70), 4, 0},         // 10240 away
      {Centre(10, 30), 4, 0},         // 7680
      {Centre(20, 30), 0, 0},         // dead
      {Centre(21, 30), 4, PF_FALLEN}, // felled
      {Centre(22, 30), 4, 0},         // 4608: the search ends here
      {Centre(28, 30), 4, 0},         // 3072, never looked at
  };
  Plant* plant[7];
  for (int i = 0; i < 7; ++i) {
    plant[i] = fixtures::PlacePlant(placed[i].at, placed[i].health);
    ASSERT_NE(plant[i], nullptr);
    plant[i]->flags = placed[i].flags;
  }
  XY at;
  ASSERT_TRUE(c.BestPlaceToHarvest(farmer, at));
  EXPECT_EQ(at, placed[5].at);
  plant[5]->health = 0;  // dead: the 3072 one is the nearest now
  ASSERT_TRUE(c.BestPlaceToHarvest(farmer, at));
  EXPECT_EQ(at, placed[6].at);
  for (int i = 1; i < 7; ++i) plant[i]->health = 0;
  EXPECT_FALSE(c.BestPlaceToHarvest(farmer, at));  // the one left is the point's
}

// A farmer collects only at a plant he can walk to: on an island of tiles 22 to 50 across, in a sea,
// the plant on the next island, 16 tiles east (4096), is nearer than the one 18 tiles west on his
// own (4608), but across the water.
TEST_F(ComputerTest, AFarmerCollectsOnlyAtAPlantHeCanWalkTo) {
  for (SLONG ty = 0; ty < MAP_TILES; ++ty)
    for (SLONG tx = 0; tx < MAP_TILES; ++tx) {
      const bool home = tx >= 22 && tx <= 50 && ty >= 20 && ty <= 40;
      const bool next = tx >= 54 && tx <= 60 && ty >= 26 && ty <= 34;
      kal.grid[ty][tx].Orientation = home || next ? TERRAIN_TEMPERATE_FLAT : TERRAIN_WATER;
    }
  PlSpec* farmer = Land(1, Member("Fern", RACE_HUMAN, CLASS_FARMER), Centre(40, 30));
  ASSERT_NE(farmer, nullptr);
  ASSERT_TRUE(farmer->impassableBits & (1u << TERRAIN_WATER));
  Plant* across = fixtures::PlacePlant(Centre(56, 30));
  Plant* home = fixtures::PlacePlant(Centre(22, 30));
  ASSERT_TRUE(across && home);
  XY at;
  ASSERT_TRUE(computers[1].BestPlaceToHarvest(farmer, at));
  EXPECT_EQ(at, home->loc);
  home->health = 0;  // dead: nothing he can walk to is left
  EXPECT_FALSE(computers[1].BestPlaceToHarvest(farmer, at));
}

}  // namespace
