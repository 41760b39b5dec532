#include "tools/lib/levels_data.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>
#include "kal/computer/computer.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/screens/levelfile.h"
#include "kal/sim/building.h"
#include "kal/sim/plant.h"
#include "kal/world/geometry.h"
#include "kal/world/gridtile.h"
#include "kal/world/planet.h"
#include "LIBRARY7/DOS/lqfile.h"
#include "platform/dos/files.h"
#include "tools/lib/campaign_goals.h"
#include "tools/lib/file_writer.h"
#include "tools/lib/personality_data.h"

namespace tools {

namespace {

const char* const kCampaignNames[kPlaceholderCampaignLevels] = {
    "Arrakor", "Belthane", "Corvo", "Dunmere", "Essik", "Faralon", "Gethra", "Hollin",
    "Istavar", "Jorrun", "Kelvane", "Lutheria", "Morrow", "Nesk", "Ophira", "Prell",
    "Quillon", "Rhesa", "Sarkand", "Tolvar", "Umbrel", "Vashti", "Wendril", "Xantho"};

const char* const kCustomNames[kPlaceholderCustomLevels] = {
    "Verdance", "Tessaly",  "Okrin Flats", "Mirewater", "Caldera",  "Sunreach", "Brindle", "Hollowmere", "Ashgrove",
    "Pellucid", "Dunmarrow", "Greywater", "Thornvale", "Lumen",    "Saltpan",  "Emberfall", "Quillon", "Frostmere",
    "Rookstone", "Vesper",  "Last Light"};

// The computer rivals of each level: the campaign's as its goals say; the first half of the
// custom levels (and the editor's level 0) have none, the rest one, two or three in turn.
int rivals(UBYTE type, int n) {
  if (type == MAPTYPE_CUSTOM) return n <= 10 ? 0 : 1 + (n - 11) % 3;
  return campaignRivals(n);
}

// The levels are written through the editor's own save, which reads the personality files and
// writes the level and its header through the game's file layer: while they are written the
// installation folder is the current drive's root. A drive mounted before is put back as it was.
class InstallationDrive {
 public:
  explicit InstallationDrive(const std::string& folder) {
    current_ = pc::dos::currentDrive();
    if (current_ > 0 && pc::dos::isMounted(current_)) {
      oldRoot_ = pc::dos::hostRoot(current_);
      if (pc::dos::getcwd(cwd_, sizeof cwd_) < 0) cwd_[0] = 0;
    }
    const int drive = current_ > 0 ? current_ : 3;
    std::error_code ec;
    const std::filesystem::path want = std::filesystem::weakly_canonical(folder, ec);
    if (!oldRoot_.empty() && std::filesystem::weakly_canonical(oldRoot_, ec) == want) {
      // Already the drive's root: only the current directory must be its top.
      ok_ = pc::dos::chdir("\\") == 0;
      return;
    }
    ok_ = pc::dos::mount(drive, folder) && pc::dos::setCurrentDrive(drive);
  }
  ~InstallationDrive() {
    if (!oldRoot_.empty()) {
      pc::dos::mount(current_, oldRoot_);
      pc::dos::setCurrentDrive(current_);
      if (cwd_[0]) pc::dos::chdir(cwd_);
    }
  }
  bool ok() const { return ok_; }

