// Whole games over the loopback: two, three and four `main` processes join one session through
// the virtual IPX driver, play two thousand turns of the computer opponent's decisions sent as
// each player's packets with datagrams lost and reordered, and write saves that must be byte-identical; a machine killed mid-game makes the
// others stop within the time limit, naming it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "NETWORK2/DOS/ipxsession.h"
#include "platform/drivers/ipx.h"
#include "tests/support/build_programs.h"
#include "tests/support/net_machines.h"
#include "tests/support/placeholder_data.h"

namespace {

namespace fs = std::filesystem;
using testsupport::endLines;
using testsupport::PortLease;
using testsupport::readFile;
using testsupport::saveDifference;

using testsupport::mainBinary;

// The order trace of the game itself: every applied order after the start, in turn order.
std::string gameTrace(const std::string& log) {
  size_t start = log.find("NETWORK GAME STARTED");
  if (start == std::string::npos) return "";
  std::string out;
  size_t at = log.find('\n', start);
  while (at != std::string::npos && at + 1 < log.size()) {
    size_t end = log.find('\n', at + 1);
    std::string line = log.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    // An order line may follow text printed without its line end (a loading message).
    const size_t mark = line.find(":(");
    if (mark != std::string::npos && line.find("[p=", mark) != std::string::npos) {
      size_t from = mark;
      while (from > 0 && line[from - 1] >= '0' && line[from - 1] <= '9') --from;
      if (from < mark) out += line.substr(from) + "\n";
    }
    at = end;
  }
  return out;
}

// The first line where two traces part, with the line number.
std::string firstDifference(const std::string& a, const std::string& b) {
  size_t i = 0, line = 1;
  while (i < a.size() && i < b.size() && a[i] == b[i]) line += a[i++] == '\n' ? 1 : 0;
  const size_t from = a.rfind('\n', i == 0 ? 0 : i - 1);
  const size_t start = from == std::string::npos ? 0 : from + 1;
  return "line " + std::to_string(line) + ": \"" + a.substr(start, a.find('\n', start) - start) + "\" against \"" +
         b.substr(start, b.find('\n', start) - start) + "\"";
}

class NetplayTest : public ::testing::Test {
 protected:
  // The network time rate of the games through heavy loss: every lost datagram waits for its
  // resend, which comes this many times sooner; their time limit is as many times longer, so that
  // it stays 20 seconds of real time.
  static constexpr int kLossRate = 10;

  void SetUp() override {
    binary = mainBinary();
    if (binary.empty()) GTEST_SKIP() << "the game program is not built beside the tests";
    root = fs::temp_directory_path() / ("soltarix_netplay_" + std::to_string(::getpid()));
    fs::remove_all(root);
    // The planet generation screen reads the chosen custom level, and the custom screen its
    // front-end files.
    ASSERT_TRUE(testsupport::writeNetGameInstallation(root.string()));
    // A port list of its own, apart from other tests and other runs.
    ports = std::make_unique<PortLease>();
    firstPort = ports->First();
  }
  void TearDown() override {
    if (!root.empty()) fs::remove_all(root);
  }

  // Starts machine i of n; returns its process id.
  pid_t Start(int i, int n, const std::string& session, long turns, int timeoutSeconds, int lossPercent,
              int reorderPercent) {
    // A log of an earlier game must not be taken for this one's while the child starts.
    fs::remove(root / ("machine" + std::to_string(i) + ".log"));
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    std::string log = (root / ("machine" + std::to_string(i) + ".log")).string();
    FILE* out = std::freopen(log.c_str(), "w", stdout);
    if (!out || !std::freopen(log.c_str(), "a", stderr)) ::_exit(99);
    ::setenv("SOLTARIX_ROOT", root.c_str(), 1);
    ::setenv("SOLTARIX_HEADLESS", "1", 1);
    ::setenv("SOLTARIX_CD", "", 1);
    ::unsetenv("SOLTARIX_FRAMES");
    ::setenv("SOLTARIX_IPX", "1", 1);
    ::setenv("SOLTARIX_IPX_PORT", std::to_string(firstPort).c_str(), 1);
    ::setenv("SOLTARIX_IPX_PORTS", "8", 1);
    ::setenv("SOLTARIX_IPX_LOSS", std::to_string(lossPercent).c_str(), 1);
    ::setenv("SOLTARIX_IPX_REORDER", std::to_string(reorderPercent).c_str(), 1);
    ::setenv("SOLTARIX_IPX_SEED", std::to_string(17 + i).c_str(), 1);
    ::setenv("SOLTARIX_NET_TIMEOUT", std::to_string(timeoutSeconds).c_str(), 1);
    ::setenv("SOLTARIX_NETPLAY", i == 0 ? ("host:" + std::to_string(n)).c_str() : "join", 1);
    ::setenv("SOLTARIX_NETPLAY_TURNS", std::to_string(turns).c_str(), 1);
    ::setenv("SOLTARIX_NETPLAY_SEED", std::to_string(101 * (i + 1)).c_str(), 1);
    ::setenv("SOLTARIX_NETPLAY_SAVE", ("save\\net" + std::to_string(i) + ".sav").c_str(), 1);
    for (auto& [name, value] : extraEnv[i]) ::setenv(name.c_str(), value.c_str(), 1);
    std::string x = "-x" + session;
    ::execl(binary.c_str(), binary.c_str(), x.c_str(), static_cast<char*>(nullptr));
    ::_exit(98);
  }

  // Bounds on the waits for the machines, in wall-clock seconds. They are generous on purpose:
  // they only end a run that hangs, and on a machine busy with other work a program may start
  // and play many times slower than usual.
  static constexpr int kStartBound = 300;
  static constexpr int kPlayBound = 600;

  // Waits until machine i's log holds `line`, at most kStartBound seconds; whether it does.
  bool AwaitLine(int i, const std::string& line) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kStartBound);
    while (Log(i).find(line) == std::string::npos && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Log(i).find(line) != std::string::npos;
  }

  // Starts machine i like Start and returns once it is in the session, as players take turns to
  // join a session they can see: a joiner started before the host's session is up would look
  // for it only as long as its time limit allows, however slowly the host started.
  pid_t StartInSession(int i, int n, const std::string& session, long turns, int timeoutSeconds, int lossPercent,
                       int reorderPercent) {
    const pid_t pid = Start(i, n, session, turns, timeoutSeconds, lossPercent, reorderPercent);
    EXPECT_TRUE(AwaitLine(i, " in session " + session.substr(0, 7) + "\n")) << "machine " << i << ":\n" << Tail(Log(i));
    return pid;
  }

  static int Wait(pid_t pid, double seconds) { return testsupport::waitForExit(pid, seconds); }

  std::string Log(int i) { return readFile(root / ("machine" + std::to_string(i) + ".log")); }
  // The end of a log, for a failure message.
  static std::string Tail(const std::string& log) { return log.size() > 3000 ? log.substr(log.size() - 3000) : log; }

  bool overSerial(int i) const {
    for (const auto& [name, value] : extraEnv[i])
      if (name == "SOLTARIX_NETPLAY" && value.find(":com") != std::string::npos) return true;
    return false;
  }

