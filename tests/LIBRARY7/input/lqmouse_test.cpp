// The mouse: set-up over the driver, mickey scaling with carried remainders, button latches, the
// pointer window, and the pointer drawn into the work screen and video memory and taken out again.
#include <gtest/gtest.h>

#include <vector>

#include "LIBRARY7/screen/display_fixture.h"

namespace display_test {
namespace {

// An 8 x 4 pointer: pixel (x, y) is 100 + 8y + x, with transparent corners (0, 0) and (7, 3).
constexpr int kPw = 8, kPh = 4;
constexpr UBYTE kClear = 254;
UBYTE pointerPixel(int x, int y) {
  if ((x == 0 && y == 0) || (x == kPw - 1 && y == kPh - 1)) return kClear;
  return UBYTE(100 + 8 * y + x);
}
tools::SpriteImage pointerImage(int w = kPw, int h = kPh) {
  tools::SpriteImage img;
  img.width = w;
  img.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.pixels.push_back(x < kPw && y < kPh ? pointerPixel(x, y) : 1);
  return img;
}

class MouseTest : public DisplayTest {
 protected:
  // At the next poll point the driver's queued events reach the call-back.
  static void motion(int mx, int my) {
    pc::mouse::hostMotion(mx, my);
    pc::poll();
  }
  static void button(int b, bool down) {
    pc::mouse::hostButton(b, down);
    pc::poll();
  }
  // The 640x480 VESA mode showing the test picture, the mouse set up with the test pointer.
  void showPictureWithPointer() {
    ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, kW, kH, nullptr), 1);
    fillPattern();
    sprite = loadSprites({pointerImage()}, kClear);
    ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
    ASSERT_EQ(LqMouseChangeSprite(sprite), 1);
  }
  // The test picture with the pointer's top-left corner at (px, py), clipped to the screen.
  static UBYTE expected(int x, int y, int px, int py) {
    const int sx = x - px, sy = y - py;
    if (sx >= 0 && sx < kPw && sy >= 0 && sy < kPh && pointerPixel(sx, sy) != kClear)
      return pointerPixel(sx, sy);
    return patternPixel(size_t(y) * kW + x);
  }
  // Compares video memory around (px, py) (and the rest of a 24 x 12 neighbourhood of (cx, cy))
  // with the picture and pointer.
  static void expectVideo(int px, int py, int cx, int cy) {
    const UBYTE* v = video();
    for (int y = std::max(cy - 12, 0); y < std::min(cy + 12, kH); ++y)
      for (int x = std::max(cx - 12, 0); x < std::min(cx + 12, kW); ++x)
        ASSERT_EQ(v[y * kW + x], expected(x, y, px, py)) << x << "," << y;
  }
  TqSprite* sprite = nullptr;
};

TEST_F(MouseTest, SetupNeedsADriverAndEverythingElseNeedsTheSetup) {
  pc::mouse::setPresent(false);
  EXPECT_EQ(LqMouseSetup(nullptr, 1, 1), -1);
  EXPECT_EQ(_lqMouseInstalled, 0);
  EXPECT_EQ(LqMouseReset(), -1);
  EXPECT_EQ(LqMouseSuspend(), -1);
  EXPECT_EQ(LqMouseChangeSprite(nullptr), -1);
  EXPECT_EQ(LqMouseChangeSpriteOffset(1, 1), -1);
  EXPECT_EQ(LqMouseChangeMoveRatio(1, 1), -1);
  EXPECT_EQ(LqMouseSetWindow(0, 0, 10, 10), -1);
  EXPECT_EQ(LqMouseSetPosition(5, 5), -1);
  EXPECT_EQ(LqMouseUpdatePosition(), 1);
  EXPECT_EQ(LqMousePlace(), 1);
  EXPECT_EQ(LqMouseRemove(), 1);
  pc::mouse::setPresent(true);
  pc::mouse::hostMotion(10, 10);
  pc::poll();
  EXPECT_EQ(_lqDisplay.MMouseX, 0) << "no call-back without a set-up";

  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  EXPECT_EQ(LqMouseSetup(nullptr, 1, 1), -1) << "already set up";
  EXPECT_EQ(_lqDisplay.MMouseX, 320);
  EXPECT_EQ(_lqDisplay.MMouseY, 240);
  EXPECT_EQ(_lqDisplay.MouseWindowWidth, kW);
  EXPECT_EQ(_lqDisplay.MouseWindowHeight, kH);
  EXPECT_EQ(LqMouseSetup(nullptr, 0, 1), -1) << "already set up";
  EXPECT_EQ(LqMouseSuspend(), 1);
  EXPECT_EQ(LqMouseSetup(nullptr, 64, 1), -1) << "a refused ratio fails the set-up";
  EXPECT_EQ(_lqMouseInstalled, 0);
  EXPECT_EQ(LqMouseSetup(nullptr, 63, 1), 1);
}

