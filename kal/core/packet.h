// The 19-byte command packet that carries every order of the lockstep game, the packet array of
// one turn, and the turn itself: exchange, application in player order, sync check and the
// simulation step in its fixed order.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"

enum PacketAction : UBYTE {
  PA_NULL = 0,
  PA_QUIT = 1,
  PA_STARTGAME = 2,
  PA_MOVE_TO = 3,
  PA_ABORT_MOVE = 4,
  PA_IFC_GO = 5,
  PA_BUILDING_ACTIVATE = 6,
  PA_ADD_TEAM_MEMBER = 7,
  PA_REMOVE_TEAM_MEMBER = 8,
  PA_SET_DROP_ZONE = 9,
  PA_LANDING = 10,
  PA_QUIT_ALL = 11,
  PA_CREATE_A_CREATURE = 12,
  PA_ADD_PLANT = 13,
  PA_RANDOM_SEED = 14,
  PA_CHEAT = 15,
  PA_IFC_MOVE_GO = 16,
  PA_SET_SENTINEL_ZONE = 17,
  PA_GROUP = 18,
  PA_UPGRADE_BUILDING = 19,
  PA_ACTIVATE_BUILDING = 20,
  PA_IFC_ABORT_SPECIAL = 21,
  PA_MESSAGE = 22,
  PA_SET_SHEPHERD_THING = 23,
  PA_SET_SHIELD_MODE = 24,
  PA_CREATURE_ACTION = 25,
  PA_JOINSESSION = 26,
  PA_LEAVESESSION = 27,
  PA_SESSIONPERMISSION = 28,
  PA_SETUPSTUFF = 29,
  PA_SESSIONINFOREQUEST = 30,
  PA_PAUSE = 31,
  PA_LEAVE_STAT_SCREEN = 32,
  PA_WIN_LEVEL = 33,
  PA_COUNT = 34
};

#pragma pack(push, 1)
// Also the wire format of the exchange (little-endian). The sync fields are filled only in
// network games, just before the exchange.
struct Packet {
  SWORD X;
  SWORD Y;
  SWORD Z;
  SWORD A;
  SWORD B;
  UBYTE Action;
  UWORD seed;      // sender's control.Seed before the turn
  ULONG turn;      // sender's kal.etherealVisit, not the turn counter
  UWORD rndCount;  // low 16 bits of the sender's control.RndCount; shown, never compared

  void SetPacket(UBYTE action, SWORD x) { Action = action; X = x; }
  void SetPacket(UBYTE action, SWORD x, SWORD y) { SetPacket(action, x); Y = y; }
  void SetPacket(UBYTE action, SWORD x, SWORD y, SWORD z) { SetPacket(action, x, y); Z = z; }
  void SetPacket(UBYTE action, SWORD x, SWORD y, SWORD z, SWORD a) { SetPacket(action, x, y, z); A = a; }
  void SetPacket(UBYTE action, SWORD x, SWORD y, SWORD z, SWORD a, SWORD b) {
    SetPacket(action, x, y, z, a);
    B = b;
  }

  // Brings size bytes from player originIndex into mem on every machine.
  static void ExchangeDataBlast(void* mem, ULONG size, UBYTE originIndex);
  static void* dataBlast;
  static ULONG dataBlastSize;  // bytes readable at dataBlast; copies never read past it
};
#pragma pack(pop)
static_assert(sizeof(Packet) == 19);
static_assert(offsetof(Packet, Action) == 10);
static_assert(offsetof(Packet, seed) == 11);
static_assert(offsetof(Packet, turn) == 13);
static_assert(offsetof(Packet, rndCount) == 17);

constexpr SLONG MAX_PLAYERS = 4;
constexpr SLONG PACKET_SLOTS = 8;  // the exchange carries eight; 0-3 are the players'

extern Packet packets[PACKET_SLOTS];
extern ULONG pktTotalTime;  // clock ticks spent in the exchange

class Thing;
// The map view files a thing for this frame's drawing (set by the map view; null without one).
extern void (*putThingInBucketHook)(Thing* t);

// Handler of one action for the sending player (the players' checked handlers, kal/sim/handlers).
typedef void (*PacketHandler)(UBYTE player, Packet& p);
// Indexed by action; null entries are consumed without effect. Inline actions (quit, quit all,
// leave session, pause) are carried out by process_packets itself and have no entry.
extern PacketHandler packetHandlers[PA_COUNT];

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
