// The sprite scaler: per-column and per-row destination spans, then one walk over the RLE data
// in which every source pixel fills its span rectangle.
#include "render/sprscale.h"

#include "LIBRARY7/GENERAL/lqdisplay.h"

UBYTE* _lqSpriteReMapPtr = nullptr;

namespace {

constexpr int kMaxSpans = 256;

struct Span {
  SLONG start;  // first destination column or row, relative to the graphics window
  SLONG count;  // how many it covers once clipped (0: none)
};

// The scaler's tables; every call of LqSpriteSetScalingData overwrites them.
struct ScalingData {
  Span cols[kMaxSpans];
  Span rows[kMaxSpans];
  int colCount, rowCount;
  bool enlarged;
} scaling;

// Spans of `count` source units placed from `origin` with `dest` destination units, clipped to
// [0, limit). Positions are 16.16 fixed point, starting half a step in.
int buildSpans(Span* spans, int64_t origin, int64_t count, int64_t dest, int64_t limit) {
  if (count <= 0) return 0;
  const int n = count < kMaxSpans ? int(count) : kMaxSpans;
  const int64_t step = dest * 65536 / count;
  int64_t pos = origin * 65536 + step / 2;
  for (int i = 0; i < n; ++i) {
    const int64_t before = pos >> 16;
    pos += step;
    const int64_t after = pos >> 16;
    const int64_t lo = before < 0 ? 0 : before;
    const int64_t hi = after > limit ? limit : after;
    spans[i].start = SLONG(lo > limit ? limit : lo);
    spans[i].count = hi > lo ? SLONG(hi - lo) : 0;
  }
  return n;
}

}  // namespace

SLONG LqSpriteSetScalingData(SLONG x, SLONG y, SLONG swidth, SLONG sheight, SLONG dwidth, SLONG dheight) {
  scaling.enlarged = swidth < dwidth || sheight < dheight;
  scaling.colCount = buildSpans(scaling.cols, x, swidth, dwidth, _lqDisplay.GraphicsWindowWidth);
  scaling.rowCount = buildSpans(scaling.rows, y, sheight, dheight, _lqDisplay.GraphicsWindowHeight);
  return 1;
}

SLONG LqSpriteDrawScaled(SLONG xpos, SLONG ypos, TqSprite* sprite, SLONG dest_width, SLONG dest_height) {
  if (dest_width <= 0 || dest_height <= 0 || !sprite) return 1;
  _lqSpriteReMapPtr = _lqDisplay.FadeTable ? _lqDisplay.FadeTable + 256 * (_lqDisplay.FadeStep & 63) : nullptr;
  LqSpriteSetScalingData(xpos, ypos, sprite->SWidth, sprite->SHeight, dest_width, dest_height);
  return LqSpriteDrawUsingScalingData(0, 0, sprite);
}

SLONG LqSpriteDrawUsingScalingData(SLONG x, SLONG y, TqSprite* sprite) {
  if (!sprite || sprite->SWidth == 0 || sprite->SHeight == 0) return 1;
  const SBYTE* s = sprite->Data.get();
  if (!s) return 1;
  const TqDisplayStruct& ds = _lqDisplay;
  const UWORD flags = ds.DrawFlags;
  const int w = sprite->SWidth, h = sprite->SHeight;
  const UBYTE* remap = (flags & Lq_DRAW_REMAP) ? _lqSpriteReMapPtr : nullptr;
  const UBYTE* glass = (flags & Lq_DRAW_GLASS) ? ds.GlassMap : nullptr;
  const int64_t pitch = ds.GraphicsScreenWidth;
  UBYTE* origin = ds.WScreen + int64_t(ds.GraphicsWindowY) * pitch + ds.GraphicsWindowX;

  // The table entry of source column i or row j; nullptr past the tables.
  auto colSpan = [&](int i) -> const Span* {
    const int64_t k = int64_t(x) + ((flags & Lq_DRAW_MIRROR_X) ? w - 1 - i : i);
    return k >= 0 && k < scaling.colCount ? &scaling.cols[k] : nullptr;
  };
  auto rowSpan = [&](int j) -> const Span* {
    const int64_t k = int64_t(y) + ((flags & Lq_DRAW_MIRROR_Y) ? h - 1 - j : j);
    return k >= 0 && k < scaling.rowCount ? &scaling.rows[k] : nullptr;
  };

  for (int j = 0; j < h; ++j) {
    const Span* row = rowSpan(j);
    int i = 0;
    for (;;) {
      const SBYTE n = *s++;
      if (n == 0) break;
      if (n < 0) { i += -int(n); continue; }
      for (int k = 0; k < n; ++k, ++i) {
        const UBYTE raw = UBYTE(s[k]);
        const Span* col = i < w ? colSpan(i) : nullptr;
        if (!row || !col || row->count == 0 || col->count == 0) continue;
        const UBYTE c = remap ? remap[raw] : raw;
        UBYTE* const p = origin + int64_t(row->start) * pitch + col->start;
        for (SLONG rr = 0; rr < row->count; ++rr) {
          UBYTE* const q = p + int64_t(rr) * pitch;
          for (SLONG cc = 0; cc < col->count; ++cc) q[cc] = glass ? glass[unsigned(c) * 256u + q[cc]] : c;
        }
      }
      s += n;
    }
  }
  return 1;
}
