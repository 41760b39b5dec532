// A player's base on the first campaign level, played through the real screens and turns: the
// title's Single Player, the level select, the landing, the architect picked by his key, each
// building chosen in the palette and ordered with a click on a green site, and the turns until it
// stands. Also the testing aid that starts straight at a later level's select.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "campaign_fixture.h"
#include "planetside_fixture.h"
#include "kal/display/font.h"
#include "kal/screens/palette.h"
#include "kal/screens/requester.h"
#include "kal/state/eventhelp.h"
#include "kal/screens/windowpad.h"
#include "kal/display/mapdisplay.h"
#include "kal/sim/building.h"
#include "kal/sim/plspec.h"
#include "platform/devices/vga.h"
#include "platform/host/host.h"
#include "tests/kal/sim/team_fixture.h"
#include "tools/lib/colour_data.h"
#include "tools/lib/screens_data.h"
#include "tests/support/placeholder_data.h"
#include "tests/kal/support/scan_codes.h"

namespace {

class BuildPathTest : public screenstest::CampaignFixture {
 protected:
  teamfix::NameTable names;  // the crew's names, as the text table gives them
  void SetUp() override {
    CampaignFixture::SetUp();
    if (HasFatalFailure()) return;
    // The side panel's picture and sprites, and the game's palette for the panel's picture.
    ASSERT_TRUE(testsupport::writeScreensData(root));
    ASSERT_TRUE(tools::writeColourData(root));
    // The panel's texts in a font of plain blocks, so that the goop number can be found.
    std::memcpy(keptFonts, font_info, sizeof keptFonts);
    font.Build();
    for (int f = 0; f < 5; ++f) FontInitialize(&font_info[f], &font.set, nullptr, nullptr);
  }
  void TearDown() override {
    CampaignFixture::TearDown();
    std::memcpy(font_info, keptFonts, sizeof keptFonts);
    font.Free();
  }
  screenstest::FixtureFont font;
  FontInfo keptFonts[NUM_GAME_FONTS];
  UBYTE At(int x, int y) const { return _lqDisplay.WScreen[y * 640 + x]; }
  Player& Me() { return kal.players[localPlayer]; }
  PlSpec* Member(UBYTE cls) {
    for (PlSpec& s : kal.team[localPlayer])
      if (s.Valid() && s.SpecClass() == cls) return &s;
    return nullptr;
  }
  // Frames until the team member stands on the planet ready for orders (or a limit).
  bool RunUntilLanded(PlSpec* s, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (s->Valid() && (s->flags & PLSF_ON_PLANET) && s->IsActionAbortable() && s->mode == PLSM_WAITING) return true;
      MainLoopFrame();
    }
    return false;
  }
  // The first green foundation site of the type around the point, as a player finds one by moving
  // the pointer: explored ground that the foundation test accepts.
  XY GreenSiteNear(XY at, UBYTE type) {
    const UBYTE size = foundationSizes[type];
    for (SLONG r = 2; r < 24; ++r)
      for (SLONG dy = -r; dy <= r; ++dy)
        for (SLONG dx = -r; dx <= r; ++dx) {
          if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
          const XY cursor(SWORD(at.x + dx * 256), SWORD(at.y + dy * 256));
          const XY site = cursor.FoundationSiteAt(size);
          const GridTile* g = site.GridtileAt();
          if (g && g->explored && !site.IsFoundationSiteWrong(size, type)) return cursor;
        }
    return XY(0, 0);
  }
  // With the palette's type chosen, a click on the map at a good site for it near the architect:
  // the order goes out with the click and reaches the turn a few frames on, when he takes the job.
  void ClickOnSiteFor(PlSpec* arch, UBYTE type) {
    const XY cursor = GreenSiteNear(arch->loc, type);
    ASSERT_FALSE(cursor == XY(0, 0));
    mapDisplay.thing = nullptr;
    mapDisplay.cursor = cursor;
    MoveTo(400, 240);
    Button(true);
    MainLoopFrame();
    Button(false);
    for (int i = 0; i < 10 && !arch->ifc.go; ++i) MainLoopFrame();
    ASSERT_TRUE(arch->ifc.go);
    EXPECT_EQ(arch->ifc.builder.object, SBYTE(type));
  }
  // The palette row that offers the building type, scrolled into view with the palette's arrows.
  int PaletteRowShowing(UBYTE type) {
    for (int tries = 0; tries < 20; ++tries) {
      for (int r = 0; r < 4; ++r) {
        const int i = ifcPls.actionPalette.top[ifcPls.actionPalette.mode] + r;
        if (i < ifcPls.actionPalette.listSize && ifcPls.actionPalette.mapTo[i] == type) return r;
      }
      Click(88, 193);  // down
    }
    return -1;
  }
  Building* BuildingOf(UBYTE type) {
    for (Building& b : kal.buildings[localPlayer])
      if (b.Valid() && b.type == type) return &b;
    return nullptr;
  }
  // The work screen's left panel as a picture, through the palette the screen shows.
  void DumpPanel(const std::string& path) {
    pc::vga::Frame f;
    const std::vector<UBYTE> pal = coretest::readHostFile(root + "/data/main.pal");
    ASSERT_EQ(pal.size(), 768u);
    std::memcpy(f.palette, pal.data(), 768);
    f.graphics = true;
    f.width = mapDisplay.leftEdge > 0 ? mapDisplay.leftEdge : 128;
    f.height = 480;
    f.pixels.assign(size_t(f.width) * 480, 0);
    for (int y = 0; y < 480; ++y)
      std::memcpy(f.pixels.data() + size_t(y) * f.width, _lqDisplay.WScreen + y * 640, size_t(f.width));
    ASSERT_TRUE(pc::writePng(path, f));
  }
};

