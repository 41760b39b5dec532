// The game's assertion report.
#include "kal/kalassert.h"
#include <cstdio>
#include <cstdlib>

void KalAssertFail(const char* expr, const char* source, SLONG line) {
  // Flushes stdout first so earlier output appears before the report, since abort does not flush
  // streams.
  std::fflush(stdout);
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expr, source, int(line));
  std::fflush(stderr);
  std::abort();
}
