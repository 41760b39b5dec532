// The in-game screen driven by mouse and keys on a small fixture game: orders from the map for
// the thing in the pad, a group dragged out and ordered, the game keys (and the ones a network
// game ignores), the requester over the screen, the bad-o-meter and the mini-map's walks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdata.h"
#include "kal/core/game.h"
#include "kal/core/kalgame.h"
#include "kal/core/random.h"
#include <filesystem>
#include "kal/display/engine.h"
#include "kal/world/gridtile.h"
#include "kal/display/mapdisplay.h"
#include "kal/screens/planetside.h"
#include "kal/screens/helpers.h"
#include "kal/screens/requester.h"
#include "kal/smemory.h"
#include "newmylib/animbank.h"
#include "render/trig.h"
#include "newmylib/drawers.h"
#include "screens_fixture.h"
#include "tools/lib/screens_data.h"

namespace {

enum : UBYTE { K_1 = 2, K_2 = 3, K_Q = 16, K_W = 17, K_E = 18, K_U = 22, K_ENTER = 28, K_LCTRL = 29, K_A = 30,
               K_H = 35, K_L = 38, K_C = 46, K_LSHIFT = 42, K_F3 = 61, K_F7 = 65, K_F8 = 66 };

std::vector<UBYTE> bytesOf(const Packet& p) {
  const UBYTE* b = reinterpret_cast<const UBYTE*>(&p);
  return std::vector<UBYTE>(b, b + sizeof p);
}

// The 19 bytes of a packet with the given fields and zero sync fields.
std::vector<UBYTE> packetBytes(UBYTE action, SWORD x = 0, SWORD y = 0, SWORD z = 0, SWORD a = 0, SWORD b = 0) {
  Packet p{};
  p.SetPacket(action, x, y, z, a, b);
  return bytesOf(p);
}

class PlanetsideTest : public screenstest::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    LqScreenResetState();
    ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, 640, 480, nullptr), 1);
    work.assign(640 * 480, 0);
    _lqDisplay.WScreen = work.data();
    LqScreenSetGraphicsWindow(0, 0, 640, 480);
    LqMouseSetup(nullptr, 1, 1);
    keptHooks = planetsideMapView;
    planetsideMapView = PlanetsideMapView{};  // the screen alone, without the map view's drawing
    for (auto& row : kal.grid) std::memset(static_cast<void*>(row), 0, sizeof row);
    for (Creature& c : kal.creatures) c.Invalidate();
    for (auto& t : kal.team)
      for (PlSpec& s : t) s.Invalidate();
    kal.numCreatures = 0;
    control.NoPlayers = 2;
    kal.players[0].teamNum = 0;
    mapDisplay.leftEdge = 128;
    mapDisplay.thing = nullptr;
    mapDisplay.cursor = XY(0, 0);
    ifcPls.ResetForNewGame();
    ifcPls.PlugIn();
    request.Invalidate();
  }
  void TearDown() override {
    ifcPls.PullOut();
    ifcPls.ResetForNewGame();
    planetsideMapView = keptHooks;
    request.Invalidate();
    for (Creature& c : kal.creatures) c.Invalidate();
    for (auto& t : kal.team)
      for (PlSpec& s : t) s.Invalidate();
    kal.numCreatures = 0;
    kal.players[0].teamNum = 0;
    _lqDisplay.WScreen = nullptr;
    LqScreenReset();
    ScreensTest::TearDown();
  }
  Creature& MakeCreature(SWORD i, UBYTE owner, XY at) {
    Creature& c = kal.creatures[i];
    c.Thing::Init(TT_CREATURE, at, owner, i);
    c.shade = 200;
    c.state = 0;
    c.frozen = 0;
    c.altitude = at.AltAt();  // on the ground, whatever the slot held before
    ++kal.numCreatures;
    return c;
  }
  PlSpec& MakeSpecialist(UBYTE slot, XY at) {
    PlSpec& s = kal.team[0][slot];
    s.Thing::Init(TT_PLS, at, 0, SWORD(slot));
    s.shade = 200;
    s.mode = 0;
    s.flags = 1;
    kal.players[0].teamIDX[slot] = SBYTE(slot);
    kal.players[0].teamNum = SBYTE(std::max<int>(kal.players[0].teamNum, slot + 1));
    return s;
  }
  // A left click on the map with the given thing under the pointer and cursor point.
  void ClickMap(Thing* under, XY point, int button = 0) {
    mapDisplay.thing = under;
    mapDisplay.cursor = point;
    MoveTo(400, 240);
    pc::mouse::hostButton(button, true);
    Settle();
    Frame();
    pc::mouse::hostButton(button, false);
    Settle();
    Frame();
  }
  std::vector<UBYTE> work;
  PlanetsideMapView keptHooks;
};

TEST_F(PlanetsideTest, OwnCreatureInThePadIsSentToTheGround) {
  Creature& mine = MakeCreature(7, 0, XY(0x1000, 0x1000));
  ClickMap(&mine, mine.loc);
  EXPECT_EQ(ifcPls.PadNow(), PAD_CREATURE);
  EXPECT_EQ(MainInterfacePad::activeThing, &mine);
  EXPECT_EQ(packets[0].Action, PA_NULL) << "opening the pad is no order";
  ClickMap(nullptr, XY(1000, 2000));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_SENTINEL_ZONE, 7, 1000, 2000, 0));
  EXPECT_TRUE(ifcPls.tgtFlagShown);
  EXPECT_EQ(ifcPls.tgtFlagXY, XY(1000, 2000));

  // Another player's creature in the pad takes no orders from here.
  Creature& theirs = MakeCreature(9, 1, XY(0x2000, 0x1000));
  ClickMap(&theirs, theirs.loc);
  EXPECT_EQ(MainInterfacePad::activeThing, &theirs);
  ClickMap(nullptr, XY(1000, 2000));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  // A right click on the map goes back to the basic pad.
  ClickMap(nullptr, XY(0, 0), 1);
  EXPECT_EQ(ifcPls.PadNow(), PAD_BASIC);
}

TEST_F(PlanetsideTest, KeyPicksTheSpecialistWhoThenWalksWhereClicked) {
  PlSpec& arch = MakeSpecialist(0, XY(0x1800, 0x1800));
  MakeSpecialist(1, XY(0x1900, 0x1800));
  Tap(K_2);
  Frame();
  EXPECT_EQ(ifcPls.circles.circleActive, 1);
  Tap(K_1);
  Frame();
  EXPECT_EQ(ifcPls.circles.circleActive, 0);
  EXPECT_EQ(MainInterfacePad::activeThing, &arch);
  ClickMap(nullptr, XY(0x2345, 0x1234));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_MOVE_TO, 0x2345, 0x1234, 0));
  // A click on the specialist already shown does nothing.
  ClickMap(&arch, arch.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  // While it lands (mode 2 to 5) it cannot take orders.
  arch.mode = 3;
  ClickMap(nullptr, XY(0x2345, 0x1234));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
}

TEST_F(PlanetsideTest, ADraggedBandSelectsAGroupThatIsOrderedAsOne) {
  // Creatures at map points whose screen positions lie in the map area.
  // The view shows some tile: find one well inside the map area, and take two of its neighbours.
  XY base(-1, -1);
  for (SWORD ty = 0; ty < 128 && base.x < 0; ++ty)
    for (SWORD tx = 0; tx < 128 && base.x < 0; ++tx) {
      SLONG sx, sy;
      mapxy_to_screenxy(&sx, &sy, SWORD(tx * 256 + 128), SWORD(ty * 256 + 128));
      if (sx >= 100 && sx <= 400 && sy >= 100 && sy <= 350) base = XY(SWORD(tx * 256 + 128), SWORD(ty * 256 + 128));
    }
  ASSERT_GE(base.x, 0);
  const XY points[3] = {base, XY(SWORD(base.x + 256), base.y), XY(base.x, SWORD(base.y + 256))};
  for (SWORD i = 0; i < 3; ++i) MakeCreature(SWORD(20 + i), 0, points[i]);
  MakeCreature(40, 1, points[0]);  // another player's: never taken
  SLONG minX = 1 << 20, minY = 1 << 20, maxX = -(1 << 20), maxY = -(1 << 20);
  for (const XY& p : points) {
    SLONG sx, sy;
    mapxy_to_screenxy(&sx, &sy, p.x, p.y);
    minX = std::min(minX, sx), maxX = std::max(maxX, sx), minY = std::min(minY, sy), maxY = std::max(maxY, sy);
  }
  const int x0 = int(minX + 128 - 3), y0 = int(minY - 3), x1 = int(maxX + 128 + 3), y1 = int(maxY + 3);
  ASSERT_GE(x0, 128);
  ASSERT_GE(y0, 0);
  ASSERT_LT(x1, 640);
  ASSERT_LT(y1, 480);
  MoveTo(x0, y0);
  Button(true);
  Frame();
  MoveTo(x1, y1);
  Frame();
  EXPECT_TRUE(ifcPls.group.IsGroupSelecting());
  Button(false);
  Frame();
  EXPECT_FALSE(ifcPls.group.IsGroupSelecting());
  EXPECT_EQ(ifcPls.PadNow(), PAD_GROUP);
  ASSERT_EQ(ifcPls.group.numGroupSelected, 3);
  EXPECT_EQ(ifcPls.group.groupSelectedThings[0], 20);
  EXPECT_EQ(ifcPls.group.groupSelectedThings[2], 22);

  ClickMap(nullptr, XY(0x3000, 0x3100));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_GROUP, 0, 0x3000, 0x3100, 3, 0));
  EXPECT_EQ(Packet::dataBlast, ifcPls.group.groupSelectedThings);
  EXPECT_EQ(Packet::dataBlastSize, 6u);
}

TEST_F(PlanetsideTest, GameKeysSendTheirPackets) {
  Tap(K_E);
  Frame();
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_MOVE_TO, 32456, 22065, 3));
  mapDisplay.cursor = XY(300, 400);
  Tap(K_A);
  Frame();
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_CHEAT, 9, 300, 400));
  Tap(K_ENTER);
  Frame();
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL)) << "not won yet";
  control.Flags.Set(GF_WON_LEVEL);
  Tap(K_ENTER);
  Frame();
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_WIN_LEVEL));
}

TEST_F(PlanetsideTest, KeysThatChangeOnlyThisMachineDoNothingInANetworkGame) {
  for (int network = 1; network >= 0; --network) {
    SCOPED_TRACE(network);
    runFlags.Network = UBYTE(network);
    localPlayer = 0;
    const ULONG draws = control.RndCount;
    Tap(K_Q);
    Frame();
    EXPECT_EQ(control.RndCount - draws, network ? 0u : 1u);
    const SWORD gravity = kal.planet.gravity;
    Tap(K_F8);
    Frame();
    EXPECT_EQ(kal.planet.gravity - gravity, network ? 0 : 16);
    kal.planet.gravity = gravity;
    Tap(K_W);
    Frame();
    EXPECT_EQ(IFCBase::plugIn, network ? nullptr : static_cast<IFCBase*>(&ifcWinLevel));
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    Press(K_LCTRL);
    Tap(K_2);
    Frame();
    Release(K_LCTRL);
    EXPECT_EQ(localPlayer, network ? 0 : 1);
  }
  localPlayer = 0;
}

