// The VGA adapter: the banked window over video memory, modes, the DAC ports and port 3DAh.
#include "platform/devices/vga.h"

#include <cstring>

#include "platform/memory.h"
#include "platform/ports.h"
#include "test_machine.h"

namespace {

using pctest::MachineTest;

uint8_t* window() { return pc::memPtr(pc::kVideoWindow, pc::kVideoWindowSize); }

TEST_F(MachineTest, BankSwitchWritesTheWindowBackAndLoadsTheNewBank) {
  ASSERT_TRUE(pc::vga::setMode(0x101));
  EXPECT_EQ(pc::vga::granularityKB(), 64);
  window()[0] = 0x11;
  window()[0xFFFF] = 0x22;  // the last byte of bank 0
  pc::vga::setWindowPosition(0, 1);
  EXPECT_EQ(pc::vga::windowOffset(), 0x10000u);
  EXPECT_EQ(window()[0], 0);  // bank 1 is still empty
  window()[0] = 0x33;         // the first byte of bank 1
  const uint8_t* v = pc::vga::videoMemory();
  EXPECT_EQ(v[0], 0x11);
  EXPECT_EQ(v[0xFFFF], 0x22);
  EXPECT_EQ(v[0x10000], 0x33);
  pc::vga::setWindowPosition(0, 0);
  EXPECT_EQ(window()[0], 0x11);
  EXPECT_EQ(window()[0xFFFF], 0x22);
}

TEST_F(MachineTest, FineGranularityWindowsOverlap) {
  pc::vga::setGranularityKB(4);
  ASSERT_TRUE(pc::vga::setMode(0x101));
  window()[0x1000] = 0x44;
  window()[0xFFFF] = 0x55;
  pc::vga::setWindowPosition(0, 1);  // 4 KB up: the same bytes, 4 KB lower in the window
  EXPECT_EQ(pc::vga::windowOffset(), 0x1000u);
  EXPECT_EQ(window()[0], 0x44);
  EXPECT_EQ(window()[0xEFFF], 0x55);
  window()[0xF000] = 0x66;  // video offset 10000h: across the 64 KB boundary
  EXPECT_EQ(pc::vga::videoMemory()[0x10000], 0x66);
  EXPECT_EQ(pc::vga::videoMemory()[0x1000], 0x44);
}

TEST_F(MachineTest, WindowsAAndBShareOneMapping) {
  ASSERT_TRUE(pc::vga::setMode(0x103));
  pc::vga::setWindowPosition(1, 2);
  EXPECT_EQ(pc::vga::windowPosition(0), 2);
  EXPECT_EQ(pc::vga::windowPosition(1), 2);
  EXPECT_EQ(pc::vga::windowOffset(), 0x20000u);
}

TEST_F(MachineTest, WindowPositionsPastVideoMemoryAreRefused) {
  ASSERT_TRUE(pc::vga::setMode(0x101));
  struct Case {
    uint16_t granularity;
    int window;
    uint16_t position;
    bool ok;
  };
  const Case cases[] = {
      {64, 0, 31, true},  {64, 0, 32, false},     {64, 0, 0xFFFF, false}, {4, 0, 496, true},
      {4, 1, 497, false}, {64, 2, 1, false},      {64, -1, 1, false},     {1, 1, 1984, true},
  };
  for (const Case& c : cases) {
    pc::vga::setGranularityKB(c.granularity);
    pc::vga::setWindowPosition(0, 1);
    uint32_t before = pc::vga::windowOffset();
    EXPECT_EQ(pc::vga::trySetWindowPosition(c.window, c.position), c.ok)
        << c.granularity << " KB, window " << c.window << ", position " << c.position;
    EXPECT_EQ(pc::vga::windowOffset(), c.ok ? uint32_t(c.position) * c.granularity * 1024 : before);
  }
}

TEST_F(MachineTest, GranularityOutsidePowersOfTwoToSixtyFourIsIgnored) {
  for (uint16_t kb : {0, 3, 128, 48}) {
    pc::vga::setGranularityKB(kb);
    EXPECT_EQ(pc::vga::granularityKB(), 64) << kb;
  }
  pc::vga::setGranularityKB(16);
  EXPECT_EQ(pc::vga::granularityKB(), 16);
}

TEST_F(MachineTest, Mode13hIsOneUnbankedWindow) {
  ASSERT_TRUE(pc::vga::setMode(0x13));
  EXPECT_FALSE(pc::vga::trySetWindowPosition(0, 1));
  EXPECT_EQ(pc::vga::windowOffset(), 0u);
  window()[199 * 320 + 319] = 0x7E;
  window()[0] = 0x01;
  pc::vga::Frame f;
  pc::vga::snapshot(f);
  EXPECT_EQ(f.width, 320);
  EXPECT_EQ(f.height, 200);
  EXPECT_TRUE(f.graphics);
  ASSERT_EQ(f.pixels.size(), 64000u);
  EXPECT_EQ(f.pixels[63999], 0x7E);
  EXPECT_EQ(f.pixels[0], 0x01);
}

TEST_F(MachineTest, ModeSetClearsVideoMemoryUnlessAskedNotTo) {
  ASSERT_TRUE(pc::vga::setMode(0x101));
  window()[10] = 9;
  pc::vga::setWindowPosition(0, 3);
  window()[10] = 8;
  ASSERT_TRUE(pc::vga::setMode(0x101, false));
  EXPECT_EQ(pc::vga::windowOffset(), 0u);
  EXPECT_EQ(window()[10], 9);
  EXPECT_EQ(pc::vga::videoMemory()[0x30000 + 10], 8);
  ASSERT_TRUE(pc::vga::setMode(0x13));
  EXPECT_EQ(window()[10], 0);
  EXPECT_EQ(pc::vga::videoMemory()[0x30000 + 10], 0);

  EXPECT_FALSE(pc::vga::setMode(0x102));
  EXPECT_EQ(pc::vga::currentMode().number, 0x13);
  EXPECT_EQ(pc::vga::findMode(0x102), nullptr);
  EXPECT_EQ(pc::vga::modes().size(), 7u);
}

TEST_F(MachineTest, SnapshotGathersEveryBankAndLeavesTheWindowWhereItWas) {
  ASSERT_TRUE(pc::vga::setMode(0x101));
  // Pixel (0, 479) lies at 479 x 640 = 4AD80h: bank 4, window offset AD80h.
  pc::vga::setWindowPosition(0, 4);
  window()[0xAD80] = 0x5C;
  pc::vga::Frame f;
  pc::vga::snapshot(f);
  EXPECT_EQ(f.width, 640);
  EXPECT_EQ(f.height, 480);
  ASSERT_EQ(f.pixels.size(), 307200u);
  EXPECT_EQ(f.pixels[479 * 640], 0x5C);
  EXPECT_EQ(pc::vga::windowPosition(0), 4);
  EXPECT_EQ(window()[0xAD80], 0x5C);
}

// Linear access beside the banked window: bytes of the mapped bank go to the window, others
// straight to video memory, and a later bank switch neither loses nor revives either.
TEST_F(MachineTest, LinearAccessStaysCoherentWithTheWindow) {
  ASSERT_TRUE(pc::vga::setMode(0x101));
  ASSERT_TRUE(pc::vga::linearAccess());
  window()[0xFFFE] = 0xA1;
  window()[0xFFFF] = 0xA2;
  pc::vga::setWindowPosition(0, 1);
  window()[0] = 0xB1;  // video 10000h
  window()[4] = 0xB5;  // video 10004h

  // 0FFFCh-0FFFFh lie in bank 0 (not mapped), 10000h-10003h in bank 1 (the window).
  const uint8_t across[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(pc::vga::writeLinear(0xFFFC, across, 8), 8u);
  EXPECT_EQ(window()[0], 5);
  EXPECT_EQ(window()[3], 8);
  EXPECT_EQ(window()[4], 0xB5);
  // From the end of bank 1 into bank 2.
  const uint8_t next[4] = {9, 10, 11, 12};
  pc::vga::writeLinear(0x1FFFE, next, 4);
  EXPECT_EQ(window()[0xFFFE], 9);
  EXPECT_EQ(window()[0xFFFF], 10);
  EXPECT_EQ(pc::vga::windowPosition(0), 1) << "no bank is selected by a linear write";

  uint8_t back[12];
  std::memset(back, 0xEE, sizeof back);
  EXPECT_EQ(pc::vga::readLinear(0xFFFA, back, 12), 12u);
  const uint8_t expect[12] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0xB5, 0};
  EXPECT_EQ(std::memcmp(back, expect, 12), 0);

  // Bank 0 comes back with the linear bytes over the ones written through the window.
  pc::vga::setWindowPosition(0, 0);
  EXPECT_EQ(window()[0xFFFB], 0);
  EXPECT_EQ(window()[0xFFFC], 1);
  EXPECT_EQ(window()[0xFFFF], 4);
  const uint8_t* v = pc::vga::videoMemory();
  EXPECT_EQ(v[0x10000], 5);
  EXPECT_EQ(v[0x10004], 0xB5);
  EXPECT_EQ(v[0x1FFFF], 10);
  EXPECT_EQ(v[0x20000], 11);
  EXPECT_EQ(v[0x20001], 12);
  // Offset 10000h is pixel (256, 102); 20000h is pixel (512, 204).
  pc::vga::Frame f;
  pc::vga::snapshot(f);
  EXPECT_EQ(f.pixels[102 * 640 + 255], 4);
  EXPECT_EQ(f.pixels[102 * 640 + 256], 5);
  EXPECT_EQ(f.pixels[204 * 640 + 512], 11);
}

// A byte written through the window is what a linear read returns, before any bank switch.
TEST_F(MachineTest, LinearReadSeesTheWindowAndFineGranularityMapsPartBanks) {
  pc::vga::setGranularityKB(4);
  ASSERT_TRUE(pc::vga::setMode(0x101));
  pc::vga::setWindowPosition(0, 1);  // video 1000h-10FFFh at A0000h
  window()[0] = 0x41;                // video 1000h
  uint8_t b = 0;
  pc::vga::readLinear(0x1000, &b, 1);
  EXPECT_EQ(b, 0x41);
  // 0FFEh, 0FFFh straight to video memory; 1000h, 1001h into the window; 10FFFh is the last
  // window byte and 11000h lies past it.
  const uint8_t four[4] = {0x51, 0x52, 0x53, 0x54};
  pc::vga::writeLinear(0x0FFE, four, 4);
  pc::vga::writeLinear(0x10FFF, four, 2);
  EXPECT_EQ(window()[0], 0x53);
  EXPECT_EQ(window()[1], 0x54);
  EXPECT_EQ(window()[0xFFFF], 0x51);
  const uint8_t* v = pc::vga::videoMemory();
  EXPECT_EQ(v[0x0FFE], 0x51);
  EXPECT_EQ(v[0x0FFF], 0x52);
  EXPECT_EQ(v[0x1000], 0x53);
  EXPECT_EQ(v[0x10FFF], 0x51);
  EXPECT_EQ(v[0x11000], 0x52);
}

TEST_F(MachineTest, LinearAccessStopsAtTheEndOfVideoMemory) {
  ASSERT_TRUE(pc::vga::setMode(0x101));
  const uint32_t end = pc::vga::kVideoMemorySize;
  const uint8_t four[4] = {7, 7, 7, 7};
  EXPECT_EQ(pc::vga::writeLinear(end - 2, four, 4), 2u);
  EXPECT_EQ(pc::vga::writeLinear(end, four, 4), 0u);
  EXPECT_EQ(pc::vga::writeLinear(0xFFFFFFFE, four, 4), 0u);
  uint8_t back[4] = {9, 9, 9, 9};
  EXPECT_EQ(pc::vga::readLinear(end - 1, back, 4), 1u);
  const uint8_t expect[4] = {7, 0, 0, 0};
  EXPECT_EQ(std::memcmp(back, expect, 4), 0);
  // Nothing wrapped round to the start.
  EXPECT_EQ(pc::vga::videoMemory()[0], 0);
  EXPECT_EQ(pc::vga::videoMemory()[1], 0);
}

// While held, bank switches only change the position; the window's memory keeps its bank, linear
// access stays coherent with it, and the last release moves it once to the bank selected last.
TEST_F(MachineTest, HeldWindowKeepsItsBankUntilTheLastRelease) {
  ASSERT_TRUE(pc::vga::setMode(0x101));
  window()[5] = 0x10;  // bank 0
  pc::vga::holdWindow();
  pc::vga::holdWindow();
  pc::vga::setWindowPosition(0, 3);
  EXPECT_EQ(pc::vga::windowPosition(0), 3);
  EXPECT_EQ(pc::vga::windowOffset(), 0x30000u);
  EXPECT_EQ(window()[5], 0x10) << "the window's memory still holds bank 0";
  const uint8_t b33 = 0x33, b06 = 0x06;
  pc::vga::writeLinear(0x30005, &b33, 1);  // bank 3: straight to video memory
  pc::vga::writeLinear(0x00006, &b06, 1);  // bank 0: into the window's memory
  EXPECT_EQ(window()[6], 0x06);
  uint8_t b = 0;
  pc::vga::readLinear(5, &b, 1);
  EXPECT_EQ(b, 0x10);
  pc::vga::Frame f;
  pc::vga::snapshot(f);  // what the display shows while held
  EXPECT_EQ(f.pixels[5], 0x10);
  EXPECT_EQ(f.pixels[6], 0x06);
  EXPECT_EQ(f.pixels[0x30005], 0x33);
  pc::vga::setWindowPosition(0, 2);
  pc::vga::releaseWindow();
  EXPECT_EQ(window()[5], 0x10) << "still held once";
  pc::vga::releaseWindow();
  EXPECT_EQ(window()[5], 0) << "bank 2, never written";
  const uint8_t* v = pc::vga::videoMemory();
  EXPECT_EQ(v[5], 0x10);
  EXPECT_EQ(v[6], 0x06);
  EXPECT_EQ(v[0x30005], 0x33);
  pc::vga::releaseWindow();  // one release too many changes nothing
  EXPECT_EQ(pc::vga::windowOffset(), 0x20000u);
  pc::vga::setWindowPosition(0, 3);
  EXPECT_EQ(window()[5], 0x33) << "not held: the window's memory moves at once";

  // Away and back while held: the window's memory is where it began, bytes intact.
  window()[7] = 0x77;
  pc::vga::holdWindow();
  pc::vga::setWindowPosition(0, 1);
  pc::vga::setWindowPosition(0, 3);
  pc::vga::releaseWindow();
  EXPECT_EQ(window()[7], 0x77);
  EXPECT_EQ(pc::vga::videoMemory()[0x30007], 0x77);
}

// In mode 13h the window is all of the picture: a linear write shows at once.
TEST_F(MachineTest, LinearWriteInMode13hLandsInTheWindow) {
  ASSERT_TRUE(pc::vga::setMode(0x13));
  const uint8_t two[2] = {0x21, 0x22};
  pc::vga::writeLinear(199 * 320 + 318, two, 2);
  EXPECT_EQ(window()[199 * 320 + 319], 0x22);
  pc::vga::Frame f;
  pc::vga::snapshot(f);
  EXPECT_EQ(f.pixels[199 * 320 + 318], 0x21);
}

TEST_F(MachineTest, PowerOnIsTextModeWithABlackPalette) {
  EXPECT_EQ(pc::vga::currentMode().number, 0x03);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(pc::vga::dacPalette()[i], 0) << i;
  EXPECT_EQ(pc::vga::dacPixelMask(), 0xFF);
  pc::vga::Frame f;
  pc::vga::snapshot(f);
  EXPECT_FALSE(f.graphics);
  EXPECT_EQ(f.width, 80);
  EXPECT_EQ(f.height, 25);
  EXPECT_EQ(f.pixels[0], ' ');
}

TEST_F(MachineTest, DacWritesSixBitComponentsAndAdvancesTheIndex) {
  pc::outp(0x3C8, 10);
  for (uint8_t v : {1, 2, 3, 200, 64, 63}) pc::outp(0x3C9, v);
  const uint8_t* p = pc::vga::dacPalette();
  EXPECT_EQ(p[30], 1);
  EXPECT_EQ(p[31], 2);
  EXPECT_EQ(p[32], 3);
  EXPECT_EQ(p[33], 8);  // 200 & 63
  EXPECT_EQ(p[34], 0);  // 64 & 63
  EXPECT_EQ(p[35], 63);
  EXPECT_EQ(pc::inp(0x3C8), 12);  // the write index moved on by two entries

  pc::outp(0x3C7, 10);
  EXPECT_EQ(pc::inp(0x3C7), 0x03);  // the DAC is in read mode
  uint8_t got[6];
  for (uint8_t& g : got) g = pc::inp(0x3C9);
  EXPECT_EQ(std::vector<uint8_t>(got, got + 6), (std::vector<uint8_t>{1, 2, 3, 8, 0, 63}));
}

TEST_F(MachineTest, DacReadAndWritePositionsAreSeparate) {
  pc::outp(0x3C8, 0);
  for (uint8_t v : {40, 41, 42, 43, 44, 45}) pc::outp(0x3C9, v);
  pc::outp(0x3C8, 5);
  pc::outp(0x3C9, 20);  // red of entry 5
  pc::outp(0x3C7, 0);
  EXPECT_EQ(pc::inp(0x3C9), 40);
  EXPECT_EQ(pc::inp(0x3C9), 41);
  pc::outp(0x3C9, 21);  // green and blue still go to entry 5
  pc::outp(0x3C9, 22);
  EXPECT_EQ(pc::inp(0x3C9), 42);  // and reading goes on where it was
  EXPECT_EQ(pc::inp(0x3C9), 43);
  EXPECT_EQ(pc::vga::dacPalette()[15], 20);
  EXPECT_EQ(pc::vga::dacPalette()[16], 21);
  EXPECT_EQ(pc::vga::dacPalette()[17], 22);
  pc::outp(0x3C8, 0);
  EXPECT_EQ(pc::inp(0x3C7), 0x00);  // write mode again
}

TEST_F(MachineTest, DacIndexWrapsFrom255To0) {
  pc::outp(0x3C8, 255);
  for (uint8_t v : {7, 8, 9, 10, 11, 12}) pc::outp(0x3C9, v);
  const uint8_t* p = pc::vga::dacPalette();
  EXPECT_EQ(p[765], 7);
  EXPECT_EQ(p[767], 9);
  EXPECT_EQ(p[0], 10);
  EXPECT_EQ(p[2], 12);
  pc::outp(0x3C7, 255);
  pc::inp(0x3C9);
  pc::inp(0x3C9);
  pc::inp(0x3C9);
  EXPECT_EQ(pc::inp(0x3C9), 10);
}

TEST_F(MachineTest, PixelMaskReadsBackAndMasksTheSnapshot) {
  ASSERT_TRUE(pc::vga::setMode(0x13));
  window()[0] = 0xFF;
  pc::outp(0x3C6, 0x0F);
  EXPECT_EQ(pc::inp(0x3C6), 0x0F);
  pc::vga::Frame f;
  pc::vga::snapshot(f);
  EXPECT_EQ(f.pixels[0], 0x0F);
}

TEST_F(MachineTest, StatusPortShowsTheHostsRetraceAndCountsReads) {
  uint64_t before = pc::vga::statusReads();
  host->retrace = true;
  EXPECT_EQ(pc::inp(0x3DA), 0x09);
  host->retrace = false;
  EXPECT_EQ(pc::inp(0x3DA), 0x00);
  EXPECT_EQ(pc::vga::statusReads(), before + 2);
  pc::inp(0x3C9);
  EXPECT_EQ(pc::vga::statusReads(), before + 2);
}

}  // namespace
