// Drawing primitives of the system library: pixels, clipped lines, boxes and circles in the
// graphics window, each choosing its pixel writer (copy or one of the two ghost blends) once.
#include "LIBRARY7/GENERAL/lqdraw.h"

#include <cstring>
#include <utility>

#include "LIBRARY7/GENERAL/lqdisplay.h"

namespace {

// Pixel writers. `put` writes one pixel, `run` n pixels along a row.
struct PenCopy {
  UBYTE c;
  void put(UBYTE* p) const { *p = c; }
  void run(UBYTE* p, int64_t n) const { std::memset(p, c, size_t(n)); }
};
struct PenOver {  // GlassMap[colour * 256 + destination]: one row of the table
  const UBYTE* row;
  void put(UBYTE* p) const { *p = row[*p]; }
  void run(UBYTE* p, int64_t n) const {
    for (int64_t i = 0; i < n; ++i) p[i] = row[p[i]];
  }
};
struct PenUnder {  // GlassMap[destination * 256 + colour]
  const UBYTE* map;
  UBYTE c;
  void put(UBYTE* p) const { *p = map[unsigned(*p) * 256u + c]; }
  void run(UBYTE* p, int64_t n) const {
    for (int64_t i = 0; i < n; ++i) p[i] = map[unsigned(p[i]) * 256u + c];
  }
};

template <class F>
void withPen(UBYTE colour, F&& draw) {
  switch (LqDisplayBlend()) {
    case LqBlend::ColourOverDest: draw(PenOver{_lqDisplay.GlassMap + unsigned(colour) * 256u}); break;
    case LqBlend::DestOverColour: draw(PenUnder{_lqDisplay.GlassMap, colour}); break;
    default: draw(PenCopy{colour}); break;
  }
}

// Coordinates are worked in 64 bits so that no end point, width or radius can wrap.
int64_t winW() { return _lqDisplay.GraphicsWindowWidth; }
int64_t winH() { return _lqDisplay.GraphicsWindowHeight; }
bool inWindow(int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < winW() && y < winH(); }
// Pixel (x, y) of the window, as lines and pixels address it.
UBYTE* windowPixel(int64_t x, int64_t y) {
  return _lqDisplay.GraphicsWindowPtr + y * _lqDisplay.GraphicsScreenWidth + x;
}

template <class Pen>
void hvLineWith(const Pen& pen, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int64_t w = winW(), h = winH();
  if (x2 < 0 || x1 >= w || y2 < 0 || y1 >= h) return;
  if (x1 < 0) x1 = 0;
  if (x2 >= w) x2 = w - 1;
  if (y1 < 0) y1 = 0;
  if (y2 >= h) y2 = h - 1;
  if (x1 == x2) {
    for (int64_t y = y1; y <= y2; ++y) pen.put(windowPixel(x1, y));
  } else {
    pen.run(windowPixel(x1, y1), x2 - x1 + 1);
  }
}

void hvLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, UBYTE colour) {
  withPen(colour, [&](const auto& pen) { hvLineWith(pen, x1, y1, x2, y2); });
}

// Filled box placed from the work screen and the window's position.
void boxClip(int64_t x, int64_t y, int64_t width, int64_t height, UBYTE colour) {
  const int64_t w = winW(), h = winH();
  if (y >= h || x >= w) return;
  if (y < 0) { height += y; y = 0; }
  if (x < 0) { width += x; x = 0; }
  if (y + height > h) height = h - y;
  if (x + width > w) width = w - x;
  if (width <= 0 || height <= 0) return;
  const int64_t pitch = _lqDisplay.GraphicsScreenWidth;
  UBYTE* row = _lqDisplay.WScreen + (_lqDisplay.GraphicsWindowY + y) * pitch +
               _lqDisplay.GraphicsWindowX + x;
  withPen(colour, [&](const auto& pen) {
    for (int64_t r = 0; r < height; ++r) pen.run(row + r * pitch, width);
  });
}

int64_t boxImpl(int64_t x, int64_t y, int64_t width, int64_t height, UBYTE colour) {
  if (_lqDisplay.DrawFlags & Lq_DRAW_OUTLINE) {
    if (width < 1 || height < 1) return -1;
    hvLine(x, y, x + width - 1, y, colour);
    hvLine(x, y + height - 1, x + width - 1, y + height - 1, colour);
    if (height > 2) {
      hvLine(x, y + 1, x, y + height - 2, colour);
      hvLine(x + width - 1, y + 1, x + width - 1, y + height - 2, colour);
    }
    return 1;
  }
  boxClip(x, y, width, height, colour);
  return 1;
}