// The crew's ability sets each building's price; the architect walks, levels, tosses the pellet
// (paying then) and hammers until the building stands. Mine, power station and solar panel are
// what a base may build in order at the first level: each needs the one before.
TEST_F(BuildPathTest, TheArchitectBuildsThePalettesBuildingsOneByOne) {
  LandOnTheFirstPlanet();
  if (HasFatalFailure()) return;
  mapDisplay.leftEdge = 128;  // the side panel, as the map view (not drawn here) lays it out
  ASSERT_EQ(Me().techLevel, 0);
  ASSERT_EQ(Me().teamNum, 2);  // architect and scientist at the first level
  PlSpec* arch = Member(CLASS_ARCHITECT);
  ASSERT_NE(arch, nullptr);
  ASSERT_TRUE(RunUntilLanded(arch, 2000));
  const SLONG ability = Me().theShip.crew[arch->crewIDX].ability;

  Key(K_1);  // the architect into the pad; his palette opens
  ASSERT_EQ(MainInterfacePad::activeThing, arch);
  ASSERT_TRUE(ifcPls.actionPalette.active);
  ASSERT_EQ(ifcPls.actionPalette.mode, PSM_BUILDINGS);
  // The palette slides out over three frames before it takes a click.
  for (int i = 0; i < 5 && !ifcPls.actionPalette.open; ++i) MainLoopFrame();
  ASSERT_TRUE(ifcPls.actionPalette.open);

  const UBYTE order[3] = {BCID_MINE, BCID_POWERSTATION, BCID_SOLAR};
  SLONG spent = 0;
  for (UBYTE type : order) {
    SCOPED_TRACE(int(type));
    ASSERT_TRUE(Me().theBase.IsBuildable(type));
    const int row = PaletteRowShowing(type);
    ASSERT_GE(row, 0);
    Click(95, 216 + 32 * row + 16);
    ASSERT_EQ(ifcPls.actionPalette.GetSelected(), SBYTE(type));
    ClickOnSiteFor(arch, type);
    if (HasFatalFailure()) return;

    Building* b = nullptr;
    int turns = 0;
    for (; turns < 3000 && !(b = BuildingOf(type)); ++turns) MainLoopFrame();
    ASSERT_NE(b, nullptr) << "no building after " << turns << " turns";
    // The goop was paid as the pellet flew: the building's price less twice his ability, from
    // the goop the base landed with (what the mine makes is counted apart).
    spent += buildingGoopCost[type] - 2 * ability;
    EXPECT_EQ(SLONG(Me().theBase.startingGoop), 2000 - spent);
    for (; turns < 3000 && !b->IsBuilt(); ++turns) MainLoopFrame();
    ASSERT_TRUE(b->IsBuilt()) << "not finished after " << turns << " turns";
    EXPECT_EQ(int(Me().theBase.builtStuff[type]), 1);
    // Back at the finished building he ends the job, and the palette's choice is cleared.
    for (; turns < 3000 && arch->ifc.go; ++turns) MainLoopFrame();
    EXPECT_EQ(arch->ifc.go, 0);
    EXPECT_EQ(ifcPls.actionPalette.GetSelected(), -1);
  }
  EXPECT_EQ(int(Me().theBase.numBuildings), 3);

  // The goop meter as the last frame drew it (a frame draws after its turn). The number is the
  // landing goop and the store together, right-aligned to end at x 113 on rows 134 to 141, each
  // block glyph 3 pixels wide: "1134" (750 + 384 in this game) covers x 102 to 113. The gauge
  // fills 17 * store / capacity rows of the dot's 17 from y 151 up (384 of 600: 10 rows, y 142
  // to 151); column 48, the dot's middle, shows the glow ring at y 134, 135 and 151 and the
  // dark disc above the gauge (y 136 to 141 here) in the outline colour.
  const TheBase& base = Me().theBase;
  const std::string number = std::to_string(base.Goop());
  const int left = 114 - 3 * int(number.size());
  const UBYTE pen = UBYTE(font_info[3].PenColour), outline = UBYTE(font_info[3].OutlineColour);
  ASSERT_NE(pen, outline);
  for (int y = 134; y < 142; ++y) {
    EXPECT_NE(At(left - 1, y), pen) << y;
    for (int x = left; x < 114; ++x) EXPECT_EQ(At(x, y), pen) << x << ", " << y;
    EXPECT_NE(At(114, y), pen) << y;
  }
  const int64_t store = base.goop, capacity = base.goopCapacity;  // copies of packed fields
  ASSERT_GT(capacity, 0);
  const int rows = std::min<int>(17, int(17 * store / capacity));
  ASSERT_GT(rows, 0);
  for (int y = 134; y <= 152; ++y) {
    const bool ring = y <= 135 || y >= 151;
    const bool gauge = y >= 152 - rows && y <= 151;
    EXPECT_EQ(At(48, y), ring || gauge ? pen : outline) << "column 48, y " << y;
  }
  DumpPanel(root + "/panel.png");
  EXPECT_TRUE(std::filesystem::exists(root + "/panel.png"));
}

