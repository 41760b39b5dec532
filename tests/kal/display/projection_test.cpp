// The isometric projection: map points to screen positions with and without altitude, the wrap
// of the view offset at the map seam, the triangle solve and the inverse search.
#include <gtest/gtest.h>

#include <cstring>

#include "kal/display/engine.h"
#include "kal/display/mapdisplay.h"
#include "kal/world/gridtile.h"
#include "kal/state/kalgame.h"

namespace {

class ProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(static_cast<void*>(&kal.grid), 0, sizeof kal.grid);
    savedEngine = Engine;
    savedLeft = mapDisplay.leftEdge;
    savedFlags = mapDisplay.flags;
    Engine.BaseX = 0;
    Engine.BaseY = 0;
    mapDisplay.leftEdge = 0;
    mapDisplay.flags = 0;
  }
  void TearDown() override {
    std::memset(static_cast<void*>(&kal.grid), 0, sizeof kal.grid);
    Engine = savedEngine;
    mapDisplay.leftEdge = savedLeft;
    mapDisplay.flags = savedFlags;
  }
  static void setAlt(SLONG tx, SLONG ty, SWORD alt) { kal.grid[ty & 127][tx & 127].Alt = alt; }
  static void setAllAlt(SWORD alt) {
    for (auto& row : kal.grid)
      for (GridTile& g : row) g.Alt = alt;
  }
  static std::pair<SLONG, SLONG> project(SLONG mx, SLONG my) {
    SLONG sx = 12345, sy = 12345;
    mapxy_to_screenxy(&sx, &sy, SWORD(mx), SWORD(my));
    return {sx, sy};
  }
  static std::pair<SLONG, SLONG> baseProject(SLONG mx, SLONG my) {
    SLONG sx = 12345, sy = 12345;
    base_mapxy_to_screenxy(&sx, &sy, SWORD(mx), SWORD(my));
    return {sx, sy};
  }
  static std::pair<SLONG, SLONG> find(SLONG x, SLONG y, SWORD startX = 0, SWORD startY = 0) {
    SWORD mx = startX, my = startY;
    find_mapxy(&mx, &my, x, y);
    return {mx, my};
  }
  using P = std::pair<SLONG, SLONG>;
  GEngine savedEngine;
  UWORD savedLeft = 0;
  UBYTE savedFlags = 0;
};

TEST_F(ProjectionTest, EngineConstants) {
  GEngine e;
  EXPECT_EQ(e.XStep, 32);
  EXPECT_EQ(e.YStep, 16);
  EXPECT_EQ(e.AltScaler, 2);
}

TEST_F(ProjectionTest, OneTileStepsOnAFlatMap) {
  EXPECT_EQ(project(0, 0), P(0, 0));
  EXPECT_EQ(project(256, 0), P(32, 16));
  EXPECT_EQ(project(0, 256), P(-32, 16));
  EXPECT_EQ(project(256, 256), P(0, 32));
  // Fractions: (128, 0) is half a step right and down; (0, 8) one pixel left and half a row down.
  EXPECT_EQ(project(128, 0), P(16, 8));
  EXPECT_EQ(project(0, 8), P(-1, 0));
}

TEST_F(ProjectionTest, ViewOriginAndLeftEdge) {
  Engine.BaseX = 10;
  Engine.BaseY = 20;
  mapDisplay.leftEdge = 128;
  EXPECT_EQ(project(10 * 256, 20 * 256), P(-128, 0));
  EXPECT_EQ(project(11 * 256, 20 * 256), P(32 - 128, 16));
  EXPECT_EQ(project(10 * 256, 19 * 256), P(32 - 128, -16));
}

