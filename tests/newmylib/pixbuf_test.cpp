// Pixel buffers: allocation, redirecting drawing into them, and drawing them back by the flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "LIBRARY7/lq_machine_fixture.h"
#include "newmylib/pixbuf.h"
#include "tests/LIBRARY7/GENERAL/ghost_table.h"

namespace {

constexpr int kW = 64, kH = 48;
constexpr UBYTE kBg = 50;

// ghost[a][b] = a * 3 + b * 7 + 1 (mod 256): the two operand orders give different colours.
UBYTE ghostOf(int a, int b) { return UBYTE(a * 3 + b * 7 + 1); }

// Points _lqDisplay at a plain vector so every drawn pixel can be read back, and installs a known
// ghost table so blended colours can be predicted with ghostOf.
class PixBufferTest : public LqMachineTest {
 protected:
  void SetUp() override {
    LqMachineTest::SetUp();
    screen.assign(size_t(kW) * kH, kBg);
    // The display struct is cleared before WScreen and the sizes are set, so no field from an
    // earlier test carries over.
    _lqDisplay = TqDisplayStruct{};
    _lqDisplay.WScreen = screen.data();
    _lqDisplay.GraphicsScreenWidth = kW;
    _lqDisplay.GraphicsScreenHeight = kH;
    LqScreenSetGraphicsWindow(0, 0, kW, kH);
    // Restore in TearDown undoes this, so later tests see the usual blend table.
    ghost_.Install();
  }
  void TearDown() override {
    ghost_.Restore();
    _lqDisplay = TqDisplayStruct{};
    // Cleared in case a test ends while drawing is still redirected into a buffer.
    _lqScreenDirectAccessActive = 0;
    LqMachineTest::TearDown();
  }
  // Row-major index y * kW + x, with no bounds check.
  UBYTE& at(int x, int y) { return screen[size_t(y) * kW + x]; }
  std::vector<UBYTE> screen;
  drawtest::KnownGhostTable ghost_;
};

TEST_F(PixBufferTest, InitFillsTheBufferAndRefusesNoSize) {
  PixBuffer* pb = InitPixBuffer(3, 4, 5, 2, 9);
  ASSERT_NE(pb, nullptr);
  EXPECT_EQ(pb->x, 3);
  EXPECT_EQ(pb->y, 4);
  EXPECT_EQ(pb->w, 5);
  EXPECT_EQ(pb->h, 2);
  // The size is w * h, so 5 * 2 = 10.
  EXPECT_EQ(pb->bufSize, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(pb->pBuf[i], 9) << i;
  FreePixBuffer(pb);
  // A zero width or a negative height gives no buffer.
  EXPECT_EQ(InitPixBuffer(0, 0, 0, 4, 1), nullptr);
  EXPECT_EQ(InitPixBuffer(0, 0, 4, -1, 1), nullptr);
}

TEST_F(PixBufferTest, FlagsChooseKeyOpaqueAndBlendOrder) {
  struct Case {
    UBYTE flags;
    UBYTE expect[3];  // over buffer pixels 254, 7, 9 on background 50
  };
  // Colour 254 is passed over unless PIXBUF_OPAQUE is set. Blending takes the screen as the first
  // operand, and PIXBUF_SWAP reverses the order: ghostOf(50, 7) = 200, but ghostOf(7, 50) = 372
  // mod 256 = 116.
  const Case cases[] = {
      {0, {kBg, 7, 9}},
      {PIXBUF_OPAQUE, {254, 7, 9}},
      {PIXBUF_BLEND, {kBg, ghostOf(kBg, 7), ghostOf(kBg, 9)}},
      {PIXBUF_BLEND | PIXBUF_SWAP, {kBg, ghostOf(7, kBg), ghostOf(9, kBg)}},
      {PIXBUF_BLEND | PIXBUF_OPAQUE, {ghostOf(kBg, 254), ghostOf(kBg, 7), ghostOf(kBg, 9)}},
      {PIXBUF_SWAP, {kBg, 7, 9}},  // the swap alone means nothing
  };
  PixBuffer* pb = InitPixBuffer(10, 5, 3, 1, 0);
  ASSERT_NE(pb, nullptr);
  pb->pBuf[0] = 254;
  pb->pBuf[1] = 7;
  pb->pBuf[2] = 9;
  for (const Case& c : cases) {
    // Each case is refilled so that pixels written by the previous case cannot match its
    // expectations.
    std::fill(screen.begin(), screen.end(), kBg);
    DrawPixBuffer(pb, c.flags);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(at(10 + i, 5), c.expect[i]) << int(c.flags) << " pixel " << i;
    // The neighbours on each side and above must stay background, because the draw writes only the
    // 3 x 1 rectangle.
    EXPECT_EQ(at(9, 5), kBg);
    EXPECT_EQ(at(13, 5), kBg);
    EXPECT_EQ(at(10, 4), kBg);
  }
  FreePixBuffer(pb);
}

TEST_F(PixBufferTest, DrawIgnoresTheGraphicsWindowButNotTheScreenEdge) {
  LqScreenSetGraphicsWindow(0, 0, 4, 4);
  // The 4 x 3 buffer sits at (62, 47), so only columns 62 and 63 of row 47 fall on the screen.
  PixBuffer* pb = InitPixBuffer(kW - 2, kH - 1, 4, 3, 33);
  ASSERT_NE(pb, nullptr);
  DrawPixBuffer(pb, PIXBUF_OPAQUE);
  // Absolute position, outside the window; only the part on the screen is written.
  EXPECT_EQ(at(kW - 2, kH - 1), 33);
  EXPECT_EQ(at(kW - 1, kH - 1), 33);
  EXPECT_EQ(at(kW - 3, kH - 1), kBg);
  EXPECT_EQ(at(kW - 1, kH - 2), kBg);
  FreePixBuffer(pb);
}

TEST_F(PixBufferTest, DrawingIsRedirectedIntoTheBufferAndBack) {
  LqScreenSetGraphicsWindow(5, 6, 20, 10);
  PixBuffer* pb = InitPixBuffer(0, 0, 8, 4, 0);
  ASSERT_NE(pb, nullptr);
  // This must be paired with RestoreFromPixBuffer, which brings back the screen and the saved
  // window (5, 6, 20, 10).
  DrawIntoPixBuffer(pb);
  EXPECT_EQ(_lqScreenDirectAccessActive, 1);
  EXPECT_EQ(_lqDisplay.WScreen, pb->pBuf);
  EXPECT_EQ(_lqDisplay.GraphicsScreenWidth, 8);
  EXPECT_EQ(_lqDisplay.GraphicsWindowWidth, 8);
  EXPECT_EQ(_lqDisplay.GraphicsWindowHeight, 4);
  // (7, 3) is the buffer's last pixel, at index 3 * 8 + 7 = 31.
  LqDrawPixel(7, 3, 88);
  RestoreFromPixBuffer(pb);
  EXPECT_EQ(_lqScreenDirectAccessActive, 0);
  EXPECT_EQ(pb->pBuf[3 * 8 + 7], 88);
  EXPECT_EQ(_lqDisplay.WScreen, screen.data());
  EXPECT_EQ(_lqDisplay.GraphicsScreenWidth, kW);
  EXPECT_EQ(_lqDisplay.GraphicsWindowX, 5);
  EXPECT_EQ(_lqDisplay.GraphicsWindowY, 6);
  EXPECT_EQ(_lqDisplay.GraphicsWindowWidth, 20);
  EXPECT_EQ(_lqDisplay.GraphicsWindowHeight, 10);
  EXPECT_EQ(std::count(screen.begin(), screen.end(), UBYTE(88)), 0);
  FreePixBuffer(pb);
}

TEST_F(PixBufferTest, WindowPartGoesToTheWindowPositionClipped) {
  LqScreenSetGraphicsWindow(10, 10, 6, 6);
  PixBuffer* pb = InitPixBuffer(2, 1, 8, 8, 0);
  ASSERT_NE(pb, nullptr);
  // Pixel (x, y) holds 100 + y * 8 + x, so every shown value names its source pixel.
  for (int i = 0; i < 64; ++i) pb->pBuf[i] = UBYTE(100 + i);
  // Part (1, 2) of 6 x 2: window position (3, 3) onward, i.e. screen (13, 13); the window ends at
  // screen column 15, so buffer columns 1 to 3 show.
  DrawPixBufferWindow(pb, PIXBUF_OPAQUE, 1, 2, 6, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(at(13 + x, 13 + y), 100 + (2 + y) * 8 + 1 + x) << x << "," << y;
  EXPECT_EQ(at(16, 13), kBg);
  EXPECT_EQ(at(13, 15), kBg);
  EXPECT_EQ(at(12, 13), kBg);
  // A part reaching outside the buffer is cut to the buffer.
  std::fill(screen.begin(), screen.end(), kBg);
  // The part's x of -3 is cut to 0 and its width of 5 to 2. Buffer (0, 3) goes to window (2, 4),
  // which is screen (12, 14). Rows 3 to 7 would follow, but the window ends after screen row 15.
  DrawPixBufferWindow(pb, PIXBUF_OPAQUE, -3, 3, 5, 5);
  EXPECT_EQ(at(12, 14), 100 + 3 * 8 + 0);
  EXPECT_EQ(at(13, 14), 100 + 3 * 8 + 1);
  EXPECT_EQ(at(14, 14), kBg);
  EXPECT_EQ(at(11, 14), kBg);
  EXPECT_EQ(at(12, 15), 100 + 4 * 8 + 0);
  EXPECT_EQ(at(12, 16), kBg) << "below the window";
  FreePixBuffer(pb);
}

}  // namespace
