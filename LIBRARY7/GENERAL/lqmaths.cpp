// The sine and arctangent tables, built at compile time from exact integer arithmetic (the square
// root and the arctangent themselves are inline in the header).
#include "LIBRARY7/GENERAL/lqmaths.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// The tables hold truncated values of sines and arctangents. They are computed in 60-bit fixed
// point with 128-bit integers: Taylor series of sine and cosine on the first octant give each
// value to within a few units of 2^-60. A truncated entry is only trustworthy when the exact
// value does not lie too close to a whole number; every entry is checked for a margin of 2^-32
// (far above the arithmetic's error and far below any real distance), and the build fails if any
// entry is too close to call. The only exact cases (0, 1, and tan(pi/4) = 1) are set directly.
using I128 = __int128;
constexpr int kFrac = 60;
constexpr I128 kOne = I128(1) << kFrac;
constexpr I128 kPi = I128(3622009729038561421LL);  // floor(pi * 2^60)
constexpr I128 kMargin = I128(1) << (kFrac - 32);

// sin and cos of x (fixed point, 0 <= x <= pi/4).
constexpr I128 fixSin(I128 x) {
  const I128 x2 = (x * x) >> kFrac;
  I128 term = x, sum = x;
  for (int k = 1; term != 0; ++k) {
    term = -term * x2 / kOne / ((2 * k) * (2 * k + 1));
    sum += term;
  }
  return sum;
}
constexpr I128 fixCos(I128 x) {
  const I128 x2 = (x * x) >> kFrac;
  I128 term = kOne, sum = kOne;
  for (int k = 1; term != 0; ++k) {
    term = -term * x2 / kOne / ((2 * k - 1) * (2 * k));
    sum += term;
  }
  return sum;
}

// sin(pi * i / 1024) for i = 0 .. 512 (a quarter turn), in fixed point.
constexpr std::array<I128, 513> quarterSines() {
  std::array<I128, 513> s{};
  for (int i = 0; i <= 256; ++i) s[i] = fixSin(kPi * i / 1024);
  for (int i = 257; i <= 512; ++i) s[i] = fixCos(kPi * (512 - i) / 1024);
  return s;
}
constexpr auto kQuarter = quarterSines();

constexpr bool sinesAreClear() {
  for (int i = 1; i < 512; ++i) {
    const I128 frac = (kQuarter[i] * 65536) & (kOne - 1);
    if (frac < kMargin || frac > kOne - kMargin) return false;
  }
  return true;
}
static_assert(sinesAreClear(), "a sine entry lies too close to a whole number to truncate");

constexpr std::array<SLONG, 2560> makeSinTable() {
  std::array<SLONG, 513> q{};
  for (int i = 0; i <= 512; ++i) q[i] = SLONG((kQuarter[i] * 65536) >> kFrac);
  q[0] = 0;
  q[512] = 65536;
  std::array<SLONG, 2560> t{};
  for (int i = 0; i < 2560; ++i) {
    const int j = i & 2047;
    if (j <= 512) t[i] = q[j];
    else if (j <= 1024) t[i] = q[1024 - j];
    else if (j <= 1536) t[i] = -q[j - 1024];
    else t[i] = -q[2048 - j];
  }
  return t;
}

// Entry i is the largest k (0 .. 256) with tan(pi k / 1024) <= i / 256, that is
// 256 * sin <= i * cos.
constexpr std::array<UWORD, 257> makeArcTanTable() {
  std::array<UWORD, 257> t{};
  int k = 0;
  for (int i = 0; i <= 256; ++i) {
    while (k < 256 && 256 * kQuarter[k + 1] <= i * kQuarter[512 - (k + 1)]) ++k;
    t[i] = UWORD(k);
  }
  t[256] = 256;
  return t;
}

constexpr bool arcTansAreClear() {
  for (int i = 1; i < 256; ++i)
    for (int k = 1; k <= 256; ++k) {
      I128 diff = 256 * kQuarter[k] - i * kQuarter[512 - k];
      if (diff < 0) diff = -diff;
      if (diff < kMargin) return false;
    }
  return true;
}
static_assert(arcTansAreClear(), "an arctangent entry lies too close to a boundary to truncate");

constexpr auto kSinTable = makeSinTable();
constexpr auto kArcTanTable = makeArcTanTable();
static_assert(kSinTable[0] == 0 && kSinTable[512] == 65536 && kSinTable[1024] == 0 &&
              kSinTable[1536] == -65536 && kSinTable[2048 + 256] == kSinTable[256]);
static_assert(kArcTanTable[0] == 0 && kArcTanTable[256] == 256);

}  // namespace

// The public tables are plain arrays, filled element by element from the compile-time ones.
#define LQ_E4(t, i) t[i], t[i + 1], t[i + 2], t[i + 3]
#define LQ_E16(t, i) LQ_E4(t, i), LQ_E4(t, i + 4), LQ_E4(t, i + 8), LQ_E4(t, i + 12)
#define LQ_E256(t, i)                                                                    \
  LQ_E16(t, i), LQ_E16(t, i + 16), LQ_E16(t, i + 32), LQ_E16(t, i + 48), LQ_E16(t, i + 64), \
      LQ_E16(t, i + 80), LQ_E16(t, i + 96), LQ_E16(t, i + 112), LQ_E16(t, i + 128),       \
      LQ_E16(t, i + 144), LQ_E16(t, i + 160), LQ_E16(t, i + 176), LQ_E16(t, i + 192),     \
      LQ_E16(t, i + 208), LQ_E16(t, i + 224), LQ_E16(t, i + 240)

const SLONG _lqSinTable[2560] = {
    LQ_E256(kSinTable, 0),    LQ_E256(kSinTable, 256),  LQ_E256(kSinTable, 512),
    LQ_E256(kSinTable, 768),  LQ_E256(kSinTable, 1024), LQ_E256(kSinTable, 1280),
    LQ_E256(kSinTable, 1536), LQ_E256(kSinTable, 1792), LQ_E256(kSinTable, 2048),
    LQ_E256(kSinTable, 2304),
};

const UWORD _lqArcTanTable[257] = {LQ_E256(kArcTanTable, 0), kArcTanTable[256]};

#undef LQ_E4
#undef LQ_E16
#undef LQ_E256
