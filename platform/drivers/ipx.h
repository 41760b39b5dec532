// The virtual IPX driver: found through the multiplex interrupt 2Fh (AX = 7A00h), called through
// its far entry point with the function in BX and an event control block at ES:SI. Each running
// machine is one IPX node; its datagrams travel as UDP datagrams, and a broadcast goes to every
// port of a fixed rendezvous list, so machines on one host or LAN find each other without a
// server. Loss and reordering can be injected for tests.
#pragma once
#include <cstdint>

namespace pc::ipx {

// Host settings (environment variables, see the README):
//   SOLTARIX_IPX            0: no IPX driver is present (default: present)
//   SOLTARIX_IPX_PORT       first UDP port of the rendezvous list (default 18247)
//   SOLTARIX_IPX_PORTS      number of ports in the list, 1-64 (default 8)
//   SOLTARIX_IPX_ADDRESS    IPv4 address peers reach this machine at, one of its own: every
//                           datagram leaves from it (default 127.0.0.1)
//   SOLTARIX_IPX_BROADCAST  IPv4 address broadcasts go to (default 127.0.0.1)
//   SOLTARIX_IPX_LOSS       percent of sent datagrams dropped (default 0)
//   SOLTARIX_IPX_REORDER    percent of sent datagrams held back behind the next one (default 0)
//   SOLTARIX_IPX_SEED       seed of the loss and reorder draws (default: the process id)
struct Settings {
  bool present = true;
  uint16_t firstPort = 18247;
  uint16_t ports = 8;
  uint32_t address = 0x7F000001;    // host byte order
  uint32_t broadcast = 0x7F000001;  // host byte order
  unsigned lossPercent = 0;
  unsigned reorderPercent = 0;
  uint32_t seed = 0;
};
// A value that cannot be used stops the program with code 1, naming it; so do an address given
// that is not this machine's own, and a broadcast address given that its datagrams cannot reach
// from its address.
Settings settingsFromEnvironment();

// Installs the driver's part of interrupt 2Fh with the given settings (chaining to whatever
// served 2Fh before) and closes any socket of an earlier machine.
void reset(const Settings& s);
void reset();  // with the settings of the environment

// Offsets of the event control block (ECB) and the 30-byte IPX packet header the driver uses.
namespace ecb {
constexpr uint32_t kInUse = 8, kCompletion = 9, kSocket = 10, kImmediate = 28, kFragmentCount = 34,
                   kFragments = 36, kFragmentSize = 6, kSize = 48;
}
namespace hdr {
constexpr uint32_t kChecksum = 0, kLength = 2, kTransport = 4, kType = 5, kDestNetwork = 6, kDestNode = 10,
                   kDestSocket = 16, kSrcNetwork = 18, kSrcNode = 22, kSrcSocket = 28, kSize = 30;
}
constexpr uint32_t kMaxPacket = 576;  // header and data

// For tests and the launcher's output: this machine's node address once its socket is open
// (all zero before).
void ownNode(uint8_t node[6]);
// Datagrams dropped by the loss injection, and sends refused (node 0, this machine itself).
uint64_t droppedByInjection();
uint64_t refusedSends();

}  // namespace pc::ipx
