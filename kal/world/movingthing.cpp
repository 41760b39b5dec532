// The physics of moving things: velocity and gravity, flight, landing with bounce, ground
// following with friction and sliding, tile changes, splashes, carrying and dragging.
#include "kal/world/movingthing.h"

#include <cstring>

#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/core/control.h"
#include "kal/display/nibble.h"
#include "kal/world/geometry.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"

const SWORD terrainFriction[8] = {512, 704, 448, 320, 384, 384, 256, 320};
const SWORD terrainBounce[8] = {16, 1, 32, 50, 64, 40, 25, 60};

SLONG ComponentLength(const ComponentVector& v) { return v.Length(); }

namespace {

// Stores a position in one write. The wrap at the end of a step reads the position whole; after
// two half-writes the processor would stall to join them.
inline void storeWhole(XY& to, SLONG x, SLONG y) {
  const ULONG bits = ULONG(UWORD(x)) | (ULONG(UWORD(y)) << 16);
  std::memcpy(&to, &bits, sizeof bits);
}

// The rare cases of a step, out of line so that the common one (a thing on the ground staying
// there) keeps its values in registers. fx and fy are the projected position in 65536ths.

// Still above the ground: the thing moves to the projected point and height.
[[gnu::noinline]] void flyStep(MovingThing& t, SLONG fx, SLONG fy, SLONG newAlt, SWORD oldBaseAlt) {
  t.loc = XY(fx >> 16, fy >> 16);
  t.fracX = UBYTE((fx >> 8) & 255);
  t.fracY = UBYTE((fy >> 8) & 255);
  t.altitude = newAlt < 0 ? 0 : newAlt;
  if (t.setSpeed > 0 && t.IsFlying()) {
    Normal none = MovingThing::UnknownNormal();  // a flying thing's speed does not depend on the ground
    t.SetSpeedHandler(none, oldBaseAlt);
    t.vec.length = t.momentumSpeed;
    t.vec.ComputeComponentVector(t.vel);
  }
  t.vel.ComputeVector(t.vec);
}

// Landing: damage from a hard fall, and a bounce off the ground by its terrain.
[[gnu::noinline]] void landStep(MovingThing& t, SLONG fx, SLONG fy) {
  t.altitude = t.baseAlt;
  t.loc = XY(fx >> 16, fy >> 16);
  t.fracX = UBYTE((fx >> 8) & 255);
  t.fracY = UBYTE((fy >> 8) & 255);
  const SLONG damage = (t.vel.dz >> 6) / 16;
  if (damage > 0) t.Damage(damage, nullptr);
  const Normal n = t.loc.NormalAt();
  const SLONG dz = t.vel.dz < 0 ? -SLONG(t.vel.dz) : t.vel.dz;
  t.vel.dz = SWORD((dz * terrainBounce[t.loc.TerrainAt() & 7]) >> 8);
  t.vel.dx = SWORD(t.vel.dx + (SLONG(t.vel.dz) * n.NX) / 256);
  t.vel.dy = SWORD(t.vel.dy + (SLONG(t.vel.dz) * n.NY) / 256);
  t.vel.ComputeVector(t.vec);
}

// On the ground: a sliding thing gathers speed downhill (the normal is kept for the speed
// handler), then friction slows an undriven one by its speed taken before the slide.
[[gnu::noinline]] void slideAndRub(MovingThing& t, bool slides, bool rubs, Normal& n) {
  const SLONG speed = rubs ? t.vel.Length() : 0;
  if (slides) {
    n = t.loc.NormalAt();
    const SLONG k = (t.vel.dz < 0 ? -SLONG(t.vel.dz) : t.vel.dz) >> 1;
    t.vel.dx = SWORD(t.vel.dx + (n.NX * k) / 256);
    t.vel.dy = SWORD(t.vel.dy + (n.NY * k) / 256);
  }
  if (rubs && speed != 0) {
    const SLONG f = terrainFriction[t.loc.TerrainAt() & 7];
    if (speed <= f) {
      t.vel.Clear();
    } else {
      const SLONG r = ((speed - f) << 6) / speed;
      t.vel.dx = SWORD((SLONG(t.vel.dx) * r) >> 6);
      t.vel.dy = SWORD((SLONG(t.vel.dy) * r) >> 6);
      t.vel.dz = SWORD((SLONG(t.vel.dz) * r) >> 6);
    }
  }
}

}  // namespace

void MovingThing::Init(UBYTE type, XY xy, UBYTE plyr, SWORD index, SLONG alt, const Vector& velVec) {
  Thing::Init(type, xy, plyr, index);
  vec = velVec;
  vec.ComputeComponentVector(vel);
  acc.Clear();
  altitude = alt;
  mass = 16;
}

void MovingThing::ChangeMove(const ComponentVector& velVec) {
  vel = velVec;
  vel.ComputeVector(vec);
}

