// A booted virtual PC over a scripted host, for the tests of the machine's core: the host's
// clock, retrace bit and local time are set by the test, and pump() runs what the test queues.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/host/host.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "tests/support/temp_folder.h"

namespace pctest {

class ScriptedHost final : public pc::Host {
 public:
  const char* name() const override { return "scripted"; }
  void pump() override {
    ++pumps;
    if (onPump) onPump();
  }
  int64_t clockTicks() override { return ticks; }
  void waitTicks(int64_t t) override {
    ++waits;
    ticks += t;
  }
  bool verticalRetrace() override { return retrace; }
  int64_t localTime() override { return time; }
  void endFrame() override {}
  bool quitRequested() override { return false; }

  int pumps = 0;
  int waits = 0;
  int64_t ticks = 0;
  bool retrace = false;
  int64_t time = 0;
  std::function<void()> onPump;
};

// Boots a headless machine over `root` (its drive C:) with a ScriptedHost, and returns the host
// so the test can move its clock; the machine keeps it until pc::shutdown().
inline ScriptedHost* bootScripted(const std::string& root) {
  pc::HostSettings s;
  s.root = root;
  s.headless = true;
  auto h = std::make_unique<ScriptedHost>();
  ScriptedHost* host = h.get();
  pc::boot(s, std::move(h));
  return host;
}

// Boots a machine with a ScriptedHost over an empty temporary folder; shuts it down after.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.valid());
    host = bootScripted(root_.str());
  }
  void TearDown() override {
    pc::shutdown();
  }

  ScriptedHost* host = nullptr;

 private:
  testsupport::TempFolder root_{"soltarix-pc-"};
};

// The DPMI real-mode call structure of function 0300h, written and read byte by byte at the
// documented offsets.
struct RealModeCall {
  uint32_t edi = 0, esi = 0, ebp = 0, ebx = 0, edx = 0, ecx = 0, eax = 0;
  uint16_t flags = 0, es = 0, ds = 0, fs = 0, gs = 0;

  void store(uint8_t* p) const {
    auto put32 = [&](int at, uint32_t v) {
      for (int i = 0; i < 4; ++i) p[at + i] = uint8_t(v >> (8 * i));
    };
    auto put16 = [&](int at, uint16_t v) {
      p[at] = uint8_t(v);
      p[at + 1] = uint8_t(v >> 8);
    };
    for (int i = 0; i < 50; ++i) p[i] = 0;
    put32(0, edi), put32(4, esi), put32(8, ebp), put32(16, ebx), put32(20, edx);
    put32(24, ecx), put32(28, eax);
    put16(32, flags), put16(34, es), put16(36, ds), put16(38, fs), put16(40, gs);
  }
  void load(const uint8_t* p) {
    auto get32 = [&](int at) {
      return uint32_t(p[at] | p[at + 1] << 8 | p[at + 2] << 16 | uint32_t(p[at + 3]) << 24);
    };
    auto get16 = [&](int at) { return uint16_t(p[at] | p[at + 1] << 8); };
    edi = get32(0), esi = get32(4), ebp = get32(8), ebx = get32(16), edx = get32(20);
    ecx = get32(24), eax = get32(28);
    flags = get16(32), es = get16(34), ds = get16(36), fs = get16(38), gs = get16(40);
  }
};

// Simulates a real-mode interrupt through DPMI 0300h with the structure at linear address
// `at`; returns false when DPMI itself refused the call.
inline bool realModeInt(uint8_t vector, RealModeCall& call, uint32_t at = 0x9F000) {
  uint8_t* p = pc::memPtr(at, 50);
  if (!p) return false;
  call.store(p);
  pc::Regs r;
  r.eax = 0x0300;
  r.ebx = vector;
  r.edi = at;
  pc::int386(0x31, r);
  if (r.carry) return false;
  call.load(p);
  return true;
}

}  // namespace pctest
