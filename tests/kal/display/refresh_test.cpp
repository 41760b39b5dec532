// Screen refresh: restore and copy passes over the marked cells, the banked copies to video
// memory, the wrap-around map restore, and the low-resolution reduction.
#include <gtest/gtest.h>

#include <cstring>

#include "LIBRARY7/screen/display_fixture.h"
#include "kal/core/control.h"
#include "kal/app/game.h"
#include "kal/display/refresh.h"
#include "kal/display/assets.h"

namespace display_test {
namespace {

UBYTE bPixel(size_t i) { return UBYTE(2 + (i * 13 + i / 640 * 5) % 250); }

class RefreshTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, kW, kH, nullptr), 1);
    _lqDisplay.WScreen = work;
    fillPattern();
    background = static_cast<UBYTE*>(LqMemoryAlloc(kW * kH));
    ASSERT_NE(background, nullptr);
    for (size_t i = 0; i < size_t(kW) * kH; ++i) background[i] = bPixel(i);
    b_screen = background;
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    fullUpdate = 0;
    _mouseDebug = 0;
    pc::registerService(0x10, recordingVideoBios);
    biosCalls().clear();
  }
  void TearDown() override {
    b_screen = nullptr;
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    fullUpdate = 0;
    _mouseDebug = 0;
    DisplayTest::TearDown();
  }
  static UBYTE videoAt(int x, int y) { return video()[size_t(y) * kW + x]; }
  UBYTE workAt(int x, int y) const { return work[size_t(y) * kW + x]; }
  // True when the rectangle of video memory equals the work screen.
  bool videoShowsWork(int x, int y, int w, int h) const {
    for (int r = y; r < y + h; ++r)
      if (std::memcmp(video() + size_t(r) * kW + x, work + size_t(r) * kW + x, size_t(w))) return false;
    return true;
  }
  static std::vector<BiosCall> bankCalls(std::initializer_list<uint16_t> banks) {
    std::vector<BiosCall> v;
    for (uint16_t b : banks) {
      v.push_back({0x4F05, 0, b});
      v.push_back({0x4F05, 1, b});
    }
    return v;
  }
  UBYTE* background = nullptr;
};

TEST_F(RefreshTest, CopyPassSendsRunsOfMarkedCellsAndCountsThemDown) {
  refresh_HR[2][5] = 3;
  refresh_HR[2][6] = 1;
  refresh_HR[2][7] = 2;
  refresh_HR[2][19] = 1;
  refresh_HR[3][0] = 1;
  RefreshToVRAM();
  EXPECT_EQ(refresh_HR[2][5], 2);
  EXPECT_EQ(refresh_HR[2][6], 0);
  EXPECT_EQ(refresh_HR[2][7], 1);
  EXPECT_EQ(refresh_HR[2][19], 0);
  EXPECT_EQ(refresh_HR[3][0], 0);
  EXPECT_EQ(refresh_HR[2][8], 0);
  EXPECT_TRUE(videoShowsWork(160, 64, 96, 32));
  EXPECT_TRUE(videoShowsWork(608, 64, 32, 32));
  EXPECT_TRUE(videoShowsWork(0, 96, 32, 32));
  // Nothing beside the runs: video memory was cleared by the mode set.
  EXPECT_EQ(videoAt(159, 64), 0);
  EXPECT_EQ(videoAt(256, 95), 0);
  EXPECT_EQ(videoAt(160, 63), 0);
  EXPECT_EQ(videoAt(32, 127), 0);
  // Row 2 and the top of row 3 lie in bank 0, selected already; lines 103 on need bank 1.
  EXPECT_EQ(biosCalls(), bankCalls({1}));
}

