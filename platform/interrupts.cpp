// Software-interrupt dispatch, the protected-mode vector table, far-code addresses for host
// call-backs, and the poll point that runs interrupt-time work synchronously and never nested.
#include "platform/interrupts.h"

#include <vector>

#include "platform/devices/pic.h"
#include "platform/host/host.h"

namespace pc {
namespace {

// Code addresses lie far above machine memory, so they can never be mistaken for data.
constexpr uint32_t kCallbackBase = 0xFC000000u;
// ISR addresses use their own range, apart from call-back addresses, so a call-back address can
// never be looked up as an ISR or the other way round.
constexpr uint32_t kIsrBase = 0xFD000000u;
constexpr uint32_t kCodeStride = 16;

ServiceFn g_services[256] = {};
IsrFn g_vectors[256] = {};
std::vector<CallbackFn> g_callbacks;
std::vector<IsrFn> g_isrs;
std::vector<PollHookFn> g_deviceHooks;
std::vector<PollHookFn> g_callbackHooks;
bool g_inInterrupt = false;

// Registering the same function twice gives back its first address, and null gives 0. Entry i sits
// at base + (i+1)*16, so base itself is never handed out; the third function registered gets base
// + 48.
template <class Fn>
uint32_t addressOf(std::vector<Fn>& table, uint32_t base, Fn fn) {
  if (!fn) return 0;
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] == fn) return base + uint32_t(i + 1) * kCodeStride;
  table.push_back(fn);
  return base + uint32_t(table.size()) * kCodeStride;
}

// This is the inverse of addressOf. Addresses at or below base, off the 16-byte step, or past the
// table's end give null. For example, base + 48 gives index 2.
template <class Fn>
Fn functionAt(const std::vector<Fn>& table, uint32_t base, uint32_t address) {
  if (address <= base || (address - base) % kCodeStride != 0) return nullptr;
  uint32_t index = (address - base) / kCodeStride - 1;
  return index < table.size() ? table[index] : nullptr;
}

void callIsr(void* arg) { reinterpret_cast<IsrFn>(arg)(); }

// The done mask is passed back to the PIC, so a line that its handler raises again waits for the
// next poll point. Each handler runs with the in-interrupt flag set, so a poll() made inside it
// returns at once.
void deliverIrqs() {
  uint8_t done = 0;  // each line at most once per poll point
  for (;;) {
    int irq = pic::nextDeliverable(done);
    if (irq < 0) return;
    done |= uint8_t(1u << irq);
    pic::acknowledge(irq);
    // The vector wraps to 8 bits, so a line whose vector would go past 255 still lands inside the
    // 256-entry table.
    IsrFn fn = g_vectors[uint8_t(pic::vectorBase() + irq)];
    if (fn)
      runAtInterruptTime(callIsr, reinterpret_cast<void*>(fn));
    else
      pic::endOfInterrupt(irq);  // no handler: as the BIOS's default, which only acknowledges
  }
}

}  // namespace

void registerService(uint8_t vector, ServiceFn fn) { g_services[vector] = fn; }

bool hasService(uint8_t vector) { return g_services[vector] != nullptr; }

ServiceFn serviceOf(uint8_t vector) { return g_services[vector]; }

// Carry is cleared first, so a service that leaves carry alone reports success.
void dispatchService(uint8_t vector, Regs& r) {
  r.carry = false;
  if (ServiceFn fn = g_services[vector])
    fn(r);
  else
    r.carry = true;
}

void int386(uint8_t vector, Regs& r) {
  poll();
  dispatchService(vector, r);
}

uint32_t codeAddress(CallbackFn fn) { return addressOf(g_callbacks, kCallbackBase, fn); }
CallbackFn codeFunction(uint32_t address) { return functionAt(g_callbacks, kCallbackBase, address); }
uint32_t isrAddress(IsrFn fn) { return addressOf(g_isrs, kIsrBase, fn); }
IsrFn isrFunction(uint32_t address) { return functionAt(g_isrs, kIsrBase, address); }

IsrFn getVector(uint8_t vector) { return g_vectors[vector]; }
void setVector(uint8_t vector, IsrFn fn) { g_vectors[vector] = fn; }

void raiseIrq(int irq) { pic::request(irq); }
bool irqPending(int irq) { return pic::requested(irq); }

void registerPollHook(PollStage stage, PollHookFn fn) {
  if (!fn) return;
  auto& hooks = stage == PollStage::kDevices ? g_deviceHooks : g_callbackHooks;
  for (PollHookFn h : hooks)
    if (h == fn) return;
  hooks.push_back(fn);
}

// The host is pumped first, so fresh input reaches the devices before their hooks run. IRQs are
// delivered next, and the call-back hooks run last.
void poll() {
  // A poll point inside a handler does nothing: handlers never nest.
  if (g_inInterrupt) return;
  if (Host* h = currentHost()) h->pump();
  for (size_t i = 0; i < g_deviceHooks.size(); ++i) g_deviceHooks[i]();
  deliverIrqs();
  for (size_t i = 0; i < g_callbackHooks.size(); ++i) g_callbackHooks[i]();
}

bool inInterrupt() { return g_inInterrupt; }

// The previous flag is restored rather than cleared, so an inner call does not end an outer
// handler's interrupt time.
void runAtInterruptTime(void (*fn)(void*), void* arg) {
  if (!fn) return;
  bool outer = g_inInterrupt;
  g_inInterrupt = true;
  fn(arg);
  g_inInterrupt = outer;
}

void interruptsReset() {
  for (auto& s : g_services) s = nullptr;
  for (auto& v : g_vectors) v = nullptr;
  g_callbacks.clear();
  g_isrs.clear();
  g_deviceHooks.clear();
  g_callbackHooks.clear();
  g_inInterrupt = false;
}

}  // namespace pc
