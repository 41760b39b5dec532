// File and directory wrappers over the virtual PC's DOS file layer, and whole-file loading with
// RNC unpacking in place.
#include "LIBRARY7/DOS/lqfile.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "LIBRARY7/GENERAL/lqlog.h"
#include "LIBRARY7/GENERAL/lqrnc.h"
#include "platform/dos/files.h"
#include "platform/memory.h"

namespace dos = pc::dos;

namespace {

// The DOS search record is built inside TqFileFind's 64-byte DosRecord, so it must fit there and
// need no stricter alignment than the alignas(8) that field has.
static_assert(sizeof(dos::FindData) <= sizeof(TqFileFind::DosRecord));
static_assert(alignof(dos::FindData) <= 8);

// std::launder is needed because LqFileFindFirst placement-constructs the FindData in the byte
// array, so this is valid only after that call.
dos::FindData* record(TqFileFind* find) { return std::launder(reinterpret_cast<dos::FindData*>(find->DosRecord)); }

// Both names get the same DOS name of at most 12 characters; the memsets and snprintf leave them
// zero-terminated and zero-padded.
void fillFind(TqFileFind* find) {
  const dos::FindData& d = *record(find);
  std::memset(find->Filename, 0, sizeof find->Filename);
  std::memset(find->AlternateFilename, 0, sizeof find->AlternateFilename);
  std::snprintf(find->Filename, sizeof find->Filename, "%.12s", d.name);
  std::snprintf(find->AlternateFilename, sizeof find->AlternateFilename, "%.12s", d.name);
  find->Attributes = d.attrib;
  find->Length = d.size;
  find->CreationDate = TqDate{0, 0, 0, 0};
  find->CreationTime = TqTime{0, 0, 0, 0};
  // DOS packs the date as bits 0-4 day, 5-8 month and 9-15 years counted from 1980.
  find->LastWriteDate.Day = UBYTE(d.wrDate & 0x1F);
  find->LastWriteDate.Month = UBYTE((d.wrDate >> 5) & 0x0F);
  find->LastWriteDate.Year = UWORD((d.wrDate >> 9) + 1980);
  find->LastWriteDate.DayOfWeek = 0;
  // The time is packed as bits 11-15 hour, 5-10 minute and 0-4 two-second units, so a low field of
  // 29 gives 58 seconds.
  find->LastWriteTime.Hour = UBYTE(d.wrTime >> 11);
  find->LastWriteTime.Minute = UBYTE((d.wrTime >> 5) & 0x3F);
  find->LastWriteTime.Second = UBYTE((d.wrTime & 0x1F) * 2);
  find->LastWriteTime.HSecond = 0;
}

// Bad data files are reported on the console as well: the game never sets the error log up.
void reportLoadError(const char* message, const CBYTE* name) {
  // The message is used as a format string with name as its only argument, so each message carries
  // exactly one %s.
  LqErrorLog(message, name);
  std::fprintf(stderr, message, name);
  std::fflush(stderr);
}

}  // namespace

TqFileHandle LqFileOpen(const CBYTE* name, SLONG mode) {
  // A null name or an unknown mode gives -1 without reaching DOS.
  if (!name) return -1;
  switch (mode) {
    case Lq_FILE_MODE_NEW: return dos::open(name, dos::kReadWrite | dos::kCreate | dos::kTruncate);
    // This opens read-write and creates the file when it is missing, but does not truncate it.
    case Lq_FILE_MODE_OLD: return dos::open(name, dos::kReadWrite | dos::kCreate);
    case Lq_FILE_MODE_READ_ONLY: return dos::open(name, dos::kRead);
    default: return -1;
  }
}

// Any negative DOS result maps to -1 and success to 1.
SLONG LqFileClose(TqFileHandle handle) { return dos::close(handle) < 0 ? -1 : 1; }

SLONG LqFileRead(TqFileHandle handle, void* buffer, ULONG size) {
  // Larger sizes could not be reported in the signed SLONG result, so they fail before the read.
  if (size > 0x7FFFFFFF) return -1;
  return dos::read(handle, buffer, size);
}

SLONG LqFileWrite(TqFileHandle handle, const void* buffer, ULONG size) {
  if (size > 0x7FFFFFFF) return -1;
  return dos::write(handle, buffer, size);
}

SLONG LqFileSeek(TqFileHandle handle, SLONG offset, SLONG mode) {
  switch (mode) {
    case Lq_FILE_SEEK_BEGINNING: return dos::seek(handle, offset, dos::kSeekSet);
    case Lq_FILE_SEEK_CURRENT: return dos::seek(handle, offset, dos::kSeekCur);
    case Lq_FILE_SEEK_END: return dos::seek(handle, offset, dos::kSeekEnd);
    default: return -1;
  }
}

SLONG LqFilePosition(TqFileHandle handle) { return dos::tell(handle); }

SLONG LqFileLength(const CBYTE* name) {
  TqFileHandle h = LqFileOpen(name, Lq_FILE_MODE_READ_ONLY);
  if (h < 0) return -1;
  SLONG length = dos::length(h);
  LqFileClose(h);
  return length < 0 ? -1 : length;
}

// This never returns -1: a null name or a missing file both give 0.
SLONG LqFileExists(const CBYTE* name) { return name && dos::fileExists(name) ? 1 : 0; }

SLONG LqFileRename(const CBYTE* from, const CBYTE* to) {
  return from && to && dos::rename(from, to) >= 0 ? 1 : -1;
}

SLONG LqFileDelete(const CBYTE* name) { return name && dos::remove(name) >= 0 ? 1 : -1; }

