// Speed of the audio kit's mixer: ten voices, resampled, panned and looping, mixed for one
// second of output; the mix must run far faster than real time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include "platform/drivers/ail.h"
#include "platform/host/host.h"
#include "platform/pc.h"
#include "tools/lib/sound_writer.h"

namespace {

// A host whose clock the benchmark moves by hand.
class StepHost final : public pc::Host {
 public:
  const char* name() const override { return "step"; }
  void pump() override {}
  int64_t clockTicks() override { return ticks; }
  // Waiting only advances the clock, so any wait returns at once and time moves only when the
  // benchmark moves it.
  void waitTicks(int64_t t) override { ticks += t; }
  bool verticalRetrace() override { return false; }
  int64_t localTime() override { return 0; }
  void endFrame() override {}
  bool quitRequested() override { return false; }
  int64_t ticks = 0;
};

void BM_MixTenVoices(benchmark::State& state) {
  setenv("SOLTARIX_AUDIO", "null", 1);
  // A randomly numbered folder keeps runs from sharing files; it is removed at the end.
  auto root = std::filesystem::temp_directory_path() / ("audio_bench_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(root);
  // A one-byte driver file in the root for the install call below to open.
  std::FILE* f = std::fopen((root / "B.DIG").c_str(), "w");
  std::fputs("d", f);
  std::fclose(f);
  pc::HostSettings s;
  s.root = root.string();
  s.headless = true;
  auto host = std::make_unique<StepHost>();
  // Kept before the host is moved into pc::boot, so the loop can still set its clock.
  StepHost* h = host.get();
  pc::boot(s, std::move(host));
  AIL_startup();
  AIL_set_driver_directory(".");
  HDIGDRIVER d = AIL_install_DIG_driver_file("B.DIG", nullptr);
  // Each sample is given a pointer into its image, so the images stay in this vector for the whole
  // run.
  std::vector<std::vector<uint8_t>> images;
  for (int i = 0; i < 10; ++i) {
    images.push_back(tools::wavImage(tools::synthSound(i, 11025 + 1000 * i, 300), 11025 + 1000 * i, 1 + (i & 1), 16));
    HSAMPLE v = AIL_allocate_sample_handle(d);
    AIL_set_sample_file(v, images.back().data(), -1, uint32_t(images.back().size()));
    AIL_set_sample_loop_count(v, 0);
    // Pans run 0, 12, ..., 108 across the ten voices.
    AIL_set_sample_pan(v, 12 * i);
    AIL_start_sample(v);
  }
  for (auto _ : state) {
    // Each iteration moves the clock by 100 ticks and mixes that second.
    h->ticks += 100;  // one second
    pc::audio::serve();
  }
  // Items are output samples: iterations times the output rate, one second per iteration.
  state.SetItemsProcessed(int64_t(state.iterations()) * pc::audio::outputRate());
  AIL_shutdown();
  pc::shutdown();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_MixTenVoices)->Unit(benchmark::kMillisecond);

}  // namespace
