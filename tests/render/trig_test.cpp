// The triangle rasteriser: rejection of anticlockwise and empty triangles, the fill rule, the edge
// walk of every triangle shape, the interpolants and gradients, every render mode, clipping at
// each window edge, the settings and poly_line.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "LIBRARY7/GENERAL/lqcolour.h"
#include "render/trig.h"

namespace {

constexpr SLONG kOne = 65536;

// A target buffer with a window inside it, so that writes beside the window show up. The
// background holds a pattern so that blends through the destination are visible.
class Canvas {
 public:
  static constexpr SLONG kStride = 64;
  static constexpr SLONG kRows = 48;
  static constexpr SLONG kOx = 8;
  static constexpr SLONG kOy = 6;

  Canvas(SLONG w, SLONG h) : pix_(kStride * kRows), w_(w), h_(h) {
    for (SLONG y = 0; y < kRows; ++y)
      for (SLONG x = 0; x < kStride; ++x) pix_[y * kStride + x] = background(x - kOx, y - kOy);
    setup_vecs(&pix_[kOy * kStride + kOx], nullptr, kStride, w, h);
    _vec_window_width = w;  // setup_vecs leaves a 0 argument unchanged
    _vec_window_height = h;
  }
  // The background at window position (x, y).
  static UBYTE background(SLONG x, SLONG y) { return UBYTE(100 + x + 10 * y); }
  UBYTE at(SLONG x, SLONG y) const { return pix_[(y + kOy) * kStride + x + kOx]; }
  bool changed(SLONG x, SLONG y) const { return at(x, y) != background(x, y); }
  // Pixels that differ from the background, over the whole buffer.
  int changedCount() const {
    int n = 0;
    for (SLONG y = -kOy; y < kRows - kOy; ++y)
      for (SLONG x = -kOx; x < kStride - kOx; ++x) n += changed(x, y);
    return n;
  }
  // Pixels that differ from the background outside the window.
  int changedOutside() const {
    int n = 0;
    for (SLONG y = -kOy; y < kRows - kOy; ++y)
      for (SLONG x = -kOx; x < kStride - kOx; ++x)
        if (x < 0 || y < 0 || x >= w_ || y >= h_) n += changed(x, y);
    return n;
  }
  // Row y holds exactly the pixels from .. to-1 changed, each with the given value.
  void expectRow(SLONG y, SLONG from, std::vector<UBYTE> values) const {
    for (SLONG x = -kOx; x < kStride - kOx; ++x) {
      const bool inside = x >= from && x < from + SLONG(values.size());
      if (inside)
        EXPECT_EQ(int(at(x, y)), int(values[x - from])) << "at " << x << "," << y;
      else
        EXPECT_FALSE(changed(x, y)) << "at " << x << "," << y;
    }
  }
  // Row y holds changes exactly over from .. to-1 (any values).
  void expectSpan(SLONG y, SLONG from, SLONG to) const {
    for (SLONG x = -kOx; x < kStride - kOx; ++x)
      EXPECT_EQ(changed(x, y), x >= from && x < to) << "at " << x << "," << y;
  }

 private:
  std::vector<UBYTE> pix_;
  SLONG w_, h_;
};

PolyPoint P(SLONG x, SLONG y, SLONG u = 0, SLONG v = 0, SLONG s = 0) { return PolyPoint{x, y, u, v, s}; }

class TrigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(savedFade_, _fade_table, sizeof savedFade_);
    std::memcpy(savedGhost_, _ghost_table, sizeof savedGhost_);
    // Hand-checkable tables: F[r][x] = x + 3r and G[h][l] = h + 2l (both modulo 256).
    for (int r = 0; r < kFadeLevels; ++r)
      for (int x = 0; x < 256; ++x) _fade_table[r][x] = UBYTE(x + 3 * r);
    for (int h = 0; h < 256; ++h)
      for (int l = 0; l < 256; ++l) _ghost_table[h][l] = UBYTE(h + 2 * l);
    // Texture: texel (u, v) = u + 16v.
    for (int v = 0; v < 256; ++v)
      for (int u = 0; u < 256; ++u) tex_[v * 256 + u] = UBYTE(u + 16 * v);
    _vec_map = tex_.data();
    _vec_mode = 0;
    _vec_colour = 7;
    _vec_h_table = _ghost_table;
  }
  void TearDown() override {
    std::memcpy(_fade_table, savedFade_, sizeof savedFade_);
    std::memcpy(_ghost_table, savedGhost_, sizeof savedGhost_);
    _vec_screen = nullptr;
    _vec_map = nullptr;
  }
  void draw(PolyPoint a, PolyPoint b, PolyPoint c) { trig(&a, &b, &c); }

  std::vector<UBYTE> tex_ = std::vector<UBYTE>(65536);

 private:
  UBYTE savedFade_[kFadeLevels][256];
  UBYTE savedGhost_[256][256];
};

