// File utilities built on the file layer: a shared buffered reader, string search in a file, full
// path building and file copying.
#pragma once
#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/GENERAL/lqtypes.h"

constexpr ULONG kLqBufferMinimum = 4096;

// The one shared buffer: the internal one, or a caller's of at least kLqBufferMinimum bytes.
SLONG LqBufferSet(void* buffer, ULONG length);
SLONG LqBufferRelease();
SLONG LqBufferLock(void** buffer, ULONG* length);
SLONG LqBufferUnlock();

// Reading a file through the shared buffer (which stays locked meanwhile). Once a read finds the
// end of the file, the reader functions return -1.
SLONG LqBufferFileSetup(TqFileHandle handle);
SLONG LqBufferFileReset();
SLONG LqBufferFileRead(void* destination, ULONG n);  // n, or -1 when fewer bytes were left
SLONG LqBufferFileReadByte();                        // 0-255, or -1
SLONG LqBufferFileSkip(ULONG n);                     // 1 or -1

// Flags of LqFileStringSearch.
enum : ULONG {
  Lq_SEARCH_IGNORE_CASE = 1,
  Lq_SEARCH_LINE_START = 2,  // the text must follow a line feed
};
// The file offset of the first match at or after the current position (which is kept); -2 when
// there is none, -3 for a buffer under 256 bytes, -4 for a string over 128 characters, -1 on a
// read or seek error.
SLONG LqFileStringSearch(TqFileHandle handle, const CBYTE* string, void* buffer, ULONG bufSize, ULONG flags);
// buf := [current directory "\"] [directory "\"] filename; -1 when it does not fit in len bytes.
SLONG LqFileMakeFullPath(BOOL appendCurDir, const CBYTE* directory, const CBYTE* filename, CBYTE* buf, ULONG len);
SLONG LqFileCopy(const CBYTE* source, const CBYTE* destination);
