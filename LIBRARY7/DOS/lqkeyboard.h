// The keyboard: the interrupt 9 handler that keeps which keys are down and a latch of the first
// new key, the polled BIOS keyboard of the debug mode, and the scan-code character tables.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

// Shift flags kept with each key that is down and in _lqInkeyFlags.
enum : UBYTE {
  Lq_KEY_FLAG_SHIFT = 0x10,
  Lq_KEY_FLAG_CTRL = 0x20,
  Lq_KEY_FLAG_ALT = 0x40,
};

// One entry per key: the set-1 scan code, + 128 for a key sent with the E0h prefix (grey cursor
// keys, right Ctrl 157, right Alt 184). 0 while up; while down, 1 OR the shift flags at its make.
// Written at interrupt time, which comes only at poll points of the machine (a port read, an
// interrupt, a clock read): a busy wait on it must make one in its loop.
extern UBYTE _lqKeyOn[256];
// The last byte from the keyboard (make code, 128 + code for a break, E0h, 80h for a fake Shift),
// or the scan code of the last BIOS poll. The game clears it when it has handled a key.
extern UBYTE _lqInkey;
extern UBYTE _lqInkeyFlags;
// The first make code since the reader last cleared _lqIInkey, with the flags at that moment.
extern UBYTE _lqIInkey;
extern UBYTE _lqIInkeyFlags;
extern UBYTE _lqExtendedKeyPress;  // 1 when the last byte followed an E0h prefix
extern UBYTE _lqShift;             // the BIOS shift state of the last poll: 1, 2, 4
// The character of a make code without and with Shift; 0 for keys without one.
extern const UBYTE _lqInkeyToAscii[128];
extern const UBYTE _lqInkeyToAsciiShift[128];

// Clears the key table and hooks KInt on interrupt 9 (the vector found is kept); 1.
SLONG LqIKeyboardOpen();
// Puts the kept vector back; 1.
SLONG LqIKeyboardClose();
// The keyboard interrupt handler.
void KInt();
// The polled keyboard needs no set-up: 1.
SLONG LqKeyboardOpen();
SLONG LqKeyboardClose();
// One BIOS poll: _lqShift, and _lqInkey = the scan code of a waiting key or 0.
SLONG LqDosKeyboard();
// LqDosKeyboard, then the character of _lqInkey (0 for none or a code of 128 and above).
SLONG LqKeyboard();

// Forgets the keyboard of a previous machine (a fresh boot in the same process, as tests do).
void LqKeyboardResetState();
