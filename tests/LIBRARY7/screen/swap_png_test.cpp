// End to end on the headless machine: a picture drawn into the work screen and shown with
// LqScreenSwap in the 640x480 VESA mode, pointer included, comes out pixel-exact in the PNG dump.
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "LIBRARY7/screen/display_fixture.h"
#include "platform/host/host.h"
#include "tools/lib/colour_data.h"

namespace display_test {
namespace {

using SwapPngTest = DisplayTest;

// Reads a PNG as 8-bit RGB rows.
bool readPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  width = int(image.width);
  height = int(image.height);
  return true;
}

TEST_F(SwapPngTest, SwappedPictureWithPointerIsPixelExactInTheDump) {
  const tools::Palette palette = tools::gamePalette();
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, kW, kH, const_cast<UBYTE*>(palette.data())), 1);
  // Every colour in a 16 x 16 grid of 40 x 30 boxes, with a diagonal line through it.
  auto pictureAt = [](int x, int y) { return UBYTE(x == y ? 255 - x % 256 : x / 40 + 16 * (y / 30)); };
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) work[y * kW + x] = pictureAt(x, y);

  const std::vector<tools::SpriteImage> pointers = tools::pointerImages();
  TqSprite* set = loadSprites(pointers, tools::kPointerTransparent);
  ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  ASSERT_EQ(LqMouseChangeSprite(&set[2]), 1);
  LqMouseSetPosition(500, 100);
  LqScreenSwap();

  const std::string path = host("swap.png").string();
  ASSERT_TRUE(pc::writePng(path));
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(readPng(path, w, h, rgb));
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  const tools::SpriteImage& arrow = pointers[2];
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      UBYTE index = pictureAt(x, y);
      const int sx = x - 500, sy = y - 100;
      if (sx >= 0 && sx < arrow.width && sy >= 0 && sy < arrow.height) {
        const uint8_t p = arrow.pixels[size_t(sy * arrow.width + sx)];
        if (p != tools::kPointerTransparent) index = p;
      }
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(rgb[size_t(y * kW + x) * 3 + c], palette[size_t(index) * 3 + c] * 255 / 63)
            << x << "," << y << " channel " << c;
    }
  }
}

}  // namespace
}  // namespace display_test
