// The launcher: its command line, its NET ADDRESS line, the choice and restoring of the handler's
// vector, the handler's commands on the block (refusals, the poll's flags and zeroed tails, the
// re-posting of every completed receive) and the exit code it hands back; through it, the IPX
// driver's datagrams leaving from the node the machine gives itself, and the address settings the
// driver refuses.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "platform/clock.h"
#include "platform/devices/pic.h"
#include "platform/drivers/ipx.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/pc.h"

namespace {

namespace ecb = pc::ipx::ecb;
namespace hdr = pc::ipx::hdr;

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("soltarix_launcher_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    pc::bootHeadless(root.string());
    pc::ipx::Settings s;
    s.firstPort = uint16_t(20000 + ::getpid() % 20000);
    s.ports = 4;
    pc::ipx::reset(s);
  }
  void TearDown() override {
    launcher_release();
    pc::shutdown();
    std::filesystem::remove_all(root);
  }
  // Points real-mode vector v at seg:off.
  void setRealVector(uint8_t v, uint16_t seg, uint16_t off) {
    pc::Regs r;
    r.setAx(0x0201);
    r.setBl(v);
    r.setCx(seg);
    r.setDx(off);
    pc::int386(0x31, r);
  }
  std::pair<uint16_t, uint16_t> realVector(uint8_t v) {
    pc::Regs r;
    r.setAx(0x0200);
    r.setBl(v);
    pc::int386(0x31, r);
    return {r.cx(), r.dx()};
  }
  uint8_t* ecbBuffer(uint32_t i) {
    return pc::memPtr(launcher_block_linear() + sizeof(IPXServiceBlock) + i * ECB_BUFFER_SIZE, ECB_BUFFER_SIZE);
  }
  // Completes receive buffer i as the driver would, with `data` behind the IPX header.
  void complete(uint32_t i, const std::vector<uint8_t>& data, uint8_t code = 0) {
    uint8_t* e = ecbBuffer(i);
    uint32_t total = hdr::kSize + uint32_t(data.size());
    uint8_t* h = e + ecb::kSize;
    h[hdr::kLength] = uint8_t(total >> 8);
    h[hdr::kLength + 1] = uint8_t(total);
    std::memcpy(h + hdr::kSize, data.data(), data.size());
    e[ecb::kCompletion] = code;
    e[ecb::kInUse] = 0;
  }
  std::filesystem::path root;
};

TEST_F(LauncherTest, TheCommandLineCarriesTheWordsAndTheBlockAddress) {
  const char* argv[] = {"MAIN.EXE", "-x", "-t"};
  char words[LAUNCHER_TEXT_SIZE], line[LAUNCHER_TEXT_SIZE];
  ASSERT_TRUE(join_words(3, const_cast<char**>(argv), words));
  EXPECT_STREQ(words, "MAIN.EXE -x -t ");
  ASSERT_TRUE(build_command(words, 123456, line));
  EXPECT_STREQ(line, "DOS4GW MAIN.EXE -x -t  -i 123456");
  ASSERT_TRUE(build_command(words, 0, line));
  EXPECT_STREQ(line, "DOS4GW MAIN.EXE -x -t ");

  // 127 characters (word and blank) fit with the terminator; one more does not.
  std::string w(126, 'a');
  const char* fits[] = {w.c_str()};
  EXPECT_TRUE(join_words(1, const_cast<char**>(fits), words));
  std::string longer(127, 'a');
  const char* tooLong[] = {longer.c_str()};
  EXPECT_FALSE(join_words(1, const_cast<char**>(tooLong), words));
  EXPECT_STREQ(words, "");
  EXPECT_FALSE(build_command(std::string(110, 'b').c_str(), 4294967295u, line));
  EXPECT_STREQ(line, "");
}

TEST_F(LauncherTest, TheNetAddressLinePrintsEachByteSigned) {
  char out[48];
  const uint8_t one[4] = {0, 0, 0, 1}, high[4] = {0xFF, 0, 0, 1};
  format_net_address(one, out, sizeof out);
  EXPECT_STREQ(out, "NET ADDRESS = 0001");
  format_net_address(high, out, sizeof out);
  EXPECT_STREQ(out, "NET ADDRESS = -1001");
}

