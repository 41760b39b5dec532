// Sample banks: loading a bank of the current sound type, plain and packed, its messages, and the
// refusal of every malformed SOUND.DAT with the state left as "no bank loaded".
#include <cstring>
#include <functional>

#include "SOUNDLIB/sound_fixture.h"
#include "tools/lib/rnc_pack.h"

namespace {

// Reads 4 little-endian bytes at the given offset.
uint32_t rd32(const std::vector<uint8_t>& v, size_t at) {
  return uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 | uint32_t(v[at + 3]) << 24;
}
// Writes x as 4 little-endian bytes at the given offset.
void wr32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}
// The 16-byte entry of a bank for the 1622 type (index 2).
size_t entryAt(const std::vector<uint8_t>& dat, int bank) { return rd32(dat, dat.size() - 4) + 18 + 144 * bank + 32; }

class BankTest : public SoundTest {
 public:
  // Every bank gets n samples for sound type 2 only. pack sets whether the blocks are stored
  // packed.
  std::vector<uint8_t> dat(int banks = 2, int n = 5, bool pack = false) {
    std::vector<tools::SoundDatBank> b;
    b.resize(size_t(banks));
    for (auto& bank : b) bank[2] = samples(n);
    return tools::soundDat(b, pack);
  }
  void startWith(const std::vector<uint8_t>& file) {
    putDriver();
    put("sound/SOUND.DAT", file);
    start(options());
    ASSERT_EQ(GetSoundInstalled(), 1);
  }
  // Returns the text LoadSounds printed, and its result if one is asked for.
  std::string load(UBYTE bank, UBYTE* result = nullptr) {
    capture();
    UBYTE r = LoadSounds(bank);
    if (result) *result = r;
    return captured();
  }
};