  // n machines play `turns` turns through `loss` % loss and `reorder` % reordering; with a network
  // time rate above 1 (set by a test in extraEnv) the time limit is as many times longer, so that it
  // stays 20 seconds of real time while the resends come that much sooner.
  void PlayWhole(int n, long turns = 2000, int loss = 1, int reorder = 3, int rate = 1) {
    std::vector<pid_t> pids;
    for (int i = 0; i < n; ++i) {
      // Over IPX each machine joins once the session is up; the two ends of a serial line start
      // together, each waiting at its end for the other.
      if (overSerial(i)) {
        pids.push_back(Start(i, n, "SOAK" + std::to_string(n), turns, 20 * rate, loss, reorder));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      } else {
        pids.push_back(StartInSession(i, n, "SOAK" + std::to_string(n), turns, 20 * rate, loss, reorder));
      }
    }
    for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[i], kPlayBound), 0) << "machine " << i << ":\n" << Log(i);
    const std::string save0 = readFile(root / "save" / "net0.sav");
    const std::string trace0 = gameTrace(Log(0));
    ASSERT_GT(save0.size(), 0u) << Log(0);
    // Every player's brain gave orders (its landing team at least), and every machine ends with
    // the same line on each player.
    for (int i = 0; i < n; ++i)
      EXPECT_NE(trace0.find("[p=" + std::to_string(i) + "]"), std::string::npos) << "player " << i << "\n" << trace0;
    const std::string end0 = endLines(Log(0));
    EXPECT_EQ(std::count(end0.begin(), end0.end(), '\n'), n) << Log(0);
    for (int i = 0; i < n; ++i) {
      std::string log = Log(i);
      EXPECT_NE(log.find("NETWORK GAME STARTED WITH " + std::to_string(n) + " PLAYERS"), std::string::npos) << log;
      EXPECT_NE(log.find("NETWORK GAME WRITTEN AT TURN " + std::to_string(turns)), std::string::npos) << log;
      EXPECT_EQ(log.find("OUT OF SYNC"), std::string::npos) << log;
      EXPECT_EQ(log.find("NETWORK GAME ENDED"), std::string::npos) << log;
      EXPECT_TRUE(readFile(root / "save" / ("net" + std::to_string(i) + ".sav")) == save0) << "save of machine " << i;
      EXPECT_TRUE(gameTrace(log) == trace0) << "orders seen by machine " << i << ": " << firstDifference(gameTrace(log), trace0);
      EXPECT_EQ(endLines(log), end0) << "machine " << i;
    }
  }

  std::string binary;
  fs::path root;
  std::unique_ptr<PortLease> ports;
  int firstPort = 0;
  std::vector<std::pair<std::string, std::string>> extraEnv[4];
};

TEST_F(NetplayTest, TwoMachinesPlayInLockstepThroughLossAndReordering) { PlayWhole(2); }

// n machines set the game up at the custom screen with the pointer and keys: the host creates a
// session, the others join it one after the other as they hear it, the host steps the level to
// `level` and presses Go; every machine reads that level, takes the host's seed, lands its team
// and plays; the written games are identical.
class CustomScreenNetplayTest : public NetplayTest {
 protected:
  void SetUpAndPlay(int n, int level, long turns, int loss = 1, int reorder = 3, int round = 0, int rate = 1) {
    std::vector<pid_t> pids;
    for (int i = 0; i < n; ++i) {
      extraEnv[i] = {{"SOLTARIX_NETPLAY", i == 0 ? "custom:host:" + std::to_string(n) + ":" + std::to_string(level)
                                                 : std::string("custom:join")},
                     {"SOLTARIX_IPX_SEED", std::to_string(1000 * round + 17 + i)},
                     {"SOLTARIX_NET_TIME_RATE", std::to_string(rate)}};
      if (i == 0 && hostTech >= 0) extraEnv[i].push_back({"SOLTARIX_NETPLAY_TECH", std::to_string(hostTech)});
      pids.push_back(Start(i, n, "CUSTOM", turns, 20 * rate, loss, reorder));
      // The next machine joins once this one is in the session, as players would take turns.
      const std::string in = "NETPLAY: player " + std::to_string(i) + " in session SOLT0";
      ASSERT_TRUE(AwaitLine(i, in)) << "machine " << i << ":\n" << Tail(Log(i));
    }
    for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[i], kPlayBound), 0) << "machine " << i << ":\n" << Log(i);
    const std::string save0 = readFile(root / "save" / "net0.sav");
    ASSERT_GT(save0.size(), 0u) << Log(0);
    char file[32];
    std::snprintf(file, sizeof file, "Loading levels\\cust%03d.dat\n", level);
    for (int i = 0; i < n; ++i) {
      const std::string log = Log(i);
      EXPECT_NE(log.find(i == 0 ? "CREATED SESSION\n" : "JOINED SESSION AS " + std::to_string(i) + "\n"),
                std::string::npos)
          << log;
      EXPECT_NE(log.find(file), std::string::npos) << log;
      EXPECT_NE(log.find(i == 0 ? "Host sending seed\n" : "Client waiting for seed\n"), std::string::npos) << log;
      EXPECT_NE(log.find("done (players=" + std::to_string(n) + ") (I am " + std::to_string(i) + ")\n"),
                std::string::npos)
          << log;
      EXPECT_NE(log.find("GAME START ON "), std::string::npos) << log;
      EXPECT_NE(log.find("NETWORK GAME WRITTEN AT TURN " + std::to_string(turns)), std::string::npos) << log;
      EXPECT_EQ(log.find("OUT OF SYNC"), std::string::npos) << log;
      EXPECT_EQ(log.find("NETWORK GAME ENDED"), std::string::npos) << log;
      EXPECT_TRUE(readFile(root / "save" / ("net" + std::to_string(i) + ".sav")) == save0) << "save of machine " << i;
    }
    // Every machine heard the same seed from the host.
    auto seedOf = [](const std::string& log) {
      size_t at = log.find("control.Seed=");
      return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
    };
    for (int i = 1; i < n; ++i) EXPECT_EQ(seedOf(Log(i)), seedOf(Log(0)));
    // The tech level the host set with S before Go is every person's, on every machine.
    if (hostTech >= 0)
      for (int i = 0; i < n; ++i)
        for (int p = 0; p < n; ++p) {
          const std::string lines = endLines(Log(i)), key = "NETPLAY END player " + std::to_string(p) + " ";
          const size_t at = lines.find(key);
          ASSERT_NE(at, std::string::npos) << lines;
          const std::string line = lines.substr(at, lines.find('\n', at) - at);
          EXPECT_EQ(line.substr(line.rfind(" tech ")), " tech " + std::to_string(hostTech)) << "machine " << i;
        }
  }
  int hostTech = -1;  // the tech level the host sets at the custom screen; -1: none set
};

TEST_F(CustomScreenNetplayTest, TwoMachinesSetUpAndPlayACustomGame) {
  hostTech = 2;
  SetUpAndPlay(2, 3, 2000);
}

// The set-up, the seed and a short game through 10 % loss and 10 % reordering, three times with
// other draws and another level each time, at the network time rate of the games through loss
// (scripts/netsoak.sh does the same fifty times).
class CustomScreenRoundTest : public CustomScreenNetplayTest, public ::testing::WithParamInterface<int> {};
TEST_P(CustomScreenRoundTest, FourMachinesSetUpThroughTenPercentLossAndReordering) {
  SetUpAndPlay(4, 2 + GetParam(), 200, 10, 10, GetParam(), kLossRate);
}
INSTANTIATE_TEST_SUITE_P(Rounds, CustomScreenRoundTest, ::testing::Values(1, 2, 3));
TEST_F(CustomScreenNetplayTest, FourMachinesSetUpAndPlayACustomGame) { SetUpAndPlay(4, 7, 2000); }
TEST_F(NetplayTest, ThreeMachinesPlayInLockstepThroughLossAndReordering) { PlayWhole(3); }
TEST_F(NetplayTest, FourMachinesPlayInLockstepThroughLossAndReordering) { PlayWhole(4); }


// Two machines over a null-modem cable on COM1, and over a pair of modems on COM2 (the joiner
// dials the host's modem, which answers the ring): the same lockstep game.
TEST_F(NetplayTest, TwoMachinesPlayInLockstepOverACable) {
  const std::string port = std::to_string(firstPort + 7);
  extraEnv[0] = {{"SOLTARIX_COM1", "listen:" + port}, {"SOLTARIX_NETPLAY", "host:2:com1"}, {"SOLTARIX_IPX", "0"}};
  extraEnv[1] = {{"SOLTARIX_COM1", "connect:" + port}, {"SOLTARIX_NETPLAY", "join:com1"}, {"SOLTARIX_IPX", "0"}};
  PlayWhole(2, 300);
  EXPECT_NE(Log(0).find("PORT 0x3f8 INT 0xc IRQ 0x4\n"), std::string::npos);
}

