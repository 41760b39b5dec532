// The custom game screen driven by mouse and keys on the generated front-end data and custom
// levels, with a fake network driver: the level and session-slot buttons and their limits,
// the level order shared through the packet, starting a level on one machine, a level that cannot
// be read, a create whose player number is not one of the four, and a network service that
// cannot be started.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LIBRARY7/DOS/lqscreen.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/core/runend.h"
#include "kal/core/seats.h"
#include "kal/screens/custom.h"
#include "kal/screens/genplanet.h"
#include "kal/screens/planetside.h"
#include "kal/screens/title.h"
#include "kal/world/planet.h"
#include "newmylib/gadgets.h"
#include "platform/clock.h"
#include "planetside_fixture.h"
#include "platform/devices/vga.h"
#include "screens_fixture.h"
#include "tests/NETWORK2/fake_launcher.h"
#include "tests/kal/world/fixtures.h"
#include "kal/app/turn.h"
#include "tests/support/placeholder_data.h"

namespace {

SLONG playerNumberFour() { return 4; }

class CustomTest : public screenstest::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    keptDisplay = _lqDisplay;
    fixtures::ResetWorld(1);
    savedVHow.assign(reinterpret_cast<const UBYTE*>(v_how), reinterpret_cast<const UBYTE*>(v_how) + sizeof v_how);
    ASSERT_TRUE(testsupport::writeFrontEndData(root));
    ASSERT_TRUE(testsupport::writeCustomLevels(root));
    fixtures::ResetWorld(1);
    coretest::resetCoreGlobals();
    LqScreenResetState();
    ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, 640, 480, nullptr), 1);
    work.assign(640 * 480, 0);
    back.assign(640 * 480, 0);
    _lqDisplay.WScreen = work.data();
    keptB = b_screen;
    b_screen = back.data();
    LqScreenSetGraphicsWindow(0, 0, 640, 480);
    LqMouseSetup(nullptr, 1, 1);
    MyGadgetsResetState();
    control.NoPlayers = 1;
    // The network driver's block in conventional memory with a fake handler behind it.
    ASSERT_TRUE(nettest::installFakeDriver(net));
  }
  void TearDown() override {
    if (currentIFC) currentIFC->PullOut();
    networkPlayerNumberHook = nullptr;
    // A start order taken here would set every later network game's tech level.
    ifcCustom.startTech = 0;
    ifcCustom.startTechAgreed = 0;
    LqNetworkReset();
    _IPXHandler = nullptr;
    nettest::g_net = nullptr;
    b_screen = keptB;
    std::memcpy(static_cast<void*>(v_how), savedVHow.data(), sizeof v_how);
    kal.topoMorpher = TopoMorpher();
    std::memset(static_cast<void*>(&kal.ezHandler), 0, sizeof kal.ezHandler);
    defaultGridTile = GridTile{};
    fixtures::ResetWorld(1);
    _lqDisplay.WScreen = nullptr;
    LqScreenReset();
    LqScreenResetState();
    // The drawing window goes back to what the next test expects.
    _lqDisplay.GraphicsWindowPtr = keptDisplay.GraphicsWindowPtr;
    _lqDisplay.GraphicsWindowX = keptDisplay.GraphicsWindowX;
    _lqDisplay.GraphicsWindowY = keptDisplay.GraphicsWindowY;
    _lqDisplay.GraphicsWindowWidth = keptDisplay.GraphicsWindowWidth;
    _lqDisplay.GraphicsWindowHeight = keptDisplay.GraphicsWindowHeight;
    ScreensTest::TearDown();
  }
  // The screen plugged in with the network driver present; what it printed is returned.
  std::string Enter() {
    EXPECT_EQ(LqNetworkSetupIPXAddress(net.block), 1);
    ::testing::internal::CaptureStdout();
    ifcCustom.PlugIn();
    return ::testing::internal::GetCapturedStdout();
  }
  // One turn as the main loop runs it: the screen's step, then the packets.
  std::string Turn() {
    ::testing::internal::CaptureStdout();
    control_game();
    process_packets();
    return ::testing::internal::GetCapturedStdout();
  }
  // A left click on the gadget whose top left corner is (x, y), and the turns until it is up.
  std::string Click(int x, int y) {
    MoveTo(x + 5, y + 5);
    Button(true);
    std::string out = Turn();
    Button(false);
    for (int i = 0; i < 3; ++i) out += Turn();
    return out;
  }
  std::string Planet() {
    CBYTE name[19];
    ifcCustom.PlanetName(name);
    return name;
  }
  nettest::FakeNet net;
  std::vector<UBYTE> work, back, savedVHow;
  UBYTE* keptB = nullptr;
  TqDisplayStruct keptDisplay = {};
};

constexpr int kPrevLevel[2] = {325, 92}, kNextLevel[2] = {502, 91}, kSlot1[2] = {99, 92}, kSlot2[2] = {277, 91};

TEST_F(CustomTest, EntryChoosesTheFirstLevelAndSlot) {
  control.Flags.Set(GF_CONQUEST);
  Enter();
  ASSERT_EQ(currentIFC, &ifcCustom);
  EXPECT_EQ(ifcCustom.level, 1);
  EXPECT_EQ(Planet(), "Tessaly");
  EXPECT_STREQ(control.SessionName, "SOLT0");
  EXPECT_FALSE(control.Flags.Has(GF_CONQUEST));
  EXPECT_EQ(ifcCustom.etherealStrictness, 1);
}

// Entering the screen shows it at once, before its first frame: video memory already holds the
// screen as it was drawn on entry.
TEST_F(CustomTest, EntryShowsTheScreenAtOnce) {
  Enter();
  ASSERT_EQ(currentIFC, &ifcCustom);
  EXPECT_LT(std::count(work.begin(), work.end(), UBYTE(0)), 640 * 480) << "the screen was drawn";
  EXPECT_EQ(0, std::memcmp(pc::vga::videoMemory(), work.data(), 640 * 480));
}

// T in a session leaves it on the way to the title, as Cancel does: the leave order goes round
// and this machine is out of the session before the title comes.
TEST_F(CustomTest, TInASessionLeavesItOnTheWayToTheTitle) {
  Enter();
  Click(192, 148);
  ASSERT_EQ(runFlags.Network, 1);
  Tap(0x14);
  const std::string out = Turn();
  EXPECT_NE(out.find("DISCONNECTING..............."), std::string::npos) << out;
  EXPECT_NE(out.find("(27)[p=0]0,0,0,0,0\nLEAVING SESSION @ PACKET"), std::string::npos) << out;
  EXPECT_EQ(runFlags.Network, 0);
  EXPECT_EQ(LqNetworkPlayerNumber(), -1);
  EXPECT_EQ(IFCBase::plugIn, &ifcTitle);
}

