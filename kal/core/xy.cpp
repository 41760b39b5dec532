// Distances, directions and target points on the wrapping map, and the conversions between polar
// and component vectors, all in the fixed widths every machine must reproduce.
#include "kal/core/xy.h"

#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/core/random.h"

HeldNames heldNames;


namespace {

// 64-bit product shifted right by 16 and kept to 32 bits.
SLONG mulShift(int64_t a, int64_t b) { return SLONG((a * b) >> 16); }

// The point `range` from `from` in direction `angle`, worked at double resolution and folded
// back onto the map.
XY targetFrom(XY from, SLONG angle, UWORD range) {
  SWORD px = SWORD(from.x << 1), py = SWORD(from.y << 1);
  const UWORD r2 = UWORD(range * 2);
  px = SWORD(px + SWORD(mulShift(AngleSin(angle), r2)));
  py = SWORD(py + SWORD(mulShift(AngleNegCos(angle), r2)));
  return XY((px >> 1) & 0x7FFF, (py >> 1) & 0x7FFF);
}

}  // namespace

void XY::AngleVectorTo(XY xy, Vector& vec, SLONG altSrc, SLONG altDest) const {
  const SWORD ddx = WrapDoubled(x, xy.x), ddy = WrapDoubled(y, xy.y);
  vec.angle = SWORD(LqArcTan(ddx, ddy));
  const SLONG dx = ddx >> 1, dy = ddy >> 1;
  vec.angleZ = SWORD(LqArcTan(SLONG(LqSqrL(ULONG(dx * dx + dy * dy))), (altSrc - altDest) >> 3));
}

XY XY::AngleRangeFromXY(SWORD angle, UWORD range) const { return targetFrom(*this, angle, range); }

XY XY::RangeTargetXYTo(XY tgt, UWORD range, SWORD angle) const {
  SLONG a = angle == -1 ? DirTo(tgt) : angle;
  a = (a + 1024) & 0x7FF;  // the approach: from tgt back toward this
  return targetFrom(tgt, a, range);
}

XY XY::TargetXYAround(UWORD range) const {
  const SLONG angle = 8 * rnd(256);
  const UWORD distance = UWORD((rnd(256) * range) >> 8);
  return targetFrom(*this, angle, distance);
}

XY XY::ExactTargetXYAround(UWORD range) const {
  const SLONG angle = 8 * rnd(256);
  return targetFrom(*this, angle, range);
}

SWORD Vector::ComputeComponentVector(ComponentVector& out) const {
  // Things at rest are the common case: no length, no components.
  if (length == 0) {
    out.Clear();
    return 0;
  }
  const SLONG h = mulShift(length, AngleSin(angleZ));
  out.dx = SWORD(mulShift(h, AngleSin(angle)));
  out.dy = SWORD(mulShift(h, AngleNegCos(angle)));
  out.dz = SWORD(mulShift(length, -AngleNegCos(angleZ)));
  return SWORD(h);
}

SWORD ComponentVector::ComputeVector(Vector& out) const {
  if (dx == 0 && dy == 0) {
    // Straight up or down, or at rest (things standing on the ground and falling ones): no
    // roots, the length is the vertical part's size and the direction is kept.
    out.length = SWORD(dz < 0 ? -SLONG(dz) : SLONG(dz));
    out.angleZ = dz != 0 ? SWORD(LqArcTan(0, -dz)) : SWORD(512);
    return 0;
  }
  const SLONG h = SLONG(LqSqrL(ULONG(dx * dx) + ULONG(dy * dy)));
  if (h != 0) out.angle = SWORD(LqArcTan(dx, dy));
  // Level movement and rest, the common cases, need no second root: with no vertical part the
  // length is the horizontal one and the direction is level (or 512 for no length at all).
  if (dz == 0) {
    out.length = SWORD(h);
    out.angleZ = SWORD(512);
    return SWORD(h);
  }
  out.length = SWORD(LqSqrL(ULONG(dz * dz) + ULONG(h) * ULONG(h)));
  out.angleZ = out.length != 0 ? SWORD(LqArcTan(h, -dz)) : SWORD(512);
  return SWORD(h);
}

void ComponentVector::ComputeDirection(Vector& out) const {
  if (dx == 0 && dy == 0) {
    out.angleZ = dz != 0 ? SWORD(LqArcTan(0, -dz)) : SWORD(512);
    return;
  }
  // With a horizontal part the horizontal length is at least 1, and with a vertical part too the
  // whole length is: ComputeVector then always takes both angles. Only the pitch needs a root.
  out.angle = SWORD(LqArcTan(dx, dy));
  if (dz == 0) {
    out.angleZ = SWORD(512);
    return;
  }
  const SLONG h = SLONG(LqSqrL(ULONG(dx * dx) + ULONG(dy * dy)));
  out.angleZ = SWORD(LqArcTan(h, -dz));
}

SLONG ComponentVector::Length() const {
  // A vertical vector (a thing on the ground pulled down by gravity) has its height for length.
  if (dx == 0 && dy == 0) return dz < 0 ? -SLONG(dz) : SLONG(dz);
  return SLONG(LqSqrL(ULONG(dx * dx) + ULONG(dy * dy) + ULONG(dz * dz)));
}
