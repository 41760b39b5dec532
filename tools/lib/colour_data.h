// Placeholder colour data: the game palette, the translucency table "data/main.gla" made from it,
// and the mouse pointer sprites "data/pointers.tab" / "data/pointers.dat".
#pragma once
#include <string>
#include <vector>

#include "tools/lib/palette_writer.h"
#include "tools/lib/sprite_writer.h"

namespace tools {

// The placeholder game palette, in ramps of 32 colours (each from its first to its last colour):
//     0-31  greys, black to white
//    32-63  ice and water, pale ice (colour 32, the colour the ice tints move toward) to deep sea
//    64-95  earth, dark soil to pale sand
//    96-127 vegetation, dark to light green
//   128-131 the interface's text colours; 132-143 reds, dark to full red (63, 0, 0); 144-159
//           fire, orange to full yellow (63, 63, 0)
//   160-191 the Ethereals' violets, dark to pale
//   192-255 the four owners' colour bands of 16 (owner j from 192 + 16j, dark to light): blue,
//           red, green, yellow; the green band (224-239), which the help box borrows, is dark
//           up to 232 and pale from 234
Palette gamePalette();

// The translucency table is built at this percentage: each colour seen half way toward the
// colour behind it, as the library's generator computes it (a + percent x (b - a) / 100 per
// channel, then the nearest palette colour).
constexpr int kGhostPercent = 50;
// ghost[a * 256 + b]: the colour that shows colour a seen through colour b (65536 bytes).
std::vector<uint8_t> ghostTable(const Palette& palette, int percent);

// The pointer sprites, 11 x 16 arrows with the hot spot at their top-left pixel: sprite 0 white
// (the default), sprite 1 + j in owner j's colour (colour 202 + 16j), each outlined in black.
// Their transparent index is 254, the pointer's own key colour, which no sprite pixel uses.
std::vector<SpriteImage> pointerImages();
constexpr uint8_t kPointerTransparent = 254;

// Writes data/main.pal and data/ship.pal (the same palette), data/main.gla and the pointer set
// data/pointers.tab with data/pointers.dat under folder (data/ is made when missing). False, with
// a message on standard error, on failure.
bool writeColourData(const std::string& folder);

}  // namespace tools
