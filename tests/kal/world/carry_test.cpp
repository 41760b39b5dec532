// Tests of the moves that do not come from a thing's own speed, and of the pieces of obstacle
// walking: splashes and bubbles over water, being moved at once, a load dragged behind its
// carrier, the edge direction found around a blocked corner, and the set of visited points.
#include <gtest/gtest.h>

#include <vector>
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "tests/kal/world/fixtures.h"

namespace {

using fixtures::V;

class CarryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::ResetWorld(1);
    fixtures::FlatLand(500);  // ground height 1000, temperate flat land
  }

  // The valid effects other than `except`.
  static std::vector<Effect*> OtherEffects(const Thing* except) {
    std::vector<Effect*> out;
    for (Effect& e : kal.effects)
      if (e.Valid() && &e != except) out.push_back(&e);
    return out;
  }

  static bool Lists(const GridTile& g, const Thing* t) {
    for (Thing* o : fixtures::ListOf(g))
      if (o == t) return true;
    return false;
  }
};

// A splashing thing over the lake (corners 8..14 at height -600, sea level 100) moving east at
// 512 a turn goes 512 << 10 >> 16 = 8 units a turn. On its quarter turn, at or below 100 + 1024
// and at speed 128 or more, it splashes at the sea's height where it ended up, or makes a bubble
// at its own height when it was and stays below the sea (a height in the air is never below 0).
TEST_F(CarryTest, AThingOverWaterSplashesOrBubblesOnItsQuarterTurn) {
  struct Case {
    const char* what;
    SLONG altitude;
    SWORD dx, dz;
    ULONG turn;
    UBYTE made;  // EF_NULL: nothing
    SLONG madeAlt;
  } cases[] = {
      {"above the sea", 500, 512, 0, 3, EF_SPLASH, 100},
      {"at the highest splashing height", 1124, 512, 0, 3, EF_SPLASH, 100},
      {"one higher", 1125, 512, 0, 3, EF_NULL, 0},
      {"not its quarter turn", 500, 512, 0, 2, EF_NULL, 0},
      {"too slow", 500, 120, 0, 3, EF_NULL, 0},
      {"under the sea", 50, 512, 0, 3, EF_BUBBLE, 50},
      {"under the sea and below 0, where a thing in the air stops", -200, 512, 0, 3, EF_BUBBLE, 0},
      {"rising out of the sea: 99 to 101", 99, 512, 16, 3, EF_SPLASH, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fixtures::WaterRect(8, 8, 6, 6);
    Effect* e = fixtures::PlaceEffect(XY(2944, 2944), EF_LASER_TAIL);
    ASSERT_EQ(e, &kal.effects[0]);
    e->tflags = TF_NO_GRAVITY;
    e->altitude = c.altitude;
    e->ChangeMove(ComponentVector(c.dx, 0, c.dz));
    control.Turn = c.turn;
    e->Physics();
    const std::vector<Effect*> made = OtherEffects(e);
    if (c.made == EF_NULL) {
      EXPECT_TRUE(made.empty());
      continue;
    }
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(V(made[0]->type), c.made);
    EXPECT_EQ(made[0]->loc, XY(2952, 2944));
    EXPECT_EQ(made[0]->altitude, c.madeAlt);
    if (c.made == EF_BUBBLE) {
      EXPECT_EQ(made[0]->vec.angleZ, 0);
      EXPECT_EQ(made[0]->vec.length, 128);
    } else {
      EXPECT_EQ(made[0]->vec.length, 0);
    }
  }
}

// 33000 wraps to 232 (tile 0); the thing changes tile lists, loses its fractions and momentum,
// and keeps its height only when only its place was asked for.
TEST_F(CarryTest, TransportingMovesAtOnceAndWrapsTheTarget) {
  for (BBOOL xyOnly : {BBOOL(1), BBOOL(0)}) {
    SCOPED_TRACE(int(xyOnly));
    SetUp();
    Effect* e = fixtures::PlaceEffect(XY(3000, 3000), EF_SMOKE);
    e->fracX = 77;
    e->fracY = 5;
    e->momentumSpeed = 300;
    e->altitude = 1500;
    e->TransportIt(XY(33000, 5000), xyOnly);
    EXPECT_EQ(e->loc, XY(232, 5000));
    EXPECT_EQ(e->baseAlt, 1000);
    EXPECT_EQ(e->altitude, xyOnly ? 1500 : 1000);
    EXPECT_EQ(e->fracX, 0);
    EXPECT_EQ(e->fracY, 0);
    EXPECT_EQ(e->momentumSpeed, 0);
    EXPECT_TRUE(Lists(kal.grid[19][0], e));
    EXPECT_FALSE(Lists(kal.grid[11][11], e));
  }
}

// A walking carrier at (3088, 3000) going (320, -160): the load trails by a sixteenth of that,
// at (3068, 3010) on the tile west of the carrier's, and takes the carrier's speed, push and
// momentum. On dry ground, on its quarter turn and while moving, it throws up a trail puff at its
// place along the carrier's heading at half speed, pitched 256 lower but not below level 0.
TEST_F(CarryTest, ADraggedLoadTrailsItsCarrierAndThrowsUpATrail) {
  struct Case {
    const char* what;
    SLONG carrierAlt;
    SWORD dx, dy, dz, angleZ;
    ULONG turn;
    XY at;
    SLONG alt;
    bool puff;
    SWORD puffPitch;
  } cases[] = {
      {"on the ground", 1000, 320, -160, 0, 300, 3, XY(3068, 3010), 1000, true, 44},
      {"pitched low", 1000, 320, -160, 0, 100, 3, XY(3068, 3010), 1000, true, 0},
      {"not its quarter turn", 1000, 320, -160, 0, 300, 0, XY(3068, 3010), 1000, false, 0},
      {"standing", 1000, 0, 0, 0, 300, 3, XY(3088, 3000), 1000, false, 0},
      {"in the air: 1400 less 80 >> 3", 1400, 320, -160, 80, 300, 3, XY(3068, 3010), 1390, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Effect* load = fixtures::PlaceEffect(XY(2000, 2000), EF_LASER_TAIL);
    ASSERT_EQ(load, &kal.effects[0]);
    Creature* carrier = fixtures::PlaceCreature(XY(3088, 3000));
    carrier->altitude = c.carrierAlt;
    carrier->vel = ComponentVector(c.dx, c.dy, c.dz);
    carrier->vec = Vector(512, c.angleZ, 400);
    carrier->acc = ComponentVector(1, 2, 3);
    carrier->momentumSpeed = 77;
    control.Turn = c.turn;
    load->BindItWith(*carrier);
    EXPECT_EQ(load->loc, c.at);
    EXPECT_EQ(load->altitude, c.alt);
    EXPECT_EQ(load->baseAlt, 1000);
    EXPECT_EQ(load->vel.dx, c.dx);
    EXPECT_EQ(load->vel.dy, c.dy);
    EXPECT_EQ(load->acc.dz, 3);
    EXPECT_EQ(load->momentumSpeed, 77);
    EXPECT_FALSE(Lists(kal.grid[7][7], load));
    EXPECT_TRUE(Lists(*c.at.GridtileAt(), load));
    const std::vector<Effect*> made = OtherEffects(load);
    if (!c.puff) {
      EXPECT_TRUE(made.empty());
      continue;
    }
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(V(made[0]->type), EF_TURBO);
    EXPECT_EQ(made[0]->loc, c.at);
    EXPECT_EQ(made[0]->altitude, 1000);
    EXPECT_EQ(made[0]->vec.angle, 512);
    EXPECT_EQ(made[0]->vec.angleZ, c.puffPitch);
    EXPECT_EQ(made[0]->vec.length, 200);
  }
}

// Corner (20, 20) is rock: the points nearest it, x and y in 4992..5247, are blocked. From
// (4864, 5120) the half-tile probes north-east and east fall in it; the whole-tile probe only east.
// A blocked start turns away from the rock to the first open direction; an open start turns
// toward it and answers the last open direction before it.
TEST_F(CarryTest, TheEdgeDirectionIsTheLastOpenOneAroundABlockedCorner) {
  fixtures::SetCorner(20, 20, 500, TERRAIN_ROCK);
  Creature* c = fixtures::PlaceCreature(XY(3000, 3000));
  const UBYTE rock = UBYTE(1u << TERRAIN_ROCK);
  const XY at(4864, 5120);
  struct Case {
    UBYTE dir;
    BBOOL clockwise;
    SBYTE half, whole;
  } cases[] = {
      {2, 1, 0, 1}, {2, 0, 3, 3}, {0, 1, 0, 1}, {4, 0, 3, 3}, {6, 1, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "dir " << int(k.dir) << " clockwise " << int(k.clockwise));
    EXPECT_EQ(c->HugTo(at, k.dir, rock, k.clockwise, nullptr), k.half);
    EXPECT_EQ(c->HugToIgnoringBuildings(at, k.dir, rock, k.clockwise), k.whole);
  }
  // Nothing blocked all round: eight turns bring the direction back to where it started.
  EXPECT_EQ(c->HugTo(XY(8000, 8000), 5, rock, 1, nullptr), 5);
  EXPECT_EQ(c->HugTo(XY(8000, 8000), 5, rock, 0, nullptr), 5);
}

// Points are kept by (x + y) & 127 of their 15-bit coordinates, each in the first free slot from
// there on: (0, 5), (5, 0) and (3, 2) share slot 5 and take 5, 6 and 7; (1, 5) then takes 8.
TEST_F(CarryTest, TheVisitedPointsShareSlotsByTheirCoordinateSum) {
  ScanRecord r;
  EXPECT_FALSE(r.IsRecorded(XY(0, 0)));
  for (XY p : {XY(0, 5), XY(5, 0), XY(3, 2), XY(1, 5), XY(127, 0), XY(0, 127)}) r.Add(p);
  EXPECT_TRUE(r.used[5] && r.used[6] && r.used[7] && r.used[8]);
  EXPECT_EQ(r.xy[7], XY(3, 2));
  EXPECT_EQ(r.xy[8], XY(1, 5));
  // (127, 0) takes slot 127 and (0, 127) wraps round to slot 0.
  EXPECT_EQ(r.xy[127], XY(127, 0));
  EXPECT_EQ(r.xy[0], XY(0, 127));
  EXPECT_FALSE(r.used[9]);
  for (XY p : {XY(0, 5), XY(5, 0), XY(3, 2), XY(1, 5), XY(0, 127)}) EXPECT_TRUE(r.IsRecorded(p));
  // (2, 3) hashes to 5 too: the probe runs over 5..8 and stops at the free slot 9.
  EXPECT_FALSE(r.IsRecorded(XY(2, 3)));
  // A coordinate past 15 bits is the point it masks to.
  EXPECT_TRUE(r.IsRecorded(XY(0x8000 + 5, 0)));
}

}  // namespace
