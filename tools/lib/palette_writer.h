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

// Writes the 768 bytes. False, with a message naming the file on standard error, when a component
// is above 63 (the palette registers hold 6 bits) or the file cannot be written.
bool writePalette(const std::string& path, const Palette& palette);

}  // namespace tools
