// The per-tile thing list (doubly linked, newest first) and the tile queries the simulation asks.
#include "kal/world/gridtile.h"

#include <array>
#include <cstdio>
#include <memory>
#include "kal/core/control.h"
#include "kal/kalassert.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"

SLONG globalDebug = 0;

namespace {

// The thing pools for every type byte: those past the last type have no array. (The pools are
// constant-initialised, so they are in place before this copy is made.)
const std::array<ThingPool, 256> poolOfByte = [] {
  std::array<ThingPool, 256> pools{};
  for (SLONG i = 0; i <= TT_PROBE; ++i) pools[size_t(i)] = thingPools[i];
  return pools;
}();

// The record a handle names, as ThingIDX::operator& finds it (null for a type without an array or
// an index outside it). Every tile walk resolves each link, so the type needs no range test, and
// both ends of the index are tested in one unsigned comparison: no array's count is negative.
Thing* resolve(const ThingIDX& h) {
  const ThingPool& p = poolOfByte[h.ttype];
  if (ULONG(SLONG(h.idx)) >= ULONG(p.count)) return nullptr;
  return reinterpret_cast<Thing*>(reinterpret_cast<char*>(p.first) + ULONG(h.idx) * p.stride);
}

// The handle a tile's first thing keeps in `prev`: the tile index, no type.
ThingIDX tileHandle(SLONG index) {
  ThingIDX h;
  h.idx = SWORD(index);
  h.ttype = TT_INVALID;
  return h;
}

template <typename F>
void forEachThing(GridTile& g, F f) {
  SLONG n = 0;
  for (Thing* t = resolve(g.things); t != nullptr && n < MAX_THINGS_ON_TILE; t = resolve(t->next), ++n)
    if (f(t)) return;
}

}  // namespace

// ---- thing list ------------------------------------------------------------------------------

BBOOL GridTile::IsListSound(SLONG& count) { return WalkList(count, nullptr) != ListWalk::kBroken; }

GridTile::ListWalk GridTile::WalkList(SLONG& count, const Thing* sought) {
  return WalkList(count, sought, Index());
}

GridTile::ListWalk GridTile::WalkList(SLONG& count, const Thing* sought, SLONG index) {
  count = 0;
  ThingIDX h = things;
  if (!h.Valid()) return ListWalk::kSound;
  // What the next thing's back link must be: for the first, the tile's index with no type; then
  // the type and index of the thing before it. A thing's type is the valid one its handle names,
  // so the type is that of the handle that led to it, and only its index is read.
  ThingIDX back = tileHandle(index);
  SLONG n = 0;
  do {
    if (n >= MAX_THINGS_ON_TILE) {
      count = n;
      return ListWalk::kBroken;
    }
    Thing* t = resolve(h);
    if (t == nullptr || t->ttype != h.ttype || t->prev.ttype != back.ttype || t->prev.idx != back.idx) {
      count = n;
      return ListWalk::kBroken;
    }
    if (t == sought) sought = nullptr;
    ++n;
    back.idx = t->idx;
    back.ttype = h.ttype;
    h = t->next;
  } while (h.Valid());
  count = n;
  return sought == nullptr ? ListWalk::kSoundAndHolds : ListWalk::kSound;
}

void GridTile::DumpList() {
  SLONG n = 0;
  for (Thing* t = resolve(things); t != nullptr && n < 127; t = resolve(t->next), ++n) {
    std::printf("t:%d(0x%x) p(t:%d i:%d) n(t:%d i:%d) ", t->ttype, unsigned(reinterpret_cast<uintptr_t>(t)),
                t->prev.ttype, t->prev.idx, t->next.ttype, t->next.idx);
    // Record bytes are shown for creatures, plants, specialists, buildings, effects and events: the
    // saved record, which is the thing's state without the host's pointers and table.
    UBYTE record[160];
    UBYTE* cursor = record;
    switch (t->ttype) {
      case TT_CREATURE:
      case TT_PLANT:
      case TT_PLS:
      case TT_BUILDING:
      case TT_EFFECT:
      case TT_EVENT:
        t->Write(cursor);
        break;
      default:
        break;
    }
    for (UBYTE* b = record; b < cursor; ++b) std::printf("%x ", *b);
    std::printf("\n");
  }
  std::fflush(stdout);
}

