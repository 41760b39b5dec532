// The game's sprite drawers: clipping and mirroring, refresh marking, the pixel rules, the reduced
// walk, the mask, band and glass variants, and the frame drawers' element loop.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/screen_fixture.h"
#include "anb_fixture.h"
#include "newmylib/drawers.h"
#include "tests/LIBRARY7/GENERAL/ghost_table.h"

namespace {

class DrawTest : public AnbTest {
 protected:
  void SetUp() override {
    AnbTest::SetUp();
    ghost_.Install();
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    setRefreshTo = 3;
    reallyDraw = 1;
  }
  void TearDown() override {
    ghost_.Restore();
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    AnbTest::TearDown();
  }
  TqSprite sprite(const std::vector<SBYTE>& rows, UBYTE w, UBYTE h) {
    std::vector<uint8_t> bytes(rows.begin(), rows.end());
    TqSprite s{};
    s.Data.addr = pc::memLinear(place(bytes));
    s.SWidth = w;
    s.SHeight = h;
    return s;
  }
  // A sprite from a picture (colour 0 transparent).
  TqSprite sprite(const tools::SpriteImage& p) {
    std::vector<uint8_t> rows = tools::encodeSpriteRows(p.pixels.data(), p.width, p.height, p.width);
    return sprite(std::vector<SBYTE>(rows.begin(), rows.end()), UBYTE(p.width), UBYTE(p.height));
  }
  // The marked cells as (row, column, value), in order.
  static std::vector<std::tuple<int, int, int>> marked() {
    std::vector<std::tuple<int, int, int>> cells;
    for (int r = 0; r < kRefreshRows; ++r)
      for (int c = 0; c < kRefreshColumns; ++c)
        if (refresh_HR[r][c]) cells.emplace_back(r, c, refresh_HR[r][c]);
    return cells;
  }
  using Cells = std::vector<std::tuple<int, int, int>>;
  drawtest::KnownGhostTable ghost_;
};

TEST_F(DrawTest, ClipsAtTheLeftEdgeAndMirrorsTheVisiblePart) {
  tools::SpriteImage row{40, 1, std::vector<uint8_t>(40)};
  std::iota(row.pixels.begin(), row.pixels.end(), uint8_t(100));
  TqSprite s = sprite(row);
  {
    TestScreen scr(640, 480, 32, 32, 100, 50);
    DrawMySpriteHR(-10, 0, &s);
    EXPECT_EQ(scr.at(0, 0), 110);
    EXPECT_EQ(scr.at(29, 0), 139);
    EXPECT_EQ(scr.changed(), 30);
    EXPECT_TRUE(scr.guardIntact());
    EXPECT_EQ(marked(), (Cells{{1, 1, 3}}));  // screen x 32..61, y 32
  }
  {
    TestScreen scr(640, 480, 32, 32, 100, 50);
    _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_X;
    DrawMySprite(-10, 0, &s);
    EXPECT_EQ(scr.at(0, 0), 129);
    EXPECT_EQ(scr.at(29, 0), 100);
    EXPECT_EQ(scr.changed(), 30);
    EXPECT_TRUE(scr.guardIntact());
  }
  // Right and bottom edges, with transparent runs in the clipped part.
  TqSprite gappy = sprite({2, 5, 6, -3, 3, 7, 8, 9, 0, -1, 1, 4, 0}, 8, 2);
  TestScreen scr(640, 480, 32, 32, 100, 50);
  DrawMySprite(94, 49, &gappy);
  EXPECT_EQ(scr.at(94, 49), 5);
  EXPECT_EQ(scr.at(95, 49), 6);
  EXPECT_EQ(scr.at(99, 49), 7);
  EXPECT_EQ(scr.changed(), 3);
  EXPECT_TRUE(scr.guardIntact());
}

TEST_F(DrawTest, VerticalMirrorAboveTheWindowMarksOnlyVisibleRows) {
  tools::SpriteImage tall{8, 40, std::vector<uint8_t>(320)};
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 8; ++x) tall.pixels[size_t(y) * 8 + x] = uint8_t(y + 100);
  TqSprite s = sprite(tall);
  {
    TestScreen scr(640, 480, 64, 64, 200, 200);
    _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_Y;
    DrawMySpriteHR(30, -20, &s);
    EXPECT_EQ(scr.at(30, 0), 119);  // placed row 20 shows sprite row 19
    EXPECT_EQ(scr.at(37, 19), 100);  // placed row 39 shows sprite row 0
    EXPECT_EQ(scr.changed(), 8 * 20);
    // Screen rows 64..83, columns 94..101.
    EXPECT_EQ(marked(), (Cells{{2, 2, 3}, {2, 3, 3}}));
  }
  TestScreen scr(640, 480, 64, 64, 200, 200);
  DrawMySprite(30, -20, &s);
  EXPECT_EQ(scr.at(30, 0), 120);
  EXPECT_EQ(scr.at(30, 19), 139);
}

