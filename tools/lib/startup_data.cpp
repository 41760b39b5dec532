// The placeholder start-up files: texts, sound settings, fonts, terrain blocks and anim banks.
#include "tools/lib/startup_data.h"
#include "tools/lib/specialist_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "LIBRARY7/GENERAL/lqtext.h"
#include "tools/lib/file_writer.h"
#include "tools/lib/rnc_pack.h"

namespace tools {
namespace {

void put16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
  v[at] = uint8_t(x);
  v[at + 1] = uint8_t(x >> 8);
}
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

SpriteImage box(int w, int h, uint8_t fill, uint8_t edge) { return framedBox(w, h, fill, edge); }

bool makeFolder(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  if (ec || !std::filesystem::is_directory(p, ec)) {
    std::fprintf(stderr, "%s: cannot make the folder\n", p.c_str());
    return false;
  }
  return true;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  return writeFile(path, bytes.data(), bytes.size());
}

// Stored RNC-packed, as the installation's data files may be, so that every start of the game
// goes through the unpacker.
bool writePacked(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> packed = rncPacked(bytes);
  return packed.empty() ? writeBytes(path, bytes) : writeBytes(path, packed);
}

const char* const kBuildingBanks[] = {"BGENE", "BFARM", "BPOWE", "BMINE", "BWIND", "BSOLA", "BNUKE",
                                      "BVAT",  "BSHIE", "BTURR", "BSAWM", "BLAUN", "BOPER", "BOBSE"};
const char* const kPlantBanks[] = {"grass1",  "grass2",  "grass3", "desert1", "desert2", "desert3",
                                   "snow1",   "snow2",   "snow3",  "all1",    "all2",    "all3"};
const char* const kSpecies[] = {"dino", "crab", "frog", "bird", "mule"};

// The pure species, then the hybrids named dominant gene first, in the banks' order.
std::string speciesName(int s) {
  auto cap = [](std::string n) {
    n[0] = char(n[0] - 'a' + 'A');
    return n;
  };
  if (s < 5) return cap(kSpecies[s]);
  const int a = (s - 5) / 4, r = (s - 5) % 4;
  const int b = r < a ? r : r + 1;
  return cap(std::string(kSpecies[a]) + kSpecies[b]);
}

const char* const kClassNames[4] = {"Architect", "Farmer", "Scientist", "Shepherd"};
const char* const kBuildingNames[14] = {"Gene lab", "Turret", "Sawmill", "Power", "Farm", "Launcher", "Solar",
                                        "Observatory", "Wind", "Nuclear", "Operations", "Mine", "Shield",
                                        "Goop vat"};

// Enough animations for any index the game's tables use on a placeholder bank.
constexpr int kBankAnimations = 64;

}  // namespace

std::vector<uint8_t> textTable() {
  std::vector<uint8_t> out;
  char buf[64];
  for (int k = 0; k < kTextStrings; ++k) {
    if (k < 128)
      std::snprintf(buf, sizeof buf, "%s", specialistName(k).c_str());
    else if (k >= 128 && k <= 131)
      std::snprintf(buf, sizeof buf, "%s", kClassNames[k - 128]);  // the specialists' classes
    else if (k >= 139 && k <= 152)
      std::snprintf(buf, sizeof buf, "%s", kBuildingNames[k - 139]);
    else if (k >= 153 && k <= 177)
      std::snprintf(buf, sizeof buf, "%s", speciesName(k - 153).c_str());
    else if (k == 283)
      std::snprintf(buf, sizeof buf, "Goop %%d Str %%d\nDef %%d Spd %%d\nSmarts %%d");  // the gene lab's description
    else if (k == 284)
      std::snprintf(buf, sizeof buf, "Making it now...");
    else if (k == 250)
      std::snprintf(buf, sizeof buf, "Group: %%d\nspecialists: %%d");  // the group pad's caption
    else if (k == 178)
      std::snprintf(buf, sizeof buf, "PAUSED");
    else if (k == 554)
      std::snprintf(buf, sizeof buf, "LEVEL COMPLETE");
    else if (k == 537)
      std::snprintf(buf, sizeof buf, "Planet %%s");  // the level select's name line
    else if (k >= 451 && k <= 455)
      std::snprintf(buf, sizeof buf, "Briefing %d: land, build a base and grow your colony.", k - 450);
    else if (k == 551)
      std::snprintf(buf, sizeof buf, "Gain %%d experience points to win.");
    else if (k == 552)
      std::snprintf(buf, sizeof buf, "Gather %%d units of goop to win.");
    else if (k == 553)
      std::snprintf(buf, sizeof buf, "Destroy every enemy building to win.");
    else if (k >= 193 && k <= 256)
      std::snprintf(buf, sizeof buf, "Help %d|More help %d", k, k);
    else if (k >= 285 && k <= 450 && (k - 285) % 2 == 0)
      std::snprintf(buf, sizeof buf, "Event help %d", (k - 285) / 2 + 1);  // an event help's title
    else if (k >= 285 && k <= 450)
      std::snprintf(buf, sizeof buf, "What event %d is about, and what to do next.", (k - 285) / 2 + 1);
    else
      std::snprintf(buf, sizeof buf, "Text %d", k);
    out.insert(out.end(), buf, buf + std::strlen(buf) + 1);
  }
  return out;
}

