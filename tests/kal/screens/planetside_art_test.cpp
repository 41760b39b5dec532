// The placeholder panel art where the panel's gadgets lie, the pads' pictures, the overlays over
// the map (the arrow, the reaches and the foundation outlines) and the captions' formats.
#include <gtest/gtest.h>

#include <cstring>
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
#include "planetside_fixture.h"
#include "kal/display/assets.h"
#include "tests/support/placeholder_data.h"

namespace {

using namespace screenstest::planetside;

// The placeholder panel art drawn where the panel's gadgets lie, and the pointer's action icon.
class PanelArtTest : public PadTest {
 protected:
  void SetUp() override {
    PadTest::SetUp();
    ASSERT_TRUE(testsupport::writeScreensData(root));
    ifcPls.PullOut();
    ifcPls.PlugIn();
    ASSERT_NE(ifcPls.panelAnb, nullptr);
    ASSERT_TRUE(MainInterfacePad::HasPanelBmp());
  }
  UBYTE At(int x, int y) const { return work[size_t(y) * 640 + size_t(x)]; }
};

TEST_F(PanelArtTest, PictureSwitchMiniMapFrameAndPointerIcon) {
  MoveTo(400, 240);
  Frame();
  ifcPls.SetOnOffSwitch(0);
  ifcPls.Draw();
  EXPECT_EQ(At(0, 0), 24) << "the plate's light rim";
  EXPECT_EQ(At(10, 10), 3) << "the power graph's well";
  EXPECT_EQ(At(14, 407), 3) << "the switch's well, unlit";
  // The mini-map's frame (light rim, dark inner line) around the radar's own area, which the
  // panel picture leaves alone.
  EXPECT_EQ(At(49, 18), 24);
  EXPECT_EQ(At(50, 19), 3);
  EXPECT_EQ(At(60, 30), 0);
  // The lit switch: a green disc over the well.
  ifcPls.SetOnOffSwitch(1);
  ifcPls.Draw();
  EXPECT_EQ(At(14, 407), 120);
  // The attack icon (5) becomes the mouse pointer itself, and nothing is drawn beside it.
  std::vector<UBYTE> before(work);
  MainInterfacePad::SetUserPointer(PI_SPR_ATTACK);
  EXPECT_EQ(_lqDisplay.MouseSprite, &ifcPls.iconsAnb->sprites.get()[5]);
  EXPECT_EQ(MainInterfacePad::userPointerNum, 5);
  ifcPls.Draw();
  EXPECT_EQ(At(410, 252), before[252 * 640 + 410]);
  // No pointer at all while the foundation outline takes its place; the player's own after.
  MainInterfacePad::NullUserPointer();
  EXPECT_EQ(_lqDisplay.MouseSprite, nullptr);
  MainInterfacePad::ClearUserPointer();
  EXPECT_EQ(MainInterfacePad::userPointer, nullptr);
  EXPECT_EQ(MainInterfacePad::userPointerNum, -1);
}

// Each pad shows its panel's picture: the gene lab's and the launcher's their own, the others the
// ordinary one; only one picture is in memory, reloaded when the kind changes.
TEST_F(PanelArtTest, EachPadShowsItsOwnPicture) {
  MoveTo(400, 240);
  Frame();
  UBYTE* const normal = MainInterfacePad::padBmps[PADBMP_NORMAL];
  ASSERT_NE(normal, nullptr);
  ifcPls.Draw();
  EXPECT_EQ(At(115, 300), 1) << "the Ethereal scope's well";
  Building& lab = PlaceBuilding(0, 3, BCID_GENELAB, XY(0x1000, 0x1000));
  ifcPls.OpenPad(PAD_LAB, &lab);
  EXPECT_EQ(MainInterfacePad::padBmps[PADBMP_NORMAL], nullptr);
  ASSERT_NE(MainInterfacePad::padBmps[PADBMP_GENELAB], nullptr);
  ifcPls.Draw();
  EXPECT_EQ(At(60, 355), 120) << "the lab's make button";
  EXPECT_EQ(At(115, 300), 9) << "the plate where the scope was";
  ifcPalette_gads[MIFC_PGO].flags &= ~ULONG(MYG_DISABLED);
  ifcPls.OpenPad(PAD_CLONE, nullptr);
  EXPECT_EQ(MainInterfacePad::padBmps[PADBMP_GENELAB], nullptr);
  EXPECT_TRUE(ifcPalette_gads[MIFC_PGO].flags & MYG_DISABLED) << "closing the lab takes the palette's go button out of use";
  ifcPls.Draw();
  EXPECT_EQ(At(115, 300), 9);
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  ifcPls.Draw();
  EXPECT_EQ(At(115, 300), 1);
  // Two pads of the ordinary picture share it: nothing is loaded again.
  UBYTE* const again = MainInterfacePad::padBmps[PADBMP_NORMAL];
  ifcPls.OpenPad(PAD_BUILDING, &lab);
  EXPECT_EQ(MainInterfacePad::padBmps[PADBMP_NORMAL], again);
  lab.Invalidate();
}

// The launcher pad draws the landing team's marks from its own set: a member already down stands
// over a green disc of radius 4 whose box starts at (19, 307), one waiting for the rocket (its
// team record's flag) under a rocket whose red nose (three rows) starts at (20, 292) over a white
// shaft; slot n moves both 18 pixels right. All of it stands on the panel's picture of the two
// windows (dark, 3), which shows wherever nothing is drawn.
TEST_F(PanelArtTest, TheLaunchersPadDrawsTheTeamsMarksFromItsOwnSet) {
  MoveTo(400, 240);
  Frame();
  TheShip& ship = kal.players[0].theShip;
  PlSpec& down = MakeSpecialist(0, XY(0x1800, 0x1800));
  PlSpec& flying = MakeSpecialist(1, XY(0x1900, 0x1800));
  down.crewIDX = 3;
  flying.crewIDX = 4;
  flying.flags = PLSF_WAITING_ROCKET;
  ship.crew[3].flags = 0x1 | 0x2;  // on the team, on the planet
  ship.crew[4].flags = 0x1;        // on the team
  ifcPls.OpenPad(PAD_CLONE, nullptr);
  ASSERT_NE(ifcPls.clonePad.anb, nullptr);
  ifcPls.Draw();
  EXPECT_EQ(At(23, 311), 120) << "the planet's centre";
  EXPECT_EQ(At(19, 311), 120) << "its left rim";
  EXPECT_EQ(At(23, 315), 120) << "its bottom rim";
  EXPECT_EQ(At(19, 307), 3) << "the box's corner lies outside the disc: the window's picture";
  EXPECT_EQ(At(38, 294), 140) << "slot 1's nose";
  EXPECT_EQ(At(41, 294), 140);
  EXPECT_EQ(At(38, 295), 31) << "its shaft";
  EXPECT_EQ(At(41, 303), 31);
  EXPECT_EQ(At(38, 304), 3) << "twelve rows high";
  EXPECT_EQ(At(20, 292), 3) << "slot 0 is down: no rocket";
  EXPECT_EQ(At(41, 311), 3) << "slot 1 is not down: no planet";
  EXPECT_EQ(At(19, 186), 3) << "the crew window's picture, left of the stacks";
  EXPECT_EQ(At(107, 257), 3) << "its far corner";
  // Closing the pad gives its set back.
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  EXPECT_EQ(ifcPls.clonePad.anb, nullptr);
  std::memset(static_cast<void*>(ship.crew), 0, sizeof ship.crew);
}

// A launcher that cannot work shows static in both windows, each under its corner brackets (two
// pixels of 24, eight long).
TEST_F(PanelArtTest, ABrokenLaunchersWindowsShowStaticUnderTheirCorners) {
  MoveTo(400, 240);
  Frame();
  Building& launcher = PlaceBuilding(0, 2, BCID_LAUNCHER, XY(0x2200, 0x1A00));
  launcher.shade = 200;
  ifcPls.OpenPad(PAD_CLONE, &launcher);
  ASSERT_FALSE(launcher.IsFunctional());  // never built
  ifcPls.Draw();
  for (auto [x, y] : {std::pair{18, 185}, {25, 185}, {19, 192}, {108, 257}, {101, 256}, {18, 329}, {108, 277}})
    EXPECT_EQ(At(x, y), 24) << x << ", " << y;
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  launcher.Invalidate();
}

// The gene lab pad: its arrows stand only where the list can move (left at (19, 288), right at
// (100, 288), 8 x 30 heads whose widest rows are 14 and 15), its light is lit while it takes
// an order, and the held make button is drawn sunk at (26, 342).
TEST_F(PanelArtTest, TheLabPadsArrowsLightAndButton) {
  MoveTo(400, 240);
  Frame();
  Building& lab = PlaceBuilding(0, 3, BCID_GENELAB, XY(0x1000, 0x1000));
  lab.flags = BF_BUILT;  // built, switched on, whole
  lab.geneComplete = 0;
  ResearchGrid& g = kal.players[0].grid;
  g.creaturesDiscovered = 2;
  g.discovered[0] = 4;
  g.discovered[1] = 7;
  ifcPls.OpenPad(PAD_LAB, &lab);
  ASSERT_NE(ifcPls.labPad.anb, nullptr);
  ifcPls.Draw();
  // At the first species only the right arrow stands: its tip column and its widest rows.
  EXPECT_EQ(At(100, 288), 24);
  EXPECT_EQ(At(101, 288), 0) << "the cleared list beside the tip";
  EXPECT_EQ(At(107, 302), 24);
  EXPECT_EQ(At(107, 303), 24);
  EXPECT_EQ(At(26, 302), 0) << "no left arrow";
  // The ready lab's light: a lamp inside a dark rim.
  EXPECT_EQ(At(70, 339), 156);
  EXPECT_EQ(At(69, 338), 3);
  EXPECT_EQ(At(27, 343), 9) << "the plate above the standing make button";
  EXPECT_EQ(At(27, 345), 120) << "the make button stands up";
  ifcPls.labPad.makeStatus = 1;
  ifcPls.labPad.listPositions[0][3] = 1;
  ifcPls.Draw();
  EXPECT_EQ(At(27, 343), 104) << "held down";
  EXPECT_EQ(At(26, 342), 3);
  EXPECT_EQ(At(26, 288), 24) << "the left arrow's tip, now the list can go back";
  EXPECT_EQ(At(19, 302), 24);
  EXPECT_EQ(At(100, 288), 0) << "no right arrow at the last species";
  ifcPls.labPad.makeStatus = 0;
  ifcPls.Draw();
  EXPECT_EQ(At(70, 339), 9) << "no light (the plate) while the lab cannot take an order";
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  EXPECT_EQ(ifcPls.labPad.anb, nullptr);
  std::memset(ifcPls.labPad.listPositions, 0, sizeof ifcPls.labPad.listPositions);
  g.creaturesDiscovered = 0;
  lab.Invalidate();
}

// Leaving full screen gives the panel its picture back in the background and the work screen.
TEST_F(PanelArtTest, LeavingFullScreenPutsThePanelPictureBack) {
  std::vector<UBYTE> background(640 * 480, 77);
  UBYTE* const kept = b_screen;
  b_screen = background.data();
  std::fill(work.begin(), work.end(), UBYTE(77));
  currentIFC = &ifcPls;
  mapDisplay.SetFullScreen();
  mapDisplay.ClearFullScreen();
  EXPECT_EQ(background[0], 24) << "the plate's light rim";
  EXPECT_EQ(background[10 * 640 + 10], 3) << "the power graph's well";
  EXPECT_EQ(background[30 * 640 + 60], 77) << "the radar's own area is left alone";
  EXPECT_EQ(At(10, 10), 3);
  b_screen = kept;
}

}  // namespace

