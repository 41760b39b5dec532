// The placeholder levels: for each custom level the level header "levels/hdrcu<n>.dat" and the
// level file "levels/cust<nnn>.dat" (the generated game state), so that the custom screen lists
// them and a custom game can start on any of them; and the campaign's levels.
#pragma once
#include <string>

namespace tools {

constexpr int kPlaceholderCustomLevels = 4;

// Writes the custom levels into the installation folder. False, with a message, on failure.
bool writeCustomLevels(const std::string& folder);

// The campaign's levels 1 to 24: "levels/hdrco<n>.dat" and "levels/conq<nnn>.dat", a generated
// planet each, so that every campaign level can be chosen and played.
constexpr int kCampaignLevels = 24;
bool writeCampaignLevels(const std::string& folder);

}  // namespace tools