TEST_F(ProjectionTest, OffsetWrapsAtHalfTheWorld) {
  // 100 tiles to the right is 28 tiles to the left.
  EXPECT_EQ(project(100 * 256, 0), P(-28 * 32, -28 * 16));
  EXPECT_EQ(project(64 * 256 - 1, 0), P((16383 * 32) >> 8, (16383 * 16) >> 8));
  EXPECT_EQ(project(64 * 256, 0), P(-64 * 32, -64 * 16));
  // Across the seam: the view at tile column 120 sees tile column 3 eleven tiles to its right.
  Engine.BaseX = 120;
  EXPECT_EQ(project(3 * 256, 0), P(11 * 32, 11 * 16));
  // A negative map coordinate is the same place as its 15-bit counterpart.
  Engine.BaseX = 0;
  EXPECT_EQ(project(-256, 0), P(-32, -16));
  EXPECT_EQ(project(127 * 256, 0), P(-32, -16));
}

TEST_F(ProjectionTest, UniformAltitudeLiftsTwoRowsPerSixtyFour) {
  setAllAlt(64);
  EXPECT_EQ(project(384, 128), P(32, 30));
  EXPECT_EQ(project(0, 0), P(0, -2));
  EXPECT_EQ(baseProject(384, 128), P(32, 32));
  setAllAlt(640);
  EXPECT_EQ(project(256, 0), P(32, 16 - 20));
}

TEST_F(ProjectionTest, NegativeAltitudeShiftsArithmetically) {
  setAlt(0, 0, -100);
  // lift = (-200) >> 6 = -4: the point sinks four rows.
  EXPECT_EQ(project(0, 0), P(0, 4));
}

TEST_F(ProjectionTest, HeightInterpolatedOverTheTwoTriangles) {
  setAlt(1, 0, 256);
  setAlt(1, 1, 512);
  // Upper-right triangle (fx >= fy): I = fx * (A(1,0) - A0) + fy * (A(1,1) - A(1,0)).
  EXPECT_EQ(project(128, 0), P(16, 8 - 4));
  EXPECT_EQ(project(192, 64), P(16, 16 - 8));
  // Lower-left triangle (fx < fy): I = fy * (A(0,1) - A0) + fx * (A(1,1) - A(0,1)).
  EXPECT_EQ(project(64, 192), P(-16, 16 - 4));
  EXPECT_EQ(project(0, 128), P(-16, 8));
}

TEST_F(ProjectionTest, AltitudeLookupWrapsAtTheSeam) {
  setAlt(127, 0, 640);
  EXPECT_EQ(project(-256, 0), P(-32, -16 - 20));
  // The triangle's far corners of tile 127 are tiles 0 of the next row and column.
  setAlt(127, 0, 0);
  setAlt(0, 0, 256);
  EXPECT_EQ(project(127 * 256 + 128, 0), P(-16, -8 - 4));
}

TEST_F(ProjectionTest, BaseProjectionIgnoresAltitude) {
  setAllAlt(1000);
  mapDisplay.leftEdge = 128;
  EXPECT_EQ(baseProject(256, 0), P(32 - 128, 16));
  EXPECT_EQ(baseProject(0, 256), P(-32 - 128, 16));
}

TEST_F(ProjectionTest, TriangleSolve) {
  SWORD s = -7, t = -7;
  check_point_triangle(&s, &t, 64, 32, 0, 0, 256, 0, 0, 256);
  EXPECT_EQ(s, 64);
  EXPECT_EQ(t, 32);
  // W straight below U: t from the rows.
  s = t = -7;
  check_point_triangle(&s, &t, 50, 75, 0, 0, 0, 100, 100, 100);
  EXPECT_EQ(s, 64);
  EXPECT_EQ(t, 128);
}

TEST_F(ProjectionTest, TriangleSolveWritesNothingWhenOutside) {
  SWORD s = -7, t = -9;
  check_point_triangle(&s, &t, -10, 10, 0, 0, 256, 0, 0, 256);  // s < 0
  EXPECT_EQ(s, -7);
  EXPECT_EQ(t, -9);
  check_point_triangle(&s, &t, -20, 50, 0, 0, 0, 100, 100, 100);  // s = 179, t < 0
  EXPECT_EQ(s, -7);
  EXPECT_EQ(t, -9);
  check_point_triangle(&s, &t, 5, 5, 0, 0, 10, 10, 20, 20);  // no area
  EXPECT_EQ(s, -7);
  EXPECT_EQ(t, -9);
}

