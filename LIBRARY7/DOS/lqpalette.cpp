// The VGA palette through the DAC ports 3C6h-3C9h, timed fades, the nearest-colour search and a
// test picture of the palette.
#include "LIBRARY7/DOS/lqpalette.h"

#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "LIBRARY7/GENERAL/lqtext.h"
#include "platform/ports.h"

namespace {

constexpr int kPaletteBytes = 768;

UBYTE g_from[kPaletteBytes];
UBYTE g_toPal[kPaletteBytes];  // the black target of a fade without one
SLONG g_fadeCount = 0;
UBYTE g_fadeStarted = 0;

// One step of the fade: from + (to - from) x count / max, truncating toward zero.
void fadeStep(const UBYTE* to, SLONG count, SLONG max) {
  UBYTE step[kPaletteBytes];
  for (int n = 0; n < kPaletteBytes; ++n)
    step[n] = UBYTE(g_from[n] + (SLONG(to[n]) - SLONG(g_from[n])) * count / max);
  LqScreenWaitVbi();
  LqPaletteSet(step);
}

const UBYTE* fadeTarget(const UBYTE* to) {
  if (to) return to;
  std::memset(g_toPal, 0, sizeof g_toPal);
  return g_toPal;
}

}  // namespace

SLONG LqPaletteGet(UBYTE* palette) {
  pc::outp(0x3C7, 0);
  for (int n = 0; n < kPaletteBytes; ++n) palette[n] = pc::inp(0x3C9);
  return 1;
}

SLONG LqPaletteSet(const UBYTE* palette) {
  pc::outp(0x3C6, 0xFF);
  for (int i = 0; i < 256; ++i) {
    pc::outp(0x3C8, UBYTE(i));
    pc::outp(0x3C9, palette[3 * i]);
    pc::outp(0x3C9, palette[3 * i + 1]);
    pc::outp(0x3C9, palette[3 * i + 2]);
  }
  return 1;
}

SLONG LqPaletteFade(const UBYTE* to, UBYTE max_count, TqPaletteFadeFlag fade_flag) {
  if (max_count == 0) {
    // No steps to spread the change over: the target at once.
    const UBYTE* target = to ? to : fadeTarget(nullptr);
    LqScreenWaitVbi();
    LqPaletteSet(target);
    g_fadeStarted = 0;
    g_fadeCount = 0;
    return fade_flag == Lq_PALETTE_FADE_CLOSED ? 1 : 0;
  }
  if (fade_flag == Lq_PALETTE_FADE_CLOSED) {
    LqPaletteGet(g_from);
    const UBYTE* target = fadeTarget(to);
    for (g_fadeCount = 0; g_fadeCount <= max_count; ++g_fadeCount) fadeStep(target, g_fadeCount, max_count);
    g_fadeStarted = 0;
    return SLONG(max_count) + 1;
  }
  if (!g_fadeStarted) {
    g_fadeCount = 0;
    g_fadeStarted = 1;
    LqPaletteGet(g_from);
    if (!to) fadeTarget(nullptr);
  } else if (++g_fadeCount >= max_count) {
    // A caller that shortens the fade under way ends it at the target, never past it.
    g_fadeCount = max_count;
    g_fadeStarted = 0;
  }
  fadeStep(to ? to : g_toPal, g_fadeCount, max_count);
  return g_fadeCount;
}

SLONG LqPaletteStopOpenFade() {
  g_fadeStarted = 0;
  return 1;
}

SLONG LqPaletteFindColour(const UBYTE* palette, UBYTE rr, UBYTE gg, UBYTE bb) {
  // Round 1: the least squared distance; an exact match ends the search.
  SLONG best = 999999;
  for (int c = 0; c < 256; ++c) {
    const SLONG dr = palette[3 * c] - rr, dg = palette[3 * c + 1] - gg, db = palette[3 * c + 2] - bb;
    const SLONG dist = dr * dr + dg * dg + db * db;
    if (dist == 0) return c;
    if (dist < best) best = dist;
  }
  // Round 2: every colour at that distance.
  UBYTE list[256];
  int count = 0;
  for (int c = 0; c < 256; ++c) {
    const SLONG dr = palette[3 * c] - rr, dg = palette[3 * c + 1] - gg, db = palette[3 * c + 2] - bb;
    if (dr * dr + dg * dg + db * db == best) list[count++] = UBYTE(c);
  }
  if (count == 1) return list[0];
  // Round 3: among those, the least sum of absolute differences.
  auto absSum = [&](int c) {
    const SLONG dr = palette[3 * c] - rr, dg = palette[3 * c + 1] - gg, db = palette[3 * c + 2] - bb;
    return (dr < 0 ? -dr : dr) + (dg < 0 ? -dg : dg) + (db < 0 ? -db : db);
  };
  SLONG least = absSum(list[0]);
  for (int i = 1; i < count; ++i)
    if (absSum(list[i]) < least) least = absSum(list[i]);
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if (absSum(list[i]) == least) list[kept++] = list[i];
  if (kept == 1) return list[0];
  // Round 4: the darkest by 2G² + 2R² + B², the first in list order on a tie.
  auto weight = [&](int c) {
    const SLONG r = palette[3 * c], g = palette[3 * c + 1], b = palette[3 * c + 2];
    return 2 * g * g + 2 * r * r + b * b;
  };
  int chosen = list[0];
  for (int i = 1; i < kept; ++i)
    if (weight(list[i]) < weight(chosen)) chosen = list[i];
  return chosen;
}

SLONG LqPaletteDraw(ULONG xstart, ULONG ypos, ULONG xsize, ULONG ysize, UBYTE numbers) {
  const UWORD flags = _lqDisplay.DrawFlags;
  const UBYTE colour = _lqDisplay.DrawColour;
  _lqDisplay.DrawFlags = Lq_DRAW_ONE_COLOUR;
  char text[8];
  for (int i = 0; i < 16; ++i) {
    const SLONG y = SLONG(ypos + ULONG(i) * ysize);
    for (int j = 0; j < 16; ++j) {
      const SLONG x = SLONG(xstart + ULONG(j) * xsize);
      const int c = 16 * i + j;
      LqDrawBox(x, y, xsize, ysize, UBYTE(c));
      if (numbers) {
        std::snprintf(text, sizeof text, "%d", c);
        _lqDisplay.DrawColour = UBYTE(255 - c);
        LqTextDraw(x, y, text);
      }
    }
  }
  _lqDisplay.DrawFlags = flags;
  _lqDisplay.DrawColour = colour;
  return 1;
}

void LqPaletteResetState() {
  g_fadeCount = 0;
  g_fadeStarted = 0;
}
