// The player's flying worker `Drone` (pool of 32) and its 89-byte save record.
#pragma once
#include "kal/world/smartmoving.h"

class Building;

constexpr SLONG MAX_DRONES = 32;

enum DroneType : UBYTE { DRT_CHOP = 0, DRT_CHOPDRAG, DRT_FARM, MAX_DRONE_TYPES };
enum DroneMode : UBYTE { DRM_ACQUIRE = 0, DRM_ACTIVE, DRM_RETURN, DRM_BOOM, MAX_DRONE_MODES };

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

class Drone : public SmartMovingThing {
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
  void Read(const UBYTE*& mem) override;
  void Write(UBYTE*& mem) override;
  void Resync() override { spr = nullptr; }
  UBYTE Update() override { return 0; }
  BBOOL IsDead() override { return mode == DRM_BOOM; }
  void Discover() override {}
  UBYTE ShapeFacing() override { return 0; }
  SWORD MaxMoveSpeed() override { return 576; }

  void ToRecord(DroneRecord& r) const;
  void FromRecord(const DroneRecord& r);
  BBOOL operator==(Drone* d);
};
