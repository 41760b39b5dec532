// Writer of anim banks (".anb"): RLE sprites and the element, frame and animation tables in the
// exact file layout, from a table-by-table description.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/sprite_writer.h"

namespace tools {

// Fields as the file stores them: positions and frame sizes at twice the drawing scale, flag
// bit 7 for the swapped ghost operands; references are indices into the tables.
struct AnbElement {
  uint16_t sprite = 0;
  int16_t x = 0, y = 0;
  uint8_t flags = 0, color = 0;
};
struct AnbFrame {
  uint16_t firstElement = 0;
  uint8_t numElements = 0;
  int16_t width = 0, height = 0;
  uint16_t fx = 0;
  uint8_t delay = 0;
  uint16_t flags = 0;
};
struct AnbAnimation {
  uint16_t first = 0, last = 0;  // frame indices, inclusive
  uint8_t flags = 0;             // bit 0 ping-pong
};
struct AnbDescription {
  std::vector<SpriteImage> sprites;
  std::vector<AnbElement> elements;
  std::vector<AnbFrame> frames;
  std::vector<AnbAnimation> animations;
  uint8_t transparent = 0;  // the colour index left out of the sprites
};

// The file's bytes: header, RLE data, then the sprite, element, frame and animation tables.
// numFrames of each animation is last - first + 1. False, with a message in error, when a
// picture cannot be encoded or a reference lies outside its table.
bool buildAnimBank(const AnbDescription& d, std::vector<uint8_t>& out, std::string* error = nullptr);
// Builds the bank and writes it. False, with a message on standard error, on failure.
bool writeAnimBank(const std::string& path, const AnbDescription& d);

// A bank of one-element frames, one frame per picture, each frame its own looping animation
// shown delay + 1 ticks, with the picture's bottom centre at the frame's origin.
AnbDescription simpleAnimBank(const std::vector<SpriteImage>& pictures, uint8_t delay = 0);

}  // namespace tools
