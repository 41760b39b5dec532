// Turn latency of a four-machine game on the loopback: four headless `main` processes join one
// IPX session and play a fixed number of turns of random orders; the time per turn is the wall
// time from the game's start to its end divided by the turns (counter "ms_per_turn").
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/lib/colour_data.h"
#include "tools/lib/installation.h"
#include "tools/lib/startup_data.h"
#include "tests/support/build_programs.h"

namespace {

namespace fs = std::filesystem;

using testsupport::mainBinary;

bool logHas(const fs::path& p, const char* text) {
  std::ifstream in(p);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return s.find(text) != std::string::npos;
}

void BM_FourMachineTurn(benchmark::State& state) {
  const long turns = state.range(0);
  const std::string binary = mainBinary();
  if (binary.empty()) {
    state.SkipWithError("the game program is not built beside the benchmarks");
    return;
  }
  fs::path root = fs::temp_directory_path() / ("soltarix_netbench_" + std::to_string(::getpid()));
  fs::remove_all(root);
  if (!tools::writeInstallation(root.string()) || !tools::writeColourData(root.string()) ||
      !tools::writeStartupData(root.string())) {
    state.SkipWithError("no installation");
    return;
  }
  const int port = 45000 + (::getpid() % 1000) * 8;
  double totalMs = 0;
  for (auto _ : state) {
    std::vector<pid_t> pids;
    for (int i = 0; i < 4; ++i) {
      pid_t pid = ::fork();
      if (pid == 0) {
        std::string log = (root / ("bench" + std::to_string(i) + ".log")).string();
        if (!std::freopen(log.c_str(), "w", stdout) || !std::freopen("/dev/null", "w", stderr)) ::_exit(99);
        ::setenv("SOLTARIX_ROOT", root.c_str(), 1);
        ::setenv("SOLTARIX_HEADLESS", "1", 1);
        ::setenv("SOLTARIX_IPX_PORT", std::to_string(port).c_str(), 1);
        ::setenv("SOLTARIX_NETPLAY", i == 0 ? "host:4" : "join", 1);
        ::setenv("SOLTARIX_NETPLAY_TURNS", std::to_string(turns).c_str(), 1);
        ::setenv("SOLTARIX_NETPLAY_SEED", std::to_string(i + 1).c_str(), 1);
        ::execl(binary.c_str(), binary.c_str(), "-xBENCH", static_cast<char*>(nullptr));
        ::_exit(98);
      }
      pids.push_back(pid);
    }
    // Timed from the moment the host reports the game started.
    const fs::path hostLog = root / "bench0.log";
    while (!logHas(hostLog, "NETWORK GAME STARTED")) std::this_thread::sleep_for(std::chrono::microseconds(200));
    auto start = std::chrono::steady_clock::now();
    for (pid_t p : pids) ::waitpid(p, nullptr, 0);
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ms_per_turn"] = totalMs / double(state.iterations()) / double(turns);
  fs::remove_all(root);
}
BENCHMARK(BM_FourMachineTurn)->Arg(1000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
