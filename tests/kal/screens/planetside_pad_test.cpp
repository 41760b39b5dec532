// The in-game screen's pads: the switch and viewer, pads closing the one before, the group pad,
// help and scope, a building's pad with its key and bars, the window pads of the farmer, the
// shepherd and the architect with their palettes and bars, and the event help a pad logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdata.h"
#include "kal/app/game.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include <filesystem>
#include "kal/display/assets.h"
#include "kal/display/engine.h"
#include "kal/world/gridtile.h"
#include "kal/display/mapdisplay.h"
#include "kal/screens/planetside.h"
#include "kal/screens/palette.h"
#include "kal/state/eventhelp.h"
#include "kal/screens/helpers.h"
#include "kal/screens/requester.h"
#include "kal/smemory.h"
#include "newmylib/animbank.h"
#include "render/trig.h"
#include "newmylib/drawers.h"
#include "tools/lib/screens_data.h"
#include "planetside_fixture.h"
#include "tests/kal/sim/sim_fixture.h"

namespace {

using namespace screenstest::planetside;

TEST_F(PadTest, TheOnOffSwitchOrdersOnlyTheLocalPlayersCreature) {
  Creature& mine = MakeCreature(7, 0, XY(0x1000, 0x1000));
  Creature& theirs = MakeCreature(8, 1, XY(0x1000, 0x1000));
  ifcPls.OpenPad(PAD_CREATURE, &mine);
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_CREATURE_ACTION, 7, 0));
  ifcPls.OpenPad(PAD_CREATURE, &theirs);
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  // A press on the switch released elsewhere is no click.
  ifcPls.OpenPad(PAD_CREATURE, &mine);
  MoveTo(10, 408);
  Button(true);
  Frame();
  MoveTo(60, 300);
  Button(false);
  Frame();
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
}

TEST_F(PadTest, TheViewerCentresTheMapOnTheThingShown) {
  Creature& mine = MakeCreature(7, 0, XY(0x3000, 0x2800));
  mapDisplay.CenterOn(mine.loc);
  const XY centred = mapDisplay.center;
  mapDisplay.CenterOn(XY(0x800, 0x800));
  ASSERT_NE(mapDisplay.center, centred);
  ifcPls.OpenPad(PAD_CREATURE, &mine);
  ClickPanel(50, 430);  // the viewer
  EXPECT_EQ(mapDisplay.center, centred);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL)) << "the click is no order";
  EXPECT_EQ(ifcPls.PadNow(), PAD_CREATURE);
}

// Every pad's Init closes the pad before it, so each pad's leaving work runs once: the landing
// choice closed without a launch sends its team back aboard, the window pad closes the palette.
TEST_F(PadTest, OpeningAPadClosesTheOneBefore) {
  ifcPls.OpenPad(PAD_CLONE, nullptr);
  EXPECT_EQ(ifcPanel_gads[MIFC_PNCIRCLES].flags & MYG_DISABLED, MYG_DISABLED) << "the crew stacks cover the circles";
  EXPECT_EQ(ifcPanel_gads[MIFC_PNBIGMAP].flags & MYG_DISABLED, MYG_DISABLED);
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_LANDING, 0));
  EXPECT_EQ(MainInterfacePad::previousPad, &ifcPls.clonePad);
  EXPECT_EQ(ifcPanel_gads[MIFC_PNCIRCLES].flags & MYG_DISABLED, 0u);
  EXPECT_EQ(ifcPanel_gads[MIFC_PNBIGMAP].flags & MYG_DISABLED, 0u);
  EXPECT_EQ(ifcPanel_gads[MIFC_PNSPECIALLINK].userData, nullptr);
  PlSpec& farmer = MakeSpecialist(0, XY(0x1000, 0x1000));
  farmer.crewIDX = 0;
  kal.players[0].theShip.crew[0].specClass = CLASS_FARMER;
  ifcPls.OpenPad(PAD_WINDOW, &farmer);
  ASSERT_TRUE(ifcPls.actionPalette.active);
  Creature& c = MakeCreature(7, 0, XY(0x1000, 0x1000));
  ifcPls.OpenPad(PAD_CREATURE, &c);
  EXPECT_FALSE(ifcPls.actionPalette.active);
  EXPECT_EQ(MainInterfacePad::previousPad, &ifcPls.winPad);
  kal.players[0].theShip.crew[0] = Specialist{};
}

TEST_F(PadTest, TheGroupPadSwitchesItsGroupOff) {
  MakeSpecialist(0, XY(0x1000, 0x1000));
  ifcPls.SelectCircle(0);
  ASSERT_EQ(ifcPls.circles.circleActive, 0);
  ifcPls.OpenPad(PAD_GROUP, nullptr);
  EXPECT_EQ(ifcPls.circles.circleActive, -1) << "no team member stays chosen beside a group";
  ifcPls.group.AddIdxToGroup(11);
  ifcPls.group.AddIdxToGroup(12);
  ifcPls.group.plsMask = 0x05;
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_GROUP, 2, 5, 0, 2));
  EXPECT_EQ(Packet::dataBlast, ifcPls.group.groupSelectedThings);
  EXPECT_EQ(Packet::dataBlastSize, 4u);
}

