// The building's save record, field by field, and the footprint tables.
#include "kal/sim/building.h"
#include "kal/world/thingrecord.h"

void Building::ToRecord(BuildingRecord& r) const {
  WriteThingPart(r.thing);
  r.build = build;
  r.type = type;
  r.stage = stage;
  r.buildToStage = buildToStage;
  r.damageWobble = damageWobble;
  r.flags = flags;
  r.reload = reload;
  r.angle = angle;
  r.geneComplete = geneComplete;
  r.creatureMade = creatureMade;
  r.mode = mode;
  r.power = power;
  r.addPower = addPower;
  r.thingTgt = thingTgt;
}

void Building::FromRecord(const BuildingRecord& r) {
  ReadThingPart(r.thing);
  build = r.build;
  type = r.type;
  stage = r.stage;
  buildToStage = r.buildToStage;
  damageWobble = r.damageWobble;
  flags = r.flags;
  reload = r.reload;
  angle = r.angle;
  geneComplete = r.geneComplete;
  creatureMade = r.creatureMade;
  mode = r.mode;
  power = r.power;
  addPower = r.addPower;
  thingTgt = r.thingTgt;
  oldFrame = nullptr;
}

void Building::Read(const UBYTE*& mem) { ReadThingRecord<Building, BuildingRecord>(*this, mem); }

void Building::Write(UBYTE*& mem) { WriteThingRecord<Building, BuildingRecord>(*this, mem); }

BBOOL Building::operator==(Building* o) { return SameThingRecord<Building, BuildingRecord>(*this, o); }

const UBYTE foundationSizes[MAX_BUILDINGTYPES] = {3, 1, 2, 3, 2, 2, 1, 2, 1, 2, 3, 3, 2, 1};
const SWORD foundationRadii[4] = {90, 200, 298, 0};
