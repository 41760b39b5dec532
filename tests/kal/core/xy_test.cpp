// Value types: 16-bit operators, distances and directions the short way around the wrapping map,
// target points, vector conversions and the shortest turn, with values worked out by hand.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "kal/core/control.h"
#include "kal/core/random.h"
#include "kal/core/xy.h"
#include "LIBRARY7/GENERAL/lqmaths.h"

namespace {

TEST(XY, OperatorsWrapAtSixteenBits) {
  EXPECT_EQ(XY(32767, -32768) + XY(1, -1), XY(-32768, 32767));
  EXPECT_EQ(XY(-32768, 0) - XY(1, 0), XY(32767, 0));
  EXPECT_EQ(XY(32767, 5) + 1, XY(-32768, 6));
  EXPECT_EQ(XY(5, 5) - 10, XY(-5, -5));
  EXPECT_EQ(XY(20000, -3) * 2, XY(-25536, -6));
  EXPECT_EQ(XY(-7, 7) / 2, XY(-3, 3));  // truncating toward zero
  EXPECT_EQ(XY(-7, 7) >> 1, XY(-4, 3));  // arithmetic shift
  EXPECT_EQ(XY(0x4001, 1) << 2, XY(4, 4));  // bits above 16 are lost
  EXPECT_EQ(XY(-1, 0x1234) & 0x1FF00, XY(-256, 0x1200));
  XY p(10, 20);
  p += XY(5, -25);
  EXPECT_EQ(p, XY(15, -5));
  p /= 2;
  EXPECT_EQ(p, XY(7, -2));
  p <<= 1;
  EXPECT_EQ(p, XY(14, -4));
  p >>= 2;
  EXPECT_EQ(p, XY(3, -1));
  p &= 0xFFFE;
  EXPECT_EQ(p, XY(2, -2));
  p.Add(-3, 3);
  EXPECT_EQ(p, XY(-1, 1));
  EXPECT_NE(p, XY(-1, 2));
  p.Clear();
  EXPECT_EQ(p, zeroXY);
  // Shift counts are taken modulo 32.
  EXPECT_EQ(XY(1, 2) << 32, XY(1, 2));
  EXPECT_EQ(XY(-4, 4) >> 33, XY(-2, 2));
  EXPECT_EQ(XY(-4, 4) >> 20, XY(-1, 0));
  EXPECT_EQ((Vector(0, 0, -8) >> 34).length, -2);
}

TEST(XY, TileCornerAndCentre) {
  EXPECT_EQ(XY(0x1234, 0x56FF).BaseTile(), XY(0x1200, 0x5600));
  EXPECT_EQ(XY(0x1234, 0x56FF).CenterFrom(), XY(0x127F, 0x567F));
  EXPECT_EQ(XY(-1, 255).BaseTile(), XY(-256, 0));
}

TEST(XY, DistancesTakeTheShortWayAroundTheMap) {
  struct Case { XY from, to; ULONG square, range; SLONG dir; };
  const Case cases[] = {
      {XY(100, 0), XY(32700, 0), 168 * 168, 168, 1536},  // west across the edge, not 32600 east
      {XY(32700, 0), XY(100, 0), 168 * 168, 168, 512},
      {XY(0, 100), XY(0, 32700), 168 * 168, 168, 0},     // north across the edge
      {XY(0, 0), XY(300, 400), 250000, 500, 815},        // 1024 - atan(3/4)
      {XY(0, 0), XY(16384, 0), 16384u * 16384u, 16384, 1536},  // half the map: -16384
      {XY(0, 0), XY(16383, 0), 16383u * 16383u, 16383, 512},
      {XY(5, 5), XY(5, 5), 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.from.SquareRangeTo(c.to), c.square) << c.from.x << "," << c.from.y;
    EXPECT_EQ(c.from.RangeTo(c.to), c.range) << c.from.x << "," << c.from.y;
    EXPECT_EQ(c.from.DirTo(c.to), c.dir) << c.from.x << "," << c.from.y;
  }
  EXPECT_EQ(XY::WrapDiff(100, 32700), -168);
  EXPECT_EQ(XY::WrapDoubled(100, 32700), -336);
}

TEST(XY, TrueRangesAndAngleVectorsWithAltitudes) {
  // dz = (4000 - 0) >> 3 = 500.
  EXPECT_EQ(XY(0, 0).SquareTrueRangeTo(XY(300, 400), 0, 4000), 500000u);
  EXPECT_EQ(XY(0, 0).TrueRangeTo(XY(300, 400), 0, 4000), 707u);
  EXPECT_EQ(XY(0, 0).SquareTrueRangeTo(XY(0, 0), 0, -9), 4u);  // (-9) >> 3 = -2
  Vector v(1, 2, 77);
  XY(0, 0).AngleVectorTo(XY(300, 400), v, 0, 4000);
  EXPECT_EQ(v.angle, 815);
  EXPECT_EQ(v.angleZ, 256);  // LqArcTan(500, -500): 45 degrees upward
  EXPECT_EQ(v.length, 77);
  XY(0, 0).AngleVectorTo(XY(0, 50), v, 0, 0);
  EXPECT_EQ(v.angle, 1024);
  EXPECT_EQ(v.angleZ, 512);  // level
}

TEST(XY, TargetPointsStayOnTheMap) {
  // From 16000: doubled 32000, plus 46340 * 2000 >> 16 = 1414, wraps to -32122, halved -16061,
  // masked 16707; the y step is floor(-1414.2) = -1415.
  EXPECT_EQ(XY(16000, 16000).AngleRangeFromXY(256, 1000), XY(16707, 15292));
  EXPECT_EQ(XY(100, 100).AngleRangeFromXY(1536, 300), XY(32568, 100));  // wraps west to the far side
  EXPECT_EQ(XY(32700, 5).AngleRangeFromXY(512, 200), XY(132, 5));       // and east
  EXPECT_EQ(XY(5, 5).AngleRangeFromXY(0, 100), XY(5, 32673));           // and north
  EXPECT_EQ(XY(1000, 1000).AngleRangeFromXY(-512, 10), XY(1000, 1000).AngleRangeFromXY(1536, 10));
}

TEST(XY, ApproachPointShortOfTheTarget) {
  const XY from(1000, 1000), tgt(3000, 1000);
  EXPECT_EQ(from.RangeTargetXYTo(tgt, 0, -1), tgt);
  EXPECT_EQ(from.RangeTargetXYTo(tgt, 512, -1), XY(2488, 1000));  // two tiles short, on the approach
  EXPECT_EQ(from.RangeTargetXYTo(tgt, 512, 0), XY(3000, 1512));   // given angle 0: reversed to 1024
}

TEST(XY, RandomTargetsDrawInOrder) {
  control.Seed = 1;
  const ULONG count = control.RndCount;
  const SLONG a = rnd(256), r = rnd(256);
  control.Seed = 1;
  const XY around = XY(1000, 1000).TargetXYAround(256);
  const ULONG afterAround = control.RndCount;  // packed: copied before comparing
  EXPECT_EQ(afterAround, count + 4);
  EXPECT_EQ(around, XY(1000, 1000).AngleRangeFromXY(SWORD(8 * a), UWORD((r * 256) >> 8)));
  // From seed 1 the draws are 230 and 227: angle 1840, distance 227.
  EXPECT_EQ(around, XY(864, 817));
  control.Seed = 1;
  const XY exact = XY(1000, 1000).ExactTargetXYAround(300);
  const ULONG afterExact = control.RndCount;
  EXPECT_EQ(afterExact, count + 5);
  EXPECT_EQ(exact, XY(1000, 1000).AngleRangeFromXY(SWORD(8 * a), 300));
}

TEST(Vector, ComponentsFromAnglesAndBack) {
  struct Case { Vector v; ComponentVector c; SWORD h; };
  const Case cases[] = {
      {Vector(0, 512, 256), ComponentVector(0, -256, 0), 256},   // angle 0 points to negative y
      {Vector(512, 0, 256), ComponentVector(0, 0, 256), 0},      // angleZ 0 is straight up
      {Vector(512, 1024, 100), ComponentVector(0, 0, -100), 0},  // straight down
      {Vector(1024, 512, 100), ComponentVector(0, 100, 0), 100},
      // 1000 * 46340 >> 16 = 707, and floor(-707.1) = -708.
      {Vector(256, 512, 1000), ComponentVector(707, -708, 0), 1000},
  };
  for (const Case& c : cases) {
    ComponentVector out(9, 9, 9);
    EXPECT_EQ(c.v.ComputeComponentVector(out), c.h);
    EXPECT_EQ(out.dx, c.c.dx) << c.v.angle << "," << c.v.angleZ;
    EXPECT_EQ(out.dy, c.c.dy) << c.v.angle << "," << c.v.angleZ;
    EXPECT_EQ(out.dz, c.c.dz) << c.v.angle << "," << c.v.angleZ;
  }
  EXPECT_EQ((Vector(3, 4, -9) >> 1).length, -5);
  EXPECT_EQ((Vector(3, 4, -9) >> 1).angle, 3);
}

TEST(ComponentVector, VectorsFromComponents) {
  Vector v(77, 88, 99);
  EXPECT_EQ(ComponentVector(0, -256, 0).ComputeVector(v), 256);
  EXPECT_EQ(v.angle, 0);
  EXPECT_EQ(v.angleZ, 512);
  EXPECT_EQ(v.length, 256);
  v.Set(77, 88, 99);
  EXPECT_EQ(ComponentVector(0, 0, 100).ComputeVector(v), 0);
  EXPECT_EQ(v.angle, 77);   // no horizontal part: the heading is kept
  EXPECT_EQ(v.angleZ, 0);   // straight up
  EXPECT_EQ(v.length, 100);
  EXPECT_EQ(ComponentVector(0, 0, 0).ComputeVector(v), 0);
  EXPECT_EQ(v.angleZ, 512);
  EXPECT_EQ(v.length, 0);
  EXPECT_EQ(ComponentVector(300, 400, 0).ComputeVector(v), 500);
  EXPECT_EQ(v.angle, 815);
  // Heading straight for negative y and climbing as fast as it goes: half way up (256), and the
  // length is left to the caller.
  v.Set(77, 88, 99);
  ComponentVector(0, -5, 5).ComputeDirection(v);
  EXPECT_EQ(v.angle, 0);
  EXPECT_EQ(v.angleZ, 256);
  EXPECT_EQ(v.length, 99);
  EXPECT_EQ(ComponentVector(-32768, -32768, -32768).Length(), 56755);
  EXPECT_EQ(ComponentVector(3, 4, 12).Length(), 13);
  ComponentVector c(1, 2, 3);
  c += ComponentVector(10, 20, -30);
  EXPECT_EQ(c.dx, 11);
  EXPECT_EQ(c.dz, -27);
  c.Clear();
  EXPECT_EQ(c.dy, 0);
}

// The plain conversions: both roots and both arctangents taken every time.
SWORD ReferenceComputeVector(const ComponentVector& c, Vector& out) {
  const SLONG h = SLONG(LqSqrL(ULONG(c.dx * c.dx) + ULONG(c.dy * c.dy)));
  if (h != 0) out.angle = SWORD(LqArcTan(c.dx, c.dy));
  out.length = SWORD(LqSqrL(ULONG(c.dz * c.dz) + ULONG(h) * ULONG(h)));
  out.angleZ = out.length != 0 ? SWORD(LqArcTan(h, -c.dz)) : SWORD(512);
  return SWORD(h);
}
SWORD ReferenceComputeComponentVector(const Vector& v, ComponentVector& out) {
  auto mulShift = [](int64_t a, int64_t b) { return SLONG((a * b) >> 16); };
  const SLONG h = mulShift(v.length, AngleSin(v.angleZ));
  out.dx = SWORD(mulShift(h, AngleSin(v.angle)));
  out.dy = SWORD(mulShift(h, AngleNegCos(v.angle)));
  out.dz = SWORD(mulShift(v.length, -AngleNegCos(v.angleZ)));
  return SWORD(h);
}

TEST(VectorConversions, EqualThePlainFormsAtRestLevelVerticalAndAtTheEdges) {
  const SLONG parts[] = {0, 1, -1, 2, -3, 255, -256, 300, 400, 16383, -16384, 32767, -32768, 32766, -32767};
  for (SLONG x : parts)
    for (SLONG y : parts)
      for (SLONG z : parts) {
        const ComponentVector c(x, y, z);
        Vector fast(77, 88, 99), plain(77, 88, 99);
        ASSERT_EQ(c.ComputeVector(fast), ReferenceComputeVector(c, plain)) << x << "," << y << "," << z;
        ASSERT_EQ(fast.angle, plain.angle) << x << "," << y << "," << z;
        ASSERT_EQ(fast.angleZ, plain.angleZ) << x << "," << y << "," << z;
        ASSERT_EQ(fast.length, plain.length) << x << "," << y << "," << z;
        ASSERT_EQ(c.Length(), SLONG(LqSqrL(ULONG(x * x) + ULONG(y * y) + ULONG(z * z)))) << x << "," << y << "," << z;
        // The direction alone: both angles as the whole conversion gives them, the length kept.
        Vector direction(77, 88, 99);
        c.ComputeDirection(direction);
        ASSERT_EQ(direction.angle, plain.angle) << x << "," << y << "," << z;
        ASSERT_EQ(direction.angleZ, plain.angleZ) << x << "," << y << "," << z;
        ASSERT_EQ(direction.length, 99) << x << "," << y << "," << z;
      }
  const SLONG angles[] = {0, 1, 255, 256, 511, 512, 513, 1023, 1024, 1536, 2047, 2048, -1, -2048, 32767, -32768};
  const SLONG lengths[] = {0, 1, -1, 128, 1000, 32767, -32768};
  for (SLONG a : angles)
    for (SLONG az : angles)
      for (SLONG len : lengths) {
        const Vector v(a, az, len);
        ComponentVector fast(9, 9, 9), plain(9, 9, 9);
        ASSERT_EQ(v.ComputeComponentVector(fast), ReferenceComputeComponentVector(v, plain)) << a << "," << az << "," << len;
        ASSERT_EQ(fast.dx, plain.dx) << a << "," << az << "," << len;
        ASSERT_EQ(fast.dy, plain.dy) << a << "," << az << "," << len;
        ASSERT_EQ(fast.dz, plain.dz) << a << "," << az << "," << len;
      }
}

TEST(FindShortDistance, TheShortWayRoundATurn) {
  struct Case { SLONG src, tgt, result; };
  const Case cases[] = {
      {100, 300, 200},   {300, 100, -200}, {10, 2040, -18}, {2040, 10, 18},
      {0, 1024, 1024},   {1024, 0, -1024},  // a tie keeps the plain difference
      {0, 1025, -1023},  {1500, 500, -1000}, {500, 1600, -948}, {7, 7, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FindShortDistance(c.src, c.tgt, 2048), c.result) << c.src << "->" << c.tgt;
}

TEST(FindShortDistance, OtherRangesAndEndsMoreThanARangeApart) {
  // d2 = -(sign(d) * (range - |d|)), taken when |d2| < |d|. Beyond a whole range, range - |d| is
  // negative and d2 keeps the direction of d: 0 -> 300 over 256 is -(256 - 300) = 44.
  struct Case { SLONG src, tgt, range, result; };
  const Case cases[] = {
      {0, 200, 256, -56},   {10, 20, 256, 10},    {0, 128, 256, 128},  {128, 0, 256, -128},
      {0, 300, 256, 44},    {300, 0, 256, -44},   {0, 2100, 2048, 52}, {2100, 0, 2048, -52},
      {0, 600, 256, 344},   // one step only: -(256 - 600) = 344, not reduced any further
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindShortDistance(c.src, c.tgt, c.range), c.result) << c.src << "->" << c.tgt << " / " << c.range;
}

TEST(ThingIDX, PackedHandle) {
  static_assert(sizeof(ThingIDX) == 3);
  static_assert(offsetof(ThingIDX, idx) == 0 && offsetof(ThingIDX, ttype) == 2);
  static_assert(sizeof(XY) == 4 && sizeof(Vector) == 6 && sizeof(ComponentVector) == 6);
  ThingIDX t{};
  t.idx = 17;
  t.ttype = TT_PLANT;
  EXPECT_TRUE(t.Valid());
  t.Invalidate();
  EXPECT_FALSE(t.Valid());
  EXPECT_EQ(t.idx, 17);
  EXPECT_EQ(TT_PROBE, 9);
}

// A handle is only ever made from a thing: a null one stops the game with the assertion that
// names it.
TEST(ThingIDXDeathTest, AHandleOfNoThingStopsTheGame) {
  ThingIDX h{};
  Thing* none = nullptr;
  EXPECT_DEATH(h = none, "Assertion failed: thing, file inline, line 200");
}

}  // namespace
