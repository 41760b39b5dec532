// The short-lived moving thing `Effect` (pool of 200) and its 73-byte save record.
#pragma once
#include "kal/world/movingthing.h"

constexpr SLONG MAX_EFFECTS = 200;
constexpr UBYTE MAX_EFFECT_TYPES = 71;
// The zone star over the energy zones: its row of the planet-side set and the frames it steps over.
constexpr UBYTE EZ_STAR_SPRITE = 35, EZ_STAR_FRAMES = 8;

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

// Effect types, by number.
enum : UBYTE {
  EF_EXPLOSION_1 = 0, EF_EXPLOSION_2, EF_EXPLOSION_3, EF_EXPLOSION_4, EF_EXPLOSION_5, EF_EXPLOSION_6,
  EF_TURBO = 6, EF_CHOP, EF_TIMBER = 8, EF_RADIATION, EF_TELEPORT, EF_LASER, EF_LASER_TAIL, EF_METEOR,
  EF_SHARD_1, EF_SHARD_2, EF_SHARD_3, EF_FIRE = 17, EF_GRENADE, EF_BOLT, EF_BOLT_BLAST, EF_BUBBLE = 21,
  EF_RIPPLE, EF_TURRET_SHOT_1, EF_TURRET_SHOT_2, EF_TURRET_SHOT_3, EF_ETHEREAL, EF_DEBRIS_1, EF_DEBRIS_2,
  EF_DEBRIS_3, EF_DEBRIS_4, EF_DEBRIS_5, EF_BLOOD, EF_SPARK, EF_FLAME_BREATH, EF_STUN, EF_DRAGWOODDISK,
  EF_GUNSHOT1, EF_GUNSHOT2, EF_GUNSHOT3, EF_GUNSHOT4, EF_STASISSHOT1, EF_STASISSHOT2, EF_STASISSHOT3,
  EF_PELLETPOOF, EF_POD, EF_SMOKE = 46, EF_SPARKLE = 47, EF_SPLASH = 48, EF_SMUGGLER, EF_DEMO_CHARGE,
  EF_DEMO_EXPLOSION, EF_SPIT, EF_SPIT_HIT, EF_ETHEREAL_LEAVE, EF_CHUNK_1, EF_CHUNK_2, EF_CHUNK_3, EF_CHUNK_4,
  EF_MONOLITH, EF_GOODSPARKLE = 60, EF_BADSPARKLE = 61, EF_FIRE_SPIT, EF_NAPALM, EF_ZONEMARKER = 64,
  EF_SHIELDHITARC, EF_SHIELDFLICKER, EF_DRAGTREE, EF_FREEDRAGTREE, EF_DEADSPECIALIST = 69, EF_SOUNDTAG = 70,
  EF_NULL = 255,
};
static_assert(EF_BLOOD == 32 && EF_SPIT == 52 && EF_CHUNK_1 == 55 && EF_NAPALM == 63 && EF_FREEDRAGTREE == 68);

// How an effect ends.
enum EffectStatType : UBYTE {
  ET_PLAYONCE = 0, ET_COLLIDE, ET_TIMED, ET_BUBBLE, ET_COLLIDETIMED, ET_INDEFINITE, ET_PERMANENT
};

#pragma pack(push, 1)
struct EffectStats {
  UBYTE type;      // EffectStatType
  BBOOL gravity;
  UBYTE priority;  // the larger the number, the sooner a full pool gives the effect up
  UBYTE makes;     // the effect made when it ends, EF_NULL for none
  BBOOL movable;
  BBOOL splash;
};
#pragma pack(pop)
static_assert(sizeof(EffectStats) == 6);
extern const EffectStats effectStats[MAX_EFFECT_TYPES];
// Frames of each type's animation in the effects bank.
extern const UBYTE effectAnimFrames[MAX_EFFECT_TYPES];
// How deep a new monolith starts below the ground when no picture of it is loaded.
constexpr SWORD MONOLITH_DEPTH = 48;

struct Specialist;
class Plant;
struct EtherealZone;

class Effect;
// What the effect pool tells the computer players (null: nobody listens).
struct EffectHooks {
  void (*registerMonolith)(Effect& ef) = nullptr;  // a monolith effect was made
};
extern EffectHooks effectHooks;

// Stuns every living, unfrozen creature within radius of the bolt; whether it stunned any.
BBOOL StasisBolt(Effect& bolt, SLONG radius);

