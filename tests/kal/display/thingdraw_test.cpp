// The shared drawing of things: the current frame with its shadow and shade, a raised moving
// thing, the hit test, the static erase marks, a carried load's hang, and the mark-only pass.
#include <gtest/gtest.h>

#include "kal/sim/building.h"
#include "kal/sim/effect.h"
#include "kal/sim/ethereal.h"
#include "kal/sim/plant.h"
#include "kal/world/movingthing.h"
#include "tests/kal/display/mapview_fixture.h"
#include "tests/kal/sim/sim_fixture.h"
#include "tools/lib/animbank_writer.h"
#include "kal/display/drawhelp.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/planetside.h"
#include "kal/screens/title.h"
#include "kal/sound/soundmanager.h"

namespace mapview_test {
namespace {

class Standing : public StaticThing {
 public:
  Standing() { oldFrame = nullptr; }
  void Resync() override {}
  UBYTE Update() override { return 0; }
  BBOOL IsDead() override { return 0; }
};

class Mover : public MovingThing {
 public:
  BBOOL flying = 0;
  BBOOL IsFlying() override { return flying; }
  void Resync() override {}
  BBOOL IsDead() override { return 0; }
};

class ThingDrawTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    // Frame 0: a 4x4 block of colour 10 at the origin; frame 1: colour 20, 6 rows up.
    tools::AnbDescription d;
    d.sprites.push_back(tools::SpriteImage{4, 4, std::vector<uint8_t>(16, 10)});
    d.sprites.push_back(tools::SpriteImage{4, 4, std::vector<uint8_t>(16, 20)});
    d.elements.push_back({0, 0, 0, 0, 0});
    d.elements.push_back({1, 0, -12, 0, 0});
    tools::AnbFrame f0, f1;
    f0.numElements = f1.numElements = 1;
    f1.firstElement = 1;
    d.frames = {f0, f1};
    d.animations.push_back({0, 1, 0});
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(tools::buildAnimBank(d, bytes, &error)) << error;
    auto* bank = static_cast<MyAnimBank*>(LqMemoryAlloc(ULONG(bytes.size())));
    std::memcpy(bank, bytes.data(), bytes.size());
    ASSERT_NE(InitMyAnimBankChecked(bank, ULONG(bytes.size()), "test.anb"), nullptr);
    anims = bank->mySprites.get();
    LqScreenSetGraphicsWindow(0, 0, 640, 480);
    _lqDisplay.DrawFlags = 0;
    setRefreshTo = 3;
    reallyDraw = 1;
  }
  template <class T>
  void dress(T& t, UBYTE shade) {
    t.ttype = TT_CREATURE;
    t.spr = anims;
    t.sprIndex = 0;
    t.shade = shade;
    t.mMs = MyMinSprite{};
    t.tflags = 0;
    t.player = 4;
  }
  MySprite* anims = nullptr;
  std::vector<UBYTE> savedGhostRow;
};

TEST_F(ThingDrawTest, TheCurrentFrameIsDrawnThroughTheFadeRowOfItsShade) {
  Standing t;
  dress(t, 10);
  t.Draw(100, 100);
  EXPECT_EQ(workAt(100, 100), 10 + 10);  // fade row 10 adds 10
  EXPECT_EQ(workAt(103, 103), 20);
  EXPECT_EQ(workAt(104, 100), 0);
  dress(t, 30);
  t.Draw(200, 100);
  EXPECT_EQ(workAt(200, 100), 10);  // from 30 on: plain
  dress(t, 5);
  t.tflags = TF_SELF_LIT;
  t.Draw(300, 100);
  EXPECT_EQ(workAt(300, 100), 10);
  EXPECT_EQ(refresh_HR[100 / 32][300 / 32], 3);
}

