// The effect pool: the per-type table, the save record, creation with the eviction of the least
// important effect from a full pool, the blast of an explosion, and freeing.
#include "kal/sim/effect.h"

#include <cassert>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "kal/core/control.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/sim/base.h"
#include "kal/sim/plspec.h"
#include "kal/world/geometry.h"
#include "kal/world/gridtile.h"
#include "kal/world/thingrecord.h"
#include "LIBRARY7/GENERAL/lqmaths.h"
#include "newmylib/animbank.h"

void Effect::ToRecord(EffectRecord& r) const {
  WriteThingPart(r.thing);
  WriteMovingPart(r.moving);
  r.type = type;
  r.state = state;
  r.thing2 = thing;
  r.pixCount = pixCount;
  r.power = power;
}

void Effect::FromRecord(const EffectRecord& r) {
  ReadThingPart(r.thing);
  ReadMovingPart(r.moving);
  type = r.type;
  state = r.state;
  thing = r.thing2;
  pixCount = r.pixCount;
  power = r.power;
}

void Effect::Read(const UBYTE*& mem) {
  // The slot's old body goes back before the record read over it takes its own.
  if (Valid()) ReleaseBody();
  ReadThingRecord<Effect, EffectRecord>(*this, mem);
}

void Effect::ReleaseBody() {
  if (type == EF_DEADSPECIALIST && anb != nullptr && IsPackSpecValid()) {
    Specialist s{};
    UnpackSpec(s);
    plsLoader.Free(s.race, s.specClass, anb);
  }
  anb = nullptr;
}

void Effect::ReleaseAllBodies() {
  for (Effect& e : kal.effects)
    if (e.Valid()) e.ReleaseBody();
}

void Effect::Write(UBYTE*& mem) { WriteThingRecord<Effect, EffectRecord>(*this, mem); }

BBOOL Effect::operator==(Effect* o) { return SameThingRecord<Effect, EffectRecord>(*this, o); }

namespace {

constexpr BBOOL G = 1;

}  // namespace

