// Video playback: the glue's calls, placement, skipping and failures with a fake kit, and one
// generated Smacker file decoded through the real kit.
#include "kal/display/video.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/screen/display_fixture.h"
#include "platform/drivers/ail.h"
#include "tools/lib/smacker_writer.h"
#include "tools/lib/sound_writer.h"

namespace {

struct Fake {
  std::vector<std::string> calls;
  pc::smack::Video video;
  bool openFails = false;
  ULONG framesDecodable = 1000;
  ULONG decoded = 0;
  ULONG waits = 0;       // non-zero answers of each wait before it answers 0
  UBYTE* target = nullptr;
  ULONG tLeft = 0, tTop = 0, tWidth = 0;
  std::vector<UBYTE> palettesShown;  // smkPalette[0] when each frame was moved past
  std::vector<UBYTE> paletteAtDecode;  // the VGA's entry 0 (red) as each frame was decoded
  int clickAtFrame = -1;
};
Fake* fake = nullptr;

const SmackKit fakeKit = {
    [](void*, ULONG) { fake->calls.push_back("sound"); },
    [](const char* name, ULONG flags, SLONG extra) -> pc::smack::Video* {
      fake->calls.push_back(std::string("open ") + name + " " + std::to_string(flags) + " " + std::to_string(extra));
      // Frame n's palette has entry 0 = (n, 70, 0); the record holds frame 0's once open.
      fake->video.Palette[0] = 0;
      fake->video.Palette[1] = 70;
      return fake->openFails ? nullptr : &fake->video;
    },
    [](pc::smack::Video*, ULONG l, ULONG t, ULONG w, ULONG h, UBYTE* b, ULONG) {
      fake->calls.push_back("buffer " + std::to_string(l) + "," + std::to_string(t) + " " + std::to_string(w) + "x" +
                            std::to_string(h));
      fake->target = b;
      fake->tLeft = l;
      fake->tTop = t;
      fake->tWidth = w;
    },
    [](pc::smack::Video* v) -> BBOOL {
      fake->calls.push_back("frame");
      if (fake->decoded >= fake->framesDecodable) return 0;
      UBYTE dac[768];
      LqPaletteGet(dac);
      fake->paletteAtDecode.push_back(dac[0]);
      ++fake->decoded;
      // Frame n shows colour n + 1 everywhere; decoding it brings frame n + 1's palette.
      for (ULONG y = 0; y < v->Height; ++y)
        for (ULONG x = 0; x < v->Width; ++x)
          fake->target[(fake->tTop + y) * fake->tWidth + fake->tLeft + x] = UBYTE(fake->decoded);
      v->Palette[0] = UBYTE(fake->decoded);
      v->Palette[1] = 70;
      return 1;
    },
    [](pc::smack::Video*) {
      fake->calls.push_back("next");
      fake->palettesShown.push_back(smkPalette[0]);
      if (int(fake->decoded) == fake->clickAtFrame) _lqDisplay.MLeftButton = 1;
    },
    [](pc::smack::Video*) -> ULONG {
      fake->calls.push_back("wait");
      if (fake->waits == 0) return 0;
      --fake->waits;
      return 1;
    },
    [](pc::smack::Video*) { fake->calls.push_back("close"); },
};

class PlaybackTest : public display_test::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, 640, 480, nullptr), 1);
    _lqDisplay.WScreen = work;
    std::memset(work, 0, 640 * 480);
    fake = &f;
    smackKit = fakeKit;
    f.video.Width = 320;
    f.video.Height = 200;
    f.video.Frames = 3;
  }
  void TearDown() override {
    smackKit = defaultSmackKit;
    fake = nullptr;
    std::memset(_lqKeyOn, 0, sizeof _lqKeyOn);
    DisplayTest::TearDown();
  }
  UBYTE workAt(int x, int y) const { return work[y * 640 + x]; }
  Fake f;
};

