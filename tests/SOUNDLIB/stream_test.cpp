// Streamed sound and Microsoft ADPCM: decoding fixtures against values worked out by hand, the
// refusal of malformed files, and plain streams with their passes.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "SOUNDLIB/adpcm.h"
#include "SOUNDLIB/sound_fixture.h"

namespace {

std::vector<uint8_t> monoBlocks() {
  return {
      // Pair 0 (256, 0), delta 16, first sample 100, second 50; codes 1, 2, -1, -8, 1, 1.
      0, 16, 0, 100, 0, 50, 0, 0x12, 0xF8, 0x11,
      // Pair 1 (512, -256), delta 20, first 1000, second 900; codes 7, 0, 0, -1, 0, 0.
      1, 20, 0, 0xE8, 0x03, 0x84, 0x03, 0x70, 0x0F, 0x00,
  };
}

class StreamTest : public SoundTest {
 public:
  void SetUp() override {
    SoundTest::SetUp();
    putDriver();
    putSoundDat();
    AudioInitOptions o = options();
    o.InitStreamedSound = 1;
    start(o);
  }
  void TearDown() override {
    close_adpcm_file();
    SoundTest::TearDown();
  }
  std::vector<SWORD> block() {
    UBYTE src[kAdpcmSourceSize];
    SWORD out[1024];
    ULONG n = get_adpcm_block(src, out);
    return std::vector<SWORD>(out, out + n / 2);
  }
};

// Setting the stream up leaves standard output unbuffered: a message written without a flush is
// at once on the file behind it.
TEST_F(StreamTest, SettingUpLeavesStandardOutputUnbuffered) {
  ASSERT_EQ(_StreamedSoundAble, 1);
  std::fflush(stdout);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int saved = dup(1);
  dup2(fds[1], 1);
  std::fputs("MW", stdout);
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  char got[8] = {};
  const ssize_t n = read(fds[0], got, sizeof got);
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  close(fds[0]);
  close(fds[1]);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(std::string(got), "MW");
}

TEST_F(StreamTest, DecodesMonoBlocksByThePublishedRules) {
  put("m.wav", tools::adpcmWav(1, 22050, 10, 14, monoBlocks()));
  ULONG blockSize = 0, decoded = 0;
  ASSERT_EQ(open_adpcm_file("m.wav", &blockSize, &decoded), 14u);
  EXPECT_EQ(blockSize, 10u);
  EXPECT_EQ(decoded, 16u) << "8 samples a block";
  // 100 + 16, 116 + 32, 148 - 16, 132 - 128 (delta 16 x 768 >> 8 = 48), 4 + 48, 52 + 43.
  EXPECT_EQ(block(), (std::vector<SWORD>{50, 100, 116, 148, 132, 4, 52, 95}));
  // Predictions (2 x 1000 - 900 = 1100, ...) with deltas 20, 47, 42, 37, 33; cut at 14 samples.
  EXPECT_EQ(block(), (std::vector<SWORD>{900, 1000, 1240, 1480, 1720, 1923, 0, 0}));
  EXPECT_TRUE(block().empty());
}

// The chunks are walked in the file's order: a "fact" chunk after the data is found as well, and
// the file is still read from its data.
TEST_F(StreamTest, FactChunkAfterTheDataIsFound) {
  const auto plain = tools::adpcmWav(1, 22050, 10, 14, monoBlocks());
  // RIFF header 12 bytes, "fmt " chunk 8 + 50, "fact" chunk 12, then the data chunk.
  std::vector<uint8_t> moved(plain.begin(), plain.begin() + 70);
  moved.insert(moved.end(), plain.begin() + 82, plain.end());
  moved.insert(moved.end(), plain.begin() + 70, plain.begin() + 82);
  ASSERT_EQ(moved.size(), plain.size());
  put("late.wav", moved);
  ULONG blockSize = 0, decoded = 0;
  ASSERT_EQ(open_adpcm_file("late.wav", &blockSize, &decoded), 14u);
  EXPECT_EQ(block(), (std::vector<SWORD>{50, 100, 116, 148, 132, 4, 52, 95}));
  EXPECT_EQ(block(), (std::vector<SWORD>{900, 1000, 1240, 1480, 1720, 1923, 0, 0}));
  EXPECT_TRUE(block().empty());
  close_adpcm_file();

  // After the data, a chunk running past the file ends the walk: the fact chunk before it counts.
  auto tail = plain;
  tail.insert(tail.end(), {'L', 'I', 'S', 'T', 0xFF, 0xFF, 0, 0});
  put("tail.wav", tail);
  EXPECT_EQ(open_adpcm_file("tail.wav", &blockSize, &decoded), 14u);
}

TEST_F(StreamTest, DecodesStereoBlocksLeftOnTheHighNibble) {
  const std::vector<uint8_t> b = {0, 0, 16, 0, 32, 0, 10, 0, 0xF6, 0xFF, 5, 0, 0xFB, 0xFF, 0x1F};
  put("s.wav", tools::adpcmWav(2, 22050, 15, 3, b));
  ULONG blockSize = 0, decoded = 0;
  ASSERT_EQ(open_adpcm_file("s.wav", &blockSize, &decoded), 3u);
  EXPECT_EQ(decoded, 12u);
  EXPECT_EQ(block(), (std::vector<SWORD>{5, -5, 10, -10, 26, -42}));
}

TEST_F(StreamTest, SamplesClampToSixteenBits) {
  const std::vector<uint8_t> b = {0, 0xE8, 0x03, 0x00, 0x7D, 0, 0, 0x79, 0x90};
  // Pair 0, delta 1000, first 32000: 32000 + 7000 clamps to 32767; then code -7 with delta
  // 1000 x 614 >> 8 = 2398: 32767 - 16786 = 15981; again with 2398 x 614 >> 8 = 5751:
  // 15981 - 40257 = -24276; code 0 keeps it.
  put("c.wav", tools::adpcmWav(1, 22050, 9, 6, b));
  ULONG bs, ds;
  ASSERT_EQ(open_adpcm_file("c.wav", &bs, &ds), 6u);
  EXPECT_EQ(block(), (std::vector<SWORD>{0, 32000, 32767, 15981, -24276, -24276}));
}

TEST_F(StreamTest, MalformedAdpcmFilesAreRefused) {
  const auto good = tools::adpcmWav(1, 22050, 10, 14, monoBlocks());
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
    bool opens;  // opens, but its block is refused
  };
  const Case cases[] = {
      {"more coefficient pairs than the table", [](auto& f) { f[20 + 20] = 40; }, false},
      {"an fmt chunk shorter than 22 bytes", [](auto& f) { f[16] = 20; }, false},
      {"a chunk running past the file", [](auto& f) { f[f.size() - 20 - 4 + 2] = 0x7F; }, false},
      {"a block align too small for the header", [](auto& f) { f[20 + 12] = 7; }, false},
      {"not ADPCM", [](auto& f) { f[20] = 1; }, false},
      {"eight bits a sample", [](auto& f) { f[20 + 14] = 8; }, false},
      {"no fact chunk", [](auto& f) { std::memcpy(&f[20 + 50], "junk", 4); }, false},
      {"a predictor index naming no pair", [](auto& f) { f[f.size() - 20] = 7; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = good;
    c.spoil(file);
    put("bad.wav", file);
    ULONG bs = 0, ds = 0;
    ULONG total = open_adpcm_file("bad.wav", &bs, &ds);
    EXPECT_EQ(total != 0, c.opens);
    if (total) {
      EXPECT_TRUE(block().empty());
    }
    close_adpcm_file();
  }
}

TEST_F(StreamTest, PlainStreamPlaysItsPasses) {
  std::vector<uint8_t> raw(20000);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i * 7);
  put("speech/nintro04.raw", raw);
  PlayStreamedSample("speech\\nintro04.raw", 1622, 0, 0);
  EXPECT_FALSE(StreamedSampleFinished());
  MonitorStreamedSoundTrack();
  EXPECT_EQ(GetStreamedSoundPosition(), 0u);
  MonitorStreamedSoundTrack();
  EXPECT_TRUE(StreamedSampleFinished()) << "the last, partly filled buffer closes the file";

  // Three passes of 10000 bytes: 16384 + 13616 bytes, without a gap at the rewinds.
  raw.resize(10000);
  put("speech/nintro04.raw", raw);
  PlayStreamedSample("speech\\nintro04.raw", 1622, 2, 0);
  MonitorStreamedSoundTrack();
  EXPECT_FALSE(StreamedSampleFinished());
  MonitorStreamedSoundTrack();
  EXPECT_TRUE(StreamedSampleFinished());

  PlayStreamedSample("speech\\nintro04.raw", 1622, -1, 0);
  for (int i = 0; i < 40; ++i) {
    MonitorStreamedSoundTrack();
    host->ticks += 20;
    pc::audio::serve();
  }
  EXPECT_FALSE(StreamedSampleFinished()) << "endless";
  StopStreamedSample();
  EXPECT_TRUE(StreamedSampleFinished());

  PlayStreamedSample("speech\\nintro04.raw", 822, 0, 0);
  EXPECT_TRUE(StreamedSampleFinished()) << "8-bit streams only as a mixed pair";
}

}  // namespace

