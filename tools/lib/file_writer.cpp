// Whole-file output for the data writers.
#include "tools/lib/file_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tools {

bool writeFile(const std::string& path, const void* data, size_t size) {
  std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "%s: %s\n", temp.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size);
  ok = (std::fclose(f) == 0) && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), std::strerror(errno));
    std::remove(temp.c_str());
  }
  return ok;
}

bool makeDataFolder(const std::string& folder, std::filesystem::path& data) {
  data = std::filesystem::path(folder) / "data";
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  if (ec) {
    std::fprintf(stderr, "makedata: cannot create %s: %s\n", data.string().c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

}  // namespace tools
