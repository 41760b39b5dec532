// A new game after a finished one, through the real screens frame by frame: campaign level 1 won
// by its three solar collectors ("LEVEL COMPLETE" on the map, Enter, the win screen), on to the
// level select, back to the title, then Multi Player, Create and Go on the custom screen. The
// custom game starts neither won nor lost, and its map carries no "LEVEL COMPLETE".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kal/app/frame.h"
#include "kal/display/font.h"
#include "kal/screens/custom.h"
#include "kal/screens/goalline.h"
#include "kal/screens/options.h"
#include "kal/screens/title.h"
#include "kal/screens/winlose.h"
#include "kal/sim/building.h"
#include "campaign_fixture.h"
#include "planetside_fixture.h"
#include "tests/NETWORK2/fake_launcher.h"
#include "kal/screens/planetside.h"
#include "kal/screens/requester.h"
#include "tests/support/placeholder_data.h"
#include "tests/kal/support/scan_codes.h"

namespace {

class NewGameTest : public screenstest::CampaignFixture {
 protected:
  void SetUp() override {
    CampaignFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(testsupport::writeCustomLevels(root));
    fixtures::ResetWorld(1);
    // The network driver's block in conventional memory with a fake handler behind it, for the
    // custom screen's session.
    ASSERT_TRUE(nettest::installFakeDriver(net));
    ASSERT_EQ(LqNetworkSetupIPXAddress(net.block), 1);
    // The map's texts in a font of plain blocks, and the won message as the text table gives it.
    std::memcpy(keptFonts, font_info, sizeof keptFonts);
    font.Build();
    for (int f = 0; f < 5; ++f) FontInitialize(&font_info[f], &font.set, nullptr, nullptr);
    keptText = strings[554];
    strings[554] = const_cast<char*>("LEVEL COMPLETE");
  }
  void TearDown() override {
    if (currentIFC) currentIFC->PullOut();
    currentIFC = nullptr;
    if (runFlags.Network) LqNetworkSessionStop(LqNetworkPlayerNumber());
    runFlags.Network = 0;
    LqNetworkReset();
    _IPXHandler = nullptr;
    nettest::g_net = nullptr;
    CampaignFixture::TearDown();
    strings[554] = keptText;
    std::memcpy(font_info, keptFonts, sizeof keptFonts);
    font.Free();
  }

  // The share of the pixels of "LEVEL COMPLETE", as the map view centres it at y (220 unless a
  // requester is up) in font 1, that show one of the text's blinking pen or outline colours in the
  // work screen.
  // The share of the won notice's pixels at y that show one of its pens: those of either turn, or
  // only the even turns' red and yellow (which no requester box is drawn in).
  double WonTextCoverage(SLONG y = 220, bool evenTurnPens = false) {
    FontInfo& f = font_info[1];
    const char* text = strings[554] ? strings[554] : "";
    if (!f.SpaceSprite || !*text) return 0;
    const SLONG w = FontStringWidth(&f, text);
    std::vector<UBYTE> mask(640 * 480, 0);
    UBYTE* const screen = _lqDisplay.WScreen;
    const UBYTE pen = f.PenColour, outline = f.OutlineColour;
    f.PenColour = 1;
    f.OutlineColour = 1;
    _lqDisplay.WScreen = mask.data();
    draw_text(1, 320 - w / 2, y, text);
    _lqDisplay.WScreen = screen;
    f.PenColour = pen;
    f.OutlineColour = outline;
    const UBYTE colours[4] = {colour_lookup[2], colour_lookup[5], colour_lookup[0], colour_lookup[1]};
    const size_t count = evenTurnPens ? 2 : 4;
    int inText = 0, shown = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
      if (!mask[i]) continue;
      ++inText;
      if (std::memchr(colours, screen[i], count)) ++shown;
    }
    return inText ? double(shown) / inText : 0;
  }

  nettest::FakeNet net;
  screenstest::FixtureFont font;
  FontInfo keptFonts[NUM_GAME_FONTS];
  char* keptText = nullptr;
};

