// Interrupt 10h: set and get the BIOS mode, and VESA 4F00h-4F05h (controller and mode
// information blocks, mode set and get, window position) over the VGA adapter.
#include "platform/bios/video_bios.h"

#include <cstring>
#include <iterator>

#include "platform/devices/vga.h"
#include "platform/interrupts.h"
#include "platform/memory.h"

namespace pc::bios {
namespace {

constexpr uint16_t kRomSegment = uint16_t(kRomBase >> 4);
constexpr uint16_t kOemOffset = 0x0100;
constexpr uint16_t kModeListOffset = 0x0140;
constexpr char kOemString[] = "SOLTARIX VIRTUAL VGA";
constexpr uint16_t kVesaModes[] = {0x100, 0x101, 0x103, 0x105, 0x107, 0xFFFF};
constexpr uint32_t kBlockSize = 256;
constexpr uint16_t kVesaOk = 0x004F, kVesaFailed = 0x014F;

void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// The ROM area is machine memory like any other, so it is written again before a caller is
// pointed at it.
void writeRom() {
  if (uint8_t* oem = memPtr(kRomBase + kOemOffset, sizeof kOemString))
    std::memcpy(oem, kOemString, sizeof kOemString);
  if (uint8_t* list = memPtr(kRomBase + kModeListOffset, sizeof kVesaModes))
    for (size_t i = 0; i < std::size(kVesaModes); ++i) put16(list + 2 * i, kVesaModes[i]);
}

uint8_t* buffer(Regs& r) { return memPtr(r.bufferEsDi(), kBlockSize); }

bool controllerInfo(Regs& r) {
  uint8_t* b = buffer(r);
  if (!b) {
    r.carry = true;
    return false;
  }
  writeRom();
  std::memset(b, 0, kBlockSize);
  std::memcpy(b, "VESA", 4);
  put16(b + 4, 0x0102);
  put16(b + 6, kOemOffset);
  put16(b + 8, kRomSegment);
  // Capabilities (offset 10) stay 0: a fixed 6-bit DAC.
  put16(b + 14, kModeListOffset);
  put16(b + 16, kRomSegment);
  put16(b + 18, uint16_t(vga::kVideoMemorySize >> 16));
  return true;
}

bool modeInfo(Regs& r) {
  const vga::ModeInfo* m = vga::findMode(r.cx());
  if (!m || !m->vesa) return false;
  uint8_t* b = buffer(r);
  if (!b) {
    r.carry = true;
    return false;
  }
  std::memset(b, 0, kBlockSize);
  // Supported, resolution fields present, colour, graphics.
  put16(b + 0, 0x001B);
  b[2] = 0x07;  // window A: relocatable, readable, writable
  b[3] = 0x07;  // window B: the same, over the same memory
  put16(b + 4, vga::granularityKB());
  put16(b + 6, 64);
  put16(b + 8, 0xA000);
  put16(b + 10, 0xA000);
  put16(b + 16, uint16_t(m->bytesPerLine));
  put16(b + 18, uint16_t(m->width));
  put16(b + 20, uint16_t(m->height));
  b[22] = 8;   // character cell
  b[23] = 16;
  b[24] = 1;   // planes
  b[25] = uint8_t(m->bitsPerPixel);
  b[26] = 1;   // banks
  b[27] = 4;   // memory model: packed pixel
  uint32_t pages = vga::kVideoMemorySize / (uint32_t(m->bytesPerLine) * uint32_t(m->height));
  b[29] = uint8_t(pages > 256 ? 255 : pages - 1);
  b[30] = 1;
  return true;
}

bool setVesaMode(Regs& r) {
  uint16_t bx = r.bx();
  if (bx & 0x4000) return false;  // no linear frame buffer
  return vga::setMode(bx & 0x01FF, !(bx & 0x8000));
}

bool windowControl(Regs& r) {
  int window = r.bl();
  if (r.bh() == 0) return vga::trySetWindowPosition(window, r.dx());
  if (r.bh() == 1) {
    if ((window != 0 && window != 1) || !vga::currentMode().vesa) return false;
    r.setDx(vga::windowPosition(window));
    return true;
  }
  return false;
}

void vesa(Regs& r) {
  bool ok = false;
  switch (r.al()) {
    case 0x00: ok = controllerInfo(r); break;
    case 0x01: ok = modeInfo(r); break;
    case 0x02: ok = setVesaMode(r); break;
    case 0x03:
      r.setBx(vga::currentMode().number);
      ok = true;
      break;
    case 0x05: ok = windowControl(r); break;
    default: break;
  }
  r.setAx(ok ? kVesaOk : kVesaFailed);
}

void service10(Regs& r) {
  switch (r.ah()) {
    case 0x00: {
      const vga::ModeInfo* m = vga::findMode(r.al() & 0x7F);
      if (m && !m->vesa) vga::setMode(m->number, !(r.al() & 0x80));
      break;
    }
    case 0x0F: {
      const vga::ModeInfo& m = vga::currentMode();
      r.setAl(uint8_t(m.number));
      r.setAh(uint8_t(m.graphics ? m.width / 8 : m.width));
      r.setBh(0);
      break;
    }
    case 0x4F: vesa(r); break;
    default: break;
  }
}

}  // namespace

void videoBiosReset() {
  writeRom();
  registerService(0x10, service10);
}

}  // namespace pc::bios
