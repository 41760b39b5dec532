// The action palette's cost figures stand under their building icons inside the palette, drawn
// with a fixture font whose glyphs are 3 x 8 blocks of pen colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "kal/app/game.h"
#include "kal/state/kalgame.h"
#include "kal/display/font.h"
#include "kal/screens/planetside.h"
#include "kal/screens/requester.h"
#include "planetside_fixture.h"
#include "tests/support/placeholder_data.h"

namespace {

class PaletteCostTest : public screenstest::PlanetsideScreenTest {
 protected:
  void SetUp() override {
    PlanetsideScreenTest::SetUp();
    LqScreenSetGraphicsWindow(0, 0, 640, 480);
    SetTxtWindow(0, 0, 640, 480);
    for (auto& t : kal.team)
      for (PlSpec& s : t) s.Invalidate();
    control.NoPlayers = 1;
    for (Player& p : kal.players) {
      p.teamNum = 0;
      p.techLevel = 0;
      p.theBase = TheBase{};
      p.theBase.player = UBYTE(&p - kal.players);
    }
    std::memcpy(keptFonts, font_info, sizeof keptFonts);
    font.Build();
    FontInitialize(&font_info[4], &font.set, nullptr, nullptr);
    ASSERT_TRUE(testsupport::writeScreensData(root));
    ifcPls.ResetForNewGame();
    ifcPls.actionPalette = PaletteSelector{};
    ifcPanel_gads[MIFC_PNSPECIALLINK].userData = nullptr;
    ifcPls.PlugIn();
    request.Invalidate();
  }
  void TearDown() override {
    ifcPls.PullOut();
    ifcPls.ResetForNewGame();
    for (auto& t : kal.team)
      for (PlSpec& s : t) s.Invalidate();
    for (Player& p : kal.players) {
      p.teamNum = 0;
      p.theBase = TheBase{};
      for (Specialist& c : p.theShip.crew) c = Specialist{};
    }
    std::memcpy(font_info, keptFonts, sizeof keptFonts);
    font.Free();
    PlanetsideScreenTest::TearDown();
  }
  UBYTE At(int x, int y) const { return work[size_t(y) * 640 + size_t(x)]; }

  FontInfo keptFonts[NUM_GAME_FONTS];
  screenstest::FixtureFont font;
};

// An architect of ability 50 pays 750 - 100 = 650 for a mine, the first entry (y 51). Open, the
// palette stands at x 10 of its window at (55, 165): "650" ends at x 10 + 50 - 1 = 59, so its
// three 3-pixel glyphs cover window x 51 to 59, rows 51 + 25 = 76 to 83; on the screen x 106 to
// 114, rows 241 to 248. Nothing of it lands at those window coordinates taken as screen ones,
// which lie over the mini-map.
TEST_F(PaletteCostTest, TheCostStandsUnderItsIconInsideThePalette) {
  TheBase& base = kal.players[0].theBase;
  base.builtStuff[BCID_MINE] = 1;
  base.goop = 5000;
  Specialist& c = kal.players[0].theShip.crew[0];
  std::strncpy(c.name, "Ada", sizeof c.name);
  c.specClass = CLASS_ARCHITECT;
  c.ability = 50;
  PlSpec& s = kal.team[0][0];
  s.Thing::Init(TT_PLS, XY(0x1000, 0x1000), 0, 0);
  s.crewIDX = 0;
  s.flags = 1;
  s.ifc = PLSInterface{};
  kal.players[0].teamIDX[0] = 0;
  kal.players[0].teamNum = 1;
  ifcPls.SelectCircle(0);
  PaletteSelector& palette = ifcPls.actionPalette;
  ASSERT_TRUE(palette.active);
  ASSERT_EQ(palette.mapTo[0], BCID_MINE);
  for (int i = 0; i < 4 && !palette.open; ++i) palette.Update(-1, 0);
  ASSERT_TRUE(palette.open);
  ASSERT_EQ(palette.x, PaletteSelector::kOpenX);
  std::fill(work.begin(), work.end(), UBYTE(0));
  palette.Draw();
  for (int y = 241; y <= 248; ++y)
    for (int x = 106; x <= 114; ++x) {
      const UBYTE p = At(x, y);
      EXPECT_TRUE(p == 130 || p == 131) << "the cost's pen at (" << x << ", " << y << ") is " << int(p);
    }
  for (int y = 76; y <= 83; ++y)
    for (int x = 51; x <= 59; ++x) EXPECT_EQ(At(x, y), 0) << "a cost drawn over the mini-map at (" << x << ", " << y << ")";
  // The text window is the whole screen again afterwards.
  TextWindowInfo tw;
  GetTextWindow(&tw);
  EXPECT_EQ(tw.Left, 0);
  EXPECT_EQ(tw.Top, 0);
}

}  // namespace