TEST_F(PadTest, HelpButtonAndScopeOpenTheirHelp) {
  std::memset(&kal.evHelp, 0, sizeof kal.evHelp);
  CBYTE* kept[3] = {strings[285 + 120], strings[286 + 120], strings[551]};
  strings[285 + 120] = const_cast<CBYTE*>("Help");
  strings[286 + 120] = const_cast<CBYTE*>("The help button.");
  strings[551] = const_cast<CBYTE*>("Score %d points.");  // the briefing of a custom game's points goal
  ClickPanel(10, 460);
  EXPECT_EQ(ifcPls.helpState, 1);
  EXPECT_TRUE(kal.evHelp.eventLog[EVH_HELP]);
  EXPECT_TRUE(request.IsUp());
  ClickPanel(300, 300);  // the click closes the requester
  EXPECT_FALSE(request.IsUp());
  ClickPanel(10, 460);
  EXPECT_EQ(ifcPls.helpState, 0);
  EXPECT_FALSE(request.IsUp());

  // The scope's upper part shows its help, the lower part the mission briefing.
  ClickPanel(100, 200);
  EXPECT_TRUE(kal.evHelp.eventLog[EVH_ESCOPE]);
  request.Invalidate();
  std::memset(kal.planet.name, 'N', sizeof kal.planet.name);  // no terminator
  kal.players[0].techLevel = 1;
  control.Flags.Clear(GF_CONQUEST);
  kal.planet.victoryGoop = 0;
  kal.planet.victoryEnemyBuildings = 0;
  ClickPanel(100, 330);
  EXPECT_TRUE(request.IsUp());
  EXPECT_EQ(std::string(request.title), std::string(sizeof kal.planet.name, 'N'));
  request.Invalidate();
  strings[285 + 120] = kept[0];
  strings[286 + 120] = kept[1];
  strings[551] = kept[2];
}

// Only the team circles and the mini-map take the right button: a right click on the help button,
// the switch, the scope, a bar, the meters, the power graph or the viewer does nothing.
TEST_F(PadTest, OnlyTheCirclesAndTheMiniMapTakeTheRightButton) {
  Creature& mine = MakeCreature(7, 0, XY(0x3000, 0x3000));
  ifcPls.OpenPad(PAD_CREATURE, &mine);
  std::memset(&kal.evHelp, 0, sizeof kal.evHelp);  // the pad's own help was shown on opening
  const bool switchBefore = ifcPls.onOffSwitchState;
  mapDisplay.win = XY(64, 64);
  const struct {
    const char* what;
    int x, y;
  } places[] = {{"help button", 10, 460}, {"switch", 10, 408},   {"scope", 100, 200},   {"briefing", 100, 330},
                {"bar", 120, 417},        {"bad-o-meter", 15, 60}, {"goop-o-meter", 80, 140}, {"goop dot", 45, 140},
                {"power graph", 20, 15},  {"viewer", 50, 430}};
  for (const auto& p : places) {
    ClickPanel(p.x, p.y, 1);
    EXPECT_EQ(ifcPls.helpState, 0) << p.what;
    EXPECT_EQ(ifcPls.onOffSwitchState, switchBefore) << p.what;
    EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL)) << p.what;
    EXPECT_FALSE(request.IsUp()) << p.what;
    EXPECT_EQ(XY(mapDisplay.win), XY(64, 64)) << p.what;
  }
  const EventHelp none{};
  EXPECT_EQ(std::memcmp(&kal.evHelp, &none, sizeof none), 0) << "no help was asked for";
}

class WindowPadTest : public PadTest {
 protected:
  // The first point (tx * 256 + at, ty * 256 + at) of the tiles from..to - 1, row by row, that the
  // view shows inside x 64..xEnd - 1 and y 64..399, with its screen place in px, py; (-1, -1) when
  // there is none.
  static XY PointInView(SWORD from, SWORD to, SWORD at, SLONG xEnd, SLONG& px, SLONG& py) {
    for (SWORD ty = from; ty < to; ++ty)
      for (SWORD tx = from; tx < to; ++tx) {
        const XY point(SWORD(tx * 256 + at), SWORD(ty * 256 + at));
        mapxy_to_screenxy(&px, &py, point.x, point.y);
        if (px >= 64 && px < xEnd && py >= 64 && py < 400) return point;
      }
    return XY(-1, -1);
  }
  PlSpec& MakeClass(UBYTE cls) {
    PlSpec& s = MakeSpecialist(0, XY(0x1800, 0x1800));
    s.crewIDX = 0;
    kal.players[0].theShip.crew[0].specClass = cls;
    return s;
  }
  void TearDown() override {
    kal.players[0].theShip.crew[0].specClass = 0;
    kal.players[0].grid = ResearchGrid{};
    kal.players[0].theBase.builtStuff[BCID_MINE] = 0;
    kal.players[0].theBase.goop = 0;
    PadTest::TearDown();
  }
  // Chooses palette row r (the list starts at y 216, 32 pixels a row), once the palette has slid
  // out.
  void Choose(int r) {
    for (int i = 0; i < 4 && !ifcPls.actionPalette.open; ++i) Frame();
    ClickPanel(90, 216 + 32 * r + 5);
  }
};

