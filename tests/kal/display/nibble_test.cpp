// Creature banks with four-bit pixels: the repacked bytes of a loaded bank, refusal of banks with
// wider pixels, and the pixels and refresh marks of every creature, range and shadow drawer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/display/nibble.h"
#include "kal/smemory.h"
#include "newmylib/anb_fixture.h"
#include "newmylib/drawers.h"
#include "tests/LIBRARY7/GENERAL/ghost_table.h"

namespace nibble_test {
namespace {

constexpr int kSW = 128, kSH = 64;  // the test screen: 4 x 2 refresh cells
constexpr UBYTE kT = 255;           // the colour left out of test pictures
constexpr UBYTE kBg = 0xEE;

class NibbleTest : public AnbTest {
 protected:
  void SetUp() override {
    AnbTest::SetUp();
    ASSERT_EQ(LqMemorySetup(), 1);
    screen_ = static_cast<UBYTE*>(LqMemoryAlloc(kSW * kSH));
    ASSERT_NE(screen_, nullptr);
    // The checkerboard follows address parity; the screen must start on an even address.
    ASSERT_EQ(reinterpret_cast<uintptr_t>(screen_) & 1, 0u);
    std::memset(screen_, kBg, kSW * kSH);
    savedDisplay_ = _lqDisplay;
    _lqDisplay.WScreen = screen_;
    _lqDisplay.GraphicsScreenWidth = kSW;
    _lqDisplay.GraphicsScreenHeight = kSH;
    setWindow(8, 4, 100, 50);
    _lqDisplay.DrawFlags = 0;
    ghost_.Install();
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    setRefreshTo = 3;
    reallyDraw = 1;
  }
  void TearDown() override {
    ghost_.Restore();
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    reallyDraw = 1;
    _lqDisplay = savedDisplay_;
    AnbTest::TearDown();
  }
  static void setWindow(int x, int y, int w, int h) {
    _lqDisplay.GraphicsWindowX = x;
    _lqDisplay.GraphicsWindowY = y;
    _lqDisplay.GraphicsWindowWidth = w;
    _lqDisplay.GraphicsWindowHeight = h;
  }
  UBYTE at(int x, int y) const { return screen_[y * kSW + x]; }
  static UBYTE ghost(int a, int b) { return UBYTE(a * 3 + b * 7 + 1); }
  // The screen outside the listed pixels is untouched.
  int changedPixels() const {
    int n = 0;
    for (int i = 0; i < kSW * kSH; ++i) n += screen_[i] != kBg;
    return n;
  }
  // A sprite over hand-written stream bytes placed in machine memory.
  TqSprite stream(const std::vector<UBYTE>& bytes, UBYTE w, UBYTE h) {
    TqSprite s{};
    s.Data.addr = pc::memLinear(place(bytes));
    s.SWidth = w;
    s.SHeight = h;
    return s;
  }
  // 5 x 2: row 0 shades 1 2 3 4 5; row 1 two transparent, shades 15 and 0 at columns 2 and 3.
  TqSprite five() { return stream({0x05, 0x12, 0x34, 0x50, 0x00, 0xFE, 0x02, 0xF0, 0x00}, 5, 2); }
  // 8 x 6, all opaque, shade (c + 3r) & 15 at column c of row r.
  TqSprite grid() {
    std::vector<UBYTE> b;
    for (int r = 0; r < 6; ++r) {
      b.push_back(8);
      for (int c = 0; c < 8; c += 2) b.push_back(UBYTE(((c + 3 * r) & 15) << 4 | ((c + 1 + 3 * r) & 15)));
      b.push_back(0);
    }
    return stream(b, 8, 6);
  }
  using Cells = std::vector<std::tuple<int, int, int>>;
  static Cells marked() {
    Cells cells;
    for (int r = 0; r < kRefreshRows; ++r)
      for (int c = 0; c < kRefreshColumns; ++c)
        if (refresh_HR[r][c]) cells.emplace_back(r, c, refresh_HR[r][c]);
    return cells;
  }
  static tools::SpriteImage picture(int w, int h, std::vector<uint8_t> px) { return tools::SpriteImage{w, h, px}; }
  // Sprite 0 2x1 of shade 3, sprite 1 the "five" picture, sprite 2 one pixel of shade 15; frame 0
  // holds sprite 1 at (0, 0) and sprite 2 at (6, 0) (file positions are doubled).
  static tools::AnbDescription tinyBank() {
    tools::AnbDescription d;
    d.transparent = kT;
    d.sprites.push_back(picture(2, 1, {3, 3}));
    d.sprites.push_back(picture(5, 2, {1, 2, 3, 4, 5, kT, kT, 15, 0, kT}));
    d.sprites.push_back(picture(1, 1, {15}));
    d.elements.push_back({1, 0, 0, 0, 0});
    d.elements.push_back({2, 12, 0, 0, 0});
    d.elements.push_back({0, 0, 0, 0, 0});
    tools::AnbFrame f;
    f.numElements = 2;
    d.frames.push_back(f);
    tools::AnbFrame g;
    g.firstElement = 2;
    g.numElements = 1;
    d.frames.push_back(g);
    d.animations.push_back({0, 0, 0});
    d.animations.push_back({1, 1, 0});
    return d;
  }
  MyAnimBank* loadTiny(std::vector<uint8_t>* fileOut = nullptr, ULONG* size = nullptr) {
    const std::vector<uint8_t> bytes = bytesOf(tinyBank());
    if (fileOut) *fileOut = bytes;
    put("data/creature/tiny.anb", bytes);
    testing::internal::CaptureStdout();
    MyAnimBank* bank = LoadMyNibbleAnimBank("data/creature/tiny.anb", size);
    stdout_ = testing::internal::GetCapturedStdout();
    return bank;
  }
  UBYTE* screen_ = nullptr;
  std::string stdout_;
  TqDisplayStruct savedDisplay_{};
  drawtest::KnownGhostTable ghost_;
};

ULONG u32(const UBYTE* p) { return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24; }

TEST_F(NibbleTest, RepacksATinyBankToNibbleStreams) {
  std::vector<uint8_t> file;
  ULONG size = 0;
  MyAnimBank* bank = loadTiny(&file, &size);
  ASSERT_NE(bank, nullptr);
  const ULONG oldSprites = u32(&file[2]);
  // Old pixel data: sprite 0 02 03 03 00; sprite 1 05 01 02 03 04 05 00 FE 02 0F 00 00;
  // sprite 2 01 0F 00.
  ASSERT_EQ(oldSprites, 18u + 19u);
  // Packed: sprite 0 one empty row; sprite 1 five shades in three bytes, the last one high; sprite 2.
  const std::vector<UBYTE> packed = {0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0xFE, 0x02, 0xF0, 0x00, 0x01, 0xF0, 0x00};
  const UBYTE* b = reinterpret_cast<const UBYTE*>(bank);
  EXPECT_EQ(std::vector<UBYTE>(b + 18, b + 18 + packed.size()), packed);
  const ULONG saved = 19 - 13;
  EXPECT_EQ(size, file.size() - saved);
  EXPECT_EQ(stdout_, "AnbSize=" + std::to_string(file.size()) + " NewSize=" + std::to_string(file.size() - saved) +
                         " Data=19(6)\n");
  EXPECT_EQ(bank->numMSprites, 2);
  EXPECT_EQ(bank->sprites.addr, oldSprites - saved);
  EXPECT_EQ(bank->myElements.addr, u32(&file[6]) - saved);
  EXPECT_EQ(bank->myFrames.addr, u32(&file[10]) - saved);
  EXPECT_EQ(bank->mySprites.addr, u32(&file[14]) - saved);
  // Sprite records: new offsets, sizes kept except sprite 0's, which draws nothing.
  const UBYTE* table = b + bank->sprites.addr;
  const std::vector<UBYTE> records = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 5, 2, 10, 0, 0, 0, 1, 1};
  EXPECT_EQ(std::vector<UBYTE>(table, table + 18), records);
  // Element, frame and animation tables come over unchanged.
  const ULONG oldElements = u32(&file[6]);
  EXPECT_EQ(std::vector<UBYTE>(b + bank->myElements.addr, b + size),
            std::vector<UBYTE>(file.begin() + oldElements, file.end()));
  LqMemoryFree(bank);
}

TEST_F(NibbleTest, KeepsTheLowFourBitsOfEachPixel) {
  // Sprite 2 holds colours 0x1F and 0xC7: its row 02 1F C7 00 packs to 02 F7 00.
  tools::AnbDescription d = tinyBank();
  d.sprites[2] = picture(2, 1, {0x1F, 0xC7});
  put("data/creature/wide.anb", bytesOf(d));
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  MyAnimBank* bank = LoadMyNibbleAnimBank("data/creature/wide.anb");
  EXPECT_EQ(LoadMyNibbleAnimBank("data/creature/missing.anb"), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("AnbSize="), std::string::npos);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "ERROR: creature bank data/creature/missing.anb: cannot be read\n");
  ASSERT_NE(bank, nullptr);
  const UBYTE* b = reinterpret_cast<const UBYTE*>(bank);
  EXPECT_EQ(std::vector<UBYTE>(b + 18 + 10, b + 18 + 13), (std::vector<UBYTE>{0x02, 0xF7, 0x00}));
  LqMemoryFree(bank);
}

