// A short headless game with the null audio device writes its mix to a WAV file; the samples
// appear in it exactly where the game played them, and it is silent elsewhere. A building's sound
// is as loud in it as the building's distance from the view's centre allows, from its start.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "../core/core_fixture.h"
#include "../core/populate.h"
#include "kal/app/turn.h"
#include "kal/core/random.h"
#include "kal/display/mapdisplay.h"
#include "kal/sim/building.h"
#include "tests/kal/sound/heard_everywhere.h"
#include "tests/kal/support/lockstep_harness.h"
#include "SOUNDLIB/sound.h"
#include "tests/SOUNDLIB/null_sound.h"
#include "kal/smemory.h"
#include "kal/sound/soundmanager.h"
#include "platform/interrupts.h"
#include "tests/support/placeholder_data.h"

namespace sound_wav_test {

// The building the simulation finishes (player 0's slot) and the turn on which it does.
SLONG finishedSlot = -1;
ULONG finishTurn = 0;

// The only stage of the step: the building is finished on its turn, and its power-on sound is
// asked for at the building as the simulation asks for it.
void finishTheBuilding() {
  if (control.Turn != finishTurn) return;
  Building& b = kal.buildings[0][finishedSlot];
  b.flags = UWORD(b.flags & ~BF_BUILT);
  b.FinishBuilding();
}

// The WAV file's frames as left and right levels.
std::vector<int16_t> readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF") return {};
  std::vector<int16_t> pcm((bytes.size() - 44) / 2);
  std::memcpy(pcm.data(), bytes.data() + 44, pcm.size() * 2);
  return pcm;
}

class SoundWavTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    snd.Reset();
  }
  void TearDown() override {
    snd.Reset();
    ResetSoundLibrary();
    LqMemoryReset();
    unsetenv("SOLTARIX_WAV");
    CoreTest::TearDown();
  }
};

TEST_F(SoundWavTest, SamplesAppearWhereTheGamePlayedThem) {
  ASSERT_TRUE(testsupport::writeSoundData(root));
  const std::string wav = root + "/game.wav";
  setenv("SOLTARIX_WAV", wav.c_str(), 1);
  soundtest::selectNullSound();
  soundtest::startDigitalSound();
  ASSERT_EQ(GetSoundInstalled(), 1);
  ASSERT_EQ(LoadSounds(0), 0);
  localPlayer = 0;

  std::vector<int64_t> played;
  for (int frame = 0; frame < 60; ++frame) {
    if (frame == 20 || frame == 40) {
      snd.Sound(UBYTE(0), S_ALARM);
      pc::poll();  // the mix is up to date when the frame's sounds start
      played.push_back(pc::audio::mixedFrames());
    }
    snd.ProcessSounds();
    pc::endFrame();
    pc::poll();
  }
  ResetSoundLibrary();  // closes the file

  std::ifstream in(wav, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 44u);
  ASSERT_EQ(std::string(bytes.data(), 4), "RIFF");
  const auto* pcm = reinterpret_cast<const int16_t*>(bytes.data() + 44);
  const size_t frames = (bytes.size() - 44) / 4;
  ASSERT_EQ(played.size(), 2u);
  ASSERT_GT(frames, size_t(played[1] + 22050 / 5));
  auto loud = [&](int64_t from, int64_t to) {
    int peak = 0;
    for (int64_t f = from; f < to; ++f) peak = std::max(peak, std::abs(int(pcm[2 * f])));
    return peak;
  };
  EXPECT_EQ(loud(0, played[0]), 0) << "silence until the game plays its first sound";
  EXPECT_GT(loud(played[0], played[0] + 2205), 1000) << "the alarm from its frame on";
  // The alarm (sample 79 of the placeholder bank) lasts 183 ms: silence again before the second.
  EXPECT_EQ(loud(played[0] + 22050 / 4, played[1]), 0);
  EXPECT_GT(loud(played[1], played[1] + 2205), 1000);
}