TEST_F(WindowPadTest, FarmerPlantsOnlyWithAChoiceInThePalette) {
  PlSpec& farmer = MakeClass(CLASS_FARMER);
  for (int species = 0; species < 12; ++species) kal.players[0].grid.pGrid[species] = 1;  // all researched
  Tap(K_1);
  Frame();
  ASSERT_EQ(ifcPls.PadNow(), PAD_WINDOW);
  ASSERT_TRUE(ifcPls.actionPalette.active);
  // No choice: the click is a walk, never a planting of species -1.
  ClickMap(nullptr, XY(0x2000, 0x2100));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_MOVE_TO, 0x2000, 0x2100, 0));
  Choose(2);
  EXPECT_EQ(ifcPls.actionPalette.GetSelected(), 2);
  ClickMap(nullptr, XY(0x2000, 0x2100));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_MOVE_GO, 0, 0x0107, 0x0200, 0x2000, 0x2100));
  Choose(2);  // a second click takes the choice back
  EXPECT_FALSE(ifcPls.actionPalette.IsSelectActive());
  // The switch stops the specialist's work.
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_ABORT_SPECIAL, 0));
  (void)farmer;
}

TEST_F(WindowPadTest, ShepherdHerdsOnlyWithAChoice) {
  MakeClass(CLASS_SHEPHERD);
  Tap(K_1);
  Frame();
  ClickMap(nullptr, XY(0x2000, 0x2100));
  EXPECT_EQ(packets[0].Action, PA_MOVE_TO);
  Choose(1);  // fight
  ClickMap(nullptr, XY(0x2000, 0x2100));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_MOVE_GO, 0, 6, 1, 0x2000, 0x2100));
}

TEST_F(PadTest, KeyTwoActivatesTheBuildingInThePadAtTheCursor) {
  Building& b = PlaceBuilding(1, 5, BCID_SAWMILL, XY(0x1000, 0x1000));
  ifcPls.OpenPad(PAD_BUILDING, &b);
  mapDisplay.cursor = XY(0x0345, 0x0678);
  Tap(K_2);
  Frame();
  // Another player's building too; the key then picks team member 1 as well when there is one.
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_ACTIVATE_BUILDING, 69, 0x0345, 0x0678, 1));
  b.type = BCID_SHIELD;
  Tap(K_2);
  Frame();
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  b.Invalidate();
}

// The building pad's bars: build (over the building's full build), power (over 2000 for a power
// station, else 200) and, for a building with a store, the store.
TEST_F(PadTest, TheBuildingPadsBarsShowBuildPowerAndStore) {
  Building& b = PlaceBuilding(0, 5, BCID_SAWMILL, XY(0x1000, 0x1000));
  b.stage = 0;
  b.buildToStage = 0;
  b.build = buildingBMax[BCID_SAWMILL][2];
  b.power = 100;
  b.geneComplete = 11;  // the wood: a first-stage sawmill holds 6 x 2 - 1 = 11
  ifcPls.OpenPad(PAD_BUILDING, &b);
  ifcPls.Draw();
  auto px = [&](int x, int y) { return int(work[size_t(y) * 640 + x]); };
  EXPECT_EQ(px(116, 415), 200);
  EXPECT_EQ(px(160, 415), 200) << "fully built: all 45 pixels";
  EXPECT_EQ(px(137, 435), 232) << "power 100 of 200: 22 pixels";
  EXPECT_EQ(px(138, 435), 0);
  EXPECT_EQ(px(160, 456), 216) << "a full store";
  // A power station has no store: two bars only.
  b.type = BCID_POWERSTATION;
  b.power = 1000;
  std::fill(work.begin(), work.end(), UBYTE(0));
  ifcPls.Draw();
  EXPECT_EQ(px(137, 435), 232) << "power 1000 of 2000: 22 pixels";
  EXPECT_EQ(px(138, 435), 0);
  EXPECT_EQ(px(116, 456), 0);
  b.Invalidate();
}

TEST_F(WindowPadTest, ArchitectPreviewsTheChosenBuildingOnlyOnExploredGround) {
  MakeClass(CLASS_ARCHITECT);
  // With a mine the base can build a mine and a power station, and it can afford both.
  kal.players[0].theBase.builtStuff[BCID_MINE] = 1;
  kal.players[0].theBase.goop = 5000;
  Tap(K_1);
  Frame();
  Choose(1);  // the power station, one tile
  ASSERT_EQ(ifcPls.actionPalette.GetSelected(), BCID_POWERSTATION);
  // Some tile that the view shows inside the map area.
  SLONG px = 0, py = 0;
  XY point = PointInView(0, 128, 128, 400, px, py);
  ASSERT_GE(point.x, 0);
  mapDisplay.cursor = point;
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  ifcPls.DrawArchitectFoundation();
  for (auto& row : refresh_HR)
    for (UBYTE m : row) EXPECT_EQ(m, 0) << "nothing on unexplored ground";
  point.GridtileAt()->explored = 63;
  ifcPls.DrawArchitectFoundation();
  EXPECT_EQ(refresh_HR[py / 32][(px + 128) / 32], 3);
  point.GridtileAt()->explored = 0;
}

