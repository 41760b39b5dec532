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

bool writeCustomLevels(const std::string& folder) {
  static const char* const kNames[kPlaceholderCustomLevels] = {"Verdance", "Tessaly", "Okrin Flats", "Mirewater"};
  std::error_code ec;
  std::filesystem::create_directories(folder + "/levels", ec);
  for (int n = 0; n < kPlaceholderCustomLevels; ++n) {
    kal.ResetGameAndControl();
    kal.planet = ::planet;
    std::snprintf(kal.planet.name, sizeof kal.planet.name, "%s", kNames[n]);
    kal.planet.levelNumber = UBYTE(n);
    kal.planet.seed = UWORD(1000 + 777 * n);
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
    char level[32], hdr[32];
    std::snprintf(level, sizeof level, "/levels/cust%03d.dat", n);
    std::snprintf(hdr, sizeof hdr, "/levels/hdrcu%d.dat", n);
    if (!writeFile(folder + level, image.data(), image.size()) ||
        !writeFile(folder + hdr, &header, sizeof header))
      return false;
  }
  return true;
}

}  // namespace tools
