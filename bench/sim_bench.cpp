// Time of one simulation step of the living planet at full pools: 300 creatures, 512 plants and
// events running (a shield arc pair, a meteor storm, a laser), on flat temperate land.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_world.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/display/nibble.h"
#include "kal/smemory.h"
#include "platform/pc.h"
#include "tools/lib/creature_data.h"

namespace {

MyAnimBank* place(const tools::AnbDescription& d) {
  std::vector<uint8_t> bytes;
  if (!tools::buildAnimBank(d, bytes)) return nullptr;
  auto* bank = static_cast<MyAnimBank*>(LqMemoryAlloc(ULONG(bytes.size())));
  if (bank == nullptr) return nullptr;
  std::memcpy(bank, bytes.data(), bytes.size());
  InitMyAnimBank(bank);
  return bank;
}

void clearPools() {
  ClearToFlatWorld();
  kal.plantToUpdate = 0;
}

void BM_SimulationStepAtFullPools(benchmark::State& state) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "soltarix-sim-bench";
  std::filesystem::create_directories(root);
  pc::bootHeadless(root.string());
  LqMemorySetup();
  MyAnimBank* creatures = place(tools::creatureBankDescription(4, 3, 1));
  MyAnimBank* bones = place(tools::bonesBankDescription());
  for (int s = 0; s < kCreatureBanks; ++s) {
    ani_anb[s] = creatures;
    ani_spr[s] = creatures->mySprites.get();
  }
  bones_anb = bones;
  bones_spr = bones->mySprites.get();
  clearPools();
  control.Seed = 1234;
  for (int i = 0; i < MAX_PLANTS; ++i)
    Plant::Create(WILD_PLAYER, UBYTE(i % 12), XY((8 + (i * 7) % 100) * 256 + 64, (8 + (i * 13) % 100) * 256 + 64));
  for (int i = 0; i < MAX_CREATURES; ++i)
    Creature::Create(WILD_PLAYER, UBYTE(i % 25), XY((10 + (i * 11) % 96) * 256 + 100, (10 + (i * 17) % 96) * 256), 60);
  Building& b = kal.buildings[0][0];
  b.Init(TT_BUILDING, XY(60 * 256, 60 * 256), 0, 0);
  b.type = BCID_SHIELD;
  Event::Create(EV_METEOR_STORM, XY(30 * 256, 30 * 256), WILD_PLAYER);
  Event::Create(EV_LASER_BLAST, XY(40 * 256, 30 * 256), WILD_PLAYER);
  SLONG next = 0;
  double topups = 0;
  for (auto _ : state) {
    // The pools are kept full: the dead are replaced as they go, outside the timing. The clock is
    // only stopped on the turns that need it, since stopping and restarting it costs about as
    // much as a tenth of a step.
    if (kal.numCreatures < MAX_CREATURES || kal.numPlants < MAX_PLANTS) {
      state.PauseTiming();
      ++topups;
      for (; kal.numCreatures < MAX_CREATURES; ++next)
        Creature::Create(WILD_PLAYER, UBYTE(next % 25), XY((10 + (next * 11) % 96) * 256 + 100, (10 + (next * 17) % 96) * 256), 60);
      for (; kal.numPlants < MAX_PLANTS; ++next)
        Plant::Create(WILD_PLAYER, UBYTE(next % 12), XY((8 + (next * 7) % 100) * 256 + 64, (8 + (next * 13) % 100) * 256 + 64));
      state.ResumeTiming();
    }
    if (kal.numEvents < 4) {
      Event::Create(EV_SHIELDARCUP, b.loc, 0, &b);
      Event::Create(EV_SHIELDARCDOWN, b.loc, 0, &b);
    }
    Creature::UpdateAll();
    Plant::UpdateAll();
    Event::UpdateAll();
    Effect::UpdateAll();
    control.Turn += 1;
  }
  state.counters["creatures"] = kal.numCreatures;
  state.counters["plants"] = kal.numPlants;
  state.counters["topups"] = benchmark::Counter(topups, benchmark::Counter::kAvgIterations);
  clearPools();
  for (int s = 0; s < kCreatureBanks; ++s) ani_anb[s] = nullptr, ani_spr[s] = nullptr;
  bones_anb = nullptr;
  bones_spr = nullptr;
  LqMemoryReset();
  pc::shutdown();
}
BENCHMARK(BM_SimulationStepAtFullPools)->Unit(benchmark::kMicrosecond);
// The same steps, a fixed 2,000 of them: the run to count instructions on (under callgrind), as
// the host's speed does not affect the count.
BENCHMARK(BM_SimulationStepAtFullPools)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
