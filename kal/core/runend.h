// How a run of the program ends: the exit code it returns and the reason, so that scripts and
// soak runs see a network game that was lost or never started.
//   0  the run ended as asked (Alt+Q, the frame limit, the end of a scripted game)
//   1  a host setting or the start-up could not be used
//   2  the network game was lost: a player stopped answering
//   3  the network game went out of sync
//   4  the network game did not start
#pragma once

enum RunEnd : int {
  RUN_END_OK = 0,
  RUN_END_BAD_SETTING = 1,
  RUN_END_NETWORK_LOST = 2,
  RUN_END_OUT_OF_SYNC = 3,
  RUN_END_NOT_STARTED = 4,
};

// Records why the run failed and prints the reason on standard output (flushed); the first
// failure recorded is the one the exit code reports. The program goes on running.
void note_run_failure(RunEnd code, const char* reason);
// The same, and the main loop stops at the end of this frame.
void end_run(RunEnd code, const char* reason);
// The exit code so far (0 while nothing failed).
int run_exit_code();
void reset_run_end();
