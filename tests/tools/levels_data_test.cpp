// The placeholder levels: every header and level file the writer makes is accepted by the game's
// own readers and names its planet, for each custom level the custom screen offers and each
// planet of the campaign.
#include "tools/lib/levels_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include "kal/state/kalgame.h"
#include "kal/computer/computer.h"
#include "kal/core/control.h"
#include "kal/screens/levelfile.h"
#include "kal/sim/building.h"
#include "kal/sim/plant.h"
#include "kal/world/geometry.h"
#include "kal/world/gridtile.h"
#include "tools/lib/personality_data.h"
#include "tools/lib/text_data.h"
#include "kal/app/game.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"
#include "tests/kal/core/core_fixture.h"
#include "support/stack_fill.h"
#include "tests/support/placeholder_data.h"

namespace {

class LevelsData : public LqMachineTest {
 protected:
  // The level of that type and number loads, header and file alike, and both name the planet.
  void ExpectLevel(UBYTE type, int n, const std::string& planet) {
    LevelHeader h;
    ASSERT_TRUE(h.LoadHeader(UBYTE(n), type)) << LevelFileError();
    CBYTE name[19];
    h.Name(name);
    EXPECT_EQ(name, planet) << n;
    EXPECT_EQ(h.planet.levelNumber, n);
    char file[32];
    std::snprintf(file, sizeof file, "levels\\%s%03d.dat", type == MAPTYPE_CUSTOM ? "cust" : "conq", n);
    ASSERT_TRUE(kal.Read(file, 0, -1, nullptr)) << file << ": " << KalGame::LastError();
    EXPECT_EQ(std::string(kal.planet.name), planet) << file;
  }
  // Lays every campaign and custom level in the installation, then loads each in turn and runs
  // check on it. The levels are the writer's, taken from the test run's cache once written (the
  // writer gives the same bytes in every program, which TwoRunsWriteTheSameBytes shows).
  template <class Check>
  void ForEveryLevel(const Check& check) {
    ASSERT_TRUE(testsupport::writeCampaignLevels(root_.string()));
    ASSERT_TRUE(testsupport::writeCustomLevels(root_.string()));
    for (UBYTE type : {UBYTE(MAPTYPE_CONQUEST), UBYTE(MAPTYPE_CUSTOM)}) {
      const int first = type == MAPTYPE_CUSTOM ? 0 : 1, last = type == MAPTYPE_CUSTOM ? 20 : 24;
      for (int n = first; n <= last; ++n) {
        SCOPED_TRACE((type == MAPTYPE_CUSTOM ? "custom " : "campaign ") + std::to_string(n));
        char file[32];
        std::snprintf(file, sizeof file, "levels\\%s%03d.dat", type == MAPTYPE_CUSTOM ? "cust" : "conq", n);
        ASSERT_TRUE(kal.Read(file, 0, -1, nullptr)) << KalGame::LastError();
        check();
      }
    }
  }
};

// The distance between two points in tiles, the shorter way round the wrapping map on each axis.
SLONG Apart(XY a, XY b) {
  const auto tiles = [](SLONG u, SLONG v) {
    const SLONG d = ((v >> 8) - (u >> 8)) & MAP_MASK;
    return std::min(d, SLONG(MAP_TILES) - d);
  };
  return std::max(tiles(a.x, b.x), tiles(a.y, b.y));
}

// Whether every corner of the tiles within `reach` tiles of the one under xy is land: no terrain
// type 0 or 1 (water, shallows), which the building check refuses under a footprint.
bool LandAround(XY xy, SLONG reach) {
  const SLONG tx = xy.x >> 8, ty = xy.y >> 8;
  for (SLONG y = ty - reach; y <= ty + reach + 1; ++y)
    for (SLONG x = tx - reach; x <= tx + reach + 1; ++x)
      if (kal.grid[y & MAP_MASK][x & MAP_MASK].Type() <= TERRAIN_SHALLOW) return false;
  return true;
}

// Whether `want` mines can be built one after another on crystal tiles within `reach` tiles of
// site, each centred on its tile and allowed by the game's building check with the ones before it
// standing (their footprints marked).
bool RoomForMines(XY site, SLONG reach, int want) {
  std::vector<XY> crystals;
  for (SLONG oy = -reach; oy <= reach; ++oy)
    for (SLONG ox = -reach; ox <= reach; ++ox) {
      const SLONG tx = ((site.x >> 8) + ox) & MAP_MASK, ty = ((site.y >> 8) + oy) & MAP_MASK;
      if (kal.grid[ty][tx].minerals > 1) crystals.push_back(XY(SWORD(tx * 256 + 128), SWORD(ty * 256 + 128)));
    }
  std::function<bool(size_t, int)> build = [&](size_t from, int left) {
    if (left == 0) return true;
    for (size_t k = from; k < crystals.size(); ++k) {
      const XY at = crystals[k];
      if (at.IsFoundationSiteWrong(3, BCID_MINE) != XYFNDERR_NONE) continue;
      at.SetFoundation(3);
      const bool built = build(k + 1, left - 1);
      at.ClearFoundation(3);
      if (built) return true;
    }
    return false;
  };
  return build(0, want);
}

TEST_F(LevelsData, EveryCustomLevelTheScreenOffersLoadsWithItsHeader) {
  ASSERT_TRUE(testsupport::writeCustomLevels(root_.string()));
  ExpectLevel(MAPTYPE_CUSTOM, 0, "Verdance");
  ExpectLevel(MAPTYPE_CUSTOM, 1, "Tessaly");
  ExpectLevel(MAPTYPE_CUSTOM, 3, "Mirewater");
  ExpectLevel(MAPTYPE_CUSTOM, 20, "Last Light");
  for (int n = 1; n <= 20; ++n) {
    LevelHeader h;
    EXPECT_TRUE(h.LoadHeader(UBYTE(n), MAPTYPE_CUSTOM)) << n;
    char file[32];
    std::snprintf(file, sizeof file, "levels/cust%03d.dat", n);
    EXPECT_TRUE(std::filesystem::exists(root_ / file)) << file;
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / "levels/cust021.dat"));
}

