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

// Per-type tables: power drawn per turn, full build points and tech level of each stage, the
// type that must stand first (255: none), goop price, destruction narration number, and the
// muzzle height of a turret by stage (in 64ths of an altitude unit).
extern const UBYTE buildingPower[MAX_BUILDINGTYPES];
extern const SWORD buildingBMax[MAX_BUILDINGTYPES][3];
extern const UBYTE buildingTech[MAX_BUILDINGTYPES][3];
extern const UBYTE buildingNeeds[64];
extern const SLONG buildingGoopCost[MAX_BUILDINGTYPES];
extern const UBYTE buildingDestroyedIndices[MAX_BUILDINGTYPES];
extern const UBYTE turretHeight[3];
extern const UBYTE buildingDisplayList[MAX_BUILDINGTYPES];

BBOOL IsAPowerGenerator(UBYTE type);
BBOOL IsAGoopStorage(UBYTE type);
BBOOL IsObservable(UBYTE type);
// Planet generation places the level's buildings through its hooks (installed at start-up).
void HookLevelBuildings();

// Result of a gene lab's attempt that failed; no creature index reaches it.
constexpr SWORD GENELAB_FAILED = 301;

// Sprite rows of a building bank.
enum : UBYTE { B_SPR_FRAMEWORK = 0, B_SPR_BUILT = 1, B_SPR_BUSTED = 4, B_SPR_CONTENTS = 5 };

class PlSpec;
class Creature;
struct TheShip;

// The fewest frames of each type's working animation on its built rows (a bank may hold more).
extern const UBYTE buildingAnimFrames[MAX_BUILDINGTYPES];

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

class Building final : public StaticThing {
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

  using Thing::Init;
  BBOOL Damage(SLONG hits, Thing* attacker) override;
  void Read(const UBYTE*& mem) override;
  void Write(UBYTE*& mem) override;
  void Resync() override;
  UBYTE Update() override;
  BBOOL IsDead() override { return build <= 0; }
  void Draw(SWORD x, SWORD y) override;
  // The planet-side icon over a building of the local player, or -1 for none.
  SLONG StatusIcon() const;

  // ---- the pool ----
  static void InitArray();
  static void UpdateAll();

  // ---- flags ----
  BBOOL IsBuilt() const { return (flags & BF_BUILT) != 0; }
  BBOOL IsPowered() const { return (flags & BF_POWERED) != 0; }
  BBOOL IsBusted() const { return (flags & BF_BUSTED) != 0; }
  void SetBusted() { flags |= BF_BUSTED; }
  void ClearBusted() { flags = UWORD(flags & ~BF_BUSTED); }
  BBOOL IsDisabled() const { return (flags & BF_DISABLED) != 0; }
  void SetDisabled() {
    flags |= BF_DISABLED;
    DisableBuilding();
  }
  void ClearDisabled() { flags = UWORD(flags & ~BF_DISABLED); }
  BBOOL IsMineMinedOut() const { return (flags & BF_MINED_OUT) != 0; }
  BBOOL IsUpgradeOK() const { return (flags & BF_UPGRADE_OK) != 0; }
  void SetUpgradeOK() { flags |= BF_UPGRADE_OK; }
  void ClearUpgradeOK() { flags = UWORD(flags & ~BF_UPGRADE_OK); }
  BBOOL IsWrecking() const { return (flags & BF_WRECKING) != 0; }
  BBOOL IsBeingWrecked() const { return (flags & BF_BEING_WRECKED) != 0; }
  void SetBeingWrecked() { flags |= BF_BEING_WRECKED; }
  void ClearBeingWrecked() { flags = UWORD(flags & ~BF_BEING_WRECKED); }
  BBOOL IsFunctional() const { return IsBuilt() && !IsBusted() && !IsDisabled(); }
  BBOOL IsBeingUpgraded() const { return buildToStage > stage; }
  // Whether a stage was ever completed, so that the base counts the building as standing.
  BBOOL CompletedOnce() const { return IsBuilt() || buildToStage > stage; }
  BBOOL IsDamaged() const { return build < buildingBMax[type][stage]; }
  BBOOL IsGenelabBusy() const { return geneComplete > 0; }
  BBOOL IsGenelabReady() const { return mMs.current == 0 && geneComplete <= 0; }
  BBOOL CanMakeSpeciesInGenelab(UBYTE species) const { return stage > 0 || species < 5; }
  // The animation runs only while it stands off frame 0; starting one puts it on frame 1.
  void AnimByFrame() { mMs.delta = mMs.current != 0 ? 1 : 0; }
  void StartAnim() {
    mMs.current = 1;
    mMs.delta = 1;
  }

  // ---- fields shared by type ----
  UBYTE& SpeciMake() { return reload; }
  SLONG& Wood() { return geneComplete; }
  SLONG& StoredGoop() { return geneComplete; }
  SLONG& WreckScale() { return geneComplete; }

  // ---- ranges and capacities ----
  ULONG ShieldRange() const { return 1536 + 256 * stage; }
  ULONG PowerStationRange() const { return 1536 + 768 * stage; }
  ULONG TurretRange() const { return 1536 + 256 * stage; }
  SLONG MaxSawmillWood() const { return 6 * (stage + 2) - 1; }
  SLONG MaxGoopStorage() const;
  UBYTE FoundationSize() const { return type < MAX_BUILDINGTYPES ? foundationSizes[type] : 1; }
  // Whether the tile of `at` is one of the building's footprint (its size a side).
  BBOOL Covers(XY at) const;

  // ---- life ----
  void Init(UBYTE plyr, UBYTE t, XY xy);
  BBOOL Build(UWORD buildPts, BBOOL full);
  void FinishBuilding();
  void UserUpgrade();
  void StartWreck(PlSpec* p);
  void DisableBuilding();
  void StopAnyContinuousSound();
  void Free();
  BBOOL IsUpgradable();
  Creature* GeneLabMadeCreature(UBYTE& failed);
  TheBase& OwnerBase();

 private:
  void EndWreck();
  void TypeBehaviour(BBOOL wasPowered);
  void GeneLab();
  void Turret();
  void Sawmill();
  void Farm();
  void LandingPad();
  void Observatory();
  void Mine();
  void Shield(BBOOL wasPowered);
  void GoopVat();
  void Drill();
 public:

  void ToRecord(BuildingRecord& r) const;
  void FromRecord(const BuildingRecord& r);
  BBOOL operator==(Building* b);
};
