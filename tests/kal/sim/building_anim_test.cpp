// Buildings', effects', drones' and Ethereals' animations over the rows of their own banks, the work phases they drive
// (the sawmill's cut, the farm's cycle), and cycles stopped by a power cut or the switch.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "kal/core/control.h"
#include "kal/app/game.h"
#include "kal/state/kalgame.h"
#include "tests/kal/sim/sim_fixture.h"
#include "tools/lib/building_data.h"
#include "tools/lib/screens_data.h"
#include "kal/display/assets.h"

using fixtures::V;

namespace {

// A bank like the generated one of `type`, whose built rows hold `frames` frames shown delay + 1
// ticks each.
tools::AnbDescription LongerBuiltRows(int type, uint16_t frames, uint8_t delay) {
  tools::AnbDescription d = tools::buildingBankDescription(type);
  tools::AnbFrame f = d.frames[d.animations[B_SPR_BUILT].first];
  f.delay = delay;
  const uint16_t first = uint16_t(d.frames.size());
  for (uint16_t i = 0; i < frames; ++i) d.frames.push_back(f);
  for (int row = B_SPR_BUILT; row < B_SPR_BUSTED; ++row) d.animations[size_t(row)] = {first, uint16_t(first + frames - 1), 0};
  return d;
}

class BuildingAnimTest : public simfix::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    control.NoPlayers = 1;
    control.Turn = 1;
  }
  static XY At(SLONG tx, SLONG ty) { return XY(tx * 256 + 128, ty * 256 + 128); }
  static Building* Completed(UBYTE type, XY at) {
    Building* b = kal.players[0].theBase.AddNewBuilding(type, at);
    b->Build(0, 1);
    return b;
  }
  // n turns of the building alone, its power topped up before each.
  static void Turns(Building* b, int n) {
    for (int i = 0; i < n; ++i) {
      b->power = 200;
      b->Update();
      ++control.Turn;
    }
  }
  // Puts the cursor on `frame`, fully counted down, running forward with `fullDelay`.
  static void OnFrame(Building* b, UBYTE frame, SBYTE fullDelay, SBYTE count = 0) {
    b->mMs.current = frame;
    b->mMs.delta = 1;
    b->mMs.frameDelay = 0;
    b->mMs.fullDelay = fullDelay;
    b->mMs.fullDelayCount = count;
  }
  struct Step {
    int turns;
    UBYTE frame;  // after them
  };
  // The turns in order, each followed by the frame it must leave the building on.
  static void Walk(Building* b, std::initializer_list<Step> steps) {
    int turn = 0;
    for (const Step& s : steps) {
      Turns(b, s.turns);
      turn += s.turns;
      EXPECT_EQ(b->mMs.current, s.frame) << "after turn " << turn;
    }
  }
};

// An operations centre only keeps an animation going: standing on frame 0 it stays still, and one
// that stands elsewhere runs on (every fifth turn a frame, fullDelay 4) to frame 0 and stops there.
// In the generated bank its built rows hold 8 frames.
TEST_F(BuildingAnimTest, AnOperationsCentreOnFrameZeroStaysStill) {
  Building* ops = Completed(BCID_OPERATIONS, At(20, 20));
  Turns(ops, 40);
  EXPECT_EQ(ops->mMs.current, 0);
  EXPECT_EQ(ops->mMs.delta, 0);

  OnFrame(ops, 2, 4);
  // On at once: frame 3, then every fifth turn a frame: 4, 5, 6, 7 and 0 at turns 6-26.
  Walk(ops, {{1, 3}, {4, 3}, {1, 4}, {20, 0}, {30, 0}});
  EXPECT_EQ(ops->mMs.delta, 0);
}

// The animation steps over the frames and delays of the building's own bank: with 12 frames of
// delay 1 on its built rows, an operations centre on frame 7 moves to 8, then on every tenth turn
// ((fullDelay 4 + 1) x (delay 1 + 1)), and wraps only after frame 11.
TEST_F(BuildingAnimTest, TheAnimationFollowsTheBanksOwnFramesAndDelays) {
  simfix::InstallBuildingBank(BCID_OPERATIONS, LongerBuiltRows(BCID_OPERATIONS, 12, 1));
  Building* ops = Completed(BCID_OPERATIONS, At(20, 20));
  OnFrame(ops, 7, 4);
  // Frame 8 at once, 9 at turn 11, 11 at turn 31; past the last frame at turn 41, back to 0, where
  // it stops.
  Walk(ops, {{1, 8}, {9, 8}, {1, 9}, {20, 11}, {9, 11}, {1, 0}, {20, 0}});
}

