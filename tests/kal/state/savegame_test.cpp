// Tests of the save stream: its size and section offsets, write-then-read byte for byte, the
// older format and saves without computer players, refusal of bad streams leaving the game as it
// was, safe writing over an existing save, save names and player overlays.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <cstring>
#include <filesystem>
#include <random>
#include "kal/core/control.h"
#include "kal/state/savegame.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"
#include "tests/kal/core/populate.h"
#include "tests/kal/world/fixtures.h"
#include "support/stack_fill.h"
#include "kal/computer/computer.h"

namespace savegame_test {
namespace {

using Bytes = std::vector<UBYTE>;
using namespace SaveLayout;

// Reads a T from the byte image through memcpy, so odd offsets such as 7096 + 27 need no
// alignment; nothing checks that offset + sizeof(T) fits inside b, and the bytes are taken in the
// host's order.
template <typename T>
T At(const Bytes& b, ULONG offset) {
  T v;
  std::memcpy(&v, b.data() + offset, sizeof v);
  return v;
}

// Overwrites sizeof(T) bytes of the image in place; the image keeps its length, so the offset must
// already lie inside it.
template <typename T>
void Put(Bytes& b, ULONG offset, T v) {
  std::memcpy(b.data() + offset, &v, sizeof v);
}

// Each test works on the game that savefix::Populate builds; the numbers the tests expect (turn
// 999, view origin (100, 200), player 0 with 321 ePoints) are what that game holds when written.
class SaveStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { savefix::Populate(); }
  // Wipes the world, the computer records and the per-creature records, so that what a read of a
  // save leaves comes from the save alone.
  static void WipeTheGame() {
    // Clears the game in three steps (world, then the four computer records, then the per-creature
    // records), so a value read back afterwards can only have come from the stream.
    fixtures::ResetWorld(3);
    for (UBYTE i = 0; i < 4; ++i) computers[i].Reset(i);
    for (CreatureInfo& c : creatureInfo) c = CreatureInfo();
  }
};

// Pins the stream's length and a field in each section at its fixed offset; any section that
// grows, shrinks or moves shifts every offset after it and fails here first.
TEST_F(SaveStreamTest, EverySectionStandsAtItsOffset) {
  const Bytes b = savefix::Image();
  ASSERT_EQ(b.size(), 376434u);
  // The stream opens with its format value; a read compares it with 380790 and refuses a stream
  // that carries another value for the current length.
  EXPECT_EQ(At<ULONG>(b, 0), 380790u);
  // The save's name starts right after the 4-byte format value; it is what ReadName returns.
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[4]), "Test planet");
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[7096]), "Soltarix IV");
  EXPECT_EQ(At<SWORD>(b, 7096 + 27), 100);                  // planet.seaLevel
  EXPECT_EQ(At<ULONG>(b, 7096 + 634), 4444u);               // planet.rescuedOnTurn
  EXPECT_EQ(At<SWORD>(b, 7735 + 2 * 176 + 12), 40);         // topoMorpher.topos[2].timer
  EXPECT_EQ(b[12136 + 4], STUFF_EZDINO);                    // ezHandler.eZones[0].type
  EXPECT_EQ(b[13354 + 5], 1);                               // evHelp
  EXPECT_EQ(At<SWORD>(b, 13504), 3);                        // numCreatures
  EXPECT_EQ(At<SWORD>(b, 13506), 5);                        // numPlants
  EXPECT_EQ(b[13512], 1);                                   // numDrones
  EXPECT_EQ(At<SWORD>(b, 13514), 3);                        // plantToUpdate
  EXPECT_EQ(At<UWORD>(b, 13516), 1234);                     // etherealVisit
  // Tiles are 16 bytes each, 128 to a row, from 13518: tile (10, 10) is tile 1290, its Alt at
  // 13518 + 20640 + 2 = 34160.
  EXPECT_EQ(At<SWORD>(b, 13518 + (10 * 128 + 10) * 16 + 2), 100 - 400);  // tile (10, 10) Alt
  // From here each thing section starts with a record whose byte 6 holds its thing type.
  EXPECT_EQ(b[275662 + 6], TT_CREATURE);
  EXPECT_EQ(b[310462 + 6], TT_PLANT);
  EXPECT_EQ(b[331454 + 6], TT_PLS);
  EXPECT_EQ(b[334254 + 6], TT_BUILDING);
  // Building records are 59 bytes and player 1's row begins at building 64, so its first record
  // sits 64 * 59 = 3776 bytes in.
  EXPECT_EQ(b[334254 + 64 * 59 + 6], TT_BUILDING);          // player 1's first building
  EXPECT_EQ(b[349358 + 6], TT_EFFECT);
  // Event records are 41 bytes; this is event 4's type byte.
  EXPECT_EQ(b[363958 + 4 * 41 + 6], TT_EVENT);
  // Drone records are 89 bytes; this is drone 1's.
  EXPECT_EQ(b[365270 + 89 + 6], TT_DRONE);
  EXPECT_EQ(b[368118 + 6], TT_ETHEREAL);
  EXPECT_EQ(At<ULONG>(b, 368870 + 14), 999u);               // control.Turn
  EXPECT_EQ(At<SWORD>(b, 368922), 100);                     // view window
  // Each computer record begins with its own size, 1726, so computers[1] starts at 368926 + 1726
  // and its oneTimeSteps sits 1710 bytes into it.
  EXPECT_EQ(At<ULONG>(b, 368926), 1726u);                   // computers[0]'s own size
  EXPECT_EQ(b[368926 + 1726 + 1710], 2);                    // computers[1].oneTimeSteps
  // The per-creature records: the block's length, then two bytes a slot (bits, guard point).
  EXPECT_EQ(At<ULONG>(b, 375830), 604u);                    // 4 + 300 * 2
  // Slot n's two bytes sit at 375834 + 2 * n, right after the block's 4-byte length, which counts
  // itself.
  EXPECT_EQ(b[375834], 0);                                  // slot 0: no job, base 0
  EXPECT_EQ(b[375835], 0xFF);                               // and no guard point
  // The first byte packs the job in its low bits, the moving mark as 4 and the base times 32:
  // fight (2) + moving (4) + base 3 (96) = 102.
  EXPECT_EQ(b[375834 + 2 * 2], 2 + 4 + 3 * 32);             // slot 2: fight, moving, base 3
  EXPECT_EQ(b[375834 + 2 * 2 + 1], 5);                      // guard point 5
  // Slot 299 is the last, 375834 + 598 = 376432, so its guard byte is the stream's final byte;
  // defence (3) + base 5 (160) = 163.
  EXPECT_EQ(b[376432], 3 + 5 * 32);                         // slot 299: defence, base 5
  EXPECT_EQ(b[376433], 15);                                 // guard point 15
}