void GridTile::Add(Thing* aThing) {
  KAL_ASSERT(aThing->Valid(), "gridtile", 59);
  const SLONG index = Index();
  // The handle of the thing, as assigning it would make it.
  ThingIDX named;
  named.idx = aThing->idx;
  named.ttype = aThing->ttype;
  aThing->prev = tileHandle(index);
  if (things.Valid()) {
    Thing* first = resolve(things);
    first->prev = named;
    aThing->next = things;
  } else {
    aThing->next.Invalidate();
  }
  things = named;
  SLONG count;
  if (WalkList(count, nullptr, index) == ListWalk::kBroken) {
    std::printf("GridTile::Add()\n");
    DumpList();
    KalAssertFail("FALSE", "gridtile", 82);
  }
}

void GridTile::Remove(Thing* aThing) {
  if (!aThing->Valid()) {
    std::printf("debug=%d thingProcessing=%d\n", int(globalDebug), int(thingProcessing));
    KalAssertFail("aThing->Valid()", "gridtile", 94);
  }
  // One walk checks the list and looks for the thing.
  SLONG count;
  const ListWalk walked = WalkList(count, aThing);
  if (walked == ListWalk::kBroken) {
    std::printf("GridTile::Remove1()\n");
    DumpList();
    KalAssertFail("FALSE", "gridtile", 100);
  }
  if (walked == ListWalk::kSoundAndHolds) {
    Unlink(aThing);
    return;
  }
  // The thing is not where the caller thinks: report it and take it out of whatever list its own
  // handles name, so that the lists stay consistent. The game goes on as it was: the thing keeps
  // its owner, the player count stays and nothing pauses, since handing the thing to player 1 and
  // cutting the game to two players would spoil a running game that the unlinking has mended.
  std::printf("debug=%d Can't find type %d (idx=%d) from Remove()!\n", int(globalDebug), int(aThing->ttype),
              int(aThing->idx));
  std::fflush(stdout);
  aThing->Resync();
  // Only links that really lead to this thing are changed: its own handles may be stale.
  Thing* after = resolve(aThing->next);
  if (after != nullptr && after->prev == aThing) after->prev = aThing->prev;
  if (aThing->prev.Valid()) {
    Thing* before = resolve(aThing->prev);
    if (before != nullptr && before->next == aThing) before->next = aThing->next;
  } else if (aThing->prev.idx >= 0 && aThing->prev.idx < MAP_POINTS) {
    GridTile& home = (&kal.grid[0][0])[aThing->prev.idx];
    if (home.things == aThing) home.things = aThing->next;
  }
  aThing->prev.Invalidate();
  aThing->next.Invalidate();
}

void GridTile::Unlink(Thing* aThing) {
  Thing* before = aThing->prev.Valid() ? resolve(aThing->prev) : nullptr;
  Thing* after = resolve(aThing->next);
  if (after != nullptr) after->prev = aThing->prev;
  if (before != nullptr)
    before->next = aThing->next;
  else
    things = aThing->next;
  if (after == nullptr && before == nullptr) things.Invalidate();
  // A thing taken out of a sound list leaves it sound: its neighbours' links were checked on
  // the way to it and now meet each other.
}

BBOOL GridTile::RemoveIfHere(Thing* aThing) {
  // In a sound list the walk meets exactly the things IsThingHere would look at (every handle
  // resolves, the last names no type, there are no more than it looks at), and Remove's own walk
  // would find what this one found. A thing that is not valid or a broken list goes the long way,
  // so that Remove reports it as before.
  if (aThing->Valid()) {
    SLONG count;
    const ListWalk walked = WalkList(count, aThing);
    if (walked == ListWalk::kSound) return 0;
    if (walked == ListWalk::kSoundAndHolds) {
      Unlink(aThing);
      return 1;
    }
  }
  if (!IsThingHere(*aThing)) return 0;
  Remove(aThing);
  return 1;
}

BBOOL GridTile::IsThingHere(Thing& thisThing) {
  BBOOL found = 0;
  forEachThing(*this, [&](Thing* t) { return found = (t == std::addressof(thisThing)); });
  return found;
}

// ---- queries ---------------------------------------------------------------------------------

SLONG GridTile::RateListedClutter(Thing* testingThing) {
  // Only standing plants other than the tester count, so a tile without one rates 0 whoever asks:
  // the list is looked at first, and the tester's exemptions only when it holds such a plant.
  const auto counts = [testingThing](Thing* t) {
    return t->ttype == TT_PLANT && t != testingThing && !static_cast<Plant*>(t)->IsFlying() &&
           !static_cast<Plant*>(t)->IsFallen();
  };
  SLONG standing = 0;
  forEachThing(*this, [&](Thing* t) {
    standing += counts(t);
    return false;
  });
  if (standing == 0) return 0;
  if (testingThing != nullptr && testingThing->IsIgnoreClutter()) return 0;
  Plant* ignored = nullptr;
  if (testingThing != nullptr) {
    if (testingThing->ttype == TT_CREATURE) {
      Creature* c = static_cast<Creature*>(testingThing);
      if (c->mode == CRM_WORK || c->state == CR_HUNTING || c->state == CR_EATVEGI) ignored = c->target.IsPlant();
    } else if (testingThing->ttype == TT_PLS) {
      PlSpec* p = static_cast<PlSpec*>(testingThing);
      if (p->SpecClass() == CLASS_FARMER) ignored = p->ifc.thingTgt.IsPlant();
    }
  }
  if (ignored != nullptr && ignored->Valid() && ignored->loc.GridtileAt() == this) return 0;
  if (ignored == nullptr) return 10 * standing;
  SLONG rating = 0;
  forEachThing(*this, [&](Thing* t) {
    if (counts(t) && t != ignored) rating += 10;
    return false;
  });
  return rating;
}

