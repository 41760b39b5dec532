// Log files: set-up, entries with their header and stamps, suspension; and the error log.
#include "LIBRARY7/GENERAL/lqlog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/DOS/lqtime.h"
#include "LIBRARY7/GENERAL/lqbuffer.h"

namespace {

// The single error log. Its own set-up flag refuses a second set-up until a reset.
TqLog g_errorLog;
bool g_errorLogSetUp = false;

// Appends printf-style text to out, however long it is.
void appendV(std::vector<char>& out, const char* format, va_list args) {
  // The first attempt formats into a small buffer from a copy of args, because formatting uses the
  // list up. If the text needs more room, the vector grows by n + 1, the text is formatted again
  // from the original list, and the terminator is dropped. A result of n <= 0, meaning empty text
  // or an error, appends nothing.
  char small[512];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n <= 0) return;
  if (size_t(n) < sizeof small) {
    out.insert(out.end(), small, small + n);
    return;
  }
  size_t at = out.size();
  out.resize(at + size_t(n) + 1);
  std::vsnprintf(out.data() + at, size_t(n) + 1, format, args);
  out.pop_back();
}

// The attribute lets the compiler check the format against its arguments.
void append(std::vector<char>& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(std::vector<char>& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  appendV(out, format, args);
  va_end(args);
}

}  // namespace

// The log is cleared first, so on any failure it is left uninitialised. Exactly one of NEW and
// APPEND must be set, and the name must fit with its terminator.
SLONG LqLogSetup(TqLog* log, const CBYTE* filename, ULONG flags) {
  if (!log) return -1;
  std::memset(log, 0, sizeof *log);
  ULONG mode = flags & (Lq_LOG_NEW | Lq_LOG_APPEND);
  if (mode != Lq_LOG_NEW && mode != Lq_LOG_APPEND) return -1;
  if (!filename || std::strlen(filename) > sizeof log->Filename - 1) return -1;
  std::strcpy(log->Filename, filename);
  log->Flags = flags;
  log->Initialised = 1;
  return 1;
}

// Each entry opens the file, seeks to its end, writes and closes it, so no handle is held between
// calls. A suspended log drops the entry and still returns 1.
SLONG LqLog(TqLog* log, const CBYTE* format, ...) {
  if (!log || !log->Initialised) return -1;
  if (log->Suspended) return 1;
  const ULONG f = log->Flags;

  enum { kNone, kCreated, kAppended } header = kNone;
  // Created marks whether the file has been opened since set-up or since a delete. Only that first
  // open may truncate the file or write a header.
  bool firstOpen = !log->Created;
  if (firstOpen) {
    bool exists = LqFileExists(log->Filename) == 1;
    // With HEADER_CREATED, a NEW log always gets the CREATED header and an APPEND log gets it only
    // when the file is absent. Otherwise an APPEND log with HEADER_APPENDED gets an APPENDED
    // header after a blank line.
    if (((f & Lq_LOG_HEADER_CREATED) && !exists) || ((f & Lq_LOG_NEW) && (f & Lq_LOG_HEADER_CREATED)))
      header = kCreated;
    else if ((f & Lq_LOG_APPEND) && (f & Lq_LOG_HEADER_APPENDED))
      header = kAppended;
  }

  TqFileHandle h = (firstOpen && (f & Lq_LOG_NEW)) ? LqFileOpen(log->Filename, Lq_FILE_MODE_NEW)
                                                   : LqFileOpen(log->Filename, Lq_FILE_MODE_OLD);
  if (h < 0) return -1;
  if (LqFileSeek(h, 0, Lq_FILE_SEEK_END) < 0) {
    LqFileClose(h);
    return -1;
  }
  // Created is set only after the open and seek succeed, so a failed first entry tries the header
  // again next time.
  log->Created = 1;

  TqDate date;
  TqTime time;
  LqDate(&date);
  LqTime(&time);
  std::vector<char> text;
  if (header != kNone) {
    if (header == kAppended) append(text, "\n");
    append(text, "LOG %s", header == kCreated ? "CREATED" : "APPENDED");
    if (f & Lq_LOG_HEADER_TIME) append(text, "  @ %02d:%02d:%02d", time.Hour, time.Minute, time.Second);
    if (f & Lq_LOG_HEADER_DATE)
      append(text, " %s%d-%02d-%d", (f & Lq_LOG_HEADER_TIME) ? " " : "  @ ", date.Day, date.Month, date.Year);
    append(text, "\n\n");
  }
  if (f & Lq_LOG_ENTRY_DATE) append(text, "%02d-%02d-%d ", date.Day, date.Month, date.Year);
  if (f & Lq_LOG_ENTRY_TIME) append(text, "%02d:%02d:%02d ", time.Hour, time.Minute, time.Second);
  // No line feed is added: the caller's format supplies its own.
  append(text, "%s", log->Prefix);
  va_list args;
  va_start(args, format);
  appendV(text, format, args);
  va_end(args);

  // Only a file that cannot be opened fails an entry; a short write does not.
  if (!text.empty()) LqFileWrite(h, text.data(), ULONG(text.size()));
  LqFileClose(h);
  return 1;
}

