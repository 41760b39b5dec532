// The serial back end on the virtual UARTs: opening a port (device block fields, vector, IRQ
// mask), speeds, the frame format and checksum, the time limit of an exchange, a full receive
// ring, modem answers, the modem configuration file and the dial number's length.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "NETWORK2/DOS/lqnetwork.h"
#include "NETWORK2/DOS/netwait.h"
#include "NETWORK2/DOS/serial.h"
#include "platform/clock.h"
#include "platform/devices/uart.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "tests/support/free_port.h"

namespace {

// Offsets of the device block.
constexpr uint32_t kBase = 14, kVector = 16, kIrq = 18, kTxWrite = 20, kRxWrite = 28, kRxRead = 32, kBps = 36,
                   kPort = 44, kCreator = 45, kSequence = 46, kUartType = 47, kDialType = 48, kState = 49,
                   kNames = 50, kTx = 336, kRx = 2384;

class SerialTest : public ::testing::Test {
 protected:
  // The two ends of a cable over loopback meet as the system's sockets let them: the virtual clock
  // alone does not wait for that, so each tick also gives the machine a moment (a bound of some
  // seconds against a hang; on a busy machine a handshake can take more than no time at all).
  static void AwaitBothEnds() {
    for (int i = 0; i < 5000 && !(pc::uart::connected(0) && pc::uart::connected(1)); ++i) {
      pc::waitTicks(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("soltarix_serial_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    pc::bootHeadless(root.string());
    net_set_time_limit_ms(60000);
    _NetworkServiceFunction = {};
  }
  void TearDown() override {
    testing::internal::CaptureStdout();  // closing a port reports it
    LqNetworkReset();
    testing::internal::GetCapturedStdout();
    pc::shutdown();
    std::filesystem::remove_all(root);
  }
  uint8_t* Open(SLONG port) {
    testing::internal::CaptureStdout();
    dev = LqCommInit(port);
    out = testing::internal::GetCapturedStdout();
    return reinterpret_cast<uint8_t*>(dev);
  }
  static uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
  static uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
  // Puts bytes into the receive ring as the interrupt handler would.
  void Receive(uint8_t* d, const std::string& bytes) {
    uint32_t w = get32(d + kRxWrite);
    for (char c : bytes) d[kRx + (w++ % 2048)] = uint8_t(c);
    std::memcpy(d + kRxWrite, &w, 4);
  }
  std::string Frame(char letter, uint8_t seq, const std::string& data) {
    uint8_t x = 0;
    for (char c : data) x ^= uint8_t(c);
    return std::string{'P', letter, char(x), char(seq)} + data;
  }
  TqSerialDev* dev = nullptr;
  std::string out;
  std::filesystem::path root;
};

TEST_F(SerialTest, OpeningCom2FillsTheDeviceHooksVectorBAndUnmasksIrq3) {
  uint8_t* d = Open(1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(out.substr(0, 27), "NEW ALLOCATION \nsize 300\nSD");
  EXPECT_NE(out.find("FLAGS = 1\nSTANDARD UART 16550\nPORT 0x2f8 INT 0xb IRQ 0x3\n"), std::string::npos) << out;
  EXPECT_EQ(pc::memLinear(d) % 16, 0u);
  EXPECT_LT(pc::memLinear(d) + 4448, pc::kConventionalEnd);
  EXPECT_EQ(d[0], 0xEB);
  EXPECT_EQ(get16(d + kBase), 0x2F8);
  EXPECT_EQ(get16(d + kVector), 0x0B);
  EXPECT_EQ(get16(d + kIrq), 3);
  EXPECT_EQ(get32(d + kBps), 9600u);
  EXPECT_EQ(d[kPort], 1);
  EXPECT_EQ(d[kUartType], 1);
  EXPECT_EQ(d[kDialType], 1);
  EXPECT_EQ(d[kState], 2);
  EXPECT_NE(pc::getVector(0x0B), nullptr);
  EXPECT_EQ(pc::inp(0x21) & 0x08, 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(LqCommDeInit(dev), 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("SD->ID = 1, PTR "), std::string::npos);
  EXPECT_EQ(pc::inp(0x21) & 0x08, 0x08);
  EXPECT_EQ(pc::getVector(0x0B), nullptr);
  uint8_t* again = Open(1);
  EXPECT_EQ(again, d);
  EXPECT_EQ(out.substr(0, 18), "ALREADY ALLOCATED\n");
  EXPECT_EQ(LqCommInit(4), nullptr);
}

// With no conventional memory left for the device COM4 cannot be opened: the start fails and the
// port stays the current service, whose calls answer as the serial column does.
TEST_F(SerialTest, AStartWithoutMemoryForThePortFailsAndKeepsTheSerialService) {
  uint16_t segment = 0, selector = 0, largest = 0;
  ASSERT_FALSE(pc::dosAllocParagraphs(0xFFFF, segment, selector, largest));
  ASSERT_TRUE(pc::dosAllocParagraphs(largest, segment, selector, largest));
  TqNetworkService s{nullptr, 7, NST_COM4, 1};
  testing::internal::CaptureStdout();
  EXPECT_EQ(LqNetworkServiceStart(&s), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FAILED ALLOCATION\n");
  pc::dosFreeSelector(selector);
  EXPECT_EQ(NetworkServicePtr.Type, NST_COM4);
  EXPECT_EQ(NetworkServicePtr.Id, nullptr);
  EXPECT_EQ(LqNetworkSessionStop(0), -1);
  EXPECT_EQ(LqNetworkSetBaud(9600), -1);
  EXPECT_EQ(LqNetworkSessionNumberPlayers(), -1);
  TqNetworkSession session{};
  EXPECT_EQ(LqNetworkSessionCreate(&session, "HOST"), -1);
  EXPECT_EQ(LqNetworkReset(), -1);
  EXPECT_EQ(NetworkServicePtr.Type, NST_NONE);
}

TEST_F(SerialTest, SpeedsAreLimitedTo300And115200) {
  uint8_t* d = Open(0);
  EXPECT_EQ(LqCommSetBaud(50, 0), 1);
  EXPECT_EQ(get32(d + kBps), 300u);
  pc::outp(0x3FB, 0x83);
  EXPECT_EQ(pc::inp(0x3F8) | pc::inp(0x3F9) << 8, 384);
  pc::outp(0x3FB, 3);
  EXPECT_EQ(LqCommSetBaud(1000000, 0), 1);
  EXPECT_EQ(get32(d + kBps), 115200u);
  EXPECT_EQ(LqCommSetBaud(9600, 2), -1);  // not opened
}

TEST_F(SerialTest, TheCreatorTakesTheFrameWithTheRightChecksumAndAnswersInKind) {
  uint8_t* d = Open(0);
  d[kCreator] = 1;
  std::string good = "ABCDEFGHIJK";
  std::string bad = Frame('k', 1, good);
  bad[2] ^= 1;  // wrong checksum
  Receive(d, bad + Frame('k', 1, good));
  uint8_t own[11], got[11] = {};
  std::memcpy(own, "abcdefghijk", 11);
  const uint32_t tx = get32(d + kTxWrite);
  EXPECT_EQ(LqCommSend(dev, own, 11, got), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 11), good);
  EXPECT_EQ(d[kSequence], 1);
  std::string sent(reinterpret_cast<char*>(d + kTx + tx), get32(d + kTxWrite) - tx);
  EXPECT_EQ(sent, Frame('h', 1, "abcdefghijk"));
}

// The creator's turn exchange: each slot goes in frames of at most 11 data bytes, one sequence
// number each; once stopped, an exchange sends nothing, and the front end's stop answers -1.
TEST_F(SerialTest, AnExchangeGoesInFramesOf11BytesAndAStoppedOneSendsNothing) {
  TqNetworkService s{nullptr, 7, NST_COM1, 1};
  testing::internal::CaptureStdout();
  ASSERT_EQ(LqNetworkServiceStart(&s), 1);
  testing::internal::GetCapturedStdout();
  dev = static_cast<TqSerialDev*>(NetworkServicePtr.Id);
  uint8_t* d = reinterpret_cast<uint8_t*>(dev);
  d[kCreator] = 1;
  const std::string host19 = "ABCDEFGHIJKLMNOPQRS", join19 = "abcdefghijklmnopqrs";
  Receive(d, Frame('k', 1, join19.substr(0, 11)) + Frame('k', 2, join19.substr(11)));
  std::string slots = host19 + std::string(19, 0);
  uint32_t tx = get32(d + kTxWrite);
  EXPECT_EQ(LqNetworkExchange(slots.data(), 19), 1);
  EXPECT_EQ(slots.substr(19), join19);
  auto sentSince = [&](uint32_t from) {
    std::string out;
    for (uint32_t i = from; i != get32(d + kTxWrite); ++i) out += char(d[kTx + i % 2048]);
    return out;
  };
  EXPECT_EQ(sentSince(tx), Frame('h', 1, "ABCDEFGHIJK") + Frame('h', 2, "LMNOPQRS"));

  // 22 bytes: two frames of 11 and no third.
  const std::string host22 = "0123456789abcdefghijkl", join22 = "ZYXWVUTSRQPONMLKJIHGFE";
  Receive(d, Frame('k', 3, join22.substr(0, 11)) + Frame('k', 4, join22.substr(11)));
  slots = host22 + std::string(22, 0);
  tx = get32(d + kTxWrite);
  EXPECT_EQ(LqNetworkExchange(slots.data(), 22), 1);
  EXPECT_EQ(slots.substr(22), join22);
  EXPECT_EQ(sentSince(tx), Frame('h', 3, "0123456789a") + Frame('h', 4, "bcdefghijkl"));
  EXPECT_EQ(d[kSequence], 4);

  EXPECT_EQ(LqNetworkSessionStop(0), -1);
  EXPECT_EQ(d[kState], 1);
  EXPECT_EQ(d[kSequence], 0);
  tx = get32(d + kTxWrite);
  slots = host19 + std::string(19, 'x');
  EXPECT_EQ(LqNetworkExchange(slots.data(), 19), 1);
  EXPECT_EQ(get32(d + kTxWrite), tx);
  EXPECT_EQ(slots.substr(19), std::string(19, 'x'));
}

// A block from one player to the other goes as the turn's slots do, in frames of at most 11
// bytes with the next sequence numbers: the sending end's frames carry the block, the receiving
// end's carry zeros. Only the player at the other end can send or be sent to, and a stopped link
// carries nothing.
TEST_F(SerialTest, ABlockCrossesTheLinkInFramesOf11BytesEachWay) {
  TqNetworkService s{nullptr, 7, NST_COM1, 1};
  testing::internal::CaptureStdout();
  ASSERT_EQ(LqNetworkServiceStart(&s), 1);
  testing::internal::GetCapturedStdout();
  dev = static_cast<TqSerialDev*>(NetworkServicePtr.Id);
  uint8_t* d = reinterpret_cast<uint8_t*>(dev);
  d[kCreator] = 1;
  auto sentSince = [&](uint32_t from) {
    std::string out;
    for (uint32_t i = from; i != get32(d + kTxWrite); ++i) out += char(d[kTx + i % 2048]);
    return out;
  };
  std::string block = "0123456789ABC";  // 13 bytes: frames of 11 and 2
  Receive(d, Frame('k', 1, std::string(11, 0)) + Frame('k', 2, std::string(2, 0)));
  uint32_t tx = get32(d + kTxWrite);
  EXPECT_EQ(LqNetworkSend(0xFFFF, block.data(), 13), 1);
  EXPECT_EQ(sentSince(tx), Frame('h', 1, "0123456789A") + Frame('h', 2, "BC"));

  const std::string theirs = "abcdefghijklm";
  Receive(d, Frame('k', 3, theirs.substr(0, 11)) + Frame('k', 4, theirs.substr(11)));
  std::string got(13, 'x');
  tx = get32(d + kTxWrite);
  EXPECT_EQ(LqNetworkReceive(1, got.data(), 13), 1);
  EXPECT_EQ(got, theirs);
  EXPECT_EQ(sentSince(tx), Frame('h', 3, std::string(11, 0)) + Frame('h', 4, std::string(2, 0)));
  EXPECT_EQ(d[kSequence], 4);

  tx = get32(d + kTxWrite);
  EXPECT_EQ(LqNetworkReceive(0, got.data(), 13), -1) << "from itself";
  EXPECT_EQ(LqNetworkSend(2, block.data(), 13), -1) << "to a player the link does not have";
  EXPECT_EQ(LqNetworkSend(1, block.data(), 0), 1);
  EXPECT_EQ(get32(d + kTxWrite), tx);
  LqNetworkSessionStop(0);
  tx = get32(d + kTxWrite);
  EXPECT_EQ(LqNetworkSend(1, block.data(), 13), -1);
  EXPECT_EQ(LqNetworkReceive(1, got.data(), 13), -1);
  EXPECT_EQ(get32(d + kTxWrite), tx);
}

TEST_F(SerialTest, AJoinerWithNoAnswerGivesUpNamingTheCreator) {
  uint8_t* d = Open(0);
  d[kCreator] = 0;
  net_set_time_limit_ms(50);
  uint8_t slots[2 * 19] = {};
  std::memset(slots + 19, 'j', 19);
  EXPECT_EQ(LqCommExchange(0, slots, 19), Lq_NETWORK_GIVEN_UP);
  EXPECT_EQ(serial_missing_player(), 0);
  // Its frame, written again and again: the joiner's letter and eleven bytes of its slot.
  std::string last;
  for (uint32_t i = get32(d + kTxWrite) - 15; i != get32(d + kTxWrite); ++i) last += char(d[kTx + i % 2048]);
  EXPECT_EQ(last, Frame('k', 1, std::string(11, 'j')));
}

// A joiner that only ever repeats an older frame: the creator answers each one again, but gives
// up after the time limit naming the joiner, rather than answering for ever.
TEST_F(SerialTest, ACreatorHearingOnlyOldFramesGivesUpNamingTheJoiner) {
  using Self = std::remove_pointer_t<decltype(this)>;
  static Self* self;
  static uint8_t* device;
  static int calls;
  self = this;
  device = Open(0);
  device[kCreator] = 1;
  calls = 0;
  net_set_time_limit_ms(50);
  // Whenever the ring has run dry, the joiner's frame of the turn before arrives once more, a
  // millisecond or more later: the time limit runs out within 51 of them.
  LqNetworkSetSessionExchangeFunction([]() -> SLONG {
    if (++calls > 1000) return Lq_NETWORK_GIVEN_UP;
    self->Receive(device, self->Frame('k', 0, "j"));
    pc::waitTicks(11);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
  });
  uint8_t slots[2] = {'h', 0};
  EXPECT_EQ(LqCommExchange(0, slots, 1), Lq_NETWORK_GIVEN_UP);
  LqNetworkSetSessionExchangeFunction(nullptr);
  EXPECT_EQ(serial_missing_player(), 1);
  EXPECT_LE(calls, 1000) << "the creator answered old frames until the call-back stopped it";
  EXPECT_GT(calls, 1);
}

TEST_F(SerialTest, AFullReceiveRingDropsBytesInsteadOfOverrunningThem) {
  const std::string port = std::to_string(testsupport::FreePort());
  const std::string lines[4] = {"listen:" + port, "connect:" + port, "", ""};
  pc::uart::reset(lines);
  uint8_t* d = Open(0);
  Open(1);
  AwaitBothEnds();
  ASSERT_TRUE(pc::uart::connected(0));
  // Full: 2048 unread bytes.
  uint32_t w = 5000, r = w - 2048;
  std::memcpy(d + kRxWrite, &w, 4);
  std::memcpy(d + kRxRead, &r, 4);
  std::memset(d + kRx, 0x77, 2048);
  for (char c : std::string("OVERRUN")) pc::outp(0x2F8, uint8_t(c));
  for (int i = 0; i < 50; ++i) pc::inp(0x3FD);  // the bytes arrive and the handler runs
  EXPECT_EQ(get32(d + kRxWrite), 5000u);
  for (int i = 0; i < 2048; ++i) ASSERT_EQ(d[kRx + i], 0x77) << i;
}

TEST_F(SerialTest, AFrameThatDoesNotFitBesideUnsentBytesDropsThemWhole) {
  const std::string port = std::to_string(testsupport::FreePort());
  const std::string lines[4] = {"connect:" + port, "listen:" + port, "", ""};
  pc::uart::reset(lines);
  uint8_t* d = Open(0);
  AwaitBothEnds();
  ASSERT_TRUE(pc::uart::connected(1));
  // 2040 bytes wait unsent: a frame of 5 data bytes needs 9 and does not fit beside them.
  uint32_t w = 3000, r = w - 2040;
  std::memcpy(d + kTxWrite, &w, 4);
  std::memcpy(d + 24, &r, 4);
  std::memset(d + kTx, 0xEE, 2048);
  net_set_time_limit_ms(20);
  uint8_t own[5] = {1, 2, 3, 4, 5}, got[5];
  EXPECT_EQ(LqCommSend(dev, own, 5, got), Lq_NETWORK_GIVEN_UP);
  // The far end (COM2's line, read at its UART) hears the frame first, none of the old bytes.
  std::string heard;
  for (int i = 0; i < 100 && heard.size() < 9; ++i)
    if (pc::inp(0x2FD) & 1) heard += char(pc::inp(0x2F8));
  EXPECT_EQ(heard.substr(0, 9), Frame('k', 1, std::string("\x01\x02\x03\x04\x05", 5)));
}

// A UART in place of COM1's whose transmitter holding register is busy while a frame is written
// (line status 00h) and idle at the status read after it (60h), with no interrupt pending.
namespace busyuart {
int lsrReads = 0, busyReads = 0;
std::vector<std::pair<int, uint8_t>> sent;  // (line status reads so far, byte)
uint8_t read(uint16_t port) {
  if (port == 0x3FD) return ++lsrReads <= busyReads ? 0x00 : 0x60;
  return port == 0x3FA ? 0xC1 : 0x00;
}
void write(uint16_t port, uint8_t v) {
  if (port == 0x3F8) sent.emplace_back(lsrReads, v);
}
}  // namespace busyuart

// Every byte of a frame finds the transmitter busy and waits in the ring; the status read after
// the frame finds it idle, and one byte is sent to start it; the interrupts send the rest.
TEST_F(SerialTest, AFrameStartsAnIdleTransmitterWithOneByte) {
  uint8_t* d = Open(0);
  d[kCreator] = 0;
  busyuart::lsrReads = 0;
  busyuart::busyReads = 5 + 4;  // one status read for each of the 9 bytes
  busyuart::sent.clear();
  for (uint16_t p = 0x3F8; p < 0x400; ++p) pc::registerPort(p, busyuart::read, busyuart::write);
  net_set_time_limit_ms(20);
  uint8_t own[5] = {1, 2, 3, 4, 5}, got[5];
  const uint32_t tx = get32(d + kTxWrite);
  EXPECT_EQ(LqCommSend(dev, own, 5, got), Lq_NETWORK_GIVEN_UP);  // nobody answers
  EXPECT_GE(get32(d + kTxWrite) - tx, 9u);
  int kick = 0;
  for (auto& [reads, byte] : busyuart::sent)
    if (reads <= busyuart::busyReads + 1) {
      ++kick;
      EXPECT_EQ(byte, 'P');
    }
  EXPECT_EQ(kick, 1);
}

TEST_F(SerialTest, ModemAnswersAreMatchedByPrefixFromLinesOfAtMost79Characters) {
  uint8_t* d = Open(0);
  Receive(d, std::string(100, 'X') + "\r\nNO CARRIER\r\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(LqModemInit(0), 6);
  Receive(d, "\r\nconnect 14400/ARQ\r\n");
  EXPECT_EQ(LqModemInit(0), 2);
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "NO CARRIER\nconnect 14400/ARQ\n");
}

// A call rings on the modem before the program sets the modem up: that RING is not the answer
// to the set-up command, and the program still answers the call when the modem rings again.
TEST_F(SerialTest, ARingHeardBeforeACommandIsNotTakenForItsAnswer) {
  // A free TCP port for the modem's number.
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len), 0);
  ::close(probe);
  const std::string lines[4] = {"", "modem:" + std::to_string(ntohs(a.sin_port)), "", ""};
  pc::uart::reset(lines);
  uint8_t* d = Open(1);

  int caller = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(::connect(caller, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // The modem reports the call into the receive ring at the next poll points.
  const std::string ring = "\r\nRING\r\n";
  for (int i = 0; i < 1000 && get32(d + kRxWrite) - get32(d + kRxRead) < ring.size(); ++i) pc::inp(0x2FD);
  ASSERT_EQ(get32(d + kRxWrite) - get32(d + kRxRead), ring.size());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d + kRx + get32(d + kRxRead)), ring.size()), ring);

  testing::internal::CaptureStdout();
  const SLONG init = LqModemInit(1);
  // The modem rings again two seconds of real time later, while headless a wait for the modem
  // lasts 30 seconds of the virtual clock, a moment of real time: the program waits again until
  // it rings, as a game answering a call does (with a bound of some seconds against a hang).
  SLONG answer = -1;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       answer == -1 && std::chrono::steady_clock::now() < until;)
    answer = LqModemAnswer(1);
  const std::string printed = testing::internal::GetCapturedStdout();
  ::close(caller);
  EXPECT_EQ(init, 1);
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(printed, "OK\nRING\nITS RINGING\nCONNECT 9600\n");
  EXPECT_TRUE(pc::uart::connected(1));
}

TEST_F(SerialTest, ADialNumberOfMoreThan75CharactersIsRefusedUnsent) {
  uint8_t* d = Open(0);
  const uint32_t tx = get32(d + kTxWrite);
  EXPECT_EQ(LqModemDial(0, std::string(76, '5').c_str()), -1);
  EXPECT_EQ(get32(d + kTxWrite), tx);
  LqModemRingType(0, 2);
  net_set_time_limit_ms(20);
  EXPECT_EQ(LqModemDial(0, "5551234"), -1);  // no modem answers
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d + kTx + tx), 12), "ATDP5551234\r");
}