// ---- rejection and the fill rule ----

TEST_F(TrigTest, ClockwiseRightTriangleFillsItsRowsButNotTheBottomOne) {
  Canvas s(32, 24);
  draw(P(0, 0), P(10, 0), P(0, 10));
  for (SLONG k = 0; k < 10; ++k) s.expectRow(k, 0, std::vector<UBYTE>(10 - k, 7));
  s.expectSpan(10, 0, 0);
  EXPECT_EQ(s.changedCount(), 55);
}

TEST_F(TrigTest, AnyRotationOfTheSameVerticesDrawsTheSame) {
  Canvas s(32, 24);
  draw(P(10, 0), P(0, 10), P(0, 0));
  EXPECT_EQ(s.changedCount(), 55);
  Canvas t(32, 24);
  draw(P(0, 10), P(0, 0), P(10, 0));
  EXPECT_EQ(t.changedCount(), 55);
  for (SLONG k = 0; k < 10; ++k) t.expectSpan(k, 0, 10 - k);
}

TEST_F(TrigTest, AnticlockwiseTrianglesDrawNothing) {
  Canvas s(32, 24);
  draw(P(0, 0), P(0, 10), P(10, 0));    // flat top
  draw(P(5, 0), P(0, 5), P(10, 5));     // flat bottom
  draw(P(0, 0), P(0, 4), P(4, 2));      // left-long reversed
  draw(P(4, 0), P(0, 2), P(4, 4));      // right-long reversed
  EXPECT_EQ(s.changedCount(), 0);
}

TEST_F(TrigTest, DegenerateTrianglesDrawNothing) {
  for (UBYTE mode : {UBYTE(0), UBYTE(1), UBYTE(5)}) {
    _vec_mode = mode;
    Canvas s(32, 24);
    draw(P(0, 3), P(5, 3), P(9, 3));      // one row
    draw(P(0, 0), P(0, 0), P(5, 5));      // two equal vertices at the top
    draw(P(2, 0), P(5, 5), P(5, 5));      // two equal vertices at the bottom
    draw(P(0, 0), P(2, 2), P(4, 4));      // collinear
    draw(P(4, 4), P(2, 2), P(0, 0));
    draw(P(3, 3), P(3, 3), P(3, 3));
    EXPECT_EQ(s.changedCount(), 0) << int(mode);
  }
}

TEST_F(TrigTest, FlatBottomRows) {
  // Left edge slope -1, right +1 from (5, 0): row k covers 5-k .. 4+k, row 0 is empty.
  Canvas s(32, 24);
  draw(P(5, 0), P(10, 5), P(0, 5));
  s.expectSpan(0, 0, 0);
  s.expectSpan(1, 4, 6);
  s.expectSpan(2, 3, 7);
  s.expectSpan(3, 2, 8);
  s.expectSpan(4, 1, 9);
  s.expectSpan(5, 0, 0);
  EXPECT_EQ(s.changedCount(), 20);
}

TEST_F(TrigTest, LeftLongRightSideRestartsAtTheMiddleVertex) {
  // Right side: slope 2 for rows 0-1, then from x = 4 with slope -2.
  Canvas s(32, 24);
  draw(P(0, 0), P(4, 2), P(0, 4));
  s.expectSpan(0, 0, 0);
  s.expectSpan(1, 0, 2);
  s.expectSpan(2, 0, 4);
  s.expectSpan(3, 0, 2);
  s.expectSpan(4, 0, 0);
  EXPECT_EQ(s.changedCount(), 8);
}

