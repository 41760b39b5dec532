// Bringing an installation up to date from a tree the generator has just written in full, by the
// record of what it wrote before (generated_record.h). A file the generator wrote and the player
// never changed is the generator's own, and a new version replaces it; a file the player made or
// changed is kept byte for byte, and so is every file of an installation whose record is missing
// or damaged, except where it already holds the new bytes.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace tools {

// What an update did, file by file.
struct UpdateCounts {
  int written = 0;  // missing, written
  int renewed = 0;  // the generator's own from before, replaced by the new bytes
  int current = 0;  // already the new bytes, left as they are
  int kept = 0;     // the player's (or of unknown origin), kept
  int earlierLevels = 0;  // kept level files of an installation made before the record existed
};

// Whether the installation is as the generator named `generator` left it: its record is sound,
// names that generator, and every file it lists is there. Nothing need be written then. A record
// names its generator only once the generator's whole tree went in; a run that failed or was cut
// short leaves one naming none ("-"), listing what it did put in, and the next run completes it.
bool installationCurrent(const std::filesystem::path& root, const std::string& generator);

// Moves the files of the fresh tree into the installation at root where they are missing or are
// the generator's own, leaves every other file as it is, and writes the new record naming
// `generator`. A level's file and header ("levels/cust<nnn>.dat" with "levels/hdrcu<n>.dat",
// "levels/conq<nnn>.dat" with "levels/hdrco<n>.dat") go together: when either is the player's,
// neither is written. A damaged record is named on standard error with what is wrong, and nothing
// is replaced on its strength (it is left as it is, for the player to look at); an installation
// without a record but with files of the generator's names says once, in one line, that they come
// from an earlier version. The record is brought up to date as each file goes in, so that a run
// cut short leaves every file it wrote to be renewed by a later version. Each file is copied under
// a name of the run's own beside its place and renamed into it. False, with a message, when a file
// cannot be written; the files after it are then left for the next run. Testing aid: `installed`
// is called with each file's name once it is in place and listed.
bool updateInstallation(const std::filesystem::path& root, const std::filesystem::path& fresh,
                        const std::string& generator, UpdateCounts* counts = nullptr,
                        const std::function<void(const std::string&)>& installed = {});

// The lock file in the installation folder.
inline constexpr const char kLockName[] = "makedata.lock";

// Holds an installation for one run, from its look at the record to its last file, so that two
// runs over one installation (several machines started at once on one computer) never interleave:
// the later one waits, saying so, and then finds the installation current. The lock is the
// system's lock on the file kLockName, made empty when missing; the file is never written, and a
// file of the player's under that name is only opened. Released when the object goes.
class InstallationLock {
 public:
  InstallationLock() = default;
  ~InstallationLock();
  InstallationLock(const InstallationLock&) = delete;
  InstallationLock& operator=(const InstallationLock&) = delete;

  // Takes the lock of the installation at root, waiting while another run holds it. False, with a
  // message, when it cannot be taken. On a file system without locks it says so and goes on.
  bool take(const std::filesystem::path& root);

 private:
  int fd_ = -1;
};

}  // namespace tools
