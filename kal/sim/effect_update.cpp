// Every effect's turn: the pass over the pool, the common end rules, each type's behaviour and the
// scans effects use (shots, stasis bolts, fire, the monolith's touch).
#include <cstdio>

#include "kal/display/mapdisplay.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/sim/base.h"
#include "kal/sim/simsound.h"
#include "kal/world/geometry.h"
#include "kal/world/scan.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"

// Frames of each effect type's animation in the effects bank.
const UBYTE effectAnimFrames[MAX_EFFECT_TYPES] = {
    8, 8, 8, 8, 8, 10, 6, 6, 6, 6, 8, 4, 4, 4, 4, 4, 4, 8, 4, 4, 6, 4, 6, 4, 4, 4, 6, 4, 4, 4, 4, 4, 6, 4,
    6, 4, 4, 4, 4, 4, 4, 4, 4, 4, 8, 4, 4, 6, 6, 4, 4, 8, 4, 6, 6, 4, 4, 4, 4, 1, 6, 6, 4, 6, 4, 1, 1, 1,
    1, 1, 1};

namespace {

// Makes an effect that gets its first turn later in this pass; 1 when it was made.
UBYTE MakeNew(UBYTE type, XY loc, SLONG alt, const Vector& v, SWORD time, UBYTE owner, Thing* creator) {
  Effect* e = Effect::Create(type, loc, alt, v, time, owner, 0, creator);
  if (e == nullptr) return 0;
  e->tflags |= TF_NEW;
  return 1;
}

// A spark thrown off a moving effect: its own heading at a quarter of the speed, turned by up to
// 128 each way in both angles.
Vector Shed(const Vector& v, SLONG& angleZ) {
  const SLONG da = rnd(256) + 1920;
  const SLONG dz = rnd(256) + 1920;
  angleZ = (v.angleZ + dz) & 2047;
  return Vector((v.angle + da) & 2047, angleZ, v.length / 4);
}

class EffectScan : public RangeScanner {
 public:
  EffectScan(Effect& e) : RangeScanner(e.loc, 256), e(e) {}
  Effect& e;
};

// The nearest thing a shot or spit hits, and whether it bounces off an armoured creature.
class ShotHitScan : public EffectScan {
 public:
  ShotHitScan(Effect& shot, SLONG radius) : EffectScan(shot), radiusSq(ULONG(radius * radius)) {
    KALASSERT(radius <= 256, "shotRadius <= TILE_UNIT");
  }
  void PerGrid() override {
    TileThings list(g);
    for (SLONG i = 0; i < list.n; ++i) {
      Thing* t = list.t[i];
      if (t == &e || t->ttype == TT_EFFECT || e.thing == t) continue;
      const ULONG r = e.SquareTrueRangeTo(t);
      if (r > radiusSq || (best != nullptr && r >= bestRange)) continue;
      best = t;
      bestRange = r;
      ricochet = 0;
      if (t->ttype == TT_CREATURE) {
        Creature* c = static_cast<Creature*>(t);
        ricochet = c->IsSpecial() && c->CanArmor() && c->IsEnemy(&e);
      }
    }
  }
  ULONG radiusSq;
  Thing* best = nullptr;
  ULONG bestRange = 0;
  BBOOL ricochet = 0;
};

class StasisBoltScan : public EffectScan {
 public:
  StasisBoltScan(Effect& bolt, SLONG radius) : EffectScan(bolt), radiusSq(ULONG(radius * radius)) {
    KALASSERT(radius <= 256, "shotRadius <= TILE_UNIT");
  }
  void PerGrid() override {
    TileThings list(g);
    for (SLONG i = 0; i < list.n; ++i) {
      if (list.t[i]->ttype != TT_CREATURE) continue;
      Creature* c = static_cast<Creature*>(list.t[i]);
      // `frozen` is the creature's warmth (255 warm); the bolt passes over only those frozen solid.
      if (!c->Valid() || c->IsDead() || c->IsFrozen() || e.SquareTrueRangeTo(c) > radiusSq) continue;
      c->Damage(1, &e);
      SWORD time = 64;
      if (PlSpec* s = e.thing.IsPls()) {
        if (s->Valid()) {
          c->plTarget = s;
          if (s->crewIDX >= 0 && s->crewIDX < MAX_CREW)
            time = SWORD(4 * kal.players[s->player & 3].theShip.crew[s->crewIDX].ability + 32);
        }
      }
      c->SetStasis(time);
      stunned = 1;
    }
  }
  ULONG radiusSq;
  BBOOL stunned = 0;
};

class FireScan : public EffectScan {
 public:
  explicit FireScan(Effect& fire) : EffectScan(fire) {}
  void PerGrid() override {
    TileThings list(g);
    for (SLONG i = 0; i < list.n; ++i) {
      Thing* t = list.t[i];
      if (!t->Valid() || t->IsDead() || e.SquareTrueRangeTo(t) > 65536) continue;
      if ((t->ttype == TT_CREATURE || t->ttype == TT_PLS) && t->AltAboveGround() <= 1280) {
        t->Damage(1, &e);
      } else if (t->ttype == TT_PLANT) {
        Plant* p = static_cast<Plant*>(t);
        p->Damage(1, &e);
        p->flags |= PF_BURNING;
      }
    }
  }
};

// The nearest specialist or player's creature within a tile of the monolith. Whether it gains
// from the touch is decided afterwards: a nearer one that cannot keeps the touch from the others.
class MonolithHitScan : public EffectScan {
 public:
  explicit MonolithHitScan(Effect& mono) : EffectScan(mono) {}
  void PerGrid() override {
    TileThings list(g);
    for (SLONG i = 0; i < list.n; ++i) {
      Thing* t = list.t[i];
      if (t->ttype != TT_PLS && t->ttype != TT_CREATURE) continue;
      // A wild creature belongs to no player's research.
      if (t->ttype == TT_CREATURE && t->player >= NO_PLAYERS) continue;
      const ULONG r = e.SquareTrueRangeTo(t);
      if (r > 65536 || (best != nullptr && r >= bestRange)) continue;
      best = t;
      bestRange = r;
    }
  }
  Thing* best = nullptr;
  ULONG bestRange = 0;
};

}  // namespace

