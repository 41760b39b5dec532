// Events: meteor storms, the chain of explosions of a destroyed building, laser strikes from orbit
// and the rings of light that sweep a shield dome, with the ring records they share.
#include "kal/sim/event.h"

#include <cstdio>
#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/kalassert.h"
#include "kal/world/geometry.h"
#include "kal/world/thingrecord.h"

FlickerHandler flickerHandler;

SBYTE FlickerHandler::Create() {
  for (SLONG i = 0; i < MAX_FLICKERS; ++i)
    if (!flickers[i].Valid()) {
      flickers[i].valid = 1;
      return SBYTE(i);
    }
  return -1;
}

void FlickerHandler::Free(UBYTE flickerNum) {
  if (flickerNum < MAX_FLICKERS) flickers[flickerNum].Invalidate();
}

void FlickerHandler::Reset() {
  for (FlickerStuff& f : flickers) f = FlickerStuff{};
}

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

namespace {

BBOOL isArc(const Event& e) { return e.type == EV_SHIELDARCUP || e.type == EV_SHIELDARCDOWN; }

Effect* effectAt(UBYTE type, XY at, SLONG alt, const Vector& v) { return Effect::Create(type, at, alt, v, 0, 0, 0, nullptr); }

}  // namespace

Event* Event::Create(UBYTE type, XY loc, UBYTE player, Thing* aThing) {
  if (kal.numEvents >= MAX_EVENTS) return nullptr;
  Event* e = nullptr;
  for (Event& k : kal.events)
    if (!k.Valid()) {
      e = &k;
      break;
    }
  if (e == nullptr) return nullptr;
  e->Init(TT_EVENT, loc, 0, SWORD(e - kal.events));
  e->type = type;
  e->timer = 0;
  e->player = player;
  e->state = 1;
  e->eff.Invalidate();
  e->building.Invalidate();
  e->Resync();
  kal.numEvents = SWORD(kal.numEvents + 1);
  if (type != EV_SHIELDARCUP && type != EV_SHIELDARCDOWN) return e;

  KAL_ASSERT(aThing, "effect.cpp", 0);
  const SBYTE f = flickerHandler.Create();
  if (f < 0) {
    e->Free();
    return nullptr;
  }
  e->eff.idx = f;  // the ring record's number, not an effect
  e->eff.ttype = TT_INVALID;
  const Building* b = aThing->ttype == TT_BUILDING ? static_cast<Building*>(aThing) : nullptr;
  e->building = aThing;
  e->timer = SWORD(b ? b->ShieldRange() : 1536);
  SWORD step = SWORD(rnd(10) + 2);
  SWORD slice;
  if (type == EV_SHIELDARCDOWN) {
    slice = 256;
    step = SWORD(-step);
  } else {
    Point pts[FLICKER_POINTS];
    BBOOL above[FLICKER_POINTS];
    slice = 16;
    while (slice < 256 && !e->CreateSphereRing(pts, above, slice)) slice = SWORD(slice + 16);
    slice = SWORD(slice + 16 > 256 ? 256 : slice + 16);
  }
  e->tgt = XY(slice, step);
  // Not flushed: a shield raises arcs every few turns, and the stream's buffering serves.
  std::printf("b0x%x(%d) r=%d\n", unsigned(aThing->idx), int(b ? b->stage : 0), int(e->timer));
  for (SLONG n = 0; n < FLICKER_POINTS; ++n) {
    Effect* fx = Effect::Create(EF_SHIELDFLICKER, loc, e->baseAlt, zeroVector, 0, UBYTE(f), SBYTE(n), nullptr);
    flickerHandler.flickers[f].effects[n] = fx ? fx->idx : SWORD(-1);
  }
  return e;
}

void Event::Free() {
  Invalidate();
  kal.numEvents = SWORD(kal.numEvents - 1);
}

void Event::InitArray() {
  for (SLONG i = 0; i < MAX_EVENTS; ++i) {
    kal.events[i].Invalidate();
    kal.events[i].idx = SWORD(i);
  }
  flickerHandler.Reset();
}

void Event::RebuildFlickers() {
  flickerHandler.Reset();
  for (Event& e : kal.events)
    if (e.Valid() && isArc(e) && e.eff.idx >= 0 && e.eff.idx < MAX_FLICKERS) flickerHandler.flickers[e.eff.idx].valid = 1;
}

