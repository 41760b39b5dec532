// The test run's cache of placeholder data: written once for a key, then copied over each folder
// as the writer would have written it; without the setting, the writer itself runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/data_cache.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool putFile(const fs::path& p, const std::string& text) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary);
  out << text;
  return !ec && bool(out);
}

// A writer of a small tree (a file at the top, one in a folder, and an empty folder) that counts
// its calls in a file of the test's own, so that calls made in other processes count too.
struct CountingWriter {
  fs::path counter;
  std::string text = "placeholder";
  bool fails = false;
  int extraFiles = 0;  // files besides, to make the writing last
  bool operator()(const std::string& folder) const {
    std::ofstream(counter, std::ios::app) << folder << '\n';
    std::error_code ec;
    fs::create_directories(fs::path(folder) / "save", ec);
    for (int i = 0; i < extraFiles; ++i)
      if (!putFile(fs::path(folder) / "more" / std::to_string(i), text)) return false;
    return !fails && putFile(fs::path(folder) / "top.dat", text) &&
           putFile(fs::path(folder) / "data" / "bank.anb", text + " bank") && fs::is_directory(fs::path(folder) / "save");
  }
  std::vector<std::string> calls() const {
    std::vector<std::string> lines;
    std::ifstream in(counter);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// Each case runs with the cache setting of its own choice, the run's own one put back after it.
class DataCache : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.valid());
    if (const char* v = std::getenv(testsupport::kDataCacheSetting)) saved = v;
    cache = scratch.path() / "cache";
    ::setenv(testsupport::kDataCacheSetting, cache.c_str(), 1);
    writer.counter = scratch.path() / "calls";
  }
  void TearDown() override {
    if (saved)
      ::setenv(testsupport::kDataCacheSetting, saved->c_str(), 1);
    else
      ::unsetenv(testsupport::kDataCacheSetting);
  }
  fs::path folder(const char* name) const { return scratch.path() / name; }
  static void expectTree(const fs::path& f, const std::string& text) {
    EXPECT_EQ(readFile(f / "top.dat"), text);
    EXPECT_EQ(readFile(f / "data" / "bank.anb"), text + " bank");
    EXPECT_TRUE(fs::is_directory(f / "save"));
  }
  testsupport::TempFolder scratch;
  std::optional<std::string> saved;
  fs::path cache;
  CountingWriter writer;
};

TEST_F(DataCache, WithoutTheSettingTheWriterWritesIntoTheFolder) {
  for (const char* value : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
    if (value)
      ::setenv(testsupport::kDataCacheSetting, value, 1);
    else
      ::unsetenv(testsupport::kDataCacheSetting);
    fs::remove(writer.counter);
    ASSERT_TRUE(testsupport::writeOnce("tree", writer, folder("a").string()));
    EXPECT_EQ(writer.calls(), std::vector<std::string>{folder("a").string()});
    expectTree(folder("a"), "placeholder");
  }
  EXPECT_FALSE(fs::exists(cache));
}

TEST_F(DataCache, TheWriterRunsOnceAndEveryFolderGetsTheSameTree) {
  ASSERT_TRUE(testsupport::writeOnce("tree", writer, folder("a").string()));
  ASSERT_TRUE(testsupport::writeOnce("tree", writer, folder("b").string()));
  // The one call wrote into the cache's own folder, not into the caller's.
  ASSERT_EQ(writer.calls().size(), 1u);
  EXPECT_EQ(fs::path(writer.calls()[0]).parent_path(), cache);
  expectTree(folder("a"), "placeholder");
  expectTree(folder("b"), "placeholder");
  // Another key is another tree, written by its own writer.
  CountingWriter other = writer;
  other.text = "other";
  ASSERT_TRUE(testsupport::writeOnce("other", other, folder("c").string()));
  EXPECT_EQ(writer.calls().size(), 2u);
  expectTree(folder("c"), "other");
  // Nothing of the writing is left in the cache besides the trees and their locks.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(cache)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".other.lock", ".tree.lock", "other", "tree"}));
}

// As the writer does: the files it writes are replaced (also one a test changed or made read-only),
// the folder's other files stay, and no temporary file is left beside them.
TEST_F(DataCache, TheCopyReplacesTheWritersFilesAndKeepsTheOthers) {
  const fs::path a = folder("a");
  ASSERT_TRUE(putFile(a / "top.dat", "changed by a test, and longer than the placeholder"));
  ASSERT_TRUE(putFile(a / "data" / "bank.anb", "x"));
  ASSERT_EQ(::chmod((a / "data" / "bank.anb").c_str(), 0444), 0);
  ASSERT_TRUE(putFile(a / "data" / "mine.sav", "the player's"));
  ASSERT_TRUE(testsupport::writeOnce("tree", writer, a.string()));
  expectTree(a, "placeholder");
  EXPECT_EQ(readFile(a / "data" / "mine.sav"), "the player's");
  EXPECT_FALSE(fs::exists(a / "top.dat.tmp"));
  EXPECT_FALSE(fs::exists(a / "data" / "bank.anb.tmp"));
  // A folder not there yet is made.
  ASSERT_TRUE(testsupport::writeOnce("tree", writer, (a / "deeper" / "still").string()));
  expectTree(a / "deeper" / "still", "placeholder");
  EXPECT_EQ(writer.calls().size(), 1u);
}

// A writer that fails caches nothing: it is called again on the caller's folder (its message then
// names that one), the failure is reported, and a later caller tries afresh.
TEST_F(DataCache, AFailingWriterIsReportedAndLeavesNoTree) {
  writer.fails = true;
  EXPECT_FALSE(testsupport::writeOnce("tree", writer, folder("a").string()));
  ASSERT_EQ(writer.calls().size(), 2u);
  EXPECT_EQ(writer.calls()[1], folder("a").string());
  EXPECT_FALSE(fs::exists(cache / "tree"));
  writer.fails = false;
  ASSERT_TRUE(testsupport::writeOnce("tree", writer, folder("b").string()));
  expectTree(folder("b"), "placeholder");
}

// A copy that cannot be made (a file stands where the tree's folder goes) falls back on the writer
// itself, which then fails there as it would have without the cache.
TEST_F(DataCache, ACopyThatCannotBeMadeIsLeftToTheWriter) {
  ASSERT_TRUE(testsupport::writeOnce("tree", writer, folder("a").string()));
  ASSERT_TRUE(putFile(folder("b") / "data", "a file in the folder's place"));
  EXPECT_FALSE(testsupport::writeOnce("tree", writer, folder("b").string()));
  ASSERT_EQ(writer.calls().size(), 2u);
  EXPECT_EQ(writer.calls()[1], folder("b").string());
}

// Programs started together for the same key (all wait for one signal, the end of a pipe): one
// writes, the others wait for its tree.
TEST_F(DataCache, ProgramsStartedTogetherWriteTheTreeOnce) {
  constexpr int kPrograms = 6;
  writer.extraFiles = 300;
  int gun[2];
  ASSERT_EQ(::pipe(gun), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kPrograms; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(gun[1]);
      char c;
      while (::read(gun[0], &c, 1) > 0) {
      }
      const std::string mine = folder(("p" + std::to_string(i)).c_str()).string();
      const bool ok = testsupport::writeOnce("tree", writer, mine) && readFile(fs::path(mine) / "top.dat") == "placeholder";
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(gun[0]);
  ::close(gun[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(writer.calls().size(), 1u);
  for (int i = 0; i < kPrograms; ++i) expectTree(folder(("p" + std::to_string(i)).c_str()), "placeholder");
}

}  // namespace
