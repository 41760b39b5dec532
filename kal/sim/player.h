// One side of the game, `Player` (1769 bytes, saved raw inside the game state), with its ship and
// crew, its base and its research. The records are laid out byte for byte as saved.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"

class Thing;

constexpr SLONG NO_PLAYERS = 4;
constexpr SLONG MAX_CREW = 32;
constexpr SLONG MAX_TEAM = 5;
constexpr UBYTE WILD_PLAYER = 4;
// The tech levels a player can hold: the campaign's planets are 0 to 23, and a computer rival plays
// up to 30, the level from which nothing more can be built or upgraded. Every way the game sets a
// tech level stays within these, and a load refuses any other.
constexpr SBYTE MIN_TECH_LEVEL = 0;
constexpr SBYTE MAX_TECH_LEVEL = 30;

class PlSpec;
class Player;
class Building;
struct BuilderIFC;

enum PlayerRace : UBYTE { RACE_HUMAN = 0, RACE_SAURIAN = 1, RACE_BOHEMIAN = 2, RACE_SCHNOZZOID = 3, MAX_RACES = 4 };
enum SpecialistClass : UBYTE {
  CLASS_ARCHITECT = 0,
  CLASS_FARMER = 1,
  CLASS_SCIENTIST = 2,
  CLASS_SHEPHERD = 3,
  MAX_CLASSES = 4
};

#pragma pack(push, 1)
struct Specialist {
  CBYTE name[20];  // an empty name marks a free slot
  UBYTE sex;
  UBYTE race;
  UBYTE specClass;
  SBYTE ability;
  SBYTE resolve;
  SBYTE strength;
  SBYTE currentStrength;
  SBYTE currentResolve;
  ULONG landings;
  ULONG flags;  // 0x1 on the landing team, 0x2 on the planet
  BBOOL Valid() const { return name[0] != 0; }
  void Invalidate() { name[0] = 0; }
  void SetOnTeam() { flags |= 0x1; }
  void ClearOnTeam() { flags &= ~ULONG(0x1); }
  BBOOL IsOnTeam() const { return (flags & 0x1) != 0; }
  void SetPlanetside() { flags |= 0x2; }
  void ClearPlanetside() { flags &= ~ULONG(0x2); }
  BBOOL IsPlanetside() const { return (flags & 0x2) != 0; }
  CBYTE* Name(CBYTE* buf) const {
    for (SLONG i = 0; i < 20; ++i) buf[i] = name[i];
    return buf;
  }
};

struct TheShip {
  UBYTE numCrew;
  Specialist crew[MAX_CREW];
  ThingIDX rocket;
  ULONG rocketCounter;
  ULONG rocketLandings;
  void Reset();
  void Update() {
    if (rocketCounter > 0) rocketCounter -= 1;
  }
  void RocketToOrbit() {
    rocket.Invalidate();
    rocketCounter = 700;
  }
  SLONG RocketReadyInTMinus() const { return rocket.Valid() ? -1 : SLONG(rocketCounter); }
  // Calls the landing rocket over the drop site, or onto a landing pad; 0 when it cannot be made.
  BBOOL CallRocketDown(Player& p);
  BBOOL CallRocketDown(Building* pad);

  // Crew (kal/sim/research.cpp).
  void ClearCrew();
  void MakeInitialCrew(UBYTE player);
  void MakeNewSpecialist(Specialist& spec, UBYTE race, UBYTE specClass, UBYTE order);
  void GetMoreSpecialists(UBYTE race, int count);
  SLONG SpecsInTeamBelongingToRace(UBYTE race) const;  // the whole crew, despite the name
  BBOOL AddASpecialist(const Specialist& s);
  void RemoveASpecialist(SWORD i);
  BBOOL IsNameHeld(const CBYTE name[20]) const;
  // The crew records (valid or not) of a class, in slot order, with their number in count; the
  // list is shared and holds until the next call.
  Specialist** CrewClassList(UBYTE specClass, UBYTE& count);
};

struct PowerGraph {
  SWORD history[50];
  SWORD hi[50];
  SWORD lo[50];
  UBYTE index;

  // The power history of a base (kal/sim/building_update.cpp, building_draw.cpp): a turn's
  // sample stored as the newest of 50, the colour of a value, and the 40 x 20 panel.
  void Update(SWORD average, SWORD high, SWORD low);
  static UBYTE PowerToColor(SWORD p);
  void Draw(SLONG x, SLONG y) const;
};

enum BaseStatus : UBYTE {
  STATUS_LOW_POWER = 0,
  STATUS_UNDER_ATTACK = 1,
  STATUS_ETHEREAL_APPROACH = 2,
  STATUS_LOW_STORAGE = 3,
  STATUS_LOW_GOOP = 4,
  STATUS_ALARM = 5,
};

