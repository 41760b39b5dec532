// Data-load lists: tables of files (or bare allocations) that are loaded into fresh buffers of the
// library's allocator in one call, with every failure reported on the console.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

// One entry. A host-side table: Start and SEnd point at the caller's pointer variables.
struct TqLoadFiles {
  CBYTE FName[28];  // a file name, or "*" and a tag: only allocate SLength zeroed bytes
  void** Start;     // receives the buffer; null ends the list
  void** SEnd;      // receives the address just past the data; may be null
  ULONG SLength;    // the loaded (unpacked) length, or the size to allocate for a "*" entry
  UWORD Flags;      // bit 0: DOS low memory
  UWORD Spare;
};

enum : UWORD { Lq_DATA_LOW_MEMORY = 1 };
enum : SLONG { Lq_DATA_ERROR_ALLOCATION = -100, Lq_DATA_ERROR_FILE = -101 };

// Turns an entry's name into the name loaded (out holds outSize bytes).
typedef void (*TqDataModifyFilename)(const CBYTE* name, CBYTE* out, ULONG outSize);

// 1, or -100 (allocation) or -101 (file missing, empty, unreadable, corrupt); a failed entry
// keeps no buffer and its pointers and SLength are cleared.
SLONG LqDataLoad(TqLoadFiles* entry);
// Frees the list, then loads every entry, reporting each failure; returns the number of failures.
SLONG LqDataLoadAll(TqLoadFiles* list);
SLONG LqDataFree(TqLoadFiles* entry);
SLONG LqDataFreeAll(TqLoadFiles* list);
// Null restores the default, which uses names unchanged.
void LqDataLoadSetModifyFilenameFunction(TqDataModifyFilename function);
