// The root of the Thing tree: initialisation, the 31-byte save part, the shared helpers (ranges,
// turn toggles, explosion sprays, aiming) and the resolution of ThingIDX handles.
#include "kal/world/thing.h"

#include <cstdio>
#include <cstring>
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/control.h"
#include "kal/display/nibble.h"
#include "newmylib/drawers.h"
#include "kal/kalassert.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/sound/soundmanager.h"

// ---- ThingIDX --------------------------------------------------------------------------------

SWORD ThingIDX::operator=(Thing* thing) {
  KAL_ASSERT(thing, "inline", 200);
  idx = thing->idx;
  ttype = thing->ttype;
  return idx;
}

namespace {

template <typename T>
constexpr ThingPool poolOf(T* first, SLONG count) {
  return ThingPool{first, ULONG(sizeof(T)), count};
}

}  // namespace

// The team and the buildings are kept by player, one row after another, so a handle's index
// counts through the rows as through one array.
constinit const ThingPool thingPools[TT_PROBE + 1] = {
    ThingPool{nullptr, 0, 0},
    poolOf(&kal.creatures[0], MAX_CREATURES),
    poolOf(&kal.plants[0], MAX_PLANTS),
    poolOf(&kal.team[0][0], NO_PLAYERS * MAX_TEAM),
    poolOf(&kal.buildings[0][0], NO_PLAYERS * MAX_BUILDINGS),
    poolOf(&kal.effects[0], MAX_EFFECTS),
    poolOf(&kal.events[0], MAX_EVENTS),
    poolOf(&kal.drones[0], MAX_DRONES),
    poolOf(&kal.ethereals[0], MAX_ETHEREALS),
    ThingPool{nullptr, 0, 0},
};

// The typed views answer null for an index outside the array, so that a stale or damaged handle
// can never reach past it.
Creature* ThingIDX::IsCreature() const {
  return ttype == TT_CREATURE && idx >= 0 && idx < MAX_CREATURES ? &kal.creatures[idx] : nullptr;
}
Plant* ThingIDX::IsPlant() const {
  return ttype == TT_PLANT && idx >= 0 && idx < MAX_PLANTS ? &kal.plants[idx] : nullptr;
}
PlSpec* ThingIDX::IsPls() const {
  return ttype == TT_PLS && idx >= 0 && idx < NO_PLAYERS * MAX_TEAM ? &kal.team[idx / MAX_TEAM][idx % MAX_TEAM]
                                                                     : nullptr;
}
Building* ThingIDX::IsBuilding() const {
  return ttype == TT_BUILDING && idx >= 0 && idx < NO_PLAYERS * MAX_BUILDINGS
             ? &kal.buildings[idx / MAX_BUILDINGS][idx % MAX_BUILDINGS]
             : nullptr;
}
Effect* ThingIDX::IsEffect() const {
  return ttype == TT_EFFECT && idx >= 0 && idx < MAX_EFFECTS ? &kal.effects[idx] : nullptr;
}
Event* ThingIDX::IsEvent() const {
  return ttype == TT_EVENT && idx >= 0 && idx < MAX_EVENTS ? &kal.events[idx] : nullptr;
}
Ethereal* ThingIDX::IsEthereal() const {
  return ttype == TT_ETHEREAL && idx >= 0 && idx < MAX_ETHEREALS ? &kal.ethereals[idx] : nullptr;
}

// ---- Thing -----------------------------------------------------------------------------------

void Thing::Init(UBYTE type, XY xy, UBYTE plyr, SWORD index) {
  ttype = ThingType(type);
  player = plyr;
  idx = index;
  kal.NoteLive(this);
  prev.Invalidate();
  next.Invalidate();
  loc = xy;
  baseAlt = xy.AltAt();
  shade = UBYTE(xy.ShadeAt());
  tflags = 0;
  tgt = XY(0, 0);
  sprIndex = 0;
  mMs.current = 0;
  mMs.frameDelay = 0;
  mMs.fullDelay = 0;
  mMs.delta = 1;
}

void BoundMmsToMySprite(MyMinSprite& mms, MySprite& spr) {
  if (mms.current >= spr.numFrames) mms.current = UBYTE(spr.numFrames > 0 ? spr.numFrames - 1 : 0);
}

void Thing::DrawFrameShaded(SWORD x, SWORD y, MyFrame* frame, SLONG s) {
  // The caller's flags come back afterwards rather than losing the blend bit: a caller drawing
  // see-through already would otherwise draw the rest of its things solid.
  const UWORD saved = _lqDisplay.DrawFlags;
  if ((tflags & TF_SEE_THROUGH) && TToggle()) _lqDisplay.DrawFlags |= Lq_DRAW_GLASS;
  if ((tflags & TF_SELF_LIT) || s >= 30)
    DrawMyFrameHR(x, y, frame);
  else  // a thing below the ground has a negative light: it takes the darkest row, not one before it
    DrawMyFrameRemapHR(x, y, frame, &_fade_table[s < 0 ? 0 : s][0]);
  _lqDisplay.DrawFlags = saved;
}

