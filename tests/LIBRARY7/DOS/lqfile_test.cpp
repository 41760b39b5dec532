// Tests of the file layer: open modes, seeking, directory searches with DOS dates, the RNC-aware
// length and whole-file loads into buffers of a stated capacity, saving, and directories.
#include <utime.h>

#include <cstring>
#include <ctime>
#include <random>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/GENERAL/lqdata.h"
#include "LIBRARY7/GENERAL/lqrnc.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"
#include "tools/lib/rnc_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Adds helpers to the machine fixture that build test data: modification times on host files,
// RNC-packed copies of a buffer, and repeatable sample bytes.
class FileTest : public LqMachineTest {
 protected:
  // Sets a host file's modification time to a local date and time.
  void touch(const std::string& relative, int year, int month, int day, int hour, int minute, int second) {
    // Builds a local broken-down time. tm_isdst -1 lets mktime decide daylight saving itself, so
    // the file's local time reads back as given. Access and modification times both get the same
    // value.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    utimbuf times{std::mktime(&tm), std::mktime(&tm)};
    // An ASSERT in a void helper returns only from touch, so the calling test keeps running after
    // a failed utime.
    ASSERT_EQ(utime(host(relative).c_str(), &times), 0);
  }
  // A failed pack is recorded as a test failure, but whatever is in out is still returned, so the
  // calling test goes on with it.
  static Bytes packed(const Bytes& data) {
    Bytes out;
    EXPECT_TRUE(tools::rncPack(data.data(), data.size(), out));
    return out;
  }
  static Bytes sample(size_t n) {
    Bytes b;
    // Repeats the 16-byte phrase and shifts every byte by (i / 500) % 3. Bytes 0 to 499 add 0, 500
    // to 999 add 1, 1000 to 1499 add 2, and then the cycle repeats. The data packs well but is not
    // one short period.
    for (size_t i = 0; i < n; ++i) b.push_back(uint8_t("soltarix planet "[i % 16] + (i / 500) % 3));
    return b;
  }
};

// Handles are non-negative, and -1 means failure. Close returns 1. Names match without regard to
// case, so OLD.DAT finds old.dat.
TEST_F(FileTest, OpenModesCreateTruncateOrRequireTheFile) {
  EXPECT_EQ(LqFileOpen("missing.dat", Lq_FILE_MODE_READ_ONLY), -1);
  EXPECT_EQ(LqFileExists("missing.dat"), 0);

  // OLD creates a missing file.
  TqFileHandle h = LqFileOpen("old.dat", Lq_FILE_MODE_OLD);
  ASSERT_GE(h, 0);
  EXPECT_EQ(LqFileWrite(h, "12345", 5), 5);
  EXPECT_EQ(LqFileClose(h), 1);
  EXPECT_EQ(LqFileExists("OLD.DAT"), 1);
  EXPECT_EQ(LqFileLength("old.dat"), 5);

  // OLD keeps the contents; NEW empties them.
  h = LqFileOpen("old.dat", Lq_FILE_MODE_OLD);
  ASSERT_GE(h, 0);
  EXPECT_EQ(LqFileWrite(h, "ab", 2), 2);
  LqFileClose(h);
  // Writing 2 bytes from position 0 over the 5 kept ones gives ab345. OLD therefore opens at the
  // start and does not truncate.
  EXPECT_EQ(text("old.dat"), "ab345");
  h = LqFileOpen("old.dat", Lq_FILE_MODE_NEW);
  ASSERT_GE(h, 0);
  LqFileClose(h);
  EXPECT_EQ(LqFileLength("old.dat"), 0);

  // Mode 3 lies outside the three named modes, and it fails like a null name does.
  EXPECT_EQ(LqFileOpen("old.dat", 3), -1);
  EXPECT_EQ(LqFileOpen(nullptr, Lq_FILE_MODE_OLD), -1);
  EXPECT_EQ(LqFileClose(h), -1);  // already closed
}