 private:
  int current_ = 0;
  std::string oldRoot_;
  char cwd_[pc::dos::kMaxPath] = {};
  bool ok_ = false;
};

// The plant species that grows best on a terrain type (the fastest growth there; of equals, the one
// with the most wood, then the first), of those that never seed onto bare rock, where the mineral
// deposits lie, unless `anyRock`; 255 when none grows there.
UBYTE BestPlantFor(UBYTE terrain, bool anyRock = false) {
  UBYTE best = 255;
  for (UBYTE k = 0; k < MAX_PSPECIES; ++k) {
    const PSpecies& a = pSpecies[k];
    if ((!anyRock && a.terrain[TERRAIN_ROCK] >= 0) || a.terrain[terrain & 7] <= 0) continue;
    const PSpecies* b = best == 255 ? nullptr : &pSpecies[best];
    if (!b || a.terrain[terrain & 7] > b->terrain[terrain & 7] ||
        (a.terrain[terrain & 7] == b->terrain[terrain & 7] && a.wood > b->wood))
      best = k;
  }
  return best;
}

// The ground of a planet being laid out, read as a level designer reads it: a tile is dry when none
// of its four corners is water or shallows, the ground that a building's foundation needs (the
// building check refuses a footprint with such a corner, and the column east and row south of it).
// The dry height was the sea level and 1024 compared with the height at a tile's middle, which is
// twice a corner's height while the sea level is a corner's: ground below the sea passed as dry,
// and landing zones, deposits and forests were laid in water. The corners' terrain is what the
// building check reads.
// The eight directions, east first and clockwise on the map.
const SLONG dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};

class Ground {
 public:
  // The middle of the tile (tx, ty), wrapping round the map.
  static XY Tile(SLONG tx, SLONG ty) {
    return XY(SWORD((tx & MAP_MASK) * 256 + 128), SWORD((ty & MAP_MASK) * 256 + 128));
  }
  // The distance between two tile coordinates the shorter way round the wrapping map.
  static SLONG Wrapped(SLONG a, SLONG b) {
    const SLONG d = std::abs(a - b) & MAP_MASK;
    return std::min(d, SLONG(MAP_TILES) - d);
  }
  // The distance in tiles from the tile (tx, ty) to the one holding `o`, the greater of the two
  // wrapped distances.
  static SLONG Gap(SLONG tx, SLONG ty, XY o) { return std::max(Wrapped(tx, o.x >> 8), Wrapped(ty, o.y >> 8)); }
  // Reads which tiles are dry in the world as it stands.
  void Survey() {
    dry_.assign(size_t(MAP_TILES) * MAP_TILES, 0);
    const auto land = [](SLONG x, SLONG y) { return kal.grid[y & MAP_MASK][x & MAP_MASK].Type() > TERRAIN_SHALLOW; };
    for (SLONG ty = 0; ty < MAP_TILES; ++ty)
      for (SLONG tx = 0; tx < MAP_TILES; ++tx)
        dry_[size_t(ty * MAP_TILES + tx)] = land(tx, ty) && land(tx + 1, ty) && land(tx, ty + 1) && land(tx + 1, ty + 1);
  }
  bool Dry(SLONG tx, SLONG ty) const { return dry_[size_t((ty & MAP_MASK) * MAP_TILES + (tx & MAP_MASK))] != 0; }
  // Dry on the tile and on the tiles every two steps out to reach in the eight directions: with
  // reach 2 every corner of the 5 by 5 tiles round it is land, so that a building of three by three
  // tiles stands on it or on any tile beside it.
  bool DryAround(SLONG tx, SLONG ty, SLONG reach) const {
    if (!Dry(tx, ty)) return false;
    for (SLONG dir = 0; dir < 8; ++dir)
      for (SLONG r = 2; r <= reach; r += 2)
        if (!Dry(tx + r * dx[dir], ty + r * dy[dir])) return false;
    return true;
  }
  // Dry on every tile within reach of the tile.
  bool DryBlock(SLONG tx, SLONG ty, SLONG reach) const {
    for (SLONG oy = -reach; oy <= reach; ++oy)
      for (SLONG ox = -reach; ox <= reach; ++ox)
        if (!Dry(tx + ox, ty + oy)) return false;
    return true;
  }
  // The room for a base: the dry tiles among the 13 by 13 round a tile.
  SLONG Room(SLONG tx, SLONG ty) const {
    SLONG n = 0;
    for (SLONG oy = -6; oy <= 6; ++oy)
      for (SLONG ox = -6; ox <= 6; ++ox) n += Dry(tx + ox, ty + oy);
    return n;
  }

