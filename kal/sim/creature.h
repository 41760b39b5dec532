// The world's animal `Creature` (pool of 300) and its 116-byte save record.
#pragma once
#include "kal/sim/species.h"
#include "kal/world/smartmoving.h"

constexpr SLONG MAX_CREATURES = 300;
constexpr SLONG MAX_CSPECIES = 25;

// The five pure species first, then the hybrids named dominant gene first.
enum CreatureSpecies : UBYTE {
  CRS_DINO = 0, CRS_CRAB, CRS_FROG, CRS_BIRD, CRS_MULE, CRS_DINOCRAB, CRS_DINOFROG, CRS_DINOBIRD,
  CRS_DINOMULE, CRS_CRABBOFROG, CRS_CRABBOBIRD, CRS_CRABBOMULE, CRS_FROGGOBIRD, CRS_FROGGOMULE,
  CRS_BIRDDOMULE, CRS_CRABBOSAUR, CRS_FROGGOSAUR, CRS_FROGGOCRAB, CRS_BIRDDOSAUR, CRS_BIRDDOCRAB,
  CRS_BIRDDOFROG, CRS_MULEOSAUR, CRS_MULEOCRAB, CRS_MULEOFROG, CRS_MULEOBIRD
};
static_assert(CRS_MULEOBIRD == MAX_CSPECIES - 1);

enum CreatureState : UBYTE {
  CR_MOVING = 0, CR_HUNTING, CR_PICKUP, CR_INLOVE, CR_EATBONES, CR_EATMEAT, CR_EATSPECIALIST,
  CR_EATVEGI, CR_RESTING, CR_NURSING, CR_KISSING, CR_CHOPPING, CR_DRINKING, CR_BUILDING,
  CR_NAPALM, CR_FROZEN, CR_KICKING, CR_DIVING, CR_STASIS, CR_ORBIT, CR_STUNNED, CR_FIGHTING,
  CR_ATTACKBUILDING, CR_ATTACKSPECIALIST, CR_DYING, CR_BONES1, CR_BONES2, CR_BONES3,
  MAX_CRSTATES
};
enum CreatureMode : UBYTE { CRM_NOTHING = 0, CRM_WORK = 1, CRM_BUILD = 2, MAX_CRMS = 3 };
enum CreatureUserAction : UBYTE {
  CRU_NOTHING = 0, CRU_ATTACK, CRU_BURN, CRU_PICKUP, CRU_COLLECT, CRU_CHOP, CRU_BUILD, CRU_PATROL, MAX_CRU
};

enum : UWORD {
  CRF_BEING_EATEN = 0x0001,
  CRF_DRAGGING = 0x0002,
  CRF_IN_PLACE = 0x0004,  // courtship: at the meeting spot; spit attack: the spit is out
  CRF_TURF = 0x0008,
  CRF_PLAYER_ACTIVE = 0x0010,
  CRF_FLEEING = 0x0020,  // also: carcass delivered to a farm; hunting: burn the target
  CRF_WORKING = 0x0040,
  CRF_MOVING = 0x0080,
  CRF_BEING_DRAGGED = 0x0100,
  CRF_BUILDING_JOB = 0x0800,
  CRF_SPITTING = 0x2000,  // also: courtship partners have met
  CRF_HUNGRY = 0x4000,
  CRF_MEMORY = 0x8000,
};

// Sprite indices within a creature bank.
enum : UBYTE {
  CR_SPR_DIR = 0, CR_SPR_ATTACK = 8, CR_SPR_STUN = 16, CR_SPR_DIE = 17, CR_SPR_BONES = 18, CR_SPR_EAT = 19,
  CR_SPR_CHOP = 20, CR_SPR_BUILD = 21, CR_SPR_KISS = 22, CR_SPR_EXTRA = 23,
  // Spitters' eight spitting directions follow CR_SPR_EXTRA.
  CR_SPRITES = 31,
};

class AwarenessScan;
class Plant;
struct ASpecies;
struct Gene;
struct MySprite;
struct MyFrame;

// What the creature pool tells the screens and the computer players (null: nobody listens).
struct CreatureHooks {
  void (*leaveGroup)(SWORD idx) = nullptr;  // the local player's group selection forgets it
  void (*registerDeath)(Creature& c) = nullptr;  // a computer player's creature died
  void (*registerBirth)(Creature* parent1, Creature* parent2, Creature* child) = nullptr;
};
extern CreatureHooks creatureHooks;

// Loads and repacks the 25 species banks and the bones bank (start-up); 0, with a message naming
// the file, when one is missing or holds too few animations.
BBOOL LoadCreatureBanks();

