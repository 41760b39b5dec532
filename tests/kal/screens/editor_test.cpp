// Tests of the level editor driven by the virtual mouse and keyboard: placing, moving, linking,
// editing and deleting items with the exact item records that result, the planet panel's fields
// and their limits, the flag areas, saving a level (the header compared with one built by hand)
// and loading it back, a level made in the editor loaded for play, the map drawing, and the
// mended faults (name tables and links read only within their ranges).
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "kal/core/control.h"
#include "kal/display/assets.h"
#include "kal/screens/helpers.h"
#include "kal/core/packet.h"
#include "kal/state/kalgame.h"
#include "kal/state/savegame.h"
#include "kal/screens/editor.h"
#include "kal/screens/genplanet.h"
#include "kal/world/planet.h"
#include "newmylib/gadgets.h"
#include "platform/bios/mouse.h"
#include "platform/devices/keyboard.h"
#include "screens_fixture.h"
#include "tests/kal/world/fixtures.h"
#include "kal/app/turn.h"
#include "kal/ceditor/compdev.h"
#include "kal/ceditor/compeditor.h"
#include "tests/support/placeholder_data.h"
#include "tools/lib/personality_data.h"

namespace {

using screenstest::FrontEndScreenTest;

constexpr UBYTE kDel = 0x53;  // sent with the extended prefix
constexpr UBYTE kLCtrl = 0x1D;

bool Same(const Stuff& a, const Stuff& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Show(const Stuff& s) {
  return "{" + std::to_string(s.loc.x) + "," + std::to_string(s.loc.y) + " t" + std::to_string(s.type) + " " +
         std::to_string(s.b5) + " " + std::to_string(s.b6) + " " + std::to_string(s.b7) + "}";
}

#define EXPECT_STUFF(actual, ...)                                                              \
  do {                                                                                         \
    const Stuff want_ = __VA_ARGS__;                                                           \
    EXPECT_TRUE(Same(actual, want_)) << "got " << Show(actual) << " want " << Show(want_);    \
  } while (0)

class EditorTest : public FrontEndScreenTest {
 protected:
  // Leaves the editor and loads the custom level it saved as a game to play, as the custom
  // screen does.
  void LeaveAndLoadForPlay(SWORD level) {
    ifcEditor.PullOut();
    fixtures::ResetWorld(1);
    control.Flags.Clear(GF_CONQUEST);
    std::string why;
    UBYTE ok = 0;
    Quiet([&] { ok = LoadLevelForPlay(level, why); });
    ASSERT_TRUE(ok) << why;
  }
  void SetUp() override {
    const TqDisplayStruct& d = _lqDisplay;
    keptWindow_ = {d.GraphicsWindowX, d.GraphicsWindowY, d.GraphicsWindowWidth, d.GraphicsWindowHeight};
    FrontEndScreenTest::SetUp();
    ASSERT_TRUE(testsupport::writeEditorData(root));
    std::filesystem::create_directories(std::filesystem::path(root) / "levels");
    fixtures::ResetWorld(1);
    generated_.Keep();
    for (Player& p : kal.players) p.ControlType = 2;
    MyGadgetsResetState();
    control.Flags.bits = 0;
    kal.planet = ::planet;
    std::memset(static_cast<void*>(kal.planet.stuff), 0, sizeof kal.planet.stuff);
    ifcEditor.level.levelNumber = 1;
    ifcEditor.level.mapType = MAPTYPE_CONQUEST;
    std::memset(ifcEditor.level.compPlayers, 0, 3);
    ifcEditor.editStuffMode = E_STUFF_MODE_NORMAL;
    ifcEditor.stuffBeingEdited = -1;
    ifcEditor.newStuff = Stuff{};
    ifcEditor.closestStuff = NO_STUFF;
    ifcEditor.draggedLastTurn = 0;
    ifcEditor.circularWarning = 0;
    ifcEditor.drawZoneInfo = 1;
    ifcEditor.currentSpecies = 0;
    testing::internal::CaptureStdout();
    ifcEditor.PlugIn();
    testing::internal::GetCapturedStdout();
    MoveTo(600, 460);
  }
  void TearDown() override {
    if (currentIFC == &ifcEditor) ifcEditor.PullOut();
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    control.Flags.bits = 0;
    generated_.Restore();
    FrontEndScreenTest::TearDown();
    LqScreenSetGraphicsWindow(keptWindow_[0], keptWindow_[1], ULONG(keptWindow_[2]), ULONG(keptWindow_[3]));
  }
  static void Right(bool down) {
    pc::mouse::hostButton(1, down);
    Settle();
  }
  // A click on a held button: pressed for one frame, let go, and acting on the release.
  void Click(int x, int y, bool right = false) {
    MoveTo(x, y);
    right ? Right(true) : Button(true);
    Frame();
    right ? Right(false) : Button(false);
    Frame();
  }
  void Clicks(int n, int x, int y, bool right = false) {
    for (int i = 0; i < n; ++i) Click(x, y, right);
  }
  void Key(UBYTE code) {
    Tap(code);
    Frame();
  }
  // A grey key pressed and let go: the frame reads the key's last byte.
  void ExtendedKey(UBYTE code) {
    pc::keyboard::pressKey(code, true);
    Settle();
    pc::keyboard::releaseKey(code, true);
    Settle();
    Frame();
  }
  // The pointer over tile (tx, ty) of the map picture.
  void OverTile(int tx, int ty) { MoveTo(384 + tx, ty); }
  void Quiet(auto call) {
    testing::internal::CaptureStdout();
    call();
    said = testing::internal::GetCapturedStdout();
  }
  // Chooses the item nearest the pointer for the item controls.
  void EditItemAt(int tx, int ty) {
    if (ifcEditor.editStuffMode != E_STUFF_MODE_EDIT) Click(545, 25);
    OverTile(tx, ty);
    Button(true);
    Frame();
    Button(false);
    Frame();
  }

  // n presses of an item-panel row's down button (negative n: of its up button).
  void Row(int row, int n, bool right = false) { Clicks(n < 0 ? -n : n, n < 0 ? 517 : 389, row + 5, right); }

  fixtures::GeneratedWorld generated_;
  std::array<SLONG, 4> keptWindow_{};
  std::string said;
  Stuff* const stuff = kal.planet.stuff;
};

// Rows of the item panel: down button at x 384, up at x 512.
constexpr int kType = 144, kSpecies = 160, kSize = 176, kScore = 192, kOwner = 208;

// ---- placing -----------------------------------------------------------------------------------

TEST_F(EditorTest, KeysPlaceForestsAndOnceGeneratedHerdsAndMinerals) {
  OverTile(10, 20);
  Key(0x21);  // F
  EXPECT_STUFF(stuff[0], {XY(2560, 5120), STUFF_FOREST, FOREST_BY_TERRAIN, 4, 10});
  // Herds and minerals wait for a generated planet.
  OverTile(100, 5);
  Key(0x23);  // H
  Key(0x32);  // M
  EXPECT_EQ(stuff[1].type, STUFF_NOTHING);
  ifcEditor.level.generated = 1;
  ifcEditor.currentSpecies = 3;
  stuff[1].b5 = 0x40;  // what the slot's last herd (owner 2) left in the owner bits
  Key(0x23);
  EXPECT_STUFF(stuff[1], {XY(25600, 1280), STUFF_HERD, UBYTE(4 << 5 | 3), 4, 10});
  OverTile(127, 127);
  Key(0x32);
  EXPECT_STUFF(stuff[2], {XY(32512, 32512), STUFF_MINERALS, 0, 4, 10});
  // Left of the map's edge nothing is placed.
  MoveTo(384, 50);
  Key(0x21);
  EXPECT_EQ(stuff[3].type, STUFF_NOTHING);
}

TEST_F(EditorTest, NewModePlacesTheMadeItemOncePerPress) {
  Click(545, 40);  // the new toggle
  ASSERT_EQ(ifcEditor.editStuffMode, E_STUFF_MODE_NEW);
  Row(kType, -2);  // up twice: nothing, forest, herd
  Row(kSpecies, -5);
  Row(kSize, -3);
  Row(kScore, -2, true);  // right: by ten
  Row(kOwner, -1);
  EXPECT_STUFF(ifcEditor.newStuff, {XY(0, 0), STUFF_HERD, UBYTE(1 << 5 | 5), 20, 3});
  OverTile(64, 64);
  Button(true);
  Frame();
  OverTile(70, 64);
  Frame();  // still the same press
  Button(false);
  Frame();
  EXPECT_STUFF(stuff[0], {XY(16384, 16384), STUFF_HERD, UBYTE(1 << 5 | 5), 20, 3});
  EXPECT_EQ(stuff[1].type, STUFF_NOTHING);
  Button(true);
  Frame();
  Button(false);
  Frame();
  EXPECT_STUFF(stuff[1], {XY(17920, 16384), STUFF_HERD, UBYTE(1 << 5 | 5), 20, 3});
  // A press beside the map places nothing.
  MoveTo(520, 64);
  Button(true);
  Frame();
  Button(false);
  Frame();
  EXPECT_EQ(stuff[2].type, STUFF_NOTHING);
}

// ---- moving, deleting ---------------------------------------------------------------------------

TEST_F(EditorTest, TheRightButtonDragsTheNearestItem) {
  stuff[5] = Stuff{XY(20 * 256, 20 * 256), STUFF_FOREST, 2, 0, 7};
  // Nothing has come near the pointer since it entered the map: nothing moves.
  OverTile(100, 100);
  Right(true);
  Frame();
  OverTile(90, 90);
  Frame();
  Right(false);
  Frame();
  EXPECT_STUFF(stuff[5], {XY(5120, 5120), STUFF_FOREST, 2, 0, 7});
  // Within 24 tiles the item is taken and follows the pointer while the button is held.
  OverTile(22, 21);
  Frame();
  EXPECT_EQ(ifcEditor.closestStuff, 5);
  Right(true);
  Frame();
  EXPECT_STUFF(stuff[5], {XY(22 * 256, 21 * 256), STUFF_FOREST, 2, 0, 7});
  OverTile(50, 60);
  Frame();
  EXPECT_STUFF(stuff[5], {XY(50 * 256, 60 * 256), STUFF_FOREST, 2, 0, 7});
  // Off the map picture the drag waits.
  MoveTo(600, 60);
  Frame();
  OverTile(120, 120);  // nothing within 24 tiles, but the last nearest item stays chosen
  Frame();
  EXPECT_STUFF(stuff[5], {XY(50 * 256, 60 * 256), STUFF_FOREST, 2, 0, 7});
  Right(false);
  Frame();
  EXPECT_EQ(ifcEditor.draggedLastTurn, 0);
}

TEST_F(EditorTest, DelRemovesTheNearestItemAndCtrlDelClearsAll) {
  stuff[0] = Stuff{XY(10 * 256, 10 * 256), STUFF_HERD, UBYTE(2 << 5 | 7), 30, 12};
  stuff[1] = Stuff{XY(40 * 256, 10 * 256), STUFF_BUILDING, 3, 0x12, 50};
  OverTile(38, 12);
  ExtendedKey(kDel);
  EXPECT_STUFF(stuff[1], {XY(0, 0), STUFF_NOTHING, 3, 0x12, 50});
  EXPECT_STUFF(stuff[0], {XY(2560, 2560), STUFF_HERD, UBYTE(2 << 5 | 7), 30, 12});
  Press(kLCtrl);
  pc::keyboard::pressKey(kDel, true);
  Settle();
  Frame();
  pc::keyboard::releaseKey(kDel, true);
  Release(kLCtrl);
  for (int i = 0; i < MAX_STUFF; ++i) {
    EXPECT_EQ(stuff[i].type, STUFF_NOTHING);
    EXPECT_EQ(stuff[i].b6, 0xFF);
    EXPECT_EQ(stuff[i].b7, 0);
  }
  EXPECT_STUFF(stuff[0], {XY(0, 0), STUFF_NOTHING, UBYTE(2 << 5), 0xFF, 0});
  EXPECT_STUFF(stuff[1], {XY(0, 0), STUFF_NOTHING, 0, 0xFF, 0});
}

// ---- linking ----------------------------------------------------------------------------------

TEST_F(EditorTest, TheLeftButtonLinksZonesAndFlagsLoops) {
  stuff[0] = Stuff{XY(30 * 256, 30 * 256), STUFF_EZDINO, 40, 0xFF, 5};
  stuff[1] = Stuff{XY(60 * 256, 30 * 256), STUFF_EZFROG, 50, 0xFF, 6};
  // Press on zone 0, drag onto zone 1: 0 leads to 1.
  OverTile(30, 30);
  Button(true);
  Frame();
  OverTile(60, 31);
  Frame();
  Button(false);
  Frame();
  EXPECT_STUFF(stuff[0], {XY(7680, 7680), STUFF_EZDINO, 40, 1, 5});
  EXPECT_EQ(ifcEditor.circularWarning, 0);
  // And 1 back to 0: a loop, allowed but flagged.
  Button(true);
  Frame();
  OverTile(31, 30);
  Frame();
  Button(false);
  Frame();
  EXPECT_STUFF(stuff[1], {XY(15360, 7680), STUFF_EZFROG, 50, 0, 6});
  EXPECT_EQ(ifcEditor.circularWarning, 1);
  // A press and release on zone 0 clears its link, and the loop is gone.
  Button(true);
  Frame();
  Button(false);
  Frame();
  EXPECT_STUFF(stuff[0], {XY(7680, 7680), STUFF_EZDINO, 40, 0xFF, 5});
  EXPECT_EQ(ifcEditor.circularWarning, 0);
}

// A right drag of a herd that goes on with the left button alone links nothing: the herd's
// study value stays.
TEST_F(EditorTest, ADragOfAnotherItemNeverBecomesALink) {
  stuff[0] = Stuff{XY(30 * 256, 30 * 256), STUFF_HERD, UBYTE(4 << 5 | 1), 55, 8};
  stuff[1] = Stuff{XY(80 * 256, 30 * 256), STUFF_EZDINO, 0, 0xFF, 4};
  OverTile(30, 30);
  Right(true);
  Frame();
  Button(true);
  Right(false);
  OverTile(80, 30);
  Frame();
  Button(false);
  Frame();
  EXPECT_STUFF(stuff[0], {XY(7680, 7680), STUFF_HERD, UBYTE(4 << 5 | 1), 55, 8});
  EXPECT_STUFF(stuff[1], {XY(20480, 7680), STUFF_EZDINO, 0, 0xFF, 4});
}

// A link that does not lead to a zone is dropped each frame; one outside the item table is not
// followed (it used to be read as an item index).
TEST_F(EditorTest, LinksThatLeadNowhereAreDropped) {
  stuff[0] = Stuff{XY(256, 256), STUFF_EZBIOMASS, 0, 3, 5};   // to a forest
  stuff[1] = Stuff{XY(512, 256), STUFF_EZBIRD, 0, 0x50, 5};   // to item 80
  stuff[2] = Stuff{XY(768, 256), STUFF_EZMULE, 0, 0x81, 5};   // to -127
  stuff[3] = Stuff{XY(1024, 256), STUFF_FOREST, 0, 7, 5};     // not a zone: its byte stays
  stuff[4] = Stuff{XY(1280, 256), STUFF_EZTEMPLE, 0, 0, 5};   // to zone 0: kept
  Frame();
  EXPECT_EQ(stuff[0].b6, 0xFF);
  EXPECT_EQ(stuff[1].b6, 0xFF);
  EXPECT_EQ(stuff[2].b6, 0xFF);
  EXPECT_EQ(stuff[3].b6, 7);
  EXPECT_EQ(stuff[4].b6, 0);
}

TEST_F(EditorTest, IsCircularFollowsOnlyLinksWithinTheTable) {
  // 0 -> 1 -> 2 -> 1: a loop that never comes back to 0.
  stuff[0] = Stuff{XY(0, 0), STUFF_EZDINO, 0, 1, 1};
  stuff[1] = Stuff{XY(0, 0), STUFF_EZDINO, 0, 2, 1};
  stuff[2] = Stuff{XY(0, 0), STUFF_EZDINO, 0, 1, 1};
  stuff[3] = Stuff{XY(0, 0), STUFF_EZDINO, 0, 0x7F, 1};
  testing::internal::CaptureStdout();
  EXPECT_EQ(ifcEditor.IsCircular(0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Did loop in IFCEditor::IsCircular more than 64 times.\n");
  EXPECT_EQ(ifcEditor.IsCircular(1), 1);
  EXPECT_EQ(ifcEditor.IsCircular(3), 0);
  EXPECT_EQ(ifcEditor.IsCircular(64), 0);
}

// ---- editing items -------------------------------------------------------------------------

TEST_F(EditorTest, ItemControlsKeepEachFieldWithinItsRange) {
  stuff[0] = Stuff{XY(10 * 256, 10 * 256), STUFF_HERD, UBYTE(3 << 5 | 22), 115, 254};
  EditItemAt(10, 10);
  ASSERT_EQ(ifcEditor.stuffBeingEdited, 0);
  Row(kSpecies, -4);  // stops at 24
  Row(kOwner, -3);    // stops at 4 (independent)
  Row(kScore, -1, true);
  Row(kSize, -3);
  EXPECT_STUFF(stuff[0], {XY(2560, 2560), STUFF_HERD, UBYTE(4 << 5 | 24), 120, 255});
  Row(kSpecies, 1, true);  // right: ten down
  Row(kScore, 3);
  EXPECT_STUFF(stuff[0], {XY(2560, 2560), STUFF_HERD, UBYTE(4 << 5 | 14), 117, 255});

  stuff[1] = Stuff{XY(60 * 256, 10 * 256), STUFF_BUILDING, 12, 0x21, 95};
  EditItemAt(60, 10);
  ASSERT_EQ(ifcEditor.stuffBeingEdited, 1);
  Row(kSpecies, -3);  // building type stops at 13
  Row(kSize, -2);     // stage stops at 2
  Row(kScore, -2);    // points by 5, up to 100
  Row(kOwner, -2);    // owner stops at 3
  EXPECT_STUFF(stuff[1], {XY(15360, 2560), STUFF_BUILDING, 13, 0x32, 100});

  stuff[2] = Stuff{XY(100 * 256, 10 * 256), STUFF_EZCRAB, 240, 0xFF, 127};
  EditItemAt(100, 10);
  Row(kSpecies, -2, true);  // score: 250, then 255
  Row(kSize, -3);           // size stops at 128
  EXPECT_STUFF(stuff[2], {XY(25600, 2560), STUFF_EZCRAB, 255, 0xFF, 128});
  // Type steps skip the guard point, stop at the ends and clear the species bits.
  Row(kType, 2);
  EXPECT_STUFF(stuff[2], {XY(25600, 2560), STUFF_EZBIOMASS, 224, 0xFF, 128});
  Row(kType, 1);
  EXPECT_EQ(stuff[2].type, STUFF_BUILDING);
  Row(kType, -1);
  EXPECT_EQ(stuff[2].type, STUFF_EZBIOMASS);
  Row(kType, -8);
  EXPECT_EQ(stuff[2].type, STUFF_EZTEMPLE);
  Row(kType, 14);
  EXPECT_EQ(stuff[2].type, STUFF_NOTHING);
}

// The low ends of every item row, forests' own limits, and the rows that ignore an item kind or
// the right button.
TEST_F(EditorTest, ItemControlsStopAtTheirLowEndsAndLeaveOtherKindsAlone) {
  stuff[0] = Stuff{XY(10 * 256, 10 * 256), STUFF_FOREST, 9, 0, 1};
  EditItemAt(10, 10);
  ASSERT_EQ(ifcEditor.stuffBeingEdited, 0);
  Row(kSpecies, -4);  // forest species stop at 11
  Row(kSize, 2);      // trees stop at 0
  Row(kScore, -1);    // no score for a forest
  Row(kOwner, -1);    // nor an owner
  EXPECT_STUFF(stuff[0], {XY(2560, 2560), STUFF_FOREST, 11, 0, 0});
  Row(kSpecies, 1, true);  // right: 11 less 10
  EXPECT_EQ(stuff[0].b5, 1);
  Row(kSpecies, 1, true);  // below 11: 0
  Row(kSpecies, 1);
  EXPECT_EQ(stuff[0].b5, 0);

  stuff[1] = Stuff{XY(60 * 256, 10 * 256), STUFF_HERD, UBYTE(1 << 5 | 2), 3, 0};
  EditItemAt(60, 10);
  ASSERT_EQ(ifcEditor.stuffBeingEdited, 1);
  Row(kOwner, 2);           // owner stops at 0
  Row(kScore, 1, true);     // quality 3 less 10 stops at 0
  Row(kSize, 1);            // creatures stop at 0
  Row(kSpecies, -1, true);  // up with the right button: only zone scores
  EXPECT_STUFF(stuff[1], {XY(15360, 2560), STUFF_HERD, 2, 0, 0});

  stuff[2] = Stuff{XY(100 * 256, 10 * 256), STUFF_EZCRAB, 15, 0xFF, 1};
  EditItemAt(100, 10);
  Row(kSpecies, 1, true);  // score 5
  EXPECT_EQ(stuff[2].b5, 5);
  Row(kSpecies, 1, true);  // then 0
  Row(kSize, 2);           // size stops at 0
  Row(kScore, -1);
  Row(kOwner, -1);
  EXPECT_STUFF(stuff[2], {XY(25600, 2560), STUFF_EZCRAB, 0, 0xFF, 0});

  stuff[3] = Stuff{XY(10 * 256, 60 * 256), STUFF_BUILDING, 0, 0x01, 50};
  EditItemAt(10, 60);
  ASSERT_EQ(ifcEditor.stuffBeingEdited, 3);
  Row(kSpecies, 1);        // type stops at 0
  Row(kSize, 2);           // stage stops at 0
  Row(kScore, 1, true);    // points only with the left button
  EXPECT_EQ(stuff[3].b7, 50);
  Row(kScore, 11);         // by 5, stopping at 0
  Row(kOwner, 1);          // owner stops at 0
  EXPECT_STUFF(stuff[3], {XY(2560, 15360), STUFF_BUILDING, 0, 0x00, 0});
}

// The species-down button lowers the species bits (0-4) alone, of a zone's score as of a herd's
// species byte: a score of 64 has none and stays; 40 (32 + 8) less ten stops at 32; 75 (64 + 11)
// less ten is 65; 255 (224 + 31) less ten is 245; 45 (32 + 13) less one is 44.
TEST_F(EditorTest, SpeciesDownStepsOnlyTheSpeciesBitsOfAZonesScore) {
  stuff[0] = Stuff{XY(100 * 256, 10 * 256), STUFF_EZCRAB, 0, 0xFF, 4};
  EditItemAt(100, 10);
  ASSERT_EQ(ifcEditor.stuffBeingEdited, 0);
  struct Case { UBYTE score; bool right; UBYTE want; };
  for (const Case& c : {Case{64, false, 64}, Case{40, true, 32}, Case{75, true, 65}, Case{255, true, 245},
                        Case{45, false, 44}, Case{8, true, 0}}) {
    stuff[0].b5 = c.score;
    Row(kSpecies, 1, c.right);
    EXPECT_STUFF(stuff[0], {XY(25600, 2560), STUFF_EZCRAB, c.want, 0xFF, 4});
  }
}

TEST_F(EditorTest, GuardPointsAndAnUnchosenItemAreLeftAsTheyAre) {
  stuff[0] = Stuff{XY(10 * 256, 10 * 256), STUFF_COMP_GPOINT, 5, UBYTE(2 << 3 | 1), 10};
  // Edit mode with no item chosen: the controls have nothing to change.
  Click(545, 25);
  Row(kType, -1);
  Row(kSpecies, -1);
  EXPECT_EQ(ifcEditor.stuffBeingEdited, -1);
  EXPECT_STUFF(ifcEditor.newStuff, {XY(0, 0), 0, 0, 0, 0});
  EditItemAt(10, 10);
  for (int row : {kType, kSpecies, kSize, kScore, kOwner}) {
    Row(row, 1);
    Row(row, -1);
  }
  EXPECT_STUFF(stuff[0], {XY(2560, 2560), STUFF_COMP_GPOINT, 5, UBYTE(2 << 3 | 1), 10});
  // Leaving edit mode lets go of the item.
  Click(545, 25);
  EXPECT_EQ(ifcEditor.editStuffMode, E_STUFF_MODE_NORMAL);
  EXPECT_EQ(ifcEditor.stuffBeingEdited, -1);
}

// ---- the level record -------------------------------------------------------------------------

TEST_F(EditorTest, PlanetAndVictoryFieldsStepWithinTheirLimits) {
  Planet& p = kal.planet;
  struct Case {
    const char* what;
    int x, y, clicks;
    bool right;
    SLONG from, want;
    SLONG (*get)(const Planet&);
    void (*set)(Planet&, SLONG);
  };
#define FIELD(f) [](const Planet& q) { return SLONG(q.f); }, [](Planet& q, SLONG v) { q.f = decltype(q.f)(v); }
  const Case cases[] = {
      {"bad down at 10", 21, 309, 1, false, 10, 0, FIELD(initialBad)},
      {"bad up at 1990", 149, 309, 1, false, 1990, 2000, FIELD(initialBad)},
      {"bad up by right", 149, 309, 2, true, 100, 140, FIELD(initialBad)},
      {"visit down at 2000", 21, 357, 1, false, 2000, 2000, FIELD(etherealVisit)},
      {"visit up below 20000", 149, 357, 2, false, 19950, 20050, FIELD(etherealVisit)},
      {"bonus down above 500", 21, 373, 2, false, 600, 500, FIELD(etherealBonusMono)},
      {"limit down stops at 16", 21, 389, 2, false, 23, 16, FIELD(etherealBadLimit)},
      {"limit below 16 is not lowered", 21, 389, 1, false, 3, 3, FIELD(etherealBadLimit)},
      {"limit up below 1000", 149, 389, 2, false, 995, 1000, FIELD(etherealBadLimit)},
      {"sea level by right", 149, 133, 1, true, 100, 740, FIELD(seaLevel)},
      {"sea level by left", 21, 133, 1, false, 100, 36, FIELD(seaLevel)},
      {"class wraps", 149, 37, 1, false, 255, 0, FIELD(planetClass)},
      {"fractal deviation by right", 21, 229, 1, true, 2048, 1024, FIELD(scaler)},
      {"goop up to 32000", 333, 37, 2, false, 31900, 32000, FIELD(victoryGoop)},
      {"goop down from 100", 205, 37, 2, false, 150, 50, FIELD(victoryGoop)},
      {"buildings stop at 100", 333, 53, 2, false, 99, 100, FIELD(victoryEnemyBuildings)},
      {"points up to 63050", 333, 69, 2, false, 63000, 63050, FIELD(victoryEPoints)},
      {"rescued down stops at 0", 205, 85, 1, true, 700, 0, FIELD(rescuedOnTurn)},
      {"rescued up", 333, 85, 2, false, 0, 200, FIELD(rescuedOnTurn)},
      {"creatures stop at 50", 333, 101, 2, false, 49, 50, FIELD(victoryCreatures)},
      {"weather does nothing", 149, 245, 1, false, 7, 7, FIELD(payment)},
      {"class down wraps", 21, 37, 1, false, 0, 255, FIELD(planetClass)},
      {"class ignores the right button", 149, 37, 1, true, 5, 5, FIELD(planetClass)},
      {"orbit up", 149, 53, 1, false, 4, 5, FIELD(orbit)},
      {"orbit down wraps", 21, 53, 1, false, 0, 255, FIELD(orbit)},
      {"gravity down below 0", 21, 69, 2, false, 1, -1, FIELD(gravity)},
      {"solar up by right", 149, 101, 1, true, 5, 15, FIELD(solarEnergy)},
      {"solar down by left", 21, 101, 1, false, 5, 4, FIELD(solarEnergy)},
      {"temperature down by right", 21, 117, 1, true, 0, -10, FIELD(meanTemp)},
      {"temperature up by left", 149, 117, 1, false, -3, -2, FIELD(meanTemp)},
      {"payment up by right", 149, 181, 2, true, 7, 27, FIELD(payment)},
      {"payment down by left", 21, 181, 1, false, 7, 6, FIELD(payment)},
      {"seed down wraps", 21, 197, 1, false, 0, 65535, FIELD(seed)},
      {"start altitude down by right", 21, 213, 1, true, 0, -640, FIELD(startAlt)},
      {"start altitude up by left", 149, 213, 1, false, 0, 64, FIELD(startAlt)},
      {"fractal deviation up by left", 149, 229, 1, false, 0, 64, FIELD(scaler)},
      {"tectonics does nothing", 21, 261, 1, true, 300, 300, FIELD(scaler)},
      {"gas does nothing", 149, 325, 1, false, 500, 500, FIELD(initialBad)},
      {"bad down by right", 21, 309, 1, true, 100, 80, FIELD(initialBad)},
      {"visit ignores the right button", 149, 357, 1, true, 5000, 5000, FIELD(etherealVisit)},
      {"visit down above 2000", 21, 357, 2, false, 2100, 2000, FIELD(etherealVisit)},
      {"bonus up stops at 5000", 149, 373, 2, false, 4900, 5000, FIELD(etherealBonusMono)},
      {"buildings down stops at 0", 205, 53, 2, false, 1, 0, FIELD(victoryEnemyBuildings)},
      {"points down from 50", 205, 69, 2, false, 60, 10, FIELD(victoryEPoints)},
      {"rescued up by right", 333, 85, 1, true, 0, 1000, FIELD(rescuedOnTurn)},
      {"rescued down by left", 205, 85, 1, false, 250, 150, FIELD(rescuedOnTurn)},
      {"creatures down stops at 0", 205, 101, 2, false, 1, 0, FIELD(victoryCreatures)},
  };
#undef FIELD
  for (const Case& c : cases) {
    c.set(p, c.from);
    Clicks(c.clicks, c.x, c.y, c.right);
    EXPECT_EQ(c.get(p), c.want) << c.what;
  }
}

TEST_F(EditorTest, TeamAndComputerPlayerButtons) {
  Planet& p = kal.planet;
  std::memcpy(p.specsWantedInTeam, "\x02\x01\x01\x00", 4);
  Click(333, 197);  // shepherd up: 5 in all
  Click(333, 149);  // architect up: refused at 5
  EXPECT_EQ(std::vector<UBYTE>(p.specsWantedInTeam, p.specsWantedInTeam + 4), (std::vector<UBYTE>{2, 1, 1, 1}));
  Clicks(2, 205, 181);  // scientist down stops at 0
  EXPECT_EQ(p.specsWantedInTeam[2], 0);
  // Personality numbers stay within 0-255 and are read again on every press.
  const Personality personality = tools::defaultPersonality(1);
  std::ofstream(std::filesystem::path(root) / "levels" / "plr0.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(&personality), PERSONALITY_SIZE);
  ifcEditor.level.compPlayers[1] = 255;
  Click(333, 325);
  EXPECT_EQ(ifcEditor.level.compPlayers[1], 255);
  EXPECT_EQ(ifcEditor.level.compValid & 4, 0);
  Click(205, 309);
  EXPECT_EQ(ifcEditor.level.compPlayers[0], 0);
  EXPECT_EQ(ifcEditor.level.compValid & 2, 2);
  // The next frame makes the valid players computer players.
  Frame();
  EXPECT_EQ(kal.players[1].computer, 1);
  EXPECT_EQ(kal.players[2].computer, 0);
  EXPECT_EQ(control.NoPlayers, 2);
  // Start turns: down stops at 0.
  p.computerStartOnTurn[2] = 1;
  Clicks(2, 205, 405);
  Click(333, 389);
  EXPECT_EQ(fixtures::V(p.computerStartOnTurn[2]), 0);
  EXPECT_EQ(fixtures::V(p.computerStartOnTurn[1]), 1);
}

TEST_F(EditorTest, FlagAreasToggleTheBitUnderThePointer) {
  Planet& p = kal.planet;
  p.victoryFlags = 0;
  p.specialistsAllowed = 0x0F;
  std::memset(p.specActionsAllowed, 0, 4);
  Click(232 + 32 + 5, 20);  // victory condition 2
  Click(205, 224 + 48 + 3);  // specialist class 3
  Click(248 + 64 + 3, 224 + 16 + 3);  // farmer action 4
  EXPECT_EQ(p.victoryFlags, 0x04);
  EXPECT_EQ(p.specialistsAllowed, 0x07);
  EXPECT_EQ(std::vector<UBYTE>(p.specActionsAllowed, p.specActionsAllowed + 4), (std::vector<UBYTE>{0, 0x10, 0, 0}));
  // The area's edge row is outside.
  Click(232 + 5, 16);
  EXPECT_EQ(p.victoryFlags, 0x04);
}

// The victory flags' help box names the flag under the pointer anywhere the gadget service finds
// the pointer over their area (232, 16, 128 x 16), its first column and top row too: x 232 to 247
// "Summon ethereals", 248 to 263 "Cure disease", 264 to 279 "Level 1 special case", then "Not
// used" up to x 359. The box shows a text's length (helper.length); a pointer gone past the area
// since shows none.
TEST_F(EditorTest, VictoryHelpNamesTheFlagAnywhereOverTheArea) {
  MyGadget* area = nullptr;
  for (MyGadget* g = ifcEditor.gad; g->flags; ++g)
    if (g->id == EDIT_VICTORY_FLAGS) area = g;
  ASSERT_NE(area, nullptr);
  UBYTE* keptGlass = _lqDisplay.GlassMap;
  if (!keptGlass) _lqDisplay.GlassMap = &_ghost_table[0][0];
  struct Case { SWORD x, y; bool over; const char* help; };
  const Case cases[] = {
      {232, 16, true, "Summon ethereals"}, {247, 31, true, "Summon ethereals"}, {248, 16, true, "Cure disease"},
      {264, 20, true, "Level 1 special case"}, {280, 31, true, "Not used"},   {359, 16, true, "Not used"},
      {231, 20, false, nullptr},             {360, 20, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(IsInMyG(area, c.x, c.y), c.over ? 1 : 0) << c.y;
    helper = HelpDraw{};
    _lqDisplay.MMouseX = c.x;
    _lqDisplay.MMouseY = c.y;
    IFCEditor::VictoryHelp(area);
    EXPECT_EQ(helper.gad, c.help ? area : nullptr);
    EXPECT_EQ(helper.length, c.help ? SLONG(std::strlen(c.help)) : 0);
  }
  helper = HelpDraw{};
  _lqDisplay.GlassMap = keptGlass;
}

TEST_F(EditorTest, LevelNumberTypeAndSeedKeys) {
  EXPECT_STREQ(ifcEditor.level.levelName, "CONQ001.DAT");
  EXPECT_TRUE(control.Flags.Has(GF_CONQUEST));
  Key(0x0D);  // =
  Click(149, 421);
  EXPECT_STREQ(ifcEditor.level.levelName, "CONQ003.DAT");
  Key(0x2E);  // C
  EXPECT_STREQ(ifcEditor.level.levelName, "CUST003.DAT");
  EXPECT_FALSE(control.Flags.Has(GF_CONQUEST));
  Key(0x0C);
  Clicks(3, 21, 421);
  EXPECT_STREQ(ifcEditor.level.levelName, "CUST255.DAT");
  ifcEditor.level.generated = 1;
  const UWORD seed = kal.planet.seed;
  Click(149, 197, true);
  EXPECT_EQ(fixtures::V(kal.planet.seed), UWORD(seed + 10));
  EXPECT_EQ(ifcEditor.level.generated, 0);
}

TEST_F(EditorTest, DropSiteAndBoundaryKeys) {
  OverTile(12, 34);
  Key(0x02);  // 1: drop site 0, also player 0's
  OverTile(140, 300);  // beside the map: tiles taken modulo 256
  Key(0x06);  // 5: the planet's drop site 4 only
  EXPECT_EQ(fixtures::V(kal.planet.dropSites[0]), XY(12 * 256, 34 * 256));
  EXPECT_EQ(fixtures::V(kal.players[0].dropSite), XY(12 * 256, 34 * 256));
  EXPECT_EQ(fixtures::V(kal.planet.dropSites[4]), XY(140 * 256, (300 & 255) * 256));
  OverTile(5, 6);
  Key(0x31);  // N
  OverTile(120, 121);
  Key(0x0B);  // 0
  EXPECT_EQ(fixtures::V(kal.planet.boundaries[0]), XY(5 * 256, 6 * 256));
  EXPECT_EQ(fixtures::V(kal.planet.boundaries[1]), XY(120 * 256, 121 * 256));
  MoveTo(100, 6);  // left of the map: no boundary point
  Key(0x0A);
  EXPECT_EQ(fixtures::V(kal.planet.boundaries[0]), XY(5 * 256, 6 * 256));
}

TEST_F(EditorTest, NameEntryEditsThePlanetName) {
  std::strcpy(kal.planet.name, "Ab");
  Click(20, 20);
  ASSERT_TRUE(textEntry.IsActive());
  Key(0x2E);  // c, typed into the name, not the type switch
  Key(0x1C);
  Frame();
  EXPECT_STREQ(kal.planet.name, "Abc");
  EXPECT_STREQ(ifcEditor.level.levelName, "CONQ001.DAT");
}

// ---- saving and loading ---------------------------------------------------------------------

TEST_F(EditorTest, SavedHeaderMatchesOneBuiltByHandAndLoadsBack) {
  std::strcpy(kal.planet.name, "Editor World");
  stuff[0] = Stuff{XY(2560, 5120), STUFF_FOREST, 4, 4, 10};
  stuff[1] = Stuff{XY(7680, 7680), STUFF_EZDINO, 40, 0xFF, 5};
  kal.planet.victoryFlags = 0x05;
  const Personality personality = tools::defaultPersonality(1);
  std::ofstream(std::filesystem::path(root) / "levels" / "plr6.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(&personality), PERSONALITY_SIZE);
  ifcEditor.level.compPlayers[0] = 6;
  ifcEditor.level.compPlayers[2] = 7;  // no such file
  Key(0x2E);  // custom
  Key(0x0D);  // level 2
  const Planet made = kal.planet;
  Key(0x1F);  // S
  ASSERT_STREQ(ifcEditor.level.lastStatus, "Saving header") << said << LevelFileError();

  LevelHeader want;
  want.compPlayers[0] = 6;
  want.compPlayers[2] = 7;
  want.valid = 0x02;
  std::memcpy(want.date, project_date, 12);
  std::memcpy(want.time, project_time, 12);
  want.version = project_version;
  want.planet = made;
  want.planet.levelNumber = 2;
  want.planet.biomass = 10;  // saving generates the planet, which counts the forest's ten trees
  const auto bytes = coretest::readHostFile(root + "/levels/hdrcu2.dat");
  ASSERT_EQ(bytes.size(), LEVEL_HEADER_SIZE);
  const auto* w = reinterpret_cast<const UBYTE*>(&want);
  for (ULONG i = 0; i < LEVEL_HEADER_SIZE; ++i)
    if (bytes[i] != w[i]) ADD_FAILURE() << "byte " << i << ": " << int(bytes[i]) << " want " << int(w[i]);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(root) / "levels" / "CUST002.DAT"));

  // Changed and loaded back: the saved level returns.
  kal.planet.seed = UWORD(kal.planet.seed + 1);
  stuff[0].type = STUFF_NOTHING;
  Key(0x26);  // L
  EXPECT_STREQ(ifcEditor.level.lastStatus, "Generating") << said;
  EXPECT_EQ(ifcEditor.level.generated, 1);
  EXPECT_EQ(std::memcmp(&kal.planet, &want.planet, sizeof(Planet)), 0);
  EXPECT_EQ(ifcEditor.level.compValid, 0x02);
}

// Saving generates the planet: after a seed change herds and minerals wait for a generation, and a
// save is one. The herd (species 5) and the minerals are placed as the keys place them.
TEST_F(EditorTest, HerdsAndMineralsArePlacedAfterASaveRegeneratedThePlanet) {
  Key(0x2E);  // custom level 1
  Key(0x1C);  // generate
  Click(149, 197);  // seed up: to be generated again
  ASSERT_EQ(ifcEditor.level.generated, 0);
  ifcEditor.currentSpecies = 5;
  OverTile(30, 40);
  Key(0x23);  // H
  EXPECT_EQ(stuff[0].type, STUFF_NOTHING);
  Key(0x1F);  // S
  ASSERT_STREQ(ifcEditor.level.lastStatus, "Saving header") << said << LevelFileError();
  EXPECT_EQ(ifcEditor.level.generated, 1);
  Key(0x23);
  OverTile(50, 40);
  Key(0x32);  // M
  EXPECT_STUFF(stuff[0], {XY(30 * 256, 40 * 256), STUFF_HERD, UBYTE(4 << 5 | 5), 4, 10});
  EXPECT_STUFF(stuff[1], {XY(50 * 256, 40 * 256), STUFF_MINERALS, 0, 4, 10});
}

// The file buttons and keys: generate, save, load, the levels listing; a level with neither
// header nor file leaves the state as it was and says so.
TEST_F(EditorTest, FileButtonsAndTheListingKey) {
  Key(0x2E);  // custom level 1
  ASSERT_EQ(ifcEditor.level.generated, 0);
  Click(205, 437);  // generate
  EXPECT_EQ(ifcEditor.level.generated, 1);
  Click(21, 437);  // save
  EXPECT_STREQ(ifcEditor.level.lastStatus, "Saving header") << LevelFileError();
  const auto levels = std::filesystem::path(root) / "levels";
  EXPECT_EQ(std::filesystem::file_size(levels / "hdrcu1.dat"), LEVEL_HEADER_SIZE);
  Key(0x11);  // W
  const auto listing = coretest::readHostFile((levels / "levels.txt").string());
  const std::string text(listing.begin(), listing.end());
  EXPECT_NE(text.find("Custom     1 "), std::string::npos) << text;
  Key(0x0D);  // level 2: nothing saved there
  kal.planet.seed = 4321;
  ifcEditor.level.generated = 0;
  Click(149, 437);  // load
  EXPECT_STREQ(ifcEditor.level.lastStatus, "Could not load");
  EXPECT_EQ(fixtures::V(kal.planet.seed), 4321);
  EXPECT_EQ(ifcEditor.level.generated, 0);
  EXPECT_EQ(screenLock.nestScreenLockLevel, 0);
}

TEST_F(EditorTest, ALevelMadeInTheEditorPlaysWithItsItemsWhereTheyWerePut) {
  Key(0x2E);  // custom
  for (int i = 0; i < 6; ++i) Key(0x0D);  // level 7
  ASSERT_STREQ(ifcEditor.level.levelName, "CUST007.DAT");
  OverTile(40, 50);
  Key(0x21);
  OverTile(41, 52);
  Key(0x02);  // drop site 0
  OverTile(90, 20);
  Key(0x03);  // drop site 1
  Key(0x1C);  // generate
  ASSERT_EQ(ifcEditor.level.generated, 1);
  ifcEditor.currentSpecies = 2;
  OverTile(60, 60);
  Key(0x23);
  Key(0x1F);
  ASSERT_STREQ(ifcEditor.level.lastStatus, "Saving header") << said;
  LeaveAndLoadForPlay(7);
  if (HasFatalFailure()) return;
  EXPECT_STUFF(stuff[0], {XY(40 * 256, 50 * 256), STUFF_FOREST, FOREST_BY_TERRAIN, 4, 10});
  EXPECT_STUFF(stuff[1], {XY(60 * 256, 60 * 256), STUFF_HERD, UBYTE(4 << 5 | 2), 4, 10});
  EXPECT_EQ(fixtures::V(kal.planet.dropSites[0]), XY(41 * 256, 52 * 256));
  EXPECT_EQ(fixtures::V(kal.planet.dropSites[1]), XY(90 * 256, 20 * 256));
  EXPECT_EQ(kal.planet.levelNumber, 7);
  EXPECT_TRUE(control.Flags.Has(GF_WORLD_GENERATED));
  // The level plays: its herd lives on the planet and the simulation runs on it.
  const SWORD herd = kal.numCreatures;
  EXPECT_GT(herd, 0) << "the herd the editor placed";
  const ULONG draws = control.RndCount;
  Quiet([&] {
    for (int turn = 0; turn < 300; ++turn) simulation_step();
  });
  EXPECT_GT(+control.RndCount, draws);
  EXPECT_GT(kal.numCreatures + kal.numPlants, 0);
  ifcEditor.PlugIn();
}

// The strictness pressed down as far as it goes, and items whose type was stepped to a building
// (a herd of the independent owner, a zone of score 255 and no link): the level saved loads and
// plays. The bytes an item kept from its old type are fitted to the new one.
TEST_F(EditorTest, ALevelWithItsStrictnessAtTheBottomAndRetypedItemsSavesAndPlays) {
  Key(0x2E);  // custom
  for (int i = 0; i < 4; ++i) Key(0x0D);  // level 5
  ASSERT_STREQ(ifcEditor.level.levelName, "CUST005.DAT");
  ASSERT_EQ(kal.planet.etherealBadLimit, 100);
  ASSERT_GT(kal.planet.etherealVisit, 0);
  Clicks(30, 21, 389);
  EXPECT_EQ(kal.planet.etherealBadLimit, 16);
  stuff[0] = Stuff{XY(30 * 256, 30 * 256), STUFF_HERD, UBYTE(4 << 5 | 7), 120, 200};
  EditItemAt(30, 30);
  Row(kType, -3);  // crater, minerals, building
  EXPECT_STUFF(stuff[0], {XY(30 * 256, 30 * 256), STUFF_BUILDING, 0, 0, 100});
  stuff[1] = Stuff{XY(90 * 256, 30 * 256), STUFF_EZCRAB, 255, 0xFF, 20};
  EditItemAt(90, 30);
  Row(kType, 3);  // dino, biomass, then past the guard point to a building
  EXPECT_STUFF(stuff[1], {XY(90 * 256, 30 * 256), STUFF_BUILDING, 0, 0, 20});
  Tap(0x1F);
  said = Frame();
  ASSERT_STREQ(ifcEditor.level.lastStatus, "Saving header") << said;
  LeaveAndLoadForPlay(5);
  if (HasFatalFailure()) return;
  EXPECT_EQ(kal.planet.etherealBadLimit, 16);
  Quiet([&] {
    for (int turn = 0; turn < 50; ++turn) simulation_step();
  });
  ifcEditor.PlugIn();
}

// A level the game would refuse (a bad limit below 16 from an older header, with Ethereal visits)
// is not written: the status says so, the reason is printed, and the files stay as they were.
TEST_F(EditorTest, ALevelTheGameWouldRefuseIsNotWritten) {
  Key(0x2E);
  for (int i = 0; i < 4; ++i) Key(0x0D);  // level 5
  kal.planet.etherealBadLimit = 5;
  Tap(0x1F);
  said = Frame();
  EXPECT_STREQ(ifcEditor.level.lastStatus, "Could not save");
  EXPECT_NE(said.find("Could not save LEVELS\\CUST005.DAT: the level would not load: the level's Ethereal bad limit is 5"),
            std::string::npos)
      << said;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root) / "levels" / "CUST005.DAT"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root) / "levels" / "hdrcu5.dat"));
}

// ---- switching screens ----------------------------------------------------------------------------

TEST_F(EditorTest, PlanetViewAndPersonalityKeysSwitchScreens) {
  Key(0x39);
  EXPECT_EQ(IFCBase::plugIn, &ifcCompEditor);
  IFCBase::plugIn = nullptr;
  kal.grid[5][7].explored = 0;
  Key(0x12);  // E
  EXPECT_EQ(IFCBase::plugIn, static_cast<IFCBase*>(&ifcComputer));
  EXPECT_EQ(kal.grid[5][7].explored, 0x3F);
  EXPECT_EQ(kal.grid[127][127].explored, 0x3F);
  IFCBase::plugIn = nullptr;
  Click(560, 105);
  EXPECT_EQ(IFCBase::plugIn, static_cast<IFCBase*>(&ifcComputer));
}

// Entering sets the game's palette at once: the colour registers hold it as the editor comes up,
// with no fade from black over the frames after.
TEST_F(EditorTest, EnteringSetsTheGamesPaletteAtOnce) {
  std::array<UBYTE, 768> kept;
  std::memcpy(kept.data(), savePalette, 768);
  for (int i = 0; i < 768; ++i) savePalette[i] = UBYTE((i * 7) % 64);
  ifcEditor.PullOut();
  const UBYTE black[768] = {};
  LqPaletteSet(black);
  Quiet([] { ifcEditor.PlugIn(); });
  UBYTE now[768];
  LqPaletteGet(now);
  EXPECT_EQ(std::memcmp(now, savePalette, 768), 0);
  std::memcpy(savePalette, kept.data(), 768);
}

// The interface colours are found in the palette the editor sets: the personality editor, entered
// from here, draws its ratio bar and its text in them.
TEST_F(EditorTest, EnteringFindsTheInterfaceColoursInTheGamesPalette) {
  std::array<UBYTE, 768> kept;
  std::memcpy(kept.data(), savePalette, 768);
  for (int i = 0; i < 768; ++i) savePalette[i] = 32;  // mid-grey everywhere
  const UBYTE pure[8][3] = {{0, 0, 0},  {63, 63, 63}, {63, 0, 0},  {0, 63, 0},
                            {0, 0, 63}, {63, 63, 0},  {0, 63, 63}, {63, 0, 63}};
  const UBYTE at[8] = {9, 200, 201, 202, 203, 204, 205, 206};  // black, white, red, green, ...
  for (int c = 0; c < 8; ++c) std::memcpy(savePalette + 3 * at[c], pure[c], 3);
  ifcEditor.PullOut();
  std::memset(colour_lookup, 0, 8);
  Quiet([] { ifcEditor.PlugIn(); });
  for (int c = 0; c < 8; ++c) EXPECT_EQ(colour_lookup[c], at[c]) << c;
  std::memcpy(savePalette, kept.data(), 768);
}

TEST_F(EditorTest, MissingBankStopsWithItsName) {
  ifcEditor.PullOut();
  std::filesystem::remove(std::filesystem::path(root) / "data" / "ifeditor.anb");
  EXPECT_EXIT(ifcEditor.PlugIn(), ::testing::ExitedWithCode(1), "ERROR: cannot load data/ifeditor.anb");
}

// ---- drawing ----------------------------------------------------------------------------------

UBYTE At(const std::vector<UBYTE>& w, int x, int y) { return w[size_t(y * 640 + x)]; }

TEST_F(EditorTest, BuildingsDrawAsBlocksOfTheirSize) {
  std::memset(work.data(), 0, work.size());
  ifcEditor.DrawBuilding(XY(10 * 256, 20 * 256), 2, 77);
  ifcEditor.DrawBuilding(XY(50 * 256, 20 * 256), 3, 78);
  ifcEditor.DrawBuilding(XY((128 + 90) * 256, 20 * 256), 1, 79);  // taken modulo the map
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < 128; ++y)
    for (int x = 384; x < 512; ++x)
      if (At(work, x, y)) lit.push_back({x, y});
  std::vector<std::pair<int, int>> want = {{393, 19}, {394, 19}, {433, 19}, {434, 19}, {435, 19},
                                           {393, 20}, {394, 20}, {433, 20}, {434, 20}, {435, 20},
                                           {474, 20}, {433, 21}, {434, 21}, {435, 21}};
  std::sort(want.begin(), want.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  EXPECT_EQ(lit, want);
  EXPECT_EQ(At(work, 394, 20), 77);
  EXPECT_EQ(At(work, 434, 20), 78);
}

TEST_F(EditorTest, DropSitesDrawCrossesWithOneDotPerNumber) {
  for (XY& d : kal.planet.dropSites) d = XY(0, 100 * 256);
  kal.planet.dropSites[0] = XY(20 * 256, 30 * 256);
  kal.planet.dropSites[3] = XY(60 * 256, 30 * 256);
  control.Turn = 2;
  std::memset(work.data(), 0, work.size());
  ifcEditor.DrawDropSites();
  // Drop site 0: a cross of five pixels each way, no dots; drop site 3: three dots under it.
  for (int d = -2; d <= 2; ++d) {
    EXPECT_EQ(At(work, 404 + d, 30), 239);
    EXPECT_EQ(At(work, 404, 30 + d), 239);
  }
  EXPECT_EQ(At(work, 406, 34), 0);
  EXPECT_EQ(At(work, 442, 34), 239);
  EXPECT_EQ(At(work, 444, 34), 239);
  EXPECT_EQ(At(work, 446, 34), 239);
  EXPECT_EQ(At(work, 448, 34), 0);
  EXPECT_EQ(At(work, 443, 34), 0);
  control.Turn = 3;
  ifcEditor.DrawDropSites();
  EXPECT_EQ(At(work, 404, 30), 240);
}

TEST_F(EditorTest, TheScreenShowsTheMapModeTogglesAndFlags) {
  kal.planet.victoryFlags = 0x01;
  ifcEditor.editStuffMode = E_STUFF_MODE_EDIT;
  ifcEditor.Draw();
  // The map picture's fill is the topography; the edit toggle shows its mark.
  EXPECT_EQ(At(work, 545, 25), 236);   // edit mark over the toggle
  EXPECT_EQ(At(work, 545, 41), 8);     // the new toggle without its mark
  EXPECT_EQ(At(work, 237, 21), 236);   // victory flag 0 set: the filled picture
  EXPECT_EQ(At(work, 253, 21), At(back, 253, 21));  // flag 1 clear: hollow, background through
  EXPECT_EQ(At(work, 248, 16), 31);    // its border
  EXPECT_EQ(IFCBase::fullCopyToVRAM, 1);
}

// A zone draws its circle and, linked, a line to the zone it leads to with an arrow head there:
// from (404, 20) to (424, 20) the direction is 512, so the head's sides point at 1280 and 1792.
TEST_F(EditorTest, ZonesDrawCirclesAndLinkArrows) {
  stuff[0] = Stuff{XY(20 * 256, 20 * 256), STUFF_EZDINO, 0, 1, 3};
  stuff[1] = Stuff{XY(40 * 256, 20 * 256), STUFF_EZCRAB, 0, 0xFF, 0};
  std::memset(work.data(), 0, work.size());
  ifcEditor.DrawStuff();
  const UBYTE white = colour_lookup[1];
  EXPECT_EQ(At(work, 407, 20), white);  // the circle of radius 3
  EXPECT_EQ(At(work, 404, 17), white);
  for (int x = 408; x <= 423; ++x) EXPECT_EQ(At(work, x, 20), white) << x;
  EXPECT_EQ(At(work, 418, 26), white);  // the head's ends
  EXPECT_EQ(At(work, 418, 15), white);
  EXPECT_EQ(At(work, 421, 23), white);
  // Without zone information neither is drawn.
  std::memset(work.data(), 0, work.size());
  Key(0x2C);  // Z
  ifcEditor.DrawStuff();
  EXPECT_EQ(At(work, 407, 20), 0);
  EXPECT_EQ(At(work, 414, 20), 0);
}

TEST_F(EditorTest, CreaturesDownWithTheRightButtonHeldClearsTheCount) {
  kal.planet.victoryCreatures = 30;
  Click(205, 101);
  EXPECT_EQ(fixtures::V(kal.planet.victoryCreatures), 29);
  MoveTo(205, 101);
  Right(true);
  Click(205, 101);
  Right(false);
  Frame();
  EXPECT_EQ(fixtures::V(kal.planet.victoryCreatures), 0);
}

// Left Ctrl with A writes every level again from its header, once for each press.
TEST_F(EditorTest, CtrlARewritesEveryLevelFromItsHeader) {
  Key(0x2E);  // custom, level 1
  Key(0x1F);
  const auto level = std::filesystem::path(root) / "levels" / "CUST001.DAT";
  ASSERT_TRUE(std::filesystem::exists(level)) << LevelFileError();
  std::filesystem::remove(level);
  Press(kLCtrl);
  Press(0x1E);
  Frame();
  EXPECT_TRUE(std::filesystem::exists(level));
  std::filesystem::remove(level);
  Frame();  // still the same press
  EXPECT_FALSE(std::filesystem::exists(level));
  Release(0x1E);
  Release(kLCtrl);
}

// ---- names read only within their tables ------------------------------------------------------

TEST(EditorNames, ListTextsReadNameTablesOnlyWithinRange) {
  CBYTE* kept[2] = {strings[153 + 24], strings[139 + 13]};
  strings[153 + 24] = const_cast<CBYTE*>("Mulebird");
  strings[139 + 13] = const_cast<CBYTE*>("Temple");
  CBYTE b[40];
  struct Case {
    Stuff s;
    const char* want;
  };
  const Case cases[] = {
      {{XY(0, 0), STUFF_HERD, 24, 0, 0}, "Mulebirds"},
      {{XY(0, 0), STUFF_HERD, 25, 0, 0}, "Unknown"},
      {{XY(0, 0), STUFF_BUILDING, 13, 0, 0}, "Temple"},
      {{XY(0, 0), STUFF_BUILDING, 20, 0, 0}, "Unknown"},
      {{XY(0, 0), STUFF_FOREST, FOREST_BY_TERRAIN, 0, 0}, "Forest"},
      {{XY(0, 0), STUFF_COMP_GPOINT, 3, 0x1A, 0}, "GPoint 2"},
      {{XY(0, 0), STUFF_EZTEMPLE, 0, 0, 0}, "TEMPLE ZONE"},
      {{XY(0, 0), STUFF_CRATER, 0, 0, 0}, "Nothing"},
      {{XY(0, 0), 200, 0, 0, 0}, "Nothing"},
  };
  for (const Case& c : cases) EXPECT_STREQ(EditorStuffListText(c.s, b, sizeof b), c.want) << int(c.s.type);
  strings[153 + 24] = kept[0];
  strings[139 + 13] = kept[1];
}

TEST(EditorNames, APlantNameForEverySpeciesAForestCanHold) {
  EXPECT_STREQ(EditorPlantName(0), "Bulb");
  EXPECT_STREQ(EditorPlantName(FOREST_BY_TERRAIN), "By terrain");
  EXPECT_STREQ(EditorPlantName(13), "Unknown");
  EXPECT_STREQ(EditorGuardPointTypeName(6), "MONOLITH");
  EXPECT_STREQ(EditorGuardPointTypeName(7), "UNKNOWN");
}

}  // namespace
