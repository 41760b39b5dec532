// The star-field flight: the solar system's model, the viewer's frame and its rotations, the
// projection and the drawing of the bodies, the autopilot and the keyboard flight.
#include "kal/screens/starfield.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/core/random.h"
#include "kal/screens/helpers.h"
#include "kal/screens/ifcbase.h"
#include "kal/core/control.h"
#include "kal/sound/soundmanager.h"
#include "render/trig.h"

// Each cell: size, type, start angle, orbit radius, orbit speed.
const PlanetBody planetInfo[CAMPAIGN_SYSTEMS][PLANETS_PER_SYSTEM] = {
    {{3, 1, 0, 800, 70}, {3, 5, 1204, 1200, 60}, {3, 5, 200, 1800, 50}, {3, 4, 700, 3000, 40}, {3, 3, 1500, 4200, 30},
     {3, 5, 50, 6000, 20}},
    {{3, 1, 300, 600, 70}, {3, 3, 600, 1000, 60}, {3, 1, 200, 1800, 50}, {3, 4, 700, 3000, 40}, {3, 3, 1500, 4200, 30},
     {3, 4, 2000, 6000, 20}},
    {{3, 1, 2000, 800, 70}, {3, 3, 1204, 1200, 60}, {3, 5, 200, 3000, 50}, {3, 4, 500, 4000, 40}, {3, 2, 1500, 5800, 30},
     {3, 2, 50, 9000, 10}},
    {{3, 5, 50, 800, 70}, {3, 3, 1204, 1200, 60}, {3, 4, 500, 1800, 50}, {3, 4, 1700, 3000, 40}, {3, 2, 1200, 4200, 30},
     {3, 2, 800, 6000, 20}},
};

namespace {

constexpr UBYTE KEY_Q = 16, KEY_A = 30, KEY_COMMA = 51, KEY_PERIOD = 52, KEY_UP = 200, KEY_DOWN = 208,
                KEY_LEFT = 203, KEY_RIGHT = 205, KEY_EQUALS = 13, KEY_MINUS = 12, KEY_BACKSPACE = 14,
                KEY_LSHIFT = 42, KEY_RSHIFT = 54;
constexpr UBYTE kPointColour = 59;
constexpr SLONG kTurn = 3 * 65536;  // a turning key's step of the turning rate
// The projection factor scaledmag x 2^19 must stay a 32-bit value.
constexpr SLONG kMaxScaledMag = 4095;

SLONG fm16(SLONG a, SLONG b) { return SLONG((int64_t(a) * b) >> 16); }
SLONG fm14(SLONG a, SLONG b) { return SLONG((int64_t(a) * b) >> 14); }

// Low two bits of a component cleared before a direction is measured.
SLONG clear2(SLONG v) { return v & ~3; }

// The turn of a direction (x, y, z) onto the X axis: first about Y by (sy, cy), then about Z by
// (-sz, cz). False when the direction has no length: its angles would divide by zero, so the
// callers then leave their frame as it is (a frame vector of no length is a broken frame).
bool directionAngles(SLONG x, SLONG y, SLONG z, SLONG& sy, SLONG& cy, SLONG& sz, SLONG& cz) {
  x = clear2(x);
  y = clear2(y);
  z = clear2(z);
  const SLONG h = SLONG(LqSqrL(ULONG(x) * ULONG(x) + ULONG(z) * ULONG(z)));
  const SLONG l = SLONG(LqSqrL(ULONG(x) * ULONG(x) + ULONG(y) * ULONG(y) + ULONG(z) * ULONG(z)));
  if (l == 0) return false;
  if (h > 0) {
    sy = z * 65536 / h;
    cy = x * 65536 / h;
  } else {
    sy = 0;
    cy = 65536;
  }
  sz = y * 65536 / l;
  cz = h * 65536 / l;
  return true;
}

// The turn about X that brings a vector (0, y, z) onto the Y axis is by (-sx, cx).
void rollAngles(SLONG y, SLONG z, SLONG& sx, SLONG& cx) {
  const SLONG m = SLONG(LqSqrL(ULONG(y) * ULONG(y) + ULONG(z) * ULONG(z)));
  if (m > 0) {
    sx = z * 65536 / m;
    cx = y * 65536 / m;
  } else {
    sx = 0;
    cx = 65536;
  }
}

// A frame turned about its own direction d (given by its angles) by the angle (si, co).
void turnAbout(cPoint* axes, cPoint* work, SLONG sy, SLONG cy, SLONG sz, SLONG cz, SLONG si, SLONG co) {
  StarField::global_y_rotate_points(axes, work, sy, cy, 3);
  StarField::global_z_rotate_points(work, axes, -sz, cz, 3);
  StarField::global_x_rotate_points(axes, work, si, co, 3);
  StarField::global_z_rotate_points(work, axes, sz, cz, 3);
  StarField::global_y_rotate_points(axes, work, -sy, cy, 3);
  std::memcpy(axes, work, 3 * sizeof(cPoint));
}

PolyPoint corner(SLONG x, SLONG y, SLONG u, SLONG v) { return PolyPoint{x, y, u << 16, v << 16, 0}; }

// A square given by its four corners clockwise from the top-left, as two triangles.
void drawQuad(const PolyPoint c[4]) {
  trig(&c[0], &c[1], &c[3]);
  trig(&c[1], &c[2], &c[3]);
}

}  // namespace

