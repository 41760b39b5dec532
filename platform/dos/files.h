// The DOS file layer: drive letters mapped to host folders, DOS paths ("c:\\x\\y.dat",
// "data/y.dat") resolved case-insensitively with either separator, never outside their drive's
// folder; binary file handles, directories, and find-first/next with 8.3 wildcards and DOS dates.
#pragma once
#include <cstdint>
#include <string>

namespace pc::dos {

constexpr int kMaxPath = 144;

// Drives: 1 = A:, 3 = C:, ... Each mapped drive has its own current directory.
void filesReset();                                  // unmounts everything, closes every handle
bool mount(int drive, const std::string& hostDir);  // hostDir must exist
bool isMounted(int drive);
std::string hostRoot(int drive);
// The current drive (_dos_getdrive / _dos_setdrive); setting an unmapped drive fails.
int currentDrive();
bool setCurrentDrive(int drive);

// Resolves a DOS path to a host path. forCreate allows a missing last component (its name as
// given). False for an unmapped drive, ".." above the root, an empty or overlong path, or a
// missing intermediate folder.
bool resolve(const char* dosPath, std::string& hostPath, bool forCreate = false);

// Open flags, combined.
enum : unsigned {
  kRead = 1, kWrite = 2, kReadWrite = 3,
  kCreate = 4,      // create when missing
  kTruncate = 8,    // empty an existing file
  kAppend = 16,     // every write goes to the end
  kExclusive = 32,  // with kCreate: fail when it exists
};
enum { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

// All return -1 on failure.
int open(const char* path, unsigned flags);
int close(int handle);
int32_t read(int handle, void* buffer, uint32_t size);
int32_t write(int handle, const void* buffer, uint32_t size);
int32_t seek(int handle, int32_t offset, int whence);  // new position
int32_t tell(int handle);
int32_t length(int handle);

// Writes what the handle's file holds through to the disk (DOS "commit file").
int commit(int handle);

int remove(const char* path);
int rename(const char* from, const char* to);
// Puts the file from in the place of the file to in one step, as rename does, but to may exist:
// at every moment to names either its old or its new contents. A read-only to refuses, as it
// refuses writers. The folder's new entry is written through to the disk.
int replace(const char* from, const char* to);
int mkdir(const char* path);
int rmdir(const char* path);
int chdir(const char* path);  // may name a drive: it changes that drive's current directory
// The current directory of the current drive as "C:\\DIR\\SUB" ("C:\\" at the root); -1 if it
// does not fit in size bytes.
int getcwd(char* out, int size);
bool fileExists(const char* path);       // a file, not a folder
bool isReadOnly(const char* path);       // a file with the read-only attribute
bool directoryExists(const char* path);

// File attributes as DOS reports them.
enum : uint8_t { kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04,
                 kAttrVolume = 0x08, kAttrDirectory = 0x10, kAttrArchive = 0x20 };

// _dos_findfirst's record. Names are reported in upper case, 8.3; host names that are not valid
// 8.3 names are not listed.
struct FindData {
  uint32_t search;     // the layer's search slot (0 when none)
  uint8_t attrib;
  uint16_t wrTime;     // DOS time: hour bits 11-15, minute 5-10, seconds / 2 in 0-4
  uint16_t wrDate;     // DOS date: years since 1980 bits 9-15, month 5-8, day 0-4
  uint32_t size;
  char name[13];
};
// Directories are listed only when attrib has kAttrDirectory. 0 on success, -1 when nothing matches.
int findFirst(const char* pattern, unsigned attrib, FindData* find);
int findNext(FindData* find);
int findClose(FindData* find);
// 8.3 wildcard match of a name against a pattern's last component ("*.SAV", "SAVE?.SAV").
bool wildcardMatch(const char* pattern, const char* name);

}  // namespace pc::dos