// Moves end point P along the line towards the other end O until its main coordinate is e;
// the other coordinate follows, truncated toward zero. 128-bit products: the ends may lie
// anywhere in the 32-bit plane.
void moveEnd(int64_t& pMain, int64_t& pOther, int64_t oMain, int64_t oOther, int64_t e) {
  pOther = pOther - int64_t((__int128(pOther - oOther) * (pMain - e)) / (pMain - oMain));
  pMain = e;
}

}  // namespace

void LqDrawPixel(SLONG x, SLONG y, UBYTE colour) {
  // Kept inside the window like every other primitive: a pixel past it may lie past the screen.
  if (inWindow(x, y)) *windowPixel(x, y) = colour;
}

void LqDrawPixelClip(SLONG x, SLONG y, UBYTE colour) {
  if (!inWindow(x, y)) return;
  withPen(colour, [&](const auto& pen) { pen.put(windowPixel(x, y)); });
}

UBYTE LqDrawLine(SLONG x1, SLONG y1, SLONG x2, SLONG y2, UBYTE colour) {
  const int64_t w = winW(), h = winH();
  int64_t ax = x1, ay = y1, bx = x2, by = y2;
  auto beside = [&] {
    return (ax < 0 && bx < 0) || (ax >= w && bx >= w) || (ay < 0 && by < 0) || (ay >= h && by >= h);
  };
  if (w <= 0 || h <= 0 || beside()) return 1;
  UBYTE clipped = 0;
  // x range first, first end before the second.
  if (ax < 0 || ax >= w) { moveEnd(ax, ay, bx, by, ax < 0 ? 0 : w - 1); clipped = 1; }
  if (bx < 0 || bx >= w) { moveEnd(bx, by, ax, ay, bx < 0 ? 0 : w - 1); clipped = 1; }
  // A line that passes beside a corner of the window now has both ends above or below it;
  // clipping the y range of such a line would extrapolate outside the window.
  if (beside()) return 1;
  if (ay < 0 || ay >= h) { moveEnd(ay, ax, by, bx, ay < 0 ? 0 : h - 1); clipped = 1; }
  if (by < 0 || by >= h) { moveEnd(by, bx, ay, ax, by < 0 ? 0 : h - 1); clipped = 1; }
  if (!inWindow(ax, ay) || !inWindow(bx, by)) return 1;

  // Bresenham with doubled deltas; both ends plotted. Every pixel lies in the box of the ends.
  const int64_t dx2 = 2 * (bx > ax ? bx - ax : ax - bx), dy2 = 2 * (by > ay ? by - ay : ay - by);
  const int64_t sx = bx - ax > 0 ? 1 : -1, sy = by - ay > 0 ? 1 : -1;
  const int64_t pitch = _lqDisplay.GraphicsScreenWidth;
  withPen(colour, [&](const auto& pen) {
    int64_t x = ax, y = ay;
    UBYTE* p = windowPixel(x, y);
    if (dx2 > dy2) {
      int64_t d = dy2 - dx2 / 2;
      for (;;) {
        pen.put(p);
        if (x == bx) break;
        if (d >= 0) { y += sy; p += sy * pitch; d -= dx2; }
        x += sx; p += sx;
        d += dy2;
      }
    } else {
      int64_t d = dx2 - dy2 / 2;
      for (;;) {
        pen.put(p);
        if (y == by) break;
        if (d >= 0) { x += sx; p += sx; d -= dy2; }
        y += sy; p += sy * pitch;
        d += dx2;
      }
    }
  });
  return clipped;
}

void LqDrawHVLine(SLONG x1, SLONG y1, SLONG x2, SLONG y2, UBYTE colour) { hvLine(x1, y1, x2, y2, colour); }

SLONG LqDrawBox(SLONG x, SLONG y, ULONG width, ULONG height, UBYTE colour) {
  return SLONG(boxImpl(x, y, SLONG(width), SLONG(height), colour));
}

SLONG LqDrawBoxCoords(SLONG x1, SLONG y1, SLONG x2, SLONG y2, UBYTE colour) {
  const SLONG l = x1 < x2 ? x1 : x2, r = x1 < x2 ? x2 : x1;
  const SLONG t = y1 < y2 ? y1 : y2, b = y1 < y2 ? y2 : y1;
  // The sizes are 32-bit unsigned, as LqDrawBox takes them: corners 2^31 or more apart give a
  // size that LqDrawBox reads as negative, and nothing is drawn.
  LqDrawBox(l, t, ULONG(r) - ULONG(l) + 1u, ULONG(b) - ULONG(t) + 1u, colour);
  return 1;
}

