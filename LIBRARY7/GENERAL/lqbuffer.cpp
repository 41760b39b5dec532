// The shared buffered reader, string search in a file, full paths and file copies.
#include "LIBRARY7/GENERAL/lqbuffer.h"

#include <cctype>
#include <cstring>

namespace {

UBYTE g_internal[kLqBufferMinimum];
UBYTE* g_buffer = g_internal;
ULONG g_length = kLqBufferMinimum;
bool g_locked = false;

struct Reader {
  bool active = false;
  bool atEnd = false;
  TqFileHandle handle = -1;
  const UBYTE* buffer = nullptr;  // the shared buffer as it was when the reader locked it
  ULONG length = 0;
  ULONG filled = 0;  // bytes of the file in the buffer
  ULONG next = 0;    // the next of them to hand out
} g_reader;

// Refills the buffer from the file; a read that gives nothing marks the end.
bool refill() {
  SLONG got = LqFileRead(g_reader.handle, g_buffer, g_length);
  g_reader.next = 0;
  g_reader.filled = got > 0 ? ULONG(got) : 0;
  if (got <= 0) g_reader.atEnd = true;
  return got > 0;
}

// The reader goes on only while the buffer it filled is still the locked one: an unlock and a
// release behind its back would leave it describing bytes of another buffer.
bool readerUsable() {
  return g_reader.active && !g_reader.atEnd && g_locked && g_buffer == g_reader.buffer &&
         g_length == g_reader.length;
}

}  // namespace

SLONG LqBufferSet(void* buffer, ULONG length) {
  if (!buffer || length < kLqBufferMinimum || g_locked || g_buffer != g_internal) return -1;
  g_buffer = static_cast<UBYTE*>(buffer);
  g_length = length;
  return 1;
}

SLONG LqBufferRelease() {
  if (g_locked || g_buffer == g_internal) return -1;
  g_buffer = g_internal;
  g_length = kLqBufferMinimum;
  return 1;
}

SLONG LqBufferLock(void** buffer, ULONG* length) {
  if (g_locked) return -1;
  g_locked = true;
  if (buffer) *buffer = g_buffer;
  if (length) *length = g_length;
  return 1;
}

SLONG LqBufferUnlock() {
  if (!g_locked) return -1;
  g_locked = false;
  return 1;
}

SLONG LqBufferFileSetup(TqFileHandle handle) {
  if (LqBufferLock(nullptr, nullptr) < 0) return -1;
  g_reader = Reader{};
  g_reader.active = true;
  g_reader.handle = handle;
  g_reader.buffer = g_buffer;
  g_reader.length = g_length;
  refill();
  return 1;
}

SLONG LqBufferFileReset() {
  if (!g_reader.active) return -1;
  g_reader = Reader{};
  LqBufferUnlock();
  return 1;
}

SLONG LqBufferFileRead(void* destination, ULONG n) {
  if (!readerUsable()) return -1;
  auto* out = static_cast<UBYTE*>(destination);
  ULONG done = 0;
  while (done < n) {
    if (g_reader.next == g_reader.filled && !refill()) return -1;
    ULONG piece = g_reader.filled - g_reader.next;
    if (piece > n - done) piece = n - done;
    std::memcpy(out + done, g_buffer + g_reader.next, piece);
    g_reader.next += piece;
    done += piece;
  }
  return n > 0x7FFFFFFF ? 0x7FFFFFFF : SLONG(n);
}

SLONG LqBufferFileReadByte() {
  if (!readerUsable()) return -1;
  if (g_reader.next == g_reader.filled && !refill()) return -1;
  return g_buffer[g_reader.next++];
}

SLONG LqBufferFileSkip(ULONG n) {
  if (!readerUsable()) return -1;
  ULONG held = g_reader.filled - g_reader.next;
  if (n <= held) {
    g_reader.next += n;
    return 1;
  }
  // Whole buffers beyond what is held are passed by seeking; the rest is read.
  n -= held;
  ULONG whole = n / g_length * g_length;
  if (whole > 0x7FFFFFFF || (whole && LqFileSeek(g_reader.handle, SLONG(whole), Lq_FILE_SEEK_CURRENT) < 0)) {
    g_reader.atEnd = true;
    return -1;
  }
  ULONG rest = n - whole;
  if (!refill()) return rest ? -1 : 1;
  if (rest > g_reader.filled) {
    g_reader.atEnd = true;
    return -1;
  }
  g_reader.next = rest;
  return 1;
}