TEST_F(PlaybackTest, TheDirectPathDecodesIntoTheWorkScreenFrameByFrame) {
  f.waits = 1;
  EXPECT_EQ(play_smk("anims\\kalwin.smk", 0, 0x100), 1);  // not in mode 1: the bit is dropped
  const std::vector<std::string> want = {"open anims\\kalwin.smk 0 -1", "buffer 160,140 640x480", "frame", "next",
                                         "wait", "wait", "frame", "next", "wait", "frame", "next", "wait", "close"};
  EXPECT_EQ(f.calls, want);
  EXPECT_EQ(workAt(160, 140), 3);
  EXPECT_EQ(workAt(479, 339), 3);
  EXPECT_EQ(workAt(159, 140), 0);
  EXPECT_EQ(workAt(480, 339), 0);
  // Each frame shows in the palette the record held before it was decoded: its own.
  EXPECT_EQ(f.palettesShown, (std::vector<UBYTE>{0, 1, 2}));
  EXPECT_EQ(smkPalette[1], 63);  // components are limited to the VGA's 0..63
}

TEST_F(PlaybackTest, InTheLowResolutionModeAVideoCanGoStraightToVideoMemory) {
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_320_200_8, 320, 200, nullptr), 1);
  f.video.Width = 160;
  f.video.Height = 100;
  f.video.Frames = 2;
  UBYTE before[768] = {50};  // what the screen showed before
  LqPaletteSet(before);
  EXPECT_EQ(play_smk("v.smk", 0, 0x100), 1);
  EXPECT_EQ(f.calls[1], "buffer 80,50 320x200");
  EXPECT_EQ(f.target, pc::memPtr(pc::kVideoWindow, 64000));
  EXPECT_EQ(f.target[50 * 320 + 80], 2);
  EXPECT_EQ(f.target[49 * 320 + 80], 0);
  // Decoded straight into video memory, each frame finds its own palette already set.
  EXPECT_EQ(f.paletteAtDecode, (std::vector<UBYTE>{0, 1}));
  EXPECT_EQ(f.palettesShown, (std::vector<UBYTE>{0, 1}));
}

TEST_F(PlaybackTest, TheDoubledPathCentresTheVideoOnTheWholeScreen) {
  f.video.Frames = 1;
  EXPECT_EQ(play_smk("intro\\kalintro.smk", 0, 0x84), 1);
  EXPECT_EQ(f.calls[1], "buffer 0,0 320x200");
  for (int y : {0, 39, 440, 479}) EXPECT_EQ(workAt(320, y), 0) << y;
  for (int y : {40, 439})
    for (int x : {0, 639}) EXPECT_EQ(workAt(x, y), 1) << x << "," << y;
  EXPECT_EQ(f.palettesShown, (std::vector<UBYTE>{0})) << "the first frame in the palette of the opened file";
}

TEST_F(PlaybackTest, DoublingAFrameWhoseWidthIsNotAMultipleOfFour) {
  const UBYTE frame[2 * 6] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  copy_to_screen(frame, 6, 2, 0x84);
  // 12 x 4 pixels centred: columns 314..325, rows 238..241.
  EXPECT_EQ(workAt(313, 238), 0);
  EXPECT_EQ(workAt(314, 238), 1);
  EXPECT_EQ(workAt(315, 239), 1);
  EXPECT_EQ(workAt(325, 239), 6);
  EXPECT_EQ(workAt(326, 239), 0);
  EXPECT_EQ(workAt(325, 241), 12);
  EXPECT_EQ(workAt(325, 242), 0);
}

struct SkipCase {
  const char* name;
  SLONG flags;
  bool escape;
  int clickAtFrame;
  ULONG waits;
  ULONG framesPlayed;
};

class PlaybackSkipTest : public PlaybackTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(PlaybackSkipTest, EscapeOrAClickEndsTheVideoAtTheNextWait) {
  const SkipCase& c = GetParam();
  f.video.Frames = 5;
  f.clickAtFrame = c.clickAtFrame;
  f.waits = c.waits;
  _lqDisplay.MLeftButton = 1;  // a click before the video does not count
  if (c.escape) _lqKeyOn[1] = 1;
  EXPECT_EQ(play_smk("v.smk", 0, c.flags), 1);
  EXPECT_EQ(f.decoded, c.framesPlayed);
  EXPECT_EQ(f.calls.back(), "close");
}

