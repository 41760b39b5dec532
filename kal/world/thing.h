// The root of the world's objects, `Thing`, its static branch `StaticThing`, the shared flag word
// and the 31-byte Thing part that starts every thing's save record.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/control.h"
#include "kal/core/xy.h"
#include "kal/display/minsprite.h"
#include "kal/sound/sampleid.h"

class Player;
struct TheBase;
struct GridTile;

// Sample numbers of the sound banks, and the ones the game core plays.

enum : UWORD {
  TF_NEW = 0x0001,
  TF_SELF_LIT = 0x0002,
  TF_VIEW1 = 0x0004,
  TF_VIEW2 = 0x0008,
  TF_SEE_THROUGH = 0x0010,
  TF_NO_GRAVITY = 0x0020,
  TF_FRICTION = 0x0080,
  TF_SLIDE = 0x0100,
  TF_DISCOVERS = 0x0200,
  TF_OUT_OF_WORLD = 0x0800,
  TF_TO_ALTITUDE = 0x4000,
  TF_AVOID_LOOPING = 0x8000,
  // Bits that describe how a thing was last drawn; a loaded thing starts without them.
  TF_LOAD_CLEARED = 0x001c,
};

constexpr UBYTE SHADE_NEUTRAL = 32;
constexpr ULONG THING_PART_SIZE = 31;

#pragma pack(push, 1)
// The Thing part of a save record, exactly as stored.
struct ThingRecord {
  ThingIDX prev;
  ThingIDX next;
  UBYTE ttype;
  XY loc;
  XY tgt;
  SWORD idx;
  SLONG baseAlt;
  UWORD tflags;
  UBYTE shade;
  UBYTE player;
  UBYTE sprIndex;
  MyMinSprite mMs;
};
#pragma pack(pop)
static_assert(sizeof(ThingRecord) == 31);
static_assert(offsetof(ThingRecord, next) == 3);
static_assert(offsetof(ThingRecord, ttype) == 6);
static_assert(offsetof(ThingRecord, loc) == 7);
static_assert(offsetof(ThingRecord, tgt) == 11);
static_assert(offsetof(ThingRecord, idx) == 15);
static_assert(offsetof(ThingRecord, baseAlt) == 17);
static_assert(offsetof(ThingRecord, tflags) == 21);
static_assert(offsetof(ThingRecord, shade) == 23);
static_assert(offsetof(ThingRecord, player) == 24);
static_assert(offsetof(ThingRecord, sprIndex) == 25);
static_assert(offsetof(ThingRecord, mMs) == 26);

enum EffectType : UBYTE;

class Thing {
 public:
  ThingIDX prev;
  ThingIDX next;
  ThingType ttype;
  XY loc;
  XY tgt;  // also read as the 32-bit target altitude, see TgtAlt
  SWORD idx;
  SLONG baseAlt;
  UWORD tflags;
  UBYTE shade;
  UBYTE player;
  UBYTE sprIndex;
  MyMinSprite mMs;
  MySprite* spr;

  Thing() = default;
  Thing(const Thing&) = delete;
  Thing& operator=(const Thing&) = delete;

  // ---- virtual operations, in slot order ----
  virtual SLONG Altitude() { return baseAlt; }
  virtual SLONG AltAboveGround() { return 0; }
  virtual BBOOL IsMovable() { return 0; }
  virtual BBOOL IsMovingThing() { return 0; }
  virtual BBOOL IsFlying() { return 0; }
  virtual void Draw(XY xy) { Draw(xy.x, xy.y); }
  virtual void Draw(SWORD x, SWORD y);
  virtual MyFrame* GetFrame();
  virtual BBOOL IsScreenPointInside(SWORD x, SWORD y, SWORD sx, SWORD sy);
  virtual void DrawOnMap(SWORD x, SWORD y) { Draw(x, y); }
  virtual void Init(UBYTE type, XY xy, UBYTE plyr, SWORD index);
  virtual void Discover();
  virtual void Undiscover();
  virtual BBOOL Damage(SLONG damage, Thing* attacker) { return damage > 0; }
  virtual void StartFightWith(Thing* thing) {}
  virtual void Read(const UBYTE*& mem);
  virtual void Write(UBYTE*& mem);
  virtual void Sound(SampleID sample, UBYTE type = 2, UBYTE loop = 0, UBYTE volume = 127, ULONG pitch = 100);
  virtual void StopSound(SampleID sample);
  virtual void FadeSound(SampleID sample, SWORD volume = 127, UBYTE speed = 4);
  virtual void FadeOutSound(SampleID sample, UBYTE speed);
  virtual BBOOL IsSoundPlaying(SampleID sample);
  virtual BBOOL IsStasis() { return 0; }
  virtual BBOOL IsIgnoreClutter() { return 0; }
  virtual void Resync() = 0;
  virtual UBYTE Update() = 0;
  virtual BBOOL IsDead() = 0;
  virtual BBOOL IsStaticallyDrawn() = 0;