// type, gravity, priority, makes, movable, splash
constexpr EffectStats effectStats[MAX_EFFECT_TYPES] = {
    {ET_PLAYONCE, 0, 6, EF_NULL, 0, 0},          {ET_PLAYONCE, 0, 5, EF_NULL, 0, 0},
    {ET_PLAYONCE, 0, 4, EF_NULL, 0, 0},          {ET_PLAYONCE, 0, 3, EF_NULL, 0, 0},
    {ET_PLAYONCE, 0, 2, EF_NULL, 0, 0},          {ET_PLAYONCE, 0, 1, EF_NULL, 0, 0},
    {ET_PLAYONCE, 0, 27, EF_NULL, 1, 0},         {ET_PLAYONCE, 0, 21, EF_NULL, 0, 0},
    {ET_PLAYONCE, 0, 22, EF_NULL, 0, 0},         {ET_PLAYONCE, 0, 15, EF_NULL, 0, 0},
    {ET_PLAYONCE, 0, 25, EF_NULL, 0, 0},         {ET_COLLIDE, 0, 14, EF_EXPLOSION_6, 1, 1},
    {ET_PLAYONCE, 0, 28, EF_NULL, 1, 1},         {ET_COLLIDE, 0, 14, EF_EXPLOSION_6, 1, 1},
    {ET_COLLIDE, G, 30, EF_NULL, 1, 1},          {ET_COLLIDE, G, 30, EF_NULL, 1, 1},
    {ET_COLLIDE, G, 30, EF_NULL, 1, 1},          {ET_TIMED, 0, 13, EF_NULL, 0, 0},
    {ET_TIMED, G, 11, EF_EXPLOSION_6, 1, 1},     {ET_COLLIDE, 0, 10, EF_BOLT_BLAST, 1, 1},
    {ET_PLAYONCE, 0, 12, EF_NULL, 1, 1},         {ET_BUBBLE, 0, 19, EF_RIPPLE, 0, 0},
    {ET_PLAYONCE, 0, 20, EF_NULL, 0, 0},         {ET_COLLIDETIMED, 0, 9, EF_BOLT_BLAST, 1, 1},
    {ET_COLLIDETIMED, 0, 8, EF_EXPLOSION_3, 1, 1}, {ET_COLLIDETIMED, 0, 7, EF_EXPLOSION_6, 1, 1},
    {ET_PLAYONCE, 0, 35, EF_NULL, 0, 0},         {ET_TIMED, G, 18, EF_NULL, 1, 1},
    {ET_TIMED, G, 18, EF_NULL, 1, 1},            {ET_TIMED, G, 18, EF_NULL, 1, 1},
    {ET_TIMED, G, 18, EF_NULL, 1, 1},            {ET_TIMED, G, 18, EF_NULL, 1, 1},
    {ET_PLAYONCE, G, 42, EF_NULL, 0, 0},         {ET_PERMANENT, 0, 1, EF_NULL, 0, 0},
    {ET_PLAYONCE, 0, 8, EF_NULL, 1, 0},          {ET_TIMED, 0, 19, EF_NULL, 0, 1},
    {ET_PERMANENT, G, 1, EF_NULL, 1, 1},         {ET_COLLIDETIMED, 0, 9, EF_EXPLOSION_1, 1, 1},
    {ET_COLLIDETIMED, 0, 9, EF_EXPLOSION_2, 1, 1}, {ET_COLLIDETIMED, 0, 9, EF_EXPLOSION_3, 1, 1},
    {ET_COLLIDETIMED, 0, 9, EF_EXPLOSION_4, 1, 1}, {ET_COLLIDETIMED, 0, 9, EF_BOLT_BLAST, 1, 1},
    {ET_COLLIDETIMED, 0, 9, EF_BOLT_BLAST, 1, 1}, {ET_COLLIDETIMED, 0, 9, EF_BOLT_BLAST, 1, 1},
    {ET_PLAYONCE, 0, 5, EF_NULL, 0, 0},          {ET_TIMED, G, 12, EF_NULL, 1, 1},
    {ET_TIMED, 0, 20, EF_NULL, 1, 0},            {ET_PLAYONCE, 0, 35, EF_NULL, 0, 0},
    {ET_PLAYONCE, 0, 20, EF_NULL, 0, 0},         {ET_INDEFINITE, 0, 1, EF_NULL, 0, 1},
    {ET_INDEFINITE, 0, 1, EF_NULL, 0, 1},        {ET_PLAYONCE, 0, 2, EF_NULL, 0, 0},
    {ET_COLLIDETIMED, 0, 9, EF_SPIT_HIT, 1, 1},  {ET_PLAYONCE, 0, 9, EF_NULL, 0, 0},
    {ET_TIMED, 0, 16, EF_NULL, 0, 0},            {ET_COLLIDE, G, 30, EF_BLOOD, 1, 1},
    {ET_COLLIDE, G, 30, EF_BLOOD, 1, 1},         {ET_COLLIDE, G, 30, EF_BLOOD, 1, 1},
    {ET_COLLIDE, G, 30, EF_BLOOD, 1, 1},         {ET_INDEFINITE, 0, 1, EF_NULL, 0, 0},
    {ET_PLAYONCE, 0, 11, EF_NULL, 0, 0},         {ET_PLAYONCE, 0, 11, EF_NULL, 0, 0},
    {ET_COLLIDETIMED, 0, 9, EF_NULL, 1, 1},      {ET_INDEFINITE, 0, 9, EF_FIRE, 1, 1},
    {ET_INDEFINITE, 0, 10, EF_NULL, 0, 0},       {ET_INDEFINITE, 0, 10, EF_NULL, 0, 0},
    {ET_INDEFINITE, 0, 11, EF_NULL, 0, 0},       {ET_INDEFINITE, G, 1, EF_NULL, 1, 1},
    {ET_INDEFINITE, G, 1, EF_NULL, 1, 1},        {ET_INDEFINITE, G, 1, EF_NULL, 1, 1},
    {ET_INDEFINITE, 0, 3, EF_NULL, 0, 0},
};

MyMinSprite Effect::ezStarMMs;
Effect* Effect::updating = nullptr;

void Effect::InitArray() {
  for (SLONG i = 0; i < MAX_EFFECTS; ++i) {
    kal.effects[i].Invalidate();
    kal.effects[i].idx = SWORD(i);
    kal.effects[i].anb = nullptr;
  }
  ezStarMMs.delta = 1;
  ezStarMMs.fullDelay = 1;
}

