// The map view: terrain through the wrap-around background at every scroll position, scrolling,
// terrain requests, filing and drawing order of things, and the pick under the pointer.
#include "platform/bios/mouse.h"
#include "tests/kal/display/mapview_fixture.h"
#include "kal/display/drawhelp.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/title.h"

namespace mapview_test {
namespace {

// On a flat map at height 0, screen pixel (x, y) shows the map point (4x + 8y, 8y - 4x) map units
// from the view origin's corner (a tile step in x is 32 right and 16 down, in y 32 left and 16
// down). Pixels within 8 units of a tile edge are left out of the comparison.
void expectTerrain(const MapViewTest& t, SLONG firstX, const char* when) {
  const XY win = mapDisplay.win;
  SLONG checked = 0;
  for (SLONG y = 4; y < 480; y += 9) {
    for (SLONG x = firstX + 3; x < 640; x += 11) {
      const SLONG mx = (win.x & 127) * 256 + 4 * x + 8 * y, my = (win.y & 127) * 256 + 8 * y - 4 * x;
      if ((mx & 255) < 8 || (mx & 255) > 248 || (my & 255) < 8 || (my & 255) > 248) continue;
      const SLONG want = blockOf(mx >> 8, my >> 8) + 1;
      ASSERT_EQ(t.workAt(x, y), want) << when << ": pixel " << x << "," << y;
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000) << when;
}

TEST_F(MapViewTest, FullScreenTerrainShowsEveryTileWhereTheProjectionPutsIt) {
  mapDisplay.SetFullScreen();
  mapDisplay.Draw();
  expectTerrain(*this, 0, "full screen");
  // The whole background was drawn and every cell restored from it.
  EXPECT_EQ(std::memcmp(work, background, 640 * 480), 0);
}

// The top-left corner of the full-screen view at origin (0, 0) on a flat map: tile (0, 0) (block
// 5, 'a') below the edge from (0, 0) to (32, 16), tile (0, 127) (block 7, 'b') above it; a pixel on
// the edge belongs to the half that starts there.
TEST_F(MapViewTest, TheFirstTileEdgeOfTheViewIsExactToThePixel) {
  kal.grid[0][0].Block = 5;
  kal.grid[127][0].Block = 7;
  mapDisplay.SetFullScreen();
  mapDisplay.Draw();
  const char* const want[16] = {
      "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
      "aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
      "aaaabbbbbbbbbbbbbbbbbbbbbbbbbbbb",
      "aaaaaabbbbbbbbbbbbbbbbbbbbbbbbbb",
      "aaaaaaaabbbbbbbbbbbbbbbbbbbbbbbb",
      "aaaaaaaaaabbbbbbbbbbbbbbbbbbbbbb",
      "aaaaaaaaaaaabbbbbbbbbbbbbbbbbbbb",
      "aaaaaaaaaaaaaabbbbbbbbbbbbbbbbbb",
      "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbb",
      "aaaaaaaaaaaaaaaaaabbbbbbbbbbbbbb",
      "aaaaaaaaaaaaaaaaaaaabbbbbbbbbbbb",
      "aaaaaaaaaaaaaaaaaaaaaabbbbbbbbbb",
      "aaaaaaaaaaaaaaaaaaaaaaaabbbbbbbb",
      "aaaaaaaaaaaaaaaaaaaaaaaaaabbbbbb",
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaabbbb",
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaabb",
  };
  for (SLONG y = 0; y < 16; ++y) {
    std::string row;
    for (SLONG x = 0; x < 32; ++x) row += workAt(x, y) == 6 ? 'a' : workAt(x, y) == 8 ? 'b' : '?';
    EXPECT_EQ(row, want[y]) << "row " << y;
  }
}

// Each step draws only the strips that come into view; the frame shows the wrapped background.
// The walk crosses both seams of the background many times and the map's edge at tile 0.
TEST_F(MapViewTest, ScrollingInEveryDirectionKeepsTheTerrainInStep) {
  mapDisplay.ClearFullScreen();
  mapDisplay.Draw();
  expectTerrain(*this, 128, "start");
  struct Step {
    SWORD px, py;
  };
  const Step steps[] = {{639, 0},   {639, 240}, {639, 479}, {320, 479}, {0, 479}, {0, 240}, {0, 0},
                        {320, 0},   {639, 0},   {639, 0},   {320, 479}, {0, 240}, {0, 240}, {639, 479},
                        {320, 479}, {320, 479}, {0, 0},     {639, 240}};
  SLONG n = 0;
  for (const Step& s : steps) {
    localController.PointerX = s.px;
    localController.PointerY = s.py;
    ASSERT_EQ(mapDisplay.ScrollHandler(), 1);
    mapDisplay.Draw();
    expectTerrain(*this, 128, ("step " + std::to_string(n++)).c_str());
    ASSERT_GE(mapDisplay.scroll.x, 128);
    ASSERT_LT(mapDisplay.scroll.x, 640);
    ASSERT_EQ(mapDisplay.other.x, 640 - mapDisplay.scroll.x);
    ASSERT_EQ(mapDisplay.other.y, 480 - mapDisplay.scroll.y);
  }
}

// Leaving the full-screen view puts the panel picture back into the background and (under the
// screen lock) the work screen, and marks the panel's cells; with no picture only the cells.
TEST_F(MapViewTest, ClosingTheFullScreenViewRedrawsThePanelPicture) {
  static std::vector<ULONG*> targets;
  targets.clear();
  mainPanelPicture = [](ULONG* dest) {
    targets.push_back(dest);
    auto* bytes = reinterpret_cast<UBYTE*>(dest);
    for (SLONG y = 0; y < 480; ++y) std::memset(bytes + y * 640, 77, 128);
  };
  mapDisplay.SetFullScreen();
  mapDisplay.ClearFullScreen();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0], reinterpret_cast<ULONG*>(b_screen));
  EXPECT_EQ(targets[1], reinterpret_cast<ULONG*>(work));
  EXPECT_EQ(workAt(127, 479), 77);
  EXPECT_EQ(background[479 * 640 + 127], 77);
  EXPECT_EQ(screenLock.nestScreenLockLevel, 0);
  EXPECT_EQ(refresh_HR[14][3], 2);
  EXPECT_EQ(refresh_HR[14][5], 3);
  // Another screen current: the view's geometry only.
  targets.clear();
  currentIFC = nullptr;
  mapDisplay.SetFullScreen();
  mapDisplay.ClearFullScreen();
  EXPECT_TRUE(targets.empty());
  EXPECT_EQ(mapDisplay.leftEdge, 128);
  mainPanelPicture = nullptr;
}

TEST_F(MapViewTest, PointerInTheTopRightCornerScrollsAlongTheTileAxis) {
  mapDisplay.ClearFullScreen();
  mapDisplay.Draw();
  localController.PointerX = 639;
  localController.PointerY = 0;
  EXPECT_EQ(mapDisplay.ScrollHandler(), 1);
  EXPECT_EQ(V(mapDisplay.win), XY(0, 127));
  EXPECT_EQ(V(mapDisplay.scroll), XY(160, 464));
  EXPECT_EQ(V(mapDisplay.other), XY(480, 16));
  EXPECT_EQ(Engine.BaseX, 0);
  EXPECT_EQ(Engine.BaseY, 127);
  EXPECT_EQ(mapDisplay.IsScrolling(), 1);
  // The radar's window follows: 38 tiles before the origin in x and 48 in y.
  EXPECT_EQ(mapDisplay.isoMap.topX, 90);
  EXPECT_EQ(mapDisplay.isoMap.topY, 79);
}

// The screen that owns the view holds it still (a band being dragged out): the pointer at the
// edge then scrolls nothing, and the scrolling count runs down as on a frame without input.
TEST_F(MapViewTest, AHeldViewDoesNotScroll) {
  mapDisplay.ClearFullScreen();
  mapDisplay.Draw();
  mapDisplay.SetScrolled();
  static BBOOL held = 1;
  mapDisplay.scrollHeld = [] { return held; };
  localController.PointerX = 639;
  localController.PointerY = 0;
  EXPECT_EQ(mapDisplay.ScrollHandler(), 0);
  EXPECT_EQ(V(mapDisplay.win), XY(0, 0));
  EXPECT_EQ(mapDisplay.scrollCount, 1);
  held = 0;
  EXPECT_EQ(mapDisplay.ScrollHandler(), 1);
  EXPECT_EQ(V(mapDisplay.win), XY(0, 127));
  mapDisplay.scrollHeld = nullptr;
}

// The player's pointer left the window: it stays on the picture's edge, where the view would
// scroll, but points at nothing until it comes back; the arrow keys still scroll.
TEST_F(MapViewTest, APointerAwayFromTheWindowDoesNotScroll) {
  mapDisplay.ClearFullScreen();
  mapDisplay.Draw();
  localController.PointerX = 639;
  localController.PointerY = 240;
  struct Back {
    ~Back() { pc::mouse::hostPointerHere(true); }
  } back;
  pc::mouse::hostPointerHere(false);
  EXPECT_EQ(mapDisplay.ScrollHandler(), 0);
  EXPECT_EQ(V(mapDisplay.win), XY(0, 0));
  _lqKeyOn[0xC8] = 1;  // Up
  EXPECT_EQ(mapDisplay.ScrollHandler(), 1);
  _lqKeyOn[0xC8] = 0;
  EXPECT_EQ(V(mapDisplay.win), XY(127, 127));
  pc::mouse::hostPointerHere(true);
  EXPECT_EQ(mapDisplay.ScrollHandler(), 1);  // right: x + 1, y - 1
  EXPECT_EQ(V(mapDisplay.win), XY(0, 126));
}

TEST_F(MapViewTest, OpposedKeysDoNotScrollAndTheCountRunsDown) {
  mapDisplay.ClearFullScreen();
  mapDisplay.SetScrolled();
  _lqKeyOn[0xC8] = 1;
  _lqKeyOn[0xD0] = 1;
  EXPECT_EQ(mapDisplay.ScrollHandler(), 0);
  EXPECT_EQ(mapDisplay.scrollCount, 1);
  _lqKeyOn[0xCB] = 1;
  _lqKeyOn[0xCD] = 1;
  EXPECT_EQ(mapDisplay.ScrollHandler(), 0);
  EXPECT_EQ(mapDisplay.scrollCount, 0);
  EXPECT_EQ(mapDisplay.ScrollHandler(), 0);
  EXPECT_EQ(mapDisplay.scrollCount, 0);
  EXPECT_EQ(V(mapDisplay.win), XY(0, 0));
}

TEST_F(MapViewTest, ScrollOffsetsWrapInsideTheMapArea) {
  mapDisplay.ClearFullScreen();
  mapDisplay.scroll = XY(608, 0);
  mapDisplay.other = XY(32, 480);
  localController.PointerX = 639;
  localController.PointerY = 479;  // right and down together: direction 2
  mapDisplay.ScrollHandler();
  EXPECT_EQ(V(mapDisplay.scroll), XY(128, 16));
  EXPECT_EQ(V(mapDisplay.win), XY(1, 0));
  // Left from column 0 of the map wraps the view to tile 127.
  localController.PointerX = 0;
  localController.PointerY = 240;
  mapDisplay.win = XY(0, 5);
  mapDisplay.ScrollHandler();
  EXPECT_EQ(V(mapDisplay.win), XY(127, 6));
  EXPECT_EQ(V(mapDisplay.scroll), XY(576, 16));
}

// Centring near the map's first tiles wraps the origin round to the far side of the map: it stays
// on the 128 tiles, and scrolling goes on from there.
TEST_F(MapViewTest, CenterOnKeepsTheOriginOnTheMap) {
  mapDisplay.ClearFullScreen();
  mapDisplay.CenterOn(XY(5 * 256 + 100, 5 * 256 + 100));
  EXPECT_EQ(V(mapDisplay.win), XY(121, 3));
  localController.PointerX = 639;
  localController.PointerY = 479;  // (1, 0)
  mapDisplay.ScrollHandler();
  EXPECT_EQ(V(mapDisplay.win), XY(122, 3));
}

// ---- developer overlays ----------------------------------------------------------------------

// R shows where the background's seams lie: a line in colour 1 down column scroll.x and one along
// row scroll.y from the map area's left edge; with Shift the raw background is shown under them.
TEST_F(MapViewTest, HoldingRDrawsTheSeamsAndWithShiftTheRawBackground) {
  mapDisplay.ClearFullScreen();
  mapDisplay.Draw();
  localController.PointerX = 320;
  localController.PointerY = 479;  // down: scroll (128, 0) + (0, 32)
  ASSERT_EQ(mapDisplay.ScrollHandler(), 1);
  ASSERT_EQ(V(mapDisplay.scroll), XY(128, 32));
  localController.PointerY = 240;
  mapDisplay.Draw();
  const std::vector<UBYTE> frame(work, work + 640 * 480);
  auto onSeam = [](SLONG x, SLONG y) { return x == 128 || (y == 32 && x >= 128); };
  struct Keys {
    ~Keys() {
      _lqKeyOn[0x13] = 0;
      _lqInkeyFlags = 0;
    }
  } keys;
  for (const bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "Shift and R" : "R");
    _lqKeyOn[0x13] = 1;
    _lqInkeyFlags = shift ? Lq_KEY_FLAG_SHIFT : 0;
    mapDisplay.Draw();
    const UBYTE* under = shift ? background : frame.data();
    SLONG seam = 0, differ = 0;
    for (SLONG y = 0; y < 480; ++y)
      for (SLONG x = 0; x < 640; ++x) {
        if (onSeam(x, y)) {
          ASSERT_EQ(workAt(x, y), 1) << x << "," << y;
          ++seam;
        } else {
          ASSERT_EQ(workAt(x, y), under[y * 640 + x]) << x << "," << y;
        }
        if (!onSeam(x, y) && frame[size_t(y) * 640 + size_t(x)] != background[y * 640 + x]) ++differ;
      }
    EXPECT_EQ(seam, 480 + 511);
    // The raw background is another picture than the frame: its rows are 32 off.
    EXPECT_GT(differ, 10000);
  }
}

