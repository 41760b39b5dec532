// Machines reached at other addresses of one computer than 127.0.0.1, from which the loopback
// would send by route: three `main` processes over the virtual IPX driver, a host or a joiner at
// 127.0.0.2 or 127.0.0.3, play a scripted game in which every player gives band orders (each
// order's list of creatures goes from its sender to every other member directly, so every member
// must know every other from the host's tables). Beside them the control of all three at
// 127.0.0.1, and a table forged as the host's by another machine on the network, which no member
// takes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "NETWORK2/DOS/ipxsession.h"
#include "platform/drivers/ipx.h"
#include "tests/support/build_programs.h"
#include "tests/support/net_machines.h"

namespace netaddress {

namespace fs = std::filesystem;
using testsupport::endLines;
using testsupport::readFile;

constexpr int kMachines = 3;
constexpr long kTurns = 200;
constexpr const char* kBandTurns = "100,150";
// The network time rate of the games: the resends and the host's advertisements come ten times
// sooner, and the time limit of 200 network seconds is 20 seconds of real time.
constexpr int kRate = 10;

class AddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    binary = testsupport::mainBinary();
    if (binary.empty()) GTEST_SKIP() << "the game program is not built beside the tests";
    root = fs::temp_directory_path() / ("soltarix_address_" + std::to_string(::getpid()));
    fs::remove_all(root);
    ASSERT_TRUE(testsupport::writeNetGameInstallation(root.string()));
    ports = std::make_unique<testsupport::PortLease>(491);
  }
  void TearDown() override {
    if (!root.empty()) fs::remove_all(root);
  }

  // Starts machine i (0 hosts) reached at `address`; returns its process id once it is in the
  // session, as players take turns to join a session they can see, calling `meanwhile` while it
  // waits.
  pid_t StartInSession(int i, const std::string& address, const std::string& session,
                       const std::function<void()>& meanwhile = {}) {
    fs::remove(root / LogName(i));
    const pid_t pid = ::fork();
    if (pid == 0) {
      const std::string log = (root / LogName(i)).string();
      if (!std::freopen(log.c_str(), "w", stdout) || !std::freopen(log.c_str(), "a", stderr)) ::_exit(99);
      const std::pair<const char*, std::string> settings[] = {
          {"SOLTARIX_ROOT", root.string()},
          {"SOLTARIX_HEADLESS", "1"},
          {"SOLTARIX_CD", ""},
          {"SOLTARIX_IPX", "1"},
          {"SOLTARIX_IPX_PORT", std::to_string(ports->First())},
          {"SOLTARIX_IPX_PORTS", "8"},
          {"SOLTARIX_IPX_ADDRESS", address},
          {"SOLTARIX_IPX_BROADCAST", "127.0.0.1"},
          {"SOLTARIX_IPX_LOSS", "0"},
          {"SOLTARIX_IPX_REORDER", "0"},
          {"SOLTARIX_NET_TIME_RATE", std::to_string(kRate)},
          {"SOLTARIX_NET_TIMEOUT", std::to_string(20 * kRate)},
          {"SOLTARIX_NETPLAY", i == 0 ? "host:" + std::to_string(kMachines) : std::string("join")},
          {"SOLTARIX_NETPLAY_TURNS", std::to_string(kTurns)},
          {"SOLTARIX_NETPLAY_SEED", std::to_string(101 * (i + 1))},
          {"SOLTARIX_NETPLAY_SAVE", "save\\net" + std::to_string(i) + ".sav"},
          {"SOLTARIX_NETPLAY_GROUP", kBandTurns}};
      ::unsetenv("SOLTARIX_FRAMES");
      for (const auto& [name, value] : settings) ::setenv(name, value.c_str(), 1);
      const std::string x = "-x" + session;
      ::execl(binary.c_str(), binary.c_str(), x.c_str(), static_cast<char*>(nullptr));
      ::_exit(98);
    }
    EXPECT_TRUE(AwaitLine(i, " in session " + session + "\n", meanwhile)) << "machine " << i << ":\n" << Tail(Log(i));
    return pid;
  }

  // Waits until machine i's log holds `line`, at most kStartBound seconds of wall-clock time (a
  // bound on a run that hangs, generous for a busy machine) and no longer than the machine's game
  // goes on, calling `meanwhile` between looks.
  bool AwaitLine(int i, const std::string& line, const std::function<void()>& meanwhile = {}) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kStartBound);
    for (std::string log = Log(i); log.find(line) == std::string::npos; log = Log(i)) {
      if (std::chrono::steady_clock::now() > until || log.find("NETPLAY: the game did not start") != std::string::npos ||
          log.find("NETWORK GAME ENDED") != std::string::npos)
        return false;
      if (meanwhile) meanwhile();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // Every machine ended with code 0, every player's band orders of every band turn reached every
  // machine, and all wrote the same game with the same end lines.
  void ExpectPlayedInStep(const std::vector<pid_t>& pids) {
    for (int i = 0; i < kMachines; ++i)
      EXPECT_EQ(testsupport::waitForExit(pids[size_t(i)], kPlayBound), 0) << "machine " << i << ":\n" << Tail(Log(i));
    const std::string save0 = readFile(root / "save" / "net0.sav");
    ASSERT_GT(save0.size(), 0u) << Tail(Log(0));
    for (int i = 0; i < kMachines; ++i) {
      const std::string log = Log(i);
      SCOPED_TRACE("machine " + std::to_string(i) + ":\n" + Tail(log));
      EXPECT_NE(log.find("NETWORK GAME STARTED WITH " + std::to_string(kMachines) + " PLAYERS"), std::string::npos);
      EXPECT_NE(log.find("NETWORK GAME WRITTEN AT TURN " + std::to_string(kTurns) + "\n"), std::string::npos);
      EXPECT_EQ(log.find("NETWORK GAME ENDED"), std::string::npos);
      EXPECT_EQ(log.find("OUT OF SYNC"), std::string::npos);
      for (const char* t : {"100", "150"})
        for (int p = 0; p < kMachines; ++p)
          EXPECT_NE(log.find(std::string(t) + ":(18)[p=" + std::to_string(p) + "]0,"), std::string::npos)
              << "player " << p << "'s band order at turn " << t;
      EXPECT_EQ(testsupport::countOf(log, "EXCHANGE COMPLETE"), size_t(2 * kMachines));
      EXPECT_TRUE(readFile(root / "save" / ("net" + std::to_string(i) + ".sav")) == save0) << "its save";
      EXPECT_EQ(endLines(log), endLines(Log(0)));
    }
  }

  static std::string LogName(int i) { return "machine" + std::to_string(i) + ".log"; }
  std::string Log(int i) { return readFile(root / LogName(i)); }
  static std::string Tail(const std::string& log) { return log.size() > 3000 ? log.substr(log.size() - 3000) : log; }

  static constexpr int kStartBound = 300;
  static constexpr int kPlayBound = 600;

  std::string binary;
  fs::path root;
  std::unique_ptr<testsupport::PortLease> ports;
};

