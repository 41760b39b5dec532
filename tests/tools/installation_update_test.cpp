// Bringing an installation up to date from a fresh tree, on small trees written by hand: the
// generator's own files are renewed, the player's are kept byte for byte, a level's file and header
// go together, an installation without a record keeps everything and says so once, and a damaged
// record vouches for nothing; an update that fails or is cut short leaves the rest to the next run,
// and the run's own temporary files never take the place of a player's.
#include "tools/lib/installation_update.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "tests/support/temp_folder.h"
#include "tools/lib/generated_record.h"

namespace fs = std::filesystem;

namespace {

using Tree = std::map<std::string, std::string>;

class InstallationUpdate : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }

  static void put(const fs::path& at, const std::string& bytes) {
    fs::create_directories(at.parent_path());
    std::ofstream(at, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string read(const fs::path& at) {
    std::ifstream in(at, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A fresh tree of the generator's files, in a folder of its own.
  fs::path fresh(const Tree& files) {
    const fs::path at = folder_.path() / ("fresh" + std::to_string(++trees_));
    for (const auto& [rel, bytes] : files) put(at / rel, bytes);
    return at;
  }
  bool update(const Tree& files, const std::string& generator, tools::UpdateCounts* counts = nullptr) {
    return tools::updateInstallation(root(), fresh(files), generator, counts);
  }
  fs::path root() const { return folder_.path() / "install"; }
  std::string in(const std::string& rel) const { return read(root() / rel); }
  bool there(const std::string& rel) const { return fs::exists(root() / rel); }

  // Every file of the installation with its bytes, inode and change time: what a run that changes
  // nothing leaves as it was.
  struct Seen {
    std::string bytes;
    ino_t inode;
    long long changed;
    bool operator==(const Seen&) const = default;
  };
  std::map<std::string, Seen> snapshot() const {
    std::map<std::string, Seen> out;
    for (const auto& e : fs::recursive_directory_iterator(root())) {
      struct stat st {};
      ::lstat(e.path().c_str(), &st);
      out[fs::relative(e.path(), root()).string()] =
          Seen{e.is_regular_file() ? read(e.path()) : "", st.st_ino, st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
    }
    return out;
  }

  testsupport::TempFolder folder_{"install_update_"};
  int trees_ = 0;
};

const Tree kFirst = {
    {"config.ini", "config 1"},          {"sound.ini", "sound 1"},
    {"data/a.dat", "a 1"},               {"data/b.dat", "b 1"},
    {"levels/plr2.dat", "personality 1"}, {"levels/cust001.dat", "custom level 1, 1"},
    {"levels/hdrcu1.dat", "its header, 1"}, {"levels/conq002.dat", "campaign level 2, 1"},
    {"levels/hdrco2.dat", "its header, 1"}, {"levels/cust003.dat", "custom level 3, 1"},
    {"levels/hdrcu3.dat", "its header, 1"},
};

// The next version: every file's bytes differ, and it writes two more (a level and a data file).
Tree nextVersion() {
  Tree t;
  for (const auto& [rel, bytes] : kFirst) t[rel] = bytes.substr(0, bytes.size() - 1) + "2";
  t["levels/cust004.dat"] = "custom level 4, 2";
  t["levels/hdrcu4.dat"] = "its header, 2";
  t["data/new.dat"] = "new 2";
  return t;
}

TEST_F(InstallationUpdate, ANewVersionRenewsTheGeneratorsFilesAndKeepsEveryFileThePlayerChangedOrMade) {
  tools::UpdateCounts counts;
  ASSERT_TRUE(update(kFirst, "one", &counts));
  EXPECT_EQ(counts.written, 11);
  for (const auto& [rel, bytes] : kFirst) EXPECT_EQ(in(rel), bytes) << rel;

  // The player changes a data file, the settings and a personality, saves custom level 1 in the
  // editor (its file only differs: the header is the generator's), changes campaign level 2's
  // header only, saves a game, makes custom level 4 before the version that writes it, and
  // deletes a file of the generator's.
  const Tree players = {
      {"data/b.dat", "b, the player's"},         {"config.ini", "config, the player's"},
      {"levels/plr2.dat", "my personality"},     {"levels/cust001.dat", "custom level 1, the player's"},
      {"levels/hdrco2.dat", "a header, the player's"}, {"save/save0.sav", "a saved game"},
      {"levels/cust004.dat", "custom level 4, the player's"},
  };
  for (const auto& [rel, bytes] : players) put(root() / rel, bytes);
  fs::remove(root() / "data/a.dat");

  const Tree next = nextVersion();
  ASSERT_TRUE(update(next, "two", &counts));
  for (const auto& [rel, bytes] : players) EXPECT_EQ(in(rel), bytes) << rel << " is the player's";
  // A level goes with its header: the half the player left as it was stays with the other.
  EXPECT_EQ(in("levels/hdrcu1.dat"), "its header, 1");
  EXPECT_EQ(in("levels/conq002.dat"), "campaign level 2, 1");
  EXPECT_FALSE(there("levels/hdrcu4.dat")) << "no header is written beside the player's level";
  // The generator's own files, and the ones missing, are the new version's.
  for (const char* rel : {"sound.ini", "data/a.dat", "data/new.dat", "levels/cust003.dat", "levels/hdrcu3.dat"})
    EXPECT_EQ(in(rel), next.at(rel)) << rel;
  EXPECT_EQ(counts.renewed, 3);
  EXPECT_EQ(counts.written, 2);
  EXPECT_EQ(counts.kept, 8);

  // A second run changes nothing, the record included; so does a run of another generator that
  // writes the same bytes, but for the record's line naming it.
  const auto before = snapshot();
  ASSERT_TRUE(update(next, "two", &counts));
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(counts.renewed + counts.written, 0);
  ASSERT_TRUE(update(next, "three", &counts));
  auto after = snapshot();
  EXPECT_NE(after["makedata.sum"].bytes, before.at("makedata.sum").bytes);
  after.erase("makedata.sum");
  auto without = before;
  without.erase("makedata.sum");
  EXPECT_TRUE(after == without);

  // What the player keeps stays theirs in every later version, also once it holds the bytes of an
  // earlier one again; the generator's renewed files go on being renewed.
  put(root() / "data/b.dat", "b 1");
  Tree third = next;
  for (auto& [rel, bytes] : third) bytes += "+";
  ASSERT_TRUE(update(third, "four", &counts));
  EXPECT_EQ(in("data/b.dat"), "b 1");
  EXPECT_EQ(in("levels/cust001.dat"), "custom level 1, the player's");
  EXPECT_EQ(in("levels/cust003.dat"), "custom level 3, 2+");
  EXPECT_EQ(in("data/new.dat"), "new 2+");
}

// The game's file layer reads names without regard to case: a level the editor saved as
// "CUST005.DAT" where none was is the level the game loads, and the generator writes no
// "cust005.dat" beside it. A folder where the generator writes a file is the player's too.
TEST_F(InstallationUpdate, ANameThatDiffersOnlyInCaseOrAFolderInTheWayIsThePlayers) {
  put(root() / "LEVELS/CUST005.DAT", "saved in the editor");
  fs::create_directories(root() / "data/c.dat");
  ASSERT_TRUE(update({{"levels/cust005.dat", "level"}, {"levels/hdrcu5.dat", "header"}, {"data/c.dat", "c"}}, "one"));
  EXPECT_EQ(read(root() / "LEVELS/CUST005.DAT"), "saved in the editor");
  EXPECT_FALSE(fs::exists(root() / "levels/hdrcu5.dat"));
  EXPECT_FALSE(fs::exists(root() / "levels/cust005.dat"));
  EXPECT_TRUE(fs::is_directory(root() / "data/c.dat"));
}

// An installation made before the record existed: the generator cannot tell its earlier files
// from the player's, so every file there is kept, and the run says so in one line. Files that hold
// this version's bytes already are recorded as its own, and the next version renews them; the
// others stay the player's. The line comes once: the run leaves a record.
TEST_F(InstallationUpdate, AnInstallationMadeBeforeTheRecordKeepsItsFilesAndSaysSoOnce) {
  for (const auto& [rel, bytes] : kFirst) put(root() / rel, bytes);
  put(root() / "levels/cust003.dat", "custom level 3, the player's");
  const Tree next = nextVersion();
  Tree same = next;
  same["data/a.dat"] = "a 1";  // this version writes a.dat as the earlier one did

  testing::internal::CaptureStdout();
  tools::UpdateCounts counts;
  ASSERT_TRUE(update(same, "two", &counts));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(said, "makedata: " + root().string() +
                      " was made by an earlier version: 6 level files and 4 other files differ from this version's "
                      "and are kept as they are, since it kept no record of what it wrote; the README's \"A new "
                      "version\" tells how to bring them up to date without losing your levels, saves, settings "
                      "and personalities\n");
  for (const auto& [rel, bytes] : kFirst) {
    if (rel == "levels/cust003.dat") continue;
    EXPECT_EQ(in(rel), bytes) << rel;
  }
  EXPECT_EQ(in("levels/cust003.dat"), "custom level 3, the player's");
  EXPECT_EQ(in("data/new.dat"), "new 2");
  EXPECT_EQ(counts.current, 1);

  testing::internal::CaptureStdout();
  ASSERT_TRUE(update(same, "two"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  Tree later = same;
  later["data/a.dat"] = "a 3";
  ASSERT_TRUE(update(later, "three"));
  EXPECT_EQ(in("data/a.dat"), "a 3");
  EXPECT_EQ(in("data/b.dat"), "b 1");
}

// A record that is not whole and sound is named with what is wrong, vouches for no file (each
// file there stays, also those it lists as the generator's), is left as it is for the player to
// look at, and missing files are still written.
TEST_F(InstallationUpdate, ADamagedRecordIsNamedAndNothingIsReplacedOnItsStrength) {
  struct Case {
    const char* what;
    std::string (*damage)(const std::string&);
    const char* why;
  };
  const Case cases[] = {
      {"cut short", [](const std::string& t) { return t.substr(0, t.size() / 2); }, "cut short"},
      {"end line lost", [](const std::string& t) { return t.substr(0, t.rfind("end ")); }, "no end line"},
      {"a name outside",
       [](const std::string& t) {
         std::string s = t;
         s.replace(s.find("data/b.dat"), 10, "../b.dat");
         return s;
       },
       "not a name inside the installation"},
      {"garbage", [](const std::string&) { return std::string("\x7f" "ELF\x02\x01\x01\0\0", 9); }, "line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root());
    ASSERT_TRUE(update(kFirst, "one"));
    const std::string damaged = c.damage(read(root() / "makedata.sum"));
    put(root() / "makedata.sum", damaged);
    fs::remove(root() / "data/a.dat");
    testing::internal::CaptureStderr();
    const Tree next = nextVersion();
    EXPECT_TRUE(update(next, "two"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find((root() / "makedata.sum").string() + " is damaged"), std::string::npos) << said;
    EXPECT_NE(said.find(c.why), std::string::npos) << said;
    for (const auto& [rel, bytes] : kFirst) {
      if (rel == "data/a.dat") continue;
      EXPECT_EQ(in(rel), bytes) << rel;
    }
    EXPECT_EQ(in("data/a.dat"), "a 2");
    EXPECT_EQ(in("data/new.dat"), "new 2");
    EXPECT_EQ(read(root() / "makedata.sum"), damaged);
  }
}

// The generator that wrote the record, with every file it lists there, has nothing to write.
TEST_F(InstallationUpdate, AnInstallationIsCurrentForTheGeneratorItsRecordNamesWhileItsFilesAreThere) {
  ASSERT_TRUE(update(kFirst, "one"));
  put(root() / "data/b.dat", "b, the player's");
  EXPECT_TRUE(tools::installationCurrent(root(), "one"));
  EXPECT_FALSE(tools::installationCurrent(root(), "two"));
  EXPECT_FALSE(tools::installationCurrent(root(), "-")) << "a generator that cannot name itself";
  fs::remove(root() / "data/a.dat");
  EXPECT_FALSE(tools::installationCurrent(root(), "one"));
}

// An update that cannot put every file in place does not leave the installation as current for
// its generator: the next run writes what is missing, and what went in is the generator's own, for
// a later version to renew.
TEST_F(InstallationUpdate, AnUpdateThatFailsLeavesWhatIsMissingToTheNextRun) {
  put(root() / "sub", "a plain file where the generator makes a folder");
  const Tree first = {{"data/a.dat", "a 1"}, {"sub/x.dat", "x 1"}};
  testing::internal::CaptureStderr();
  EXPECT_FALSE(update(first, "one"));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find((root() / "sub/x.dat").string()), std::string::npos) << said;
  EXPECT_EQ(in("data/a.dat"), "a 1");
  EXPECT_FALSE(tools::installationCurrent(root(), "one"));

  fs::remove(root() / "sub");
  EXPECT_FALSE(tools::installationCurrent(root(), "one")) << "sub/x.dat is missing";
  tools::UpdateCounts counts;
  ASSERT_TRUE(update(first, "one", &counts));
  EXPECT_EQ(in("sub/x.dat"), "x 1");
  EXPECT_EQ(counts.written, 1);
  EXPECT_EQ(counts.current, 1);
  EXPECT_TRUE(tools::installationCurrent(root(), "one"));

  ASSERT_TRUE(update({{"data/a.dat", "a 2"}, {"sub/x.dat", "x 2"}}, "two", &counts));
  EXPECT_EQ(in("data/a.dat"), "a 2");
  EXPECT_EQ(in("sub/x.dat"), "x 2");
  EXPECT_EQ(counts.renewed, 2);
}

// An update cut short (the process killed, the machine switched off) has recorded each file as it
// went in: the installation is not current for its generator, and a later version renews every
// file, those the cut-short run wrote included, as the generator's own.
TEST_F(InstallationUpdate, AnUpdateCutShortLeavesEveryFileItWroteToBeRenewed) {
  ASSERT_TRUE(update(kFirst, "one"));
  const Tree next = nextVersion();
  const fs::path tree = fresh(next);
  GTEST_FLAG_SET(death_test_style, "fast");
  int files = 0;
  EXPECT_EXIT(tools::updateInstallation(root(), tree, "two", nullptr,
                                        [&](const std::string&) {
                                          if (++files == 5) std::raise(SIGKILL);
                                        }),
              testing::KilledBySignal(SIGKILL), "");
  int second = 0;
  for (const auto& [rel, bytes] : next) second += there(rel) && in(rel) == bytes;
  EXPECT_EQ(second, 5) << "the run was cut short after five files";
  EXPECT_FALSE(tools::installationCurrent(root(), "two"));

  Tree third = next;
  for (auto& [rel, bytes] : third) bytes += "+";
  tools::UpdateCounts counts;
  ASSERT_TRUE(update(third, "three", &counts));
  for (const auto& [rel, bytes] : third) EXPECT_EQ(in(rel), bytes) << rel;
  EXPECT_EQ(counts.kept, 0);
}

// The run's temporary files are made under names nobody holds, never through a link: a player's
// file under any name beside the generator's, or a link there, is left as it is, and the run leaves
// nothing of its own behind but its files and its record.
TEST_F(InstallationUpdate, ThePlayersFilesAndLinksBesideTheGeneratorsAreLeftAsTheyAre) {
  const fs::path outside = folder_.path() / "elsewhere.txt";
  put(outside, "a file of the player's outside the installation");
  const Tree players = {{"data/a.dat.tmp", "the player's notes"}, {"makedata.sum.tmp", "the player's too"}};
  for (const auto& [rel, bytes] : players) put(root() / rel, bytes);
  fs::create_symlink(outside, root() / "data/b.dat.tmp");

  ASSERT_TRUE(update(kFirst, "one"));
  const Tree next = nextVersion();
  tools::UpdateCounts counts;
  ASSERT_TRUE(update(next, "two", &counts));
  EXPECT_EQ(counts.renewed, 11) << "every file of the first version, a.dat and b.dat among them";
  for (const auto& [rel, bytes] : players) EXPECT_EQ(in(rel), bytes) << rel;
  ASSERT_TRUE(fs::is_symlink(root() / "data/b.dat.tmp"));
  EXPECT_EQ(fs::read_symlink(root() / "data/b.dat.tmp"), outside);
  EXPECT_EQ(read(outside), "a file of the player's outside the installation");

  std::set<std::string> expected = {"makedata.sum", "data/b.dat.tmp"};
  for (const auto& [rel, bytes] : next) expected.insert(rel);
  for (const auto& [rel, bytes] : players) expected.insert(rel);
  std::set<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(root()))
    if (!e.is_directory()) found.insert(e.path().lexically_relative(root()).generic_string());
  EXPECT_EQ(found, expected);
}

}  // namespace