namespace {

// The largest priority number of any type.
constexpr UBYTE topPriority() {
  UBYTE top = 0;
  for (const EffectStats& s : effectStats) top = s.priority > top ? s.priority : top;
  return top;
}

// The priority of every type byte, 0 (never given up) for bytes that name no type, so that the
// scan needs no range test.
constexpr auto makePriorityOfByte() {
  struct Table {
    UBYTE p[256];
  } t{};
  for (SLONG i = 0; i < MAX_EFFECT_TYPES; ++i) t.p[i] = effectStats[i].priority;
  return t;
}
constexpr auto priorityOfByte = makePriorityOfByte();

// The effect a full pool gives up for a new one of priority `threshold`: the first record of the
// largest priority number above it, never one made this turn and never the one whose update is
// asking (its record would be reused under it). The priority is looked at first, as it turns most
// records away; once the threshold is the largest priority of any type, no later record can take
// the place.
Effect* Victim(UBYTE threshold) {
  if (threshold >= topPriority()) return nullptr;
  const UBYTE* priority = kal.effectPriorities;
#ifndef NDEBUG
  for (SLONG i = 0; i < MAX_EFFECTS; ++i)
    assert(priority[i] == priorityOfByte.p[kal.effects[i].type] && "an effect's type was written past its table");
#endif
  // The priorities are read from their table: two hundred bytes, not two hundred records. Most
  // requests find nothing to give up, which the highest priority of all tells at once.
  UBYTE highest = 0;
  for (SLONG i = 0; i < MAX_EFFECTS; ++i) highest = priority[i] > highest ? priority[i] : highest;
  if (highest <= threshold) return nullptr;
  // The one given up is the first that may be, among those of the highest number above the
  // threshold: the numbers are tried from the highest down, and the bytes of each are found
  // without looking at each record in turn.
  const UBYTE* const end = priority + MAX_EFFECTS;
  for (SLONG p = highest; p > threshold; --p)
    for (const UBYTE* at = priority; (at = static_cast<const UBYTE*>(std::memchr(at, p, size_t(end - at)))); ++at) {
      Effect& e = kal.effects[at - priority];
      if (e.Valid() && !e.IsNew() && &e != Effect::updating) return &e;
    }
  return nullptr;
}

Effect* SoundTagAt(XY loc) {
  for (Effect& e : kal.effects)
    if (e.Valid() && e.type == EF_SOUNDTAG && e.loc == loc) return &e;
  return nullptr;
}

// The trace of an effect given up for a new one: "Kicked out <type>(<slot>) for <new type> on turn
// <turn>", flushed as every line of the game's log is. With the pool full this happens several
// times a turn, so the line is put together here (decimal numbers, as printf's %d writes them).
void TraceEviction(int type, int slot, int newType, int turn) {
  // Four numbers of at most 11 characters and 30 of words.
  char line[96];
  size_t used = 0;
  const auto append = [&](const char* from, size_t n) {
    std::memcpy(line + used, from, n);
    used += n;
  };
  const auto text = [&](const auto& words) { append(words, sizeof words - 1); };
  const auto number = [&](int n) {
    char digits[11];
    append(digits, size_t(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
  };
  text("Kicked out ");
  number(type);
  text("(");
  number(slot);
  text(") for ");
  number(newType);
  text(" on turn ");
  number(turn);
  text("\n");
  std::fwrite(line, 1, used, stdout);
  std::fflush(stdout);
}

// A sound tag lives this long when no time is given; asking for it again renews it. Its life is a
// count of turns because it is a shared effect: each machine's sound requests are its own, and a
// tag ended by them would leave one machine's pool unlike another's.
constexpr SWORD SOUNDTAG_LIFE = 64;

}  // namespace

EffectHooks effectHooks;

EffectTypeField& EffectTypeField::operator=(UBYTE t) {
  value_ = t;
  // The field's place among the effect records names its slot; a type outside them (an effect
  // that is not one of the game's) has no entry.
  const SLONG slot = KalGame::SlotAt(this, &kal.effects[0].type, sizeof(Effect), MAX_EFFECTS);
  if (slot >= 0) kal.effectPriorities[slot] = priorityOfByte.p[t];
  return *this;
}

Effect* Effect::Create(UBYTE type, XY loc, SLONG alt, const Vector& v, SWORD time, UBYTE owner, SBYTE fullDelay,
                       Thing* creator) {
  if (type >= MAX_EFFECT_TYPES) return nullptr;
  if (type == EF_SOUNDTAG) {
    if (Effect* tag = SoundTagAt(loc)) {
      tag->pixCount = time > 0 ? time : SOUNDTAG_LIFE;
      return tag;
    }
  }
  // A pellet makes a building of the type its time names, for a player's base. One naming no
  // type or no player (a saved architect's job may name anything) is refused, and its caller told
  // by the null it checks, rather than stop the game or reach past the players.
  if (type == EF_PELLETPOOF && (time < 0 || time >= MAX_BUILDINGTYPES || owner >= NO_PLAYERS)) return nullptr;
  Effect* e = nullptr;
  if (kal.numEffects < MAX_EFFECTS) {
    // The first free slot: every slot below effectsLiveBelow is live.
#ifndef NDEBUG
    for (SLONG i = 0; i < kal.effectsLiveBelow; ++i)
      assert(kal.effects[i].Valid() && "an effect slot was freed without being noted");
#endif
    for (SLONG i = kal.effectsLiveBelow; i < MAX_EFFECTS; ++i)
      if (!kal.effects[i].Valid()) {
        e = &kal.effects[i];
        kal.effectsLiveBelow = SWORD(i + 1);
        break;
      }
    KALASSERT(e != nullptr, "effect < &kal.effects[MAX_EFFECTS]");
  } else {
    e = Victim(effectStats[type].priority);
    if (e == nullptr) return nullptr;
    TraceEviction(int(e->type), int(e - kal.effects), int(type), int(control.Turn));
    e->Free();
  }
  const SWORD index = SWORD(e - kal.effects);
  e->MovingThing::Init(TT_EFFECT, loc, owner, index, alt, v);
  e->ChangeMove(v);
  // A reused record keeps nothing of its last effect: a stale link or load would act on another.
  e->momentumSpeed = 0;
  e->fracX = e->fracY = 0;
  e->type = type;
  e->state = 0;
  e->power = 0;
  e->thing.Invalidate();
  e->anb = nullptr;
  e->tflags = effectStats[type].gravity ? 0 : TF_NO_GRAVITY;
  e->pixCount = time != 0 ? time : -1;
  e->mMs.fullDelay = fullDelay;
  XY tileAt = loc;
  if (type == EF_PELLETPOOF) {
    if (Building* b = kal.players[owner].theBase.AddNewBuilding(UBYTE(time), loc)) e->thing = b;
    e->Sound(S_PELLETPOOF);
    tileAt = loc + XY(64, 64);
  }
  if (type == EF_ZONEMARKER) e->pixCount = time;
  if (type == EF_SOUNDTAG && time <= 0) e->pixCount = SOUNDTAG_LIFE;
  e->loc = loc;
  if (type != EF_SHIELDFLICKER) {
    e->loc = tileAt;
    tileAt.GridtileAt()->Add(e);
    e->loc = loc;
  }
  e->setSpeed = -1;
  e->Resync();
  kal.numEffects = SWORD(kal.numEffects + 1);
  e->TypeCreated(creator, fullDelay);
  if (type == EF_MONOLITH && e->Valid() && effectHooks.registerMonolith) effectHooks.registerMonolith(*e);
  return e->Valid() ? e : nullptr;
}

SWORD Effect::MonolithDepth(const MySprite* s) {
  // The stone starts sunk by the height its picture reaches above its origin: the top edge of
  // the first element of the first frame. Without a loaded bank the stone's usual height is used.
  const MyFrame* f = s != nullptr ? s->first.get() : nullptr;
  const MyElement* el = f != nullptr && f->numElements > 0 ? f->firstElement.get() : nullptr;
  return el != nullptr ? SWORD(-el->y) : MONOLITH_DEPTH;
}

void Effect::TypeCreated(Thing* creator, SBYTE fullDelay) {
  const SLONG floatUp = -(kal.planet.gravity >> 6);
  switch (type) {
    case EF_EXPLOSION_1: case EF_EXPLOSION_2: case EF_EXPLOSION_3:
    case EF_EXPLOSION_4: case EF_EXPLOSION_5: case EF_EXPLOSION_6:
      Blast(creator);
      break;
    case EF_TURBO:
      if (creator != nullptr && creator->ttype == TT_EFFECT && static_cast<Effect*>(creator)->type == EF_FIRE) {
        acc.dz = 0;
        mMs.fullDelay = SBYTE(2 + rnd(5));
      } else {
        acc.dz = SWORD(floatUp);
        mMs.fullDelay = SBYTE(1 + rnd(3));
      }
      tflags |= TF_SELF_LIT;
      break;
    case EF_LASER: Sound(S_LASERDOWN); break;
    case EF_METEOR: Sound(S_FALL); break;
    case EF_FIRE:
      Sound(S_FIRE, 2, 255);
      if (pixCount == -1) pixCount = 999;
      break;
    case EF_GRENADE: case EF_POD: case EF_ETHEREAL_LEAVE: case EF_DRAGTREE:
    case EF_DEBRIS_1: case EF_DEBRIS_2: case EF_DEBRIS_3: case EF_DEBRIS_4: case EF_DEBRIS_5:
      tflags |= TF_FRICTION | TF_SLIDE;
      if (type >= EF_DEBRIS_1 && type <= EF_DEBRIS_5) state = SBYTE(rnd(3) & 1);
      if (type == EF_POD) {
        state = 1;
        power = UBYTE(fullDelay);
      }
      if (type == EF_DRAGTREE) state = 0;
      break;
    case EF_BOLT_BLAST:
      // The blast of a gun's stasis shot keeps the shot's shooter: a specialist's creatures are
      // held for as long as his ability gives, and he is who they are held for.
      if (creator) thing = creator;
      Sound(StasisBolt(*this, 64) ? S_STUNNED : S_LASERSHIELD);
      break;
    case EF_TURRET_SHOT_1: case EF_TURRET_SHOT_2: case EF_TURRET_SHOT_3:
      Sound(type == EF_TURRET_SHOT_1 ? S_LASSMALL : S_LASMED);
      if (creator) thing = creator;
      break;
    case EF_ETHEREAL: case EF_SPARKLE: case EF_GOODSPARKLE: case EF_BADSPARKLE:
      acc.dz = SWORD(floatUp);
      mMs.fullDelay = SBYTE(1 + rnd(3));
      break;
    case EF_DRAGWOODDISK:
      state = SBYTE(pixCount < 0 ? 0 : pixCount);
      mMs.current = UBYTE(state);
      mMs.delta = 0;
      break;
    case EF_GUNSHOT1: case EF_GUNSHOT2: case EF_GUNSHOT3: case EF_GUNSHOT4: {
      static const SampleID shot[4] = {S_LASSMALL, S_LASMED, S_LASLARGE, S_AXECHOP};
      Sound(shot[type - EF_GUNSHOT1]);
      if (creator) thing = creator;
      break;
    }
    case EF_STASISSHOT1: case EF_STASISSHOT2: case EF_STASISSHOT3:
      Sound(S_STUNSHOT);
      if (creator) thing = creator;
      break;
    case EF_SPLASH:
      Sound(S_SPLASH);
      [[fallthrough]];
    case EF_SMOKE:
      tflags |= TF_OUT_OF_WORLD;
      mMs.fullDelay = 2;
      power = 0;
      break;
    case EF_SMUGGLER:
      state = 0;
      tflags |= TF_SELF_LIT;
      if (creator) thing = creator;
      Sound(S_LANDING, 2, 255, 127, 180);
      break;
    case EF_DEMO_CHARGE:
      tflags |= TF_OUT_OF_WORLD;
      state = 0;
      if (creator) thing = creator;
      break;
    case EF_SPIT: case EF_FIRE_SPIT:
      Sound(S_POPGUN);
      if (creator) thing = creator;
      break;
    case EF_MONOLITH:
      state = -1;
      pixCount = MonolithDepth(spr);
      power = UBYTE(pixCount);
      break;
    case EF_NAPALM: acc.dz = SWORD(-(kal.planet.gravity >> 2)); break;
    case EF_ZONEMARKER:
      mMs.delta = 1;
      mMs.current = 0;
      break;
    case EF_SHIELDHITARC: ShieldHitArcCreated(creator, fullDelay); break;
    case EF_SHIELDFLICKER:
      tflags |= TF_OUT_OF_WORLD;
      pixCount = fullDelay;
      state = SBYTE(player);
      power = 2;
      break;
    case EF_DEADSPECIALIST:
      pixCount = 32767;
      mMs.delta = 0;
      // The body keeps who it was and lies in the last frame of its dying sprite.
      if (creator != nullptr && creator->ttype == TT_PLS && static_cast<PlSpec*>(creator)->spec != nullptr) {
        PackSpec(*static_cast<PlSpec*>(creator)->spec);
        Resync();
        sprIndex = SPC8_SPR_DIE;
        if (spr != nullptr && spr[SPC8_SPR_DIE].numFrames > 0) mMs.current = UBYTE(spr[SPC8_SPR_DIE].numFrames - 1);
      }
      break;
    default: break;
  }
}

void Effect::ShieldHitArcCreated(Thing* creator, SBYTE fullDelay) {
  KALASSERT(creator != nullptr && creator->ttype == TT_BUILDING, "creator->ttype == TT_BUILDING");
  Building* b = static_cast<Building*>(creator);
  b->loc.AngleVectorTo(loc, vec, b->baseAlt, altitude);
  vec.angle = SWORD((2560 - vec.angle) & 2047);
  vec.angleZ = SWORD((-vec.angleZ) & 2047);
  pixCount = SWORD(b->loc.TrueRangeTo(loc, b->baseAlt, altitude));
  momentumSpeed = SWORD(768 * fullDelay / 64);
  setSpeed = SWORD(LqArcTan(momentumSpeed / 2, -pixCount));
  tflags |= TF_OUT_OF_WORLD;
  state = -1;
  if (rnd(12 * b->stage + 10) <= b->addPower)
    Event::Create(rnd(10) >= 5 ? EV_SHIELDARCDOWN : EV_SHIELDARCUP, b->loc, b->player, b);
}

void Effect::Blast(Thing* creator) {
  const SLONG k = type - EF_EXPLOSION_1;
  PlSpec* shooter = creator != nullptr && creator->ttype == TT_PLS ? static_cast<PlSpec*>(creator) : nullptr;
  Thing* aim = shooter != nullptr ? &shooter->ifc.thingTgt : nullptr;
  BBOOL hit = 0;
  if (kal.etherealVisit >= 601) kal.etherealVisit = UWORD(kal.etherealVisit - 10);
  static const SampleID bang[6] = {S_EXPSMALL2, S_EXPSMALL, S_EXPMED, S_EXPMED, S_EXPLARGE, S_EXPLARGE2};
  Sound(bang[k]);
  if (k == 5) mMs.fullDelay = SBYTE(rnd(3));
  const XY at = loc;
  const SLONG alt = altitude;
  for (SLONG i = 0; i < 9; ++i) {
    // Things hit may be freed, felled or thrown off the tile: the walk keeps its own copy.
    TileThings list((at + hdxy[i]).GridtileAt());
    for (SLONG n = 0; n < list.n; ++n) {
      Thing* t = list.t[n];
      if (!t->Valid() || t == this) continue;
      const UWORD r = UWORD(at.TrueRangeTo(t->loc, alt, t->Altitude()));
      if (r >= 64 * k + 64) continue;
      if (t->IsMovable() && t->IsMovingThing()) {
        MovingThing* m = static_cast<MovingThing*>(t);
        // The throw's strength falls with the distance from the blast. Aiming in the air sets only
        // the angles, so the same strength is given there too (left unset, it would be whatever
        // the stack held, and machines would throw differently).
        Vector v(0, 0, UWORD(ULONG(32 * k - SLONG(at.RangeTo(m->loc))) >> 5));
        if (m->AltAboveGround() < 1) {
          const SLONG az = 200 + rnd(312);
          v = Vector(at.DirTo(m->loc), az, v.length);
        } else {
          at.AngleVectorTo(m->loc, v, alt, m->altitude);
        }
        ComponentVector c;
        v.ComputeComponentVector(c);
        m->ChangeMove(c + m->vel + ComponentVector(0, 0, 8192));
      }
      if (aim != nullptr && t == aim) hit = 1;
      switch (t->ttype) {
        case TT_CREATURE: t->Damage(shooter != nullptr ? 24 * k + 40 : 4 * k + 12, this); break;
        case TT_PLANT: {
          Plant* p = static_cast<Plant*>(t);
          if (p->IsDead() || (p->flags & PF_FALLEN)) break;
          if (rnd(20) < k)
            p->Damage(SWORD(4 * k), this);
          else if (k >= 3)
            p->ChopDown();
          break;
        }
        case TT_PLS: t->Damage(4 * k + 12, this); break;
        case TT_BUILDING:
          if (static_cast<Building*>(t)->build >= 1) {
            if (r < 16 * k + 16)
              t->Damage(8 * k + 8, this);
            else
              t->Damage(4 * k + 4, nullptr);
          }
          break;
        case TT_DRONE: t->Damage(1, nullptr); break;
        default: break;
      }
    }
    if (shooter != nullptr && shooter->Valid()) {
      if (hit)
        ++shooter->ifc.cowboy.hits;
      else
        ++shooter->ifc.cowboy.misses;
    }
  }
}

void Effect::Free() {
  if (type == EF_FIRE) FadeOutSound(S_FIRE, 0);
  ReleaseBody();
  // Off its own tile, or else the one a pellet stands on.
  if (type != EF_SHIELDFLICKER && !Tile()->RemoveIfHere(this)) (loc + XY(64, 64)).GridtileAt()->RemoveIfHere(this);
  if (updating == this) updating = nullptr;
  kal.RemoveTargetReferencesTo(this);
  Invalidate();
  kal.numEffects = SWORD(kal.numEffects - 1);
}

void Effect::KillSoundOffTag(XY loc, SampleID s, BBOOL fade) {
  Effect* tag = SoundTagAt(loc);
  if (tag == nullptr) return;
  if (fade)
    tag->FadeSound(s);
  else
    tag->StopSound(s);
}

void Effect::PackSpec(const Specialist& s) {
  player = UBYTE((s.specClass & 7) << 3 | (s.race & 3) << 1 | (s.sex & 1) | 0xC0);
}

void Effect::UnpackSpec(Specialist& s) const {
  s.sex = UBYTE(player & 1);
  s.race = UBYTE((player >> 1) & 3);
  s.specClass = UBYTE((player >> 3) & 7);
}

EtherealZone& Effect::GetEZone() {
  return kal.ezHandler.eZones[pixCount >= 0 && pixCount < MAX_EZONES ? pixCount : 0];
}

// The effect's pictures: its row of the effects bank; a zone marker shows the icon of its zone's
// kind from the planet-side set. A dead specialist's own bank is the specialist loader's.
void Effect::Resync() {
  if (type == EF_DEADSPECIALIST && IsPackSpecValid()) {
    // The body holds its specialist's bank from the loader, counted once however often resynced.
    Specialist who{};
    UnpackSpec(who);
    if (anb == nullptr) anb = plsLoader.Load(who.race, who.specClass);
    spr = anb != nullptr ? plsLoader.tables[who.race & 3][who.specClass & 3] : nullptr;
    return;
  }
  anb = nullptr;
  const auto* effects = reinterpret_cast<const MyAnimBank*>(effect_anb);
  const auto* planetside = reinterpret_cast<const MyAnimBank*>(plgbl_anb);
  spr = nullptr;
  if (type == EF_ZONEMARKER) {
    // The zone icons follow the creatures' status icons in the set: row 21 + the zone's stuff
    // type, 28 (biomass) to 34 (temple). A marker whose slot holds no zone shows the first.
    const UBYTE kind = pixCount >= 0 && pixCount < MAX_EZONES ? kal.ezHandler.eZones[pixCount].type : 0;
    const SLONG row = 21 + (kind >= STUFF_EZBIOMASS && kind <= STUFF_EZTEMPLE ? SLONG(kind) : SLONG(STUFF_EZBIOMASS));
    if (planetside != nullptr && row < planetside->numMSprites) spr = planetside->mySprites.get() + row;
  } else if (effects != nullptr && type < effects->numMSprites) {
    spr = effects->mySprites.get() + type;
  }
}
