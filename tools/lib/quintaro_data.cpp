// Placeholder data of the credits program. Pictures are simple framed shapes in colours that tell
// the kinds apart; the credit texts name their page and line so a frame dump shows which strings
// a page drew.
#include "tools/lib/quintaro_data.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/lib/colour_data.h"
#include "tools/lib/file_writer.h"
#include "tools/lib/palette_writer.h"
#include "tools/lib/sound_writer.h"
#include "tools/lib/sprite_writer.h"
#include "tools/lib/startup_data.h"

namespace tools {
namespace {

// A filled disc of radius r (transparent outside), for explosions and shots.
SpriteImage disc(int r, uint8_t fill, uint8_t core) {
  SpriteImage im;
  im.width = im.height = 2 * r + 1;
  im.pixels.assign(size_t(im.width * im.height), 0);
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r)
        im.pixels[size_t((y + r) * im.width + x + r)] = (x * x + y * y) * 4 <= r * r ? core : fill;
  return im;
}

// The palette: 0 black, 1 white and 2 dark grey (the font's codes), a blue ramp 3 to 34 for the
// backdrop, a hue wheel from 40 to 239 for the pictures, white stars 145 to 147 and the flash 223.
Palette quintaroPalette() {
  Palette p{};
  setColour(p, 1, 63, 63, 63);
  setColour(p, 2, 12, 12, 20);
  for (int i = 0; i < 32; ++i) setColour(p, 3 + i, 0, 0, i / 2);
  for (int i = 40; i < 240; ++i) {
    const int h = (i - 40) % 50, band = (i - 40) / 50;
    const int a = 13 + h, b = 63 - h;
    switch (band) {
      case 0: setColour(p, i, 63, a, 10); break;
      case 1: setColour(p, i, 10, 63, a); break;
      case 2: setColour(p, i, a, 10, 63); break;
      default: setColour(p, i, b, b, 20); break;
    }
  }
  setColour(p, 145, 63, 63, 63);
  setColour(p, 146, 50, 50, 55);
  setColour(p, 147, 40, 40, 45);
  setColour(p, 223, 63, 63, 63);
  setColour(p, 255, 63, 63, 63);
  return p;
}

std::vector<uint8_t> backdrop(bool title) {
  std::vector<uint8_t> b(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint8_t c = uint8_t(3 + y / 16);
      if (y >= 470) c = 60;  // the ground the rocket lands on
      if (title && y >= 200 && y < 280 && x >= 120 && x < 520) c = ((x / 40 + y / 40) & 1) ? 90 : 140;
      b[size_t(y * 640 + x)] = c;
    }
  return b;
}

bool bytes(const std::string& path, const std::vector<uint8_t>& b) { return writeFile(path, b.data(), b.size()); }

// The program's sound folder: SOUND.DAT whose bank 2 holds the credits' 80 samples (banks 0 and
// 1 are empty) in the 16-bit 22 kHz type, and the driver choice.
bool writeQuintaroSound(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::vector<SoundDatBank> banks(3);
  std::vector<SoundDatSample> samples;
  for (int n = 1; n <= 80; ++n) {
    char name[18];
    std::snprintf(name, sizeof name, "q%02d.wav", n);
    samples.push_back({name, wavImage(synthSound(300 + n, 22050, 80 + (n * 29) % 200), 22050, 1, 16)});
  }
  banks[2][2] = samples;
  const std::vector<uint8_t> dat = soundDat(banks, false);
  const std::string ini = digIni("SB16.DIG", "Creative Labs Sound Blaster 16");
  const std::string drv = "placeholder digital sound driver\r\n";
  return bytes((folder / "SOUND.DAT").string(), dat) && writeFile((folder / "DIG.INI").string(), ini.data(), ini.size()) &&
         writeFile((folder / "SB16.DIG").string(), drv.data(), drv.size());
}

}  // namespace

