// Tests of the allocator: the system blocks it takes, best fit, splitting, merging within one
// system block, rounding, zeroing, DOS memory, resizing in place and the final reset.
#include <cstring>

#include "kal/smemory.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"

namespace {

// A fresh 64 MB machine has 576 KB of DOS memory from 10000h and 48 MB of extended memory from
// 16 MB. The set-up holds 64 KB of DOS memory back, takes the remaining 512 KB as one block at
// 20000h and two extended blocks of 16 MB, and gives the 64 KB back.
constexpr ULONG kDosBlock = 524288;
constexpr ULONG kExtBlock = 16777216;

class MemoryTest : public LqMachineTest {
 protected:
  static ULONG linear(const void* p) { return pc::memLinear(p); }
  static SLONG arenaCount() {
    SLONG n = 0;
    for (const mem_arena* a = &memory_arenas[0]; a; a = a->Child) ++n;
    return n;
  }
  static const mem_arena* arenaAt(const void* p) {
    for (const mem_arena* a = &memory_arenas[0]; a; a = a->Child)
      if (a->Pointer == p) return a;
    return nullptr;
  }
  // The largest DOS block left for others, in bytes.
  static ULONG dosLargestFree() {
    pc::Regs r;
    r.eax = 0x0100;
    r.ebx = 0xFFFF;
    pc::int386(0x31, r);
    EXPECT_TRUE(r.carry);
    return ULONG(r.bx()) * 16;
  }
};

TEST_F(MemoryTest, SetupTakesABoundedSetOfSystemBlocksInAddressOrder) {
  ASSERT_EQ(LqMemorySetup(), 1);
  EXPECT_EQ(linear(memory_blocks[0].Pointer), 0x20000u);
  EXPECT_EQ(memory_blocks[0].Size, kDosBlock);
  EXPECT_NE(memory_blocks[0].Selector, 0u);
  EXPECT_EQ(linear(memory_blocks[1].Pointer), 0x1000000u);
  EXPECT_EQ(memory_blocks[1].Size, kExtBlock);
  EXPECT_EQ(memory_blocks[1].Selector, 0u);
  EXPECT_EQ(linear(memory_blocks[2].Pointer), 0x2000000u);
  EXPECT_EQ(memory_blocks[2].Size, kExtBlock);
  EXPECT_EQ(memory_blocks[3].Size, 0u);

  // One free arena per block, linked in row order.
  EXPECT_EQ(memory_arenas[0].Child, &memory_arenas[1]);
  EXPECT_EQ(memory_arenas[1].Child, &memory_arenas[2]);
  EXPECT_EQ(memory_arenas[2].Child, nullptr);
  EXPECT_EQ(memory_arenas[2].Parent, &memory_arenas[1]);
  EXPECT_EQ(memory_arenas[2].Section, 2);

  EXPECT_EQ(_lqMemoryAvailable.TotalBytes, 34078720u);
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesFree, 34078720u);
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesUsed, 0u);
  EXPECT_EQ(_lqMemoryAvailable.LargestBlock, kExtBlock);
  EXPECT_EQ(_lqMemoryAvailable.SmallestBlock, kDosBlock);

  // The reserve is free again for others, and half the extended memory was never touched.
  EXPECT_EQ(dosLargestFree(), 65536u);
  EXPECT_EQ(pc::xmsLargestFree(), kExtBlock);

  // Later calls change nothing.
  EXPECT_EQ(LqMemorySetup(), 1);
  EXPECT_EQ(memory_blocks[3].Size, 0u);
}

TEST_F(MemoryTest, AllocOfOneByteGivesFourZeroedBytesAndSplitsTheFirstOfEqualArenas) {
  auto* p = static_cast<UBYTE*>(LqMemoryAlloc(1));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(linear(p), 0x1000000u);  // the first of the two equal 16 MB arenas
  EXPECT_EQ(memory_arenas[1].Size, 4u);
  EXPECT_EQ(memory_arenas[1].Used, 1);
  // The first spare row describes the rest, linked right after it.
  EXPECT_EQ(memory_arenas[1].Child, &memory_arenas[3]);
  EXPECT_EQ(memory_arenas[3].Pointer, p + 4);
  EXPECT_EQ(memory_arenas[3].Size, kExtBlock - 4);
  EXPECT_EQ(memory_arenas[3].Child, &memory_arenas[2]);
  EXPECT_EQ(memory_arenas[3].Section, 1);
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesUsed, 4u);

  // Memory handed out again is zero whatever it held.
  std::memset(p, 0xFF, 4);
  p[4] = 0xEE;
  ASSERT_EQ(LqMemoryFree(p), 1);
  auto* q = static_cast<UBYTE*>(LqMemoryAlloc(5));
  ASSERT_EQ(q, p);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(q[i], 0) << i;
}

