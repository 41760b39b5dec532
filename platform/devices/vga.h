// The VGA/VESA display adapter: video memory behind the 64 KB window at A0000h (banked in the
// VESA modes, write-back: the window's bytes are kept in machine memory and exchanged with video
// memory when the bank changes) and reachable by offset without banks, the DAC palette (ports
// 3C6h-3C9h) and the input status port 3DAh with its vertical-retrace bit.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/memory.h"

namespace pc::vga {

constexpr uint32_t kVideoMemorySize = 2u << 20;  // enough for 1280x1024 at 8 bits

struct ModeInfo {
  uint16_t number;    // BIOS mode (below 100h) or VESA mode
  bool graphics;      // false for the text modes
  bool vesa;          // banked through the window
  int width, height;  // pixels
  int bytesPerLine;
  int bitsPerPixel;
};

// The modes the adapter knows: BIOS 03h (text) and 13h, VESA 100h, 101h, 103h, 105h, 107h.
const ModeInfo* findMode(uint16_t number);
const std::vector<ModeInfo>& modes();

void reset();                     // power-on: text mode 03h, black palette, bank 0
bool setMode(uint16_t number);    // false (nothing changes) for an unknown mode; clears video memory
// The same; with clearMemory false video memory keeps its bytes (BIOS mode bit 7, VESA bit 15).
bool setMode(uint16_t number, bool clearMemory);
const ModeInfo& currentMode();

// Window granularity in KB as VESA function 4F01h reports it (64 unless a test changes it).
uint16_t granularityKB();
void setGranularityKB(uint16_t kb);
// VESA function 4F05h: window 0 (A) or 1 (B) position in granularity units.
void setWindowPosition(int window, uint16_t position);
// The same, telling whether it was done: false for a window other than 0 and 1, outside a VESA
// mode, or for a position whose 64 KB would reach past video memory.
bool trySetWindowPosition(int window, uint16_t position);
uint16_t windowPosition(int window);
// Offset in video memory of the bank selected, which A0000h shows (while the window is held, the
// one it will show after the last release).
uint32_t windowOffset();
// Where linear access finds each byte of video memory: the bytes of the bank whose bytes the
// window's memory holds are there, all others in video memory itself. Valid while the window is
// held, else until the next bank switch.
struct LinearMap {
  uint8_t* video = nullptr;
  uint8_t* window = nullptr;  // null without machine memory: everything is in video memory then
  uint32_t windowStart = 0;

  // The host byte of video-memory byte `offset` (below kVideoMemorySize); `run` gets how many
  // bytes from there lie together.
  uint8_t* at(uint32_t offset, uint32_t& run) const {
    if (window && offset >= windowStart && offset - windowStart < kVideoWindowSize) {
      run = kVideoWindowSize - (offset - windowStart);
      return window + (offset - windowStart);
    }
    run = (window && offset < windowStart) ? windowStart - offset : kVideoMemorySize - offset;
    return video + offset;
  }
  // `length` bytes from `offset`, which the caller has kept inside video memory.
  void write(uint32_t offset, const uint8_t* source, uint32_t length) const {
    while (length) {
      uint32_t run = 0;
      uint8_t* p = at(offset, run);
      run = std::min(run, length);
      std::memcpy(p, source, run);
      offset += run, source += run, length -= run;
    }
  }
  void read(uint32_t offset, uint8_t* dest, uint32_t length) const {
    while (length) {
      uint32_t run = 0;
      const uint8_t* p = at(offset, run);
      run = std::min(run, length);
      std::memcpy(dest, p, run);
      offset += run, dest += run, length -= run;
    }
  }
};

// Holding the window lets a program that reaches video memory only by linear access select banks
// one after another at no cost: while it is held, a window move changes the position (what the
// BIOS reports, windowOffset) but the window's memory keeps the bank it held when the hold began,
// and linear access stays coherent with that. At the last release the window's memory moves
// once to the position set last (not at all when that is where it began). Holds nest. Nothing
// may read or write through A0000h while the window is held.
// holdWindow gives the map, valid until the last release.
LinearMap holdWindow();
void releaseWindow();

// Linear access to video memory by offset, the way a linear frame buffer reaches it: no bank is
// selected and the window stays where it is. It is coherent with the window, which is the live
// copy of its bank: bytes of the bank mapped at A0000h go into (or come from) the window, all
// others straight into video memory, so a program sees the same bytes through either path.
// Offered in every mode unless turned off (reset turns it back on), so that the banked path of
// a program can be exercised on its own.
bool linearAccess();
void setLinearAccess(bool on);
// Bytes past the end of video memory are not written (and read as 0); the result is the number
// of bytes that were in video memory.
uint32_t writeLinear(uint32_t offset, const uint8_t* source, uint32_t length);
uint32_t readLinear(uint32_t offset, uint8_t* dest, uint32_t length);

// Writes the window's bytes back to video memory (done before every read of video memory).
void syncWindow();
// Video memory as the host sees it, synced; valid until the next bank switch.
const uint8_t* videoMemory();

// The DAC: 256 entries of red, green, blue, 6 bits each.
const uint8_t* dacPalette();
uint8_t dacPixelMask();

// One picture of the display: pixels of the current mode (rows packed) and the 6-bit palette.
struct Frame {
  int width = 0, height = 0;
  bool graphics = false;
  std::vector<uint8_t> pixels;
  uint8_t palette[768] = {};
};
void snapshot(Frame& out);

// Reads of port 3DAh seen so far (the headless host toggles the retrace bit by this count).
uint64_t statusReads();

}  // namespace pc::vga