TEST_F(LauncherTest, TheHandlerTakesTheFirstFreeVectorAndGivesItBack) {
  // 60h and 61h point at code of other programs; 62h at nothing.
  *pc::memPtr(0x5000) = 0x90;
  setRealVector(0x60, 0x0500, 0);
  setRealVector(0x61, 0x0500, 0);
  setRealVector(0x62, 0, 0);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(ipx_detect());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "NET ADDRESS = 0001\n");
  IPXServiceBlock* b = launcher_block();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->vector, 0x62);
  EXPECT_TRUE(pc::hasService(0x62));
  EXPECT_NE(realVector(0x62), std::make_pair(uint16_t(0), uint16_t(0)));
  // Nineteen receives are posted.
  for (uint32_t i = 1; i <= 19; ++i) EXPECT_EQ(ecbBuffer(i)[ecb::kInUse], 0xFE) << i;
  restore_vector();
  EXPECT_FALSE(pc::hasService(0x62));
  EXPECT_EQ(realVector(0x62), std::make_pair(uint16_t(0), uint16_t(0)));
}

TEST_F(LauncherTest, APollFlagsWhatCameZeroesShortTailsAndRepostsEveryCompletion) {
  testing::internal::CaptureStdout();
  ASSERT_TRUE(ipx_detect());
  testing::internal::GetCapturedStdout();
  IPXServiceBlock* b = launcher_block();
  b->arrived[7] = 1;
  std::memset(b->slots[2], 0x5A, IPX_SLOT_SIZE);
  complete(2, std::vector<uint8_t>(100, 0x11));
  complete(3, std::vector<uint8_t>(50, 0x22), 0xFC);  // completed with an error
  b->command = IPXC_POLL;
  ipx_handler_command(b);
  EXPECT_EQ(b->arrived[2], 1);
  EXPECT_EQ(b->arrived[3], 0);
  EXPECT_EQ(b->arrived[7], 0);
  std::vector<uint8_t> expected(IPX_SLOT_SIZE, 0);
  std::fill(expected.begin(), expected.begin() + 100, 0x11);
  EXPECT_EQ(std::vector<uint8_t>(b->slots[2], b->slots[2] + IPX_SLOT_SIZE), expected);
  // Both buffers listen again, the erroneous one too.
  EXPECT_EQ(ecbBuffer(2)[ecb::kInUse], 0xFE);
  EXPECT_EQ(ecbBuffer(3)[ecb::kInUse], 0xFE);
  b->command = IPXC_POLL;
  ipx_handler_command(b);
  for (uint32_t i = 0; i < IPX_SLOTS; ++i) EXPECT_EQ(b->arrived[i], 0) << i;
}

// A poll notes beside each slot where its packet came from, as the IPX header of the receive gives
// it, whatever the packet's own bytes claim; the table lies in the launcher's conventional memory.
TEST_F(LauncherTest, APollNotesWhereEachPacketCameFrom) {
  testing::internal::CaptureStdout();
  ASSERT_TRUE(ipx_detect());
  testing::internal::GetCapturedStdout();
  IPXServiceBlock* b = launcher_block();
  const uint32_t senders = b->senders;  // a packed field: read by value
  ASSERT_NE(senders, 0u);
  ASSERT_LE(senders + IPX_SLOTS * IPX_SENDER_SIZE, pc::kConventionalEnd);
  const uint8_t from[10] = {0, 0, 0, 9, 0xC0, 0xA8, 0, 7, 0x4E, 0x21};
  std::memcpy(ecbBuffer(5) + ecb::kSize + hdr::kSrcNetwork, from, 4);
  std::memcpy(ecbBuffer(5) + ecb::kSize + hdr::kSrcNode, from + 4, 6);
  complete(5, std::vector<uint8_t>(45, 0x33));
  b->command = IPXC_POLL;
  ipx_handler_command(b);
  ASSERT_EQ(b->arrived[5], 1);
  const uint8_t* noted = pc::memPtr(senders + 5 * IPX_SENDER_SIZE, IPX_SENDER_SIZE);
  EXPECT_EQ(std::vector<uint8_t>(noted, noted + 10), std::vector<uint8_t>(from, from + 10));
}

