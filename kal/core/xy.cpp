// Distances, directions and target points on the wrapping map, and the conversions between polar
// and component vectors, all in the fixed widths every machine must reproduce.
#include "kal/core/xy.h"

#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/core/random.h"

HeldNames heldNames;

namespace {

// The point `range` from `from` in direction `angle`, worked at double resolution and folded
// back onto the map.
XY targetFrom(XY from, SLONG angle, UWORD range) {
  SWORD px = SWORD(from.x << 1), py = SWORD(from.y << 1);
  const UWORD r2 = UWORD(range * 2);
  px = SWORD(px + SWORD(xy_detail::MulShift16(AngleSin(angle), r2)));
  py = SWORD(py + SWORD(xy_detail::MulShift16(AngleNegCos(angle), r2)));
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

SLONG ComponentVector::Length() const {
  // A vertical vector (a thing on the ground pulled down by gravity) has its height for length.
  if (dx == 0 && dy == 0) return dz < 0 ? -SLONG(dz) : SLONG(dz);
  return SLONG(LqSqrL(ULONG(dx * dx) + ULONG(dy * dy) + ULONG(dz * dz)));
}
