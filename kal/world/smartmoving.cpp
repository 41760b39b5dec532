// Steering of smart movers: moves toward points, things, buildings and altitudes, turning and
// braking, walking around obstacles along their edge, waiting, flight and arrival.
#include "kal/world/smartmoving.h"

#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/core/control.h"
#include "kal/world/geometry.h"
#include "kal/kalassert.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"

namespace {

// Magnitude of a signed gap, used for turn, pitch and altitude differences that are compared
// against a step size.
SLONG absl(SLONG v) { return v < 0 ? -v : v; }

// Gives null for a handle that is not Valid, else the pointer the handle yields through its
// operator&, so callers can write `if (Thing* m = resolve(h))`.
Thing* resolve(const ThingIDX& h) { return h.Valid() ? h.operator&() : nullptr; }

}  // namespace

// ---- ScanRecord ------------------------------------------------------------------------------

ScanRecord::ScanRecord() {
  // Only the used flags are cleared; an xy slot is read only after its used flag is set.
  for (BBOOL& u : used) u = 0;
}

// An open-addressed set of 128 points with linear probing, hashed on (x + y) & 127; for example
// (512, 768) hashes to 1280 & 127 = 0. When all 128 slots are taken, the point is not stored.
void ScanRecord::Add(XY p) {
  // IsRecorded masks its argument the same way, so a point and its masked form are treated as one.
  p &= 0x7fff;
  SLONG h = (p.x + p.y) & 127;
  for (SLONG n = 0; n < 128; ++n, h = (h + 1) & 127)
    if (!used[h]) {
      used[h] = 1;
      xy[h] = p;
      return;
    }
}

BBOOL ScanRecord::IsRecorded(XY p) const {
  p &= 0x7fff;
  SLONG h = (p.x + p.y) & 127;
  // Slots are never freed, so an unused slot ends a probe chain; a full table stops after 128
  // probes.
  for (SLONG n = 0; n < 128 && used[h]; ++n, h = (h + 1) & 127)
    if (xy[h] == p) return 1;
  return 0;
}

void PassableTerrainScan::PerGrid() {
  // The first passable point ends the search: satisfied is set so a scan that checks it stops, and
  // the point is kept in goToXY.
  if (tgt.IsPassable(thing.impassableBits, &thing)) {
    satisfied = 1;
    foundAPlace = 1;
    goToXY = tgt;
  }
}

// ---- simple state changes --------------------------------------------------------------------

void SmartMovingThing::Init(UBYTE type, XY xy, UBYTE plyr, SWORD index, SLONG alt, const Vector& velVec) {
  MovingThing::Init(type, xy, plyr, index, alt, velVec);
  // The mover starts with impassableBits 1 and no route in progress (routeTries 0).
  impassableBits = 1;
  routeTries = 0;
}

void SmartMovingThing::StopMoving() {
  MovingThing::StopMoving();
  ClearAvoidActive();
  ClearRescanPath();
  ClearMoveToTgt();
}

void SmartMovingThing::ClearMoveToTgt() {
  // Drops the altitude goal and the looping mark together with the moving flag and the route
  // budget.
  tflags = UWORD(tflags & ~(TF_TO_ALTITUDE | TF_AVOID_LOOPING));
  mflags = UWORD(mflags & ~MF_MOVING_TO_TGT);
  routeTries = 0;
}

void SmartMovingThing::ClearAvoidActive() {
  mflags = UWORD(mflags & ~(MF_AVOID_MASK | MF_PASS_THROUGH));
  ClearAvoidLooping();
}

void SmartMovingThing::SetIsFlying() {
  mflags |= MF_FLYING;
  tflags |= TF_NO_GRAVITY;
  vec.angleZ = 300;
}

void SmartMovingThing::ClearIsFlying() {
  mflags = UWORD(mflags & ~(MF_FLYING | MF_CLIMBING | MF_DESCENDING));
  tflags = UWORD(tflags & ~TF_NO_GRAVITY);
}

// The desired pitch is kept in avoid's two 16-bit halves, low half in x and high half in y, so a
// flyer cannot hold an avoid point and a pitch at once. For example, -16 is stored as x = -16, y =
// -1, and reads back as 0xFFFFFFF0, which is -16.
SLONG SmartMovingThing::DesiredAngleZ() const { return SLONG(UWORD(avoid.x)) | SLONG(ULONG(UWORD(avoid.y)) << 16); }

