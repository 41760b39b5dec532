// Whole-file output for the data writers.
#include "tools/lib/file_writer.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

namespace tools {

namespace {

bool keepExisting = false;
// The files written since existing files began to be kept: they are this run's own, so a later
// writer of the same file replaces them as it would without keeping.
std::set<std::string> writtenThisRun;

std::string key(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return (ec ? std::filesystem::path(path) : p).lexically_normal().string();
}

bool present(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Moves temp to path; when existing files are kept, never over a file that appeared at path in
// the meantime (that one stays, and the temporary file goes).
bool moveIntoPlace(const std::string& temp, const std::string& path, bool ours) {
  if (!keepExisting || ours) return std::rename(temp.c_str(), path.c_str()) == 0;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) {
    std::remove(temp.c_str());
    return true;
  }
  // A file system without the no-replace move: the check just made must do.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (present(path)) {
    std::remove(temp.c_str());
    return true;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

bool keepingExistingFiles() { return keepExisting; }

KeepExistingFiles::KeepExistingFiles() : before_(keepExisting) {
  if (!keepExisting) writtenThisRun.clear();
  keepExisting = true;
}

KeepExistingFiles::~KeepExistingFiles() {
  keepExisting = before_;
  if (!keepExisting) writtenThisRun.clear();
}

bool writeFile(const std::string& path, const void* data, size_t size) {
  const std::string name = keepExisting ? key(path) : std::string();
  const bool ours = keepExisting && writtenThisRun.count(name) != 0;
  if (keepExisting && !ours && present(path)) return true;
  std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "%s: %s\n", temp.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size);
  ok = (std::fclose(f) == 0) && ok;
  if (ok && !moveIntoPlace(temp, path, ours)) ok = false;
  if (ok && keepExisting) writtenThisRun.insert(name);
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
