// Screen modes: the mode table, mode set and reset, the graphics window, and the copies of the
// work screen into video memory with their banks.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "LIBRARY7/GENERAL/lqtext.h"
#include "LIBRARY7/screen/display_fixture.h"

namespace display_test {
namespace {

using ScreenTest = DisplayTest;

// Each row pairs a mode index with its width, height and bits per pixel, plus the mode number set
// for it: 13h for the BIOS mode, a VESA number for the others, or 0 for a size that has no mode to
// set. Among the 8-bit rows, 320x240 and 1600x1200 carry 0, so only six 8-bit sizes have a video
// mode.
TEST_F(ScreenTest, ModeTableHasVideoModesOnlyForSixEightBitSizes) {
  struct Row {
    SLONG mode;
    UWORD w, h, bits;
    SLONG video;
  };
  const Row rows[] = {
      {1, 320, 200, 8, 0x13},   {2, 320, 200, 16, 0},     {4, 320, 240, 8, 0},
      {10, 640, 400, 8, 0x100}, {13, 640, 480, 8, 0x101}, {15, 640, 480, 24, 0},
      {16, 800, 600, 8, 0x103}, {19, 1024, 768, 8, 0x105}, {22, 1280, 1024, 8, 0x107},
      {25, 1600, 1200, 8, 0},   {27, 1600, 1200, 24, 0},
  };
  for (const Row& r : rows) {
    const TqScreenModeInfo& info = _lqScreenModeInfo[r.mode];
    EXPECT_EQ(info.Width, r.w) << r.mode;
    EXPECT_EQ(info.Height, r.h) << r.mode;
    EXPECT_EQ(info.BitsPerPixel, r.bits) << r.mode;
    EXPECT_EQ(info.VideoMode, r.video) << r.mode;
    EXPECT_EQ(info.Available, 0) << "nothing is available before the first test";
  }
  EXPECT_STREQ(_lqScreenModeInfo[13].Desc, "MODE_640_480_8");
  // Index 28 is the row past the last size: it has zero width and the invalid name.
  EXPECT_EQ(_lqScreenModeInfo[28].Width, 0);
  EXPECT_STREQ(_lqScreenModeInfo[28].Desc, "MODE_INVALID");
}

TEST_F(ScreenTest, AvailabilityFollowsTheVesaModeList) {
  // The adapter lists 100h, 101h, 103h, 105h and 107h.
  const std::pair<SLONG, SLONG> expect[] = {
      {Lq_SCREEN_MODE_320_200_8, 1},  {Lq_SCREEN_MODE_640_400_8, 1},    {Lq_SCREEN_MODE_640_480_8, 1},
      {Lq_SCREEN_MODE_1280_1024_8, 1}, {Lq_SCREEN_MODE_320_240_8, 0},    {Lq_SCREEN_MODE_640_480_16, 0},
      {Lq_SCREEN_MODE_1600_1200_8, 0}, {Lq_SCREEN_MODE_INVALID, 0},      {28, 0},
      {-1, 0},                         {0x10D, 1},  // taken as a signed byte: 0Dh, mode 13
  };
  // Each mode is checked on its own, so a failing expectation names its mode index. Modes the
  // adapter lists give 1, and so does 320x200 through BIOS mode 13h. Rows without a video mode,
  // the invalid index, 28 and -1 give 0.
  for (auto [mode, available] : expect)
    EXPECT_EQ(LqScreenIsModeAvailable(TqScreenMode(mode)), available) << mode;
}

TEST_F(ScreenTest, WithoutVesaOnlyTheBiosModeIsAvailableAndTheSetChangesNothing) {
  // The recording fake answers every 4Fh function with 014Fh except a window position. The library
  // therefore finds no VESA, and only the BIOS mode 13h size stays available.
  pc::registerService(0x10, recordingVideoBios);
  EXPECT_EQ(LqScreenIsModeAvailable(Lq_SCREEN_MODE_320_200_8), 1);
  EXPECT_EQ(LqScreenIsModeAvailable(Lq_SCREEN_MODE_640_480_8), 0);
  // The availability queries made BIOS calls of their own, so they are dropped here. What remains
  // shows that a refused set makes no call at all.
  biosCalls().clear();
  // A nonzero colour shows that a refused set leaves the display state alone, whereas a set that
  // succeeds clears it to 0, as the next test shows.
  _lqDisplay.DrawColour = 9;
  EXPECT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, kW, kH, nullptr), -1);
  EXPECT_TRUE(biosCalls().empty());
  EXPECT_EQ(_lqDisplay.PhysicalScreen, nullptr);
  EXPECT_EQ(_lqDisplay.OldVideoMode, 0);
  EXPECT_EQ(_lqDisplay.DrawColour, 9);
  EXPECT_EQ(pc::vga::currentMode().number, 0x03);