TEST_F(RefreshTest, ARowAcrossABankBoundarySplitsTheCrossingLine) {
  for (int c = 0; c < 20; ++c) refresh_HR[3][c] = 1;
  RefreshToVRAM();
  EXPECT_TRUE(videoShowsWork(0, 96, 640, 32));
  EXPECT_EQ(videoAt(0, 95), 0);
  EXPECT_EQ(videoAt(0, 128), 0);
  EXPECT_EQ(biosCalls(), bankCalls({1}));
  // Line 102 starts 65280 bytes in: 256 bytes in bank 0, the rest at the start of bank 1.
  EXPECT_EQ(video()[65535], workAt(255, 102));
  EXPECT_EQ(video()[65536], workAt(256, 102));
}

TEST_F(RefreshTest, EveryCellMarkedCopiesTheWholeScreenThroughEachBankOnce) {
  std::memset(refresh_HR, 1, sizeof refresh_HR);
  RefreshToVRAM();
  EXPECT_TRUE(videoShowsWork(0, 0, 640, 480));
  EXPECT_EQ(biosCalls(), bankCalls({1, 2, 3, 4}));
  for (auto& row : refresh_HR)
    for (UBYTE cell : row) EXPECT_EQ(cell, 0);
}

// Band 3 (lines 96-127) straddles banks 0 and 1 at line 102, column 256; band 6 (lines 192-223)
// straddles banks 1 and 2. Two runs on band 3 and one on band 6 go out with each bank selected
// once, in order.
TEST_F(RefreshTest, CopyPassSelectsEachBankOnceWhereBandsStraddleThem) {
  refresh_HR[3][0] = 1;
  refresh_HR[3][15] = 1;
  refresh_HR[6][2] = 1;
  RefreshToVRAM();
  EXPECT_EQ(biosCalls(), bankCalls({1, 2}));
  EXPECT_TRUE(videoShowsWork(0, 96, 32, 32));
  EXPECT_TRUE(videoShowsWork(480, 96, 32, 32));
  EXPECT_TRUE(videoShowsWork(64, 192, 32, 32));
  EXPECT_EQ(videoAt(32, 96), 0) << "an unmarked cell stays as it was";
  EXPECT_EQ(refresh_HR[3][0], 0);
  EXPECT_EQ(refresh_HR[3][15], 0);
  EXPECT_EQ(refresh_HR[6][2], 0);
}

TEST_F(RefreshTest, ACellDrawnOnceIsCopiedRestoredAndCopiedAgainThenLeftAlone) {
  work[40 * kW + 40] = 0xF1;  // something drawn in cell (1, 1)
  refresh_HR[1][1] = 3;
  RefreshToVRAM();
  EXPECT_EQ(refresh_HR[1][1], 2);
  EXPECT_EQ(videoAt(40, 40), 0xF1);
  RefreshFromBScreenNormal();
  EXPECT_EQ(refresh_HR[1][1], 1);
  EXPECT_EQ(workAt(40, 40), bPixel(40 * kW + 40));
  EXPECT_EQ(workAt(63, 63), bPixel(63 * kW + 63));
  EXPECT_EQ(workAt(64, 40), patternPixel(40 * kW + 64)) << "the next cell is not restored";
  RefreshToVRAM();
  EXPECT_EQ(refresh_HR[1][1], 0);
  EXPECT_EQ(videoAt(40, 40), bPixel(40 * kW + 40));
  work[40 * kW + 40] = 0xF2;
  RefreshFromBScreenNormal();
  RefreshToVRAM();
  EXPECT_EQ(workAt(40, 40), 0xF2);
  EXPECT_EQ(videoAt(40, 40), bPixel(40 * kW + 40));
}

TEST_F(RefreshTest, FullUpdateClearsCellsInTheRestorePassOnly) {
  refresh_HR[0][0] = 3;
  refresh_HR[0][1] = 2;
  refresh_HR[14][19] = 1;
  fullUpdate = 1;
  RefreshFromBScreenNormal();
  EXPECT_EQ(refresh_HR[0][0], 0);
  EXPECT_EQ(refresh_HR[0][1], 0);
  EXPECT_EQ(refresh_HR[14][19], 0);
  EXPECT_EQ(workAt(63, 31), bPixel(31 * kW + 63));
  EXPECT_EQ(workAt(639, 479), bPixel(479 * kW + 639));
  refresh_HR[5][5] = 3;
  RefreshToVRAM();
  EXPECT_EQ(refresh_HR[5][5], 2);
  // The pass that clears instead of counting does so whatever fullUpdate says.
  fullUpdate = 0;
  refresh_HR[5][5] = 3;
  RefreshFromBScreenHR();
  EXPECT_EQ(refresh_HR[5][5], 0);
  EXPECT_EQ(workAt(160, 160), bPixel(160 * kW + 160));
}

