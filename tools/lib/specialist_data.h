// Placeholder data of the specialists: the 128 crew names of the text table (32 per race) and
// the anim bank of every race and class, "data/spec/" + race letter + class name + ".anb".
#pragma once
#include <string>

namespace tools {

// Text-table entry k (0..127): name k % 32 of race k / 32, at most 19 characters.
std::string specialistName(int k);

// Writes the sixteen specialist banks under folder/data/spec. False, with a message, on failure.
bool writeSpecialistBanks(const std::string& folder);

}  // namespace tools
