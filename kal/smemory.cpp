// The allocator's set-up, best-fit allocation with splitting and merging, in-place resizing and
// the final reset, all kept in two fixed 256-row tables on the host.
#include "kal/smemory.h"

#include <cstring>

#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/pc.h"

mem_block memory_blocks[kMemoryTableRows];
mem_arena memory_arenas[kMemoryTableRows];
TqMemoryAvailable _lqMemoryAvailable = {0, 0, 0, 0, 0xFFFFFFFFu};

namespace {

// DOS refuses blocks of 640 KB or more outright; the largest it can give is one KB less.
constexpr ULONG kDosLargestRequest = 655360 - 1024;
// The system blocks the set-up may take: always well inside the table, so that rows stay spare
// for splitting.
constexpr SLONG kMaxSystemBlocks = 64;

// The machine the tables were built on; a rebooted machine makes them stale.
const UBYTE* g_machine = nullptr;

// DPMI 0100h: a DOS block of whole paragraphs. On failure DOS reports its largest block instead.
bool dosAlloc(ULONG paragraphs, UWORD& segment, UWORD& selector, ULONG& largestBytes) {
  pc::Regs r;
  r.eax = 0x0100;
  r.ebx = paragraphs;
  pc::int386(0x31, r);
  if (r.carry) {
    largestBytes = ULONG(r.bx()) * 16;
    return false;
  }
  segment = r.ax();
  selector = r.dx();
  return true;
}

void dosFree(ULONG selector) {
  pc::Regs r;
  r.eax = 0x0101;
  r.edx = selector;
  pc::int386(0x31, r);
}

void forgetTables() {
  std::memset(memory_blocks, 0, sizeof memory_blocks);
  std::memset(memory_arenas, 0, sizeof memory_arenas);
  g_machine = nullptr;
  LqMemoryCheck();
}

// True while the machine still has every system block handed to the allocator.
bool blocksStillOurs() {
  if (!pc::booted() || pc::memBase() != g_machine) return false;
  for (SLONG r = 0; r < kMemoryTableRows && memory_blocks[r].Size; ++r) {
    const mem_block& b = memory_blocks[r];
    if (!pc::memContains(b.Pointer)) return false;
    ULONG linear = pc::memLinear(b.Pointer);
    if (b.Selector) {
      UWORD segment = 0;
      ULONG paragraphs = 0;
      if (!pc::dosSelectorBlock(UWORD(b.Selector), segment, paragraphs) || ULONG(segment) * 16 != linear ||
          paragraphs * 16 < b.Size)
        return false;
    } else if (pc::xmsBlockSize(linear) < b.Size) {
      return false;
    }
  }
  return true;
}

// Tables of a machine that has since been shut down or rebooted describe nothing any more.
void dropStaleTables() {
  if (memory_blocks[0].Size && !blocksStillOurs()) forgetTables();
}

mem_arena* findSpare() {
  for (auto& a : memory_arenas)
    if (a.Size == 0) return &a;
  return nullptr;
}

// The arena that starts at p: any arena, or only one in use.
mem_arena* findArena(const void* p, bool usedOnly) {
  if (!p || !memory_blocks[0].Size) return nullptr;
  for (mem_arena* a = &memory_arenas[0]; a; a = a->Child)
    if (a->Pointer == p && (a->Used || !usedOnly)) return a;
  return nullptr;
}

mem_arena* findUsed(const void* p) { return findArena(p, true); }

bool isLow(const mem_arena* a) { return memory_blocks[a->Section].Selector != 0; }

void linkAfter(mem_arena* a, mem_arena* n) {
  n->Parent = a;
  n->Child = a->Child;
  if (a->Child) a->Child->Parent = n;
  a->Child = n;
}

void unlink(mem_arena* a) {
  if (a->Parent) a->Parent->Child = a->Child;
  if (a->Child) a->Child->Parent = a->Parent;
  std::memset(a, 0, sizeof *a);
}

// Cuts arena a to size bytes; the rest becomes the free arena `spare` right after it.
void split(mem_arena* a, ULONG size, mem_arena* spare) {
  spare->Pointer = a->Pointer + size;
  spare->Size = a->Size - size;
  spare->Used = 0;
  spare->Section = a->Section;
  linkAfter(a, spare);
  a->Size = size;
}

// Best fit among the free arenas of one kind of memory; the first of equal sizes wins.
void* allocFrom(ULONG size, bool low) {
  mem_arena* best = nullptr;
  for (mem_arena* a = &memory_arenas[0]; a; a = a->Child) {
    if (a->Used || isLow(a) != low || a->Size < size) continue;
    if (!best || a->Size < best->Size) best = a;
  }
  if (!best) return nullptr;
  if (best->Size != size) {
    mem_arena* spare = findSpare();
    if (!spare) return nullptr;
    split(best, size, spare);
  }
  best->Used = 1;
  std::memset(best->Pointer, 0, size);
  LqMemoryCheck();
  return best->Pointer;
}

bool readyForUse() {
  dropStaleTables();
  return LqMemorySetup() == 1;
}

// Sizes round up to whole words (or paragraphs); a size whose rounding wraps gives 0. A size of
// 0 gets one unit: an arena of no size would read as a spare row and be handed out twice.
ULONG roundUp(ULONG size, ULONG unit) {
  if (size > 0xFFFFFFFFu - (unit - 1)) return 0;
  size = (size + unit - 1) & ~(unit - 1);
  return size ? size : unit;
}

}  // namespace

