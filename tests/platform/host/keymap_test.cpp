// Host keys to set-1 scan codes: the grey keys carry the E0h prefix, their keypad twins do not.
#include "platform/host/keymap.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Usages follow the USB HID keyboard page: letters from 4, digits from 30, F1 at 58. The grey
// cursor and edit keys share codes with their keypad twins but are extended. Right Ctrl and Right
// Alt are extended copies of the left keys, while Right Shift has a code of its own, 36h. Keypad
// Enter and Keypad / are extended, but Keypad * is not.
TEST(Keymap, TranslatesKeysToSetOneCodes) {
  struct Case {
    int usage;
    const char* key;
    uint8_t code;
    bool extended;
  } cases[] = {
      {4, "A", 0x1E, false},         {29, "Z", 0x2C, false},       {30, "1", 0x02, false},
      {39, "0", 0x0B, false},        {40, "Enter", 0x1C, false},   {41, "Escape", 0x01, false},
      {44, "Space", 0x39, false},    {58, "F1", 0x3B, false},      {67, "F10", 0x44, false},
      {68, "F11", 0x57, false},      {69, "F12", 0x58, false},     {82, "Up", 0x48, true},
      {81, "Down", 0x50, true},      {80, "Left", 0x4B, true},     {79, "Right", 0x4D, true},
      {73, "Insert", 0x52, true},    {76, "Delete", 0x53, true},   {74, "Home", 0x47, true},
      {77, "End", 0x4F, true},       {75, "PageUp", 0x49, true},   {78, "PageDown", 0x51, true},
      {96, "Keypad 8", 0x48, false}, {98, "Keypad 0", 0x52, false}, {99, "Keypad .", 0x53, false},
      {88, "Keypad Enter", 0x1C, true}, {84, "Keypad /", 0x35, true}, {85, "Keypad *", 0x37, false},
      {224, "Left Ctrl", 0x1D, false}, {228, "Right Ctrl", 0x1D, true},
      {226, "Left Alt", 0x38, false},  {230, "Right Alt", 0x38, true},
      {225, "Left Shift", 0x2A, false}, {229, "Right Shift", 0x36, false},
  };
  for (const auto& k : cases) {
    // Zeroed first, so a field the call leaves unset reads as 0 or false.
    pc::Set1Key out{};
    ASSERT_TRUE(pc::set1FromUsbUsage(k.usage, out)) << k.key;
    EXPECT_EQ(out.code, k.code) << k.key;
    EXPECT_EQ(out.extended, k.extended) << k.key;
  }
}

// Every usage from 0 to 255 is tried, and each mapped code must be a make code, below 80h.
// Extended codes are keyed with 100h added, so a grey key and its keypad twin count as different
// keys. Usage 50 is skipped because it shares its code with the other backslash key.
TEST(Keymap, EveryCodeNamesOneKeyAndUnknownKeysAreRefused) {
  // Apart from the two backslash keys of US and international layouts, no two keys share a code.
  std::set<int> seen;
  for (int usage = 0; usage < 256; ++usage) {
    pc::Set1Key k{};
    if (!pc::set1FromUsbUsage(usage, k)) continue;
    EXPECT_LT(k.code, 0x80) << usage;
    if (usage == 50) continue;
    EXPECT_TRUE(seen.insert(k.code | (k.extended ? 0x100 : 0)).second) << usage;
  }
  EXPECT_GE(seen.size(), 100u);
  pc::Set1Key k{};
  // Usage 0, Pause and values outside 0 to 255 are all refused, and their calls must answer false.
  EXPECT_FALSE(pc::set1FromUsbUsage(0, k));
  EXPECT_FALSE(pc::set1FromUsbUsage(pc::kUsbPause, k));
  EXPECT_FALSE(pc::set1FromUsbUsage(-1, k));
  EXPECT_FALSE(pc::set1FromUsbUsage(1000, k));
}

}  // namespace
