// The DOS file layer against real host folders: path resolution and its refusals, per-drive
// current directories, handles and open modes, 8.3 searches with dates, and directory changes.
#include "platform/dos/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace pc::dos;
namespace dos = pc::dos;

namespace {

class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the trailing XXXXXX in place, so the template must be a writable buffer.
    // canonical resolves any symlink in the temporary path, so expected host paths built from c
    // and d compare equal to what resolve returns.
    std::string tmpl = (fs::temp_directory_path() / "dosfilesXXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    base = fs::canonical(tmpl);
    c = base / "c";
    d = base / "d";
    fs::create_directories(c / "Data" / "Sub");
    fs::create_directories(c / "levels");
    fs::create_directories(c / "save");
    fs::create_directories(d / "Music");
    put(c / "Data" / "Sub" / "File.DAT", "sub file");
    put(c / "levels" / "hdr1.dat", "header");
    put(c / "config.ini", "cfg");
    put(d / "Music" / "track.raw", "cd");
    // Reset before mounting, so that handles and searches left by an earlier test do not carry
    // over into this one.
    filesReset();
    ASSERT_TRUE(mount(3, c.string()));
    ASSERT_TRUE(mount(4, d.string()));
    ASSERT_TRUE(setCurrentDrive(3));
  }
  void TearDown() override {
    filesReset();
    std::error_code ec;
    // Tests make entries read-only. The error_code overloads let cleanup carry on past anything it
    // cannot change instead of throwing.
    fs::permissions(base, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(base, ec);
  }
  static void put(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // getcwd returns 0 on success and -1 when it fails, as the tests below show.
  std::string cwd() {
    char buf[kMaxPath];
    return dos::getcwd(buf, sizeof buf) == 0 ? buf : "<error>";
  }
  fs::path base, c, d;
};

// Each DOS spelling must come back with the host's own capitalisation, which shows that lookup
// matches existing entries without regard to case. A drive root resolves to the drive's folder
// itself.
TEST_F(DosFiles, ResolvesCaseInsensitivelyWithEitherSeparator) {
  struct Case {
    const char* dos;
    const char* host;  // relative to drive C:'s folder
  } cases[] = {
      {"c:\\DATA\\SUB\\file.dat", "Data/Sub/File.DAT"},
      {"C:/data/sub/FILE.DAT", "Data/Sub/File.DAT"},
      {"data/Sub\\file.Dat", "Data/Sub/File.DAT"},
      {"\\LEVELS\\HDR1.DAT", "levels/hdr1.dat"},
      {"LEVELS\\hdr1.dat", "levels/hdr1.dat"},
      {"data\\sub\\..\\SUB\\.\\file.dat", "Data/Sub/File.DAT"},
      {"data\\\\sub\\file.dat", "Data/Sub/File.DAT"},
      {"C:\\", ""},
      {"data\\", "Data"},
      {"DATA.\\SUB\\FILE.DAT", "Data/Sub/File.DAT"},  // a final dot means no extension
  };
  for (const auto& k : cases) {
    std::string host;
    ASSERT_TRUE(resolve(k.dos, host)) << k.dos;
    // An empty host suffix stands for the drive root, which must come back with no trailing
    // separator.
    std::string want = c.string() + (*k.host ? "/" + std::string(k.host) : "");
    EXPECT_EQ(host, want) << k.dos;
  }
}

// With true as the third argument the last component may be absent, as for a file about to be
// created. With false it must already exist, as newfile.dat shows.
TEST_F(DosFiles, RefusesPathsOutsideItsDrivesAndBadNames) {
  // 143 characters resolve and 144 do not, so the length limit lies between them.
  const std::string long143(143, 'a');
  const std::string long144(144, 'a');
  const char* refused[] = {
      "..", "\\..\\c\\config.ini", "data\\..\\..\\d\\Music\\track.raw", "C:..",
      "E:\\x.dat",                     // unmapped drive
      "1:\\config.ini", "", long144.c_str(),
      "data\\missing\\file.dat",       // missing intermediate folder
      "config.ini\\x",                 // a file used as a folder
      "data\\*.dat", "data\\a?b", "a:b",
      "...", "data\\sub\\...\\config.ini",
  };
  // Each of these paths climbs above a drive root, names an unmapped or invalid drive, is empty or
  // too long, passes through a missing folder or a file, holds wildcard or colon characters, or is
  // made only of dots.
  for (const char* p : refused) {
    std::string host;
    EXPECT_FALSE(resolve(p, host, true)) << p;
  }
  // A host-absolute name stays inside the drive: it is read from the drive's root.
  std::string host;
  // etc is not a folder of C:, so that path fails. tmp.dat may be missing here, so it resolves
  // under C:'s folder.
  EXPECT_FALSE(resolve("/etc/passwd", host, true));
  ASSERT_TRUE(resolve("/tmp.dat", host, true));
  EXPECT_EQ(host, c.string() + "/tmp.dat");
  ASSERT_TRUE(resolve(long143.c_str(), host, true));
  EXPECT_EQ(host, c.string() + "/" + long143);
  EXPECT_FALSE(resolve("newfile.dat", host, false));
  EXPECT_FALSE(resolve(nullptr, host));
}

TEST_F(DosFiles, NoPathLeavesItsDrivesFolder) {
  // Random paths built from the characters that matter to resolution, from a folder one level
  // down: every path that resolves stays inside C:'s or D:'s folder.
  ASSERT_EQ(dos::chdir("data"), 0);
  // The alphabet is weighted towards dots and both separators, and it includes drive letters, a
  // colon and wildcards, so generated paths often climb, switch drives or carry bad characters.
  const char alphabet[] = "..\\//:cCdDeaAtTsSuUbB*?";
  uint32_t seed = 12345;
  // A fixed-seed linear congruential generator makes the same 20000 paths on every run. The upper
  // bits are kept because the low bits of such a generator repeat quickly.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  int resolved = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string path;
    // Lengths run from 0 to 39. Subtracting 1 from sizeof leaves out the terminator so it is never
    // picked.
    for (size_t n = next() % 40; n > 0; --n) path += alphabet[next() % (sizeof alphabet - 1)];
    std::string host;
    if (!resolve(path.c_str(), host, true)) continue;
    ++resolved;
    // rfind from position 0 is a prefix test. The slash after the root stops a sibling folder
    // whose name merely starts with c or d from passing.
    bool inC = host == c.string() || host.rfind(c.string() + "/", 0) == 0;
    bool inD = host == d.string() || host.rfind(d.string() + "/", 0) == 0;
    EXPECT_TRUE(inC || inD) << path << " -> " << host;
    // A leftover "/../" would mean the result was not normalised, even if it began with a drive
    // folder.
    EXPECT_EQ(host.find("/../"), std::string::npos) << path;
  }
  // The floor makes sure the checks are not passing only because almost every random path was
  // refused.
  EXPECT_GT(resolved, 100);
}

TEST_F(DosFiles, EachDriveKeepsItsOwnCurrentDirectory) {
  EXPECT_EQ(cwd(), "C:\\");
  ASSERT_EQ(dos::chdir("data"), 0);
  // A path that carries a drive letter changes only that drive's current directory; the current
  // drive stays 3, which is C:.
  ASSERT_EQ(dos::chdir("D:\\MUSIC"), 0);  // changes D:'s directory, not the current drive
  EXPECT_EQ(currentDrive(), 3);
  EXPECT_EQ(cwd(), "C:\\DATA");
  EXPECT_TRUE(fileExists("sub\\file.dat"));
  // A drive letter without a leading separator is taken relative to that drive's current
  // directory, here MUSIC.
  EXPECT_TRUE(fileExists("D:track.raw"));
  // A leading backslash starts from the current drive's root instead of its current directory.
  EXPECT_TRUE(fileExists("\\config.ini"));

  ASSERT_TRUE(setCurrentDrive(4));
  EXPECT_EQ(cwd(), "D:\\MUSIC");
  EXPECT_TRUE(fileExists("TRACK.RAW"));
  EXPECT_TRUE(fileExists("C:sub\\file.dat"));
  // Drive 5 is not mounted and 0 is not a drive, so both are refused and D: stays current.
  EXPECT_FALSE(setCurrentDrive(5));
  EXPECT_FALSE(setCurrentDrive(0));
  EXPECT_EQ(currentDrive(), 4);

  ASSERT_TRUE(setCurrentDrive(3));
  EXPECT_EQ(dos::chdir("C:"), 0);  // the drive alone names its current directory: no change
  EXPECT_EQ(cwd(), "C:\\DATA");
  // A file, a missing folder and a climb above the root each fail, and the current directory is
  // left unchanged every time.
  EXPECT_EQ(dos::chdir("sub\\file.dat"), -1);
  EXPECT_EQ(dos::chdir("nowhere"), -1);
  EXPECT_EQ(dos::chdir("..\\.."), -1);
  EXPECT_EQ(cwd(), "C:\\DATA");
  EXPECT_EQ(dos::chdir(".."), 0);
  EXPECT_EQ(cwd(), "C:\\");

  ASSERT_EQ(dos::chdir("data\\sub"), 0);
  char small[12];  // "C:\DATA\SUB" is 11 characters and its terminator
  // The buffer must also hold the terminator. 12 bytes fit the 11 characters, 11 bytes do not, and
  // a null buffer fails in the same way.
  EXPECT_EQ(dos::getcwd(small, 12), 0);
  EXPECT_STREQ(small, "C:\\DATA\\SUB");
  EXPECT_EQ(dos::getcwd(small, 11), -1);
  EXPECT_EQ(dos::getcwd(nullptr, 11), -1);
}

// mount needs an existing folder, not a file, and a drive number in range; 0 and 27 are refused.
// hostRoot gives an empty string for an unmounted drive.
TEST_F(DosFiles, MountRefusesMissingFoldersAndBadDrives) {
  EXPECT_FALSE(mount(5, (base / "absent").string()));
  EXPECT_FALSE(mount(0, c.string()));
  EXPECT_FALSE(mount(27, c.string()));
  EXPECT_FALSE(mount(5, (c / "config.ini").string()));
  EXPECT_FALSE(isMounted(5));
  EXPECT_EQ(hostRoot(3), c.string());
  EXPECT_EQ(hostRoot(5), "");
}

TEST_F(DosFiles, OpenModesReadWriteSeekAndTruncate) {
  int h = dos::open("save\\game.sav", kReadWrite | kCreate | kTruncate);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos::write(h, "0123456789", 10), 10);
  EXPECT_EQ(tell(h), 10);
  // seek returns the new position. On this 10-byte file, -2 from the end gives 8, and 1 more from
  // the current position gives 9.
  EXPECT_EQ(seek(h, 4, kSeekSet), 4);
  char buf[16] = {};
  EXPECT_EQ(dos::read(h, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "456");
  EXPECT_EQ(seek(h, -2, kSeekEnd), 8);
  EXPECT_EQ(seek(h, 1, kSeekCur), 9);
  // A seek that would land before the start (9 - 20) fails, as does the unknown origin 3. Neither
  // moves the position from 9.
  EXPECT_EQ(seek(h, -20, kSeekCur), -1);
  EXPECT_EQ(seek(h, 0, 3), -1);
  EXPECT_EQ(tell(h), 9);
  EXPECT_EQ(length(h), 10);
  EXPECT_EQ(dos::read(h, buf, 16), 1);  // short at the end of the file
  EXPECT_EQ(dos::read(h, buf, 16), 0);
  EXPECT_EQ(dos::close(h), 0);
  // Closing the same handle a second time fails because its slot is already free.
  EXPECT_EQ(dos::close(h), -1);
  EXPECT_EQ(slurp(c / "save" / "game.sav"), "0123456789");

  // Created under the name as given.
  EXPECT_TRUE(fs::exists(c / "save" / "game.sav"));

  // The upper-case spelling reopens the lower-case file created above.
  h = dos::open("SAVE\\GAME.SAV", kWrite | kAppend);
  ASSERT_GE(h, 0);
  EXPECT_EQ(seek(h, 0, kSeekSet), 0);
  // kAppend sends each write to the end, so seeking to 0 beforehand still puts the bytes after the
  // 10 already there.
  EXPECT_EQ(dos::write(h, "ab", 2), 2);  // appended whatever the position
  dos::close(h);
  EXPECT_EQ(slurp(c / "save" / "game.sav"), "0123456789ab");

  h = dos::open("save\\game.sav", kRead);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos::write(h, "x", 1), -1);
  dos::close(h);