 private:
  std::vector<UBYTE> dry_;
};

// How far from its landing zone a player's mines may stand, in tiles, and how many mines its zone
// has room for on crystals within that reach.
constexpr SLONG kMineReach = 12;
constexpr SLONG kMinesWanted = 3;
// At most this many worlds are made to try places for one zone's deposit.
constexpr int kWorldsTried = 24;
// A forest whose trees must stay off every zone's crystals tries more places on a crowded planet.
constexpr int kForestWorldsTried = 96;

// The mines that can stand together within kMineReach tiles of a landing zone in the world as it
// stands: of the crystal tiles that the building check lets a mine be centred on, nearest first,
// each whose footprint meets none taken before (a footprint on another's is refused).
SLONG MinesNear(XY site) {
  const SLONG sx = site.x >> 8, sy = site.y >> 8, size = foundationSizes[BCID_MINE];
  std::vector<std::pair<SLONG, SLONG>> taken;
  for (SLONG d = 0; d <= kMineReach; ++d)
    for (SLONG oy = -d; oy <= d; ++oy)
      for (SLONG ox = -d; ox <= d; ++ox) {
        if (std::max(std::abs(ox), std::abs(oy)) != d) continue;
        const SLONG tx = (sx + ox) & MAP_MASK, ty = (sy + oy) & MAP_MASK;
        if (kal.grid[ty][tx].minerals <= 1 ||
            Ground::Tile(tx, ty).IsFoundationSiteWrong(UBYTE(size), BCID_MINE) != XYFNDERR_NONE)
          continue;
        bool meets = false;
        for (const auto& [kx, ky] : taken) meets = meets || (std::abs(kx - ox) < size && std::abs(ky - oy) < size);
        if (!meets) taken.emplace_back(ox, oy);
      }
  return SLONG(taken.size());
}

// The item into the first free stuff slot; null when all are taken.
Stuff* PlaceItem(const Stuff& item) {
  for (Stuff& s : kal.planet.stuff)
    if (s.type == STUFF_NOTHING) return &(s = item);
  return nullptr;
}

// The crystal tiles within kMineReach tiles of a landing zone, in the world as it stands, on which
// the building check refuses a mine for the trees on its footprint: a tree on the crystals, or on a
// tile beside them, takes a mine site a new player would have found at landing.
SLONG SitesSpoiledNear(XY site) {
  const SLONG sx = site.x >> 8, sy = site.y >> 8, size = foundationSizes[BCID_MINE];
  SLONG spoiled = 0;
  for (SLONG oy = -kMineReach; oy <= kMineReach; ++oy)
    for (SLONG ox = -kMineReach; ox <= kMineReach; ++ox) {
      const SLONG tx = (sx + ox) & MAP_MASK, ty = (sy + oy) & MAP_MASK;
      if (kal.grid[ty][tx].minerals > 1 &&
          Ground::Tile(tx, ty).IsFoundationSiteWrong(UBYTE(size), BCID_MINE) == XYFNDERR_TREES)
        ++spoiled;
    }
  return spoiled;
}

// What a landing zone offers a new player at landing: the mines that stand together on its
// crystals, and the mine sites there that trees take.
struct ZoneSites {
  SLONG mines[NO_PLAYERS];
  SLONG spoiled[NO_PLAYERS];
};

ZoneSites SitesNow() {
  ZoneSites z;
  for (SLONG j = 0; j < NO_PLAYERS; ++j) {
    z.mines[j] = MinesNear(kal.planet.dropSites[j]);
    z.spoiled[j] = SitesSpoiledNear(kal.planet.dropSites[j]);
  }
  return z;
}

// A forest item for the landing zone at site (see SettleLandingZones), planted where it leaves
// every zone room for the mines it had and whose trees take none of the mine sites on any zone's
// crystals (`had`). Where no place tried does both, the forest goes where it keeps the mines and
// takes the fewest sites. Nothing when no place fits at all.
void PlantForest(XY site, const Ground& ground, const ZoneSites& had) {
  const SLONG sx = site.x >> 8, sy = site.y >> 8;
  const auto far = [&](SLONG tx, SLONG ty, XY o, SLONG gap) {
    return Ground::Gap(tx, ty, o) >= gap;
  };
  // Dry land all the way from the zone: the workers walk to it.
  const auto joined = [&](SLONG ox, SLONG oy) {
    const SLONG n = std::max(std::abs(ox), std::abs(oy));
    for (SLONG k = 1; k < n; ++k)
      if (!ground.Dry(sx + ox * k / n, sy + oy * k / n)) return false;
    return true;
  };
  // The wish eases step by step where land is short: nearer or farther, closer to the zones and
  // the items, and last of a species that may seed onto rock.
  struct Wish {
    SLONG nearest, farthest, zoneGap, itemGap;
    bool anyRock, narrow;
  };
  static const Wish wishes[] = {
      {7, 10, 7, 5, false, false}, {5, 12, 5, 4, false, false}, {4, 14, 4, 3, true, false}, {4, 14, 3, 2, true, true}};
  // The place tried that came nearest: every zone's mines kept first, then the fewest sites taken.
  Stuff nearest{};
  bool nearestKeeps = false;
  SLONG nearestTaken = 0;
  int trials = 0;
  for (const Wish& w : wishes) {
    const auto fits = [&](SLONG ox, SLONG oy) {
      const SLONG tx = sx + ox, ty = sy + oy;
      if (!(w.narrow ? ground.DryBlock(tx, ty, 1) : ground.DryAround(tx, ty, 2)) || !joined(ox, oy) ||
          BestPlantFor(Ground::Tile(tx, ty).TerrainAt(), w.anyRock) == 255)
        return false;
      for (SLONG j = 0; j < NO_PLAYERS; ++j)
        if (!far(tx, ty, kal.planet.dropSites[j], w.zoneGap)) return false;
      for (const Stuff& s : kal.planet.stuff)
        if ((s.type == STUFF_MINERALS || s.type == STUFF_COMP_GPOINT || s.type == STUFF_FOREST) &&
            !far(tx, ty, s.loc, w.itemGap))
          return false;
      return true;
    };
    // The places that fit, those with the most dry land round them first: the base's farm and
    // sawmill go where the land is best for a forest, and the workers' point lies beyond them.
    struct Place {
      SLONG land, ox, oy;
    };
    std::vector<Place> places;
    for (SLONG d = w.nearest; d <= w.farthest; ++d)
      for (SLONG oy = -d; oy <= d; ++oy)
        for (SLONG ox = -d; ox <= d; ++ox)
          if (std::max(std::abs(ox), std::abs(oy)) == d && fits(ox, oy))
            places.push_back({ground.Room(sx + ox, sy + oy), ox, oy});
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.land > b.land; });
    for (const Place& p : places) {
      if (trials == kForestWorldsTried) break;
      ++trials;
      // Two stands of 15 trees grown from the one place: a forest walks outwards as it is planted,
      // and a single stand of 30 spreads thin where the land is narrow.
      const XY at = Ground::Tile(sx + p.ox, sy + p.oy);
      const Stuff stand{at, STUFF_FOREST, BestPlantFor(at.TerrainAt(), w.anyRock), 0, 15};
      Stuff* const one = PlaceItem(stand);
      Stuff* const two = one ? PlaceItem(stand) : nullptr;
      if (two == nullptr) {
        if (one) one->type = STUFF_NOTHING;
        return;
      }
      kal.planet.Generate();
      const ZoneSites now = SitesNow();
      bool keeps = true;
      SLONG taken = 0;
      for (SLONG j = 0; j < NO_PLAYERS; ++j) {
        keeps = keeps && now.mines[j] >= std::min(had.mines[j], kMinesWanted);
        taken += std::max(now.spoiled[j] - had.spoiled[j], SLONG(0));
      }
      if (keeps && taken == 0) return;
      if (nearest.type == STUFF_NOTHING || (keeps && !nearestKeeps) || (keeps == nearestKeeps && taken < nearestTaken))
        nearest = stand, nearestKeeps = keeps, nearestTaken = taken;
      one->type = two->type = STUFF_NOTHING;
    }
  }
  if (nearest.type != STUFF_NOTHING && PlaceItem(nearest)) PlaceItem(nearest);
}

