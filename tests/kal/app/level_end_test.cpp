// Three machines in one process at the end of a level: a person who reaches the goop goal is
// shown the level won on its own machine alone, its Enter takes that machine out of the session
// to its win screen while the other two play on in step; the machine whose player was wiped out
// leaves the statistics for the title on its own. The win and leave orders of players who have
// neither won nor lost change nothing anywhere.
#include <gtest/gtest.h>

#include <string>

#include "../core/core_fixture.h"
#include "kal/app/frame.h"
#include "kal/app/turn.h"
#include "kal/screens/title.h"
#include "kal/screens/winlose.h"
#include "kal/sim/handlers.h"
#include "tests/kal/support/lockstep_harness.h"

namespace {

using coretest::CoreTest;

// The order that raises the sender's goop by X, with a synchronised draw.
void goopOrder(UBYTE player, Packet& p) { kal.players[player].theBase.goop += p.X + rnd(3); }

// Every stage but the victory test: a synchronised draw that changes the shared state.
void drawingStage() { kal.etherealVisit = UWORD(kal.etherealVisit + rnd(2)); }

class LevelEndTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    packetHandlers[PA_MOVE_TO] = goopOrder;
    for (int i = 0; i < SIMULATION_STAGES - 1; ++i) simulationStages[i].run = drawingStage;
    ASSERT_STREQ(simulationStages[SIMULATION_STAGES - 1].name, "KalGame::CheckForVictory");
    // No Ethereal zones: the goop goal alone ends this level.
    std::memset(static_cast<void*>(&kal.ezHandler), 0, sizeof kal.ezHandler);
    kal.planet.victoryGoop = 500;
    kal.planet.victoryEnemyBuildings = 0;
    for (Player& p : kal.players) {
      p.techLevel = 1;
      p.teamNum = 0;
      p.theBase.goop = 0;
      p.theBase.numBuildings = 1;
      p.theShip.rocketLandings = 1;
    }
    control.Seed = 4321;
    control.Flags.Set(GF_GAME_START);
  }
  void TearDown() override {
    for (Player& p : kal.players) {
      p.theBase.goop = 0;
      p.theBase.numBuildings = 0;
      p.theShip.rocketLandings = 0;
      p.wonLevel = 0;
    }
    CoreTest::TearDown();
  }

  // Three machines, each with its screens of its own, all on the in-game screen.
  void Machines(lockstep::Harness& h) {
    h.AddRegion(&currentIFC, sizeof currentIFC, "currentIFC", false);
    h.AddRegion(&IFCBase::plugIn, sizeof IFCBase::plugIn, "plugIn", false);
    h.AddRegion(&IFCBase::pullOut, sizeof IFCBase::pullOut, "pullOut", false);
    for (int m = 0; m < h.machines(); ++m) h.With(m, [] { currentIFC = &ifcPls; });
  }
  // Each machine's screen switch asked for this turn, then taken as the main loop takes it.
  static void TakeSwitches(lockstep::Harness& h, const IFCBase* (&asked)[3]) {
    for (int m = 0; m < 3; ++m)
      h.With(m, [&asked, m] {
        asked[m] = IFCBase::plugIn;
        if (IFCBase::plugIn) currentIFC = IFCBase::plugIn;
        IFCBase::plugIn = IFCBase::pullOut = nullptr;
      });
  }
  // Small goop orders from the machines still playing: every third turn, each its own.
  static void Busy(int m, ULONG turn, Packet& p) {
    if ((turn + ULONG(m)) % 3 == 0) p.SetPacket(PA_MOVE_TO, 1);
  }
};