// Both players give group orders over the cable, several times: a band of all their creatures
// (one more each time) sent across the map. Each order's list crosses the link beside its packet,
// and both games stay identical to the end.
TEST_F(NetplayTest, GroupOrdersOverACableKeepBothGamesIdentical) {
  const std::string port = std::to_string(firstPort + 7);
  const std::string turns = "100,150,200,250";
  extraEnv[0] = {{"SOLTARIX_COM1", "listen:" + port},
                 {"SOLTARIX_NETPLAY", "host:2:com1"},
                 {"SOLTARIX_IPX", "0"},
                 {"SOLTARIX_NETPLAY_GROUP", turns}};
  extraEnv[1] = {{"SOLTARIX_COM1", "connect:" + port},
                 {"SOLTARIX_NETPLAY", "join:com1"},
                 {"SOLTARIX_IPX", "0"},
                 {"SOLTARIX_NETPLAY_GROUP", turns}};
  PlayWhole(2, 300);
  for (int i = 0; i < 2; ++i) {
    const std::string log = Log(i);
    EXPECT_NE(log.find("NETPLAY: a group order of 4 creatures at turn 250\n"), std::string::npos) << Tail(log);
    // Each machine had both lists, its own and the other's, at each of the four turns.
    for (int p = 0; p < 2; ++p)
      EXPECT_NE(log.find("250:(18)[p=" + std::to_string(p) + "]0,"), std::string::npos) << Tail(log);
    size_t complete = 0;
    for (size_t at = log.find("EXCHANGE COMPLETE"); at != std::string::npos; at = log.find("EXCHANGE COMPLETE", at + 1))
      ++complete;
    EXPECT_EQ(complete, 8u) << Tail(log);
  }
}

// Every player gives a band order in the same four turns, with three and four machines through
// 10 % and 30 % loss and 10 % reordering. The lists of creatures follow their packets one player's
// after the other's, and a machine that lost its copy of one list asks for it again while the
// others already wait for the next: each machine has every list of every turn, plays to the end
// and writes the same game with the same orders and end lines. The network time rate of 10 (its
// limit ten times longer, 20 seconds of real time) brings the resends ten times sooner.
struct BandCase {
  int machines, loss;
};
class BandOrderRoundTest : public NetplayTest, public ::testing::WithParamInterface<BandCase> {};
TEST_P(BandOrderRoundTest, EveryPlayersBandOrdersOfOneTurnGoRoundThroughLoss) {
  const int n = GetParam().machines, loss = GetParam().loss, rate = 10;
  const std::vector<int> groupTurns = {100, 150, 200, 250};
  for (int i = 0; i < n; ++i)
    extraEnv[i] = {{"SOLTARIX_NETPLAY_GROUP", "100,150,200,250"},
                   {"SOLTARIX_NET_TIME_RATE", std::to_string(rate)},
                   {"SOLTARIX_IPX_SEED", std::to_string(100 * n + loss + 7 * i)}};
  PlayWhole(n, 300, loss, 10, rate);
  for (int i = 0; i < n; ++i) {
    const std::string log = Log(i);
    for (int t : groupTurns)
      for (int p = 0; p < n; ++p)
        EXPECT_NE(log.find(std::to_string(t) + ":(18)[p=" + std::to_string(p) + "]0,"), std::string::npos)
            << "machine " << i << ": player " << p << "'s order at turn " << t << "\n" << Tail(log);
    size_t complete = 0;
    for (size_t at = log.find("EXCHANGE COMPLETE"); at != std::string::npos; at = log.find("EXCHANGE COMPLETE", at + 1))
      ++complete;
    EXPECT_EQ(complete, groupTurns.size() * size_t(n)) << "machine " << i << ":\n" << Tail(log);
  }
}
INSTANTIATE_TEST_SUITE_P(Rounds, BandOrderRoundTest,
                         ::testing::Values(BandCase{3, 10}, BandCase{3, 30}, BandCase{4, 10}, BandCase{4, 30}),
                         [](const ::testing::TestParamInfo<BandCase>& c) {
                           return std::to_string(c.param.machines) + "Machines" + std::to_string(c.param.loss) +
                                  "PercentLoss";
                         });

// Every player gives a band order at turn 100, and at turn 150 all but the last, who quits (its
// machine sends the quit order Alt+Q gives), through 30 % loss and 10 % reordering at the network
// time rate of the rounds through loss. The quitter's machine still takes the lists of the orders
// before its quit, some of whose pieces it lost and asks for again after their senders freed its
// row: it gets them, and ends as its quit with code 0 in any case. The others play on, the
// stayers' band orders of turn 200 going round among them alone, and write the same game. The
// rounds' draws of loss are ones under which the quitter mostly loses a copy of a piece whose
// sender has freed its row by the time it asks again (scripts/netends_soak.sh bandquit runs more).
struct BandQuitCase {
  int machines, round;
};
class BandQuitRoundTest : public NetplayTest, public ::testing::WithParamInterface<BandQuitCase> {};
TEST_P(BandQuitRoundTest, TheLastPlayerQuittingInATurnOfBandOrdersEndsAsItsQuit) {
  const int n = GetParam().machines, q = n - 1, loss = 30, rate = 10;
  const long turns = 250;
  std::vector<pid_t> pids;
  for (int i = 0; i < n; ++i) {
    extraEnv[i] = {{"SOLTARIX_NET_TIME_RATE", std::to_string(rate)},
                   {"SOLTARIX_IPX_SEED", std::to_string(1000 * GetParam().round + 7 * i)},
                   {"SOLTARIX_NETPLAY_GROUP", "100,150,200"}};
    // Its quit goes in place of its band order.
    if (i == q) extraEnv[i].push_back({"SOLTARIX_NETPLAY_FORGE", "150:1"});
    pids.push_back(StartInSession(i, n, "BANDQ" + std::to_string(n), turns, 20 * rate, loss, 10));
  }
  for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[i], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));
  auto exchanges = [](const std::string& log) {
    size_t complete = 0;
    for (size_t at = log.find("EXCHANGE COMPLETE"); at != std::string::npos; at = log.find("EXCHANGE COMPLETE", at + 1))
      ++complete;
    return complete;
  };
  const std::string quitter = Log(q);
  EXPECT_NE(quitter.find("150:(1)[p=" + std::to_string(q) + "]0,0,0,0,0\nPA_QUIT NETWORK***LOCAL QUIT"),
            std::string::npos)
      << Tail(quitter);
  EXPECT_EQ(quitter.find("NETWORK GAME ENDED"), std::string::npos) << Tail(quitter);
  EXPECT_EQ(quitter.find("NETWORK GAME WRITTEN"), std::string::npos) << Tail(quitter);
  const std::string save0 = readFile(root / "save" / "net0.sav");
  ASSERT_GT(save0.size(), 0u) << Tail(Log(0));
  for (int i = 0; i < q; ++i) {
    const std::string log = Log(i);
    SCOPED_TRACE("machine " + std::to_string(i) + ":\n" + Tail(log));
    EXPECT_NE(log.find("150:(1)[p=" + std::to_string(q) + "]0,0,0,0,0\nPA_QUIT NETWORK"), std::string::npos);
    EXPECT_NE(log.find("NETWORK GAME WRITTEN AT TURN " + std::to_string(turns) + "\n"), std::string::npos);
    EXPECT_EQ(log.find("OUT OF SYNC"), std::string::npos);
    EXPECT_EQ(log.find("NETWORK GAME ENDED"), std::string::npos);
    // Every list of turn 100, and the stayers' of turns 150 and 200.
    EXPECT_EQ(exchanges(log), size_t(n + 2 * q));
    EXPECT_TRUE(readFile(root / "save" / ("net" + std::to_string(i) + ".sav")) == save0);
    EXPECT_EQ(endLines(log), endLines(Log(0)));
  }
}
INSTANTIATE_TEST_SUITE_P(Rounds, BandQuitRoundTest, ::testing::Values(BandQuitCase{3, 5}, BandQuitCase{4, 3}),
                         [](const ::testing::TestParamInfo<BandQuitCase>& c) {
                           return std::to_string(c.param.machines) + "MachinesRound" + std::to_string(c.param.round);
                         });

