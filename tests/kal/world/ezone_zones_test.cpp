// The Ethereal zone table: building it from the level, light and markers, the chain of zones one
// exhausted zone leads to, narrations, the end of the level, the saved record and bad values.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/kal/world/ezone_fixture.h"
#include "tests/kal/core/populate.h"
#include "tests/kal/support/lockstep_harness.h"
#include "kal/sim/handlers.h"
#include "kal/app/frame.h"
#include "kal/screens/winlose.h"
#include "kal/screens/planetside.h"

namespace ezone_zones_test {
namespace {

using namespace ezfix;

const XY CENTRE(8192, 8192);

class ZonesTest : public ZoneTest {
 protected:
  static void PlaceStuff(SLONG slot, UBYTE type, XY at, UBYTE score, SBYTE link, UBYTE size) {
    Stuff& s = kal.planet.stuff[slot];
    s.loc = at;
    s.type = type;
    s.b5 = score;
    s.b6 = UBYTE(link);
    s.b7 = size;
  }

  // The light LightShade gives an untouched corner of the flat land.
  static SWORD NormalLight() {
    GridTile& g = kal.grid[100][100];
    g.LightShade();
    return g.Shade;
  }

  static GridTile& Corner(SLONG x, SLONG y) { return *XY(x, y).GridtileAt(); }

  // A won level of two players past their first level, its one zone done: player 0 leads with
  // 70 points, player 1 is behind him with 60.
  void WonWithPlayerOneBehind() {
    AddZone(STUFF_EZBIOMASS, CENTRE, 512, 0);
    kal.ezHandler.zonesDone = 1;
    control.NoPlayers = 2;
    for (SLONG j = 0; j < 2; ++j) kal.players[j].techLevel = 1;
    kal.players[0].ePoints = 70;
    kal.players[1].ePoints = 60;
    kal.players[0].wonLevel = 1;
  }
};

// ---- the table from the level ----

TEST_F(ZonesTest, TheTableIsBuiltFromTheLevelsZonesInSlotOrder) {
  std::memset(static_cast<void*>(&kal.ezHandler), 0x5A, sizeof kal.ezHandler);
  PlaceStuff(1, STUFF_FOREST, XY(1000, 1000), 10, 0, 5);
  PlaceStuff(3, STUFF_EZBIOMASS, XY(5000, 6000), 4, 10, 2);
  PlaceStuff(10, STUFF_EZDINO, XY(7000, 7000), 2, -1, 1);
  PlaceStuff(20, STUFF_EZTEMPLE, XY(9000, 9000), 0, 10, 3);
  PlaceStuff(30, STUFF_EZFROG, XY(100, 200), 1, 70, 0);   // link beyond the stuff table
  PlaceStuff(40, STUFF_EZMULE, XY(300, 400), 1, 1, 1);    // link to a forest
  kal.ezHandler.InitFromPlanet(kal.planet);

  const EtherealZoneHandler& h = kal.ezHandler;
  ASSERT_EQ(+h.numZones, 5);
  EXPECT_EQ(+h.zonesDone, 0);
  struct Expect {
    XY loc;
    UBYTE type;
    SBYTE linkTo;
    SLONG range, total, remaining;
  } expected[5] = {
      {XY(5000, 6000), STUFF_EZBIOMASS, 1, 512, 1024, 1024},
      {XY(7000, 7000), STUFF_EZDINO, -1, 256, 512, 0},  // led to: waits
      {XY(9000, 9000), STUFF_EZTEMPLE, 1, 768, 0, 0},   // score 0: exhausted
      {XY(100, 200), STUFF_EZFROG, -1, 0, 256, 256},
      {XY(300, 400), STUFF_EZMULE, -1, 256, 256, 256},
  };
  for (SLONG i = 0; i < 5; ++i) {
    const EtherealZone& z = h.eZones[i];
    EXPECT_EQ(fixtures::V(z.loc), expected[i].loc) << "zone " << i;
    EXPECT_EQ(+z.type, +expected[i].type) << "zone " << i;
    EXPECT_EQ(+z.linkTo, +expected[i].linkTo) << "zone " << i;
    EXPECT_EQ(fixtures::V(z.range), expected[i].range) << "zone " << i;
    EXPECT_EQ(fixtures::V(z.totalPoints), expected[i].total) << "zone " << i;
    EXPECT_EQ(fixtures::V(z.pointsRemaining), expected[i].remaining) << "zone " << i;
    EXPECT_EQ(+z.etherealsWatching, 0) << "zone " << i;
  }
  for (SLONG i = 5; i < MAX_EZONES; ++i) EXPECT_EQ(+h.eZones[i].type, 0) << "slot " << i;
  EXPECT_FALSE(h.IsZonesScoredOut());
  EXPECT_TRUE(made.empty());  // no light and no markers yet
  EXPECT_EQ(Corner(5000, 6000).Shade, LIGHT);
}

TEST_F(ZonesTest, LightingMarksEachActiveZoneOnce) {
  PlaceStuff(0, STUFF_EZBIOMASS, XY(5120, 6144), 4, 1, 2);
  PlaceStuff(1, STUFF_EZDINO, XY(12800, 12800), 2, -1, 2);  // waits for zone 0
  PlaceStuff(2, STUFF_EZCRAB, XY(20480, 20480), 0, -1, 2);  // exhausted
  PlaceStuff(3, STUFF_EZMULE, XY(25600, 2560), 1, -1, 2);
  kal.ezHandler.InitFromPlanet(kal.planet);
  kal.ezHandler.LightAllActive();

  const std::vector<Made> m = Markers();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].loc, XY(5120, 6144));
  EXPECT_EQ(m[0].alt, 2 * GROUND);
  EXPECT_EQ(fixtures::V(m[0].v.length), 0);
  EXPECT_EQ(m[0].time, 0);
  EXPECT_EQ(m[0].owner, WILD_PLAYER);
  EXPECT_EQ(m[0].fullDelay, 1);
  EXPECT_EQ(m[1].loc, XY(25600, 2560));
  EXPECT_EQ(m[1].time, 3);
  EXPECT_EQ(Corner(5120, 6144).Shade, LIGHT + 4343);
  EXPECT_EQ(Corner(25600, 2560).Shade, LIGHT + 4343);
  EXPECT_EQ(Corner(12800, 12800).Shade, LIGHT);
  EXPECT_EQ(Corner(20480, 20480).Shade, LIGHT);