BBOOL MovingThing::IsMoving() const { return vel.dx != 0 || vel.dy != 0 || vel.dz != 0 || altitude > baseAlt; }

BBOOL MovingThing::IsMoving(SWORD speedThreshold) const { return vec.length > speedThreshold || altitude > baseAlt; }

BBOOL MovingThing::IsFacingWithinArc(Thing* t, SWORD arc) {
  SLONG d = FindShortDistance(vec.angle, DirTo(t), 2048);
  if (d < 0) d = -d;
  return arc >= d;
}

void MovingThing::VectorAwayFrom(Thing& effector, SLONG length, BBOOL groundEffect) {
  Vector v;
  effector.loc.AngleVectorTo(loc, v, effector.Altitude(), altitude);
  if (groundEffect && AltAboveGround() < 129) v.angleZ = SWORD(rnd(128) * 2);
  v.length = SWORD(length);
  ChangeMove(v);
}

XY MovingThing::UnwindLastMove(SLONG& lastAlt) const {
  lastAlt = altitude - (vel.dz >> 3);
  return XY(((SLONG(loc.x) << 16) + (SLONG(fracX) << 8) - (SLONG(vel.dx) << 10)) >> 16,
            ((SLONG(loc.y) << 16) + (SLONG(fracY) << 8) - (SLONG(vel.dy) << 10)) >> 16);
}

XY MovingThing::ProjectNextMove(SLONG& nextAlt) const {
  nextAlt = altitude + (vel.dz >> 3);
  return XY(((SLONG(loc.x) << 16) + (SLONG(fracX) << 8) + (SLONG(vel.dx) << 10)) >> 16,
            ((SLONG(loc.y) << 16) + (SLONG(fracY) << 8) + (SLONG(vel.dy) << 10)) >> 16);
}

void MovingThing::Relink(GridTile* oldTile, SLONG debugCode, BBOOL notify) {
  GridTile* now = loc.GridtileAt();
  if (now == oldTile) return;
  globalDebug = debugCode;
  oldTile->Remove(this);
  now->Add(this);
  if (notify) NewGridUpdate(now);
}

inline bool MovingThing::RestStep() {
  const UWORD flags = tflags;
  // Sliding and friction want the general step, as does a thing out of the world.
  if (flags & (TF_OUT_OF_WORLD | TF_SLIDE | TF_FRICTION)) return false;
  if ((vel.dx | vel.dy | vel.dz | acc.dx | acc.dy | acc.dz) != 0) return false;
  // Undriven, or told to stand and standing: no speed handler would be asked.
  const SWORD set = setSpeed;
  if (set != -1 && (set != 0 || momentumSpeed != 0)) return false;
  const SLONG oldAlt = altitude, oldBase = baseAlt;
  if (oldAlt > oldBase) return false;  // in the air
  // The general step's test for flight after a turn's gravity, at the point the thing stands on.
  const SWORD vdz = SWORD(-((flags & TF_NO_GRAVITY) ? 0 : kal.planet.gravity));
  const GroundPoint ground = loc.GroundAt();
  if (oldAlt + (vdz >> 3) > ground.alt) return false;
  // The general step's vertical speed from the ground's rise: only with none does the thing stay
  // at rest.
  if (SWORD((ground.alt - SWORD(oldBase)) << 3) != 0) return false;
  // What the general step leaves: the polar form of no velocity is no length and a level pitch
  // (the heading kept), whose components are none; with no level speed the thing keeps its place
  // and the ground already read. It neither splashes (no length) nor discovers (not moving).
  baseAlt = ground.alt;
  shade = ground.shade;
  altitude = ground.alt;
  vel.Clear();
  vec.angleZ = 512;
  vec.length = 0;
  loc &= 0x7fff;
  return true;
}

void MovingThing::Physics() {
  if (!RestStep()) FullStep();
}

