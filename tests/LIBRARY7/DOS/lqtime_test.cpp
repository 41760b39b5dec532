// Tests of the date, time and clock services and of the main loop's end on the host's request.
#include "LIBRARY7/DOS/lqtime.h"
#include "platform/clock.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"

namespace {

using TimeTest = LqMachineTest;

TEST_F(TimeTest, DateAndTimeComeFromTheMachinesClock) {
  // The headless machine starts at Saturday 1 June 1996, 12:00:00.
  TqDate d;
  ASSERT_EQ(LqDate(&d), 1);
  EXPECT_EQ(d.Day, 1);
  EXPECT_EQ(d.Month, 6);
  EXPECT_EQ(d.Year, 1996);
  EXPECT_EQ(d.DayOfWeek, 6);
  pc::waitTicks(100 * (3600 + 2 * 60 + 3) + 50);
  TqTime t;
  ASSERT_EQ(LqTime(&t), 1);
  EXPECT_EQ(t.Hour, 13);
  EXPECT_EQ(t.Minute, 2);
  EXPECT_EQ(t.Second, 3);
  EXPECT_LT(t.HSecond, 100);
}

TEST_F(TimeTest, TimerClockCountsMillisecondsPastTwelveHours) {
  pc::waitTicks(13 * 3600 * 100);  // 13 hours: ticks x 1000 no longer fits 32 bits
  int64_t before = pc::clockTicks();
  ULONG ms = LqTimerClock();
  EXPECT_EQ(uint64_t(ms), uint64_t(before + 1) * 10);
  EXPECT_GT(ms, 46800000u);
}

TEST(TimeHostTest, WindowsControlEndsWhenTheHostAsksTo) {
  auto root = std::filesystem::temp_directory_path() / ("lq_windows_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(root);
  pc::HostSettings s;
  s.root = root.string();
  s.headless = true;
  s.frames = 2;
  pc::boot(s);
  EXPECT_EQ(LqWindowsControl(), 1);
  pc::endFrame();
  EXPECT_EQ(LqWindowsControl(), 1);
  pc::endFrame();
  EXPECT_EQ(LqWindowsControl(), 0);
  pc::shutdown();
  std::filesystem::remove_all(root);
}

}  // namespace
