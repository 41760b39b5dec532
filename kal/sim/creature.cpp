// The creature pool and its per-turn cycle: creation and freeing, the save record, the state
// machine's dispatch, needs (age, hunger, healing, cold), damage, death and the rotting carcass.
#include "kal/sim/creature.h"

#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/core/random.h"
#include "kal/display/nibble.h"
#include "kal/kalassert.h"
#include "kal/sim/awareness.h"
#include "kal/sim/species.h"
#include "kal/world/geometry.h"
#include "kal/world/gridtile.h"
#include "kal/world/thingrecord.h"
#include "kal/sim/handlers.h"

CreatureHooks creatureHooks;

namespace {

constexpr SWORD LONG_WAIT = 32767;

Effect* makeEffect(UBYTE type, XY loc, SLONG alt, const Vector& v) {
  return Effect::Create(type, loc, alt, v, 0, 0, 0, nullptr);
}

// Explosions and the spit's splash tear a body apart.
BBOOL isChunkyDeath(Thing* attacker) {
  return attacker != nullptr && attacker->ttype == TT_EFFECT && static_cast<Effect*>(attacker)->IsChunkyDeath();
}

void tellComputer(UBYTE owner, Creature& c) {
  if (owner < NO_PLAYERS && kal.players[owner].computer && creatureHooks.registerDeath) creatureHooks.registerDeath(c);
}

void deathNotices(UBYTE owner, SWORD idx, Creature& c) {
  if (owner == localPlayer && creatureHooks.leaveGroup) creatureHooks.leaveGroup(idx);
  tellComputer(owner, c);
}

}  // namespace

void Creature::ToRecord(CreatureRecord& r) const {
  WriteThingPart(r.thing);
  WriteMovingPart(r.moving);
  WriteSmartPart(r.smart);
  r.target = target;
  r.plTarget = plTarget;
  r.utility = utility;
  r.state = state;
  r.mode = mode;
  r.flags = flags;
  r.maxEnergy = maxEnergy;
  r.maxHealth = maxHealth;
  r.lifeSpan = lifeSpan;
  r.energy = energy;
  r.health = health;
  r.pixCount = pixCount;
  r.memory = memory;
  r.turf = turf;
  r.quality = quality;
  r.adultScale8 = adultScale8;
  r.cua = cua;
  r.birthState = birthState;
  r.species = species;
  r.frozen = frozen;
}

void Creature::FromRecord(const CreatureRecord& r) {
  ReadThingPart(r.thing);
  ReadMovingPart(r.moving);
  ReadSmartPart(r.smart);
  target = r.target;
  plTarget = r.plTarget;
  utility = r.utility;
  state = r.state;
  mode = r.mode;
  flags = r.flags;
  maxEnergy = r.maxEnergy;
  maxHealth = r.maxHealth;
  lifeSpan = r.lifeSpan;
  energy = r.energy;
  health = r.health;
  pixCount = r.pixCount;
  memory = r.memory;
  turf = r.turf;
  quality = r.quality;
  adultScale8 = r.adultScale8;
  cua = r.cua;
  birthState = r.birthState;
  species = r.species;
  frozen = r.frozen;
}

void Creature::Read(const UBYTE*& mem) { ReadThingRecord<Creature, CreatureRecord>(*this, mem); }

void Creature::Write(UBYTE*& mem) { WriteThingRecord<Creature, CreatureRecord>(*this, mem); }

BBOOL Creature::operator==(Creature* o) { return SameThingRecord<Creature, CreatureRecord>(*this, o); }

// ---- species and growth ----------------------------------------------------------------------


SBYTE Creature::ResearchPercent(SBYTE base) const {
  const SLONG q = quality > 100 ? 100 : quality;
  return SBYTE(base + (100 - base) * q / 100);
}