// Y shows the refresh cells: an 80x60 box in colour 5 at (559, 0), its own cells raised to 1,
// then a 4x4 box in colour 28 less the value for every marked cell, the box's own included.
TEST_F(MapViewTest, HoldingYShowsTheRefreshCellsInTheTopRightCorner) {
  std::memset(work, 0, 640 * 480);
  refresh_HR[5][3] = 2;
  refresh_HR[14][19] = 3;
  refresh_HR[0][18] = 2;  // under the box: keeps its 2
  _lqDisplay.DrawFlags = 4;
  LqScreenSetGraphicsWindow(0, 0, 640, 480);
  mapDisplay.RefreshRadar();  // Y not held: nothing
  EXPECT_EQ(workAt(560, 1), 0);
  EXPECT_EQ(refresh_HR[0][17], 0);
  _lqKeyOn[0x15] = 1;
  mapDisplay.RefreshRadar();
  _lqKeyOn[0x15] = 0;
  EXPECT_EQ(_lqDisplay.DrawFlags, 4);
  for (SLONG r = 0; r < 15; ++r)
    for (SLONG c = 0; c < 20; ++c) {
      const bool boxCell = r <= 1 && c >= 17;
      const UBYTE want = (r == 5 && c == 3) || (r == 0 && c == 18) ? 2 : r == 14 && c == 19 ? 3 : boxCell ? 1 : 0;
      ASSERT_EQ(refresh_HR[r][c], want) << r << "," << c;
    }
  auto expectCell = [&](SLONG r, SLONG c, UBYTE colour) {
    for (SLONG y = 4 * r; y < 4 * r + 4; ++y)
      for (SLONG x = 559 + 4 * c; x < 563 + 4 * c; ++x) ASSERT_EQ(workAt(x, y), colour) << x << "," << y;
  };
  expectCell(5, 3, 26);
  expectCell(14, 19, 25);
  expectCell(0, 18, 26);
  expectCell(0, 17, 27);
  expectCell(1, 19, 27);
  expectCell(2, 19, 5);
  expectCell(0, 0, 5);
  EXPECT_EQ(workAt(620, 59), 5);
  EXPECT_EQ(workAt(639, 0), 0);
  EXPECT_EQ(workAt(558, 0), 0);
  EXPECT_EQ(workAt(600, 60), 0);
}

