// The placeholder colour data as the library takes it: the palette's layout, the translucency
// table and the pointer set written by the data generator.
#include <gtest/gtest.h>

#include <filesystem>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/screen/display_fixture.h"
#include "tools/lib/colour_data.h"

namespace display_test {
namespace {

using ColourDataTest = DisplayTest;

TEST(ColourData, PaletteLayout) {
  const tools::Palette p = tools::gamePalette();
  auto colour = [&](int i) { return std::array<int, 3>{p[size_t(3 * i)], p[size_t(3 * i + 1)], p[size_t(3 * i + 2)]}; };
  using C = std::array<int, 3>;
  EXPECT_EQ(colour(0), (C{0, 0, 0}));
  EXPECT_EQ(colour(31), (C{63, 63, 63}));
  EXPECT_EQ(colour(16), (C{33, 33, 33}));
  EXPECT_EQ(colour(32), (C{46, 58, 63})) << "pale ice, the colour the ice tints move toward";
  // The interface's text: bright cyan pens (130, 131) over dark teal outlines (128, 129); from
  EXPECT_EQ(colour(128), (C{0, 12, 16}));
  EXPECT_EQ(colour(129), (C{0, 26, 32}));
  EXPECT_EQ(colour(130), (C{24, 58, 63}));
  EXPECT_EQ(colour(131), (C{44, 63, 63}));
  EXPECT_EQ(colour(132), (C{20, 0, 0})) << "the reds begin after the text colours";
  // The owners' bands: blue, red, green, yellow, each dark to light.
  EXPECT_EQ(colour(192), (C{2, 4, 18}));
  EXPECT_EQ(colour(207), (C{40, 48, 63}));
  EXPECT_EQ(colour(208), (C{18, 2, 2}));
  // The green band is also the help box's: dark up to its border 232, pale from its pen 234.
  EXPECT_EQ(colour(224), (C{1, 4, 1}));
  EXPECT_EQ(colour(232), (C{11, 22, 9}));
  EXPECT_EQ(colour(234), (C{42, 63, 38}));
  EXPECT_EQ(colour(255), (C{63, 63, 38}));
  for (uint8_t v : p) ASSERT_LE(v, 63);
}

TEST_F(ColourDataTest, WrittenColourFilesAreTakenByTheLibrary) {
  ASSERT_TRUE(tools::writeColourData(root_.string()));
  const tools::Palette p = tools::gamePalette();
  EXPECT_EQ(LqFileLength("data/main.pal"), 768);
  EXPECT_EQ(LqFileLength("data/ship.pal"), 768);
  ASSERT_EQ(BuildColourTables(p.data()), 1);
  // Half way from black to white is 0 + 3150 / 100 = 31: nearest grey 15 at (30, 30, 30); from
  // white to black 63 - 3150 / 100 = 32 (the division truncates toward zero): grey 16 at 33.
  EXPECT_EQ(_ghost_table[0][31], 15);
  EXPECT_EQ(_ghost_table[31][0], 16);
  EXPECT_EQ(_ghost_table[200][200], 200);

  const SLONG tabLength = LqFileLength("data/pointers.tab");
  const SLONG datLength = LqFileLength("data/pointers.dat");
  ASSERT_EQ(tabLength, 5 * 6);
  ASSERT_GT(datLength, 0);
  auto* tab = static_cast<TqSprite*>(LqMemoryAlloc(ULONG(tabLength)));
  auto* dat = static_cast<SBYTE*>(LqMemoryAlloc(ULONG(datLength)));
  ASSERT_EQ(LqFileLoadAt("data/pointers.tab", tab, ULONG(tabLength)), tabLength);
  ASSERT_EQ(LqFileLoadAt("data/pointers.dat", dat, ULONG(datLength)), datLength);
  ASSERT_EQ(LqSpriteSetupChecked(tab, tab + 5, dat, ULONG(datLength), "data/pointers"), 1);
  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(tab[i].SWidth, 11);
    EXPECT_EQ(tab[i].SHeight, 16);
    ASSERT_EQ(LqMouseChangeSprite(&tab[i]), 1);
    // The arrow's tip, its fill below it, and transparency to its right.
    EXPECT_EQ(minfo.Sprite[0], 0);
    EXPECT_EQ(minfo.Sprite[2 * 11 + 1], i == 0 ? 31 : 202 + 16 * (i - 1));
    EXPECT_EQ(minfo.Sprite[1], kMouseTransparent);
  }
}

}  // namespace
}  // namespace display_test