TEST_F(NetplayTest, TwoMachinesPlayInLockstepOverModems) {
  const std::string port = std::to_string(firstPort + 7);
  extraEnv[0] = {{"SOLTARIX_COM2", "modem:" + port},
                 {"SOLTARIX_NETPLAY", "host:2:com2"},
                 {"SOLTARIX_NETPLAY_DIAL", "answer"},
                 {"SOLTARIX_IPX", "0"}};
  extraEnv[1] = {{"SOLTARIX_COM2", "modem"},
                 {"SOLTARIX_NETPLAY", "join:com2"},
                 {"SOLTARIX_NETPLAY_DIAL", port},
                 {"SOLTARIX_IPX", "0"}};
  PlayWhole(2, 300);
  EXPECT_NE(Log(0).find("RING\nITS RINGING\nCONNECT 9600\n"), std::string::npos) << Log(0);
  EXPECT_NE(Log(1).find("CONNECT 9600\n"), std::string::npos) << Log(1);
}

// Kills a joiner, then (in a new game) the host, once all play: the others stop within the time
// limit and name the player the killed machine was.
TEST_F(NetplayTest, KillingAMachineStopsTheOthersNamingIt) {
  for (int victim : {2, 0}) {
    const int n = 3, limit = 2;
    std::vector<pid_t> pids;
    for (int i = 0; i < n; ++i) {
      pids.push_back(StartInSession(i, n, "KILL" + std::to_string(victim), 100000000, limit, 0, 0));
    }
    auto allPlaying = [&] {
      for (int i = 0; i < n; ++i)
        if (Log(i).find("NETWORK GAME STARTED") == std::string::npos) return false;
      return true;
    };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kStartBound);
    while (!allPlaying() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(allPlaying()) << Log(0) << Log(1) << Log(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The victim's player number and name, as it announced them.
    std::string vlog = Log(victim);
    size_t at = vlog.find("NETPLAY: player ");
    ASSERT_NE(at, std::string::npos);
    const int number = std::atoi(vlog.c_str() + at + 16);
    const std::string name = "MACHINE" + std::to_string(101 * (victim + 1));
    ::kill(pids[victim], SIGKILL);
    ::waitpid(pids[victim], nullptr, 0);
    auto killed = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
      if (i == victim) continue;
      // The host gives up after the limit, the others after one and a half times it.
      // A lost game fails the run (exit code 2), saying why. The bound leaves room for a busy
      // machine; the message below shows whose silence ended the game.
      EXPECT_EQ(Wait(pids[i], 3 * limit + 60), 2) << "machine " << i << " did not stop:\n" << Log(i);
      std::string log = Log(i);
      std::string expected =
          "NETWORK GAME ENDED: NO ANSWER FROM PLAYER " + std::to_string(number) + " (" + name + ")";
      EXPECT_NE(log.find(expected), std::string::npos) << "machine " << i << ":\n" << log;
    }
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    EXPECT_LT(took, 3.0 * limit + 5);
  }
}

using Peer = testsupport::LoopbackPeer;

// The game's packet inside an IPX datagram.
const IPXHeader& gameHeader(const std::vector<uint8_t>& datagram) {
  return *reinterpret_cast<const IPXHeader*>(datagram.data() + pc::ipx::hdr::kSize);
}

// A host's advertisement of a session of one, as an IPX datagram: the host (row 0) at loopback
// port `hostPort` of the machines' rendezvous list.
std::vector<uint8_t> advertisement(int hostPort, const char* session, const char* hostName) {
  IPXSession ad{};
  ad.header.magic[0] = 'Q';
  ad.header.magic[1] = 'Z';
  ad.header.gameId = 7;
  std::strncpy(ad.header.sessionName, session, 7);
  std::strncpy(ad.header.playerName, hostName, 15);
  const uint8_t node[6] = {127, 0, 0, 1, uint8_t(hostPort >> 8), uint8_t(hostPort)};
  const uint8_t network[4] = {0, 0, 0, 1};
  std::memcpy(ad.header.node, node, 6);
  std::memcpy(ad.header.network, network, 4);
  ad.header.type = IPXT_ADVERT;
  ad.header.count = 1;
  std::memcpy(ad.rows[0].network, network, 4);
  std::memcpy(ad.rows[0].node, node, 6);
  std::strncpy(ad.rows[0].name, hostName, 15);
  ad.rows[0].inUse = 1;
  ad.numPlayers = 1;
  ad.maxPlayers = 4;
  std::vector<uint8_t> datagram(pc::ipx::hdr::kSize + sizeof ad, 0);
  datagram[pc::ipx::hdr::kDestSocket] = datagram[pc::ipx::hdr::kDestSocket + 1] = 0x47;
  std::memcpy(datagram.data() + pc::ipx::hdr::kSize, &ad, sizeof ad);
  return datagram;
}

// A host's advertisement, captured while the session was open, is replayed into the running
// game again and again: it changes nothing, and every machine plays on in step to the end.
TEST_F(NetplayTest, AReplayedAdvertisementChangesNothingInARunningGame) {
  for (int n : {2, 3}) {
    Peer peer(firstPort + 7);  // the machines take the first free ports of the list
    ASSERT_TRUE(peer.Bound());
    std::vector<pid_t> pids;
    const long turns = 600;
    // The host starts alone and keeps its session open, advertising it, until the others join:
    // they start only once its advertisement has been heard, however quickly they would join.
    pids.push_back(Start(0, n, "REPLAY" + std::to_string(n), turns, 20, 0, 0));
    std::vector<uint8_t> captured;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kStartBound);
    while (captured.empty() && std::chrono::steady_clock::now() < until) {
      std::vector<uint8_t> d = peer.Receive();
      if (d.size() == pc::ipx::hdr::kSize + sizeof(IPXSession) && gameHeader(d).type == IPXT_ADVERT) captured = d;
    }
    ASSERT_FALSE(captured.empty()) << "no advertisement was heard\n" << Log(0);
    for (int i = 1; i < n; ++i) pids.push_back(Start(i, n, "REPLAY" + std::to_string(n), turns, 20, 0, 0));
    auto playing = [&] {
      for (int i = 0; i < n; ++i)
        if (Log(i).find("NETWORK GAME STARTED") == std::string::npos) return false;
      return true;
    };
    until = std::chrono::steady_clock::now() + std::chrono::seconds(kStartBound);
    while (!playing() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(playing()) << Log(0);
    for (int k = 0; k < 100; ++k) {
      for (int i = 0; i < n; ++i) peer.Send(firstPort + i, captured);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[i], kPlayBound), 0) << "machine " << i << ":\n" << Log(i);
    const std::string save0 = readFile(root / "save" / "net0.sav");
    ASSERT_GT(save0.size(), 0u);
    for (int i = 0; i < n; ++i) {
      const std::string log = Log(i);
      EXPECT_NE(log.find("NETWORK GAME WRITTEN AT TURN " + std::to_string(turns)), std::string::npos) << log;
      EXPECT_EQ(log.find("OUT OF SYNC"), std::string::npos) << log;
      EXPECT_EQ(log.find("NETWORK GAME ENDED"), std::string::npos) << log;
      EXPECT_TRUE(readFile(root / "save" / ("net" + std::to_string(i) + ".sav")) == save0) << "save of machine " << i;
    }
  }
}