// The foundation outline of a building other than a power station: yellow on good ground that no
// built power station of the player reaches, white within a station's reach (1536 at its first
// stage), red where the building cannot stand (water).
TEST_F(WindowPadTest, TheFoundationOutlineIsWhiteWhereAStationReaches) {
  MakeClass(CLASS_ARCHITECT);
  TheBase& base = kal.players[0].theBase;
  base.builtStuff[BCID_POWERSTATION] = 1;  // a gene lab can be built
  kal.players[0].techLevel = 1;             // from the first tech level on
  base.goop = 5000;
  Tap(K_1);
  Frame();
  PaletteSelector& palette = ifcPls.actionPalette;
  for (int i = 0; i < 4 && !palette.open; ++i) Frame();
  for (UBYTE r = 0; r < palette.listSize; ++r)
    if (palette.mapTo[r] == BCID_GENELAB) palette.select[PSM_BUILDINGS] = SBYTE(r);
  ASSERT_EQ(palette.GetSelected(), BCID_GENELAB);  // a 3 x 3 foundation round its site
  // A tile in the view, and flat explored land 7 x 7 tiles round it.
  SLONG px = 0, py = 0;
  const XY point = PointInView(8, 120, 128, 400, px, py);
  ASSERT_GE(point.x, 0);
  auto land = [&](UBYTE type) {
    for (SWORD dy = -3; dy <= 3; ++dy)
      for (SWORD dx = -3; dx <= 3; ++dx) {
        GridTile* g = (point + XY(SWORD(256 * dx), SWORD(256 * dy))).GridtileAt();
        g->Orientation = type;
        g->explored = 63;
      }
  };
  land(TERRAIN_TEMPERATE_FLAT);
  mapDisplay.cursor = point;
  // Glass shows its own colour over any ground.
  std::vector<UBYTE> keptGhost(&_ghost_table[0][0], &_ghost_table[0][0] + sizeof _ghost_table);
  for (int h = 0; h < 256; ++h)
    for (int l = 0; l < 256; ++l) _ghost_table[h][l] = UBYTE(l);
  auto siteColour = [&] {
    std::fill(work.begin(), work.end(), UBYTE(0));
    ifcPls.DrawArchitectFoundation();
    return work[size_t(py) * 640 + size_t(128 + px)];
  };
  ASSERT_NE(colour_lookup[1], colour_lookup[5]);
  EXPECT_EQ(siteColour(), colour_lookup[5]) << "no station reaches: yellow";
  Building& station = PlaceBuilding(0, 0, BCID_POWERSTATION, point + XY(1024, 0));
  station.flags = BF_BUILT;
  EXPECT_EQ(siteColour(), colour_lookup[1]) << "four tiles from a built station: white";
  station.loc = point + XY(1792, 0);
  EXPECT_EQ(siteColour(), colour_lookup[5]) << "seven tiles away: out of its reach";
  station.loc = point + XY(1024, 0);
  land(TERRAIN_WATER);
  EXPECT_EQ(siteColour(), colour_lookup[2]) << "on water: red";
  land(0);
  for (SWORD dy = -3; dy <= 3; ++dy)
    for (SWORD dx = -3; dx <= 3; ++dx) (point + XY(SWORD(256 * dx), SWORD(256 * dy))).GridtileAt()->explored = 0;
  std::memcpy(_ghost_table, keptGhost.data(), keptGhost.size());
  station.Invalidate();
  base.builtStuff[BCID_POWERSTATION] = 0;
}

// The gene lab chosen in an architect's palette over a tile in the view (its screen place px, py in
// the map area) with explored land of the given terrain 7 x 7 tiles round it; land(0) with
// explored 0 takes the land away again.
class GeneLabSiteTest : public WindowPadTest {
 protected:
  void SetUp() override {
    WindowPadTest::SetUp();
    MakeClass(CLASS_ARCHITECT);
    TheBase& base = kal.players[0].theBase;
    base.builtStuff[BCID_POWERSTATION] = 1;  // a gene lab can be built
    kal.players[0].techLevel = 1;
    base.goop = 5000;
    Tap(K_1);
    Frame();
    PaletteSelector& palette = ifcPls.actionPalette;
    for (int i = 0; i < 4 && !palette.open; ++i) Frame();
    for (UBYTE r = 0; r < palette.listSize; ++r)
      if (palette.mapTo[r] == BCID_GENELAB) palette.select[PSM_BUILDINGS] = SBYTE(r);
    ASSERT_EQ(palette.GetSelected(), BCID_GENELAB);
    point = PointInView(8, 120, 128, 400, px, py);
    ASSERT_GE(point.x, 0);
    mapDisplay.cursor = point;
  }
  void TearDown() override {
    Land(0, 0);
    kal.players[0].theBase.builtStuff[BCID_POWERSTATION] = 0;
    kal.players[0].theBase.numBuildings = 0;
    kal.players[0].techLevel = 0;
    WindowPadTest::TearDown();
  }
  void Land(UBYTE type, UBYTE explored = 63) {
    for (SWORD dy = -3; dy <= 3; ++dy)
      for (SWORD dx = -3; dx <= 3; ++dx) {
        GridTile* g = (point + XY(SWORD(256 * dx), SWORD(256 * dy))).GridtileAt();
        g->Orientation = type;
        g->explored = explored;
      }
  }
  XY point;
  SLONG px = 0, py = 0;
};