[[gnu::noinline]] void MovingThing::FullStep() {
  // The height the step starts at, for the splash test at its end (the sea level does not change
  // during a step).
  const SLONG startAlt = altitude;
  if (!(tflags & TF_OUT_OF_WORLD)) {
    // The step's inputs are held in locals: the byte stores below (the fractions, the shade) may
    // alias any member as far as the compiler knows, and would make it read each one again.
    const XY oldLoc = loc;
    const UWORD flags = tflags;
    const SLONG oldAlt = altitude;
    const SWORD oldBaseAlt = SWORD(baseAlt);
    const BBOOL onGround = oldAlt <= baseAlt;

    const SWORD vdx = SWORD(vel.dx + acc.dx);
    const SWORD vdy = SWORD(vel.dy + acc.dy);
    const SWORD vdz = SWORD(vel.dz + acc.dz - ((flags & TF_NO_GRAVITY) ? 0 : kal.planet.gravity));
    vel.Set(vdx, vdy, vdz);

    const SLONG newAlt = oldAlt + (vdz >> 3);
    // The projected position in 65536ths, wanted only by the rare cases below. With no level speed
    // the projected point is the start point: a fraction shifted by 8 stays below 65536 and never
    // carries into the whole part.
    const auto projected = [&](SLONG& fx, SLONG& fy) {
      fx = (SLONG(oldLoc.x) << 16) + (SLONG(fracX) << 8) + (SLONG(vdx) << 10);
      fy = (SLONG(oldLoc.y) << 16) + (SLONG(fracY) << 8) + (SLONG(vdy) << 10);
    };
    XY newLoc = oldLoc;
    if ((vdx | vdy) != 0) {
      SLONG fx, fy;
      projected(fx, fy);
      newLoc = XY(fx >> 16, fy >> 16);
    }
    const GroundPoint ground = newLoc.GroundAt();
    baseAlt = ground.alt;
    shade = ground.shade;

    if (newAlt > ground.alt) {
      SLONG fx, fy;
      projected(fx, fy);
      flyStep(*this, fx, fy, newAlt, oldBaseAlt);
    } else if (!onGround) {
      SLONG fx, fy;
      projected(fx, fy);
      landStep(*this, fx, fy);
      // A frozen creature that lands hard shatters and is freed by the landing's damage: the
      // step of a thing that is gone ends here, with no move to a new tile's list.
      if (!Valid()) return;
    } else {
      altitude = ground.alt;
      const SWORD set = setSpeed;
      // Only friction wants the speed, taken before any slide.
      const BBOOL rubs = set == -1 && (flags & TF_FRICTION);
      // The ground's normal is worked out where it is wanted: a sliding thing always wants it,
      // the speed handler only for a thing that walks on the ground.
      Normal n = UnknownNormal();
      if (rubs || (flags & TF_SLIDE)) slideAndRub(*this, flags & TF_SLIDE, rubs, n);
      vel.dz = SWORD((ground.alt - oldBaseAlt) << 3);
      if (set != -1 && !(flags & TF_SLIDE)) {
        // The speed handler sets the length: only the direction is wanted (the handler does not
        // read it).
        vel.ComputeDirection(vec);
        // A thing told to stand that is at rest stays at rest through every kind's handler,
        // which then changes nothing (nor the normal): it is not asked.
        if (set != 0 || momentumSpeed != 0) SetSpeedHandler(n, oldBaseAlt);
        vec.length = momentumSpeed;
      } else {
        vel.ComputeVector(vec);
      }
      vec.ComputeComponentVector(vel);
      // With no level speed the position and its fractions stay as they are.
      if (vel.dx != 0 || vel.dy != 0) {
        const SLONG fx = (SLONG(loc.x) << 16) + (SLONG(fracX) << 8) + (SLONG(vel.dx) << 10);
        const SLONG fy = (SLONG(loc.y) << 16) + (SLONG(fracY) << 8) + (SLONG(vel.dy) << 10);
        storeWhole(loc, fx >> 16, fy >> 16);
        fracX = UBYTE((fx >> 8) & 255);
        fracY = UBYTE((fy >> 8) & 255);
      }
      // A thing at rest or keeping its pace ends where the step was first projected, whose height
      // and shade are already in hand: nothing since has changed the ground.
      if (loc != newLoc) loc.EverythingAt(baseAlt, shade);
      altitude = baseAlt;
    }
    // The tile changed when the tile bits of either coordinate did.
    if (((loc.x ^ oldLoc.x) | (loc.y ^ oldLoc.y)) & 0x7f00) Relink(oldLoc.GridtileAt(), 17, 1);
  }

  const SLONG sea = kal.planet.seaLevel;
  if (TToggle4() && IsASplasher() && altitude <= sea + 1024 && vec.length >= 128 && loc.TerrainAt() <= TERRAIN_SHALLOW) {
    if (!(sea < startAlt) && sea > altitude)
      Effect::Create(EF_BUBBLE, loc, altitude, Vector(0, 0, 128), 0, 0, 0, nullptr);
    else
      Effect::Create(EF_SPLASH, loc, sea > baseAlt ? sea : baseAlt, zeroVector, 0, 0, 0, nullptr);
  }
  // Uncovering the map changes only this machine's view of it.
  if ((tflags & TF_DISCOVERS) && TToggle4() && player == localPlayer && IsMoving(32)) Discover();
  loc &= 0x7fff;
}

