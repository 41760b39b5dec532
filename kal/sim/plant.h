// The map's vegetation `Plant` (pool of 512) and its 41-byte save record.
#pragma once
#include "kal/world/thing.h"

constexpr SLONG MAX_PLANTS = 512;
constexpr SLONG MAX_PSPECIES = 12;

enum : UBYTE {
  PF_BEING_EATEN = 0x01,
  PF_HARVEST = 0x02,
  PF_MARKED = 0x04,
  PF_FALLEN = 0x08,
  PF_DRAGGED = 0x10,
  PF_BURNING = 0x20,
  PF_DEAD = 0x80,
};

#pragma pack(push, 1)
struct PlantRecord {
  ThingRecord thing;
  UBYTE frameSlot[POINTER_SLOT_SIZE];  // run-time pointer, saved as zero
  UBYTE species;
  SWORD health;
  UBYTE flags;
  UBYTE age;
  UBYTE wood;
};
#pragma pack(pop)
static_assert(sizeof(PlantRecord) == 41);
static_assert(offsetof(PlantRecord, species) == 35);
static_assert(offsetof(PlantRecord, wood) == 40);

class Plant : public StaticThing {
 public:
  static constexpr ULONG RECORD_SIZE = sizeof(PlantRecord);
  static constexpr UBYTE THING_TYPE = TT_PLANT;

  UBYTE species;
  SWORD health;
  UBYTE flags;
  UBYTE age;
  UBYTE wood;

  void Read(const UBYTE*& mem) override;
  void Write(UBYTE*& mem) override;
  void Resync() override { StaticThing::Resync(); }
  UBYTE Update() override { return 0; }
  BBOOL IsDead() override { return health <= 0; }

  // Fells the plant: it becomes a dead trunk holding wood.
  void ChopDown();
  BBOOL IsFallen() const { return (flags & PF_FALLEN) != 0; }

  void ToRecord(PlantRecord& r) const;
  void FromRecord(const PlantRecord& r);
  BBOOL operator==(Plant* p);
};
