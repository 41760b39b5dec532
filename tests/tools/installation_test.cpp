// The placeholder installation: its folders and a "config.ini" that the game's reader accepts.
#include "tools/lib/installation.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "kal/computer/computer.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"
#include "kal/sim/building.h"
#include "tools/lib/animbank_writer.h"
#include "tools/lib/building_data.h"
#include "tools/lib/config_writer.h"
#include "tools/lib/creature_data.h"
#include "tools/lib/generated_record.h"
#include "tools/lib/installation_update.h"
#include "tools/lib/instrument_art.h"
#include "tools/lib/screens_data.h"
#include "tools/lib/personality_data.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Installation : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "installXXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    base = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
  fs::path base;
};

const char kExpectedConfig[] =
    "InstallDrive=\"C:\\\"\r\n"
    "CD=\"D:\\\"\r\n"
    "Language=\"ENGLISH\"\r\n"
    "Intro=\"ALL\"\r\n"
    "Anims=\"ALL\"\r\n"
    "Sounds=\"ALL\"\r\n"
    "Levels=\"ALL\"\r\n"
    "Data=\"ALL\"\r\n";

TEST_F(Installation, WritesTheFolderTreeAndConfiguration) {
  fs::path root = base / "new" / "install";  // made, parents and all
  ASSERT_TRUE(tools::writeInstallation(root.string()));
  for (const char* f : {"data", "save", "levels", "intro", "anims", "sound", "cd"})
    EXPECT_TRUE(fs::is_directory(root / f)) << f;
  EXPECT_EQ(slurp(root / "config.ini"), kExpectedConfig);
  EXPECT_FALSE(fs::exists(root / "config.ini.tmp"));
  // The default computer personalities: 142 bytes each, the name first, the triggers at 86.
  const char* const names[] = {"Builder", "Breeder", "Raider"};
  for (int n = 1; n <= 3; ++n) {
    const std::string plr = slurp(root / "levels" / ("plr" + std::to_string(n) + ".dat"));
    ASSERT_EQ(plr.size(), 142u) << n;
    EXPECT_STREQ(plr.c_str(), names[n - 1]);
    EXPECT_EQ(plr[86], 0) << n;       // a building-count trigger
    EXPECT_EQ(plr[86 + 7], 1) << n;   // a creature-count trigger
    EXPECT_EQ(plr[86 + 14], 4) << n;  // the rest are empty
  }
}

// Reads the file as the game does: lines of at most 79 characters, each split at '=' and '"'
// into a key and a value.
std::map<std::string, std::string> readAsTheGame(const fs::path& p) {
  std::map<std::string, std::string> out;
  std::FILE* f = std::fopen(p.c_str(), "r");
  if (!f) return out;
  char line[80];
  while (std::fgets(line, sizeof line, f)) {
    char* save = nullptr;
    char* key = strtok_r(line, "=\"", &save);
    char* value = strtok_r(nullptr, "=\"", &save);
    if (key && value) out[key] = value;
  }
  std::fclose(f);
  return out;
}

TEST_F(Installation, TheGamesReaderFindsEveryKey) {
  ASSERT_TRUE(tools::writeInstallation(base.string()));
  auto keys = readAsTheGame(base / "config.ini");
  ASSERT_EQ(keys.size(), 8u);
  EXPECT_EQ(keys["InstallDrive"], "C:\\");  // drive letter c -> 1 + 2 = drive 3
  EXPECT_EQ(keys["CD"], "D:\\");
  EXPECT_EQ(keys["Language"], "ENGLISH");
  for (const char* s : {"Intro", "Anims", "Sounds", "Levels", "Data"})
    EXPECT_EQ(keys[s].substr(0, 1), "A") << s;  // on the hard disk
}

TEST_F(Installation, OtherSettingsAndSegmentsOnTheCd) {
  tools::ConfigIni c;
  c.language = "FRENCH";
  c.cdDir = "E:\\";
  c.installed[1] = false;
  c.installed[4] = false;
  EXPECT_EQ(tools::configIniText(c),
            "InstallDrive=\"C:\\\"\r\nCD=\"E:\\\"\r\nLanguage=\"FRENCH\"\r\nIntro=\"ALL\"\r\n"
            "Anims=\"CD\"\r\nSounds=\"ALL\"\r\nLevels=\"ALL\"\r\nData=\"CD\"\r\n");
}