TEST_F(NibbleTest, ASpriteOfWidthZeroPacksToEmptyRowsWithoutReadingItsData) {
  // Sprite 2 becomes 0 x 3 with its data offset at sprite 1's rows, which the set check does not
  // read for a sprite of width 0; the repacker must not walk them either.
  tools::AnbDescription d = tinyBank();
  d.sprites[2] = picture(0, 3, {});
  std::vector<uint8_t> bytes = bytesOf(d);
  const ULONG table = u32(&bytes[2]);
  bytes[table + 12] = 4, bytes[table + 13] = bytes[table + 14] = bytes[table + 15] = 0;
  put("data/creature/zero.anb", bytes);
  testing::internal::CaptureStdout();
  MyAnimBank* bank = LoadMyNibbleAnimBank("data/creature/zero.anb");
  testing::internal::GetCapturedStdout();
  ASSERT_NE(bank, nullptr);
  const UBYTE* b = reinterpret_cast<const UBYTE*>(bank);
  // Sprite 0's empty row, sprite 1's stream, then sprite 2's three empty rows.
  const std::vector<UBYTE> packed = {0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0xFE, 0x02, 0xF0, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::vector<UBYTE>(b + 18, b + 18 + packed.size()), packed);
  EXPECT_EQ(bank->sprites.addr, 18u + ULONG(packed.size()));
  LqMemoryFree(bank);
}

