// Fuzz target for the RNC method-1 unpacker: every input is unpacked from machine memory into a
// separate buffer and in place, with guard bytes after each buffer that must survive.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "LIBRARY7/GENERAL/lqrnc.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "tests/fuzz/driver/fuzz_driver.h"
#include "tools/lib/rnc_pack.h"

namespace {

constexpr ULONG kMaxInput = 1u << 20;
constexpr ULONG kMaxOutput = 1u << 20;
constexpr ULONG kGuard = 64;
constexpr UBYTE kGuardByte = 0xA5;

// A headless machine for the whole run, with one extended block split into the two buffers.
struct Machine {
  std::filesystem::path root;
  UBYTE* source = nullptr;
  UBYTE* output = nullptr;
  Machine() {
    root = std::filesystem::temp_directory_path() / ("unpack_fuzz_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root);
    pc::bootHeadless(root.string());
    ULONG sourceSize = kMaxInput + kGuard, outputSize = kMaxOutput + 256 + kMaxInput + kGuard;
    ULONG linear = pc::xmsAlloc(sourceSize + outputSize);
    if (!linear) {
      std::fprintf(stderr, "unpack_fuzz: no machine memory\n");
      std::abort();
    }
    source = pc::memPtr(linear, sourceSize + outputSize);
    output = source + sourceSize;
  }
  ~Machine() {
    pc::shutdown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

void guard(UBYTE* at) { std::memset(at, kGuardByte, kGuard); }

void checkGuard(const UBYTE* at, const char* what) {
  for (ULONG i = 0; i < kGuard; ++i)
    if (at[i] != kGuardByte) {
      std::fprintf(stderr, "unpack_fuzz: %s wrote past its buffer\n", what);
      std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine machine;
  if (size > kMaxInput) return 0;
  ULONG length = ULONG(size);
  ULONG unpacked = size >= 8 ? RncUnpackedLength(data) : 0;
  ULONG leeway = size >= 17 ? data[16] : 0;

  // Into a separate buffer of exactly the announced size.
  ULONG capacity = unpacked < kMaxOutput ? unpacked : kMaxOutput;
  if (length) std::memcpy(machine.source, data, length);
  guard(machine.source + length);
  guard(machine.output + capacity);
  SLONG separate = UnpackM1(machine.source, machine.output, length, capacity);
  checkGuard(machine.source + length, "the source");
  checkGuard(machine.output + capacity, "a separate unpack");
  if (separate > SLONG(capacity)) std::abort();

  // In place, in a buffer of the file or of the unpacked length and leeway, whichever is larger.
  ULONG room = capacity + leeway;
  if (room < length) room = length;
  if (length) std::memcpy(machine.output, data, length);
  guard(machine.output + room);
  SLONG inPlace = UnpackM1(machine.output, machine.output, length, room);
  checkGuard(machine.output + room, "an in-place unpack");
  if (inPlace > SLONG(room)) std::abort();

  // Most mutations fail the packed-data CRC at once; with the CRC made right the decoder itself
  // meets the damage.
  ULONG packed = size >= 12 ? ULONG(data[8]) << 24 | ULONG(data[9]) << 16 | ULONG(data[10]) << 8 | data[11] : 0;
  if (size >= kRncHeaderSize && packed <= length - kRncHeaderSize) {
    UWORD crc = RncCrc(machine.source + kRncHeaderSize, packed);
    machine.source[14] = UBYTE(crc >> 8);
    machine.source[15] = UBYTE(crc);
    guard(machine.output + capacity);
    SLONG decoded = UnpackM1(machine.source, machine.output, length, capacity);
    checkGuard(machine.output + capacity, "a separate unpack with its CRC right");
    if (decoded > SLONG(capacity)) std::abort();
  }
  return 0;
}

// Valid packed streams of several kinds to mutate.
void fuzzSeeds(std::vector<std::vector<uint8_t>>& seeds) {
  std::mt19937 rng(7);
  std::vector<std::vector<uint8_t>> inputs;
  inputs.push_back({});
  inputs.push_back({'A'});
  std::string text;
  for (int i = 0; i < 200; ++i) text += "the creature eats the plant and the plant grows " + std::to_string(i % 7) + "\n";
  inputs.emplace_back(text.begin(), text.end());
  std::vector<uint8_t> runs;
  for (int i = 0; i < 3000; ++i) runs.push_back(uint8_t((i / 97) * 3));
  inputs.push_back(runs);
  std::vector<uint8_t> noise(2000);
  for (auto& b : noise) b = uint8_t(rng());
  inputs.push_back(noise);
  tools::RncPackOptions small;
  small.chunkBytes = 500;
  for (const auto& in : inputs) {
    for (const tools::RncPackOptions& o : {tools::RncPackOptions(), small}) {
      std::vector<uint8_t> packed;
      if (tools::rncPack(in.data(), in.size(), packed, o)) seeds.push_back(packed);
    }
  }
}