  // A machine that joins a running game loads it lit and marked, and clears its explored map: the
  // active zones are lit again, explored as on the other machines, their light added once more up
  // to the limit (4000 + 2 * 4343 is above 12288); the marker each has stays the only one.
  kal.ClearExplorationMapAndReshadeThings();
  EXPECT_EQ(Markers().size(), 2u);
  EXPECT_EQ(MarkersStanding(), (std::vector<SLONG>{0, 3}));
  EXPECT_EQ(+Corner(5120, 6144).explored, 63);
  EXPECT_EQ(+Corner(25600, 2560).explored, 63);
  EXPECT_EQ(Corner(5120, 6144).Shade, 12288);
  EXPECT_EQ(+Corner(12800, 12800).explored, 0) << "the waiting zone stays dark";
  EXPECT_EQ(Corner(12800, 12800).Shade, LIGHT);
}

// ---- light ----

struct LightCase {
  SLONG range;
  SLONG dx, dy;  // corner offset from the centre
  SWORD added;   // to the corner's light
  UBYTE explored;
};

class ShadeTest : public ZonesTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(ShadeTest, LightFallsOffTowardTheEdge) {
  const LightCase& lc = GetParam();
  EtherealZone& z = AddZone(STUFF_EZBIOMASS, CENTRE, lc.range, 100);
  z.Shade(1);
  const GridTile& g = Corner(CENTRE.x + lc.dx, CENTRE.y + lc.dy);
  EXPECT_EQ(g.Shade, LIGHT + lc.added);
  EXPECT_EQ(+g.explored, +lc.explored);
}

INSTANTIATE_TEST_SUITE_P(Corners, ShadeTest,
                         ::testing::Values(LightCase{512, 0, 0, 4343, 63},       // f 511: the inner limit is 0
                                           LightCase{512, 256, 0, 2167, 31},     // f 255
                                           LightCase{512, 256, 256, 1266, 18},   // sqrt(131072) 362, f 149
                                           LightCase{512, -256, -256, 1266, 18},
                                           LightCase{512, 512, 0, 0, 0},         // on the circle: outside
                                           LightCase{1024, 0, 0, 4352, 63},      // inside the inner limit
                                           LightCase{1024, 512, 0, 4343, 63},    // on the inner limit
                                           LightCase{1024, 768, 768, 0, 0},
                                           LightCase{256, 0, 0, 4352, 63},       // the limits coincide
                                           LightCase{256, 256, 0, 0, 0}));