SLONG Creature::QualityXlate(SBYTE base, SLONG value) const { return value * ResearchPercent(base) / 100; }
SLONG Creature::Lifespan() const { return QualityXlate(30, Species().lifeSpan); }
SLONG Creature::Childhood() const { return Lifespan() >> 3; }
SLONG Creature::Energy() const { return QualityXlate(40, Species().energy); }
SLONG Creature::Health() const { return QualityXlate(30, Species().health); }
SLONG Creature::Speed() const { return QualityXlate(60, Species().speed); }
SLONG Creature::Defense() const { return QualityXlate(50, Species().defense); }
SLONG Creature::Strength() const { return QualityXlate(50, Species().strength); }

UBYTE Creature::AdultScale8For(SLONG life) const {
  const SLONG childhood = life >> 3;
  KAL_ASSERT(childhood != 0, "inline", 0);
  if (lifeSpan <= life - childhood) return 255;
  const SLONG g = (life - lifeSpan) * 255 / childhood;
  return UBYTE(g < 16 ? 16 : g);
}

// Inline: the turn grows every creature.
void Creature::UpdateGrowthFor(SLONG life) {
  if (adultScale8 < 255) {
    maxEnergy = SWORD(((Energy() * (adultScale8 + 1)) >> 8) + 32);
    maxHealth = SWORD(((Health() * (adultScale8 + 1)) >> 8) + 16);
  } else {
    const SLONG childhood = life >> 3;
    const SLONG period = (life - childhood) / Species().birthsPerLife;
    if (period != 0) {
      const SLONG since = lifeSpan - childhood;
      const SLONG now = birthState < 0 ? -birthState : birthState;
      // The period number moves on once in `period` turns: while `since` stays inside period
      // `now` it is `now` already, and the division is not needed.
      const bool inside = period > 0 && since >= 0 && now >= 1 && (now - 1) * period <= since && since < now * period;
      if (!inside) {
        const SLONG n = since / period + 1;
        if (now != n) birthState = SBYTE(n);
      }
    }
  }
  KAL_ASSERT(maxEnergy != 0, "creature.cpp", 0);
  KAL_ASSERT(maxHealth != 0, "creature.cpp", 0);
}

UBYTE Creature::AdultScale8() const { return AdultScale8For(Lifespan()); }

void Creature::UpdateGrowth() { UpdateGrowthFor(Lifespan()); }

SLONG Creature::UseEnergy(SLONG energyUsed) {
  if (energy < energyUsed) {
    const SLONG had = energy;
    energy = 0;
    return had;
  }
  energy = SWORD(energy - energyUsed);
  return energyUsed;
}

BBOOL Creature::AddEnergy(SLONG addE, UBYTE energyType) {
  const SLONG gain = energyType == FOOD_SPECIAL ? addE : addE * (Species().food[energyType % 3] + 100) / 100;
  SLONG e = energy + gain;
  if (!IsAdult()) lifeSpan = SWORD(lifeSpan - 2 * gain);
  if (e > maxEnergy) {
    energy = maxEnergy;
    flags = UWORD(flags & ~CRF_HUNGRY);
    return 1;
  }
  energy = SWORD(e);
  return 0;
}

BBOOL Creature::CanFly() const { return Gene().dominant == CRB_BIRD; }
BBOOL Creature::IsVectorable() { return Gene().IsBasicInGene(CRB_BIRD); }
BBOOL Creature::CanSpit() const { return Gene().dominant == CRB_FROG || species == CRS_DINOFROG; }
BBOOL Creature::CanArmor() const { return Gene().dominant == CRB_CRAB || species == CRS_BIRDDOCRAB; }

BBOOL Creature::IsSpecial() {
  if (player >= NO_PLAYERS) return quality > 90;
  return kal.players[player].grid.monoTouches[species % MAX_CSPECIES] != 0;
}

UWORD Creature::TurfRange() const {
  const SLONG r = Species().smarts;
  return UWORD(player >= NO_PLAYERS || energy <= 0 ? r * 4 : r);
}

SLONG Creature::ViewScale8() const {
  const SLONG k = SLONG(quality) * adultScale8 / 100;
  return k < 150 ? 150 : (k > 256 ? 256 : k);
}

const UBYTE* Creature::FoodValues() const { return Species().food; }