TEST_F(MemoryTest, SizesRoundUpToWordsAndLowMemoryToParagraphs) {
  struct Case {
    bool low;
    ULONG asked, arena;
  };
  const Case cases[] = {{false, 0, 4}, {false, 1, 4},   {false, 4, 4},    {false, 5, 8},
                        {false, 13, 16}, {true, 1, 16}, {true, 16, 16},  {true, 17, 32}};
  for (const Case& c : cases) {
    void* p = c.low ? LqMemoryAllocLow(c.asked) : LqMemoryAlloc(c.asked);
    ASSERT_NE(p, nullptr);
    const mem_arena* a = arenaAt(p);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Size, c.arena) << (c.low ? "low " : "") << c.asked;
    if (c.low) {
      EXPECT_GE(linear(p), 0x20000u);
      EXPECT_LT(linear(p) + c.arena, 0xA0000u);
    } else {
      EXPECT_GE(linear(p), 0x1000000u);
    }
  }
}

TEST_F(MemoryTest, BestFitTakesTheSmallestFreeArenaAndTheFirstOfEqualOnes) {
  auto* a = static_cast<UBYTE*>(LqMemoryAlloc(100));
  auto* b = static_cast<UBYTE*>(LqMemoryAlloc(200));
  auto* c = static_cast<UBYTE*>(LqMemoryAlloc(100));
  auto* d = static_cast<UBYTE*>(LqMemoryAlloc(300));
  auto* e = static_cast<UBYTE*>(LqMemoryAlloc(64));
  auto* f = static_cast<UBYTE*>(LqMemoryAlloc(8));
  ASSERT_TRUE(a && b && c && d && e && f);
  EXPECT_EQ(b, a + 100);
  EXPECT_EQ(f, e + 64);
  ASSERT_EQ(LqMemoryFree(a), 1);
  ASSERT_EQ(LqMemoryFree(c), 1);
  ASSERT_EQ(LqMemoryFree(e), 1);
  // Free arenas now: a 100, c 100, e 64, the rest of the block, the second block, DOS memory.
  EXPECT_EQ(LqMemoryAlloc(60), e);       // smallest that fits, split
  EXPECT_EQ(arenaAt(e + 60)->Size, 4u);
  EXPECT_EQ(LqMemoryAlloc(100), a);      // equal sizes: the first in the list
  EXPECT_EQ(LqMemoryAlloc(100), c);
  EXPECT_EQ(LqMemoryAlloc(4), e + 60);   // exact fit, no split
}

TEST_F(MemoryTest, FreedNeighboursMergeIntoOneArena) {
  auto* a = static_cast<UBYTE*>(LqMemoryAlloc(100));
  auto* b = static_cast<UBYTE*>(LqMemoryAlloc(200));
  auto* c = static_cast<UBYTE*>(LqMemoryAlloc(40));
  ASSERT_TRUE(a && b && c);
  SLONG before = arenaCount();
  ASSERT_EQ(LqMemoryFree(a), 1);
  ASSERT_EQ(LqMemoryFree(b), 1);
  const mem_arena* joined = arenaAt(a);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->Used, 0);
  EXPECT_EQ(joined->Size, 300u);
  EXPECT_EQ(joined->Child->Pointer, c);
  EXPECT_EQ(arenaCount(), before - 1);
  // Freeing c joins all three with the free rest of the block.
  ASSERT_EQ(LqMemoryFree(c), 1);
  EXPECT_EQ(arenaAt(a)->Size, kExtBlock);
  EXPECT_EQ(arenaCount(), 3);
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesUsed, 0u);
}