// The chosen building stands see-through over its site, where it can be built and where it
// cannot: a one-pixel picture of colour 250 standing on the site's point (the row above it), drawn
// after the outline, over the yellow of flat land and over the red of water alike; the outline
// shows round it.
TEST_F(GeneLabSiteTest, TheChosenBuildingShowsOverItsSiteRedOrNot) {
  MyAnimBank* lab = simfix::PlaceBank(simfix::PixelBank(250, 2));
  ASSERT_NE(lab, nullptr);
  UBYTE* const keptLab = building_anb[BCID_GENELAB];
  building_anb[BCID_GENELAB] = reinterpret_cast<UBYTE*>(lab);
  // Glass shows its own colour, and the see-through picture its own.
  std::vector<UBYTE> keptGhost(&_ghost_table[0][0], &_ghost_table[0][0] + sizeof _ghost_table);
  for (int h = 0; h < 256; ++h)
    for (int l = 0; l < 256; ++l) _ghost_table[h][l] = UBYTE(h == 250 ? 250 : l);
  LqScreenSetGraphicsWindow(128, 0, 512, 480);  // the map area, as the map view draws it
  auto at = [&](int dx, int dy) { return work[size_t(py + dy) * 640 + size_t(128 + px + dx)]; };
  for (UBYTE terrain : {UBYTE(TERRAIN_TEMPERATE_FLAT), UBYTE(TERRAIN_WATER)}) {
    SCOPED_TRACE(int(terrain));
    Land(terrain);
    std::fill(work.begin(), work.end(), UBYTE(0));
    ifcPls.DrawArchitectFoundation();
    EXPECT_EQ(at(0, -1), 250);
    EXPECT_EQ(at(0, 0), terrain == TERRAIN_WATER ? colour_lookup[2] : colour_lookup[5]);
    EXPECT_EQ(at(4, -1), terrain == TERRAIN_WATER ? colour_lookup[2] : colour_lookup[5]);
  }
  LqScreenSetGraphicsWindow(0, 0, 640, 480);
  std::memcpy(_ghost_table, keptGhost.data(), keptGhost.size());
  building_anb[BCID_GENELAB] = keptLab;
  LqMemoryFree(lab);
}

// The preview is the architect's alone, and its walk over the base's buildings meets as many
// valid ones as the base counts: a preview for a farmer, or a base counting a building that no
// slot holds, is a broken pad or base and stops the program naming it.
TEST_F(GeneLabSiteTest, APreviewForAnotherClassOrABrokenBaseStops) {
  Land(TERRAIN_TEMPERATE_FLAT);
  kal.players[0].theBase.numBuildings = 1;
  EXPECT_DEATH(ifcPls.DrawArchitectFoundation(),
               "Assertion failed: b < &kal.buildings\\[localPlayer\\]\\[MAX_BUILDINGS\\]");
  kal.players[0].theBase.numBuildings = 0;
  kal.players[0].theShip.crew[0].specClass = CLASS_FARMER;
  EXPECT_DEATH(ifcPls.DrawArchitectFoundation(), "Assertion failed: pls->spec->specClass == CLASS_ARCHITECT");
  kal.players[0].theShip.crew[0].specClass = CLASS_ARCHITECT;
  ifcPls.DrawArchitectFoundation();  // a sound base draws
}

