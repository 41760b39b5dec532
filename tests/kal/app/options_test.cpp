// The command line: each option's effect, the words that end early, the messages, the usage
// text and the exit codes of the paths that do not start the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdata.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "../core/core_fixture.h"
#include "kal/app/game.h"
#include "kal/core/recorder.h"
#include "tools/lib/config_writer.h"
#include "kal/display/assets.h"

namespace {

using coretest::CoreTest;

// Usage text that game_main prints for "-?" and after an unrecognised option. It is compared byte
// for byte, so its mixed tabs and spaces must stay exactly as they are.
const char* const kUsage =
    "Kalvenor Options:\n\n"
    "- n             Network mode enable\n"
    "- x<name>       Network session name\n"
    "- d             Debug mode enable\n"
    "- dl            Debug Lo / Hi res emulation\n"
    "- dk\t\t\tDebug keyboard handler\n"
    "- t             Tester Treatment\n"
    "- s\t\t\t\tEnable hi quality sounds\n"
    "- e             Editor enable\n"
    "- g\t\t\t\tScreen shots mode\n"
    "- z\t\t\t\tTester Autosave\n";
// Banner that every game_main path below prints before anything else, including the paths that
// stop on a network or config.ini failure.
const char* const kBanner = "\nKal\nVersion 12383(SOLTARIX/Linux)\n(Jul 19 1996, 03:32:58)\n";
// Timing line that ends only the usage and bad-option paths. The network failure, missing
// config.ini and missing start-up file paths end without it.
const char* const kNoTime = "total time = 0 secs  packet time = 0 secs (0%)\n";

// Each test starts from reset_run_state's defaults. TearDown clears the globals that options set,
// so a flag raised in one test cannot leak into the next.
class OptionsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    reset_run_state();
    // "-dl" sets this flag to 1, so it is zeroed here and the expectations can tell a parse that
    // set it from a leftover.
    _lqScreenDirectAccessActive = 0;
  }
  void TearDown() override {
    // Closes a recording opened by "-r" even when a test fails before reaching its own Close.
    recorder.Close();
    runFlags.RecorderActive = 0;
    editorMode = 0;
    _mouseDebug = 0;
    _lqScreenDirectAccessActive = 0;
    _lqDisplay.ScreenMode = 0;
    CoreTest::TearDown();
  }
  // Prepends "main" as argv[0], runs parse_options with stdout captured, and hands back the
  // printed text only when out is given.
  OptionResult Parse(std::vector<std::string> words, std::string* out = nullptr) {
    words.insert(words.begin(), "main");
    std::vector<char*> argv;
    // The pointers point into the strings of words, so the vector must not change after this loop.
    // That is why "main" is inserted first.
    for (std::string& w : words) argv.push_back(w.data());
    ::testing::internal::CaptureStdout();
    OptionResult r = parse_options(int(argv.size()), argv.data());
    std::string printed = ::testing::internal::GetCapturedStdout();
    if (out) *out = printed;
    return r;
  }
  // Same argv building as Parse, but runs the whole game_main and returns its exit code.
  int Main(std::vector<std::string> words, std::string* out) {
    words.insert(words.begin(), "main");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    ::testing::internal::CaptureStdout();
    int rc = game_main(int(argv.size()), argv.data());
    *out = ::testing::internal::GetCapturedStdout();
    return rc;
  }
};

TEST_F(OptionsTest, DefaultsBeforeTheOptions) {
  EXPECT_EQ(runFlags.NewVersion, 1);
  EXPECT_EQ(runFlags.Paused, 0);
  EXPECT_TRUE(control.Flags.Has(GF_SOUND_ON));
  EXPECT_TRUE(control.Flags.Has(GF_MUSIC_ON));
  EXPECT_FALSE(control.Flags.Has(GF_GAME_START));
  EXPECT_EQ(control.NoPlayers, 1);
  EXPECT_STREQ(control.SessionName, "SOLT0");
  EXPECT_EQ(_lqDisplay.ScreenMode, 13);
  EXPECT_EQ(startup_files[0].SLength, 307200u);
  EXPECT_EQ(startup_files[1].SLength, 307200u);
}