TEST_F(SerialTest, PlayerNamesTakeFifteenCharactersAndATerminator) {
  TqNetworkService s{nullptr, 7, NST_COM1, 1};
  testing::internal::CaptureStdout();
  ASSERT_EQ(LqNetworkServiceStart(&s), 1);
  testing::internal::GetCapturedStdout();
  uint8_t* d = reinterpret_cast<uint8_t*>(NetworkServicePtr.Id);
  serial_set_name(static_cast<TqSerialDev*>(NetworkServicePtr.Id), 0, "A NAME OF TWENTY CHRS");
  EXPECT_STREQ(reinterpret_cast<char*>(d + kNames), "A NAME OF TWENT");
  EXPECT_EQ(d[kNames + 16], 0);  // the joiner's slot untouched
  std::memset(d + kNames + 16, 'Q', 16);  // a peer's name without a terminator
  CBYTE name[16];
  EXPECT_EQ(LqNetworkPlayerName(name, 1), 1);
  EXPECT_EQ(std::string(name), std::string(15, 'Q'));
  EXPECT_EQ(LqNetworkPlayerName(name, 2), -1);
  EXPECT_EQ(LqNetworkPlayerNumber(), 1);
  EXPECT_EQ(LqNetworkHostPlayerNumber(), 0);
}

