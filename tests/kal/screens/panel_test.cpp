// The side panel's instruments on a fixture game with the placeholder panel art and a fixture
// font: the goop number and gauge, the power graph, the Ethereal scope, the Ethereal point bars
// and gauges, the gadgets' help texts from a fixture text table, the action palette's lists,
// errors and lock, the requester's typewriters, and the fade when the screen is left.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "kal/smemory.h"
#include "kal/app/game.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/display/engine.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/screens/instruments.h"
#include "kal/screens/planetside.h"
#include "kal/screens/requester.h"
#include "kal/screens/typewriter.h"
#include "newmylib/gadgets.h"
#include "planetside_fixture.h"
#include "kal/display/assets.h"
#include "tests/support/placeholder_data.h"

namespace {

using screenstest::planetside::PlaceBuilding;

class PanelTest : public screenstest::PlanetsideScreenTest {
 protected:
  void SetUp() override {
    PlanetsideScreenTest::SetUp();
    if (HasFatalFailure()) return;
    ClearPlanet();
    SetTxtWindow(0, 0, 640, 480);
    for (Player& p : kal.players) {
      p.teamNum = 0;
      p.techLevel = 0;
      p.theBase = TheBase{};
      p.theBase.player = UBYTE(&p - kal.players);
      p.grid = ResearchGrid{};
    }
    std::memcpy(keptFonts, font_info, sizeof keptFonts);
    font.Build();
    for (int f = 0; f < 5; ++f) FontInitialize(&font_info[f], &font.set, nullptr, nullptr);
    std::memcpy(keptStrings, strings, sizeof keptStrings);
    std::memcpy(keptFade, _fade_table, sizeof keptFade);
    ASSERT_TRUE(testsupport::writeScreensData(root));
    ifcPls.ResetForNewGame();
    ifcPls.actionPalette = PaletteSelector{};  // closed, whatever an earlier game left
    ifcPanel_gads[MIFC_PNSPECIALLINK].userData = nullptr;
    ifcPls.PlugIn();
    ASSERT_NE(ifcPls.panelAnb, nullptr);
    request.Invalidate();
  }
  void TearDown() override {
    LeavePlanet();
    for (Player& p : kal.players) {
      p.teamNum = 0;
      p.theBase = TheBase{};
      p.grid = ResearchGrid{};
      for (Specialist& c : p.theShip.crew) c = Specialist{};
    }
    std::memcpy(font_info, keptFonts, sizeof keptFonts);
    font.Free();
    std::memcpy(strings, keptStrings, sizeof keptStrings);
    std::memcpy(_fade_table, keptFade, sizeof keptFade);
    PlanetsideScreenTest::TearDown();
  }
  UBYTE At(int x, int y) const { return work[size_t(y) * 640 + size_t(x)]; }
  // Team member slot of the local player with a crew record of the given class and ability.
  PlSpec& MakeSpecialist(UBYTE slot, UBYTE specClass, const char* name, SBYTE ability = 50) {
    Specialist& c = kal.players[0].theShip.crew[slot];
    c = Specialist{};
    std::strncpy(c.name, name, sizeof c.name);
    c.specClass = specClass;
    c.ability = ability;
    c.strength = 80;
    c.currentStrength = 60;
    PlSpec& s = kal.team[0][slot];
    s.Thing::Init(TT_PLS, XY(0x1000, 0x1000), 0, SWORD(slot));
    s.crewIDX = SBYTE(slot);
    s.flags = 1;
    s.mode = 0;
    s.ifc = PLSInterface{};
    kal.players[0].teamIDX[slot] = SBYTE(slot);
    kal.players[0].teamNum = SBYTE(std::max<int>(kal.players[0].teamNum, slot + 1));
    return s;
  }
  void SetText(SLONG n, const char* text) { strings[n] = const_cast<CBYTE*>(text); }