TEST_F(Installation, RunningAgainRestoresWhatItWrote) {
  ASSERT_TRUE(tools::writeInstallation(base.string()));
  std::ofstream(base / "config.ini") << "garbage";
  std::ofstream(base / "save" / "save0.sav") << "kept";
  ASSERT_TRUE(tools::writeInstallation(base.string()));
  EXPECT_EQ(slurp(base / "config.ini"), kExpectedConfig);
  EXPECT_EQ(slurp(base / "save" / "save0.sav"), "kept");
}

TEST_F(Installation, FailsWhereFilesAreInTheWay) {
  std::ofstream(base / "blocked") << "a file";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(tools::writeInstallation((base / "blocked").string()));
  fs::create_directories(base / "two");
  std::ofstream(base / "two" / "levels") << "a file";
  EXPECT_FALSE(tools::writeInstallation((base / "two").string()));
  EXPECT_FALSE(tools::writeInstallation(""));
  std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_NE(messages.find("blocked"), std::string::npos);
  EXPECT_NE(messages.find("levels"), std::string::npos);
}

// The generator run, which keeps what a folder already holds, gives a fresh folder the same files as
// the writers that replace what they find: a later writer's file (the drawn banks of the effects,
// buildings, Ethereals, the planet-side set and the creatures) is not left out for an earlier one's.
TEST_F(Installation, TheGeneratorRunWritesTheSameFilesAsWritingAnew) {
  const fs::path kept = base / "kept", anew = base / "anew";
  // The levels, which writeInstallation leaves out, are few: their writing is tested on its own.
  ASSERT_TRUE(tools::writePlaceholderInstallation(kept.string(), tools::GeneratorEdition{"test", 0, 1, 1}));
  ASSERT_TRUE(tools::writeInstallation(anew.string()));
  int compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(anew)) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), anew);
    EXPECT_TRUE(slurp(kept / rel) == slurp(entry.path())) << rel;
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

// The generator run over an installation a player has used: every file already there stays as the
// player left it, byte for byte, and only what is missing is written.
class GeneratorRun : public LqMachineTest {};

TEST_F(GeneratorRun, KeepsThePlayersFilesAndWritesWhatIsMissing) {
  // A personality edited in the personality editor: the second default one, renamed.
  Personality edited = tools::defaultPersonality(2);
  std::snprintf(edited.name, sizeof edited.name, "Mine");
  const std::string personality(reinterpret_cast<const char*>(&edited), sizeof edited);
  const std::map<std::string, std::string> players = {
      {"levels/cust001.dat", "a level saved from the level editor"},
      {"levels/hdrcu1.dat", "its header"},
      {"levels/hdrco5.dat", "the header of a changed campaign planet"},
      {"levels/plr2.dat", personality},
      {"save/save0.sav", "a saved game"},
      {"config.ini", "InstallDrive=\"C:\\\"\r\nLanguage=\"FRENCH\"\r\n"},
      {"sound.ini", std::string("\x10\0\0\0\x20\0\0\0\0\x01", 10)},
      {"run1.rec", "a recording"},
      {"data/text.dat", "a text table of the player's own"},
      {".makedata-new/notes.txt", "kept under a name an earlier generator used for its own folder"},
  };
  for (const auto& [file, bytes] : players) put(file, bytes);

  // Custom levels 0 to 2 and campaign levels 1 to 5: those the player touched and a few beside.
  ASSERT_TRUE(tools::writePlaceholderInstallation(root_.string(), tools::GeneratorEdition{"test", 0, 3, 5}));
  for (const auto& [file, bytes] : players) EXPECT_EQ(text(file), bytes) << file;
  // What was missing is there: other levels with their headers, the other personalities, data.
  for (const char* file : {"levels/cust002.dat", "levels/hdrcu2.dat", "levels/conq004.dat", "levels/hdrco4.dat",
                           "levels/plr1.dat", "data/titlescr.dat", "QUINTARO/S.DAT", "save"})
    EXPECT_TRUE(fs::exists(root_ / file)) << file;
  // The level whose file or header was there is not written over, neither half of it.
  EXPECT_FALSE(fs::exists(root_ / "levels/conq005.dat"));
  // Nothing of the run's own is left behind: every file is the player's or one the record lists.
  tools::GeneratedRecord record;
  std::string why;
  ASSERT_EQ(tools::readRecord(root_ / tools::kRecordName, record, why), tools::RecordState::kRead) << why;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    const std::string rel = fs::relative(entry.path(), root_).generic_string();
    if (!entry.is_directory() && rel != tools::kRecordName && rel != "makedata.lock") {
      EXPECT_TRUE(players.count(rel) || record.files.count(rel)) << rel;
    }
  }
}