#pragma pack(push, 1)
struct CreatureRecord {
  ThingRecord thing;
  MovingRecord moving;
  SmartRecord smart;
  ThingIDX target;
  ThingIDX plTarget;
  ThingIDX utility;
  UBYTE state;
  UBYTE mode;
  UWORD flags;
  SWORD maxEnergy;
  SWORD maxHealth;
  SWORD lifeSpan;
  SWORD energy;
  SWORD health;
  SWORD pixCount;
  XY memory;
  XY turf;
  UBYTE quality;
  UBYTE adultScale8;
  UBYTE cua;
  SBYTE birthState;
  UBYTE species;
  UBYTE frozen;
};
#pragma pack(pop)
static_assert(sizeof(CreatureRecord) == 116);
static_assert(offsetof(CreatureRecord, moving) == 31);
static_assert(offsetof(CreatureRecord, smart) == 61);
static_assert(offsetof(CreatureRecord, target) == 77);
static_assert(offsetof(CreatureRecord, state) == 86);
static_assert(offsetof(CreatureRecord, memory) == 102);
static_assert(offsetof(CreatureRecord, quality) == 110);
static_assert(offsetof(CreatureRecord, frozen) == 115);

class Creature final : public SmartMovingThing {
 public:
  static constexpr ULONG RECORD_SIZE = sizeof(CreatureRecord);
  static constexpr UBYTE THING_TYPE = TT_CREATURE;

  HeldIDX target;
  HeldIDX plTarget;
  HeldIDX utility;
  UBYTE state;
  UBYTE mode;
  UWORD flags;
  SWORD maxEnergy;
  SWORD maxHealth;
  SWORD lifeSpan;
  SWORD energy;
  SWORD health;
  SWORD pixCount;
  XY memory;
  XY turf;
  UBYTE quality;
  UBYTE adultScale8;
  UBYTE cua;
  SBYTE birthState;
  UBYTE species;
  UBYTE frozen;

  // Icons shared by all creatures, animated once a turn by the pass.
  static MyMinSprite woodDiskMMs, heartMMs, shepherdedMMs, packLeadersMMs, packMMs, hungryMMs, tiredMMs, scaredMMs,
      huntingMMs;
  // Advances the shared icons one step.
  static void UpdateIcons();

  // ---- pool ----
  static Creature* Create(UBYTE plyr, UBYTE spci, XY xy, UBYTE quality, Creature* parent = nullptr);
  void Free();
  static void InitArray();
  static void UpdateAll();
  // The sprite of a creature bank (null when the species has none loaded).
  static MySprite* BankSprite(UBYTE spci, UBYTE sprite);

  // ---- virtual operations ----
  void Read(const UBYTE*& mem) override;
  void Write(UBYTE*& mem) override;
  void Resync() override;
  UBYTE Update() override;
  BBOOL IsDead() override { return state > CR_ATTACKSPECIALIST; }
  BBOOL IsStasis() override { return IsStasisForHowLong() > 0; }
  BBOOL IsDoneMovingToTgt() override { return (mflags & MF_ARRIVED) != 0; }
  BBOOL IsStuck() override { return (mflags & MF_STUCK) != 0; }
  BBOOL Damage(SLONG damage, Thing* attacker) override;
  void StartFightWith(Thing* t) override;
  // The roar of a creature starting a fight, by its dominant base species.
  static SampleID AttackSample(UBYTE dominant);
  BBOOL IsVectorable() override;
  using SmartMovingThing::Init;
  void Init(UBYTE type, XY xy, UBYTE plyr, SWORD index, SLONG alt, const Vector& velVec) override;
  SWORD MaxMoveSpeed() override;
  void NewGridUpdate(GridTile* g) override;
  BBOOL NeedToAvoid(GridTile* g) override;
  void SetSpeedHandler(Normal& nm, SWORD oldBaseAlt) override;
  void StartAMove(XY tgtXY) override;
  SLONG SquareTrueRangeToWhereGoingTo(int64_t beyond = kExactRange) override;
  void VectorToWhereGoingTo(Vector& v) override;
  // The ground thing a special diver hunting it aims at from above (null for every other aim).
  Thing* DiveAimTarget();
  void Discover() override;
  void Undiscover() override;
  void Draw(SWORD x, SWORD y) override;
  void DrawOnMap(SWORD x, SWORD y) override;
  BBOOL IsScreenPointInside(SWORD x, SWORD y, SWORD sx, SWORD sy) override;

