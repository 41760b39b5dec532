// A landing-team specialist on the planet, `PlSpec` (4 x 5 slots), and its 140-byte save record.
#pragma once
#include "kal/world/smartmoving.h"

struct Specialist;
struct MyAnimBank;
class Ethereal;

enum PlSpecMode : SBYTE {
  PLSM_WAITING = 1, PLSM_CARRIED = 2, PLSM_ABDUCTED = 3, PLSM_DYING = 4, PLSM_STUNNED = 5,
  PLSM_LIFTOFF = 7, PLSM_WALKING = 8, PLSM_ARCHITECT = 9, PLSM_FARMER = 10, PLSM_SCIENTIST = 11,
  PLSM_SHEPHERD = 12, MAX_PLSMODES = 13
};

enum : UWORD {
  PLSF_ON_PLANET = 0x0001,
  PLSF_MIRROR = 0x0004,          // during lift-off also: walking onto the pad
  PLSF_JOB_MOVE = 0x0010,        // a job move is running
  PLSF_WORKING = 0x0080,         // job sub-state
  PLSF_WAITING = 0x0100,         // job sub-state; also: waiting at a launch pad
  PLSF_WAITING_ROCKET = 0x0400,  // waiting for the rocket
  PLSF_NO_ABORT = 0x1000,        // the current action may not be aborted (dying)
};

// newMode and ifcGo bits.
enum : SBYTE { PLSN_SPECIAL = 0x01, PLSN_MOVE = 0x02 };

// Move kinds.
enum : SBYTE {
  PLSOM_MOVETOHEX = 0, PLSOM_MOVETOSPECIAL = 1, PLSOM_MOVETOSPEC = 2, PLSOM_MOVEINDIR = 3, PLSOM_MOVETOTHING = 4,
  PLSOM_MOVEAWAYFROMTHING = 5, PLSOM_MOVETOBUILDING = 6, PLSOM_LIFTOFF = 14
};

enum PlsError : UBYTE {
  PLSERR_NONE = 0, PLSERR_STUCK, PLSERR_TOOTIRED, PLSERR_NOTARGETS, PLSERR_FULL, PLSERR_WATER, PLSERR_CLOSE,
  PLSERR_TREES, PLSERR_NOSUPPLY
};

// Sprite indices of a specialist bank.
enum : UBYTE {
  SPC8_SPR_DIR = 0, SPC8_SPR_WAIT = 8, SPC8_SPR_DIE = 9, SPC8_SPR_STUN = 10, SPC8_SPR_LOOKUP = 11,
  SPC8_SPR_PICKUP = 12, SPC8_SPR_SPECIAL = 13
};

// Action codes of the order interpreter: class bases and lift-off; 255 none.
enum : UBYTE {
  SPECBASEA_ARCHITECT = 0, SPECBASEA_FARMER = 5, SPECBASEA_SCIENTIST = 8, SPECBASEA_SHEPHERD = 10,
  SPECA_NONE = 255
};

constexpr UBYTE FARMER_PACK_CAPACITY = 40;
// Sprites of a specialist bank: up to the shepherd's stasis gun in its eight facings.
constexpr UBYTE PLS_SPRITES = 30;

// The phases of an architect's build job. BPHASE_NOSITE: ordered, with no foundation of its own
// marked yet (every new build order starts there).
enum : SWORD {
  BPHASE_NOSITE = -1, BPHASE_START = 0, BPHASE_FLATTEN = 1, BPHASE_FLATTEN2 = 2, BPHASE_MOVETOTOSS = 3,
  BPHASE_TOSSING = 4, BPHASE_FOUNDATIONDONE = 5
};

#pragma pack(push, 1)
struct BuilderIFC {
  UBYTE go;
  SBYTE object;
  SWORD freq;
  SWORD freqCount;
  SWORD phase;
  SWORD foundationAlt;
  XY saveOriginalTgt;
  SLONG wreckSectorAt;
};
struct CowboyIFC {
  UBYTE go;
  UBYTE gunType;
  SWORD hits;
  SWORD misses;
  SWORD shots;
  SWORD firingArc;
  SLONG gunRange;
  UBYTE studySpecies;
};
struct FarmerIFC {
  UBYTE go;
  UBYTE species;
  SWORD freq;
  SWORD freqCount;
  XY targetXY;
  SWORD range;
  SLONG zoneRange;
};
struct ShepherdIFC {
  UBYTE go;
  XY targetXY;
  SLONG zoneRange;
  UBYTE mode;
};
// The job record of a specialist.
struct PLSInterface {
  SBYTE submode;
  ThingIDX thingTgt;
  union {
    UBYTE go = 0;
    BuilderIFC builder;
    CowboyIFC cowboy;
    FarmerIFC farmer;
    ShepherdIFC shepherd;
  };
};