// The debugging keys that make things on this machine alone: a monolith (L), every creature
// discovered (C), a crater (F3) and a spit at the thing in the pad (F7).
TEST_F(PlanetsideTest, DebugKeysMakeThingsOnlyOutsideANetworkGame) {
  Effect::InitArray();
  kal.numEffects = 0;
  kal.topoMorpher = TopoMorpher();
  Creature& target = MakeCreature(9, 0, XY(0x2400, 0x2000));
  for (int network = 1; network >= 0; --network) {
    SCOPED_TRACE(network);
    runFlags.Network = UBYTE(network);
    mapDisplay.cursor = XY(0x2000, 0x2000);
    Tap(K_L);
    Frame();
    ASSERT_EQ(+kal.numEffects, network ? 0 : 1);
    if (!network) {
      EXPECT_EQ(+kal.effects[0].type, EF_MONOLITH);
      EXPECT_EQ(XY(kal.effects[0].loc), XY(0x2000, 0x2000));
    }
    kal.players[0].grid.creaturesDiscovered = 0;
    Tap(K_C);
    Frame();
    EXPECT_EQ(+kal.players[0].grid.creaturesDiscovered, network ? 0 : MAX_CSPECIES);
    Tap(K_F3);
    Frame();
    EXPECT_EQ(+kal.topoMorpher.numTopos, network ? 0 : 1);
    // F7 spits from 3200 above the cursor at the creature in the pad, due east of it.
    ifcPls.OpenPad(PAD_CREATURE, &target);
    Tap(K_F7);
    Frame();
    ASSERT_EQ(+kal.numEffects, network ? 0 : 2);
    if (!network) {
      const Effect& spit = kal.effects[1];
      EXPECT_EQ(+spit.type, EF_SPIT);
      EXPECT_EQ(XY(spit.loc), XY(0x2000, 0x2000));
      EXPECT_EQ(+spit.vec.angle, 512) << "east";
      EXPECT_EQ(+spit.vec.length, 4096);
    }
    ifcPls.CloseActivePad();
  }
  runFlags.Network = 0;
  kal.players[0].grid.creaturesDiscovered = 0;
  kal.topoMorpher = TopoMorpher();
  Effect::InitArray();
  kal.numEffects = 0;
}

// While the screen is current, a band being dragged holds the map view still.
TEST_F(PlanetsideTest, DraggingABandHoldsTheView) {
  ASSERT_NE(mapDisplay.scrollHeld, nullptr);
  ifcPls.group.flags = UBYTE(ifcPls.group.flags | GroupSelect::GS_SELECTING);
  EXPECT_TRUE(mapDisplay.scrollHeld());
  ifcPls.group.flags = UBYTE(ifcPls.group.flags & ~GroupSelect::GS_SELECTING);
  EXPECT_FALSE(mapDisplay.scrollHeld());
  ifcPls.PullOut();
  EXPECT_EQ(mapDisplay.scrollHeld, nullptr);
  ifcPls.PlugIn();
}

// H walks the local player's power stations in slot order, and without one goes to the base's
// centre, or to the drop site when the base has no building.
TEST_F(PlanetsideTest, HJumpsToTheNextPowerStation) {
  localPlayer = 0;
  Player& me = kal.players[0];
  auto station = [](int slot, XY at) {
    Building& b = kal.buildings[0][slot];
    b.Thing::Init(TT_BUILDING, at, 0, SWORD(slot));
    b.type = BCID_POWERSTATION;
  };
  station(2, XY(0x3000, 0x4000));
  station(6, XY(0x5000, 0x2000));
  Building& farm = kal.buildings[0][4];
  farm.Thing::Init(TT_BUILDING, XY(0x7000, 0x7000), 0, 4);
  farm.type = BCID_FARM;
  me.theBase.numBuildings = 3;
  me.theBase.center = XY(0x6000, 0x6000);
  me.dropSite = XY(0x1000, 0x1800);
  ifcPls.jumpBuilding = &kal.buildings[0][0];
  // On flat ground at height 0 the view's corner lies 12 tiles west and 2 north of its target.
  const XY expected[] = {XY(0x30 - 12, 0x40 - 2), XY(0x50 - 12, 0x20 - 2), XY(0x30 - 12, 0x40 - 2)};
  for (const XY& want : expected) {
    Tap(K_H);
    Frame();
    EXPECT_EQ(XY(mapDisplay.win), want);
  }
  kal.buildings[0][2].Invalidate();
  kal.buildings[0][6].Invalidate();
  Tap(K_H);
  Frame();
  EXPECT_EQ(XY(mapDisplay.win), XY(0x60 - 12, 0x60 - 2)) << "the base's centre";
  farm.Invalidate();
  me.theBase.numBuildings = 0;
  Tap(K_H);
  Frame();
  EXPECT_EQ(XY(mapDisplay.win), XY(0x10 - 12, 0x18 - 2)) << "the drop site";
  me.theBase.center = XY(0, 0);
  me.dropSite = XY(0, 0);
}

// While U is held the colour tables fill the left of the screen: the fade table from y 64, the
// two cyan rows at 128 and the ice rows from 130.
TEST_F(PlanetsideTest, UShowsTheColourTables) {
  std::vector<UBYTE> kept(sizeof _fade_table + sizeof cyanTables + sizeof iceTables);
  std::memcpy(kept.data(), _fade_table, sizeof _fade_table);
  std::memcpy(kept.data() + sizeof _fade_table, cyanTables, sizeof cyanTables);
  std::memcpy(kept.data() + sizeof _fade_table + sizeof cyanTables, iceTables, sizeof iceTables);
  for (int r = 0; r < kFadeLevels; ++r)
    for (int c = 0; c < 256; ++c) _fade_table[r][c] = UBYTE(r * 3 + c);
  cyanTables[0][10] = 201;
  cyanTables[1][20] = 202;
  iceTables[23][255] = 203;
  Press(K_U);
  Frame();
  ifcPls.Draw();
  Release(K_U);
  EXPECT_EQ(work[64 * 640 + 0], _fade_table[0][0]);
  EXPECT_EQ(work[(64 + 63) * 640 + 255], UBYTE(63 * 3 + 255));
  EXPECT_EQ(work[128 * 640 + 10], 201);
  EXPECT_EQ(work[129 * 640 + 20], 202);
  EXPECT_EQ(work[(130 + 23) * 640 + 255], 203);
  EXPECT_EQ(+refresh_HR[64 / kRefreshCellSize][0], 3);
  std::memcpy(_fade_table, kept.data(), sizeof _fade_table);
  std::memcpy(cyanTables, kept.data() + sizeof _fade_table, sizeof cyanTables);
  std::memcpy(iceTables, kept.data() + sizeof _fade_table + sizeof cyanTables, sizeof iceTables);
}

TEST_F(PlanetsideTest, TheRequesterTakesTheClickAndTheKeys) {
  request.Create("Title", "Some text.", nullptr, 0, IFRQ_NORMAL);
  Tap(K_E);
  Frame();
  EXPECT_EQ(packets[0].Action, PA_NULL);
  Creature& mine = MakeCreature(7, 0, XY(0x1000, 0x1000));
  ClickMap(&mine, mine.loc);
  EXPECT_FALSE(request.IsUp());
  EXPECT_NE(MainInterfacePad::activeThing, &mine) << "the press closed the requester only";
}

// A speaking member's circle shows the static (red for a cry of pain) over the member until it
// stops; its run is drawn from this machine's own generator.
TEST_F(PlanetsideTest, TheStaticOfASpeakingMembersCircle) {
  MakeSpecialist(0, XY(0x1000, 0x1000));
  localRndSeed = 1;
  ifcPls.circles.StartStatic(0, 1);
  // Draws 230, 227 and 101: frame 230 mod 1 = 0, 227 is odd so the step is 227 mod 3 + 1 = 3, the
  // delay 101 mod 3 = 2.
  EXPECT_EQ(ifcPls.circles.staticMms[0].current, 0);
  EXPECT_EQ(ifcPls.circles.staticMms[0].delta, 3);
  EXPECT_EQ(ifcPls.circles.staticMms[0].fullDelay, 2);
  ifcPls.Draw();
  EXPECT_EQ(work[182 * 640 + 24], colour_lookup[2]) << "red over the first circle";
  EXPECT_EQ(work[222 * 640 + 24], 0) << "the second circle has no member";
  ifcPls.circles.StopStatic(0);
  ifcPls.Draw();
  EXPECT_EQ(work[182 * 640 + 24], 199) << "the member in the local player's colour again";
}

TEST_F(PlanetsideTest, BadOMeterWithoutALimitDrawsNoGauge) {
  kal.players[0].ePointsGoodBad = 5;
  kal.planet.etherealBonusMono = 0;
  kal.planet.etherealBadLimit = 0;
  control.Turn = 0;
  ifcPls.DrawBadOMeter();
  for (int x = 0; x < 40; ++x) EXPECT_EQ(work[99 * 640 + x], 0) << x;
  kal.players[0].ePointsGoodBad = -5;
  ifcPls.DrawBadOMeter();
  for (int x = 0; x < 40; ++x) EXPECT_EQ(work[96 * 640 + x], 0) << x;
  // With a limit of 10, 5 good points fill 10 of the 21 pixels from x 9.
  colour_lookup[3] = 77;
  kal.planet.etherealBonusMono = 10;
  kal.players[0].ePointsGoodBad = 5;
  ifcPls.DrawBadOMeter();
  EXPECT_EQ(work[99 * 640 + 8], 0);
  EXPECT_EQ(work[99 * 640 + 9], 77);
  EXPECT_EQ(work[109 * 640 + 18], 77);
  EXPECT_EQ(work[99 * 640 + 19], 0);
  EXPECT_EQ(refresh_HR[1][0], 2);
  EXPECT_EQ(refresh_HR[3][0], 2);
}

TEST_F(PlanetsideTest, MiniMapWalksStopAtTheEndOfTheArrays) {
  // Counters that claim more than the arrays hold.
  MakeCreature(299, 0, XY(0x1000, 0x1000));
  kal.numCreatures = 5000;
  kal.players[0].theBase.numBuildings = 100;
  ifcPls.DrawGameMap();
  EXPECT_EQ(refresh_HR[0][1], 1);
  kal.players[0].theBase.numBuildings = 0;
}

}  // namespace

namespace {

class PadTest : public PlanetsideTest {
 protected:
  // A left click on the panel at (x, y); what the two frames printed is returned.
  std::string ClickPanel(int x, int y, int button = 0) {
    MoveTo(x, y);
    pc::mouse::hostButton(button, true);
    Settle();
    std::string said = Frame();
    pc::mouse::hostButton(button, false);
    Settle();
    return said + Frame();
  }
};

TEST_F(PadTest, TheOnOffSwitchOrdersOnlyTheLocalPlayersCreature) {
  Creature& mine = MakeCreature(7, 0, XY(0x1000, 0x1000));
  Creature& theirs = MakeCreature(8, 1, XY(0x1000, 0x1000));
  ifcPls.OpenPad(PAD_CREATURE, &mine);
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_CREATURE_ACTION, 7, 0));
  ifcPls.OpenPad(PAD_CREATURE, &theirs);
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  // A press on the switch released elsewhere is no click.
  ifcPls.OpenPad(PAD_CREATURE, &mine);
  MoveTo(10, 408);
  Button(true);
  Frame();
  MoveTo(60, 300);
  Button(false);
  Frame();
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
}

