// The end screens' backgrounds: the level message's band has no side edges for the message that
// starts at the screen's left edge, the lose screen says what happened and how to go on, and the
// win and statistics screens say how to go on, each inside its panel; pixels worked out by hand
// from the 3 x 5 letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/lib/frontend_data.h"

namespace end_screens_test {

struct Screen {
  std::vector<uint8_t> px;
  int operator()(int x, int y) const { return px[size_t(y * 640 + x)]; }
};

Screen Background(const char* name, const char* heading) { return {tools::endScreenBackground(name, heading)}; }

// The win and lose screens draw the level's message from (0, 200) across the whole width: the
// band under it (rows 194 to 257) is edged in colour 1 above and below only, and is fill 20 at
// both ends of the rows the text uses.
TEST(EndScreens, TheMessageBandIsOpenAtItsSides) {
  for (const char* name : {"winscr", "losescr"}) {
    SCOPED_TRACE(name);
    const Screen s = Background(name, "HEADING");
    ASSERT_EQ(s.px.size(), size_t(640 * 480));
    EXPECT_EQ(s(0, 194), 1);
    EXPECT_EQ(s(639, 257), 1);
    for (int y = 195; y < 257; ++y) {
      EXPECT_EQ(s(0, y), 20) << y;
      EXPECT_EQ(s(639, y), 20) << y;
    }
  }
}

// The lose screen: "THE LEVEL IS LOST" at three times the letters' size in white (1) from
// (230, 90), "CLICK TO GO ON" at twice their size in yellow (5) from (230, 140), both inside the
// panel (x 60 to 579, y 60 to 189); the T's top row covers x 230 to 238 and rows 90 to 92, the
// C's top row (.XX) x 232 to 235 and rows 140 and 141. The dome stands left of them.
TEST(EndScreens, TheLoseScreenSaysTheLevelIsLostAndToClick) {
  const Screen s = Background("losescr", "COLONY LOST");
  for (int x = 230; x <= 238; ++x)
    for (int y = 90; y <= 92; ++y) EXPECT_EQ(s(x, y), 1) << x << "," << y;
  EXPECT_EQ(s(239, 90), 20);
  EXPECT_EQ(s(231, 140), 20);
  for (int x = 232; x <= 235; ++x) EXPECT_EQ(s(x, 140), 5) << x;
  EXPECT_EQ(s(236, 140), 20);
  // The last letter of the hint, N, ends at 230 + (4 * 14 - 1) * 2 - 1 = 339 with its right
  // stroke, which starts on the letter's second row (y 142).
  EXPECT_EQ(s(339, 140), 20);
  EXPECT_EQ(s(339, 142), 5);
  EXPECT_EQ(s(60, 140), 1);  // the panel's left edge
  EXPECT_EQ(s(135, 120), 36);  // the dome
}

// The win screen's hint ends at x 569 (N's right stroke, rows 172 to 179), right of the figures
// and inside the panel; the statistics screen's at x 615 (rows 216 to 223), inside its panel (x 16 to 623,
// y 90 to 229), which holds the score lines from x 32 and y 100 to 196.
TEST(EndScreens, TheWinAndStatisticsScreensSayHowToGoOn) {
  const Screen win = Background("winscr", "PLANET WON");
  EXPECT_EQ(win(569, 170), 20);
  EXPECT_EQ(win(569, 172), 5);
  EXPECT_EQ(win(569, 179), 5);
  EXPECT_EQ(win(570, 172), 20);
  const Screen stat = Background("statscr", "FINAL SCORES");
  EXPECT_EQ(stat(615, 216), 5);
  EXPECT_EQ(stat(616, 216), 20);
  EXPECT_EQ(stat(16, 100), 1);
  EXPECT_EQ(stat(623, 229), 1);
  EXPECT_EQ(stat(32, 196), 20);
  EXPECT_EQ(stat(32, 210), 20);
}

}  // namespace end_screens_test
