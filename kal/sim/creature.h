// The world's animal `Creature` (pool of 300) and its 116-byte save record.
#pragma once
#include "kal/world/smartmoving.h"

constexpr SLONG MAX_CREATURES = 300;
constexpr SLONG MAX_CSPECIES = 25;

// The five pure species first, then the hybrids named dominant gene first.
enum CreatureSpecies : UBYTE {
  CRS_DINO = 0, CRS_CRAB, CRS_FROG, CRS_BIRD, CRS_MULE, CRS_DINOCRAB, CRS_DINOFROG, CRS_DINOBIRD,
  CRS_DINOMULE, CRS_CRABBOFROG, CRS_CRABBOBIRD, CRS_CRABBOMULE, CRS_FROGGOBIRD, CRS_FROGGOMULE,
  CRS_BIRDDOMULE, CRS_CRABBOSAUR, CRS_FROGGOSAUR, CRS_FROGGOCRAB, CRS_BIRDDOSAUR, CRS_BIRDDOCRAB,
  CRS_BIRDDOFROG, CRS_MULEOSAUR, CRS_MULEOCRAB, CRS_MULEOFROG, CRS_MULEOBIRD
};
static_assert(CRS_MULEOBIRD == MAX_CSPECIES - 1);

enum CreatureState : UBYTE {
  CR_MOVING = 0, CR_HUNTING, CR_PICKUP, CR_INLOVE, CR_EATBONES, CR_EATMEAT, CR_EATSPECIALIST,
  CR_EATVEGI, CR_RESTING, CR_NURSING, CR_KISSING, CR_CHOPPING, CR_DRINKING, CR_BUILDING,
  CR_NAPALM, CR_FROZEN, CR_KICKING, CR_DIVING, CR_STASIS, CR_ORBIT, CR_STUNNED, CR_FIGHTING,
  CR_ATTACKBUILDING, CR_ATTACKSPECIALIST, CR_DYING, CR_BONES1, CR_BONES2, CR_BONES3,
  MAX_CRSTATES
};
enum CreatureMode : UBYTE { CRM_NOTHING = 0, CRM_WORK = 1, CRM_BUILD = 2, MAX_CRMS = 3 };
enum CreatureUserAction : UBYTE {
  CRU_NOTHING = 0, CRU_ATTACK, CRU_BURN, CRU_PICKUP, CRU_COLLECT, CRU_CHOP, CRU_BUILD, CRU_PATROL, MAX_CRU
};

enum : UWORD {
  CRF_BEING_EATEN = 0x0001,
  CRF_DRAGGING = 0x0002,
  CRF_TURF = 0x0008,
  CRF_PLAYER_ACTIVE = 0x0010,
  CRF_FLEEING = 0x0020,
  CRF_WORKING = 0x0040,
  CRF_MOVING = 0x0080,
  CRF_BEING_DRAGGED = 0x0100,
  CRF_HUNGRY = 0x4000,
  CRF_MEMORY = 0x8000,
};

#pragma pack(push, 1)
struct CreatureRecord {
  ThingRecord thing;
  MovingRecord moving;
  SmartRecord smart;
  ThingIDX target;
  ThingIDX plTarget;
  ThingIDX utility;
  UBYTE state;
  UBYTE mode;
  UWORD flags;
  SWORD maxEnergy;
  SWORD maxHealth;
  SWORD lifeSpan;
  SWORD energy;
  SWORD health;
  SWORD pixCount;
  XY memory;
  XY turf;
  UBYTE quality;
  UBYTE adultScale8;
  UBYTE cua;
  SBYTE birthState;
  UBYTE species;
  UBYTE frozen;
};
#pragma pack(pop)
static_assert(sizeof(CreatureRecord) == 116);
static_assert(offsetof(CreatureRecord, moving) == 31);
static_assert(offsetof(CreatureRecord, smart) == 61);
static_assert(offsetof(CreatureRecord, target) == 77);
static_assert(offsetof(CreatureRecord, state) == 86);
static_assert(offsetof(CreatureRecord, memory) == 102);
static_assert(offsetof(CreatureRecord, quality) == 110);
static_assert(offsetof(CreatureRecord, frozen) == 115);

class Creature : public SmartMovingThing {
 public:
  static constexpr ULONG RECORD_SIZE = sizeof(CreatureRecord);
  static constexpr UBYTE THING_TYPE = TT_CREATURE;

  ThingIDX target;
  ThingIDX plTarget;
  ThingIDX utility;
  UBYTE state;
  UBYTE mode;
  UWORD flags;
  SWORD maxEnergy;
  SWORD maxHealth;
  SWORD lifeSpan;
  SWORD energy;
  SWORD health;
  SWORD pixCount;
  XY memory;
  XY turf;
  UBYTE quality;
  UBYTE adultScale8;
  UBYTE cua;
  SBYTE birthState;
  UBYTE species;
  UBYTE frozen;

  void Read(const UBYTE*& mem) override;
  void Write(UBYTE*& mem) override;
  void Resync() override { spr = nullptr; }
  UBYTE Update() override;
  BBOOL IsDead() override { return state > CR_ATTACKSPECIALIST; }
  BBOOL IsStasis() override { return IsStasisForHowLong() > 0; }
  BBOOL IsDoneMovingToTgt() override { return (mflags & MF_ARRIVED) != 0; }
  BBOOL IsStuck() override { return (mflags & MF_STUCK) != 0; }

  // Weights of meat, plants and bones in the species' food choice.
  const UBYTE* FoodValues() const;
  BBOOL IsBones() const { return state > CR_BONES1; }
  SWORD IsStasisForHowLong() const { return (state == CR_STASIS && pixCount > 0) ? pixCount : 0; }
  BBOOL IsDraggingStuff() const { return (flags & CRF_DRAGGING) != 0; }
  void ClearDraggingStuff() {
    flags = UWORD(flags & ~CRF_DRAGGING);
    utility.Invalidate();
  }

  void ToRecord(CreatureRecord& r) const;
  void FromRecord(const CreatureRecord& r);
  // Field-by-field comparison of the save records (Thing part as in Thing::operator==).
  BBOOL operator==(Creature* c);
};