TEST_F(TrigTest, RightLongLeftSideRestartsAtTheMiddleVertex) {
  Canvas s(32, 24);
  draw(P(4, 0), P(4, 4), P(0, 2));
  s.expectSpan(0, 0, 0);
  s.expectSpan(1, 2, 4);
  s.expectSpan(2, 0, 4);
  s.expectSpan(3, 2, 4);
  EXPECT_EQ(s.changedCount(), 8);
}

TEST_F(TrigTest, SlopesTruncateAndEndsTakeTheIntegerPart) {
  // Right edge (7,0)-(0,3): slope -458752 / 3 = -152917. Right ends 458752, 305835, 152918.
  Canvas s(32, 24);
  draw(P(0, 0), P(7, 0), P(0, 3));
  s.expectSpan(0, 0, 7);
  s.expectSpan(1, 0, 4);
  s.expectSpan(2, 0, 2);
  EXPECT_EQ(s.changedCount(), 13);
}

TEST_F(TrigTest, NegativeLeftEndsFloor) {
  // Flat top (2,0),(6,0) to (-1,2): left slope -1.5, right slope -3.5. Row 1: left 0.5 -> 0,
  // right 2.5 -> 2.
  Canvas s(32, 24);
  draw(P(2, 0), P(6, 0), P(-1, 2));
  s.expectSpan(0, 2, 6);
  s.expectSpan(1, 0, 2);
  EXPECT_EQ(s.changedCount(), 6);
  // Left slope -0.5: row 1 starts at -0.5, whose integer part is -1, so pixel 0 takes the texel
  // one step along (U 1, not 0). Right end 4 - 2.5 = 1.5 -> one pixel.
  _vec_mode = 2;
  Canvas t(32, 24);
  draw(P(0, 0, 0, 0), P(4, 0, 4 * kOne, 0), P(-1, 2, 0, 0));
  t.expectRow(0, 0, {0, 1, 2, 3});
  t.expectRow(1, 0, {1});
}

// ---- interpolants ----

TEST_F(TrigTest, ShadeStepsAcrossAndDownAFlatTop) {
  _vec_mode = 1;
  Canvas s(32, 24);
  draw(P(0, 0, 0, 0, 10 * kOne), P(4, 0, 0, 0, 14 * kOne), P(0, 4, 0, 0, 18 * kOne));
  s.expectRow(0, 0, {10, 11, 12, 13});
  s.expectRow(1, 0, {12, 13, 14});
  s.expectRow(2, 0, {14, 15});
  s.expectRow(3, 0, {16});
}

TEST_F(TrigTest, ShadeAcrossAFlatBottom) {
  // Horizontal gradient (P - Q) / (P.X - Q.X) = 20 / 10 = 2; vertical (Q - T) / 5 = -1.
  _vec_mode = 1;
  Canvas s(32, 24);
  draw(P(5, 0, 0, 0, 50 * kOne), P(10, 5, 0, 0, 65 * kOne), P(0, 5, 0, 0, 45 * kOne));
  s.expectRow(1, 4, {49, 51});
  s.expectRow(4, 1, {46, 48, 50, 52, 54, 56, 58, 60});
}

TEST_F(TrigTest, LeftLongGradientDividesByWidthPlusOne) {
  // Width at the middle row is 4; the shade difference there is 50, so the step is 50/5 = 10.
  _vec_mode = 1;
  Canvas s(32, 24);
  draw(P(0, 0, 0, 0, 0), P(4, 2, 0, 0, 50 * kOne), P(0, 4, 0, 0, 0));
  s.expectRow(1, 0, {0, 10});
  s.expectRow(2, 0, {0, 10, 20, 30});
  s.expectRow(3, 0, {0, 10});
}

TEST_F(TrigTest, RightLongShadeCarriesOnPastTheMiddleRow) {
  // T.S = 1 (raw), Q.S = P.S = 5.0. Upper step (0x50000 - 1) / 2 = 163839 leaves 0x4FFFF at the
  // middle row (4, not 5). Horizontal: ((0x4FFFF * 0x8000) >> 16) + 1 - 0x50000 = -163840,
  // / 5 = -0x8000.
  _vec_mode = 1;
  Canvas s(32, 24);
  draw(P(4, 0, 0, 0, 1), P(4, 4, 0, 0, 5 * kOne), P(0, 2, 0, 0, 5 * kOne));
  s.expectRow(1, 2, {2, 2});
  s.expectRow(2, 0, {4, 4, 3, 3});
  s.expectRow(3, 2, {4, 4});
}

