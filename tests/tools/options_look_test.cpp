// The options screen's look: its two shared button pictures, which must show what their pair of
// buttons does and be opaque wherever a click should hit, and the white of the labels the screen
// writes under them in the fonts' start-up pen. Checked against positions worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "tools/lib/frontend_data.h"

namespace options_look_test {

int At(const tools::SpriteImage& s, int x, int y) { return s.pixels[size_t(y * s.width + x)]; }

// A click anywhere on a button hits it only where its picture is opaque: every pixel is.
TEST(OptionsLook, TheSharedButtonPicturesAreOpaqueThroughout) {
  const std::vector<tools::SpriteImage> bank = tools::optionsButtons();
  ASSERT_EQ(bank.size(), 5u);
  for (int n : {0, 1, 2}) {
    SCOPED_TRACE(n);
    for (uint8_t v : bank[size_t(n)].pixels) ASSERT_NE(v, 0);
  }
}

// Load/Save, 64 x 40 on grey 40 in a white outline: the disk's dark body (17) from (20, 6) to
// (43, 33) with its corner notched from (39, 6), a metal shutter (36) over x 26-37 in rows 6-14
// with its slot (17) at x 33-35, a white label (1) over x 23-40, rows 19-31, ruled in 26 on rows
// 22, 25 and 28.
TEST(OptionsLook, TheLoadAndSavePictureIsAFloppyDisk) {
  const tools::SpriteImage disk = tools::optionsButtons()[0];
  EXPECT_EQ(disk.width, 64);
  EXPECT_EQ(disk.height, 40);
  EXPECT_EQ(At(disk, 0, 0), 1);
  EXPECT_EQ(At(disk, 10, 20), 40);
  EXPECT_EQ(At(disk, 20, 33), 17);
  EXPECT_EQ(At(disk, 43, 33), 17);
  EXPECT_EQ(At(disk, 44, 20), 40);
  EXPECT_EQ(At(disk, 43, 6), 40);  // the notch
  EXPECT_EQ(At(disk, 21, 6), 17);
  EXPECT_EQ(At(disk, 27, 7), 36);
  EXPECT_EQ(At(disk, 34, 10), 17);
  EXPECT_EQ(At(disk, 24, 20), 1);
  EXPECT_EQ(At(disk, 30, 22), 26);
  EXPECT_EQ(At(disk, 30, 23), 1);
  EXPECT_EQ(At(disk, 30, 28), 26);
}

// Quit/Abandon, 64 x 32: a white outline, a light red rim (101) inside it, a dark red face (100)
// and a white cross three pixels thick from corner to corner of the square (24, 8)-(39, 23).
TEST(OptionsLook, TheQuitAndAbandonPictureIsAWhiteCrossOnRed) {
  const tools::SpriteImage stop = tools::optionsButtons()[2];
  EXPECT_EQ(stop.width, 64);
  EXPECT_EQ(stop.height, 32);
  EXPECT_EQ(At(stop, 0, 0), 1);
  EXPECT_EQ(At(stop, 1, 1), 101);
  EXPECT_EQ(At(stop, 62, 30), 101);
  EXPECT_EQ(At(stop, 10, 16), 100);
  for (int d = 0; d <= 15; ++d) {
    EXPECT_EQ(At(stop, 24 + d, 8 + d), 1) << d;
    EXPECT_EQ(At(stop, 39 - d, 8 + d), 1) << d;
  }
  EXPECT_EQ(At(stop, 31, 10), 100);  // between the arms
  EXPECT_EQ(At(stop, 31, 21), 100);
}

// The labels under the buttons are drawn in the game palette's white, 31, which every font takes
// as its pen at start-up and the options screen does not change: white under the front palette
// too, while its neighbours stay steps of the grey ramp.
TEST(OptionsLook, TheFontsPenIsWhiteOnTheFrontScreens) {
  const tools::Palette p = tools::frontPalette();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(p[size_t(3 * 31 + k)], 63) << k;
    EXPECT_EQ(p[size_t(3 * 30 + k)], 28) << k;
    EXPECT_EQ(p[size_t(3 * 32 + k)], 32) << k;
  }
}

}  // namespace options_look_test