TEST_F(NewGameTest, ACustomGameAfterAWonCampaignLevelStartsClean) {
  LandOnTheFirstPlanet();
  if (HasFatalFailure()) return;
  for (int i = 0; i < 10; ++i) MainLoopFrame();
  ASSERT_FALSE(KalGame::WonHere());

  // The third solar collector stands: the level is won, and the map says so.
  kal.players[localPlayer].theBase.builtStuff[BCID_SOLAR] = 3;
  for (int i = 0; i < 3; ++i) MainLoopFrame();
  ASSERT_TRUE(KalGame::WonHere());
  EXPECT_TRUE(won_text_shown());
  EXPECT_GT(WonTextCoverage(), 0.95);

  // Enter takes the win to the win screen; a click goes on to the next planet's level select,
  // and Escape from there to the title.
  Key(K_ENTER);
  RunUntilCurrent(&ifcWinLevel);
  ASSERT_EQ(currentIFC, &ifcWinLevel);
  for (int i = 0; i < 10; ++i) MainLoopFrame();
  Click(300, 300);
  RunUntilCurrent(&ifcLevel);
  ASSERT_EQ(currentIFC, &ifcLevel);
  EXPECT_EQ(kal.players[localPlayer].techLevel, 1);
  Key(K_ESC);
  RunUntilCurrent(&ifcTitle);
  ASSERT_EQ(currentIFC, &ifcTitle);

  // Multi Player, Create, Go: a custom game in a session of its own.
  Click(150, 166);
  RunUntilCurrent(&ifcCustom);
  ASSERT_EQ(currentIFC, &ifcCustom);
  Click(197, 153);  // Create
  ASSERT_EQ(runFlags.Network, 1);
  Click(268, 427);  // Go
  RunUntilCurrent(&ifcPls, 40);
  ASSERT_EQ(currentIFC, &ifcPls);
  EXPECT_FALSE(control.Flags.Has(GF_CONQUEST));
  EXPECT_EQ(kal.ezHandler.numZones, 0);
  EXPECT_FALSE(KalGame::WonHere());
  // The landing: the team is made ready as the launch makes it, which starts the game of this
  // session of one.
  ASSERT_TRUE(runFlags.Network);
  kal.players[localPlayer].PrepTeamForPlanetside(-1);
  MainLoopFrame();
  ASSERT_TRUE(control.Flags.Has(GF_GAME_START));
  for (int i = 0; i < 60; ++i) {
    MainLoopFrame();
    ASSERT_FALSE(KalGame::WonHere()) << "frame " << i;
    ASSERT_FALSE(won_text_shown()) << "frame " << i;
    ASSERT_LT(WonTextCoverage(), 0.5) << "frame " << i;
  }
  EXPECT_EQ(currentIFC, &ifcPls);
  EXPECT_FALSE(runFlags.Paused);
}

