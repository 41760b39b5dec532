// The in-game screen's gadget chain as a player meets it: the open pad running under a help box,
// the panel's entries before the map (the map's edges, the bars and the mini-map reaching over the
// map), bare panel being no gadget's while the panel shows and the map's in the full-screen view,
// and a building chosen in the palette counting for another player's architect.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "kal/display/mapdisplay.h"
#include "kal/screens/palette.h"
#include "kal/screens/planetside.h"
#include "kal/screens/requester.h"
#include "kal/state/eventhelp.h"
#include "newmylib/gadgets.h"
#include "planetside_fixture.h"
#include "tests/support/placeholder_data.h"

namespace {

using namespace screenstest::planetside;

class ChainTest : public PadTest {
 protected:
  void TearDown() override {
    for (SLONG p = 0; p < 2; ++p) kal.players[p].theShip.crew[0] = Specialist{};
    kal.players[0].theBase.builtStuff[BCID_MINE] = 0;
    kal.players[0].theBase.goop = 0;
    kal.team[1][0].Invalidate();
    request.Invalidate();
    PadTest::TearDown();
  }
  // The local player's team member 0, of the given class.
  PlSpec& Member(UBYTE cls) {
    PlSpec& s = MakeSpecialist(0, XY(0x1800, 0x1800));
    s.crewIDX = 0;
    kal.players[0].theShip.crew[0].specClass = cls;
    return s;
  }
  // A click of the button at screen (x, y) with nothing picked under the pointer and the map's
  // cursor at point.
  void ClickAt(int x, int y, XY point, int button = 0) { ClickMap(nullptr, point, button, x, y); }
  // The player's architect chosen (key 1) in a base that can build a mine and a power station and
  // pay for both, and his palette slid open.
  PaletteSelector& ArchitectsPaletteOpen() {
    Member(CLASS_ARCHITECT);
    kal.players[0].theBase.builtStuff[BCID_MINE] = 1;
    kal.players[0].theBase.goop = 5000;
    Tap(K_1);
    Frame();
    PaletteSelector& palette = ifcPls.actionPalette;
    for (int i = 0; i < 4 && !palette.open; ++i) Frame();
    return palette;
  }
};

// Help boxes open by themselves; while one is up the screen's gadgets and keys wait, but the open
// pad still runs each frame with no gadget: Space held with the player's architect in the pad
// stops its work (PA_IFC_ABORT_SPECIAL for its index 0) in every frame it is held, and key 2 over
// the player's sawmill (slot 5) activates it at the cursor.
TEST_F(ChainTest, UnderAHelpBoxTheOpenPadStillRuns) {
  Member(CLASS_ARCHITECT);
  Tap(K_1);
  Frame();
  ASSERT_EQ(ifcPls.PadNow(), PAD_WINDOW);
  request.Create("Help", "A box that came up by itself.", nullptr, -1, IFRQ_NORMAL);
  ASSERT_TRUE(request.IsUp());
  Press(K_SPACE);
  for (int frame = 0; frame < 2; ++frame) {
    Frame();
    EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_ABORT_SPECIAL, 0)) << frame;
  }
  Release(K_SPACE);
  Frame();
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_TRUE(request.IsUp()) << "Space does not close the box";

  Building& mill = PlaceBuilding(0, 5, BCID_SAWMILL, XY(0x1000, 0x1000));
  ifcPls.OpenPad(PAD_BUILDING, &mill);
  request.Create("Help", "Another box.", nullptr, -1, IFRQ_NORMAL);
  mapDisplay.cursor = XY(0x0345, 0x0678);
  Tap(K_2);
  Frame();
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_ACTIVATE_BUILDING, 5, 0x0345, 0x0678, 1));
  EXPECT_EQ(ifcPls.PadNow(), PAD_BUILDING) << "the key is not the screen's: no team member is chosen";
  EXPECT_TRUE(request.IsUp());
  mill.Invalidate();
}