TEST_F(MemoryTest, NeighboursInDifferentSystemBlocksNeverMerge) {
  // The two extended blocks touch in memory: 16 MB + 16 MB = 32 MB, the start of the second.
  void* first = LqMemoryAlloc(kExtBlock);
  void* second = LqMemoryAlloc(kExtBlock);
  ASSERT_EQ(linear(first), 0x1000000u);
  ASSERT_EQ(linear(second), 0x2000000u);
  EXPECT_EQ(arenaCount(), 3);  // exact fits: nothing split
  ASSERT_EQ(LqMemoryFree(first), 1);
  ASSERT_EQ(LqMemoryFree(second), 1);
  EXPECT_EQ(arenaCount(), 3);
  EXPECT_EQ(_lqMemoryAvailable.LargestBlock, kExtBlock);
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesFree, 34078720u);
}

TEST_F(MemoryTest, FallsBackToDosMemoryWhenExtendedMemoryIsFull) {
  ASSERT_NE(LqMemoryAlloc(kExtBlock), nullptr);
  ASSERT_NE(LqMemoryAlloc(kExtBlock), nullptr);
  auto* p = LqMemoryAlloc(100);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(linear(p), 0x20000u);
  EXPECT_EQ(arenaAt(p)->Size, 112u);  // rounded as DOS memory is
  EXPECT_EQ(LqMemoryAlloc(kDosBlock), nullptr);
}

TEST_F(MemoryTest, RequestsBeyondThePoolOrWhoseRoundingWrapsFailCleanly) {
  ASSERT_EQ(LqMemorySetup(), 1);
  const ULONG sizes[] = {kExtBlock + 4, 0x40000000u, 0xFFFFFFFDu, 0xFFFFFFFFu};
  for (ULONG s : sizes) EXPECT_EQ(LqMemoryAlloc(s), nullptr) << s;
  const ULONG lowSizes[] = {kDosBlock + 16, 0xFFFFFFF1u, 0xFFFFFFFFu};
  for (ULONG s : lowSizes) EXPECT_EQ(LqMemoryAllocLow(s), nullptr) << s;
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesUsed, 0u);
  EXPECT_EQ(arenaCount(), 3);
}

TEST_F(MemoryTest, FreeRefusesWhatItDidNotHandOut) {
  auto* p = static_cast<UBYTE*>(LqMemoryAlloc(16));
  ASSERT_NE(p, nullptr);
  int local = 0;
  EXPECT_EQ(LqMemoryFree(nullptr), -1);
  EXPECT_EQ(LqMemoryFree(p + 4), -1);
  EXPECT_EQ(LqMemoryFree(&local), -1);
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesUsed, 16u);
  EXPECT_EQ(LqMemoryFree(p), 1);
  // p still starts the free arena that the rest of its block joined: a second free is harmless.
  EXPECT_EQ(LqMemoryFree(p), 1);
  EXPECT_EQ(arenaCount(), 3);
  EXPECT_EQ(arenaAt(p)->Size, kExtBlock);
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesFree, 34078720u);

  // Once the block has joined a free arena before it, its pointer starts no arena any more.
  auto* q = static_cast<UBYTE*>(LqMemoryAlloc(16));
  auto* r = static_cast<UBYTE*>(LqMemoryAlloc(16));
  ASSERT_EQ(q, p);
  ASSERT_EQ(r, p + 16);
  ASSERT_EQ(LqMemoryFree(q), 1);
  ASSERT_EQ(LqMemoryFree(r), 1);
  EXPECT_EQ(LqMemoryFree(r), -1);
  EXPECT_EQ(arenaCount(), 3);
}

TEST_F(MemoryTest, ResetGivesEverythingBackAndTheNextAllocationSetsUpAgain) {
  ASSERT_NE(LqMemoryAlloc(1000), nullptr);
  ASSERT_NE(LqMemoryAllocLow(1000), nullptr);
  ASSERT_EQ(LqMemoryReset(), 1);
  EXPECT_EQ(memory_blocks[0].Size, 0u);
  EXPECT_EQ(_lqMemoryAvailable.TotalBytes, 0u);
  EXPECT_EQ(_lqMemoryAvailable.SmallestBlock, 0xFFFFFFFFu);
  EXPECT_EQ(pc::xmsLargestFree(), 48u << 20);
  EXPECT_EQ(dosLargestFree(), 589824u);

  auto* p = LqMemoryAlloc(8);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(linear(p), 0x1000000u);
  EXPECT_EQ(memory_blocks[0].Size, kDosBlock);
  EXPECT_EQ(_lqMemoryAvailable.TotalBytes, 34078720u);
}

