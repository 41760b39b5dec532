// A placeholder level started as the planet generation screen starts it for one player, and
// played with its computer rivals until each has a building: shared by the level tests and the
// benchmark that plays every level.
#pragma once
#include <vector>

#include "kal/computer/computer.h"
#include "kal/core/control.h"
#include "kal/app/frame.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/screens/custom.h"
#include "kal/screens/genplanet.h"
#include "kal/app/turn.h"

namespace levelrivals {

// Starts campaign level n (on tech level n - 1) or custom level n (on tech level 3) with the seed
// fixed, after ending the game before it as its closing screen ends it.
inline void StartAlone(bool campaign, int n) {
  kal.ResetGameAndControl();
  control = GameControl{};
  control.NoPlayers = 1;
  if (campaign) control.Flags.Set(GF_CONQUEST);
  kal.players[0].techLevel = SBYTE(campaign ? n - 1 : 3);
  ifcCustom.level = UBYTE(campaign ? 0 : n);
  runFlags.RecorderActive = 1;
  localRndSeed = 1234;
  ifcGeneratePlanet.Update();
  IFCBase::plugIn = IFCBase::pullOut = nullptr;
  control.Flags.Set(GF_GAME_START);
}

// Plays up to `turns` turns of the computer players and the simulation. Gives, for players 1 to
// 3, the turn of each one's first building (-1: none yet or not a rival in the game); stops once
// every rival has built unless told to play on.
inline std::vector<long> PlayUntilRivalsBuild(ULONG turns, bool untilAllBuilt = true) {
  std::vector<long> first(3, -1);
  for (ULONG t = 0; t < turns; ++t) {
    computer_players_update();
    simulation_step();
    control.Turn += 1;
    bool all = true;
    for (UBYTE p = 1; p <= 3; ++p) {
      if (first[p - 1] < 0 && kal.players[p].computer && kal.players[p].theBase.numBuildings > 0) first[p - 1] = long(t);
      all = all && (!kal.players[p].computer || p >= control.NoPlayers || first[p - 1] >= 0);
    }
    if (all && untilAllBuilt) break;
  }
  return first;
}

}  // namespace levelrivals
