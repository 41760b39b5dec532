// Creature banks with four-bit pixels: the checking loader and repacker, the clip shared by the
// creature drawers, one row walk for every drawer here, the frame drawers and the box hit tests.
#include "kal/display/nibble.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/smemory.h"
#include "newmylib/drawers.h"

MyAnimBank* ani_anb[kCreatureBanks];
MySprite* ani_spr[kCreatureBanks];
MyAnimBank* bones_anb;
MySprite* bones_spr;

namespace {

constexpr ULONG kHeaderSize = sizeof(MyAnimBank);

TqSprite spriteAt(const UBYTE* table, ULONG i) {
  TqSprite s;
  std::memcpy(&s, table + i * sizeof s, sizeof s);
  return s;
}

// Appends the nibble stream of one checked 8-bit sprite; only the low four bits of each pixel
// survive. The set check does not read the rows of a sprite of width 0, so neither does this: such
// a sprite gets one empty row per row of its height.
void packSprite(const SBYTE* p, UBYTE width, UBYTE height, std::vector<UBYTE>& dst) {
  if (width == 0) {
    dst.insert(dst.end(), height, UBYTE(0));
    return;
  }
  for (ULONG rows = 0; rows < height;) {
    const SBYTE n = *p++;
    dst.push_back(UBYTE(n));
    if (n == 0) {
      ++rows;
    } else if (n > 0) {
      for (SLONG k = 0; k + 1 < n; k += 2) dst.push_back(UBYTE((p[k] & 15) << 4 | (p[k + 1] & 15)));
      if (n & 1) dst.push_back(UBYTE((p[n - 1] & 15) << 4));
      p += n;
    }
  }
}

// The graphics window kept inside the screen, [x0, x1) by [y0, y1) in screen pixels.
struct Rect {
  SLONG x0, y0, x1, y1;
};
Rect windowRect() {
  return {std::max<SLONG>(_lqDisplay.GraphicsWindowX, 0), std::max<SLONG>(_lqDisplay.GraphicsWindowY, 0),
          std::min(_lqDisplay.GraphicsWindowX + _lqDisplay.GraphicsWindowWidth, _lqDisplay.GraphicsScreenWidth),
          std::min(_lqDisplay.GraphicsWindowY + _lqDisplay.GraphicsWindowHeight, _lqDisplay.GraphicsScreenHeight)};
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

// One decoded source row: pixel values, whether each is opaque, and the column its run starts at.
struct Row {
  SLONG n = 0;
  UBYTE pix[256];
  bool opaque[256];
  UBYTE start[256];
};

// Walks the rows of an 8-bit or a nibble stream forward.
struct Reader {
  const SBYTE* p;
  bool nibble;
  SLONG row = 0;

  SLONG dataBytes(SBYTE n) const { return nibble ? (n + 1) / 2 : n; }
  void skip() {
    for (SBYTE n; (n = *p++) != 0;)
      if (n > 0) p += dataBytes(n);
    ++row;
  }
  void decode(Row& out) {
    SLONG c = 0;
    for (SBYTE n; (n = *p++) != 0;) {
      if (n > 0) {
        const UBYTE first = UBYTE(std::min<SLONG>(c, 255));
        for (SLONG k = 0; k < n && c < 256; ++k, ++c) {
          out.pix[c] = nibble ? UBYTE((UBYTE(p[k >> 1]) >> ((k & 1) ? 0 : 4)) & 15) : UBYTE(p[k]);
          out.opaque[c] = true;
          out.start[c] = first;
        }
        p += dataBytes(n);
      } else {
        for (SLONG k = 0; k < -n && c < 256; ++k, ++c) out.opaque[c] = false;
      }
    }
    out.n = c;
    ++row;
  }
};

// The shared walk over the clipped box: data row r (top to btm) shows source row rowOf(r) (a
// negative value ends the walk), data column c shows source column colOf(c); put(d, v, phase)
// writes an opaque source value v at screen address d.
//
// phase is the checkerboard's choice before the x argument's parity is added. It is set once per
// opaque source run, at the first pixel the walk writes from it: the low bit of that pixel's
// address and the row's parity. That pixel takes it; after it, a high nibble of the packed byte
// takes it and a low nibble the other one. At full size that is the screen's own pattern, but
// for a run clipped to start on a low nibble: its first two pixels share a base and the rest are
// the pattern's opposite. The reduced walk reads the same packed bytes and colours each pixel it
// samples by the same rule, by the run and the nibble it comes from: the rule speaks of runs and
// nibbles, never of screen positions, so a reduced creature is coloured as a full-size one is,
// not by a pattern of its own. At half size, where the pixels sampled from a run are all high
// nibbles or all low ones, a run thus comes out in one base after its first pixel.
template <class RowOf, class ColOf, class Put>
void render(const SprData& sd, const SBYTE* data, bool nibble, RowOf rowOf, ColOf colOf, const Put& put) {
  UBYTE* const screen = _lqDisplay.WScreen;
  const SLONG pitch = _lqDisplay.GraphicsScreenWidth;
  const bool mx = _lqDisplay.DrawFlags & Lq_DRAW_MIRROR_X, my = _lqDisplay.DrawFlags & Lq_DRAW_MIRROR_Y;
  // The visible columns in data order (ClipBox keeps left and right in screen order).
  const SLONG c0 = mx ? sd.boxW - sd.right : sd.left;
  const SLONG c1 = mx ? sd.boxW - sd.left : sd.right;
  Reader rd{data, nibble};
  Row row;
  SLONG have = -1;
  for (SLONG r = sd.top; r < sd.btm; ++r) {
    const SLONG s = rowOf(r);
    if (s < 0) break;
    if (s != have) {
      while (rd.row < s) rd.skip();
      rd.decode(row);
      have = s;
    }
    const SLONG y = my ? sd.boxY + sd.boxH - 1 - r : sd.boxY + r;
    UBYTE* const line = screen + y * pitch;
    auto at = [&](SLONG c) { return line + (mx ? sd.boxX + sd.boxW - 1 - c : sd.boxX + c); };
    SLONG run = -1, runPhase = 0;  // the source run written last (its first column) and its phase
    for (SLONG c = c0; c < c1; ++c) {
      const SLONG sc = colOf(c);
      if (sc >= row.n || !row.opaque[sc]) continue;
      UBYTE* const d = at(c);
      SLONG phase = runPhase ^ ((sc - row.start[sc]) & 1);
      if (row.start[sc] != run) {
        run = row.start[sc];
        phase = runPhase = SLONG((reinterpret_cast<uintptr_t>(d) & 1) ^ (r & 1));
      }
      put(d, row.pix[sc], phase);
    }
  }
}

// A sprite record whose pixel data is missing (a record of a picture that was never loaded, or
// one read from past the end of a short bank) has nothing to draw; walking it would read from
// address 0.
bool hasPixels(const TqSprite* spr) { return spr != nullptr && spr->Data.get() != nullptr; }

SLONG sameRow(SLONG r) { return r; }
SLONG sameCol(SLONG c) { return c; }

// Full-size walk of a sprite: each data row and column as it is.
template <class Put>
void drawFull(SLONG x, SLONG y, TqSprite* spr, bool nibble, const Put& put) {
  if (!hasPixels(spr)) return;
  SprData sd;
  if (!sd.ComputeClipping(x, y, spr)) return;
  render(sd, spr->Data.get(), nibble, sameRow, sameCol, put);
}

// The shadow: half height, data row r showing source row 2r + 1.
template <class Put>
void drawShadow(SLONG x, SLONG y, TqSprite* spr, bool nibble, const Put& put) {
  if (!hasPixels(spr)) return;
  SprData sd;
  if (!sd.ClipBox(x, y, spr->SWidth, spr->SHeight >> 1)) return;
  render(sd, spr->Data.get(), nibble, [](SLONG r) { return 2 * r + 1; }, sameCol, put);
}

// The reduced walk: destination row i shows source row floor((i + 1) * scaleY) until that reaches
// the height, column j source column floor((j + 1) * scaleX). With halfHeight the box is that of
// the shadow, every sampled half row k showing source row 2k + 1.
template <class Put>
void drawScaled(SLONG x, SLONG y, TqSprite* spr, ULONG scale, bool halfHeight, const Put& put) {
  if (!hasPixels(spr)) return;
  SprData sd;
  const SLONG h = halfHeight ? spr->SHeight >> 1 : spr->SHeight;
  const ULONG scaleWd = (ULONG(spr->SWidth) * scale) >> 8, scaleHt = (ULONG(h) * scale) >> 8;
  if (scaleWd == 0 || scaleHt == 0) return;
  sd.scaleWd = scaleWd;
  sd.scaleHt = scaleHt;
  sd.scaleX = ULONG((uint64_t(spr->SWidth) << 16) / scaleWd);
  sd.scaleY = ULONG((uint64_t(h) << 16) / scaleHt);
  if (!sd.ClipBox(x, y, SLONG(scaleWd), SLONG(scaleHt))) return;
  const uint64_t sx = sd.scaleX, sy = sd.scaleY;
  auto rowOf = [&](SLONG r) -> SLONG {
    const SLONG k = SLONG((uint64_t(r + 1) * sy) >> 16);
    if (k >= h) return -1;
    return halfHeight ? 2 * k + 1 : k;
  };
  auto colOf = [&](SLONG c) { return SLONG(std::min<uint64_t>((uint64_t(c + 1) * sx) >> 16, 256)); };
  render(sd, spr->Data.get(), true, rowOf, colOf, put);
}

// Colour rules of the nibble drawers.
struct Shade {
  UBYTE base, base4, threshold;
  const UBYTE* remap;
  UBYTE colour(UBYTE n, UBYTE b) const {
    const UBYTE c = n < threshold ? UBYTE(base4 - (n >> 2)) : UBYTE(b + n);
    return remap ? remap[c] : c;
  }
  void operator()(UBYTE* d, UBYTE n, SLONG) const { *d = colour(n, base); }
};

// The checkerboard: phase 1 (after the x argument's parity) takes the first base, 0 the second;
// the phase comes from the walk, per run and nibble.
struct Dither {
  Shade shade;
  UBYTE base1, base2;
  SLONG x;
  void operator()(UBYTE* d, UBYTE n, SLONG phase) const {
    const bool t = (phase ^ x) & 1;
    *d = shade.colour(n, t ? base1 : base2);
  }
};

struct Tint {
  UBYTE base;
  void operator()(UBYTE* d, UBYTE, SLONG) const { *d = _ghost_table[base][*d]; }
};

// Nibble drawers share one form: the full-size walk for scales of 256 or more.
template <class Put>
void drawNibble(SLONG x, SLONG y, TqSprite* spr, ULONG scale, const Put& put) {
  if (scale >= 256)
    drawFull(x, y, spr, true, put);
  else
    drawScaled(x, y, spr, scale, false, put);
}

// The element offsets of a frame drawn at scale / 256, mirrored about the frame's origin by the
// caller's mirror bits; yShift 9 halves the vertical offsets for a shadow.
template <class Draw>
void elementLoop(SLONG x, SLONG y, const MyFrame* frame, SLONG scale, SLONG yShift, Draw draw) {
  if (!frame) return;
  MyElement* el = frame->firstElement.get();
  const UWORD saved = _lqDisplay.DrawFlags;
  const bool mirrorX = saved & Lq_DRAW_MIRROR_X, mirrorY = saved & Lq_DRAW_MIRROR_Y;
  const UWORD base = (mirrorX || mirrorY) ? UWORD(saved & ~3u) : saved;
  for (SLONG i = 0; el && i < frame->numElements; ++i) {
    const MyElement& e = el[i];
    TqSprite* spr = e.toSprite.get();
    if (!spr) continue;
    UWORD flags = UWORD(base | e.flags);
    SLONG ox = (SLONG(e.x) * scale) >> 8;
    SLONG oy = (SLONG(e.y) * scale) >> yShift;
    if (mirrorX) {
      ox = -ox - ((SLONG(spr->SWidth) * scale) >> 8);
      flags ^= Lq_DRAW_MIRROR_X;
    }
    if (mirrorY) {
      oy = -oy - ((SLONG(spr->SHeight) * scale) >> yShift);
      flags ^= Lq_DRAW_MIRROR_Y;
    }
    _lqDisplay.DrawFlags = flags;
    draw(x + ox, y + oy, spr);
  }
  _lqDisplay.DrawFlags = saved;
}

SLONG frameScale(ULONG scale) { return SLONG(std::min<ULONG>(scale, 256)); }

// 8-bit range recolouring with the ghost blend the flags ask for (bit 3 tested first).
struct RangeRule {
  UBYTE base;
  const UBYTE* remap;
  UWORD flags;
  void operator()(UBYTE* d, UBYTE s, SLONG) const {
    UBYTE c = (s & 0xF0) == 0xC0 ? UBYTE(base + (s & 15)) : s;
    if (remap) c = remap[c];
    if (flags & 8)
      *d = _ghost_table[c][*d];
    else if (flags & 4)
      *d = _ghost_table[*d][c];
    else
      *d = c;
  }
};

}  // namespace

ULONG NibbleCompressSpriteData(const TqSprite* sprites, ULONG count, const UBYTE* src, std::vector<UBYTE>& dst,
                               std::vector<ULONG>& offsets) {
  const size_t start = dst.size();
  offsets.assign(count, 0);
  if (count == 0) return 0;
  offsets[0] = 0;
  dst.push_back(0);
  for (ULONG i = 1; i < count; ++i) {
    offsets[i] = ULONG(dst.size() - start);
    packSprite(reinterpret_cast<const SBYTE*>(src + sprites[i].Data.addr), sprites[i].SWidth, sprites[i].SHeight, dst);
  }
  return ULONG(dst.size() - start);
}

MyAnimBank* LoadMyNibbleAnimBank(const CBYTE* name, ULONG* size) {
  const SLONG length = LqFileLengthRnc(name);
  if (length <= 0) {
    std::fprintf(stderr, "ERROR: creature bank %s: cannot be read\n", name);
    return nullptr;
  }
  const ULONG capacity = ULONG(length) + 512;  // room to unpack in place
  auto* file = static_cast<UBYTE*>(LqMemoryAlloc(capacity));
  if (!file) {
    std::fprintf(stderr, "ERROR: creature bank %s: no memory for %u bytes\n", name, unsigned(capacity));
    return nullptr;
  }
  const SLONG loaded = LqFileLoadAt(name, file, capacity);
  auto refuse = [&](const char* why, auto... args) -> MyAnimBank* {
    std::fprintf(stderr, "ERROR: creature bank %s: ", name);
    if constexpr (sizeof...(args) == 0)
      std::fputs(why, stderr);  // a plain reason is printed as it is, never read as a format
    else
      std::fprintf(stderr, why, args...);
    std::fputc('\n', stderr);
    LqMemoryFree(file);
    return nullptr;
  };
  if (loaded < 0) return refuse("cannot be read");
  const ULONG L = ULONG(loaded);
  auto* old = reinterpret_cast<MyAnimBank*>(file);
  CBYTE why[200];
  if (const CBYTE* bad = MyAnimBankCheck(old, L, why, sizeof why)) return refuse("%s", bad);

  const ULONG sprites = old->sprites.addr, elements = old->myElements.addr;
  const ULONG N = (elements - sprites) / sizeof(TqSprite);
  const UBYTE* table = file + sprites;
  const UBYTE* pixels = file + kHeaderSize;
  std::vector<TqSprite> records(N);
  for (ULONG i = 0; i < N; ++i) records[i] = spriteAt(table, i);

  std::vector<UBYTE> packed;
  std::vector<ULONG> offsets;
  const ULONG P = NibbleCompressSpriteData(records.data(), N, pixels, packed, offsets);
  const SLONG D = SLONG(sprites - kHeaderSize);
  const SLONG saved = D - SLONG(P);
  const ULONG newSize = L - sprites + kHeaderSize + P;
  std::printf("AnbSize=%d NewSize=%d Data=%d(%d)\n", int(L), int(newSize), int(D), int(saved));
  std::fflush(stdout);

  auto* block = static_cast<UBYTE*>(LqMemoryAlloc(newSize));
  if (!block) return refuse("no memory for %u bytes", unsigned(newSize));
  MyAnimBank header = *old;
  const ULONG shift = kHeaderSize + P;  // the tables' new start
  header.sprites.addr = old->sprites.addr - sprites + shift;
  header.myElements.addr = old->myElements.addr - sprites + shift;
  header.myFrames.addr = old->myFrames.addr - sprites + shift;
  header.mySprites.addr = old->mySprites.addr - sprites + shift;
  std::memcpy(block, &header, kHeaderSize);
  if (P) std::memcpy(block + kHeaderSize, packed.data(), P);
  std::memcpy(block + shift, file + sprites, L - sprites);
  for (ULONG i = 0; i < N; ++i) {
    TqSprite s = records[i];
    s.Data.addr = offsets[i];
    // Sprite 0's stream is a single empty row: it must claim no size, or a drawer would read
    // past it.
    if (i == 0) s.SWidth = s.SHeight = 0;
    std::memcpy(block + shift + i * sizeof s, &s, sizeof s);
  }
  LqMemoryFree(file);
  if (size) *size = newSize;
  return reinterpret_cast<MyAnimBank*>(block);
}

UBYTE* SprData::ClipBox(SLONG x, SLONG y, SLONG w, SLONG h) {
  const Rect win = windowRect();
  const SLONG X = x + _lqDisplay.GraphicsWindowX, Y = y + _lqDisplay.GraphicsWindowY;
  boxX = X;
  boxY = Y;
  boxW = w;
  boxH = h;
  if (w <= 0 || h <= 0 || w > 255 || h > 255) return nullptr;
  const SLONG l = std::max<SLONG>(win.x0 - X, 0), r = std::min<SLONG>(win.x1 - X, w);
  const SLONG t = std::max<SLONG>(win.y0 - Y, 0), b = std::min<SLONG>(win.y1 - Y, h);
  if (l >= r || t >= b) return nullptr;
  markCells(X + l, Y + t, X + r, Y + b);
  left = UBYTE(l);
  right = UBYTE(r);
  sprWd = UBYTE(r - l);
  sprHt = UBYTE(b - t);
  const SLONG pitch = _lqDisplay.GraphicsScreenWidth;
  const bool my = _lqDisplay.DrawFlags & Lq_DRAW_MIRROR_Y;
  nextRowDelta = my ? -pitch : pitch;
  UBYTE* const start = _lqDisplay.WScreen + (my ? Y + b - 1 : Y + t) * pitch + X + l;
  top = UBYTE(my ? h - b : t);
  btm = UBYTE(my ? h - t : b);
  return reallyDraw ? start : nullptr;
}

UBYTE* SprData::ComputeClipping(SLONG x, SLONG y, TqSprite* spr) {
  scaleX = scaleY = 1u << 16;
  scaleWd = spr->SWidth;
  scaleHt = spr->SHeight;
  return ClipBox(x, y, spr->SWidth, spr->SHeight);
}

UBYTE* SprData::ComputeScaleClipping(SLONG x, SLONG y, TqSprite* spr, ULONG scale) {
  scaleWd = (ULONG(spr->SWidth) * scale) >> 8;
  scaleHt = (ULONG(spr->SHeight) * scale) >> 8;
  if (scaleWd == 0 || scaleHt == 0) return nullptr;
  scaleX = ULONG((uint64_t(spr->SWidth) << 16) / scaleWd);
  scaleY = ULONG((uint64_t(spr->SHeight) << 16) / scaleHt);
  left = right = 0;
  UBYTE* const start = ClipBox(x, y, SLONG(scaleWd), SLONG(scaleHt));
  // The reduced walk counts columns from the box's own left edge, so a horizontal mirror turns
  // the clipped columns round here (the full-size walk does it per row instead).
  if (right > left && (_lqDisplay.DrawFlags & Lq_DRAW_MIRROR_X)) {
    const UBYTE l = left;
    left = UBYTE(scaleWd - right);
    right = UBYTE(scaleWd - l);
  }
  return start;
}

void DrawMyNibbleSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor, UBYTE* remap) {
  drawFull(x, y, spr, true, Shade{baseColor, 0, 0, remap});
}
void DrawMyNibbleThreshold4Sprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor, UBYTE baseColor4, UBYTE threshold,
                                  UBYTE* remap) {
  drawFull(x, y, spr, true, Shade{baseColor, baseColor4, threshold, remap});
}
void DrawMyNibbleDitherRemapSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor1, UBYTE baseColor2, UBYTE* remap) {
  drawFull(x, y, spr, true, Dither{Shade{0, 0, 0, remap}, baseColor1, baseColor2, x});
}
void DrawMyNibbleDitherThreshold4RemapSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor1, UBYTE baseColor2,
                                             UBYTE baseColor4, UBYTE threshold, UBYTE* remap) {
  drawFull(x, y, spr, true, Dither{Shade{0, baseColor4, threshold, remap}, baseColor1, baseColor2, x});
}
void DrawMyNibbleShadowSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor) {
  drawShadow(x, y, spr, true, Tint{baseColor});
}
void DrawMyShadowSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor) {
  drawShadow(x, y, spr, false, Tint{baseColor});
}
void DrawMyNibbleScaleDownSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor, ULONG scale, UBYTE* remap) {
  drawNibble(x, y, spr, scale, Shade{baseColor, 0, 0, remap});
}
void DrawMyNibbleShadowScaleDownSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor, ULONG scale) {
  if (scale >= 256)
    DrawMyNibbleShadowSprite(x, y, spr, baseColor);
  else
    drawScaled(x, y, spr, scale, true, Tint{baseColor});
}
void DrawMyNibbleDitherRemapScaleDownSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor1, UBYTE baseColor2,
                                            ULONG scale, UBYTE* remap) {
  drawNibble(x, y, spr, scale, Dither{Shade{0, 0, 0, remap}, baseColor1, baseColor2, x});
}
void DrawMyNibbleDitherThreshold4RemapScaleDownSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor1,
                                                      UBYTE baseColor2, ULONG scale, UBYTE baseColor4, UBYTE threshold,
                                                      UBYTE* remap) {
  drawNibble(x, y, spr, scale, Dither{Shade{0, baseColor4, threshold, remap}, baseColor1, baseColor2, x});
}
void DrawMyNibbleThreshold4ScaleDownSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor, UBYTE baseColor4,
                                           ULONG scale, UBYTE threshold, UBYTE* remap) {
  drawNibble(x, y, spr, scale, Shade{baseColor, baseColor4, threshold, remap});
}
void DrawMyRemapRangeSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor) {
  drawFull(x, y, spr, false, RangeRule{baseColor, nullptr, _lqDisplay.DrawFlags});
}
void DrawMyRemapRangeRemapSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor, UBYTE* remap) {
  drawFull(x, y, spr, false, RangeRule{baseColor, remap, _lqDisplay.DrawFlags});
}

