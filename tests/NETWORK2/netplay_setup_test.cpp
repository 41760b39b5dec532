// Network games set up at the custom screen by several `main` processes over the loopback, with
// what can go wrong before the start: a joiner sending the host's level order, the host leaving
// the session, a seat left empty before Go, a seat left and taken again by a machine joining, a quit
// and joins going round in the very turn of the start order, and a host that records its input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/build_programs.h"
#include "tests/support/net_machines.h"
#include "tests/support/placeholder_data.h"

namespace setupnet {

namespace fs = std::filesystem;
using testsupport::endLines;
using testsupport::countOf;
using testsupport::PortLease;
using testsupport::readFile;
using testsupport::saveDifference;

class CustomSetUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    binary = testsupport::mainBinary();
    if (binary.empty()) GTEST_SKIP() << "the game program is not built beside the tests";
    root = fs::temp_directory_path() / ("soltarix_setup_" + std::to_string(::getpid()));
    fs::remove_all(root);
    ASSERT_TRUE(testsupport::writeNetGameInstallation(root.string()));
    ports = std::make_unique<PortLease>(977);
  }
  void TearDown() override {
    if (!root.empty()) fs::remove_all(root);
  }

  // Starts machine i at the custom screen with its own settings and the program's arguments;
  // returns its process id.
  pid_t Start(int i, const std::vector<std::pair<std::string, std::string>>& settings, long turns,
              const std::vector<std::string>& args = {}) {
    fs::remove(root / LogName(i));
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    const std::string log = (root / LogName(i)).string();
    if (!std::freopen(log.c_str(), "w", stdout) || !std::freopen(log.c_str(), "a", stderr)) ::_exit(99);
    ::setenv("SOLTARIX_ROOT", root.c_str(), 1);
    ::setenv("SOLTARIX_HEADLESS", "1", 1);
    ::setenv("SOLTARIX_CD", "", 1);
    ::unsetenv("SOLTARIX_FRAMES");
    ::setenv("SOLTARIX_IPX", "1", 1);
    ::setenv("SOLTARIX_IPX_PORT", std::to_string(ports->First()).c_str(), 1);
    ::setenv("SOLTARIX_IPX_PORTS", "8", 1);
    ::setenv("SOLTARIX_IPX_LOSS", "1", 1);
    ::setenv("SOLTARIX_IPX_REORDER", "3", 1);
    ::setenv("SOLTARIX_IPX_SEED", std::to_string(31 + i).c_str(), 1);
    ::setenv("SOLTARIX_NET_TIMEOUT", "20", 1);
    ::setenv("SOLTARIX_NETPLAY_TURNS", std::to_string(turns).c_str(), 1);
    ::setenv("SOLTARIX_NETPLAY_SEED", std::to_string(101 * (i + 1)).c_str(), 1);
    ::setenv("SOLTARIX_NETPLAY_SAVE", ("save\\net" + std::to_string(i) + ".sav").c_str(), 1);
    for (const auto& [name, value] : settings) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<const char*> argv = {binary.c_str(), "-xSETUP"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), const_cast<char* const*>(argv.data()));
    ::_exit(98);
  }

  // Starts n machines one after the other, each once the one before is in the session, as players
  // take turns to join a session they can see: machine 0 hosts "custom:host:<n>:<level>".
  std::vector<pid_t> StartAll(int n, int level, long turns,
                              const std::vector<std::vector<std::pair<std::string, std::string>>>& extra,
                              const std::vector<std::string>& hostArgs = {}) {
    std::vector<pid_t> pids;
    for (int i = 0; i < n; ++i) {
      std::vector<std::pair<std::string, std::string>> settings = {
          {"SOLTARIX_NETPLAY", i == 0 ? "custom:host:" + std::to_string(n) + ":" + std::to_string(level)
                                      : "custom:join:" + std::to_string(level)}};
      if (size_t(i) < extra.size()) settings.insert(settings.end(), extra[size_t(i)].begin(), extra[size_t(i)].end());
      pids.push_back(Start(i, settings, turns, i == 0 ? hostArgs : std::vector<std::string>{}));
      EXPECT_TRUE(AwaitLine(i, "NETPLAY: player " + std::to_string(i) + " in session SOLT0")) << Tail(Log(i));
    }
    return pids;
  }

  static std::string LogName(int i) { return "machine" + std::to_string(i) + ".log"; }
  std::string Log(int i) { return readFile(root / LogName(i)); }
  std::string Save(int i) { return readFile(root / "save" / ("net" + std::to_string(i) + ".sav")); }
  static std::string Tail(const std::string& log) { return log.size() > 3000 ? log.substr(log.size() - 3000) : log; }

  // Bounds on the waits, in wall-clock seconds: they only end a run that hangs, generous for a busy
  // machine.
  static constexpr int kStartBound = 300;
  static constexpr int kPlayBound = 600;

  bool AwaitLine(int i, const std::string& line) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kStartBound);
    while (Log(i).find(line) == std::string::npos && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Log(i).find(line) != std::string::npos;
  }

  static int Wait(pid_t pid, double seconds) { return testsupport::waitForExit(pid, seconds); }

  // Machines `players` played the level to the turn count in step: each loaded the level, wrote
  // its game at the end, never saw the game out of sync or lost, and all wrote the same game with
  // the same end lines.
  void ExpectPlayedInStep(const std::vector<int>& players, int level, long turns) {
    char file[32];
    std::snprintf(file, sizeof file, "Loading levels\\cust%03d.dat\n", level);
    const std::string save = Save(players[0]);
    ASSERT_GT(save.size(), 0u) << Tail(Log(players[0]));
    for (int i : players) {
      const std::string log = Log(i);
      EXPECT_NE(log.find(file), std::string::npos) << "machine " << i << ":\n" << Tail(log);
      EXPECT_EQ(countOf(log, "Loading levels\\"), 1u) << "machine " << i;
      EXPECT_NE(log.find("NETWORK GAME WRITTEN AT TURN " + std::to_string(turns) + "\n"), std::string::npos)
          << "machine " << i << ":\n" << Tail(log);
      EXPECT_EQ(log.find("OUT OF SYNC"), std::string::npos) << "machine " << i;
      EXPECT_EQ(log.find("NETWORK GAME ENDED"), std::string::npos) << "machine " << i;
      EXPECT_EQ(saveDifference(Save(i), save), "") << "save of machine " << i;
      EXPECT_EQ(endLines(log), endLines(Log(players[0]))) << "machine " << i;
    }
  }

  std::string binary;
  fs::path root;
  std::unique_ptr<PortLease> ports;
};