SLONG FlightSin(SLONG a) { return _lqSinTable[a & 2047]; }
SLONG FlightCos(SLONG a) { return _lqSinTable[(a & 2047) + 512]; }

void NormaliseVector(SLONG& x, SLONG& y, SLONG& z) {
  // The squared length in units of 16384, every square kept whole in 64 bits: a 32-bit square
  // wraps once a component passes 2^22 (as a near target's does after the shift by 16 below),
  // and a wrapped, negative length would never leave the doubling loop.
  const auto sq = [](SLONG v) { return (int64_t(v) * v) >> 14; };
  const auto lengthSq = [&] { return sq(x) + sq(y) + sq(z); };
  int64_t q = lengthSq();
  if (q == 0) {
    x <<= 16;
    y <<= 16;
    z <<= 16;
    q = lengthSq();
    if (q == 0) {
      x = AXIS_UNIT;
      y = z = 0;
      return;
    }
  }
  while (q > 65536) {
    x >>= 1;
    y >>= 1;
    z >>= 1;
    q >>= 2;
  }
  while (q < 4096) {
    x <<= 1;
    y <<= 1;
    z <<= 1;
    q <<= 2;
  }
  SLONG sx = x >> 1, sy = y >> 1, sz = z >> 1;
  for (int round = 0; round < 10; ++round) {
    if (q >= 16383 && q <= 16385) break;
    if (q > 16385) {
      x -= sx;
      y -= sy;
      z -= sz;
    } else {
      x += sx;
      y += sy;
      z += sz;
    }
    q = lengthSq();
    sx >>= 1;
    sy >>= 1;
    sz >>= 1;
  }
}

StarField::StarField()
    : spaceBodies(MAX_SPACE_BODIES),
      drawOrder(MAX_SPACE_BODIES),
      startpoints(MAX_SPACE_BODIES),
      workingpoints(MAX_SPACE_BODIES),
      outputpoints(MAX_SPACE_BODIES) {}

// ---- the model ----

void StarField::init_view_axes() {
  Axes& a = viewer[0].axes[0];
  a.vector[0] = {AXIS_UNIT, 0, 0};
  a.vector[1] = {0, AXIS_UNIT, 0};
  a.vector[2] = {0, 0, AXIS_UNIT};
}

void StarField::init_start_points(UBYTE solarSystem) {
  // The belt is drawn from a fixed seed: the same in every system and on every visit.
  localRndSeed = 9875;
  std::fill(spaceBodies.begin(), spaceBodies.end(), SpaceBody{});
  std::fill(startpoints.begin(), startpoints.end(), cPoint{});
  SpaceBody& sun = spaceBodies[0];
  sun.centreRef = 0;
  sun.type = PLANET_TYPE_SUN;
  sun.size = 16;
  startpoints[0] = {SUN_POSITION, SUN_POSITION, SUN_POSITION};
  const cPoint c = startpoints[0];
  // The table holds four systems: for any other number the player record may carry, the first.
  const PlanetBody* system = planetInfo[solarSystem < CAMPAIGN_SYSTEMS ? solarSystem : 0];
  for (UWORD i = 1; i <= PLANETS_PER_SYSTEM; ++i) {
    const PlanetBody& pb = system[i - 1];
    SpaceBody& b = spaceBodies[i];
    b.centreRef = i;
    b.type = pb.type;
    b.size = pb.size;
    b.hostObject = 0;
    b.distanceFromSun = pb.distance;
    b.orbitSpeed = SWORD(pb.speed);
    startpoints[i] = {c.X + ((FlightSin(pb.angle) * pb.distance) >> 15), c.Y,
                      c.Z + ((FlightCos(pb.angle) * pb.distance) >> 16)};
    b.angleToSun = UWORD(pb.angle * 32);
  }
  for (UWORD i = PLANETS_PER_SYSTEM + 1; i < 200; ++i) {
    SpaceBody& b = spaceBodies[i];
    const SLONG r1 = local_rnd(256), r2 = local_rnd(256), r3 = local_rnd(256), r4 = local_rnd(256);
    b.centreRef = i;
    b.type = UBYTE((i & 3) + PLANET_TYPE_ASTEROID_1);
    b.size = UWORD(1 + ((r1 % 6) & 1));
    b.hostObject = 0;
    b.angleToSun = UWORD(i * 4576);
    b.distanceFromSun = 2100 + r2 % 700;
    b.orbitSpeed = SWORD(32 + r3 % 96);
    b.zOffset = SWORD((r4 % 100) * 4);
    const SLONG a = b.angleToSun / 32;
    startpoints[i] = {c.X + ((FlightSin(a) * b.distanceFromSun) >> 15), c.Y + b.zOffset,
                      c.Z + ((FlightCos(a) * b.distanceFromSun) >> 16)};
  }
  // The last belt body becomes the marker point at the system view; its orbit stays as drawn.
  startpoints[199] = {SYSTEM_VIEW_X, SYSTEM_VIEW_Y, SYSTEM_VIEW_Z};
  spaceBodies[199].type = PLANET_TYPE_POINT;
  spaceBodies[199].size = 1;
}