// With the gene lab chosen, a click on one of the player's own damaged buildings (a sawmill in slot
// 6, its 2 x 2 foundation round the tile in view) is the repair only where the lab's preview there
// is not red. On the sawmill's own foundation, or on water, no order is sent: the click is one on
// the sawmill, whose pad opens. With the foundation taken away, on flat land, the repair goes
// (PA_IFC_MOVE_GO, Y 10, Z 6 | 0x0E00, the sawmill's place) and the architect's pad stays.
TEST_F(GeneLabSiteTest, ARepairUnderARedPreviewIsRefused) {
  Building& mill = PlaceBuilding(0, 6, BCID_SAWMILL, point);
  mill.shade = 200;
  mill.stage = 0;
  mill.build = 1;  // damaged
  const struct {
    const char* what;
    UBYTE terrain;
    bool foundation, repair;
  } cases[] = {{"its own foundation", TERRAIN_TEMPERATE_FLAT, true, false},
               {"water", TERRAIN_WATER, false, false},
               {"free flat land", TERRAIN_TEMPERATE_FLAT, false, true}};
  PaletteSelector& palette = ifcPls.actionPalette;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (ifcPls.PadNow() != PAD_WINDOW) {
      Tap(K_1);
      Frame();
      for (UBYTE r = 0; r < palette.listSize; ++r)
        if (palette.mapTo[r] == BCID_GENELAB) palette.select[PSM_BUILDINGS] = SBYTE(r);
    }
    ASSERT_EQ(palette.GetSelected(), BCID_GENELAB);
    Land(c.terrain);
    point.MarkFoundation(2, c.foundation);
    ClickMap(&mill, point);
    EXPECT_EQ(bytesOf(packets[0]), c.repair ? packetBytes(PA_IFC_MOVE_GO, 0, 10, 0x0E06, point.x, point.y)
                                            : packetBytes(PA_NULL));
    EXPECT_EQ(ifcPls.PadNow(), c.repair ? PAD_WINDOW : PAD_BUILDING);
    point.MarkFoundation(2, 0);
  }
  mill.Invalidate();
}

// The power lines of the foundation preview run from the power generator to the other end, their
// dots creeping 16 units a turn away from the generator, 128 apart. A new building four tiles west
// of a station is fed by it: on turn 1 the dots stand 16, 144, ... 1008 units west of the station
// and none at the site's end of that pattern (16, 144, ... east of the site). A new solar panel
// feeds the station, so its dots start at the site; a new station feeds a farm but is fed by a
// wind turbine.
TEST_F(WindowPadTest, ThePowerLinesRunFromTheGeneratorToTheOtherEnd) {
  MakeClass(CLASS_ARCHITECT);
  TheBase& base = kal.players[0].theBase;
  base.builtStuff[BCID_POWERSTATION] = 1;
  kal.players[0].techLevel = 1;
  base.goop = 5000;
  Tap(K_1);
  Frame();
  PaletteSelector& palette = ifcPls.actionPalette;
  for (int i = 0; i < 4 && !palette.open; ++i) Frame();
  ASSERT_GT(palette.listSize, 0);
  // A one- or three-tile foundation stands on the point (127, 127) of its tile: a tile in the view
  // with flat, explored, brightly lit land five tiles round it.
  SLONG sx = 0, sy = 0;
  const XY site = PointInView(8, 120, 127, 300, sx, sy);
  ASSERT_GE(site.x, 0);
  for (SWORD dy = -5; dy <= 5; ++dy)
    for (SWORD dx = -5; dx <= 6; ++dx) {
      GridTile* g = (site + XY(SWORD(256 * dx), SWORD(256 * dy))).GridtileAt();
      g->Orientation = TERRAIN_TEMPERATE_FLAT;
      g->explored = 63;
      g->Shade = 8000;  // shade 47: the dots are drawn in their own colour
    }
  mapDisplay.cursor = site;
  // The line's dot: one pixel of colour 253 at its place, sprite 33 of the effect set.
  MyAnimBank* dots = simfix::PlaceBank(simfix::PixelBank(253, 34));
  ASSERT_NE(dots, nullptr);
  UBYTE* const keptEffects = effect_anb;
  effect_anb = reinterpret_cast<UBYTE*>(dots);
  const MyMinSprite keptMms = ifcPls.winPad.mMs;
  ifcPls.winPad.mMs.current = 0;
  const ULONG keptTurn = control.Turn;
  control.Turn = 1;
  LqScreenSetGraphicsWindow(128, 0, 512, 480);  // the map area, as the map view draws it
  // Without the see-through picture of the new building over the dots near its site.
  std::vector<UBYTE*> keptBuildings(building_anb, building_anb + NUM_BUILDING_ANBS);
  std::fill(building_anb, building_anb + NUM_BUILDING_ANBS, nullptr);

  // Whether a dot stands at the map point x units east of the site.
  auto dotAt = [&](int x) {
    SLONG px = 0, py = 0;
    mapxy_to_screenxy(&px, &py, SWORD(site.x + x), site.y);
    return work[size_t(py) * 640 + size_t(128 + px)] == 253;
  };
  const std::vector<int> fromEast = {112, 240, 368, 496, 624, 752, 880, 1008};
  const std::vector<int> fromSite = {16, 144, 272, 400, 528, 656, 784, 912};
  struct Case {
    const char* what;
    UBYTE sel, other;
    std::vector<int> dots;
  };
  const Case cases[] = {
      {"a gene lab fed by a station", BCID_GENELAB, BCID_POWERSTATION, fromEast},
      {"a solar panel feeding a station", BCID_SOLAR, BCID_POWERSTATION, fromSite},
      {"a station feeding a farm", BCID_POWERSTATION, BCID_FARM, fromSite},
      {"a station fed by a wind turbine", BCID_POWERSTATION, BCID_WIND, fromEast},
  };
  base.numBuildings = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Building& other = PlaceBuilding(0, 0, c.other, site + XY(1024, 0));
    other.flags = BF_BUILT;
    ASSERT_TRUE(other.Valid());
    palette.mapTo[0] = c.sel;
    palette.select[PSM_BUILDINGS] = 0;
    std::fill(work.begin(), work.end(), UBYTE(0));
    ifcPls.DrawArchitectFoundation();
    EXPECT_EQ(std::count(work.begin(), work.end(), UBYTE(253)), 8);
    const std::vector<int>& reversed = c.dots == fromEast ? fromSite : fromEast;
    for (size_t k = 0; k < 8; ++k) {
      EXPECT_TRUE(dotAt(c.dots[k])) << c.dots[k];
      EXPECT_FALSE(dotAt(reversed[k])) << reversed[k];
    }
    other.Invalidate();
  }
  base.numBuildings = 0;
  LqScreenSetGraphicsWindow(0, 0, 640, 480);
  control.Turn = keptTurn;
  ifcPls.winPad.mMs = keptMms;
  effect_anb = keptEffects;
  std::copy(keptBuildings.begin(), keptBuildings.end(), building_anb);
  LqMemoryFree(dots);
  for (SWORD dy = -5; dy <= 5; ++dy)
    for (SWORD dx = -5; dx <= 6; ++dx) {
      GridTile* g = (site + XY(SWORD(256 * dx), SWORD(256 * dy))).GridtileAt();
      g->Orientation = 0;
      g->explored = 0;
      g->Shade = 0;
    }
  base.builtStuff[BCID_POWERSTATION] = 0;
}

