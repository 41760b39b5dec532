// Terrain columns: one 32-pixel strip of a tiny hand-built map drawn into a small window, with
// blocks, orientations, shading, altitude, minerals, foundations and the redraw marks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LIBRARY7/GENERAL/lqcolour.h"
#include "kal/display/engine.h"
#include "kal/display/mapdisplay.h"
#include "kal/app/game.h"
#include "kal/world/gridtile.h"
#include "kal/state/kalgame.h"
#include "render/trig.h"
#include "kal/display/assets.h"

namespace {

constexpr SLONG kW = 64, kH = 64;
constexpr UBYTE kBack = 0xEE;

class ColumnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(static_cast<void*>(&kal.grid), 0, sizeof kal.grid);
    savedEngine = Engine;
    savedLeft = mapDisplay.leftEdge;
    savedFlags = mapDisplay.flags;
    std::memcpy(savedBlocks, block_ptrs, sizeof savedBlocks);
    savedFade.assign(&_fade_table[0][0], &_fade_table[0][0] + sizeof _fade_table);
    savedGhost.assign(&_ghost_table[0][0], &_ghost_table[0][0] + sizeof _ghost_table);
    savedScreen = _vec_screen;
    savedMap = _vec_map;
    savedScreenWidth = _vec_screen_width;
    savedWindowWidth = _vec_window_width;
    savedWindowHeight = _vec_window_height;

    Engine.BaseX = 0;
    Engine.BaseY = 0;
    mapDisplay.leftEdge = 0;
    mapDisplay.flags = 0;
    // Block b is filled with colour b + 1; blocks 157-159 (the mineral overlays) are empty.
    blocks.assign(21 * 8192, 0);
    for (SLONG b = 0; b < NUM_BLOCKS; ++b) {
      block_ptrs[b] = blocks.data() + (b / 8) * 8192 + (b % 8) * 32;
      if (b < 157) fillBlock(b, [b](SLONG, SLONG) { return UBYTE(b + 1); });
    }
    // Fade level L adds L to a colour; the ghost table marks what it blended.
    for (SLONG l = 0; l < kFadeLevels; ++l)
      for (SLONG c = 0; c < 256; ++c) _fade_table[l][c] = UBYTE(c + l);
    for (SLONG a = 0; a < 256; ++a)
      for (SLONG b = 0; b < 256; ++b) _ghost_table[a][b] = UBYTE(b == 0 ? a ^ 0x80 : 201);
    // Every tile of the map on block 1 (colour 2), lit at level 0.
    for (auto& row : kal.grid)
      for (GridTile& g : row) g.Block = 1;
    screen.assign(kW * kH, kBack);
    setup_vecs(screen.data(), nullptr, kW, kW, kH);
  }
  void TearDown() override {
    std::memset(static_cast<void*>(&kal.grid), 0, sizeof kal.grid);
    Engine = savedEngine;
    mapDisplay.leftEdge = savedLeft;
    mapDisplay.flags = savedFlags;
    std::memcpy(block_ptrs, savedBlocks, sizeof savedBlocks);
    std::memcpy(&_fade_table[0][0], savedFade.data(), savedFade.size());
    std::memcpy(&_ghost_table[0][0], savedGhost.data(), savedGhost.size());
    _vec_screen = savedScreen;
    _vec_map = savedMap;
    _vec_screen_width = savedScreenWidth;
    _vec_window_width = savedWindowWidth;
    _vec_window_height = savedWindowHeight;
  }
  template <typename F>
  void fillBlock(SLONG b, F texel) {
    for (SLONG v = 0; v < 32; ++v)
      for (SLONG u = 0; u < 32; ++u) block_ptrs[b][v * 256 + u] = texel(u, v);
  }
  static GridTile& tile(SLONG tx, SLONG ty) { return kal.grid[ty & 127][tx & 127]; }
  UBYTE px(SLONG x, SLONG y) const { return screen[y * kW + x]; }

  std::vector<UBYTE> blocks, screen;
  GEngine savedEngine;
  UWORD savedLeft = 0;
  UBYTE savedFlags = 0;
  UBYTE* savedBlocks[NUM_BLOCKS];
  std::vector<UBYTE> savedFade, savedGhost;
  UBYTE *savedScreen, *savedMap;
  SLONG savedScreenWidth, savedWindowWidth, savedWindowHeight;
};