// One machine alone changes its game at turn 40: both find the game out of sync on that turn
// and, headless with nobody to press Enter, end at once with exit code 3, naming the turn.
TEST_F(NetplayTest, AnOutOfSyncGameEndsEveryHeadlessMachineNamingTheTurn) {
  const int limit = 2;
  extraEnv[1] = {{"SOLTARIX_NETPLAY_DESYNC", "40"}};
  std::vector<pid_t> pids;
  for (int i = 0; i < 2; ++i) {
    pids.push_back(StartInSession(i, 2, "DESYNC", 100000000, limit, 0, 0));
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Wait(pids[i], kPlayBound), 3) << "machine " << i << ":\n" << Log(i);
    const std::string log = Log(i);
    EXPECT_NE(log.find("DETECTED OUT OF SYNC!!!!!!!!!!!!!!!!\n"), std::string::npos) << log;
    EXPECT_NE(log.find("*******OUT OF SYNC******* Turn=40 (" + std::to_string(i) + " of 2)\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("NETWORK GAME ENDED: OUT OF SYNC AT TURN 40\n"), std::string::npos) << log;
  }
}

// A joiner at the custom screen hears a session whose host never admits it (advertisements sent
// by the test, as a forger could): the failed joins do not restart its time limit, and after it
// the program ends saying the game did not start, with exit code 4.
TEST_F(NetplayTest, ASessionThatNeverAdmitsEndsTheSetUpAfterTheTimeLimit) {
  Peer peer(firstPort + 7);
  ASSERT_TRUE(peer.Bound());
  const std::vector<uint8_t> datagram = advertisement(firstPort + 7, "SOLT0", "FORGER");

  const int limit = 1;
  extraEnv[0] = {{"SOLTARIX_NETPLAY", "custom:join"}};
  pid_t pid = Start(0, 1, "FORGED", 1000, limit, 0, 0);
  auto start = std::chrono::steady_clock::now();
  int code = -1;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    peer.Send(firstPort, datagram);
    peer.Receive();  // the joiner's requests, and a pause
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      code = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      break;
    }
  }
  if (code == -1) code = Wait(pid, 0);
  const std::string log = Log(0);
  EXPECT_EQ(code, 4) << log;
  EXPECT_NE(log.find("ATTEMPTING TO JOIN SESSION\nCOULDNT JOIN SESSION\n"), std::string::npos) << log;
  EXPECT_NE(log.find("NETPLAY: the custom game was not set up in time\nNETPLAY: the game did not start\n"),
            std::string::npos)
      << log;
}

// The finished buildings a machine's end line gives for player p; -1 without the line.
int endBuildings(const std::string& log, int p) {
  const std::string key = "NETPLAY END player " + std::to_string(p) + " buildings ";
  const size_t at = log.find(key);
  return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + key.size());
}

// Title, C, Create, Go on one machine: the game starts at once (the seed needs no other
// machine), the level's computer rival plays beside the scripted player, and both build.
TEST_F(CustomScreenNetplayTest, ACustomGameAloneStartsWithTheLevelsRivalAndBothBuild) {
  constexpr long kTurns = 5000;
  // Five thousand turns of play show the in-game screen's panels and pictures.
  ASSERT_TRUE(testsupport::writeScreensData(root.string()));
  extraEnv[0] = {{"SOLTARIX_NETPLAY", "custom:host:1:11"}};
  const pid_t pid = Start(0, 1, "ALONE", kTurns, 20, 0, 0);
  ASSERT_EQ(Wait(pid, 600), 0) << Log(0);
  const std::string log = Log(0);
  EXPECT_NE(log.find("CREATED SESSION\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Loading levels\\cust011.dat\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Could not send the seed"), std::string::npos) << log;
  EXPECT_NE(log.find("done (players=2) (I am 0)\n"), std::string::npos) << log;
  EXPECT_NE(log.find("p(1)c=1\n"), std::string::npos) << log;
  EXPECT_NE(log.find("player 0 ready (PlayersReady=1)\nGAME START ON "), std::string::npos) << log;
  EXPECT_NE(log.find("NETWORK GAME WRITTEN AT TURN " + std::to_string(kTurns)), std::string::npos) << log;
  EXPECT_FALSE(endLines(log).empty()) << log;
  EXPECT_GE(endBuildings(log, 1), 1) << endLines(log);
  EXPECT_GE(endBuildings(log, 0), 1) << endLines(log);
}

// A custom game played alone at the custom screen's highest tech level, and one on the last
// custom level at 21 beside its rival (three levels up, at 24), is written to the first save slot
// as the turn count ends it; the program started again on that slot loads it and runs.
TEST_F(CustomScreenNetplayTest, ACustomGameWrittenAtTheHighestTechLevelsLoadsAgain) {
  struct Case {
    int level, tech, rivalTech;
  } const cases[] = {{7, 30, -1}, {20, 21, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " at tech " + std::to_string(c.tech));
    fs::remove(root / "save" / "save0.sav");
    extraEnv[0] = {{"SOLTARIX_NETPLAY", "custom:host:1:" + std::to_string(c.level)},
                   {"SOLTARIX_NETPLAY_TECH", std::to_string(c.tech)},
                   {"SOLTARIX_NETPLAY_SAVE", "save\\save0.sav"}};
    const pid_t pid = Start(0, 1, "HIGH", 60, 20, 0, 0);
    ASSERT_EQ(Wait(pid, kPlayBound), 0) << Log(0);
    const std::string lines = endLines(Log(0));
    ASSERT_EQ(lines.find("NETPLAY END player 0 "), 0u) << Log(0);
    const std::string first = lines.substr(0, lines.find('\n'));
    EXPECT_EQ(first.substr(first.rfind(" tech ")), " tech " + std::to_string(c.tech)) << lines;
    if (c.rivalTech >= 0) {
      EXPECT_NE(lines.find("NETPLAY END player 1 "), std::string::npos) << lines;
      EXPECT_NE(lines.find(" tech " + std::to_string(c.rivalTech) + "\n"), std::string::npos) << lines;
    }
    ASSERT_TRUE(fs::exists(root / "save" / "save0.sav")) << Log(0);

    const std::string log = (root / "load.log").string();
    const std::string cmd = "SOLTARIX_ROOT='" + root.string() + "' SOLTARIX_IPX=0 SOLTARIX_HEADLESS=1 SOLTARIX_FRAMES=20 "
                            "SOLTARIX_CD='' SOLTARIX_START=save:0 '" + binary + "' > '" + log + "' 2>&1 < /dev/null";
    const int status = std::system(cmd.c_str());
    const std::string out = readFile(log);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_EQ(out.find("SOLTARIX_START:"), std::string::npos) << out;
  }
}

// The orders applied after a given line of a log (which ends with its line end), in the game's
// trace form.
std::string traceAfter(const std::string& log, const std::string& line) {
  const size_t at = log.find(line);
  return at == std::string::npos ? "" : gameTrace("NETWORK GAME STARTED\n" + log.substr(at + line.size()));
}