// An effect's type. A write also sets the record's entry in the game state's table of effect
// priorities (`KalGame::effectPriorities`), which a full pool reads to find the effect to give up
// without visiting every record.
class EffectTypeField {
 public:
  EffectTypeField() = default;
  EffectTypeField(const EffectTypeField&) = default;
  EffectTypeField& operator=(const EffectTypeField& o) { return *this = UBYTE(o); }
  EffectTypeField& operator=(UBYTE t);
  operator UBYTE() const { return value_; }

 private:
  UBYTE value_;
};
static_assert(sizeof(EffectTypeField) == 1);

class Effect final : public MovingThing {
 public:
  static constexpr ULONG RECORD_SIZE = sizeof(EffectRecord);
  static constexpr UBYTE THING_TYPE = TT_EFFECT;

  EffectTypeField type;
  SBYTE state;
  HeldIDX thing;
  SWORD pixCount;
  UBYTE power;
  MyAnimBank* anb;

  // The animation of the zone-star icon every zone marker shows.
  static MyMinSprite ezStarMMs;
  // The effect whose update is running: a full pool never gives it up to make room.
  static Effect* updating;

  // Makes an effect; null when the pool is full and nothing may be given up, or when a building
  // pellet names no building type.
  static Effect* Create(UBYTE type, XY loc, SLONG alt, const Vector& v, SWORD time = 0, UBYTE owner = 0,
                        SBYTE fullDelay = 0, Thing* creator = nullptr);
  static void InitArray();
  static void UpdateAll();

  // Takes the effect off its tile, drops every reference to it and releases its slot.
  void Free();

  // Stops (or fades) sample s of the sound tag standing exactly at loc.
  static void KillSoundOffTag(XY loc, SampleID s, BBOOL fade);

  BBOOL IsMovable() override { return type < MAX_EFFECT_TYPES && effectStats[type].movable; }
  BBOOL IsASplasher() override { return type < MAX_EFFECT_TYPES && effectStats[type].splash; }
  void Read(const UBYTE*& mem) override;
  void Write(UBYTE*& mem) override;
  void Resync() override;
  UBYTE Update() override;
  BBOOL IsDead() override { return 1; }
  void DrawOnMap(SWORD x, SWORD y) override;
  BBOOL IsScreenPointInside(SWORD x, SWORD y, SWORD sx, SWORD sy) override;

  BBOOL MakeFire(GridTile* g, SLONG time);
  BBOOL CreateNewEffectFromOld(const EffectStats& s);
  Plant* StripDragTree(GridTile* g);
  BBOOL IsChunkyDeath() const { return type <= EF_EXPLOSION_6 || type == EF_SPIT_HIT; }
  EtherealZone& GetEZone();

  // A dead specialist's body gives its anim bank back to the specialists' loader.
  void ReleaseBody();
  static void ReleaseAllBodies();

  // A dead specialist's identity packed into the owner byte.
  void PackSpec(const Specialist& s);
  BBOOL IsPackSpecValid() const { return player >= 64; }
  void UnpackSpec(Specialist& s) const;

  void ToRecord(EffectRecord& r) const;
  void FromRecord(const EffectRecord& r);
  BBOOL operator==(Effect* e);
  // How far a new monolith starts below the ground, read from its picture.
  static SWORD MonolithDepth(const MySprite* s);

 private:
  void Blast(Thing* creator);
  void TypeCreated(Thing* creator, SBYTE fullDelay);
  void ShieldHitArcCreated(Thing* creator, SBYTE fullDelay);
  void Ends();
  UBYTE Shot(BBOOL spit);
  UBYTE Spark();
  UBYTE Fire();
  UBYTE Pod();
  UBYTE Smuggler();
  UBYTE Monolith();
  UBYTE Behave();
  // Behave for every kind but smoke puffs and shield flickers; kept out of line, as its frame is
  // large.
  [[gnu::noinline]] UBYTE BehaveOther();
  // The Ethereal zone's marker: its icon, a star per 1024 points left and a translucent beam
  // from the top of the view to a rounded foot of half-width k and half-height l.
  void DrawZoneMarker(SWORD x, SWORD y, SLONG k, SLONG l);
  // A patch of a shield's sphere where something hit it.
  void DrawShieldHitArc();
  // One segment of a shield ring between its flicker record's lower and upper rings.
  void DrawShieldFlicker();
};

// The colour band of each Ethereal zone type's marker.
extern const UBYTE ezColor[7];

// Shared by the beams and rays drawn on the map: the height of an ellipse's outline a pixels from
// its middle (half-axes k across, l down), and the rasteriser pointed at the map area (its column
// 0 the map area's first; texture null for one-colour modes) or back at the whole work screen.
SLONG EllipseOutlineHeight(SLONG a, SLONG k, SLONG l);
void RasteriseInMapArea(UBYTE* texture);
void RasteriseOnWholeScreen();
