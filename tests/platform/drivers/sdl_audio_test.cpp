// The audio kit feeding its output device. A device that plays at the configured rate by the
// machine's clock stays fed, with no underrun, while the kit is served every tick; and the real
// SDL audio device (SDL's dummy driver here) opens at the configured rate and takes what the kit
// mixed. Time is the scripted host's clock: nothing here waits on the wall clock.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/drivers/ail.h"
#include "platform/test_machine.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/sound_writer.h"

// The module's audio entry, linked straight into the platform tests.
extern "C" const pc::audio::SdlAudioOutput* soltarix_sdl_audio_output();

namespace {

constexpr int kRate = 22050;

// A device that plays `kRate` frames a second of the host clock: before each serve the test lets
// it play the frames of the ticks that passed. Like the SDL output, it opens with a tenth of a
// second of silence queued and counts an underrun when frames arrive at an empty queue.
struct ClockedDevice {
  static inline int64_t queued = 0, played = 0;
  static inline uint32_t underruns = 0, opens = 0;
  static inline int openedRate = 0;

  static bool open(int rate) {
    ++opens;
    openedRate = rate;
    queued = rate / 10;
    played = 0;
    underruns = 0;
    return true;
  }
  static void queue(const int16_t*, uint32_t count) {
    if (queued == 0) ++underruns;
    queued += count;
  }
  static uint32_t queuedFrames() { return uint32_t(queued); }
  static uint32_t underrunCount() { return underruns; }
  static void close() {}
  // Plays up to host tick `ticks` (hundredths of a second); a dry queue plays nothing.
  static void playUntil(int64_t ticks) {
    const int64_t due = ticks * kRate / 100;
    queued = std::max<int64_t>(0, queued - (due - played));
    played = due;
  }
};

const pc::audio::SdlAudioOutput kClockedOutput{ClockedDevice::open, ClockedDevice::queue, ClockedDevice::queuedFrames,
                                               ClockedDevice::underrunCount, ClockedDevice::close};

// The real SDL output, with what its open answered kept.
struct RecordedSdl {
  static inline const pc::audio::SdlAudioOutput* real = nullptr;
  static inline bool opened = false;
  static bool open(int rate) { return opened = real->open(rate); }
  static void queue(const int16_t* f, uint32_t n) { real->queue(f, n); }
  static uint32_t queued() { return real->queued(); }
  static uint32_t underruns() { return real->underruns(); }
  static void close() { real->close(); }
};
const pc::audio::SdlAudioOutput kRecordedOutput{RecordedSdl::open, RecordedSdl::queue, RecordedSdl::queued,
                                                RecordedSdl::underruns, RecordedSdl::close};

class SdlAudioTest : public pctest::MachineTest {
 protected:
  void SetUp() override {
    pctest::MachineTest::SetUp();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SOLTARIX_AUDIO", "sdl", 1);
  }
  void TearDown() override {
    AIL_shutdown();
    pc::audio::setSdlAudioOutput(nullptr);
    unsetenv("SOLTARIX_AUDIO");
    pctest::MachineTest::TearDown();
  }
  // Installs the mixer at kRate over a driver file in the machine's root and starts a looping
  // three-second tone on it.
  HDIGDRIVER StartTone() {
    std::FILE* f = std::fopen((root() + "/T.DIG").c_str(), "w");
    if (!f) return nullptr;
    std::fputs("d", f);
    std::fclose(f);
    AIL_startup();
    AIL_set_driver_directory(".");
    AIL_set_preference(DIG_MIXER_RATE, kRate);
    HDIGDRIVER d = AIL_install_DIG_driver_file("T.DIG", nullptr);
    if (!d) return nullptr;
    HSAMPLE v = AIL_allocate_sample_handle(d);
    image_ = tools::wavImage(tools::synthSound(3, kRate, 500), kRate, 1, 16);
    if (AIL_set_sample_file(v, image_.data(), -1, uint32_t(image_.size())) != 1) return nullptr;
    AIL_set_sample_loop_count(v, 0);
    AIL_start_sample(v);
    return d;
  }
  std::string root() const { return pc::settings().root; }

 private:
  std::vector<uint8_t> image_;
};

TEST_F(SdlAudioTest, ADeviceServedEveryTickNeverRunsDry) {
  pc::audio::setSdlAudioOutput(&kClockedOutput);
  ASSERT_NE(StartTone(), nullptr);
  ASSERT_EQ(ClockedDevice::opens, 1u);
  EXPECT_EQ(ClockedDevice::openedRate, kRate);
  EXPECT_EQ(pc::audio::outputRate(), kRate);
  // Five seconds of the machine's clock, served once a tick: the queue stays within one tick's
  // frames (220.5) of the tenth of a second it started with.
  int64_t lowest = ClockedDevice::queued, highest = ClockedDevice::queued;
  for (int tick = 1; tick <= 500; ++tick) {
    host->ticks = tick;
    ClockedDevice::playUntil(tick);
    pc::audio::serve();
    lowest = std::min(lowest, ClockedDevice::queued);
    highest = std::max(highest, ClockedDevice::queued);
  }
  EXPECT_EQ(ClockedDevice::underruns, 0u);
  EXPECT_EQ(pc::audio::mixedFrames(), 5 * kRate);
  EXPECT_GE(lowest, kRate / 10 - 221);
  EXPECT_LE(highest, kRate / 10 + 221);
}

TEST_F(SdlAudioTest, AServeAfterALongStallCatchesUpWithoutDroppingFrames) {
  pc::audio::setSdlAudioOutput(&kClockedOutput);
  ASSERT_NE(StartTone(), nullptr);
  // Half a second without a serve: the device plays its tenth of a second and runs dry; the next
  // serve mixes the whole half second, and the one underrun is counted once.
  host->ticks = 50;
  ClockedDevice::playUntil(50);
  EXPECT_EQ(ClockedDevice::queued, 0);
  pc::audio::serve();
  EXPECT_EQ(ClockedDevice::underruns, 1u);
  EXPECT_EQ(pc::audio::mixedFrames(), kRate / 2);
  EXPECT_EQ(ClockedDevice::queued, kRate / 2);
}

TEST_F(SdlAudioTest, TheSdlDeviceOpensAtTheConfiguredRateAndTakesTheMix) {
  RecordedSdl::real = soltarix_sdl_audio_output();
  RecordedSdl::opened = false;
  pc::audio::setSdlAudioOutput(&kRecordedOutput);
  ASSERT_NE(StartTone(), nullptr);
  if (!RecordedSdl::opened) GTEST_SKIP() << "no SDL audio device";
  EXPECT_EQ(pc::audio::outputRate(), kRate);
  // Two seconds of the machine's clock at once: everything mixed goes to the device, which plays
  // far less than that in the moment between the serve and the question.
  host->ticks = 200;
  pc::audio::serve();
  EXPECT_EQ(pc::audio::mixedFrames(), 2 * kRate);
  EXPECT_GT(pc::audio::sdlQueuedFrames(), 0u);
}

}  // namespace