// Player 1 sends the host's next-level order for level 15 as soon as it is in the session. No
// machine takes it: the host then steps the level to 3 itself and presses Go, and every machine
// loads level 3 and plays it in step.
TEST_F(CustomSetUpTest, AJoinersLevelOrderIsRefusedAndTheHostsLevelStarts) {
  const int n = 3, level = 3;
  const long turns = 200;
  std::vector<pid_t> pids = StartAll(n, level, turns, {{}, {{"SOLTARIX_NETPLAY_SETUP_ORDER", "29:11:15"}}});
  for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[size_t(i)], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));
  EXPECT_NE(Log(1).find("NETPLAY: player 1 sends the order 29,11,15 at the custom screen\n"), std::string::npos)
      << Tail(Log(1));
  for (int i = 0; i < n; ++i) {
    const std::string log = Log(i);
    // The forged order went round to the machines in the session then, which refused it.
    if (i < 2) {
      EXPECT_NE(log.find(":(29)[p=1]11,15,0,0,0\n"), std::string::npos) << "machine " << i << ":\n" << Tail(log);
    }
    EXPECT_EQ(log.find("cust015"), std::string::npos) << "machine " << i;
    // The host's own level orders were taken: its second click went round with level 3.
    EXPECT_NE(log.find(":(29)[p=0]11,3,0,0,0\n"), std::string::npos) << "machine " << i << ":\n" << Tail(log);
  }
  ExpectPlayedInStep({0, 1, 2}, level, turns);
}

// The host clicks Leave once every player sits in the session; it is out of the session and ends
// there. Player 1, the first still seated, hosts the session in place of it on every machine: it
// steps the level to 4 and presses Go, which starts the game for everyone left. Player 0's seat is
// empty in that game: it gets neither goop nor crew and is not waited for at the landing, and the
// players still there play to the turn count in step; a player left alone plays on without
// winning at once for being alone.
TEST_F(CustomSetUpTest, WhenTheHostLeavesThePlayerHostingInItsPlaceStartsTheGame) {
  const int level = 4;
  const long turns = 300;
  for (const int n : {3, 2}) {
    SCOPED_TRACE(std::to_string(n) + " machines");
    fs::remove_all(root / "save");
    fs::create_directories(root / "save");
    std::vector<pid_t> pids =
        StartAll(n, level, turns, {{{"SOLTARIX_NETPLAY_LEAVE", std::to_string(n)}}});
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(Wait(pids[size_t(i)], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));
    const std::string host = Log(0);
    EXPECT_NE(host.find("DISCONNECTING..............."), std::string::npos) << Tail(host);
    EXPECT_NE(host.find("NETPLAY: player 0 left the session\n"), std::string::npos) << Tail(host);
    EXPECT_EQ(host.find("Loading levels\\"), std::string::npos) << Tail(host);
    const std::string newHost = Log(1);
    EXPECT_NE(newHost.find("NETPLAY: player 1 hosts the session in place of the host who left\n"), std::string::npos)
        << Tail(newHost);
    EXPECT_NE(newHost.find("Host sending seed\n"), std::string::npos) << Tail(newHost);
    std::vector<int> players;
    for (int i = 1; i < n; ++i) {
      players.push_back(i);
      const std::string log = Log(i);
      EXPECT_NE(log.find(":(27)[p=0]0,0,0,0,0\nLEAVING SESSION @ PACKET"), std::string::npos) << Tail(log);
      // The start order went round from player 1, with player 0's seat empty.
      EXPECT_NE(log.find(":(2)[p=1]" + std::to_string(level) + ",0," + std::to_string(n == 3 ? 6 : 2) + ",0,0\n"),
                std::string::npos)
          << Tail(log);
      EXPECT_NE(log.find("done (players=" + std::to_string(n) + ") (I am " + std::to_string(i) + ")\n"),
                std::string::npos)
          << Tail(log);
      EXPECT_EQ(log.find("p(0)c="), std::string::npos) << Tail(log);
      EXPECT_NE(log.find("(PlayersReady=" + std::to_string(n - 1) + ")\nGAME START ON "), std::string::npos)
          << Tail(log);
      EXPECT_EQ(log.find("LEVEL COMPLETE"), std::string::npos) << Tail(log);
      if (i > 1) {
        EXPECT_NE(log.find("Client waiting for seed\n"), std::string::npos) << Tail(log);
      }
    }
    ExpectPlayedInStep(players, level, turns);
    EXPECT_NE(endLines(Log(1)).find("NETPLAY END player 0 buildings 0 goop 0 creatures 0 specialists 0 "),
              std::string::npos)
        << endLines(Log(1));
  }
}

