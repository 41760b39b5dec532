// Bringing an installation up to date: each file of the fresh tree goes into the installation
// only where nothing is there or where the record shows the file there is still the generator's.
#include "tools/lib/installation_update.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <system_error>
#include <vector>

#include "tools/lib/generated_record.h"
#include "tools/lib/own_file.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The unit a file belongs to: a level's file and header are one, every other file is its own.
std::string unitOf(const std::string& rel) {
  const std::string l = lower(rel);
  if (l.rfind("levels/", 0) != 0 || l.size() < 12 || l.compare(l.size() - 4, 4, ".dat") != 0) return rel;
  const std::string stem = l.substr(7, l.size() - 11);
  for (const char* kind : {"cust", "conq"}) {
    const std::string k(kind);
    const char type = k == "cust" ? 'u' : 'o';
    if (stem.size() == 7 && stem.rfind(k, 0) == 0 && digits(stem.substr(4)))
      return std::string("level ") + type + std::to_string(std::stoi(stem.substr(4)));
    const std::string header = std::string("hdrc") + type;
    if (stem.size() > 5 && stem.size() <= 8 && stem.rfind(header, 0) == 0 && digits(stem.substr(5)))
      return std::string("level ") + type + std::to_string(std::stoi(stem.substr(5)));
  }
  return rel;
}

// Whether a file or folder answers to rel when the names are read without regard to case, as the
// game's file layer reads them.
bool anyCaseThere(const fs::path& root, const std::string& rel) {
  fs::path at = root;
  size_t start = 0;
  while (start <= rel.size()) {
    const size_t end = std::min(rel.find('/', start), rel.size());
    const std::string part = rel.substr(start, end - start);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(at / part, ec))) {
      at /= part;
    } else {
      bool found = false;
      for (fs::directory_iterator it(at, ec), stop; !ec && it != stop; it.increment(ec))
        if (lower(it->path().filename().string()) == lower(part)) {
          at = it->path();
          found = true;
          break;
        }
      if (!found) return false;
    }
    start = end + 1;
  }
  return true;
}

enum class Found { kMissing, kFile, kOther };

// What the installation holds under rel: nothing, a plain file (with its checksum), or something
// else (a folder, a link, a file under a name that differs in case, a file that cannot be read).
Found lookAt(const fs::path& root, const std::string& rel, RecordedFile& now) {
  std::error_code ec;
  const fs::file_status s = fs::symlink_status(root / rel, ec);
  if (s.type() == fs::file_type::regular) return fileChecksum(root / rel, now) ? Found::kFile : Found::kOther;
  if (s.type() == fs::file_type::not_found || ec) return anyCaseThere(root, rel) ? Found::kOther : Found::kMissing;
  return Found::kOther;
}

enum class Put { kIn, kLeft, kFailed };

// Puts a copy of the fresh file at dst: copied under a name of the run's own beside it and
// renamed into place. kLeft when the installation's file is left as it is: a missing file is
// never put over one that appeared in the meantime, and a file of the generator's is replaced
// only while it still holds the bytes it was judged by. kFailed, with a message, when it cannot
// be written.
Put install(const fs::path& src, const fs::path& dst, bool missing, const RecordedFile& judged) {
  std::error_code ec;
  fs::create_directories(dst.parent_path(), ec);
  const fs::path temp = ec ? fs::path() : copyBeside(src, dst);
  if (temp.empty()) {
    std::fprintf(stderr, "makedata: %s: %s\n", dst.c_str(), ec ? ec.message().c_str() : std::strerror(errno));
    return Put::kFailed;
  }
  bool ok;
  if (missing) {
    ok = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0;
    if (!ok && (errno == EINVAL || errno == ENOSYS)) ok = !fs::exists(fs::symlink_status(dst, ec)) && std::rename(temp.c_str(), dst.c_str()) == 0;
    if (!ok && errno == EEXIST) {
      // Something was put there meanwhile: it stays.
      std::remove(temp.c_str());
      return Put::kLeft;
    }
  } else {
    RecordedFile now;
    if (!fileChecksum(dst, now) || !(now == judged)) {
      std::remove(temp.c_str());
      return Put::kLeft;
    }
    ok = std::rename(temp.c_str(), dst.c_str()) == 0;
  }
  if (!ok) {
    std::fprintf(stderr, "makedata: %s: %s\n", dst.c_str(), std::strerror(errno));
    std::remove(temp.c_str());
    return Put::kFailed;
  }
  return Put::kIn;
}

