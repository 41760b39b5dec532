// The sprite scaler: destination spans worked out from the 16.16 stepping, mirroring through the
// tables, the remap and blend flags, and clipping to the window.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/screen_fixture.h"
#include "LIBRARY7/lq_machine_fixture.h"
#include "platform/memory.h"
#include "render/sprscale.h"

namespace {

class ScaleTest : public LqMachineTest {
 protected:
  TqSprite sprite(const std::vector<SBYTE>& rows, UBYTE w, UBYTE h) {
    const uint32_t at = pc::xmsAlloc(uint32_t(rows.size()));
    std::memcpy(pc::memPtr(at, uint32_t(rows.size())), rows.data(), rows.size());
    TqSprite s{};
    s.Data.addr = at;
    s.SWidth = w;
    s.SHeight = h;
    return s;
  }
  // The 2 x 2 sprite  A B / C D.
  TqSprite quad() { return sprite({2, 0x0A, 0x0B, 0, 2, 0x0C, 0x0D, 0}, 2, 2); }
  // Checks a w x h block of the window at (x, y) for one colour.
  static void expectBlock(TestScreen& s, int x, int y, int w, int h, UBYTE c) {
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) EXPECT_EQ(s.at(xx, yy), c) << xx << "," << yy;
  }
};

TEST_F(ScaleTest, SameSizeIsACopy) {
  TestScreen s(30, 20, 4, 3, 16, 10);
  TqSprite q = quad();
  EXPECT_EQ(LqSpriteDrawScaled(3, 2, &q, 2, 2), 1);
  expectBlock(s, 3, 2, 1, 1, 0x0A);
  expectBlock(s, 4, 2, 1, 1, 0x0B);
  expectBlock(s, 3, 3, 1, 1, 0x0C);
  expectBlock(s, 4, 3, 1, 1, 0x0D);
  EXPECT_EQ(s.changed(), 4);
}

TEST_F(ScaleTest, DoubledSpansStartHalfAStepIn) {
  // step = 2 * 65536 / 2; the position starts at 65536: columns [1, 3) and [3, 5), rows likewise.
  TestScreen s(30, 20, 4, 3, 16, 10);
  TqSprite q = quad();
  LqSpriteDrawScaled(0, 0, &q, 4, 4);
  expectBlock(s, 1, 1, 2, 2, 0x0A);
  expectBlock(s, 3, 1, 2, 2, 0x0B);
  expectBlock(s, 1, 3, 2, 2, 0x0C);
  expectBlock(s, 3, 3, 2, 2, 0x0D);
  EXPECT_EQ(s.changed(), 16);
  // Mirrored, the first source column takes the last span.
  TestScreen t(30, 20, 4, 3, 16, 10);
  _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_X | Lq_DRAW_MIRROR_Y;
  LqSpriteDrawScaled(0, 0, &q, 4, 4);
  expectBlock(t, 3, 3, 2, 2, 0x0A);
  expectBlock(t, 1, 3, 2, 2, 0x0B);
  expectBlock(t, 3, 1, 2, 2, 0x0C);
  expectBlock(t, 1, 1, 2, 2, 0x0D);
}

TEST_F(ScaleTest, HalvedSpansDropEveryOtherColumn) {
  // step = 32768 from 16384: columns 0 and 2 cover nothing, 1 and 3 one pixel each.
  TestScreen s(30, 20, 4, 3, 16, 10);
  TqSprite row = sprite({4, 0x21, 0x22, 0x23, 0x24, 0}, 4, 1);
  LqSpriteDrawScaled(5, 5, &row, 2, 1);
  EXPECT_EQ(s.at(5, 5), 0x22);
  EXPECT_EQ(s.at(6, 5), 0x24);
  EXPECT_EQ(s.changed(), 2);
}

TEST_F(ScaleTest, RemapAndBlendFlags) {
  TestScreen s(30, 20, 4, 3, 16, 10);
  std::vector<UBYTE> fade(64 * 256);
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 256; ++c) fade[size_t(r) * 256 + c] = UBYTE(c ^ r);
  _lqDisplay.FadeTable = fade.data();
  _lqDisplay.FadeStep = 65;  // row 1
  TqSprite q = quad();
  _lqDisplay.DrawFlags = Lq_DRAW_REMAP;
  LqSpriteDrawScaled(0, 0, &q, 2, 2);
  EXPECT_EQ(s.at(0, 0), 0x0B);
  EXPECT_EQ(s.at(1, 1), 0x0C);
  EXPECT_EQ(_lqSpriteReMapPtr, fade.data() + 256);
  s.fill(0x20);
  _lqDisplay.DrawFlags = Lq_DRAW_REMAP | Lq_DRAW_GLASS;
  LqSpriteDrawScaled(0, 0, &q, 2, 2);
  EXPECT_EQ(s.at(0, 0), s.ghost(0x0B, 0x20));
  s.fill(0x20);
  _lqDisplay.DrawFlags = Lq_DRAW_GLASS;
  LqSpriteDrawScaled(0, 0, &q, 2, 2);
  EXPECT_EQ(s.at(1, 0), s.ghost(0x0B, 0x20));
}

TEST_F(ScaleTest, NoSizeDrawsNothingAndBigSizesAreClipped) {
  TestScreen s(40, 30, 6, 5, 16, 10);
  TqSprite q = quad();
  LqSpriteDrawScaled(0, 0, &q, 0, 4);
  LqSpriteDrawScaled(0, 0, &q, 4, -1);
  EXPECT_EQ(s.changed(), 0);
  std::mt19937 gen(3);
  for (int i = 0; i < 300; ++i) {
    _lqDisplay.DrawFlags = UWORD(gen() & 3);
    LqSpriteDrawScaled(SLONG(gen() % 60) - 30, SLONG(gen() % 40) - 20, &q, SLONG(gen() % 50) + 1, SLONG(gen() % 50) + 1);
    ASSERT_TRUE(s.guardIntact());
  }
  LqSpriteDrawScaled(-5, -5, &q, 100000, 100000);
  EXPECT_TRUE(s.guardIntact());
  // Table entries past the ones built are not used.
  EXPECT_EQ(LqSpriteDrawUsingScalingData(300, -4, &q), 1);
  EXPECT_TRUE(s.guardIntact());
}

}  // namespace
