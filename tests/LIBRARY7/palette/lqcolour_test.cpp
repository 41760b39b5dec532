// The colour tables: the fade-table builder's arithmetic, the library's fade and ghost table
// generators, and the game's tables with their cache files.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/screen/display_fixture.h"
#include "tools/lib/rnc_pack.h"

namespace display_test {
namespace {

using Pal = std::array<UBYTE, 768>;

// White everywhere except the given colours.
Pal whiteExcept(std::initializer_list<std::pair<int, std::array<UBYTE, 3>>> colours) {
  Pal p;
  p.fill(63);
  for (auto& [i, c] : colours) std::copy(c.begin(), c.end(), p.begin() + 3 * i);
  return p;
}

// A small palette for the game tables: black at 0, a few reds, a green and a cyan; white else
// (first white: colour 1).
Pal gameLikePalette() {
  return whiteExcept({{0, {0, 0, 0}},
                      {5, {8, 0, 0}},
                      {7, {0, 8, 0}},
                      {9, {24, 0, 0}},
                      {11, {0, 40, 40}},
                      {131, {0, 40, 0}},
                      {192, {40, 0, 0}}});
}

TEST(MakeFadeTable, WeightZeroKeepsEachColourAsItsFirstEqual) {
  Pal p = whiteExcept({{3, {20, 30, 40}}, {7, {20, 30, 40}}, {8, {1, 2, 3}}});
  UBYTE dest[256];
  make_fade_table(p.data(), dest, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(dest[3], 3);
  EXPECT_EQ(dest[7], 3);
  EXPECT_EQ(dest[8], 8);
  for (int i = 0; i < 256; ++i) {
    if (i == 3 || i == 7 || i == 8) continue;
    ASSERT_EQ(dest[i], 0) << i << ": white's first index is 0";
  }
}

TEST(MakeFadeTable, WeightFullMapsEverythingToTheNearestOfTheTarget) {
  // Toward (10, 0, 0): (10, 0, 14) lies at 14² = 196, (0, 0, 0) at 2 x 10² = 200: blue counts once,
  // red and green twice.
  Pal p = whiteExcept({{4, {0, 0, 0}}, {6, {10, 0, 14}}});
  UBYTE dest[256];
  make_fade_table(p.data(), dest, 10, 0, 0, 256, 256, 256);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(dest[i], 6) << i;
  // A tie: the lowest index.
  p = whiteExcept({{60, {1, 2, 3}}, {50, {1, 2, 3}}});
  make_fade_table(p.data(), dest, 1, 2, 3, 256, 256, 256);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(dest[i], 50) << i;
}

TEST(MakeFadeTable, HalfWayRoundsTowardMinusInfinityPerChannel) {
  // 11 toward 0 at 128/256: 11 + (-1408 >> 8) = 11 - 6 = 5. Green and blue keep their weights apart.
  Pal p = whiteExcept({{1, {11, 20, 0}}, {30, {5, 20, 0}}, {31, {6, 20, 0}}, {32, {5, 10, 0}}});
  UBYTE dest[256];
  make_fade_table(p.data(), dest, 0, 0, 0, 128, 0, 0);
  EXPECT_EQ(dest[1], 30);
  make_fade_table(p.data(), dest, 0, 0, 0, 128, 128, 0);
  EXPECT_EQ(dest[1], 32);
}

TEST(MakeFadeTable, DifferencesAreEightBitAndTheDistanceSixteenBit) {
  // Weight 1024 takes black toward red 63 to 0 + (63 x 1024 >> 8) = 252 as a byte. Seen as an
  // 8-bit difference black itself lies at 0 - 252 = 4 (distance 2 x 16 = 32), far nearer than
  // white; colour 2 at red 124 lies at 124 - 252 = -128, distance 2 x 16384 = 32768, which as a
  // signed 16-bit value is -32768 and beats everything.
  Pal p = whiteExcept({{1, {0, 0, 0}}});
  UBYTE dest[256];
  make_fade_table(p.data(), dest, 63, 0, 0, 1024, 0, 0);
  EXPECT_EQ(dest[1], 1);
  EXPECT_EQ(dest[5], 0) << "white stays the first white";
  p = whiteExcept({{1, {0, 0, 0}}, {2, {124, 0, 0}}});
  make_fade_table(p.data(), dest, 63, 0, 0, 1024, 0, 0);
  EXPECT_EQ(dest[1], 2);
}

class ColourTablesTest : public DisplayTest {
 protected:
  std::vector<uint8_t> fileBytes(const std::string& name) const {
    const std::string s = text(name);
    return std::vector<uint8_t>(s.begin(), s.end());
  }
  Pal pal = gameLikePalette();
};

TEST_F(ColourTablesTest, GameTablesAreBuiltAndCachedWhenMissing) {
  std::filesystem::create_directories(host("data"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(BuildColourTables(pal.data()), -1) << "no data/main.gla";
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("data/main.gla"), std::string::npos) << message;

  // Fade levels: 0 is everything at its nearest to colour 0, 32 each colour's first equal.
  for (int c = 0; c < 256; ++c) ASSERT_EQ(_fade_table[0][c], 0) << c;
  EXPECT_EQ(_fade_table[32][1], 1);
  EXPECT_EQ(_fade_table[32][200], 1);
  EXPECT_EQ(_fade_table[32][9], 9);
  // Level 16 halves toward colour 0: (40, 0, 0) becomes 40 + (-40 x 128 >> 8) = 20, nearest
  // (24, 0, 0). Level 63 goes 124/256 toward white: (8, 0, 0) becomes (34, 30, 30), nearest
  // (0, 40, 40) at 2 x 34² + 2 x 10² + 10² = 2612.
  EXPECT_EQ(_fade_table[16][192], 9);
  EXPECT_EQ(_fade_table[63][5], 11);
  // Red at weight 100: colour 5 goes to 8 + (55 x 100 >> 8) = 29, nearest (24, 0, 0); colour 0
  // would go to (24, 0, 0) too but stays 0.
  EXPECT_EQ(redTables[0][5], 9);
  EXPECT_EQ(redTables[0][0], 0);
  EXPECT_EQ(redTables[1][0], 0);
  // Cyan at weight 164: black goes to (0, 40, 40).
  EXPECT_EQ(cyanTables[1][0], 11);
  // Ice, owner 0, strength 0, row 0: toward colour 32 at fade level 0, which is black; the band
  // colour (40, 0, 0) at 200/256 becomes (8, 0, 0), colour 131 (0, 40, 0) becomes (0, 8, 0).
  EXPECT_EQ(iceTables[0][0], 5);
  EXPECT_EQ(iceTables[0][16], 7);
  // Twelve tables of 16 runs of 32 bytes; table (1, 2) starts at row 6 + 4 = 10.
  const UBYTE* ice = &iceTables[0][0];
  for (int t = 0; t < 12; ++t)
    for (int run = 0; run < 16; ++run)
      for (int i = 20; i < 32; ++i) ASSERT_EQ(ice[512 * t + 32 * run + i], 0) << t << " " << run << " " << i;
  EXPECT_EQ(iceTables[10][16], 131) << "owner 1, strength 2: colour 131 at 80/256 toward black is (0, 27, 0)";
  EXPECT_EQ(iceTables[10][0], 1) << "white at 80/256 toward black is (43, 43, 43): still nearest white";

  const std::pair<const char*, std::vector<uint8_t>> files[] = {
      {"data/fade.dat", std::vector<uint8_t>(&_fade_table[0][0], &_fade_table[0][0] + 16384)},
      {"data/cyan.dat", std::vector<uint8_t>(&cyanTables[0][0], &cyanTables[0][0] + 512)},
      {"data/red.dat", std::vector<uint8_t>(&redTables[0][0], &redTables[0][0] + 512)},
      {"data/ice.dat", std::vector<uint8_t>(&iceTables[0][0], &iceTables[0][0] + 6144)},
  };
  for (const auto& [name, bytes] : files) EXPECT_EQ(fileBytes(name), bytes) << name;
  EXPECT_EQ(_lqDisplay.FadeTable, &_fade_table[0][0]);
  EXPECT_EQ(_lqDisplay.GlassMap, &_ghost_table[0][0]);
}

TEST_F(ColourTablesTest, CacheFilesOfTheRightSizeAreUsedAndOthersRebuilt) {
  std::filesystem::create_directories(host("data"));
  std::vector<uint8_t> ghost(65536);
  for (size_t i = 0; i < ghost.size(); ++i) ghost[i] = uint8_t(i * 13 + 5);
  put("data/main.gla", ghost);
  put("data/fade.dat", std::vector<uint8_t>(16384, 7));
  put("data/red.dat", std::vector<uint8_t>(100, 0xAA));           // short
  put("data/cyan.dat", std::vector<uint8_t>(513, 0xBB));          // one byte long
  std::vector<uint8_t> ice(6144);
  for (size_t i = 0; i < ice.size(); ++i) ice[i] = uint8_t(i % 97);
  put("data/ice.dat", tools::rncPacked(ice));                      // packed
  ASSERT_EQ(BuildColourTables(pal.data()), 1);

  EXPECT_EQ(std::vector<uint8_t>(&_ghost_table[0][0], &_ghost_table[0][0] + 65536), ghost);
  for (int c = 0; c < 256; ++c) ASSERT_EQ(_fade_table[40][c], 7);
  EXPECT_EQ(std::vector<uint8_t>(&iceTables[0][0], &iceTables[0][0] + 6144), ice);
  EXPECT_EQ(redTables[0][5], 9) << "rebuilt";
  EXPECT_EQ(cyanTables[1][0], 11) << "rebuilt";
  EXPECT_EQ(fileBytes("data/red.dat").size(), 512u);
  EXPECT_EQ(fileBytes("data/cyan.dat").size(), 512u);

  // A translucency table of the wrong size is refused whole: the one loaded before stays.
  put("data/main.gla", std::vector<uint8_t>(65535, 1));
  testing::internal::CaptureStderr();
  EXPECT_EQ(BuildColourTables(pal.data()), -1);
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("65535"), std::string::npos) << message;
  EXPECT_EQ(std::vector<uint8_t>(&_ghost_table[0][0], &_ghost_table[0][0] + 65536), ghost);
}

TEST_F(ColourTablesTest, TablesThatCannotBeSavedAreStillUsed) {
  std::filesystem::create_directories(host("data/fade.dat"));  // a folder where the file would go
  put("data/main.gla", std::vector<uint8_t>(65536, 3));
  EXPECT_EQ(BuildColourTables(pal.data()), 1);
  EXPECT_EQ(_fade_table[32][9], 9);
  EXPECT_EQ(_lqDisplay.FadeTable, &_fade_table[0][0]);

  _lqDisplay.FadeTable = nullptr;
  EXPECT_EQ(LqFadeTableGenerate(pal.data(), "nodir/fade.dat"), -1);
  EXPECT_EQ(_lqDisplay.FadeTable, &_fade_table[0][0]);
}

TEST_F(ColourTablesTest, PaletteComponentsAboveSixBitsAreRefused) {
  pal[3 * 77 + 1] = 64;
  testing::internal::CaptureStderr();
  EXPECT_EQ(BuildColourTables(pal.data()), -1);
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("colour 77"), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(host("data/fade.dat")));
}

TEST_F(ColourTablesTest, LibraryFadeTableScalesEachColourByLevelOver32) {
  std::filesystem::create_directories(host("data"));
  ASSERT_EQ(LqFadeTableGenerate(pal.data(), "data/lib.fad"), 1);
  for (int c = 0; c < 256; ++c) ASSERT_EQ(_fade_table[0][c], 0) << c;
  EXPECT_EQ(_fade_table[32][9], 9);
  EXPECT_EQ(_fade_table[32][200], 1);
  EXPECT_EQ(_fade_table[16][192], 9) << "(40, 0, 0) at half is (20, 0, 0)";
  EXPECT_EQ(_fade_table[48][5], 5) << "(8, 0, 0) x 48 / 32 is (12, 0, 0), nearest (8, 0, 0)";
  EXPECT_EQ(fileBytes("data/lib.fad").size(), 16384u);
  EXPECT_EQ(_lqDisplay.FadeTable, &_fade_table[0][0]);
}

TEST_F(ColourTablesTest, LibraryGhostTableMixesThePairAndIsLoadedOnceSaved) {
  std::filesystem::create_directories(host("data"));
  ASSERT_EQ(LqGhostTableGenerate(pal.data(), 50, "data/lib.gla"), 1);
  EXPECT_EQ(_ghost_table[192][0], 9) << "(40, 0, 0) half way to black: (20, 0, 0)";
  EXPECT_EQ(_ghost_table[0][192], 9);
  EXPECT_EQ(_ghost_table[5][5], 5);
  EXPECT_EQ(_ghost_table[11][131], 131) << "(0, 40, 20) ties (0, 40, 40) and (0, 40, 0): the darker";
  EXPECT_EQ(_lqDisplay.GlassMap, &_ghost_table[0][0]);
  EXPECT_EQ(fileBytes("data/lib.gla").size(), 65536u);
  // Saved once, the file is what the next call takes, whatever the percentage.
  ASSERT_EQ(LqGhostTableGenerate(pal.data(), 0, "data/lib.gla"), 1);
  EXPECT_EQ(_ghost_table[192][0], 9);
}

}  // namespace
}  // namespace display_test