struct PlSpecRecord {
  ThingRecord thing;
  MovingRecord moving;
  SmartRecord smart;
  SBYTE mode;
  SBYTE saveMode;
  SBYTE newMode;
  SBYTE ifcGo;
  SBYTE specialShp;
  SBYTE moveMode;
  SBYTE playerNewMoveMode;
  XY playerTgt;
  XY sp;
  SLONG reload;
  SLONG pixCount;
  SLONG savePixCount;
  UWORD flags;
  UBYTE seeds;
  UBYTE cloaked;
  SBYTE crewIDX;
  MyMinSprite auxMMs;
  UBYTE error;
  ThingIDX damagedBy;
  PLSInterface ifc;
};
#pragma pack(pop)
static_assert(sizeof(BuilderIFC) == 18);
static_assert(sizeof(CowboyIFC) == 15);
static_assert(sizeof(FarmerIFC) == 16);
static_assert(sizeof(ShepherdIFC) == 10);
static_assert(sizeof(PLSInterface) == 22);
static_assert(sizeof(PlSpecRecord) == 140);
static_assert(offsetof(PlSpecRecord, mode) == 77);
static_assert(offsetof(PlSpecRecord, playerTgt) == 84);
static_assert(offsetof(PlSpecRecord, flags) == 104);
static_assert(offsetof(PlSpecRecord, crewIDX) == 108);
static_assert(offsetof(PlSpecRecord, damagedBy) == 115);
static_assert(offsetof(PlSpecRecord, ifc) == 118);

class PlSpec final : public SmartMovingThing {
 public:
  static constexpr ULONG RECORD_SIZE = sizeof(PlSpecRecord);
  static constexpr UBYTE THING_TYPE = TT_PLS;

  SBYTE mode;
  SBYTE saveMode;
  SBYTE newMode;
  SBYTE ifcGo;
  SBYTE specialShp;
  SBYTE moveMode;
  SBYTE playerNewMoveMode;
  XY playerTgt;
  XY sp;
  SLONG reload;
  SLONG pixCount;
  SLONG savePixCount;
  UWORD flags;
  UBYTE seeds;
  UBYTE cloaked;
  SBYTE crewIDX;
  MyMinSprite auxMMs;
  UBYTE error;
  ThingIDX damagedBy;
  PLSInterface ifc;
  Specialist* spec = nullptr;
  MyAnimBank* anb = nullptr;

  void Read(const UBYTE*& mem) override;
  void Write(UBYTE*& mem) override;
  void Resync() override;
  BBOOL IsDead() override;
  // A specialist held by a saucer is not thrown about (by blasts) until it is let go.
  BBOOL IsMovable() override { return mode != PLSM_ABDUCTED; }
  // Whether the screen point (sx, sy) lies in the box of the current frame where DrawOnMap draws
  // it for the ground point (x, y): lifted by the height, mirrored as drawn.
  BBOOL IsScreenPointInside(SWORD x, SWORD y, SWORD sx, SWORD sy) override;

  UBYTE SpecClass() const;
  // How many seeds a farmer's pack holds.
  static constexpr SLONG FarmerPackCapacity() { return FARMER_PACK_CAPACITY; }

  // ---- the pool ----
  static void InitArray();
  // The simulation step's stage: every team member of every player, in team order.
  static void UpdateAll();
  // The flat kal.team index.
  SWORD FlatIndex() const;

  using SmartMovingThing::Init;
  void Init(UBYTE plyr, UBYTE crewNum);
  UBYTE Update() override;
  BBOOL Damage(SLONG damage, Thing* attacker) override;
  SWORD MaxMoveSpeed() override;
  void StartAMove(XY tgtXY) override;

  BBOOL CanGetOrder() const;
  BBOOL IsActionAbortable() const { return (flags & PLSF_NO_ABORT) == 0; }
  BBOOL IsBusyDoingSomething() const { return mode != PLSM_WAITING; }
  BBOOL IsFullyCloaked() const { return cloaked >= 224; }

  void SetupMoveToTgt(XY t);
  void SetupMoveToThing(Thing* t);
  void SetupMoveAwayFromThing(Thing* t);
  void SetupMoveToSpecialTgt(XY t);
  void SetupMoveToInsideBuilding(Building* b, XY ref);
  void BeginMove(SBYTE newMoveMode);
  void InterruptMove();
  void SetWaiting();
  void SetAltSpecialFlipToThing(Thing* t);
  // Fills the job record for the ordered submode and its two arguments.
  void StartAction(UBYTE code, ULONG aux, ULONG aux1);
  void BeginSpecial();
  // Unlinks a dead specialist and loses its crew member.
  void RemoveFromGame();
  // A walk step; 1 on arrival.
  BBOOL DoMove(BBOOL playerMove);
  // Sets the walk off toward the target of the move kind: away from the thing, into the
  // building, or to the target point.
  void InitiateMove();
  void DoWaiting();
  void DoAbduct();
  // The specialist is seized by the saucer: it drops what it does and is lifted away.
  void GetAbducted(Ethereal* saucer);
  void DoLiftoff();
  // The class's job routine in job modes 9 to 12.
  void DoClassJob();
  // A shepherd herds while walking.
  void DoAnySpecialWhileMoving();
  // Whether a move may end the current action; whether an action may run during a move (never).
  BBOOL CanAbortSpecialWithMove() const { return IsActionAbortable(); }
  BBOOL CanDoSpecialWithMove() const { return 0; }
  // A farmer picks his job up again after a new move: his harvest with his species, or his
  // planting or felling.
  void DoActionActiveDuringNewMove();
  void ChooseSprite();
  // The current animation has reached its last frame (at once without a bank).
  BBOOL AtAnimEnd() const;
  // The nearest living enemy creature within range that threatens the specialist; null when none.
  Creature* FindThreat(ULONG range);
  // Creatures forget a fully cloaked specialist.
  void RemoveRefsFromCreatures();