// Writes, wipes, reads and writes again; equal images show the read restored everything that is
// written, and the checks after it cover state kept outside the things' own records.
TEST_F(SaveStreamTest, ReadingASaveReproducesItByteForByte) {
  const Bytes first = savefix::Image();
  WipeTheGame();
  *viewWindow = XY(0, 0);
  // The view window was set to (0, 0) just before, so finding (100, 200) afterwards proves the
  // read set it.
  ASSERT_TRUE(kal.ReadFromMemory(first.data(), ULONG(first.size())));
  const Bytes again = savefix::Image();
  ASSERT_EQ(again.size(), first.size());
  // Reports only the first differing offset, since one shifted field would otherwise flag every
  // byte after it.
  for (size_t i = 0; i < first.size(); ++i)
    if (again[i] != first[i]) {
      ADD_FAILURE() << "first difference at offset " << i;
      break;
    }
  EXPECT_EQ(ULONG(control.Turn), 999u);
  EXPECT_EQ(*viewWindow, XY(100, 200));
  EXPECT_EQ(fixtures::V(computers[1].oneTimeSteps), 2);
  EXPECT_EQ(creatureInfo[2].Job(), C_JOB_FIGHT);
  EXPECT_EQ(creatureInfo[2].BaseNo(), 3);
  EXPECT_EQ(creatureInfo[2].guardPoint, 5);
  EXPECT_TRUE(creatureInfo[2].MovingToPoint());
  EXPECT_EQ(creatureInfo[299].Job(), C_JOB_DEFENCE);
  EXPECT_EQ(creatureInfo[299].guardPoint, 15);
  EXPECT_EQ(kal.creatures[2].loc, XY(32767, 60 * 256));
  // The target comes back as a pointer to the plant record itself, not just an index.
  EXPECT_EQ(kal.creatures[0].target.IsPlant(), &kal.plants[2]);
  EXPECT_EQ(kal.team[0][0].spec, &kal.players[0].theShip.crew[0]);  // re-derived on loading
  EXPECT_FALSE(kal.team[0][0].IsDead());
}

// The largest values the game writes in the fields the load check was made to take: every player
// holding the won mark (1), and a shepherd told to shoot with his gun byte at 255 (the byte is
// shared with the other jobs' fields, which leave any value there until the shooting begins).
// Written, the game loads again byte for byte and keeps them.
TEST_F(SaveStreamTest, TheWonMarksAndAnyGunByteLoadAgain) {
  // 1 is the largest won mark a load accepts; the refusal cases show 2 is turned away.
  for (Player& p : kal.players) p.wonLevel = 1;
  PlSpec& shepherd = kal.team[0][0];
  // The team member is made a shepherd through the crew slot its crewIDX names, since the class is
  // kept on the crew record, not on the team member.
  kal.players[0].theShip.crew[shepherd.crewIDX].specClass = CLASS_SHEPHERD;
  shepherd.ifc.submode = 1;
  // 255 is the byte's largest value, the worst a shepherd's gun byte can hold before shooting
  // starts.
  shepherd.ifc.cowboy.gunType = 255;
  const Bytes first = savefix::Image();
  WipeTheGame();
  ASSERT_TRUE(kal.ReadFromMemory(first.data(), ULONG(first.size())));
  EXPECT_EQ(savefix::Image(), first);
  for (const Player& p : kal.players) EXPECT_EQ(p.wonLevel, 1);
  EXPECT_EQ(kal.team[0][0].ifc.cowboy.gunType, 255);
  EXPECT_EQ(kal.team[0][0].ifc.submode, 1);
}

