// The level description `Planet` (639 bytes, saved inside the game state and in level headers)
// and its placed items `Stuff`.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/xy.h"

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

#pragma pack(push, 1)
// One placed item; the three bytes after `type` mean different things per type.
struct Stuff {
  XY loc;
  UBYTE type;
  UBYTE b5;
  UBYTE b6;
  UBYTE b7;
  BBOOL IsEZone() const { return type >= STUFF_EZBIOMASS && type <= STUFF_EZTEMPLE; }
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

  // Outside a conquest game 1; in one, 1 once every computer player has made its first moves.
  BBOOL AllComputersStarted() const;
};
#pragma pack(pop)

static_assert(sizeof(Stuff) == 8);
static_assert(sizeof(Planet) == 639);
static_assert(offsetof(Planet, gravity) == 21);
static_assert(offsetof(Planet, seaLevel) == 27);
static_assert(offsetof(Planet, payment) == 31);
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
