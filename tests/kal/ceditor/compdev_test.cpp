// The computer developer screen on a small game: its range, player and item gadgets, placing
// level items with Space, the guard point numbering, the keys that change the game (on one
// machine) or do nothing (in a network game), the way between the developer screens, and a
// missing bank.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "kal/ceditor/compdev.h"
#include "kal/ceditor/compeditor.h"
#include "kal/computer/computer.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/display/mapdisplay.h"
#include "kal/sim/building.h"
#include "kal/sim/plant.h"
#include "kal/world/gridtile.h"
#include "newmylib/gadgets.h"
#include "platform/dos/files.h"
#include "tests/kal/core/populate.h"
#include "tests/kal/ceditor/missing_bank.h"
#include "tests/kal/screens/screens_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/personality_data.h"
#include "kal/screens/planetside.h"

namespace {

XY Centre(SLONG tx, SLONG ty) { return XY(SWORD(tx * 256 + 127), SWORD(ty * 256 + 127)); }

class CompDevTest : public screenstest::FrontEndScreenTest {
 protected:
  void SetUp() override {
    FrontEndScreenTest::SetUp();
    ASSERT_TRUE(tools::writeDeveloperScreens(root));
    MyGadgetsResetState();
    keptConfig = config;
    std::strcpy(config.installDir, "");
    // The screen's data is installed on this drive, whatever an earlier run's configuration said.
    config.installDriveNum = ULONG(pc::dos::currentDrive());
    config.installedSegments[CFI_DATA] = 1;
    savefix::Populate();
    kal.players[localPlayer].ControlType = 2;
    runFlags.Network = 0;
    mapDisplay.Free();  // buffers an earlier view left
    mapDisplay = MapDisplay{};
    IFCComputer& s = dev;
    s.stuff = Stuff{};
    s.drawPowerRange = s.drawLocation = s.draw = s.fromCenter = s.drawBuildInfo = 0;
    s.drawCenters = s.drawBuildingDebug = 1;
    s.slices = 0;
    s.pressedKeyLastTurn = s.creatureDebugStuff = 0;
    s.cPlayer = s.gPointType = 0;
    s.saveIFC = nullptr;
    IFCBase::pullOut = &ifcPls;
    dev.PlugIn();
    IFCBase::pullOut = nullptr;
    MyGDelay = 1;  // a click acts when it is let go
  }
  void TearDown() override {
    if (currentIFC == &dev) dev.PullOut();
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    runFlags.Network = 0;
    mapDisplay.Free();  // buffers an earlier view left
    mapDisplay = MapDisplay{};
    config = keptConfig;
    FrontEndScreenTest::TearDown();
  }
  void Click(int x, int y, int button = 0) {
    MoveTo(x, y);
    pc::mouse::hostButton(button, true);
    Settle();
    Frame();
    pc::mouse::hostButton(button, false);
    Settle();
    Frame();
  }
  // The gadgets stand in pairs on rows 16 apart from y 32: DOWN at x 32, UP at x 144.
  void Pair(int row, bool up, int button = 0) { Click(up ? 149 : 37, 32 + 16 * row + 5, button); }
  void Key(UBYTE code) {
    Tap(code);
    Frame();
  }
  static void ClearItems() { std::memset(static_cast<void*>(kal.planet.stuff), 0, sizeof kal.planet.stuff); }
  static SLONG Items() {
    SLONG n = 0;
    for (const Stuff& s : kal.planet.stuff) n += s.type != STUFF_NOTHING;
    return n;
  }