TEST_F(LevelsData, EveryCampaignPlanetLoadsWithItsHeader) {
  ASSERT_TRUE(testsupport::writeCampaignLevels(root_.string()));
  ExpectLevel(MAPTYPE_CONQUEST, 1, "Arrakor");
  ExpectLevel(MAPTYPE_CONQUEST, 7, "Gethra");
  ExpectLevel(MAPTYPE_CONQUEST, 24, "Xantho");
  EXPECT_FALSE(std::filesystem::exists(root_ / "levels/conq000.dat"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "levels/conq025.dat"));
}

// The computer rivals of a level as its header names them: the header's personality numbers and
// valid bits, and the level file's computer flags, player count and personalities agree. Worked
// out from the rule the levels follow: custom levels up to 10 and the first campaign planet have
// none; custom 11, 12 and 13 have one, two and three; campaign planets 2 and 3 one, 4 to 12 two,
// the rest three; rival k of level n plays personality 1 + (n + k) % 3. Every computer record
// starts afresh.
TEST_F(LevelsData, ComputerRivalsAreSwitchedOnAsTheHeaderSays) {
  // What an earlier game of this process left in the computer records stays out of the levels.
  for (Computer& c : computers) c.computerTurn = 999, c.oneTimeSteps = Computer::SET_UP | Computer::INITIAL_ACTIONS;
  ASSERT_TRUE(tools::writeCustomLevels(root_.string()));
  ASSERT_TRUE(tools::writeCampaignLevels(root_.string()));
  struct Case { UBYTE type; int n; UBYTE valid; UBYTE comp[3]; };
  const Case cases[] = {
      {MAPTYPE_CUSTOM, 0, 0x00, {0, 0, 0}},    {MAPTYPE_CUSTOM, 10, 0x00, {0, 0, 0}},
      {MAPTYPE_CUSTOM, 11, 0x02, {3, 0, 0}},   {MAPTYPE_CUSTOM, 12, 0x06, {1, 2, 0}},
      {MAPTYPE_CUSTOM, 13, 0x0E, {2, 3, 1}},   {MAPTYPE_CUSTOM, 14, 0x02, {3, 0, 0}},
      {MAPTYPE_CONQUEST, 1, 0x00, {0, 0, 0}},  {MAPTYPE_CONQUEST, 2, 0x02, {3, 0, 0}},
      {MAPTYPE_CONQUEST, 4, 0x06, {2, 3, 0}},  {MAPTYPE_CONQUEST, 12, 0x06, {1, 2, 0}},
      {MAPTYPE_CONQUEST, 13, 0x0E, {2, 3, 1}}, {MAPTYPE_CONQUEST, 24, 0x0E, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.type == MAPTYPE_CUSTOM ? "custom " : "campaign ") + std::to_string(c.n));
    LevelHeader h;
    ASSERT_TRUE(h.LoadHeader(UBYTE(c.n), c.type)) << LevelFileError();
    EXPECT_EQ(+h.valid, c.valid);
    EXPECT_EQ(std::vector<int>(h.compPlayers, h.compPlayers + 3), std::vector<int>(c.comp, c.comp + 3));
    char file[32];
    std::snprintf(file, sizeof file, "levels\\%s%03d.dat", c.type == MAPTYPE_CUSTOM ? "cust" : "conq", c.n);
    ASSERT_TRUE(kal.Read(file, 0, -1, nullptr)) << KalGame::LastError();
    int players = 1;
    for (UBYTE k = 1; k <= 3; ++k) {
      const bool on = (c.valid >> k) & 1;
      EXPECT_EQ(bool(kal.players[k].computer), on) << int(k);
      EXPECT_EQ(+computers[k].computerTurn, 0u) << int(k);
      EXPECT_EQ(+computers[k].oneTimeSteps, 0) << int(k);
      if (!on) continue;
      players = k + 1;
      const Personality want = tools::defaultPersonality(c.comp[k - 1]);
      EXPECT_EQ(std::memcmp(&computers[k].personality, &want, sizeof want), 0) << int(k);
    }
    EXPECT_FALSE(kal.players[0].computer);
    EXPECT_EQ(+control.NoPlayers, players);
  }
}