TEST_F(MemoryTest, TablesOfARebootedMachineAreForgottenNotReused) {
  ASSERT_NE(LqMemoryAlloc(1000), nullptr);
  pc::shutdown();
  pc::bootHeadless(root_.string());
  // The new machine's heap is all free: the allocator takes its blocks again.
  ASSERT_EQ(pc::xmsLargestFree(), 48u << 20);
  void* p = LqMemoryAlloc(8);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(linear(p), 0x1000000u);
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesUsed, 8u);
  EXPECT_EQ(pc::xmsLargestFree(), kExtBlock);
}

TEST_F(MemoryTest, GrowTakesRoomFromAFreeFollowingArenaOnly) {
  auto* a = static_cast<UBYTE*>(LqMemoryAlloc(100));
  auto* b = static_cast<UBYTE*>(LqMemoryAlloc(100));
  auto* c = static_cast<UBYTE*>(LqMemoryAlloc(100));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(LqMemoryGrow(a, 200), -1);  // b is in use
  EXPECT_EQ(LqMemoryGrow(a, 100), 1);
  EXPECT_EQ(LqMemoryGrow(a, 50), 0);
  std::memset(b, 0x77, 100);
  ASSERT_EQ(LqMemoryFree(b), 1);
  EXPECT_EQ(LqMemoryGrow(a, 204), -1);  // 100 bytes free after it, 104 wanted
  EXPECT_EQ(arenaAt(a)->Size, 100u);
  EXPECT_EQ(arenaAt(a)->Used, 1);
  // Exactly the free room: the two become one arena.
  SLONG before = arenaCount();
  EXPECT_EQ(LqMemoryGrow(a, 197), 1);
  EXPECT_EQ(arenaAt(a)->Size, 200u);
  EXPECT_EQ(arenaAt(a)->Child->Pointer, c);
  EXPECT_EQ(arenaCount(), before - 1);
  for (int i = 100; i < 200; ++i) ASSERT_EQ(a[i], 0) << i;
  // More room than needed: the boundary moves up.
  ASSERT_EQ(LqMemoryFree(c), 1);
  EXPECT_EQ(LqMemoryGrow(a, 240), 1);
  EXPECT_EQ(arenaAt(a)->Child->Pointer, a + 240);
  EXPECT_EQ(arenaAt(a)->Child->Size, kExtBlock - 240);
  EXPECT_EQ(LqMemoryGrow(a + 4, 300), -1);
}

TEST_F(MemoryTest, ShrinkSplitsOffTheTailOrGivesItToAFreeNeighbour) {
  auto* a = static_cast<UBYTE*>(LqMemoryAlloc(200));
  auto* b = static_cast<UBYTE*>(LqMemoryAlloc(40));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(LqMemoryShrink(a, 204), -1);
  EXPECT_EQ(LqMemoryShrink(a, 200), 1);
  EXPECT_EQ(LqMemoryShrink(a, 100), 1);
  const mem_arena* tail = arenaAt(a + 100);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail->Used, 0);
  EXPECT_EQ(tail->Size, 100u);
  EXPECT_EQ(tail->Child->Pointer, b);
  // Now the following arena is free: it just grows downward.
  SLONG before = arenaCount();
  EXPECT_EQ(LqMemoryShrink(a, 50), 1);
  EXPECT_EQ(arenaAt(a)->Size, 52u);
  EXPECT_EQ(arenaAt(a + 52)->Size, 148u);
  EXPECT_EQ(arenaCount(), before);
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesUsed, 92u);
}

