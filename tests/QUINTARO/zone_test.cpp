// Refresh cells of the credits program: what drawing marks, how the restore and copy passes count
// marks down, and the text drawing the credits rely on (alignment, clipping, colour codes).
#include <cstring>

#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqtext.h"
#include "QUINTARO/credits.h"
#include "QUINTARO/game.h"
#include "QUINTARO/qlibrary.h"
#include "QUINTARO/zone.h"
#include "quintaro_fixture.h"
#include "test_font.h"

namespace {

class ZoneTest : public QuintaroTest {
 protected:
  void SetUp() override {
    QuintaroTest::SetUp();
    prepare();
    std::memset(refresh_HR, 0, sizeof refresh_HR);
  }
  static SLONG marked() {
    SLONG n = 0;
    for (auto& row : refresh_HR)
      for (UBYTE m : row) n += m != 0;
    return n;
  }
};

TEST_F(ZoneTest, ASpriteInTheBottomRightCornerMarksOnlyTheLastCell) {
  DrawMySpriteHR(630, 470, SpacePicture(0));  // 16 x 16, cut to 10 x 10
  EXPECT_EQ(refresh_HR[14][19], 3);
  EXPECT_EQ(marked(), 1);
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  DrawMySpriteHR(-10, 40, SpacePicture(24));  // 20 x 40: only its right half shows
  EXPECT_EQ(refresh_HR[1][0], 3);
  EXPECT_EQ(refresh_HR[2][0], 3);
  EXPECT_EQ(marked(), 2);
}

TEST_F(ZoneTest, AMarkOfThreeIsCopiedTwiceAndRestoredOnce) {
  std::memset(_lqDisplay.WScreen, 0, 640 * 480);
  DrawMySpriteHR(40, 40, SpacePicture(24));
  EXPECT_EQ(refresh_HR[1][1], 3);
  RefreshToVRAM();
  EXPECT_EQ(refresh_HR[1][1], 2);
  RefreshFromBScreenNormal();  // the next frame: the picture's old place is restored
  EXPECT_EQ(refresh_HR[1][1], 1);
  EXPECT_EQ(_lqDisplay.WScreen[50 * 640 + 45], space.BScreen[50 * 640 + 45]);
  EXPECT_EQ(_lqDisplay.WScreen[0], 0);  // an unmarked cell is left alone
  RefreshToVRAM();
  EXPECT_EQ(refresh_HR[1][1], 0);
  EXPECT_EQ(marked(), 0);
}

TEST_F(ZoneTest, MarkingHelpersMarkTheirBoxes) {
  SetTextClipWindowAndRefresh(300, 240, 150, 50);
  EXPECT_EQ(refresh_HR[7][9], 3);
  EXPECT_EQ(refresh_HR[8][14], 3);
  EXPECT_EQ(refresh_HR[9][14], 3);  // rows 240 / 32 to 289 / 32, columns 300 / 32 to 449 / 32
  EXPECT_EQ(marked(), 6 * 3);
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  DrawBoxAndRefresh(638, 478, 2, 2, 145);
  EXPECT_EQ(_lqDisplay.WScreen[479 * 640 + 639], 145);
  EXPECT_EQ(marked(), 1);
  SetRefreshZones(-100, -100, 50, 50, 3);  // wholly off the screen
  EXPECT_EQ(marked(), 1);
}

TEST_F(ZoneTest, CreditTextIsAlignedAndClipped) {
  std::memset(_lqDisplay.WScreen, 0, 640 * 480);
  LqTextSetWindow(0, 0, 640, 480);
  LqTextSetFont(space.Font[1].Start, space.Font[1].End);
  const SLONG w = LqTextStringWidth("PAGE");
  _lqDisplay.DrawFlags = Lq_DRAW_TEXT_RIGHT;
  QLqTextDraw(0, 10, "PAGE");
  _lqDisplay.DrawFlags = 0;
  // Right-aligned: the line ends at the window's right edge.
  SLONG left = 640, right = -1;
  for (SLONG y = 10; y < 30; ++y)
    for (SLONG x = 0; x < 640; ++x)
      if (_lqDisplay.WScreen[y * 640 + x]) left = std::min(left, x), right = std::max(right, x);
  EXPECT_EQ(left, 640 - w);
  EXPECT_EQ(right, 639);
  // Clipped to the box of a centre wipe.
  std::memset(_lqDisplay.WScreen, 0, 640 * 480);
  LqTextSetClipWindow(300, 0, 40, 480);
  _lqDisplay.DrawFlags = Lq_DRAW_TEXT_CENTRE;
  QLqTextDraw(0, 10, "PAGE 4 NAME 7 IS A LONG LINE OF CREDITS");
  _lqDisplay.DrawFlags = 0;
  for (SLONG y = 0; y < 480; ++y)
    for (SLONG x = 0; x < 640; ++x)
      if (_lqDisplay.WScreen[y * 640 + x]) {
        ASSERT_TRUE(x >= 300 && x < 340) << x << "," << y;
      }
}

TEST_F(ZoneTest, ColourCodesAndCharactersBeyondTheFontAreSafe) {
  std::memset(_lqDisplay.WScreen, 0, 640 * 480);
  LqTextSetWindow(0, 0, 640, 480);
  LqTextSetFont(space.Font[1].Start, space.Font[1].End);
  _lqDisplay.DrawFlags = Lq_DRAW_ONE_COLOUR;
  QLqTextDraw(0, 0, "A\x0e\x63" "B");
  SLONG coloured = 0;
  for (SLONG i = 0; i < 640 * 40; ++i) coloured += _lqDisplay.WScreen[i] == 0x63;
  EXPECT_GT(coloured, 0);
  // A colour code at the very end, and characters from 128 up that the font does not have.
  const CBYTE tail[] = {'C', 14, 0, 'Z', 0};
  QLqTextDraw(0, 100, tail);
  for (SLONG i = 0; i < 640 * 40; ++i) ASSERT_NE(_lqDisplay.WScreen[100 * 640 + i], 'Z');
  std::memset(_lqDisplay.WScreen, 0, 640 * 480);
  QLqTextDraw(0, 200, "\xC4\xE9\xFF");
  _lqDisplay.DrawFlags = Lq_DRAW_TEXT_LEFT | Lq_DRAW_TEXT_JUSTIFY;
  QLqTextDraw(0, 300, "NOGAPSATALLINTHISLINEOFTEXTNOGAPSATALLINTHISLINEOFTEXTNOGAPSATALLINTHISLINE");
  _lqDisplay.DrawFlags = 0;
  SLONG drawn = 0;
  for (SLONG i = 0; i < 640 * 480; ++i) drawn += _lqDisplay.WScreen[i] != 0;
  EXPECT_GT(drawn, 0);
  for (SLONG i = 0; i < 640 * 290; ++i) ASSERT_EQ(_lqDisplay.WScreen[i], 0);
}

}  // namespace