TEST_F(TrigTest, NarrowMiddleRowFormsNoGradient) {
  // frac = 65536 / 3 = 21845; w = 1 + ((-1 * 21845) >> 16) = 0: single-pixel spans.
  _vec_mode = 1;
  Canvas s(32, 24);
  draw(P(0, 0, 0, 0, 0), P(1, 1, 0, 0, 200 * kOne), P(1, 3, 0, 0, 3 * kOne));
  s.expectRow(0, 0, {});
  s.expectRow(1, 0, {1});
  s.expectRow(2, 0, {2});
}

TEST_F(TrigTest, ModeOneWritesTheShadeModulo256) {
  _vec_mode = 1;
  Canvas s(32, 24);
  draw(P(0, 0, 0, 0, -kOne), P(2, 0, 0, 0, -kOne), P(0, 1, 0, 0, -kOne));
  s.expectRow(0, 0, {255, 255});
  Canvas t(32, 24);
  draw(P(0, 0, 0, 0, 300 * kOne), P(1, 0, 0, 0, 300 * kOne), P(0, 1, 0, 0, 300 * kOne));
  t.expectRow(0, 0, {44});
}

TEST_F(TrigTest, TextureWrapsBothWays) {
  // U runs 254, 255, 0, 1 across; V steps one row per row.
  _vec_mode = 2;
  for (SLONG u0 : {254 * kOne, -2 * kOne}) {
    Canvas s(32, 24);
    draw(P(0, 0, u0, 0), P(4, 0, u0 + 4 * kOne, 0), P(0, 4, u0, 4 * kOne));
    s.expectRow(0, 0, {254, 255, 0, 1});
    s.expectRow(1, 0, {14, 15, 16});
    s.expectRow(2, 0, {30, 31});
    s.expectRow(3, 0, {46});
  }
  // V below zero wraps to row 255: texel (3, 255) = 3 + 16 * 255 = 243 (mod 256).
  Canvas t(32, 24);
  draw(P(0, 0, 3 * kOne, -kOne), P(1, 0, 3 * kOne, -kOne), P(0, 1, 3 * kOne, -kOne));
  t.expectRow(0, 0, {243});
}

// ---- render modes ----

// The triangle (1,1) (3,1) (1,3) covers (1,1), (2,1) and (1,2). U steps 10, 11 across, V 0, 1 down,
// S is 4, 5 across and 5 down. Texels there: (10,0) = 20, (11,0) = 0, (10,1) = 5. Destination:
// 111, 112, 121. Colour 7. F[r][x] = x + 3r, G[h][l] = h + 2l.
struct ModeCase {
  UBYTE mode;
  UBYTE p11, p21, p12;
};

class TrigModeTest : public TrigTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TrigModeTest, PixelRule) {
  const ModeCase& m = GetParam();
  tex_[0 * 256 + 10] = 20;
  tex_[0 * 256 + 11] = 0;
  tex_[1 * 256 + 10] = 5;
  _vec_mode = m.mode;
  _vec_colour = 7;
  Canvas s(16, 8);
  draw(P(1, 1, 10 * kOne, 0, 4 * kOne), P(3, 1, 12 * kOne, 0, 6 * kOne), P(1, 3, 10 * kOne, 2 * kOne, 6 * kOne));
  EXPECT_EQ(int(s.at(1, 1)), int(m.p11));
  EXPECT_EQ(int(s.at(2, 1)), int(m.p21));
  EXPECT_EQ(int(s.at(1, 2)), int(m.p12));
  EXPECT_EQ(s.changedCount(), int(m.p11 != 111) + int(m.p21 != 112) + int(m.p12 != 121));
}