  // ---- species and growth ----
  // Inline: asked many times a step.
  const ASpecies& Species() const { return aSpecies[SpeciesIndex(species)]; }
  const ::Gene& Gene() const { return genes[SpeciesIndex(species)]; }
  // A species number as an index into the species tables: one past them (a damaged record)
  // wraps round. The test spares the division for every species there is.
  static UBYTE SpeciesIndex(UBYTE spci) { return spci < MAX_CSPECIES ? spci : UBYTE(spci % MAX_CSPECIES); }
  SBYTE ResearchPercent(SBYTE base) const;
  SLONG QualityXlate(SBYTE base, SLONG value) const;
  SLONG Lifespan() const;
  SLONG Childhood() const;
  SLONG Energy() const;
  SLONG Health() const;
  SLONG Speed() const;
  SLONG Defense() const;
  SLONG Strength() const;
  UBYTE AdultScale8() const;
  void UpdateGrowth();
  SLONG UseEnergy(SLONG energyUsed);
  BBOOL AddEnergy(SLONG addE, UBYTE energyType);
  BBOOL CanFly() const;
  BBOOL CanDive() const { return CanFly(); }
  BBOOL CanSpit() const;
  BBOOL CanArmor() const;
  BBOOL IsSpecial();
  SWORD SpitCost() const { return species == CRS_DINOFROG ? 4 : 3; }
  UWORD TurfRange() const;
  SLONG ViewScale8() const;

  // ---- needs, damage, death ----
  void UpdateFrozen(GridTile* tile);
  void EndUpdateCheck();
  void Kill(BBOOL chunk = 0);
  void ShatterFrozen();
  void SetStasis(SWORD time);
  void SetResting(SLONG duration, GridTile* g = nullptr);
  void SetupMove(SWORD speed);
  void StopWhateverYouWereDoing();
  void DropWhateverYouWereDragging();
  static void VoidPlTarget(Thing* thing, BBOOL clearPlayerActive);

  // ---- states ----
  void ZeroState(GridTile* g);
  void EveryState(GridTile* g);
  void ZeroCR_STUNNED(GridTile* g);
  void ZeroCR_ORBIT();
  void ZeroCR_DYING();
  // Out of line: the state dispatch would otherwise set up a frame on every turn for it.
  [[gnu::noinline]] void EveryCR_BONES();

  // ---- awareness and the idle decision ----
  BBOOL Instincts(GridTile* g, AwarenessScan& s);
  BBOOL CheckJobs(GridTile* g, AwarenessScan& s);
  void ZeroCR_RESTING(GridTile* g);
  void EveryCR_RESTING(GridTile* g);
  // Reconsiders after a blow or a bite: a fresh awareness scan and the instincts.
  BBOOL Reconsider(GridTile* g);
  BBOOL IsInRangeOfShepherd(UBYTE m1, UBYTE m2 = 3, PlSpec** shep = nullptr);

  // ---- hunting, eating, fighting ----
  BBOOL SetHunting(Thing* huntTgt, BBOOL burnIt = 0);
  void HandleSpecialsForHunting(Thing* t, SLONG squareRange);
  BBOOL BreatheFire(Thing* t);
  BBOOL SpitAt(Thing* t, UBYTE type);
  void EveryCR_HUNTING(GridTile* g);
  void EveryCR_EATMEAT(GridTile* g);
  void EveryCR_EATBONES(GridTile* g);
  void EveryCR_EATVEGI(GridTile* g);
  void ZeroCR_FIGHTING(GridTile* g);
  void EveryCR_FIGHTING();
  void EveryCR_NAPALM();
  void ZeroCR_DIVING();
  void EveryCR_DIVING();
  // The quarry in `target` when it is a live slot of a thing a creature can hunt; else null.
  Thing* Quarry() const;

  // ---- breeding ----
  void EveryCR_INLOVE();
  void EveryCR_KISSING();
  void ZeroCR_KISSING();

  // ---- jobs, dragging and player orders (the jobs module) ----
  void ZeroCR_PICKUP(GridTile* g);
  void ZeroCR_CHOPPING(GridTile* g);
  void ZeroCR_BUILDING(GridTile* g);
  BBOOL ZeroJOB_WORK(GridTile* g);
  BBOOL ZeroJOB_BUILD(GridTile* g);
  // Takes up the building of material into b: the builder faces it and builds for 40 to 59 updates.
  void StartBuilding(Building& b);
  void SetPlayerMoveTo(XY xy);
  // Jobs, carrying and the meaning of an order on a thing (kal/sim/crjobs.cpp).
  BBOOL SetWorkingOn(Thing* workTgt); void StartPickupThing(MovingThing* t); UBYTE ActionOn(Thing* actionTgt, BBOOL force, BBOOL ignoreExplore);
  Thing* SetDraggingStuff(Thing& t, GridTile* g); Effect* SetDragWoodDisk(Building& sawmill); Building* ChooseNewDragToBuilding(TheBase& base, Building* sawmill, Building* farm);
  // The felled tree a builder fetches for a building: the nearest within its smarts + 256 that no
  // one drags (its squared range in `squareRange`); null when none. Without `draw` the scan draws
  // nothing, and a tie between trees equally near may fall the other way.
  Plant* TrunkToFetch(BBOOL draw, ULONG* squareRange = nullptr);