const char* Creature::GetName() const {
  // The species names lie from entry 153 of the text table on, where the gene lab, the level
  // editor and the computer player's messages read them too: every screen names a species alike.
  const SLONG e = 153 + species;
  return e < MAX_STRINGS && strings[e] ? strings[e] : "";
}

// ---- pool --------------------------------------------------------------------------------------

void Creature::Init(UBYTE type, XY xy, UBYTE plyr, SWORD index, SLONG alt, const Vector& velVec) {
  SmartMovingThing::Init(type, xy, plyr, index, alt, velVec);
  if (Gene().dominant == CRB_CRAB) impassableBits = 0;
}

Creature* Creature::Create(UBYTE plyr, UBYTE spci, XY xy, UBYTE quality, Creature* parent) {
  // A species or owner beyond the tables (a damaged level byte, a peer's order) makes nothing.
  if (spci >= MAX_CSPECIES || plyr > WILD_PLAYER) return nullptr;
  if (kal.numCreatures >= MAX_CREATURES) return nullptr;
  Creature* c = nullptr;
  for (Creature& k : kal.creatures)
    if (!k.Valid()) {
      c = &k;
      break;
    }
  if (c == nullptr) return nullptr;
  const SLONG alt = parent ? parent->altitude : xy.AltAt();
  Vector v;
  v.length = SWORD(rnd(20) * 64);
  v.angleZ = SWORD(rnd(256));
  v.angle = SWORD(rnd(256) * 8);
  c->species = spci;
  c->Init(TT_CREATURE, xy, plyr, SWORD(c - kal.creatures), alt, v);
  c->tflags = TF_FRICTION | TF_DISCOVERS;
  // A newborn starts with no movement state of the slot's last occupant: a dinosaur born where a
  // bird was blown up in the air would fly, and one where a walker died stuck would give up its
  // first walk.
  c->mflags = 0;
  c->flags = 0;
  c->vec = v;
  c->mass = UWORD(aSpecies[spci].mass);
  c->quality = quality;
  // A newborn must not pick up the slot's last occupant's targets or home.
  c->target.Invalidate();
  c->plTarget.Invalidate();
  c->utility.Invalidate();
  c->turf = xy;
  c->memory = xy;
  c->lifeSpan = SWORD(c->Lifespan());
  if (!parent) c->lifeSpan = SWORD(c->lifeSpan - c->Childhood() / 2);
  c->birthState = 0;
  c->adultScale8 = c->AdultScale8();
  c->UpdateGrowth();
  c->health = c->maxHealth;
  c->energy = c->maxEnergy;
  c->state = CR_RESTING;
  c->mode = CRM_NOTHING;
  c->pixCount = 0;
  c->cua = parent ? parent->cua : UBYTE(CRU_NOTHING);
  c->frozen = 255;
  c->InvalidateMemory();
  c->StopMoving();
  c->Resync();
  c->loc.GridtileAt()->Add(c);
  kal.numCreatures = SWORD(kal.numCreatures + 1);
  kal.planet.biomass = UWORD(kal.planet.biomass + 16);
  if (plyr == localPlayer && spci >= 5) kal.evHelp.Log(EVH_HYBRID);
  return c;
}

void Creature::Free() {
  kal.RemoveTargetReferencesTo(this);
  Invalidate();
  kal.numCreatures = SWORD(kal.numCreatures - 1);
}

MyMinSprite Creature::woodDiskMMs, Creature::heartMMs, Creature::shepherdedMMs, Creature::packLeadersMMs,
    Creature::packMMs, Creature::hungryMMs, Creature::tiredMMs, Creature::scaredMMs, Creature::huntingMMs;

void Creature::InitArray() {
  for (MyMinSprite* m : {&woodDiskMMs, &heartMMs, &shepherdedMMs, &packLeadersMMs, &packMMs, &hungryMMs, &tiredMMs,
                         &scaredMMs, &huntingMMs})
    m->delta = 1;
  heartMMs.fullDelay = 1;
  for (Creature& c : kal.creatures) c.Invalidate();
}

