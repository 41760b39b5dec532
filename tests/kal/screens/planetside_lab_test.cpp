// The gene lab's pad (the discovered species, the make order and its price, the list's static,
// the study wave and the typed description, its colours and its place beside the creature) and
// the landing choice's crew stacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdata.h"
#include "kal/app/game.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include <filesystem>
#include "kal/display/engine.h"
#include "kal/world/gridtile.h"
#include "kal/display/mapdisplay.h"
#include "kal/screens/planetside.h"
#include "kal/state/eventhelp.h"
#include "kal/screens/helpers.h"
#include "kal/screens/requester.h"
#include "kal/smemory.h"
#include "newmylib/animbank.h"
#include "render/trig.h"
#include "newmylib/drawers.h"
#include "tools/lib/screens_data.h"
#include "tools/lib/startup_data.h"
#include "tools/lib/text_data.h"
#include "planetside_fixture.h"
#include "kal/sound/soundmanager.h"
#include "tests/kal/sound/heard_everywhere.h"
#include "kal/screens/custom.h"

namespace {

using namespace screenstest::planetside;

class LabPadTest : public PadTest {
 protected:
  void SetUp() override {
    PadTest::SetUp();
    Building& lab = PlaceBuilding(0, 3, BCID_GENELAB, XY(0x1000, 0x1000));
    lab.geneComplete = 0;
    lab.angle = 0;
    lab.mode = 0x5A;  // the shared byte the pad must leave alone
    lab.flags |= BF_BUILT;
    keptGoop = kal.players[0].theBase.startingGoop;
    kal.players[0].theBase.startingGoop = 100000;
    ResearchGrid& g = kal.players[0].grid;
    g.creaturesDiscovered = 2;
    g.discovered[0] = 4;
    g.discovered[1] = 7;
    g.aGrid[4] = 10;
    g.aGrid[7] = 0;  // not studied yet
    ifcPls.OpenPad(PAD_LAB, &lab);
  }
  void TearDown() override {
    kal.buildings[0][3].Invalidate();
    std::memset(ifcPls.labPad.listPositions, 0, sizeof ifcPls.labPad.listPositions);
    kal.players[0].grid.creaturesDiscovered = 0;
    kal.players[0].theBase.startingGoop = keptGoop;
    PadTest::TearDown();
  }
  SLONG keptGoop = 0;
};

TEST_F(LabPadTest, ArrowsWalkTheDiscoveredSpeciesAndMakeOrdersTheShownOne) {
  Building& lab = kal.buildings[0][3];
  ClickPanel(30, 300);  // left at the first: stays
  EXPECT_EQ(ifcPls.labPad.ListPosition(), 0);
  ClickPanel(30, 350);  // make
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_CREATE_A_CREATURE, 4, 3));
  ClickPanel(90, 300);  // right
  ClickPanel(90, 300);  // right at the last: stays
  EXPECT_EQ(ifcPls.labPad.ListPosition(), 1);
  ClickPanel(30, 350);  // species 7 is not studied: no order
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_EQ(lab.mode, 0x5A) << "the list position is this machine's alone";
  // A list position beyond what is discovered (fewer species after a load) is held inside it.
  ifcPls.labPad.listPositions[0][3] = 40;
  EXPECT_EQ(ifcPls.labPad.ListPosition(), 1);
  kal.players[0].grid.creaturesDiscovered = 0;
  EXPECT_EQ(ifcPls.labPad.ListPosition(), -1);
  ClickPanel(30, 350);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
}

// An order needs a lab that works and the species' price in goop: one goop short, or a lab that
// is switched off or not yet built, sends nothing; the exact price is enough.
TEST_F(LabPadTest, MakeNeedsAWorkingLabAndThePrice) {
  Building& lab = kal.buildings[0][3];
  Player& me = kal.players[0];
  const SLONG cost = aSpecies[4].costInGoop;
  me.theBase.goop = 0;
  struct Case {
    const char* what;
    SLONG goop;
    UWORD flags;
    bool ordered;
  };
  const Case cases[] = {
      {"one goop short", cost - 1, BF_BUILT, false},
      {"switched off", cost, UWORD(BF_BUILT | BF_DISABLED), false},
      {"not yet built", cost, 0, false},
      {"the exact price", cost, BF_BUILT, true},
  };
  for (const Case& c : cases) {
    me.theBase.startingGoop = c.goop;
    lab.flags = c.flags;
    Frame();  // the lab's state is looked at every frame
    ClickPanel(30, 350);
    if (c.ordered)
      EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_CREATE_A_CREATURE, 4, 3)) << c.what;
    else
      EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL)) << c.what;
  }
}

