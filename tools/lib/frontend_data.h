// The front-end screens' placeholder data: the title, options and custom game screens' banks, palettes,
// backgrounds, the rocket table and the options screen's translucency table; the win, lose and
// statistics screens' palettes and backgrounds; the level select's bank, backgrounds, palettes
// and colour rows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/animbank_writer.h"
#include "tools/lib/palette_writer.h"
#include "tools/lib/sprite_writer.h"

namespace tools {

// The front screens' palette: black, white, red, green, blue, yellow, cyan and magenta first (the
// colour lookup finds them there), greys from 16 and the backdrops' dark blues from 48.
Palette frontPalette();
// The palette of the win, lose and statistics screens (and of the win film that leaves it on the
// screen): the front end's, with colour 2, their pen, a light gold.
Palette endScreenPalette();
// The 640 x 480 background "data/<screen>.dat" of an end or waiting screen ("winscr", "losescr",
// "statscr", "cre8plt", "netscr", "ship") with its heading: the win and lose screens' level
// message in a band open at its sides, the lose screen's cracked dome with "THE LEVEL IS LOST",
// and on the win, lose and statistics screens the words that say how to go on.
std::vector<uint8_t> endScreenBackground(const std::string& screen, const char* heading);

// The options screen's Quit/Abandon colours: the dark red face and its light red rim.
inline constexpr uint8_t kOptionsRedPlate = 100, kOptionsRedRim = 101;
// The options bank "data/filescr.anb" in its sprite order: the Load/Save button (64 x 40, a floppy
// disk), Resume, the Quit/Abandon button (64 x 32, a white cross on red), the off mark and the
// slot picker's first frame.
std::vector<SpriteImage> optionsButtons();
// The slot picker's frames: an arrow pointing right, one pixel further right in each frame.
inline constexpr int kPickerFrames = 4;
std::vector<SpriteImage> optionsPickerFrames();
// Animations of the options bank, in the screen's order.
enum OptionsAnimation : int { OPT_LOAD_SAVE = 0, OPT_RESUME = 1, OPT_QUIT = 2, OPT_MARK = 3, OPT_PICKER = 4 };
// The options bank: one animation of one frame for each button and the off mark (the mark's
// picture with its top-left corner at the frame's origin), then the picker, its frames shown two
// ticks each, going there and back: the arrow's tip on the origin in the first frame, three pixels
// right of it in the last.
AnbDescription optionsBank();

// Writes every file those screens load into folder/data. False, with a message
// on standard error, when a file cannot be written.
bool writeFrontEndData(const std::string& folder);

}  // namespace tools
