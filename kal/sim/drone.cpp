// The drone's save record, field by field.
#include "kal/sim/drone.h"
#include "kal/world/thingrecord.h"

void Drone::ToRecord(DroneRecord& r) const {
  WriteThingPart(r.thing);
  WriteMovingPart(r.moving);
  WriteSmartPart(r.smart);
  r.type = type;
  r.mode = mode;
  r.originBuilding = originBuilding;
  r.target = target;
  r.loggedTgtXY = loggedTgtXY;
}

void Drone::FromRecord(const DroneRecord& r) {
  ReadThingPart(r.thing);
  ReadMovingPart(r.moving);
  ReadSmartPart(r.smart);
  type = r.type;
  mode = r.mode;
  originBuilding = r.originBuilding;
  target = r.target;
  loggedTgtXY = r.loggedTgtXY;
}

void Drone::Read(const UBYTE*& mem) { ReadThingRecord<Drone, DroneRecord>(*this, mem); }

void Drone::Write(UBYTE*& mem) { WriteThingRecord<Drone, DroneRecord>(*this, mem); }

BBOOL Drone::operator==(Drone* o) { return SameThingRecord<Drone, DroneRecord>(*this, o); }

// Drones are not launched yet: a building that asks gets none and carries on.
Drone* Drone::Create(Building* origin, Thing* droneTgt, UBYTE dType) { return nullptr; }