TEST_F(ZonesTest, LightStopsAtItsLimitAndCountsTheHeight) {
  Corner(CENTRE.x, CENTRE.y).Shade = 10000;
  fixtures::SetCorner(33, 32, GROUND + 1024, TERRAIN_TEMPERATE_FLAT);  // 2048 higher: 256 in range
  EtherealZone& z = AddZone(STUFF_EZBIOMASS, CENTRE, 512, 100);
  z.Shade(1);
  EXPECT_EQ(Corner(CENTRE.x, CENTRE.y).Shade, 12288);
  EXPECT_EQ(Corner(CENTRE.x + 256, CENTRE.y).Shade, LIGHT + 1266);
  EXPECT_EQ(+Corner(CENTRE.x + 256, CENTRE.y).explored, 18);
  z.Shade(1);  // a second lighting adds again
  EXPECT_EQ(Corner(CENTRE.x + 256, CENTRE.y).Shade, LIGHT + 2 * 1266);
  EXPECT_EQ(+Corner(CENTRE.x + 256, CENTRE.y).explored, 18);
}

TEST_F(ZonesTest, LightWrapsAroundTheMapEdge) {
  EtherealZone& z = AddZone(STUFF_EZBIOMASS, XY(0, 0), 512, 100);
  z.Shade(1);
  EXPECT_EQ(kal.grid[0][127].Shade, LIGHT + 2167);
  EXPECT_EQ(kal.grid[127][127].Shade, LIGHT + 1266);
  EXPECT_EQ(kal.grid[0][126].Shade, LIGHT);
  EXPECT_EQ(kal.grid[0][0].Shade, LIGHT + 4343);
}

TEST_F(ZonesTest, UnlightingGivesTheWholeSquareItsNormalLight) {
  static std::vector<XY> told;
  told.clear();
  const MapViewHooks wired = mapViewHooks;
  mapViewHooks.pointChange = [](XY p) { told.push_back(p); };
  EtherealZone& z = AddZone(STUFF_EZBIOMASS, CENTRE, 512, 100);
  z.Shade(1);
  EXPECT_EQ(told.size(), 9u);  // the corners the circle reaches
  told.clear();
  z.Shade(0);
  const SWORD normal = NormalLight();
  EXPECT_EQ(told.size(), 25u);
  for (SLONG dy = -512; dy <= 512; dy += 256)
    for (SLONG dx = -512; dx <= 512; dx += 256)
      EXPECT_EQ(Corner(CENTRE.x + dx, CENTRE.y + dy).Shade, normal) << dx << "," << dy;
  EXPECT_EQ(Corner(CENTRE.x + 768, CENTRE.y).Shade, LIGHT);
  EXPECT_EQ(+Corner(CENTRE.x, CENTRE.y).explored, 63);  // what was seen stays seen
  mapViewHooks = wired;
}

// ---- the chain of zones ----

TEST_F(ZonesTest, AnExhaustedZoneHandsOverToTheZoneItLeadsTo) {
  std::strcpy(config.installDir, "C:\\SOLT\\");
  EtherealZone& first = AddZone(STUFF_EZBIOMASS, CENTRE, 512, 1000);
  first.pointsRemaining = 10;
  first.linkTo = 1;
  EtherealZone& next = AddZone(STUFF_EZDINO, CENTRE + XY(512, 0), 512, 512);
  next.Deactivate();
  next.etherealsWatching = 0;
  kal.ezHandler.LightAllActive();
  ASSERT_EQ(MarkersStanding(), (std::vector<SLONG>{0}));
  EXPECT_EQ(Corner(CENTRE.x + 512, CENTRE.y).Shade, LIGHT);  // the waiting zone is dark

  CreatureOf(0, CRS_MULE, CENTRE);
  StepOn(0);
  EXPECT_TRUE(first.IsExhausted());
  EXPECT_EQ(+kal.ezHandler.zonesDone, 1);
  EXPECT_TRUE(next.IsActive());
  EXPECT_EQ(fixtures::V(next.pointsRemaining), 512);
  EXPECT_EQ(Narrations(), (std::vector<std::string>{"C:\\SOLT\\speech\\narr046.wav", "C:\\SOLT\\speech\\narr047.wav"}));
  EXPECT_EQ(MarkersStanding(), (std::vector<SLONG>{1}));
  const Made m = Markers().back();
  EXPECT_EQ(m.loc, CENTRE + XY(512, 0));
  EXPECT_EQ(m.time, 1);
  EXPECT_EQ(m.owner, WILD_PLAYER);
  // The new zone is lit where it overlaps the old one, which has its normal light back.
  const SWORD normal = NormalLight();
  EXPECT_EQ(Corner(CENTRE.x, CENTRE.y).Shade, normal);
  EXPECT_EQ(Corner(CENTRE.x + 256, CENTRE.y).Shade, normal + 2167);
  EXPECT_EQ(Corner(CENTRE.x + 512, CENTRE.y).Shade, std::min(normal + 4343, 12288));  // held at the limit
  EXPECT_FALSE(kal.ezHandler.IsZonesScoredOut());
}

