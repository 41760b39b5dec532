// The moving branch of the Thing tree, `MovingThing`: sub-unit position, velocity, gravity,
// ground following, friction, bouncing, sliding, splashing, carrying and dragging.
#pragma once
#include "kal/world/thing.h"

class Building;

// Friction and bounce per terrain type.
extern const SWORD terrainFriction[8];
extern const SWORD terrainBounce[8];

#pragma pack(push, 1)
// The MovingThing members as they follow the Thing part in a save record (offsets 31-60).
struct MovingRecord {
  SLONG altitude;
  UWORD mass;
  ComponentVector vel;
  ComponentVector acc;
  Vector vec;
  SWORD setSpeed;
  SWORD momentumSpeed;
  UBYTE fracX;
  UBYTE fracY;
};
#pragma pack(pop)
static_assert(sizeof(MovingRecord) == 30);
static_assert(offsetof(MovingRecord, vel) == 6);
static_assert(offsetof(MovingRecord, vec) == 18);
static_assert(offsetof(MovingRecord, setSpeed) == 24);
static_assert(offsetof(MovingRecord, fracX) == 28);

class MovingThing : public Thing {
 public:
  SLONG altitude;
  UWORD mass;
  ComponentVector vel;
  ComponentVector acc;
  Vector vec;
  SWORD setSpeed;  // -1: undriven
  SWORD momentumSpeed;
  UBYTE fracX;
  UBYTE fracY;

  MovingThing() : vel(), acc(), vec() {}

  SLONG Altitude() override { return altitude; }
  SLONG AltAboveGround() override { return altitude - baseAlt; }
  BBOOL IsMovable() override { return 1; }
  BBOOL IsMovingThing() override { return 1; }
  BBOOL IsScreenPointInside(SWORD x, SWORD y, SWORD sx, SWORD sy) override;
  void DrawOnMap(SWORD x, SWORD y) override;
  UBYTE Update() override {
    Physics();
    return 0;
  }
  BBOOL IsStaticallyDrawn() override { return 0; }

  // ---- slots 28-39 ----
  virtual BBOOL IsVectorable() { return 0; }
  using Thing::Init;
  virtual void Init(UBYTE type, XY xy, UBYTE plyr, SWORD index, SLONG alt, const Vector& velVec);
  virtual UBYTE ShapeFacing() { return UBYTE(((((vec.angle >> 7) + 1) >> 1) + 1) & 7); }
  virtual SWORD MaxMoveSpeed() { return 0; }
  virtual void StopMoving() { setSpeed = 0; }
  virtual void NewGridUpdate(GridTile* g) {}
  virtual BBOOL NeedToAvoid(GridTile* g) { return 0; }
  virtual BBOOL IsASplasher() { return 1; }
  // A turn's movement: velocity and gravity, flight, landing, ground following. A thing lying
  // still on ground that keeps its height takes a shortcut (RestStep); FullStep is the step for
  // every case, which the shortcut agrees with.
  virtual void Physics();
  void FullStep();
  virtual void TransportIt(XY tgt, BBOOL xyOnly);
  virtual void BindItWith(MovingThing& tgtThing);
  // Sets momentumSpeed toward setSpeed, slowed on slopes by the ground normal nm. nm may be
  // UnknownNormal(): the normal under the thing is then worked out (into nm) only when the speed
  // depends on it, as it does not for a flying thing or one told to stand.
  virtual void SetSpeedHandler(Normal& nm, SWORD oldBaseAlt);
  static Normal UnknownNormal() {
    Normal n;
    n.NX = n.NY = 0;
    n.NZ = kNormalUnknown;
    return n;
  }
  static constexpr SLONG kNormalUnknown = -0x7FFFFFFF - 1;

  void ChangeMove(const Vector& velVec) {
    vec = velVec;
    vec.ComputeComponentVector(vel);
  }
  void ChangeMove(const ComponentVector& velVec);
  BBOOL IsMoving() const;
  BBOOL IsMoving(SWORD speedThreshold) const;
  BBOOL IsFacingWithinArc(Thing* tgt, SWORD arc);
  void VectorAwayFrom(Thing& effector, SLONG length, BBOOL groundEffect);
  XY UnwindLastMove(SLONG& lastAlt) const;
  XY ProjectNextMove(SLONG& nextAlt) const;
  SBYTE HugTo(XY xy, UBYTE dir, UBYTE impassableBits, BBOOL goClockwise, Building* tgtB);
  SBYTE HugToIgnoringBuildings(XY xy, UBYTE dir, UBYTE impassableBits, BBOOL goClockwise);

  void WriteMovingPart(MovingRecord& r) const;
  void ReadMovingPart(const MovingRecord& r);

 protected:
  // Moves the thing between tile lists when its tile changed.
  void Relink(GridTile* oldTile, SLONG debugCode, BBOOL notify);

 private:
  // The step of a thing on the ground with no velocity or acceleration, driven by nothing, whose
  // ground is still at the height it stood at: it stays where it is, at rest, and takes the
  // ground's shade. False (and nothing changed) for any other thing.
  inline bool RestStep();
};

// Inline: every walker's step sets its speed, through its own kind's handler down to this one.
inline void MovingThing::SetSpeedHandler(Normal& nm, SWORD oldBaseAlt) {
  SLONG wanted;
  if (IsFlying()) {
    wanted = setSpeed;
  } else if (setSpeed == 0) {
    wanted = 0;  // standing: the slope does not matter
  } else {
    if (nm.NZ == kNormalUnknown) nm = loc.NormalAt();
    wanted = oldBaseAlt < baseAlt ? (SLONG(setSpeed) * (nm.NZ - 128)) >> 7 : (SLONG(setSpeed) * nm.NZ) >> 7;
  }
  const SLONG diff = momentumSpeed - wanted;
  if (diff <= mass && -diff <= mass)
    momentumSpeed = SWORD(wanted);
  else if (momentumSpeed > wanted)
    momentumSpeed = momentumSpeed <= mass ? SWORD(0) : SWORD(momentumSpeed - mass);
  else
    momentumSpeed = SWORD(momentumSpeed + mass);
}

// Integer length of a component vector.
SLONG ComponentLength(const ComponentVector& v);