// ---- terrain requests ------------------------------------------------------------------------

TEST_F(MapViewTest, APointAtTheMapAreasLeftEdgeRequestsTheColumnsEitherSide) {
  mapDisplay.ClearFullScreen();
  for (UBYTE& c : mapDisplay.refreshColumns) c = RC_NODRAW;
  const XY p(1024 + 256, 256);  // map-area (0, 96)
  EXPECT_EQ(mapDisplay.RegisterPoint(p, 0), 1);
  EXPECT_EQ(mapDisplay.refreshColumns[3], RC_FLAGS);
  EXPECT_EQ(mapDisplay.refreshColumns[4], RC_FLAGS);
  EXPECT_EQ(mapDisplay.IsModified(), 1);
  mapDisplay.refreshColumns[3] = mapDisplay.refreshColumns[4] = RC_NODRAW;
  mapDisplay.RegisterPoint(p, -1);
  EXPECT_EQ(mapDisplay.refreshColumns[3], RC_FLAGS);
  EXPECT_EQ(mapDisplay.refreshColumns[4], RC_NODRAW);
  // A request never falls.
  mapDisplay.SetRefreshColumn(3, RC_WHOLE);
  mapDisplay.RegisterPoint(p, 1);
  EXPECT_EQ(mapDisplay.refreshColumns[3], RC_WHOLE);
  EXPECT_EQ(mapDisplay.refreshColumns[4], RC_FLAGS);
  // Off the map area nothing is requested.
  EXPECT_EQ(mapDisplay.RegisterPoint(XY(0, 4096), 0), 0);
}

