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
// `delta` is 0; otherwise one frame every fullDelay + 1 calls, wrapping to frame 0. Inline, as
// every effect steps each turn.
inline void StepAnim(MyMinSprite& m, UBYTE frames) {
  if (m.delta == 0 || frames == 0) return;
  if (m.fullDelayCount > m.fullDelay) m.fullDelayCount = m.fullDelay;
  if (m.fullDelayCount-- > 0) return;
  m.fullDelayCount = m.fullDelay;
  SLONG pos = SLONG(m.current) + m.delta;
  if (pos >= frames) pos = 0;
  if (pos < 0) pos = frames - 1;
  m.current = UBYTE(pos);
}
// Whether the cursor stands, fully counted down, on the last of `frames` frames.
inline BBOOL AtMmsEnd(const MyMinSprite& m, UBYTE frames) {
  return m.frameDelay == 0 && m.fullDelayCount == 0 && frames > 0 && m.current == frames - 1;
}

// A thing's turn of animation on its row `row` of its bank: the cursor steps over that row's own
// frames with their delays. Without pictures (no bank loaded, a bare simulation) it steps over
// `frames` frames, the fewest the installation's banks must hold for that row.
inline void StepOnRow(MySprite* row, MyMinSprite& m, UBYTE frames) {
  if (row != nullptr && row->numFrames != 0)
    UpdateMyMinSprite(row, &m);
  else
    StepAnim(m, frames);
}
// The row a thing shows: row sprIndex of its bank, none without pictures.
template <typename T>
MySprite* RowOf(const T& t) {
  return t.spr != nullptr ? t.spr + t.sprIndex : nullptr;
}
// Whether the cursor stands, fully counted down, on the last frame of the row (of `frames` frames
// without pictures).
inline BBOOL AtRowEnd(const MySprite* row, const MyMinSprite& m, UBYTE frames) {
  return AtMmsEnd(m, row != nullptr && row->numFrames != 0 ? row->numFrames : frames);
}
