// The square root, arctangent and sine table against values worked out by hand and against the
// exact floor square root.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "LIBRARY7/GENERAL/lqmaths.h"

namespace {

// True when r is the floor of the square root of n.
bool isFloorSqrt(uint64_t n, uint64_t r) { return r * r <= n && (r + 1) * (r + 1) > n; }

TEST(LqSqrL, EdgesOfTheRange) {
  struct Case { ULONG n, root; };
  const Case cases[] = {
      {0, 0},           {1, 1},           {2, 1},           {3, 1},          {4, 2},
      {15, 3},          {16, 4},          {33554431, 5792}, {33554432, 5792},
      {4294836224u, 65534}, {4294836225u, 65535},  // 65535² - 1, 65535²
      {4294967295u, 65535}, {2147483648u, 46340}, {2147395599u, 46339}, {2147395600u, 46340},
  };
  for (const Case& c : cases) EXPECT_EQ(LqSqrL(c.n), c.root) << c.n;
}

TEST(LqSqrL, ExactAroundEverySquareAndEveryPowerOfTwo) {
  // Every step of the floor square root begins at a square: n² - 1, n² and n² + 1 for every n of
  // the range, and the top of each step, (n + 1)² - 1, pin it over all 32-bit inputs.
  for (uint64_t r = 1; r <= 65535; ++r) {
    const uint64_t sq = r * r;
    ASSERT_EQ(LqSqrL(ULONG(sq)), r);
    ASSERT_EQ(LqSqrL(ULONG(sq - 1)), r - 1);
    ASSERT_EQ(LqSqrL(ULONG(sq + 1)), r);
    ASSERT_EQ(LqSqrL(ULONG(sq + 2 * r)), r);  // (r + 1)² - 1
  }
  for (int k = 0; k < 32; ++k) {
    const uint64_t p = uint64_t(1) << k;
    EXPECT_TRUE(isFloorSqrt(p, LqSqrL(ULONG(p)))) << k;
    EXPECT_TRUE(isFloorSqrt(p - 1, LqSqrL(ULONG(p - 1)))) << k;
    EXPECT_TRUE(isFloorSqrt(2 * p - 1, LqSqrL(ULONG(2 * p - 1)))) << k;
  }
}

TEST(LqSqrL, ExactOnManyRandomValues) {
  std::mt19937 gen(12345);
  for (int i = 0; i < 1000000; ++i) {
    // Spread the values over every magnitude, not only the top bits.
    const ULONG n = ULONG(gen()) >> (gen() % 32);
    ASSERT_TRUE(isFloorSqrt(n, LqSqrL(n))) << n;
  }
}

TEST(LqArcTan, AxesDiagonalsAndOctants) {
  struct Case { SLONG dx, dy, angle; };
  const Case cases[] = {
      {0, 0, 0},        {0, -5, 0},        {5, 0, 512},     {0, 5, 1024},    {-5, 0, 1536},
      {5, -5, 256},     {5, 5, 768},       {-5, 5, 1280},   {-5, -5, 1792},
      // tan = 3/4 gives table entry 192, atan(0.75) * 1024 / pi = 209.7
      {3, -4, 209},     {4, -3, 512 - 209}, {4, 3, 512 + 209}, {3, 4, 1024 - 209},
      {-3, 4, 1024 + 209}, {-4, 3, 1536 - 209}, {-4, -3, 1536 + 209}, {-3, -4, 2048 - 209},
      {1000, -1, 512},  {-1000, 1, 1536},
  };
  for (const Case& c : cases) EXPECT_EQ(LqArcTan(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
}

TEST(LqArcTan, StraightUpWrapsToAFullTurnFromTheLeft) {
  EXPECT_EQ(LqArcTan(-1, -1000), 2048);
  EXPECT_EQ(LqArcTan(-1, -257), 2048);  // index 256 / 257 = 0
  EXPECT_EQ(LqArcTan(-1, -256), 2047);  // index 1: entry 1 is 1
  EXPECT_EQ(LqArcTan(1, -1000), 0);
  EXPECT_EQ(LqArcTan(1, -256), 1);
}

TEST(LqArcTan, LongVectorsKeepTheirDirection) {
  // A 32-bit (b << 8) would wrap for components of 2^24 and more.
  EXPECT_EQ(LqArcTan(1 << 24, 1 << 24), 768);
  EXPECT_EQ(LqArcTan(INT32_MAX, INT32_MAX), 768);
  EXPECT_EQ(LqArcTan(INT32_MIN, 0), 1536);
  EXPECT_EQ(LqArcTan(0, INT32_MIN), 0);
  EXPECT_EQ(LqArcTan(INT32_MIN, INT32_MIN), 1792);
  EXPECT_EQ(LqArcTan(3 << 24, -(4 << 24)), 209);
}

// The plain form of the arctangent, the quotient always taken in 64 bits.
SLONG ReferenceArcTan(SLONG dx, SLONG dy) {
  if (dx == 0 && dy == 0) return 0;
  const ULONG a = dx < 0 ? 0u - ULONG(dx) : ULONG(dx);
  const ULONG b = dy < 0 ? 0u - ULONG(dy) : ULONG(dy);
  if (a >= b) {
    const SLONG t = _lqArcTanTable[(uint64_t(b) << 8) / a];
    if (dx >= 0) return dy >= 0 ? 512 + t : 512 - t;
    return dy >= 0 ? 1536 - t : 1536 + t;
  }
  const SLONG t = _lqArcTanTable[(uint64_t(a) << 8) / b];
  if (dx >= 0) return dy >= 0 ? 1024 - t : t;
  return dy >= 0 ? 1024 + t : 2048 - t;
}

TEST(LqArcTan, EqualsThePlainFormEverywhereItsShortcutChanges) {
  // Every small vector, then the edges of the 32-bit quotient (2^24) and of the whole range.
  for (SLONG dx = -300; dx <= 300; ++dx)
    for (SLONG dy = -300; dy <= 300; ++dy) ASSERT_EQ(LqArcTan(dx, dy), ReferenceArcTan(dx, dy)) << dx << "," << dy;
  const SLONG edges[] = {0, 1, 2, 255, 256, 257, 32767, 32768, 65535, 65536, (1 << 24) - 2, (1 << 24) - 1,
                         1 << 24, (1 << 24) + 1, 0x7FFFFF00, INT32_MAX};
  std::vector<SLONG> values;
  for (SLONG e : edges) {
    values.push_back(e);
    values.push_back(-e);
    values.push_back(e / 3);
    values.push_back(-(e / 7) - 1);
  }
  values.push_back(INT32_MIN);
  for (SLONG dx : values)
    for (SLONG dy : values) ASSERT_EQ(LqArcTan(dx, dy), ReferenceArcTan(dx, dy)) << dx << "," << dy;
}

TEST(LqArcTanTable, EntriesAreTruncatedArcTangents) {
  // floor(atan(i / 256) * 1024 / pi)
  struct Case { int i, entry; };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {10, 12}, {64, 79}, {100, 121},
                        {128, 151}, {192, 209}, {200, 216}, {255, 255}, {256, 256}};
  for (const Case& c : cases) EXPECT_EQ(_lqArcTanTable[c.i], c.entry) << c.i;
  for (int i = 1; i <= 256; ++i) ASSERT_GE(_lqArcTanTable[i], _lqArcTanTable[i - 1]);
}

TEST(LqSinTable, EntriesAreTruncatedSines) {
  // 65536 * sin(2 pi i / 2048), truncated toward zero.
  struct Case { int i; SLONG entry; };
  const Case cases[] = {
      {0, 0},          {1, 201},        {2, 402},        {100, 19792},   {128, 25079},
      {256, 46340},    {300, 52155},    {511, 65535},    {512, 65536},   {700, 54933},
      {1024, 0},       {1280, -46340},  {1500, -65136},  {1536, -65536}, {2047, -201},
      {2048, 0},       {2053, 1005},    {2559, 65535},
  };
  for (const Case& c : cases) EXPECT_EQ(_lqSinTable[c.i], c.entry) << c.i;
}

TEST(LqSinTable, SymmetriesAndTheCosineTail) {
  for (int i = 0; i <= 512; ++i) {
    ASSERT_EQ(_lqSinTable[1024 - i], _lqSinTable[i]) << i;
    ASSERT_EQ(_lqSinTable[1024 + i], -_lqSinTable[i]) << i;
    ASSERT_EQ(_lqSinTable[2048 - i == 2048 ? 0 : 2048 - i], -_lqSinTable[i]) << i;
  }
  for (int i = 0; i < 512; ++i) ASSERT_EQ(_lqSinTable[2048 + i], _lqSinTable[i]) << i;
  for (int i = 1; i <= 512; ++i) ASSERT_GT(_lqSinTable[i], _lqSinTable[i - 1]) << i;
}

}  // namespace
