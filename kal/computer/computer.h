// The computer opponent's records and its turn step. A computer player runs on every machine
// alike inside the frame's control step; every order it gives is a packet handed through the same
// check and handler as a person's packet, and the only random numbers it takes are those of the
// box scans it starts.
//
// The four `Computer` records travel raw in the save stream (1726 bytes each), so every record
// here is byte-packed and its layout is a file format.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/packet.h"
#include "kal/core/xy.h"
#include "kal/state/computerrecords.h"
#include "kal/world/scan.h"

class Building;
class BuildPriority;
class Creature;
class Effect;
class Player;
class PlSpec;
class Thing;
struct EtherealZone;

constexpr UBYTE COMP_BUILDING_TYPES = 14;  // also "any type" in base queries
constexpr UBYTE COMP_ANY_SPECIES = 25;
constexpr UBYTE COMP_NO_SLOT = 64;  // a building slot meaning "none"
constexpr UBYTE COMP_MAX_BASES = 5;
constexpr UBYTE COMP_GUARD_POINTS = 16;
constexpr UBYTE COMP_TARGETS = 6;
constexpr UBYTE COMP_WAYPOINTS = 8;
constexpr UBYTE COMP_WAYPOINT_REPLAY = 100;  // the detour is walked; replay the stored order
// The back-off (doNotUpgrade) of a building type for which no site was found or whose site was
// refused: the basic build choice passes the type over for 2,000 turns.
constexpr SLONG COMP_SITE_BACK_OFF = 2000;
// The range of a base's awareness scan about the centre of its buildings: what lies within it,
// forests too, counts as the base's.
constexpr ULONG COMP_BASE_RANGE = 5120;

enum GPointType : UBYTE {
  GPOINT_ATTACK = 0,
  GPOINT_STAGE = 1,
  GPOINT_DEFEND = 2,
  GPOINT_BREED = 3,
  GPOINT_WORK = 4,
  GPOINT_SCORE = 5,
  GPOINT_MONOLITH = 6,
  MAX_GPOINT_TYPES = 7,
};

enum TgtType : UBYTE { CL_TGT_CR = 0, CL_TGT_BLD = 1, CL_TGT_PLS = 2, CL_TGT_MAX = 3 };

enum TriggerType : UBYTE {
  TRIGGER_BUILDINGS = 0,
  TRIGGER_CREATURES = 1,
  TRIGGER_TIME = 2,
  TRIGGER_POINTS = 3,
  MAX_TRIGGER_TYPE = 4,
};

enum CreatureJob : UBYTE { C_JOB_WORK = 0, C_JOB_BUILD = 1, C_JOB_FIGHT = 2, C_JOB_DEFENCE = 3, C_JOB_ATTACK = 4, C_JOB_MAX = 5 };

#pragma pack(push, 1)

struct PacketData {
  SWORD X, Y, Z, A, B;
  UBYTE Action;
};
static_assert(sizeof(PacketData) == 11);

struct BaseAwareness {
  ULONG finishedTurn;
  UBYTE enemySpec;
  UWORD enemyBuildings;
  UWORD enemyCreatures;
  UWORD friendlyCreatures;
  ULONG enemyAttack;
  ULONG enemyDefence;
  ULONG myAttack;
  ULONG myDefence;
  ULONG myWork;
  ULONG myBuild;
  ULONG buildingThreat;
  UWORD specThreat;
  ULONG treesInForest;
  UWORD forestDir[8];
  ULONG meat;
  ULONG bones;
  ULONG vegi;
  ULONG foodInBase;
  ULONG baseScore;
  SWORD danger;
};
static_assert(sizeof(BaseAwareness) == 83);

struct GPointFlags {
  UBYTE bits = 0x01;  // canWalkTo by default
  static constexpr UBYTE CAN_WALK_TO = 0x01, TRIGGER_ON_ENEMIES = 0x02, DEFEND_GETS_PRIORITY = 0x04,
                         POINT_CLOSED = 0x08, NO_SUITABLE_CREATURES = 0x10, SPEC_ON_HIS_WAY = 0x20;
  BBOOL Has(UBYTE f) const { return (bits & f) != 0; }
};
static_assert(sizeof(GPointFlags) == 1);