Thing* GridTile::GetHuntTarget(Creature* c) {
  const UBYTE* food = c->FoodValues();
  // order[r]: the lowest food kind whose value is the r-th smallest (stable insertion sort).
  UBYTE sorted[3] = {food[0], food[1], food[2]};
  for (SLONG i = 1; i < 3; ++i)
    for (SLONG j = i; j > 0 && sorted[j - 1] > sorted[j]; --j) {
      const UBYTE t = sorted[j];
      sorted[j] = sorted[j - 1];
      sorted[j - 1] = t;
    }
  SLONG order[3];
  for (SLONG r = 0; r < 3; ++r) {
    order[r] = 0;
    for (SLONG i = 0; i < 3; ++i)
      if (food[i] == sorted[r]) {
        order[r] = i;
        break;
      }
  }
  Thing* best = nullptr;
  SLONG bestScore = 0;
  forEachThing(*this, [&](Thing* t) {
    if (t == c) return false;
    SLONG score = -1;
    switch (t->ttype) {
      case TT_CREATURE: {
        Creature* o = static_cast<Creature*>(t);
        if (o->player == c->player) return false;
        if (!o->IsDead())
          score = order[0];
        else if (o->IsBones())
          score = order[2];
        break;
      }
      case TT_PLANT:
        if (!t->IsDead()) score = order[1];
        break;
      case TT_PLS:
        if (t->player != c->player) score = order[0];
        break;
      default:
        break;
    }
    if (score > bestScore) {
      bestScore = score;
      best = t;
    }
    return false;
  });
  return best;
}

Creature* GridTile::GetMate(Creature* c) {
  Creature* r = nullptr;
  forEachThing(*this, [&](Thing* t) {
    if (t->ttype == TT_CREATURE && t != c && t->player == c->player &&
        static_cast<Creature*>(t)->state != CR_KISSING)
      r = static_cast<Creature*>(t);
    return r != nullptr;
  });
  return r;
}

Creature* GridTile::GetEnemyCreature(UBYTE plyr) {
  Creature* r = nullptr;
  forEachThing(*this, [&](Thing* t) {
    if (t->ttype == TT_CREATURE && t->player != plyr && !static_cast<Creature*>(t)->IsDead()) r = static_cast<Creature*>(t);
    return r != nullptr;
  });
  return r;
}

Creature* GridTile::GetMyCreature(UBYTE plyr) {
  Creature* r = nullptr;
  forEachThing(*this, [&](Thing* t) {
    if (t->ttype == TT_CREATURE && t->player == plyr) r = static_cast<Creature*>(t);
    return r != nullptr;
  });
  return r;
}

Creature* GridTile::GetBestBones() {
  Creature* r = nullptr;
  SLONG best = -128;
  forEachThing(*this, [&](Thing* t) {
    if (t->ttype != TT_CREATURE) return false;
    Creature* c = static_cast<Creature*>(t);
    if (c->state >= CR_BONES1 && !(c->flags & CRF_BEING_DRAGGED) && c->energy > best) {
      best = c->energy;
      r = c;
    }
    return false;
  });
  return r;
}

Creature* GridTile::GetFirstCreatureOnTile(ULONG& creatureCount) {
  Creature* r = nullptr;
  creatureCount = 0;
  forEachThing(*this, [&](Thing* t) {
    if (t->ttype == TT_CREATURE && !static_cast<Creature*>(t)->IsDead()) {
      ++creatureCount;
      r = static_cast<Creature*>(t);
    }
    return false;
  });
  return r;
}

ULONG GridTile::CountAllCreatures() {
  ULONG n = 0;
  GetFirstCreatureOnTile(n);
  return n;
}

