// The game's RLE sprite drawers: one clipped walk for the unscaled kinds and one stepped walk for
// the reduced ones, each with a rule per kind for the value of an opaque pixel, and refresh marking.
#include "newmylib/drawers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"

UBYTE refresh_HR[kRefreshRows][kRefreshColumns];
UBYTE setRefreshTo = 3;
UBYTE reallyDraw = 1;

namespace {

// The visible part of a sprite placed at screen (sx, sy): columns left to right - 1 and rows top
// to bottom - 1 of the placed rectangle.
struct Box {
  SLONG sx, sy, left, right, top, bottom;
};

// A clip rectangle in screen pixels, [x0, x1) by [y0, y1).
struct Rect {
  SLONG x0, y0, x1, y1;
};

// The graphics window, kept inside the screen so that nothing can be written outside it.
Rect windowRect() {
  const SLONG x0 = std::max<SLONG>(_lqDisplay.GraphicsWindowX, 0);
  const SLONG y0 = std::max<SLONG>(_lqDisplay.GraphicsWindowY, 0);
  const SLONG x1 = std::min(_lqDisplay.GraphicsWindowX + _lqDisplay.GraphicsWindowWidth, _lqDisplay.GraphicsScreenWidth);
  const SLONG y1 =
      std::min(_lqDisplay.GraphicsWindowY + _lqDisplay.GraphicsWindowHeight, _lqDisplay.GraphicsScreenHeight);
  return {x0, y0, x1, y1};
}

Rect screenRect() { return {0, 0, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenHeight}; }

bool clip(SLONG sx, SLONG sy, SLONG w, SLONG h, const Rect& r, Box& b) {
  b.sx = sx;
  b.sy = sy;
  b.left = std::max<SLONG>(r.x0 - sx, 0);
  b.right = std::min<SLONG>(r.x1 - sx, w);
  b.top = std::max<SLONG>(r.y0 - sy, 0);
  b.bottom = std::min<SLONG>(r.y1 - sy, h);
  return b.left < b.right && b.top < b.bottom;
}

// Raises the cells under the screen pixels [x0, x1) by [y0, y1) to setRefreshTo.
void markCells(SLONG x0, SLONG y0, SLONG x1, SLONG y1) {
  if (x1 <= x0 || y1 <= y0) return;
  const SLONG lastRow = std::min<SLONG>(_lqDisplay.GraphicsScreenHeight / kRefreshCellSize, kRefreshRows) - 1;
  const SLONG lastCol = std::min<SLONG>(_lqDisplay.GraphicsScreenWidth / kRefreshCellSize, kRefreshColumns) - 1;
  const SLONG r0 = std::max<SLONG>(y0, 0) / kRefreshCellSize, r1 = std::min((y1 - 1) / kRefreshCellSize, lastRow);
  const SLONG c0 = std::max<SLONG>(x0, 0) / kRefreshCellSize, c1 = std::min((x1 - 1) / kRefreshCellSize, lastCol);
  for (SLONG r = r0; r <= r1; ++r)
    for (SLONG c = c0; c <= c1; ++c) refresh_HR[r][c] = std::max(refresh_HR[r][c], setRefreshTo);
}

void markBox(const Box& b) { markCells(b.sx + b.left, b.sy + b.top, b.sx + b.right, b.sy + b.bottom); }

const SBYTE* skipRow(const SBYTE* p) {
  for (SBYTE n; (n = *p++) != 0;)
    if (n > 0) p += n;
  return p;
}

// How a rule's value reaches the screen: written, or blended through the ghost table.
enum class Blend { Copy, DestOverValue, ValueOverDest };

Blend blendOf(UWORD flags) {
  if (!(flags & 4)) return Blend::Copy;
  return (flags & 8) ? Blend::ValueOverDest : Blend::DestOverValue;
}

// A pixel writer: rule(s, x, y, v) gives the value v for source pixel s at screen (x, y), or
// false to leave the pixel alone.
// A rule that writes the source pixel unchanged, or one colour everywhere, lets a whole run be
// copied or filled at once.
template <class Rule>
constexpr bool copiesSource() {
  if constexpr (requires { Rule::kCopiesSource; }) return Rule::kCopiesSource;
  else return false;
}
template <class Rule>
constexpr bool fillsColour() {
  if constexpr (requires { Rule::kFillsColour; }) return Rule::kFillsColour;
  else return false;
}

template <Blend B, class Rule>
struct Put {
  static constexpr bool kCopyRuns = B == Blend::Copy && copiesSource<Rule>();
  static constexpr bool kFillRuns = B == Blend::Copy && fillsColour<Rule>();
  Rule rule;
  void operator()(UBYTE* d, UBYTE s, SLONG x, SLONG y) const {
    UBYTE v;
    if (!rule(s, x, y, v)) return;
    if constexpr (B == Blend::Copy) *d = v;
    else if constexpr (B == Blend::DestOverValue) *d = _ghost_table[*d][v];
    else *d = _ghost_table[v][*d];
  }
};

template <class Rule, class F>
void withBlend(Blend blend, const Rule& rule, F f) {
  switch (blend) {
    case Blend::Copy: f(Put<Blend::Copy, Rule>{rule}); break;
    case Blend::DestOverValue: f(Put<Blend::DestOverValue, Rule>{rule}); break;
    case Blend::ValueOverDest: f(Put<Blend::ValueOverDest, Rule>{rule}); break;
  }
}

// The unscaled walk over the visible part b of a w x h sprite, mirrored by flags bits 0 and 1.
template <class P>
void walk(const SBYTE* p, SLONG w, SLONG h, const Box& b, UWORD flags, const P& put) {
  const bool mx = flags & 1, my = flags & 2;
  UBYTE* const screen = _lqDisplay.WScreen;
  const SLONG pitch = _lqDisplay.GraphicsScreenWidth;
  for (SLONG i = my ? h - b.bottom : b.top; i > 0; --i) p = skipRow(p);
  const SLONG skip = mx ? w - b.right : b.left;
  const SLONG end = skip + (b.right - b.left);
  const SLONG step = mx ? -1 : 1;
  const SLONG x0 = b.sx + (mx ? b.right - 1 : b.left);
  for (SLONG i = 0; i < b.bottom - b.top; ++i) {
    const SLONG y = my ? b.sy + b.bottom - 1 - i : b.sy + b.top + i;
    UBYTE* const row = screen + y * pitch;
    SLONG col = 0;
    for (SBYTE n; (n = *p++) != 0;) {
      if (n > 0) {
        const SLONG c0 = std::max(col, skip), e = std::min<SLONG>(col + n, end);
        if constexpr (P::kCopyRuns) {
          if (c0 < e && !mx) {
            std::memcpy(row + x0 + (c0 - skip), p + (c0 - col), size_t(e - c0));
          } else if (c0 < e) {
            // Mirrored: the run lands reversed, eight bytes at a time with their order swapped.
            const SLONG len = e - c0;
            const UBYTE* src = reinterpret_cast<const UBYTE*>(p) + (c0 - col);
            UBYTE* dst = row + x0 - (e - 1 - skip);
            SLONG k = 0;
            for (; k + 8 <= len; k += 8) {
              uint64_t v;
              std::memcpy(&v, src + len - 8 - k, 8);
              v = __builtin_bswap64(v);
              std::memcpy(dst + k, &v, 8);
            }
            for (; k < len; ++k) dst[k] = src[len - 1 - k];
          }
        } else if constexpr (P::kFillRuns) {
          // Mirrored or not, the run covers one stretch of the row.
          if (c0 < e) std::memset(row + (mx ? x0 - (e - 1 - skip) : x0 + (c0 - skip)), put.rule.colour, size_t(e - c0));
        } else {
          for (SLONG c = c0; c < e; ++c) {
            const SLONG x = x0 + step * (c - skip);
            put(row + x, UBYTE(p[c - col]), x, y);
          }
        }
        p += n;
        col += n;
      } else {
        col -= n;
      }
      if (col >= end) {
        p = skipRow(p);
        break;
      }
    }
  }
}

// How an unscaled draw is limited beyond the graphics window.
struct Limits {
  const Rect* extra = nullptr;  // a further clip rectangle (the mask's)
  SLONG bandTop = 0;            // rows of the placed sprite outside [bandTop, bandBottom) are clipped
  SLONG bandBottom = 0x7fffffff;
};

template <class Rule>
void drawUnscaled(SWORD x, SWORD y, TqSprite* spr, bool mark, const Rule& rule, const Limits& lim = {}) {
  if (!spr || spr->SWidth == 0 || spr->SHeight == 0) return;
  const SLONG sx = SWORD(x + _lqDisplay.GraphicsWindowX), sy = SWORD(y + _lqDisplay.GraphicsWindowY);
  Rect r = windowRect();
  if (lim.extra) {
    r.x0 = std::max(r.x0, lim.extra->x0);
    r.y0 = std::max(r.y0, lim.extra->y0);
    r.x1 = std::min(r.x1, lim.extra->x1);
    r.y1 = std::min(r.y1, lim.extra->y1);
  }
  Box b;
  if (!clip(sx, sy, spr->SWidth, spr->SHeight, r, b)) return;
  b.top = std::max(b.top, lim.bandTop);
  b.bottom = std::min(b.bottom, lim.bandBottom);
  if (b.top >= b.bottom) return;
  if (mark) {
    markBox(b);
    if (!reallyDraw) return;
  }
  const SBYTE* data = spr->Data.get();
  if (!data) return;
  const UWORD flags = _lqDisplay.DrawFlags;
  withBlend(blendOf(flags), rule, [&](const auto& put) { walk(data, spr->SWidth, spr->SHeight, b, flags, put); });
}

struct CopyRule {
  static constexpr bool kCopiesSource = true;
  bool operator()(UBYTE s, SLONG, SLONG, UBYTE& v) const { return v = s, true; }
};
struct RemapRule {
  const UBYTE* remap;
  bool operator()(UBYTE s, SLONG, SLONG, UBYTE& v) const { return v = remap[s], true; }
};
struct DitherRule {
  const UBYTE* a;
  const UBYTE* b;
  bool operator()(UBYTE s, SLONG x, SLONG y, UBYTE& v) const { return v = ((x + y) & 1) ? a[s] : b[s], true; }
};
struct ColourRule {
  static constexpr bool kFillsColour = true;
  UBYTE colour;
  bool operator()(UBYTE, SLONG, SLONG, UBYTE& v) const { return v = colour, true; }
};

// A mask sprite expanded to one byte a pixel at screen position (x0, y0); 254 where transparent.
class Mask {
 public:
  void load(SLONG x0, SLONG y0, TqSprite* m) {
    x0_ = x0;
    y0_ = y0;
    w_ = m->SWidth;
    h_ = m->SHeight;
    std::fill(pixels_, pixels_ + w_ * h_, UBYTE(254));
    // The set check does not read the rows of a mask of width 0: neither is it walked here.
    const SBYTE* p = w_ > 0 ? m->Data.get() : nullptr;
    for (SLONG r = 0; p && r < h_; ++r) {
      SLONG col = 0;
      for (SBYTE n; (n = *p++) != 0;) {
        if (n > 0) {
          for (SLONG k = 0; k < n; ++k)
            if (col + k < w_) pixels_[r * w_ + col + k] = UBYTE(p[k]);
          p += n;
          col += n;
        } else {
          col -= n;
        }
      }
    }
  }
  Rect rect() const { return {x0_, y0_, x0_ + w_, y0_ + h_}; }
  // Only called for pixels inside rect(), as the sprite is clipped to it.
  bool open(SLONG x, SLONG y) const { return pixels_[(y - y0_) * w_ + (x - x0_)] < 254; }