  // kTruncate empties the file on open, so its length is 0 before anything is written.
  h = dos::open("save\\game.sav", kWrite | kTruncate);
  ASSERT_GE(h, 0);
  EXPECT_EQ(length(h), 0);
  EXPECT_EQ(dos::read(h, buf, 1), -1);  // opened for writing only
  dos::close(h);

  // kCreate with kExclusive refuses an existing file. Without kCreate a missing file cannot be
  // opened, but kRead with kCreate makes an empty one.
  EXPECT_EQ(dos::open("save\\game.sav", kReadWrite | kCreate | kExclusive), -1);
  EXPECT_EQ(dos::open("save\\missing.sav", kRead), -1);
  EXPECT_EQ(dos::open("save\\missing.sav", kReadWrite), -1);
  h = dos::open("save\\missing.sav", kRead | kCreate);
  ASSERT_GE(h, 0);
  EXPECT_EQ(length(h), 0);
  dos::close(h);

  // Flags that make no sense, folders and handles that are not open.
  EXPECT_EQ(dos::open("save\\game.sav", 0), -1);
  // Mode 0, truncation without write access and the unknown bit 64 are all refused. A folder or a
  // drive root cannot be opened as a file.
  EXPECT_EQ(dos::open("save\\game.sav", kRead | kTruncate), -1);
  EXPECT_EQ(dos::open("save\\game.sav", kRead | 64), -1);
  EXPECT_EQ(dos::open("save", kRead), -1);
  EXPECT_EQ(dos::open("C:\\", kRead), -1);
  EXPECT_EQ(dos::open("nodir\\x.sav", kWrite | kCreate), -1);
  // None of these handles is open at this point, so every call on them fails.
  EXPECT_EQ(dos::read(999, buf, 1), -1);
  EXPECT_EQ(dos::write(-1, buf, 1), -1);
  EXPECT_EQ(seek(0, 0, kSeekSet), -1);
  EXPECT_EQ(length(4), -1);
}

