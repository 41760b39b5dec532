// The map view hears of a terrain morph's new heights and blocks area by area where it does not
// show them: its redraw requests and marks, its radars and the shades of the plants around come
// out exactly as when it hears of every corner and tile one at a time, with the morphs in view,
// at its edge or far from it, with and without radars, and across the map's seams.
#include <gtest/gtest.h>

#include <vector>

#include "kal/world/planet.h"
#include "kal/world/topomorph.h"
#include "newmylib/pixbuf.h"
#include "tests/kal/display/mapview_fixture.h"

namespace mapview_test {
namespace {

struct ViewOutcome {
  std::vector<UBYTE> grid, shades, columns, flatRadar, isoRadar;
  UBYTE flags = 0;
  SLONG morphs = 0;
};

std::vector<UBYTE> bytesOf(const void* p, size_t n) {
  const auto* b = static_cast<const UBYTE*>(p);
  return std::vector<UBYTE>(b, b + n);
}

class ToldTogetherTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    generated_.Keep();
  }
  void TearDown() override {
    // The block table, the morphs and the plants go back as the other tests expect them.
    generated_.Restore();
    mapDisplay.Free();
    MapViewTest::TearDown();
  }

  // Rough, partly wet ground with plants over it, the view's origin at tile `win` (its radars
  // made when `radar`), then `turns` steps of hills, dips, sites and craters kept running within
  // 12 tiles of tile (cx, cy). Without `together` the view's area hooks are taken away, so that
  // every change comes one corner or tile at a time.
  static ViewOutcome Run(XY win, bool radar, SLONG cx, SLONG cy, bool together, SLONG turns = 40) {
    fixtures::ResetWorld(21);
    GenerateBlockTable();
    ULONG k = 777;
    auto next = [&k](ULONG n) {
      k = k * 1664525u + 1013904223u;
      return SLONG((k >> 8) % n);
    };
    for (SLONG ty = 0; ty < MAP_TILES; ++ty)
      for (SLONG tx = 0; tx < MAP_TILES; ++tx) {
        GridTile& g = kal.grid[ty][tx];
        g.Alt = SWORD(next(3000));
        g.Orientation = UBYTE(g.Alt < 300 ? TERRAIN_WATER : TERRAIN_TEMPERATE_FLAT);
        g.Block = SWORD(blockOf(tx, ty));
        g.Shade = SWORD(next(16000));
        g.explored = 63;
      }
    for (SLONG n = 0; n < 300; ++n)
      fixtures::PlacePlant(XY(SWORD((cx - 14) * 256 + next(28 * 256)), SWORD((cy - 14) * 256 + next(28 * 256))));
    mapDisplay.Free();
    mapDisplay = MapDisplay{};
    mapDisplay.win = win;
    if (radar) {
      mapDisplay.Init();
      EXPECT_TRUE(mapDisplay.flatMap.Valid());
    } else {
      Engine.BaseX = win.x;
      Engine.BaseY = win.y;
    }
    if (!together) {
      mapViewHooks.showsArea = nullptr;
      mapViewHooks.topoAreaChange = nullptr;
      mapViewHooks.blockAreaChange = nullptr;
    }
    ViewOutcome out;
    for (SLONG turn = 0; turn < turns; ++turn) {
      while (kal.topoMorpher.numTopos < MAX_TOPOS) {
        const XY at(SWORD((cx - 12) * 256 + next(24 * 256)), SWORD((cy - 12) * 256 + next(24 * 256)));
        const UBYTE size = UBYTE(next(3));
        const SLONG dev = 32 << next(4);
        TopoGrid* t = nullptr;
        switch (next(6)) {
          case 0:
          case 1:
            t = kal.topoMorpher.Create(at, size, next(2) ? 512 + next(2000) : -512 - next(2000), dev);
            break;
          case 2:
          case 3:
            t = kal.topoMorpher.Flat(at, size, next(3000), dev);
            break;
          case 4:
            t = kal.topoMorpher.Crater(at, UBYTE(size & 1));
            break;
          default:
            break;
        }
        if (t == nullptr) break;
        ++out.morphs;
      }
      kal.topoMorpher.Update();
    }
    out.grid = bytesOf(&kal.grid, sizeof kal.grid);
    for (const Plant& p : kal.plants) out.shades.push_back(p.shade);
    out.columns = bytesOf(mapDisplay.refreshColumns, sizeof mapDisplay.refreshColumns);
    out.flags = mapDisplay.flags;
    if (radar) {
      const PixBuffer* flat = mapDisplay.flatMap.pixBuffer;
      const PixBuffer* iso = mapDisplay.isoMap.pixBuffer;
      out.flatRadar = bytesOf(flat->pBuf, size_t(flat->w) * size_t(flat->h));
      out.isoRadar = bytesOf(iso->pBuf, size_t(iso->w) * size_t(iso->h));
    }
    return out;
  }