TEST_F(MapViewTest, AHeightChangeMarksTheHalvesAroundTheCorner) {
  mapDisplay.SetFullScreen();
  mapDisplay.Draw();
  for (UBYTE& c : mapDisplay.refreshColumns) c = RC_NODRAW;
  // Corner (40, 40) projects to (0, 640): below the area; its neighbour (40, 39) at (32, 624)
  // is below too, (41, 40) at (32, 656) as well; (40, 41) and (39, 40) likewise: no column.
  mapDisplay.RegisterTopoPointChange(XY(40 * 256, 40 * 256));
  EXPECT_EQ(kal.grid[40][40].flags & 0x0C, 0x0C);
  EXPECT_EQ(kal.grid[40][39].flags & 0x0C, 0x08);
  EXPECT_EQ(kal.grid[39][39].flags & 0x0C, 0x0C);
  EXPECT_EQ(kal.grid[39][40].flags & 0x0C, 0x04);
  for (UBYTE c : mapDisplay.refreshColumns) EXPECT_EQ(c, RC_NODRAW);
  // Corner (15, 15) projects to (0, 480), just below; its neighbour (15, 14) is inside at
  // (32, 464) and requests columns 0 and 1 as a right neighbour; (15, 16) then fails and
  // (14, 15) at (-32, 464) is off the area.
  mapDisplay.RegisterTopoPointChange(XY(15 * 256, 15 * 256));
  EXPECT_EQ(mapDisplay.refreshColumns[0], RC_FLAGS);
  EXPECT_EQ(mapDisplay.refreshColumns[1], RC_NODRAW);
}

