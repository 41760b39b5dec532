// Interrupt 10h: BIOS modes, and the VESA blocks and calls the screen layer relies on.
#include <cstring>
#include <string>
#include <vector>

#include "platform/devices/vga.h"
#include "test_machine.h"

namespace {

using pctest::RealModeCall;

class VideoBiosTest : public pctest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    pc::Regs r;
    r.eax = 0x0100;
    r.ebx = 16;  // 256 bytes of DOS memory for the blocks
    pc::int386(0x31, r);
    ASSERT_FALSE(r.carry);
    segment = r.ax();
    block = pc::memPtr(segment * 16u, 256);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xAA, 256);
  }
  // A VESA call through DPMI 0300h with the buffer at segment:0, as the screen layer makes it.
  uint16_t vesa(uint16_t ax, uint16_t cx = 0) {
    RealModeCall c;
    c.eax = ax;
    c.ecx = cx;
    c.es = segment;
    c.edi = 0;
    EXPECT_TRUE(pctest::realModeInt(0x10, c));
    return uint16_t(c.eax);
  }
  uint16_t word(int at) const { return uint16_t(block[at] | block[at + 1] << 8); }
  static uint16_t wordAt(uint32_t linear) {
    const uint8_t* p = pc::memPtr(linear, 2);
    return p ? uint16_t(p[0] | p[1] << 8) : 0;
  }

  uint16_t segment = 0;
  uint8_t* block = nullptr;
};

TEST_F(VideoBiosTest, ControllerInfoBlockThroughRealModeCall) {
  ASSERT_EQ(vesa(0x4F00), 0x004F);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 4), "VESA");
  EXPECT_EQ(word(4), 0x0102);
  EXPECT_EQ(word(10), 0);  // capabilities
  EXPECT_EQ(word(12), 0);
  EXPECT_EQ(word(18), 32);  // 2 MB in 64 KB units
  for (int i = 20; i < 256; ++i) ASSERT_EQ(block[i], 0) << i;

  // Far pointers: offset word, then segment word, into the ROM area.
  uint32_t oem = word(8) * 16u + word(6);
  EXPECT_GE(oem, pc::kRomBase);
  EXPECT_LT(oem, pc::kRomBase + 0x10000);
  const char* text = reinterpret_cast<const char*>(pc::memPtr(oem, 64));
  ASSERT_NE(text, nullptr);
  EXPECT_GT(strnlen(text, 64), 0u);
  EXPECT_LT(strnlen(text, 64), 64u);

  uint32_t list = word(16) * 16u + word(14);
  EXPECT_GE(list, pc::kRomBase);
  std::vector<uint16_t> modes;
  for (uint32_t at = list; modes.size() < 16; at += 2) {
    uint16_t m = wordAt(at);
    modes.push_back(m);
    if (m == 0xFFFF) break;
  }
  EXPECT_EQ(modes, (std::vector<uint16_t>{0x100, 0x101, 0x103, 0x105, 0x107, 0xFFFF}));
}

TEST_F(VideoBiosTest, ModeInfoBlockOf640x480AtItsOffsets) {
  ASSERT_EQ(vesa(0x4F01, 0x101), 0x004F);
  const uint8_t expected[32] = {
      0x1B, 0x00,  // attributes: supported, extended fields, colour, graphics
      0x07, 0x07,  // windows A and B: relocatable, readable, writable
      0x40, 0x00,  // granularity 64 KB
      0x40, 0x00,  // window size 64 KB
      0x00, 0xA0, 0x00, 0xA0,  // segments A000h
      0x00, 0x00, 0x00, 0x00,  // no window function
      0x80, 0x02,  // 640 bytes per line
      0x80, 0x02, 0xE0, 0x01,  // 640 x 480
      8, 16, 1, 8,  // character cell, planes, 8 bits per pixel
      1, 4, 0,      // banks, packed-pixel model, bank size
      5, 1, 0,      // image pages (2 MB / 307200 - 1), reserved
  };
  for (int i = 0; i < 32; ++i) EXPECT_EQ(block[i], expected[i]) << "offset " << i;
  for (int i = 32; i < 256; ++i) ASSERT_EQ(block[i], 0) << i;
}

TEST_F(VideoBiosTest, ModeInfoFollowsEveryModeAndTheGranularity) {
  struct Case {
    uint16_t mode, width, height;
  };
  for (Case c : {Case{0x100, 640, 400}, Case{0x103, 800, 600}, Case{0x105, 1024, 768},
                 Case{0x107, 1280, 1024}}) {
    ASSERT_EQ(vesa(0x4F01, c.mode), 0x004F) << std::hex << c.mode;
    EXPECT_EQ(word(16), c.width);
    EXPECT_EQ(word(18), c.width);
    EXPECT_EQ(word(20), c.height);
    EXPECT_EQ(block[25], 8);
  }
  pc::vga::setGranularityKB(4);
  ASSERT_EQ(vesa(0x4F01, 0x101), 0x004F);
  EXPECT_EQ(word(4), 4);
}