// The summed levels of the left and right sides of a building's power-on sound, heard from a view
// centred `dx`, `dy` map units away from the building, in a game run turn by turn as the main loop
// runs it: the turn, the sound manager's frame, the frame's end.
class BuildingHeardTest : public SoundWavTest {
 protected:
  std::pair<int64_t, int64_t> heard(SWORD dx, SWORD dy, const std::string& name) {
    const std::string wav = root + "/" + name + ".wav";
    coretest::resetCoreGlobals();
    snd.Reset();
    ResetSoundLibrary();
    savefix::Populate();
    for (auto& stage : simulationStages) stage.run = [] {};
    simulationStages[1].run = finishTheBuilding;
    finishedSlot = -1;
    for (SLONG i = 0; i < MAX_BUILDINGS && finishedSlot < 0; ++i) {
      const Building& b = kal.buildings[0][i];
      if (b.Valid() && b.type != BCID_GOOPVAT && b.type != BCID_SOLAR && b.type != BCID_WIND) finishedSlot = i;
    }
    EXPECT_GE(finishedSlot, 0) << "the game holds a building that sounds when finished";
    if (finishedSlot < 0) return {-1, -1};
    const XY at = kal.buildings[0][finishedSlot].loc;
    control.Flags.Set(GF_GAME_START);
    mapDisplay.exploredTerrainInView = 1;
    mapDisplay.center = XY(SWORD(at.x + dx), SWORD(at.y + dy));
    setenv("SOLTARIX_WAV", wav.c_str(), 1);
    soundtest::startDigitalSound();
    EXPECT_EQ(GetSoundInstalled(), 1);
    EXPECT_EQ(LoadSounds(0), 0);
    finishTurn = control.Turn + 5;
    int64_t from = -1;
    {
      lockstep::Harness h(1, false);
      for (int frame = 0; frame < 40; ++frame) {
        h.RunTurn([](int, ULONG, Packet&) {});
        if (frame == 5) {
          pc::poll();  // the mix is up to date when the frame's sounds start
          from = pc::audio::mixedFrames();
        }
        h.With(0, [] { snd.ProcessSounds(); });
        pc::endFrame();
        pc::poll();
      }
      h.With(0, [] { snd.KillAllSounds(); });
    }
    ResetSoundLibrary();  // closes the file
    const std::vector<int16_t> pcm = readWav(wav);
    // Forty frames of at least a twentieth of a second: the sound, under half a second, ends in them.
    EXPECT_GE(pcm.size() / 2, size_t(from + 22050 * 35 / 20));
    int64_t left = 0, right = 0;
    for (size_t f = 0; f < pcm.size() / 2; ++f) {
      EXPECT_TRUE(int64_t(f) >= from || (pcm[2 * f] == 0 && pcm[2 * f + 1] == 0)) << "nothing before the sound";
      left += std::abs(int(pcm[2 * f]));
      right += std::abs(int(pcm[2 * f + 1]));
    }
    return {left, right};
  }
};

TEST_F(BuildingHeardTest, ABuildingsSoundFallsWithItsDistanceFromTheViewsCentre) {
  ASSERT_TRUE(testsupport::writeSoundData(root));
  soundtest::selectNullSound();
  localPlayer = 0;
  const soundtest::HeardEverywhere view;  // the view's state comes back afterwards
  // At the view's centre: volume 127, pan 64, both sides alike.
  const auto centre = heard(0, 0, "centre");
  EXPECT_GT(centre.first, 22050 / 10 * 1000) << "a tenth of a second or more of a loud sound";
  EXPECT_EQ(centre.second, centre.first);
  // 4864 units to the right of it: the building lies 4864 to the view's left, beyond 4096, so
  // pan 0 puts it all on the left; a = (6656 - 4864) x 127 / 3584 = 63, volume 127 x 63 / 127 =
  // 63 from its first frame to its last: 63/127 = 0.496 of each level (rounded down in the mix).
  const auto aside = heard(4864, 0, "aside");
  EXPECT_EQ(aside.second, 0);
  EXPECT_LE(aside.first * 127, centre.first * 63);
  EXPECT_GE(aside.first * 1000, centre.first * 480);
  // The far side of the wrapping map, 64 tiles each way: beyond 6656 no sound is asked for at all.
  const auto far = heard(16384, 16384, "far");
  EXPECT_EQ(far.first, 0);
  EXPECT_EQ(far.second, 0);
}

}  // namespace sound_wav_test