// With the panel shown the map gadget lies right of it, x 128 to 639, and bare panel is no
// gadget's: a click of either button there (at (65, 250), between the circles and the scope) does
// nothing, neither an order for the player's creature 7 in the pad nor a return to the basic pad.
// The panel's entries that reach over the map are the panel's: the first bar, x 116 to 160 from y
// 415 to 420, clicked at x 140 (the creature pad's help, no order), and the mini-map, x 50 to 137
// from y 19 to 106, clicked at x 132 (its right click centres the view and keeps the pad). A row
// above the bar (x 140, y 414) is the map's. In the full-screen view (Tab) the map gadget is the
// whole screen and the panel's entries are out of the chain: every one of these points is the
// map's, a left click there an order to the cursor and a right click the way back to the basic pad.
TEST_F(ChainTest, BarePanelIsNoGadgetsAndTheEntriesOverTheMapAreThePanels) {
  Creature& mine = MakeCreature(7, 0, XY(0x1000, 0x1000));
  const struct {
    int x, y;
    bool mapWithPanel;
    bool barHelp;
  } points[] = {{65, 250, false, false}, {140, 417, false, true}, {132, 60, false, false}, {140, 414, true, false}};
  for (bool fullScreen : {false, true}) {
    if (fullScreen) {
      Tap(K_TAB);
      Frame();
      ASSERT_TRUE(mapDisplay.IsFullScreen());
    }
    for (const auto& p : points) {
      SCOPED_TRACE(testing::Message() << (fullScreen ? "full screen " : "with the panel ") << p.x << ", " << p.y);
      const bool map = fullScreen || p.mapWithPanel;
      ifcPls.OpenPad(PAD_CREATURE, &mine);
      ifcPls.tgtFlagXY = XY(0, 0);
      std::memset(&kal.evHelp, 0, sizeof kal.evHelp);
      ClickAt(p.x, p.y, XY(0x2000, 0x2100));
      EXPECT_EQ(bytesOf(packets[0]),
                map ? packetBytes(PA_SET_SENTINEL_ZONE, 7, 0x2000, 0x2100, 0) : packetBytes(PA_NULL));
      EXPECT_EQ(ifcPls.tgtFlagXY, map ? XY(0x2000, 0x2100) : XY(0, 0));
      EXPECT_EQ(kal.evHelp.eventLog[EVH_CREATUREPANEL] != 0, !fullScreen && p.barHelp);
      request.Invalidate();
      ClickAt(p.x, p.y, XY(0x2000, 0x2100), 1);
      EXPECT_EQ(ifcPls.PadNow(), map ? PAD_BASIC : PAD_CREATURE);
    }
  }
  Tap(K_TAB);
  Frame();
  EXPECT_FALSE(mapDisplay.IsFullScreen());
}

// The map keeps a press made on it until the button is let go. A band begun at (200, 300) and
// dragged with the button held onto bare panel (60, 300) is still dragged there, and its release
// there ends it; a press at (130, 300) let go over the panel 4 pixels away, at (126, 300), begins
// no band. Either way the pointer back on the map with no button held drags none.
TEST_F(ChainTest, APressOnTheMapIsTheMapsUntilLetGoOverThePanel) {
  ASSERT_NE(ifcPls.PadNow(), PAD_NONE);
  GroupSelect& group = ifcPls.group;
  const struct {
    int fromX, toX;
    bool band;
  } drags[] = {{200, 60, true}, {130, 126, false}};
  for (const auto& d : drags) {
    SCOPED_TRACE(testing::Message() << d.fromX << " to " << d.toX);
    MoveTo(d.fromX, 300);
    pc::mouse::hostButton(0, true);
    Settle();
    Frame();
    MoveTo(d.toX, 300);
    Frame();
    EXPECT_EQ(group.IsGroupSelecting() != 0, d.band);
    pc::mouse::hostButton(0, false);
    Settle();
    Frame();
    EXPECT_FALSE(group.IsGroupSelecting());
    EXPECT_FALSE(group.IsAnchorGroupSelecting());
    MoveTo(300, 300);
    Frame();
    Frame();
    EXPECT_FALSE(group.IsGroupSelecting()) << "no band without a button held";
    EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  }
}

// The palette's up button is disabled while its list shows its first rows, and the build list is
// locked while the architect works: the chain passes over both, and with the panel shown what lies
// under them is bare panel. A click of either button on them gives the architect in the pad no
// order (no PA_MOVE_TO, which would end his job) and keeps his pad.
TEST_F(ChainTest, ThePalettesDisabledButtonAndLockedListGiveTheArchitectNoOrder) {
  PaletteSelector& palette = ArchitectsPaletteOpen();
  ASSERT_TRUE(palette.open);
  request.Invalidate();
  ASSERT_NE(ifcPalette_gads[MIFC_PUP].flags & MYG_DISABLED, 0u) << "the list shows its first rows";
  ifcPls.winPad.StartAction();  // the architect's job begins
  ASSERT_TRUE(palette.locked);
  ASSERT_NE(ifcPalette_gads[MIFC_PPALETTE].flags & MYG_DISABLED, 0u);
  for (const auto& at : {std::pair{87, 181}, std::pair{90, 216 + 5}, std::pair{100, 300}}) {
    SCOPED_TRACE(testing::Message() << at.first << ", " << at.second);
    for (int button : {0, 1}) {
      ClickAt(at.first, at.second, XY(0x2000, 0x2100), button);
      EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL)) << button;
      EXPECT_EQ(ifcPls.PadNow(), PAD_WINDOW) << button;
    }
  }
  // On the map the same click is an order that sends him there.
  ClickAt(400, 240, XY(0x2000, 0x2100));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_MOVE_TO, 0x2000, 0x2100, 0));
  ifcPls.winPad.AbortAction();
  ifcPls.CloseActivePad();
}