 private:
  SLONG x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;
  UBYTE pixels_[255 * 255];
};

template <class Inner>
struct MaskRule {
  const Mask* mask;
  Inner inner;
  bool operator()(UBYTE s, SLONG x, SLONG y, UBYTE& v) const { return mask->open(x, y) && inner(s, x, y, v); }
};

template <class Rule>
void drawMasked(SWORD x, SWORD y, TqSprite* spr, SLONG mx, SLONG my, TqSprite* mask, bool mark, const Rule& rule) {
  if (!mask || !spr) return;
  static Mask expanded;  // one buffer, reused: the drawers never nest
  expanded.load(mx + _lqDisplay.GraphicsWindowX, my + _lqDisplay.GraphicsWindowY, mask);
  const Rect r = expanded.rect();
  Limits lim;
  lim.extra = &r;
  drawUnscaled(x, y, spr, mark, MaskRule<Rule>{&expanded, rule}, lim);
}

void drawHeight(SWORD x, SWORD y, TqSprite* spr, UWORD height, ULONG fromBottom, bool mark) {
  if (!spr) return;
  const SLONG h = std::min<SLONG>(height, spr->SHeight);
  Limits lim;
  if (fromBottom) lim.bandTop = spr->SHeight - h;
  else lim.bandBottom = h;
  drawUnscaled(x, y, spr, mark, CopyRule{}, lim);
}

void drawGlass(SWORD x, SWORD y, TqSprite* spr, bool mark) {
  if (!spr || spr->SWidth == 0 || spr->SHeight == 0) return;
  const SLONG sx = x + _lqDisplay.GraphicsWindowX, sy = y + _lqDisplay.GraphicsWindowY;
  if (mark) {
    markCells(sx, sy, sx + spr->SWidth, sy + spr->SHeight);
    if (!reallyDraw) return;
  }
  const SBYTE* data = spr->Data.get();
  if (!data) return;
  // The data ends at a byte 127 after a row's end; rows are never read past the sprite's height.
  SLONG rows = 1;
  for (const SBYTE* p = skipRow(data); rows < spr->SHeight && *p != 127; p = skipRow(p)) ++rows;
  // Callers keep glass inside the screen; clipping to it keeps a stray position harmless.
  Box b;
  if (!clip(sx, sy, spr->SWidth, rows, screenRect(), b)) return;
  const Blend blend = (_lqDisplay.DrawFlags & 8) ? Blend::ValueOverDest : Blend::DestOverValue;
  withBlend(blend, CopyRule{}, [&](const auto& put) { walk(data, spr->SWidth, rows, b, 0, put); });
}

// The reduced walk. k is the low byte of the scale; source rows and columns are picked by 16.16
// steps, and a row is expanded first (-1 for a transparent pixel).
template <class Rule>
void drawScaled(SWORD x, SWORD y, TqSprite* spr, ULONG scale, bool mark, const Rule& rule) {
  const SLONG w = spr->SWidth, h = spr->SHeight;
  const SLONG k = SLONG(scale & 255);
  const SLONG W = w * k / 256, H = h * k / 256;
  if (W == 0 || H == 0) return;
  const int64_t xstep = (int64_t(w) << 16) / W, ystep = (int64_t(h) << 16) / H;
  const SLONG sx = SWORD(x + _lqDisplay.GraphicsWindowX), sy = SWORD(y + _lqDisplay.GraphicsWindowY);
  Box b;
  if (!clip(sx, sy, W, H, windowRect(), b)) return;
  if (mark) markBox(b);
  const SBYTE* data = spr->Data.get();
  if (!data) return;
  const UWORD flags = _lqDisplay.DrawFlags;
  const bool mx = flags & 1, my = flags & 2;
  const SLONG firstRow = my ? H - b.bottom : b.top, lastRow = my ? H - 1 - b.top : b.bottom - 1;
  const SLONG skip = mx ? W - b.right : b.left;
  const int64_t p0 = skip > 0 ? skip * xstep : xstep;
  const SLONG x0 = sx + (mx ? b.right - 1 : b.left), step = mx ? -1 : 1;
  UBYTE* const screen = _lqDisplay.WScreen;
  const SLONG pitch = _lqDisplay.GraphicsScreenWidth;
  const SLONG count = b.right - b.left;
  withBlend(blendOf(flags), rule, [&](const auto& put) {
    // The source rows picked only grow with r, so the data is read forward, once.
    const SBYTE* at = data;
    SLONG atRow = 0;
    for (SLONG r = firstRow; r <= lastRow; ++r) {
      const SLONG src = SLONG(((r + 1) * ystep) >> 16);
      if (src >= h) break;
      for (; atRow < src; ++atRow) at = skipRow(at);
      const SLONG screenY = sy + (my ? H - 1 - r : r);
      UBYTE* const row = screen + screenY * pitch;
      // Output column j shows source column (p0 + j * xstep) >> 16, which only grows with j: the
      // row's runs are walked once alongside, and only the picked pixels are read.
      SLONG j = 0;
      int64_t pos = p0;  // p0 + j * xstep
      SLONG col = 0;
      const SBYTE* q = at;
      for (SBYTE n; j < count && (n = *q++) != 0;) {
        const SLONG runEnd = col + (n > 0 ? n : -n);
        if (n > 0) {
          for (; j < count && (pos >> 16) < runEnd; ++j, pos += xstep) {
            const int64_t c = pos >> 16;
            if (c >= w) {
              j = count;
              break;
            }
            const SLONG screenX = x0 + step * j;
            put(row + screenX, UBYTE(q[c - col]), screenX, screenY);
          }
          q += n;
        } else {
          for (; j < count && (pos >> 16) < runEnd; ++j) pos += xstep;
        }
        col = runEnd;
      }
    }
  });
}

}  // namespace