void StarField::UpdateSystem() {
  const bool orbit = phase == LDP_ORBIT;
  const ULONG count = std::min<ULONG>(qstars, MAX_SPACE_BODIES);
  for (ULONG i = orbit ? 0 : 1; i < count; ++i) {
    SpaceBody& b = spaceBodies[i];
    b.angleToSun = UWORD(b.angleToSun + b.orbitSpeed);
    // Sine and cosine between the table's steps, for smooth orbits.
    const SLONG k = b.angleToSun / 32, f = b.angleToSun & 31, k2 = (k + 1) & 2047;
    const SLONG s = FlightSin(k) + f * (FlightSin(k2) - FlightSin(k)) / 32;
    const SLONG co = FlightCos(k) + f * (FlightCos(k2) - FlightCos(k)) / 32;
    const SLONG dx = (s * b.distanceFromSun) >> 15, dz = (co * b.distanceFromSun) >> 15;
    if (i == 0) {
      const cPoint& t = startpoints[currentPlanet % MAX_SPACE_BODIES];
      startpoints[0] = {t.X + dx, t.Y + b.zOffset, t.Z + dz};
      continue;
    }
    // At the orbit the target planet is the still centre of the system.
    if (orbit && i == currentPlanet) continue;
    const cPoint& h = startpoints[b.hostObject % MAX_SPACE_BODIES];
    startpoints[i] = {h.X + dx, h.Y + b.zOffset, h.Z + dz};
    if (b.type >= PLANET_TYPE_ASTEROID_1 && b.type <= PLANET_TYPE_ASTEROID_1 + 2)
      b.rotateAngle = UWORD(b.rotateAngle + b.orbitSpeed * 4 + 1);
  }
}

// ---- frames ----

void StarField::move_view_position(cPoint* position, cPoint* direction, cPoint* velocity, SLONG* speed) {
  velocity->X = (direction->X * *speed) >> 4;
  velocity->Y = (direction->Y * *speed) >> 4;
  velocity->Z = (direction->Z * *speed) >> 4;
  position->X += velocity->X >> 8;
  position->Y += velocity->Y >> 8;
  position->Z += velocity->Z >> 8;
}

void StarField::global_x_rotate_points(const cPoint* src, cPoint* dst, SLONG si, SLONG co, ULONG count) {
  for (ULONG i = 0; i < count; ++i) {
    const cPoint p = src[i];
    dst[i] = {p.X, fm16(p.Y, co) + fm16(p.Z, -si), fm16(p.Y, si) + fm16(p.Z, co)};
  }
}

void StarField::global_y_rotate_points(const cPoint* src, cPoint* dst, SLONG si, SLONG co, ULONG count) {
  for (ULONG i = 0; i < count; ++i) {
    const cPoint p = src[i];
    dst[i] = {fm16(p.X, co) + fm16(p.Z, si), p.Y, fm16(p.X, -si) + fm16(p.Z, co)};
  }
}

void StarField::global_z_rotate_points(const cPoint* src, cPoint* dst, SLONG si, SLONG co, ULONG count) {
  for (ULONG i = 0; i < count; ++i) {
    const cPoint p = src[i];
    dst[i] = {fm16(p.Y, -si) + fm16(p.X, co), fm16(p.X, si) + fm16(p.Y, co), p.Z};
  }
}

