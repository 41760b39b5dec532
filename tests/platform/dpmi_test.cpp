// Interrupt 31h: DOS memory, vectors, the real-mode call structure of 0300h, and locking.
#include "platform/bios/keyboard_bios.h"
#include "platform/dos/dpmi.h"
#include "test_machine.h"

namespace {

using pctest::MachineTest;
using pctest::RealModeCall;

pc::Regs dpmi(uint16_t ax, uint32_t ebx = 0, uint32_t edx = 0, uint32_t ecx = 0) {
  pc::Regs r;
  r.eax = ax;
  r.ebx = ebx;
  r.ecx = ecx;
  r.edx = edx;
  pc::int386(0x31, r);
  return r;
}

TEST_F(MachineTest, DosMemoryAllocateAndFree) {
  pc::Regs r = dpmi(0x0100, 0x10);
  ASSERT_FALSE(r.carry);
  EXPECT_EQ(r.ax(), 0x1000);  // the first paragraph of the DOS arena
  uint16_t selector = r.dx();

  r = dpmi(0x0100, 0xFFFF);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax(), 8);
  EXPECT_EQ(r.bx(), 0x8FF0);  // 9000h paragraphs less the 10h taken

  r = dpmi(0x0100, 0);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.bx(), 0x8FF0);

  EXPECT_FALSE(dpmi(0x0101, 0, selector).carry);
  r = dpmi(0x0101, 0, selector);  // freed already
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax(), 0x8022);
  EXPECT_EQ(dpmi(0x0100, 0x9000).ax(), 0x1000);
}

TEST_F(MachineTest, RealModeVectorsAreKept) {
  pc::Regs r = dpmi(0x0200, 0x0B);
  EXPECT_EQ(r.cx(), 0xF000);  // an IRET in the BIOS until someone sets it
  EXPECT_EQ(r.dx(), 0xFF53);
  dpmi(0x0201, 0x0B, 0x0000, 0x1234);
  r = dpmi(0x0200, 0x0B);
  EXPECT_EQ(r.cx(), 0x1234);
  EXPECT_EQ(r.dx(), 0x0000);
  EXPECT_EQ(dpmi(0x0200, 0x0C).cx(), 0xF000);
}

void myIsr() {}

TEST_F(MachineTest, ProtectedModeVectorsTravelAsCodeAddresses) {
  pc::Regs r = dpmi(0x0204, 0x09);
  uint32_t saved = r.edx;
  EXPECT_EQ(pc::isrFunction(saved), pc::bios::keyboardIsr);

  r = dpmi(0x0205, 0x09, pc::isrAddress(myIsr));
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(pc::getVector(9), myIsr);

  r = dpmi(0x0205, 0x09, 0x12345678);  // no handler there: refused, nothing changes
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(pc::getVector(9), myIsr);

  dpmi(0x0205, 0x09, saved);
  EXPECT_EQ(pc::getVector(9), pc::bios::keyboardIsr);
  EXPECT_EQ(dpmi(0x0204, 0x0B).edx, 0u);  // nothing installed
}

// A real-mode service that shows what it was given and answers in every register.
pc::Regs g_seen;
bool g_setCarry = false;
void probe(pc::Regs& r) {
  g_seen = r;
  r.eax = 0xA1A2A3A4;
  r.ebx = 0xB1B2B3B4;
  r.ecx = 0xC1C2C3C4;
  r.edx = 0xD1D2D3D4;
  r.esi = 0x51525354;
  r.edi = 0xE1E2E3E4;
  r.ebp = 0xF1F2F3F4;
  r.es = 0x1111;
  r.ds = 0x2222;
  r.fs = 0x3333;
  r.gs = 0x4444;
  r.carry = g_setCarry;
  r.zero = true;
}

