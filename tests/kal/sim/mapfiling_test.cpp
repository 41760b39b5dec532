// The actors offer themselves to the map view's draw buckets from their own turn: plants from the
// rotation, creatures after their animation step, and only while the in-game screen is current.
#include <gtest/gtest.h>

#include <vector>

#include "kal/core/control.h"
#include "kal/display/engine.h"
#include "kal/display/mapdisplay.h"
#include "tests/kal/sim/sim_fixture.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/planetside.h"
#include "kal/screens/title.h"

using fixtures::V;

namespace {

class MapFilingTest : public simfix::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    savedEngine = Engine;
    Engine = GEngine();
    mapDisplay.Free();  // buffers an earlier view left
    mapDisplay = MapDisplay{};
    mapDisplay.leftEdge = 0;
    savedIFC = currentIFC;
    currentIFC = &ifcPls;
  }
  void TearDown() override {
    currentIFC = savedIFC;
    mapDisplay.Free();  // buffers an earlier view left
    mapDisplay = MapDisplay{};
    Engine = savedEngine;
    SimTest::TearDown();
  }
  // The things filed in one bucket with their x, head first.
  static std::vector<std::pair<Thing*, SWORD>> Bucket(SLONG row) {
    std::vector<std::pair<Thing*, SWORD>> out;
    for (MapBucketThing* r = mapDisplay.buckets[row]; r;
         r = r->next >= 0 ? &mapDisplay.bucketThings[r->next] : nullptr)
      out.emplace_back(r->thing, r->x);
    return out;
  }
  static Plant* Grown(SLONG tx, SLONG ty) {
    Plant* p = Plant::Create(WILD_PLAYER, 0, XY(SWORD(tx * 256), SWORD(ty * 256)));
    if (p) p->tflags = UWORD(p->tflags & ~TF_NEW);
    return p;
  }

  GEngine savedEngine;
  IFCBase* savedIFC = nullptr;
};

// The land lies at height 1024, which lifts every ground point 1024 * 2 / 64 = 32 rows; a point
// (mx, my) of the view from tile (0, 0) is at x = (mx - my) / 8, y = (mx + my) / 16 - 32.
TEST_F(MapFilingTest, PlantsAreFiledInSlotOrderExceptNewAndDraggedOnes) {
  Plant* a = Grown(8, 8);    // (2144, 2144): x 0, row 236
  Plant* b = Grown(10, 8);   // (2656, 2144): x 64, row 268
  Plant* c = Grown(9, 9);    // (2400, 2400): x 0, row 268
  Plant* d = Grown(12, 12);  // dragged: not filed
  Plant* e = Grown(11, 11);  // seeded this turn: not filed
  ASSERT_TRUE(a && b && c && d && e);
  d->flags |= PF_DRAGGED;
  e->tflags |= TF_NEW;
  kal.plantToUpdate = 511;  // no plant grows this turn
  Plant::UpdateAll();
  EXPECT_EQ(mapDisplay.numBucketThings, 3);
  EXPECT_EQ(Bucket(236), (std::vector<std::pair<Thing*, SWORD>>{{a, 0}}));
  // Within a row the thing filed last is drawn first.
  EXPECT_EQ(Bucket(268), (std::vector<std::pair<Thing*, SWORD>>{{c, 0}, {b, 64}}));
}