  // LqScreenSetupOrReport writes its failure to stderr. The message names the size, the VESA
  // number 101h and the words "not available".
  testing::internal::CaptureStderr();
  EXPECT_EQ(LqScreenSetupOrReport(Lq_SCREEN_MODE_640_480_8, kW, kH, nullptr), -1);
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("640x480"), std::string::npos) << message;
  EXPECT_NE(message.find("101h"), std::string::npos) << message;
  EXPECT_NE(message.find("not available"), std::string::npos) << message;
}

TEST_F(ScreenTest, ModeSetFillsTheDisplayStateAndResetRestoresTheModeFoundFirst) {
  // No mode has been recorded yet, so there is nothing to go back to.
  EXPECT_EQ(LqScreenReset(), -1) << "no mode set yet";
  UBYTE palette[768];
  // The palette holds 256 entries of 3 channels, with values 0 to 63 repeating. The mode set loads
  // it into the DAC unchanged, as the memcmp below checks.
  for (int i = 0; i < 768; ++i) palette[i] = UBYTE(i % 64);
  // These nonzero values show that the mode set clears both the draw flags and the draw colour.
  _lqDisplay.DrawFlags = 0x44;
  _lqDisplay.DrawColour = 7;

  ASSERT_EQ(LqScreenSetupOrReport(Lq_SCREEN_MODE_640_480_8, kW, kH, palette), 1);
  EXPECT_EQ(pc::vga::currentMode().number, 0x101);
  EXPECT_EQ(_lqDisplay.OldVideoMode, 0x03);
  EXPECT_EQ(_lqDisplay.VesaIsSetUp, 1);
  EXPECT_EQ(_lqDisplay.PhysicalScreen, pc::memPtr(0xA0000));
  EXPECT_EQ(_lqDisplay.PhysicalScreenWidth, 640);
  EXPECT_EQ(_lqDisplay.PhysicalScreenHeight, 480);
  EXPECT_EQ(_lqDisplay.ScreenMode, 13);
  EXPECT_EQ(_lqDisplay.DrawFlags, 0);
  EXPECT_EQ(_lqDisplay.DrawColour, 0);
  // The granularity of 64 KB and the 640 bytes per line come from the adapter's information for
  // mode 101h.
  EXPECT_EQ(_lqVesaGran, 64);
  EXPECT_EQ(_lqVesaBytesPerLine, 640);
  EXPECT_EQ(_lqVesaHRes, 640);
  EXPECT_EQ(_lqVesaVRes, 480);
  EXPECT_EQ(std::memcmp(pc::vga::dacPalette(), palette, 768), 0);
  ASSERT_NE(_lqVesaData, nullptr);
  // The 256-byte buffer must end below 100000h, so the whole of it lies in the first megabyte,
  // where DOS memory is.
  EXPECT_LT(pc::memLinear(_lqVesaData) + 256, 0x100000u) << "the VESA buffer lies in DOS memory";

  // The low-resolution view: a 640x480 work screen in the 320x200 mode.
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_320_200_8, kW, kH, nullptr), 1);
  // The work screen stays 640x480 while the screen shown is 320x200. The graphics window and the
  // text justify window are cut to the 320x200 that the mode shows.
  EXPECT_EQ(pc::vga::currentMode().number, 0x13);
  EXPECT_EQ(_lqDisplay.VesaIsSetUp, 0);
  EXPECT_EQ(_lqDisplay.PhysicalScreenWidth, 320);
  EXPECT_EQ(_lqDisplay.GraphicsScreenWidth, 640);
  EXPECT_EQ(_lqDisplay.GraphicsWindowWidth, 320);
  EXPECT_EQ(_lqDisplay.GraphicsWindowHeight, 200);
  EXPECT_EQ(_lqTextJustifyWindow.width, 320u);
  EXPECT_EQ(_lqDisplay.OldVideoMode, 0x03) << "kept from the first mode set";

  // The reset goes back to 03h and forgets it, so a second reset fails until another mode set
  // makes reset possible again.
  EXPECT_EQ(LqScreenReset(), 1);
  EXPECT_EQ(pc::vga::currentMode().number, 0x03);
  EXPECT_EQ(LqScreenReset(), -1);
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, kW, kH, nullptr), 1);
  EXPECT_EQ(LqScreenReset(), 1);
  EXPECT_EQ(pc::vga::currentMode().number, 0x03);
}