TEST_F(PadTest, TheViewerCentresTheMapOnTheThingShown) {
  Creature& mine = MakeCreature(7, 0, XY(0x3000, 0x2800));
  mapDisplay.CenterOn(mine.loc);
  const XY centred = mapDisplay.center;
  mapDisplay.CenterOn(XY(0x800, 0x800));
  ASSERT_NE(mapDisplay.center, centred);
  ifcPls.OpenPad(PAD_CREATURE, &mine);
  ClickPanel(50, 430);  // the viewer
  EXPECT_EQ(mapDisplay.center, centred);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL)) << "the click is no order";
  EXPECT_EQ(ifcPls.PadNow(), PAD_CREATURE);
}

// Every pad's Init closes the pad before it, so each pad's leaving work runs once: the landing
// choice closed without a launch sends its team back aboard, the window pad closes the palette.
TEST_F(PadTest, OpeningAPadClosesTheOneBefore) {
  ifcPls.OpenPad(PAD_CLONE, nullptr);
  EXPECT_EQ(ifcPanel_gads[MIFC_PNCIRCLES].flags & MYG_DISABLED, MYG_DISABLED) << "the crew stacks cover the circles";
  EXPECT_EQ(ifcPanel_gads[MIFC_PNBIGMAP].flags & MYG_DISABLED, MYG_DISABLED);
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_LANDING, 0));
  EXPECT_EQ(MainInterfacePad::previousPad, &ifcPls.clonePad);
  EXPECT_EQ(ifcPanel_gads[MIFC_PNCIRCLES].flags & MYG_DISABLED, 0u);
  EXPECT_EQ(ifcPanel_gads[MIFC_PNBIGMAP].flags & MYG_DISABLED, 0u);
  EXPECT_EQ(ifcPanel_gads[MIFC_PNSPECIALLINK].userData, nullptr);
  PlSpec& farmer = MakeSpecialist(0, XY(0x1000, 0x1000));
  farmer.crewIDX = 0;
  kal.players[0].theShip.crew[0].specClass = CLASS_FARMER;
  ifcPls.OpenPad(PAD_WINDOW, &farmer);
  ASSERT_TRUE(ifcPls.actionPalette.active);
  Creature& c = MakeCreature(7, 0, XY(0x1000, 0x1000));
  ifcPls.OpenPad(PAD_CREATURE, &c);
  EXPECT_FALSE(ifcPls.actionPalette.active);
  EXPECT_EQ(MainInterfacePad::previousPad, &ifcPls.winPad);
  kal.players[0].theShip.crew[0] = Specialist{};
}

TEST_F(PadTest, TheGroupPadSwitchesItsGroupOff) {
  MakeSpecialist(0, XY(0x1000, 0x1000));
  ifcPls.SelectCircle(0);
  ASSERT_EQ(ifcPls.circles.circleActive, 0);
  ifcPls.OpenPad(PAD_GROUP, nullptr);
  EXPECT_EQ(ifcPls.circles.circleActive, -1) << "no team member stays chosen beside a group";
  ifcPls.group.AddIdxToGroup(11);
  ifcPls.group.AddIdxToGroup(12);
  ifcPls.group.plsMask = 0x05;
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_GROUP, 2, 5, 0, 2));
  EXPECT_EQ(Packet::dataBlast, ifcPls.group.groupSelectedThings);
  EXPECT_EQ(Packet::dataBlastSize, 4u);
}

TEST_F(PadTest, HelpButtonAndScopeOpenTheirHelp) {
  std::memset(&kal.evHelp, 0, sizeof kal.evHelp);
  CBYTE* kept[2] = {strings[285 + 120], strings[286 + 120]};
  strings[285 + 120] = const_cast<CBYTE*>("Help");
  strings[286 + 120] = const_cast<CBYTE*>("The help button.");
  ClickPanel(10, 460);
  EXPECT_EQ(ifcPls.helpState, 1);
  EXPECT_TRUE(kal.evHelp.shown[EVH_HELP]);
  EXPECT_TRUE(request.IsUp());
  ClickPanel(300, 300);  // the click closes the requester
  EXPECT_FALSE(request.IsUp());
  ClickPanel(10, 460);
  EXPECT_EQ(ifcPls.helpState, 0);
  EXPECT_FALSE(request.IsUp());

  // The scope's upper part shows its help, the lower part the mission briefing.
  ClickPanel(100, 200);
  EXPECT_TRUE(kal.evHelp.shown[EVH_ESCOPE]);
  request.Invalidate();
  std::memset(kal.planet.name, 'N', sizeof kal.planet.name);  // no terminator
  kal.players[0].techLevel = 1;
  ClickPanel(100, 330);
  EXPECT_TRUE(request.IsUp());
  EXPECT_EQ(std::string(request.title), std::string(sizeof kal.planet.name, 'N'));
  request.Invalidate();
  strings[285 + 120] = kept[0];
  strings[286 + 120] = kept[1];
}

}  // namespace

namespace {

class LabPadTest : public PadTest {
 protected:
  void SetUp() override {
    PadTest::SetUp();
    Building& lab = kal.buildings[0][3];
    lab.Thing::Init(TT_BUILDING, XY(0x1000, 0x1000), 0, 3);
    lab.type = BCID_GENELAB;
    lab.geneComplete = 0;
    lab.angle = 0;
    lab.mode = 0x5A;  // the shared byte the pad must leave alone
    lab.flags |= BF_BUILT;
    keptGoop = kal.players[0].theBase.startingGoop;
    kal.players[0].theBase.startingGoop = 100000;
    ResearchGrid& g = kal.players[0].grid;
    g.creaturesDiscovered = 2;
    g.discovered[0] = 4;
    g.discovered[1] = 7;
    g.aGrid[4] = 10;
    g.aGrid[7] = 0;  // not studied yet
    ifcPls.OpenPad(PAD_LAB, &lab);
  }
  void TearDown() override {
    kal.buildings[0][3].Invalidate();
    std::memset(ifcPls.labPad.listPositions, 0, sizeof ifcPls.labPad.listPositions);
    kal.players[0].grid.creaturesDiscovered = 0;
    kal.players[0].theBase.startingGoop = keptGoop;
    PadTest::TearDown();
  }
  SLONG keptGoop = 0;
};

TEST_F(LabPadTest, ArrowsWalkTheDiscoveredSpeciesAndMakeOrdersTheShownOne) {
  Building& lab = kal.buildings[0][3];
  ClickPanel(30, 300);  // left at the first: stays
  EXPECT_EQ(ifcPls.labPad.ListPosition(), 0);
  ClickPanel(30, 350);  // make
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_CREATE_A_CREATURE, 4, 3));
  ClickPanel(90, 300);  // right
  ClickPanel(90, 300);  // right at the last: stays
  EXPECT_EQ(ifcPls.labPad.ListPosition(), 1);
  ClickPanel(30, 350);  // species 7 is not studied: no order
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_EQ(lab.mode, 0x5A) << "the list position is this machine's alone";
  // A list position beyond what is discovered (fewer species after a load) is held inside it.
  ifcPls.labPad.listPositions[0][3] = 40;
  EXPECT_EQ(ifcPls.labPad.ListPosition(), 1);
  kal.players[0].grid.creaturesDiscovered = 0;
  EXPECT_EQ(ifcPls.labPad.ListPosition(), -1);
  ClickPanel(30, 350);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
}

// An order needs a lab that works and the species' price in goop: one goop short, or a lab that
// is switched off or not yet built, sends nothing; the exact price is enough.
TEST_F(LabPadTest, MakeNeedsAWorkingLabAndThePrice) {
  Building& lab = kal.buildings[0][3];
  Player& me = kal.players[0];
  const SLONG cost = aSpecies[4].costInGoop;
  me.theBase.goop = 0;
  struct Case {
    const char* what;
    SLONG goop;
    UWORD flags;
    bool ordered;
  };
  const Case cases[] = {
      {"one goop short", cost - 1, BF_BUILT, false},
      {"switched off", cost, UWORD(BF_BUILT | BF_DISABLED), false},
      {"not yet built", cost, 0, false},
      {"the exact price", cost, BF_BUILT, true},
  };
  for (const Case& c : cases) {
    me.theBase.startingGoop = c.goop;
    lab.flags = c.flags;
    Frame();  // the lab's state is looked at every frame
    ClickPanel(30, 350);
    if (c.ordered)
      EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_CREATE_A_CREATURE, 4, 3)) << c.what;
    else
      EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL)) << c.what;
  }
}

// The make button covers 40 x 30 pixels from (26, 344): its bottom row orders, the plate beside
// it does not.
TEST_F(LabPadTest, TheMakeButtonsArea) {
  const struct {
    int x, y;
    bool ordered;
  } cases[] = {{26, 373, true}, {65, 344, true}, {66, 350, false}, {40, 374, false}, {40, 343, false}};
  for (const auto& c : cases) {
    Frame();
    ClickPanel(c.x, c.y);
    if (c.ordered)
      EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_CREATE_A_CREATURE, 4, 3)) << c.x << ", " << c.y;
    else
      EXPECT_NE(packets[0].Action, PA_CREATE_A_CREATURE) << c.x << ", " << c.y;
  }
}

TEST_F(LabPadTest, TheListScrollsThroughFourFramesOfStatic) {
  ClickPanel(90, 300);  // right
  EXPECT_EQ(ifcPls.labPad.ListPosition(), 1);
  EXPECT_TRUE(ifcPls.labPad.IsListScrolling());
  for (int i = 0; i < 3; ++i) ifcPls.Draw();
  EXPECT_TRUE(ifcPls.labPad.IsListScrolling());
  ifcPls.Draw();
  EXPECT_FALSE(ifcPls.labPad.IsListScrolling());
  // Against the end of the list nothing moves and nothing scrolls.
  ClickPanel(90, 300);
  EXPECT_FALSE(ifcPls.labPad.IsListScrolling());
}

TEST_F(LabPadTest, ProgressOfABusyLab) {
  Building& lab = kal.buildings[0][3];
  EXPECT_EQ(LabPad::LabProgress(lab), 0);
  lab.geneComplete = 50;
  lab.angle = 100;
  EXPECT_EQ(LabPad::LabProgress(lab), 562);  // (100 - 50) * 1124 / 100
  lab.geneComplete = 1;
  EXPECT_EQ(LabPad::LabProgress(lab), 1024);
  lab.angle = 0;  // no size to measure against: complete, no division
  lab.geneComplete = 5;
  EXPECT_EQ(LabPad::LabProgress(lab), 1024);
  // The arrows do nothing while the lab works.
  ClickPanel(90, 300);
  EXPECT_EQ(ifcPls.labPad.ListPosition(), 0);
}

}  // namespace

namespace {

class WindowPadTest : public PadTest {
 protected:
  PlSpec& MakeClass(UBYTE cls) {
    PlSpec& s = MakeSpecialist(0, XY(0x1800, 0x1800));
    s.crewIDX = 0;
    kal.players[0].theShip.crew[0].specClass = cls;
    return s;
  }
  void TearDown() override {
    kal.players[0].theShip.crew[0].specClass = 0;
    PadTest::TearDown();
  }
  // Chooses palette row r (the list starts at y 216, 32 pixels a row).
  void Choose(int r) { ClickPanel(90, 216 + 32 * r + 5); }
};

TEST_F(WindowPadTest, FarmerPlantsOnlyWithAChoiceInThePalette) {
  PlSpec& farmer = MakeClass(CLASS_FARMER);
  Tap(K_1);
  Frame();
  ASSERT_EQ(ifcPls.PadNow(), PAD_WINDOW);
  ASSERT_TRUE(ifcPls.actionPalette.active);
  // No choice: the click is a walk, never a planting of species -1.
  ClickMap(nullptr, XY(0x2000, 0x2100));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_MOVE_TO, 0x2000, 0x2100, 0));
  Choose(2);
  EXPECT_EQ(ifcPls.actionPalette.GetSelected(), 2);
  ClickMap(nullptr, XY(0x2000, 0x2100));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_MOVE_GO, 0, 0x0107, 0x0200, 0x2000, 0x2100));
  Choose(2);  // a second click takes the choice back
  EXPECT_FALSE(ifcPls.actionPalette.IsSelectActive());
  // The switch stops the specialist's work.
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_ABORT_SPECIAL, 0));
  (void)farmer;
}

