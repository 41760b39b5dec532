#include "tools/lib/personality_data.h"
#include <cstdio>
#include <cstring>
#include "tools/lib/file_writer.h"

namespace tools {

Personality defaultPersonality(int n) {
  Personality p{};
  static const char* const names[] = {"Builder", "Breeder", "Raider"};
  const int k = (n < 1 || n > kDefaultPersonalities) ? 0 : n - 1;
  std::strncpy(p.name, names[k], sizeof p.name - 1);
  p.pwrWanted = 20;
  p.idealNoBases = UBYTE(k == 0 ? 3 : 2);
  p.upgrade = 50;
  p.aggressive = UBYTE(k == 2 ? 80 : 40);
  p.defensive = 50;
  p.locationAwareness = 40;
  p.distanceFromEnemyBases = 20;
  p.distanceBetweenBases = 12;
  p.timeInBase = 2000;
  p.baseChangeThreshold = 200;
  p.minResolve = 30;
  p.criticalStrength = 20;
  p.maxProbeSteps = 8;
  p.buildStyle = UBYTE(k);
  p.favBuildingToAttack = 3;  // power stations
  p.delayBetweenAttacks = UBYTE(k == 2 ? 20 : 40);
  p.criticalNumTrees = 10;
  p.techLevel = 3;
  for (int s = 0; s < 5; ++s) p.preferredCreatures[s] = SBYTE(k == 1 ? 60 : 30 + 10 * s);
  p.minGoopForCreatures = 300;
  p.maxAgeForBaseScan = 2000;
  p.creaturePercentage = SBYTE(k == 1 ? 20 : 0);
  p.creatureRatios[0] = 30, p.creatureRatios[1] = 20, p.creatureRatios[2] = 50;
  p.creaturePerception = 8;
  p.newBaseScoreRange = 6;
  p.newBaseLookPoints = 8;
  p.wantedSpecTypes[0] = 2, p.wantedSpecTypes[1] = 1, p.wantedSpecTypes[2] = 1, p.wantedSpecTypes[3] = 1;
  p.creaturesPerGuardPoint = 6;
  p.delayBetweenCreatures = 200;
  p.maxCreatures = 40;
  p.goForScore = 50;
  p.delayBetweenBuildings = UBYTE(k == 0 ? 4 : 8);
  for (Trigger& t : p.triggers) t = Trigger();
  // War once player 0 has this many buildings, or once its creatures outnumber this.
  p.triggers[0].type = TRIGGER_BUILDINGS;
  p.triggers[0].speciesOrTurn = COMP_BUILDING_TYPES;
  p.triggers[0].amount = UWORD(k == 2 ? 3 : 8);
  p.triggers[1].type = TRIGGER_CREATURES;
  p.triggers[1].speciesOrTurn = COMP_ANY_SPECIES;
  p.triggers[1].amount = UWORD(k == 2 ? 5 : 15);
  return p;
}

bool writePersonalities(const std::string& folder) {
  for (int n = 1; n <= kDefaultPersonalities; ++n) {
    const Personality p = defaultPersonality(n);
    char name[32];
    std::snprintf(name, sizeof name, "/levels/plr%d.dat", n);
    if (!writeFile(folder + name, &p, sizeof p)) return false;
  }
  return true;
}

}  // namespace tools
