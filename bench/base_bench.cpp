// Time of the bases' and effects' share of a turn: every building slot of four players filled and
// working (generators, distributors, consumers, turrets at wild creatures) and a full effect pool
// of sparks, smoke, fire and shots.
#include <benchmark/benchmark.h>

#include "bench/bench_world.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"

namespace {

void clearWorld() {
  ClearToFlatWorld();
  for (Player& p : kal.players) {
    p.theBase.Reset();
    p.dead = 0;
  }
  kal.etherealVisit = 0;
  kal.planet.etherealVisit = 0;
  kal.planet.solarEnergy = 20;
}

// Fills every slot: a row of eight buildings a player's line, cycling through the types.
void fillBases() {
  static const UBYTE types[] = {BCID_SOLAR,  BCID_POWERSTATION, BCID_GOOPVAT, BCID_TURRET,   BCID_FARM,
                                BCID_MINE,   BCID_WIND,         BCID_SHIELD,  BCID_OBSERVATORY, BCID_SAWMILL,
                                BCID_NUCLEAR, BCID_GENELAB,     BCID_OPERATIONS, BCID_LAUNCHER};
  for (UBYTE p = 0; p < NO_PLAYERS; ++p) {
    TheBase& base = kal.players[p].theBase;
    base.player = p;
    for (SLONG i = 0; i < MAX_BUILDINGS; ++i) {
      const XY at((10 + (i % 8) * 3 + (p % 2) * 50) * 256 + 128, (10 + (i / 8) * 3 + (p / 2) * 50) * 256 + 128);
      Building* b = base.AddNewBuilding(types[(i + p) % 14], at);
      if (b == nullptr) continue;
      b->Build(0, 1);
      b->flags |= BF_POWERED;
    }
  }
}

void fillEffects() {
  static const UBYTE kinds[] = {EF_SPARK, EF_SMOKE, EF_FIRE, EF_TURRET_SHOT_2, EF_DEBRIS_1, EF_TURBO};
  for (SLONG i = 0; kal.numEffects < MAX_EFFECTS; ++i) {
    const XY at((12 + (i * 7) % 80) * 256 + 40, (12 + (i * 11) % 80) * 256 + 90);
    Effect* e = Effect::Create(kinds[i % 6], at, at.AltAt() + 512, Vector((i * 97) & 2047, 512, 1024), 200, 0);
    if (e == nullptr) break;
    if (e->type == EF_SPARK) {
      e->power = 100;
      e->thing = &kal.buildings[i % NO_PLAYERS][i % MAX_BUILDINGS];
    }
  }
}

void BM_BasesAndEffectsTurn(benchmark::State& state) {
  clearWorld();
  control.Seed = 4321;
  control.NoPlayers = NO_PLAYERS;
  fillBases();
  for (int i = 0; i < 100; ++i) {
    Creature* c = Creature::Create(WILD_PLAYER, UBYTE(i % 25), XY((20 + (i * 5) % 60) * 256, (20 + (i * 3) % 60) * 256), 60);
    (void)c;
  }
  for (auto _ : state) {
    state.PauseTiming();
    fillEffects();
    state.ResumeTiming();
    Building::UpdateAll();
    Drone::UpdateAll();
    Effect::UpdateAll();
    control.Turn += 1;
  }
  state.counters["buildings"] = kal.players[0].theBase.numBuildings + kal.players[1].theBase.numBuildings +
                                kal.players[2].theBase.numBuildings + kal.players[3].theBase.numBuildings;
  state.counters["effects"] = kal.numEffects;
  clearWorld();
}
BENCHMARK(BM_BasesAndEffectsTurn)->Unit(benchmark::kMicrosecond);

}  // namespace
