// Every way the game sets a tech level, pushed to its extremes (keys pressed past either end, a
// start order at the host setting's top, rivals raised from any personality, the developer raise
// pressed on and on), leaves a game whose save loads again with that level.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "kal/core/control.h"
#include "kal/core/keys.h"
#include "kal/core/packet.h"
#include "kal/screens/custom.h"
#include "kal/screens/genplanet.h"
#include "kal/state/savegame.h"
#include "newmylib/gadgets.h"
#include "tests/kal/core/populate.h"

namespace techlevel_bounds_test {
namespace {

// The custom screen's S key, with or without the left Shift, pressed `times` times.
void PressTechKey(int times, bool shift) {
  MyGadget* const kept = MyGadgets;
  MyGadgets = nullptr;  // the keys alone: no gadget is under the pointer
  MyGActivate = 0;
  _lqKeyOn[KEY_LSHIFT] = shift ? 1 : 0;
  for (int i = 0; i < times; ++i) {
    _lqInkey = 0x1F;
    ifcCustom.Update();
  }
  _lqInkey = 0;
  _lqKeyOn[KEY_LSHIFT] = 0;
  MyGadgets = kept;
}

// The developer raise, as a player's order.
void DeveloperRaise(UBYTE player, int times) {
  for (int i = 0; i < times; ++i) {
    Packet p{};
    p.Action = PA_CHEAT;
    p.X = 10;
    kal.players[player].pPA_CHEAT(&p);
  }
}

struct Setter {
  const char* what;
  UBYTE player;
  SBYTE from;
  void (*set)(UBYTE player);
  SBYTE want;
};

const Setter kSetters[] = {
    {"S pressed 40 times at the custom screen", 0, 0, [](UBYTE) { PressTechKey(40, false); }, 30},
    {"Shift+S pressed 40 times at the custom screen", 0, 30, [](UBYTE) { PressTechKey(40, true); }, 0},
    {"a start order at the host setting's top, taken by every person", 1, 5,
     [](UBYTE p) {
       ifcCustom.TakeStartOrder(7, 30, 0);
       if (ifcCustom.startTechAgreed) kal.players[p].techLevel = ifcCustom.startTech;
     },
     30},
    {"a start order past the top, left by every machine", 1, 30,
     [](UBYTE p) {
       ifcCustom.TakeStartOrder(7, 127, 0);
       if (ifcCustom.startTechAgreed) kal.players[p].techLevel = ifcCustom.startTech;
     },
     30},
    {"a rival of the largest personality beside a person at 30", 1, 0,
     [](UBYTE p) { kal.players[p].techLevel = ComputerTechLevel(30, 127); }, 30},
    {"a rival of +3 beside a person at 21 (custom level 20)", 2, 0,
     [](UBYTE p) { kal.players[p].techLevel = ComputerTechLevel(21, 3); }, 24},
    {"a rival of the smallest personality beside a person at 0", 3, 9,
     [](UBYTE p) { kal.players[p].techLevel = ComputerTechLevel(0, -128); }, 0},
    {"the developer raise given 40 times", 3, 0, [](UBYTE p) { DeveloperRaise(p, 40); }, 30},
};

class TechLevelBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savefix::Populate();
    control.Flags.Clear(GF_CONQUEST);
    localPlayer = 0;
  }
  void TearDown() override { ifcCustom.startTechAgreed = 0; }
};

TEST_F(TechLevelBoundsTest, EverySetterAtItsExtremesLeavesASaveThatLoads) {
  for (const Setter& s : kSetters) {
    SCOPED_TRACE(s.what);
    savefix::Populate();
    kal.players[s.player].techLevel = s.from;
    testing::internal::CaptureStdout();
    s.set(s.player);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(kal.players[s.player].techLevel, s.want);
    const std::vector<UBYTE> image = savefix::Image();
    kal.players[s.player].techLevel = SBYTE(s.want == 0 ? 1 : 0);
    testing::internal::CaptureStdout();
    const UBYTE loaded = kal.ReadFromMemory(image.data(), ULONG(image.size()));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded) << KalGame::LastError();
    EXPECT_EQ(kal.players[s.player].techLevel, s.want);
  }
}

// Whatever byte a personality file holds, a rival plays within the levels a save holds.
TEST(ComputerTechLevelRange, AnyPersonalityBesideAnyPersonsLevelStaysWithinNoughtToThirty) {
  for (SLONG local = MIN_TECH_LEVEL; local <= MAX_TECH_LEVEL; ++local)
    for (SLONG personality = -128; personality <= 127; ++personality) {
      const SLONG t = ComputerTechLevel(SBYTE(local), SBYTE(personality));
      ASSERT_GE(t, 0) << local << " " << personality;
      ASSERT_LE(t, 30) << local << " " << personality;
    }
}

}  // namespace
}  // namespace techlevel_bounds_test
