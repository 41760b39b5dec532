// Writes "config.ini" as the installer left it: each setting a key, an equals sign and the value
// in double quotes, so the game's reader splits it at '=' and '"'.
#include "tools/lib/config_writer.h"

#include "tools/lib/file_writer.h"

namespace tools {

std::string configIniText(const ConfigIni& c) {
  static const char* const kSegments[5] = {"Intro", "Anims", "Sounds", "Levels", "Data"};
  std::string t;
  auto line = [&t](const std::string& key, const std::string& value) {
    t += key + "=\"" + value + "\"\r\n";
  };
  line("InstallDrive", c.installDir);
  line("CD", c.cdDir);
  line("Language", c.language);
  // A segment on the hard disk is marked by a value beginning with 'A'; anything else means CD.
  for (int i = 0; i < 5; ++i) line(kSegments[i], c.installed[i] ? "ALL" : "CD");
  return t;
}

bool writeConfigIni(const std::string& path, const ConfigIni& c) {
  std::string t = configIniText(c);
  return writeFile(path, t.data(), t.size());
}

}  // namespace tools