// With the buildings shown as glass a plant is blended with the ground through the ghost table
// (the frame drawers' glass order: table[destination][colour]). Its shadow (wild: base colour 0)
// turns the ground 5 into table[0][5] = 10 first.
TEST_F(ThingDrawTest, APlantIsSeeThroughWhileBuildingsAreGlass) {
  GhostTable ghost([](SLONG a, SLONG b) { return a + 2 * b; });
  Plant p;
  dress(p, 10);
  p.ttype = TT_PLANT;
  p.flags = 0;
  std::memset(work, 5, 640 * 480);
  p.Draw(100, 100);
  EXPECT_EQ(workAt(100, 100), 10 + 10);
  mapDisplay.ToggleGlassBuildings();
  p.Draw(200, 100);
  EXPECT_EQ(workAt(200, 100), 10 + 2 * 20);
  EXPECT_EQ(_lqDisplay.DrawFlags, 0);
}

// A punishing saucer 100 pixels up over (300, 300): its shadow on the ground, its ray from the
// ground up to it, and its frame over the top of the ray, lit by row 10 + 6400 / 128 (plain from
// 30 on). While see-through it shows no ray.
TEST_F(ThingDrawTest, ASaucerDrawsItsShadowThenItsRayThenItself) {
  GhostTable ghost([](SLONG a, SLONG b) { return a + b; });
  const UBYTE cyan = colour_lookup[6];
  colour_lookup[6] = 60;
  setup_vecs(work, nullptr, 640, 640, 480);
  Ethereal e;
  dress(e, 10);
  e.ttype = TT_ETHEREAL;
  e.type = ET_SAUCER;
  e.mode = ETSM_PUNISH;
  e.punishment = ETP_BUILDING;
  e.phase = 3;
  e.pixCount = 40;
  e.baseAlt = 0;
  e.altitude = 6400;
  e.DrawOnMap(300, 300);
  EXPECT_EQ(workAt(300, 200), 10);  // the saucer over the ray's apex
  EXPECT_EQ(workAt(303, 203), 10);
  EXPECT_NE(workAt(300, 290), 0);    // the ray below it
  EXPECT_EQ(workAt(300, 320), 0);
  std::memset(work, 0, 640 * 480);
  e.tflags = TF_SEE_THROUGH;
  e.DrawOnMap(300, 300);
  EXPECT_EQ(workAt(300, 290), 0);
  colour_lookup[6] = cyan;
}

TEST_F(ThingDrawTest, GetFrameStopsAtTheLastFrameWithoutMovingTheCursor) {
  Standing t;
  dress(t, 10);
  t.mMs.current = 5;
  EXPECT_EQ(t.GetFrame(), anims->first.get() + 1);
  EXPECT_EQ(t.mMs.current, 5);
  t.mMs.current = 0;
  EXPECT_EQ(t.GetFrame(), anims->first.get());
  t.spr = nullptr;
  EXPECT_EQ(t.GetFrame(), nullptr);
  EXPECT_EQ(t.IsScreenPointInside(0, 0, 0, 0), 0);
}

TEST_F(ThingDrawTest, ARaisedMoverIsDrawnHigherAndLighterAndHitThere) {
  Mover m;
  dress(m, 20);
  m.baseAlt = 64;
  m.altitude = 64 + 640;  // 10 rows up
  m.DrawOnMap(100, 200);
  EXPECT_EQ(workAt(100, 190), 10 + 25);  // shade 20 + 10 / 2
  EXPECT_EQ(workAt(100, 194), 0);
  EXPECT_EQ(m.IsScreenPointInside(100, 200, 101, 191), 1);
  EXPECT_EQ(m.IsScreenPointInside(100, 200, 101, 201), 0);
  // An undiscovered mover stays at fade row 0 however high it is.
  dress(m, 0);
  m.DrawOnMap(200, 200);
  EXPECT_EQ(workAt(200, 190), 10);
}

