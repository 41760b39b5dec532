// The synchronised random generator shared by all machines, its diagnostic ring of draw sites,
// and the local generator for interface effects that must never touch the game state.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

constexpr UBYTE RND_RING_SIZE = 32;

// The last 32 synchronised draws: source file, line and turn of each; debugIndex is the next slot.
extern const char* debugFile[RND_RING_SIZE];
extern ULONG debugLine[RND_RING_SIZE];
extern ULONG debugTurn[RND_RING_SIZE];
extern UBYTE debugIndex;
// ThingType of the pool whose UpdateAll is running, for tile-map diagnostics.
extern UBYTE thingProcessing;

// One synchronised draw: counts it, records the site, steps control.Seed and returns
// ((seed >> 8) & 0x7FFF) mod n, so never more than 255. A range of 0 still draws and gives 0.
SLONG RndDraw(SLONG n, const char* file, ULONG line);

// Every state-changing random number in the game is one of these, in the written order.
#define rnd(n) RndDraw((SLONG)(n), __FILE__, (ULONG)__LINE__)

// Unsynchronised generator; same recurrence, no count and no ring.
extern UWORD localRndSeed;
SLONG local_rnd(SLONG n);

// Clears the draw ring (tests and a fresh start).
void RndResetRing();