TEST_F(NibbleTest, RefusesAnUnsoundBank) {
  std::vector<uint8_t> bytes = bytesOf(tinyBank());
  bytes[2] = 0xF0;  // the sprite table beyond the file
  put("data/creature/bad.anb", bytes);
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadMyNibbleAnimBank("data/creature/bad.anb"), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ERROR: creature bank data/creature/bad.anb"),
            std::string::npos);
}

TEST_F(NibbleTest, SpriteZeroOfARepackedBankDrawsAndMarksNothing) {
  MyAnimBank* bank = loadTiny();
  ASSERT_NE(bank, nullptr);
  InitMyAnimBank(bank);
  DrawMyNibbleSprite(10, 5, bank->sprites.get(), 100, nullptr);
  EXPECT_EQ(changedPixels(), 0);
  EXPECT_TRUE(marked().empty());
}

// A sprite record with a size but no pixel data (a picture that was never loaded) is skipped by
// every drawer: nothing drawn, no cell marked, and no read through the missing data.
TEST_F(NibbleTest, ASpriteWithoutPixelDataDrawsAndMarksNothing) {
  TqSprite s{};
  s.SWidth = 5;
  s.SHeight = 4;
  ASSERT_EQ(s.Data.get(), nullptr);
  UBYTE remap[256];
  for (int i = 0; i < 256; ++i) remap[i] = UBYTE(i);
  const std::vector<std::pair<const char*, std::function<void()>>> drawers = {
      {"plain", [&] { DrawMyNibbleSprite(10, 5, &s, 0x40, remap); }},
      {"threshold", [&] { DrawMyNibbleThreshold4Sprite(10, 5, &s, 0x40, 0x50, 4, remap); }},
      {"checkerboard", [&] { DrawMyNibbleDitherRemapSprite(10, 5, &s, 0x40, 0x60, remap); }},
      {"checkerboard threshold", [&] { DrawMyNibbleDitherThreshold4RemapSprite(10, 5, &s, 0x40, 0x60, 0x50, 4, remap); }},
      {"shadow", [&] { DrawMyNibbleShadowSprite(10, 5, &s, 7); }},
      {"8-bit shadow", [&] { DrawMyShadowSprite(10, 5, &s, 7); }},
      {"reduced", [&] { DrawMyNibbleScaleDownSprite(10, 5, &s, 0x40, 128, remap); }},
      {"reduced shadow", [&] { DrawMyNibbleShadowScaleDownSprite(10, 5, &s, 7, 128); }},
      {"range", [&] { DrawMyRemapRangeSprite(10, 5, &s, 0x40); }},
      {"range remap", [&] { DrawMyRemapRangeRemapSprite(10, 5, &s, 0x40, remap); }},
  };
  for (const auto& [what, draw] : drawers) {
    draw();
    EXPECT_EQ(changedPixels(), 0) << what;
    EXPECT_EQ(marked(), Cells{}) << what;
  }
}

TEST_F(NibbleTest, PlainDrawerAddsTheBaseAndRemaps) {
  TqSprite s = five();
  DrawMyNibbleSprite(10, 5, &s, 100, nullptr);  // screen (18, 9)
  for (int c = 0; c < 5; ++c) EXPECT_EQ(at(18 + c, 9), 101 + c);
  EXPECT_EQ(at(20, 10), 115);
  EXPECT_EQ(at(21, 10), 100);
  EXPECT_EQ(changedPixels(), 7);
  EXPECT_EQ(marked(), (Cells{{0, 0, 3}}));

  std::vector<UBYTE> remap(256);
  for (int i = 0; i < 256; ++i) remap[i] = UBYTE(255 - i);
  std::memset(screen_, kBg, kSW * kSH);
  DrawMyNibbleSprite(10, 5, &s, 250, remap.data());  // 250 + 15 wraps to 9
  EXPECT_EQ(at(18, 9), 255 - 251);
  EXPECT_EQ(at(22, 9), 255 - 255);
  EXPECT_EQ(at(20, 10), 255 - 9);
  EXPECT_EQ(at(21, 10), 255 - 250);
}

TEST_F(NibbleTest, MirrorsEachWay) {
  TqSprite s = five();
  _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_X;
  DrawMyNibbleSprite(10, 5, &s, 100, nullptr);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(at(22 - c, 9), 101 + c);
  EXPECT_EQ(at(20, 10), 115);
  EXPECT_EQ(at(19, 10), 100);
  EXPECT_EQ(changedPixels(), 7);

  std::memset(screen_, kBg, kSW * kSH);
  _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_Y;
  DrawMyNibbleSprite(10, 5, &s, 100, nullptr);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(at(18 + c, 10), 101 + c);
  EXPECT_EQ(at(20, 9), 115);
  EXPECT_EQ(at(21, 9), 100);
  EXPECT_EQ(changedPixels(), 7);
}