TEST_F(ThingDrawTest, AStaticThingMarksWhereItWasWithoutDrawing) {
  Standing t;
  dress(t, 40);
  t.DrawNoDraw(100, 100);  // never drawn: nothing to erase
  EXPECT_EQ(refresh_HR[3][3], 0);
  t.DrawOnMap(100, 100);
  EXPECT_EQ(t.oldFrame, anims->first.get());
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  std::memset(work, 0, 640 * 480);
  t.mMs.current = 1;
  t.DrawNoDraw(100, 100);
  EXPECT_EQ(refresh_HR[3][3], 2);
  EXPECT_EQ(workAt(100, 100), 0);
  EXPECT_EQ(reallyDraw, 1);
  EXPECT_EQ(setRefreshTo, 3);
}

// Effects: frame 0 covers (x .. x + 3, y .. y + 3) in colour 10, frame 1 rows y - 6 .. y - 3 in
// colour 20; fade row r adds r.
TEST_F(ThingDrawTest, AnEffectIsLiftedByItsHeightAndLitHalfAsMuchMore) {
  Effect e;
  dress(e, 10);
  e.type = EF_SPLASH;
  e.baseAlt = 0;
  e.altitude = 8 * 64;  // lift 8, fade row 10 + 4
  e.DrawOnMap(100, 100);
  EXPECT_EQ(workAt(100, 92), 24);
  EXPECT_EQ(workAt(103, 95), 24);
  EXPECT_EQ(workAt(100, 96), 0);
  EXPECT_EQ(e.IsScreenPointInside(100, 100, 101, 93), 1);
  EXPECT_EQ(e.IsScreenPointInside(100, 100, 101, 97), 0);
  e.type = EF_DRAGTREE;  // the tree it drags is what is hit
  EXPECT_EQ(e.IsScreenPointInside(100, 100, 101, 93), 0);
}

TEST_F(ThingDrawTest, FireShowsOnlyAbove75AndCastsNoShadow) {
  Effect e;
  dress(e, 30);
  e.type = EF_FIRE;
  e.baseAlt = e.altitude = 0;
  e.pixCount = 75;
  e.DrawOnMap(100, 100);
  for (SLONG y = 90; y < 120; ++y)
    for (SLONG x = 90; x < 120; ++x) ASSERT_EQ(workAt(x, y), 0) << x << "," << y;
  e.pixCount = 76;
  e.DrawOnMap(100, 100);
  EXPECT_EQ(workAt(100, 100), 10);
  EXPECT_EQ(workAt(103, 103), 10);
  for (SLONG y = 104; y < 120; ++y)
    for (SLONG x = 90; x < 120; ++x) ASSERT_EQ(workAt(x, y), 0) << x << "," << y;
}

TEST_F(ThingDrawTest, ARisingMonolithIsCutAtItsGroundLine) {
  Effect e;
  dress(e, 10);
  e.type = EF_MONOLITH;
  e.baseAlt = e.altitude = 0;
  e.state = 1;
  e.pixCount = 4;  // frame 1 drawn 4 lower: rows 98 .. 101, of which 98 and 99 show
  e.mMs.current = 1;
  e.DrawOnMap(100, 100);
  EXPECT_EQ(workAt(100, 97), 0);
  EXPECT_EQ(workAt(100, 98), 30);
  EXPECT_EQ(workAt(103, 99), 30);
  EXPECT_EQ(workAt(100, 100), 0);
  EXPECT_EQ(workAt(100, 101), 0);
  EXPECT_EQ(_lqDisplay.GraphicsWindowHeight, 480);
}

TEST_F(ThingDrawTest, AShakenBuildingBeingWreckedDrawsItsFrameScaledAndShaded) {
  Building b;
  dress(b, 10);
  b.ttype = TT_BUILDING;
  b.type = BCID_GENELAB;
  b.flags = BF_BUILT | BF_WRECKING;
  b.WreckScale() = 256;
  b.damageWobble = 3;  // odd: one pixel to the left
  b.Draw(100, 100);
  EXPECT_EQ(workAt(99, 100), 20);
  EXPECT_EQ(workAt(102, 103), 20);
  EXPECT_EQ(workAt(103, 100), 0);
  b.damageWobble = 1;  // the last turn of shaking stands still
  b.Draw(200, 100);
  EXPECT_EQ(workAt(200, 100), 20);
  EXPECT_EQ(workAt(199, 100), 0);
}

