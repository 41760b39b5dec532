// The steering branch `SmartMovingThing`: moving toward points, things, buildings and altitudes,
// turning and braking, walking around obstacles, waiting, rescue from impassable ground.
#pragma once
#include "kal/world/movingthing.h"
#include "kal/world/scan.h"

enum : UWORD {
  MF_AVOID_CW = 0x0001,
  MF_AVOID_ACW = 0x0002,
  MF_AVOID_MASK = 0x0003,
  MF_RESCAN = 0x0004,
  MF_WAYPOINT_REACHED = 0x0008,
  MF_MOVING_TO_TGT = 0x0010,
  MF_ARRIVED_NOW = 0x0020,
  MF_STUCK_NOW = 0x0040,
  MF_INSIDE_BUILDING = 0x0080,
  MF_STUCK = 0x0100,
  MF_ARRIVED = 0x0200,
  MF_FLYING = 0x0400,
  MF_IGNORE_CLUTTER = 0x0800,
  MF_PASS_THROUGH = 0x1000,
  MF_BRAKING = 0x2000,
  MF_CLIMBING = 0x4000,
  MF_DESCENDING = 0x8000,
};

constexpr UBYTE MAX_SCANSTEPS = 120;
constexpr UBYTE ROUTE_TRIES = 20;

#pragma pack(push, 1)
// The SmartMovingThing members in a save record (offsets 61-76).
struct SmartRecord {
  XY avoid;  // also the wanted pitch in flight
  UWORD mflags;
  SWORD desiredAngle;
  ThingIDX tgtBuilding;
  ThingIDX moveTgt;
  UBYTE impassableBits;
  UBYTE routeTries;
};
#pragma pack(pop)
static_assert(sizeof(SmartRecord) == 16);
static_assert(offsetof(SmartRecord, tgtBuilding) == 8);
static_assert(offsetof(SmartRecord, impassableBits) == 14);

// A set of visited points for obstacle walking (open addressing, 128 slots).
struct ScanRecord {
  XY xy[128];
  BBOOL used[128];
  ScanRecord();
  void Add(XY p);
  BBOOL IsRecorded(XY p) const;
};

class SmartMovingThing : public MovingThing {
 public:
  XY avoid;  // also the wanted pitch in flight, see DesiredAngleZ
  UWORD mflags;
  SWORD desiredAngle;
  HeldIDX tgtBuilding;
  HeldIDX moveTgt;
  UBYTE impassableBits;
  UBYTE routeTries;
  // Fixed for the kind of mover (an Ethereal always flies); not part of any record.
  const BBOOL alwaysFlies;

  explicit SmartMovingThing(BBOOL flies = 0) : alwaysFlies(flies) {}

  // Final, so that the movers' own calls are direct: a kind that always flies says so through
  // `alwaysFlies`, set when it is made.
  BBOOL IsFlying() final { return alwaysFlies || (mflags & MF_FLYING) != 0; }
  BBOOL IsIgnoreClutter() override { return (mflags & MF_IGNORE_CLUTTER) != 0; }
  using MovingThing::Init;
  void Init(UBYTE type, XY xy, UBYTE plyr, SWORD index, SLONG alt, const Vector& velVec) override;
  void StopMoving() override;
  void Physics() override;
  void SetSpeedHandler(Normal& nm, SWORD oldBaseAlt) override;

  // ---- slots 40-45 ----
  virtual void StartAMove(XY tgtXY) {}
  virtual BBOOL IsDoneMovingToTgt() { return (mflags & MF_ARRIVED_NOW) != 0; }
  virtual BBOOL IsStuck() { return (mflags & MF_STUCK_NOW) != 0; }
  virtual void TurnToDesiredAngle();
  // The square of the true range to where the move heads. A caller that only asks whether it
  // exceeds `beyond` may be given any value above `beyond` for a range known to do so (the goal's
  // height is then not read).
  static constexpr int64_t kExactRange = INT64_MAX;
  virtual SLONG SquareTrueRangeToWhereGoingTo(int64_t beyond = kExactRange);
  virtual void VectorToWhereGoingTo(Vector& v);

  UBYTE ScanAroundObstacle(XY start, BBOOL goClockwise, XY& waypoint, UBYTE maxSteps);
  UBYTE ScanAroundObstacleIgnoringBuildings(XY start, BBOOL goClockwise, XY& waypoint, UBYTE maxSteps);
  void SetMoveToTgt(XY t);
  void SetMoveToThing(Thing* tgtThing);
  void SetMoveToAlt(SLONG altTgt);
  void SetMoveToBuilding(Building* b);
  void SetMoveToInsideBuilding(Building* b, XY ref);
  void SetMoveToTgtWithDir(XY t);
  BBOOL SetMoveToTgtTest(XY t);
  BBOOL SetMoveInDir(SWORD angle, SWORD length, BBOOL stop);
  void PreMoveSituationCheck();
  BBOOL IsStoppedOn(XY xy);

