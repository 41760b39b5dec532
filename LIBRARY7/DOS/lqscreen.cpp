// Screen modes through the video BIOS and VESA, the graphics window, clears, and the copies of
// the work screen into video memory through the window at A0000h.
#include "LIBRARY7/DOS/lqscreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqvesa.h"
#include "LIBRARY7/GENERAL/lqtext.h"
#include "platform/devices/vga.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace {

#define MODE_ROWS(w, h, video)                                       \
  {w, h, 8, 0, video, "MODE_" #w "_" #h "_8"},                       \
      {w, h, 16, 0, 0, "MODE_" #w "_" #h "_16"},                     \
      {w, h, 24, 0, 0, "MODE_" #w "_" #h "_24"}
// One row per screen mode, in the order of TqScreenMode; only the 8-bit rows of six sizes have a
// video mode behind them.
#define MODE_TABLE                                                                         \
  {                                                                                        \
    {0, 0, 0, 0, 0, "MODE_INVALID"}, MODE_ROWS(320, 200, 0x13), MODE_ROWS(320, 240, 0),    \
        MODE_ROWS(512, 384, 0), MODE_ROWS(640, 400, 0x100), MODE_ROWS(640, 480, 0x101),    \
        MODE_ROWS(800, 600, 0x103), MODE_ROWS(1024, 768, 0x105),                           \
        MODE_ROWS(1280, 1024, 0x107), MODE_ROWS(1600, 1200, 0), {0, 0, 0, 0, 0, "MODE_INVALID"} \
  }

const TqScreenModeInfo kModeTable[kScreenModeRows] = MODE_TABLE;

constexpr ULONG kBank = 0x10000;

bool g_modesFound = false;
UBYTE g_screenInitialised = 0;
ULONG g_doubleBuffering = 0;
ULONG g_wscreenInVideo = 0;

// The row of a mode index (taken as a signed byte, as the mode set does); null outside the table.
TqScreenModeInfo* modeRow(TqScreenMode mode) {
  SLONG m = SBYTE(mode);
  if (m < 0 || m >= kScreenModeRows - 1) return nullptr;
  return &_lqScreenModeInfo[m];
}

void biosSetMode(UWORD mode) {
  pc::Regs r;
  r.eax = mode & 0xFF;  // AH 0: set mode
  pc::int386(0x10, r);
}

UWORD biosGetMode() {
  pc::Regs r;
  r.eax = 0x0F00;
  pc::int386(0x10, r);
  return r.al();
}

// True when video memory is reached by offset through the adapter's linear access: the bytes of
// a copy then never pass through the window's memory.
bool linearVideo() { return _lqDisplay.VesaIsSetUp && _lqDisplay.PhysicalScreen && pc::vga::linearAccess(); }

// How many of `length` bytes from `offset` one piece of a video copy takes: up to the end of its
// bank, which is selected first in a VESA mode. 0 when the offset cannot be reached.
ULONG selectPiece(ULONG offset, ULONG length) {
  if (!_lqDisplay.PhysicalScreen) return 0;
  if (_lqDisplay.VesaIsSetUp) {
    const ULONG page = offset / kBank;
    if (page > 0x7FFF || LqVesaSetPage(SWORD(page)) != 1) return 0;
  } else if (offset >= kBank) {
    return 0;
  }
  return std::min(length, kBank - offset % kBank);
}

// A box of the work-screen-wide buffer `source` to video memory, clipped to both screens: a box
// reaching past either would read past the buffer or write past the mode's picture.
void boxToVideo(const UBYTE* source, SLONG sx, SLONG sy, SLONG dx, SLONG dy, int64_t w, int64_t h) {
  const TqDisplayStruct& d = _lqDisplay;
  if (!source || w <= 0 || h <= 0) return;
  // Clip the source to the work screen and the destination to the mode, moving both together.
  int64_t x0 = sx, y0 = sy, x1 = dx, y1 = dy;
  if (x0 < 0) { w += x0; x1 -= x0; x0 = 0; }
  if (y0 < 0) { h += y0; y1 -= y0; y0 = 0; }
  if (x1 < 0) { w += x1; x0 -= x1; x1 = 0; }
  if (y1 < 0) { h += y1; y0 -= y1; y1 = 0; }
  w = std::min({w, int64_t(d.GraphicsScreenWidth) - x0, int64_t(d.PhysicalScreenWidth) - x1});
  h = std::min({h, int64_t(d.GraphicsScreenHeight) - y0, int64_t(d.PhysicalScreenHeight) - y1});
  if (w <= 0 || h <= 0) return;
  LqScreenVideoWriteRows(ULONG(y1 * d.PhysicalScreenWidth + x1), source + y0 * d.GraphicsScreenWidth + x0,
                         ULONG(d.GraphicsScreenWidth), ULONG(w), ULONG(h));
}

// Bytes of the work screen that the whole-screen copy moves: whole 4-byte words.
ULONG workScreenWords() {
  const TqDisplayStruct& d = _lqDisplay;
  if (!d.WScreen || d.GraphicsScreenWidth <= 0 || d.GraphicsScreenHeight <= 0) return 0;
  const uint64_t bytes = uint64_t(d.GraphicsScreenWidth) * uint64_t(d.GraphicsScreenHeight);
  return ULONG(std::min<uint64_t>(bytes, 0xFFFFFFFCu) & ~uint64_t(3));
}

// The whole work screen, word by word. In a VESA mode it goes out as it lies, in 64 KB pieces
// through banks 0, 1, 2, ...; the plain window holds only one mode's worth, so there the
// top-left part of the work screen that the mode shows is copied and nothing past it.
void workScreenToVideo() {
  const TqDisplayStruct& d = _lqDisplay;
  const ULONG words = workScreenWords();
  if (!words) return;
  if (d.VesaIsSetUp) {
    LqScreenVideoWrite(0, d.WScreen, words);
  } else if (d.GraphicsScreenWidth == d.PhysicalScreenWidth) {
    // Rows of both screens line up: one run.
    const ULONG rows = ULONG(std::clamp(d.PhysicalScreenHeight, 0, d.GraphicsScreenHeight));
    LqScreenVideoWrite(0, d.WScreen, std::min(words, rows * ULONG(d.GraphicsScreenWidth)));
  } else {
    boxToVideo(d.WScreen, 0, 0, 0, 0, d.GraphicsScreenWidth, d.GraphicsScreenHeight);
  }
}

void resetModeTable() {
  std::memcpy(_lqScreenModeInfo, kModeTable, sizeof kModeTable);
  g_modesFound = false;
}

}  // namespace

TqScreenModeInfo _lqScreenModeInfo[kScreenModeRows] = MODE_TABLE;
#undef MODE_TABLE
#undef MODE_ROWS
UBYTE _lqScreenDirectAccessActive = 0;

LqScreenVideoBatch::LqScreenVideoBatch() : linear_(linearVideo()) {
  if (linear_) map_ = pc::vga::holdWindow();
}

LqScreenVideoBatch::~LqScreenVideoBatch() {
  if (linear_) pc::vga::releaseWindow();
}

// Through the window, zeros, or a linear write clipped to video memory (the bytes past its end are
// dropped).
void LqScreenVideoBatch::writeOther(ULONG offset, const UBYTE* source, ULONG n) const {
  static const UBYTE zeros[4096] = {};
  if (!linear_) {
    if (UBYTE* w = _lqDisplay.PhysicalScreen) {
      if (source)
        std::memcpy(w + offset % kBank, source, n);
      else
        std::memset(w + offset % kBank, 0, n);
    }
    return;
  }
  if (offset >= pc::vga::kVideoMemorySize) return;
  n = std::min(n, pc::vga::kVideoMemorySize - offset);
  if (source) {
    map_.write(offset, source, n);
    return;
  }
  for (ULONG part; n; offset += part, n -= part) {
    part = std::min<ULONG>(n, sizeof zeros);
    map_.write(offset, zeros, part);
  }
}

void LqScreenVideoBatch::read(ULONG offset, UBYTE* dest, ULONG n) const {
  if (!linear_) {
    if (const UBYTE* w = _lqDisplay.PhysicalScreen)
      std::memcpy(dest, w + offset % kBank, n);
    else
      std::memset(dest, 0, n);
    return;
  }
  if (offset < pc::vga::kVideoMemorySize) {
    const ULONG in = std::min(n, pc::vga::kVideoMemorySize - offset);
    map_.read(offset, dest, in);
    dest += in, n -= in;
  }
  std::memset(dest, 0, n);
}

void LqScreenVideoWrite(ULONG offset, const UBYTE* source, ULONG length) {
  const LqScreenVideoBatch batch;
  while (length) {
    const ULONG n = selectPiece(offset, length);
    if (!n) return;
    batch.write(offset, source, n);
    offset += n;
    source += n;
    length -= n;
  }
}

void LqScreenVideoWriteRows(ULONG offset, const UBYTE* source, ULONG sourcePitch, ULONG width, ULONG rows) {
  const LqScreenVideoBatch batch;
  const ULONG pitch = ULONG(std::max<SLONG>(_lqDisplay.PhysicalScreenWidth, 0));
  for (ULONG row = 0; row < rows; ++row)
    LqScreenVideoWrite(offset + row * pitch, source + size_t(row) * sourcePitch, width);
}

void LqScreenVideoRead(ULONG offset, UBYTE* dest, ULONG length) {
  const LqScreenVideoBatch batch;
  while (length) {
    const ULONG n = selectPiece(offset, length);
    if (!n) {
      std::memset(dest, 0, length);
      return;
    }
    batch.read(offset, dest, n);
    offset += n;
    dest += n;
    length -= n;
  }
}

SLONG LqScreenFindVideoModes() {
  LqVesaGetInfo();
  for (SLONG i = 1; i < kScreenModeRows && _lqScreenModeInfo[i].Width != 0; ++i) {
    TqScreenModeInfo& row = _lqScreenModeInfo[i];
    if (row.VideoMode >= 256) row.Available = LqVesaIsModeAvailable(UWORD(row.VideoMode));
  }
  // Every VGA has mode 13h.
  _lqScreenModeInfo[Lq_SCREEN_MODE_320_200_8].Available = 1;
  return 1;
}

SLONG LqScreenIsModeAvailable(TqScreenMode mode) {
  if (!g_modesFound) {
    g_modesFound = true;
    LqScreenFindVideoModes();
  }
  const TqScreenModeInfo* row = modeRow(mode);
  return row ? row->Available : 0;
}

SLONG LqScreenSetup(TqScreenMode mode, ULONG width, ULONG height, UBYTE* palette) {
  return LqScreenSetupAnyMode(mode, width, height, palette);
}

SLONG LqScreenSetupAnyMode(TqScreenMode mode, ULONG width, ULONG height, UBYTE* palette) {
  if (!LqScreenIsModeAvailable(mode)) return -1;
  const TqScreenModeInfo& row = *modeRow(mode);
  LqMouseSuspend();
  if (_lqDisplay.OldVideoMode == 0) _lqDisplay.OldVideoMode = biosGetMode();
  if (row.VideoMode < 256) {
    biosSetMode(UWORD(row.VideoMode));
    _lqDisplay.VesaIsSetUp = 0;
  } else {
    // A mode the controller lists but then refuses is reported, not taken as set: the display
    // state stays that of the mode still on the screen.
    if (LqVesaSetMode(UWORD(row.VideoMode)) != 1) return -1;
    _lqDisplay.VesaIsSetUp = 1;
  }
  _lqDisplay.PhysicalScreen = pc::memPtr(pc::kVideoWindow, pc::kVideoWindowSize);
  _lqDisplay.PhysicalScreenWidth = row.Width;
  _lqDisplay.PhysicalScreenHeight = row.Height;
  _lqDisplay.GraphicsScreenWidth = SLONG(width);
  _lqDisplay.GraphicsScreenHeight = SLONG(height);
  _lqDisplay.ScreenMode = UWORD(SBYTE(mode));  // the mode index as the table took it
  _lqDisplay.DrawFlags = 0;
  _lqDisplay.DrawColour = 0;
  LqScreenSetGraphicsWindow(0, 0, row.Width, row.Height);
  LqTextSetWindow(0, 0, row.Width, row.Height);
  if (palette) LqPaletteSet(palette);
  g_screenInitialised = 1;
  return 1;
}

SLONG LqScreenSetupOrReport(TqScreenMode mode, ULONG width, ULONG height, UBYTE* palette) {
  if (LqScreenSetup(mode, width, height, palette) == 1) return 1;
  const TqScreenModeInfo* row = modeRow(mode);
  if (!row || row->Width == 0) {
    std::fprintf(stderr, "ERROR: there is no screen mode %d.\n", SLONG(mode));
  } else if (row->VideoMode == 0) {
    std::fprintf(stderr, "ERROR: the screen mode %dx%d in %d bits is not supported.\n", row->Width,
                 row->Height, row->BitsPerPixel);
  } else {
    std::fprintf(stderr, "ERROR: the screen mode %dx%d in 256 colours (%s mode %Xh) is not available on this display.\n",
                 row->Width, row->Height, row->VideoMode >= 256 ? "VESA" : "BIOS", unsigned(row->VideoMode));
  }
  return -1;
}

SLONG LqScreenReset() {
  if (!g_screenInitialised) return -1;
  LqMouseSuspend();
  biosSetMode(_lqDisplay.OldVideoMode);
  // The mode put back is a BIOS mode, and the flag tells of the current mode: a copy after the
  // reset must not ask the BIOS for banks the mode does not have.
  _lqDisplay.VesaIsSetUp = 0;
  g_screenInitialised = 0;
  return 1;
}

SLONG LqScreenSetGraphicsWindow(SLONG x, SLONG y, ULONG width, ULONG height) {
  TqDisplayStruct& d = _lqDisplay;
  // Wide arithmetic: a corner near the end of the range plus its extent must not wrap.
  int64_t x1 = x, y1 = y;
  int64_t x2 = x1 + SLONG(width), y2 = y1 + SLONG(height);
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const int64_t sw = std::max<SLONG>(d.GraphicsScreenWidth, 0);
  const int64_t sh = std::max<SLONG>(d.GraphicsScreenHeight, 0);
  x1 = std::clamp<int64_t>(x1, 0, sw);
  y1 = std::clamp<int64_t>(y1, 0, sh);
  x2 = std::clamp<int64_t>(x2, 0, sw);
  y2 = std::clamp<int64_t>(y2, 0, sh);
  d.GraphicsWindowX = SLONG(x1);
  d.GraphicsWindowY = SLONG(y1);
  d.GraphicsWindowWidth = SLONG(std::max<int64_t>(x2 - x1, 0));
  d.GraphicsWindowHeight = SLONG(std::max<int64_t>(y2 - y1, 0));
  // From the clamped corner, so that the pointer and the window always agree.
  d.GraphicsWindowPtr = d.WScreen ? d.WScreen + y1 * d.GraphicsScreenWidth + x1 : nullptr;
  return 1;
}

SLONG LqScreenClear(UBYTE colour) {
  const TqDisplayStruct& d = _lqDisplay;
  if (d.WScreen && d.GraphicsScreenWidth > 0 && d.GraphicsScreenHeight > 0)
    std::memset(d.WScreen, colour, size_t(d.GraphicsScreenWidth) * size_t(d.GraphicsScreenHeight));
  return 1;
}

SLONG LqScreenClearGraphicsWindow(UBYTE colour) {
  const TqDisplayStruct& d = _lqDisplay;
  if (!d.WScreen || d.GraphicsWindowWidth <= 0) return 1;
  for (SLONG row = 0; row < d.GraphicsWindowHeight; ++row)
    std::memset(d.WScreen + size_t(d.GraphicsWindowY + row) * d.GraphicsScreenWidth + d.GraphicsWindowX,
                colour, size_t(d.GraphicsWindowWidth));
  return 1;
}

SLONG LqScreenSwap() {
  LqMousePlace();
  workScreenToVideo();
  LqMouseRemove();
  return 1;
}

SLONG LqScreenSwapClear(UBYTE colour) {
  // Cleared after the pointer is out again, so the pixels saved under it (which are what video
  // memory now shows there) stay true for the pointer's next move. The words the copy moves are
  // cleared, as the copy leaves them.
  LqScreenSwap();
  if (const ULONG words = workScreenWords()) std::memset(_lqDisplay.WScreen, colour, words);
  return 1;
}

SLONG LqScreenSwapBox(UBYTE* source_screen, SLONG SourceX, SLONG SourceY, SLONG DestinationX,
                      SLONG DestinationY, ULONG width, ULONG height) {
  LqMousePlace();
  boxToVideo(source_screen, SourceX, SourceY, DestinationX, DestinationY, SLONG(width), SLONG(height));
  LqMouseRemove();
  return 1;
}

SLONG LqScreenSwapBoxClear(UBYTE* source_screen, SLONG SourceX, SLONG SourceY, SLONG DestinationX,
                           SLONG DestinationY, ULONG width, ULONG height, UBYTE colour) {
  // Cleared after the pointer is out again, as in LqScreenSwapClear: cleared inside the copy, a
  // source that is the work screen would get back the old pixels under the pointer.
  LqScreenSwapBox(source_screen, SourceX, SourceY, DestinationX, DestinationY, width, height);
  const TqDisplayStruct& d = _lqDisplay;
  if (!source_screen) return 1;
  // The same clip as the copy's on the source side.
  int64_t x0 = std::max<int64_t>(SourceX, 0), y0 = std::max<int64_t>(SourceY, 0);
  int64_t x1 = std::min<int64_t>(int64_t(SourceX) + SLONG(width), d.GraphicsScreenWidth);
  int64_t y1 = std::min<int64_t>(int64_t(SourceY) + SLONG(height), d.GraphicsScreenHeight);
  for (int64_t row = y0; row < y1 && x1 > x0; ++row)
    std::memset(source_screen + row * d.GraphicsScreenWidth + x0, colour, size_t(x1 - x0));
  return 1;
}

SLONG LqScreenDrawHVLineDirect(SLONG X1, SLONG Y1, SLONG X2, SLONG Y2) {
  const TqDisplayStruct& d = _lqDisplay;
  const SLONG w = d.GraphicsWindowWidth, h = d.GraphicsWindowHeight;
  const bool vertical = X1 == X2;
  SLONG a, b;  // the range along the line
  SLONG at;    // the fixed coordinate
  // Up to the window's last column and row: one further is the first pixel of the next row.
  if (vertical) {
    a = std::min(Y1, Y2), b = std::max(Y1, Y2), at = X1;
    if (b < 0 || a >= h || at < 0 || at >= w) return -1;
    a = std::max(a, 0), b = std::min(b, h - 1);
  } else {
    a = std::min(X1, X2), b = std::max(X1, X2), at = Y1;
    if (b < 0 || a >= w || at < 0 || at >= h) return -1;
    a = std::max(a, 0), b = std::min(b, w - 1);
  }
  _lqScreenDirectAccessActive = 1;
  const LqScreenVideoBatch batch;
  // A work screen wider than the mode (640 in the 320x200 mode) steps a vertical line past the
  // mode's picture, and in a BIOS mode past the window: those pixels are not touched.
  const int64_t limit = int64_t(d.PhysicalScreenWidth) * d.PhysicalScreenHeight;
  for (SLONG i = a; i <= b; ++i) {
    // The window is taken as the whole screen (rows GraphicsWindowWidth long) and a vertical
    // line steps by the work screen's width: the two agree when the window is the whole screen.
    int64_t offset = vertical ? int64_t(a) * w + at + int64_t(i - a) * d.GraphicsScreenWidth
                              : int64_t(at) * w + i;
    if (offset < 0 || offset >= limit) continue;
    UBYTE pixel;
    LqScreenVideoRead(ULONG(offset), &pixel, 1);
    pixel = UBYTE(pixel + 128);
    LqScreenVideoWrite(ULONG(offset), &pixel, 1);
  }
  _lqScreenDirectAccessActive = 0;
  return 1;
}

SLONG LqScreenWaitVbi() {
  while (!(pc::inp(0x3DA) & 0x08)) {
  }
  return 1;
}

SLONG LqScreenLock() { return 1; }
SLONG LqScreenUnlock() { return 1; }

ULONG LqScreenSetDoubleBuffering(ULONG flag) { return std::exchange(g_doubleBuffering, flag); }
ULONG LqScreenSetWScreenInVideo(ULONG flag) { return std::exchange(g_wscreenInVideo, flag); }

SLONG LqScreenCopy(const UBYTE* source, UBYTE* dest, ULONG lines) {
  const TqDisplayStruct& d = _lqDisplay;
  if (!source || !dest || d.GraphicsWindowWidth <= 0) return 1;
  const size_t length = size_t(d.GraphicsWindowWidth) & ~size_t(3);
  for (ULONG row = 0; row < lines; ++row)
    std::memcpy(dest + size_t(row) * d.GraphicsScreenWidth, source + size_t(row) * length, length);
  return 1;
}

SLONG LqScreenCopyBox(const UBYTE* source, UBYTE* dest, SLONG SourceX, SLONG SourceY,
                      SLONG DestinationX, SLONG DestinationY, ULONG width, ULONG height) {
  const TqDisplayStruct& d = _lqDisplay;
  if (!source || !dest) return 1;
  const size_t length = size_t(width) & ~size_t(3);
  for (ULONG row = 0; row < height; ++row)
    std::memcpy(dest + (int64_t(DestinationY) + row) * d.GraphicsScreenWidth + DestinationX,
                source + (int64_t(SourceY) + row) * d.GraphicsScreenWidth + SourceX, length);
  return 1;
}

void LqScreenResetState() {
  resetModeTable();
  g_screenInitialised = 0;
  g_doubleBuffering = g_wscreenInVideo = 0;
  _lqScreenDirectAccessActive = 0;
  LqVesaResetState();
}