// The make button covers 40 x 30 pixels from (26, 344): its bottom row orders, the plate beside
// it does not.
TEST_F(LabPadTest, TheMakeButtonsArea) {
  const struct {
    int x, y;
    bool ordered;
  } cases[] = {{26, 373, true}, {65, 344, true}, {66, 350, false}, {40, 374, false}, {40, 343, false}};
  for (const auto& c : cases) {
    Frame();
    ClickPanel(c.x, c.y);
    if (c.ordered)
      EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_CREATE_A_CREATURE, 4, 3)) << c.x << ", " << c.y;
    else
      EXPECT_NE(packets[0].Action, PA_CREATE_A_CREATURE) << c.x << ", " << c.y;
  }
}

// A gene pod (stage 0) cannot make a hybrid even with the goop and the study: the order is refused
// with the restriction's help and the refusal's sound.
TEST_F(LabPadTest, AGenePodRefusesAHybridWithItsHelpAndTheRefusalSound) {
  const soundtest::HeardEverywhere heard;
  Building& lab = kal.buildings[0][3];
  lab.stage = 0;
  kal.players[0].grid.aGrid[7] = 5;
  ifcPls.labPad.listPositions[0][3] = 1;  // species 7, a hybrid
  const EventHelp keptHelp = kal.evHelp;
  std::memset(&kal.evHelp, 0, sizeof kal.evHelp);
  Frame();
  request.Invalidate();
  snd.Reset();
  ClickPanel(30, 350);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_TRUE(kal.evHelp.eventLog[EVH_HYBRID_RESTRICTION]);
  EXPECT_NE(snd.GetSoundReq(SoundManager::PlayerKey(0), S_CHEAT), nullptr);
  request.Invalidate();
  snd.Reset();
  kal.evHelp = keptHelp;
}

TEST_F(LabPadTest, TheListScrollsThroughFourFramesOfStatic) {
  ClickPanel(90, 300);  // right
  EXPECT_EQ(ifcPls.labPad.ListPosition(), 1);
  EXPECT_TRUE(ifcPls.labPad.IsListScrolling());
  for (int i = 0; i < 3; ++i) ifcPls.Draw();
  EXPECT_TRUE(ifcPls.labPad.IsListScrolling());
  ifcPls.Draw();
  EXPECT_FALSE(ifcPls.labPad.IsListScrolling());
  // Against the end of the list nothing moves and nothing scrolls.
  ClickPanel(90, 300);
  EXPECT_FALSE(ifcPls.labPad.IsListScrolling());
}

TEST_F(LabPadTest, ProgressOfABusyLab) {
  Building& lab = kal.buildings[0][3];
  EXPECT_EQ(LabPad::LabProgress(lab), 0);
  lab.geneComplete = 50;
  lab.angle = 100;
  EXPECT_EQ(LabPad::LabProgress(lab), 562);  // (100 - 50) * 1124 / 100
  lab.geneComplete = 1;
  EXPECT_EQ(LabPad::LabProgress(lab), 1024);
  lab.angle = 0;  // no size to measure against: complete, no division
  lab.geneComplete = 5;
  EXPECT_EQ(LabPad::LabProgress(lab), 1024);
  // The arrows do nothing while the lab works.
  ClickPanel(90, 300);
  EXPECT_EQ(ifcPls.labPad.ListPosition(), 0);
}