INSTANTIATE_TEST_SUITE_P(
    Skipping, PlaybackSkipTest,
    ::testing::Values(SkipCase{"Escape", 0, true, -1, 100, 1}, SkipCase{"EscapeWithoutTimeToWait", 0, true, -1, 0, 1},
                      SkipCase{"ClickDuringTheVideo", 0, false, 2, 100, 2},
                      SkipCase{"ClickWithoutTimeToWait", 0x84, false, 3, 0, 3},
                      SkipCase{"NoSkipping", 0x002, true, 2, 0, 5}, SkipCase{"Played", 0, false, -1, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaybackTest, FailuresCloseTheVideoAndReportNothingPlayed) {
  f.openFails = true;
  EXPECT_EQ(play_smk("missing.smk", 0, 0), 0);
  EXPECT_EQ(f.calls, std::vector<std::string>{"open missing.smk 0 -1"});

  struct Size {
    ULONG w, h;
    SLONG flags;
  };
  for (const Size& s : {Size{641, 100, 0}, Size{100, 481, 0}, Size{321, 100, 0x84}, Size{100, 241, 0x84},
                        Size{0x10000, 0x10000, 0x84}}) {
    Fake other;
    fake = &other;
    other.video.Width = s.w;
    other.video.Height = s.h;
    other.video.Frames = 2;
    EXPECT_EQ(play_smk("big.smk", 0, s.flags), 0) << s.w << "x" << s.h;
    EXPECT_EQ(other.calls.back(), "close");
    EXPECT_EQ(other.decoded, 0u);
  }
}

TEST_F(PlaybackTest, AFileWithFewerFramesThanItsHeaderSaysEndsCleanly) {
  f.video.Frames = 50;
  f.framesDecodable = 2;
  EXPECT_EQ(play_smk("short.smk", 0, 0x84), 1);
  EXPECT_EQ(f.decoded, 2u);
  EXPECT_EQ(f.calls.back(), "close");
  f.calls.clear();
  f.video.Frames = 0;
  EXPECT_EQ(play_smk("empty.smk", 0, 0), 1);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"open empty.smk 0 -1", "buffer 160,140 640x480", "close"}));
}