void Creature::UpdateAll() {
  // Every player's count, present or not, is taken afresh each turn: a creature owned by a player
  // past the game's count is counted too, and that count would otherwise grow on every turn.
  for (::Player& p : kal.players) p.theBase.numCreatures = 0;
  control.Checksum = control.Turn;
  const SLONG count = kal.numCreatures;
  SLONG seen = 0, made = 0;
  auto visit = [](Creature& c) {
    if (!c.IsDead() && c.player < NO_PLAYERS) kal.players[c.player].theBase.numCreatures += 1;
    control.Checksum ^= ULONG(SLONG(c.pixCount));
    control.Checksum += ULONG(SLONG(SBYTE(c.state)));
    return SLONG(c.Update());
  };
  // The walk also ends at the array's end: a creature freed during the pass lowers the count.
  for (SLONG i = 0; i < MAX_CREATURES && seen < count; ++i) {
    Creature& c = kal.creatures[i];
    if (!c.Valid()) continue;
    ++seen;
    if (c.IsNew()) continue;
    made += visit(c);
  }
  if (made != 0) {
    for (SLONG i = 0; i < MAX_CREATURES; ++i) {
      Creature& c = kal.creatures[i];
      if (!c.Valid() || !c.IsNew()) continue;
      c.tflags = UWORD(c.tflags & ~TF_NEW);
      visit(c);
    }
  }
  UpdateIcons();
}

void Creature::VoidPlTarget(Thing* thing, BBOOL clearPlayerActive) {
  for (Creature& c : kal.creatures) {
    if (!c.Valid() || !(c.plTarget == thing)) continue;
    c.plTarget.Invalidate();
    if (clearPlayerActive) {
      c.ClearPlayerActive();
      c.mode = CRM_NOTHING;
    }
  }
}

// ---- the update cycle --------------------------------------------------------------------------

// Inline: the turn takes it for every creature.
BBOOL Creature::UpdateCriticalStuff(GridTile* tile) {
  if (IsDead() || IsFrozen() || state == CR_ORBIT) return 1;
  lifeSpan = SWORD(lifeSpan - 1);
  if (lifeSpan <= 0) {
    Kill(0);
    return 0;
  }
  const ULONG phase = ULONG(UWORD(idx)) + control.Turn;
  if (energy > 0) {
    // Only a hurt creature heals: the species' healing rate is looked up for it alone.
    if (health < maxHealth) {
      const SLONG rest = Species().restFrequency;
      if (rest > 0 && phase % ULONG(rest) <= 1) {
        const SLONG d = maxHealth - health;
        health = SWORD(health + (d < 2 ? d : 2));
        UseEnergy(1);
      }
    }
  } else if ((phase & 15) <= 1) {
    health = SWORD(health - 1);
    if (health <= 0) Kill(0);
  }
  // A creature that starved to death just now keeps its dying state even if its last walk got
  // stuck: setting it to rest would raise it again with no health.
  if (IsStuck() && !IsDead()) {
    StopWhateverYouWereDoing();
    SetResting(rnd(20) + 10, tile);
  } else if ((flags & CRF_MOVING) && (pixCount & 31) == 0) {
    // A walker spends energy every 64 steps, or every 32 on hot ground unless it is of crab kin:
    // the ground matters only on a step that is a multiple of 32.
    const UBYTE t = loc.TerrainAt();
    const SLONG mask = (!Gene().IsBasicInGene(CRB_CRAB) && (t == TERRAIN_HOT_FLAT || t == TERRAIN_HOT_STEEP)) ? 31 : 63;
    if ((pixCount & mask) == 0) UseEnergy(1);
  }
  UpdateFrozen(tile);
  return 1;
}

// Inline into the update, its only caller: on most turns it is only its quick test.
[[gnu::always_inline]] inline void Creature::EndUpdateCheck() {
  if (state == CR_ORBIT) return;
  // On most turns a creature has neither arrived nor got stuck, waits for no animation's end and
  // drags nothing: none of the checks applies, and the turn calls nothing.
  const bool waitsForAnim = state == CR_CHOPPING || state == CR_KICKING || (state >= CR_STUNNED && state <= CR_DYING);
  if (!(mflags & (MF_ARRIVED | MF_STUCK)) && !waitsForAnim && !IsDraggingStuff()) return;
  EndUpdateChecks(waitsForAnim);
}