void MovingThing::TransportIt(XY t, BBOOL xyOnly) {
  const XY wrapped = t & 0x7fff;
  GridTile* oldTile = loc.GridtileAt();
  GridTile* now = wrapped.GridtileAt();
  if (now != oldTile) {
    globalDebug = 18;
    oldTile->Remove(this);
    now->Add(this);
    NewGridUpdate(now);
  }
  loc = wrapped;
  loc.EverythingAt(baseAlt, shade);
  fracX = 0;
  fracY = 0;
  momentumSpeed = 0;
  if (!xyOnly) altitude = baseAlt;
}

void MovingThing::BindItWith(MovingThing& carrier) {
  GridTile* oldTile = loc.GridtileAt();
  loc = carrier.loc;
  vel = carrier.vel;
  altitude = carrier.altitude;
  if (carrier.IsFlying()) {
    // The load hangs under a flying carrier by the height of its own image.
    MyFrame* frame = GetFrame();
    const MyElement* first = frame ? frame->firstElement.get() : nullptr;
    const SLONG y = first ? first->y : 0;
    altitude -= ((-y) >> 1) << 6;
  } else {
    loc.x = SWORD(loc.x - (vel.dx >> 4));
    loc.y = SWORD(loc.y - (vel.dy >> 4));
    altitude -= vel.dz >> 3;
  }
  loc.EverythingAt(baseAlt, shade);
  if (altitude <= baseAlt) {
    altitude = baseAlt;
    if (TToggle4() && (vel.dx != 0 || vel.dy != 0) && loc.TerrainAt() > TERRAIN_SHALLOW) {
      const SLONG pitch = carrier.vec.angleZ - 256;
      Effect::Create(EF_TURBO, loc, altitude, Vector(carrier.vec.angle, pitch < 0 ? 0 : pitch, carrier.vec.length >> 1),
                     0, 0, 8, nullptr);
      if (carrier.IsFlying()) Sound(S_SKID);
    }
  }
  acc = carrier.acc;
  momentumSpeed = carrier.momentumSpeed;
  Relink(oldTile, 19, 0);
}

namespace {

// Turns from dir, one eighth at a time, until passability changes: toward the obstacle when dir
// is open, away from it when blocked; the direction returned is the last open one.
template <class Passable>
SBYTE hugWalk(UBYTE dir, BBOOL goClockwise, Passable passable) {
  dir &= 7;
  const BBOOL p0 = passable(dir);
  const SLONG turn = (p0 && goClockwise) || (!p0 && !goClockwise) ? 1 : -1;
  for (SLONG n = 0; n < 8; ++n) {
    const UBYTE before = dir;
    dir = UBYTE((dir + turn) & 7);
    if (passable(dir) != p0) return SBYTE(p0 ? before : dir);
  }
  return SBYTE(dir);
}

}  // namespace

SBYTE MovingThing::HugTo(XY xy, UBYTE dir, UBYTE impassableBits, BBOOL goClockwise, Building* tgtB) {
  // Neighbouring directions often fall on the same tile: its clutter is rated once.
  const GridTile* rated = nullptr;
  SLONG clutter = 0;
  return hugWalk(dir, goClockwise, [&](UBYTE d) {
    return (xy + hdxy2[d]).IsPassable(impassableBits, tgtB, this, rated, clutter);
  });
}

SBYTE MovingThing::HugToIgnoringBuildings(XY xy, UBYTE dir, UBYTE impassableBits, BBOOL goClockwise) {
  return hugWalk(dir, goClockwise, [&](UBYTE d) { return (xy + hdxy[d]).IsPassable(impassableBits, this); });
}

BBOOL MovingThing::IsScreenPointInside(SWORD x, SWORD y, SWORD sx, SWORD sy) {
  return Thing::IsScreenPointInside(x, SWORD(y - (AltAboveGround() >> 6)), sx, sy);
}

void MovingThing::DrawOnMap(SWORD x, SWORD y) {
  MyFrame* frame = Thing::GetFrame();  // the cursor held to the animation's frames
  if (!frame) return;
  DrawMyShadowFrame(x, y, frame, BaseColor(), 0);
  const SLONG h = AltAboveGround() >> 6;
  // A raised thing catches more light.
  const SLONG s = shade != 0 ? shade + h / 2 : 0;
  DrawFrameShaded(x, SWORD(y - h), frame, s);
}

void MovingThing::WriteMovingPart(MovingRecord& r) const {
  r.altitude = altitude;
  r.mass = mass;
  r.vel = vel;
  r.acc = acc;
  r.vec = vec;
  r.setSpeed = setSpeed;
  r.momentumSpeed = momentumSpeed;
  r.fracX = fracX;
  r.fracY = fracY;
}

void MovingThing::ReadMovingPart(const MovingRecord& r) {
  altitude = r.altitude;
  mass = r.mass;
  vel = r.vel;
  acc = r.acc;
  vec = r.vec;
  setSpeed = r.setSpeed;
  momentumSpeed = r.momentumSpeed;
  fracX = r.fracX;
  fracY = r.fracY;
}