// A level designer lays every landing zone on land with room for a base and minerals within a
// short walk of it: the terrain of the seed is generated once to see where the land lies (the level
// is generated again when it is saved). A landing zone moves to the nearest place, going outwards
// in rings, whose tile and the tiles two away in the eight directions are dry, with 120 dry tiles
// among the 13 by 13 round it, 16 tiles or more from the zones before it and 24 or more from the
// planet's wild herds (on a planet with little land: 8 tiles apart, then 80 dry tiles, then the
// same nearer the herds, then anywhere dry). Then one deposit goes 6 to 12 tiles
// from each of the four players' landing zones (failing that, 4 to 16 tiles in any direction), on
// a place dry two tiles all round, so that a mine can stand on it; the world is made again with
// each place tried, its crystals spread round it as a game will have them, and the deposit stays
// at the first place that gives its zone room for three mines standing together on crystals within
// 12 tiles, with no mine site on the crystals by the zone taken by the trees already standing (of
// the first 24 tried, failing that the one that gave the most mines up to three, then the fewest
// sites taken).
// Each of the level's `rivals` computer players (players 1 on) gets a staging point (guard point
// 4), where its fighters gather for the attack waves on player 0, a third of the way from its
// landing zone towards player 0's and at most 16 tiles out, and a breeding point (guard point 5)
// on the far side of its landing zone, a quarter as far; each on the nearest place dry two tiles
// all round (within 6 tiles; the staging point within 16, nearer player 0 than its zone). Last,
// every landing zone gets a forest of 30 trees within a worker's walk of the base, as a designer
// gives each player timber for a sawmill: two stands of 15 from one place 7 to 10 tiles out, dry
// two tiles all round and joined to the zone by dry land, 7 tiles or more from every landing zone
// and 5 from every item placed before it, where the most dry land lies round it and its trees
// take the place of no zone's mines and stand neither on the crystals within 12 tiles of any zone
// nor on the tiles round them, where they would take a mine's site (on a planet with little land:
// 5 to 12 tiles out, 5 and 4 apart, then 4 to 14, 4 and 3, then on a narrow strip of land 4 to 14
// tiles out, dry on its tile and the eight round it, 3 and 2 apart; of the first 96 places tried,
// failing that where the mines are kept and the fewest sites taken), of the species that grows
// best on the ground there without seeding onto the deposits' rock (at the last two steps, any
// that grows there).
// The world is made with the planet's own trees and herds (see writeLevel), so that the deposits'
// spread and the forests' trees fall as they will in a game on the level.
void SettleLandingZones(int rivals) {
  const GameControl keep = control;
  kal.planet.Generate();
  Ground ground;
  ground.Survey();
  // A landing zone needs land enough for a base round it (a speck of land leaves a computer rival
  // no site for its first buildings), and two zones must not fall together.
  for (SLONG i = 0; i < NO_PLAYERS; ++i) {
    XY& site = kal.planet.dropSites[i];
    const SLONG sx = site.x >> 8, sy = site.y >> 8;
    const auto apart = [&](SLONG tx, SLONG ty, SLONG gap) {
      for (SLONG j = 0; j < i; ++j) {
        const XY o = kal.planet.dropSites[j];
        if (Ground::Gap(tx, ty, o) < gap) return false;
      }
      return true;
    };
    // The planet's wild herds roam round their places and go for specialists who come near: a
    // team landed among them loses its architects before its first building stands.
    const auto wild = [&](SLONG tx, SLONG ty, SLONG gap) {
      for (const Stuff& s : kal.planet.stuff)
        if (s.type == STUFF_HERD && Ground::Gap(tx, ty, s.loc) < gap)
          return true;
      return false;
    };
    // The wish (dry tiles round it, distance from the zones before it and from the herds) eases
    // step by step on a planet with little land.
    static const SLONG wishes[][3] = {{120, 16, 24}, {120, 8, 24}, {80, 8, 24}, {120, 16, 0},
                                      {120, 8, 0},   {80, 8, 0},   {0, 0, 0}};
    bool moved = false;
    for (const auto& wish : wishes)
      for (SLONG d = 0; d <= 64 && !moved; ++d)
        for (SLONG oy = -d; oy <= d && !moved; ++oy)
          for (SLONG ox = -d; ox <= d && !moved; ++ox) {
            if (std::max(std::abs(ox), std::abs(oy)) != d || !ground.DryAround(sx + ox, sy + oy, 2) ||
                !apart(sx + ox, sy + oy, wish[1]) || ground.Room(sx + ox, sy + oy) < wish[0] ||
                wild(sx + ox, sy + oy, wish[2]))
              continue;
            site = Ground::Tile(sx + ox, sy + oy);
            moved = true;
          }
  }
  for (SLONG i = 0; i < NO_PLAYERS; ++i) {
    const XY site = kal.planet.dropSites[i];
    const SLONG sx = site.x >> 8, sy = site.y >> 8;
    int trials = 0;
    SLONG most = -1, fewestTaken = 0;
    XY best{};
    bool done = false;
    // The eight directions first; a zone on a narrow stretch of land looks all round, nearer too.
    const auto tryAt = [&](SLONG tx, SLONG ty) {
      // A mine stands on its deposit: dry land all round.
      if (done || trials == kWorldsTried || !ground.DryAround(tx, ty, 2)) return;
      Stuff* const deposit = PlaceItem(Stuff{Ground::Tile(tx, ty), STUFF_MINERALS, 0, 0, 0});
      if (deposit == nullptr) {
        done = true;
        return;
      }
      ++trials;
      kal.planet.Generate();
      // Mines for three first, then the fewest of its sites taken by the trees already standing.
      const SLONG mines = std::min(MinesNear(site), kMinesWanted), taken = SitesSpoiledNear(site);
      if (mines > most || (mines == most && taken < fewestTaken)) most = mines, fewestTaken = taken, best = deposit->loc;
      done = mines >= kMinesWanted && taken == 0;
      if (!done) deposit->type = STUFF_NOTHING;
    };
    for (SLONG d = 6; d <= 12; ++d)
      for (SLONG dir = 0; dir < 8; ++dir) tryAt(sx + dx[dir] * d, sy + dy[dir] * d);
    for (SLONG d = 4; d <= 16; ++d)
      for (SLONG oy = -d; oy <= d; ++oy)
        for (SLONG ox = -d; ox <= d; ++ox)
          if (std::max(std::abs(ox), std::abs(oy)) == d) tryAt(sx + ox, sy + oy);
    if (!done && most >= 0) PlaceItem(Stuff{best, STUFF_MINERALS, 0, 0, 0});
  }
  // The shorter way round the wrapping map from a to b, in tiles.
  const auto towards = [](SLONG a, SLONG b) {
    SLONG d = (b - a) & MAP_MASK;
    return d > SLONG(MAP_TILES) / 2 ? d - SLONG(MAP_TILES) : d;
  };
  // A guard point item for player p: the nearest place dry two tiles all round to the tile, within
  // `reach` tiles of it, of those that `suits`.
  const auto point = [&](SLONG p, UBYTE number, UBYTE type, SLONG cx, SLONG cy, SLONG reach, const auto& suits) {
    for (SLONG d = 0; d <= reach; ++d)
      for (SLONG ry = -d; ry <= d; ++ry)
        for (SLONG rx = -d; rx <= d; ++rx) {
          if (std::max(std::abs(rx), std::abs(ry)) != d || !ground.DryAround(cx + rx, cy + ry, 2) ||
              !suits(cx + rx, cy + ry))
            continue;
          PlaceItem(Stuff{Ground::Tile(cx + rx, cy + ry), STUFF_COMP_GPOINT, number, UBYTE(type << 3 | p), 0});
          return;
        }
  };
  const XY target = kal.planet.dropSites[0];
  for (SLONG p = 1; p <= rivals && p < NO_PLAYERS; ++p) {
    const XY home = kal.planet.dropSites[p];
    const SLONG hx = home.x >> 8, hy = home.y >> 8;
    SLONG ox = towards(hx, target.x >> 8) / 3, oy = towards(hy, target.y >> 8) / 3;
    const SLONG far = std::max(std::abs(ox), std::abs(oy));
    if (far > 16) ox = ox * 16 / far, oy = oy * 16 / far;
    // Where sea lies between the bases, the dry land nearest that point may be farther off: up to
    // 16 tiles, nearer player 0 than the rival's landing zone.
    const SLONG homeGap = Ground::Gap(hx, hy, target);
    point(p, 4, GPOINT_STAGE, hx + ox, hy + oy, 16, [&](SLONG tx, SLONG ty) {
      return Ground::Gap(tx, ty, target) < homeGap;
    });
    // The breeding point lies on the far side of the base, a quarter as far out.
    point(p, 5, GPOINT_BREED, hx - ox / 4, hy - oy / 4, 6, [](SLONG, SLONG) { return true; });
  }
  // The forests go on the ground a game started on the level will have: the world is made again
  // with the deposits, whose rock spreads round each, and with the planet's own trees, which a
  // deposit's spread passes over.
  kal.planet.Generate();
  ground.Survey();
  const ZoneSites had = SitesNow();
  for (SLONG i = 0; i < NO_PLAYERS; ++i) PlantForest(kal.planet.dropSites[i], ground, had);
  control = keep;
}