  void ClearMoveToTgt();
  void SetRescanPath() { mflags |= MF_RESCAN; }
  void ClearRescanPath() { mflags = UWORD(mflags & ~MF_RESCAN); }
  BBOOL IsRescanNeeded() const { return (mflags & MF_RESCAN) != 0; }
  void ClearAvoidActive();
  BBOOL IsAvoidActive() const { return (mflags & MF_AVOID_MASK) != 0; }
  BBOOL IsAvoidWaiting() const { return (mflags & MF_AVOID_MASK) == MF_AVOID_MASK; }
  void SetAvoidLooping() { tflags |= TF_AVOID_LOOPING; }
  void ClearAvoidLooping() { tflags = UWORD(tflags & ~TF_AVOID_LOOPING); }
  BBOOL IsAvoidLooping() const { return (tflags & TF_AVOID_LOOPING) != 0; }
  BBOOL IsMovingToAlt() const { return (tflags & TF_TO_ALTITUDE) != 0; }
  BBOOL IsMovingToTgt() const { return (mflags & MF_MOVING_TO_TGT) != 0; }
  BBOOL IsMovingToBuilding() const { return tgtBuilding.Valid(); }
  BBOOL IsMovingToBuildingInsides() const { return (mflags & MF_INSIDE_BUILDING) != 0; }
  void SetIgnoreClutter() { mflags |= MF_IGNORE_CLUTTER; }
  void ClearIgnoreClutter() { mflags = UWORD(mflags & ~MF_IGNORE_CLUTTER); }
  void SetIsFlying();
  void ClearIsFlying();
  SLONG DesiredAngleZ() const;
  void SetDesiredAngleZ(SLONG a);

  void WriteSmartPart(SmartRecord& r) const;
  void ReadSmartPart(const SmartRecord& r);

 private:
  Building* TargetBuilding();
  void PlanRoute(XY& where);
  void FlightStep(XY& where);
  void GroundArrival(XY where);
};

// Finds the nearest passable point for a smart mover, ring by ring.
class PassableTerrainScan : public PolarRangeScan {
 public:
  PassableTerrainScan(SmartMovingThing& t, ULONG rng) : PolarRangeScan(t.loc, rng, 0), thing(t) {}
  void PerGrid() override;
  BBOOL foundAPlace = 0;
  XY goToXY{};
  SmartMovingThing& thing;
};

// Inline, as the speed handler asks it on every walker's step.
inline SLONG SmartMovingThing::SquareTrueRangeToWhereGoingTo(int64_t beyond) {
  if (Thing* m = moveTgt.Valid() ? &moveTgt : nullptr) return SLONG(loc.SquareTrueRangeTo(m->loc, altitude, m->Altitude()));
  const BBOOL flying = IsFlying();
  if (flying && IsMovingToAlt()) return SLONG(loc.SquareTrueRangeTo(loc, altitude, TgtAlt()));
  const XY p = flying || !IsAvoidActive() ? tgt : avoid;
  // The ground's height anywhere lies within twice a corner height's range. With the mover below
  // 2^17 the height part is below 2^30 and the level part below 2^29: their sum neither wraps nor
  // falls below the level part, so a level distance past `beyond` settles the question.
  if (altitude < 131072 && altitude > -131072) {
    const ULONG level = loc.SquareRangeTo(p);
    if (int64_t(level) > beyond) return SLONG(level);
  }
  return SLONG(loc.SquareTrueRangeTo(p, altitude, p.AltAt()));
}

// Inline: every walker's step sets its speed through it.
inline void SmartMovingThing::SetSpeedHandler(Normal& nm, SWORD oldBaseAlt) {
  // A mover of no mass (a damaged save) stops as one of mass 1, so the stopping distance stays
  // defined; its square is taken in 64 bits, so that a fast light mover's does not wrap and brake
  // it at random.
  const SLONG m = mass != 0 ? mass : 1;
  auto brake = [&] { momentumSpeed = momentumSpeed <= SLONG(mass) ? SWORD(0) : SWORD(momentumSpeed - mass); };
  // A point passed through is run at full speed, a routed waiter's too: it stands on the point
  // only once it turns back to it, braking on the sharp turns.
  if (mflags & MF_BRAKING) {
    brake();
  } else if (mflags & MF_PASS_THROUGH) {
    MovingThing::SetSpeedHandler(nm, oldBaseAlt);
  } else {
    // The square of a 16-bit speed and the divisor (below 2^23) both fit 32 bits unsigned.
    const int64_t stop = ULONG(SLONG(momentumSpeed) * momentumSpeed) / ULONG(m * 128);
    if (stop * stop < int64_t(SquareTrueRangeToWhereGoingTo(stop * stop)))
      MovingThing::SetSpeedHandler(nm, oldBaseAlt);
    else
      brake();
  }
}
