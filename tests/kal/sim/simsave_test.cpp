// A living planet across a save and in lockstep: the records the load check refuses, a game saved,
// loaded and stepped that equals the same game stepped without the save, and machines that stay
// identical with creatures, plants and events alive.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kal/core/control.h"
#include "kal/core/packet.h"
#include "kal/state/savegame.h"
#include "tests/kal/core/populate.h"
#include "tests/kal/sim/sim_fixture.h"
#include "tests/kal/support/lockstep_harness.h"
#include "kal/app/turn.h"

using fixtures::V;
using Bytes = std::vector<UBYTE>;

namespace simsave_test {
namespace {

template <typename T>
void Put(Bytes& b, ULONG offset, T v) {
  // Indexing through operator[] writes v's bytes at offset without alignment requirements.
  std::memcpy(&b[offset], &v, sizeof v);
}

// Start of event i's record; event 4 sits at EVENTS + 4 * RECORD_SIZE.
ULONG EventAt(ULONG i) { return SaveLayout::EVENTS + i * Event::RECORD_SIZE; }

struct BadRecord {
  const char* name;
  void (*spoil)(Bytes&);
  const char* reason;
};

class BadRecordTest : public ::testing::TestWithParam<BadRecord> {
 protected:
  void SetUp() override { savefix::Populate(); }
};

// Each case starts from savefix::Populate's game and must be refused with the game unchanged.
TEST_P(BadRecordTest, IsRefused) {
  savefix::ExpectRefusedUntouched(GetParam().spoil, GetParam().reason);
}

// The final lambda turns each case name into the test-name suffix.
INSTANTIATE_TEST_SUITE_P(
    Sim, BadRecordTest,
    ::testing::Values(
        BadRecord{"WildInOrbit", [](Bytes& b) { b[savefix::CreatureAt(1) + 86] = CR_ORBIT; },
                  "creature 1 has state in orbit with owner 4"},
        BadRecord{"NoEnergyCeiling", [](Bytes& b) { Put<SWORD>(b, savefix::CreatureAt(0) + 90, 0); },
                  "creature 0 has maxEnergy 0"},
        BadRecord{"NoHealthCeiling", [](Bytes& b) { Put<SWORD>(b, savefix::CreatureAt(2) + 92, 0); },
                  "creature 2 has maxHealth 0"},
        BadRecord{"OrderBeyondTheList", [](Bytes& b) { b[savefix::CreatureAt(0) + 112] = MAX_CRU; },
                  "creature 0 has order 8"},
        BadRecord{"TargetAFreeSlot", [](Bytes& b) { Put<SWORD>(b, savefix::CreatureAt(0) + 77, 100); },
                  "creature 0 has target naming plant 100, a free slot"},
        BadRecord{"TargetAnEvent",
                  [](Bytes& b) {
                    // Index 4 with thing type TT_EVENT is refused, as the reason's type 6 shows.
                    Put<SWORD>(b, savefix::CreatureAt(0) + 77, 4);
                    b[savefix::CreatureAt(0) + 79] = TT_EVENT;
                  },
                  "creature 0 has target of thing type 6"},
        // What hurt a creature may be an effect, and is kept as its target; an order never is.
        BadRecord{"OrderAtAnEffect",
                  [](Bytes& b) {
                    Put<SWORD>(b, savefix::CreatureAt(0) + 80, 0);
                    b[savefix::CreatureAt(0) + 82] = TT_EFFECT;
                  },
                  "creature 0 has plTarget of thing type 5"},
        BadRecord{"DraggingAPlant",
                  [](Bytes& b) {
                    // Pairs a plant utility with the dragging flag; DraggingNothing sets the flag
                    // with no utility at all.
                    Put<SWORD>(b, savefix::CreatureAt(0) + 83, 2);
                    b[savefix::CreatureAt(0) + 85] = TT_PLANT;
                    Put<UWORD>(b, savefix::CreatureAt(0) + 88, CRF_DRAGGING);
                  },
                  "creature 0 has utility of thing type 2"},
        BadRecord{"DraggingNothing", [](Bytes& b) { Put<UWORD>(b, savefix::CreatureAt(0) + 88, CRF_DRAGGING); },
                  "creature 0 has a load to drag in flags 2"},
        BadRecord{"ListedOnAnotherTile", [](Bytes& b) { Put<SWORD>(b, savefix::PlantAt(1) + 7, 100 * 256); },
                  "plant 1 is in the list of tile (21, 30) but stands at (25600, "},
        BadRecord{"PlantStageBeyondTheBank", [](Bytes& b) { b[savefix::PlantAt(1) + 25] = PLANT_SPRITES; },
                  "plant 1 has growth stage 9"},
        BadRecord{"BuildingRowBeyondTheBank", [](Bytes& b) { b[savefix::BuildingAt(0) + 25] = 5; },
                  "building 0 has sprite row 5"},
        BadRecord{"SaucerFacingBeyondItsRow", [](Bytes& b) { b[SaveLayout::ETHEREALS + 25] = 1; },
                  "ethereal 0 has facing 1"},
        BadRecord{"EventType", [](Bytes& b) { b[EventAt(4) + 31] = MAX_EVENT_TYPES; }, "event 4 has type 9"},
        BadRecord{"ArcWithoutARing",
                  [](Bytes& b) {
                    b[EventAt(4) + 31] = EV_SHIELDARCUP;
                    Put<SWORD>(b, EventAt(4) + 35, 8);
                  },
                  "event 4 has shield ring 8"},
        BadRecord{"ArcSliceOffTheDome",
                  [](Bytes& b) {
                    b[EventAt(4) + 31] = EV_SHIELDARCDOWN;
                    Put<SWORD>(b, EventAt(4) + 35, 2);
                    Put<SWORD>(b, EventAt(4) + 11, -3);
                  },
                  "event 4 has shield ring slice -3"}),
    [](const ::testing::TestParamInfo<BadRecord>& i) { return std::string(i.param.name); });

// ---- a living planet ---------------------------------------------------------------------------

class LivingPlanetTest : public simfix::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // Cleared after SimTest::SetUp so morphs or zones left by earlier games do not enter this one.
    simfix::ClearMorphsAndZones();
    for (int i = 0; i < 60; ++i) {
      // Tiles run from 20 to 43 with a sub-tile offset; for i = 3 this gives x = 41*256+120 =
      // 10616 and y = 29*256+90 = 7514.
      const XY at((20 + (i * 7) % 24) * 256 + 40 * (i % 5), (20 + (i * 11) % 24) * 256 + 30 * (i % 7));
      Plant::Create(WILD_PLAYER, UBYTE(i % 12), at);
    }
    for (int i = 0; i < 40; ++i) {
      const XY at((22 + (i * 5) % 20) * 256 + 100, (22 + (i * 3) % 20) * 256 + 60);
      // Every third creature belongs to player i % 2 and the rest are wild; i % 25 covers all 25
      // species.
      Creature* c = Creature::Create(i % 3 == 0 ? UBYTE(i % 2) : WILD_PLAYER, UBYTE(i % 25), at, UBYTE(30 + i));
      if (i % 4 == 0) {  // some adults, ready to breed
        c->lifeSpan = SWORD(c->Lifespan() - c->Childhood() - 1);
        c->adultScale8 = c->AdultScale8();
        c->UpdateGrowth();
      }
      if (i % 6 == 0) c->energy = 5;  // some hungry
    }
    Building* b = fixtures::PlaceBuilding(0, BCID_SHIELD, XY(30 * 256, 30 * 256));
    // Lives to the end of SetUp, silencing whatever event creation prints.
    simfix::StdoutToFile quiet;
    // Both arc events are tied to the shield building b.
    Event::Create(EV_SHIELDARCUP, b->loc, 0, b);
    Event::Create(EV_SHIELDARCDOWN, b->loc, 0, b);
    Event::Create(EV_METEOR_STORM, XY(25 * 256, 40 * 256), WILD_PLAYER);
    Event::Create(EV_LASER_BLAST, XY(35 * 256, 25 * 256), WILD_PLAYER);
  }
};