// Whether the file lock list shows a request waiting for a lock on the file numbered inode.
bool lockAwaited(ino_t inode) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    if (line.find("->") == std::string::npos) continue;
    std::istringstream words(line);
    for (std::string w; words >> w;)
      if (std::count(w.begin(), w.end(), ':') == 2 && w.substr(w.rfind(':') + 1) == std::to_string(inode)) return true;
  }
  return false;
}

// Runs over one installation take turns (as when several machines are started at once on one
// computer): while one holds the installation, another waits for it and writes nothing.
TEST_F(GeneratorRun, ASecondRunWaitsForTheFirstAndWritesNothingMeanwhile) {
  // The test stands in for the first run, holding the installation's lock.
  const fs::path lock = root_ / "makedata.lock";
  const int held = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  struct stat st {};
  ASSERT_EQ(::stat(lock.c_str(), &st), 0);
  std::set<fs::path> before;
  for (const auto& entry : fs::recursive_directory_iterator(root_))
    if (!entry.is_directory()) before.insert(entry.path());

  std::atomic<bool> done{false};
  bool ok = false;
  std::thread second([&] {
    ok = tools::writePlaceholderInstallation(root_.string(), tools::GeneratorEdition{"test", 0, 1, 1});
    done = true;
  });
  bool waiting = false;
  while (!done && !(waiting = lockAwaited(st.st_ino))) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(waiting) << "the second run did not wait for the first";
  std::set<fs::path> meanwhile;
  for (const auto& entry : fs::recursive_directory_iterator(root_))
    if (!entry.is_directory()) meanwhile.insert(entry.path());
  EXPECT_EQ(meanwhile, before);

  ::flock(held, LOCK_UN);
  ::close(held);
  second.join();
  EXPECT_TRUE(ok);
  EXPECT_TRUE(tools::installationCurrent(root_, "test"));
}