// The first planet is won by three solar panels; each later one has a goop goal, 2000 on the
// second and 500 more on each after, so that no level is decided on its first turn.
TEST_F(LevelsData, CampaignPlanetsAfterTheFirstHaveAGoopGoal) {
  ASSERT_TRUE(testsupport::writeCampaignLevels(root_.string()));
  const int goal[5] = {0, 0, 2000, 2500, 3000};
  for (int n = 1; n <= 4; ++n) {
    char file[32];
    std::snprintf(file, sizeof file, "levels\\conq%03d.dat", n);
    ASSERT_TRUE(kal.Read(file, 0, -1, nullptr)) << KalGame::LastError();
    EXPECT_EQ(int(kal.planet.victoryGoop), goal[n]) << n;
    EXPECT_EQ(int(kal.planet.victoryEnemyBuildings), 0) << n;
  }
}

// The text table as the game loads it, for the briefings the planet makes from it; the table the
// process had comes back after.
class LevelBriefings : public LevelsData {
 protected:
  void SetUp() override {
    LevelsData::SetUp();
    const std::vector<uint8_t> bytes = tools::textTable();
    raw_.assign(bytes.begin(), bytes.end());
    std::memcpy(saved_, strings, sizeof saved_);
    ASSERT_EQ(setup_strings(raw_.data(), ULONG(raw_.size()), strings, MAX_STRINGS), MAX_STRINGS);
  }
  void TearDown() override {
    std::memcpy(strings, saved_, sizeof saved_);
    LevelsData::TearDown();
  }
  std::vector<CBYTE> raw_;
  CBYTE* saved_[MAX_STRINGS];
};