TEST_F(WindowPadTest, ShepherdHerdsOnlyWithAChoice) {
  MakeClass(CLASS_SHEPHERD);
  Tap(K_1);
  Frame();
  ClickMap(nullptr, XY(0x2000, 0x2100));
  EXPECT_EQ(packets[0].Action, PA_MOVE_TO);
  Choose(1);  // fight
  ClickMap(nullptr, XY(0x2000, 0x2100));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_MOVE_GO, 0, 6, 1, 0x2000, 0x2100));
}

}  // namespace

namespace {

TEST_F(PlanetsideTest, GridBlocksLoadOnlyWhenTheyFitTheBlockMemory) {
  TqLoadFiles* entry = nullptr;
  for (TqLoadFiles* f = startup_files; f->Start; ++f)
    if (f->Start == reinterpret_cast<void**>(&block_mem)) entry = f;
  ASSERT_NE(entry, nullptr);
  const ULONG size = ULONG((NUM_BLOCKS + 7) / 8) * 8192u;
  std::vector<UBYTE> blocks(size, 1);
  UBYTE* keptMem = block_mem;
  const ULONG keptLength = entry->SLength;
  block_mem = blocks.data();
  entry->SLength = size;
  std::filesystem::create_directories(root + "/data");
  coretest::writeHostFile(root + "/data/block32o.dat", std::string(size + 1, '\x07'));  // one byte too many
  coretest::writeHostFile(root + "/data/block32.dat", std::string(size, '\x01'));
  Tap(34);
  ::testing::internal::CaptureStderr();
  const std::string said = Frame();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR: data\\block32o.dat does not fit in its buffer\n");
  EXPECT_EQ(said, "data\\block32o.dat could not be loaded into the terrain blocks (" + std::to_string(size) +
                         " bytes).\n");
  EXPECT_EQ(ifcPls.mapGrid, 0);
  EXPECT_EQ(blocks[size - 1], 1);
  coretest::writeHostFile(root + "/data/block32o.dat", std::string(size, '\x07'));
  Tap(34);
  Frame();
  EXPECT_EQ(ifcPls.mapGrid, 1);
  EXPECT_EQ(blocks[size - 1], 7);
  Tap(34);
  Frame();
  EXPECT_EQ(ifcPls.mapGrid, 0);
  EXPECT_EQ(blocks[0], 1);
  block_mem = keptMem;
  entry->SLength = keptLength;
  setup_map();
}

}  // namespace

namespace {

TEST_F(PadTest, KeyTwoActivatesTheBuildingInThePadAtTheCursor) {
  Building& b = kal.buildings[1][5];
  b.Thing::Init(TT_BUILDING, XY(0x1000, 0x1000), 1, SWORD(64 + 5));
  b.type = BCID_SAWMILL;
  ifcPls.OpenPad(PAD_BUILDING, &b);
  mapDisplay.cursor = XY(0x0345, 0x0678);
  Tap(K_2);
  Frame();
  // Another player's building too; the key then picks team member 1 as well when there is one.
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_ACTIVATE_BUILDING, 69, 0x0345, 0x0678, 1));
  b.type = BCID_SHIELD;
  Tap(K_2);
  Frame();
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  b.Invalidate();
}

// The building pad's bars: build (over the building's full build), power (over 2000 for a power
// station, else 200) and, for a building with a store, the store.
TEST_F(PadTest, TheBuildingPadsBarsShowBuildPowerAndStore) {
  Building& b = kal.buildings[0][5];
  b.Thing::Init(TT_BUILDING, XY(0x1000, 0x1000), 0, 5);
  b.type = BCID_SAWMILL;
  b.stage = 0;
  b.buildToStage = 0;
  b.build = buildingBMax[BCID_SAWMILL][2];
  b.power = 100;
  b.geneComplete = 11;  // the wood: a first-stage sawmill holds 6 x 2 - 1 = 11
  ifcPls.OpenPad(PAD_BUILDING, &b);
  ifcPls.Draw();
  auto px = [&](int x, int y) { return int(work[size_t(y) * 640 + x]); };
  EXPECT_EQ(px(116, 415), 200);
  EXPECT_EQ(px(160, 415), 200) << "fully built: all 45 pixels";
  EXPECT_EQ(px(137, 435), 232) << "power 100 of 200: 22 pixels";
  EXPECT_EQ(px(138, 435), 0);
  EXPECT_EQ(px(160, 456), 216) << "a full store";
  // A power station has no store: two bars only.
  b.type = BCID_POWERSTATION;
  b.power = 1000;
  std::fill(work.begin(), work.end(), UBYTE(0));
  ifcPls.Draw();
  EXPECT_EQ(px(137, 435), 232) << "power 1000 of 2000: 22 pixels";
  EXPECT_EQ(px(138, 435), 0);
  EXPECT_EQ(px(116, 456), 0);
  b.Invalidate();
}

}  // namespace

namespace {

TEST_F(WindowPadTest, ArchitectPreviewsTheChosenBuildingOnlyOnExploredGround) {
  MakeClass(CLASS_ARCHITECT);
  // A mine stands, so the palette offers the mine and then the power station.
  struct Mine {
    Mine() { kal.players[0].theBase.builtStuff[BCID_MINE] = 1; }
    ~Mine() { kal.players[0].theBase.builtStuff[BCID_MINE] = 0; }
  } mine;
  Tap(K_1);
  Frame();
  Choose(1);  // the power station, one tile
  ASSERT_EQ(ifcPls.actionPalette.GetSelected(), BCID_POWERSTATION);
  // Some tile that the view shows inside the map area.
  XY point(-1, -1);
  SLONG px = 0, py = 0;
  for (SWORD ty = 0; ty < 128 && point.x < 0; ++ty)
    for (SWORD tx = 0; tx < 128 && point.x < 0; ++tx) {
      mapxy_to_screenxy(&px, &py, SWORD(tx * 256 + 128), SWORD(ty * 256 + 128));
      if (px >= 64 && px < 400 && py >= 64 && py < 400) point = XY(SWORD(tx * 256 + 128), SWORD(ty * 256 + 128));
    }
  ASSERT_GE(point.x, 0);
  mapDisplay.cursor = point;
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  ifcPls.DrawArchitectFoundation();
  for (auto& row : refresh_HR)
    for (UBYTE m : row) EXPECT_EQ(m, 0) << "nothing on unexplored ground";
  point.GridtileAt()->explored = 63;
  ifcPls.DrawArchitectFoundation();
  EXPECT_EQ(refresh_HR[py / 32][(px + 128) / 32], 3);
  point.GridtileAt()->explored = 0;
}

}  // namespace

namespace {

TEST_F(WindowPadTest, TheSpecialistsBarsShowAbilityAndStrength) {
  MakeClass(CLASS_FARMER);
  Specialist& c = kal.players[0].theShip.crew[0];
  std::memset(c.name, 'A', sizeof c.name);  // a full name without a terminator
  c.ability = 50;
  c.strength = 100;
  c.currentStrength = 20;
  Tap(K_1);
  Frame();
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  ifcPls.winPad.Draw(-1);
  auto px = [&](int x, int y) { return int(work[size_t(y) * 640 + x]); };
  EXPECT_EQ(px(116, 415), 232);
  EXPECT_EQ(px(137, 415), 232);  // 45 x 50 / 100 = 22 pixels
  EXPECT_EQ(px(138, 415), 0);
  EXPECT_EQ(px(124, 435), 200);  // what is left of the strength over the whole of it
  EXPECT_EQ(px(125, 435), 196);
  EXPECT_EQ(px(160, 435), 196);
  // The bars' area below the caption's (which is marked at 3) is marked at 2.
  EXPECT_EQ(refresh_HR[456 / 32][94 / 32], 2);
  EXPECT_EQ(refresh_HR[382 / 32][84 / 32], 3);
  std::memset(&c, 0, sizeof c);
}

// A farmer's seed pack shows as a third bar under the strength; the other classes have none.
TEST_F(WindowPadTest, AFarmersSeedPackShowsUnderTheStrength) {
  PlSpec& farmer = MakeClass(CLASS_FARMER);
  farmer.seeds = 20;  // half of the pack's 40
  Tap(K_1);
  Frame();
  auto px = [&](int x, int y) { return int(work[size_t(y) * 640 + x]); };
  std::fill(work.begin(), work.end(), UBYTE(0));
  ifcPls.winPad.Draw(-1);
  EXPECT_EQ(px(116, 456), 216);
  EXPECT_EQ(px(137, 456), 216);  // 45 x 20 / 40 = 22 pixels
  EXPECT_EQ(px(138, 456), 0);
  EXPECT_EQ(px(116, 461), 216);  // six rows high
  EXPECT_EQ(px(116, 462), 0);
  farmer.seeds = 40;
  ifcPls.winPad.Draw(-1);
  EXPECT_EQ(px(160, 456), 216) << "a full pack fills all 45 pixels";
  kal.players[0].theShip.crew[0].specClass = CLASS_SHEPHERD;
  std::fill(work.begin(), work.end(), UBYTE(0));
  ifcPls.winPad.Draw(-1);
  EXPECT_EQ(px(116, 456), 0) << "a shepherd carries no seeds";
}

}  // namespace

namespace {

class ClonePadTest : public PadTest {
 protected:
  void SetUp() override {
    PadTest::SetUp();
    TheShip& ship = kal.players[0].theShip;
    std::memset(static_cast<void*>(ship.crew), 0, sizeof ship.crew);
    ship.rocket.Invalidate();
    // Three farmers of abilities 40, 70 and 70 (the earlier stays ahead), one architect.
    Crew(2, "Ann", CLASS_FARMER, 40);
    Crew(5, "Bob", CLASS_FARMER, 70);
    Crew(9, "Cid", CLASS_FARMER, 70);
    Crew(11, "Dee", CLASS_ARCHITECT, 90);
    ifcPls.ResetForNewGame();
    control.Flags.Clear(GF_GAME_START);
    IFCBase::pullOut = &ifcCustom;
    ifcPls.PlugIn();
    IFCBase::pullOut = nullptr;
  }
  void TearDown() override {
    std::memset(static_cast<void*>(kal.players[0].theShip.crew), 0, sizeof kal.players[0].theShip.crew);
    PadTest::TearDown();
  }
  void Crew(int i, const char* name, UBYTE cls, SBYTE ability) {
    Specialist& s = kal.players[0].theShip.crew[i];
    std::strncpy(s.name, name, sizeof s.name);
    s.specClass = cls;
    s.ability = ability;
    s.currentStrength = 50;
  }
};

TEST_F(ClonePadTest, ACustomGameStartsWithTheLandingChoice) {
  EXPECT_EQ(ifcPls.PadNow(), PAD_CLONE);
  EXPECT_FALSE(control.Flags.Has(GF_GAME_START));
  EXPECT_EQ(ClonePad::FindBestSpecialist(CLASS_FARMER, 0), 5);
  EXPECT_EQ(ClonePad::FindBestSpecialist(CLASS_FARMER, 1), 9);
  EXPECT_EQ(ClonePad::FindBestSpecialist(CLASS_FARMER, 2), 2);
  EXPECT_EQ(ClonePad::FindBestSpecialist(CLASS_FARMER, 3), -1);
  // The farmers' stack is the lower left (class 1: column 0, row 1); its front position.
  ClickPanel(30, 240);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_ADD_TEAM_MEMBER, 5));
  ClickPanel(42, 240);  // position 2 of the stack
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_ADD_TEAM_MEMBER, 2));
  ClickPanel(80, 200);  // the architects' stack, column 1 row 0
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL)) << "class 2 has nobody";
  ClickPanel(75, 200);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  // A right click on the map keeps the landing choice.
  ClickMap(nullptr, XY(0, 0), 1);
  EXPECT_EQ(ifcPls.PadNow(), PAD_CLONE);
}