  // ---- animation ----
  // Picks the sprite and pace for the state; returns the sprite now shown (null when its bank is
  // not loaded), its cursor kept inside it.
  MySprite* AssignAnim();
  // Keeps the animation cursor inside the current sprite (after a load or a bank change), which it
  // returns.
  MySprite* BoundAnim();
  void AnimUpdate();
  BBOOL AtAnimEnd();
  // How the creature is coloured: the remap (a fade-table row, an ice-table row, or none), the two
  // colours and the damage threshold of the threshold drawers.
  struct Look {
    SWORD fadeRow;  // -1: no fade remap
    SWORD iceRow;   // -1: not iced
    UBYTE colour1, colour2;
    UBYTE threshold;
  };
  Look GetLook(BBOOL onMap);
  // The ice block, the heart or the scared icon over the creature drawn with `frame` at scale k.
  void DrawOverlays(SWORD x, SWORD y, MyFrame* frame, SLONG k);
  // The developer's view of the creature (F held; with Shift only its index).
  void DrawDeveloperOverlay(SWORD x, SWORD y);
  // The fade-table row the creature is drawn with: its shade raised by half its height above the
  // ground (0 when unshaded), kept to the table's 32 rows.
  UBYTE FadeRow();
  UWORD GetYesSample() const;
  ULONG GetYesPitch() const { return ULONG((256 - adultScale8) / 4 + 100); }
  void SoundYesSample();

  // ---- small accessors ----
  // Weights of meat, plants and bones in the species' food choice.
  const UBYTE* FoodValues() const;
  BBOOL IsBones() const { return state > CR_BONES1; }
  BBOOL IsFrozen() const { return state == CR_FROZEN; }
  BBOOL IsScrapping() const { return state == CR_HUNTING || (state >= CR_FIGHTING && state <= CR_ATTACKSPECIALIST); }
  BBOOL IsAdult() const { return adultScale8 == 255; }
  BBOOL CanGetOrders() { return state != CR_STASIS && !IsFrozen() && !IsDead(); }
  BBOOL IsPlayerActive() const { return cua != CRU_NOTHING; }
  BBOOL IsHungry() const { return (flags & CRF_HUNGRY) != 0; }
  BBOOL IsTurfSet() const { return (flags & CRF_TURF) != 0; }
  BBOOL IsMemoryValid() const { return (flags & CRF_MEMORY) != 0; }
  BBOOL IsBeingEaten() const { return (flags & CRF_BEING_EATEN) != 0; }
  void SetBeingEaten() { flags |= CRF_BEING_EATEN; }
  void ClearBeingEaten() { flags = UWORD(flags & ~CRF_BEING_EATEN); }
  void SetTurf(XY xy) { turf = xy; flags |= CRF_TURF; }
  void SetMemory(XY xy) { memory = xy; flags |= CRF_MEMORY; }
  void InvalidateMemory() { flags = UWORD(flags & ~CRF_MEMORY); }
  void SetPlayerActive(UBYTE a) { flags = UWORD((flags | CRF_PLAYER_ACTIVE) & ~CRF_HUNGRY); cua = a; }
  void ClearPlayerActive() { flags = UWORD(flags & ~CRF_PLAYER_ACTIVE); cua = CRU_NOTHING; }
  SWORD IsStasisForHowLong() const { return (state == CR_STASIS && pixCount > 0) ? pixCount : 0; }
  BBOOL IsDraggingStuff() const { return (flags & CRF_DRAGGING) != 0; }
  void ClearDraggingStuff() {
    flags = UWORD(flags & ~CRF_DRAGGING);
    utility.Invalidate();
  }
  const char* GetName() const;

  void ToRecord(CreatureRecord& r) const;
  void FromRecord(const CreatureRecord& r);
  // Field-by-field comparison of the save records (Thing part as in Thing::operator==).
  BBOOL operator==(Creature* c);

 private:
  // ---- the turn's helpers ----
  // Age, hunger, healing and cold for the turn; 0 when the creature died of them.
  inline BBOOL UpdateCriticalStuff(GridTile* tile);
  // AdultScale8 and UpdateGrowth for a creature whose full lifespan (Lifespan()) is `life`.
  UBYTE AdultScale8For(SLONG life) const;
  inline void UpdateGrowthFor(SLONG life);
  // EndUpdateCheck's work once its quick test has found some to do; kept out of line so that
  // the common turn sets up no frame for it.
  [[gnu::noinline]] void EndUpdateChecks(bool waitsForAnim);
};