TEST_F(LivingPlanetTest, AGameSavedLoadedAndSteppedEqualsTheGameSteppedWithoutTheSave) {
  // Each batch of turns runs with output captured and discarded.
  auto run = [](int turns) {
    simfix::StdoutToFile quiet;
    for (int i = 0; i < turns; ++i) simfix::PoolsStep();
  };
  run(200);
  // The game after 200 turns is reloaded from its image and both copies are played for 1000 turns.
  savefix::ExpectLoadsAndPlaysOnAlike(savefix::ImageAsLoaded(), run, 1000);
  // Checks life remains, so the equality was not between empty worlds.
  EXPECT_GT(V(kal.numCreatures), 0);
  EXPECT_GT(V(kal.numPlants), 0);
}

// A creature hit by an effect (here a flame) remembers it as its attacker, as a blow from a
// creature does: a game saved then loads, and the creature still names the flame.
TEST_F(LivingPlanetTest, ACreatureHitByAFlameIsSavedWithItAndLoads) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, XY(50 * 256 + 128, 50 * 256 + 128), 60);
  ASSERT_NE(c, nullptr);
  // The flame starts at the creature's place and altitude, with zero velocity.
  Effect* flame = Effect::Create(EF_FIRE, c->loc, c->Altitude(), zeroVector);
  ASSERT_NE(flame, nullptr);
  {
    // Scoped so output is restored before the assertions run.
    simfix::StdoutToFile quiet;
    c->Damage(20, flame);
  }
  ASSERT_EQ(V(c->target.ttype), TT_EFFECT);
  // Indices are kept because the load replaces the records; the loaded creature is found by index.
  const SWORD cIdx = c->idx, fIdx = flame->idx;
  const Bytes saved = savefix::ImageAsLoaded();
  ASSERT_TRUE(kal.ReadFromMemory(saved.data(), ULONG(saved.size()))) << KalGame::LastError();
  EXPECT_EQ(V(kal.creatures[cIdx].target.ttype), TT_EFFECT);
  EXPECT_EQ(V(kal.creatures[cIdx].target.idx), fIdx);
}

