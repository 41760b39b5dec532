// The placeholder custom levels: for each, the level header "levels/hdrcu<n>.dat" and the level
// file "levels/cust<nnn>.dat" (the generated game state), so that the custom screen lists them
// and a custom game can start on any of them.
#pragma once
#include <string>

namespace tools {

constexpr int kPlaceholderCustomLevels = 4;

// Writes the custom levels into the installation folder. False, with a message, on failure.
bool writeCustomLevels(const std::string& folder);

}  // namespace tools
