// The in-game screen's gadget chain as a player meets it: the open pad running under a help box,
// the panel's entries before the map (the map's edges, the bars reaching over the map), bare panel
// being the map's, and a building chosen in the palette counting for another player's architect.
#include <gtest/gtest.h>

#include "kal/display/mapdisplay.h"
#include "kal/screens/planetside.h"
#include "kal/screens/requester.h"
#include "kal/state/eventhelp.h"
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

// The map gadget lies behind the whole screen: a left click on bare panel (between the circles and
// the scope) is an order to the map's cursor, here the player's creature 7 sent there, and a right
// click there goes back to the basic pad. The bars reach over the map (x 116 to 160, the first
// from y 415 to 420): a click on the first at x 140 is the bar's (the creature pad's help), no
// order.
TEST_F(ChainTest, BarePanelIsTheMapsAndTheBarsOverTheMapAreThePanels) {
  Creature& mine = MakeCreature(7, 0, XY(0x1000, 0x1000));
  ifcPls.OpenPad(PAD_CREATURE, &mine);
  ClickAt(65, 250, XY(0x2000, 0x2100));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_SENTINEL_ZONE, 7, 0x2000, 0x2100, 0));
  EXPECT_EQ(ifcPls.tgtFlagXY, XY(0x2000, 0x2100));

  std::memset(&kal.evHelp, 0, sizeof kal.evHelp);
  ClickAt(140, 417, XY(0x2200, 0x2300));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_TRUE(kal.evHelp.eventLog[EVH_CREATUREPANEL]);
  request.Invalidate();
  ClickAt(140, 414, XY(0x2200, 0x2300));  // a row above the bar: the map
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_SENTINEL_ZONE, 7, 0x2200, 0x2300, 0));

  ClickAt(65, 250, XY(0x2000, 0x2100), 1);
  EXPECT_EQ(ifcPls.PadNow(), PAD_BASIC);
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
  Member(CLASS_ARCHITECT);
  kal.players[0].theBase.builtStuff[BCID_MINE] = 1;  // a mine and a power station can be built
  kal.players[0].theBase.goop = 5000;
  Tap(K_1);
  Frame();
  PaletteSelector& palette = ifcPls.actionPalette;
  for (int i = 0; i < 4 && !palette.open; ++i) Frame();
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
