// Tests of level headers and level files: the header's exact layout written then read byte for
// byte, the file names, refusal of short headers and of placed items outside their ranges (in a
// header and in a game state), safe replacing of a header, and saving and loading a level through
// the editor's operations.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "kal/core/control.h"
#include "kal/state/savegame.h"
#include "kal/screens/levelfile.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"
#include "tests/kal/core/populate.h"
#include "tests/kal/world/fixtures.h"
#include "kal/computer/computer.h"
#include "kal/display/drawhelp.h"
#include "tools/lib/personality_data.h"

namespace {

using Bytes = std::vector<UBYTE>;

template <typename T>
T At(const std::string& b, ULONG offset) {
  T v;
  std::memcpy(&v, b.data() + offset, sizeof v);
  return v;
}

// A header with a value in every field that tells its place.
LevelHeader HandMadeHeader() {
  LevelHeader h;
  h.compPlayers[0] = 3;
  h.compPlayers[1] = 4;
  h.compPlayers[2] = 5;
  h.valid = 0x0A;
  std::memcpy(h.date, "Jan  2 2000", 12);
  std::memcpy(h.time, "01:02:03", 9);
  h.version = 1;
  std::strcpy(h.planet.name, "Hand made");
  h.planet.levelNumber = 7;
  h.planet.gravity = -2;
  h.planet.seed = 0xBEEF;
  h.planet.stuff[0] = Stuff{XY(0x1234, 0x0567), STUFF_HERD, UBYTE(4 << 5 | 24), 120, 9};
  h.planet.stuff[1] = Stuff{XY(10, 20), STUFF_EZTEMPLE, 200, 0xFF, 128};
  h.planet.victoryFlags = 0x81;
  h.roomForMoreStuff[6] = 0xCAFEF00D;
  return h;
}

// A machine with a levels folder; what generating a level changes of the world's tables is put
// back afterwards.
class LevelFileTest : public LqMachineTest {
 protected:
  void SetUp() override {
    LqMachineTest::SetUp();
    std::filesystem::create_directories(host("levels"));
    fixtures::ResetWorld(1);
    savedVHow_.assign(reinterpret_cast<const UBYTE*>(v_how), reinterpret_cast<const UBYTE*>(v_how) + sizeof v_how);
  }
  void TearDown() override {
    std::memcpy(static_cast<void*>(v_how), savedVHow_.data(), sizeof v_how);
    kal.topoMorpher = TopoMorpher();
    std::memset(static_cast<void*>(&kal.ezHandler), 0, sizeof kal.ezHandler);
    defaultGridTile = GridTile{};
    LqMachineTest::TearDown();
  }
  Bytes savedVHow_;
};

TEST(LevelFileNames, HeaderAndLevelNamesFollowNumberAndType) {
  struct Case {
    UBYTE number, type;
    const char* header;
    const char* level;
  };
  const Case cases[] = {{7, MAPTYPE_CUSTOM, "LEVELS\\hdrcu7.dat", "CUST007.DAT"},
                        {12, MAPTYPE_CONQUEST, "LEVELS\\hdrco12.dat", "CONQ012.DAT"},
                        {254, 5, "LEVELS\\hdrco254.dat", "CONQ254.DAT"}};
  for (const Case& c : cases) {
    CBYTE name[32];
    LevelHeaderName(c.number, c.type, name, sizeof name);
    EXPECT_STREQ(name, c.header);
    LevelFileName(c.number, c.type, name, sizeof name);
    EXPECT_STREQ(name, c.level);
  }
}

TEST_F(LevelFileTest, AHeaderIsWrittenAtItsOffsetsAndReadBackByteForByte) {
  LevelHeader h = HandMadeHeader();
  ASSERT_TRUE(h.SaveHeader(7, MAPTYPE_CUSTOM)) << LevelFileError();
  const std::string b = text("levels/hdrcu7.dat");
  ASSERT_EQ(b.size(), 699u);
  EXPECT_EQ(b.substr(0, 4), std::string("\x03\x04\x05\x0A", 4));
  EXPECT_EQ(b.substr(4, 12), std::string("Jan  2 2000\0", 12));
  EXPECT_EQ(b.substr(16, 12), std::string("01:02:03\0\0\0\0", 12));
  EXPECT_EQ(At<ULONG>(b, 28), 1u);
  EXPECT_STREQ(b.data() + 32, "Hand made");
  EXPECT_EQ(UBYTE(b[50]), 7);
  EXPECT_EQ(At<SWORD>(b, 53), -2);
  EXPECT_EQ(At<UWORD>(b, 67), 0xBEEF);
  EXPECT_EQ(b.substr(118, 8), std::string("\x34\x12\x67\x05\x02\x98\x78\x09", 8));
  EXPECT_EQ(b.substr(126, 8), std::string("\x0A\x00\x14\x00\x0D\xC8\xFF\x80", 8));
  EXPECT_EQ(UBYTE(b[670]), 0x81);
  EXPECT_EQ(At<ULONG>(b, 695), 0xCAFEF00Du);

  LevelHeader back;
  ASSERT_TRUE(back.LoadHeader(7, MAPTYPE_CUSTOM)) << LevelFileError();
  EXPECT_EQ(std::memcmp(&back, &h, sizeof h), 0);
}

TEST_F(LevelFileTest, UpdateHeaderTakesThisProgramsDateTimeAndVersion) {
  LevelStore store;
  store.compValid = 0x06;
  store.compPlayers[2] = 9;
  kal.planet = ::planet;
  LevelHeader h = HandMadeHeader();
  store.UpdateHeader(&h);
  // This program's build date and time: "Mmm dd yyyy" and "hh:mm:ss", each NUL-filled.
  EXPECT_EQ(std::memcmp(h.date, project_date, 12), 0);
  EXPECT_EQ(std::memcmp(h.time, project_time, 12), 0);
  EXPECT_EQ(h.date[3], ' ');
  EXPECT_EQ(h.date[11], 0);
  EXPECT_EQ(h.time[2], ':');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.time + 8), 4), std::string(4, '\0'));
  EXPECT_EQ(ULONG(h.version), 12383u);
  EXPECT_EQ(h.valid, 0x06);
  EXPECT_EQ(h.compPlayers[2], 9);
  EXPECT_EQ(ULONG(h.roomForMoreStuff[6]), 0xCAFEF00Du);  // kept
  EXPECT_EQ(std::memcmp(&h.planet, &kal.planet, sizeof(Planet)), 0);
}

