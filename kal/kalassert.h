// Internal consistency checks of the game: print the violated expression, the source name and
// the line, then stop. Nothing that arrives from a file or a peer may reach one.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

[[noreturn]] void KalAssertFail(const char* expr, const char* source, SLONG line);

#define KAL_ASSERT(cond, source, line)          \
  do {                                          \
    if (!(cond)) KalAssertFail(#cond, source, line); \
  } while (0)