namespace {

// The placeholder's planet-side overlays loaded as the game loads them: the arrow over the thing
// in the pad, and the dotted reaches the pads draw over the map.
class PadOverlayTest : public PanelArtTest {
 protected:
  void SetUp() override {
    PanelArtTest::SetUp();
    keptOverlays = plgbl_anb;
    plgbl_anb = reinterpret_cast<UBYTE*>(LoadMyAnimBank("data/plgbl.anb"));
    ASSERT_NE(plgbl_anb, nullptr);
    // Lit, explored ground everywhere, so that the dots are drawn plainly.
    for (auto& row : kal.grid)
      for (GridTile& g : row) {
        g.Shade = 0x4000;
        g.explored = 64;
      }
    // The tile the view shows nearest the middle of the map area.
    SLONG best = 1 << 30;
    for (SWORD ty = 0; ty < 128; ++ty)
      for (SWORD tx = 0; tx < 128; ++tx) {
        SLONG sx, sy;
        mapxy_to_screenxy(&sx, &sy, SWORD(tx * 256 + 128), SWORD(ty * 256 + 128));
        const SLONG d = (sx - 256) * (sx - 256) + (sy - 240) * (sy - 240);
        if (d < best) {
          best = d;
          point = XY(SWORD(tx * 256 + 128), SWORD(ty * 256 + 128));
          px = sx;
          py = sy;
        }
      }
    ASSERT_GE(point.x, 0);
    control.Turn = 0;
  }
  void TearDown() override {
    LqMemoryFree(plgbl_anb);
    plgbl_anb = keptOverlays;
    for (auto& row : kal.grid) std::memset(static_cast<void*>(row), 0, sizeof row);
    _lqKeyOn[33] = 0;
    PanelArtTest::TearDown();
  }
  // Pixels of a colour in the map area.
  int CountInMap(UBYTE colour) const {
    int n = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 128; x < 640; ++x) n += At(x, y) == colour;
    return n;
  }
  void DrawFresh() {
    std::fill(work.begin(), work.end(), UBYTE(0));
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    ifcPls.Draw();
  }
  UBYTE* keptOverlays = nullptr;
  XY point{-1, -1};
  SLONG px = 0, py = 0;
};

