// The exit code of the run and the reason behind it.
#include "kal/core/runend.h"

#include <cstdio>

#include "kal/core/control.h"

namespace {
int exitCode = RUN_END_OK;
}

void note_run_failure(RunEnd code, const char* reason) {
  if (reason && *reason) {
    std::printf("%s\n", reason);
    std::fflush(stdout);
  }
  if (exitCode == RUN_END_OK) exitCode = code;
}

void end_run(RunEnd code, const char* reason) {
  note_run_failure(code, reason);
  control.Flags.Set(GF_QUIT_GAME);
}

int run_exit_code() { return exitCode; }

void reset_run_end() { exitCode = RUN_END_OK; }
