// The voice pool: allocation types, refused samples, volume and pan limits, fades over exact
// ticks of the 20 Hz timer, the kit's refusal of bad images, and the mix with its saturation.
#include "SOUNDLIB/sound_fixture.h"

namespace {

class VoiceTest : public SoundTest {
 public:
  void SetUp() override {
    SoundTest::SetUp();
    std::vector<tools::SoundDatBank> b(1);
    auto s = samples(4, 22050);  // one second each
    s[3].name = "NULL.WAV";      // a silent placeholder
    b[0][2] = s;
    startWithBank(b);
  }
  static int voiceIndex(const SampleInfo* s) { return s ? int(s - _sample_id) : -1; }
};

TEST_F(VoiceTest, AllocationTypes) {
  SampleInfo* a = PlaySample(100, 1, 127, 64, 100, 0, 2);
  EXPECT_EQ(voiceIndex(a), 0);
  EXPECT_EQ(PlaySample(100, 1, 127, 64, 100, 0, 2), nullptr) << "the same sound of the same owner still sounds";
  EXPECT_EQ(voiceIndex(PlaySample(100, 1, 127, 64, 100, 0, 1)), 1) << "type 1 takes the next free voice";
  EXPECT_EQ(voiceIndex(PlaySample(200, 1, 127, 64, 100, 0, 2)), 2);
  EXPECT_EQ(voiceIndex(PlaySample(100, 1, 90, 64, 100, 0, 3)), 0) << "type 3 restarts the owner's voice";
  EXPECT_EQ(a->SampleVolume, 90);
  EXPECT_EQ(PlaySample(100, 2, 127, 64, 100, 0, 4), nullptr);
  StopSample(100, 1);  // the first voice still sounding with it...
  EXPECT_EQ(AIL_sample_status(a->SampleHandle), uint32_t(SMP_DONE));
  EXPECT_EQ(PlaySample(100, 1, 127, 64, 100, 0, 2), nullptr);
  StopSample(100, 1);  // ...then the second
  EXPECT_EQ(voiceIndex(PlaySample(100, 1, 127, 64, 100, 0, 2)), 0) << "once ended it starts again";
  // The pool is ten voices: the eleventh start finds none.
  for (int i = 0; i < 8; ++i) EXPECT_NE(PlaySample(300 + i, 2, 127, 64, 100, 0, 1), nullptr);
  EXPECT_EQ(PlaySample(400, 2, 127, 64, 100, 0, 1), nullptr);
}

TEST_F(VoiceTest, SamplesOutsideTheBankOrSilentAreNotPlayed) {
  for (SWORD n : {SWORD(0), SWORD(4), SWORD(5), SWORD(-1)}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(PlaySample(1, n, 127, 64, 100, 0, 1), nullptr);
  }
  for (SampleInfo* s = _sample_id; s <= _end_sample_id; ++s) EXPECT_EQ(s->SourceID, 0u);
  SwitchOffSound();
  EXPECT_EQ(PlaySample(1, 1, 127, 64, 100, 0, 1), nullptr);
}

TEST_F(VoiceTest, VolumePanAndPitchLimits) {
  SampleInfo* s = PlaySample(7, 1, ULONG(-1), ULONG(-5), 100, -1, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->SampleVolume, 127) << "negative values read as unsigned become 127";
  EXPECT_EQ(s->SamplePan, 127);
  EXPECT_EQ(AIL_sample_playback_rate(s->SampleHandle), 22050);
  SetSampleVolume(7, 1, 128);
  SetSampleVolume(7, 1, -1);
  EXPECT_EQ(s->SampleVolume, 127);
  SetSampleVolume(7, 1, 30);
  EXPECT_EQ(AIL_sample_volume(s->SampleHandle), 30);
  SetSamplePan(7, 1, 128);
  EXPECT_EQ(s->SamplePan, 127);
  SetSamplePan(7, 1, 10);
  EXPECT_EQ(AIL_sample_pan(s->SampleHandle), 10);
  SetSamplePitch(7, 1, 0);
  SetSamplePitch(7, 1, 150);
  EXPECT_EQ(AIL_sample_playback_rate(s->SampleHandle), 33075);
  EXPECT_EQ(s->SamplePitch, 150);

  // An image from memory gets its volume clamped like the bank samples.
  auto im = image();
  SampleInfo* a = PlaySampleFromAddress(8, 9999, 200, 64, 100, 0, 1, im.data(), ULONG(im.size()));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->SampleVolume, 127);
  EXPECT_EQ(AIL_sample_volume(a->SampleHandle), 127);
  SampleInfo* b = PlaySampleFromAddress(9, 9999, -5, 64, 100, 0, 1, im.data(), ULONG(im.size()));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->SampleVolume, 0);
}