struct LinkedCase {
  SLONG total, remaining;  // of the zone led to
  bool activated;
  SLONG after;
};

class LinkedTest : public ZonesTest, public ::testing::WithParamInterface<LinkedCase> {};

TEST_P(LinkedTest, TheZoneLedToStartsOnlyIfItHasABudget) {
  const LinkedCase& lc = GetParam();
  EtherealZone& first = AddZone(STUFF_EZBIOMASS, CENTRE, 512, 10);
  first.linkTo = 1;
  EtherealZone& next = AddZone(STUFF_EZCRAB, XY(20000, 20000), 512, lc.total);
  next.pointsRemaining = lc.remaining;
  next.etherealsWatching = 0;
  kal.ezHandler.LightAllActive();
  CreatureOf(0, CRS_MULE, CENTRE);
  StepOn(0);
  EXPECT_EQ(Narrations().size(), lc.activated ? 2u : 1u);
  EXPECT_EQ(fixtures::V(next.pointsRemaining), lc.after);
  // Never more than one marker for a zone, or one would outlive it.
  EXPECT_EQ(MarkersStanding(), (lc.activated || lc.remaining > 0) ? std::vector<SLONG>{1} : std::vector<SLONG>{});
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedTest,
                         ::testing::Values(LinkedCase{300, 0, true, 300},     // waiting: starts
                                           LinkedCase{0, 0, false, 0},        // exhausted: stays so
                                           LinkedCase{300, 120, true, 300}));  // active: budget refilled

struct GateCase {
  UWORD visit;
  SBYTE watchers;
  SLONG remaining;
  bool scores;
};

class GateTest : public ZonesTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateTest, AZoneScoresOnlyWhileTheEtherealsWatchIt) {
  const GateCase& gc = GetParam();
  kal.etherealVisit = gc.visit;
  EtherealZone& z = AddZone(STUFF_EZBIOMASS, CENTRE, 512, 1000);
  z.etherealsWatching = gc.watchers;
  z.pointsRemaining = gc.remaining;
  CreatureOf(0, CRS_MULE, CENTRE);
  StepOn(0);
  EXPECT_EQ(fixtures::V(z.pointsRemaining), gc.scores ? gc.remaining - 10 : gc.remaining);
}

INSTANTIATE_TEST_SUITE_P(Gates, GateTest,
                         ::testing::Values(GateCase{0, 1, 1000, true}, GateCase{0, 3, 1000, true},
                                           GateCase{1, 1, 1000, false}, GateCase{800, 1, 1000, false},
                                           GateCase{0, 0, 1000, false}, GateCase{0, -1, 1000, false},
                                           GateCase{0, 1, 0, false}));

// Speech lines by zone type, exhausted then activated (a zone of the type leading to another).
struct SpeechCase {
  UBYTE type;
  ULONG turn;
  const char* exhausted;
  const char* activated;
};

class SpeechTest : public ZonesTest, public ::testing::WithParamInterface<SpeechCase> {};

TEST_P(SpeechTest, EachTypeHasItsOwnLines) {
  const SpeechCase& sc = GetParam();
  static const UBYTE pure[7] = {CRS_MULE, CRS_DINO, CRS_CRAB, CRS_FROG, CRS_BIRD, CRS_MULE, CRS_MULE};
  if (sc.type == STUFF_EZTEMPLE)
    Observatory(0, XY(3000, 3000));
  else
    CreatureOf(0, pure[sc.type - STUFF_EZBIOMASS], CENTRE);
  EtherealZone& first = AddZone(sc.type, CENTRE, 512, 1);
  first.linkTo = 1;
  AddZone(sc.type, XY(20000, 20000), 512, 100).Deactivate();
  StepOn(sc.turn);
  EXPECT_EQ(Narrations(), (std::vector<std::string>{sc.exhausted, sc.activated}));
}

INSTANTIATE_TEST_SUITE_P(Types, SpeechTest,
                         ::testing::Values(SpeechCase{STUFF_EZBIOMASS, 0, "speech\\narr046.wav", "speech\\narr045.wav"},
                                           SpeechCase{STUFF_EZDINO, 0, "speech\\narr048.wav", "speech\\narr047.wav"},
                                           SpeechCase{STUFF_EZCRAB, 0, "speech\\narr050.wav", "speech\\narr049.wav"},
                                           SpeechCase{STUFF_EZFROG, 0, "speech\\narr056.wav", "speech\\narr055.wav"},
                                           SpeechCase{STUFF_EZBIRD, 0, "speech\\narr054.wav", "speech\\narr053.wav"},
                                           SpeechCase{STUFF_EZMULE, 0, "speech\\narr052.wav", "speech\\narr051.wav"},
                                           SpeechCase{STUFF_EZTEMPLE, 32, "speech\\narr058.wav",
                                                      "speech\\narr057.wav"}));