// A short header, or one with an item outside its ranges, is refused and the record kept.
TEST_F(LevelFileTest, ShortAndOutOfRangeHeadersAreRefusedKeepingTheRecord) {
  const LevelHeader good = HandMadeHeader();
  const std::string whole(reinterpret_cast<const char*>(&good), sizeof good);
  const ULONG item = 118 + 8 * 5;  // stuff[5]
  struct ItemCase {
    const char* what;
    UBYTE type, b5, b6;
    bool accepted;
  };
  const ItemCase items[] = {
      {"type 13", 13, 0, 0xFF, true},         {"type 14", 14, 0, 0, false},
      {"forest 12", 1, 12, 0, true},          {"forest 13", 1, 13, 0, false},
      {"herd 24 owner 4", 2, 4 << 5 | 24, 0, true}, {"herd 25", 2, 25, 0, false},
      {"herd owner 5", 2, 5 << 5, 0, false},  {"building 13", 5, 13, 0x32, true},
      {"building 14", 5, 14, 0, false},        {"stage 3", 5, 0, 0x03, false},
      {"building owner 4", 5, 0, 0x40, false}, {"gpoint 15/3/6", 6, 15, 6 << 3 | 3, true},
      {"gpoint 16", 6, 16, 0, false},          {"gpoint player 4", 6, 0, 4, false},
      {"gpoint type 7", 6, 0, 7 << 3, false},  {"link 63", 7, 0, 63, true},
      {"link 64", 8, 0, 64, false},            {"link -2", 13, 0, 0xFE, false},
  };
  for (const ItemCase& c : items) {
    std::string b = whole;
    b[item + 4] = char(c.type);
    b[item + 5] = char(c.b5);
    b[item + 6] = char(c.b6);
    put("levels/hdrco3.dat", b);
    LevelHeader h = HandMadeHeader();
    h.planet.seed = 1;
    EXPECT_EQ(h.LoadHeader(3, MAPTYPE_CONQUEST), c.accepted ? 1 : 0) << c.what;
    if (c.accepted) {
      EXPECT_EQ(h.planet.stuff[5].type, c.type) << c.what;
    } else {
      EXPECT_EQ(UWORD(h.planet.seed), 1) << c.what;  // the record as it was
      EXPECT_NE(std::string(LevelFileError()).find("LEVELS\\hdrco3.dat: placed item 5"), std::string::npos)
          << LevelFileError();
    }
  }
  put("levels/hdrco3.dat", whole.substr(0, 698));
  LevelHeader h;
  EXPECT_FALSE(h.LoadHeader(3, MAPTYPE_CONQUEST));
  EXPECT_EQ(UWORD(h.planet.seed), 0);
  EXPECT_STREQ(LevelFileError(), "LEVELS\\hdrco3.dat: the file is 698 bytes long, not 699");
  EXPECT_FALSE(h.LoadHeader(4, MAPTYPE_CONQUEST));  // no such file
}