INSTANTIATE_TEST_SUITE_P(AllModes, TrigModeTest,
                         ::testing::Values(ModeCase{0, 7, 7, 7}, ModeCase{1, 4, 5, 5}, ModeCase{2, 20, 0, 5},
                                           ModeCase{3, 20, 112, 5}, ModeCase{4, 19, 22, 22},
                                           ModeCase{5, 32, 15, 20}, ModeCase{6, 32, 112, 20},
                                           ModeCase{7, 41, 21, 26}, ModeCase{8, 41, 112, 26},
                                           ModeCase{9, 242, 112, 247}, ModeCase{10, 132, 112, 142},
                                           ModeCase{11, 41, 21, 26}, ModeCase{12, 34, 14, 19},
                                           ModeCase{13, 47, 7, 17}, ModeCase{14, 229, 231, 249},
                                           ModeCase{15, 125, 126, 135}, ModeCase{16, 241, 246, 8},
                                           ModeCase{17, 149, 156, 165}, ModeCase{18, 242, 224, 247},
                                           ModeCase{19, 151, 112, 131}, ModeCase{20, 254, 239, 6},
                                           ModeCase{21, 175, 142, 161}, ModeCase{22, 242, 112, 247},
                                           ModeCase{23, 151, 112, 131}, ModeCase{24, 254, 112, 6},
                                           ModeCase{25, 175, 112, 161}, ModeCase{26, 32, 142, 161}),
                         [](const ::testing::TestParamInfo<ModeCase>& i) {
                           return "Mode" + std::to_string(i.param.mode);
                         });

TEST_F(TrigTest, ModeSevenAtTheNeutralLevelIsModeTwo) {
  tex_[0] = 20;
  tex_[1] = 0;
  _vec_colour = 32;  // F[32][x] = x + 96 here, yet the texel is written as it is
  for (UBYTE mode : {UBYTE(7), UBYTE(11)}) {
    _vec_mode = mode;
    Canvas s(16, 8);
    draw(P(0, 0, 0, 0), P(2, 0, 2 * kOne, 0), P(0, 1, 0, 0));
    s.expectRow(0, 0, {20, 0});
  }
}

TEST_F(TrigTest, ModeThreeWithAnEmptyTextureDrawsNothing) {
  std::fill(tex_.begin(), tex_.end(), UBYTE(0));
  _vec_mode = 3;
  Canvas s(32, 24);
  draw(P(0, 0, 0, 0), P(10, 0, 40 * kOne, 0), P(0, 10, 0, 40 * kOne));
  EXPECT_EQ(s.changedCount(), 0);
}

TEST_F(TrigTest, ModeTwentySixIsSeeThroughUpToTexelTwelve) {
  // Texels 11, 12, 13, 14 across at shade 2: opaque F[2][t] = t + 6 for 13 and 14, otherwise
  // G[d][F[2][t]] = d + 2 (t + 6).
  _vec_mode = 26;
  Canvas s(16, 8);
  draw(P(0, 0, 11 * kOne, 0, 2 * kOne), P(4, 0, 15 * kOne, 0, 2 * kOne), P(0, 1, 11 * kOne, 0, 2 * kOne));
  s.expectRow(0, 0, {UBYTE(100 + 34), UBYTE(101 + 36), 19, 20});
}

TEST_F(TrigTest, ModesFiveAndTwentySixStepTheShadeWithEightFractionBits) {
  // S starts at 0x1FFFF and steps by 0xFF: at full precision the second pixel reaches 2.0, with
  // eight fraction bits the step is 0 and it stays at 1.
  const SLONG s0 = 0x1FFFF;
  auto tri = [&] { draw(P(0, 0, 20 * kOne, 0, s0), P(2, 0, 20 * kOne, 0, s0 + 0x1FE), P(0, 1, 20 * kOne, 0, s0)); };
  _vec_mode = 5;
  Canvas a(16, 8);
  tri();
  a.expectRow(0, 0, {23, 23});  // F[1][20]
  _vec_mode = 6;
  Canvas b(16, 8);
  tri();
  b.expectRow(0, 0, {23, 26});  // F[1][20], F[2][20]
  _vec_mode = 26;
  Canvas c(16, 8);
  tri();
  c.expectRow(0, 0, {23, 23});
}

TEST_F(TrigTest, ShadesPastTheLastFadeLevelUseTheLastLevel) {
  _vec_mode = 4;
  _vec_colour = 7;
  Canvas s(16, 8);
  draw(P(0, 0, 0, 0, 70 * kOne), P(1, 0, 0, 0, 70 * kOne), P(0, 1, 0, 0, 70 * kOne));
  s.expectRow(0, 0, {UBYTE(7 + 3 * 63)});
  _vec_mode = 8;
  _vec_colour = 200;
  tex_[0] = 1;
  Canvas t(16, 8);
  draw(P(0, 0, 0, 0), P(1, 0, 0, 0), P(0, 1, 0, 0));
  t.expectRow(0, 0, {UBYTE(1 + 3 * 63)});
}

