// Scratch folders for the tests, made in the temporary folder ($TMPDIR, else /tmp) and removed
// with everything in them when the test ends, also when it fails.
#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// A fresh, empty folder named <prefix>XXXXXX; an empty path when none could be made.
inline std::filesystem::path makeScratchFolder(const std::string& prefix) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return {};
  return std::filesystem::path(pattern);
}

// A test's name as one folder name part: a parameterised test's "/" becomes "_", so that the name
// makes one folder rather than a folder inside another that a tear-down would leave behind.
inline std::string folderSafe(std::string name) {
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// One scratch folder owned by the object that made it.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "soltarix_test_") : path_(makeScratchFolder(prefix)) {}
  ~TempFolder() { remove(); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  bool valid() const { return !path_.empty(); }
  // Removes the folder now (a fixture that tears its machine down first); idempotent.
  void remove() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    path_.clear();
  }

 private:
  std::filesystem::path path_;
};

// A scratch folder for code that ends the process with exit() (a death test's child, which runs no
// destructors): the folder is removed by an exit handler.
inline std::string scratchFolderRemovedAtExit(const std::string& prefix = "soltarix_test_") {
  static std::mutex lock;
  static std::vector<std::filesystem::path>* folders = nullptr;
  const std::filesystem::path p = makeScratchFolder(prefix);
  if (p.empty()) return "";
  std::lock_guard<std::mutex> hold(lock);
  if (!folders) {
    folders = new std::vector<std::filesystem::path>;
    std::atexit([] {
      std::error_code ec;
      for (const auto& f : *folders) std::filesystem::remove_all(f, ec);
    });
  }
  folders->push_back(p);
  return p.string();
}

}  // namespace testsupport
