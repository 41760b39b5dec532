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
#include "kal/app/frame.h"
#include "kal/state/kalgame.h"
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
#include "campaign_fixture.h"
#include "screens_fixture.h"
#include "tools/lib/levels_data.h"
#include "tests/kal/world/fixtures.h"
#include "tests/kal/support/scan_codes.h"

namespace {

class CampaignRunTest : public screenstest::CampaignFixture {
 protected:
  // The whole run; what it saw is recorded for the comparison of two runs.
  void Run() {
    frames = 0;
    trace.clear();
    OpenTheLevelSelect();
    if (HasFatalFailure()) return;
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

  std::vector<std::string> trace;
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
