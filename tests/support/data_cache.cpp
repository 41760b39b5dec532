// The test run's cache of placeholder data: one tree per key, written under a lock into a private
// folder and renamed into place whole, then copied file by file into the callers' folders.
#include "tests/support/data_cache.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// Holds an exclusive lock on a file for as long as it lives, so that the programs of a run that
// start together wait for the first one's tree rather than each writing the same one. Without the
// lock (it cannot be opened) each writes its own, and the rename below still keeps one whole tree.
class FileLock {
 public:
  explicit FileLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

// Makes the cached tree for key when it is not there yet. False when it cannot be had.
bool fill(const fs::path& cache, const std::string& key,
          const std::function<bool(const std::string&)>& writer) {
  const fs::path entry = cache / key;
  std::error_code ec;
  if (fs::is_directory(entry, ec)) return true;
  fs::create_directories(cache, ec);
  const FileLock lock(cache / ("." + key + ".lock"));
  if (fs::is_directory(entry, ec)) return true;
  std::string pattern = (cache / ("." + key + ".XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return false;
  const fs::path own(pattern);
  bool ok = writer(own.string());
  // A tree appears whole or not at all: a program that lost a race (its lock could not be had)
  // throws its own away and uses the one already there.
  if (ok && std::rename(own.c_str(), entry.c_str()) != 0) ok = fs::is_directory(entry, ec);
  fs::remove_all(own, ec);
  return ok;
}

// Copies the tree from over the tree at to: folders are made, and each file is written beside its
// place and renamed over it, as the writers do, so that a file already there is replaced rather
// than written into.
bool copyTree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (!fs::is_directory(to, ec)) return false;
  for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path target = to / fs::relative(it->path(), from, ec);
    if (ec) return false;
    if (it->is_directory(ec)) {
      fs::create_directory(target, ec);
      if (!fs::is_directory(target, ec)) return false;
      continue;
    }
    const fs::path temp = target.string() + ".tmp";
    if (!fs::copy_file(it->path(), temp, fs::copy_options::overwrite_existing, ec) ||
        std::rename(temp.c_str(), target.c_str()) != 0) {
      fs::remove(temp, ec);
      return false;
    }
  }
  return !ec;
}

}  // namespace

bool writeOnce(const std::string& key, const std::function<bool(const std::string&)>& writer,
               const std::string& folder) {
  const char* cache = std::getenv(kDataCacheSetting);
  if (!cache || !*cache || folder.empty() || key.empty() || key.find('/') != std::string::npos ||
      key.front() == '.')
    return writer(folder);
  if (!fill(fs::path(cache), key, writer) || !copyTree(fs::path(cache) / key, folder)) return writer(folder);
  return true;
}

}  // namespace testsupport