TEST_F(FileTest, SeekReadAndPosition) {
  put("data/seek.dat", "0123456789");
  // The backslash path reaches the file put under data/, so DOS separators are mapped to the
  // host's.
  TqFileHandle h = LqFileOpen("data\\seek.dat", Lq_FILE_MODE_READ_ONLY);
  ASSERT_GE(h, 0);
  char buf[8] = {};
  EXPECT_EQ(LqFileSeek(h, 3, Lq_FILE_SEEK_BEGINNING), 3);
  EXPECT_EQ(LqFileRead(h, buf, 2), 2);
  EXPECT_EQ(std::string(buf, 2), "34");
  // Seek returns the new absolute position. Reading 2 bytes at 3 leaves the position at 5, and
  // seeking 2 more gives 7. Seeking -1 from the end of a 10-byte file gives 9, leaving one byte,
  // so an 8-byte read returns 1.
  EXPECT_EQ(LqFileSeek(h, 2, Lq_FILE_SEEK_CURRENT), 7);
  EXPECT_EQ(LqFilePosition(h), 7);
  EXPECT_EQ(LqFileSeek(h, -1, Lq_FILE_SEEK_END), 9);
  EXPECT_EQ(LqFileRead(h, buf, 8), 1);
  EXPECT_EQ(buf[0], '9');
  // Origins outside the three named ones give -1.
  EXPECT_EQ(LqFileSeek(h, 0, 3), -1);
  EXPECT_EQ(LqFileSeek(h, 0, -1), -1);
  EXPECT_EQ(LqFileWrite(h, "x", 1), -1);  // read-only
  LqFileClose(h);
  // Reading through a closed handle gives -1.
  EXPECT_EQ(LqFileRead(h, buf, 1), -1);
}

TEST_F(FileTest, RenameAndDelete) {
  put("a.txt", "A");
  EXPECT_EQ(LqFileRename("a.txt", "b.txt"), 1);
  EXPECT_EQ(LqFileExists("a.txt"), 0);
  EXPECT_EQ(text("b.txt"), "A");
  // Renaming a file that is gone fails. Likewise, the second delete of the same file fails.
  EXPECT_EQ(LqFileRename("a.txt", "c.txt"), -1);
  EXPECT_EQ(LqFileDelete("b.txt"), 1);
  EXPECT_EQ(LqFileDelete("b.txt"), -1);
}

// Only the name, length, and write date and time are filled in. The creation fields, the day of
// the week and the hundredths stay 0, and the alternate name equals the name, checked for each
// entry.
TEST_F(FileTest, FindFirstAndNextReportNamesSizesAndDosDates) {
  put("save/save1.sav", std::string(300, 's'));
  put("save/save2.sav", "xy");
  put("save/notes.txt", "n");
  // DOS keeps seconds in steps of two: 13:45:31 is reported as 13:45:30.
  touch("save/save1.sav", 1996, 6, 5, 13, 45, 31);
  touch("save/save2.sav", 2001, 12, 31, 23, 59, 58);

  TqFileFind f;
  // The pattern matches without regard to case: save1.sav is found by *.SAV and reported in upper
  // case, while notes.txt is not found.
  ASSERT_EQ(LqFileFindFirst("save\\*.SAV", &f, 0), 1);
  std::vector<std::string> names;
  do {
    names.emplace_back(f.Filename);
    EXPECT_STREQ(f.AlternateFilename, f.Filename);
    EXPECT_EQ(f.CreationDate.Year, 0);
    EXPECT_EQ(f.CreationTime.Hour, 0);
    EXPECT_EQ(f.LastWriteDate.DayOfWeek, 0);
    EXPECT_EQ(f.LastWriteTime.HSecond, 0);
    if (std::string(f.Filename) == "SAVE1.SAV") {
      EXPECT_EQ(f.Length, 300u);
      EXPECT_EQ(f.LastWriteDate.Day, 5);
      EXPECT_EQ(f.LastWriteDate.Month, 6);
      EXPECT_EQ(f.LastWriteDate.Year, 1996);
      EXPECT_EQ(f.LastWriteTime.Hour, 13);
      EXPECT_EQ(f.LastWriteTime.Minute, 45);
      EXPECT_EQ(f.LastWriteTime.Second, 30);
    } else {
      EXPECT_EQ(f.Length, 2u);
      EXPECT_EQ(f.LastWriteDate.Day, 31);
      EXPECT_EQ(f.LastWriteDate.Month, 12);
      EXPECT_EQ(f.LastWriteDate.Year, 2001);
      EXPECT_EQ(f.LastWriteTime.Hour, 23);
      EXPECT_EQ(f.LastWriteTime.Minute, 59);
      EXPECT_EQ(f.LastWriteTime.Second, 58);
    }
  } while (LqFileFindNext(&f) == 1);
  // FindNext returns 1 while entries remain. After the last one, the search is closed with
  // FindEnd, which returns 1.
  EXPECT_EQ(LqFileFindEnd(&f), 1);
  // The test sets no order for the entries, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"SAVE1.SAV", "SAVE2.SAV"}));

  // No match and a missing directory both make FindFirst return -1.
  EXPECT_EQ(LqFileFindFirst("save\\*.BAK", &f, 0), -1);
  EXPECT_EQ(LqFileFindFirst("nowhere\\*.*", &f, 0), -1);
}

