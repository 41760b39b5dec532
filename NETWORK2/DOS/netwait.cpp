// The network library's clocks: the process clock for resends and the monotonic time limit.
#include "NETWORK2/DOS/netwait.h"

#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "platform/clock.h"

namespace {

// A limit that cannot be used stops the program (exit code 1), as every host setting does.
long fromEnvironment(const char* name, long fallback, long most, const char* what) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (end == v || *end || n < 1 || n > most) {
    std::fprintf(stderr, "%s=\"%s\" cannot be used: expected %s from 1 to %ld.\n", name, v, what, most);
    std::exit(1);
  }
  return n;
}

SLONG limitFromEnvironment() { return SLONG(fromEnvironment("SOLTARIX_NET_TIMEOUT", 20, 3600, "seconds") * 1000); }

SLONG g_limitMs = -1;
SLONG g_rate = -1;

}  // namespace

SLONG net_ticks() { return SLONG(pc::clockTicks()); }

// Wraps as the process clock's 32 bits do: the waits compare differences only.
SLONG net_rated_ticks() { return SLONG(uint32_t(pc::clockTicks()) * uint32_t(net_time_rate())); }

SLONG net_time_limit_ms() {
  if (g_limitMs < 0) {
    g_limitMs = limitFromEnvironment();
    net_time_rate();  // the program checks its settings when it starts
  }
  return g_limitMs;
}

void net_set_time_limit_ms(SLONG ms) { g_limitMs = ms; }

SLONG net_time_rate() {
  if (g_rate < 0) g_rate = SLONG(fromEnvironment("SOLTARIX_NET_TIME_RATE", 1, 1000, "a rate"));
  return g_rate;
}

void net_set_time_rate(SLONG rate) { g_rate = rate; }

NetDeadline::NetDeadline(SLONG limitMs) : limit_(limitMs), start_(pc::monotonicMilliseconds()) {}

void NetDeadline::Restart() { start_ = pc::monotonicMilliseconds(); }

bool NetDeadline::Expired() const { return (pc::monotonicMilliseconds() - start_) * net_time_rate() > limit_; }
