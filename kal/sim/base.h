// Checks of the building, effect, drone and Ethereal modules: each names the condition it guards.
#pragma once
#include "kal/kalassert.h"

#define KALASSERT(cond, text)                                  \
  do {                                                         \
    if (!(cond)) KalAssertFail(text, __FILE__, SLONG(__LINE__)); \
  } while (0)

#include "LIBRARY7/GENERAL/lqtypes.h"
#include "newmylib/animbank.h"

class Thing;
struct GridTile;

// The things on a tile, copied first so that the walk survives any of them leaving the tile or
// being freed while it runs.
struct TileThings {
  static constexpr SLONG MAX = 128;
  Thing* t[MAX];
  SLONG n = 0;
  explicit TileThings(GridTile* g);
};

// The simulation's animation step on a cursor, for an animation of `frames` frames: nothing while
// `delta` is 0; otherwise one frame every fullDelay + 1 calls, wrapping to frame 0.
void StepAnim(MyMinSprite& m, UBYTE frames);
// Whether the cursor stands, fully counted down, on the last of `frames` frames.
BBOOL AtMmsEnd(const MyMinSprite& m, UBYTE frames);
