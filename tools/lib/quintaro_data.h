// Placeholder data of the credits program: its start file, credit texts, sprite banks, fonts,
// background, title picture, palettes and glass table, in the folder it starts in.
#pragma once
#include <string>
#include <vector>

#include "tools/lib/sprite_writer.h"

namespace tools {

// Pictures in the credits and shooter bank "s/data/spr0-1": every number the program draws.
constexpr int kQuintaroPictures = 170;
// Strings of a credit file.
constexpr int kQuintaroStrings = 175;

// The placeholder pictures of "s/data/spr0-1", numbered as the program draws them.
std::vector<SpriteImage> quintaroPictures();
// The placeholder credit text: kQuintaroStrings NUL-ended strings back to back.
std::string quintaroCreditText(const std::string& language);
// Writes the program's files into folder (its starting folder: "S.DAT" and "s/data/..."). False,
// with a message on standard error, on failure.
bool writeQuintaroData(const std::string& folder);

}  // namespace tools