TEST_F(NibbleTest, MirroredSpriteOverTheLeftEdgeHidesItsLastColumns) {
  TqSprite s = five();
  _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_X;
  DrawMyNibbleSprite(-3, 5, &s, 100, nullptr);  // screen 5..9, window from 8
  EXPECT_EQ(at(9, 9), 101);
  EXPECT_EQ(at(8, 9), 102);
  EXPECT_EQ(at(7, 9), kBg);
  EXPECT_EQ(changedPixels(), 2);  // row 1's pixels are data columns 2 and 3: hidden
  EXPECT_EQ(marked(), (Cells{{0, 0, 3}}));
}

TEST_F(NibbleTest, ClipsAtTheRightAndTopEdges) {
  TqSprite s = five();
  DrawMyNibbleSprite(97, 5, &s, 100, nullptr);  // screen 105..109, window to 107
  EXPECT_EQ(at(105, 9), 101);
  EXPECT_EQ(at(107, 9), 103);
  EXPECT_EQ(at(108, 9), kBg);
  EXPECT_EQ(at(107, 10), 115);
  EXPECT_EQ(changedPixels(), 4);
  EXPECT_EQ(marked(), (Cells{{0, 3, 3}}));

  std::memset(screen_, kBg, kSW * kSH);
  DrawMyNibbleSprite(10, -1, &s, 100, nullptr);  // rows 3..4, window from 4: only data row 1
  EXPECT_EQ(at(20, 4), 115);
  EXPECT_EQ(at(21, 4), 100);
  EXPECT_EQ(changedPixels(), 2);

  std::memset(screen_, kBg, kSW * kSH);
  _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_Y;
  DrawMyNibbleSprite(10, -1, &s, 100, nullptr);  // mirrored: data row 0 on row 4
  for (int c = 0; c < 5; ++c) EXPECT_EQ(at(18 + c, 4), 101 + c);
  EXPECT_EQ(changedPixels(), 5);
}

TEST_F(NibbleTest, MarksTheCellsOfTheClippedBoxAndOnlyMarksWithoutReallyDraw) {
  TqSprite s = five();
  refresh_HR[0][1] = 5;
  reallyDraw = 0;
  DrawMyNibbleSprite(20, 22, &s, 100, nullptr);  // screen columns 28..32, rows 26..27
  EXPECT_EQ(changedPixels(), 0);
  EXPECT_EQ(marked(), (Cells{{0, 0, 3}, {0, 1, 5}}));
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  DrawMyNibbleSprite(20, 27, &s, 100, nullptr);  // rows 31, 32
  EXPECT_EQ(marked(), (Cells{{0, 0, 3}, {0, 1, 3}, {1, 0, 3}, {1, 1, 3}}));
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  DrawMyNibbleSprite(100, 5, &s, 100, nullptr);  // wholly right of the window
  DrawMyNibbleSprite(10, 50, &s, 100, nullptr);  // wholly below it
  EXPECT_TRUE(marked().empty());
}

TEST_F(NibbleTest, ClippingResultsKeepDataRowsAndTurnScaledColumnsUnderAMirror) {
  TqSprite s = grid();  // 8 x 6
  SprData sd;
  // At screen (7, 2) against the window from (8, 4): one column and two rows clipped. Mirrored
  // vertically the data rows drawn are the top four, starting on the bottom visible row 7.
  _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_Y;
  EXPECT_EQ(sd.ComputeClipping(-1, -2, &s), screen_ + 7 * kSW + 8);
  EXPECT_EQ(sd.left, 1);
  EXPECT_EQ(sd.right, 8);
  EXPECT_EQ(sd.top, 0);
  EXPECT_EQ(sd.btm, 4);
  EXPECT_EQ(sd.sprWd, 7);
  EXPECT_EQ(sd.sprHt, 4);
  EXPECT_EQ(sd.nextRowDelta, -kSW);
  // A horizontal mirror leaves the full-size columns as placed on the screen.
  _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_X;
  EXPECT_EQ(sd.ComputeClipping(-1, 5, &s), screen_ + 9 * kSW + 8);
  EXPECT_EQ(sd.left, 1);
  EXPECT_EQ(sd.right, 8);

  // Scale 128: a 4 x 3 box at screen (7, 9), its first column clipped; steps of two source
  // pixels. Mirrored horizontally the hidden column is the box's data column 3.
  EXPECT_EQ(sd.ComputeScaleClipping(-1, 5, &s, 128), screen_ + 9 * kSW + 8);
  EXPECT_EQ(sd.scaleWd, 4u);
  EXPECT_EQ(sd.scaleHt, 3u);
  EXPECT_EQ(sd.scaleX, 0x20000u);
  EXPECT_EQ(sd.scaleY, 0x20000u);
  EXPECT_EQ(sd.left, 0);
  EXPECT_EQ(sd.right, 3);
  EXPECT_EQ(sd.sprWd, 3);
  EXPECT_EQ(sd.top, 0);
  EXPECT_EQ(sd.btm, 3);
  _lqDisplay.DrawFlags = 0;
  EXPECT_EQ(sd.ComputeScaleClipping(-1, 5, &s, 128), screen_ + 9 * kSW + 8);
  EXPECT_EQ(sd.left, 1);
  EXPECT_EQ(sd.right, 4);
  EXPECT_EQ(sd.ComputeScaleClipping(-1, 5, &s, 31), nullptr);  // 8 * 31 >> 8 = 0
  EXPECT_EQ(changedPixels(), 0);
  EXPECT_EQ(marked(), (Cells{{0, 0, 3}}));
}

