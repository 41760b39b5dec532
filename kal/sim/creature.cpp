// The creature's save record, field by field, and the parts of its behaviour the game core needs
// before the creature module proper: its update turn and its food weights.
#include "kal/sim/creature.h"
#include "kal/world/thingrecord.h"

void Creature::ToRecord(CreatureRecord& r) const {
  WriteThingPart(r.thing);
  WriteMovingPart(r.moving);
  WriteSmartPart(r.smart);
  r.target = target;
  r.plTarget = plTarget;
  r.utility = utility;
  r.state = state;
  r.mode = mode;
  r.flags = flags;
  r.maxEnergy = maxEnergy;
  r.maxHealth = maxHealth;
  r.lifeSpan = lifeSpan;
  r.energy = energy;
  r.health = health;
  r.pixCount = pixCount;
  r.memory = memory;
  r.turf = turf;
  r.quality = quality;
  r.adultScale8 = adultScale8;
  r.cua = cua;
  r.birthState = birthState;
  r.species = species;
  r.frozen = frozen;
}

void Creature::FromRecord(const CreatureRecord& r) {
  ReadThingPart(r.thing);
  ReadMovingPart(r.moving);
  ReadSmartPart(r.smart);
  target = r.target;
  plTarget = r.plTarget;
  utility = r.utility;
  state = r.state;
  mode = r.mode;
  flags = r.flags;
  maxEnergy = r.maxEnergy;
  maxHealth = r.maxHealth;
  lifeSpan = r.lifeSpan;
  energy = r.energy;
  health = r.health;
  pixCount = r.pixCount;
  memory = r.memory;
  turf = r.turf;
  quality = r.quality;
  adultScale8 = r.adultScale8;
  cua = r.cua;
  birthState = r.birthState;
  species = r.species;
  frozen = r.frozen;
}

void Creature::Read(const UBYTE*& mem) { ReadThingRecord<Creature, CreatureRecord>(*this, mem); }

void Creature::Write(UBYTE*& mem) { WriteThingRecord<Creature, CreatureRecord>(*this, mem); }

BBOOL Creature::operator==(Creature* o) { return SameThingRecord<Creature, CreatureRecord>(*this, o); }

UBYTE Creature::Update() {
  Physics();
  return 0;
}

// Every species weighs meat, plants and bones alike.
const UBYTE* Creature::FoodValues() const {
  static const UBYTE equal[3] = {100, 100, 100};
  return equal;
}
