// The computer opponent's map scans: what each looks for on a visited tile, with its weights,
// thresholds and tie-breaks. Every "better" is strict, so the first of equal candidates in the
// walking order wins.
#include "kal/computer/compscans.h"
#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/world/gridtile.h"

namespace {

// isLand looks only at the low three bits of Orientation, while anyLand accepts any set bit; both
// treat a null tile as water.
BBOOL isLand(const GridTile* g) { return g && (g->Orientation & 7) != 0; }
BBOOL anyLand(const GridTile* g) { return g && g->Orientation != 0; }

// Calls f for every thing on the tile, in list order; a walk with a limit stops after the 101st.
template <class F>
void eachThing(GridTile* g, const char* limitName, F f) {
  if (!g) return;
  SLONG walked = 0;
  for (Thing* t = &g->things; t; t = &t->next) {
    if (limitName && ++walked > 101) {
      compSay("Was through loop in %s::PerGrid() more than %d times.\n", limitName, 100);
      return;
    }
    f(t);
  }
}

}  // namespace

// The altitude must exceed twice the sea level, so with a sea level of 10 a point at altitude 20
// is not dry and one at 21 is.
BBOOL CompIsDry(XY at) { return at.AltAt() > 2 * SLONG(kal.planet.seaLevel); }

// Adding 128 before the shift by 8 rounds to the nearest 256-unit tile, so x = 383 gives column 1
// and x = 384 gives column 2; both axes wrap with MAP_MASK, and the index is row-major.
SLONG CompCellOf(XY at) { return (((at.y + 128) >> 8) & MAP_MASK) * MAP_TILES + (((at.x + 128) >> 8) & MAP_MASK); }

// Depth-first flood fill over four neighbours, wrapping at the map edges. The start cell is marked
// whatever its terrain. A target of 0 or more ends the fill as soon as that cell is marked, and a
// negative target fills everything reachable.
void CompReachableCells(XY from, UBYTE impassable, std::vector<UBYTE>& reach, SLONG target) {
  reach.assign(MAP_TILES * MAP_TILES, 0);
  std::vector<SLONG> todo{CompCellOf(from)};
  reach[todo[0]] = 1;
  while (!todo.empty() && !(target >= 0 && reach[target])) {
    const SLONG c = todo.back();
    todo.pop_back();
    const SLONG cx = c % MAP_TILES, cy = c / MAP_TILES;
    const SLONG next[4] = {cy * MAP_TILES + ((cx + 1) & MAP_MASK), cy * MAP_TILES + ((cx - 1) & MAP_MASK),
                           ((cy + 1) & MAP_MASK) * MAP_TILES + cx, ((cy - 1) & MAP_MASK) * MAP_TILES + cx};
    for (const SLONG n : next) {
      if (reach[n]) continue;
      const XY corner(SWORD((n % MAP_TILES) * 256), SWORD((n / MAP_TILES) * 256));
      // The terrain is read at the cell's corner point, and a set bit in impassable for that
      // terrain blocks the cell.
      if (impassable & (1u << corner.TerrainAt())) continue;
      reach[n] = 1;
      todo.push_back(n);
    }
  }
}

BBOOL CompCanWalkTo(const PlSpec& pls, XY to) {
  // The buffer is shared by every call and is refilled each time by CompReachableCells.
  static std::vector<UBYTE> reach;
  const SLONG cell = CompCellOf(to);
  CompReachableCells(pls.loc, pls.impassableBits, reach, cell);
  return reach[cell];
}

// ---- point sampling ---------------------------------------------------------------------------

namespace {
// Any size outside 1 to 2048 falls back to 256.
UWORD saneSector(ULONG s) { return s < 1 || s > 2048 ? UWORD(256) : UWORD(s); }
}  // namespace

