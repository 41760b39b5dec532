// Files a run makes for its own use: exclusive creation under random names, and the copy beside a
// file that is then renamed over it.
#include "tools/lib/own_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <vector>

namespace tools {

namespace fs = std::filesystem;

// Tries up to 100 names, each the prefix plus 8 of the 62 letters. It returns the first descriptor
// opened. It stops at the first error other than EEXIST. After 100 clashes it returns -1 with
// errno set to EEXIST.
int createOwnFile(const fs::path& folder, const std::string& prefix, unsigned mode, fs::path& made) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // The letters only make a clash unlikely; O_EXCL is what keeps another's file safe.
  thread_local std::mt19937_64 random(std::random_device{}() ^ (uint64_t(::getpid()) << 32));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    // The minus one leaves out the terminating NUL, so the index runs 0 to 61.
    for (int i = 0; i < 8; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    const fs::path at = folder / name;
    // O_EXCL fails with EEXIST when the name exists, and O_NOFOLLOW refuses a symbolic link in the
    // last component.
    const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      made = at;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

bool writeAndClose(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  bool ok = true;
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    // Short writes advance the pointer, and an interrupted write is retried; a write of 0 counts
    // as a failure, so the loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    size -= size_t(n);
  }
  // errno is kept from the writes, since close may overwrite it; a close failure is reported only
  // when every write succeeded.
  const int err = errno;
  if (::close(fd) != 0 && ok) return false;
  errno = err;
  return ok;
}

// Reads all of src into memory in 64 KiB chunks before it creates anything, so a read failure
// leaves no file behind.
fs::path copyBeside(const fs::path& src, const fs::path& dst) {
  const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return {};
  struct stat st {};
  std::vector<char> bytes;
  bool ok = ::fstat(in, &st) == 0;
  char buffer[1 << 16];
  while (ok) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  const int err = errno;
  ::close(in);
  errno = err;
  if (!ok) return {};
  fs::path temp;
  // For dst "a/save.dat" the copy is "a/.save.dat.new-" plus 8 letters.
  const int out = createOwnFile(dst.parent_path(), "." + dst.filename().string() + ".new-", st.st_mode & 0777, temp);
  if (out < 0) return {};
  if (!writeAndClose(out, bytes.data(), bytes.size())) {
    const int failed = errno;
    ::unlink(temp.c_str());
    errno = failed;
    return {};
  }
  return temp;
}

}  // namespace tools