// The briefing of every campaign level, as the game makes it from the installation's text table
// for the player's tech level (the level's number less one) in a campaign game, names what the
// level file sets to win it: the goop goal with its figure, the rival colonies to drive off with
// their number on the planets whose own briefing is written for them, and the Ethereal zones only
// where the level has any (no generated level has). The first planet is won by three solar panels
// alone. None speaks of custom planets, whose games have briefings of their own.
TEST_F(LevelBriefings, EveryCampaignBriefingNamesTheGoalsItsLevelSets) {
  ASSERT_TRUE(testsupport::writeCampaignLevels(root_.string()));
  const char* const count[4] = {"", "one rival", "two rival", "three rival"};
  const GameFlags kept = control.Flags;
  for (int n = 1; n <= tools::kPlaceholderCampaignLevels; ++n) {
    char file[32];
    std::snprintf(file, sizeof file, "levels\\conq%03d.dat", n);
    ASSERT_TRUE(kal.Read(file, 0, -1, nullptr)) << KalGame::LastError();
    control.Flags.Set(GF_CONQUEST);
    int rivals = 0, zones = 0;
    for (int k = 1; k < 4; ++k) rivals += kal.players[k].computer ? 1 : 0;
    for (const Stuff& st : kal.planet.stuff) zones += st.type >= STUFF_EZBIOMASS && st.type <= STUFF_EZTEMPLE ? 1 : 0;
    char out[512];
    const std::string b = kal.planet.GetMissionBriefingString(out, UBYTE(n - 1), 256);
    SCOPED_TRACE("campaign " + std::to_string(n) + ": " + b);
    EXPECT_LT(b.size(), 255u) << "the whole briefing fits the in-game requester's 256 bytes";
    EXPECT_EQ(b.find("ustom"), std::string::npos);
    if (n == 1) {
      EXPECT_NE(b.find("three solar panels"), std::string::npos);
      EXPECT_EQ(b.find("rival"), std::string::npos);
    } else {
      ASSERT_GT(kal.planet.victoryGoop, 0);
      EXPECT_NE(b.find(std::to_string(kal.planet.victoryGoop) + " goop"), std::string::npos);
    }
    EXPECT_EQ(rivals > 0, b.find("last base standing") != std::string::npos) << rivals << " rivals";
    if (n <= 5 && rivals > 0) {
      EXPECT_NE(b.find(count[rivals]), std::string::npos) << rivals << " rivals";
    }
    EXPECT_EQ(zones > 0, b.find("zone") != std::string::npos) << zones << " zones";
  }
  control.Flags = kept;
}

// Every custom level the generator writes, the editor's level 0 and the screen's 1 to 20, has a
// goop goal of its own, so that every tech level the custom screen offers plays it for something
// that is neither won on the first turn nor never: 1500 on level 0 and 100 more on each, a figure
// in the level editor's steps of 100, which six mines (600 each, the only stores at tech levels 0
// and 1) hold. No level has Ethereal zones or an enemy-buildings goal. The briefing a custom game
// shows names that goal with its figure, and the last base standing where rivals share the
// planet, at every tech level.
TEST_F(LevelBriefings, EveryCustomLevelHasAGoopGoalItsBriefingsName) {
  ASSERT_TRUE(testsupport::writeCustomLevels(root_.string()));
  const int goal[21] = {1500, 1600, 1700, 1800, 1900, 2000, 2100, 2200, 2300, 2400, 2500,
                        2600, 2700, 2800, 2900, 3000, 3100, 3200, 3300, 3400, 3500};
  const GameFlags kept = control.Flags;
  for (int n = 0; n <= 20; ++n) {
    SCOPED_TRACE("custom " + std::to_string(n));
    char file[32];
    std::snprintf(file, sizeof file, "levels\\cust%03d.dat", n);
    ASSERT_TRUE(kal.Read(file, 0, -1, nullptr)) << KalGame::LastError();
    control.Flags.Clear(GF_CONQUEST);
    EXPECT_EQ(int(kal.planet.victoryGoop), goal[n]);
    EXPECT_EQ(goal[n] % 100, 0);
    EXPECT_LE(goal[n], 6 * 600);
    EXPECT_EQ(int(kal.planet.victoryEnemyBuildings), 0);
    int zones = 0;
    for (const Stuff& st : kal.planet.stuff) zones += st.type >= STUFF_EZBIOMASS && st.type <= STUFF_EZTEMPLE ? 1 : 0;
    EXPECT_EQ(zones, 0);
    // The header the custom screen reads holds the same goal.
    LevelHeader h;
    ASSERT_TRUE(h.LoadHeader(UBYTE(n), MAPTYPE_CUSTOM)) << LevelFileError();
    EXPECT_EQ(int(h.planet.victoryGoop), goal[n]);
    char want[256];
    std::snprintf(want, sizeof want,
                  "Store %d goop in your base to win this planet, or be the last base standing where rival "
                  "colonies share it.",
                  goal[n]);
    char out[512];
    for (const UBYTE tech : {UBYTE(0), UBYTE(1), UBYTE(4), UBYTE(5), UBYTE(12), UBYTE(30)})
      EXPECT_EQ(std::string(kal.planet.GetMissionBriefingString(out, tech, 256)), want) << "tech " << int(tech);
  }
  control.Flags = kept;
}

