// Loading and freeing data-load lists through the allocator and the file layer.
#include "LIBRARY7/GENERAL/lqdata.h"

#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqconsole.h"
#include "LIBRARY7/DOS/lqfile.h"
#include "kal/smemory.h"

namespace {

// Room a packed file needs past its unpacked length to be unpacked in place (leeway <= 255).
constexpr ULONG kUnpackRoom = 512;

void sameName(const CBYTE* name, CBYTE* out, ULONG outSize) { std::snprintf(out, outSize, "%s", name); }

TqDataModifyFilename g_modifyFilename = sameName;

// The entry's name, which fills its 28 bytes without a terminator at most.
void entryName(const TqLoadFiles* entry, CBYTE* out, ULONG outSize) {
  std::snprintf(out, outSize, "%.*s", int(sizeof entry->FName), entry->FName);
}

void* allocate(ULONG size, UWORD flags) {
  return (flags & Lq_DATA_LOW_MEMORY) ? LqMemoryAllocLow(size) : LqMemoryAlloc(size);
}

}  // namespace

SLONG LqDataLoad(TqLoadFiles* entry) {
  if (!entry || !entry->Start) return Lq_DATA_ERROR_FILE;
  LqMemorySetup();
  LqDataFree(entry);
  if (entry->SEnd) *entry->SEnd = nullptr;

  CBYTE given[sizeof entry->FName + 1];
  entryName(entry, given, sizeof given);
  CBYTE name[256];
  name[0] = 0;
  g_modifyFilename(given, name, sizeof name);
  name[sizeof name - 1] = 0;

  UBYTE* buffer;
  if (name[0] == '*') {
    buffer = static_cast<UBYTE*>(allocate(entry->SLength, entry->Flags));
    if (!buffer) return Lq_DATA_ERROR_ALLOCATION;
  } else {
    SLONG length = LqFileLengthRnc(name);
    SLONG fileLength = LqFileLength(name);
    if (length <= 0 || fileLength < 0) {
      // A missing file has no length: 0, never the -1 of the length call read as 4 GB.
      entry->SLength = 0;
      return Lq_DATA_ERROR_FILE;
    }
    entry->SLength = ULONG(length);
    // Room to unpack in place, and for the whole file when packing made it longer.
    ULONG capacity = ULONG(length) + kUnpackRoom;
    if (ULONG(fileLength) > capacity) capacity = ULONG(fileLength);
    buffer = static_cast<UBYTE*>(allocate(capacity, entry->Flags));
    if (!buffer) return Lq_DATA_ERROR_ALLOCATION;
    if (LqFileLoadAt(name, buffer, capacity) != length) {
      // The caller's pointers are cleared (Start by the free above, SEnd at the top); the entry's
      // own Start field stays, since a null one would end the list for every later load and free.
      LqMemoryFree(buffer);
      entry->SLength = 0;
      return Lq_DATA_ERROR_FILE;
    }
  }
  *entry->Start = buffer;
  if (entry->SEnd) *entry->SEnd = buffer + entry->SLength;
  return 1;
}

SLONG LqDataLoadAll(TqLoadFiles* list) {
  LqMemorySetup();
  for (TqLoadFiles* e = list; e && e->Start; ++e) LqDataFree(e);
  SLONG failures = 0;
  for (TqLoadFiles* e = list; e && e->Start; ++e) {
    SLONG result = LqDataLoad(e);
    if (result == 1) continue;
    ++failures;
    CBYTE name[sizeof e->FName + 1];
    entryName(e, name, sizeof name);
    if (result == Lq_DATA_ERROR_ALLOCATION)
      std::printf("ERROR: Allocation %s.\n", name);
    else
      std::printf("ERROR: File %s.\n", name);
    std::printf("Press return to continue\n");
    std::fflush(stdout);
    LqConsoleWaitForReturn();  // not on headless machines or without a terminal
  }
  return failures;
}

SLONG LqDataFree(TqLoadFiles* entry) {
  if (!entry || !entry->Start) return 1;
  if (*entry->Start) LqMemoryFree(*entry->Start);
  *entry->Start = nullptr;
  return 1;
}

SLONG LqDataFreeAll(TqLoadFiles* list) {
  for (TqLoadFiles* e = list; e && e->Start; ++e) LqDataFree(e);
  return 1;
}

void LqDataLoadSetModifyFilenameFunction(TqDataModifyFilename function) {
  g_modifyFilename = function ? function : sameName;
}