  // ---- class actions (kal/sim/spclass.cpp, kal/sim/spjobs.cpp) ----
  SLONG Ability() const;
  SLONG FarmerHarvestRange() const;
  SLONG FarmerPlantingRange() const;
  SLONG LumberjackFellRange() const;
  SLONG ShepherdCatchRange() const;
  SLONG ScientistHealRange() const;
  SLONG ScientistStudyRange() const;
  SLONG ScanRange() const;  // heal and study scans, a shepherd's retargeting
  SLONG ArchitectBuildCost(UBYTE type) const;
  SLONG ArchitectPelletCost() const;
  SLONG FiringArc() const;
  UBYTE GetGun(UBYTE stasis) const;
  void BeginArchitect();
  void AbortClassJob();
  void DoBuilder();
  void DoNewFarmer();
  void DoScientist();
  // Silences the study and heal beams, which play until stopped.
  void StopBeams();
  void DoNewShepherd();
  void DoShepherd();
  void DoCowboy();
  void CowboyRanging(MovingThing* target, ULONG range);
  void ShootAtMovingThing(MovingThing* target, ULONG range, UBYTE gun);
  // Sets the state of every demolition charge this architect laid (1 armed, 2 disarmed).
  void BuilderSetDemoCharges(SBYTE state);
  // What an order on a thing (or, with allowNull, on open ground) means for this specialist: an
  // action code (class base + submode, 14 lift-off) or 255 for none.
  UBYTE ActionOn(Thing* actionTgt, BBOOL allowNull, BBOOL force, BBOOL ignoreExplore);
  // The display flags it is drawn with: ghosting while a schnozzoid cloaks, mirrored by mode
  // and class.
  UWORD DrawFlagsFor() const;
  void SetDrawFlags();
  void DrawOnMap(SWORD x, SWORD y) override;
  // The developer's label (G held over the map): mode(pixCount) newMode,ifcGo set(momentum),angle.
  void FormatDeveloperLabel(CBYTE* out, ULONG size) const;
  void Discover() override;
  // Says speech sample n of its crew member (with priority); ends its special action.
  void Speech(UBYTE n, UBYTE priority);
  void AbortSpecial(BBOOL clear);
  // Remembers the goop pod a demolition left, for the specialist to collect.
  void LinkPod(Effect* pod);

  void ToRecord(PlSpecRecord& r) const;
  void FromRecord(const PlSpecRecord& r);
  BBOOL operator==(PlSpec* p);
};

struct GunSpec {
  SLONG shotSpeed;
  SLONG shotLifeInTurns;
  SLONG reloadTime;
  UBYTE shotEffect;
};
extern const GunSpec gunSpec[7];

// Class sprites.
enum : UBYTE {
  ARCH_SPR_FOUNDATION = 13, ARCH_SPR_PELLET = 14, ARCH_SPR_BUILD = 15, ARCH_SPR_DRONE = 16, ARCH_SPR_BOOM = 17,
  FARM_SPR_HARVEST = 13, FARM_SPR_PLANT = 14, FARM_SPR_CHOP = 15,
  SCIE_SPR_STUDY = 13, SCIE_SPR_HEAL = 14, SCIE_SPR_SHOOT = 15,
  SHEP_SPR_HERD = 13, SHEP_SPR_SHOOT = 14, SHEP_SPR_SHOOTSTASIS = 22
};

// The specialists' anim banks, one per race and class, shared by every user.
class PlSpecLoader {
 public:
  SBYTE counters[4][4] = {};
  MyAnimBank* anbs[4][4] = {};
  MySprite* tables[4][4] = {};
  BBOOL Load(PlSpec* pls);
  // The bank of a race and class, loaded on its first use and counted; null when it is missing.
  MyAnimBank* Load(UBYTE race, UBYTE specClass);
  void Free(PlSpec* pls);
  void Free(UBYTE race, UBYTE specClass, MyAnimBank* bank);
};
extern PlSpecLoader plsLoader;
