// The sprite drawers that copy and fill whole runs against the per-pixel walks they replaced,
// kept here as they were: random sprites (with runs past the width), placements, clip windows,
// mirrors, blends and reductions must give the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "anb_fixture.h"
#include "newmylib/drawers.h"
#include "tests/LIBRARY7/GENERAL/ghost_table.h"

namespace {

// ---- the per-pixel forms -----------------------------------------------------------------------

namespace perpixel {

// sx, sy is the sprite's screen origin. left..right and top..bottom is the visible part in sprite
// coordinates, half-open.
struct Box {
  SLONG sx, sy, left, right, top, bottom;
};

// Intersects the window with the screen and the sprite with both. With window x 10, width 50, sx 5
// and w 20: left = 5, right = min(55, 20) = 20. It returns false when nothing is left, including
// for a zero-width window.
bool clipToWindow(SLONG sx, SLONG sy, SLONG w, SLONG h, Box& b) {
  const SLONG x0 = std::max<SLONG>(_lqDisplay.GraphicsWindowX, 0);
  const SLONG y0 = std::max<SLONG>(_lqDisplay.GraphicsWindowY, 0);
  const SLONG x1 = std::min(_lqDisplay.GraphicsWindowX + _lqDisplay.GraphicsWindowWidth, _lqDisplay.GraphicsScreenWidth);
  const SLONG y1 =
      std::min(_lqDisplay.GraphicsWindowY + _lqDisplay.GraphicsWindowHeight, _lqDisplay.GraphicsScreenHeight);
  b = {sx, sy, std::max<SLONG>(x0 - sx, 0), std::min<SLONG>(x1 - sx, w), std::max<SLONG>(y0 - sy, 0),
       std::min<SLONG>(y1 - sy, h)};
  return b.left < b.right && b.top < b.bottom;
}

// Each nonzero count is a run: a positive n is followed by n pixel bytes, a negative n is -n
// transparent pixels, and 0 ends the row.
const SBYTE* skipRow(const SBYTE* p) {
  for (SBYTE n; (n = *p++) != 0;)
    if (n > 0) p += n;
  return p;
}

// rule(s, x, y) gives the value of an opaque source pixel s at screen (x, y).
template <class Rule>
void put(UBYTE* d, UBYTE s, SLONG x, SLONG y, UWORD flags, const Rule& rule) {
  // Flag bit 4 blends through the ghost table, and bit 8 swaps which of new and old pixel is the
  // first index.
  const UBYTE v = rule(s, x, y);
  if (!(flags & 4)) *d = v;
  else if (flags & 8) *d = _ghost_table[v][*d];
  else *d = _ghost_table[*d][v];
}

template <class Rule>
void unscaled(SWORD x, SWORD y, TqSprite* spr, const Rule& rule) {
  const SLONG w = spr->SWidth, h = spr->SHeight;
  Box b;
  // The position is window-relative and is truncated to SWORD after adding the window origin.
  if (!clipToWindow(SWORD(x + _lqDisplay.GraphicsWindowX), SWORD(y + _lqDisplay.GraphicsWindowY), w, h, b)) return;
  const UWORD flags = _lqDisplay.DrawFlags;
  const bool mx = flags & 1, my = flags & 2;
  const SBYTE* p = spr->Data.get();
  // Rows above the visible part are skipped. Under a vertical mirror the rows stored first are
  // drawn lowest, so h - bottom rows are skipped instead.
  for (SLONG i = my ? h - b.bottom : b.top; i > 0; --i) p = skipRow(p);
  // skip..end are the source columns drawn. Mirrored, they are taken from the right: w = 10, left
  // = 2, right = 10 gives 0..8.
  const SLONG skip = mx ? w - b.right : b.left, end = skip + (b.right - b.left), step = mx ? -1 : 1;
  // x0 is where the first drawn source column lands, and step walks left when mirrored.
  const SLONG x0 = b.sx + (mx ? b.right - 1 : b.left);
  for (SLONG i = 0; i < b.bottom - b.top; ++i) {
    const SLONG sy = my ? b.sy + b.bottom - 1 - i : b.sy + b.top + i;
    UBYTE* const row = _lqDisplay.WScreen + sy * _lqDisplay.GraphicsScreenWidth;
    SLONG col = 0;
    for (SBYTE n; (n = *p++) != 0;) {
      if (n > 0) {
        // Each opaque run is cut to skip..end before its pixels are put.
        for (SLONG c = std::max(col, skip), e = std::min<SLONG>(col + n, end); c < e; ++c) {
          const SLONG sx = x0 + step * (c - skip);
          put(row + sx, UBYTE(p[c - col]), sx, sy, flags, rule);
        }
        p += n;
        col += n;
      } else {
        col -= n;
      }
      // Once the visible columns are done, the rest of the row is skipped, including runs that
      // reach past the width.
      if (col >= end) {
        p = skipRow(p);
        break;
      }
    }
  }
}

template <class Rule>
void scaled(SWORD x, SWORD y, TqSprite* spr, ULONG scale, const Rule& rule) {
  // Only the low byte of scale is used, and the reduced size truncates: w 20 at 128 gives W = 10.
  const SLONG w = spr->SWidth, h = spr->SHeight, k = SLONG(scale & 255);
  const SLONG W = w * k / 256, H = h * k / 256;
  if (W == 0 || H == 0) return;
  // Source pixels per destination pixel in 16.16 fixed point: 20 to 10 gives 2.0, that is 131072.
  const int64_t xstep = (int64_t(w) << 16) / W, ystep = (int64_t(h) << 16) / H;
  const SLONG sx = SWORD(x + _lqDisplay.GraphicsWindowX), sy = SWORD(y + _lqDisplay.GraphicsWindowY);
  Box b;
  if (!clipToWindow(sx, sy, W, H, b)) return;
  // SHeight is a byte, so at most 255 row starts are recorded.
  const SBYTE* rowAt[256];
  const SBYTE* p = spr->Data.get();
  for (SLONG r = 0; r < h; ++r) {
    rowAt[r] = p;
    p = skipRow(p);
  }
  const UWORD flags = _lqDisplay.DrawFlags;
  const bool mx = flags & 1, my = flags & 2;
  const SLONG firstRow = my ? H - b.bottom : b.top, lastRow = my ? H - 1 - b.top : b.bottom - 1;
  const SLONG skip = mx ? W - b.right : b.left;
  // A clipped row starts at skip * xstep. An unclipped row starts at one xstep, so skip 0 and skip
  // 1 sample the same first column.
  const int64_t p0 = skip > 0 ? skip * xstep : xstep;
  const SLONG x0 = sx + (mx ? b.right - 1 : b.left), step = mx ? -1 : 1;
  SWORD expanded[256];
  for (SLONG r = firstRow; r <= lastRow; ++r) {
    // Destination row r samples source row (r + 1) * ystep. With 4 rows at half scale, r = 0 takes
    // row 2 and r = 1 would take row 4, past the sprite, so the row loop stops.
    const SLONG src = SLONG(((r + 1) * ystep) >> 16);
    if (src >= h) break;
    // The row is expanded into a buffer: -1 marks a transparent pixel, and pixels beyond the width
    // are dropped.
    std::fill(expanded, expanded + w, SWORD(-1));
    SLONG col = 0;
    const SBYTE* q = rowAt[src];
    for (SBYTE n; (n = *q++) != 0;) {
      if (n > 0) {
        for (SLONG i = 0; i < n; ++i)
          if (col + i < w) expanded[col + i] = UBYTE(q[i]);
        q += n;
        col += n;
      } else {
        col -= n;
      }
    }
    const SLONG screenY = sy + (my ? H - 1 - r : r);
    UBYTE* const row = _lqDisplay.WScreen + screenY * _lqDisplay.GraphicsScreenWidth;
    for (SLONG j = 0; j < b.right - b.left; ++j) {
      const int64_t c = (p0 + j * xstep) >> 16;
      if (c >= w || expanded[c] < 0) continue;
      const SLONG screenX = x0 + step * j;
      put(row + screenX, UBYTE(expanded[c]), screenX, screenY, flags, rule);
    }
  }
}

}  // namespace perpixel

// ---- the comparison ----------------------------------------------------------------------------

class DrawRunsTest : public AnbTest {
 protected:
  // Installs the known ghost table, fills two remap tables and saves the display state that every
  // trial overwrites; the teardown restores both.
  void SetUp() override {
    AnbTest::SetUp();
    ghost_.Install();
    for (int i = 0; i < 256; ++i) remapA[i] = UBYTE(255 - i), remapB[i] = UBYTE(i * 5 + 3);
    saved_ = _lqDisplay;
  }
  void TearDown() override {
    _lqDisplay = saved_;
    ghost_.Restore();
    AnbTest::TearDown();
  }

