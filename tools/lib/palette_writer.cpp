// Writer of VGA palette files.
#include "tools/lib/palette_writer.h"

#include <cstdio>

#include "tools/lib/file_writer.h"

namespace tools {

// All 768 bytes are checked before anything is written; the colour is n / 3, so byte 100 is colour
// 33's green.
bool writePalette(const std::string& path, const Palette& palette) {
  for (int n = 0; n < kPaletteBytes; ++n) {
    if (palette[size_t(n)] > 63) {
      std::fprintf(stderr, "%s: colour %d has a component of %d, above 63\n", path.c_str(), n / 3,
                   palette[size_t(n)]);
      return false;
    }
  }
  return writeFile(path, palette.data(), palette.size());
}

}  // namespace tools