TEST_F(DrawTest, MarkingRaisesCellsAndCanReplaceDrawing) {
  TqSprite s = sprite(solid(40, 40, 9));
  TestScreen scr(640, 480, 0, 0, 640, 480);
  refresh_HR[0][0] = 5;
  refresh_HR[1][1] = 1;
  reallyDraw = 0;
  DrawMySpriteHR(10, 10, &s);  // screen 10..49 both ways
  EXPECT_EQ(scr.changed(), 0);
  EXPECT_EQ(marked(), (Cells{{0, 0, 5}, {0, 1, 3}, {1, 0, 3}, {1, 1, 3}}));
  // The scaled drawers draw whatever reallyDraw says.
  DrawMyScaleDownSpriteHR(100, 100, &s, 128);
  EXPECT_EQ(scr.changed(), 19 * 19);
  reallyDraw = 1;
  // Marking stops at the last row and column of the screen.
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  setRefreshTo = 2;
  DrawMySpriteHR(620, 470, &s);
  EXPECT_EQ(marked(), (Cells{{14, 19, 2}}));
  EXPECT_EQ(scr.at(639, 479), 9);
  // A sprite with no width marks nothing.
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  TqSprite none = s;
  none.SWidth = 0;
  DrawMySpriteHR(0, 0, &none);
  DrawMySpriteHR(-40, 0, &s);
  EXPECT_TRUE(marked().empty());
}

TEST_F(DrawTest, PixelRulesAndBlendFlags) {
  TqSprite dot = sprite({1, SBYTE(200), 0}, 1, 1);
  std::vector<UBYTE> invert(256), plusOne(256), plusTwo(256);
  for (int i = 0; i < 256; ++i) {
    invert[i] = UBYTE(255 - i);
    plusOne[i] = UBYTE(i + 1);
    plusTwo[i] = UBYTE(i + 2);
  }
  struct Case {
    UWORD flags;
    UBYTE expect;
  };
  for (const Case& c : {Case{0, 200}, Case{2, 200}, Case{8, 200}, Case{4, _ghost_table[17][200]},
                        Case{12, _ghost_table[200][17]}, Case{0x30, 200}}) {
    TestScreen scr(64, 64, 0, 0, 64, 64);
    scr.fill(17);
    _lqDisplay.DrawFlags = c.flags;
    DrawMySprite(3, 3, &dot);
    EXPECT_EQ(scr.at(3, 3), c.expect) << c.flags;
    _lqDisplay.DrawFlags = c.flags;
    DrawMyRemapSprite(4, 3, &dot, invert.data());
    const UBYTE remapped = c.flags & 4 ? (c.flags & 8 ? _ghost_table[55][17] : _ghost_table[17][55]) : 55;
    EXPECT_EQ(scr.at(4, 3), remapped) << c.flags;
  }
  TestScreen scr(64, 64, 32, 32, 32, 32);
  DrawMyColorSpriteHR(0, 0, &dot, 77);
  EXPECT_EQ(scr.at(0, 0), 77);
  // The checkerboard follows screen position: remapB where x + y is even.
  TqSprite square = sprite(solid(2, 2, 5));
  DrawMyDitherRemapSprite(4, 4, &square, plusOne.data(), plusTwo.data());
  EXPECT_EQ(scr.at(4, 4), 7);
  EXPECT_EQ(scr.at(5, 4), 6);
  EXPECT_EQ(scr.at(4, 5), 6);
  EXPECT_EQ(scr.at(5, 5), 7);
}

TEST_F(DrawTest, HalfScalePicksEverySecondRowAndColumn) {
  // Pixel (x, y) of the 20x20 ramp is 1 + x + 12y.
  tools::SpriteImage pic{20, 20, std::vector<uint8_t>(400)};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) pic.pixels[size_t(y) * 20 + x] = uint8_t(1 + x + 12 * y);
  TqSprite s = sprite(pic);
  TestScreen scr(640, 480, 32, 32, 200, 200);
  DrawMyScaleDownSpriteHR(0, 23, &s, 128);
  for (int r = 0; r < 9; ++r)
    for (int j = 0; j < 9; ++j) ASSERT_EQ(scr.at(j, 23 + r), 1 + (2 * j + 2) + 12 * (2 * r + 2)) << j << "," << r;
  EXPECT_EQ(scr.changed(), 81);
  // Ten rows are marked (screen 55..64), nine drawn.
  EXPECT_EQ(marked(), (Cells{{1, 1, 3}, {2, 1, 3}}));

  // 384 keeps its low byte in the sprite drawer.
  TestScreen again(640, 480, 32, 32, 200, 200);
  DrawMyScaleDownSprite(0, 23, &s, 384);
  for (int r = 0; r < 9; ++r)
    for (int j = 0; j < 9; ++j) ASSERT_EQ(again.at(j, 23 + r), scr.at(j, 23 + r));
  EXPECT_EQ(again.changed(), 81);
}

