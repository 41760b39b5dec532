// Writer of the installation's "config.ini": where the game is installed, its CD drive, the
// language and which data segments were copied to the hard disk.
#pragma once
#include <string>

namespace tools {

struct ConfigIni {
  std::string installDir = "C:\\";  // drive, folder and trailing backslash
  std::string cdDir = "D:\\";
  std::string language = "ENGLISH";  // ENGLISH, FRENCH, GERMAN, SPANISH, SWEDISH or ITALIAN
  // Segments in the order intro, anims, sounds, levels, data: true when on the hard disk.
  bool installed[5] = {true, true, true, true, true};
};

// The file's text: one quoted key="value" line per setting, DOS line ends.
std::string configIniText(const ConfigIni& c);
bool writeConfigIni(const std::string& path, const ConfigIni& c);

}  // namespace tools
