// The headless host: no display, no input, virtual time. Every clock read moves the clock on by
// one tick and every wait jumps it to its end (a wait on a device that heard nothing by a tick), so
// busy waits and timed loops always finish and a run is the same every time.
#include <algorithm>

#include "platform/host/host.h"

namespace pc {
namespace {

// 1 June 1996, 12:00:00, as the local date and time the machine starts at.
constexpr int64_t kStartTime = 833630400;
// The retrace bit changes every this many reads of the status port.
constexpr uint64_t kRetraceReads = 4;

// Whole ticks of a frame's period, at least one; none when the program paces its own frames.
int64_t ticksOfFrame(const HostSettings& s) {
  const int64_t us = framePeriodUs(s);
  return us ? std::max<int64_t>(1, us / 10000) : 0;
}

class HeadlessHost final : public Host {
 public:
  explicit HeadlessHost(const HostSettings& s) : frameTicks_(ticksOfFrame(s)), frameLimit_(s.frames) {}

  const char* name() const override { return "headless"; }
  void pump() override {}
  int64_t clockTicks() override { return ticks_++; }
  int64_t currentTicks() override { return ticks_; }
  void waitTicks(int64_t ticks) override {
    if (ticks > 0) ticks_ += ticks;
  }
  // A wait of a moment on a 100 Hz clock ends at the next tick at the soonest.
  void idled() override { ++ticks_; }
  bool verticalRetrace() override { return (statusReads_++ / kRetraceReads) & 1; }
  int64_t localTime() override { return kStartTime + ticks_ / 100; }
  // A frame takes the time it would take at the configured rate (5 ticks at 20 frames a second),
  // or no time of its own when the program paces its frames.
  void endFrame() override {
    ++frames_;
    ticks_ += frameTicks_;
  }
  bool quitRequested() override { return frameLimit_ >= 0 && frames_ >= frameLimit_; }
  bool hasKeyboard() const override { return false; }

 private:
  int64_t ticks_ = 0;
  uint64_t statusReads_ = 0;
  int64_t frames_ = 0;
  const int64_t frameTicks_;
  const int64_t frameLimit_;
};

}  // namespace

std::unique_ptr<Host> makeHeadlessHost(const HostSettings& s) {
  return std::make_unique<HeadlessHost>(s);
}

}  // namespace pc