// The planet's own forests and herds are made in the levels as the game's level editor makes them
// when it saves a level. Without the hooks this program wrote levels that held no tree and no
// creature at all, while the same levels written by a game program held them.
class PlanetThingsMade {
 public:
  PlanetThingsMade() : kept_(planetHooks) { HookPlanetGeneration(); }
  ~PlanetThingsMade() { planetHooks = kept_; }
  PlanetThingsMade(const PlanetThingsMade&) = delete;
  PlanetThingsMade& operator=(const PlanetThingsMade&) = delete;

 private:
  PlanetHooks kept_;
};

// Whether the installation already holds level n of that type, its file or its header: a level
// made or changed in the level editor is the player's.
bool levelThere(UBYTE type, int n) {
  CBYTE header[32], file[32];
  LevelHeaderName(UBYTE(n), type, header, sizeof header);
  std::snprintf(file, sizeof file, "LEVELS\\");
  LevelFileName(UBYTE(n), type, file + 7, sizeof file - 7);
  return LqFileExists(header) == 1 || LqFileExists(file) == 1;
}

// One level: the planet generated from its seed with its computer rivals and its goop goal, saved
// as the editor saves it (a whole game state and its header).
bool writeLevel(UBYTE type, int n, const char* name, int variant) {
  if (keepingExistingFiles() && levelThere(type, n)) return true;
  const PlanetThingsMade things;
  kal.ResetGameAndControl();
  kal.planet = ::planet;
  std::snprintf(kal.planet.name, sizeof kal.planet.name, "%.*s", int(sizeof kal.planet.name - 1), name);
  kal.planet.seed = UWORD((type == MAPTYPE_CUSTOM ? 1000 : 3000) + 777 * n + 101 * variant);
  // The rivals start with the player.
  std::memset(kal.planet.computerStartOnTurn, 0, sizeof kal.planet.computerStartOnTurn);
  SettleLandingZones(rivals(type, n));
  const Planet planned = kal.planet;
  kal.ResetGameAndControl();
  // A level starts its computer players afresh, whatever this process played before.
  // The level file carries the computer players' records, which the save stream takes from them.
  RegisterComputerRecords();
  for (UBYTE i = 0; i < NO_PLAYERS; ++i) computers[i].Reset(i);
  kal.planet = planned;
  kal.planet.victoryGoop = UWORD(type == MAPTYPE_CONQUEST ? campaignGoopGoal(n) : customGoopGoal(n));
  LevelStore store;
  store.levelNumber = UBYTE(n);
  store.mapType = type;
  // Rival k plays personality k on the first level that has it, the next one on the next level.
  for (int k = 0; k < rivals(type, n); ++k) store.compPlayers[k] = UBYTE(1 + (n + k) % kDefaultPersonalities);
  std::snprintf(store.levelName, sizeof store.levelName, "%s%03d.dat", type == MAPTYPE_CUSTOM ? "cust" : "conq", n);
  if (store.SaveLevel()) return true;
  std::fprintf(stderr, "makedata: %s\n", LevelFileError());
  return false;
}

