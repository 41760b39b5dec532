// The command packet and the lockstep turn: byte layout, application in player order with its
// traces, the inline actions, the sync check and the fixed order of the simulation step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../core/core_fixture.h"
#include "kal/core/runend.h"
#include "kal/core/seats.h"
#include "tests/kal/support/idle_screen.h"
#include "tests/kal/support/lockstep_harness.h"
#include "NETWORK2/DOS/lqnetwork.h"
#include "kal/app/turn.h"
#include "kal/sim/handlers.h"
#include "kal/screens/joining.h"
#include "kal/screens/custom.h"
#include "kal/screens/genplanet.h"

namespace {

using coretest::CoreTest;
using coretest::resetCoreGlobals;

std::vector<std::pair<int, int>> handled;  // (player, X) in the order the handlers ran
void recordingHandler(UBYTE player, Packet& p) { handled.emplace_back(int(player), int(p.X)); }

struct StageCall {
  int stage;
  UBYTE tp;
};
std::vector<StageCall> stageCalls;
template <int N>
void recordStage() {
  stageCalls.push_back({N, thingProcessing});
}

// The other machine's packet for the network tests: set by each test, handed over by the
// exchange into slot 1.
Packet peerPacket;

class PacketTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    handled.clear();
    stageCalls.clear();
  }
  std::string RunTurnCapturingOutput() {
    ::testing::internal::CaptureStdout();
    process_packets();
    return ::testing::internal::GetCapturedStdout();
  }
  void RecordAllStages() {
    void (*fns[SIMULATION_STAGES])() = {recordStage<0>, recordStage<1>, recordStage<2>, recordStage<3>,
                                        recordStage<4>, recordStage<5>, recordStage<6>, recordStage<7>,
                                        recordStage<8>, recordStage<9>, recordStage<10>};
    for (int i = 0; i < SIMULATION_STAGES; ++i) simulationStages[i].run = fns[i];
  }
  // A turn of a three-player network game in play in which player 1, the peer, releases a band of
  // two, its list coming through `receive`.
  void ABandOrderOfPlayerOne(SLONG (*receive)(UWORD, void*, ULONG)) {
    resetCoreGlobals();
    reset_run_end();
    RecordAllStages();
    stageCalls.clear();
    networkReceiveHook = receive;
    runFlags.Network = 1;
    control.NoPlayers = 3;
    control.Flags.Set(GF_GAME_START);
    peerPacket = Packet{};
    peerPacket.SetPacket(PA_GROUP, 2, 0, 0, 2);  // release a band of two
  }
};

TEST_F(PacketTest, ByteLayoutIsTheWireFormat) {
  Packet p;
  p.X = 0x0102;
  p.Y = -2;
  p.Z = 0x7FFF;
  p.A = -32768;
  p.B = 5;
  p.Action = PA_PAUSE;
  p.seed = 0xBEEF;
  p.turn = 0x01020304;
  p.rndCount = 0xCAFE;
  const unsigned char expected[19] = {0x02, 0x01, 0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x05, 0x00,
                                      0x1F, 0xEF, 0xBE, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xCA};
  unsigned char bytes[sizeof(Packet)];
  std::memcpy(bytes, &p, sizeof p);
  EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof expected));
}

TEST_F(PacketTest, SetPacketWritesOnlyTheArgumentsGiven) {
  Packet p{};
  p.SetPacket(PA_MOVE_TO, 1, 2, 3, 4, 5);
  p.SetPacket(PA_GROUP, 9, 8);
  EXPECT_EQ(p.Action, PA_GROUP);
  EXPECT_EQ(+p.X, 9);
  EXPECT_EQ(+p.Y, 8);
  EXPECT_EQ(+p.Z, 3);
  EXPECT_EQ(+p.A, 4);
  EXPECT_EQ(+p.B, 5);
}

TEST_F(PacketTest, OrdersRunInPlayerOrderWithTracesAndSkipComputersAndDeadPlayers) {
  packetHandlers[PA_MOVE_TO] = recordingHandler;
  control.Turn = 41;
  for (int i = 0; i < 4; ++i) packets[i].SetPacket(PA_MOVE_TO, SWORD(10 + i), SWORD(-i), 3, 4, 5);
  kal.players[1].computer = 1;
  kal.players[2].Invalidate();
  std::string out = RunTurnCapturingOutput();
  EXPECT_EQ(handled, (std::vector<std::pair<int, int>>{{0, 10}, {3, 13}}));
  EXPECT_EQ(out, "41:(3)[p=0]10,0,3,4,5\n41:(3)[p=3]13,-3,3,4,5\n");
  EXPECT_EQ(packets[0].Action, PA_NULL);
  EXPECT_EQ(packets[3].Action, PA_NULL);
  // The skipped players' orders are neither carried out nor consumed.
  EXPECT_EQ(packets[1].Action, PA_MOVE_TO);
  EXPECT_EQ(packets[2].Action, PA_MOVE_TO);
}

