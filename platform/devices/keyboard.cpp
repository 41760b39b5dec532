// The keyboard controller (8042): queued scan-code bytes reach port 60h one at a time, each
// raising IRQ 1; port 64h shows the output buffer, port 61h keeps the acknowledge bits.
#include "platform/devices/keyboard.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <iterator>

#include "platform/host/host.h"
#include "platform/interrupts.h"
#include "platform/ports.h"

namespace pc::keyboard {
namespace {

// As a keyboard's own buffer: bytes beyond it are dropped rather than queued without end.
constexpr size_t kQueueLimit = 256;

std::deque<uint8_t> g_queue;
uint8_t g_output = 0;
bool g_full = false;
uint8_t g_port61 = 0;
bool g_down[256] = {};  // by code, +80h for E0h keys: made in the queue, not yet broken

// Typed bytes waiting for their frame, and whether each key (by code, +80h for E0h keys) is down
// as typed. A frame's end (or, without frames, a second) lets the next make code through.
std::deque<uint8_t> g_typed;
bool g_typedDown[256] = {};
int64_t g_typedSince = 0;    // clock ticks when bytes were last let through (or began to wait)
constexpr int64_t kNoFrameTicks = 100;

int64_t ticksNow() {
  Host* h = currentHost();
  return h ? h->currentTicks() : 0;
}

// Hands the waiting typed bytes to the controller up to and including the next make code (an
// E0h or E1h prefix is no make code and goes with the code after it).
void letTypedThrough() {
  while (!g_typed.empty()) {
    const uint8_t b = g_typed.front();
    g_typed.pop_front();
    pushScanCode(b);
    if (b < 0x80) break;
  }
  g_typedSince = ticksNow();
}

// At a poll point: an empty output buffer takes the next byte and the controller interrupts.
void pollHook() {
  if (!g_typed.empty() && ticksNow() - g_typedSince >= kNoFrameTicks) letTypedThrough();
  if (g_full || g_queue.empty()) return;
  g_output = g_queue.front();
  g_queue.pop_front();
  g_full = true;
  raiseIrq(1);
}

uint8_t readPort(uint16_t port) {
  switch (port) {
    case 0x60:
      // Reading empties the buffer; read again, it gives the same byte as the 8042 does.
      g_full = false;
      return g_output;
    case 0x61: return g_port61;
    case 0x64: return uint8_t(0x14 | (g_full ? 0x01 : 0x00));  // system flag, not inhibited
    default: return 0xFF;
  }
}

void writePort(uint16_t port, uint8_t value) {
  if (port == 0x61) g_port61 = value;
  // Controller and keyboard commands (60h, 64h) are accepted and ignored.
}

}  // namespace

void reset() {
  g_queue.clear();
  g_output = 0;
  g_full = false;
  g_port61 = 0;
  std::fill(std::begin(g_down), std::end(g_down), false);
  g_typed.clear();
  std::fill(std::begin(g_typedDown), std::end(g_typedDown), false);
  g_typedSince = 0;
  registerPort(0x60, readPort, writePort);
  registerPort(0x61, readPort, writePort);
  registerPort(0x64, readPort, writePort);
  registerPollHook(PollStage::kDevices, pollHook);
}

void pushScanCode(uint8_t byte) {
  if (g_queue.size() < kQueueLimit) g_queue.push_back(byte);
}

namespace {
// A key's bytes go in whole or not at all, so a full queue never leaves a lone E0h prefix.
// A full queue drops presses (and the repeats of held keys), never the release owed to a press
// that went in: without it the program would see the key held for good. There is at most one
// such release per key, so the queue stays bounded.
void pushKey(uint8_t byte, bool extended) {
  bool make = byte < 0x80;
  uint8_t id = uint8_t((byte & 0x7F) | (extended ? 0x80 : 0));
  bool room = g_queue.size() + (extended ? 2 : 1) <= kQueueLimit;
  if (make) {
    if (!room) return;
    g_down[id] = true;
  } else {
    if (!room && !g_down[id]) return;
    g_down[id] = false;
  }
  if (extended) g_queue.push_back(0xE0);
  g_queue.push_back(byte);
}
}  // namespace

void pressKey(uint8_t code, bool extended) { pushKey(code & 0x7F, extended); }

void releaseKey(uint8_t code, bool extended) { pushKey(code | 0x80, extended); }

int pending() { return int(g_queue.size()) + (g_full ? 1 : 0); }

void typeScanCode(uint8_t byte) {
  if (g_typed.empty()) g_typedSince = ticksNow();
  if (g_typed.size() < kQueueLimit) g_typed.push_back(byte);
}

void typeKey(uint8_t code, bool extended, bool down) {
  const uint8_t id = uint8_t((code & 0x7F) | (extended ? 0x80 : 0));
  const size_t bytes = extended ? 2 : 1;
  if (down) {
    // A held key's repeats wait for nothing: one already waiting, or anything else typed ahead,
    // stands for them, so holding a key never builds a backlog that outlasts its release.
    if (g_typedDown[id] && !g_typed.empty()) return;
    if (g_typed.size() + bytes > kQueueLimit) return;
    g_typedDown[id] = true;
  } else {
    if (!g_typedDown[id]) return;  // never pressed here: nothing to release
    g_typedDown[id] = false;
  }
  if (g_typed.empty()) g_typedSince = ticksNow();
  // The release owed to a press always goes in: at most one per key, so the queue stays bounded.
  if (extended) g_typed.push_back(0xE0);
  g_typed.push_back(down ? uint8_t(code & 0x7F) : uint8_t(code | 0x80));
}

void frameEnded() {
  if (g_typed.empty()) return;
  letTypedThrough();
  // Delivered now, at the frame's boundary, so the next frame reads them whatever it polls first.
  for (int i = 0; i < 8 && pending() > 0; ++i) poll();
}

int typedPending() { return int(g_typed.size()); }

}  // namespace pc::keyboard