TEST_F(NibbleTest, ThresholdTurnsTheDarkShadesIntoTheOutlineRamp) {
  TqSprite s = five();
  DrawMyNibbleThreshold4Sprite(10, 5, &s, 100, 50, 3, nullptr);
  const int row0[5] = {50, 50, 103, 104, 105};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(at(18 + c, 9), row0[c]);
  EXPECT_EQ(at(20, 10), 115);
  EXPECT_EQ(at(21, 10), 50);

  DrawMyNibbleThreshold4Sprite(10, 5, &s, 100, 50, 16, nullptr);
  const int all[5] = {50, 50, 50, 49, 49};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(at(18 + c, 9), all[c]);
  EXPECT_EQ(at(20, 10), 47);
  EXPECT_EQ(at(21, 10), 50);

  DrawMyNibbleThreshold4Sprite(10, 5, &s, 100, 50, 0, nullptr);
  std::vector<UBYTE> a(screen_, screen_ + kSW * kSH);
  DrawMyNibbleSprite(10, 5, &s, 100, nullptr);
  EXPECT_EQ(a, std::vector<UBYTE>(screen_, screen_ + kSW * kSH));
  EXPECT_EQ(at(18, 9), 101);
}

TEST_F(NibbleTest, CheckerboardAlternatesTwoBasesAnchoredToTheSprite) {
  TqSprite s = five();
  std::vector<UBYTE> identity(256);
  for (int i = 0; i < 256; ++i) identity[i] = UBYTE(i);
  DrawMyNibbleDitherRemapSprite(10, 5, &s, 100, 200, identity.data());
  const int row0[5] = {201, 102, 203, 104, 205};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(at(18 + c, 9), row0[c]) << c;
  EXPECT_EQ(at(20, 10), 115);
  EXPECT_EQ(at(21, 10), 200);

  // One column further right: the same pattern on the sprite.
  std::memset(screen_, kBg, kSW * kSH);
  DrawMyNibbleDitherRemapSprite(11, 5, &s, 100, 200, identity.data());
  for (int c = 0; c < 5; ++c) EXPECT_EQ(at(19 + c, 9), row0[c]) << c;

  // A run clipped by one pixel starts on a low nibble: its phase is set once, at its first written
  // pixel (screen column 8, even; x -1 odd; row 0: base 100), which takes the high nibble's
  // choice; the following pixels keep the run's own pattern, high nibbles 100, low nibbles 200.
  std::memset(screen_, kBg, kSW * kSH);
  DrawMyNibbleDitherRemapSprite(-1, 5, &s, 100, 200, identity.data());
  const int clipped[5] = {kBg, 102, 103, 204, 105};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(at(7 + c, 9), clipped[c]) << c;
  EXPECT_EQ(at(9, 10), 115) << "an unclipped run on the next row";
  EXPECT_EQ(at(10, 10), 200);

  // The remap applies to the result; the outline shades ignore the checkerboard.
  std::vector<UBYTE> remap(256);
  for (int i = 0; i < 256; ++i) remap[i] = UBYTE(i ^ 0x80);
  std::memset(screen_, kBg, kSW * kSH);
  DrawMyNibbleDitherThreshold4RemapSprite(10, 5, &s, 100, 200, 60, 2, remap.data());
  const int t0[5] = {60, 102, 203, 104, 205};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(at(18 + c, 9), t0[c] ^ 0x80) << c;
  EXPECT_EQ(at(20, 10), 115 ^ 0x80);
  EXPECT_EQ(at(21, 10), 60 ^ 0x80);
}