ULONG GridTile::CountAllPlants(BBOOL countFallen) {
  ULONG n = 0;
  forEachThing(*this, [&](Thing* t) {
    if (t->ttype == TT_PLANT && !static_cast<Plant*>(t)->IsDead() && !(countFallen && static_cast<Plant*>(t)->IsFallen())) ++n;
    return false;
  });
  return n;
}

Plant* GridTile::GetAnyPlant(UBYTE avoidFlags) {
  Plant* r = nullptr;
  forEachThing(*this, [&](Thing* t) {
    if (t->ttype == TT_PLANT && !(static_cast<Plant*>(t)->flags & avoidFlags)) r = static_cast<Plant*>(t);
    return r != nullptr;
  });
  return r;
}

Plant* GridTile::GetLivePlant(UBYTE avoidFlags) {
  Plant* r = nullptr;
  forEachThing(*this, [&](Thing* t) {
    if (t->ttype == TT_PLANT && !static_cast<Plant*>(t)->IsDead() && !(static_cast<Plant*>(t)->flags & avoidFlags))
      r = static_cast<Plant*>(t);
    return r != nullptr;
  });
  return r;
}

Plant* GridTile::GetDeadPlant() {
  Plant* r = nullptr;
  forEachThing(*this, [&](Thing* t) {
    if (t->ttype == TT_PLANT && static_cast<Plant*>(t)->IsDead() && !static_cast<Plant*>(t)->IsFallen()) r = static_cast<Plant*>(t);
    return r != nullptr;
  });
  return r;
}

Plant* GridTile::GetFallenPlant(BOOL onBuildingOK) {
  if (!onBuildingOK) {
    Building* b = GetBuilding();
    if (b != nullptr && !b->IsBuilt()) return nullptr;
  }
  Plant* r = nullptr;
  forEachThing(*this, [&](Thing* t) {
    if (t->ttype == TT_PLANT && static_cast<Plant*>(t)->IsDead() && static_cast<Plant*>(t)->IsFallen()) r = static_cast<Plant*>(t);
    return r != nullptr;
  });
  return r;
}

Building* GridTile::GetBuilding() {
  Building* r = nullptr;
  forEachThing(*this, [&](Thing* t) {
    if (t->ttype == TT_BUILDING) r = static_cast<Building*>(t);
    return r != nullptr;
  });
  return r;
}

PlSpec* GridTile::GetPlSpec(UBYTE player, PlSpec* avoidPls) {
  PlSpec* r = nullptr;
  forEachThing(*this, [&](Thing* t) {
    if (t->ttype == TT_PLS && t->player == player && t != avoidPls) r = static_cast<PlSpec*>(t);
    return r != nullptr;
  });
  return r;
}

PlSpec* GridTile::GetEnemyPlSpec(UBYTE player, SBYTE avoidMode) {
  PlSpec* r = nullptr;
  forEachThing(*this, [&](Thing* t) {
    if (t->ttype == TT_PLS && t->player != player && static_cast<PlSpec*>(t)->mode != avoidMode)
      r = static_cast<PlSpec*>(t);
    return r != nullptr;
  });
  return r;
}

BBOOL GridTile::IsFireHere() {
  BBOOL fire = 0;
  forEachThing(*this, [&](Thing* t) { return fire = (t->ttype == TT_EFFECT && static_cast<Effect*>(t)->type == EF_FIRE); });
  return fire;
}

void GridTile::ClearAtDropOff(BBOOL doCreatures) {
  forEachThing(*this, [&](Thing* t) {
    if (t->ttype == TT_PLANT && static_cast<Plant*>(t)->IsDead()) {
      Plant* p = static_cast<Plant*>(t);
      p->flags = UBYTE(p->flags & ~PF_MARKED);
    } else if (doCreatures && t->ttype == TT_CREATURE && static_cast<Creature*>(t)->IsDead()) {
      Creature* c = static_cast<Creature*>(t);
      c->flags = UWORD(c->flags & ~CRF_FLEEING);
    }
    return false;
  });
}

void GridTile::ReshadeNormalThings() {
  forEachThing(*this, [&](Thing* t) {
    if ((t->ttype == TT_PLANT || t->ttype == TT_BUILDING) && !(t->tflags & TF_SELF_LIT))
      t->shade = UBYTE(t->loc.ShadeAt());
    return false;
  });
}

void GridTile::NormalizeThingAlts() {
  forEachThing(*this, [&](Thing* t) {
    t->baseAlt = t->loc.AltAt();
    if (t->IsMovingThing()) {
      MovingThing* m = static_cast<MovingThing*>(t);
      if (m->AltAboveGround() < 0 || (t->ttype == TT_EFFECT && static_cast<Effect*>(t)->type == EF_SMOKE))
        m->altitude = m->baseAlt;
    }
    return false;
  });
}