TEST_F(ClonePadTest, LaunchSendsTheTeamDownWithoutALauncher) {
  // Nobody on the team yet: the launch does nothing.
  ClickPanel(40, 355);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  PlSpec& s = MakeSpecialist(0, XY(0x1000, 0x1000));
  s.crewIDX = 5;
  kal.players[0].theShip.crew[5].flags = 0x1;  // on the landing team, not yet down
  // Taken off the team again from its slot.
  ClickPanel(25, 300);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_REMOVE_TEAM_MEMBER, 5));
  const std::string log = ClickPanel(40, 355);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_LANDING, 1, -1));
  EXPECT_TRUE(control.Flags.Has(GF_GAME_START));
  EXPECT_EQ(ifcPls.PadNow(), PAD_BASIC) << "the basic pad in the launch's own frame, the launch standing";
  EXPECT_EQ(log.rfind("I want to launch now please.\nNo launcher active. Landing on dropsite.\n"
                      "Spec 0: , a:0, s:0\n",
                      0),
            0u);
  EXPECT_NE(log.find("Spec 5: Bob, a:70, s:0\n"), std::string::npos);
  // Once the game runs, the landing choice gives way to the basic pad.
  Frame();
  EXPECT_EQ(ifcPls.PadNow(), PAD_BASIC);
}

}  // namespace

namespace {

// Clicks on things on the map while a creature, a group or a specialist is in the pad: each is
// turned into the order of what the subject would do to that thing.
class TargetActionTest : public PadTest {
 protected:
  void SetUp() override {
    PadTest::SetUp();
    // Every tile seen: a thing on unseen ground is no target.
    for (auto& row : kal.grid)
      for (GridTile& g : row) g.explored = EXPLORED_FULL;
  }
  void TearDown() override {
    _lqKeyOn[K_LCTRL] = 0;
    for (auto& row : kal.buildings)
      for (Building& b : row) b.Invalidate();
    PadTest::TearDown();
  }
  Creature& Dino(SWORD i, UBYTE owner, XY at) {
    Creature& c = MakeCreature(i, owner, at);
    c.species = CRS_DINO;
    c.health = c.maxHealth = 100;
    return c;
  }
  // The pointer rests on a thing for a frame without a click.
  void Hover(Thing* t) {
    mapDisplay.thing = t;
    MoveTo(400, 240);
    Frame();
  }
};

TEST_F(TargetActionTest, CreaturePadSendsItsCreatureAtWhatItWouldAttack) {
  Creature& mine = Dino(7, 0, XY(0x1000, 0x1000));
  Creature& friendly = Dino(8, 0, XY(0x1400, 0x1000));
  Creature& enemy = Dino(9, 1, XY(0x1800, 0x1000));
  ifcPls.OpenPad(PAD_CREATURE, &mine);
  // X creature 7, Y thing type 1 (a creature), Z its index 9, A action 1 (attack).
  ClickMap(&enemy, enemy.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_SHEPHERD_THING, 7, 1, 9, 1));
  EXPECT_EQ(MainInterfacePad::activeThing, &mine) << "an order keeps the pad";
  // The pointer shows the attack icon (5) while it rests on the enemy.
  Hover(&enemy);
  EXPECT_EQ(MainInterfacePad::userPointerNum, 5);
  // Just off the target onto bare ground the click still goes to it.
  ClickMap(nullptr, XY(0x1900, 0x1000));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_SHEPHERD_THING, 7, 1, 9, 1));
  // With Ctrl a friend is attacked too; without, a click on it opens its own pad.
  _lqKeyOn[K_LCTRL] = 1;
  ClickMap(&friendly, friendly.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_SHEPHERD_THING, 7, 1, 8, 1));
  _lqKeyOn[K_LCTRL] = 0;
  ClickMap(&friendly, friendly.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_EQ(MainInterfacePad::activeThing, &friendly);
}

TEST_F(TargetActionTest, CreaturePadOfAnotherOrADeadCreatureSendsNothing) {
  Creature& theirs = Dino(7, 1, XY(0x1000, 0x1000));
  Creature& mine = Dino(8, 0, XY(0x1800, 0x1000));
  ifcPls.OpenPad(PAD_CREATURE, &theirs);
  ClickMap(&mine, mine.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_EQ(MainInterfacePad::activeThing, &mine) << "the click opened the pad of the creature clicked";
  // A thing on unseen ground offers nothing.
  Creature& enemy = Dino(9, 1, XY(0x1800, 0x1800));
  enemy.loc.GridtileAt()->explored = 0;
  ClickMap(&enemy, enemy.loc);
  EXPECT_NE(packets[0].Action, PA_SET_SHEPHERD_THING);
}

TEST_F(TargetActionTest, GroupAttacksWhenOneMemberWould) {
  Dino(3, 0, XY(0x1000, 0x1000));
  Dino(4, 0, XY(0x1100, 0x1000));
  Creature& enemy = Dino(9, 1, XY(0x1800, 0x1000));
  ifcPls.OpenPad(PAD_GROUP, nullptr);
  ifcPls.group.AddIdxToGroup(3);
  ifcPls.group.AddIdxToGroup(4);
  ifcPls.group.plsMask = 0x02;
  ClickMap(&enemy, enemy.loc);
  // X 1 (target), Y type 1, Z index 9, A two creatures, B team mask 2 << 8 | attack 1.
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_GROUP, 1, 1, 9, 2, 0x0201));
  EXPECT_EQ(Packet::dataBlast, ifcPls.group.groupSelectedThings);
  EXPECT_TRUE(ifcPls.onOffSwitchState);
  // A member of the group itself is nobody's target: the click opens its own pad.
  ClickMap(&kal.creatures[4], XY(0x1100, 0x1000));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_EQ(ifcPls.PadNow(), PAD_CREATURE);
  EXPECT_FALSE(ifcPls.group.IsAGroupCurrentlySelected());
}

class SpecialistTargetTest : public TargetActionTest {
 protected:
  PlSpec& Spec(UBYTE cls) {
    PlSpec& s = MakeSpecialist(0, XY(0x1800, 0x1800));
    s.crewIDX = 0;
    kal.players[0].theShip.crew[0].specClass = cls;
    kal.players[0].theShip.crew[0].strength = 50;
    kal.players[0].theShip.crew[0].currentStrength = 50;
    Tap(K_1);
    Frame();
    return s;
  }
  void TearDown() override {
    kal.players[0].theShip.crew[0] = Specialist{};
    TargetActionTest::TearDown();
  }
};

TEST_F(SpecialistTargetTest, ScientistStudiesStrangersAndHealsItsOwn) {
  Spec(CLASS_SCIENTIST);
  Creature& wild = Dino(9, 1, XY(0x1800, 0x1000));
  Creature& hurt = Dino(10, 0, XY(0x1400, 0x1000));
  hurt.health = 40;
  // Study (action 8): Y 3, Z the creature's index, A its thing type.
  ClickMap(&wild, wild.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_GO, 0, 3, 9, 1));
  // Ability 0 gives the stasis gun 4 (speed 32 for 20 turns): the firing position is 640 short of
  // the creature on the scientist's side.
  EXPECT_EQ(ifcPls.winPad.tgt, XY(0x1800, 0x1000 + 640));
  // Within reach the scientist shoots from where it stands.
  Creature& near = Dino(11, 1, XY(0x1800, 0x1700));
  ClickMap(&near, near.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_GO, 0, 3, 11, 1));
  EXPECT_EQ(ifcPls.winPad.tgt, XY(0x1800, 0x1800));
  // Heal (action 9): Y 0x0103.
  ClickMap(&hurt, hurt.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_GO, 0, 0x0103, 10, 1));
  // The pointer over the wild one is the study icon (3); once its species is studied to the
  // ceiling (102400 with no gene lab built), the stun icon (8).
  ResearchGrid& grid = kal.players[0].grid;
  const ResearchGrid kept = grid;
  grid.bestGenelabStage = 0;
  grid.aGrid[CRS_DINO] = 0;
  Hover(&wild);
  EXPECT_EQ(MainInterfacePad::userPointerNum, 3);
  grid.aGrid[CRS_DINO] = 102400;
  Hover(&wild);
  EXPECT_EQ(MainInterfacePad::userPointerNum, 8);
  grid = kept;
}

TEST_F(SpecialistTargetTest, ShepherdCatchesOrWithCtrlStunsACreature) {
  Spec(CLASS_SHEPHERD);
  Creature& wild = Dino(9, 1, XY(0x1800, 0x1000));
  // Action 12: Y (2 << 8) | 3.
  ClickMap(&wild, wild.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_GO, 0, 0x0203, 9, 1));
  _lqKeyOn[K_LCTRL] = 1;
  ClickMap(&wild, wild.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_GO, 0, 0x0103, 9, 1));
}

TEST_F(SpecialistTargetTest, ArchitectRepairsOrWithCtrlRecyclesABuilding) {
  Spec(CLASS_ARCHITECT);
  Building& b = kal.buildings[0][6];
  b.Thing::Init(TT_BUILDING, XY(0x2300, 0x1500), 0, 6);
  b.shade = 200;
  b.type = BCID_SAWMILL;
  b.stage = 0;
  b.build = 1;  // damaged
  // Repair (action 0 on a thing): PA_IFC_MOVE_GO, Y 10, Z index 6 | 0x0E00, the building's place.
  ClickMap(&b, b.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_MOVE_GO, 0, 10, 0x0E06, 0x2300, 0x1500));
  EXPECT_EQ(ifcPls.tgtFlagXY, XY(0x2300, 0x1500));
  // With Ctrl, action 1: PA_IFC_GO, Y 0x010B, Z index << 8.
  _lqKeyOn[K_LCTRL] = 1;
  ClickMap(&b, b.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_GO, 0, 0x010B, 0x0600));
  _lqKeyOn[K_LCTRL] = 0;
  // A sound building offers the architect nothing: the click opens the building's pad.
  b.build = buildingBMax[BCID_SAWMILL][0];
  ClickMap(&b, b.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_EQ(ifcPls.PadNow(), PAD_BUILDING);
}

TEST_F(SpecialistTargetTest, AnotherPlayersSpecialistTakesNoOrders) {
  PlSpec& other = kal.team[1][0];
  other.Thing::Init(TT_PLS, XY(0x1800, 0x1800), 1, SWORD(MAX_TEAM));
  other.shade = 200;
  other.mode = 0;
  other.flags = 1;
  other.crewIDX = 0;
  ifcPls.OpenPad(PAD_WINDOW, &other);
  Creature& wild = Dino(9, 2, XY(0x1800, 0x1000));
  mapDisplay.thing = &wild;
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL)) << "its switch is locked";
  EXPECT_FALSE(ifcPls.onOffSwitchState);
  ClickMap(nullptr, XY(0x1000, 0x1000));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  other.Invalidate();
}