TEST_F(NibbleTest, ShadowDrawsEverySecondRowThroughTheGhostTable) {
  // 3 x 5: row 0 (0), row 1 (1), row 2 (2), row 3 (0, 1), row 4 (0, 1, 2); shades unimportant.
  TqSprite s = stream({0x01, 0x10, 0x00, 0xFF, 0x01, 0x20, 0x00, 0xFE, 0x01, 0x30, 0x00, 0x02, 0x11, 0x00, 0x03,
                       0x22, 0x20, 0x00},
                      3, 5);
  DrawMyNibbleShadowSprite(10, 5, &s, 7);  // half height 2: source rows 1 and 3
  EXPECT_EQ(at(19, 9), ghost(7, kBg));
  EXPECT_EQ(at(18, 10), ghost(7, kBg));
  EXPECT_EQ(at(19, 10), ghost(7, kBg));
  EXPECT_EQ(changedPixels(), 3);
  EXPECT_EQ(marked(), (Cells{{0, 0, 3}}));

  std::memset(screen_, kBg, kSW * kSH);
  _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_Y;
  DrawMyNibbleShadowSprite(10, 5, &s, 7);
  EXPECT_EQ(at(19, 10), ghost(7, kBg));
  EXPECT_EQ(at(18, 9), ghost(7, kBg));
  EXPECT_EQ(at(19, 9), ghost(7, kBg));
  EXPECT_EQ(changedPixels(), 3);
}

TEST_F(NibbleTest, EightBitShadowTintsWhatIsUnderIt) {
  // 4 x 4 ordinary sprite: rows 1 and 3 are drawn; row 1 has pixels at 1..2, row 3 at 3.
  TqSprite s = stream({0x01, 0x09, 0x00, 0xFF, 0x02, 0x09, 0x09, 0x00, 0x04, 9, 9, 9, 9, 0x00, 0xFD, 0x01, 0x09, 0x00},
                      4, 4);
  screen_[9 * kSW + 19] = 40;
  DrawMyShadowSprite(10, 5, &s, 2);
  EXPECT_EQ(at(19, 9), ghost(2, 40));
  EXPECT_EQ(at(20, 9), ghost(2, kBg));
  EXPECT_EQ(at(21, 10), ghost(2, kBg));
  EXPECT_EQ(changedPixels(), 3);
}

TEST_F(NibbleTest, ScaledDrawerSamplesNearestPixels) {
  TqSprite s = grid();
  // Scale 128: box 4 x 3; column j shows source column 2(j + 1), row i source row 2(i + 1);
  // source column 8 is past the row and row 6 past the sprite.
  DrawMyNibbleScaleDownSprite(10, 5, &s, 100, 128, nullptr);
  EXPECT_EQ(at(18, 9), 108);
  EXPECT_EQ(at(19, 9), 110);
  EXPECT_EQ(at(20, 9), 112);
  EXPECT_EQ(at(18, 10), 114);
  EXPECT_EQ(at(19, 10), 100);
  EXPECT_EQ(at(20, 10), 102);
  EXPECT_EQ(changedPixels(), 6);
  EXPECT_EQ(marked(), (Cells{{0, 0, 3}}));

  std::memset(screen_, kBg, kSW * kSH);
  _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_X;
  DrawMyNibbleScaleDownSprite(10, 5, &s, 100, 128, nullptr);
  EXPECT_EQ(at(21, 9), 108);
  EXPECT_EQ(at(20, 9), 110);
  EXPECT_EQ(at(19, 9), 112);
  EXPECT_EQ(at(19, 10), 102);
  EXPECT_EQ(changedPixels(), 6);

  // Clipped on the left by two scaled columns: columns 2 and 3 remain.
  std::memset(screen_, kBg, kSW * kSH);
  _lqDisplay.DrawFlags = 0;
  DrawMyNibbleScaleDownSprite(-2, 5, &s, 100, 128, nullptr);
  EXPECT_EQ(at(8, 9), 112);
  EXPECT_EQ(at(8, 10), 102);
  EXPECT_EQ(changedPixels(), 2);
}

TEST_F(NibbleTest, ScaleOf256DrawsFullSizeAndAZeroSizeNothing) {
  TqSprite s = grid();
  DrawMyNibbleThreshold4ScaleDownSprite(10, 5, &s, 100, 50, 256, 4, nullptr);
  std::vector<UBYTE> scaled(screen_, screen_ + kSW * kSH);
  std::memset(screen_, kBg, kSW * kSH);
  DrawMyNibbleThreshold4Sprite(10, 5, &s, 100, 50, 4, nullptr);
  EXPECT_EQ(scaled, std::vector<UBYTE>(screen_, screen_ + kSW * kSH));
  EXPECT_EQ(at(18, 9), 50);
  EXPECT_EQ(at(25, 14), 100 + ((7 + 15) & 15));

  std::memset(screen_, kBg, kSW * kSH);
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  DrawMyNibbleScaleDownSprite(10, 5, &s, 100, 31, nullptr);  // 8 * 31 >> 8 = 0
  EXPECT_EQ(changedPixels(), 0);
  EXPECT_TRUE(marked().empty());
}