  screenstest::FixtureFont font;
  FontInfo keptFonts[NUM_GAME_FONTS];
  CBYTE* keptStrings[MAX_STRINGS];
  UBYTE keptFade[kFadeLevels][256];
};

// ---- Instruments ----------------------------------------------------------------------------

// The goop: "50" in font 3 ends at x 113 (two glyphs of 3 pixels from x 108), rows 134 to 141; the
// dot at (39, 134): its disc in the outline colour, the gauge (17 wide, 17 * 50 / 100 = 8 rows
// from the bottom, y 144 to 151) and the glow ring in the pen colour, the corners in the outline
// colour, the glint white. Seed 1 gives 0xE62D, (0xE6 = 230) mod 10 = 0: pen 130, outline 212.
TEST_F(PanelTest, GoopNumberAndGaugeStandWhereThePanelPutsThem) {
  TheBase& base = kal.players[0].theBase;
  base.startingGoop = 20;
  base.goop = 30;
  base.goopCapacity = 60;
  localRndSeed = 1;
  ifcPls.DrawGoopMeter();
  EXPECT_EQ(font_info[3].PenColour, 130u);
  EXPECT_EQ(font_info[3].OutlineColour, 212u);
  for (int y = 134; y < 142; ++y) {
    EXPECT_EQ(At(107, y), 0) << y;
    EXPECT_EQ(At(108, y), 130) << y;
    EXPECT_EQ(At(113, y), 130) << y;
    EXPECT_EQ(At(114, y), 0) << y;
  }
  EXPECT_EQ(At(108, 142), 0);
  EXPECT_EQ(At(48, 143), 212) << "the disc above the gauge";
  EXPECT_EQ(At(48, 147), 130) << "the gauge";
  EXPECT_EQ(At(48, 150), 130) << "the gauge's bottom";
  EXPECT_EQ(At(41, 151), 212) << "a corner rounds the gauge off";
  EXPECT_EQ(At(48, 135), 130) << "the glow ring at the top";
  EXPECT_EQ(At(39, 134), 212) << "a corner of the dot";
  EXPECT_EQ(At(44, 138), 31) << "the glint";
  // An overfull store fills the gauge and no more.
  std::fill(work.begin(), work.end(), 0);
  base.goop = 500;
  ifcPls.DrawGoopMeter();
  EXPECT_EQ(At(48, 140), font_info[3].PenColour);
  EXPECT_EQ(At(48, 133), 0) << "nothing above the dot";
  EXPECT_EQ(At(48, 120), 0);
}

// The whole panel drawn: the power graph at (5, 6), the scope's first ring and detection range,
// the switch lit.
TEST_F(PanelTest, PowerGraphScopeAndSwitchInTheDrawnPanel) {
  TheBase& base = kal.players[0].theBase;
  PowerGraph& g = base.powerGraph;
  for (int i = 0; i < 50; ++i) g.history[i] = g.lo[i] = g.hi[i] = 100;
  g.index = 0;
  colour_lookup[3] = 77;
  base.etherealDetectionTime = 1000;
  kal.etherealVisit = 900;
  ifcPls.eScope.blipRange = 200;
  // Rows 31 and 24 of the fade table: the first two rings.
  _fade_table[31][130] = _fade_table[31][131] = 201;
  ifcPls.SetOnOffSwitch(1);
  ifcPls.Draw();
  // A sample of 100 of 200 is 10 pixels up the 20-pixel graph: the line on y 16 from x 9 to 44
  // (in the colour of a good supply), the low and high bars at x 5 and 7 from y 16 to 25.
  EXPECT_EQ(At(9, 16), 77);
  EXPECT_EQ(At(30, 16), 77);
  EXPECT_EQ(At(44, 16), 77);
  EXPECT_EQ(At(5, 16), 77);
  EXPECT_EQ(At(5, 25), 77);
  EXPECT_EQ(At(7, 20), 77);
  EXPECT_NE(At(5, 15), 77);
  // The scope's rings are at 220 after this frame's sweep step: the first ring 220 * 150 / 3000 =
  // 11 pixels about (100, 332); the detection range 1000 * 150 / 3000 = 50 about (100, 333).
  EXPECT_EQ(ifcPls.eScope.blipRange, 220);
  EXPECT_EQ(At(111, 332), 201);
  EXPECT_EQ(At(89, 332), 201);
  EXPECT_TRUE(At(100, 283) == 130 || At(100, 283) == 131) << int(At(100, 283));
  // The lit switch at (0, 395): a green disc.
  EXPECT_EQ(At(14, 407), 120);
  // The sweep starts again once it passes the detection range.
  ifcPls.eScope.blipRange = 990;
  ifcPls.Draw();
  EXPECT_EQ(ifcPls.eScope.blipRange, 200);
  kal.etherealVisit = 0;
}

// The bad-o-meter: the local player's bar alone, every player's once an operations centre
// stands; the good gauge grows right from x 9, the bad one left from x 30, from sprites 11, 12.
TEST_F(PanelTest, EtherealBarsAndGauges) {
  kal.planet.victoryEPoints = 100;
  kal.players[0].ePoints = 50;
  kal.players[1].ePoints = 100;
  kal.planet.etherealBonusMono = 10;
  kal.planet.etherealBadLimit = 10;
  kal.players[0].ePointsGoodBad = 5;
  control.Turn = 0;
  ifcPls.DrawBadOMeter();
  // 49 * 50 / 100 = 24 rows from the bottom of the 49-row window at y 43: y 68 to 91, x 10 to 13,
  // in 192 + 7.
  EXPECT_EQ(At(10, 91), 199);
  EXPECT_EQ(At(13, 68), 199);
  EXPECT_EQ(At(10, 67), 0);
  EXPECT_EQ(At(14, 80), 0);
  EXPECT_EQ(At(15, 60), 0) << "no other player's bar without an operations centre";
  // The good gauge, 5 of 10: 10 pixels of sprite 11 (white rim, green inside) from x 9.
  EXPECT_EQ(At(9, 99), 31);
  EXPECT_EQ(At(10, 100), 120);
  EXPECT_EQ(At(18, 100), 120);
  EXPECT_EQ(At(19, 100), 0);

  std::fill(work.begin(), work.end(), 0);
  kal.players[0].theBase.builtStuff[BCID_OPERATIONS] = 1;
  kal.players[0].ePointsGoodBad = -5;
  ifcPls.DrawBadOMeter();
  EXPECT_EQ(At(10, 91), 199);
  EXPECT_EQ(At(15, 43), 215) << "player 1's full bar, in 208 + 7";
  EXPECT_EQ(At(18, 91), 215);
  // The bad gauge, 5 of 10: the right 10 columns of sprite 12 from x 20 (red inside, white rim
  // at its right end, x 29).
  EXPECT_EQ(At(19, 97), 0);
  EXPECT_EQ(At(20, 97), 140);
  EXPECT_EQ(At(29, 97), 31);
  EXPECT_EQ(At(30, 97), 0);
  kal.players[0].ePoints = kal.players[1].ePoints = 0;
  kal.players[0].ePointsGoodBad = 0;
}

// The specialists on the mini-map as 2 x 2 boxes in their player's colour through the radar's fade
// row: the player's own always (cloaked or not), another player's only while not fully cloaked.
// With the radar's top at tile (0, 0), the point (50 * 256 + 9, 40 * 256 + 200) is radar pixel
// (53, 39), the screen point (103, 58).
TEST_F(PanelTest, SpecialistsShowOnTheMiniMapUnlessCloakedFromThisPlayer) {
  for (auto& row : kal.grid)
    for (GridTile& g : row) {
      g.explored = 63;
      g.Shade = SWORD(32 << 8);  // (8192 * 63) >> 14 = 31: seen
    }
  mapDisplay.win = XY(38, 48);
  mapDisplay.Init();
  ASSERT_NE(mapDisplay.isoMap.pixBuffer, nullptr);
  mapDisplay.leftEdge = 128;
  const SBYTE fade = mapDisplay.isoMap.fadeLevel;
  _fade_table[fade][199] = 77;
  _fade_table[fade][215] = 78;
  PlSpec& own = MakeSpecialist(0, CLASS_ARCHITECT, "Ada");
  own.loc = XY(50 * 256 + 9, 40 * 256 + 200);
  own.cloaked = 224;
  PlSpec& theirs = kal.team[1][0];
  theirs.Thing::Init(TT_PLS, XY(60 * 256 + 9, 40 * 256 + 200), 1, SWORD(MAX_TEAM));
  kal.players[1].teamIDX[0] = SBYTE(MAX_TEAM);  // the flat index of team[1][0]
  kal.players[1].teamNum = 1;
  theirs.cloaked = 224;
  XY at;
  ASSERT_TRUE(mapDisplay.isoMap.GetXYFromMap(theirs.loc, at));
  ifcPls.DrawGameMap();
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(At(103 + dx, 58 + dy), 77) << dx << "," << dy;
  EXPECT_EQ(At(105, 58), 0);
  EXPECT_NE(At(at.x, at.y), 78) << "a fully cloaked enemy is hidden";
  theirs.cloaked = 0;
  ifcPls.DrawGameMap();
  EXPECT_EQ(At(at.x + 1, at.y + 1), 78);
  mapDisplay.Free();
  mapDisplay.leftEdge = 128;
}

// Buildings on the mini-map, like every mark there, only where the local player can see: a tile is
// seen when (Shade * explored) >> 14 is above 15. A 2 x 2 sawmill at the point of the test above
// (radar pixel (103, 58)) is a 2 x 2 box one pixel up and left of it, from (102, 57), in its
// player's colour (player * 16 + 199, a rival's 215, the player's own 199): not drawn while its
// tile is unexplored, drawn once it is explored.
TEST_F(PanelTest, BuildingsShowOnTheMiniMapOnlyWhereThePlayerCanSee) {
  for (auto& row : kal.grid)
    for (GridTile& g : row) {
      g.explored = 63;
      g.Shade = SWORD(32 << 8);
    }
  mapDisplay.win = XY(38, 48);
  mapDisplay.Init();
  ASSERT_NE(mapDisplay.isoMap.pixBuffer, nullptr);
  mapDisplay.leftEdge = 128;
  const XY loc(50 * 256 + 9, 40 * 256 + 200);
  for (UBYTE player : {UBYTE(1), UBYTE(0)}) {
    SCOPED_TRACE(int(player));
    const UBYTE colour = UBYTE(player * 16 + 199);
    Building& b = PlaceBuilding(player, 0, BCID_SAWMILL, loc);
    kal.players[player].theBase.numBuildings = 1;
    loc.GridtileAt()->explored = 0;
    std::fill(work.begin(), work.end(), UBYTE(0));
    ifcPls.DrawGameMap();
    EXPECT_EQ(At(102, 57), 0) << "unexplored: not shown";
    EXPECT_EQ(At(103, 58), 0);
    loc.GridtileAt()->explored = 63;
    ifcPls.DrawGameMap();
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(At(102 + dx, 57 + dy), colour) << dx << "," << dy;
    EXPECT_EQ(At(104, 58), 0);
    b.Invalidate();
    kal.players[player].theBase.numBuildings = 0;
  }
  mapDisplay.Free();
  mapDisplay.leftEdge = 128;
}

// The static over a speaking member's circle: frame 2 of the panel's static (230 mod 4) at the
// circle's corner (19, 177), through a red table; its pixel (13, 10) is a light one.
TEST_F(PanelTest, TheStaticRunsOverTheSpeakingMembersCircle) {
  MakeSpecialist(0, CLASS_ARCHITECT, "Ada");
  localRndSeed = 1;
  ifcPls.circles.StartStatic(0, 1);
  EXPECT_EQ(ifcPls.circles.staticMms[0].current, 2);
  redTables[0][24] = redTables[1][24] = 150;
  ifcPls.Draw();
  EXPECT_EQ(At(32, 187), 150);
  ifcPls.circles.StopStatic(0);
  ifcPls.Draw();
  EXPECT_EQ(At(32, 187), 3) << "the circle's dark well again";
}

// ---- Help texts ---------------------------------------------------------------------------

class PanelHelpTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    SetText(128, "Architect");
    SetText(129, "Farmer");
    SetText(136, "Ability");
    SetText(138, "Strength");
    SetText(139 + BCID_SAWMILL, "Sawmill");
    SetText(197, "Select %s the %s");
    SetText(216, "Seeds");
    SetText(217, "Built");
    SetText(218, "Power");
    SetText(220, "Wood");
    SetText(222, "Goop");
    SetText(223, "Landing goop");
    SetText(224, "%s: %d");
    SetText(225, "Store %d%% full");
    SetText(226, "Power");
    SetText(227, "%s now %d, low %d, high %d");
    SetText(235, "The %s is off");
    SetText(236, "The %s is working");
    SetText(238, "Centre on %s the %s");
    SetText(242, "Health %d of %d");
    SetText(243, "Energy %d of %d");
    SetText(246, "Life %d");
    SetText(247, "Dead %s");
    SetText(248, "Help is off");
    SetText(249, "Help is on");
  }
  std::string Help(MyGadgetFn fn, SWORD id) {
    MyGadget g{};
    g.id = id;
    fn(&g);
    return PanelHelpText();
  }
};