// A mine's cycle ends at frame 17 whatever its bank holds beyond: with 20 frames on its rows the
// cursor is taken from 17 back to 0 and not left to run on through 18 and 19.
TEST_F(BuildingAnimTest, AMineEndsItsCycleAtFrameSeventeenInALongerBank) {
  simfix::InstallBuildingBank(BCID_MINE, LongerBuiltRows(BCID_MINE, 20, 0));
  Building* mine = Completed(BCID_MINE, At(20, 20));
  kal.players[0].theBase.goopCapacity = 0;  // no drilling, no new cycle
  OnFrame(mine, 16, 0);
  Walk(mine, {{1, 17}, {1, 0}});
  EXPECT_EQ(mine->mMs.delta, 0);
}

// Every turn on frame 5 the cut takes the plant on the west tile; a second tree dropped there
// during the same cut adds its wood (20 / 4 = 5) to the first's (12 / 4 = 3), and the whole 8
// reaches the stock when the cut is over.
TEST_F(BuildingAnimTest, ASecondTreeCutInTheSameCutAddsItsWood) {
  Building* saw = Completed(BCID_SAWMILL, At(20, 20));
  Plant* first = fixtures::PlacePlant(At(19, 20));
  first->wood = 12;
  OnFrame(saw, 5, 5, 5);  // on frame 5 for six turns
  Turns(saw, 1);
  EXPECT_EQ(V(saw->reload), 3);
  EXPECT_FALSE(first->Valid());
  Plant* second = fixtures::PlacePlant(At(19, 20));
  second->wood = 20;
  Turns(saw, 1);
  EXPECT_EQ(saw->mMs.current, 5);
  EXPECT_EQ(V(saw->reload), 8);
  EXPECT_FALSE(second->Valid());
  Turns(saw, 60);
  EXPECT_EQ(saw->mMs.current, 0);
  EXPECT_EQ(V(saw->Wood()), 8);
  EXPECT_EQ(V(saw->reload), 0);
}

// A sawmill without power does not cut: a tree on its west tile while it stands on frame 5 stays.
TEST_F(BuildingAnimTest, AnUnpoweredSawmillLeavesTheTreeStanding) {
  Building* saw = Completed(BCID_SAWMILL, At(20, 20));
  Plant* tree = fixtures::PlacePlant(At(19, 20));
  saw->mMs.current = 5;
  saw->power = 0;
  saw->Update();
  EXPECT_TRUE(tree->Valid());
  EXPECT_EQ(V(saw->reload), 0);
  EXPECT_FALSE(saw->IsPowered());
}

// A farm or a sawmill stopped half-way through its cycle (switched off, or out of power) finishes
// it once it is back on: the farm on frame 3 with 40 goop in process delivers the 40, the sawmill
// on frame 6 with 4 wood in process stocks the 4.
TEST_F(BuildingAnimTest, ACycleStoppedHalfWayFinishesWhenTheBuildingIsBackOn) {
  struct Case {
    UBYTE type;
    BBOOL byPower;  // else by the switch
  };
  for (const Case c : {Case{BCID_FARM, 0}, Case{BCID_FARM, 1}, Case{BCID_SAWMILL, 0}, Case{BCID_SAWMILL, 1}}) {
    SCOPED_TRACE(testing::Message() << int(c.type) << (c.byPower ? " power" : " switch"));
    fixtures::WipeThings();
    TheBase& base = kal.players[0].theBase;
    base.Reset();
    Building* b = Completed(c.type, At(20, 20));
    base.goop = 0;
    OnFrame(b, c.type == BCID_FARM ? 3 : 6, 0);
    b->reload = c.type == BCID_FARM ? 40 : 4;
    for (int i = 0; i < 10; ++i) {
      if (c.byPower)
        b->power = 0;
      else
        b->SetDisabled();
      b->Update();
      ++control.Turn;
    }
    EXPECT_EQ(b->mMs.current, c.type == BCID_FARM ? 3 : 6);
    EXPECT_EQ(b->mMs.delta, 0);
    b->ClearDisabled();
    b->flags |= BF_POWERED;  // as the spark that brings the power sets it
    Turns(b, 200);
    EXPECT_EQ(b->mMs.current, 0);
    EXPECT_EQ(V(b->reload), 0);
    if (c.type == BCID_FARM)
      EXPECT_EQ(V(base.goop), 40);
    else
      EXPECT_EQ(V(b->Wood()), 4);
  }
}

// A play-once effect ends on the last frame of its own row: with 10 frames of delay 0 on the
// timber's row it lives through nine turns and goes on the tenth frame's turn, not the sixth.
TEST_F(BuildingAnimTest, AnEffectEndsOnTheLastFrameOfItsOwnRow) {
  tools::AnbDescription d = tools::effectBankDescription();
  tools::AnbFrame f = d.frames[d.animations[EF_TIMBER].first];
  const uint16_t first = uint16_t(d.frames.size());
  for (int i = 0; i < 10; ++i) d.frames.push_back(f);
  d.animations[EF_TIMBER] = {first, uint16_t(first + 9), 0};
  UBYTE* const saved = effect_anb;
  MyAnimBank* bank = simfix::PlaceBank(d);
  ASSERT_NE(bank, nullptr);
  effect_anb = reinterpret_cast<UBYTE*>(bank);
  Effect* e = Effect::Create(EF_TIMBER, At(20, 20), 2048, Vector(0, 0, 0), 0, 0, 0, nullptr);
  ASSERT_NE(e, nullptr);
  for (int turn = 1; turn <= 8; ++turn) {
    e->Update();
    ASSERT_TRUE(e->Valid()) << turn;
    EXPECT_EQ(e->mMs.current, turn);
  }
  e->Update();  // on frame 9, the last
  EXPECT_FALSE(e->Valid());
  effect_anb = saved;
  LqMemoryFree(bank);
}

