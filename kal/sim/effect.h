// The short-lived moving thing `Effect` (pool of 200) and its 73-byte save record.
#pragma once
#include "kal/world/movingthing.h"

constexpr SLONG MAX_EFFECTS = 200;
constexpr UBYTE MAX_EFFECT_TYPES = 71;

struct MyAnimBank;

#pragma pack(push, 1)
struct EffectRecord {
  ThingRecord thing;
  MovingRecord moving;
  UBYTE type;
  SBYTE state;
  ThingIDX thing2;  // `thing`: the thing the effect belongs to
  SWORD pixCount;
  UBYTE power;
  UBYTE anbSlot[POINTER_SLOT_SIZE];  // run-time pointer, saved as zero
};
#pragma pack(pop)
static_assert(sizeof(EffectRecord) == 73);
static_assert(offsetof(EffectRecord, type) == 61);
static_assert(offsetof(EffectRecord, thing2) == 63);
static_assert(offsetof(EffectRecord, pixCount) == 66);
static_assert(offsetof(EffectRecord, anbSlot) == 69);

class Effect : public MovingThing {
 public:
  static constexpr ULONG RECORD_SIZE = sizeof(EffectRecord);
  static constexpr UBYTE THING_TYPE = TT_EFFECT;

  UBYTE type;
  SBYTE state;
  ThingIDX thing;
  SWORD pixCount;
  UBYTE power;
  MyAnimBank* anb;

  // Makes an effect; null when the pool cannot take one.
  static Effect* Create(UBYTE type, XY loc, SLONG alt, const Vector& v, SWORD time, UBYTE owner,
                        SBYTE fullDelay, Thing* creator);

  // Takes the effect off its tile, drops every reference to it and releases its slot.
  void Free();

  // Stops (or fades) sample s of the sound tag standing exactly at loc.
  static void KillSoundOffTag(XY loc, SampleID s, BBOOL fade);

  void Read(const UBYTE*& mem) override;
  void Write(UBYTE*& mem) override;
  void Resync() override { anb = nullptr; spr = nullptr; }
  BBOOL IsDead() override { return 1; }

  void ToRecord(EffectRecord& r) const;
  void FromRecord(const EffectRecord& r);
  BBOOL operator==(Effect* e);
};

// Effect types named by the game core.
enum : UBYTE {
  EF_TURBO = 6,
  EF_TIMBER = 8,
  EF_FIRE = 17,
  EF_BUBBLE = 21,
  EF_SMOKE = 46,
  EF_SPARKLE = 47,
  EF_SPLASH = 48,
  EF_GOODSPARKLE = 60,
  EF_BADSPARKLE = 61,
  EF_ZONEMARKER = 64,
  EF_DEADSPECIALIST = 69,
  EF_SOUNDTAG = 70,
  EF_NULL = 255,
};