// Three machines gather at the custom screen; once all sit, one player presses Alt+Q: the middle
// joiner, then (in a new game) the host. The quit leaves the session as Leave does: the quitter's
// machine ends there with code 0 and loads no level, and the other two free its seat. After the
// joiner's quit the host's Go starts a game with player 1's seat empty; after the host's quit
// player 1 hosts the session in its place and its Go starts the game with player 0's seat empty.
// Neither waits for the quitter at the landing, and both play to the turn count in step, never out
// of sync.
TEST_F(CustomSetUpTest, AQuitAtTheCustomScreenFreesTheSeatAndTheOthersStartInStep) {
  const int n = 3, level = 4;
  const long turns = 300;
  for (const int q : {1, 0}) {
    SCOPED_TRACE("player " + std::to_string(q) + " quits");
    fs::remove_all(root / "save");
    fs::create_directories(root / "save");
    std::vector<std::vector<std::pair<std::string, std::string>>> extra(n);
    extra[size_t(q)].push_back({"SOLTARIX_NETPLAY_QUIT", std::to_string(n)});
    if (q != 0) extra[0].push_back({"SOLTARIX_NETPLAY_LEAVES", "1"});
    std::vector<pid_t> pids = StartAll(n, level, turns, extra);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(Wait(pids[size_t(i)], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));
    const std::string quitter = Log(q);
    EXPECT_NE(quitter.find("NETPLAY: player " + std::to_string(q) + " presses Alt+Q at the custom screen\n"),
              std::string::npos)
        << Tail(quitter);
    EXPECT_NE(quitter.find(":(1)[p=" + std::to_string(q) + "]0,0,0,0,0\nPA_QUIT NETWORK***LOCAL QUIT"),
              std::string::npos)
        << Tail(quitter);
    EXPECT_EQ(quitter.find("Loading levels\\"), std::string::npos) << Tail(quitter);
    const int starter = q == 0 ? 1 : 0;
    const int seats = q == 0 ? 6 : 5;
    std::vector<int> players;
    for (int i = 0; i < n; ++i) {
      if (i == q) continue;
      players.push_back(i);
      const std::string log = Log(i);
      EXPECT_NE(log.find(":(1)[p=" + std::to_string(q) + "]0,0,0,0,0\nPA_QUIT NETWORK"), std::string::npos)
          << Tail(log);
      EXPECT_NE(log.find(":(2)[p=" + std::to_string(starter) + "]" + std::to_string(level) + ",0," +
                         std::to_string(seats) + ",0,0\n"),
                std::string::npos)
          << Tail(log);
      EXPECT_NE(log.find("done (players=3) (I am " + std::to_string(i) + ")\n"), std::string::npos) << Tail(log);
      EXPECT_EQ(log.find("p(" + std::to_string(q) + ")c="), std::string::npos) << Tail(log);
      EXPECT_NE(log.find("(PlayersReady=2)\nGAME START ON "), std::string::npos) << Tail(log);
    }
    if (q == 0) {
      EXPECT_NE(Log(1).find("NETPLAY: player 1 hosts the session in place of the host who left\n"), std::string::npos)
          << Tail(Log(1));
    }
    ExpectPlayedInStep(players, level, turns);
  }
}

// Two machines gather at the custom screen. Once both sit, and before it picks the level, the host
// sends a start order a forger at its machine could: in one game naming all four seats where two
// sit, in another naming level 0. Both machines refuse it alike on the turn it goes round: neither
// loads a level or starts, and the session stays open, so that the host's own Go then starts level
// 4 with the session's two seats on both, which play to the turn count in step.
TEST_F(CustomSetUpTest, AStartOrderNotWholeIsRefusedOnEveryMachineAndTheSessionStaysOpen) {
  const int n = 2, level = 4;
  const long turns = 200;
  struct Case {
    const char* what;
    const char* order;  // action:X:Y:Z
    const char* trace;
  } const cases[] = {{"all four seats where two sit", "2:4:0:15", ":(2)[p=0]4,0,15,0,0\n"},
                     {"level 0", "2:0:0:3", ":(2)[p=0]0,0,3,0,0\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root / "save");
    fs::create_directories(root / "save");
    std::vector<pid_t> pids = StartAll(n, level, turns, {{{"SOLTARIX_NETPLAY_SETUP_ORDER", c.order}}});
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(Wait(pids[size_t(i)], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));
    for (int i = 0; i < n; ++i) {
      const std::string log = Log(i);
      const size_t refused = log.find("START ORDER REFUSED\n");
      ASSERT_NE(refused, std::string::npos) << "machine " << i << ":\n" << Tail(log);
      EXPECT_EQ(countOf(log, "START ORDER REFUSED"), 1u) << "machine " << i;
      // Refused on the very turn the forged order went round, once its orders were played: the
      // forged order's trace is the line before.
      const size_t forged = log.find(c.trace);
      ASSERT_NE(forged, std::string::npos) << "machine " << i << ":\n" << Tail(log);
      EXPECT_EQ(forged + std::strlen(c.trace), refused) << "machine " << i << ":\n" << Tail(log);
      EXPECT_EQ(log.find("Loading levels\\"), log.find("Loading levels\\", forged)) << "machine " << i;
      EXPECT_NE(log.find(":(2)[p=0]" + std::to_string(level) + ",0,3,0,0\n", forged), std::string::npos)
          << "machine " << i << ":\n" << Tail(log);
      EXPECT_NE(log.find("NETWORK GAME STARTED WITH 2 PLAYERS"), std::string::npos) << "machine " << i;
    }
    ExpectPlayedInStep({0, 1}, level, turns);
  }
}

// The middle one of three leaves before Go; the game starts with three player records, player 1's
// empty. At turn 500 player 0 alone reaches the level's goop goal and wins: its machine leaves for
// its win screen. Player 2 is then the last one standing, the empty seat counted by no rule, and
// wins too: both who played end on their win screens, neither ever out of sync.
TEST_F(CustomSetUpTest, TheTwoWhoPlayAfterTheMiddleOneLeftBothWin) {
  const int n = 3, level = 3;
  const long turns = 2000;
  std::vector<pid_t> pids =
      StartAll(n, level, turns,
               {{{"SOLTARIX_NETPLAY_LEAVES", "1"}, {"SOLTARIX_NETPLAY_GOAL", "500:0"}},
                {{"SOLTARIX_NETPLAY_LEAVE", "3"}},
                {{"SOLTARIX_NETPLAY_GOAL", "500:0"}}});
  for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[size_t(i)], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));
  EXPECT_NE(Log(1).find("NETPLAY: player 1 left the session\n"), std::string::npos) << Tail(Log(1));
  for (int i : {0, 2}) {
    const std::string log = Log(i);
    EXPECT_NE(log.find("done (players=3) (I am " + std::to_string(i) + ")\n"), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("p(1)c="), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("OUT OF SYNC"), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("NETWORK GAME ENDED"), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("NETWORK GAME WRITTEN"), std::string::npos) << Tail(log);
    EXPECT_NE(log.find("NETPLAY: LEVEL COMPLETE shown at turn "), std::string::npos) << Tail(log);
    const std::string won = "NETPLAY: player " + std::to_string(i) + " won at turn ";
    const size_t at = log.find(won);
    ASSERT_NE(at, std::string::npos) << Tail(log);
    const int wonTurn = std::atoi(log.c_str() + at + won.size());
    EXPECT_GT(wonTurn, 500) << "machine " << i;
    // Its end lines list the three player records, the empty seat with nothing.
    EXPECT_NE(endLines(log).find("NETPLAY END player 1 buildings 0 goop 0 creatures 0 specialists 0 "),
              std::string::npos)
        << endLines(log);
  }
  // Player 2 saw player 0's win order go round before it was left alone.
  EXPECT_NE(Log(2).find(":(33)[p=0]0,0,0,0,0\n"), std::string::npos) << Tail(Log(2));
}