// Three or four machines set up a custom game at the custom screen; at turn 600 one player quits
// (its machine sends the quit order Alt+Q gives): the last joiner, or the host. Its machine leaves
// the session once its quit order has gone round, and ends; the others count that player out and
// play on together, in step, to the turn count: their written games, their orders and their end
// lines are the same on each, and no order of the quitter's player is played after its quit.
struct QuitCase {
  int machines;
  int quitter;
};
class QuitTest : public CustomScreenNetplayTest, public ::testing::WithParamInterface<QuitCase> {};
TEST_P(QuitTest, AfterAPlayerQuitsTheOthersPlayOnTogetherToIdenticalEnds) {
  const int n = GetParam().machines, q = GetParam().quitter;
  const long turns = 1000;
  std::vector<pid_t> pids;
  for (int i = 0; i < n; ++i) {
    extraEnv[i] = {{"SOLTARIX_NETPLAY", i == 0 ? "custom:host:" + std::to_string(n) + ":3" : "custom:join"}};
    if (i == q) extraEnv[i].push_back({"SOLTARIX_NETPLAY_FORGE", "600:1"});
    pids.push_back(Start(i, n, "QUIT", turns, 20, 0, 0));
    ASSERT_TRUE(AwaitLine(i, "NETPLAY: player " + std::to_string(i) + " in session SOLT0")) << Tail(Log(i));
  }
  for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[i], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));
  const std::string quitOrder = "600:(1)[p=" + std::to_string(q) + "]0,0,0,0,0\n";
  const std::string quitter = Log(q);
  const size_t quitAt = quitter.find(quitOrder);
  ASSERT_NE(quitAt, std::string::npos) << Tail(quitter);
  EXPECT_NE(quitter.find("PA_QUIT NETWORK***LOCAL QUIT", quitAt), std::string::npos) << Tail(quitter);
  EXPECT_EQ(quitter.find("NETWORK GAME WRITTEN"), std::string::npos) << Tail(quitter);
  EXPECT_EQ(quitter.find("NETWORK GAME ENDED"), std::string::npos) << Tail(quitter);
  const int first = q == 0 ? 1 : 0;
  const std::string save = readFile(root / "save" / ("net" + std::to_string(first) + ".sav"));
  ASSERT_GT(save.size(), 0u) << Tail(Log(first));
  for (int i = 0; i < n; ++i) {
    if (i == q) continue;
    const std::string log = Log(i);
    const size_t quitSeen = log.find(quitOrder);
    ASSERT_NE(quitSeen, std::string::npos) << Tail(log);
    EXPECT_NE(log.find("PA_QUIT NETWORK", quitSeen), std::string::npos) << Tail(log);
    EXPECT_NE(log.find("NETWORK GAME WRITTEN AT TURN " + std::to_string(turns) + "\n"), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("OUT OF SYNC"), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("NETWORK GAME ENDED"), std::string::npos) << Tail(log);
    const std::string ends = endLines(log);
    EXPECT_EQ(std::count(ends.begin(), ends.end(), '\n'), n) << Tail(log);
    EXPECT_EQ(ends, endLines(Log(first))) << "machine " << i;
    EXPECT_EQ(saveDifference(readFile(root / "save" / ("net" + std::to_string(i) + ".sav")), save), "")
          << "save of machine " << i;
    EXPECT_EQ(gameTrace(log), gameTrace(Log(first))) << firstDifference(gameTrace(log), gameTrace(Log(first)));
    EXPECT_EQ(traceAfter(log, quitOrder).find("[p=" + std::to_string(q) + "]"), std::string::npos)
        << traceAfter(log, quitOrder);
  }
}
INSTANTIATE_TEST_SUITE_P(Quits, QuitTest, ::testing::Values(QuitCase{3, 2}, QuitCase{4, 0}));

// At turn 300 every player gives a group order; player 1's machine withholds its list of
// creatures (its program sends no data blocks). Player 0's list goes round; for player 1's the
// others wait the time limit and then end the network game as a given-up exchange does, naming
// player 1, with exit code 2, instead of playing on with a list that never came. Player 1's
// machine, waiting in vain for player 2's list of that turn, ends the same way, naming player 2.
TEST_F(NetplayTest, AGroupOrderWhoseListNeverComesEndsTheGameNamingItsSender) {
  const int n = 3, limit = 2;
  for (int i = 0; i < n; ++i) extraEnv[i] = {{"SOLTARIX_NETPLAY_GROUP", "300"}};
  extraEnv[1].push_back({"SOLTARIX_NETPLAY_WITHHOLD", "1"});
  std::vector<pid_t> pids;
  for (int i = 0; i < n; ++i) pids.push_back(StartInSession(i, n, "BLOCK", 1000, limit, 0, 0));
  for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[i], kPlayBound), 2) << "machine " << i << ":\n" << Tail(Log(i));
  const std::string sender = Log(1);
  EXPECT_NE(sender.find("NETPLAY: a group order of 1 creatures at turn 300\n"), std::string::npos) << Tail(sender);
  EXPECT_NE(sender.find("300:(18)[p=2]0,"), std::string::npos) << Tail(sender);
  EXPECT_NE(sender.find("NETWORK GAME ENDED: NO ANSWER FROM PLAYER 2 (MACHINE303)"), std::string::npos)
      << Tail(sender);
  for (int i : {0, 2}) {
    const std::string log = Log(i);
    const size_t first = log.find("300:(18)[p=0]0,");
    ASSERT_NE(first, std::string::npos) << Tail(log);
    const size_t second = log.find("300:(18)[p=1]0,", first);
    ASSERT_NE(second, std::string::npos) << Tail(log);
    EXPECT_NE(log.substr(first, second - first).find("EXCHANGE COMPLETE"), std::string::npos) << "player 0's list came";
    const size_t ended = log.find("NETWORK GAME ENDED: NO ANSWER FROM PLAYER 1 (MACHINE202)\n", second);
    EXPECT_NE(ended, std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("EXCHANGE COMPLETE", second), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("[p=2]", second), std::string::npos) << "player 2's order of that turn was played";
    EXPECT_EQ(log.find("NETWORK GAME WRITTEN"), std::string::npos) << Tail(log);
  }
}

// Three machines set up at the custom screen. At turn 2000 one player alone reaches the level's
// goop goal, a joiner's and then the host's: only its machine shows LEVEL COMPLETE, and its Enter
// takes it to its win screen, out of the session, while the other two play on in step to the end
// of the game (after the host has gone, the machine that hosts in its place ends it). Orders that
// only a player who won or lost may give, forged by players who have done neither, change nothing:
// the leave of a statistics screen never shown, and player 2's claims of the level before and
// after the winner reached the goal.
TEST_F(CustomScreenNetplayTest, OnlyTheWinnersMachineLeavesAndTheOthersPlayOnInStep) {
  const int n = 3;
  const long turns = 2300;
  for (const int w : {1, 0}) {
    SCOPED_TRACE("player " + std::to_string(w) + " wins");
    const int others[2] = {w == 0 ? 1 : 0, 2};
    const int forger = others[0];
    fs::remove_all(root / "save");
    fs::create_directories(root / "save");
    std::vector<pid_t> pids;
    for (int i = 0; i < n; ++i) {
      extraEnv[i] = {{"SOLTARIX_NETPLAY", i == 0 ? "custom:host:3:3" : "custom:join"},
                     {"SOLTARIX_NETPLAY_GOAL", "2000:" + std::to_string(w)}};
      if (i == forger) extraEnv[i].push_back({"SOLTARIX_NETPLAY_FORGE", "350:32"});
      if (i == 2) extraEnv[i].push_back({"SOLTARIX_NETPLAY_FORGE", "400:33,2010:33"});
      pids.push_back(Start(i, n, "WIN", turns, 20, 0, 0));
      ASSERT_TRUE(AwaitLine(i, "NETPLAY: player " + std::to_string(i) + " in session SOLT0")) << Tail(Log(i));
    }
    for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[i], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));

    const std::string winner = Log(w);
    const size_t shown = winner.find("NETPLAY: LEVEL COMPLETE shown at turn ");
    ASSERT_NE(shown, std::string::npos) << Tail(winner);
    EXPECT_EQ(std::atoi(winner.c_str() + shown + 38), 2001) << "the goal is judged at the end of turn 2000";
    const std::string wonAt = "NETPLAY: player " + std::to_string(w) + " won at turn ";
    const size_t won = winner.find(wonAt);
    ASSERT_NE(won, std::string::npos) << Tail(winner);
    EXPECT_GT(won, shown);
    // The line names the turn its win order went round, after the goal was reached.
    const int wonTurn = std::atoi(winner.c_str() + won + wonAt.size());
    EXPECT_GT(wonTurn, 2000);
    EXPECT_NE(winner.find(std::to_string(wonTurn) + ":(33)[p=" + std::to_string(w) + "]0,0,0,0,0\n", shown),
              std::string::npos)
        << "its win order went round at turn " << wonTurn;
    EXPECT_EQ(winner.find("NETWORK GAME WRITTEN"), std::string::npos) << Tail(winner);
    EXPECT_EQ(winner.find("NETWORK GAME ENDED"), std::string::npos) << Tail(winner);

    const std::string first = Log(others[0]);
    const std::string save = readFile(root / "save" / ("net" + std::to_string(others[0]) + ".sav"));
    ASSERT_GT(save.size(), 0u) << Tail(first);
    for (int i : others) {
      const std::string log = Log(i);
      EXPECT_EQ(log.find("LEVEL COMPLETE"), std::string::npos) << "machine " << i;
      EXPECT_NE(log.find("NETWORK GAME WRITTEN AT TURN " + std::to_string(turns) + "\n"), std::string::npos)
          << Tail(log);
      EXPECT_EQ(log.find("OUT OF SYNC"), std::string::npos) << Tail(log);
      EXPECT_EQ(log.find("NETWORK GAME ENDED"), std::string::npos) << Tail(log);
      // The forged orders went round and did nothing: the game played on to its end.
      EXPECT_NE(log.find("350:(32)[p=" + std::to_string(forger) + "]0,0,0,0,0\n"), std::string::npos) << Tail(log);
      EXPECT_NE(log.find("400:(33)[p=2]0,0,0,0,0\n"), std::string::npos) << Tail(log);
      EXPECT_NE(log.find("2010:(33)[p=2]0,0,0,0,0\n"), std::string::npos) << Tail(log);
      EXPECT_EQ(saveDifference(readFile(root / "save" / ("net" + std::to_string(i) + ".sav")), save), "")
          << "save of machine " << i;
      EXPECT_EQ(endLines(log), endLines(first)) << "machine " << i;
    }
    EXPECT_EQ(gameTrace(Log(2)), gameTrace(first)) << firstDifference(gameTrace(Log(2)), gameTrace(first));
  }
}