// The study wave of the shown species (studied 10: amplitude 10 x 28 / 245760 + 3 = 3) in the
// main window at (18, 185): y = 36 + (3 x sin(32 i + phase)) >> 16 at column i.
TEST_F(LabPadTest, TheMainWindowShowsTheStudyWaveAndTheWork) {
  Building& lab = kal.buildings[0][3];
  lab.flags = UWORD(lab.flags | BF_BUILT);
  const UBYTE kept[8] = {colour_lookup[0], colour_lookup[1], colour_lookup[2], colour_lookup[3],
                         colour_lookup[4], colour_lookup[5], colour_lookup[6], colour_lookup[7]};
  colour_lookup[3] = 33;  // green
  colour_lookup[4] = 44;  // blue
  auto px = [&](int x, int y) { return int(work[size_t(y) * 640 + x]); };
  // Idle: the phase steps by 64 before the wave is drawn, 0 to 64.
  ifcPls.labPad.sinTheta = 0;
  std::fill(work.begin(), work.end(), UBYTE(0));
  ifcPls.labPad.Draw(-1);
  EXPECT_EQ(ifcPls.labPad.sinTheta, 64);
  EXPECT_EQ(px(18 + 14, 185 + 39), 44) << "the crest: 32 x 14 + 64 = 512, a quarter turn";
  EXPECT_EQ(px(18 + 46, 185 + 33), 44) << "the trough: 32 x 46 + 64 = 1536";
  EXPECT_EQ(px(18 + 14, 185 + 33), 0);
  EXPECT_EQ(px(18 + 44, 185 + 38), 0);
  // At work, 99 of 100 done: p = 99 x 1124 / 100 = 1112, past 1024: a second wave half a turn on
  // (phase + 1024) and green bars every eighth column at their full height (p >= 1074).
  lab.angle = 100;
  lab.geneComplete = 1;
  ifcPls.labPad.sinTheta = 0;
  std::fill(work.begin(), work.end(), UBYTE(0));
  ifcPls.labPad.Draw(-1);
  EXPECT_EQ(ifcPls.labPad.sinTheta, 0) << "the phase holds while the lab works";
  EXPECT_EQ(px(18 + 44, 185 + 38), 44) << "the second wave: 32 x 44 + 1024 = 2432, 384 a turn on";
  EXPECT_EQ(px(18 + 44, 185 + 33), 44) << "the first wave's trough side";
  for (int y = 33; y <= 39; ++y) EXPECT_EQ(px(18 + 16, 185 + y), 33) << "the bar at column 16, " << y;
  EXPECT_EQ(px(18 + 16, 185 + 40), 0);
  EXPECT_EQ(px(18 + 15, 185 + 36), 0);
  // Not working: static over the window instead of the waves.
  lab.flags = UWORD(lab.flags & ~BF_BUILT);
  std::fill(work.begin(), work.end(), UBYTE(0));
  ifcPls.labPad.Draw(-1);
  EXPECT_NE(px(18 + 16, 185 + 36), 33);
  std::memcpy(colour_lookup, kept, sizeof kept);
}

// The shown species' description is the text table's format filled with its goop cost, strength,
// defence, speed / 64 and smarts / 256; an order puts the order's message in its place, and the
// description comes back once the lab is idle again.
TEST_F(LabPadTest, TheDescriptionIsTypedFromTheTextTableAndAnOrderReplacesIt) {
  Building& lab = kal.buildings[0][3];
  lab.flags = UWORD(lab.flags | BF_BUILT);
  kal.players[0].grid.aGrid[7] = 5;
  CBYTE* const kept[3] = {strings[283], strings[284], strings[157]};
  CBYTE format[] = "G%d S%d D%d V%d I%d %n";
  CBYTE ordered[] = "On order";
  CBYTE name[] = "Mule";
  strings[283] = format;
  strings[284] = ordered;
  strings[157] = name;
  const ASpecies keptSpecies = aSpecies[4];
  aSpecies[4].costInGoop = 120;
  aSpecies[4].strength = 30;
  aSpecies[4].defense = 20;
  aSpecies[4].speed = 640;
  aSpecies[4].smarts = 2560;
  ifcPls.OpenPad(PAD_LAB, &lab);
  EXPECT_STREQ(ifcPls.labPad.mainStr, "G120 S30 D20 V10 I10 %n");
  EXPECT_EQ(ifcPls.labPad.tpi.str, ifcPls.labPad.mainStr);
  EXPECT_STREQ(ifcPls.labPad.nameTpi.str, "Mule");
  ClickPanel(30, 350);  // make
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_CREATE_A_CREATURE, 4, 3));
  EXPECT_STREQ(ifcPls.labPad.tpi.str, "On order");
  ifcPls.labPad.Draw(-1);
  EXPECT_EQ(ifcPls.labPad.tpi.str, ifcPls.labPad.mainStr) << "an idle lab shows the species again";
  // A gene pod (stage 0) makes only pure species: the hybrid 7 is refused with its help.
  std::memset(&kal.evHelp, 0, sizeof kal.evHelp);
  lab.stage = 0;
  ClickPanel(90, 300);  // right, to species 7
  for (int f = 0; f < 5; ++f) ifcPls.labPad.Draw(-1);  // the scroll's four frames
  ASSERT_EQ(ifcPls.labPad.ListPosition(), 1);
  request.Invalidate();
  ClickPanel(30, 350);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_TRUE(kal.evHelp.eventLog[EVH_HYBRID_RESTRICTION]);
  request.Invalidate();
  aSpecies[4] = keptSpecies;
  strings[283] = kept[0];
  strings[284] = kept[1];
  strings[157] = kept[2];
}

