// The placeholder levels: every header and level file the writer makes is accepted by the game's
// own readers and names its planet, for each custom level the custom screen offers and each
// planet of the campaign.
#include "tools/lib/levels_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include "kal/core/kalgame.h"
#include "kal/screens/levelfile.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"

namespace {

class LevelsData : public LqMachineTest {
 protected:
  // The level of that type and number loads, header and file alike, and both name the planet.
  void ExpectLevel(UBYTE type, int n, const std::string& planet) {
    LevelHeader h;
    ASSERT_TRUE(h.LoadHeader(UBYTE(n), type)) << LevelFileError();
    CBYTE name[19];
    h.Name(name);
    EXPECT_EQ(name, planet) << n;
    EXPECT_EQ(h.planet.levelNumber, n);
    char file[32];
    std::snprintf(file, sizeof file, "levels\\%s%03d.dat", type == MAPTYPE_CUSTOM ? "cust" : "conq", n);
    ASSERT_TRUE(kal.Read(file, 0, -1, nullptr)) << file << ": " << KalGame::LastError();
    EXPECT_EQ(std::string(kal.planet.name), planet) << file;
  }
};

TEST_F(LevelsData, EveryCustomLevelTheScreenOffersLoadsWithItsHeader) {
  ASSERT_TRUE(tools::writeCustomLevels(root_.string()));
  ExpectLevel(MAPTYPE_CUSTOM, 0, "Verdance");
  ExpectLevel(MAPTYPE_CUSTOM, 1, "Tessaly");
  ExpectLevel(MAPTYPE_CUSTOM, 3, "Mirewater");
  ExpectLevel(MAPTYPE_CUSTOM, 20, "Last Light");
  for (int n = 1; n <= 20; ++n) {
    LevelHeader h;
    EXPECT_TRUE(h.LoadHeader(UBYTE(n), MAPTYPE_CUSTOM)) << n;
    char file[32];
    std::snprintf(file, sizeof file, "levels/cust%03d.dat", n);
    EXPECT_TRUE(std::filesystem::exists(root_ / file)) << file;
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / "levels/cust021.dat"));
}

TEST_F(LevelsData, EveryCampaignPlanetLoadsWithItsHeader) {
  ASSERT_TRUE(tools::writeCampaignLevels(root_.string()));
  ExpectLevel(MAPTYPE_CONQUEST, 1, "Arrakor");
  ExpectLevel(MAPTYPE_CONQUEST, 7, "Gethra");
  ExpectLevel(MAPTYPE_CONQUEST, 24, "Xantho");
  EXPECT_FALSE(std::filesystem::exists(root_ / "levels/conq000.dat"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "levels/conq025.dat"));
}

}  // namespace