BBOOL Event::CreateSphereRing(Point* points, BBOOL* aboveGround, SWORD slice) {
  const SLONG r = timer;
  const SLONG s = slice < 0 ? 0 : (slice > 256 ? 256 : slice);
  const SLONG ringR = SLONG((int64_t(r) * _lqSinTable[s * 4]) >> 16);
  const SLONG ringAlt = baseAlt + slice * 16 * r / 256 - 8 * r;
  // The centre is read once: the flags written below are bytes, which the compiler must take to
  // be able to overwrite it.
  const SLONG cx = loc.x, cy = loc.y;
  BBOOL any = 0;
  for (SLONG i = 0; i < FLICKER_POINTS; ++i) {
    const SLONG a = i * 128;
    const SLONG x = cx + SLONG((int64_t(_lqSinTable[a + 512]) * ringR) >> 16);
    const SLONG y = cy + SLONG((int64_t(_lqSinTable[a]) * ringR) >> 16);
    points[i].Set(x, y, ringAlt);
    const BBOOL above = ringAlt >= (XY(x, y) & 0x7FFF).AltAt();
    aboveGround[i] = above;
    any |= above;
  }
  return any;
}

UBYTE Event::Update() {
  switch (type) {
    case EV_METEOR_STORM:
      timer = SWORD(timer + 1);
      if (timer == 1) {
        tgt = loc;  // the storm's impact point walks from here, kept in the event's own record
      } else if (timer < 32) {
        tgt = (tgt + hdxy[rnd(9)]) & 0x7FFF;
        effectAt(EF_METEOR, tgt, tgt.AltAt() + 12800, Vector(1024, 800, 4096));
      } else {
        Free();
      }
      break;
    case EV_BIG_BANG:
      timer = SWORD(timer + 1);
      if (timer > 8) {
        Free();
        break;
      }
      if (timer == 1) effectAt(EF_EXPLOSION_6, loc, baseAlt, zeroVector);
      for (SLONG n = 0; n < 3; ++n) {
        const XY at = (loc + hdxy[rnd(9)]) & 0x7FFF;
        effectAt(EF_EXPLOSION_3, at, at.AltAt(), zeroVector);
      }
      break;
    case EV_SHIELDARCUP: {
      const SWORD slice = tgt.x;
      if (slice > 255 || eff.idx < 0 || eff.idx >= MAX_FLICKERS) {
        flickerHandler.Free(UBYTE(eff.idx));
        Free();
        break;
      }
      FlickerStuff& f = flickerHandler.flickers[eff.idx];
      CreateSphereRing(f.uppers, f.uAbove, slice);
      CreateSphereRing(f.lowers, f.lAbove, SWORD(slice - 16 < 0 ? 0 : slice - 16));
      // The ring stops at the top of the dome: a step past it is the top, where the next turn
      // ends the arc all the same (and a save taken meanwhile holds a slice the dome has).
      tgt.x = SWORD(slice + tgt.y > 256 ? 256 : slice + tgt.y);
      break;
    }
    case EV_SHIELDARCDOWN: {
      const SWORD slice = tgt.x;
      // The lower ring stops at the dome's foot: its slice never goes below 0.
      if (eff.idx >= 0 && eff.idx < MAX_FLICKERS && tgt.y < slice && slice - 16 >= 0) {
        FlickerStuff& f = flickerHandler.flickers[eff.idx];
        if (CreateSphereRing(f.lowers, f.lAbove, SWORD(slice - 16))) {
          CreateSphereRing(f.uppers, f.uAbove, slice);
          tgt.x = SWORD(slice + tgt.y);
          break;
        }
      }
      flickerHandler.Free(UBYTE(eff.idx));
      Free();
      break;
    }
    case EV_LASER_BLAST:
      // One strike: the timer stops once the laser is down, so it never comes round again.
      if (timer > 200) break;
      timer = SWORD(timer + 1);
      if (timer == 201 && effectAt(EF_LASER, loc, baseAlt + 12800, Vector(0, 1024, 16384)) == nullptr) timer = 199;
      break;
    default:
      break;
  }
  return 0;
}

void Event::UpdateAll() {
  const SLONG count = kal.numEvents;
  SLONG seen = 0;
  for (SLONG i = 0; i < MAX_EVENTS && seen < count; ++i) {
    Event& e = kal.events[i];
    if (!e.Valid()) continue;
    ++seen;
    if (!e.IsNew()) e.Update();
  }
}
