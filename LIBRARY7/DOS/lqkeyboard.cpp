// The keyboard interrupt handler on interrupt 9 (ports 60h and 61h, end of interrupt on port
// 20h), the polled BIOS keyboard (interrupt 16h) and the scan-code character tables.
#include "LIBRARY7/DOS/lqkeyboard.h"

#include <array>

#include "platform/interrupts.h"
#include "platform/ports.h"

UBYTE _lqKeyOn[256];
UBYTE _lqInkey = 0;
UBYTE _lqInkeyFlags = 0;
UBYTE _lqIInkey = 0;
UBYTE _lqIInkeyFlags = 0;
UBYTE _lqExtendedKeyPress = 0;
UBYTE _lqShift = 0;

namespace {

constexpr UBYTE kPrefix = 0xE0;
constexpr UBYTE kFakeShiftMake = 0x2A, kFakeShiftBreak = 0xAA;
constexpr UBYTE kFakeShiftByte = 0x80;
constexpr int kLeftShift = 42, kRightShift = 54, kLeftCtrl = 29, kRightCtrl = 157, kLeftAlt = 56,
              kRightAlt = 184;

// Scan code, unshifted character, shifted character: the keys that have one.
struct KeyChars {
  UBYTE code, plain, shifted;
};
constexpr KeyChars kKeyChars[] = {
    {0x02, '1', '!'}, {0x03, '2', '"'}, {0x04, '3', 0x9C}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'}, {0x0E, 0x08, 0x08}, {0x0F, 0x09, 0x09},
    {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'}, {0x13, 'r', 'R'}, {0x14, 't', 'T'},
    {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'}, {0x18, 'o', 'O'}, {0x19, 'p', 'P'},
    {0x1A, '[', '{'}, {0x1B, ']', '}'},
    {0x1E, 'a', 'A'}, {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'}, {0x22, 'g', 'G'},
    {0x23, 'h', 'H'}, {0x24, 'j', 'J'}, {0x25, 'k', 'K'}, {0x26, 'l', 'L'},
    {0x27, ';', ':'}, {0x28, '\'', '@'}, {0x29, '`', '~'}, {0x2B, '#', '~'},
    {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'}, {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},
    {0x31, 'n', 'N'}, {0x32, 'm', 'M'},
    {0x33, ',', '<'}, {0x34, '.', '>'}, {0x35, '/', '?'}, {0x37, '*', '*'}, {0x39, ' ', ' '},
    {0x4A, '-', '-'}, {0x4E, '+', '+'}, {0x56, '\\', '|'},
    {0x60, '/', '/'}, {0x63, '(', '('}, {0x64, ')', ')'}, {0x65, '/', '/'}, {0x66, '*', '*'},
    {0x71, '.', '.'},
};

constexpr std::array<UBYTE, 128> charTable(bool shifted) {
  std::array<UBYTE, 128> t{};
  for (const KeyChars& k : kKeyChars) t[k.code] = shifted ? k.shifted : k.plain;
  return t;
}
constexpr std::array<UBYTE, 128> kPlain = charTable(false);
constexpr std::array<UBYTE, 128> kShifted = charTable(true);

UBYTE g_previous = 0;              // the byte before, to recognise the E0h prefix
pc::IsrFn g_oldVector = nullptr;   // interrupt 9 as it was before the handler was hooked
bool g_hooked = false;

UBYTE shiftFlags() {
  UBYTE f = 0;
  if (_lqKeyOn[kLeftShift] || _lqKeyOn[kRightShift]) f |= Lq_KEY_FLAG_SHIFT;
  if (_lqKeyOn[kLeftCtrl] || _lqKeyOn[kRightCtrl]) f |= Lq_KEY_FLAG_CTRL;
  if (_lqKeyOn[kLeftAlt] || _lqKeyOn[kRightAlt]) f |= Lq_KEY_FLAG_ALT;
  return f;
}

}  // namespace

const UBYTE _lqInkeyToAscii[128] = {
#define X(i) kPlain[i]
#define R8(i) X(i), X(i + 1), X(i + 2), X(i + 3), X(i + 4), X(i + 5), X(i + 6), X(i + 7)
    R8(0), R8(8), R8(16), R8(24), R8(32), R8(40), R8(48), R8(56),
    R8(64), R8(72), R8(80), R8(88), R8(96), R8(104), R8(112), R8(120),
#undef X
};
const UBYTE _lqInkeyToAsciiShift[128] = {
#define X(i) kShifted[i]
    R8(0), R8(8), R8(16), R8(24), R8(32), R8(40), R8(48), R8(56),
    R8(64), R8(72), R8(80), R8(88), R8(96), R8(104), R8(112), R8(120),
#undef X
#undef R8
};

void KInt() {
  const UBYTE b = pc::inp(0x60);
  _lqInkey = b;
  int written = -1;
  if (g_previous == kPrefix) {
    _lqExtendedKeyPress = 1;
    if (b == kFakeShiftMake || b == kFakeShiftBreak) {
      // Keyboards wrap grey keys in a Shift make and break of their own; it is no key.
      _lqInkey = kFakeShiftByte;
    } else {
      written = (b & 0x7F) + 128;
      _lqKeyOn[written] = b < 128 ? 1 : 0;
    }
  } else {
    _lqExtendedKeyPress = 0;
    written = b & 0x7F;
    _lqKeyOn[written] = b < 128 ? 1 : 0;
  }
  g_previous = _lqInkey;
  _lqInkeyFlags = shiftFlags();
  if (written >= 0 && _lqKeyOn[written]) _lqKeyOn[written] = UBYTE(_lqKeyOn[written] | _lqInkeyFlags);
  // Acknowledge the byte: bit 7 of port 61h pulsed.
  const UBYTE ack = pc::inp(0x61);
  pc::outp(0x61, UBYTE(ack | 0x80));
  pc::outp(0x61, ack);
  if (_lqInkey < 128 && _lqIInkey == 0) {
    _lqIInkey = _lqInkey;
    _lqIInkeyFlags = _lqInkeyFlags;
  }
  pc::outp(0x20, 0x20);
}

SLONG LqIKeyboardOpen() {
  for (auto& k : _lqKeyOn) k = 0;
  // Opened twice, the vector kept stays the one found before the first.
  if (!g_hooked || pc::getVector(9) != KInt) {
    g_oldVector = pc::getVector(9);
    g_hooked = true;
  }
  pc::setVector(9, KInt);
  return 1;
}

SLONG LqIKeyboardClose() {
  // Without an open there is no vector kept: interrupt 9 stays as it is rather than point nowhere.
  if (g_hooked) {
    pc::setVector(9, g_oldVector);
    g_hooked = false;
  }
  return 1;
}

SLONG LqKeyboardOpen() { return 1; }
SLONG LqKeyboardClose() { return 1; }

SLONG LqDosKeyboard() {
  pc::Regs r;
  r.eax = 0x1200;  // extended shift state
  pc::int386(0x16, r);
  UBYTE shift = 0;
  if (r.al() & 0x03) shift |= 1;
  if (r.al() & 0x04) shift |= 2;
  if (r.al() & 0x08) shift |= 4;
  _lqShift = shift;
  _lqInkey = 0;
  r = pc::Regs{};
  r.eax = 0x1100;  // is a key waiting?
  pc::int386(0x16, r);
  if (!r.zero) {
    r = pc::Regs{};
    r.eax = 0x1000;  // read it
    pc::int386(0x16, r);
    _lqInkey = r.ah();
  }
  return 1;
}

SLONG LqKeyboard() {
  LqDosKeyboard();
  const UBYTE key = _lqInkey;
  return key < 128 ? _lqInkeyToAscii[key] : 0;
}

void LqKeyboardResetState() {
  for (auto& k : _lqKeyOn) k = 0;
  _lqInkey = _lqInkeyFlags = _lqIInkey = _lqIInkeyFlags = 0;
  _lqExtendedKeyPress = 0;
  _lqShift = 0;
  g_previous = 0;
  g_oldVector = nullptr;
  g_hooked = false;
}
