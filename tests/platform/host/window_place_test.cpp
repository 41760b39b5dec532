// The window's place on the desktop: the largest whole scale up to the wanted one whose window,
// frame and all, fits the usable area, centred there; the player's place is kept while it fits.
#include "platform/host/window_place.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlace, TheLargestScaleThatFitsCentredInTheUsableArea) {
  const int none[4] = {0, 0, 0, 0};
  const int titleBar[4] = {2, 30, 2, 2};  // left, top, right, bottom
  struct Case {
    const char* what;
    int w, h, scale;
    pc::ScreenArea usable;
    const int* frame;
    int wantScale, x, y;
  } cases[] = {
      // 1280 x 960 fits a 1000-pixel-high screen: centred, 20 pixels above and below.
      {"1600x1000, no frame", 640, 480, 2, {0, 0, 1600, 1000}, none, 2, 160, 20},
      // A 36-pixel panel and a 30-pixel title bar leave 930 rows: scale 1, window 644 x 512.
      {"1600x1000 less a panel, framed", 640, 480, 2, {0, 0, 1600, 964}, titleBar, 1, 478 + 2, 226 + 30},
      {"scale 3 wanted on 1920x1080", 640, 480, 3, {0, 0, 1920, 1080}, none, 2, 320, 60},
      {"a second screen to the right", 640, 480, 2, {1920, 0, 1280, 1024}, none, 2, 1920, 32},
      {"the text picture at start", 640, 400, 2, {0, 0, 1600, 1000}, none, 2, 160, 100},
      // Too small for scale 1: the title bar stays at the area's top.
      {"smaller than the picture", 640, 480, 2, {0, 0, 800, 400}, titleBar, 1, 78 + 2, 30},
      {"no area known", 640, 480, 4, {0, 0, 0, 0}, none, 4, 0, 0},
      {"a wanted scale of 0", 640, 480, 0, {0, 0, 1600, 1000}, none, 1, 480, 260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pc::WindowPlace p = pc::placeWindow(c.w, c.h, c.scale, c.usable, c.frame);
    EXPECT_EQ(p.scale, c.wantScale);
    EXPECT_EQ(p.w, c.w * c.wantScale);
    EXPECT_EQ(p.h, c.h * c.wantScale);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

TEST(WindowPlace, AWindowIsInsideOnlyWithItsWholeFrame) {
  const int frame[4] = {2, 30, 2, 2};
  const pc::ScreenArea usable{0, 0, 1600, 1000};
  EXPECT_TRUE(pc::windowInside(2, 30, 1280, 960, usable, frame));    // frame on the area's corner
  EXPECT_FALSE(pc::windowInside(2, 29, 1280, 960, usable, frame));   // title bar above the top
  EXPECT_FALSE(pc::windowInside(160, 100, 1280, 960, usable, frame));  // bottom off the screen
  EXPECT_FALSE(pc::windowInside(319, 30, 1280, 960, usable, frame));  // right edge one past
  EXPECT_TRUE(pc::windowInside(316, 38, 1280, 960, usable, frame));
  EXPECT_TRUE(pc::windowInside(-5000, 0, 640, 480, pc::ScreenArea{}, frame));  // no area known
}

}  // namespace
