// A small Smacker (SMK2) video writer for test fixtures and the placeholder videos: every 4x4
// block is a solid fill, coded through one type tree; a palette record in the first frame and in
// any frame whose palette changes; optionally one track of plain 16-bit mono sound.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SmackerFrame {
  std::vector<uint8_t> pixels;  // width x height colour indices; each 4x4 block shows its top-left pixel
  std::vector<uint8_t> palette;  // 768 bytes of 6-bit components (0..63); empty: the previous one
};

struct SmackerVideo {
  uint32_t width = 0, height = 0;  // multiples of 4
  uint32_t msPerFrame = 100;
  std::vector<SmackerFrame> frames;
  uint32_t audioRate = 0;      // samples a second of track 0; 0: no sound
  std::vector<int16_t> audio;  // mono samples, shared out evenly over the frames
};

// The whole file; false (with the reason) when the video cannot be coded.
bool buildSmacker(const SmackerVideo& v, std::vector<uint8_t>& out, std::string* error = nullptr);
bool writeSmacker(const std::string& path, const SmackerVideo& v);

// A placeholder video: a few frames of moving colour bands over a grey ramp palette.
SmackerVideo placeholderVideo(uint32_t width, uint32_t height, uint32_t frames);

// The game's videos (the intro and the hyperspace, win and lose films) in an installation, on the
// hard disk and on its CD folder alike; false, with a message on standard error, on failure.
bool writePlaceholderVideos(const std::string& folder);

}  // namespace tools