// The reduced checkerboard keeps the full-size rule on the pixels it samples: the phase t is set
// at the first pixel written from each source run (its address, the x argument and the row's
// parity), a sampled high nibble takes baseColor1 when t is 1 and baseColor2 when 0, a low nibble
// the other, and the first pixel of a run takes the high nibble's choice. The grid's rows are one
// run from column 0, so even source columns are high nibbles; the box starts at screen (18, 9) or
// (19, 9), the screen's rows are 128 bytes and the screen starts on an even address.
TEST_F(NibbleTest, ScaledCheckerboardChoosesItsBasePerRunAndSampledNibble) {
  TqSprite s = grid();
  std::vector<UBYTE> identity(256);
  for (int i = 0; i < 256; ++i) identity[i] = UBYTE(i);
  struct Case {
    const char* name;
    SLONG x;
    UWORD flags;
    ULONG scale;
    int left;                           // screen column of the box's left edge
    std::vector<std::vector<int>> rows;  // the box's rows from screen row 9, left to right
  };
  const Case cases[] = {
      // Box 4 x 3; rows show source rows 2 and 4, columns source columns 2, 4, 6 (all high
      // nibbles) and 8 (past the row). t: row 0 even address ^ 0 ^ 0 = 0 (base 200), row 1 1.
      {"half size", 10, 0, 128, 18, {{208, 210, 212, kBg}, {114, 100, 102, kBg}}},
      // One column right: the odd address and the odd x cancel, the same picture.
      {"half size, odd x", 11, 0, 128, 19, {{208, 210, 212, kBg}, {114, 100, 102, kBg}}},
      // Mirrored: the run's first written pixel is source column 2 at screen column 21 (odd), so
      // row 0 takes base 100 and row 1 base 200, written leftwards.
      {"half size, mirrored", 10, Lq_DRAW_MIRROR_X, 128, 18, {{kBg, 112, 110, 108}, {kBg, 202, 200, 214}}},
      // Scale 192: box 6 x 4 with steps 8/6 and 6/4; rows show source rows 1, 3, 4 (row 3 would
      // be 6), columns source columns 1 2 3 5 6 7: low, high, low, low, high, low. The first
      // (low) pixel takes the high nibble's choice.
      {"three quarters",
       10,
       0,
       192,
       18,
       {{204, 205, 106, 108, 209, 110}, {110, 111, 212, 214, 115, 200}, {213, 214, 115, 101, 202, 103}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(screen_, kBg, kSW * kSH);
    _lqDisplay.DrawFlags = c.flags;
    DrawMyNibbleDitherRemapScaleDownSprite(c.x, 5, &s, 100, 200, c.scale, identity.data());
    int drawn = 0;
    for (size_t r = 0; r < c.rows.size(); ++r)
      for (size_t k = 0; k < c.rows[r].size(); ++k) {
        EXPECT_EQ(at(c.left + int(k), 9 + int(r)), c.rows[r][k]) << "row " << r << " column " << k;
        drawn += c.rows[r][k] != kBg;
      }
    EXPECT_EQ(changedPixels(), drawn);
  }
}

TEST_F(NibbleTest, ScaledShadowSamplesTheHalfHeightSprite) {
  TqSprite s = grid();
  // Shadow at 192: box 6 x 2 of the half-height (3-row) sprite; row 0 samples half row 1
  // (source row 3), row 1 half row 3, past the end.
  DrawMyNibbleShadowScaleDownSprite(10, 5, &s, 4, 192);
  for (int c = 18; c < 24; ++c) EXPECT_EQ(at(c, 9), ghost(4, kBg));
  EXPECT_EQ(changedPixels(), 6);
}

TEST_F(NibbleTest, RangeDrawersRecolourOneRangeAndBlend) {
  TqSprite s = stream({0x04, 0xC3, 0x50, 0xCF, 0xD0, 0x00}, 4, 1);
  DrawMyRemapRangeSprite(10, 5, &s, 40);
  EXPECT_EQ(at(18, 9), 43);
  EXPECT_EQ(at(19, 9), 0x50);
  EXPECT_EQ(at(20, 9), 55);
  EXPECT_EQ(at(21, 9), 0xD0);
  EXPECT_EQ(marked(), (Cells{{0, 0, 3}}));

  std::memset(screen_, kBg, kSW * kSH);
  _lqDisplay.DrawFlags = 4;
  DrawMyRemapRangeSprite(10, 5, &s, 40);
  EXPECT_EQ(at(18, 9), ghost(kBg, 43));
  EXPECT_EQ(at(19, 9), ghost(kBg, 0x50));

  std::memset(screen_, kBg, kSW * kSH);
  _lqDisplay.DrawFlags = 4 | 8;
  DrawMyRemapRangeSprite(10, 5, &s, 40);
  EXPECT_EQ(at(18, 9), ghost(43, kBg));

  std::memset(screen_, kBg, kSW * kSH);
  _lqDisplay.DrawFlags = 8 | Lq_DRAW_MIRROR_X;
  std::vector<UBYTE> remap(256);
  for (int i = 0; i < 256; ++i) remap[i] = UBYTE(i + 1);
  DrawMyRemapRangeRemapSprite(10, 5, &s, 40, remap.data());
  EXPECT_EQ(at(21, 9), ghost(44, kBg));
  EXPECT_EQ(at(20, 9), ghost(0x51, kBg));
  EXPECT_EQ(at(18, 9), ghost(0xD1, kBg));
}

TEST_F(NibbleTest, FrameDrawersPlaceAndMirrorElements) {
  MyAnimBank* bank = loadTiny();
  ASSERT_NE(bank, nullptr);
  ASSERT_NE(InitMyAnimBank(bank), nullptr);
  MyFrame* frame = bank->myFrames.get();
  DrawMyNibbleFrame(10, 5, frame, 100, nullptr);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(at(18 + c, 9), 101 + c);
  EXPECT_EQ(at(24, 9), 115);  // sprite 2 at element x 6
  EXPECT_EQ(changedPixels(), 8);

  // Mirrored: sprite 1 at -5, sprite 2 at -7, both drawn right to left.
  std::memset(screen_, kBg, kSW * kSH);
  _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_X;
  DrawMyNibbleFrame(20, 5, frame, 100, nullptr);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(at(27 - c, 9), 101 + c);
  EXPECT_EQ(at(21, 9), 115);
  EXPECT_EQ(_lqDisplay.DrawFlags, Lq_DRAW_MIRROR_X);
  EXPECT_EQ(changedPixels(), 8);

  // Scaled by 128: element 2 at x 3; sprite 1's box 2 x 1 shows source row 2 (none): nothing;
  // sprite 2 (1 x 1) scales to nothing.
  std::memset(screen_, kBg, kSW * kSH);
  _lqDisplay.DrawFlags = 0;
  DrawMyNibbleFrameScaleDown(10, 5, frame, 100, 128, nullptr);
  EXPECT_EQ(changedPixels(), 0);
  DrawMyNibbleThreshold4FrameScaleDown(10, 5, frame, 100, 50, 256, 0, nullptr);
  EXPECT_EQ(changedPixels(), 8);
}

TEST_F(NibbleTest, ShadowFramePlacesElementsAtHalfTheirHeight) {
  tools::AnbDescription d;
  d.transparent = kT;
  d.sprites.push_back(picture(1, 1, {1}));
  d.sprites.push_back(picture(2, 4, {9, 9, 9, 9, 9, 9, 9, 9}));
  d.elements.push_back({1, 0, 8, 0, 0});  // y 4
  tools::AnbFrame f;
  f.numElements = 1;
  d.frames.push_back(f);
  d.animations.push_back({0, 0, 0});
  MyAnimBank* bank = loadBank(d);
  MyFrame* frame = bank->myFrames.get();
  // Half height 2, at y + 4 / 2.
  DrawMyShadowFrame(10, 5, frame, 3, 0);
  EXPECT_EQ(at(18, 11), ghost(3, kBg));
  EXPECT_EQ(at(19, 12), ghost(3, kBg));
  EXPECT_EQ(changedPixels(), 4);
  // Inverted: at y - 2 - 2.
  std::memset(screen_, kBg, kSW * kSH);
  DrawMyShadowFrame(10, 5, frame, 3, 1);
  EXPECT_EQ(at(18, 5), ghost(3, kBg));
  EXPECT_EQ(at(19, 6), ghost(3, kBg));
  EXPECT_EQ(changedPixels(), 4);
  EXPECT_EQ(_lqDisplay.DrawFlags, 0);
}

TEST_F(NibbleTest, HitTestsUseTheScaledBoxes) {
  MyAnimBank* bank = loadTiny();
  ASSERT_NE(bank, nullptr);
  ASSERT_NE(InitMyAnimBank(bank), nullptr);
  MyElement* el = bank->myElements.get();
  EXPECT_EQ(InMyNibbleElementBox(el, 4, 1, 256), 1);
  EXPECT_EQ(InMyNibbleElementBox(el, 5, 1, 256), 0);
  EXPECT_EQ(InMyNibbleElementBox(el, 1, 0, 128), 1);  // 2 x 1
  EXPECT_EQ(InMyNibbleElementBox(el, 2, 0, 128), 0);
  EXPECT_EQ(InMyNibbleElementBox(el, 0, 1, 128), 0);
  EXPECT_EQ(InMyNibbleElementBox(el, -1, 0, 256), 0);
  el->flags = MYEL_MIRROR_X;  // x becomes 5 - x - 1
  EXPECT_EQ(InMyNibbleElementBox(el, -1, 0, 256), 0);
  EXPECT_EQ(InMyNibbleElementBox(el, 4, 0, 256), 1);
  el->flags = MYEL_MIRROR_Y;  // y becomes 2 - y - 1
  EXPECT_EQ(InMyNibbleElementBox(el, 0, 2, 256), 0);
  EXPECT_EQ(InMyNibbleElementBox(el, 0, -1, 256), 0);
  el->flags = 0;
  MyFrame* frame = bank->myFrames.get();
  EXPECT_EQ(InMyNibbleFrameScaleBox(frame, 100, 50, 106, 50, 256), 1);
  EXPECT_EQ(InMyNibbleFrameScaleBox(frame, 100, 50, 104, 51, 256), 0);
  EXPECT_EQ(InMyNibbleFrameScaleBox(frame, 100, 50, 105, 50, 256), -1);
  EXPECT_EQ(InMyNibbleFrameScaleBox(frame, 100, 50, 103, 50, 128), -1);  // element 2 of size 0 at 3
  EXPECT_EQ(InMyNibbleFrameScaleBox(frame, 100, 50, 101, 50, 128), 0);
}

}  // namespace
}  // namespace nibble_test
