// Anim bank writer: lays out an anim bank's tables byte for byte.
#include "tools/lib/animbank_writer.h"

#include <cstdio>

#include "tools/lib/file_writer.h"

namespace tools {

namespace {

// Writes x little-endian, low byte first: 0x1234 at `at` becomes 0x34 then 0x12.
void put16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
  v[at] = uint8_t(x);
  v[at + 1] = uint8_t(x >> 8);
}
// Same little-endian order over four bytes. `v` must already hold `at + 4` bytes, because these
// helpers only overwrite and never grow the vector.
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

}  // namespace

// All checks run before `out` is resized, so on failure `out` is left as the caller passed it.
bool buildAnimBank(const AnbDescription& d, std::vector<uint8_t>& out, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  std::vector<uint8_t> rle;
  std::vector<uint32_t> dataOffset;
  for (size_t i = 0; i < d.sprites.size(); ++i) {
    const SpriteImage& p = d.sprites[i];
    if (p.width < 0 || p.width > 255 || p.height < 0 || p.height > 255 ||
        p.pixels.size() < size_t(p.width) * size_t(p.height))
      return fail("sprite " + std::to_string(i) + " has a bad size");
    // Each sprite's offset is counted from the start of the RLE block, not from the file start.
    // The RLE block itself begins at byte 18.
    dataOffset.push_back(uint32_t(rle.size()));
    SpriteEncoding enc;
    enc.transparent = d.transparent;
    // The row stride is the width, so `pixels` is read as tightly packed rows.
    std::vector<uint8_t> rows = encodeSpriteRows(p.pixels.data(), p.width, p.height, p.width, enc);
    rle.insert(rle.end(), rows.begin(), rows.end());
  }
  for (size_t i = 0; i < d.elements.size(); ++i)
    if (d.elements[i].sprite >= d.sprites.size()) return fail("element " + std::to_string(i) + " has no sprite");
  for (size_t i = 0; i < d.frames.size(); ++i)
    if (size_t(d.frames[i].firstElement) + d.frames[i].numElements > d.elements.size())
      return fail("frame " + std::to_string(i) + " runs past the elements");
  for (size_t i = 0; i < d.animations.size(); ++i) {
    const AnbAnimation& a = d.animations[i];
    // The frame count is stored in one byte as last - first + 1. A span of 255 frames (first 0,
    // last 254) fits, but 256 frames would wrap to 0, so it is rejected.
    if (a.first > a.last || a.last >= d.frames.size() || a.last - a.first >= 255)
      return fail("animation " + std::to_string(i) + " has bad frames");
  }
  // The header stores the animation count in 16 bits.
  if (d.animations.size() > 65535) return fail("too many animations");

  // The header takes 18 bytes: a 2-byte count and four 32-bit table offsets. Table entries are 6,
  // 10, 14 and 10 bytes long. With 2 sprites and 100 RLE bytes, the sprite table starts at 118 and
  // the element table at 130.
  const size_t sprites = 18 + rle.size();
  const size_t elements = sprites + 6 * d.sprites.size();
  const size_t frames = elements + 10 * d.elements.size();
  const size_t anims = frames + 14 * d.frames.size();
  out.assign(anims + 10 * d.animations.size(), 0);
  put16(out, 0, uint16_t(d.animations.size()));
  put32(out, 2, uint32_t(sprites));
  put32(out, 6, uint32_t(elements));
  put32(out, 10, uint32_t(frames));
  put32(out, 14, uint32_t(anims));
  std::copy(rle.begin(), rle.end(), out.begin() + 18);
  for (size_t i = 0; i < d.sprites.size(); ++i) {
    const size_t at = sprites + 6 * i;
    put32(out, at, dataOffset[i]);
    out[at + 4] = uint8_t(d.sprites[i].width);
    out[at + 5] = uint8_t(d.sprites[i].height);
  }
  for (size_t i = 0; i < d.elements.size(); ++i) {
    const AnbElement& e = d.elements[i];
    const size_t at = elements + 10 * i;
    // References are stored as byte offsets into the target table, so sprite 3 becomes 18.
    put32(out, at, 6u * e.sprite);
    put16(out, at + 4, uint16_t(e.x));
    put16(out, at + 6, uint16_t(e.y));
    out[at + 8] = e.flags;
    out[at + 9] = e.color;
  }
  for (size_t i = 0; i < d.frames.size(); ++i) {
    const AnbFrame& f = d.frames[i];
    const size_t at = frames + 14 * i;
    // The element index is scaled by the 10-byte element entry size.
    put32(out, at, 10u * f.firstElement);
    put16(out, at + 4, uint16_t(f.width));
    put16(out, at + 6, uint16_t(f.height));
    put16(out, at + 8, f.fx);
    out[at + 10] = f.delay;
    out[at + 11] = f.numElements;
    put16(out, at + 12, f.flags);
  }
  for (size_t i = 0; i < d.animations.size(); ++i) {
    const AnbAnimation& a = d.animations[i];
    const size_t at = anims + 10 * i;
    // Both the first and the inclusive last frame are scaled by the 14-byte frame entry size.
    put32(out, at, 14u * a.first);
    put32(out, at + 4, 14u * a.last);
    out[at + 8] = uint8_t(a.last - a.first + 1);
    out[at + 9] = a.flags;
  }
  return true;
}

bool writeAnimBank(const std::string& path, const AnbDescription& d) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!buildAnimBank(d, bytes, &error)) {
    std::fprintf(stderr, "ERROR: anim bank %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return writeFile(path, bytes.data(), bytes.size());
}

AnbDescription simpleAnimBank(const std::vector<SpriteImage>& pictures, uint8_t delay) {
  AnbDescription d;
  d.sprites = pictures;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const SpriteImage& p = pictures[i];
    // Coordinates are at twice the drawing scale, so an offset of -width, -2*height puts the
    // picture's bottom centre at the origin.
    d.elements.push_back({uint16_t(i), int16_t(-p.width), int16_t(-2 * p.height), 0, 0});
    AnbFrame f;
    f.firstElement = uint16_t(i);
    f.numElements = 1;
    f.width = int16_t(2 * p.width);
    f.height = int16_t(2 * p.height);
    f.delay = delay;
    d.frames.push_back(f);
    // Each animation spans only frame i.
    d.animations.push_back({uint16_t(i), uint16_t(i), 0});
  }
  return d;
}

}  // namespace tools
