// The placeholder installation: its folders, then each kind of file from its own writer.
#include "tools/lib/installation.h"
#include "tools/lib/specialist_data.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/lib/colour_data.h"
#include "tools/lib/config_writer.h"
#include "tools/lib/creature_data.h"
#include "tools/lib/editor_data.h"
#include "tools/lib/file_writer.h"
#include "tools/lib/levels_data.h"
#include "tools/lib/smacker_writer.h"
#include "tools/lib/sound_writer.h"
#include "tools/lib/personality_data.h"
#include "tools/lib/building_data.h"
#include "tools/lib/screens_data.h"
#include "tools/lib/quintaro_data.h"
#include "tools/lib/frontend_data.h"
#include "tools/lib/startup_data.h"

namespace tools {
namespace {

// The folders of an installation; "cd" stands for the CD and becomes drive D:.
const char* const kFolders[] = {"data", "save", "levels", "intro", "anims", "sound", "scrshots", "cd"};

bool makeFolder(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  if (ec || !std::filesystem::is_directory(p, ec)) {
    std::fprintf(stderr, "%s: cannot make the folder (%s)\n", p.c_str(),
                 ec ? ec.message().c_str() : "a file is in the way");
    return false;
  }
  return true;
}

}  // namespace

bool writeInstallation(const std::string& folder) {
  if (folder.empty()) {
    std::fprintf(stderr, "no installation folder given\n");
    return false;
  }
  std::filesystem::path root(folder);
  if (!makeFolder(root)) return false;
  for (const char* f : kFolders)
    if (!makeFolder(root / f)) return false;
  return writeConfigIni((root / "config.ini").string(), ConfigIni{}) &&
         writeColourData(folder) && writeStartupData(folder) && writeCreatureBanks(folder) &&
         writeSpecialistBanks(folder) && writeBaseAndEffectBanks(folder) && writePlanetsideBank(folder) &&
         writePersonalities(folder) &&
         writeDeveloperScreens(folder) &&
         writeQuintaroData((root / "QUINTARO").string()) &&
         writeFrontEndData(folder) && writeEditorData(folder);
}

bool writePlaceholderInstallation(const std::string& folder) {
  const KeepExistingFiles keep;
  return writeInstallation(folder) && writePlaceholderVideos(folder) && writeSoundData(folder) &&
         writeScreensData(folder) && writeCustomLevels(folder) && writeCampaignLevels(folder);
}

}  // namespace tools
