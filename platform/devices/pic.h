// The 8259 interrupt controller on ports 20h/21h: request, mask and in-service registers,
// priority rotation and end of interrupt. interrupts.cpp asks it which line to deliver next.
#pragma once
#include <cstdint>

namespace pc::pic {

constexpr int kLines = 8;

// Power-on state (as the BIOS leaves it: IRQ 3, 4, 5 and 7 masked, vectors at 8) and the ports.
void reset();
void request(int irq);
bool requested(int irq);
// The highest-priority line that is requested, not masked, not in service and not in `skip`
// (a bit per line); -1 when none.
int nextDeliverable(uint8_t skip);
// Delivery of a line: its request becomes in service.
void acknowledge(int irq);
// Specific end of interrupt for a line.
void endOfInterrupt(int irq);
uint8_t vectorBase();
uint8_t maskRegister();
uint8_t inServiceRegister();
uint8_t requestRegister();

}  // namespace pc::pic