TEST_F(DosFiles, HandleTableIsFixedAndReusesClosedSlots) {
  std::vector<int> open_;
  for (;;) {
    int h = dos::open("config.ini", kRead);
    if (h < 0) break;
    open_.push_back(h);
    // Bounds the loop in case opens never stop succeeding.
    ASSERT_LE(open_.size(), 1000u);
  }
  EXPECT_EQ(open_.size(), 64u);
  int freed = open_[10];
  EXPECT_EQ(dos::close(freed), 0);
  // With all other slots taken, the next open must land in the one just freed.
  EXPECT_EQ(dos::open("config.ini", kRead), freed);
  filesReset();  // closes every handle
  EXPECT_EQ(dos::close(freed), -1);
}

TEST_F(DosFiles, ReadOnlyHostFilesRefuseWriters) {
  // Only owner and group may read. Opening for writing, truncating, creating or removing must
  // fail, while reading still works and the content stays intact.
  fs::permissions(c / "config.ini", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(dos::open("config.ini", kReadWrite), -1);
  EXPECT_EQ(dos::open("config.ini", kWrite | kTruncate | kCreate), -1);
  EXPECT_EQ(dos::remove("config.ini"), -1);
  int h = dos::open("config.ini", kRead);
  EXPECT_GE(h, 0);
  dos::close(h);
  EXPECT_EQ(slurp(c / "config.ini"), "cfg");
}

// Base and extension are compared separately. '?' may also match a missing character at the end of
// a part. '*' takes the rest of its part, ignoring pattern characters after it. A pattern without
// a dot accepts only names with no extension. Case does not matter.
TEST_F(DosFiles, WildcardsFollowEightThreeRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README", true},        {"*.*", "NOTES.TXT", true},
      {"*", "README", true},          {"*", "NOTES.TXT", false},
      {"*.", "README", true},         {"*.", "A.B", false},
      {"SAVE?.SAV", "SAVE1.SAV", true}, {"SAVE?.SAV", "SAVE12.SAV", false},
      {"SAVE??.SAV", "SAVE1.SAV", true}, {"SAVE?.SAV", "SAVE.SAV", true},
      {"S*.SAV", "SAVE12.SAV", true}, {"S*X.SAV", "SAVE12.SAV", true},  // '*' ends its part
      {"*.S?V", "X.SAV", true},       {"*.SA", "X.SAV", false},
      {"*.SA?", "X.SA", true},        {"save*.*", "SAVE1.SAV", true},
      {"A?B", "AB", false},           {"AB?", "AB", true},
      {"?", "AB", false},             {"????????.???", "ABCDEFGH.IJK", true},
      {"LONGNAMEXX.TXT", "LONGNAME.TXT", true},  // a pattern part is cut to its 8 or 3
      {"HDRC?1.DAT", "hdrca1.dat", true},
  };
  for (const auto& k : cases)
    EXPECT_EQ(wildcardMatch(k.pattern, k.name), k.match) << k.pattern << " ~ " << k.name;
  // A null pattern is refused rather than matched.
  EXPECT_FALSE(wildcardMatch(nullptr, "A"));
}

