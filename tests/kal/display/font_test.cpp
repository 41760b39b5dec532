// The game font: measuring, control bytes, plain and aligned layout, clipping and the checks a
// loaded font must pass.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/lq_machine_fixture.h"
#include "kal/display/font.h"
#include "tools/lib/sprite_writer.h"

namespace font_test {
namespace {

constexpr int kW = 320, kH = 200;
constexpr UBYTE kBg = 90, kPen = 77, kRim = 66;
constexpr int kLine = 10;  // the space glyph's height

// Glyph widths: space 5, a 6, b 5, every other character 4; glyphs are 8 rows of column 0 in
// outline code 4, then body code 1, the last column transparent; A's column 0 uses code 2.
int widthOf(int c) { return c == ' ' ? 5 : c == 'a' ? 6 : c == 'b' ? 5 : 4; }

class FontTest : public LqMachineTest {
 protected:
  void SetUp() override {
    LqMachineTest::SetUp();
    screen.assign(size_t(kW) * kH, kBg);
    _lqDisplay = TqDisplayStruct{};
    _lqDisplay.WScreen = screen.data();
    _lqDisplay.GraphicsScreenWidth = kW;
    _lqDisplay.GraphicsScreenHeight = kH;
    std::vector<tools::SpriteImage> images;
    images.push_back({1, 1, {0}});  // record 0, unused
    for (int c = 32; c <= 'z'; ++c) {
      tools::SpriteImage im;
      im.width = widthOf(c);
      im.height = c == ' ' ? kLine : 8;
      im.pixels.assign(size_t(im.width) * im.height, 0);
      if (c != ' ')
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x + 1 < im.width; ++x) im.pixels[size_t(y) * im.width + x] = x == 0 ? (c == 'A' ? 2 : 4) : 1;
      images.push_back(im);
    }
    tools::SpriteSetFiles files;
    ASSERT_TRUE(tools::buildSpriteSet(images, {}, files));
    tab = static_cast<TqSprite*>(LqMemoryAlloc(ULONG(files.tab.size())));
    auto* dat = static_cast<SBYTE*>(LqMemoryAlloc(ULONG(files.dat.size())));
    ASSERT_TRUE(tab && dat);
    std::memcpy(tab, files.tab.data(), files.tab.size());
    std::memcpy(dat, files.dat.data(), files.dat.size());
    set = {tab, tab + files.tab.size() / sizeof(TqSprite), dat};
    font = FontInfo{};
    FontInitialize(&font, &set, nullptr, nullptr);
    font.PenColour = kPen;
    font.OutlineColour = kRim;
    SetTxtWindow(10, 20, 200, 100);
  }
  void TearDown() override {
    _lqDisplay = TqDisplayStruct{};
    LqMachineTest::TearDown();
  }
  // Pixel (x, y) of the text window.
  UBYTE& at(int x, int y) { return screen[size_t(TextWindow.Top + y) * kW + TextWindow.Left + x]; }
  int changed() const { return int(std::count_if(screen.begin(), screen.end(), [](UBYTE p) { return p != kBg; })); }
  void setLayout(ULONG layout) { font.ControlFlags = (font.ControlFlags & ~ULONG(FONT_LAYOUT_MASK)) | layout; }

