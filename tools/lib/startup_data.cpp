// The placeholder start-up files: texts, sound settings, fonts, terrain blocks and anim banks.
#include "tools/lib/startup_data.h"
#include "tools/lib/text_data.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "LIBRARY7/GENERAL/lqtext.h"
#include "tools/lib/animbank_writer.h"
#include "tools/lib/canvas.h"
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

// Enough animations for any index the game's tables use on a placeholder bank.
constexpr int kBankAnimations = 64;
// The banks of the map's things (the planet-side set, effects, Ethereals, buildings) hold one
// animation per effect type and more, each over as many frames as any animation the game steps
// through (the mine's working cycle, 18).
constexpr int kThingBankAnimations = 72, kThingBankFrames = 18;

}  // namespace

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
    if (b >= kMineralOverlay && b < kMineralOverlay + 3) {
      const std::vector<uint8_t> crystals = mineralOverlay(b - kMineralOverlay);
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) v[base + size_t(y) * 256 + x] = crystals[size_t(y * 32 + x)];
      continue;
    }
    // Earth and vegetation tones, with a darker edge so that the tiles can be told apart.
    uint8_t tone = uint8_t(64 + (b * 7) % 64);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) v[base + size_t(y) * 256 + x] = (x == 0 || y == 0) ? uint8_t(tone - 4) : tone;
  }
  return v;
}

std::vector<uint8_t> mineralOverlay(int richness) {
  // Violet crystals, a colour no ground has, on clear texels (0, which the overlay leaves as it
  // is): a few on a poor deposit, a field of them on a rich one. Each crystal is a small diamond
  // lit from the upper left with a dark rim, so that it still reads when the ground is shaded.
  constexpr uint8_t kRim = 162, kDarkFace = 172, kLitFace = 184, kGlint = 190;
  static const int spots[][2] = {{7, 6},  {21, 9},  {13, 19}, {26, 24}, {5, 25}, {17, 3}, {28, 15},
                                 {10, 12}, {22, 18}, {3, 16}, {15, 27}, {25, 3}, {9, 29}, {29, 29}};
  const int count = richness == 0 ? 4 : richness == 1 ? 8 : 14;
  const int radius = richness == 2 ? 3 : 2;
  std::vector<uint8_t> o(32 * 32, 0);
  auto set = [&o](int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < 32 && y < 32) o[size_t(y * 32 + x)] = c;
  };
  for (int n = 0; n < count; ++n) {
    const int cx = spots[n][0], cy = spots[n][1];
    for (int dy = -radius - 2; dy <= radius + 2; ++dy)
      for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
        // A diamond twice as tall as it is wide.
        const int d = 2 * std::abs(dx) + std::abs(dy);
        if (d > 2 * radius + 2) continue;
        const uint8_t c = d >= 2 * radius + 1 ? kRim : (dx <= 0 && dy <= 0) ? kLitFace : kDarkFace;
        set(cx + dx, cy + dy, c);
      }
    set(cx - 1, cy - 1, kGlint);
  }
  return o;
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

std::vector<uint8_t> animBank(const std::vector<SpriteImage>& pictures, int animations, int framesEach) {
  std::vector<uint8_t> rle;
  std::vector<uint32_t> dataOffset;
  for (const SpriteImage& p : pictures) {
    dataOffset.push_back(uint32_t(rle.size()));
    std::vector<uint8_t> rows = encodeSpriteRows(p.pixels.data(), p.width, p.height, p.width);
    rle.insert(rle.end(), rows.begin(), rows.end());
  }
  size_t n = pictures.size();
  const bool shared = framesEach > 1;
  const size_t numFrames = shared ? std::max(n, size_t(framesEach)) : n;
  size_t sprites = 18 + rle.size();
  size_t elements = sprites + 6 * n;
  size_t frames = elements + 10 * n;
  size_t anims = frames + 14 * numFrames;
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
  }
  for (size_t i = 0; i < numFrames; ++i) {
    const SpriteImage& p = pictures[i % n];
    size_t f = frames + 14 * i;
    put32(v, f, uint32_t(10 * (i % n)));
    put16(v, f + 4, uint16_t(2 * p.width));
    put16(v, f + 6, uint16_t(2 * p.height));
    v[f + 10] = 3;  // delay
    v[f + 11] = 1;  // one element
  }
  for (int a = 0; a < animations; ++a) {
    size_t m = anims + 10 * size_t(a);
    const uint32_t first = shared ? 0 : uint32_t(14 * (size_t(a) % n));
    const uint32_t last = shared ? uint32_t(14 * (size_t(framesEach) - 1)) : first;
    put32(v, m, first);
    put32(v, m + 4, last);
    v[m + 8] = uint8_t(shared ? framesEach : 1);
  }
  return v;
}

