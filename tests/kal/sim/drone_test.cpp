// Drones: launch, the chop-and-drag cycle home, and every way a drone blows itself up.
#include <gtest/gtest.h>

#include <vector>

#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "tests/kal/world/fixtures.h"

using fixtures::V;

namespace {

class DroneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::ResetWorld(3);
    fixtures::FlatLand(1024);
    control.NoPlayers = 1;
    mill = kal.players[0].theBase.AddNewBuilding(BCID_SAWMILL, At(20, 20));
    mill->Build(0, 1);
    mill->flags |= BF_POWERED;
    tree = fixtures::PlacePlant(At(24, 20));
  }
  static XY At(SLONG tx, SLONG ty) { return XY(tx * 256 + 128, ty * 256 + 128); }
  Building* mill = nullptr;
  Plant* tree = nullptr;
};

TEST_F(DroneTest, LaunchMarksTheTargetAndSteersToIt) {
  Drone* d = Drone::Create(mill, tree, DRT_CHOPDRAG);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(V(kal.numDrones), 1);
  EXPECT_EQ(V(d->mode), DRM_ACQUIRE);
  EXPECT_EQ(V(d->sprIndex), 25);
  EXPECT_EQ(V(d->setSpeed), 576);
  EXPECT_TRUE(d->loggedTgtXY == tree->loc);
  EXPECT_TRUE(tree->flags & PF_MARKED);
  EXPECT_TRUE(d->originBuilding == mill);
}

TEST_F(DroneTest, AChopAndDragDroneBringsTheTreeHomeAndBlowsUp) {
  Drone* d = Drone::Create(mill, tree, DRT_CHOPDRAG);
  std::vector<UBYTE> modes{d->mode};
  for (int turn = 0; turn < 3000 && d->Valid(); ++turn) {
    mill->power = 200;
    d->Update();
    Effect::UpdateAll();
    ++control.Turn;
    if (d->Valid() && d->mode != modes.back()) modes.push_back(d->mode);
  }
  EXPECT_EQ(modes, (std::vector<UBYTE>{DRM_ACQUIRE, DRM_ACTIVE, DRM_RETURN, DRM_BOOM}));
  EXPECT_FALSE(d->Valid());
  EXPECT_EQ(V(kal.numDrones), 0);
  ASSERT_TRUE(tree->Valid());
  EXPECT_TRUE(tree->IsFallen());
  EXPECT_FALSE(tree->flags & PF_DRAGGED);
  EXPECT_LT(tree->loc.SquareRangeTo(mill->loc), ULONG(600 * 600));
  SLONG teleports = 0;
  for (Effect& e : kal.effects) teleports += e.Valid() && e.type == EF_TELEPORT;
  EXPECT_EQ(teleports, 1);
}

TEST_F(DroneTest, ThirtyTwoDronesAreTheMost) {
  for (SLONG i = 0; i < MAX_DRONES; ++i) ASSERT_NE(Drone::Create(mill, tree, DRT_CHOP), nullptr);
  EXPECT_EQ(Drone::Create(mill, tree, DRT_CHOP), nullptr);
  EXPECT_EQ(V(kal.numDrones), MAX_DRONES);
}

TEST_F(DroneTest, ASwitchedOffHomeMakesItsDronesExplode) {
  Drone* d = Drone::Create(mill, tree, DRT_CHOP);
  mill->flags |= BF_DISABLED;
  d->Update();
  EXPECT_EQ(V(d->mode), DRM_BOOM);
  EXPECT_EQ(V(d->sprIndex), 27);
  EXPECT_FALSE(tree->flags & PF_MARKED);
}

TEST_F(DroneTest, ATreeDraggedByAnotherDroneIsNotChopped) {
  Drone* d = Drone::Create(mill, tree, DRT_CHOP);
  tree->flags |= PF_DRAGGED;
  d->Update();
  EXPECT_EQ(V(d->mode), DRM_BOOM);
}

TEST_F(DroneTest, AChoppingDroneWhoseTreeWentExplodes) {
  Drone* d = Drone::Create(mill, tree, DRT_CHOPDRAG);
  d->mode = DRM_ACTIVE;
  At(24, 20).GridtileAt()->Remove(tree);
  tree->Free();
  d->Update();
  EXPECT_EQ(V(d->mode), DRM_BOOM);
  EXPECT_EQ(V(kal.numEffects), 0);
}

TEST_F(DroneTest, AnyHitOrMoveOrderBlowsADroneUp) {
  Drone* a = Drone::Create(mill, tree, DRT_CHOP);
  EXPECT_EQ(a->Damage(1, nullptr), 1);
  EXPECT_EQ(V(a->mode), DRM_BOOM);
  Drone* b = Drone::Create(mill, tree, DRT_CHOP);
  b->StartAMove(At(30, 30));
  EXPECT_EQ(V(b->mode), DRM_BOOM);
}

}  // namespace
