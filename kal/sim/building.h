// A base building `Building` (pool of 4 x 64) and its 59-byte save record.
#pragma once
#include "kal/world/thing.h"

constexpr SLONG MAX_BUILDINGS = 64;

enum BuildingType : UBYTE {
  BCID_GENELAB = 0, BCID_TURRET, BCID_SAWMILL, BCID_POWERSTATION, BCID_FARM, BCID_LAUNCHER,
  BCID_SOLAR, BCID_OBSERVATORY, BCID_WIND, BCID_NUCLEAR, BCID_OPERATIONS, BCID_MINE, BCID_SHIELD,
  BCID_GOOPVAT, MAX_BUILDINGTYPES
};

enum : UWORD {
  BF_BUILT = 0x0001,
  BF_POWERED = 0x0004,
  BF_POWER_SHARE = 0x0010,
  BF_BUSTED = 0x0040,
  BF_DISABLED = 0x0100,
  BF_MINED_OUT = 0x0200,
  BF_UPGRADE_OK = 0x0400,
  BF_WRECKING = 0x0800,
  BF_BEING_WRECKED = 0x1000,
};

// Footprint size in tiles per building type, and the radius of each footprint size.
extern const UBYTE foundationSizes[MAX_BUILDINGTYPES];
extern const SWORD foundationRadii[4];

#pragma pack(push, 1)
struct BuildingRecord {
  ThingRecord thing;
  UBYTE frameSlot[POINTER_SLOT_SIZE];  // run-time pointer, saved as zero
  SWORD build;
  UBYTE type;
  UBYTE stage;
  UBYTE buildToStage;
  UBYTE damageWobble;
  UWORD flags;
  UBYTE reload;
  SWORD angle;
  SLONG geneComplete;
  SWORD creatureMade;
  UBYTE mode;
  SWORD power;
  UBYTE addPower;
  ThingIDX thingTgt;
};
#pragma pack(pop)
static_assert(sizeof(BuildingRecord) == 59);
static_assert(offsetof(BuildingRecord, build) == 35);
static_assert(offsetof(BuildingRecord, flags) == 41);
static_assert(offsetof(BuildingRecord, angle) == 44);
static_assert(offsetof(BuildingRecord, geneComplete) == 46);
static_assert(offsetof(BuildingRecord, creatureMade) == 50);
static_assert(offsetof(BuildingRecord, power) == 53);
static_assert(offsetof(BuildingRecord, thingTgt) == 56);

class Building : public StaticThing {
 public:
  static constexpr ULONG RECORD_SIZE = sizeof(BuildingRecord);
  static constexpr UBYTE THING_TYPE = TT_BUILDING;

  SWORD build;
  UBYTE type;
  UBYTE stage;
  UBYTE buildToStage;
  UBYTE damageWobble;
  UWORD flags;
  UBYTE reload;        // also speciMake
  SWORD angle;         // also origGeneComplete, padFlashState
  SLONG geneComplete;  // also target, wood, wreckScale, padBurned
  SWORD creatureMade;
  UBYTE mode;          // also userTypeStorage, creatureType
  SWORD power;
  UBYTE addPower;
  ThingIDX thingTgt;

  void Read(const UBYTE*& mem) override;
  void Write(UBYTE*& mem) override;
  void Resync() override { StaticThing::Resync(); }
  UBYTE Update() override { return 0; }
  BBOOL IsDead() override { return build <= 0; }

  BBOOL IsBuilt() const { return (flags & BF_BUILT) != 0; }
  UBYTE FoundationSize() const { return type < MAX_BUILDINGTYPES ? foundationSizes[type] : 1; }

  void ToRecord(BuildingRecord& r) const;
  void FromRecord(const BuildingRecord& r);
  BBOOL operator==(Building* b);
};