TEST_F(TrigTest, ModeNineReadsItsOwnTable) {
  static UBYTE h[256][256];
  std::memset(h, 0, sizeof h);
  h[20][111] = 77;
  tex_[0 * 256 + 10] = 20;
  _vec_h_table = h;
  _vec_mode = 9;
  Canvas s(16, 8);
  draw(P(1, 1, 10 * kOne, 0), P(2, 1, 10 * kOne, 0), P(1, 2, 10 * kOne, 0));
  s.expectRow(1, 1, {77});
  _vec_h_table = _ghost_table;
}

TEST_F(TrigTest, UnknownModeAndMissingTextureDrawNothing) {
  Canvas s(16, 8);
  _vec_mode = 27;
  draw(P(0, 0), P(5, 0), P(0, 5));
  _vec_mode = 2;
  _vec_map = nullptr;
  draw(P(0, 0), P(5, 0), P(0, 5));
  EXPECT_EQ(s.changedCount(), 0);
  _vec_mode = 0;  // flat colour needs no texture
  draw(P(0, 0), P(5, 0), P(0, 5));
  EXPECT_EQ(s.changedCount(), 15);
}

// ---- clipping ----

TEST_F(TrigTest, TopClippingKeepsTheUnclippedRowsAndValues) {
  // Flat bottom from (4,-2): rows -2..1, left 4-i, right 4+i; shade 0 at the top, +2 per row.
  _vec_mode = 1;
  Canvas s(16, 8);
  draw(P(4, -2, 0, 0, 0), P(8, 2, 0, 0, 8 * kOne), P(0, 2, 0, 0, 8 * kOne));
  s.expectRow(0, 2, {4, 4, 4, 4});
  s.expectRow(1, 1, {6, 6, 6, 6, 6, 6});
  EXPECT_EQ(s.changedCount(), 10);
}

TEST_F(TrigTest, TopClippingPastTheMiddleRowUsesTheLowerEdge) {
  // Left-long from (0,-3) with its middle vertex at row -1: row 0 ends at 4 - 2 = 2.
  Canvas s(16, 8);
  draw(P(0, -3), P(4, -1), P(0, 1));
  s.expectSpan(0, 0, 2);
  EXPECT_EQ(s.changedCount(), 2);
  // The right-long shade case moved up by 3 rows: only its last row shows, with the shade that
  // carried on along the left side (4, not 5).
  _vec_mode = 1;
  Canvas t(16, 8);
  draw(P(4, -3, 0, 0, 1), P(4, 1, 0, 0, 5 * kOne), P(0, -1, 0, 0, 5 * kOne));
  t.expectRow(0, 2, {4, 4});
  EXPECT_EQ(t.changedCount(), 2);
}

TEST_F(TrigTest, BottomClippingStopsAtTheLastWindowRow) {
  Canvas s(32, 3);
  draw(P(0, 0), P(10, 0), P(0, 10));
  s.expectSpan(0, 0, 10);
  s.expectSpan(1, 0, 9);
  s.expectSpan(2, 0, 8);
  EXPECT_EQ(s.changedCount(), 27);
  EXPECT_EQ(s.changedOutside(), 0);
}

TEST_F(TrigTest, TrianglesWhollyAboveOrBelowDrawNothing) {
  Canvas s(32, 10);
  draw(P(0, -10), P(10, -10), P(0, 0));   // bottom row 0 is never drawn
  draw(P(0, 10), P(10, 10), P(0, 20));    // top at the window height
  draw(P(0, 12), P(10, 12), P(0, 20));
  EXPECT_EQ(s.changedCount(), 0);
}

TEST_F(TrigTest, LeftClippingAdvancesTheTextureToPixelZero) {
  // Row 0 runs from -3 with U 0, 1, 2, ...: pixel 0 shows U = 3.
  _vec_mode = 2;
  Canvas s(16, 8);
  draw(P(-3, 0, 0, 0), P(5, 0, 8 * kOne, 0), P(-3, 2, 0, 0));
  s.expectRow(0, 0, {3, 4, 5, 6, 7});
  s.expectRow(1, 0, {3});
  EXPECT_EQ(s.changedOutside(), 0);
  // Shade likewise.
  _vec_mode = 1;
  Canvas t(16, 8);
  draw(P(-2, 0, 0, 0, 10 * kOne), P(2, 0, 0, 0, 18 * kOne), P(-2, 1, 0, 0, 10 * kOne));
  t.expectRow(0, 0, {14, 16});
}

