// A small stand-alone fuzz driver: random inputs and mutations of the target's seeds are fed to
// LLVMFuzzerTestOneInput for a bounded number of runs and, when --seconds is above 0, a bounded
// time; exit 0 unless the target crashes. The suite gives a number of runs and no time, so that
// every run of it feeds the same inputs however busy the machine is.
//   <target> [--seconds=N] [--seed=S] [--runs=N] [file...]   (files: run each once and exit)
// With clang -fsanitize=fuzzer define LIBFUZZER: libFuzzer then brings its own main, and this
// file only keeps the weak seed hook.
#include "tests/fuzz/driver/fuzz_driver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

__attribute__((weak)) void fuzzSeeds(std::vector<std::vector<uint8_t>>&) {}

#ifndef LIBFUZZER

namespace {

using Bytes = std::vector<uint8_t>;

void mutate(Bytes& b, std::mt19937_64& rng) {
  auto pick = [&](size_t n) { return n ? size_t(rng() % n) : 0; };
  int edits = 1 + int(rng() % 4);
  for (int e = 0; e < edits; ++e) {
    switch (rng() % 8) {
      case 0:  // flip a bit
        if (!b.empty()) b[pick(b.size())] ^= uint8_t(1u << (rng() % 8));
        break;
      case 1:  // set a byte, often to an edge value
        if (!b.empty()) {
          static const uint8_t edge[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE};
          b[pick(b.size())] = (rng() & 1) ? edge[rng() % sizeof edge] : uint8_t(rng());
        }
        break;
      case 2:  // truncate
        b.resize(pick(b.size() + 1));
        break;
      case 3:  // random tail
      {
        size_t at = pick(b.size() + 1), n = 1 + pick(64);
        b.resize(at);
        for (size_t i = 0; i < n; ++i) b.push_back(uint8_t(rng()));
        break;
      }
      case 4:  // insert bytes
      {
        size_t at = pick(b.size() + 1), n = 1 + pick(8);
        for (size_t i = 0; i < n; ++i) b.insert(b.begin() + ptrdiff_t(at), uint8_t(rng()));
        break;
      }
      case 5:  // delete bytes
        if (!b.empty()) {
          size_t at = pick(b.size()), n = 1 + pick(std::min<size_t>(8, b.size() - at));
          b.erase(b.begin() + ptrdiff_t(at), b.begin() + ptrdiff_t(at + n));
        }
        break;
      case 6:  // a 16- or 32-bit field in the first bytes (headers) gets a random value
        if (b.size() >= 4) {
          size_t at = pick(std::min<size_t>(b.size(), 32) - 3);
          uint32_t v = uint32_t(rng());
          std::memcpy(&b[at], &v, (rng() & 1) ? 2 : 4);
        }
        break;
      default:  // copy a run of bytes from elsewhere in the input
        if (b.size() > 2) {
          size_t from = pick(b.size()), to = pick(b.size());
          size_t n = 1 + pick(std::min(b.size() - from, b.size() - to));
          std::memmove(&b[to], &b[from], n);
        }
        break;
    }
  }
}

bool argValue(const char* arg, const char* name, long long& value) {
  size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0) return false;
  value = std::strtoll(arg + n, nullptr, 10);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  long long seconds = 10, seed = 1, runs = 1000000;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (argValue(argv[i], "--seconds=", seconds) || argValue(argv[i], "--seed=", seed) ||
        argValue(argv[i], "--runs=", runs))
      continue;
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "usage: %s [--seconds=N] [--seed=S] [--runs=N] [file...]\n", argv[0]);
      return 2;
    }
    files.emplace_back(argv[i]);
  }
  if (!files.empty()) {
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    return 0;
  }

  std::vector<Bytes> seeds;
  fuzzSeeds(seeds);
  std::mt19937_64 rng{uint64_t(seed)};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (const Bytes& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
  long long done = 0;
  for (; done < runs; ++done) {
    if (seconds > 0 && (done & 63) == 0 && std::chrono::steady_clock::now() >= deadline) break;
    Bytes input;
    if (seeds.empty() || rng() % 4 == 0) {
      input.resize(size_t(rng() % 512));
      for (auto& c : input) c = uint8_t(rng());
    } else {
      input = seeds[rng() % seeds.size()];
      mutate(input, rng);
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("%lld runs, %zu seeds\n", done, seeds.size());
  return 0;
}

#endif
