// The headless host's virtual time, retrace and frame limit, alone and under a booted machine
// whose busy waits must always end.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/host/host.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "tests/platform/host/temp_folder.h"

namespace {

pc::HostSettings headlessSettings() {
  pc::HostSettings s;
  s.headless = true;
  return s;
}

TEST(HeadlessHost, ClockMovesOneTickPerReadAndJumpsOverWaitsAndFrames) {
  auto h = pc::makeHeadlessHost(headlessSettings());
  EXPECT_STREQ(h->name(), "headless");
  EXPECT_EQ(h->clockTicks(), 0);
  EXPECT_EQ(h->clockTicks(), 1);
  EXPECT_EQ(h->clockTicks(), 2);
  h->waitTicks(100);
  EXPECT_EQ(h->clockTicks(), 103);
  h->waitTicks(-5);  // a negative wait does not turn the clock back
  h->waitTicks(0);
  EXPECT_EQ(h->clockTicks(), 104);
  h->endFrame();  // one frame at 20 frames a second: 5 ticks
  EXPECT_EQ(h->clockTicks(), 110);
  h->idled();  // a moment's wait on a device that heard nothing: the next tick
  EXPECT_EQ(h->clockTicks(), 112);
}

TEST(HeadlessHost, FrameTimeFollowsTheFrameRate) {
  struct Case {
    int fps;
    bool programPaces;
    int64_t ticksPerFrame;
    int64_t periodUs;
  } cases[] = {{20, false, 5, 50000}, {1, false, 100, 1000000}, {30, false, 3, 33333}, {70, false, 1, 14285},
               {200, false, 1, 5000},
               // A program that paces its own frames: the host adds no time of its own to them.
               {20, true, 0, 0},   {1, true, 0, 0}};
  for (const auto& k : cases) {
    pc::HostSettings s = headlessSettings();
    s.fps = k.fps;
    s.programPaces = k.programPaces;
    EXPECT_EQ(pc::framePeriodUs(s), k.periodUs) << k.fps << " " << k.programPaces;
    auto h = pc::makeHeadlessHost(s);
    h->endFrame();
    h->endFrame();
    EXPECT_EQ(h->clockTicks(), 2 * k.ticksPerFrame) << k.fps << " " << k.programPaces;
  }
}

TEST(HeadlessHost, RetraceBitChangesEveryFourReads) {
  auto h = pc::makeHeadlessHost(headlessSettings());
  const bool expected[] = {false, false, false, false, true, true, true, true,
                           false, false, false, false, true};
  for (bool e : expected) EXPECT_EQ(h->verticalRetrace(), e);
}

TEST(HeadlessHost, LocalTimeStartsAtNoonOnFirstJune1996AndFollowsTheClock) {
  auto h = pc::makeHeadlessHost(headlessSettings());
  EXPECT_EQ(h->localTime(), 833630400);  // 1996-06-01 12:00:00
  h->waitTicks(250);
  EXPECT_EQ(h->localTime(), 833630402);
}

TEST(HeadlessHost, QuitsOnceTheFrameLimitIsReached) {
  pc::HostSettings s = headlessSettings();
  s.frames = 3;
  auto h = pc::makeHeadlessHost(s);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(h->quitRequested()) << i;
    h->endFrame();
  }
  EXPECT_TRUE(h->quitRequested());

  auto unlimited = pc::makeHeadlessHost(headlessSettings());
  for (int i = 0; i < 1000; ++i) unlimited->endFrame();
  EXPECT_FALSE(unlimited->quitRequested());

  s.frames = 0;
  EXPECT_TRUE(pc::makeHeadlessHost(s)->quitRequested());
}

class HeadlessMachine : public ::testing::Test {
 protected:
  void SetUp() override { pc::bootHeadless(folder.str()); }
  void TearDown() override { pc::shutdown(); }
  testing_host::TempFolder folder;
};

TEST_F(HeadlessMachine, BusyWaitsOnTheClockAndTheRetraceEnd) {
  ASSERT_TRUE(pc::booted());
  EXPECT_STREQ(pc::host().name(), "headless");
  EXPECT_EQ(pc::currentHost(), &pc::host());

  int64_t until = pc::clockTicks() + 50;
  int reads = 0;
  while (pc::clockTicks() < until) ASSERT_LT(++reads, 1000);

  int64_t before = pc::clockTicks();
  pc::waitTicks(300);
  EXPECT_GE(pc::clockTicks(), before + 300);

  // The classic wait for the start of a vertical retrace: out of it, then into it.
  for (int frame = 0; frame < 10; ++frame) {
    reads = 0;
    while (pc::inp(0x3DA) & 0x08) ASSERT_LT(++reads, 1000);
    while (!(pc::inp(0x3DA) & 0x08)) ASSERT_LT(++reads, 1000);
  }
}

TEST_F(HeadlessMachine, TimeOfDayNeverRunsBackAcrossASecond) {
  // From 12:00:00 at tick 0, reads at ticks 98, 99 and 100 (each read moves the clock one on).
  pc::waitTicks(98);
  const int expected[][2] = {{0, 98}, {0, 99}, {1, 0}};
  for (const auto& e : expected) {
    pc::DosTime t;
    pc::dosGetTime(t);
    EXPECT_EQ(t.hour, 12);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, e[0]);
    EXPECT_EQ(t.hsecond, e[1]);
  }
}

TEST_F(HeadlessMachine, CountsFramesAndStopsAtTheLimit) {
  pc::shutdown();
  pc::HostSettings s = headlessSettings();
  s.root = folder.str();
  s.frames = 4;
  pc::boot(s);
  EXPECT_STREQ(pc::host().name(), "headless");
  int frames = 0;
  while (!pc::quitRequested()) {
    pc::endFrame();
    ASSERT_LT(++frames, 100);
  }
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(pc::framesPresented(), 4);
  pc::shutdown();
  EXPECT_FALSE(pc::booted());
  EXPECT_EQ(pc::currentHost(), nullptr);
  EXPECT_TRUE(pc::quitRequested());
}

}  // namespace