TEST_F(WindowPadTest, TheSpecialistsBarsShowAbilityAndStrength) {
  MakeClass(CLASS_FARMER);
  Specialist& c = kal.players[0].theShip.crew[0];
  std::memset(c.name, 'A', sizeof c.name);  // a full name without a terminator
  c.ability = 50;
  c.strength = 100;
  c.currentStrength = 20;
  Tap(K_1);
  Frame();
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  ifcPls.winPad.Draw(-1);
  auto px = [&](int x, int y) { return int(work[size_t(y) * 640 + x]); };
  EXPECT_EQ(px(116, 415), 232);
  EXPECT_EQ(px(137, 415), 232);  // 45 x 50 / 100 = 22 pixels
  EXPECT_EQ(px(138, 415), 0);
  EXPECT_EQ(px(124, 435), 200);  // what is left of the strength over the whole of it
  EXPECT_EQ(px(125, 435), 196);
  EXPECT_EQ(px(160, 435), 196);
  // The bars' area below the caption's (which is marked at 3) is marked at 2.
  EXPECT_EQ(refresh_HR[456 / 32][94 / 32], 2);
  EXPECT_EQ(refresh_HR[382 / 32][84 / 32], 3);
  std::memset(&c, 0, sizeof c);
}

// A farmer's seed pack shows as a third bar under the strength; the other classes have none.
TEST_F(WindowPadTest, AFarmersSeedPackShowsUnderTheStrength) {
  PlSpec& farmer = MakeClass(CLASS_FARMER);
  farmer.seeds = 20;  // half of the pack's 40
  Tap(K_1);
  Frame();
  auto px = [&](int x, int y) { return int(work[size_t(y) * 640 + x]); };
  std::fill(work.begin(), work.end(), UBYTE(0));
  ifcPls.winPad.Draw(-1);
  EXPECT_EQ(px(116, 456), 216);
  EXPECT_EQ(px(137, 456), 216);  // 45 x 20 / 40 = 22 pixels
  EXPECT_EQ(px(138, 456), 0);
  EXPECT_EQ(px(116, 461), 216);  // six rows high
  EXPECT_EQ(px(116, 462), 0);
  farmer.seeds = 40;
  ifcPls.winPad.Draw(-1);
  EXPECT_EQ(px(160, 456), 216) << "a full pack fills all 45 pixels";
  kal.players[0].theShip.crew[0].specClass = CLASS_SHEPHERD;
  std::fill(work.begin(), work.end(), UBYTE(0));
  ifcPls.winPad.Draw(-1);
  EXPECT_EQ(px(116, 456), 0) << "a shepherd carries no seeds";
}