// Name, date and time stop at their field ends even without a NUL.
TEST(LevelHeaderText, FieldsAreTakenOnlyUpToTheirEnds) {
  LevelHeader h;
  std::memset(h.planet.name, 'N', sizeof h.planet.name);
  std::memset(h.date, 'D', sizeof h.date);
  std::memset(h.time, 'T', sizeof h.time);
  h.planet.levelNumber = 'X';
  CBYTE name[19], date[13], time[13];
  h.Name(name);
  h.Date(date);
  h.Time(time);
  EXPECT_EQ(std::string(name), std::string(18, 'N'));
  EXPECT_EQ(std::string(date), std::string(12, 'D'));
  EXPECT_EQ(std::string(time), std::string(12, 'T'));
}

TEST_F(LevelFileTest, AHeaderIsReplacedOnlyOnceTheWholeNewOneIsWritten) {
  put("levels/hdrcu2.dat", std::string("OLD"));
  std::filesystem::create_directories(host("levels/hdrcu2.$$$"));  // the new file cannot be made
  LevelHeader h = HandMadeHeader();
  EXPECT_FALSE(h.SaveHeader(2, MAPTYPE_CUSTOM));
  EXPECT_EQ(text("levels/hdrcu2.dat"), "OLD");
  std::filesystem::remove(host("levels/hdrcu2.$$$"));
  EXPECT_TRUE(h.SaveHeader(2, MAPTYPE_CUSTOM));
  EXPECT_EQ(std::filesystem::file_size(host("levels/hdrcu2.dat")), 699u);
}

// A game state whose planet holds an item outside its ranges is refused like a header.
TEST(LevelStateItems, AGameStateWithAnOutOfRangeItemIsRefused) {
  savefix::Populate();
  Bytes b = savefix::Image();
  const ULONG item = 7096 + 86 + 8 * 9;
  b[item + 4] = STUFF_BUILDING;
  b[item + 5] = 3;
  b[item + 6] = 0x40;  // owner 4
  testing::internal::CaptureStdout();
  EXPECT_FALSE(kal.ReadFromMemory(b.data(), ULONG(b.size())));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("placed item 9 has building owner 4"), std::string::npos) << said;
  b[item + 6] = 0x32;
  EXPECT_TRUE(kal.ReadFromMemory(b.data(), ULONG(b.size())));
}

// A personality whose first and last bytes (the name's first, the last trigger's done mark, which
// no check bounds) are `mark`.
Bytes LevelFileMarkedPersonality(UBYTE mark) {
  Personality p = tools::defaultPersonality(2);
  p.name[0] = char(mark);
  p.triggers[7].doneThis = mark;
  const auto* b = reinterpret_cast<const UBYTE*>(&p);
  return Bytes(b, b + sizeof p);
}

TEST_F(LevelFileTest, APersonalityIsReadOnlyWhole) {
  LevelStore store;
  Bytes p = LevelFileMarkedPersonality(0x5A);
  put("levels/plr3.dat", p);
  put("levels/plr4.dat", Bytes(PERSONALITY_SIZE - 1, 0x11));
  store.ReadCompPlayer(2, 3);
  EXPECT_EQ(store.compValid, 0x04);
  EXPECT_EQ(reinterpret_cast<const UBYTE*>(&computers[2])[1552], 0x5A);
  EXPECT_EQ(reinterpret_cast<const UBYTE*>(&computers[2])[1552 + 141], 0x5A);
  store.ReadCompPlayer(2, 4);  // short: the bit cleared, the personality as it was
  EXPECT_EQ(store.compValid, 0x00);
  EXPECT_EQ(reinterpret_cast<const UBYTE*>(&computers[2])[1552], 0x5A);
  store.compValid = 0x0E;
  store.ReadCompPlayer(3, 99);  // missing
  EXPECT_EQ(store.compValid, 0x06);
  // Whole but holding a value no personality editor keeps: refused, naming the file and field.
  Bytes bad = LevelFileMarkedPersonality(0x33);
  bad[offsetof(Personality, techLevel)] = 40;
  put("levels/plr5.dat", bad);
  testing::internal::CaptureStdout();
  store.ReadCompPlayer(2, 5);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(store.compValid, 0x02);
  EXPECT_EQ(reinterpret_cast<const UBYTE*>(&computers[2])[1552], 0x5A);
  EXPECT_NE(said.find("levels\\plr5.dat: techLevel is 40, not within -30 to 30"), std::string::npos) << said;
  computers[2].Reset(2);
}