TEST_F(LauncherTest, SendsRefuseOverlongBlocksAndABroadcastSetsAllOnes) {
  testing::internal::CaptureStdout();
  ASSERT_TRUE(ipx_detect());
  testing::internal::GetCapturedStdout();
  IPXServiceBlock* b = launcher_block();
  uint8_t* send = ecbBuffer(0);
  b->length = 541;
  b->command = IPXC_SEND;
  ipx_handler_command(b);
  EXPECT_EQ(send[ecb::kFragmentCount], 0);  // nothing was prepared
  b->length = 45;
  b->rowCount = 9;
  b->command = IPXC_SEND_ROWS;
  ipx_handler_command(b);
  EXPECT_EQ(send[ecb::kFragmentCount], 0);
  b->command = IPXC_BROADCAST;
  ipx_handler_command(b);
  EXPECT_EQ(send[ecb::kFragmentCount], 2);
  const uint8_t ones[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(b->destNode, ones, 6), 0);
  EXPECT_EQ(std::memcmp(b->destNetwork, ones, 4), 0);
  // A send to node 0 or to this machine itself is refused by the driver.
  uint64_t refused = pc::ipx::refusedSends();
  std::memset(b->destNode, 0, 6);
  b->command = IPXC_SEND;
  ipx_handler_command(b);
  std::memcpy(b->destNode, b->ownNode, 6);
  ipx_handler_command(b);
  EXPECT_EQ(pc::ipx::refusedSends(), refused + 2);
}

// The handler, called as the 32-bit side calls it (DPMI 0300h on its vector), ends as an interrupt
// routine does: with a non-specific end of interrupt, which frees the interrupt controller's line
// of highest priority still in service, whatever the command was.
TEST_F(LauncherTest, EveryHandlerCallEndsWithANonSpecificEndOfInterrupt) {
  testing::internal::CaptureStdout();
  ASSERT_TRUE(ipx_detect());
  testing::internal::GetCapturedStdout();
  IPXServiceBlock* b = launcher_block();
  uint16_t segment = 0, selector = 0, largest = 0;
  ASSERT_TRUE(pc::dosAllocParagraphs(4, segment, selector, largest));
  auto callHandler = [&](uint16_t command) {
    b->command = command;
    std::memset(pc::memPtr(uint32_t(segment) * 16u, 50), 0, 50);
    pc::Regs r;
    r.setAx(0x0300);
    r.setBl(uint8_t(b->vector));
    r.edi = uint32_t(segment) * 16u;
    pc::int386(0x31, r);
    EXPECT_FALSE(r.carry);
  };
  // Lines 5 and 7 (both masked, so no poll point delivers them again) in service: each call
  // frees the one of highest priority, 5 before 7; the unknown command 9 too.
  for (int irq : {5, 7}) {
    pc::pic::request(irq);
    pc::pic::acknowledge(irq);
  }
  ASSERT_EQ(pc::pic::inServiceRegister(), 0xA0);
  callHandler(9);
  EXPECT_EQ(pc::pic::inServiceRegister(), 0x80);
  callHandler(IPXC_POLL);
  EXPECT_EQ(pc::pic::inServiceRegister(), 0x00);
  pc::dosFreeSelector(selector);
}

