// The sprite-set writer: exact RLE bytes of rows, run splitting, the glass form, and the
// descriptor file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tools/lib/sprite_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Turns a skip length into its signed byte: neg(1) is 0xFF and neg(128) is 0x80. The expected
// streams use these for runs of transparent pixels.
uint8_t neg(int n) { return uint8_t(-n); }

TEST(SpriteWriter, EncodesRowsExactly) {
  // 21 22 23 24 25 / 26 .. 27 .. 28 / .. .. 29 2A ..  with 0 transparent
  const Bytes pixels = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0, 0x27, 0, 0x28, 0, 0, 0x29, 0x2A, 0};
  // Each opaque run is a count followed by its pixels, each gap is a negative count, and a 0 ends
  // the row. Row three, ". . 29 2A .", gives -2, 2, 29, 2A, 0, so a trailing gap is dropped before
  // the end byte.
  EXPECT_EQ(tools::encodeSpriteRows(pixels.data(), 5, 3, 5),
            (Bytes{5, 0x21, 0x22, 0x23, 0x24, 0x25, 0, 1, 0x26, neg(1), 1, 0x27, neg(1), 1, 0x28, 0,
                   neg(2), 2, 0x29, 0x2A, 0}));
  // Another transparent index; an empty row is its end byte alone; the stride may exceed the width.
  const Bytes wide = {9, 9, 1, 77, 9, 9, 9, 77, 0, 9, 77, 77};
  tools::SpriteEncoding enc;
  enc.transparent = 9;
  // With a stride of 4, only three bytes of each row are read. Index 0 is opaque here, so row
  // three starts with 1, 0.
  EXPECT_EQ(tools::encodeSpriteRows(wide.data(), 3, 3, 4, enc), (Bytes{neg(2), 1, 1, 0, 0, 1, 0, neg(1), 1, 77, 0}));
}

TEST(SpriteWriter, SplitsLongRuns) {
  // 255 opaque pixels: 127 + 127 + 1.
  Bytes row(255);
  // Values run from 1 to 200, never 0, so every pixel is opaque.
  for (int i = 0; i < 255; ++i) row[i] = uint8_t(1 + i % 200);
  const Bytes enc = tools::encodeSpriteRows(row.data(), 255, 1, 255);
  ASSERT_EQ(enc.size(), 3u + 255u + 1u);
  EXPECT_EQ(enc[0], 127);
  // The second count sits at 1 + 127 = 128, and the third at 128 + 128 = 256.
  EXPECT_EQ(enc[128], 127);
  EXPECT_EQ(enc[256], 1);
  EXPECT_EQ(enc[257], row[254]);
  EXPECT_EQ(enc[258], 0);
  // 200 transparent, then one pixel: -128, -72.
  Bytes gap(201, 0);
  gap[200] = 5;
  // A gap is cut at 128 (0x80), the largest skip a byte holds, so 200 becomes -128 then -72.
  EXPECT_EQ(tools::encodeSpriteRows(gap.data(), 201, 1, 201), (Bytes{0x80, neg(72), 1, 5, 0}));
}

TEST(SpriteWriter, GlassSpritesEndWith127AndNeverStartARunWithIt) {
  Bytes row(130, 4);
  const Bytes enc = tools::encodeSpriteRows(row.data(), 130, 1, 130, {0, true});
  ASSERT_EQ(enc.size(), 1u + 126u + 1u + 4u + 1u + 1u);
  // In glass form, runs are cut at 126, so no count byte reads 127. The byte 127 follows the last
  // row's end byte.
  EXPECT_EQ(enc[0], 126);
  EXPECT_EQ(enc[127], 4);
  EXPECT_EQ(enc[132], 0);
  EXPECT_EQ(enc[133], 127);
}

TEST(SpriteWriter, BuildsDescriptorsWithOffsets) {
  std::vector<tools::SpriteImage> images(3);
  images[0] = {2, 1, {7, 8}};
  images[1] = {0, 0, {}};
  images[2] = {1, 2, {0, 9}};
  tools::SpriteSetFiles files;
  ASSERT_TRUE(tools::buildSpriteSet(images, {}, files));
  // The zero-size sprite adds no bytes. Sprite 2's first row is all clear, so it is its end byte
  // alone.
  EXPECT_EQ(files.dat, (Bytes{2, 7, 8, 0, 0, 1, 9, 0}));
  // Each entry is a 4-byte little-endian offset, then the width and height. The empty sprite
  // shares offset 4 with the next sprite.
  EXPECT_EQ(files.tab, (Bytes{0, 0, 0, 0, 2, 1, 4, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1, 2}));

  std::string error;
  images[1] = {256, 1, Bytes(256, 1)};
  EXPECT_FALSE(tools::buildSpriteSet(images, {}, files, &error));
  EXPECT_EQ(error, "sprite 1: size must be 0 to 255 with all its pixels");
  // A 3 x 3 sprite needs 9 pixels, so 8 is rejected.
  images[1] = {3, 3, Bytes(8, 1)};
  EXPECT_FALSE(tools::buildSpriteSet(images, {}, files, &error));
}

TEST(SpriteWriter, WritesTheTwoFiles) {
  // A random suffix keeps runs started at the same time from sharing a folder.
  const auto dir = std::filesystem::temp_directory_path() / ("sprw_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  std::vector<tools::SpriteImage> images = {{2, 1, {7, 8}}};
  ASSERT_TRUE(tools::writeSpriteSet((dir / "p.tab").string(), (dir / "p.dat").string(), images));
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(read(dir / "p.tab"), (Bytes{0, 0, 0, 0, 2, 1}));
  EXPECT_EQ(read(dir / "p.dat"), (Bytes{2, 7, 8, 0}));
  std::filesystem::remove_all(dir);
}

}  // namespace
