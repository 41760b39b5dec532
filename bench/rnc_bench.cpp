// Speed of RNC method-1 unpacking and packing, and of unpacking beside zlib's inflate on the same
// inputs: placeholder data files, a 640x480 picture, text and incompressible bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "LIBRARY7/GENERAL/lqrnc.h"
#include "tools/lib/rnc_pack.h"
#include "tools/lib/startup_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Repetitive picture-like data with some noise: long runs, short repeats and literals.
Bytes sampleData(size_t size) {
  Bytes data(size);
  uint32_t seed = 12345;
  for (size_t i = 0; i < size; ++i) {
    // Linear congruential step. When the top byte is below 40 (about one byte in six) a noise byte
    // is taken from bits 16 to 23; otherwise the byte is i / 64 wrapped to 0..255, so the data is
    // runs of 64 equal bytes, e.g. i = 130 gives 2.
    seed = seed * 1103515245u + 12345u;
    data[i] = (seed >> 24) < 40 ? uint8_t(seed >> 16) : uint8_t((i / 64) & 0xFF);
  }
  return data;
}

// A title picture: a banded sky, a dithered horizon, hills and a few framed panels.
Bytes picture640x480() {
  Bytes p(640 * 480);
  std::mt19937 rng(7);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint8_t c = uint8_t(16 + y / 12);
      // Rows 201 to 239 form the dithered horizon: a checkerboard adds 0 or 2, and one pixel in
      // eight adds 1 more.
      if (y > 200 && y < 240) c = uint8_t(c + ((x + y) & 1) * 2 + (rng() % 8 == 0));
      // The hill line lies between rows 300 and 351 and steps across the width, e.g. x = 320: 320
      // * 37 / 640 = 18, 18 % 7 = 4, 60 * 4 / 7 = 34, so the hill line is at row 334.
      const int hill = 300 + int(60 * ((x * 37 / 640) % 7) / 7);
      if (y > hill) c = uint8_t(96 + (x / 16 + y / 16) % 6 + (rng() % 5 == 0 ? 1 : 0));
      // The panel is applied last, so it covers sky and hills: a one-pixel border of 255 around an
      // interior of 8.
      if (x > 40 && x < 240 && y > 360 && y < 440) c = (x == 41 || x == 239 || y == 361 || y == 439) ? 255 : 8;
      p[size_t(y) * 640 + x] = c;
    }
  return p;
}

Bytes text(size_t size) {
  static const char* words[] = {"creature", "plant", "gene", "pod", "ethereal", "base", "power", "the",
                                "a", "grows", "specialist", "and", "of", "planet", "goop", "breeds"};
  std::mt19937 rng(3);
  std::string s;
  while (s.size() < size) {
    s += words[rng() % 16];
    // About one word in nine ends a sentence with a full stop and newline.
    s += (rng() % 9 == 0) ? ".\n" : " ";
  }
  // Cuts the last word so the text is exactly size bytes.
  s.resize(size);
  return Bytes(s.begin(), s.end());
}

Bytes incompressible(size_t size) {
  std::mt19937 rng(9);
  Bytes b(size);
  for (auto& c : b) c = uint8_t(rng());
  return b;
}

struct Input {
  const char* name;
  Bytes data, rnc, zlib;
};

const std::vector<Input>& inputs() {
  // Built once on the first call, so packing and compressing every input is paid outside any
  // timing loop.
  static const std::vector<Input> all = [] {
    std::vector<Input> v;
    v.push_back({"terrain blocks", tools::terrainBlocks(), {}, {}});
    v.push_back({"text table", tools::textTable(), {}, {}});
    v.push_back({"picture 640x480", picture640x480(), {}, {}});
    v.push_back({"text 200 KB", text(200 * 1024), {}, {}});
    v.push_back({"incompressible 64 KB", incompressible(64 * 1024), {}, {}});
    for (Input& in : v) {
      in.rnc = tools::rncPacked(in.data);
      // Starts from zlib's worst-case bound; compress2 writes the real length back into size,
      // which the next resize keeps.
      uLongf size = compressBound(uLong(in.data.size()));
      in.zlib.resize(size);
      compress2(in.zlib.data(), &size, in.data.data(), uLong(in.data.size()), Z_BEST_COMPRESSION);
      in.zlib.resize(size);
    }
    return v;
  }();
  return all;
}

bool unpackRnc(const Input& in, Bytes& out) {
  // Counts as success only when the unpacked length equals the original length.
  return UnpackM1(in.rnc.data(), out.data(), ULONG(in.rnc.size()), ULONG(out.size())) == SLONG(in.data.size());
}

bool inflateZlib(const Input& in, Bytes& out) {
  uLongf size = uLongf(out.size());
  return uncompress(out.data(), &size, in.zlib.data(), uLong(in.zlib.size())) == Z_OK && size == in.data.size();
}

void BM_UnpackM1(benchmark::State& state) {
  const auto data = sampleData(size_t(state.range(0)));
  const auto packed = tools::rncPacked(data);
  Bytes out(data.size() + 512);
  for (auto _ : state) {
    SLONG n = UnpackM1(packed.data(), out.data(), ULONG(packed.size()), ULONG(out.size()));
    benchmark::DoNotOptimize(n);
  }
  // Throughput is counted in unpacked bytes, not packed ones.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
// 307200 is one 640x480 screen.
BENCHMARK(BM_UnpackM1)->Arg(64 << 10)->Arg(307200);

// Both decoders on one input in the same run, alternating, with the medians' ratio as a counter:
// above 1 means UnpackM1 is the faster.
void BM_UnpackM1VersusInflate(benchmark::State& state) {
  const Input& in = inputs()[size_t(state.range(0))];
  state.SetLabel(in.name);
  Bytes out(in.data.size() + 512);
  // Both decoders are run once before timing, so a failing input is skipped rather than timed.
  if (in.rnc.empty() || !unpackRnc(in, out) || !inflateZlib(in, out)) {
    state.SkipWithError("an input does not round-trip");
    return;
  }
  std::vector<double> rnc, zlib;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Clock::now();
    // Each decoder is timed with its own clock reads, alternating in one loop, so both see the
    // same machine conditions.
    benchmark::DoNotOptimize(unpackRnc(in, out));
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(inflateZlib(in, out));
    auto t2 = Clock::now();
    rnc.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    zlib.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  auto median = [](std::vector<double>& v) {
    // Partial sort to the middle; with an even count it takes the upper middle, e.g. four samples
    // give index 2.
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  const double r = median(rnc), z = median(zlib);
  state.counters["rnc_us"] = r;
  state.counters["zlib_us"] = z;
  // E.g. zlib 300 us and RNC 150 us give 2.
  state.counters["speed_vs_zlib"] = z / r;
  state.counters["rnc_size"] = double(in.rnc.size());
  // The packed bytes' FNV-1a hash: a packer that is made faster must keep it.
  uint32_t hash = 2166136261u;
  for (uint8_t b : in.rnc) hash = (hash ^ b) * 16777619u;
  state.counters["rnc_hash"] = double(hash);
  state.counters["zlib_size"] = double(in.zlib.size());
}
// Arguments 0 to 4 index the five inputs in order.
BENCHMARK(BM_UnpackM1VersusInflate)->DenseRange(0, 4)->MinTime(0.5);

void BM_RncPack(benchmark::State& state) {
  const auto data = sampleData(size_t(state.range(0)));
  Bytes out;
  for (auto _ : state) {
    // The output vector is reused across iterations.
    tools::rncPack(data.data(), data.size(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_RncPack)->Arg(64 << 10);

}  // namespace