std::vector<uint8_t> soundIni(int32_t sfxVolume, int32_t musicVolume, bool sfxOn, bool musicOn) {
  std::vector<uint8_t> v(10, 0);
  put32(v, 0, uint32_t(sfxVolume));
  put32(v, 4, uint32_t(musicVolume));
  v[8] = sfxOn ? 1 : 0;
  v[9] = musicOn ? 1 : 0;
  return v;
}

std::vector<uint8_t> terrainBlocks() {
  const int rows = (161 + 7) / 8;
  std::vector<uint8_t> v(size_t(rows) * 8192, 0);
  for (int b = 0; b < 161; ++b) {
    size_t base = size_t(b / 8) * 8192 + size_t(b % 8) * 32;
    // Earth and vegetation tones, with a darker edge so that the tiles can be told apart.
    uint8_t tone = uint8_t(64 + (b * 7) % 64);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) v[base + size_t(y) * 256 + x] = (x == 0 || y == 0) ? uint8_t(tone - 4) : tone;
  }
  return v;
}

std::vector<SpriteImage> fontImages(int height) {
  // The glyphs are the library's small built-in font (six rows), one row down and one column in,
  // in the game font's pixel codes: 1 for the body, 2 for the outline ring around it.
  std::vector<SpriteImage> glyphs;
  for (int c = 31; c <= 127; ++c) {
    uint8_t cell[8 * 6] = {};
    const char text[2] = {char(c), 0};
    prop_text(text, cell, 8, 31);
    int inked = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x)
        if (cell[y * 8 + x]) inked = std::max(inked, x + 1);
    // The outline column on each side; the right one doubles as the space between glyphs.
    const int width = c == 32 ? 4 : inked + 2;
    SpriteImage im;
    im.width = width;
    im.height = std::max(height, 8);
    im.pixels.assign(size_t(im.width) * size_t(im.height), 0);
    auto at = [&](int x, int y) -> uint8_t& { return im.pixels[size_t(y) * size_t(width) + size_t(x)]; };
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < inked && x + 1 < width; ++x)
        if (cell[y * 8 + x]) at(x + 1, y + 1) = 1;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < width; ++x) {
        if (at(x, y) != 0) continue;
        bool touches = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < width && ny < 8 && at(nx, ny) == 1) touches = true;
          }
        if (touches) at(x, y) = 2;
      }
    glyphs.push_back(im);
  }
  return glyphs;
}

