// "config.ini" parsing with its errors, "sound.ini" as an exact 10-byte record, and the
// installation-relative file names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core_fixture.h"
#include "SOUNDLIB/sound.h"
#include "kal/core/config.h"
#include "platform/dos/files.h"
#include "tools/lib/config_writer.h"

namespace {

using coretest::CoreTest;

class ConfigTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    cfg = Config{};
  }
  UBYTE Parse(const std::string& text, std::string* out = nullptr) {
    ::testing::internal::CaptureStdout();
    UBYTE r = cfg.Parse(text.data(), ULONG(text.size()), "config.ini");
    std::string printed = ::testing::internal::GetCapturedStdout();
    if (out) *out = printed;
    return r;
  }
  Config cfg;
};

TEST_F(ConfigTest, ReadsTheInstallersFile) {
  tools::ConfigIni ini;
  ini.installDir = "C:\\SOLT\\";
  ini.cdDir = "d:\\";
  ini.language = "german";
  ini.installed[0] = false;  // intro on the CD
  ini.installed[3] = false;  // levels on the CD
  ASSERT_EQ(Parse(tools::configIniText(ini)), 1);
  EXPECT_EQ(cfg.installDriveNum, 3u);
  EXPECT_EQ(cfg.cdDriveNum, 4u);
  EXPECT_STREQ(cfg.installDir, "C:\\SOLT\\");
  EXPECT_STREQ(cfg.cdROMDir, "d:\\");
  EXPECT_EQ(cfg.language, CFL_GERMAN);
  const BBOOL expected[MAX_CFI] = {0, 1, 1, 0, 1};
  for (int s = 0; s < MAX_CFI; ++s) EXPECT_EQ(cfg.installedSegments[s], expected[s]) << s;
}

TEST_F(ConfigTest, LanguagesAndSegmentValues) {
  const struct {
    const char* line;
    ConfigLanguage language;
    BBOOL intro;
  } cases[] = {
      {"Language=\"french\"", CFL_FRENCH, 0},  {"LANGUAGE=\"Italian\"", CFL_ITALIAN, 0},
      {"Language=\"Klingon\"", CFL_ENGLISH, 0}, {"Intro=\"ALL\"", CFL_ENGLISH, 1},
      {"intro=\"All of it\"", CFL_ENGLISH, 1},  {"Intro=\"all\"", CFL_ENGLISH, 0},
      {"Intro=\"CD\"", CFL_ENGLISH, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    cfg = Config{};
    ASSERT_EQ(Parse(std::string("InstallDrive=\"C:\\\"\nCD=\"D:\\\"\n") + c.line + "\n"), 1);
    EXPECT_EQ(cfg.language, c.language);
    EXPECT_EQ(cfg.installedSegments[CFI_INTRO], c.intro);
  }
}

TEST_F(ConfigTest, BadFilesAreRefusedWithTheReason) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"InstallDrive=\"C:\\\"\nCD\n", "config.ini: line 2: CD has no value.\n"},
      {"InstallDrive=\"C:\\\"\nIntro=\"CD\"\n", "config.ini: no CD line, but some data is on the CD.\n"},
      {"InstallDrive=\nCD=\"D:\\\"\n", "config.ini: line 1: InstallDrive has no value.\n"},
      {"CD=\"D:\\\"\nLanguage=\n", "config.ini: line 2: Language has no value.\n"},
      {"CD=\"D:\\\"\n", "config.ini: no InstallDrive line.\n"},
      {"InstallDrive=\"7:\\\"\n", "config.ini: line 1: InstallDrive \"7:\\\" does not start with a drive letter.\n"},
      {"InstallDrive=\"C:\\\"\nCD=\"D:\\0123456789012345678901234567890\\\"\n",
       "config.ini: line 2: CD is longer than 30 characters.\n"},
      {"", "config.ini: no InstallDrive line.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    cfg = Config{};
    std::string out;
    EXPECT_EQ(Parse(c.text, &out), 0);
    EXPECT_EQ(out, c.message);
  }
}