TEST_F(ColumnTest, FlatStripShowsEachTileHalfWithItsBlock) {
  tile(0, 0).Block = 5;     // colour 6
  tile(0, -1).Block = 7;    // colour 8
  tile(1, 0).Block = 9;     // colour 10
  draw_column(0, 0, kH);
  EXPECT_EQ(px(16, 16), 6);   // right half of tile (0, 0)
  EXPECT_EQ(px(2, 2), 6);
  EXPECT_EQ(px(28, 4), 8);    // left half of tile (0, -1), one tile row above the view
  EXPECT_EQ(px(28, 40), 10);  // left half of tile (1, 0)
  EXPECT_EQ(px(8, 40), 2);    // right half of tile (1, 1)
  EXPECT_EQ(px(16, 60), 2);   // left half of tile (2, 1): the walk reaches the bottom
  // The strip is covered without a gap and nothing spills past it.
  for (SLONG y = 0; y < kH; ++y) {
    for (SLONG x = 0; x < 32; ++x) ASSERT_NE(px(x, y), kBack) << x << "," << y;
    for (SLONG x = 32; x < kW; ++x) ASSERT_EQ(px(x, y), kBack) << x << "," << y;
  }
  EXPECT_EQ(_vec_mode, 5);
}

TEST_F(ColumnTest, OddStripAndViewOrigin) {
  Engine.BaseX = 5;
  Engine.BaseY = 7;
  tile(6, 6).Block = 11;  // colour 12
  draw_column(1, 0, kH);
  // Projection (48, 16) is map offset (320, -64) from the origin: tile (6, 6).
  EXPECT_EQ(px(48, 16), 12);
  for (SLONG y = 0; y < kH; ++y)
    for (SLONG x = 0; x < 32; ++x) ASSERT_EQ(px(x, y), kBack);
}

TEST_F(ColumnTest, StripAcrossTheMapSeam) {
  Engine.BaseX = 127;
  tile(127, 0).Block = 13;  // colour 14
  tile(0, 1).Block = 15;    // colour 16
  draw_column(0, 0, kH);
  EXPECT_EQ(px(16, 16), 14);  // right half of tile (127, 0)
  EXPECT_EQ(px(8, 40), 16);   // right half of tile (128, 1), that is (0, 1)
}

TEST_F(ColumnTest, TopRowOfTheWindow) {
  tile(0, 0).Block = 5;
  draw_column(0, 16, 16 + kH);
  // Window row 0 is projection row 16.
  EXPECT_EQ(px(16, 0), 6);
  EXPECT_EQ(px(8, 10), 6);
  EXPECT_EQ(px(16, 10), 2);  // projection (16, 26): below tile (0, 0)'s lower right edge
  EXPECT_EQ(px(28, 24), 2);
}

TEST_F(ColumnTest, UniformAltitudeRaisesTheStrip) {
  tile(0, 0).Block = 5;
  draw_column(0, 0, kH);
  EXPECT_EQ(px(16, 0), 8 - 6);  // flat: tile (0, -1)'s left half (block 1, colour 2)
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.Alt = 320;  // (320 >> 6) * 2 = 10 rows up
  screen.assign(kW * kH, kBack);
  draw_column(0, 0, kH);
  EXPECT_EQ(px(16, 0), 6);   // what was at row 10
  EXPECT_EQ(px(16, 63), 2);  // still filled to the bottom
}

TEST_F(ColumnTest, OneRaisedCornerReshapesItsHalves) {
  tile(0, -1).Block = 7;   // colour 8
  tile(1, 0).Block = 9;    // colour 10
  tile(1, 0).Alt = 640;    // 20 rows up: corner (1, 0) moves from row 16 to row -4
  draw_column(0, 0, kH);
  EXPECT_EQ(px(28, 4), 10);  // now inside tile (1, 0)'s left half
  EXPECT_EQ(px(16, 16), 10);
}

TEST_F(ColumnTest, NegativeAltitudeCornerSinks) {
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.Alt = -1;  // (-1 >> 6) * 2 = -2: two rows down
  tile(0, 0).Block = 5;
  draw_column(0, 0, kH);
  // Flat, (16, 7) is just inside the right half of tile (0, 0); two rows down it is not.
  EXPECT_EQ(px(16, 9), 8 - 6);
  EXPECT_EQ(px(16, 12), 6);
}