// A machine that was player 2 of an earlier session creates a session of its own: it is the host,
// player 0, and its orders go out in player 0's slot, so that its Go starts the game.
TEST_F(CustomTest, AHostThatWasAnotherSessionsPlayerGivesItsOrdersAsTheHost) {
  Enter();
  localPlayer = 2;
  control.PlayerNo = 2;
  IFCBase::SetupPacket(&packets[2]);  // as the earlier session left them
  Click(192, 148);
  ASSERT_EQ(runFlags.Network, 1);
  EXPECT_EQ(localPlayer, 0);
  const std::string go = Click(263, 422);
  EXPECT_NE(go.find("(2)[p=0]1,0,1,0,0"), std::string::npos) << go;
  EXPECT_EQ(IFCBase::plugIn, &ifcGeneratePlanet);
}

// The chat lines, drawn although nothing fills them: in font 5, line n from x 180 at y 228 + 8n.
// A line wider than 256 pixels, here 64 wide letters that fill its buffer to the last byte, is
// first cut to 63 characters; a short line is left as it is.
TEST_F(CustomTest, ChatLinesAreDrawnUnderOneAnotherAndAWideOneIsCut) {
  Enter();
  const FontInfo kept = font_info[5];
  screenstest::FixtureFont wide;
  std::vector<tools::SpriteImage> images;
  images.push_back({1, 1, {0}});
  for (int c = 32; c <= 'z'; ++c) {
    tools::SpriteImage im;
    im.width = 9;
    im.height = 8;
    im.pixels.assign(72, 0);
    if (c != ' ')
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) im.pixels[size_t(y * 9 + x)] = 1;
    images.push_back(im);
  }
  wide.Upload(images);
  FontInitialize(&font_info[5], &wide.set, nullptr, nullptr);
  font_info[5].PenColour = 7;
  std::strcpy(ifcCustom.chatString[0], "AB");
  std::memset(ifcCustom.chatString[1], 'W', sizeof ifcCustom.chatString[1]);
  ifcCustom.chatString[2][0] = 0;
  std::strcpy(ifcCustom.chatString[3], "Z");
  SaveTextWindow();
  SetTxtWindow(0, 0, 640, 480);
  std::fill(work.begin(), work.end(), UBYTE(0));
  ifcCustom.DrawChatStrings();
  RestoreTextWindow();
  EXPECT_STREQ(ifcCustom.chatString[0], "AB");
  EXPECT_EQ(ifcCustom.chatString[1][63], 0);
  EXPECT_EQ(std::string(ifcCustom.chatString[1]), std::string(63, 'W'));
  // Where each line's pixels lie: its rows, its first and last column.
  auto span = [this](int y) {
    int first = -1, last = -1;
    for (int r = y; r < y + 8; ++r)
      for (int x = 0; x < 640; ++x)
        if (work[size_t(r) * 640 + size_t(x)]) {
          if (first < 0 || x < first) first = x;
          last = std::max(last, x);
        }
    return std::pair<int, int>(first, last);
  };
  const auto line0 = span(228), line1 = span(236), line2 = span(244), line3 = span(252);
  EXPECT_EQ(line0.first, 180);
  EXPECT_GT(line0.second, 180);
  EXPECT_EQ(line1.first, 180);
  EXPECT_GT(line1.second - line1.first, 256) << "63 letters, the line as cut";
  EXPECT_EQ(line2.first, -1) << "an empty line draws nothing";
  EXPECT_EQ(line3.first, 180);
  for (int r = 0; r < 228; ++r)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(work[size_t(r) * 640 + size_t(x)], 0) << x << "," << r;
  font_info[5] = kept;
  wide.Free();
}

// Outside a session no machine is a session's host: the level buttons and Go do nothing and send
// no order, whatever is pressed.
TEST_F(CustomTest, OutsideASessionTheLevelAndGoButtonsDoNothing) {
  Enter();
  ASSERT_EQ(runFlags.Network, 0);
  struct Case {
    const char* what;
    int x, y;
  } const cases[] = {{"next level", kNextLevel[0], kNextLevel[1]},
                     {"previous level", kPrevLevel[0], kPrevLevel[1]},
                     {"Go", 263, 422}};
  for (const Case& c : cases) {
    const std::string out = Click(c.x, c.y);
    EXPECT_EQ(out.find(")[p="), std::string::npos) << c.what << ": " << out;
    EXPECT_EQ(ifcCustom.level, 1) << c.what;
    EXPECT_EQ(IFCBase::plugIn, nullptr) << c.what;
  }
  EXPECT_EQ(Planet(), "Tessaly");
}

// The host's level order goes out in the local packet and every machine's turn takes it: it stays
// within 1 to 20, is sent also when unchanged, and a level without a header names no planet.
TEST_F(CustomTest, LevelButtonsStepWithinTheLevelsThroughThePacket) {
  std::filesystem::remove(std::filesystem::path(root) / "levels" / "hdrcu5.dat");
  Enter();
  Click(192, 148);
  ASSERT_EQ(runFlags.Network, 1);
  Click(kPrevLevel[0], kPrevLevel[1]);
  EXPECT_EQ(ifcCustom.level, 1);
  EXPECT_EQ(Planet(), "Tessaly");
  const std::string out = Click(kNextLevel[0], kNextLevel[1]);
  EXPECT_NE(out.find("(29)[p=0]11,2,0,0,0"), std::string::npos) << out;
  EXPECT_EQ(ifcCustom.level, 2);
  EXPECT_EQ(Planet(), "Okrin Flats");
  Click(kNextLevel[0], kNextLevel[1]);
  EXPECT_EQ(Planet(), "Mirewater");
  Click(kNextLevel[0], kNextLevel[1]);
  EXPECT_EQ(ifcCustom.level, 4);
  EXPECT_EQ(Planet(), "Caldera");
  Click(kNextLevel[0], kNextLevel[1]);
  EXPECT_EQ(Planet(), "Invalid");
  Click(kNextLevel[0], kNextLevel[1]);
  EXPECT_EQ(Planet(), "Brindle");
  for (int i = 0; i < 20; ++i) Click(kNextLevel[0], kNextLevel[1]);
  EXPECT_EQ(ifcCustom.level, 20);
  const std::string atEnd = Click(kNextLevel[0], kNextLevel[1]);
  EXPECT_NE(atEnd.find("(29)[p=0]11,20,0,0,0"), std::string::npos) << atEnd;
}

