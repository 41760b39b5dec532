// The end-of-level screens on the generated data: the win screen's counted-up figures, where its
// click leads in and after the campaign, the lose screen's way to the title, the level messages
// kept within the campaign's text entries, and the statistics screen's leave packet.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LIBRARY7/DOS/lqscreen.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/screens/title.h"
#include "kal/screens/levelselect.h"
#include "kal/display/font.h"
#include "kal/screens/winlose.h"
#include "planetside_fixture.h"
#include "screens_fixture.h"
#include "tools/lib/frontend_data.h"

namespace {

class EndScreenTest : public screenstest::FrontEndScreenTest {
 protected:
  void SetUp() override {
    FrontEndScreenTest::SetUp();
    runFlags.Debug = 1;  // no videos
    kal.players[localPlayer].ControlType = 2;
    kal.players[localPlayer].techLevel = 0;
    control.Flags.bits = GF_GAME_START | GF_CONQUEST;
    IFCBase::plugIn = nullptr;
  }
  void TearDown() override {
    if (currentIFC) currentIFC->PullOut();
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    control.Flags.bits = 0;
    runFlags.Debug = 0;
    kal.players[localPlayer].techLevel = 0;
    FrontEndScreenTest::TearDown();
  }
  void Click() {
    MoveTo(300, 300);
    Button(true);
    Frame();
    Button(false);
  }
};

// Biomass and goop and points count 5 a frame, buildings one every 4 frames, creatures one every
// 2, each up to its final figure.
TEST(WinCounts, CountUpToTheFinalFigure) {
  struct Case { ULONG final, turn; UBYTE line; ULONG want; };
  for (const Case& c : {Case{100, 3, 0, 15}, Case{100, 30, 0, 100}, Case{7, 9, 1, 2}, Case{1, 9, 1, 1},
                        Case{50, 9, 2, 4}, Case{12, 2, 3, 10}, Case{12, 3, 4, 12}, Case{0, 0, 0, 0}}) {
    EXPECT_EQ(WinCount(c.final, c.turn, c.line), c.want) << c.final << " " << c.turn << " " << int(c.line);
  }
}

TEST_F(EndScreenTest, WinningACampaignLevelLeadsToTheNextPlanet) {
  ifcWinLevel.PlugIn();
  EXPECT_EQ(kal.players[localPlayer].techLevel, 1);
  EXPECT_EQ(+control.Turn, 0u);
  EXPECT_FALSE(control.Flags.Has(GF_GAME_START));
  Click();
  EXPECT_EQ(IFCBase::plugIn, &ifcLevel);
  EXPECT_TRUE(control.Flags.Has(GF_CONQUEST));
}

// Whatever text window the game left (here the pad caption's), the win screen writes its
// level message across the whole screen.
TEST_F(EndScreenTest, TheWinScreenTakesTheWholeScreenForItsText) {
  SetTxtWindow(84, 382, 78, 21);
  ifcWinLevel.PlugIn();
  TextWindowInfo tw;
  GetTextWindow(&tw);
  EXPECT_EQ(tw.Left, 0);
  EXPECT_EQ(tw.Top, 0);
  EXPECT_EQ(tw.Width, 640);
  EXPECT_EQ(tw.Height, 480);
}

// The end screens' texts in a font of plain blocks (every glyph three columns of body pixels, one
// text of one glyph per statistics label), on a clear background.
class EndScreenTextTest : public EndScreenTest {
 protected:
  void SetUp() override {
    EndScreenTest::SetUp();
    std::memcpy(keptFonts, font_info, sizeof keptFonts);
    font.Build();
    for (int f : {2, 6}) FontInitialize(&font_info[f], &font.set, nullptr, nullptr);
    for (int i = 0; i < 5; ++i) {
      keptLabels[i] = strings[538 + i];
      strings[538 + i] = const_cast<CBYTE*>("L");
    }
  }
  void TearDown() override {
    for (int i = 0; i < 5; ++i) strings[538 + i] = keptLabels[i];
    std::memcpy(font_info, keptFonts, sizeof keptFonts);
    font.Free();
    EndScreenTest::TearDown();
  }
  // The columns from x on to x + 80 that hold pen colour pen in row y.
  int LitColumns(int x, int y, UBYTE pen) const {
    int n = 0;
    for (int i = x; i < x + 80; ++i) n += work[size_t(y * 640 + i)] == pen;
    return n;
  }
  void ClearBackground() { std::fill(back.begin(), back.end(), UBYTE(0)); }
  screenstest::FixtureFont font;
  FontInfo keptFonts[NUM_GAME_FONTS];
  CBYTE* keptLabels[5] = {};
};

// The win statistics, label at x 80 and figure at x 320, a line every 20 rows from y 80, in pen
// colour 2: biomass and buildings after every level, creatures from level 2 on, goop from level 3
// and points from level 4 (the tech level already raised by one). The biomass of 1000 counts 5 a
// frame: "15" (two glyphs, six columns) at frame 3, "1000" (twelve columns) from frame 200 on.
TEST_F(EndScreenTextTest, TheWinStatisticsShowMoreLinesFromLevelToLevel) {
  struct Case { SBYTE techBefore; int lines; };
  for (const Case& c : {Case{0, 2}, Case{1, 3}, Case{2, 4}, Case{3, 5}, Case{10, 5}}) {
    SCOPED_TRACE(int(c.techBefore));
    kal.players[localPlayer].techLevel = c.techBefore;
    ifcWinLevel.PlugIn();
    ClearBackground();
    kal.planet.biomass = 1000;
    control.Turn = 3;
    ifcWinLevel.Draw();
    for (int line = 0; line < 5; ++line) {
      const int y = 80 + 20 * line + 2;
      EXPECT_EQ(LitColumns(80, y, 2), line < c.lines ? 3 : 0) << "label of line " << line;
      EXPECT_EQ(LitColumns(320, y, 2) > 0, line < c.lines) << "figure of line " << line;
    }
    EXPECT_EQ(LitColumns(320, 82, 2), 6);
    control.Turn = 200;
    ifcWinLevel.Draw();
    EXPECT_EQ(LitColumns(320, 82, 2), 12);
    ifcWinLevel.PullOut();
  }
  kal.planet.biomass = 0;
}

// The statistics screen lists each player in the game with its score, in its own row 32 apart
// from y 100; a player out of the game has no row and the others keep theirs.
TEST_F(EndScreenTextTest, TheStatisticsListEveryPlayerStillInTheGameInItsOwnRow) {
  UBYTE keptDead[NO_PLAYERS];
  for (int i = 0; i < NO_PLAYERS; ++i) {
    keptDead[i] = kal.players[i].dead;
    kal.players[i].dead = i == 2;
  }
  ifcStatScreen.PlugIn();
  ClearBackground();
  font_info[2].PenColour = 9;
  ifcStatScreen.Draw();
  for (int i = 0; i < NO_PLAYERS; ++i)
    EXPECT_EQ(LitColumns(32, 100 + 32 * i + 2, 9) > 0, i != 2) << "player " << i;
  for (int i = 0; i < NO_PLAYERS; ++i) kal.players[i].dead = keptDead[i];
}

// After the last of the 24 levels there is no next planet: the click leads to the title.
TEST_F(EndScreenTest, WinningTheLastLevelLeadsToTheTitle) {
  kal.players[localPlayer].techLevel = 23;
  ifcWinLevel.PlugIn();
  Click();
  EXPECT_EQ(IFCBase::plugIn, &ifcTitle);
}

TEST_F(EndScreenTest, CustomWinAndAnyLoseLeadToTheTitle) {
  control.Flags.bits = GF_GAME_START;
  ifcWinLevel.PlugIn();
  Click();
  EXPECT_EQ(IFCBase::plugIn, &ifcTitle);
  ifcWinLevel.PullOut();
  IFCBase::plugIn = nullptr;
  control.Flags.bits = GF_GAME_START | GF_CONQUEST;
  ifcLoseLevel.PlugIn();
  Click();
  EXPECT_EQ(IFCBase::plugIn, &ifcTitle);
}

// A level raised far past the campaign (a developer command) draws no message and reads no text
// entry beyond the table.
TEST_F(EndScreenTest, LevelMessagesStayWithinTheCampaign) {
  kal.players[localPlayer].techLevel = 126;
  ifcWinLevel.PlugIn();
  EXPECT_EQ(kal.players[localPlayer].techLevel, 127);
  ifcWinLevel.Draw();
  ifcWinLevel.PullOut();
  ifcLoseLevel.PlugIn();
  ifcLoseLevel.Draw();
  kal.players[localPlayer].techLevel = -5;
  ifcLoseLevel.Draw();
  EXPECT_EQ(currentIFC, &ifcLoseLevel);
}

TEST_F(EndScreenTest, StatisticsLeaveOnAKeyOrAClick) {
  ifcStatScreen.PlugIn();
  Frame();
  EXPECT_EQ(packets[localPlayer].Action, PA_NULL);
  Tap(30);
  Frame();
  EXPECT_EQ(packets[localPlayer].Action, PA_LEAVE_STAT_SCREEN);
  MoveTo(100, 100);
  Button(true);
  Frame();
  EXPECT_EQ(packets[localPlayer].Action, PA_LEAVE_STAT_SCREEN);
  Button(false);
}

// The background is on the work screen as soon as the screen opens: the framed panel at (60, 60)
// in colour 1 over the ramp.
TEST_F(EndScreenTest, BackgroundShownOnOpening) {
  ifcLoseLevel.PlugIn();
  EXPECT_EQ(work[size_t(60 * 640 + 60)], 1);
  EXPECT_EQ(work[size_t(100 * 640 + 100)], 20);
  EXPECT_EQ(work[size_t(300 * 640 + 30)], 48 + 300 * 32 / 480);
}

}  // namespace
