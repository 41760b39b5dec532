// Tests of loading a level for play: the file chosen, the held player laid over its slot only on
// one machine, a refused level file stopping the start with the file named, and the seed.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/state/savegame.h"
#include "kal/core/random.h"
#include "kal/screens/custom.h"
#include "kal/screens/genplanet.h"
#include "kal/smemory.h"
#include "SOUNDLIB/sound.h"
#include "tests/SOUNDLIB/null_sound.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"
#include "tests/kal/world/fixtures.h"
#include "tests/support/placeholder_data.h"

namespace {

class LoadForPlayTest : public LqMachineTest {
 protected:
  void SetUp() override {
    LqMachineTest::SetUp();
    fixtures::ResetWorld(1);
    generated_.Keep();
    ASSERT_TRUE(testsupport::writeCustomLevels(root_.string()));
    fixtures::ResetWorld(1);
    control = GameControl{};
    runFlags = RunTimeGameFlags{};
    localPlayer = 1;
  }
  void TearDown() override {
    runFlags = RunTimeGameFlags{};
    localPlayer = 0;
    generated_.Restore();
    LqMachineTest::TearDown();
  }
  fixtures::GeneratedWorld generated_;
};

TEST_F(LoadForPlayTest, TheLevelFileFollowsTheGameKind) {
  CBYTE name[32];
  control.Flags.Set(GF_CONQUEST);
  kal.players[1].techLevel = 0;
  PlayLevelFileName(7, name, sizeof name);
  EXPECT_STREQ(name, "levels\\conq001.dat");
  control.Flags.Clear(GF_CONQUEST);
  PlayLevelFileName(7, name, sizeof name);
  EXPECT_STREQ(name, "levels\\cust007.dat");
}

// One machine keeps its own player's progress over the level's record; a network game starts
// every machine from the level's own four records.
TEST_F(LoadForPlayTest, TheHeldPlayerIsLaidOverOnlyOnOneMachine) {
  for (const bool network : {false, true}) {
    fixtures::ResetWorld(1);
    localPlayer = 1;
    runFlags.Network = network;
    kal.players[1].techLevel = 9;
    control.NoPlayers = 3;
    std::string why;
    testing::internal::CaptureStdout();
    const UBYTE ok = LoadLevelForPlay(2, why);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok) << why;
    EXPECT_EQ(kal.players[1].techLevel, network ? 0 : 9) << network;
    EXPECT_STREQ(kal.planet.name, "Okrin Flats");
    EXPECT_EQ(control.NoPlayers, 3);  // a custom game keeps its own count
    EXPECT_EQ(kal.etherealVisit, 800);
    EXPECT_TRUE(control.Flags.Has(GF_WORLD_GENERATED));
  }
}

// A network game lays no record over the level's, so the people's tech levels come from the host's
// start order: every person's slot plays at it, the slots nobody plays keep the level's. Every
// person plays with the mouse, although the level's records name no input source.
TEST_F(LoadForPlayTest, ANetworkGamePlaysEveryPersonAtTheHostsTechLevel) {
  fixtures::ResetWorld(1);
  localPlayer = 1;
  runFlags.Network = 1;
  control.NoPlayers = 3;
  kal.players[1].techLevel = 9;
  ifcCustom.startTech = 5;
  ifcCustom.startTechAgreed = 1;
  std::string why;
  testing::internal::CaptureStdout();
  const UBYTE ok = LoadLevelForPlay(2, why);
  testing::internal::GetCapturedStdout();
  ifcCustom.startTechAgreed = 0;
  ASSERT_TRUE(ok) << why;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kal.players[i].techLevel, 5) << i;
  EXPECT_EQ(kal.players[3].techLevel, 0);
  // A level whose records name no input source (the first byte of each player's record, after the
  // save's 4-byte checksum and 16-byte name).
  {
    std::fstream level(root_ / "levels" / "cust002.dat", std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(level.is_open());
    for (int i = 0; i < NO_PLAYERS; ++i) {
      level.seekp(20 + std::streamoff(sizeof(Player)) * i);
      level.put(0);
    }
  }
  testing::internal::CaptureStdout();
  ASSERT_TRUE(LoadLevelForPlay(2, why)) << why;
  testing::internal::GetCapturedStdout();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kal.players[i].ControlType, 2) << i;
}