TEST_F(PacketTest, ActionsWithoutEffectAreConsumed) {
  for (int a = 0; a < PA_COUNT; ++a)
    if (packetHandlers[a]) packetHandlers[a] = recordingHandler;
  const UBYTE inert[] = {PA_BUILDING_ACTIVATE, PA_ADD_PLANT, PA_MESSAGE, PA_SESSIONPERMISSION, 34, 200, 255};
  for (UBYTE action : inert) {
    SCOPED_TRACE(int(action));
    resetCoreGlobals();
    packets[0].SetPacket(action, 7);
    std::string out = RunTurnCapturingOutput();
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(packets[0].Action, PA_NULL);
    EXPECT_EQ(out, "0:(" + std::to_string(action) + ")[p=0]7,0,0,0,0\n");
    EXPECT_EQ(control.Flags.bits, 0);
    EXPECT_EQ(runFlags.Paused, 0);
  }
}

TEST_F(PacketTest, PauseTogglesAndHoldsTheSimulation) {
  RecordAllStages();
  control.Flags.Set(GF_GAME_START);
  packets[2].Action = PA_PAUSE;
  RunTurnCapturingOutput();
  EXPECT_EQ(runFlags.Paused, 1);
  EXPECT_TRUE(stageCalls.empty());
  RunTurnCapturingOutput();
  EXPECT_EQ(runFlags.Paused, 1);
  EXPECT_TRUE(stageCalls.empty());
  packets[0].Action = PA_PAUSE;
  RunTurnCapturingOutput();
  EXPECT_EQ(runFlags.Paused, 0);
  EXPECT_EQ(stageCalls.size(), size_t(SIMULATION_STAGES));
}

TEST_F(PacketTest, SimulationStepRunsInItsFixedOrder) {
  RecordAllStages();
  thingProcessing = 99;
  RunTurnCapturingOutput();
  EXPECT_TRUE(stageCalls.empty()) << "no game runs";
  control.Flags.Set(GF_GAME_START);
  RunTurnCapturingOutput();
  ASSERT_EQ(stageCalls.size(), size_t(SIMULATION_STAGES));
  const char* names[] = {"EtherealZoneHandler::Update", "PlSpec::UpdateAll", "Building::UpdateAll",
                         "Creature::UpdateAll", "Plant::UpdateAll", "Ethereal::UpdateAll", "Drone::UpdateAll",
                         "Event::UpdateAll", "Effect::UpdateAll", "TopoMorpher::Update",
                         "KalGame::CheckForVictory"};
  // The pools' thing types: the zones run before any pool, the morpher and the victory test
  // after the effects.
  const UBYTE tp[] = {99, 3, 4, 1, 2, 8, 7, 6, 5, 5, 5};
  for (int i = 0; i < SIMULATION_STAGES; ++i) {
    EXPECT_STREQ(simulationStages[i].name, names[i]);
    EXPECT_EQ(stageCalls[size_t(i)].stage, i);
    EXPECT_EQ(stageCalls[size_t(i)].tp, tp[i]) << names[i];
  }
}

TEST_F(PacketTest, QuitActions) {
  packets[1].Action = PA_QUIT;
  RunTurnCapturingOutput();
  EXPECT_TRUE(control.Flags.Has(GF_QUIT_GAME));
  EXPECT_TRUE(kal.players[1].Valid()) << "outside a network game nobody is marked dead";

  resetCoreGlobals();
  packets[0].Action = PA_QUIT_ALL;
  RunTurnCapturingOutput();
  EXPECT_TRUE(control.Flags.Has(GF_QUIT_GAME));
}

