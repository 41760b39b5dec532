// Date, time and clock over the virtual PC's DOS services and 100 Hz clock.
#include "LIBRARY7/DOS/lqtime.h"

#include "platform/clock.h"
#include "platform/pc.h"

SLONG LqDate(TqDate* date) {
  pc::DosDate d;
  pc::dosGetDate(d);
  date->Day = d.day;
  date->Month = d.month;
  date->Year = d.year;
  date->DayOfWeek = d.dayOfWeek;
  return 1;
}

SLONG LqTime(TqTime* time) {
  pc::DosTime t;
  pc::dosGetTime(t);
  time->Hour = t.hour;
  time->Minute = t.minute;
  time->Second = t.second;
  time->HSecond = t.hsecond;
  return 1;
}

ULONG LqTimerClock() {
  // In 64 bits: ticks x 1000 would overflow 32 bits after about 12 hours.
  int64_t ms = pc::clockTicks() * 1000 / pc::kClocksPerSecond;
  return ULONG(uint64_t(ms));
}

SLONG LqWindowsControl() { return pc::quitRequested() ? 0 : 1; }