TEST_F(TargetActionTest, ShieldSwitchAsksForTheOppositeShield) {
  Building& b = kal.buildings[0][3];
  b.Thing::Init(TT_BUILDING, XY(0x1000, 0x1000), 0, 3);
  b.type = BCID_SHIELD;
  b.mode = 2;
  b.flags = 0;
  ifcPls.OpenPad(PAD_BUILDING, &b);
  EXPECT_TRUE(ifcPls.onOffSwitchState);
  // X index 3, Y the new state (off: 0), Z the mode 2.
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_SHIELD_MODE, 3, 0, 2));
  b.flags = BF_DISABLED;
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_SHIELD_MODE, 3, 1, 2));
  // Another player's shield: no packet, and its switch does not move.
  Building& theirs = kal.buildings[1][3];
  theirs.Thing::Init(TT_BUILDING, XY(0x1000, 0x1000), 1, SWORD(64 + 3));
  theirs.type = BCID_SHIELD;
  ifcPls.OpenPad(PAD_BUILDING, &theirs);
  const BBOOL before = ifcPls.onOffSwitchState;
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_EQ(ifcPls.onOffSwitchState, before);
}

TEST_F(TargetActionTest, ALaunchersPadMovesTheDropZoneAndClosingItCancelsTheLanding) {
  Building& launcher = kal.buildings[0][2];
  launcher.Thing::Init(TT_BUILDING, XY(0x2200, 0x1A00), 0, 2);
  launcher.type = BCID_LAUNCHER;
  launcher.shade = 200;
  ClickMap(&launcher, launcher.loc);
  ASSERT_EQ(ifcPls.PadNow(), PAD_CLONE);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_DROP_ZONE, 0x2200, 0x1A00));
  // A right click on the map closes it: the landing is called off (X 0).
  ClickMap(nullptr, XY(0, 0), 1);
  EXPECT_EQ(ifcPls.PadNow(), PAD_BASIC);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_LANDING, 0));
}

}  // namespace

namespace {

// The placeholder panel art drawn where the panel's gadgets lie, and the pointer's action icon.
class PanelArtTest : public PadTest {
 protected:
  void SetUp() override {
    PadTest::SetUp();
    ASSERT_TRUE(tools::writeScreensData(root));
    ifcPls.PullOut();
    ifcPls.PlugIn();
    ASSERT_NE(ifcPls.panelAnb, nullptr);
    ASSERT_TRUE(MainInterfacePad::HasPanelBmp());
  }
  UBYTE At(int x, int y) const { return work[size_t(y) * 640 + size_t(x)]; }
};

TEST_F(PanelArtTest, PictureSwitchMiniMapFrameAndPointerIcon) {
  MoveTo(400, 240);
  Frame();
  ifcPls.SetOnOffSwitch(0);
  ifcPls.Draw();
  EXPECT_EQ(At(0, 0), 24) << "the plate's light rim";
  EXPECT_EQ(At(10, 10), 3) << "the power graph's well";
  EXPECT_EQ(At(14, 407), 3) << "the switch's well, unlit";
  // The mini-map's frame (light rim, dark inner line) around the radar's own area, which the
  // panel picture leaves alone.
  EXPECT_EQ(At(49, 18), 24);
  EXPECT_EQ(At(50, 19), 3);
  EXPECT_EQ(At(60, 30), 0);
  // The lit switch: a green disc over the well.
  ifcPls.SetOnOffSwitch(1);
  ifcPls.Draw();
  EXPECT_EQ(At(14, 407), 120);
  // The attack icon (5) becomes the mouse pointer itself, and nothing is drawn beside it.
  std::vector<UBYTE> before(work);
  MainInterfacePad::SetUserPointer(PI_SPR_ATTACK);
  EXPECT_EQ(_lqDisplay.MouseSprite, &ifcPls.iconsAnb->sprites.get()[5]);
  EXPECT_EQ(MainInterfacePad::userPointerNum, 5);
  ifcPls.Draw();
  EXPECT_EQ(At(410, 252), before[252 * 640 + 410]);
  // No pointer at all while the foundation outline takes its place; the player's own after.
  MainInterfacePad::NullUserPointer();
  EXPECT_EQ(_lqDisplay.MouseSprite, nullptr);
  MainInterfacePad::ClearUserPointer();
  EXPECT_EQ(MainInterfacePad::userPointer, nullptr);
  EXPECT_EQ(MainInterfacePad::userPointerNum, -1);
}

// Each pad shows its panel's picture: the gene lab's and the launcher's their own, the others the
// ordinary one; only one picture is in memory, reloaded when the kind changes.
TEST_F(PanelArtTest, EachPadShowsItsOwnPicture) {
  MoveTo(400, 240);
  Frame();
  UBYTE* const normal = MainInterfacePad::padBmps[PADBMP_NORMAL];
  ASSERT_NE(normal, nullptr);
  ifcPls.Draw();
  EXPECT_EQ(At(115, 300), 1) << "the Ethereal scope's well";
  Building& lab = kal.buildings[0][3];
  lab.Thing::Init(TT_BUILDING, XY(0x1000, 0x1000), 0, 3);
  lab.type = BCID_GENELAB;
  ifcPls.OpenPad(PAD_LAB, &lab);
  EXPECT_EQ(MainInterfacePad::padBmps[PADBMP_NORMAL], nullptr);
  ASSERT_NE(MainInterfacePad::padBmps[PADBMP_GENELAB], nullptr);
  ifcPls.Draw();
  EXPECT_EQ(At(60, 355), 120) << "the lab's make button";
  EXPECT_EQ(At(115, 300), 9) << "the plate where the scope was";
  ifcPls.OpenPad(PAD_CLONE, nullptr);
  EXPECT_EQ(MainInterfacePad::padBmps[PADBMP_GENELAB], nullptr);
  ifcPls.Draw();
  EXPECT_EQ(At(115, 300), 9);
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  ifcPls.Draw();
  EXPECT_EQ(At(115, 300), 1);
  // Two pads of the ordinary picture share it: nothing is loaded again.
  UBYTE* const again = MainInterfacePad::padBmps[PADBMP_NORMAL];
  ifcPls.OpenPad(PAD_BUILDING, &lab);
  EXPECT_EQ(MainInterfacePad::padBmps[PADBMP_NORMAL], again);
  lab.Invalidate();
}

// The launcher pad draws the landing team's marks from its own set: a member already down stands
// over a green disc of radius 4 whose box starts at (19, 307), one on its way under a rocket whose
// red nose (three rows) starts at (20, 292) over a white shaft; slot n moves both 18 pixels right.
TEST_F(PanelArtTest, TheLaunchersPadDrawsTheTeamsMarksFromItsOwnSet) {
  MoveTo(400, 240);
  Frame();
  TheShip& ship = kal.players[0].theShip;
  PlSpec& down = MakeSpecialist(0, XY(0x1800, 0x1800));
  PlSpec& flying = MakeSpecialist(1, XY(0x1900, 0x1800));
  down.crewIDX = 3;
  flying.crewIDX = 4;
  ship.crew[3].flags = 0x1 | 0x2;    // on the team, on the planet
  ship.crew[4].flags = 0x1 | 0x400;  // on the team, in the rocket
  ifcPls.OpenPad(PAD_CLONE, nullptr);
  ASSERT_NE(ifcPls.clonePad.anb, nullptr);
  ifcPls.Draw();
  EXPECT_EQ(At(23, 311), 120) << "the planet's centre";
  EXPECT_EQ(At(19, 311), 120) << "its left rim";
  EXPECT_EQ(At(23, 315), 120) << "its bottom rim";
  EXPECT_EQ(At(19, 307), 0) << "the box's corner lies outside the disc";
  EXPECT_EQ(At(38, 294), 140) << "slot 1's nose";
  EXPECT_EQ(At(41, 294), 140);
  EXPECT_EQ(At(38, 295), 31) << "its shaft";
  EXPECT_EQ(At(41, 303), 31);
  EXPECT_EQ(At(38, 304), 0) << "twelve rows high";
  EXPECT_EQ(At(20, 292), 0) << "slot 0 is down: no rocket";
  EXPECT_EQ(At(41, 311), 0) << "slot 1 is not down: no planet";
  // Closing the pad gives its set back.
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  EXPECT_EQ(ifcPls.clonePad.anb, nullptr);
  std::memset(static_cast<void*>(ship.crew), 0, sizeof ship.crew);
}

// A launcher that cannot work shows static in both windows, each under its corner brackets (two
// pixels of 24, eight long).
TEST_F(PanelArtTest, ABrokenLaunchersWindowsShowStaticUnderTheirCorners) {
  MoveTo(400, 240);
  Frame();
  Building& launcher = kal.buildings[0][2];
  launcher.Thing::Init(TT_BUILDING, XY(0x2200, 0x1A00), 0, 2);
  launcher.type = BCID_LAUNCHER;
  launcher.shade = 200;
  ifcPls.OpenPad(PAD_CLONE, &launcher);
  ASSERT_FALSE(launcher.IsFunctional());  // never built
  ifcPls.Draw();
  for (auto [x, y] : {std::pair{18, 185}, {25, 185}, {19, 192}, {108, 257}, {101, 256}, {18, 329}, {108, 277}})
    EXPECT_EQ(At(x, y), 24) << x << ", " << y;
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  launcher.Invalidate();
}

// The gene lab pad: its arrows stand only where the list can move (left at (19, 288), right at
// (100, 288), 8 x 30 heads whose widest rows are 14 and 15), its light is lit while it takes
// an order, and the held make button is drawn sunk at (26, 342).
TEST_F(PanelArtTest, TheLabPadsArrowsLightAndButton) {
  MoveTo(400, 240);
  Frame();
  Building& lab = kal.buildings[0][3];
  lab.Thing::Init(TT_BUILDING, XY(0x1000, 0x1000), 0, 3);
  lab.type = BCID_GENELAB;
  lab.flags = BF_BUILT;  // built, switched on, whole
  lab.geneComplete = 0;
  ResearchGrid& g = kal.players[0].grid;
  g.creaturesDiscovered = 2;
  g.discovered[0] = 4;
  g.discovered[1] = 7;
  ifcPls.OpenPad(PAD_LAB, &lab);
  ASSERT_NE(ifcPls.labPad.anb, nullptr);
  ifcPls.Draw();
  // At the first species only the right arrow stands: its tip column and its widest rows.
  EXPECT_EQ(At(100, 288), 24);
  EXPECT_EQ(At(101, 288), 0) << "the cleared list beside the tip";
  EXPECT_EQ(At(107, 302), 24);
  EXPECT_EQ(At(107, 303), 24);
  EXPECT_EQ(At(26, 302), 0) << "no left arrow";
  // The ready lab's light: a lamp inside a dark rim.
  EXPECT_EQ(At(70, 339), 156);
  EXPECT_EQ(At(69, 338), 3);
  EXPECT_EQ(At(27, 343), 9) << "the plate above the standing make button";
  EXPECT_EQ(At(27, 345), 120) << "the make button stands up";
  ifcPls.labPad.makeStatus = 1;
  ifcPls.labPad.listPositions[0][3] = 1;
  ifcPls.Draw();
  EXPECT_EQ(At(27, 343), 104) << "held down";
  EXPECT_EQ(At(26, 342), 3);
  EXPECT_EQ(At(26, 288), 24) << "the left arrow's tip, now the list can go back";
  EXPECT_EQ(At(19, 302), 24);
  EXPECT_EQ(At(100, 288), 0) << "no right arrow at the last species";
  ifcPls.labPad.makeStatus = 0;
  ifcPls.Draw();
  EXPECT_EQ(At(70, 339), 9) << "no light (the plate) while the lab cannot take an order";
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  EXPECT_EQ(ifcPls.labPad.anb, nullptr);
  std::memset(ifcPls.labPad.listPositions, 0, sizeof ifcPls.labPad.listPositions);
  g.creaturesDiscovered = 0;
  lab.Invalidate();
}

// Leaving full screen gives the panel its picture back in the background and the work screen.
TEST_F(PanelArtTest, LeavingFullScreenPutsThePanelPictureBack) {
  std::vector<UBYTE> background(640 * 480, 77);
  UBYTE* const kept = b_screen;
  b_screen = background.data();
  std::fill(work.begin(), work.end(), UBYTE(77));
  currentIFC = &ifcPls;
  mapDisplay.SetFullScreen();
  mapDisplay.ClearFullScreen();
  EXPECT_EQ(background[0], 24) << "the plate's light rim";
  EXPECT_EQ(background[10 * 640 + 10], 3) << "the power graph's well";
  EXPECT_EQ(background[30 * 640 + 60], 77) << "the radar's own area is left alone";
  EXPECT_EQ(At(10, 10), 3);
  b_screen = kept;
}

}  // namespace

