// The game program of this build run headless, as a player's shell would start it, over a fresh
// placeholder installation: the tests that drive `main` itself share it.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../core/core_fixture.h"
#include "tests/support/build_programs.h"
#include "tests/support/placeholder_data.h"

namespace coretest {

class GameProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    binary = testsupport::mainBinary();
    if (binary.empty()) GTEST_SKIP() << "the game program is not built beside the tests";
    root = makeTempDir();
    // The installation holds the colour tables, the start-up data and every bank.
    ASSERT_TRUE(testsupport::writeInstallation(root));
  }
  void TearDown() override {
    if (!root.empty()) std::filesystem::remove_all(root);
  }
  // Runs the game with the arguments for the given frames, without an IPX driver (the launcher
  // then prints nothing before the game's banner) and without a CD; `env` goes before the
  // command, after those settings, so that it may change them. What it printed goes to out;
  // gives its exit status (-1: it did not exit).
  int Run(const std::string& args, int frames, std::string* out, const std::string& env = "") {
    const std::string log = root + "/run.log";
    const std::string cmd = "SOLTARIX_ROOT='" + root + "' SOLTARIX_IPX=0 SOLTARIX_HEADLESS=1 SOLTARIX_FRAMES=" +
                            std::to_string(frames) + " SOLTARIX_CD='' " + env + " '" + binary + "' " + args + " > '" +
                            log + "' 2>&1 < /dev/null";
    const int status = std::system(cmd.c_str());
    const auto bytes = readHostFile(log);
    *out = std::string(bytes.begin(), bytes.end());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string binary, root;
};

}  // namespace coretest
