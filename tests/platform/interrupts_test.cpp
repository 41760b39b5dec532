// Software interrupts, code addresses, the interrupt controller and the poll point.
#include "platform/interrupts.h"

#include <string>
#include <vector>

#include "platform/devices/pic.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "test_machine.h"

namespace {

using pctest::MachineTest;

std::vector<std::string> g_log;

void service77(pc::Regs& r) {
  g_log.push_back("77");
  r.setBx(uint16_t(r.ax() + 1));
}

TEST_F(MachineTest, SoftwareInterruptReachesItsServiceOrSetsCarry) {
  g_log.clear();
  pc::Regs r;
  r.carry = true;
  pc::int386(0x77, r);
  EXPECT_TRUE(r.carry);

  pc::registerService(0x77, service77);
  r = pc::Regs{};
  r.eax = 0x12340041;
  r.carry = true;  // left over from an earlier call: a service starts with carry clear
  int pumps = host->pumps;
  pc::int386(0x77, r);
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(r.bx(), 0x42);
  EXPECT_EQ(g_log, std::vector<std::string>{"77"});
  EXPECT_EQ(host->pumps, pumps + 1);  // a software interrupt is a poll point

  pc::dispatchService(0x77, r);  // is not
  EXPECT_EQ(host->pumps, pumps + 1);
}

void cbA(pc::Regs&) {}
void cbB(pc::Regs&) {}
void isrA() {}
void isrB() {}

TEST_F(MachineTest, CodeAddressesNameTheirFunctionsAndNothingElse) {
  uint32_t a = pc::codeAddress(cbA), b = pc::codeAddress(cbB);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(pc::codeAddress(cbA), a);
  EXPECT_EQ(pc::codeFunction(a), cbA);
  EXPECT_EQ(pc::codeFunction(b), cbB);
  EXPECT_EQ(pc::codeAddress(nullptr), 0u);
  EXPECT_EQ(pc::codeFunction(0), nullptr);
  EXPECT_EQ(pc::codeFunction(a + 1), nullptr);
  EXPECT_EQ(pc::codeFunction(0x12345678), nullptr);
  EXPECT_FALSE(pc::memValid(a));  // never mistaken for data

  uint32_t i = pc::isrAddress(isrA);
  EXPECT_NE(i, 0u);
  EXPECT_EQ(pc::isrFunction(i), isrA);
  EXPECT_NE(pc::isrAddress(isrB), i);
  EXPECT_EQ(pc::isrFunction(0), nullptr);
  EXPECT_EQ(pc::isrFunction(a), nullptr);  // a call-back is no interrupt handler
  EXPECT_EQ(pc::codeFunction(i), nullptr);
}

// Handlers for IRQ 0, 1 and 3 that log and, when asked, acknowledge.
bool g_eoi = true;
void irq0() {
  g_log.push_back("0");
  if (g_eoi) pc::outp(0x20, 0x20);
}
void irq1() {
  g_log.push_back("1");
  if (g_eoi) pc::outp(0x20, 0x20);
}
void irq3() {
  g_log.push_back("3");
  if (g_eoi) pc::outp(0x20, 0x20);
}

class PicTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    g_log.clear();
    g_eoi = true;
    pc::setVector(8, irq0);
    pc::setVector(9, irq1);
    pc::setVector(11, irq3);
  }
};

TEST_F(PicTest, MaskedLineWaitsUntilUnmasked) {
  EXPECT_EQ(pc::inp(0x21), 0xB8);  // as the BIOS leaves it: IRQ 3, 4, 5, 7 masked
  pc::raiseIrq(3);
  pc::poll();
  EXPECT_TRUE(g_log.empty());
  EXPECT_TRUE(pc::irqPending(3));
  pc::outp(0x21, 0xB0);
  pc::poll();
  EXPECT_EQ(g_log, std::vector<std::string>{"3"});
  EXPECT_FALSE(pc::irqPending(3));
}

TEST_F(PicTest, LineInServiceWaitsForEndOfInterrupt) {
  g_eoi = false;
  pc::raiseIrq(1);
  pc::poll();
  pc::raiseIrq(1);
  pc::poll();
  pc::poll();
  EXPECT_EQ(g_log, std::vector<std::string>{"1"});
  EXPECT_EQ(pc::pic::inServiceRegister(), 0x02);
  // Another line is not held up by it.
  pc::raiseIrq(0);
  pc::poll();
  EXPECT_EQ(g_log, (std::vector<std::string>{"1", "0"}));
  pc::outp(0x20, 0x61);  // specific end of interrupt for IRQ 1
  pc::poll();
  EXPECT_EQ(g_log, (std::vector<std::string>{"1", "0", "1"}));
}

TEST_F(PicTest, PriorityOrderAndNonSpecificEndOfInterrupt) {
  g_eoi = false;
  pc::outp(0x21, 0x00);
  pc::raiseIrq(3);
  pc::raiseIrq(1);
  pc::raiseIrq(0);
  pc::poll();
  EXPECT_EQ(g_log, (std::vector<std::string>{"0", "1", "3"}));
  pc::outp(0x20, 0x0B);  // OCW3: read the in-service register
  EXPECT_EQ(pc::inp(0x20), 0x0B);
  pc::outp(0x20, 0x20);  // clears the highest priority in service: IRQ 0
  EXPECT_EQ(pc::inp(0x20), 0x0A);
  pc::outp(0x20, 0x20);
  pc::outp(0x20, 0x20);
  EXPECT_EQ(pc::inp(0x20), 0x00);

  // C2h makes IRQ 2 the lowest, so IRQ 3 comes first.
  g_log.clear();
  pc::outp(0x20, 0xC2);
  pc::raiseIrq(1);
  pc::raiseIrq(3);
  pc::outp(0x20, 0x0A);  // OCW3: read the request register
  EXPECT_EQ(pc::pic::requestRegister(), 0x0A);
  pc::poll();
  EXPECT_EQ(g_log, (std::vector<std::string>{"3", "1"}));
  pc::outp(0x20, 0x20);  // now clears IRQ 3
  EXPECT_EQ(pc::pic::inServiceRegister(), 0x02);
}

