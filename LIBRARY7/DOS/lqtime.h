// The system library's date, time of day and run-time clock, and the host's say in ending the
// main loop.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

struct TqDate {
  UBYTE Day;
  UBYTE Month;
  UWORD Year;
  UBYTE DayOfWeek;  // 0 = Sunday
};

struct TqTime {
  UBYTE Hour;
  UBYTE Minute;
  UBYTE Second;
  UBYTE HSecond;  // hundredths
};

SLONG LqDate(TqDate* date);
SLONG LqTime(TqTime* time);
// Milliseconds of the run-time clock, in 10 ms steps; wraps after 49 days, so take differences.
ULONG LqTimerClock();
// 1 while the main loop should go on; 0 once the host asks the program to end.
SLONG LqWindowsControl();