// Letters in one word are read left to right and case is ignored. "/" works like "-", and a word
// with neither is skipped with no message. "d" and "m" take the next letter as their own, which
// ends the word, so the "e" of "-dle" is never read.
TEST_F(OptionsTest, LettersAndTheWordsTheyEnd) {
  EXPECT_EQ(Parse({"-dle"}), OPT_START);
  EXPECT_EQ(runFlags.Debug, 1);
  EXPECT_EQ(_mouseDebug, 1);
  EXPECT_EQ(_lqScreenDirectAccessActive, 1);
  EXPECT_EQ(editorMode, 0) << "d ends the word";

  reset_run_state();
  EXPECT_EQ(Parse({"-dK"}), OPT_START);
  EXPECT_EQ(runFlags.DebugKeyboard, 1);
  EXPECT_EQ(_mouseDebug, 0);

  reset_run_state();
  EXPECT_EQ(Parse({"/EzT", "-SG", "notanoption", "-e"}), OPT_START);
  EXPECT_EQ(editorMode, 1);
  EXPECT_EQ(runFlags.TesterAutosave, 1);
  EXPECT_EQ(runFlags.Tester, 1);
  EXPECT_EQ(runFlags.HiSoundsActive, 1);
  EXPECT_EQ(runFlags.ScreenShots, 1);

  reset_run_state();
  // For "m" only the first letter after it is read: "l" gives mode 1 and "h" gives 13, so the "q"
  // of "-mhq" is ignored. "-me" fails and the editor stays off.
  EXPECT_EQ(Parse({"-ml"}), OPT_START);
  EXPECT_EQ(_lqDisplay.ScreenMode, 1);
  EXPECT_EQ(Parse({"-mhq"}), OPT_START) << "m with a letter ends the word";
  EXPECT_EQ(_lqDisplay.ScreenMode, 13);
  EXPECT_EQ(Parse({"-me"}), OPT_BAD);
  EXPECT_EQ(editorMode, 0);
  reset_run_state();
  EXPECT_EQ(Parse({"-m", "-e"}), OPT_START) << "m alone does nothing";
  EXPECT_EQ(_lqDisplay.ScreenMode, 13);
  EXPECT_EQ(editorMode, 1);
}

// The field holds 19 characters and a terminator. The 27-character name keeps its first 19, and
// byte 19 is 0. There is no reset between the parses, so an empty "-x" leaves the previous name.
TEST_F(OptionsTest, SessionNameIsCutToItsField) {
  EXPECT_EQ(Parse({"-xGalaxy"}), OPT_START);
  EXPECT_STREQ(control.SessionName, "Galaxy");
  EXPECT_EQ(Parse({"-x0123456789ABCDEFGHIJKLMNOP"}), OPT_START);
  EXPECT_STREQ(control.SessionName, "0123456789ABCDEFGHI");
  EXPECT_EQ(control.SessionName[19], 0);
  EXPECT_EQ(Parse({"-x"}), OPT_START);
  EXPECT_STREQ(control.SessionName, "0123456789ABCDEFGHI") << "x alone changes nothing";
}

// A bad letter yields OPT_BAD even when "?" shares the word or comes later. Each bad letter in a
// word prints its own line. Every "-i" value tried here fails the same way.
TEST_F(OptionsTest, MessagesOfWordsThatStopTheStart) {
  const struct {
    std::vector<std::string> words;
    OptionResult result;
    const char* printed;
  } cases[] = {
      {{"-?"}, OPT_USAGE, ""},
      {{"-I"}, OPT_BAD, "Unrecognised option \"I\".\n"},
      {{"-?w"}, OPT_BAD, "Unrecognised option \"w\".\n"},
      {{"-w", "-?"}, OPT_BAD, "Unrecognised option \"w\".\n"},
      {{"-mqz"}, OPT_BAD, "Error : Unrecognized screen mode \"qz\".\n"},
      {{"-ab"}, OPT_BAD, "Unrecognised option \"a\".\nUnrecognised option \"b\".\n"},
      {{"-i"}, OPT_FAILED, "CAN'T DETECT NETWORK\n"},
      {{"-i", "abc"}, OPT_FAILED, "CAN'T DETECT NETWORK\n"},
      {{"-i", "0"}, OPT_FAILED, "CAN'T DETECT NETWORK\n"},
      {{"-i", "99999999999"}, OPT_FAILED, "CAN'T DETECT NETWORK\n"},
      {{"-i", "4294967295"}, OPT_FAILED, "CAN'T DETECT NETWORK\n"},
  };
  // The trace labels a failure with its words. The reset keeps one case's flags out of the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : ""));
    reset_run_state();
    std::string out;
    EXPECT_EQ(Parse(c.words, &out), c.result);
    EXPECT_EQ(out, c.printed);
  }
}