BBOOL StasisBolt(Effect& bolt, SLONG radius) {
  StasisBoltScan scan(bolt, radius);
  scan.Do();
  return scan.stunned;
}

// ---- the pass ------------------------------------------------------------------------------------

void Effect::UpdateAll() {
  // The count is that of the live records (a save whose count disagrees is refused): with none
  // live, the walks below would find nothing, and on many turns there is none.
  if (kal.numEffects != 0) {
    SLONG created = 0;
    for (Effect& e : kal.effects) {
      if (!e.Valid() || e.IsNew()) continue;
      updating = &e;
      created += e.Update();
      updating = nullptr;
    }
    // The effects made this turn take their first turn; what they make in turn waits for the next.
    // The game's own new effects make nothing on their first turn, but a saved game may hold one
    // marked new in any state (a fire about to spread): what it makes then is let be, rather
    // than stop the game, and waits for the next turn like the rest.
    for (SLONG i = 0; i < MAX_EFFECTS && created > 0; ++i) {
      Effect& e = kal.effects[i];
      if (!e.Valid() || !e.IsNew()) continue;
      e.tflags = UWORD(e.tflags & ~TF_NEW);
      updating = &e;
      e.Update();
      updating = nullptr;
      --created;
    }
    // Whatever is still new (made in the second pass, or by others beyond the count) has its first
    // turn next time; a mark left standing would keep it out of every later pass.
    for (Effect& e : kal.effects)
      if (e.Valid()) e.tflags = UWORD(e.tflags & ~TF_NEW);
  }
  // The first numEffects live effects are drawn, when a screen draws things; sound tags have no
  // picture.
  SLONG filed = 0;
  for (Effect& e : kal.effects) {
    if (filed >= kal.numEffects || !MapDisplay::FilesThings()) break;
    if (!e.Valid()) continue;
    ++filed;
    if (e.type != EF_SOUNDTAG) mapDisplay.PutThingInBucket(&e);
  }
  const auto* planetside = reinterpret_cast<const MyAnimBank*>(plgbl_anb);
  StepOnRow(planetside != nullptr && EZ_STAR_SPRITE < planetside->numMSprites ? planetside->mySprites.get() + EZ_STAR_SPRITE
                                                                               : nullptr,
            ezStarMMs, EZ_STAR_FRAMES);
}