// Three machines sit in the session; player 1 clicks Leave, and a fourth machine joins: the host
// waits for the leave and the join (SOLTARIX_NETPLAY_LEAVES=1:1) before it presses Go. The joiner
// opens its seats from the rows of the session that let it in, while the others keep theirs turn by
// turn through the join and leave orders; the host's start order names the host's seats, which
// every machine checks against its own. Every machine holding the same seats is thus what lets the
// game start: none refuses the start order, and the three who play write the same game in step.
// The fourth machine joins once the leave has gone round (it is started then); as soon as it hears
// the session without the leaver (SOLTARIX_NETPLAY_JOIN_WHEN=3:2, a turn or a few after the leave
// order); or as soon as it hears the third player in, before the leave order, which then reaches
// it too. The last two go through 10 % loss and reordering at the network time rate of the rounds
// through loss. Joining after the leave, it takes the seat left, between the others' seats.
struct RefillCase {
  const char* name;
  const char* joinWhen;  // nullptr: the fourth machine is started once the leaver has left
  int loss, reorder, rate;
  bool beforeTheLeave;  // the join may come before the leave order: the seat left or the fourth
};
void PrintTo(const RefillCase& c, std::ostream* os) { *os << c.name; }
class RefilledSeatTest : public CustomSetUpTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(RefilledSeatTest, EveryMachineStartsTheGameWithTheSameSeats) {
  const RefillCase& c = GetParam();
  const int level = 3, leaver = 1, joiner = 3;
  const long turns = 100;
  auto settings = [&](int i, std::vector<std::pair<std::string, std::string>> own) {
    own.insert(own.end(), {{"SOLTARIX_IPX_LOSS", std::to_string(c.loss)},
                           {"SOLTARIX_IPX_REORDER", std::to_string(c.reorder)},
                           {"SOLTARIX_IPX_SEED", std::to_string(7 * i + c.loss + 11)},
                           {"SOLTARIX_NET_TIME_RATE", std::to_string(c.rate)},
                           {"SOLTARIX_NET_TIMEOUT", std::to_string(20 * c.rate)}});
    return own;
  };
  auto inSession = [&](int i) { return AwaitLine(i, "NETPLAY: player " + std::to_string(i) + " in session SOLT0"); };
  const std::string join = "custom:join:" + std::to_string(level);
  std::vector<pid_t> pids(4);
  pids[0] = Start(0, settings(0, {{"SOLTARIX_NETPLAY", "custom:host:3:" + std::to_string(level)},
                                  {"SOLTARIX_NETPLAY_LEAVES", "1:1"}}),
                  turns);
  ASSERT_TRUE(inSession(0)) << Tail(Log(0));
  if (c.joinWhen) {
    // At the custom screen before the others come, so that it hears the session change.
    pids[joiner] = Start(
        joiner, settings(joiner, {{"SOLTARIX_NETPLAY", join}, {"SOLTARIX_NETPLAY_JOIN_WHEN", c.joinWhen}}), turns);
    ASSERT_TRUE(AwaitLine(joiner, "NETPLAY: hears the session with 1 in it\n")) << Tail(Log(joiner));
  }
  pids[leaver] = Start(leaver, settings(leaver, {{"SOLTARIX_NETPLAY", join}, {"SOLTARIX_NETPLAY_LEAVE", "3"}}), turns);
  ASSERT_TRUE(inSession(leaver)) << Tail(Log(leaver));
  pids[2] = Start(2, settings(2, {{"SOLTARIX_NETPLAY", join}}), turns);
  ASSERT_TRUE(inSession(2)) << Tail(Log(2));
  if (!c.joinWhen) {
    ASSERT_TRUE(AwaitLine(leaver, "NETPLAY: player 1 left the session\n")) << Tail(Log(leaver));
    pids[joiner] = Start(joiner, settings(joiner, {{"SOLTARIX_NETPLAY", join}}), turns);
  }
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Wait(pids[size_t(i)], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));

  const std::string left = Log(leaver);
  EXPECT_NE(left.find("NETPLAY: player 1 left the session\n"), std::string::npos) << Tail(left);
  EXPECT_EQ(left.find("Loading levels\\"), std::string::npos) << Tail(left);
  const std::string joined = Log(joiner);
  const size_t as = joined.find("JOINED SESSION AS ");
  ASSERT_NE(as, std::string::npos) << Tail(joined);
  const int seat = std::atoi(joined.c_str() + as + std::strlen("JOINED SESSION AS "));
  if (c.beforeTheLeave) {
    EXPECT_TRUE(seat == leaver || seat == joiner) << "seat " << seat;
  } else {
    EXPECT_EQ(seat, leaver);
  }
  // Players 0 and 2 and the joiner's seat: 7 with the seat left taken again, 13 with the fourth.
  const int seats = 1 | 4 | (1 << seat);
  const std::vector<int> players = {0, 2, joiner};
  for (int i : players) {
    const std::string log = Log(i);
    SCOPED_TRACE("machine " + std::to_string(i) + ":\n" + Tail(log));
    EXPECT_EQ(log.find("START ORDER REFUSED"), std::string::npos);
    EXPECT_NE(log.find(":(2)[p=0]" + std::to_string(level) + ",0," + std::to_string(seats) + ",0,0\n"),
              std::string::npos);
    EXPECT_EQ(countOf(log, ":(2)[p=0]"), 1u);
    // The joiner's join order went round to every machine, its own included.
    EXPECT_NE(log.find(":(26)[p=" + std::to_string(seat) + "]0,0,0,0,0\n"), std::string::npos);
    // The leave order emptied player 1's seat on every machine in the session then: on the joiner
    // too when it was in already, its seats opened with player 1's taken.
    if (i != joiner || seat == joiner) {
      EXPECT_NE(log.find(":(27)[p=1]0,0,0,0,0\nLEAVING SESSION @ PACKET"), std::string::npos);
    }
    const int player = i == joiner ? seat : i;
    EXPECT_NE(log.find("done (players=" + std::to_string(seat == joiner ? 4 : 3) + ") (I am " +
                       std::to_string(player) + ")\n"),
              std::string::npos);
    EXPECT_NE(log.find("(PlayersReady=3)\nGAME START ON "), std::string::npos);
    if (seat == joiner) {
      EXPECT_EQ(log.find("p(1)c="), std::string::npos);
    }
  }
  ExpectPlayedInStep(players, level, turns);
}
INSTANTIATE_TEST_SUITE_P(Seats, RefilledSeatTest,
                         ::testing::Values(RefillCase{"AfterTheLeave", nullptr, 1, 3, 1, false},
                                           RefillCase{"AsTheLeaveIsHeard", "3:2", 10, 10, 10, false},
                                           RefillCase{"AsTheThirdSits", "3", 10, 10, 10, true}),
                         [](const ::testing::TestParamInfo<RefillCase>& c) { return std::string(c.param.name); });