// The word after "-i" is taken as the address, and parsing goes on with the following word, so
// "-e" still sets the editor.
TEST_F(OptionsTest, NetworkAddressInsideMachineMemoryIsTaken) {
  EXPECT_EQ(Parse({"-i", "65536", "-e"}), OPT_START);
  EXPECT_EQ(editorMode, 1) << "the address word is used up, the next word is read";
}

// "-r" opens a recording and prints its name. "-p" with a missing file prints two messages, fails,
// and creates no file. "-p" with no name changes nothing.
TEST_F(OptionsTest, RecordingOptions) {
  std::string out;
  EXPECT_EQ(Parse({"-rrun.rec"}, &out), OPT_START);
  EXPECT_EQ(out, "Recorder open (run.rec)\n");
  EXPECT_EQ(runFlags.RecorderActive, 1);
  EXPECT_TRUE(recorder.IsRecording());
  recorder.Close();

  reset_run_state();
  EXPECT_EQ(Parse({"-pnone.rec"}, &out), OPT_FAILED);
  EXPECT_EQ(out, "Recorder: cannot open the recording none.rec.\nCannot use the input recording \"none.rec\".\n");
  EXPECT_FALSE(std::filesystem::exists(root + "/none.rec"));

  reset_run_state();
  EXPECT_EQ(Parse({"-p"}, &out), OPT_START) << "p without a name does nothing";
  EXPECT_EQ(runFlags.RecorderActive, 0);
}

// Exit codes: 0 for usage, 1 for a bad option, a network failure, or an empty root with no
// config.ini.
TEST_F(OptionsTest, ProgramPathsThatDoNotStartTheGame) {
  std::string out;
  EXPECT_EQ(Main({"-?"}, &out), 0);
  EXPECT_EQ(out, std::string(kBanner) + kUsage + kNoTime);

  EXPECT_EQ(Main({"-q"}, &out), 1);
  EXPECT_EQ(out, std::string(kBanner) + "Unrecognised option \"q\".\n" + kUsage + kNoTime);

  EXPECT_EQ(Main({"-i"}, &out), 1);
  EXPECT_EQ(out, std::string(kBanner) + "CAN'T DETECT NETWORK\n");

  EXPECT_EQ(Main({}, &out), 1) << "no config.ini";
  EXPECT_EQ(out, std::string(kBanner) + "Can't read config.ini!\nPlease install SOLTARIX properly to play!\n");
}

// With a default config.ini in place, game_main goes on to the start-up files and stops at the
// first missing one, naming it.
TEST_F(OptionsTest, MissingStartUpFileStopsWithItsName) {
  ASSERT_TRUE(tools::writeConfigIni(root + "/config.ini", tools::ConfigIni{}));
  std::string out;
  EXPECT_EQ(Main({}, &out), 1);
  EXPECT_NE(out.find("ERROR: File data/text.dat.\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("total time"), std::string::npos);
}

TEST_F(OptionsTest, UserIdErrorFileFallsBackToTheConsole) {
  // The overwrite flag 1 replaces any USERID already set. It is unset right after so later tests
  // never see it.
  setenv("USERID", "../../x y", 1);
  ::testing::internal::CaptureStdout();
  setup_error_stream();
  std::string out = ::testing::internal::GetCapturedStdout();
  unsetenv("USERID");
  // The id is reduced to "xy"; there is no c:/kal.cd folder, so standard error stays.
  EXPECT_EQ(out, "c:/kal.cd/xy.err\nCannot open c:/kal.cd/xy.err; errors stay on the console.\n");
  ::testing::internal::CaptureStderr();
  // After the file fails to open, standard error still writes to the console.
  std::fprintf(stderr, "still here");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "still here");
}

}  // namespace
