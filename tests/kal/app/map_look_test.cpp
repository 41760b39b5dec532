// What a player sees of a base on the map: a save holding a base of several building types on a
// generated planet, opened by the game program itself (SOLTARIX_START=save:<slot>), its map view
// dumped as a PNG. SOLTARIX_LOOK_SHOTS names a folder that keeps the pictures after the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game_program_fixture.h"
#include "kal/core/control.h"
#include "kal/sim/building.h"
#include "kal/sim/creature.h"
#include "kal/sim/effect.h"
#include "kal/sim/ethereal.h"
#include "kal/sim/player.h"
#include "kal/sim/plspec.h"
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
    // The saves are made on a generated planet, which rewrites the block table: the tests after
    // these get the table and the world as they were.
    generated_.Keep();
    ASSERT_TRUE(testsupport::writeScreensData(root));
  }
  void TearDown() override {
    generated_.Restore();
    GameProgramTest::TearDown();
  }
  // A generated planet, all explored, with the local player's buildings placed as a level places
  // them, and whatever `more` adds round the base's centre; written as save slot `slot` of the
  // installation.
  void WriteBaseSave(UBYTE slot, const std::vector<std::pair<UBYTE, UBYTE>>& typesAndStages,
                     const std::function<void(XY)>& more = {}) {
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
    if (more) more(centre);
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
  // Recorded frames: the pointer's x and y, the buttons (bit 0 the left), the key held.
  static void Frame(std::string& rec, int x, int y, char buttons) {
    const char r[6] = {char(x & 0xFF), char(x >> 8), char(y & 0xFF), char(y >> 8), buttons, 0};
    rec.append(r, 6);
  }
  fixtures::GeneratedWorld generated_;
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
  std::string rec("\x07\x00", 2);
  for (int i = 0; i < 10; ++i) Frame(rec, 445, 128, 0);
  Frame(rec, 445, 128, 1);
  for (int i = 0; i < 30; ++i) Frame(rec, 445, 128, 0);
  coretest::writeHostFile(root + "/reach.rec", rec);
  const std::string out = Show(5, 45, "reach.png", "-preach.rec");
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(root + "/reach.png"));
}

// A landed team, the rocket coming down with the next landing and an Ethereal saucer over the
// base. A click on the first team circle shows the specialist with the arrow over him; a click
// on the ground sends him there and plants the target flag.
TEST_F(MapLookTest, ASpecialistIsSentWhileTheRocketComesDownUnderASaucer) {
  WriteBaseSave(5, {{BCID_POWERSTATION, 0}, {BCID_FARM, 0}, {BCID_MINE, 0}, {BCID_SOLAR, 0}}, [](XY centre) {
    Player& p = kal.players[0];
    p.dropSite = centre;
    const UBYTE classes[2] = {CLASS_ARCHITECT, CLASS_FARMER};
    for (int k = 0; k < 2; ++k) {
      Specialist s{};
      std::strncpy(s.name, k ? "Ann" : "Bob", 19);
      s.race = RACE_HUMAN;
      s.specClass = classes[k];
      s.ability = 50;
      s.resolve = 30;
      s.strength = s.currentStrength = 40;
      ASSERT_TRUE(p.theShip.AddASpecialist(s));
      ASSERT_TRUE(p.AddTeamMember(SWORD(p.theShip.numCrew - 1)));
      PlSpec* pls = p.GetTeam(UBYTE(k));
      pls->loc = XY(SWORD(centre.x + 256 * (2 + 2 * k)), SWORD(centre.y + 256 * 3));
      pls->altitude = pls->baseAlt = pls->loc.AltAt();
      pls->flags = UWORD(pls->flags | PLSF_WAITING_ROCKET);
    }
    testing::internal::CaptureStdout();
    p.LandTeamNotOnPlanet();
    // The next landing comes down a little way off, where the view's middle is.
    p.dropSite = XY(SWORD(centre.x - 256 * 2), SWORD(centre.y - 256 * 2));
    EXPECT_TRUE(p.theShip.CallRocketDown(p));
    const XY under(SWORD(centre.x + 256 * 9), SWORD(centre.y + 256 * 9));
    EXPECT_NE(Ethereal::Create(ET_SAUCER, under, under.AltAt() + 16000, 0), nullptr);
    testing::internal::GetCapturedStdout();
    // Caught in its last seconds above the ground, where the view shows it.
    for (Effect& e : kal.effects)
      if (e.Valid() && e.type == EF_SMUGGLER) e.altitude = e.baseAlt + 9000;
  });
  std::string rec("\x07\x00", 2);
  for (int i = 0; i < 6; ++i) Frame(rec, 300, 300, 0);
  Frame(rec, 36, 194, 1);  // the first team circle
  for (int i = 0; i < 13; ++i) Frame(rec, 36, 194, 0);
  Frame(rec, 470, 330, 1);  // closes the note on the architect
  for (int i = 0; i < 9; ++i) Frame(rec, 470, 330, 0);
  Frame(rec, 470, 330, 1);  // the ground beside the base
  for (int i = 0; i < 30; ++i) Frame(rec, 560, 420, 0);
  coretest::writeHostFile(root + "/sent.rec", rec);
  for (const auto& [frames, name] : {std::pair<int, std::string>{10, "selected.png"}, {34, "sent.png"}}) {
    const std::string out = Show(5, frames, name, "-psent.rec");
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(root + "/" + name));
  }
}

}  // namespace
}  // namespace map_look_test
