// The help log is saved with the game, so every machine of a network game must keep it alike: two
// machines in one process, with the log among the state they compare after every turn.
#include <gtest/gtest.h>

#include <string>

#include "kal/state/eventhelp.h"
#include "tests/kal/sim/team_fixture.h"
#include "tests/kal/support/lockstep_harness.h"

using fixtures::V;
using teamfix::Centre;
using teamfix::Member;

namespace {

class HelpLockstepTest : public teamfix::TeamTest {};

// Player 1's first sawmill stands 20 build points short of its first stage (140 of 160), with its
// architect (ability 80) beside it. On turn 5 machine 1 orders him to work on it; the order goes
// round in the packets and both machines start his work cycle on that turn: 110 - 80 = 30 turns
// later, on turn 35, he builds 2 x 80 points into it and the sawmill is finished. Each machine
// logs the help on upgrading on that turn, machine 0 for the other machine's player, and the two
// help logs, like the rest of the shared state, are equal after every turn.
TEST_F(HelpLockstepTest, PlayerOnesFirstSawmillLogsTheUpgradeHelpOnBothMachinesOnTheSameTurn) {
  Building* mill = kal.players[1].theBase.AddNewBuilding(BCID_SAWMILL, Centre(44, 30));
  ASSERT_NE(mill, nullptr);
  ASSERT_EQ(mill->Build(140, 0), 0);
  const PlSpec* architect = Land(1, Member("Bo", RACE_HUMAN, CLASS_ARCHITECT, 80), Centre(42, 30));
  ASSERT_NE(architect, nullptr);
  const SWORD millIdx = mill->idx, architectIdx = architect->idx;
  kal.evHelp = EventHelp{};

  lockstep::Harness h(2);
  h.AddRegion(&kal.evHelp, sizeof kal.evHelp, "kal.evHelp");
  // The turn during which each machine finished the sawmill, and logged the help; -1: not yet.
  int built[2] = {-1, -1}, logged[2] = {-1, -1};
  for (int turn = 0; turn < 60; ++turn) {
    h.RunTurn([&](int m, ULONG t, Packet& p) {
      if (m != 1 || t != 5) return;
      // A repair: the count of building types in the high byte of Z, the building in the low.
      p.SetPacket(PA_IFC_GO, architectIdx, 0x000A, SWORD(MAX_BUILDINGTYPES << 8 | millIdx));
      EXPECT_TRUE(PacketIsLegal(1, p));
    });
    for (int m = 0; m < 2; ++m)
      h.With(m, [&, m] {
        if (built[m] < 0 && (&kal.buildings[0][0])[millIdx].IsBuilt()) built[m] = turn;
        if (logged[m] < 0 && kal.evHelp.eventLog[EVH_UPGRADE]) logged[m] = turn;
      });
    ASSERT_EQ(h.Compare(), "") << "after turn " << turn;
  }
  const std::string out = Output();
  EXPECT_EQ(out.find("OUT OF SYNC"), std::string::npos);
  EXPECT_NE(out.find("5:(" + std::to_string(PA_IFC_GO) + ")[p=1]"), std::string::npos) << out;
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE("machine " + std::to_string(m));
    EXPECT_EQ(built[m], 35);
    EXPECT_EQ(logged[m], 35);
    h.With(m, [&] {
      const Building& b = (&kal.buildings[0][0])[millIdx];
      EXPECT_EQ(V(b.stage), 0);
      EXPECT_EQ(V(b.build), 160);
      EXPECT_EQ(V(kal.evHelp.eventLog[EVH_UPGRADE]), 1);
    });
  }
}

}  // namespace