  fixtures::GeneratedWorld generated_;
};

TEST_F(ToldTogetherTest, TheViewEndsAsWhenToldOfEachChangeAlone) {
  struct Case {
    const char* name;
    XY win;
    SLONG cx, cy;
    bool inView;  // some change is on screen, so some column is asked for
  } cases[] = {
      // The morphs' middle is about the middle of the view.
      {"in view", XY(52, 57), 64, 60, true},
      // The view's right-hand edge runs through the morphs.
      {"at the edge", XY(38, 62), 64, 60, true},
      {"far away", XY(0, 0), 64, 60, false},
      // Around the corner where the map wraps both ways, the view on the far side of the seam.
      {"across the seams", XY(116, 125), 0, 0, true},
  };
  for (const Case& c : cases) {
    for (bool radar : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (radar ? ", radars" : ", no radars"));
      const ViewOutcome alone = Run(c.win, radar, c.cx, c.cy, false);
      const ViewOutcome together = Run(c.win, radar, c.cx, c.cy, true);
      EXPECT_GT(alone.morphs, 2 * MAX_TOPOS);
      EXPECT_EQ(together.morphs, alone.morphs);
      EXPECT_TRUE(together.grid == alone.grid);
      EXPECT_TRUE(together.shades == alone.shades);
      EXPECT_EQ(together.columns, alone.columns);
      EXPECT_EQ(together.flags, alone.flags);
      EXPECT_TRUE(together.flatRadar == alone.flatRadar);
      EXPECT_TRUE(together.isoRadar == alone.isoRadar);
      bool asked = false;
      for (UBYTE col : together.columns) asked |= col != RC_NODRAW;
      EXPECT_EQ(asked, c.inView);
      EXPECT_TRUE(together.flags & MDF_MODIFIED);
    }
  }
}

// The quick answers the view gives before projecting anything: a block of corners it calls off
// screen has none on screen, as each corner's own projection says, and an area it says it does not
// show has every corner beside the map area, whatever the heights. Views with and without the
// panel, blocks of every size up to a morph's upkeep area, at the seams, on rough ground.
TEST_F(ToldTogetherTest, TheQuickAnswersAgreeWithProjectingEachCorner) {
  ULONG k = 99;
  auto next = [&k](ULONG n) {
    k = k * 1664525u + 1013904223u;
    return SLONG((k >> 8) % n);
  };
  for (SLONG ty = 0; ty < MAP_TILES; ++ty)
    for (SLONG tx = 0; tx < MAP_TILES; ++tx) kal.grid[ty][tx].Alt = SWORD(next(9000) - 500);
  SLONG offScreen = 0, unshown = 0, blocks = 0;
  for (SLONG view = 0; view < 40; ++view) {
    Engine.BaseX = next(128);
    Engine.BaseY = next(128);
    if (view & 1)
      mapDisplay.SetFullScreen();
    else
      mapDisplay.ClearFullScreen();
    for (SLONG n = 0; n < 200; ++n, ++blocks) {
      const SLONG x = next(128) - 2, y = next(128) - 2, w = 1 + next(14), h = 1 + next(14);
      bool anyOnScreen = false, anyAcross = false;
      for (SLONG r = 0; r < h; ++r)
        for (SLONG c = 0; c < w; ++c) {
          const SWORD mx = SWORD(((x + c) & MAP_MASK) << 8), my = SWORD(((y + r) & MAP_MASK) << 8);
          SLONG sx, sy;
          mapxy_to_screenxy(&sx, &sy, mx, my);
          anyOnScreen |= mapDisplay.IsOnScreen(SWORD(sx), SWORD(sy)) != 0;
          anyAcross |= sx >= 0 && sx < 640 - SLONG(mapDisplay.leftEdge);
        }
      const bool off = mapDisplay.CornersOffScreen(x, y, w, h);
      const bool shows = mapDisplay.ShowsArea(x, y, w, h) != 0;
      ASSERT_FALSE(off && anyOnScreen) << "view " << view << " block " << x << "," << y << " " << w << "x" << h;
      ASSERT_FALSE(!shows && anyAcross) << "view " << view << " block " << x << "," << y << " " << w << "x" << h;
      offScreen += off;
      unshown += !shows;
    }
  }
  // The answers are of use: most blocks lie well away from a 640 x 480 view.
  EXPECT_GT(offScreen, blocks * 3 / 4);
  EXPECT_GT(unshown, blocks / 2);
}

}  // namespace
}  // namespace mapview_test
