// The run-time clock and the DOS date and time, all taken from the host.
#include "platform/clock.h"

#include <chrono>
#include <ctime>

#include "platform/host/host.h"
#include "platform/interrupts.h"

namespace pc {
namespace {

// Without a host (a bare machine in a test) the clock advances by one tick per read, so a busy
// wait on it still ends.
int64_t g_bareTicks = 0;

// DOS dates run from 1980 to 2107; a host time outside that is clamped into it.
constexpr int64_t kFirstDosSecond = 315532800;   // 1980-01-01 00:00:00
constexpr int64_t kLastDosSecond = 4354819199;   // 2107-12-31 23:59:59

bool localParts(std::tm& out) {
  Host* h = currentHost();
  int64_t t = h ? h->localTime() : kFirstDosSecond;
  if (t < kFirstDosSecond) t = kFirstDosSecond;
  if (t > kLastDosSecond) t = kLastDosSecond;
  // The host's value already is local time, so it is split without a time-zone shift.
  std::time_t tt = static_cast<std::time_t>(t);
  return gmtime_r(&tt, &out) != nullptr;
}

}  // namespace

int64_t clockTicks() {
  poll();
  if (Host* h = currentHost()) return h->clockTicks();
  return ++g_bareTicks;
}

void waitTicks(int64_t ticks) {
  if (Host* h = currentHost()) {
    if (ticks > 0) h->waitTicks(ticks);
  } else if (ticks > 0) {
    g_bareTicks += ticks;
  }
  poll();
}

void idled() {
  if (Host* h = currentHost()) h->idled();
}

int64_t monotonicMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void dosGetDate(DosDate& d) {
  std::tm tm{};
  if (!localParts(tm)) {
    d = DosDate{1, 1, 1980, 2};
    return;
  }
  d.day = uint8_t(tm.tm_mday);
  d.month = uint8_t(tm.tm_mon + 1);
  d.year = uint16_t(tm.tm_year + 1900);
  d.dayOfWeek = uint8_t(tm.tm_wday);
}

void dosGetTime(DosTime& t) {
  // The time of day first: a clock read moves the headless clock on, and the hundredths of the
  // read must belong to the second already taken (never 12:00:01.99 at tick 99).
  std::tm tm{};
  if (!localParts(tm)) tm = std::tm{};
  int64_t ticks = clockTicks();
  t.hour = uint8_t(tm.tm_hour);
  t.minute = uint8_t(tm.tm_min);
  t.second = uint8_t(tm.tm_sec);
  int64_t h = ticks % kClocksPerSecond;
  t.hsecond = uint8_t(h < 0 ? h + kClocksPerSecond : h);
}

}  // namespace pc
