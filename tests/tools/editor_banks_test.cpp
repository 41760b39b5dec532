// The editors' button pictures: the level editor's minus and plus, which the developer screen's
// bank shares, and the personality editor's captioned LOAD, SAVE and BACK, each checked pixel by
// pixel against the shapes worked out by hand; and the one bank file the installation writes for
// both screens, whichever writer comes first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tools/lib/animbank_writer.h"
#include "tools/lib/colour_data.h"
#include "tools/lib/editor_data.h"
#include "tools/lib/file_writer.h"
#include "tools/lib/installation.h"
#include "tools/lib/personality_data.h"

namespace editor_banks_test {

int At(const tools::SpriteImage& s, int x, int y) { return s.pixels[size_t(y * s.width + x)]; }

// The picture that the first element of the first frame of an animation shows.
int PictureOf(const tools::AnbDescription& d, int animation) {
  return d.elements[d.frames[d.animations[size_t(animation)].first].firstElement].sprite;
}

std::vector<uint8_t> Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Minus (picture 2) and plus (picture 3): 14 x 14 with a white (31) frame on blue (196); a bar
// two pixels high and ten long across rows 6-7 from x 2 to 11; the plus also a bar down columns
// 6-7 from y 2 to 11.
TEST(EditorBanks, TheLevelEditorsValueButtonsAreAMinusAndAPlus) {
  const tools::AnbDescription d = tools::editorBank();
  for (int n : {2, 3}) {
    SCOPED_TRACE(n);
    const tools::SpriteImage& s = d.sprites[size_t(n)];
    ASSERT_EQ(s.width, 14);
    ASSERT_EQ(s.height, 14);
    EXPECT_EQ(At(s, 0, 0), 31);
    EXPECT_EQ(At(s, 13, 13), 31);
    for (int x = 2; x <= 11; ++x)
      for (int y : {6, 7}) EXPECT_EQ(At(s, x, y), 31) << x << "," << y;
    EXPECT_EQ(At(s, 1, 6), 196);
    EXPECT_EQ(At(s, 12, 7), 196);
    EXPECT_EQ(At(s, 6, 5), n == 3 ? 31 : 196);
    EXPECT_EQ(At(s, 7, 2), n == 3 ? 31 : 196);
    EXPECT_EQ(At(s, 6, 11), n == 3 ? 31 : 196);
    EXPECT_EQ(At(s, 6, 12), 196);
    EXPECT_EQ(At(s, 5, 3), 196);
  }
  // The developer screen's pictures in the same bank: animations 20 and 30 a down and an up
  // triangle (their widest row, 8 pixels, at the base: row 5 of the down arrow, row 8 of the up
  // one), 50 a 14 x 14 flag box.
  ASSERT_GE(d.animations.size(), 51u);
  const tools::SpriteImage& down = d.sprites[size_t(PictureOf(d, 20))];
  const tools::SpriteImage& up = d.sprites[size_t(PictureOf(d, 30))];
  for (int x = 3; x <= 10; ++x) {
    EXPECT_EQ(At(down, x, 5), 2) << x;
    EXPECT_EQ(At(up, x, 8), 3) << x;
  }
  EXPECT_EQ(At(down, 5, 8), 20);  // the tip is two pixels wide
  EXPECT_EQ(At(down, 6, 8), 2);
  EXPECT_EQ(At(down, 7, 8), 2);
  EXPECT_EQ(At(down, 8, 8), 20);
  const tools::SpriteImage& flag = d.sprites[size_t(PictureOf(d, 50))];
  EXPECT_EQ(flag.width, 14);
  EXPECT_EQ(flag.height, 14);
}

// LOAD (picture 60) and SAVE (50) are 32 wide, so that LOAD at x 16 ends before the file number
// drawn from x 50; BACK (90) 112. Each 14 high, its caption in the 3 x 5 letters at twice their
// size in colour 1, from (width - 30) / 2 and y 2: LOAD's L is a stroke down x 1-2 over rows 2-11
// with a foot along rows 10-11 to x 6; SAVE's S starts at x 3 on its top row; BACK's B fills x 41
// to 44 of its top rows and leaves 45 and 46.
TEST(EditorBanks, ThePersonalityEditorsFileButtonsAreCaptioned) {
  const tools::AnbDescription d = tools::personalityEditorBank();
  const tools::SpriteImage& load = d.sprites[60];
  const tools::SpriteImage& save = d.sprites[50];
  const tools::SpriteImage& back = d.sprites[90];
  EXPECT_EQ(load.width, 32);
  EXPECT_EQ(save.width, 32);
  EXPECT_EQ(back.width, 112);
  for (const tools::SpriteImage* s : {&load, &save, &back}) EXPECT_EQ(s->height, 14);
  EXPECT_LT(16 + load.width, 50);
  for (int y = 2; y <= 11; ++y) {
    EXPECT_EQ(At(load, 1, y), 1) << y;
    EXPECT_EQ(At(load, 2, y), 1) << y;
  }
  EXPECT_EQ(At(load, 3, 2), 40);
  EXPECT_EQ(At(load, 6, 11), 1);
  EXPECT_EQ(At(load, 7, 11), 40);
  EXPECT_EQ(At(save, 1, 2), 36);  // S: .XX on its top row
  EXPECT_EQ(At(save, 3, 2), 1);
  EXPECT_EQ(At(save, 6, 3), 1);
  for (int x = 41; x <= 44; ++x) EXPECT_EQ(At(back, x, 2), 1) << x;
  EXPECT_EQ(At(back, 45, 2), 44);
  EXPECT_EQ(At(back, 40, 2), 44);
}

// The personality editor does not draw its eight flags; its background shows their boxes, 14
// pixels square at x 232 + 16 i, y 16, framed in colour 1 on 16, each with its number in the
// 3 x 5 letters at (x + 5, 21) in colour 3: the 1's top row is its middle column.
TEST(EditorBanks, ThePersonalityEditorsBackgroundShowsTheNumberedFlagBoxes) {
  testsupport::TempFolder root;
  ASSERT_TRUE(root.valid());
  ASSERT_TRUE(tools::writeDeveloperScreens(root.str()));
  const std::vector<uint8_t> screen = Slurp(root.path() / "data" / "ceditor.dat");
  ASSERT_EQ(screen.size(), size_t(640 * 480));
  auto at = [&](int x, int y) { return int(screen[size_t(y * 640 + x)]); };
  for (int i = 0; i < 8; ++i) {
    const int x = 232 + 16 * i;
    SCOPED_TRACE(i);
    EXPECT_EQ(at(x, 16), 1);
    EXPECT_EQ(at(x + 13, 29), 1);
    EXPECT_EQ(at(x + 1, 17), 16);
    EXPECT_EQ(at(x + 14, 20), 24);  // the panel between two boxes
  }
  EXPECT_EQ(at(237, 21), 16);
  EXPECT_EQ(at(238, 21), 3);
  EXPECT_EQ(at(239, 21), 16);
}

// The level editor and the developer screen load the same "data/ifeditor.anb": the installation
// keeps the first copy written when it does not overwrite, so both writers must write the level
// editor's bank, with its minus and plus.
TEST(EditorBanks, TheInstallationWritesOneBankForBothEditorScreens) {
  testsupport::TempFolder root;
  ASSERT_TRUE(root.valid());
  {
    const tools::KeepExistingFiles keep;
    ASSERT_TRUE(tools::writeInstallation(root.str()));
  }
  std::vector<uint8_t> expected;
  ASSERT_TRUE(tools::buildAnimBank(tools::editorBank(), expected));
  EXPECT_EQ(Slurp(root.path() / "data" / "ifeditor.anb"), expected);
}

// The two column gadgets' markers (the power dot, drawn by the editor at y 150) run along tracks
// in the background: a groove of 16 over rows 149-151 from the column's left end 160 pixels on,
// a white tick over rows 146-154 at every quarter, and the words of the ends and the name in the
// 3 x 5 letters in colour 3 on the panel's 24: SMALL .. ATTACKS .. BIG at y 136 over x 200-360,
// LOW .. SCORING .. HIGH at y 130 over x 384-544.
TEST(EditorBanks, ThePersonalityEditorsColumnsHaveTracksWithNamedEnds) {
  const std::vector<uint8_t> b = tools::personalityEditorBackground();
  ASSERT_EQ(b.size(), size_t(640 * 480));
  auto at = [&](int x, int y) { return int(b[size_t(y * 640 + x)]); };
  for (int x0 : {200, 384}) {
    SCOPED_TRACE(x0);
    for (int y = 149; y <= 151; ++y) {
      EXPECT_EQ(at(x0 + 20, y), 16) << y;
      EXPECT_EQ(at(x0 + 150, y), 16) << y;
    }
    EXPECT_EQ(at(x0 + 20, 148), 24);
    EXPECT_EQ(at(x0 + 20, 152), 24);
    EXPECT_EQ(at(x0 + 161, 150), 24);
    for (int q = 0; q <= 4; ++q) {
      EXPECT_EQ(at(x0 + 40 * q, 146), 1) << q;
      EXPECT_EQ(at(x0 + 40 * q, 154), 1) << q;
      EXPECT_EQ(at(x0 + 40 * q, 145), 24) << q;
      EXPECT_EQ(at(x0 + 40 * q + 1, 146), 24) << q;
    }
  }
  // S of SMALL (.XX) at 200; B of BIG (XX.) from 350, so its G ends at 360.
  EXPECT_EQ(at(200, 136), 24);
  EXPECT_EQ(at(201, 136), 3);
  EXPECT_EQ(at(350, 136), 3);
  EXPECT_EQ(at(352, 136), 24);
  // L of LOW (X..) at 384; H of HIGH (X.X) from 530, its last H from 542 to 544.
  EXPECT_EQ(at(384, 130), 3);
  EXPECT_EQ(at(385, 130), 24);
  EXPECT_EQ(at(530, 130), 3);
  EXPECT_EQ(at(531, 130), 24);
  EXPECT_EQ(at(544, 130), 3);
  // The creature-ratio bar's shares: B of BUILD (XX.) at 255, y 89.
  EXPECT_EQ(at(255, 89), 3);
  EXPECT_EQ(at(256, 89), 3);
  EXPECT_EQ(at(257, 89), 24);
}

// The aggression graph's key, under the graph: three swatches 12 x 3 from (418, 416 + 12 k) in
// the red, green and blue that the editor draws the curves in (that component of the palette
// colour stands out above the other two), each with its words from (436, 415 + 12 k): C of CREATURES is .XX on top.
TEST(EditorBanks, ThePersonalityEditorsGraphHasAKeyOfItsCurves) {
  const std::vector<uint8_t> b = tools::personalityEditorBackground();
  auto at = [&](int x, int y) { return int(b[size_t(y * 640 + x)]); };
  const tools::Palette game = tools::gamePalette();
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const int swatch = at(418, 416 + 12 * k);
    EXPECT_EQ(at(429, 418 + 12 * k), swatch);
    EXPECT_EQ(at(430, 416 + 12 * k), 24);
    EXPECT_EQ(at(418, 419 + 12 * k), 24);
    for (int other = 0; other < 3; ++other)
      if (other != k) {
        EXPECT_GT(game[size_t(3 * swatch + k)], game[size_t(3 * swatch + other)] + 5) << other;
      }
  }
  EXPECT_EQ(at(436, 415), 24);
  EXPECT_EQ(at(437, 415), 3);
  EXPECT_EQ(at(436, 416), 3);
}

}  // namespace editor_banks_test
