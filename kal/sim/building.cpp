// The building's save record, field by field, and the footprint tables.
#include "kal/sim/building.h"
#include "kal/display/assets.h"
#include "kal/world/thingrecord.h"

// The shared thing part is written first; the fields follow in the same order that FromRecord
// reads them back.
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
  // oldFrame is not in the record and is cleared on load.
  oldFrame = nullptr;
}

// Reading, writing and comparing all go through the shared thing-record templates with
// BuildingRecord.
void Building::Read(const UBYTE*& mem) { ReadThingRecord<Building, BuildingRecord>(*this, mem); }

void Building::Write(UBYTE*& mem) { WriteThingRecord<Building, BuildingRecord>(*this, mem); }

BBOOL Building::operator==(Building* o) { return SameThingRecord<Building, BuildingRecord>(*this, o); }

// One size per building type; StartFoundation chooses its altitude sampling from this size.
const UBYTE foundationSizes[MAX_BUILDINGTYPES] = {3, 1, 2, 3, 2, 2, 1, 2, 1, 2, 3, 3, 2, 1};
const SWORD foundationRadii[4] = {90, 200, 298, 0};

// ---- per-type tables ----------------------------------------------------------------------------

const UBYTE buildingPower[MAX_BUILDINGTYPES] = {0, 2, 1, 0, 1, 1, 0, 1, 0, 0, 2, 1, 1, 1};
const SWORD buildingBMax[MAX_BUILDINGTYPES][3] = {
    {280, 600, 1000}, {120, 280, 480}, {160, 400, 600}, {240, 480, 800}, {240, 480, 800},
    {160, 320, 640},  {80, 200, 360},  {240, 480, 800}, {150, 280, 350}, {240, 480, 600},
    {400, 800, 1200}, {280, 560, 840}, {140, 280, 400}, {80, 160, 240},
};
// Column 0 is the tech level needed to build a type, read by IsBuildable. Columns 0 to 2 are read
// by IsUpgradable for the given stage.
const UBYTE buildingTech[MAX_BUILDINGTYPES][3] = {
    {1, 4, 14}, {9, 17, 25}, {4, 8, 12}, {0, 7, 15}, {2, 5, 12},   {3, 30, 30}, {0, 5, 9},
    {10, 14, 24}, {6, 11, 13}, {12, 18, 24}, {5, 30, 30}, {0, 30, 30}, {6, 12, 19}, {2, 30, 30},
};
// The prerequisite type of each building, with 255 for none. The entries past the building types
// stay zero, and IsBuildable never reads them because it rejects t >= MAX_BUILDINGTYPES first.
const UBYTE buildingNeeds[64] = {BCID_POWERSTATION, BCID_OPERATIONS, BCID_GENELAB, BCID_MINE, BCID_GENELAB,
                                 BCID_GENELAB,      BCID_POWERSTATION, BCID_SHIELD, BCID_SOLAR, BCID_OPERATIONS,
                                 BCID_LAUNCHER,     255,             BCID_OPERATIONS, BCID_POWERSTATION};
const SLONG buildingGoopCost[MAX_BUILDINGTYPES] = {600, 750, 400, 400, 300, 600, 250, 1000, 300, 500, 900, 750, 600, 300};
const UBYTE buildingDestroyedIndices[MAX_BUILDINGTYPES] = {31, 27, 12, 2, 15, 35, 5, 24, 10, 19, 18, 1, 21, 30};
const UBYTE turretHeight[3] = {100, 100, 130};
const UBYTE buildingDisplayList[MAX_BUILDINGTYPES] = {
    BCID_MINE, BCID_POWERSTATION, BCID_SOLAR,      BCID_FARM, BCID_GENELAB, BCID_GOOPVAT, BCID_LAUNCHER,
    BCID_SAWMILL, BCID_OPERATIONS, BCID_WIND, BCID_NUCLEAR, BCID_TURRET, BCID_SHIELD, BCID_OBSERVATORY};

BBOOL IsAPowerGenerator(UBYTE t) {
  return t == BCID_POWERSTATION || t == BCID_SOLAR || t == BCID_WIND || t == BCID_NUCLEAR;
}
// Only these three types receive stored goop from StoreGoopInBuildings.
BBOOL IsAGoopStorage(UBYTE t) { return t == BCID_FARM || t == BCID_MINE || t == BCID_GOOPVAT; }
BBOOL IsObservable(UBYTE t) {
  return t == BCID_GENELAB || t == BCID_TURRET || t == BCID_FARM || t == BCID_OBSERVATORY || t == BCID_MINE;
}

// The building's pictures: the bank of its type (a type beyond the table shows none).
void Building::Resync() {
  // The base thing resyncs first. spr becomes null when the type is outside the table or its bank
  // is null.
  StaticThing::Resync();
  const auto* bank = type < MAX_BUILDINGTYPES ? reinterpret_cast<const MyAnimBank*>(building_anb[type]) : nullptr;
  spr = bank ? bank->mySprites.get() : nullptr;
}