// A custom level played alone, through the real screens and turns at tech levels 0, 1 and 5 (the
// win of each round raises the player's tech level by one, S on the custom screen by one more):
// custom level 1 as the generator writes it has no rivals and no Ethereal zones, and its goal is
// 1600 goop in the base's stores. It is not won on the first turns, nor with the 2000 goop the
// team lands with, nor with 1599 stored in three mines; it is won on the turn its stores hold 1600,
// which the goal line counts, and Enter and a click take the player by the win screen back to the
// title.
TEST_F(NewGameTest, ACustomLevelAloneIsWonByItsGoopGoalAtEveryTechLevel) {
  kal.players[localPlayer].ControlType = 2;
  kal.players[localPlayer].techLevel = 0;
  ifcTitle.PlugIn();
  MainLoopFrame();
  for (const int tech : {0, 1, 5}) {
    SCOPED_TRACE("tech level " + std::to_string(tech));
    ASSERT_EQ(currentIFC, &ifcTitle);
    Click(150, 166);  // Multi Player
    RunUntilCurrent(&ifcCustom);
    ASSERT_EQ(currentIFC, &ifcCustom);
    while (kal.players[localPlayer].techLevel < tech) Key(K_S);
    ASSERT_EQ(kal.players[localPlayer].techLevel, tech);
    Click(197, 153);  // Create
    ASSERT_EQ(runFlags.Network, 1);
    Click(268, 427);  // Go: level 1
    RunUntilCurrent(&ifcPls, 40);
    ASSERT_EQ(currentIFC, &ifcPls);
    ASSERT_STREQ(kal.planet.name, "Tessaly");
    EXPECT_EQ(control.NoPlayers, 1);
    EXPECT_EQ(kal.ezHandler.numZones, 0);
    Player& me = kal.players[localPlayer];
    me.PrepTeamForPlanetside(-1);
    MainLoopFrame();
    ASSERT_TRUE(control.Flags.Has(GF_GAME_START));
    EXPECT_EQ(me.techLevel, tech);
    EXPECT_EQ(me.theBase.Goop(), 2000);
    for (int i = 0; i < 30; ++i) {
      MainLoopFrame();
      ASSERT_FALSE(KalGame::WonHere()) << "frame " << i;
    }
    CBYTE line[48];
    FormatGoalProgress(line, sizeof line);
    EXPECT_STREQ(line, "Goop stored 0/1600");
    // Three mines stand by the landing zone: stores for 1800.
    const XY site = me.dropSite;
    for (const SWORD d : {SWORD(-1280), SWORD(1280)})
      for (const SWORD e : {SWORD(-1280), SWORD(1280)})
        if (me.theBase.numBuildings < 3) kal.planet.SlapBuildingDown(site + XY(d, e), BCID_MINE, 0, 100, localPlayer);
    ASSERT_EQ(me.theBase.numBuildings, 3);
    me.theBase.goop = 1599;
    for (int i = 0; i < 3; ++i) MainLoopFrame();
    EXPECT_FALSE(KalGame::WonHere());
    me.theBase.goop = 1600;
    MainLoopFrame();
    ASSERT_TRUE(KalGame::WonHere());
    FormatGoalProgress(line, sizeof line);
    EXPECT_STREQ(line, "Goop stored 1600/1600");
    MainLoopFrame();
    EXPECT_TRUE(won_text_shown());
    EXPECT_GT(WonTextCoverage(), 0.95);
    // Enter (a help box that is up put away first) to the win screen, a click on to the title.
    for (int i = 0; i < 4 && request.IsUp(); ++i) Click(600, 400);
    Key(K_ENTER);
    RunUntilCurrent(&ifcWinLevel);
    ASSERT_EQ(currentIFC, &ifcWinLevel);
    for (int i = 0; i < 10; ++i) MainLoopFrame();
    Click(300, 300);
    RunUntilCurrent(&ifcTitle);
  }
  ASSERT_EQ(currentIFC, &ifcTitle);
}

// The won notice and the requester both stand in the middle of the screen. The notice is drawn
// after the screen, so while an event help is up it stands at y 220 over the box (centred on
// (320, 240)), and it is still there once the box is closed.
TEST_F(NewGameTest, TheWonNoticeStandsOverAnOpenRequester) {
  LandOnTheFirstPlanet();
  if (HasFatalFailure()) return;
  kal.players[localPlayer].theBase.builtStuff[BCID_SOLAR] = 3;
  for (int i = 0; i < 3; ++i) MainLoopFrame();
  ASSERT_TRUE(won_text_shown());
  request.Create("Solar Panel", "The third panel stands.", nullptr, 0, IFRQ_NORMAL);
  MainLoopFrame();
  ASSERT_TRUE(request.IsUp());
  const MyFrame* box = ifcPls.PanelFrame(10, 0);
  const SLONG boxH = box ? box->sHeight : 140;
  const SLONG boxTop = 240 - boxH / 2;
  const SLONG textH = font_info[1].SpaceSprite->SHeight;
  ASSERT_LT(boxTop, 220);
  ASSERT_GT(boxTop + boxH, 220 + textH) << "the notice lies inside the box";
  // A frame drawn on an even turn shows the notice in red and yellow over the box.
  if (control.Turn % 2 == 1) MainLoopFrame();
  MainLoopFrame();
  ASSERT_TRUE(request.IsUp());
  EXPECT_GT(WonTextCoverage(220, true), 0.95);
  // A click closes the box; the notice stays where it was.
  Click(600, 400);
  ASSERT_FALSE(request.IsUp());
  MainLoopFrame();
  EXPECT_GT(WonTextCoverage(), 0.95);
}

}  // namespace