void DrawMyNibbleFrame(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor, UBYTE* remap) {
  elementLoop(x, y, frame, 256, 8, [&](SLONG ex, SLONG ey, TqSprite* s) { DrawMyNibbleSprite(ex, ey, s, baseColor, remap); });
}
void DrawMyNibbleThreshold4Frame(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor, UBYTE baseColor4, UBYTE threshold,
                                 UBYTE* remap) {
  elementLoop(x, y, frame, 256, 8, [&](SLONG ex, SLONG ey, TqSprite* s) {
    DrawMyNibbleThreshold4Sprite(ex, ey, s, baseColor, baseColor4, threshold, remap);
  });
}
void DrawMyNibbleDitherRemapFrame(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor1, UBYTE baseColor2, UBYTE* remap) {
  elementLoop(x, y, frame, 256, 8, [&](SLONG ex, SLONG ey, TqSprite* s) {
    DrawMyNibbleDitherRemapSprite(ex, ey, s, baseColor1, baseColor2, remap);
  });
}
void DrawMyNibbleDitherThreshold4RemapFrame(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor1, UBYTE baseColor2,
                                            UBYTE baseColor4, UBYTE threshold, UBYTE* remap) {
  elementLoop(x, y, frame, 256, 8, [&](SLONG ex, SLONG ey, TqSprite* s) {
    DrawMyNibbleDitherThreshold4RemapSprite(ex, ey, s, baseColor1, baseColor2, baseColor4, threshold, remap);
  });
}
void DrawMyNibbleFrameScaleDown(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor, ULONG scale, UBYTE* remap) {
  elementLoop(x, y, frame, frameScale(scale), 8, [&](SLONG ex, SLONG ey, TqSprite* s) {
    DrawMyNibbleScaleDownSprite(ex, ey, s, baseColor, scale, remap);
  });
}
void DrawMyNibbleThreshold4FrameScaleDown(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor, UBYTE baseColor4,
                                          ULONG scale, UBYTE threshold, UBYTE* remap) {
  elementLoop(x, y, frame, frameScale(scale), 8, [&](SLONG ex, SLONG ey, TqSprite* s) {
    DrawMyNibbleThreshold4ScaleDownSprite(ex, ey, s, baseColor, baseColor4, scale, threshold, remap);
  });
}
void DrawMyNibbleDitherRemapFrameScaleDown(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor1, UBYTE baseColor2,
                                           ULONG scale, UBYTE* remap) {
  elementLoop(x, y, frame, frameScale(scale), 8, [&](SLONG ex, SLONG ey, TqSprite* s) {
    DrawMyNibbleDitherRemapScaleDownSprite(ex, ey, s, baseColor1, baseColor2, scale, remap);
  });
}
void DrawMyNibbleDitherThreshold4RemapFrameScaleDown(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor1,
                                                     UBYTE baseColor2, ULONG scale, UBYTE baseColor4,
                                                     UBYTE threshold, UBYTE* remap) {
  elementLoop(x, y, frame, frameScale(scale), 8, [&](SLONG ex, SLONG ey, TqSprite* s) {
    DrawMyNibbleDitherThreshold4RemapScaleDownSprite(ex, ey, s, baseColor1, baseColor2, scale, baseColor4, threshold,
                                                     remap);
  });
}
void DrawMyNibbleShadowFrameScaleDown(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor, ULONG scale) {
  elementLoop(x, y, frame, frameScale(scale), 9, [&](SLONG ex, SLONG ey, TqSprite* s) {
    DrawMyNibbleShadowScaleDownSprite(ex, ey, s, baseColor, scale);
  });
}
void DrawMyRemapRangeFrame(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor) {
  elementLoop(x, y, frame, 256, 8, [&](SLONG ex, SLONG ey, TqSprite* s) { DrawMyRemapRangeSprite(ex, ey, s, baseColor); });
}
void DrawMyRemapRangeRemapFrame(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor, UBYTE* remap) {
  elementLoop(x, y, frame, 256, 8, [&](SLONG ex, SLONG ey, TqSprite* s) {
    DrawMyRemapRangeRemapSprite(ex, ey, s, baseColor, remap);
  });
}