SLONG LqFileFindFirst(const CBYTE* pattern, TqFileFind* find, ULONG attributes) {
  if (!pattern || !find) return -1;
  // The record is zeroed before construction, so a failed first search leaves every field empty.
  std::memset(find, 0, sizeof *find);
  dos::FindData* d = new (find->DosRecord) dos::FindData{};
  if (dos::findFirst(pattern, attributes, d) < 0) return -1;
  fillFind(find);
  return 1;
}

SLONG LqFileFindNext(TqFileFind* find) {
  // A null find or the end of the search gives -1 and leaves the fields of the previous result.
  if (!find || dos::findNext(record(find)) < 0) return -1;
  fillFind(find);
  return 1;
}

SLONG LqFileFindEnd(TqFileFind* find) {
  if (find) dos::findClose(record(find));
  return 1;
}

SLONG LqFileLengthRnc(const CBYTE* name) {
  TqFileHandle h = LqFileOpen(name, Lq_FILE_MODE_READ_ONLY);
  if (h < 0) return -1;
  UBYTE header[18];
  // A short file reads fewer than 18 bytes, and got says how many.
  SLONG got = LqFileRead(h, header, sizeof header);
  SLONG length = dos::length(h);
  LqFileClose(h);
  if (got < 0 || length < 0) return -1;
  if (got >= 8 && RncIsPacked(header, ULONG(got))) {
    // The packed data must lie in the file after its 18-byte header, and the unpacked data must
    // fit in the machine: otherwise the file is damaged, whatever memory there is.
    const ULONG unpacked = RncUnpackedLength(header);
    const bool whole = got == SLONG(sizeof header);
    // Bytes 8-11 hold the packed length, most significant first: 00 00 01 00 gives 256, so the
    // file must then be at least 274 bytes long.
    const ULONG packed = whole ? ULONG(header[8]) << 24 | ULONG(header[9]) << 16 | ULONG(header[10]) << 8 | header[11] : 0;
    // The sum is taken in 64 bits so that a packed length near the ULONG limit cannot wrap past
    // the check.
    if (!whole || uint64_t(packed) + sizeof header > uint64_t(length) || unpacked > pc::memSize()) {
      reportLoadError("ERROR: %s is a bad packed file: the lengths in its header do not fit\n", name);
      return -1;
    }
    return SLONG(unpacked);
  }
  return length;
}

SLONG LqFileLoadAt(const CBYTE* name, void* buffer, ULONG capacity) {
  if (!buffer) return -1;
  TqFileHandle h = LqFileOpen(name, Lq_FILE_MODE_READ_ONLY);
  if (h < 0) return -1;
  SLONG length = dos::length(h);
  if (length < 0) {
    LqFileClose(h);
    return -1;
  }
  // The raw file is checked first because all of it is read into the buffer before any unpacking.
  if (ULONG(length) > capacity) {
    LqFileClose(h);
    reportLoadError("ERROR: %s does not fit in its buffer\n", name);
    return -1;
  }
  // The whole file, also when it is packed and longer than its unpacked data.
  SLONG got = LqFileRead(h, buffer, ULONG(length));
  LqFileClose(h);
  // A short read counts as failure.
  if (got != length) return -1;
  auto* data = static_cast<UBYTE*>(buffer);
  if (!RncIsPacked(data, ULONG(length))) return length;
  // Only a buffer of at least 8 bytes has an unpacked length to check in advance; UnpackM1 still
  // gets capacity as its output limit.
  if (ULONG(length) >= 8 && RncUnpackedLength(data) > capacity) {
    reportLoadError("ERROR: %s does not fit in its buffer when unpacked\n", name);
    return -1;
  }
  // Source and destination are the same buffer, so unpacking happens in place.
  SLONG unpacked = UnpackM1(data, data, ULONG(length), capacity);
  if (unpacked < 0) {
    reportLoadError("ERROR decompressing %s\n", name);
    return -1;
  }
  // An empty packed file unpacks to nothing and, like unpacked data, counts with its file length.
  return unpacked ? unpacked : length;
}

SLONG LqFileSaveAt(const CBYTE* name, const void* buffer, ULONG length) {
  TqFileHandle h = LqFileOpen(name, Lq_FILE_MODE_NEW);
  if (h < 0) return -1;
  SLONG written = LqFileWrite(h, buffer, length);
  // A short write still returns its count; only a failed open or close gives -1.
  if (LqFileClose(h) < 0) return -1;
  return written;
}

SLONG LqDirectoryChange(const CBYTE* path) { return path && dos::chdir(path) >= 0 ? 1 : -1; }

SLONG LqDirectoryCreate(const CBYTE* path) { return path && dos::mkdir(path) >= 0 ? 1 : -1; }

SLONG LqDirectoryRemove(const CBYTE* path) { return path && dos::rmdir(path) >= 0 ? 1 : -1; }

SLONG LqDirectoryCurrent(CBYTE* out, ULONG size) {
  if (!out || size == 0) return -1;
  char cwd[dos::kMaxPath + 4];
  if (dos::getcwd(cwd, sizeof cwd) < 0) return -1;
  const char* path = cwd;
  // A drive prefix is dropped: "C:\GAMES\" becomes "\GAMES" after the trailing separator is cut,
  // which needs size 7, and "C:\" becomes "".
  if (path[0] && path[1] == ':') path += 2;
  size_t n = std::strlen(path);
  if (n && (path[n - 1] == '\\' || path[n - 1] == '/')) --n;
  // The +1 counts the terminating zero.
  if (n + 1 > size) return -1;
  std::memcpy(out, path, n);
  out[n] = 0;
  return 1;
}

SLONG LqDirectoryExists(const CBYTE* path) { return path && dos::directoryExists(path) ? 1 : 0; }
