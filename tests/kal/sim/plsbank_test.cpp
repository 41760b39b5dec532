// The specialists' shared anim banks: loaded once per race and class from the installation,
// shared by every user, released with the last; and the placeholder names of the text table.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/LIBRARY7/lq_machine_fixture.h"
#include "tests/kal/sim/team_fixture.h"
#include "tools/lib/specialist_data.h"
#include "platform/memory.h"

namespace {

class PlsBankTest : public LqMachineTest {
 protected:
  void SetUp() override {
    LqMachineTest::SetUp();
    ::testing::internal::CaptureStdout();
    fixtures::ResetWorld(1);
    plsLoader = PlSpecLoader{};
  }
  void TearDown() override {
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (HasFailure()) std::fputs(out.c_str(), stdout);
    plsLoader = PlSpecLoader{};
    LqMachineTest::TearDown();
  }
  PlSpec* Add(UBYTE race, UBYTE cls) {
    Player& p = kal.players[0];
    Specialist s = teamfix::Member(("M" + std::to_string(p.theShip.numCrew)).c_str(), race, cls);
    p.theShip.AddASpecialist(s);
    EXPECT_TRUE(p.AddTeamMember(SWORD(p.theShip.numCrew - 1)));
    PlSpec* pls = p.GetTeam(UBYTE(p.teamNum - 1));
    pls->Resync();
    return pls;
  }
};

TEST_F(PlsBankTest, ABankIsLoadedOnceAndSharedUntilItsLastUserGoes) {
  ASSERT_TRUE(tools::writeSpecialistBanks(host("").string()));
  PlSpec* a = Add(RACE_SAURIAN, CLASS_FARMER);
  PlSpec* b = Add(RACE_SAURIAN, CLASS_FARMER);
  PlSpec* c = Add(RACE_HUMAN, CLASS_SHEPHERD);
  ASSERT_NE(a->anb, nullptr);
  EXPECT_EQ(a->anb, b->anb);
  EXPECT_NE(a->anb, c->anb);
  EXPECT_GE(a->anb->numMSprites, PLS_SPRITES);
  EXPECT_EQ(a->spr, plsLoader.tables[RACE_SAURIAN][CLASS_FARMER]);
  EXPECT_EQ(plsLoader.counters[RACE_SAURIAN][CLASS_FARMER], 2);
  kal.players[0].RemoveTeamMember(a->crewIDX, 1);
  EXPECT_EQ(plsLoader.counters[RACE_SAURIAN][CLASS_FARMER], 1);
  EXPECT_NE(plsLoader.anbs[RACE_SAURIAN][CLASS_FARMER], nullptr);
  kal.players[0].RemoveTeamMember(b->crewIDX, 1);
  EXPECT_EQ(plsLoader.anbs[RACE_SAURIAN][CLASS_FARMER], nullptr);
  EXPECT_NE(::testing::internal::GetCapturedStdout().size(), 0u);
  ::testing::internal::CaptureStdout();
}

// Resynchronising a specialist who already holds his bank (waiting for the rocket, or found off
// his tile's list) keeps that share: the bank still goes with its last user.
TEST_F(PlsBankTest, AResyncedSpecialistKeepsHisOneShareOfTheBank) {
  ASSERT_TRUE(tools::writeSpecialistBanks(host("").string()));
  PlSpec* a = Add(RACE_SAURIAN, CLASS_FARMER);
  MyAnimBank* bank = a->anb;
  ASSERT_NE(bank, nullptr);
  a->Resync();
  a->Resync();
  EXPECT_EQ(a->anb, bank);
  EXPECT_EQ(a->spr, plsLoader.tables[RACE_SAURIAN][CLASS_FARMER]);
  EXPECT_EQ(plsLoader.counters[RACE_SAURIAN][CLASS_FARMER], 1);
  kal.players[0].RemoveTeamMember(a->crewIDX, 1);
  EXPECT_EQ(plsLoader.counters[RACE_SAURIAN][CLASS_FARMER], 0);
  EXPECT_EQ(plsLoader.anbs[RACE_SAURIAN][CLASS_FARMER], nullptr);
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
}

// The console tells the bank's story: its first use loads it and converts it where it lies, later
// uses only share it, and the last release frees it.
TEST_F(PlsBankTest, TheLoaderReportsTheLoadTheConversionTheSharingAndTheRelease) {
  ASSERT_TRUE(tools::writeSpecialistBanks(host("").string()));
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
  MyAnimBank* bank = plsLoader.Load(RACE_SAURIAN, CLASS_SCIENTIST);
  std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_NE(bank, nullptr);
  CBYTE expected[80];
  std::snprintf(expected, sizeof expected, "Loading data/spec/CSCIE.anb (1)\nInitting @ 0x%x OK",
                unsigned(pc::memLinear(bank)));
  EXPECT_EQ(out, expected);
  EXPECT_EQ(plsLoader.tables[RACE_SAURIAN][CLASS_SCIENTIST], bank->mySprites.get());

  ::testing::internal::CaptureStdout();
  EXPECT_EQ(plsLoader.Load(RACE_SAURIAN, CLASS_SCIENTIST), bank);
  plsLoader.Free(RACE_SAURIAN, CLASS_SCIENTIST, bank);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Assigning data/spec/CSCIE.anb ");
  ::testing::internal::CaptureStdout();
  plsLoader.Free(RACE_SAURIAN, CLASS_SCIENTIST, bank);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Freed(1,2)\n");
  EXPECT_EQ(plsLoader.anbs[RACE_SAURIAN][CLASS_SCIENTIST], nullptr);
  ::testing::internal::CaptureStdout();
}

// A bank that is there but unsound is refused after the load: nothing is kept or counted.
TEST_F(PlsBankTest, ADamagedBankIsRefusedAndNotKept) {
  std::filesystem::create_directories(host("data/spec"));
  {
    std::ofstream f(host("data/spec/HFARM.anb"), std::ios::binary);
    f << std::string(64, '\x7f');
  }
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(plsLoader.Load(RACE_HUMAN, CLASS_FARMER), nullptr);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("Loading data/spec/HFARM.anb (1)\nInitting @ 0x", 0), 0u) << out;
  EXPECT_EQ(out.find("OK"), std::string::npos);
  EXPECT_EQ(plsLoader.anbs[RACE_HUMAN][CLASS_FARMER], nullptr);
  EXPECT_EQ(plsLoader.counters[RACE_HUMAN][CLASS_FARMER], 0);
  ::testing::internal::CaptureStdout();
}

