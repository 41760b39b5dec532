// Pixel buffers: allocation, redirecting the library's drawing into them, and drawing them back
// with the key colour, opaque or blended.
#include "newmylib/pixbuf.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/smemory.h"

namespace {

// One row of n pixels from the buffer onto the screen by the flag rule.
void drawRow(UBYTE* dst, const UBYTE* src, SLONG n, UBYTE flags) {
  const bool opaque = flags & PIXBUF_OPAQUE;
  if (!(flags & PIXBUF_BLEND)) {
    if (opaque) {
      std::memcpy(dst, src, size_t(n));
      return;
    }
    for (SLONG i = 0; i < n; ++i)
      if (src[i] != PIXBUF_KEY) dst[i] = src[i];
    return;
  }
  const bool swap = flags & PIXBUF_SWAP;
  for (SLONG i = 0; i < n; ++i) {
    const UBYTE b = src[i];
    if (!opaque && b == PIXBUF_KEY) continue;
    dst[i] = swap ? _ghost_table[b][dst[i]] : _ghost_table[dst[i]][b];
  }
}

// Buffer part (bx, by, w, h) to work-screen position (sx, sy); the caller has clipped both.
void drawPart(const PixBuffer* pb, UBYTE flags, SLONG bx, SLONG by, SLONG w, SLONG h, SLONG sx, SLONG sy) {
  const SLONG pitch = _lqDisplay.GraphicsScreenWidth;
  for (SLONG row = 0; row < h; ++row)
    drawRow(_lqDisplay.WScreen + size_t(sy + row) * size_t(pitch) + size_t(sx),
            pb->pBuf + size_t(by + row) * size_t(pb->w) + size_t(bx), w, flags);
}

// Cuts the part [b, b + n) so that its destination [d, d + n) lies within [lo, hi).
void clipSpan(SLONG& b, SLONG& d, SLONG& n, SLONG lo, SLONG hi) {
  if (d < lo) {
    n -= lo - d;
    b += lo - d;
    d = lo;
  }
  if (d + n > hi) n = hi - d;
}

}  // namespace

PixBuffer* InitPixBuffer(SWORD x, SWORD y, SWORD w, SWORD h, UBYTE fill) {
  if (w <= 0 || h <= 0) return nullptr;
  // The record holds host pointers and needs their alignment, which the arena's 4-byte blocks
  // do not give; only the pixels live in machine memory.
  auto* pb = new (std::nothrow) PixBuffer{};
  if (!pb) return nullptr;
  pb->x = x;
  pb->y = y;
  pb->w = w;
  pb->h = h;
  pb->bufSize = SLONG(w) * SLONG(h);
  pb->pBuf = static_cast<UBYTE*>(LqMemoryAlloc(ULONG(pb->bufSize)));
  if (!pb->pBuf) {
    delete pb;
    return nullptr;
  }
  std::memset(pb->pBuf, fill, size_t(pb->bufSize));
  return pb;
}

void FreePixBuffer(PixBuffer* pb) {
  if (!pb) return;
  if (pb->pBuf) LqMemoryFree(pb->pBuf);
  delete pb;
}

void DrawIntoPixBuffer(PixBuffer* pb) {
  TqDisplayStruct& d = _lqDisplay;
  pb->scrnWd = d.GraphicsScreenWidth;
  pb->scrnHt = d.GraphicsScreenHeight;
  pb->wScrn = d.WScreen;
  pb->gwLeft = ULONG(d.GraphicsWindowX);
  pb->gwTop = ULONG(d.GraphicsWindowY);
  pb->gwWd = ULONG(d.GraphicsWindowWidth);
  pb->gwHt = ULONG(d.GraphicsWindowHeight);
  d.GraphicsScreenWidth = pb->w;
  d.GraphicsScreenHeight = pb->h;
  d.WScreen = pb->pBuf;
  LqScreenSetGraphicsWindow(0, 0, ULONG(pb->w), ULONG(pb->h));
  // Keeps the pointer call-back from drawing into what is now the buffer.
  _lqScreenDirectAccessActive = 1;
}

void RestoreFromPixBuffer(PixBuffer* pb) {
  TqDisplayStruct& d = _lqDisplay;
  d.GraphicsScreenWidth = pb->scrnWd;
  d.GraphicsScreenHeight = pb->scrnHt;
  d.WScreen = pb->wScrn;
  LqScreenSetGraphicsWindow(SLONG(pb->gwLeft), SLONG(pb->gwTop), pb->gwWd, pb->gwHt);
  _lqScreenDirectAccessActive = 0;
}

// The buffer is cut to the work screen: drawn whole, one placed partly beyond an edge would write
// past the ends of the screen's rows, or past the screen itself, into whatever memory lies there.
void DrawPixBuffer(PixBuffer* pb, UBYTE flags) {
  if (!pb || !pb->pBuf || !_lqDisplay.WScreen) return;
  SLONG bx = 0, by = 0, w = pb->w, h = pb->h, sx = pb->x, sy = pb->y;
  clipSpan(bx, sx, w, 0, _lqDisplay.GraphicsScreenWidth);
  clipSpan(by, sy, h, 0, _lqDisplay.GraphicsScreenHeight);
  if (w <= 0 || h <= 0) return;
  drawPart(pb, flags, bx, by, w, h, sx, sy);
}

void DrawPixBufferWindow(PixBuffer* pb, UBYTE flags, SLONG bx, SLONG by, SLONG bw, SLONG bh) {
  if (!pb || !pb->pBuf || !_lqDisplay.WScreen) return;
  const TqDisplayStruct& d = _lqDisplay;
  // Within the buffer first (its own coordinates), then the window (screen coordinates).
  SLONG zero = 0;
  SLONG ax = bx, ay = by;
  clipSpan(zero, ax, bw, 0, pb->w);
  zero = 0;
  clipSpan(zero, ay, bh, 0, pb->h);
  bx = ax;
  by = ay;
  SLONG sx = d.GraphicsWindowX + pb->x + bx, sy = d.GraphicsWindowY + pb->y + by;
  clipSpan(bx, sx, bw, d.GraphicsWindowX, d.GraphicsWindowX + d.GraphicsWindowWidth);
  clipSpan(by, sy, bh, d.GraphicsWindowY, d.GraphicsWindowY + d.GraphicsWindowHeight);
  if (bw <= 0 || bh <= 0) return;
  drawPart(pb, flags, bx, by, bw, bh, sx, sy);
}
