// The credits program's pictures tell its things apart: the ship, Ethereals, the mothership, the
// shots, explosions and power-ups differ from each other in a good share of their pixels, none is
// a plain filled box, and the title picture carries the program's name.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/quintaro_art.h"
#include "tools/lib/quintaro_data.h"

namespace {

constexpr int kW = 100, kH = 70;

// A picture placed at the middle of a kW x kH field of clear pixels.
std::vector<uint8_t> centred(const tools::SpriteImage& s) {
  std::vector<uint8_t> f(size_t(kW * kH), 0);
  const int x0 = (kW - s.width) / 2, y0 = (kH - s.height) / 2;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) f[size_t((y0 + y) * kW + x0 + x)] = s.pixels[size_t(y * s.width + x)];
  return f;
}

// The share, in hundredths, of the pixels drawn in either picture that differ between them.
int distance(const tools::SpriteImage& a, const tools::SpriteImage& b) {
  const std::vector<uint8_t> fa = centred(a), fb = centred(b);
  int drawn = 0, differ = 0;
  for (size_t i = 0; i < fa.size(); ++i) {
    if (fa[i] == 0 && fb[i] == 0) continue;
    ++drawn;
    differ += fa[i] != fb[i];
  }
  return drawn ? differ * 100 / drawn : 0;
}

// A filled box: every pixel drawn, in no more than two colours (a fill and its edge).
bool filledBox(const tools::SpriteImage& s) {
  std::set<uint8_t> colours(s.pixels.begin(), s.pixels.end());
  return colours.count(0) == 0 && colours.size() <= 2;
}

TEST(QuintaroArt, EverySpriteClassDiffersFromEveryOtherAndNoneIsAFilledBox) {
  const std::vector<tools::SpriteImage> pics = tools::quintaroPictures();
  ASSERT_EQ(pics.size(), size_t(tools::kQuintaroPictures));
  struct Class {
    const char* name;
    int picture;
  };
  const Class classes[] = {{"ship", 24},          {"shielded ship", 157}, {"Ethereal", 1},       {"mothership", 88},
                           {"single shot", 108},  {"double shot", 25},    {"spread shot", 106},  {"Ethereal shot", 65},
                           {"mothership shot", 150}, {"explosion", 16},   {"big explosion", 125}, {"POW", 130},
                           {"double box", 66},    {"rapid box", 87},      {"y box", 105},        {"side box", 140},
                           {"shield box", 139},   {"invulnerable box", 156}, {"specialist", 29}};
  for (const Class& c : classes) {
    EXPECT_FALSE(filledBox(pics[size_t(c.picture)])) << c.name;
    for (const Class& d : classes) {
      if (&c < &d) {
        EXPECT_GE(distance(pics[size_t(c.picture)], pics[size_t(d.picture)]), 25) << c.name << " and " << d.name;
      }
    }
  }
  // The pictures keep the sizes the shooter's bounding boxes are made from.
  const int sizes[][3] = {{24, 20, 40}, {1, 32, 24}, {88, 96, 64}, {103, 96, 64}, {108, 2, 10}, {25, 3, 10},
                          {106, 3, 8},  {65, 7, 7},  {148, 7, 7},  {11, 9, 9},    {22, 31, 31}, {121, 17, 17},
                          {129, 49, 49}, {130, 16, 16}, {66, 30, 30}, {142, 32, 32}, {157, 20, 40}, {160, 30, 4},
                          {29, 12, 28}, {26, 14, 84}, {27, 6, 1}};
  for (const auto& s : sizes) {
    EXPECT_EQ(pics[size_t(s[0])].width, s[1]) << s[0];
    EXPECT_EQ(pics[size_t(s[0])].height, s[2]) << s[0];
  }
}

TEST(QuintaroArt, AnimationsMoveAndTheDyingMothershipFlashes) {
  const std::vector<tools::SpriteImage> pics = tools::quintaroPictures();
  // Frames of one thing are alike but not one picture; the dying flash is plainly another.
  EXPECT_GT(distance(pics[1], pics[6]), 2);
  EXPECT_GT(distance(pics[88], pics[93]), 2);
  EXPECT_GE(distance(pics[88], pics[103]), 50);
  EXPECT_GT(distance(pics[130], pics[133]), 2);
  // The gauge fills by eighths: picture 160 + n shows n eighths of its 28 inside pixels lit.
  for (int n = 0; n <= 8; ++n) {
    const tools::SpriteImage& g = pics[size_t(160 + n)];
    int lit = 0;
    for (int x = 1; x < 29; ++x) lit += g.pixels[size_t(30 + x)] != tools::kQGrey + 2;  // the dark trough
    EXPECT_EQ(lit, n * 28 / 8) << n;
  }
  // The selection marker stays clear inside, so that the chosen box shows through it.
  for (int n = 142; n <= 147; ++n) EXPECT_EQ(pics[size_t(n)].pixels[size_t(16 * 32 + 16)], 0) << n;
}

TEST(QuintaroArt, TheTitleCarriesTheProgramsName) {
  const std::vector<uint8_t> title = tools::quintaroTitlePicture();
  ASSERT_EQ(title.size(), size_t(640 * 480));
  // "QUINTARO" in the label alphabet at 14 pixels a dot, 31 dots wide: 434 pixels centred from
  // x 103, its top at y 70. Each dot's middle is gold where the glyph has the dot, and no gold
  // where it has none.
  const char* name = "QUINTARO";
  int checked = 0;
  for (int i = 0; name[i]; ++i) {
    const tools::Glyph* glyph = nullptr;
    for (const tools::Glyph& g : tools::kGlyphs)
      if (g.c == name[i]) glyph = &g;
    ASSERT_NE(glyph, nullptr);
    for (int r = 0; r < 5; ++r)
      for (int b = 0; b < 3; ++b) {
        const int x = 103 + (4 * i + b) * 14 + 7, y = 70 + r * 14 + 7;
        const uint8_t p = title[size_t(y * 640 + x)];
        const bool gold = p >= tools::kQGold && p < tools::kQGold + tools::kQRamp;
        EXPECT_EQ(gold, (glyph->rows[r] & (4 >> b)) != 0) << name[i] << " row " << r << " dot " << b;
        ++checked;
      }
  }
  EXPECT_EQ(checked, 8 * 15);
}

}  // namespace