// Every player of a level finds a mineral deposit within twelve tiles of its drop site.
TEST_F(LevelsData, MineralsLieNearEveryDropSite) {
  ASSERT_TRUE(testsupport::writeCampaignLevels(root_.string()));
  for (int n = 1; n <= 4; ++n) {
    char file[32];
    std::snprintf(file, sizeof file, "levels\\conq%03d.dat", n);
    ASSERT_TRUE(kal.Read(file, 0, -1, nullptr)) << KalGame::LastError();
    for (int i = 0; i < 4; ++i) {
      const XY site = kal.planet.dropSites[i];
      bool found = false;
      for (int dy = -13; dy <= 13 && !found; ++dy)
        for (int dx = -13; dx <= 13 && !found; ++dx)
          found = kal.grid[((site.y >> 8) + dy) & MAP_MASK][((site.x >> 8) + dx) & MAP_MASK].minerals > 1;
      EXPECT_TRUE(found) << "level " << n << ", player " << i << " alt " << site.AltAt() << " sea " << kal.planet.seaLevel;
    }
  }
}

// Each rival has a staging point (guard point 4) for its attack waves on player 0, a third of the
// way from its landing zone towards player 0's (within the 16 tiles the search for dry land may
// move it, nearer player 0 than the rival's zone), and a breeding point (guard point 5) by its
// base, within 6 tiles of the point a quarter as far out on the other side; each on dry land. A
// planet without rivals has no guard point items.
TEST_F(LevelsData, EveryRivalHasAStagingPointTowardsPlayerZeroAndABreedingPoint) {
  ForEveryLevel([&] {
    int rivals = 0;
    for (int k = 1; k < NO_PLAYERS; ++k) rivals += kal.players[k].computer ? 1 : 0;
    int stage[NO_PLAYERS] = {}, breed[NO_PLAYERS] = {};
    for (const Stuff& s : kal.planet.stuff) {
      if (s.type != STUFF_COMP_GPOINT) continue;
      const UBYTE p = s.b6 & 7, kind = s.b6 >> 3;
      ASSERT_GE(p, 1);
      ASSERT_LE(p, rivals);
      EXPECT_TRUE(LandAround(s.loc, 1)) << "guard point at " << s.loc.x << "," << s.loc.y;
      const XY home = kal.planet.dropSites[p], target = kal.planet.dropSites[0];
      if (kind == GPOINT_STAGE) {
        ++stage[p];
        EXPECT_EQ(s.b5, 4);
        EXPECT_LT(Apart(s.loc, target), Apart(home, target));
        EXPECT_LE(Apart(s.loc, home), 16 + 16);
      } else {
        ++breed[p];
        EXPECT_EQ(kind, GPOINT_BREED);
        EXPECT_EQ(s.b5, 5);
        EXPECT_LE(Apart(s.loc, home), 4 + 6);
      }
    }
    for (int p = 1; p <= rivals; ++p) {
      EXPECT_EQ(stage[p], 1) << "rival " << p;
      EXPECT_EQ(breed[p], 1) << "rival " << p;
    }
  });
}

// Every landing zone of every level, campaign and custom, stands on dry land (no corner of its tile
// or the eight round it is water or shallows) and has room for three mines on the crystals within
// 12 tiles of it: three crystal tiles, each with a mine centred on it, that the game's building
// check allows one after another (no footprint tile, nor one of the column east and the row south
// of it, of terrain type 0 or 1; no tree on the footprint; no footprint on another's). It lies 24
// tiles or more from the planet's wild herds, whose creatures go for specialists near them.
TEST_F(LevelsData, EveryLandingZoneStandsOnDryLandAwayFromTheHerdsWithRoomForThreeMines) {
  ForEveryLevel([&] {
    for (int i = 0; i < NO_PLAYERS; ++i) {
      const XY site = kal.planet.dropSites[i];
      EXPECT_TRUE(LandAround(site, 1)) << "zone " << i;
      EXPECT_TRUE(RoomForMines(site, 12, 3)) << "zone " << i;
      for (const Stuff& s : kal.planet.stuff)
        if (s.type == STUFF_HERD) {
          EXPECT_GE(Apart(s.loc, site), 24) << "zone " << i;
        }
    }
  });
}

