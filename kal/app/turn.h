// One lockstep turn: the packet exchange, the players' orders applied in player order, the sync
// check and the simulation step in its fixed order.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

struct Packet;

// One stage of the simulation step. thingProcessing is set to tp before the call when tp is not 0.
struct SimulationStage {
  const char* name;
  UBYTE tp;
  void (*run)();
};
constexpr SLONG SIMULATION_STAGES = 11;
// The fixed order of one simulation step; tests and later modules may replace the calls.
extern SimulationStage simulationStages[SIMULATION_STAGES];

// Writes the sync fields of the local packet as they go out in a network game.
void fill_sync_fields(Packet& p);
// One turn's exchange; false when the network gave up on a silent machine.
bool get_players_packets();
// Ends a network game whose exchange gave up, naming the machine that fell silent.
void network_game_lost();
void process_packets();
// One simulation step in the fixed order (step 4 of the turn).
void simulation_step();
