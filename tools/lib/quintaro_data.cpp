// Placeholder data of the credits program: its pictures (drawn in quintaro_art), credit texts that
// name this project's parts, fonts, sounds and the start file.
#include "tools/lib/quintaro_data.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/lib/colour_data.h"
#include "tools/lib/file_writer.h"
#include "tools/lib/palette_writer.h"
#include "tools/lib/quintaro_art.h"
#include "tools/lib/sound_writer.h"
#include "tools/lib/sprite_writer.h"
#include "tools/lib/startup_data.h"

namespace tools {
namespace {

// Writes the whole vector in one call and returns writeFile's result.
bool bytes(const std::string& path, const std::vector<uint8_t>& b) { return writeFile(path, b.data(), b.size()); }

// The program's sound folder: SOUND.DAT whose bank 2 holds the credits' 80 samples (banks 0 and
// 1 are empty) in the 16-bit 22 kHz type, and the driver choice.
bool writeQuintaroSound(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Three banks are made so that index 2 exists; banks 0 and 1 are left as constructed.
  std::vector<SoundDatBank> banks(3);
  std::vector<SoundDatSample> samples;
  // Sample n is named q01.wav to q80.wav, which fits the 18-byte buffer. Its third synthSound
  // argument is 80 + (n * 29) % 200, so it runs from 80 to 279 and jumps about (n = 6 gives 254, n
  // = 7 gives 83).
  for (int n = 1; n <= 80; ++n) {
    char name[18];
    std::snprintf(name, sizeof name, "q%02d.wav", n);
    samples.push_back({name, wavImage(synthSound(300 + n, 22050, 80 + (n * 29) % 200), 22050, 1, 16)});
  }
  // Element 2 of bank 2 receives all 80 samples; every other entry keeps its default.
  banks[2][2] = samples;
  const std::vector<uint8_t> dat = soundDat(banks, false);
  const std::string ini = digIni("SB16.DIG", "Creative Labs Sound Blaster 16");
  const std::string drv = "placeholder digital sound driver\r\n";
  // The && chain stops at the first failed write, so later files in the folder are then not
  // written.
  return bytes((folder / "SOUND.DAT").string(), dat) && writeFile((folder / "DIG.INI").string(), ini.data(), ini.size()) &&
         writeFile((folder / "SB16.DIG").string(), drv.data(), drv.size());
}

}  // namespace

// The art module draws exactly kQuintaroPictures pictures, numbered from 0.
std::vector<SpriteImage> quintaroPictures() { return quintaroArtPictures(kQuintaroPictures); }

namespace {

// The credit pages in the order they are shown, each a heading and its lines, with the first
// string each page shows from (the pages take the strings in this order: 1 to 6, 8, 9, 7, 10, 12,
// 11 (the scrolling page), 13).
struct CreditPage {
  // This is the string slot that takes the page's first line; the following lines fill the slots
  // after it, one each.
  int first;
  std::vector<const char*> lines;
};

// Each page starts where the previous page ends (0 + 12 = 12, 12 + 12 = 24, ..., 129 + 34 = 163).
// The pages therefore fill slots 0 to 174 with no gaps or overlaps. Empty entries are blank lines
// on the page.
std::vector<CreditPage> creditPages(const char* heading) {
  return {
      {0, {heading, "", "SOLTARIX on Linux", "", "a new version of the planet", "colony game, written", "from its description",
           "", "for Linux", "in C++20", "", "free of any original data"}},
      {12, {"GAME CORE", "", "start-up and main loop", "the lockstep turn", "saving and loading", "victory and defeat",
            "", "built by the", "game core team", "", "of SOLTARIX on Linux", ""}},
      {24, {"SIMULATION", "", "creatures and breeding", "plants and weather", "specialists and their work",
            "bases, buildings, power", "Ethereals and zones", "", "built by the", "simulation team", "",
            "of SOLTARIX on Linux"}},
      {36, {"COMPUTER RIVALS", "", "personalities", "base planning", "armies and attacks", "", "built by the",
            "computer opponent team", "", "of SOLTARIX on Linux", ""}},
      {47, {"PLAYER INTERFACE", "", "screens and pads", "level select", "editors", "help boxes", "", "built by the",
            "interface team", "of SOLTARIX on Linux", ""}},
      {58, {"DISPLAY", "", "sprites and anim banks", "the isometric map", "triangles and terrain", "fonts", "video",
            "", "built by the", "display team", "", "of SOLTARIX on Linux"}},
      {70, {"SOUND", "", "samples and speech", "music", "positional effects", "", "built by the", "sound team", "",
            "of SOLTARIX on Linux", "", ""}},
      {82, {"NETWORK", "", "sessions and players", "packets in lockstep", "", "built by the", "network team", "",
            "of SOLTARIX on Linux", "", ""}},
      {93, {"PLATFORM", "", "the virtual PC", "screen, keys, mouse", "files and drives", "timers and audio", "",
            "built by the", "platform team", "", "of SOLTARIX on Linux", ""}},
      {105, {"PLACEHOLDER DATA", "", "texts and pictures", "planets and levels", "sprites and sounds", "",
             "made by the", "data generator", "", "of SOLTARIX on Linux", ""}},
      {116, {"TESTING", "", "unit tests", "lockstep checks", "save and load checks", "fuzzing of all", "outside input",
             "", "by every team", "", "of SOLTARIX on Linux", "", ""}},
      {129, {"THE PEOPLE WHO", "MADE IT", "", "lead engineer", "planning and merging", "", "core engineer",
             "the game's spine", "", "simulation engineer", "life on the planet", "", "rivals engineer",
             "the computer players", "", "interface engineer", "every screen", "", "display engineer",
             "every picture", "", "sound engineer", "every noise", "", "network engineer", "every packet", "",
             "data engineer", "every word", "", "", "THANK YOU", "FOR PLAYING", ""}},
      {163, {"QUINTARO", "", "the little shooter", "hidden in the credits", "", "arrow keys to fly", "ctrl to shoot",
             "", "", "SOLTARIX on Linux", "", "THE END"}},
  };
}

}  // namespace

// Any language not listed, including "ENGLISH", falls through to the English heading "CREDITS".
std::string quintaroCreditText(const std::string& language) {
  // The heading of the first page is in the chosen language; the rest is the same in all.
  const char* heading = language == "FRENCH"    ? "GENERIQUE"
                        : language == "GERMAN"  ? "MITWIRKENDE"
                        : language == "SPANISH" ? "CREDITOS"
                        : language == "SWEDISH" ? "MEDVERKANDE"
                        : language == "ITALIAN" ? "RICONOSCIMENTI"
                                                : "CREDITS";
  // Slots that no page reaches stay empty strings.
  std::vector<std::string> strings(kQuintaroStrings);
  // A line whose slot would be kQuintaroStrings or more is dropped, so the table never grows past
  // its fixed size.
  for (const CreditPage& page : creditPages(heading))
    for (size_t i = 0; i < page.lines.size(); ++i)
      if (page.first + int(i) < kQuintaroStrings) strings[size_t(page.first) + i] = page.lines[i];
  // The result is kQuintaroStrings strings packed back to back, each ended by a NUL. An empty slot
  // becomes a lone NUL, so {"A", ""} gives "A\0\0". The string count is fixed whatever the texts
  // are.
  std::string out;
  for (const std::string& s : strings) {
    out += s;
    out += '\0';
  }
  return out;
}

bool writeQuintaroData(const std::string& folder) {
  namespace fs = std::filesystem;
  // Almost everything goes under s/data. S.DAT and the Sound folder sit directly in the given
  // folder.
  const fs::path root(folder), data = root / "s" / "data";
  std::error_code ec;
  fs::create_directories(data, ec);
  // This is the only failure reported with a message. Every later failure only makes the function
  // return false.
  if (ec) {
    std::fprintf(stderr, "%s: cannot make the folder (%s)\n", data.c_str(), ec.message().c_str());
    return false;
  }
  // A trailing slash is added so that each file name can simply be appended.
  const std::string d = data.string() + "/";
  const char* const languages[][2] = {{"crediten.dat", "ENGLISH"}, {"creditfr.dat", "FRENCH"},
                                      {"creditge.dat", "GERMAN"},  {"creditsp.dat", "SPANISH"},
                                      {"creditsw.dat", "SWEDISH"}, {"creditit.dat", "ITALIAN"}};
  // All six language files are written in turn. The first failure returns at once and leaves the
  // rest unwritten.
  for (const auto& l : languages) {
    const std::string t = quintaroCreditText(l[1]);
    if (!writeFile(d + l[0], t.data(), t.size())) return false;
  }
  // One palette serves both palette files and is the source of the glass translucency table.
  const Palette pal = quintaroArtPalette();
  const std::vector<SpriteImage> pictures = quintaroPictures();
  // Both 8 x 8 framed boxes are shared by the spr0-0 and point0-0 sets.
  const std::vector<SpriteImage> small = {framedBox(8, 8, 1, 1), framedBox(8, 8, 2, 2)};
  // S.DAT holds the single byte 'S'. The chain is evaluated left to right and stops at the first
  // write that fails, so the sound folder is written last.
  return writeFile((root / "S.DAT").string(), "S", 1) &&
         writeSpriteSet(d + "spr0-1.tab", d + "spr0-1.dat", pictures) &&
         writeSpriteSet(d + "spr0-0.tab", d + "spr0-0.dat", small) &&
         writeSpriteSet(d + "point0-0.tab", d + "point0-0.dat", small) &&
         writeSpriteSet(d + "font0-0.tab", d + "font0-0.dat", fontImages(16)) &&
         writeSpriteSet(d + "font0-1.tab", d + "font0-1.dat", fontImages(12)) &&
         writeSpriteSet(d + "font0-2.tab", d + "font0-2.dat", fontImages(12)) &&
         bytes(d + "back0-1.dat", quintaroBackdrop()) && bytes(d + "title0-1.dat", quintaroTitlePicture()) &&
         writePalette(d + "Palet0-1.dat", pal) && writePalette(d + "tpalt0-1.dat", pal) &&
         bytes(d + "glass0-1.dat", ghostTable(pal, kGhostPercent)) && writeQuintaroSound(root / "Sound");
}

}  // namespace tools