void SmartMovingThing::SetDesiredAngleZ(SLONG a) {
  avoid.x = SWORD(a & 0xFFFF);
  avoid.y = SWORD(ULONG(a) >> 16);
}

// Resets the route budget, asks for a rescan and drops any avoid, building and thing target.
// Callers that want a building must set tgtBuilding after this call.
void SmartMovingThing::SetMoveToTgt(XY t) {
  tgt = t;
  routeTries = ROUTE_TRIES;
  tflags = UWORD(tflags & ~TF_TO_ALTITUDE);
  mflags |= MF_MOVING_TO_TGT;
  SetRescanPath();
  ClearAvoidActive();
  tgtBuilding.Invalidate();
  moveTgt.Invalidate();
}

// tgt is left alone here; PlanRoute copies the thing's position into tgt when it plans.
void SmartMovingThing::SetMoveToThing(Thing* tgtThing) {
  routeTries = ROUTE_TRIES;
  tflags = UWORD(tflags & ~TF_TO_ALTITUDE);
  mflags |= MF_MOVING_TO_TGT;
  SetRescanPath();
  ClearAvoidActive();
  tgtBuilding.Invalidate();
  moveTgt = tgtThing;
}

// Keeps tgt, avoid and routeTries; only the goal kind changes.
void SmartMovingThing::SetMoveToAlt(SLONG altTgt) {
  SetTgtAlt(altTgt);
  tflags |= TF_TO_ALTITUDE;
  mflags |= MF_MOVING_TO_TGT;
  tgtBuilding.Invalidate();
  moveTgt.Invalidate();
}

void SmartMovingThing::SetMoveToBuilding(Building* b) {
  // SetMoveToTgt invalidates tgtBuilding, so the building is assigned after it.
  SetMoveToTgt(b->loc);
  tgtBuilding = b;
}

void SmartMovingThing::SetMoveToInsideBuilding(Building* b, XY ref) {
  SetMoveToTgt(b->loc + ref);
  tgtBuilding = b;
  mflags |= MF_INSIDE_BUILDING;
}

void SmartMovingThing::SetMoveToTgtWithDir(XY t) {
  SetMoveToTgt(t);
  vec.angle = SWORD(loc.DirTo(t));
}

BBOOL SmartMovingThing::SetMoveToTgtTest(XY t) {
  // Passability is judged with the building targeted before this call, since SetMoveToTgt clears
  // it only afterwards. A failure marks the mover stuck for this turn only.
  if (t.IsPassable(impassableBits, tgtBuilding.IsBuilding(), this)) {
    SetMoveToTgt(t);
    return 1;
  }
  mflags |= MF_STUCK_NOW;
  return 0;
}

BBOOL SmartMovingThing::SetMoveInDir(SWORD angle, SWORD length, BBOOL stop) {
  // One draw picks the rotation for every retry. Each retry turns the heading by 128 units,
  // forward or back, so 16 tries cover the whole 2048-unit circle.
  const SLONG side = rnd(2);
  SLONG a = angle & 2047;  // any heading, taken modulo a turn so that the sine table is read inside
  for (SLONG n = 0; n < 16; ++n) {
    // The point is the mover's position plus the heading's offsets, as they come: across the
    // map's seam it lies off the map's edge, and the ranges and directions to it take the short
    // way round, and the arrival wraps the mover onto the map.
    const XY p(loc.x + ((_lqSinTable[a] * length) >> 16), loc.y + ((_lqSinTable[(a - 512) & 2047] * length) >> 16));
    if (p.IsPassable(impassableBits, this)) {
      SetMoveToTgtWithDir(p);
      if (!stop) mflags |= MF_PASS_THROUGH;
      return 1;
    }
    // 1920 is 2048 - 128, which turns the heading back by 128.
    a = side == 1 ? (a + 128) & 2047 : (a + 1920) & 2047;
  }
  // No heading gave a passable point, so the mover is marked stuck both now and lasting.
  ClearAvoidActive();
  mflags |= MF_STUCK_NOW | MF_STUCK;
  return 0;
}