  // A random w x h sprite: opaque and transparent runs of up to 20 pixels, the last run of a row
  // sometimes reaching past the width, as data files may have it.
  TqSprite randomSprite(UBYTE w, UBYTE h) {
    // Runs are 1..20 long and transparent one time in three. Pixels are 1..255, never the
    // transparent 0, and the last run may pass w by up to 19.
    std::vector<uint8_t> bytes;
    for (int r = 0; r < h; ++r) {
      int col = 0;
      while (col < w) {
        const int n = 1 + int(rng() % 20);
        if (rng() % 3 == 0) {
          bytes.push_back(uint8_t(-n));
        } else {
          bytes.push_back(uint8_t(n));
          for (int i = 0; i < n; ++i) bytes.push_back(uint8_t(1 + rng() % 255));
        }
        col += n;
      }
      bytes.push_back(0);
    }
    TqSprite s{};
    // The data lives in machine memory so the drawers can read it through its address; each trial
    // frees it after drawing.
    const uint32_t at = pc::xmsAlloc(uint32_t(bytes.size() + 16));
    std::memcpy(pc::memPtr(at, uint32_t(bytes.size())), bytes.data(), bytes.size());
    s.Data.addr = at;
    s.SWidth = w;
    s.SHeight = h;
    return s;
  }

