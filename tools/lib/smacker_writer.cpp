// Smacker writer: header, frame tables, the four Huffman trees (only the type tree is present;
// its values are "fill block with colour c") and frames of fill codes, bits packed LSB first.
#include "tools/lib/smacker_writer.h"
#include "tools/lib/frontend_data.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "tools/lib/file_writer.h"
#include "tools/lib/sound_writer.h"

namespace tools {

namespace {

class BitWriter {
 public:
  void put(uint32_t bit) {
    if (n_ == 0) bytes.push_back(0);
    if (bit) bytes.back() = uint8_t(bytes.back() | (1u << n_));
    n_ = (n_ + 1) & 7;
  }
  void put(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) put((value >> i) & 1);
  }
  void putPath(const std::vector<uint8_t>& path) {
    for (uint8_t b : path) put(b);
  }
  std::vector<uint8_t> bytes;

 private:
  int n_ = 0;
};

// A balanced prefix code over sorted symbols: left branches are 0, right branches 1.
struct Code {
  std::vector<uint32_t> symbols;
  std::map<uint32_t, std::vector<uint8_t>> paths;

  explicit Code(std::set<uint32_t> s) : symbols(s.begin(), s.end()) { assign(0, symbols.size(), {}); }
  void assign(size_t lo, size_t hi, std::vector<uint8_t> prefix) {
    if (hi - lo == 1) {
      paths[symbols[lo]] = prefix;
      return;
    }
    const size_t mid = (lo + hi) / 2;
    auto left = prefix, right = prefix;
    left.push_back(0);
    right.push_back(1);
    assign(lo, mid, left);
    assign(mid, hi, right);
  }
  // The tree as the header codes it: 1 for a node followed by its two halves, 0 for a leaf
  // followed by what leaf() writes.
  template <class Leaf>
  void write(BitWriter& w, size_t lo, size_t hi, Leaf leaf) const {
    if (hi - lo == 1) {
      w.put(0);
      leaf(symbols[lo]);
      return;
    }
    const size_t mid = (lo + hi) / 2;
    w.put(1);
    write(w, lo, mid, leaf);
    write(w, mid, hi, leaf);
  }
  template <class Leaf>
  void write(BitWriter& w, Leaf leaf) const {
    write(w, 0, symbols.size(), leaf);
  }
};

void le32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

constexpr uint32_t kFill = 3, kSkip = 2;

}  // namespace