TEST_F(VoiceTest, KitRefusesImagesItCannotRead) {
  auto good = image(100);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    ULONG length;
  };
  auto cut = good;
  const Case cases[] = {
      {"the data chunk runs past the length", good, ULONG(good.size() - 10)},
      {"the length ends inside the header", good, 20},
      {"not a sound file", std::vector<uint8_t>(200, 0x41), 200},
      {"ADPCM, not PCM", [&] { auto v = good; v[20] = 2; return v; }(), ULONG(good.size())},
      {"an absurd channel count", [&] { auto v = good; v[22] = 9; return v; }(), ULONG(good.size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaySampleFromAddress(5, 9999, 127, 64, 100, 0, 1, c.bytes.data(), c.length), nullptr);
  }
  EXPECT_NE(PlaySampleFromAddress(5, 9999, 127, 64, 100, 0, 1, good.data(), ULONG(good.size())), nullptr);
}

TEST_F(VoiceTest, LoopsAndEnds) {
  SampleInfo* once = PlaySample(1, 1, 127, 64, 100, 0, 1);
  SampleInfo* endless = PlaySample(2, 1, 127, 64, 100, -1, 1);
  ASSERT_NE(PlaySample(3, 1, 127, 64, 100, 1, 1), nullptr);
  host->ticks += 150;  // 1.5 seconds
  pc::audio::serve();
  EXPECT_FALSE(IsSamplePlaying(0, 0, once->SampleHandle));
  EXPECT_EQ(once->SourceID, 1u) << "the owner fields stay";
  EXPECT_FALSE(IsSamplePlaying(1, 1, nullptr));
  EXPECT_TRUE(IsSamplePlaying(3, 0, nullptr));
  host->ticks += 100;
  pc::audio::serve();
  EXPECT_FALSE(IsSamplePlaying(3, 1, nullptr));
  host->ticks += 10000;
  pc::audio::serve();
  EXPECT_TRUE(IsSamplePlaying(0, 0, endless->SampleHandle));
  StopAllSamples();
  EXPECT_FALSE(IsSamplePlaying(0, 0, endless->SampleHandle));
  EXPECT_EQ(endless->SourceID, 0u);
}

TEST_F(VoiceTest, FadesMoveByTheirStepEachTick) {
  struct Case {
    UBYTE speed;
    SLONG from, to;
    int ticksToTarget;
  };
  const Case cases[] = {
      {5, 0, 127, 26}, {1, 0, 127, 127}, {2, 127, 0, 64}, {9, 10, 40, 10}, {4, 100, 98, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << int(c.speed) << " from " << c.from << " to " << c.to);
    StopAllSamples();
    SampleInfo* s = PlaySample(50, 2, ULONG(c.from), 64, 100, -1, 1);
    ASSERT_NE(s, nullptr);
    FadeSample(50, 2, SWORD(c.to), c.speed, 0);
    EXPECT_EQ(s->FadeState, c.from < c.to ? 1 : 2);
    fadeTicks(c.ticksToTarget - 1);
    EXPECT_NE(s->SampleVolume, c.to) << "one tick short";
    fadeTicks(1);
    EXPECT_EQ(s->SampleVolume, c.to);
    EXPECT_EQ(AIL_sample_volume(s->SampleHandle), c.to);
    EXPECT_NE(s->FadeState, 0) << "the fade ends at the next tick";
    fadeTicks(1);
    EXPECT_EQ(s->FadeState, 0);
    EXPECT_TRUE(IsSamplePlaying(0, 0, s->SampleHandle));
  }
  fadeTicks(1);
  EXPECT_EQ(samples_currently_fading, 0) << "a tick without fades releases the timer";
}

TEST_F(VoiceTest, FadeWithStopEndsTheSampleOneTickAfterItsTarget) {
  SampleInfo* s = PlaySample(60, 3, 20, 64, 100, -1, 1);
  FadeSample(60, 3, 0, 5, 1);
  fadeTicks(4);
  EXPECT_EQ(s->SampleVolume, 0);
  EXPECT_TRUE(IsSamplePlaying(60, 3, nullptr));
  fadeTicks(1);
  EXPECT_FALSE(IsSamplePlaying(60, 3, nullptr));
}

TEST_F(VoiceTest, FadeToTheCurrentVolumeDoesNothing) {
  SampleInfo* s = PlaySample(61, 1, 80, 64, 100, -1, 1);
  int timers = AIL_timer_count();
  FadeSample(61, 1, 80, 5, 1);
  EXPECT_EQ(s->FadeState, 0);
  EXPECT_EQ(AIL_timer_count(), timers);
  fadeTicks(3);
  EXPECT_TRUE(IsSamplePlaying(61, 1, nullptr));
  // Speech (a number above the bank's count) is never faded.
  auto im = image();
  SampleInfo* sp = PlaySampleFromAddress(62, 9999, 100, 64, 100, -1, 1, im.data(), ULONG(im.size()));
  FadeSample(62, 9999, 0, 5, 1);
  EXPECT_EQ(sp->FadeState, 0);
}