TEST_F(LivingPlanetTest, ADamagedCreaturePlantOrEventRecordIsRefusedOrPlaysSafely) {
  auto run = [](int turns) {
    simfix::StdoutToFile quiet;
    for (int i = 0; i < turns; ++i) simfix::PoolsStep();
  };
  run(50);
  const Bytes good = savefix::ImageAsLoaded();
  // Corruption is confined to bytes from the creature records up to the drone records.
  const ULONG from = SaveLayout::CREATURES, to = SaveLayout::DRONES;
  UWORD seed = 77;
  int accepted = 0;
  for (int k = 0; k < 150; ++k) {
    Bytes bad = good;
    // Combines the draws as a<<11 | b<<3 | c, with b < 255 and c < 8, so b<<3 stays below 2048 and
    // the fields do not overlap. For a=1, b=2, c=3 this gives 2067, which is then reduced modulo
    // the span.
    const ULONG at = from + (ULONG(simfix::NextDraw(seed, 255)) << 11 | ULONG(simfix::NextDraw(seed, 255)) << 3 |
                             ULONG(simfix::NextDraw(seed, 8))) % (to - from);
    // Byte values range from 0 to 254.
    bad[at] = UBYTE(simfix::NextDraw(seed, 255));
    bool ok;
    {
      simfix::StdoutToFile quiet;
      ok = kal.ReadFromMemory(bad.data(), ULONG(bad.size()));
    }
    if (ok) {
      ++accepted;
      // An accepted image must then play 20 steps.
      run(20);
    }
    // Reloading the good image makes every trial start from the same game.
    ASSERT_TRUE(kal.ReadFromMemory(good.data(), ULONG(good.size()))) << KalGame::LastError();
  }
  // At least one acceptance proves the play path was exercised.
  EXPECT_GT(accepted, 0);
}

class LockstepPlanetTest : public LivingPlanetTest, public ::testing::WithParamInterface<int> {};

TEST_P(LockstepPlanetTest, MachinesWithCreaturesPlantsAndEventsStayIdenticalForTenThousandTurns) {
  const int machines = GetParam();
  // Saved here and restored at the end of the test.
  const auto saved = simulationStages[10].run;
  simulationStages[10].run = [] {};  // the victory test reads players these machines never set up
  control.Flags.Set(GF_GAME_START);
  {
    lockstep::Harness h(machines);
    // flickerHandler is added to the regions compared across machines.
    h.AddRegion(&flickerHandler, sizeof flickerHandler, "flickerHandler");
    std::string out;
    {
      simfix::StdoutToFile capture;
      h.RunTurns(10000, nullptr);
      // Take restores output before the checks below.
      out = capture.Take();
    }
    // The text "OUT OF SYNC" must not appear in the captured output.
    EXPECT_EQ(out.find("OUT OF SYNC"), std::string::npos);
    // Compare returns an empty string when every machine matches.
    EXPECT_EQ(h.Compare(), "");
    // Only the last machine's turn count and creatures are checked.
    h.With(machines - 1, [] {
      EXPECT_EQ(V(control.Turn), 10000u);
      EXPECT_GT(V(kal.numCreatures), 0);
    });
  }
  simulationStages[10].run = saved;
}

// Runs with 2 and with 4 machines.
INSTANTIATE_TEST_SUITE_P(Machines, LockstepPlanetTest, ::testing::Values(2, 4));

}  // namespace
}  // namespace simsave_test
