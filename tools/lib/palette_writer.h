// Writer of VGA palette files (".pal"): 256 triples of red, green and blue, each 0 to 63.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tools {

constexpr int kPaletteBytes = 768;
using Palette = std::array<uint8_t, kPaletteBytes>;

// Sets colour index to (r, g, b).
inline void setColour(Palette& p, int index, int r, int g, int b) {
  p[size_t(3 * index)] = uint8_t(r);
  p[size_t(3 * index + 1)] = uint8_t(g);
  p[size_t(3 * index + 2)] = uint8_t(b);
}

struct Rgb {
  int r, g, b;
};

// count colours from `first` on, running from `from` to `to` (both ends included), each
// component rounded to the nearest step.
inline void setRamp(Palette& p, int first, int count, Rgb from, Rgb to) {
  for (int i = 0; i < count; ++i) {
    auto mix = [&](int a, int b) { return count < 2 ? a : a + ((b - a) * i * 2 + (count - 1)) / (2 * (count - 1)); };
    setColour(p, first + i, mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b));
  }
}

// Writes the 768 bytes. False, with a message naming the file on standard error, when a component
// is above 63 (the palette registers hold 6 bits) or the file cannot be written.
bool writePalette(const std::string& path, const Palette& palette);

}  // namespace tools
