// The load check of crews and specialists: records that the team and job code would index with
// are refused, and the running game stays as it was; a job record as the game leaves it between
// an order and its beginning loads and plays on as the game that was not written.
#include <gtest/gtest.h>

#include <cstring>
#include "kal/state/savegame.h"
#include "tests/kal/core/populate.h"
#include "tests/kal/sim/team_fixture.h"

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

class ShooterLoadTest : public teamfix::TeamTest {
 protected:
  static void Run(int turns) {
    for (int i = 0; i < turns; ++i) {
      simulation_step();
      ++control.Turn;
    }
  }
};

// A shepherd told to shoot after herding keeps his zone's x (its low byte) where his gun goes until
// the shooting begins, on his next turn, and sets the gun up. The game written in between passes
// the load check, and played on after loading it equals the game that was not written.
TEST_F(ShooterLoadTest, AShooterWhoseGunIsNotSetUpYetLoadsAndPlaysOnAlike) {
  PlSpec* s = Land(0, teamfix::Member("Shep", RACE_HUMAN, CLASS_SHEPHERD, 64), teamfix::Centre(30, 30));
  ASSERT_NE(s, nullptr);
  Creature* prey = Creature::Create(WILD_PLAYER, CRS_DINO, teamfix::Centre(33, 30), 60);
  ASSERT_NE(prey, nullptr);
  Packet o{};
  o.SetPacket(PA_IFC_MOVE_GO, s->FlatIndex(), 0x0006, 1, SWORD(31 * 256 + 63), SWORD(30 * 256 + 128));
  ExecutePlayerPacket(0, o);
  for (int i = 0; i < 500 && s->mode != PLSM_SHEPHERD; ++i) Run(1);
  ASSERT_EQ(s->mode, PLSM_SHEPHERD);
  o.SetPacket(PA_IFC_GO, s->FlatIndex(), 0x0106, prey->idx, TT_CREATURE);
  ASSERT_TRUE(PacketIsLegal(0, o));
  ExecutePlayerPacket(0, o);
  ASSERT_EQ(s->ifc.submode, 1);
  ASSERT_EQ(s->ifc.cowboy.gunType, 63);

  // Played on, the shooting begins and sets the gun up.
  savefix::ExpectLoadsAndPlaysOnAlike(savefix::ImageAsLoaded(), Run, 300);
  EXPECT_LE(s->ifc.cowboy.gunType, 3);
  EXPECT_GT(s->ifc.cowboy.shots, 0);
}

}  // namespace
