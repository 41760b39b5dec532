// The placeholder-data generator: writes a small installation in the game's own formats so that
// the game starts and runs without any original data. Usage: makedata <folder>
#include <cstdio>
#include "tools/lib/installation.h"
#include "tools/lib/levels_data.h"
#include "tools/lib/screens_data.h"
#include "tools/lib/smacker_writer.h"
#include "tools/lib/sound_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makedata <folder>\n");
    return 2;
  }
  return tools::writeInstallation(argv[1]) && tools::writePlaceholderVideos(argv[1]) &&
                 tools::writeSoundData(argv[1]) && tools::writeScreensData(argv[1]) &&
                 tools::writeCustomLevels(argv[1]) && tools::writeCampaignLevels(argv[1])
             ? 0
             : 1;
}