  IFCComputer& dev = ifcComputer;
  Config keptConfig;
};

enum Row { RANGE = 0, PLAYER = 1, TYPE = 2, POWER = 3, POINT = 4, NUM = 5 };

TEST_F(CompDevTest, TheScanRangeStepsBy256AndNeverBelowNothing) {
  computers[0].compDebug.scanRange = 1280;
  for (int i = 0; i < 6; ++i) Pair(RANGE, false);
  EXPECT_EQ(+computers[0].compDebug.scanRange, 0u);
  Pair(RANGE, true);
  EXPECT_EQ(+computers[0].compDebug.scanRange, 256u);
  Key(0x49);  // keypad 9
  EXPECT_EQ(+computers[0].compDebug.scanRange, 512u);
  // The gadgets act on the chosen player's record.
  Pair(PLAYER, true);
  computers[1].compDebug.scanRange = 100;
  Pair(RANGE, false);
  EXPECT_EQ(+computers[1].compDebug.scanRange, 0u);
  EXPECT_EQ(+computers[0].compDebug.scanRange, 512u);
}

TEST_F(CompDevTest, ThePlayerStaysWithinTheFourSlots) {
  Pair(PLAYER, false);
  EXPECT_EQ(dev.cPlayer, 0);
  for (int i = 0; i < 4; ++i) Pair(PLAYER, true);
  EXPECT_EQ(dev.cPlayer, 3);
  Key(0x51);
  EXPECT_EQ(dev.cPlayer, 3);
  Key(0x4F);
  EXPECT_EQ(dev.cPlayer, 2);
}

// One click on an item gadget: the item's type and bytes before, the bytes after.
struct ItemCase {
  UBYTE type, b5, b6, b7;
  Row row;
  bool up;
  int button;
  UBYTE wantType, wantB5, wantB6, wantB7;
};

TEST_F(CompDevTest, TheItemGadgetsStepWithinEachTypesRange) {
  const ItemCase cases[] = {
      {STUFF_FOREST, 10, 0, 0, POWER, true, 0, STUFF_FOREST, 11, 0, 0},
      {STUFF_FOREST, 11, 0, 0, POWER, true, 0, STUFF_FOREST, 11, 0, 0},
      {STUFF_HERD, 24, 0, 0, POWER, true, 0, STUFF_HERD, 24, 0, 0},
      {STUFF_BUILDING, 13, 0, 0, POWER, true, 0, STUFF_BUILDING, 13, 0, 0},
      {STUFF_EZDINO, 254, 0, 0, POWER, true, 0, STUFF_EZDINO, 255, 0, 0},
      {STUFF_CRATER, 0, 0, 0, POWER, true, 0, STUFF_CRATER, 0, 0, 0},
      {STUFF_EZBIRD, 245, 0, 0, POWER, true, 1, STUFF_EZBIRD, 255, 0, 0},
      {STUFF_EZBIRD, 244, 0, 0, POWER, true, 1, STUFF_EZBIRD, 254, 0, 0},
      {STUFF_FOREST, 5, 0, 0, POWER, true, 1, STUFF_FOREST, 5, 0, 0},
      {STUFF_FOREST, 10, 0, 0, POWER, false, 1, STUFF_FOREST, 0, 0, 0},
      {STUFF_FOREST, 11, 0, 0, POWER, false, 1, STUFF_FOREST, 1, 0, 0},
      {STUFF_FOREST, 0, 0, 0, POWER, false, 0, STUFF_FOREST, 0, 0, 0},
      {STUFF_BUILDING, 3, 0, 97, NUM, true, 0, STUFF_BUILDING, 3, 0, 100},
      {STUFF_BUILDING, 3, 0, 3, NUM, false, 0, STUFF_BUILDING, 3, 0, 0},
      {STUFF_HERD, 3, 0, 50, NUM, true, 0, STUFF_HERD, 3, 0, 50},
      {STUFF_EZTEMPLE, 9, 0, 0, TYPE, true, 0, STUFF_EZTEMPLE, 0, 0, 0},
      {STUFF_NOTHING, 9, 0, 0, TYPE, false, 0, STUFF_NOTHING, 0, 0, 0},
      {STUFF_BUILDING, 9, 0, 0, TYPE, true, 0, STUFF_COMP_GPOINT, 0, 0, 0},
      {STUFF_BUILDING, 9, 0, 0, TYPE, true, 1, STUFF_BUILDING, 9, 0, 0},
      {STUFF_BUILDING, 2, 0x32, 0, POINT, true, 0, STUFF_BUILDING, 2, 0x32, 0},
      {STUFF_BUILDING, 2, 0x31, 0, POINT, true, 0, STUFF_BUILDING, 2, 0x32, 0},
      {STUFF_BUILDING, 2, 0x30, 0, POINT, false, 0, STUFF_BUILDING, 2, 0x30, 0},
  };
  for (const ItemCase& c : cases) {
    dev.stuff = Stuff{XY(0, 0), c.type, c.b5, c.b6, c.b7};
    Pair(c.row, c.up, c.button);
    EXPECT_EQ(dev.stuff.type, c.wantType) << int(c.type) << " row " << c.row;
    EXPECT_EQ(dev.stuff.b5, c.wantB5) << int(c.type) << " row " << c.row;
    EXPECT_EQ(dev.stuff.b6, c.wantB6) << int(c.type) << " row " << c.row;
    EXPECT_EQ(dev.stuff.b7, c.wantB7) << int(c.type) << " row " << c.row;
  }
  dev.stuff = Stuff{XY(0, 0), STUFF_COMP_GPOINT, 0, 0, 0};
  dev.gPointType = 5;
  Pair(POINT, true);
  Pair(POINT, true);
  EXPECT_EQ(dev.gPointType, 6);
  dev.gPointType = 0;
  Pair(POINT, false);
  EXPECT_EQ(dev.gPointType, 0);
}

TEST_F(CompDevTest, GuardPointNumbersComeFromFourToFifteenPerPlayer) {
  ClearItems();
  EXPECT_EQ(dev.FirstFreeGuardPoint(1), 4);
  for (UBYTE n = 4; n < 15; ++n) kal.planet.PlaceStuff(Centre(n, 5), STUFF_COMP_GPOINT, n, UBYTE(1 | (2 << 3)), 10);
  EXPECT_EQ(dev.FirstFreeGuardPoint(1), 15);
  kal.planet.PlaceStuff(Centre(20, 5), STUFF_COMP_GPOINT, 15, 1, 10);
  EXPECT_EQ(dev.FirstFreeGuardPoint(1), -1);
  EXPECT_EQ(dev.FirstFreeGuardPoint(2), 4);  // another player's items do not count
  // A level's item numbered past the sixteen guard points is not counted (nor written past them).
  Stuff odd{Centre(30, 5), STUFF_COMP_GPOINT, 200, 2, 10};
  kal.planet.PlaceStuff(&odd);
  EXPECT_EQ(dev.FirstFreeGuardPoint(2), 4);
}

TEST_F(CompDevTest, BuildingsThatMayBePlaced) {
  const struct { UBYTE type, stage; BBOOL ok; } cases[] = {
      {BCID_MINE, 0, 1},  {BCID_MINE, 1, 0},   {BCID_OPERATIONS, 1, 0}, {BCID_GOOPVAT, 2, 0},
      {BCID_TURRET, 2, 1}, {BCID_TURRET, 3, 0}, {BCID_GENELAB, 0, 1},    {MAX_BUILDINGTYPES, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(IFCComputer::BuildingAllowed(c.type, c.stage), c.ok) << int(c.type) << "/" << int(c.stage);
}

TEST_F(CompDevTest, SpacePlacesOneItemAPress) {
  ClearItems();
  dev.cPlayer = 1;
  dev.gPointType = GPOINT_DEFEND;
  dev.stuff = Stuff{XY(0, 0), STUFF_COMP_GPOINT, 0, 0, 0};
  mapDisplay.cursor = Centre(10, 12);
  Press(0x39);
  for (int i = 0; i < 5; ++i) Frame();
  Release(0x39);
  Frame();
  ASSERT_EQ(Items(), 1);
  const Stuff& first = kal.planet.stuff[0];
  EXPECT_EQ(first.type, STUFF_COMP_GPOINT);
  EXPECT_EQ(XY(first.loc), Centre(10, 12));
  EXPECT_EQ(first.b5, 4);
  EXPECT_EQ(first.b6, (GPOINT_DEFEND << 3) | 1);
  EXPECT_EQ(first.b7, 10);
  Press(0x39);
  Frame();
  Release(0x39);
  Frame();
  ASSERT_EQ(Items(), 2);
  EXPECT_EQ(kal.planet.stuff[1].b5, 5);
  // With every number used, nothing more.
  for (UBYTE n = 6; n < 16; ++n) kal.planet.PlaceStuff(Centre(n, 5), STUFF_COMP_GPOINT, n, 1, 10);
  Press(0x39);
  Frame();
  Release(0x39);
  Frame();
  EXPECT_EQ(Items(), 12);

  ClearItems();
  dev.stuff = Stuff{XY(0, 0), STUFF_BUILDING, BCID_MINE, 1, 40};
  Press(0x39);
  Frame();
  Release(0x39);
  Frame();
  EXPECT_EQ(Items(), 0);  // a mine only at stage 0
  dev.stuff.b6 = 0;
  Press(0x39);
  Frame();
  Release(0x39);
  Frame();
  ASSERT_EQ(Items(), 1);
  EXPECT_EQ(kal.planet.stuff[0].b6, 0x10);  // owner 1, stage 0
  EXPECT_EQ(kal.planet.stuff[0].b7, 40);

  // A zone keeps its whole score and links to nothing.
  ClearItems();
  kal.planet.stuff[0].b5 = 0xE0;  // what a removed item left behind
  dev.stuff = Stuff{XY(0, 0), STUFF_EZFROG, 200, 7, 12};
  Press(0x39);
  Frame();
  Release(0x39);
  Frame();
  ASSERT_EQ(Items(), 1);
  EXPECT_EQ(kal.planet.stuff[0].b5, 200);
  EXPECT_EQ(kal.planet.stuff[0].b6, 0xFF);
  EXPECT_EQ(kal.planet.stuff[0].b7, 12);
}

// What changes the shared game: the terrain, felling, finishing, exploring, the level items, the
// cheats and the level editor's switch. In a network game none of it happens; alone, all of it.
TEST_F(CompDevTest, GameChangingKeysDoNothingInANetworkGame) {
  const XY trees = Centre(22, 30);
  Building* turret = nullptr;
  for (Building& b : kal.buildings[1])
    if (b.Valid() && b.type == BCID_TURRET) turret = &b;
  ASSERT_NE(turret, nullptr);
  turret->flags &= UWORD(~BF_BUILT);
  turret->build = 0;
  ClearItems();
  dev.stuff = Stuff{XY(0, 0), STUFF_CRATER, 0, 0, 0};
  dev.cPlayer = 1;
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.explored = 5;
  const UBYTE topos = kal.topoMorpher.numTopos;
  const SWORD alt = trees.GridtileAt()->Alt;
  const SBYTE tech = kal.players[1].techLevel;
  const ULONG goop = kal.players[1].theBase.startingGoop;
  auto livePlants = [] {
    SLONG n = 0;
    for (const Plant& p : kal.plants) n += p.Valid() && !(p.flags & PF_DEAD);
    return n;
  };
  const SLONG plants = livePlants();
  ASSERT_GT(plants, 0);

  runFlags.Network = 1;
  mapDisplay.cursor = trees;
  for (UBYTE k : {0x02, 0x03, 0x04, 0x05, 0x14, 0x30, 0x11, 0x26, 0x43, 0x44, 0x12}) Key(k);
  Press(0x39);
  Frame();
  Release(0x39);
  EXPECT_EQ(+kal.topoMorpher.numTopos, topos);
  EXPECT_EQ(+trees.GridtileAt()->Alt, alt);
  EXPECT_EQ(livePlants(), plants);
  EXPECT_EQ(+turret->flags & BF_BUILT, 0);
  EXPECT_EQ(kal.grid[7][9].explored, 5);
  EXPECT_EQ(kal.players[1].techLevel, tech);
  EXPECT_EQ(+kal.players[1].theBase.startingGoop, goop);
  EXPECT_EQ(Items(), 0);
  EXPECT_EQ(IFCBase::plugIn, nullptr);
  // H and M run the computer's site and mine scans, which draw from the game's numbers.
  const ULONG draws = control.RndCount;
  Key(0x23);
  Key(0x32);
  EXPECT_EQ(+control.RndCount, draws);
  // The overlays still answer.
  Key(0x20);
  EXPECT_EQ(dev.draw, 1);

  runFlags.Network = 0;
  // The site scan draws its two walk directions and nothing for each tile.
  const ULONG before = control.RndCount;
  Key(0x23);
  EXPECT_EQ(control.RndCount - before, 2u);
  Key(0x32);
  EXPECT_GE(control.RndCount - before, 4u) << "its own two, and two for each site it weighs";
  Key(0x02);
  EXPECT_EQ(+kal.topoMorpher.numTopos, topos + 1);
  const ULONG beforeFelling = control.RndCount;
  Key(0x14);
  EXPECT_LT(livePlants(), plants);
  EXPECT_EQ(control.RndCount - beforeFelling, 2u) << "a box scan: its two walk directions only";
  Key(0x30);
  EXPECT_NE(+turret->flags & BF_BUILT, 0);
  EXPECT_EQ(+turret->build, buildingBMax[turret->type][turret->stage]);
  Key(0x11);
  EXPECT_EQ(kal.grid[7][9].explored, 0x3F);
  Key(0x43);
  EXPECT_EQ(kal.players[1].techLevel, tech + 1);
  Key(0x44);
  EXPECT_EQ(+kal.players[1].theBase.startingGoop, goop + 100);
  Press(0x39);
  Frame();
  Release(0x39);
  EXPECT_EQ(Items(), 1);
  Key(0x12);
  EXPECT_EQ(IFCBase::plugIn, &ifcEditor);
  EXPECT_EQ(kal.grid[7][9].explored, 0);
}

TEST_F(CompDevTest, TheWayBetweenTheDeveloperScreens) {
  EXPECT_EQ(dev.saveIFC, &ifcPls);
  Key(0x2B);  // backslash
  EXPECT_EQ(IFCBase::plugIn, &ifcCompEditor);
  // Back from the editor (or the options), the screen to return to is still the game's.
  IFCBase::plugIn = nullptr;
  dev.PullOut();
  IFCBase::pullOut = &ifcCompEditor;
  dev.PlugIn();
  IFCBase::pullOut = nullptr;
  EXPECT_EQ(dev.saveIFC, &ifcPls);
  EXPECT_EQ(dev.drawCenters, 1);
  Click(53, 149);  // the eighth flag
  EXPECT_EQ(IFCBase::plugIn, &ifcPls);
}

TEST_F(CompDevTest, TheFlagsToggleWhatIsDrawn) {
  const struct { int x; BBOOL IFCComputer::*flag; } flags[] = {
      {48 + 3 * 16, &IFCComputer::drawPowerRange}, {48 + 4 * 16, &IFCComputer::drawCenters},
      {48 + 5 * 16, &IFCComputer::drawBuildingDebug}};
  for (const auto& f : flags) {
    const BBOOL before = dev.*f.flag;
    Click(f.x + 5, 133);
    EXPECT_EQ(dev.*f.flag, !before) << f.x;
  }
  Click(48 + 7 * 16 + 5, 165);  // the eighth slice flag
  EXPECT_EQ(dev.slices, 0x80);
  Key(0x2C);
  Key(0x2D);
  Key(0x21);
  EXPECT_EQ(dev.drawBuildInfo, 1);
  EXPECT_EQ(dev.drawLocation, 1);
  EXPECT_EQ(dev.creatureDebugStuff, 1);
}

TEST(CompDevBank, AMissingBankStopsTheProgramNamingIt) {
  ceditortest::ExpectMissingBankStops(ifcComputer, "cannot load data.ifeditor\\.anb");
}

}  // namespace