// An architect's build ordered, or given up, before its foundation is marked carries the phase
// -1 (no site of its own): a game saved then loads again byte for byte and keeps it, with the
// building type and the previous job's anchor point.
TEST_F(SaveStreamTest, AnArchitectsBuildWithNoSiteYetLoadsAgain) {
  PlSpec& architect = kal.team[0][0];
  kal.players[0].theShip.crew[architect.crewIDX].specClass = CLASS_ARCHITECT;
  architect.ifc.submode = 0;
  architect.ifc.go = 1;
  architect.ifc.builder.object = BCID_SOLAR;
  // The phase with no site, -1, must pass the load check although it names no foundation.
  architect.ifc.builder.phase = BPHASE_NOSITE;
  architect.ifc.builder.saveOriginalTgt = XY(34 * 256 + 128, 30 * 256 + 128);
  const Bytes first = savefix::Image();
  WipeTheGame();
  ASSERT_TRUE(kal.ReadFromMemory(first.data(), ULONG(first.size())));
  EXPECT_EQ(savefix::Image(), first);
  const BuilderIFC& bi = kal.team[0][0].ifc.builder;
  EXPECT_EQ(bi.phase, BPHASE_NOSITE);
  EXPECT_EQ(bi.object, BCID_SOLAR);
  EXPECT_EQ(bi.saveOriginalTgt, XY(34 * 256 + 128, 30 * 256 + 128));
}

// Every landing of a network game counts a player ready, so the count passes the number of
// players once a team lands again: a save made then loads and keeps it, whatever the count (none,
// 200 landings, and the most the count holds).
TEST_F(SaveStreamTest, AReadyCountPastThePlayersLoadsAgain) {
  // 0, 200 and 255 span the whole byte; each value goes through a full write, wipe and read.
  for (const int ready : {0, 200, 255}) {
    SCOPED_TRACE(ready);
    control.PlayersReady = UBYTE(ready);
    const Bytes first = savefix::Image();
    // The ready count is the byte 30 bytes into the control section.
    EXPECT_EQ(first[CONTROL + 30], ready);
    WipeTheGame();
    // Set to a different value before reading so the check below can only pass if the read
    // restored it; for 255 the UBYTE wraps to 0, which still differs.
    control.PlayersReady = UBYTE(ready + 1);
    ASSERT_TRUE(kal.ReadFromMemory(first.data(), ULONG(first.size()))) << KalGame::LastError();
    EXPECT_EQ(control.PlayersReady, ready);
    EXPECT_EQ(savefix::Image(), first);
  }
}

// Saves are compared between machines: the same game saves to the same bytes, also when its
// computer records were started afresh in between over a stack holding other values.
TEST_F(SaveStreamTest, TheSameGameSavesToTheSameBytes) {
  // Two writes with nothing in between must already agree before the reset is tried.
  const Bytes first = savefix::Image();
  EXPECT_EQ(savefix::Image(), first);
  Bytes fresh[2];
  for (int k = 0; k < 2; ++k) {
    // The stack is filled with 0x00 before the first reset and 0xFF before the second, so any
    // field Reset leaves unset picks up different bytes and the two images differ.
    testsupport::FillStack(k == 0 ? 0x00 : 0xFF);
    for (UBYTE i = 0; i < 4; ++i) computers[i].Reset(i);
    fresh[k] = savefix::Image();
  }
  ASSERT_EQ(fresh[0].size(), first.size());
  ASSERT_EQ(fresh[1].size(), first.size());
  // Every differing offset is reported, to show all the fields a reset leaves to chance.
  for (size_t i = 0; i < first.size(); ++i)
    if (fresh[0][i] != fresh[1][i]) ADD_FAILURE() << "the two saves differ at offset " << i;
  // Everything before the computer records is the game itself, untouched by the reset.
  EXPECT_TRUE(std::equal(first.begin(), first.begin() + COMPUTERS, fresh[0].begin()));
  // A fresh record's places are all (0, 0): guard point 0 and 13, a waypoint, the new base.
  for (ULONG p = 0; p < 4; ++p) {
    // The four computer records follow one another at 1726 bytes apiece from COMPUTERS.
    const ULONG c = COMPUTERS + p * 1726;
    // The 0xFF-filled image is checked, so a place left unset would read as nonzero here.
    for (ULONG at : {c + 903, c + 903 + 13 * 38, c + 211 + 4 * (8 * 4 + 7), c + 1706})
      EXPECT_EQ(At<ULONG>(fresh[1], at), 0u) << "computer " << p << " byte " << at - c;
  }
}

// Builds an older-format stream by cutting the 14 bytes at planet offset 625 and writing the older
// format value, 280000; 376434 - 14 = 376420 bytes.
TEST_F(SaveStreamTest, TheOlderFormatLoadsWithTheDefaultPlanetTail) {
  Bytes current = savefix::Image();
  Bytes old = current;
  old.erase(old.begin() + 7096 + 625, old.begin() + 7096 + 639);
  Put<ULONG>(old, 0, 280000);
  ASSERT_EQ(old.size(), 376420u);
  ASSERT_TRUE(kal.ReadFromMemory(old.data(), ULONG(old.size()))) << KalGame::LastError();
  // The 14 bytes a read fills in, starting at specsWantedInTeam, when the older format lacks them.
  const UBYTE tail[14] = {1, 1, 1, 1, 255, 1, 1, 1, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(&kal.planet.specsWantedInTeam, tail, 14), 0);
  // Patching the current image with those same bytes predicts exactly what the loaded game writes.
  std::memcpy(&current[7096 + 625], tail, 14);
  EXPECT_EQ(savefix::Image(), current);
}