SLONG LqMemorySetup() {
  dropStaleTables();
  if (memory_blocks[0].Size) return 1;
  if (!pc::booted() || !pc::memBase()) return -1;

  // A reserve held during the set-up keeps some DOS memory free for others afterwards.
  UWORD segment = 0, selector = 0;
  ULONG largest = 0;
  bool haveReserve = dosAlloc(kMemoryDosReserve / 16, segment, selector, largest);
  UWORD reserveSelector = selector;

  std::memset(memory_blocks, 0, sizeof memory_blocks);
  std::memset(memory_arenas, 0, sizeof memory_arenas);
  SLONG rows = 0;

  // DOS memory: the largest block DOS offers, in whole KB, a bounded number of times.
  for (ULONG taken = 0; taken < kMemoryDosBlocks && rows < kMaxSystemBlocks; ++taken) {
    // A request for 1 MB cannot succeed; it tells the largest block there is.
    if (dosAlloc(0xFFFF, segment, selector, largest)) {
      dosFree(selector);
      break;
    }
    ULONG n = largest < kDosLargestRequest ? largest : kDosLargestRequest;
    n &= ~ULONG(1023);
    if (n < 1024 || !dosAlloc(n / 16, segment, selector, largest)) break;
    UBYTE* p = pc::memPtr(ULONG(segment) * 16, n);
    if (!p) {
      dosFree(selector);
      break;
    }
    memory_blocks[rows++] = mem_block{p, selector, n};
  }

  // Extended memory: a bounded total, in a few large blocks of whole pages.
  ULONG total = 0;
  while (total < kMemoryExtendedTotal && rows < kMaxSystemBlocks) {
    ULONG n = kMemoryExtendedTotal - total;
    if (n > kMemoryExtendedBlock) n = kMemoryExtendedBlock;
    ULONG free = pc::xmsLargestFree();
    if (n > free) n = free;
    n &= ~ULONG(4095);
    if (n < 4096) break;
    ULONG linear = pc::xmsAlloc(n);
    if (!linear) break;
    UBYTE* p = pc::memPtr(linear, n);
    if (!p) {
      pc::xmsFree(linear);
      break;
    }
    memory_blocks[rows++] = mem_block{p, 0, n};
    total += n;
  }

  // Rows in address order: conventional memory first, then extended memory.
  for (SLONG i = 1; i < rows; ++i)
    for (SLONG j = i; j > 0 && memory_blocks[j].Pointer < memory_blocks[j - 1].Pointer; --j) {
      mem_block t = memory_blocks[j];
      memory_blocks[j] = memory_blocks[j - 1];
      memory_blocks[j - 1] = t;
    }
  for (SLONG r = 0; r < rows; ++r) {
    mem_arena& a = memory_arenas[r];
    a.Pointer = memory_blocks[r].Pointer;
    a.Size = memory_blocks[r].Size;
    a.Section = UBYTE(r);
    a.Used = 0;
    a.Parent = r > 0 ? &memory_arenas[r - 1] : nullptr;
    a.Child = r + 1 < rows ? &memory_arenas[r + 1] : nullptr;
  }

  if (haveReserve) dosFree(reserveSelector);
  g_machine = rows ? pc::memBase() : nullptr;
  LqMemoryCheck();
  return rows ? 1 : -1;
}

void* LqMemoryAlloc(ULONG size) {
  ULONG rounded = roundUp(size, 4);
  if (!rounded || !readyForUse()) return nullptr;
  if (void* p = allocFrom(rounded, false)) return p;
  return LqMemoryAllocLow(size);
}

void* LqMemoryAllocLow(ULONG size) {
  ULONG rounded = roundUp(size, 16);
  if (!rounded || !readyForUse()) return nullptr;
  return allocFrom(rounded, true);
}