TEST_F(PanelHelpTest, EachPanelGadgetKindSaysItsText) {
  PlSpec& ada = MakeSpecialist(0, CLASS_ARCHITECT, "Ada");
  MakeSpecialist(1, CLASS_FARMER, "Fen");
  ifcPls.SelectCircle(0);
  TheBase& base = kal.players[0].theBase;
  base.startingGoop = 400;
  base.goop = 150;
  base.goopCapacity = 600;
  PowerGraph& g = base.powerGraph;
  g.index = 3;
  g.history[3] = 120;
  g.lo[3] = 90;
  g.hi[3] = 150;
  struct Case {
    MyGadgetFn fn;
    SWORD id;
    const char* text;
  };
  const Case cases[] = {
      {CircleHelp, PLGD_CIRCLES + 0, "{ Select Ada the Architect"},
      {CircleHelp, PLGD_CIRCLES + 1, "Centre on Fen the Farmer\n} Select Fen the Farmer"},
      {CircleHelp, PLGD_CIRCLES + 2, ""},  // no third member
      {GeneralGadgetHelp, PLGD_GOOPOMETER, "Landing goop: 400"},
      {GeneralGadgetHelp, PLGD_GOOPDOT, "Store 25% full"},
      {GeneralGadgetHelp, PLGD_POWERGRAPH, "Power now 120, low 90, high 150"},
      {GeneralGadgetHelp, PLGD_HELP, "Help is off"},
      {GeneralGadgetHelp, PLGD_ONOFF, ""},  // the window pad's switch has no text
      {GeneralGadgetHelp, PLGD_BADOMETER, ""},
      {BarHelp, PLGD_BARS + 0, "Ability: 50"},
      {BarHelp, PLGD_BARS + 1, "Strength: 60/80"},
      {BarHelp, PLGD_BARS + 2, ""},  // only a farmer has seeds
      {MapHelp, PLGD_MAP, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Help(c.fn, c.id), c.text) << c.id;
  ifcPls.helpState = 1;
  EXPECT_EQ(Help(GeneralGadgetHelp, PLGD_HELP), "Help is on");
  ifcPls.helpState = 0;
  // The farmer's seed pack.
  ifcPls.SelectCircle(1);
  kal.team[0][1].seeds = 12;
  EXPECT_EQ(Help(BarHelp, PLGD_BARS + 2), "Seeds: 12");
  (void)ada;
}

TEST_F(PanelHelpTest, BuildingAndCreaturePadsSayTheirBars) {
  Building& mill = PlaceBuilding(0, 2, BCID_SAWMILL, XY(0x1000, 0x1000));
  mill.stage = mill.buildToStage = 0;
  mill.build = 7;
  mill.power = 140;
  mill.Wood() = 9;
  ifcPls.OpenPad(PAD_BUILDING, &mill);
  const std::string built = "Built: 7/" + std::to_string(buildingBMax[BCID_SAWMILL][0]);
  EXPECT_EQ(Help(BarHelp, PLGD_BARS + 0), built);
  EXPECT_EQ(Help(BarHelp, PLGD_BARS + 1), "Power: 140");
  EXPECT_EQ(Help(BarHelp, PLGD_BARS + 2), "Wood: 9");
  // The switch's help says how the building stands: entry 236 while the switch is on, 235 while
  // it is off.
  ifcPls.SetOnOffSwitch(1);
  EXPECT_EQ(Help(GeneralGadgetHelp, PLGD_ONOFF), "The Sawmill is working");
  ifcPls.SetOnOffSwitch(0);
  EXPECT_EQ(Help(GeneralGadgetHelp, PLGD_ONOFF), "The Sawmill is off");

  Creature& c = kal.creatures[4];
  c.Thing::Init(TT_CREATURE, XY(0x1200, 0x1000), 0, 4);
  c.shade = 200;
  c.health = 30;
  c.maxHealth = 40;
  c.energy = 5;
  c.maxEnergy = 20;
  c.lifeSpan = 900;
  ++kal.numCreatures;
  ifcPls.OpenPad(PAD_CREATURE, &c);
  EXPECT_EQ(Help(BarHelp, PLGD_BARS + 0), "Health 30 of 40");
  EXPECT_EQ(Help(BarHelp, PLGD_BARS + 1), "Energy 5 of 20");
  EXPECT_EQ(Help(BarHelp, PLGD_BARS + 2), "Life 900");
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  EXPECT_EQ(Help(BarHelp, PLGD_BARS + 0), "") << "the basic pad has no bars";
  mill.Invalidate();
}

// Resting the pointer on the goop dot for the help delay makes its help the one drawn; moving
// onto the map takes it away.
TEST_F(PanelHelpTest, RestingOnAGadgetShowsItsHelp) {
  TheBase& base = kal.players[0].theBase;
  base.goop = 300;
  base.goopCapacity = 600;
  MoveTo(45, 140);
  for (SLONG i = 0; i < MyGHelpDelay; ++i) {
    Frame();
    EXPECT_EQ(drawHelpGad, nullptr) << i;
  }
  Frame();
  EXPECT_EQ(drawHelpGad, &ifcPanel_gads[MIFC_PNGOOPDOT]);
  ifcPls.Draw();
  EXPECT_STREQ(PanelHelpText(), "Store 50% full");
  // The one-line box (12 high) stands on the pointer: its left at the pointer's x, its bottom at
  // the pointer's y.
  EXPECT_EQ(helper.hx, 45);
  EXPECT_EQ(helper.hy, 128);
  MoveTo(400, 240);
  Frame();
  EXPECT_EQ(drawHelpGad, nullptr);
}

// A press on the map holds the pointer until the button is let go, also where it is dragged over
// the panel: a band begun at (300, 140) and held on the goop dot (45, 140) for more than the help
// delay shows no help there. Let go, the band ends, and the pointer resting on the dot shows the
// dot's help after the delay, as it does without the drag.
TEST_F(PanelHelpTest, NoHelpShowsWhileAPressOnTheMapIsHeldOverThePanel) {
  ASSERT_NE(ifcPls.PadNow(), PAD_NONE);
  MoveTo(300, 140);
  Frame();
  Button(true);
  Frame();
  MoveTo(45, 140);
  for (SLONG i = 0; i <= MyGHelpDelay + 5; ++i) {
    Frame();
    ASSERT_TRUE(ifcPls.group.IsGroupSelecting());
    EXPECT_EQ(drawHelpGad, nullptr) << i;
  }
  Button(false);
  Frame();
  EXPECT_FALSE(ifcPls.group.IsGroupSelecting());
  for (SLONG i = 0; i < MyGHelpDelay; ++i) {
    Frame();
    EXPECT_EQ(drawHelpGad, nullptr) << i;
  }
  Frame();
  EXPECT_EQ(drawHelpGad, &ifcPanel_gads[MIFC_PNGOOPDOT]);
}

// With the gadget help switched off (F1) the instruments still say what they show; the help
// button does not.
TEST_F(PanelHelpTest, TheInstrumentsHelpShowsWithTheGadgetHelpOff) {
  TheBase& base = kal.players[0].theBase;
  base.goop = 300;
  base.goopCapacity = 600;
  MyGHelpOn = 0;
  struct Case {
    int x, y;
    const char* text;
  };
  for (const Case& c : {Case{45, 140, "Store 50% full"}, Case{10, 460, ""}}) {
    MoveTo(c.x, c.y);
    for (SLONG i = 0; i <= MyGHelpDelay; ++i) Frame();
    MapHelp(nullptr);  // no text built yet
    ifcPls.Draw();
    EXPECT_STREQ(PanelHelpText(), c.text) << c.x << "," << c.y;
  }
  MyGHelpOn = 1;
}

// The help box of the event help comes up while the goop dot's help is showing (the click that
// brought it was on the panel): once the pointer has left the dot the help is drawn no more,
// and the screen under it is the panel as it is without it.
TEST_F(PanelHelpTest, HelpShownWhenTheInformationBoxComesUpGoesWhenThePointerLeaves) {
  TheBase& base = kal.players[0].theBase;
  base.goop = 300;
  base.goopCapacity = 600;
  // The help box stands at (45, 128) and is 12 high; the region takes it and some around it.
  auto region = [&] {
    std::vector<UBYTE> r;
    for (int y = 122; y < 146; ++y)
      for (int x = 40; x < 128; ++x) r.push_back(At(x, y));
    return r;
  };
  ifcPls.Draw();
  const std::vector<UBYTE> without = region();
  MoveTo(45, 140);
  for (SLONG i = 0; i <= MyGHelpDelay; ++i) Frame();
  ASSERT_EQ(drawHelpGad, &ifcPanel_gads[MIFC_PNGOOPDOT]);
  ifcPls.Draw();
  ASSERT_EQ(helper.hy, 128);
  ASSERT_NE(region(), without) << "the help is drawn";
  request.Create("Goop", "The base's goop store.", "", 0, IFRQ_NORMAL);
  ASSERT_TRUE(request.IsUp());
  MoveTo(400, 300);
  for (int i = 0; i < 3; ++i) {
    Frame();
    ifcPls.Draw();
  }
  EXPECT_TRUE(request.IsUp());
  EXPECT_EQ(drawHelpGad, nullptr);
  EXPECT_EQ(region(), without);
  request.Invalidate();
}

// ---- Action palette -------------------------------------------------------------------------

class PaletteTest : public PanelTest {
 protected:
  PaletteSelector& palette() { return ifcPls.actionPalette; }
  // Frames until the palette has slid open.
  void SlideOpen() {
    for (int i = 0; i < 4 && !palette().open; ++i) palette().Update(-1, 0);
    ASSERT_TRUE(palette().open);
  }
};

// At tech level 0 with a mine built, the base can build a mine and a power station (in that
// order); an architect of ability 50 pays 750 - 100 = 650 and 400 - 100 = 300 goop.
TEST_F(PaletteTest, ArchitectsListIsWhatTheBaseCanBuildMarkedByWhatItCanAfford) {
  TheBase& base = kal.players[0].theBase;
  base.builtStuff[BCID_MINE] = 1;
  PlSpec& ada = MakeSpecialist(0, CLASS_ARCHITECT, "Ada");
  base.goop = 649;
  ifcPls.SelectCircle(0);
  ASSERT_TRUE(palette().active);
  ASSERT_EQ(palette().listSize, 2);
  EXPECT_EQ(palette().mapTo[0], BCID_MINE);
  EXPECT_EQ(palette().mapTo[1], BCID_POWERSTATION);
  SlideOpen();
  palette().Update(-1, 0);
  EXPECT_EQ(palette().error[0], 1) << "649 is below the mine's 650";
  EXPECT_EQ(palette().error[1], 0);
  // A click on the mine is refused; on the power station it chooses it.
  MyGActivate = MYGA_LEFT;
  palette().Update(PLGD_PPALETTE, 216);
  EXPECT_EQ(palette().GetSelected(), -1);
  palette().Update(PLGD_PPALETTE, 216 + 32);
  EXPECT_EQ(palette().GetSelected(), BCID_POWERSTATION);
  EXPECT_EQ(mapDisplay.selectFilter, 0) << "nothing is picked on the map while a building is chosen";
  base.goop = 650;
  palette().Update(-1, 0);
  EXPECT_EQ(palette().error[0], 0) << "650 pays for the mine";
  // Choosing the chosen entry again unchooses it and gives the map its filter back.
  palette().Update(PLGD_PPALETTE, 216 + 32);
  EXPECT_EQ(palette().GetSelected(), -1);
  EXPECT_EQ(mapDisplay.selectFilter, 0x5B);
  MyGActivate = 0;
  (void)ada;
}

// A finished power station adds the solar plant to the list, and the chosen power station stays
// chosen.
TEST_F(PaletteTest, AFinishedBuildingRebuildsTheBuildMenu) {
  TheBase& base = kal.players[0].theBase;
  base.builtStuff[BCID_MINE] = 1;
  base.goop = 5000;
  MakeSpecialist(0, CLASS_ARCHITECT, "Ada");
  ifcPls.SelectCircle(0);
  SlideOpen();
  MyGActivate = MYGA_LEFT;
  palette().Update(PLGD_PPALETTE, 216 + 32);
  MyGActivate = 0;
  ASSERT_EQ(palette().GetSelected(), BCID_POWERSTATION);
  Building& ps = PlaceBuilding(0, 1, BCID_POWERSTATION, XY(0x1000, 0x1000));
  ps.stage = ps.buildToStage = 0;
  ps.FinishBuilding();
  ASSERT_EQ(palette().listSize, 3);
  EXPECT_EQ(palette().mapTo[2], BCID_SOLAR);
  EXPECT_EQ(palette().GetSelected(), BCID_POWERSTATION);
  ps.Invalidate();
}

// At tech level 3 with a mine, a power station and a gene lab the list is mine, power station,
// solar plant, farm, gene lab, goop vat, launcher; scrolled down twice it shows from the solar
// plant. With the gene lab gone, the farm and the launcher (which need one) drop off when the next
// building is finished: five entries, and the list still shows from its third (solar plant, gene
// lab, goop vat, an empty row), its down button out of use. Opening the architect's pad again keeps
// that scroll too.
TEST_F(PaletteTest, TheBuildListKeepsItsScrollWhenEntriesDropOff) {
  TheBase& base = kal.players[0].theBase;
  kal.players[0].techLevel = 3;
  base.builtStuff[BCID_MINE] = base.builtStuff[BCID_POWERSTATION] = base.builtStuff[BCID_GENELAB] = 1;
  base.goop = 5000;
  MakeSpecialist(0, CLASS_ARCHITECT, "Ada");
  ifcPls.SelectCircle(0);
  const UBYTE seven[] = {BCID_MINE, BCID_POWERSTATION, BCID_SOLAR, BCID_FARM, BCID_GENELAB, BCID_GOOPVAT, BCID_LAUNCHER};
  ASSERT_EQ(palette().listSize, 7);
  for (int i = 0; i < 7; ++i) ASSERT_EQ(palette().mapTo[i], seven[i]) << i;
  SlideOpen();
  MyGActivate = MYGA_LEFT;
  palette().Update(PLGD_PDOWN, 0);
  palette().Update(PLGD_PDOWN, 0);
  MyGActivate = 0;
  ASSERT_EQ(palette().top[PSM_BUILDINGS], 2);
  base.builtStuff[BCID_GENELAB] = 0;
  Building& solar = PlaceBuilding(0, 1, BCID_SOLAR, XY(0x1000, 0x1000));
  solar.stage = solar.buildToStage = 0;
  solar.FinishBuilding();
  const UBYTE five[] = {BCID_MINE, BCID_POWERSTATION, BCID_SOLAR, BCID_GENELAB, BCID_GOOPVAT};
  ASSERT_EQ(palette().listSize, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(palette().mapTo[i], five[i]) << i;
  EXPECT_EQ(palette().top[PSM_BUILDINGS], 2);
  palette().Update(-1, 0);
  EXPECT_TRUE(ifcPalette_gads[MIFC_PDOWN].flags & MYG_DISABLED);
  EXPECT_FALSE(ifcPalette_gads[MIFC_PUP].flags & MYG_DISABLED);
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  ifcPls.SelectCircle(0);
  EXPECT_EQ(palette().top[PSM_BUILDINGS], 2);
  solar.Invalidate();
  base.builtStuff[BCID_MINE] = base.builtStuff[BCID_POWERSTATION] = base.builtStuff[BCID_SOLAR] = 0;
  kal.players[0].techLevel = 0;
}

// An architect at work opens his palette on the building under way, locked.
TEST_F(PaletteTest, ABusyArchitectsPaletteIsLockedOnHisBuilding) {
  kal.players[0].theBase.builtStuff[BCID_MINE] = 1;
  kal.players[0].theBase.goop = 5000;
  PlSpec& ada = MakeSpecialist(0, CLASS_ARCHITECT, "Ada");
  ada.ifc.builder.go = 1;
  ada.ifc.builder.object = BCID_POWERSTATION;
  ifcPls.SelectCircle(0);
  EXPECT_EQ(palette().GetSelected(), BCID_POWERSTATION);
  EXPECT_TRUE(palette().locked);
  EXPECT_TRUE(ifcPalette_gads[MIFC_PPALETTE].flags & MYG_DISABLED);
  SlideOpen();
  MyGActivate = MYGA_LEFT;
  palette().Update(PLGD_PPALETTE, 216);
  MyGActivate = 0;
  EXPECT_EQ(palette().GetSelected(), BCID_POWERSTATION) << "a locked palette takes no choice";
}

// A farmer is offered the species his player has researched, in order; choosing him lets the map
// pick plants, any other specialist not.
TEST_F(PaletteTest, FarmersListIsTheResearchedSpecies) {
  ResearchGrid& grid = kal.players[0].grid;
  grid.pGrid[2] = 1;
  grid.pGrid[7] = 1;
  MakeSpecialist(0, CLASS_FARMER, "Fen");
  MakeSpecialist(1, CLASS_ARCHITECT, "Ada");
  ifcPls.SelectCircle(0);
  EXPECT_EQ(mapDisplay.selectFilter, 0xFF5F);
  ASSERT_EQ(palette().listSize, 2);
  EXPECT_EQ(palette().mapTo[0], 2);
  EXPECT_EQ(palette().mapTo[1], 7);
  ifcPls.SelectCircle(1);
  EXPECT_EQ(mapDisplay.selectFilter, 0xFF5B);
}

// A row of the list is chosen by either button: a right click on the second row (y 248 to 279)
// chooses the power station and a second right click there unchooses it, as a left click does.
TEST_F(PaletteTest, ARightClickOnARowChoosesItAsTheLeftButtonDoes) {
  TheBase& base = kal.players[0].theBase;
  base.builtStuff[BCID_MINE] = 1;
  base.goop = 5000;
  MakeSpecialist(0, CLASS_ARCHITECT, "Ada");
  ifcPls.SelectCircle(0);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_TRUE(palette().open);
  auto rightClick = [] {
    MoveTo(95, 260);
    pc::mouse::hostButton(1, true);
    Settle();
    Frame();
    pc::mouse::hostButton(1, false);
    Settle();
    Frame();
  };
  rightClick();
  EXPECT_EQ(palette().GetSelected(), BCID_POWERSTATION);
  EXPECT_EQ(mapDisplay.selectFilter, 0);
  request.Invalidate();  // the power station's help
  rightClick();
  EXPECT_EQ(palette().GetSelected(), -1);
  EXPECT_EQ(mapDisplay.selectFilter, 0x5B);
  request.Invalidate();
}

// The palette slides open in three frames (-63, -32, -1, then 10) and links its gadgets into the
// panel only then: until it is fully out the Ethereal scope under it takes the clicks. Closing
// takes -15, then -31 a frame.
TEST_F(PaletteTest, ThePaletteSlidesInAndOut) {
  kal.players[0].theBase.builtStuff[BCID_MINE] = 1;
  MakeSpecialist(0, CLASS_ARCHITECT, "Ada");
  ifcPls.SelectCircle(0);
  EXPECT_EQ(palette().x, -63);
  const SBYTE opening[] = {-32, -1, 10};
  for (SBYTE want : opening) {
    EXPECT_FALSE(palette().open);
    EXPECT_EQ(ifcPls.PanelGadgetAt(100, 300), PLGD_ESCOPE) << "at x " << int(palette().x);
    EXPECT_EQ(ifcPls.PanelGadgetAt(88, 180), PLGD_ESCOPE) << "no up button yet, at x " << int(palette().x);
    palette().Update(-1, 0);
    EXPECT_EQ(palette().x, want);
  }
  EXPECT_TRUE(palette().open);
  EXPECT_EQ(ifcPanel_gads[MIFC_PNSPECIALLINK].userData, ifcPalette_gads);
  EXPECT_EQ(PanelGadgetChainAt(ifcPanel_gads, 100, 300), PLGD_PPALETTE) << "the list covers the scope";
  EXPECT_EQ(ifcPls.PanelGadgetAt(100, 300), PLGD_PPALETTE);
  EXPECT_EQ(ifcPls.PanelGadgetAt(88, 180), -1) << "the up button, out of use at the top, over the scope left out";
  palette().Close();
  const SBYTE closing[] = {-5, -36, -67};
  for (SBYTE want : closing) {
    palette().Update(-1, 0);
    EXPECT_EQ(palette().x, want);
  }
  EXPECT_TRUE(palette().closed);
  EXPECT_EQ(ifcPanel_gads[MIFC_PNSPECIALLINK].userData, nullptr);
}

// The information box holds the screen's gadgets and keys, but not the palette's slide.
TEST_F(PaletteTest, ThePaletteSlidesOutUnderTheInformationBox) {
  kal.players[0].theBase.builtStuff[BCID_MINE] = 1;
  MakeSpecialist(0, CLASS_ARCHITECT, "Ada");
  ifcPls.SelectCircle(0);
  request.Create("Title", "Text", nullptr, -1, IFRQ_NORMAL);
  ASSERT_TRUE(request.IsUp());
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(request.IsUp());
  EXPECT_TRUE(palette().open);
  request.Invalidate();
}

// ---- Requester, map clicks, leaving the screen ------------------------------------------------

// The box is up exactly while it has a text: a title alone opens nothing.
TEST_F(PanelTest, ARequesterWithATitleAndNoTextDoesNotAppear) {
  request.Create("Goop", "", nullptr, -1, IFRQ_NORMAL);
  EXPECT_FALSE(request.IsUp());
  request.Create("Goop", nullptr, nullptr, -1, IFRQ_BRIEFING);
  EXPECT_FALSE(request.IsUp());
  request.Create("", "Gather goop.", nullptr, -1, IFRQ_NORMAL);
  EXPECT_TRUE(request.IsUp());
  request.Invalidate();
}

// The title types one character a frame; the text starts only when the title is complete, two
// characters a frame (a briefing four), on the line below the title.
TEST_F(PanelTest, TheRequesterTypesItsTitleThenItsText) {
  request.Create("Goop", "Gather goop from the vats.", nullptr, -1, IFRQ_NORMAL);
  EXPECT_EQ(titleTPI.step, 1);
  EXPECT_EQ(textTPI.step, 2);
  int frames = 0;
  while (titleTPI.drawing < 2 && frames < 20) {
    request.Draw();
    ++frames;
    if (titleTPI.drawing < 2) {
      EXPECT_EQ(textTPI.drawing, 0u) << frames;
    }
  }
  EXPECT_EQ(titleTPI.drawing, 2u);
  EXPECT_EQ(textTPI.drawing, 1u) << "the text starts in the frame the title completes";
  EXPECT_EQ(textTPI.y, 8) << "one line of the 8-pixel title font";
  request.Create("", "Briefing", nullptr, -1, IFRQ_BRIEFING);
  EXPECT_EQ(textTPI.step, 4);
  request.Invalidate();
}

// A click on a monolith or a zone marker explains it and gives no order.
TEST_F(PanelTest, MonolithsAndZoneMarkersExplainThemselves) {
  control.Flags.Set(GF_GAME_START);
  std::memset(kal.evHelp.eventLog, 0, sizeof kal.evHelp.eventLog);
  Effect& mono = kal.effects[3];
  mono.Thing::Init(TT_EFFECT, XY(0x1000, 0x1000), 0, 3);
  mono.type = EF_MONOLITH;
  mono.shade = 200;
  ifcPls.MapClick(mono.loc, &mono, 0);
  EXPECT_TRUE(kal.evHelp.eventLog[EVH_MONOLITH]);
  EXPECT_EQ(packets[0].Action, PA_NULL);
  request.Invalidate();
  mono.Invalidate();
}

// Leaving the screen fades the colours to black.
TEST_F(PanelTest, LeavingTheScreenFadesToBlack) {
  UBYTE colours[768];
  for (int i = 0; i < 768; ++i) colours[i] = UBYTE(i % 64);
  LqPaletteSet(colours);
  ifcPls.PullOut();
  UBYTE now[768];
  LqPaletteGet(now);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(now[i], 0) << i;
  ifcPls.PlugIn();
}

}  // namespace

namespace {

// The planet-side overlay set loaded from the placeholder installation: the group's arrows and
// the target flag.
class MapMarksTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    keptPlgbl = plgbl_anb;
    bank = LoadMyAnimBank("data/plgbl.anb");
    ASSERT_NE(bank, nullptr);
    plgbl_anb = reinterpret_cast<UBYTE*>(bank);
  }
  void TearDown() override {
    plgbl_anb = keptPlgbl;
    if (bank) LqMemoryFree(bank);
    PanelTest::TearDown();
  }
  // A map point whose screen position lies well inside the map area.
  XY PointInView() {
    for (SWORD ty = 0; ty < 128; ++ty)
      for (SWORD tx = 0; tx < 128; ++tx) {
        SLONG sx, sy;
        mapxy_to_screenxy(&sx, &sy, SWORD(tx * 256 + 128), SWORD(ty * 256 + 128));
        if (sx >= 100 && sx <= 400 && sy >= 100 && sy <= 350) return XY(SWORD(tx * 256 + 128), SWORD(ty * 256 + 128));
      }
    return XY(-1, -1);
  }
  UBYTE* keptPlgbl = nullptr;
  MyAnimBank* bank = nullptr;
};