// Only some of the added files have valid 8.3 names: a long base, two dots, a leading dot, a space
// and a four-letter extension are all left out of the listings below.
class DosFind : public DosFiles {
 protected:
  void SetUp() override {
    DosFiles::SetUp();
    fs::create_directories(c / "save" / "Subdir");
    for (const char* n : {"SAVE0.SAV", "save1.sav", "Save12.SAV", "notes.txt", "README",
                          "toolongname.dat", "a.b.c", ".hidden", "sp ace.sav", "x.sav2"})
      put(c / "save" / n, n);
  }
  std::vector<std::string> names(const char* pattern, unsigned attrib) {
    std::vector<std::string> out;
    FindData f;
    // findFirst and findNext return 0 while they produce a name. Closing afterwards ends the
    // search, so it does not stay open.
    for (int rc = findFirst(pattern, attrib, &f); rc == 0; rc = findNext(&f)) out.push_back(f.name);
    findClose(&f);
    return out;
  }
};

TEST_F(DosFind, ListsMatchingEightThreeNamesSortedInUpperCase) {
  using V = std::vector<std::string>;
  // Names come back upper-cased and sorted, whatever their case on the host.
  EXPECT_EQ(names("save\\*.sav", 0), (V{"SAVE0.SAV", "SAVE1.SAV", "SAVE12.SAV"}));
  EXPECT_EQ(names("C:\\SAVE\\SAVE?.SAV", 0), (V{"SAVE0.SAV", "SAVE1.SAV"}));
  EXPECT_EQ(names("save\\*.*", 0),
            (V{"NOTES.TXT", "README", "SAVE0.SAV", "SAVE1.SAV", "SAVE12.SAV"}));
  // kAttrDirectory adds folders to the listing; without it they are left out.
  EXPECT_EQ(names("save\\*.*", kAttrDirectory),
            (V{"NOTES.TXT", "README", "SAVE0.SAV", "SAVE1.SAV", "SAVE12.SAV", "SUBDIR"}));
  // A pattern with no dot matches only names with no extension: README and SUBDIR.
  EXPECT_EQ(names("save\\*", kAttrDirectory), (V{"README", "SUBDIR"}));
  ASSERT_EQ(dos::chdir("save"), 0);
  EXPECT_EQ(names("s*.s*", 0), (V{"SAVE0.SAV", "SAVE1.SAV", "SAVE12.SAV"}));
  // A search can name another drive outright while C:'s current directory is SAVE.
  EXPECT_EQ(names("D:\\MUSIC\\*.RAW", 0), (V{"TRACK.RAW"}));

  FindData f;
  // A failed search leaves search at 0, so the record holds nothing to continue.
  EXPECT_EQ(findFirst("*.zip", 0, &f), -1);
  EXPECT_EQ(f.search, 0u);
  EXPECT_EQ(findFirst("nodir\\*.*", 0, &f), -1);
  EXPECT_EQ(findFirst("C:\\", kAttrDirectory, &f), -1);
  EXPECT_EQ(findFirst("E:\\*.*", 0, &f), -1);
  EXPECT_EQ(findFirst("..\\..\\*.*", 0, &f), -1);
  EXPECT_EQ(findFirst("*.*", 0, nullptr), -1);
  EXPECT_EQ(findNext(nullptr), -1);
}