struct TheBase {
  UBYTE player;
  SBYTE numBuildings;
  SLONG startingGoop;
  SLONG goop;
  UWORD totalPower;
  UWORD powerGenerated;
  UWORD powerReceived;
  SLONG powerAverage;
  SLONG etherealDetectionTime;
  PowerGraph powerGraph;
  ULONG goopCapacity;
  UWORD status[8];
  UWORD trees;
  XY center;
  UBYTE builtStuff[14];
  UWORD buildingTypesBuilt;
  UWORD pad[3];
  SLONG numCreatures;

  SLONG Goop() const { return startingGoop + goop; }
  // Zeroes the record but keeps the owner number.
  void Reset();

  // Buildings and goop of the base (kal/sim/base.cpp).
  Building* AddNewBuilding(UBYTE type, XY xy);
  void RemoveBuilding(UBYTE idx);
  void ComputeCenter();
  void StartFoundation(BuilderIFC& b, XY loc);
  BBOOL IsBuildable(UBYTE t);
  BBOOL IsUpgradable(UBYTE t, UBYTE stage);
  BBOOL IsAnyBuildingNeedingWork(BBOOL build);
  Building* NearestBuildingNeedingWork(XY xy, BBOOL build);
  Building* NearestBuilding(XY xy, ULONG type, UWORD flags);
  Building* NearestAnyBuilding(XY xy, ULONG type, UWORD flags, SBYTE excludePlayer);
  BBOOL InPowerStationRange(XY xy);
  Building* JumpToNextPowerStation(Building* b);
  void ComputeGoopCapacity();
  void StoreGoopInBuildings();
  BBOOL AddGoop(ULONG n);
  void UseGoop(SLONG n);
};

struct ResearchGrid {
  SLONG aGrid[25];
  SLONG pGrid[12];
  UBYTE discovered[25];
  UBYTE monoTouches[25];
  UBYTE creaturesDiscovered;
  UBYTE bestGenelabStage;

  // Appends a species to the discovered ones; 0 when it is among them already.
  BBOOL RegisterCreature(UBYTE species);
  // Study points a species may reach: two units of 51200, one more per gene-lab stage.
  SLONG ResearchCeiling() const;
  BBOOL IsAGridStudyAtMax(UBYTE species) const;
  // Adds study points up to the ceiling; 1 when the ceiling is (or was already) reached.
  BBOOL AddToAGrid(UBYTE species, SLONG add);
  BBOOL IsIndexWithinCreaturesDiscovered(int i) const { return i >= 0 && i < creaturesDiscovered; }
  BBOOL IsDiscovered(UBYTE species) const;
  BBOOL CanPlantThisSpecies(UBYTE species) const { return species < 12 && pGrid[species] > 0; }
  void CountAMonolithTouch(const class Creature* c);
  void CheatGetAllCreatures();
};

struct SpecRaceData {
  SLONG speed;
  SLONG discoverRange;
  SLONG maxAbility;
  SLONG maxStrength;
};
extern const SpecRaceData specRaceData[MAX_RACES];

class Player {
 public:
  UBYTE ControlType;
  UBYTE idx;
  BBOOL computer;
  SBYTE teamNum;
  SBYTE teamIDX[MAX_TEAM];
  XY dropSite;
  SLONG ePoints;
  SLONG ePointsGoodBad;
  TheShip theShip;
  TheBase theBase;
  ResearchGrid grid;
  UBYTE race;
  UBYTE dead;
  // 1 once the player has reached the level's goal. Every machine judges every player alike, so
  // the mark is the same everywhere; a machine's own "level won" is its own player's mark.
  UBYTE wonLevel;
  UBYTE pad[2];
  SBYTE techLevel;
  UBYTE solarSystem;

  // A player for a new game: valid, of its own number's race and colour, mouse input, at its
  // drop site, the mule discovered with its first study points and the first plant plantable.
  void Init();
  // Init's work once `idx` and `dead` are set, with the drop site given.
  void InitAt(XY site);
  void MakeValid();
  BBOOL Valid() const { return dead == 0; }
  void Invalidate() { dead = 1; }
  // The end of a game: the team leaves the planet, base and ship are cleared, the points too.
  void Reset();
  // The specialist of landing-team member i; null when there is none.
  PlSpec* GetTeam(UBYTE i);
  // The landing-team slot of a specialist of this player's team; -1 when it is not on it.
  SBYTE GetNum(const PlSpec* pls) const;
  BBOOL IsSamePlayer(const Thing* t) const;
  BBOOL IsEnemy(const Thing* t) const { return !IsSamePlayer(t); }
  UBYTE BaseColor() const { return UBYTE(idx * 16 - 64); }
  // Puts crew member crewNum on the landing team (a free specialist slot); 0 when it is full.
  BBOOL AddTeamMember(SWORD crewNum);
  // The first architect, scientist, farmer and shepherd of the crew, as the level allows.
  void DefaultTeam();
  // Takes off the team every member neither on the planet nor waiting for the rocket.
  void ClearTeamNotOnPlanet();
  // Readies the team members still in the ship and calls the rocket (padIdx: flat index of a
  // landing pad, or -1 for the drop site); 0 when the rocket cannot be made.
  BBOOL PrepTeamForPlanetside(SLONG padIdx);
  // The rocket has touched down: the waiting members step onto the planet and walk out.
  void LandTeamNotOnPlanet();
  // Hands a block from the host to this player's machine; 1 on the machine that received it.
  BBOOL DataRequestFromHost(void* mem, SLONG size);

