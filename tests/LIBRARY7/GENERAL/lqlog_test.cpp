// Tests of log files and the error log. The headless machine starts at 1 June 1996, 12:00:00,
// and its clock moves one hundredth a read, so every stamp here reads that date and time.
#include <cstring>
#include <string>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/GENERAL/lqlog.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"

namespace {

// Resets the error log after each test, because a second LqErrorLogSetup is refused while one is
// active.
class LogTest : public LqMachineTest {
 protected:
  void TearDown() override {
    LqErrorLogReset();
    LqMachineTest::TearDown();
  }
};

TEST_F(LogTest, SetupChecksFlagsAndNameAndClearsTheRecord) {
  TqLog log;
  // Fills the record with 0x55 so that any field the setup leaves alone would show.
  std::memset(&log, 0x55, sizeof log);
  EXPECT_EQ(LqLogSetup(&log, "a.log", 0), -1);
  EXPECT_EQ(log.Initialised, 0);  // cleared even when refused
  // Flags 3 sets both 1 and 2 and is refused, while 2 | 4 below is accepted.
  EXPECT_EQ(LqLogSetup(&log, "a.log", 3), -1);
  // A name of 145 characters is refused and one of 144 is accepted.
  EXPECT_EQ(LqLogSetup(&log, std::string(145, 'x').c_str(), 1), -1);
  EXPECT_EQ(LqLog(&log, "x"), -1);
  EXPECT_EQ(LqLogSetup(&log, std::string(144, 'x').c_str(), 1), 1);
  EXPECT_EQ(LqLogSetup(&log, "a.log", 2 | 4), 1);
  EXPECT_STREQ(log.Filename, "a.log");
  EXPECT_EQ(log.Flags, 6u);
  EXPECT_EQ(log.Created, 0);
}

TEST_F(LogTest, NewLogWithTimeHeaderTruncatesOnlyAtItsFirstEntry) {
  put("run.log", "left from the last run\n");
  TqLog log;
  ASSERT_EQ(LqLogSetup(&log, "run.log", 1 + 4 + 32), 1);
  EXPECT_EQ(text("run.log"), "left from the last run\n");  // nothing happens before an entry
  ASSERT_EQ(LqLog(&log, "first %d\n", 1), 1);
  ASSERT_EQ(LqLog(&log, "second\n"), 1);
  // The old text is gone: the first entry truncated the file and wrote the header before itself.
  EXPECT_EQ(text("run.log"), "LOG CREATED  @ 12:00:00\n\nfirst 1\nsecond\n");
  EXPECT_EQ(log.Created, 1);
}

TEST_F(LogTest, HeadersAndStampsFollowTheFlags) {
  struct Case {
    ULONG flags;
    bool exists;
    const char* expect;
  };
  // Read from the expected texts: 1 replaces an existing file and 2 appends to it. 4 writes a
  // created header only on a new or replaced file, 8 writes an appended header only when
  // appending, 16 and 32 add the date and time to a header, and 64 and 128 stamp each entry.
  const Case cases[] = {
      {1 + 4 + 16 + 32, false, "LOG CREATED  @ 12:00:00  1-06-1996\n\nentry\n"},
      {1 + 4 + 16, true, "LOG CREATED   @ 1-06-1996\n\nentry\n"},
      {1 + 4, true, "LOG CREATED\n\nentry\n"},
      {1, true, "entry\n"},
      {2 + 4, false, "LOG CREATED\n\nentry\n"},
      {2 + 4, true, "old\nentry\n"},
      {2 + 8 + 32, true, "old\n\nLOG APPENDED  @ 12:00:00\n\nentry\n"},
      {2 + 8, false, "\nLOG APPENDED\n\nentry\n"},
      {1 + 8, true, "entry\n"},
      {1 + 64, false, "01-06-1996 entry\n"},
      {1 + 128, false, "12:00:00 entry\n"},
      {1 + 64 + 128, false, "01-06-1996 12:00:00 entry\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // Each case starts from a missing file or from one holding "old".
    std::filesystem::remove(host("t.log"));
    if (c.exists) put("t.log", "old\n");
    TqLog log;
    ASSERT_EQ(LqLogSetup(&log, "t.log", c.flags), 1);
    ASSERT_EQ(LqLog(&log, "entry\n"), 1);
    EXPECT_EQ(text("t.log"), c.expect);
  }
}

TEST_F(LogTest, PrefixSuspensionCloseAndDelete) {
  TqLog log;
  ASSERT_EQ(LqLogSetup(&log, "p.log", 2), 1);
  EXPECT_EQ(LqLogSetPrefix(&log, std::string(33, 'p').c_str()), -1);
  ASSERT_EQ(LqLogSetPrefix(&log, "[kal] "), 1);
  ASSERT_EQ(LqLog(&log, "one\n"), 1);
  ASSERT_EQ(LqLogSuspend(&log), 1);
  // While suspended, an entry still returns 1 but writes nothing.
  EXPECT_EQ(LqLog(&log, "dropped\n"), 1);
  ASSERT_EQ(LqLogRestart(&log), 1);
  ASSERT_EQ(LqLogSetPrefix(&log, nullptr), 1);
  ASSERT_EQ(LqLog(&log, "two\n"), 1);
  EXPECT_EQ(text("p.log"), "[kal] one\ntwo\n");

  ASSERT_EQ(LqLogDelete(&log), 1);
  EXPECT_FALSE(std::filesystem::exists(host("p.log")));
  // Delete removes the file once. Close still succeeds after it, and every call after Close
  // returns -1.
  EXPECT_EQ(LqLogDelete(&log), -1);
  ASSERT_EQ(LqLogClose(&log), 1);
  EXPECT_EQ(LqLogClose(&log), -1);
  EXPECT_EQ(LqLogSuspend(&log), -1);
  EXPECT_EQ(LqLogRestart(&log), -1);
  EXPECT_EQ(LqLogSetPrefix(&log, "x"), -1);
  EXPECT_EQ(LqLog(&log, "x"), -1);
}

TEST_F(LogTest, AnUnwritableLogReportsFailure) {
  TqLog log;
  // The setup succeeds even though the directory does not exist: the failure comes only when the
  // first entry is written.
  ASSERT_EQ(LqLogSetup(&log, "nodir\\x.log", 1), 1);
  EXPECT_EQ(LqLog(&log, "x"), -1);
}

TEST_F(LogTest, ErrorLogIsSilentUntilSetUp) {
  EXPECT_EQ(LqErrorLog("ERROR decompressing %s\n", "a.dat"), -1);
  EXPECT_EQ(LqErrorLogReset(), -1);
  // Nothing is created before the error log is set up.
  EXPECT_TRUE(std::filesystem::is_empty(root_));
}

TEST_F(LogTest, ErrorLogWritesAFullPathWithHeaderAndPrefix) {
  ASSERT_EQ(LqDirectoryCreate("logs"), 1);
  ASSERT_EQ(LqErrorLogSetup("logs", nullptr, Lq_ERROR_LOG_NEW), 1);
  EXPECT_EQ(LqErrorLogSetup("logs", nullptr, Lq_ERROR_LOG_NEW), -1);
  ASSERT_EQ(LqErrorLog("bad %s", "thing"), 1);
  EXPECT_EQ(text("logs/ERROR.LOG"), "LOG CREATED  @ 12:00:00  1-06-1996\n\nError: bad thing\n");
  ASSERT_EQ(LqErrorLogReset(), 1);

  // Appending to the existing file writes no header.
  ASSERT_EQ(LqErrorLogSetup("logs\\", "ERROR.LOG", Lq_ERROR_LOG_APPEND), 1);
  ASSERT_EQ(LqErrorLog("again"), 1);
  EXPECT_EQ(text("logs/ERROR.LOG"), "LOG CREATED  @ 12:00:00  1-06-1996\n\nError: bad thing\nError: again\n");
}

TEST_F(LogTest, LongErrorMessagesAreCutTo511CharactersWithTheLineFeed) {
  ASSERT_EQ(LqErrorLogSetup(nullptr, "e.log", Lq_ERROR_LOG_NEW), 1);
  std::string longText(2000, 'z');
  ASSERT_EQ(LqErrorLog("%s", longText.c_str()), 1);
  std::string written = text("e.log");
  std::string header = "LOG CREATED  @ 12:00:00  1-06-1996\n\nError: ";
  ASSERT_EQ(written.substr(0, header.size()), header);
  // After "Error: " the message is cut to 510 characters, and a line feed is added even though the
  // format had none.
  EXPECT_EQ(written.substr(header.size()), std::string(510, 'z') + "\n");
}

}  // namespace
