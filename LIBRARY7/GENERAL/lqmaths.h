// Integer maths used for every range and direction of the game: the exact floor square root,
// the arctangent in 2048ths of a turn and the 16.16 sine table.
#pragma once
#include <cstdint>

#include "LIBRARY7/GENERAL/lqtypes.h"

// Entry i is 65536 * sin(2 pi i / 2048) truncated toward zero; the 512 entries past 2047 repeat
// the first 512, so the cosine of an angle a in 0 .. 2047 is entry a + 512.
extern const SLONG _lqSinTable[2560];

// Entry i is floor(atan(i / 256) * 1024 / pi): the angle, in 2048ths of a turn, whose tangent is
// i / 256.
extern const UWORD _lqArcTanTable[257];

// Floor of the square root of n, exact over the whole 32-bit range (0 .. 65535). The hardware
// square root of a double is correctly rounded; below 2^32 the root of a non-square lies at least
// 2^-17 from the next integer, far more than a double's rounding, so truncating it is always the
// floor (the tests pin every step n² - 1, n², n² + 1 of the range). Inline: ranges are taken per
// tile and per thing.
inline ULONG LqSqrL(ULONG n) { return ULONG(__builtin_sqrt(double(n))); }

// Direction of the vector (dx, dy): 0 toward negative y, 512 toward positive x, 1024 toward
// positive y, 1536 toward negative x, growing clockwise on the screen. The result is 0 .. 2048;
// a vector just left of straight up gives 2048, the same direction as 0. Inline: every moving
// thing takes directions on every step.
inline SLONG LqArcTan(SLONG dx, SLONG dy) {
  if (dx == 0 && dy == 0) return 0;
  const ULONG a = dx < 0 ? 0u - ULONG(dx) : ULONG(dx);
  const ULONG b = dy < 0 ? 0u - ULONG(dy) : ULONG(dy);
  // The table index is the smaller component over the larger, in 256ths (never above 256). The
  // larger is below 2^24 for every map distance and speed, and then (smaller << 8) fits 32 bits;
  // longer vectors take the quotient in 64 bits so that they keep their direction.
  const ULONG big = a >= b ? a : b, small = a >= b ? b : a;
  const ULONG i = big < (1u << 24) ? (small << 8) / big : ULONG((uint64_t(small) << 8) / big);
  const SLONG t = _lqArcTanTable[i];
  if (a >= b) {
    if (dx >= 0) return dy >= 0 ? 512 + t : 512 - t;
    return dy >= 0 ? 1536 - t : 1536 + t;
  }
  if (dx >= 0) return dy >= 0 ? 1024 - t : t;
  return dy >= 0 ? 1024 + t : 2048 - t;
}