// A generated file through FFmpeg: its size, frame count, palette and pixels.
TEST_F(PlaybackTest, AGeneratedSmackerFilePlaysThroughTheKit) {
  smackKit = defaultSmackKit;
  tools::SmackerVideo v;
  v.width = 16;
  v.height = 8;
  v.msPerFrame = 50;
  for (int n = 0; n < 3; ++n) {
    tools::SmackerFrame fr;
    fr.pixels.resize(16 * 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) fr.pixels[y * 16 + x] = UBYTE(10 * n + (x / 4) + 4 * (y / 4) + 1);
    if (n != 1) {
      fr.palette.resize(768);
      for (int c = 0; c < 768; ++c) fr.palette[c] = UBYTE((c + n * 7) % 64);
    }
    v.frames.push_back(fr);
  }
  std::vector<uint8_t> bytes;
  std::string why;
  ASSERT_TRUE(tools::buildSmacker(v, bytes, &why)) << why;
  put("anims/test.smk", bytes);

  pc::smack::Video* video = pc::smack::open("anims\\test.smk");
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->Width, 16u);
  EXPECT_EQ(video->Height, 8u);
  EXPECT_EQ(video->Frames, 3u);
  std::vector<UBYTE> target(20 * 10, 0xEE);
  pc::smack::toBuffer(video, 2, 1, 20, 10, target.data());
  for (int n = 0; n < 3; ++n) {
    // Before each frame is decoded the record holds that frame's palette, the first frame's as
    // soon as the file is open; frame 1 keeps frame 0's.
    const int p = n == 1 ? 0 : n;
    EXPECT_EQ(video->Palette[0], (p * 7) % 64) << n;
    EXPECT_EQ(video->Palette[100], (100 + p * 7) % 64) << n;
    ASSERT_TRUE(pc::smack::doFrame(video)) << n;
    EXPECT_EQ(target[1 * 20 + 2], 10 * n + 1) << n;
    EXPECT_EQ(target[1 * 20 + 17], 10 * n + 4) << n;
    EXPECT_EQ(target[8 * 20 + 17], 10 * n + 8) << n;
    EXPECT_EQ(target[0], 0xEE);
    EXPECT_EQ(target[9 * 20 + 19], 0xEE);
    pc::smack::nextFrame(video);
  }
  EXPECT_FALSE(pc::smack::doFrame(video));
  EXPECT_EQ(video->Palette[0], 14) << "the last frame's palette stays";
  pc::smack::close(video);

  // Through the glue onto the work screen, doubled and centred.
  _lqDisplay.MLeftButton = 0;
  EXPECT_EQ(play_smk("anims\\test.smk", 0, 0x84), 1);
  EXPECT_EQ(workAt(304, 232), 21);  // the last frame's first block: (640 - 32) / 2, (480 - 16) / 2
  EXPECT_EQ(workAt(335, 247), 28);
  EXPECT_EQ(workAt(303, 232), 0);
  EXPECT_EQ(smkPalette[0], 14);
  EXPECT_EQ(pc::smack::open("anims\\missing.smk"), nullptr);
}

// A video with a sound track plays it through the sound layer: the track is decoded when the
// video opens with sound and a driver, starts with the first frame and stops when it closes.
TEST_F(PlaybackTest, AVideosSoundPlaysThroughTheSoundDriverFromItsFirstFrame) {
  smackKit = defaultSmackKit;
  tools::SmackerVideo v;
  v.width = v.height = 8;
  v.msPerFrame = 100;
  for (int n = 0; n < 4; ++n) {
    tools::SmackerFrame fr;
    fr.pixels.assign(64, UBYTE(n + 1));
    if (n == 0) fr.palette.assign(768, 20);
    v.frames.push_back(fr);
  }
  tools::SmackerVideo silent = v;
  v.audioRate = 22050;
  v.audio = tools::synthSound(1, 22050, 400);
  std::vector<uint8_t> bytes;
  std::string why;
  ASSERT_TRUE(tools::buildSmacker(v, bytes, &why)) << why;
  put("anims/sound.smk", bytes);
  ASSERT_TRUE(tools::buildSmacker(silent, bytes, &why)) << why;
  put("anims/silent.smk", bytes);
  put("T.DIG", std::string("d"));
  AIL_startup();
  AIL_set_driver_directory(".");
  HDIGDRIVER driver = AIL_install_DIG_driver_file("T.DIG", nullptr);
  ASSERT_NE(driver, nullptr);
  pc::smack::useSound(driver);
  struct Case {
    const char* name;
    bool withSound;
    bool heard;
  };
  for (const Case& c : {Case{"anims\\sound.smk", true, true}, Case{"anims\\sound.smk", false, false},
                        Case{"anims\\silent.smk", true, false}}) {
    pc::smack::Video* video = pc::smack::open(c.name, c.withSound);
    ASSERT_NE(video, nullptr) << c.name;
    EXPECT_FALSE(pc::smack::soundPlaying(video)) << c.name;  // not before the first picture
    std::vector<UBYTE> target(64);
    pc::smack::toBuffer(video, 0, 0, 8, 8, target.data());
    ASSERT_TRUE(pc::smack::doFrame(video));
    EXPECT_EQ(target[0], 1);
    EXPECT_EQ(pc::smack::soundPlaying(video), c.heard) << c.name << " " << c.withSound;
    pc::smack::close(video);
  }
  pc::smack::useSound(nullptr);
  AIL_shutdown();
}

}  // namespace
