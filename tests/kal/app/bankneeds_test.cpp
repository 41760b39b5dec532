// The rows and frames each start-up anim bank must hold: a bank one animation short, or with one
// frame too few in a row the game steps through, is refused with a message saying what it lacks.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kal/app/bankneeds.h"
#include "kal/app/game.h"
#include "newmylib/anb_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/installation.h"
#include "tools/lib/startup_data.h"
#include "kal/display/assets.h"
#include "tests/support/placeholder_data.h"

namespace {

class BankNeedsTest : public AnbTest {
 protected:
  // A bank of one picture whose animation a runs over frames[a] frames.
  static MyAnimBank* bankOf(const std::vector<int>& frames) {
    tools::AnbDescription d;
    d.sprites.push_back(solid(2, 2, 9));
    d.elements.push_back({0, 0, 0, 0, 0});
    for (int count : frames) {
      const uint16_t first = uint16_t(d.frames.size());
      for (int f = 0; f < count; ++f) {
        tools::AnbFrame fr;
        fr.numElements = 1;
        d.frames.push_back(fr);
      }
      d.animations.push_back({first, uint16_t(first + count - 1), 0});
    }
    return loadBank(d);
  }
  // What the start-up would say of the bank in slot, or "" when it takes it.
  static std::string verdict(void** slot, const std::vector<int>& frames) {
    CBYTE why[120];
    const CBYTE* lack = BankShortfall(bankOf(frames), StartupBankNeeds(slot), why, sizeof why);
    return lack ? lack : "";
  }
};

struct NeedsCase {
  const char* bank;
  void** slot;
  std::vector<int> least;  // the least frames of each animation the game reads
  int row;                 // a row stepped through more than one frame
};

// Every kind of start-up bank, with the rows and frames worked out from what reads it: the
// planet-side set up to the zone star (row 35, 8 frames) with the quarry marker's frame for each
// of the four players (row 9) and the drone's rows 25-27 (4, 6 and 6 frames); one row per effect
// type (71; the largest takes 10 frames, row 5); the probe's eight facings and the saucer, one
// picture each, as each steps over its own row's frames; a building's framework, three built rows
// over its working frames and its wreck (the sawmill with its wood pile, four heaps); a plant's
// nine pictures.
std::vector<NeedsCase> needsCases() {
  std::vector<int> planetside(36, 1);
  planetside[9] = 4;
  planetside[25] = 4;
  planetside[26] = 6;
  planetside[27] = 6;
  planetside[35] = 8;
  return {
      {"plgbl", reinterpret_cast<void**>(&plgbl_anb), planetside, 26},
      {"eff", reinterpret_cast<void**>(&effect_anb), std::vector<int>(71, 10), 5},
      {"ethereal", reinterpret_cast<void**>(&ethereal_anb), std::vector<int>(9, 1), -1},
      {"BGENE", reinterpret_cast<void**>(&building_anb[0]), {3, 8, 8, 8, 3}, 1},
      {"BSAWM", reinterpret_cast<void**>(&building_anb[2]), {3, 10, 10, 10, 3, 4}, 5},
      {"BMINE", reinterpret_cast<void**>(&building_anb[11]), {3, 18, 18, 18, 3}, 3},
      {"grass1", reinterpret_cast<void**>(&plant_anb[0]), std::vector<int>(9, 1), -1},
      {"all3", reinterpret_cast<void**>(&plant_anb[11]), std::vector<int>(9, 1), -1},
  };
}

TEST_F(BankNeedsTest, EachBankIsTakenWhenItHoldsEnoughAndRefusedOneAnimationShort) {
  for (const NeedsCase& c : needsCases()) {
    SCOPED_TRACE(c.bank);
    const int n = int(c.least.size());
    EXPECT_EQ(verdict(c.slot, c.least), "");
    std::vector<int> more = c.least;
    more.push_back(1);  // a bank may hold more than the game reads
    EXPECT_EQ(verdict(c.slot, more), "");
    std::vector<int> shorter(c.least.begin(), c.least.end() - 1);
    EXPECT_EQ(verdict(c.slot, shorter),
              "holds " + std::to_string(n - 1) + " animations; " + std::to_string(n) + " are needed.");
  }
}

TEST_F(BankNeedsTest, ARowOneFrameShortOfWhatTheGameStepsThroughIsRefused) {
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"plgbl", "has 5 frames in animation 26; 6 are needed."},
      {"eff", "has 9 frames in animation 5; 10 are needed."},
      {"BGENE", "has 7 frames in animation 1; 8 are needed."},
      {"BSAWM", "has 3 frames in animation 5; 4 are needed."},
      {"BMINE", "has 17 frames in animation 3; 18 are needed."},
  };
  size_t k = 0;
  for (const NeedsCase& c : needsCases()) {
    if (c.row < 0) continue;
    SCOPED_TRACE(c.bank);
    ASSERT_LT(k, expected.size());
    EXPECT_STREQ(c.bank, expected[k].first);
    std::vector<int> frames = c.least;
    --frames[size_t(c.row)];
    EXPECT_EQ(verdict(c.slot, frames), expected[k].second);
    ++k;
  }
  EXPECT_EQ(k, expected.size());
}