// The palette slides out over three frames, and only once it is out do its rows take clicks: a
// click where its first row will stand, made while it slides, is the Ethereal scope's under it (the
// scope's help: y 232 is above the scope's briefing part) and chooses nothing. Once the palette is
// out the same click chooses the row (the mine, first of the list at the first level), and the
// next click on the map is the build order.
TEST_F(BuildPathTest, AClickWhereThePaletteSlidesOutIsTheScopesUntilItIsOut) {
  LandOnTheFirstPlanet();
  if (HasFatalFailure()) return;
  mapDisplay.leftEdge = 128;
  PlSpec* arch = Member(CLASS_ARCHITECT);
  ASSERT_NE(arch, nullptr);
  ASSERT_TRUE(RunUntilLanded(arch, 2000));
  request.Invalidate();
  Key(K_1);
  PaletteSelector& palette = ifcPls.actionPalette;
  ASSERT_TRUE(palette.active);
  ASSERT_FALSE(palette.open);
  ASSERT_EQ(palette.mapTo[0], BCID_MINE);
  kal.evHelp.eventLog[EVH_ESCOPE] = 0;
  Click(95, 216 + 16);
  EXPECT_FALSE(palette.open);  // still on its way out
  EXPECT_EQ(palette.GetSelected(), -1);
  EXPECT_TRUE(kal.evHelp.eventLog[EVH_ESCOPE]);
  request.Invalidate();
  for (int i = 0; i < 4 && !palette.open; ++i) MainLoopFrame();
  ASSERT_TRUE(palette.open);
  Click(95, 216 + 16);
  EXPECT_EQ(palette.GetSelected(), SBYTE(BCID_MINE));
  request.Invalidate();
  // The click on the map that follows orders the mine.
  ClickOnSiteFor(arch, BCID_MINE);
}

// SOLTARIX_START=level:<n> past the first level: the player has the crew the first level gave,
// and the planet set-up lands his team (architect, scientist and, from the second level, farmer).
TEST_F(BuildPathTest, TheStartSettingLandsTheTeamOfALaterLevel) {
  kal.players[localPlayer].ControlType = 2;
  ASSERT_EQ(StartLevelSelect("level:1"), 1);
  ASSERT_EQ(currentIFC, &ifcLevel);
  int crew = 0;
  for (const Specialist& s : Me().theShip.crew) crew += s.Valid() ? 1 : 0;
  EXPECT_EQ(crew, 20);
  ConfirmLevelAndLand();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Me().techLevel, 1);
  ASSERT_EQ(Me().teamNum, 3);
  ASSERT_NE(Member(CLASS_ARCHITECT), nullptr);
  ASSERT_NE(Member(CLASS_SCIENTIST), nullptr);
  ASSERT_NE(Member(CLASS_FARMER), nullptr);
  ASSERT_TRUE(RunUntilLanded(Member(CLASS_ARCHITECT), 2000));
  for (int i = 0; i < 200; ++i) MainLoopFrame();
  EXPECT_EQ(currentIFC, &ifcPls);
  EXPECT_FALSE(KalGame::WonHere());
  EXPECT_TRUE(Me().Valid());
}

}  // namespace