TEST_F(ColumnTest, OrientationPicksTheTextureCorners) {
  // Quadrant texture: 1 + (u >= 16) + 2 (v >= 16).
  fillBlock(5, [](SLONG u, SLONG v) { return UBYTE(1 + (u >= 16) + 2 * (v >= 16)); });
  tile(0, 0).Block = 5;
  tile(0, 0).Orientation = UBYTE(TERRAIN_ROCK);  // orientation 0
  draw_column(0, 0, kH);
  // (3, 3) is map fraction (36, 12): texel (4, 1); (16, 16) is (192, 64): texel (24, 8).
  EXPECT_EQ(px(3, 3), 1);
  EXPECT_EQ(px(16, 16), 2);
  tile(0, 0).Orientation = UBYTE(3 << 4 | TERRAIN_ROCK);  // both axes reversed
  draw_column(0, 0, kH);
  EXPECT_EQ(px(3, 3), 4);
  EXPECT_EQ(px(16, 16), 3);
  tile(0, 0).Orientation = UBYTE(4 << 4 | TERRAIN_ROCK);  // axes exchanged
  draw_column(0, 0, kH);
  EXPECT_EQ(px(3, 3), 1);
  EXPECT_EQ(px(16, 16), 3);
}

TEST_F(ColumnTest, ShadeScaledByExploration) {
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.Shade = 1024, g.explored = 48;  // (1024 << 8) * 48 / 64 = 3.0, + 0.5
  tile(0, 0).Block = 5;
  draw_column(0, 0, kH);
  EXPECT_EQ(px(16, 16), 6 + 3);
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.explored = 0;  // unexplored: level 0 whatever the shade
  draw_column(0, 0, kH);
  EXPECT_EQ(px(16, 16), 6);
}

TEST_F(ColumnTest, HalfWithNoLightIsBlack) {
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.Shade = -256, g.explored = 32;  // -0.5 + 0.5: S = 0
  draw_column(0, 0, kH);
  for (SLONG y = 0; y < kH; ++y)
    for (SLONG x = 0; x < 32; ++x) ASSERT_EQ(px(x, y), 0) << x << "," << y;
}

TEST_F(ColumnTest, BlackHalvesStillLeaveTheirBlockAsTheTexture) {
  // Shade -0.5 fully explored: S = ((-128 << 8) * 64) / 64 + 0x8000 = 0 at every corner, so every
  // half is drawn in mode 0; tile (0, 0) is on block 9, all others on block 7.
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.Block = 7, g.Shade = -128, g.explored = 64;
  tile(0, 0).Block = 9;
  static UBYTE other[256 * 256];
  _vec_map = other;
  _vec_mode = 3;
  draw_column(0, 0, kH);
  EXPECT_EQ(_vec_mode, 0);
  EXPECT_EQ(_vec_map, block_ptrs[7]);  // the last half drawn is on a diagonal tile past (0, 0)
  for (SLONG y = 0; y < kH; ++y)
    for (SLONG x = 0; x < 32; ++x) ASSERT_EQ(px(x, y), 0) << x << "," << y;
}

TEST_F(ColumnTest, MineralOverlays) {
  // Overlays are see-through except their left half (u < 16).
  for (SLONG b = 157; b < 160; ++b) fillBlock(b, [b](SLONG u, SLONG) { return UBYTE(u < 16 ? b - 100 : 0); });
  tile(0, 0).Block = 5;
  const struct {
    UBYTE minerals;
    UBYTE atLeft;
  } cases[] = {{0, 6}, {1, 6}, {2, 57}, {32, 57}, {33, 58}, {64, 58}, {65, 59}, {96, 59}, {97, 59}, {250, 59}};
  for (const auto& c : cases) {
    tile(0, 0).minerals = c.minerals;
    screen.assign(kW * kH, kBack);
    draw_column(0, 0, kH);
    EXPECT_EQ(px(3, 3), c.atLeft) << int(c.minerals);
    EXPECT_EQ(px(16, 16), 6) << int(c.minerals);  // texel (24, 8): the overlay shows nothing
  }
}

// A tile from a save may name a block past the terrain blocks: its half gets no texture and is
// left as it was, while its mineral overlay and the other tiles draw as ever.
TEST_F(ColumnTest, ABlockPastTheTerrainBlocksDrawsNoTexture) {
  for (SLONG b = 157; b < 160; ++b) fillBlock(b, [b](SLONG u, SLONG) { return UBYTE(u < 16 ? b - 100 : 0); });
  tile(0, 0).Block = 0x1C8;  // low byte 200
  tile(0, 0).minerals = 2;
  draw_column(0, 0, kH);
  EXPECT_EQ(px(16, 16), kBack);  // texel (24, 8): no block, and the overlay shows nothing there
  EXPECT_EQ(px(3, 3), 57);       // the overlay's left half
  EXPECT_EQ(px(28, 40), 2);      // left half of tile (1, 0)
  EXPECT_EQ(px(28, 4), 2);       // left half of tile (0, -1)
}