TEST_F(ConfigTest, LongLinesComeInPiecesAndDirectoriesEndInABackslash) {
  // An 89-character line is read as 79 characters and then 10: the value is cut after 62 As and
  // the tail ("AAAAAAAAA\"" up to its quote) is a key of its own that nobody knows.
  std::string out;
  EXPECT_EQ(Parse("CD=\"D:\\\"\nInstallDrive=\"C:\\" + std::string(70, 'A') + "\"\n", &out), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(std::string(cfg.installDir), "C:\\" + std::string(62, 'A') + "\\");
  // A long comment and CRLF line ends do not stop the game; unknown keys are ignored.
  cfg = Config{};
  std::string comment = "; " + std::string(200, '=') + " Language=\"GERMAN\" " + std::string(100, '-');
  ASSERT_EQ(Parse(comment + "\r\nInstallDrive=\"C:\\SOLT\\\"\r\nVolume=\"11\"\r\nCD=\"D:\\\"\r\n" +
                  std::string(79, 'x') + "\r\nLanguage=\"french\"\r\n", &out),
            1);
  EXPECT_EQ(out, "");
  EXPECT_STREQ(cfg.installDir, "C:\\SOLT\\");
  EXPECT_STREQ(cfg.cdROMDir, "D:\\");
  EXPECT_EQ(cfg.language, CFL_FRENCH);
  cfg = Config{};
  ASSERT_EQ(Parse("InstallDrive=\"C:\\GAMES\"\r\n" + std::string(79, ' ') +
                  "\nIntro=\"ALL\"\nAnims=\"ALL\"\nSounds=\"ALL\"\nLevels=\"ALL\"\nData=\"ALL\""),
            1);
  EXPECT_STREQ(cfg.installDir, "C:\\GAMES\\");
  EXPECT_STREQ(cfg.cdROMDir, "C:\\GAMES\\") << "nothing on the CD: no CD line is needed";
  EXPECT_EQ(cfg.cdDriveNum, 3u);
}

TEST_F(ConfigTest, MissingFileGivesTheInstallMessages) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(cfg.GetConfigs(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Can't read config.ini!\nPlease install SOLTARIX properly to play!\n");
}

TEST_F(ConfigTest, GetConfigsReadsBothFilesAndSetsTheDirectories) {
  std::filesystem::create_directories(root + "/SOLT");
  tools::ConfigIni ini;
  ini.installDir = "C:\\SOLT\\";
  ini.cdDir = "C:\\";
  ini.installed[1] = false;
  ASSERT_TRUE(tools::writeConfigIni(root + "/config.ini", ini));
  coretest::writeHostFile(root + "/sound.ini", std::string("\x40\0\0\0\x20\0\0\0\0\1", 10));
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(cfg.GetConfigs(), 1);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(int(cfg.sound.sfxVolume), 64);
  EXPECT_EQ(int(cfg.sound.musicVolume), 32);
  EXPECT_EQ(int(cfg.sound.sfxOn), 0);
  EXPECT_EQ(int(cfg.sound.musicOn), 1);
  // Some data on the CD: each drive's directory was made current (the CD's last, here C:\).
  char cwd[160];
  ASSERT_EQ(pc::dos::getcwd(cwd, sizeof cwd), 0);
  EXPECT_STREQ(cwd, "C:\\");
  EXPECT_STREQ(cfg.InstalledFile("save\\save7.sav"), "C:\\SOLT\\save\\save7.sav");
}

// The CD's folder on the installation drive: the data left on the CD is read from it, also when a
// segment on the disk is named twice and so makes five lines that put data on the disk.
TEST_F(ConfigTest, DataOnTheCDFolderOfTheSameDriveIsReadFromThere) {
  std::filesystem::create_directories(root + "/SOLT");
  std::filesystem::create_directories(root + "/CDDIR");
  coretest::writeHostFile(root + "/config.ini",
                          "InstallDrive=\"C:\\SOLT\\\"\nCD=\"C:\\CDDIR\\\"\nIntro=\"ALL\"\nIntro=\"ALL\"\n"
                          "Anims=\"ALL\"\nSounds=\"ALL\"\nLevels=\"ALL\"\nData=\"CD\"\n");
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(cfg.GetConfigs(), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(cfg.installedSegments[CFI_DATA], 0);
  char cwd[160];
  ASSERT_EQ(pc::dos::getcwd(cwd, sizeof cwd), 0);
  EXPECT_STREQ(cwd, "C:\\CDDIR");
}

TEST_F(ConfigTest, SoundIniMustBeExactlyTenBytes) {
  SoundConfig s{};
  const std::string good("\x10\0\0\0\x05\0\0\0\x01\x00", 10);
  for (const std::string& bytes : {good.substr(0, 9), good + "x", std::string()}) {
    SCOPED_TRACE(bytes.size());
    coretest::writeHostFile(root + "/sound.ini", bytes);
    EXPECT_EQ(s.Read("sound.ini"), 0);
    EXPECT_EQ(int(s.sfxVolume), 127);
    EXPECT_EQ(int(s.musicVolume), 50);
    EXPECT_EQ(int(s.sfxOn), 1);
    EXPECT_EQ(int(s.musicOn), 1);
  }
  coretest::writeHostFile(root + "/sound.ini", good);
  EXPECT_EQ(s.Read("sound.ini"), 1);
  EXPECT_EQ(int(s.sfxVolume), 16);
  EXPECT_EQ(int(s.musicVolume), 5);
  EXPECT_EQ(int(s.musicOn), 0);
  std::filesystem::remove(root + "/sound.ini");
  EXPECT_EQ(s.Read("sound.ini"), 0);
  EXPECT_EQ(int(s.sfxVolume), 127);
}

TEST_F(ConfigTest, SoundIniIsWrittenFromTheSoundSettings) {
  // The sound library started on a machine without DIG.INI: no driver is installed.
  ResetSoundLibrary();
  AudioInitOptions audio;
  SetupAudioOptionDefaults(&audio);
  InitAudio(&audio);
  SoundConfig s{};
  control.Flags.Set(GF_MUSIC_ON);
  ASSERT_EQ(s.Write("sound.ini"), 1);
  // No sound driver: master volume 127, no CD audio (255 read as a signed byte, -1), sound off.
  const unsigned char expected[10] = {127, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1};
  auto file = coretest::readHostFile(root + "/sound.ini");
  ASSERT_EQ(file.size(), 10u);
  EXPECT_EQ(0, std::memcmp(file.data(), expected, 10));
  s.musicOn = 0;
  s.Set();
  EXPECT_FALSE(control.Flags.Has(GF_MUSIC_ON));
}

TEST_F(ConfigTest, InsertInstallDirKeepsWithinTheBuffer) {
  std::strcpy(cfg.installDir, "C:\\SOLT\\");
  char path[16] = "sound";
  EXPECT_STREQ(cfg.InsertInstallDir(path, sizeof path), "C:\\SOLT\\sound");
  char small[10] = "sound";
  EXPECT_STREQ(cfg.InsertInstallDir(small, sizeof small), "sound") << "no room: left as it was";
}

}  // namespace
