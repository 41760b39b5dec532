// The keyboard BIOS: interrupt 9 turns set-1 scan codes into keys with US ASCII and keeps the
// shift state; interrupt 16h reads, peeks and reports them.
#include "platform/bios/keyboard_bios.h"

#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/ports.h"

namespace pc::bios {
namespace {

constexpr int kBufferSize = 16;
// How long function 00h/10h waits for a key before giving up with AX = 0 (in ticks): the
// machine is single-threaded, so an endless wait could never be ended by anything.
constexpr int kWaitTicks = 200;

// US layout for scan codes 00h-39h: unshifted and shifted ASCII (0: no character).
const char kPlain[0x3A] = {
    0,   27,  '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', 8,   9,
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']', 13,  0,   'a', 's',
    'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`', 0,  '\\', 'z', 'x', 'c', 'v',
    'b', 'n', 'm', ',', '.', '/', 0,   '*', 0,   ' '};
const char kShifted[0x3A] = {
    0,   27,  '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_', '+', 8,   0,
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '{', '}', 13,  0,   'A', 'S',
    'D', 'F', 'G', 'H', 'J', 'K', 'L', ':', '"', '~', 0,   '|', 'Z', 'X', 'C', 'V',
    'B', 'N', 'M', '<', '>', '?', 0,   '*', 0,   ' '};

// Keypad 47h-53h with Num Lock on: 7 8 9 - 4 5 6 + 1 2 3 0 .
const char kKeypad[0x0D] = {'7', '8', '9', '-', '4', '5', '6', '+', '1', '2', '3', '0', '.'};

constexpr uint8_t kLeftShift = 0x2A, kRightShift = 0x36, kCtrl = 0x1D, kAlt = 0x38;
constexpr uint8_t kCapsLock = 0x3A, kNumLock = 0x45, kScrollLock = 0x46;
constexpr uint8_t kPausePrefix = 0xE1;  // Pause: E1h 1Dh 45h E1h 9Dh C5h
constexpr uint8_t kLastKey = 0x58;  // F12

struct State {
  uint16_t keys[kBufferSize] = {};
  int head = 0, count = 0;
  bool prefix = false;  // the previous byte was E0h
  int pauseBytes = 0;   // bytes still to come of an E1h sequence
  bool capsLock = false, numLock = false, scrollLock = false;
  bool leftShift = false, rightShift = false;
  bool leftCtrl = false, rightCtrl = false, leftAlt = false, rightAlt = false;
} s;

void pushKey(uint16_t key) {
  if (s.count == kBufferSize) return;  // full: the key is lost, as the BIOS only beeps
  s.keys[(s.head + s.count) % kBufferSize] = key;
  ++s.count;
}

uint16_t popKey() {
  uint16_t k = s.keys[s.head];
  s.head = (s.head + 1) % kBufferSize;
  --s.count;
  return k;
}

uint8_t asciiFor(uint8_t code) {
  if (s.leftAlt || s.rightAlt) return 0;
  bool shift = s.leftShift || s.rightShift;
  if (code >= 0x3A) {
    if (code == 0x4A) return '-';
    if (code == 0x4E) return '+';
    // The keypad gives digits with Num Lock on, Shift reversing it; else it is the cursor keys.
    if (code >= 0x47 && code <= 0x53 && s.numLock != shift && !(s.leftCtrl || s.rightCtrl))
      return uint8_t(kKeypad[code - 0x47]);
    return 0;
  }
  char c = shift ? kShifted[code] : kPlain[code];
  // Caps Lock reverses Shift for the letters only.
  if (s.capsLock && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
    c = shift ? kPlain[code] : kShifted[code];
  if (s.leftCtrl || s.rightCtrl) {
    if (c >= 'a' && c <= 'z') return uint8_t(c - 'a' + 1);
    if (c >= 'A' && c <= 'Z') return uint8_t(c - 'A' + 1);
    return c == 27 ? 27 : 0;
  }
  return uint8_t(c);
}

// The byte from the controller, after any E0h prefix: modifiers change the state, other make
// codes become keys.
void handleByte(uint8_t b, bool extended) {
  bool make = b < 0x80;
  uint8_t code = b & 0x7F;
  if (extended) {
    if (code == kLeftShift || code == kRightShift) return;  // fake Shifts around grey keys
    if (code == kCtrl) { s.rightCtrl = make; return; }
    if (code == kAlt) { s.rightAlt = make; return; }
  } else {
    if (code == kLeftShift) { s.leftShift = make; return; }
    if (code == kRightShift) { s.rightShift = make; return; }
    if (code == kCtrl) { s.leftCtrl = make; return; }
    if (code == kAlt) { s.leftAlt = make; return; }
    // The lock keys toggle their state on the make code and are no keys themselves.
    if (code == kCapsLock) { if (make) s.capsLock = !s.capsLock; return; }
    if (code == kNumLock) { if (make) s.numLock = !s.numLock; return; }
    if (code == kScrollLock) { if (make) s.scrollLock = !s.scrollLock; return; }
  }
  if (!make || code == 0 || code > kLastKey) return;
  if (extended) {
    // Grey keys read through function 10h carry E0h: in AL, or in AH for keypad Enter and /.
    if (code == 0x1C) pushKey(0xE00D);
    else if (code == 0x35) pushKey(0xE02F);
    else pushKey(uint16_t(code << 8 | 0xE0));
    return;
  }
  pushKey(uint16_t(code << 8 | asciiFor(code)));
}

// The older functions 00h and 01h show grey keys as their plain counterparts.
uint16_t oldForm(uint16_t key) {
  if ((key >> 8) == 0xE0) return uint16_t((key & 0xFF) == 0x0D ? 0x1C0D : 0x352F);
  if ((key & 0xFF) == 0xE0) return uint16_t(key & 0xFF00);
  return key;
}

bool waitForKey() {
  if (s.count) return true;
  if (inInterrupt()) return false;  // nothing can arrive while a handler runs
  for (int i = 0; i < kWaitTicks && !s.count; ++i) waitTicks(1);
  return s.count > 0;
}

void service16(Regs& r) {
  switch (r.ah()) {
    case 0x00:
    case 0x10:
      if (waitForKey()) {
        uint16_t k = popKey();
        r.setAx(r.ah() == 0x00 ? oldForm(k) : k);
      } else {
        r.setAx(0);
      }
      break;
    case 0x01:
    case 0x11:
      if (s.count) {
        r.zero = false;
        r.setAx(r.ah() == 0x01 ? oldForm(s.keys[s.head]) : s.keys[s.head]);
      } else {
        r.zero = true;
      }
      break;
    case 0x02: r.setAl(shiftFlags()); break;
    case 0x05:  // store a key (CX) as if typed
      if (s.count < kBufferSize) {
        pushKey(r.cx());
        r.setAl(0);
      } else {
        r.setAl(1);
      }
      break;
    case 0x12:
      r.setAl(shiftFlags());
      r.setAh(uint8_t((s.leftCtrl ? 0x01 : 0) | (s.leftAlt ? 0x02 : 0) | (s.rightCtrl ? 0x04 : 0) |
                      (s.rightAlt ? 0x08 : 0)));
      break;
    default: break;
  }
}

}  // namespace

void keyboardIsr() {
  uint8_t b = inp(0x60);
  if (b == kPausePrefix) {
    // Pause is no key either: its Ctrl and Num Lock codes must not reach the shift state.
    s.pauseBytes = 2;
    s.prefix = false;
  } else if (s.pauseBytes > 0) {
    --s.pauseBytes;
  } else if (b == 0xE0) {
    s.prefix = true;
  } else {
    handleByte(b, s.prefix);
    s.prefix = false;
  }
  uint8_t v = inp(0x61);  // acknowledge: pulse bit 7 of port 61h
  outp(0x61, v | 0x80);
  outp(0x61, v);
  outp(0x20, 0x20);
}

uint8_t shiftFlags() {
  return uint8_t((s.rightShift ? 0x01 : 0) | (s.leftShift ? 0x02 : 0) |
                 (s.leftCtrl || s.rightCtrl ? 0x04 : 0) | (s.leftAlt || s.rightAlt ? 0x08 : 0) |
                 (s.scrollLock ? 0x10 : 0) | (s.numLock ? 0x20 : 0) | (s.capsLock ? 0x40 : 0));
}

int keysBuffered() { return s.count; }

void keyboardBiosReset() {
  s = State{};
  setVector(0x09, keyboardIsr);
  registerService(0x16, service16);
}

}  // namespace pc::bios
