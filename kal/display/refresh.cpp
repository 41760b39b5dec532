// Screen refresh: restore passes from the background screen, the banked copy pass to video
// memory, and the whole-screen copies of the 640x480 work screen.
#include "kal/display/refresh.h"

#include <algorithm>
#include <cstring>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/DOS/lqvesa.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/control.h"
#include "kal/display/assets.h"

const SBYTE vesaPageNum[kRefreshRows] = {0, 0, 0, -1, 1, 1, -2, 2, 2, -3, 3, 3, -4, 4, 4};

namespace {

constexpr SLONG kW = 640, kH = 480;
constexpr ULONG kBank = 0x10000;
constexpr ULONG kScreenBytes = ULONG(kW) * kH;

// Everything here assumes the 640x480 layout with 640-byte rows; any other work screen (or none)
// is left alone rather than read past its end.
bool workScreenIs640x480() {
  return _lqDisplay.WScreen && _lqDisplay.GraphicsScreenWidth == kW && _lqDisplay.GraphicsScreenHeight >= kH;
}
bool bankedVideo() { return _lqDisplay.PhysicalScreen && _lqDisplay.VesaIsSetUp; }

// Walks the runs of marked cells row by row; `limit(row, col)` gives the column before which a
// run starting at col must end. Each cell taken is counted down by `take`.
template <class Limit, class Take, class Copy>
void forEachRun(Limit limit, Take take, Copy copy) {
  for (SLONG row = 0; row < kRefreshRows; ++row) {
    SLONG col = 0;
    while (col < kRefreshColumns) {
      if (!refresh_HR[row][col]) {
        ++col;
        continue;
      }
      const SLONG start = col, end = limit(col);
      while (col < end && refresh_HR[row][col]) {
        take(refresh_HR[row][col]);
        ++col;
      }
      copy(row, start, col - start);
    }
  }
}

void countDown(UBYTE& cell) { --cell; }
void restoreTake(UBYTE& cell) { cell = fullUpdate ? 0 : UBYTE(cell - 1); }
SLONG wholeRow(SLONG) { return kRefreshColumns; }

// A rectangle of b_screen to the same or another place of the work screen (both 640 wide).
void bToW(SLONG sx, SLONG sy, SLONG dx, SLONG dy, SLONG w, SLONG h) {
  for (SLONG line = 0; line < h; ++line)
    std::memcpy(_lqDisplay.WScreen + (dy + line) * kW + dx, b_screen + (sy + line) * kW + sx, size_t(w));
}

// Writes bytes at a video-memory offset through the 64 KB window, selecting a bank only when it
// differs from the one this copy selected last (-1: none yet). A write the BIOS cannot bank is
// dropped rather than sent into the wrong bank. One writer is one batch of video copies, so its
// bank switches cost no copying of the window where the adapter reaches video memory by offset.
class BankWriter {
 public:
  void write(ULONG offset, const UBYTE* src, ULONG n) {
    while (n) {
      const SLONG bank = SLONG(offset / kBank);
      const ULONG at = offset % kBank, part = std::min(n, kBank - at);
      if (bank != selected_) {
        if (LqVesaSetPage(SWORD(bank)) != 1) {
          selected_ = -1;
          return;
        }
        selected_ = bank;
      }
      batch_.write(offset, src, part);
      offset += part;
      if (src) src += part;
      n -= part;
    }
  }

 private:
  const LqScreenVideoBatch batch_;
  SLONG selected_ = -1;
};

// Clamps a wrap-around scroll into the background: x from `left` to 639, y from 0 to 479, so
// that no piece of a copy starts outside the 640x480 buffer.
XY clampScroll(XY scroll, SLONG left) {
  return XY(std::clamp<SLONG>(scroll.x, left, kW - 1), std::clamp<SLONG>(scroll.y, 0, kH - 1));
}

// One line of the wrap-around background, columns left..639 as shown: `from` bytes at column
// scroll.x, then the rest from column left.
void wrapLine(const UBYTE* srcRow, UBYTE* dstRow, SLONG scrollX, SLONG left) {
  const SLONG before = kW - scrollX, after = scrollX - left;
  std::memcpy(dstRow + left, srcRow + scrollX, size_t(before));
  if (after > 0) std::memcpy(dstRow + left + before, srcRow + left, size_t(after));
}

}  // namespace