TEST_F(DrawTest, ScaledColumnsUnderClippingAndMirroring) {
  // 20x4, pixel (x, y) = 1 + x + 16y; at half scale one row is drawn, from source row 2.
  tools::SpriteImage pic{20, 4, std::vector<uint8_t>(80)};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 20; ++x) pic.pixels[size_t(y) * 20 + x] = uint8_t(1 + x + 16 * y);
  TqSprite s = sprite(pic);
  {
    TestScreen scr(640, 480, 32, 32, 100, 100);
    DrawMyScaleDownSprite(-3, 0, &s, 128);  // three columns clipped: starts at source column 6
    for (int j = 0; j < 7; ++j) EXPECT_EQ(scr.at(j, 0), 33 + 6 + 2 * j) << j;
    EXPECT_EQ(scr.changed(), 7);
  }
  {
    TestScreen scr(640, 480, 32, 32, 100, 100);
    DrawMyScaleDownSprite(-1, 0, &s, 128);  // one column clipped starts where none clipped does
    for (int j = 0; j < 9; ++j) EXPECT_EQ(scr.at(j, 0), 33 + 2 + 2 * j) << j;
    EXPECT_EQ(scr.changed(), 9);
  }
  {
    TestScreen scr(640, 480, 32, 32, 100, 100);
    _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_X;
    DrawMyScaleDownSprite(10, 0, &s, 128);
    for (int j = 0; j < 9; ++j) EXPECT_EQ(scr.at(19 - j, 0), 33 + 2 + 2 * j) << j;
    EXPECT_EQ(scr.at(10, 0), TestScreen::kBackground);
    EXPECT_EQ(scr.changed(), 9);
  }
  // A scaled height of 1 would show source row SHeight: nothing is drawn, the cells are marked.
  TqSprite flat = sprite(solid(20, 2, 9));
  TestScreen scr(640, 480, 32, 32, 100, 100);
  DrawMyScaleDownSpriteHR(0, 0, &flat, 128);
  EXPECT_EQ(scr.changed(), 0);
  EXPECT_EQ(marked(), (Cells{{1, 1, 3}}));
  // At full scale the remapping drawer still remaps.
  std::vector<UBYTE> invert(256);
  for (int i = 0; i < 256; ++i) invert[i] = UBYTE(255 - i);
  DrawMyRemapScaleDownSpriteHR(0, 5, &flat, 256, invert.data());
  EXPECT_EQ(scr.at(0, 5), 246);
  EXPECT_EQ(scr.at(19, 6), 246);
}

TEST_F(DrawTest, MaskAndBandDrawers) {
  TqSprite s = sprite({4, 10, 11, 12, 13, 0}, 4, 1);
  // Mask columns: 0 opaque (50), 1 transparent, 2 the colour 254 that counts as closed.
  TqSprite mask = sprite({1, 50, -1, 1, SBYTE(254), 0}, 3, 1);
  TestScreen scr(640, 480, 32, 32, 100, 100);
  DrawMyClipSpriteHR(5, 5, &s, 6, 5, &mask);
  EXPECT_EQ(scr.at(6, 5), 11);
  EXPECT_EQ(scr.changed(), 1);
  EXPECT_EQ(marked(), (Cells{{1, 1, 3}}));

  tools::SpriteImage rows{2, 4, {1, 1, 2, 2, 3, 3, 4, 4}};
  TqSprite band = sprite(rows);
  TestScreen top(640, 480, 0, 60, 100, 100);
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  DrawMyHeightSpriteHR(0, 0, &band, 1, 0);
  DrawMyHeightSpriteHR(10, 0, &band, 1, 1);
  DrawMyHeightSprite(20, 0, &band, 300, 0);
  EXPECT_EQ(top.at(0, 0), 1);
  EXPECT_EQ(top.at(10, 3), 4);
  EXPECT_EQ(top.at(20, 3), 4);
  EXPECT_EQ(top.changed(), 2 + 2 + 8);
  // Only the drawn bands are marked: screen rows 60 and 63 both lie in cell row 1.
  EXPECT_EQ(marked(), (Cells{{1, 0, 3}}));
}