TEST_F(LevelFileTest, AMapDumpIsReadOnlyWhole) {
  LevelStore store;
  store.levelNumber = 5;
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.Alt = 77;
  kal.planet = Planet{};
  ASSERT_TRUE(store.SaveMap());
  EXPECT_EQ(std::filesystem::file_size(host("levels/CUST005.MAP")), 262144u);
  put("levels/CUST006.MAP", Bytes(262143, 0));
  store.levelNumber = 6;
  kal.grid[3][3].Alt = 5;
  EXPECT_FALSE(store.LoadMap());
  EXPECT_EQ(kal.grid[3][3].Alt, 5);
  store.levelNumber = 5;
  EXPECT_TRUE(store.LoadMap());
  EXPECT_EQ(kal.grid[3][3].Alt, 77);
}

// Saving a level generates it, takes the computer players whose personalities read, and writes
// the level file and then the header; a failed write says "Could not save" and writes no header.
TEST_F(LevelFileTest, SavingALevelWritesTheLevelAndItsHeaderOrSaysItCouldNot) {
  std::vector<const char*> shown;
  static std::vector<const char*>* seen;
  seen = &shown;
  LevelStore store;
  store.showStatus = [](const char* w) { seen->push_back(w); };
  store.levelNumber = 7;
  std::strcpy(store.levelName, "CUST007.DAT");
  store.compPlayers[0] = 3;
  store.compPlayers[1] = 4;  // no such personality
  store.compValid = 0x0E;
  put("levels/plr3.dat", LevelFileMarkedPersonality(1));
  kal.planet = ::planet;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(store.SaveLevel()) << LevelFileError();
  EXPECT_EQ(std::filesystem::file_size(host("levels/CUST007.DAT")), 376434u);
  EXPECT_EQ(store.compValid, 0x02);
  EXPECT_EQ(control.NoPlayers, 2);
  EXPECT_EQ(kal.players[1].computer, 1);
  EXPECT_EQ(kal.players[2].computer, 0);
  const std::string header = text("levels/hdrcu7.dat");
  ASSERT_EQ(header.size(), 699u);
  EXPECT_EQ(UBYTE(header[3]), 0x02);
  EXPECT_EQ(UBYTE(header[32 + 18]), 7);  // planet.levelNumber
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.end()),
            (std::vector<std::string>{"Generating", "Saving", "Saving header"}));

  shown.clear();
  std::filesystem::create_directories(host("levels/CUST007.$$$"));  // the level cannot be written
  put("levels/hdrcu7.dat", std::string("OLD"));
  EXPECT_FALSE(store.SaveLevel());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.end()),
            (std::vector<std::string>{"Generating", "Saving", "Could not save"}));
  EXPECT_EQ(text("levels/hdrcu7.dat"), "OLD");
  EXPECT_EQ(screenLock.nestScreenLockLevel, 0);
}

TEST_F(LevelFileTest, LoadingALevelWithAHeaderRegeneratesItAndWithoutOneReadsTheLevelFile) {
  LevelStore store;
  store.levelNumber = 3;
  std::strcpy(store.levelName, "CUST003.DAT");
  kal.planet = ::planet;
  std::string said;
  auto quietly = [&said](auto call) {
    testing::internal::CaptureStdout();
    const UBYTE r = call();
    said = testing::internal::GetCapturedStdout();
    return r;
  };
  ASSERT_TRUE(quietly([&] { return store.SaveLevel(); })) << said << LevelFileError();
  EXPECT_EQ(std::filesystem::file_size(host("levels/CUST003.DAT")), 376434u);
  // With its header the level is regenerated from it.
  kal.planet.seed = 1;
  EXPECT_TRUE(quietly([&] { return store.LoadLevel(); })) << said;
  EXPECT_EQ(UWORD(kal.planet.seed), UWORD(::planet.seed));
  EXPECT_STREQ(store.lastStatus, "Generating");
  // With its header gone the level file is read.
  std::filesystem::remove(host("levels/hdrcu3.dat"));
  kal.planet.seed = 1;
  EXPECT_TRUE(quietly([&] { return store.LoadLevel(); })) << said;
  EXPECT_EQ(UWORD(kal.planet.seed), UWORD(::planet.seed));
  EXPECT_STREQ(store.lastStatus, "Loading");
  // With neither, the state stays and the editor says so.
  std::filesystem::remove(host("levels/CUST003.DAT"));
  kal.planet.seed = 2;
  EXPECT_FALSE(quietly([&] { return store.LoadLevel(); }));
  EXPECT_STREQ(store.lastStatus, "Could not load");
  EXPECT_EQ(UWORD(kal.planet.seed), 2);
}

}  // namespace
