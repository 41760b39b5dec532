// The Ethereal's save record, field by field.
#include "kal/sim/ethereal.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/world/thingrecord.h"

// Writes the three base parts first, then the Ethereal's own fields. The packed record fixes each
// field at an offset that the header asserts (target at 81, pixCount at 92), so a new field needs
// a matching record change.
void Ethereal::ToRecord(EtherealRecord& r) const {
  WriteThingPart(r.thing);
  WriteMovingPart(r.moving);
  WriteSmartPart(r.smart);
  r.type = type;
  r.mode = mode;
  r.phase = phase;
  r.punishment = punishment;
  r.target = target;
  r.targetXY = targetXY;
  r.targetAltitude = targetAltitude;
  r.pixCount = pixCount;
}

// Mirrors ToRecord field for field. A field added to one and not the other will not survive a save
// and load.
void Ethereal::FromRecord(const EtherealRecord& r) {
  ReadThingPart(r.thing);
  ReadMovingPart(r.moving);
  ReadSmartPart(r.smart);
  type = r.type;
  mode = r.mode;
  phase = r.phase;
  punishment = r.punishment;
  target = r.target;
  targetXY = r.targetXY;
  targetAltitude = r.targetAltitude;
  pixCount = r.pixCount;
}

void Ethereal::Read(const UBYTE*& mem) { ReadThingRecord<Ethereal, EtherealRecord>(*this, mem); }

void Ethereal::Write(UBYTE*& mem) { WriteThingRecord<Ethereal, EtherealRecord>(*this, mem); }

BBOOL Ethereal::operator==(Ethereal* o) { return SameThingRecord<Ethereal, EtherealRecord>(*this, o); }

// The probe's facings start at row 0 of the Ethereal bank, the saucer's at row 8.
void Ethereal::Resync() {
  const auto* bank = reinterpret_cast<const MyAnimBank*>(ethereal_anb);
  const SLONG row = type == ET_SAUCER ? ETHEREAL_SAUCER_ROW : 0;
  // A missing bank, or one with too few rows, leaves spr null. The saucer's row 8 needs
  // numMSprites of at least 9.
  spr = bank != nullptr && row < bank->numMSprites ? bank->mySprites.get() + row : nullptr;
}
