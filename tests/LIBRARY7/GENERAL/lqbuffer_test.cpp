// Tests of the file utilities: the shared buffered reader, string search, full paths and copies.
#include <cstring>
#include <string>

#include "LIBRARY7/GENERAL/lqbuffer.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"

namespace {

using BufferTest = LqMachineTest;

// Byte i is 'A' + i % 23, letters A to W repeating. The value at any offset is known, and a read
// shifted by one byte shows as a different letter.
std::string numbered(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char('A' + i % 23);
  return s;
}

TEST_F(BufferTest, TheSharedBufferIsSetLockedAndReleased) {
  static UBYTE mine[5000];
  EXPECT_EQ(LqBufferRelease(), -1);  // already the internal one
  // The default buffer is 4096 bytes. A 4095-byte buffer is refused and a 5000-byte one accepted,
  // and Set works only while the default is in place.
  EXPECT_EQ(LqBufferSet(mine, 4095), -1);
  ASSERT_EQ(LqBufferSet(mine, sizeof mine), 1);
  EXPECT_EQ(LqBufferSet(mine, sizeof mine), -1);  // only over the internal one
  void* b = nullptr;
  ULONG len = 0;
  ASSERT_EQ(LqBufferLock(&b, &len), 1);
  EXPECT_EQ(b, mine);
  EXPECT_EQ(len, 5000u);
  // Lock hands out the buffer once: a second Lock fails until Unlock, and Release fails while it
  // is locked.
  EXPECT_EQ(LqBufferLock(&b, &len), -1);
  EXPECT_EQ(LqBufferRelease(), -1);  // locked
  ASSERT_EQ(LqBufferUnlock(), 1);
  EXPECT_EQ(LqBufferUnlock(), -1);
  ASSERT_EQ(LqBufferRelease(), 1);
  ASSERT_EQ(LqBufferLock(&b, &len), 1);
  // Release puts back the 4096-byte default.
  EXPECT_EQ(len, 4096u);
  LqBufferUnlock();
}

TEST_F(BufferTest, TheReaderReadsSkipsAndStopsAtTheEnd) {
  std::string data = numbered(20000);
  put("big.dat", data);
  TqFileHandle h = LqFileOpen("big.dat", Lq_FILE_MODE_READ_ONLY);
  ASSERT_GE(h, 0);
  ASSERT_EQ(LqBufferFileSetup(h), 1);
  void* b;
  ULONG len;
  // The reader keeps the shared buffer locked from Setup until Reset.
  EXPECT_EQ(LqBufferLock(&b, &len), -1);  // the reader holds it
  char out[6000];
  ASSERT_EQ(LqBufferFileRead(out, 5000), 5000);  // across a refill
  EXPECT_EQ(std::string(out, 5000), data.substr(0, 5000));
  EXPECT_EQ(LqBufferFileReadByte(), UBYTE(data[5000]));
  ASSERT_EQ(LqBufferFileSkip(10), 1);  // inside what is held
  EXPECT_EQ(LqBufferFileReadByte(), UBYTE(data[5011]));
  // From 5012, skipping 9000 lands at 14012, past the bytes held, so the reader seeks and refills.
  ASSERT_EQ(LqBufferFileSkip(9000), 1);  // a whole buffer sought over, the rest read
  EXPECT_EQ(LqBufferFileReadByte(), UBYTE(data[14012]));
  // 14013 + 5987 = 20000, the file's end. After it, every read and skip returns -1.
  ASSERT_EQ(LqBufferFileRead(out, 5987), 5987);
  EXPECT_EQ(std::string(out, 5987), data.substr(14013));
  EXPECT_EQ(LqBufferFileReadByte(), -1);
  EXPECT_EQ(LqBufferFileRead(out, 1), -1);
  EXPECT_EQ(LqBufferFileSkip(1), -1);
  ASSERT_EQ(LqBufferFileReset(), 1);
  // Reset releases the buffer once, so a second Reset fails and Lock succeeds again.
  EXPECT_EQ(LqBufferFileReset(), -1);
  ASSERT_EQ(LqBufferLock(&b, &len), 1);
  LqBufferUnlock();
  LqFileClose(h);
}

TEST_F(BufferTest, TheReaderStopsWhenItsBufferIsTakenAway) {
  static UBYTE mine[8192];
  put("r.dat", numbered(10000));
  TqFileHandle h = LqFileOpen("r.dat", Lq_FILE_MODE_READ_ONLY);
  ASSERT_GE(h, 0);
  ASSERT_EQ(LqBufferSet(mine, sizeof mine), 1);
  ASSERT_EQ(LqBufferFileSetup(h), 1);
  EXPECT_EQ(LqBufferFileReadByte(), 'A');
  // Unlocked and released under it: the 8192 bytes it holds are not in the 4096-byte default.
  ASSERT_EQ(LqBufferUnlock(), 1);
  ASSERT_EQ(LqBufferRelease(), 1);
  char out[6000];
  // Every read and skip after the release gives -1, yet Reset still returns 1.
  EXPECT_EQ(LqBufferFileRead(out, 6000), -1);
  EXPECT_EQ(LqBufferFileReadByte(), -1);
  EXPECT_EQ(LqBufferFileSkip(5000), -1);
  EXPECT_EQ(LqBufferFileReset(), 1);
  LqFileClose(h);
}

TEST_F(BufferTest, StringSearchFindsOffsetsAndKeepsThePosition) {
  std::string data = numbered(1000) + "\nTarget line\n" + numbered(700) + "target" + numbered(10);
  put("s.txt", data);
  TqFileHandle h = LqFileOpen("s.txt", Lq_FILE_MODE_READ_ONLY);
  ASSERT_GE(h, 0);
  UBYTE buf[256];
  struct Case {
    const char* what;
    ULONG flags;
    SLONG expect;
  };
  // upper is the offset just after the first line feed. lower is 1000, plus 13 for the line feed
  // and "Target line", plus 700. Without IGNORE_CASE, lowercase target matches only at lower.
  const SLONG upper = 1001, lower = SLONG(1000 + 13 + 700);
  const Case cases[] = {{"target", 0, lower},
                        {"target", Lq_SEARCH_IGNORE_CASE, upper},
                        {"Target", Lq_SEARCH_LINE_START, upper},
                        {"target", Lq_SEARCH_LINE_START | Lq_SEARCH_IGNORE_CASE, upper},
                        {"line\nABC", 0, 1008},
                        // Only after a line feed: the file's first line does not count.
                        {"ABCD", Lq_SEARCH_LINE_START, 1013},
                        {"absent", 0, -2}};
  LqFileSeek(h, 0, Lq_FILE_SEEK_BEGINNING);
  for (const Case& c : cases) {
    EXPECT_EQ(LqFileStringSearch(h, c.what, buf, sizeof buf, c.flags), c.expect) << c.what << " " << c.flags;
    // Each search returns an offset from the start of the file, or -2 when nothing is found, and
    // leaves the handle's position unchanged.
    EXPECT_EQ(LqFilePosition(h), 0);
  }
  // From the current position on, and the match straddling the buffer's refills.
  LqFileSeek(h, 1002, Lq_FILE_SEEK_BEGINNING);
  // From 1002 the match at upper has been passed, so even ignoring case the first match is at
  // lower.
  EXPECT_EQ(LqFileStringSearch(h, "target", buf, sizeof buf, Lq_SEARCH_IGNORE_CASE), lower);
  EXPECT_EQ(LqFilePosition(h), 1002);
  // A 129-character search string gives -4, and a 255-byte work buffer gives -3.
  EXPECT_EQ(LqFileStringSearch(h, std::string(129, 'a').c_str(), buf, sizeof buf, 0), -4);
  EXPECT_EQ(LqFileStringSearch(h, "a", buf, 255, 0), -3);
  LqFileClose(h);
  // A closed handle gives -1.
  EXPECT_EQ(LqFileStringSearch(h, "a", buf, sizeof buf, 0), -1);
}

TEST_F(BufferTest, MakeFullPathJoinsWithBackslashesWithinTheLength) {
  char buf[64];
  ASSERT_EQ(LqFileMakeFullPath(0, "data", "x.dat", buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "data\\x.dat");
  ASSERT_EQ(LqFileMakeFullPath(0, "data\\", "x.dat", buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "data\\x.dat");
  ASSERT_EQ(LqFileMakeFullPath(0, "data/", "x.dat", buf, sizeof buf), 1);  // only a backslash ends it
  EXPECT_STREQ(buf, "data/\\x.dat");
  // A null directory gives the file name alone.
  ASSERT_EQ(LqFileMakeFullPath(0, nullptr, "x.dat", buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "x.dat");
  ASSERT_EQ(LqDirectoryCreate("game"), 1);
  ASSERT_EQ(LqDirectoryChange("game"), 1);
  char cwd[32];
  ASSERT_EQ(LqDirectoryCurrent(cwd, sizeof cwd), 1);
  // With 1 as the first argument, the current directory goes in front. With 0, the path is built
  // from the arguments only.
  ASSERT_EQ(LqFileMakeFullPath(1, "save", "s.sav", buf, sizeof buf), 1);
  EXPECT_EQ(std::string(buf), std::string(cwd) + "\\save\\s.sav");
  // "data\x.dat" is 10 characters: 11 bytes fit, 10 do not.
  EXPECT_EQ(LqFileMakeFullPath(0, "data", "x.dat", buf, 11), 1);
  EXPECT_EQ(LqFileMakeFullPath(0, "data", "x.dat", buf, 10), -1);
}

TEST_F(BufferTest, CopyCopiesWholeFilesOnly) {
  std::string data = numbered(3000);
  put("from.dat", data);
  ASSERT_EQ(LqFileCopy("from.dat", "to.dat"), 1);
  EXPECT_EQ(text("to.dat"), data);
  put("empty.dat", "");
  // An empty source gives an empty copy. A missing source or a missing target directory gives -1.
  ASSERT_EQ(LqFileCopy("empty.dat", "to.dat"), 1);
  EXPECT_EQ(text("to.dat"), "");
  EXPECT_EQ(LqFileCopy("missing.dat", "to2.dat"), -1);
  EXPECT_EQ(LqFileCopy("from.dat", "nodir\\to.dat"), -1);
}

}  // namespace