// A new version of the generator over an installation the player has used: every file the earlier
// one wrote and the player left alone is brought up to date (here the levels, which the stand-in
// for the new version makes from other seeds), every file the player changed or made is kept byte
// for byte, and a second run changes nothing.
TEST_F(GeneratorRun, ANewVersionRenewsWhatTheGeneratorWroteAndKeepsWhatThePlayerChangedOrMade) {
  tools::GeneratorEdition earlier{"earlier", 1, 3, 2}, later{"later", 0, 3, 2};
  ASSERT_TRUE(tools::writePlaceholderInstallation(root_.string(), earlier));
  const std::string earlierLevel = text("levels/cust002.dat");

  Personality edited = tools::defaultPersonality(2);
  std::snprintf(edited.name, sizeof edited.name, "Mine");
  std::string level = text("levels/cust001.dat");
  level[level.size() / 2] ^= 0x55;
  const std::map<std::string, std::string> players = {
      {"levels/cust001.dat", level},
      {"levels/hdrcu1.dat", text("levels/hdrcu1.dat") + "saved again"},
      {"levels/plr2.dat", std::string(reinterpret_cast<const char*>(&edited), sizeof edited)},
      {"save/save0.sav", "a saved game"},
      {"config.ini", "InstallDrive=\"C:\\\"\r\nLanguage=\"FRENCH\"\r\n"},
      {"sound.ini", std::string("\x10\0\0\0\x20\0\0\0\0\x01", 10)},
      {"run1.rec", "a recording"},
  };
  for (const auto& [file, bytes] : players) put(file, bytes);
  // The rest of the earlier installation, as the earlier generator left it.
  std::map<std::string, std::string> generated;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    const std::string rel = fs::relative(entry.path(), root_).generic_string();
    if (entry.is_regular_file() && !players.count(rel) && rel != "makedata.sum") generated[rel] = slurp(entry.path());
  }

  ASSERT_TRUE(tools::writePlaceholderInstallation(root_.string(), later));
  for (const auto& [file, bytes] : players) EXPECT_TRUE(text(file) == bytes) << file << " is the player's";
  // The later version's levels, written on their own: every one the player left alone is now
  // the later version's, and the other files are as both versions write them.
  const fs::path levels = root_ / "later";
  ASSERT_TRUE(tools::writeCustomLevels(levels.string(), 3));
  ASSERT_TRUE(tools::writeCampaignLevels(levels.string(), 2));
  EXPECT_FALSE(slurp(levels / "levels/cust002.dat") == earlierLevel) << "the versions' levels differ";
  int renewed = 0;
  for (const auto& [rel, bytes] : generated) {
    if (fs::exists(levels / rel)) {
      renewed += slurp(levels / rel) != bytes;
      EXPECT_TRUE(text(rel) == slurp(levels / rel)) << rel << " is not the later version's";
    } else {
      EXPECT_TRUE(text(rel) == bytes) << rel;
    }
  }
  EXPECT_EQ(renewed, 8) << "custom levels 0 and 2, campaign levels 1 and 2, each with its header";
  fs::remove_all(levels);
  EXPECT_FALSE(fs::exists(root_ / ".makedata-new"));

  // Again: nothing changes, not a byte nor a file's place on the disk.
  std::map<std::string, std::pair<std::string, fs::file_time_type>> seen;
  for (const auto& entry : fs::recursive_directory_iterator(root_))
    if (entry.is_regular_file()) seen[entry.path().string()] = {slurp(entry.path()), entry.last_write_time()};
  ASSERT_TRUE(tools::writePlaceholderInstallation(root_.string(), later));
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root_))
    if (entry.is_regular_file()) {
      ++files;
      const auto was = seen.find(entry.path().string());
      ASSERT_NE(was, seen.end()) << entry.path();
      EXPECT_TRUE(was->second.first == slurp(entry.path())) << entry.path();
      EXPECT_TRUE(was->second.second == entry.last_write_time()) << entry.path();
    }
  EXPECT_EQ(files, seen.size());
}

// A first run, as the game's start script makes a player's installation, writes the drawn banks
// of the map's things: none of them is left as the start-up data's box stand-in.
TEST_F(GeneratorRun, AFirstRunWritesTheDrawnBanksOfTheMapsThings) {
  // The generator program's own run, with one level of each kind (their writing is tested on its own).
  tools::GeneratorEdition edition = tools::programEdition();
  edition.customLevels = edition.campaignLevels = 1;
  ASSERT_TRUE(tools::writePlaceholderInstallation(root_.string(), edition));
  tools::AnbDescription overlays = tools::planetsideOverlayBank();
  tools::addWavingFlag(overlays);
  const std::vector<std::pair<std::string, tools::AnbDescription>> banks = {
      {"data/plgbl.anb", overlays},
      {"data/eff.anb", tools::effectBankDescription()},
      {"data/ethereal.anb", tools::etherealBankDescription()},
      {"data/building/BMINE.ANB", tools::buildingBankDescription(BCID_MINE)},
      {"data/building/BPOWE.ANB", tools::buildingBankDescription(BCID_POWERSTATION)},
      {"data/creature/dino.anb", tools::creatureDrawnBank(0)},
      {"data/creature/" + tools::creatureBankName(24) + ".anb", tools::creatureDrawnBank(24)},
  };
  for (const auto& [file, description] : banks) {
    std::vector<uint8_t> drawn;
    ASSERT_TRUE(tools::buildAnimBank(description, drawn)) << file;
    const std::string bytes = text(file);
    EXPECT_TRUE(bytes == std::string(drawn.begin(), drawn.end())) << file << " is not the drawn bank";
  }
}

}  // namespace