// A level order from a packet is taken only for a level that exists.
TEST_F(CustomTest, ALevelOrderOutsideTheLevelsIsIgnored) {
  Enter();
  for (SWORD bad : {SWORD(0), SWORD(21), SWORD(-1), SWORD(300)}) {
    ifcCustom.SetupStuff(CUSTOM_NEXT_LEVEL, bad);
    EXPECT_EQ(ifcCustom.level, 1) << bad;
  }
  ifcCustom.SetupStuff(5, 3);  // not a level button
  EXPECT_EQ(ifcCustom.level, 1);
  ifcCustom.SetupStuff(CUSTOM_PREV_LEVEL, 3);
  EXPECT_EQ(Planet(), "Mirewater");
}

// A first header that cannot be read on entry leaves the header held as it was: a screen that
// never read one shows no planet name, one that did keeps that planet's, and "Invalid" stays only
// after a level order whose header could not be read.
TEST_F(CustomTest, AnUnreadableFirstHeaderLeavesThePlanetShownAsItWas) {
  std::filesystem::remove(std::filesystem::path(root) / "levels" / "hdrcu1.dat");
  std::filesystem::remove(std::filesystem::path(root) / "levels" / "hdrcu5.dat");
  ASSERT_EQ(LqNetworkSetupIPXAddress(net.block), 1);
  {
    IFCCustom fresh;
    ::testing::internal::CaptureStdout();
    fresh.PlugIn();
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(currentIFC, &fresh);
    CBYTE name[19];
    fresh.PlanetName(name);
    EXPECT_STREQ(name, "") << "nothing was ever read";
    ::testing::internal::CaptureStdout();
    fresh.PullOut();
    ::testing::internal::GetCapturedStdout();
    currentIFC = nullptr;
  }
  ifcCustom.SetupStuff(CUSTOM_NEXT_LEVEL, 3);
  ASSERT_EQ(Planet(), "Mirewater");
  Enter();
  EXPECT_EQ(ifcCustom.level, 1);
  EXPECT_EQ(Planet(), "Mirewater") << "the header held before";
  ifcCustom.SetupStuff(CUSTOM_NEXT_LEVEL, 5);
  EXPECT_EQ(Planet(), "Invalid");
  ifcCustom.PullOut();
  Enter();
  EXPECT_EQ(Planet(), "Invalid") << "as it was";
}

TEST_F(CustomTest, SessionSlotsRunFromZeroToSeven) {
  Enter();
  Click(kSlot1[0], kSlot1[1]);
  EXPECT_STREQ(control.SessionName, "SOLT0");
  Click(kSlot2[0], kSlot2[1]);
  EXPECT_STREQ(control.SessionName, "SOLT1");
  for (int i = 0; i < 9; ++i) Click(kSlot2[0], kSlot2[1]);
  EXPECT_EQ(ifcCustom.networkSlot, 7);
  EXPECT_STREQ(control.SessionName, "SOLT7");
  Click(kSlot1[0], kSlot1[1]);
  EXPECT_STREQ(control.SessionName, "SOLT6");
}

TEST_F(CustomTest, RaceButtonsAndKeys) {
  Enter();
  Click(355, 377);
  EXPECT_EQ(ifcCustom.race, 1);
  Click(256, 376);
  EXPECT_EQ(ifcCustom.race, 0);
  kal.players[0].techLevel = 3;
  Tap(0x1F);
  Turn();
  EXPECT_EQ(kal.players[0].techLevel, 4);
  Press(KEY_LSHIFT);
  Tap(0x1F);
  Turn();
  Release(KEY_LSHIFT);
  EXPECT_EQ(kal.players[0].techLevel, 3);
  Tap(0x14);
  Turn();
  EXPECT_EQ(IFCBase::plugIn, &ifcTitle);
}

// S pressed past either end stops at the highest and the lowest tech level a player can hold,
// never running round the signed byte.
TEST_F(CustomTest, TheTechLevelKeyStopsAtThirtyAndAtNought) {
  Enter();
  kal.players[0].techLevel = 27;
  for (int i = 0; i < 5; ++i) {
    Tap(0x1F);
    Turn();
  }
  EXPECT_EQ(kal.players[0].techLevel, 30);
  kal.players[0].techLevel = 2;
  Press(KEY_LSHIFT);
  for (int i = 0; i < 5; ++i) {
    Tap(0x1F);
    Turn();
  }
  Release(KEY_LSHIFT);
  EXPECT_EQ(kal.players[0].techLevel, 0);
}