// The arrow stands with its tip's edge in the row just above the point pointerDisplacement over
// the thing: 25 for a creature, 30 for a building. Its picture (15 x 17, its bottom centre on that
// point: offsets -8 and -17) at its first, unbobbed frame: a yellow (157) shaft in columns 5 to 9
// of rows 3 to 8 with a light (159) line down column 7 from row 4 to 12; the head's top row 9
// across columns 1 to 13, narrowing a pixel a side a row to its tip at column 7, row 15; a black
// (1) edge round it all, the tip's at column 7 of row 16. From the point (x, y): the tip at
// (x - 1, y - 2), its edge at (x - 1, y - 1), the head's top row from x - 7 to x + 5 at y - 8,
// the shaft from x - 3 to x + 1, its top row at y - 14.
TEST_F(PadOverlayTest, TheArrowStandsAboveTheThingInThePad) {
  Creature& c = MakeCreature(7, 0, point);
  ifcPls.OpenPad(PAD_CREATURE, &c);
  // The cursor on the last of the eight frames, so that the draw steps on to the first.
  MainInterfacePad::pointerMMs = MyMinSprite{0, 7, 1, 0, 0};
  DrawFresh();
  SLONG x = 128 + px, y = py - 25;
  EXPECT_EQ(At(x - 1, y - 2), 157) << "the tip";
  EXPECT_EQ(At(x - 2, y - 2), 1) << "its edge";
  EXPECT_EQ(At(x, y - 2), 1);
  EXPECT_EQ(At(x - 3, y - 2), 0);
  EXPECT_EQ(At(x + 1, y - 2), 0);
  EXPECT_EQ(At(x - 1, y - 1), 1) << "the edge under the tip";
  EXPECT_EQ(At(x - 2, y - 1), 0);
  EXPECT_EQ(At(x, y - 1), 0);
  EXPECT_EQ(At(x - 1, y - 5), 159) << "the light down the middle";
  EXPECT_EQ(At(x - 7, y - 8), 157) << "the head's top row, 13 wide";
  EXPECT_EQ(At(x + 5, y - 8), 157);
  EXPECT_EQ(At(x - 8, y - 8), 1);
  EXPECT_EQ(At(x - 9, y - 8), 0);
  EXPECT_EQ(At(x - 3, y - 11), 157) << "the shaft, 5 wide";
  EXPECT_EQ(At(x + 1, y - 11), 157);
  EXPECT_EQ(At(x - 4, y - 11), 1);
  EXPECT_EQ(At(x - 5, y - 11), 0);
  EXPECT_EQ(At(x - 1, y - 14), 157) << "the shaft's top row";
  EXPECT_EQ(At(x - 1, y - 15), 1);
  EXPECT_EQ(At(x - 1, y - 16), 0);
  EXPECT_EQ(At(x - 1, y), 0) << "nothing below the tip";
  EXPECT_EQ(At(x, y), 0);
  EXPECT_EQ(refresh_HR[(y - 2) / 32][(x - 1) / 32], 3);
  EXPECT_EQ(refresh_HR[(y - 8) / 32][x / 32], 3);

  Building& b = PlaceBuilding(0, 5, BCID_SAWMILL, point);
  ifcPls.OpenPad(PAD_BUILDING, &b);
  MainInterfacePad::pointerMMs = MyMinSprite{0, 7, 1, 0, 0};
  DrawFresh();
  y = py - 30;
  EXPECT_EQ(At(x - 1, y - 2), 157);
  EXPECT_EQ(At(x - 1, y - 1), 1);
  EXPECT_EQ(At(x - 1, y), 0);
  EXPECT_EQ(At(x - 3, y - 11), 157);
  EXPECT_EQ(At(x - 1, py - 27), 0) << "not at a creature's height";
  EXPECT_EQ(At(x - 1, py - 26), 0);
  // A sawmill has no reach to show: no dots.
  EXPECT_EQ(CountInMap(156), 0);
  // Nothing selected: no arrow.
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  DrawFresh();
  EXPECT_EQ(CountInMap(157), 0);
  EXPECT_EQ(CountInMap(159), 0);
  b.Invalidate();
}