void StarField::local_rotate_on_axis(cPoint* axes, cPoint* work, SLONG si, SLONG co, UBYTE which) {
  if (which > 2) which = 0;
  const cPoint v = axes[which];
  SLONG sy, cy, sz, cz;
  if (!directionAngles(v.X, v.Y, v.Z, sy, cy, sz, cz)) return;
  turnAbout(axes, work, sy, cy, sz, cz, si, co);
}

void StarField::local_rotate_on_arbitrary_axis(cPoint* axis, cPoint* tmpaxis, SLONG rsin, SLONG rcos, SLONG arbx,
                                               SLONG arby, SLONG arbz) {
  // A direction of no length gives no axis to turn about: the frame stays as it is.
  SLONG sy, cy, sz, cz;
  if (!directionAngles(arbx, arby, arbz, sy, cy, sz, cz)) return;
  turnAbout(axis, tmpaxis, sy, cy, sz, cz, rsin, rcos);
}

void StarField::normalise_axes(cPoint* axes, cPoint* work) {
  SLONG sy, cy, sz, cz;
  if (!directionAngles(axes[0].X, axes[0].Y, axes[0].Z, sy, cy, sz, cz)) return;
  global_y_rotate_points(axes, work, sy, cy, 3);
  global_z_rotate_points(work, axes, -sz, cz, 3);
  SLONG sx, cx;
  rollAngles(axes[1].Y, axes[1].Z, sx, cx);
  // The unit frame turned back by the same angles: exactly orthonormal, with the old X vector's
  // direction and the old Y vector's roll.
  work[0] = {AXIS_UNIT, 0, 0};
  work[1] = {0, AXIS_UNIT, 0};
  work[2] = {0, 0, AXIS_UNIT};
  global_x_rotate_points(work, axes, sx, cx, 3);
  global_z_rotate_points(axes, work, sz, cz, 3);
  global_y_rotate_points(work, axes, -sy, cy, 3);
}

void StarField::calculate_view_to_target_vector_deviation(cPoint* axes, SLONG x, SLONG y, SLONG z) {
  cPoint p[4] = {axes[0], axes[1], axes[2], {x, y, z}}, w[4];
  SLONG sy, cy, sz, cz;
  if (!directionAngles(axes[0].X, axes[0].Y, axes[0].Z, sy, cy, sz, cz)) return;
  global_y_rotate_points(p, w, sy, cy, 4);
  global_z_rotate_points(w, p, -sz, cz, 4);
  SLONG sx, cx;
  rollAngles(p[1].Y, p[1].Z, sx, cx);
  global_x_rotate_points(p, w, -sx, cx, 4);
  AutoPilot& ap = autopilot;
  ap.relx = w[3].X;
  ap.rely = w[3].Y;
  ap.relz = w[3].Z;
  ap.targetdistance =
      SLONG(LqSqrL(ULONG(ap.relx) * ULONG(ap.relx) + ULONG(ap.rely) * ULONG(ap.rely) + ULONG(ap.relz) * ULONG(ap.relz)));
  NormaliseVector(ap.relx, ap.rely, ap.relz);
  // The axis the view would turn about, forward x rel, back in world coordinates.
  cPoint r = {-ap.rely, ap.relx, 0}, t;
  global_x_rotate_points(&r, &t, sx, cx, 1);
  global_z_rotate_points(&t, &r, sz, cz, 1);
  global_y_rotate_points(&r, &t, -sy, cy, 1);
  ap.retx = t.X;
  ap.rety = t.Y;
  ap.retz = t.Z;
}

// ---- the autopilot and the keyboard flight ----

