// The load check of crews and specialists: records that the team and job code would index with
// are refused, and the running game stays as it was.
#include <gtest/gtest.h>

#include <cstring>
#include "kal/state/savegame.h"
#include "tests/kal/core/populate.h"

namespace {

using Bytes = std::vector<UBYTE>;
using SaveLayout::TEAM;

// Player 0's crew member 0 ("Ann", a farmer) and specialist 0 (Ann on the planet).
constexpr ULONG CREW0 = 20 + 21 + 1;
constexpr ULONG CLASS0 = CREW0 + 22;
constexpr ULONG ABILITY0 = CREW0 + 23;
constexpr ULONG SUBMODE = TEAM + 118;
constexpr ULONG UNION = TEAM + 122;

struct BadTeam {
  const char* name;
  void (*spoil)(Bytes&);
  const char* reason;
};

class TeamLoadTest : public ::testing::TestWithParam<BadTeam> {};

TEST_P(TeamLoadTest, IsRefusedAndTheGameStaysAsItWas) {
  savefix::Populate();
  savefix::ExpectRefusedUntouched(GetParam().spoil, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, TeamLoadTest,
    ::testing::Values(
        BadTeam{"CrewNameWithoutEnd", [](Bytes& b) { std::memset(&b[CREW0], 'A', 20); },
                "crew member 0 of player 0 has a name without its end"},
        BadTeam{"AbilityAbove100", [](Bytes& b) { b[ABILITY0] = 101; }, "crew member 0 of player 0 has ability 101"},
        BadTeam{"NegativeAbility", [](Bytes& b) { b[ABILITY0] = 0xF6; }, "has ability -10"},
        BadTeam{"Mode6", [](Bytes& b) { b[TEAM + 77] = 6; }, "specialist 0 has mode 6"},
        BadTeam{"Sprite30", [](Bytes& b) { b[TEAM + 25] = 30; }, "specialist 0 has sprite 30"},
        BadTeam{"ToolAnimationStep5", [](Bytes& b) { b[TEAM + 111] = 5; }, "specialist 0 has tool animation step 5"},
        BadTeam{"ToolAnimationDelayNegative", [](Bytes& b) { b[TEAM + 112] = 0xFE; },
                "specialist 0 has tool animation delay -2"},
        BadTeam{"FarmerSubmode4", [](Bytes& b) { b[SUBMODE] = 4; }, "specialist 0 has job submode 4"},
        BadTeam{"Submode100", [](Bytes& b) { b[SUBMODE] = 100; }, "specialist 0 has job submode 100"},
        BadTeam{"PlantSpecies12", [](Bytes& b) { b[UNION + 1] = 12; }, "specialist 0 plants species 12"},
        BadTeam{"ArchitectBuildsType20",
                [](Bytes& b) {
                  b[CLASS0] = CLASS_ARCHITECT;
                  b[UNION + 1] = 20;
                },
                "specialist 0 builds type 20"},
        BadTeam{"ScientistGun7",
                [](Bytes& b) {
                  b[CLASS0] = CLASS_SCIENTIST;
                  b[UNION + 1] = 7;
                },
                "specialist 0 carries gun 7"},
        BadTeam{"HerdMode3",
                [](Bytes& b) {
                  b[CLASS0] = CLASS_SHEPHERD;
                  b[UNION + 9] = 3;
                },
                "specialist 0 herds in mode 3"},
        BadTeam{"ShooterSubmode3",
                [](Bytes& b) {
                  b[CLASS0] = CLASS_SHEPHERD;
                  b[SUBMODE] = 3;
                },
                "specialist 0 has job submode 3"}),
    [](const ::testing::TestParamInfo<BadTeam>& i) { return std::string(i.param.name); });

TEST(TeamLoad, ALiftOffAndAnEndedJobLoadForEveryClass) {
  for (UBYTE cls = 0; cls < MAX_CLASSES; ++cls)
    for (UBYTE sub : {UBYTE(14), UBYTE(255)}) {
      savefix::Populate();
      Bytes good = savefix::Image();
      good[CLASS0] = cls;
      good[SUBMODE] = sub;
      good[UNION + 1] = 99;  // the class part is not read without a job
      testing::internal::CaptureStdout();
      EXPECT_TRUE(kal.ReadFromMemory(good.data(), ULONG(good.size()))) << KalGame::LastError();
      testing::internal::GetCapturedStdout();
    }
}

}  // namespace