TEST_F(MouseTest, MickeysBecomePixelsWithTheRemainderCarried) {
  ASSERT_EQ(LqMouseSetup(nullptr, 2, 3), 1);
  motion(3, 0);
  EXPECT_EQ(_lqDisplay.MMouseX, 321);
  motion(1, 0);
  EXPECT_EQ(_lqDisplay.MMouseX, 322);
  motion(0, -1);
  EXPECT_EQ(_lqDisplay.MMouseY, 239) << "-1 at ratio 3: one pixel up, remainder 2";
  motion(0, 1);
  EXPECT_EQ(_lqDisplay.MMouseY, 240) << "remainder 2 + 1 makes a whole pixel";
  motion(0, 2);
  EXPECT_EQ(_lqDisplay.MMouseY, 240) << "2 of 3 mickeys";
  motion(-5, -4);
  EXPECT_EQ(_lqDisplay.MMouseX, 319) << "-5 at ratio 2 from remainder 0: -3, remainder 1";
  EXPECT_EQ(_lqDisplay.MMouseY, 239) << "-4 from remainder 2: -1, remainder 1";
  motion(1, 0);
  EXPECT_EQ(_lqDisplay.MMouseX, 320);
  // Far past the window's edge: clamped to its last column.
  motion(4000, 0);
  EXPECT_EQ(_lqDisplay.MMouseX, 639);
}

TEST_F(MouseTest, ButtonLatchesKeepThePositionOfTheFirstPressAndRelease) {
  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  struct Fields {
    UBYTE TqDisplayStruct::*held;
    UBYTE TqDisplayStruct::*pressed;
    UBYTE TqDisplayStruct::*released;
  };
  const Fields buttons[] = {
      {&TqDisplayStruct::MLeftButton, &TqDisplayStruct::LeftButton, &TqDisplayStruct::RLeftButton},
      {&TqDisplayStruct::MRightButton, &TqDisplayStruct::RightButton, &TqDisplayStruct::RRightButton},
      {&TqDisplayStruct::MMiddleButton, &TqDisplayStruct::MiddleButton, &TqDisplayStruct::RMiddleButton},
  };
  TqDisplayStruct& d = _lqDisplay;
  for (int b = 0; b < 3; ++b) {
    const Fields& f = buttons[b];
    LqMouseSetPosition(100, 50);
    button(b, true);
    EXPECT_EQ(d.*f.held, 1) << b;
    EXPECT_EQ(d.*f.pressed, 1) << b;
    EXPECT_EQ(d.MouseX, 100);
    EXPECT_EQ(d.MouseY, 50);
    motion(10, 5);
    button(b, false);
    EXPECT_EQ(d.*f.held, 0) << b;
    EXPECT_EQ(d.*f.released, 1) << b;
    EXPECT_EQ(d.RMouseX, 110);
    EXPECT_EQ(d.RMouseY, 55);
    // A second click before the game clears the latches: both keep their first positions.
    motion(20, 20);
    button(b, true);
    button(b, false);
    EXPECT_EQ(d.MouseX, 100) << b;
    EXPECT_EQ(d.MouseY, 50) << b;
    EXPECT_EQ(d.RMouseX, 110) << b;
    EXPECT_EQ(d.*f.released, 1) << b;
    // Cleared, the next press takes the new position and clears the release latch.
    d.*f.pressed = 0;
    button(b, true);
    EXPECT_EQ(d.MouseX, 130) << b;
    EXPECT_EQ(d.*f.released, 0) << b;
    button(b, false);
    d.*f.pressed = d.*f.released = 0;
  }
}