void SmartMovingThing::PreMoveSituationCheck() {
  // Only a grounded mover that is not already avoiding and stands on impassable ground looks for a
  // nearby passable point. It passes through that point, marked anticlockwise.
  if (IsFlying() || IsAvoidActive() || loc.IsPassable(impassableBits, this)) return;
  PassableTerrainScan scan(*this, 2048);
  scan.Do();
  if (scan.foundAPlace) {
    avoid = scan.goToXY;
    mflags |= MF_PASS_THROUGH | MF_AVOID_ACW;
  }
}

// A square range below 1025 means at most 32 away, since 32 * 32 = 1024.
BBOOL SmartMovingThing::IsStoppedOn(XY xy) { return !IsMoving(256) && loc.SquareTrueRangeTo(xy) < 1025; }

Building* SmartMovingThing::TargetBuilding() { return tgtBuilding.IsBuilding(); }

// ---- ranges and turning ----------------------------------------------------------------------

void SmartMovingThing::VectorToWhereGoingTo(Vector& v) {
  // The aim follows a priority: a live target thing first, then for a walker the avoid point or
  // tgt at ground altitude. A flyer moving to an altitude aims at its own spot, so only the height
  // differs. Any other flyer aims at tgt.
  if (Thing* m = resolve(moveTgt)) {
    loc.AngleVectorTo(m->loc, v, altitude, m->Altitude());
  } else if (!IsFlying()) {
    const XY p = IsAvoidActive() ? avoid : tgt;
    loc.AngleVectorTo(p, v, altitude, p.AltAt());
  } else if (IsMovingToAlt()) {
    loc.AngleVectorTo(loc, v, altitude, TgtAlt());
  } else {
    loc.AngleVectorTo(tgt, v, altitude, tgt.AltAt());
  }
}

void SmartMovingThing::TurnToDesiredAngle() {
  BBOOL changed = 0;
  // Each call turns the heading and the pitch by at most twice the mass.
  const SLONG step = 2 * SLONG(mass);
  if (desiredAngle == vec.angle) {
    mflags = UWORD(mflags & ~MF_BRAKING);
  } else if (AltAboveGround() <= 0 || IsVectorable()) {
    const SLONG d = FindShortDistance(vec.angle, desiredAngle, 2048);
    // A gap of 256 units or more turns braking on. For example, with d = 300 and mass 20 the mover
    // brakes and turns by 40.
    if (absl(d) >= 256)
      mflags |= MF_BRAKING;
    else
      mflags = UWORD(mflags & ~MF_BRAKING);
    const SLONG turned = absl(d) <= step ? desiredAngle : vec.angle + (d < 0 ? -step : step);
    vec.angle = SWORD(turned & 2047);
    changed = 1;
  }
  if (IsFlying() && vec.angleZ != DesiredAngleZ()) {
    // The pitch gap is a plain difference, not wrapped round 2048.
    const SLONG d = DesiredAngleZ() - vec.angleZ;
    vec.angleZ = SWORD(absl(d) <= step ? DesiredAngleZ() : vec.angleZ + (d < 0 ? -step : step));
    changed = 1;
  }
  if (changed) ChangeMove(vec);
}

// ---- walking around obstacles ----------------------------------------------------------------

