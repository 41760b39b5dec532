// Time in the network library: the process clock (100 ticks a second) that paces resends, and
// the time limit of every wait, kept on the host's monotonic clock so that it holds in real time.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

// The process clock in ticks.
SLONG net_ticks();
// The IPX back end's clock: the process clock run at the network time rate, so that with a rate
// above 1 its pauses (before a resend, between advertisements, a host's farewell) pass as much
// sooner as its time limits do.
SLONG net_rated_ticks();

// How long any wait may go without hearing what it waits for, in milliseconds: the host setting
// SOLTARIX_NET_TIMEOUT (seconds, 1-3600; default 20). Changeable for tests.
SLONG net_time_limit_ms();
void net_set_time_limit_ms(SLONG ms);

// How many times faster than real time the limits run out, and the IPX back end's clock runs: the
// host setting SOLTARIX_NET_TIME_RATE (1-1000; default 1), a testing aid, so that a test of a limit
// of a minute takes seconds, and a game through heavy loss, whose every lost datagram waits for
// its resend, seconds rather than minutes. Changeable for tests.
SLONG net_time_rate();
void net_set_time_rate(SLONG rate);

// One wait's limit: started when the wait begins, restarted when progress is heard.
class NetDeadline {
 public:
  explicit NetDeadline(SLONG limitMs = net_time_limit_ms());
  void Restart();
  bool Expired() const;

 private:
  SLONG limit_;
  long long start_;
};
