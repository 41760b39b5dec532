// Scripted keyboard bytes: typed once their frame has been presented, one press a frame, in frame
// order; a malformed script keeps the entries before the fault.
#include <gtest/gtest.h>

#include <vector>

#include "platform/devices/keyboard.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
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

std::vector<uint8_t> g_bytes;
void recordingIsr() {
  g_bytes.push_back(pc::inp(0x60));
  pc::outp(0x20, 0x20);
}

// Each frame's end hands the program the script's bytes up to the next make code: one key press
// a frame, a release in the same entry as its press a frame later. The bytes are delivered at the
// frame's end, before the next frame reads the keyboard.
TEST(ScriptedKeys, BytesReachTheProgramOnePressAFrameInFrameOrder) {
  testing_host::TempFolder folder;
  bootWith(folder, "2:39+b9,1:e0+4d,5:01,6:1e+9e+30+b0");
  pc::setVector(9, recordingIsr);
  g_bytes.clear();
  const std::vector<std::vector<uint8_t>> perFrame = {
      {0xE0, 0x4D}, {0x39}, {0xB9}, {}, {0x01}, {0x1E}, {0x9E, 0x30}, {0xB0}, {}};
  for (size_t f = 0; f < perFrame.size(); ++f) {
    g_bytes.clear();
    pc::endFrame();
    EXPECT_EQ(g_bytes, perFrame[f]) << "frame " << f + 1;
  }
  EXPECT_EQ(pc::keyboard::typedPending(), 0);
  pc::shutdown();
}

TEST(ScriptedKeys, AMalformedEntryDropsTheRest) {
  testing_host::TempFolder folder;
  ::testing::internal::CaptureStderr();
  bootWith(folder, "1:39,x:40,2:b9");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("SOLTARIX_KEYS entry \"x:40\""), std::string::npos) << err;
  pc::setVector(9, nullptr);  // the bytes wait in the controller
  pc::endFrame();
  pc::endFrame();
  EXPECT_EQ(pc::keyboard::pending() + pc::keyboard::typedPending(), 1);
  ::testing::internal::CaptureStderr();
  bootWith(folder, "1:3g9");
  ::testing::internal::GetCapturedStderr();
  pc::setVector(9, nullptr);
  pc::endFrame();
  EXPECT_EQ(pc::keyboard::pending() + pc::keyboard::typedPending(), 0);
  pc::shutdown();
}

// Headless, a key can reach the program only while the script has bytes to come, typed ahead or
// waiting in the keyboard controller; a wait for a key ends once the last of them has been taken.
TEST(ScriptedKeys, AHeadlessMachineTakesKeysOnlyWhileTheScriptLasts) {
  testing_host::TempFolder folder;
  bootWith(folder, "");
  EXPECT_FALSE(pc::keysCanArrive());
  bootWith(folder, "2:1c");
  EXPECT_TRUE(pc::keysCanArrive());
  pc::endFrame();  // frame 1: Enter is still to come
  EXPECT_TRUE(pc::keysCanArrive());
  pc::endFrame();  // frame 2: Enter is typed and taken at the frame's end: the last key has arrived
  EXPECT_EQ(pc::keyboard::pending() + pc::keyboard::typedPending(), 0);
  EXPECT_FALSE(pc::keysCanArrive());
  pc::shutdown();
  EXPECT_FALSE(pc::keysCanArrive());
}

}  // namespace
