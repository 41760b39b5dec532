// Scripted keyboard bytes: queued once their frame has been presented, in frame order; a
// malformed script keeps the entries before the fault.
#include <gtest/gtest.h>

#include "platform/devices/keyboard.h"
#include "platform/interrupts.h"
#include "platform/pc.h"
#include "tests/platform/host/temp_folder.h"

namespace {

void bootWith(const testing_host::TempFolder& folder, const std::string& keys) {
  pc::HostSettings s;
  s.root = folder.str();
  s.headless = true;
  s.keys = keys;
  pc::boot(s);
}

TEST(ScriptedKeys, BytesAreQueuedWhenTheirFrameHasBeenPresented) {
  testing_host::TempFolder folder;
  bootWith(folder, "2:39+b9,1:e0+4d,5:01");
  EXPECT_EQ(pc::keyboard::pending(), 0);
  pc::endFrame();  // frame 1: the extended press
  EXPECT_EQ(pc::keyboard::pending(), 2);
  pc::endFrame();
  EXPECT_EQ(pc::keyboard::pending(), 4);
  pc::endFrame();
  pc::endFrame();
  EXPECT_EQ(pc::keyboard::pending(), 4);
  pc::endFrame();
  EXPECT_EQ(pc::keyboard::pending(), 5);
  pc::shutdown();
}

TEST(ScriptedKeys, AMalformedEntryDropsTheRest) {
  testing_host::TempFolder folder;
  ::testing::internal::CaptureStderr();
  bootWith(folder, "1:39,x:40,2:b9");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("SOLTARIX_KEYS entry \"x:40\""), std::string::npos) << err;
  pc::endFrame();
  pc::endFrame();
  EXPECT_EQ(pc::keyboard::pending(), 1);
  ::testing::internal::CaptureStderr();
  bootWith(folder, "1:3g9");
  ::testing::internal::GetCapturedStderr();
  pc::endFrame();
  EXPECT_EQ(pc::keyboard::pending(), 0);
  pc::shutdown();
}

// Headless, a key can reach the program only while the script has bytes to come or waiting in
// the keyboard controller; a wait for a key ends once the last of them has been taken.
TEST(ScriptedKeys, AHeadlessMachineTakesKeysOnlyWhileTheScriptLasts) {
  testing_host::TempFolder folder;
  bootWith(folder, "");
  EXPECT_FALSE(pc::keysCanArrive());
  bootWith(folder, "2:1c");
  EXPECT_TRUE(pc::keysCanArrive());
  pc::endFrame();
  pc::endFrame();  // frame 2: Enter is queued
  EXPECT_EQ(pc::keyboard::pending(), 1);
  EXPECT_TRUE(pc::keysCanArrive());
  pc::poll();  // the keyboard interrupt's handler takes the byte: the last key has arrived
  EXPECT_EQ(pc::keyboard::pending(), 0);
  EXPECT_FALSE(pc::keysCanArrive());
  pc::shutdown();
  EXPECT_FALSE(pc::keysCanArrive());
}

}  // namespace
