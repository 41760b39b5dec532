// The load check refuses bad building, base, effect, drone and Ethereal records, and level data
// whose Ethereal bad limit cannot work, leaving the running game as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kal/core/control.h"
#include "kal/state/savegame.h"
#include "tests/kal/core/populate.h"

namespace {

using Bytes = std::vector<UBYTE>;
using namespace SaveLayout;

// memcpy writes at any offset without alignment requirements, in host byte order.
template <typename T>
void Put(Bytes& b, ULONG offset, T v) {
  std::memcpy(b.data() + offset, &v, sizeof v);
}

// Offset of player 0's base in the image; no player stride is added.
constexpr ULONG BASE0 = offsetof(KalGameRaw, players) + offsetof(Player, theBase);
constexpr ULONG LEVEL = offsetof(KalGameRaw, planet);

// name becomes the test-name suffix, spoil alters a fresh image, and reason is text the refusal
// must carry.
struct BadCase {
  const char* name;
  void (*spoil)(Bytes&);
  const char* reason;
};

class SimCheckTest : public ::testing::TestWithParam<BadCase> {
 protected:
  // Populating per test gives every case the same starting game.
  void SetUp() override { savefix::Populate(); }
};

TEST_F(SimCheckTest, ThePopulatedGameLoads) {
  const Bytes b = savefix::Image();
  // LastError is streamed only when the expectation fails.
  EXPECT_TRUE(kal.ReadFromMemory(b.data(), ULONG(b.size()))) << KalGame::LastError();
}

// Pods carry their payload, flickers their slot and dead specialists their packed identity in
// the owner byte.
TEST_F(SimCheckTest, EffectOwnerBytesOfPodsAndDeadSpecialistsLoad) {
  Bytes b = savefix::Image();
  // Owner 9 on a pod is accepted here, while the PodPayload case below refuses 10.
  b[EFFECTS + 61] = EF_POD;
  b[EFFECTS + 24] = 9;
  EXPECT_TRUE(kal.ReadFromMemory(b.data(), ULONG(b.size()))) << KalGame::LastError();
  // A fresh image, so the pod change does not carry into the dead-specialist case.
  b = savefix::Image();
  b[EFFECTS + 61] = EF_DEADSPECIALIST;
  // Packs 0xC0 | 0x18 | 0x04 | 0x01 = 0xDD; DeadSpecialistClass below refuses the value 4 in the
  // field shifted by 3.
  b[EFFECTS + 24] = UBYTE(0xC0 | 3 << 3 | 2 << 1 | 1);
  EXPECT_TRUE(kal.ReadFromMemory(b.data(), ULONG(b.size()))) << KalGame::LastError();
}

// A creature at work names its job's thing: a mule at a tree, a worker on its way to the
// sawmill. A game saved then loads again.
TEST_F(SimCheckTest, ACreatureWorkingAtAPlantOrABuildingLoads) {
  for (const ThingType job : {TT_PLANT, TT_BUILDING}) {
    // Repopulating keeps the plant iteration's assignment out of the building one.
    savefix::Populate();
    Creature* worker = nullptr;
    // Takes the first valid creature.
    for (Creature& c : kal.creatures)
      if (!worker && c.Valid()) worker = &c;
    ASSERT_NE(worker, nullptr);
    if (job == TT_PLANT) {
      worker->utility = &kal.plants[1];
    } else {
      for (auto& row : kal.buildings)
        for (Building& b : row)
          if (b.Valid() && !worker->utility.Valid()) worker->utility = &b;
    }
    // Confirms the assignment actually set the expected thing type before the save round trip.
    ASSERT_EQ(worker->utility.ttype, job);
    const Bytes b = savefix::Image();
    EXPECT_TRUE(kal.ReadFromMemory(b.data(), ULONG(b.size()))) << KalGame::LastError();
  }
}

TEST_P(SimCheckTest, IsRefusedAndTheGameStaysAsItWas) {
  // Each case spoils a populated image and expects the refusal text, with game state unchanged.
  savefix::ExpectRefusedUntouched(GetParam().spoil, GetParam().reason);
}

// The final lambda names each instance by its case name.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SimCheckTest,
    ::testing::Values(
        BadCase{"UpgradeBelowTheStage", [](Bytes& b) { b[savefix::BuildingAt(0) + 39] = 0; },
                "building 0 has stage under construction 0"},
        BadCase{"CreatureMade", [](Bytes& b) { Put<SWORD>(b, savefix::BuildingAt(0) + 50, 302); },
                "building 0 has creature made 302"},
        BadCase{"GeneLabSpecies", [](Bytes& b) { b[savefix::BuildingAt(0) + 43] = 25; },
                "building 0 has species to make 25"},
        BadCase{"CompletedBuildingsMiscounted", [](Bytes& b) { b[BASE0 + offsetof(TheBase, builtStuff)] = 2; },
                "player 0 counts 2 completed buildings of type 0 but 1 stand"},
        BadCase{"PowerGraphSample",
                [](Bytes& b) { b[BASE0 + offsetof(TheBase, powerGraph) + offsetof(PowerGraph, index)] = 50; },
                "power graph index is 50"},
        BadCase{"EffectOwner", [](Bytes& b) { b[EFFECTS + 24] = 5; }, "effect 0 has owner 5"},
        BadCase{"PodPayload", [](Bytes& b) { b[EFFECTS + 61] = EF_POD; b[EFFECTS + 24] = 10; }, "effect 0 has owner 10"},
        BadCase{"DeadSpecialistClass",
                [](Bytes& b) { b[EFFECTS + 61] = EF_DEADSPECIALIST; b[EFFECTS + 24] = UBYTE(0xC0 | 4 << 3); },
                "effect 0 has owner"},
        BadCase{"ZoneMarkerOfNoZone",
                [](Bytes& b) { b[EFFECTS + 61] = EF_ZONEMARKER; Put<SWORD>(b, EFFECTS + 66, 5); },
                "effect 0 has zone 5"},
        BadCase{"ShieldArcStep", [](Bytes& b) { b[EFFECTS + 61] = EF_SHIELDHITARC; b[EFFECTS + 62] = 9; },
                "effect 0 has arc step 9"},
        BadCase{"FlickerSlot", [](Bytes& b) { b[EFFECTS + 61] = EF_SHIELDFLICKER; b[EFFECTS + 62] = 8; },
                "effect 0 has flicker slot 8"},
        BadCase{"DroneAimedAtAnEffect", [](Bytes& b) { b[DRONES + 89 + 84] = TT_EFFECT; Put<SWORD>(b, DRONES + 89 + 82, 0); },
                "drone 1 has target of thing type 5"},
        BadCase{"DroneType", [](Bytes& b) { b[DRONES + 89 + 77] = 3; }, "drone 1 has type 3"},
        BadCase{"EtherealType", [](Bytes& b) { b[ETHEREALS + 77] = 2; }, "ethereal 0 has type 2"},
        BadCase{"EtherealMode", [](Bytes& b) { b[ETHEREALS + 78] = 10; }, "ethereal 0 has mode 10"},
        BadCase{"BadLimitZero", [](Bytes& b) { Put<UWORD>(b, LEVEL + offsetof(Planet, etherealBadLimit), 0); },
                "bad limit is 0"},
        BadCase{"BadLimitForgivingNothing",
                [](Bytes& b) { Put<UWORD>(b, LEVEL + offsetof(Planet, etherealBadLimit), 15); }, "bad limit is 15"}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

}  // namespace
