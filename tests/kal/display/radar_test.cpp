// The radar maps: tile colours through the fade table, the isometric cut and its inverse, and
// the updates that follow a terrain change.
#include "kal/display/radar.h"

#include <vector>

#include "kal/smemory.h"
#include "newmylib/pixbuf.h"
#include "tests/kal/display/mapview_fixture.h"

namespace mapview_test {
namespace {

using RadarTest = MapViewTest;

// With fade row L adding L to a colour, a tile's colour is its terrain colour plus its shade row.
TEST_F(RadarTest, TileColourIsTheTerrainColourDarkenedByShadeAndExploration) {
  struct Case {
    SWORD shade;
    UBYTE explored, terrain;
    BBOOL useExplored;
    UBYTE want;
  };
  const Case cases[] = {
      {32 << 8, 63, 3, 1, 120 + 31},  // (8192 * 63) >> 14
      {32 << 8, 63, 3, 0, 120 + 32},  // 8192 >> 8
      {32 << 8, 0, 0, 1, 60},         // unexplored: row 0
      {20 << 8, 32, 6, 1, 126 + 10},  // (5120 * 32) >> 14
      // Out-of-range values from a save stay inside the table's 64 rows.
      {32767, 255, 7, 1, 101 + 63},
      {32767, 0, 7, 0, 101 + 63},
      {-100, 63, 2, 1, 100},
      {-32768, 0, 2, 0, 100},
  };
  for (const Case& c : cases) {
    GridTile g{};
    g.Shade = c.shade;
    g.explored = c.explored;
    g.Orientation = c.terrain;
    EXPECT_EQ(RadarTileColour(g, c.useExplored), c.want) << c.shade << " " << int(c.explored);
  }
}

TEST_F(RadarTest, TheIsometricRadarIsCutFromTheFlatMap) {
  for (SLONG ty = 0; ty < 128; ++ty)
    for (SLONG tx = 0; tx < 128; ++tx) {
      kal.grid[ty][tx].Orientation = UBYTE((tx + ty) & 7);
      kal.grid[ty][tx].Shade = SWORD((tx % 40) << 8);
      kal.grid[ty][tx].explored = 63;
    }
  mapDisplay.win = XY(38, 48);
  mapDisplay.Init();
  ASSERT_TRUE(mapDisplay.flatMap.Valid());
  IsoMapBuffer& iso = mapDisplay.isoMap;
  ASSERT_NE(iso.pixBuffer, nullptr);
  EXPECT_EQ(iso.topX, 0);
  EXPECT_EQ(iso.topY, 0);
  const UBYTE* flat = mapDisplay.flatMap.pixBuffer->pBuf;
  const UBYTE* radar = iso.pixBuffer->pBuf;
  // Flat pixel (x, y) is tile (x, y).
  EXPECT_EQ(flat[7 * 128 + 30], RadarTileColour(kal.grid[7][30], 1));
  EXPECT_EQ(flat[7 * 128 + 30], teColor[5] + ((30 * 256 * 63) >> 14));
  // Tile (6, 6) is radar pixel (43, 0); (44, 0) is (87, 16); the window's corner is not shown.
  EXPECT_EQ(radar[0 * 88 + 43], flat[6 * 128 + 6]);
  EXPECT_EQ(radar[16 * 88 + 87], flat[0 * 128 + 44]);
  SLONG px, py;
  EXPECT_FALSE(iso.TilePixel(0, 0, px, py));
  EXPECT_FALSE(iso.TilePixel(99, 0, px, py));
  EXPECT_TRUE(iso.TilePixel(50, 40, px, py));
  EXPECT_EQ(px, 53);
  EXPECT_EQ(py, 39);
  EXPECT_EQ(radar[39 * 88 + 53], flat[40 * 128 + 50]);
  // Pixels without a tile keep the fill colour.
  EXPECT_EQ(radar[0], 254);
  // A click on radar pixel (43, 0) names tile (6, 6).
  XY hex(0, 0);
  ASSERT_NE(iso.XYOn(50 + 43, 19 + 0, hex), nullptr);
  EXPECT_EQ(V(hex), XY(6 * 256, 6 * 256));
  EXPECT_EQ(iso.XYOn(49, 19, hex), nullptr);
  XY at;
  EXPECT_EQ(iso.GetXYFromMap(XY(50 * 256 + 9, 40 * 256 + 200), at), 1);
  EXPECT_EQ(V(at), XY(50 + 53, 19 + 39));
}

TEST_F(RadarTest, ATerrainChangeReachesBothRadarsAtOnce) {
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.explored = 63;
  mapDisplay.win = XY(38, 48);
  mapDisplay.Init();
  GridTile& g = kal.grid[10][10];
  g.Orientation = 4;
  g.Shade = 16 << 8;
  mapDisplay.RegisterPoint(XY(10 * 256 + 5, 10 * 256 + 5), 0);
  const UBYTE want = 109 + ((4096 * 63) >> 14);
  EXPECT_EQ(mapDisplay.flatMap.pixBuffer->pBuf[10 * 128 + 10], want);
  EXPECT_EQ(mapDisplay.isoMap.pixBuffer->pBuf[4 * 88 + 43], want);  // d = 0: (43, 10 - 6)
}

// Machine memory taken until none is left, given back at the end of the test.
class MemoryHeld {
 public:
  void TakeAll() {
    for (;;) {
      LqMemoryCheck();
      const ULONG largest = _lqMemoryAvailable.LargestBlock;
      void* p = largest ? LqMemoryAlloc(largest) : nullptr;
      if (!p && largest >= 16) p = LqMemoryAlloc(largest & ~ULONG(15));
      if (!p) break;
      held_.push_back(p);
    }
  }
  void* Take(ULONG n) {
    void* p = LqMemoryAlloc(n);
    if (p) held_.push_back(p);
    return p;
  }
  void Give(void* p) {
    std::erase(held_, p);
    LqMemoryFree(p);
  }
  ~MemoryHeld() {
    for (void* p : held_) LqMemoryFree(p);
  }