// What a run does with a file of the fresh tree.
enum class Plan {
  kCurrent,     // the installation holds the fresh bytes already
  kInstall,     // missing, or the generator's own: the fresh bytes go in
  kKeepOurs,    // the generator's own from before, kept beside the player's half of a level
  kKeepPlayer,  // the player's (or of unknown origin), kept
  kNone,        // missing beside the player's half of a level: not written
};

struct Member {
  std::string rel;
  Found found = Found::kMissing;
  RecordedFile now, fresh;
  bool same = false;  // the installation holds the fresh bytes already
  bool ours = false;  // the installation holds the bytes the generator left there before
  Plan plan = Plan::kNone;
};

const RecordedFile kPlayers{0, 0, true};

}  // namespace

bool installationCurrent(const fs::path& root, const std::string& generator) {
  GeneratedRecord record;
  std::string why;
  if (generator.empty() || generator == "-" || readRecord(root / kRecordName, record, why) != RecordState::kRead ||
      record.generator != generator)
    return false;
  for (const auto& [rel, file] : record.files) {
    std::error_code ec;
    const fs::file_status s = fs::symlink_status(root / rel, ec);
    if (file.player ? !(fs::exists(s) || anyCaseThere(root, rel)) : s.type() != fs::file_type::regular) return false;
  }
  return true;
}

