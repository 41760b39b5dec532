// The player's flying worker `Drone` (pool of 32) and its 89-byte save record.
#pragma once
#include "kal/world/smartmoving.h"

class Building;

constexpr SLONG MAX_DRONES = 32;

enum DroneType : UBYTE { DRT_CHOP = 0, DRT_CHOPDRAG, DRT_FARM, MAX_DRONE_TYPES };
enum DroneMode : UBYTE { DRM_ACQUIRE = 0, DRM_ACTIVE, DRM_RETURN, DRM_BOOM, MAX_DRONE_MODES };

// Sprite rows of the planet-side set a drone shows: flying, chopping, exploding; and their frames.
enum : UBYTE { DRONE_SPR_FLY = 25, DRONE_SPR_CHOP = 26, DRONE_SPR_BOOM = 27 };
constexpr UBYTE DRONE_FLY_FRAMES = 4, DRONE_CHOP_FRAMES = 6, DRONE_BOOM_FRAMES = 6;

#pragma pack(push, 1)
struct DroneRecord {
  ThingRecord thing;
  MovingRecord moving;
  SmartRecord smart;
  UBYTE type;
  UBYTE mode;
  ThingIDX originBuilding;
  ThingIDX target;
  XY loggedTgtXY;
};
#pragma pack(pop)
static_assert(sizeof(DroneRecord) == 89);
static_assert(offsetof(DroneRecord, type) == 77);
static_assert(offsetof(DroneRecord, loggedTgtXY) == 85);

class Drone final : public SmartMovingThing {
 public:
  static constexpr ULONG RECORD_SIZE = sizeof(DroneRecord);
  static constexpr UBYTE THING_TYPE = TT_DRONE;

  UBYTE type;
  UBYTE mode;
  ThingIDX originBuilding;
  ThingIDX target;
  XY loggedTgtXY;

  // Launches a drone from `origin` at `droneTgt` (a plant or creature); null when 32 fly.
  static Drone* Create(Building* origin, Thing* droneTgt, UBYTE dType);
  static void InitArray();
  static void UpdateAll();
  void Free();

  BBOOL Damage(SLONG damage, Thing* attacker) override;
  void Read(const UBYTE*& mem) override;
  void Write(UBYTE*& mem) override;
  void Resync() override;
  UBYTE Update() override;
  BBOOL IsDead() override { return mode == DRM_BOOM; }
  void Discover() override {}
  UBYTE ShapeFacing() override { return 0; }
  SWORD MaxMoveSpeed() override { return 576; }
  // Any move order makes a drone blow itself up.
  void StartAMove(XY tgtXY) override { GoBoom(); }

  void UntagTarget();
  void GoBoom();
  void SetDraggingTarget();
  void DropWhateverYouWereDragging();

  void ToRecord(DroneRecord& r) const;
  void FromRecord(const DroneRecord& r);
  BBOOL operator==(Drone* d);
};