// sectors splits a full turn of 2048 angle units, so 8 sectors give a step of 256, and 0 sectors
// give 256 as well.
PointSample::PointSample(XY origin, ULONG rng, UBYTE sectors)
    : sectorSize(saneSector(sectors == 0 ? 256 : 2048u / sectors)), center(origin), range(rng), squareRange(rng * rng) {}

// The trailing int only picks this overload. For example, chunkSize 256 with a range of 1280 gives
// 256 * 326 / 1280 = 65; a range of 0 gives 256.
PointSample::PointSample(XY origin, ULONG rng, ULONG chunkSize, int)
    : sectorSize(saneSector(rng == 0 ? 0 : ULONG(chunkSize * 326u) / rng)),
      center(origin),
      range(rng),
      squareRange(rng * rng) {}

void PointSample::Do() {
  // The loop covers one full turn of 2048 units starting at 1280, so a step of 256 visits 1280,
  // 1536 and so on up to 3072, which is 8 samples. The table entry 512 ahead gives the x offset,
  // and the product is shifted right by 16.
  for (ULONG a = 1280; UWORD(a) < 3328; a += sectorSize) {
    const SLONG d = SLONG((a % 2048 + 2048 - 512) % 2048);
    const int64_t dx = (int64_t(range) * _lqSinTable[d + 512]) >> 16;
    const int64_t dy = (int64_t(range) * _lqSinTable[d]) >> 16;
    tgt = XY(SWORD(center.x + dx), SWORD(center.y + dy));
    g = tgt.GridtileAt();
    PerGrid();
  }
}

NewBaseScan::NewBaseScan(XY Origin, ULONG range, UBYTE pl, UBYTE numOfPoints)
    : PointSample(Origin, range, numOfPoints), origin(Origin), player(pl) {}

// The distances are measured from the sample point itself: measured from the scan's centre, which
// lies at the player's first base, the player's own base 0 would reject every sample and no
// player would ever found a second base. Every base that has buildings counts, the newest too.
void NewBaseScan::PerGrid() {
  if (!isLand(g)) return;
  Computer& me = computers[player & 3];
  // Base 0 is always counted, while later bases count only if they have buildings. A base is too
  // close when distance + margin < the required distance: with margin 768 and distanceBetweenBases
  // 10 (2560), a sample 1800 away gives 2568, so it is kept.
  const auto tooClose = [&](Computer& c, ULONG margin, ULONG distance) {
    for (UBYTE b = 0; b <= c.numberOfBases && b <= COMP_MAX_BASES; ++b)
      if ((b == 0 || c.NumOfBuildings(COMP_BUILDING_TYPES, b) > 0) &&
          tgt.RangeTo(c.CenterOfBase(b, COMP_BUILDING_TYPES)) + margin < distance)
        return true;
    return false;
  };
  for (UBYTE p = 0; p < control.NoPlayers && p < NO_PLAYERS; ++p) {
    Player& other = kal.players[p];
    if (p == player) {
      if (tooClose(me, 768, ULONG(me.personality.distanceBetweenBases) * 256)) return;
    } else if (other.computer) {
      if (tooClose(computers[p], 0, ULONG(me.personality.distanceFromEnemyBases) * 256)) return;
    } else {
      // A human player with buildings is measured from the drop site, and one without buildings
      // from the base centre.
      const XY at = other.theBase.numBuildings > 0 ? other.dropSite : other.theBase.center;
      if (tgt.RangeTo(at) < ULONG(me.personality.distanceFromEnemyBases) * 256) return;
    }
  }
  // This is set for every sample that passes, even if its score does not beat the best.
  foundAThing = 1;
  SiteScore s(tgt, ULONG(me.personality.newBaseScoreRange) * 256);
  s.Do();
  if (s.score > bestScore) bestScore = s.score, bestLoc = tgt;
}

void SiteScore::PerGrid() {
  if (!isLand(g)) return;
  // Each land tile adds its minerals plus 30, and each plant on it adds 10 more.
  score += ULONG(g->minerals) + 30;
  eachThing(g, nullptr, [&](Thing* t) {
    if (t->ttype == TT_PLANT) score += 10;
  });
}

