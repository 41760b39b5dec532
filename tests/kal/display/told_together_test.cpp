// The map view hears of a terrain morph's new heights and blocks area by area where it does not
// show them: its redraw requests and marks, its radars and the shades of the plants around come
// out exactly as when it hears of every corner and tile one at a time, with the morphs in view,
// at its edge or far from it, with and without radars, and across the map's seams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kal/world/planet.h"
#include "kal/world/topomorph.h"
#include "newmylib/pixbuf.h"
#include "tests/kal/display/mapview_fixture.h"

namespace mapview_test {
namespace {

// The same spread of numbers below n from a seed whenever a test asks again (a linear
// congruential generator).
class Spread {
 public:
  explicit Spread(ULONG seed) : k_(seed) {}
  SLONG operator()(ULONG n) {
    k_ = k_ * 1664525u + 1013904223u;
    return SLONG((k_ >> 8) % n);
  }

 private:
  ULONG k_;
};

// Heights from -500 to 8499 over the whole map, drawn from `next`: steep enough that corners lie
// above, on and below the screen from one view.
void SteepHeights(Spread& next) {
  for (SLONG ty = 0; ty < MAP_TILES; ++ty)
    for (SLONG tx = 0; tx < MAP_TILES; ++tx) kal.grid[ty][tx].Alt = SWORD(next(9000) - 500);
}

// The view's origin at a tile drawn from `next`, its heights scaled 1 to 3 and the panel shown or
// not as the view's number says.
void PlaceView(Spread& next, SLONG view) {
  Engine.BaseX = next(128);
  Engine.BaseY = next(128);
  Engine.AltScaler = 1 + view % 3;
  if (view & 1)
    mapDisplay.SetFullScreen();
  else
    mapDisplay.ClearFullScreen();
}

// Rough ground over the whole map: heights below 3000 and shades drawn from `next`, every tile
// explored. With `wetWithBlocks` the ground below 300 is water and each tile shows its fixture
// block; without, it is all temperate flat land.
void RoughGround(Spread& next, bool wetWithBlocks) {
  for (SLONG ty = 0; ty < MAP_TILES; ++ty)
    for (SLONG tx = 0; tx < MAP_TILES; ++tx) {
      GridTile& g = kal.grid[ty][tx];
      g.Alt = SWORD(next(3000));
      g.Orientation = UBYTE(wetWithBlocks && g.Alt < 300 ? TERRAIN_WATER : TERRAIN_TEMPERATE_FLAT);
      if (wetWithBlocks) g.Block = SWORD(blockOf(tx, ty));
      g.Shade = SWORD(next(16000));
      g.explored = 63;
    }
}


struct ViewOutcome {
  std::vector<UBYTE> grid, shades, columns, flatRadar, isoRadar;
  UBYTE flags = 0;
  SLONG morphs = 0;
  // Morph steps the view took together only because of the heights their corners take (their
  // columns are in view).
  SLONG togetherByHeight = 0;
};

// How the area hooks are used: taken away (every change one corner or tile at a time), as the
// world calls them, or with the blocks told with a range of the heights around them.
enum class Told { kAlone, kTogether, kBlocksWithHeights };

ViewOutcome* counting = nullptr;

// The view's answers, counting those that only the heights could give.
BBOOL showsAreaCounted(SLONG x, SLONG y, SLONG w, SLONG h, SLONG altLo, SLONG altHi) {
  const BBOOL shows = mapDisplay.ShowsArea(x, y, w, h, altLo, altHi);
  if (!shows && mapDisplay.ShowsArea(x, y, w, h, SWORD(-32768), SWORD(32767)) && counting != nullptr)
    ++counting->togetherByHeight;
  return shows;
}

// The blocks told with the lowest and highest height of the corners one tile around the told
// tiles' own corners, as a caller that knows a wider area's heights would pass them.
void blocksWithHeights(SLONG x, SLONG y, SLONG h, const ULONG* rows, SLONG, SLONG) {
  ULONG any = 0;
  for (SLONG i = 0; i < h; ++i) any |= rows[i];
  SLONG lo = 32767, hi = -32768;
  for (SLONG i = -1; i <= h + 1; ++i)
    for (SLONG j = -1; j <= 33 - __builtin_clz(any | 1); ++j) {
      const SLONG a = kal.grid[(y + i) & MAP_MASK][(x + j) & MAP_MASK].Alt;
      lo = std::min(lo, a);
      hi = std::max(hi, a);
    }
  mapDisplay.RegisterBlockAreaChange(x, y, h, rows, lo, hi);
}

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
  // 12 tiles of tile (cx, cy), the view told of them as `told` says.
  static ViewOutcome Run(XY win, bool radar, SLONG cx, SLONG cy, Told told, SLONG turns = 40) {
    fixtures::ResetWorld(21);
    GenerateBlockTable();
    Spread next(777);
    RoughGround(next, true);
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
    ViewOutcome out;
    counting = &out;
    if (told == Told::kAlone) {
      mapViewHooks.showsArea = nullptr;
      mapViewHooks.topoAreaChange = nullptr;
      mapViewHooks.blockAreaChange = nullptr;
    } else {
      mapViewHooks.showsArea = showsAreaCounted;
      if (told == Told::kBlocksWithHeights) mapViewHooks.blockAreaChange = blocksWithHeights;
    }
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
    counting = nullptr;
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
    bool inView;    // some change is on screen, so some column is asked for
    bool byHeight;  // some morph in the view's columns is taken together for its heights
  } cases[] = {
      // The morphs' middle is about the middle of the view.
      {"in view", XY(52, 57), 64, 60, true, false},
      // The view's right-hand edge runs through the morphs.
      {"at the edge", XY(38, 62), 64, 60, true, false},
      {"far away", XY(0, 0), 64, 60, false, false},
      // The morphs' middle 320 columns right of the view's left edge and 100 rows below its
      // bottom edge or above its top edge, the morphs spread 380 rows either way: many in the
      // view's columns lie off screen by fewer rows than the ground can lift a corner (about 90).
      {"just below", XY(41, 47), 64, 60, true, true},
      {"just above", XY(62, 68), 64, 60, true, true},
      // Around the corner where the map wraps both ways, the view on the far side of the seam.
      {"across the seams", XY(116, 125), 0, 0, true, false},
  };
  for (const Case& c : cases) {
    for (bool radar : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (radar ? ", radars" : ", no radars"));
      const ViewOutcome alone = Run(c.win, radar, c.cx, c.cy, Told::kAlone);
      for (Told told : {Told::kTogether, Told::kBlocksWithHeights}) {
        SCOPED_TRACE(told == Told::kTogether ? "blocks told without heights" : "blocks told with heights");
        const ViewOutcome together = Run(c.win, radar, c.cx, c.cy, told);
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
        if (c.byHeight) {
          EXPECT_GT(together.togetherByHeight, 0);
        }
        EXPECT_TRUE(together.flags & MDF_MODIFIED);
      }
    }
  }
}

