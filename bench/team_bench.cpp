// Time of one whole simulation step with the landed teams of four players at work (herding,
// studying, harvesting, felling, repairing and walking), among creatures, plants and buildings,
// and of one turn's orders through the check and the handlers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "bench/bench_world.h"
#include "kal/core/control.h"
#include "kal/app/frame.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/sim/handlers.h"
#include "kal/smemory.h"
#include "platform/pc.h"
#include "kal/app/turn.h"
#include "kal/computer/computer.h"

namespace {

XY Centre(SLONG tx, SLONG ty) { return XY(SWORD(tx * 256 + 128), SWORD(ty * 256 + 128)); }

void resetWorld() {
  ClearToFlatWorld();
  kal.etherealVisit = 30000;
}

// Player p's order for team slot k: each class at its job.
Packet orderFor(UBYTE p, UBYTE k, ULONG turn) {
  const SWORD flat = SWORD(p * MAX_TEAM + k);
  const XY zone = Centre(20 + 20 * p + (turn / 50) % 5, 40);
  Packet o{};
  switch (k) {
    case 0: o.SetPacket(PA_IFC_GO, flat, 0x000A, SWORD((14 << 8) | (p * MAX_BUILDINGS))); break;  // repair
    case 1: o.SetPacket(PA_IFC_MOVE_GO, flat, 0x0008, 0, zone.x, zone.y); break;                   // harvest
    case 2: o.SetPacket(PA_IFC_GO, flat, 0x0003, SWORD(p * 10), TT_CREATURE); break;              // study
    case 3: o.SetPacket(PA_IFC_MOVE_GO, flat, 0x0006, 0, zone.x, zone.y); break;                   // herd
    default: o.SetPacket(PA_MOVE_TO, zone.x, SWORD(zone.y + 512), flat); break;                     // walk
  }
  return o;
}

void BM_SimulationStepWithFourLandedTeams(benchmark::State& state) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "soltarix-team-bench";
  std::filesystem::create_directories(root);
  pc::bootHeadless(root.string());
  LqMemorySetup();
  resetWorld();
  control.Seed = 4321;
  control.NoPlayers = 4;
  control.Flags.Set(GF_GAME_START);
  for (UBYTE p = 0; p < NO_PLAYERS; ++p) {
    Player& pl = kal.players[p];
    std::memset(static_cast<void*>(&pl), 0, sizeof pl);
    pl.MakeValid();
    pl.InitAt(Centre(20 + 20 * p, 30));
    pl.theShip.rocket.Invalidate();
    // With the argument set, all four are computer players and take their turn step as well.
    pl.computer = BBOOL(state.range(0));
    computers[p].Reset(p);
    for (UBYTE k = 0; k < MAX_TEAM; ++k) {
      Specialist s{};
      std::snprintf(s.name, sizeof s.name, "P%dM%d", int(p), int(k));
      s.race = UBYTE((p + k) % 4);
      s.specClass = UBYTE(k % 4);
      s.ability = SBYTE(40 + 10 * k);
      s.strength = s.currentStrength = 60;
      pl.theShip.AddASpecialist(s);
      pl.AddTeamMember(k);
      PlSpec* m = pl.GetTeam(k);
      m->loc = Centre(20 + 20 * p + k, 36);
      m->altitude = m->baseAlt = m->loc.AltAt();
      m->flags |= PLSF_ON_PLANET;
      m->loc.GridtileAt()->Add(m);
      m->seeds = 10;
    }
    Building* b = pl.theBase.AddNewBuilding(BCID_OPERATIONS, Centre(22 + 20 * p, 44));
    if (b) b->build = 50;
    pl.theBase.startingGoop = 1000000;
    for (int c = 0; c < 10; ++c) Creature::Create(p, UBYTE(c % 5), Centre(20 + 20 * p + c, 38), 60);
  }
  for (int i = 0; i < 200; ++i) Plant::Create(WILD_PLAYER, UBYTE(i % 12), Centre(10 + (i * 7) % 100, 30 + (i * 13) % 40));
  ULONG turn = 0;
  for (auto _ : state) {
    if (turn % 50 == 0)
      for (UBYTE p = 0; p < NO_PLAYERS; ++p)
        for (UBYTE k = 0; k < MAX_TEAM; ++k) {
          Packet o = orderFor(p, k, turn);
          ExecutePlayerPacket(p, o);
        }
    computer_players_update();
    simulation_step();
    control.Turn += 1;
    ++turn;
  }
  SLONG landed = 0;
  for (auto& row : kal.team)
    for (PlSpec& p : row) landed += p.Valid() ? 1 : 0;
  state.counters["specialists"] = double(landed);
  state.counters["creatures"] = kal.numCreatures;
  resetWorld();
  LqMemoryReset();
  pc::shutdown();
}
BENCHMARK(BM_SimulationStepWithFourLandedTeams)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