// The settings of machine i for a round through `loss` % loss: with loss, 10 % reordering at the
// network time rate of the rounds through loss (10, the time limit ten times longer).
std::vector<std::pair<std::string, std::string>> lossSettings(int i, int loss) {
  const int rate = loss > 0 ? 10 : 1;
  return {{"SOLTARIX_IPX_LOSS", std::to_string(loss)},
          {"SOLTARIX_IPX_REORDER", loss > 0 ? "10" : "0"},
          {"SOLTARIX_IPX_SEED", std::to_string(13 * i + loss + 5)},
          {"SOLTARIX_NET_TIME_RATE", std::to_string(rate)},
          {"SOLTARIX_NET_TIMEOUT", std::to_string(20 * rate)}};
}

// The turn number a machine's log gives the first order trace holding `trace` (":(<action>)[p=..."),
// or "" without one.
std::string turnOf(const std::string& log, const std::string& trace) {
  const size_t at = log.find(trace);
  if (at == std::string::npos) return "";
  size_t from = at;
  while (from > 0 && log[from - 1] >= '0' && log[from - 1] <= '9') --from;
  return log.substr(from, at - from);
}

struct RaceCase {
  int machines, loss, quitter;
};
void PrintTo(const RaceCase& c, std::ostream* os) {
  *os << c.machines << " machines, " << c.loss << " % loss, player " << c.quitter << " quits";
}

// Every player sits in the session. In the turn after the one that seated the last of them, the
// host gives its start order, naming every seat, and one joiner (the middle or the last) the quit
// order Alt+Q gives: both go round in one turn. The quit frees the quitter's seat on every machine
// as a quit a turn earlier does: the quitter's machine leaves and ends with code 0, loading no
// level, and the others take the start order with its seat empty, land without waiting for it and
// play to the turn count in step. Three machines without loss, the last player quitting, and four
// through 10 % loss, the middle one quitting (scripts/netends_soak.sh runs both with each).
class StartAndQuitInOneTurnTest : public CustomSetUpTest, public ::testing::WithParamInterface<RaceCase> {};
TEST_P(StartAndQuitInOneTurnTest, TheOthersStartWithTheQuittersSeatEmpty) {
  const RaceCase& c = GetParam();
  const int n = c.machines, q = c.quitter, level = 5;
  const long turns = 100;
  std::vector<std::vector<std::pair<std::string, std::string>>> extra(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) extra[size_t(i)] = lossSettings(i, c.loss);
  extra[0].push_back({"SOLTARIX_NETPLAY_GO", "seated:" + std::to_string(n)});
  extra[size_t(q)].push_back({"SOLTARIX_NETPLAY_QUIT", std::to_string(n) + ":order"});
  std::vector<pid_t> pids = StartAll(n, level, turns, extra);
  for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[size_t(i)], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));

  const std::string quitTrace = ":(1)[p=" + std::to_string(q) + "]0,0,0,0,0\n";
  const std::string startTrace = ":(2)[p=0]" + std::to_string(level) + ",0," + std::to_string((1 << n) - 1) + ",0,0\n";
  const std::string quitter = Log(q);
  EXPECT_NE(quitter.find(quitTrace + "PA_QUIT NETWORK***LOCAL QUIT"), std::string::npos) << Tail(quitter);
  EXPECT_EQ(quitter.find("Loading levels\\"), std::string::npos) << Tail(quitter);
  // The last player's seat empty, the game has a player record fewer.
  const int records = q == n - 1 ? n - 1 : n;
  std::vector<int> players;
  for (int i = 0; i < n; ++i) {
    if (i == q) continue;
    players.push_back(i);
    const std::string log = Log(i);
    SCOPED_TRACE("machine " + std::to_string(i) + ":\n" + Tail(log));
    const std::string turn = turnOf(log, startTrace);
    ASSERT_FALSE(turn.empty());
    EXPECT_EQ(turnOf(log, quitTrace), turn) << "the quit and the start order went round in one turn";
    EXPECT_EQ(log.find("START ORDER REFUSED"), std::string::npos);
    EXPECT_NE(log.find("done (players=" + std::to_string(records) + ") (I am " + std::to_string(i) + ")\n"),
              std::string::npos);
    EXPECT_EQ(log.find("p(" + std::to_string(q) + ")c="), std::string::npos);
    EXPECT_NE(log.find("(PlayersReady=" + std::to_string(n - 1) + ")\nGAME START ON "), std::string::npos);
  }
  ExpectPlayedInStep(players, level, turns);
}
INSTANTIATE_TEST_SUITE_P(Races, StartAndQuitInOneTurnTest,
                         ::testing::Values(RaceCase{3, 0, 2}, RaceCase{4, 10, 1}),
                         [](const ::testing::TestParamInfo<RaceCase>& c) {
                           return std::to_string(c.param.machines) + "Machines" + std::to_string(c.param.loss) +
                                  "PercentLossPlayer" + std::to_string(c.param.quitter) + "Quits";
                         });