TEST_F(ThingDrawTest, TheStatusIconSaysWhatABuildingLacks) {
  Building b;
  b.type = BCID_GENELAB;
  b.stage = b.buildToStage = 0;
  const SWORD full = buildingBMax[BCID_GENELAB][0];
  struct Case {
    UWORD flags;
    SWORD build;
    UBYTE buildTo;
    ULONG turn;
    SLONG icon;
  } cases[] = {
      {BF_BUILT | BF_POWERED, full, 0, 0, -1},
      {BF_BUILT | BF_POWERED | BF_DISABLED, full, 0, 0, 11},
      {BF_BUILT, full, 0, 0, 2},
      {BF_BUILT | BF_POWERED, SWORD(full - 1), 0, 0, 13},
      {BF_BUILT, SWORD(full - 1), 0, 63, 2},
      {BF_BUILT, SWORD(full - 1), 0, 64, 13},
      {0, 10, 0, 0, -1},
      {0, 10, 1, 0, 12},
  };
  for (const Case& c : cases) {
    b.flags = c.flags;
    b.build = c.build;
    b.buildToStage = c.buildTo;
    control.Turn = c.turn;
    EXPECT_EQ(b.StatusIcon(), c.icon) << c.flags << " " << c.build << " " << c.turn;
  }
}

TEST_F(ThingDrawTest, ALoadHangsUnderAFlyingCarrierByItsFramesFirstElement) {
  Mover carrier, load;
  dress(carrier, 32);
  dress(load, 32);
  carrier.flying = 1;
  carrier.loc = load.loc = XY(1000, 1000);
  carrier.altitude = 5000;
  carrier.vel = ComponentVector{};
  load.mMs.current = 1;  // its first element stands 6 rows above the origin
  load.BindItWith(carrier);
  EXPECT_EQ(load.altitude, 5000 - (6 >> 1) * 64);
  load.mMs.current = 0;
  load.BindItWith(carrier);
  EXPECT_EQ(load.altitude, 5000);
}

// Static things are redrawn only where the background was restored under them, and a newly
// marked thing can bring in another one it overlaps.
TEST_F(ThingDrawTest, TheMarkOnlyPassFollowsOverlapsFromCellToCell) {
  mapDisplay.leftEdge = 0;
  Standing a, b, c;
  for (Standing* t : {&a, &b, &c}) dress(*t, 40);
  // Ground points: a at (30, 100), b at (33, 103) overlapping cell columns 0 and 1, c far away.
  a.loc = XY(920, 680);
  b.loc = XY(956, 692);
  c.loc = XY(4000, 800);  // (400, 300)
  for (Standing* t : {&a, &b, &c}) ASSERT_NE(mapDisplay.PutThingInBucket(t), nullptr);
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  refresh_HR[3][0] = 1;  // only a's cell was restored
  mapDisplay.StaticSetZones();
  EXPECT_EQ(a.tflags & (TF_VIEW1 | TF_VIEW2), TF_VIEW1 | TF_VIEW2);
  EXPECT_EQ(b.tflags & TF_VIEW2, TF_VIEW2);  // a's marks reached b's cell
  EXPECT_EQ(c.tflags & TF_VIEW2, 0);
  EXPECT_EQ(reallyDraw, 1);
  std::memset(work, 0, 640 * 480);
  mapDisplay.DrawMapSprites();
  EXPECT_EQ(workAt(30, 100), 10);
  EXPECT_EQ(workAt(34, 104), 10);
  EXPECT_EQ(a.tflags & (TF_VIEW1 | TF_VIEW2), 0);
  EXPECT_EQ(c.oldFrame, nullptr);  // not drawn
}