struct CompTarget {
  SWORD crNo = -1;
  UBYTE creaturesOnThis = 0;
  UBYTE targetType = CL_TGT_CR;
  BBOOL Valid() const { return crNo >= 0; }
  void Invalidate() {
    crNo = -1;
    creaturesOnThis = 0;
  }
  void NewTarget(SWORD i, TgtType t) {
    crNo = i;
    targetType = t;
    creaturesOnThis = 0;
  }
  // Sets the creature in slot attacker hunting this target.
  void AssignCreatureToThis(SWORD attacker);
};
static_assert(sizeof(CompTarget) == 4);

class Computer;

struct GuardPoint {
  XY loc = {};
  // Out of use until the point is set up: a record no computer player has set up names no point
  // in use at (0, 0) to the creatures, the developer screen or a save.
  SWORD creaturesHere = -1;
  SWORD importance = -1;
  SBYTE player = 0;
  UBYTE type = MAX_GPOINT_TYPES;
  UBYTE base = 0;
  UBYTE pointNo = 0;
  UBYTE byte12 = 255;  // zoneNumber (SBYTE), linkToPoint (SBYTE) or effectNumber (UBYTE) by type
  GPointFlags flags;
  CompTarget targets[COMP_TARGETS];

  GuardPoint() { byte12 = UBYTE(-1); }
  BBOOL Valid() const { return creaturesHere >= 0; }
  SBYTE ZoneNumber() const { return SBYTE(byte12); }
  UBYTE EffectNumber() const { return byte12; }
  Computer* Comp() const;
  void Invalidate();
  void SetupPoint(XY& at, UBYTE baseNo, UBYTE pointType, SBYTE zone = -1, const GPointFlags* gpf = nullptr);
  void MovePoint(XY at);
  SWORD FindImportance();
  BBOOL IsHere(SWORD crNo) const;
  void AddCreature(SWORD crNo);
  void RemoveCreature(SWORD crNo);
  void ShutDownPoint();
  BBOOL IsCreatureRightType(class Creature& c) const;
  // The plants within 1280 of the point (a box scan: two draws).
  SLONG TreesHere() const;
  UBYTE TargetsHere() const;
  BBOOL IsTarget(SWORD i, UBYTE type) const;
  // The target kind (CL_TGT_*) at a place in the point's order of preference.
  UBYTE BestTargetType(UBYTE position, SBYTE aggrMod) const;
  // Fills the empty target slots from a ring scan when the point has no target left.
  UBYTE ScanForTargets(SBYTE aggrMod = 0);
  // The valid target with the fewest creatures sent at it; 6 when there is none.
  SLONG ChooseTarget(UBYTE* out) const;
  // Forgets targets gone out of range, dead, or (specialists) fully cloaked.
  void DropTargets();
  // The zone a scoring point stands on; null when it has none or names no zone of the handler.
  EtherealZone* EZone() const;
};
static_assert(sizeof(GuardPoint) == 38);

struct CompDebug {
  ULONG scanRange = 1280;
  UBYTE location = 0;
};
static_assert(sizeof(CompDebug) == 5);

struct Trigger {
  UBYTE type = MAX_TRIGGER_TYPE;
  UBYTE speciesOrTurn = 0;  // species (or 14 / 25: any) for counts, thousands of turns for time
  UBYTE thisPlayer = 0;
  UBYTE otherPlayer = 0;
  UWORD amount = 0;
  BBOOL doneThis = 0;

  BBOOL Valid() const { return type != MAX_TRIGGER_TYPE; }
  BBOOL Update(UBYTE playerNo) const;
};
static_assert(sizeof(Trigger) == 7);

