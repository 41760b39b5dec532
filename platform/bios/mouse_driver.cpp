// The mouse driver (interrupt 33h): position in its own range, mickey counts, buttons, and the
// event call-back, to which queued events are delivered in order at poll points.
#include "platform/bios/mouse.h"

#include <cstddef>
#include <deque>

#include "platform/interrupts.h"

namespace pc::mouse {
namespace {

constexpr int kDefaultMaxX = 639, kDefaultMaxY = 479;
constexpr int kDefaultRatio = 8;       // mickeys per 8 pixels: one mickey, one pixel
constexpr size_t kEventLimit = 512;    // beyond this, motion events are merged
constexpr uint16_t kMotion = 0x01;

struct Event {
  uint16_t mask;
  uint16_t buttons;
  int16_t x, y;
  int16_t rawX, rawY;
};

struct State {
  int x = 0, y = 0;
  int minX = 0, maxX = kDefaultMaxX, minY = 0, maxY = kDefaultMaxY;
  uint16_t buttons = 0;
  int16_t rawX = 0, rawY = 0;      // running counts since power-on, wrapping at 16 bits
  int16_t sinceX = 0, sinceY = 0;  // counts since the last function 0Bh
  int ratioX = kDefaultRatio, ratioY = kDefaultRatio;
  int64_t remX = 0, remY = 0;      // motion not yet worth a whole pixel, in 1/8 mickeys
  int showCount = -1;              // the cursor shows at 0
  uint32_t handler = 0;
  uint16_t mask = 0;
  std::deque<Event> events;
};
State s;
bool g_present = true;  // the hardware, not the driver: a reset keeps it
bool g_here = true;     // the host's pointer is over the picture
uint32_t g_rangeSets = 0;

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void clampPosition() {
  s.x = clamp(s.x, s.minX, s.maxX);
  s.y = clamp(s.y, s.minY, s.maxY);
}

// Function 0: the driver's own state back to its defaults, its mickey counters included, so a
// program that installs its call-back after the reset measures motion from zero; the buttons are
// the hardware's and stay.
void driverReset() {
  s.rawX = s.rawY = 0;
  s.minX = 0;
  s.maxX = kDefaultMaxX;
  s.minY = 0;
  s.maxY = kDefaultMaxY;
  s.x = (s.minX + s.maxX + 1) / 2;
  s.y = (s.minY + s.maxY + 1) / 2;
  s.sinceX = s.sinceY = 0;
  s.ratioX = s.ratioY = kDefaultRatio;
  s.remX = s.remY = 0;
  s.showCount = -1;
  s.handler = 0;
  s.mask = 0;
  s.events.clear();
}

// Drops the first motion event that another motion event directly follows: the later one's
// position and running counts carry its movement, and no button changed in between. False when
// there is no such pair.
bool mergeMotion() {
  for (size_t i = 0; i + 1 < s.events.size(); ++i) {
    if (s.events[i].mask == kMotion && s.events[i + 1].mask == kMotion) {
      s.events.erase(s.events.begin() + std::ptrdiff_t(i));
      return true;
    }
  }
  return false;
}

void queue(uint16_t mask) {
  Event e{mask, s.buttons, int16_t(s.x), int16_t(s.y), s.rawX, s.rawY};
  if (s.events.size() >= kEventLimit) {
    // A flooded queue keeps every button change; motion makes room by merging. With nothing left
    // to merge it grows to twice the limit before it drops anything: no hand clicks that fast.
    if (mask == kMotion && s.events.back().mask == kMotion) {
      s.events.back() = e;
      return;
    }
    if (!mergeMotion() && s.events.size() >= kEventLimit * 2) return;
  }
  s.events.push_back(e);
}

int move(int64_t mickeys, int ratio, int64_t& rem) {
  int64_t acc = rem + mickeys * 8;
  int64_t px = acc / ratio;
  if (acc % ratio != 0 && acc < 0) --px;  // floor, so the remainder stays 0 .. ratio - 1
  rem = acc - px * ratio;
  // Ranges are 16-bit, so a larger step only needs to reach past any edge.
  return int(px < -0x20000 ? -0x20000 : px > 0x20000 ? 0x20000 : px);
}

void setRange(Regs& r, int& lo, int& hi) {
  ++g_rangeSets;
  int a = int16_t(r.cx()), b = int16_t(r.dx());
  lo = a < b ? a : b;
  hi = a < b ? b : a;
  clampPosition();
}

void callHandler(void* arg) {
  Regs& r = *static_cast<Regs*>(arg);
  if (CallbackFn fn = codeFunction(s.handler)) fn(r);
}

void deliverEvents() {
  while (!s.events.empty()) {
    Event e = s.events.front();
    s.events.pop_front();
    uint16_t bits = e.mask & s.mask;
    if (!bits || !codeFunction(s.handler)) continue;
    Regs r;
    r.eax = bits;
    r.ebx = e.buttons;
    r.ecx = uint16_t(e.x);
    r.edx = uint16_t(e.y);
    r.esi = uint16_t(e.rawX);
    r.edi = uint16_t(e.rawY);
    runAtInterruptTime(callHandler, &r);
  }
}

void service33(Regs& r) {
  if (!g_present) {
    if (r.ax() == 0x0000) r.setAx(0);  // no driver: nothing answers
    return;
  }
  switch (r.ax()) {
    case 0x0000:
      driverReset();
      r.setAx(0xFFFF);
      r.setBx(3);
      break;
    case 0x0001:
      if (s.showCount < 0) ++s.showCount;
      break;
    case 0x0002: --s.showCount; break;
    case 0x0003:
      r.setBx(s.buttons);
      r.setCx(uint16_t(s.x));
      r.setDx(uint16_t(s.y));
      break;
    case 0x0004:
      s.x = int16_t(r.cx());
      s.y = int16_t(r.dx());
      clampPosition();
      break;
    case 0x0007: setRange(r, s.minX, s.maxX); break;
    case 0x0008: setRange(r, s.minY, s.maxY); break;
    case 0x000B:
      r.setCx(uint16_t(s.sinceX));
      r.setDx(uint16_t(s.sinceY));
      s.sinceX = s.sinceY = 0;
      break;
    case 0x000C:
      s.mask = r.cx();
      s.handler = r.edx;
      break;
    case 0x000F:
      // Ratios of 0 would divide by zero, and negative ones mean nothing: the call is ignored.
      if (r.cx() >= 1 && r.cx() <= 0x7FFF && r.dx() >= 1 && r.dx() <= 0x7FFF) {
        s.ratioX = r.cx();
        s.ratioY = r.dx();
      }
      break;
    default: break;
  }
}

}  // namespace

void reset() {
  s = State{};
  g_here = true;
  driverReset();
  registerService(0x33, service33);
  registerPollHook(PollStage::kCallbacks, deliverEvents);
}

void setPresent(bool yes) { g_present = yes; }

void hostPointerHere(bool here) { g_here = here; }
bool pointerHere() { return g_here; }
uint32_t rangeSets() { return g_rangeSets; }

void hostMotion(int mickeysX, int mickeysY) {
  if (!g_present || (mickeysX == 0 && mickeysY == 0)) return;
  s.rawX = int16_t(uint16_t(s.rawX) + uint16_t(mickeysX));
  s.rawY = int16_t(uint16_t(s.rawY) + uint16_t(mickeysY));
  s.sinceX = int16_t(uint16_t(s.sinceX) + uint16_t(mickeysX));
  s.sinceY = int16_t(uint16_t(s.sinceY) + uint16_t(mickeysY));
  s.x += move(mickeysX, s.ratioX, s.remX);
  s.y += move(mickeysY, s.ratioY, s.remY);
  clampPosition();
  queue(kMotion);
}

void hostButton(int button, bool down) {
  if (!g_present || button < 0 || button > 2) return;
  uint16_t bit = uint16_t(1u << button);
  if (bool(s.buttons & bit) == down) return;  // no change, no event
  if (down)
    s.buttons |= bit;
  else
    s.buttons &= uint16_t(~bit);
  queue(uint16_t(1u << (1 + 2 * button + (down ? 0 : 1))));
}

int x() { return s.x; }
int y() { return s.y; }
uint16_t buttons() { return s.buttons; }
int16_t mickeyCountX() { return s.rawX; }
int16_t mickeyCountY() { return s.rawY; }

}  // namespace pc::mouse