// A poll gives the network a moment: one that hears nothing counts a tick of idle time on the
// headless clock (so that a resend every 100 ticks does not take 100 such moments); one that finds
// a datagram already there returns at once and counts none.
TEST_F(LauncherTest, APollThatHearsNothingCountsATickOfIdleTimeAndOneThatHearsADatagramNone) {
  testing::internal::CaptureStdout();
  ASSERT_TRUE(ipx_detect());
  testing::internal::GetCapturedStdout();
  IPXServiceBlock* b = launcher_block();
  b->command = IPXC_POLL;
  int64_t before = pc::clockTicks();
  ipx_handler_command(b);
  EXPECT_EQ(pc::clockTicks() - before, 2);  // the read's own tick and the idle one
  for (uint32_t i = 0; i < IPX_SLOTS; ++i) EXPECT_EQ(b->arrived[i], 0) << i;

  uint8_t node[6];
  pc::ipx::ownNode(node);
  std::vector<uint8_t> datagram(hdr::kSize + 10, 0x33);
  datagram[hdr::kDestSocket] = datagram[hdr::kDestSocket + 1] = 0x47;  // socket 4747h
  const int other = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(other, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(uint16_t(node[4] << 8 | node[5]));
  ASSERT_EQ(::sendto(other, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
            ssize_t(datagram.size()));
  ::close(other);
  before = pc::clockTicks();
  ipx_handler_command(b);
  EXPECT_EQ(pc::clockTicks() - before, 1);
  int arrived = 0;
  for (uint32_t i = 0; i < IPX_SLOTS; ++i) arrived += b->arrived[i];
  EXPECT_EQ(arrived, 1);
}

// A UDP socket of the test at 127.0.0.1: another machine on the network.
class Stranger {
 public:
  explicit Stranger(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in a = at(INADDR_LOOPBACK, port);
    bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    timeval tv{0, 200000};
    if (fd_ >= 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  ~Stranger() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Bound() const { return bound_; }
  // Where the next datagram came from (address, port), or {0, 0} when none came.
  std::pair<uint32_t, uint16_t> ReceiveFrom() {
    uint8_t buf[2048];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    if (::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &length) <= 0) return {0, 0};
    return {ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
  }
  // A datagram for socket 4747h whose IPX header names `claimed` as its sender.
  void SendClaiming(uint32_t ip, uint16_t port, const uint8_t claimed[6]) {
    std::vector<uint8_t> datagram(hdr::kSize + 45, 0x5C);
    datagram[hdr::kDestSocket] = datagram[hdr::kDestSocket + 1] = 0x47;
    std::memcpy(datagram.data() + hdr::kSrcNode, claimed, 6);
    const sockaddr_in to = at(ip, port);
    ::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  static sockaddr_in at(uint32_t ip, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    return a;
  }

 private:
  int fd_ = -1;
  bool bound_ = false;
};

// A machine reached at a second address of the computer (127.0.0.2, from which the loopback would
// send as 127.0.0.1 by route) sends every datagram from that address, the one its node gives: its
// peers see it as the node it gives itself. It still hears what comes to the broadcast address
// (127.0.0.1) and to its own address, but not its own broadcast coming back through the broadcast
// address. A datagram of another machine is noted as coming from that machine, whatever its
// header claims. Beside it the control of a machine at 127.0.0.1.
TEST_F(LauncherTest, EveryDatagramLeavesFromTheNodeTheMachineGivesItselfAndIsNotedFromItsRealSender) {
  for (const uint32_t address : {0x7F000001u, 0x7F000002u}) {
    SCOPED_TRACE(address == 0x7F000001u ? "at 127.0.0.1" : "at 127.0.0.2");
    launcher_release();
    pc::ipx::Settings s;
    s.firstPort = uint16_t(20000 + ::getpid() % 20000);
    s.ports = 4;
    s.address = address;
    s.broadcast = 0x7F000001u;
    pc::ipx::reset(s);
    const uint16_t strangerPort = uint16_t(s.firstPort + 3);
    Stranger stranger(strangerPort);
    ASSERT_TRUE(stranger.Bound());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ipx_detect());
    testing::internal::GetCapturedStdout();
    IPXServiceBlock* b = launcher_block();
    const uint8_t own[6] = {uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address),
                            uint8_t(s.firstPort >> 8), uint8_t(s.firstPort)};
    ASSERT_EQ(std::vector<uint8_t>(b->ownNode, b->ownNode + 6), std::vector<uint8_t>(own, own + 6));
    const std::pair<uint32_t, uint16_t> fromOwnNode{address, s.firstPort};

    // To the stranger's node, then a broadcast: both come from this machine's node.
    b->length = 45;
    const uint8_t strangerNode[6] = {127, 0, 0, 1, uint8_t(strangerPort >> 8), uint8_t(strangerPort)};
    std::memcpy(b->destNode, strangerNode, 6);
    b->command = IPXC_SEND;
    ipx_handler_command(b);
    EXPECT_EQ(stranger.ReceiveFrom(), fromOwnNode);
    b->command = IPXC_BROADCAST;
    ipx_handler_command(b);
    EXPECT_EQ(stranger.ReceiveFrom(), fromOwnNode);
    b->command = IPXC_POLL;
    ipx_handler_command(b);
    for (uint32_t i = 0; i < IPX_SLOTS; ++i) EXPECT_EQ(b->arrived[i], 0) << "its own broadcast in slot " << i;

    // The stranger's datagrams to the broadcast address and to this machine's address, each
    // claiming to come from this machine's node: noted as the stranger's.
    stranger.SendClaiming(s.broadcast, s.firstPort, own);
    stranger.SendClaiming(address, s.firstPort, own);
    b->command = IPXC_POLL;
    ipx_handler_command(b);
    const uint8_t noted[10] = {0, 0, 0, 1, 127, 0, 0, 1, uint8_t(strangerPort >> 8), uint8_t(strangerPort)};
    int arrived = 0;
    for (uint32_t i = 1; i < IPX_SLOTS; ++i) {
      if (!b->arrived[i]) continue;
      ++arrived;
      const uint8_t* sender = pc::memPtr(b->senders + i * IPX_SENDER_SIZE, IPX_SENDER_SIZE);
      EXPECT_EQ(std::vector<uint8_t>(sender, sender + 10), std::vector<uint8_t>(noted, noted + 10)) << "slot " << i;
    }
    EXPECT_EQ(arrived, 2);
  }
}

// The address a machine is reached at must be one of its own unicast addresses, from which its
// datagrams can leave for the broadcast address: anything else stops the program, naming it, where
// it would otherwise send nothing any peer could answer. A second loopback address is the
// machine's own.
TEST(IpxSettings, AnAddressThatIsNotTheMachinesOwnStopsTheProgramNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* address;
    const char* broadcast;
    const char* message;
  } cases[] = {
      {"192.0.2.7", "127.0.0.1",
       "SOLTARIX_IPX_ADDRESS=\"192.0.2.7\" cannot be used: it is not an address of this machine, which sends from "
       "its own addresses only."},
      {"0.0.0.0", "127.0.0.1", "SOLTARIX_IPX_ADDRESS=\"0.0.0.0\" cannot be used: it is not an address of this machine"},
      {"224.0.0.1", "127.0.0.1", "SOLTARIX_IPX_ADDRESS=\"224.0.0.1\" cannot be used: it is not an address"},
      {"255.255.255.255", "127.0.0.1", "SOLTARIX_IPX_ADDRESS=\"255.255.255.255\" cannot be used: it is not an address"},
      {"127.0.0.2", "192.0.2.255",
       "SOLTARIX_IPX_BROADCAST=\"192.0.2.255\" cannot be used: no datagram goes there from "
       "SOLTARIX_IPX_ADDRESS=\"127.0.0.2\" \\("},
  };
  for (const Case& c : cases) {
    ::setenv("SOLTARIX_IPX_ADDRESS", c.address, 1);
    ::setenv("SOLTARIX_IPX_BROADCAST", c.broadcast, 1);
    EXPECT_EXIT(pc::ipx::settingsFromEnvironment(), testing::ExitedWithCode(1), c.message) << c.address;
  }
  ::setenv("SOLTARIX_IPX_ADDRESS", "127.0.0.2", 1);
  ::setenv("SOLTARIX_IPX_BROADCAST", "127.0.0.1", 1);
  EXPECT_EQ(pc::ipx::settingsFromEnvironment().address, 0x7F000002u);
  // Without a driver the address is never used.
  ::setenv("SOLTARIX_IPX", "0", 1);
  ::setenv("SOLTARIX_IPX_ADDRESS", "192.0.2.7", 1);
  EXPECT_FALSE(pc::ipx::settingsFromEnvironment().present);
  for (const char* v : {"SOLTARIX_IPX", "SOLTARIX_IPX_ADDRESS", "SOLTARIX_IPX_BROADCAST"}) ::unsetenv(v);
}

int g_seenArgc = 0;
std::vector<std::string> g_seenArgs;
int programFailing(int argc, char** argv) {
  g_seenArgc = argc;
  g_seenArgs.assign(argv, argv + argc);
  return 3;
}

TEST_F(LauncherTest, TheLauncherStartsTheProgramWithTheBlockAndReturnsItsExitCode) {
  const char* argv[] = {"main", "-xGAME"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(launcher_main(2, const_cast<char**>(argv), programFailing), 3);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(g_seenArgc, 4);
  EXPECT_EQ(g_seenArgs[0], "main");
  EXPECT_EQ(g_seenArgs[1], "-xGAME");
  EXPECT_EQ(g_seenArgs[2], "-i");
  uint32_t linear = uint32_t(std::stoul(g_seenArgs[3]));
  EXPECT_GT(linear, 0u);
  EXPECT_LE(linear + sizeof(IPXServiceBlock), pc::kConventionalEnd);
  // The vector is back and the block is gone after the program.
  EXPECT_EQ(launcher_block(), nullptr);
  for (uint8_t v = 0x60; v <= 0x65; ++v) EXPECT_FALSE(pc::hasService(v));

  pc::ipx::Settings none;
  none.present = false;
  pc::ipx::reset(none);
  EXPECT_EQ(launcher_main(2, const_cast<char**>(argv), programFailing), 3);
  EXPECT_EQ(g_seenArgs, (std::vector<std::string>{"main", "-xGAME"}));
}

}  // namespace