SLONG LqMemoryFree(void* p) {
  dropStaleTables();
  // Any arena start will do: freeing a block twice, while it still starts a free arena, changes
  // nothing and is not refused.
  mem_arena* a = findArena(p, false);
  if (!a) return -1;
  a->Used = 0;
  // Free neighbours join, but never across the edge of a system block.
  for (mem_arena* m = memory_arenas[0].Child; m;) {
    mem_arena* next = m->Child;
    mem_arena* prev = m->Parent;
    if (!m->Used && prev && !prev->Used && prev->Section == m->Section) {
      prev->Size += m->Size;
      unlink(m);
    }
    m = next;
  }
  LqMemoryCheck();
  return 1;
}

SLONG LqMemoryGrow(void* p, ULONG size) {
  dropStaleTables();
  ULONG want = roundUp(size, 4);
  mem_arena* a = findUsed(p);
  if (!a || !want) return -1;
  if (a->Size == want) return 1;
  if (a->Size > want) return 0;
  mem_arena* next = a->Child;
  ULONG missing = want - a->Size;
  if (!next || next->Used || next->Section != a->Section || next->Size < missing) return -1;
  UBYTE* added = a->Pointer + a->Size;
  if (next->Size == missing) {
    unlink(next);
  } else {
    next->Pointer += missing;
    next->Size -= missing;
  }
  a->Size = want;
  std::memset(added, 0, missing);  // the grown part reads as zero, like a fresh allocation
  LqMemoryCheck();
  return 1;
}

SLONG LqMemoryShrink(void* p, ULONG size) {
  dropStaleTables();
  ULONG want = roundUp(size, 4);
  mem_arena* a = findUsed(p);
  if (!a || !want) return -1;
  if (a->Size == want) return 1;
  if (a->Size < want) return -1;
  // The tail is split off as in an allocation, then a free arena after it in the same system
  // block joins it and its row becomes spare.
  mem_arena* tail = findSpare();
  // No row to describe the freed tail: the block keeps its size, and says so, rather than have
  // its caller count memory it still holds as given back.
  if (!tail) return -1;
  split(a, want, tail);
  mem_arena* next = tail->Child;
  if (next && !next->Used && next->Section == tail->Section) {
    tail->Size += next->Size;
    unlink(next);
  }
  LqMemoryCheck();
  return 1;
}

SLONG LqMemoryCheck() {
  TqMemoryAvailable m = {0, 0, 0, 0, 0xFFFFFFFFu};
  for (SLONG r = 0; r < kMemoryTableRows && memory_blocks[r].Size; ++r) m.TotalBytes += memory_blocks[r].Size;
  if (memory_blocks[0].Size) {
    for (const mem_arena* a = &memory_arenas[0]; a; a = a->Child) {
      if (a->Used) {
        m.TotalBytesUsed += a->Size;
        continue;
      }
      m.TotalBytesFree += a->Size;
      if (a->Size > m.LargestBlock) m.LargestBlock = a->Size;
      if (a->Size < m.SmallestBlock) m.SmallestBlock = a->Size;
    }
  }
  m.TotalBytes &= ~ULONG(3);
  m.TotalBytesFree &= ~ULONG(3);
  m.TotalBytesUsed &= ~ULONG(3);
  m.LargestBlock &= ~ULONG(3);
  if (m.SmallestBlock != 0xFFFFFFFFu) m.SmallestBlock &= ~ULONG(3);  // all bits set: no free arena
  _lqMemoryAvailable = m;
  return 1;
}

SLONG LqMemoryReset() {
  // Blocks of a machine that is gone are only forgotten.
  if (memory_blocks[0].Size && blocksStillOurs()) {
    for (SLONG r = 0; r < kMemoryTableRows && memory_blocks[r].Size; ++r) {
      const mem_block& b = memory_blocks[r];
      if (b.Selector)
        dosFree(b.Selector);
      else if (pc::memContains(b.Pointer))
        pc::xmsFree(pc::memLinear(b.Pointer));
    }
  }
  forgetTables();
  return 1;
}

ULONG LqMemoryCopy(void* dst, const void* src, ULONG n) {
  // Forward, a word at a time: an overlapping copy to a higher address repeats the source's
  // first words, as the original routine does.
  auto* d = static_cast<UBYTE*>(dst);
  auto* s = static_cast<const UBYTE*>(src);
  ULONG i = 0;
  for (; i + 4 <= n; i += 4) {
    ULONG w;
    std::memcpy(&w, s + i, 4);
    std::memcpy(d + i, &w, 4);
  }
  for (; i < n; ++i) d[i] = s[i];
  return n;
}

SLONG LqMemorySet(void* p, UBYTE value, ULONG n) {
  if (n) std::memset(p, value, n);
  return 1;
}