namespace {

// The placeholder's planet-side overlays loaded as the game loads them: the arrow over the thing
// in the pad, and the dotted reaches the pads draw over the map.
class PadOverlayTest : public PanelArtTest {
 protected:
  void SetUp() override {
    PanelArtTest::SetUp();
    keptOverlays = plgbl_anb;
    plgbl_anb = reinterpret_cast<UBYTE*>(LoadMyAnimBank("data/plgbl.anb"));
    ASSERT_NE(plgbl_anb, nullptr);
    // Lit, explored ground everywhere, so that the dots are drawn plainly.
    for (auto& row : kal.grid)
      for (GridTile& g : row) {
        g.Shade = 0x4000;
        g.explored = 64;
      }
    // The tile the view shows nearest the middle of the map area.
    SLONG best = 1 << 30;
    for (SWORD ty = 0; ty < 128; ++ty)
      for (SWORD tx = 0; tx < 128; ++tx) {
        SLONG sx, sy;
        mapxy_to_screenxy(&sx, &sy, SWORD(tx * 256 + 128), SWORD(ty * 256 + 128));
        const SLONG d = (sx - 256) * (sx - 256) + (sy - 240) * (sy - 240);
        if (d < best) {
          best = d;
          point = XY(SWORD(tx * 256 + 128), SWORD(ty * 256 + 128));
          px = sx;
          py = sy;
        }
      }
    ASSERT_GE(point.x, 0);
    control.Turn = 0;
  }
  void TearDown() override {
    LqMemoryFree(plgbl_anb);
    plgbl_anb = keptOverlays;
    for (auto& row : kal.grid) std::memset(static_cast<void*>(row), 0, sizeof row);
    _lqKeyOn[33] = 0;
    PanelArtTest::TearDown();
  }
  // Pixels of a colour in the map area.
  int CountInMap(UBYTE colour) const {
    int n = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 128; x < 640; ++x) n += At(x, y) == colour;
    return n;
  }
  void DrawFresh() {
    std::fill(work.begin(), work.end(), UBYTE(0));
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    ifcPls.Draw();
  }
  UBYTE* keptOverlays = nullptr;
  XY point{-1, -1};
  SLONG px = 0, py = 0;
};

// The white arrow (10 x 8, tip 2 wide) stands with its tip's row just above the point
// pointerDisplacement over the thing: 25 for a creature, 30 for a building.
TEST_F(PadOverlayTest, TheArrowStandsAboveTheThingInThePad) {
  Creature& c = MakeCreature(7, 0, point);
  ifcPls.OpenPad(PAD_CREATURE, &c);
  DrawFresh();
  SLONG x = 128 + px, y = py - 25;
  EXPECT_EQ(At(x - 1, y - 1), 31) << "the tip";
  EXPECT_EQ(At(x, y - 1), 31);
  EXPECT_EQ(At(x - 2, y - 1), 0);
  EXPECT_EQ(At(x + 1, y - 1), 0);
  EXPECT_EQ(At(x - 4, y - 4), 31) << "the head's top row, 8 wide";
  EXPECT_EQ(At(x + 3, y - 4), 31);
  EXPECT_EQ(At(x - 5, y - 4), 0);
  EXPECT_EQ(At(x - 2, y - 8), 31) << "the shaft, 4 wide";
  EXPECT_EQ(At(x + 1, y - 8), 31);
  EXPECT_EQ(At(x - 3, y - 8), 0);
  EXPECT_EQ(At(x, y - 9), 0);
  EXPECT_EQ(At(x, y), 0);
  EXPECT_EQ(refresh_HR[(y - 4) / 32][x / 32], 3);

  Building& b = kal.buildings[0][5];
  b.Thing::Init(TT_BUILDING, point, 0, 5);
  b.type = BCID_SAWMILL;
  ifcPls.OpenPad(PAD_BUILDING, &b);
  DrawFresh();
  y = py - 30;
  EXPECT_EQ(At(x - 1, y - 1), 31);
  EXPECT_EQ(At(x - 2, y - 8), 31);
  EXPECT_EQ(At(x - 1, py - 26), 0);
  // A sawmill has no reach to show: no dots.
  EXPECT_EQ(CountInMap(156), 0);
  // Nothing selected: no arrow.
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  DrawFresh();
  EXPECT_EQ(CountInMap(31), 0);
  b.Invalidate();
}

// A power station's and a shield generator's reach (1536 at the first stage): yellow 4 x 4 dots
// every 64 of the 2048 angle steps, 32 round the building in the middle of the view. The view
// turns a map offset (dx, dy) into 8 pixels across per 64 of dx - dy, so the dot at angle a lies
// 192 (sin a + cos a) = 271.5 sin(a + 45 degrees) pixels from the middle across: the three dots
// nearest a + 45 = 90 degrees and the three nearest 270 (beyond 256, half the 512-pixel map area)
// fall outside the view, and 26 dots (416 pixels) show.
TEST_F(PadOverlayTest, PowerStationAndShieldShowTheirReach) {
  Building& b = kal.buildings[0][5];
  for (UBYTE type : {BCID_POWERSTATION, BCID_SHIELD}) {
    b.Thing::Init(TT_BUILDING, point, 0, 5);
    b.type = type;
    b.stage = 0;
    ifcPls.OpenPad(PAD_BUILDING, &b);
    DrawFresh();
    EXPECT_EQ(CountInMap(156), 26 * 16) << int(type);
  }
  b.Invalidate();
}

// F shows the turf of the player's own creature: a circle of 32 green dots round the turf's centre,
// and a dotted line to it from a creature that stands outside.
TEST_F(PadOverlayTest, FShowsTheTurfOfTheOwnCreature) {
  Creature& c = MakeCreature(7, 0, point);
  c.SetTurf(point);
  ifcPls.OpenPad(PAD_CREATURE, &c);
  DrawFresh();
  EXPECT_EQ(CountInMap(120), 0) << "only while F is held";
  _lqKeyOn[33] = 1;
  DrawFresh();
  EXPECT_EQ(CountInMap(120), 32 * 16);
  // Outside its turf, the line's dots join the circle.
  const SLONG range = c.TurfRange();
  c.loc = point + XY(SWORD(range + 512), 0);
  DrawFresh();
  EXPECT_GT(CountInMap(120), 32 * 16);
  // Another player's creature shows nothing.
  Creature& theirs = MakeCreature(8, 1, point);
  theirs.SetTurf(point);
  ifcPls.OpenPad(PAD_CREATURE, &theirs);
  DrawFresh();
  EXPECT_EQ(CountInMap(120), 0);
}

// The captions' formats come from the text table, which is data: only "%d", "%s" and "%%" are
// filled in, everything else stands as written, and the result always fits.
TEST(FormatTableTextTest, FillsOnlyNumbersAndTexts) {
  struct Case {
    const char* format;
    std::vector<TableArg> args;
    size_t size;
    const char* want;
  };
  const Case cases[] = {
      {"Group: %d\nspecialists: %d", {TableArg(SLONG(12)), TableArg(SLONG(3))}, 64, "Group: 12\nspecialists: 3"},
      {"%s %d", {TableArg("Farm"), TableArg(SLONG(2))}, 64, "Farm 2"},
      {"%s\n%d%%", {TableArg("Dinocrab"), TableArg(SLONG(75))}, 64, "Dinocrab\n75%"},
      {"%n%x %s %d %d", {TableArg(SLONG(1)), TableArg(SLONG(2))}, 64, "%n%x 1 2 %d"},
      {"%s", {TableArg(static_cast<const CBYTE*>(nullptr))}, 64, ""},
      {"abcdefgh", {}, 5, "abcd"},
      {"%d", {TableArg(SLONG(-123456))}, 4, "-12"},
      {nullptr, {}, 8, ""},
      {"50%", {}, 8, "50%"},
  };
  for (const Case& c : cases) {
    CBYTE out[64];
    std::memset(out, 'Z', sizeof out);
    switch (c.args.size()) {
      case 0: FormatTableText(out, c.size, c.format, {}); break;
      case 1: FormatTableText(out, c.size, c.format, {c.args[0]}); break;
      default: FormatTableText(out, c.size, c.format, {c.args[0], c.args[1]}); break;
    }
    EXPECT_STREQ(out, c.want) << (c.format ? c.format : "(null)");
    EXPECT_EQ(out[c.size < sizeof out ? c.size : 0], c.size < sizeof out ? 'Z' : out[0]) << "nothing past the buffer";
  }
}

// Opening a pad tells the player about its thing once: the building's stage, the pure species,
// the specialist's class, the gene lab's stage and the landing.
TEST_F(PadTest, OpeningAPadLogsTheHelpOfItsThing) {
  std::memset(&kal.evHelp, 0, sizeof kal.evHelp);
  Building& b = kal.buildings[0][5];
  b.Thing::Init(TT_BUILDING, XY(0x1000, 0x1000), 0, 5);
  b.type = BCID_FARM;
  b.stage = 1;
  ifcPls.OpenPad(PAD_BUILDING, &b);
  EXPECT_TRUE(kal.evHelp.shown[16]) << "the recyclotron";
  request.Invalidate();
  Creature& c = MakeCreature(7, 0, XY(0x1000, 0x1000));
  c.species = 2;
  ifcPls.OpenPad(PAD_CREATURE, &c);
  EXPECT_TRUE(kal.evHelp.shown[40]) << "the frog";
  request.Invalidate();
  Creature& h = MakeCreature(8, 0, XY(0x1000, 0x1000));
  h.species = 7;  // a hybrid has no help of its own here
  std::memset(&kal.evHelp, 0, sizeof kal.evHelp);
  ifcPls.OpenPad(PAD_CREATURE, &h);
  for (int i = 0; i < MAX_EVH; ++i) EXPECT_FALSE(kal.evHelp.shown[i]) << i;
  b.type = BCID_GENELAB;
  b.stage = 2;
  ifcPls.OpenPad(PAD_LAB, &b);
  EXPECT_TRUE(kal.evHelp.shown[33]) << "the gene lab";
  request.Invalidate();
  PlSpec& s = MakeSpecialist(0, XY(0x1000, 0x1000));
  kal.players[0].theShip.crew[0].specClass = CLASS_SHEPHERD;
  s.crewIDX = 0;
  ifcPls.OpenPad(PAD_WINDOW, &s);
  EXPECT_TRUE(kal.evHelp.shown[37]) << "the shepherd";
  request.Invalidate();
  ifcPls.OpenPad(PAD_CLONE, nullptr);
  EXPECT_TRUE(kal.evHelp.shown[75]) << "the team choice";
  EXPECT_FALSE(kal.evHelp.shown[8]);
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  request.Invalidate();
  std::memset(&kal.players[0].theShip.crew[0], 0, sizeof(Specialist));
  b.Invalidate();
}

}  // namespace