TEST_F(ZonesTest, OnlyTheMarkerOfTheExhaustedZoneIsFreed) {
  AddZone(STUFF_EZBIOMASS, CENTRE, 512, 10);
  AddZone(STUFF_EZDINO, CENTRE, 512, 10);
  AddZone(STUFF_EZCRAB, CENTRE, 512, 10);
  fixtures::PlaceEffect(XY(1000, 1000), EF_ZONEMARKER)->pixCount = 2;
  fixtures::PlaceEffect(XY(1000, 1000), EF_FIRE)->pixCount = 1;
  Effect* target = fixtures::PlaceEffect(XY(1000, 1000), EF_ZONEMARKER);
  target->pixCount = 1;
  fixtures::PlaceEffect(XY(1000, 1000), EF_ZONEMARKER)->pixCount = 1;
  kal.ezHandler.eZones[1].FreeEffectMarker();
  EXPECT_FALSE(target->Valid());
  EXPECT_EQ(kal.numEffects, 3);
  EXPECT_EQ(MarkersStanding(), (std::vector<SLONG>{2, 1}));
  for (Thing* t : fixtures::ListOf(*XY(1000, 1000).GridtileAt())) EXPECT_NE(t, target);
  kal.ezHandler.eZones[0].FreeEffectMarker();  // has none
  EXPECT_EQ(kal.numEffects, 3);
  EtherealZone elsewhere = kal.ezHandler.eZones[1];  // not a zone of the game
  elsewhere.FreeEffectMarker();
  EXPECT_EQ(kal.numEffects, 3);
}

// ---- the end of the level ----

struct EndCase {
  const char* what;
  UBYTE zones, done;
  SBYTE techLevel;
  UWORD goop, enemyBuildings;
  UBYTE players, local;
  SLONG points0, points1;
  int result;  // 0 nothing, 1 won, -1 lost
};