UBYTE SmartMovingThing::ScanAroundObstacle(XY start, BBOOL goClockwise, XY& waypoint, UBYTE maxSteps) {
  // Written without spaces: the report quotes the expression as it stands here.
  KAL_ASSERT(maxSteps <= MAX_SCANSTEPS+1, "thing", 717);
  Building* b = IsMovingToBuilding() ? TargetBuilding() : nullptr;
  // Returns maxSteps + 1 when the goal itself is impassable or when the walk loops. PlanRoute
  // treats that value as the worst result.
  if (!tgt.IsPassable(impassableBits, b, this)) return UBYTE(maxSteps + 1);
  XY p = start;
  waypoint = start;
  SLONG steps = 0;
  BBOOL first = 1;
  XY firstWaypoint = start;
  BBOOL firstTaken = 0;
  SLONG lastTakenStep = 0;
  // +128 rounds the 2048-unit direction to the nearest of eight 256-unit octants; for example,
  // 1000 gives (1128 >> 8) & 7 = 4.
  UBYTE dir = UBYTE(((start.DirTo(tgt) + 128) >> 8) & 7);
  // One hug in the opposite rotation sets the starting heading; the walk then hugs in the chosen
  // rotation.
  dir = UBYTE(HugTo(p, dir, impassableBits, !goClockwise, b) & 7);
  ScanRecord record;
  XY hit;
  for (;;) {
    if (record.IsRecorded(p)) {
      // On a loop, if the last waypoint taken came in the later half of the walk, the first
      // waypoint is used instead.
      if (lastTakenStep > steps / 2) waypoint = firstWaypoint;
      steps = maxSteps + 1;
      break;
    }
    dir = UBYTE(HugTo(p, dir, impassableBits, goClockwise, b) & 7);
    record.Add(p);
    p += hdxy2[dir];
    // The walk back to the mover is asked last: it is the costly question, and has no effect.
    if (first || (p.SquareRangeTo(loc) >= waypoint.SquareRangeTo(loc) &&
                  p.IsClearToMoveTo(loc, impassableBits, hit, this, b))) {
      waypoint = p;
      lastTakenStep = steps;
      if (!firstTaken) {
        firstWaypoint = p;
        firstTaken = 1;
      }
    }
    first = 0;
    // The walk ends as soon as the goal is in clear line from the current point.
    if (p.IsClearToMoveTo(tgt, impassableBits, hit, this, b)) break;
    if (++steps >= maxSteps) break;
  }
  return UBYTE(steps);
}

// The same edge walk, ignoring buildings, without the first-waypoint fallback on a loop.
UBYTE SmartMovingThing::ScanAroundObstacleIgnoringBuildings(XY start, BBOOL goClockwise, XY& waypoint,
                                                            UBYTE maxSteps) {
  KAL_ASSERT(maxSteps <= MAX_SCANSTEPS+1, "thing", 820);
  if (!tgt.IsPassable(impassableBits, this)) return UBYTE(maxSteps + 1);
  XY p = start;
  waypoint = start;
  SLONG steps = 0;
  BBOOL first = 1;
  UBYTE dir = UBYTE(((start.DirTo(tgt) + 128) >> 8) & 7);
  dir = UBYTE(HugToIgnoringBuildings(p, dir, impassableBits, !goClockwise) & 7);
  ScanRecord record;
  XY hit;
  for (;;) {
    if (record.IsRecorded(p)) {
      steps = maxSteps + 1;
      break;
    }
    dir = UBYTE(HugToIgnoringBuildings(p, dir, impassableBits, goClockwise) & 7);
    record.Add(p);
    p += hdxy[dir];
    if (first || (p.SquareRangeTo(loc) >= waypoint.SquareRangeTo(loc) &&
                  p.IsClearToMoveToIgnoringBuildings(loc, impassableBits, hit, this)))
      waypoint = p;
    first = 0;
    if (p.IsClearToMoveToIgnoringBuildings(tgt, impassableBits, hit, this)) break;
    if (++steps >= maxSteps) break;
  }
  return UBYTE(steps);
}

// ---- the steering step -----------------------------------------------------------------------