// A power station's and a shield generator's reach (1536 at the first stage): yellow 4 x 4 dots
// every 64 of the 2048 angle steps, 32 round the building in the middle of the view. The view
// turns a map offset (dx, dy) into 8 pixels across per 64 of dx - dy, so the dot at angle a lies
// 192 (sin a + cos a) = 271.5 sin(a + 45 degrees) pixels from the middle across: the three dots
// nearest a + 45 = 90 degrees and the three nearest 270 (beyond 256, half the 512-pixel map area)
// fall outside the view, and 26 dots (416 pixels) show.
TEST_F(PadOverlayTest, PowerStationAndShieldShowTheirReach) {
  Building& b = kal.buildings[0][5];
  for (UBYTE type : {BCID_POWERSTATION, BCID_SHIELD}) {
    b.Thing::Init(TT_BUILDING, point, 0, 5);
    b.type = type;
    b.stage = 0;
    ifcPls.OpenPad(PAD_BUILDING, &b);
    DrawFresh();
    EXPECT_EQ(CountInMap(156), 26 * 16) << int(type);
  }
  b.Invalidate();
}

// F shows the turf of the player's own creature: a circle of 32 green dots round the turf's centre,
// and a dotted line to it from a creature that stands outside.
TEST_F(PadOverlayTest, FShowsTheTurfOfTheOwnCreature) {
  Creature& c = MakeCreature(7, 0, point);
  c.SetTurf(point);
  ifcPls.OpenPad(PAD_CREATURE, &c);
  DrawFresh();
  EXPECT_EQ(CountInMap(120), 0) << "only while F is held";
  _lqKeyOn[33] = 1;
  DrawFresh();
  EXPECT_EQ(CountInMap(120), 32 * 16);
  // Outside its turf, the line's dots join the circle.
  const SLONG range = c.TurfRange();
  c.loc = point + XY(SWORD(range + 512), 0);
  DrawFresh();
  EXPECT_GT(CountInMap(120), 32 * 16);
  // Another player's creature shows nothing.
  Creature& theirs = MakeCreature(8, 1, point);
  theirs.SetTurf(point);
  ifcPls.OpenPad(PAD_CREATURE, &theirs);
  DrawFresh();
  EXPECT_EQ(CountInMap(120), 0);
}