struct Personality {
  char name[20];
  UBYTE advancedOptions;
  UBYTE pwrWanted;
  UBYTE idealNoBases;
  SBYTE upgrade;
  UBYTE aggressive;
  UBYTE defensive;
  ULONG freeSpace[2];
  UBYTE locationAwareness;
  UBYTE distanceFromEnemyBases;
  UBYTE distanceBetweenBases;
  ULONG timeInBase;
  UBYTE changingBase;
  UWORD baseChangeThreshold;
  UBYTE minResolve;
  UBYTE criticalStrength;
  UBYTE maxProbeSteps;
  UBYTE buildStyle;
  UBYTE favBuildingToAttack;
  UBYTE favSpecToAttack;
  UBYTE delayBetweenAttacks;
  UBYTE padding;
  UBYTE defence;
  UBYTE criticalNumTrees;
  SBYTE techLevel;
  SBYTE preferredCreatures[5];
  SLONG minGoopForCreatures;
  UWORD maxAgeForBaseScan;
  SBYTE creaturePercentage;
  UBYTE creatureRatios[3];
  UBYTE creaturePerception;
  UBYTE newBaseScoreRange;
  UBYTE newBaseLookPoints;
  UBYTE attackVolume;
  UBYTE wantedSpecTypes[4];
  UBYTE attackAfterTurn;
  UBYTE creaturesPerGuardPoint;
  UWORD delayBetweenCreatures;
  UWORD maxCreatures;
  SBYTE goForScore;
  UBYTE delayBetweenBuildings;
  Trigger triggers[8];
};
static_assert(sizeof(Personality) == 142);
static_assert(offsetof(Personality, timeInBase) == 37);
static_assert(offsetof(Personality, minGoopForCreatures) == 60);
static_assert(offsetof(Personality, triggers) == 86);

// One record per slot of `kal.creatures`, saved after the computer players' records.
struct CreatureInfo {
  UBYTE bits = 0;  // job 0-1, movingToPoint 2, space 3-4, baseNo 5-7
  SBYTE guardPoint = -1;
  UBYTE Job() const { return UBYTE(bits & 3); }
  void SetJob(UBYTE j) { bits = UBYTE((bits & ~3) | (j & 3)); }
  BBOOL MovingToPoint() const { return (bits >> 2) & 1; }
  void SetMovingToPoint(BBOOL m) { bits = UBYTE((bits & ~4) | (m ? 4 : 0)); }
  UBYTE BaseNo() const { return UBYTE(bits >> 5); }
  void SetBaseNo(UBYTE b) { bits = UBYTE((bits & 0x1F) | ((b & 7) << 5)); }
  // The creature is gone: no base and no point; its job stays.
  void Invalidate() {
    bits = UBYTE(bits & 0x1F);
    guardPoint = -1;
  }
  // 1 when a record read from a save may be used: its base and guard point name one of a
  // computer player's; else 0 with the first fault written to why.
  BBOOL RecordIsSound(char* why, ULONG whySize) const;
};
static_assert(sizeof(CreatureInfo) == 2);

class Computer {
 public:
  SLONG checksum = SLONG(COMPUTER_RECORD_SIZE);
  UBYTE idx = 0;
  UBYTE testing = 0;
  ULONG computerTurn = 0;
  ULONG lastCheated = 0;
  SLONG doNotUpgrade[COMP_BUILDING_TYPES] = {1, 0, 1};  // gene lab and sawmill held off at first
  UBYTE buildingBeingUpgraded = 0;
  UBYTE buildingInProgress[COMP_BUILDING_TYPES] = {};
  UBYTE buildingInBase[64] = {};
  UBYTE numberOfBases = 1;
  UBYTE mainBase = 1;
  ULONG lastBaseChange = 0;
  UBYTE enemies = 1;
  PacketData specPackets[5] = {};
  XY specWaypoints[5][COMP_WAYPOINTS] = {};
  UBYTE specNumOfWaypoints[5] = {};
  SBYTE specHealth[5] = {};
  UBYTE specFleeing = 0;
  BBOOL etherealsOnPlanet = 0;
  UWORD startOnTurn = 0;
  UWORD waitBeforeAttacking = 0;
  UBYTE currentCreatureBase = 0;
  BaseScan bScan = {};
  BaseAwareness baseAwareness[6] = {};
  GuardPoint gPoints[COMP_GUARD_POINTS];
  UBYTE mainPowerstation[6] = {64, 64, 64, 64, 64, 64};
  UBYTE backupPowerstation[6] = {64, 64, 64, 64, 64, 64};
  UBYTE builderInBase[20] = {};
  UBYTE playersNumBuildings[4] = {};
  CompDebug compDebug;
  Personality personality = {};
  UBYTE specTypesInTeam[4] = {};
  ULONG lastBuildingBuilt = 0;
  ULONG lastCreatureMade = 0;
  XY newBaseLocation = {};
  UBYTE oneTimeSteps = 0;  // bit 0 set up, bit 1 initial actions, bit 2 initial creature actions
  UBYTE atWarWith = 0;
  SBYTE eZonesDone = -1;
  UBYTE wantedNoSpecs = 0;
  SBYTE workPointNo = -1;
  ULONG lastAttackLaunched = 0;
  ULONG extraSpace = 0;
  UBYTE extraSpaceII[2] = {};
  UBYTE currentBase = 1;

