// The plant's save record, field by field, and felling.
#include "kal/sim/plant.h"
#include "kal/sim/effect.h"
#include "kal/world/thingrecord.h"

void Plant::ToRecord(PlantRecord& r) const {
  WriteThingPart(r.thing);
  r.species = species;
  r.health = health;
  r.flags = flags;
  r.age = age;
  r.wood = wood;
}

void Plant::FromRecord(const PlantRecord& r) {
  ReadThingPart(r.thing);
  species = r.species;
  health = r.health;
  flags = r.flags;
  age = r.age;
  wood = r.wood;
  oldFrame = nullptr;
}

void Plant::Read(const UBYTE*& mem) { ReadThingRecord<Plant, PlantRecord>(*this, mem); }

void Plant::Write(UBYTE*& mem) { WriteThingRecord<Plant, PlantRecord>(*this, mem); }

BBOOL Plant::operator==(Plant* o) { return SameThingRecord<Plant, PlantRecord>(*this, o); }

namespace {
// Wood of a dead plant, by species.
const UBYTE speciesWood[MAX_PSPECIES] = {2, 4, 8, 2, 3, 6, 2, 4, 8, 1, 2, 4};
}  // namespace

void Plant::ChopDown() {
  flags = UBYTE((flags & ~(PF_HARVEST | PF_MARKED)) | PF_FALLEN | PF_DEAD);
  tflags |= TF_VIEW1;
  sprIndex = UBYTE(sprIndex % 3 + 3);
  wood = UBYTE(health / 2 + speciesWood[species % MAX_PSPECIES]);
  health = 0;
  Effect::Create(EF_TIMBER, loc, baseAlt, zeroVector, 0, 0, 0, nullptr);
  Sound(S_TREEHIT);
}
