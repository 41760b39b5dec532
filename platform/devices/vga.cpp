// The VGA/VESA adapter: modes, 2 MB of video memory behind the banked window at A0000h and
// reachable by offset, the DAC palette on ports 3C6h-3C9h and the input status port 3DAh.
#include "platform/devices/vga.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/host/host.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace pc::vga {
namespace {

constexpr uint32_t kTextBuffer = 0xB8000;
constexpr int kTextColumns = 80, kTextRows = 25;

const std::vector<ModeInfo> kModes = {
    {0x03, false, false, kTextColumns, kTextRows, kTextColumns * 2, 4},
    {0x13, true, false, 320, 200, 320, 8},
    {0x100, true, true, 640, 400, 640, 8},
    {0x101, true, true, 640, 480, 640, 8},
    {0x103, true, true, 800, 600, 800, 8},
    {0x105, true, true, 1024, 768, 1024, 8},
    {0x107, true, true, 1280, 1024, 1280, 8},
};

enum DacState : uint8_t { kDacWriting = 0x00, kDacReading = 0x03 };

// Video memory from calloc, which hands out fresh zero pages without writing them.
struct FreeDeleter {
  void operator()(uint8_t* p) const { std::free(p); }
};

struct State {
  std::unique_ptr<uint8_t, FreeDeleter> videoBytes{static_cast<uint8_t*>(std::calloc(kVideoMemorySize, 1))};
  uint8_t* video() { return videoBytes.get(); }
  // True while video memory is known to be all zero: nothing has been stored into it since it was
  // made or cleared, so clearing it again can be skipped.
  bool videoZero = true;
  const ModeInfo* mode = &kModes[0];
  uint16_t granularityKB = 64;
  uint16_t position = 0;  // windows A and B share one mapping
  uint32_t offset = 0;    // the bank whose bytes the window's memory holds
  // The bank selected last (`position` in bytes). While the window is held, moves change only
  // this and `position`; the window's memory keeps its bank until the last release.
  int holds = 0;
  uint32_t selectedOffset = 0;
  uint8_t palette[768] = {};
  uint8_t pixelMask = 0xFF;
  uint8_t writeIndex = 0, writeComponent = 0;
  uint8_t readIndex = 0, readComponent = 0;
  DacState dacState = kDacWriting;
  uint64_t statusReads = 0;
  bool linearAccess = true;
};
State& makeState() {
  static State s;
  if (!s.videoBytes) {
    std::fprintf(stderr, "virtual PC: cannot allocate the video memory\n");
    std::abort();
  }
  return s;
}
// Checked once, when first used.
State& st() {
  static State& s = makeState();
  return s;
}

uint8_t* window() { return memPtr(kVideoWindow, kVideoWindowSize); }

void storeWindow() {
  State& s = st();
  if (uint8_t* w = window()) {
    std::memcpy(s.video() + s.offset, w, kVideoWindowSize);
    s.videoZero = false;
  }
}

void loadWindow() {
  State& s = st();
  if (uint8_t* w = window()) std::memcpy(w, s.video() + s.offset, kVideoWindowSize);
}

// Video memory as linear access sees it now.
LinearMap linearMap() {
  State& s = st();
  return LinearMap{s.video(), window(), s.offset};
}

// How many of `length` bytes from `offset` lie in video memory.
uint32_t inVideo(uint32_t offset, uint32_t length) {
  return offset >= kVideoMemorySize ? 0 : std::min(length, kVideoMemorySize - offset);
}

// Puts the window's memory over the bank at `offset`: its bytes go back to video memory and the
// new bank's come in.
void moveWindow(uint32_t offset) {
  State& s = st();
  if (offset == s.offset) return;
  storeWindow();
  s.offset = offset;
  loadWindow();
}

void clearVideo() {
  State& s = st();
  if (!s.videoZero) std::memset(s.video(), 0, kVideoMemorySize);
  s.videoZero = true;
}

void clearTextBuffer() {
  if (uint8_t* t = memPtr(kTextBuffer, kTextColumns * kTextRows * 2)) {
    for (int i = 0; i < kTextColumns * kTextRows; ++i) {
      t[2 * i] = ' ';
      t[2 * i + 1] = 0x07;
    }
  }
}

uint8_t readPort(uint16_t port) {
  State& s = st();
  switch (port) {
    case 0x3C6: return s.pixelMask;
    case 0x3C7: return s.dacState;
    case 0x3C8: return s.writeIndex;
    case 0x3C9: {
      uint8_t v = s.palette[s.readIndex * 3 + s.readComponent];
      if (++s.readComponent == 3) {
        s.readComponent = 0;
        ++s.readIndex;
      }
      return v;
    }
    case 0x3DA: {
      ++s.statusReads;
      Host* h = currentHost();
      bool retrace = h ? h->verticalRetrace() : ((s.statusReads >> 1) & 1);
      // Bit 3: vertical retrace; bit 0: display disabled, which it also is during the retrace.
      return retrace ? 0x09 : 0x00;
    }
    default: return 0xFF;
  }
}

void writePort(uint16_t port, uint8_t v) {
  State& s = st();
  switch (port) {
    case 0x3C6: s.pixelMask = v; break;
    case 0x3C7:
      s.readIndex = v;
      s.readComponent = 0;
      s.dacState = kDacReading;
      break;
    case 0x3C8:
      s.writeIndex = v;
      s.writeComponent = 0;
      s.dacState = kDacWriting;
      break;
    case 0x3C9:
      s.palette[s.writeIndex * 3 + s.writeComponent] = v & 63;
      if (++s.writeComponent == 3) {
        s.writeComponent = 0;
        ++s.writeIndex;
      }
      break;
    default: break;
  }
}

}  // namespace