UBYTE Effect::Update() {
  MovingThing::Update();
  if (type >= MAX_EFFECT_TYPES) {
    Free();
    return 0;
  }
  const EffectStats& s = effectStats[type];
  if (s.type != ET_INDEFINITE) {
    if (pixCount >= 0) --pixCount;
    StepOnRow(RowOf(*this), mMs, effectAnimFrames[type]);
    BBOOL end = 0;
    switch (s.type) {
      case ET_PLAYONCE: end = pixCount < 0 && AtRowEnd(RowOf(*this), mMs, effectAnimFrames[type]); break;
      case ET_COLLIDE: end = altitude == baseAlt; break;
      case ET_TIMED: end = pixCount < 0; break;
      case ET_COLLIDETIMED: end = altitude == baseAlt || pixCount < 0; break;
      case ET_BUBBLE: end = altitude >= kal.planet.seaLevel; break;
      default: break;
    }
    if (end) {
      const UBYTE made = CreateNewEffectFromOld(s);
      Free();
      return made;
    }
  }
  return Behave();
}

BBOOL Effect::CreateNewEffectFromOld(const EffectStats& s) {
  if (s.makes == EF_NULL) return 0;
  const BBOOL gun = type >= EF_GUNSHOT1 && type <= EF_STASISSHOT3;
  Thing* shooter = gun ? &thing : nullptr;
  if (shooter != nullptr && !shooter->Valid()) shooter = nullptr;
  return MakeNew(s.makes, loc, altitude, Vector(0, 0, 0), 0, gun ? 0 : player, shooter);
}

BBOOL Effect::MakeFire(GridTile* g, SLONG time) {
  g->Orientation = UBYTE(g->Orientation | 7);
  const XY at = g->GetXY();
  GridTile::UpdateArea(at, at);
  if (mapViewHooks.pointChange) mapViewHooks.pointChange(at);
  // The fire belongs to nobody, whoever lit it.
  return MakeNew(EF_FIRE, loc, baseAlt, Vector(0, 0, 0), SWORD(time), 0, nullptr);
}

Plant* Effect::StripDragTree(GridTile* g) {
  Plant* p = thing.IsPlant();
  if (p == nullptr || !p->Valid()) return nullptr;
  p->flags = UBYTE(p->flags & ~(PF_MARKED | PF_DRAGGED));
  // A trunk still listed on the tile it was dragged from leaves it before it lands anywhere.
  p->loc.GridtileAt()->RemoveIfHere(p);
  p->loc = loc;
  if (Building* b = loc.BuildingAt(0)) {
    if ((b->type == BCID_FARM || b->type == BCID_SAWMILL) && loc.BaseTile() == (b->loc + XY(-256, 0)).BaseTile())
      p->flags |= PF_MARKED;
  }
  if (g != nullptr) g->Add(p);
  if (type == EF_DRAGTREE)
    Free();
  else
    state = 1;
  return p;
}

// ---- behaviour by type -----------------------------------------------------------------------------

UBYTE Effect::Behave() {
  // Smoke puffs and shield flickers make up most of a full pool and take a few lines each: they
  // are done here, without the frame the other kinds' behaviour needs.
  if (type == EF_TURBO) {
    vel.Set((vel.dx * 15) >> 4, (vel.dy * 15) >> 4, (vel.dz * 15) >> 4);
    return 0;
  }
  if (type == EF_SHIELDFLICKER) {
    // It stands where its slice of the shield's rings lies, seen while all of it is above ground.
    if (state < 0 || state >= MAX_FLICKERS || !flickerHandler.flickers[state].Valid()) {
      Free();
      return 0;
    }
    const FlickerStuff& f = flickerHandler.flickers[state];
    // A slice number from a saved game is held to the ring's points.
    const SLONG n = pixCount & (FLICKER_POINTS - 1), m = (n + 1) % FLICKER_POINTS;
    loc = XY((f.uppers[n].X + f.uppers[m].X + f.lowers[n].X + f.lowers[m].X) / 4,
             (f.uppers[n].Y + f.uppers[m].Y + f.lowers[n].Y + f.lowers[m].Y) / 4);
    altitude = (f.uppers[n].Z + f.uppers[m].Z + f.lowers[n].Z + f.lowers[m].Z) / 4;
    power = UBYTE(f.uAbove[n] && f.uAbove[m] && f.lAbove[n] && f.lAbove[m] ? 1 : 0);
    return 0;
  }
  return BehaveOther();
}