void Thing::Draw(SWORD x, SWORD y) {
  // The cursor is held to the animation's frames, as a cursor left by a longer animation may
  // stand past them.
  MyFrame* frame = Thing::GetFrame();
  if (!frame) return;
  DrawMyShadowFrame(x, y, frame, BaseColor(), 0);
  DrawFrameShaded(x, y, frame, shade);
}

MyFrame* Thing::GetFrame() {
  if (!spr) return nullptr;
  MyMinSprite copy = mMs;
  BoundMmsToMySprite(copy, spr[sprIndex]);
  MyFrame* first = spr[sprIndex].first.get();
  return first ? first + copy.current : nullptr;
}

BBOOL Thing::IsScreenPointInside(SWORD x, SWORD y, SWORD sx, SWORD sy) {
  MyFrame* frame = GetFrame();
  return frame && InMyFrame(frame, x, y, sx, sy) != -1;
}

void Thing::Discover() { loc.DiscoverMap(1024); }
void Thing::Undiscover() { loc.UndiscoverMap(1024); }

// Sounds are keyed by the thing's address; none of them feeds back into the game state.
void Thing::Sound(SampleID sample, UBYTE type, UBYTE loop, UBYTE volume, ULONG pitch) {
  snd.Sound(this, sample, type, loop, volume, pitch);
}
void Thing::StopSound(SampleID sample) { StopSample(reinterpret_cast<SoundSourceID>(this), SWORD(sample)); }
void Thing::FadeSound(SampleID sample, SWORD volume, UBYTE speed) {
  FadeSample(reinterpret_cast<SoundSourceID>(this), SWORD(sample), volume, speed, 0);
}
void Thing::FadeOutSound(SampleID sample, UBYTE speed) {
  FadeSample(reinterpret_cast<SoundSourceID>(this), SWORD(sample), 0, speed, 1);
}
BBOOL Thing::IsSoundPlaying(SampleID sample) {
  return snd.GetSoundReq(reinterpret_cast<SoundSourceID>(this), sample) != nullptr;
}

void Thing::WriteThingPart(ThingRecord& r) const {
  r.prev = prev;
  r.next = next;
  r.ttype = ttype;
  r.loc = loc;
  r.tgt = tgt;
  r.idx = idx;
  r.baseAlt = baseAlt;
  r.tflags = tflags;
  r.shade = shade;
  r.player = player;
  r.sprIndex = sprIndex;
  r.mMs = mMs;
}

void Thing::Invalidate() {
  ttype = TT_INVALID;
  kal.NoteFreed(this);
}

void Thing::ReadThingPart(const ThingRecord& r) {
  prev = r.prev;
  next = r.next;
  ttype = ThingType(r.ttype);
  kal.NoteLive(this);
  if (ttype == TT_INVALID) kal.NoteFreed(this);
  loc = r.loc;
  tgt = r.tgt;
  idx = r.idx;
  baseAlt = r.baseAlt;
  tflags = UWORD(r.tflags & ~TF_LOAD_CLEARED);
  shade = SHADE_NEUTRAL;
  player = r.player;
  sprIndex = r.sprIndex;
  mMs = r.mMs;
}

void Thing::Read(const UBYTE*& mem) {
  ThingRecord r;
  std::memcpy(&r, mem, sizeof r);
  ReadThingPart(r);
  mem += sizeof r;
}

void Thing::Write(UBYTE*& mem) {
  ThingRecord r;
  WriteThingPart(r);
  std::memcpy(mem, &r, sizeof r);
  mem += sizeof r;
}

BBOOL Thing::operator==(Thing* t) {
  ThingRecord a, b;
  WriteThingPart(a);
  t->WriteThingPart(b);
  a.tflags = UWORD(a.tflags & ~TF_LOAD_CLEARED);
  b.tflags = UWORD(b.tflags & ~TF_LOAD_CLEARED);
  a.shade = b.shade = SHADE_NEUTRAL;
  const BBOOL same = std::memcmp(&a, &b, sizeof a) == 0;
  if (!same) {
    std::printf("(%d)\n", int(ttype));
    std::fflush(stdout);
    for (ULONG i = 0; i < sizeof a; ++i) std::printf("%x ", reinterpret_cast<const UBYTE*>(&a)[i]);
    std::printf("\n");
    std::fflush(stdout);
    for (ULONG i = 0; i < sizeof b; ++i) std::printf("%x ", reinterpret_cast<const UBYTE*>(&b)[i]);
    std::printf("\n==%d\n", int(same));
    std::fflush(stdout);
  }
  return same;
}