// Go of a host alone in its session sends the start order round the turn; the planet generation
// screen then reads the chosen level, places every player at its drop site, gives the playing ones
// their starting goop and goes to play.
TEST_F(CustomTest, GoOfAHostAloneStartsTheChosenLevel) {
  Enter();
  Click(192, 148);
  ASSERT_EQ(runFlags.Network, 1);
  Click(kNextLevel[0], kNextLevel[1]);
  ifcCustom.race = 1;
  const std::string go = Click(263, 422);
  EXPECT_NE(go.find("(2)[p=0]2,0,1,0,0"), std::string::npos) << go;
  ASSERT_EQ(IFCBase::plugIn, &ifcGeneratePlanet);
  EXPECT_EQ(localRace, 1);
  EXPECT_EQ(localVictory, 0);
  SwitchScreens();
  ASSERT_EQ(currentIFC, &ifcGeneratePlanet);
  const std::string out = Turn();
  EXPECT_EQ(IFCBase::plugIn, &ifcPls);
  EXPECT_NE(out.find("Loading levels\\cust002.dat\n"), std::string::npos) << out;
  EXPECT_STREQ(kal.planet.name, "Okrin Flats");
  EXPECT_TRUE(control.Flags.Has(GF_WORLD_GENERATED));
  EXPECT_EQ(UWORD(kal.etherealVisit), 800);
  EXPECT_EQ(control.NoPlayers, 1);
  for (int i = 0; i < 4; ++i) {
    const XY got = kal.players[i].dropSite, want = kal.planet.dropSites[i];
    EXPECT_EQ(got.x, want.x) << i;
    EXPECT_EQ(got.y, want.y) << i;
  }
  const SLONG goop0 = kal.players[0].theBase.startingGoop, goop1 = kal.players[1].theBase.startingGoop;
  EXPECT_EQ(goop0, 2000);
  EXPECT_EQ(goop1, 0);
  // A custom game's human player, the only one playing, gets a new crew.
  EXPECT_NE(out.find("p(0)c=0\nGenerating new crew...\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("p(1)c="), std::string::npos) << out;
}

// In a session the host's Go names its level and its tech level in the start order, and the turn
// that carries it sets both on every machine, also on one that joined after the level was picked
// or whose own S key chose another tech level.
TEST_F(CustomTest, GoInASessionCarriesTheLevelAndTechLevelToEveryMachine) {
  Enter();
  Click(192, 148);
  ASSERT_EQ(runFlags.Network, 1);
  Click(kNextLevel[0], kNextLevel[1]);
  Click(kNextLevel[0], kNextLevel[1]);
  kal.players[0].techLevel = 0;
  for (int i = 0; i < 3; ++i) {
    Tap(0x1F);
    Turn();
  }
  ASSERT_EQ(kal.players[0].techLevel, 3);
  const std::string go = Click(263, 422);
  EXPECT_NE(go.find("(2)[p=0]3,3,1,0,0"), std::string::npos) << go;
  EXPECT_EQ(IFCBase::plugIn, &ifcGeneratePlanet);
  EXPECT_EQ(ifcCustom.level, 3);
  EXPECT_EQ(ifcCustom.startTechAgreed, 1);
  EXPECT_EQ(ifcCustom.startTech, 3);
}

// The start order comes from another machine: one naming no custom level, or a tech level no
// player can hold (0 to 30), changes nothing (each machine alike keeps its own choice), and a
// campaign game takes nothing from it.
TEST_F(CustomTest, AStartOrderNamingNoCustomLevelChangesNothing) {
  Enter();
  struct Case {
    SWORD x, y;
    bool conquest, taken;
  } const cases[] = {{7, 12, false, true},   {7, 0, false, true},    {7, 30, false, true},    {7, -5, false, false},
                     {7, 31, false, false},  {7, -1, false, false},  {0, 3, false, false},    {21, 3, false, false},
                     {-1, 3, false, false},  {7, 128, false, false}, {7, -129, false, false}, {7, 3, true, false}};
  for (const Case& c : cases) {
    ifcCustom.level = 1;
    ifcCustom.startTechAgreed = 0;
    control.Flags.Set(GF_CONQUEST, c.conquest);
    ifcCustom.TakeStartOrder(c.x, c.y, 0);
    EXPECT_EQ(ifcCustom.level, c.taken ? c.x : 1) << c.x << "," << c.y;
    EXPECT_EQ(ifcCustom.startTechAgreed, c.taken ? 1 : 0) << c.x << "," << c.y;
    if (c.taken) {
      EXPECT_EQ(ifcCustom.startTech, c.y);
    }
  }
  control.Flags.Clear(GF_CONQUEST);
}

// A chosen level whose file is missing is named, and the title is the way on.
TEST_F(CustomTest, GoOnALevelWithoutItsFileReturnsToTheTitle) {
  std::filesystem::remove(std::filesystem::path(root) / "levels" / "cust005.dat");
  Enter();
  Click(192, 148);
  for (int i = 0; i < 4; ++i) Click(kNextLevel[0], kNextLevel[1]);
  ASSERT_EQ(ifcCustom.level, 5);
  Click(263, 422);
  ASSERT_EQ(IFCBase::plugIn, &ifcGeneratePlanet);
  SwitchScreens();
  const std::string out = Turn();
  EXPECT_EQ(IFCBase::plugIn, &ifcTitle);
  EXPECT_NE(out.find("Could not load levels\\cust005.dat: "), std::string::npos) << out;
  EXPECT_FALSE(control.Flags.Has(GF_WORLD_GENERATED));
  // The session is left, and the run marked as a network game that did not start.
  EXPECT_EQ(runFlags.Network, 0);
  EXPECT_EQ(run_exit_code(), int(RUN_END_NOT_STARTED));
  reset_run_end();
}

TEST_F(CustomTest, CancelGoesBackToTheTitle) {
  Enter();
  Click(341, 422);
  EXPECT_EQ(IFCBase::plugIn, &ifcTitle);
}

// A session whose player number does not pick one of the four players is not entered.
TEST_F(CustomTest, ACreateAsPlayerFourCountsAsFailed) {
  Enter();
  networkPlayerNumberHook = playerNumberFour;
  const std::string out = Click(192, 148);
  EXPECT_NE(out.find("ATTEMPTING TO CREATE SESSION\n"), std::string::npos) << out;
  EXPECT_NE(out.find("COULDNT CREATE SESSION\n"), std::string::npos) << out;
  EXPECT_EQ(runFlags.Network, 0);
  EXPECT_EQ(localPlayer, 0);
  EXPECT_EQ(control.PlayerNo, 0);
}

// A session heard twice on the network is listed once; another name is listed after it.
TEST_F(CustomTest, HeardSessionsAreListedOnce) {
  Enter();
  const auto hostRow = std::vector<std::pair<int, IPXPlayerRow>>{{0, nettest::row(0, "KAHUNA")}};
  net.inbox.push_back(nettest::advert(0, hostRow, 0, "SOLT3"));
  ifcCustom.Draw();
  net.inbox.push_back(nettest::advert(0, hostRow, 0, "SOLT3"));
  ifcCustom.Draw();
  ASSERT_EQ(ifcCustom.session_index, 1);
  EXPECT_STREQ(ifcCustom.t_session[0].Session.Name, "SOLT3");
  EXPECT_STREQ(ifcCustom.t_session[0].Players[0].Name, "KAHUNA");
  net.inbox.push_back(nettest::advert(0, hostRow, 0, "SOLT5"));
  ifcCustom.Draw();
  ASSERT_EQ(ifcCustom.session_index, 2);
  EXPECT_STREQ(ifcCustom.t_session[1].Session.Name, "SOLT5");
}

// The session list forgets by a real-time clock of the test's own, set by hand.
int64_t g_fakeMs = 0;
int64_t fakeClockMs() { return g_fakeMs; }

class SessionListTest : public CustomTest {
 protected:
  void SetUp() override {
    CustomTest::SetUp();
    g_fakeMs = 1000000;
    customSessionClockMs = fakeClockMs;
  }
  void TearDown() override {
    customSessionClockMs = nullptr;
    CustomTest::TearDown();
  }
  void Announce(const char* session, const char* hostName) {
    net.inbox.push_back(nettest::advert(0, {{0, nettest::row(0, hostName)}}, 0, session));
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (UBYTE i = 0; i < ifcCustom.session_index; ++i) names.emplace_back(ifcCustom.t_session[i].Session.Name);
    return names;
  }
};

// A host on a loaded machine announces less often than every 400 reads of this machine's
// clock; the list keeps it while it has been heard within the last four seconds of real time.
TEST_F(SessionListTest, ASlowHostIsListedForFourSecondsOfRealTimeWhateverTheClockReads) {
  Enter();
  Announce("SOLT3", "KAHUNA");
  ifcCustom.Draw();
  ASSERT_EQ(Listed(), std::vector<std::string>{"SOLT3"});
  const int64_t before = pc::clockTicks();
  for (int i = 0; i < 700; ++i) {
    if (i % 100 == 99) g_fakeMs += 500;  // three and a half seconds in all
    ifcCustom.Draw();
  }
  EXPECT_GT(pc::clockTicks() - before, 400) << "the clock must have run past the 400 ticks";
  EXPECT_EQ(Listed(), std::vector<std::string>{"SOLT3"});
  // Heard again: the four seconds start anew from there.
  Announce("SOLT3", "KAHUNA");
  ifcCustom.Draw();
  g_fakeMs += 4000;
  ifcCustom.Draw();
  EXPECT_EQ(Listed(), std::vector<std::string>{"SOLT3"});
  g_fakeMs += 1;
  ifcCustom.Draw();
  EXPECT_TRUE(Listed().empty());
}

// A host silent for more than four seconds is forgotten while another that keeps announcing
// stays; the later entry moves up and the freed entry is no longer selected.
TEST_F(SessionListTest, AHostSilentPastFourSecondsIsForgottenAndTheListClosesUp) {
  Enter();
  Announce("SOLT1", "GONE");
  ifcCustom.Draw();
  g_fakeMs += 1000;
  Announce("SOLT2", "STAYS");
  ifcCustom.Draw();
  ASSERT_EQ(Listed(), (std::vector<std::string>{"SOLT1", "SOLT2"}));
  ifcCustom.t_session[1].Selected = 1;
  g_fakeMs += 2000;
  Announce("SOLT2", "STAYS");
  ifcCustom.Draw();
  g_fakeMs += 1000;  // SOLT1 silent for exactly four seconds: still listed
  ifcCustom.Draw();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"SOLT1", "SOLT2"}));
  g_fakeMs += 1;
  ifcCustom.Draw();
  ASSERT_EQ(Listed(), std::vector<std::string>{"SOLT2"});
  EXPECT_STREQ(ifcCustom.t_session[0].Players[0].Name, "STAYS");
  EXPECT_EQ(ifcCustom.t_session[0].Selected, 1);
  EXPECT_EQ(ifcCustom.t_session[1].Selected, 0);
  // SOLT2 was last heard a second and a millisecond ago.
  g_fakeMs += 2999;
  ifcCustom.Draw();
  EXPECT_EQ(Listed(), std::vector<std::string>{"SOLT2"});
  g_fakeMs += 1;
  ifcCustom.Draw();
  EXPECT_TRUE(Listed().empty());
}