// One step of a single morph whose new heights alone bring a corner of it on screen, the view
// told as `told` says: its new heights, which corners it asks to have drawn again, its flags.
ViewOutcome StepOneMorph(SWORD ground, SLONG tx, SLONG ty, SLONG h, const SWORD* targets, Told told) {
  fixtures::ResetWorld(21);
  GenerateBlockTable();
  for (SLONG y = 0; y < MAP_TILES; ++y)
    for (SLONG x = 0; x < MAP_TILES; ++x) {
      GridTile& g = kal.grid[y][x];
      g.Alt = ground;
      g.Orientation = TERRAIN_TEMPERATE_FLAT;
      g.explored = 63;
    }
  mapDisplay.Free();
  mapDisplay = MapDisplay{};
  Engine.BaseX = 0;
  Engine.BaseY = 0;
  if (told == Told::kAlone) {
    mapViewHooks.showsArea = nullptr;
    mapViewHooks.topoAreaChange = nullptr;
  }
  // A column of h corners from tile (tx, ty), each reaching its target in one step.
  TopoGrid* t = kal.topoMorpher.Flat(XY(SWORD(tx << 8), SWORD(ty << 8)), 0, ground, 32767);
  EXPECT_NE(t, nullptr);
  ViewOutcome out;
  if (t == nullptr) return out;
  t->width = 1;
  t->height = UBYTE(h);
  for (SLONG i = 0; i < h; ++i) t->alts[i][0] = targets[i];
  t->timer = 4;
  kal.topoMorpher.Update();
  out.grid = bytesOf(&kal.grid, sizeof kal.grid);
  out.columns = bytesOf(mapDisplay.refreshColumns, sizeof mapDisplay.refreshColumns);
  out.flags = mapDisplay.flags;
  return out;
}