// The joiners wait at the custom screen before the host creates its session, and all click Join
// as they first hear it: the host lets them in before the advertisement that tells them their
// rows, and each seats the others from those rows before their join orders have gone round. The
// host gives its start order in the frame it sees the second player in the session's rows, its own
// seat the only one it holds: the order goes round in the first joiner's first turn, beside its
// join order and those of the joiners let in with it. Every machine in the session then refuses it
// alike and nobody starts; the session stays open with every joiner seated, and the host's Go then
// starts the game with all of them, in step to the turn count. Three machines without loss, whose
// joiners all hear the session's first advertisement and are let in within the second it takes the
// next, so that two joins go round with the order; and four through 10 % loss, at the network time
// rate of 10, where a joiner slower than the tenth of a second the next advertisement takes joins a
// turn or more later and never sees the order (scripts/netends_soak.sh startjoin: two joins or more
// in most rounds).
class StartInTheJoinersFirstTurnTest : public CustomSetUpTest, public ::testing::WithParamInterface<RaceCase> {
 protected:
  // Plays the race once, checking every machine's part in it; `joins` is the number of joiners
  // whose join orders went round with the early start order.
  void PlayRace(const RaceCase& c, int& joins);
};
TEST_P(StartInTheJoinersFirstTurnTest, EveryMachineRefusesItAndTheNextGoStartsThemAll) {
  const RaceCase& c = GetParam();
  // How many joiners are let in with the first depends on how soon each answers the first
  // advertisement: on a busy machine one may answer a poll of the host's later, and its join goes
  // round a turn after the order. The race is played again, every check made each time, until as
  // many joins as the case is for went round with the order, four games at most.
  const int wanted = c.loss == 0 ? 2 : 1;
  int joins = 0;
  for (int game = 0; game < 4 && joins < wanted && !HasFailure(); ++game) PlayRace(c, joins);
  EXPECT_GE(joins, wanted) << "the joins that went round with the start order, in the last of the games";
}
void StartInTheJoinersFirstTurnTest::PlayRace(const RaceCase& c, int& joins) {
  const int n = c.machines, level = 6;
  const long turns = 100;
  std::vector<pid_t> pids(static_cast<size_t>(n));
  for (int i = 1; i < n; ++i) {
    auto settings = lossSettings(i, c.loss);
    settings.push_back({"SOLTARIX_NETPLAY", "custom:join:" + std::to_string(level)});
    pids[size_t(i)] = Start(i, settings, turns);
  }
  for (int i = 1; i < n; ++i) ASSERT_TRUE(AwaitLine(i, "NETPLAY: waits at the custom screen\n")) << Tail(Log(i));
  auto settings = lossSettings(0, c.loss);
  settings.push_back({"SOLTARIX_NETPLAY", "custom:host:" + std::to_string(n) + ":" + std::to_string(level)});
  settings.push_back({"SOLTARIX_NETPLAY_GO", "rows:2"});
  pids[0] = Start(0, settings, turns);
  for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[size_t(i)], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));

  const std::string host = Log(0);
  EXPECT_NE(host.find("NETPLAY: the start order was refused; player 0 presses Go once its players sit\n"),
            std::string::npos)
      << Tail(host);
  const std::string early = ":(2)[p=0]" + std::to_string(level) + ",0,1,0,0\n";
  const std::string start = ":(2)[p=0]" + std::to_string(level) + ",0," + std::to_string((1 << n) - 1) + ",0,0\n";
  // The joiners whose join orders went round with the early start order, as the host saw them.
  const std::string hostTurn = turnOf(host, early);
  ASSERT_FALSE(hostTurn.empty()) << Tail(host);
  std::vector<bool> raced(static_cast<size_t>(n), false);
  raced[0] = true;
  joins = 0;
  for (int j = 1; j < n; ++j) {
    raced[size_t(j)] = host.find(hostTurn + ":(26)[p=" + std::to_string(j) + "]0,0,0,0,0\n") != std::string::npos;
    joins += raced[size_t(j)] ? 1 : 0;
  }
  std::vector<int> players;
  for (int i = 0; i < n; ++i) {
    players.push_back(i);
    const std::string log = Log(i);
    SCOPED_TRACE("machine " + std::to_string(i) + ":\n" + Tail(log));
    // The joiners took their seats in the order the host let them in.
    const size_t as = log.find("JOINED SESSION AS ");
    const int player = i == 0 ? 0 : as == std::string::npos ? -1 : std::atoi(log.c_str() + as + 18);
    ASSERT_GE(player, 0);
    if (raced[size_t(player)]) {
      // Refused once the turn's orders were played: only the joins of the order's turn stand
      // between the order and its refusal.
      const std::string turn = turnOf(log, early);
      ASSERT_FALSE(turn.empty());
      EXPECT_EQ(countOf(log, "START ORDER REFUSED\n"), 1u);
      const size_t from = log.find(early) + early.size(), refused = log.find("START ORDER REFUSED\n");
      ASSERT_NE(refused, std::string::npos);
      ASSERT_LT(from, refused);
      for (size_t at = from, end = 0; at < refused; at = end + 1) {
        end = log.find('\n', at);
        EXPECT_EQ(log.compare(at, turn.size() + 4, turn + ":(26"), 0) << log.substr(at, end - at);
      }
    } else {
      EXPECT_EQ(log.find(early), std::string::npos);
      EXPECT_EQ(log.find("START ORDER REFUSED"), std::string::npos);
    }
    EXPECT_NE(log.find(start), std::string::npos);
    EXPECT_NE(log.find("done (players=" + std::to_string(n) + ") (I am " + std::to_string(player) + ")\n"),
              std::string::npos);
    EXPECT_NE(log.find("(PlayersReady=" + std::to_string(n) + ")\nGAME START ON "), std::string::npos);
  }
  ExpectPlayedInStep(players, level, turns);
}
INSTANTIATE_TEST_SUITE_P(Races, StartInTheJoinersFirstTurnTest,
                         ::testing::Values(RaceCase{3, 0, -1}, RaceCase{4, 10, -1}),
                         [](const ::testing::TestParamInfo<RaceCase>& c) {
                           return std::to_string(c.param.machines) + "Machines" + std::to_string(c.param.loss) +
                                  "PercentLoss";
                         });