TEST_F(ScreenTest, ModeSetReadsTheOldModeOnceAndTakesThePointerOff) {
  // This query runs while the default BIOS is still in place, so its calls are not recorded.
  ASSERT_EQ(LqScreenIsModeAvailable(Lq_SCREEN_MODE_320_200_8), 1);
  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  EXPECT_EQ(LqScreenSetup(Lq_SCREEN_MODE_320_240_8, kW, kH, nullptr), -1);
  // The mode is refused before the pointer is touched.
  EXPECT_EQ(_lqMouseInstalled, 1) << "a mode that is not available changes nothing";

  // The current mode read back as 80 columns (AH) in mode 07h (AL).
  pc::registerService(0x10, [](pc::Regs& r) {
    recordingVideoBios(r);
    // The fake reports function 0Fh as AX 5007h, which is 80 columns in mode 07h.
    if (r.ah() == 0x0F) r.setAx(0x5007);
  });
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_320_200_8, kW, kH, nullptr), 1);
  EXPECT_EQ(_lqMouseInstalled, 0);
  // Function 0Fh, then function 0 with mode 13h.
  std::vector<BiosCall> expect = {{0x0F00, 0, 0}, {0x0013, 0, 0}};
  EXPECT_EQ(biosCalls(), expect);
  EXPECT_EQ(_lqDisplay.OldVideoMode, 0x07) << "the mode number alone";

  biosCalls().clear();
  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  // The pointer is installed again to show that a second set also takes it off.
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_320_200_8, kW, kH, nullptr), 1);
  EXPECT_EQ(_lqMouseInstalled, 0);
  expect = {{0x0013, 0, 0}};
  EXPECT_EQ(biosCalls(), expect) << "the mode found first is not read again";

  biosCalls().clear();
  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  EXPECT_EQ(LqScreenReset(), 1);
  EXPECT_EQ(_lqMouseInstalled, 0);
  // The reset calls function 0 with AL set to the saved mode 07h. It also takes the pointer off.
  expect = {{0x0007, 0, 0}};
  EXPECT_EQ(biosCalls(), expect);
}

