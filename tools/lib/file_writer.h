// Whole-file output for the data writers: a file appears complete or not at all.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace tools {

// Writes size bytes to path through a temporary file renamed into place. False, with a message
// naming the file on standard error, on failure. While existing files are kept (below), a file
// already at path is left as it is and counts as written, unless it was written since the keeping
// began: a later writer replaces it then, as it does without keeping.
bool writeFile(const std::string& path, const void* data, size_t size);

// Whether the writers leave files that are already there alone and write only what is missing.
// Off by default, for the tests that write fixtures over fixtures. (The generator's run writes a
// fresh tree and brings it into the installation by its record instead: installation_update.h.)
bool keepingExistingFiles();

// Keeps existing files for as long as it lives.
class KeepExistingFiles {
 public:
  KeepExistingFiles();
  ~KeepExistingFiles();
  KeepExistingFiles(const KeepExistingFiles&) = delete;
  KeepExistingFiles& operator=(const KeepExistingFiles&) = delete;

 private:
  bool before_;
};

// The installation's "data" folder, made when missing. False, with a message, when it cannot be.
bool makeDataFolder(const std::string& folder, std::filesystem::path& data);

}  // namespace tools