// Cut at 368926, where the computer records begin, the stream is a save with no computer players.
TEST_F(SaveStreamTest, ASaveWithoutComputerPlayersStartsThemAfresh) {
  Bytes b = savefix::Image();
  b.resize(368926);
  // Marks computer 3 before the read so the check below shows the read started it afresh rather
  // than leaving it.
  computers[3].testing = 42;
  ASSERT_TRUE(kal.ReadFromMemory(b.data(), ULONG(b.size())));
  for (const Computer& c : computers) {
    // A fresh record carries its own size, 1726, like a saved one.
    EXPECT_EQ(fixtures::V(c.checksum), 1726u);
    EXPECT_EQ(fixtures::V(c.oneTimeSteps), 0);
    EXPECT_EQ(fixtures::V(c.testing), 0);
  }
  // The same cut on the older format: 368926 - 14 = 368912 bytes, with format value 7.
  Bytes old = savefix::Image();
  old.erase(old.begin() + 7096 + 625, old.begin() + 7096 + 639);
  old.resize(368912);
  Put<ULONG>(old, 0, 7);
  EXPECT_TRUE(kal.ReadFromMemory(old.data(), ULONG(old.size())));
}

// A save written before the computer players' creature records were saved ends where their block
// starts: it loads with its computer records, and every creature has no job, base or guard point.
TEST_F(SaveStreamTest, ASaveWithoutTheCreatureRecordsStartsThemAfresh) {
  // 375830 is where the per-creature block begins, so the stream ends just before it.
  Bytes b = savefix::Image();
  b.resize(375830);
  // Gives creature 7 a job and a guard point so the check below shows the read cleared them.
  creatureInfo[7].SetJob(C_JOB_FIGHT);
  creatureInfo[7].guardPoint = 4;
  ASSERT_TRUE(kal.ReadFromMemory(b.data(), ULONG(b.size()))) << KalGame::LastError();
  // The computer records before the cut still load.
  EXPECT_EQ(fixtures::V(computers[1].oneTimeSteps), 2);
  EXPECT_EQ(fixtures::V(computers[2].buildingInBase[19]), 3);
  for (SLONG n = 0; n < MAX_CREATURES; ++n) {
    EXPECT_EQ(creatureInfo[n].bits, 0) << n;
    EXPECT_EQ(creatureInfo[n].guardPoint, -1) << n;
  }
  // Saved again, it has the block, the fresh records in it.
  const Bytes again = savefix::Image();
  // Written again, the stream is back at full length, the block included.
  ASSERT_EQ(again.size(), 376434u);
  EXPECT_TRUE(std::equal(b.begin(), b.end(), again.begin()));
  // Slot 2, fight with base 3 and guard point 5 in the populated game, is now fresh: bits 0 and
  // guard 0xFF.
  EXPECT_EQ(again[375834 + 2 * 2], 0);
  EXPECT_EQ(again[375834 + 2 * 2 + 1], 0xFF);
  // The older format of the same age: its raw part 14 bytes shorter, 375816 bytes in all.
  Bytes old = savefix::Image();
  // Same age in the older format: 375830 - 14 = 375816 bytes, format value 7.
  old.erase(old.begin() + 7096 + 625, old.begin() + 7096 + 639);
  old.resize(375816);
  Put<ULONG>(old, 0, 7);
  EXPECT_TRUE(kal.ReadFromMemory(old.data(), ULONG(old.size()))) << KalGame::LastError();
}

// The last argument, 1, marks a stream from a peer: the shorter lengths a file may have are
// refused, and so is a full-length stream with another format value.
TEST_F(SaveStreamTest, AStreamFromAPeerMustBeWhole) {
  Bytes b = savefix::Image();
  b.resize(368926);
  // The refusal messages go to stdout; capturing them lets the check at the end compare all three
  // in order.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(kal.ReadFromMemory(b.data(), ULONG(b.size()), -1, nullptr, 1));
  b = savefix::Image();
  b.resize(375830);
  EXPECT_FALSE(kal.ReadFromMemory(b.data(), ULONG(b.size()), -1, nullptr, 1));
  Bytes old = savefix::Image();
  Put<ULONG>(old, 0, 7);
  EXPECT_FALSE(kal.ReadFromMemory(old.data(), ULONG(old.size()), -1, nullptr, 1));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Refused: the file is 368926 bytes long; a save of the current format has 376434 bytes\n"
            "Refused: the file is 375830 bytes long; a save of the current format has 376434 bytes\n"
            "Refused: the stream's format value is 7, not 380790\n");
}

// A spoil function edits a good image into a bad one; reason must appear in the refusal message.
struct BadCase {
  const char* name;
  void (*spoil)(Bytes&);
  const char* reason;  // part of the refusal message
};

// Derives from SaveStreamTest so each bad case starts from the populated game.
class BadStreamTest : public SaveStreamTest, public ::testing::WithParamInterface<BadCase> {};

