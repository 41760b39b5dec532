// The players' orders: one check of every packet against the shared game state, then the
// handler of its action. The turn processing and the computer players both come through here,
// so a packet refused on one machine is refused on every machine and changes nothing.
#pragma once
#include "kal/core/packet.h"

constexpr SLONG MAX_IN_GROUP = 300;

// 1 when the packet from player `sender` names only valid things of the sender with legal
// arguments, so that its handler may act.
BBOOL PacketIsLegal(UBYTE sender, const Packet& p);
// The check, then the handler: the entry of every handled action in the turn's table, and the
// computer players' direct call.
void ExecutePlayerPacket(UBYTE sender, Packet& p);