namespace {

TEST_F(ZoneTest, TheClipWindowStartsAtItsLimitedCorner) {
  LqTextSetClipWindow(-50, -20, 100, 60);
  EXPECT_EQ(_lqTextClipWindow.x, 0);
  EXPECT_EQ(_lqTextClipWindow.y, 0);
  EXPECT_EQ(_lqTextClipWindow.width, 50u);
  EXPECT_EQ(_lqTextClipWindow.height, 40u);
  EXPECT_EQ(_lqTextClipWindow.ptr, _lqDisplay.WScreen);
}

TEST_F(ZoneTest, RemappedSpritesAndTheScreenSetUpOfTheCreditsProgram) {
  UBYTE table[256];
  for (int i = 0; i < 256; ++i) table[i] = UBYTE(255 - i);
  std::memset(_lqDisplay.WScreen, 0, 640 * 480);
  LqScreenSetGraphicsWindow(0, 0, 640, 480);
  LqSpriteDrawRemap(100, 100, SpacePicture(24), table);  // the rocket
  // Every drawn pixel of the picture lands through the table; its clear pixels leave the screen.
  const tools::SpriteImage rocket = tools::quintaroPictures()[24];
  int drawn = 0;
  for (int y = 0; y < rocket.height; ++y)
    for (int x = 0; x < rocket.width; ++x) {
      const uint8_t p = rocket.pixels[size_t(y * rocket.width + x)];
      ASSERT_EQ(_lqDisplay.WScreen[(100 + y) * 640 + 100 + x], p ? 255 - p : 0) << x << "," << y;
      drawn += p != 0;
    }
  EXPECT_GT(drawn, 100);
  EXPECT_EQ(marked(), 0);  // the library drawer marks nothing
  EXPECT_EQ(QLqScreenSetupAnyMode(Lq_SCREEN_MODE_640_480_8, 640, 480, nullptr), -1);
}

}  // namespace