// Turn 999 after the refusal shows the game was not partly overwritten before the stream was
// turned down.
TEST_P(BadStreamTest, IsRefusedAndTheGameStaysAsItWas) {
  savefix::ExpectRefusedUntouched(GetParam().spoil, GetParam().reason);
  EXPECT_EQ(ULONG(control.Turn), 999u);
}

// A tile list of the populated game: the herd at tile (40, 60), newest first: creature 1, 0.
constexpr ULONG HERD_TILE = 13518 + (60 * 128 + 40) * 16;

// The test names come from each case's name, so a failing refusal is named in the output.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BadStreamTest,
    ::testing::Values(
        BadCase{"Empty", [](Bytes& b) { b.clear(); }, "too short"},
        BadCase{"OneByteShort", [](Bytes& b) { b.pop_back(); },
                "376433 bytes long; a save of the current format has 376434 bytes (375830 without its computer "
                "players' creature records, 368926 without its computer players)"},
        BadCase{"CutInsideAChunk", [](Bytes& b) { b.resize(300000); }, "300000 bytes long"},
        BadCase{"OneByteTooMany", [](Bytes& b) { b.push_back(0); }, "376435 bytes long"},
        BadCase{"CutInsideTheCreatureRecords", [](Bytes& b) { b.resize(376000); }, "376000 bytes long"},
        BadCase{"OldFormatValueOnANewLength", [](Bytes& b) { Put<ULONG>(b, 0, 1); }, "older format"},
        BadCase{"Garbage",
                [](Bytes& b) {
                  // Fixed seeds make the garbage the same on every run, so a failure can be
                  // repeated.
                  std::mt19937 rng(5);
                  for (UBYTE& x : b) x = UBYTE(rng());
                },
                "bytes long"},
        BadCase{"GarbageBehindAGoodHeader",
                [](Bytes& b) {
                  // The first 20 bytes (format value and save name) stay intact, so the stream is
                  // refused for its contents, not its header.
                  std::mt19937 rng(6);
                  for (size_t i = 20; i < b.size(); ++i) b[i] = UBYTE(rng());
                },
                ""},
        BadCase{"NegativeViewOrigin", [](Bytes& b) { Put<SWORD>(b, 368922, -1); }, "map view's origin is (-1, 200)"},
        BadCase{"ViewOriginPastCentring", [](Bytes& b) { Put<SWORD>(b, 368924, 256); },
                "map view's origin is (100, 256)"},
        BadCase{"PlayerInAnotherSlot", [](Bytes& b) { b[20 + 1769 + 1] = 3; }, "player 1 has the number 3"},
        BadCase{"TechLevelPastTheHighest", [](Bytes& b) { b[20 + 1767] = 31; }, "player 0 has tech level 31"},
        BadCase{"TechLevelOfAWrappedByte", [](Bytes& b) { b[20 + 1769 * 3 + 1767] = 0x80; }, "player 3 has tech level -128"},
        BadCase{"SolarSystemPastTheCampaign", [](Bytes& b) { b[20 + 1769 * 2 + 1768] = 4; }, "player 2 has solar system 4"},
        BadCase{"NegativeTechLevel", [](Bytes& b) { b[20 + 1769 + 1767] = 0xFF; }, "player 1 has tech level -1"},
        BadCase{"WonMarkNotABoolean", [](Bytes& b) { b[20 + 1769 * 2 + 1764] = 2; }, "player 2 has the won mark 2"},
        BadCase{"TeamTooLarge", [](Bytes& b) { b[20 + 3] = 9; }, "player 0 has 9 team members"},
        BadCase{"TeamMemberOfAnotherPlayer", [](Bytes& b) { b[20 + 4] = 7; }, "names specialist 7"},
        BadCase{"TeamMemberInAFreeSlot", [](Bytes& b) { b[20 + 4] = 3; }, "names specialist 3, a free slot"},
        BadCase{"TeamMemberTwice", [](Bytes& b) { b[20 + 3] = 2; b[20 + 5] = 0; }, "names specialist 0 twice"},
        BadCase{"TwoSpecialistsOnOneCrewSlot",
                [](Bytes& b) {
                  // Copies specialist 0's 140-byte record over specialist 1's; the copy keeps crew
                  // slot 0 in its byte at +108, so both name the same crew slot.
                  std::memcpy(&b[TEAM + 140], &b[TEAM], 140);
                  Put<SWORD>(b, TEAM + 140 + 15, 1);
                },
                "specialists 0 and 1 share crew slot 0"},
        BadCase{"PlacedItemType", [](Bytes& b) { b[7096 + 86 + 4] = 14; }, "placed item 0 has type 14"},
        BadCase{"TerrainGridTooWide", [](Bytes& b) { b[7735 + 2 * 176 + 8] = 10; }, "terrain grid 2 is 10 x 3"},
        BadCase{"TerrainGridsMiscounted", [](Bytes& b) { b[7735 + 4400] = 2; },
                "counts 2 grids but 1 are running"},
        BadCase{"TerrainGridTimer", [](Bytes& b) { Put<SWORD>(b, 7735 + 2 * 176 + 12, -2); },
                "terrain grid 2 has timer -2"},
        BadCase{"ZoneType", [](Bytes& b) { b[12136 + 4] = 5; }, "Ethereal zone 0 has type 5"},
        BadCase{"TooManyCreaturesCounted", [](Bytes& b) { Put<SWORD>(b, 13504, 4); }, "numCreatures is 4 but 3"},
        BadCase{"NegativeEffectCount", [](Bytes& b) { Put<SWORD>(b, 13508, -1); }, "numEffects is -1"},
        BadCase{"PlantRotation", [](Bytes& b) { Put<SWORD>(b, 13514, 513); }, "next plant to update is 513"},
        BadCase{"BuildingCount", [](Bytes& b) { b[20 + 1185 + 1] = 2; }, "player 0 counts 2 buildings but 1"},
        BadCase{"CreatureState", [](Bytes& b) { b[savefix::CreatureAt(0) + 86] = 200; }, "creature 0 has state 200"},
        BadCase{"CreatureSpecies", [](Bytes& b) { b[savefix::CreatureAt(1) + 114] = 25; }, "creature 1 has species 25"},
        BadCase{"WrongThingType", [](Bytes& b) { b[savefix::CreatureAt(0) + 6] = TT_PLANT; }, "creature 0 has thing type 2"},
        BadCase{"OwnIndex", [](Bytes& b) { Put<SWORD>(b, savefix::CreatureAt(0) + 15, 5); }, "calls itself number 5"},
        BadCase{"Owner", [](Bytes& b) { b[savefix::CreatureAt(0) + 24] = 5; }, "creature 0 has owner 5"},
        BadCase{"HandleOutOfItsArray", [](Bytes& b) { Put<SWORD>(b, savefix::CreatureAt(0) + 77, 600); },
                "creature 0 has target naming plant 600"},
        BadCase{"HandleOfNoType", [](Bytes& b) { b[savefix::CreatureAt(0) + 79] = 12; }, "of type 12"},
        BadCase{"PlantSpecies", [](Bytes& b) { b[savefix::PlantAt(2) + 35] = 12; }, "plant 2 has species 12"},
        BadCase{"BuildingType", [](Bytes& b) { b[savefix::BuildingAt(0) + 37] = 14; }, "building 0 has type 14"},
        BadCase{"BuildingInAnotherPlayersRow", [](Bytes& b) { b[savefix::BuildingAt(64) + 24] = 0; }, "building 64 has owner 0"},
        BadCase{"SpecialistCrewSlot", [](Bytes& b) { b[TEAM + 108] = 40; }, "specialist 0 has crew slot 40"},
        BadCase{"EffectType", [](Bytes& b) { b[EFFECTS + 61] = 71; }, "effect 0 has type 71"},
        BadCase{"EventType", [](Bytes& b) { b[EVENTS + 4 * 41 + 31] = 9; }, "event 4 has type 9"},
        BadCase{"DroneMode", [](Bytes& b) { b[DRONES + 89 + 78] = 4; }, "drone 1 has mode 4"},
        BadCase{"EtherealPunishment", [](Bytes& b) { b[ETHEREALS + 80] = 7; }, "ethereal 0 has punishment 7"},
        BadCase{"ListLoop", [](Bytes& b) { Put<SWORD>(b, savefix::CreatureAt(0) + 3, 1); b[savefix::CreatureAt(0) + 5] = TT_CREATURE; },
                "more than one tile list"},
        BadCase{"ListToAFreeSlot", [](Bytes& b) { Put<SWORD>(b, HERD_TILE + 7, 150); }, "a free slot"},
        BadCase{"ListBackLink", [](Bytes& b) { Put<SWORD>(b, savefix::CreatureAt(0) + 0, 2); }, "does not link back"},
        BadCase{"ListOfAProbe", [](Bytes& b) { b[HERD_TILE + 9] = TT_PROBE; }, "a probe"},
        BadCase{"NoPlayers", [](Bytes& b) { b[CONTROL + 28] = 0; }, "the game has 0 players"},
        BadCase{"TooManyPlayers", [](Bytes& b) { b[CONTROL + 28] = 9; }, "the game has 9 players"},
        BadCase{"ComputerRecordSize", [](Bytes& b) { Put<ULONG>(b, COMPUTERS + 1726, 1725); },
                "computer player 1's record says it is 1725 bytes"},
        BadCase{"CreatureRecordsLength", [](Bytes& b) { Put<ULONG>(b, 375830, 600); },
                "the computer players' creature records say they are 600 bytes, not 604"},
        BadCase{"CreatureRecordsLengthHuge", [](Bytes& b) { Put<ULONG>(b, 375830, 0xFFFFFFFF); },
                "creature records say they are 4294967295 bytes, not 604"},
        BadCase{"CreatureGuardPointPastTheLast", [](Bytes& b) { b[375834 + 2 * 7 + 1] = 16; },
                "the computer players' record of creature 7 names guard point 16"},
        BadCase{"CreatureGuardPointBelowNone", [](Bytes& b) { b[375834 + 2 * 299 + 1] = 0xFE; },
                "the computer players' record of creature 299 names guard point -2"},
        BadCase{"CreatureBasePastTheLast", [](Bytes& b) { b[375834 + 2 * 9] = 6 * 32; },
                "the computer players' record of creature 9 names base 6"}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// Reads with player 1 overlaid by incoming: that player's fields come from incoming except the
// base, which comes from the save, and the help log held before the read is kept.
TEST_F(SaveStreamTest, AnOverlaidPlayerKeepsTheBaseAndTheHelpLog) {
  const Bytes b = savefix::Image();
  Player incoming;
  // Zeroed so every field not set below is 0; its goop of 12345 must not reach the game.
  std::memset(static_cast<void*>(&incoming), 0, sizeof incoming);
  incoming.ePoints = 777;
  incoming.theBase.goop = 12345;
  incoming.techLevel = 3;
  // The save holds 1 at help byte 5; finding 0 there afterwards proves the help log before the
  // read was kept over the save's.
  kal.evHelp.eventLog[9] = 1;
  kal.evHelp.eventLog[5] = 0;
  ASSERT_TRUE(kal.ReadFromMemory(b.data(), ULONG(b.size()), 1, &incoming));
  EXPECT_EQ(fixtures::V(kal.players[1].ePoints), 777);
  EXPECT_EQ(fixtures::V(kal.players[1].techLevel), 3);
  EXPECT_EQ(fixtures::V(kal.players[1].theBase.goop), 0);  // the base comes from the save
  EXPECT_EQ(fixtures::V(kal.players[1].theBase.numBuildings), 1);
  EXPECT_EQ(fixtures::V(kal.evHelp.eventLog[9]), 1);
  EXPECT_EQ(fixtures::V(kal.evHelp.eventLog[5]), 0);
  // Player 0 is not overlaid and keeps what the save holds.
  EXPECT_EQ(fixtures::V(kal.players[0].ePoints), 321);
}

TEST_F(SaveStreamTest, AnOverlayWithoutItsPlayerIsAProgrammingError) {
  const Bytes b = savefix::Image();
  // An overlay index with no Player trips the assertion; EXPECT_DEATH runs it in a child process.
  EXPECT_DEATH(kal.ReadFromMemory(b.data(), ULONG(b.size()), 2, nullptr), "Assertion failed: overlayPlayer, file kalgame");
}

// ---- files -----------------------------------------------------------------------------------

class SaveFileTest : public LqMachineTest {
 protected:
  // Makes the save directory in the host tree before anything is written to it.
  void SetUp() override {
    LqMachineTest::SetUp();
    std::filesystem::create_directories(host("save"));
    savefix::Populate();
  }
  // Reads a host file as text and turns it into bytes for comparison with an image.
  Bytes HostBytes(const std::string& rel) {
    const std::string t = text(rel);
    return Bytes(t.begin(), t.end());
  }
};

TEST_F(SaveFileTest, ASaveSlotIsWrittenWholeAndReadBack) {
  const Bytes image = savefix::Image();
  // Game paths use backslashes; the fixture maps them onto the host tree as save/save3.sav.
  ASSERT_TRUE(kal.Write("save\\save3.sav", 0));
  EXPECT_EQ(std::filesystem::file_size(host("save/save3.sav")), 376434u);
  EXPECT_EQ(HostBytes("save/save3.sav"), image);
  // The temporary file used while writing must be gone once the save succeeds.
  EXPECT_FALSE(std::filesystem::exists(host("save/save3.$$$")));
  // Resets the world to something else so the read must rebuild the image.
  fixtures::ResetWorld(9);
  ASSERT_TRUE(kal.Read("save\\save3.sav", 0, -1, nullptr)) << KalGame::LastError();
  EXPECT_EQ(savefix::Image(), image);
  char name[16];
  ASSERT_TRUE(kal.ReadName("save\\save3.sav", name));
  EXPECT_STREQ(name, "Test planet");
}

TEST_F(SaveFileTest, OverwritingReplacesTheOldSaveOnlyWhenTheNewOneIsWhole) {
  put("save/save1.sav", std::string("OLD"));
  // A directory standing at the temporary file's path makes the write fail before the old slot is
  // touched.
  std::filesystem::create_directories(host("save/save1.$$$"));  // the temporary file cannot be made
  testing::internal::CaptureStdout();
  EXPECT_FALSE(kal.Write("save\\save1.sav", 0));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(text("save/save1.sav"), "OLD");
  std::filesystem::remove(host("save/save1.$$$"));
  EXPECT_TRUE(kal.Write("save\\save1.sav", 0));
  EXPECT_EQ(std::filesystem::file_size(host("save/save1.sav")), 376434u);
  // The backup name used while replacing must not be left behind either.
  EXPECT_FALSE(std::filesystem::exists(host("save/save1.~OL")));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(kal.Write("nosuchdir\\save1.sav", 0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "nosuchdir\\save1.sav: cannot create nosuchdir\\save1.$$$\n");
}

TEST_F(SaveFileTest, ASaveReplacesTheSlotInOneStepAndLeavesNothingBeside) {
  put("save/save2.sav", std::string("OLD"));
  ASSERT_TRUE(kal.Write("save\\save2.sav", 0)) << KalGame::LastError();
  EXPECT_EQ(HostBytes("save/save2.sav"), savefix::Image());
  // After a save only the slot itself may remain in the directory.
  for (const auto& e : std::filesystem::directory_iterator(host("save")))
    EXPECT_EQ(e.path().filename(), "save2.sav") << "nothing but the slot is left";
  // A read-only slot refuses the new save, as it refuses writers, and keeps the old one.
  namespace fs = std::filesystem;
  // A slot with every write permission removed must be refused and left as it was.
  put("save/save4.sav", std::string("KEEP"));
  fs::permissions(host("save/save4.sav"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(kal.Write("save\\save4.sav", 0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "save\\save4.sav: save\\save4.sav is read-only\n");
  EXPECT_EQ(text("save/save4.sav"), "KEEP");
  EXPECT_FALSE(fs::exists(host("save/save4.$$$")));
  // Giving the owner write access back lets the same slot be saved.
  fs::permissions(host("save/save4.sav"), fs::perms::owner_write, fs::perm_options::add);
  ASSERT_TRUE(kal.Write("save\\save4.sav", 0)) << "the next save goes through once it is writable again";
}

// Runs in a child because setrlimit would limit the whole test process; exceeding RLIMIT_FSIZE
// raises SIGXFSZ, whose default action ends the process.
TEST_F(SaveFileTest, AFileSizeLimitFailsTheSaveInsteadOfKillingTheProgram) {
  // The child exits 0 only if the write reported failure, the old slot still reads OLD and no
  // temporary file is left; 3 if stdout could not be redirected, 4 otherwise.
  put("save/save5.sav", std::string("OLD"));
  EXPECT_EXIT(
      {
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = 100000;
        setrlimit(RLIMIT_FSIZE, &limit);
        if (!std::freopen("/dev/null", "w", stdout)) std::_Exit(3);
        const bool saved = kal.Write("save\\save5.sav", 0);
        const bool kept = text("save/save5.sav") == "OLD" && !std::filesystem::exists(host("save/save5.$$$"));
        std::_Exit(!saved && kept ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(SaveFileTest, BadFilesAreRefusedWithTheirName) {
  const Bytes image = savefix::Image();
  Bytes longer = image;
  // 500000 bytes, padded with 7s, is longer than any save.
  longer.resize(500000, 7);
  put("save/long.sav", longer);
  Bytes cut(image.begin(), image.begin() + 100000);
  put("save/cut.sav", cut);
  testing::internal::CaptureStdout();
  // Each of the three failures must name its file in the last error.
  EXPECT_FALSE(kal.Read("save\\long.sav", 0, -1, nullptr));
  EXPECT_NE(std::string(KalGame::LastError()).find("save\\long.sav: the file is longer than any save"), std::string::npos);
  EXPECT_FALSE(kal.Read("save\\cut.sav", 0, -1, nullptr));
  EXPECT_NE(std::string(KalGame::LastError()).find("save\\cut.sav: Refused: the file is 100000 bytes long"),
            std::string::npos);
  EXPECT_FALSE(kal.Read("save\\none.sav", 0, -1, nullptr));
  EXPECT_NE(std::string(KalGame::LastError()).find("cannot be opened"), std::string::npos);
  testing::internal::GetCapturedStdout();
  // None of the refused reads changed the game.
  EXPECT_EQ(savefix::Image(), image);
}

// Slot, campaign and custom level names are built into a caller buffer; levels carry three-digit
// numbers.
TEST_F(SaveFileTest, SlotsAndLevelsAreFilesOfTheSameFormat) {
  char name[32];
  SaveSlotName(7, name, sizeof name);
  EXPECT_STREQ(name, "save\\save7.sav");
  CampaignLevelName(4, name, sizeof name);
  EXPECT_STREQ(name, "levels\\conq004.dat");
  CustomLevelName(12, name, sizeof name);
  EXPECT_STREQ(name, "levels\\cust012.dat");
  std::filesystem::create_directories(host("levels"));
  const Bytes image = savefix::Image();
  // name now holds the custom level path, written and read like a slot.
  ASSERT_TRUE(kal.Write(name, 0));
  fixtures::ResetWorld(5);
  ASSERT_TRUE(kal.Read(name, 0, -1, nullptr));
  EXPECT_EQ(savefix::Image(), image);
}

TEST_F(SaveFileTest, SaveNamesAreAlwaysTerminated) {
  // Four header bytes, then 20 name characters with no terminator in the space the name may take.
  put("save/full.sav", std::string("\x76\xcf\x05\x00" "ABCDEFGHIJKLMNOPQRST", 24));
  char name[16];
  // Pre-filled with 'x' so a missing terminator would show as trailing x's.
  std::memset(name, 'x', sizeof name);
  ASSERT_TRUE(kal.ReadName("save\\full.sav", name));
  // 15 characters and a terminator fill the 16-byte buffer.
  EXPECT_STREQ(name, "ABCDEFGHIJKLMNO");
  put("save/short.sav", std::string("\x76\xcf\x05\x00" "AB", 6));
  // Six bytes are too short for the name; the read fails and leaves an empty string, as it does
  // for a missing file.
  EXPECT_FALSE(kal.ReadName("save\\short.sav", name));
  EXPECT_STREQ(name, "");
  EXPECT_FALSE(kal.ReadName("save\\missing.sav", name));
  EXPECT_STREQ(name, "");
}

}  // namespace
}  // namespace savegame_test