void SmartMovingThing::PlanRoute(XY& where) {
  Building* b = TargetBuilding();
  const BBOOL avoiding = IsAvoidActive();
  XY from;
  // A new leg is planned when not avoiding, when the waypoint was reached, or when the mover
  // stands on passable ground. An impassable goal is then swapped for the first unobstructed point
  // toward it, except for an Ethereal.
  if (!avoiding || (mflags & MF_WAYPOINT_REACHED) || loc.IsPassable(impassableBits, b, this)) {
    if (Thing* m = resolve(moveTgt)) tgt = m->loc;
    if (ttype != TT_ETHEREAL && !tgt.IsPassable(impassableBits, b, this))
      tgt = loc.FindFirstUnobstructedXY(tgt, impassableBits, this, b);
    where = tgt;
    from = avoiding ? avoid : loc;
  } else {
    where = avoid;
    from = loc;
  }
  XY hit;
  // A flyer never tests for a clear line. A clear line to the goal ends any avoid.
  if (IsFlying() || from.IsClearToMoveTo(where, impassableBits, hit, this, b)) {
    if (where == tgt) {
      if (avoiding) {
        ClearAvoidActive();
        desiredAngle = SWORD(loc.DirTo(tgt));
      }
      if (b != nullptr && !IsMovingToBuildingInsides()) {
        tgt = b->loc;
        desiredAngle = SWORD(loc.DirTo(tgt));
        // An outside-building goal becomes the point on the foundation radius at heading
        // desiredAngle + 1024. That is the edge of the building facing the mover.
        const SLONG r = foundationRadii[(b->FoundationSize() - 1) & 3];
        const SLONG base = (desiredAngle + 512) & 2047;
        tgt = XY(tgt.x + ((_lqSinTable[base + 512] * r) >> 16), tgt.y + ((_lqSinTable[base] * r) >> 16));
        where = tgt;
      }
    }
  } else {
    // A new walk is run when newly blocked, when a rescan is asked for, or when looping with the
    // blocking point at least 256 away (256 * 256 = 65536).
    if (!avoiding || (mflags & MF_RESCAN) || (IsAvoidLooping() && loc.SquareRangeTo(hit) >= 65536)) {
      XY wp[2];
      UBYTE steps[2];
      steps[0] = ScanAroundObstacle(hit, 0, wp[0], MAX_SCANSTEPS);
      // The clockwise walk is capped at one step past the anticlockwise count. With 10
      // anticlockwise steps it stops at 11, and the anticlockwise side wins, as it does on a tie
      // left after the cap.
      const UBYTE second = steps[0] + 1 < MAX_SCANSTEPS ? UBYTE(steps[0] + 1) : MAX_SCANSTEPS;
      steps[1] = ScanAroundObstacle(hit, 1, wp[1], second);
      ClearAvoidActive();
      SLONG side = -1;
      if (steps[0] < MAX_SCANSTEPS || steps[1] < MAX_SCANSTEPS) {
        side = steps[0] < steps[1] ? 0 : 1;
        routeTries = ROUTE_TRIES;
      } else {
        routeTries = UBYTE(routeTries - 1);
        if (routeTries == 0) {
          mflags |= MF_STUCK_NOW | MF_STUCK;
        } else {
          // Both walks looped, so the mover is marked as avoid-looping.
          if (steps[0] == MAX_SCANSTEPS + 1 && steps[1] == MAX_SCANSTEPS + 1) SetAvoidLooping();
          if (steps[0] != steps[1])
            side = steps[0] < steps[1] ? 0 : 1;
          else
            side = rnd(10) < 5 ? 0 : 1;
        }
      }
      if (side >= 0) {
        avoid = wp[side];
        // Side 0 came from the anticlockwise walk (goClockwise 0).
        mflags |= side == 0 ? UWORD(MF_PASS_THROUGH | MF_AVOID_ACW) : UWORD(MF_PASS_THROUGH | MF_AVOID_CW);
        desiredAngle = SWORD(loc.DirTo(avoid));
      }
    } else if (mflags & MF_WAYPOINT_REACHED) {
      // The walk goes on from the reached waypoint in the same rotation; avoid is both the start
      // and the new waypoint.
      const UBYTE steps = ScanAroundObstacle(avoid, (mflags & MF_AVOID_CW) != 0, avoid, MAX_SCANSTEPS);
      if (steps < MAX_SCANSTEPS) {
        desiredAngle = SWORD(loc.DirTo(avoid));
      } else {
        routeTries = UBYTE(routeTries - 1);
        if (routeTries == 0) {
          ClearAvoidActive();
          mflags |= MF_STUCK_NOW | MF_STUCK;
        }
      }
    }
    where = avoid;
  }
  // Each plan consumes the rescan request and the waypoint-reached mark.
  ClearRescanPath();
  mflags = UWORD(mflags & ~MF_WAYPOINT_REACHED);
}