  std::vector<UBYTE> screen;
  TqSprite* tab = nullptr;
  TqSpriteData set{};
  FontInfo font{};
};

TEST_F(FontTest, InitializeKeepsTheTopBitsAndSetsBodyAndOutline) {
  EXPECT_EQ(font.SpaceSprite, tab + 1);
  EXPECT_EQ(MaxSpaceWidth, 25);
  const std::pair<ULONG, ULONG> cases[] = {{0, 0x80000003u}, {0xE000011Cu, 0xE0000003u}, {0x2000007Cu, 0xA0000003u}};
  for (auto [before, after] : cases) {
    font.ControlFlags = before;
    FontInitialize(&font, &set, nullptr, nullptr);
    EXPECT_EQ(font.ControlFlags, after) << std::hex << before;
  }
}

TEST_F(FontTest, WidthsShareAColumnBetweenGlyphsAndSkipControlBytes) {
  const std::pair<std::string, SLONG> cases[] = {
      {"ab", 9},           {"ab\nabab", 18},  {"\x01\xC8" "A", 3}, {"a b", 13},
      {"\x02\x0A" "a", 5},  // the colour byte 10 is not a newline
      {"a\xF0", 5},         // a character past the last glyph takes no room
      {"", 0},
  };
  for (const auto& [text, width] : cases) EXPECT_EQ(FontStringWidth(&font, text.c_str()), width) << text;
  EXPECT_EQ(FontWordWidth(&font, "abab cd"), 18);
  EXPECT_STREQ(WordWidthString, " cd");
}

TEST_F(FontTest, PlainLayoutDrawsPenAndOutlineAndBreaksOnlyAtNewlines) {
  EXPECT_EQ(DrawFont(&font, 3, 2, "x\ny"), 2);
  EXPECT_EQ(at(3, 2), kRim);
  EXPECT_EQ(at(4, 2), kPen);
  EXPECT_EQ(at(5, 9), kPen);
  EXPECT_EQ(at(6, 2), kBg) << "the glyph's transparent column";
  EXPECT_EQ(at(3, 2 + kLine), kRim) << "y one line below x, at the same x";
  EXPECT_EQ(at(4, 2 + kLine + 7), kPen);
  EXPECT_EQ(changed(), 2 * 8 * 3);
}

TEST_F(FontTest, ControlBytesSwitchBodyAndOutlineAndSetColours) {
  DrawFont(&font, 0, 0, "\x06x");
  EXPECT_EQ(at(0, 0), kRim);
  EXPECT_EQ(at(1, 0), kBg);
  EXPECT_EQ(font.ControlFlags & FONT_BODY, 0u) << "the change stays in the font";
  std::fill(screen.begin(), screen.end(), kBg);
  DrawFont(&font, 0, 0, "\x04x");
  EXPECT_EQ(changed(), 0);
  DrawFont(&font, 0, 0, "\x05\x03\x01\x21\x02\x22x");
  EXPECT_EQ(at(0, 0), 0x22);
  EXPECT_EQ(at(1, 0), 0x21);
}

TEST_F(FontTest, AlignedLinesStartByLayout) {
  // Eight a's measure 8 x 5 = 40 in a window 100 wide.
  SetTxtWindow(10, 20, 100, 50);
  const std::pair<ULONG, int> cases[] = {{FONT_LEFT, 7}, {FONT_RIGHT, 60}, {FONT_CENTRE, 30}, {FONT_JUSTIFY, 7}};
  for (auto [layout, start] : cases) {
    std::fill(screen.begin(), screen.end(), kBg);
    setLayout(layout);
    EXPECT_EQ(DrawFont(&font, 7, 0, "aaaaaaaa"), 1);
    EXPECT_EQ(at(start, 0), kRim) << layout;
    EXPECT_EQ(at(start - 1, 0), kBg) << layout;
    EXPECT_EQ(at(start + 39, 0), kPen) << layout;
    EXPECT_EQ(at(start + 40, 0), kBg) << layout;
  }
}

TEST_F(FontTest, AlignedLayoutBreaksLinesSkipsBlankOnesAndStopsAtAnOversizedWord) {
  setLayout(FONT_LEFT);
  EXPECT_EQ(DrawFont(&font, 0, 0, "ab\n\ncd"), 2);
  EXPECT_EQ(at(0, 0), kRim);
  EXPECT_EQ(at(0, kLine), kRim) << "cd on the second line, no empty line between";
  EXPECT_EQ(at(0, 2 * kLine), kBg);
  EXPECT_EQ(changed(), 8 * (5 + 4 + 3 + 3));

  std::fill(screen.begin(), screen.end(), kBg);
  SetTxtWindow(0, 0, 20, 50);
  EXPECT_EQ(DrawFont(&font, 0, 0, "aaaaaaaa"), 1);
  EXPECT_EQ(changed(), 0);
}

TEST_F(FontTest, ControlBytesAtALineBreakTakeEffectOnTheNextLine) {
  // Window 15: available 14; ab (9) and a space (4) fit, cd (6) goes to the second line. The pen
  // change between the space and cd colours cd; the one after cd stays with the font.
  SetTxtWindow(0, 0, 15, 50);
  setLayout(FONT_LEFT);
  EXPECT_EQ(DrawFont(&font, 0, 0, "ab \x01\x37" "cd\x01\x38"), 2);
  EXPECT_EQ(at(1, 0), kPen);
  EXPECT_EQ(at(0, kLine), kRim);
  EXPECT_EQ(at(1, kLine), 0x37);
  EXPECT_EQ(at(4, kLine), 0x37);
  EXPECT_EQ(font.PenColour, 0x38u);
}

TEST_F(FontTest, LinesAreMeasuredAndParsedToTheWindowWidth) {
  // Available 29: ab (9), space (4), ab (9), space (4), then ab no longer fits.
  SetTxtWindow(0, 0, 30, 50);
  const char* next = GenerateJustifyData(&font, "ab ab ab");
  EXPECT_EQ(JustifyData.MaxWidth, 22);
  EXPECT_EQ(JustifyData.NumberOfWords, 2);
  EXPECT_EQ(JustifyData.Overflow, 1);
  EXPECT_STREQ(next, "ab");
  char buffer[32];
  JustifyParseString(&font, "ab ab ab", buffer);
  EXPECT_STREQ(buffer, "ab ab \nab");
  JustifyParseString(&font, "ab\n\n  cd", buffer);
  EXPECT_STREQ(buffer, "ab\n\n  \ncd");
}

TEST_F(FontTest, JustifiedGapsSpreadTheRoomLeftWithTheFirstGapsWider) {
  // Window 41: available 40; three words of 9 leave 13 over two gaps: 7, then 6.
  SetTxtWindow(0, 0, 41, 50);
  setLayout(FONT_JUSTIFY);
  DrawFont(&font, 0, 0, "ab ab ab");
  EXPECT_EQ(at(16, 0), kRim);
  EXPECT_EQ(at(15, 0), kBg);
  EXPECT_EQ(at(31, 0), kRim);
  EXPECT_EQ(at(30, 0), kBg);
}

TEST_F(FontTest, GlyphsAreClippedToTheTextWindow) {
  SetTxtWindow(10, 20, 13, 5);
  DrawFont(&font, 10, 0, "a");
  EXPECT_EQ(at(10, 0), kRim);
  EXPECT_EQ(at(12, 4), kPen);
  EXPECT_EQ(at(13, 0), kBg) << "Right is exclusive";
  EXPECT_EQ(at(11, 5), kBg) << "Bottom is exclusive";
  EXPECT_EQ(changed(), 3 * 5);
  SetTxtWindow(10, 20, 0, 5);
  DrawFont(&font, 0, 0, "a");
  EXPECT_EQ(changed(), 3 * 5);
}

TEST_F(FontTest, GhostBitsBlendOnlyPenAndFirstOutlineCode) {
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) _ghost_table[a][b] = UBYTE(a * 3 + b * 7 + 1);
  font.ControlFlags |= FONT_GHOST;
  DrawFont(&font, 0, 0, "Ax");
  EXPECT_EQ(at(0, 0), UBYTE(kBg * 3 + kRim * 7 + 1)) << "A's outline is code 2";
  EXPECT_EQ(at(1, 0), UBYTE(kBg * 3 + kPen * 7 + 1));
  EXPECT_EQ(at(3, 0), kBg) << "x's outline code 4 is not drawn while blending";
  std::fill(screen.begin(), screen.end(), kBg);
  font.ControlFlags ^= FONT_GHOST | FONT_GHOST_SWAP;
  DrawFont(&font, 0, 0, "A");
  EXPECT_EQ(at(1, 0), UBYTE(kPen * 3 + kBg * 7 + 1));
  font.ControlFlags |= FONT_GHOST;
  std::fill(screen.begin(), screen.end(), kBg);
  DrawFont(&font, 0, 0, "A");
  EXPECT_EQ(changed(), 0);
}