TEST_F(ScreenTest, GraphicsWindowIsClampedAndItsPointerFollowsTheClampedCorner) {
  struct Case {
    SLONG x, y;
    ULONG w, h;
    SLONG ex, ey, ew, eh;
  };
  // The fields are x, y, w and h, then the expected x, y, width and height. A negative width moves
  // the left edge to x+w: in the first case 100 + (-50) = 50 becomes the x, and the width is 50.
  // If x+w still lies left of 0, the edge is cut to 0: 630 - 700 = -70 gives x 0 and width 630. A
  // box wholly to the left keeps x 0 with width 0.
  const Case cases[] = {
      {100, 0, ULONG(-50), 10, 50, 0, 50, 10},         // a negative width reaches left
      {0, 0, 640, 480, 0, 0, 640, 480},
      {600, 10, 100, 20, 600, 10, 40, 20},              // cut at the right edge
      {-20, -5, 50, 10, 0, 0, 30, 5},                   // cut at the top-left corner
      {700, 500, 10, 10, 640, 480, 0, 0},               // wholly outside
      {10, 20, ULONG(-1), 5, 9, 20, 1, 5},
      {630, 470, ULONG(-700), ULONG(-500), 0, 0, 630, 470},
      {-100, 0, 50, 10, 0, 0, 0, 10},
      {0x7FFFFFF0, 0, 100, 1, 640, 0, 0, 1},            // no wrap past the top of the range
  };
  for (const Case& c : cases) {
    LqScreenSetGraphicsWindow(c.x, c.y, c.w, c.h);
    EXPECT_EQ(_lqDisplay.GraphicsWindowX, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(_lqDisplay.GraphicsWindowY, c.ey) << c.x << "," << c.y;
    EXPECT_EQ(_lqDisplay.GraphicsWindowWidth, c.ew) << c.x << "," << c.y;
    EXPECT_EQ(_lqDisplay.GraphicsWindowHeight, c.eh) << c.x << "," << c.y;
    // The pointer is work + ey x 640 + ex. For the right-edge case that is 10 x 640 + 600 = 7000.
    EXPECT_EQ(_lqDisplay.GraphicsWindowPtr, work + c.ey * kW + c.ex) << c.x << "," << c.y;
  }
}

TEST_F(ScreenTest, ClearsFillTheWorkScreenOrOnlyTheWindowRows) {
  std::memset(work, 5, kW * kH);
  LqScreenSetGraphicsWindow(10, 20, 3, 2);
  // The window covers columns 10 to 12 of rows 20 and 21. Columns 9 and 13 and row 22 stay 5.
  LqScreenClearGraphicsWindow(9);
  EXPECT_EQ(work[20 * kW + 9], 5);
  EXPECT_EQ(work[20 * kW + 10], 9);
  EXPECT_EQ(work[21 * kW + 12], 9);
  EXPECT_EQ(work[21 * kW + 13], 5);
  EXPECT_EQ(work[22 * kW + 10], 5);
  // The clear fills all 307200 bytes, whatever the window is.
  LqScreenClear(3);
  EXPECT_EQ(work[0], 3);
  EXPECT_EQ(work[kW * kH - 1], 3);
}

// The whole-screen copy in the VESA mode at each window granularity, with the adapter's linear
// access and without it: bank p lies at position p x 64 / granularity, the picture arrives whole,
// and bank 4 is left selected with the window showing it.
class SwapBanksTest : public DisplayTest, public testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(SwapBanksTest, CopySelectsBanksZeroToFourAndFillsOnlyThePicture) {
  const auto [gran, linear] = GetParam();
  pc::vga::setLinearAccess(linear);
  // The granularity is set before the mode set, so the library takes it from the adapter, as the
  // next check confirms.
  pc::vga::setGranularityKB(uint16_t(gran));
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, kW, kH, nullptr), 1);
  EXPECT_EQ(_lqVesaGran, gran);
  fillPattern();
  // Because the first copy ends in bank 4, the copy that is recorded must select every bank,
  // including bank 0.
  LqScreenSwap();  // ends in bank 4
  pc::registerService(0x10, recordingVideoBios);
  biosCalls().clear();
  LqScreenSwap();
  std::vector<BiosCall> expect;
  // Both windows (BX 0 and 1) are set for each bank. The position is bank x 64 / granularity: bank
  // 3 at 16 KB is 12, and bank 4 at 4 KB is 64.
  for (uint16_t bank = 0; bank < 5; ++bank)
    for (uint16_t window = 0; window < 2; ++window)
      expect.push_back({0x4F05, window, uint16_t(bank * 64 / gran)});
  EXPECT_EQ(biosCalls(), expect);
  EXPECT_EQ(_lqVesaPage, 4);
  // 4 x 65536 = 262144 is the first video byte of bank 4.
  EXPECT_EQ(pc::vga::windowOffset(), 4u * 65536);
  // Through A0000h: bank 4, which holds pixels 262144 to 307199 and then untouched memory.
  const UBYTE* window = pc::memPtr(pc::kVideoWindow, pc::kVideoWindowSize);
  // Window byte 45055 is 307199 - 262144, which is the last pixel of the picture.
  EXPECT_EQ(window[0], patternPixel(262144));
  EXPECT_EQ(window[45055], patternPixel(307199));
  EXPECT_EQ(window[45056], 0);

  const UBYTE* v = video();
  for (size_t i = 0; i < size_t(kW) * kH; ++i)
    ASSERT_EQ(v[i], patternPixel(i)) << "video byte " << i;
  // The last bank takes 307200 - 4 x 65536 = 45056 bytes and nothing more.
  for (size_t i = size_t(kW) * kH; i < 5 * 65536; ++i) ASSERT_EQ(v[i], 0) << "video byte " << i;
  // The copy leaves the work screen as it was.
  for (size_t i = 0; i < size_t(kW) * kH; ++i) ASSERT_EQ(work[i], patternPixel(i));
}

