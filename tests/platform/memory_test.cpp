// Machine memory: address checks, the extended heap and the conventional DOS blocks.
#include "platform/memory.h"

#include <gtest/gtest.h>

namespace {

class MemoryTest : public ::testing::Test {
 protected:
  // memoryInit() with no size gives 64 MB (checked below) and zeroes memory, so each test starts
  // from an empty machine and an empty heap.
  void SetUp() override { pc::memoryInit(); }
};

TEST_F(MemoryTest, AddressChecksAtTheTopOfMemory) {
  ASSERT_EQ(pc::memSize(), 64u << 20);
  struct Case {
    uint32_t linear, length;
    bool valid;
  };
  // 3FFFFFFh is the last byte of 64 MB. A zero length is valid only when the start lies inside
  // memory. The FFFFFFFFh cases would wrap to small sums in 32 bits, and they must still be
  // refused.
  const Case cases[] = {
      {0, 1, true},           {0x3FFFFFF, 1, true},  {0x3FFFFFF, 0, true},
      {0x3FFFFFF, 2, false},  {0x4000000, 0, false}, {0x3FFFFF0, 16, true},
      {0xFFFFFFFF, 2, false}, {1, 0xFFFFFFFF, false}, {0, 0x4000000, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::memValid(c.linear, c.length), c.valid) << std::hex << c.linear << " " << c.length;
  // Linear 0 yields null even though memValid(0, 1) holds, so Ptr32 with address 0 also reads as
  // null.
  EXPECT_EQ(pc::memPtr(0), nullptr);
  EXPECT_EQ(pc::memPtr(0x3FFFFFF, 2), nullptr);
  EXPECT_EQ(pc::memPtr(0x1234, 4), pc::memBase() + 0x1234);
}

TEST_F(MemoryTest, PointersConvertBothWaysAndMemoryStartsZero) {
  uint8_t* p = pc::memPtr(0xA0000, 0x10000);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(pc::memLinear(p + 5), 0xA0005u);
  EXPECT_EQ(pc::memLinear(nullptr), 0u);
  // The end of a buffer reaching the top of memory converts; it is not inside memory.
  EXPECT_EQ(pc::memLinear(pc::memBase() + pc::memSize()), pc::memSize());
  EXPECT_FALSE(pc::memContains(pc::memBase() + pc::memSize()));
  EXPECT_TRUE(pc::memContains(p));
  int local = 0;
  // A host stack variable is not machine memory; memLinear on it stops the program (see the next
  // test).
  EXPECT_FALSE(pc::memContains(&local));

  p[3] = 0x5A;
  pc::memoryInit();
  EXPECT_EQ(pc::memPtr(0xA0003)[0], 0);

  struct Rec {
    uint32_t a;
  };
  auto* r = reinterpret_cast<Rec*>(pc::memPtr(0x20000, sizeof(Rec)));
  r->a = 77;
  pc::Ptr32<Rec> ptr = pc::Ptr32<Rec>::from(r);
  EXPECT_EQ(ptr.addr, 0x20000u);
  EXPECT_EQ(ptr->a, 77u);
  EXPECT_FALSE(pc::Ptr32<Rec>{0});
  // 7FFFFFFFh lies past the 64 MB, so get() returns null instead of a pointer.
  EXPECT_EQ((pc::Ptr32<Rec>{0x7FFFFFFF}.get()), nullptr);
}

TEST_F(MemoryTest, ForeignPointerStopsWithAMessage) {
  int local = 0;
  EXPECT_DEATH(pc::memLinear(&local), "outside machine memory");
}

TEST_F(MemoryTest, SizeIsRoundedAndNeverBelowTheFirstMegabyte) {
  // The extended heap begins at 16 MB. A 1 MB machine has none, and 16 MB + 1 rounds up to the
  // next 16 bytes, leaving exactly 16 bytes of heap.
  pc::memoryInit(0);
  EXPECT_EQ(pc::memSize(), 0x100000u);
  EXPECT_EQ(pc::xmsLargestFree(), 0u);
  EXPECT_EQ(pc::xmsAlloc(16), 0u);
  pc::memoryInit((16u << 20) + 1);
  EXPECT_EQ(pc::memSize(), (16u << 20) + 16);
  EXPECT_EQ(pc::xmsLargestFree(), 16u);
}

TEST_F(MemoryTest, ExtendedHeapIsFirstFitAlignedAndMerges) {
  // The heap spans 64 MB minus the first 16 MB, which is 48 MB.
  EXPECT_EQ(pc::xmsLargestFree(), 48u << 20);
  uint32_t a = pc::xmsAlloc(1);
  uint32_t b = pc::xmsAlloc(100);
  uint32_t c = pc::xmsAlloc(16);
  EXPECT_EQ(a, 0x1000000u);
  EXPECT_EQ(b, 0x1000010u);  // a took 16 bytes
  EXPECT_EQ(c, 0x1000080u);  // 100 rounds to 112
  EXPECT_EQ(pc::xmsBlockSize(b), 112u);

  EXPECT_TRUE(pc::xmsFree(b));
  EXPECT_FALSE(pc::xmsFree(b));          // twice
  EXPECT_FALSE(pc::xmsFree(a + 8));      // inside a block
  EXPECT_FALSE(pc::xmsFree(0x2000000));  // never handed out
  // 113 rounds to 128, which is larger than the 112-byte hole, so first fit places it just past c
  // (1000080h + 16).
  EXPECT_EQ(pc::xmsAlloc(113), 0x1000090u);  // does not fit the 112-byte hole
  EXPECT_TRUE(pc::xmsFree(a));
  // a and b's room now form one 128-byte run at the bottom.
  EXPECT_EQ(pc::xmsAlloc(128), 0x1000000u);
}

TEST_F(MemoryTest, ExtendedHeapRefusesWhatCannotFit) {
  EXPECT_EQ(pc::xmsAlloc(0), 0u);
  // Rounding FFFFFFFFh up to 16 bytes must not wrap to a small size.
  EXPECT_EQ(pc::xmsAlloc(0xFFFFFFFF), 0u);
  EXPECT_EQ(pc::xmsAlloc((48u << 20) + 1), 0u);
  uint32_t all = pc::xmsAlloc(48u << 20);
  EXPECT_EQ(all, 0x1000000u);
  EXPECT_EQ(pc::xmsLargestFree(), 0u);
  EXPECT_EQ(pc::xmsAlloc(1), 0u);
  EXPECT_TRUE(pc::xmsFree(all));
  EXPECT_EQ(pc::xmsLargestFree(), 48u << 20);
}

TEST_F(MemoryTest, ExtendedBlocksGrowAndShrinkInPlace) {
  uint32_t a = pc::xmsAlloc(32);
  uint32_t b = pc::xmsAlloc(32);
  // a is at 1000000h and b at 1000020h, so growing a to 48 bytes needs b's room.
  EXPECT_FALSE(pc::xmsResize(a, 48));  // b is in the way
  EXPECT_TRUE(pc::xmsFree(b));
  // 50 rounds to 64, which takes b's freed room.
  EXPECT_TRUE(pc::xmsResize(a, 50));
  EXPECT_EQ(pc::xmsBlockSize(a), 64u);
  EXPECT_TRUE(pc::xmsResize(a, 16));
  EXPECT_EQ(pc::xmsAlloc(16), a + 16);
  EXPECT_FALSE(pc::xmsResize(a, 0));
  // a + 32 lies in the free room left after a shrank to 16 bytes.
  EXPECT_FALSE(pc::xmsResize(a + 16 + 16, 32));  // starts no block
  // Only a's 16 bytes and the 16-byte block after it remain in use.
  EXPECT_EQ(pc::xmsLargestFree(), (48u << 20) - 32);
}

// Conventional memory from 1000h:0 to A000h:0 is 9000h paragraphs.
TEST_F(MemoryTest, DosBlocksAllocateFreeAndReportTheLargest) {
  uint16_t seg = 0, sel = 0, largest = 0;
  ASSERT_TRUE(pc::dosAllocParagraphs(0x100, seg, sel, largest));
  EXPECT_EQ(seg, 0x1000);
  // 9000h minus the 100h just taken leaves 8F00h.
  EXPECT_EQ(largest, 0x8F00);
  uint16_t seg2 = 0, sel2 = 0;
  ASSERT_TRUE(pc::dosAllocParagraphs(0x200, seg2, sel2, largest));
  EXPECT_EQ(seg2, 0x1100);
  EXPECT_NE(sel2, sel);
  EXPECT_EQ(largest, 0x8D00);

  largest = 0;
  // A refused request still reports the largest free block.
  EXPECT_FALSE(pc::dosAllocParagraphs(0, seg, sel, largest));
  EXPECT_EQ(largest, 0x8D00);
  largest = 0;
  EXPECT_FALSE(pc::dosAllocParagraphs(0x8D01, seg, sel, largest));
  EXPECT_EQ(largest, 0x8D00);
  EXPECT_FALSE(pc::dosAllocParagraphs(0x10000, seg, sel, largest));

  uint16_t bseg = 0;
  uint32_t paras = 0;
  ASSERT_TRUE(pc::dosSelectorBlock(sel2, bseg, paras));
  EXPECT_EQ(bseg, 0x1100);
  EXPECT_EQ(paras, 0x200u);

  EXPECT_TRUE(pc::dosFreeSelector(sel));
  EXPECT_FALSE(pc::dosFreeSelector(sel));
  EXPECT_FALSE(pc::dosFreeSelector(0x1234));
  EXPECT_FALSE(pc::dosSelectorBlock(sel, bseg, paras));
  // The freed room at the bottom is taken first, under the freed selector.
  uint16_t seg3 = 0, sel3 = 0;
  ASSERT_TRUE(pc::dosAllocParagraphs(0x80, seg3, sel3, largest));
  EXPECT_EQ(seg3, 0x1000);
  EXPECT_EQ(sel3, sel);

  EXPECT_TRUE(pc::dosFreeSelector(sel3));
  EXPECT_TRUE(pc::dosFreeSelector(sel2));
  // Every block is free again, so the freed runs have merged back into one run of 9000h
  // paragraphs.
  EXPECT_EQ(pc::dosLargestFree(), 0x9000);
  ASSERT_TRUE(pc::dosAllocParagraphs(0x9000, seg, sel, largest));
  EXPECT_EQ(seg, 0x1000);
  EXPECT_EQ(largest, 0);
}

TEST_F(MemoryTest, DosBlockBetweenTwoFreedNeighboursMergesAllThree) {
  uint16_t s[3], sel[3], largest = 0;
  // The three blocks sit at 1000h, 2000h and 3000h, leaving 6000h paragraphs above them.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(pc::dosAllocParagraphs(0x1000, s[i], sel[i], largest));
  EXPECT_EQ(largest, 0x6000);
  EXPECT_TRUE(pc::dosFreeSelector(sel[0]));
  EXPECT_TRUE(pc::dosFreeSelector(sel[2]));
  EXPECT_EQ(pc::dosLargestFree(), 0x7000);  // the top block joined the rest
  EXPECT_TRUE(pc::dosFreeSelector(sel[1]));
  // The middle block joins the 1000h run below and the 7000h run above it: 1000h + 1000h + 7000h =
  // 9000h.
  EXPECT_EQ(pc::dosLargestFree(), 0x9000);
}

}  // namespace