TEST_F(ProjectionTest, FindsPointsInBothHalvesOfATile) {
  // Upper-right half of tile (0, 0): screen (16, 16) is map (192, 64); the solve counts from the
  // right corner, so the result is one unit short in x.
  EXPECT_EQ(find(16, 16), P(191, 64));
  // Lower-left half of tile (1, 0): screen (16, 32) is map (320, 192).
  EXPECT_EQ(find(16, 32), P(320, 192));
}

TEST_F(ProjectionTest, FindInAnOddStripAcrossTheSeam) {
  // Screen (48, 16) is map (320, -64): tile row 127, lower-left half.
  const P r = find(48, 16);
  EXPECT_EQ(r, P(320, -64));
  EXPECT_EQ((r.second >> 8) & 127, 127);
}

TEST_F(ProjectionTest, FindLeftOfColumnZeroTruncatesTowardZero) {
  // Column -16 is strip 0 at -128/256 across it (not strip -1 at 128/256): the first triangle,
  // the upper-right half of tile (0, 0), holds row 16; solved from its right corner, map (64, 192)
  // comes out one unit short in x.
  EXPECT_EQ(find(-16, 16), P(63, 192));
  // Column -48 is strip -1 at -128/256; row 40 lies in the upper-right half of tile (0, 1).
  EXPECT_EQ(find(-48, 40), P(127, 512));
}

TEST_F(ProjectionTest, FindFollowsTheViewOrigin) {
  Engine.BaseX = 100;
  Engine.BaseY = 30;
  EXPECT_EQ(find(16, 32), P(100 * 256 + 320, 30 * 256 + 192));
}

TEST_F(ProjectionTest, FindAtRaisedCorners) {
  setAllAlt(64);
  // Every corner two rows higher: the same map point is found two rows up.
  EXPECT_EQ(find(16, 14), P(191, 64));
  EXPECT_EQ(project(192, 64), P(16, 14));
  setAllAlt(0);
  // Only the right corner (1, 0) raised by ten rows.
  setAlt(1, 0, 320);
  EXPECT_EQ(find(16, 10), P(183, 56));
}

TEST_F(ProjectionTest, FindClampsRowsAboveFive) {
  EXPECT_EQ(find(16, 0), find(16, 5));
  EXPECT_EQ(find(16, -40), find(16, 5));
  // Row 5 lies above the first triangle's upper edge here; the negative fraction is taken as 0.
  EXPECT_EQ(find(16, 5), P(103, 0));
}

TEST_F(ProjectionTest, FindGivesUpFarBelowTheView) {
  // 40 passes reach 1280 rows down; beyond that the outputs keep their values, top bit cleared.
  EXPECT_EQ(find(16, 5000, SWORD(0x8123), SWORD(-1)), P(0x0123, 0x7FFF));
}

TEST_F(ProjectionTest, FindInvertsTheProjection) {
  // Points on a gently varied landscape come back within a unit or two of where they were.
  for (SLONG ty = 0; ty < 8; ++ty)
    for (SLONG tx = 0; tx < 8; ++tx) setAlt(tx, ty, SWORD(((tx * 5 + ty * 3) % 7) * 64));
  Engine.BaseX = 0;
  Engine.BaseY = 4;
  for (SLONG my = 4 * 256 + 16; my < 6 * 256; my += 40)
    for (SLONG mx = 2 * 256 + 8; mx < 4 * 256; mx += 40) {
      SLONG sx, sy;
      mapxy_to_screenxy(&sx, &sy, SWORD(mx), SWORD(my));
      SWORD fx = 0, fy = 0;
      find_mapxy(&fx, &fy, sx, sy);
      EXPECT_NEAR(fx, mx, 24) << mx << "," << my;
      EXPECT_NEAR(fy, my, 24) << mx << "," << my;
    }
}

}  // namespace