namespace {

// A plant at full growth, 20 x 28 with its foot at the bottom centre, in its species' shape and
// colours (species as the plant banks are ordered: bulb, root, waxleaf, bloom, bralm, palm,
// snowdrop, kelpie, spikey, fungus, spiral, cone).
Canvas grownPlant(int species) {
  Canvas c(20, 28, 0);
  constexpr uint8_t leaf = 112, dark = 104, pale = 120, trunk = 74, white = 31, red = 136;
  switch (species) {
    case 0:  // bulb: a round bulb on a short stem
      c.Line(10, 27, 10, 18, dark, 2);
      c.Disc(10, 13, 6, leaf);
      c.Disc(8, 11, 2, pale);
      break;
    case 1:  // root: a low tangle of roots and small leaves
      for (int k = 0; k < 5; ++k) c.Line(10, 26, 2 + 4 * k, 18 + (k & 1) * 4, trunk, 2);
      c.Disc(6, 17, 2, leaf);
      c.Disc(14, 17, 2, leaf);
      break;
    case 2:  // waxleaf: broad pale leaves
      c.Ellipse(6, 18, 5, 3, pale);
      c.Ellipse(14, 16, 5, 3, pale);
      c.Ellipse(10, 11, 4, 5, leaf);
      c.Line(10, 27, 10, 18, dark, 2);
      break;
    case 3:  // bloom: a stem with a red flower
      c.Line(10, 27, 10, 10, dark, 2);
      c.Ellipse(6, 20, 3, 1, leaf);
      c.Ellipse(14, 17, 3, 1, leaf);
      c.Disc(10, 7, 5, red);
      c.Disc(10, 7, 2, 156);
      break;
    case 4:  // bralm: a tall thin trunk with drooping fronds
      c.Line(10, 27, 10, 4, trunk, 2);
      for (int k = 0; k < 3; ++k) {
        c.Line(10, 5 + 6 * k, 2, 10 + 6 * k, leaf, 2);
        c.Line(10, 5 + 6 * k, 18, 10 + 6 * k, leaf, 2);
      }
      break;
    case 5:  // palm: a curved trunk and a crown of fronds
      c.Line(10, 27, 8, 14, trunk, 3);
      c.Line(8, 14, 11, 6, trunk, 3);
      for (int k = -2; k <= 2; ++k) c.Line(11, 6, 11 + 4 * k, 10 - (k == 0 ? 8 : 0) + (k * k) / 2, leaf, 2);
      break;
    case 6:  // snowdrop: white drooping bells
      c.Line(10, 27, 10, 12, dark, 1);
      c.Line(10, 12, 14, 10, dark, 1);
      c.Ellipse(15, 13, 2, 3, white);
      c.Line(10, 18, 6, 16, dark, 1);
      c.Ellipse(5, 19, 2, 3, white);
      break;
    case 7:  // kelpie: wavy blue-green strands
      for (int k = 0; k < 3; ++k)
        for (int y = 4; y < 28; ++y) c.Box(5 + 5 * k + ((y / 4 + k) % 2), y, 2, 1, uint8_t(40 + 6 * k));
      break;
    case 8:  // spikey: a cactus with spikes
      c.Box(8, 6, 5, 22, dark);
      c.Box(3, 12, 3, 8, dark);
      c.Box(3, 18, 5, 2, dark);
      c.Box(14, 9, 3, 8, dark);
      c.Box(12, 15, 4, 2, dark);
      for (int y = 7; y < 26; y += 3) c.Set(7, y, white), c.Set(13, y + 1, white);
      break;
    case 9:  // fungus: a big spotted mushroom cap
      c.Box(8, 16, 4, 12, 28);
      c.Ellipse(10, 14, 9, 5, 168);
      c.Box(1, 15, 19, 4, 0);
      c.Ellipse(10, 14, 9, 4, 168);
      for (int k = 0; k < 4; ++k) c.Disc(4 + 4 * k, 12 + (k & 1), 1, white);
      break;
    case 10:  // spiral: a coiled stem
      for (int a = 0; a < 60; ++a) {
        const int r = a / 6;
        const int dx[8] = {2, 1, 0, -1, -2, -1, 0, 1}, dy[8] = {0, 1, 2, 1, 0, -1, -2, -1};
        c.Box(10 + dx[a % 8] * r / 2, 12 + dy[a % 8] * r / 2, 2, 2, leaf);
      }
      c.Line(10, 27, 10, 18, dark, 2);
      break;
    default:  // cone: a conifer of stacked triangles
      c.Box(9, 22, 3, 6, trunk);
      for (int k = 0; k < 3; ++k) c.Triangle(10, 1 + 6 * k, 1 + k, 12 + 6 * k, 19 - k, 12 + 6 * k, dark);
      break;
  }
  c.Outline(2);
  return c;
}

// A picture shrunk to `percent` of its size, its foot kept at the bottom centre.
SpriteImage shrunk(const Canvas& c, int percent) {
  const int w = std::max(2, c.w * percent / 100), h = std::max(2, c.h * percent / 100);
  Canvas s(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.Set(x, y, c.Get(x * c.w / w, y * c.h / h));
  return s.Image();
}

}  // namespace

// A plant bank: sprites 0-2 the living plant growing, 3-5 its felled trunk, 6-8 withered at each
// stage; the animations past those show the withered stage they would. One frame each, shown four
// ticks.
AnbDescription plantBankDescription(int species) {
  const Canvas grown = grownPlant(species);
  const int sizes[3] = {45, 70, 100};
  std::vector<SpriteImage> pictures;
  for (int k = 0; k < 3; ++k) pictures.push_back(shrunk(grown, sizes[k]));
  for (int k = 0; k < 3; ++k) {
    // The trunk lying on the ground, longer for an older plant, with the species' colour at its end.
    Canvas log(8 + 6 * k, 8, 0);
    log.Line(1, 5, log.w - 3, 3, 74, 3);
    log.Disc(log.w - 3, 3, 2, grown.Get(10, 12) ? grown.Get(10, 12) : 112);
    log.Outline(2);
    pictures.push_back(log.Image());
  }
  for (int k = 0; k < 3; ++k) {
    // Withered: the grown shape in dry browns and greys, drooping.
    SpriteImage img = shrunk(grown, sizes[k]);
    for (auto& p : img.pixels)
      if (p > 2) p = uint8_t(p >= 96 && p < 128 ? 72 + (p & 7) : 10 + (p & 7));
    pictures.push_back(img);
  }
  AnbDescription d = simpleAnimBank(pictures, 3);
  for (int a = 9; a < kBankAnimations; ++a) d.animations.push_back(d.animations[size_t(6 + (a - 6) % 3)]);
  return d;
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
  auto thingBank = [](uint8_t fill, int w, int h) {
    return animBank({box(w, h, fill, uint8_t(fill + 8)), box(w / 2, h / 2, uint8_t(fill + 4), 0)}, kThingBankAnimations,
                    kThingBankFrames);
  };
  if (!writeBytes(data + "plgbl.anb", thingBank(200, 16, 24))) return false;
  if (!writeBytes(data + "eff.anb", thingBank(140, 8, 8))) return false;
  if (!writeBytes(data + "ethereal.anb", thingBank(170, 24, 24))) return false;
  for (int i = 0; i < 14; ++i)
    if (!writeBytes(data + "building/" + kBuildingBanks[i] + ".ANB", thingBank(uint8_t(66 + i), 48, 40))) return false;
  for (int i = 0; i < 12; ++i)
    if (!writeAnimBank(data + "plant/" + kPlantBanks[i] + ".anb", plantBankDescription(i))) return false;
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
