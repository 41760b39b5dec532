// Events: the meteor storm's walk, the big bang's explosions, the single laser strike, the shield
// arcs with their ring records, and the records rebuilt after a load.
#include <gtest/gtest.h>

#include "kal/core/control.h"
#include "kal/world/geometry.h"
#include "tests/kal/sim/sim_fixture.h"

using fixtures::V;

namespace {

class EventTest : public simfix::SimTest {
 protected:
  const XY at{30 * 256 + 128, 30 * 256 + 128};
  void Run(int n) {
    for (int i = 0; i < n; ++i) Event::UpdateAll();
  }
};

TEST_F(EventTest, AMeteorStormWalksThirtyStepsAndEndsOnItsThirtySecondUpdate) {
  Event* e = Event::Create(EV_METEOR_STORM, at, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(V(kal.numEvents), 1);
  UWORD seed = control.Seed;
  Run(1);
  EXPECT_EQ(V(e->tgt), at);
  Run(1);
  const SLONG first = simfix::NextDraw(seed, 9);
  EXPECT_EQ(V(e->tgt), at + hdxy[first]);  // the walk is kept in the event's own record
  Run(29);
  EXPECT_EQ(fixtures::Draws(), 30u);
  EXPECT_TRUE(e->Valid());
  Run(1);
  EXPECT_FALSE(e->Valid());
  EXPECT_EQ(V(kal.numEvents), 0);
}

TEST_F(EventTest, ABigBangMakesThreeExplosionsOnEachOfEightUpdatesAndEndsOnTheNinth) {
  Event* e = Event::Create(EV_BIG_BANG, at, WILD_PLAYER);
  Run(8);
  EXPECT_GE(fixtures::Draws(), 24u);  // three neighbour steps an update (the effects may draw too)
  EXPECT_TRUE(e->Valid());
  Run(1);
  EXPECT_FALSE(e->Valid());
}

TEST_F(EventTest, ALaserBlastStrikesOnItsTwoHundredAndFirstUpdateAndNeverAgain) {
  Event* e = Event::Create(EV_LASER_BLAST, at, 0);
  Run(200);
  EXPECT_EQ(V(e->timer), 200);
  const SWORD effects = kal.numEffects;
  Run(1);
  if (kal.numEffects > effects) {
    EXPECT_EQ(V(e->timer), 201);
    Run(70000);  // the timer no longer counts, so it never comes round to 200 again
    EXPECT_EQ(V(e->timer), 201);
  } else {
    EXPECT_EQ(V(e->timer), 199);  // no laser could be made: tried again
  }
  EXPECT_TRUE(e->Valid());
}

TEST_F(EventTest, ANinthShieldArcIsRefused) {
  Building* b = fixtures::PlaceBuilding(0, BCID_SHIELD, at);
  testing::internal::CaptureStdout();
  for (int i = 0; i < MAX_FLICKERS; ++i) ASSERT_NE(Event::Create(EV_SHIELDARCUP, at, 0, b), nullptr) << i;
  EXPECT_EQ(Event::Create(EV_SHIELDARCDOWN, at, 0, b), nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(V(kal.numEvents), MAX_FLICKERS);
  // The trace names the building by its number, not by an address.
  char line[64];
  std::snprintf(line, sizeof line, "b0x%x(%d) r=%d\n", unsigned(b->idx), int(b->stage), int(b->ShieldRange()));
  EXPECT_EQ(out.find(line), 0u) << out;
}

TEST_F(EventTest, AnUpArcStartsJustAboveTheGroundAndSweepsToTheTop) {
  Building* b = fixtures::PlaceBuilding(0, BCID_SHIELD, at);
  testing::internal::CaptureStdout();
  Event* e = Event::Create(EV_SHIELDARCUP, at, 0, b);
  testing::internal::GetCapturedStdout();
  ASSERT_NE(e, nullptr);
  // On flat ground the first ring with a point at or above it is slice 128 (the dome's equator).
  EXPECT_EQ(V(e->tgt.x), 128 + 16);
  const SWORD step = e->tgt.y;
  EXPECT_GE(step, 2);
  EXPECT_LE(step, 11);
  const SLONG flicker = e->eff.idx;
  ASSERT_TRUE(flickerHandler.flickers[flicker].Valid());
  int updates = 0;
  while (e->Valid() && updates < 1000) {
    Event::UpdateAll();
    ++updates;
  }
  EXPECT_EQ(updates, (256 - 144 + step - 1) / step + 1);
  EXPECT_FALSE(flickerHandler.flickers[flicker].Valid());
}

TEST_F(EventTest, ADownArcStopsBeforeItsLowerRingWouldFallBelowTheFoot) {
  Building* b = fixtures::PlaceBuilding(0, BCID_SHIELD, at);
  testing::internal::CaptureStdout();
  Event* e = Event::Create(EV_SHIELDARCDOWN, at, 0, b);
  testing::internal::GetCapturedStdout();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(V(e->tgt.x), 256);
  EXPECT_LT(V(e->tgt.y), 0);
  e->tgt = XY(10, -5);  // a lower ring at slice -6 would lie before the sine table
  Event::UpdateAll();
  EXPECT_FALSE(e->Valid());
}

TEST_F(EventTest, AfterALoadTheRingRecordsAreThoseOfTheLiveArcs) {
  Building* b = fixtures::PlaceBuilding(0, BCID_SHIELD, at);
  testing::internal::CaptureStdout();
  Event* e = Event::Create(EV_SHIELDARCUP, at, 0, b);
  Event::Create(EV_SHIELDARCUP, at, 0, b)->Free();
  testing::internal::GetCapturedStdout();
  e->eff.idx = 5;
  for (FlickerStuff& f : flickerHandler.flickers) f.valid = 1;  // whatever this machine held
  Event::RebuildFlickers();
  for (int i = 0; i < MAX_FLICKERS; ++i) EXPECT_EQ(flickerHandler.flickers[i].Valid(), i == 5) << i;
  EXPECT_EQ(flickerHandler.Create(), 0);
}

TEST_F(EventTest, EveryGameStartsWithTheRingRecordsFree) {
  for (FlickerStuff& f : flickerHandler.flickers) f.valid = 1;
  kal.ResetGameAndControl();
  for (const FlickerStuff& f : flickerHandler.flickers) EXPECT_FALSE(f.Valid());
}

}  // namespace
