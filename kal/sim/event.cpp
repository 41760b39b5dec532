// The event's save record, field by field.
#include "kal/sim/event.h"
#include "kal/world/thingrecord.h"

void Event::ToRecord(EventRecord& r) const {
  WriteThingPart(r.thing);
  r.type = type;
  r.state = state;
  r.timer = timer;
  r.eff = eff;
  r.building = building;
}

void Event::FromRecord(const EventRecord& r) {
  ReadThingPart(r.thing);
  type = r.type;
  state = r.state;
  timer = r.timer;
  eff = r.eff;
  building = r.building;
}

void Event::Read(const UBYTE*& mem) { ReadThingRecord<Event, EventRecord>(*this, mem); }

void Event::Write(UBYTE*& mem) { WriteThingRecord<Event, EventRecord>(*this, mem); }

BBOOL Event::operator==(Event* o) { return SameThingRecord<Event, EventRecord>(*this, o); }