UBYTE Creature::Update() {
  if (flags & CRF_BEING_DRAGGED) {
    EndUpdateCheck();
    AnimUpdate();
    return 0;
  }
  Physics();
  if (!Valid()) return 0;  // shattered by a fall
  if (TToggle()) {
    GridTile* g = Tile();
    if (UpdateCriticalStuff(g)) {
      EndUpdateCheck();
      if (pixCount <= 0) ZeroState(g);
      // A creature freed by its state (rotted away, shattered) is not touched again: its slot
      // may be taken by the next creature made.
      if (!Valid()) return 0;
      EveryState(g);
      if (!Valid()) return 0;
      mflags = UWORD(mflags & ~(MF_STUCK | MF_ARRIVED));
    }
    if (!Valid()) return 0;
    if (!IsDead() && !IsFrozen()) {
      lifeSpan = SWORD(lifeSpan - 1);
      // The full lifespan depends on species and quality alone: worked out once for both.
      const SLONG life = Lifespan();
      adultScale8 = AdultScale8For(life);
      UpdateGrowthFor(life);
    }
    if (pixCount > 0) pixCount = SWORD(pixCount - 1);
  } else {
    EndUpdateCheck();
  }
  AnimUpdate();
  return 0;
}

void Creature::UpdateFrozen(GridTile* tile) {
  // The turn phase is asked first: it rules out most turns. Only a creature in the air is spared:
  // a bird standing on cold ground chills like any other.
  if (((ULONG(UWORD(idx)) + control.Turn) & 15) > 1) return;
  if (IsFlying()) return;
  const SLONG temp = kal.planet.meanTemp + tile->tempDiff;
  if (temp > 25) {
    const SLONG w = frozen + (temp > 85 ? 2 : 1);
    frozen = UBYTE(w > 255 ? 255 : w);
  } else {
    const SLONG loss = recessiveFreezeFactor[Gene().recessive] + dominantFreezeFactor[Gene().dominant];
    frozen = UBYTE(frozen - (loss < frozen ? loss : frozen));
  }
  if (IsDead() || frozen != 0 || IsFrozen()) return;
  StopWhateverYouWereDoing();
  StopMoving();
  if (player == localPlayer && creatureHooks.leaveGroup) creatureHooks.leaveGroup(idx);
  state = CR_FROZEN;
  pixCount = 500;
}

void Creature::EndUpdateChecks(bool waitsForAnim) {
  const BBOOL arrived = IsDoneMovingToTgt();
  if (arrived) {
    if (state == CR_MOVING) flags = UWORD(flags & ~CRF_FLEEING);
    flags = UWORD(flags & ~CRF_PLAYER_ACTIVE);
  }
  if (!IsDead() && (flags & CRF_MOVING) && (arrived || IsStuck())) {
    flags = UWORD(flags & ~CRF_MOVING);
    if (IsMemoryValid() && memory == tgt) InvalidateMemory();
    pixCount = 0;
  }
  if (waitsForAnim && AtAnimEnd()) pixCount = 0;
  if (IsDraggingStuff()) {
    Thing* dragThing = &utility;
    if (dragThing != nullptr && !dragThing->Valid()) dragThing = nullptr;
    KAL_ASSERT(dragThing, "creature.cpp", 0);
    if (dragThing->IsMovingThing()) static_cast<MovingThing*>(dragThing)->BindItWith(*this);
  }
}

void Creature::SetResting(SLONG duration, GridTile* g) {
  state = CR_RESTING;
  if (g == nullptr) g = Tile();
  if (NeedToAvoid(g)) {
    SetMoveToTgt(loc.TargetXYAround(256));
    SetupMove(MaxMoveSpeed());
  } else {
    pixCount = SWORD(duration);
  }
}

void Creature::SetupMove(SWORD speed) {
  flags |= CRF_MOVING;
  pixCount = LONG_WAIT;
  setSpeed = speed;
  if (CanFly()) SetIsFlying();
}

