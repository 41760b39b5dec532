// The front-end screens' placeholder data. Every picture is drawn in a few palette colours so a
// look at a screen dump shows each button, slot area and slider where the screens place them.
#include "tools/lib/frontend_data.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "tools/lib/animbank_writer.h"
#include "tools/lib/file_writer.h"
#include "tools/lib/palette_writer.h"

namespace tools {
namespace {

constexpr int kW = 640, kH = 480;

// A framed box of the given size: border colour around a fill.
SpriteImage box(int w, int h, uint8_t fill, uint8_t border) {
  SpriteImage s;
  s.width = w;
  s.height = h;
  s.pixels.assign(size_t(w) * size_t(h), fill);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) s.pixels[size_t(y * w + x)] = border;
  return s;
}

// A palette with black, white, red, green, blue, yellow, cyan and magenta first (the colour
// lookup finds them there), then grey and blue ramps.
Palette frontPalette() {
  Palette p{};
  const int base[8][3] = {{0, 0, 0}, {63, 63, 63}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 0}, {0, 63, 63}, {63, 0, 63}};
  for (int i = 0; i < 8; ++i) setColour(p, i, base[i][0], base[i][1], base[i][2]);
  for (int i = 8; i < 256; ++i) setColour(p, i, (i * 13) % 64, (i * 7) % 64, (i / 4) % 64);
  for (int i = 16; i < 48; ++i) setColour(p, i, (i - 16) * 2, (i - 16) * 2, (i - 16) * 2);
  for (int i = 48; i < 80; ++i) setColour(p, i, 0, (i - 48), (i - 48) * 2);
  return p;
}

// A background: a vertical ramp of the blue colours with framed panels where the screen's
// gadgets lie.
std::vector<uint8_t> background(const std::vector<std::array<int, 4>>& panels) {
  std::vector<uint8_t> b(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) b[size_t(y * kW + x)] = uint8_t(48 + y * 32 / kH);
  for (const auto& r : panels)
    for (int y = r[1]; y < r[1] + r[3]; ++y)
      for (int x = r[0]; x < r[0] + r[2]; ++x) {
        const bool edge = x == r[0] || y == r[1] || x == r[0] + r[2] - 1 || y == r[1] + r[3] - 1;
        b[size_t(y * kW + x)] = edge ? 1 : 20;
      }
  return b;
}

AnbDescription bank(const std::vector<SpriteImage>& pictures) { return simpleAnimBank(pictures); }

}  // namespace

bool writeFrontEndData(const std::string& folder) {
  const std::filesystem::path data = std::filesystem::path(folder) / "data";
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  if (ec) {
    std::fprintf(stderr, "makedata: cannot create %s: %s\n", data.string().c_str(), ec.message().c_str());
    return false;
  }
  const auto file = [&](const char* name) { return (data / name).string(); };
  const Palette pal = frontPalette();
  // Title: one button picture (254 x 50, the widest a sprite may be) under the four captions.
  const std::vector<uint8_t> title = background({});
  // The rocket flying over the title: a count and then (x, y) pairs, here empty.
  const std::vector<uint8_t> rocket(4, 0);
  // Options: load/save button, resume button, quit/abandon button, the off mark, the slot picker.
  const std::vector<SpriteImage> opt = {box(64, 40, 40, 1), box(64, 40, 36, 1), box(64, 32, 2, 1), box(126, 28, 2, 2),
                                        box(6, 6, 5, 5)};
  const std::vector<uint8_t> options = background({{169, 102, 117, 20}, {338, 102, 117, 20}, {169, 129, 116, 15},
                                                   {338, 129, 116, 15}, {232, 197, 156, 96}});
  std::vector<uint8_t> gla(256 * 256);
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) gla[size_t(a * 256 + b)] = uint8_t(a);
  // The end-of-level screens, the planet-generation picture and the network start screen: a
  // background each under their own palette.
  for (const char* screen : {"winscr", "losescr", "statscr", "cre8plt", "netscr"}) {
    const std::vector<uint8_t> b = background({{60, 60, 520, 140}});
    if (!writePalette(file((std::string(screen) + ".pal").c_str()), pal) ||
        !writeFile(file((std::string(screen) + ".dat").c_str()), b.data(), b.size()))
      return false;
  }
  // The level select: its bank, a background and palette for each solar system, and the colour
  // rows it shades with (row r darkens towards black below 32, as the normal table does).
  const std::vector<SpriteImage> planets = {box(40, 40, 36, 1), box(32, 32, 40, 1), box(24, 24, 44, 1)};
  for (int system = 1; system <= 4; ++system) {
    const std::vector<uint8_t> b = background({{0, 0, 640, 20}, {500, 350, 127, 100}});
    const std::string stem = "levscr0" + std::to_string(system);
    if (!writePalette(file((stem + ".pal").c_str()), pal) || !writeFile(file((stem + ".dat").c_str()), b.data(), b.size()))
      return false;
  }
  std::vector<uint8_t> plFade(64 * 256);
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 256; ++c) plFade[size_t(r * 256 + c)] = uint8_t(r < 32 ? (c * r) / 32 : c);
  // The bodies' texture page: each picture filled with a colour of its own, the galaxy a ramp.
  std::vector<uint8_t> page(256 * 896);
  for (int y = 0; y < 896; ++y)
    for (int x = 0; x < 256; ++x)
      page[size_t(y * 256 + x)] = uint8_t(y < 512 ? 80 + (y / 128) * 2 + x / 128 : y < 640 ? 90 + ((y - 512) / 64) * 4 + x / 64 : 48 + (y - 640) / 8);
  if (!writeFile(file("planets.dat"), page.data(), page.size())) return false;
  if (!writeAnimBank(file("planets.anb"), bank(planets)) || !writeFile(file("plFade.dat"), plFade.data(), plFade.size()))
    return false;
  // Custom game: the arrows (previous, next), the two race buttons, the session button and the
  // Go/Cancel button, over a background with panels for the sessions and the two choices.
  const std::vector<SpriteImage> custom = {box(24, 16, 29, 1), box(24, 16, 30, 1), box(80, 30, 31, 1),
                                           box(80, 30, 32, 1), box(90, 24, 33, 1), box(70, 30, 34, 1)};
  const std::vector<uint8_t> customBack = background({{130, 78, 140, 40}, {356, 78, 140, 40}, {0, 28, 96, 164}});
  if (!writeAnimBank(file("ifcustom.anb"), bank(custom)) || !writePalette(file("custom.pal"), pal) ||
      !writeFile(file("custom.dat"), customBack.data(), customBack.size()))
    return false;
  return writeAnimBank(file("iftitle.anb"), bank({box(254, 50, 28, 1)})) && writePalette(file("titlescr.pal"), pal) &&
         writeFile(file("titlescr.dat"), title.data(), title.size()) &&
         writeFile(file("rocket.dat"), rocket.data(), rocket.size()) &&
         writeAnimBank(file("filescr.anb"), bank(opt)) && writePalette(file("filescr.pal"), pal) &&
         writeFile(file("filescr.dat"), options.data(), options.size()) &&
         writeFile(file("filescr.gla"), gla.data(), gla.size());
}

}  // namespace tools