// Three granularities times linear access on or off makes six runs.
INSTANTIATE_TEST_SUITE_P(GranularityAndAccess, SwapBanksTest,
                         testing::Combine(testing::Values(64, 16, 4), testing::Bool()));

TEST_F(ScreenTest, VesaCopyTakesTheWorkScreenAsItLiesInWholeWords) {
  // The mode index is taken as a signed byte: 110h is mode 16, 800x600 through VESA 103h.
  ASSERT_EQ(LqScreenSetup(TqScreenMode(0x110), kW, kH, nullptr), 1);
  EXPECT_EQ(pc::vga::currentMode().number, 0x103);
  EXPECT_EQ(_lqDisplay.ScreenMode, 16);
  EXPECT_EQ(_lqDisplay.PhysicalScreenWidth, 800);
  fillPattern();
  pc::registerService(0x10, recordingVideoBios);
  // The 640-byte rows are copied without being spread over the 800-byte lines, so video byte i
  // holds pattern pixel i.
  LqScreenSwap();
  // 307200 bytes straight on, 640-byte rows landing in the 800-byte rows: banks 1 to 4 (bank 0
  // is selected from the mode set).
  std::vector<BiosCall> expect;
  // With a granularity of 64 KB the window position equals the bank number.
  for (uint16_t bank = 1; bank < 5; ++bank)
    for (uint16_t window = 0; window < 2; ++window) expect.push_back({0x4F05, window, bank});
  EXPECT_EQ(biosCalls(), expect);
  const UBYTE* v = video();
  for (size_t i = 0; i < size_t(kW) * kH; ++i) ASSERT_EQ(v[i], patternPixel(i)) << "video byte " << i;
  // The copy stops at byte 307200, the size of the work screen.
  EXPECT_EQ(v[kW * kH], 0);

  // A work screen of 643 x 3 = 1929 bytes is 482 words: its last byte is neither shown nor
  // cleared.
  _lqDisplay.GraphicsScreenWidth = 643;
  _lqDisplay.GraphicsScreenHeight = 3;
  std::memset(work, 0xEE, 1929);
  // The copy and the clear cover the same 1928 bytes. Byte 1928 stays 0EEh in the work screen, and
  // in video memory it keeps what the first copy put there.
  LqScreenSwapClear(0x5A);
  v = video();
  EXPECT_EQ(v[0], 0xEE);
  EXPECT_EQ(v[1927], 0xEE);
  EXPECT_EQ(v[1928], patternPixel(1928)) << "as the first copy left it";
  EXPECT_EQ(work[1927], 0x5A);
  EXPECT_EQ(work[1928], 0xEE);
}