 private:
  std::vector<void*> held_;
};

// Without memory for the radars the view has neither map, also when the flat map's 16384 bytes
// were there and only the isometric radar's 88 x 89 were not; the view still requests and draws
// its terrain.
TEST_F(RadarTest, WithoutMemoryForTheRadarsTheViewGoesOnWithNeither) {
  MemoryHeld memory;
  void* flatRoom = memory.Take(128 * 128);
  ASSERT_NE(flatRoom, nullptr);
  memory.TakeAll();
  ASSERT_EQ(LqMemoryAlloc(88 * 89), nullptr);
  mapDisplay.SetFullScreen();
  mapDisplay.Init();
  EXPECT_FALSE(mapDisplay.flatMap.Valid());
  EXPECT_EQ(mapDisplay.isoMap.pixBuffer, nullptr);

  memory.Give(flatRoom);
  mapDisplay.Init();
  EXPECT_FALSE(mapDisplay.flatMap.Valid()) << "a flat map without its isometric radar is given back";
  EXPECT_EQ(mapDisplay.isoMap.pixBuffer, nullptr);
  ASSERT_NE(memory.Take(128 * 128), nullptr) << "its room is free again";

  mapDisplay.ForceRedraw();
  mapDisplay.Draw();
  // Map-area (300, 200) at origin (0, 0) lies on tile ((8 * 200 + 4 * 300) >> 8,
  // (8 * 200 - 4 * 300) >> 8) = (10, 1).
  EXPECT_EQ(workAt(300, 200), blockOf(10, 1) + 1);
  for (UBYTE& c : mapDisplay.refreshColumns) c = RC_NODRAW;
  // Tile corner (5, 1) projects to ((5 - 1) * 32, (5 + 1) * 16) = (128, 96): columns 3 and 4.
  EXPECT_EQ(mapDisplay.RegisterPoint(XY(5 * 256, 256), 0), 1);
  EXPECT_EQ(mapDisplay.refreshColumns[3], RC_FLAGS);
  EXPECT_EQ(mapDisplay.refreshColumns[4], RC_FLAGS);
  mapDisplay.Free();
}

// A flat map its owner draws (map mode not 0) is left alone by the topography drawers; a screen
// point on it names the tile under it and that tile's corner.
TEST_F(RadarTest, AnOwnerDrawnFlatMapIsLeftAloneAndNamesTheTileUnderAPoint) {
  FlatMap map;
  ASSERT_NE(map.Init(kal.planet, 7, 200, 100, 1), nullptr);
  EXPECT_EQ(map.useExplored, 0);
  kal.grid[3][2].Orientation = 3;
  map.ReDraw(1);
  map.UpdateGridTile(&kal.grid[3][2]);
  for (SLONG i = 0; i < 128 * 128; ++i) ASSERT_EQ(map.pixBuffer->pBuf[i], 7) << i;
  map.mapMode = 0;
  map.UpdateGridTile(&kal.grid[3][2]);
  EXPECT_EQ(map.pixBuffer->pBuf[3 * 128 + 2], 120) << "terrain 3 through fade row 0";
  EXPECT_EQ(map.pixBuffer->pBuf[3 * 128 + 3], 7);
  XY hex(1, 1);
  EXPECT_EQ(map.XYOn(202, 103, hex), &kal.grid[3][2]);
  EXPECT_EQ(V(hex), XY(2 * 256, 3 * 256));
  EXPECT_EQ(map.XYOn(327, 227, hex), &kal.grid[127][127]);
  EXPECT_EQ(map.XYOn(199, 103, hex), nullptr);
  EXPECT_EQ(map.XYOn(328, 227, hex), nullptr);
  EXPECT_EQ(map.XYOn(327, 228, hex), nullptr);
  EXPECT_EQ(V(hex), XY(127 * 256, 127 * 256)) << "untouched when the point is off the map";
  map.FreeMe();
  EXPECT_FALSE(map.Valid());
}

TEST_F(RadarTest, TheMarkerPulseStaysBetween8And56) {
  mapDisplay.win = XY(0, 0);
  mapDisplay.Init();
  IsoMapBuffer& iso = mapDisplay.isoMap;
  EXPECT_EQ(iso.fadeLevel, 32);
  const SBYTE want[] = {40, 48, 56, 48, 40, 32, 24, 16, 8, 16, 24};
  for (SBYTE w : want) {
    iso.Update();
    EXPECT_EQ(iso.fadeLevel, w);
  }
}

}  // namespace
}  // namespace mapview_test