// LengthRnc gives the unpacked length of a packed file and the plain length of any other file, so
// the 5000 bytes read as 5000 either way. LqFileLength of the packed file gives its stored size.
TEST_F(FileTest, LengthRncReadsThePackedHeader) {
  Bytes data = sample(5000);
  Bytes rnc = packed(data);
  put("data/packed.dat", rnc);
  put("data/plain.dat", data);
  Bytes method2 = rnc;
  // With byte 3 set to 2, LengthRnc no longer reads the header. It reports the file's own size, as
  // it does for the 3-byte and empty files.
  method2[3] = 2;
  put("data/method2.dat", method2);
  put("data/short.dat", "RNC");
  put("data/empty.dat", "");
  EXPECT_EQ(LqFileLengthRnc("data/packed.dat"), 5000);
  EXPECT_EQ(LqFileLength("data/packed.dat"), SLONG(rnc.size()));
  EXPECT_EQ(LqFileLengthRnc("data/plain.dat"), 5000);
  EXPECT_EQ(LqFileLengthRnc("data/method2.dat"), SLONG(rnc.size()));
  EXPECT_EQ(LqFileLengthRnc("data/short.dat"), 3);
  EXPECT_EQ(LqFileLengthRnc("data/empty.dat"), 0);
  EXPECT_EQ(LqFileLengthRnc("data/missing.dat"), -1);
}

TEST_F(FileTest, APackedHeaderWhoseLengthsDoNotFitIsABadPackedFile) {
  Bytes rnc = packed(sample(5000));
  Bytes huge = rnc;  // unpacks to 4 GB
  huge[4] = huge[5] = huge[6] = 0xFF;
  Bytes cut(rnc.begin(), rnc.end() - 1);  // the packed data runs past the file
  Bytes headerOnly(rnc.begin(), rnc.begin() + 12);
  put("data/huge.dat", huge);
  put("data/cut.dat", cut);
  put("data/head.dat", headerOnly);
  // Each header states lengths the file cannot match: an unpacked size of 4 GB, packed data one
  // byte longer than the file, and a header with no data after it. Each gives -1 and a single
  // error line naming the file.
  for (const char* name : {"data/huge.dat", "data/cut.dat", "data/head.dat"}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(LqFileLengthRnc(name), -1) << name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("ERROR: ") + name + " is a bad packed file: the lengths in its header do not fit\n");
  }
  // Loaded through a load list it is a bad file, not a failed allocation.
  UBYTE* buffer = nullptr;
  // A load list ends at an empty entry. The loader still returns 1, prints its own message on
  // standard output and leaves the buffer pointer null.
  TqLoadFiles list[] = {{"data/huge.dat", reinterpret_cast<void**>(&buffer), nullptr, 0, 0, 0}, {}};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(LqDataLoadAll(list), 1);
  // The error stream is drained here but not checked; only the loader's message on standard output
  // is checked.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: File data/huge.dat.\nPress return to continue\n");
  EXPECT_EQ(buffer, nullptr);
}

TEST_F(FileTest, LoadAtUnpacksInPlaceAndChecksTheCapacity) {
  Bytes data = sample(5000);
  Bytes rnc = packed(data);
  put("data/packed.dat", rnc);
  put("data/plain.dat", data);
  Bytes method2 = data;
  std::memcpy(method2.data(), "RNC\x02", 4);
  put("data/method2.dat", method2);

  constexpr size_t kGuard = 16;
  struct Case {
    const char* name;
    ULONG capacity;
    SLONG result;
    const Bytes* expect;
    const char* message;  // on the error stream
  };
  // A packed file needs room for its unpacked length: 4999 is refused with the unpacked message. A
  // capacity one byte short of the packed file is refused with the shorter message. The second
  // case adds a byte of the packed file to 5000 as the room.
  const Case cases[] = {
      {"data/packed.dat", 5000 + 512, 5000, &data, ""},  // the data loader's room
      {"data/packed.dat", ULONG(5000 + rnc[16]), 5000, &data, ""},
      {"data/packed.dat", 4999, -1, nullptr, "ERROR: data/packed.dat does not fit in its buffer when unpacked\n"},
      {"data/packed.dat", ULONG(rnc.size()) - 1, -1, nullptr, "ERROR: data/packed.dat does not fit in its buffer\n"},
      {"data/plain.dat", 5000, 5000, &data, ""},
      {"data/plain.dat", 4999, -1, nullptr, "ERROR: data/plain.dat does not fit in its buffer\n"},
      {"data/method2.dat", 5000, 5000, &method2, ""},  // loaded as plain data
      {"data/missing.dat", 100, -1, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.capacity));
    // The 0xA5 fill runs 16 bytes past the capacity, so any write beyond the capacity shows,
    // whether the load succeeds or fails.
    Bytes buf(c.capacity + kGuard, 0xA5);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LqFileLoadAt(c.name, buf.data(), c.capacity), c.result);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    // The ASSERT ends the test at the first changed guard byte, so one overrun reports once.
    for (size_t i = c.capacity; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xA5) << "guard " << i - c.capacity;
    if (c.expect) {
      // Only the expected bytes are compared; the rest of the capacity may hold anything.
      EXPECT_TRUE(std::equal(c.expect->begin(), c.expect->end(), buf.begin()));
    }
  }
}

