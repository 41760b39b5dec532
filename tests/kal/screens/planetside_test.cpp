// The in-game screen driven by mouse and keys on a small fixture game: orders from the map for
// the thing in the pad, a group dragged out and ordered, the game keys (and the ones a network
// game ignores), the requester over the screen, the bad-o-meter and the mini-map's walks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdata.h"
#include "kal/app/game.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include <filesystem>
#include "kal/display/engine.h"
#include "kal/world/gridtile.h"
#include "kal/display/mapdisplay.h"
#include "kal/screens/planetside.h"
#include "kal/state/eventhelp.h"
#include "kal/screens/helpers.h"
#include "kal/screens/requester.h"
#include "kal/smemory.h"
#include "newmylib/animbank.h"
#include "render/trig.h"
#include "newmylib/drawers.h"
#include "tools/lib/screens_data.h"
#include "planetside_fixture.h"
#include "kal/display/assets.h"
#include "kal/screens/options.h"
#include "kal/screens/winlose.h"
#include "tests/kal/support/scan_codes.h"

namespace {

using namespace screenstest::planetside;

TEST_F(PlanetsideTest, OwnCreatureInThePadIsSentToTheGround) {
  Creature& mine = MakeCreature(7, 0, XY(0x1000, 0x1000));
  ClickMap(&mine, mine.loc);
  EXPECT_EQ(ifcPls.PadNow(), PAD_CREATURE);
  EXPECT_EQ(MainInterfacePad::activeThing, &mine);
  EXPECT_EQ(packets[0].Action, PA_NULL) << "opening the pad is no order";
  ClickMap(nullptr, XY(1000, 2000));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_SENTINEL_ZONE, 7, 1000, 2000, 0));
  EXPECT_EQ(ifcPls.tgtFlagMMs.delta, 1) << "the target flag starts";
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

// Three of the player's creatures, 20 to 22, on neighbouring tiles well inside the map area, and
// the corners of a band around their screen positions.
class BandTest : public PlanetsideTest {
 protected:
  void SetUp() override {
    PlanetsideTest::SetUp();
    if (HasFatalFailure()) return;
    // The view shows some tile: find one well inside the map area, and take two of its neighbours.
    XY base(-1, -1);
    for (SWORD ty = 0; ty < 128 && base.x < 0; ++ty)
      for (SWORD tx = 0; tx < 128 && base.x < 0; ++tx) {
        SLONG sx, sy;
        mapxy_to_screenxy(&sx, &sy, SWORD(tx * 256 + 128), SWORD(ty * 256 + 128));
        if (sx >= 100 && sx <= 400 && sy >= 100 && sy <= 350) base = XY(SWORD(tx * 256 + 128), SWORD(ty * 256 + 128));
      }
    ASSERT_GE(base.x, 0);
    points[0] = base;
    points[1] = XY(SWORD(base.x + 256), base.y);
    points[2] = XY(base.x, SWORD(base.y + 256));
    for (SWORD i = 0; i < 3; ++i) MakeCreature(SWORD(20 + i), 0, points[i]);
    SLONG minX = 1 << 20, minY = 1 << 20, maxX = -(1 << 20), maxY = -(1 << 20);
    for (const XY& p : points) {
      SLONG sx, sy;
      mapxy_to_screenxy(&sx, &sy, p.x, p.y);
      minX = std::min(minX, sx), maxX = std::max(maxX, sx), minY = std::min(minY, sy), maxY = std::max(maxY, sy);
    }
    x0 = int(minX + 128 - 3), y0 = int(minY - 3), x1 = int(maxX + 128 + 3), y1 = int(maxY + 3);
    ASSERT_GE(x0, 128);
    ASSERT_GE(y0, 0);
    ASSERT_LT(x1, 640);
    ASSERT_LT(y1, 480);
    std::memset(kal.evHelp.eventLog, 0, sizeof kal.evHelp.eventLog);
  }
  // The band pressed at (x0, y0) and dragged to (x1, y1), the button still down.
  void DragBand() {
    MoveTo(x0, y0);
    Button(true);
    Frame();
    MoveTo(x1, y1);
    Frame();
    ASSERT_TRUE(ifcPls.group.IsGroupSelecting());
  }
  void ExpectGroupOf20To22() {
    EXPECT_FALSE(ifcPls.group.IsGroupSelecting());
    EXPECT_EQ(ifcPls.PadNow(), PAD_GROUP);
    ASSERT_EQ(ifcPls.group.numGroupSelected, 3);
    EXPECT_EQ(ifcPls.group.groupSelectedThings[0], 20);
    EXPECT_EQ(ifcPls.group.groupSelectedThings[1], 21);
    EXPECT_EQ(ifcPls.group.groupSelectedThings[2], 22);
  }
  XY points[3];
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

TEST_F(BandTest, ADraggedBandSelectsAGroupThatIsOrderedAsOne) {
  // The warmth counts down to 0 in the cold: a creature as born (255) and one whose warmth ran
  // out just now, not yet frozen solid, both take orders; frozen solid or in stasis, none.
  kal.creatures[20].frozen = 255;
  kal.creatures[21].frozen = 0;
  MakeCreature(23, 0, points[1]).state = CR_FROZEN;
  MakeCreature(24, 0, points[2]).state = CR_STASIS;
  MakeCreature(40, 1, points[0]);  // another player's: never taken
  // A creature outside the band as drawn, which the pointer passes on the frame of the release.
  const XY beyond(SWORD(points[1].x + 512), points[1].y);
  MakeCreature(25, 0, beyond);
  SLONG bx, by;
  mapxy_to_screenxy(&bx, &by, beyond.x, beyond.y);
  ASSERT_TRUE(bx + 128 > x1 || by > y1);
  ASSERT_LT(bx + 128 + 3, 640);
  ASSERT_LT(by + 3, 480);
  DragBand();
  MoveTo(std::max<int>(x1, int(bx + 128 + 3)), std::max<int>(y1, int(by + 3)));
  Button(false);
  Frame();
  ExpectGroupOf20To22();
  EXPECT_TRUE(kal.evHelp.eventLog[EVH_DRAG]) << "the first group explains itself";
  request.Invalidate();

  ClickMap(nullptr, XY(0x3000, 0x3100));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_GROUP, 0, 0x3000, 0x3100, 3, 0));
  EXPECT_EQ(Packet::dataBlast, ifcPls.group.groupSelectedThings);
  EXPECT_EQ(Packet::dataBlastSize, 6u);
}

