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

class PlSpec;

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
  void ClearOnTeam() { flags &= ~ULONG(0x1); }
  void ClearPlanetside() { flags &= ~ULONG(0x2); }
};

struct TheShip {
  UBYTE numCrew;
  Specialist crew[MAX_CREW];
  ThingIDX rocket;
  ULONG rocketCounter;
  ULONG rocketLandings;
  void Reset();
};

struct PowerGraph {
  SWORD history[50];
  SWORD hi[50];
  SWORD lo[50];
  UBYTE index;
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
};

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
  UBYTE pad[3];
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
  // Takes crew member crewNum off the landing team and frees its specialist on the planet.
  void RemoveTeamMember(SWORD crewNum, BBOOL freeAnimBank);
  void ResetTeamLandings();
  void YankTeamMemberOffPlanet(UBYTE teamMemberNum);
  void YankWholeTeamOffPlanet();

  // Ethereal judgement: good points raise both tallies, bad points only the good-bad balance;
  // with a thing, sparkles (one for every 8 points, at least one) spray from it.
  void AddGood(SLONG points, Thing* at);
  void AddBad(SLONG points, Thing* at);
  // Copies everything but the base over `other` (a received player replacing a local slot).
  void OverlayInto(Player* other) const;
  BBOOL Resync() { return 1; }
  void FreeAllAllocs() {}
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
static_assert(offsetof(Player, techLevel) == 1767);