// The bars' icons go over the bars: icons 40 wide from x 94 reach 18 pixels into the bars at
// x 116, and there the icons show; past them the full bars do.
TEST_F(WindowPadTest, TheBarIconsGoOverTheBars) {
  PlSpec& farmer = MakeClass(CLASS_FARMER);
  Specialist& c = kal.players[0].theShip.crew[0];
  c.ability = c.strength = c.currentStrength = 100;
  farmer.seeds = 40;  // a full pack: no icon blinks
  Tap(K_1);
  Frame();
  tools::AnbDescription d;
  for (int n = 0; n < 60; ++n) d.sprites.push_back(tools::SpriteImage{40, 10, std::vector<uint8_t>(400, 77)});
  d.elements.push_back({});
  tools::AnbFrame f;
  f.numElements = 1;
  d.frames = {f};
  d.animations.assign(60, tools::AnbAnimation{});
  MyAnimBank* icons = simfix::PlaceBank(d);
  ASSERT_NE(icons, nullptr);
  MyAnimBank* const kept = ifcPls.panelAnb;
  ifcPls.panelAnb = icons;
  std::fill(work.begin(), work.end(), UBYTE(0));
  ifcPls.winPad.Draw(-1);
  ifcPls.panelAnb = kept;
  LqMemoryFree(icons);
  auto px = [&](int x, int y) { return int(work[size_t(y) * 640 + x]); };
  EXPECT_EQ(px(116, 415), 77) << "the ability icon over its bar";
  EXPECT_EQ(px(133, 415), 77);
  EXPECT_EQ(px(134, 415), 232) << "the ability bar past its icon";
  EXPECT_EQ(px(120, 435), 77) << "the strength icon over its bar";
  EXPECT_EQ(px(140, 435), 200);
  EXPECT_EQ(px(120, 456), 77) << "the seed icon over its bar";
  EXPECT_EQ(px(140, 456), 216);
}

// Opening a pad tells the player about its thing once: the building's stage, the pure species,
// the specialist's class, the gene lab's stage and the landing.
TEST_F(PadTest, OpeningAPadLogsTheHelpOfItsThing) {
  std::memset(&kal.evHelp, 0, sizeof kal.evHelp);
  Building& b = PlaceBuilding(0, 5, BCID_FARM, XY(0x1000, 0x1000));
  b.stage = 1;
  ifcPls.OpenPad(PAD_BUILDING, &b);
  EXPECT_TRUE(kal.evHelp.eventLog[16]) << "the recyclotron";
  request.Invalidate();
  Creature& c = MakeCreature(7, 0, XY(0x1000, 0x1000));
  c.species = 2;
  ifcPls.OpenPad(PAD_CREATURE, &c);
  EXPECT_TRUE(kal.evHelp.eventLog[40]) << "the frog";
  request.Invalidate();
  Creature& h = MakeCreature(8, 0, XY(0x1000, 0x1000));
  h.species = 7;  // a hybrid has no help of its own here
  std::memset(&kal.evHelp, 0, sizeof kal.evHelp);
  ifcPls.OpenPad(PAD_CREATURE, &h);
  for (int i = 0; i < MAX_EVH; ++i) EXPECT_FALSE(kal.evHelp.eventLog[i]) << i;
  b.type = BCID_GENELAB;
  b.stage = 2;
  ifcPls.OpenPad(PAD_LAB, &b);
  EXPECT_TRUE(kal.evHelp.eventLog[33]) << "the gene lab";
  request.Invalidate();
  PlSpec& s = MakeSpecialist(0, XY(0x1000, 0x1000));
  kal.players[0].theShip.crew[0].specClass = CLASS_SHEPHERD;
  s.crewIDX = 0;
  ifcPls.OpenPad(PAD_WINDOW, &s);
  EXPECT_TRUE(kal.evHelp.eventLog[37]) << "the shepherd";
  request.Invalidate();
  ifcPls.OpenPad(PAD_CLONE, nullptr);
  EXPECT_TRUE(kal.evHelp.eventLog[75]) << "the team choice";
  EXPECT_FALSE(kal.evHelp.eventLog[8]);
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  request.Invalidate();
  std::memset(&kal.players[0].theShip.crew[0], 0, sizeof(Specialist));
  b.Invalidate();
}

// The group pad's switch shows whether any of its creatures is under the player's hand.
TEST_F(PadTest, TheGroupPadsSwitchShowsItsCreatures) {
  Creature& a = MakeCreature(7, 0, XY(0x1000, 0x1000));
  Creature& b = MakeCreature(8, 0, XY(0x1000, 0x1000));
  a.cua = CRU_NOTHING;
  b.cua = CRU_NOTHING;
  ifcPls.group.ResetGroup();
  ifcPls.group.groupSelectedThings[0] = 7;
  ifcPls.group.groupSelectedThings[1] = 8;
  ifcPls.group.numGroupSelected = 2;
  ifcPls.groupPad.Init(nullptr);
  EXPECT_FALSE(ifcPls.onOffSwitchState);
  b.cua = CRU_ATTACK;
  ifcPls.groupPad.Init(nullptr);
  EXPECT_TRUE(ifcPls.onOffSwitchState);
  // A slot past the group's count, or one that is no creature, does not count.
  ifcPls.group.numGroupSelected = 1;
  a.cua = CRU_NOTHING;
  ifcPls.groupPad.Init(nullptr);
  EXPECT_FALSE(ifcPls.onOffSwitchState);
  ifcPls.group.groupSelectedThings[0] = -1;
  ifcPls.group.numGroupSelected = 1;
  ifcPls.groupPad.Init(nullptr);
  EXPECT_FALSE(ifcPls.onOffSwitchState);
}

}  // namespace
