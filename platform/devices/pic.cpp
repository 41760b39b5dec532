// The 8259 interrupt controller: ports 20h (commands, request/in-service read-back) and 21h
// (mask, initialisation words). Only the master controller exists: IRQ 0-7.
#include "platform/devices/pic.h"

#include "platform/ports.h"

namespace pc::pic {
namespace {

struct State {
  uint8_t irr = 0, isr = 0, imr = 0xB8;
  uint8_t base = 8;
  int lowest = 7;          // line of lowest priority; the next one round has the highest
  bool readIsr = false;    // OCW3 selects what port 20h reads back
  int initStep = 0;        // 0: normal; 2, 3, 4: waiting for that initialisation word
  bool single = false, needIcw4 = false;
} s;

int priorityLine(int rank) { return (s.lowest + 1 + rank) % kLines; }

// Highest-priority line in service, -1 when none.
int highestInService() {
  for (int r = 0; r < kLines; ++r) {
    int irq = priorityLine(r);
    if (s.isr & (1u << irq)) return irq;
  }
  return -1;
}

void command(uint8_t v) {
  if (v & 0x10) {  // ICW1: start of initialisation
    s.irr = s.isr = s.imr = 0;
    s.lowest = 7;
    s.readIsr = false;
    s.single = v & 0x02;
    s.needIcw4 = v & 0x01;
    s.initStep = 2;
    return;
  }
  if (v & 0x08) {  // OCW3
    if ((v & 0x02) != 0) s.readIsr = v & 0x01;
    return;
  }
  int line = v & 7;
  switch (v >> 5) {
    case 1: {  // non-specific end of interrupt
      int irq = highestInService();
      if (irq >= 0) s.isr &= uint8_t(~(1u << irq));
      break;
    }
    case 3: s.isr &= uint8_t(~(1u << line)); break;  // specific end of interrupt
    case 5: {                                           // rotate on non-specific EOI
      int irq = highestInService();
      if (irq >= 0) {
        s.isr &= uint8_t(~(1u << irq));
        s.lowest = irq;
      }
      break;
    }
    case 6: s.lowest = line; break;  // set priority
    case 7:                           // rotate on specific EOI
      s.isr &= uint8_t(~(1u << line));
      s.lowest = line;
      break;
    default: break;  // automatic rotation modes: not modelled
  }
}

void data(uint8_t v) {
  switch (s.initStep) {
    case 2:
      s.base = v & 0xF8;
      s.initStep = !s.single ? 3 : s.needIcw4 ? 4 : 0;
      return;
    case 3: s.initStep = s.needIcw4 ? 4 : 0; return;
    case 4: s.initStep = 0; return;
    default: s.imr = v; return;
  }
}

uint8_t readPort(uint16_t port) {
  if (port == 0x21) return s.imr;
  return s.readIsr ? s.isr : s.irr;
}

void writePort(uint16_t port, uint8_t v) {
  if (port == 0x20)
    command(v);
  else
    data(v);
}

bool validLine(int irq) { return irq >= 0 && irq < kLines; }

}  // namespace

void reset() {
  s = State{};
  registerPort(0x20, readPort, writePort);
  registerPort(0x21, readPort, writePort);
}

void request(int irq) {
  if (validLine(irq)) s.irr |= uint8_t(1u << irq);
}

bool requested(int irq) { return validLine(irq) && (s.irr & (1u << irq)); }

int nextDeliverable(uint8_t skip) {
  if (s.initStep) return -1;  // a controller being programmed delivers nothing
  for (int r = 0; r < kLines; ++r) {
    int irq = priorityLine(r);
    uint8_t bit = uint8_t(1u << irq);
    if ((s.irr & bit) && !(s.imr & bit) && !(s.isr & bit) && !(skip & bit)) return irq;
  }
  return -1;
}

void acknowledge(int irq) {
  if (!validLine(irq)) return;
  s.irr &= uint8_t(~(1u << irq));
  s.isr |= uint8_t(1u << irq);
}

void endOfInterrupt(int irq) {
  if (validLine(irq)) s.isr &= uint8_t(~(1u << irq));
}

uint8_t vectorBase() { return s.base; }
uint8_t maskRegister() { return s.imr; }
uint8_t inServiceRegister() { return s.isr; }
uint8_t requestRegister() { return s.irr; }

}  // namespace pc::pic
