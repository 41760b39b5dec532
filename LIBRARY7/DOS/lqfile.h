// The library's file layer: binary file and directory wrappers over DOS, directory searches with
// DOS dates, and whole-file loads into buffers of a stated size with transparent RNC unpacking.
#pragma once
#include "LIBRARY7/DOS/lqtime.h"
#include "LIBRARY7/GENERAL/lqtypes.h"

typedef SLONG TqFileHandle;  // -1: failure

enum TqFileMode : SLONG {
  Lq_FILE_MODE_NEW = 0,        // create or truncate; read and write
  Lq_FILE_MODE_OLD = 1,        // read and write; created when missing
  Lq_FILE_MODE_READ_ONLY = 2,  // read; fails when missing
};

enum TqFileSeekMode : SLONG {
  Lq_FILE_SEEK_BEGINNING = 0,
  Lq_FILE_SEEK_CURRENT = 1,
  Lq_FILE_SEEK_END = 2,
};

// Attribute bits of a search and its results, as DOS has them.
enum : ULONG {
  Lq_FILE_ATTRIBUTE_READ_ONLY = 0x01,
  Lq_FILE_ATTRIBUTE_HIDDEN = 0x02,
  Lq_FILE_ATTRIBUTE_SYSTEM = 0x04,
  Lq_FILE_ATTRIBUTE_VOLUME = 0x08,
  Lq_FILE_ATTRIBUTE_DIRECTORY = 0x10,
  Lq_FILE_ATTRIBUTE_ARCHIVE = 0x20,
};

// One directory-search result. Creation date and time are not kept by DOS and stay zero.
struct TqFileFind {
  CBYTE Filename[144];
  CBYTE AlternateFilename[14];
  ULONG Attributes;
  ULONG Length;
  TqDate CreationDate;
  TqTime CreationTime;
  TqDate LastWriteDate;
  TqTime LastWriteTime;
  alignas(8) UBYTE DosRecord[64];  // the DOS search record the next step continues from
};

TqFileHandle LqFileOpen(const CBYTE* name, SLONG mode);
SLONG LqFileClose(TqFileHandle handle);
SLONG LqFileRead(TqFileHandle handle, void* buffer, ULONG size);         // bytes read, or -1
SLONG LqFileWrite(TqFileHandle handle, const void* buffer, ULONG size);  // bytes written, or -1
SLONG LqFileSeek(TqFileHandle handle, SLONG offset, SLONG mode);         // new position, or -1
SLONG LqFilePosition(TqFileHandle handle);
SLONG LqFileLength(const CBYTE* name);  // -1 when it cannot be opened
SLONG LqFileExists(const CBYTE* name);  // 1 or 0
SLONG LqFileRename(const CBYTE* from, const CBYTE* to);
SLONG LqFileDelete(const CBYTE* name);
SLONG LqFileFindFirst(const CBYTE* pattern, TqFileFind* find, ULONG attributes);
SLONG LqFileFindNext(TqFileFind* find);
SLONG LqFileFindEnd(TqFileFind* find);

// The unpacked length of an RNC method-1 file, otherwise the file length; -1 when the file cannot
// be opened or read.
SLONG LqFileLengthRnc(const CBYTE* name);
// Loads the whole file into buffer, which has room for capacity bytes, and unpacks it there when
// it is RNC packed. Returns the unpacked length (packed file) or the file length (also for a packed
// file whose unpacked length is 0, which leaves the buffer as loaded); -1 when the file
// cannot be read, does not fit (the file itself, or its unpacked length plus the in-place leeway
// when unpacking needs it), or its packed data are corrupt. A packed file's buffer is safe at
// max(unpacked length + 512, file length) bytes.
SLONG LqFileLoadAt(const CBYTE* name, void* buffer, ULONG capacity);
// Writes a new file (created or truncated); bytes written, or -1.
SLONG LqFileSaveAt(const CBYTE* name, const void* buffer, ULONG length);

SLONG LqDirectoryChange(const CBYTE* path);
SLONG LqDirectoryCreate(const CBYTE* path);
SLONG LqDirectoryRemove(const CBYTE* path);
// The current directory without drive letter and colon and without a trailing backslash ("" at
// the root); -1 when it does not fit in size bytes.
SLONG LqDirectoryCurrent(CBYTE* out, ULONG size);
SLONG LqDirectoryExists(const CBYTE* path);  // 1 for an existing directory, else 0