// Three machines set up at the custom screen; at turn 300 of the game a joiner sends the custom
// screen's leave order, as a forger at its machine could, once as player 1 and once as player 2.
// In play the order is refused on every machine: no session is stopped, no player is counted out,
// and all three play on in step to the turn count and write identical games of three players.
TEST_F(CustomScreenNetplayTest, ALeaveOrderForgedInPlayChangesNothing) {
  const int n = 3;
  const long turns = 600;
  for (const int forger : {1, 2}) {
    SCOPED_TRACE("player " + std::to_string(forger) + " forges the leave");
    fs::remove_all(root / "save");
    fs::create_directories(root / "save");
    std::vector<pid_t> pids;
    for (int i = 0; i < n; ++i) {
      extraEnv[i] = {{"SOLTARIX_NETPLAY", i == 0 ? "custom:host:3:3" : "custom:join"}};
      if (i == forger) extraEnv[i].push_back({"SOLTARIX_NETPLAY_FORGE", "300:27"});
      pids.push_back(Start(i, n, "FORGE", turns, 20, 0, 0));
      ASSERT_TRUE(AwaitLine(i, "NETPLAY: player " + std::to_string(i) + " in session SOLT0")) << Tail(Log(i));
    }
    for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[i], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));
    const std::string save = readFile(root / "save" / "net0.sav");
    ASSERT_GT(save.size(), 0u) << Tail(Log(0));
    const std::string ends = endLines(Log(0));
    EXPECT_EQ(std::count(ends.begin(), ends.end(), '\n'), n) << Tail(Log(0));
    for (int i = 0; i < n; ++i) {
      const std::string log = Log(i);
      const size_t started = log.find("NETWORK GAME STARTED WITH 3 PLAYERS");
      ASSERT_NE(started, std::string::npos) << Tail(log);
      EXPECT_NE(log.find("300:(27)[p=" + std::to_string(forger) + "]0,0,0,0,0\n", started), std::string::npos)
          << Tail(log);
      EXPECT_EQ(log.find("LEAVING SESSION", started), std::string::npos) << Tail(log);
      EXPECT_NE(log.find("NETWORK GAME WRITTEN AT TURN " + std::to_string(turns) + "\n"), std::string::npos)
          << Tail(log);
      EXPECT_EQ(log.find("OUT OF SYNC"), std::string::npos) << Tail(log);
      EXPECT_EQ(log.find("NETWORK GAME ENDED"), std::string::npos) << Tail(log);
      EXPECT_EQ(saveDifference(readFile(root / "save" / ("net" + std::to_string(i) + ".sav")), save), "")
          << "save of machine " << i;
      EXPECT_EQ(endLines(log), ends) << "machine " << i;
      EXPECT_EQ(gameTrace(log), gameTrace(Log(0))) << firstDifference(gameTrace(log), gameTrace(Log(0)));
    }
  }
}

// Three machines gather at the custom screen; the middle player, 1, clicks Leave before the host
// starts. Its machine is out of the session and ends there. The host and player 2 count player 1
// out and keep their own seats: the host's Go starts a game of three player records on both, in
// which player 1 is out from the first turn (not waited for at the landing, with neither goop nor
// crew) and player 2 plays as player 2; both play in step to the turn count and write identical
// games.
TEST_F(CustomScreenNetplayTest, TheMiddlePlayerLeavingAtTheCustomScreenLeavesTheOthersInStep) {
  const int n = 3;
  const long turns = 600;
  std::vector<pid_t> pids;
  for (int i = 0; i < n; ++i) {
    extraEnv[i] = {{"SOLTARIX_NETPLAY", i == 0 ? "custom:host:3:3" : "custom:join"}};
    if (i == 0) extraEnv[i].push_back({"SOLTARIX_NETPLAY_LEAVES", "1"});
    if (i == 1) extraEnv[i].push_back({"SOLTARIX_NETPLAY_LEAVE", "3"});
    pids.push_back(Start(i, n, "LEAVE", turns, 20, 0, 0));
    ASSERT_TRUE(AwaitLine(i, "NETPLAY: player " + std::to_string(i) + " in session SOLT0")) << Tail(Log(i));
  }
  for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[i], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));
  const std::string leaver = Log(1);
  EXPECT_NE(leaver.find("DISCONNECTING..............."), std::string::npos) << Tail(leaver);
  EXPECT_NE(leaver.find("NETPLAY: player 1 left the session\n"), std::string::npos) << Tail(leaver);
  EXPECT_EQ(leaver.find("NETWORK GAME STARTED"), std::string::npos) << Tail(leaver);
  const std::string save = readFile(root / "save" / "net0.sav");
  ASSERT_GT(save.size(), 0u) << Tail(Log(0));
  for (int i : {0, 2}) {
    const std::string log = Log(i);
    EXPECT_NE(log.find("(27)[p=1]0,0,0,0,0\nLEAVING SESSION @ PACKET"), std::string::npos) << Tail(log);
    EXPECT_NE(log.find("done (players=3) (I am " + std::to_string(i) + ")\n"), std::string::npos) << Tail(log);
    EXPECT_NE(log.find("p(0)c=0\n"), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("p(1)c="), std::string::npos) << Tail(log);
    EXPECT_NE(log.find("p(2)c=0\n"), std::string::npos) << Tail(log);
    EXPECT_NE(log.find("player 2 ready (PlayersReady="), std::string::npos) << Tail(log);
    EXPECT_NE(log.find("(PlayersReady=2)\nGAME START ON "), std::string::npos) << Tail(log);
    EXPECT_NE(log.find("NETWORK GAME WRITTEN AT TURN " + std::to_string(turns) + "\n"), std::string::npos)
        << Tail(log);
    EXPECT_EQ(log.find("OUT OF SYNC"), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("NETWORK GAME ENDED"), std::string::npos) << Tail(log);
    EXPECT_EQ(saveDifference(readFile(root / "save" / ("net" + std::to_string(i) + ".sav")), save), "")
          << "save of machine " << i;
    // Player 1 is in the game's records with nothing to play with; player 2 has played.
    EXPECT_NE(endLines(log).find("NETPLAY END player 1 buildings 0 goop 0 creatures 0 specialists 0 "),
              std::string::npos)
        << endLines(log);
    EXPECT_EQ(endLines(log), endLines(Log(0))) << "machine " << i;
  }
  EXPECT_EQ(gameTrace(Log(2)), gameTrace(Log(0))) << firstDifference(gameTrace(Log(2)), gameTrace(Log(0)));
  EXPECT_NE(gameTrace(Log(0)).find("[p=2]"), std::string::npos) << gameTrace(Log(0));
}

