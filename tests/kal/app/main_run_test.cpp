// The game program itself, run headless over the placeholder installation: it starts, runs the
// frames it is given and quits with its statistics line; a recorded Alt+Q quits the game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game_program_fixture.h"
#include "support/source_dir.h"
#include "tests/support/build_programs.h"
#include "tests/support/placeholder_data.h"

namespace {

namespace fs = std::filesystem;


std::string recordingBytes(int frames, int quitFrame) {
  std::string r("\x01\x00", 2);
  for (int i = 0; i < frames; ++i) {
    char rec[6] = {0, 0, 0, 0, 0, 0};
    if (i == quitFrame) {
      rec[4] = 0x10 | 0x20;  // Alt held, a key down
      rec[5] = 16;           // Q
    }
    r.append(rec, 6);
  }
  return r;
}

class MainRunTest : public coretest::GameProgramTest {};

TEST_F(MainRunTest, RunsTheGivenFramesAndQuitsWithItsStatistics) {
  std::string out;
  EXPECT_EQ(Run("", 25, &out), 0) << out;
  EXPECT_EQ(out.find("\nKal\nVersion 12383"), 0u) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  size_t stats = out.rfind("total time = ");
  ASSERT_NE(stats, std::string::npos) << out;
  EXPECT_EQ(out.substr(stats).find("secs (") != std::string::npos, true);
  EXPECT_EQ(out.back(), '\n');
  // The 25 creature banks and the bones bank are loaded and repacked at start-up.
  size_t banks = 0;
  for (size_t at = out.find("AnbSize="); at != std::string::npos; at = out.find("AnbSize=", at + 1)) ++banks;
  EXPECT_EQ(banks, 26u) << out;
}

TEST_F(MainRunTest, AMissingCreatureBankStopsTheStartUp) {
  fs::remove(root + "/data/creature/frogbird.anb");
  std::string out;
  EXPECT_EQ(Run("", 5, &out), 1) << out;
  EXPECT_NE(out.find("ERROR: creature bank data/creature/frogbird.anb: cannot be read"), std::string::npos) << out;
  EXPECT_EQ(out.find("total time = "), std::string::npos) << out;
}

// The specialists' banks are loaded when a specialist first shows; one that is missing or cut
// short is found at start-up, named, and ends the run with code 1 before any game.
TEST_F(MainRunTest, AMissingOrDamagedSpecialistBankStopsTheStartUp) {
  struct Case {
    const char* file;
    long keep;  // bytes kept; -1: removed
    const char* message;
  };
  const Case cases[] = {
      {"data/spec/HARCH.anb", -1, "ERROR: anim bank data/spec/HARCH.anb was not loaded.\n"},
      {"data/spec/YSHEP.anb", 0, "ERROR: anim bank data/spec/YSHEP.anb was not loaded.\n"},
      {"data/spec/MSCIE.anb", 40, "ERROR: anim bank data/spec/MSCIE.anb: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(testsupport::writeInstallation(root));
    if (c.keep < 0)
      fs::remove(root + "/" + c.file);
    else
      fs::resize_file(root + "/" + c.file, std::uintmax_t(c.keep));
    std::string out;
    EXPECT_EQ(Run("", 5, &out), 1) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(out.find("total time = "), std::string::npos) << out;
  }
}

// A run through the title, the level editor's generate, save and load (each generates the planet
// under the editor's screen lock) and back to the title: the screen lock is never taken twice, so
// the log holds no warning of its nesting.
TEST_F(MainRunTest, TheScreensNeverNestTheScreenLock) {
  // Esc past the opening, E the editor, Enter generates, S saves, L loads, Esc.
  const std::string keys = "SOLTARIX_KEYS=5:01+81,30:12+92,60:1c+9c,100:1f+9f,140:26+a6,190:01+81";
  std::string out;
  EXPECT_EQ(Run("", 260, &out, keys), 0) << out;
  EXPECT_NE(out.find("total time = "), std::string::npos) << out;
  EXPECT_EQ(out.find("Nesting of"), std::string::npos) << out;
}

// The loader's own report of the libraries it opens: the window host and SDL2 stay out of a
// headless run.
TEST_F(MainRunTest, AHeadlessRunLoadsNoDisplayLibrary) {
  std::string out;
  EXPECT_EQ(Run("", 3, &out, "LD_DEBUG=files"), 0) << out;
  if (out.find("libc.so") == std::string::npos) GTEST_SKIP() << "the loader does not report its files";
  EXPECT_EQ(out.find("libSDL2"), std::string::npos) << out;
  EXPECT_EQ(out.find("soltarix_sdl"), std::string::npos) << out;
  EXPECT_NE(out.find("total time = "), std::string::npos) << out;
}

TEST_F(MainRunTest, ARecordedAltQQuitsTheGame) {
  coretest::writeHostFile(root + "/quit.rec", recordingBytes(100, 10));
  std::string out;
  EXPECT_EQ(Run("-pquit.rec", 5000, &out), 0) << out;
  EXPECT_NE(out.find("Playing back quit.rec\n"), std::string::npos) << out;
  EXPECT_NE(out.find("player #0 quit\n10:(1)[p=0]0,0,0,0,0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("total time = "), std::string::npos) << out;
}

TEST_F(MainRunTest, ADamagedAnimBankStopsTheStartUp) {
  // Cut short, the bank's tables point past its end: the start-up names it and ends with code 1.
  fs::resize_file(root + "/data/building/BFARM.ANB", 40);
  std::string out;
  EXPECT_EQ(Run("", 5, &out), 1) << out;
  EXPECT_NE(out.find("ERROR: anim bank data/building/BFARM.ANB: "), std::string::npos) << out;
  EXPECT_EQ(out.find("total time = "), std::string::npos) << out;
}

// A bank trimmed to fewer animations than the game reads from it (its count lowered in the
// header; the tables stay sound) stops the start-up with the count it holds and the count needed.
TEST_F(MainRunTest, ABankWithFewerAnimationsThanTheGameReadsStopsTheStartUp) {
  struct Case {
    const char* file;
    int animations;
    const char* message;
  };
  const Case cases[] = {
      {"data/plgbl.anb", 35, "ERROR: anim bank data/plgbl.anb holds 35 animations; 36 are needed.\n"},
      {"data/eff.anb", 70, "ERROR: anim bank data/eff.anb holds 70 animations; 71 are needed.\n"},
      {"data/ethereal.anb", 8, "ERROR: anim bank data/ethereal.anb holds 8 animations; 9 are needed.\n"},
      {"data/building/BSAWM.ANB", 5, "ERROR: anim bank data/building/BSAWM.ANB holds 5 animations; 6 are needed.\n"},
      {"data/building/BTURR.ANB", 4, "ERROR: anim bank data/building/BTURR.ANB holds 4 animations; 5 are needed.\n"},
      {"data/plant/all3.anb", 8, "ERROR: anim bank data/plant/all3.anb holds 8 animations; 9 are needed.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = root + "/" + c.file;
    const auto kept = coretest::readHostFile(path);
    ASSERT_GE(kept.size(), 18u);
    std::string trimmed(kept.begin(), kept.end());
    trimmed[0] = char(c.animations & 255);
    trimmed[1] = char(c.animations >> 8);
    coretest::writeHostFile(path, trimmed);
    std::string out;
    EXPECT_EQ(Run("", 5, &out), 1) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(out.find("total time = "), std::string::npos) << out;
    coretest::writeHostFile(path, std::string(kept.begin(), kept.end()));
  }
}

TEST_F(MainRunTest, AWindowedRunExitsCleanlyWithTheDisplayLibrariesSuppressions) {
  // The window host under SDL's display-less driver: the display libraries keep buffers for good,
  // which the project's leak suppressions file covers; leak checking itself stays on.
  const std::string log = root + "/window.log";
  const std::string cmd = "DISPLAY=:77 SDL_VIDEODRIVER=dummy SOLTARIX_ROOT='" + root +
                          "' SOLTARIX_HEADLESS=0 SOLTARIX_FRAMES=5 SOLTARIX_CD='' "
                          "ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=" + std::string(testsupport::sourceDir) +
                          "/scripts/lsan.supp:print_suppressions=0 '" +
                          binary + "' > '" + log + "' 2>&1 < /dev/null";
  const int status = std::system(cmd.c_str());
  auto bytes = coretest::readHostFile(log);
  const std::string out(bytes.begin(), bytes.end());
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_EQ(out.find("LeakSanitizer"), std::string::npos) << out;
  EXPECT_NE(out.find("total time = "), std::string::npos) << out;
}

// A display is named but no server serves it: a window was asked for and cannot be opened. The
// run says so in one line and ends with code 1 before any game, rather than running on unseen.
// (The frame limit only bounds a run that went on headless.)
TEST_F(MainRunTest, ADisplayThatCannotBeOpenedEndsTheRunInOneLine) {
  std::string out;
  const std::string env = "SOLTARIX_HEADLESS=0 DISPLAY=:64999 LSAN_OPTIONS=suppressions=" +
                          std::string(testsupport::sourceDir) +
                          "/scripts/lsan.supp:print_suppressions=0 env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
  EXPECT_EQ(Run("", 3000, &out, env), 1) << out;
  const std::string head = "No window could be opened on the display \":64999\" (";
  const std::string tail = "): set SOLTARIX_HEADLESS=1 to run without one.\n";
  ASSERT_GT(out.size(), head.size() + tail.size()) << out;
  EXPECT_EQ(out.substr(0, head.size()), head) << out;
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
}

TEST_F(MainRunTest, HostSettingsThatCannotBeMetEndTheRunWithAnError) {
  std::string out;
  EXPECT_EQ(Run("", 5, &out, "SOLTARIX_DUMP='" + root + "/none/x.png'"), 1) << out;
  EXPECT_NE(out.find("Could not write the picture"), std::string::npos) << out;
  EXPECT_EQ(Run("", 5, &out, "SOLTARIX_DUMP='" + root + "/x.png' SOLTARIX_DUMP_FRAME=9"), 0) << out;
  EXPECT_NE(out.find("warning: SOLTARIX_DUMP_FRAME=9 is past the end of the run (5 frames)"), std::string::npos)
      << out;
  EXPECT_EQ(Run("", -5, &out), 1) << out;
  EXPECT_EQ(out, "SOLTARIX_FRAMES=\"-5\" is not a number of frames (a whole number from 0).\n");
}

// Every host setting, the scripted play's included, stops the program at once with a message
// and exit code 1 when its value cannot be used; the frame limit given would otherwise let the
// program run on at the title.
TEST_F(MainRunTest, EveryHostSettingThatCannotBeUsedStopsTheProgram) {
  struct Case {
    const char* env;
    const char* message;
  } cases[] = {
      {"SOLTARIX_NETPLAY=host:1", "NETPLAY: SOLTARIX_NETPLAY=host:1: a host needs 2 to 4 players\n"},
      {"SOLTARIX_NETPLAY=visit", "NETPLAY: SOLTARIX_NETPLAY=visit: expected host:<players> or join\n"},
      {"SOLTARIX_NETPLAY=custom:host:2:99", "NETPLAY: SOLTARIX_NETPLAY=host:2:99: the level is 1 to 20\n"},
      {"SOLTARIX_NETPLAY=join SOLTARIX_NETPLAY_TURNS=ten", "NETPLAY: SOLTARIX_NETPLAY_TURNS=ten: expected a number of turns from 1\n"},
      {"SOLTARIX_NETPLAY=join SOLTARIX_NETPLAY_SEED=-4", "NETPLAY: SOLTARIX_NETPLAY_SEED=-4: expected a whole number\n"},
      {"SOLTARIX_NETPLAY=join SOLTARIX_NETPLAY_DESYNC=0", "NETPLAY: SOLTARIX_NETPLAY_DESYNC=0: expected a turn from 1\n"},
      {"SOLTARIX_NETPLAY=custom:host:1 SOLTARIX_NETPLAY_TECH=31",
       "NETPLAY: SOLTARIX_NETPLAY_TECH=31: expected a tech level 0 to 30 for a custom game\n"},
      {"SOLTARIX_NETPLAY=join SOLTARIX_NETPLAY_TECH=2",
       "NETPLAY: SOLTARIX_NETPLAY_TECH=2: expected a tech level 0 to 30 for a custom game\n"},
      {"SOLTARIX_NETPLAY=custom:host:3 SOLTARIX_NETPLAY_LEAVES=1:3",
       "NETPLAY: SOLTARIX_NETPLAY_LEAVES=1:3: expected fewer players than the host's at the custom screen, then the "
       "players that join in their place\n"},
      {"SOLTARIX_NETPLAY=custom:join SOLTARIX_NETPLAY_JOIN_WHEN=3:3",
       "NETPLAY: SOLTARIX_NETPLAY_JOIN_WHEN=3:3: expected <players 1-4>[:<fewer players>] for a joiner at the custom "
       "screen\n"},
      {"SOLTARIX_NETPLAY=custom:join SOLTARIX_NETPLAY_LEAVE=2:create:9",
       "NETPLAY: SOLTARIX_NETPLAY_LEAVE=2:create:9: expected 2 to 4 players[:order], or 1 to 4 players:create:<1 to 4 "
       "players>, for a machine at the custom screen\n"},
      {"SOLTARIX_NETPLAY=join SOLTARIX_NETPLAY_DEAF=1",
       "NETPLAY: SOLTARIX_NETPLAY_DEAF=1: expected 1 for a machine at the custom screen\n"},
      {"SOLTARIX_NET_TIMEOUT=0", "SOLTARIX_NET_TIMEOUT=\"0\" cannot be used: expected seconds from 1 to 3600.\n"},
      {"SOLTARIX_IPX=yes", "SOLTARIX_IPX=\"yes\" cannot be used: expected 0 or 1.\n"},
      {"SOLTARIX_IPX_LOSS=101", "SOLTARIX_IPX_LOSS=\"101\" cannot be used: expected a number from 0 to 100.\n"},
      {"SOLTARIX_IPX_BROADCAST=everyone", "SOLTARIX_IPX_BROADCAST=\"everyone\" cannot be used: expected an IPv4 address.\n"},
      {"SOLTARIX_IPX=1 SOLTARIX_IPX_ADDRESS=192.0.2.7",
       "SOLTARIX_IPX_ADDRESS=\"192.0.2.7\" cannot be used: it is not an address of this machine, which sends from its "
       "own addresses only.\n"},
      {"SOLTARIX_COM2=cable", "SOLTARIX_COM2=\"cable\" cannot be used: expected listen:<port>, connect:[<host>:]<port> or modem[:<port>].\n"},
      {"SOLTARIX_SCALE=9", "SOLTARIX_SCALE=\"9\" cannot be used: expected a whole number from 1 to 8.\n"},
      {"SOLTARIX_KEYS=5:1c,x", "SOLTARIX_KEYS=\"x\" cannot be used: expected frame:hh[+hh...] entries separated by commas.\n"},
      {"SOLTARIX_START=moon", "SOLTARIX_START: \"moon\" is not planet, planet:<0-65535>, save:<0-7>, level or level:<0-23>\n"},
      {"SOLTARIX_START=level:24", "SOLTARIX_START: \"level:24\" is not planet, planet:<0-65535>, save:<0-7>, level or level:<0-23>\n"},
      {"SOLTARIX_START=save:5", "SOLTARIX_START: save\\save5.sav could not be loaded: "},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Run("", 100000, &out, c.env), 1) << c.env << "\n" << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.env << "\n" << out;
  }
}

// A save or level whose writing was cut short left its temporary file: the next start removes
// it, and the slot keeps the last whole file.
TEST_F(MainRunTest, StartingRemovesTheTemporaryFilesOfUnfinishedWrites) {
  fs::create_directories(root + "/save");
  fs::create_directories(root + "/levels");
  coretest::writeHostFile(root + "/save/save3.sav", "WHOLE");
  coretest::writeHostFile(root + "/save/save3.$$$", "HALF");
  coretest::writeHostFile(root + "/save/net0.$$$", "HALF");
  coretest::writeHostFile(root + "/levels/plr2.$$$", "HALF");
  coretest::writeHostFile(root + "/save/keep.txt", "OTHER");
  std::string out;
  EXPECT_EQ(Run("", 3, &out), 0) << out;
  EXPECT_FALSE(fs::exists(root + "/save/save3.$$$"));
  EXPECT_FALSE(fs::exists(root + "/save/net0.$$$"));
  EXPECT_FALSE(fs::exists(root + "/levels/plr2.$$$"));
  const auto whole = coretest::readHostFile(root + "/save/save3.sav");
  EXPECT_EQ(std::string(whole.begin(), whole.end()), "WHOLE");
  EXPECT_TRUE(fs::exists(root + "/save/keep.txt"));
}

TEST_F(MainRunTest, PalettesAndSpriteTablesOfTheWrongShapeStopTheStartUp) {
  struct Case {
    const char* file;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"data/main.pal", std::string(700, '\x10'), "ERROR: File data/main.pal holds 700 bytes; a palette has 768.\n"},
      {"data/ship.pal", std::string(769, '\x10'), "ERROR: File data/ship.pal holds 769 bytes; a palette has 768.\n"},
      {"data/ship.pal", std::string(767, '\x10') + "\x40", "ERROR: File data/ship.pal has a colour value above 63.\n"},
      {"data/pointers.tab", std::string(13, '\0'),
       "ERROR: File data/pointers.tab holds 13 bytes, not whole 6-byte sprite records.\n"},
      {"data/font3.tab", std::string(8, '\0'),
       "ERROR: File data/font3.tab holds 8 bytes, not whole 6-byte sprite records.\n"},
  };
  for (const Case& c : cases) {
    const std::string path = root + "/" + c.file;
    const auto kept = coretest::readHostFile(path);
    coretest::writeHostFile(path, c.bytes);
    std::string out;
    EXPECT_EQ(Run("", 5, &out), 1) << c.file;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(out.find("total time = "), std::string::npos) << out;
    coretest::writeHostFile(path, std::string(kept.begin(), kept.end()));
  }
}

TEST_F(MainRunTest, UsageAndBadRecordingsEndTheProgramWithTheirCodes) {
  std::string out;
  EXPECT_EQ(Run("-?", 5, &out), 0);
  EXPECT_NE(out.find("Kalvenor Options:"), std::string::npos);
  EXPECT_EQ(Run("-y", 5, &out), 1);
  EXPECT_NE(out.find("Unrecognised option \"y\"."), std::string::npos);
  EXPECT_EQ(Run("-pnothere.rec", 5, &out), 1);
  EXPECT_NE(out.find("cannot open the recording nothere.rec"), std::string::npos);
  fs::remove(root + "/config.ini");
  EXPECT_EQ(Run("", 5, &out), 1);
  EXPECT_NE(out.find("Can't read config.ini!"), std::string::npos);
}

}  // namespace