  static constexpr UBYTE SET_UP = 0x01, INITIAL_ACTIONS = 0x02, INITIAL_CREATURE_ACTIONS = 0x04;

  Computer();
  // A fresh record for player `place`, as construction leaves it.
  void Reset(UBYTE place);

  // ---- the turn step ----
  void Update();
  void DoSetupComputerPlayer();
  void DoInitialActions();
  void DoInitialCreatureActions();
  // The computer turn at which the full step starts: the level's start turn for players 1 to 3,
  // at once for player 0 (the level keeps no start turn for it).
  ULONG StartTurn() const;

  // ---- the landing team and the specialists' duties ----
  BBOOL AddBestSpec(UBYTE spClass);
  void MakeTeam(SLONG buildIdx);
  void UpdateSpecTypes();
  void UpdateSpecialists();
  void MoveToNextWaypoint(PlSpec* pls);
  void RunAway(PlSpec* pls, Thing* t);
  void GoAroundShield(PlSpec* pls, XY loc, Building* shield);
  BBOOL BestPlaceToHarvest(PlSpec* pls, XY& bestLoc);
  Creature* CreatureToStudy();

  // ---- creatures ----
  void CreateCreatures();
  BBOOL CreateBestCreature(UBYTE job, Building* lab);
  BBOOL ReadyToMakeNewCreature() const;
  void PlaceWorkPoint();
  BBOOL CreatureWork(Creature* c, XY startLoc);
  void RegisterBirth(Creature* parent1, Creature* parent2, Creature* child);
  static void RegisterMonolith(Effect& ef);
  void NewMonolith(Effect& ef);
  // Counts and registrations kept for tools and future duties; the turn step itself uses none.
  // The living creatures of `species` that `player` owns.
  SWORD NumOfCreatures(UBYTE player, UBYTE species) const;
  // The creatures of `player` whose job record says `job`; with notCountDefend, only those serving
  // a guard point (of this computer) that is not a defence point.
  SLONG CreaturesDoingJob(UBYTE player, UBYTE job, BBOOL notCountDefend) const;
  // A creature taken on as a worker of the base that building b belongs to.
  void RegisterFreeCreature(Creature& c, Building& b);
  // A creature taken on as a fighter of base 1.
  void RegisterFreeCreature(Creature& c);
  // Counts the player's creatures by their jobs, and keeps nothing.
  void ShuffleCreatures() const;

  // ---- war and triggers ----
  void UpdateAllTriggers();
  void AttackHumanPlayer();
  void SetAtWarWith(UBYTE player);
  void ClearAtWarWith(UBYTE player);
  BBOOL IsAtWarWith(UBYTE player, UBYTE defend = 0) const;
  BBOOL IsEnemy(const Thing* t) const;
  // A computer player never decides on a conquest of its own: its war on player 0 comes from its
  // triggers and its defence point's alarm.
  BBOOL ConsiderAttackConquest() const { return 0; }
  BBOOL ReadyToBuildNewBuilding() const;
  SLONG TimeUntilAttack() const;
  void PlaceAttackPoint(UBYTE player);
  void UpdateAttackPointLocations();
  void SlapDownBuilding(Building* b);

  // ---- guard points and attack waves ----
  void UpdateAllGuardPoints();
  SBYTE AssignGuardPointToBase(UBYTE base, XY& loc, UBYTE type, SBYTE zone);
  BBOOL AssignCreatureToGuardPoint(SWORD crNo, SBYTE skipThisPoint = -1);
  void LaunchWave(UBYTE player);
  void CheckEZones();
  void UpdateCreatures();
  void ServeBreedingPoint(GuardPoint& gp);
  void ServeScoringPoint(GuardPoint& gp);
  void ServeAttackPoint(GuardPoint& gp);
  void ServeDefencePoint(GuardPoint& gp);
  // Stops the creature and sends it back to the point, through the players' packet check.
  void OrderBack(GuardPoint& gp, SWORD c);