TEST_F(TrigTest, RowsWhollyLeftOfTheWindowDrawNothing) {
  Canvas s(16, 8);
  draw(P(-9, 0), P(-1, 0), P(-9, 4));
  draw(P(-5, 0), P(0, 0), P(-5, 2));  // right end 0: still nothing
  EXPECT_EQ(s.changedCount(), 0);
}

TEST_F(TrigTest, RightClippingEndsAtTheLastWindowColumn) {
  _vec_mode = 2;
  Canvas s(4, 8);
  draw(P(0, 0, 0, 0), P(8, 0, 8 * kOne, 0), P(0, 2, 0, 0));
  s.expectRow(0, 0, {0, 1, 2, 3});
  s.expectRow(1, 0, {0, 1, 2, 3});
  EXPECT_EQ(s.changedOutside(), 0);
  Canvas t(4, 8);
  draw(P(4, 0, 0, 0), P(9, 0, 0, 0), P(4, 3, 0, 0));  // starts at the window width
  EXPECT_EQ(t.changedCount(), 0);
}

TEST_F(TrigTest, HugeTriangleStaysInsideTheWindow) {
  for (UBYTE mode : {UBYTE(0), UBYTE(5), UBYTE(15)}) {
    _vec_mode = mode;
    Canvas s(20, 12);
    draw(P(-3000, -2000, 0, 0, 3 * kOne), P(4000, -1500, 90 * kOne, 0, 3 * kOne), P(100, 3000, 0, 70 * kOne, 3 * kOne));
    EXPECT_EQ(s.changedOutside(), 0) << int(mode);
    for (SLONG y = 0; y < 12; ++y)
      for (SLONG x = 0; x < 20; ++x) EXPECT_TRUE(s.changed(x, y) || mode != 0) << x << "," << y;
  }
}

TEST_F(TrigTest, WindowsTallerThanTheScanTableStopAtRow575) {
  std::vector<UBYTE> buf(4 * 700, 1);
  setup_vecs(buf.data(), nullptr, 4, 4, 700);
  draw(P(0, 0), P(4, 0), P(4, 650));
  int rows = 0;
  for (int y = 0; y < 700; ++y) rows += buf[y * 4 + 3] == 7;
  EXPECT_EQ(rows, 576);
  EXPECT_EQ(buf[575 * 4 + 3], 7);
  EXPECT_EQ(buf[576 * 4 + 3], 1);
}

// ---- settings ----

TEST_F(TrigTest, SetupVecsLeavesZeroArgumentsUnchanged) {
  UBYTE screen[4], map[4];
  setup_vecs(screen, map, 640, 600, 400);
  setup_vecs(nullptr, nullptr, 0, 0, 0);
  EXPECT_EQ(_vec_screen, screen);
  EXPECT_EQ(_vec_map, map);
  EXPECT_EQ(_vec_screen_width, 640);
  EXPECT_EQ(_vec_window_width, 600);
  EXPECT_EQ(_vec_window_height, 400);
  setup_vecs(nullptr, nullptr, 0, 32, 0);
  EXPECT_EQ(_vec_screen_width, 640);
  EXPECT_EQ(_vec_window_width, 32);
  EXPECT_EQ(_vec_window_height, 400);
}

TEST_F(TrigTest, RowsFollowTheScreenWidth) {
  std::vector<UBYTE> buf(10 * 5, 0);
  setup_vecs(buf.data() + 10 + 2, nullptr, 10, 6, 4);
  draw(P(0, 0), P(3, 0), P(0, 3));
  const std::vector<UBYTE> want = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   //
                                   0, 0, 7, 7, 7, 0, 0, 0, 0, 0,   //
                                   0, 0, 7, 7, 0, 0, 0, 0, 0, 0,   //
                                   0, 0, 7, 0, 0, 0, 0, 0, 0, 0,   //
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(buf, want);
}

