// The in-game screen over the real map view: the view's full-screen mode survives a visit to the
// options screen, and the view scrolls while the help requester is up.
#include <cstring>

#include "kal/core/packet.h"
#include "kal/screens/options.h"
#include "kal/screens/planetview.h"
#include "kal/screens/requester.h"
#include "tests/kal/display/mapview_fixture.h"
#include "tests/kal/support/scan_codes.h"

namespace mapview_test {
namespace {

constexpr UBYTE kPanelGround = 8;

// The in-game screen plugged in with the map view's own hooks, on the fixture's flat map whose
// tile (tx, ty) shows colour blockOf(tx, ty) + 1.
class PlanetsideViewTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    keptHooks = planetsideMapView;
    InstallPlanetsideView();
    keptFlags = control.Flags;
    mapDisplay.ClearFullScreen();
    _lqInkey = 0;
    IFCBase::pullOut = nullptr;
    ifcPls.PlugIn();
    std::memset(&packets[0], 0, sizeof packets[0]);
  }
  void TearDown() override {
    request.Invalidate();
    IFCBase::plugIn = nullptr;
    ifcPls.PullOut();
    ifcPls.ResetForNewGame();
    _lqInkey = 0;
    control.Flags = keptFlags;
    planetsideMapView = keptHooks;
    MapViewTest::TearDown();
  }
  void Key(UBYTE scan) {
    _lqInkey = scan;
    ifcPls.Update();
    _lqInkey = 0;
  }
  PlanetsideMapView keptHooks;
  decltype(control.Flags) keptFlags{};
};

// Tab turns the view to full screen; the options screen and back leave it so. At origin (0, 0),
// full-screen pixel (40, 200) shows map point (4 * 40 + 8 * 200, 8 * 200 - 4 * 40) = (1760, 1440),
// tile (6, 5), colour blockOf(6, 5) + 1 = 86; with the panel that pixel is the panel's ground.
TEST_F(PlanetsideViewTest, TheViewKeepsItsFullScreenModeAcrossTheOptionsScreen) {
  ASSERT_EQ(mapDisplay.leftEdge, 128);
  EXPECT_EQ(workAt(40, 200), kPanelGround);
  Key(K_TAB);
  ASSERT_TRUE(mapDisplay.IsFullScreen());

  IFCBase::plugIn = &ifcOptions;
  ifcPls.PullOut();
  IFCBase::plugIn = &ifcPls;
  IFCBase::pullOut = &ifcOptions;
  ifcPls.PlugIn();
  EXPECT_TRUE(mapDisplay.IsFullScreen());
  EXPECT_EQ(workAt(40, 200), 86);

  // Tab back, to the options and back again: the panel stays.
  Key(K_TAB);
  ASSERT_EQ(mapDisplay.leftEdge, 128);
  IFCBase::plugIn = &ifcOptions;
  ifcPls.PullOut();
  IFCBase::plugIn = &ifcPls;
  ifcPls.PlugIn();
  EXPECT_EQ(mapDisplay.leftEdge, 128);
  EXPECT_EQ(workAt(40, 200), kPanelGround);
}

// The requester takes the screen's clicks and keys, but the view still scrolls: the up arrow
// moves the origin one tile back along both axes, from (0, 0) round to (127, 127); E sends no
// order while the box is up.
TEST_F(PlanetsideViewTest, TheViewScrollsWhileTheRequesterIsUp) {
  std::strcpy(request.title, "Help");
  std::strcpy(request.text, "A help text.");
  ASSERT_TRUE(request.IsUp());
  _lqKeyOn[K_UP] = 1;
  Key(K_E);
  _lqKeyOn[K_UP] = 0;
  EXPECT_TRUE(request.IsUp());
  EXPECT_EQ(mapDisplay.win, XY(127, 127));
  EXPECT_TRUE(mapDisplay.IsScrolling());
  EXPECT_EQ(packets[0].Action, 0) << "no order while the requester is up";
  Key(0);
  EXPECT_EQ(mapDisplay.win, XY(127, 127)) << "no arrow held: the view stands";
}

// The landing choice gives way to the basic pad once the game has started, also in a frame in
// which the requester is up.
TEST_F(PlanetsideViewTest, TheLandingChoiceClosesUnderTheRequesterOnceTheGameStarts) {
  ifcPls.OpenPad(PAD_CLONE, nullptr);
  ASSERT_EQ(ifcPls.PadNow(), PAD_CLONE);
  std::strcpy(request.text, "A help text.");
  control.Flags.Clear(GF_GAME_START);
  Key(0);
  EXPECT_EQ(ifcPls.PadNow(), PAD_CLONE) << "before the landing the choice stays";
  control.Flags.Set(GF_GAME_START);
  Key(0);
  EXPECT_EQ(ifcPls.PadNow(), PAD_BASIC);
  EXPECT_TRUE(request.IsUp());
}

}  // namespace
}  // namespace mapview_test