class ClonePadTest : public PadTest {
 protected:
  void SetUp() override {
    PadTest::SetUp();
    TheShip& ship = kal.players[0].theShip;
    std::memset(static_cast<void*>(ship.crew), 0, sizeof ship.crew);
    ship.rocket.Invalidate();
    // Three farmers of abilities 40, 70 and 70 (the earlier stays ahead), one architect.
    Crew(2, "Ann", CLASS_FARMER, 40);
    Crew(5, "Bob", CLASS_FARMER, 70);
    Crew(9, "Cid", CLASS_FARMER, 70);
    Crew(11, "Dee", CLASS_ARCHITECT, 90);
    ifcPls.ResetForNewGame();
    control.Flags.Clear(GF_GAME_START);
    IFCBase::pullOut = &ifcCustom;
    ifcPls.PlugIn();
    IFCBase::pullOut = nullptr;
  }
  void TearDown() override {
    std::memset(static_cast<void*>(kal.players[0].theShip.crew), 0, sizeof kal.players[0].theShip.crew);
    PadTest::TearDown();
  }
  void Crew(int i, const char* name, UBYTE cls, SBYTE ability) {
    Specialist& s = kal.players[0].theShip.crew[i];
    std::strncpy(s.name, name, sizeof s.name);
    s.specClass = cls;
    s.ability = ability;
    s.currentStrength = 50;
  }
};

TEST_F(ClonePadTest, ACustomGameStartsWithTheLandingChoice) {
  EXPECT_EQ(ifcPls.PadNow(), PAD_CLONE);
  EXPECT_FALSE(control.Flags.Has(GF_GAME_START));
  EXPECT_EQ(ClonePad::FindBestSpecialist(CLASS_FARMER, 0), 5);
  EXPECT_EQ(ClonePad::FindBestSpecialist(CLASS_FARMER, 1), 9);
  EXPECT_EQ(ClonePad::FindBestSpecialist(CLASS_FARMER, 2), 2);
  EXPECT_EQ(ClonePad::FindBestSpecialist(CLASS_FARMER, 3), -1);
  // The farmers' stack is the lower left (class 1: column 0, row 1); its front position.
  ClickPanel(30, 240);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_ADD_TEAM_MEMBER, 5));
  ClickPanel(42, 240);  // position 2 of the stack
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_ADD_TEAM_MEMBER, 2));
  ClickPanel(80, 200);  // the architects' stack, column 1 row 0
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL)) << "class 2 has nobody";
  ClickPanel(75, 200);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  // A right click on the map keeps the landing choice.
  ClickMap(nullptr, XY(0, 0), 1);
  EXPECT_EQ(ifcPls.PadNow(), PAD_CLONE);
}

TEST_F(ClonePadTest, LaunchSendsTheTeamDownWithoutALauncher) {
  // Nobody on the team yet: the launch does nothing.
  ClickPanel(40, 355);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  PlSpec& s = MakeSpecialist(0, XY(0x1000, 0x1000));
  s.crewIDX = 5;
  kal.players[0].theShip.crew[5].flags = 0x1;  // on the landing team, not yet down
  // Taken off the team again from its slot.
  ClickPanel(25, 300);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_REMOVE_TEAM_MEMBER, 5));
  const std::string log = ClickPanel(40, 355);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_LANDING, 1, -1));
  EXPECT_TRUE(control.Flags.Has(GF_GAME_START));
  EXPECT_EQ(ifcPls.PadNow(), PAD_BASIC) << "the basic pad in the launch's own frame, the launch standing";
  EXPECT_EQ(log.rfind("I want to launch now please.\nNo launcher active. Landing on dropsite.\n"
                      "Spec 0: , a:0, s:0\n",
                      0),
            0u);
  EXPECT_NE(log.find("Spec 5: Bob, a:70, s:0\n"), std::string::npos);
  // Once the game runs, the landing choice gives way to the basic pad.
  Frame();
  EXPECT_EQ(ifcPls.PadNow(), PAD_BASIC);
}