// A frame's elements are tested as sprites where they are drawn: frame 0's 4x4 block at its
// origin, frame 1's 6 rows up (its offset is halved on loading), or 6 - 4 = 2 rows down while the
// frame is drawn upside down. A block left of the screen counts from column 0, as every refresh
// rectangle does.
TEST_F(ThingDrawTest, AFramesElementsTouchTheMarkedCellsWhereTheyAreDrawn) {
  MyFrame* f0 = anims[0].first.get();
  MyFrame* f1 = f0 + 1;
  struct Case {
    MyFrame* frame;
    SLONG x, y;
    UWORD flags;
    int row, column;  // the one marked cell
    bool hit;
  };
  const Case cases[] = {
      {f0, 30, 5, 0, 0, 1, true},    // columns 0 and 1
      {f0, 20, 5, 0, 0, 1, false},   // column 0 only
      {f0, -10, 5, 0, 0, 0, true},   // wholly left: column 0
      {f0, -10, 5, 0, 0, 1, false},
      {f1, 100, 36, 0, 0, 3, true},  // rows 30 to 33
      {f1, 100, 36, Lq_DRAW_MIRROR_Y, 0, 3, false},
      {f1, 100, 36, Lq_DRAW_MIRROR_Y, 1, 3, true},  // rows 38 to 41
  };
  for (const Case& c : cases) {
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    refresh_HR[c.row][c.column] = 1;
    _lqDisplay.DrawFlags = c.flags;
    EXPECT_EQ(ActiveRefreshZoneHit(c.x, c.y, c.frame) != 0, c.hit)
        << "at (" << c.x << ", " << c.y << ") flags " << c.flags << " cell (" << c.row << ", " << c.column << ")";
  }
  _lqDisplay.DrawFlags = 0;
  std::memset(refresh_HR, 0, sizeof refresh_HR);
}

// ---- overlays and the edges of filing ----------------------------------------------------------

class OverlayTest : public ThingDrawTest {
 protected:
  void SetUp() override {
    ThingDrawTest::SetUp();
    for (auto& row : kal.grid)
      for (GridTile& g : row) {
        g.Shade = 32 << 8;
        g.explored = 63;
      }
    mapDisplay.leftEdge = 0;
    control.Turn = 0;
    setup_vecs(work, nullptr, 640, 640, 480);
  }
  SLONG count(UBYTE colour) const {
    SLONG n = 0;
    for (SLONG i = 0; i < 640 * 480; ++i) n += work[i] == colour;
    return n;
  }
  // A one-pixel frame of colour 10 at the origin.
  MySprite* dot() {
    const tools::AnbDescription d = simfix::PixelBank(10, 1);
    std::vector<uint8_t> bytes;
    tools::buildAnimBank(d, bytes);
    auto* bank = static_cast<MyAnimBank*>(LqMemoryAlloc(ULONG(bytes.size())));
    std::memcpy(bank, bytes.data(), bytes.size());
    InitMyAnimBankChecked(bank, ULONG(bytes.size()), "dot.anb");
    return bank->mySprites.get();
  }
};

TEST_F(OverlayTest, MarksAlongALineStopOnceTheyPassTheTarget) {
  MySprite* s = dot();
  // Straight along +x from (1024, 1024): marks at 1024, 1280, 1536, 1792; 2048 is the target.
  mapDisplay.ProjectLine(XY(1024, 1024), XY(2048, 1024), 256, s);
  EXPECT_EQ(count(10), 4);
  for (SLONG k = 0; k < 4; ++k) EXPECT_EQ(workAt(32 * k, 128 + 16 * k), 10) << k;
  EXPECT_EQ(refresh_HR[128 / 32][0], 3);
  // The marks creep 16 units a turn.
  std::memset(work, 0, 640 * 480);
  control.Turn = 4;  // 64 units on
  mapDisplay.ProjectLine(XY(1024, 1024), XY(2048, 1024), 256, s);
  EXPECT_EQ(count(10), 4);
  EXPECT_EQ(workAt(8, 132), 10);
  // Origin on the target: one mark at most.
  std::memset(work, 0, 640 * 480);
  control.Turn = 0;
  mapDisplay.ProjectLine(XY(1024, 1024), XY(1024, 1024), 256, s);
  EXPECT_EQ(count(10), 1);
  std::memset(work, 0, 640 * 480);
  control.Turn = 1;
  mapDisplay.ProjectLine(XY(1024, 1024), XY(1024, 1024), 256, s);
  EXPECT_EQ(count(10), 0);
}