TEST_F(VideoBiosTest, UnknownModesAndBadBuffersFail) {
  EXPECT_EQ(vesa(0x4F01, 0x13), 0x014F);  // not a VESA mode
  EXPECT_EQ(vesa(0x4F01, 0x102), 0x014F);
  EXPECT_EQ(block[0], 0xAA);  // nothing written

  for (uint32_t bad : {0u, pc::memSize() - 255, 0xFFFFFF00u}) {
    pc::Regs r;
    r.eax = 0x4F00;
    r.edi = bad;  // a flat call takes EDI as the linear address
    pc::int386(0x10, r);
    EXPECT_EQ(r.ax(), 0x014F) << std::hex << bad;
    EXPECT_TRUE(r.carry);
    r = pc::Regs{};
    r.eax = 0x4F01;
    r.ecx = 0x101;
    r.edi = bad;
    pc::int386(0x10, r);
    EXPECT_EQ(r.ax(), 0x014F) << std::hex << bad;
  }
  pc::Regs r;
  r.eax = 0x4F00;
  r.edi = pc::memSize() - 256;  // the very top still fits
  pc::int386(0x10, r);
  EXPECT_EQ(r.ax(), 0x004F);
}

TEST_F(VideoBiosTest, VesaModeSetGetAndWindowPosition) {
  pc::Regs r;
  r.eax = 0x4F02;
  r.ebx = 0x101;
  pc::int386(0x10, r);
  EXPECT_EQ(r.ax(), 0x004F);
  EXPECT_EQ(pc::vga::currentMode().number, 0x101);

  r = pc::Regs{};
  r.eax = 0x4F03;
  pc::int386(0x10, r);
  EXPECT_EQ(r.ax(), 0x004F);
  EXPECT_EQ(r.bx(), 0x101);

  r = pc::Regs{};
  r.eax = 0x4F05;
  r.ebx = 0x0000;  // set window A
  r.edx = 3;
  pc::int386(0x10, r);
  EXPECT_EQ(r.ax(), 0x004F);
  EXPECT_EQ(pc::vga::windowOffset(), 0x30000u);
  r = pc::Regs{};
  r.eax = 0x4F05;
  r.ebx = 0x0101;  // get window B
  pc::int386(0x10, r);
  EXPECT_EQ(r.ax(), 0x004F);
  EXPECT_EQ(r.dx(), 3);

  struct Bad {
    uint16_t bx, dx;
  };
  for (Bad b : {Bad{0x0000, 32}, Bad{0x0002, 1}, Bad{0x0200, 1}, Bad{0x0102, 0}}) {
    r = pc::Regs{};
    r.eax = 0x4F05;
    r.ebx = b.bx;
    r.edx = b.dx;
    pc::int386(0x10, r);
    EXPECT_EQ(r.ax(), 0x014F) << std::hex << b.bx << " " << b.dx;
  }
  EXPECT_EQ(pc::vga::windowOffset(), 0x30000u);

  for (uint16_t bad : {0x102, 0x4101, 0x1FF}) {
    r = pc::Regs{};
    r.eax = 0x4F02;
    r.ebx = bad;
    pc::int386(0x10, r);
    EXPECT_EQ(r.ax(), 0x014F) << std::hex << bad;
  }
  EXPECT_EQ(pc::vga::currentMode().number, 0x101);
}

TEST_F(VideoBiosTest, VesaModeSetKeepsVideoMemoryWithBit15) {
  pc::vga::setMode(0x101);
  pc::memPtr(pc::kVideoWindow)[7] = 0x42;
  pc::Regs r;
  r.eax = 0x4F02;
  r.ebx = 0x8103;
  pc::int386(0x10, r);
  EXPECT_EQ(r.ax(), 0x004F);
  EXPECT_EQ(pc::vga::videoMemory()[7], 0x42);
  r.eax = 0x4F02;
  r.ebx = 0x0101;
  pc::int386(0x10, r);
  EXPECT_EQ(pc::vga::videoMemory()[7], 0);
}

TEST_F(VideoBiosTest, BiosModeSetAndGet) {
  struct Case {
    uint16_t ax;           // function 00h with the mode in AL
    uint16_t modeAfter;    // what function 0Fh then reports in AL
    uint8_t columns;
  };
  const Case cases[] = {
      {0x0013, 0x13, 40},
      {0x0003, 0x03, 80},
      {0x0012, 0x03, 80},  // a mode the adapter lacks leaves the mode alone
      {0x0093, 0x13, 40},  // bit 7: keep memory
  };
  for (const Case& c : cases) {
    pc::Regs r;
    r.eax = c.ax;
    pc::int386(0x10, r);
    r = pc::Regs{};
    r.eax = 0x0F00;
    r.ebx = 0xFF00;
    pc::int386(0x10, r);
    EXPECT_EQ(r.al(), c.modeAfter) << std::hex << c.ax;
    EXPECT_EQ(r.ah(), c.columns);
    EXPECT_EQ(r.bh(), 0);
  }
  pc::Regs r;
  r.eax = 0x0001;  // 40-column text: not on this adapter
  pc::int386(0x10, r);
  EXPECT_EQ(pc::vga::currentMode().number, 0x13);
}

}  // namespace