// Writes the personalities the levels name, then the levels first to last.
bool writeLevels(const std::string& folder, UBYTE type, int first, int last, int variant) {
  std::error_code ec;
  std::filesystem::create_directories(folder + "/levels", ec);
  if (!writePersonalities(folder)) return false;
  InstallationDrive drive(folder);
  if (!drive.ok()) {
    std::fprintf(stderr, "makedata: cannot use %s as a drive\n", folder.c_str());
    return false;
  }
  for (int n = first; n <= last; ++n) {
    char name[24];
    if (type == MAPTYPE_CUSTOM)
      std::snprintf(name, sizeof name, "%s", kCustomNames[n]);
    else
      std::snprintf(name, sizeof name, "%s", kCampaignNames[n - 1]);
    if (!writeLevel(type, n, name, variant)) return false;
  }
  return true;
}

}  // namespace

bool writeCustomLevels(const std::string& folder, int count, int variant) {
  return writeLevels(folder, MAPTYPE_CUSTOM, 0, std::min(count, kPlaceholderCustomLevels) - 1, variant);
}

bool writeCampaignLevels(const std::string& folder, int count, int variant) {
  return writeLevels(folder, MAPTYPE_CONQUEST, 1, std::min(count, kPlaceholderCampaignLevels), variant);
}

}  // namespace tools
