// The short-lived invisible actor `Event` (pool of 32) and its 41-byte save record.
#pragma once
#include "kal/world/thing.h"

constexpr SLONG MAX_EVENTS = 32;

enum EventType : UBYTE {
  EV_DROP_LAB = 0, EV_ETHEREAL, EV_METEOR_STORM, EV_BIG_BANG, EV_SHIELDARCUP, EV_SHIELDARCDOWN,
  EV_ETHEREAL_SCOUT, EV_LASER_BLAST, EV_SMUGGLER, MAX_EVENT_TYPES
};

#pragma pack(push, 1)
struct EventRecord {
  ThingRecord thing;
  UBYTE type;
  UBYTE state;
  SWORD timer;
  ThingIDX eff;
  ThingIDX building;
};
#pragma pack(pop)
static_assert(sizeof(EventRecord) == 41);
static_assert(offsetof(EventRecord, eff) == 35);

class Event : public Thing {
 public:
  static constexpr ULONG RECORD_SIZE = sizeof(EventRecord);
  static constexpr UBYTE THING_TYPE = TT_EVENT;

  UBYTE type;
  UBYTE state;
  SWORD timer;
  ThingIDX eff;
  ThingIDX building;

  void Read(const UBYTE*& mem) override;
  void Write(UBYTE*& mem) override;
  void Resync() override {}
  UBYTE Update() override { return 0; }
  BBOOL IsDead() override { return 1; }
  BBOOL IsStaticallyDrawn() override { return 0; }

  void ToRecord(EventRecord& r) const;
  void FromRecord(const EventRecord& r);
  BBOOL operator==(Event* e);
};
