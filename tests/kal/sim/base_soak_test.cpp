// A soak of the whole simulation step: four bases with every building type, creatures, plants,
// Ethereal visits judging good and bad players. SOLTARIX_SOAK_TURNS sets the length of a longer
// run outside the suite (100000 for the full soak).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "kal/core/control.h"
#include "kal/core/packet.h"
#include "tests/kal/sim/sim_fixture.h"
#include "kal/app/turn.h"

namespace {

class BaseSoakTest : public simfix::SimTest {};

TEST_F(BaseSoakTest, FourBasesWithVisitsRunWithoutFault) {
  control.NoPlayers = NO_PLAYERS;
  kal.planet.etherealVisit = 400;
  kal.planet.etherealBadLimit = 300;
  kal.planet.etherealBonusMono = 40;
  kal.planet.solarEnergy = 20;
  kal.etherealVisit = 50;
  for (UBYTE p = 0; p < NO_PLAYERS; ++p) {
    Player& pl = kal.players[p];
    pl.dead = 0;
    pl.techLevel = 23;  // the last campaign level
    pl.dropSite = XY((30 + 40 * (p % 2)) * 256, (30 + 40 * (p / 2)) * 256);
    pl.ePointsGoodBad = p % 2 ? -2000 : 100;
    for (UBYTE t = 0; t < MAX_BUILDINGTYPES; ++t) {
      const XY at(pl.dropSite.x + ((t % 5) * 3 - 6) * 256 + 128, pl.dropSite.y + ((t / 5) * 3 - 3) * 256 + 128);
      Building* b = pl.theBase.AddNewBuilding(t, at);
      ASSERT_NE(b, nullptr);
      b->Build(0, 1);
      if (t == BCID_GENELAB) {
        b->geneComplete = 20;
        b->SpeciMake() = p;
      }
    }
    pl.theBase.goop = 2000;
    for (int k = 0; k < 10; ++k) Creature::Create(k % 3 ? p : WILD_PLAYER, UBYTE(k % 5), pl.dropSite + XY(k * 200, 900), 50);
    for (int k = 0; k < 20; ++k) Plant::Create(WILD_PLAYER, UBYTE(k % 12), pl.dropSite + XY(-1500 + k * 150, -1400));
  }
  const char* env = std::getenv("SOLTARIX_SOAK_TURNS");
  const long turns = env ? std::atol(env) : 3000;
  simfix::StdoutToFile quiet;
  for (long i = 0; i < turns; ++i) {
    simulation_step();
    control.Turn += 1;
    // Players keep being judged: the odd ones slide back into debt.
    if (control.Turn % 500 == 0)
      for (UBYTE p = 1; p < NO_PLAYERS; p += 2) kal.players[p].ePointsGoodBad -= 400;
  }
  quiet.Take();
  // Whatever was built, destroyed and made meanwhile, the game is one the load check accepts.
  std::vector<UBYTE> image;
  kal.WriteImage(image);
  EXPECT_TRUE(kal.ReadFromMemory(image.data(), ULONG(image.size()))) << KalGame::LastError();
  EXPECT_EQ(ULONG(control.Turn), ULONG(turns));
}

}  // namespace