TEST_F(ScreenTest, BankSwitchCallsTheBiosOnlyForANewBank) {
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, kW, kH, nullptr), 1);
  pc::registerService(0x10, recordingVideoBios);
  EXPECT_EQ(_lqVesaPage, 0) << "a mode set selects bank 0";
  // Bank 0 is already selected, so this call returns 1 without calling the BIOS. The second call
  // for bank 3 below makes no call either.
  EXPECT_EQ(LqVesaSetPage(0), 1);
  EXPECT_TRUE(biosCalls().empty());
  EXPECT_EQ(LqVesaSetPage(3), 1);
  EXPECT_EQ(LqVesaSetPage(3), 1);
  const std::vector<BiosCall> expect = {{0x4F05, 0, 3}, {0x4F05, 1, 3}};
  EXPECT_EQ(biosCalls(), expect);
  EXPECT_EQ(pc::vga::windowOffset(), 3u * 65536);
  EXPECT_EQ(_lqVesaPage, 3);

  biosCalls().clear();
  EXPECT_EQ(LqVesaSetPage(40), -1) << "past video memory: the adapter refuses";
  // The fake answered 014Fh, so the switch returns -1 and the bank kept stays 3.
  EXPECT_EQ(_lqVesaPage, 3);
  _lqVesaGran = 0;
  EXPECT_EQ(LqVesaSetPage(1), -1) << "no granularity known";
  // The one recorded call is for the refused bank 40. With a granularity of 0, the switch returns
  // -1 without a BIOS call.
  EXPECT_EQ(biosCalls().size(), 1u);
}

TEST_F(ScreenTest, LowResolutionCopyTakesOnlyTheTopLeftPartThatFits) {
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_320_200_8, kW, kH, nullptr), 1);
  LqScreenSetGraphicsWindow(0, 0, kW, kH);
  fillPattern();
  LqScreenSwap();
  const UBYTE* v = video();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(v[y * 320 + x], work[y * kW + x]) << x << "," << y;
  // Nothing past the mode's 64000 bytes, in the window or in the memory after it.
  const UBYTE* after = pc::memPtr(0xA0000 + 64000, 0x18000 - 64000);
  ASSERT_NE(after, nullptr);
  for (int i = 0; i < 0x18000 - 64000; ++i) ASSERT_EQ(after[i], 0) << "A0000h + " << 64000 + i;
}

// Bytes written through the window and by offset meet in one video memory, whether the adapter
// reaches video memory by offset or only through the window: the same bytes, the same BIOS calls
// and the bank of the last byte left selected.
class VideoAccessTest : public DisplayTest, public testing::WithParamInterface<bool> {};

TEST_P(VideoAccessTest, WindowAndOffsetCopiesMeetInOneVideoMemory) {
  pc::vga::setLinearAccess(GetParam());
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, kW, kH, nullptr), 1);
  pc::registerService(0x10, recordingVideoBios);
  biosCalls().clear();
  // Selecting bank 1 makes PhysicalScreen[i] the video byte 10000h + i.
  ASSERT_EQ(LqVesaSetPage(1), 1);
  _lqDisplay.PhysicalScreen[10] = 0xAB;  // video 1000Ah
  UBYTE run[20];
  for (int i = 0; i < 20; ++i) run[i] = UBYTE(i + 1);
  LqScreenVideoWrite(0xFFF0, run, 20);  // 16 bytes in bank 0, 4 in bank 1
  // The write leaves selected the bank of its last byte. Bytes 17 to 20 lie at 10000h to 10003h,
  // which is window bytes 0 to 3.
  EXPECT_EQ(_lqVesaPage, 1);
  EXPECT_EQ(_lqDisplay.PhysicalScreen[0], 17);
  EXPECT_EQ(_lqDisplay.PhysicalScreen[3], 20);
  // The write ended at 10003h, so 1000Ah keeps its 0ABh.
  EXPECT_EQ(_lqDisplay.PhysicalScreen[10], 0xAB);

  UBYTE back[30];
  std::memset(back, 0xEE, sizeof back);
  // The read starts at FFEEh, which holds two zero bytes. Then 1 to 20 run from FFF0h to 10003h,
  // six zero bytes follow, and 0ABh sits at index 1000Ah - FFEEh = 28.
  LqScreenVideoRead(0xFFEE, back, 30);
  UBYTE expect[30] = {};
  for (int i = 0; i < 20; ++i) expect[2 + i] = UBYTE(i + 1);
  expect[28] = 0xAB;
  EXPECT_EQ(std::vector<UBYTE>(back, back + 30), std::vector<UBYTE>(expect, expect + 30));
  // Bank 1 for the window write, then 0 and 1 for the write and again for the read.
  std::vector<BiosCall> calls;
  for (uint16_t bank : {1, 0, 1, 0, 1})
    for (uint16_t window = 0; window < 2; ++window) calls.push_back({0x4F05, window, bank});
  EXPECT_EQ(biosCalls(), calls);
  EXPECT_EQ(pc::vga::windowOffset(), 0x10000u);
  EXPECT_EQ(_lqDisplay.PhysicalScreen[0], 17);

  pc::vga::Frame f;
  // The snapshot sees the whole of video memory, whatever bank the window shows.
  pc::vga::snapshot(f);
  EXPECT_EQ(f.pixels[0xFFEF], 0);
  EXPECT_EQ(f.pixels[0xFFF0], 1);
  EXPECT_EQ(f.pixels[0x10003], 20);
  EXPECT_EQ(f.pixels[0x1000A], 0xAB);
}

