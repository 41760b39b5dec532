// Tests of data-load lists: plain and packed files, "*" allocations, failures with their console
// messages (without waiting when nobody can press Return), and freeing.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBRARY7/GENERAL/lqdata.h"
#include "platform/memory.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"
#include "tools/lib/rnc_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fixture for data-load lists on the machine fixture, with helpers that build list entries, sample
// file contents and packed copies of them.
class DataTest : public LqMachineTest {
 protected:
  void SetUp() override {
    LqMachineTest::SetUp();
    // Standard input that is no terminal: a failed entry must not wait for Return.
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    // Clears any file-name hook so each test starts with names used as given;
    // TheFileNameHookChoosesWhatIsLoaded sets one and depends on this reset.
    LqDataLoadSetModifyFilenameFunction(nullptr);
  }
  // Builds a value-initialised entry, so a name shorter than FName keeps a zero after it. At most
  // sizeof FName bytes are copied. The end pointer, length and flags default to null and zero.
  static TqLoadFiles entry(const char* name, void** start, void** end = nullptr, ULONG length = 0, UWORD flags = 0) {
    TqLoadFiles e{};
    std::memcpy(e.FName, name, std::min(std::strlen(name), sizeof e.FName));  // a full name has no NUL
    e.Start = start;
    e.SEnd = end;
    e.SLength = length;
    e.Flags = flags;
    return e;
  }
  // Letters 'a' to 'm' in a cycle of 13, shifted by salt so that files differ; for salt 1 the
  // bytes start 'b', 'i', 'c'.
  static Bytes sample(size_t n, int salt) {
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(uint8_t((i * 7 + salt) % 13 + 'a'));
    return b;
  }
  // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value; on
  // failure the test still goes on with whatever was written to out.
  static Bytes packed(const Bytes& data) {
    Bytes out;
    EXPECT_TRUE(tools::rncPack(data.data(), data.size(), out));
    return out;
  }
};

TEST_F(DataTest, StarEntriesOnlyAllocateZeroedMemory) {
  void* scratch = nullptr;
  void* scratchEnd = nullptr;
  void* low = nullptr;
  TqLoadFiles list[] = {entry("*SCRATCH", &scratch, &scratchEnd, 8192),
                        entry("*LOW", &low, nullptr, 100, Lq_DATA_LOW_MEMORY), entry("!", nullptr)};
  ASSERT_EQ(LqDataLoadAll(list), 0);
  ASSERT_NE(scratch, nullptr);
  EXPECT_EQ(scratchEnd, static_cast<UBYTE*>(scratch) + 8192);
  EXPECT_EQ(list[0].SLength, 8192u);
  auto* s = static_cast<UBYTE*>(scratch);
  // Every byte of the allocation is checked, not a sample.
  for (int i = 0; i < 8192; ++i) ASSERT_EQ(s[i], 0) << i;
  // The plain entry is expected in extended memory and the Lq_DATA_LOW_MEMORY entry below the end
  // of conventional memory.
  EXPECT_GE(pc::memLinear(scratch), pc::kExtendedBase);
  EXPECT_LT(pc::memLinear(low), pc::kConventionalEnd);
  EXPECT_TRUE(std::filesystem::is_empty(root_));  // no file was looked at or made
  // The tally counts the 100-byte low request as 112.
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesUsed, 8192u + 112u);
}

TEST_F(DataTest, PlainAndPackedFilesLoadWithTheirLengths) {
  Bytes plain = sample(3000, 1), inner = sample(20000, 2);
  put("data/plain.dat", plain);
  put("data/packed.dat", packed(inner));
  void *a = nullptr, *aEnd = nullptr, *b = nullptr, *bEnd = nullptr;
  // The second name uses a backslash and capitals, yet it must find data/packed.dat. The list ends
  // with an empty name here and with "!" in the test above.
  TqLoadFiles list[] = {entry("data/plain.dat", &a, &aEnd), entry("data\\PACKED.DAT", &b, &bEnd, 0, Lq_DATA_LOW_MEMORY),
                        entry("", nullptr)};
  ASSERT_EQ(LqDataLoadAll(list), 0);
  EXPECT_EQ(list[0].SLength, 3000u);
  EXPECT_EQ(aEnd, static_cast<UBYTE*>(a) + 3000);
  EXPECT_EQ(std::memcmp(a, plain.data(), plain.size()), 0);
  // For a packed file SLength is the unpacked size, 20000, not the size on disk.
  EXPECT_EQ(list[1].SLength, 20000u);
  EXPECT_EQ(bEnd, static_cast<UBYTE*>(b) + 20000);
  EXPECT_EQ(std::memcmp(b, inner.data(), inner.size()), 0);
  EXPECT_LT(pc::memLinear(b), pc::kConventionalEnd);
  // Each buffer has room to unpack in place: the length plus 512.
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesUsed, 3512u + 20512u);
}