// The captions' formats come from the text table, which is data: only "%d", "%s" and "%%" are
// filled in, everything else stands as written, and the result always fits.
TEST(FormatTableTextTest, FillsOnlyNumbersAndTexts) {
  struct Case {
    const char* format;
    std::vector<TableArg> args;
    size_t size;
    const char* want;
  };
  const Case cases[] = {
      {"Group: %d\nspecialists: %d", {TableArg(SLONG(12)), TableArg(SLONG(3))}, 64, "Group: 12\nspecialists: 3"},
      {"%s %d", {TableArg("Farm"), TableArg(SLONG(2))}, 64, "Farm 2"},
      {"%s\n%d%%", {TableArg("Dinocrab"), TableArg(SLONG(75))}, 64, "Dinocrab\n75%"},
      {"%n%x %s %d %d", {TableArg(SLONG(1)), TableArg(SLONG(2))}, 64, "%n%x 1 2 %d"},
      {"%s", {TableArg(static_cast<const CBYTE*>(nullptr))}, 64, ""},
      {"abcdefgh", {}, 5, "abcd"},
      {"%d", {TableArg(SLONG(-123456))}, 4, "-12"},
      {nullptr, {}, 8, ""},
      {"50%", {}, 8, "50%"},
  };
  for (const Case& c : cases) {
    CBYTE out[64];
    std::memset(out, 'Z', sizeof out);
    switch (c.args.size()) {
      case 0: FormatTableText(out, c.size, c.format, {}); break;
      case 1: FormatTableText(out, c.size, c.format, {c.args[0]}); break;
      default: FormatTableText(out, c.size, c.format, {c.args[0], c.args[1]}); break;
    }
    EXPECT_STREQ(out, c.want) << (c.format ? c.format : "(null)");
    EXPECT_EQ(out[c.size < sizeof out ? c.size : 0], c.size < sizeof out ? 'Z' : out[0]) << "nothing past the buffer";
  }
}

