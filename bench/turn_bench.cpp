// Speed of one simulation step on a generated planet with every pool full and the terrain
// morpher running its 25 largest morphs (hills and dips of 9 x 9 corners) all the time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "kal/computer/computer.h"
#include "kal/core/control.h"
#include "kal/app/frame.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/world/planet.h"
#include "tests/kal/world/fixtures.h"
#include "tools/lib/personality_data.h"
#include "kal/app/turn.h"

namespace {

// A spread of land points, stepping through the map in a fixed pattern.
XY landPoint(ULONG& k) {
  for (;;) {
    k = k * 1664525u + 1013904223u;
    const XY p(SLONG((k >> 8) & 0xFFFF), SLONG((k >> 16) & 0xFFFF) ^ SLONG(k & 0xFF00));
    if (p.GridtileAt()->Type() != TERRAIN_WATER) return p;
  }
}

void buildWorld() {
  fixtures::ResetWorld(7);
  GenerateBlockTable();
  kal.planet = planet;
  kal.planet.Generate();
  ULONG k = 99;
  while (fixtures::PlaceCreature(landPoint(k))) {
  }
  while (fixtures::PlacePlant(landPoint(k))) {
  }
  for (SLONG i = 0; i < MAX_EFFECTS; ++i) fixtures::PlaceEffect(landPoint(k), 1);
  control.NoPlayers = 1;
}

// Keeps every slot of the morpher busy with a large hill or dip.
void fillMorphs(ULONG& k) {
  while (kal.topoMorpher.numTopos < MAX_TOPOS) {
    const SLONG delta = (k & 1) ? 2048 : -2048;
    if (!kal.topoMorpher.Create(landPoint(k), 2, delta, 32)) break;
  }
}

// 32-bit FNV-1a hashes of the tile map and of the things, and the draw count: two builds that keep
// the lockstep give the same numbers after the same turns.
void reportState(benchmark::State& state) {
  uint32_t hash = 2166136261u;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&kal.grid);
  for (size_t i = 0; i < sizeof kal.grid; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  state.counters["grid_hash"] = double(hash);
  // The things as a save writes them: creatures, plants and effects.
  uint32_t things = 2166136261u;
  auto add = [&](auto& record) {
    UBYTE bytes[std::remove_reference_t<decltype(record)>::RECORD_SIZE];
    UBYTE* p = bytes;
    record.Write(p);
    for (const UBYTE b : bytes) things = (things ^ b) * 16777619u;
  };
  for (Creature& c : kal.creatures) add(c);
  for (Plant& pl : kal.plants) add(pl);
  for (Effect& e : kal.effects) add(e);
  state.counters["things_hash"] = double(things);
  state.counters["rnd_count"] = double(control.RndCount);
}

// Keeps the pools as full as the world was built and the morpher busy, between timed turns: the
// creatures and plants that die are replaced. Counts the turns that needed it.
class KeepFull {
 public:
  KeepFull() : creatures_(kal.numCreatures), plants_(kal.numPlants) {}
  void after(benchmark::State& state, ULONG& k) {
    if (kal.topoMorpher.numTopos >= MAX_TOPOS && kal.numCreatures >= creatures_ && kal.numPlants >= plants_) return;
    state.PauseTiming();
    fillMorphs(k);
    while (kal.numCreatures < creatures_ && fixtures::PlaceCreature(landPoint(k))) {
    }
    while (kal.numPlants < plants_ && fixtures::PlacePlant(landPoint(k))) {
    }
    ++topups_;
    state.ResumeTiming();
  }
  void report(benchmark::State& state) const {
    state.counters["topups"] = double(topups_) / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["creatures"] = kal.numCreatures;
    state.counters["plants"] = kal.numPlants;
  }

 private:
  SLONG creatures_, plants_;
  int64_t topups_ = 0;
};

void BM_TurnFullPoolsLargestMorphs(benchmark::State& state) {
  buildWorld();
  ULONG k = 5;
  fillMorphs(k);
  KeepFull full;
  for (auto _ : state) {
    simulation_step();
    full.after(state, k);
  }
  full.report(state);
  state.counters["morphs"] = kal.topoMorpher.numTopos;
  reportState(state);
}
BENCHMARK(BM_TurnFullPoolsLargestMorphs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
// The same turns, a fixed 2,000 of them: the run to count instructions on (under callgrind), as the
// host's speed does not affect the count.
BENCHMARK(BM_TurnFullPoolsLargestMorphs)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The terrain upkeep alone: the morpher's step with its 25 largest morphs running on the same
// planet, without the things, so that the terrain's own cost is seen apart from the rest.
void BM_TerrainUpkeepLargestMorphs(benchmark::State& state) {
  fixtures::ResetWorld(7);
  GenerateBlockTable();
  kal.planet = planet;
  kal.planet.Generate();
  ULONG k = 5;
  fillMorphs(k);
  int64_t topups = 0;
  for (auto _ : state) {
    kal.topoMorpher.Update();
    if (kal.topoMorpher.numTopos < MAX_TOPOS) {
      state.PauseTiming();
      fillMorphs(k);
      ++topups;
      state.ResumeTiming();
    }
  }
  state.counters["topups"] = double(topups) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_TerrainUpkeepLargestMorphs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// 300 turns of the same run, then the state hash of reportState.
void BM_TurnStateAfter300(benchmark::State& state) {
  for (auto _ : state) {
    buildWorld();
    ULONG k = 5;
    for (int turn = 0; turn < 300; ++turn) {
      fillMorphs(k);
      simulation_step();
    }
  }
  reportState(state);
}
BENCHMARK(BM_TurnStateAfter300)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same full pools with four computer players taking their turn steps (guard points, creature
// upkeep, triggers and the rest) before each simulation step.
void BM_TurnFullPoolsFourComputerPlayers(benchmark::State& state) {
  buildWorld();
  ULONG k = 5;
  fillMorphs(k);
  control.NoPlayers = 4;
  control.Flags.Set(GF_GAME_START);
  for (UBYTE p = 0; p < 4; ++p) {
    kal.players[p].MakeValid();
    kal.players[p].computer = 1;
    computers[p].Reset(p);
    computers[p].personality = tools::defaultPersonality(p % 3 + 1);
  }
  KeepFull full;
  for (auto _ : state) {
    computer_players_update();
    simulation_step();
    control.Turn += 1;
    full.after(state, k);
  }
  full.report(state);
  reportState(state);
  for (UBYTE p = 0; p < 4; ++p) {
    kal.players[p].computer = 0;
    computers[p].Reset(p);
  }
}
BENCHMARK(BM_TurnFullPoolsFourComputerPlayers)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_TurnFullPoolsFourComputerPlayers)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
