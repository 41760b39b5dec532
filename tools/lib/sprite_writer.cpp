// RLE encoding of 8-bit pictures into sprite rows, and the ".tab"/".dat" pair of a sprite set.
#include "tools/lib/sprite_writer.h"

#include <cstdio>

#include "tools/lib/file_writer.h"

namespace tools {

// Fills every pixel first, then repaints each pixel within `thickness` of any side; for example,
// w=4, h=3 and thickness 1 leave only (1,1) and (2,1) in the fill colour.
SpriteImage framedBox(int w, int h, uint8_t fill, uint8_t edge, int thickness) {
  SpriteImage s;
  s.width = w;
  s.height = h;
  s.pixels.assign(size_t(w) * size_t(h), fill);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x < thickness || y < thickness || x >= w - thickness || y >= h - thickness) s.pixels[size_t(y) * w + x] = edge;
  return s;
}

std::vector<uint8_t> encodeSpriteRows(const uint8_t* pixels, int width, int height, int stride,
                                      const SpriteEncoding& enc) {
  std::vector<uint8_t> out;
  // A glass sprite's literal runs stop at 126 so that the byte 127 is free to mark the end of its
  // data.
  const int maxLiteral = enc.glass ? 126 : 127;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + size_t(y) * size_t(stride);
    // Trimming the trailing transparent pixels first means a fully transparent row is encoded as
    // the single byte 0.
    int end = width;  // trailing transparent pixels are left out
    while (end > 0 && row[end - 1] == enc.transparent) --end;
    for (int x = 0; x < end;) {
      int n = 0;
      if (row[x] == enc.transparent) {
        while (x + n < end && n < 128 && row[x + n] == enc.transparent) ++n;
        out.push_back(uint8_t(-n));
      } else {
        while (x + n < end && n < maxLiteral && row[x + n] != enc.transparent) ++n;
        out.push_back(uint8_t(n));
        out.insert(out.end(), row + x, row + x + n);
      }
      x += n;
    }
    // This terminator is written even for an empty row, so each row adds at least one byte.
    out.push_back(0);
  }
  if (enc.glass) out.push_back(127);
  return out;
}

bool buildSpriteSet(const std::vector<SpriteImage>& images, const SpriteEncoding& enc, SpriteSetFiles& out,
                    std::string* error) {
  out.tab.clear();
  out.dat.clear();
  for (size_t i = 0; i < images.size(); ++i) {
    const SpriteImage& im = images[i];
    // Width and height are each stored in one descriptor byte, hence the limit of 255.
    if (im.width < 0 || im.height < 0 || im.width > 255 || im.height > 255 ||
        im.pixels.size() < size_t(im.width) * size_t(im.height)) {
      if (error) *error = "sprite " + std::to_string(i) + ": size must be 0 to 255 with all its pixels";
      return false;
    }
    // The offset is read before this picture's rows are appended, so it points at their first
    // byte; it is stored little-endian.
    const uint32_t offset = uint32_t(out.dat.size());
    const std::vector<uint8_t> rows = encodeSpriteRows(im.pixels.data(), im.width, im.height, im.width, enc);
    out.dat.insert(out.dat.end(), rows.begin(), rows.end());
    const uint8_t desc[6] = {uint8_t(offset), uint8_t(offset >> 8), uint8_t(offset >> 16), uint8_t(offset >> 24),
                             uint8_t(im.width), uint8_t(im.height)};
    out.tab.insert(out.tab.end(), desc, desc + 6);
  }
  return true;
}

bool writeSpriteSet(const std::string& tabPath, const std::string& datPath, const std::vector<SpriteImage>& images,
                    const SpriteEncoding& enc) {
  SpriteSetFiles files;
  std::string error;
  if (!buildSpriteSet(images, enc, files, &error)) {
    std::fprintf(stderr, "sprite set %s: %s\n", tabPath.c_str(), error.c_str());
    return false;
  }
  // The .tab file is written first, so a failed .dat write leaves it on disk.
  return writeFile(tabPath, files.tab.data(), files.tab.size()) &&
         writeFile(datPath, files.dat.data(), files.dat.size());
}

}  // namespace tools