Player& Thing::Player() {
  KAL_ASSERT(player < NO_PLAYERS, "inline", 264);
  return kal.players[player];
}

TheBase& Thing::Base() {
  KAL_ASSERT(player < NO_PLAYERS, "inline", 272);
  return kal.players[player].theBase;
}

SLONG Thing::TgtAlt() const { return SLONG(UWORD(tgt.x)) | SLONG(ULONG(UWORD(tgt.y)) << 16); }

void Thing::SetTgtAlt(SLONG alt) {
  tgt.x = SWORD(alt & 0xFFFF);
  tgt.y = SWORD(ULONG(alt) >> 16);
}

SWORD Thing::DirTo(Thing* t) { return SWORD(loc.DirTo(t->loc)); }
ULONG Thing::SquareRangeTo(Thing* t) { return loc.SquareRangeTo(t->loc); }
ULONG Thing::TrueRangeTo(Thing* t) { return loc.TrueRangeTo(t->loc, Altitude(), t->Altitude()); }
ULONG Thing::SquareTrueRangeTo(Thing* t) { return loc.SquareTrueRangeTo(t->loc, Altitude(), t->Altitude()); }

UBYTE Thing::CreateEffectExplosion(UBYTE eType, UBYTE eTypeRnd, SLONG speedBase, SLONG speedRnd, UBYTE numEffects) {
  KAL_ASSERT(speedRnd > 0, "thing", 242);
  const BBOOL near = AltAboveGround() < 128;
  UBYTE made = 0;
  for (UBYTE n = 0; n < numEffects; ++n) {
    const SLONG speed = (rnd(speedRnd) + speedBase) << 6;
    const SLONG angleZ = near ? rnd(150) : rnd(128) << 3;
    const SLONG angle = rnd(128) << 4;
    const UBYTE type = eTypeRnd != 0 ? UBYTE(eType + rnd(eTypeRnd)) : eType;
    if (Effect::Create(type, loc, Altitude(), Vector(angle, angleZ, speed), 0, player, 0, nullptr) != nullptr) ++made;
  }
  return made;
}

namespace {

// The lead of a moving target over t turns, in map units and altitude units.
void lead(MovingThing* m, ULONG t, XY& p, SLONG& a) {
  const SWORD dx = SWORD((SLONG(m->vel.dx) * SLONG(t)) >> 8);
  const SWORD dy = SWORD((SLONG(m->vel.dy) * SLONG(t)) >> 8);
  const SWORD dz = SWORD((SLONG(m->vel.dz) * SLONG(t)) >> 8);
  p = XY(m->loc.x + (dx >> 6), m->loc.y + (dy >> 6));
  a = m->altitude + (dz >> 3);
  const SLONG ground = p.AltAt();
  if (a < ground) a = ground;
}

}  // namespace

Vector Thing::PredictTargetShot(Thing* tgtThing, SLONG shotSpeed, SLONG firingHeight, ULONG range) {
  KAL_ASSERT(shotSpeed > 0, "thing", 261);
  Vector v;
  v.length = SWORD(shotSpeed);
  const SLONG fromAlt = Altitude() + firingHeight;
  if (!tgtThing->IsMovingThing()) {
    loc.AngleVectorTo(tgtThing->loc, v, fromAlt, tgtThing->baseAlt);
    v.length = SWORD(shotSpeed);
    return v;
  }
  MovingThing* m = static_cast<MovingThing*>(tgtThing);
  // Speeds below 64 are taken as 64 so that the flight time stays finite.
  const ULONG s = ULONG(shotSpeed >> 6) != 0 ? ULONG(shotSpeed >> 6) : 1;
  const ULONG t1 = (range << 8) / s;
  XY p1;
  SLONG a1;
  lead(m, t1, p1, a1);
  const ULONG t2 = (loc.TrueRangeTo(p1, Altitude(), a1) << 8) / s;
  const SLONG t = (SLONG(t1) + SLONG(t2)) / 2;
  XY p;
  SLONG a;
  lead(m, ULONG(t), p, a);
  loc.AngleVectorTo(p, v, fromAlt, a);
  v.length = SWORD(shotSpeed);
  return v;
}

// ---- StaticThing -----------------------------------------------------------------------------

void StaticThing::DrawOnMap(SWORD x, SWORD y) {
  oldFrame = GetFrame();
  Thing::DrawOnMap(x, y);
}

void StaticThing::DrawNoDraw(SWORD x, SWORD y) {
  if (!oldFrame) return;
  // The caller's marking level comes back after, so that what it draws next is marked as it meant.
  const UBYTE keptLevel = setRefreshTo;
  reallyDraw = 0;
  setRefreshTo = 2;
  DrawMyFrameHR(x, y, oldFrame);
  reallyDraw = 1;
  setRefreshTo = keptLevel;
}