UBYTE StarField::auto_pilot_MK2() {
  UBYTE result = 0;
  AutoPilot& ap = autopilot;
  if (!(ap.flightstate & 1)) return result;
  Viewer& v = viewer[0];
  cPoint* axes = v.axes[0].vector;
  const cPoint& target = startpoints[ap.currentplanet % MAX_SPACE_BODIES];
  const auto measure = [&] {
    return cPoint{target.X - v.position.X, target.Y - v.position.Y, target.Z - v.position.Z};
  };
  const bool flying = ap.flightstate & 2;
  cPoint d = measure();
  if (flying) {
    const ULONG sq = ULONG(d.X) * ULONG(d.X) + ULONG(d.Y) * ULONG(d.Y) + ULONG(d.Z) * ULONG(d.Z);
    if (SLONG(LqSqrL(sq)) - 1500 <= 0) result |= AUTOPILOT_ARRIVED;
  }
  cPoint dir = d;
  NormaliseVector(dir.X, dir.Y, dir.Z);
  // Steering alone turns an eighth of the way a frame, flying half of it.
  const SLONG w = flying ? 1 : 7;
  const cPoint fwd = axes[2];
  dir = {(dir.X + w * fwd.X) / (w + 1), (dir.Y + w * fwd.Y) / (w + 1), (dir.Z + w * fwd.Z) / (w + 1)};
  if (std::abs(dir.X - fwd.X) <= 200 && std::abs(dir.Y - fwd.Y) <= 200 && std::abs(dir.Z - fwd.Z) <= 200)
    result |= AUTOPILOT_POINTING;
  const cPoint up = axes[1];
  const cPoint a = {fm14(up.Y, dir.Z) - fm14(up.Z, dir.Y), fm14(up.Z, dir.X) - fm14(up.X, dir.Z),
                    fm14(up.X, dir.Y) - fm14(up.Y, dir.X)};
  const cPoint b = {fm14(a.Y, dir.Z) - fm14(a.Z, dir.Y), fm14(a.Z, dir.X) - fm14(a.X, dir.Z),
                    fm14(a.X, dir.Y) - fm14(a.Y, dir.X)};
  axes[0] = a;
  axes[1] = {-b.X, -b.Y, -b.Z};
  axes[2] = dir;
  normalise_axes(axes, workingaxes.vector);
  if (flying) {
    d = measure();
    calculate_view_to_target_vector_deviation(axes, d.X, d.Y, d.Z);
    if (ap.targetdistance > 1000) {
      SLONG speed = std::min<SLONG>((ap.targetdistance - 1000) >> 3, 48);
      move_view_position(&v.position, &axes[2], &v.velocity, &speed);
    }
  }
  return result;
}

SLONG StarField::align_vertical(ULONG n) {
  cPoint* axes = viewer[n & 7].axes[0].vector;
  const cPoint& x0 = axes[0];
  const cPoint& u = axes[1];
  const cPoint& f = axes[2];
  SLONG t = x0.Y;
  if (t < 0) t = 1 - t;
  if (u.Y < 0) t = 8192;
  t = std::min<SLONG>(t, 8192);
  if (f.Y > 15000) t = 0;  // looking almost along the world's Y axis: no level to find
  if (t > 512) {
    const SLONG a = t >> 8;
    const SLONG angle = (-f.X * (f.Z - u.Z)) < (-f.Z * (f.X - u.X)) ? a : 2047 - a;
    local_rotate_on_axis(axes, workingaxes.vector, FlightSin(angle), FlightCos(angle), 2);
    normalise_axes(axes, workingaxes.vector);
  }
  return 0;
}

void StarField::speed_up(SLONG* speed) {
  if (*speed + 4 < 96) *speed += 4;
}

void StarField::slow_down(SLONG* speed) {
  if (*speed - 4 > 32) *speed -= 4;
}

SLONG StarField::MaxMag() const {
  const SLONG w = info.WindowX2 - info.WindowX1;
  if (w <= 0) return kMaxScaledMag;
  // The largest m with w x m / 640 at most kMaxScaledMag.
  return SLONG((int64_t(kMaxScaledMag + 1) * 640 - 1) / w);
}

SLONG StarField::MinMag() const {
  const SLONG w = info.WindowX2 - info.WindowX1;
  if (w <= 0 || w >= 640) return 1;
  return (640 + w - 1) / w;
}

void StarField::ClampMag() { mag = std::clamp(mag, MinMag(), MaxMag()); }

void StarField::keys() {
  Viewer& v = viewer[0];
  cPoint* axes = v.axes[0].vector;
  if (_lqKeyOn[KEY_Q]) speed_up(&v.speed);
  if (_lqKeyOn[KEY_A]) slow_down(&v.speed);
  if (_lqKeyOn[KEY_COMMA]) vry -= kTurn;
  if (_lqKeyOn[KEY_PERIOD]) vry += kTurn;
  if (_lqKeyOn[KEY_UP]) vrx -= kTurn;
  if (_lqKeyOn[KEY_DOWN]) vrx += kTurn;
  if (_lqKeyOn[KEY_LEFT]) vrz -= kTurn;
  if (_lqKeyOn[KEY_RIGHT]) vrz += kTurn;
  move_view_position(&v.position, &axes[2], &v.velocity, &v.speed);
  const SLONG rates[3] = {vrx, vry, vrz};
  for (UBYTE axis = 0; axis < 3; ++axis) {
    SLONG a = rates[axis] / 65536;
    if (a == 0) continue;
    if (a < 0) a += 2048;
    local_rotate_on_axis(axes, workingaxes.vector, FlightSin(a), FlightCos(a), axis);
  }
  const bool shift = _lqKeyOn[KEY_LSHIFT] || _lqKeyOn[KEY_RSHIFT];
  if (_lqKeyOn[KEY_EQUALS]) mag = shift ? mag * 11 / 10 : mag + 1;
  if (_lqKeyOn[KEY_MINUS]) mag = shift ? mag * 9 / 10 : mag - 1;
  // The zoom stays where the projection neither wraps nor shrinks to nothing.
  ClampMag();
  if (_lqKeyOn[KEY_BACKSPACE]) {
    v.position = {0, 0, 0};
    v.speed = 0;
  }
}

