// Placeholder colour data: the game palette's ramps, the translucency table built from it, and
// the pointer arrows.
#include "tools/lib/colour_data.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "LIBRARY7/DOS/lqpalette.h"
#include "tools/lib/file_writer.h"

namespace tools {
namespace {

// The arrow: X outline, W fill, '.' transparent.
const char* const kArrow[] = {
    "X..........", "XX.........", "XWX........", "XWWX.......", "XWWWX......", "XWWWWX.....",
    "XWWWWWX....", "XWWWWWWX...", "XWWWWWWWX..", "XWWWWWWWWX.", "XWWWWWXXXXX", "XWWXWWX....",
    "XWX.XWWX...", "XX..XWWX...", "X....XWWX..", ".....XXXX..",
};
constexpr int kArrowWidth = 11, kArrowHeight = 16;
constexpr uint8_t kOutline = 0, kWhite = 31;

SpriteImage arrow(uint8_t fill) {
  SpriteImage img;
  img.width = kArrowWidth;
  img.height = kArrowHeight;
  for (const char* row : kArrow)
    for (int x = 0; x < kArrowWidth; ++x)
      img.pixels.push_back(row[x] == 'X' ? kOutline : row[x] == 'W' ? fill : kPointerTransparent);
  return img;
}

}  // namespace

Palette gamePalette() {
  Palette p{};
  setRamp(p, 0, 32, {0, 0, 0}, {63, 63, 63});
  setRamp(p, 32, 32, {46, 58, 63}, {0, 4, 18});
  setRamp(p, 64, 32, {8, 5, 2}, {58, 50, 34});
  setRamp(p, 96, 32, {2, 8, 2}, {38, 62, 26});
  // 128 to 131 are the interface's text colours: the help box, the pad captions and the scope
  // write in bright cyan (130, 131) with a dark teal outline (128, 129), so that they read on the
  // black boxes. The reds run on from 132.
  setColour(p, 128, 0, 12, 16);
  setColour(p, 129, 0, 26, 32);
  setColour(p, 130, 24, 58, 63);
  setColour(p, 131, 44, 63, 63);
  // The reds run pure up to full red and the next ramp from orange to full yellow, so that the
  // colours nearest to red and to yellow are those themselves: the foundation preview's bad (red)
  // and good (yellow) sites keep their hues when seen through over any ground.
  setRamp(p, 132, 12, {20, 0, 0}, {63, 0, 0});
  setRamp(p, 144, 16, {63, 24, 0}, {63, 63, 0});
  setRamp(p, 160, 32, {10, 0, 16}, {58, 44, 63});
  setRamp(p, 192, 16, {2, 4, 18}, {40, 48, 63});
  setRamp(p, 208, 16, {18, 2, 2}, {63, 42, 38});
  // Owner 2's greens are also the interface's help box: its text (234) with its outline (228) in a
  // box of glass 232 and 227 seen over the map. The band stays dark up to 232 and turns pale from
  // 234, so that the text stands out from its outline and from the box over any colour beneath it
  // (the box shows a quarter of what lies under it).
  setRamp(p, 224, 9, {1, 4, 1}, {11, 22, 9});
  setColour(p, 233, 26, 44, 22);
  setRamp(p, 234, 6, {42, 63, 38}, {54, 63, 50});
  setRamp(p, 240, 16, {18, 13, 0}, {63, 63, 38});
  return p;
}

std::vector<uint8_t> ghostTable(const Palette& palette, int percent) {
  std::vector<uint8_t> table(65536);
  auto mix = [percent](int a, int b) { return uint8_t(a + percent * (b - a) / 100); };
  for (int a = 0; a < 256; ++a) {
    const uint8_t* pa = palette.data() + 3 * a;
    for (int b = 0; b < 256; ++b) {
      const uint8_t* pb = palette.data() + 3 * b;
      table[size_t(a) * 256 + size_t(b)] = uint8_t(LqPaletteFindColour(
          palette.data(), mix(pa[0], pb[0]), mix(pa[1], pb[1]), mix(pa[2], pb[2])));
    }
  }
  return table;
}

std::vector<SpriteImage> pointerImages() {
  std::vector<SpriteImage> images{arrow(kWhite)};
  for (int j = 0; j < 4; ++j) images.push_back(arrow(uint8_t(202 + 16 * j)));
  return images;
}

bool writeColourData(const std::string& folder) {
  const std::string data = folder + "/data/";
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  if (ec) {
    std::fprintf(stderr, "%s: cannot make the folder (%s)\n", data.c_str(), ec.message().c_str());
    return false;
  }
  const Palette palette = gamePalette();
  const std::vector<uint8_t> ghost = ghostTable(palette, kGhostPercent);
  SpriteEncoding enc;
  enc.transparent = kPointerTransparent;
  return writePalette(data + "main.pal", palette) && writePalette(data + "ship.pal", palette) &&
         writeFile(data + "main.gla", ghost.data(), ghost.size()) &&
         writeSpriteSet(data + "pointers.tab", data + "pointers.dat", pointerImages(), enc);
}

}  // namespace tools