void RefreshFromBScreenNormal() {
  const bool copy = workScreenIs640x480() && b_screen;
  forEachRun(wholeRow, restoreTake, [&](SLONG row, SLONG col, SLONG len) {
    if (copy) bToW(col * kRefreshCellSize, row * kRefreshCellSize, col * kRefreshCellSize, row * kRefreshCellSize, len * kRefreshCellSize,
                   kRefreshCellSize);
  });
}

void RefreshFromBScreenHR() {
  const bool copy = workScreenIs640x480() && b_screen;
  forEachRun(wholeRow, [](UBYTE& cell) { cell = 0; }, [&](SLONG row, SLONG col, SLONG len) {
    if (copy) bToW(col * kRefreshCellSize, row * kRefreshCellSize, col * kRefreshCellSize, row * kRefreshCellSize, len * kRefreshCellSize,
                   kRefreshCellSize);
  });
}

void RefreshFromBScreenMap(XY scroll, SLONG leftEdge) {
  const bool copy = workScreenIs640x480() && b_screen;
  // The panel ends on a cell's edge inside the screen, so that the panel's runs stop at a cell.
  leftEdge = std::clamp<SLONG>(leftEdge, 0, kW - kRefreshCellSize) & ~(kRefreshCellSize - 1);
  const SLONG panelCols = leftEdge / kRefreshCellSize;
  scroll = clampScroll(scroll, leftEdge);
  const SLONG W = kW - scroll.x, H = kH - scroll.y;
  auto limit = [&](SLONG col) { return col < panelCols ? panelCols : kRefreshColumns; };
  forEachRun(limit, restoreTake, [&](SLONG row, SLONG col, SLONG len) {
    if (!copy) return;
    const SLONG x = col * kRefreshCellSize, y = row * kRefreshCellSize, w = len * kRefreshCellSize;
    if (col < panelCols) {
      bToW(x, y, x, y, w, kRefreshCellSize);
      return;
    }
    // Up to four pieces, split at the background's vertical and horizontal seams.
    const SLONG m = x - leftEdge;
    struct Span {
      SLONG src, dst, n;
    };
    Span cols[2], rows[2];
    SLONG nc = 0, nr = 0, leftW = 0, upperH = 0;
    if (m < W) {
      leftW = std::min(W - m, w);
      cols[nc++] = {m + scroll.x, x, leftW};
    }
    if (m + w > W) cols[nc++] = {std::max<SLONG>(m - W, 0) + leftEdge, x + leftW, w - leftW};
    if (y < H) {
      upperH = std::min<SLONG>(H - y, kRefreshCellSize);
      rows[nr++] = {y + scroll.y, y, upperH};
    }
    if (y + kRefreshCellSize > H) rows[nr++] = {std::max<SLONG>(y - H, 0), y + upperH, kRefreshCellSize - upperH};
    for (SLONG c = 0; c < nc; ++c)
      for (SLONG r = 0; r < nr; ++r) bToW(cols[c].src, rows[r].src, cols[c].dst, rows[r].dst, cols[c].n, rows[r].n);
  });
}

void FragCopyBScreenToWScreenMap(XY scroll, SLONG leftEdge) {
  if (!workScreenIs640x480() || !b_screen) return;
  leftEdge = std::clamp<SLONG>(leftEdge, 0, kW - 1);
  scroll = clampScroll(scroll, leftEdge);
  for (SLONG line = 0; line < kH; ++line) {
    const SLONG srcLine = (line + scroll.y) % kH;
    wrapLine(b_screen + srcLine * kW, _lqDisplay.WScreen + line * kW, scroll.x, leftEdge);
  }
}

