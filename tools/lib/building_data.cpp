#include "tools/lib/building_data.h"

#include <filesystem>

#include "kal/sim/building.h"
#include "kal/sim/effect.h"

namespace tools {

namespace {

SpriteImage box(int w, int h, uint8_t colour) {
  SpriteImage p;
  p.width = w;
  p.height = h;
  p.pixels.assign(size_t(w * h), colour);
  return p;
}

// A bank whose animation a has counts[a] frames, each one element of its own sprite.
AnbDescription bankOf(const std::vector<int>& counts, int w, int h, uint8_t colour) {
  AnbDescription d;
  for (size_t a = 0; a < counts.size(); ++a) {
    const uint16_t first = uint16_t(d.frames.size());
    for (int f = 0; f < counts[a]; ++f) {
      const uint16_t s = uint16_t(d.sprites.size());
      d.sprites.push_back(box(w, h, uint8_t(colour + (f & 3))));
      d.elements.push_back(AnbElement{s, int16_t(-w), int16_t(-2 * h), 0, 0});
      d.frames.push_back(AnbFrame{uint16_t(d.elements.size() - 1), 1, int16_t(2 * w), int16_t(2 * h), 0, 0, 0});
    }
    d.animations.push_back(AnbAnimation{first, uint16_t(first + counts[a] - 1), 0});
  }
  return d;
}

// File names of the building banks, by building type.
const char* const kBankOfType[MAX_BUILDINGTYPES] = {"BGENE", "BTURR", "BSAWM", "BPOWE", "BFARM", "BLAUN", "BSOLA",
                                                    "BOBSE", "BWIND", "BNUKE", "BOPER", "BMINE", "BSHIE", "BVAT"};

}  // namespace

AnbDescription buildingBankDescription(int type) {
  const int work = buildingAnimFrames[type];
  const int size = 8 * foundationSizes[type];
  return bankOf({3, work, work, work, 3, 4}, size, size, uint8_t(64 + 4 * type));
}

AnbDescription effectBankDescription() {
  std::vector<int> counts;
  for (int t = 0; t < MAX_EFFECT_TYPES; ++t) counts.push_back(effectAnimFrames[t]);
  return bankOf(counts, 4, 4, 128);
}

AnbDescription etherealBankDescription() { return bankOf({1, 1, 1, 1, 1, 1, 1, 1, 8}, 8, 4, 176); }

bool writeBaseAndEffectBanks(const std::string& folder) {
  const std::filesystem::path data = std::filesystem::path(folder) / "data";
  std::error_code ec;
  std::filesystem::create_directories(data / "building", ec);
  for (int t = 0; t < MAX_BUILDINGTYPES; ++t)
    if (!writeAnimBank((data / "building" / (std::string(kBankOfType[t]) + ".ANB")).string(), buildingBankDescription(t)))
      return false;
  return writeAnimBank((data / "eff.anb").string(), effectBankDescription()) &&
         writeAnimBank((data / "ethereal.anb").string(), etherealBankDescription());
}

}  // namespace tools