TEST_F(MouseTest, PositionAndWindowClampToTheMouseWindow) {
  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  LqMouseSetPosition(10000, -5);
  EXPECT_EQ(_lqDisplay.MMouseX, 639);
  EXPECT_EQ(_lqDisplay.MMouseY, 0);
  EXPECT_EQ(_lqDisplay.MouseX, 639);
  ASSERT_EQ(LqMouseSetWindow(100, 50, 200, 100), 1);
  EXPECT_EQ(_lqDisplay.MMouseX, 299);
  EXPECT_EQ(_lqDisplay.MMouseY, 50);
  LqMouseSetPosition(500, 500);
  EXPECT_EQ(_lqDisplay.MMouseX, 299);
  EXPECT_EQ(_lqDisplay.MMouseY, 149);
  LqMouseSetPosition(0, 0);
  EXPECT_EQ(_lqDisplay.MMouseX, 100);
  EXPECT_EQ(_lqDisplay.MMouseY, 50);
}

// A windowed host knows where the player's pointer is, not how far it moved: it reports the
// motion from the driver's position to the pointer's. The driver keeps the library's position,
// window and rate, so the game's pointer lands on the player's whatever happened before: a new
// screen mode that centred it, or the hand beyond an edge of a smaller picture.
TEST_F(MouseTest, TheDriverFollowsTheLibrarySoAnAbsolutePointerLandsWhereItIs) {
  auto pointAt = [](int x, int y) { motion(x - pc::mouse::x(), y - pc::mouse::y()); };
  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  pointAt(100, 400);
  EXPECT_EQ(_lqDisplay.MMouseX, 100);
  EXPECT_EQ(_lqDisplay.MMouseY, 400);
  // A mode change sets the mouse up again, centred; the hand has not moved but for 21 pixels.
  ASSERT_EQ(LqMouseSuspend(), 1);
  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  EXPECT_EQ(pc::mouse::x(), 320);
  EXPECT_EQ(pc::mouse::y(), 240);
  pointAt(100, 379);
  EXPECT_EQ(_lqDisplay.MMouseX, 100);
  EXPECT_EQ(_lqDisplay.MMouseY, 379);
  // A 320 x 200 picture: the hand below it holds both on the last row, and back up it is exact.
  ASSERT_EQ(LqMouseSetWindow(0, 0, 320, 200), 1);
  pointAt(300, 260);
  EXPECT_EQ(_lqDisplay.MMouseY, 199);
  EXPECT_EQ(pc::mouse::y(), 199);
  pointAt(310, 150);
  EXPECT_EQ(_lqDisplay.MMouseX, 310);
  EXPECT_EQ(_lqDisplay.MMouseY, 150);
  // Moved by the program (a recording played back), the driver goes along.
  ASSERT_EQ(LqMouseSetPosition(20, 30), 1);
  pointAt(25, 33);
  EXPECT_EQ(_lqDisplay.MMouseX, 25);
  EXPECT_EQ(_lqDisplay.MMouseY, 33);
  // At two mickeys a pixel both count the same pixels.
  ASSERT_EQ(LqMouseChangeMoveRatio(2, 2), 1);
  motion(9, -9);
  EXPECT_EQ(_lqDisplay.MMouseX, pc::mouse::x());
  EXPECT_EQ(_lqDisplay.MMouseY, pc::mouse::y());
  EXPECT_EQ(_lqDisplay.MMouseX, 29);  // 9 / 2, remainder 1
  EXPECT_EQ(_lqDisplay.MMouseY, 28);  // -9 / 2 floored
}

TEST_F(MouseTest, SpritesAndRatiosOutsideTheLimitsAreRefused) {
  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  TqSprite* sprites = loadSprites({pointerImage(65, 4), pointerImage(64, 64), pointerImage(4, 65)}, kClear);
  EXPECT_EQ(LqMouseChangeSprite(&sprites[0]), -1);
  EXPECT_EQ(_lqDisplay.MouseSprite, nullptr);
  EXPECT_EQ(LqMouseChangeSprite(&sprites[2]), -1);
  EXPECT_EQ(LqMouseChangeSprite(&sprites[1]), 1);
  EXPECT_EQ(_lqDisplay.MouseSprite, &sprites[1]);
  EXPECT_EQ(LqMouseChangeMoveRatio(0, 1), -1);
  EXPECT_EQ(LqMouseChangeMoveRatio(1, 64), -1);
  EXPECT_EQ(LqMouseChangeMoveRatio(63, 63), 1);
  EXPECT_EQ(minfo.XMoveRatio, 63);
}