std::vector<uint8_t> animBank(const std::vector<SpriteImage>& pictures, int animations) {
  std::vector<uint8_t> rle;
  std::vector<uint32_t> dataOffset;
  for (const SpriteImage& p : pictures) {
    dataOffset.push_back(uint32_t(rle.size()));
    std::vector<uint8_t> rows = encodeSpriteRows(p.pixels.data(), p.width, p.height, p.width);
    rle.insert(rle.end(), rows.begin(), rows.end());
  }
  size_t n = pictures.size();
  size_t sprites = 18 + rle.size();
  size_t elements = sprites + 6 * n;
  size_t frames = elements + 10 * n;
  size_t anims = frames + 14 * n;
  std::vector<uint8_t> v(anims + 10 * size_t(animations), 0);
  put16(v, 0, uint16_t(animations));
  put32(v, 2, uint32_t(sprites));
  put32(v, 6, uint32_t(elements));
  put32(v, 10, uint32_t(frames));
  put32(v, 14, uint32_t(anims));
  std::memcpy(v.data() + 18, rle.data(), rle.size());
  for (size_t i = 0; i < n; ++i) {
    const SpriteImage& p = pictures[i];
    size_t s = sprites + 6 * i;
    put32(v, s, dataOffset[i]);
    v[s + 4] = uint8_t(p.width);
    v[s + 5] = uint8_t(p.height);
    // The element sits with its foot at the frame's origin; positions are kept at twice scale.
    size_t e = elements + 10 * i;
    put32(v, e, uint32_t(6 * i));
    put16(v, e + 4, uint16_t(int16_t(-p.width)));
    put16(v, e + 6, uint16_t(int16_t(-2 * p.height)));
    size_t f = frames + 14 * i;
    put32(v, f, uint32_t(10 * i));
    put16(v, f + 4, uint16_t(2 * p.width));
    put16(v, f + 6, uint16_t(2 * p.height));
    v[f + 10] = 3;  // delay
    v[f + 11] = 1;  // one element
  }
  for (int a = 0; a < animations; ++a) {
    size_t m = anims + 10 * size_t(a);
    uint32_t frame = uint32_t(14 * (size_t(a) % n));
    put32(v, m, frame);
    put32(v, m + 4, frame);
    v[m + 8] = 1;
  }
  return v;
}

bool writeStartupData(const std::string& folder) {
  namespace fs = std::filesystem;
  fs::path root(folder);
  for (const char* sub : {"data", "data/building", "data/plant", "data/creature", "scrshots"})
    if (!makeFolder(root / sub)) return false;
  const std::string data = (root / "data").string() + "/";

  if (!writeBytes((root / "sound.ini").string(), soundIni())) return false;
  if (!writePacked(data + "text.dat", textTable())) return false;
  if (!writeBytes(data + "block32.dat", terrainBlocks())) return false;

  const int fontNumbers[] = {0, 1, 2, 3, 4, 5, 7};
  for (int i = 0; i < 7; ++i) {
    std::string base = data + "font" + std::to_string(fontNumbers[i]);
    if (!writeSpriteSet(base + ".tab", base + ".dat", fontImages(8 + 2 * i))) return false;
  }

  auto bank = [](uint8_t fill, int w, int h) {
    return animBank({box(w, h, fill, uint8_t(fill + 8)), box(w / 2, h / 2, uint8_t(fill + 4), 0)}, kBankAnimations);
  };
  if (!writeBytes(data + "plgbl.anb", bank(200, 16, 24))) return false;
  if (!writeBytes(data + "eff.anb", bank(140, 8, 8))) return false;
  if (!writeBytes(data + "ethereal.anb", bank(170, 24, 24))) return false;
  for (int i = 0; i < 14; ++i)
    if (!writeBytes(data + "building/" + kBuildingBanks[i] + ".ANB", bank(uint8_t(66 + i), 48, 40))) return false;
  for (int i = 0; i < 12; ++i)
    if (!writeBytes(data + "plant/" + kPlantBanks[i] + ".anb", bank(uint8_t(100 + 2 * i), 12, 16))) return false;
  for (int a = 0; a < 5; ++a) {
    if (!writeBytes(data + "creature/" + kSpecies[a] + ".anb", bank(uint8_t(80 + a), 20, 16))) return false;
    for (int b = 0; b < 5; ++b)
      if (a != b &&
          !writeBytes(data + "creature/" + kSpecies[a] + kSpecies[b] + ".anb", bank(uint8_t(80 + a + b), 20, 16)))
        return false;
  }
  return writeBytes(data + "creature/bones.anb", bank(28, 12, 8));
}

}  // namespace tools
