// Speed of RNC method-1 unpacking and packing on data shaped like the game's files.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "LIBRARY7/GENERAL/lqrnc.h"
#include "tools/lib/rnc_pack.h"

namespace {

// Repetitive picture-like data with some noise: long runs, short repeats and literals.
std::vector<uint8_t> sampleData(size_t size) {
  std::vector<uint8_t> data(size);
  uint32_t seed = 12345;
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    data[i] = (seed >> 24) < 40 ? uint8_t(seed >> 16) : uint8_t((i / 64) & 0xFF);
  }
  return data;
}

void BM_UnpackM1(benchmark::State& state) {
  const auto data = sampleData(size_t(state.range(0)));
  const auto packed = tools::rncPacked(data);
  std::vector<uint8_t> out(data.size() + 512);
  for (auto _ : state) {
    SLONG n = UnpackM1(packed.data(), out.data(), ULONG(packed.size()), ULONG(out.size()));
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_UnpackM1)->Arg(64 << 10)->Arg(307200);

void BM_RncPack(benchmark::State& state) {
  const auto data = sampleData(size_t(state.range(0)));
  std::vector<uint8_t> out;
  for (auto _ : state) {
    tools::rncPack(data.data(), data.size(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_RncPack)->Arg(64 << 10);

}  // namespace
