// An RNC method-1 packer: LZ77 matches and literal runs coded with three Huffman tables a chunk,
// in the layout the library's UnpackM1 reads, with both CRCs and the in-place leeway filled in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tools {

struct RncPackOptions {
  uint32_t chunkBytes = 0x3000;  // output bytes a chunk covers (a match may run past it); <= 65535
  uint32_t window = 0x8000;      // farthest match distance
  uint32_t maxMatch = 255;
  bool matches = true;           // false: literal runs only
  bool reuseTables = true;       // a table equal to the previous chunk's is sent as "unchanged"
};

// Packs size bytes into out (header included). False when the data cannot be packed so that it
// also unpacks in place (the leeway would exceed 255 bytes) or needs more than 255 chunks.
bool rncPack(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
             const RncPackOptions& options = RncPackOptions());

inline std::vector<uint8_t> rncPacked(const std::vector<uint8_t>& data,
                                      const RncPackOptions& options = RncPackOptions()) {
  std::vector<uint8_t> out;
  if (!rncPack(data.data(), data.size(), out, options)) out.clear();
  return out;
}

}  // namespace tools
