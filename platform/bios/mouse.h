// The mouse driver behind interrupt 33h: reset, show and hide, position, mickeys, ranges and the
// event call-back with its mask. The host reports motion in mickeys and button changes; each
// becomes one event, delivered to the call-back at the next poll point.
#pragma once
#include <cstdint>

namespace pc::mouse {

void reset();                // driver state back to power-on; installs interrupt 33h
void setPresent(bool yes);   // without a mouse, function 0 answers 0 (no driver)

// Host input. Buttons: 0 left, 1 right, 2 middle.
void hostMotion(int mickeysX, int mickeysY);
void hostButton(int button, bool down);
// Whether the player's pointer is over the program's picture (a windowed host reports it leaving
// and coming back; without a window it is always there).
void hostPointerHere(bool here);
bool pointerHere();
// How often the program has set the driver's range (functions 7 and 8): a set-up of the mouse.
uint32_t rangeSets();

// Driver state, for the host and tests.
int x();
int y();
uint16_t buttons();  // bit 0 left, bit 1 right, bit 2 middle
int16_t mickeyCountX();  // running raw counts, as passed to the call-back in SI and DI
int16_t mickeyCountY();

}  // namespace pc::mouse
