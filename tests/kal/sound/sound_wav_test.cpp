// A short headless game with the null audio device writes its mix to a WAV file; the samples
// appear in it exactly where the game played them, and it is silent elsewhere.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "../core/core_fixture.h"
#include "SOUNDLIB/sound.h"
#include "tests/SOUNDLIB/null_sound.h"
#include "kal/smemory.h"
#include "kal/sound/soundmanager.h"
#include "platform/interrupts.h"
#include "tests/support/placeholder_data.h"

namespace {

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

}  // namespace
