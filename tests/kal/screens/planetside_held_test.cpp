// The pads' buttons held down through the in-game screen: the button goes down across several
// frames as the mouse driver reports it, the screen's Update follows it and its Draw shows it sunk;
// the make button's state runs ready, held, ordered and ready again.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/display/mapdisplay.h"
#include "kal/screens/planetside.h"
#include "kal/screens/requester.h"
#include "kal/sim/species.h"
#include "newmylib/gadgets.h"
#include "planetside_fixture.h"
#include "tests/support/placeholder_data.h"

namespace {

using namespace screenstest::planetside;

// The placeholder art: the launcher's and the lab's plates have their buttons standing at
// (26, 344) (red 140 on the launcher's, 30 x 30; green 120 on the lab's, 40 x 30) under plate 9;
// the held-down pictures are drawn at (26, 342) with a one-pixel dark rim (3) around a darker
// button (132 on the launcher's, 104 on the lab's). The lab's list arrows are 8 x 30 heads at
// (19, 288) and (100, 288), widest in rows 14 and 15: standing light (24), held white (31).
class HeldGadgetTest : public PadTest {
 protected:
  void SetUp() override {
    PadTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(testsupport::writeScreensData(root));
    ifcPls.PullOut();
    ifcPls.PlugIn();
    ASSERT_NE(ifcPls.panelAnb, nullptr);
    request.Invalidate();
  }
  void TearDown() override {
    Button(false);
    Frame();
    PadTest::TearDown();
  }
  UBYTE At(int x, int y) const { return work[size_t(y) * 640 + size_t(x)]; }
  // One frame of the screen: its Update through the control step, then its Draw.
  void Step() {
    Frame();
    request.Invalidate();
    ifcPls.Draw();
  }
};

// The launch button: the press's own report does not say held, so it sinks from the next frame and
// stays sunk while the pointer holds it; moved off it stands up, moved back it sinks again, and let
// go over it, it stands up again (with nobody to land, nothing is sent).
TEST_F(HeldGadgetTest, TheLaunchButtonIsSunkWhileThePointerHoldsIt) {
  control.Flags.Clear(GF_GAME_START);  // the landing choice stays until the game starts
  ifcPls.OpenPad(PAD_CLONE, nullptr);
  ASSERT_NE(ifcPls.clonePad.anb, nullptr);
  MoveTo(40, 355);
  Step();
  EXPECT_EQ(At(31, 347), 140) << "standing";
  EXPECT_EQ(At(27, 343), 9) << "the plate above it";
  Button(true);
  Step();
  EXPECT_EQ(At(31, 347), 140) << "the press itself is not reported as held";
  for (int f = 0; f < 4; ++f) {
    Step();
    EXPECT_EQ(ifcPls.clonePad.launchButtonActive, 1) << f;
    EXPECT_EQ(At(31, 347), 134) << f;
    EXPECT_EQ(At(27, 343), 134) << f;
    EXPECT_EQ(At(26, 342), 3) << "the rim's corner";
    EXPECT_EQ(At(55, 371), 3) << "the opposite corner";
    EXPECT_EQ(packets[0].Action, PA_NULL);
  }
  MoveTo(100, 400);  // off the button, still held
  Step();
  EXPECT_EQ(ifcPls.clonePad.launchButtonActive, 0);
  EXPECT_EQ(At(31, 347), 140);
  Step();
  EXPECT_EQ(At(31, 347), 140) << "stays up while held away";
  MoveTo(300, 200);  // over the map: the held button keeps the pointer, the map sees no press
  Step();
  EXPECT_FALSE(ifcPls.group.IsGroupSelecting());
  MoveTo(40, 355);
  Step();
  EXPECT_EQ(At(31, 347), 134) << "sunk again";
  Button(false);
  Step();
  EXPECT_EQ(ifcPls.clonePad.launchButtonActive, 0);
  EXPECT_EQ(At(31, 347), 140);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL)) << "nobody to land";
  ifcPls.OpenPad(PAD_BASIC, nullptr);
}

// A press on a team slot let go away from the slots takes nobody off; let go over the slot, it
// takes the member there off.
TEST_F(HeldGadgetTest, ATeamSlotActsOnlyWhenLetGoOverIt) {
  PlSpec& s = MakeSpecialist(0, XY(0x1000, 0x1000));
  s.crewIDX = 5;
  kal.players[0].theShip.crew[5].flags = 0x1;  // on the landing team, not yet down
  kal.players[0].theShip.crew[5].specClass = CLASS_FARMER;
  kal.players[0].theShip.crew[5].currentStrength = 50;
  control.Flags.Clear(GF_GAME_START);
  ifcPls.OpenPad(PAD_CLONE, nullptr);
  MoveTo(25, 300);
  Button(true);
  Step();
  MoveTo(25, 400);
  Step();
  Button(false);
  Step();
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  MoveTo(25, 300);
  Button(true);
  Step();
  Step();
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL)) << "nothing while held";
  Button(false);
  Step();
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_REMOVE_TEAM_MEMBER, 5));
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  std::memset(static_cast<void*>(kal.players[0].theShip.crew), 0, sizeof kal.players[0].theShip.crew);
}

