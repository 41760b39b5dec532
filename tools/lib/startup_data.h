// Placeholder start-up data of the game in its own formats: "sound.ini", the text table
// "data/text.dat", the seven fonts, the terrain block picture and the anim banks of the effects,
// Ethereals, specialists, buildings, plants and creatures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/sprite_writer.h"
#include "tools/lib/text_data.h"

namespace tools {


// The 10-byte "sound.ini" record: effects volume, music volume, effects on, music on.
std::vector<uint8_t> soundIni(int32_t sfxVolume = 127, int32_t musicVolume = 50, bool sfxOn = true,
                              bool musicOn = true);

// The terrain block picture: 161 blocks of 32 x 32 pixels, 8 to a row of 256 pixels.
std::vector<uint8_t> terrainBlocks();
// The first of the three mineral overlays among the terrain blocks (poor, middling, rich), laid
// over a deposit's ground with its clear texels (0) leaving the ground as it is.
constexpr int kMineralOverlay = 157;
// One overlay's 32 x 32 texels, row by row: violet crystals on clear texels, more of them and
// larger the richer the deposit (richness 0 to 2).
std::vector<uint8_t> mineralOverlay(int richness);

// A font as a sprite set: glyph k is character k + 31 (entry 1, the space, gives the space width
// and the line height); the characters 31 to 127 in the library's small font, height rows high,
// in the game font's pixel codes: 1 for the body and 2 for a one-pixel outline around it.
std::vector<SpriteImage> fontImages(int height);

// An anim bank (".anb"): the 18-byte header, the sprites' RLE rows, then the sprite, element,
// frame and animation tables. Each animation is one frame of one element showing one of the
// given pictures (animation i shows picture i modulo their number). With framesEach above 1,
// every animation runs over the same framesEach frames, frame k showing picture k modulo their
// number.
std::vector<uint8_t> animBank(const std::vector<SpriteImage>& pictures, int animations, int framesEach = 1);

// The plant bank of a species (0-11, the order of the plant banks): its plant growing (sprites
// 0-2), felled (3-5) and withered (6-8), in the species' own shape and colours.
struct AnbDescription;
AnbDescription plantBankDescription(int species);

// Writes everything above under folder (which must exist), making data/building, data/plant and
// data/creature, and the folder "scrshots" for screenshots. The banks of the planet-side set,
// effects, Ethereals, buildings and creatures are box stand-ins, written only where the folder
// holds no such bank yet (the drawn ones come from their own writers). False, with a message, on
// failure.
bool writeStartupData(const std::string& folder);

}  // namespace tools