// Four machines set up at the custom screen and play through 30 % loss and 10 % reordering; at
// turn 300 player 3's base and team are taken away on every machine, and at turn 350 player 2's,
// so that those turns' victory checks wipe them out. Each of their machines must play the turn that
// wiped its player out, however many of the host's broadcasts were lost on the way, and end with its
// own lines and exit code 0; the other two drop them, play on in step to the turn count and write
// identical games. Three rounds with other loss draws, at the network time rate of the games
// through loss (scripts/netends_soak.sh plays many more).
class WipeOutRoundTest : public CustomScreenNetplayTest, public ::testing::WithParamInterface<int> {};
TEST_P(WipeOutRoundTest, WipedOutMachinesPlayTheirLastTurnThroughThirtyPercentLoss) {
  const int n = 4, round = GetParam();
  const long turns = 400;
  std::vector<pid_t> pids;
  for (int i = 0; i < n; ++i) {
    extraEnv[i] = {{"SOLTARIX_NETPLAY", i == 0 ? "custom:host:4:3" : "custom:join"},
                   {"SOLTARIX_NETPLAY_WIPEOUT", "300:3,350:2"},
                   {"SOLTARIX_IPX_SEED", std::to_string(1000 * round + 31 + i)},
                   {"SOLTARIX_NET_TIME_RATE", std::to_string(kLossRate)}};
    pids.push_back(Start(i, n, "WIPE", turns, 20 * kLossRate, 30, 10));
    ASSERT_TRUE(AwaitLine(i, "NETPLAY: player " + std::to_string(i) + " in session SOLT0")) << Tail(Log(i));
  }
  for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[i], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));
  for (const auto& [p, turn] : {std::pair{3, 301}, std::pair{2, 351}}) {
    const std::string wiped = Log(p), who = std::to_string(p);
    EXPECT_NE(wiped.find("************PLAYER " + who + " WIPED OUT!!!!!!!!!!!\n"), std::string::npos) << Tail(wiped);
    EXPECT_NE(wiped.find("NETPLAY: player " + who + " wiped out at turn " + std::to_string(turn) + "\n"),
              std::string::npos)
        << Tail(wiped);
    EXPECT_EQ(wiped.find("NETWORK GAME ENDED"), std::string::npos) << Tail(wiped);
    const std::string ends = endLines(wiped);
    EXPECT_EQ(std::count(ends.begin(), ends.end(), '\n'), n) << Tail(wiped);
  }
  const std::string save = readFile(root / "save" / "net0.sav");
  ASSERT_GT(save.size(), 0u) << Tail(Log(0));
  for (int i : {0, 1}) {
    const std::string log = Log(i);
    EXPECT_NE(log.find("************PLAYER 3 WIPED OUT!!!!!!!!!!!\n"), std::string::npos) << Tail(log);
    EXPECT_NE(log.find("************PLAYER 2 WIPED OUT!!!!!!!!!!!\n"), std::string::npos) << Tail(log);
    EXPECT_NE(log.find("NETWORK GAME WRITTEN AT TURN " + std::to_string(turns) + "\n"), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("OUT OF SYNC"), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("NETWORK GAME ENDED"), std::string::npos) << Tail(log);
    EXPECT_EQ(saveDifference(readFile(root / "save" / ("net" + std::to_string(i) + ".sav")), save), "")
          << "save of machine " << i;
    EXPECT_EQ(endLines(log), endLines(Log(0))) << "machine " << i;
  }
}
INSTANTIATE_TEST_SUITE_P(Rounds, WipeOutRoundTest, ::testing::Values(1, 2, 3));

// Four machines gather at the custom screen through 10 % loss and 10 % reordering, the host's own
// sends through 30 % loss; once all four sit, players 1 and 2 click Leave. Each leaver's machine is
// out of the session at the custom screen and ends there with exit code 0, whatever of the last
// turns the loss took from it; the host and player 3 start, play and write identical games. Four
// rounds with other loss draws, at the network time rate of the games through loss: eight machines
// leaving.
class LeaveRoundTest : public CustomScreenNetplayTest, public ::testing::WithParamInterface<int> {};
TEST_P(LeaveRoundTest, JoinersLeavingThroughTenPercentLossStayAtTheCustomScreen) {
  const int n = 4, round = GetParam();
  const long turns = 100;
  std::vector<pid_t> pids;
  for (int i = 0; i < n; ++i) {
    extraEnv[i] = {{"SOLTARIX_NETPLAY", i == 0 ? "custom:host:4:3" : "custom:join"},
                   {"SOLTARIX_IPX_SEED", std::to_string(1000 * round + 53 + i)},
                   {"SOLTARIX_NET_TIME_RATE", std::to_string(kLossRate)}};
    if (i == 0) extraEnv[i].push_back({"SOLTARIX_NETPLAY_LEAVES", "2"});
    if (i == 1 || i == 2) extraEnv[i].push_back({"SOLTARIX_NETPLAY_LEAVE", "4"});
    pids.push_back(Start(i, n, "LEAVE", turns, 20 * kLossRate, i == 0 ? 30 : 10, 10));
    ASSERT_TRUE(AwaitLine(i, "NETPLAY: player " + std::to_string(i) + " in session SOLT0")) << Tail(Log(i));
  }
  for (int i = 0; i < n; ++i) EXPECT_EQ(Wait(pids[i], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));
  for (int i : {1, 2}) {
    const std::string log = Log(i);
    EXPECT_NE(log.find("NETPLAY: player " + std::to_string(i) + " left the session\n"), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("NETWORK GAME ENDED"), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("NETWORK GAME STARTED"), std::string::npos) << Tail(log);
  }
  const std::string save = readFile(root / "save" / "net0.sav");
  ASSERT_GT(save.size(), 0u) << Tail(Log(0));
  for (int i : {0, 3}) {
    const std::string log = Log(i);
    EXPECT_NE(log.find("NETWORK GAME WRITTEN AT TURN " + std::to_string(turns) + "\n"), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("OUT OF SYNC"), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("NETWORK GAME ENDED"), std::string::npos) << Tail(log);
    EXPECT_EQ(saveDifference(readFile(root / "save" / ("net" + std::to_string(i) + ".sav")), save), "")
          << "save of machine " << i;
  }
}
INSTANTIATE_TEST_SUITE_P(Rounds, LeaveRoundTest, ::testing::Values(1, 2, 3, 4));

// A host has gone, but one advertisement of its session is still heard: the test replays it
// every half second, unchanged, for as long as the joiner runs. The joiner now has the host's
// address (the first free port of the list), so the advertisement names the joiner itself as the
// host. It must not join as the host's player, and its search for the session ends after its
// time limit with the documented code 4.
TEST_F(NetplayTest, AJoinerHearingADeadHostAtItsOwnAddressGivesUpWithCode4) {
  Peer peer(firstPort + 7);
  ASSERT_TRUE(peer.Bound());
  const std::vector<uint8_t> datagram = advertisement(firstPort, "DEADHST", "GONE");
  const int limit = 1;
  const pid_t pid = Start(1, 2, "DEADHST", 1000, limit, 0, 0);
  auto start = std::chrono::steady_clock::now();
  int code = -1;
  while (code == -1 && std::chrono::steady_clock::now() - start < std::chrono::seconds(kStartBound)) {
    peer.Send(firstPort, datagram);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) code = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  }
  if (code == -1) code = Wait(pid, 0);
  const std::string log = Log(1);
  EXPECT_EQ(code, 4) << log;
  EXPECT_EQ(log.find(" in session "), std::string::npos) << log;
  EXPECT_NE(log.find("NETPLAY: the session DEADHST was not found\n"), std::string::npos) << log;
  EXPECT_NE(log.find("NETPLAY: the game did not start\n"), std::string::npos) << log;
}

// A host whose players never come gives up once its set-up time is over (three network time
// limits, here a minute, which its limits' clock, twenty times faster than real time, passes in
// three seconds) and ends with code 4 instead of waiting for ever.
TEST_F(NetplayTest, AHostWhosePlayersNeverComeGivesUpWithCode4) {
  extraEnv[0] = {{"SOLTARIX_NET_TIME_RATE", "20"}};
  const pid_t pid = StartInSession(0, 2, "ALONE", 1000, 20, 0, 0);
  const int code = Wait(pid, kStartBound);
  const std::string log = Log(0);
  EXPECT_EQ(code, 4) << log;
  EXPECT_NE(log.find("NETPLAY: the players did not come in time\nNETPLAY: the game did not start\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("NETWORK GAME STARTED"), std::string::npos) << log;
}

}  // namespace
