// The placeholder data writers of tools/lib as the fixtures use them: each tree is generated once
// in a test run and copied from the run's cache after that (data_cache.h). The tests of the
// writers themselves call tools/lib directly.
#pragma once
#include <string>

#include "tests/support/data_cache.h"
#include "tools/lib/editor_data.h"
#include "tools/lib/frontend_data.h"
#include "tools/lib/installation.h"
#include "tools/lib/levels_data.h"
#include "tools/lib/quintaro_data.h"
#include "tools/lib/screens_data.h"
#include "tools/lib/sound_writer.h"

namespace testsupport {

inline bool writeInstallation(const std::string& folder) {
  return writeOnce("installation", tools::writeInstallation, folder);
}

inline bool writeFrontEndData(const std::string& folder) {
  return writeOnce("frontend", tools::writeFrontEndData, folder);
}

inline bool writeEditorData(const std::string& folder) {
  return writeOnce("editor", tools::writeEditorData, folder);
}

inline bool writeSoundData(const std::string& folder) {
  return writeOnce("sound", tools::writeSoundData, folder);
}

inline bool writeScreensData(const std::string& folder) {
  return writeOnce("screens", tools::writeScreensData, folder);
}

inline bool writeQuintaroData(const std::string& folder) {
  return writeOnce("quintaro", tools::writeQuintaroData, folder);
}

// The level writers generate each planet in this process's world and leave it changed; a fixture
// that uses them resets the world after them, as it must for the levels copied from the cache.
inline bool writeCustomLevels(const std::string& folder) {
  return writeOnce("custom_levels", [](const std::string& f) { return tools::writeCustomLevels(f); }, folder);
}

inline bool writeCampaignLevels(const std::string& folder, int count = tools::kPlaceholderCampaignLevels) {
  return writeOnce("campaign_levels_" + std::to_string(count),
                   [count](const std::string& f) { return tools::writeCampaignLevels(f, count); }, folder);
}

}  // namespace testsupport
