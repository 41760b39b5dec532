// Text log files with optional headers, date and time stamps and a line prefix, and the one
// library-wide error log built on them.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

// Bits of TqLog::Flags. Exactly one of NEW and APPEND is set.
enum : ULONG {
  Lq_LOG_NEW = 1,               // the first write of the run empties the file
  Lq_LOG_APPEND = 2,            // entries go after what the file holds
  Lq_LOG_HEADER_CREATED = 4,    // "LOG CREATED" when the file is created
  Lq_LOG_HEADER_APPENDED = 8,   // "LOG APPENDED" when appending
  Lq_LOG_HEADER_DATE = 16,
  Lq_LOG_HEADER_TIME = 32,
  Lq_LOG_ENTRY_DATE = 64,
  Lq_LOG_ENTRY_TIME = 128,
};

struct TqLog {
  CBYTE Filename[145];
  CBYTE Prefix[33];
  ULONG Flags;
  BOOL Initialised;
  BOOL Created;    // the file was opened in this run
  BOOL Suspended;
};

enum TqErrorLogFlag : SLONG {
  Lq_ERROR_LOG_APPEND = 0,
  Lq_ERROR_LOG_NEW = 1,
};

SLONG LqLogSetup(TqLog* log, const CBYTE* filename, ULONG flags);
SLONG LqLog(TqLog* log, const CBYTE* format, ...) __attribute__((format(printf, 2, 3)));
SLONG LqLogSetPrefix(TqLog* log, const CBYTE* prefix);
SLONG LqLogClose(TqLog* log);
SLONG LqLogDelete(TqLog* log);
SLONG LqLogSuspend(TqLog* log);
SLONG LqLogRestart(TqLog* log);

// directory and filename may be null (the current directory, "ERROR.LOG").
SLONG LqErrorLogSetup(const CBYTE* directory, const CBYTE* filename, SLONG flag);
SLONG LqErrorLogReset();
// One message (cut to 510 characters) and a line feed; -1 while the error log is not set up.
SLONG LqErrorLog(const CBYTE* format, ...) __attribute__((format(printf, 1, 2)));
