// The mouse driver: reset, position and ranges, mickeys and ratios, and the event call-back.
#include "platform/bios/mouse.h"

#include <vector>

#include "test_machine.h"

namespace {

using pctest::MachineTest;

pc::Regs mouse(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
  pc::Regs r;
  r.eax = ax;
  r.ecx = cx;
  r.edx = dx;
  pc::int386(0x33, r);
  return r;
}

struct Call {
  uint32_t ax, bx, cx, dx, si, di;
  bool operator==(const Call&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Call& c) {
  return o << std::hex << "{ax " << c.ax << " bx " << c.bx << " cx " << c.cx << " dx " << c.dx
           << " si " << c.si << " di " << c.di << "}";
}
std::vector<Call> g_calls;
bool g_interruptTime = false;
void handler(pc::Regs& r) {
  g_calls.push_back({r.eax, r.ebx, r.ecx, r.edx, r.esi, r.edi});
  g_interruptTime = pc::inInterrupt();
}

class MouseTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    g_calls.clear();
    pc::Regs r = mouse(0x0000);
    ASSERT_EQ(r.ax(), 0xFFFF);
  }
  void TearDown() override {
    pc::mouse::setPresent(true);
    MachineTest::TearDown();
  }
  void install(uint16_t mask) {
    pc::Regs r;
    r.eax = 0x000C;
    r.ecx = mask;
    r.edx = pc::codeAddress(handler);
    pc::int386(0x33, r);
  }
};

TEST_F(MouseTest, ResetAnswersAndCentresThePointer) {
  pc::Regs r = mouse(0x0000);
  EXPECT_EQ(r.ax(), 0xFFFF);
  EXPECT_EQ(r.bx(), 3);
  r = mouse(0x0003);
  EXPECT_EQ(r.bx(), 0);
  EXPECT_EQ(r.cx(), 320);
  EXPECT_EQ(r.dx(), 240);
}

TEST_F(MouseTest, WithoutAMouseThereIsNoDriver) {
  pc::mouse::setPresent(false);
  pc::Regs r;
  r.eax = 0x0000;
  r.ebx = 0x1234;
  pc::int386(0x33, r);
  EXPECT_EQ(r.ax(), 0);
  EXPECT_EQ(r.bx(), 0x1234);
  pc::mouse::hostMotion(5, 5);
  EXPECT_EQ(pc::mouse::x(), 320);
}

TEST_F(MouseTest, MotionMovesThePointerAndCountsMickeys) {
  pc::mouse::hostMotion(10, -5);
  EXPECT_EQ(pc::mouse::x(), 330);
  EXPECT_EQ(pc::mouse::y(), 235);
  EXPECT_EQ(pc::mouse::mickeyCountX(), 10);
  EXPECT_EQ(pc::mouse::mickeyCountY(), -5);
  pc::mouse::hostMotion(-3, 0);
  pc::Regs r = mouse(0x000B);
  EXPECT_EQ(r.cx(), 7);
  EXPECT_EQ(r.dx(), 0xFFFB);
  r = mouse(0x000B);
  EXPECT_EQ(r.cx(), 0);
  EXPECT_EQ(r.dx(), 0);
  EXPECT_EQ(pc::mouse::mickeyCountX(), 7);  // the running count is not reset by 0Bh
}

TEST_F(MouseTest, MickeyRatioScalesThePointerAndKeepsTheRemainder) {
  mouse(0x000F, 16, 4);  // 16 mickeys per 8 pixels across, 4 down
  struct Step {
    int mx, my;
    int x, y;
  };
  // Across: 3 mickeys are 24/16 = 1 pixel and 8 over; +1 makes 16: 1 more; -1 from rest is
  // -8: one pixel back, 8 over; +1 then makes 16: one pixel on.
  const Step steps[] = {{3, 1, 321, 242}, {1, 0, 322, 242}, {-1, -1, 321, 240}, {1, 0, 322, 240}};
  for (const Step& s : steps) {
    pc::mouse::hostMotion(s.mx, s.my);
    EXPECT_EQ(pc::mouse::x(), s.x) << s.mx;
    EXPECT_EQ(pc::mouse::y(), s.y) << s.my;
  }
  mouse(0x000F, 0, 8);  // refused: a ratio of 0
  pc::mouse::hostMotion(8, 0);
  EXPECT_EQ(pc::mouse::x(), 326);
}

TEST_F(MouseTest, RangesSwapClampAndHoldThePointer) {
  mouse(0x0007, 100, 50);  // reversed: 50 to 100
  mouse(0x0008, 10, 20);
  pc::Regs r = mouse(0x0003);
  EXPECT_EQ(r.cx(), 100);
  EXPECT_EQ(r.dx(), 20);
  pc::mouse::hostMotion(-1000, -1000);
  EXPECT_EQ(pc::mouse::x(), 50);
  EXPECT_EQ(pc::mouse::y(), 10);
  mouse(0x0004, 0xFFFF, 15);  // -1: clamped
  EXPECT_EQ(pc::mouse::x(), 50);
  EXPECT_EQ(pc::mouse::y(), 15);
  mouse(0x0004, 75, 500);
  EXPECT_EQ(pc::mouse::x(), 75);
  EXPECT_EQ(pc::mouse::y(), 20);
  mouse(0x0000);
  mouse(0x0004, 639, 479);  // the default range is back
  EXPECT_EQ(pc::mouse::x(), 639);
  EXPECT_EQ(pc::mouse::y(), 479);
}