TEST_F(LevelEndTest, OnlyTheWinnersMachineEndsItsGameAndTheOthersPlayOnInStep) {
  lockstep::Harness h(3);
  Machines(h);
  const IFCBase* asked[3] = {};
  ::testing::internal::CaptureStdout();
  h.RunTurns(20, Busy);
  // Machine 1's person takes the goop past the goal.
  h.RunTurn([](int m, ULONG turn, Packet& p) {
    if (m == 1) p.SetPacket(PA_MOVE_TO, 600);
    else Busy(m, turn, p);
  });
  TakeSwitches(h, asked);
  EXPECT_EQ(h.Compare(), "");
  bool shown[3] = {};
  for (int m = 0; m < 3; ++m) h.With(m, [&shown, m] { shown[m] = won_text_shown(); });
  EXPECT_FALSE(shown[0]);
  EXPECT_TRUE(shown[1]);
  EXPECT_FALSE(shown[2]);

  // Machine 2's person has not reached the goal: its win order, and machine 0's leave of a
  // statistics screen it never showed, change nothing anywhere.
  h.RunTurn([](int m, ULONG, Packet& p) {
    if (m == 2) p.Action = PA_WIN_LEVEL;
    if (m == 0) p.Action = PA_LEAVE_STAT_SCREEN;
  });
  TakeSwitches(h, asked);
  EXPECT_EQ(h.Compare(), "");
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(asked[m], nullptr) << "machine " << m;
    h.With(m, [m] {
      EXPECT_TRUE(control.Flags.Has(GF_GAME_START)) << "machine " << m;
      EXPECT_EQ(currentIFC, &ifcPls) << "machine " << m;
      for (const Player& p : kal.players) EXPECT_TRUE(p.Valid()) << "machine " << m;
    });
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(h.InSession(m, j));
  }

  // Machine 1's Enter: its win order goes round.
  h.RunTurn([](int m, ULONG turn, Packet& p) {
    if (m == 1) p.Action = PA_WIN_LEVEL;
    else Busy(m, turn, p);
  });
  TakeSwitches(h, asked);
  EXPECT_EQ(asked[0], nullptr);
  EXPECT_EQ(asked[1], &ifcWinLevel);
  EXPECT_EQ(asked[2], nullptr);
  h.With(1, [] { EXPECT_EQ(runFlags.Network, 0) << "the winner's machine plays no more with the others"; });
  for (int j : {0, 2}) {
    EXPECT_FALSE(h.InSession(1, j));
    EXPECT_FALSE(h.InSession(j, 1));
    h.With(j, [] { EXPECT_FALSE(kal.players[1].Valid()); });
  }
  EXPECT_TRUE(h.InSession(0, 2));

  // The other two play on in step to the end of the game.
  h.RunTurns(300, [](int m, ULONG turn, Packet& p) {
    if (m != 1) Busy(m, turn, p);
  });
  h.RunTurn([](int m, ULONG, Packet& p) {
    if (m == 0) p.Action = PA_QUIT_ALL;
  });
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("OUT OF SYNC"), std::string::npos);
  EXPECT_EQ(h.Compare({0, 2}), "");
  for (int m : {0, 2})
    h.With(m, [m] {
      EXPECT_TRUE(control.Flags.Has(GF_QUIT_GAME)) << "machine " << m;
      EXPECT_EQ(runFlags.OutOfSync, 0) << "machine " << m;
      EXPECT_FALSE(won_text_shown()) << "machine " << m;
      EXPECT_EQ(currentIFC, &ifcPls) << "machine " << m;
      EXPECT_GT(+kal.players[0].theBase.goop, 50);
      EXPECT_GT(+kal.players[2].theBase.goop, 50);
    });
}

TEST_F(LevelEndTest, TheLostPlayersMachineLeavesItsStatisticsAloneAndAForgedLeaveDoesNothing) {
  lockstep::Harness h(3);
  Machines(h);
  const IFCBase* asked[3] = {};
  ::testing::internal::CaptureStdout();
  h.RunTurns(10, Busy);
  // A forged leave mid-game from machine 2, whose player still plays: refused everywhere.
  h.RunTurn([](int m, ULONG, Packet& p) {
    if (m == 2) p.Action = PA_LEAVE_STAT_SCREEN;
  });
  TakeSwitches(h, asked);
  EXPECT_EQ(h.Compare(), "");
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(asked[m], nullptr) << "machine " << m;
    h.With(m, [m] { EXPECT_TRUE(control.Flags.Has(GF_GAME_START)) << "machine " << m; });
  }

  // Player 2's base goes: its machine shows the statistics and leaves the session.
  for (int m = 0; m < 3; ++m) h.With(m, [] { kal.players[2].theBase.numBuildings = 0; });
  h.RunTurn(Busy);
  TakeSwitches(h, asked);
  EXPECT_EQ(h.Compare(), "");
  EXPECT_EQ(asked[2], &ifcStatScreen);
  EXPECT_EQ(asked[0], nullptr);
  EXPECT_EQ(asked[1], nullptr);
  EXPECT_FALSE(h.InSession(2, 0));
  EXPECT_FALSE(h.InSession(0, 2));
  EXPECT_TRUE(h.InSession(0, 1));

  // A click on the statistics: the leave goes round this machine alone, which resets its game
  // and goes to the title; the others play on.
  h.RunTurn([](int m, ULONG turn, Packet& p) {
    if (m == 2) p.Action = PA_LEAVE_STAT_SCREEN;
    else Busy(m, turn, p);
  });
  TakeSwitches(h, asked);
  EXPECT_EQ(asked[2], &ifcTitle);
  h.With(2, [] {
    EXPECT_FALSE(control.Flags.Has(GF_GAME_START));
    EXPECT_TRUE(kal.players[2].Valid()) << "the game was reset";
  });
  EXPECT_EQ(asked[0], nullptr);
  EXPECT_EQ(asked[1], nullptr);
  h.RunTurns(100, [](int m, ULONG turn, Packet& p) {
    if (m != 2) Busy(m, turn, p);
  });
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("OUT OF SYNC"), std::string::npos);
  EXPECT_EQ(h.Compare({0, 1}), "");
  for (int m : {0, 1}) h.With(m, [m] { EXPECT_TRUE(control.Flags.Has(GF_GAME_START)) << "machine " << m; });
}

}  // namespace