  // A 200 x 150 screen of random pixels with a random window inside it.
  void randomScreen(std::vector<UBYTE>& screen) {
    screen.resize(200 * 150);
    for (auto& p : screen) p = UBYTE(rng());
    _lqDisplay = TqDisplayStruct{};
    _lqDisplay.GraphicsScreenWidth = 200;
    _lqDisplay.GraphicsScreenHeight = 150;
    _lqDisplay.GraphicsWindowX = SLONG(rng() % 60);
    _lqDisplay.GraphicsWindowY = SLONG(rng() % 50);
    // The window can start at x up to 59 with width up to 149, so it can pass the 200-pixel screen
    // edge or be empty.
    _lqDisplay.GraphicsWindowWidth = SLONG(rng() % 150);  // past the screen's edge at times
    _lqDisplay.GraphicsWindowHeight = SLONG(rng() % 110);
    // Any mix of the two mirror bits and the two blend bits.
    _lqDisplay.DrawFlags = UWORD(rng() % 16);
  }

  // Draws with `drawer` and with `reference` on the same screen and compares them.
  template <class Drawer, class Reference>
  void compare(int trials, Drawer drawer, Reference reference) {
    int changed = 0;
    for (int t = 0; t < trials; ++t) {
      TqSprite s = randomSprite(UBYTE(1 + rng() % 120), UBYTE(1 + rng() % 60));
      std::vector<UBYTE> want, got;
      randomScreen(want);
      got = want;
      const std::vector<UBYTE> before = want;
      // Relative to the window: anywhere from just off its left or top edge to just past its end.
      const SLONG ww = _lqDisplay.GraphicsWindowWidth, wh = _lqDisplay.GraphicsWindowHeight;
      // With window width 50 and sprite width 20: 0..79 minus 25 gives -25..54, from fully off the
      // left edge to just past the right.
      const SWORD x = SWORD(SLONG(rng() % ULONG(ww + s.SWidth + 10)) - s.SWidth - 5);
      const SWORD y = SWORD(SLONG(rng() % ULONG(wh + s.SHeight + 10)) - s.SHeight - 5);
      // Only the scaled drawers use scale, which stays in 1..255.
      const ULONG scale = 1 + rng() % 255;
      _lqDisplay.WScreen = want.data();
      // Both draw onto copies of the same random screen.
      reference(x, y, &s, scale);
      _lqDisplay.WScreen = got.data();
      drawer(x, y, &s, scale);
      ASSERT_TRUE(got == want) << "trial " << t << " flags " << _lqDisplay.DrawFlags << " at " << x << "," << y
                               << " scale " << scale;
      // Counts trials that changed any pixel, so the comparisons cannot all pass on empty drawing.
      changed += got != before;
      pc::xmsFree(s.Data.addr);
    }
    // Most placements show something; the rest are clipped away or reduced to nothing.
    EXPECT_GT(changed, trials / 3);
  }

  std::mt19937 rng{99};
  UBYTE remapA[256], remapB[256];
  drawtest::KnownGhostTable ghost_;
  TqDisplayStruct saved_;
};

auto copyRule = [](UBYTE s, SLONG, SLONG) { return s; };

TEST_F(DrawRunsTest, CopiedAndFilledRunsMatchThePerPixelWalk) {
  compare(400, [](SWORD x, SWORD y, TqSprite* s, ULONG) { DrawMySprite(x, y, s); },
          [](SWORD x, SWORD y, TqSprite* s, ULONG) { perpixel::unscaled(x, y, s, copyRule); });
  // Every opaque pixel becomes colour 77, whatever its source value.
  compare(400, [](SWORD x, SWORD y, TqSprite* s, ULONG) { DrawMyColorSprite(x, y, s, 77); },
          [](SWORD x, SWORD y, TqSprite* s, ULONG) {
            perpixel::unscaled(x, y, s, [](UBYTE, SLONG, SLONG) { return UBYTE(77); });
          });
  compare(200, [this](SWORD x, SWORD y, TqSprite* s, ULONG) { DrawMyRemapSprite(x, y, s, remapA); },
          [this](SWORD x, SWORD y, TqSprite* s, ULONG) {
            perpixel::unscaled(x, y, s, [this](UBYTE v, SLONG, SLONG) { return remapA[v]; });
          });
}

TEST_F(DrawRunsTest, ReducedSpritesMatchTheExpandingWalk) {
  compare(400, [](SWORD x, SWORD y, TqSprite* s, ULONG k) { DrawMyScaleDownSprite(x, y, s, k); },
          [](SWORD x, SWORD y, TqSprite* s, ULONG k) { perpixel::scaled(x, y, s, k, copyRule); });
  // The checkerboard follows screen position: remapA where x + y is odd, remapB where it is even.
  compare(200, [this](SWORD x, SWORD y, TqSprite* s, ULONG k) { DrawMyDitherRemapScaleDownSprite(x, y, s, k, remapA, remapB); },
          [this](SWORD x, SWORD y, TqSprite* s, ULONG k) {
            perpixel::scaled(x, y, s, k, [this](UBYTE v, SLONG px, SLONG py) { return ((px + py) & 1) ? remapA[v] : remapB[v]; });
          });
}

}  // namespace