TEST_F(CustomTest, ACreateEntersTheSessionAsItsHost) {
  Enter();
  const std::string out = Click(192, 148);
  EXPECT_NE(out.find("CREATED SESSION\n"), std::string::npos) << out;
  EXPECT_EQ(runFlags.Network, 1);
  EXPECT_EQ(localPlayer, 0);
  EXPECT_TRUE(ifcCustom.IsHost());
  EXPECT_EQ(ifcCustom.PlayersShown(), 1);
}

// In a session Create and Join are tried and refused by the network front end, which the screen
// prints; the machine stays in its session as it was.
TEST_F(CustomTest, CreateAndJoinInASessionAreRefusedAndSaySo) {
  Enter();
  Click(192, 148);
  ASSERT_EQ(runFlags.Network, 1);
  const std::string create = Click(192, 148);
  EXPECT_NE(create.find("ATTEMPTING TO CREATE SESSION\nCOULDNT CREATE SESSION\n"), std::string::npos) << create;
  const std::string join = Click(304, 146);
  EXPECT_NE(join.find("ATTEMPTING TO JOIN SESSION\nCOULDNT JOIN SESSION\n"), std::string::npos) << join;
  EXPECT_EQ(runFlags.Network, 1);
  EXPECT_EQ(LqNetworkPlayerNumber(), 0);
  EXPECT_TRUE(ifcCustom.IsHost());
  EXPECT_EQ(control.NoPlayers, 1);
  EXPECT_EQ(sessionSeats.mask, 0x1);
}

// Leave in a session sends the leave order; its turn takes this machine out of the session and
// the player count down by one, and the screen lists sessions again. Cancel then needs no order.
TEST_F(CustomTest, LeaveTakesThisMachineOutOfTheSession) {
  Enter();
  Click(192, 148);
  ASSERT_EQ(runFlags.Network, 1);
  control.NoPlayers = 2;
  const std::string out = Click(417, 148);
  EXPECT_NE(out.find("DISCONNECTING..............."), std::string::npos) << out;
  EXPECT_NE(out.find("(27)[p=0]0,0,0,0,0"), std::string::npos) << out;
  EXPECT_EQ(runFlags.Network, 0);
  EXPECT_EQ(control.NoPlayers, 1);
  EXPECT_EQ(LqNetworkPlayerNumber(), -1);
  const std::string cancel = Click(341, 422);
  EXPECT_EQ(cancel.find("DISCONNECTING"), std::string::npos) << cancel;
  EXPECT_EQ(IFCBase::plugIn, &ifcTitle);
}

