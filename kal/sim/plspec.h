// A landing-team specialist on the planet, `PlSpec` (4 x 5 slots), and its 140-byte save record.
#pragma once
#include "kal/world/smartmoving.h"

struct Specialist;
struct MyAnimBank;

enum PlSpecMode : SBYTE {
  PLSM_WAITING = 1, PLSM_CARRIED = 2, PLSM_ABDUCTED = 3, PLSM_DYING = 4, PLSM_STUNNED = 5,
  PLSM_LIFTOFF = 7, PLSM_WALKING = 8, PLSM_ARCHITECT = 9, PLSM_FARMER = 10, PLSM_SCIENTIST = 11,
  PLSM_SHEPHERD = 12, MAX_PLSMODES = 13
};

enum : UWORD {
  PLSF_ON_PLANET = 0x0001,
};

#pragma pack(push, 1)
struct BuilderIFC {
  UBYTE go;
  SBYTE object;
  SWORD freq;
  SWORD freqCount;
  SWORD phase;
  SWORD foundationAlt;
  XY saveOriginalTgt;
  SLONG wreckSectorAt;
};
struct CowboyIFC {
  UBYTE go;
  UBYTE gunType;
  SWORD hits;
  SWORD misses;
  SWORD shots;
  SWORD firingArc;
  SLONG gunRange;
  UBYTE studySpecies;
};
struct FarmerIFC {
  UBYTE go;
  UBYTE species;
  SWORD freq;
  SWORD freqCount;
  XY targetXY;
  SWORD range;
  SLONG zoneRange;
};
struct ShepherdIFC {
  UBYTE go;
  XY targetXY;
  SLONG zoneRange;
  UBYTE mode;
};
// The job record of a specialist.
struct PLSInterface {
  SBYTE submode;
  ThingIDX thingTgt;
  union {
    UBYTE go = 0;
    BuilderIFC builder;
    CowboyIFC cowboy;
    FarmerIFC farmer;
    ShepherdIFC shepherd;
  };
};

struct PlSpecRecord {
  ThingRecord thing;
  MovingRecord moving;
  SmartRecord smart;
  SBYTE mode;
  SBYTE saveMode;
  SBYTE newMode;
  SBYTE ifcGo;
  SBYTE specialShp;
  SBYTE moveMode;
  SBYTE playerNewMoveMode;
  XY playerTgt;
  XY sp;
  SLONG reload;
  SLONG pixCount;
  SLONG savePixCount;
  UWORD flags;
  UBYTE seeds;
  UBYTE cloaked;
  SBYTE crewIDX;
  MyMinSprite auxMMs;
  UBYTE error;
  ThingIDX damagedBy;
  PLSInterface ifc;
};
#pragma pack(pop)
static_assert(sizeof(BuilderIFC) == 18);
static_assert(sizeof(CowboyIFC) == 15);
static_assert(sizeof(FarmerIFC) == 16);
static_assert(sizeof(ShepherdIFC) == 10);
static_assert(sizeof(PLSInterface) == 22);
static_assert(sizeof(PlSpecRecord) == 140);
static_assert(offsetof(PlSpecRecord, mode) == 77);
static_assert(offsetof(PlSpecRecord, playerTgt) == 84);
static_assert(offsetof(PlSpecRecord, flags) == 104);
static_assert(offsetof(PlSpecRecord, crewIDX) == 108);
static_assert(offsetof(PlSpecRecord, damagedBy) == 115);
static_assert(offsetof(PlSpecRecord, ifc) == 118);

class PlSpec : public SmartMovingThing {
 public:
  static constexpr ULONG RECORD_SIZE = sizeof(PlSpecRecord);
  static constexpr UBYTE THING_TYPE = TT_PLS;

  SBYTE mode;
  SBYTE saveMode;
  SBYTE newMode;
  SBYTE ifcGo;
  SBYTE specialShp;
  SBYTE moveMode;
  SBYTE playerNewMoveMode;
  XY playerTgt;
  XY sp;
  SLONG reload;
  SLONG pixCount;
  SLONG savePixCount;
  UWORD flags;
  UBYTE seeds;
  UBYTE cloaked;
  SBYTE crewIDX;
  MyMinSprite auxMMs;
  UBYTE error;
  ThingIDX damagedBy;
  PLSInterface ifc;
  Specialist* spec;
  MyAnimBank* anb;

  void Read(const UBYTE*& mem) override;
  void Write(UBYTE*& mem) override;
  void Resync() override;
  UBYTE Update() override { return 0; }
  BBOOL IsDead() override;

  UBYTE SpecClass() const;

  void ToRecord(PlSpecRecord& r) const;
  void FromRecord(const PlSpecRecord& r);
  BBOOL operator==(PlSpec* p);
};