TEST_F(MouseTest, PointerIsPreRenderedWithItsKeyColour) {
  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  TqSprite* s = loadSprites({pointerImage()}, kClear);
  _lqDisplay.DrawFlags = 0x0001;  // a mirror must not reach the pre-rendered pointer
  LqScreenSetGraphicsWindow(5, 6, 7, 8);
  ASSERT_EQ(LqMouseChangeSprite(s), 1);
  for (int y = 0; y < kPh; ++y)
    for (int x = 0; x < kPw; ++x) EXPECT_EQ(minfo.Sprite[y * kPw + x], pointerPixel(x, y)) << x << "," << y;
  EXPECT_EQ(_lqDisplay.DrawFlags, 0x0001);
  EXPECT_EQ(_lqDisplay.WScreen, work);
  EXPECT_EQ(_lqDisplay.GraphicsScreenWidth, kW);
  EXPECT_EQ(_lqDisplay.GraphicsWindowX, 5);
  EXPECT_EQ(_lqDisplay.GraphicsWindowHeight, 8);
  EXPECT_EQ(_lqDisplay.GraphicsWindowPtr, work + 6 * kW + 5);
}

TEST_F(MouseTest, FrameCopyShowsThePointerAndLeavesTheWorkScreenUnchanged) {
  showPictureWithPointer();
  LqMouseChangeSpriteOffset(-2, -1);
  LqMouseSetPosition(300, 200);
  LqScreenSwap();
  for (size_t i = 0; i < size_t(kW) * kH; ++i) ASSERT_EQ(work[i], patternPixel(i)) << i;
  expectVideo(298, 199, 300, 200);

  // Moved between frames, the call-back redraws it in video memory.
  motion(5, 3);
  EXPECT_EQ(_lqDisplay.MMouseX, 305);
  expectVideo(303, 202, 300, 200);
  // Moved by its own sprite offset, the position lands on the old drawing corner (303, 202): the
  // pointer still moves, drawn from (301, 201), and none of it stays behind.
  motion(-2, -1);
  EXPECT_EQ(_lqDisplay.MMouseX, 303);
  EXPECT_EQ(_lqDisplay.MMouseY, 202);
  expectVideo(301, 201, 303, 202);

  // Taken off the screen, video memory is the picture again.
  ASSERT_EQ(LqMouseSuspend(), 1);
  const UBYTE* v = video();
  for (size_t i = 0; i < size_t(kW) * kH; ++i) ASSERT_EQ(v[i], patternPixel(i)) << i;
  for (size_t i = 0; i < size_t(kW) * kH; ++i) ASSERT_EQ(work[i], patternPixel(i)) << i;
}

TEST_F(MouseTest, MovementDuringTheFrameCopyIsAppliedWholeAfterIt) {
  showPictureWithPointer();
  LqMouseSetPosition(100, 100);
  LqScreenSwap();
  LqMousePlace();
  motion(3, 0);
  motion(4, 1);
  EXPECT_EQ(_lqDisplay.MMouseX, 100) << "recorded, not applied, while the frame is copied";
  LqMouseRemove();
  EXPECT_EQ(_lqDisplay.MMouseX, 107);
  EXPECT_EQ(_lqDisplay.MMouseY, 101);
  expectVideo(107, 101, 104, 100);

  // Recorded and applied without drawing.
  LqMousePlace();
  motion(-7, -1);
  LqMouseUpdatePosition();
  EXPECT_EQ(_lqDisplay.MMouseX, 100);
  EXPECT_EQ(_lqDisplay.MMouseY, 100);
}

// The clearing copies clear under the pointer too: the pixels saved under it go back before the
// clear, never after it.
TEST_F(MouseTest, ClearingCopiesShowThePointerAndClearUnderItToo) {
  showPictureWithPointer();
  LqMouseSetPosition(100, 100);
  LqScreenSwapClear(0x33);
  expectVideo(100, 100, 104, 101);
  for (size_t i = 0; i < size_t(kW) * kH; ++i) ASSERT_EQ(work[i], 0x33) << i;

  fillPattern();
  LqScreenSwap();
  // A box of rows 90 to 119, columns 90 to 129 of the work screen to the same place.
  LqScreenSwapBoxClear(work, 90, 90, 90, 90, 40, 30, 0x44);
  expectVideo(100, 100, 104, 101);
  for (int y = 90; y < 120; ++y)
    for (int x = 90; x < 130; ++x) ASSERT_EQ(work[y * kW + x], 0x44) << x << "," << y;
  EXPECT_EQ(work[89 * kW + 100], patternPixel(89 * kW + 100));
  EXPECT_EQ(work[100 * kW + 130], patternPixel(100 * kW + 130));
}