TEST_F(MachineTest, RealModeCallStructureAtItsOffsets) {
  pc::registerService(0x60, probe);
  const uint32_t at = 0x9F000;
  uint8_t* p = pc::memPtr(at, 50);
  for (int i = 0; i < 50; ++i) p[i] = uint8_t(i + 1);  // every byte says its own offset + 1
  p[32] = 0x03;  // flags 0203h: carry set on entry, and interrupts
  p[33] = 0x02;
  g_setCarry = true;
  pc::Regs r;
  r.eax = 0x0300;
  r.ebx = 0x60;
  r.edi = at;
  pc::int386(0x31, r);
  ASSERT_FALSE(r.carry);

  EXPECT_TRUE(g_seen.realMode);
  EXPECT_EQ(g_seen.edi, 0x04030201u);
  EXPECT_EQ(g_seen.esi, 0x08070605u);
  EXPECT_EQ(g_seen.ebp, 0x0C0B0A09u);
  EXPECT_EQ(g_seen.ebx, 0x14131211u);
  EXPECT_EQ(g_seen.edx, 0x18171615u);
  EXPECT_EQ(g_seen.ecx, 0x1C1B1A19u);
  EXPECT_EQ(g_seen.eax, 0x201F1E1Du);
  EXPECT_EQ(g_seen.es, 0x2423);
  EXPECT_EQ(g_seen.ds, 0x2625);
  EXPECT_EQ(g_seen.fs, 0x2827);
  EXPECT_EQ(g_seen.gs, 0x2A29);
  EXPECT_FALSE(g_seen.carry);  // a service starts with carry clear

  const uint8_t expected[42] = {
      0xE4, 0xE3, 0xE2, 0xE1, 0x54, 0x53, 0x52, 0x51, 0xF4, 0xF3, 0xF2, 0xF1,  // EDI ESI EBP
      13,   14,   15,   16,                                                    // reserved
      0xB4, 0xB3, 0xB2, 0xB1, 0xD4, 0xD3, 0xD2, 0xD1, 0xC4, 0xC3, 0xC2, 0xC1,  // EBX EDX ECX
      0xA4, 0xA3, 0xA2, 0xA1,                                                  // EAX
      0x43, 0x02,                                                              // carry, zero
      0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44,                          // ES DS FS GS
  };
  for (int i = 0; i < 42; ++i) EXPECT_EQ(p[i], expected[i]) << "offset " << i;
  for (int i = 42; i < 50; ++i) EXPECT_EQ(p[i], i + 1) << "offset " << i;  // IP CS SP SS

  g_setCarry = false;
  pc::int386(0x31, r);
  EXPECT_EQ(p[32], 0x42);  // carry cleared, the rest kept
}

TEST_F(MachineTest, RealModeCallRefusesBadStructuresAndItself) {
  for (uint32_t bad : {0u, pc::memSize() - 49, 0xFFFFFFF0u}) {
    pc::Regs r;
    r.eax = 0x0300;
    r.ebx = 0x10;
    r.edi = bad;
    pc::int386(0x31, r);
    EXPECT_TRUE(r.carry) << std::hex << bad;
  }
  RealModeCall c;
  c.eax = 0x0100;
  EXPECT_FALSE(pctest::realModeInt(0x31, c));
  // A vector without a real-mode service answers with carry in the structure.
  c = RealModeCall{};
  ASSERT_TRUE(pctest::realModeInt(0x77, c));
  EXPECT_EQ(c.flags & 1, 1);
}

TEST_F(MachineTest, RealModeCallCarriesTheZeroFlagBack) {
  RealModeCall c;
  c.eax = 0x1100;  // keyboard: is a key waiting?
  ASSERT_TRUE(pctest::realModeInt(0x16, c));
  EXPECT_EQ(c.flags & 0x40, 0x40);  // none
}

TEST_F(MachineTest, LockingSucceedsAndUnknownFunctionsFail) {
  EXPECT_FALSE(dpmi(0x0600).carry);
  EXPECT_FALSE(dpmi(0x0601).carry);
  pc::Regs r = dpmi(0x0999);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax(), 0x8001);
}

}  // namespace