bool updateInstallation(const fs::path& root, const fs::path& fresh, const std::string& generator,
                        UpdateCounts* counts, const std::function<void(const std::string&)>& installed) {
  UpdateCounts tally;
  GeneratedRecord old;
  std::string why;
  const fs::path recordPath = root / kRecordName;
  const RecordState state = readRecord(recordPath, old, why);
  if (state == RecordState::kDamaged)
    std::fprintf(stderr,
                 "makedata: %s is damaged (%s): no file is brought up to date on its strength, only missing files "
                 "are written; the README's \"A new version\" tells how to renew the installation\n",
                 recordPath.c_str(), why.c_str());
  const bool trusted = state == RecordState::kRead;

  // The fresh tree's files by unit, in the order of their names.
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(fresh, ec), stop; !ec && it != stop; it.increment(ec))
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), fresh).generic_string());
  if (ec) {
    std::fprintf(stderr, "makedata: %s: %s\n", fresh.c_str(), ec.message().c_str());
    return false;
  }
  std::sort(files.begin(), files.end());
  std::map<std::string, std::vector<Member>> units;
  for (const std::string& rel : files) {
    Member m;
    m.rel = rel;
    units[unitOf(rel)].push_back(m);
  }

  // First what becomes of each file, and the record as it stands before any goes in: each file to
  // be written keeps its line from before (the generator's bytes there now) until it is in place.
  // No generator is named until the whole tree is in.
  GeneratedRecord record;
  record.generator = "-";
  int earlierOthers = 0;
  for (auto& [unit, members] : units) {
    bool replace = true;
    for (Member& m : members) {
      m.found = lookAt(root, m.rel, m.now);
      if (!fileChecksum(fresh / m.rel, m.fresh)) {
        std::fprintf(stderr, "makedata: %s cannot be read\n", (fresh / m.rel).c_str());
        return false;
      }
      const auto entry = old.files.find(m.rel);
      m.ours = trusted && m.found == Found::kFile && entry != old.files.end() && entry->second == m.now;
      m.same = m.found == Found::kFile && m.now == m.fresh;
      replace = replace && (m.found == Found::kMissing || m.same || m.ours);
    }
    for (Member& m : members) {
      if (m.same) {
        m.plan = Plan::kCurrent;
        record.files[m.rel] = m.fresh;
        ++tally.current;
      } else if (replace) {
        m.plan = Plan::kInstall;
        if (m.ours) record.files[m.rel] = m.now;
      } else if (m.ours) {
        // The generator's own, unchanged, beside the player's half of a level: kept with it.
        m.plan = Plan::kKeepOurs;
        record.files[m.rel] = m.now;
        ++tally.kept;
      } else if (m.found != Found::kMissing) {
        m.plan = Plan::kKeepPlayer;
        record.files[m.rel] = kPlayers;
        ++tally.kept;
        if (state == RecordState::kAbsent) ++(unit.rfind("level ", 0) == 0 ? tally.earlierLevels : earlierOthers);
      }
    }
  }
  // Files an earlier version wrote and this one does not: still the generator's while unchanged.
  if (trusted)
    for (const auto& [rel, file] : old.files) {
      if (record.files.count(rel)) continue;
      RecordedFile now;
      const Found found = lookAt(root, rel, now);
      if (file.player ? found != Found::kMissing : found == Found::kFile && now == file) record.files[rel] = file;
    }

  if (state == RecordState::kAbsent && tally.earlierLevels + earlierOthers > 0)
    std::printf("makedata: %s was made by an earlier version: %d level files and %d other files differ from this "
                "version's and are kept as they are, since it kept no record of what it wrote; the README's \"A new "
                "version\" tells how to bring them up to date without losing your levels, saves, settings and "
                "personalities\n",
                root.c_str(), tally.earlierLevels, earlierOthers);
  std::fflush(stdout);

  // Then the files go in, each listed in the record as soon as it is in place, so that a run cut
  // short leaves them all to be renewed by a later version. (Cut short between a file's rename and
  // the record's, the one file holds bytes the record does not list: a later version keeps it as
  // the player's, the safe side; a run of this version finds it current.) After a file that cannot
  // be written, the rest are left to the next run. A damaged record stays as it is: nothing here
  // could vouch for the files it lists.
  const bool keepRecord = state != RecordState::kDamaged;
  bool ok = true;
  for (auto& [unit, members] : units)
    for (Member& m : members) {
      if (!ok || m.plan != Plan::kInstall) continue;
      switch (install(fresh / m.rel, root / m.rel, m.found == Found::kMissing, m.now)) {
        case Put::kIn:
          record.files[m.rel] = m.fresh;
          ++(m.found == Found::kMissing ? tally.written : tally.renewed);
          if (keepRecord && !writeRecord(recordPath, record)) ok = false;
          if (installed) installed(m.rel);
          break;
        case Put::kLeft:
          // The player put or changed the file while the run looked at it: theirs.
          record.files[m.rel] = kPlayers;
          ++tally.kept;
          break;
        case Put::kFailed:
          ok = false;
          break;
      }
    }

  // (Only a file the record vouches for is renewed: never in an installation made before it.)
  if (tally.renewed > 0)
    std::printf("makedata: %d files of %s brought up to date; %d that you made or changed kept as they are\n",
                  tally.renewed, root.c_str(), tally.kept);
  std::fflush(stdout);
  if (counts) *counts = tally;
  if (ok) record.generator = generator.empty() ? "-" : generator;
  if (keepRecord && !writeRecord(recordPath, record)) return false;
  return ok;
}

InstallationLock::~InstallationLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the file releases its lock
}

bool InstallationLock::take(const fs::path& root) {
  const fs::path path = root / kLockName;
  // Opened, never truncated or written; O_NONBLOCK only keeps a FIFO of that name from holding
  // the run up (it has no effect on the lock).
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  // An installation this user may not write to needs no lock against this run: were anything
  // missing, writing it fails with its own message.
  if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) return true;
  if (fd_ < 0) {
    std::fprintf(stderr, "makedata: %s: cannot be opened to lock the installation (%s)\n", path.c_str(),
                 std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "makedata: %s: cannot lock the installation (it is not a plain file)\n", path.c_str());
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno == EWOULDBLOCK) {
    std::printf("makedata: another run is bringing %s up to date; waiting for it to finish\n", root.c_str());
    std::fflush(stdout);
    int done;
    while ((done = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (done == 0) return true;
  }
  if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) {
    // A file system without locks: each file is still written under a name of the run's own, so
    // only two runs at once could interleave their files.
    std::fprintf(stderr, "makedata: %s: the file system keeps no locks (%s); going on without one\n", path.c_str(),
                 std::strerror(errno));
    return true;
  }
  std::fprintf(stderr, "makedata: %s: cannot be locked (%s)\n", path.c_str(), std::strerror(errno));
  return false;
}

}  // namespace tools