void SmartMovingThing::FlightStep(XY& where) {
  auto aim = [&] {
    Vector v;
    VectorToWhereGoingTo(v);
    desiredAngle = v.angle;
    SetDesiredAngleZ(v.angleZ);
  };
  auto climb = [&] {
    // Each climb step lowers the desired pitch by 16 while it is at least 32; for example, 300
    // becomes 284. Pitch 0 is used for climbing to an altitude.
    if (DesiredAngleZ() >= 32) SetDesiredAngleZ(DesiredAngleZ() - 16);
    mflags |= MF_CLIMBING;
  };
  if (IsMovingToAlt()) {
    const SLONG d = TgtAlt() - altitude;
    // An altitude within 128 of the goal counts as arrived.
    if (absl(d) <= 128) {
      mflags |= MF_ARRIVED_NOW | MF_ARRIVED;
      mflags = UWORD(mflags & ~(MF_PASS_THROUGH | MF_MOVING_TO_TGT | MF_CLIMBING | MF_DESCENDING));
      ClearMoveToTgt();
      vel.Clear();
      vec.length = 0;
      setSpeed = 0;
    } else if (d > 0) {
      mflags = UWORD((mflags | MF_CLIMBING) & ~MF_DESCENDING);
      SetDesiredAngleZ(0);
    } else {
      mflags = UWORD((mflags | MF_DESCENDING) & ~MF_CLIMBING);
      SetDesiredAngleZ(1024);
    }
    return;
  }
  const SLONG h = AltAboveGround();
  if (!IsMovingToTgt()) {
    // Cruising height is kept between 2048 and 2112: the climb starts below 2048 and ends at 2112
    // or above.
    if (h < 2048)
      climb();
    else if ((mflags & MF_CLIMBING) && h >= 2112)
      mflags = UWORD(mflags & ~MF_CLIMBING);
    return;
  }
  const SLONG r = SquareTrueRangeToWhereGoingTo();
  // 147456 is 384 * 384. Farther than that, a flyer keeps its height before it aims.
  if (r > 147456) {
    if (h < 2048)
      climb();
    else if ((!(mflags & MF_CLIMBING) && TToggle()) || ((mflags & MF_CLIMBING) && h >= 2112)) {
      mflags = UWORD(mflags & ~MF_CLIMBING);
      aim();
    }
    return;
  }
  mflags = UWORD(mflags & ~MF_CLIMBING);
  // Within 20 (400 is 20 * 20) the flyer arrives and lands, unless its target thing flies or it is
  // an Ethereal.
  if (r <= 400) {
    mflags |= MF_ARRIVED_NOW | MF_ARRIVED;
    mflags = UWORD(mflags & ~(MF_PASS_THROUGH | MF_CLIMBING | MF_DESCENDING));
    Thing* m = resolve(moveTgt);
    if (!(m != nullptr && m->IsFlying()) && ttype != TT_ETHEREAL) ClearIsFlying();
    TransportIt(where, 1);
    ClearMoveToTgt();
    vel.Clear();
    vec.length = 0;
    setSpeed = 0;
  } else if (moveTgt.Valid() || TToggle4()) {
    aim();
  }
}

void SmartMovingThing::GroundArrival(XY where) {
  if (IsAvoidActive()) {
    if (routeTries > ROUTE_TRIES) {
      // A mover routed aside to wait for its goal's tile waits once it stands on the point
      // (at most 256 fast, within 32), a side-step's point it passes through included: running
      // past it turns back, braking on the sharp turns, until it stands there.
      if (IsStoppedOn(where)) mflags |= MF_AVOID_MASK;
    } else if (loc.SquareTrueRangeTo(where) <= 4096) {
      mflags |= MF_WAYPOINT_REACHED;
    }
  } else if (mflags & MF_PASS_THROUGH) {
    // Pass-through arrival uses SquareRangeTo rather than the true range, within 64.
    if (loc.SquareRangeTo(where) <= 4096) {
      mflags |= MF_ARRIVED_NOW | MF_ARRIVED;
      mflags = UWORD(mflags & ~MF_PASS_THROUGH);
    }
  } else if (IsStoppedOn(where)) {
    // A stop on the goal snaps the mover onto it and zeroes its motion.
    TransportIt(where, 1);
    vel.Clear();
    vec.length = 0;
    ClearMoveToTgt();
    mflags |= MF_ARRIVED_NOW | MF_ARRIVED;
    setSpeed = 0;
  }
}

namespace {

// The step's turn toward the desired heading. A walker already facing it only stops braking: the
// general turn would change nothing else, and no kind that walks turns in its own way (the one
// kind that does, the Ethereal, always flies). Every other case takes the kind's own turn.
inline void turnStep(SmartMovingThing& t) {
  if (t.desiredAngle == t.vec.angle && !t.IsFlying())
    t.mflags = UWORD(t.mflags & ~MF_BRAKING);
  else
    t.TurnToDesiredAngle();
}

}  // namespace