SLONG LqLogSetPrefix(TqLog* log, const CBYTE* prefix) {
  if (!log || !log->Initialised) return -1;
  if (!prefix) {
    log->Prefix[0] = 0;
    return 1;
  }
  if (std::strlen(prefix) > sizeof log->Prefix - 1) return -1;
  std::strcpy(log->Prefix, prefix);
  return 1;
}

SLONG LqLogClose(TqLog* log) {
  if (!log || !log->Initialised) return -1;
  std::memset(log, 0, sizeof *log);
  return 1;
}

SLONG LqLogDelete(TqLog* log) {
  if (!log || !log->Initialised) return -1;
  if (LqFileDelete(log->Filename) < 0) return -1;
  log->Created = 0;
  return 1;
}

SLONG LqLogSuspend(TqLog* log) {
  if (!log || !log->Initialised) return -1;
  log->Suspended = 1;
  return 1;
}

SLONG LqLogRestart(TqLog* log) {
  if (!log || !log->Initialised) return -1;
  log->Suspended = 0;
  return 1;
}

SLONG LqErrorLogSetup(const CBYTE* directory, const CBYTE* filename, SLONG flag) {
  if (g_errorLogSetUp) return -1;
  CBYTE path[sizeof g_errorLog.Filename];
  if (LqFileMakeFullPath(1, directory, filename ? filename : "ERROR.LOG", path, sizeof path) < 0) return -1;
  // The error log always stamps its header with the date and time, but adds no stamps to entries.
  ULONG flags = Lq_LOG_HEADER_CREATED | Lq_LOG_HEADER_DATE | Lq_LOG_HEADER_TIME |
                (flag == Lq_ERROR_LOG_NEW ? Lq_LOG_NEW : Lq_LOG_APPEND);
  if (LqLogSetup(&g_errorLog, path, flags) < 0) return -1;
  LqLogSetPrefix(&g_errorLog, "Error: ");
  g_errorLogSetUp = true;
  return 1;
}

SLONG LqErrorLogReset() {
  if (!g_errorLogSetUp) return -1;
  LqLogClose(&g_errorLog);
  g_errorLogSetUp = false;
  return 1;
}

SLONG LqErrorLog(const CBYTE* format, ...) {
  if (!g_errorLogSetUp) return -1;
  // At most 511 characters with the line feed; a longer message is cut.
  char message[512];
  va_list args;
  va_start(args, format);
  // Passing one byte less than the buffer leaves room for the line feed. A 600-character message
  // becomes 510 characters plus the line feed, with the terminator at index 511.
  int n = std::vsnprintf(message, sizeof message - 1, format, args);
  va_end(args);
  if (n < 0) n = 0;
  size_t len = std::strlen(message);
  message[len] = '\n';
  message[len + 1] = 0;
  // The message goes in as a "%s" argument, so any % in it is not read as a format again.
  return LqLog(&g_errorLog, "%s", message);
}