// At the custom screen a player joins the session heard (the host gives it row 2), clicks Leave and,
// once its leave order has gone round, creates a session of its own: it is its player 0 and host,
// its orders go out in player 0's slot, and its advertisement names its own row as the host's, so
// that a second machine lists and joins it. Its Leave then takes it out of that session too. Created,
// left and created again (the control, first), the same.
TEST_F(CustomTest, ASessionCreatedAfterLeavingAnotherIsHostedAsItsPlayerZero) {
  for (const bool joinedFirst : {false, true}) {
    SCOPED_TRACE(joinedFirst ? "join, leave, create" : "create, leave, create");
    Enter();
    // The host of "SOLT0" answers the join with row 2 and the turns with its broadcast, this
    // machine's packet in its own slot and the others' empty but in step.
    net.onSend = [&](const nettest::Sent& sent) {
      const IPXHeader& h = sent.header();
      if (h.type == IPXT_JOIN) {
        net.inbox.push_back(nettest::advert(
            0, {{0, nettest::row(0, "HOST")}, {1, nettest::row(1, "ONE")}, {2, nettest::ownRow("QOBANTIS2")}}, 5,
            "SOLT0"));
      } else if (h.type == IPXT_TURN && sent.bytes.size() == 45 + sizeof(Packet)) {
        Packet slots[8] = {};
        std::memcpy(&slots[h.player], sent.bytes.data() + 45, sizeof(Packet));
        for (UBYTE i = 0; i < 3; ++i) {
          if (i == h.player) continue;
          slots[i] = slots[h.player];
          slots[i].Action = PA_NULL;
        }
        IPXHeader b = nettest::header(IPXT_TURN, 0, h.turn, "SOLT0");
        b.count = 3;
        net.inbox.push_back(nettest::datagram(b, nettest::Bytes(reinterpret_cast<UBYTE*>(slots),
                                                                reinterpret_cast<UBYTE*>(slots) + sizeof slots)));
      }
    };
    if (joinedFirst) {
      net.inbox.push_back(nettest::advert(0, {{0, nettest::row(0, "HOST")}, {1, nettest::row(1, "ONE")}}, 5, "SOLT0"));
      ifcCustom.Draw();
      ASSERT_EQ(ifcCustom.session_index, 1);
      const std::string joined = Click(304, 146);
      ASSERT_NE(joined.find("JOINED SESSION AS 2\n"), std::string::npos) << joined;
      EXPECT_NE(joined.find("(26)[p=2]"), std::string::npos) << joined;
    } else {
      ASSERT_NE(Click(192, 148).find("CREATED SESSION\n"), std::string::npos);
    }
    const std::string left = Click(417, 148);
    EXPECT_NE(left.find("LEAVING SESSION @ PACKET"), std::string::npos) << left;
    ASSERT_EQ(runFlags.Network, 0);
    ASSERT_EQ(LqNetworkSessionActive(), 0);
    net.onSend = nullptr;

    const std::string created = Click(192, 148);
    ASSERT_NE(created.find("CREATED SESSION\n"), std::string::npos) << created;
    EXPECT_EQ(LqNetworkPlayerNumber(), 0);
    EXPECT_EQ(localPlayer, 0);
    EXPECT_TRUE(ifcCustom.IsHost());
    EXPECT_EQ(sessionSeats.mask, 0x1);
    pc::waitTicks(IPX_RESEND_TICKS + 1);
    net.sent.clear();
    Turn();
    const nettest::Sent* ad = nullptr;
    for (const nettest::Sent& x : net.sent)
      if (x.command == 3 && x.header().type == IPXT_ADVERT) ad = &x;
    ASSERT_NE(ad, nullptr);
    IPXSession table;
    ASSERT_EQ(ad->bytes.size(), sizeof table);
    std::memcpy(&table, ad->bytes.data(), sizeof table);
    EXPECT_EQ(table.header.player, 0);
    EXPECT_EQ(+table.rows[0].inUse, 1);
    EXPECT_EQ(std::memcmp(table.rows[0].node, table.header.node, 6), 0);

    const std::string leftAgain = Click(417, 148);
    EXPECT_NE(leftAgain.find("(27)[p=0]0,0,0,0,0\nLEAVING SESSION @ PACKET"), std::string::npos) << leftAgain;
    EXPECT_EQ(runFlags.Network, 0);
    EXPECT_EQ(LqNetworkSessionActive(), 0);
    EXPECT_EQ(LqNetworkPlayerNumber(), -1);
    ifcCustom.PullOut();
  }
}