TEST_F(MapViewTest, AMarkedTileIsRedrawnInTheNextFrameAndItsMarksCleared) {
  mapDisplay.SetFullScreen();
  mapDisplay.Draw();
  mapDisplay.Draw();  // the forced frame's cells are copied out
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  kal.grid[3][5].Block = 140;  // tile (5, 3): screen around (64 + 16, 128)
  mapDisplay.RegisterBlockChange(XY(5 * 256, 3 * 256));
  EXPECT_EQ(kal.grid[3][5].flags & 0x0C, 0x0C);
  mapDisplay.Draw();
  // Centre of the tile: map (5.5, 3.5) -> screen ((2 * 256) / 8, (9 * 256) / 16) = (64, 144).
  EXPECT_EQ(workAt(64, 144), 141);
  EXPECT_EQ(background[144 * 640 + 64], 141);
  EXPECT_EQ(kal.grid[3][5].flags & 0x0C, 0);
  EXPECT_EQ(workAt(64, 300), blockOf((4 * 64 + 8 * 300) >> 8, (8 * 300 - 4 * 64) >> 8) + 1);
}

// ---- things ----------------------------------------------------------------------------------

TEST_F(MapViewTest, ThingsAreDrawnRowByRowNewestFirstAndEdgeRowsInOrderOfDepth) {
  mapDisplay.leftEdge = 0;
  FakeThing a("A", XY(1600, 1600)), b("B", XY(1700, 1500)), c("C", XY(-16, -16)), d("D", XY(-40, -40));
  FakeThing e("E", XY(4320, 4320), TT_CREATURE, 6400), f("F", XY(4000, 4000));
  for (FakeThing* t : {&a, &b, &c, &d, &e, &f}) ASSERT_NE(mapDisplay.PutThingInBucket(t), nullptr) << t->name;
  EXPECT_EQ(mapDisplay.buckets[0]->yDev, -5);
  EXPECT_EQ(mapDisplay.buckets[479]->yDev, 21);
  mapDisplay.DrawMapSprites();
  const std::vector<std::string> want = {"D@0,-5", "C@0,-2", "B@25,200", "A@0,200", "F@0,500", "E@0,540"};
  EXPECT_EQ(drawLog(), want);
  EXPECT_EQ(mapDisplay.numBucketThings, 0);
  for (MapBucketThing* head : mapDisplay.buckets) ASSERT_EQ(head, nullptr);
}

