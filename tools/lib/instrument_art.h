// The side panel's instrument art: the goop dot's layers, the plant gauges, and the panel bank's
// animations that are not plain sprites (the circles' static, the palette's body and front, the
// error mark, the plants' ground, the scope's base and the information box's frame); and the
// waving target flag of the planet-side overlay set.
#pragma once
#include <vector>

#include "tools/lib/animbank_writer.h"

namespace tools {

// The panel bank "data/mainpanl.anb" with its sprites (mainPanelSprites plus the instruments'
// ones below) and these animations, each drawn at the point the game gives:
//  2  the static over a speaking member's circle: 4 frames of 35 x 35 noise, top left at the point;
//  3  the error mark of a palette entry: a red cross 8 x 8, top left at the point;
//  6  the palette's body, 60 x 190, top left at the point, with four 28 x 30 wells from y 51;
//  7  the palette's front, the slot it slides out of, 10 x 190, top left at the point;
//  8  the plants' ground: 4 frames (grass, desert, tundra, swamp), 20 x 6, bottom centre;
//  9  the scope's base: the home dish, 32 x 16, bottom centre at the rings' centre;
//  10 the information box's frame, 304 x 132, top left at the point, open inside.
// Sprites: 69 the goop dot's disc, 70 its glow ring, 71 the corners that round the gauge, 72
// its glass highlight (all within 19 x 19); 77 and 78 a seed pip (3 x 3, two shades); 79 to 90
// the wood gauges (six heights, two shades) and 91 to 102 the food gauges, each 4 wide and
// 4 + 4 x level high.
AnbDescription mainPanelBank();

// Gives animation 10 of the planet-side overlay set (the target flag) eight frames of a pennant
// in the owner's band waving on its pole, two ticks each, the pole's foot at the origin.
void addWavingFlag(AnbDescription& d);

}  // namespace tools