// A custom level with computer rivals played alone brings its rivals into the game (the count
// reaches the last of them); a network game keeps its own count of people. Custom level 12 has
// rivals in slots 1 and 2, level 13 in slots 1 to 3, level 2 none.
TEST_F(LoadForPlayTest, ACustomLevelPlayedAlonePlaysItsRivals) {
  struct Case {
    bool network;
    UWORD level;
    UBYTE held, want;
  } const cases[] = {{false, 12, 1, 3}, {false, 13, 1, 4}, {false, 2, 1, 1}, {false, 12, 4, 4}, {true, 13, 2, 2},
                     // A host that left its session (its count went to 0) and created a new one.
                     {false, 2, 0, 1}, {true, 13, 0, 1}};
  for (const Case& c : cases) {
    fixtures::ResetWorld(1);
    localPlayer = 0;
    runFlags.Network = c.network;
    control.NoPlayers = c.held;
    std::string why;
    testing::internal::CaptureStdout();
    const UBYTE ok = LoadLevelForPlay(c.level, why);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok) << why;
    EXPECT_EQ(+control.NoPlayers, c.want) << c.level << " network " << c.network;
    EXPECT_NE(out.find("reset @ p=" + std::to_string(c.want) + "\n"), std::string::npos) << out;
    // The game started is one whose save loads.
    std::vector<UBYTE> image;
    kal.WriteImage(image);
    SaveFormat format;
    static KalGameRaw raw;
    EXPECT_TRUE(CheckSaveStream(image.data(), ULONG(image.size()), true, format, raw, why)) << why;
  }
}

// The generated planet comes with the game's sound bank in place of the front end's.
TEST_F(LoadForPlayTest, ALoadedLevelLoadsTheGamesSoundBank) {
  soundtest::selectNullSound();
  ASSERT_TRUE(testsupport::writeSoundData(root_.string()));
  testing::internal::CaptureStdout();
  soundtest::startDigitalSound();
  const UBYTE front = LoadSounds(1);
  std::string why;
  const UBYTE ok = LoadLevelForPlay(2, why);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(front, 0);
  ASSERT_TRUE(ok) << why;
  EXPECT_EQ(_CurrentSoundBank, 0);
  EXPECT_GT(_NumberOfSamples, 0);
  ResetSoundLibrary();
  LqMemoryReset();
}

TEST_F(LoadForPlayTest, AMissingOrRefusedLevelStopsTheStartNamingTheFile) {
  std::filesystem::resize_file(host("levels/cust003.dat"), 1000);
  for (const UWORD level : {UWORD(3), UWORD(21)}) {
    control = GameControl{};
    std::string why;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadLevelForPlay(level, why));
    testing::internal::GetCapturedStdout();
    char file[32];
    std::snprintf(file, sizeof file, "levels\\cust%03d.dat", int(level));
    EXPECT_EQ(why.rfind(std::string("Could not load ") + file + ": ", 0), 0u) << why;
    EXPECT_FALSE(control.Flags.Has(GF_WORLD_GENERATED));
  }
}

TEST_F(LoadForPlayTest, WithTheRecorderOneMachineTakesTheRecordedSeed) {
  runFlags.RecorderActive = 1;
  const UWORD saved = localRndSeed;
  localRndSeed = 500;
  std::string why;
  EXPECT_TRUE(AgreeSeed(why));
  EXPECT_EQ(control.Seed, 499);
  localRndSeed = 0;
  EXPECT_TRUE(AgreeSeed(why));
  EXPECT_EQ(control.Seed, 0xFFFF);
  localRndSeed = saved;
}

// Without a session the transfer fails, and the start says so rather than playing on its own seed.
TEST_F(LoadForPlayTest, ANetworkGameWhoseSeedCannotBeExchangedDoesNotStart) {
  runFlags.Network = 1;
  runFlags.RecorderActive = 1;
  control.Seed = 7;
  std::string why;
  testing::internal::CaptureStdout();
  const UBYTE ok = AgreeSeed(why);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(ok);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(control.Seed, 7);
}

}  // namespace
