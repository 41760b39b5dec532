// The program's one allocator: system blocks taken once from machine memory (extended memory
// from the extender's heap, conventional memory as DPMI DOS blocks), handed out as best-fit arenas.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

constexpr SLONG kMemoryTableRows = 256;

// One system block: a run of machine memory owned by the allocator until LqMemoryReset.
struct mem_block {
  UBYTE* Pointer;   // host pointer into machine memory
  ULONG Selector;   // DPMI selector of a DOS block; 0 for an extended-memory block
  ULONG Size;       // 0 ends the table
};

// One piece of a system block. The used rows form one doubly linked list from row 0, in address
// order within each system block; a row with Size 0 is spare.
struct mem_arena {
  UBYTE* Pointer;
  ULONG Size;
  mem_arena* Child;   // next arena in the list
  mem_arena* Parent;  // previous arena
  UBYTE Used;
  UBYTE Section;      // row of memory_blocks the arena lies in
};

struct TqMemoryAvailable {
  ULONG TotalBytes;
  ULONG TotalBytesFree;
  ULONG TotalBytesUsed;
  ULONG LargestBlock;   // largest free arena
  ULONG SmallestBlock;  // smallest free arena; all bits set when there is none
};

extern mem_block memory_blocks[kMemoryTableRows];
extern mem_arena memory_arenas[kMemoryTableRows];
extern TqMemoryAvailable _lqMemoryAvailable;

// How much machine memory the set-up takes: extended memory up to this many bytes in blocks of at
// most kMemoryExtendedBlock, and DOS blocks (at most kMemoryDosBlocks) leaving the reserve free.
// A fixed budget rather than all there is: far more than the game asks for, and the rest of
// extended memory stays with the extender's heap for code that places its own data in machine
// memory (tools, test fixtures, benchmarks).
constexpr ULONG kMemoryExtendedTotal = 32u << 20;
constexpr ULONG kMemoryExtendedBlock = 16u << 20;
constexpr ULONG kMemoryDosBlocks = 8;
constexpr ULONG kMemoryDosReserve = 64u << 10;

SLONG LqMemorySetup();
void* LqMemoryAlloc(ULONG size);
void* LqMemoryAllocLow(ULONG size);
SLONG LqMemoryFree(void* p);
SLONG LqMemoryGrow(void* p, ULONG size);
SLONG LqMemoryShrink(void* p, ULONG size);
SLONG LqMemoryCheck();
SLONG LqMemoryReset();
ULONG LqMemoryCopy(void* dst, const void* src, ULONG n);
SLONG LqMemorySet(void* p, UBYTE value, ULONG n);