INSTANTIATE_TEST_SUITE_P(LinearOrWindowOnly, VideoAccessTest, testing::Bool());

TEST_F(ScreenTest, BoxCopySplitsARowAtTheBankEndAndIsClippedToBothScreens) {
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, kW, kH, nullptr), 1);
  fillPattern();
  // Row 102 starts at 65280: its column 256 is the first byte of bank 1.
  LqScreenSwapBox(work, 10, 20, 0, 102, 400, 3);
  const UBYTE* v = video();
  for (int r = 0; r < 3; ++r)
    for (int x = 0; x < 400; ++x) ASSERT_EQ(v[(102 + r) * kW + x], work[(20 + r) * kW + 10 + x]) << x;
  EXPECT_EQ(v[102 * kW + 400], 0);
  EXPECT_EQ(v[101 * kW + 639], 0);
  EXPECT_EQ(v[105 * kW], 0);

  // Only the 40 x 10 pixels that land on the screen.
  LqScreenSwapBox(work, 0, 0, 600, 470, 100, 100);
  v = video();
  EXPECT_EQ(v[470 * kW + 600], work[0]);
  EXPECT_EQ(v[479 * kW + 639], work[9 * kW + 39]);
  EXPECT_EQ(v[469 * kW + 639], 0);

  // After the copy, the source box in the work screen is set to 0CCh: columns 10 to 409 of rows 20
  // to 22, with the columns on either side left as they were.
  LqScreenSwapBoxClear(work, 10, 20, 0, 102, 400, 3, 0xCC);
  for (int r = 20; r < 23; ++r) {
    EXPECT_EQ(work[r * kW + 9], patternPixel(size_t(r) * kW + 9));
    EXPECT_EQ(work[r * kW + 10], 0xCC);
    EXPECT_EQ(work[r * kW + 409], 0xCC);
    EXPECT_EQ(work[r * kW + 410], patternPixel(size_t(r) * kW + 410));
  }
}

TEST_F(ScreenTest, SwapClearShowsThePictureAndLeavesTheWorkScreenClear) {
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, kW, kH, nullptr), 1);
  fillPattern();
  LqScreenSwapClear(0x33);
  const UBYTE* v = video();
  // The video is sampled at every 997th byte, while the work screen is checked byte by byte.
  for (size_t i = 0; i < size_t(kW) * kH; i += 997) ASSERT_EQ(v[i], patternPixel(i));
  for (size_t i = 0; i < size_t(kW) * kH; ++i) ASSERT_EQ(work[i], 0x33);
}