TEST_F(SerialTest, TheModemFileNeedsKnownPortsAndIrqsFrom2To7) {
  auto write = [&](const std::string& text) {
    std::ofstream(root / "modem.cfg", std::ios::binary) << text;
    return std::string("c:\\modem.cfg");
  };
  const std::string ports = "COM1\r\n3F8\r\n4\r\nCOM2\r\n2F8\r\n3\r\nCOM3\r\n3E8\r\n5\r\nCOM4\r\n2E8\r\n7\r\n";
  const std::string strings = "MODEM\r\nAT&F\r\nATDT\r\nATH0\r\nATA\r\n";
  testing::internal::CaptureStdout();
  EXPECT_EQ(LqModemReadConfig(write("COM1\r\n1234\r\n4\r\n" + ports.substr(13) + strings).c_str()), -1);
  EXPECT_EQ(LqModemReadConfig(write("COM1\r\n3F8\r\n9\r\n" + ports.substr(13) + strings).c_str()), -1);
  EXPECT_EQ(LqModemReadConfig("c:\\missing.cfg"), 1);
  EXPECT_EQ(LqModemReadConfig(write(ports + strings).c_str()), 1);
  testing::internal::GetCapturedStdout();
  // COM3 now on IRQ 5.
  uint8_t* d = Open(2);
  EXPECT_EQ(get16(d + kIrq), 5);
  EXPECT_EQ(get16(d + kBase), 0x3E8);
  const uint32_t tx = get32(d + kTxWrite);
  net_set_time_limit_ms(20);
  LqModemInit(2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d + kTx + tx), 5), "AT&F\r");
}