TEST_F(VoiceTest, PlayedSampleAppearsInTheMixFromItsTick) {
  pc::audio::keepMix(true);
  host->ticks += 10;
  pc::audio::serve();
  PlaySample(70, 1, 127, 64, 100, 0, 1);
  host->ticks += 10;
  pc::audio::serve();
  const auto& mix = pc::audio::keptMix();
  ASSERT_EQ(mix.size(), size_t(4410) * 2) << "twenty hundredths at 22050 frames a second, stereo";
  for (size_t f = 0; f < 2205; ++f) ASSERT_EQ(mix[2 * f], 0) << f;
  // A level of 8000 at full volume and centre pan.
  EXPECT_EQ(mix[2 * 2205], 8000);
  EXPECT_EQ(mix[2 * 4409 + 1], 8000);
  pc::audio::keepMix(false);
}

// Voices of loud samples: the mix adds them at their volumes and saturates at the limits of its
// 16-bit frames, never wrapping round to the other sign.
class MixTest : public SoundTest {
 public:
  void SetUp() override {
    SoundTest::SetUp();
    std::vector<tools::SoundDatBank> b(1);
    b[0][2] = {{"up.wav", image(22050, 30000)}, {"down.wav", image(22050, -30000)}};
    startWithBank(b);
    pc::audio::keepMix(true);
  }
  void TearDown() override {
    pc::audio::keepMix(false);
    SoundTest::TearDown();
  }
  // The left and right levels of the mix's last frame after a tenth of a second more.
  std::pair<int, int> levels() {
    pc::audio::keepMix(true);
    host->ticks += 10;
    pc::audio::serve();
    const auto& mix = pc::audio::keptMix();
    EXPECT_EQ(mix.size(), size_t(2205) * 2);
    return {mix[mix.size() - 2], mix[mix.size() - 1]};
  }
};

TEST_F(MixTest, VoicesAddAtTheirVolumesAndTheSumSaturates) {
  // One voice at full volume in the middle is heard at its own level, on both sides.
  PlaySample(1, 1, 127, 64, 100, -1, 1);
  EXPECT_EQ(levels(), std::make_pair(30000, 30000));
  // At volume 64: 30000 x 64 / 127 = 15118; a pan of 32 keeps the left side whole and gives the
  // right 2 x 32 / 128 of it, 7559.
  SetSampleVolume(1, 1, 64);
  SetSamplePan(1, 1, 32);
  EXPECT_EQ(levels(), std::make_pair(15118, 7559));
  // A second loud voice: the left side sums to 45118 and stops at 32767, the right to 37559.
  PlaySample(2, 1, 127, 64, 100, -1, 1);
  EXPECT_EQ(levels(), std::make_pair(32767, 32767));
  // Opposite levels cancel; two voices below zero stop at -32768.
  PlaySample(3, 2, 127, 64, 100, -1, 1);
  EXPECT_EQ(levels(), std::make_pair(15118, 7559));
  StopSample(1, 1);
  StopSample(2, 1);
  PlaySample(4, 2, 127, 64, 100, -1, 1);
  EXPECT_EQ(levels(), std::make_pair(-32768, -32768));
}

}  // namespace

namespace {

TEST_F(SoundTest, SampleListPlaysItsSamplesOneAfterTheOther) {
  std::vector<tools::SoundDatBank> b(1);
  std::vector<tools::SoundDatSample> s;
  for (int i = 1; i <= 3; ++i)  // a tenth of a second each, at levels 1000, 2000, 3000
    s.push_back({"l.wav", tools::wavImage(std::vector<int16_t>(2205, int16_t(1000 * i)), 22050, 1, 16)});
  b[0][2] = s;
  startWithBank(b);
  pc::audio::keepMix(true);
  PlaySampleList(2, 3, 1, 0, 2, 2, 2, 2);
  host->ticks += 40;
  pc::audio::serve();
  const auto& mix = pc::audio::keptMix();
  ASSERT_EQ(mix.size(), 8820u * 2);
  EXPECT_EQ(mix[2 * 1000], 2000);
  EXPECT_EQ(mix[2 * 3300], 3000);
  EXPECT_EQ(mix[2 * 5500], 1000);
  EXPECT_EQ(mix[2 * 7700], 0) << "the list ends at its first empty entry";

  pc::audio::keepMix(true);
  PlaySampleList(3, 3, 3, 3, 3, 3, 3, 3);
  host->ticks += 5;
  pc::audio::serve();
  StopSampleQueueList();
  host->ticks += 20;
  pc::audio::serve();
  EXPECT_EQ(mix[2 * 500], 3000);
  EXPECT_EQ(mix[2 * 2000], 0) << "stopped";
  pc::audio::keepMix(false);
}

}  // namespace