TEST_F(ScreenTest, DirectLineInvertsBitSevenInVideoMemory) {
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, kW, kH, nullptr), 1);
  fillPattern();
  LqScreenSwap();
  // Adding 128 modulo 256 is the same as flipping bit 7. Drawing the same line twice therefore
  // gives back the picture.
  auto flipped = [](size_t i) { return UBYTE(patternPixel(i) + 128); };
  // Row 102 crosses from bank 0 into bank 1 at column 256.
  EXPECT_EQ(LqScreenDrawHVLineDirect(300, 102, 200, 102), 1);
  const UBYTE* v = video();
  EXPECT_EQ(v[102 * kW + 199], patternPixel(102 * kW + 199));
  for (int x = 200; x <= 300; ++x) ASSERT_EQ(v[102 * kW + x], flipped(102 * kW + x)) << x;
  EXPECT_EQ(v[102 * kW + 301], patternPixel(102 * kW + 301));

  EXPECT_EQ(LqScreenDrawHVLineDirect(5, 12, 5, 10), 1);
  v = video();
  for (int y = 10; y <= 12; ++y) EXPECT_EQ(v[y * kW + 5], flipped(size_t(y) * kW + 5)) << y;
  EXPECT_EQ(v[13 * kW + 5], patternPixel(13 * kW + 5));

  // The end at x 700 is cut to 639. Byte 640 is column 0 of row 1 and stays unchanged.
  EXPECT_EQ(LqScreenDrawHVLineDirect(630, 0, 700, 0), 1);
  v = video();
  EXPECT_EQ(v[639], flipped(639));
  EXPECT_EQ(v[kW], patternPixel(kW)) << "clamped to the last column";

  // A line that lies wholly off the screen returns -1.
  EXPECT_EQ(LqScreenDrawHVLineDirect(-10, 5, -1, 5), -1);
  EXPECT_EQ(LqScreenDrawHVLineDirect(10, 480, 20, 480), -1);
  // The direct access flag is back to 0 after the calls.
  EXPECT_EQ(_lqScreenDirectAccessActive, 0);
}

TEST_F(ScreenTest, BufferCopiesMoveWholeWordsOfEachRow) {
  auto* dest = static_cast<UBYTE*>(LqMemoryAlloc(kW * 4));
  ASSERT_NE(dest, nullptr);
  fillPattern();
  // Source (1,1) goes to destination (2,2), 7 wide and 2 high. The width is taken in whole 4-byte
  // words, so 4 bytes go to each row.
  LqScreenCopyBox(work, dest, 1, 1, 2, 2, 7, 2);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(dest[(2 + r) * kW + 1], 0);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dest[(2 + r) * kW + 2 + x], work[(1 + r) * kW + 1 + x]);
    EXPECT_EQ(dest[(2 + r) * kW + 6], 0) << "a width of 7 copies one word";
  }
  std::memset(dest, 0, kW * 4);
  LqScreenSetGraphicsWindow(0, 0, 10, 10);
  const UBYTE packed[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // A window 10 wide gives rows of 8 bytes. The packed source moves on by 8 bytes for each row and
  // the destination by 640, so 9 to 16 land at the start of row 1.
  LqScreenCopy(packed, dest, 2);
  EXPECT_EQ(dest[7], 8);
  EXPECT_EQ(dest[8], 0);
  EXPECT_EQ(dest[kW], 9);
  EXPECT_EQ(dest[kW + 7], 16);
}

// Each setter returns the value it held before and keeps the new one as given, so 5 comes back as
// 5.
TEST_F(ScreenTest, FlagSettersReturnTheFlagKeptBefore) {
  EXPECT_EQ(LqScreenSetDoubleBuffering(1), 0u);
  EXPECT_EQ(LqScreenSetDoubleBuffering(0), 1u);
  EXPECT_EQ(LqScreenSetWScreenInVideo(5), 0u);
  EXPECT_EQ(LqScreenSetWScreenInVideo(0), 5u);
}

}  // namespace
}  // namespace display_test