TEST_F(MapFilingTest, ASeedlingIsFiledOnTheTurnItAppears) {
  // A bulb seeds every fourth update, one step from itself; at x 64 all its neighbours are on
  // screen.
  Plant* a = Grown(10, 8);
  ASSERT_NE(a, nullptr);
  a->age = 3;
  // A seed whose walk leaves the parent's tile (step 8 stays on it, and nothing is sown).
  UWORD seed = 1;
  for (;; ++seed) {
    UWORD probe = seed;
    if (simfix::NextDraw(probe, 9) != 8) break;
  }
  control.Seed = seed;
  kal.plantToUpdate = a->idx;
  Plant::UpdateAll();
  ASSERT_EQ(V(kal.numPlants), 2);
  Plant* s = &kal.plants[1];
  EXPECT_FALSE(s->IsNew());
  EXPECT_EQ(V(s->age), 0);  // not grown on the turn it appears
  ASSERT_EQ(mapDisplay.numBucketThings, 2);
  const SLONG x = ((s->loc.x - s->loc.y) * 32) >> 8, y = (((s->loc.x + s->loc.y) * 16) >> 8) - 32;
  bool filed = false;
  for (const auto& [t, tx] : Bucket(y))
    if (t == s) filed = tx == x;
  EXPECT_TRUE(filed);
}

TEST_F(MapFilingTest, NothingIsFiledWhileAnotherScreenIsCurrent) {
  ASSERT_NE(Grown(8, 8), nullptr);
  ASSERT_NE(Creature::Create(WILD_PLAYER, CRS_MULE, XY(2144, 2400), 50), nullptr);
  currentIFC = &ifcTitle;
  kal.plantToUpdate = 511;
  Plant::UpdateAll();
  Creature::UpdateAll();
  EXPECT_EQ(mapDisplay.numBucketThings, 0);
  for (MapBucketThing* head : mapDisplay.buckets) ASSERT_EQ(head, nullptr);
}

TEST_F(MapFilingTest, ACreatureIsFiledAtItsGroundPointAfterItsAnimationStep) {
  Creature* m = Creature::Create(WILD_PLAYER, CRS_MULE, XY(2144, 2400), 50);
  ASSERT_NE(m, nullptr);
  m->tflags = UWORD(m->tflags & ~TF_NEW);
  Creature::UpdateAll();
  ASSERT_TRUE(m->Valid());
  ASSERT_EQ(mapDisplay.numBucketThings, 1);
  const MapBucketThing& r = mapDisplay.bucketThings[0];
  EXPECT_EQ(r.thing, m);
  // Wherever its first turn took it, it stands where the projection puts its ground point.
  const SLONG x = ((m->loc.x - m->loc.y) * 32) >> 8, y = (((m->loc.x + m->loc.y) * 16) >> 8) - 32;
  EXPECT_EQ(r.x, x);
  EXPECT_EQ(mapDisplay.buckets[y], &r);
  EXPECT_NEAR(x, -32, 2);  // it started at (2144, 2400): x -32, row 252
  EXPECT_NEAR(y, 252, 2);
}


// A building being demolished goes on being filed while it shrinks (its picture is drawn scaled
// down), and is filed no more once it is gone: 256 / 8 = 32 turns, the last of which frees it.
TEST_F(MapFilingTest, ABuildingBeingDemolishedIsFiledUntilItIsGone) {
  control.NoPlayers = 1;
  Building* b = kal.players[0].theBase.AddNewBuilding(BCID_SOLAR, XY(2144, 2400));
  ASSERT_NE(b, nullptr);
  b->Build(0, 1);
  b->tflags = UWORD(b->tflags & ~TF_NEW);
  b->StartWreck(nullptr);
  for (int turn = 1; turn <= 32; ++turn) {
    mapDisplay.Free();  // buffers an earlier view left
    mapDisplay = MapDisplay{};
    mapDisplay.leftEdge = 0;
    Building::UpdateAll();
    if (turn < 32) {
      ASSERT_TRUE(b->Valid()) << turn;
      ASSERT_EQ(mapDisplay.numBucketThings, 1) << turn;
      EXPECT_EQ(mapDisplay.bucketThings[0].thing, b);
      EXPECT_EQ(b->WreckScale(), 256 - 8 * turn);
    } else {
      EXPECT_FALSE(b->Valid());
      EXPECT_EQ(mapDisplay.numBucketThings, 0);
    }
  }
}

}  // namespace