void DrawMySpriteHR(SWORD x, SWORD y, TqSprite* spr) { drawUnscaled(x, y, spr, true, CopyRule{}); }
void DrawMySprite(SWORD x, SWORD y, TqSprite* spr) { drawUnscaled(x, y, spr, false, CopyRule{}); }
void DrawMyRemapSpriteHR(SWORD x, SWORD y, TqSprite* spr, UBYTE* remap) {
  drawUnscaled(x, y, spr, true, RemapRule{remap});
}
void DrawMyRemapSprite(SWORD x, SWORD y, TqSprite* spr, UBYTE* remap) {
  drawUnscaled(x, y, spr, false, RemapRule{remap});
}
void DrawMyDitherRemapSpriteHR(SWORD x, SWORD y, TqSprite* spr, UBYTE* remapA, UBYTE* remapB) {
  drawUnscaled(x, y, spr, true, DitherRule{remapA, remapB});
}
void DrawMyDitherRemapSprite(SWORD x, SWORD y, TqSprite* spr, UBYTE* remapA, UBYTE* remapB) {
  drawUnscaled(x, y, spr, false, DitherRule{remapA, remapB});
}
void DrawMyColorSpriteHR(SWORD x, SWORD y, TqSprite* spr, SLONG colour) {
  drawUnscaled(x, y, spr, true, ColourRule{UBYTE(colour)});
}
void DrawMyColorSprite(SWORD x, SWORD y, TqSprite* spr, SLONG colour) {
  drawUnscaled(x, y, spr, false, ColourRule{UBYTE(colour)});
}
void DrawMyHeightSpriteHR(SWORD x, SWORD y, TqSprite* spr, UWORD height, ULONG fromBottom) {
  drawHeight(x, y, spr, height, fromBottom, true);
}
void DrawMyHeightSprite(SWORD x, SWORD y, TqSprite* spr, UWORD height, ULONG fromBottom) {
  drawHeight(x, y, spr, height, fromBottom, false);
}
void DrawMyClipSpriteHR(SWORD x, SWORD y, TqSprite* spr, SLONG mx, SLONG my, TqSprite* mask) {
  drawMasked(x, y, spr, mx, my, mask, true, CopyRule{});
}
void DrawMyClipSprite(SWORD x, SWORD y, TqSprite* spr, SLONG mx, SLONG my, TqSprite* mask) {
  drawMasked(x, y, spr, mx, my, mask, false, CopyRule{});
}
void DrawMyClipSpriteRemapHR(SWORD x, SWORD y, TqSprite* spr, SLONG mx, SLONG my, TqSprite* mask, UBYTE* remap) {
  drawMasked(x, y, spr, mx, my, mask, true, RemapRule{remap});
}
void DrawMyClipSpriteRemap(SWORD x, SWORD y, TqSprite* spr, SLONG mx, SLONG my, TqSprite* mask, UBYTE* remap) {
  drawMasked(x, y, spr, mx, my, mask, false, RemapRule{remap});
}
void DrawOptimizedGlassSpriteHR(SWORD x, SWORD y, TqSprite* spr) { drawGlass(x, y, spr, true); }
void DrawOptimizedGlassSprite(SWORD x, SWORD y, TqSprite* spr) { drawGlass(x, y, spr, false); }