UBYTE Effect::BehaveOther() {
  switch (type) {
    case EF_LASER: return MakeNew(EF_LASER_TAIL, loc, altitude + 1024, Vector(0, 0, 0), 0, player, nullptr);
    case EF_METEOR:
      if (pixCount & 1) {
        SLONG az;
        const Vector v = Shed(vec, az);
        return MakeNew(EF_TURBO, loc, altitude, v, 0, player, nullptr);
      }
      return 0;
    case EF_DEBRIS_1: case EF_DEBRIS_2: case EF_DEBRIS_3: case EF_DEBRIS_4: case EF_DEBRIS_5: {
      UBYTE made = 0;
      if (state) {
        SLONG az;
        Vector v = Shed(vec, az);
        if (az > 1024) v.angleZ = SWORD(2048 - az);
        made += MakeNew(EF_TURBO, loc, altitude, v, 0, player, nullptr);
      }
      if (AltAboveGround() < 1) {
        made += MakeNew(type == EF_DEBRIS_4 ? EF_EXPLOSION_4 : EF_EXPLOSION_3, loc, altitude, Vector(0, 0, 0), 0,
                        player, nullptr);
        Free();
      }
      return made;
    }
    case EF_FIRE: return Fire();
    case EF_BUBBLE:
      if (!IsMoving(64)) Free();
      return 0;
    case EF_TURRET_SHOT_1: case EF_TURRET_SHOT_2: case EF_TURRET_SHOT_3:
    case EF_GUNSHOT1: case EF_GUNSHOT2: case EF_GUNSHOT3: case EF_GUNSHOT4:
    case EF_STASISSHOT1: case EF_STASISSHOT2: case EF_STASISSHOT3: return Shot(0);
    case EF_SPIT: return Shot(1);
    case EF_SPARK: return Spark();
    case EF_FLAME_BREATH: {
      if (altitude < kal.planet.seaLevel) {
        Free();
        return 0;
      }
      GridTile* g = Tile();
      if (g->IsFireHere()) return 0;
      UBYTE made = 0;
      TileThings list(g);
      for (SLONG i = 0; i < list.n; ++i) {
        Thing* t = list.t[i];
        if (!t->Valid() || SquareRangeTo(t) >= 4096) continue;
        if (t->ttype == TT_PLANT && !t->IsDead())
          made += MakeNew(EF_FIRE, t->loc, t->baseAlt, Vector(0, 0, 0), 200, player, nullptr);
        else if (t->player != player)
          t->Damage(1, this);
      }
      return made;
    }
    case EF_POD: return Pod();
    case EF_SMOKE:
      if (power < 12) ++power;
      return 0;
    case EF_SMUGGLER: return Smuggler();
    case EF_DEMO_CHARGE:
      if (state == 1 || state == 2) {
        const UBYTE made = MakeNew(state == 1 ? EF_DEMO_EXPLOSION : EF_TELEPORT, loc, state == 1 ? baseAlt : altitude,
                                   Vector(0, 0, 0), 0, player, nullptr);
        Free();
        return made;
      }
      StepOnRow(RowOf(*this), mMs, effectAnimFrames[type]);
      return 0;
    case EF_MONOLITH: return Monolith();
    case EF_FIRE_SPIT: {
      ShotHitScan scan(*this, 64);
      scan.Do();
      if (scan.best == nullptr) return 0;
      UBYTE made = 0;
      GridTile* g = loc.NearestGridtileAt();
      if (AltAboveGround() <= 448 && (g->Orientation & 7) == 3) made = MakeFire(g, 500);
      Free();
      return made;
    }
    case EF_NAPALM: {
      if (altitude <= baseAlt) {
        const UBYTE made = MakeFire(loc.NearestGridtileAt(), 600);
        Free();
        return made;
      }
      // Napalm falls by its own pull, a quarter of the planet's gravity, and as a lasting effect its
      // animation stands still: it burns where it lands. Where that pull is nothing (a gravity
      // below 4) or lifts it, napalm thrown level or upwards would never land and would hold its
      // record in the pool for good: such napalm alone steps its animation, and ends at its last
      // frame.
      if (!AtRowEnd(RowOf(*this), mMs, effectAnimFrames[type])) {
        if (acc.dz >= 0) StepOnRow(RowOf(*this), mMs, effectAnimFrames[type]);
        return 0;
      }
      const UBYTE made = MakeNew(EF_TURBO, loc, altitude, vec >> 2, 0, player, nullptr);
      Free();
      return made;
    }
    case EF_ZONEMARKER: StepOnRow(RowOf(*this), mMs, effectAnimFrames[type]); return 0;
    case EF_SHIELDHITARC:
      if (++state >= 8) Free();
      return 0;
    case EF_DRAGTREE: {
      Plant* p = thing.IsPlant();
      // The plant may have been burnt up or freed meanwhile: then the drag ends.
      if (p == nullptr || !p->Valid())
        Free();
      else
        p->shade = shade;
      return 0;
    }
    case EF_FREEDRAGTREE:
      if (state)
        Free();
      else if (!IsMoving(256))
        StripDragTree(Tile());
      return 0;
    case EF_DEADSPECIALIST:
      if (--pixCount <= 0) Free();
      return 0;
    case EF_SOUNDTAG:
      // Its life is counted alike on every machine, whatever each one's sound is doing.
      if (--pixCount < 0) Free();
      return 0;
    default: return 0;
  }
}

