// A creature going after a target: the hunt, the special attacks (diving, spitting, breathing
// fire, the napalm leap), close combat and eating what it caught.
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/sim/awareness.h"
#include "kal/sim/creature.h"
#include "kal/sim/species.h"
#include "kal/world/gridtile.h"

namespace {

constexpr SWORD LONG_WAIT = 32767;
// The updates a creature spends over a specialist it killed before it rests: as long as the
// longest meal of a kill. The meal has nothing else to end it, and without a length the creature
// would stay by the body until something killed it.
constexpr SWORD SPECIALIST_MEAL = 128;

// A quarry is a thing a creature can walk up to and bite, fight or eat. An effect that hurt it (a
// bolt, a blast, fire) is remembered as its attacker but is no quarry: a creature coming to
// from a blow by one rests instead of going after it.
BBOOL huntable(const Thing* t) {
  if (t == nullptr || !t->Valid()) return 0;
  switch (t->ttype) {
    case TT_CREATURE:
    case TT_PLANT:
    case TT_PLS:
    case TT_BUILDING:
    case TT_DRONE:
    case TT_ETHEREAL: return 1;
    default: return 0;
  }
}

UBYTE raceOf(Thing* t) {
  if (t->ttype != TT_PLS) return UBYTE(RACE_HUMAN);
  PlSpec* p = static_cast<PlSpec*>(t);
  if (p->player >= NO_PLAYERS || p->crewIDX < 0 || p->crewIDX >= MAX_CREW) return UBYTE(RACE_HUMAN);
  return kal.players[p->player].theShip.crew[p->crewIDX].race;
}

}  // namespace

Thing* Creature::Quarry() const {
  Thing* t = &target;
  return huntable(t) ? t : nullptr;
}

BBOOL Creature::SetHunting(Thing* huntTgt, BBOOL burnIt) {
  StopWhateverYouWereDoing();
  // A creature is no quarry of its own: an order naming the hunter itself would have it bite
  // itself until it died.
  if (!huntable(huntTgt) || huntTgt == this || (huntTgt->IsFlying() && !CanFly())) {
    SetResting(10);
    return 0;
  }
  state = CR_HUNTING;
  target = huntTgt;
  if (flags & CRF_PLAYER_ACTIVE) plTarget = huntTgt;
  switch (huntTgt->ttype) {
    case TT_PLANT:
      SetMoveToTgt(huntTgt->loc);
      if (burnIt) flags |= CRF_FLEEING;
      break;
    case TT_BUILDING: SetMoveToBuilding(static_cast<Building*>(huntTgt)); break;
    case TT_CREATURE:
    case TT_PLS: SetMoveToThing(huntTgt); break;
    default: SetMoveToTgt(huntTgt->loc); break;
  }
  SetupMove(MaxMoveSpeed());
  flags |= CRF_WORKING;
  return 1;
}

