// The DOS file layer over host folders: drive table, case-insensitive path resolution confined to
// each drive's folder, the handle table over host descriptors, directories and 8.3 searches.
#include "platform/dos/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace pc::dos {
namespace {

constexpr int kDrives = 26;
constexpr int kHandles = 64;
constexpr int kFirstHandle = 5;  // 0-4 are DOS's standard devices; files start above them
constexpr int kSearches = 16;

struct Drive {
  bool mounted = false;
  std::string root;                // absolute host folder, no trailing slash
  std::vector<std::string> cwd;    // host names of the current directory's components
};

struct Handle {
  int fd = -1;
};

struct Entry {
  std::string name;  // upper case 8.3
  uint8_t attrib;
  uint16_t time, date;
  uint32_t size;
};

struct Search {
  bool used = false;
  uint32_t generation = 0;
  uint64_t started = 0;  // order of creation: the oldest search is the one given up when all are busy
  std::vector<Entry> entries;
  size_t next = 0;
};

Drive drives[kDrives + 1];  // indexed 1 = A: ... 26 = Z:
int current = 0;
Handle handles[kHandles];
Search searches[kSearches];
uint64_t searchCounter = 0;

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool sameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

bool validDrive(int d) { return d >= 1 && d <= kDrives; }

std::string joinHost(const Drive& d, const std::vector<std::string>& parts) {
  std::string p = d.root;
  for (const auto& c : parts) {
    p += '/';
    p += c;
  }
  return p.empty() ? "/" : p;
}

// Finds the host entry of a folder whose name equals `name` regardless of case. An exact match
// wins; among several that differ only in case (possible on the host, never on DOS) the first in
// byte order, so the choice is stable.
bool lookup(const std::string& folder, const std::string& name, std::string& found) {
  struct stat st;
  std::string exact = folder + "/" + name;
  if (::lstat(exact.c_str(), &st) == 0) {
    found = name;
    return true;
  }
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool any = false;
  while (dirent* e = ::readdir(dir)) {
    std::string n = e->d_name;
    if (!sameNoCase(n, name)) continue;
    if (!any || n < found) found = n;
    any = true;
  }
  ::closedir(dir);
  return any;
}

bool isDirectory(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A path component the game can name. Wildcards, drive colons and other characters DOS refuses
// in names are rejected here so that they never reach a host call.
bool validComponent(const std::string& c) {
  if (c.empty() || c.size() > 255) return false;
  for (unsigned char ch : c) {
    if (ch < 0x20 || std::strchr("*?:<>|\"", ch)) return false;
  }
  // Only "." and ".." may consist of dots alone.
  return c.find_first_not_of('.') != std::string::npos;
}

struct Resolved {
  int drive = 0;
  std::vector<std::string> parts;  // host names below the drive's root
  bool exists = false;             // false only for a missing last component (forCreate)
  std::string host;
};

// Splits a DOS path into its drive and components and walks them against the host folder.
// With lastRaw, the last component is handed back unresolved (as given), as find-first's
// pattern needs. Returns false for every path that is not allowed or cannot be reached.
bool walk(const char* dosPath, bool forCreate, Resolved& out, std::string* lastRaw = nullptr) {
  if (!dosPath) return false;
  size_t len = ::strnlen(dosPath, kMaxPath);
  if (len == 0 || len >= size_t(kMaxPath)) return false;

  const char* p = dosPath;
  int drive = current;
  if (len >= 2 && p[1] == ':') {
    char l = upper(p[0]);
    if (l < 'A' || l > 'Z') return false;
    drive = l - 'A' + 1;
    p += 2;
  }
  if (!validDrive(drive) || !drives[drive].mounted) return false;
  const Drive& d = drives[drive];

  std::vector<std::string> parts;
  if (isSeparator(*p)) {
    ++p;
  } else {
    parts = d.cwd;
  }
  std::vector<std::string> names;
  std::string cur;
  for (; *p; ++p) {
    if (isSeparator(*p)) {
      if (!cur.empty()) names.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  if (!cur.empty()) names.push_back(cur);
  if (lastRaw) {
    // The last component is a pattern for the caller: it must be there and is not resolved.
    if (names.empty() || cur.empty()) return false;
    *lastRaw = names.back();
    names.pop_back();
  }

  out.drive = drive;
  out.exists = true;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string n = names[i];
    bool last = i + 1 == names.size();
    if (n == ".") continue;
    // DOS reads "README." as "README": a final dot only says there is no extension.
    if (n.back() == '.' && n.find_first_not_of('.') != std::string::npos) n.pop_back();
    if (n == "..") {
      if (parts.empty()) return false;  // never above the drive's root
      parts.pop_back();
      continue;
    }
    if (!validComponent(n)) return false;
    std::string folder = joinHost(d, parts);
    std::string found;
    if (lookup(folder, n, found)) {
      if (!last && !isDirectory(folder + "/" + found)) return false;
      parts.push_back(found);
    } else if (last && forCreate) {
      parts.push_back(n);
      out.exists = false;
    } else {
      return false;
    }
  }
  out.parts = parts;
  out.host = joinHost(d, parts);
  return true;
}

Handle* handleOf(int h) {
  int i = h - kFirstHandle;
  if (i < 0 || i >= kHandles || handles[i].fd < 0) return nullptr;
  return &handles[i];
}

bool writable(const struct stat& st) { return (st.st_mode & S_IWUSR) != 0; }

// --- 8.3 names and wildcards ------------------------------------------------------------------

bool valid83Char(unsigned char c) {
  if (c >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

bool valid83(const std::string& n) {
  size_t dot = n.find('.');
  std::string base = n.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : n.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && ext.empty()) return false;
  for (char c : base)
    if (!valid83Char(c)) return false;
  for (char c : ext)
    if (!valid83Char(c)) return false;
  return true;
}

// The 11-character directory-entry form: base padded to 8, extension padded to 3, upper case.
// In a pattern, '*' fills the rest of its part with '?'.
void toFcb(const char* s, char out[11]) {
  std::memset(out, ' ', 11);
  int i = 0;
  for (; *s && *s != '.'; ++s) {
    if (*s == '*') {
      for (; i < 8; ++i) out[i] = '?';
    } else if (i < 8) {
      out[i++] = upper(*s);
    }
  }
  if (*s == '.') ++s;
  i = 8;
  for (; *s && *s != '.'; ++s) {
    if (*s == '*') {
      for (; i < 11; ++i) out[i] = '?';
    } else if (i < 11) {
      out[i++] = upper(*s);
    }
  }
}

// Local date and time of a host time as DOS packs them, held to the range DOS can express.
void dosStamp(time_t t, uint16_t& date, uint16_t& time) {
  struct tm tm;
  if (!::localtime_r(&t, &tm) || tm.tm_year < 80) {
    date = (1 << 5) | 1;  // 1 January 1980, 00:00:00
    time = 0;
    return;
  }
  if (tm.tm_year > 80 + 127) {
    date = uint16_t((127 << 9) | (12 << 5) | 31);
    time = uint16_t((23 << 11) | (59 << 5) | 29);
    return;
  }
  date = uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second still fits the 2-second field
  time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (sec / 2));
}

void releaseSearch(Search& s) {
  s.used = false;
  s.entries.clear();
  s.entries.shrink_to_fit();
  s.next = 0;
}

Search* searchOf(uint32_t id) {
  uint32_t slot = id & 0xFF;
  if (slot == 0 || slot > uint32_t(kSearches)) return nullptr;
  Search& s = searches[slot - 1];
  if (!s.used || s.generation != (id >> 8)) return nullptr;
  return &s;
}

void fill(FindData* f, const Entry& e) {
  f->attrib = e.attrib;
  f->wrTime = e.time;
  f->wrDate = e.date;
  f->size = e.size;
  std::memset(f->name, 0, sizeof f->name);
  std::memcpy(f->name, e.name.data(), std::min(e.name.size(), sizeof f->name - 1));
}

}  // namespace

void filesReset() {
  for (auto& h : handles) {
    if (h.fd >= 0) ::close(h.fd);
    h.fd = -1;
  }
  for (auto& d : drives) d = Drive{};
  for (auto& s : searches) releaseSearch(s);
  current = 0;
}

bool mount(int drive, const std::string& hostDir) {
  if (!validDrive(drive) || hostDir.empty()) return false;
  char* real = ::realpath(hostDir.c_str(), nullptr);
  if (!real) return false;
  std::string root = real;
  std::free(real);
  if (!isDirectory(root)) return false;
  if (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root == "/") root.clear();  // joinHost adds the separators
  drives[drive] = Drive{true, root, {}};
  if (current == 0) current = drive;
  return true;
}

bool isMounted(int drive) { return validDrive(drive) && drives[drive].mounted; }

std::string hostRoot(int drive) {
  if (!isMounted(drive)) return {};
  return drives[drive].root.empty() ? "/" : drives[drive].root;
}

int currentDrive() { return current; }

bool setCurrentDrive(int drive) {
  if (!isMounted(drive)) return false;
  current = drive;
  return true;
}

bool resolve(const char* dosPath, std::string& hostPath, bool forCreate) {
  Resolved r;
  if (!walk(dosPath, forCreate, r)) return false;
  hostPath = r.host;
  return true;
}

int open(const char* path, unsigned flags) {
  unsigned access = flags & kReadWrite;
  if (access == 0 || (flags & ~63u)) return -1;
  bool writing = (flags & kWrite) != 0;
  if ((flags & (kTruncate | kAppend)) && !writing) return -1;
  if ((flags & kExclusive) && !(flags & kCreate)) return -1;

  int slot = -1;
  for (int i = 0; i < kHandles; ++i) {
    if (handles[i].fd < 0) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return -1;  // DOS's "too many open files"

  Resolved r;
  if (!walk(path, (flags & kCreate) != 0, r) || r.parts.empty()) return -1;
  struct stat st;
  if (r.exists) {
    if (::stat(r.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    if ((flags & kExclusive)) return -1;
    if (writing && !writable(st)) return -1;  // a read-only file refuses writers, as on DOS
  }
  int o = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  o |= access == kReadWrite ? O_RDWR : (writing ? O_WRONLY : O_RDONLY);
  if (flags & kCreate) o |= O_CREAT;
  if (flags & kTruncate) o |= O_TRUNC;
  if (flags & kAppend) o |= O_APPEND;
  if (flags & kExclusive) o |= O_EXCL;
  int fd = ::open(r.host.c_str(), o, 0666);
  if (fd < 0) return -1;
  // The name may have changed under us between the check and the open: only regular files.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handles[slot].fd = fd;
  return slot + kFirstHandle;
}

int close(int handle) {
  Handle* h = handleOf(handle);
  if (!h) return -1;
  int rc = ::close(h->fd);
  h->fd = -1;
  return rc == 0 ? 0 : -1;
}

int32_t read(int handle, void* buffer, uint32_t size) {
  Handle* h = handleOf(handle);
  if (!h || (!buffer && size)) return -1;
  if (size > uint32_t(INT32_MAX)) size = INT32_MAX;
  uint32_t done = 0;
  while (done < size) {
    ssize_t n = ::read(h->fd, static_cast<char*>(buffer) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done ? int32_t(done) : -1;
    if (n == 0) break;
    done += uint32_t(n);
  }
  return int32_t(done);
}

int32_t write(int handle, const void* buffer, uint32_t size) {
  Handle* h = handleOf(handle);
  if (!h || (!buffer && size)) return -1;
  if (size > uint32_t(INT32_MAX)) size = INT32_MAX;
  uint32_t done = 0;
  while (done < size) {
    ssize_t n = ::write(h->fd, static_cast<const char*>(buffer) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done ? int32_t(done) : -1;
    done += uint32_t(n);
  }
  return int32_t(done);
}

int32_t seek(int handle, int32_t offset, int whence) {
  Handle* h = handleOf(handle);
  if (!h) return -1;
  int w;
  switch (whence) {
    case kSeekSet: w = SEEK_SET; break;
    case kSeekCur: w = SEEK_CUR; break;
    case kSeekEnd: w = SEEK_END; break;
    default: return -1;
  }
  off_t old = ::lseek(h->fd, 0, SEEK_CUR);
  off_t pos = ::lseek(h->fd, offset, w);
  if (pos < 0) return -1;
  if (pos > INT32_MAX) {  // beyond what a DOS file position can express
    ::lseek(h->fd, old, SEEK_SET);
    return -1;
  }
  return int32_t(pos);
}

int32_t tell(int handle) {
  Handle* h = handleOf(handle);
  if (!h) return -1;
  off_t pos = ::lseek(h->fd, 0, SEEK_CUR);
  return (pos < 0 || pos > INT32_MAX) ? -1 : int32_t(pos);
}

int32_t length(int handle) {
  Handle* h = handleOf(handle);
  struct stat st;
  if (!h || ::fstat(h->fd, &st) != 0 || st.st_size > INT32_MAX) return -1;
  return int32_t(st.st_size);
}

int remove(const char* path) {
  Resolved r;
  struct stat st;
  if (!walk(path, false, r) || r.parts.empty()) return -1;
  if (::stat(r.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !writable(st)) return -1;
  return ::unlink(r.host.c_str()) == 0 ? 0 : -1;
}

bool isReadOnly(const char* path) {
  Resolved r;
  struct stat st;
  return walk(path, false, r) && !r.parts.empty() && ::stat(r.host.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         !writable(st);
}

int commit(int handle) {
  Handle* h = handleOf(handle);
  if (!h) return -1;
  return ::fsync(h->fd) == 0 ? 0 : -1;
}

int replace(const char* from, const char* to) {
  Resolved a, b;
  struct stat st;
  if (!walk(from, false, a) || a.parts.empty()) return -1;
  if (::stat(a.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  if (!walk(to, true, b) || b.parts.empty() || a.drive != b.drive) return -1;
  if (b.exists && (::stat(b.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !writable(st))) return -1;
  if (::rename(a.host.c_str(), b.host.c_str()) != 0) return -1;
  const std::string folder = b.host.substr(0, b.host.find_last_of('/') + 1);
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return 0;
}

int rename(const char* from, const char* to) {
  Resolved a, b;
  if (!walk(from, false, a) || a.parts.empty()) return -1;
  if (!walk(to, true, b) || b.parts.empty() || b.exists) return -1;
  if (a.drive != b.drive) return -1;  // DOS renames within one drive only
  // A folder cannot move into itself.
  if (b.parts.size() > a.parts.size() &&
      std::equal(a.parts.begin(), a.parts.end(), b.parts.begin()))
    return -1;
  return ::rename(a.host.c_str(), b.host.c_str()) == 0 ? 0 : -1;
}

int mkdir(const char* path) {
  Resolved r;
  if (!walk(path, true, r) || r.parts.empty() || r.exists) return -1;
  return ::mkdir(r.host.c_str(), 0777) == 0 ? 0 : -1;
}

int rmdir(const char* path) {
  Resolved r;
  if (!walk(path, false, r) || r.parts.empty() || !isDirectory(r.host)) return -1;
  // DOS refuses to remove a drive's current directory (or a folder holding it).
  const auto& cwd = drives[r.drive].cwd;
  if (cwd.size() >= r.parts.size() && std::equal(r.parts.begin(), r.parts.end(), cwd.begin()))
    return -1;
  return ::rmdir(r.host.c_str()) == 0 ? 0 : -1;
}

int chdir(const char* path) {
  Resolved r;
  if (!walk(path, false, r) || !isDirectory(r.host)) return -1;
  drives[r.drive].cwd = r.parts;
  return 0;
}

int getcwd(char* out, int size) {
  if (!out || size <= 0 || !isMounted(current)) return -1;
  std::string s;
  s += char('A' + current - 1);
  s += ":\\";
  const auto& cwd = drives[current].cwd;
  for (size_t i = 0; i < cwd.size(); ++i) {
    if (i) s += '\\';
    for (char c : cwd[i]) s += upper(c);
  }
  if (s.size() + 1 > size_t(size)) return -1;
  std::memcpy(out, s.c_str(), s.size() + 1);
  return 0;
}

bool fileExists(const char* path) {
  Resolved r;
  struct stat st;
  return walk(path, false, r) && ::stat(r.host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool directoryExists(const char* path) {
  Resolved r;
  return walk(path, false, r) && isDirectory(r.host);
}

bool wildcardMatch(const char* pattern, const char* name) {
  if (!pattern || !name) return false;
  char p[11], n[11];
  toFcb(pattern, p);
  toFcb(name, n);
  for (int i = 0; i < 11; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

int findFirst(const char* pattern, unsigned attrib, FindData* find) {
  if (!find) return -1;
  find->search = 0;
  Resolved r;
  std::string pat;
  if (!walk(pattern, false, r, &pat) || !isDirectory(r.host)) return -1;
  if (pat.find_first_not_of('.') == std::string::npos) return -1;
  for (unsigned char ch : pat)
    if (ch < 0x20 || std::strchr(":<>|\"", ch)) return -1;

  std::vector<Entry> found;
  DIR* dir = ::opendir(r.host.c_str());
  if (!dir) return -1;
  while (dirent* e = ::readdir(dir)) {
    std::string n = e->d_name;
    if (n == "." || n == ".." || !valid83(n)) continue;
    struct stat st;
    if (::stat((r.host + "/" + n).c_str(), &st) != 0) continue;
    bool folder = S_ISDIR(st.st_mode);
    if (!folder && !S_ISREG(st.st_mode)) continue;
    if (folder && !(attrib & kAttrDirectory)) continue;
    std::string up;
    for (char c : n) up += upper(c);
    if (!wildcardMatch(pat.c_str(), up.c_str())) continue;
    Entry en;
    en.name = up;
    en.attrib = folder ? kAttrDirectory : kAttrArchive;
    if (!writable(st)) en.attrib |= kAttrReadOnly;
    dosStamp(st.st_mtime, en.date, en.time);
    en.size = folder ? 0 : (st.st_size > off_t(UINT32_MAX) ? UINT32_MAX : uint32_t(st.st_size));
    found.push_back(en);
  }
  ::closedir(dir);
  if (found.empty()) return -1;
  std::sort(found.begin(), found.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  // Names equal but for case on the host would be listed twice under one DOS name: keep one.
  found.erase(std::unique(found.begin(), found.end(),
                          [](const Entry& a, const Entry& b) { return a.name == b.name; }),
              found.end());

  // A free slot, or the oldest search when a caller never closed its own.
  int slot = 0;
  for (int i = 0; i < kSearches; ++i) {
    if (!searches[i].used) {
      slot = i;
      break;
    }
    if (searches[i].started < searches[slot].started) slot = i;
  }
  Search& s = searches[slot];
  releaseSearch(s);
  s.used = true;
  s.generation = (s.generation + 1) & 0xFFFFFF;
  s.started = ++searchCounter;
  s.entries = std::move(found);
  s.next = 1;
  fill(find, s.entries[0]);
  find->search = (s.generation << 8) | uint32_t(slot + 1);
  if (s.next == s.entries.size()) {
    // Nothing more to hand out: the slot is free again, and findNext will say so.
    releaseSearch(s);
  }
  return 0;
}

int findNext(FindData* find) {
  if (!find) return -1;
  Search* s = searchOf(find->search);
  if (!s) return -1;
  fill(find, s->entries[s->next++]);
  if (s->next == s->entries.size()) releaseSearch(*s);
  return 0;
}

int findClose(FindData* find) {
  if (!find) return -1;
  if (Search* s = searchOf(find->search)) releaseSearch(*s);
  find->search = 0;
  return 0;
}

}  // namespace pc::dos
