// The program's frame: the key handler and its purchases, the configuration reader, the start
// check, data that cannot be used, the error prompt and the exit codes.
#include <cstring>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/DOS/lqtime.h"
#include "LIBRARY7/DOS/lqvesa.h"
#include "platform/memory.h"
#include "QUINTARO/qlibrary.h"
#include "platform/devices/keyboard.h"
#include "quintaro_fixture.h"

namespace {

class GameTest : public QuintaroTest {
 protected:
  // One key through the handler with the given shift flags; true when it was consumed.
  static bool key(UBYTE code, UBYTE flags = 0) {
    _lqInkey = code;
    _lqInkeyFlags = flags;
    Game.Control.Process();
    return _lqInkey == 0;
  }
};

// The credits program boots with the host settings of the environment, its window titled with its
// own name rather than the game's.
TEST(QuintaroHostSettings, TheWindowCarriesTheCreditsProgramsOwnName) {
  EXPECT_EQ(QuintaroHostSettings(pc::settingsFromEnvironment()).title, "QUINTARO");
}

TEST_F(GameTest, BoxesAreBoughtOnlyWhenAffordableAndWanted) {
  struct Case {
    UBYTE level, box;
    SLONG shield;
    UBYTE levelAfter;
    SLONG shieldAfter;
  };
  const Case cases[] = {
      {5, 5, 50, 0, 100},   // the shield bought
      {5, 5, 100, 5, 100},  // a full shield is not bought again
      {1, 5, 0, 1, 0},      // box 5 costs five
      {6, 0, 0, 6, 0},      // box 0 buys nothing
  };
  for (const Case& c : cases) {
    powerup_level = c.level;
    box_position = c.box;
    shield_level = c.shield;
    qsoundLog.clear();
    EXPECT_TRUE(key(57));
    EXPECT_EQ(powerup_level, c.levelAfter) << int(c.level) << "/" << int(c.box);
    EXPECT_EQ(shield_level, c.shieldAfter);
    EXPECT_EQ(playedSample(17), c.levelAfter != c.level);
  }
  powerup_level = 3;
  box_position = 1;
  double_powerup = 0;
  key(156);  // a released Enter buys too
  EXPECT_EQ(double_powerup, 1);
  EXPECT_EQ(powerup_level, 2);
  EXPECT_TRUE(playedSample(24));
}

TEST_F(GameTest, TheSelectionMovesWithinThePowerUpLevel) {
  powerup_level = 2;
  box_position = 1;
  qsoundLog.clear();
  key(75);  // left on box 1 stays on box 1, silently
  EXPECT_EQ(box_position, 1);
  EXPECT_FALSE(playedSample(16));
  key(77);
  EXPECT_EQ(box_position, 2);
  EXPECT_TRUE(playedSample(16));
  key(54);
  EXPECT_EQ(box_position, 2);
  key(184);
  EXPECT_EQ(box_position, 1);
}

TEST_F(GameTest, CtrlOrAltHeldLeavesKeysAlone) {
  pause_mode_flag = 0;
  EXPECT_FALSE(key(25, 0x20));
  EXPECT_EQ(pause_mode_flag, 0);
  EXPECT_FALSE(key(25, 0x40));
  EXPECT_EQ(pause_mode_flag, 0);
  EXPECT_TRUE(key(25));
  EXPECT_EQ(pause_mode_flag, 1);
}

TEST_F(GameTest, EscEndsTheProgramFromTheTitleLoopAndTheShooterFromPlay) {
  draw_title_flag = 1;
  Game.ActiveFlag = 1;
  EXPECT_FALSE(key(1));  // Esc stays in the latch
  EXPECT_EQ(whole_game_active_flag, 0);
  EXPECT_EQ(Game.ActiveFlag, 0);
  whole_game_active_flag = 1;
  draw_title_flag = 0;
  Game.ActiveFlag = 1;
  key(1);
  EXPECT_EQ(whole_game_active_flag, 1);
  EXPECT_EQ(Game.ActiveFlag, 0);
}

TEST_F(GameTest, SpaceEndsTheCreditsThenStartsTheShooter) {
  draw_title_flag = 1;
  credit_sequence_flag = 1;
  key(57);
  EXPECT_EQ(credit_sequence_flag, 0);
  EXPECT_EQ(draw_title_flag, 1);
  key(57);
  EXPECT_EQ(draw_title_flag, 0);
  EXPECT_EQ(animate_specialist, 1);
}

TEST_F(GameTest, TheDeveloperKeyFillsEverything) {
  key(7);
  EXPECT_EQ(powerup_level, 6);
  EXPECT_EQ(shield_level, 100);
  EXPECT_EQ(invulnerable_powerup, 1000u);
}

TEST_F(GameTest, TheConfigurationIsReadLineByLine) {
  put("q/c.ini",
      "InstallDrive=\"C:\\SOLTARIX\\\"\r\nCD=\"e:\\\"\r\nLanguage=\"german\"\r\nIntro=\"A\"\r\nAnims=\"a\"\r\n"
      "Sounds=\"A\"\r\nLevels=\"A\"\r\nData=\"A\"\r\n");
  ASSERT_EQ(config.GetConfigsFrom("q\\c.ini"), 1);
  EXPECT_EQ(config.language, CFL_GERMAN);
  EXPECT_EQ(config.installDriveNum, 3u);
  EXPECT_EQ(config.cdDriveNum, 5u);
  EXPECT_STREQ(config.installDir, "C:\\SOLTARIX\\");
  EXPECT_STREQ(config.cdROMDir, "e:\\");
  EXPECT_EQ(config.installedSegments[CFI_INTRO], 1);
  EXPECT_EQ(config.installedSegments[CFI_ANIMS], 0);  // a small a is not installed
  EXPECT_EQ(config.fullInstall, 0);
  put("q/d.ini", "Language=\"KLINGON\"\r\n");
  config = Config{};
  config.GetConfigsFrom("q\\d.ini");
  EXPECT_EQ(config.language, CFL_ENGLISH);
  EXPECT_EQ(config.GetConfigsFrom("q\\none.ini"), 0);
}

TEST_F(GameTest, OverlongValuesAreCutAndLinesWithoutKeyOrValuePassedOver) {
  const std::string longDir(200, 'x');
  put("c.ini", "InstallDrive=\"c:\\" + longDir + "\"\r\nCD=\r\nCD\r\n=\r\n\r\nLanguage=\r\nCD=\"1:\\\"\r\nCD=\"" +
                   std::string(60, 'd') + "\"\r\n");
  ASSERT_EQ(config.GetConfigsFrom("c.ini"), 1);
  // A line holds at most 79 characters, the field 127.
  EXPECT_EQ(std::strlen(config.installDir), 79u - std::strlen("InstallDrive=\""));
  EXPECT_EQ(config.installDriveNum, 3u);
  EXPECT_EQ(std::strlen(config.cdROMDir), 31u);
  EXPECT_EQ(config.cdDriveNum, 4u);
  put("e.ini", "CD=\"1:\\\"\r\n");
  config = Config{};
  config.GetConfigsFrom("e.ini");
  EXPECT_EQ(config.cdDriveNum, 0u);  // not a letter: no drive
}

// A line is read 79 characters at a time: the rest of a longer one is read as the next line, and a
// key that starts there counts.
TEST_F(GameTest, TheRestOfALineLongerThanSeventyNineCharactersIsReadAsTheNextLine) {
  struct Case {
    const char* name;
    std::string text;
    ConfigLanguage language;
    ULONG cdDrive;
  } cases[] = {
      // 79 characters of a comment, then a key line of its own.
      {"a key after 79 characters", std::string(79, ';') + "Language=\"german\"\r\nCD=\"e:\\\"\r\n", CFL_GERMAN, 5},
      // 78 characters, so the key's first letter is the 79th and the rest reads "anguage=...".
      {"a key split at the 79th", std::string(78, ';') + "Language=\"german\"\r\nCD=\"e:\\\"\r\n", CFL_ENGLISH, 5},
      // Exactly 79 characters and the line's end: the end alone is an empty next line.
      {"79 characters and the end", std::string(79, ';') + "\nLanguage=\"french\"\r\n", CFL_FRENCH, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put("long.ini", c.text);
    config = Config{};
    ASSERT_EQ(config.GetConfigsFrom("long.ini"), 1);
    EXPECT_EQ(config.language, c.language);
    EXPECT_EQ(config.cdDriveNum, c.cdDrive);
  }
  // A value cut at the 79th character leaves its rest to be read as a line of its own, whose key
  // is the rest of the value (no key the reader knows) and whose value follows the "=" in it.
  put("cut.ini", "InstallDrive=\"c:\\" + std::string(62, 'x') + "CD=\"d:\\\"\r\n");
  config = Config{};
  ASSERT_EQ(config.GetConfigsFrom("cut.ini"), 1);
  EXPECT_EQ(std::strlen(config.installDir), 79u - std::strlen("InstallDrive=\""));
  EXPECT_EQ(config.cdDriveNum, 4u);
}

TEST_F(GameTest, TheConfigurationComesFromTheParentFolder) {
  std::filesystem::create_directories(root_ / "QUINTARO");
  put("config.ini", "Language=\"FRENCH\"\r\n");
  ASSERT_EQ(LqDirectoryChange("QUINTARO"), 1);
  EXPECT_EQ(config.GetConfigs(), 1);
  EXPECT_EQ(config.language, CFL_FRENCH);
  EXPECT_EQ(config.sound.sfxVolume, 127);  // no sound.ini: the defaults
  EXPECT_EQ(config.sound.musicVolume, 50);
}

TEST_F(GameTest, SetupStringsNeverReadsPastTheText) {
  CBYTE text[] = {'a', 'b', 0, 'c', 'd'};
  CBYTE* table[3];
  EXPECT_EQ(SetupStrings(text, sizeof text, table, 3), 1);
  EXPECT_STREQ(table[0], "ab");
  EXPECT_STREQ(table[1], "");
  EXPECT_STREQ(table[2], "");
}

TEST_F(GameTest, TheCreditFileOfTheLanguageIsLoaded) {
  put("q/config.ini", "");
  config.language = CFL_SWEDISH;
  ::testing::internal::CaptureStdout();
  LoadProgramData();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Loaded load_credit_file (s\\data\\creditsw.dat)\nLanguage is creditsw.dat\n"), std::string::npos);
  // The Swedish file's first page has its own heading; the last string ends the last page.
  EXPECT_STREQ(strings[0], "MEDVERKANDE");
  EXPECT_STREQ(strings[174], "THE END");
}

struct BadData {
  const char* file;
  std::string bytes;  // empty: the file is removed
  const char* named;
};

TEST_F(GameTest, DataThatCannotBeUsedStopsTheProgramNamingTheFile) {
  const std::string fewStrings = [] {
    std::string t = tools::quintaroCreditText("ENGLISH");
    return t.substr(0, t.size() - 1);  // the last string without its end
  }();
  const std::vector<tools::SpriteImage> pictures = tools::quintaroPictures();
  const std::vector<tools::SpriteImage> few(pictures.begin(), pictures.begin() + 100);
  tools::SpriteSetFiles fewSet;
  ASSERT_TRUE(tools::buildSpriteSet(few, {}, fewSet));
  const std::string fewTab(fewSet.tab.begin(), fewSet.tab.end()), fewDat(fewSet.dat.begin(), fewSet.dat.end());
  const BadData cases[] = {
      {"s/data/crediten.dat", "", "crediten.dat"},
      {"s/data/crediten.dat", fewStrings, "crediten.dat"},
      {"s/data/font0-2.dat", "", "s/data/font0-2.dat"},
      {"s/data/point0-0.tab", "", "s/data/point0-0.tab"},
      {"s/data/spr0-1.tab", fewTab, "s/data/spr0-1.dat"},
  };
  for (const BadData& c : cases) {
    SCOPED_TRACE(c.file);
    TearDown();
    SetUp();
    if (c.bytes.empty())
      std::filesystem::remove(root_ / c.file);
    else
      put(c.file, c.bytes);
    if (std::string(c.file) == "s/data/spr0-1.tab") put("s/data/spr0-1.dat", fewDat);
    try {
      prepare();
      ADD_FAILURE() << "accepted";
    } catch (const ProgramEnd& e) {
      EXPECT_EQ(e.code, 1);
      EXPECT_NE(printed_.find(c.named), std::string::npos) << printed_;
    }
  }
  // A picture whose rows run past its data is refused when the bank is set up.
  TearDown();
  SetUp();
  std::vector<tools::SpriteImage> all = tools::quintaroPictures();
  tools::SpriteSetFiles set;
  ASSERT_TRUE(tools::buildSpriteSet(all, {}, set));
  set.dat.resize(set.dat.size() - 3);
  put("s/data/spr0-1.tab", std::string(set.tab.begin(), set.tab.end()));
  put("s/data/spr0-1.dat", std::string(set.dat.begin(), set.dat.end()));
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(prepare(), ProgramEnd);
  ::testing::internal::GetCapturedStderr();
  EXPECT_NE(printed_.find("s/data/spr0-1.dat"), std::string::npos);
}

// The pictures, palettes and the glass table of the credits, the title and the shooter are read
// whole: one that is missing or cut short ends a real run with code 1 and a message naming it,
// at the first frame that needs it (Space at frame 5 ends the credits and shows the title).
TEST_F(GameTest, APictureOrPaletteMissingOrCutShortEndsTheRunNamingIt) {
  struct Case {
    const char* file;
    long keep;  // bytes kept; -1: the file is removed
    const char* message;
  };
  const Case cases[] = {
      {"s/data/title0-1.dat", -1, "ERROR: cannot load s/data/title0-1.dat"},
      {"s/data/title0-1.dat", 307199, "ERROR: s/data/title0-1.dat holds 307199 bytes; 307200 are needed"},
      {"s/data/tpalt0-1.dat", 700, "ERROR: s/data/tpalt0-1.dat holds 700 bytes; 768 are needed"},
      {"s/data/back0-1.dat", -1, "ERROR: cannot load s/data/back0-1.dat"},
      {"s/data/back0-1.dat", 1000, "ERROR: s/data/back0-1.dat holds 1000 bytes; 307200 are needed"},
      {"s/data/Palet0-1.dat", -1, "ERROR: cannot load s/data/Palet0-1.dat"},
      {"s/data/Palet0-1.dat", 0, "ERROR: s/data/Palet0-1.dat holds 0 bytes; 768 are needed"},
      {"s/data/glass0-1.dat", 65535, "ERROR: s/data/glass0-1.dat holds 65535 bytes; 65536 are needed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.keep));
    TearDown();
    SetUp();
    if (c.keep < 0)
      std::filesystem::remove(root_ / c.file);
    else
      std::filesystem::resize_file(root_ / c.file, std::uintmax_t(c.keep));
    pc::HostSettings s;
    s.root = root_.string();
    s.headless = true;
    s.frames = 40;
    s.keys = "5:39";
    pc::boot(s, pc::makeHeadlessHost(s));
    resetLibrary();
    QuintaroResetState();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(quintaro_main(), 1);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

TEST_F(GameTest, TheScreenResetDoesNothingBeforeAModeWasSet) {
  EXPECT_EQ(_lqDisplay.OldVideoMode, 0);
  EXPECT_EQ(QLqScreenReset(), -1);
  prepare();
  EXPECT_NE(_lqDisplay.OldVideoMode, 0);
  EXPECT_EQ(QLqScreenReset(), 1);
}

// Setting a mode first takes the VESA information block in low memory; without low memory left
// the program stops at the error prompt before any work screen is taken.
TEST_F(GameTest, TheScreenTakesItsVesaBlockInLowMemoryFirst) {
  std::vector<void*> low;
  while (void* p = LqMemoryAllocLow(4096)) low.push_back(p);
  while (void* p = LqMemoryAllocLow(16)) low.push_back(p);
  ASSERT_EQ(_lqVesaData, nullptr);
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(Game.Screen.SetMode(Lq_SCREEN_MODE_640_480_8), ProgramEnd);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "ERROR(0)! (screen, 56) UNABLE TO ALLOCATE VESA DATA\nPress [F10] Continue, [ESC] Quit to system.\n");
  EXPECT_EQ(_lqVesaData, nullptr);
  for (void* p : low) LqMemoryFree(p);
  EXPECT_EQ(Game.Screen.SetMode(Lq_SCREEN_MODE_640_480_8), 1);
  ASSERT_NE(_lqVesaData, nullptr);
  EXPECT_LT(pc::memLinear(_lqVesaData), 0x100000u) << "in low memory";
}

TEST_F(GameTest, TheErrorPromptOfAHeadlessRunEndsTheProgram) {
  ::testing::internal::CaptureStdout();
  try {
    Game.Error.Process("screen", 35, "UNKNOWN SCREEN RESOLUTION");
    ADD_FAILURE() << "returned";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "ERROR(0)! (screen, 35) UNKNOWN SCREEN RESOLUTION\nPress [F10] Continue, [ESC] Quit to system.\n");
}

TEST_F(GameTest, WithoutTheStartFileTheProgramEndsWithOne) {
  std::filesystem::remove(root_ / "S.DAT");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(quintaro_main(), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nTHIS PROGRAM MUST BE EXECUTED BY THE SOLTARIX MAIN PROGRAM\n");
  EXPECT_EQ(_lqDisplay.ScreenMode, 0);
}

TEST_F(GameTest, EscDuringTheCreditsEndsTheProgramWithZero) {
  pc::HostSettings s;
  s.root = root_.string();
  s.headless = true;
  s.keys = "5:01";
  pc::boot(s, pc::makeHeadlessHost(s));
  resetLibrary();
  QuintaroResetState();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(quintaro_main(), 0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_LT(credit_count, 20u);
  EXPECT_GT(credit_count, 3u);
}

TEST_F(GameTest, ARoundFromTheCreditsToTheShooterAndBack) {
  pc::HostSettings s;
  s.root = root_.string();
  s.headless = true;
  // Space ends the credits, Space again starts the shooter; the fire key is held; Esc in play
  // returns to the title, and Esc there ends the program.
  s.keys = "3:39,4:b9,6:39,7:b9,10:52,60:d2,70:01,71:81,80:01";
  pc::boot(s, pc::makeHeadlessHost(s));
  resetLibrary();
  QuintaroResetState();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(quintaro_main(), 0);
  ::testing::internal::GetCapturedStdout();
  // The shooter made its ship; a ship left from an ended game keeps its record.
  EXPECT_NE(space.Player[0].Thing, nullptr);
  EXPECT_GE(pc::framesPresented(), 80);
}

}  // namespace

namespace {

class FrameTimeTest : public QuintaroTest {};

TEST_F(FrameTimeTest, AFrameLastsAtLeastSixteenMillisecondsOfItsDrawing) {
  struct Case {
    SLONG drawn;   // hundredths between the clock readings
    ULONG least;   // milliseconds the limit must wait at least
    ULONG most;
  };
  for (const Case c : {Case{0, 16, 40}, Case{1, 6, 30}, Case{2, 0, 0}, Case{5, 0, 0}}) {
    OldTime = 100;
    NewTime = 100 + c.drawn;
    const ULONG before = LqTimerClock();
    LimitGameSpeed(1);
    const ULONG waited = LqTimerClock() - before;
    // Each clock reading of the headless machine moves its clock by one hundredth.
    EXPECT_GE(waited, c.least) << c.drawn;
    if (c.most) EXPECT_LE(waited, c.most) << c.drawn;
    else EXPECT_LE(waited, 10u) << c.drawn;
  }
}

}  // namespace

namespace {

class PaceTest : public QuintaroTest {
 protected:
  // The program on a headless machine whose game frame rate is 1 a second, booted with the
  // settings the program boots with; the virtual clock's ticks (hundredths) its run took.
  int64_t RunTicks(const std::string& keys, int64_t frames) {
    pc::HostSettings game;
    game.root = root_.string();
    game.headless = true;
    game.fps = 1;
    game.keys = keys;
    game.frames = frames;
    const pc::HostSettings s = QuintaroHostSettings(game);
    EXPECT_TRUE(s.programPaces);
    EXPECT_EQ(s.fps, 1) << "the game's frame rate stays the game's";
    EXPECT_EQ(s.frames, frames);
    EXPECT_EQ(s.keys, keys);
    pc::boot(s, pc::makeHeadlessHost(s));
    resetLibrary();
    QuintaroResetState();
    const int64_t start = pc::host().currentTicks();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(quintaro_main(), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(pc::framesPresented(), frames);
    const int64_t ticks = pc::host().currentTicks() - start;
    ResetSoundLibrary();
    LqMemoryReset();
    return ticks;
  }
};

// The program paces its own frames: credits frames last at least 16 ms, title frames as long as
// they take, and the host does not hold any of them to the game's frame rate as well (1 s each
// here).
TEST_F(PaceTest, TheHostHoldsNoFrameOfTheProgramToTheGamesFrameRate) {
  // 20 credits frames: at least 20 x 16 ms, and nowhere near 20 s.
  const int64_t credits = RunTicks("", 20);
  EXPECT_GE(credits, 20 * 16 / 10);
  EXPECT_LT(credits, 20 * 100);
  // Space in frame 3 ends the credits; 60 title frames follow, with no limit of their own: less
  // than 16 ms each even with the four credits frames before them.
  const int64_t titles = RunTicks("3:39,4:b9", 4 + 60);
  EXPECT_EQ(title_count, 60);
  EXPECT_LT(titles, 60 * 16 / 10);
}

}  // namespace

namespace {

class PromptTest : public QuintaroTest {
 protected:
  // A machine that has a window to answer from (its clock and frames those of the headless host).
  void windowed() {
    pc::HostSettings s;
    s.root = root_.string();
    s.headless = false;
    pc::boot(s, pc::makeHeadlessHost(s));
    resetLibrary();
    QuintaroResetState();
    LqIKeyboardOpen();
  }
};

TEST_F(PromptTest, F10ContinuesAndEscEndsTheProgram) {
  windowed();
  pc::keyboard::pushScanCode(0x44);  // F10
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(Game.Error.Process("screen", 56, "UNABLE TO ALLOCATE VESA DATA"), 1);
  EXPECT_EQ(Game.Error.Count, 1u);
  pc::keyboard::pushScanCode(0xC4);
  pc::keyboard::pushScanCode(0x01);  // Esc
  try {
    Game.Error.Process("screen", 62, "UNABLE TO ALLOCATE SCREEN MEMORY");
    ADD_FAILURE() << "returned";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.code, 1);
  }
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR(1)! (screen, 62) UNABLE TO ALLOCATE SCREEN MEMORY\n"), std::string::npos) << out;
  LqIKeyboardClose();
}

}  // namespace

namespace {

class ScriptedRoundTest : public QuintaroTest {};

// The keys of scripts/quintaro_round.sh: Space past the credits and the title, the developer key,
// y, double and rapid fire bought, fire held, the ship swept right and left.
std::string roundKeys(int last) {
  std::string k = "3:39,4:b9,6:39,7:b9,50:07,51:87,52:4d,53:cd,54:4d,55:cd,56:4d,57:cd,58:39,59:b9,"
                  "60:4b,61:cb,62:4b,63:cb,64:39,65:b9,66:4d,67:cd,68:39,69:b9,70:52";
  for (int f = 72; f < last; f += 82)
    k += "," + std::to_string(f) + ":e0+4d," + std::to_string(f + 40) + ":e0+cd," + std::to_string(f + 41) +
         ":e0+4b," + std::to_string(f + 81) + ":e0+cb";
  return k;
}

TEST_F(ScriptedRoundTest, AHeadlessRoundReachesItsTallyAndTheNextLevel) {
  pc::HostSettings s;
  s.root = root_.string();
  s.headless = true;
  s.frames = 1100;
  s.keys = roundKeys(1100);
  pc::boot(s, pc::makeHeadlessHost(s));
  resetLibrary();
  QuintaroResetState();
  std::srand(1);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(quintaro_main(), 0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(level_number, 2);
  EXPECT_GT(high_score, 1000);
  EXPECT_EQ(space.Player[0].Lifes, 4);
}

}  // namespace

namespace {

class TitleLoopTest : public QuintaroTest {};

TEST_F(TitleLoopTest, SpaceShowsTheTitleForTwoHundredAndOneFramesThenTheCreditsAgain) {
  pc::HostSettings s;
  s.root = root_.string();
  s.headless = true;
  s.keys = "3:39,4:b9";
  s.frames = 4 + 201 + 10;
  pc::boot(s, pc::makeHeadlessHost(s));
  resetLibrary();
  QuintaroResetState();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(quintaro_main(), 0);
  ::testing::internal::GetCapturedStdout();
  // The credits ran a few frames, the title 201, and the credits started again from frame 0
  // (the program's end then clears the credits flag as the loop is left).
  // Space arrives in pass 4 and ends the credits there; passes 5 to 205 show the title; the
  // last 10 of the 215 frames are the new run's.
  EXPECT_EQ(credit_count, 10u);
  EXPECT_EQ(title_count, 0);
}

// A press of Space on the title picture starts the shooter however long it is held: a tap whose
// release comes with it, a press held for two frames (100 ms at the window's 20 frames a second)
// and one held for six. Space ends the credits in pass 4; the title shows from pass 5, the press
// reaches the program at the end of frame 10 and is read in pass 11, the title's seventh; the
// shooter runs passes 12 to 40. Each credits pass and each shooter pass asks for the CD track once
// (4 + 29), a title pass never.
TEST_F(TitleLoopTest, ASpacePressOfAnyLengthOnTheTitleStartsTheShooter) {
  for (const char* press : {"10:39+b9", "10:39,12:b9", "10:39,16:b9"}) {
    SCOPED_TRACE(press);
    pc::HostSettings s;
    s.root = root_.string();
    s.headless = true;
    s.keys = std::string("3:39,4:b9,") + press;
    s.frames = 40;
    pc::boot(s, pc::makeHeadlessHost(s));
    resetLibrary();
    QuintaroResetState();
    qsoundLog.clear();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(quintaro_main(), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(title_count, 7);
    EXPECT_EQ(std::count_if(qsoundLog.begin(), qsoundLog.end(),
                            [](const SoundEvent& e) { return e.kind == SoundEvent::CDPlay && e.sample == 5; }),
              4 + 29);
    EXPECT_EQ(pc::framesPresented(), 40);
    ResetSoundLibrary();
    LqMemoryReset();
  }
}

}  // namespace