void RefreshToVRAM() {
  const bool copy = workScreenIs640x480() && bankedVideo();
  BankWriter out;
  // A band's runs go out line by line across all of them, so the offsets only ever grow and a
  // band that straddles two banks selects each of them once rather than once per run.
  struct Run {
    ULONG x, w;
  };
  Run runs[kRefreshColumns];
  SLONG band = -1, count = 0;
  auto flush = [&] {
    for (SLONG i = 0; i < kRefreshCellSize && count; ++i)
      for (SLONG r = 0; r < count; ++r) {
        const ULONG offset = ULONG(band * kRefreshCellSize + i) * kW + runs[r].x;
        out.write(offset, _lqDisplay.WScreen + offset, runs[r].w);
      }
    count = 0;
  };
  forEachRun(wholeRow, countDown, [&](SLONG row, SLONG col, SLONG len) {
    if (!copy) return;
    if (row != band) flush();
    band = row;
    runs[count++] = Run{ULONG(col * kRefreshCellSize), ULONG(len * kRefreshCellSize)};
  });
  flush();
}

void BlastScreens() {
  if (_mouseDebug || !workScreenIs640x480() || !bankedVideo()) return;
  BankWriter out;
  out.write(0, _lqDisplay.WScreen, kScreenBytes);
}

void ZeroVRAM() {
  if (!bankedVideo()) return;
  BankWriter out;
  out.write(0, nullptr, kScreenBytes);
}

void SwapScreensKal() {
  UBYTE* out = _lqDisplay.PhysicalScreen;
  const UBYTE* in = _lqDisplay.WScreen;
  if (!out || !in || _lqDisplay.GraphicsScreenWidth != kW || _lqDisplay.GraphicsScreenHeight < 400) return;
  for (SLONG y = 0; y < 200; ++y)
    for (SLONG x = 0; x < 320; ++x) out[y * 320 + x] = in[(2 * y) * kW + 2 * x];
}

// `other` is worked out from scroll rather than read: a pair that disagreed would make a line
// longer than 640 bytes and copy past the end of the row, or of the screen on the last line.
void FragCopyBScreenToWScreen(XY scroll, XY) {
  if (!workScreenIs640x480() || !b_screen) return;
  scroll = clampScroll(scroll, 0);
  for (SLONG line = 0; line < kH; ++line)
    wrapLine(b_screen + ((line + scroll.y) % kH) * kW, _lqDisplay.WScreen + line * kW, scroll.x, 0);
}

// `other` is worked out from scroll, as for FragCopyBScreenToWScreen.
void FragCopyWScreenToVRAM(XY scroll, XY) {
  if (!workScreenIs640x480() || !bankedVideo()) return;
  scroll = clampScroll(scroll, 0);
  BankWriter out;
  UBYTE line[kW];
  for (SLONG y = 0; y < kH; ++y) {
    wrapLine(_lqDisplay.WScreen + ((y + scroll.y) % kH) * kW, line, scroll.x, 0);
    out.write(ULONG(y) * kW, line, kW);
  }
}

void CopyRegion(SWORD srcX, SWORD srcY, SWORD destX, SWORD destY, SWORD w, SWORD h) {
  if (!workScreenIs640x480() || !b_screen) return;
  SLONG sx = srcX, sy = srcY, dx = destX, dy = destY, cw = w, ch = h;
  // Both rectangles are kept inside the screen, moving them together: a rectangle reaching past
  // an edge would otherwise read or write outside the two screens.
  const SLONG cutL = std::max<SLONG>({0, -sx, -dx}), cutT = std::max<SLONG>({0, -sy, -dy});
  sx += cutL, dx += cutL, cw -= cutL;
  sy += cutT, dy += cutT, ch -= cutT;
  cw = std::min<SLONG>({cw, kW - sx, kW - dx});
  ch = std::min<SLONG>({ch, kH - sy, kH - dy});
  if (cw <= 0 || ch <= 0) return;
  bToW(sx, sy, dx, dy, cw, ch);
}

void copy_svga_box(UWORD x, UWORD y, UWORD width, UWORD height) {
  if (!workScreenIs640x480() || !bankedVideo() || x >= kW || y >= kH) return;
  // Cut to the screen: a box past its edge would read past the work screen.
  const SLONG w = std::min<SLONG>(width, kW - x), h = std::min<SLONG>(height, kH - y);
  BankWriter out;
  for (SLONG line = 0; line < h; ++line) {
    const ULONG offset = ULONG(y + line) * kW + x;
    out.write(offset, _lqDisplay.WScreen + offset, ULONG(w));
  }
}