TEST_F(TrigTest, VerticesAreOnlyRead) {
  Canvas s(16, 8);
  const PolyPoint a = P(0, 0, 1, 2, 3), b = P(5, 0, 4, 5, 6), c = P(0, 5, 7, 8, 9);
  PolyPoint a2 = a, b2 = b, c2 = c;
  _vec_mode = 5;
  trig(&a2, &b2, &c2);
  EXPECT_EQ(std::memcmp(&a, &a2, sizeof a), 0);
  EXPECT_EQ(std::memcmp(&b, &b2, sizeof b), 0);
  EXPECT_EQ(std::memcmp(&c, &c2, sizeof c), 0);
}

// ---- poly_line ----

TEST_F(TrigTest, LineRunsColumnsAndDiagonals) {
  _vec_colour = 9;
  Canvas s(16, 8);
  PolyPoint a = P(2, 1), b = P(6, 1);
  poly_line(&a, &b);
  s.expectRow(1, 2, {9, 9, 9, 9, 9});
  Canvas t(16, 8);
  a = P(3, 5), b = P(3, 2);
  poly_line(&a, &b);
  for (SLONG y = 0; y < 8; ++y) t.expectSpan(y, 3, (y >= 2 && y <= 5) ? 4 : 3);
  Canvas u(16, 8);
  a = P(0, 0), b = P(4, 4);
  poly_line(&a, &b);
  for (SLONG k = 0; k <= 4; ++k) u.expectRow(k, k, {9});
}

TEST_F(TrigTest, LineClipsToTheWindow) {
  _vec_colour = 9;
  Canvas s(8, 6);
  PolyPoint a = P(-5, 2), b = P(20, 2);
  poly_line(&a, &b);
  s.expectRow(2, 0, std::vector<UBYTE>(8, 9));
  PolyPoint c = P(3, -10), d = P(3, 30);
  poly_line(&c, &d);
  EXPECT_EQ(s.changedOutside(), 0);
  EXPECT_EQ(s.changedCount(), 8 + 5);
  // Diagonal from (-2,-2) to (9,9): clipped to (0,0) .. (5,5) in a 6-row window.
  Canvas t(8, 6);
  PolyPoint e = P(-2, -2), f = P(9, 9);
  poly_line(&e, &f);
  for (SLONG k = 0; k < 6; ++k) t.expectRow(k, k, {9});
  EXPECT_EQ(t.changedOutside(), 0);
  // Wholly outside.
  Canvas w(8, 6);
  PolyPoint g = P(-5, -1), h = P(20, -1);
  poly_line(&g, &h);
  PolyPoint i = P(-5, 8), j = P(-1, 2);
  poly_line(&i, &j);
  EXPECT_EQ(w.changedCount(), 0);
}

// The flat fill writes whole spans at once; shading with one level everywhere still walks pixel by
// pixel and covers exactly the same pixels. Random triangles (any winding, reaching past every
// edge) in random windows must give the same picture both ways.
TEST(TrigSpans, FlatFillCoversExactlyThePixelsOfThePerPixelWalk) {
  std::mt19937 rng(8);
  int drawn = 0;
  for (int t = 0; t < 2000; ++t) {
    const SLONG w = SLONG(1 + rng() % 48), h = SLONG(1 + rng() % 36);
    const UBYTE colour = UBYTE(rng());
    PolyPoint p[3];
    for (PolyPoint& v : p) v = PolyPoint{SLONG(rng() % 80) - 16, SLONG(rng() % 60) - 12, 0, 0, SLONG(colour) * kOne};
    Canvas flat(w, h);
    _vec_mode = 0;
    _vec_colour = colour;
    trig(&p[0], &p[1], &p[2]);
    Canvas walked(w, h);
    _vec_mode = 1;
    trig(&p[0], &p[1], &p[2]);
    for (SLONG y = -Canvas::kOy; y < Canvas::kRows - Canvas::kOy; ++y)
      for (SLONG x = -Canvas::kOx; x < Canvas::kStride - Canvas::kOx; ++x)
        ASSERT_EQ(flat.at(x, y), walked.at(x, y)) << "triangle " << t << " at " << x << "," << y;
    drawn += flat.changedCount() > 0;
  }
  EXPECT_GT(drawn, 500);
}

}  // namespace