void Creature::EveryCR_HUNTING(GridTile* g) {
  Thing* q = Quarry();
  if (flags & CRF_SPITTING) {
    if (flags & CRF_IN_PLACE) {
      if (AtAnimEnd()) flags = UWORD(flags & ~(CRF_SPITTING | CRF_IN_PLACE));
    } else if (q == nullptr) {
      // The quarry went before the spit was out: the attack ends.
      flags = UWORD(flags & ~(CRF_SPITTING | CRF_IN_PLACE));
      SetResting(rnd(20) + 10, g);
    } else if (mMs.delta == -1) {
      SpitAt(q, species == CRS_DINOFROG ? EF_FIRE_SPIT : EF_SPIT);
      flags |= CRF_IN_PLACE;
    }
    return;
  }
  const BBOOL reachable = q != nullptr && (!q->IsFlying() || CanFly() || (CanSpit() && energy > SpitCost()) ||
                                           q->AltAboveGround() <= 1280);
  if (reachable && (q->ttype == TT_PLANT || q->ttype == TT_BUILDING || q->IsDead())) {
    setSpeed = MaxMoveSpeed();
    // A hunter whose walk is over stands where it will get to: the movement layer reports an
    // arrival once, on the turn it comes, and a hunter still settling then (landing from a hop
    // on uneven ground) would otherwise wait for it for good; one sent back to the chase after a
    // bout has no walk at all.
    const BBOOL arrived = IsDoneMovingToTgt() || !IsMovingToTgt();
    if (!arrived || IsMoving()) {
      HandleSpecialsForHunting(q, SLONG(SquareTrueRangeTo(q)));
      if (q->ttype == TT_PLANT && (flags & CRF_FLEEING) &&
          ((static_cast<Plant*>(q)->flags & PF_BURNING) || energy <= 0)) {
        StopWhateverYouWereDoing();
        SetResting(0, g);
      }
      return;
    }
    if (q->ttype == TT_CREATURE) {
      Creature* c = static_cast<Creature*>(q);
      state = c->IsBones() ? CR_EATBONES : CR_EATMEAT;
      c->SetBeingEaten();
      pixCount = LONG_WAIT;
    } else if (q->ttype == TT_PLANT) {
      Plant* p = static_cast<Plant*>(q);
      if (p->IsDead()) {
        StopWhateverYouWereDoing();
        SetResting(rnd(20) + 10, g);
      } else {
        p->flags |= PF_BEING_EATEN;
        state = CR_EATVEGI;
        pixCount = LONG_WAIT;
      }
    } else {
      StartFightWith(q);
    }
    if (player >= NO_PLAYERS) SetTurf(loc);
    flags = UWORD(flags & ~CRF_WORKING);
    return;
  }
  if (reachable && (q->ttype == TT_CREATURE || q->ttype == TT_PLS)) {
    if (TToggle4()) {
      SLONG elapsed = LONG_WAIT - pixCount;
      if (raceOf(q) == RACE_BOHEMIAN) elapsed *= 2;
      if (elapsed > 256 && elapsed - 256 >= rnd(150)) {
        StopWhateverYouWereDoing();
        SetResting(rnd(20) + 10, g);
        return;
      }
    }
    const SLONG range = SLONG(SquareTrueRangeTo(q));
    if (range > 16384) {
      HandleSpecialsForHunting(q, range);
    } else if (IsFacingWithinArc(q, 256)) {
      StartFightWith(q);
      flags = UWORD(flags & ~CRF_WORKING);
    } else {
      desiredAngle = DirTo(q);
    }
    return;
  }
  if (flags & CRF_WORKING) {
    StopWhateverYouWereDoing();
    SetResting(rnd(20) + 10, g);
    return;
  }
  if (!TToggle4()) return;
  if (Thing* t = g->GetHuntTarget(this); huntable(t)) {
    flags |= CRF_WORKING;
    target = t;
    SetHunting(t);
    pixCount = 0;
  } else {
    StopWhateverYouWereDoing();
    SetResting(rnd(20) + 10, g);
  }
}

void Creature::HandleSpecialsForHunting(Thing* t, SLONG squareRange) {
  if (!TToggle4() || !IsSpecial()) return;
  if (CanDive() && IsFlying() && squareRange <= 589824 && AltAboveGround() >= 3200 && energy > 3) {
    state = CR_DIVING;
    Vector v;
    loc.AngleVectorTo(t->loc, v, altitude, t->Altitude());
    v.length = 4800;
    ChangeMove(v);
    setSpeed = -1;
    UseEnergy(4);
    return;
  }
  if (Gene().dominant != CRB_DINO || species == CRS_DINOFROG || !t->IsEnemy(this)) {
    if (!CanSpit()) return;
    const BBOOL may = squareRange <= 1638400 && energy >= SpitCost() && IsFacingWithinArc(t, 128) &&
                      loc.IsClearLineOfSightTo(t->loc, altitude + 448, t->Altitude());
    if (may) {
      if (setSpeed > 0)
        setSpeed = 0;
      else if (momentumSpeed == 0)
        flags |= CRF_SPITTING;
    } else {
      flags = UWORD(flags & ~(CRF_SPITTING | CRF_IN_PLACE));
      setSpeed = MaxMoveSpeed();
    }
    return;
  }
  if (squareRange <= 262144 && IsFacingWithinArc(t, 128) && BreatheFire(t))
    setSpeed = 0;
  else
    setSpeed = MaxMoveSpeed();
}

BBOOL Creature::BreatheFire(Thing* t) {
  const SLONG cost = TToggle4() ? 0 : 1;
  if (energy <= 0 || energy <= cost) return 0;
  UseEnergy(cost);
  Vector v;
  loc.AngleVectorTo(t->loc, v, altitude, t->Altitude());
  v.length = SWORD(vec.length + 1280);
  Effect::Create(EF_FLAME_BREATH, loc, altitude + 448, v, 0, player, 2, nullptr);
  return 1;
}