void SmartMovingThing::Physics() {
  // The one-turn arrival and stuck marks last only for the turn that sets them.
  mflags = UWORD(mflags & ~(MF_ARRIVED_NOW | MF_STUCK_NOW));

  // The turn's phase is asked first: it rules out all but one mover in 32.
  if (((SLONG(idx) + SLONG(control.Turn)) & 31) == 0 && !IsMovingToTgt() && !IsDead() &&
      !loc.IsPassable(impassableBits, this)) {
    PassableTerrainScan scan(*this, 2048);
    scan.Do();
    if (scan.foundAPlace) {
      // MF_AVOID_CW is set only for the StartAMove call and cleared right after it.
      mflags |= MF_AVOID_CW;
      StartAMove(scan.goToXY);
      mflags = UWORD(mflags & ~MF_AVOID_CW);
    }
  }

  // The rescue runs even for a mover out of the world; nothing after this line does.
  if (tflags & TF_OUT_OF_WORLD) return;

  if (IsAvoidWaiting()) {
    if (Thing* m = resolve(moveTgt)) tgt = m->loc;
    // A waiting mover resumes when TToggle4 returns nonzero and its goal tile needs no avoiding.
    // Otherwise each turn uses up one try, and running out marks it stuck and refills the budget.
    if (TToggle4() && !NeedToAvoid(tgt.GridtileAt())) {
      ClearAvoidActive();
      routeTries = ROUTE_TRIES;
    } else {
      routeTries = UBYTE(routeTries - 1);
      if (routeTries == 0) {
        routeTries = ROUTE_TRIES;
        ClearAvoidActive();
        mflags |= MF_STUCK_NOW | MF_STUCK;
      }
    }
    if (TToggle()) desiredAngle = SWORD(loc.DirTo(tgt));
    // setSpeed is held at 0 through the base physics, so the waiting mover only turns in place,
    // and is then restored.
    const SWORD held = setSpeed;
    setSpeed = 0;
    turnStep(*this);
    MovingThing::Physics();
    setSpeed = held;
    return;
  }

  // A mover with no speed and no goal only turns.
  if (setSpeed <= 0 && !IsMovingToTgt()) {
    turnStep(*this);
    MovingThing::Physics();
    return;
  }

  XY where = tgt;
  // The ground arrival test needs a goal point: a move to a target point has one. A flyer that
  // lands on arrival this turn takes the test too, on the point it landed at.
  const BBOOL groundGoal = IsMovingToTgt() && !IsMovingToAlt();
  if (groundGoal) {
    // A route is replanned on a rescan request or a reached waypoint. A thing target also replans
    // when TToggle4 returns nonzero and no avoid is active.
    if ((mflags & (MF_RESCAN | MF_WAYPOINT_REACHED)) || (moveTgt.Valid() && TToggle4() && !IsAvoidActive()))
      PlanRoute(where);
    else
      where = IsAvoidActive() ? avoid : tgt;
    if (TToggle()) desiredAngle = SWORD(loc.DirTo(where));
  }

  if (IsFlying()) FlightStep(where);

  turnStep(*this);
  MovingThing::Physics();

  if (!IsFlying() && groundGoal) GroundArrival(where);
}

void SmartMovingThing::WriteSmartPart(SmartRecord& r) const {
  // WriteSmartPart and ReadSmartPart copy the same seven fields, so a field added to one must be
  // added to the other.
  r.avoid = avoid;
  r.mflags = mflags;
  r.desiredAngle = desiredAngle;
  r.tgtBuilding = tgtBuilding;
  r.moveTgt = moveTgt;
  r.impassableBits = impassableBits;
  r.routeTries = routeTries;
}

void SmartMovingThing::ReadSmartPart(const SmartRecord& r) {
  avoid = r.avoid;
  mflags = r.mflags;
  desiredAngle = r.desiredAngle;
  tgtBuilding = r.tgtBuilding;
  moveTgt = r.moveTgt;
  impassableBits = r.impassableBits;
  routeTries = r.routeTries;
}
