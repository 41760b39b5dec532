// What a creature notices about it: the awareness scan that weighs threats, enemies, friends, food
// and mates by direction, for the idle decision and the instincts.
#pragma once
#include "kal/world/scan.h"

class Creature;
class Thing;
struct ASpecies;

enum HerdMode : UBYTE { HERD_EAT = 0, HERD_FIGHT = 1, HERD_BREED = 2, HERD_NONE = 3 };

constexpr SLONG NOT_RANKED = -268435455;

class AwarenessScan : public RangeScanner {
 public:
  SLONG threats[16] = {};
  SLONG enemies[16] = {};
  SLONG friends[16] = {};
  SLONG food[16] = {};
  SLONG mates[16] = {};
  SLONG terrain[16] = {};
  SWORD foundEnemies = 0, foundThreats = 0, foundFriends = 0, foundFood = 0, foundMates = 0;
  UBYTE bestEnemies = 0, bestFriends = 0, bestFood = 0, bestMates = 0, bestTerrain = 0, bestThreats = 0;
  UBYTE foodRankings[3] = {};
  Thing* bestThing = nullptr;
  Creature* bestMate = nullptr;
  Thing* bestEnemy = nullptr;
  Thing* bestThreat = nullptr;
  SLONG bestRanking = NOT_RANKED, bestMateRanking = NOT_RANKED, bestEnemyRanking = NOT_RANKED,
        bestThreatRanking = NOT_RANKED;
  Creature& c;
  const ASpecies& speci;

  explicit AwarenessScan(Creature& cr);
  void PerGrid() override;
  void Do();

 private:
  void Consider(Thing* t, SLONG w);
};