// What a new player finds at landing, in every level as the game loads it (turn 0, the planet's
// trees standing): by every landing zone, of the crystal tiles within 12 tiles, at least ten on
// which the game's building check lets a mine be centred, and the trees keep off the deposits and
// the tiles round them: at most one crystal tile in ten refuses a mine for a tree on its footprint.
TEST_F(LevelsData, EveryLandingZoneHasMineSitesOnItsCrystalsWithTheTreesStanding) {
  ForEveryLevel([&] {
    for (int i = 0; i < NO_PLAYERS; ++i) {
      const XY site = kal.planet.dropSites[i];
      int crystals = 0, allowed = 0, trees = 0;
      for (SLONG oy = -12; oy <= 12; ++oy)
        for (SLONG ox = -12; ox <= 12; ++ox) {
          const SLONG tx = ((site.x >> 8) + ox) & MAP_MASK, ty = ((site.y >> 8) + oy) & MAP_MASK;
          if (kal.grid[ty][tx].minerals <= 1) continue;
          ++crystals;
          const UBYTE why = XY(SWORD(tx * 256 + 128), SWORD(ty * 256 + 128)).IsFoundationSiteWrong(3, BCID_MINE);
          allowed += why == XYFNDERR_NONE;
          trees += why == XYFNDERR_TREES;
        }
      EXPECT_GE(allowed, 10) << "zone " << i << ": " << allowed << " of " << crystals << " crystal tiles";
      EXPECT_LE(trees * 10, crystals) << "zone " << i << ": trees refuse " << trees << " of " << crystals;
    }
  });
}

// Where the first planet's deposit lies as a new player sees it (the README tells it): on the map
// view a tile (dx, dy) away from the landing zone's stands 32 (dx - dy) pixels right of it and
// 16 (dx + dy) below it. The zone in the middle of the map area (512 pixels wide, right of the
// panel), a tile more than 256 pixels left of it lies past the map's left edge. Every crystal tile
// within 12 tiles of player 0's zone lies so, nearer level with the zone than half its distance to
// the left, and there are ten or more of them.
TEST_F(LevelsData, TheFirstPlanetsDepositLiesLeftOfTheLandingZonePastTheMapsEdge) {
  ASSERT_TRUE(testsupport::writeCampaignLevels(root_.string()));
  ASSERT_TRUE(kal.Read("levels\\conq001.dat", 0, -1, nullptr)) << KalGame::LastError();
  const XY site = kal.planet.dropSites[0];
  int crystals = 0;
  for (SLONG dy = -12; dy <= 12; ++dy)
    for (SLONG dx = -12; dx <= 12; ++dx) {
      if (kal.grid[((site.y >> 8) + dy) & MAP_MASK][((site.x >> 8) + dx) & MAP_MASK].minerals <= 1) continue;
      ++crystals;
      const SLONG right = 32 * (dx - dy), down = 16 * (dx + dy);
      EXPECT_LT(right, -256) << dx << "," << dy;
      EXPECT_LT(2 * std::abs(down), -right) << dx << "," << dy;
    }
  EXPECT_GE(crystals, 10);
}

// The search above on a fixture, so that the test over the levels cannot pass for want of a
// refusal: a flat dry map with crystals on tiles 40 to 48 of row 44, four rows south of the zone.
// A mine centred on column c there has its footprint on columns c - 1 to c + 1 and rows 43 to 45,
// and the building check reads the corners of columns c - 1 to c + 2 and rows 43 to 46.
TEST_F(LevelsData, RoomForMinesFollowsTheBuildingCheck) {
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.Orientation = TERRAIN_TEMPERATE_FLAT, g.minerals = 1, g.flags = 0, g.things.Invalidate();
  for (SLONG x = 40; x <= 48; ++x) kal.grid[44][x].minerals = 50;
  const XY site(SWORD(40 * 256 + 128), SWORD(40 * 256 + 128));
  const auto mineAt = [](SLONG c) { return XY(SWORD(c * 256 + 128), SWORD(44 * 256 + 128)); };
  // Centres three apart: 40, 43 and 46 stand together, a fourth does not fit.
  EXPECT_TRUE(RoomForMines(site, 12, 3));
  EXPECT_FALSE(RoomForMines(site, 12, 4));
  EXPECT_FALSE(RoomForMines(site, 3, 1)) << "the crystals lie four tiles out";
  // Water on the corner (49, 46), in the row south of the footprints centred on 47 and 48 and in
  // their east column or footprint: those two are refused, and 40, 43 and 46 still stand.
  kal.grid[46][49].Orientation = TERRAIN_WATER;
  EXPECT_EQ(mineAt(47).IsFoundationSiteWrong(3, BCID_MINE), XYFNDERR_WATER);
  EXPECT_EQ(mineAt(46).IsFoundationSiteWrong(3, BCID_MINE), XYFNDERR_NONE);
  EXPECT_TRUE(RoomForMines(site, 12, 3));
  // Shallows on the corner (43, 43) take the centres 41 to 44 too: of 40, 45 and 46, two stand.
  kal.grid[43][43].Orientation = TERRAIN_SHALLOW;
  EXPECT_EQ(mineAt(41).IsFoundationSiteWrong(3, BCID_MINE), XYFNDERR_WATER);
  EXPECT_FALSE(RoomForMines(site, 12, 3));
  EXPECT_TRUE(RoomForMines(site, 12, 2));
}

