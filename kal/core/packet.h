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

  // Brings size bytes from player originIndex into mem on every machine: 1, or 0 in a network
  // game when the block could not be sent or never came; blastLost is then set, and the turn
  // ends the network game as a given-up exchange does.
  static UBYTE ExchangeDataBlast(void* mem, ULONG size, UBYTE originIndex);
  // The block at dataBlast into mem, size bytes (zeros past its end), with nothing sent.
  static void CopyDataBlast(void* mem, ULONG size);
  static BBOOL blastLost;
  static UBYTE blastOrigin;  // the player whose block was lost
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
