// The VGA adapter: the banked window over video memory, modes, the DAC ports and port 3DAh.
#include "platform/devices/vga.h"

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