BestForestSample::BestForestSample(XY origin, ULONG scanRange, UBYTE pl, UBYTE type, ULONG chunkSize)
    : PointSample(origin, scanRange, chunkSize, 0), player(pl), forestType(type) {}

void BestForestSample::PerGrid() {
  if (!isLand(g)) return;
  PlantScan ps(tgt, 1280, forestType, player);
  ps.Do();
  if (ps.bestValue > bestValue) {
    bestValue = ps.bestValue;
    bestPos = tgt;
    bestPlant = ps.bestType;
    foundAThing = 1;
  }
}

// ---- plants and forests -----------------------------------------------------------------------

PlantScan::PlantScan(XY at, ULONG range, UBYTE fType, UBYTE pl) : RangeScanner(at, range), forestType(fType), player(pl) {
  // Each species' bonus is food + maxNeighbours, truncated to SBYTE.
  for (int i = 0; i < 12; ++i) plantGrowth[i] = SBYTE(pSpecies[i].food + pSpecies[i].maxNeighbours);
}

void PlantScan::PerGrid() {
  // Tiles that already hold a live plant or a building add nothing. forestValue keeps summing
  // across the whole scan, so bestType is the species whose running total first moves ahead.
  if (!isLand(g) || g->GetLivePlant(0) || tgt.BuildingAt(0)) return;
  const ResearchGrid& grid = kal.players[player & 3].grid;
  const UBYTE t = UBYTE(tgt.TerrainAt() & 7);
  for (UBYTE i = 0; i < 12; ++i) {
    if (!grid.CanPlantThisSpecies(i)) continue;
    forestValue[i] += 5 * pSpecies[i].terrain[t] + plantGrowth[i];
    if (forestValue[i] > bestValue) bestValue = forestValue[i], bestType = i, foundAThing = 1;
  }
}

ForestScan::ForestScan(XY at, ULONG range, UBYTE fType, UBYTE pl) : RangeScanner(at, range), forestType(fType), player(pl) {
  for (int i = 0; i < 12; ++i)
    plantGrowth[i] = SBYTE(range + pSpecies[i].lifeSpan + pSpecies[i].maxNeighbours - pSpecies[i].seedTime);
}

void ForestScan::PerGrid() {
  const UBYTE t = UBYTE(tgt.TerrainAt() & 7);
  for (UBYTE i = 0; i < 12; ++i) {
    // A non-zero forestType weighs food and 0 weighs wood. Unlike PlantScan, this scan counts
    // every tile, whether land or water.
    const SLONG a = forestType != 0 ? pSpecies[i].food : pSpecies[i].wood;
    forestValue[i] += 3 * a + 3 * pSpecies[i].terrain[t] + plantGrowth[i];
    if (forestValue[i] > bestValue) bestValue = forestValue[i], bestType = i;
  }
}

BestForestScan::BestForestScan(XY at, ULONG scanRange, UBYTE fSize, UBYTE pl, UBYTE type)
    : PolarRangeScan(at, scanRange, fSize), player(pl), forestType(type) {}

void BestForestScan::PerGrid() {
  ForestScan fs(tgt, 1536, forestType, player);
  fs.Do();
  // The forest scan has already run when an unusable site is dropped here.
  if (foundationSize != 0 && tgt.IsFoundationSiteWrong(foundationSize)) return;
  if (fs.bestValue > bestValue) bestValue = fs.bestValue, bestPos = tgt, foundAThing = 1;
}

// ---- minerals, power and sites ----------------------------------------------------------------

void MineralScan::PerGrid() {
  if (g) minerals += g->minerals;
}

