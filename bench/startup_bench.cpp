// Headless start of the game to its first frame: the program run over the placeholder
// installation with one frame to show, timed from the outside (a shell start included).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/lib/colour_data.h"
#include "tools/lib/installation.h"
#include "tools/lib/startup_data.h"
#include "tests/support/build_programs.h"

namespace {

namespace fs = std::filesystem;

using testsupport::mainBinary;

void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  const std::string binary = mainBinary();
  const fs::path root = fs::temp_directory_path() / "soltarix-bench-startup";
  fs::create_directories(root);
  if (binary.empty() || !tools::writeInstallation(root.string()) || !tools::writeColourData(root.string()) ||
      !tools::writeStartupData(root.string())) {
    state.SkipWithError("no game program beside the benchmarks, or no installation");
    return;
  }
  const std::string cmd = "SOLTARIX_ROOT='" + root.string() + "' SOLTARIX_HEADLESS=1 SOLTARIX_FRAMES=1 SOLTARIX_CD='' exec '" +
                          binary + "' > /dev/null 2>&1 < /dev/null";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("the game did not run to its first frame");
      break;
    }
  }
  fs::remove_all(root);
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