SWORD Creature::MaxMoveSpeed() { return SWORD((Speed() * (frozen + 1)) >> 8); }

void Creature::StartAMove(XY xy) {
  if (IsFrozen() || IsStasis()) return;
  SetPlayerMoveTo(xy);
}

void Creature::StopWhateverYouWereDoing() {
  if (state == CR_STASIS) return;
  DropWhateverYouWereDragging();
  switch (state) {
    case CR_HUNTING:
    case CR_CHOPPING:
      if (Plant* p = target.IsPlant(); p && p->Valid()) p->flags = UBYTE(p->flags & ~PF_MARKED);
      break;
    case CR_INLOVE:
    case CR_KISSING:
      if (Creature* c = target.IsCreature(); c && c->Valid()) c->target.Invalidate();
      break;
    case CR_EATMEAT:
      if (Creature* c = target.IsCreature(); c && c->Valid()) c->ClearBeingEaten();
      break;
    case CR_EATVEGI:
      if (Plant* p = target.IsPlant(); p && p->Valid()) p->flags = UBYTE(p->flags & ~PF_BEING_EATEN);
      break;
    default:
      break;
  }
  flags &= 0xD71A;
  utility.Invalidate();
  target.Invalidate();
  pixCount = 0;
}

void Creature::DropWhateverYouWereDragging() {
  if (!IsDraggingStuff()) return;
  Thing* mDrag = &utility;
  if (mDrag != nullptr && !mDrag->Valid()) mDrag = nullptr;
  KAL_ASSERT(mDrag, "creature.cpp", 0);
  if (mDrag->ttype == TT_CREATURE) {
    Creature* c = static_cast<Creature*>(mDrag);
    c->flags = UWORD(c->flags & ~CRF_BEING_DRAGGED);
    c->ClearIsFlying();
    if (c->IsDead()) {
      Building* b = loc.BuildingAt(0);
      if (b && b->type == BCID_FARM && c->loc.BaseTile() == (b->loc + hdxy[6]).BaseTile()) c->flags |= CRF_FLEEING;
    } else {
      c->SetResting(rnd(5) + 5);
    }
  } else if (mDrag->ttype == TT_PLS) {
    PlSpec* p = static_cast<PlSpec*>(mDrag);
    p->mode = 1;
    p->ClearIsFlying();
  } else if (mDrag->ttype == TT_EFFECT) {
    Effect* e = static_cast<Effect*>(mDrag);
    if (e->type == EF_DRAGWOODDISK) {
      e->Free();
    } else if (e->type == EF_DRAGTREE) {
      e->type = EF_FREEDRAGTREE;
      e->tflags = UWORD(e->tflags & ~TF_NO_GRAVITY);
    }
  }
  ClearDraggingStuff();
}

// ---- damage and death --------------------------------------------------------------------------

BBOOL Creature::Damage(SLONG damage, Thing* attacker) {
  if (IsDead()) return 1;
  if (IsFrozen()) {
    // Its owner's computer player is told as of every other death, so that the creature leaves
    // its guard point; the group selection it left when it froze.
    const UBYTE owner = player;
    ShatterFrozen();
    tellComputer(owner, *this);
    return 1;
  }
  damage -= Defense();
  if (damage < 1) damage = 1;
  StopWhateverYouWereDoing();
  if (attacker && attacker->ttype == TT_CREATURE && static_cast<Creature*>(attacker)->Speed() >= Speed()) StopMoving();
  if (Gene().IsBasicInGene(CRB_FROG) && energy >= 8 && AltAboveGround() <= 384 && rnd(100) < quality) {
    health = SWORD(health - (damage >> 1));
    UseEnergy(8);
    const BBOOL bolt = attacker && attacker->ttype == TT_EFFECT && static_cast<Effect*>(attacker)->type == EF_BOLT_BLAST;
    if (health > 0 && !IsStasis() && !bolt) {
      Vector v;
      v.length = SWORD(rnd(100) * 64 + 8960);
      v.angleZ = SWORD(rnd(128));
      v.angle = SWORD((vec.angle + rnd(256) - 128) & 0x7FF);
      ChangeMove(v);
      if (species == CRS_FROGGOSAUR) {
        state = CR_NAPALM;
        pixCount = SWORD(rnd(5) + 2);
      }
    }
  } else {
    health = SWORD(health - damage);
    if (!IsStasis()) {
      if (health > 0 && Gene().dominant == CRB_MULE && IsSpecial() && attacker && attacker->ttype == TT_CREATURE &&
          energy >= 7) {
        UseEnergy(7);
        state = CR_KICKING;
        AssignAnim();
        static_cast<Creature*>(attacker)->VectorAwayFrom(*this, rnd(50) * 64 + 5760, 1);
      } else {
        state = CR_STUNNED;
      }
      pixCount = LONG_WAIT;
    }
  }
  if (attacker) target = attacker;
  if (!IsStasis()) Sound(rnd(2) == 1 ? SampleID(S_HITSPLAT) : SampleID(S_GROAN1 + rnd(3)));
  if (damage > 4) {
    Vector v;
    v.length = SWORD(rnd(128) * 64 + 8192);
    v.angleZ = SWORD(rnd(150) * 2);
    v.angle = SWORD(rnd(256) * 8);
    makeEffect(EF_BLOOD, loc, altitude, v);
  }
  if (health <= 0) Kill(isChunkyDeath(attacker));
  return health <= 0;
}