std::vector<SpriteImage> quintaroPictures() {
  std::vector<SpriteImage> v(kQuintaroPictures);
  for (int n = 0; n < kQuintaroPictures; ++n) v[size_t(n)] = framedBox(16, 16, uint8_t(40 + (n * 7) % 200), 1);
  for (int n = 1; n <= 10; ++n) v[size_t(n)] = framedBox(32, 24, uint8_t(95 + n), 2);  // Ethereal ship
  for (int n = 11; n <= 22; ++n) v[size_t(n)] = disc(4 + (n - 11), 50, 60);       // explosion
  v[24] = framedBox(20, 40, 210, 1);                                                   // rocket
  v[25] = framedBox(3, 10, 60, 60);                                                    // double and side shot
  v[26] = framedBox(14, 84, 0 + 2, 1);                                                 // energy bar frame
  v[27] = framedBox(6, 1, 110, 110);
  v[28] = framedBox(6, 1, 45, 45);
  for (int n = 29; n <= 37; ++n) v[size_t(n)] = framedBox(12, 28, uint8_t(150 + n - 29), 1);  // walking specialist
  v[38] = framedBox(12, 28, 160, 1);
  v[47] = framedBox(12, 28, 170, 1);
  v[56] = framedBox(12, 28, 180, 1);
  v[65] = disc(3, 50, 1);                                          // Ethereal shot
  for (int n = 88; n <= 98; ++n) v[size_t(n)] = framedBox(96, 64, uint8_t(190 + (n - 88)), 1);  // mothership
  v[103] = framedBox(96, 64, 1, 223);
  v[106] = framedBox(3, 8, 60, 60);
  v[107] = framedBox(3, 8, 60, 60);
  v[108] = framedBox(2, 10, 1, 1);  // rocket shot
  for (int n = 109; n <= 120; ++n) v[size_t(n)] = framedBox(12, 28, uint8_t(150 + (n - 109)), 1);
  for (int n = 121; n <= 129; ++n) v[size_t(n)] = disc(8 + 2 * (n - 121), 52, 1);  // big explosion
  v[130] = framedBox(16, 16, 120, 1);                                                 // POW box
  for (int n = 131; n <= 135; ++n) v[size_t(n)] = framedBox(16, 16, uint8_t(120 + (n - 130)), 1);
  v[136] = framedBox(12, 28, 182, 2);
  v[137] = framedBox(12, 28, 162, 2);
  v[138] = framedBox(12, 28, 172, 2);
  for (int n : {66, 87, 105, 140, 139, 156}) v[size_t(n)] = framedBox(30, 30, uint8_t(80 + n % 50), 1);  // panel boxes
  v[141] = framedBox(30, 30, 2, 2);                                                   // the shade over a box not held
  for (int n = 142; n <= 147; ++n) v[size_t(n)] = framedBox(32, 32, 0, uint8_t(40 + 4 * (n - 142)));  // selection
  v[145] = framedBox(32, 32, 0, 58);
  for (int n = 148; n <= 155; ++n) v[size_t(n)] = disc(3, 140, 1);                 // spread shots
  for (int n = 157; n <= 159; ++n) v[size_t(n)] = framedBox(20, 40, uint8_t(215 + n - 157), 223);  // shielded ship
  for (int n = 160; n <= 168; ++n) v[size_t(n)] = framedBox(30, 4, uint8_t(100 + n - 160), 1);      // gauges
  // The box pictures and gauge frames are opaque; the selection frame keeps its inside clear.
  for (int n = 142; n <= 147; ++n)
    for (int y = 1; y < 31; ++y)
      for (int x = 1; x < 31; ++x) v[size_t(n)].pixels[size_t(y * 32 + x)] = 0;
  return v;
}

namespace {

// The credit pages in the order they are shown, each a heading and its lines, with the first
// string each page shows from (the pages take the strings in this order: 1 to 6, 8, 9, 7, 10, 12,
// 11 (the scrolling page), 13).
struct CreditPage {
  int first;
  std::vector<const char*> lines;
};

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

std::string quintaroCreditText(const std::string& language) {
  // The heading of the first page is in the chosen language; the rest is the same in all.
  const char* heading = language == "FRENCH"    ? "GENERIQUE"
                        : language == "GERMAN"  ? "MITWIRKENDE"
                        : language == "SPANISH" ? "CREDITOS"
                        : language == "SWEDISH" ? "MEDVERKANDE"
                        : language == "ITALIAN" ? "RICONOSCIMENTI"
                                                : "CREDITS";
  std::vector<std::string> strings(kQuintaroStrings);
  for (const CreditPage& page : creditPages(heading))
    for (size_t i = 0; i < page.lines.size(); ++i)
      if (page.first + int(i) < kQuintaroStrings) strings[size_t(page.first) + i] = page.lines[i];
  std::string out;
  for (const std::string& s : strings) {
    out += s;
    out += '\0';
  }
  return out;
}

bool writeQuintaroData(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path root(folder), data = root / "s" / "data";
  std::error_code ec;
  fs::create_directories(data, ec);
  if (ec) {
    std::fprintf(stderr, "%s: cannot make the folder (%s)\n", data.c_str(), ec.message().c_str());
    return false;
  }
  const std::string d = data.string() + "/";
  const char* const languages[][2] = {{"crediten.dat", "ENGLISH"}, {"creditfr.dat", "FRENCH"},
                                      {"creditge.dat", "GERMAN"},  {"creditsp.dat", "SPANISH"},
                                      {"creditsw.dat", "SWEDISH"}, {"creditit.dat", "ITALIAN"}};
  for (const auto& l : languages) {
    const std::string t = quintaroCreditText(l[1]);
    if (!writeFile(d + l[0], t.data(), t.size())) return false;
  }
  const Palette pal = quintaroPalette();
  const std::vector<SpriteImage> pictures = quintaroPictures();
  const std::vector<SpriteImage> small = {framedBox(8, 8, 1, 1), framedBox(8, 8, 2, 2)};
  return writeFile((root / "S.DAT").string(), "S", 1) &&
         writeSpriteSet(d + "spr0-1.tab", d + "spr0-1.dat", pictures) &&
         writeSpriteSet(d + "spr0-0.tab", d + "spr0-0.dat", small) &&
         writeSpriteSet(d + "point0-0.tab", d + "point0-0.dat", small) &&
         writeSpriteSet(d + "font0-0.tab", d + "font0-0.dat", fontImages(16)) &&
         writeSpriteSet(d + "font0-1.tab", d + "font0-1.dat", fontImages(12)) &&
         writeSpriteSet(d + "font0-2.tab", d + "font0-2.dat", fontImages(12)) &&
         bytes(d + "back0-1.dat", backdrop(false)) && bytes(d + "title0-1.dat", backdrop(true)) &&
         writePalette(d + "Palet0-1.dat", pal) && writePalette(d + "tpalt0-1.dat", pal) &&
         bytes(d + "glass0-1.dat", ghostTable(pal, kGhostPercent)) && writeQuintaroSound(root / "Sound");
}

}  // namespace tools