// The host quits with Alt+Q, or clicks Leave, once every player sits in the session, and player 1,
// which hosts it in its place, took no table of the host after the answer to its join
// (SOLTARIX_NETPLAY_DEAF): it lacks the rows of the players who joined after it. Its first turns
// as host give it those rows from the players' own packets, so that every player still there
// starts with the seats the orders left, lands without waiting for the host and plays to the turn
// count in step. Three machines and four.
struct HandoverCase {
  int machines;
  bool quits;  // Alt+Q, or Leave
};
void PrintTo(const HandoverCase& c, std::ostream* os) {
  *os << c.machines << " machines, the host " << (c.quits ? "quits" : "leaves");
}
class HandoverTest : public CustomSetUpTest, public ::testing::WithParamInterface<HandoverCase> {};
TEST_P(HandoverTest, APlayerShortOfRowsHostsInPlaceOfTheHostAndAllStartInStep) {
  const HandoverCase& c = GetParam();
  const int n = c.machines, level = 4;
  const long turns = 100;
  std::vector<std::vector<std::pair<std::string, std::string>>> extra(static_cast<size_t>(n));
  extra[0].push_back({c.quits ? "SOLTARIX_NETPLAY_QUIT" : "SOLTARIX_NETPLAY_LEAVE", std::to_string(n)});
  extra[1].push_back({"SOLTARIX_NETPLAY_DEAF", "1"});
  std::vector<pid_t> pids = StartAll(n, level, turns, extra);
  for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[size_t(i)], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));
  const std::string host = Log(0);
  EXPECT_NE(host.find(c.quits ? ":(1)[p=0]0,0,0,0,0\nPA_QUIT NETWORK***LOCAL QUIT" : "NETPLAY: player 0 left the session\n"),
            std::string::npos)
      << Tail(host);
  EXPECT_EQ(host.find("Loading levels\\"), std::string::npos) << Tail(host);
  EXPECT_NE(Log(1).find("NETPLAY: player 1 hosts the session in place of the host who left\n"), std::string::npos)
      << Tail(Log(1));
  const int seats = ((1 << n) - 1) & ~1;
  std::vector<int> players;
  for (int i = 1; i < n; ++i) {
    players.push_back(i);
    const std::string log = Log(i);
    SCOPED_TRACE("machine " + std::to_string(i) + ":\n" + Tail(log));
    EXPECT_NE(log.find(":(2)[p=1]" + std::to_string(level) + ",0," + std::to_string(seats) + ",0,0\n"),
              std::string::npos);
    EXPECT_EQ(log.find("START ORDER REFUSED"), std::string::npos);
    EXPECT_NE(log.find("done (players=" + std::to_string(n) + ") (I am " + std::to_string(i) + ")\n"),
              std::string::npos);
    EXPECT_NE(log.find("(PlayersReady=" + std::to_string(n - 1) + ")\nGAME START ON "), std::string::npos);
  }
  ExpectPlayedInStep(players, level, turns);
}
INSTANTIATE_TEST_SUITE_P(Handovers, HandoverTest,
                         ::testing::Values(HandoverCase{3, true}, HandoverCase{3, false}, HandoverCase{4, true},
                                           HandoverCase{4, false}),
                         [](const ::testing::TestParamInfo<HandoverCase>& c) {
                           return std::to_string(c.param.machines) + "MachinesTheHost" + (c.param.quits ? "Quits" : "Leaves");
                         });

// Player 1 leaves the session once three sit, and a fourth machine joins in its place, taking row 1;
// player 2 took no table of the host after the answer to its join (SOLTARIX_NETPLAY_DEAF), so that
// it never holds the newcomer's row. The host then quits with Alt+Q, or clicks Leave, once the
// leave has gone round and three sit again. The newcomer, the first player seated, hosts the
// session in place of the host on every machine, player 2 too, though it lacks the newcomer's row:
// taking the first row it held, player 2 made itself host, each of the two gathered the turns
// alone and neither started. Here the newcomer presses Go, and both start with seats 1 and 2 and
// play to the turn count in step.
class HandoverToANewcomerTest : public CustomSetUpTest, public ::testing::WithParamInterface<bool> {};
TEST_P(HandoverToANewcomerTest, AMemberLackingTheNewcomersRowStartsWithItAsHost) {
  const bool quits = GetParam();
  const int level = 5, newcomer = 3;
  const long turns = 100;
  const std::string join = "custom:join:" + std::to_string(level);
  auto inSession = [&](int i) { return AwaitLine(i, "NETPLAY: player " + std::to_string(i) + " in session SOLT0"); };
  std::vector<pid_t> pids(4);
  pids[0] = Start(0, {{"SOLTARIX_NETPLAY", "custom:host:3:" + std::to_string(level)},
                      {"SOLTARIX_NETPLAY_LEAVES", "1:1"},
                      {quits ? "SOLTARIX_NETPLAY_QUIT" : "SOLTARIX_NETPLAY_LEAVE", "3"}},
                  turns);
  ASSERT_TRUE(inSession(0)) << Tail(Log(0));
  pids[1] = Start(1, {{"SOLTARIX_NETPLAY", join}, {"SOLTARIX_NETPLAY_LEAVE", "3"}}, turns);
  ASSERT_TRUE(inSession(1)) << Tail(Log(1));
  pids[2] = Start(2, {{"SOLTARIX_NETPLAY", join}, {"SOLTARIX_NETPLAY_DEAF", "1"}}, turns);
  ASSERT_TRUE(inSession(2)) << Tail(Log(2));
  ASSERT_TRUE(AwaitLine(1, "NETPLAY: player 1 left the session\n")) << Tail(Log(1));
  pids[newcomer] = Start(newcomer, {{"SOLTARIX_NETPLAY", join}}, turns);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Wait(pids[size_t(i)], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));

  const std::string host = Log(0);
  EXPECT_NE(host.find(quits ? ":(1)[p=0]0,0,0,0,0\nPA_QUIT NETWORK***LOCAL QUIT" : "NETPLAY: player 0 left the session\n"),
            std::string::npos)
      << Tail(host);
  EXPECT_EQ(host.find("Loading levels\\"), std::string::npos) << Tail(host);
  const std::string taken = Log(newcomer);
  EXPECT_NE(taken.find("JOINED SESSION AS 1\n"), std::string::npos) << Tail(taken);
  EXPECT_NE(taken.find("NETPLAY: player 1 hosts the session in place of the host who left\n"), std::string::npos)
      << Tail(taken);
  for (int i : {2, newcomer}) {
    const std::string log = Log(i);
    SCOPED_TRACE("machine " + std::to_string(i) + ":\n" + Tail(log));
    EXPECT_NE(log.find(":(2)[p=1]" + std::to_string(level) + ",0,6,0,0\n"), std::string::npos);
    EXPECT_EQ(log.find("START ORDER REFUSED"), std::string::npos);
    EXPECT_NE(log.find("done (players=3) (I am " + std::to_string(i == newcomer ? 1 : i) + ")\n"), std::string::npos);
    EXPECT_NE(log.find("(PlayersReady=2)\nGAME START ON "), std::string::npos);
  }
  ExpectPlayedInStep({2, newcomer}, level, turns);
}
INSTANTIATE_TEST_SUITE_P(Handovers, HandoverToANewcomerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& c) {
                           return std::string(c.param ? "TheHostQuits" : "TheHostLeaves");
                         });