void Creature::Kill(BBOOL chunk) {
  const UBYTE owner = player;
  const SWORD me = idx;
  StopWhateverYouWereDoing();
  flags &= 0xF7DF;
  if (IsFrozen()) {
    // The body breaks into ice; the slot is free and is not touched again.
    ShatterFrozen();
  } else if (chunk) {
    CreateEffectExplosion(EF_CHUNK_1, 4, 80, 70, UBYTE(ViewScale8() * 10 / 256 + 3 + rnd(10)));
    Tile()->Remove(this);
    kal.planet.biomass = UWORD(kal.planet.biomass - 16);
    Free();
  } else {
    if (health <= 0) Sound(S_SCREAM1);
    state = CR_DYING;
    pixCount = LONG_WAIT;
    ClearMoveToTgt();
    setSpeed = -1;
    ClearIsFlying();
    ClearPlayerActive();
  }
  deathNotices(owner, me, *this);
}

void Creature::ShatterFrozen() {
  CreateEffectExplosion(EF_SHARD_1, 3, 80, 70, UBYTE(rnd(10) + 10));
  Tile()->Remove(this);
  kal.planet.biomass = UWORD(kal.planet.biomass - 16);
  Free();
}

void Creature::SetStasis(SWORD time) {
  StopWhateverYouWereDoing();
  InvalidateMemory();
  StopMoving();
  ClearIsFlying();
  state = CR_STASIS;
  pixCount = time;
  Sound(S_STUNNED);
}

// ---- the state machine -------------------------------------------------------------------------

void Creature::ZeroState(GridTile* g) {
  switch (state) {
    case CR_MOVING:
      state = CR_RESTING;
      ZeroCR_RESTING(g);
      break;
    case CR_PICKUP: ZeroCR_PICKUP(g); break;
    // The meal of a specialist is given a length (see the fight's end): without this end the
    // creature would stand by the body for ever.
    case CR_EATSPECIALIST: SetResting(0, g); break;
    case CR_RESTING: ZeroCR_RESTING(g); break;
    case CR_KISSING: ZeroCR_KISSING(); break;
    case CR_CHOPPING: ZeroCR_CHOPPING(g); break;
    case CR_BUILDING: ZeroCR_BUILDING(g); break;
    case CR_FROZEN: Kill(0); break;
    case CR_KICKING:
    case CR_STUNNED: ZeroCR_STUNNED(g); break;
    case CR_DIVING: ZeroCR_DIVING(); break;
    case CR_STASIS: SetResting(rnd(10) + 10, g); break;
    case CR_ORBIT: ZeroCR_ORBIT(); break;
    case CR_FIGHTING: ZeroCR_FIGHTING(g); break;
    case CR_DYING: ZeroCR_DYING(); break;
    default: break;
  }
}

