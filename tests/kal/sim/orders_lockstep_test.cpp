// Four machines play ten thousand turns in which every player sends orders of every kind, legal
// and not, into a game with landed teams, buildings and creatures, and stay byte for byte equal.
#include <gtest/gtest.h>

#include "tests/kal/sim/team_fixture.h"
#include "tests/kal/support/lockstep_harness.h"

using teamfix::Centre;
using teamfix::Member;

namespace {

// The actions a player's screens send during a game (not the quits, which end it).
const UBYTE kActions[] = {
    PA_MOVE_TO,          PA_ABORT_MOVE,         PA_IFC_GO,           PA_ADD_TEAM_MEMBER,   PA_REMOVE_TEAM_MEMBER,
    PA_SET_DROP_ZONE,    PA_LANDING,            PA_CREATE_A_CREATURE, PA_RANDOM_SEED,      PA_CHEAT,
    PA_IFC_MOVE_GO,      PA_SET_SENTINEL_ZONE,  PA_GROUP,            PA_UPGRADE_BUILDING,  PA_ACTIVATE_BUILDING,
    PA_IFC_ABORT_SPECIAL, PA_SET_SHEPHERD_THING, PA_SET_SHIELD_MODE, PA_CREATURE_ACTION,   PA_JOINSESSION,
    PA_SETUPSTUFF,       PA_SESSIONINFOREQUEST, PA_WIN_LEVEL,        PA_NULL,              PA_ADD_PLANT,
};

// A small generator of the test's own, so that the orders do not depend on the game's draws.
struct Orders {
  ULONG s;
  ULONG Next(ULONG n) {
    s = s * 1103515245u + 12345u;
    return (s >> 8) % n;
  }
};

// An order of machine m on a turn: mostly plausible indices, some out of every range.
void MakeOrder(int m, ULONG turn, Packet& p) {
  Orders r{ULONG(m) * 7919u + turn * 104729u + 1};
  if (r.Next(3) != 0) return;
  const UBYTE action = kActions[r.Next(sizeof kActions)];
  const SWORD team = SWORD(m * MAX_TEAM + r.Next(MAX_TEAM));
  const SWORD building = SWORD(m * MAX_BUILDINGS + r.Next(6));
  auto any = [&r] { return SWORD(SLONG(r.Next(65536)) - 32768); };
  auto small = [&r](ULONG n) { return SWORD(r.Next(n)); };
  const bool wild = r.Next(8) == 0;
  p.Action = action;
  p.X = wild ? any() : team;
  p.Y = wild ? any() : SWORD(small(128) * 256 + small(256));
  p.Z = wild ? any() : team;
  p.A = wild ? any() : SWORD(small(2) ? TT_CREATURE : TT_BUILDING);
  p.B = wild ? any() : SWORD(small(128) * 256);
  switch (action) {
    case PA_IFC_GO:
    case PA_IFC_MOVE_GO: {
      static const SWORD codes[] = {0x0003, 0x0103, 0x0006, 0x0107, 0x0008, 0x000A, 0x010B, 0x040A, 0x0205, 0x0E00};
      if (!wild) {
        p.Y = codes[r.Next(10)];
        p.Z = SWORD(small(2) ? (building & 0xFF) << 8 : small(MAX_CREATURES / 10));
        if ((p.Y >> 8) == 1 && (p.Y & 0xFF) == 7) p.Z = 0;  // the bulb
        if ((p.Y >> 8) == 0 && (p.Y & 0xFF) == 10) p.Z = SWORD(small(14) << 8);
      }
      break;
    }
    case PA_ADD_TEAM_MEMBER:
    case PA_REMOVE_TEAM_MEMBER: if (!wild) p.X = small(8); break;
    case PA_LANDING: if (!wild) { p.X = small(2); p.Y = small(2) ? -1 : building; } break;
    case PA_CREATE_A_CREATURE: if (!wild) { p.X = small(6); p.Y = building; } break;
    case PA_UPGRADE_BUILDING:
    case PA_ACTIVATE_BUILDING:
    case PA_SET_SHIELD_MODE: if (!wild) p.X = building; break;
    case PA_SET_SENTINEL_ZONE:
    case PA_CREATURE_ACTION: if (!wild) p.X = small(40); break;
    case PA_SET_SHEPHERD_THING:
      if (!wild) {
        p.X = small(40);
        p.Y = small(2) ? TT_CREATURE : TT_PLANT;
        p.Z = small(40);
        p.A = small(8);
      }
      break;
    case PA_GROUP: if (!wild) { p.X = small(3); p.A = small(4); } break;
    case PA_CHEAT: if (!wild) p.X = small(12); break;
    default: break;
  }
}

class OrdersLockstepTest : public teamfix::TeamTest {
 protected:
  void SetUp() override {
    TeamTest::SetUp();
    static const UBYTE classes[4] = {CLASS_ARCHITECT, CLASS_FARMER, CLASS_SCIENTIST, CLASS_SHEPHERD};
    for (UBYTE pl = 0; pl < NO_PLAYERS; ++pl) {
      Player& p = kal.players[pl];
      for (UBYTE c = 0; c < 4; ++c) {
        const std::string name = std::string("P") + char('0' + pl) + char('a' + c);
        Land(pl, Member(name.c_str(), UBYTE((pl + c) % 4), classes[c], SBYTE(30 + 20 * c)), Centre(20 + 20 * pl + c, 30));
      }
      p.theShip.AddASpecialist(Member((std::string("Q") + char('0' + pl)).c_str(), pl, CLASS_FARMER));
      fixtures::PlaceBuilding(pl, BCID_SAWMILL, Centre(20 + 20 * pl, 40));
      fixtures::PlaceBuilding(pl, BCID_SHIELD, Centre(24 + 20 * pl, 40));
      fixtures::PlaceBuilding(pl, BCID_GENELAB, Centre(28 + 20 * pl, 40));
      fixtures::PlaceBuilding(pl, BCID_LAUNCHER, Centre(20 + 20 * pl, 46));
      fixtures::PlaceBuilding(pl, BCID_GOOPVAT, Centre(26 + 20 * pl, 46));
      p.theBase.goop = 3000;
      for (int k = 0; k < 8; ++k) fixtures::PlaceCreature(Centre(20 + 20 * pl + k, 34), pl);
      p.grid.RegisterCreature(CRS_DINO);
    }
    for (int k = 0; k < 8; ++k) fixtures::PlaceCreature(Centre(10 + 10 * k, 60), WILD_PLAYER);
    for (int k = 0; k < 12; ++k) fixtures::PlacePlant(Centre(30 + 4 * k, 50), 20);
  }
};

int legal[PA_COUNT];

TEST_F(OrdersLockstepTest, TenThousandTurnsOfEveryOrderFromFourPlayersStayEqual) {
  lockstep::Harness h(4);
  // The shield flickers' ring records are lockstep state kept beside the game state.
  h.AddRegion(&flickerHandler, sizeof flickerHandler, "flickerHandler");
  for (int& n : legal) n = 0;
  h.RunTurns(10000, [](int m, ULONG turn, Packet& p) {
    MakeOrder(m, turn, p);
    if (p.Action < PA_COUNT && PacketIsLegal(UBYTE(m), p)) ++legal[p.Action];
  });
  EXPECT_EQ(Output().find("OUT OF SYNC"), std::string::npos);
  EXPECT_EQ(h.Compare(), "");
  h.With(0, [] { EXPECT_EQ(+control.Turn, 10000u); });
  // Orders of every kind that a running network game takes got through (developer commands are
  // refused in a network game).
  EXPECT_EQ(legal[PA_CHEAT], 0);
  for (UBYTE a : {PA_MOVE_TO, PA_ABORT_MOVE, PA_IFC_GO, PA_IFC_MOVE_GO, PA_IFC_ABORT_SPECIAL, PA_SET_DROP_ZONE,
                  PA_LANDING, PA_CREATE_A_CREATURE, PA_RANDOM_SEED, PA_SET_SENTINEL_ZONE, PA_GROUP,
                  PA_ACTIVATE_BUILDING, PA_SET_SHEPHERD_THING, PA_SET_SHIELD_MODE, PA_CREATURE_ACTION,
                  PA_ADD_TEAM_MEMBER, PA_REMOVE_TEAM_MEMBER})
    EXPECT_GT(legal[a], 0) << int(a);
}

}  // namespace