void DrawMyShadowFrame(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor, BBOOL yInvert) {
  // The element loop places each element at (x + ox, y + oy); the shadow takes half of oy.
  elementLoop(0, 0, frame, 256, 8, [&](SLONG ox, SLONG oy, TqSprite* s) {
    if (yInvert) {
      _lqDisplay.DrawFlags ^= Lq_DRAW_MIRROR_Y;
      DrawMyShadowSprite(x + ox, y - oy / 2 - s->SHeight / 2, s, baseColor);
    } else {
      DrawMyShadowSprite(x + ox, y + oy / 2, s, baseColor);
    }
  });
}

UBYTE InMyNibbleElementBox(MyElement* mEle, SLONG x, SLONG y, SLONG scale) {
  const TqSprite* spr = mEle ? mEle->toSprite.get() : nullptr;
  if (!spr) return 0;
  const SLONG ew = (SLONG(spr->SWidth) * scale) >> 8, eh = (SLONG(spr->SHeight) * scale) >> 8;
  if (mEle->flags & MYEL_MIRROR_X) x = ew - x - 1;
  if (mEle->flags & MYEL_MIRROR_Y) y = eh - y - 1;
  return x >= 0 && x < ew && y >= 0 && y < eh;
}

SLONG InMyNibbleFrameScaleBox(MyFrame* mFrm, SLONG sx, SLONG sy, SLONG x, SLONG y, SLONG scale) {
  if (!mFrm) return -1;
  MyElement* el = mFrm->firstElement.get();
  for (SLONG i = SLONG(mFrm->numElements) - 1; el && i >= 0; --i)
    if (InMyNibbleElementBox(el + i, x - sx - scale * el[i].x / 256, y - sy - scale * el[i].y / 256, scale)) return i;
  return -1;
}

void FreeCreatureBanks() {
  for (SLONG i = 0; i < kCreatureBanks; ++i) {
    if (ani_anb[i]) LqMemoryFree(ani_anb[i]);
    ani_anb[i] = nullptr;
    ani_spr[i] = nullptr;
  }
  if (bones_anb) LqMemoryFree(bones_anb);
  bones_anb = nullptr;
  bones_spr = nullptr;
}
