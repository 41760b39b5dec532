// Writer of sprite sets: ".tab" files of 6-byte descriptors (data offset, width, height) and
// ".dat" files of RLE rows, from 8-bit images with one transparent colour index.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// An 8-bit picture, rows of width bytes.
struct SpriteImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// A box of the given size: `thickness` pixels of the edge colour around the fill.
SpriteImage framedBox(int w, int h, uint8_t fill, uint8_t edge, int thickness = 1);

struct SpriteEncoding {
  uint8_t transparent = 0;  // the colour index that is left out
  // For sprites drawn as glass: every row's literal runs stay below 127 and the data ends with
  // the byte 127 after the last row.
  bool glass = false;
};

// The RLE rows of one picture: n from 1 to 127 followed by n colours, -n for n transparent
// pixels (up to 128), 0 at the end of every row; transparent pixels at a row's end are left out.
std::vector<uint8_t> encodeSpriteRows(const uint8_t* pixels, int width, int height, int stride,
                                      const SpriteEncoding& enc = {});

// A set's two files in memory: descriptors with offsets into the data, and the data.
struct SpriteSetFiles {
  std::vector<uint8_t> tab;
  std::vector<uint8_t> dat;
};

// Encodes each picture in turn; sizes must be 0 to 255 on each side (a picture of no size gets
// an empty descriptor). False, with a message in error, for a bad picture.
bool buildSpriteSet(const std::vector<SpriteImage>& images, const SpriteEncoding& enc, SpriteSetFiles& out,
                    std::string* error = nullptr);
// Builds the set and writes both files. False, with a message on standard error, on failure.
bool writeSpriteSet(const std::string& tabPath, const std::string& datPath, const std::vector<SpriteImage>& images,
                    const SpriteEncoding& enc = {});

}  // namespace tools