  // ---- bases ----
  UBYTE CurrentBase() const { return currentBase; }
  // The current base never changes while the player has one base: with more, the next one's turn
  // comes every timeInBase computer turns (ConsiderBaseChange).
  BBOOL CurrentBaseStays() const { return numberOfBases <= 1; }
  UBYTE NextBase(UBYTE baseNo) const { return baseNo < numberOfBases ? UBYTE(baseNo + 1) : UBYTE(1); }
  void ConsiderBaseChange();
  void NewCurrentBase(UBYTE newBase);
  void CheckBuildings();
  Building* GetBuilding(UBYTE type, UBYTE baseNo);
  UBYTE NumOfBuildings(UBYTE type, UBYTE base);
  XY CenterOfBase(UBYTE baseNo, UBYTE buildingType);
  SBYTE ClosestBase(XY loc);
  ULONG BaseScore(UBYTE baseNo);
  ULONG WorkNeeded(UBYTE baseNo);
  UWORD PowerNeeded(UBYTE base);
  UWORD PowerOutput(UBYTE base);
  static XY PointOnLine(XY src, XY tgt, UWORD range);

  // ---- Ethereals ----
  void EtherealsArriving();
  void EtherealsGone();

  // ---- orders: each goes through the players' packet check and handler ----
  void StorePacket(PlSpec* pls, const Packet& pkt);
  void DoStoredPacket(PlSpec* pls);
  void PA_MoveTo(XY* tmp, PlSpec* pls, BBOOL store = 1);
  void PA_AbortAction(PlSpec* pls, BBOOL store = 0);
  void PA_AbortAll(PlSpec* pls);
  void PA_MoveCreatureTo(XY* moveTo, UWORD crIdx);
  // Switches the creature's player order off, as the creature pad's switch does.
  void PA_ReleaseCreature(UWORD crIdx);
  void PA_LaunchSpecialist(PlSpec* pls, Building* launcher);
  void PA_WreckBuilding(Building* b, PlSpec* pls);
  BBOOL PA_UpgradeBuilding(Building* b, PlSpec* pls);
  void PA_ScientistStudy(PlSpec* pls, Thing* thing, BBOOL store = 1);
  void PA_CowboyKill(PlSpec* pls, Thing* target, BBOOL store);
  // A repair order can go out for b: its build points are short of its stage's full count (an
  // upgrade paid for and waiting on builder creatures has them all, and no architect can help it).
  static BBOOL CanFix(const Building& b);
  // A creature takes a worker's jobs first (fells trees, collects the dead) when the mule is in its
  // gene, unless the crab is its dominant kind.
  static BBOOL IsWorkerCreature(Creature& c);
  // A creature takes a builder's jobs (carries wood into buildings) when the crab is in its gene
  // and it is no worker (a worker with the crab in its gene builds only when it finds no work),
  // unless it is a fighter standing under its patrol order, which takes no job.
  static BBOOL IsBuilderCreature(Creature& c);
  // A living builder creature of the player: only builders carry the material that completes an
  // upgrade.
  static BBOOL HasBuilderCreature(UBYTE player);
  // The living worker creatures of the player.
  static SLONG WorkerCreatures(UBYTE player);
  // The build points the upgrade of b still needs: to its next stage, or to the stage under way.
  static SLONG UpgradeWorkNeeded(const Building& b);
  // The build points the player's buildings other than `except` lack: the rest of every other
  // upgrade under way, and what the damaged ones and the foundations being raised lack.
  SLONG OtherWorkNeeded(const Building& except);
  // The build points of the wood the player's finished sawmills other than `except` hold (a disk
  // of a stage-s sawmill builds 20 s + 20); builders fetch it from the nearest one, whatever its
  // base.
  SLONG WoodAtHand(const Building* except);
  // The felling rule: workers at `at` are sent to its trees while the base closest to it knows of
  // more trees than the critical number in its forests (its last awareness scan). CreatureWork
  // sends them by it, and the upgrade's wood tests and the work point's move ask it too.
  BBOOL WorkersMayFellAt(XY at);
  // Workers fell wood for the sawmills: worker creatures serve the work point, one of them is at
  // its felling (WorkersReach), and wood comes from the point (WoodComesFrom) within their
  // reach (a worker rests within its turf range of the point and finds trees within its smarts +
  // 512 of where it stands).
  BBOOL WorkersFellWood(const Building* except);
  // Workers at `at`, felling within `reach` of it, bring wood that is cut: more live trees than the
  // critical number stand within their reach, the felling rule sends them there, and the sawmill
  // their trunks go to (the player's built sawmill nearest `at`) is not `except` and works with
  // power to cut them.
  BBOOL WoodComesFrom(XY at, ULONG reach, const Building* except);
  // How far from the work point its workers fell trees: the largest turf range and scan of a
  // worker creature serving it (twice its smarts, and 512); 0 with none. With `felling`, whether
  // one of them is at its felling: it chops a tree, or drags a felled trunk to a sawmill.
  ULONG WorkersReach(BBOOL* felling = nullptr);
  // The live plants within `reach` of `at`: the trees a worker there can fell.
  static SLONG TreesWithin(XY at, ULONG reach);
  // Where the work point goes instead of `at` so that its workers reach a forest whose wood is cut:
  // `at` itself while wood comes from it (WoodComesFrom), or while no working sawmill wants their
  // wood or no worker serves the point; otherwise the tree nearest to `at` from which wood comes,
  // one within the range of one of the player's bases before any other (`at` when there is none).
  XY ForestForWorkers(XY at);
  // The player's sawmills other than b hold all the wood b's upgrade still needs and all that its
  // other buildings lack (OtherWorkNeeded): the builders serve the nearest building needing work,
  // so the repairs and the other upgrades under way would take the upgrade's wood wherever they
  // stand nearer. Paid for with wood another upgrade still waits on, both stood half-built once
  // the forest was felled.
  BBOOL WoodAtHandFor(const Building& b);
  // An upgrade of b may be paid for: a builder lives and the wood is at hand (WoodAtHandFor).
  // Paying takes the building off line until its wood is carried in, and wood still to be felled
  // may never come (the forest felled out, the workers killed): the sawmills must hold it first.
  BBOOL MayPayForUpgrade(const Building& b);
  // The scores take b's upgrade: a next stage scored above nothing, and one b may be upgraded to.
  BBOOL UpgradeScored(Building& b);
  // The gene labs are to breed a builder creature first: none lives while an upgrade is under
  // way, or waits to be chosen (an upgradable building whose upgrade scores above nothing, which
  // may not be paid for without one).
  BBOOL UpgradeWantsABuilder();
  // A builder creature of the player carries wood (a disk or a felled tree) to a building.
  BBOOL WoodCarried();
  // A felled trunk no one drags lies within a living builder creature's fetch reach (its smarts +
  // 256, Creature::TrunkToFetch): the builder carries it in whole to a building needing work.
  BBOOL TrunkInBuildersReach();
  // An upgrade wants wood: the first under way, or (none being under way) one the scores take,
  // lacks its wood at hand (WoodAtHandFor, which counts what every other upgrade under way lacks
  // too).
  BBOOL UpgradeWantsWood();
  // The gene labs are to breed a worker creature (after any builder UpgradeWantsABuilder asks
  // for): an upgrade wants wood and no worker creature lives.
  BBOOL UpgradeWantsAWorker();
  // An architect may go on with the upgrade of b, or take it up: one paid for while a builder lives
  // and some wood is at hand, on its way, felled by workers for the sawmills or lying felled within
  // a builder's reach; one not paid for yet while it may be paid for (MayPayForUpgrade).
  BBOOL UpgradeCanGoOn(const Building& b);
  BBOOL PA_FixBuilding(Building* b, PlSpec* pls);
  void PA_BuilderBuild(PlSpec* pls, XY tgt, UBYTE building, UBYTE baseNo, BBOOL store = 1);
  void PA_FarmerCollect(PlSpec* pls, XY tgt, BBOOL store = 1);
  void PA_FarmerPlant(PlSpec* pls, XY tgt, UBYTE plant, BBOOL store = 1);
  void PA_ShepherdDoStuff(PlSpec* pls, XY tgt, UBYTE mode, BBOOL store);
  void PA_Cheat(UBYTE cheatType);
  void PA_CreateACreature(UBYTE speci, SWORD buildIdx, UBYTE job);
  void PA_Landing(SLONG buildIdx);
  void PA_AddTeamMember(SWORD crewNum);
  void PA_DisactivateBuilding(Building* b);
  void PA_ActivateBuilding(Building* b);