void StarField::damping() {
  for (SLONG* r : {&vrx, &vry, &vrz}) {
    const SLONG m = (std::abs(*r) * 200) >> 8;
    *r = *r < 0 ? -m : m;
  }
  SLONG& s = viewer[0].speed;
  if (s > 0) s -= 1;
  else if (s < 0) s += 1;
}

// ---- projection and drawing ----

void StarField::SetProjection() {
  const ViewInfo& i = info;
  const SLONG w = i.WindowX2 - i.WindowX1;
  if (w == 0) return;
  scaledmag = w * mag / 640;
  xyaspectratio = (((i.WindowY2 - i.WindowY1) * 5 / 4) * 256) / w;
  calculate_clipping_window(i.WindowX1, i.WindowY1, i.WindowX2, i.WindowY2);
  info.WindowCentreX = (i.WindowX1 + i.WindowX2) / 2;
  info.WindowCentreY = (i.WindowY1 + i.WindowY2) / 2;
}

void StarField::rotate_universe_around_viewpos(const cPoint* position, const cPoint* axes) {
  const ULONG count = std::min<ULONG>(qstars, MAX_SPACE_BODIES);
  for (ULONG i = 0; i < count; ++i) {
    const cPoint d = {startpoints[i].X - position->X, startpoints[i].Y - position->Y, startpoints[i].Z - position->Z};
    cPoint& o = workingpoints[i];
    o.X = axes[0].X * d.X + axes[0].Y * d.Y + axes[0].Z * d.Z;
    o.Y = axes[1].X * d.X + axes[1].Y * d.Y + axes[1].Z * d.Z;
    o.Z = axes[2].X * d.X + axes[2].Y * d.Y + axes[2].Z * d.Z;
  }
}

void StarField::calculate_clipping_window(SLONG x1, SLONG y1, SLONG x2, SLONG y2) {
  ViewInfo& i = info;
  i.ClipX1 = i.ScreenClipX1 = std::clamp<SLONG>(x1, 0, 639);
  i.ClipY1 = i.ScreenClipY1 = std::clamp<SLONG>(y1, 0, 479);
  i.ClipX2 = i.ScreenClipX2 = std::clamp<SLONG>(x2, 0, 639);
  i.ClipY2 = i.ScreenClipY2 = std::clamp<SLONG>(y2, 0, 479);
  const SLONG cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  i.ClipX1 -= cx;
  i.ClipX2 -= cx;
  i.ClipY1 -= cy;
  i.ClipY2 -= cy;
}

void StarField::calulate_2d_x_and_y_of_points(ULONG count, const cPoint* in, ScreenPoint* out) {
  const SLONG k = scaledmag * (1 << 19);
  count = std::min<ULONG>(count, MAX_SPACE_BODIES);
  for (ULONG i = 0; i < count; ++i) {
    ScreenPoint& o = out[i];
    o.OnScreen = 1;
    const SLONG zz = in[i].Z >> 12;
    if (zz > 256) {
      const SLONG m = k / zz;
      const SLONG n = (m * xyaspectratio) >> 8;
      o.SX = SLONG((int64_t(in[i].X) * m) >> 31);
      o.SY = SLONG((int64_t(in[i].Y) * n) >> 31);
      o.SIZEX = (m * spaceBodies[i].size) >> 12;
      o.SIZEY = (n * spaceBodies[i].size) >> 12;
      o.LessThanZeroZ = 0;
    } else {
      o.LessThanZeroZ = 1;
      o.OnScreen = 0;
    }
    if (o.SX < info.ClipX1 - o.SIZEX || o.SX > info.ClipX2 + o.SIZEX || o.SY < info.ClipY1 - o.SIZEY ||
        o.SY > info.ClipY2 + o.SIZEY)
      o.OnScreen = 0;
  }
}