TEST_F(MouseTest, EventsReachTheCallBackInOrderWithTheirOwnState) {
  install(0x7F);
  pc::mouse::hostMotion(5, 0);
  pc::mouse::hostButton(0, true);
  pc::mouse::hostMotion(3, -2);
  pc::mouse::hostButton(2, true);
  pc::mouse::hostButton(0, false);
  EXPECT_TRUE(g_calls.empty());  // nothing before a poll point
  pc::poll();
  const std::vector<Call> expected = {
      {0x01, 0, 325, 240, 5, 0},
      {0x02, 1, 325, 240, 5, 0},
      {0x01, 1, 328, 238, 8, 0xFFFE},
      {0x20, 5, 328, 238, 8, 0xFFFE},
      {0x04, 4, 328, 238, 8, 0xFFFE},
  };
  EXPECT_EQ(g_calls, expected);
  EXPECT_TRUE(g_interruptTime);
  EXPECT_EQ(pc::mouse::buttons(), 4);
}

TEST_F(MouseTest, EventsOutsideTheMaskAreNotDelivered) {
  install(0x06);  // left press and release only
  pc::mouse::hostMotion(1, 1);
  pc::mouse::hostButton(1, true);   // right press: bit 3
  pc::mouse::hostButton(0, true);
  pc::mouse::hostButton(1, false);  // right release: bit 4
  pc::mouse::hostButton(0, false);
  pc::poll();
  const std::vector<Call> expected = {
      {0x02, 3, 321, 241, 1, 1},
      {0x04, 0, 321, 241, 1, 1},
  };
  EXPECT_EQ(g_calls, expected);
  pc::poll();
  EXPECT_EQ(g_calls.size(), 2u);  // delivered once
}

TEST_F(MouseTest, ButtonsThatDoNotChangeMakeNoEvents) {
  install(0x7F);
  pc::mouse::hostButton(0, false);
  pc::mouse::hostButton(1, true);
  pc::mouse::hostButton(1, true);
  pc::mouse::hostButton(3, true);
  pc::mouse::hostButton(-1, true);
  pc::mouse::hostMotion(0, 0);
  pc::poll();
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].ax, 0x08u);
  EXPECT_EQ(mouse(0x0003).bx(), 2);
}

TEST_F(MouseTest, RawCountsWrapAtSixteenBits) {
  install(0x01);
  pc::mouse::hostMotion(30000, -30000);
  pc::mouse::hostMotion(30000, -30000);
  EXPECT_EQ(pc::mouse::mickeyCountX(), -5536);
  EXPECT_EQ(pc::mouse::mickeyCountY(), 5536);
  pc::poll();
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[1].si, 0xEA60u);
  EXPECT_EQ(g_calls[1].di, 0x15A0u);
  EXPECT_EQ(g_calls[1].cx, 639u);
  EXPECT_EQ(g_calls[1].dx, 0u);
  pc::Regs r = mouse(0x000B);
  EXPECT_EQ(r.cx(), 0xEA60);
}

TEST_F(MouseTest, FloodedQueueKeepsEveryButtonChange) {
  // A hand moving fast while the program passes no poll point: 600 motion events, then a click
  // with a move between press and release. The queue holds 512 events.
  install(0x7F);
  for (int i = 0; i < 600; ++i) pc::mouse::hostMotion(1, 0);
  pc::mouse::hostButton(0, true);
  pc::mouse::hostMotion(-5, 0);
  pc::mouse::hostButton(0, false);
  pc::poll();
  // Motions 513 to 600 went into the last motion event; the three events after it each took
  // the room of the oldest motion (counts 1, 2 and 3), whose movement the next one carries.
  ASSERT_EQ(g_calls.size(), 512u);
  EXPECT_EQ(g_calls.front(), (Call{0x01, 0, 324, 240, 4, 0}));
  const std::vector<Call> last(g_calls.end() - 4, g_calls.end());
  const std::vector<Call> expected = {
      {0x01, 0, 639, 240, 600, 0},
      {0x02, 1, 639, 240, 600, 0},
      {0x01, 1, 634, 240, 595, 0},
      {0x04, 0, 634, 240, 595, 0},
  };
  EXPECT_EQ(last, expected);
}

TEST_F(MouseTest, ResetDropsTheCallBackAndWaitingEvents) {
  install(0x7F);
  pc::mouse::hostButton(0, true);
  pc::Regs reset;  // without the poll point of int386, which would deliver the press first
  pc::dispatchService(0x33, reset);
  EXPECT_EQ(reset.ax(), 0xFFFF);
  pc::mouse::hostButton(0, false);
  pc::poll();
  EXPECT_TRUE(g_calls.empty());
  pc::Regs r;
  r.eax = 0x000C;
  r.ecx = 0x7F;
  r.edx = 0x0BADC0DE;  // no such code: events are dropped, nothing is called
  pc::int386(0x33, r);
  pc::mouse::hostMotion(1, 0);
  pc::poll();
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(MouseTest, ResetStartsTheMickeyCountsAgainFromZero) {
  // Motion before a program resets the driver and installs its call-back must not reach the
  // call-back's first difference of the raw counts.
  pc::mouse::hostMotion(300, -200);
  pc::poll();
  mouse(0x0000);
  EXPECT_EQ(pc::mouse::mickeyCountX(), 0);
  EXPECT_EQ(pc::mouse::mickeyCountY(), 0);
  install(0x01);
  pc::mouse::hostMotion(-5, 7);
  pc::poll();
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].si, 0xFFFBu);  // -5 as a 16-bit count
  EXPECT_EQ(g_calls[0].di, 7u);
  EXPECT_EQ(g_calls[0].cx, 315u);
  EXPECT_EQ(g_calls[0].dx, 247u);
}

}  // namespace