class EndTest : public ZonesTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndTest, TheZonesDecideOnceAllAreSpent) {
  const EndCase& ec = GetParam();
  for (UBYTE i = 0; i < ec.zones; ++i) AddZone(STUFF_EZBIOMASS, CENTRE, 512, 0);
  kal.ezHandler.zonesDone = ec.done;
  kal.planet.victoryGoop = ec.goop;
  kal.planet.victoryEnemyBuildings = ec.enemyBuildings;
  control.NoPlayers = ec.players;
  localPlayer = ec.local;
  kal.players[ec.local].techLevel = ec.techLevel;
  kal.players[0].ePoints = ec.points0;
  kal.players[1].ePoints = ec.points1;
  currentIFC = &ifcPls;
  StepOn(5);
  EXPECT_EQ(kal.players[ec.local].wonLevel != 0, ec.result == 1) << ec.what;
  EXPECT_EQ(KalGame::WonHere() != 0, ec.result == 1) << ec.what;
  EXPECT_EQ(IFCBase::plugIn, ec.result == -1 ? &ifcLoseLevel : nullptr) << ec.what;
  if (ec.result == -1) {
    EXPECT_EQ(IFCBase::pullOut, &ifcPls);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Decisions, EndTest,
    ::testing::Values(EndCase{"no zones", 0, 0, 1, 0, 0, 1, 0, 0, 0, 0},
                      EndCase{"first level", 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
                      EndCase{"goop level", 0, 0, 1, 100, 0, 1, 0, 0, 0, 0},
                      EndCase{"conquest level", 0, 0, 1, 0, 2, 1, 0, 0, 0, 0},
                      EndCase{"a zone left", 2, 1, 1, 0, 0, 2, 0, 90, 10, 0},
                      EndCase{"a tie", 2, 2, 1, 0, 0, 2, 0, 50, 50, 1},
                      EndCase{"behind", 2, 2, 1, 0, 0, 2, 0, 40, 50, -1},
                      EndCase{"rival not playing", 2, 2, 1, 0, 0, 1, 0, 40, 50, 1},
                      EndCase{"ahead as player 1", 2, 2, 3, 0, 0, 2, 1, 40, 50, 1}));

TEST_F(ZonesTest, AZoneWithoutPointsNeverLetsTheZonesDecide) {
  kal.players[0].techLevel = 1;
  PlaceStuff(0, STUFF_EZBIOMASS, CENTRE, 0, -1, 2);
  kal.ezHandler.InitFromPlanet(kal.planet);
  kal.ezHandler.eZones[0].etherealsWatching = 1;
  for (ULONG t = 0; t < 130; ++t) StepOn(t);
  EXPECT_EQ(+kal.ezHandler.zonesDone, 0);
  EXPECT_FALSE(kal.players[0].wonLevel);
  EXPECT_EQ(IFCBase::plugIn, nullptr);
}

// Three machines of a network game, machine m playing player m, all with every zone spent: every
// machine marks the same players as winners on the same turn, whichever player it belongs to, and
// shows the level won only for its own; the one whose own player lost shows the statistics and
// leaves, and on every machine that player is out of the game.
struct NetworkZoneEnd {
  const char* what;
  SLONG points[3];
  SBYTE techLevel[3];
  UBYTE computer[3];
  bool won[3];    // the player's mark, on every machine
  bool loses[3];  // machine m switches to the statistics
};

class ZoneLockstepTest : public ZonesTest, public ::testing::WithParamInterface<NetworkZoneEnd> {};

TEST_P(ZoneLockstepTest, EveryMachineDecidesAlikeForEveryPlayer) {
  const NetworkZoneEnd& c = GetParam();
  AddZone(STUFF_EZBIOMASS, CENTRE, 512, 0);
  kal.ezHandler.zonesDone = 1;
  kal.planet.victoryGoop = 0;
  kal.planet.victoryEnemyBuildings = 0;
  for (SLONG j = 0; j < 3; ++j) {
    kal.players[j].ePoints = c.points[j];
    kal.players[j].techLevel = c.techLevel[j];
    kal.players[j].computer = c.computer[j];
  }
  lockstep::Harness h(3);
  const IFCBase* screens[3] = {};
  for (int m = 0; m < 3; ++m)
    h.With(m, [this, &screens, m] {
      currentIFC = &ifcPls;
      IFCBase::plugIn = IFCBase::pullOut = nullptr;
      StepOn(5);
      screens[m] = IFCBase::plugIn;
      IFCBase::plugIn = IFCBase::pullOut = nullptr;
      currentIFC = nullptr;
    });
  EXPECT_EQ(h.Compare(), "") << c.what;
  for (int m = 0; m < 3; ++m) {
    h.With(m, [&c, m] {
      for (SLONG j = 0; j < 3; ++j) {
        EXPECT_EQ(kal.players[j].wonLevel != 0, c.won[j]) << c.what << ": machine " << m << ", player " << j;
        EXPECT_EQ(kal.players[j].Valid() != 0, !c.loses[j]) << c.what << ": machine " << m << ", player " << j;
      }
      EXPECT_EQ(KalGame::WonHere() != 0, c.won[m]) << c.what << ": machine " << m;
    });
    EXPECT_EQ(screens[m], c.loses[m] ? static_cast<const IFCBase*>(&ifcStatScreen) : nullptr)
        << c.what << ": machine " << m;
    for (int j = 0; j < 3; ++j)
      if (j != m) {
        EXPECT_EQ(h.InSession(m, j), !c.loses[m] && !c.loses[j]) << c.what << ": " << m << " with " << j;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Machines, ZoneLockstepTest,
    ::testing::Values(
        NetworkZoneEnd{"two tie for the lead, one behind", {50, 40, 50}, {1, 1, 1}, {0, 0, 0}, {true, false, true},
                       {false, true, false}},
        NetworkZoneEnd{"one ahead", {10, 90, 20}, {2, 2, 2}, {0, 0, 0}, {false, true, false}, {true, false, true}},
        // The lead belongs to a computer rival: no person wins, every person lost.
        NetworkZoneEnd{"a computer ahead", {30, 40, 20}, {1, 1, 1}, {0, 1, 0}, {false, false, false},
                       {true, false, true}},
        // A player on a first level is not judged by the zones, but its points still set the mark.
        NetworkZoneEnd{"the leader on a first level", {10, 20, 30}, {1, 1, 0}, {0, 0, 0}, {false, false, false},
                       {true, true, false}}));

// Claiming the level: only a player marked as the zones' winner may send it. The claim takes the
// winner's own machine to its win screen; elsewhere the winner leaves the game and nothing else
// changes, the machine whose own player lost keeping its lose screen.
TEST_F(ZonesTest, OnlyAPlayerNotBehindClaimsTheWonLevel) {
  WonWithPlayerOneBehind();
  Packet claim{};
  claim.Action = PA_WIN_LEVEL;
  EXPECT_TRUE(PacketIsLegal(0, claim));
  EXPECT_FALSE(PacketIsLegal(1, claim));

  currentIFC = &ifcLoseLevel;
  localPlayer = 1;
  ExecutePlayerPacket(0, claim);
  EXPECT_EQ(IFCBase::plugIn, nullptr);

  currentIFC = &ifcPls;
  localPlayer = 0;
  ExecutePlayerPacket(0, claim);
  EXPECT_EQ(IFCBase::plugIn, &ifcWinLevel);
}

// The won-level text of the in-game screen: shown to a player who is not behind, never to the one
// whose lose screen is coming, and only while the level is won and the in-game screen is up.
TEST_F(ZonesTest, TheWonTextIsNotShownToThePlayerBehind) {
  WonWithPlayerOneBehind();
  currentIFC = &ifcPls;
  localPlayer = 0;
  EXPECT_TRUE(won_text_shown());
  localPlayer = 1;
  EXPECT_FALSE(won_text_shown());
  localPlayer = 0;
  kal.players[0].wonLevel = 0;
  EXPECT_FALSE(won_text_shown());
  kal.players[0].wonLevel = 1;
  currentIFC = &ifcLoseLevel;
  EXPECT_FALSE(won_text_shown());
}

// ---- the saved record ----

TEST(ZoneRecordTest, TheTableSurvivesASaveByteForByte) {
  savefix::Populate();
  Stuff* s = kal.planet.stuff;
  s[5] = Stuff{XY(5000, 6000), STUFF_EZBIRD, 7, 9, 3};
  s[9] = Stuff{XY(-100, 300), STUFF_EZTEMPLE, 255, 0xFF, 128};
  kal.ezHandler.InitFromPlanet(kal.planet);
  kal.ezHandler.eZones[0].etherealsWatching = -2;
  kal.ezHandler.eZones[1].etherealsWatching = 3;
  kal.ezHandler.eZones[1].pointsRemaining = 1234;
  kal.ezHandler.zonesDone = 1;
  EtherealZoneHandler before;
  std::memcpy(static_cast<void*>(&before), &kal.ezHandler, sizeof before);

  const std::vector<UBYTE> image = savefix::Image();
  const UBYTE* z1 = image.data() + 12136 + 19;  // the record as the file holds it
  EXPECT_EQ(z1[4], STUFF_EZTEMPLE);
  EXPECT_EQ(SBYTE(z1[5]), -1);
  EXPECT_EQ(z1[6] | z1[7] << 8 | z1[8] << 16, 128 * 256);
  EXPECT_EQ(z1[10] | z1[11] << 8 | z1[12] << 16, 255 * 256);
  EXPECT_EQ(z1[14] | z1[15] << 8, 1234);
  EXPECT_EQ(SBYTE(z1[18]), 3);
  EXPECT_EQ(image[12136 + 1216], 2);
  EXPECT_EQ(image[12136 + 1217], 1);

  fixtures::ResetWorld(3);
  std::memset(static_cast<void*>(&kal.ezHandler), 0, sizeof kal.ezHandler);
  ASSERT_TRUE(kal.ReadFromMemory(image.data(), ULONG(image.size())));
  EXPECT_EQ(std::memcmp(&before, &kal.ezHandler, sizeof before), 0);
}

// ---- bad values ----

TEST_F(ZonesTest, ALinkOutsideTheTableLeadsNowhere) {
  EtherealZone& z = AddZone(STUFF_EZBIOMASS, CENTRE, 512, 10);
  z.linkTo = 40;
  CreatureOf(0, CRS_MULE, CENTRE);
  StepOn(0);
  EXPECT_TRUE(z.IsExhausted());
  EXPECT_EQ(Narrations().size(), 1u);
  EXPECT_EQ(+kal.ezHandler.eZones[40].type, 0);
  EXPECT_EQ(fixtures::V(kal.ezHandler.eZones[40].pointsRemaining), 0);
}

TEST_F(ZonesTest, AFreeSlotInsideTheTableNeitherScoresNorSpeaks) {
  EtherealZone& z = AddZone(0, CENTRE, 512, 10);
  EtherealZone& led = AddZone(0, CENTRE, 512, 10);
  led.Deactivate();
  z.linkTo = 1;
  CreatureOf(0, CRS_MULE, CENTRE);
  for (ULONG t = 0; t < 64; ++t) StepOn(t);
  EXPECT_EQ(fixtures::V(z.pointsRemaining), 10);
  EXPECT_TRUE(Narrations().empty());
}

TEST_F(ZonesTest, WildRangesNeitherHangNorOverreach) {
  for (SLONG range : {SLONG(0x7FFFFFFF), SLONG(-5000), SLONG(1) << 20, SLONG(65280), SLONG(0)}) {
    EtherealZone& z = kal.ezHandler.eZones[0];
    z = EtherealZone{};
    kal.ezHandler.numZones = 0;
    EtherealZone& w = AddZone(STUFF_EZBIOMASS, XY(300, 32700), range, 100);
    w.Shade(1);
    w.Shade(1);
    for (auto& row : kal.grid)
      for (GridTile& g : row) {
        ASSERT_LE(+g.explored, 63) << range;
        ASSERT_LE(g.Shade, 12288) << range;
      }
    CreatureOf(0, CRS_MULE, XY(300, 32700));
    StepOn(0);
    w.Shade(0);
  }
}

TEST_F(ZonesTest, PlayerCountsAndSpeciesFromASaveStayInsideTheirTables) {
  control.NoPlayers = 9;
  CreatureOf(1, 200, CENTRE);
  EtherealZone& dino = AddZone(STUFF_EZDINO, CENTRE, 512, 1000);
  EtherealZone& bio = AddZone(STUFF_EZBIOMASS, CENTRE, 512, 1000);
  StepOn(0);
  EXPECT_EQ(fixtures::V(dino.pointsRemaining), 1000);
  EXPECT_EQ(fixtures::V(bio.pointsRemaining), 990);
  EXPECT_EQ(fixtures::V(kal.players[1].ePoints), 10);
  EXPECT_EQ(fixtures::V(kal.players[3].ePointsGoodBad), -2);
}

TEST_F(ZonesTest, CountsAboveTheLiveRecordsStopTheGame) {
  CreatureOf(0, CRS_MULE, CENTRE);
  EtherealZone& z = AddZone(STUFF_EZBIOMASS, CENTRE, 512, 1000);
  kal.numCreatures = 2;
  EXPECT_DEATH(StepOn(0), "Assertion failed: c < &kal.creatures\\[MAX_CREATURES\\]");
  kal.numCreatures = 1;
  kal.numPlants = 1;
  EXPECT_DEATH(StepOn(48), "Assertion failed: p < &kal.plants\\[MAX_PLANTS\\]");
  kal.numPlants = 0;
  kal.ezHandler.numZones = MAX_EZONES + 1;
  EXPECT_DEATH(StepOn(5), "Assertion failed: ez < &eZones\\[MAX_STUFF\\]");
  (void)z;
}

// In a network game a player the zones left behind is shown the statistics, and the machine
// leaves the session so that the others play on, as when the player is wiped out; the ending is
// asked for once however many turns the zones keep deciding.
TEST_F(ZonesTest, ANetworkPlayerLeftBehindGoesToTheStatisticsOnce) {
  AddZone(STUFF_EZBIOMASS, CENTRE, 512, 0);
  kal.ezHandler.zonesDone = 1;
  kal.planet.victoryGoop = 0;
  kal.planet.victoryEnemyBuildings = 0;
  control.NoPlayers = 2;
  for (SLONG j = 0; j < 2; ++j) kal.players[j].techLevel = 1;
  kal.players[0].ePoints = 70;
  kal.players[1].ePoints = 60;
  localPlayer = 1;
  const UBYTE savedNetwork = runFlags.Network;
  runFlags.Network = 1;
  currentIFC = &ifcPls;
  StepOn(5);
  EXPECT_TRUE(kal.players[0].wonLevel);
  EXPECT_FALSE(KalGame::WonHere());
  // Out of the session, this machine's player is out of the game here too.
  EXPECT_FALSE(kal.players[1].Valid());
  EXPECT_EQ(IFCBase::plugIn, &ifcStatScreen);
  EXPECT_EQ(IFCBase::pullOut, &ifcPls);
  IFCBase::pullOut = nullptr;
  StepOn(6);
  EXPECT_EQ(IFCBase::plugIn, &ifcStatScreen);
  EXPECT_EQ(IFCBase::pullOut, nullptr);
  runFlags.Network = savedNetwork;
}

// ---- label ----

TEST_F(ZonesTest, TheLabelNamesTheZoneAndItsPoints) {
  EtherealZone& z = AddZone(STUFF_EZDINO, CENTRE, 512, 512);
  z.pointsRemaining = 100;
  z.etherealsWatching = 2;
  CBYTE text[64];
  z.Label(text, sizeof text);
  EXPECT_STREQ(text, "DINO zone(2)\npts(512/100)");
  AddZone(STUFF_EZTEMPLE, CENTRE, 512, 0).Label(text, sizeof text);
  EXPECT_STREQ(text, "TEMPLE zone(1)\npts(0/0)");
  CBYTE tiny[6];
  z.Label(tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "DINO ");
}

}  // namespace
}  // namespace ezone_zones_test