void DrawMyScaleDownSpriteHR(SWORD x, SWORD y, TqSprite* spr, ULONG scale) {
  if (!spr || spr->SWidth == 0 || spr->SHeight == 0) return;
  if (scale == 256) return DrawMySpriteHR(x, y, spr);
  drawScaled(x, y, spr, scale, true, CopyRule{});
}
void DrawMyScaleDownSprite(SWORD x, SWORD y, TqSprite* spr, ULONG scale) {
  if (!spr || spr->SWidth == 0 || spr->SHeight == 0) return;
  if (scale == 256) return DrawMySprite(x, y, spr);
  drawScaled(x, y, spr, scale, false, CopyRule{});
}
void DrawMyRemapScaleDownSpriteHR(SWORD x, SWORD y, TqSprite* spr, ULONG scale, UBYTE* remap) {
  if (!spr || spr->SWidth == 0 || spr->SHeight == 0) return;
  if (scale == 256) return DrawMyRemapSpriteHR(x, y, spr, remap);
  drawScaled(x, y, spr, scale, true, RemapRule{remap});
}
void DrawMyRemapScaleDownSprite(SWORD x, SWORD y, TqSprite* spr, ULONG scale, UBYTE* remap) {
  if (!spr || spr->SWidth == 0 || spr->SHeight == 0) return;
  if (scale == 256) return DrawMyRemapSprite(x, y, spr, remap);
  drawScaled(x, y, spr, scale, false, RemapRule{remap});
}
void DrawMyDitherRemapScaleDownSpriteHR(SWORD x, SWORD y, TqSprite* spr, ULONG scale, UBYTE* remapA,
                                        UBYTE* remapB) {
  if (!spr || spr->SWidth == 0 || spr->SHeight == 0) return;
  if (scale == 256) return DrawMyDitherRemapSpriteHR(x, y, spr, remapA, remapB);
  drawScaled(x, y, spr, scale, true, DitherRule{remapA, remapB});
}
void DrawMyDitherRemapScaleDownSprite(SWORD x, SWORD y, TqSprite* spr, ULONG scale, UBYTE* remapA, UBYTE* remapB) {
  if (!spr || spr->SWidth == 0 || spr->SHeight == 0) return;
  if (scale == 256) return DrawMyDitherRemapSprite(x, y, spr, remapA, remapB);
  drawScaled(x, y, spr, scale, false, DitherRule{remapA, remapB});
}

