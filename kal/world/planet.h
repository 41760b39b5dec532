// The level description `Planet` (639 bytes, saved inside the game state and in level headers),
// its placed items `Stuff`, and the generator that turns a level into a world.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"

class Plant;
class Creature;
class Building;
struct TheBase;

enum StuffType : UBYTE {
  STUFF_NOTHING = 0,
  STUFF_FOREST = 1,
  STUFF_HERD = 2,
  STUFF_CRATER = 3,
  STUFF_MINERALS = 4,
  STUFF_BUILDING = 5,
  STUFF_COMP_GPOINT = 6,
  STUFF_EZBIOMASS = 7,
  STUFF_EZDINO = 8,
  STUFF_EZCRAB = 9,
  STUFF_EZFROG = 10,
  STUFF_EZBIRD = 11,
  STUFF_EZMULE = 12,
  STUFF_EZTEMPLE = 13,
  MAX_STUFF_TYPES = 14
};

constexpr SLONG MAX_STUFF = 64;
constexpr SLONG MAX_DROPSITES = 8;
// A forest of this species takes its plants from the terrain at the item's place.
constexpr UBYTE FOREST_BY_TERRAIN = 12;
// MakeForest's species for a mineral deposit: rock tiles, no trees.
constexpr UBYTE FOREST_MINERALS = 255;

#pragma pack(push, 1)
// One placed item; the three bytes after `type` mean different things per type:
//   forest     b5 species (bits 0-4)            b7 number of trees
//   herd       b5 species (0-4), owner (5-7)    b6 quality          b7 number of creatures
//   building   b5 building type                 b6 stage (0-3), owner (4-7)   b7 build percent
//   guard pt   b5 guard point number
//   zone       b5 score                         b6 zone slot linked to        b7 size in tiles
struct Stuff {
  XY loc;
  UBYTE type;
  UBYTE b5;
  UBYTE b6;
  UBYTE b7;
  BBOOL IsEZone() const { return type >= STUFF_EZBIOMASS && type <= STUFF_EZTEMPLE; }
  UBYTE Species() const { return UBYTE(b5 & 0x1F); }
  UBYTE HerdOwner() const { return UBYTE(b5 >> 5); }
  UBYTE BuildingStage() const { return UBYTE(b6 & 0x0F); }
  UBYTE BuildingOwner() const { return UBYTE(b6 >> 4); }
};

struct Planet {
  CBYTE name[18];
  UBYTE levelNumber;
  UBYTE planetClass;
  UBYTE orbit;
  SWORD gravity;
  SWORD solarEnergy;
  SWORD meanTemp;
  SWORD seaLevel;
  UWORD flags;
  ULONG payment;
  UWORD seed;
  SWORD startAlt;
  UWORD scaler;
  UBYTE nothing;
  UWORD biomass;
  UWORD initialBad;
  UWORD victoryCreatures;
  UWORD etherealBadLimit;
  UWORD etherealVisit;
  UWORD etherealBonusMono;
  XY dropSites[MAX_DROPSITES];
  Stuff stuff[MAX_STUFF];
  XY boundaries[2];
  UWORD victoryGoop;
  UWORD victoryEnemyBuildings;
  SLONG victoryEPoints;
  UBYTE etherealStrictness;
  XY terraformXY;
  UWORD computerStartOnTurn[3];
  UBYTE specsWantedInTeam[4];
  UBYTE specialistsAllowed;
  UBYTE specActionsAllowed[4];
  ULONG rescuedOnTurn;
  UBYTE victoryFlags;

  // Builds the world of this level: clears the things, grows the terrain from the seed, picks
  // the block graphics, places the items, lights the map and takes over the Ethereal zones.
  // The tile operations read the level from `kal.planet`, so this is called on that record.
  void Generate();
  // Frees every plant, creature and building, resets the four players; biomass 0.
  void ClearStuff();
  // Fill the first free item slot; nothing when all 64 are in use.
  void PlaceStuff(XY loc, UBYTE type, UBYTE species, UBYTE player = 4, UBYTE size = 10);
  void PlaceStuff(Stuff* newStuff);
  // Places forests, herds, mineral deposits and buildings of the item list.
  void MakeStuff();
  void MakeForest(XY loc, UBYTE species, UBYTE amount = 15);
  void MakeHerd(Stuff& stuff);
  void MakeBuilding(Stuff& stuff);
  void SlapBuildingDown(XY loc, UBYTE type, UBYTE stage, UBYTE buildScale, UBYTE pNum);
  // Outside a conquest game, puts the first four drop sites in a random order.
  void ShuffleLZs();
  // Outside a conquest game 1; in one, 1 once every computer player has made its first moves.
  BBOOL AllComputersStarted() const;
  // The mission briefing for a tech level, written into str (at most size bytes, terminated): in
  // a campaign game the text of tech levels 0 to 4, the planets of those levels; otherwise, and
  // from tech level 5 on, the text of the level's goal. The first form briefs the game being
  // played (a campaign game when the control flags say so); the second the kind given, for a
  // screen that shows a planet before its game begins.
  char* GetMissionBriefingString(char* str, UBYTE techLevel, ULONG size = 256);
  char* GetMissionBriefingString(char* str, UBYTE techLevel, ULONG size, BBOOL campaign);
};
#pragma pack(pop)

