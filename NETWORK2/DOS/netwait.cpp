// The network library's clocks: the process clock for resends and the monotonic time limit.
#include "NETWORK2/DOS/netwait.h"

#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"

namespace {

// A limit that cannot be used stops the program (exit code 1), as every host setting does.
SLONG limitFromEnvironment() {
  const char* v = std::getenv("SOLTARIX_NET_TIMEOUT");
  if (!v || !*v) return 20000;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (end == v || *end || n < 1 || n > 3600) {
    std::fprintf(stderr, "SOLTARIX_NET_TIMEOUT=\"%s\" cannot be used: expected seconds from 1 to 3600.\n", v);
    std::exit(1);
  }
  return SLONG(n * 1000);
}

SLONG g_limitMs = -1;

}  // namespace

SLONG net_ticks() { return SLONG(pc::clockTicks()); }

SLONG net_time_limit_ms() {
  if (g_limitMs < 0) g_limitMs = limitFromEnvironment();
  return g_limitMs;
}

void net_set_time_limit_ms(SLONG ms) { g_limitMs = ms; }

NetDeadline::NetDeadline(SLONG limitMs) : limit_(limitMs), start_(pc::monotonicMilliseconds()) {}

void NetDeadline::Restart() { start_ = pc::monotonicMilliseconds(); }

bool NetDeadline::Expired() const { return pc::monotonicMilliseconds() - start_ > limit_; }