TEST_F(BankTest, LoadsABankAndRefusesInOrder) {
  putDriver();
  put("sound/SOUND.DAT", dat());
  _DebugAudio = 1;
  capture();
  // Before start the load is refused as "not installed". LoadSounds returns 0 when it passes and 1
  // when it is refused.
  EXPECT_EQ(LoadSounds(0), 1);
  EXPECT_EQ(captured(), "MW42 - load sound bank 0\nMW47 - load sound bank - failed - Sound not installed\n");

  start(options());
  UBYTE r;
  EXPECT_EQ(load(1, &r), "MW42 - load sound bank 1\nMW45 - load sound bank - passed\n");
  EXPECT_EQ(r, 0);
  EXPECT_EQ(GetNumberOfSamples(), 5);
  EXPECT_EQ(_CurrentSoundBank, 1);
  ULONG length = 0;
  const UBYTE* im = SampleImage(3, &length);
  ASSERT_NE(im, nullptr);
  auto expected = image();
  EXPECT_EQ(0, std::memcmp(im, expected.data(), expected.size()));
  // With five samples, index 6 has no image. The next test gets an image for index 7 out of seven
  // samples.
  EXPECT_EQ(SampleImage(6, nullptr), nullptr);

  SampleInfo* v = PlaySample(77, 1, 100, 64, 100, -1, 1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(load(1, &r), "MW42 - load sound bank 1\nMW47 - load sound bank - failed - already loaded\n");
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(IsSamplePlaying(77, 1, nullptr)) << "the refused load stops nothing";

  // dat() makes banks 0 and 1 only, so bank 2 is not found.
  EXPECT_EQ(load(2), "MW42 - load sound bank 2\nMW43 - load sound bank - failed - bank not found\n");
  _DisableLoadSounds = 1;
  EXPECT_EQ(load(0), "MW42 - load sound bank 0\nMW47 - load sound bank - failed - LoadSounds disabled\n");
  _DisableLoadSounds = 0;
  std::filesystem::remove(root_ / "sound/SOUND.DAT");
  EXPECT_EQ(load(0), "MW42 - load sound bank 0\nMW46 - load sound bank - failed - no sound.dat\n");
  // The missing-file load, unlike "already loaded", stops the sample that is playing.
  EXPECT_FALSE(IsSamplePlaying(77, 1, nullptr)) << "a load that gets as far as the file stops every sample";
}

TEST_F(BankTest, PackedBlocksAreUnpacked) {
  auto file = dat(1, 7, true);
  // Both blocks of the bank begin with the RNC method-1 header.
  uint32_t tableOffset = rd32(file, entryAt(file, 0)), dataOffset = rd32(file, entryAt(file, 0) + 4);
  ASSERT_EQ(0, std::memcmp(&file[tableOffset], "RNC\x01", 4));
  ASSERT_EQ(0, std::memcmp(&file[dataOffset], "RNC\x01", 4));
  startWith(file);
  UBYTE r;
  load(0, &r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(GetNumberOfSamples(), 7);
  ULONG length = 0;
  const UBYTE* im = SampleImage(7, &length);
  auto expected = image();
  ASSERT_NE(im, nullptr);
  EXPECT_EQ(length, expected.size()) << "the last image runs to the end of the data";
  EXPECT_EQ(0, std::memcmp(im, expected.data(), expected.size()));
}

TEST_F(BankTest, CorruptPackedDataFailsTheLoad) {
  auto file = dat(2, 5, true);
  const size_t e = entryAt(file, 1);
  const uint32_t data = rd32(file, e + 4), size = rd32(file, e + 12);
  // Every 7th byte of the packed block is flipped, starting at byte 18 so the header stays intact.
  // Bank 0 is loaded first so the test can watch the failed load clear it.
  for (uint32_t i = 18; i < size; i += 7) file[data + i] ^= 0x5A;  // the packed stream, not its header
  startWith(file);
  UBYTE r;
  load(0, &r);
  ASSERT_EQ(r, 0);
  EXPECT_EQ(load(1, &r), "MW42 - load sound bank 1\nMW44 - load sound bank - failed - cannot allocate\n");
  EXPECT_EQ(GetNumberOfSamples(), 0);
  // 255 marks that no bank is loaded.
  EXPECT_EQ(_CurrentSoundBank, 255);
}

TEST_F(BankTest, AbsentTypeFailsAsCannotAllocate) {
  auto file = dat();
  // A data offset of all ones for bank 1's type-2 entry fails the load as "cannot allocate".
  wr32(file, entryAt(file, 1) + 4, 0xFFFFFFFFu);
  startWith(file);
  EXPECT_EQ(load(1), "MW42 - load sound bank 1\nMW44 - load sound bank - failed - cannot allocate\n");
}

TEST_F(BankTest, MalformedBanksAreRefusedAndLeaveNoBankLoaded) {
  const auto good = dat();
  const size_t e = entryAt(good, 1);
  const uint32_t table = rd32(good, e), data = rd32(good, e + 4);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
    bool keepsOld = false;  // refused from the entry alone, before the old bank is cleared
  };
  // Table records are 32 bytes long. Record 1's name is 18 bytes at table + 32, and record 2's
  // image offset is at table + 64 + 18. Only the two cases marked keepsOld are refused from the
  // entry alone.
  const Case cases[] = {
      {"table size not a multiple of 32", [&](auto& f) { wr32(f, e + 8, rd32(f, e + 8) - 1); }},
      {"table smaller than record 0", [&](auto& f) { wr32(f, e + 8, 16); }},
      {"a name without its end", [&](auto& f) { std::memset(&f[table + 32], 'a', 18); }},
      {"an image offset past the data", [&](auto& f) { wr32(f, table + 64 + 18, rd32(f, e + 12)); }},
      {"a negative image offset", [&](auto& f) { wr32(f, table + 64 + 18, 0xFFFFFFF0u); }},
      {"data running past the file", [&](auto& f) { wr32(f, e + 12, 0x7FFFFFF0u); }, true},
      {"table offset past the file", [&](auto& f) { wr32(f, e, 0x7FFFFFF0u); }, true},
      {"data larger than the trailer's size", [&](auto& f) { wr32(f, e + 12, rd32(f, e + 12) + 64); }},
      {"a packed block longer than its buffer",
       [&](auto& f) {
         // The data block turned into an RNC header that announces more than the buffer holds.
         std::memcpy(&f[data], "RNC\x01\x00\x10\x00\x00", 8);
       }},
      {"a block shorter than its header", [&](auto& f) { wr32(f, e + 12, 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSoundLibrary();
    auto file = good;
    c.spoil(file);
    // Each case starts from a reset library with bank 0 loaded, then loads the spoiled bank 1.
    startWith(file);
    UBYTE r;
    load(0, &r);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(load(1, &r), "MW42 - load sound bank 1\nMW44 - load sound bank - failed - cannot allocate\n");
    EXPECT_EQ(r, 1);
    // A refused bank leaves sound usable.
    EXPECT_EQ(GetSoundAble(), 1);
    if (c.keepsOld) {
      EXPECT_EQ(GetNumberOfSamples(), 5);
      EXPECT_EQ(_CurrentSoundBank, 0);
      continue;
    }
    EXPECT_EQ(GetNumberOfSamples(), 0);
    EXPECT_EQ(_CurrentSoundBank, 255);
    // With no bank loaded, PlaySample returns null.
    EXPECT_EQ(PlaySample(5, 1, 127, 64, 100, 0, 1), nullptr);
    // The old bank is gone, so it can be loaded again.
    EXPECT_EQ(load(0, &r), "MW42 - load sound bank 0\nMW45 - load sound bank - passed\n");
    EXPECT_EQ(GetNumberOfSamples(), 5);
  }
}

TEST_F(BankTest, MalformedDirectoriesFindNoBank) {
  const auto good = dat();
  const uint32_t dir = rd32(good, good.size() - 4);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
  };
  const Case cases[] = {
      {"directory offset past the file", [&](auto& f) { wr32(f, f.size() - 4, uint32_t(f.size())); }},
      {"negative directory offset", [&](auto& f) { wr32(f, f.size() - 4, 0x80000000u); }},
      {"a bank count beyond the entries", [&](auto& f) { f[dir + 4] = 0xFF; f[dir + 5] = 0xFF; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSoundLibrary();
    auto file = good;
    c.spoil(file);
    startWith(file);
    // The bank-count case asks for bank 11, which lies inside the false count of 0xFFFF but past
    // the two real entries. The other cases ask for bank 1.
    EXPECT_EQ(load(1 + (c.what[0] == 'a' ? 10 : 0)),
              std::string("MW42 - load sound bank ") + (c.what[0] == 'a' ? "11" : "1") +
                  "\nMW43 - load sound bank - failed - bank not found\n");
  }
  // A trailer that cannot be read gives no usable sound type at all.
  ResetSoundLibrary();
  putDriver();
  // A SOUND.DAT of 40 zero bytes leaves sound not installed.
  put("sound/SOUND.DAT", std::vector<uint8_t>(40, 0));
  start(options());
  EXPECT_EQ(GetSoundInstalled(), 0);
}

}  // namespace
