// The IPX service block: 10888 bytes of conventional memory shared by the launcher's real-mode
// handler and the network library's IPX back end, which reaches it at its linear address.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// A destination of commands 5 and 11.
struct IPXSendRow {
  uint8_t network[4];
  uint8_t node[6];
  uint32_t counter;  // written into the packet's turn field by command 11
};

struct IPXServiceBlock {
  uint16_t vector;    // interrupt vector of the handler (60h-65h)
  uint16_t command;   // command of the next handler call
  uint16_t length;    // bytes of slot 0 to send
  uint16_t reserved0;
  uint8_t state;      // session state: 0 none, 1 open, 2 closed to new players
  uint8_t rowCount;   // send rows of commands 5 and 11
  uint8_t ownPlayer;
  uint8_t hostPlayer;
  uint8_t destNetwork[4];
  uint8_t destNode[6];
  // The linear address of the launcher's table of the senders of slots 1 to 19: for slot i, at
  // 10 x i, the network number (4) and node address (6) the IPX header of its packet gave, written
  // by each poll beside the slot. 0: no table. A packet's own header names a sender anybody can
  // write; this is where the packet really came from.
  uint32_t senders;
  uint8_t reserved1[14];
  // The 28 bytes from ownNetwork to ownInUse have the layout of a session's player row.
  uint8_t ownNetwork[4];
  uint8_t ownNode[6];
  char ownName[16];
  uint16_t ownInUse;
  uint8_t arrived[20];  // set by a poll for each slot it filled
  uint8_t slots[20][540];  // slot 0: the next send; 1-19: data of received packets
};
#pragma pack(pop)

static_assert(sizeof(IPXSendRow) == 14);
static_assert(sizeof(IPXServiceBlock) == 10888);
static_assert(offsetof(IPXServiceBlock, state) == 8);
static_assert(offsetof(IPXServiceBlock, destNetwork) == 12);
static_assert(offsetof(IPXServiceBlock, destNode) == 16);
static_assert(offsetof(IPXServiceBlock, senders) == 22);
static_assert(offsetof(IPXServiceBlock, ownNetwork) == 40);
static_assert(offsetof(IPXServiceBlock, ownName) == 50);
static_assert(offsetof(IPXServiceBlock, ownInUse) == 66);
static_assert(offsetof(IPXServiceBlock, arrived) == 68);
static_assert(offsetof(IPXServiceBlock, slots) == 88);

constexpr uint32_t IPX_SLOT_SIZE = 540;
constexpr uint32_t IPX_SLOTS = 20;
constexpr uint32_t IPX_MAX_SEND_ROWS = 8;
constexpr uint32_t IPX_ROWS_OFFSET = 628;  // sendRows: the start of slot 1
constexpr uint32_t IPX_SENDER_SIZE = 10;   // a row of the senders' table: network, node
static_assert(offsetof(IPXServiceBlock, slots) + IPX_SLOT_SIZE == IPX_ROWS_OFFSET);

// Handler commands.
enum : uint16_t {
  IPXC_POLL = 1,
  IPXC_SEND = 2,
  IPXC_BROADCAST = 3,
  IPXC_SEND_POLL = 4,
  IPXC_SEND_ROWS = 5,
  IPXC_SEND_ROWS_COUNTED = 11,
};

inline IPXSendRow* ipx_send_rows(IPXServiceBlock* b) {
  return reinterpret_cast<IPXSendRow*>(reinterpret_cast<uint8_t*>(b) + IPX_ROWS_OFFSET);
}