BBOOL Creature::SpitAt(Thing* t, UBYTE type) {
  if (energy <= SpitCost()) return 0;
  UseEnergy(SpitCost());
  const SLONG speed = vec.length + (type == EF_SPIT ? 2304 : 1664);
  const SLONG from = altitude + 448;
  Vector v;
  if (rnd(100) < quality) {
    v = PredictTargetShot(t, speed, 448, TrueRangeTo(t));
  } else {
    loc.AngleVectorTo(t->loc, v, from, t->Altitude());
    v.length = SWORD(speed);
  }
  Effect::Create(type, loc, from, v, 64, player, 0, this);
  return 1;
}

void Creature::StartFightWith(Thing* t) {
  if (!huntable(t)) return;
  state = CR_FIGHTING;
  pixCount = LONG_WAIT;
  StopMoving();
  desiredAngle = DirTo(t);
  if (rnd(3) == 1) Sound(AttackSample(Gene().dominant));
}

SampleID Creature::AttackSample(UBYTE dominant) {
  // The attack samples lie in the bank in the reverse order of the base species.
  static constexpr SampleID kRoar[MAX_CRB] = {S_DINOATTACK, S_CRABATTACK, S_FROGATTACK, S_BIRDATTACK, S_MULEATTACK};
  if (dominant >= MAX_CRB) return S_DINOATTACK;
  return kRoar[dominant];
}

void Creature::EveryCR_FIGHTING() {
  if (!TToggle4()) return;
  if (Thing* q = Quarry()) desiredAngle = DirTo(q);
}

void Creature::ZeroCR_FIGHTING(GridTile* g) {
  Thing* q = Quarry();
  const BBOOL contact =
      q != nullptr && (q->ttype == TT_BUILDING ? loc.BuildingAt(0) == q : SquareTrueRangeTo(q) <= 16384);
  if (!contact) {
    SetResting(rnd(20) + 10, g);
    return;
  }
  const SLONG b = Strength() / 2;
  UseEnergy(b / 2);
  SLONG blow = b + rnd(10);
  PlSpec* shep = nullptr;
  if (IsInRangeOfShepherd(HERD_FIGHT, HERD_NONE, &shep) && shep != nullptr) {
    const SLONG ability = shep->player < NO_PLAYERS && shep->crewIDX >= 0 && shep->crewIDX < MAX_CREW
                              ? kal.players[shep->player].theShip.crew[shep->crewIDX].ability
                              : 0;
    blow = blow * (100 + ability) / 100;
  }
  const UBYTE qType = q->ttype;
  if (qType == TT_PLS) {
    blow /= 4;
  } else if (qType == TT_BUILDING) {
    if (Gene().dominant == CRB_CRAB)
      blow *= 2;
    else if (Gene().recessive != CRB_CRAB)
      blow /= 2;
    Sound(S_HITBUILDING);
  }
  if (species == CRS_MULEOSAUR && IsSpecial() && energy >= 5 && q->IsMovingThing() && rnd(100) < quality + 10) {
    UseEnergy(5);
    static_cast<MovingThing*>(q)->VectorAwayFrom(*this, rnd(50) * 64 + 5760, 1);
  }
  if (q->Damage(blow, this)) {
    if (qType == TT_CREATURE) {
      state = CR_EATMEAT;
      flags |= CRF_FLEEING;
      pixCount = LONG_WAIT;
    } else if (qType == TT_PLS) {
      state = CR_EATSPECIALIST;
      pixCount = SPECIALIST_MEAL;
    } else if (qType == TT_BUILDING) {
      SetResting(0, g);
    }
    if (player >= NO_PLAYERS) SetTurf(loc);
    return;
  }
  if (rnd(100) <= Species().wuss && Reconsider(g)) return;
  if (qType == TT_BUILDING) {
    StartFightWith(q);
  } else {
    state = CR_HUNTING;
    pixCount = LONG_WAIT;
  }
}

// ---- eating ------------------------------------------------------------------------------------

namespace {

// The food of an eater, when it is still within reach; else the eater gives up.
Thing* foodInReach(Creature& c, GridTile* g) {
  Thing* q = c.Quarry();
  if (q != nullptr && c.SquareTrueRangeTo(q) <= 4096) return q;
  c.StopWhateverYouWereDoing();
  c.SetResting(rnd(20) + 10, g);
  return nullptr;
}

void afterBite(Creature& c, GridTile* g, AwarenessScan& s, BBOOL done) {
  if (!c.Instincts(g, s) && done) {
    c.StopWhateverYouWereDoing();
    c.SetResting(rnd(20) + 10, g);
  }
}

}  // namespace

