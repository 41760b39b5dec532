#include "kal/screens/genplanet.h"

#include <cstdio>
#include "LIBRARY7/DOS/lqtime.h"
#include "SOUNDLIB/sound.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/core/kalgame.h"
#include "kal/core/random.h"
#include "kal/core/services.h"
#include "kal/world/planet.h"

void PlayLevelFileName(UWORD customLevel, CBYTE* out, ULONG size) {
  if (control.Flags.Has(GF_CONQUEST))
    std::snprintf(out, size, "levels\\conq%03d.dat", int(kal.players[localPlayer & 3].techLevel) + 1);
  else
    std::snprintf(out, size, "levels\\cust%03d.dat", int(customLevel));
}

UBYTE LoadLevelForPlay(UWORD customLevel, std::string& why) {
  const UBYTE me = UBYTE(localPlayer & 3);
  Player held = kal.players[me];
  const UBYTE heldPlayers = control.NoPlayers;
  CBYTE file[32];
  PlayLevelFileName(customLevel, file, sizeof file);
  // In a network game each machine's own record laid over its own slot would make the machines'
  // copies of the game differ from the first turn on.
  const UBYTE ok = runFlags.Network ? kal.Read(file, 0, -1, nullptr) : kal.Read(file, 0, SBYTE(me), &held);
  if (!ok) {
    why = std::string("Could not load ") + file + ": " + KalGame::LastError();
    return 0;
  }
  kal.ClearExplorationMapAndReshadeThings();
  if (!control.Flags.Has(GF_CONQUEST)) control.NoPlayers = heldPlayers;
  kal.etherealVisit = 800;
  screenLock.NestLock();
  GenerateBlockTable();
  screenLock.NestUnlock();
  control.Flags.Set(GF_WORLD_GENERATED);
  // The game's sound bank; a machine without sound simply plays on silent.
  config.CDToSegment(CFI_SOUNDS);
  LoadSounds(0);
  return 1;
}

UBYTE AgreeSeed(std::string& why) {
  UWORD seed;
  if (runFlags.RecorderActive) {
    seed = UWORD(localRndSeed - 1);
  } else {
    TqTime t{};
    LqTime(&t);
    seed = UWORD((t.Second + 1 + t.Minute) * (t.HSecond + 1));
  }
  if (runFlags.Network) {
    // Also while a recorder runs: a machine that took its own seed would play another game.
    if (LqNetworkHostPlayerNumber() == localPlayer) {
      if (LqNetworkSend(0xFFFF, &seed, sizeof seed) < 0) {
        why = "Could not send the seed";
        return 0;
      }
    } else if (LqNetworkReceive(UWORD(LqNetworkHostPlayerNumber()), &seed, sizeof seed) < 0) {
      why = "Could not receive the seed";
      return 0;
    }
  }
  control.Seed = seed;
  return 1;
}
