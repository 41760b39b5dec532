// Interrupts of the virtual PC: register sets, software-interrupt dispatch to the BIOS, DOS and
// driver services, the protected-mode vector table for interrupt handlers, IRQ delivery and the
// poll points at which interrupt-time work runs (synchronously, never nested).
#pragma once
#include <cstdint>

namespace pc {

// The register set passed to a software interrupt (the flat 32-bit model: a buffer address in
// EDI or EDX is linear). realMode is set for calls made through DPMI 0300h; services then take
// buffer addresses as segment:offset (ES x 16 + DI).
struct Regs {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0, ebp = 0;
  uint16_t ds = 0, es = 0, fs = 0, gs = 0;
  bool carry = false;  // carry flag: set by a service on failure
  bool zero = false;   // zero flag (interrupt 16h function 11h)
  bool realMode = false;

  uint16_t ax() const { return uint16_t(eax); }
  uint16_t bx() const { return uint16_t(ebx); }
  uint16_t cx() const { return uint16_t(ecx); }
  uint16_t dx() const { return uint16_t(edx); }
  uint16_t si() const { return uint16_t(esi); }
  uint16_t di() const { return uint16_t(edi); }
  uint8_t al() const { return uint8_t(eax); }
  uint8_t ah() const { return uint8_t(eax >> 8); }
  uint8_t bl() const { return uint8_t(ebx); }
  uint8_t bh() const { return uint8_t(ebx >> 8); }
  uint8_t cl() const { return uint8_t(ecx); }
  uint8_t ch() const { return uint8_t(ecx >> 8); }
  uint8_t dl() const { return uint8_t(edx); }
  uint8_t dh() const { return uint8_t(edx >> 8); }
  void setAx(uint16_t v) { eax = (eax & 0xFFFF0000u) | v; }
  void setBx(uint16_t v) { ebx = (ebx & 0xFFFF0000u) | v; }
  void setCx(uint16_t v) { ecx = (ecx & 0xFFFF0000u) | v; }
  void setDx(uint16_t v) { edx = (edx & 0xFFFF0000u) | v; }
  void setSi(uint16_t v) { esi = (esi & 0xFFFF0000u) | v; }
  void setDi(uint16_t v) { edi = (edi & 0xFFFF0000u) | v; }
  void setAl(uint8_t v) { eax = (eax & 0xFFFFFF00u) | v; }
  void setAh(uint8_t v) { eax = (eax & 0xFFFF00FFu) | (uint32_t(v) << 8); }
  void setBl(uint8_t v) { ebx = (ebx & 0xFFFFFF00u) | v; }
  void setBh(uint8_t v) { ebx = (ebx & 0xFFFF00FFu) | (uint32_t(v) << 8); }
  // The linear address of the buffer a service is given in ES:DI (real mode) or EDI (flat).
  uint32_t bufferEsDi() const { return realMode ? uint32_t(es) * 16u + di() : edi; }
  uint32_t bufferEsDx() const { return realMode ? uint32_t(es) * 16u + dx() : edx; }
};

// A software-interrupt service (video BIOS 10h, keyboard 16h, DOS 21h, DPMI 31h, mouse 33h, ...).
using ServiceFn = void (*)(Regs&);
void registerService(uint8_t vector, ServiceFn fn);
// Issues software interrupt `vector` (a poll point). An interrupt without a service sets carry.
void int386(uint8_t vector, Regs& r);
// Runs the service of `vector` without a poll point (DPMI 0300h, which is itself one). Carry is
// cleared first, so a service sets it only on failure.
void dispatchService(uint8_t vector, Regs& r);
bool hasService(uint8_t vector);
// The service of `vector`, so that a driver sharing an interrupt (2Fh) can chain to it.
ServiceFn serviceOf(uint8_t vector);

// Far code: a host function given to a driver as a call-back address (for example the mouse
// event handler of interrupt 33h function 0Ch, passed in EDX). Addresses are never 0.
using CallbackFn = void (*)(Regs&);
uint32_t codeAddress(CallbackFn fn);
CallbackFn codeFunction(uint32_t address);  // nullptr for an address that names no function

// Protected-mode interrupt vectors for hardware interrupts (IRQ 0-7 at vectors 8-15).
// Handlers take no arguments and read their device's ports, as interrupt routines do.
using IsrFn = void (*)();
IsrFn getVector(uint8_t vector);
void setVector(uint8_t vector, IsrFn fn);
// A handler as a code address (DPMI 0204h/0205h, DOS 25h/35h): never 0 for a handler, 0 for none.
uint32_t isrAddress(IsrFn fn);
IsrFn isrFunction(uint32_t address);  // nullptr for 0 or an address that names no handler

// The interrupt controller: a device raises its IRQ line; at the next poll point the vector's
// handler runs unless the line is masked or still in service (until end of interrupt, 20h to
// port 20h). Lines 3, 4, 5 and 7 start masked, as the BIOS leaves them; port 21h unmasks them.
void raiseIrq(int irq);
bool irqPending(int irq);

// A poll point: pumps the host, advances virtual time where the host does so, runs pending
// interrupt handlers and driver call-backs. Never re-entered from inside a handler.
void poll();
// True while an interrupt handler or driver call-back runs.
bool inInterrupt();

// Internal: run fn as interrupt-time work (used by devices and drivers for their call-backs).
void runAtInterruptTime(void (*fn)(void*), void* arg);

// Devices hook the poll point: kDevices hooks run after the host is pumped and before IRQs are
// delivered (a controller moves its next byte in and raises its line); kCallbacks hooks run
// after the IRQs (drivers deliver queued events, through runAtInterruptTime).
enum class PollStage { kDevices, kCallbacks };
using PollHookFn = void (*)();
void registerPollHook(PollStage stage, PollHookFn fn);

// Resets the vector table, services, IRQ state and far-code table (used when the PC boots).
void interruptsReset();

}  // namespace pc