// This machine, player 1, joined a session of players 0 and 2 and never heard the table naming
// player 3, whose join order went round: it sits in the session without a row. In the turn of the
// host's start order, naming all four, player 2 quits (or leaves). Once this machine has carried
// both out, the host's table made at the end of that turn's exchange, before the host carried out
// the quit, arrives naming player 2 and a player 5 nobody ever seated, and then the table the host
// sends as its session closes: neither gives back player 2's row nor a row of player 5, and the
// closing one gives player 3's, which this machine lacked.
TEST_F(CustomTest, AfterAQuitOrLeaveInTheStartOrdersTurnOnlyTheSeatsThatStartGetRows) {
  for (const UBYTE leaving : {UBYTE(PA_QUIT), UBYTE(PA_LEAVESESSION)}) {
    SCOPED_TRACE(leaving == PA_QUIT ? "a quit" : "a leave");
    Enter();
    const auto host = nettest::row(0, "HOST"), two = nettest::row(2, "TWO"), three = nettest::row(3, "THREE"),
               ghost = nettest::row(5, "GHOST5"), mine = nettest::ownRow("QOBANTIS2");
    // The host's broadcasts: this machine's packet in its own slot and the others' in step with it,
    // player 3's join order in turn 6, the start order and player 2's quit or leave in turn 7.
    net.onSend = [&](const nettest::Sent& sent) {
      const IPXHeader& h = sent.header();
      if (h.type == IPXT_JOIN) {
        net.inbox.push_back(nettest::advert(0, {{0, host}, {1, mine}, {2, two}}, 5, "SOLT0"));
        return;
      }
      if (h.type != IPXT_TURN || sent.bytes.size() != 45 + sizeof(Packet)) return;
      Packet slots[8] = {};
      std::memcpy(&slots[1], sent.bytes.data() + 45, sizeof(Packet));
      for (UBYTE i : {0, 2, 3}) {
        slots[i] = slots[1];
        slots[i].Action = PA_NULL;
      }
      slots[3].Action = h.turn == 6 ? PA_JOINSESSION : PA_NULL;
      if (h.turn == 7) {
        slots[0].SetPacket(PA_STARTGAME, 1, 0, 0xF, 0, 0);
        slots[2].Action = leaving;
      }
      IPXHeader b = nettest::header(IPXT_TURN, 0, h.turn, "SOLT0");
      b.count = h.turn >= 6 ? 4 : 3;
      net.inbox.push_back(nettest::datagram(
          b, nettest::Bytes(reinterpret_cast<UBYTE*>(slots), reinterpret_cast<UBYTE*>(slots) + sizeof slots)));
    };
    net.inbox.push_back(nettest::advert(0, {{0, host}, {2, two}}, 5, "SOLT0"));
    ifcCustom.Draw();
    ASSERT_EQ(ifcCustom.session_index, 1);
    // Join is clicked; the turns go on until the one of the start order.
    MoveTo(304 + 5, 146 + 5);
    Button(true);
    std::string started = Turn();
    Button(false);
    for (int i = 0; i < 6 && IFCBase::plugIn != &ifcGeneratePlanet; ++i) started += Turn();
    ASSERT_NE(started.find("JOINED SESSION AS 1\n"), std::string::npos) << started;
    ASSERT_EQ(sessionSeats.mask, 0xB) << started;
    ASSERT_NE(started.find(std::string(":(") + std::to_string(leaving) + ")[p=2]"), std::string::npos) << started;
    ASSERT_EQ(sessionSeats.open, 0) << started;
    ASSERT_EQ(IFCBase::plugIn, &ifcGeneratePlanet) << started;
    net.onSend = nullptr;

    CBYTE name[16];
    ASSERT_EQ(LqNetworkPlayerName(name, 2), -1);
    IPXHeader b = nettest::header(IPXT_TURN, 0, 8, "SOLT0");
    b.count = 3;
    net.inbox = {nettest::advert(0, {{0, host}, {1, mine}, {2, two}, {3, three}, {5, ghost}}, 7, "SOLT0"),
                 nettest::advert(0, {{0, host}, {1, mine}, {3, three}, {5, ghost}}, 8, "SOLT0"),
                 nettest::datagram(b, nettest::Bytes(8 * sizeof(Packet), 0))};
    Packet slots[8] = {};
    ASSERT_EQ(LqNetworkExchange(slots, sizeof(Packet)), 1);
    EXPECT_EQ(LqNetworkPlayerName(name, 2), -1);
    EXPECT_EQ(LqNetworkPlayerName(name, 5), -1);
    ASSERT_EQ(LqNetworkPlayerName(name, 3), 1);
    EXPECT_STREQ(name, "THREE");

    LqNetworkSessionStop(LqNetworkPlayerNumber());
    runFlags.Network = 0;
    IFCBase::plugIn = nullptr;
    ifcCustom.PullOut();
  }
}

// The other machines of a session, as this machine's exchange hears them: each turn the packets
// set here arrive in their players' slots (with the sync fields of this machine's own), once.
Packet fromPeers[MAX_PLAYERS];
SLONG peersExchange(void* pk, SLONG size) {
  if (size != SLONG(sizeof(Packet))) return -1;
  Packet* slots = static_cast<Packet*>(pk);
  for (SLONG i = 0; i < MAX_PLAYERS; ++i) {
    if (i == localPlayer) continue;
    slots[i] = fromPeers[i];
    slots[i].seed = slots[localPlayer].seed;
    slots[i].turn = slots[localPlayer].turn;
    fromPeers[i] = Packet{};
  }
  return 1;
}
std::vector<SLONG> stoppedSessions;
SLONG recordStop(SLONG player) {
  stoppedSessions.push_back(player);
  return 1;
}

// The host's session takes players 1 and 2 in by their join orders, also player 1 whose record
// still carries the computer mark of a game played alone. Player 1 then leaves from between the
// others: its session is stopped and its seat emptied, and the count stays at three player
// records. Go names the seats the host holds, players 0 and 2, and from that turn the session
// takes no leave.
TEST_F(CustomTest, APlayerLeavingFromBetweenTheOthersEmptiesItsSeatOnly) {
  Enter();
  kal.players[1].computer = 1;
  Click(192, 148);
  ASSERT_EQ(runFlags.Network, 1);
  EXPECT_EQ(control.NoPlayers, 1);
  networkExchangeHook = peersExchange;
  networkSessionStopHook = recordStop;
  stoppedSessions.clear();
  fromPeers[1].Action = PA_JOINSESSION;
  Turn();
  EXPECT_EQ(control.NoPlayers, 2);
  fromPeers[2].Action = PA_JOINSESSION;
  Turn();
  EXPECT_EQ(control.NoPlayers, 3);
  EXPECT_EQ(sessionSeats.mask, 0x7);
  fromPeers[1].Action = PA_LEAVESESSION;
  const std::string left = Turn();
  EXPECT_NE(left.find("LEAVING SESSION @ PACKET"), std::string::npos) << left;
  EXPECT_EQ(stoppedSessions, std::vector<SLONG>{1});
  EXPECT_EQ(control.NoPlayers, 3);
  EXPECT_EQ(sessionSeats.mask, 0x5);
  EXPECT_EQ(runFlags.Network, 1);
  EXPECT_EQ(ifcCustom.PlayersShown(), 2);
  const std::string go = Click(263, 422);
  EXPECT_NE(go.find("(2)[p=0]1,0,5,0,0"), std::string::npos) << go;
  EXPECT_EQ(IFCBase::plugIn, &ifcGeneratePlanet);
  EXPECT_EQ(control.NoPlayers, 3);
  EXPECT_TRUE(ifcCustom.LeftBeforeStart(1));
  EXPECT_FALSE(ifcCustom.LeftBeforeStart(0));
  EXPECT_FALSE(ifcCustom.LeftBeforeStart(2));
  fromPeers[2].Action = PA_LEAVESESSION;
  const std::string late = Turn();
  EXPECT_EQ(late.find("LEAVING SESSION"), std::string::npos) << late;
  EXPECT_EQ(stoppedSessions, std::vector<SLONG>{1});
  EXPECT_EQ(control.NoPlayers, 3);
  networkExchangeHook = nullptr;
  networkSessionStopHook = nullptr;
}