void DrawMyFrameHR(SWORD x, SWORD y, MyFrame* frame) {
  MyFrameElementLoop(x, y, frame, 256, [](SWORD ex, SWORD ey, TqSprite* s) { DrawMySpriteHR(ex, ey, s); });
}
void DrawMyMinSpriteHR(SLONG x, SLONG y, MySprite* spr, MyMinSprite* mms) {
  DrawMyFrameHR(SWORD(x), SWORD(y), UpdateMyMinSprite(spr, mms));
}
void DrawMyMinSpriteRemapHR(SLONG x, SLONG y, MySprite* spr, MyMinSprite* mms, UBYTE* remap) {
  DrawMyFrameRemapHR(SWORD(x), SWORD(y), UpdateMyMinSprite(spr, mms), remap);
}
void DrawMySpriteObjHR(SLONG x, SLONG y, MySpriteObj* obj) { DrawMyFrameHR(SWORD(x), SWORD(y), StepMySpriteObj(obj)); }
void DrawMyFrameRemapHR(SWORD x, SWORD y, MyFrame* frame, UBYTE* remap) {
  MyFrameElementLoop(x, y, frame, 256, [remap](SWORD ex, SWORD ey, TqSprite* s) { DrawMyRemapSpriteHR(ex, ey, s, remap); });
}
void DrawMyFrameDitherRemapHR(SWORD x, SWORD y, MyFrame* frame, UBYTE* remapA, UBYTE* remapB) {
  MyFrameElementLoop(x, y, frame, 256,
                     [=](SWORD ex, SWORD ey, TqSprite* s) { DrawMyDitherRemapSpriteHR(ex, ey, s, remapA, remapB); });
}
void DrawMyFrameOneColorHR(SWORD x, SWORD y, MyFrame* frame, UBYTE colour) {
  MyFrameElementLoop(x, y, frame, 256, [=](SWORD ex, SWORD ey, TqSprite* s) { DrawMyColorSpriteHR(ex, ey, s, colour); });
}
void DrawMyFrameScaleDownHR(SWORD x, SWORD y, MyFrame* frame, ULONG scale) {
  scale = std::min<ULONG>(scale, 256);
  MyFrameElementLoop(x, y, frame, SLONG(scale),
                     [=](SWORD ex, SWORD ey, TqSprite* s) { DrawMyScaleDownSpriteHR(ex, ey, s, scale); });
}
void DrawMyFrameRemapScaleDownHR(SLONG x, SLONG y, MyFrame* frame, ULONG scale, UBYTE* remap) {
  scale = std::min<ULONG>(scale, 256);
  MyFrameElementLoop(SWORD(x), SWORD(y), frame, SLONG(scale),
                     [=](SWORD ex, SWORD ey, TqSprite* s) { DrawMyRemapScaleDownSpriteHR(ex, ey, s, scale, remap); });
}
void DrawMyFrameDitherRemapScaleDownHR(SWORD x, SWORD y, MyFrame* frame, ULONG scale, UBYTE* remapA,
                                       UBYTE* remapB) {
  // The offsets are scaled by the whole value; only the sprite drawer reduces it to its low byte.
  MyFrameElementLoop(x, y, frame, SLONG(std::min<ULONG>(scale, 0x7fffff)), [=](SWORD ex, SWORD ey, TqSprite* s) {
    DrawMyDitherRemapScaleDownSpriteHR(ex, ey, s, scale, remapA, remapB);
  });
}
void DrawMyFrameClipSprHR(SWORD x, SWORD y, MyFrame* frame, SLONG mx, SLONG my, TqSprite* mask) {
  MyFrameElementLoop(x, y, frame, 256,
                     [=](SWORD ex, SWORD ey, TqSprite* s) { DrawMyClipSpriteHR(ex, ey, s, mx, my, mask); });
}
void DrawMyFrameClipSprRemapHR(SWORD x, SWORD y, MyFrame* frame, SLONG mx, SLONG my, TqSprite* mask, UBYTE* remap) {
  MyFrameElementLoop(x, y, frame, 256,
                     [=](SWORD ex, SWORD ey, TqSprite* s) { DrawMyClipSpriteRemapHR(ex, ey, s, mx, my, mask, remap); });
}
void DrawMyFrameClipSpr(SWORD x, SWORD y, MyFrame* frame, SLONG mx, SLONG my, TqSprite* mask) {
  DrawMyFrameClipSprHR(x, y, frame, mx, my, mask);
}
void DrawMyMinSpriteClipSpr(SWORD x, SWORD y, MySprite* spr, MyMinSprite* mms, SLONG mx, SLONG my, TqSprite* mask) {
  DrawMyFrameClipSpr(x, y, UpdateMyMinSprite(spr, mms), mx, my, mask);
}
void DrawMyFrameOptimizedGlass(SWORD x, SWORD y, MyFrame* frame) {
  MyElement* el = frame->firstElement.get();
  for (SLONG i = 0; el && i < frame->numElements; ++i)
    if (TqSprite* s = el[i].toSprite.get()) DrawOptimizedGlassSpriteHR(SWORD(x + el[i].x), SWORD(y + el[i].y), s);
}