class HeldLabTest : public HeldGadgetTest {
 protected:
  void SetUp() override {
    HeldGadgetTest::SetUp();
    if (HasFatalFailure()) return;
    Building& lab = PlaceBuilding(0, 3, BCID_GENELAB, XY(0x1000, 0x1000));
    lab.flags = BF_BUILT;  // built, switched on, whole
    lab.geneComplete = 0;
    lab.angle = 0;
    keptGoop = kal.players[0].theBase.startingGoop;
    kal.players[0].theBase.startingGoop = 100000;
    ResearchGrid& g = kal.players[0].grid;
    g.creaturesDiscovered = 2;
    g.discovered[0] = 4;
    g.discovered[1] = 7;
    g.aGrid[4] = 10;
    ifcPls.OpenPad(PAD_LAB, &lab);
    ASSERT_NE(ifcPls.labPad.anb, nullptr);
    MoveTo(100, 420);
    Step();
  }
  void TearDown() override {
    ifcPls.OpenPad(PAD_BASIC, nullptr);
    kal.buildings[0][3].Invalidate();
    std::memset(ifcPls.labPad.listPositions, 0, sizeof ifcPls.labPad.listPositions);
    kal.players[0].grid = ResearchGrid{};
    kal.players[0].theBase.startingGoop = keptGoop;
    HeldGadgetTest::TearDown();
  }
  SLONG keptGoop = 0;
};

// Opened from a pad of the ordinary picture, the lab's picture goes into the background too (its
// make button, green 120, at (60, 355)), and only buildings and creatures can be picked on the map.
TEST_F(HeldLabTest, TheLabsPictureGoesIntoTheBackground) {
  std::vector<UBYTE> back(640 * 480, 0);
  UBYTE* const keptB = b_screen;
  b_screen = back.data();
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  mapDisplay.selectFilter = 0;
  ifcPls.OpenPad(PAD_LAB, &kal.buildings[0][3]);
  EXPECT_EQ(back[355 * 640 + 60], 120);
  EXPECT_EQ(mapDisplay.selectFilter, 0xFF5B);
  b_screen = keptB;
}

// The make button: ready (2, light on, button up), held (1, sunk from the press on and for as
// long as it is held), let go over it (0: the order, light off), and ready again (2) once the lab
// is done. A press let go away from the button goes back to ready without an order.
TEST_F(HeldLabTest, TheMakeButtonRunsReadyHeldOrderedReady) {
  Building& lab = kal.buildings[0][3];
  LabPad& pad = ifcPls.labPad;
  EXPECT_EQ(pad.makeStatus, 2);
  EXPECT_EQ(At(70, 339), 156) << "the light";
  EXPECT_EQ(At(27, 345), 120) << "the button stands";
  MoveTo(30, 350);
  Button(true);
  for (int f = 0; f < 4; ++f) {
    Step();
    EXPECT_EQ(pad.makeStatus, 1) << f;
    EXPECT_EQ(At(27, 343), 104) << f;
    EXPECT_EQ(At(26, 342), 3) << f;
    EXPECT_EQ(At(65, 371), 3) << "the rim's far corner, 40 x 30";
    EXPECT_EQ(At(70, 339), 156) << "the light stays on";
    EXPECT_EQ(packets[0].Action, PA_NULL);
  }
  Button(false);
  Step();
  EXPECT_EQ(pad.makeStatus, 0);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_CREATE_A_CREATURE, 4, 3));
  EXPECT_EQ(At(70, 339), 9) << "no light";
  EXPECT_EQ(At(27, 345), 120) << "the button stands again";
  // The lab at work takes no order; done, it is ready again.
  lab.geneComplete = 500;
  Step();
  EXPECT_EQ(pad.makeStatus, 0);
  lab.geneComplete = 0;
  Step();
  EXPECT_EQ(pad.makeStatus, 2);
  EXPECT_EQ(At(70, 339), 156);
  // Held, moved off (ready again, standing), back on (held), and let go away: no order.
  Button(true);
  Step();
  EXPECT_EQ(pad.makeStatus, 1);
  MoveTo(100, 420);
  Step();
  EXPECT_EQ(pad.makeStatus, 2);
  EXPECT_EQ(At(27, 345), 120);
  MoveTo(30, 350);
  Step();
  EXPECT_EQ(pad.makeStatus, 1);
  EXPECT_EQ(At(27, 343), 104);
  MoveTo(100, 420);
  Step();
  Button(false);
  Step();
  EXPECT_EQ(pad.makeStatus, 2);
  EXPECT_EQ(packets[0].Action, PA_NULL);
}

// The right arrow shows pressed (white) from the press for as long as it is held and moves the list
// when let go; the left arrow is out of use at the first species, so pressing there shows nothing.
TEST_F(HeldLabTest, TheListArrowsShowPressedWhileHeld) {
  LabPad& pad = ifcPls.labPad;
  EXPECT_EQ(At(107, 302), 24) << "the right arrow stands";
  MoveTo(90, 300);
  Button(true);
  for (int f = 0; f < 3; ++f) {
    Step();
    EXPECT_EQ(pad.rightActive, 1) << f;
    EXPECT_EQ(At(107, 302), 31) << f;
    EXPECT_EQ(At(100, 288), 31) << "the tip";
    EXPECT_EQ(pad.ListPosition(), 0) << "nothing moves while held";
  }
  Button(false);
  Step();
  EXPECT_EQ(pad.rightActive, 0);
  EXPECT_EQ(pad.ListPosition(), 1);
  for (int f = 0; f < 5; ++f) Step();  // the scroll's four frames
  ASSERT_EQ(pad.IsListScrolling(), 0);
  EXPECT_EQ(At(100, 288), 0) << "no right arrow at the last species";
  EXPECT_EQ(At(26, 288), 24) << "the left one stands now";
  // Back at the first species: the left arrow is out of use and never shows pressed.
  pad.listPositions[0][3] = 0;
  Step();
  MoveTo(30, 300);
  Button(true);
  Step();
  Step();
  EXPECT_EQ(pad.leftActive, 0);
  EXPECT_EQ(At(19, 302), 0);
  Button(false);
  Step();
  EXPECT_EQ(pad.ListPosition(), 0);
}

}  // namespace