TEST_F(FileTest, APackedFileLongerThanItsDataStillLoadsWhole) {
  // A constant seed keeps the noise, and so the packed size, the same on every run. The 40 random
  // bytes do not shrink, so the packed file is longer than its data.
  std::mt19937 rng(4);
  Bytes noise(40);
  for (auto& b : noise) b = uint8_t(rng());
  Bytes rnc = packed(noise);
  ASSERT_GT(rnc.size(), noise.size());
  put("data/noise.dat", rnc);
  EXPECT_EQ(LqFileLengthRnc("data/noise.dat"), 40);
  Bytes buf(rnc.size() + 8, 0);
  // The buffer is the packed size plus 8, and the load still returns the unpacked 40 bytes.
  ASSERT_EQ(LqFileLoadAt("data/noise.dat", buf.data(), ULONG(buf.size())), 40);
  EXPECT_TRUE(std::equal(noise.begin(), noise.end(), buf.begin()));
}

TEST_F(FileTest, AnEmptyPackedFileLoadsAsItsOwnBytes) {
  Bytes rnc = packed({});
  ASSERT_GE(rnc.size(), 18u);
  put("data/none.dat", rnc);
  EXPECT_EQ(LqFileLengthRnc("data/none.dat"), 0);
  // Unpacking gives no bytes, so the load counts as one of plain data: the file's own length.
  Bytes buf(rnc.size() + 512, 0xA5);
  // LengthRnc reads 0, yet LoadAt returns the packed file's size and leaves its bytes unchanged in
  // the buffer.
  EXPECT_EQ(LqFileLoadAt("data/none.dat", buf.data(), ULONG(buf.size())), SLONG(rnc.size()));
  EXPECT_TRUE(std::equal(rnc.begin(), rnc.end(), buf.begin()));
}

TEST_F(FileTest, LoadAtRefusesCorruptPackedData) {
  Bytes data = sample(3000);
  Bytes rnc = packed(data);
  // Flipping one bit halfway through the packed data makes the unpack fail, giving -1 and a
  // decompression message naming the file.
  rnc[rnc.size() / 2] ^= 0x10;
  put("data/bad.dat", rnc);
  Bytes buf(3000 + 512);
  testing::internal::CaptureStderr();
  EXPECT_EQ(LqFileLoadAt("data/bad.dat", buf.data(), ULONG(buf.size())), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR decompressing data/bad.dat\n");
}

TEST_F(FileTest, SaveAtWritesANewFile) {
  put("out.dat", "a much longer old content");
  // SaveAt truncates: 3 bytes written over a longer file leave only "new". A missing directory
  // gives -1.
  EXPECT_EQ(LqFileSaveAt("out.dat", "new", 3), 3);
  EXPECT_EQ(text("out.dat"), "new");
  EXPECT_EQ(LqFileSaveAt("nodir\\out.dat", "new", 3), -1);
}

TEST_F(FileTest, DirectoriesAreCreatedEnteredAndRemoved) {
  char cwd[64];
  ASSERT_EQ(LqDirectoryCurrent(cwd, sizeof cwd), 1);
  EXPECT_STREQ(cwd, "");
  EXPECT_EQ(LqDirectoryCreate("levels"), 1);
  EXPECT_EQ(LqDirectoryExists("LEVELS"), 1);
  EXPECT_EQ(LqDirectoryCreate("levels\\custom"), 1);
  EXPECT_EQ(LqDirectoryChange("levels\\custom"), 1);
  ASSERT_EQ(LqDirectoryCurrent(cwd, sizeof cwd), 1);
  EXPECT_STREQ(cwd, "\\LEVELS\\CUSTOM");
  EXPECT_EQ(LqDirectoryCurrent(cwd, 14), -1);  // 14 characters need 15 bytes
  EXPECT_EQ(LqDirectoryChange("\\"), 1);
  EXPECT_EQ(LqDirectoryRemove("levels"), -1);  // not empty
  EXPECT_EQ(LqDirectoryRemove("levels\\custom"), 1);
  EXPECT_EQ(LqDirectoryExists("levels\\custom"), 0);
  put("afile", "x");
  EXPECT_EQ(LqDirectoryExists("afile"), 0);
  EXPECT_EQ(LqDirectoryChange("nowhere"), -1);
}

}  // namespace