TEST_F(DosFind, ReportsAttributesSizeAndLocalDosDateTime) {
  // 15 July 2003, 13:47:38 local time.
  std::tm tm{};
  tm.tm_year = 103;
  tm.tm_mon = 6;
  tm.tm_mday = 15;
  tm.tm_hour = 13;
  tm.tm_min = 47;
  tm.tm_sec = 38;
  tm.tm_isdst = -1;
  // mktime reads the fields as local time, and tm_isdst -1 lets it decide on daylight saving. The
  // expected DOS stamp therefore does not depend on the host's zone.
  std::time_t t = std::mktime(&tm);
  struct timeval tv[2] = {{t, 0}, {t, 0}};
  fs::path file = c / "save" / "notes.txt";
  ASSERT_EQ(::utimes(file.c_str(), tv), 0);
  ASSERT_EQ(::utimes((c / "save" / "Subdir").c_str(), tv), 0);

  FindData f;
  ASSERT_EQ(findFirst("save\\notes.txt", 0, &f), 0);
  EXPECT_STREQ(f.name, "NOTES.TXT");
  EXPECT_EQ(f.attrib, kAttrArchive);
  // notes.txt holds its own name: 9 bytes.
  EXPECT_EQ(f.size, 9u);
  // DOS dates pack the year less 1980 from bit 9, the month from bit 5 and the day below that, so
  // 2003 gives 23.
  EXPECT_EQ(f.wrDate, (23 << 9) | (7 << 5) | 15);
  // DOS times pack the hour from bit 11, the minute from bit 5, and seconds in two-second units,
  // so 38 becomes 19.
  EXPECT_EQ(f.wrTime, (13 << 11) | (47 << 5) | 19);
  EXPECT_EQ(findNext(&f), -1);

  // Removing write permission adds kAttrReadOnly to the kAttrArchive a plain file carries.
  fs::permissions(file, fs::perms::owner_read);
  ASSERT_EQ(findFirst("save\\NOTES.*", 0, &f), 0);
  EXPECT_EQ(f.attrib, kAttrArchive | kAttrReadOnly);
  findClose(&f);

  ASSERT_EQ(findFirst("save\\sub*", kAttrDirectory, &f), 0);
  EXPECT_STREQ(f.name, "SUBDIR");
  EXPECT_EQ(f.attrib, kAttrDirectory);
  // A folder reports only kAttrDirectory and a size of 0.
  EXPECT_EQ(f.size, 0u);
  EXPECT_EQ(f.wrDate, (23 << 9) | (7 << 5) | 15);
  findClose(&f);

  // Before 1980 DOS cannot say: the earliest DOS date stands in.
  struct timeval old[2] = {{0, 0}, {0, 0}};
  ASSERT_EQ(::utimes(file.c_str(), old), 0);
  ASSERT_EQ(findFirst("save\\notes.txt", 0, &f), 0);
  // The expected stamp is year field 0, month 1, day 1, with a time of 0.
  EXPECT_EQ(f.wrDate, (0 << 9) | (1 << 5) | 1);
  EXPECT_EQ(f.wrTime, 0);
  findClose(&f);
}