// In a session the start order is taken only as a whole: a custom level, a tech level a player can
// hold, and the seats every machine holds for the session, the host's among them. Taken, the count
// reaches the highest seat and the empty seats below it are the players who left. Any other order
// is refused and says so: neither level, tech level nor seats are taken, and the session stays
// open as it was, seats, count and all (seats of machines not in the session among them).
TEST_F(CustomTest, AStartOrderIsTakenOnlyWithTheSessionsOwnSeatsAndAChoiceThatCanBe) {
  Enter();
  struct Case {
    UBYTE session;  // the seats the machines hold
    SWORD level, tech, seats;
    bool taken;
    UBYTE noPlayers;
    UBYTE left;  // a bit per player who left before the start
  } const cases[] = {{0x3, 4, 2, 0x3, true, 2, 0x0},   {0x5, 4, 2, 0x5, true, 3, 0x2},
                     {0x9, 4, 2, 0x9, true, 4, 0x6},   {0xF, 4, 2, 0xF, true, 4, 0x0},
                     {0x3, 4, 2, 0x1, false, 2, 0x0},  {0x3, 4, 2, 0x5, false, 2, 0x0},
                     {0x3, 4, 2, 0xF, false, 2, 0x0},  {0x3, 4, 2, 0x6, false, 2, 0x0},
                     {0x3, 4, 2, 0x0, false, 2, 0x0},  {0x3, 4, 2, 0x13, false, 2, 0x0},
                     {0x3, 4, 2, -1, false, 2, 0x0},   {0x6, 4, 2, 0x6, false, 2, 0x0},
                     {0x3, 0, 2, 0x3, false, 2, 0x0},  {0x3, 21, 2, 0x3, false, 2, 0x0},
                     {0x3, 4, 31, 0x3, false, 2, 0x0}, {0x3, 4, -1, 0x3, false, 2, 0x0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + "," + std::to_string(c.tech) + "," + std::to_string(c.seats) +
                 " in a session of " + std::to_string(c.session));
    ifcCustom.level = 1;
    ifcCustom.startTechAgreed = ifcCustom.startSeatsAgreed = 0;
    control.NoPlayers = 2;
    sessionSeats.Open(c.session, 0);
    ::testing::internal::CaptureStdout();
    const BBOOL started = ifcCustom.TakeStartOrder(c.level, c.tech, c.seats);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(started != 0, c.taken);
    EXPECT_EQ(out, c.taken ? "" : "START ORDER REFUSED\n");
    EXPECT_EQ(sessionSeats.open, c.taken ? 0 : 1);
    EXPECT_EQ(sessionSeats.mask, c.session);
    EXPECT_EQ(ifcCustom.level, c.taken ? 4 : 1);
    EXPECT_EQ(ifcCustom.startTechAgreed, c.taken ? 1 : 0);
    EXPECT_EQ(control.NoPlayers, c.noPlayers);
    for (UBYTE i = 0; i < 4; ++i) EXPECT_EQ(ifcCustom.LeftBeforeStart(i) != 0, ((c.left >> i) & 1) != 0) << int(i);
  }
  // Outside a session the order carries no seats and leaves the count alone; the game starts also
  // when it names no level, each machine keeping its own.
  control.NoPlayers = 1;
  sessionSeats.Clear();
  EXPECT_EQ(ifcCustom.TakeStartOrder(4, 2, 0), 1);
  EXPECT_EQ(ifcCustom.startTechAgreed, 1);
  EXPECT_EQ(control.NoPlayers, 1);
  EXPECT_FALSE(ifcCustom.LeftBeforeStart(0));
  ifcCustom.startTechAgreed = 0;
  EXPECT_EQ(ifcCustom.TakeStartOrder(0, 2, 0), 1);
  EXPECT_EQ(ifcCustom.startTechAgreed, 0);
}

// A machine left alone in its session by a host who left starts a game of two player records, the
// host's seat empty and out of the game; the level's computer rivals, which it plays with past
// them, sat in no seat and stay in.
TEST_F(CustomTest, AHostsSeatLeftEmptyIsOutAndTheRivalsPastItAreNot) {
  Enter();
  sessionSeats.Open(0x3, 0);
  sessionSeats.Unseat(0);
  ifcCustom.TakeStartOrder(4, 0, 0x2);
  EXPECT_EQ(ifcCustom.level, 4);
  EXPECT_EQ(control.NoPlayers, 2);
  control.NoPlayers = 4;  // the level's two rivals join the game of a machine alone
  for (UBYTE i = 0; i < 4; ++i) EXPECT_EQ(ifcCustom.LeftBeforeStart(i) != 0, i == 0) << int(i);
  sessionSeats.Clear();
  ifcCustom.startSeatsAgreed = 0;
}

// The network start screen makes this machine the session's player it was given and sends the
// start order, which leads to the planet generation; outside a session it goes back to the title.
TEST_F(CustomTest, TheNetworkStartScreenStartsTheGameAsThisSessionsPlayer) {
  Enter();
  Click(192, 148);
  ASSERT_EQ(runFlags.Network, 1);
  ifcCustom.PullOut();
  kal.players[0].computer = 1;
  ifcStartNetwork.PlugIn();
  ASSERT_EQ(currentIFC, &ifcStartNetwork);
  // Its picture is in video memory before its colours fade in.
  EXPECT_EQ(0, std::memcmp(pc::vga::videoMemory(), b_screen, 640 * 480));
  const std::string out = Turn();
  EXPECT_NE(out.find("I am player 0\n"), std::string::npos) << out;
  EXPECT_EQ(kal.players[0].computer, 0);
  EXPECT_EQ(IFCBase::plugIn, &ifcGeneratePlanet);
  EXPECT_EQ(IFCBase::pullOut, &ifcStartNetwork);

  IFCBase::plugIn = nullptr;
  runFlags.Network = 0;
  LqNetworkSessionStop(0);
  const std::string alone = Turn();
  EXPECT_NE(alone.find("PLAYER NUMBER -1 IS NOT ONE OF THE FOUR PLAYERS\n"), std::string::npos) << alone;
  EXPECT_EQ(IFCBase::plugIn, &ifcTitle);
}

// Without the network driver the screen cannot be used: the player is told and the title is
// the current screen again.
TEST_F(CustomTest, ANetworkServiceThatCannotStartLeavesTheTitleCurrent) {
  _IPXHandler = nullptr;  // no network driver, whatever an earlier test left
  ::testing::internal::CaptureStdout();
  ifcCustom.PlugIn();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(currentIFC, &ifcTitle);
  EXPECT_NE(out.find("The network service could not be started.\n"), std::string::npos) << out;
}

TEST_F(CustomTest, MissingBankStopsWithItsName) {
  std::filesystem::remove(std::filesystem::path(root) / "data" / "ifcustom.anb");
  EXPECT_EXIT(Enter(), ::testing::ExitedWithCode(1), "ERROR: cannot load data/ifcustom.anb");
}

}  // namespace