// A member already waiting for the rocket (its team record's flag; the crew record holds only
// on-team and on-planet) stays on the team: its slot takes nobody off. A launcher that has power
// but does not work (not built) launches nobody; built and powered it sends the team from itself.
TEST_F(ClonePadTest, TheRocketsMembersStayAndOnlyAWorkingLauncherLaunches) {
  PlSpec& s = MakeSpecialist(0, XY(0x1000, 0x1000));
  s.crewIDX = 5;
  Specialist& bob = kal.players[0].theShip.crew[5];
  bob.flags = 0x1;  // on the team, not yet down
  s.flags = PLSF_WAITING_ROCKET;
  ClickPanel(25, 300);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  s.flags = 0;  // waiting aboard
  ClickPanel(25, 300);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_REMOVE_TEAM_MEMBER, 5));
  control.Flags.Set(GF_GAME_START);
  Building& launcher = PlaceBuilding(0, 2, BCID_LAUNCHER, XY(0x2200, 0x1A00));
  launcher.shade = 200;
  launcher.flags = BF_POWERED;  // powered, never built
  ifcPls.OpenPad(PAD_CLONE, &launcher);
  request.Invalidate();
  Frame();
  ClickPanel(40, 355);
  EXPECT_NE(packets[0].Action, PA_LANDING);
  launcher.flags = UWORD(BF_POWERED | BF_BUILT);
  ClickPanel(40, 355);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_LANDING, 1, launcher.idx));
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  launcher.Invalidate();
}

// The stacks' and the slots' help boxes are the gadgets' help: with the game's help delay of 1
// a box is drawn from the second frame the pointer rests on the gadget, naming the specialist at
// that place with its ability; a place the stack does not fill shows none, and leaving the
// gadget takes the box away.
TEST_F(ClonePadTest, TheCrewStacksHelpNamesTheSpecialistUnderThePointer) {
  ASSERT_EQ(ifcPls.PadNow(), PAD_CLONE);
  request.Invalidate();  // the team choice's help, shown on opening
  const SLONG keptDelay = MyGHelpDelay;
  MyGHelpDelay = 1;
  auto frame = [] {
    helper.length = 0;
    helper.gad = nullptr;
    Frame();
    ifcPls.Draw();
  };
  MoveTo(400, 240);
  frame();
  // The farmers' stack: column 0, row 1 (y 221 to 256); places 6 pixels apart from x 28. Its
  // front: Bob, 70, ahead of Cid of the same ability.
  MoveTo(28, 230);
  frame();
  EXPECT_EQ(helper.gad, nullptr) << "the pointer has only just come";
  EXPECT_EQ(drawHelpGad, nullptr);
  frame();
  EXPECT_EQ(drawHelpGad, &ifcClone_gads[0]);
  EXPECT_EQ(helper.gad, &ifcClone_gads[0]);
  EXPECT_EQ(helper.length, SLONG(std::strlen("Bob: 70%")));
  MoveTo(28 + 6 * 3, 230);  // the fourth place: only three farmers
  frame();
  EXPECT_EQ(helper.gad, nullptr);
  EXPECT_EQ(ifcPls.clonePad.pointerOverSpec, 3);
  EXPECT_EQ(ifcPls.clonePad.specType, CLASS_FARMER);
  // Between the stacks (x 52 to 72) nothing is under the pointer.
  MoveTo(60, 230);
  frame();
  EXPECT_EQ(helper.gad, nullptr);
  EXPECT_EQ(ifcPls.clonePad.pointerOverSpec, -1);
  MoveTo(28, 230);
  frame();
  EXPECT_EQ(helper.gad, &ifcClone_gads[0]) << "still on the same gadget";
  MoveTo(400, 240);
  frame();
  EXPECT_EQ(drawHelpGad, nullptr);
  EXPECT_EQ(helper.gad, nullptr);
  // A landing team member in slot 0 (x 18 to 35): the slots' own help, after the same rest.
  PlSpec& s = MakeSpecialist(0, XY(0x1000, 0x1000));
  s.crewIDX = 5;
  kal.players[0].theShip.crew[5].flags = 0x1;
  MoveTo(25, 300);
  frame();
  EXPECT_EQ(helper.gad, nullptr);
  frame();
  EXPECT_EQ(helper.gad, &ifcClone_gads[2]);
  EXPECT_EQ(helper.length, SLONG(std::strlen("Bob: 70%")));
  MoveTo(400, 240);
  frame();
  EXPECT_EQ(helper.gad, nullptr);
  MyGHelpDelay = keptDelay;
}

