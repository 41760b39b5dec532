// Two machines in one process play a thousand turns of packets from both sides and stay equal;
// a pause from either side holds both; a machine that drifts is caught by the sync check.
#include <gtest/gtest.h>

#include <cstring>

#include "../core/core_fixture.h"
#include "kal/app/frame.h"
#include "tests/kal/support/lockstep_harness.h"
#include "kal/app/turn.h"
#include "kal/sim/handlers.h"

namespace {

using coretest::CoreTest;

// An order that changes the shared state with the packet's values and a synchronised draw.
void moveOrder(UBYTE player, Packet& p) {
  kal.players[player].ePoints += p.X + rnd(10);
  kal.players[player].ePointsGoodBad ^= p.Y;
}

// A simulation stage that draws and changes the shared state every running turn.
int stageRuns = 0;
void visitStage() {
  ++stageRuns;
  kal.etherealVisit = UWORD(kal.etherealVisit + rnd(2));
}

class LockstepTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    packetHandlers[PA_MOVE_TO] = moveOrder;
    simulationStages[1].run = visitStage;
    // The victory test reads players and planet that these machines never set up.
    simulationStages[10].run = [] {};
    // No Ethereal zones and the first level: once the zones are scored out past the first level,
    // each machine ends the level by its own player's points, a local decision that earlier
    // tests' zones or tech levels would bring about here.
    std::memset(static_cast<void*>(&kal.ezHandler), 0, sizeof kal.ezHandler);
    for (Player& p : kal.players) p.techLevel = 0;
    stageRuns = 0;
    for (Player& p : kal.players) p.ePoints = p.ePointsGoodBad = 0;
    control.Seed = 4321;
    control.Flags.Set(GF_GAME_START);
  }
  void TearDown() override {
    for (Player& p : kal.players) p.ePoints = p.ePointsGoodBad = 0;
    CoreTest::TearDown();
  }
};

TEST_F(LockstepTest, AThousandTurnsOfOrdersFromBothSidesLeaveTheStatesEqual) {
  lockstep::Harness h(2);
  ::testing::internal::CaptureStdout();
  h.RunTurns(1000, [](int m, ULONG turn, Packet& p) {
    if ((turn + ULONG(m)) % 3 == 0) p.SetPacket(PA_MOVE_TO, SWORD(turn & 0x7FFF), SWORD(m + 1));
    if (turn == 400 && m == 1) p.Action = PA_PAUSE;
    if (turn == 420 && m == 0) p.Action = PA_PAUSE;
  });
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("OUT OF SYNC"), std::string::npos);
  EXPECT_NE(out.find("400:(31)[p=1]0,0,0,0,0\n"), std::string::npos);
  EXPECT_EQ(h.Compare(), "");
  for (int m = 0; m < 2; ++m) {
    h.With(m, [m] {
      EXPECT_EQ(+control.Turn, 1000u);
      EXPECT_EQ(localPlayer, m);
      EXPECT_EQ(runFlags.Paused, 0);
      EXPECT_EQ(runFlags.OutOfSync, 0);
      EXPECT_GT(+kal.players[0].ePoints, 0);
      EXPECT_GT(+kal.players[1].ePoints, 0);
      EXPECT_NE(+kal.players[0].ePoints, +kal.players[1].ePoints);
      EXPECT_GT(+kal.etherealVisit, 0);
    });
  }
  // Both machines ran the simulation on the same turns: all but the 20 paused ones.
  EXPECT_EQ(stageRuns, 2 * 980);
}

TEST_F(LockstepTest, APauseFromEitherSideHoldsEveryMachineOnTheSameTurn) {
  lockstep::Harness h(3);
  auto pausedEverywhere = [&h] {
    int paused = 0;
    for (int m = 0; m < 3; ++m) h.With(m, [&paused] { paused += runFlags.Paused; });
    return paused;
  };
  ::testing::internal::CaptureStdout();
  h.RunTurns(5, nullptr);
  EXPECT_EQ(pausedEverywhere(), 0);
  h.RunTurn([](int m, ULONG, Packet& p) {
    if (m == 2) p.Action = PA_PAUSE;
  });
  EXPECT_EQ(pausedEverywhere(), 3);
  int before = stageRuns;
  h.RunTurns(4, nullptr);
  EXPECT_EQ(stageRuns, before);
  h.RunTurn([](int m, ULONG, Packet& p) {
    if (m == 0) p.Action = PA_PAUSE;
  });
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(pausedEverywhere(), 0);
  EXPECT_EQ(stageRuns, before + 3);
  EXPECT_EQ(h.Compare(), "");
}

TEST_F(LockstepTest, ADriftingSeedIsCaughtOnEveryMachine) {
  control.Flags.Clear(GF_GAME_START);
  lockstep::Harness h(2);
  h.With(1, [] { control.Seed ^= 1; });
  ::testing::internal::CaptureStdout();
  h.RunTurn(nullptr);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "DETECTED OUT OF SYNC!!!!!!!!!!!!!!!!\nDETECTED OUT OF SYNC!!!!!!!!!!!!!!!!\n");
  for (int m = 0; m < 2; ++m) h.With(m, [] { EXPECT_EQ(runFlags.OutOfSync, 1); });
  // 4321 = 0x10E1; machine 1 holds 0x10E0.
  EXPECT_EQ(h.Compare(), "control differs at byte 26: machine 0 has 225, machine 1 has 224");
}

TEST_F(LockstepTest, ADriftingDrawCountIsNotCheckedButTheHarnessSeesIt) {
  control.Flags.Clear(GF_GAME_START);
  lockstep::Harness h(2);
  h.With(1, [] { control.RndCount += 1; });
  ::testing::internal::CaptureStdout();
  h.RunTurn(nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  for (int m = 0; m < 2; ++m) h.With(m, [] { EXPECT_EQ(runFlags.OutOfSync, 0); });
  EXPECT_EQ(h.Compare(), "control differs at byte 18: machine 0 has 0, machine 1 has 1");
}

TEST_F(LockstepTest, TheHarnessLeavesTheGlobalsAsItFoundThem) {
  UWORD seed = control.Seed;
  {
    lockstep::Harness h(2);
    ::testing::internal::CaptureStdout();
    h.RunTurns(10, [](int, ULONG, Packet& p) { p.SetPacket(PA_MOVE_TO, 1, 1); });
    ::testing::internal::GetCapturedStdout();
  }
  EXPECT_EQ(+control.Seed, seed);
  EXPECT_EQ(+control.Turn, 0u);
  EXPECT_EQ(localPlayer, 0);
  EXPECT_EQ(runFlags.Network, 0);
  EXPECT_EQ(+kal.players[0].ePoints, 0);
}

}  // namespace