SLONG StarField::SortCheck(UWORD a, UWORD b) const {
  const SLONG za = workingpoints[a % MAX_SPACE_BODIES].Z, zb = workingpoints[b % MAX_SPACE_BODIES].Z;
  if (za > zb) return -1;
  return za < zb ? 1 : 0;
}

void StarField::SortStars() {
  pointsThisTurn = 0;
  for (UWORD i = 0; i < MAX_SPACE_BODIES; ++i)
    if (workingpoints[i].Z > 0) drawOrder[pointsThisTurn++] = i;
  // Far to near, so that nearer bodies cover farther ones.
  std::sort(drawOrder.begin(), drawOrder.begin() + pointsThisTurn,
            [&](UWORD a, UWORD b) { return SortCheck(a, b) < 0; });
}

void StarField::draw_points(ULONG count, const ScreenPoint* points) {
  (void)count;
  _vec_mode = 3;
  const SLONG cx = info.WindowCentreX, cy = info.WindowCentreY;
  UBYTE* page = planetBlocks.size() >= PLANET_PAGE_BYTES ? planetBlocks.data() : nullptr;
  for (UWORD i = 0; i < pointsThisTurn; ++i) {
    const UWORD b = drawOrder[i];
    const ScreenPoint& p = points[b];
    if (!p.OnScreen) continue;
    const SpaceBody& body = spaceBodies[b];
    const SLONG left = p.SX - p.SIZEX + cx, top = p.SY - p.SIZEY + cy;
    SetRefreshZones(left, top, std::max<SLONG>(1, 2 * p.SIZEX), std::max<SLONG>(1, 2 * p.SIZEY), 3);
    if (p.SIZEX <= 0 || p.SIZEY <= 0 || body.type == PLANET_TYPE_POINT) {
      LqDrawPixel(left, top, kPointColour);
      continue;
    }
    if (b == currentPlanet && currentPlanet != 0) crossHair = {p.SX + cx, p.SY + cy};
    PolyPoint c[4];
    if (body.type <= PLANET_TYPE_GAS_GIANT) {
      const SLONG right = p.SX + p.SIZEX + cx, bottom = p.SY + p.SIZEY + cy;
      c[0] = corner(left, top, 0, 0);
      c[1] = corner(right, top, 127, 0);
      c[2] = corner(right, bottom, 127, 127);
      c[3] = corner(left, bottom, 0, 127);
      if (page) _vec_map = page + (body.type & 1) * 128 + (body.type / 2) * 128 * 256;
      // A held left button over another planet makes it the target: the view turns toward it
      // and no longer flies. Not once the approach has been ordered, so that the click that
      // confirms it cannot take the approach back: the view would then only turn, never arrive
      // at the orbit, and the screen could be left only with Esc.
      const SLONG mx = _lqDisplay.MMouseX, my = _lqDisplay.MMouseY;
      if (_lqDisplay.MLeftButton && mx > left && mx < right && my > top && my < bottom && b != currentPlanet &&
          IFCBase::gadID == -1 && body.type != PLANET_TYPE_SUN && phase < LDP_ZOOMIN) {
        snd.Sound(localPlayer, S_BUTTON2);
        currentPlanet = b;
        autopilot.currentplanet = b;
        autopilot.flightstate = UBYTE((autopilot.flightstate | 1) & ~2);
        viewerMode = VIEWER_MODE_NORMAL;
      }
    } else {
      const SLONG r = body.rotateAngle / 32;
      static constexpr SLONG kTex[4][2] = {{0, 0}, {63, 0}, {63, 63}, {0, 63}};
      for (SLONG j = 0; j < 4; ++j) {
        const SLONG a = (r - 512 * j) & 2047;
        c[j] = corner(p.SX + ((FlightSin(a) * p.SIZEX) >> 16) + cx, p.SY + ((FlightCos(a) * p.SIZEY) >> 16) + cy,
                      kTex[j][0], kTex[j][1]);
      }
      if (page) _vec_map = page + (body.type & 3) * 64 + (512 + ((body.type - 8) / 4) * 64) * 256;
    }
    if (page) drawQuad(c);
  }
}

// ---- kept with the flight, called by no screen ----

void StarField::MoveViewer() {
  if (currentPlanet != 0) return;
  cPoint& p = viewer[0].position;
  const auto step = [](SLONG& v, SLONG target, SLONG down, SLONG up) {
    if (v > target) v -= down;
    else if (v < target) v += up;
  };
  step(p.X, SYSTEM_VIEW_X, 64, 100);
  step(p.Y, SYSTEM_VIEW_Y, 64, 100);
  step(p.Z, SYSTEM_VIEW_Z, 64, 64);
  const auto snap = [](SLONG& v, SLONG target) {
    if (std::abs(v - target) < 128) v = target;
  };
  snap(p.X, SYSTEM_VIEW_X);
  snap(p.Y, SYSTEM_VIEW_Y);
  snap(p.Z, SYSTEM_VIEW_Z);
  if (IsAtSystemView()) viewerMode = VIEWER_MODE_NORMAL;
}

