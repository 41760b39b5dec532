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

// The flash a drone leaves when its explosion has played belongs to nobody (owner 0), whoever
// launched the drone: here player 2's sawmill. Blown up at its launch, before it moved, the drone
// leaves it where it stood, on the ground by the sawmill.
TEST_F(DroneTest, TheFlashOfAnExplodedDroneBelongsToNobody) {
  control.NoPlayers = 3;
  Building* theirs = kal.players[2].theBase.AddNewBuilding(BCID_SAWMILL, At(30, 20));
  theirs->Build(0, 1);
  theirs->flags |= BF_POWERED;
  theirs->power = 200;
  Drone* d = Drone::Create(theirs, tree, DRT_CHOP);
  ASSERT_EQ(V(d->player), 2);
  d->GoBoom();
  for (int turn = 0; turn < 200 && d->Valid(); ++turn, ++control.Turn) d->Update();
  ASSERT_FALSE(d->Valid());
  Effect* flash = nullptr;
  for (Effect& e : kal.effects)
    if (e.Valid() && e.type == EF_TELEPORT) flash = &e;
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(V(flash->player), 0);
  EXPECT_TRUE(flash->loc == theirs->loc);
  EXPECT_EQ(V(flash->altitude), theirs->loc.AltAt());
}

// A launch gives the record what a new moving thing is given (place, owner, ground height, no
// motion), the drone's own fields and its steering to the target; what else its slot held from
// the last drone (its speed gathered, the fractions of its place, its wanted headings, its
// movement marks) is left as it was, the same on every machine.
TEST_F(DroneTest, ALaunchSetsOnlyWhatANewMovingThingAndTheDroneAreGiven) {
  Drone& slot = kal.drones[0];
  slot.momentumSpeed = 300;
  slot.fracX = 9;
  slot.fracY = 7;
  slot.desiredAngle = 1000;
  slot.avoid = XY(5, 6);
  slot.mflags = MF_INSIDE_BUILDING | MF_STUCK | MF_AVOID_CW;
  slot.vel.Set(40, 50, 60);
  slot.acc.Set(1, 2, 3);
  Drone* d = Drone::Create(mill, tree, DRT_CHOP);
  ASSERT_EQ(d, &slot);
  EXPECT_EQ(V(d->momentumSpeed), 300);
  EXPECT_EQ(V(d->fracX), 9);
  EXPECT_EQ(V(d->fracY), 7);
  EXPECT_EQ(V(d->desiredAngle), 1000);
  EXPECT_TRUE(d->avoid == XY(5, 6));
  // Steering to the target clears the way round and marks the move.
  EXPECT_EQ(V(d->mflags), MF_INSIDE_BUILDING | MF_STUCK | MF_MOVING_TO_TGT | MF_RESCAN);
  EXPECT_EQ(V(d->vel.dx), 0);
  EXPECT_EQ(V(d->vel.dz), 0);
  EXPECT_EQ(V(d->acc.dy), 0);
  EXPECT_EQ(V(d->setSpeed), 576);
  EXPECT_TRUE(d->loc == mill->loc);
  EXPECT_EQ(V(d->altitude), mill->baseAlt);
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
