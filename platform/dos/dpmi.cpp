// Interrupt 31h, the DPMI functions the program uses: 0100h/0101h DOS memory, 0200h/0201h and
// 0204h/0205h vectors, 0300h real-mode interrupt simulation, 0600h/0601h locking.
#include "platform/dos/dpmi.h"

#include "platform/interrupts.h"
#include "platform/memory.h"

namespace pc::dpmi {
namespace {

constexpr uint16_t kCodeSelector = 0x0008;  // the flat code segment handlers are reported in
// A real-mode vector nobody set points at an IRET in the BIOS.
constexpr uint16_t kBiosSegment = 0xF000, kIretOffset = 0xFF53;

// DPMI error codes, returned in AX with carry.
constexpr uint16_t kUnsupported = 0x8001, kInvalidValue = 0x8021, kInvalidSelector = 0x8022;
constexpr uint16_t kDosNoMemory = 0x0008;

struct FarPtr {
  uint16_t segment, offset;
};
FarPtr g_realVectors[256];

void fail(Regs& r, uint16_t code) {
  r.carry = true;
  r.setAx(code);
}

uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

constexpr uint16_t kFlagCarry = 0x0001, kFlagZero = 0x0040;

// Function 0300h: the registers travel in the caller's structure, in and out.
void simulateRealModeInterrupt(Regs& r) {
  uint8_t vector = r.bl();
  uint8_t* c = memPtr(r.edi, kCallStructSize);
  // Interrupt 31h is protected-mode only; simulating it from itself would recurse.
  if (!c || vector == 0x31) {
    fail(r, kInvalidValue);
    return;
  }
  Regs rm;
  rm.realMode = true;
  rm.edi = get32(c + 0);
  rm.esi = get32(c + 4);
  rm.ebp = get32(c + 8);
  rm.ebx = get32(c + 16);
  rm.edx = get32(c + 20);
  rm.ecx = get32(c + 24);
  rm.eax = get32(c + 28);
  uint16_t flags = get16(c + 32);
  rm.es = get16(c + 34);
  rm.ds = get16(c + 36);
  rm.fs = get16(c + 38);
  rm.gs = get16(c + 40);
  dispatchService(vector, rm);
  put32(c + 0, rm.edi);
  put32(c + 4, rm.esi);
  put32(c + 8, rm.ebp);
  put32(c + 16, rm.ebx);
  put32(c + 20, rm.edx);
  put32(c + 24, rm.ecx);
  put32(c + 28, rm.eax);
  flags = uint16_t((flags & ~(kFlagCarry | kFlagZero)) | (rm.carry ? kFlagCarry : 0) |
                   (rm.zero ? kFlagZero : 0));
  put16(c + 32, flags);
  put16(c + 34, rm.es);
  put16(c + 36, rm.ds);
  put16(c + 38, rm.fs);
  put16(c + 40, rm.gs);
}

void service31(Regs& r) {
  switch (r.ax()) {
    case 0x0100: {
      uint16_t segment = 0, selector = 0, largest = 0;
      if (dosAllocParagraphs(r.bx(), segment, selector, largest)) {
        r.setAx(segment);
        r.setDx(selector);
      } else {
        fail(r, kDosNoMemory);
        r.setBx(largest);
      }
      break;
    }
    case 0x0101:
      if (!dosFreeSelector(r.dx())) fail(r, kInvalidSelector);
      break;
    case 0x0200: {
      const FarPtr& v = g_realVectors[r.bl()];
      r.setCx(v.segment);
      r.setDx(v.offset);
      break;
    }
    case 0x0201: g_realVectors[r.bl()] = FarPtr{r.cx(), r.dx()}; break;
    case 0x0204:
      r.setCx(kCodeSelector);
      r.edx = isrAddress(getVector(r.bl()));
      break;
    case 0x0205: {
      IsrFn fn = isrFunction(r.edx);
      if (r.edx != 0 && !fn) {
        fail(r, kInvalidSelector);  // an address that is no handler is never installed
        break;
      }
      setVector(r.bl(), fn);
      break;
    }
    case 0x0300: simulateRealModeInterrupt(r); break;
    case 0x0600:
    case 0x0601: break;  // nothing is ever paged out
    default: fail(r, kUnsupported); break;
  }
}

}  // namespace

void reset() {
  for (auto& v : g_realVectors) v = FarPtr{kBiosSegment, kIretOffset};
  // The BIOS's spare IRET that unused real-mode vectors point at.
  if (uint8_t* iret = memPtr(uint32_t(kBiosSegment) * 16u + kIretOffset)) *iret = 0xCF;
  registerService(0x31, service31);
}

}  // namespace pc::dpmi
