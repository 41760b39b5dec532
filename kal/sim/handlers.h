// The players' orders: one check of every packet against the shared game state, then the
// handler of its action. The turn processing and the computer players both come through here,
// so a packet refused on one machine is refused on every machine and changes nothing.
#pragma once
#include "kal/core/packet.h"

constexpr SLONG MAX_IN_GROUP = 300;

// 1 when the packet from player `sender` names only valid things of the sender with legal
// arguments, so that its handler may act.
BBOOL PacketIsLegal(UBYTE sender, const Packet& p);
// The check, then the handler: the entry of every handled action in the turn's table.
void ExecutePlayerPacket(UBYTE sender, Packet& p);
// A computer player's own order, handed to its player's handler on every machine alike without
// travelling in a packet: the same check keeps it to valid things of its own, but a computer
// player breeds any species its research allows, whether or not its player discovered it.
void ExecuteComputerOrder(UBYTE sender, Packet& p);

// Handler of one action for the sending player.
typedef void (*PacketHandler)(UBYTE player, Packet& p);
// Indexed by action; null entries are consumed without effect. Inline actions (quit, quit all,
// leave session, pause) are carried out by process_packets itself and have no entry.
extern PacketHandler packetHandlers[PA_COUNT];
