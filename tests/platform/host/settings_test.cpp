// Host settings from the environment: values taken, and a value that cannot be used stops the
// program with code 1, naming it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/host/host.h"

namespace {

// Every variable the tests set or depend on; DISPLAY and WAYLAND_DISPLAY are here because the
// default for headless follows them, so each test must start with neither set.
const char* const kVariables[] = {
    "SOLTARIX_ROOT", "SOLTARIX_CD", "SOLTARIX_CD_DRIVE", "SOLTARIX_HEADLESS", "SOLTARIX_SCALE",
    "SOLTARIX_FPS", "SOLTARIX_FRAMES", "SOLTARIX_DUMP", "SOLTARIX_DUMP_FRAME", "SOLTARIX_KEYS", "DISPLAY",
    "WAYLAND_DISPLAY"};

// Runs with exactly the given variables set, restoring the environment afterwards.
class Environment : public ::testing::Test {
 protected:
  // Each listed variable is remembered if set and then cleared, so a test sees only the variables
  // it sets itself, whatever the shell had.
  void SetUp() override {
    for (const char* v : kVariables) {
      if (const char* old = std::getenv(v)) saved[v] = old;
      ::unsetenv(v);
    }
  }
  // Clearing all of them first removes variables a test set that were absent before; only then are
  // the remembered values put back.
  void TearDown() override {
    for (const char* v : kVariables) ::unsetenv(v);
    for (const auto& [k, v] : saved) ::setenv(k.c_str(), v.c_str(), 1);
  }
  static void set(const char* name, const char* value) { ::setenv(name, value, 1); }
  // Holds only the variables that had a value when the test began, keyed by name.
  std::map<std::string, std::string> saved;
};

TEST_F(Environment, DefaultsWithoutVariables) {
  pc::HostSettings s = pc::settingsFromEnvironment();
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // Without SOLTARIX_ROOT the root is the current working directory.
  EXPECT_EQ(s.root, cwd);
  EXPECT_EQ(s.cdRoot, "");
  // Drives count from A as 1: "e:" gives 5 below, so the default 4 is D.
  EXPECT_EQ(s.cdDrive, 4);
  EXPECT_TRUE(s.headless);  // no display
  EXPECT_EQ(s.scale, 2);
  EXPECT_EQ(s.fps, 20);
  EXPECT_FALSE(s.programPaces);  // the game's frames are held to its frame rate
  EXPECT_EQ(s.frames, -1);
  EXPECT_EQ(s.dumpPath, "");
  EXPECT_EQ(s.dumpFrame, -1);
}

TEST_F(Environment, TakesEveryVariable) {
  set("SOLTARIX_ROOT", "/games/sol");
  set("SOLTARIX_CD", "/media/cd");
  set("SOLTARIX_CD_DRIVE", "e:");
  set("DISPLAY", ":0");
  set("SOLTARIX_SCALE", "8");
  set("SOLTARIX_FPS", "200");
  set("SOLTARIX_FRAMES", "10");
  set("SOLTARIX_DUMP", "/tmp/x.png");
  set("SOLTARIX_DUMP_FRAME", "7");
  pc::HostSettings s = pc::settingsFromEnvironment();
  EXPECT_EQ(s.root, "/games/sol");
  EXPECT_EQ(s.cdRoot, "/media/cd");
  EXPECT_EQ(s.cdDrive, 5);
  EXPECT_FALSE(s.headless);
  EXPECT_EQ(s.scale, 8);
  EXPECT_EQ(s.fps, 200);
  EXPECT_EQ(s.frames, 10);
  EXPECT_EQ(s.dumpPath, "/tmp/x.png");
  EXPECT_EQ(s.dumpFrame, 7);

  set("SOLTARIX_HEADLESS", "1");
  // SOLTARIX_HEADLESS=1 forces headless even while DISPLAY is set.
  EXPECT_TRUE(pc::settingsFromEnvironment().headless);
  ::unsetenv("DISPLAY");
  set("WAYLAND_DISPLAY", "wayland-0");
  set("SOLTARIX_HEADLESS", "0");
  // With 0, WAYLAND_DISPLAY alone is enough for a window.
  EXPECT_FALSE(pc::settingsFromEnvironment().headless);
}

TEST_F(Environment, AValueThatCannotBeUsedStopsTheProgramNamingIt) {
  // The threadsafe style reruns the test from its start in a new process, so the set() calls
  // before each EXPECT_EXIT run again there before the checked call.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* variable;
    const char* value;
    // A regular expression matched against the dying program's error output, hence the escaped
    // brackets and plus; a bad SOLTARIX_KEYS entry is quoted alone, and an empty one between
    // commas shows as "".
    const char* message;
  } cases[] = {
      {"SOLTARIX_SCALE", "0", "SOLTARIX_SCALE=\"0\" cannot be used: expected a whole number from 1 to 8."},
      {"SOLTARIX_SCALE", "9", "SOLTARIX_SCALE=\"9\" cannot be used"},
      {"SOLTARIX_SCALE", "2x", "SOLTARIX_SCALE=\"2x\" cannot be used"},
      {"SOLTARIX_SCALE", " ", "SOLTARIX_SCALE=\" \" cannot be used"},
      {"SOLTARIX_FPS", "0", "SOLTARIX_FPS=\"0\" cannot be used: expected a whole number from 1 to 200."},
      {"SOLTARIX_FPS", "201", "SOLTARIX_FPS=\"201\" cannot be used"},
      {"SOLTARIX_FPS", "-20", "SOLTARIX_FPS=\"-20\" cannot be used"},
      {"SOLTARIX_DUMP_FRAME", "0", "SOLTARIX_DUMP_FRAME=\"0\" cannot be used: expected -1 or a frame number from 1."},
      {"SOLTARIX_DUMP_FRAME", "-3", "SOLTARIX_DUMP_FRAME=\"-3\" cannot be used"},
      {"SOLTARIX_CD_DRIVE", "C", "SOLTARIX_CD_DRIVE=\"C\" cannot be used: expected a drive letter other than C."},
      {"SOLTARIX_CD_DRIVE", "DD", "SOLTARIX_CD_DRIVE=\"DD\" cannot be used"},
      {"SOLTARIX_CD_DRIVE", "4", "SOLTARIX_CD_DRIVE=\"4\" cannot be used"},
      {"SOLTARIX_HEADLESS", "yes", "SOLTARIX_HEADLESS=\"yes\" cannot be used: expected 0 or 1."},
      {"SOLTARIX_KEYS", "1:39,x:40,2:b9",
       "SOLTARIX_KEYS=\"x:40\" cannot be used: expected frame:hh\\[\\+hh...\\] entries separated by commas."},
      {"SOLTARIX_KEYS", "1:3g9", "SOLTARIX_KEYS=\"1:3g9\" cannot be used"},
      {"SOLTARIX_KEYS", "1:39,,2:b9", "SOLTARIX_KEYS=\"\" cannot be used"},
  };
  for (const auto& k : cases) {
    set(k.variable, k.value);
    // Each variable is unset after its case so an earlier bad value cannot stop a later case
    // first.
    EXPECT_EXIT(pc::settingsFromEnvironment(), testing::ExitedWithCode(1), k.message) << k.variable << "=" << k.value;
    ::unsetenv(k.variable);
  }
  // The same variables with values that can be used.
  set("SOLTARIX_KEYS", "1:39,2:e0+4d");
  set("SOLTARIX_CD_DRIVE", "e");
  // The key list is kept as the whole string given.
  EXPECT_EQ(pc::settingsFromEnvironment().keys, "1:39,2:e0+4d");
}

TEST_F(Environment, AFrameCountThatCannotBeUsedStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // "-1" is refused here, although -1 is the value the settings hold when the variable is absent.
  for (const char* v : {"-1", "-2", "1e3", "ten", "99999999999999999999999", " "}) {
    set("SOLTARIX_FRAMES", v);
    EXPECT_EXIT(pc::settingsFromEnvironment(), testing::ExitedWithCode(1),
                std::string("SOLTARIX_FRAMES=\"") + v + "\" is not a number of frames")
        << v;
  }
  set("SOLTARIX_FRAMES", "0");
  // Zero frames is accepted.
  EXPECT_EQ(pc::settingsFromEnvironment().frames, 0);
}

}  // namespace
