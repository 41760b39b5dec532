// The VGA/VESA display adapter: video memory behind the 64 KB window at A0000h (banked in the
// VESA modes, write-back: the window's bytes are kept in machine memory and exchanged with video
// memory when the bank changes), the DAC palette (ports 3C6h-3C9h) and the input status port
// 3DAh with its vertical-retrace bit.
#pragma once
#include <cstdint>
#include <vector>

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
// Offset in video memory currently mapped at A0000h.
uint32_t windowOffset();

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
