// The display as a PNG file: the current picture through the DAC palette, 6-bit colour values
// widened to 8 bits, written to a temporary name and renamed so a reader never sees half a file.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/devices/vga.h"
#include "platform/host/host.h"

namespace pc {
namespace {

// A text mode is pictured as its 80x25 cells of 8x16 pixels, all black: only graphics are shown.
constexpr int kTextWidth = 640;
constexpr int kTextHeight = 400;

}  // namespace

bool writePng(const std::string& path, const vga::Frame& frame) {
  if (path.empty()) return false;
  int w = frame.graphics ? frame.width : kTextWidth;
  int h = frame.graphics ? frame.height : kTextHeight;
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096 ||
      (frame.graphics && frame.pixels.size() < size_t(w) * size_t(h))) {
    std::fprintf(stderr, "PNG %s: no picture to write (%dx%d)\n", path.c_str(), w, h);
    return false;
  }
  std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3, 0);
  if (frame.graphics) {
    uint8_t lut[256][3];
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c) lut[i][c] = uint8_t((frame.palette[i * 3 + c] & 63) * 255 / 63);
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
      const uint8_t* c = lut[frame.pixels[i]];
      rgb[i * 3] = c[0];
      rgb[i * 3 + 1] = c[1];
      rgb[i * 3 + 2] = c[2];
    }
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = png_uint_32(h);
  image.format = PNG_FORMAT_RGB;
  std::string temp = path + ".tmp";
  if (!png_image_write_to_file(&image, temp.c_str(), 0, rgb.data(), w * 3, nullptr)) {
    std::fprintf(stderr, "PNG %s: %s\n", temp.c_str(), image.message);
    png_image_free(&image);
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::perror(("PNG " + path).c_str());
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool writePng(const std::string& path) {
  vga::Frame frame;
  vga::snapshot(frame);
  return writePng(path, frame);
}

}  // namespace pc