// The map's top and bottom edges are the strips the panel's art draws there, 255 x 2 from x 128 at
// y 0 and at y 479: a click of either button on them does nothing, so the map's rows under them
// give no order and keep the pad; beside or below a strip the map takes the click.
TEST_F(ChainTest, TheMapsEdgesTakeClicksAndDoNothing) {
  ASSERT_TRUE(testsupport::writeScreensData(root));
  ifcPls.PullOut();
  ifcPls.PlugIn();
  ASSERT_NE(ifcPls.panelAnb, nullptr);
  for (UBYTE e : {MIFC_PNTOPEDGE, MIFC_PNBOTTOMEDGE}) {
    EXPECT_EQ(ifcPanel_gads[e].w, 255) << int(e);
    EXPECT_EQ(ifcPanel_gads[e].h, 2) << int(e);
  }
  Creature& mine = MakeCreature(7, 0, XY(0x1000, 0x1000));
  ifcPls.OpenPad(PAD_CREATURE, &mine);
  const struct {
    int x, y;
    bool order;
  } clicks[] = {{128, 0, false}, {300, 1, false}, {382, 0, false}, {300, 479, false},
                {300, 2, true},  {383, 0, true},  {300, 478, true}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    ClickAt(c.x, c.y, XY(0x2000, 0x2100));
    EXPECT_EQ(bytesOf(packets[0]),
              c.order ? packetBytes(PA_SET_SENTINEL_ZONE, 7, 0x2000, 0x2100, 0) : packetBytes(PA_NULL));
    ClickAt(c.x, c.y, XY(0x2000, 0x2100), 1);
    EXPECT_EQ(ifcPls.PadNow(), c.order ? PAD_BASIC : PAD_CREATURE);
    ifcPls.OpenPad(PAD_CREATURE, &mine);
  }
  // Without the panel's art there are no strips, and no edges.
  ifcPls.FreePanelArt();
  EXPECT_EQ(ifcPanel_gads[MIFC_PNTOPEDGE].w, 0);
  EXPECT_EQ(ifcPanel_gads[MIFC_PNBOTTOMEDGE].h, 0);
}

// A building chosen in the palette stays chosen when the pad closes, and counts for another
// player's idle architect shown next: over the map his pad lays the foundations out on the map as
// for the player's own, though he takes no orders from here.
TEST_F(ChainTest, AChosenBuildingCountsForAnotherPlayersArchitect) {
  PaletteSelector& palette = ArchitectsPaletteOpen();
  ASSERT_TRUE(palette.open);
  ClickAt(90, 216 + 32 + 5, XY(0, 0));  // the second row: the power station
  ASSERT_EQ(palette.GetSelected(), SBYTE(BCID_POWERSTATION));
  request.Invalidate();  // its help
  Tap(K_BACK);
  Frame();
  ASSERT_EQ(ifcPls.PadNow(), PAD_BASIC);
  EXPECT_FALSE(palette.active);
  EXPECT_TRUE(palette.IsSelectActive());
  EXPECT_EQ(palette.GetSelected(), SBYTE(BCID_POWERSTATION));

  PlSpec& rival = kal.team[1][0];
  rival.Thing::Init(TT_PLS, XY(0x2800, 0x2800), 1, SWORD(MAX_TEAM));
  rival.shade = 200;
  rival.mode = 0;
  rival.flags = 1;
  rival.crewIDX = 0;
  kal.players[1].theShip.crew[0].specClass = CLASS_ARCHITECT;
  ifcPls.OpenPad(PAD_WINDOW, &rival);
  request.Invalidate();  // his class's help
  mapDisplay.ClearDrawFoundations();
  MoveTo(400, 240);
  Frame();
  EXPECT_TRUE(mapDisplay.IsDrawFoundations());
  ClickAt(400, 240, XY(0x2000, 0x2100));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL)) << "another player's architect takes no orders";
  ifcPls.CloseActivePad();
}

}  // namespace