UBYTE Effect::Shot(BBOOL spit) {
  ShotHitScan scan(*this, 64);
  scan.Do();
  if (scan.best == nullptr) return 0;
  if (scan.ricochet) {
    const SLONG high = AltAboveGround() >= 320;
    const SLONG az = rnd(128) * (spit ? (high ? 8 : 16) : (high ? 4 : 8));
    const SLONG ang = 16 * rnd(128);
    ChangeMove(Vector(ang, az, vec.length));
    return 0;
  }
  if (spit) {
    Thing* t = scan.best;
    switch (t->ttype) {
      case TT_CREATURE: t->Damage(12, this); break;
      case TT_PLANT: static_cast<Plant*>(t)->Damage(3, this); break;
      case TT_PLS: t->Damage(5, this); break;
      case TT_BUILDING: t->Damage(5, this); break;
      case TT_DRONE: t->Damage(1, nullptr); break;
      default: break;
    }
    if (!Valid()) return 0;
  }
  const UBYTE made = CreateNewEffectFromOld(effectStats[type]);
  Free();
  return made;
}

UBYTE Effect::Spark() {
  altitude = baseAlt + 512;
  Building* b = thing.IsBuilding();
  if (b != nullptr && b->Valid() && SquareRangeTo(b) < 16385) {
    const SLONG cap = b->type == BCID_POWERSTATION ? 2000 : 200;
    SLONG p = b->power + power;
    b->power = SWORD(p > cap ? cap : p);
    b->flags |= BF_POWERED;
    if (b->type == BCID_SHIELD && (b->mode & 4)) {
      // The rings rise at the shield's radius: the arcs are the shield's, not the spark's.
      Event::Create(EV_SHIELDARCUP, b->loc, b->player, b);
      Event::Create(EV_SHIELDARCUP, b->loc, b->player, b);
      b->mode = UBYTE(b->mode & ~4);
    }
    Free();
    return 0;
  }
  if (power > 0) --power;
  if (power == 0) Free();
  return 0;
}

UBYTE Effect::Fire() {
  UBYTE made = 0;
  if (TToggle4() && pixCount > 90) {
    FireScan scan(*this);
    scan.Do();
  }
  --pixCount;
  if (pixCount == 100) {
    for (SLONG i = 0; i < 8; ++i) {
      Plant* p = (loc + hdxy[i]).GridtileAt()->GetAnyPlant(0xA8);
      if (p != nullptr) made += MakeNew(EF_FIRE, p->loc, p->baseAlt, Vector(0, 0, 0), 0, player, this);
    }
  }
  if (pixCount <= 90) {
    if (pixCount == 75) FadeOutSound(S_FIRE, 0);
    if (TToggle4()) {
      const SLONG len = 640 + 64 * rnd(10);
      const SLONG az = rnd(128);
      const SLONG ang = 16 * rnd(128);
      made += MakeNew(EF_TURBO, loc, altitude, Vector(ang, az, len), 0, player, this);
    }
  }
  if (pixCount >= 76) Sound(S_FIRE, 2, 255);
  return made;
}