// At the custom screen a machine joins a session (the control: creates one), leaves it and creates
// a session of its own under the next name, SOLT1. The first session's host, left alone, starts a
// game alone and stops advertising; a second machine then lists the new session, joins it as
// player 1, and the two play the game to the turn count in step and both leave it at its end. The
// creator is player 0 of its new session, whatever it was in the one it left.
class LeaveAndCreateTest : public CustomSetUpTest, public ::testing::WithParamInterface<bool> {};
TEST_P(LeaveAndCreateTest, TheCreatorIsPlayerZeroAndASecondMachineJoinsAndPlays) {
  const bool joinedFirst = GetParam();
  const int level = 5;
  const long turns = 100;
  const std::string lvl = std::to_string(level);
  std::vector<pid_t> pids;
  if (joinedFirst) {
    pids.push_back(Start(0, {{"SOLTARIX_NETPLAY", "custom:host:2:" + lvl}, {"SOLTARIX_NETPLAY_LEAVES", "1"}}, turns));
    ASSERT_TRUE(AwaitLine(0, "NETPLAY: player 0 in session SOLT0")) << Tail(Log(0));
    pids.push_back(Start(1, {{"SOLTARIX_NETPLAY", "custom:join:" + lvl}, {"SOLTARIX_NETPLAY_LEAVE", "2:create:2"}}, turns));
    ASSERT_TRUE(AwaitLine(1, "NETPLAY: player 1 in session SOLT0")) << Tail(Log(1));
  } else {
    pids.push_back(Start(0, {{"SOLTARIX_NETPLAY", "custom:host:2:" + lvl}, {"SOLTARIX_NETPLAY_LEAVE", "1:create:2"}},
                         turns));
    pids.push_back(0);
  }
  const int creator = joinedFirst ? 1 : 0;
  ASSERT_TRUE(AwaitLine(creator, "NETPLAY: player 0 in session SOLT1")) << Tail(Log(creator));
  // The first session no longer heard: its host plays alone.
  if (joinedFirst) {
    ASSERT_TRUE(AwaitLine(0, "NETWORK GAME STARTED WITH")) << Tail(Log(0));
  }
  pids.push_back(Start(2, {{"SOLTARIX_NETPLAY", "custom:join:" + lvl}}, turns));
  for (size_t i = 0; i < pids.size(); ++i) {
    if (pids[i] != 0) {
      EXPECT_EQ(Wait(pids[i], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(int(i)));
    }
  }
  const std::string log = Log(creator);
  EXPECT_NE(log.find("NETPLAY: player " + std::to_string(creator) + " left the session\n"), std::string::npos)
      << Tail(log);
  EXPECT_NE(log.find("NETPLAY: creates a session of its own as SOLT1\n"), std::string::npos) << Tail(log);
  EXPECT_NE(Log(2).find("JOINED SESSION AS 1\n"), std::string::npos) << Tail(Log(2));
  for (int i : {creator, 2}) {
    EXPECT_NE(Log(i).find(":(2)[p=0]" + lvl + ",0,3,0,0\n"), std::string::npos) << "machine " << i << ":\n"
                                                                               << Tail(Log(i));
    EXPECT_NE(Log(i).find("(PlayersReady=2)\nGAME START ON "), std::string::npos) << Tail(Log(i));
  }
  ExpectPlayedInStep({creator, 2}, level, turns);
}
INSTANTIATE_TEST_SUITE_P(Sessions, LeaveAndCreateTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& c) {
                           return std::string(c.param ? "JoinLeaveCreate" : "CreateLeaveCreate");
                         });

// The host records its input (option r). Its turns at the custom screen carry the same sync fields
// as the others': no machine finds the set-up out of sync, and the game they start plays in step.
// Played back (option p) on its own, the recording makes the same session with the same clicks and
// starts the level with the same seed the host sent the others.
TEST_F(CustomSetUpTest, ARecordingHostIsInStepAtTheSetUpAndItsRecordingPlaysBack) {
  const int n = 2, level = 3;
  const long turns = 200;
  std::vector<pid_t> pids = StartAll(n, level, turns, {}, {"-rhost.rec"});
  for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[size_t(i)], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));
  EXPECT_NE(Log(0).find("Recorder open (host.rec)\n"), std::string::npos) << Tail(Log(0));
  ExpectPlayedInStep({0, 1}, level, turns);
  auto seedOf = [](const std::string& log) {
    const size_t at = log.find("control.Seed=");
    return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at + 1);
  };
  const std::string seed = seedOf(Log(0));
  ASSERT_FALSE(seed.empty()) << Tail(Log(0));
  EXPECT_EQ(seedOf(Log(1)), seed);

  const std::string recording = readFile(root / "host.rec");
  ASSERT_GE(recording.size(), 2u);
  EXPECT_EQ((recording.size() - 2) % 6, 0u) << "a seed and whole records";
  // Alone, the recording's clicks create the session and press Go: the same level starts with the
  // seed the recording began with, which the host also sent the others.
  const pid_t pid = Start(2, {{"SOLTARIX_FRAMES", std::to_string((recording.size() - 2) / 6)}}, turns,
                          {"-phost.rec"});
  EXPECT_EQ(Wait(pid, kPlayBound), 0) << Tail(Log(2));
  const std::string replay = Log(2);
  EXPECT_NE(replay.find("Playing back host.rec\n"), std::string::npos) << Tail(replay);
  EXPECT_NE(replay.find("CREATED SESSION\n"), std::string::npos) << Tail(replay);
  EXPECT_NE(replay.find("Loading levels\\cust003.dat\n"), std::string::npos) << Tail(replay);
  EXPECT_EQ(seedOf(replay), seed) << Tail(replay);
  const unsigned recorded =
      unsigned(static_cast<unsigned char>(recording[0])) | unsigned(static_cast<unsigned char>(recording[1])) << 8;
  EXPECT_EQ(seed, "control.Seed=" + std::to_string(recorded) + "\n");
  EXPECT_EQ(replay.find("OUT OF SYNC"), std::string::npos) << Tail(replay);
}

}  // namespace setupnet