// Every landing zone of every level, campaign and custom, has a forest its workers can reach: two
// stands of 15 trees from one place 4 to 14 tiles out (7 to 10 where the land allows) on dry land,
// of a species that grows on the ground there, and, in the level as a game loads it, more live trees
// than the default personalities' critical number (10) within 6 tiles of that place. Custom level
// 16, whose planet's own forests all fall on ground that grows nothing, has its trees too.
TEST_F(LevelsData, EveryLandingZoneHasAForestItsWorkersCanReach) {
  ForEveryLevel([&] {
    for (int i = 0; i < NO_PLAYERS; ++i) {
      const XY site = kal.planet.dropSites[i];
      const Stuff* forest = nullptr;
      for (const Stuff& s : kal.planet.stuff)
        // The planet's own forests (of the species by terrain) are no landing zone's.
        if (s.type == STUFF_FOREST && s.Species() < MAX_PSPECIES && Apart(s.loc, site) >= 4 && Apart(s.loc, site) <= 14 &&
            (!forest || Apart(s.loc, site) < Apart(forest->loc, site)))
          forest = &s;
      ASSERT_NE(forest, nullptr) << "zone " << i;
      int stands = 0;
      for (const Stuff& s : kal.planet.stuff)
        stands += s.type == STUFF_FOREST && s.loc == forest->loc && s.Species() == forest->Species() && s.b7 == 15;
      EXPECT_EQ(stands, 2) << "zone " << i;

      EXPECT_TRUE(LandAround(forest->loc, 1)) << "zone " << i;
      EXPECT_GT(pSpecies[forest->Species()].terrain[forest->loc.TerrainAt() & 7], 0) << "zone " << i;
      int trees = 0;
      for (Plant& p : kal.plants) trees += p.Valid() && !p.IsDead() && Apart(p.loc, forest->loc) <= 6 ? 1 : 0;
      EXPECT_GT(trees, 10) << "zone " << i;
    }
  });
}

// Two runs of the writer give the same files byte for byte, whatever the memory the levels were
// made in held and whether the program that runs it makes a planet's trees and herds itself (the
// game and its benchmarks do, the generator alone does not): a level holds nothing of the machine
// or the program that wrote it.
TEST_F(LevelsData, TwoRunsWriteTheSameBytes) {
  const std::string runs[2] = {(root_ / "one").string(), (root_ / "two").string()};
  // Each run starts as a fresh process would: the draw count a level keeps goes on from the
  // draws the process made before.
  const GameControl start = control;
  const PlanetHooks kept = planetHooks;
  for (int k = 0; k < 2; ++k) {
    control = start;
    planetHooks = PlanetHooks{};
    if (k == 1) HookPlanetGeneration();
    testsupport::FillStack(k == 0 ? 0x00 : 0xFF);
    ASSERT_TRUE(tools::writeCampaignLevels(runs[k], 2));
  }
  planetHooks = kept;
  for (const char* name : {"levels/conq001.dat", "levels/conq002.dat", "levels/hdrco2.dat", "levels/plr1.dat"}) {
    const auto one = coretest::readHostFile(runs[0] + "/" + name);
    const auto two = coretest::readHostFile(runs[1] + "/" + name);
    ASSERT_FALSE(one.empty()) << name;
    ASSERT_EQ(one.size(), two.size()) << name;
    for (size_t i = 0; i < one.size(); ++i)
      if (one[i] != two[i]) ADD_FAILURE() << name << " differs at offset " << i;
  }
}

}  // namespace