UBYTE Effect::Pod() {
  if (state != 1) return 0;
  Thing* collector = nullptr;
  TileThings list(Tile());
  for (SLONG i = 0; i < list.n && collector == nullptr; ++i) {
    Thing* t = list.t[i];
    if (t->ttype == TT_PLS || t->ttype == TT_CREATURE || t->ttype == TT_BUILDING) collector = t;
  }
  if (collector == nullptr) return 0;
  const UBYTE payload = player;
  // Goop and healing go to a player; a wild collector leaves the pod waiting.
  if (payload >= 4 && payload <= 9 && collector->player >= NO_PLAYERS) return 0;
  UBYTE made = 0;
  const XY at = loc;
  auto fountain = [&](SLONG goop, SLONG length) {
    kal.players[collector->player].theBase.AddGoop(ULONG(goop));
    made += MakeNew(EF_SPLASH, at, at.AltAt() + 2560, Vector(0, 0, length), 0, player, nullptr);
  };
  switch (payload) {
    case 0: made += MakeNew(EF_FIRE, at, altitude, Vector(0, 0, 0), 200, player, nullptr); break;
    case 1:
      made += MakeNew(EF_EXPLOSION_3, at, altitude, Vector(0, 0, 0), 0, player, nullptr);
      state = 0;
      break;
    case 2:
      made += MakeNew(EF_EXPLOSION_6, at, altitude, Vector(0, 0, 0), 0, player, nullptr);
      state = 0;
      break;
    case 3:
      Event::Create(EV_BIG_BANG, at, WILD_PLAYER, nullptr);
      state = 0;
      break;
    case 4: fountain(100, 1024); break;
    case 5: fountain(500, 2048); break;
    case 6: fountain(2000, 3072); break;
    case 7: {
      const SLONG goop = rnd(1900);
      fountain(goop, 1536);
      break;
    }
    case 8: {
      const UBYTE owner = collector->player;
      SLONG healed = 0;
      const SLONG want = kal.players[owner].theBase.numCreatures;
      for (SLONG i = 0; i < MAX_CREATURES && healed < want; ++i) {
        Creature& c = kal.creatures[i];
        if (!c.Valid() || c.player != owner || c.IsDead()) continue;
        c.health = c.maxHealth;
        ++healed;
      }
      break;
    }
    case 9: {
      PlSpec* s = collector->ttype == TT_PLS ? static_cast<PlSpec*>(collector) : nullptr;
      if (s == nullptr || s->SpecClass() != CLASS_ARCHITECT || s->player >= NO_PLAYERS) return 0;
      kal.players[s->player].theBase.startingGoop += 16 * power;
      break;
    }
    default: break;
  }
  if (Valid()) Free();
  return made;
}

UBYTE Effect::Smuggler() {
  Building* pad = thing.IsBuilding();
  if (pad != nullptr && (!pad->Valid() || pad->type != BCID_LAUNCHER)) pad = nullptr;
  // The landing zone lies in front of the launcher, where the rocket stands.
  const XY zone = pad != nullptr ? pad->loc + landingPadDevFromBuilding : XY(0, 0);
  UBYTE made = 0;
  StepOnRow(RowOf(*this), mMs, effectAnimFrames[type]);
  const SLONG height = altitude - baseAlt;
  BBOOL padSet = 0;
  if (state == 0) {
    if (height > 0) {
      const SLONG len = 2560 + 64 * rnd(10);
      const SLONG az = 1024 - rnd(128);
      const SLONG ang = 8 * rnd(256);
      made += MakeNew(EF_TURBO, loc, altitude, Vector(ang, az, len), 0, player, nullptr);
      const SLONG pitch = (height / 64) * 110 / 400 + 70;
      Sound(S_LANDING, 2, 255, 127, ULONG(pitch));
      RetuneSound(this, S_LANDING, pitch);
    } else {
      altitude = baseAlt;
      vel.Clear();
      vec.length = 0;
      state = 1;
      if (pad != nullptr) {
        pad->mode = 1;
        pad->reload = 0;
      }
      pixCount = 150;
      if (player < NO_PLAYERS) kal.players[player].LandTeamNotOnPlanet();
      StopSound(S_LANDING);
      Sound(S_DOCKING);
    }
  } else if (state == 1 || state == 2) {
    --pixCount;
    if (pixCount > 0 && (pixCount < 50 || state == 2)) {
      if (pixCount == 49 && player < NO_PLAYERS) {
        char name[32];
        std::snprintf(name, sizeof name, "speech\\narr%02d.wav", int(79 + rnd(8)));
        // The crew's chatter is heard only when no other line is being spoken.
        snd.Sound(player, config.InstalledFile(name), BSM_ONECHANCE);
      }
      const SLONG k = rnd(10);
      const SLONG az = 1024 - rnd(128);
      const SLONG ang = 8 * rnd(256);
      made += MakeNew(EF_TURBO, loc, altitude, Vector(ang, az, ((state == 2 ? 60 : 40) + k) * 64), 0, player,
                      nullptr);
      const SLONG pitch = (height / 64) * 110 / 200 + 70;
      Sound(S_LANDING, 2, 255, 127, ULONG(pitch));
      RetuneSound(this, S_LANDING, pitch);
    }
    if (pixCount <= 0) {
      if (state == 1) {
        if (pad != nullptr) {
          pad->mode = 0;
          pad->reload = 0;
        }
        pixCount = 30;
        ChangeMove(Vector(0, 0, 512));
        state = 2;
      } else {
        acc.Set(0, 0, 640);
        pixCount = 20;
        if (pad != nullptr) {
          zone.SetLzPad(pad, 1, 0);
          padSet = 1;
        }
        StopSound(S_LANDING);
        Sound(S_BLASTOFF);
        state = 3;
      }
    }
  } else if (state == 3) {
    --pixCount;
    if (pixCount > 0) {
      SLONG az;
      const Vector v = Shed(vec, az);
      made += MakeNew(EF_SPARKLE, loc, altitude, v, 0, player, nullptr);
    } else {
      if (player < NO_PLAYERS) kal.players[player].theShip.RocketToOrbit();
      if (pad != nullptr) zone.SetLzPad(pad, 0, 1);
      Free();
      return made;
    }
  }
  if (pad != nullptr && !padSet) zone.SetLzPad(pad, 0, 0);
  return made;
}

