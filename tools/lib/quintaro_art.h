// The credits program's pictures as a player sees them: its palette, the shooter's and the
// credits' sprites (ship, Ethereals, mothership, shots, explosions, power-ups, specialists) and
// the title picture with the program's name.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/lib/palette_writer.h"
#include "tools/lib/sprite_writer.h"

namespace tools {

// Ramps of the credits program's palette, each 16 colours from dark to light. 0 is black (and
// clear in sprites), 1 white, 2 dark grey; 3 to 34 the night sky's blues; 145 to 147 the stars
// and 223 the hit flash, which the program draws with by number.
constexpr uint8_t kQGrey = 40, kQFire = 56, kQGold = 72, kQGreen = 88, kQViolet = 104, kQCyan = 120, kQSkin = 136,
                  kQBlue = 148, kQBrown = 164, kQPink = 180, kQSky = 3;
constexpr int kQRamp = 16;
// The skin ramp is 9 colours long (136 to 144), the stars follow it.
constexpr int kQSkinRamp = 9;

Palette quintaroArtPalette();

// The pictures of "s/data/spr0-1" by number, kQuintaroPictures of them: every size is the one the
// shooter's bounding boxes are made from.
std::vector<SpriteImage> quintaroArtPictures(int count);

// The title picture (640 x 480) and the credits' backdrop (640 x 480, the ground from y 470).
std::vector<uint8_t> quintaroTitlePicture();
std::vector<uint8_t> quintaroBackdrop();

}  // namespace tools
