// The placeholder building, effect and Ethereal banks load with the game's checked conversion and
// hold the frames the simulation's work phases count on.
#include "tools/lib/building_data.h"

#include <gtest/gtest.h>

#include "kal/sim/building.h"
#include "kal/sim/effect.h"
#include "tests/newmylib/anb_fixture.h"

namespace {

class BankData : public AnbTest {};

TEST_F(BankData, BuildingBanksHoldEveryRowWithItsWorkingFrames) {
  for (int t = 0; t < MAX_BUILDINGTYPES; ++t) {
    MyAnimBank* bank = loadBank(tools::buildingBankDescription(t));
    ASSERT_EQ(bank->numMSprites, 6) << t;
    EXPECT_EQ(animOf(bank, B_SPR_FRAMEWORK)->numFrames, 3) << t;  // one per stage
    for (int row = B_SPR_BUILT; row < B_SPR_BUILT + 3; ++row)
      EXPECT_EQ(animOf(bank, row)->numFrames, buildingAnimFrames[t]) << t;
    EXPECT_EQ(animOf(bank, B_SPR_BUSTED)->numFrames, 3) << t;
    EXPECT_EQ(animOf(bank, B_SPR_CONTENTS)->numFrames, 4) << t;  // wood piles 0-3
  }
  // The sawmill's cut reaches frame 9, the mine's cycle frame 17.
  EXPECT_GE(buildingAnimFrames[BCID_SAWMILL], 10);
  EXPECT_EQ(buildingAnimFrames[BCID_MINE], 18);
}

TEST_F(BankData, TheEffectBankHasAnAnimationForEveryType) {
  MyAnimBank* bank = loadBank(tools::effectBankDescription());
  ASSERT_EQ(bank->numMSprites, MAX_EFFECT_TYPES);
  for (int t = 0; t < MAX_EFFECT_TYPES; ++t) EXPECT_EQ(animOf(bank, t)->numFrames, effectAnimFrames[t]) << t;
}

TEST_F(BankData, TheEtherealBankHoldsTheProbesFacingsAndTheSaucer) {
  MyAnimBank* bank = loadBank(tools::etherealBankDescription());
  ASSERT_EQ(bank->numMSprites, 9);
  // Each row is stepped through eight frames, the probe's facings as the saucer.
  for (int a = 0; a < 9; ++a) EXPECT_EQ(animOf(bank, a)->numFrames, 8) << a;
}

}  // namespace