  // Whether a record read from a save or level holds only indices in range; names the first
  // fault in `why` otherwise.
  BBOOL RecordIsSound(UBYTE place, char* why, ULONG whySize) const;

 private:
  Player& Me() const;
  void Send(Packet& p);
  void DamageReaction(PlSpec* pls);
  void ArchitectDuty(PlSpec* pls, BuildPriority& bp);
  void LeaveStalledUpgrade(PlSpec* pls);

 public:
  // Whether architect a is on the upgrade of b, or has it ordered.
  static BBOOL OnUpgradeOf(PlSpec& a, Building& b);

 private:
  BBOOL TakeUpLeftUpgrade(PlSpec* pls);
  void FarmerDuty(PlSpec* pls);
  void ForgetAbandonedConstructions();
  // Busy as the specialist pass sees him: at work or walking, or with a move or a job ordered and
  // not yet begun (the specialist's own step begins it), or, for a scripted player, one waiting to
  // be sent.
  BBOOL Held(const PlSpec* pls) const;
  // A specialist's order: X is the specialist, the rest as given; stored first when asked.
  void Order(PlSpec* pls, UBYTE action, SWORD y, SWORD z, SWORD a, SWORD b, BBOOL store);
};
#pragma pack(pop)

static_assert(offsetof(Computer, doNotUpgrade) == 14);
static_assert(offsetof(Computer, buildingBeingUpgraded) == 70);
static_assert(offsetof(Computer, specPackets) == 156);
static_assert(offsetof(Computer, specNumOfWaypoints) == 371);
static_assert(offsetof(Computer, currentCreatureBase) == 387);
static_assert(offsetof(Computer, baseAwareness) == 405);
static_assert(offsetof(Computer, gPoints) == 903);
static_assert(offsetof(Computer, mainPowerstation) == 1511);
static_assert(offsetof(Computer, compDebug) == 1547);
static_assert(offsetof(Computer, personality) == 1552);
static_assert(offsetof(Computer, oneTimeSteps) == 1710);
static_assert(offsetof(Computer, workPointNo) == 1714);
static_assert(sizeof(Computer) == COMPUTER_RECORD_SIZE);

