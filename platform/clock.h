// Time on the virtual PC: the 100 Hz run-time clock, waits, and the DOS date and time of day.
#pragma once
#include <cstdint>

namespace pc {

constexpr int kClocksPerSecond = 100;

// The run-time clock in hundredths of a second since boot (a poll point). The SDL host advances
// it with wall time; the headless host by a fixed step per read, so busy waits always end.
int64_t clockTicks();
// Waits the given number of ticks (headless: returns at once, the clock jumped to the end).
void waitTicks(int64_t ticks);

// The machine waited a moment on a device and nothing came: the headless clock moves on a tick,
// so that a loop that waits on a device and on the clock (a resend every second) takes as few
// waits as it would in real time; the window host's clock runs by itself.
void idled();

// Milliseconds of the host's monotonic wall clock. Network time limits use it: they must hold
// in real time even where the run-time clock is virtual (headless).
int64_t monotonicMilliseconds();

// As DOS functions 2Ah and 2Ch report them.
struct DosDate {
  uint8_t day, month;
  uint16_t year;
  uint8_t dayOfWeek;  // 0 = Sunday
};
struct DosTime {
  uint8_t hour, minute, second, hsecond;
};
void dosGetDate(DosDate& d);
void dosGetTime(DosTime& t);

}  // namespace pc
