// Fuzz target for the IPX session back end: arbitrary datagrams arrive while this machine lists
// sessions, hosts a three-player session (admission, gathering a turn), waits as a joiner for
// the host's broadcast, or receives a block. Whatever arrives, nothing crashes or hangs, and the
// session record stays sound: counts within 8, the limit 1-8, every name terminated.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <vector>

#include "NETWORK2/DOS/ipxsession.h"
#include "NETWORK2/DOS/lqnetwork.h"
#include "NETWORK2/DOS/netwait.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "tests/fuzz/driver/fuzz_driver.h"
#include "tests/support/temp_folder.h"

namespace {

// The IPX service block in emulated DOS memory. Setup places it once, Fresh rewrites it before
// each input, and handler fills it from the inbox.
IPXServiceBlock* block = nullptr;
// The datagrams parsed from the current input, in arrival order. Handler pops them, and
// giveUpWhenDrained ends waits once they are gone.
std::deque<std::vector<uint8_t>> inbox;

// Runs as service 0x60. Only poll commands deliver anything: each poll hands out up to IPX_SLOTS -
// 1 queued datagrams, one per slot from slot 1 up. Each slot is zeroed first, so a short datagram
// leaves no bytes from an earlier one.
void handler(pc::Regs&) {
  if (block->command != IPXC_POLL && block->command != IPXC_SEND_POLL) return;
  std::memset(block->arrived, 0, sizeof block->arrived);
  for (uint32_t i = 1; i < IPX_SLOTS && !inbox.empty(); ++i) {
    std::memset(block->slots[i], 0, IPX_SLOT_SIZE);
    // The parser caps every datagram at IPX_SLOT_SIZE, so this copy stays inside the slot.
    if (!inbox.front().empty()) std::memcpy(block->slots[i], inbox.front().data(), inbox.front().size());
    block->arrived[i] = 1;
    inbox.pop_front();
  }
}

// Ends every wait once the input is used up.
SLONG giveUpWhenDrained() { return inbox.empty() ? Lq_NETWORK_GIVEN_UP : 0; }

// Aborting is what the driver counts as a crash, so a broken invariant fails the run.
void Stop(const char* what) {
  std::fprintf(stderr, "ipxsession_fuzz: %s\n", what);
  std::abort();
}

// The static flag makes the boot, the allocation and the service registration happen once per
// process; later calls only reuse `block`.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  // The machine lives until the program ends; its folder goes with it.
  const std::string root = testsupport::scratchFolderRemovedAtExit("soltarix_ipx_fuzz_");
  if (root.empty()) Stop("no temporary folder");
  pc::bootHeadless(root);
  uint16_t segment = 0, selector = 0, largest = 0;
  // The allocation rounds up to whole 16-byte paragraphs: a 1000-byte block takes (1000 + 15) / 16
  // = 63 paragraphs.
  if (!pc::dosAllocParagraphs((sizeof(IPXServiceBlock) + 15) / 16, segment, selector, largest)) Stop("no memory");
  block = reinterpret_cast<IPXServiceBlock*>(pc::memPtr(uint32_t(segment) * 16u, sizeof(IPXServiceBlock)));
  pc::registerService(0x60, handler);
  net_set_time_limit_ms(20);
  std::freopen("/dev/null", "w", stdout);  // "SENT" and "SENDING DATAGRAM" lines
}

// A fresh block and service; this machine's node is 01 01 01 01 01 01.
void Fresh() {
  // The block's vector must name 0x60, the interrupt handler is registered on.
  std::memset(block, 0, sizeof(IPXServiceBlock));
  block->vector = 0x60;
  std::memset(block->ownNode, 1, 6);
  block->ownNetwork[3] = 1;
  LqNetworkReset();
  LqNetworkSetupIPXAddress(block);
  TqNetworkService s{nullptr, 7, NST_IPX, 2};
  LqNetworkServiceStart(&s);
  // With the table zeroed, only these two hooks are in place, and both end their waits when the
  // inbox is empty.
  _NetworkServiceFunction = {};
  _NetworkServiceFunction.SessionExchange = giveUpWhenDrained;
  _NetworkServiceFunction.SessionJoin = giveUpWhenDrained;
}

