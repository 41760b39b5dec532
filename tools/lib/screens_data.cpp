// The screens' placeholder pictures: one help picture per event-help type, one briefing picture
// per campaign planet (tech levels 0 to 23).
#include "tools/lib/screens_data.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/lib/file_writer.h"
#include "tools/lib/startup_data.h"

namespace tools {

std::vector<uint8_t> requesterPictures(int count, uint8_t baseColour) {
  const int side = kReqPictureSide;
  std::vector<uint8_t> out(size_t(count) * side * side, 0);
  for (int n = 0; n < count; ++n) {
    uint8_t* pic = out.data() + size_t(n) * side * side;
    const uint8_t fill = uint8_t(baseColour + (n * 5) % 48);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const bool border = x < 3 || y < 3 || x >= side - 3 || y >= side - 3;
        pic[y * side + x] = border ? 15 : fill;
      }
    // One bar per tens and one dot per unit of the picture's number (from 1), in white.
    const int number = n + 1;
    for (int b = 0; b < number / 10 && b < 8; ++b)
      for (int y = 10; y < 40; ++y)
        for (int x = 10 + b * 8; x < 14 + b * 8; ++x) pic[y * side + x] = 15;
    for (int d = 0; d < number % 10; ++d)
      for (int y = 50; y < 56; ++y)
        for (int x = 10 + d * 7; x < 16 + d * 7; ++x) pic[y * side + x] = 15;
  }
  return out;
}

bool writeScreensData(const std::string& folder) {
  const std::filesystem::path req = std::filesystem::path(folder) / "data" / "req";
  std::error_code ec;
  std::filesystem::create_directories(req, ec);
  if (ec) {
    std::fprintf(stderr, "makedata: cannot create %s: %s\n", req.string().c_str(), ec.message().c_str());
    return false;
  }
  // The terrain blocks with their grid lines drawn bright, for the G key.
  std::vector<uint8_t> grid = terrainBlocks();
  for (size_t i = 0; i < grid.size(); ++i) {
    const size_t x = i % 256 % 32, y = i / 256 % 32;
    if (x == 0 || y == 0) grid[i] = 15;
  }
  if (!writeFile((std::filesystem::path(folder) / "data" / "block32o.dat").string(), grid.data(), grid.size()))
    return false;
  const std::vector<uint8_t> help = requesterPictures(83, 64);
  const std::vector<uint8_t> briefing = requesterPictures(24, 112);
  return writeFile((req / "req.dat").string(), help.data(), help.size()) &&
         writeFile((req / "preq.dat").string(), briefing.data(), briefing.size());
}

}  // namespace tools