// The name and the figures are typed in the interface's text colours (the name in pale cyan 131,
// the figures in 130, both outlined in dark teal 128), which the generated palette makes stand
// out from the window's black, and they stay clear of the creature's picture: the installation's
// creatures are 48 x 36 on the screen with their feet on (70, 55), so the picture covers window
// columns 46 to 90 and rows 19 to 54. Drawn with the installation's own glyphs (font 0 eight rows,
// font 4 sixteen) and the widest figures of the species table, the name stands on rows 2 to 9,
// the figures' four lines from row 10 at 16 a line; the middle two end before column 46 and the
// last lies below the picture.
TEST_F(LabPadTest, TheNameAndFiguresStandOutAndKeepClearOfThePicture) {
  Building& lab = kal.buildings[0][3];
  lab.flags = UWORD(lab.flags | BF_BUILT);
  FontInfo keptFonts[NUM_GAME_FONTS];
  std::memcpy(keptFonts, font_info, sizeof keptFonts);
  screenstest::FixtureFont small, tall;
  small.Upload(tools::fontImages(8));
  tall.Upload(tools::fontImages(16));
  FontInitialize(&font_info[0], &small.set, nullptr, nullptr);
  FontInitialize(&font_info[4], &tall.set, nullptr, nullptr);
  const std::vector<std::string> table = tools::textEntries();
  CBYTE* const kept[2] = {strings[283], strings[157]};
  std::vector<CBYTE> format(table[283].begin(), table[283].end()), name(table[157].begin(), table[157].end());
  format.push_back(0);
  name.push_back(0);
  strings[283] = format.data();
  strings[157] = name.data();
  const ASpecies keptSpecies = aSpecies[4];
  // The records are packed: their fields are copied, never bound to references.
  const auto most = [](auto a, auto b) { return a > b ? a : b; };
  for (const ASpecies& a : aSpecies) {
    aSpecies[4].costInGoop = most(aSpecies[4].costInGoop, a.costInGoop);
    aSpecies[4].strength = most(aSpecies[4].strength, a.strength);
    aSpecies[4].defense = most(aSpecies[4].defense, a.defense);
    aSpecies[4].speed = most(aSpecies[4].speed, a.speed);
    aSpecies[4].smarts = most(aSpecies[4].smarts, a.smarts);
  }
  const UBYTE keptLookup[8] = {colour_lookup[0], colour_lookup[1], colour_lookup[2], colour_lookup[3],
                               colour_lookup[4], colour_lookup[5], colour_lookup[6], colour_lookup[7]};
  colour_lookup[3] = 33;
  colour_lookup[4] = 44;
  ifcPls.OpenPad(PAD_LAB, &lab);
  for (int f = 0; f < 200 && ifcPls.labPad.tpi.drawing < 2; ++f) ifcPls.labPad.Draw(-1);
  ASSERT_EQ(ifcPls.labPad.tpi.drawing, 2u) << "the figures are typed out";
  auto px = [&](int x, int y) { return int(work[size_t(185 + y) * 640 + size_t(18 + x)]); };
  auto text = [](int p) { return p == 128 || p == 129 || p == 130 || p == 131 || p == 239; };
  int namePen = 0, figurePen[4] = {};
  for (int y = 0; y < 73; ++y)
    for (int x = 0; x < 91; ++x) {
      const int p = px(x, y);
      if (x >= 46 && y >= 19 && y <= 54) {
        EXPECT_FALSE(text(p)) << "text over the creature at (" << x << ", " << y << ")";
      }
      if (p == 131 && y >= 2 && y <= 9) ++namePen;
      if (p == 130 && y >= 10) ++figurePen[std::min((y - 10) / 16, 3)];
      EXPECT_NE(p, 229) << "the old dark olive pen at (" << x << ", " << y << ")";
    }
  EXPECT_GT(namePen, 0) << "the species name in pale cyan";
  for (int l = 0; l < 4; ++l) EXPECT_GT(figurePen[l], 0) << "figure line " << l + 1;
  std::memcpy(colour_lookup, keptLookup, sizeof keptLookup);
  aSpecies[4] = keptSpecies;
  strings[283] = kept[0];
  strings[157] = kept[1];
  std::memcpy(font_info, keptFonts, sizeof keptFonts);
  small.Free();
  tall.Free();
}

}  // namespace