// A specialist who leaves the game (dead, or taken by the Ethereals) gives his share back: the
// bank lives on only while a body lies on the map, and is freed with the last holder.
TEST_F(PlsBankTest, ASpecialistWhoLeavesTheGameGivesHisShareOfTheBankBack) {
  ASSERT_TRUE(tools::writeSpecialistBanks(host("").string()));
  auto land = [](PlSpec* s, XY at) {
    s->loc = at;
    s->flags |= PLSF_ON_PLANET;
    at.GridtileAt()->Add(s);
  };
  PlSpec* dead = Add(RACE_SAURIAN, CLASS_FARMER);
  land(dead, XY(20 * 256 + 128, 20 * 256 + 128));
  Effect* body = Effect::Create(EF_DEADSPECIALIST, dead->loc, dead->altitude, dead->vec, 0, dead->player, 0, dead);
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(plsLoader.counters[RACE_SAURIAN][CLASS_FARMER], 2);
  dead->RemoveFromGame();
  EXPECT_EQ(plsLoader.counters[RACE_SAURIAN][CLASS_FARMER], 1);
  EXPECT_NE(body->anb, nullptr);
  body->Free();
  EXPECT_EQ(plsLoader.counters[RACE_SAURIAN][CLASS_FARMER], 0);
  EXPECT_EQ(plsLoader.anbs[RACE_SAURIAN][CLASS_FARMER], nullptr);

  PlSpec* taken = Add(RACE_HUMAN, CLASS_SHEPHERD);
  land(taken, XY(24 * 256 + 128, 20 * 256 + 128));
  taken->RemoveFromGame();
  EXPECT_EQ(plsLoader.counters[RACE_HUMAN][CLASS_SHEPHERD], 0);
  EXPECT_EQ(plsLoader.anbs[RACE_HUMAN][CLASS_SHEPHERD], nullptr);
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
}