TEST_F(FontTest, TextWindowIsClampedToTheScreen) {
  SetTxtWindow(-5, 190, 1000, 100);
  EXPECT_EQ(TextWindow.Left, 0);
  EXPECT_EQ(TextWindow.Top, 190);
  EXPECT_EQ(TextWindow.Right, kW);
  EXPECT_EQ(TextWindow.Bottom, kH);
  EXPECT_EQ(TextWindow.Width, kW);
  EXPECT_EQ(TextWindow.Height, 10);
  SaveTextWindow();
  SetTxtWindow(1, 2, 3, 4);
  RestoreTextWindow();
  EXPECT_EQ(TextWindow.Top, 190);
}

TEST_F(FontTest, AFontWithoutAUsableSpaceGlyphIsRefused) {
  EXPECT_EQ(FontSpritesCheck(&set, "data/font0"), 1);
  TqSpriteData shortSet{tab, tab + 1, nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(FontSpritesCheck(&shortSet, "data/font3"), -1);
  std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("data/font3"), std::string::npos) << message;
  tab[1].SHeight = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(FontSpritesCheck(&set, "data/font7"), -1);
  message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("space glyph"), std::string::npos) << message;
}

TEST_F(FontTest, KerningMovesThePenBeforeEachGlyphAndAdvancesByTheFullWidth) {
  std::vector<UBYTE> store(sizeof(FontKernData), 0);
  auto* kern = reinterpret_cast<FontKernData*>(store.data());
  kern->KernedCount = 2;
  kern->CharactersKerned['a' - 32] = 1;
  kern->CharactersKerned['b' - 32] = 2;
  kern->Kern[0 * 2 + 1] = 3;   // after a, before b
  kern->Kern[1 * 2 + 0] = -2;  // after b, before a
  kern->Kern[0 * 2 + 0] = 0;   // after a, before a
  font.ControlFlags |= FONT_KERN;
  // Without kerning data every pair moves the pen back one column: the same as no kerning.
  EXPECT_EQ(FontStringWidth(&font, "ab"), 9);
  font.TextKerningData = kern;
  const std::pair<std::string, SLONG> cases[] = {
      {"ab", (-1 + 6) + (3 + 5)},   // the string starts after a space, which has no number
      {"ba", (-1 + 5) + (-2 + 6)},
      {"aa", (-1 + 6) + (0 + 6)},
      {"ax", (-1 + 6) + (-1 + 4)},  // x has no number
      {"ab\nba", 13},
  };
  for (const auto& [text, width] : cases) EXPECT_EQ(FontStringWidth(&font, text.c_str()), width) << text;
  EXPECT_EQ(FontWordWidth(&font, "ab ba"), 13);

  // a moves back to 1 and covers 1..6 (outline at 1, body 2..5); the pen is then at 7, b moves
  // it to 10: outline at 10, body 11..13.
  DrawFont(&font, 2, 0, "ab");
  EXPECT_EQ(at(1, 0), kRim);
  EXPECT_EQ(at(2, 0), kPen);
  EXPECT_EQ(at(5, 0), kPen);
  EXPECT_EQ(at(6, 0), kBg);
  EXPECT_EQ(at(9, 0), kBg);
  EXPECT_EQ(at(10, 0), kRim);
  EXPECT_EQ(at(13, 0), kPen);
  EXPECT_EQ(at(14, 0), kBg);
  EXPECT_EQ(changed(), 8 * (5 + 4));

  // Measured lines use the same advances: ab, a space of 4, then ba after the space.
  GenerateJustifyData(&font, "ab ba");
  EXPECT_EQ(JustifyData.MaxWidth, 13 + 4 + 8);
  EXPECT_EQ(JustifyData.NumberOfWords, 2);
}

}  // namespace
}  // namespace font_test
