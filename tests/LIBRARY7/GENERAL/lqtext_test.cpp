// Library text: windows, measuring, line breaking and alignment, control codes (including a
// colour code at the very end of a string), and the built-in font drawer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqtext.h"
#include "LIBRARY7/GENERAL/screen_fixture.h"
#include "LIBRARY7/lq_machine_fixture.h"
#include "platform/memory.h"

namespace {

constexpr int kLine = 4;  // the test font's line height (the space glyph's height)

// A font whose glyph for character c is a solid box of colour c: the space 3 wide, 'a' 5, 'b' 6,
// 'c' to 'e' 4, every other character from '!' to 'e' 2. Glyph k is character k + 31.
class TextTest : public LqMachineTest {
 protected:
  void SetUp() override {
    LqMachineTest::SetUp();
    std::vector<SBYTE> data;
    glyphs_.resize(102 - 31);
    for (int c = 31; c < 102; ++c) {
      TqSprite& g = glyphs_[c - 31];
      const int w = c == 32 ? 3 : c == 'a' ? 5 : c == 'b' ? 6 : c >= 'c' ? 4 : 2;
      g.Data.addr = ULONG(data.size());
      g.SWidth = UBYTE(c == 31 ? 0 : w);
      g.SHeight = kLine;
      for (int r = 0; r < kLine; ++r) {
        if (c > 32) {
          data.push_back(SBYTE(w));
          for (int i = 0; i < w; ++i) data.push_back(SBYTE(c));
        }
        data.push_back(0);
      }
    }
    const uint32_t at = pc::xmsAlloc(uint32_t(data.size()));
    SBYTE* block = reinterpret_cast<SBYTE*>(pc::memPtr(at, uint32_t(data.size())));
    std::memcpy(block, data.data(), data.size());
    ASSERT_EQ(LqSpriteSetupChecked(glyphs_.data(), glyphs_.data() + glyphs_.size(), block, ULONG(data.size()), "font"), 1);
    LqTextSetFont(glyphs_.data(), glyphs_.data() + glyphs_.size());
  }
  void TearDown() override {
    LqTextSetFont(nullptr, nullptr);
    LqMachineTest::TearDown();
  }
  // Columns of row y that hold colour c, as a compact string of runs "from-to".
  static std::string runs(TestScreen& s, int y, UBYTE c) {
    std::string out;
    for (int x = 0; x < s.width();) {
      if (s.at(x, y) != c) { ++x; continue; }
      int e = x;
      while (e + 1 < s.width() && s.at(e + 1, y) == c) ++e;
      out += (out.empty() ? "" : " ") + std::to_string(x) + "-" + std::to_string(e);
      x = e + 1;
    }
    return out;
  }
  std::vector<TqSprite> glyphs_;
};

TEST_F(TextTest, MeasuresLinesWordsAndHeights) {
  EXPECT_EQ(LqTextStringWidth("ab\ncde"), 12);
  EXPECT_EQ(LqTextStringHeight("ab\ncde"), 2 * kLine);
  EXPECT_EQ(LqTextStringHeight("abc"), kLine);
  EXPECT_EQ(LqTextWordWidth("abc de"), 15);
  EXPECT_EQ(LqTextWordWidth("ab\tc"), 11);
  EXPECT_EQ(LqTextWordWidth("ab\nc"), 11);
  EXPECT_EQ(LqTextStringWidth("a\tb"), 5 + 4 * 3 + 6);
  EXPECT_EQ(LqTextStringWidth("a b"), 5 + 3 + 6);
  EXPECT_EQ(LqTextStringWidth("a\x01" "b"), 11);    // other codes add nothing
  // The measures know no colour codes: 14 adds nothing, but the byte after it is measured as a
  // character ('e', 4), counted as a newline, or ends a word.
  EXPECT_EQ(LqTextStringWidth("a\x0e" "eb"), 15);
  EXPECT_EQ(LqTextStringHeight("a\x0e\nb"), 2 * kLine);
  EXPECT_EQ(LqTextWordWidth("a\x0e b"), 5);
  EXPECT_EQ(LqTextWordWidth("a\x0e" "eb"), 15);
  LqTextSetFont(nullptr, nullptr);
  EXPECT_EQ(LqTextStringWidth("ab"), 0);
  EXPECT_EQ(LqTextWordWidth("ab"), 0);
  EXPECT_EQ(LqTextStringHeight("ab"), 0);
}

TEST_F(TextTest, CharactersPastTheFontHaveNoGlyph) {
  EXPECT_EQ(LqTextStringWidth("a~\xff"), 5);
  TestScreen s(60, 30, 5, 2, 40, 20);
  LqTextSetWindow(5, 2, 40, 20);
  LqTextDraw(0, 0, "~\xff");
  EXPECT_EQ(s.changed(), 0);
}

TEST_F(TextTest, ClipWindowsTakeNegativeExtentsAndStayOnTheScreen) {
  TestScreen s(60, 30, 0, 0, 60, 30);
  LqTextSetClipWindow(30, 10, ULONG(-10), ULONG(-5));
  EXPECT_EQ(_lqTextClipWindow.x, 20);
  EXPECT_EQ(_lqTextClipWindow.y, 5);
  EXPECT_EQ(_lqTextClipWindow.width, 10u);
  EXPECT_EQ(_lqTextClipWindow.height, 5u);
  EXPECT_EQ(_lqTextClipWindow.ptr, &s.at(20, 5));
  LqTextSetClipWindow(-5, -7, 100, 100);
  EXPECT_EQ(_lqTextClipWindow.x, 0);
  EXPECT_EQ(_lqTextClipWindow.y, 0);
  EXPECT_EQ(_lqTextClipWindow.width, 60u);
  EXPECT_EQ(_lqTextClipWindow.height, 30u);
  EXPECT_EQ(_lqTextClipWindow.ptr, &s.at(0, 0));  // the clamped corner's address
  LqTextSetJustifyWindow(4, 3, 17);
  EXPECT_EQ(_lqTextJustifyWindow.x, 4);
  EXPECT_EQ(_lqTextJustifyWindow.y, 3);
  EXPECT_EQ(_lqTextJustifyWindow.width, 17u);
  EXPECT_EQ(_lqTextJustifyWindow.ptr, &s.at(4, 3));
}

TEST_F(TextTest, DrawsGlyphsSideBySideAndRestoresTheGraphicsWindow) {
  TestScreen s(60, 30, 5, 2, 40, 20);
  LqTextSetWindow(5, 2, 40, 20);
  _lqDisplay.GraphicsWindowX = 1, _lqDisplay.GraphicsWindowWidth = 3;
  EXPECT_EQ(LqTextDraw(1, 1, "ab c"), 1);
  EXPECT_EQ(_lqDisplay.GraphicsWindowX, 1);
  EXPECT_EQ(_lqDisplay.GraphicsWindowWidth, 3);
  for (int y = 1; y <= 4; ++y) {
    EXPECT_EQ(runs(s, y, 'a'), "1-5");
    EXPECT_EQ(runs(s, y, 'b'), "6-11");
    EXPECT_EQ(runs(s, y, 'c'), "15-18");  // after a 3-pixel space
  }
  EXPECT_EQ(s.changed(), 4 * (5 + 6 + 4));
}

TEST_F(TextTest, WrapsWordsThatWouldPassTheRightEdge) {
  TestScreen s(60, 30, 5, 2, 40, 20);
  LqTextSetWindow(5, 2, 40, 20);
  // "abcde" is 23 wide; a second word on the line would end at 49.
  LqTextDraw(0, 0, "abcde abcde\nab");
  EXPECT_EQ(runs(s, 0, 'a'), "0-4");
  EXPECT_EQ(runs(s, kLine, 'a'), "0-4");
  EXPECT_EQ(runs(s, 2 * kLine, 'a'), "0-4");
  EXPECT_EQ(runs(s, 2 * kLine, 'b'), "5-10");
  EXPECT_EQ(runs(s, 3 * kLine, 'a'), "");
}

TEST_F(TextTest, ASpaceBeforeAWordThatCannotFitOutputsTheLineEvenWhenEmpty) {
  TestScreen s(60, 30, 5, 2, 40, 20);
  LqTextSetWindow(5, 2, 20, 20);
  // 0 + 3 + 23 passes 20 at the leading space: an empty first line, "abcde" on the second.
  LqTextDraw(0, 0, " abcde");
  EXPECT_EQ(runs(s, 0, 'a'), "");
  EXPECT_EQ(runs(s, kLine, 'a'), "0-4");
  EXPECT_EQ(runs(s, kLine, 'e'), "19-19");  // 5 + 6 + 4 + 4 = 19; the clip window ends at 20
}

TEST_F(TextTest, AlignmentCodesAndFlags) {
  struct Case { const char* what; const CBYTE* text; UWORD flags; SLONG width; const char* aRuns; const char* bRuns; };
  const Case cases[] = {
      {"right", "\x07" "ab", 0, 40, "29-33", "34-39"},
      {"centred", "\x08" "ab", 0, 40, "14-18", "19-24"},
      {"toggled back to the left", "\x07\x07" "ab", 0, 40, "0-4", "5-10"},
      // 45 wide: "ab ab ab" is 39, so the 6 free pixels widen the two spaces by 3 each.
      {"justified", "ab ab ab ab", Lq_DRAW_TEXT_JUSTIFY, 45, "0-4 17-21 34-38", "5-10 22-27 39-44"},
  };
  for (const Case& c : cases) {
    TestScreen s(70, 30, 5, 2, 50, 20);
    LqTextSetWindow(5, 2, ULONG(c.width), 20);
    _lqDisplay.DrawFlags = c.flags;
    LqTextDraw(0, 0, c.text);
    EXPECT_EQ(runs(s, 0, 'a'), c.aRuns) << c.what;
    EXPECT_EQ(runs(s, 0, 'b'), c.bRuns) << c.what;
  }
  // Lines ended by a new line and the last line are justified too: "ab ab" is 25 wide, so its
  // one space takes all 20 free pixels (23 wide). The wrapped "ab" alone has no space to widen.
  TestScreen s(70, 30, 5, 2, 50, 20);
  LqTextSetWindow(5, 2, 45, 20);
  _lqDisplay.DrawFlags = Lq_DRAW_TEXT_JUSTIFY;
  LqTextDraw(0, 0, "ab ab\nab ab");
  EXPECT_EQ(runs(s, 0, 'a'), "0-4 34-38");
  EXPECT_EQ(runs(s, kLine, 'a'), "0-4 34-38");
  EXPECT_EQ(runs(s, kLine, 'b'), "5-10 39-44");
  TestScreen t(70, 30, 5, 2, 50, 20);
  LqTextDraw(0, 0, "ab ab ab ab");
  EXPECT_EQ(runs(t, kLine, 'a'), "0-4");
}

TEST_F(TextTest, ColourUnderlineAndOneColourCodes) {
  TestScreen s(60, 30, 5, 2, 40, 20);
  LqTextSetWindow(5, 2, 40, 20);
  // 12: one colour on; 14 0x33: the colour; 11: underline on.
  LqTextDraw(0, 0, "\x0c\x0e\x33" "a\x0b" "b");
  EXPECT_EQ(runs(s, 0, 0x33), "0-10");
  EXPECT_EQ(runs(s, kLine, 0x33), "5-10");  // only b's advance is underlined
  EXPECT_EQ(_lqDisplay.DrawColour, 0x33);
  EXPECT_TRUE(_lqDisplay.DrawFlags & Lq_DRAW_ONE_COLOUR);
}

TEST_F(TextTest, AColourCodeAtTheVeryEndReadsNoFurther) {
  TestScreen s(60, 30, 5, 2, 40, 20);
  LqTextSetWindow(5, 2, 40, 20);
  // Exactly sized heap copies, so that any read past the terminator is caught.
  const char* texts[] = {"a\x0e", "\x0e", "ab \x0e", "a\n\x0e"};
  for (const char* t : texts) {
    const size_t n = std::strlen(t) + 1;
    std::unique_ptr<char[]> copy(new char[n]);
    std::memcpy(copy.get(), t, n);
    EXPECT_EQ(LqTextDraw(0, 0, copy.get()), 1);
    LqTextStringWidth(copy.get());
    LqTextWordWidth(copy.get());
    LqTextStringHeight(copy.get());
  }
  // A line cut right after a colour code does not take the next line's byte as its colour.
  const char line[] = "a\x0e\x44";
  _lqDisplay.DrawColour = 0x12;
  put_down_sprites(line, line + 2, 0, 10, 3);
  EXPECT_EQ(_lqDisplay.DrawColour, 0x12);
}

TEST_F(TextTest, ClippedToTheClipWindow) {
  TestScreen s(60, 30, 5, 2, 20, 6);
  LqTextSetJustifyWindow(5, 2, 40);
  LqTextSetClipWindow(5, 2, 20, 6);
  LqTextDraw(-3, -2, "abcde\x0b abcde\nabcde");
  EXPECT_TRUE(s.guardIntact());
  EXPECT_EQ(runs(s, 0, 'a'), "0-1");
}

TEST_F(TextTest, NothingWithoutAFont) {
  TestScreen s(60, 30, 5, 2, 40, 20);
  LqTextSetWindow(5, 2, 40, 20);
  LqTextSetFont(nullptr, nullptr);
  EXPECT_EQ(LqTextDraw(0, 0, "abc"), 1);
  EXPECT_EQ(s.changed(), 0);
}

TEST(PropText, BuiltInFontRowsTabsAndNewlines) {
  std::vector<UBYTE> buf(100 * 20, 0);
  auto px = [&](int x, int y) { return buf[size_t(y) * 100 + x]; };
  prop_text("!", buf.data(), 100, 9);
  for (int y = 0; y < 6; ++y) EXPECT_EQ(px(1, y), (y == 3 || y == 5) ? 0 : 9) << y;  // rows 0-2 and 4
  EXPECT_EQ(px(0, 0), 0);
  std::fill(buf.begin(), buf.end(), 0);
  prop_text("!\t!\n!", buf.data(), 100, 9);
  EXPECT_EQ(px(1, 0), 9);
  EXPECT_EQ(px(47, 0), 9);   // the tab goes to column 46
  EXPECT_EQ(px(1, 6), 9);    // the newline: six rows down, back to the start
  std::fill(buf.begin(), buf.end(), 0);
  prop_text("T\x01" "T", buf.data(), 100, 5);  // 'T' is 3 wide with an advance of 4
  EXPECT_EQ(px(0, 0), 5);
  EXPECT_EQ(px(2, 0), 5);
  EXPECT_EQ(px(3, 0), 0);
  EXPECT_EQ(px(4, 0), 5);
  EXPECT_EQ(px(5, 1), 5);
}

}  // namespace