// A label may be empty: an empty line is a line of its own, and only the line feed of a carriage
// return and line feed pair is passed over, whichever way the file ends its lines.
TEST_F(SerialTest, AModemFileWithEmptyLabelsIsReadLineForLine) {
  struct Restore {  // the built-in ports and commands again for the tests after this one
    std::filesystem::path file;
    ~Restore() {
      std::ofstream(file, std::ios::binary) << "COM1\n3F8\n4\nCOM2\n2F8\n3\nCOM3\n3E8\n4\nCOM4\n2E8\n3\n"
                                               "MODEM\nATZ\nATD\nATH\nATA\n";
      testing::internal::CaptureStdout();
      LqModemReadConfig("c:\\defaults.cfg");
      testing::internal::GetCapturedStdout();
    }
  } restore{root / "defaults.cfg"};
  // COM2's label and the commands' label are empty; COM2 on 2E8h and IRQ 7, COM4 on 2F8h, IRQ 2.
  const std::vector<std::string> lines = {"COM1", "3F8", "4", "", "2E8", "7", "COM3", "3E8", "5", "COM4", "2F8", "2",
                                          "",     "AT&F", "ATDT", "ATH0", "ATA"};
  for (const std::string eol : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(eol == "\r\n" ? "CR LF" : eol == "\n" ? "LF" : "CR");
    std::string text;
    for (const std::string& l : lines) text += l + eol;
    std::ofstream(root / "modem.cfg", std::ios::binary) << text;
    testing::internal::CaptureStdout();
    EXPECT_EQ(LqModemReadConfig("c:\\modem.cfg"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "COM1\n3f8\n4\n\n2e8\n7\nCOM3\n3e8\n5\nCOM4\n2f8\n2\n\n");
    uint8_t* d = Open(1);
    EXPECT_EQ(get16(d + kBase), 0x2E8);
    EXPECT_EQ(get16(d + kIrq), 7);
    EXPECT_EQ(get16(d + kVector), 0x0F);
    const uint32_t tx = get32(d + kTxWrite);
    LqModemRingType(1, 1);
    Receive(d, "OK\r\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(LqModemDial(1, "5551234"), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(d + kTx + tx), 13), "ATDTT5551234\r");
    testing::internal::CaptureStdout();
    LqNetworkReset();
    LqCommDeInit(dev);
    testing::internal::GetCapturedStdout();
  }
}

// The modem's answer is awaited for 3000 ticks of the process clock (30 seconds), however short
// the time limit of the network's own waits: here the answer comes at 29 seconds and is taken,
// then at 31 seconds, after the wait has given up.
TqSerialDev* g_modemDevice = nullptr;
int64_t g_modemStart = -1;
int64_t g_modemAnswerAt = 0;
int64_t g_modemLastSeen = 0;
bool g_modemAnswered = false;
SLONG AnswerLate() {
  const int64_t now = net_ticks();
  if (g_modemStart < 0) {
    g_modemStart = now;
    // Far past the network time limit in real time as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  g_modemLastSeen = now - g_modemStart;
  if (!g_modemAnswered && now - g_modemStart >= g_modemAnswerAt) {
    g_modemAnswered = true;
    uint8_t* d = reinterpret_cast<uint8_t*>(g_modemDevice);
    uint32_t w = uint32_t(d[kRxWrite] | d[kRxWrite + 1] << 8 | d[kRxWrite + 2] << 16 | uint32_t(d[kRxWrite + 3]) << 24);
    for (char c : std::string("OK\r\n")) d[kRx + (w++ % 2048)] = uint8_t(c);
    std::memcpy(d + kRxWrite, &w, 4);
  }
  return 0;
}

TEST_F(SerialTest, TheModemsAnswerIsAwaitedThirtySecondsOfTheProcessClock) {
  Open(0);
  g_modemDevice = dev;
  net_set_time_limit_ms(1);
  _NetworkServiceFunction.Init = AnswerLate;
  struct {
    int64_t answerAt;
    SLONG result;
  } const cases[] = {{2900, 1}, {3100, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answerAt);
    g_modemStart = -1;
    g_modemAnswerAt = c.answerAt;
    g_modemAnswered = false;
    testing::internal::CaptureStdout();
    const SLONG r = LqModemInit(0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, c.result);
    if (c.result == 1) {
      EXPECT_EQ(printed, "OK\n");
      EXPECT_LT(g_modemLastSeen, 3000);
    } else {
      EXPECT_FALSE(g_modemAnswered);
      // The wait gave up at 30 seconds, not sooner and not much later.
      EXPECT_GE(g_modemLastSeen, 2990);
      EXPECT_LE(g_modemLastSeen, 3010);
    }
  }
}

// Every wait call-back of the serial back end is handed the clock value of the pass that calls
// it: the exchange call-back, run only once more than 10 ticks have passed since its last run,
// and the modem call-back, run in every pass of the 3000 ticks the modem is given to answer.
std::vector<SLONG> g_clocksSeen;
TEST_F(SerialTest, TheWaitCallBacksAreHandedTheClock) {
  uint8_t* d = Open(0);
  d[kCreator] = 1;
  pc::waitTicks(100);
  const SLONG before = net_ticks();
  g_clocksSeen.clear();
  // The creator waits for a joiner that never sends; the call-back gives up on its third run.
  LqNetworkSetSessionExchangeFunction([](SLONG clock) -> SLONG {
    g_clocksSeen.push_back(clock);
    return g_clocksSeen.size() == 3 ? Lq_NETWORK_GIVEN_UP : 0;
  });
  uint8_t slots[2] = {'h', 0};
  EXPECT_EQ(LqCommExchange(0, slots, 1), Lq_NETWORK_GIVEN_UP);
  LqNetworkSetSessionExchangeFunction(nullptr);
  ASSERT_EQ(g_clocksSeen.size(), 3u);
  EXPECT_GE(g_clocksSeen[0], before);
  EXPECT_GT(g_clocksSeen[1] - g_clocksSeen[0], 10);
  EXPECT_GT(g_clocksSeen[2] - g_clocksSeen[1], 10);
  EXPECT_LE(g_clocksSeen[2], net_ticks());

  // A modem that never answers: each run of the Init call-back lets 500 ticks pass, so it runs at
  // 0, 500, ..., 2500 ticks into the wait (a little later for the passes' own clock reads), and
  // the wait ends at 3000 with no answer.
  g_clocksSeen.clear();
  const SLONG sent = net_ticks();
  _NetworkServiceFunction.Init = [](SLONG clock) -> SLONG {
    g_clocksSeen.push_back(clock);
    pc::waitTicks(500);
    return 0;
  };
  testing::internal::CaptureStdout();
  EXPECT_EQ(LqModemInit(0), -1);
  testing::internal::GetCapturedStdout();
  ASSERT_GE(g_clocksSeen.size(), 5u);
  ASSERT_LE(g_clocksSeen.size(), 6u);
  EXPECT_GE(g_clocksSeen.front(), sent);
  for (size_t i = 1; i < g_clocksSeen.size(); ++i) EXPECT_GE(g_clocksSeen[i] - g_clocksSeen[i - 1], 500) << i;
  EXPECT_LT(g_clocksSeen.back() - g_clocksSeen.front(), 3000);
}

// A stopped exchange stays stopped: stopping again takes the state to 0 and no further, and no
// exchange sends anything after any of the stops.
TEST_F(SerialTest, StoppingAStoppedExchangeAgainLeavesItStopped) {
  TqNetworkService s{nullptr, 7, NST_COM1, 1};
  testing::internal::CaptureStdout();
  ASSERT_EQ(LqNetworkServiceStart(&s), 1);
  testing::internal::GetCapturedStdout();
  uint8_t* d = reinterpret_cast<uint8_t*>(NetworkServicePtr.Id);
  d[kCreator] = 1;
  net_set_time_limit_ms(20);  // an exchange that ran by mistake would give up soon
  for (int expected : {1, 0, 0}) {
    EXPECT_EQ(LqNetworkSessionStop(0), -1);
    EXPECT_EQ(d[kState], expected);
    const uint32_t tx = get32(d + kTxWrite);
    std::string slots(38, 'x');
    EXPECT_EQ(LqNetworkExchange(slots.data(), 19), 1);
    EXPECT_EQ(get32(d + kTxWrite), tx);
    EXPECT_EQ(slots, std::string(38, 'x'));
  }
}

}  // namespace