namespace {

// A mixed pair, stereo 16-bit: the left channel holds track 1 at 1000, the right track 2 at -1000.
std::vector<uint8_t> mixedPair() {
  std::vector<uint8_t> raw;
  for (int i = 0; i < 4096; ++i)
    for (int16_t v : {int16_t(1000), int16_t(-1000)}) {
      raw.push_back(uint8_t(v));
      raw.push_back(uint8_t(uint16_t(v) >> 8));
    }
  return raw;
}

// The monitor's pan report on a mixed pair: the game's build reports after it mixes a buffer; the
// credits program's build reports before, with a blank before the line end. What they mix is the
// same.
struct MixedPairCase {
  const char* build;
  UBYTE reportFirst;
  const char* atStart;    // the report of the first monitor call
  const char* afterSwap;  // after a swap to track 2 at 128
  const char* fading;     // 200 ticks into the fade back to track 1
};

class MixedPairTest : public StreamTest, public ::testing::WithParamInterface<MixedPairCase> {};

TEST_P(MixedPairTest, PlaysOneTrackAndCrossFadesToTheOther) {
  const MixedPairCase& c = GetParam();
  _MixedPanReportFirst = c.reportFirst;
  put("pair.raw", mixedPair());
  pc::audio::serve();
  pc::audio::keepMix(true);
  PlayStreamedSample("pair.raw", 1622, -1, 2 | 4);
  capture();
  MonitorStreamedSoundTrack();
  EXPECT_EQ(captured(), c.atStart);
  host->ticks += 10;
  pc::audio::serve();
  const auto& mix = pc::audio::keptMix();
  ASSERT_GE(mix.size(), 200u);
  EXPECT_EQ(mix[0], 1000) << "track 1 alone";
  EXPECT_EQ(mix[101], 1000);

  SwapStreamedSoundTrack(2, 128);
  capture();
  MonitorStreamedSoundTrack();
  EXPECT_EQ(captured(), c.afterSwap);
  _DisableDangerMusic = 1;
  SwapStreamedSoundTrack(2, 10);  // with danger music off the first track is the target
  capture();
  host->ticks += 200;
  pc::audio::serve();
  MonitorStreamedSoundTrack();
  EXPECT_EQ(captured(), c.fading);
  pc::audio::keepMix(false);
  StopStreamedSample();
}

INSTANTIATE_TEST_SUITE_P(
    Builds, MixedPairTest,
    ::testing::Values(MixedPairCase{"Game", 0, "Pan Position = 0, pan target = 0, pan direction = 0\n",
                                    "Pan Position = 128, pan target = 128, pan direction = 0\n",
                                    "Pan Position = 127, pan target = 0, pan direction = -1\n"},
                      MixedPairCase{"Credits", 1, "Pan Position = 0, pan target = 0, pan direction = 0 \n",
                                    "Pan Position = 0, pan target = 128, pan direction = 128 \n",
                                    "Pan Position = 128, pan target = 0, pan direction = -1 \n"}),
    [](const ::testing::TestParamInfo<MixedPairCase>& i) { return std::string(i.param.build); });

// The speed test's file search goes depth first and takes the first matching file of at least
// 5,242,880 bytes; the read of such a file on the virtual drive takes no time, so it is fast.
TEST_F(StreamTest, TheSpeedTestFindsItsLargeFileDepthFirst) {
  namespace fs = std::filesystem;
  auto sized = [&](const std::string& rel, uintmax_t n) {
    put(rel, std::string());
    fs::resize_file(root_ / rel, n);
  };
  sized("disc/a.txt", 10);
  sized("disc/b/small.dat", 5242879);
  sized("disc/b/c/big.dat", 5242880);
  sized("disc/d/other.big", 6000000);
  // The directory search gives DOS names, in capitals.
  EXPECT_STREQ(findfirstfile("disc", "*.dat"), "disc/B/C/BIG.DAT");
  EXPECT_STREQ(findfirstfile("disc/", "*.BIG"), "disc/D/OTHER.BIG");
  EXPECT_STREQ(findfirstfile("disc", "big.???"), "disc/B/C/BIG.DAT");
  EXPECT_EQ(findfirstfile("disc", "*.txt"), nullptr) << "too small";
  EXPECT_EQ(findfirstfile("nowhere", "*.*"), nullptr);
  // A file of exactly 5,242,880 bytes is read whole (the last of the 102400-byte reads is
  // shorter) and passes.
  capture();
  EXPECT_EQ(CDSpeedTest("disc/b/c/big.dat"), 4);
  EXPECT_EQ(CDSpeedTest("disc/b/small.dat"), 255) << "a short read";
  EXPECT_EQ(captured(), "time elapsed between reads = 0\n");
}

}  // namespace