  // The handlers of the players' orders (kal/sim/handlers.cpp); each trusts a packet that has
  // passed PacketIsLegal.
  void pPA_MOVE_TO(struct Packet* p);
  void pPA_ABORT_MOVE(struct Packet* p);
  void pPA_IFC_GO(struct Packet* p);
  void pPA_ADD_TEAM_MEMBER(struct Packet* p);
  void pPA_REMOVE_TEAM_MEMBER(struct Packet* p);
  void pPA_SET_DROP_ZONE(struct Packet* p);
  void pPA_LANDING(struct Packet* p);
  void pPA_CREATE_A_CREATURE(struct Packet* p);
  void pPA_RANDOM_SEED(struct Packet* p);
  void pPA_CHEAT(struct Packet* p);
  void pPA_IFC_MOVE_GO(struct Packet* p);
  void pPA_SET_SENTINEL_ZONE(struct Packet* p);
  void pPA_GROUP(struct Packet* p);
  void pPA_UPGRADE_BUILDING(struct Packet* p);
  void pPA_ACTIVATE_BUILDING(struct Packet* p);
  void pPA_IFC_ABORT_SPECIAL(struct Packet* p);
  void pPA_SET_SHEPHERD_THING(struct Packet* p);
  void pPA_SET_SHIELD_MODE(struct Packet* p);
  void pPA_CREATURE_ACTION(struct Packet* p);
  void pPA_JOINSESSION(struct Packet* p);
  void pPA_SETUPSTUFF(struct Packet* p);
  void pPA_SESSIONINFOREQUEST(struct Packet* p);
  void pPA_LEAVE_STAT_SCREEN(struct Packet* p);
  void pPA_WIN_LEVEL(struct Packet* p);
  // Takes crew member crewNum off the landing team and frees its specialist on the planet.
  void RemoveTeamMember(SWORD crewNum, BBOOL freeAnimBank);
  void ResetTeamLandings();
  void YankTeamMemberOffPlanet(UBYTE teamMemberNum);
  void YankWholeTeamOffPlanet();

  // Ethereal judgement: good points raise both tallies, bad points only the good-bad balance;
  // with a thing, sparkles (one for every 8 points, at least one) spray from it.
  void AddGood(SLONG points, Thing* at);
  void AddBad(SLONG points, Thing* at);
  // Bad points with sound and sparkles at a map point.
  void AddBad(SLONG points, XY at);
  // Copies everything but the base over `other` (a received player replacing a local slot).
  void OverlayInto(Player* other) const;
  BBOOL Resync() { return 1; }
  void FreeAllAllocs() {}
  // The mouse pointer of this player's colour, unless it is already the pointer shown.
  void SetPlayerPointer();
  // Shows the background screen as it stands.
  void DisplayEtherealPoints();
  void EtherealPoints() {}
  void PaletteFromTerraform() {}
  SBYTE next_tool(SBYTE, Specialist&) { return 0; }
};
#pragma pack(pop)

static_assert(sizeof(Specialist) == 36);
static_assert(sizeof(TheShip) == 1164);
static_assert(offsetof(TheShip, rocket) == 1153);
static_assert(offsetof(TheShip, rocketLandings) == 1160);
static_assert(sizeof(PowerGraph) == 301);
static_assert(sizeof(TheBase) == 377);
static_assert(offsetof(TheBase, builtStuff) == 351);
static_assert(offsetof(TheBase, numCreatures) == 373);
static_assert(sizeof(ResearchGrid) == 200);
static_assert(sizeof(Player) == 1769);
static_assert(offsetof(Player, theShip) == 21);
static_assert(offsetof(Player, theBase) == 1185);
static_assert(offsetof(Player, grid) == 1562);
static_assert(offsetof(Player, race) == 1762);
static_assert(offsetof(Player, dead) == 1763);
static_assert(offsetof(Player, wonLevel) == 1764);
static_assert(offsetof(Player, techLevel) == 1767);
