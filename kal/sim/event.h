// The short-lived invisible actor `Event` (pool of 32) and its 41-byte save record.
#pragma once
#include "kal/world/thing.h"

class Building;

constexpr SLONG MAX_EVENTS = 32;

enum EventType : UBYTE {
  EV_DROP_LAB = 0, EV_ETHEREAL, EV_METEOR_STORM, EV_BIG_BANG, EV_SHIELDARCUP, EV_SHIELDARCDOWN,
  EV_ETHEREAL_SCOUT, EV_LASER_BLAST, EV_SMUGGLER, MAX_EVENT_TYPES
};

constexpr SLONG MAX_FLICKERS = 8;
constexpr SLONG FLICKER_POINTS = 16;

// One shield ring pair that the sixteen flicker effects of a shield arc draw.
struct FlickerStuff {
  Point uppers[FLICKER_POINTS];
  Point lowers[FLICKER_POINTS];
  BBOOL uAbove[FLICKER_POINTS];
  BBOOL lAbove[FLICKER_POINTS];
  SWORD effects[FLICKER_POINTS];
  BBOOL valid;
  BBOOL Valid() const { return valid; }
  void Invalidate() { valid = 0; }
};

// The pool of ring records shared by the shield arcs and their flicker effects.
struct FlickerHandler {
  FlickerStuff flickers[MAX_FLICKERS];
  // Index of a free record, now valid; -1 when all are in use.
  SBYTE Create();
  void Free(UBYTE flickerNum);
  // Every record free (game start).
  void Reset();
};
extern FlickerHandler flickerHandler;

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

class Event final : public Thing {
 public:
  static constexpr ULONG RECORD_SIZE = sizeof(EventRecord);
  static constexpr UBYTE THING_TYPE = TT_EVENT;

  UBYTE type;
  UBYTE state;
  SWORD timer;
  ThingIDX eff;
  ThingIDX building;

  // Makes an event of `type` at xy for plyr, tied to building b; null when the pool is full.
  static Event* Create(UBYTE type, XY loc, UBYTE player, Thing* aThing = nullptr);
  void Free();
  static void InitArray();
  static void UpdateAll();
  // After a load or a join: the ring records are those of the live shield arcs, on every machine.
  static void RebuildFlickers();
  // The sixteen points of the dome's ring at `slice` (0-256); 1 when any lies at or above ground.
  BBOOL CreateSphereRing(Point* points, BBOOL* aboveGround, SWORD slice);

  void Read(const UBYTE*& mem) override;
  void Write(UBYTE*& mem) override;
  void Resync() override {}
  UBYTE Update() override;
  BBOOL IsDead() override { return 1; }
  BBOOL IsStaticallyDrawn() override { return 0; }

  void ToRecord(EventRecord& r) const;
  void FromRecord(const EventRecord& r);
  BBOOL operator==(Event* e);
};
