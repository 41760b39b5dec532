// The campaign from the title, run frame by frame as the main loop runs it and driven by a script
// of keys and clicks: the title's Single Player, the level select's flight with Enter pressed every
// tenth frame until the level is confirmed twice, the level loaded for play, a save and a load
// through the options screen, the win by the developer key, the win screen's statistics and its
// click on to the level select of the next planet. The run is the same every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LIBRARY7/DOS/lqscreen.h"
#include "SOUNDLIB/sound.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/core/frame.h"
#include "kal/core/kalgame.h"
#include "kal/core/packet.h"
#include "kal/core/recorder.h"
#include "kal/screens/genplanet.h"
#include "kal/screens/levelselect.h"
#include "kal/screens/options.h"
#include "kal/screens/planetside.h"
#include "kal/screens/title.h"
#include "kal/screens/winlose.h"
#include "kal/world/gridtile.h"
#include "newmylib/gadgets.h"
#include "render/trig.h"
#include "screens_fixture.h"
#include "tools/lib/levels_data.h"
#include "tests/kal/world/fixtures.h"

namespace {

enum : UBYTE { K_ENTER = 28, K_O = 24, K_W = 17 };

class CampaignRunTest : public screenstest::FrontEndScreenTest {
 protected:
  void SetUp() override {
    keptDisplay = _lqDisplay;
    FrontEndScreenTest::SetUp();
    // Generating and loading levels builds the block tables, which other tests expect as they
    // find them.
    keptCandidates.assign(std::begin(blockCandidates), std::end(blockCandidates));
    keptHow.assign(std::begin(v_how), std::end(v_how));
    fixtures::ResetWorld(1);
    ASSERT_TRUE(tools::writeCampaignLevels(root));
    fixtures::ResetWorld(1);
    std::filesystem::create_directories(std::filesystem::path(root) / "save");
    keptHooks = planetsideMapView;
    planetsideMapView = PlanetsideMapView{};  // the in-game screen without the map view's drawing
    std::strcpy(config.installDir, "");
    InitRedbook();
    runFlags.Debug = 1;           // no videos
    runFlags.RecorderActive = 1;  // seeds from the interface generator, as under the recorder
    runFlags.Network = 0;
    Reset();
  }
  void TearDown() override {
    if (currentIFC) currentIFC->PullOut();
    Reset();
    runFlags.Debug = 0;
    runFlags.RecorderActive = 0;
    planetsideMapView = keptHooks;
    std::copy(keptCandidates.begin(), keptCandidates.end(), blockCandidates);
    std::copy(keptHow.begin(), keptHow.end(), v_how);
    // What the loaded level and save left in the world.
    kal.topoMorpher = TopoMorpher();
    std::memset(static_cast<void*>(&kal.ezHandler), 0, sizeof kal.ezHandler);
    defaultGridTile = GridTile{};
    fixtures::ResetWorld(1);
    FrontEndScreenTest::TearDown();
    // The drawing window goes back to what the next test expects.
    _lqDisplay.GraphicsWindowPtr = keptDisplay.GraphicsWindowPtr;
    _lqDisplay.GraphicsWindowX = keptDisplay.GraphicsWindowX;
    _lqDisplay.GraphicsWindowY = keptDisplay.GraphicsWindowY;
    _lqDisplay.GraphicsWindowWidth = keptDisplay.GraphicsWindowWidth;
    _lqDisplay.GraphicsWindowHeight = keptDisplay.GraphicsWindowHeight;
    _vec_screen = nullptr;
    _vec_map = nullptr;
  }
  void Reset() {
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    currentIFC = nullptr;
    control.Flags.bits = 0;
    control.Turn = 0;
    localRndSeed = 0;
    MyGadgetsResetState();
    ifcPls.ResetForNewGame();
  }

  // One frame of the main loop: the screen switch, the control step, the packets, the drawing,
  // the sounds, the turn count.
  void MainLoopFrame() {
    if (IFCBase::plugIn) {
      if (IFCBase::pullOut) IFCBase::pullOut->PullOut();
      if (IFCBase::plugIn) IFCBase::plugIn->PlugIn();
      IFCBase::plugIn = nullptr;
    }
    Frame();
    process_packets();
    draw_game();
    snd.ProcessSounds();
    control.Turn += 1;
    ++frames;
  }
  // A click: the button down for one frame, up for the next. While a recording plays, the
  // frames run with no input of their own.
  void Click(int x, int y) {
    if (!replaying) {
      MoveTo(x, y);
      Button(true);
    }
    MainLoopFrame();
    if (!replaying) Button(false);
    MainLoopFrame();
  }
  // A key: tapped within a frame, or (as a hand on a keyboard does it, and as the recorder must
  // see it) down for one frame and up in the next.
  void Key(UBYTE code) {
    if (replaying) {
      MainLoopFrame();
      if (realKeys) MainLoopFrame();
    } else if (realKeys) {
      Press(code);
      MainLoopFrame();
      Release(code);
      MainLoopFrame();
    } else {
      Tap(code);
      MainLoopFrame();
    }
  }
  // Frames until the given screen is current (or a limit).
  void RunUntilCurrent(IFCBase* screen, int limit = 20) {
    for (int i = 0; i < limit && currentIFC != screen; ++i) MainLoopFrame();
  }

