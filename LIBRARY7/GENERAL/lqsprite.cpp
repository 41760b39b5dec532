// Sprite set relocation and checking, and the clipped, mirrored and blended RLE sprite drawers.
#include "LIBRARY7/GENERAL/lqsprite.h"

#include <cstdio>

#include "LIBRARY7/GENERAL/lqdisplay.h"

SLONG LqSpriteSetup(TqSprite* start, TqSprite* end, SBYTE* data) {
  // The block's linear address splits the two kinds of Data value: one below it is taken as a file
  // offset, one at or above it as already relocated.
  const ULONG base = pc::memLinear(data);
  // Example: with the block at linear address 65536, a record holding 288 becomes 65824, and a
  // record already holding 65824 is left as it is.
  for (TqSprite* s = start; s < end; ++s)
    if (s->Data.addr < base) s->Data.addr += base;
  return 1;
}

SLONG LqSpriteReset(TqSprite* start, TqSprite* end, SBYTE* data) {
  const ULONG base = pc::memLinear(data);
  // This reverses the example above, so 65824 goes back to 288. An offset below the base stays
  // unchanged, so resetting a set that was never relocated changes nothing.
  for (TqSprite* s = start; s < end; ++s)
    if (s->Data.addr >= base) s->Data.addr -= base;
  return 1;
}

SLONG LqSpriteSetupAll(TqSetupSprite* t_setup) {
  // Start, End and Data are pointers to pointers and are dereferenced only at call time. Each set
  // therefore uses the current values of the variables the table names, not their values when the
  // table was built.
  for (; t_setup->Start; ++t_setup) LqSpriteSetup(*t_setup->Start, *t_setup->End, *t_setup->Data);
  return 1;
}

SLONG LqSpriteResetAll(TqSetupSprite* t_setup) {
  // This is the same walk as LqSpriteSetupAll, with each set's records turned back into offsets.
  for (; t_setup->Start; ++t_setup) LqSpriteReset(*t_setup->Start, *t_setup->End, *t_setup->Data);
  return 1;
}

const CBYTE* LqSpriteCheckRows(const SBYTE* block, ULONG size, ULONG offset, UBYTE width, UBYTE height) {
  // An empty sprite reads nothing, so an offset equal to size (the very end of the block) is still
  // accepted.
  if (width == 0 || height == 0) return offset <= size ? nullptr : "data offset past the end of the data";
  // From here at least one control byte must be read, so the offset must lie strictly inside the
  // block.
  if (offset >= size) return "data offset past the end of the data";
  // The position is 64-bit so that p + n cannot wrap round near the top of a 32-bit ULONG.
  uint64_t p = offset;
  for (unsigned row = 0; row < height; ++row) {
    unsigned pixels = 0;
    for (;;) {
      // This test runs before every control byte, each row's ending 0 included.
      if (p >= size) return "a row runs past the end of the data";
      const SBYTE n = block[p++];
      if (n == 0) break;
      if (n > 0) {
        // A literal run's n colour bytes must all lie inside the block. Example: with size 10, p 8
        // and n 3, the sum is 11 > 10, so the check fails.
        if (p + uint64_t(n) > size) return "a row runs past the end of the data";
        p += uint64_t(n);
        pixels += unsigned(n);
      } else {
        // A skip run reads no colour bytes but still counts toward the row's width. Negating
        // through int turns -128 into 128.
        pixels += unsigned(-int(n));
      }
      // The width is tested after each run, not only at the row's end. Example: width 4 with runs
      // 3 then -2 fails at 5 pixels, before the 0 is reached.
      if (pixels > width) return "a row is wider than the sprite";
    }
  }
  // Every row's 0 was found inside the block. Bytes after the last row are never looked at.
  return nullptr;
}

SLONG LqSpriteSetCheck(const TqSprite* start, const TqSprite* end, const SBYTE* data, ULONG dataSize,
                       CBYTE* why, ULONG whySize) {
  // The lambda writes the message only when why has room, then returns -1. An index of -1 marks a
  // fault in the set as a whole, not in one sprite.
  auto fail = [&](SLONG index, const char* what) {
    if (why && whySize) {
      if (index < 0) std::snprintf(why, whySize, "%s", what);
      else std::snprintf(why, whySize, "sprite %d: %s", int(index), what);
    }
    return SLONG(-1);
  };
  // An empty range (end equal to start) passes with nothing checked.
  if (!start || !end || end < start) return fail(-1, "bad range of records");
  if (!data || !pc::memContains(data)) return fail(-1, "data block not in machine memory");
  const ULONG base = pc::memLinear(data);
  if (!pc::memValid(base, dataSize)) return fail(-1, "data block runs past machine memory");
  for (const TqSprite* s = start; s < end; ++s) {
    // Relocated records hold an address at or above the block, offsets lie below it.
    const ULONG addr = s->Data.addr;
    // Example: with base 65536, addr 65824 gives offset 288, while addr 288 is already an offset
    // and is used as it is.
    const ULONG offset = addr >= base ? addr - base : addr;
    // Both kinds are checked against the block alone, so a relocated record pointing past dataSize
    // fails just as an offset would.
    if (const CBYTE* bad = LqSpriteCheckRows(data, dataSize, offset, s->SWidth, s->SHeight))
      return fail(SLONG(s - start), bad);
  }
  return 1;
}