void MineScan::PerGrid() {
  // The general site check comes before the 768-range mineral tally, so sites that cannot take any
  // building skip the tally.
  if (!isLand(g) || tgt.IsFoundationSiteWrong(mineFoundationSize)) return;
  MineralScan m(tgt, 768);
  m.Do();
  // Only a site with minerals under the mine itself can take one: a site that merely has
  // minerals nearby would be proposed, refused by the builder's site check, and proposed again on
  // every later pass, so the computer would never build.
  if (tgt.IsFoundationSiteWrong(mineFoundationSize, BCID_MINE)) return;
  if (m.minerals > mostMinerals) mostMinerals = m.minerals, bestPos = tgt, foundAThing = 1;
}

void PowerScan::PerGrid() {
  if (!CompIsDry(tgt)) return;
  const UBYTE solar = UBYTE(kal.planet.solarEnergy);
  UBYTE wind = 0;
  if (kal.players[player & 3].theBase.IsBuildable(BCID_WIND)) {
    // The wind value is the site's altitude shifted right by 12 and capped at 8, so an altitude of
    // 40000 gives 9, which is capped to 8. When wind buildings are not buildable, wind stays 0.
    SLONG h = tgt.FoundationSiteAt(foundationSizes[BCID_WIND]).AltAt() >> 12;
    wind = UBYTE(h > 8 ? 8 : h);
  }
  const UBYTE power = wind > solar ? wind : solar;
  // Wind is chosen only when it is strictly stronger, so a tie goes to solar.
  const UBYTE t = wind > solar ? UBYTE(BCID_WIND) : UBYTE(BCID_SOLAR);
  foundationSize = foundationSizes[t];
  const XY site = tgt.FoundationSiteAt(foundationSize);
  if (!site.IsFoundationSiteWrong(foundationSize) && power > mostPower) {
    foundAThing = 1;
    // The best position is the snapped foundation site, not the sample point.
    bestPos = site;
    mostPower = power;
    bestType = t;
  }
}

void NearestBuildingSite::PerGrid() {
  // The first acceptable sample wins and later calls return at once. A foundationSize of 0 skips
  // the site check.
  if (foundAThing || !CompIsDry(tgt)) return;
  if (foundationSize != 0 && tgt.IsFoundationSiteWrong(foundationSize, type)) return;
  bestPos = tgt;
  foundAThing = 1;
}

void NearestPoweredBuildingSite::PerGrid() {
  if (foundAThing || !CompIsDry(tgt)) return;
  if (foundationSize != 0 && tgt.IsFoundationSiteWrong(foundationSize)) return;
  if (!kal.players[player & 3].theBase.InPowerStationRange(tgt)) return;
  bestPos = tgt;
  foundAThing = 1;
}

void NearestLand::PerGrid() {
  // This uses anyLand, so any non-zero Orientation counts as land here, unlike the isLand scans.
  if (!anyLand(g)) return;
  bestPos = tgt;
  foundAThing = 1;
  satisfied = 1;
}

void NewPowerTally::PerGrid() {
  ++tiles;
  if (anyLand(g)) ++landTiles;
}

void OldPowerTally::PerGrid() {
  if (!anyLand(g)) return;
  ++landTiles;
  const Building* b = g->GetBuilding();
  if (b && b->Valid() && b->player == player && ringRange * 256 < 1536) ++satisfiedBuildings;
}

PowerStationScan::PowerStationScan(XY at, ULONG range, UBYTE fSize, UBYTE pl)
    : PolarRangeScan(at, range, 0), threshold(computers[pl & 3].personality.locationAwareness), idx(pl) {
  foundationSize = fSize;
}

void PowerStationScan::PerGrid() {
  if (!CompIsDry(tgt)) return;
  NewPowerTally t(tgt, 2304);
  t.Do();
  if (foundationSize != 0 && tgt.IsFoundationSiteWrong(foundationSize)) return;
  // A site must have strictly more land than the best so far. With a threshold of 60, a tally of
  // 130 land tiles out of 200 gives 13000 >= 12000, which is satisfied.
  if (t.landTiles <= maxLandTiles) return;
  if (t.landTiles * 100 >= t.tiles * threshold) satisfied = 1;
  maxLandTiles = t.landTiles;
  bestPos = tgt;
  foundAThing = 1;
}

