#include "tools/lib/levels_data.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>
#include "kal/core/control.h"
#include "kal/core/kalgame.h"
#include "kal/screens/levelfile.h"
#include "tools/lib/file_writer.h"

namespace tools {

namespace {

const char* const kCustomNames[kPlaceholderCustomLevels] = {
    "Verdance", "Tessaly",  "Okrin Flats", "Mirewater", "Caldera",  "Sunreach", "Brindle", "Hollowmere", "Ashgrove",
    "Pellucid", "Dunmarrow", "Greywater", "Thornvale", "Lumen",    "Saltpan",  "Emberfall", "Quillon", "Frostmere",
    "Rookstone", "Vesper",  "Last Light"};

// One level: the planet generated from its seed, written as a whole game state, and its header.
bool writeLevel(const std::string& folder, UBYTE type, int n, const char* name) {
  kal.ResetGameAndControl();
  kal.planet = ::planet;
  std::snprintf(kal.planet.name, sizeof kal.planet.name, "%s", name);
  kal.planet.levelNumber = UBYTE(n);
  kal.planet.seed = UWORD((type == MAPTYPE_CUSTOM ? 1000 : 3000) + 777 * n);
  control.Turn = 0;
  control.NoPlayers = 1;
  kal.planet.Generate();
  std::vector<UBYTE> image;
  kal.WriteImage(image);
  LevelHeader header;
  header.planet = kal.planet;
  std::memcpy(header.date, project_date, sizeof header.date);
  std::memcpy(header.time, project_time, sizeof header.time);
  header.version = project_version;
  const bool custom = type == MAPTYPE_CUSTOM;
  char level[32], hdr[32];
  std::snprintf(level, sizeof level, "/levels/%s%03d.dat", custom ? "cust" : "conq", n);
  std::snprintf(hdr, sizeof hdr, "/levels/hdrc%c%d.dat", custom ? 'u' : 'o', n);
  return writeFile(folder + level, image.data(), image.size()) && writeFile(folder + hdr, &header, sizeof header);
}

}  // namespace

bool writeCustomLevels(const std::string& folder, int count) {
  std::error_code ec;
  std::filesystem::create_directories(folder + "/levels", ec);
  for (int n = 0; n < count && n < kPlaceholderCustomLevels; ++n)
    if (!writeLevel(folder, MAPTYPE_CUSTOM, n, kCustomNames[n])) return false;
  return true;
}

bool writeCampaignLevels(const std::string& folder, int count) {
  static const char* const kNames[kPlaceholderCampaignLevels] = {
      "Arrakor", "Belthane", "Corvo", "Dunmere", "Essik", "Faralon", "Gethra", "Hollin",
      "Istavar", "Jorrun", "Kelvane", "Lutheria", "Morrow", "Nesk", "Ophira", "Prell",
      "Quillon", "Rhesa", "Sarkand", "Tolvar", "Umbrel", "Vashti", "Wendril", "Xantho"};
  std::error_code ec;
  std::filesystem::create_directories(folder + "/levels", ec);
  for (int n = 1; n <= count && n <= kPlaceholderCampaignLevels; ++n)
    if (!writeLevel(folder, MAPTYPE_CONQUEST, n, kNames[n - 1])) return false;
  return true;
}

}  // namespace tools
