// The computer opponent's map scans: each is built with a centre, a range and a few parameters,
// run once (`Do`) and then read. The box scans draw two synchronised numbers when they are built
// (the framework picks the box's walking direction from them), so every machine must build the
// same scans in the same order; the ring, time-sliced and point-sampling scans draw nothing.
#pragma once
#include <vector>

#include "kal/computer/computer.h"
#include "kal/world/scan.h"

struct GridTile;
class Plant;

// Whether the terrain at a point lies above the sea (twice the planet's sea level).
BBOOL CompIsDry(XY at);

// A point's cell: the tile corner nearest it, whose terrain it has (an index into a reach map).
SLONG CompCellOf(XY at);
// The cells a walker kept off the terrains `impassable` reaches from `from` over passable cells,
// side by side, across the map's wrapping edges too (one entry per cell, 1 where it reaches). With
// a `target` cell the search stops once it is reached, the map beyond it left partly unmarked.
void CompReachableCells(XY from, UBYTE impassable, std::vector<UBYTE>& reach, SLONG target = -1);
// Whether a specialist can walk from where he stands to `to` (buildings aside).
BBOOL CompCanWalkTo(const PlSpec& pls, XY to);

// Samples one point per sector on a circle of radius `range` around `center`, going once around
// from direction 1280 (directions clockwise from north, 2048 to a turn).
class PointSample {
 public:
  BBOOL foundAThing = 0;
  UWORD sectorSize;
  XY center;
  XY tgt;
  ULONG range;
  ULONG squareRange;
  GridTile* g = nullptr;

  PointSample(XY origin, ULONG rng, UBYTE sectors);
  // The sector size from a chunk length along the circle.
  PointSample(XY origin, ULONG rng, ULONG chunkSize, int);
  virtual ~PointSample() = default;
  virtual void PerGrid() = 0;
  void Do();
};

// Where a new base should go: the sample point with the best site score that keeps the distances
// the personality asks from the player's own bases and from the other players'.
class NewBaseScan : public PointSample {
 public:
  ULONG bestScore = 0;
  XY bestLoc;
  XY origin;
  UBYTE player;
  NewBaseScan(XY Origin, ULONG range, UBYTE pl, UBYTE numOfPoints);
  void PerGrid() override;
};

// The sample point whose surroundings suit the player's plantable species best.
class BestForestSample : public PointSample {
 public:
  XY bestPos;
  UBYTE bestPlant = 12;
  UBYTE player;
  UBYTE forestType;
  SLONG bestValue = 0;
  BestForestSample(XY origin, ULONG scanRange, UBYTE pl, UBYTE type, ULONG chunkSize);
  void PerGrid() override;
};

// One time slice of the walk that fills a base's awareness record.
class BaseAwarenessScan : public TimeSliceScan {
 public:
  UBYTE baseNo;
  BaseAwareness* aware;
  Player* player;
  Computer* comp;
  XY center;
  BaseAwarenessScan(BaseScan& bScan, XY xy, ULONG rng, UBYTE player);
  void PerGrid() override;
  // The octant 0 to 7 of a point seen from center.
  static UBYTE PointInSector(XY center, XY point);
};

class ForestScan : public RangeScanner {
 public:
  SLONG bestValue = 0;
  UBYTE bestType = 0;
  UBYTE foundationSize = 0;
  UBYTE forestType;
  UBYTE player;
  SLONG forestValue[12] = {};
  SBYTE plantGrowth[12];
  ForestScan(XY at, ULONG range, UBYTE fType, UBYTE pl);
  void PerGrid() override;
};

class PlantScan : public RangeScanner {
 public:
  SLONG bestValue = -1;
  UBYTE bestType = 12;
  UBYTE forestType;
  UBYTE player;
  SLONG forestValue[12] = {};
  SBYTE plantGrowth[12];
  PlantScan(XY at, ULONG range, UBYTE fType, UBYTE pl);
  void PerGrid() override;
};

class BestForestScan : public PolarRangeScan {
 public:
  XY bestPos;
  UBYTE player;
  UBYTE forestType;
  SLONG bestValue = 0;
  BestForestScan(XY at, ULONG scanRange, UBYTE fSize, UBYTE pl, UBYTE type);
  void PerGrid() override;
};

class MineralScan : public RangeScanner {
 public:
  ULONG minerals = 0;
  MineralScan(XY at, ULONG scanRange) : RangeScanner(at, scanRange) {}
  void PerGrid() override;
};

class MineScan : public RangeScanner {
 public:
  XY bestPos;
  ULONG mostMinerals = 0;
  UBYTE mineFoundationSize;
  MineScan(XY at, ULONG scanRange, UBYTE fSize) : RangeScanner(at, scanRange), mineFoundationSize(fSize) {}
  void PerGrid() override;
};

class PowerScan : public PolarRangeScan {
 public:
  XY bestPos;
  UBYTE bestType = 0;
  UBYTE mostPower = 0;
  UBYTE player;
  PowerScan(XY at, ULONG scanRange, UBYTE pl) : PolarRangeScan(at, scanRange, 1), player(pl) {}
  void PerGrid() override;
};

class NearestBuildingSite : public PolarEverythingScan {
 public:
  XY bestPos;
  UBYTE type;
  NearestBuildingSite(XY origin, ULONG scanRange, ULONG innerRng, UBYTE fSize, UBYTE bType = COMP_BUILDING_TYPES)
      : PolarEverythingScan(origin, scanRange, innerRng, fSize, 0xFF, 1), type(bType) {}
  void PerGrid() override;
};