  // The whole run; what it saw is recorded for the comparison of two runs.
  void Run() {
    frames = 0;
    trace.clear();
    kal.players[localPlayer].ControlType = 2;
    ifcTitle.PlugIn();
    MainLoopFrame();
    Click(150, 95);  // Single Player
    RunUntilCurrent(&ifcLevel);
    ASSERT_EQ(currentIFC, &ifcLevel);
    trace.push_back("level select " + std::to_string(frames));
    EXPECT_EQ(kal.players[localPlayer].techLevel, 0);
    EXPECT_EQ(ifcLevel.currentPlanet, 1);
    EXPECT_STREQ(ifcLevel.currentLevel.planet.name, "Arrakor");

    // Enter every tenth frame: ignored until the planet is shown, then the approach, then (once
    // the view has arrived) the start of the level.
    // (A key held for a frame of its own lets the switch happen within it.)
    auto handedOver = [] { return IFCBase::plugIn == &ifcGeneratePlanet || currentIFC == &ifcGeneratePlanet; };
    for (int i = 0; i < 4000 && !handedOver(); ++i) {
      if (i % 10 == 9) Key(K_ENTER);
      else MainLoopFrame();
      if (ifcLevel.phase == LDP_ORBIT && trace.size() == 1) trace.push_back("orbit " + std::to_string(frames));
    }
    ASSERT_TRUE(handedOver());
    EXPECT_EQ(ifcLevel.phase, LDP_ORBIT);
    EXPECT_EQ(ifcLevel.startLevel, 1);
    trace.push_back("confirmed " + std::to_string(frames));

    // The planet-generation screen loads the level for play, agrees the seed and hands over to
    // the in-game screen.
    RunUntilCurrent(&ifcPls, 40);
    ASSERT_EQ(currentIFC, &ifcPls);
    EXPECT_TRUE(control.Flags.Has(GF_CONQUEST));
    EXPECT_STREQ(kal.planet.name, "Arrakor");
    for (int i = 0; i < 30; ++i) MainLoopFrame();
    ASSERT_EQ(currentIFC, &ifcPls);
    trace.push_back("playing " + std::to_string(control.Seed) + " " + std::to_string(control.RndCount));

    // Save into slot 3 under the default name, then load it back.
    Key(K_O);
    RunUntilCurrent(&ifcOptions);
    ASSERT_EQ(currentIFC, &ifcOptions);
    Click(240, 197 + 12 * 3 + 5);
    Click(450, 215);
    Key(K_ENTER);
    MainLoopFrame();
    char name[16] = {};
    ASSERT_TRUE(kal.ReadName("save\\save3.sav", name));
    trace.push_back(std::string("saved ") + name);
    Click(150, 215);  // Load
    RunUntilCurrent(&ifcPls);
    ASSERT_EQ(currentIFC, &ifcPls);
    EXPECT_TRUE(control.Flags.Has(GF_CONQUEST));
    EXPECT_STREQ(kal.planet.name, "Arrakor");
    for (int i = 0; i < 10; ++i) MainLoopFrame();

    // Won by the developer key; the win screen counts the statistics up; a click goes on to the
    // level select of the next planet.
    Key(K_W);
    RunUntilCurrent(&ifcWinLevel);
    ASSERT_EQ(currentIFC, &ifcWinLevel);
    EXPECT_EQ(kal.players[localPlayer].techLevel, 1);
    for (int i = 0; i < 30; ++i) MainLoopFrame();
    Click(300, 300);
    RunUntilCurrent(&ifcLevel);
    ASSERT_EQ(currentIFC, &ifcLevel);
    EXPECT_EQ(ifcLevel.currentPlanet, 2);
    EXPECT_STREQ(ifcLevel.currentLevel.planet.name, "Belthane");
    trace.push_back("next level " + std::to_string(frames));
  }

  int frames = 0;
  bool realKeys = false;   // keys go down and up in frames of their own
  bool replaying = false;  // the recorder plays the input back
  std::vector<std::string> trace;
  std::vector<OriBlock> keptCandidates;
  std::vector<VMod> keptHow;
  PlanetsideMapView keptHooks;
  TqDisplayStruct keptDisplay;
};

TEST_F(CampaignRunTest, FromTheTitleToTheNextPlanetTheSameEveryTime) {
  Run();
  if (HasFatalFailure()) return;
  const std::vector<std::string> first = trace;
  ASSERT_EQ(first.size(), 6u);
  if (currentIFC) currentIFC->PullOut();
  Reset();
  Run();
  EXPECT_EQ(trace, first);
}

// The same run recorded by the game's recorder into a file, then played back from the file alone
// (the test gives no input of its own): the playback goes the same way, frame for frame.
TEST_F(CampaignRunTest, ARecordedRunPlaysBackTheSameFromItsFile) {
  realKeys = true;
  ASSERT_EQ(recorder.Init("campaign.rec", 0), 1);
  Run();
  recorder.Close();
  if (HasFatalFailure()) return;
  const std::vector<std::string> first = trace;
  ASSERT_EQ(first.size(), 6u);
  EXPECT_GT(std::filesystem::file_size(std::filesystem::path(root) / "campaign.rec"), 2u + 6u * 100u);
  if (currentIFC) currentIFC->PullOut();
  Reset();
  ASSERT_EQ(recorder.Init("campaign.rec", 1), 1);
  replaying = true;
  Run();
  recorder.Close();
  EXPECT_EQ(trace, first);
}

}  // namespace