TEST_F(MapViewTest, ThingsFarOutsideTheAreaAreNotFiled) {
  mapDisplay.leftEdge = 0;
  FakeThing left("left", XY(1000, 1328)), edge("edge", XY(1000, 1320));
  FakeThing deep("deep", XY(4400, 4400)), high("high", XY(4400, 4400), TT_CREATURE, 64 * 40);
  EXPECT_EQ(mapDisplay.PutThingInBucket(&left), nullptr);  // x -41
  EXPECT_NE(mapDisplay.PutThingInBucket(&edge), nullptr);  // x -40
  EXPECT_EQ(mapDisplay.PutThingInBucket(&deep), nullptr);  // y 550
  EXPECT_NE(mapDisplay.PutThingInBucket(&high), nullptr);  // raised to y 510
  currentIFC = &ifcTitle;
  EXPECT_EQ(mapDisplay.PutThingInBucket(&edge), nullptr);
}

TEST_F(MapViewTest, AThingKeepsItsPlaceOnTheMapAsTheViewScrollsOverTheWorldsEdge) {
  mapDisplay.ClearFullScreen();
  FakeThing t("T", XY(2560, 512));
  MapBucketThing* r = mapDisplay.PutThingInBucket(&t);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->x, 128);
  EXPECT_EQ(mapDisplay.buckets[192], r);
  mapDisplay.DrawMapSprites();
  localController.PointerX = 639;
  localController.PointerY = 240;
  mapDisplay.ScrollHandler();  // the view moves to tile (1, 127): one step right
  r = mapDisplay.PutThingInBucket(&t);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->x, 64);
  EXPECT_EQ(mapDisplay.buckets[192], r);
}

TEST_F(MapViewTest, ThePickIsTheSelectableThingLowestOnTheScreen) {
  mapDisplay.leftEdge = 0;
  mapDisplay.selectedXY.y = -1;
  mapDisplay.SetCanSelectThing();
  mapDisplay.selectFilter = 0xFFFF;
  localController.PointerX = 0;
  localController.PointerY = 195;
  FakeThing front("front", XY(1640, 1640)), back("back", XY(1600, 1600)), dark("dark", XY(1650, 1650));
  FakeThing drone("drone", XY(1660, 1660), TT_DRONE);
  dark.shade = 0;
  for (FakeThing* t : {&front, &back, &dark, &drone}) mapDisplay.PutThingInBucket(t);
  EXPECT_EQ(mapDisplay.selectedThing, &front);
  EXPECT_EQ(V(mapDisplay.selectedXY), XY(0, 205));
  mapDisplay.DrawMapSprites();
  EXPECT_EQ(mapDisplay.thing, &front);
  EXPECT_EQ(front.tflags & TF_SEE_THROUGH, 0);
  EXPECT_EQ(mapDisplay.selectedThing, nullptr);
  EXPECT_EQ(mapDisplay.selectedXY.y, -1);
  // On one row the later one wins; without the select flag nothing is picked.
  FakeThing twin("twin", XY(1640, 1640));
  mapDisplay.PutThingInBucket(&front);
  mapDisplay.PutThingInBucket(&twin);
  EXPECT_EQ(mapDisplay.selectedThing, &twin);
  mapDisplay.DrawMapSprites();
  mapDisplay.ClearCanSelectThing();
  mapDisplay.PutThingInBucket(&front);
  EXPECT_EQ(mapDisplay.selectedThing, nullptr);
}

TEST_F(MapViewTest, AFreedThingIsNoLongerThePick) {
  FakeThing t("T", XY(0, 0));
  mapDisplay.thing = &t;
  mapDisplay.selectedThing = &t;
  mapDisplay.selectedXY = XY(3, 4);
  kal.RemoveTargetReferencesTo(&t);
  EXPECT_EQ(mapDisplay.thing, nullptr);
  EXPECT_EQ(mapDisplay.selectedThing, nullptr);
  EXPECT_EQ(mapDisplay.selectedXY.y, -1);
}

}  // namespace
}  // namespace mapview_test
