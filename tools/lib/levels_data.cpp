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

// One generated level: its game state in levelFile and its header in headerFile (paths below the
// installation folder).
bool writeLevel(const std::string& folder, const char* name, int number, UWORD seed, const char* levelFile,
                const char* headerFile) {
  kal.ResetGameAndControl();
  kal.planet = ::planet;
  std::snprintf(kal.planet.name, sizeof kal.planet.name, "%s", name);
  kal.planet.levelNumber = UBYTE(number);
  kal.planet.seed = seed;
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
  return writeFile(folder + levelFile, image.data(), image.size()) && writeFile(folder + headerFile, &header, sizeof header);
}

}  // namespace

bool writeCustomLevels(const std::string& folder) {
  static const char* const kNames[kPlaceholderCustomLevels] = {"Verdance", "Tessaly", "Okrin Flats", "Mirewater"};
  std::error_code ec;
  std::filesystem::create_directories(folder + "/levels", ec);
  for (int n = 0; n < kPlaceholderCustomLevels; ++n) {
    char level[32], hdr[32];
    std::snprintf(level, sizeof level, "/levels/cust%03d.dat", n);
    std::snprintf(hdr, sizeof hdr, "/levels/hdrcu%d.dat", n);
    if (!writeLevel(folder, kNames[n], n, UWORD(1000 + 777 * n), level, hdr)) return false;
  }
  return true;
}

bool writeCampaignLevels(const std::string& folder) {
  static const char* const kNames[kCampaignLevels] = {
      "Arrakor", "Belthane", "Corvo", "Dunmere", "Essik", "Faralon", "Gethra", "Hollin",
      "Istavar", "Jorrun", "Kelvane", "Lutheria", "Morrow", "Nesk", "Ophira", "Prell",
      "Quillon", "Rhesa", "Sarkand", "Tolvar", "Umbrel", "Vashti", "Wendril", "Xantho"};
  std::error_code ec;
  std::filesystem::create_directories(folder + "/levels", ec);
  for (int n = 1; n <= kCampaignLevels; ++n) {
    char level[32], hdr[32];
    std::snprintf(level, sizeof level, "/levels/conq%03d.dat", n);
    std::snprintf(hdr, sizeof hdr, "/levels/hdrco%d.dat", n);
    if (!writeLevel(folder, kNames[n - 1], n, UWORD(3000 + 911 * n), level, hdr)) return false;
  }
  return true;
}

}  // namespace tools
