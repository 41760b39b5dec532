// The level select driven by keys and clicks on the generated front-end data: the planet of the
// tech level, the frame-counted sequence with the flight to the confirmations, the flight's start,
// the printers' bounds, the S key's bounds, Esc, the start
// of the campaign game, the fade table put back on leaving and a missing bank stopping the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <filesystem>
#include <vector>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/DOS/lqmouse.h"
#include "kal/core/control.h"
#include "kal/app/game.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/screens/levelselect.h"
#include "kal/screens/title.h"
#include "screens_fixture.h"
#include "kal/display/assets.h"
#include "kal/screens/genplanet.h"
#include "tests/support/placeholder_data.h"

namespace {

constexpr UBYTE KEY_ESC = 1, KEY_Q = 16, KEY_ENTER = 28, KEY_S = 31, KEY_LSHIFT = 42;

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

// The screen shows the local player's own pointer, pointer sprite 1 + its number, as the
// planets are picked with it.
TEST_F(LevelSelectTest, ThePointerIsTheLocalPlayersOwn) {
  screenstest::LocalPlayersPointers pointers;
  LqMouseChangeSprite(&pointers.sprites[0]);
  Open(0);
  EXPECT_EQ(_lqDisplay.MouseSprite, &pointers.sprites[3]);
  ifcLevel.PullOut();
}

// The sequence: lines at turn 32, system 48, box 80, box lines 88, target 96; once the autopilot
// points the view at the target the lock-on restarts at 96 and opens the planet at 104. Enter
// does nothing before that; in the planet phase it orders the approach with the turn set to 112,
// and a click held over another planet on that same frame no longer takes the approach back. On
// arrival the briefing phase waits for the second confirmation, which starts the campaign game.
TEST_F(LevelSelectTest, SequenceFlightAndTwoConfirmationsStartTheLevel) {
  Open(7);
  struct Mark { ULONG turn; UBYTE phase; };
  for (const Mark& m : {Mark{32, LDP_LINES}, Mark{48, LDP_SYSTEM}, Mark{80, LDP_EXPANDBOX},
                        Mark{88, LDP_EXPANDBOXLINES}}) {
    while (control.Turn < m.turn) {
      EXPECT_NE(ifcLevel.phase, m.phase) << m.turn;
      Step();
    }
    Frame();
    ifcLevel.Draw();
    EXPECT_EQ(ifcLevel.phase, m.phase) << m.turn;
    control.Turn += 1;
  }
  Tap(KEY_ENTER);  // too early: nothing
  while (control.Turn < 96) Step();
  // At turn 96 the target becomes planet 2; the view still points at planet 1, which it has been
  // turning toward, so the lock-on starts in the same frame.
  Frame();
  ifcLevel.Draw();
  EXPECT_EQ(ifcLevel.autopilot.currentplanet, 2u);
  EXPECT_EQ(ifcLevel.autopilot.flightstate, 1);
  EXPECT_EQ(ifcLevel.phase, LDP_TARGETLOCK);
  EXPECT_EQ(ULONG(control.Turn), 96u);
  control.Turn += 1;
  StepUntil(LDP_EXPANDPLANET);
  EXPECT_EQ(ULONG(control.Turn), 105u);
  EXPECT_EQ(IFCBase::plugIn, nullptr);

  // The view had locked on while it still pointed at planet 1; it goes on turning toward planet
  // 2, which lay behind it, and the phase waits for the confirmation.
  for (int i = 0; i < 200 && !(ifcLevel.autopilotStatus & 1); ++i) Step();
  EXPECT_EQ(ifcLevel.phase, LDP_EXPANDPLANET);
  EXPECT_GT(ifcLevel.workingpoints[2].Z, 0);
  // The confirming click lands on a planet other than the target: planet 1 is put on a close
  // orbit about planet 2, so that it is in view.
  SpaceBody& moon = ifcLevel.spaceBodies[1];
  moon.hostObject = 2;
  moon.distanceFromSun = 200;
  moon.orbitSpeed = 0;
  moon.zOffset = 0;
  Step();
  const ScreenPoint& sp = ifcLevel.outputpoints[1];
  ASSERT_EQ(sp.OnScreen, 1);
  MoveTo(sp.SX + 319, sp.SY + 239);
  Button(true);
  Frame();
  EXPECT_EQ(ifcLevel.phase, LDP_ZOOMIN);
  EXPECT_EQ(ULONG(control.Turn), 112u);
  ifcLevel.Draw();  // the planet under the held button is drawn, and not picked
  control.Turn += 1;
  Button(false);
  EXPECT_EQ(ifcLevel.currentPlanet, 2);
  EXPECT_EQ(ifcLevel.autopilot.flightstate, 3) << "the approach stands";
  StepUntil(LDP_ORBIT, 3000);
  ASSERT_EQ(ifcLevel.phase, LDP_ORBIT);
  EXPECT_TRUE(ifcLevel.autopilotStatus & 2);
  EXPECT_EQ(IFCBase::plugIn, nullptr);
  // At the orbit the sun circles the target the other way round.
  EXPECT_EQ(ifcLevel.spaceBodies[0].orbitSpeed, -ifcLevel.spaceBodies[2].orbitSpeed);
  EXPECT_EQ(ifcLevel.spaceBodies[0].distanceFromSun, ifcLevel.spaceBodies[2].distanceFromSun);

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

// The view's start: level 1 at the system view turning toward the sun; level 8 (planet 2 of
// system 1) a quarter beyond planet 1 as seen from the sun. Planet 1 of system 1 (angle 300,
// distance 600) starts at (16954, 16000, 16363), so the view at 16000 + 954 x 320 / 256 and
// 16000 + 363 x 320 / 256.
TEST_F(LevelSelectTest, TheFlightStartsAtTheSystemOrBeyondThePreviousPlanet) {
  struct Case { SBYTE tech; UBYTE system; ULONG target; cPoint at; UBYTE type2; };
  for (const Case& c : {Case{0, 0, 0, {16000, 24000, 6000}, 5}, Case{7, 1, 1, {17192, 16000, 16453}, 3}}) {
    local().solarSystem = c.system;
    Open(c.tech);
    EXPECT_EQ(ifcLevel.autopilot.currentplanet, c.target) << int(c.tech);
    EXPECT_EQ(ifcLevel.autopilot.flightstate, 1);
    EXPECT_EQ(ifcLevel.viewer[0].position.X, c.at.X) << int(c.tech);
    EXPECT_EQ(ifcLevel.viewer[0].position.Y, c.at.Y) << int(c.tech);
    EXPECT_EQ(ifcLevel.viewer[0].position.Z, c.at.Z) << int(c.tech);
    EXPECT_EQ(ifcLevel.mag, 512);
    EXPECT_EQ(ifcLevel.spaceBodies[2].type, c.type2) << "planet 2 of the player's system";
    ifcLevel.PullOut();
  }
}

// Every visit starts the screen's animations afresh, whatever the last visit left: the records
// as the screen sets them, and the screen's local draws (which seed a recorded game) the same on
// a second visit as on the first.
TEST_F(LevelSelectTest, EveryVisitStartsItsAnimationsAfresh) {
  for (MyMinSprite& m : ifcLevel.bogusMMs) m = MyMinSprite{7, 3, -1, 5, 4};
  Open(0);
  const SBYTE want[MAX_BOGUS_ANIMS][2] = {{1, 0}, {1, 0}, {2, 2}, {2, 2}, {1, 0}, {1, 0}, {0, 0}, {0, 0}, {2, 2}};
  for (int i = 0; i < MAX_BOGUS_ANIMS; ++i) {
    const MyMinSprite& m = ifcLevel.bogusMMs[i];
    EXPECT_EQ(m.frameDelay, 0) << i;
    EXPECT_EQ(m.current, 0) << i;
    EXPECT_EQ(m.delta, want[i][0]) << i;
    EXPECT_EQ(m.fullDelay, want[i][1]) << i;
    EXPECT_EQ(m.fullDelayCount, 0) << i;
  }
  UWORD seeds[2];
  for (int visit = 0; visit < 2; ++visit) {
    if (visit > 0) Open(0);
    for (int i = 0; i < 97; ++i) Step();
    seeds[visit] = localRndSeed;
    ifcLevel.PullOut();
  }
  EXPECT_EQ(seeds[1], seeds[0]);
}

// Q held with the pointer in the top-left corner hands the flight to the keys: Q speeds up (to 4,
// damped to 3 in the same frame) and the cursor keys set a turning rate; the autopilot no longer
// steers.
TEST_F(LevelSelectTest, ManualFlightFromTheCorner) {
  Open(7);
  MoveTo(0, 0);
  Press(KEY_Q);
  Frame();
  Release(KEY_Q);
  EXPECT_EQ(ifcLevel.viewerMode, VIEWER_MODE_CONTROL);
  EXPECT_EQ(ifcLevel.viewer[0].speed, 3);
  pc::keyboard::pressKey(0x4D, true);  // cursor right
  Settle();
  Frame();
  pc::keyboard::releaseKey(0x4D, true);
  Settle();
  EXPECT_EQ(ifcLevel.vrz, 3 * 65536 * 200 / 256);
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
    EXPECT_EQ(ifcLevel.autopilot.currentplanet, c.planet) << "the autopilot follows";
    EXPECT_EQ(ifcLevel.tpi.drawing, 0u) << "the briefing is typed again";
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

// The background and palette of the player's system are loaded whole.
TEST_F(LevelSelectTest, BackgroundOfTheSystem) {
  Open(7);
  std::vector<UBYTE> file(640 * 480);
  std::FILE* f = std::fopen((std::filesystem::path(root) / "data" / "levscr02.dat").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fread(file.data(), 1, file.size(), f), file.size());
  std::fclose(f);
  EXPECT_EQ(back, file);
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
  EXPECT_EQ(at(12, 0), 241);
  EXPECT_EQ(at(286, 1), 241);
  EXPECT_NE(at(287, 0), 241);  // the line's end
  EXPECT_EQ(at(638, 261), 241);
  EXPECT_EQ(at(639, 450), 241);
  EXPECT_NE(at(638, 260), 241);
  EXPECT_EQ(at(627, 470), 241);
  EXPECT_NE(at(627, 471), 241);
  EXPECT_NE(at(515, 348), 241);  // the box's lines have not begun
  control.Turn += 1;
  while (control.Turn < 92) Step();
  Frame();
  ifcLevel.Draw();
  // b = 4 (lengths truncate toward zero): (515, 348) for 56; (613, 451) back 56 to x 557;
  // (626, 437) up 44 to y 393; (500, 363) down 44 to y 406.
  EXPECT_EQ(at(570, 349), 241);
  EXPECT_NE(at(571, 348), 241);
  EXPECT_EQ(at(557, 451), 241);
  EXPECT_EQ(at(612, 452), 241);
  EXPECT_NE(at(556, 451), 241);
  EXPECT_EQ(at(627, 393), 241);
  EXPECT_NE(at(627, 392), 241);
  EXPECT_EQ(at(501, 406), 241);
  EXPECT_NE(at(501, 407), 241);
}

// The name and the briefing are cut to what the printers' 400-byte draw strings can show (the
// colour prefix, the three highlight slots of two characters with theirs and the terminator
// leave 377 characters), however long the texts are, and are typed out to their end.
TEST_F(LevelSelectTest, NameAndBriefingFitThePrinters) {
  std::string longName = "Planet %s" + std::string(600, 'n');
  std::string longBrief;
  for (int i = 0; i < 100; ++i) longBrief += "word ";
  CBYTE* kept[2] = {strings[537], strings[451]};
  strings[537] = longName.data();
  strings[451] = longBrief.data();
  Open(0);
  EXPECT_EQ(ifcLevel.tpi.MaxText(), 377u);
  ifcLevel.phase = LDP_TARGETLOCK;
  control.Turn = 104;
  ifcLevel.DrawLockOn();
  EXPECT_EQ(ifcLevel.phase, LDP_EXPANDPLANET);
  EXPECT_EQ(std::strlen(ifcLevel.nameText), 377u);
  EXPECT_EQ(std::string(ifcLevel.nameText).rfind("Planet Invalidnnn", 0), 0u);
  ifcLevel.autopilotStatus = 2;
  control.Turn = 112;
  ifcLevel.DrawPlanet();
  EXPECT_EQ(ifcLevel.phase, LDP_ORBIT);
  EXPECT_LE(std::strlen(ifcLevel.briefingBuffer), 377u);
  EXPECT_GT(std::strlen(ifcLevel.briefingBuffer), 300u);
  EXPECT_EQ(std::string(ifcLevel.briefingBuffer).rfind("word word", 0), 0u);
  int frames = 0;
  ifcLevel.nameTpi.str = ifcLevel.nameText;
  while ((ifcLevel.tpi.Print() | ifcLevel.nameTpi.Print()) && frames < 1000) ++frames;
  EXPECT_LT(frames, 1000);
  // Fully revealed: the settled colours and the whole text, within the draw string.
  EXPECT_EQ(std::string(ifcLevel.tpi.drawStr + 4), std::string(ifcLevel.briefingBuffer));
  EXPECT_EQ(std::string(ifcLevel.nameTpi.drawStr + 4), std::string(ifcLevel.nameText));
  strings[537] = kept[0];
  strings[451] = kept[1];
}

TEST_F(LevelSelectTest, MissingFilesStopWithTheirNames) {
  for (const char* f : {"planets.anb", "planets.dat", "plFade.dat", "levscr02.dat"}) {
    ASSERT_TRUE(testsupport::writeFrontEndData(root));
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

// The testing aid opens the level select for a fresh player at the given level; any other
// setting leaves everything as it is.
TEST_F(LevelSelectTest, StartSettingOpensTheLevelSelect) {
  for (const char* bad : {"", "planet", "levels", "level:", "level:24", "level:-1", "level:3x"}) {
    EXPECT_EQ(StartLevelSelect(bad), 0) << bad;
    EXPECT_EQ(currentIFC, nullptr) << bad;
  }
  local().ePoints = 55;
  ASSERT_EQ(StartLevelSelect("level:7"), 1);
  EXPECT_EQ(currentIFC, &ifcLevel);
  EXPECT_EQ(local().techLevel, 7);
  EXPECT_EQ(local().solarSystem, 1);
  EXPECT_EQ(SLONG(local().ePoints), 0);
  EXPECT_EQ(ifcLevel.currentPlanet, 2);
  ifcLevel.PullOut();
  ASSERT_EQ(StartLevelSelect("level"), 1);
  EXPECT_EQ(local().techLevel, 0);
}

}  // namespace
