// The placeholder custom levels: every header and level file the writer makes is accepted by the
// game's own readers and names its planet.
#include "tools/lib/levels_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include "kal/core/kalgame.h"
#include "kal/screens/levelfile.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"

namespace {

class CustomLevelsData : public LqMachineTest {};

TEST_F(CustomLevelsData, EveryWrittenLevelLoadsWithItsHeader) {
  ASSERT_TRUE(tools::writeCustomLevels(root_.string()));
  const char* const names[] = {"Verdance", "Tessaly", "Okrin Flats", "Mirewater"};
  for (int n = 0; n < tools::kPlaceholderCustomLevels; ++n) {
    LevelHeader h;
    ASSERT_TRUE(h.LoadHeader(UBYTE(n), MAPTYPE_CUSTOM)) << LevelFileError();
    CBYTE name[19];
    h.Name(name);
    EXPECT_STREQ(name, names[n]);
    EXPECT_EQ(h.planet.levelNumber, n);
    char file[32];
    std::snprintf(file, sizeof file, "levels\\cust%03d.dat", n);
    ASSERT_TRUE(kal.Read(file, 0, -1, nullptr)) << KalGame::LastError();
    EXPECT_STREQ(kal.planet.name, names[n]);
  }
}

}  // namespace