void LqDrawBoxClip(SLONG x, SLONG y, SLONG width, SLONG height, UBYTE colour) {
  boxClip(x, y, width, height, colour);
}

void LqDrawBoxNoClip(SLONG x, SLONG y, SLONG width, SLONG height, UBYTE colour) {
  // The caller promises a box inside the window, so the window is not clipped to; the box is still
  // cut to the work screen, since a wrong promise would otherwise write past the screen's buffer.
  int64_t ax = int64_t(_lqDisplay.GraphicsWindowX) + x, ay = int64_t(_lqDisplay.GraphicsWindowY) + y;
  int64_t w = width, h = height;
  if (ax < 0) { w += ax; ax = 0; }
  if (ay < 0) { h += ay; ay = 0; }
  if (ax + w > _lqDisplay.GraphicsScreenWidth) w = _lqDisplay.GraphicsScreenWidth - ax;
  if (ay + h > _lqDisplay.GraphicsScreenHeight) h = _lqDisplay.GraphicsScreenHeight - ay;
  if (w <= 0 || h <= 0) return;
  const int64_t pitch = _lqDisplay.GraphicsScreenWidth;
  UBYTE* row = _lqDisplay.WScreen + ay * pitch + ax;
  withPen(colour, [&](const auto& pen) {
    for (int64_t r = 0; r < h; ++r) pen.run(row + r * pitch, w);
  });
}

SLONG LqDrawCircle(SLONG xpos, SLONG ypos, ULONG radius, UBYTE colour) {
  if (_lqDisplay.DrawFlags & Lq_DRAW_OUTLINE) return LqDrawCircleOutline(xpos, ypos, radius, colour);
  return LqDrawCircleFilled(xpos, ypos, radius, colour);
}

SLONG LqDrawCircleOutline(SLONG xpos, SLONG ypos, ULONG radius, UBYTE colour) {
  const int64_t cx = xpos, cy = ypos, r = radius;
  // A circle whose box misses the window has no visible point; skipping it spares the walk.
  if (cx + r < 0 || cy + r < 0 || cx - r >= winW() || cy - r >= winH()) return 1;
  withPen(colour, [&](const auto& pen) {
    auto plot = [&](int64_t px, int64_t py) {
      if (inWindow(px, py)) pen.put(windowPixel(px, py));
    };
    if (r <= 1) { plot(cx, cy); return; }
    auto plot8 = [&](int64_t x, int64_t y) {
      plot(cx - x, cy - y); plot(cx + x, cy - y); plot(cx - x, cy + y); plot(cx + x, cy + y);
      plot(cx - y, cy - x); plot(cx + y, cy - x); plot(cx - y, cy + x); plot(cx + y, cy + x);
    };
    int64_t x = 0, y = r, d = 3 - 2 * r;
    while (x < y) {
      plot8(x, y);
      if (d < 0) d += 4 * x + 6;
      else { d += 4 * (x - y) + 10; --y; }
      ++x;
    }
    if (x == y) plot8(x, y);
  });
  return 1;
}

SLONG LqDrawCircleFilled(SLONG xpos, SLONG ypos, ULONG radius, UBYTE colour) {
  const int64_t cx = xpos, cy = ypos, r = radius;
  if (r == 0) {
    LqDrawPixelClip(xpos, ypos, colour);
    return 1;
  }
  if (r == 1) {
    LqDrawPixelClip(xpos - 1, ypos, colour);
    LqDrawPixelClip(xpos, ypos - 1, colour);
    LqDrawPixelClip(xpos + 1, ypos, colour);
    LqDrawPixelClip(xpos, ypos + 1, colour);
    LqDrawPixelClip(xpos, ypos, colour);
    return 1;
  }
  if (cx + r < 0 || cy + r < 0 || cx - r >= winW() || cy - r >= winH()) return 1;
  withPen(colour, [&](const auto& pen) {
    hvLineWith(pen, cx - r, cy, cx + r, cy);
    int64_t x = 0, y = r, d = 3 - 2 * r;
    while (x < y) {
      if (d < 0) {
        d += 4 * x + 6;
      } else {
        // The caps at the current height, before the walk steps inward.
        hvLineWith(pen, cx - x, cy - y, cx + x, cy - y);
        hvLineWith(pen, cx - x, cy + y, cx + x, cy + y);
        d += 4 * (x - y) + 10;
        --y;
      }
      ++x;
      if (x <= y) {
        hvLineWith(pen, cx - y, cy - x, cx + y, cy - x);
        hvLineWith(pen, cx - y, cy + x, cx + y, cy + x);
      }
    }
  });
  return 1;
}
