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

// A person's keyboard (the window host and the scripted keys): the program reads the last key
// once a frame, so typed bytes reach the controller paced by the frames: at each frame's end the
// bytes up to and including the next make code go to the controller and are delivered at once.
// A key pressed and released within one frame is then seen down, as the last key, for a whole
// frame, and two presses in one frame are seen in two. Without frames (a program in a loop of
// its own) the next make code follows after a second.
void typeKey(uint8_t code, bool extended, bool down);
void typeScanCode(uint8_t byte);
void frameEnded();
// Typed bytes not yet handed to the controller.
int typedPending();

}  // namespace pc::keyboard