// A selected specialist has the arrow 30 pixels above his head. The arrow's picture (15 x 17, its
// bottom centre on the point: offsets -8 and -17) at its first frame, unbobbed, has a yellow
// (157) shaft in columns 5 to 9 of rows 3 to 8, a light line (159) down column 7 from row 4 to
// 12, a head from row 9 (columns 1 to 13) narrowing to its tip at column 7, row 15, and a black
// (1) edge round it all, at column 7 of row 16 below the tip. The group draws its arrows turned
// left to right (draw flag 1): the offset becomes 8 - 15 = -7 and column c lands at x + 7 - c.
// From the head point (x, y - 30): the tip at (x, y - 32), its edge at (x, y - 31), the shaft
// from x - 2 to x + 2 with its light at (x, y - 40).
TEST_F(MapMarksTest, ASelectedGroupShowsItsArrows) {
  const XY at = PointInView();
  ASSERT_GE(at.x, 0);
  PlSpec& ada = MakeSpecialist(0, CLASS_ARCHITECT, "Ada");
  ada.loc = at;
  ada.altitude = at.AltAt();
  SLONG sx, sy;
  mapxy_to_screenxy(&sx, &sy, at.x, at.y);
  const int x = int(sx) + 128, y = int(sy);
  ifcPls.group.plsMask = 1;
  ifcPls.group.numPls = 1;
  // The cursor on the last of the eight frames, so that the draw steps on to the first.
  ifcPls.group.mMs = MyMinSprite{0, 7, 1, 0, 0};
  ifcPls.Draw();
  EXPECT_EQ(At(x, y - 32), 157) << "the tip";
  EXPECT_EQ(At(x, y - 31), 1) << "the edge under the tip";
  EXPECT_EQ(At(x, y - 30), 0) << "below the arrow's tip";
  EXPECT_EQ(At(x, y - 29), 0);
  EXPECT_EQ(At(x - 1, y - 32), 1) << "the edge beside the tip";
  EXPECT_EQ(At(x + 1, y - 32), 1);
  EXPECT_EQ(At(x - 2, y - 32), 0);
  EXPECT_EQ(At(x, y - 40), 159) << "the shaft's light";
  EXPECT_EQ(At(x - 2, y - 40), 157) << "the shaft, 5 wide";
  EXPECT_EQ(At(x + 2, y - 40), 157);
  EXPECT_EQ(At(x - 3, y - 40), 1);
  EXPECT_EQ(At(x + 3, y - 40), 1);
  EXPECT_EQ(At(x - 4, y - 40), 0);
  ifcPls.group.ResetGroup();
  std::fill(work.begin(), work.end(), 0);
  ifcPls.Draw();
  EXPECT_EQ(At(x, y - 32), 0) << "no group, no arrow";
  EXPECT_EQ(At(x, y - 40), 0);
}