void Creature::EveryState(GridTile* g) {
  switch (state) {
    case CR_HUNTING: EveryCR_HUNTING(g); break;
    case CR_INLOVE: EveryCR_INLOVE(); break;
    case CR_EATBONES: EveryCR_EATBONES(g); break;
    case CR_EATMEAT: EveryCR_EATMEAT(g); break;
    case CR_EATVEGI: EveryCR_EATVEGI(g); break;
    case CR_RESTING: EveryCR_RESTING(g); break;
    case CR_KISSING: EveryCR_KISSING(); break;
    case CR_NAPALM: EveryCR_NAPALM(); break;
    case CR_DIVING: EveryCR_DIVING(); break;
    case CR_FIGHTING: EveryCR_FIGHTING(); break;
    case CR_BONES1:
    case CR_BONES2:
    case CR_BONES3: EveryCR_BONES(); break;
    default: break;
  }
}

void Creature::ZeroCR_STUNNED(GridTile* g) {
  if (health <= 0) {
    Kill(0);
    return;
  }
  // A wild creature has no owner to give its order as.
  if (IsPlayerActive() && !IsAvoidWaiting() && player < NO_PLAYERS) {
    Packet p{};
    if (cua == CRU_PATROL) {
      p.Action = PA_SET_SENTINEL_ZONE;
      p.X = idx;
      p.Y = turf.x;
      p.Z = turf.y;
    } else {
      p.Action = PA_SET_SHEPHERD_THING;
      p.X = idx;
      p.Y = SWORD(SBYTE(plTarget.ttype));
      p.Z = plTarget.idx;
      p.A = cua;
    }
    if (packetHandlers[p.Action]) packetHandlers[p.Action](player, p);
    if (!Valid()) return;
  }
  if (IsPlayerActive()) {
    SetResting(0, g);
    return;
  }
  if (Reconsider(g)) return;
  if (Thing* a = Quarry()) {
    if (SetHunting(a)) return;
  }
  SetResting(rnd(20) + 20, g);
}

void Creature::ZeroCR_ORBIT() {
  state = CR_MOVING;
  tflags = UWORD(tflags & ~TF_OUT_OF_WORLD);
  Vector v;
  v.length = SWORD(rnd(10) * 64 + 256);
  v.angleZ = SWORD(rnd(100) + 512);
  v.angle = SWORD(rnd(256) * 8);
  ChangeMove(v);
  setSpeed = -1;
  // A creature in orbit stands on no tile; one that a level left linked is taken off first.
  GridTile* was = loc.GridtileAt();
  if (was->IsThingHere(*this)) was->Remove(this);
  // A wild creature has no drop site: it falls in where it is.
  loc = player < NO_PLAYERS ? kal.players[player].dropSite : loc;
  loc.GridtileAt()->Add(this);
  loc.EverythingAt(baseAlt, shade);
  fracX = fracY = 0;
  momentumSpeed = 0;
  altitude = baseAlt + 12800;
  if (player == localPlayer) loc.DiscoverMap(768);
}

void Creature::ZeroCR_DYING() {
  state = CR_BONES1;
  pixCount = LONG_WAIT;
  const SLONG e = 2 * energy, q = maxEnergy / 4;
  energy = SWORD(e > q ? e : q);
}

void Creature::EveryCR_BONES() {
  if ((pixCount & 15) != 0) return;
  pixCount = LONG_WAIT;
  UseEnergy(1);
  if (state == CR_BONES1) {
    if (energy <= maxEnergy / 2) {
      state = CR_BONES2;
      Resync();
      sprIndex = Gene().dominant;
      mMs.current = 0;
      mMs.delta = 0;
      mMs.frameDelay = 0;
      mMs.fullDelayCount = 0;
    }
  } else if (state == CR_BONES2) {
    if (energy <= maxEnergy / 4) {
      state = CR_BONES3;
      mMs.current = 1;
      BoundAnim();
    }
  } else if (energy <= 0) {
    Tile()->Remove(this);
    kal.planet.biomass = UWORD(kal.planet.biomass - 16);
    Free();
  }
}