TEST_F(PlsBankTest, WithoutItsBankASpecialistIsNotDrawnButStillPlays) {
  PlSpec* a = Add(RACE_BOHEMIAN, CLASS_ARCHITECT);
  EXPECT_EQ(a->anb, nullptr);
  EXPECT_EQ(a->spr, nullptr);
  EXPECT_TRUE(a->AtAnimEnd());
}

TEST(SpecialistNames, EveryRaceHas32DifferentShortNames) {
  for (int r = 0; r < 4; ++r) {
    std::set<std::string> names;
    for (int i = 0; i < 32; ++i) {
      const std::string n = tools::specialistName(32 * r + i);
      EXPECT_FALSE(n.empty());
      EXPECT_LE(n.size(), 19u);
      names.insert(n);
    }
    EXPECT_EQ(names.size(), 32u);
  }
}

}  // namespace

namespace {

// A dead specialist's body: its identity packed into the owner byte, the bank of its race and
// class counted as one more user until the body goes, and lying in its dying sprite's last frame.
TEST_F(PlsBankTest, ADeadSpecialistsBodyHoldsItsBankUntilItIsFreedOrReleased) {
  ASSERT_TRUE(tools::writeSpecialistBanks(host("").string()));
  PlSpec* a = Add(RACE_SAURIAN, CLASS_FARMER);
  ASSERT_EQ(plsLoader.counters[RACE_SAURIAN][CLASS_FARMER], 1);
  Effect* body = Effect::Create(EF_DEADSPECIALIST, a->loc, a->altitude, a->vec, 0, a->player, 0, a);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->player, UBYTE(CLASS_FARMER << 3 | RACE_SAURIAN << 1 | a->spec->sex | 0xC0));
  EXPECT_EQ(body->anb, a->anb);
  EXPECT_EQ(plsLoader.counters[RACE_SAURIAN][CLASS_FARMER], 2);
  EXPECT_EQ(body->sprIndex, SPC8_SPR_DIE);
  EXPECT_EQ(body->mMs.current, body->spr[SPC8_SPR_DIE].numFrames - 1);
  // Resynchronising the live body takes no second share.
  body->Resync();
  EXPECT_EQ(plsLoader.counters[RACE_SAURIAN][CLASS_FARMER], 2);
  kal.players[0].RemoveTeamMember(a->crewIDX, 1);
  EXPECT_EQ(plsLoader.counters[RACE_SAURIAN][CLASS_FARMER], 1);
  EXPECT_NE(plsLoader.anbs[RACE_SAURIAN][CLASS_FARMER], nullptr);
  body->Free();
  EXPECT_EQ(plsLoader.anbs[RACE_SAURIAN][CLASS_FARMER], nullptr);
  // The game's release of its banks takes every body's share back too.
  PlSpec* b = Add(RACE_HUMAN, CLASS_SHEPHERD);
  Effect* second = Effect::Create(EF_DEADSPECIALIST, b->loc, b->altitude, b->vec, 0, b->player, 0, b);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(plsLoader.counters[RACE_HUMAN][CLASS_SHEPHERD], 2);
  Effect::ReleaseAllBodies();
  EXPECT_EQ(second->anb, nullptr);
  EXPECT_EQ(plsLoader.counters[RACE_HUMAN][CLASS_SHEPHERD], 1);
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
}

}  // namespace