TEST_F(DrawTest, AMaskOfWidthZeroIsNotWalked) {
  // The set check reads no rows of a sprite of width 0, so its data may be anything: here a run
  // byte in the last byte of machine memory, whose pixel would lie past the end.
  TqSprite s = sprite({4, 10, 11, 12, 13, 0}, 4, 1);
  const ULONG last = pc::memSize() - 1;
  *pc::memPtr(last) = 1;
  TqSprite mask{};
  mask.Data.addr = last;
  mask.SWidth = 0;
  mask.SHeight = 3;
  TestScreen scr(640, 480, 32, 32, 100, 100);
  DrawMyClipSpriteHR(5, 5, &s, 6, 5, &mask);
  EXPECT_EQ(scr.changed(), 0);
  *pc::memPtr(last) = 0;
}

TEST_F(DrawTest, GlassBlendsEndsAtItsMarkerAndStaysOnTheScreen) {
  TqSprite glass = sprite({2, 40, 41, 0, 127, 2, 42, 43, 0}, 2, 2);
  TestScreen scr(64, 64, 10, 10, 20, 20);
  scr.fill(17);
  DrawOptimizedGlassSprite(0, 0, &glass);
  EXPECT_EQ(scr.at(0, 0), _ghost_table[17][40]);
  EXPECT_EQ(scr.at(1, 0), _ghost_table[17][41]);
  EXPECT_EQ(scr.at(0, 1), 17);
  _lqDisplay.DrawFlags = 8;
  DrawOptimizedGlassSprite(5, 0, &glass);
  EXPECT_EQ(scr.at(5, 0), _ghost_table[40][17]);
  // Not clipped to the window, but never off the screen.
  _lqDisplay.DrawFlags = 0;
  DrawOptimizedGlassSprite(-5, -5, &glass);
  EXPECT_EQ(_lqDisplay.WScreen[5 * 64 + 5], _ghost_table[TestScreen::kGuard][40]);
  DrawOptimizedGlassSprite(53, 53, &glass);
  DrawOptimizedGlassSprite(-11, -11, &glass);
  EXPECT_EQ(_lqDisplay.WScreen[63 * 64 + 63], _ghost_table[TestScreen::kGuard][40]);
}

TEST_F(DrawTest, FrameDrawersMirrorTheFrameAboutItsOrigin) {
  tools::AnbDescription d;
  d.sprites = {tools::SpriteImage{3, 1, {1, 2, 3}}, ramp(4, 4, 100)};
  d.elements = {{0, 4, 0, 0, 0}, {0, -8, 2, MYEL_MIRROR_X, 0}, {1, -6, 0, 0, 0}};
  tools::AnbFrame two;
  two.numElements = 2;
  tools::AnbFrame scaled;
  scaled.firstElement = 2;
  scaled.numElements = 1;
  d.frames = {two, scaled};
  d.animations = {{0, 1, 0}};
  MyAnimBank* bank = loadBank(d);
  {
    TestScreen scr(640, 480, 0, 0, 100, 100);
    DrawMyFrameHR(20, 10, frameOf(bank, 0));
    EXPECT_EQ(scr.at(22, 10), 1);
    EXPECT_EQ(scr.at(16, 11), 3);  // its own mirror: at -4, drawn right to left
    EXPECT_EQ(scr.at(18, 11), 1);
    EXPECT_EQ(_lqDisplay.DrawFlags, 0);
  }
  TestScreen scr(640, 480, 0, 0, 100, 100);
  _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_X;
  DrawMyFrameHR(20, 10, frameOf(bank, 0));
  EXPECT_EQ(scr.at(15, 10), 3);  // at -2 - 3, mirrored
  EXPECT_EQ(scr.at(17, 10), 1);
  EXPECT_EQ(scr.at(21, 11), 1);  // at 4 - 3, its mirror undone
  EXPECT_EQ(scr.at(23, 11), 3);
  EXPECT_EQ(scr.changed(), 6);
  EXPECT_EQ(_lqDisplay.DrawFlags, Lq_DRAW_MIRROR_X);
  EXPECT_EQ(marked(), (Cells{{0, 0, 3}}));

  // Scaled offsets round toward minus infinity: -3 at half scale is -2. The 4x4 ramp halves to
  // one pixel, source (2, 2).
  TestScreen half(640, 480, 0, 0, 100, 100);
  _lqDisplay.DrawFlags = 0;
  DrawMyFrameScaleDownHR(20, 10, frameOf(bank, 1), 128);
  EXPECT_EQ(half.at(18, 10), 100 + 2 + 16 * 2);
  EXPECT_EQ(half.changed(), 1);
  // Above 256 the frame drawer draws at full size.
  TestScreen full(640, 480, 0, 0, 100, 100);
  DrawMyFrameScaleDownHR(20, 10, frameOf(bank, 1), 384);
  EXPECT_EQ(full.at(17, 10), 100);
  EXPECT_EQ(full.changed(), 16);
}