static_assert(sizeof(Stuff) == 8);
static_assert(sizeof(Planet) == 639);
static_assert(offsetof(Planet, gravity) == 21);
static_assert(offsetof(Planet, seaLevel) == 27);
static_assert(offsetof(Planet, payment) == 31);
static_assert(offsetof(Planet, seed) == 35);
static_assert(offsetof(Planet, scaler) == 39);
static_assert(offsetof(Planet, biomass) == 42);
static_assert(offsetof(Planet, dropSites) == 54);
static_assert(offsetof(Planet, stuff) == 86);
static_assert(offsetof(Planet, boundaries) == 598);
static_assert(offsetof(Planet, victoryGoop) == 606);
static_assert(offsetof(Planet, terraformXY) == 615);
static_assert(offsetof(Planet, computerStartOnTurn) == 619);
static_assert(offsetof(Planet, specsWantedInTeam) == 625);
static_assert(offsetof(Planet, rescuedOnTurn) == 634);
static_assert(offsetof(Planet, victoryFlags) == 638);

// The fields an older save lacks: they sit at the end of the record.
constexpr ULONG PLANET_NEW_TAIL = sizeof(Planet) - offsetof(Planet, specsWantedInTeam);
static_assert(PLANET_NEW_TAIL == 14);

// The default planet copied into `kal` at start-up.
extern Planet planet;

// ---- terrain generation ------------------------------------------------------------------------

// The terrain generator, separate from the synchronised one: its seed, the range and offset of
// the current fractal level, and the highest raw height written.
extern UWORD randseed;
extern SWORD randmod;
extern SWORD randsub;
extern SLONG highestAlt;

// One terrain draw: randseed := randseed * 9377 + 9439 in 16 bits, then randseed mod n (n taken
// unsigned; a range of 0 still draws and gives 0).
UWORD TerrainRnd(UWORD n);

// The passes of Planet::Generate, in its order.
void initialise_map();
void fractal_map();
// fractal_map in its two halves: the raw fractal from a seed and a corner height, then the
// scaling of every corner to the level's height scale.
void FractalHeights(UWORD seed, SWORD startAlt);
void ScaleHeights(UWORD scaler);
void GrowWorld();
void FlattenShores();
void ensure_no_overlaps();
void pick_blocks();
void shade_map();

// Corner terrain types (NW, NE, SE, SW) that block graphic i draws.
struct Corners {
  UBYTE Cnw, Cne, Cse, Csw;
};
constexpr SLONG NUM_CORNER_ROWS = 160;
extern const Corners corners[NUM_CORNER_ROWS];

// Up to four blocks (with orientation codes) that can draw one combination of corner types.
struct OriBlock {
  UBYTE Count;
  UBYTE Block[4];
  UBYTE Orient[4];
};
constexpr SLONG NUM_BLOCK_KEYS = 4096;
// Candidates by key NW << 9 | NE << 6 | SE << 3 | SW.
extern OriBlock blockCandidates[NUM_BLOCK_KEYS];
inline UWORD BlockKey(UBYTE nw, UBYTE ne, UBYTE se, UBYTE sw) {
  return UWORD(((nw & 7) << 9) | ((ne & 7) << 6) | ((se & 7) << 3) | (sw & 7));
}
// Builds the candidate table from `corners` and the block choice table `v_how` from it.
void GenerateBlockTable();

// ---- operations of other modules -----------------------------------------------------------------

// What generation needs of the plant, creature, base and building modules, which install their
// members at start-up. A null member (a program without the simulation) falls back to the
// world's own form named beside it.
struct PlanetHooks {
  // Plant::Create; null: no plant is made (the tree is still counted).
  Plant* (*createPlant)(UBYTE plyr, UBYTE species, XY xy) = nullptr;
  // Creature::Create; null: no creature is made.
  Creature* (*createCreature)(UBYTE plyr, UBYTE species, XY xy, UBYTE quality, Creature* parent) = nullptr;
  // Creature::Free, called once the creature is off its tile; null: references dropped, slot
  // freed, count lowered.
  void (*freeCreature)(Creature* c) = nullptr;
  // Building::Free; null: footprint cleared, unlinked, references dropped, slot freed.
  void (*freeBuilding)(Building* b) = nullptr;
  // TheBase::StartFoundation for a building of `type` at `site`, giving the foundation height;
  // null: the footprint is marked and the height is the mean of its rim corners.
  SWORD (*startFoundation)(TheBase& base, UBYTE type, XY site) = nullptr;
  // TheBase::AddNewBuilding; null: no building is made.
  Building* (*addNewBuilding)(TheBase& base, UBYTE type, XY xy) = nullptr;
  // Building::FinishBuilding; null: the stage is completed in the record.
  void (*finishBuilding)(Building* b) = nullptr;
  // Building::DisableBuilding; null: a gene lab's growth stops, a shield goes down.
  void (*disableBuilding)(Building* b) = nullptr;
};
extern PlanetHooks planetHooks;