TEST_F(DosFind, SearchesEndCloseAndNeverPileUp) {
  FindData first;
  ASSERT_EQ(findFirst("save\\*.sav", 0, &first), 0);
  EXPECT_STREQ(first.name, "SAVE0.SAV");

  // A copy of a search record continues the same search.
  FindData copy = first;
  EXPECT_EQ(findNext(&copy), 0);
  EXPECT_STREQ(copy.name, "SAVE1.SAV");

  FindData closed;
  ASSERT_EQ(findFirst("save\\*.*", 0, &closed), 0);
  EXPECT_EQ(findClose(&closed), 0);
  // Once findClose has ended the search, findNext on that record fails instead of resuming.
  EXPECT_EQ(findNext(&closed), -1);

  // Searches the program never closes give way to newer ones instead of growing without end;
  // an abandoned record then ends rather than running on in someone else's search.
  for (int i = 0; i < 1000; ++i) {
    FindData f;
    ASSERT_EQ(findFirst("save\\*.*", 0, &f), 0);
  }
  // After 1000 unclosed searches the first one has been reclaimed, so its record ends.
  EXPECT_EQ(findNext(&first), -1);
  FindData last;
  ASSERT_EQ(findFirst("save\\*.*", 0, &last), 0);
  int count = 1;
  while (findNext(&last) == 0) ++count;
  // A fresh search still lists all five valid names in save, so the recycling has not disturbed
  // it.
  EXPECT_EQ(count, 5);
  // An exhausted search keeps failing on further calls.
  EXPECT_EQ(findNext(&last), -1);
}

