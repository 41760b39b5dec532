// The wording of the placeholder installation's text table "data/text.dat": every entry a screen,
// pad, help box, requester, briefing, end screen, editor or diagnostic reads, in plain English.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

constexpr int kTextStrings = 602;

// The 602 entries in table order. Entries nothing reads are empty.
std::vector<std::string> textEntries();

// The entries back to back, each NUL-terminated: the bytes of "data/text.dat" before packing.
std::vector<uint8_t> textTable();

// The name of species s (0 to 24) as the table holds it at 153 + s.
std::string speciesDisplayName(int s);

}  // namespace tools