SLONG LqFileStringSearch(TqFileHandle handle, const CBYTE* string, void* buffer, ULONG bufSize, ULONG flags) {
  if (!string || std::strlen(string) > 128) return -4;
  if (!buffer || bufSize < 256) return -3;
  // Text that must begin a line is searched for with a line feed in front of it.
  const bool lineStart = flags & Lq_SEARCH_LINE_START;
  const bool ignoreCase = flags & Lq_SEARCH_IGNORE_CASE;
  char pattern[130];
  size_t plen = 0;
  if (lineStart) pattern[plen++] = '\n';
  std::strcpy(pattern + plen, string);
  plen += std::strlen(string);

  SLONG start = LqFilePosition(handle);
  if (start < 0) return -1;
  if (plen == 0) return start;
  auto* buf = static_cast<UBYTE*>(buffer);
  if (bufSize > 0x7FFFFFFF) bufSize = 0x7FFFFFFF;
  ULONG held = 0;
  SLONG heldOffset = start;  // file offset of buf[0]
  auto same = [&](UBYTE a, UBYTE b) {
    return ignoreCase ? std::tolower(a) == std::tolower(b) : a == b;
  };
  SLONG result = -2;
  for (;;) {
    SLONG got = LqFileRead(handle, buf + held, bufSize - held);
    if (got < 0) {
      result = -1;
      break;
    }
    held += ULONG(got);
    bool found = false;
    for (ULONG i = 0; i + plen <= held; ++i) {
      size_t k = 0;
      while (k < plen && same(buf[i + k], UBYTE(pattern[k]))) ++k;
      if (k == plen) {
        result = heldOffset + SLONG(i) + (lineStart ? 1 : 0);
        found = true;
        break;
      }
    }
    if (found || got == 0) break;
    // Keep the last plen - 1 bytes: a match may straddle two reads.
    ULONG keep = held < plen ? held : ULONG(plen - 1);
    std::memmove(buf, buf + held - keep, keep);
    heldOffset += SLONG(held - keep);
    held = keep;
  }
  if (LqFileSeek(handle, start, Lq_FILE_SEEK_BEGINNING) < 0) return -1;
  return result;
}

SLONG LqFileMakeFullPath(BOOL appendCurDir, const CBYTE* directory, const CBYTE* filename, CBYTE* buf, ULONG len) {
  if (!buf || !filename || len == 0) return -1;
  CBYTE path[512];
  size_t n = 0;
  auto add = [&](const char* s) {
    size_t l = std::strlen(s);
    if (n + l >= sizeof path) return false;
    std::memcpy(path + n, s, l);
    n += l;
    path[n] = 0;
    return true;
  };
  path[0] = 0;
  if (appendCurDir) {
    CBYTE cwd[256];
    if (LqDirectoryCurrent(cwd, sizeof cwd) < 0 || !add(cwd) || !add("\\")) return -1;
  }
  // An empty directory adds nothing: a lone backslash would turn the name into one at the root.
  if (directory && directory[0]) {
    if (!add(directory)) return -1;
    if (directory[std::strlen(directory) - 1] != '\\' && !add("\\")) return -1;
  }
  if (!add(filename) || n + 1 > len) return -1;
  std::memcpy(buf, path, n + 1);
  return 1;
}

SLONG LqFileCopy(const CBYTE* source, const CBYTE* destination) {
  SLONG length = LqFileLength(source);
  if (length < 0) return -1;
  TqFileHandle in = LqFileOpen(source, Lq_FILE_MODE_READ_ONLY);
  if (in < 0) return -1;
  TqFileHandle out = LqFileOpen(destination, Lq_FILE_MODE_NEW);
  if (out < 0) {
    LqFileClose(in);
    return -1;
  }
  UBYTE piece[1024];
  SLONG result = 1;
  for (SLONG left = length; left > 0;) {
    SLONG n = left < SLONG(sizeof piece) ? left : SLONG(sizeof piece);
    if (LqFileRead(in, piece, ULONG(n)) != n || LqFileWrite(out, piece, ULONG(n)) != n) {
      result = -1;
      break;
    }
    left -= n;
  }
  LqFileClose(in);
  LqFileClose(out);
  return result;
}