// A help box that opens while a band is dragged leaves the band to end on the button's release;
// the box stays up, as only a press closes it.
TEST_F(BandTest, ABandDraggedWhenTheRequesterOpensEndsOnItsRelease) {
  kal.evHelp.eventLog[EVH_DRAG] = 1;  // the group's own help was seen before
  DragBand();
  request.Create("Title", "Some text.", nullptr, 0, IFRQ_NORMAL);
  Button(false);
  Frame();
  ExpectGroupOf20To22();
  EXPECT_TRUE(request.IsUp());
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
  // Another player's goal is not this machine's.
  kal.players[1].wonLevel = 1;
  Tap(K_ENTER);
  Frame();
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL)) << "another player won";
  kal.players[0].wonLevel = 1;
  Tap(K_ENTER);
  Frame();
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_WIN_LEVEL));
  kal.players[0].wonLevel = kal.players[1].wonLevel = 0;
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

// A return from the options screen finds the chosen member still chosen: its key centres the view
// on it rather than choosing it anew.
TEST_F(PlanetsideTest, TheChosenMemberStaysChosenAcrossTheOptionsScreen) {
  localPlayer = 0;
  MakeSpecialist(0, XY(0x1000, 0x1000));
  MakeSpecialist(1, XY(0x4000, 0x3000));
  Tap(K_2);
  Frame();
  ASSERT_EQ(ifcPls.circles.circleActive, 1);
  IFCBase::plugIn = &ifcOptions;
  ifcPls.PullOut();
  IFCBase::plugIn = &ifcPls;
  ifcPls.PlugIn();
  IFCBase::plugIn = nullptr;
  EXPECT_EQ(ifcPls.PadNow(), PAD_WINDOW);
  EXPECT_EQ(ifcPls.circles.circleActive, 1);
  mapDisplay.win = XY(64, 64);
  Tap(K_2);
  Frame();
  // On flat ground at height 0 the view's corner lies 12 tiles west and 2 north of its target.
  EXPECT_EQ(XY(mapDisplay.win), XY(0x40 - 12, 0x30 - 2));
  // The end of the game forgets it: the next game starts with no member chosen.
  ifcPls.ResetForNewGame();
  EXPECT_EQ(ifcPls.circles.circleActive, -1);
}

