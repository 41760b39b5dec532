// Placeholder data of the specialists: the 128 crew names of the text table (32 per race) and
// the anim bank of every race and class, "data/spec/" + race letter + class name + ".anb".
#pragma once
#include <string>

#include "tools/lib/animbank_writer.h"

namespace tools {

// Text-table entry k (0..127): name k % 32 of race k / 32, at most 19 characters.
std::string specialistName(int k);

// The bank of a race (0-3) and class (0-3): 30 animations of one frame each, a figure with its
// race's head, the owner's colour band and its class's mark, standing, walking, lying dead,
// stunned, looking up, picking up, at work and aiming.
AnbDescription specialistBankDescription(int race, int cls);

// Writes the sixteen specialist banks under folder/data/spec. False, with a message, on failure.
bool writeSpecialistBanks(const std::string& folder);

}  // namespace tools