TEST_F(ColumnTest, FoundationsDarkenedOnlyWhenShown) {
  tile(0, 0).Block = 5;
  tile(0, 0).flags = GTF_FOUNDATION;
  draw_column(0, 0, kH);
  EXPECT_EQ(px(16, 16), 6);
  mapDisplay.flags = MDF_DRAW_FOUNDATIONS;
  draw_column(0, 0, kH);
  EXPECT_EQ(px(16, 16), 6 ^ 0x80);  // ghost[what is there][colour 0]
  EXPECT_EQ(px(28, 40), 2);    // other tiles untouched
}

TEST_F(ColumnTest, RedrawMarksClearedOnlyWhenAsked) {
  tile(0, 0).flags = GTF_FOUNDATION | GTF_VIEW1 | GTF_VIEW2;
  tile(1, 0).flags = GTF_VIEW1 | GTF_VIEW2;
  draw_column(0, 0, kH);
  EXPECT_EQ(tile(0, 0).flags, GTF_FOUNDATION | GTF_VIEW1 | GTF_VIEW2);
  mapDisplay.flags = MDF_CLEAR_REDRAW;
  draw_column(0, 0, kH);
  // Strip 0 holds the right half of tile (0, 0) and the left half of tile (1, 0).
  EXPECT_EQ(tile(0, 0).flags, GTF_FOUNDATION | GTF_VIEW1);
  EXPECT_EQ(tile(1, 0).flags, GTF_VIEW2);
}

TEST_F(ColumnTest, DeltaDrawsOnlyMarkedHalves) {
  tile(1, 0).Block = 9;
  tile(1, 0).flags = GTF_VIEW1;
  tile(0, 0).flags = GTF_VIEW1;  // its left half lies in strip -1
  SLONG lo = 1000, hi = -1000;
  draw_delta_column(0, 0, kH, lo, hi);
  EXPECT_EQ(px(28, 40), 10);
  EXPECT_EQ(px(16, 16), kBack);
  EXPECT_EQ(px(8, 40), kBack);
  EXPECT_EQ(lo, 16);
  EXPECT_EQ(hi, 48);
  EXPECT_EQ(tile(1, 0).flags, GTF_VIEW1);  // not asked to clear
  // Rows are reported absolute, whatever the window's top row.
  screen.assign(kW * kH, kBack);
  mapDisplay.flags = MDF_CLEAR_REDRAW;
  lo = 20, hi = 30;
  draw_delta_column(0, 8, 8 + kH, lo, hi);
  EXPECT_EQ(px(28, 32), 10);
  EXPECT_EQ(lo, 16);
  EXPECT_EQ(hi, 48);
  EXPECT_EQ(tile(1, 0).flags, 0);
  EXPECT_EQ(tile(0, 0).flags, GTF_VIEW1);
}

TEST_F(ColumnTest, DeltaSkipsDarkAndOffWindowHalves) {
  // Corners (1, 0), (2, 1), (1, 1) shaded to S = 0: the marked half is not drawn.
  for (auto [x, y] : {std::pair{1, 0}, {2, 1}, {1, 1}}) tile(x, y).Shade = -256, tile(x, y).explored = 32;
  tile(1, 0).flags = GTF_VIEW1;
  // Tile (0, -1)'s left half lies at rows -16, 16, 0: above a window starting at row 17.
  tile(0, -1).flags = GTF_VIEW1;
  mapDisplay.flags = MDF_CLEAR_REDRAW;
  SLONG lo = 1000, hi = -1000;
  draw_delta_column(0, 17, 17 + kH, lo, hi);
  EXPECT_EQ(lo, 1000);
  EXPECT_EQ(hi, -1000);
  for (UBYTE p : screen) ASSERT_EQ(p, kBack);
  EXPECT_EQ(tile(1, 0).flags, 0);
  EXPECT_EQ(tile(0, -1).flags, 0);
  // With the window one row higher its lowest corner is on row 0, and it is drawn.
  tile(0, -1).flags = GTF_VIEW1;
  draw_delta_column(0, 16, 16 + kH, lo, hi);
  EXPECT_EQ(lo, -16);
  EXPECT_EQ(hi, 16);
}

}  // namespace