bool buildSmacker(const SmackerVideo& v, std::vector<uint8_t>& out, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (v.width == 0 || v.height == 0 || v.width % 4 || v.height % 4) return fail("sizes must be multiples of 4");
  if (v.frames.empty()) return fail("a video needs a frame");
  if (v.frames[0].palette.size() != 768) return fail("the first frame needs a palette");
  const uint32_t bw = v.width / 4, bh = v.height / 4;

  // The type values: fill with each colour used, and a skip that keeps both trees two leaves deep.
  std::set<uint32_t> types = {kSkip, kFill | (1u << 8)};
  for (const SmackerFrame& f : v.frames) {
    if (f.pixels.size() != size_t(v.width) * v.height) return fail("a frame has the wrong number of pixels");
    if (!f.palette.empty() && f.palette.size() != 768) return fail("a palette has 768 components");
    for (uint8_t c : f.palette)
      if (c > 63) return fail("palette components are 0..63");
    for (uint32_t by = 0; by < bh; ++by)
      for (uint32_t bx = 0; bx < bw; ++bx) types.insert(kFill | (uint32_t(f.pixels[by * 4 * v.width + bx * 4]) << 8));
  }
  std::set<uint32_t> lows, highs;
  for (uint32_t t : types) {
    lows.insert(t & 0xFF);
    highs.insert(t >> 8);
  }
  const Code low(lows), high(highs), type(types);

  BitWriter trees;
  for (int skipped = 0; skipped < 3; ++skipped) trees.put(0);  // MMAP, MCLR, FULL: absent
  trees.put(1);
  trees.put(1);
  low.write(trees, [&](uint32_t s) { trees.put(s, 8); });
  trees.put(0);
  trees.put(1);
  high.write(trees, [&](uint32_t s) { trees.put(s, 8); });
  trees.put(0);
  for (uint32_t esc : {0xFFFFu, 0xFFFEu, 0xFFFDu}) trees.put(esc, 16);
  type.write(trees, [&](uint32_t s) {
    trees.putPath(low.paths.at(s & 0xFF));
    trees.putPath(high.paths.at(s >> 8));
  });
  trees.put(0);
  std::vector<uint8_t> treeBytes = trees.bytes;
  while (treeBytes.size() % 4) treeBytes.push_back(0);
  const uint32_t typeSize = uint32_t(4 * (2 * types.size() + 4));

  std::vector<std::vector<uint8_t>> frames;
  const bool sound = v.audioRate != 0 && !v.audio.empty();
  uint32_t audioMax = 0;
  for (size_t i = 0; i < v.frames.size(); ++i) {
    const SmackerFrame& f = v.frames[i];
    std::vector<uint8_t> data;
    if (!f.palette.empty()) {
      data.push_back(193);  // 193 x 4 bytes: the count, 256 new entries and padding
      for (uint8_t c : f.palette) data.push_back(c);
      while (data.size() < 193 * 4) data.push_back(0);
    }
    if (sound) {
      // This frame's share of the samples, as a chunk: its length (itself included), then the data.
      const size_t n = v.audio.size(), first = i * n / v.frames.size(), last = (i + 1) * n / v.frames.size();
      const uint32_t bytes = uint32_t(2 * (last - first));
      audioMax = std::max(audioMax, bytes);
      le32(data, bytes + 4);
      for (size_t k = first; k < last; ++k) {
        data.push_back(uint8_t(uint16_t(v.audio[k]) & 0xFF));
        data.push_back(uint8_t(uint16_t(v.audio[k]) >> 8));
      }
    }
    BitWriter bits;
    for (uint32_t by = 0; by < bh; ++by)
      for (uint32_t bx = 0; bx < bw; ++bx)
        bits.putPath(type.paths.at(kFill | (uint32_t(f.pixels[by * 4 * v.width + bx * 4]) << 8)));
    data.insert(data.end(), bits.bytes.begin(), bits.bytes.end());
    while (data.size() % 4) data.push_back(0);
    frames.push_back(std::move(data));
  }

  out.clear();
  for (char c : {'S', 'M', 'K', '2'}) out.push_back(uint8_t(c));
  le32(out, v.width);
  le32(out, v.height);
  le32(out, uint32_t(v.frames.size()));
  le32(out, v.msPerFrame);
  le32(out, 0);                             // flags
  for (int i = 0; i < 7; ++i) le32(out, i == 0 && sound ? audioMax : 0);  // audio buffer sizes
  le32(out, uint32_t(treeBytes.size()));
  le32(out, 16);  // MMAP
  le32(out, 16);  // MCLR
  le32(out, 16);  // FULL
  le32(out, typeSize);
  // Track 0: the rate in the low 24 bits; the top byte says data present (40h) and 16-bit (20h).
  for (int i = 0; i < 7; ++i) le32(out, i == 0 && sound ? (v.audioRate & 0xFFFFFF) | 0x60000000u : 0);
  le32(out, 0);
  for (size_t i = 0; i < frames.size(); ++i) le32(out, uint32_t(frames[i].size()) | (i == 0 ? 1u : 0u));
  for (const SmackerFrame& f : v.frames) out.push_back(uint8_t((f.palette.empty() ? 0 : 1) | (sound ? 2 : 0)));
  out.insert(out.end(), treeBytes.begin(), treeBytes.end());
  for (const auto& f : frames) out.insert(out.end(), f.begin(), f.end());
  return true;
}

bool writeSmacker(const std::string& path, const SmackerVideo& v) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!buildSmacker(v, bytes, &why)) return false;
  return writeFile(path, bytes.data(), bytes.size());
}

SmackerVideo placeholderVideo(uint32_t width, uint32_t height, uint32_t frames) {
  SmackerVideo v;
  v.width = width;
  v.height = height;
  v.msPerFrame = 100;
  for (uint32_t i = 0; i < frames; ++i) {
    SmackerFrame f;
    f.pixels.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) f.pixels[y * width + x] = uint8_t(((x + y + i * 8) / 16) % 32 + 1);
    if (i == 0) {
      f.palette.resize(768);
      for (int c = 0; c < 256; ++c) {
        f.palette[c * 3] = uint8_t(std::min(63, c * 2));
        f.palette[c * 3 + 1] = uint8_t(std::min(63, c));
        f.palette[c * 3 + 2] = uint8_t(63 - std::min(63, c * 2));
      }
    }
    v.frames.push_back(std::move(f));
  }
  return v;
}

bool writePlaceholderVideos(const std::string& folder) {
  const char* const names[] = {"intro/kalintro.smk", "anims/hyper1.smk", "anims/kalwin.smk", "anims/kallose.smk"};
  SmackerVideo v = placeholderVideo(320, 200, 8);
  // A short tone under the pictures, so that the videos' sound can be heard.
  v.audioRate = 22050;
  v.audio = synthSound(2, 22050, int(v.msPerFrame * v.frames.size()));
  // The win screen keeps the palette its film leaves on the screen: the win film is drawn in the
  // end screens' palette, its bands in their blues.
  SmackerVideo win = v;
  const Palette end = endScreenPalette();
  win.frames[0].palette.assign(end.begin(), end.end());
  for (SmackerFrame& f : win.frames)
    for (uint8_t& px : f.pixels) px = uint8_t(48 + (px - 1) % 32);
  for (const char* root : {"/", "/cd/"}) {
    for (const char* name : names) {
      const std::string path = folder + root + name;
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
      if (!writeSmacker(path, std::string(name) == "anims/kalwin.smk" ? win : v)) {
        std::fprintf(stderr, "%s: cannot write the video\n", path.c_str());
        return false;
      }
    }
  }
  return true;
}

}  // namespace tools