TEST_F(MemoryTest, ShrinkPutsTheTailInTheFirstSpareRowAndAFreeNeighbourJoinsIt) {
  // Rows: 0-2 the system blocks; a in row 1 (rest in row 3), b takes row 3 (rest in row 4).
  auto* a = static_cast<UBYTE*>(LqMemoryAlloc(200));
  auto* b = static_cast<UBYTE*>(LqMemoryAlloc(40));
  ASSERT_EQ(b, a + 200);
  ASSERT_EQ(memory_arenas[3].Pointer, b);
  // The 100-byte tail goes to row 5, between a and b.
  ASSERT_EQ(LqMemoryShrink(a, 100), 1);
  EXPECT_EQ(memory_arenas[1].Child, &memory_arenas[5]);
  EXPECT_EQ(memory_arenas[5].Pointer, a + 100);
  EXPECT_EQ(memory_arenas[5].Size, 100u);
  EXPECT_EQ(memory_arenas[5].Used, 0);
  EXPECT_EQ(memory_arenas[5].Child, &memory_arenas[3]);
  // The next tail (48 bytes) takes row 6; the free 100 bytes after it join it and row 5 is spare.
  ASSERT_EQ(LqMemoryShrink(a, 50), 1);
  EXPECT_EQ(memory_arenas[1].Size, 52u);
  EXPECT_EQ(memory_arenas[1].Child, &memory_arenas[6]);
  EXPECT_EQ(memory_arenas[6].Pointer, a + 52);
  EXPECT_EQ(memory_arenas[6].Size, 148u);
  EXPECT_EQ(memory_arenas[6].Parent, &memory_arenas[1]);
  EXPECT_EQ(memory_arenas[6].Child, &memory_arenas[3]);
  EXPECT_EQ(memory_arenas[3].Parent, &memory_arenas[6]);
  EXPECT_EQ(memory_arenas[5].Size, 0u);
  // The next split (best fit: the 148 bytes) uses that spare row again.
  EXPECT_EQ(LqMemoryAlloc(8), a + 52);
  EXPECT_EQ(memory_arenas[5].Pointer, a + 60);
  EXPECT_EQ(memory_arenas[5].Size, 140u);
  EXPECT_EQ(memory_arenas[6].Child, &memory_arenas[5]);
}

TEST_F(MemoryTest, WithoutSpareRowsAllocationFailsAndShrinkReportsIt) {
  auto* x = static_cast<UBYTE*>(LqMemoryAlloc(8));
  ASSERT_NE(x, nullptr);
  auto* neighbour = static_cast<UBYTE*>(LqMemoryAlloc(4));  // keeps x's neighbour in use
  ASSERT_EQ(neighbour, x + 8);
  // 256 rows: three system blocks, x, its neighbour, and 251 more before none is spare.
  int more = 0;
  while (LqMemoryAlloc(4)) ++more;
  EXPECT_EQ(more, 251);
  EXPECT_EQ(arenaCount(), 256);
  EXPECT_EQ(LqMemoryShrink(x, 4), -1);
  EXPECT_EQ(arenaAt(x)->Size, 8u);
  // An exact fit needs no row.
  ASSERT_EQ(LqMemoryFree(x), 1);
  EXPECT_EQ(LqMemoryAlloc(8), x);
  // A free neighbour does not help: the tail needs a row of its own before it can join it.
  ASSERT_EQ(LqMemoryFree(neighbour), 1);
  EXPECT_EQ(arenaCount(), 256);
  EXPECT_EQ(LqMemoryShrink(x, 4), -1);
  EXPECT_EQ(arenaAt(x)->Size, 8u);
  EXPECT_EQ(arenaAt(neighbour)->Size, 4u);
}

TEST_F(MemoryTest, CopyMovesWordsForwardThenBytes) {
  for (ULONG n : {0u, 1u, 3u, 4u, 5u, 8u, 11u}) {
    UBYTE src[16], dst[16];
    for (int i = 0; i < 16; ++i) src[i] = UBYTE(i + 1), dst[i] = 0xCC;
    EXPECT_EQ(LqMemoryCopy(dst, src, n), n);
    for (ULONG i = 0; i < 16; ++i) EXPECT_EQ(dst[i], i < n ? UBYTE(i + 1) : 0xCC) << n << " " << i;
  }
  // Overlapping, one byte up: each word is read after the previous word was written.
  char buf[] = "ABCDEFGHIJ";
  LqMemoryCopy(buf + 1, buf, 8);
  EXPECT_STREQ(buf, "AABCDDFGHJ");

  UBYTE fill[9] = {};
  EXPECT_EQ(LqMemorySet(fill, 0x5A, 8), 1);
  EXPECT_EQ(fill[7], 0x5A);
  EXPECT_EQ(fill[8], 0);
}

}  // namespace