const ModeInfo* findMode(uint16_t number) {
  for (const ModeInfo& m : kModes)
    if (m.number == number) return &m;
  return nullptr;
}

const std::vector<ModeInfo>& modes() { return kModes; }

void reset() {
  State& s = st();
  s.mode = findMode(0x03);
  s.granularityKB = 64;
  s.position = 0;
  s.offset = s.selectedOffset = 0;
  s.holds = 0;
  std::memset(s.palette, 0, sizeof s.palette);
  s.pixelMask = 0xFF;
  s.writeIndex = s.writeComponent = s.readIndex = s.readComponent = 0;
  s.dacState = kDacWriting;
  s.statusReads = 0;
  s.linearAccess = true;
  clearVideo();
  if (uint8_t* w = window()) std::memset(w, 0, kVideoWindowSize);
  clearTextBuffer();
  for (uint16_t port = 0x3C6; port <= 0x3C9; ++port) registerPort(port, readPort, writePort);
  registerPort(0x3DA, readPort, writePort);
}

bool setMode(uint16_t number) { return setMode(number, true); }

bool setMode(uint16_t number, bool clearMemory) {
  const ModeInfo* m = findMode(number);
  if (!m) return false;
  State& s = st();
  if (clearMemory) {
    clearVideo();
    if (!m->graphics) clearTextBuffer();
  } else {
    storeWindow();
  }
  s.mode = m;
  s.position = 0;
  s.offset = s.selectedOffset = 0;
  loadWindow();
  return true;
}

const ModeInfo& currentMode() { return *st().mode; }

uint16_t granularityKB() { return st().granularityKB; }

void setGranularityKB(uint16_t kb) {
  // VESA granularities divide the 64 KB window: 1, 2, 4, ... 64. Anything else is ignored.
  if (kb == 0 || kb > 64 || (kb & (kb - 1)) != 0) return;
  State& s = st();
  storeWindow();
  s.granularityKB = kb;
  s.position = 0;
  s.offset = s.selectedOffset = 0;
  loadWindow();
}

bool trySetWindowPosition(int window, uint16_t position) {
  State& s = st();
  if ((window != 0 && window != 1) || !s.mode->vesa) return false;
  uint64_t offset = uint64_t(position) * s.granularityKB * 1024;
  if (offset + kVideoWindowSize > kVideoMemorySize) return false;
  s.position = position;
  s.selectedOffset = uint32_t(offset);
  if (s.holds == 0) moveWindow(s.selectedOffset);
  return true;
}

LinearMap holdWindow() {
  State& s = st();
  ++s.holds;
  // The holder may write video memory through the map.
  s.videoZero = false;
  return linearMap();
}

void releaseWindow() {
  State& s = st();
  if (s.holds > 0 && --s.holds == 0) moveWindow(s.selectedOffset);
}

void setWindowPosition(int window, uint16_t position) { trySetWindowPosition(window, position); }

uint16_t windowPosition(int window) { return (window == 0 || window == 1) ? st().position : 0; }

uint32_t windowOffset() { return st().selectedOffset; }

bool linearAccess() { return st().linearAccess; }
void setLinearAccess(bool on) { st().linearAccess = on; }

uint32_t writeLinear(uint32_t offset, const uint8_t* source, uint32_t length) {
  const uint32_t n = inVideo(offset, length);
  if (!n) return 0;
  st().videoZero = false;
  linearMap().write(offset, source, n);
  return n;
}

uint32_t readLinear(uint32_t offset, uint8_t* dest, uint32_t length) {
  const uint32_t n = inVideo(offset, length);
  std::memset(dest + n, 0, length - n);
  linearMap().read(offset, dest, n);
  return n;
}

void syncWindow() { storeWindow(); }

const uint8_t* videoMemory() {
  storeWindow();
  return st().video();
}

const uint8_t* dacPalette() { return st().palette; }
uint8_t dacPixelMask() { return st().pixelMask; }

void snapshot(Frame& out) {
  State& s = st();
  const ModeInfo& m = *s.mode;
  out.width = m.width;
  out.height = m.height;
  out.graphics = m.graphics;
  std::memcpy(out.palette, s.palette, sizeof out.palette);
  out.pixels.assign(size_t(m.width) * m.height, 0);
  if (!m.graphics) {
    // The text mode's picture is its character codes, one byte per cell.
    if (const uint8_t* t = memPtr(kTextBuffer, kTextColumns * kTextRows * 2))
      for (size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = t[2 * i];
    return;
  }
  // Read as linear access sees video memory, the window's bank from the window: nothing needs
  // writing back first. Every mode's picture lies well inside video memory.
  const LinearMap map = linearMap();
  for (int y = 0; y < m.height; ++y)
    map.read(uint32_t(y) * uint32_t(m.bytesPerLine), out.pixels.data() + size_t(y) * m.width, uint32_t(m.width));
  if (s.pixelMask != 0xFF)
    for (uint8_t& p : out.pixels) p &= s.pixelMask;
}

uint64_t statusReads() { return st().statusReads; }

}  // namespace pc::vga
