// What a player sees of a base on the map: a save holding a base of several building types on a
// generated planet, opened by the game program itself (SOLTARIX_START=save:<slot>), its map view
// dumped as a PNG. SOLTARIX_LOOK_SHOTS names a folder that keeps the pictures after the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game_program_fixture.h"
#include "kal/core/control.h"
#include "kal/sim/building.h"
#include "kal/sim/creature.h"
#include "kal/state/kalgame.h"
#include "kal/world/gridtile.h"
#include "kal/world/planet.h"
#include "tests/kal/world/fixtures.h"

namespace map_look_test {
namespace {

namespace fs = std::filesystem;

class MapLookTest : public coretest::GameProgramTest {
 protected:
  void SetUp() override {
    GameProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(testsupport::writeScreensData(root));
  }
  // A generated planet, all explored, with the local player's buildings placed as a level places
  // them; written as save slot `slot` of the installation.
  void WriteBaseSave(UBYTE slot, const std::vector<std::pair<UBYTE, UBYTE>>& typesAndStages) {
    fixtures::ResetWorld(1);
    kal.planet = ::planet;
    kal.planet.seed = 1;
    testing::internal::CaptureStdout();
    kal.planet.Generate();
    testing::internal::GetCapturedStdout();
    for (auto& row : kal.grid)
      for (GridTile& g : row) g.explored = 63;
    for (auto& row : kal.grid)
      for (GridTile& g : row) g.ReshadeNormalThings();
    control.Flags.Set(GF_WORLD_GENERATED | GF_GAME_START);
    kal.players[0].ControlType = 2;  // played with the mouse
    // On the land where the first herd grazes, each site levelled as a level's buildings are.
    XY centre(64 * 256, 64 * 256);
    for (const Creature& c : kal.creatures)
      if (c.Valid()) {
        centre = c.loc;
        break;
      }
    // Two columns down the screen, the view's middle between them: a row keeps x + y of its
    // tiles, a column x - y, and neighbours lie three tiles apart on one axis at least, room for
    // the largest foundation.
    int i = 0;
    for (auto [type, stage] : typesAndStages) {
      const int row = (i / 2) * 6 - 9, column = (i % 2) * 6 - 1;
      const UBYTE size = foundationSizes[type];
      const XY at = XY(SWORD(centre.x + (row + column) / 2 * 256), SWORD(centre.y + (row - column) / 2 * 256))
                        .FoundationSiteAt(size);
      const SWORD alt = planetHooks.startFoundation
                            ? planetHooks.startFoundation(kal.players[0].theBase, type, at)
                            : SWORD(at.AltAt());
      kal.topoMorpher.Flat(at, UBYTE(size - 1), alt, 12800);
      kal.topoMorpher.Update();
      kal.planet.SlapBuildingDown(at, type, stage, 100, 0);
      ++i;
    }
    int made = 0;
    for (const Building& b : kal.buildings[0]) made += b.Valid() ? 1 : 0;
    EXPECT_EQ(made, int(typesAndStages.size()));
    kal.checksum = KALGAME_CHECKSUM;
    std::vector<UBYTE> image;
    kal.WriteImage(image);
    fs::create_directories(fs::path(root) / "save");
    coretest::writeHostFile(root + "/save/save" + std::to_string(slot) + ".sav",
                            std::string(image.begin(), image.end()));
    fixtures::ResetWorld(1);
  }
  // Runs the game on the save for the given frames; the last frame goes to `name` in the
  // installation and, when SOLTARIX_LOOK_SHOTS is set, into that folder.
  std::string Show(UBYTE slot, int frames, const std::string& name, const std::string& args = "") {
    std::string out;
    EXPECT_EQ(Run(args, frames, &out, "SOLTARIX_DUMP='" + root + "/" + name + "' SOLTARIX_START=save:" + std::to_string(slot)), 0)
        << out;
    if (const char* keep = std::getenv("SOLTARIX_LOOK_SHOTS")) {
      std::error_code ec;
      fs::create_directories(keep, ec);
      fs::copy_file(root + "/" + name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec);
    }
    return out;
  }
};

// Each building type on the map, at work: the eight with the most parts a player sees at once
// in one base, the other six in a second.
TEST_F(MapLookTest, EveryBuildingTypeStandsOnTheMap) {
  const std::vector<std::vector<std::pair<UBYTE, UBYTE>>> bases = {
      {{BCID_MINE, 0}, {BCID_POWERSTATION, 0}, {BCID_SOLAR, 0}, {BCID_FARM, 0}, {BCID_WIND, 1}, {BCID_TURRET, 0},
       {BCID_GOOPVAT, 0}, {BCID_NUCLEAR, 0}},
      {{BCID_GENELAB, 0}, {BCID_SAWMILL, 0}, {BCID_OBSERVATORY, 0}, {BCID_OPERATIONS, 0}, {BCID_SHIELD, 0},
       {BCID_LAUNCHER, 0}}};
  for (size_t k = 0; k < bases.size(); ++k) {
    WriteBaseSave(UBYTE(5 + k), bases[k]);
    const std::string name = "base" + std::to_string(k + 1) + ".png";
    const std::string out = Show(UBYTE(5 + k), 40, name);
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(root + "/" + name));
  }
}

// A click on the power station opens its pad, and the map shows the station's reach: a ring of
// small power marks round it, turning with the turns.
TEST_F(MapLookTest, APowerStationShowsItsReach) {
  WriteBaseSave(5, {{BCID_SOLAR, 0}, {BCID_POWERSTATION, 1}, {BCID_WIND, 0}, {BCID_MINE, 0}, {BCID_FARM, 0}});
  // Recorded frames: the pointer's x and y, the buttons (bit 0 the left), the key held.
  std::string rec("\x07\x00", 2);
  auto frame = [&rec](int x, int y, char buttons) {
    const char r[6] = {char(x & 0xFF), char(x >> 8), char(y & 0xFF), char(y >> 8), buttons, 0};
    rec.append(r, 6);
  };
  for (int i = 0; i < 10; ++i) frame(445, 128, 0);
  frame(445, 128, 1);
  for (int i = 0; i < 30; ++i) frame(445, 128, 0);
  coretest::writeHostFile(root + "/reach.rec", rec);
  const std::string out = Show(5, 45, "reach.png", "-preach.rec");
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(root + "/reach.png"));
}

}  // namespace
}  // namespace map_look_test
