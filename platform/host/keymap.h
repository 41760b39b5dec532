// Host keys to PC keyboard set-1 scan codes. Keys are named by their USB HID usage (page 07h),
// which is also the numbering of SDL's scancodes, so the table serves any host.
#pragma once
#include <cstdint>

namespace pc {

struct Set1Key {
  uint8_t code;   // make code; the break code is code + 80h
  bool extended;  // sent after an E0h prefix (grey keys, right Ctrl and Alt, keypad Enter and /)
};

// False for a key the PC keyboard has no plain make code for (Pause, unknown keys).
bool set1FromUsbUsage(int usage, Set1Key& out);

// USB usage of the Pause key, whose make sequence is E1h 1Dh 45h E1h 9Dh C5h and which has no break.
constexpr int kUsbPause = 72;

}  // namespace pc