TEST_F(DrawTest, MinSpriteDrawersStepThenDraw) {
  tools::AnbDescription d = tools::simpleAnimBank({solid(2, 2, 30), solid(2, 2, 31)});
  d.animations = {{0, 1, 0}};
  MyAnimBank* bank = loadBank(d);
  TestScreen scr(640, 480, 0, 0, 100, 100);
  MyMinSprite mms{0, 0, 1, 0, 0};
  DrawMyMinSpriteHR(10, 10, animOf(bank, 0), &mms);
  EXPECT_EQ(scr.at(9, 8), 31);  // frame 1, its foot centred on the origin
  EXPECT_EQ(scr.at(10, 9), 31);
  std::vector<UBYTE> invert(256);
  for (int i = 0; i < 256; ++i) invert[i] = UBYTE(255 - i);
  DrawMyMinSpriteRemapHR(20, 10, animOf(bank, 0), &mms, invert.data());
  EXPECT_EQ(scr.at(19, 8), 255 - 30);
  EXPECT_EQ(mms.current, 0);
}

TEST_F(DrawTest, ElementFlagsBlendAndScaledFramesMirrorWithScaledWidths) {
  tools::AnbDescription d;
  d.sprites = {solid(1, 1, 200), ramp(4, 4, 100)};
  // Element 0 blends; element 1 is stored with file bit 7, which stands for swapped operands.
  d.elements = {{0, 0, 0, MYEL_GHOST, 0}, {0, 4, 0, 0x84, 0}, {1, 6, 0, 0, 0}};
  tools::AnbFrame blended;
  blended.numElements = 2;
  tools::AnbFrame ramped;
  ramped.firstElement = 2;
  ramped.numElements = 1;
  d.frames = {blended, ramped};
  d.animations = {{0, 1, 0}};
  MyAnimBank* bank = loadBank(d);
  {
    TestScreen scr(640, 480, 0, 0, 100, 100);
    DrawMyFrameHR(5, 5, frameOf(bank, 0));
    EXPECT_EQ(scr.at(5, 5), 172);  // ghost[17][200] = (51 + 1400 + 1) mod 256
    EXPECT_EQ(scr.at(7, 5), 208);  // ghost[200][17] = (600 + 119 + 1) mod 256
    EXPECT_EQ(scr.changed(), 2);
    EXPECT_EQ(_lqDisplay.DrawFlags, 0);
  }
  // Half scale, mirrored: the offset 3 becomes 1, then -1 - 4 * 128 / 256 = -3. The 2x2 result
  // shows source row 2 only (row 4 is past the sprite) and source column 2 only, drawn from the
  // right end of the two columns at 40 - 3.
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  TestScreen scr(640, 480, 0, 0, 100, 100);
  _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_X;
  DrawMyFrameScaleDownHR(40, 10, frameOf(bank, 1), 128);
  EXPECT_EQ(scr.at(38, 10), 100 + 2 + 16 * 2);
  EXPECT_EQ(scr.changed(), 1);
  EXPECT_EQ(_lqDisplay.DrawFlags, Lq_DRAW_MIRROR_X);
  EXPECT_EQ(marked(), (Cells{{0, 1, 3}}));

  // The dithered scaled frame drawer scales the offsets by the whole 384 (3 * 384 / 256 = 4) but
  // the sprite drawer keeps the low byte, 128: the one pixel, source (2, 2), lands at 20 + 4.
  // Window position 24 + 10 is even, so the remapB side of the checkerboard applies.
  std::vector<UBYTE> plusOne(256), plusTwo(256);
  for (int i = 0; i < 256; ++i) plusOne[i] = UBYTE(i + 1), plusTwo[i] = UBYTE(i + 2);
  TestScreen wide(640, 480, 0, 0, 100, 100);
  DrawMyFrameDitherRemapScaleDownHR(20, 10, frameOf(bank, 1), 384, plusOne.data(), plusTwo.data());
  EXPECT_EQ(wide.at(24, 10), 134 + 2);
  EXPECT_EQ(wide.changed(), 1);
}

}  // namespace