TEST_F(OverlayTest, ARingOfMarksTurnsWithTheTurnCounter) {
  MySprite* s = dot();
  mapDisplay.ProjectCircle(XY(3072, 1024), 512, 8, s);
  EXPECT_EQ(count(10), 8);
  EXPECT_EQ(workAt(320, 224), 10);  // angle 0: (3072, 512)
  EXPECT_EQ(workAt(320, 288), 10);  // angle 512: (3584, 1024)
  std::memset(work, 0, 640 * 480);
  control.Turn = 256;  // a whole sector on: the same ring
  mapDisplay.ProjectCircle(XY(3072, 1024), 512, 8, s, 1);
  EXPECT_EQ(count(10), 8);
  EXPECT_EQ(workAt(320, 224), 10);
}

// A plant at (2424, 872) stands at (2424 - 872) / 8 = 194, (2424 + 872) / 16 = 206 on the flat
// map: frame 0 covered (194 .. 197, 206 .. 209), all in refresh cell row 6, column 6.
TEST_F(OverlayTest, APlantLeavingTheMapMarksTheCellsOfItsLastImage) {
  Plant p;
  dress(p, 32);
  p.ttype = TT_PLANT;
  p.flags = 0;
  p.loc = XY(2424, 872);
  p.oldFrame = nullptr;
  p.DrawOnMap(194, 206);
  auto marked = [] {
    std::vector<std::string> cells;
    for (SLONG r = 0; r < kRefreshRows; ++r)
      for (SLONG c = 0; c < kRefreshColumns; ++c)
        if (refresh_HR[r][c]) cells.push_back(std::to_string(r) + "," + std::to_string(c) + "=" + std::to_string(refresh_HR[r][c]));
    return cells;
  };
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  std::memset(work, 0, 640 * 480);
  ASSERT_NE(plantHooks.eraseImage, nullptr);
  plantHooks.eraseImage(p);
  EXPECT_EQ(marked(), std::vector<std::string>{"6,6=2"});
  EXPECT_EQ(workAt(194, 206), 0);  // only marked, not drawn
  // With another screen up the map is not shown: nothing is marked.
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  currentIFC = &ifcTitle;
  plantHooks.eraseImage(p);
  EXPECT_TRUE(marked().empty());
  // Nor for a plant whose ground point is off the view.
  currentIFC = &ifcPls;
  p.loc = XY(200, 12000);
  plantHooks.eraseImage(p);
  EXPECT_TRUE(marked().empty());
}

TEST_F(OverlayTest, AGlassTileBlendsTheLozengeAndMarksItsBox) {
  savedGhostRow.assign(&_ghost_table[200][0], &_ghost_table[200][0] + 256);
  for (SLONG d = 0; d < 256; ++d) _ghost_table[200][d] = 77;
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  mapDisplay.DrawGlassTile(XY(512 + 40, 256 + 90), 200, 0);  // tile (2, 1): (32, 48) (64, 64) (32, 80) (0, 64)
  EXPECT_EQ(workAt(32, 64), 77);
  EXPECT_EQ(workAt(32, 50), 77);
  EXPECT_EQ(workAt(2, 64), 77);
  EXPECT_EQ(workAt(32, 46), 0);
  EXPECT_EQ(workAt(66, 64), 0);
  for (SLONG r = 0; r < 4; ++r)
    for (SLONG c = 0; c < 4; ++c) EXPECT_EQ(refresh_HR[r][c], (r >= 1 && r <= 2 && c <= 2) ? 3 : 0) << r << "," << c;
  std::memcpy(&_ghost_table[200][0], savedGhostRow.data(), 256);
}

