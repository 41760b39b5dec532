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

void Packet::ExchangeDataBlast(void* mem, ULONG size, UBYTE originIndex) {
  if (!mem) return;
  if (!runFlags.Network || originIndex == LqNetworkPlayerNumber()) {
    // A block shorter than asked is copied as far as it goes; the rest reads as zero.
    ULONG have = dataBlast ? (dataBlastSize < size ? dataBlastSize : size) : 0;
    if (have) std::memmove(mem, dataBlast, have);
    if (have < size) std::memset(static_cast<UBYTE*>(mem) + have, 0, size - have);
    if (runFlags.Network) LqNetworkSend(0xFFFF, mem, size);
  } else {
    LqNetworkReceive(originIndex, mem, size);
  }
  std::printf("EXCHANGE COMPLETE");
  std::fflush(stdout);
}

void (*putThingInBucketHook)(Thing* t) = nullptr;
