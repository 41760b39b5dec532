// The serial ports' line status reads: a program waiting on an empty receiver gives the line a
// moment a read, and one feeding the transmitter from its interrupt handler is not held up.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/devices/uart.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "tests/platform/host/temp_folder.h"
#include "tests/support/free_port.h"

namespace {

constexpr uint16_t kCom1 = 0x3F8, kIer = kCom1 + 1, kIir = kCom1 + 2, kMcr = kCom1 + 4, kLsr = kCom1 + 5;

// COM1 with a cable whose far end is this test's socket.
class UartLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::bootHeadless(folder.str());
    const uint16_t port = uint16_t(testsupport::FreePort());
    const std::string settings[4] = {"listen:" + std::to_string(port), "", "", ""};
    pc::uart::reset(settings);
    farEnd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    ASSERT_EQ(::connect(farEnd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    pc::inp(kLsr);  // the poll before the read takes the call
    ASSERT_TRUE(pc::uart::connected(0));
  }
  void TearDown() override {
    if (farEnd >= 0) ::close(farEnd);
    pc::shutdown();
  }
  testing_host::TempFolder folder;
  int farEnd = -1;
};

TEST_F(UartLineTest, StatusReadsOfAnEmptyReceiverWaitFromTheSecondOnAndNotWhileAByteIsThere) {
  pc::inp(kLsr);  // the first read after the line came up costs nothing...
  const uint64_t before = pc::uart::idleWaits(0);
  pc::inp(kLsr);  // ...each further one waits
  pc::inp(kLsr);
  EXPECT_EQ(pc::uart::idleWaits(0), before + 2);
  ASSERT_EQ(::send(farEnd, "x", 1, 0), 1);
  // The byte is there once a poll has read the line: the reads that find it do not wait.
  while ((pc::inp(kLsr) & 1) == 0) {
  }
  const uint64_t heard = pc::uart::idleWaits(0);
  EXPECT_EQ(pc::inp(kLsr) & 1, 1);
  EXPECT_EQ(pc::uart::idleWaits(0), heard);
}

TEST_F(UartLineTest, AProgramFeedingTheTransmitterFromItsInterruptIsNotHeldUp) {
  pc::outp(kIer, 0x02);  // the transmitter-empty interrupt
  pc::outp(kMcr, 0x08);  // OUT2: the port's interrupts reach the controller
  pc::outp(kCom1, 'P');
  const uint64_t before = pc::uart::idleWaits(0);
  // Until the program takes the interrupt (reads IIR), it is sending, not waiting.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pc::inp(kLsr) & 0x20, 0x20);
  EXPECT_EQ(pc::uart::idleWaits(0), before);
  EXPECT_EQ(pc::inp(kIir) & 7, 2);  // taken: nothing more to send
  pc::inp(kLsr);
  pc::inp(kLsr);
  EXPECT_EQ(pc::uart::idleWaits(0), before + 1);
  // Status reads between other uses of the port (the handler asking what interrupted it, a byte
  // written) are the program at work, not waiting.
  for (int i = 0; i < 3; ++i) {
    pc::inp(kIir);
    pc::inp(kLsr);
    pc::outp(kCom1 + 7, 0);  // the scratch register
    pc::inp(kLsr);
  }
  EXPECT_EQ(pc::uart::idleWaits(0), before + 1);
  char got = 0;
  EXPECT_EQ(::recv(farEnd, &got, 1, 0), 1);
  EXPECT_EQ(got, 'P');
}

}  // namespace
