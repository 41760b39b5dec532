// The keyboard controller: set-1 scan codes queued by the host (or a test) reach the program one
// byte at a time through port 60h and IRQ 1 (interrupt 9); port 61h takes the acknowledge pulse.
#pragma once
#include <cstdint>

namespace pc::keyboard {

void reset();
// Queues one raw byte (a make code, a break code 80h + code, or the E0h prefix).
void pushScanCode(uint8_t byte);
// Queues the make (or break) code of a key; extended keys are sent with their E0h prefix. A
// full queue drops presses, but the release of a key whose press went in always follows it.
void pressKey(uint8_t code, bool extended = false);
void releaseKey(uint8_t code, bool extended = false);
// Bytes still waiting to be delivered.
int pending();

}  // namespace pc::keyboard