// Player p's network and node differ from this machine's. For p = 2 the node is 02 00 00 00 00 03,
// which is the node Header(…, 2, …) writes as sender.
IPXPlayerRow Row(uint8_t p) {
  IPXPlayerRow r{};
  r.network[3] = 1;
  r.node[0] = 2;
  r.node[5] = uint8_t(p + 1);
  std::snprintf(r.name, sizeof r.name, "P%d", p);
  r.inUse = 1;
  return r;
}

// After creating the session, adds players 1 and 2 directly to the record so that three players
// take part, with the header count kept equal.
void Host() {
  TqNetworkSession s{};
  std::strcpy(s.Name, "GAME");
  s.MaxPlayers = 4;
  // The 300 ticks of listening for a same-named session pass on the headless clock.
  LqNetworkSessionCreate(&s, "HOST");
  for (uint8_t p : {1, 2}) {
    _IPXPlayerHeader.rows[p] = Row(p);
    _IPXPlayerHeader.numPlayers += 1;
  }
  _IPXPlayerHeader.header.count = 3;
}

void Joiner() {
  block->state = 1;
  block->ownPlayer = 1;
  block->hostPlayer = 0;
  IPXHeader& h = _IPXPlayerHeader.header;
  h.magic[0] = 'Q';
  h.magic[1] = 'Z';
  std::strcpy(h.sessionName, "GAME");
  h.player = 1;
  h.turn = 5;
  h.count = 3;
  for (uint8_t p : {0, 1, 2}) _IPXPlayerHeader.rows[p] = Row(p);
  // Row 1 gets this machine's node, so the joiner finds itself as player 1.
  std::memset(_IPXPlayerHeader.rows[1].node, 1, 6);
  _IPXPlayerHeader.numPlayers = 3;
  _IPXPlayerHeader.maxPlayers = 4;
}

// Tests for a NUL within the first n bytes, without reading past n.
bool Terminated(const CBYTE* s, size_t n) { return std::memchr(s, 0, n) != nullptr; }

void Check() {
  const IPXSession& s = _IPXPlayerHeader;
  if (s.numPlayers > 8) Stop("more than eight players");
  // The player limit is checked only when the block's state is nonzero; a machine left in state 0
  // may hold any limit.
  if (block->state != 0 && (s.maxPlayers < 1 || s.maxPlayers > 8)) Stop("a player limit outside 1-8");
  if (!Terminated(s.header.sessionName, 8)) Stop("an unterminated session name");
  for (const IPXPlayerRow& r : s.rows) {
    if (r.inUse > 1) Stop("a row neither used nor free");
    if (!Terminated(r.name, 16)) Stop("an unterminated player name");
  }
}

// The byte image of a header that appears to come from `player`'s node in session "GAME".
std::vector<uint8_t> Header(uint8_t type, uint8_t player, uint32_t turn) {
  IPXHeader h{};
  h.magic[0] = 'Q';
  h.magic[1] = 'Z';
  h.gameId = 7;
  std::strcpy(h.sessionName, "GAME");
  h.node[0] = 2;
  h.node[5] = uint8_t(player + 1);
  h.network[3] = 1;
  h.turn = turn;
  h.type = type;
  h.player = player;
  return std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&h), reinterpret_cast<uint8_t*>(&h) + sizeof h);
}

}  // namespace