TEST_F(DataTest, FailuresAreReportedAndTheRestStillLoads) {
  put("data/good.dat", sample(100, 3));
  put("data/empty.dat", "");
  // missingEnd starts non-null and the entry asks for 77 bytes, so the test can see the failed
  // entry reset both to null and zero.
  void *good = nullptr, *missing = reinterpret_cast<void*>(1), *empty = nullptr, *huge = nullptr;
  void* missingEnd = reinterpret_cast<void*>(1);
  TqLoadFiles list[] = {entry("data/missing.dat", &missing, &missingEnd, 77), entry("data/good.dat", &good),
                        entry("data/empty.dat", &empty), entry("*HUGE", &huge, nullptr, 0x7FFFFFFF),
                        entry("", nullptr)};
  missing = nullptr;  // the list is freed first: a stale pointer would be handed to the allocator
  testing::internal::CaptureStdout();
  // The result counts the failed entries: missing, empty and *HUGE give 3. The good file between
  // them still loads.
  EXPECT_EQ(LqDataLoadAll(list), 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: File data/missing.dat.\nPress return to continue\n"
            "ERROR: File data/empty.dat.\nPress return to continue\n"
            "ERROR: Allocation *HUGE.\nPress return to continue\n");
  EXPECT_NE(good, nullptr);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(missingEnd, nullptr);
  EXPECT_EQ(list[0].SLength, 0u);
  EXPECT_EQ(empty, nullptr);
  EXPECT_EQ(huge, nullptr);
  // Only the good file is counted: its 100 bytes plus 512 room to unpack.
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesUsed, 612u);
}

TEST_F(DataTest, AFailedLoadFreesWhatItAllocated) {
  Bytes rnc = packed(sample(4000, 4));
  // Flips one byte inside the packed stream so that unpacking fails after the buffer has been
  // allocated.
  rnc[40] ^= 0xFF;
  put("data/corrupt.dat", rnc);
  void* p = nullptr;
  TqLoadFiles e = entry("data/corrupt.dat", &p);
  ASSERT_EQ(LqMemorySetup(), 1);
  testing::internal::CaptureStderr();
  // A single LqDataLoad reports the failure with Lq_DATA_ERROR_FILE and writes its message to
  // stderr, not stdout.
  EXPECT_EQ(LqDataLoad(&e), Lq_DATA_ERROR_FILE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR decompressing data/corrupt.dat\n");
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(e.SLength, 0u);
  // The buffer allocated for unpacking was returned, so the tally is back to zero.
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesUsed, 0u);
}

TEST_F(DataTest, ReloadingAndFreeingReturnTheBuffers) {
  put("data/a.dat", sample(1000, 5));
  void *a = nullptr, *s = nullptr;
  TqLoadFiles list[] = {entry("data/a.dat", &a), entry("*S", &s, nullptr, 64), entry("", nullptr),
                        entry("data/a.dat", &s)};  // past the end marker: never touched
  ASSERT_EQ(LqDataLoadAll(list), 0);
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesUsed, 1512u + 64u);
  ASSERT_EQ(LqDataLoad(&list[0]), 1);  // the old buffer goes first
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesUsed, 1512u + 64u);
  // Loading the whole list again frees each buffer before loading into it, so the total stays at
  // 1576.
  ASSERT_EQ(LqDataLoadAll(list), 0);
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesUsed, 1512u + 64u);
  // Freeing the list nulls every pointer and brings the tally back to zero.
  EXPECT_EQ(LqDataFreeAll(list), 1);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(_lqMemoryAvailable.TotalBytesUsed, 0u);
  EXPECT_EQ(LqDataFree(&list[0]), 1);  // already free
}

TEST_F(DataTest, TheFileNameHookChoosesWhatIsLoaded) {
  put("cd/data/x.dat", "from the cd");
  // The hook receives the entry name and writes the name to open into out, bounded by size. Here
  // "data/x.dat" becomes "cd\data/x.dat", which must reach the host file cd/data/x.dat.
  LqDataLoadSetModifyFilenameFunction([](const CBYTE* name, CBYTE* out, ULONG size) {
    std::snprintf(out, size, "cd\\%s", name);
  });
  void* p = nullptr;
  TqLoadFiles e = entry("data/x.dat", &p);
  ASSERT_EQ(LqDataLoad(&e), 1);
  EXPECT_EQ(std::memcmp(p, "from the cd", 11), 0);
  LqDataLoadSetModifyFilenameFunction(nullptr);
  // Without the hook the name is used as given, and no data/x.dat exists at the root.
  EXPECT_EQ(LqDataLoad(&e), Lq_DATA_ERROR_FILE);
}

// With all 28 bytes of FName used, the loader has to stop at the field size rather than at a
// terminator.
TEST_F(DataTest, ANameFillingAllTwentyEightBytesIsUsedWhole) {
  const char* name = "data/sub/deeper/abcdefgh.dat";  // 28 characters, no terminator in FName
  ASSERT_EQ(std::strlen(name), 28u);
  put(name, "x");
  void* p = nullptr;
  TqLoadFiles e = entry(name, &p);
  EXPECT_EQ(LqDataLoad(&e), 1);
  EXPECT_EQ(e.SLength, 1u);
}

}  // namespace