TEST_F(PacketTest, NetworkQuitOfAnotherPlayerMarksItDead) {
  runFlags.Network = 1;
  control.NoPlayers = 2;
  packets[1].Action = PA_QUIT;
  std::string out = RunTurnCapturingOutput();
  EXPECT_EQ(out, "0:(1)[p=1]0,0,0,0,0\nPA_QUIT NETWORK");
  EXPECT_FALSE(kal.players[1].Valid());
  EXPECT_EQ(runFlags.Network, 0);
  EXPECT_FALSE(control.Flags.Has(GF_QUIT_GAME));

  resetCoreGlobals();
  runFlags.Network = 1;
  control.NoPlayers = 2;
  packets[0].Action = PA_QUIT;
  out = RunTurnCapturingOutput();
  EXPECT_EQ(out, "0:(1)[p=0]0,0,0,0,0\nPA_QUIT NETWORK***LOCAL QUIT");
  EXPECT_TRUE(control.Flags.Has(GF_QUIT_GAME));
}

// Three machines in a session of players 0, 1 and 2, each machine the player of its number. One
// player's leave order goes round. Before the game starts it is taken on every machine: its
// machine is out of the session, alone again, and the others count it out and keep their own
// seats. In play it is refused everywhere and changes nothing.
struct LeaveCase {
  const char* what;
  int leaver;
  bool playing;
  UBYTE noPlayers;  // on the machines that stay
  UBYTE seats;
};

TEST_F(PacketTest, ASessionLeaveCountsOutThePlayerWhoLeftAndOnlyBeforeTheGame) {
  RecordAllStages();
  const LeaveCase cases[] = {
      {"the middle player leaves", 1, false, 3, 0x5},
      {"the last player leaves", 2, false, 2, 0x3},
      {"the host leaves", 0, false, 3, 0x6},
      {"the middle player's leave in play", 1, true, 3, 0x7},
      {"the last player's leave in play", 2, true, 3, 0x7},
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    resetCoreGlobals();
    sessionSeats.Open(0x7);
    if (c.playing) {
      sessionSeats.Close();
      control.Flags.Set(GF_GAME_START);
    }
    lockstep::Harness h(3);
    h.AddRegion(&sessionSeats, sizeof sessionSeats, "sessionSeats");
    ::testing::internal::CaptureStdout();
    h.RunTurn([&c](int m, ULONG, Packet& local) {
      if (m == c.leaver) local.Action = PA_LEAVESESSION;
    });
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string trace = "0:(27)[p=" + std::to_string(c.leaver) + "]0,0,0,0,0\n";
    size_t traces = 0, leaves = 0;
    for (size_t at = out.find(trace); at != std::string::npos; at = out.find(trace, at + 1)) ++traces;
    for (size_t at = out.find("LEAVING SESSION @ PACKET!!!!!!!!!!!!!!!"); at != std::string::npos;
         at = out.find("LEAVING SESSION @ PACKET", at + 1))
      ++leaves;
    EXPECT_EQ(traces, 3u) << out;
    EXPECT_EQ(leaves, c.playing ? 0u : 3u) << out;
    std::vector<int> staying;
    for (int m = 0; m < 3; ++m)
      if (c.playing || m != c.leaver) staying.push_back(m);
    EXPECT_EQ(h.Compare(staying), "");
    for (int m : staying) {
      h.With(m, [&c, m] {
        EXPECT_EQ(control.NoPlayers, c.noPlayers) << "machine " << m;
        EXPECT_EQ(sessionSeats.mask, c.seats) << "machine " << m;
        EXPECT_EQ(runFlags.Network, 1) << "machine " << m;
      });
      for (int j = 0; j < 3; ++j) {
        if (j == m) continue;
        EXPECT_EQ(h.InSession(m, j), c.playing || j != c.leaver) << m << " with " << j;
      }
    }
    if (!c.playing) {
      h.With(c.leaver, [] {
        EXPECT_EQ(runFlags.Network, 0);
        EXPECT_EQ(control.NoPlayers, 1) << "alone again, never none";
        EXPECT_EQ(sessionSeats.mask, 0);
        EXPECT_EQ(sessionSeats.open, 0);
      });
      for (int j = 0; j < 3; ++j) {
        if (j == c.leaver) continue;
        EXPECT_FALSE(h.InSession(c.leaver, j));
      }
    }
  }
  sessionSeats.Clear();
}