TEST_F(BankNeedsTest, ABuildingsFrameworkAndWreckNeedAFrameForEachStage) {
  // The framework shows the stage under construction and the wreck the stage it had.
  EXPECT_EQ(verdict(reinterpret_cast<void**>(&building_anb[0]), {2, 8, 8, 8, 3}),
            "has 2 frames in animation 0; 3 are needed.");
  EXPECT_EQ(verdict(reinterpret_cast<void**>(&building_anb[0]), {3, 8, 8, 8, 2}),
            "has 2 frames in animation 4; 3 are needed.");
  // Only the sawmill shows a wood pile: another building needs no sixth row.
  EXPECT_EQ(verdict(reinterpret_cast<void**>(&building_anb[2]), {3, 10, 10, 10, 3}),
            "holds 5 animations; 6 are needed.");
}

TEST_F(BankNeedsTest, ThePlanetsideSetNeedsAQuarryMarkForEachPlayerAndTheWholeZoneStar) {
  void** slot = reinterpret_cast<void**>(&plgbl_anb);
  std::vector<int> frames = needsCases()[0].least;
  frames[9] = 3;
  EXPECT_EQ(verdict(slot, frames), "has 3 frames in animation 9; 4 are needed.");
  frames[9] = 4;
  frames[35] = 7;
  EXPECT_EQ(verdict(slot, frames), "has 7 frames in animation 35; 8 are needed.");
  frames[35] = 8;
  frames[25] = 3;
  EXPECT_EQ(verdict(slot, frames), "has 3 frames in animation 25; 4 are needed.");
}

// The placeholder installation and the start-up files written on their own (as some tests lay
// them over an installation) both hold what the game reads from every bank kind.
TEST_F(BankNeedsTest, ThePlaceholderBanksHoldWhatTheGameReads) {
  testsupport::TempFolder whole("soltarix_bankneeds_"), startup("soltarix_bankneeds_");
  ASSERT_TRUE(testsupport::writeInstallation(whole.path().string()));
  ASSERT_TRUE(tools::writeStartupData(startup.path().string()));
  const std::vector<std::pair<const char*, void**>> files = {
      {"data/plgbl.anb", reinterpret_cast<void**>(&plgbl_anb)},
      {"data/eff.anb", reinterpret_cast<void**>(&effect_anb)},
      {"data/ethereal.anb", reinterpret_cast<void**>(&ethereal_anb)},
      {"data/building/BSAWM.ANB", reinterpret_cast<void**>(&building_anb[2])},
      {"data/building/BMINE.ANB", reinterpret_cast<void**>(&building_anb[11])},
      {"data/building/BTURR.ANB", reinterpret_cast<void**>(&building_anb[1])},
      {"data/plant/snow2.anb", reinterpret_cast<void**>(&plant_anb[7])},
  };
  for (const auto* folder : {&whole, &startup}) {
    for (const auto& [name, slot] : files) {
      SCOPED_TRACE(folder->path().string() + "/" + name);
      std::ifstream in(folder->path() / name, std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ASSERT_GE(bytes.size(), 18u);
      auto* bank = reinterpret_cast<MyAnimBank*>(place(bytes));
      ASSERT_NE(InitMyAnimBankChecked(bank, ULONG(bytes.size()), name), nullptr);
      CBYTE why[120];
      const CBYTE* lack = BankShortfall(bank, StartupBankNeeds(slot), why, sizeof why);
      EXPECT_EQ(lack, nullptr) << lack;
    }
  }
}

TEST_F(BankNeedsTest, OtherBanksHaveNoNeedsHere) {
  UBYTE* other = nullptr;
  EXPECT_TRUE(StartupBankNeeds(reinterpret_cast<void**>(&other)).frames.empty());
}

}  // namespace
