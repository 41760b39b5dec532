// The campaign's screens run frame by frame as the main loop runs them, over the campaign's levels
// and the front end's files: scripted keys and clicks go through the keyboard controller and the
// mouse driver, and each frame is the main loop's (screen switch, control step, packets, drawing,
// sounds, turn count).
#pragma once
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
#include "kal/app/frame.h"
#include "kal/app/game.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/core/recorder.h"
#include "kal/display/mapdisplay.h"
#include "kal/screens/genplanet.h"
#include "kal/screens/levelselect.h"
#include "kal/screens/planetside.h"
#include "kal/screens/title.h"
#include "kal/world/gridtile.h"
#include "newmylib/gadgets.h"
#include "render/trig.h"
#include "screens_fixture.h"
#include "tests/kal/world/fixtures.h"
#include "kal/app/turn.h"
#include "kal/sound/soundmanager.h"
#include "tests/support/placeholder_data.h"

namespace screenstest {

class CampaignFixture : public FrontEndScreenTest {
 protected:
  void SetUp() override {
    keptDisplay = _lqDisplay;
    FrontEndScreenTest::SetUp();
    // Generating and loading levels builds the block tables, which other tests expect as they
    // find them.
    keptCandidates.assign(std::begin(blockCandidates), std::end(blockCandidates));
    keptHow.assign(std::begin(v_how), std::end(v_how));
    fixtures::ResetWorld(1);
    ASSERT_TRUE(testsupport::writeCampaignLevels(root));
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
    // The map beside the panel, as the program's start-up leaves it, its mode setting the in-game
    // screen's map area.
    keptGadgets = inGameGadgets;
    inGameGadgets = ifcPls_gads;
    keptFullScreen = mapDisplay.IsFullScreen();
    mapDisplay.ClearFullScreen();
  }
  void TearDown() override {
    if (currentIFC) currentIFC->PullOut();
    Reset();
    if (keptFullScreen) mapDisplay.SetFullScreen();
    inGameGadgets = keptGadgets;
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
    switch_screen();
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

  // From the level select to the in-game screen: Enter every tenth frame (ignored until the planet
  // is shown, then the approach, then the start of the level), then the planet-generation
  // screen's frames until the in-game screen is current.
  void ConfirmLevelAndLand() {
    auto handedOver = [] { return IFCBase::plugIn == &ifcGeneratePlanet || currentIFC == &ifcGeneratePlanet; };
    for (int i = 0; i < 4000 && !handedOver(); ++i) {
      if (i % 10 == 9) Key(28);
      else MainLoopFrame();
    }
    ASSERT_TRUE(handedOver());
    RunUntilCurrent(&ifcPls, 40);
    ASSERT_EQ(currentIFC, &ifcPls);
  }

  // From the title with the mouse: Single Player, to the level select of a new player.
  void OpenTheLevelSelect() {
    kal.players[localPlayer].ControlType = 2;
    ifcTitle.PlugIn();
    MainLoopFrame();
    Click(150, 95);  // Single Player
    RunUntilCurrent(&ifcLevel);
    ASSERT_EQ(currentIFC, &ifcLevel);
  }
  // From the title on to the in-game screen of the first planet.
  void LandOnTheFirstPlanet() {
    OpenTheLevelSelect();
    if (::testing::Test::HasFatalFailure()) return;
    ConfirmLevelAndLand();
  }

  bool realKeys = false;   // keys go down and up in frames of their own
  bool replaying = false;  // the recorder plays the input back
  int frames = 0;
  std::vector<OriBlock> keptCandidates;
  std::vector<VMod> keptHow;
  PlanetsideMapView keptHooks;
  MyGadget* keptGadgets = nullptr;
  bool keptFullScreen = false;
  TqDisplayStruct keptDisplay;
};

}  // namespace screenstest