// The target flag waves through its eight frames once and then stands down. It stands on the
// point: its picture (29 x 26, offsets -14 and -26) has its pole in column 14, pale grey (26)
// from row 3 to the bottom row 25, under a yellow (157) knob filling columns 13 to 15 of rows 0
// to 2, and a dark (3) foot in columns 12 to 16 of row 25 beside it; the pennant, in the owner's
// band, runs right of the pole from column 15 and fills rows 4 to 11 of that column in every
// frame. So the pole is at (x, y - 23) to (x, y - 1), the knob's top at (x, y - 26).
TEST_F(MapMarksTest, TheTargetFlagWavesOnceWhereTheOrderWent) {
  const XY at = PointInView();
  ASSERT_GE(at.x, 0);
  SLONG sx, sy;
  mapxy_to_screenxy(&sx, &sy, at.x, at.y);
  const int x = int(sx) + 128, y = int(sy);
  ifcPls.TgtFlagEffect(at, nullptr);
  LqScreenSetGraphicsWindow(128, 0, 512, 480);
  ifcPls.DrawTgtFlag();
  EXPECT_EQ(At(x, y - 1), 26) << "the pole's foot";
  EXPECT_EQ(At(x, y - 23), 26) << "the pole's top";
  EXPECT_EQ(At(x, y - 24), 157) << "the knob";
  EXPECT_EQ(At(x, y - 26), 157);
  EXPECT_EQ(At(x, y - 27), 0) << "nothing above the knob";
  EXPECT_EQ(At(x, y), 0) << "nothing below the point";
  EXPECT_EQ(At(x - 1, y - 1), 3) << "the foot's mark";
  EXPECT_EQ(At(x + 2, y - 1), 3);
  EXPECT_EQ(At(x - 3, y - 1), 0);
  EXPECT_EQ(At(x - 1, y - 18), 0) << "nothing left of the pole";
  EXPECT_EQ(At(x + 1, y - 18) & 0xF0, 192 + 16 * localPlayer) << "the pennant in the player's band";
  int draws = 1;
  while (ifcPls.tgtFlagMMs.delta != 0 && draws < 200) {
    ifcPls.DrawTgtFlag();
    ++draws;
  }
  LqScreenSetGraphicsWindow(0, 0, 640, 480);
  EXPECT_EQ(ifcPls.tgtFlagMMs.delta, 0);
  EXPECT_GE(draws, 8) << "every frame shows";
  EXPECT_LT(draws, 200);
}

}  // namespace
