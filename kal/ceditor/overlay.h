// The planet-side overlay sprites (hearts, dots, markers) as the developer screens draw them.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

struct MySprite;

// Overlay sprite n of the planet-side bank; null when the bank is not loaded or has no such sprite.
MySprite* OverlaySprite(UBYTE n);
// Frame `frame` of overlay sprite n at (x, y), with its refresh cells marked; nothing when the
// sprite or the frame does not exist.
void DrawOverlayFrame(UBYTE n, SWORD x, SWORD y, UBYTE frame = 0);