  // ---- shared helpers ----
  BBOOL Valid() const { return ttype != TT_INVALID; }
  void Invalidate();
  BBOOL IsNew() const { return (tflags & TF_NEW) != 0; }
  BBOOL IsIndy() const { return player == 4; }
  BBOOL IsDitheredColor() const { return player >= 4; }
  UBYTE BaseColor() const { return UBYTE(player * 16 + 192); }
  BBOOL IsSamePlayer(const Thing* t) const { return player == t->player; }
  BBOOL IsEnemy(const Thing* t) const { return player != t->player; }
  ::Player& Player();
  TheBase& Base();
  SLONG TgtAlt() const;
  void SetTgtAlt(SLONG alt);

  SWORD DirTo(Thing* t);
  ULONG SquareRangeTo(Thing* t);
  ULONG TrueRangeTo(Thing* t);
  ULONG SquareTrueRangeTo(Thing* t);
  // Turn-parity tests that spread work over things: true on every other turn, and on one turn
  // in four, each thing on its own phase.
  BBOOL TToggle() const { return ((control.Turn & 0xFF) + (UWORD(idx) & 0xFF)) & 1; }
  BBOOL TToggle4() const { return ((SLONG(idx) + SLONG(control.Turn)) & 3) == 3; }

  UBYTE CreateEffectExplosion(UBYTE eType, UBYTE eTypeRnd, SLONG speedBase, SLONG speedRnd, UBYTE numEffects);
  Vector PredictTargetShot(Thing* tgtThing, SLONG shotSpeed, SLONG firingHeight, ULONG range);

  // The Thing part as it is saved, and back.
  void WriteThingPart(ThingRecord& r) const;
  void ReadThingPart(const ThingRecord& r);
  // Debug comparison of the saved Thing parts, ignoring the drawing bits and the shade.
  BBOOL operator==(Thing* t);

  // The grid tile the thing stands on (defined with XY::GridtileAt, inline).
  inline GridTile* Tile() const;

  // The frame drawn through fade row s (plainly when self-lit or at 30 and above), see-through
  // on alternate turns while TF_SEE_THROUGH is set.
  void DrawFrameShaded(SWORD x, SWORD y, MyFrame* frame, SLONG s);
};

inline bool ThingIDX::operator==(Thing* t) const { return t != nullptr && ttype == t->ttype && idx == t->idx; }

// Where the records of each thing type lie in the game state: the Thing part of the first
// record, the distance between records and how many there are (none for a type without an
// array). Handles are resolved on every step by the scans and the tile lists, so the resolution
// is a table look-up the compiler can inline.
struct ThingPool {
  Thing* first;
  ULONG stride;
  SLONG count;
};
extern const ThingPool thingPools[TT_PROBE + 1];

inline Thing* ThingIDX::operator&() const {
  if (idx < 0 || ttype > TT_PROBE) return nullptr;
  const ThingPool& p = thingPools[ttype];
  return idx < p.count ? reinterpret_cast<Thing*>(reinterpret_cast<char*>(p.first) + ULONG(idx) * p.stride) : nullptr;
}

// Keeps an animation cursor on the sprite's last frame at most.
void BoundMmsToMySprite(MyMinSprite& mms, MySprite& spr);

// Branch of things that stand still and are drawn into the map's static layer.
class StaticThing : public Thing {
 public:
  MyFrame* oldFrame;

  void DrawOnMap(SWORD x, SWORD y) override;
  void Resync() override { oldFrame = nullptr; }
  BBOOL IsStaticallyDrawn() override { return 1; }
  virtual void DrawNoDraw(SWORD x, SWORD y);
};

// A 4-byte run-time pointer slot of a save record: written as zero, ignored on reading.
constexpr ULONG POINTER_SLOT_SIZE = 4;
