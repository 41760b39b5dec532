// The same game played with sound installed and with no sound at all ends in byte-identical
// states: nothing in the turn depends on what sound does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "../core/core_fixture.h"
#include "../core/populate.h"
#include "SOUNDLIB/sound.h"
#include "tests/SOUNDLIB/null_sound.h"
#include "kal/display/mapdisplay.h"
#include "kal/app/game.h"
#include "kal/sound/soundmanager.h"
#include "kal/smemory.h"
#include "platform/clock.h"
#include "tests/kal/support/lockstep_harness.h"
#include "kal/app/turn.h"
#include "tests/support/placeholder_data.h"


namespace {

int maxRequests = 0;

// A stage that makes, stops, fades and asks after sounds of the world's things every turn, and
// changes the shared state with synchronised draws.
void noisyStage() {
  for (Plant& p : kal.plants)
    if (p.Valid()) {
      p.Sound(S_TREEHIT, 2, 0, 127, ULONG(90 + rnd(20)));
      if ((control.Turn + p.idx) % 5 == 0) p.StopSound(S_TREEHIT);
      if ((control.Turn + p.idx) % 7 == 0) p.FadeOutSound(S_TREEHIT, 2);
    }
  for (Effect& e : kal.effects)
    if (e.Valid()) e.Sound(S_FIRE, 2, 255, 100, 100);
  if (control.Turn % 11 == 0) snd.Sound(localPlayer, S_ALARM);
  if (control.Turn % 13 == 0) snd.Sound(localPlayer, "speech\\misc002.wav", BSM_QUEUED);
  kal.etherealVisit = UWORD(kal.etherealVisit + rnd(3));
}

class SoundLockstepTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    soundtest::selectNullSound();
    ASSERT_TRUE(testsupport::writeSoundData(root));
  }
  void TearDown() override {
    snd.Reset();
    ResetSoundLibrary();
    LqMemoryReset();
    CoreTest::TearDown();
  }

  // Plays 300 turns from the populated game, or from `from` when it is given.
  std::vector<UBYTE> play(bool soundOn, std::vector<UBYTE>* before, const std::vector<UBYTE>* from = nullptr) {
    coretest::resetCoreGlobals();
    snd.Reset();
    ResetSoundLibrary();
    savefix::Populate();
    if (from) {
      EXPECT_EQ(kal.ReadFromMemory(from->data(), ULONG(from->size())), 1);
    }
    simulationStages[1].run = noisyStage;
    simulationStages[10].run = [] {};
    control.Seed = 99;
    control.Flags.Set(GF_GAME_START);
    mapDisplay.center = XY(3300, 3300);
    if (soundOn) {
      soundtest::startDigitalSound();
      EXPECT_EQ(GetSoundInstalled(), 1);
      EXPECT_EQ(LoadSounds(0), 0);
    }
    kal.WriteImage(*before);
    maxRequests = 0;
    std::vector<UBYTE> image;
    {
      lockstep::Harness h(1, false);
      for (int turn = 0; turn < 300; ++turn) {
        h.RunTurn([](int, ULONG, Packet&) {});
        h.With(0, [] {
          snd.ProcessSounds();
          pc::clockTicks();
          maxRequests = std::max<int>(maxRequests, snd.NumRequests());
        });
      }
      h.With(0, [&] {
        snd.KillAllSounds();
        kal.WriteImage(image);
      });
    }
    return image;
  }
};

TEST_F(SoundLockstepTest, StatesAreByteIdenticalWithSoundOnAndOff) {
  ::testing::internal::CaptureStdout();
  std::vector<UBYTE> startOff, startOn;
  std::vector<UBYTE> seed;
  play(false, &seed);  // a first game leaves the globals as a game does
  std::vector<UBYTE> off = play(false, &startOff, &seed);
  EXPECT_EQ(maxRequests, 0);
  std::vector<UBYTE> on = play(true, &startOn, &seed);
  const int heard = maxRequests;
  ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(startOff.size(), startOn.size());
  for (size_t i = 0; i < startOff.size(); ++i) ASSERT_EQ(startOff[i], startOn[i]) << "both games start alike: " << i;
  EXPECT_GT(heard, 0) << "sounds were played";
  ASSERT_EQ(off.size(), on.size());
  EXPECT_TRUE(off == on) << "the turn does not depend on sound";
  EXPECT_NE(off, startOff) << "the game moved on";
}

}  // namespace