// Three machines in a session of players 0, 1 and 2 at the custom screen, before Go; one player
// quits (Alt+Q). Its quit leaves the session as a leave does: the quitter's machine is out of the
// session, alone again, and ends its run; the others empty its seat, keep their own and play on
// in the session, and a host who quit hands the session to the first player still seated.
TEST_F(PacketTest, AQuitBeforeTheGameLeavesTheSessionAsALeaveDoes) {
  struct QuitCase {
    const char* what;
    int quitter;
    UBYTE noPlayers;  // on the machines that stay
    UBYTE seats;
    SBYTE host;
  } const cases[] = {
      {"the middle player quits", 1, 3, 0x5, 0},
      {"the last player quits", 2, 2, 0x3, 0},
      {"the host quits", 0, 3, 0x6, 1},
  };
  for (const QuitCase& c : cases) {
    SCOPED_TRACE(c.what);
    resetCoreGlobals();
    control.NoPlayers = 3;
    sessionSeats.Open(0x7, 0);
    lockstep::Harness h(3);
    h.AddRegion(&sessionSeats, sizeof sessionSeats, "sessionSeats");
    ::testing::internal::CaptureStdout();
    h.RunTurn([&c](int m, ULONG, Packet& local) {
      if (m == c.quitter) local.Action = PA_QUIT;
    });
    const std::string out = ::testing::internal::GetCapturedStdout();
    std::vector<int> staying;
    for (int m = 0; m < 3; ++m)
      if (m != c.quitter) staying.push_back(m);
    EXPECT_EQ(h.Compare(staying), "");
    for (int m : staying) {
      h.With(m, [&c, m] {
        EXPECT_EQ(control.NoPlayers, c.noPlayers) << "machine " << m;
        EXPECT_EQ(sessionSeats.mask, c.seats) << "machine " << m;
        EXPECT_EQ(sessionSeats.host, c.host) << "machine " << m;
        EXPECT_EQ(sessionSeats.open, 1) << "machine " << m;
        EXPECT_EQ(runFlags.Network, 1) << "machine " << m;
        EXPECT_FALSE(control.Flags.Has(GF_QUIT_GAME)) << "machine " << m;
      });
      for (int j = 0; j < 3; ++j) {
        if (j != m) {
          EXPECT_EQ(h.InSession(m, j), j != c.quitter) << m << " with " << j;
        }
      }
    }
    h.With(c.quitter, [] {
      EXPECT_EQ(runFlags.Network, 0);
      EXPECT_EQ(control.NoPlayers, 1);
      EXPECT_EQ(sessionSeats.mask, 0);
      EXPECT_EQ(sessionSeats.open, 0);
      EXPECT_TRUE(control.Flags.Has(GF_QUIT_GAME));
    });
    for (int j = 0; j < 3; ++j) {
      if (j != c.quitter) {
        EXPECT_FALSE(h.InSession(c.quitter, j));
      }
    }
    EXPECT_NE(out.find("PA_QUIT NETWORK***LOCAL QUIT"), std::string::npos) << out;
  }
  sessionSeats.Clear();
}

SLONG peerExchange(void* pk, SLONG size) {
  if (size != SLONG(sizeof(Packet))) return -1;
  static_cast<Packet*>(pk)[1] = peerPacket;
  return 1;
}

