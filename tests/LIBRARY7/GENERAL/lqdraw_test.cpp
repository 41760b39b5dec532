// Drawing primitives: exact pixels of lines, boxes and circles worked out by hand, the blends of
// DrawFlags, and clipping that never writes outside the graphics window.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <utility>

#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "LIBRARY7/GENERAL/screen_fixture.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The window pixels that differ from the background.
Pixels drawn(TestScreen& s) {
  Pixels p;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.at(x, y) != TestScreen::kBackground) p.insert({x, y});
  return p;
}

// Pixels offset by (cx, cy).
Pixels around(int cx, int cy, std::initializer_list<std::pair<int, int>> offsets) {
  Pixels p;
  for (auto [dx, dy] : offsets) p.insert({cx + dx, cy + dy});
  return p;
}

TEST(LqDrawPixel, OnlyInsideTheWindowAndNeverBlended) {
  TestScreen s(20, 20, 4, 4, 8, 8);
  _lqDisplay.DrawFlags = Lq_DRAW_GLASS;
  LqDrawPixel(3, 2, 0x40);
  LqDrawPixel(-1, 0, 0x40);
  LqDrawPixel(8, 0, 0x40);
  LqDrawPixel(0, 8, 0x40);
  EXPECT_EQ(s.at(3, 2), 0x40);
  EXPECT_EQ(drawn(s), (Pixels{{3, 2}}));
  EXPECT_TRUE(s.guardIntact());
}

TEST(LqDrawPixelClip, BlendsThroughTheGhostTable) {
  TestScreen s(20, 20, 4, 4, 8, 8);
  struct Case { UWORD flags; UBYTE expected; };
  const Case cases[] = {
      {0, 0x40},
      {Lq_DRAW_GLASS, s.ghost(0x40, TestScreen::kBackground)},
      {Lq_DRAW_GLASS_UNDER, s.ghost(TestScreen::kBackground, 0x40)},
      {Lq_DRAW_GLASS | Lq_DRAW_GLASS_UNDER, s.ghost(0x40, TestScreen::kBackground)},
  };
  for (const Case& c : cases) {
    s.at(1, 1) = TestScreen::kBackground;
    _lqDisplay.DrawFlags = c.flags;
    LqDrawPixelClip(1, 1, 0x40);
    EXPECT_EQ(s.at(1, 1), c.expected) << c.flags;
  }
  LqDrawPixelClip(-1, 1, 0x40);
  EXPECT_TRUE(s.guardIntact());
}

