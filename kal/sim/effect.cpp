// The effect's save record, field by field, and the pool entry points the game core calls.
#include "kal/sim/effect.h"
#include "kal/world/gridtile.h"
#include "kal/core/kalgame.h"
#include "kal/world/thingrecord.h"

void Effect::ToRecord(EffectRecord& r) const {
  WriteThingPart(r.thing);
  WriteMovingPart(r.moving);
  r.type = type;
  r.state = state;
  r.thing2 = thing;
  r.pixCount = pixCount;
  r.power = power;
}

void Effect::FromRecord(const EffectRecord& r) {
  ReadThingPart(r.thing);
  ReadMovingPart(r.moving);
  type = r.type;
  state = r.state;
  thing = r.thing2;
  pixCount = r.pixCount;
  power = r.power;
}

void Effect::Read(const UBYTE*& mem) { ReadThingRecord<Effect, EffectRecord>(*this, mem); }

void Effect::Write(UBYTE*& mem) { WriteThingRecord<Effect, EffectRecord>(*this, mem); }

BBOOL Effect::operator==(Effect* o) { return SameThingRecord<Effect, EffectRecord>(*this, o); }

// The effect pool makes nothing yet: every caller copes with a full pool.
Effect* Effect::Create(UBYTE type, XY loc, SLONG alt, const Vector& v, SWORD time, UBYTE owner, SBYTE fullDelay,
                       Thing* creator) {
  return nullptr;
}

void Effect::KillSoundOffTag(XY loc, SampleID s, BBOOL fade) {}

void Effect::Free() {
  Tile()->Remove(this);
  kal.RemoveTargetReferencesTo(this);
  Invalidate();
  kal.numEffects = SWORD(kal.numEffects - 1);
}