// Where each machine is reached: the host first, then the joiners in the order they join.
struct AddressCase {
  const char* name;
  const char* address[kMachines];
  friend void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }
};
class ReachedAtTest : public AddressTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(ReachedAtTest, EveryMemberTakesTheHostsTablesAndAllPlayTheirBandOrdersInStep) {
  std::vector<pid_t> pids;
  for (int i = 0; i < kMachines; ++i) pids.push_back(StartInSession(i, GetParam().address[i], "ADDRESS"));
  ExpectPlayedInStep(pids);
}
INSTANTIATE_TEST_SUITE_P(Machines, ReachedAtTest,
                         ::testing::Values(AddressCase{"AllAtOneAddress", {"127.0.0.1", "127.0.0.1", "127.0.0.1"}},
                                           AddressCase{"HostAtASecondAddress", {"127.0.0.2", "127.0.0.1", "127.0.0.1"}},
                                           AddressCase{"EachAtAnAddressOfItsOwn", {"127.0.0.2", "127.0.0.3", "127.0.0.4"}}),
                         [](const ::testing::TestParamInfo<AddressCase>& c) { return std::string(c.param.name); });

// While the session is set up, another machine on the network answers the host's advertisements
// (the host reached at 127.0.0.2) with copies that claim to be the host's, newer, with a player
// GHOST who does not exist, sent to every member already in the session. A member that took one
// would wait for GHOST's band orders and end the game; none takes them, and the three play in step.
TEST_F(AddressTest, ATableForgedAsTheHostsByAnotherMachineIsRefused) {
  // Another machine on the network, on the last port of the rendezvous list.
  testsupport::LoopbackPeer stranger(ports->First() + 7);
  ASSERT_TRUE(stranger.Bound());
  int inSession = 0;  // machines in the session: machine i holds port First() + i
  int forged = 0;     // forged tables sent to a member
  // At each look the stranger reads what it heard since the last one, a bounded number of
  // datagrams without waiting, and forges the newest advertisement among them. A headless host
  // advertises every few milliseconds of real time or oftener while it sets up (its clock moves on
  // at each reading): a look that read on until the network had been silent for 20 ms never
  // ended, the test never looked at the machines again, and the host's time for its players ran
  // out before the last machine was started.
  auto forge = [&] {
    IPXSession ad{};
    std::vector<uint8_t> newest;
    for (int n = 0; n < 256; ++n) {
      std::vector<uint8_t> d = stranger.Receive(false);
      if (d.empty()) break;
      if (d.size() != pc::ipx::hdr::kSize + sizeof(IPXSession)) continue;
      IPXSession heard;
      std::memcpy(&heard, d.data() + pc::ipx::hdr::kSize, sizeof heard);
      if (heard.header.type != IPXT_ADVERT || heard.header.player >= 8 || heard.numPlayers >= 8) continue;
      ad = heard;
      newest = std::move(d);
    }
    if (newest.empty() || inSession < 2) return;
    for (IPXPlayerRow& row : ad.rows) {
      if (row.inUse == 1) continue;
      const uint8_t nobody[6] = {127, 0, 0, 1, uint8_t((ports->First() + 6) >> 8), uint8_t(ports->First() + 6)};
      std::memcpy(row.node, nobody, 6);
      std::memcpy(row.network, ad.rows[ad.header.player].network, 4);
      std::strcpy(row.name, "GHOST");
      row.inUse = 1;
      break;
    }
    ++ad.numPlayers;
    ++ad.header.count;
    ad.header.turn += 1000;
    std::memcpy(newest.data() + pc::ipx::hdr::kSize, &ad, sizeof ad);
    for (int i = 1; i < inSession; ++i, ++forged) stranger.Send(ports->First() + i, newest);
  };
  std::vector<pid_t> pids;
  for (int i = 0; i < kMachines; ++i) {
    pids.push_back(StartInSession(i, i == 0 ? "127.0.0.2" : "127.0.0.1", "FORGED", forge));
    inSession = i + 1;
  }
  // The forgeries go on until every machine plays.
  for (int i = 0; i < kMachines; ++i) EXPECT_TRUE(AwaitLine(i, "NETWORK GAME STARTED", forge)) << Tail(Log(i));
  EXPECT_GT(forged, 0);
  ExpectPlayedInStep(pids);
  for (int i = 0; i < kMachines; ++i) EXPECT_EQ(Log(i).find("GHOST"), std::string::npos) << Tail(Log(i));
}

}  // namespace netaddress