// Where map-area pixel (x, y) of the screen comes from in the wrap-around background: the map
// is 640 - left wide and starts at background column `left`.
UBYTE wrapped(const UBYTE* b, int x, int y, int sx, int sy, int left) {
  const int mapW = kW - left;
  const int bx = left + ((x - left) + (sx - left)) % mapW;
  const int by = (y + sy) % kH;
  return b[size_t(by) * kW + bx];
}

TEST_F(RefreshTest, MapRestoreTakesFourPiecesAcrossBothSeamsAndPanelRunsStraight) {
  const XY scroll(300, 400);
  // Row 2 spans lines 64-95 with the horizontal seam at line 80; cells 13-15 span columns
  // 416-511 with the vertical seam at column 128 + 340 = 468.
  refresh_HR[2][13] = refresh_HR[2][14] = refresh_HR[2][15] = 3;
  // A run from the panel into the map is cut at column 4.
  refresh_HR[0][2] = refresh_HR[0][3] = refresh_HR[0][4] = refresh_HR[0][5] = 1;
  RefreshFromBScreenMap(scroll, 128);
  EXPECT_EQ(refresh_HR[2][13], 2);
  EXPECT_EQ(refresh_HR[0][4], 0);
  for (int y = 64; y < 96; ++y)
    for (int x = 416; x < 512; ++x) ASSERT_EQ(workAt(x, y), wrapped(background, x, y, 300, 400, 128)) << x << "," << y;
  // Pieces by hand: (416, 64) from (588, 464); (468, 64) from (128, 464); (416, 80) from (588, 0).
  EXPECT_EQ(workAt(416, 64), bPixel(464 * kW + 588));
  EXPECT_EQ(workAt(468, 64), bPixel(464 * kW + 128));
  EXPECT_EQ(workAt(416, 80), bPixel(0 * kW + 588));
  EXPECT_EQ(workAt(511, 95), bPixel(15 * kW + 171));
  EXPECT_EQ(workAt(415, 64), patternPixel(64 * kW + 415));
  EXPECT_EQ(workAt(512, 64), patternPixel(64 * kW + 512));
  for (int x = 64; x < 128; ++x) EXPECT_EQ(workAt(x, 0), bPixel(size_t(x))) << x;
  for (int x = 128; x < 192; ++x) EXPECT_EQ(workAt(x, 31), wrapped(background, x, 31, 300, 400, 128)) << x;
}

TEST_F(RefreshTest, MapCopyFillsTheMapAreaFromTheWrapAndLeavesThePanel) {
  const std::pair<XY, int> cases[] = {{XY(128, 0), 128}, {XY(200, 0), 128}, {XY(128, 30), 128}, {XY(500, 470), 128},
                                      {XY(0, 0), 0},     {XY(639, 1), 0}};
  for (auto [scroll, left] : cases) {
    fillPattern();
    FragCopyBScreenToWScreenMap(scroll, left);
    for (int y = 0; y < kH; y += 7)
      for (int x = 0; x < kW; ++x) {
        const UBYTE expect = x < left ? patternPixel(size_t(y) * kW + x) : wrapped(background, x, y, scroll.x, scroll.y, left);
        ASSERT_EQ(workAt(x, y), expect) << scroll.x << "," << scroll.y << " at " << x << "," << y;
      }
  }
}

