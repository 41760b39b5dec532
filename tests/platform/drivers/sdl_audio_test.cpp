// The audio kit on a real SDL audio device (SDL's dummy driver here): a sample mixed by a clock
// that follows the wall clock keeps the device fed, with no underrun, at the configured rate.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "platform/drivers/ail.h"
#include "platform/test_machine.h"
#include "tools/lib/sound_writer.h"

// The module's audio entry, linked straight into the platform tests.
extern "C" const pc::audio::SdlAudioOutput* soltarix_sdl_audio_output();

namespace {

class WallClockHost final : public pc::Host {
 public:
  const char* name() const override { return "wall clock"; }
  void pump() override {}
  void waitTicks(int64_t) override {}
  bool verticalRetrace() override { return false; }
  int64_t localTime() override { return 0; }
  void endFrame() override {}
  bool quitRequested() override { return false; }
  int64_t clockTicks() override { return currentTicks(); }
  int64_t currentTicks() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now() - start).count() / 10;
  }
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

TEST(SdlAudioTest, DeviceIsFedWithoutUnderruns) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SOLTARIX_AUDIO", "sdl", 1);
  char pattern[] = "/tmp/soltarix-audio-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  std::string drv = root + "/T.DIG";
  FILE* f = std::fopen(drv.c_str(), "w");
  std::fputs("d", f);
  std::fclose(f);
  pc::HostSettings s;
  s.root = root;
  s.headless = true;
  pc::boot(s, std::make_unique<WallClockHost>());
  pc::audio::setSdlAudioOutput(soltarix_sdl_audio_output());
  AIL_startup();
  AIL_set_driver_directory(".");
  AIL_set_preference(DIG_MIXER_RATE, 22050);
  HDIGDRIVER d = AIL_install_DIG_driver_file("T.DIG", nullptr);
  ASSERT_NE(d, nullptr);
  if (pc::audio::sdlQueuedFrames() == 0) {
    AIL_shutdown();
    pc::shutdown();
    unsetenv("SOLTARIX_AUDIO");
    GTEST_SKIP() << "no SDL audio device";
  }
  EXPECT_EQ(pc::audio::outputRate(), 22050);
  HSAMPLE v = AIL_allocate_sample_handle(d);
  auto image = tools::wavImage(tools::synthSound(3, 22050, 500), 22050, 1, 16);
  ASSERT_EQ(AIL_set_sample_file(v, image.data(), -1, uint32_t(image.size())), 1);
  AIL_set_sample_loop_count(v, 0);
  AIL_start_sample(v);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
  while (std::chrono::steady_clock::now() < until) {
    pc::audio::serve();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(pc::audio::sdlUnderruns(), 0u);
  EXPECT_GT(pc::audio::sdlQueuedFrames(), 0u);
  EXPECT_LT(pc::audio::sdlQueuedFrames(), 22050u / 2) << "the queue stays near its latency";
  AIL_shutdown();
  pc::shutdown();
  unsetenv("SOLTARIX_AUDIO");
  std::remove(drv.c_str());
  rmdir(root.c_str());
}

}  // namespace