// A step that brings a corner from far below the view's bottom edge onto the screen, by a later
// row's rise or by a corner stopping at 0 when its target is below 0, is drawn again as when the
// view hears of each corner alone. The view at tile (0, 0) shows corner (x, y) at column
// 32 (x - y) and row 16 (x + y) lifted by its height / 32.
TEST_F(ToldTogetherTest, AStepThatBringsACornerOnScreenIsToldCornerByCorner) {
  struct Case {
    const char* name;
    SWORD ground;
    SLONG tx, ty, h;
    SWORD targets[2];
  } cases[] = {
      // Corner (40, 29) rises 64 (row 1104 less 2); corner (40, 30) rises to 30000, from row 1120
      // to 183.
      {"a later row", 0, 40, 29, 2, {64, 30000}},
      // Corner (15, 4) in ground at -32000 (lifted to row 1304) is given -31000: it stops at 0,
      // at row 304.
      {"stopped at 0", -32000, 15, 4, 1, {-31000, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewOutcome alone = StepOneMorph(c.ground, c.tx, c.ty, c.h, c.targets, Told::kAlone);
    mapViewHooks.showsArea = showsAreaCounted;
    const ViewOutcome together = StepOneMorph(c.ground, c.tx, c.ty, c.h, c.targets, Told::kTogether);
    WireMapDisplay();
    EXPECT_TRUE(together.grid == alone.grid);
    EXPECT_EQ(together.columns, alone.columns);
    EXPECT_EQ(together.flags, alone.flags);
    bool asked = false;
    for (UBYTE col : alone.columns) asked |= col != RC_NODRAW;
    EXPECT_TRUE(asked);
  }
}

// The quick answers the view gives before projecting anything, against each corner's own
// projection: a block of corners it calls off screen has none on screen; an area it says it does
// not show has no corner on screen at its own height nor at any height between the two given; a
// block it calls off screen for heights it is told lie between two has no corner on screen at any
// of them. Views with and without the panel, three height scales, blocks of every size up to a
// morph's upkeep area, at the seams, on rough ground; ranges of every width, the whole 16 bits
// among them. The nine corners around a corner, their heights read at once, get the answer the
// same 3 x 3 block gets.
TEST_F(ToldTogetherTest, TheQuickAnswersAgreeWithProjectingEachCorner) {
  Spread next(99);
  SteepHeights(next);
  // Whether corner (cx, cy) is on screen at some height between lo and hi: its column does not
  // depend on its height, and its row moves one way only as the height grows, so the rows at the
  // two ends bound all others.
  auto onScreenBetween = [](SLONG cx, SLONG cy, SLONG lo, SLONG hi) {
    GridTile& g = kal.grid[cy & MAP_MASK][cx & MAP_MASK];
    const SWORD kept = g.Alt;
    const SWORD mx = SWORD((cx & MAP_MASK) << 8), my = SWORD((cy & MAP_MASK) << 8);
    SLONG sx, sy0, sy1;
    g.Alt = SWORD(lo);
    mapxy_to_screenxy(&sx, &sy0, mx, my);
    g.Alt = SWORD(hi);
    mapxy_to_screenxy(&sx, &sy1, mx, my);
    g.Alt = kept;
    return sx >= 0 && sx < 640 - SLONG(mapDisplay.leftEdge) && std::max(sy0, sy1) >= 0 && std::min(sy0, sy1) < 480;
  };
  SLONG offScreen = 0, unshown = 0, unshownByHeights = 0, offKnown = 0, aroundByHeights = 0, blocks = 0;
  for (SLONG view = 0; view < 60; ++view) {
    PlaceView(next, view);
    for (SLONG n = 0; n < 200; ++n, ++blocks) {
      const SLONG x = next(128) - 2, y = next(128) - 2, w = 1 + next(14), h = 1 + next(14);
      SLONG lo = -32768, hi = 32767;
      if (n % 4 != 0) {
        lo = next(10000) - 1000;
        hi = lo + next(n % 4 == 1 ? 100 : 4000);
      }
      bool anyOnScreen = false, anyBetween = false, anyKnown = false;
      for (SLONG r = 0; r < h; ++r)
        for (SLONG c = 0; c < w; ++c) {
          const SLONG alt = kal.grid[(y + r) & MAP_MASK][(x + c) & MAP_MASK].Alt;
          anyOnScreen |= onScreenBetween(x + c, y + r, alt, alt);
          anyBetween |= onScreenBetween(x + c, y + r, std::min(alt, lo), std::max(alt, hi));
          anyKnown |= onScreenBetween(x + c, y + r, lo, hi);
        }
      const bool off = mapDisplay.CornersOffScreen(x, y, w, h);
      const bool shows = mapDisplay.ShowsArea(x, y, w, h, lo, hi) != 0;
      const bool offBetween = mapDisplay.CornersOffScreen(x, y, w, h, lo, hi);
      ASSERT_FALSE(off && anyOnScreen) << "view " << view << " block " << x << "," << y << " " << w << "x" << h;
      ASSERT_FALSE(!shows && anyBetween) << "view " << view << " block " << x << "," << y << " " << w << "x" << h
                                         << " heights " << lo << ".." << hi;
      ASSERT_FALSE(offBetween && anyKnown) << "view " << view << " block " << x << "," << y << " " << w << "x" << h
                                           << " heights " << lo << ".." << hi;
      // The nine corners around corner (x + 1, y + 1), their heights read at once: the same answer.
      bool aroundOnScreen = false;
      for (SLONG r = 0; r < 3; ++r)
        for (SLONG c = 0; c < 3; ++c) {
          const SLONG alt = kal.grid[(y + r) & MAP_MASK][(x + c) & MAP_MASK].Alt;
          aroundOnScreen |= onScreenBetween(x + c, y + r, alt, alt);
        }
      const bool around = mapDisplay.CornersAroundOffScreen(x + 1, y + 1);
      ASSERT_EQ(around, mapDisplay.CornersOffScreen(x, y, 3, 3))
          << "view " << view << " around " << x + 1 << "," << y + 1;
      ASSERT_FALSE(around && aroundOnScreen) << "view " << view << " around " << x + 1 << "," << y + 1;
      aroundByHeights += around && mapDisplay.ShowsArea(x, y, 3, 3, -32768, 32767);
      offScreen += off;
      unshown += !shows;
      unshownByHeights += !shows && mapDisplay.ShowsArea(x, y, w, h, -32768, 32767);
      offKnown += offBetween;
    }
  }
  Engine.AltScaler = 2;
  // The answers are of use: most blocks lie well away from a 640 x 480 view, and the heights
  // rule out many that lie in its columns.
  EXPECT_GT(offScreen, blocks * 3 / 4);
  EXPECT_GT(unshown, blocks * 3 / 4);
  EXPECT_GT(offKnown, blocks * 3 / 4);
  EXPECT_GT(unshownByHeights, blocks / 50);
  EXPECT_GT(aroundByHeights, blocks / 50);
}

// A block notice without radars, its tiles marked already, asks for the columns and leaves the
// flags that telling each tile alone does, for tiles near the view's edges, across the map's seams
// and far away, with and without the panel, three height scales, the heights known or read.
TEST_F(ToldTogetherTest, ABlockNoticeAsksForTheColumnsOfEachTileAlone) {
  Spread next(4321);
  SteepHeights(next);
  auto clearRequests = [] {
    std::fill(std::begin(mapDisplay.refreshColumns), std::end(mapDisplay.refreshColumns), UBYTE(RC_NODRAW));
    mapDisplay.flags = 0;
  };
  SLONG asked = 0, notices = 0;
  for (SLONG view = 0; view < 60; ++view) {
    PlaceView(next, view);
    for (SLONG n = 0; n < 40; ++n, ++notices) {
      // Mostly around the view's top-left corner, where its edges run; now and then anywhere.
      const SLONG x = n % 4 == 0 ? next(128) : Engine.BaseX + next(48) - 16;
      const SLONG y = n % 4 == 0 ? next(128) : Engine.BaseY + next(48) - 24;
      const SLONG h = 1 + next(12), w = 1 + next(31);
      ULONG rows[12] = {};
      SLONG lo = 32767, hi = -32768;
      for (SLONG i = 0; i < h; ++i) {
        rows[i] = ULONG(next(1 << 16)) << 16 | ULONG(next(1 << 16));
        rows[i] &= w == 32 ? ~ULONG(0) : (ULONG(1) << w) - 1;
        for (ULONG t = rows[i]; t != 0; t &= t - 1)
          for (SLONG c = 0; c < 4; ++c) {
            const SLONG a = kal.grid[(y + i + c / 2) & MAP_MASK][(x + __builtin_ctz(t) + c % 2) & MAP_MASK].Alt;
            lo = std::min(lo, a);
            hi = std::max(hi, a);
          }
      }
      clearRequests();
      for (SLONG i = 0; i < h; ++i)
        for (ULONG t = rows[i]; t != 0; t &= t - 1)
          mapDisplay.RegisterBlockChange(
              XY(SWORD(((x + __builtin_ctz(t)) & MAP_MASK) << 8), SWORD(((y + i) & MAP_MASK) << 8)));
      const std::vector<UBYTE> alone = bytesOf(mapDisplay.refreshColumns, sizeof mapDisplay.refreshColumns);
      const UBYTE aloneFlags = mapDisplay.flags;
      for (bool heightsKnown : {false, true}) {
        clearRequests();
        if (heightsKnown)
          mapDisplay.RegisterBlockAreaChange(x, y, h, rows, lo, hi);
        else
          mapDisplay.RegisterBlockAreaChange(x, y, h, rows);
        ASSERT_EQ(bytesOf(mapDisplay.refreshColumns, sizeof mapDisplay.refreshColumns), alone)
            << "view " << view << " notice " << n << (heightsKnown ? ", heights known" : "");
        ASSERT_EQ(mapDisplay.flags, aloneFlags) << "view " << view << " notice " << n;
      }
      for (UBYTE col : alone) asked += col != RC_NODRAW;
    }
  }
  Engine.AltScaler = 2;
  // Many notices ask for columns: the tiles told are on screen often enough.
  EXPECT_GT(asked, notices);
}

// A topography notice without radars, for corners the view does not show, leaves the marks and
// the plants' shades that telling each corner alone does, for areas across the map's seams (where
// a row of tiles wraps round) as well as inside the map.
TEST_F(ToldTogetherTest, ATopographyNoticeMarksAndReshadesAsEachCornerAlone) {
  fixtures::ResetWorld(21);
  GenerateBlockTable();
  Spread next(2024);
  RoughGround(next, false);
  // Plants around the corner where the map wraps both ways and around the middle.
  for (SLONG n = 0; n < 300; ++n) {
    const SLONG c = n % 2 == 0 ? 0 : 64;
    fixtures::PlacePlant(XY(SWORD((c - 10) * 256 + next(20 * 256)), SWORD((c - 10) * 256 + next(20 * 256))));
  }
  mapDisplay.Free();
  mapDisplay = MapDisplay{};
  // The view's origin a quarter of the world away from both places: it shows none of them.
  Engine.BaseX = 96;
  Engine.BaseY = 32;
  auto shades = [] {
    std::vector<UBYTE> s;
    for (const Plant& p : kal.plants) s.push_back(p.shade);
    return s;
  };
  SLONG wrapped = 0;
  for (SLONG n = 0; n < 200; ++n) {
    const SLONG c = n % 2 == 0 ? 0 : 64;
    const SLONG x = c - 8 + next(10), y = c - 8 + next(10), h = 1 + next(12), w = 1 + next(16);
    ULONG rows[12] = {};
    for (SLONG i = 0; i < h; ++i) rows[i] = ULONG(next(1 << 16)) & ((ULONG(1) << w) - 1);
    rows[next(h)] |= ULONG(1) << next(w);  // a notice tells of some corner
    // New shades on the ground around, so that a thing reshaded or not shows it.
    for (SLONG i = -1; i <= h; ++i)
      for (SLONG j = -1; j <= w; ++j) kal.grid[(y + i) & MAP_MASK][(x + j) & MAP_MASK].Shade = SWORD(next(16000));
    ASSERT_FALSE(mapDisplay.ShowsArea(x - 1, y - 1, w + 2, h + 2, -32768, 32767));
    const std::vector<UBYTE> gridBefore = bytesOf(&kal.grid, sizeof kal.grid), shadesBefore = shades();
    mapDisplay.flags = 0;
    for (SLONG i = 0; i < h; ++i)
      for (ULONG t = rows[i]; t != 0; t &= t - 1)
        mapDisplay.RegisterTopoPointChange(
            XY(SWORD(((x + __builtin_ctz(t)) & MAP_MASK) << 8), SWORD(((y + i) & MAP_MASK) << 8)));
    const std::vector<UBYTE> gridAlone = bytesOf(&kal.grid, sizeof kal.grid), shadesAlone = shades();
    const UBYTE flagsAlone = mapDisplay.flags;
    std::memcpy(static_cast<void*>(&kal.grid), gridBefore.data(), sizeof kal.grid);
    for (size_t p = 0; p < shadesBefore.size(); ++p) kal.plants[p].shade = shadesBefore[p];
    mapDisplay.flags = 0;
    mapDisplay.RegisterTopoAreaChange(x, y, h, rows);
    ASSERT_TRUE(bytesOf(&kal.grid, sizeof kal.grid) == gridAlone) << "notice " << n;
    ASSERT_TRUE(shades() == shadesAlone) << "notice " << n;
    ASSERT_EQ(mapDisplay.flags, flagsAlone) << "notice " << n;
    wrapped += c == 0 && shadesAlone != shadesBefore;
  }
  // Notices across the seams reshade plants there.
  EXPECT_GT(wrapped, 20);
}

}  // namespace
}  // namespace mapview_test