void Creature::EveryCR_EATMEAT(GridTile* g) {
  if ((pixCount & 15) != 0) return;
  Thing* f = foodInReach(*this, g);
  if (f == nullptr) return;
  // The hunt only ever sets a body before a meat eater, but a saved game may give it anything:
  // the meal then ends rather than read another thing as a creature.
  if (f->ttype != TT_CREATURE) {
    StopWhateverYouWereDoing();
    SetResting(rnd(20) + 10, g);
    return;
  }
  Creature* prey = static_cast<Creature*>(f);
  if (flags & CRF_FLEEING) {
    if (prey->IsDead()) flags = UWORD(flags & ~CRF_FLEEING);
    return;
  }
  if (prey->energy > prey->maxEnergy / 2) {
    prey->UseEnergy(6);
    const BBOOL full = AddEnergy(12, FOOD_MEAT);
    Sound(full ? S_BURP : S_EAT2);
    AwarenessScan s(*this);
    s.Do();
    Vector v;
    v.length = SWORD(rnd(128) * 64 + 4096);
    v.angleZ = SWORD(rnd(150) * 2);
    v.angle = SWORD(rnd(256) * 8);
    Effect::Create(EF_BLOOD, loc, altitude, v, 0, 0, 0, nullptr);
    afterBite(*this, g, s, full);
  } else {
    StopWhateverYouWereDoing();
    SetResting(rnd(20) + 20, g);
  }
}

void Creature::EveryCR_EATBONES(GridTile* g) {
  if ((pixCount & 15) != 0) return;
  Thing* f = foodInReach(*this, g);
  if (f == nullptr) return;
  // Only a creature's bones have energy to lose (a saved game may name other food).
  if (f->ttype == TT_CREATURE) static_cast<Creature*>(f)->UseEnergy(2);
  const BBOOL full = AddEnergy(2, FOOD_BONES);
  Sound(full ? S_BURP : S_EAT3);
  AwarenessScan s(*this);
  s.Do();
  afterBite(*this, g, s, full);
}

void Creature::EveryCR_EATVEGI(GridTile* g) {
  if ((pixCount & 15) != 0) return;
  Thing* f = foodInReach(*this, g);
  if (f == nullptr) return;
  // As for meat: food of another kind, which only a saved game can give, ends the meal.
  if (f->ttype != TT_PLANT) {
    StopWhateverYouWereDoing();
    SetResting(rnd(20) + 10, g);
    return;
  }
  Plant* p = static_cast<Plant*>(f);
  const SLONG food = p->Species().food;
  const BBOOL died = p->Damage(SWORD(food), this);
  const BBOOL full = AddEnergy(2 * food, FOOD_VEGI);
  Sound(full ? S_BURP : S_EAT3);
  AwarenessScan s(*this);
  s.Do();
  afterBite(*this, g, s, full || died);
}

// ---- the napalm leap and the dive --------------------------------------------------------------

void Creature::EveryCR_NAPALM() {
  if (AltAboveGround() == 0 && vel.dz <= 0) {
    setSpeed = 0;
    SetResting(rnd(10) + 5);
    return;
  }
  if (pixCount > 0 && vel.dz > 0) Effect::Create(EF_NAPALM, loc, altitude, vec >> 2, 0, 0, 0, nullptr);
}

void Creature::EveryCR_DIVING() {
  if (IsMovingToAlt()) return;  // climbing back after the strike
  // A quarry gone leaves nothing to aim at or strike: the diver dives on as it was heading until
  // the dive ends, and then rests.
  Thing* q = Quarry();
  if (q == nullptr) return;
  if (q->IsMovingThing() && TToggle4()) {
    Vector v;
    loc.AngleVectorTo(q->loc, v, altitude, q->Altitude());
    v.length = 4800;
    ChangeMove(v);
  }
  if (SquareTrueRangeTo(q) > 16384) return;
  if (q->ttype == TT_CREATURE)
    q->Damage(static_cast<Creature*>(q)->Defense() + 2 * Strength(), this);
  else if (q->ttype == TT_BUILDING)
    q->Damage(Strength(), this);
  else if (q->ttype == TT_PLS)
    q->Damage(Strength() / 2, this);
  acc.dx = SWORD(vel.dx / 4);
  acc.dy = SWORD(vel.dy / 4);
  SetMoveToAlt(loc.AltAt() + 3520);
  SetupMove(MaxMoveSpeed());
}

void Creature::ZeroCR_DIVING() {
  acc.dx = acc.dy = 0;
  SetResting(rnd(20) + 10);
}