namespace {

// The remapped text and sprite drawers over the solid-box test font; table[c] = c + 100.
class RemapTextTest : public QuintaroTest {
 protected:
  void SetUp() override {
    QuintaroTest::SetUp();
    prepare();
    makeTestFont(glyphs_);
    for (int i = 0; i < 256; ++i) table_[i] = UBYTE(i + 100);
    std::memset(_lqDisplay.WScreen, 0, 640 * 480);
    LqScreenSetGraphicsWindow(0, 0, 640, 480);
    LqTextSetWindow(0, 0, 640, 480);
    _lqDisplay.DrawFlags = 0;
  }
  void TearDown() override {
    LqTextSetFont(nullptr, nullptr);
    _lqDisplay.DrawFlags = 0;
    QuintaroTest::TearDown();
  }
  static UBYTE at(SLONG x, SLONG y) { return _lqDisplay.WScreen[y * 640 + x]; }
  std::vector<TqSprite> glyphs_;
  UBYTE table_[256];
};

TEST_F(RemapTextTest, GlyphsGoThroughTheTableWhereTheLayoutPutsThem) {
  // "ab" is 11 wide: right-aligned in 640 it starts at 629; 'a' (97) shows as 197, 'b' as 198.
  _lqDisplay.DrawFlags = Lq_DRAW_TEXT_RIGHT;
  EXPECT_EQ(LqTextDrawRemap(0, 10, "ab", table_), 1);
  EXPECT_EQ(at(628, 10), 0);
  EXPECT_EQ(at(629, 10), 197);
  EXPECT_EQ(at(633, 13), 197);
  EXPECT_EQ(at(634, 10), 198);
  EXPECT_EQ(at(639, 13), 198);
  EXPECT_EQ(at(639, 14), 0);
  // The one-colour code is switched but colours nothing; the underline is drawn in DrawColour
  // one line below the pen, under the glyph and the space after it.
  _lqDisplay.DrawFlags = Lq_DRAW_TEXT_LEFT;
  _lqDisplay.DrawColour = 7;
  LqTextDrawRemap(0, 30, "\x0c\x0b" "a b", table_);
  EXPECT_EQ(at(0, 30), 197);
  EXPECT_EQ(at(8, 33), 198);  // 'b' after 'a' (5) and the space (3)
  EXPECT_TRUE(_lqDisplay.DrawFlags & Lq_DRAW_ONE_COLOUR);
  for (SLONG x = 0; x <= 13; ++x) EXPECT_EQ(at(x, 34), 7) << x;
  EXPECT_EQ(at(14, 34), 0);
  // The line writer alone: a colour code takes its byte, and the space is as wide as it is told.
  _lqDisplay.DrawFlags = 0;
  const CBYTE line[] = "a\x0e\x09 b";
  put_down_sprites_remap(line, line + sizeof line - 1, 0, 50, 10, table_);
  EXPECT_EQ(at(4, 50), 197);
  EXPECT_EQ(at(14, 50), 0);
  EXPECT_EQ(at(15, 50), 198);  // 5 + 10
  EXPECT_EQ(_lqDisplay.DrawColour, 9);
}

TEST_F(RemapTextTest, JustifiedLinesShareTheirSpareWidthAndALineWithoutGapsStaysAsItIs) {
  // Window 30: "ab ab" (25) is put down with its one gap widened by the spare 5 to 8, so the
  // second "ab" starts at 19; the third "ab" is a line without gaps and starts at 0.
  LqTextSetWindow(0, 0, 30, 480);
  _lqDisplay.DrawFlags = Lq_DRAW_TEXT_LEFT | Lq_DRAW_TEXT_JUSTIFY;
  QLqTextDraw(0, 0, "ab ab ab");
  EXPECT_EQ(at(0, 0), 'a');
  EXPECT_EQ(at(10, 0), 'b');
  EXPECT_EQ(at(11, 0), 0);
  EXPECT_EQ(at(18, 0), 0);
  EXPECT_EQ(at(19, 0), 'a');
  EXPECT_EQ(at(29, 3), 'b');
  EXPECT_EQ(at(0, 4), 'a');
  EXPECT_EQ(at(10, 7), 'b');
  EXPECT_EQ(at(11, 7), 0);
  // A word wider than the window on its own line: no gaps, drawn from the start and clipped.
  std::memset(_lqDisplay.WScreen, 0, 640 * 480);
  LqTextSetWindow(0, 0, 8, 480);
  QLqTextDraw(0, 0, "abab");
  EXPECT_EQ(at(0, 0), 'a');
  EXPECT_EQ(at(7, 0), 'b');
  EXPECT_EQ(at(8, 0), 0);
}

// A credits page in a justification window 30 wide: "ab ab ab" (a 5, b 6, space 3) would pass
// it at the third word. Without an alignment it stays one line (the third "ab" at 28 to 38, the
// clip window being the screen); left-aligned it wraps there, the third word starting the next
// line 4 lower.
TEST_F(RemapTextTest, ACreditsPageWrapsOnlyAlignedText) {
  CBYTE page[] = "ab ab ab";
  CBYTE* const kept = strings[0];
  const SLONG keptY = TextY;
  strings[0] = page;
  LqTextSetJustifyWindow(0, 0, 30);
  TextY = 100;
  DrawScrollText(0, 0, 1, 0);
  EXPECT_EQ(at(0, 100), 'a');
  EXPECT_EQ(at(14, 100), 'a');
  EXPECT_EQ(at(28, 100), 'a');
  EXPECT_EQ(at(33, 100), 'b');
  EXPECT_EQ(at(38, 103), 'b');
  for (SLONG x = 0; x < 40; ++x) EXPECT_EQ(at(x, 104), 0) << x;
  std::memset(_lqDisplay.WScreen, 0, 640 * 480);
  DrawScrollText(0, 0, 1, 2);  // left-aligned
  EXPECT_EQ(at(14, 100), 'a');
  EXPECT_EQ(at(28, 100), 0);
  EXPECT_EQ(at(0, 104), 'a');
  EXPECT_EQ(at(10, 107), 'b');
  EXPECT_EQ(_lqDisplay.DrawFlags, 0);
  strings[0] = kept;
  TextY = keptY;
}

// Justified (200h alone) in a window 30 wide, "ab ab ab b": the wrapped first line "ab ab" (25)
// shares the spare 5 over its gap, its second word at 19; the last line "ab b" (20) keeps its
// plain space, the b at 14 (spread, it would stand at 24). A line ended by a new line keeps its
// spaces too.
TEST_F(RemapTextTest, AJustifiedTextSpreadsOnlyTheLinesItWraps) {
  LqTextSetWindow(0, 0, 30, 480);
  _lqDisplay.DrawFlags = Lq_DRAW_TEXT_JUSTIFY;
  LqTextDrawRemap(0, 0, "ab ab ab b", table_);
  EXPECT_EQ(at(18, 0), 0);
  EXPECT_EQ(at(19, 0), 197);
  EXPECT_EQ(at(29, 3), 198);
  EXPECT_EQ(at(13, 4), 0);
  EXPECT_EQ(at(14, 4), 198);
  EXPECT_EQ(at(19, 7), 198);
  EXPECT_EQ(at(20, 4), 0);
  EXPECT_EQ(at(24, 4), 0);
  LqTextDrawRemap(0, 20, "ab b\nab", table_);
  EXPECT_EQ(at(14, 20), 198);
  EXPECT_EQ(at(24, 20), 0);
  EXPECT_EQ(at(0, 24), 197);
  // The same page through the program's plain drawer.
  std::memset(_lqDisplay.WScreen, 0, 640 * 480);
  QLqTextDraw(0, 0, "ab ab ab b");
  EXPECT_EQ(at(19, 0), 'a');
  EXPECT_EQ(at(14, 4), 'b');
  EXPECT_EQ(at(24, 4), 0);
}

TEST_F(RemapTextTest, RemappedPixelsBlendThroughTheGhostTable) {
  // ghost[a][b] = 2a + b tells the two orders apart. The screen holds 5; 'a' maps to 197.
  static UBYTE saved[256][256];
  std::memcpy(saved, _ghost_table, sizeof saved);
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) _ghost_table[a][b] = UBYTE(2 * a + b);
  _lqDisplay.GlassMap = &_ghost_table[0][0];
  struct Case {
    UWORD flags;
    UBYTE pixel;
  };
  const Case cases[] = {
      {0, 197},
      {Lq_DRAW_GLASS, UBYTE(2 * 197 + 5)},
      {Lq_DRAW_GLASS_UNDER, UBYTE(2 * 5 + 197)},
      {Lq_DRAW_GLASS | Lq_DRAW_GLASS_UNDER, UBYTE(2 * 197 + 5)},
  };
  for (const Case& c : cases) {
    std::memset(_lqDisplay.WScreen, 5, 640 * 480);
    _lqDisplay.DrawFlags = c.flags;
    LqSpriteDrawRemap(20, 20, &glyphs_['a' - 31], table_);
    EXPECT_EQ(at(20, 20), c.pixel) << c.flags;
    EXPECT_EQ(at(25, 20), 5) << c.flags;
  }
  std::memcpy(_ghost_table, saved, sizeof saved);
}

}  // namespace