extern Computer computers[4];
extern CreatureInfo creatureInfo[300];

// The thing a target names; null when it is empty or names no slot of its pool.
Thing* TargetThing(const CompTarget& t);

// The building scores a base sums, by type and stage.
extern const SWORD buildScores[COMP_BUILDING_TYPES][3];
// Points a living creature of each species adds to a guard point's importance.
extern const UBYTE creatureThreatScores[25];
// How well each species does each job (C_JOB_*); 0: never chosen for it.
extern const UBYTE cInfo[25][C_JOB_MAX];
// The threat an enemy building (by type and stage) and an enemy specialist (by class) pose.
extern const SWORD buildThreatScores[COMP_BUILDING_TYPES][3];
extern const UBYTE specThreatScores[4];

// A base scan starts again; an awareness record is cleared but for its base score.
void ResetBaseScan(BaseScan& b);
void ResetBaseAwareness(BaseAwareness& a);

// Reads personality file `number` ("levels\plr%d.dat") into computer player `player`'s record;
// 0, leaving the record as it was, when the file is missing or is not exactly one record long.
BBOOL ReadComputerPersonality(UBYTE player, UBYTE number);
// 1 when every value of the record lies within the range the personality editor keeps it in;
// otherwise 0 with the first field outside its range, its value and the range in why.
BBOOL PersonalityIsSound(const Personality& p, char* why, ULONG whySize);
// Reads personality file `number` into out only when it holds exactly one record whose values
// are sound (PersonalityIsSound); otherwise out is left as it was and the fault is reported on
// the console, naming the file, the field and `who` as the keeper.
BBOOL ReadPersonalityFile(UBYTE number, Personality& out, const char* who);
// Writes p as personality file `number` ("LEVELS\plr%d.dat"). The old file is replaced only by a
// whole record; on failure it keeps what it held and the fault is reported on the console.
BBOOL WritePersonalityFile(UBYTE number, const Personality& p);

// Hooks the computer players into the game state: a game reset starts all four records and the
// per-creature records afresh, and deaths, births and monoliths reach them. Done at start-up.
void InstallComputerHooks();
// The part of it that the game state's save stream needs: the records and what it asks of them.
void RegisterComputerRecords();

// Shows the whole work screen at once, as the host does at the end of a frame; the search for a
// solar or wind site does so after each look. Installed by the developer screens; null: nothing.
extern void (*computerShowWorkScreen)();

// A diagnostic line of the computer opponent on standard output, flushed at once.
void compSay(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