TEST_F(OverlayTest, AnUnpoweredOrDamagedBuildingOfTheLocalPlayerIsRedrawnEvery32ndTurn) {
  Building& mine = kal.buildings[0][0];
  Building& theirs = kal.buildings[1][0];
  for (Building* b : {&mine, &theirs}) {
    dress(*b, 32);
    b->ttype = TT_BUILDING;
    b->loc = XY(1600, 1600);
    b->flags = 0;  // not powered
    b->oldFrame = nullptr;
  }
  mine.player = 0;
  theirs.player = 1;
  const UBYTE keptLocal = localPlayer;
  localPlayer = 0;
  for (ULONG turn : {31u, 32u}) {
    control.Turn = turn;
    mapDisplay.PutThingInBucket(&mine);
    mapDisplay.PutThingInBucket(&theirs);
    EXPECT_EQ(mine.tflags & TF_VIEW1, turn == 32 ? TF_VIEW1 : 0) << turn;
    EXPECT_EQ(theirs.tflags & TF_VIEW1, 0) << turn;
    mapDisplay.DrawMapSprites();
  }
  // Powered but damaged (below its full build), it is still redrawn on the 32nd turns.
  mine.type = BCID_GENELAB;
  mine.stage = 0;
  mine.build = SWORD(buildingBMax[BCID_GENELAB][0] - 1);
  for (ULONG turn : {63u, 64u}) {
    mine.tflags = 0;
    mine.flags = BF_BUILT | BF_POWERED;
    control.Turn = turn;
    mapDisplay.PutThingInBucket(&mine);
    EXPECT_EQ(mine.tflags & TF_VIEW1, turn == 64 ? TF_VIEW1 : 0) << turn;
    mapDisplay.DrawMapSprites();
  }
  // Powered and whole, it waits for its cells like any other.
  mine.tflags = 0;
  mine.build = buildingBMax[BCID_GENELAB][0];
  control.Turn = 64;
  mapDisplay.PutThingInBucket(&mine);
  EXPECT_EQ(mine.tflags & TF_VIEW1, 0);
  mapDisplay.DrawMapSprites();
  mapDisplay.SetCanSelectThing();
  mapDisplay.selectFilter = 0xFFFF;
  // Unpowered again and passed over on turn 65, it is still the pick under the pointer on its
  // frame (its ground point (1600, 1600) stands at (0, 200)): the player's click on it is the
  // building's, not what lies behind it.
  localController.PointerX = 1;
  localController.PointerY = 201;
  mine.flags = BF_BUILT;
  control.Turn = 65;
  mapDisplay.PutThingInBucket(&mine);
  EXPECT_EQ(mine.tflags & TF_VIEW1, 0);
  EXPECT_EQ(mapDisplay.selectedThing, &mine);
  mapDisplay.DrawMapSprites();
  EXPECT_EQ(mapDisplay.thing, &mine);
  // Glass buildings: every building and plant is redrawn whole and cannot be picked.
  mapDisplay.glassBuildingCounter = 1;
  mine.tflags = 0;
  mapDisplay.PutThingInBucket(&mine);
  EXPECT_EQ(mine.tflags & TF_VIEW1, TF_VIEW1);
  EXPECT_EQ(mapDisplay.selectedThing, nullptr);
  mapDisplay.DrawMapSprites();
  localPlayer = keptLocal;
  mine.Invalidate();
  theirs.Invalidate();
}