TEST(LqDrawLine, BresenhamPixelsAndTheResult) {
  TestScreen s(30, 30, 5, 5, 20, 20);
  EXPECT_EQ(LqDrawLine(0, 0, 5, 2, 0x30), 0);
  EXPECT_EQ(drawn(s), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
  // The same line drawn backwards starts its error term from the other end.
  TestScreen t(30, 30, 5, 5, 20, 20);
  EXPECT_EQ(LqDrawLine(5, 2, 0, 0, 0x30), 0);
  EXPECT_EQ(drawn(t), (Pixels{{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}));
  TestScreen u(30, 30, 5, 5, 20, 20);
  EXPECT_EQ(LqDrawLine(2, 1, 3, 6, 0x30), 0);  // steep: y is the main axis
  EXPECT_EQ(drawn(u), (Pixels{{2, 1}, {2, 2}, {2, 3}, {3, 4}, {3, 5}, {3, 6}}));
}

TEST(LqDrawLine, TheDecisionStepsAtZero) {
  // d starts at ay - ax / 2 and steps the minor axis when d >= 0: for (0, 0)-(4, 2), d = 4 - 4 = 0,
  // so the first step already moves a row: d = 0, -4, 0, -4 before x = 1 .. 4.
  struct Case { SLONG x1, y1, x2, y2; Pixels expected; };
  const Case cases[] = {
      {0, 0, 4, 2, Pixels{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {0, 0, 2, 4, Pixels{{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},  // ay > ax: the roles exchanged
      {4, 2, 0, 0, Pixels{{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},  // steps of -1 from the first end
      {0, 0, 3, 3, Pixels{{0, 0}, {1, 1}, {2, 2}, {3, 3}}},          // ax = ay: y is the main axis
      {2, 2, 2, 2, Pixels{{2, 2}}},
  };
  for (const Case& c : cases) {
    TestScreen s(30, 30, 5, 5, 20, 20);
    EXPECT_EQ(LqDrawLine(c.x1, c.y1, c.x2, c.y2, 0x30), 0);
    EXPECT_EQ(drawn(s), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST(LqDrawLine, ClipsAlongTheLineXFirst) {
  TestScreen s(20, 20, 2, 2, 8, 10);
  // Both x ends outside: row 5, columns 0 to 7.
  EXPECT_EQ(LqDrawLine(-10, 5, 10, 5, 0x30), 1);
  EXPECT_EQ(drawn(s), (Pixels{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}));
  // (-4, 0) moves to x = 0, y = 0 - (0 - 8) * (-4 - 0) / (-4 - 4) = 4; then a diagonal.
  TestScreen t(20, 20, 2, 2, 8, 10);
  EXPECT_EQ(LqDrawLine(-4, 0, 4, 8, 0x30), 1);
  EXPECT_EQ(drawn(t), (Pixels{{0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 8}}));
  // (3, -3) to (3, 20): a vertical line cut at rows 0 and 9.
  TestScreen u(20, 20, 2, 2, 8, 10);
  EXPECT_EQ(LqDrawLine(3, -3, 3, 20, 0x30), 1);
  EXPECT_EQ(drawn(u).size(), 10u);
  EXPECT_TRUE(s.guardIntact() && t.guardIntact() && u.guardIntact());
}

TEST(LqDrawLine, ClippedEndsTruncateTowardZero) {
  // Window 8 x 10. (-3, 0)-(5, 7): y = 0 - (0 - 7) * (-3 - 0) / (-3 - 5) = 0 - (21 / -8) = 2
  // (truncated; a floor would give 3). (1, -3)-(6, 5): x = 1 - (1 - 6) * (-3 - 0) / (-3 - 5) = 2.
  struct Case { SLONG x1, y1, x2, y2; Pixels expected; };
  const Case cases[] = {
      {-3, 0, 5, 7, Pixels{{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}}},
      {1, -3, 6, 5, Pixels{{2, 0}, {3, 1}, {4, 2}, {4, 3}, {5, 4}, {6, 5}}},
  };
  for (const Case& c : cases) {
    TestScreen s(20, 20, 2, 2, 8, 10);
    EXPECT_EQ(LqDrawLine(c.x1, c.y1, c.x2, c.y2, 0x30), 1);
    EXPECT_EQ(drawn(s), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_TRUE(s.guardIntact());
  }
}

TEST(LqDrawLine, WhollyOutsideOrPassingBesideACornerDrawsNothing) {
  TestScreen s(40, 40, 10, 10, 8, 10);
  const SLONG lines[][4] = {
      {-5, 0, -1, 9},    // left of the window
      {8, 0, 20, 3},     // right
      {0, -4, 7, -1},    // above
      {0, 10, 7, 30},    // below
      {-10, 5, 5, -10},  // beside the top-left corner: after the x clip both ends lie above
      {12, 5, 5, 12},    // beside the bottom-right corner
  };
  for (const auto& l : lines) EXPECT_EQ(LqDrawLine(l[0], l[1], l[2], l[3], 0x30), 1);
  EXPECT_EQ(s.changed(), 0);
  EXPECT_TRUE(s.guardIntact());
}

TEST(LqDrawLine, NeverWritesOutsideTheWindowForAnyEnds) {
  TestScreen s(64, 48, 12, 9, 37, 23);
  std::mt19937 gen(99);
  const SLONG extremes[] = {INT_MIN, INT_MIN + 1, -100000, -1, 0, 36, 37, 100000, INT_MAX - 1, INT_MAX};
  auto coord = [&](int axisSize) -> SLONG {
    switch (gen() % 4) {
      case 0: return extremes[gen() % 10];
      case 1: return SLONG(gen());  // anywhere in the 32-bit plane
      case 2: return SLONG(gen() % 2001) - 1000;
      default: return SLONG(gen() % (axisSize + 20)) - 10;  // near the window
    }
  };
  for (int i = 0; i < 30000; ++i) {
    const SLONG x1 = coord(37), y1 = coord(23), x2 = coord(37), y2 = coord(23);
    _lqDisplay.DrawFlags = (i & 1) ? Lq_DRAW_GLASS : 0;
    const UBYTE inside = x1 >= 0 && x1 < 37 && y1 >= 0 && y1 < 23 && x2 >= 0 && x2 < 37 && y2 >= 0 && y2 < 23;
    const UBYTE r = LqDrawLine(x1, y1, x2, y2, UBYTE(i));
    ASSERT_EQ(r, inside ? 0 : 1) << x1 << "," << y1 << " " << x2 << "," << y2;
    if (inside && !(i & 1)) {
      ASSERT_EQ(s.at(x1, y1), UBYTE(i));
      ASSERT_EQ(s.at(x2, y2), UBYTE(i));
    }
    ASSERT_TRUE(s.guardIntact()) << x1 << "," << y1 << " " << x2 << "," << y2;
  }
}

TEST(LqDrawLine, BlendsEachPixelOnce) {
  TestScreen s(20, 20, 2, 2, 10, 10);
  _lqDisplay.DrawFlags = Lq_DRAW_GLASS_UNDER;
  LqDrawLine(1, 1, 4, 1, 0x52);
  for (int x = 1; x <= 4; ++x) EXPECT_EQ(s.at(x, 1), s.ghost(TestScreen::kBackground, 0x52));
}

TEST(LqDrawHVLine, ClipsEachAxisAndPicksTheDirection) {
  struct Case { SLONG x1, y1, x2, y2; Pixels expected; };
  const Case cases[] = {
      {-5, 3, 20, 3, around(0, 3, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}})},
      {6, 2, 2, 2, around(0, 2, {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}})},
      {2, -5, 2, 50, around(2, 0, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}})},
      {1, 4, 4, 1, around(0, 1, {{1, 0}, {2, 0}, {3, 0}, {4, 0}})},  // diagonal ends: upper row
      {-5, 1, 0, 4, around(0, 1, {{0, 0}, {0, 1}, {0, 2}, {0, 3}})}, // x clipped to one column
      {-5, 1, -1, 4, {}},
      {0, 6, 5, 6, {}},
  };
  for (const Case& c : cases) {
    TestScreen s(20, 20, 3, 3, 8, 6);
    LqDrawHVLine(c.x1, c.y1, c.x2, c.y2, 0x30);
    EXPECT_EQ(drawn(s), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_TRUE(s.guardIntact());
  }
}

TEST(LqDrawBox, FilledBoxesAreClippedAndPlacedFromTheWindow) {
  TestScreen s(20, 20, 3, 3, 8, 6);
  EXPECT_EQ(LqDrawBoxCoords(5, 5, 2, 2, 0x30), 1);  // both corners included, 2..5 x 2..5 cut at row 5
  Pixels expected;
  for (int y = 2; y <= 5; ++y)
    for (int x = 2; x <= 5; ++x) expected.insert({x, y});
  EXPECT_EQ(drawn(s), expected);

  TestScreen t(20, 20, 3, 3, 8, 6);
  LqDrawBoxClip(-2, -3, 5, 6, 0x30);  // columns 0..2, rows 0..2
  Pixels corner;
  for (int y = 0; y <= 2; ++y)
    for (int x = 0; x <= 2; ++x) corner.insert({x, y});
  EXPECT_EQ(drawn(t), corner);

  TestScreen u(20, 20, 3, 3, 8, 6);
  EXPECT_EQ(LqDrawBox(6, 4, 100, 100, 0x30), 1);
  EXPECT_EQ(drawn(u).size(), 4u);  // columns 6..7, rows 4..5
  EXPECT_EQ(LqDrawBox(1, 1, 0, 3, 0x30), 1);
  // Corners 4000000001 apart: a 32-bit size that reads as negative, so nothing, filled or outlined.
  EXPECT_EQ(LqDrawBoxCoords(-2000000000, 0, 2000000000, 3, 0x30), 1);
  _lqDisplay.DrawFlags = Lq_DRAW_OUTLINE;
  EXPECT_EQ(LqDrawBoxCoords(0, 2000000000, 3, -2000000000, 0x30), 1);
  _lqDisplay.DrawFlags = 0;
  LqDrawBoxClip(8, 0, 3, 3, 0x30);
  LqDrawBoxClip(0, 6, 3, 3, 0x30);
  EXPECT_EQ(drawn(u).size(), 4u);
  EXPECT_TRUE(s.guardIntact() && t.guardIntact() && u.guardIntact());
}

TEST(LqDrawBox, OutlinesAndTheirDegenerateSizes) {
  TestScreen s(20, 20, 3, 3, 10, 8);
  _lqDisplay.DrawFlags = Lq_DRAW_OUTLINE;
  EXPECT_EQ(LqDrawBox(1, 1, 4, 3, 0x30), 1);
  EXPECT_EQ(drawn(s), (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {1, 2}, {4, 2}}));
  TestScreen t(20, 20, 3, 3, 10, 8);
  _lqDisplay.DrawFlags = Lq_DRAW_OUTLINE;
  EXPECT_EQ(LqDrawBox(1, 1, 0, 3, 0x30), -1);
  EXPECT_EQ(LqDrawBox(1, 1, 3, 0, 0x30), -1);
  EXPECT_EQ(LqDrawBox(1, 1, 0xFFFFFFFFu, 3, 0x30), -1);  // taken as -1
  EXPECT_EQ(t.changed(), 0);
  // Height 1: the single row is drawn twice, so it is blended twice.
  _lqDisplay.DrawFlags = Lq_DRAW_OUTLINE | Lq_DRAW_GLASS;
  EXPECT_EQ(LqDrawBox(2, 2, 3, 1, 0x30), 1);
  const UBYTE twice = t.ghost(0x30, t.ghost(0x30, TestScreen::kBackground));
  for (int x = 2; x <= 4; ++x) EXPECT_EQ(t.at(x, 2), twice);
  EXPECT_TRUE(s.guardIntact() && t.guardIntact());
}

TEST(LqDrawBox, BlendOrderOfTheFlags) {
  TestScreen s(20, 20, 3, 3, 8, 6);
  struct Case { UWORD flags; UBYTE expected; };
  const Case cases[] = {
      {0, 0x52},
      {Lq_DRAW_GLASS, s.ghost(0x52, 0x20)},
      {Lq_DRAW_GLASS_UNDER, s.ghost(0x20, 0x52)},
      {Lq_DRAW_GLASS | Lq_DRAW_GLASS_UNDER, s.ghost(0x52, 0x20)},
  };
  for (const Case& c : cases) {
    s.fill(0x20);
    _lqDisplay.DrawFlags = c.flags;
    LqDrawBoxClip(0, 0, 8, 6, 0x52);
    EXPECT_EQ(s.at(0, 0), c.expected) << c.flags;
    EXPECT_EQ(s.at(7, 5), c.expected) << c.flags;
  }
  s.fill(0x20);
  _lqDisplay.DrawFlags = Lq_DRAW_GLASS;
  LqDrawBoxNoClip(1, 1, 2, 2, 0x52);
  EXPECT_EQ(s.at(1, 1), s.ghost(0x52, 0x20));
  EXPECT_EQ(s.at(2, 2), s.ghost(0x52, 0x20));
  EXPECT_EQ(s.at(3, 3), 0x20);
  EXPECT_TRUE(s.guardIntact());
}

TEST(LqDrawCircle, SmallOutlinesPointByPoint) {
  {
    TestScreen s(30, 30, 5, 5, 20, 20);
    EXPECT_EQ(LqDrawCircleOutline(10, 10, 1, 0x30), 1);
    EXPECT_EQ(drawn(s), (Pixels{{10, 10}}));
  }
  {
    TestScreen s(30, 30, 5, 5, 20, 20);
    LqDrawCircleOutline(10, 10, 2, 0x30);
    EXPECT_EQ(drawn(s), around(10, 10, {{0, -2}, {0, 2}, {-2, 0}, {2, 0}, {-1, -2}, {1, -2}, {-1, 2}, {1, 2},
                                        {-2, -1}, {2, -1}, {-2, 1}, {2, 1}}));
  }
  {
    // The walk ends with x = y = 2: the four diagonal points are plotted as well (twice each).
    TestScreen s(30, 30, 5, 5, 20, 20);
    _lqDisplay.DrawFlags = Lq_DRAW_GLASS;
    LqDrawCircleOutline(10, 10, 3, 0x30);
    EXPECT_EQ(drawn(s), around(10, 10, {{0, -3}, {0, 3}, {-3, 0}, {3, 0}, {-1, -3}, {1, -3}, {-1, 3}, {1, 3},
                                        {-3, -1}, {3, -1}, {-3, 1}, {3, 1}, {-2, -2}, {2, -2}, {-2, 2}, {2, 2}}));
    const UBYTE once = s.ghost(0x30, TestScreen::kBackground), twice = s.ghost(0x30, once);
    EXPECT_EQ(s.at(10, 7), twice);   // x = 0 points are plotted twice
    EXPECT_EQ(s.at(12, 12), twice);  // the closing diagonal
    EXPECT_EQ(s.at(11, 7), once);
  }
}

TEST(LqDrawCircle, SmallDiscsRowByRow) {
  {
    TestScreen s(30, 30, 5, 5, 20, 20);
    EXPECT_EQ(LqDrawCircle(10, 10, 0, 0x30), 1);
    EXPECT_EQ(drawn(s), (Pixels{{10, 10}}));
  }
  {
    TestScreen s(30, 30, 5, 5, 20, 20);
    LqDrawCircle(10, 10, 1, 0x30);
    EXPECT_EQ(drawn(s), around(10, 10, {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {0, 0}}));
  }
  for (int r = 2; r <= 3; ++r) {
    // Radius 2: rows 0 and ±1 span ±2, rows ±2 span ±1. Radius 3: rows 0 and ±1 span ±3, rows ±2
    // span ±2, rows ±3 span ±1. Each pixel once, even blended.
    TestScreen s(30, 30, 5, 5, 20, 20);
    _lqDisplay.DrawFlags = Lq_DRAW_GLASS;
    LqDrawCircle(10, 10, r, 0x30);
    const int spans2[] = {2, 2, 1}, spans3[] = {3, 3, 2, 1};
    const int* spans = r == 2 ? spans2 : spans3;
    Pixels expected;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -spans[dy < 0 ? -dy : dy]; dx <= spans[dy < 0 ? -dy : dy]; ++dx) expected.insert({10 + dx, 10 + dy});
    EXPECT_EQ(drawn(s), expected) << r;
    for (auto [x, y] : expected) ASSERT_EQ(s.at(x, y), s.ghost(0x30, TestScreen::kBackground)) << x << "," << y;
  }
}

TEST(LqDrawCircle, ClippedAtTheWindowEdges) {
  TestScreen s(40, 40, 10, 10, 12, 9);
  for (int flags : {0, int(Lq_DRAW_OUTLINE)}) {
    _lqDisplay.DrawFlags = UWORD(flags);
    LqDrawCircle(0, 0, 7, 0x30);
    LqDrawCircle(11, 8, 5, 0x31);
    LqDrawCircle(-3, 4, 4, 0x32);
    LqDrawCircle(6, 4, 40, 0x33);
    LqDrawCircle(INT_MAX, INT_MIN, 1000, 0x34);
    LqDrawCircle(-100, 4, 1, 0x35);
  }
  EXPECT_TRUE(s.guardIntact());
  EXPECT_EQ(s.at(0, 0), 0x33);  // the largest disc covers the whole window last
}

}  // namespace
