// The placeholder installation: the folder tree the game expects and every file the generator
// knows how to write, so that the game starts without any original data.
#pragma once
#include <string>

namespace tools {

// Creates (or refreshes) the installation in folder, making the folder when needed. Running it
// again overwrites what it wrote before. False, with a message on standard error, on failure.
bool writeInstallation(const std::string& folder);

// The generator's run: the whole placeholder installation (files, videos, sounds, screens, custom
// and campaign levels) into folder, writing only the files that are not there yet. An
// installation already there keeps every file it holds: the player's levels, saves, settings,
// personalities and recordings, and also generated files from an older run.
bool writePlaceholderInstallation(const std::string& folder);

}  // namespace tools
