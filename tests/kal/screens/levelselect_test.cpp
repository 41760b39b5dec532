// The level select driven by keys and clicks on the generated front-end data: the planet of the
// tech level, the frame-counted sequence to the confirmations, the S key's bounds, Esc, the start
// of the campaign game, the fade table put back on leaving and a missing bank stopping the program.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "kal/core/control.h"
#include "kal/core/kalgame.h"
#include "kal/screens/levelselect.h"
#include "kal/screens/title.h"
#include "screens_fixture.h"
#include "tools/lib/frontend_data.h"

namespace {

constexpr UBYTE KEY_ESC = 1, KEY_ENTER = 28, KEY_S = 31, KEY_LSHIFT = 42;

class LevelSelectTest : public screenstest::FrontEndScreenTest {
 protected:
  void SetUp() override {
    FrontEndScreenTest::SetUp();
    control.Flags.bits = 0;
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    // A normal fade table to tell from the level select's own rows.
    for (int r = 0; r < kFadeLevels; ++r) std::memset(_fade_table[r], 0x5A, 256);
    std::memcpy(normalFade, _fade_table, sizeof normalFade);
  }
  void TearDown() override {
    if (currentIFC == &ifcLevel) ifcLevel.PullOut();
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    control.Flags.bits = 0;
    FrontEndScreenTest::TearDown();
  }
  static Player& local() { return kal.players[localPlayer]; }
  void Open(SBYTE techLevel) {
    local().techLevel = techLevel;
    ifcLevel.PlugIn();
  }
  // One frame as the main loop runs the screen: the control step, the drawing, the turn count.
  void Step() {
    Frame();
    if (currentIFC == &ifcLevel) ifcLevel.Draw();
    control.Turn += 1;
  }
  void StepUntil(UBYTE phase, int limit = 400) {
    for (int i = 0; i < limit && ifcLevel.phase != phase; ++i) Step();
  }
  UBYTE normalFade[kFadeLevels][256];
};

// Level n + 1 is planet n % 6 + 1 of system n / 6; the system is taken on its first planet only.
TEST_F(LevelSelectTest, PlanetAndSystemOfTheTechLevel) {
  struct Case { SBYTE tech; UWORD planet; UBYTE system; };
  for (const Case& c : {Case{0, 1, 0}, Case{5, 6, 9}, Case{6, 1, 1}, Case{7, 2, 9}, Case{23, 6, 9}}) {
    local().solarSystem = 9;
    local().computer = 1;
    local().ePoints = 77;
    IFCBase::gadID = 3;
    Open(c.tech);
    EXPECT_EQ(ifcLevel.currentPlanet, c.planet) << int(c.tech);
    EXPECT_EQ(local().solarSystem, c.system) << int(c.tech);
    EXPECT_EQ(local().computer, 0);
    EXPECT_EQ(SLONG(local().ePoints), 0);
    EXPECT_EQ(IFCBase::gadID, -1) << "picking must not depend on the previous screen";
    EXPECT_EQ(ifcLevel.phase, LDP_FADEUP);
    EXPECT_EQ(ULONG(control.Turn), 0u);
    EXPECT_EQ(currentIFC, &ifcLevel);
    // No level headers in the fixture: the planet is named "Invalid".
    EXPECT_STREQ(ifcLevel.currentLevel.planet.name, "Invalid");
    ifcLevel.PullOut();
  }
}

// The sequence: lines at turn 32, system 48, box 80, box lines 88, target 96, and with the view
// on the target the lock-on restarts at 96 and opens the planet at 104. Enter does nothing before
// that; in the planet phase it zooms in with the turn set to 112, then on arrival the briefing
// phase waits for the second confirmation, which starts the campaign game.
TEST_F(LevelSelectTest, SequenceAndTwoConfirmationsStartTheLevel) {
  Open(7);
  struct Mark { ULONG turn; UBYTE phase; };
  for (const Mark& m : {Mark{32, LDP_LINES}, Mark{48, LDP_SYSTEM}, Mark{80, LDP_EXPANDBOX},
                        Mark{88, LDP_EXPANDBOXLINES}, Mark{96, LDP_TARGETACQUIRE}}) {
    while (control.Turn < m.turn) {
      EXPECT_NE(ifcLevel.phase, m.phase) << m.turn;
      Step();
    }
    Frame();
    ifcLevel.Draw();
    EXPECT_EQ(ifcLevel.phase, m.phase) << m.turn;
    control.Turn += 1;
  }
  Tap(KEY_ENTER);
  Step();  // the view points at the target: the lock-on, at turn 96 again
  EXPECT_EQ(ifcLevel.phase, LDP_TARGETLOCK);
  EXPECT_EQ(ULONG(control.Turn), 97u);
  StepUntil(LDP_EXPANDPLANET);
  EXPECT_EQ(ULONG(control.Turn), 105u);
  EXPECT_EQ(IFCBase::plugIn, nullptr);

  Tap(KEY_ENTER);
  Frame();
  EXPECT_EQ(ifcLevel.phase, LDP_ZOOMIN);
  EXPECT_EQ(ULONG(control.Turn), 112u);
  ifcLevel.Draw();
  EXPECT_EQ(ifcLevel.phase, LDP_ORBIT);
  EXPECT_EQ(IFCBase::plugIn, nullptr);

  MoveTo(300, 200);
  Button(true);
  Frame();
  Button(false);
  EXPECT_EQ(IFCBase::plugIn, &ifcGeneratePlanet);
  EXPECT_EQ(ifcLevel.startLevel, 1);
  control.NoPlayers = 0;
  runFlags.Network = 1;
  ifcLevel.PullOut();
  EXPECT_TRUE(control.Flags.Has(GF_CONQUEST));
  EXPECT_EQ(int(control.NoPlayers), 1);
  EXPECT_EQ(int(runFlags.Network), 0);
  EXPECT_EQ(ULONG(control.Turn), 0u);
  EXPECT_EQ(local().techLevel, 7);
}

// S steps the level up, Shift-S down, never outside the campaign's 24 levels.
TEST_F(LevelSelectTest, SKeyKeepsTheLevelInTheCampaign) {
  struct Case { SBYTE from; bool shift; SBYTE to; UWORD planet; };
  for (const Case& c : {Case{0, false, 1, 2}, Case{5, false, 6, 1}, Case{23, false, 23, 6}, Case{6, true, 5, 6},
                        Case{0, true, 0, 1}, Case{1, true, 0, 1}}) {
    Open(c.from);
    if (c.shift) Press(KEY_LSHIFT);
    Tap(KEY_S);
    Frame();
    if (c.shift) Release(KEY_LSHIFT);
    EXPECT_EQ(local().techLevel, c.to) << int(c.from) << c.shift;
    EXPECT_EQ(ifcLevel.currentPlanet, c.planet) << int(c.from) << c.shift;
    ifcLevel.PullOut();
  }
}

// Esc leaves for the title in any phase without starting a game, and the normal fade table
// comes back although "data\fade.dat" is not there to be read again.
TEST_F(LevelSelectTest, EscLeavesAndTheFadeTableComesBack) {
  Open(2);
  EXPECT_NE(std::memcmp(_fade_table, normalFade, sizeof normalFade), 0);
  EXPECT_EQ(_fade_table[0][200], 0);  // row 0 of the level select's rows: black
  StepUntil(LDP_SYSTEM);
  Tap(KEY_ESC);
  Frame();
  EXPECT_EQ(IFCBase::plugIn, &ifcTitle);
  ifcLevel.PullOut();
  EXPECT_EQ(std::memcmp(_fade_table, normalFade, sizeof normalFade), 0);
  EXPECT_FALSE(control.Flags.Has(GF_CONQUEST));
  EXPECT_EQ(currentIFC, nullptr);
}

// The background of the player's system lies on the work screen; "Level:8" is drawn at the foot.
TEST_F(LevelSelectTest, BackgroundOfTheSystem) {
  Open(7);
  ifcLevel.Draw();
  EXPECT_EQ(work[size_t(10 * 640 + 300)], 20);           // inside the top panel
  EXPECT_EQ(work[size_t(100 * 640 + 300)], 48 + 100 * 32 / 480);  // the blue ramp
  EXPECT_EQ(work[size_t(349 * 640 + 510)], 48 + 349 * 32 / 480);
  EXPECT_EQ(work[size_t(350 * 640 + 510)], 1);           // the box's frame
}

// Eight frames into the lines (turn 40) they stand at half length in colour 241, two pixels
// thick: the top one 275 pixels from x 12, the right one 190 pixels up from y 451, the short
// one 7 pixels down from y 464; at turn 92 the gizmo box's lines stand at half length too.
TEST_F(LevelSelectTest, FrameLinesGrow) {
  Open(7);
  while (control.Turn < 40) Step();
  Frame();
  ifcLevel.Draw();
  const auto at = [&](int x, int y) { return int(work[size_t(y * 640 + x)]); };
  const auto ramp = [](int y) { return 48 + y * 32 / 480; };
  EXPECT_EQ(at(12, 0), 241);
  EXPECT_EQ(at(286, 1), 241);
  EXPECT_EQ(at(287, 0), 1);  // the top panel's frame beyond the line
  EXPECT_EQ(at(11, 0), 1);
  EXPECT_EQ(at(638, 261), 241);
  EXPECT_EQ(at(639, 450), 241);
  EXPECT_EQ(at(638, 260), ramp(260));
  EXPECT_EQ(at(638, 451), ramp(451));
  EXPECT_EQ(at(627, 470), 241);
  EXPECT_EQ(at(626, 471), ramp(471));
  EXPECT_EQ(at(515, 348), ramp(348));  // the box's lines have not begun
  control.Turn += 1;
  while (control.Turn < 92) Step();
  Frame();
  ifcLevel.Draw();
  // b = 4 (lengths truncate toward zero): (515, 348) for 56; (613, 451) back 56 to x 557;
  // (626, 437) up 44 to y 393; (500, 363) down 44 to y 406.
  EXPECT_EQ(at(570, 349), 241);
  EXPECT_EQ(at(571, 348), ramp(348));
  EXPECT_EQ(at(557, 451), 241);
  EXPECT_EQ(at(612, 452), 241);
  EXPECT_EQ(at(556, 451), ramp(451));
  EXPECT_EQ(at(627, 393), 241);
  EXPECT_EQ(at(627, 392), ramp(392));
  EXPECT_EQ(at(501, 406), 241);
  EXPECT_EQ(at(501, 407), 20);  // inside the box panel
}

TEST_F(LevelSelectTest, MissingFilesStopWithTheirNames) {
  for (const char* f : {"planets.anb", "planets.dat", "plFade.dat", "levscr02.dat"}) {
    ASSERT_TRUE(tools::writeFrontEndData(root));
    std::filesystem::remove(std::filesystem::path(root) / "data" / f);
    local().techLevel = 7;
    EXPECT_EXIT(ifcLevel.PlugIn(), ::testing::ExitedWithCode(1), std::string("ERROR: cannot load data.") + f) << f;
  }
}

// A texture page cut short of the galaxy's last row is refused.
TEST_F(LevelSelectTest, ShortTexturePageStops) {
  std::filesystem::resize_file(std::filesystem::path(root) / "data" / "planets.dat", 256 * 896 - 1);
  local().techLevel = 7;
  EXPECT_EXIT(ifcLevel.PlugIn(), ::testing::ExitedWithCode(1), "ERROR: cannot load data/planets.dat");
}

}  // namespace
