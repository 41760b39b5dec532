// Placeholder computer personalities: the 142-byte records of "levels/plr%d.dat".
#pragma once
#include <string>
#include "kal/computer/computer.h"

namespace tools {

constexpr int kDefaultPersonalities = 3;
// Personality n (1 to 3): a builder, a breeder and a raider, each with its attack triggers.
Personality defaultPersonality(int n);
// Writes "levels/plr1.dat" to "levels/plr3.dat" under the installation folder.
bool writePersonalities(const std::string& folder);

}  // namespace tools
