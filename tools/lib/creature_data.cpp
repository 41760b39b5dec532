#include "tools/lib/creature_data.h"

#include <filesystem>

namespace tools {

namespace {

SpriteImage box(int w, int h, uint8_t shade) {
  SpriteImage p;
  p.width = w;
  p.height = h;
  p.pixels.assign(size_t(w * h), shade);
  return p;
}

AnbDescription bank(int animations, int frames, uint8_t shade, uint8_t delay, int pingPongFrom) {
  AnbDescription d;
  d.sprites.push_back(box(1, 1, 1));  // sprite 0 is never drawn in a nibble bank
  d.sprites.push_back(box(16, 12, shade));
  d.elements.push_back(AnbElement{1, -16, -24, 0, 0});
  for (int a = 0; a < animations; ++a) {
    for (int f = 0; f < frames; ++f) d.frames.push_back(AnbFrame{0, 1, 32, 24, 0, delay, 0});
    AnbAnimation an;
    an.first = uint16_t(a * frames);
    an.last = uint16_t(a * frames + frames - 1);
    an.flags = uint8_t(a >= pingPongFrom ? 1 : 0);
    d.animations.push_back(an);
  }
  return d;
}

}  // namespace

AnbDescription creatureBankDescription(int frames, uint8_t shade, uint8_t delay) {
  return bank(kCreatureAnimations, frames, uint8_t(shade & 15), delay, 23);
}

AnbDescription bonesBankDescription() { return bank(kBonesAnimations, 2, 7, 0, kBonesAnimations); }

bool writeCreatureBanks(const std::string& folder) {
  static const char* const base[] = {"dino", "crab", "frog", "bird", "mule"};
  // The species order: the pure ones, then dominant-first hybrids as the gene table lists them.
  static const int hybrids[20][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4},
                                     {1, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2}, {4, 0}, {4, 1}, {4, 2}, {4, 3}};
  const std::filesystem::path dir = std::filesystem::path(folder) / "data" / "creature";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (int s = 0; s < 25; ++s) {
    const std::string name = s < 5 ? std::string(base[s]) : std::string(base[hybrids[s - 5][0]]) + base[hybrids[s - 5][1]];
    if (!writeAnimBank((dir / (name + ".anb")).string(), creatureBankDescription(4, uint8_t(2 + s % 12), 1)))
      return false;
  }
  return writeAnimBank((dir / "bones.anb").string(), bonesBankDescription());
}

}  // namespace tools