TEST_F(PacketTest, SyncCheckComparesSeedAndVisitCounterOnly) {
  networkExchangeHook = peerExchange;
  struct Case {
    const char* what;
    UWORD seed;
    ULONG turn;
    UWORD rndCount;
    bool outOfSync;
  };
  const Case cases[] = {
      {"all agree", 0x1234, 7, 99, false},
      {"draw counts differ", 0x1234, 7, 100, false},
      {"seeds differ", 0x1235, 7, 99, true},
      {"visit counters differ", 0x1234, 8, 99, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetCoreGlobals();
    runFlags.Network = 1;
    control.NoPlayers = 2;
    control.Seed = 0x1234;
    control.RndCount = 0x10063;  // low 16 bits: 99
    kal.etherealVisit = 7;
    peerPacket = Packet{};
    peerPacket.seed = c.seed;
    peerPacket.turn = c.turn;
    peerPacket.rndCount = c.rndCount;
    std::string out = RunTurnCapturingOutput();
    EXPECT_EQ(+packets[0].seed, 0x1234);
    EXPECT_EQ(+packets[0].turn, 7u);
    EXPECT_EQ(+packets[0].rndCount, 99);
    EXPECT_EQ(runFlags.OutOfSync, c.outOfSync ? 1 : 0);
    EXPECT_EQ(out, c.outOfSync ? "DETECTED OUT OF SYNC!!!!!!!!!!!!!!!!\n" : "");
  }
}

TEST_F(PacketTest, SyncCheckIsSkippedWhileAPlayerJoinsAndClearedEachTurn) {
  networkExchangeHook = peerExchange;
  runFlags.Network = 1;
  control.NoPlayers = 2;
  peerPacket = Packet{};
  peerPacket.seed = 5;
  IFCBase::plugIn = &ifcJoiningPlayer;
  RunTurnCapturingOutput();
  EXPECT_EQ(runFlags.OutOfSync, 0);
  IFCBase::plugIn = nullptr;
  RunTurnCapturingOutput();
  EXPECT_EQ(runFlags.OutOfSync, 1);
  peerPacket.seed = 0;
  RunTurnCapturingOutput();
  EXPECT_EQ(runFlags.OutOfSync, 0);
}

TEST_F(PacketTest, StartGameInSlotZeroLeadsToPlanetGeneration) {
  idleScreen.PlugIn();
  runFlags.Paused = 1;  // left over from the last game
  packets[0].Action = PA_STARTGAME;
  RunTurnCapturingOutput();
  EXPECT_EQ(IFCBase::plugIn, &ifcGeneratePlanet);
  EXPECT_EQ(IFCBase::pullOut, &idleScreen);
  EXPECT_EQ(runFlags.Paused, 0) << "the new game starts unpaused";

  IFCBase::plugIn = nullptr;
  control.Flags.Set(GF_GAME_START);
  runFlags.Paused = 1;
  packets[0].Action = PA_STARTGAME;
  RunTurnCapturingOutput();
  EXPECT_EQ(IFCBase::plugIn, nullptr) << "a running game ignores it";
  EXPECT_EQ(runFlags.Paused, 1);

  // Only slot 0 starts a game.
  control.Flags.Clear(GF_GAME_START);
  packets[1].Action = PA_STARTGAME;
  RunTurnCapturingOutput();
  EXPECT_EQ(IFCBase::plugIn, nullptr);
  EXPECT_EQ(runFlags.Paused, 1);
}

// In a session being set up the start order is its host's: once the first host has left, the
// player who hosts in its place starts the game, and neither the player who left nor a joiner
// does. Its seats name the host's seat empty, a player out of the game.
TEST_F(PacketTest, InASessionTheStartOrderIsTheHostsAlsoAfterTheFirstHostLeft) {
  struct Case {
    const char* what;
    UBYTE sender;
    bool starts;
  } const cases[] = {
      {"the host who left", 0, false},
      {"a joiner", 2, false},
      {"the player hosting in its place", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetCoreGlobals();
    idleScreen.PlugIn();
    control.NoPlayers = 3;
    sessionSeats.Open(0x7, 0);
    sessionSeats.Unseat(0);
    EXPECT_EQ(sessionSeats.host, 1);
    packets[c.sender].SetPacket(PA_STARTGAME, 4, 0, 0x6);
    RunTurnCapturingOutput();
    EXPECT_EQ(IFCBase::plugIn, c.starts ? &ifcGeneratePlanet : nullptr);
    EXPECT_EQ(sessionSeats.open, c.starts ? 0 : 1);
    EXPECT_EQ(ifcCustom.LeftBeforeStart(0) != 0, c.starts);
    EXPECT_FALSE(ifcCustom.LeftBeforeStart(1));
    EXPECT_FALSE(ifcCustom.LeftBeforeStart(2));
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
  }
  sessionSeats.Clear();
  ifcCustom.startTechAgreed = ifcCustom.startSeatsAgreed = 0;
  ifcCustom.startTech = 0;
  ifcCustom.level = 1;
}

// The host of a session of players 0 and 1 gives start orders: one naming seats of machines not in
// the session, one of all four, one naming level 0, and one with the session's own seats and level
// 4. Only the last opens the planet's generation and closes the session; the others leave the
// session open and the screen as it was.
TEST_F(PacketTest, ARefusedStartOrderOpensNoPlanetAndLeavesTheSessionOpen) {
  struct Case {
    const char* what;
    SWORD level, seats;
    bool starts;
  } const cases[] = {
      {"seats of a machine not in the session", 4, 0x7, false},
      {"all four seats where two sit", 4, 0xF, false},
      {"level 0", 0, 0x3, false},
      {"the session's seats and level 4", 4, 0x3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetCoreGlobals();
    idleScreen.PlugIn();
    control.NoPlayers = 2;
    sessionSeats.Open(0x3, 0);
    packets[0].SetPacket(PA_STARTGAME, c.level, 0, c.seats);
    const std::string out = RunTurnCapturingOutput();
    EXPECT_EQ(IFCBase::plugIn, c.starts ? &ifcGeneratePlanet : nullptr);
    EXPECT_EQ(sessionSeats.open, c.starts ? 0 : 1);
    EXPECT_EQ(sessionSeats.mask, 0x3);
    EXPECT_EQ(control.NoPlayers, 2);
    EXPECT_EQ(out.find("START ORDER REFUSED\n") != std::string::npos, !c.starts) << out;
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
  }
  sessionSeats.Clear();
  ifcCustom.startTechAgreed = ifcCustom.startSeatsAgreed = 0;
  ifcCustom.startTech = 0;
  ifcCustom.level = 1;
}

// Three machines at the custom screen, each in the session as the player of its number, hold the
// seats given, the screens' start and a pending screen switch apart, and compare their seats.
struct SetUpMachines {
  explicit SetUpMachines(const UBYTE (&seats)[3]) : h(3) {
    h.AddRegion(&sessionSeats, sizeof sessionSeats, "sessionSeats");
    h.AddRegion(static_cast<void*>(&ifcCustom), sizeof ifcCustom, "ifcCustom", false);
    h.AddRegion(&IFCBase::plugIn, sizeof IFCBase::plugIn, "plugIn", false);
    h.AddRegion(&IFCBase::pullOut, sizeof IFCBase::pullOut, "pullOut", false);
    for (int m = 0; m < 3; ++m)
      h.With(m, [&seats, m] {
        sessionSeats.Open(seats[m], 0);
        control.NoPlayers = sessionSeats.Slots();
      });
  }
  // Whether machine m is on its way to the planet's generation.
  bool Starting(int m) {
    bool starting = false;
    h.With(m, [&starting] { starting = IFCBase::plugIn == &ifcGeneratePlanet; });
    return starting;
  }
  lockstep::Harness h;
};

size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Players 0, 1 and 2 sit in a session; one joiner quits (Alt+Q) or leaves, and the host gives its
// start order with the seats it holds. A quit or leave a turn before the order frees the seat, and
// the host's order then names the seats left: both who stay start with it. Going round in the very
// turn of the start order, the quit or leave frees the seat all the same, on every machine: the
// order named the seats as they were when the host pressed Go, the quitter's among them, and the
// two who stay start with the quitter's seat empty, as after a quit a turn earlier. The quitter's
// machine is out of the session and starts nothing.
TEST_F(PacketTest, AQuitInTheTurnOfTheStartOrderFreesTheSeatAsAQuitATurnEarlierDoes) {
  struct Case {
    const char* what;
    int quitter;
    UBYTE action;
    bool turnEarlier;
    UBYTE seats;      // held by the machines that stay, after the start
    UBYTE noPlayers;  // their player records
  } const cases[] = {
      {"the middle player quits a turn earlier", 1, PA_QUIT, true, 0x5, 3},
      {"the middle player quits in the start order's turn", 1, PA_QUIT, false, 0x5, 3},
      {"the last player quits in the start order's turn", 2, PA_QUIT, false, 0x3, 2},
      {"the middle player leaves in the start order's turn", 1, PA_LEAVESESSION, false, 0x5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetCoreGlobals();
    idleScreen.PlugIn();
    SetUpMachines s({0x7, 0x7, 0x7});
    ::testing::internal::CaptureStdout();
    if (c.turnEarlier)
      s.h.RunTurn([&c](int m, ULONG, Packet& local) {
        if (m == c.quitter) local.Action = c.action;
      });
    // The host presses Go with the seats it holds; a quit in the same turn has not gone round.
    s.h.RunTurn([&c](int m, ULONG, Packet& local) {
      if (m == 0) local.SetPacket(PA_STARTGAME, 4, 0, sessionSeats.mask);
      if (m == c.quitter && !c.turnEarlier) local.Action = c.action;
    });
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("START ORDER REFUSED"), std::string::npos) << out;
    std::vector<int> staying;
    for (int m = 0; m < 3; ++m)
      if (m != c.quitter) staying.push_back(m);
    EXPECT_EQ(s.h.Compare(staying), "");
    for (int m : staying) {
      EXPECT_TRUE(s.Starting(m)) << "machine " << m;
      EXPECT_FALSE(s.h.InSession(m, c.quitter)) << "machine " << m;
      s.h.With(m, [&c, m] {
        EXPECT_EQ(sessionSeats.open, 0) << "machine " << m;
        EXPECT_EQ(sessionSeats.mask, c.seats) << "machine " << m;
        EXPECT_EQ(control.NoPlayers, c.noPlayers) << "machine " << m;
        EXPECT_TRUE(ifcCustom.LeftBeforeStart(UBYTE(c.quitter)) || c.quitter >= control.NoPlayers) << "machine " << m;
        EXPECT_TRUE(kal.players[c.quitter].Valid()) << "machine " << m << ": a seat left is no player out of a game";
        EXPECT_EQ(runFlags.Network, 1) << "machine " << m;
      });
    }
    EXPECT_FALSE(s.Starting(c.quitter));
    s.h.With(c.quitter, [&c] {
      EXPECT_EQ(runFlags.Network, 0);
      EXPECT_EQ(sessionSeats.open, 0);
      EXPECT_EQ(control.Flags.Has(GF_QUIT_GAME), c.action == PA_QUIT);
    });
  }
  sessionSeats.Clear();
}

// Players 1 and 2 were let in by the host in one poll and both found the other's row in the
// session that let them in: before their join orders have gone round, player 1 holds the seats of
// 0 and 2, player 2 those of 0 and 1, and the host its own alone. The host's start order names the
// seats it holds. Going round in the joiners' first turn, beside their join orders, it is refused
// on every machine alike: nobody starts and the session stays open with the three seated, so that
// the host's next Go starts them all. Given a turn later, once the joins have gone round, it is
// taken on every machine. A single joiner let in alone, whose join goes round with the start order,
// is the same: refused everywhere, where before the host and the joiner started a game the joiner
// had no seat in.
TEST_F(PacketTest, AStartOrderInTheFirstTurnOfJoinersIsTakenOrRefusedOnEveryMachineAlike) {
  struct Case {
    const char* what;
    UBYTE seats[3];   // held by machines 0, 1 and 2 before the joins go round
    int joiners;      // machines 1 to joiners join in the first turn
    bool turnLater;   // the start order goes a turn after the joins
    UBYTE after;      // the seats every machine holds at the end
    bool starts;
  } const cases[] = {
      {"two joiners, the start order a turn later", {0x1, 0x5, 0x3}, 2, true, 0x7, true},
      {"two joiners, the start order in their first turn", {0x1, 0x5, 0x3}, 2, false, 0x7, false},
      {"one joiner, the start order in its first turn", {0x1, 0x1, 0x0}, 1, false, 0x3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetCoreGlobals();
    idleScreen.PlugIn();
    SetUpMachines s(c.seats);
    const int machines = c.joiners + 1;
    auto join = [&c](int m, ULONG, Packet& local) {
      if (m >= 1 && m <= c.joiners) local.Action = PA_JOINSESSION;
    };
    auto go = [](int m, ULONG, Packet& local) {
      if (m == 0) local.SetPacket(PA_STARTGAME, 4, 0, sessionSeats.mask);
    };
    // A machine not in the session yet (the third of one joiner's case) takes no part.
    if (machines < 3)
      s.h.With(2, [] {
        LqNetworkSessionStop(2);
        runFlags.Network = 0;
        sessionSeats.Clear();
      });
    ::testing::internal::CaptureStdout();
    if (c.turnLater) {
      s.h.RunTurn(join);
      s.h.RunTurn(go);
    } else {
      s.h.RunTurn([&](int m, ULONG t, Packet& local) {
        join(m, t, local);
        go(m, t, local);
      });
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(out, "START ORDER REFUSED\n"), c.starts ? 0u : size_t(machines)) << out;
    std::vector<int> in;
    for (int m = 0; m < machines; ++m) in.push_back(m);
    EXPECT_EQ(s.h.Compare(in), "");
    for (int m : in) {
      EXPECT_EQ(s.Starting(m), c.starts) << "machine " << m;
      s.h.With(m, [&c, m] {
        EXPECT_EQ(sessionSeats.mask, c.after) << "machine " << m;
        EXPECT_EQ(sessionSeats.open, c.starts ? 0 : 1) << "machine " << m;
      });
    }
  }
  sessionSeats.Clear();
}

// Players 1 and 2 were let in together: each seats the other from the rows its join answer named,
// before the other's join order has gone round, and the host its own seat alone. In their first
// turn, beside their join orders, the host leaves (or quits). The player who follows it is chosen
// once the turn's orders have all gone round, when both hold the same seats: player 1 on both.
// Chosen as the leave went round, player 1 took player 2 as host and player 2 took player 1, and
// neither was offered Go.
TEST_F(PacketTest, AHostWhoLeavesInTheFirstTurnOfJoinersIsFollowedByTheSamePlayerOnEveryMachine) {
  for (const UBYTE action : {UBYTE(PA_LEAVESESSION), UBYTE(PA_QUIT)}) {
    SCOPED_TRACE(action == PA_QUIT ? "the host quits" : "the host leaves");
    resetCoreGlobals();
    idleScreen.PlugIn();
    SetUpMachines s({0x1, 0x5, 0x3});
    ::testing::internal::CaptureStdout();
    s.h.RunTurn([action](int m, ULONG, Packet& local) { local.Action = m == 0 ? action : UBYTE(PA_JOINSESSION); });
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.h.Compare({1, 2}), "");
    for (int m : {1, 2}) {
      s.h.With(m, [m] {
        EXPECT_EQ(sessionSeats.mask, 0x6) << "machine " << m;
        EXPECT_EQ(sessionSeats.host, 1) << "machine " << m;
        EXPECT_EQ(sessionSeats.open, 1) << "machine " << m;
      });
    }
  }
  sessionSeats.Clear();
}

SLONG blockGivenUp(UWORD, void*, ULONG) { return Lq_NETWORK_GIVEN_UP; }
SLONG blockRefused(UWORD, void*, ULONG) { return -1; }

// Player 1's group order goes round, but its list of creatures never comes (the receive gave up
// after the time limit) or is refused: the list is not used, player 2's later order and the
// turn's step are not played, and the network game ends as a given-up exchange does, naming
// player 1, with exit code 2.
TEST_F(PacketTest, AGroupOrderWhoseListNeverComesEndsTheNetworkGameNamingItsSender) {
  networkExchangeHook = peerExchange;
  for (auto receive : {blockGivenUp, blockRefused}) {
    ABandOrderOfPlayerOne(receive);
    packets[2].SetPacket(PA_PAUSE, 0);
    const std::string out = RunTurnCapturingOutput();
    EXPECT_NE(out.find("GROUP Action:2(2) NETWORK GAME ENDED: NO ANSWER FROM PLAYER 1 ()\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("EXCHANGE COMPLETE"), std::string::npos) << out;
    EXPECT_EQ(run_exit_code(), 2);
    EXPECT_EQ(runFlags.Network, 0);
    EXPECT_EQ(runFlags.Paused, 0) << "player 2's order was played";
    EXPECT_TRUE(stageCalls.empty()) << "the turn's step ran";
    EXPECT_EQ(Packet::blastLost, 0);
  }
  networkReceiveHook = nullptr;
  reset_run_end();
}

// Player 2 quits in a turn in which player 1 gives a band order, and player 2's machine never gets
// player 1's list (the receive gave up after the time limit, or was refused). Its quit has gone
// round, so the others play on without it: it ends as its quit does, with exit code 0, not as a
// lost game, and plays no step of the turn.
TEST_F(PacketTest, AMachineWhoseQuitGoesRoundWithAListItNeverGetsEndsAsItsQuit) {
  networkExchangeHook = peerExchange;
  for (auto receive : {blockGivenUp, blockRefused}) {
    ABandOrderOfPlayerOne(receive);
    localPlayer = 2;
    packets[2].Action = PA_QUIT;
    const std::string out = RunTurnCapturingOutput();
    EXPECT_NE(out.find("0:(18)[p=1]2,0,0,2,0\nGROUP Action:2(2) 0:(1)[p=2]0,0,0,0,0\nPA_QUIT NETWORK***LOCAL QUIT"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("NETWORK GAME ENDED"), std::string::npos) << out;
    EXPECT_EQ(run_exit_code(), 0);
    EXPECT_TRUE(control.Flags.Has(GF_QUIT_GAME));
    EXPECT_EQ(runFlags.Network, 0);
    EXPECT_TRUE(stageCalls.empty()) << "the turn's step ran";
    EXPECT_EQ(Packet::blastLost, 0);
  }
  networkReceiveHook = nullptr;
  reset_run_end();
}

TEST_F(PacketTest, DataBlastOutsideANetworkGameIsACopy) {
  unsigned char source[4] = {1, 2, 3, 4};
  unsigned char dest[6];
  std::memset(dest, 0xAA, sizeof dest);
  IFCBase::SetPacketDataBlast(source, sizeof source);
  ::testing::internal::CaptureStdout();
  Packet::ExchangeDataBlast(dest, sizeof dest, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "EXCHANGE COMPLETE");
  const unsigned char expected[6] = {1, 2, 3, 4, 0, 0};  // never read past the block
  EXPECT_EQ(0, std::memcmp(dest, expected, sizeof dest));
  IFCBase::SetPacketDataBlast(nullptr, 0);
}

}  // namespace