namespace {

// The architect's foundation outline: glass over the site's tile, a 2 x 2 block reaching north and
// west of it, or the 3 x 3 block round it; any other size the site's tile alone.
TEST_F(PadOverlayTest, FoundationOutlinesCoverTheirBlock) {
  struct Case {
    UBYTE size;
    std::vector<XY> covered, clear;
  };
  const Case cases[] = {
      {1, {XY(0, 0)}, {XY(-256, 0), XY(0, -256), XY(256, 0)}},
      {2, {XY(0, 0), XY(0, -256), XY(-256, -256), XY(-256, 0)}, {XY(256, 0), XY(0, 256), XY(256, -256)}},
      {3,
       {XY(0, 0), XY(0, -256), XY(256, -256), XY(256, 0), XY(256, 256), XY(0, 256), XY(-256, 256), XY(-256, 0),
        XY(-256, -256)},
       {XY(512, 0), XY(0, -512), XY(-512, 0)}},
      {4, {XY(0, 0)}, {XY(-256, 0), XY(256, 256), XY(-256, -256)}},
  };
  // Glass mixes through the ghost table: every mix made 99, so covered pixels show.
  std::vector<UBYTE> keptGhost(&_ghost_table[0][0], &_ghost_table[0][0] + sizeof _ghost_table);
  std::memset(_ghost_table, 99, sizeof _ghost_table);
  for (const Case& c : cases) {
    std::fill(work.begin(), work.end(), UBYTE(0));
    setup_vecs(work.data() + 128, nullptr, 640, 512, 480);
    WindowPad::DrawPolyFoundation(point, c.size, 15);
    setup_vecs(work.data(), nullptr, 640, 640, 480);
    auto at = [&](XY d) {
      SLONG sx, sy;
      mapxy_to_screenxy(&sx, &sy, SWORD(point.x + d.x), SWORD(point.y + d.y));
      return At(128 + sx, sy);
    };
    for (const XY& d : c.covered) EXPECT_NE(at(d), 0) << int(c.size) << ": " << d.x << ", " << d.y;
    for (const XY& d : c.clear) EXPECT_EQ(at(d), 0) << int(c.size) << ": " << d.x << ", " << d.y;
  }
  std::memcpy(_ghost_table, keptGhost.data(), keptGhost.size());
}

// The group pad's switch shows whether any of its creatures is under the player's hand.
TEST_F(PadTest, TheGroupPadsSwitchShowsItsCreatures) {
  Creature& a = MakeCreature(7, 0, XY(0x1000, 0x1000));
  Creature& b = MakeCreature(8, 0, XY(0x1000, 0x1000));
  a.cua = CRU_NOTHING;
  b.cua = CRU_NOTHING;
  ifcPls.group.ResetGroup();
  ifcPls.group.groupSelectedThings[0] = 7;
  ifcPls.group.groupSelectedThings[1] = 8;
  ifcPls.group.numGroupSelected = 2;
  ifcPls.groupPad.Init(nullptr);
  EXPECT_FALSE(ifcPls.onOffSwitchState);
  b.cua = CRU_ATTACK;
  ifcPls.groupPad.Init(nullptr);
  EXPECT_TRUE(ifcPls.onOffSwitchState);
  // A slot past the group's count, or one that is no creature, does not count.
  ifcPls.group.numGroupSelected = 1;
  a.cua = CRU_NOTHING;
  ifcPls.groupPad.Init(nullptr);
  EXPECT_FALSE(ifcPls.onOffSwitchState);
  ifcPls.group.groupSelectedThings[0] = -1;
  ifcPls.group.numGroupSelected = 1;
  ifcPls.groupPad.Init(nullptr);
  EXPECT_FALSE(ifcPls.onOffSwitchState);
}

}  // namespace

namespace {

// Over a crew stack the help box names the specialist at that place with its ability; a place
// the stack does not fill shows none.
TEST_F(ClonePadTest, TheCrewStacksHelpNamesTheSpecialistUnderThePointer) {
  ASSERT_EQ(ifcPls.PadNow(), PAD_CLONE);
  request.Invalidate();  // the team choice's help, shown on opening
  // The farmers' stack: column 0, row 1 (y 221 to 256); places 6 pixels apart from x 28.
  helper.length = 0;
  helper.gad = nullptr;
  MoveTo(28 + 6 * 3, 230);  // the fourth place: only three farmers
  Frame();
  ifcPls.clonePad.Draw(-1);
  EXPECT_EQ(helper.gad, nullptr);
  EXPECT_EQ(ifcPls.clonePad.pointerOverSpec, 3);
  EXPECT_EQ(ifcPls.clonePad.specType, CLASS_FARMER);
  MoveTo(28, 230);  // the front: Bob, 70, ahead of Cid of the same ability
  Frame();
  ifcPls.clonePad.Draw(-1);
  EXPECT_EQ(helper.gad, &ifcClone_gads[0]);
  EXPECT_EQ(helper.length, SLONG(std::strlen("Bob: 70%")));
  // Between the stacks (x 52 to 72) nothing is under the pointer.
  helper.gad = nullptr;
  MoveTo(60, 230);
  Frame();
  ifcPls.clonePad.Draw(-1);
  EXPECT_EQ(helper.gad, nullptr);
  EXPECT_EQ(ifcPls.clonePad.pointerOverSpec, -1);
}

}  // namespace

namespace {

// The study wave of the shown species (studied 10: amplitude 10 x 28 / 245760 + 3 = 3) in the
// main window at (18, 185): y = 36 + (3 x sin(32 i + phase)) >> 16 at column i.
TEST_F(LabPadTest, TheMainWindowShowsTheStudyWaveAndTheWork) {
  Building& lab = kal.buildings[0][3];
  lab.flags = UWORD(lab.flags | BF_BUILT);
  const UBYTE kept[8] = {colour_lookup[0], colour_lookup[1], colour_lookup[2], colour_lookup[3],
                         colour_lookup[4], colour_lookup[5], colour_lookup[6], colour_lookup[7]};
  colour_lookup[3] = 33;  // green
  colour_lookup[4] = 44;  // blue
  auto px = [&](int x, int y) { return int(work[size_t(y) * 640 + x]); };
  // Idle: the phase steps by 64 before the wave is drawn, 0 to 64.
  ifcPls.labPad.sinTheta = 0;
  std::fill(work.begin(), work.end(), UBYTE(0));
  ifcPls.labPad.Draw(-1);
  EXPECT_EQ(ifcPls.labPad.sinTheta, 64);
  EXPECT_EQ(px(18 + 14, 185 + 39), 44) << "the crest: 32 x 14 + 64 = 512, a quarter turn";
  EXPECT_EQ(px(18 + 46, 185 + 33), 44) << "the trough: 32 x 46 + 64 = 1536";
  EXPECT_EQ(px(18 + 14, 185 + 33), 0);
  EXPECT_EQ(px(18 + 44, 185 + 38), 0);
  // At work, 99 of 100 done: p = 99 x 1124 / 100 = 1112, past 1024: a second wave half a turn on
  // (phase + 1024) and green bars every eighth column at their full height (p >= 1074).
  lab.angle = 100;
  lab.geneComplete = 1;
  ifcPls.labPad.sinTheta = 0;
  std::fill(work.begin(), work.end(), UBYTE(0));
  ifcPls.labPad.Draw(-1);
  EXPECT_EQ(ifcPls.labPad.sinTheta, 0) << "the phase holds while the lab works";
  EXPECT_EQ(px(18 + 44, 185 + 38), 44) << "the second wave: 32 x 44 + 1024 = 2432, 384 a turn on";
  EXPECT_EQ(px(18 + 44, 185 + 33), 44) << "the first wave's trough side";
  for (int y = 33; y <= 39; ++y) EXPECT_EQ(px(18 + 16, 185 + y), 33) << "the bar at column 16, " << y;
  EXPECT_EQ(px(18 + 16, 185 + 40), 0);
  EXPECT_EQ(px(18 + 15, 185 + 36), 0);
  // Not working: static over the window instead of the waves.
  lab.flags = UWORD(lab.flags & ~BF_BUILT);
  std::fill(work.begin(), work.end(), UBYTE(0));
  ifcPls.labPad.Draw(-1);
  EXPECT_NE(px(18 + 16, 185 + 36), 33);
  std::memcpy(colour_lookup, kept, sizeof kept);
}

}  // namespace

namespace {

// The shown species' description is the text table's format filled with its goop cost, strength,
// defence, speed / 64 and smarts / 256; an order puts the order's message in its place, and the
// description comes back once the lab is idle again.
TEST_F(LabPadTest, TheDescriptionIsTypedFromTheTextTableAndAnOrderReplacesIt) {
  Building& lab = kal.buildings[0][3];
  lab.flags = UWORD(lab.flags | BF_BUILT);
  kal.players[0].grid.aGrid[7] = 5;
  CBYTE* const kept[3] = {strings[283], strings[284], strings[157]};
  CBYTE format[] = "G%d S%d D%d V%d I%d %n";
  CBYTE ordered[] = "On order";
  CBYTE name[] = "Mule";
  strings[283] = format;
  strings[284] = ordered;
  strings[157] = name;
  const ASpecies keptSpecies = aSpecies[4];
  aSpecies[4].costInGoop = 120;
  aSpecies[4].strength = 30;
  aSpecies[4].defense = 20;
  aSpecies[4].speed = 640;
  aSpecies[4].smarts = 2560;
  ifcPls.OpenPad(PAD_LAB, &lab);
  EXPECT_STREQ(ifcPls.labPad.mainStr, "G120 S30 D20 V10 I10 %n");
  EXPECT_EQ(ifcPls.labPad.tpi.str, ifcPls.labPad.mainStr);
  EXPECT_STREQ(ifcPls.labPad.nameTpi.str, "Mule");
  ClickPanel(30, 350);  // make
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_CREATE_A_CREATURE, 4, 3));
  EXPECT_STREQ(ifcPls.labPad.tpi.str, "On order");
  ifcPls.labPad.Draw(-1);
  EXPECT_EQ(ifcPls.labPad.tpi.str, ifcPls.labPad.mainStr) << "an idle lab shows the species again";
  // A gene pod (stage 0) makes only pure species: the hybrid 7 is refused with its help.
  std::memset(&kal.evHelp, 0, sizeof kal.evHelp);
  lab.stage = 0;
  ClickPanel(90, 300);  // right, to species 7
  for (int f = 0; f < 5; ++f) ifcPls.labPad.Draw(-1);  // the scroll's four frames
  ASSERT_EQ(ifcPls.labPad.ListPosition(), 1);
  request.Invalidate();
  ClickPanel(30, 350);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_TRUE(kal.evHelp.shown[EVH_HYBRID_RESTRICTION]);
  request.Invalidate();
  aSpecies[4] = keptSpecies;
  strings[283] = kept[0];
  strings[284] = kept[1];
  strings[157] = kept[2];
}

}  // namespace
