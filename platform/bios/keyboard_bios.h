// The keyboard BIOS: the default interrupt 9 handler (shift state and a 16-key buffer filled from
// port 60h) and the keyboard services of interrupt 16h.
#pragma once
#include <cstdint>

namespace pc::bios {

// Installs the default interrupt 9 handler and interrupt 16h, with an empty buffer.
void keyboardBiosReset();
// The default interrupt 9 handler itself (what getVector(9) gives after the reset).
void keyboardIsr();
// Shift flags as function 02h reports them: bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt,
// 4 Scroll Lock, 5 Num Lock, 6 Caps Lock.
uint8_t shiftFlags();
// Keys waiting in the buffer.
int keysBuffered();

}  // namespace pc::bios
