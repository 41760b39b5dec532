// The packets of one turn and the data blast that brings a block from one machine to all.
#include "kal/core/packet.h"

#include <cstdio>
#include <cstring>

#include "NETWORK2/DOS/lqnetwork.h"
#include "kal/core/control.h"

Packet packets[PACKET_SLOTS];
ULONG pktTotalTime = 0;
void* Packet::dataBlast = nullptr;
ULONG Packet::dataBlastSize = 0;

BBOOL Packet::blastLost = 0;
UBYTE Packet::blastOrigin = 0;

void Packet::CopyDataBlast(void* mem, ULONG size) {
  if (!mem) return;
  // A block shorter than asked is copied as far as it goes; the rest reads as zero.
  ULONG have = dataBlast ? (dataBlastSize < size ? dataBlastSize : size) : 0;
  if (have) std::memmove(mem, dataBlast, have);
  if (have < size) std::memset(static_cast<UBYTE*>(mem) + have, 0, size - have);
}

UBYTE Packet::ExchangeDataBlast(void* mem, ULONG size, UBYTE originIndex) {
  if (!mem) return 0;
  SLONG result = 1;
  if (!runFlags.Network || originIndex == LqNetworkPlayerNumber()) {
    CopyDataBlast(mem, size);
    if (runFlags.Network) result = LqNetworkSend(0xFFFF, mem, size);
  } else {
    result = LqNetworkReceive(originIndex, mem, size);
  }
  // A block that could not be sent, or never came (the receive gives up after the network time
  // limit), must not be used as if it had: this machine would play on with orders the others
  // never gave. The game ends as it does when a turn's exchange gives up.
  if (result != 1) {
    blastLost = 1;
    blastOrigin = originIndex;
    return 0;
  }
  std::printf("EXCHANGE COMPLETE");
  std::fflush(stdout);
  return 1;
}

void (*putThingInBucketHook)(Thing* t) = nullptr;
