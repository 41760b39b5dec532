// What the ground shows a player: mineral deposits stand out from the ground around them, and
// the foundation preview's bad (red) and good (yellow) sites keep their hues over every ground.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "LIBRARY7/DOS/lqpalette.h"
#include "tools/lib/colour_data.h"
#include "tools/lib/startup_data.h"

namespace {

// Texel (x, y) of terrain block n in the block picture (eight 32 x 32 blocks to a 256-wide row).
uint8_t texel(const std::vector<uint8_t>& blocks, int n, int x, int y) {
  return blocks[size_t(n / 8) * 8192 + size_t(n % 8) * 32 + size_t(y) * 256 + size_t(x)];
}

TEST(GroundLook, DepositsDifferFromEveryGroundTheyLieOn) {
  const std::vector<uint8_t> blocks = tools::terrainBlocks();
  std::set<uint8_t> ground;
  for (int n = 0; n < tools::kMineralOverlay; ++n)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) ground.insert(texel(blocks, n, x, y));
  int previous = 0;
  for (int m = 0; m < 3; ++m) {
    const int block = tools::kMineralOverlay + m;
    int covered = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const uint8_t t = texel(blocks, block, x, y);
        if (t == 0) continue;  // clear: the ground shows
        ++covered;
        EXPECT_EQ(ground.count(t), 0u) << "overlay " << m << " uses ground colour " << int(t);
      }
    // Every overlay marks a good share of its tile, a richer deposit more than a poorer one.
    EXPECT_GE(covered * 100 / 1024, 10) << m;
    EXPECT_LE(covered * 100 / 1024, 70) << m;
    EXPECT_GT(covered, previous) << m;
    previous = covered;
  }
}

TEST(GroundLook, FoundationPreviewColoursKeepTheirHuesSeenThroughOverTheGround) {
  const tools::Palette p = tools::gamePalette();
  const std::vector<uint8_t> ghost = tools::ghostTable(p, tools::kGhostPercent);
  const int red = LqPaletteFindColour(const_cast<uint8_t*>(p.data()), 63, 0, 0);
  const int yellow = LqPaletteFindColour(const_cast<uint8_t*>(p.data()), 63, 63, 0);
  auto rgb = [&](int i) { return std::array<int, 3>{p[size_t(3 * i)], p[size_t(3 * i + 1)], p[size_t(3 * i + 2)]}; };
  EXPECT_EQ(rgb(red), (std::array<int, 3>{63, 0, 0}));
  EXPECT_EQ(rgb(yellow), (std::array<int, 3>{63, 63, 0}));
  // The preview is the ground seen half way toward the colour (ghost[ground][colour]). Over every
  // earth tone, lit or in shade, a bad site is plainly red (red well above green and blue) and a
  // good site yellow (red and green together well above blue), never the other.
  for (int d = 64; d < 96; ++d) {
    const auto bad = rgb(ghost[size_t(d * 256 + red)]), good = rgb(ghost[size_t(d * 256 + yellow)]);
    EXPECT_GE(bad[0] - bad[1], 12) << d;
    EXPECT_GE(bad[0] - bad[2], 12) << d;
    EXPECT_GE(good[1] - good[2], 10) << d;
    EXPECT_LE(std::abs(good[0] - good[1]), 8) << d;
  }
}

}  // namespace
