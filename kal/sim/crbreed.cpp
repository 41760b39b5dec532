// Courtship and birth: two creatures meet on one tile, take their places, kiss, and the first to
// finish the kiss gives birth to a child whose gene is drawn from both parents'.
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/sim/creature.h"
#include "kal/sim/species.h"

namespace {

Creature* partnerOf(const Creature& c) {
  Creature* m = c.target.IsCreature();
  return m != nullptr && m->Valid() ? m : nullptr;
}

SBYTE spent(SBYTE b) { return SBYTE(b < 0 ? b : -b); }

}  // namespace

void Creature::EveryCR_INLOVE() {
  Creature* m = partnerOf(*this);
  if (m == nullptr) {
    SetResting(rnd(20) + 10);
    return;
  }
  // Both partners stand apart with no walk left to bring them together: a walk ends with its
  // speed taken away, and only the meeting and the places given below set one again, so a
  // courtship whose partners stopped short of each other (one came to where the other was, or
  // to the nearest ground it could reach) would last for good. It ends as a kiss does whose
  // partners drift apart; the partner, left without one, rests on its next turn.
  const BBOOL met = (flags & CRF_SPITTING) != 0;
  const BBOOL placing = ((flags & m->flags) & (CRF_SPITTING | CRF_IN_PLACE)) == CRF_SPITTING;
  if (!(flags & CRF_MOVING) && !(m->flags & CRF_MOVING) &&
      (met ? !placing && SquareTrueRangeTo(m) > 16384 : m->loc.GridtileAt() != loc.GridtileAt())) {
    StopWhateverYouWereDoing();
    SetResting(rnd(20) + 10);
    return;
  }
  if (!(flags & CRF_SPITTING)) {
    if (m->loc.GridtileAt() != loc.GridtileAt()) {
      if (TToggle4()) SetMoveToTgt(m->loc);
      return;
    }
    flags |= CRF_SPITTING;
    m->flags |= CRF_SPITTING;
    const XY base = loc.BaseTile();
    SetMoveToTgt(base + XY(64, 192));
    SetupMove(SWORD(MaxMoveSpeed() >> 1));
    m->SetMoveToTgt(base + XY(192, 64));
    m->SetupMove(SWORD(m->MaxMoveSpeed() >> 1));
    return;
  }
  if (((flags & m->flags) & (CRF_SPITTING | CRF_IN_PLACE)) == CRF_SPITTING) {
    if (IsDoneMovingToTgt()) flags |= CRF_IN_PLACE;
    if (((flags & m->flags) & (CRF_SPITTING | CRF_IN_PLACE)) == (CRF_SPITTING | CRF_IN_PLACE)) {
      const XY centre = loc.CenterFrom();
      const SWORD speed = SWORD(MaxMoveSpeed() >> 1);
      SetMoveToTgt(centre);
      SetupMove(speed);
      m->SetMoveToTgt(centre);
      m->SetupMove(speed);
    }
    return;
  }
  if (SquareTrueRangeTo(m) <= 16384) {
    StopMoving();
    m->StopMoving();
    state = m->state = CR_KISSING;
    pixCount = m->pixCount = 32;
  }
}

void Creature::EveryCR_KISSING() {
  Creature* m = partnerOf(*this);
  if (m == nullptr || (TToggle4() && SquareTrueRangeTo(m) > 16384)) SetResting(rnd(20) + 10);
}

void Creature::ZeroCR_KISSING() {
  Creature* m = partnerOf(*this);
  if (m != nullptr && !m->IsDead() && SquareTrueRangeTo(m) <= 16384) {
    UseEnergy(maxEnergy / 2);
    m->UseEnergy(m->maxEnergy / 2);
    // A parent that already bred in this period stays spent.
    birthState = spent(birthState);
    m->birthState = spent(m->birthState);
    UBYTE child;
    if (species == m->species && rnd(100) < 50) {
      child = species;
    } else {
      const UBYTE slots[6] = {Gene().dominant, Gene().dominant, Gene().recessive,
                              m->Gene().dominant, m->Gene().dominant, m->Gene().recessive};
      static const UBYTE group[6] = {0, 0, 1, 2, 2, 3};
      const SLONG first = rnd(6);
      SLONG second;
      do second = rnd(6);
      while (group[second] == group[first]);
      child = speciesLookup[slots[first]][slots[second]];
    }
    const SLONG q1 = quality, q2 = m->quality;
    const SLONG lo = q1 < q2 ? q1 : q2, spread = q1 < q2 ? q2 - q1 : q1 - q2;
    const UBYTE q = UBYTE(lo + rnd(spread + 1));
    if (Creature* c = Create(player, child, loc, q, this)) {
      if (player < NO_PLAYERS && kal.players[player].computer && creatureHooks.registerBirth)
        creatureHooks.registerBirth(this, m, c);
      c->Sound(S_BIRTH);
    }
    m->SetResting(rnd(20) + 10);
  }
  SetResting(rnd(20) + 10);
}
