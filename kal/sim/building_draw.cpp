// The base panel's power history: a graph of the average power of the consumers over the last
// 35 turns and bars of the newest lowest and highest.
#include "kal/core/services.h"
#include "kal/sim/building.h"
#include "kal/sim/player.h"
#include "LIBRARY7/GENERAL/lqdraw.h"

UBYTE PowerGraph::PowerToColor(SWORD p) {
  if (p < 20) return colour_lookup[2];
  if (p < 50) return colour_lookup[5];
  return colour_lookup[3];
}

namespace {

// A w-wide bar rising from the bottom of an h-high box by h * value / maximum (at least 1 pixel;
// nothing for a value of 0 or less).
void RangeVBar(SLONG x, SLONG y, SLONG w, SLONG h, SLONG value, SLONG maximum, UBYTE colour) {
  if (value <= 0 || maximum <= 0) return;
  SLONG len = h * value / maximum;
  if (len < 1) len = 1;
  if (len > h) len = h;
  LqDrawBox(x, y + h - len, ULONG(w), ULONG(len), colour);
}

}  // namespace

void PowerGraph::Draw(SLONG x, SLONG y) const {
  const PowerGraph& g = *this;
  SLONG i = g.index % 50;
  for (SLONG n = 35; n >= 1; --n) {
    const SLONG older = (i + 49) % 50;
    const SWORD newer = g.history[i];
    LqDrawLine(x + n + 3, y + 20 - g.history[older] * 20 / 200, x + n + 4, y + 20 - newer * 20 / 200,
               PowerToColor(newer));
    i = older;
  }
  const SLONG newest = g.index % 50;
  RangeVBar(x, y, 1, 20, g.lo[newest], 200, PowerToColor(g.lo[newest]));
  RangeVBar(x + 2, y, 1, 20, g.hi[newest], 200, PowerToColor(g.hi[newest]));
  SetRefreshZones(x, y, 40, 20, 2);
}