// The architect's foundation outline: glass over the site's tile, a 2 x 2 block reaching north and
// west of it, or the 3 x 3 block round it; any other size the site's tile alone.
TEST_F(PadOverlayTest, FoundationOutlinesCoverTheirBlock) {
  struct Case {
    UBYTE size;
    std::vector<XY> covered, clear;
  };
  const Case cases[] = {
      {1, {XY(0, 0)}, {XY(-256, 0), XY(0, -256), XY(256, 0)}},
      {2, {XY(0, 0), XY(0, -256), XY(-256, -256), XY(-256, 0)}, {XY(256, 0), XY(0, 256), XY(256, -256)}},
      {3,
       {XY(0, 0), XY(0, -256), XY(256, -256), XY(256, 0), XY(256, 256), XY(0, 256), XY(-256, 256), XY(-256, 0),
        XY(-256, -256)},
       {XY(512, 0), XY(0, -512), XY(-512, 0)}},
      {4, {XY(0, 0)}, {XY(-256, 0), XY(256, 256), XY(-256, -256)}},
  };
  // Glass mixes through the ghost table: every mix made 99, so covered pixels show.
  std::vector<UBYTE> keptGhost(&_ghost_table[0][0], &_ghost_table[0][0] + sizeof _ghost_table);
  std::memset(_ghost_table, 99, sizeof _ghost_table);
  for (const Case& c : cases) {
    std::fill(work.begin(), work.end(), UBYTE(0));
    setup_vecs(work.data() + 128, nullptr, 640, 512, 480);
    WindowPad::DrawPolyFoundation(point, c.size, 15);
    setup_vecs(work.data(), nullptr, 640, 640, 480);
    auto at = [&](XY d) {
      SLONG sx, sy;
      mapxy_to_screenxy(&sx, &sy, SWORD(point.x + d.x), SWORD(point.y + d.y));
      return At(128 + sx, sy);
    };
    for (const XY& d : c.covered) EXPECT_NE(at(d), 0) << int(c.size) << ": " << d.x << ", " << d.y;
    for (const XY& d : c.clear) EXPECT_EQ(at(d), 0) << int(c.size) << ": " << d.x << ", " << d.y;
  }
  std::memcpy(_ghost_table, keptGhost.data(), keptGhost.size());
}

}  // namespace