UBYTE Effect::Monolith() {
  UBYTE made = 0;
  if (state < 0) {
    Sound(S_EARTHMOV, 2, 255);
    if (--pixCount <= 0) {
      FadeOutSound(S_EARTHMOV, 4);
      pixCount = 0;
      state = 0;
    }
  } else if (state == 0) {
    Sound(S_2001, 2, 255);
    if (TToggle4()) {
      MonolithHitScan scan(*this);
      scan.Do();
      Thing* t = scan.best;
      BBOOL touch = 0;
      if (t != nullptr && t->ttype == TT_CREATURE && !static_cast<Creature*>(t)->IsSpecial()) {
        Creature* c = static_cast<Creature*>(t);
        touch = 1;
        kal.players[c->player].grid.CountAMonolithTouch(c);
        c->energy = c->maxEnergy;
        c->health = c->maxHealth;
        // When the touch made its species special, whoever plays here hears of it; otherwise the
        // owner's help tells what a touch does.
        if (c->IsSpecial())
          NarrateTo(localPlayer, "speech\\misc18.wav");
        else if (c->player == localPlayer)
          kal.evHelp.Log(EVH_CREATUREMONO);
      } else if (t != nullptr && t->ttype == TT_PLS) {
        PlSpec* s = static_cast<PlSpec*>(t);
        if (s->player < NO_PLAYERS && s->crewIDX >= 0 && s->crewIDX < MAX_CREW) {
          Specialist& crew = kal.players[s->player].theShip.crew[s->crewIDX];
          const SpecRaceData& race = specRaceData[crew.race & 3];
          touch = crew.ability < race.maxAbility || crew.strength < race.maxStrength;
          if (touch) {
            SLONG a = crew.ability + rnd(10) + 5;
            crew.ability = SBYTE(a > 100 ? 100 : a);
            SLONG st = crew.strength + rnd(10) + 5;
            crew.strength = SBYTE(st > 100 ? 100 : st);
            crew.currentStrength = crew.strength;
            if (s->player == localPlayer) kal.evHelp.Log(EVH_SPECIALISTMONO);
          }
        }
      }
      if (touch) {
        Sound(S_2001, 2, 255, 127, 500);
        RetuneSound(this, S_2001, 500);
        Sound(S_EARTHMOV, 2, 255);
        state = 1;
      }
    }
  } else {
    // Sinks back as deep as it rose from; a depth of 0 ends it at once.
    if (++pixCount >= power) {
      FadeOutSound(S_2001, 4);
      FadeOutSound(S_EARTHMOV, 4);
      Free();
      return made;
    }
  }
  if (state != 0) {
    const SLONG len = 320 + 64 * rnd(20);
    const SLONG az = rnd(200);
    const SLONG ang = 16 * rnd(128);
    made += MakeNew(EF_TURBO, loc, altitude, Vector(ang, az, len), 0, player, nullptr);
  }
  return made;
}
