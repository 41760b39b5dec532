// The game program itself, run headless over the placeholder installation: it starts, runs the
// frames it is given and quits with its statistics line; a recorded Alt+Q quits the game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core_fixture.h"
#include "tools/lib/colour_data.h"
#include "tools/lib/installation.h"
#include "tools/lib/startup_data.h"

namespace {

namespace fs = std::filesystem;

// The game binary of this build: the test program lives in <build>/tests, the game in <build>.
std::string mainBinary() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  fs::path candidate = exe.parent_path().parent_path() / "main";
  return fs::exists(candidate, ec) ? candidate.string() : "";
}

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

class MainRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    binary = mainBinary();
    if (binary.empty()) GTEST_SKIP() << "the game program is not built beside the tests";
    root = coretest::makeTempDir();
    // The installation holds the colour tables, the start-up data and every bank.
    ASSERT_TRUE(tools::writeInstallation(root));
  }
  void TearDown() override {
    if (!root.empty()) fs::remove_all(root);
  }
  int Run(const std::string& args, int frames, std::string* out) {
    std::string log = root + "/run.log";
    std::string cmd = "SOLTARIX_ROOT='" + root + "' SOLTARIX_HEADLESS=1 SOLTARIX_FRAMES=" + std::to_string(frames) +
                      " SOLTARIX_CD='' '" + binary + "' " + args + " > '" + log + "' 2>&1 < /dev/null";
    int status = std::system(cmd.c_str());
    auto bytes = coretest::readHostFile(log);
    *out = std::string(bytes.begin(), bytes.end());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string binary, root;
};

TEST_F(MainRunTest, RunsTheGivenFramesAndQuitsWithItsStatistics) {
  std::string out;
  EXPECT_EQ(Run("", 25, &out), 0) << out;
  EXPECT_EQ(out.find("\nKal\nVersion 12383"), 0u) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  size_t stats = out.rfind("total time = ");
  ASSERT_NE(stats, std::string::npos) << out;
  EXPECT_EQ(out.substr(stats).find("secs (") != std::string::npos, true);
  EXPECT_EQ(out.back(), '\n');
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
