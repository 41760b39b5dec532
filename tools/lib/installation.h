// The placeholder installation: the folder tree the game expects and every file the generator
// knows how to write, so that the game starts without any original data.
#pragma once
#include <string>

#include "tools/lib/levels_data.h"

namespace tools {

// Creates (or refreshes) the installation in folder, making the folder when needed. Running it
// again overwrites what it wrote before. False, with a message on standard error, on failure.
bool writeInstallation(const std::string& folder);

// Which generator writes an installation, and what it writes. The generator program names itself
// by its own bytes; a test may stand in for another version of it.
struct GeneratorEdition {
  // One word, kept in the installation's record: the same generator writes the same bytes again.
  std::string identity;
  // Testing aid: a version of the generator whose levels differ (another seed for each planet).
  int levelVariant = 0;
  int customLevels = kPlaceholderCustomLevels;
  int campaignLevels = kPlaceholderCampaignLevels;
};

// The generator program's own edition: its identity is the checksum of its executable file ("-",
// never taken for any other, when that cannot be read).
GeneratorEdition programEdition();

// The generator's run: the whole placeholder installation (files, videos, sounds, screens, custom
// and campaign levels) into folder, with the record of what it wrote (installation_update.h).
// Over an installation already there, a file is written where it is missing, or replaced where it
// is still as an earlier generator left it; every file the player made or changed (levels, saves,
// settings, personalities, recordings) is kept byte for byte, and so is every file that an
// installation made before the record holds. When the record names this same generator and every
// file it lists is there, nothing is written at all. The new tree is written first into a folder
// of the run's own in the temporary folder ($TMPDIR), removed again at the end. Two runs over one
// installation take turns: the later one waits for the earlier (installation_update.h).
bool writePlaceholderInstallation(const std::string& folder, const GeneratorEdition& edition);
bool writePlaceholderInstallation(const std::string& folder);

}  // namespace tools
