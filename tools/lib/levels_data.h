// The placeholder levels: for each, the level header "levels/hdrc<u|o><n>.dat" and the level file
// "levels/cust<nnn>.dat" or "levels/conq<nnn>.dat" (the generated game state), so that the custom
// screen and the level select name them and a game can start on any of them. They are saved as the
// level editor saves a level, with the computer rivals each level names (the personality files
// "levels/plr<n>.dat" are written first), landing zones on dry land and minerals near each.
#pragma once
#include <string>

namespace tools {

// Custom levels 0 to 20: every level the custom screen offers (1-20) and the editor's first.
constexpr int kPlaceholderCustomLevels = 21;
// Campaign levels 1 to 24: one for each planet of the four solar systems.
constexpr int kPlaceholderCampaignLevels = 24;

// Writes custom levels 0 to count - 1 into the installation folder. False, with a message, on
// failure. A variant other than 0 (a testing aid) gives each planet another seed.
bool writeCustomLevels(const std::string& folder, int count = kPlaceholderCustomLevels, int variant = 0);
// Writes campaign levels 1 to count.
bool writeCampaignLevels(const std::string& folder, int count = kPlaceholderCampaignLevels, int variant = 0);

}  // namespace tools