// The copy pass with the adapter's linear access and through the window alone: the same bank
// calls, the same video memory, and bank 2 left selected with the window showing it. Line 205 of
// band 6 starts in bank 2: pixel (64, 205) is video byte 200C0h, window byte C0h.
class RefreshAccessTest : public RefreshTest, public testing::WithParamInterface<bool> {};

TEST_P(RefreshAccessTest, CopyPassLeavesTheSameVideoMemoryAndBank) {
  pc::vga::setLinearAccess(GetParam());
  refresh_HR[3][0] = 1;
  refresh_HR[3][15] = 1;
  refresh_HR[6][2] = 1;
  RefreshToVRAM();
  EXPECT_EQ(biosCalls(), bankCalls({1, 2}));
  EXPECT_EQ(_lqVesaPage, 2);
  EXPECT_EQ(_lqDisplay.PhysicalScreen[0xC0], workAt(64, 205));
  EXPECT_EQ(_lqDisplay.PhysicalScreen[0xBF], 0) << "pixel (63, 205) was not marked";
  EXPECT_TRUE(videoShowsWork(0, 96, 32, 32));
  EXPECT_TRUE(videoShowsWork(480, 96, 32, 32));
  EXPECT_TRUE(videoShowsWork(64, 192, 32, 32));
  EXPECT_EQ(videoAt(32, 96), 0);
  EXPECT_EQ(videoAt(96, 192), 0);

  // The whole screen and the clear: every bank once more, all of it through the same paths.
  biosCalls().clear();
  BlastScreens();
  EXPECT_TRUE(videoShowsWork(0, 0, 640, 480));
  EXPECT_EQ(biosCalls(), bankCalls({0, 1, 2, 3, 4}));
  EXPECT_EQ(_lqDisplay.PhysicalScreen[0], workAt(384, 409)) << "bank 4 starts at pixel (384, 409)";
  ZeroVRAM();
  const UBYTE* v = video();
  EXPECT_EQ(std::count(v, v + kW * kH, UBYTE(0)), kW * kH);
}

INSTANTIATE_TEST_SUITE_P(LinearOrWindowOnly, RefreshAccessTest, testing::Bool());

TEST_F(RefreshTest, BlastAndZeroCoverTheWholeModeUnlessTheLowResolutionViewIsOn) {
  _mouseDebug = 1;
  BlastScreens();
  EXPECT_EQ(videoAt(0, 0), 0);
  EXPECT_TRUE(biosCalls().empty());
  _mouseDebug = 0;
  BlastScreens();
  EXPECT_TRUE(videoShowsWork(0, 0, 640, 480));
  EXPECT_EQ(biosCalls(), bankCalls({1, 2, 3, 4}));
  biosCalls().clear();
  ZeroVRAM();
  const UBYTE* v = video();
  EXPECT_EQ(std::count(v, v + kW * kH, UBYTE(0)), kW * kH);
  EXPECT_EQ(biosCalls(), bankCalls({0, 1, 2, 3, 4}));
}

TEST_F(RefreshTest, LowResolutionViewTakesEverySecondPixelOfEverySecondLine) {
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_320_200_8, kW, kH, nullptr), 1);
  _lqDisplay.WScreen = work;
  _lqDisplay.GraphicsScreenWidth = kW;
  _lqDisplay.GraphicsScreenHeight = kH;
  SwapScreensKal();
  EXPECT_EQ(video()[199 * 320 + 319], workAt(638, 398));
  EXPECT_EQ(video()[0], workAt(0, 0));
  EXPECT_EQ(video()[1 * 320 + 5], workAt(10, 2));
}

TEST_F(RefreshTest, PassesCountButCopyNothingWithoutA640By480Screen) {
  _lqDisplay.GraphicsScreenWidth = 320;
  refresh_HR[0][0] = 2;
  RefreshFromBScreenNormal();
  RefreshToVRAM();
  EXPECT_EQ(refresh_HR[0][0], 0);
  EXPECT_EQ(workAt(0, 0), patternPixel(0));
  EXPECT_EQ(videoAt(0, 0), 0);
}

}  // namespace
}  // namespace display_test