void SatisfyBuildings::Do() {
  // The stage is reset before each run, and the message is printed only when the goal is met.
  stage = 0;
  PolarRangeScan::Do();
  if (buildingsSatisfied >= buildingsToSatisfy)
    compSay("Satisfied: %d, to Satisfy: %d, stage %d\n", int(buildingsSatisfied), int(buildingsToSatisfy), int(stage));
}

void SatisfyBuildings::PerGrid() {
  if (!CompIsDry(tgt)) return;
  // The tally radius is 1536 at stage 0 and grows by 768 for each stage.
  OldPowerTally t(tgt, 768u * stage + 1536, player);
  t.Do();
  // Only a lower count is refused, so an equal count replaces the earlier site and the last of
  // equal sites wins here.
  if (tgt.IsFoundationSiteWrong(foundationSize) || t.satisfiedBuildings < buildingsSatisfied) return;
  foundAThing = 1;
  bestPos = tgt;
  buildingsSatisfied = t.satisfiedBuildings;
  maxLandTiles = t.landTiles;
}

void FindHighestBuildingSite::PerGrid() {
  if (!CompIsDry(tgt)) return;
  const UBYTE e = tgt.IsFoundationSiteWrong(foundationSize);
  // error_type keeps the code from the latest dry sample, and only codes 1 to 4 are tallied in
  // errors.
  error_type = e;
  if (e != 0) {
    if (e < 5) ++errors[e];
    return;
  }
  const SLONG alt = tgt.AltAt();
  if (alt > highestPoint) highestPoint = alt, bestPos = tgt, foundAThing = 1;
}

// ---- things near a creature or a point ----------------------------------------------------------

void ClosestTree::PerGrid() {
  // Foundation tiles are skipped, and distances are compared squared against loc, with ties
  // keeping the earlier plant.
  if (!g || g->IsFoundation()) return;
  eachThing(g, nullptr, [&](Thing* t) {
    if (t->ttype != TT_PLANT) return;
    const ULONG d = t->loc.SquareRangeTo(loc);
    if (d < closestDistance) {
      closestDistance = d;
      closestPlant = static_cast<Plant*>(t);
      foundAThing = 1;
      satisfied = 1;
    }
  });
}

void ClosestDeadCreature::PerGrid() {
  if (!g || g->IsFoundation()) return;
  eachThing(g, "closestDeadCreature", [&](Thing* t) {
    // A creature counts only if it is valid, of creature type and dead.
    if (t->ttype != TT_CREATURE || !t->Valid() || !t->IsDead()) return;
    const ULONG d = t->loc.SquareRangeTo(loc);
    if (d < closestDistance) {
      closestDistance = d;
      closestDeadCreature = static_cast<Creature*>(t);
      foundAThing = 1;
      satisfied = 1;
    }
  });
}

void CountTrees::PerGrid() {
  eachThing(g, "CountTrees", [&](Thing* t) {
    if (t->ttype == TT_PLANT) ++trees;
  });
}

void ChopTreeScan::PerGrid() {
  if (!g) return;
  // This scan changes the world: it chops down the live plant on every tile it visits.
  if (Plant* p = g->GetLivePlant(0)) p->ChopDown();
}

// ---- base awareness ---------------------------------------------------------------------------

BaseAwarenessScan::BaseAwarenessScan(BaseScan& bScan, XY xy, ULONG rng, UBYTE pl)
    : TimeSliceScan(bScan, xy, rng),
      baseNo(bScan.baseNo),
      aware(&computers[pl & 3].baseAwareness[bScan.baseNo < 6 ? bScan.baseNo : 0]),
      player(&kal.players[pl & 3]),
      comp(&computers[pl & 3]),
      center(xy) {}

