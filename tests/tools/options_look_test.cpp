// The options screen's look: its two shared button pictures, which must show what their pair of
// buttons does and be opaque wherever a click should hit, the fonts' start-up pen, the off mark's
// frame and the slot picker's animation. Checked against positions worked out by hand.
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

// A front screen that writes without setting a pen of its own writes in the game palette's white,
// 31, which every font takes as its pen at start-up: white under the front palette too, while its
// neighbours stay steps of the grey ramp.
TEST(OptionsLook, TheFontsPenIsWhiteOnTheFrontScreens) {
  const tools::Palette p = tools::frontPalette();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(p[size_t(3 * 31 + k)], 63) << k;
    EXPECT_EQ(p[size_t(3 * 30 + k)], 28) << k;
    EXPECT_EQ(p[size_t(3 * 32 + k)], 32) << k;
  }
}

// The picker's frames: a yellow (5) arrow pointing right, column j of it covering rows j to 8 - j,
// starting at column k in frame k. No frame is its own mirror image, so the screen's two copies
// show which way they point, and each frame differs from the last, so the picker is seen to move.
TEST(OptionsLook, ThePickerIsAnArrowMovingAPixelAFrame) {
  const std::vector<tools::SpriteImage> frames = tools::optionsPickerFrames();
  ASSERT_EQ(frames.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const tools::SpriteImage& f = frames[size_t(k)];
    ASSERT_EQ(f.width, 8);
    ASSERT_EQ(f.height, 9);
    bool symmetric = true;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 8; ++x) {
        const int j = x - k;
        EXPECT_EQ(At(f, x, y), j >= 0 && j <= 4 && y >= j && y <= 8 - j ? 5 : 0) << x << "," << y;
        if (At(f, x, y) != At(f, 7 - x, y)) symmetric = false;
      }
    EXPECT_FALSE(symmetric);
  }
}

// In the bank: the off mark's frame has its picture's top-left corner on the origin; the picker is
// the fifth animation, its four frames from frame 4 on, each shown two ticks (delay 1), going there
// and back, the picture placed 4 pixels left of and above the origin (stored doubled: -8, -8).
TEST(OptionsLook, TheBanksMarkAndPickerFrames) {
  const tools::AnbDescription d = tools::optionsBank();
  ASSERT_EQ(d.animations.size(), 5u);
  const tools::AnbElement& mark = d.elements[d.frames[d.animations[tools::OPT_MARK].first].firstElement];
  EXPECT_EQ(mark.x, 0);
  EXPECT_EQ(mark.y, 0);
  const tools::AnbAnimation& picker = d.animations[tools::OPT_PICKER];
  EXPECT_EQ(picker.first, 4);
  EXPECT_EQ(picker.last, 7);
  EXPECT_EQ(picker.flags, 1);
  const std::vector<tools::SpriteImage> frames = tools::optionsPickerFrames();
  for (int k = 0; k < 4; ++k) {
    const tools::AnbFrame& f = d.frames[size_t(4 + k)];
    EXPECT_EQ(f.numElements, 1);
    EXPECT_EQ(f.delay, 1);
    const tools::AnbElement& e = d.elements[f.firstElement];
    EXPECT_EQ(e.x, -8);
    EXPECT_EQ(e.y, -8);
    EXPECT_EQ(d.sprites[e.sprite].pixels, frames[size_t(k)].pixels) << k;
  }
}

}  // namespace options_look_test