// H walks the local player's power stations in slot order, and without one goes to the base's
// centre, or to the drop site when the base has no building.
TEST_F(PlanetsideTest, HJumpsToTheNextPowerStation) {
  localPlayer = 0;
  Player& me = kal.players[0];
  PlaceBuilding(0, 2, BCID_POWERSTATION, XY(0x3000, 0x4000));
  PlaceBuilding(0, 6, BCID_POWERSTATION, XY(0x5000, 0x2000));
  Building& farm = PlaceBuilding(0, 4, BCID_FARM, XY(0x7000, 0x7000));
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

// Every key that moves the view keeps its origin on the 128 tiles of the map, near the map's edges
// too (on flat ground at height 0 the origin lies 12 tiles west and 2 north of the point centred).
struct ViewKeyCase {
  const char* what;
  UBYTE key;
  bool alt;
  SWORD buildings;  // the base's count of buildings
  XY centre, drop, cursor, member;
  XY want;  // the view's origin in tiles
};

class ViewKeyTest : public PlanetsideTest, public ::testing::WithParamInterface<ViewKeyCase> {};

TEST_P(ViewKeyTest, TheViewStaysOnTheMap) {
  const ViewKeyCase& c = GetParam();
  localPlayer = 0;
  control.NoPlayers = 1;
  Player& me = kal.players[0];
  me.theBase.numBuildings = c.buildings;
  me.theBase.center = c.centre;
  me.dropSite = c.drop;
  MakeSpecialist(0, c.member);
  ifcPls.SelectCircle(0);
  ifcPls.jumpBuilding = nullptr;
  mapDisplay.cursor = c.cursor;
  mapDisplay.win = XY(64, 64);
  if (c.alt) Press(K_LALT);
  Tap(c.key == 0 ? UBYTE(K_N) : c.key);
  Frame();
  if (c.alt) Release(K_LALT);
  EXPECT_EQ(XY(mapDisplay.win), c.want) << c.what;
  EXPECT_GE(mapDisplay.win.x, 0);
  EXPECT_LE(mapDisplay.win.x, 127);
  EXPECT_GE(mapDisplay.win.y, 0);
  EXPECT_LE(mapDisplay.win.y, 127);
  me.theBase.numBuildings = 0;
  me.theBase.center = XY(0, 0);
  me.dropSite = XY(0, 0);
  kal.team[0][0].Invalidate();
  me.teamIDX[0] = -1;
  me.teamNum = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ViewKeyTest,
    ::testing::Values(
        // Alt+1 before any building stands: the base has no centre, its landing place stands in.
        ViewKeyCase{"Alt+1, no building", K_1, true, 0, XY(0, 0), XY(0x0200, 0x0100), XY(0, 0), XY(0x4000, 0x4000),
                    XY(118, 127)},
        ViewKeyCase{"Alt+1, a building", K_1, true, 1, XY(0x0300, 0x0500), XY(0x4000, 0x4000), XY(0, 0),
                    XY(0x4000, 0x4000), XY(119, 3)},
        ViewKeyCase{"N at the map's corner", 0, false, 0, XY(0, 0), XY(0, 0), XY(0x7F00, 0x0000), XY(0x4000, 0x4000),
                    XY(115, 126)},
        ViewKeyCase{"H, no building", K_H, false, 0, XY(0, 0), XY(0x0100, 0x0100), XY(0, 0), XY(0x4000, 0x4000),
                    XY(117, 127)},
        ViewKeyCase{"1 on the chosen member", K_1, false, 0, XY(0, 0), XY(0, 0), XY(0, 0), XY(0x0400, 0x0000),
                    XY(120, 126)}));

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

// While Y is held the grid of refresh marks stands in the top right corner, drawn last: a cell
// the requester marked this frame (row 6, column 5, mark 3) shows as a 4 x 4 box of colour 28 - 3.
TEST_F(PlanetsideTest, YShowsTheRefreshMarksOfTheWholeFrame) {
  request.Create("Title", "Some text.", nullptr, 0, IFRQ_NORMAL);
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  Press(K_Y);
  ifcPls.Draw();
  Release(K_Y);
  EXPECT_EQ(work[(4 * 6) * 640 + 559 + 4 * 5], 25);
  EXPECT_EQ(work[(4 * 6 + 3) * 640 + 559 + 4 * 5 + 3], 25);
  EXPECT_EQ(work[(4 * 12) * 640 + 559 + 4 * 15], 5) << "an unmarked cell shows the grid's ground";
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
  EXPECT_TRUE(ifcPls.circles.red[0]);
  ifcPls.circles.StopStatic(0);
  EXPECT_EQ(ifcPls.circles.staticMms[0].delta, 0);
  EXPECT_FALSE(ifcPls.circles.red[0]);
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

// A creature count that claims more live creatures than the array holds is an internal fault:
// the mini-map's walk stops the game naming it. A building count past a base's 64 slots ends
// that base's walk at its last slot.
TEST_F(PlanetsideTest, MiniMapWalksStopAtTheEndOfTheArrays) {
  MakeCreature(299, 0, XY(0x1000, 0x1000));
  kal.numCreatures = 2;
  EXPECT_DEATH(ifcPls.DrawGameMap(), "Assertion failed: c < &kal.creatures\\[MAX_CREATURES\\], file iface");
  kal.numCreatures = 1;
  kal.players[0].theBase.numBuildings = 100;
  ifcPls.DrawGameMap();
  EXPECT_EQ(refresh_HR[0][1], 1);
  kal.players[0].theBase.numBuildings = 0;
}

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