TEST_F(DosFiles, RenameRemoveAndFolders) {
  // Rename works between folders of one drive, and the host file takes the new name's case.
  EXPECT_EQ(dos::rename("config.ini", "save\\Moved.INI"), 0);
  EXPECT_TRUE(fs::exists(c / "save" / "Moved.INI"));
  EXPECT_FALSE(fileExists("config.ini"));
  // The clash is found without regard to case: SAVE\moved.ini names the Moved.INI created above.
  EXPECT_EQ(dos::rename("levels\\hdr1.dat", "SAVE\\moved.ini"), -1);  // the target exists
  EXPECT_EQ(dos::rename("missing.dat", "other.dat"), -1);
  EXPECT_EQ(dos::rename("levels\\hdr1.dat", "D:\\hdr1.dat"), -1);      // across drives
  EXPECT_EQ(dos::rename("data", "data\\sub\\inner"), -1);              // into itself
  // Folders can be renamed as well as files.
  EXPECT_EQ(dos::rename("levels", "lvl"), 0);
  EXPECT_TRUE(fileExists("LVL\\HDR1.DAT"));

  EXPECT_EQ(dos::remove("lvl\\hdr1.dat"), 0);
  EXPECT_EQ(dos::remove("lvl\\hdr1.dat"), -1);
  EXPECT_EQ(dos::remove("lvl"), -1);  // a folder is not removed as a file

  // mkdir keeps the given case, and lookups in any case find the folder. The same name in a
  // different case, a missing parent and a drive root all fail.
  EXPECT_EQ(dos::mkdir("NewDir"), 0);
  EXPECT_TRUE(fs::is_directory(c / "NewDir"));
  EXPECT_TRUE(directoryExists("newdir"));
  EXPECT_FALSE(fileExists("newdir"));
  EXPECT_EQ(dos::mkdir("newdir"), -1);
  EXPECT_EQ(dos::mkdir("missing\\sub"), -1);
  EXPECT_EQ(dos::mkdir("C:\\"), -1);

  EXPECT_EQ(dos::rmdir("data"), -1);  // not empty
  EXPECT_EQ(dos::rmdir("C:\\"), -1);
  ASSERT_EQ(dos::chdir("newdir"), 0);
  EXPECT_EQ(dos::rmdir("C:\\NEWDIR"), -1);  // the current directory stays
  // A lone backslash moves to the root, so newdir is no longer current and can be removed.
  ASSERT_EQ(dos::chdir("\\"), 0);
  EXPECT_EQ(dos::rmdir("newdir"), 0);
  EXPECT_FALSE(directoryExists("newdir"));
  EXPECT_EQ(dos::rmdir("newdir"), -1);
  // rmdir refuses a file.
  EXPECT_EQ(dos::rmdir("save\\moved.ini"), -1);
}

}  // namespace
