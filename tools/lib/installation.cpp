// The placeholder installation: its folders, then each kind of file from its own writer.
#include "tools/lib/installation.h"
#include "tools/lib/specialist_data.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/lib/colour_data.h"
#include "tools/lib/config_writer.h"
#include "tools/lib/creature_data.h"
#include "tools/lib/editor_data.h"
#include "tools/lib/file_writer.h"
#include "tools/lib/generated_record.h"
#include "tools/lib/installation_update.h"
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

// The installation's folder, with the folders the game writes into (saves, screenshots), which are
// there even while empty.
bool makeInstallationFolders(const std::string& folder) {
  if (folder.empty()) {
    std::fprintf(stderr, "no installation folder given\n");
    return false;
  }
  const std::filesystem::path root(folder);
  if (!makeFolder(root)) return false;
  for (const char* f : kFolders)
    if (!makeFolder(root / f)) return false;
  return true;
}

}  // namespace

bool writeInstallation(const std::string& folder) {
  if (!makeInstallationFolders(folder)) return false;
  const std::filesystem::path root(folder);
  return writeConfigIni((root / "config.ini").string(), ConfigIni{}) &&
         writeColourData(folder) && writeStartupData(folder) && writeCreatureBanks(folder) &&
         writeSpecialistBanks(folder) && writeBaseAndEffectBanks(folder) && writePlanetsideBank(folder) &&
         writePersonalities(folder) &&
         writeDeveloperScreens(folder) &&
         writeQuintaroData((root / "QUINTARO").string()) &&
         writeFrontEndData(folder) && writeEditorData(folder);
}

GeneratorEdition programEdition() {
  GeneratorEdition e;
  RecordedFile self;
  char hex[17];
  if (fileChecksum("/proc/self/exe", self)) {
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(self.sum));
    e.identity = hex;
  } else {
    e.identity = "-";
  }
  return e;
}

bool writePlaceholderInstallation(const std::string& folder, const GeneratorEdition& edition) {
  if (!makeInstallationFolders(folder)) return false;
  const std::filesystem::path root(folder);
  // One run at a time: a second one started meanwhile waits, then finds the installation current.
  InstallationLock lock;
  if (!lock.take(root)) return false;
  if (installationCurrent(root, edition.identity)) return true;
  // The whole tree is written afresh in a folder of the run's own in the temporary folder, where
  // nothing of the player's can reach it (the levels embed the default personalities, not the
  // player's), then brought in.
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string f = (base / "makedata-XXXXXX").string();
  if (!::mkdtemp(f.data())) {
    std::fprintf(stderr, "makedata: %s: cannot make a folder to write the new files in (%s)\n", base.c_str(),
                 std::strerror(errno));
    return false;
  }
  const std::filesystem::path fresh(f);
  bool ok = writeInstallation(f) && writePlaceholderVideos(f) && writeSoundData(f) && writeScreensData(f) &&
            writeCustomLevels(f, edition.customLevels, edition.levelVariant) &&
            writeCampaignLevels(f, edition.campaignLevels, edition.levelVariant) &&
            updateInstallation(root, fresh, edition.identity);
  std::filesystem::remove_all(fresh, ec);
  if (ec) {
    std::fprintf(stderr, "makedata: %s: cannot be removed (%s)\n", f.c_str(), ec.message().c_str());
    ok = false;
  }
  return ok;
}

bool writePlaceholderInstallation(const std::string& folder) {
  return writePlaceholderInstallation(folder, programEdition());
}

}  // namespace tools