// Input: a mode byte, then datagrams, each a 2-byte length (at most 540) and its bytes.
void fuzzSeeds(std::vector<std::vector<uint8_t>>& seeds) {
  // The length is written low byte first, matching the parser: 64 bytes become 40 00.
  auto withLength = [](std::vector<uint8_t>& out, std::vector<uint8_t> d) {
    out.push_back(uint8_t(d.size()));
    out.push_back(uint8_t(d.size() >> 8));
    out.insert(out.end(), d.begin(), d.end());
  };
  // Every mode gets the same datagrams, so each code path starts from turns, a broadcast, a join,
  // a piece and an advert.
  for (uint8_t mode = 0; mode < 5; ++mode) {
    std::vector<uint8_t> in{mode};
    std::vector<uint8_t> turn1 = Header(IPXT_TURN, 1, 1), turn2 = Header(IPXT_TURN, 2, 1);
    // 45 header bytes followed by one 19-byte turn slot, the slot size the exchanges use.
    turn1.resize(45 + 19, 0x11);
    turn2.resize(45 + 19, 0x22);
    withLength(in, turn1);
    withLength(in, turn2);
    std::vector<uint8_t> broadcast = Header(IPXT_TURN, 0, 5);
    // A broadcast carries all eight 19-byte slots: 45 + 152 = 197 bytes.
    broadcast.resize(45 + 8 * 19, 0x33);
    withLength(in, broadcast);
    std::vector<uint8_t> join = Header(IPXT_JOIN, 0, 0);
    join[33] = 9;
    withLength(in, join);
    std::vector<uint8_t> piece = Header(IPXT_PIECE, 0, 1);
    piece.resize(45 + 400, 0x44);
    withLength(in, piece);
    IPXSession ad{};
    std::vector<uint8_t> h = Header(IPXT_ADVERT, 0, 5);
    std::memcpy(&ad.header, h.data(), 45);
    ad.rows[0] = Row(0);
    ad.numPlayers = 1;
    ad.maxPlayers = 4;
    withLength(in, std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&ad), reinterpret_cast<uint8_t*>(&ad) + sizeof ad));
    seeds.push_back(in);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  // Inputs above 20000 bytes are skipped, and so is an empty one, which has no mode byte.
  if (size < 1 || size > 20000) return 0;
  inbox.clear();
  // At least two bytes must remain for a length. Given 01 05 00 AA BB, the mode is 1, the length 5
  // is cut to the 2 bytes left, and the inbox holds AA BB.
  for (size_t at = 1; at + 2 <= size;) {
    size_t n = size_t(data[at] | data[at + 1] << 8);
    at += 2;
    if (n > IPX_SLOT_SIZE) n = IPX_SLOT_SIZE;
    if (n > size - at) n = size - at;
    inbox.emplace_back(data + at, data + at + n);
    at += n;
  }
  // Fresh runs after parsing and before any mode, so no state from the previous input survives.
  Fresh();
  std::vector<uint8_t> slots(8 * 19, 0);
  // The mode byte is reduced mod 5; a mode byte of 7 selects the joiner exchange.
  switch (data[0] % 5) {
    case 0: {
      // The list starts zeroed, so entries beyond the returned count still pass the termination
      // checks below.
      TqNetworkSessionList list[4] = {};
      SLONG n = LqNetworkSessionList(list, 4);
      if (n < 0 || n > 4) Stop("a listing count outside the list");
      for (const TqNetworkSessionList& e : list) {
        if (!Terminated(e.Session.Name, 8)) Stop("a listed session name unterminated");
        for (const TqNetworkPlayer& p : e.Player)
          if (!Terminated(p.Name, 16)) Stop("a listed player name unterminated");
        if (e.NumberOfPlayers > 8) Stop("a listed session of more than eight players");
      }
      break;
    }
    case 1:
      Host();
      LqNetworkUpdate();
      LqNetworkExchange(slots.data(), 19);
      break;
    case 2:
      Joiner();
      LqNetworkExchange(slots.data(), 19);
      break;
    case 3: {
      Joiner();
      std::vector<uint8_t> got(900);
      LqNetworkReceive(0, got.data(), ULONG(got.size()));
      break;
    }
    case 4: {
      Host();
      std::vector<uint8_t> block(900, 5);
      LqNetworkSend(0xFFFF, block.data(), ULONG(block.size()));
      break;
    }
  }
  // Every mode ends with the same record check, whichever call returned.
  Check();
  return 0;
}
