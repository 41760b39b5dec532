// The VESA BIOS extensions: information blocks through a real-mode interrupt simulated by the
// DOS extender (DPMI 0300h), the mode set, and bank switching with plain interrupt 10h calls.
#include "LIBRARY7/DOS/lqvesa.h"

#include <cstring>

#include "kal/smemory.h"
#include "platform/interrupts.h"
#include "platform/memory.h"

UBYTE* _lqVesaData = nullptr;
UWORD _lqVesaGran = 0;
UWORD _lqVesaBytesPerLine = 0;
UWORD _lqVesaHRes = 0;
UWORD _lqVesaVRes = 0;
SWORD _lqVesaPage = 0;

namespace {

constexpr ULONG kVesaDataSize = 256;
constexpr ULONG kCallStructSize = 50;
constexpr UWORD kVesaOk = 0x004F;
constexpr uint32_t kRealModeLimit = 0x100000;
// A controller's mode list ends with FFFFh; one without the end is not read past this many.
constexpr int kMaxModeListEntries = 1024;

void put32(UBYTE* p, ULONG v) {
  for (int i = 0; i < 4; ++i) p[i] = UBYTE(v >> (8 * i));
}
ULONG get32(const UBYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | ULONG(p[3]) << 24; }
void put16(UBYTE* p, UWORD v) {
  p[0] = UBYTE(v);
  p[1] = UBYTE(v >> 8);
}
UWORD get16(const UBYTE* p) { return UWORD(p[0] | p[1] << 8); }

// The real-mode segment of _lqVesaData, taking a buffer of our own when none was given. 0 when
// the buffer cannot be reached from real mode (outside machine memory, above 1 MB or not on a
// paragraph).
UWORD vesaSegment() {
  if (!_lqVesaData) _lqVesaData = static_cast<UBYTE*>(LqMemoryAllocLow(kVesaDataSize));
  if (!_lqVesaData || !pc::memContains(_lqVesaData)) return 0;
  uint32_t linear = pc::memLinear(_lqVesaData);
  if (linear % 16 != 0 || linear + kVesaDataSize > kRealModeLimit) return 0;
  return UWORD(linear / 16);
}

// Interrupt 10h with AX = function and CX = cx as a real-mode call, the buffer at ES:DI =
// _lqVesaData. True when the BIOS answered 004Fh.
bool realModeVesaCall(UWORD function, UWORD cx) {
  UWORD segment = vesaSegment();
  if (!segment) return false;
  // The call structure is read by the extender through its linear address, so it must lie in
  // machine memory.
  UBYTE* call = static_cast<UBYTE*>(LqMemoryAlloc(kCallStructSize));
  if (!call) return false;
  std::memset(call, 0, kCallStructSize);
  put32(call + 0, 0);         // EDI: offset 0 of the buffer
  put32(call + 24, cx);       // ECX
  put32(call + 28, function); // EAX
  put16(call + 34, segment);  // ES
  pc::Regs r;
  r.eax = 0x0300;
  r.ebx = 0x10;  // BL: the interrupt; BH: flags 0
  r.ecx = 0;     // no words of stack to copy
  r.edi = pc::memLinear(call);
  pc::int386(0x31, r);
  bool ok = !r.carry && UWORD(get32(call + 28)) == kVesaOk;
  LqMemoryFree(call);
  return ok;
}

}  // namespace

SLONG LqVesaGetInfo() {
  // A BIOS that did not answer 004Fh has written nothing: the buffer may still hold an older
  // block, which says nothing of this controller.
  if (!realModeVesaCall(0x4F00, 0)) return -1;
  return std::memcmp(_lqVesaData, "VESA", 4) == 0 ? 1 : -1;
}

SLONG LqVesaIsModeAvailable(UWORD mode) {
  if (LqVesaGetInfo() != 1) return 0;
  UWORD offset = get16(_lqVesaData + 14), segment = get16(_lqVesaData + 16);
  uint32_t linear = uint32_t(segment) * 16 + offset;
  for (int i = 0; i < kMaxModeListEntries; ++i, linear += 2) {
    const UBYTE* entry = pc::memPtr(linear, 2);
    if (!entry) return 0;
    UWORD m = get16(entry);
    if (m == 0xFFFF) return 0;
    if (m == mode) return 1;
  }
  return 0;
}

SLONG LqVesaSetMode(UWORD mode) {
  pc::Regs r;
  r.eax = 0x4F02;
  r.ebx = mode;
  pc::int386(0x10, r);
  // Refused, the old mode stays: a success here would send the copies through banks of a mode
  // that is not there.
  if (r.ax() != kVesaOk) return -1;
  // A mode set puts the window back at the start of video memory, whatever bank was selected
  // before; the library's note of the bank must say so too, or the next copy would skip bank 0.
  _lqVesaPage = 0;
  return LqVesaGetGran(mode);
}

SLONG LqVesaGetGran(UWORD mode) {
  // Without an answer the buffer holds no mode information: the globals keep the last good ones
  // rather than take a granularity from whatever lies there.
  if (!realModeVesaCall(0x4F01, mode)) return -1;
  _lqVesaGran = get16(_lqVesaData + 4);
  _lqVesaBytesPerLine = get16(_lqVesaData + 16);
  _lqVesaHRes = get16(_lqVesaData + 18);
  _lqVesaVRes = get16(_lqVesaData + 20);
  return 1;
}

SLONG LqVesaSetPage(SWORD page) {
  if (page == _lqVesaPage) return 1;
  // The window moves in granularity units; a BIOS that reported none (or more than the window)
  // gives no position that means anything, and a bank before the first has no position at all.
  if (_lqVesaGran == 0 || _lqVesaGran > 64 || page < 0) return -1;
  UWORD position = UWORD(SLONG(page) * 64 / _lqVesaGran);
  // Window A is the one the library reads and writes through: once it has moved, the note of
  // the bank follows it, whatever window B does.
  for (UWORD window = 0; window < 2; ++window) {
    pc::Regs r;
    r.eax = 0x4F05;
    r.ebx = window;  // BH 0: set the position
    r.edx = position;
    pc::int386(0x10, r);
    if (r.ax() != kVesaOk) return -1;
    _lqVesaPage = page;
  }
  return 1;
}

void LqVesaResetState() {
  _lqVesaData = nullptr;
  _lqVesaGran = 0;
  _lqVesaBytesPerLine = _lqVesaHRes = _lqVesaVRes = 0;
  _lqVesaPage = 0;
}
