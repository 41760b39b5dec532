// A fake of the launcher's handler on vector 60h: a poll moves queued datagrams into the
// block's slots (zeroing what is behind them), every send is recorded, and a test's peer can
// answer a send by queueing datagrams. Datagram builders for the back end's packet formats.
#pragma once
#include <algorithm>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "NETWORK2/DOS/ipxsession.h"
#include "NETWORK2/DOS/lqnetwork.h"
#include "NETWORK2/DOS/netwait.h"
#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/pc.h"

namespace nettest {

using Bytes = std::vector<uint8_t>;

struct Sent {
  uint16_t command;
  Bytes bytes;  // header and data
  uint8_t node[6];
  std::vector<IPXSendRow> rows;
  const IPXHeader& header() const { return *reinterpret_cast<const IPXHeader*>(bytes.data()); }
};

struct FakeNet {
  IPXServiceBlock* block = nullptr;
  std::deque<Bytes> inbox;
  std::vector<Sent> sent;
  std::function<void(const Sent&)> onSend;
  // Where a datagram really came from (network, node), when not from the address its header
  // gives: true when it wrote one.
  std::function<bool(const Bytes&, uint8_t network[4], uint8_t node[6])> sender;
  int polls = 0;
};
inline FakeNet* g_net = nullptr;

inline void fakePoll(IPXServiceBlock* b) {
  ++g_net->polls;
  std::memset(b->arrived, 0, sizeof b->arrived);
  for (uint32_t i = 1; i < IPX_SLOTS && !g_net->inbox.empty(); ++i) {
    Bytes d = g_net->inbox.front();
    g_net->inbox.pop_front();
    if (d.size() > IPX_SLOT_SIZE) d.resize(IPX_SLOT_SIZE);
    std::memset(b->slots[i], 0, IPX_SLOT_SIZE);
    std::memcpy(b->slots[i], d.data(), d.size());
    // The senders' table, as the launcher's poll fills it: by default the address in the header.
    uint8_t* from = pc::memPtr(b->senders + i * IPX_SENDER_SIZE, IPX_SENDER_SIZE);
    std::memset(from, 0, IPX_SENDER_SIZE);
    if (!g_net->sender || !g_net->sender(d, from, from + 4)) {
      const IPXHeader* h = reinterpret_cast<const IPXHeader*>(b->slots[i]);
      std::memcpy(from, h->network, 4);
      std::memcpy(from + 4, h->node, 6);
    }
    b->arrived[i] = 1;
  }
}

inline void fakeHandler(pc::Regs&) {
  IPXServiceBlock* b = g_net->block;
  auto record = [&](uint16_t cmd) {
    Sent s{cmd, Bytes(b->slots[0], b->slots[0] + b->length), {}, {}};
    std::memcpy(s.node, b->destNode, 6);
    if (cmd == IPXC_SEND_ROWS || cmd == IPXC_SEND_ROWS_COUNTED)
      s.rows.assign(ipx_send_rows(b), ipx_send_rows(b) + b->rowCount);
    g_net->sent.push_back(s);
    if (g_net->onSend) g_net->onSend(g_net->sent.back());
  };
  switch (b->command) {
    case IPXC_POLL: fakePoll(b); break;
    case IPXC_SEND: record(2); break;
    case IPXC_BROADCAST:
      std::memset(b->destNode, 0xFF, 6);
      record(3);
      break;
    case IPXC_SEND_POLL:
      record(4);
      fakePoll(b);
      break;
    case IPXC_SEND_ROWS: record(5); break;
    case IPXC_SEND_ROWS_COUNTED: record(11); break;
    default: break;
  }
}

inline const uint8_t kOwnNode[6] = {1, 1, 1, 1, 1, 1};
inline const uint8_t kNetwork[4] = {0, 0, 0, 1};
// The node of a peer row.
inline std::array<uint8_t, 6> nodeOf(int p) { return {2, 0, 0, 0, 0, uint8_t(p + 1)}; }

inline IPXHeader header(uint8_t type, uint8_t player, uint32_t turn, const char* session = "GAME",
                        uint16_t gameId = 7) {
  IPXHeader h{};
  h.magic[0] = 'Q';
  h.magic[1] = 'Z';
  h.gameId = gameId;
  std::memcpy(h.sessionName, session, std::min<size_t>(std::strlen(session), sizeof h.sessionName));
  std::snprintf(h.playerName, sizeof h.playerName, "P%d", player);
  auto n = nodeOf(player);
  std::memcpy(h.node, n.data(), 6);
  std::memcpy(h.network, kNetwork, 4);
  h.turn = turn;
  h.type = type;
  h.player = player;
  return h;
}

inline Bytes datagram(const IPXHeader& h, const Bytes& data = {}) {
  Bytes b(sizeof h + data.size());
  std::memcpy(b.data(), &h, sizeof h);
  if (!data.empty()) std::memcpy(b.data() + sizeof h, data.data(), data.size());
  return b;
}

inline IPXPlayerRow row(int p, const char* name) {
  IPXPlayerRow r{};
  std::memcpy(r.network, kNetwork, 4);
  auto n = nodeOf(p);
  std::memcpy(r.node, n.data(), 6);
  std::memcpy(r.name, name, std::min<size_t>(std::strlen(name), sizeof r.name));
  r.inUse = 1;
  return r;
}

inline IPXPlayerRow ownRow(const char* name) {
  IPXPlayerRow r = row(0, name);
  std::memcpy(r.node, kOwnNode, 6);
  return r;
}

// An advertisement of host `host` with the given rows.
inline Bytes advert(uint8_t host, std::vector<std::pair<int, IPXPlayerRow>> rows, uint32_t turn = 0,
                    const char* session = "GAME", uint8_t maxPlayers = 4) {
  IPXSession s{};
  s.header = header(IPXT_ADVERT, host, turn, session);
  for (auto& [p, r] : rows) {
    s.rows[p] = r;
    ++s.numPlayers;
  }
  s.maxPlayers = maxPlayers;
  return Bytes(reinterpret_cast<uint8_t*>(&s), reinterpret_cast<uint8_t*>(&s) + sizeof s);
}

// The launcher's block in conventional memory of the running machine, with the fake handler on
// vector 60h behind it; false when the memory cannot be had.
inline bool installFakeDriver(FakeNet& net) {
  uint16_t segment = 0, selector = 0, largest = 0;
  constexpr uint32_t kSenders = IPX_SLOTS * IPX_SENDER_SIZE;
  if (!pc::dosAllocParagraphs((sizeof(IPXServiceBlock) + kSenders + 15) / 16, segment, selector, largest)) return false;
  net.block =
      reinterpret_cast<IPXServiceBlock*>(pc::memPtr(uint32_t(segment) * 16u, sizeof(IPXServiceBlock) + kSenders));
  std::memset(net.block, 0, sizeof(IPXServiceBlock) + kSenders);
  net.block->senders = uint32_t(segment) * 16u + sizeof(IPXServiceBlock);
  net.block->vector = 0x60;
  std::memcpy(net.block->ownNode, kOwnNode, 6);
  std::memcpy(net.block->ownNetwork, kNetwork, 4);
  g_net = &net;
  pc::registerService(0x60, fakeHandler);
  return true;
}

// A headless machine with the block in conventional memory and the fake handler on vector 60h.
class NetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("soltarix_net_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    pc::bootHeadless(root.string());
    ASSERT_TRUE(installFakeDriver(net));
    _NetworkServiceFunction = {};
    net_set_time_limit_ms(60000);
    net_set_time_rate(1);
  }
  void TearDown() override {
    net_set_time_rate(1);
    LqNetworkReset();
    _IPXHandler = nullptr;
    g_net = nullptr;
    pc::shutdown();
    std::filesystem::remove_all(root);
  }
  void startService() {
    ASSERT_EQ(LqNetworkSetupIPXAddress(net.block), 1);
    TqNetworkService s{nullptr, 7, NST_IPX, 2};
    ASSERT_EQ(LqNetworkServiceStart(&s), 1);
  }
  // This machine hosts "GAME" with the given peers already admitted (row number, name).
  void host(std::vector<std::pair<int, const char*>> peers, SWORD maxPlayers = 4) {
    startService();
    TqNetworkSession s{};
    std::strcpy(s.Name, "GAME");
    s.MaxPlayers = maxPlayers;
    ASSERT_EQ(LqNetworkSessionCreate(&s, "HOST"), 1);
    for (auto& [p, name] : peers) {
      _IPXPlayerHeader.rows[p] = row(p, name);
      _IPXPlayerHeader.numPlayers += 1;
    }
    net.sent.clear();
  }
  // This machine joins "GAME" of host 0 as row `me`, with the other rows given.
  void join(int me, std::vector<std::pair<int, IPXPlayerRow>> others, uint32_t turn = 5) {
    startService();
    IPXPlayerRow mine = row(me, "ME");
    std::memcpy(mine.node, kOwnNode, 6);
    others.push_back({me, mine});
    net.inbox.push_back(advert(0, others, turn));
    TqNetworkSession s{};
    std::strcpy(s.Name, "GAME");
    auto hostNode = nodeOf(0);
    std::memcpy(s.Reserved + 4, hostNode.data(), 6);
    ASSERT_EQ(LqNetworkSessionJoin(&s, "ME"), 1);
    net.sent.clear();
  }
  FakeNet net;
  std::filesystem::path root;
};

}  // namespace nettest