SLONG LqSpriteSetupChecked(TqSprite* start, TqSprite* end, SBYTE* data, ULONG dataSize, const CBYTE* name) {
  // The buffer must hold "sprite N: " plus the longest row message; snprintf truncates anything
  // longer.
  CBYTE why[160];
  // The check comes first so that a refused set keeps its records exactly as they were.
  if (LqSpriteSetCheck(start, end, data, dataSize, why, sizeof why) != 1) {
    std::fprintf(stderr, "ERROR: sprite set %s: %s\n", name ? name : "?", why);
    return -1;
  }
  return LqSpriteSetup(start, end, data);
}

namespace {

// Opaque-pixel writers: c is the sprite's colour byte, d the destination pixel.
struct PenCopy {
  void operator()(UBYTE* d, UBYTE c) const { *d = c; }
};
struct PenOver {
  const UBYTE* map;
  // GlassMap is a 256 by 256 table indexed by the sprite colour (row) and the destination pixel
  // (column). PenUnder swaps the two indices.
  void operator()(UBYTE* d, UBYTE c) const { *d = map[unsigned(c) * 256u + *d]; }
};
struct PenUnder {
  const UBYTE* map;
  void operator()(UBYTE* d, UBYTE c) const { *d = map[unsigned(*d) * 256u + c]; }
};
template <class Pen>
struct Through {
  Pen pen;
  const UBYTE* table;
  // The lookup runs before the pen, so a blending pen sees the translated colour, not the raw one.
  void operator()(UBYTE* d, UBYTE c) const { pen(d, table[c]); }
};
template <class Pen>
struct OneColour {
  Pen pen;
  UBYTE colour;
  // The data byte is ignored, so only the run structure decides which pixels get the colour.
  void operator()(UBYTE* d, UBYTE) const { pen(d, colour); }
};

// Passes over one RLE row, returning the byte after its end.
const SBYTE* skipRow(const SBYTE* s) {
  // There is no bound here: the walk stops only at the row's 0 byte, so the row must be well
  // formed, as LqSpriteCheckRows tests.
  for (;;) {
    const SBYTE n = *s++;
    if (n == 0) return s;
    // Skip runs carry no data bytes, so only literal runs move past colours.
    if (n > 0) s += n;
  }
}

// The clipped placement of a sprite: where its first drawn pixel goes, how rows and columns step
// on the screen, and which data rows and columns are left out.
struct Placement {
  UBYTE* dst;
  // Both steps are signed because mirroring makes either one negative.
  int64_t rowStep, colStep;
  // All four counts are in the sprite's data order. After place succeeds, rows and cols are each
  // at least 1.
  int skipRows, rows, skipCols, cols;
};

template <class Pen>
void walk(const SBYTE* s, const Placement& pl, const Pen& pen) {
  // Clipped-off rows must still be parsed, because RLE rows have no fixed length.
  for (int r = 0; r < pl.skipRows; ++r) s = skipRow(s);
  for (int r = 0; r < pl.rows; ++r) {
    // Pixels are addressed by their column from the row's first drawn pixel, so that no pointer
    // is ever formed outside the clipped box (mirrored sprites step toward lower addresses).
    UBYTE* const row = pl.dst + r * pl.rowStep;
    int64_t col = 0;
    int skip = pl.skipCols, todo = pl.cols;
    for (;;) {
      const SBYTE n = *s++;
      if (n == 0) break;
      if (n > 0) {
        const SBYTE* colours = s;
        // The data pointer passes the whole run first, so the row is consumed correctly even when
        // none of its pixels are drawn.
        s += n;
        int k = n;
        // Past the right of the clip box, the rest of the row is only parsed up to its 0.
        if (todo == 0) continue;
        if (skip) {
          // Example: with skip 3 and a run of 5 colours, 3 are passed over, colours moves on by 3,
          // and 2 remain.
          const int m = skip < k ? skip : k;
          skip -= m, colours += m, k -= m;
        }
        const int m = k < todo ? k : todo;
        // col counts drawn columns only, so with colStep -1 a mirrored row is written leftward
        // from dst.
        for (int i = 0; i < m; ++i, ++col) pen(row + col * pl.colStep, UBYTE(colours[i]));
        todo -= m;
      } else {
        int k = -int(n);
        if (todo == 0) continue;
        if (skip) {
          const int m = skip < k ? skip : k;
          skip -= m, k -= m;
        }
        const int m = k < todo ? k : todo;
        // Transparent pixels move col without writing anything.
        col += m;
        todo -= m;
      }
    }
  }
}

// Clips the sprite to the graphics window; false when nothing of it shows.
bool place(SLONG x, SLONG y, const TqSprite* spr, Placement& pl) {
  const TqDisplayStruct& ds = _lqDisplay;
  const int64_t w = spr->SWidth, h = spr->SHeight;
  // A sprite with no width or height, or an empty window, draws nothing.
  if (w == 0 || h == 0 || ds.GraphicsWindowWidth <= 0 || ds.GraphicsWindowHeight <= 0) return false;
  // X and Y are the sprite's top-left corner on the screen. The sums are 64-bit so they cannot
  // overflow SLONG.
  const int64_t X = int64_t(x) + ds.GraphicsWindowX, Y = int64_t(y) + ds.GraphicsWindowY;
  const int64_t R = int64_t(ds.GraphicsWindowX) + ds.GraphicsWindowWidth;
  const int64_t B = int64_t(ds.GraphicsWindowY) + ds.GraphicsWindowHeight;
  // left and top are the data columns and rows cut off before the window. right and btm are one
  // past the last column and row kept.
  int64_t left = ds.GraphicsWindowX - X, right = w, top = ds.GraphicsWindowY - Y, btm = h;
  if (left > 0) { if (left >= w) return false; } else left = 0;
  // Example: in a window from 0 to 320, a sprite 16 wide at X 310 gives over 6, so right is 10 and
  // columns 0 to 9 are kept.
  if (const int64_t over = X + w - R; over > 0) { if (over >= w) return false; right = w - over; }
  if (top > 0) { if (top >= h) return false; } else top = 0;
  if (const int64_t over = Y + h - B; over > 0) { if (over >= h) return false; btm = h - over; }
  // This catches a sprite clipped to nothing from both sides.
  if (right <= left || btm <= top) return false;

  const int64_t pitch = ds.GraphicsScreenWidth;
  int64_t row, col;
  // Mirrored, data row r lands on screen row Y + h - 1 - r. The first data row drawn is therefore
  // h - btm, placed on the last kept screen row, and the rows go upward.
  if (ds.DrawFlags & Lq_DRAW_MIRROR_Y) {
    row = Y + btm - 1, pl.rowStep = -pitch, pl.skipRows = int(h - btm);
  } else {
    row = Y + top, pl.rowStep = pitch, pl.skipRows = int(top);
  }
  // Columns work the same way: data column w - right is drawn first, at X + right - 1, and the
  // columns go leftward.
  if (ds.DrawFlags & Lq_DRAW_MIRROR_X) {
    col = X + right - 1, pl.colStep = -1, pl.skipCols = int(w - right);
  } else {
    col = X + left, pl.colStep = 1, pl.skipCols = int(left);
  }
  // The counts do not depend on mirroring, because the kept box on screen is the same either way.
  pl.rows = int(btm - top);
  pl.cols = int(right - left);
  pl.dst = ds.WScreen + row * pitch + col;
  return true;
}

template <class Wrap>
SLONG drawWith(SLONG x, SLONG y, TqSprite* spr, Wrap wrap) {
  // A null sprite, a sprite with nothing visible, or one without data all return 1 with nothing
  // drawn.
  if (!spr) return 1;
  Placement pl;
  if (!place(x, y, spr, pl)) return 1;
  const SBYTE* data = spr->Data.get();
  if (!data) return 1;
  // The blend is chosen once per sprite. wrap then puts Through or OneColour around the chosen
  // pen, so the table lookup or the single colour is applied before the blend.
  switch (LqDisplayBlend()) {
    case LqBlend::ColourOverDest: walk(data, pl, wrap(PenOver{_lqDisplay.GlassMap})); break;
    case LqBlend::DestOverColour: walk(data, pl, wrap(PenUnder{_lqDisplay.GlassMap})); break;
    default: walk(data, pl, wrap(PenCopy{})); break;
  }
  return 1;
}

}  // namespace

SLONG LqSpriteDraw(SLONG x, SLONG y, TqSprite* spr) {
  // This is the identity wrap: the blending pen draws the sprite's own colours.
  return drawWith(x, y, spr, [](auto pen) { return pen; });
}

SLONG LqSpriteDrawThrough(SLONG x, SLONG y, TqSprite* spr, const UBYTE* table) {
  if (!table) return 1;
  // The lambda takes the pen as auto, so one wrapper type is built for each of the three pens.
  return drawWith(x, y, spr, [table](auto pen) { return Through<decltype(pen)>{pen, table}; });
}

SLONG LqSpriteDrawOneColour(SLONG x, SLONG y, TqSprite* spr, UBYTE color) {
  return drawWith(x, y, spr, [color](auto pen) { return OneColour<decltype(pen)>{pen, color}; });
}