// While a drawer writes video memory itself, the pointer stays out of it: the call-back and the
// set-up only record where it is, and the frame's copy alone shows it.
TEST_F(MouseTest, WhileADrawerHoldsVideoMemoryThePointerIsOnlyRecorded) {
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, kW, kH, nullptr), 1);
  fillPattern();
  LqScreenSwap();
  sprite = loadSprites({pointerImage()}, kClear);
  _lqScreenDirectAccessActive = 1;
  ASSERT_EQ(LqMouseSetup(sprite, 1, 1), 1);
  LqMouseSetPosition(100, 100);
  motion(5, 3);
  EXPECT_EQ(_lqDisplay.MMouseX, 100) << "recorded, not applied";
  EXPECT_EQ(_lqDisplay.MMouseY, 100);
  expectVideo(-100, -100, 104, 101);  // the picture alone
  LqMouseUpdatePosition();
  EXPECT_EQ(_lqDisplay.MMouseX, 105);
  EXPECT_EQ(_lqDisplay.MMouseY, 103);
  expectVideo(-100, -100, 108, 104);

  // The frame's copy shows it; a move during the copy is applied after it, not drawn.
  LqMousePlace();
  motion(-5, -3);
  LqScreenVideoWrite(0, work, ULONG(kW) * kH);
  LqMouseRemove();
  EXPECT_EQ(_lqDisplay.MMouseX, 100);
  expectVideo(105, 103, 108, 104);
  for (size_t i = 0; i < size_t(kW) * kH; ++i) ASSERT_EQ(work[i], patternPixel(i)) << i;
  ASSERT_EQ(LqMouseSuspend(), 1);
  expectVideo(105, 103, 108, 104);  // not taken out either
  _lqScreenDirectAccessActive = 0;
}

TEST_F(MouseTest, PointerOffTheLeftEdgeDrawsAndRestoresOnlyItsVisibleColumns) {
  showPictureWithPointer();
  LqScreenSwap();
  LqMouseChangeSpriteOffset(-3, 0);
  LqMouseSetPosition(0, 100);  // drawn from x = -3: sprite columns 3 to 7 show
  expectVideo(-3, 100, 6, 101);
  EXPECT_EQ(mbuffer.XOffset, 3);
  EXPECT_EQ(mbuffer.Width, 5);

  LqMousePlace();
  for (int y = 100; y < 100 + kPh; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(work[y * kW + x], expected(x, y, -3, 100)) << x << "," << y;
  LqMouseRemove();
  for (size_t i = 0; i < size_t(kW) * kH; ++i) ASSERT_EQ(work[i], patternPixel(i)) << i;

  LqMouseSetPosition(50, 50);
  expectVideo(47, 50, 6, 101);  // restored where it was
}

TEST_F(MouseTest, PointerAcrossABankEndIsDrawnAndRestoredInBothBanks) {
  showPictureWithPointer();
  LqScreenSwap();
  // Row 102 reaches bank 1 at column 256.
  LqMouseSetPosition(252, 102);
  expectVideo(252, 102, 256, 103);
  LqVesaSetPage(3);
  motion(-100, 0);
  EXPECT_EQ(_lqVesaPage, 3) << "the call-back puts the bank back";
  expectVideo(152, 102, 256, 103);
  expectVideo(152, 102, 156, 103);
}

TEST_F(MouseTest, ResetDropsTheDriversCallBack) {
  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  ASSERT_EQ(LqMouseReset(), 1);
  EXPECT_EQ(_lqDisplay.MouseSprite, nullptr);
  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  motion(7, 0);
  EXPECT_EQ(_lqDisplay.MMouseX, 327);
  // While suspended the call-back does nothing: the next set-up's first motion is measured from
  // the counts of the last event before, and brings the 50 mickeys moved meanwhile with it.
  ASSERT_EQ(LqMouseSuspend(), 1);
  motion(50, 0);
  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  EXPECT_EQ(_lqDisplay.MMouseX, 320);
  motion(1, 0);
  EXPECT_EQ(_lqDisplay.MMouseX, 371);
  // The reset starts the driver's counts again from 0, and the next set-up measures from there:
  // the 58 mickeys counted before it are no jump back.
  ASSERT_EQ(LqMouseReset(), 1);
  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  motion(7, 0);
  EXPECT_EQ(_lqDisplay.MMouseX, 327);
}

}  // namespace
}  // namespace display_test
