// The synchronised and local random generators and the ring of recent draw sites.
#include "kal/core/random.h"
#include "kal/core/control.h"

// RndDraw steps the shared control.Seed, counts the draw and records its file, line and turn in a
// 32-slot ring, while local_rnd steps only localRndSeed with the same multiplier. Both reduce the
// new seed through rangeOf.
const char* debugFile[RND_RING_SIZE];
ULONG debugLine[RND_RING_SIZE];
ULONG debugTurn[RND_RING_SIZE];
UBYTE debugIndex = 0;
UBYTE thingProcessing = 0;
UWORD localRndSeed = 0;

static SLONG rangeOf(UWORD seed, SLONG n) {
  if (n == 0) return 0;
  SLONG v = SLONG((seed >> 8) & 0x7FFF);
  return v % n;
}

SLONG RndDraw(SLONG n, const char* file, ULONG line) {
  control.RndCount += 1;
  debugFile[debugIndex] = file;
  debugLine[debugIndex] = line;
  debugTurn[debugIndex] = control.Turn;
  // RND_RING_SIZE is 32, a power of two, so the mask wraps slot 31 back to 0.
  debugIndex = UBYTE((debugIndex + 1) & (RND_RING_SIZE - 1));
  control.Seed = UWORD(ULONG(control.Seed) * 0xE62Du);
  return rangeOf(control.Seed, n);
}

SLONG local_rnd(SLONG n) {
  localRndSeed = UWORD(ULONG(localRndSeed) * 0xE62Du);
  return rangeOf(localRndSeed, n);
}

void RndResetRing() {
  for (UBYTE i = 0; i < RND_RING_SIZE; ++i) {
    debugFile[i] = nullptr;
    debugLine[i] = 0;
    debugTurn[i] = 0;
  }
  debugIndex = 0;
}
