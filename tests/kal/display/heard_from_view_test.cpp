// The sound manager hears from the middle of the map view, through the frame as the game runs it
// (the in-game screen's map view moves and draws, then the sound manager takes its turn): a thing at
// the view's centre far from the map's corner is heard at full volume in the middle of the stereo
// picture; scrolled away past the hearing distance, or over ground nobody explored, it is not heard.
#include <gtest/gtest.h>

#include "SOUNDLIB/sound.h"
#include "kal/screens/ifcbase.h"
#include "kal/sound/soundmanager.h"
#include "mapview_fixture.h"
#include "tests/SOUNDLIB/null_sound.h"
#include "tests/support/placeholder_data.h"

namespace {

using mapview_test::FakeThing;
using mapview_test::MapViewTest;

constexpr ULONG kHearing = 6656;  // map units: farther off nothing is heard

class HeardFromTheViewTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    if (HasFatalFailure()) return;
    ExploreAll(63);
    snd.Reset();
    soundtest::selectNullSound();
    ASSERT_TRUE(testsupport::writeSoundData(host("").string()));
    testing::internal::CaptureStdout();
    soundtest::startDigitalSound();
    const UBYTE loaded = LoadSounds(0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(loaded, 0);
    keptFlags_ = control.Flags;
    control.Flags.Set(GF_GAME_START);
  }
  void TearDown() override {
    snd.Reset();
    ResetSoundLibrary();
    control.Flags = keptFlags_;
    if (planetsideMapView.pullOut) planetsideMapView.pullOut();
    for (auto& row : kal.grid)
      for (GridTile& g : row) g.things.Invalidate();
    MapViewTest::TearDown();
  }

  static void ExploreAll(UBYTE level) {
    for (auto& row : kal.grid)
      for (GridTile& g : row) g.explored = level;
  }

  // The in-game screen's map view comes up over tile (wx, wy) as the start-up installed it.
  void OpenView(SWORD wx, SWORD wy) {
    ASSERT_NE(planetsideMapView.plugIn, nullptr) << "the start-up installs the map view";
    mapDisplay.win = XY(wx, wy);
    planetsideMapView.plugIn();
  }

  // One frame as the game's loop runs it, with the pointer where the player holds it.
  void Frame(SWORD px, SWORD py) {
    localController.PointerX = px;
    localController.PointerY = py;
    planetsideMapView.update();
    planetsideMapView.draw();
    snd.ProcessSounds();
    ++control.Turn;
  }
  void ScrollRight(int frames) {
    for (int i = 0; i < frames; ++i) Frame(639, 240);
  }

  static SampleInfo* VoiceOf(Thing& t) { return snd.GetSampleInfo(reinterpret_cast<SoundSourceID>(&t), S_TREEHIT); }

  GameFlags keptFlags_{};
};

TEST_F(HeardFromTheViewTest, AThingAtTheViewsCentreIsHeardFullAndCentredUntilTheViewScrollsAway) {
  OpenView(50, 50);
  ScrollRight(6);  // the view moves and its centre with it
  Frame(320, 240);
  const XY centre = mapDisplay.center;
  ASSERT_GE(XY(0, 0).RangeTo(centre), kHearing) << "the view is far from the map's corner";

  FakeThing here("here", centre);
  // 2048 units to the right on the screen: x - y = 2048, within full-volume range.
  FakeThing right("right", centre + XY(1024, -1024));
  EXPECT_EQ(snd.ComputeVolume(here.loc, 100), 100);
  snd.Sound(&here, S_TREEHIT, 2, 0, 127, 100);
  snd.Sound(&right, S_TREEHIT, 2, 0, 127, 100);
  ASSERT_NE(snd.GetSoundReq(&here), nullptr) << "a thing in view is heard";
  ASSERT_NE(snd.GetSoundReq(&right), nullptr);
  EXPECT_EQ(snd.GetSoundReq(&here)->volume, 127);
  Frame(320, 240);  // the frame's sound pass starts both
  ASSERT_NE(VoiceOf(here), nullptr);
  ASSERT_NE(VoiceOf(right), nullptr);
  // a = 2048: d = (2048 x 64 - 32768) / 3584 = 27, pan 64 + 27.
  EXPECT_EQ(VoiceOf(here)->SamplePan, 64);
  EXPECT_EQ(VoiceOf(right)->SamplePan, 91);
  EXPECT_EQ(snd.GetSoundReq(&here)->pan, 64);

  // Holding the pointer at the right edge carries the view away until the thing is out of hearing.
  int frames = 0;
  while (mapDisplay.center.RangeTo(here.loc) < kHearing && frames < 100) {
    Frame(639, 240);
    ++frames;
  }
  ASSERT_GE(mapDisplay.center.RangeTo(here.loc), kHearing) << "the view did not scroll away";
  EXPECT_EQ(snd.GetSoundReq(&here), nullptr) << "a sound that fell silent with distance is let go";
  snd.Sound(&here, S_TREEHIT, 2, 0, 127, 100);
  EXPECT_EQ(snd.GetSoundReq(&here), nullptr) << "out of hearing: no request";
  EXPECT_EQ(snd.ComputeVolume(here.loc, 100), 0);
}

TEST_F(HeardFromTheViewTest, NothingIsHeardWhileTheViewShowsNoExploredGround) {
  ExploreAll(0);
  OpenView(50, 50);
  ScrollRight(2);
  FakeThing here("here", mapDisplay.center);
  snd.Sound(&here, S_TREEHIT, 2, 0, 127, 100);
  EXPECT_EQ(snd.GetSoundReq(&here), nullptr) << "unexplored ground in view: no request";
  EXPECT_EQ(snd.ComputeVolume(here.loc, 100), 0);

  // Once the ground is explored the next frame's view finds it, and the same sound is heard.
  ExploreAll(63);
  ScrollRight(1);
  here.loc = mapDisplay.center;
  snd.Sound(&here, S_TREEHIT, 2, 0, 127, 100);
  EXPECT_NE(snd.GetSoundReq(&here), nullptr);
}

}  // namespace