UBYTE StarField::IsAtSystemView() const {
  const cPoint& p = viewer[0].position;
  return p.X == SYSTEM_VIEW_X && p.Y == SYSTEM_VIEW_Y && p.Z == SYSTEM_VIEW_Z;
}

void StarField::DrawGalaxy() {
  PolyPoint c[4];
  static constexpr SLONG kTex[4][2] = {{0, 0}, {255, 0}, {255, 255}, {0, 255}};
  SLONG x1 = 640, y1 = 480, x2 = -1, y2 = -1;
  for (SLONG k = 0; k < 4; ++k) {
    const SLONG a = (galaxyAngle - 512 * k) & 2047;
    c[k] = corner(320 + ((FlightSin(a) * 192) >> 16), 240 + ((FlightCos(a) * 128) >> 16), kTex[k][0], kTex[k][1]);
    x1 = std::min(x1, c[k].X);
    y1 = std::min(y1, c[k].Y);
    x2 = std::max(x2, c[k].X);
    y2 = std::max(y2, c[k].Y);
  }
  SetRefreshZones(x1, y1, x2 - x1, y2 - y1, 3);
  if (planetBlocks.size() < PLANET_PAGE_BYTES) return;
  _vec_mode = 3;
  _vec_map = planetBlocks.data() + 640 * 256;
  drawQuad(c);
}

void StarField::MakeOrbitTrack(UWORD planet) {
  // The track takes the last 64 bodies, so that all of it lies within the arrays. Cleared, its
  // points stay points but on no orbit: at the origin and at distance 0.
  if (planet == 0) {
    for (UWORD i = kOrbitTrackFirst; i < MAX_SPACE_BODIES; ++i) {
      startpoints[i] = {0, 0, 0};
      spaceBodies[i].distanceFromSun = 0;
    }
    return;
  }
  const SLONG d = spaceBodies[planet % MAX_SPACE_BODIES].distanceFromSun;
  const cPoint sun = startpoints[0];
  for (UWORD k = 0; k < 64; ++k) {
    SpaceBody& b = spaceBodies[kOrbitTrackFirst + k];
    b = SpaceBody{};
    b.centreRef = k;
    b.type = PLANET_TYPE_POINT;
    b.size = 1;
    b.hostObject = 0;
    b.orbitSpeed = -1;
    b.distanceFromSun = d;
    const SLONG a = (galaxyAngle + 32 * k) & 2047;
    b.angleToSun = UWORD(a);
    startpoints[kOrbitTrackFirst + k] = {sun.X + ((FlightSin(a) * d) >> 15), sun.Y + ((FlightCos(a) * d) >> 16), sun.Z};
  }
}

UBYTE StarField::FindPlanet(UWORD x, UWORD y) const {
  const SLONG px = x, py = y;
  for (UBYTE i = 1; i <= PLANETS_PER_SYSTEM; ++i) {
    const ScreenPoint& p = outputpoints[i];
    if (p.SX - p.SIZEX < px && px < p.SX + p.SIZEX && p.SY - p.SIZEY < py && py < p.SY + p.SIZEY) return i;
  }
  return 0;
}

void StarField::DrawCrossHair() {
  const SLONG cx = crossHair.x, cy = crossHair.y;
  constexpr UBYTE kColour = 127;
  LqDrawLine(0, cy, cx - 64, cy, kColour);
  LqDrawLine(639, cy, cx + 64, cy, kColour);
  LqDrawLine(cx, 0, cx, cy - 64, kColour);
  LqDrawLine(cx, 479, cx, cy + 64, kColour);
  SetRefreshZones(cx, 0, 1, 479, 3);
  SetRefreshZones(0, cy, 639, 1, 3);
  if (planetBlocks.size() >= PLANET_PAGE_BYTES) {
    _vec_map = planetBlocks.data() + 576 * 256 + 128;
    const PolyPoint c[4] = {corner(cx - 64, cy - 64, 0, 0), corner(cx + 64, cy - 64, 128, 0),
                            corner(cx + 64, cy + 64, 128, 128), corner(cx - 64, cy + 64, 0, 128)};
    drawQuad(c);
  }
  SetRefreshZones(cx - 64, cy - 64, 128, 128, 3);
}