// What may be picked by type: among effects only a monolith or a zone marker, whatever the
// filter says; a fully cloaked specialist (cloak 224) only by its own player. The ground point
// (2424, 872) stands at (194, 206); the pointer at (195, 207) lies on the 4x4 frame there.
TEST_F(OverlayTest, ThePickTakesMonolithsAndZoneMarkersButNoCloakedRival) {
  mapDisplay.SetCanSelectThing();
  localController.PointerX = 195;
  localController.PointerY = 207;
  const UBYTE keptLocal = localPlayer;
  localPlayer = 0;
  // The pick of one thing filed alone; the buckets are emptied again without drawing it.
  auto pick = [](Thing& t) {
    t.loc = XY(2424, 872);
    mapDisplay.selectedXY.y = -1;
    EXPECT_NE(mapDisplay.PutThingInBucket(&t), nullptr);
    const bool picked = mapDisplay.selectedThing == &t;
    mapDisplay.needToDrawSprites = 0;
    mapDisplay.DrawMapSprites();
    return picked;
  };
  Effect e;
  dress(e, 32);
  e.ttype = TT_EFFECT;
  e.baseAlt = e.altitude = 0;
  struct EffectCase {
    UBYTE type;
    UWORD filter;
    bool picked;
  } effects[] = {
      {EF_MONOLITH, 0xFFFF, true},
      {EF_ZONEMARKER, 0xFFFF, true},
      {EF_MONOLITH, 0, true},  // the type decides, not the filter
      {EF_SPLASH, 0xFFFF, false},
  };
  for (const EffectCase& c : effects) {
    mapDisplay.selectFilter = c.filter;
    e.type = c.type;
    EXPECT_EQ(pick(e), c.picked) << "effect " << int(c.type) << " filter " << c.filter;
  }
  PlSpec s;
  dress(s, 32);
  s.ttype = TT_PLS;
  s.baseAlt = s.altitude = 0;
  s.crewIDX = 0;
  struct SpecialistCase {
    UBYTE player, cloaked;
    UWORD filter;
    bool picked;
  } specialists[] = {
      {1, 224, 0xFFFF, false},  // a rival's, fully cloaked
      {1, 255, 0xFFFF, false},
      {1, 223, 0xFFFF, true},   // not quite
      {0, 224, 0xFFFF, true},   // one's own
      {1, 0, 0xFFFF & ~(1 << TT_PLS), false},  // the filter leaves specialists out
  };
  for (const SpecialistCase& c : specialists) {
    mapDisplay.selectFilter = c.filter;
    s.player = c.player;
    s.cloaked = c.cloaked;
    EXPECT_EQ(pick(s), c.picked) << "player " << int(c.player) << " cloak " << int(c.cloaked);
  }
  localPlayer = keptLocal;
}

TEST_F(OverlayTest, TheAmbientSoundFollowsTheExploredTerrainInView) {
  snd.Reset();
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.Orientation = 6;  // cold: barren
  for (SLONG tx = 0; tx < 128; ++tx) kal.grid[10][tx].Orientation = 2;  // a row of hot flats
  mapDisplay.SetFullScreen();
  // The cold ground (barren, sample 4) outnumbers the row of hot flats among the 81 points looked
  // at: its ambient loop is asked for under the ambient owner.
  const SoundRequest* ambient = snd.GetSoundReq(kAmbientOwner, SampleID(4));
  ASSERT_NE(ambient, nullptr);
  EXPECT_EQ(snd.NumRequests(), 1);
  EXPECT_EQ(mapDisplay.IsExploredTerrainInView(), 1);
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.explored = 0;
  snd.ambientSampleNum = SampleID(4);  // as once the loop has started playing
  mapDisplay.SelectAmbientSound();
  EXPECT_EQ(snd.ambientSampleNum, 0);
  EXPECT_EQ(mapDisplay.IsExploredTerrainInView(), 0);
  snd.Reset();
}

}  // namespace
}  // namespace mapview_test
