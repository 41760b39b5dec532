// Placeholder specialist names and anim banks.
#include "tools/lib/specialist_data.h"

#include <cstdio>
#include <filesystem>

#include "tools/lib/file_writer.h"
#include "tools/lib/startup_data.h"

namespace tools {

namespace {

// Two syllables a name, a first and a second list per race.
const char* const kFirst[4][8] = {
    {"Al", "Be", "Cor", "Da", "El", "Fen", "Gil", "Har"},
    {"Ssa", "Kra", "Zor", "Thu", "Grak", "Ssi", "Vor", "Rak"},
    {"Mir", "Lo", "Pel", "Vi", "Cas", "Ro", "Ne", "Ju"},
    {"Bop", "Zib", "Nof", "Wub", "Pim", "Tog", "Lum", "Quo"},
};
const char* const kSecond[4][4] = {
    {"ton", "ric", "ley", "son"},
    {"thar", "kis", "gorr", "sh"},
    {"ella", "vik", "ardo", "ina"},
    {"bo", "nozz", "wick", "ple"},
};
const char* const kRaceLetters = "HCMY";
const char* const kClassNames[4] = {"ARCH", "FARM", "SCIE", "SHEP"};
// The shepherd's stasis gun in its eight facings is the last animation a bank needs.
constexpr int kSpecialistAnimations = 30;

}  // namespace

std::string specialistName(int k) {
  const int race = (k / 32) & 3, i = k % 32;
  std::string name = std::string(kFirst[race][i % 8]) + kSecond[race][i / 8];
  return name.substr(0, 19);
}

bool writeSpecialistBanks(const std::string& folder) {
  const std::string dir = folder + "/data/spec/";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
    return false;
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const uint8_t fill = uint8_t(16 + 16 * r + 4 * c);
      SpriteImage body = {12, 20, std::vector<uint8_t>(12 * 20, fill)};
      SpriteImage tool = {6, 6, std::vector<uint8_t>(36, uint8_t(fill + 2))};
      const std::vector<uint8_t> bank = animBank({body, tool}, kSpecialistAnimations);
      const std::string path = dir + kRaceLetters[r] + kClassNames[c] + ".anb";
      if (!writeFile(path, bank.data(), bank.size())) return false;
    }
  return true;
}

}  // namespace tools