TEST_F(PicTest, LineWithoutHandlerIsAcknowledgedForIt) {
  pc::setVector(9, nullptr);
  pc::raiseIrq(1);
  pc::poll();
  EXPECT_FALSE(pc::irqPending(1));
  EXPECT_EQ(pc::pic::inServiceRegister(), 0);
  pc::raiseIrq(9);  // no such line: ignored
  EXPECT_FALSE(pc::irqPending(9));
}

TEST_F(PicTest, InitialisationMovesTheVectors) {
  pc::setVector(0x50, irq3);
  pc::outp(0x20, 0x11);  // ICW1: cascade, ICW4 follows
  pc::raiseIrq(0);
  pc::poll();  // nothing is delivered while the controller is being programmed
  pc::outp(0x21, 0x50);  // ICW2: IRQ 0 at vector 50h
  pc::outp(0x21, 0x04);  // ICW3
  pc::outp(0x21, 0x01);  // ICW4
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(pc::pic::maskRegister(), 0x00);  // cleared by the initialisation
  pc::poll();
  EXPECT_EQ(g_log, std::vector<std::string>{"3"});
  pc::outp(0x21, 0x01);  // after the initialisation words, port 21h is the mask again
  EXPECT_EQ(pc::inp(0x21), 0x01);
}

// IRQ 0's handler tries every poll point and raises IRQ 1; IRQ 1 must wait until it returns.
int g_pumpsInside = -1;
pctest::ScriptedHost* g_host = nullptr;
void nestingIrq0() {
  g_log.push_back(pc::inInterrupt() ? "0 in" : "0 out");
  pc::raiseIrq(1);
  int pumps = g_host->pumps;
  pc::poll();
  pc::Regs r;
  r.setAx(0x1100);
  pc::int386(0x16, r);
  pc::inp(0x60);
  g_pumpsInside = g_host->pumps - pumps;
  g_log.push_back("0 end");
  pc::outp(0x20, 0x20);
}

TEST_F(PicTest, HandlerIsNeverReentered) {
  g_host = host;
  pc::setVector(8, nestingIrq0);
  pc::raiseIrq(0);
  EXPECT_FALSE(pc::inInterrupt());
  pc::poll();
  EXPECT_EQ(g_log, (std::vector<std::string>{"0 in", "0 end", "1"}));
  EXPECT_EQ(g_pumpsInside, 0);
  EXPECT_FALSE(pc::inInterrupt());
}

std::vector<std::string>* g_order = nullptr;
void deviceHook() { g_order->push_back("device"); }
void callbackHook() { g_order->push_back("callback"); }
void orderIrq1() {
  g_order->push_back("irq");
  pc::outp(0x20, 0x20);
}

TEST_F(MachineTest, PollRunsDevicesThenInterruptsThenCallBacks) {
  std::vector<std::string> order;
  g_order = &order;
  host->onPump = [&] { order.push_back("pump"); };
  pc::registerPollHook(pc::PollStage::kCallbacks, callbackHook);
  pc::registerPollHook(pc::PollStage::kDevices, deviceHook);
  pc::registerPollHook(pc::PollStage::kDevices, deviceHook);  // once only
  pc::setVector(9, orderIrq1);
  pc::raiseIrq(1);
  pc::poll();
  EXPECT_EQ(order, (std::vector<std::string>{"pump", "device", "irq", "callback"}));
}

uint8_t g_written = 0;
uint8_t readPort(uint16_t port) { return uint8_t(port); }
void writePort(uint16_t, uint8_t v) { g_written = v; }

TEST_F(MachineTest, PortsDispatchToTheirOwner) {
  EXPECT_EQ(pc::inp(0x2A8), 0xFF);  // nobody owns it
  pc::outp(0x2A8, 1);               // ignored
  pc::registerPort(0x2A8, readPort, writePort);
  int pumps = host->pumps;
  EXPECT_EQ(pc::inp(0x2A8), 0xA8);
  EXPECT_EQ(host->pumps, pumps + 1);  // a port read is a poll point
  pc::outp(0x2A8, 0x33);
  EXPECT_EQ(g_written, 0x33);
  EXPECT_EQ(host->pumps, pumps + 1);  // a write is not
}

void inner(void* arg) { *static_cast<bool*>(arg) = pc::inInterrupt(); }
void outer(void* arg) {
  pc::runAtInterruptTime(inner, arg);
  static_cast<bool*>(arg)[1] = pc::inInterrupt();
}

TEST_F(MachineTest, InterruptTimeNestsWithoutLosingTheFlag) {
  bool seen[2] = {false, false};
  pc::runAtInterruptTime(outer, seen);
  EXPECT_TRUE(seen[0]);
  EXPECT_TRUE(seen[1]);
  EXPECT_FALSE(pc::inInterrupt());
}

}  // namespace