// A drone's blast ends on the last frame of its own row, each frame shown for its delay: with three
// frames of delay 2 the cursor reaches frame 1 on the first turn, frame 2 on the fourth, counts
// that frame's delay down over the fifth and sixth, and the drone goes on the seventh.
TEST_F(BuildingAnimTest, ADroneBlowsUpOnTheLastFrameOfItsOwnRow) {
  tools::AnbDescription d = tools::planetsideOverlayBank();
  tools::AnbFrame f = d.frames[d.animations[DRONE_SPR_BOOM].first];
  f.delay = 2;
  const uint16_t first = uint16_t(d.frames.size());
  for (int i = 0; i < 3; ++i) d.frames.push_back(f);
  d.animations[DRONE_SPR_BOOM] = {first, uint16_t(first + 2), 0};
  UBYTE* const saved = plgbl_anb;
  MyAnimBank* bank = simfix::PlaceBank(d);
  ASSERT_NE(bank, nullptr);
  plgbl_anb = reinterpret_cast<UBYTE*>(bank);
  Building* mill = Completed(BCID_SAWMILL, At(20, 20));
  Drone* drone = Drone::Create(mill, fixtures::PlacePlant(At(24, 20)), DRT_CHOP);
  ASSERT_NE(drone, nullptr);
  drone->GoBoom();
  const UBYTE want[6] = {1, 1, 1, 2, 2, 2};
  for (int turn = 1; turn <= 6; ++turn) {
    drone->Update();
    ASSERT_TRUE(drone->Valid()) << turn;
    EXPECT_EQ(drone->mMs.current, want[turn - 1]) << turn;
  }
  drone->Update();
  EXPECT_FALSE(drone->Valid());
  plgbl_anb = saved;
  LqMemoryFree(bank);
}

// The saucer steps over the frames and delays of its own row of the Ethereal bank (row 8), a
// frame of delay d shown d + 1 turns: with five frames of delays 0, 2, 0, 1, 0 it shows frame 1
// for three turns, 2 for one, 3 for two, 4 for one and wraps to 0 after frame 4, not after 7.
// Without a bank it steps one frame a turn over eight.
TEST_F(BuildingAnimTest, TheSaucerStepsOverItsOwnRowsFramesAndDelays) {
  tools::AnbDescription d = tools::etherealBankDescription();
  tools::AnbFrame f = d.frames[d.animations[ETHEREAL_SAUCER_ROW].first];
  const uint16_t first = uint16_t(d.frames.size());
  for (UBYTE delay : {0, 2, 0, 1, 0}) {
    f.delay = delay;
    d.frames.push_back(f);
  }
  d.animations[ETHEREAL_SAUCER_ROW] = {first, uint16_t(first + 4), 0};
  MyAnimBank* bank = simfix::PlaceBank(d);
  ASSERT_NE(bank, nullptr);
  UBYTE* const saved = ethereal_anb;
  auto waitingSaucer = [&] {
    Ethereal* e = Ethereal::Create(ET_SAUCER, At(20, 20), 30000, 0);
    e->mode = ETSM_WAITING;  // waits for a probe that never comes back
    e->phase = 0;
    e->mMs = MyMinSprite{0, 0, 1, 0, 0};
    return e;
  };
  struct Run {
    bool withBank;
    std::vector<UBYTE> frames;  // shown after each turn
  };
  const Run runs[] = {
      {true, {1, 1, 1, 2, 3, 3, 4, 0, 1, 1, 1, 2}},
      {false, {1, 2, 3, 4, 5, 6, 7, 0, 1}},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.withBank ? "with a bank" : "without pictures");
    ethereal_anb = run.withBank ? reinterpret_cast<UBYTE*>(bank) : nullptr;
    Ethereal* saucer = waitingSaucer();
    ASSERT_NE(saucer, nullptr);
    EXPECT_EQ(saucer->spr != nullptr, run.withBank);
    for (size_t turn = 0; turn < run.frames.size(); ++turn) {
      saucer->Update();
      ++control.Turn;
      ASSERT_TRUE(saucer->Valid());
      EXPECT_EQ(saucer->mMs.current, run.frames[turn]) << "after turn " << turn + 1;
    }
    saucer->Free();
  }
  ethereal_anb = saved;
  LqMemoryFree(bank);
}

}  // namespace