// The direction is masked to 2048 units and split into eight sectors 256 wide, so a direction of
// 700 falls in sector 2.
UBYTE BaseAwarenessScan::PointInSector(XY c, XY point) { return UBYTE((c.DirTo(point) & 2047) / 256); }

void BaseAwarenessScan::PerGrid() {
  // The counters are written straight into the computer's awareness record and are never reset
  // here, so they build up over every tile visited.
  BaseAwareness& a = *aware;
  eachThing(g, nullptr, [&](Thing* t) {
    if (!t->Valid() || t->ttype == TT_EFFECT || t->IsDead()) return;
    const BBOOL enemy = comp->IsEnemy(t);
    switch (t->ttype) {
      case TT_CREATURE: {
        const Creature* c = static_cast<Creature*>(t);
        // A species number of 25 or more falls back to row 0.
        const UBYTE s = c->species < 25 ? c->species : 0;
        if (enemy) {
          a.enemyCreatures = UWORD(a.enemyCreatures + 1);
          a.enemyAttack += cInfo[s][C_JOB_FIGHT];
          a.enemyDefence += cInfo[s][C_JOB_DEFENCE];
          break;
        }
        a.friendlyCreatures = UWORD(a.friendlyCreatures + 1);
        a.myDefence += cInfo[s][C_JOB_DEFENCE];
        const SWORD n = SWORD(c - kal.creatures);
        // The creature's number comes from its position in kal.creatures, and a number out of
        // range gives job 0.
        const UBYTE job = n >= 0 && n < MAX_CREATURES ? creatureInfo[n].Job() : 0;
        if (job == C_JOB_WORK)
          a.myWork += cInfo[s][C_JOB_WORK];
        else if (job == C_JOB_BUILD)
          a.myBuild += cInfo[s][C_JOB_BUILD];
        else if (job == C_JOB_FIGHT)
          a.myAttack += cInfo[s][C_JOB_FIGHT];
        else
          compSay("Check out species type %d's jobPri list. Something is not right.\n", int(c->species));
        break;
      }
      case TT_PLANT: {
        const PSpecies& ps = static_cast<Plant*>(t)->Species();
        a.vegi += ps.food;
        a.treesInForest += 1;
        const UBYTE o = PointInSector(center, t->loc);
        a.forestDir[o] = UWORD(a.forestDir[o] + ps.wood);
        break;
      }
      case TT_PLS:
        if (enemy) {
          a.enemySpec = UBYTE(a.enemySpec + 1);
          const UBYTE cl = static_cast<PlSpec*>(t)->SpecClass();
          // Any class of 4 or above adds no threat.
          a.specThreat = UWORD(a.specThreat + (cl < 4 ? specThreatScores[cl] : 0));
        }
        break;
      case TT_BUILDING:
        if (enemy) {
          const Building* b = static_cast<Building*>(t);
          a.enemyBuildings = UWORD(a.enemyBuildings + 1);
          // Buildings whose type is out of range add nothing, and a stage above 2 is scored as
          // stage 2.
          if (b->type < COMP_BUILDING_TYPES) a.buildingThreat += ULONG(SLONG(buildThreatScores[b->type][b->stage < 3 ? b->stage : 2]));
        }
        break;
      default:
        break;
    }
  });
}

// There is one row per building type, and each row's three columns are chosen by the building's
// clamped stage.
const SWORD buildThreatScores[COMP_BUILDING_TYPES][3] = {
    {150, 300, 450}, {100, 175, 225}, {40, 70, 100}, {150, 200, 250}, {60, 100, 150}, {20, 40, 60},   {20, 30, 40},
    {30, 50, 70},    {20, 30, 40},    {75, 100, 125}, {75, 150, 225}, {100, 150, 200}, {100, 150, 200}, {20, 40, 60},
};

// This table is indexed by SpecClass 0 to 3.
const UBYTE specThreatScores[4] = {40, 5, 35, 75};
