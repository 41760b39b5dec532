// Refresh cells of the credits program over its 640 x 480 work screen.
#include "QUINTARO/zone.h"

#include <algorithm>
#include <cstring>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "LIBRARY7/GENERAL/lqtext.h"

// Marks fixed-size cells of the 640 x 480 work screen with levels and copies the marked cells, a
// row run at a time, either from refreshBackground into the work screen or from the work screen to
// video memory. Both passes walk refresh_HR through eachRun. Each pass lowers or clears the marks,
// so a cell keeps being copied until its mark reaches 0. When the work screen has the wrong shape
// or a source is missing, the marks are still lowered but nothing is copied.
UBYTE* refreshBackground = nullptr;

namespace {

constexpr SLONG kW = 640, kH = 480, kCell = kRefreshCellSize;

// The copy offsets assume a row stride of exactly kW bytes, so the width must match exactly and
// the height must cover every row.
bool workScreenReady() {
  return _lqDisplay.WScreen && _lqDisplay.GraphicsScreenWidth == kW && _lqDisplay.GraphicsScreenHeight >= kH;
}

// Each run of adjacent marked cells of a row: take() lowers the marks, copy() moves the run.
template <class Take, class Copy>
void eachRun(Take take, Copy copy) {
  for (SLONG row = 0; row < kRefreshRows; ++row)
    for (SLONG col = 0; col < kRefreshColumns;) {
      if (!refresh_HR[row][col]) {
        ++col;
        continue;
      }
      // The marks are tested before take lowers them, so a run ends only at an unmarked cell. For
      // example, marks 0,3,3,0,1 give runs (col 1, len 2) and (col 4, len 1), and after
      // decrementing they become 0,2,2,0,0.
      const SLONG start = col;
      while (col < kRefreshColumns && refresh_HR[row][col]) take(refresh_HR[row][col++]);
      copy(row, start, col - start);
    }
}

void restore(void (*take)(UBYTE&)) {
  const bool ok = workScreenReady() && refreshBackground;
  eachRun(take, [&](SLONG row, SLONG col, SLONG len) {
    // Returning here still lets take lower the marks of this run.
    if (!ok) return;
    for (SLONG i = 0; i < kCell; ++i) {
      // The offset is the pixel line row*kCell+i times the stride, plus the run's first pixel
      // column.
      const SLONG offset = (row * kCell + i) * kW + col * kCell;
      std::memcpy(_lqDisplay.WScreen + offset, refreshBackground + offset, size_t(len * kCell));
    }
  });
}

}  // namespace

void SetRefreshZones(SLONG x, SLONG y, SLONG w, SLONG h, UBYTE level) {
  if (w <= 0 || h <= 0) return;
  // The last cell is clamped to both the array and the current screen, so a smaller screen marks
  // nothing past its edge.
  const SLONG lastCol = std::min<SLONG>(kRefreshColumns, _lqDisplay.GraphicsScreenWidth / kCell) - 1;
  const SLONG lastRow = std::min<SLONG>(kRefreshRows, _lqDisplay.GraphicsScreenHeight / kCell) - 1;
  // The far edges are computed in 64 bits so that x+w-1 cannot overflow.
  const int64_t x1 = int64_t(x) + w - 1, y1 = int64_t(y) + h - 1;
  if (x1 < 0 || y1 < 0) return;
  // A negative start is clamped to 0. A start past the right or bottom edge makes c0 > c1, so
  // nothing is marked.
  const SLONG c0 = std::max<SLONG>(x, 0) / kCell, r0 = std::max<SLONG>(y, 0) / kCell;
  const SLONG c1 = SLONG(std::min<int64_t>(x1 / kCell, lastCol)), r1 = SLONG(std::min<int64_t>(y1 / kCell, lastRow));
  for (SLONG r = r0; r <= r1; ++r)
    for (SLONG c = c0; c <= c1; ++c) refresh_HR[r][c] = std::max(refresh_HR[r][c], level);
}

void RefreshFromBScreenNormal() {
  restore([](UBYTE& m) { --m; });
}

void RefreshFromBScreenHR() {
  restore([](UBYTE& m) { m = 0; });
}

void RefreshToVRAM() {
  const bool ok = workScreenReady() && _lqDisplay.PhysicalScreen;
  eachRun([](UBYTE& m) { --m; },
          [&](SLONG row, SLONG col, SLONG len) {
            if (!ok) return;
            for (SLONG i = 0; i < kCell; ++i) {
              const ULONG offset = ULONG((row * kCell + i) * kW + col * kCell);
              LqScreenVideoWrite(offset, _lqDisplay.WScreen + offset, ULONG(len * kCell));
            }
          });
}

void BlastScreens() {
  // The marks are left untouched.
  if (workScreenReady() && _lqDisplay.PhysicalScreen) LqScreenVideoWrite(0, _lqDisplay.WScreen, ULONG(kW * kH));
}

void DrawBoxAndRefresh(SLONG x, SLONG y, SLONG width, SLONG height, UBYTE colour) {
  LqDrawBox(x, y, ULONG(width), ULONG(height), colour);
  // Level 3 keeps the cell marked through three lowering passes.
  SetRefreshZones(x, y, width, height, 3);
}

void DrawPixelAndRefresh(SLONG x, SLONG y, UBYTE colour) {
  LqDrawPixel(x, y, colour);
  SetRefreshZones(x, y, 1, 1, 3);
}

void SetTextClipWindowAndRefresh(SLONG x, SLONG y, SLONG width, SLONG height) {
  LqTextSetClipWindow(x, y, ULONG(width), ULONG(height));
  SetRefreshZones(x, y, width, height, 3);
}

void SetTextWindowAndRefresh(SLONG x, SLONG y, SLONG width, SLONG height) {
  LqTextSetWindow(x, y, ULONG(width), ULONG(height));
  SetRefreshZones(x, y, width, height, 3);
}