class NearestPoweredBuildingSite : public PolarRangeScan {
 public:
  XY bestPos;
  UBYTE player;
  NearestPoweredBuildingSite(XY origin, ULONG scanRange, UBYTE fSize, UBYTE pl)
      : PolarRangeScan(origin, scanRange, fSize), player(pl) {}
  void PerGrid() override;
};

class NearestLand : public PolarRangeScan {
 public:
  XY bestPos;
  NearestLand(XY origin, ULONG scanRange) : PolarRangeScan(origin, scanRange, 0) {}
  void PerGrid() override;
};

class OldPowerTally : public PolarRangeScan {
 public:
  UBYTE satisfiedBuildings = 0;
  ULONG landTiles = 0;
  UBYTE player;
  OldPowerTally(XY at, ULONG scanRange, UBYTE pl) : PolarRangeScan(at, scanRange, 3), player(pl) {}
  void PerGrid() override;
};

class NewPowerTally : public RangeScanner {
 public:
  ULONG landTiles = 0;
  ULONG tiles = 0;
  NewPowerTally(XY at, ULONG scanRange) : RangeScanner(at, scanRange) {}
  void PerGrid() override;
};

class PowerStationScan : public PolarRangeScan {
 public:
  XY bestPos;
  ULONG maxLandTiles = 0;
  ULONG threshold;
  UBYTE idx;
  PowerStationScan(XY at, ULONG range, UBYTE fSize, UBYTE pl);
  void PerGrid() override;
};

class SatisfyBuildings : public PolarRangeScan {
 public:
  XY bestPos;
  UBYTE stage = 0;
  UBYTE buildingsToSatisfy;
  UBYTE buildingsSatisfied = 0;
  ULONG maxLandTiles = 0;
  UBYTE player;
  SatisfyBuildings(XY origin, ULONG scanRange, UBYTE fSize, UBYTE needingPower, UBYTE pl)
      : PolarRangeScan(origin, scanRange, fSize), buildingsToSatisfy(needingPower), player(pl) {}
  void PerGrid() override;
  void Do();
};

class SiteScore : public RangeScanner {
 public:
  ULONG score = 0;
  SiteScore(XY origin, ULONG range) : RangeScanner(origin, range) {}
  void PerGrid() override;
};

class ClosestTree : public PolarRangeScan {
 public:
  Plant* closestPlant = nullptr;
  ULONG closestDistance = 1u << 30;
  XY loc;
  ClosestTree(XY crLoc, ULONG range) : PolarRangeScan(crLoc, range, 0), loc(crLoc) {}
  void PerGrid() override;
};

class ClosestDeadCreature : public PolarRangeScan {
 public:
  Creature* closestDeadCreature = nullptr;
  ULONG closestDistance = 1u << 30;
  XY loc;
  ClosestDeadCreature(XY crLoc, ULONG range) : PolarRangeScan(crLoc, range, 0), loc(crLoc) {}
  void PerGrid() override;
};

class CountTrees : public RangeScanner {
 public:
  SLONG trees = 0;
  CountTrees(XY origin, ULONG range) : RangeScanner(origin, range) {}
  void PerGrid() override;
};

class ChopTreeScan : public RangeScanner {
 public:
  ChopTreeScan(XY origin, ULONG scanRange) : RangeScanner(origin, scanRange) {}
  void PerGrid() override;
};

class FindHighestBuildingSite : public RangeScanner {
 public:
  XY bestPos;
  UWORD errors[5] = {};  // by error kind 1 to 4
  UBYTE error_type = 0;
  SLONG highestPoint = 0;
  UBYTE foundationSize;
  FindHighestBuildingSite(XY origin, ULONG scanRange, UBYTE fSize)
      : RangeScanner(origin, scanRange), foundationSize(fSize) {}
  void PerGrid() override;
};

// The site search's answer: where to build, and what (14: nothing).
struct BestBuilding {
  XY loc;
  UBYTE type = COMP_BUILDING_TYPES;
};

constexpr UBYTE COMP_SOLAR_OR_WIND = 15;  // the better of a solar collector and a wind generator

enum CompAction : SBYTE { COMP_ACTION_NONE = -1, COMP_ACTION_BUILD = 0, COMP_ACTION_UPGRADE = 1,
                          COMP_ACTION_FIX = 2, COMP_ACTION_WRECK = 3 };

// Score for building the first of a type in a base, then for upgrading to stage 1 and 2.
extern const UBYTE upgradeScores[COMP_BUILDING_TYPES][3];

// What an idle architect of a computer player does: emergencies first, then the best missing
// building or the best upgrade, repair or wreck, else a look for a new base. Made for one
// specialist pass and shared by its architects.
class BuildPriority {
 public:
  Computer* computer = nullptr;
  UBYTE type = 0;
  UBYTE idx = 0;
  UWORD powerNeeded = 0;
  BBOOL newBaseThisTurn = 0;

  BuildPriority() = default;
  BuildPriority(Computer* c) : computer(c), idx(c->idx) {}
  UBYTE BuildHighestPri(PlSpec* pls);
  UBYTE Emergency(PlSpec* pls);
  UBYTE Basic(PlSpec* pls);
  UBYTE BuildingPersonality(PlSpec* pls, SBYTE personality);
  UBYTE Build(PlSpec* pls, UBYTE type, UBYTE baseNo);
  BestBuilding FindBestLoc(UBYTE building, UBYTE baseNo);

 private:
  // Looks for a new base site from base 1 (or the drop site); 1 when one was found.
  BBOOL SeekNewBase();
  // Whether the power steps pass over `type`, backed off: only where its site, sought again,
  // would hold the architect for good (one base).
  BBOOL PassesOverBackedOff(UBYTE type) const;
};
