// The specialist's save record, field by field, and the queries of it the game core needs.
#include "kal/sim/plspec.h"

#include <cstdio>
#include <cstring>

#include "kal/state/kalgame.h"
#include "kal/world/thingrecord.h"

void PlSpec::ToRecord(PlSpecRecord& r) const {
  WriteThingPart(r.thing);
  WriteMovingPart(r.moving);
  WriteSmartPart(r.smart);
  r.mode = mode;
  r.saveMode = saveMode;
  r.newMode = newMode;
  r.ifcGo = ifcGo;
  r.specialShp = specialShp;
  r.moveMode = moveMode;
  r.playerNewMoveMode = playerNewMoveMode;
  r.playerTgt = playerTgt;
  r.sp = sp;
  r.reload = reload;
  r.pixCount = pixCount;
  r.savePixCount = savePixCount;
  r.flags = flags;
  r.seeds = seeds;
  r.cloaked = cloaked;
  r.crewIDX = crewIDX;
  r.auxMMs = auxMMs;
  r.error = error;
  r.damagedBy = damagedBy;
  r.ifc = ifc;
}

void PlSpec::FromRecord(const PlSpecRecord& r) {
  ReadThingPart(r.thing);
  ReadMovingPart(r.moving);
  ReadSmartPart(r.smart);
  mode = r.mode;
  saveMode = r.saveMode;
  newMode = r.newMode;
  ifcGo = r.ifcGo;
  specialShp = r.specialShp;
  moveMode = r.moveMode;
  playerNewMoveMode = r.playerNewMoveMode;
  playerTgt = r.playerTgt;
  sp = r.sp;
  reload = r.reload;
  pixCount = r.pixCount;
  savePixCount = r.savePixCount;
  flags = r.flags;
  seeds = r.seeds;
  cloaked = r.cloaked;
  crewIDX = r.crewIDX;
  auxMMs = r.auxMMs;
  error = r.error;
  damagedBy = r.damagedBy;
  ifc = r.ifc;
}

void PlSpec::Read(const UBYTE*& mem) { ReadThingRecord<PlSpec, PlSpecRecord>(*this, mem); }

void PlSpec::Write(UBYTE*& mem) { WriteThingRecord<PlSpec, PlSpecRecord>(*this, mem); }

// The sync check: both parts are compared and both results traced, so that a mismatch shows
// whether the common part or the specialist's own bytes differ.
BBOOL PlSpec::operator==(PlSpec* o) {
  const BBOOL thingSame = Thing::operator==(o) ? 1 : 0;
  PlSpecRecord a, b;
  std::memset(static_cast<void*>(&a), 0, sizeof a);
  std::memset(static_cast<void*>(&b), 0, sizeof b);
  ToRecord(a);
  o->ToRecord(b);
  const BBOOL ownSame = std::memcmp(reinterpret_cast<const UBYTE*>(&a) + THING_PART_SIZE,
                                    reinterpret_cast<const UBYTE*>(&b) + THING_PART_SIZE,
                                    sizeof a - THING_PART_SIZE) == 0;
  std::printf("\nt=%d p=%d\n", int(thingSame), int(ownSame));
  return thingSame && ownSame;
}

void PlSpec::Resync() {
  spec = nullptr;
  if (player < NO_PLAYERS && crewIDX >= 0 && crewIDX < MAX_CREW) spec = &kal.players[player].theShip.crew[crewIDX];
  // A bank he already holds, still the loader's for his race and class, is kept with its share:
  // taking another would count him twice, and the bank would outlive its last user. Anything
  // else in the pointer (a copy of the game, a slot whose last user left) is not his.
  const BBOOL holds = anb != nullptr && spec != nullptr && spec->race < MAX_RACES && spec->specClass < MAX_CLASSES &&
                      anb == plsLoader.anbs[spec->race][spec->specClass];
  if (holds) {
    spr = plsLoader.tables[spec->race][spec->specClass];
  } else {
    anb = nullptr;
    spr = nullptr;
  }
  // The shared bank of its race and class; without one the specialist is not drawn.
  if (Valid() && spec) plsLoader.Load(this);
}

BBOOL PlSpec::IsDead() {
  const Specialist* s = spec;
  if (s == nullptr && player < NO_PLAYERS && crewIDX >= 0 && crewIDX < MAX_CREW)
    s = &kal.players[player].theShip.crew[crewIDX];
  return s == nullptr || s->currentStrength <= 0;
}

UBYTE PlSpec::SpecClass() const {
  if (player < NO_PLAYERS && crewIDX >= 0 && crewIDX < MAX_CREW) return kal.players[player].theShip.crew[crewIDX].specClass;
  return MAX_CLASSES;
}
