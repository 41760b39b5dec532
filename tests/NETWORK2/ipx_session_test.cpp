// The network front end over the IPX back end, against a fake launcher: service start,
// session listing, create, admission, the host's gathering and broadcast, the joiner's resends,
// time limits naming the silent player, block transfers in pieces, and the refusal of every
// datagram that does not come from a member of the session.
#include <gtest/gtest.h>

#include "fake_launcher.h"

namespace {

using namespace nettest;

Bytes turnData(uint8_t fill, size_t n = 19) { return Bytes(n, fill); }

// Without the launcher's block the IPX start fails, but the descriptor stays the current service:
// every later call answers as the IPX column does while no block is known, and none reaches one.
TEST_F(NetFixture, AServiceStartWithoutABlockFailsAndItsCallsAnswerWithoutTheBlock) {
  EXPECT_EQ(LqNetworkServiceList(), 5);
  TqNetworkService s{nullptr, 7, NST_IPX, 2};
  EXPECT_EQ(LqNetworkServiceStart(&s), -1);
  EXPECT_EQ(NetworkServicePtr.Type, NST_IPX);
  EXPECT_EQ(NetworkServicePtr.GameId, 7);
  EXPECT_EQ(NetworkServicePtr.Flags, 2);
  EXPECT_EQ(LqNetworkPlayerNumber(), -1);
  EXPECT_EQ(LqNetworkHostPlayerNumber(), -1);
  EXPECT_EQ(LqNetworkSessionActive(), 0);
  TqNetworkSessionList list[1];
  EXPECT_EQ(LqNetworkSessionList(list, 1), 0);
  Bytes slots(8 * 19, 0xAB);
  EXPECT_EQ(LqNetworkExchange(slots.data(), 19), 1);
  EXPECT_EQ(slots, Bytes(8 * 19, 0xAB));
  EXPECT_EQ(LqNetworkSessionStop(0), 1);
  EXPECT_EQ(LqNetworkShutDownListeners(), 1);
  EXPECT_EQ(LqNetworkOpenUpListeners(), 1);
  EXPECT_EQ(LqNetworkUpdate(), 1);
  EXPECT_EQ(LqNetworkReadConfig("modem.cfg"), 1);
  EXPECT_EQ(LqNetworkInit(), -1);
  EXPECT_EQ(net.polls, 0);
  EXPECT_TRUE(net.sent.empty());
  EXPECT_EQ(LqNetworkReset(), -1);
  EXPECT_EQ(NetworkServicePtr.Type, NST_NONE);
}

// A service of a type the library does not know (0, or 9) starts without doing anything, and
// every operation then answers with its fixed result, reaching neither back end.
TEST_F(NetFixture, WithoutAKnownServiceEveryOperationGivesItsFixedAnswer) {
  ASSERT_EQ(LqNetworkSetupIPXAddress(net.block), 1);
  for (UWORD type : {UWORD(0), UWORD(9)}) {
    SCOPED_TRACE(type);
    TqNetworkService s{nullptr, 7, type, 0};
    EXPECT_EQ(LqNetworkServiceStart(&s), 1);
    EXPECT_EQ(NetworkServicePtr.Type, type);
    TqNetworkSession session{};
    std::strcpy(session.Name, "GAME");
    TqNetworkSessionList list[1];
    CBYTE name[16];
    UBYTE data[4] = {};
    Bytes slots(8 * 19, 0xAB);
    const std::pair<const char*, std::function<SLONG()>> calls[] = {
        {"ServiceList", [] { return LqNetworkServiceList(); }},
        {"SessionList", [&] { return LqNetworkSessionList(list, 1); }},
        {"SessionCreate", [&] { return LqNetworkSessionCreate(&session, "ME"); }},
        {"SessionJoin", [&] { return LqNetworkSessionJoin(&session, "ME"); }},
        {"Exchange", [&] { return LqNetworkExchange(slots.data(), 19); }},
        {"SessionStop", [] { return LqNetworkSessionStop(0); }},
        {"SessionActive", [] { return LqNetworkSessionActive(); }},
        {"ShutDownListeners", [] { return LqNetworkShutDownListeners(); }},
        {"OpenUpListeners", [] { return LqNetworkOpenUpListeners(); }},
        {"HostPlayerNumber", [] { return LqNetworkHostPlayerNumber(); }},
        {"PlayerNumber", [] { return LqNetworkPlayerNumber(); }},
        {"PlayerName", [&] { return LqNetworkPlayerName(name, 0); }},
        {"SessionNumberPlayers", [] { return LqNetworkSessionNumberPlayers(); }},
        {"Send", [&] { return LqNetworkSend(1, data, 4); }},
        {"Receive", [&] { return LqNetworkReceive(1, data, 4); }},
        {"MessageSend", [&] { return LqNetworkMessageSend(0xFFFF, data, 4); }},
        {"MessageReceive", [&] { return LqNetworkMessageReceive(1, data, 4); }},
        {"SendNoWait", [&] { return LqNetworkSendNoWait(1, data, 4); }},
        {"ReceiveNoWait", [&] { return LqNetworkReceiveNoWait(1, data, 4); }},
        {"Init", [] { return LqNetworkInit(); }},
        {"Dial", [] { return LqNetworkDial("555"); }},
        {"Answer", [] { return LqNetworkAnswer(); }},
        {"HangUp", [] { return LqNetworkHangUp(); }},
        {"ReadConfig", [] { return LqNetworkReadConfig("modem.cfg"); }},
        {"SetBaud", [] { return LqNetworkSetBaud(9600); }},
        {"Update", [] { return LqNetworkUpdate(); }},
    };
    const SLONG expected[] = {5, 0, -1, -1, 1, -1, 0, 1, 1, -1, -1, -1, -1,
                              -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1};
    static_assert(std::size(expected) == std::size(calls));
    for (size_t i = 0; i < std::size(calls); ++i) EXPECT_EQ(calls[i].second(), expected[i]) << calls[i].first;
    EXPECT_EQ(slots, Bytes(8 * 19, 0xAB));
    EXPECT_EQ(net.polls, 0);
    EXPECT_TRUE(net.sent.empty());
    EXPECT_EQ(LqNetworkReset(), -1);
    EXPECT_EQ(NetworkServicePtr.Type, NST_NONE);
  }
}

TEST_F(NetFixture, TheBlockAddressMustLieWholeInConventionalMemory) {
  EXPECT_EQ(LqNetworkSetupIPXAddress(nullptr), -1);
  uint32_t high = pc::xmsAlloc(sizeof(IPXServiceBlock));
  ASSERT_NE(high, 0u);
  EXPECT_EQ(LqNetworkSetupIPXAddress(pc::memPtr(high, sizeof(IPXServiceBlock))), -1);
  // Starting 100 bytes below 640 KB, the block would run into video memory.
  EXPECT_EQ(LqNetworkSetupIPXAddress(pc::memPtr(pc::kConventionalEnd - 100, 100)), -1);
  EXPECT_EQ(LqNetworkSetupIPXAddress(net.block), 1);
  TqNetworkService s{nullptr, 7, NST_IPX, 2};
  EXPECT_EQ(LqNetworkServiceStart(&s), 1);
  IPXSession expected{};
  expected.header.gameId = 7;
  EXPECT_EQ(std::memcmp(&_IPXPlayerHeader, &expected, sizeof expected), 0);
  EXPECT_EQ(LqNetworkPlayerNumber(), -1);
  EXPECT_EQ(LqNetworkHostPlayerNumber(), -1);
}

TEST_F(NetFixture, ListingTakesOnlyAdvertisementsThatNameTheirHost) {
  startService();
  TqNetworkSessionList list[2];
  EXPECT_EQ(LqNetworkSessionList(list, 1), 0);
  TqNetworkSessionList zero{};
  EXPECT_EQ(std::memcmp(&list[0], &zero, sizeof zero), 0);

  IPXPlayerRow longName = row(2, "");
  std::memset(longName.name, 'N', 16);  // no terminator
  Bytes badPlayer = advert(9, {{2, row(2, "X")}});
  Bytes freeRow = advert(3, {{2, row(2, "X")}});
  Bytes wrongNode = advert(2, {{2, row(2, "X")}});
  reinterpret_cast<IPXHeader*>(wrongNode.data())->node[0] = 9;
  Bytes good = advert(2, {{2, longName}, {5, row(5, "EVE")}}, 0, "GAMEGAMEGAME");
  good[269] = 200;  // numPlayers
  good[270] = 0;    // maxPlayers
  net.inbox = {badPlayer, freeRow, wrongNode, good};
  EXPECT_EQ(LqNetworkSessionList(list, 2), 1);
  const TqNetworkSessionList& e = list[0];
  EXPECT_EQ(+e.NumberOfPlayers, 8);
  EXPECT_EQ(+e.Session.HostPlayerNumber, 2);
  EXPECT_EQ(+e.Session.GameId, 7u);
  EXPECT_STREQ(e.Session.Name, "GAMEGAM");
  EXPECT_EQ(std::string(e.Player[2].Name), std::string(15, 'N'));
  EXPECT_EQ(+e.Player[5].Id, 1);
  EXPECT_EQ(+e.Player[5].PlayerNumber, 5u);
  EXPECT_EQ(+e.Player[0].Id, 0);
  const uint8_t reserved[10] = {0, 0, 0, 1, 2, 0, 0, 0, 0, 3};
  EXPECT_EQ(std::memcmp(e.Session.Reserved, reserved, 10), 0);
}

// A listing with room for one: host 2's advertisement, then a second of the same host with fewer
// players and an older turn, which replaces it, and then host 4's, for which there is no room.
TEST_F(NetFixture, ASecondAdvertisementOfAStoredHostReplacesItAndNoRoomEndsTheListing) {
  startService();
  net.inbox = {advert(2, {{2, row(2, "TWO")}, {3, row(3, "X")}, {5, row(5, "Y")}}, 9),
               advert(2, {{2, row(2, "TWO")}, {3, row(3, "X")}}, 4), advert(4, {{4, row(4, "FOUR")}})};
  TqNetworkSessionList list[1];
  EXPECT_EQ(LqNetworkSessionList(list, 1), 1);
  EXPECT_EQ(+list[0].Session.HostPlayerNumber, 2);
  EXPECT_EQ(+list[0].NumberOfPlayers, 2);
  EXPECT_EQ(+list[0].Player[5].Id, 0);
}

// The advertising clock runs from the host's first call on. A session created again later, its
// last advertisement long past, advertises in its first call; the next goes a second later.
TEST_F(NetFixture, ASessionCreatedAgainAdvertisesAtOnceWhenTheLastAdvertisementIsLongPast) {
  host({});
  auto adverts = [&] {
    size_t n = 0;
    for (const Sent& s : net.sent) n += s.command == 3 && s.header().type == IPXT_ADVERT ? 1 : 0;
    return n;
  };
  EXPECT_EQ(LqNetworkUpdate(), 1);
  EXPECT_EQ(adverts(), 0u) << "the first call starts the clock";
  pc::waitTicks(IPX_RESEND_TICKS + 1);
  EXPECT_EQ(LqNetworkUpdate(), 1);
  EXPECT_EQ(adverts(), 1u);

  LqNetworkSessionStop(0);
  TqNetworkService service{nullptr, 7, NST_IPX, 2};
  ASSERT_EQ(LqNetworkServiceStart(&service), 1);
  TqNetworkSession session{};
  std::strcpy(session.Name, "GAME");
  session.MaxPlayers = 4;
  ASSERT_EQ(LqNetworkSessionCreate(&session, "HOST"), 1);
  pc::waitTicks(IPX_RESEND_TICKS + 1);
  net.sent.clear();
  EXPECT_EQ(LqNetworkUpdate(), 1);
  EXPECT_EQ(adverts(), 1u);
  EXPECT_EQ(LqNetworkUpdate(), 1);
  EXPECT_EQ(adverts(), 1u);
}

TEST_F(NetFixture, CreatingCutsTheNameClampsTheLimitAndYieldsToAnAdvertisedName) {
  startService();
  TqNetworkSession s{};
  std::memcpy(s.Name, "ABCDEFGH", 8);  // unterminated
  s.MaxPlayers = 20;
  net.inbox.push_back(advert(1, {{1, row(1, "X")}}, 0, "abcdefg"));
  EXPECT_EQ(LqNetworkSessionCreate(&s, "HOST"), -1);
  EXPECT_STREQ(s.Name, "ABCDEFG");
  EXPECT_EQ(LqNetworkSessionCreate(&s, "A VERY LONG PLAYER NAME"), 1);
  EXPECT_EQ(_IPXPlayerHeader.maxPlayers, 8);
  EXPECT_STREQ(_IPXPlayerHeader.header.sessionName, "ABCDEFG");
  EXPECT_STREQ(net.block->ownName, "A VERY LONG PLA");
  EXPECT_EQ(LqNetworkPlayerNumber(), 0);
  EXPECT_EQ(LqNetworkHostPlayerNumber(), 0);
  EXPECT_EQ(LqNetworkSessionActive(), 1);
  EXPECT_EQ(LqNetworkSessionCreate(&s, "HOST"), -1);  // already in a session
  CBYTE name[16];
  EXPECT_EQ(LqNetworkPlayerName(name, 0), 1);
  EXPECT_STREQ(name, "A VERY LONG PLA");
  std::memset(name, 'x', sizeof name);
  EXPECT_EQ(LqNetworkPlayerName(name, 8), -1);
  EXPECT_EQ(name[0], 'x');
}

TEST_F(NetFixture, TheHostAdmitsJoinRequestsForItsOwnSessionOnceEachUpToItsLimit) {
  host({}, 3);
  IPXHeader a = header(IPXT_JOIN, 0, 0), b = header(IPXT_JOIN, 0, 0), c = header(IPXT_JOIN, 0, 0);
  a.node[5] = 0xA;
  b.node[5] = 0xB;
  c.node[5] = 0xC;
  std::strcpy(a.playerName, "ANN");
  std::strcpy(b.playerName, "BEN");
  IPXHeader other = a, foreign = a;
  other.node[5] = 0xD;
  std::strcpy(other.sessionName, "OTHER");
  foreign.node[5] = 0xE;
  foreign.gameId = 8;
  net.inbox = {datagram(other), datagram(foreign), datagram(a), datagram(a), datagram(b), datagram(c)};
  EXPECT_EQ(LqNetworkUpdate(), 1);
  EXPECT_EQ(LqNetworkSessionNumberPlayers(), 3);
  EXPECT_EQ(_IPXPlayerHeader.rows[1].node[5], 0xA);
  EXPECT_STREQ(_IPXPlayerHeader.rows[1].name, "ANN");
  EXPECT_EQ(_IPXPlayerHeader.rows[2].node[5], 0xB);
  EXPECT_EQ(+_IPXPlayerHeader.rows[3].inUse, 0);
}

TEST_F(NetFixture, TheHostCountsOneValidPacketFromEveryMemberAndBroadcastsTheTurn) {
  host({{1, "ONE"}, {2, "TWO"}});
  Bytes slots(8 * 19, 0);
  slots.assign(slots.size(), 0);
  std::fill(slots.begin(), slots.begin() + 19, 0x10);  // the host's own order
  IPXHeader unused = header(IPXT_TURN, 5, 1), asHost = header(IPXT_TURN, 0, 1), spoofed = header(IPXT_TURN, 1, 1),
            stale = header(IPXT_TURN, 1, 0);
  std::memcpy(asHost.node, kOwnNode, 6);
  spoofed.node[0] = 7;
  net.inbox = {datagram(unused, turnData(0x55)),  datagram(asHost, turnData(0x66)),
               datagram(spoofed, turnData(0x77)), datagram(stale, turnData(0x88)),
               datagram(header(IPXT_TURN, 1, 1), turnData(0x11)), datagram(header(IPXT_TURN, 2, 1), turnData(0x22))};
  EXPECT_EQ(LqNetworkExchange(slots.data(), 19), 1);
  Bytes expected(8 * 19, 0);
  std::fill(expected.begin(), expected.begin() + 19, 0x10);
  std::fill(expected.begin() + 19, expected.begin() + 38, 0x11);
  std::fill(expected.begin() + 38, expected.begin() + 57, 0x22);
  EXPECT_EQ(slots, expected);
  ASSERT_EQ(net.sent.size(), 1u);
  const Sent& s = net.sent[0];
  EXPECT_EQ(s.command, 5);
  EXPECT_EQ(s.bytes.size(), 45u + 8 * 19);
  EXPECT_EQ(s.header().type, IPXT_TURN);
  EXPECT_EQ(+s.header().turn, 1u);
  EXPECT_EQ(s.header().count, 3);
  EXPECT_EQ(Bytes(s.bytes.begin() + 45, s.bytes.end()), expected);
  ASSERT_EQ(s.rows.size(), 2u);
  EXPECT_EQ(s.rows[0].node[5], 2);
  EXPECT_EQ(s.rows[1].node[5], 3);
}

TEST_F(NetFixture, ATurnPacketOfMoreThan61BytesPerPlayerIsRefused) {
  host({{1, "ONE"}});
  Bytes slots(8 * 62, 0);
  EXPECT_EQ(ipx_exchange_packets(slots.data(), 62), -1);
  EXPECT_TRUE(net.sent.empty());
  EXPECT_EQ(+_IPXPlayerHeader.header.turn, 0u);
}

// A host slowed down by a loaded machine answers a join late, here after some 700 polls of
// other traffic; the joiner keeps asking until the answer comes, not only for a count of its own
// clock's ticks.
TEST_F(NetFixture, AJoinWaitsForASlowHostsAnswer) {
  startService();
  IPXPlayerRow mine = row(1, "ME");
  std::memcpy(mine.node, kOwnNode, 6);
  for (int i = 0; i < 19 * 700; ++i) net.inbox.push_back(Bytes{'X', 'X'});  // no session's datagrams
  net.inbox.push_back(advert(0, {{0, row(0, "HOST")}, {1, mine}}, 5));
  TqNetworkSession s{};
  std::strcpy(s.Name, "GAME");
  auto hostNode = nodeOf(0);
  std::memcpy(s.Reserved + 4, hostNode.data(), 6);
  // The joiner's clock runs on while it waits: a tick at each turn of the wait.
  LqNetworkSetSessionJoinFunction([]() -> SLONG {
    pc::waitTicks(1);
    return 0;
  });
  const int64_t before = pc::clockTicks();
  const SLONG joined = LqNetworkSessionJoin(&s, "ME");
  const int64_t waited = pc::clockTicks() - before;
  LqNetworkSetSessionJoinFunction(nullptr);
  ASSERT_EQ(joined, 1);
  EXPECT_GT(waited, 500) << "the answer came after more ticks of the joiner's clock than a tick count allows";
  EXPECT_EQ(LqNetworkPlayerNumber(), 1);
  EXPECT_EQ(LqNetworkHostPlayerNumber(), 0);
  EXPECT_TRUE(net.inbox.empty());
}

// Advertisements that give this machine's own address to their host (a host that has gone,
// whose address this machine has now) or to two rows are no session to be in: the listing drops
// the first, and a join hearing either goes on waiting for the host's real answer.
TEST_F(NetFixture, AJoinNeverTakesItsOwnAddressForTheHost) {
  startService();
  TqNetworkSessionList list[1];
  Bytes ownHost = advert(0, {{0, ownRow("GONE")}});
  std::memcpy(reinterpret_cast<IPXHeader*>(ownHost.data())->node, kOwnNode, 6);
  net.inbox = {ownHost};
  EXPECT_EQ(LqNetworkSessionList(list, 1), 0);

  // A session whose host address is this machine's own is not even asked.
  TqNetworkSession s{};
  std::strcpy(s.Name, "GAME");
  std::memcpy(s.Reserved + 4, kOwnNode, 6);
  net_set_time_limit_ms(200);
  EXPECT_EQ(LqNetworkSessionJoin(&s, "ME"), -1);
  EXPECT_TRUE(net.sent.empty());

  IPXPlayerRow twice = ownRow("ME");
  struct Case {
    const char* what;
    Bytes heard;
  } cases[] = {
      {"the host at this machine's address", ownHost},
      {"this machine in two rows", advert(0, {{0, row(0, "HOST")}, {1, twice}, {2, twice}})},
  };
  auto hostNode = nodeOf(0);
  std::memcpy(s.Reserved + 4, hostNode.data(), 6);
  for (const Case& c : cases) {
    net.inbox = {c.heard};
    EXPECT_EQ(LqNetworkSessionJoin(&s, "ME"), -1) << c.what;
    EXPECT_EQ(LqNetworkPlayerNumber(), -1) << c.what;
  }
  // The host's real answer still joins, in the row it gives.
  IPXPlayerRow mine = ownRow("ME");
  net.inbox = {advert(0, {{0, row(0, "HOST")}, {3, mine}}, 5)};
  ASSERT_EQ(LqNetworkSessionJoin(&s, "ME"), 1);
  EXPECT_EQ(LqNetworkPlayerNumber(), 3);
  EXPECT_EQ(LqNetworkHostPlayerNumber(), 0);
}

// The joiner sends its packet, then sends it again each time more than 100 ticks of its clock have
// passed, until the host's broadcast comes after its third. At the network time rate of 10 its
// clock runs ten times faster: the same two resends take more than 20 ticks of the process clock,
// and fewer than 200.
TEST_F(NetFixture, AJoinerResendsItsPacketUntilTheHostsBroadcastComes) {
  struct Case {
    SLONG rate;
    int64_t fewest, most;  // ticks of the process clock the exchange takes
  } const cases[] = {{1, 2 * IPX_RESEND_TICKS, 1000000}, {10, 2 * IPX_RESEND_TICKS / 10, 2 * IPX_RESEND_TICKS}};
  for (const Case& c : cases) {
    SCOPED_TRACE("rate " + std::to_string(c.rate));
    net_set_time_rate(c.rate);
    join(1, {{0, row(0, "HOST")}}, 5);
    EXPECT_EQ(LqNetworkPlayerNumber(), 1);
    EXPECT_EQ(LqNetworkHostPlayerNumber(), 0);
    int sends = 0;
    Bytes broadcast(8 * 19, 0x44);
    net.onSend = [&](const Sent& s) {
      ++sends;
      EXPECT_EQ(s.header().type, IPXT_TURN);
      EXPECT_EQ(+s.header().turn, 5u);
      EXPECT_EQ(s.bytes.size(), 45u + 19);
      EXPECT_EQ(s.node[5], 1);  // to the host
      EXPECT_EQ(s.command, sends == 1 ? 4 : 2);
      if (sends == 3) {
        IPXHeader h = header(IPXT_TURN, 0, 5);
        h.count = 2;
        net.inbox.push_back(datagram(header(IPXT_TURN, 0, 4), Bytes(8 * 19, 0x99)));  // an older turn
        net.inbox.push_back(datagram(h, broadcast));
      }
    };
    Bytes slots(8 * 19, 0);
    const int64_t before = pc::clockTicks();
    EXPECT_EQ(LqNetworkExchange(slots.data(), 19), 1);
    const int64_t took = pc::clockTicks() - before;
    EXPECT_EQ(sends, 3);
    EXPECT_GT(took, c.fewest);
    EXPECT_LT(took, c.most);
    EXPECT_EQ(slots, broadcast);
    EXPECT_EQ(+_IPXPlayerHeader.header.turn, 6u);
    net.onSend = nullptr;
    LqNetworkSessionStop(1);
  }
}

TEST_F(NetFixture, TheHostGivesUpOnASilentPlayerAndTellsTheOthers) {
  host({{1, "SILENT"}, {2, "TWO"}});
  net_set_time_limit_ms(100);
  net.inbox = {datagram(header(IPXT_TURN, 2, 1), turnData(0x22))};
  Bytes slots(8 * 19, 0);
  EXPECT_EQ(LqNetworkExchange(slots.data(), 19), Lq_NETWORK_GIVEN_UP);
  CBYTE name[16];
  EXPECT_EQ(LqNetworkMissingPlayer(name), 1);
  EXPECT_STREQ(name, "SILENT");
  const Sent* told5 = nullptr;
  for (const Sent& x : net.sent)
    if (x.command == 5) told5 = &x;
  ASSERT_NE(told5, nullptr);
  const Sent& s = *told5;
  // A drop notice of the turn being gathered, naming player 1 alone.
  EXPECT_EQ(s.header().type, IPXT_DROPPED);
  EXPECT_EQ(+s.header().turn, 1u);
  ASSERT_EQ(s.rows.size(), 1u);
  EXPECT_EQ(s.rows[0].node[5], 3);  // to player 2 only
  EXPECT_EQ(Bytes(s.bytes.begin() + 45, s.bytes.end()), (Bytes{0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(+_IPXPlayerHeader.rows[1].inUse, 0);
  EXPECT_EQ(+_IPXPlayerHeader.rows[2].inUse, 1);
  EXPECT_EQ(_IPXPlayerHeader.numPlayers, 2);
}

TEST_F(NetFixture, AJoinerEndsTheGameWhenTheHostDropsAPlayerOrFallsSilent) {
  join(2, {{0, row(0, "HOST")}, {1, row(1, "GONE")}});
  // A notice of another turn, or from a player who is not the host, is no notice.
  IPXHeader fromOther = header(IPXT_DROPPED, 1, 5);
  net.inbox.push_back(datagram(header(IPXT_DROPPED, 0, 4), Bytes{0, 1, 0, 0, 0, 0, 0, 0}));
  net.inbox.push_back(datagram(fromOther, Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
  net.inbox.push_back(datagram(header(IPXT_DROPPED, 0, 5), Bytes{0, 1, 0, 0, 0, 0, 0, 0}));
  Bytes slots(8 * 19, 0);
  EXPECT_EQ(LqNetworkExchange(slots.data(), 19), Lq_NETWORK_GIVEN_UP);
  CBYTE name[16];
  EXPECT_EQ(LqNetworkMissingPlayer(name), 1);
  EXPECT_STREQ(name, "GONE");

  net_set_time_limit_ms(60);
  EXPECT_EQ(LqNetworkExchange(slots.data(), 19), Lq_NETWORK_GIVEN_UP);
  EXPECT_EQ(LqNetworkMissingPlayer(name), 0);
  EXPECT_STREQ(name, "HOST");
}

TEST_F(NetFixture, ABlockGoesInPiecesOf400AnsweringTheReceiversRequests) {
  host({{1, "ONE"}});
  _IPXPlayerHeader.header.count = 2;
  Bytes block(1000);
  for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 7);
  std::vector<size_t> pieces;
  uint32_t asked = 0;
  int backups = 0;
  net.onSend = [&](const Sent& s) {
    if (s.header().type != IPXT_PIECE) return;
    if (s.header().turn + 1 == asked) {  // the backup of the piece before, sent again
      ++backups;
      EXPECT_EQ(s.bytes.size() - 45, pieces.back());
      return;
    }
    EXPECT_EQ(+s.header().turn, asked);
    EXPECT_EQ(Bytes(s.bytes.begin() + 45, s.bytes.end()),
              Bytes(block.begin() + 400 * pieces.size(), block.begin() + 400 * pieces.size() + (s.bytes.size() - 45)));
    pieces.push_back(s.bytes.size() - 45);
    // A request for a piece already sent is answered from the backup.
    net.inbox.push_back(datagram(header(IPXT_REQUEST, 1, asked)));
    net.inbox.push_back(datagram(header(IPXT_REQUEST, 1, ++asked)));
  };
  net.inbox.push_back(datagram(header(IPXT_REQUEST, 5, 1)));  // from an unused row: ignored
  net.inbox.push_back(datagram(header(IPXT_REQUEST, 1, ++asked)));
  testing::internal::CaptureStdout();
  EXPECT_EQ(LqNetworkSend(1, block.data(), ULONG(block.size())), 1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(pieces, (std::vector<size_t>{400, 400, 200}));
  EXPECT_EQ(backups, 2);
  EXPECT_EQ(out, "SENT\nSENT\n");
}

// A broadcast piece: once both players have asked for piece 1 it goes to both at once. For the
// next piece player 1 first asks for piece 1 again: that backup goes to it alone, with its own
// number 1, and "SENT" is printed, as for a directed send; then piece 2 goes to both.
TEST_F(NetFixture, ABroadcastSendsABackedUpPieceAgainAndSaysSo) {
  host({{1, "ONE"}, {2, "TWO"}});
  _IPXPlayerHeader.header.count = 3;
  Bytes first(10, 0x11), second(10, 0x22);
  net.inbox = {datagram(header(IPXT_REQUEST, 1, 1)), datagram(header(IPXT_REQUEST, 2, 1))};
  ASSERT_EQ(LqNetworkSend(Lq_NETWORK_ALL_PLAYERS, first.data(), ULONG(first.size())), 1);
  ASSERT_EQ(net.sent.size(), 1u);
  EXPECT_EQ(net.sent[0].command, 11);
  net.sent.clear();
  net.inbox = {datagram(header(IPXT_REQUEST, 1, 1)), datagram(header(IPXT_REQUEST, 1, 2)),
               datagram(header(IPXT_REQUEST, 2, 2))};
  testing::internal::CaptureStdout();
  EXPECT_EQ(LqNetworkSend(Lq_NETWORK_ALL_PLAYERS, second.data(), ULONG(second.size())), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "SENT\n");
  ASSERT_EQ(net.sent.size(), 2u);
  EXPECT_EQ(net.sent[0].command, 2);
  EXPECT_EQ(net.sent[0].node[5], 2);  // to player 1
  EXPECT_EQ(+net.sent[0].header().type, IPXT_PIECE);
  EXPECT_EQ(+net.sent[0].header().turn, 1u);
  EXPECT_EQ(Bytes(net.sent[0].bytes.begin() + 45, net.sent[0].bytes.end()), first);
  EXPECT_EQ(net.sent[1].command, 11);
  EXPECT_EQ(Bytes(net.sent[1].bytes.begin() + 45, net.sent[1].bytes.end()), second);
}

TEST_F(NetFixture, ABroadcastFromAHostAloneSucceedsAtOnceAndADirectedSendStillFails) {
  host({});
  Bytes block(1000, 0x5A);
  EXPECT_EQ(LqNetworkSend(Lq_NETWORK_ALL_PLAYERS, block.data(), ULONG(block.size())), 1);
  EXPECT_TRUE(net.sent.empty());
  EXPECT_EQ(LqNetworkSend(1, block.data(), ULONG(block.size())), -1);  // nobody in row 1
  // Outside a session a broadcast is refused as before.
  ipx_stop_network(0);
  EXPECT_EQ(LqNetworkSend(Lq_NETWORK_ALL_PLAYERS, block.data(), ULONG(block.size())), -1);
}

TEST_F(NetFixture, AReceiverTakesOnlyThePieceItAskedForFromThatPlayer) {
  join(1, {{0, row(0, "HOST")}, {2, row(2, "TWO")}});
  _IPXPlayerHeader.header.count = 3;
  Bytes got(500, 0);
  net.onSend = [&](const Sent& s) {
    if (s.header().type != IPXT_REQUEST) return;
    uint32_t seq = s.header().turn;
    IPXHeader fromOther = header(IPXT_PIECE, 2, seq), old = header(IPXT_PIECE, 0, seq - 1),
              right = header(IPXT_PIECE, 0, seq);
    net.inbox.push_back(datagram(fromOther, Bytes(400, 0xEE)));
    net.inbox.push_back(datagram(old, Bytes(400, 0xDD)));
    net.inbox.push_back(datagram(right, Bytes(400, uint8_t(seq))));
  };
  EXPECT_EQ(LqNetworkReceive(0, got.data(), 500), 1);
  Bytes expected(500, 2);
  std::fill_n(expected.begin(), 400, uint8_t(1));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(LqNetworkReceive(1, got.data(), 10), -1);  // from itself
  EXPECT_EQ(LqNetworkReceive(3, got.data(), 10), -1);  // a free row
}

// Players 1 and 2 both give band orders in one turn: this machine, player 1, sends its list to
// both others, and then waits for player 2's. Player 2's copy of piece 1 was lost, and player 2
// sends the list of its own order only once it has this one. While this machine waits, player 2
// asks again for piece 1 (answered from the backup, to player 2 alone, with its number and bytes)
// and for piece 2, which this machine has not sent (nothing goes); then player 2's list comes.
TEST_F(NetFixture, AReceiverAnswersAnotherPlayersRequestForAPieceItSentBefore) {
  join(1, {{0, row(0, "HOST")}, {2, row(2, "TWO")}});
  _IPXPlayerHeader.header.count = 3;
  net_set_time_limit_ms(2000);
  Bytes mine = {0x0A, 0x00, 0x0B, 0x00};
  net.inbox = {datagram(header(IPXT_REQUEST, 0, 1)), datagram(header(IPXT_REQUEST, 2, 1))};
  ASSERT_EQ(LqNetworkSend(Lq_NETWORK_ALL_PLAYERS, mine.data(), ULONG(mine.size())), 1);
  ASSERT_EQ(net.sent.size(), 1u);
  ASSERT_EQ(net.sent[0].command, 11);
  net.sent.clear();

  const Bytes theirs = {0x0C, 0x00};
  net.inbox = {datagram(header(IPXT_REQUEST, 2, 1)), datagram(header(IPXT_REQUEST, 2, 2))};
  net.onSend = [&](const Sent& s) {
    if (s.header().type == IPXT_PIECE && s.node[5] == 3) net.inbox.push_back(datagram(header(IPXT_PIECE, 2, 1), theirs));
  };
  Bytes got(2, 0);
  ASSERT_EQ(LqNetworkReceive(2, got.data(), ULONG(got.size())), 1);
  EXPECT_EQ(got, theirs);
  std::vector<const Sent*> pieces;
  for (const Sent& s : net.sent)
    if (s.header().type == IPXT_PIECE) pieces.push_back(&s);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0]->command, 2);
  EXPECT_EQ(pieces[0]->node[5], 3);  // to player 2
  EXPECT_EQ(+pieces[0]->header().turn, 1u);
  EXPECT_EQ(Bytes(pieces[0]->bytes.begin() + 45, pieces[0]->bytes.end()), mine);
}

// One turn of a joiner of "GAME": the given datagrams arrive, then the host's broadcast of the
// turn awaited, which names two players.
SLONG joinerTurnWith(FakeNet& net, std::vector<Bytes> arrivals, uint32_t turn, uint8_t count = 2) {
  IPXHeader h = header(IPXT_TURN, 0, turn);
  h.count = count;
  arrivals.push_back(datagram(h, Bytes(8 * 19, 0x44)));
  net.inbox.assign(arrivals.begin(), arrivals.end());
  Bytes slots(8 * 19, 0);
  return LqNetworkExchange(slots.data(), 19);
}

// The senders' table of the fake launcher for a forger's copy of a packet (its data begins with
// 0x66): it came from node 2:0:0:0:0:77, whatever its header gives.
bool forgersCopy(const Bytes& d, uint8_t network[4], uint8_t node[6]) {
  if (d.size() <= 45 || d[45] != 0x66) return false;
  std::memcpy(network, kNetwork, 4);
  const uint8_t forger[6] = {2, 0, 0, 0, 0, 0x77};
  std::memcpy(node, forger, 6);
  return true;
}

TEST_F(NetFixture, OnlyANewerAdvertisementChangesTheTableAndNoneDuringPlay) {
  join(1, {{0, row(0, "HOST")}}, 5);  // the advertisement taken: turn 5, two players
  IPXPlayerRow mine = row(1, "ME");
  std::memcpy(mine.node, kOwnNode, 6);
  // Older with three players, and of the same turn with two: nothing changes.
  Bytes older = advert(0, {{0, row(0, "HOST")}, {1, mine}, {2, row(2, "OLD")}}, 4);
  Bytes same = advert(0, {{0, row(0, "RENAMED")}, {1, mine}}, 5);
  // Newer, but without this machine in its own row: not this machine's session table.
  Bytes notMine = advert(0, {{0, row(0, "HOST")}, {1, row(1, "ME")}, {2, row(2, "NEW")}}, 6);
  EXPECT_EQ(joinerTurnWith(net, {older, same, notMine}, 5), 1);
  EXPECT_STREQ(_IPXPlayerHeader.rows[0].name, "HOST");
  EXPECT_EQ(+_IPXPlayerHeader.rows[2].inUse, 0);
  // A later turn with a third player, while the session is open: taken.
  Bytes newer = advert(0, {{0, row(0, "HOST")}, {1, mine}, {2, row(2, "NEW")}}, 6, "GAME", 3);
  EXPECT_EQ(joinerTurnWith(net, {newer}, 6), 1);
  EXPECT_EQ(+_IPXPlayerHeader.rows[2].inUse, 1);
  EXPECT_STREQ(_IPXPlayerHeader.rows[2].name, "NEW");
  EXPECT_EQ(_IPXPlayerHeader.maxPlayers, 3);
  // The game starts: a replay of the first advertisement and a newer one that drops player 2
  // change nothing, and the turn goes on.
  LqNetworkShutDownListeners();
  Bytes replay = advert(0, {{0, row(0, "HOST")}, {1, mine}}, 5);
  Bytes dropping = advert(0, {{0, row(0, "HOST")}, {1, mine}}, 90, "GAME", 2);
  const IPXSession before = _IPXPlayerHeader;
  EXPECT_EQ(joinerTurnWith(net, {replay, dropping, replay}, 7), 1);
  EXPECT_EQ(std::memcmp(_IPXPlayerHeader.rows, before.rows, sizeof before.rows), 0);
  EXPECT_EQ(_IPXPlayerHeader.maxPlayers, 3);
  EXPECT_EQ(LqNetworkMissingPlayer(nullptr), -1);
  EXPECT_EQ(+_IPXPlayerHeader.header.turn, 8u);
}

// A member that lost every advertisement naming the last player to join before the session
// closed: the turns of the game count three players, its table holds two. The table the host sends
// as the session closes gives it the missing row, even while it waits on a block; nothing else
// changes, and once its table is whole a later table adding a player changes nothing either.
TEST_F(NetFixture, AMemberTakesTheRowItLacksFromTheTableItsHostSendsAsTheSessionCloses) {
  join(1, {{0, row(0, "HOST")}}, 5);
  IPXPlayerRow mine = row(1, "ME");
  std::memcpy(mine.node, kOwnNode, 6);
  LqNetworkShutDownListeners();  // the game starts
  _IPXPlayerHeader.header.count = 3;  // as the host's turns say
  _IPXPlayerHeader.numPlayers = 3;

  // The host's table, a stranger's table naming this machine, and a replay older than the one
  // taken at the join: only the host's is taken, and only for the row this machine lacks.
  Bytes hosts = advert(0, {{0, row(0, "RENAMED")}, {1, mine}, {2, row(2, "TWO")}}, 6, "GAME", 3);
  Bytes strangers = advert(3, {{1, mine}, {3, row(3, "OTHER")}}, 7, "GAME", 3);
  Bytes replay = advert(0, {{0, row(0, "HOST")}, {1, mine}, {3, row(3, "OLD")}}, 4, "GAME", 3);
  // It comes while this machine waits for a piece of player 0's.
  const Bytes theirs = {0x0C, 0x00};
  IPXHeader piece = header(IPXT_PIECE, 0, 1);
  net.inbox = {strangers, replay, hosts, datagram(piece, theirs)};
  Bytes got(2, 0);
  ASSERT_EQ(LqNetworkReceive(0, got.data(), ULONG(got.size())), 1);
  EXPECT_EQ(got, theirs);
  EXPECT_EQ(+_IPXPlayerHeader.rows[2].inUse, 1);
  EXPECT_STREQ(_IPXPlayerHeader.rows[2].name, "TWO");
  EXPECT_STREQ(_IPXPlayerHeader.rows[0].name, "HOST") << "a row held is never renamed";
  EXPECT_EQ(+_IPXPlayerHeader.rows[3].inUse, 0);
  // The table whole, a newer one with a fourth player changes nothing.
  Bytes more = advert(0, {{0, row(0, "HOST")}, {1, mine}, {2, row(2, "TWO")}, {3, row(3, "FOUR")}}, 9, "GAME", 4);
  net.inbox = {more, datagram(header(IPXT_PIECE, 0, 2), theirs)};
  ASSERT_EQ(LqNetworkReceive(0, got.data(), ULONG(got.size())), 1);
  EXPECT_EQ(+_IPXPlayerHeader.rows[3].inUse, 0);
}

// In play this member, player 1, lacks player 2's row (it lost every advertisement naming it), and
// player 3 has just quit: its row is freed while the host's turns still count four players. A
// table claiming to be the host's, from another machine's address, changes nothing; the host's own
// gives the row lacking, but a row a player left never comes back, from any table.
TEST_F(NetFixture, ARowLeftInPlayNeverComesBackAndAHostsTableIsTakenOnlyFromItsAddress) {
  join(1, {{0, row(0, "HOST")}, {3, row(3, "THREE")}}, 5);
  IPXPlayerRow mine = row(1, "ME");
  std::memcpy(mine.node, kOwnNode, 6);
  LqNetworkShutDownListeners();
  _IPXPlayerHeader.header.count = 4;  // as the host's turns say
  _IPXPlayerHeader.numPlayers = 4;
  LqNetworkSessionStop(3);
  ASSERT_EQ(+_IPXPlayerHeader.rows[3].inUse, 0);

  const auto table = [&](uint32_t turn) {
    return advert(0, {{0, row(0, "HOST")}, {1, mine}, {2, row(2, "TWO")}, {3, row(3, "THREE")}}, turn, "GAME", 4);
  };
  // The forger's copy is told apart by its turn.
  net.sender = [](const Bytes& d, uint8_t network[4], uint8_t node[6]) {
    const IPXHeader* h = reinterpret_cast<const IPXHeader*>(d.data());
    if (h->type != IPXT_ADVERT || h->turn != 10) return false;
    std::memcpy(network, kNetwork, 4);
    const uint8_t forger[6] = {2, 0, 0, 0, 0, 0x77};
    std::memcpy(node, forger, 6);
    return true;
  };
  const Bytes theirs = {0x0C, 0x00};
  Bytes got(2, 0);
  net.inbox = {table(10), datagram(header(IPXT_PIECE, 0, 1), theirs)};
  ASSERT_EQ(LqNetworkReceive(0, got.data(), ULONG(got.size())), 1);
  EXPECT_EQ(+_IPXPlayerHeader.rows[2].inUse, 0) << "a table from another address";
  EXPECT_EQ(+_IPXPlayerHeader.rows[3].inUse, 0);

  net.inbox = {table(11), datagram(header(IPXT_PIECE, 0, 2), theirs)};
  ASSERT_EQ(LqNetworkReceive(0, got.data(), ULONG(got.size())), 1);
  EXPECT_EQ(+_IPXPlayerHeader.rows[2].inUse, 1);
  EXPECT_STREQ(_IPXPlayerHeader.rows[2].name, "TWO");
  EXPECT_EQ(+_IPXPlayerHeader.rows[3].inUse, 0) << "the row player 3 left";
}

// This member, player 1, sent its band list to players 0 and 2 in play, and then player 2 quit: its
// row is freed. Player 2's machine lost its copy and, still waiting for it in the turn it quit,
// asks again while this member waits for the host's next turn: it gets the same piece, with its
// number and bytes, at its own address. A request for a piece never sent, and one from another
// address in player 2's name, get nothing.
TEST_F(NetFixture, AMemberStillAnswersAPlayerWhoLeftInPlayForTheLastPieceItSentIt) {
  join(1, {{0, row(0, "HOST")}, {2, row(2, "TWO")}});
  _IPXPlayerHeader.header.count = 3;
  LqNetworkShutDownListeners();
  Bytes mine = {0x0A, 0x00, 0x0B, 0x00};
  net.inbox = {datagram(header(IPXT_REQUEST, 0, 1)), datagram(header(IPXT_REQUEST, 2, 1))};
  ASSERT_EQ(LqNetworkSend(Lq_NETWORK_ALL_PLAYERS, mine.data(), ULONG(mine.size())), 1);
  LqNetworkSessionStop(2);
  ASSERT_EQ(+_IPXPlayerHeader.rows[2].inUse, 0);
  net.sent.clear();

  IPXHeader stranger = header(IPXT_REQUEST, 2, 1);
  stranger.node[5] = 0x77;
  EXPECT_EQ(joinerTurnWith(net,
                           {datagram(stranger), datagram(header(IPXT_REQUEST, 2, 2)), datagram(header(IPXT_REQUEST, 2, 1))},
                           5),
            1);
  std::vector<const Sent*> pieces;
  for (const Sent& s : net.sent)
    if (s.header().type == IPXT_PIECE) pieces.push_back(&s);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0]->command, 2);
  EXPECT_EQ(pieces[0]->node[5], 3);  // player 2's address
  EXPECT_EQ(+pieces[0]->header().turn, 1u);
  EXPECT_EQ(Bytes(pieces[0]->bytes.begin() + 45, pieces[0]->bytes.end()), mine);
}

// As its session closes the host sends its table, three players, to each member eight times.
TEST_F(NetFixture, AHostSendsItsTableToItsMembersAsItsSessionCloses) {
  host({{1, "ONE"}, {2, "TWO"}});
  LqNetworkShutDownListeners();
  ASSERT_EQ(net.sent.size(), 8u);
  for (const Sent& s : net.sent) {
    EXPECT_EQ(s.command, 5);
    EXPECT_EQ(s.header().type, IPXT_ADVERT);
    IPXSession table;
    ASSERT_EQ(s.bytes.size(), sizeof table);
    std::memcpy(&table, s.bytes.data(), sizeof table);
    EXPECT_EQ(table.numPlayers, 3);
    EXPECT_STREQ(table.rows[2].name, "TWO");
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(s.rows[0].node[5], 2);
    EXPECT_EQ(s.rows[1].node[5], 3);
  }
  // Closed already: nothing more.
  net.sent.clear();
  LqNetworkShutDownListeners();
  EXPECT_TRUE(net.sent.empty());
}

TEST_F(NetFixture, AHostBusyWithATransferSendsTheLastTurnAgainToAPlayerStillWaitingForIt) {
  host({{1, "ONE"}, {2, "TWO"}});
  Bytes slots(8 * 19, 0);
  net.inbox = {datagram(header(IPXT_TURN, 1, 1), turnData(0x11)), datagram(header(IPXT_TURN, 2, 1), turnData(0x22))};
  ASSERT_EQ(LqNetworkExchange(slots.data(), 19), 1);
  ASSERT_EQ(net.sent.size(), 1u);
  const Bytes broadcast = net.sent[0].bytes;
  net.sent.clear();
  // Player 1 asks for the block; player 2 never got the broadcast of turn 1 and keeps sending
  // its packet of that turn (a packet of turn 0 gets nothing). Once the broadcast reaches it
  // again, player 2 asks for the block too.
  net.inbox = {datagram(header(IPXT_REQUEST, 1, 1)), datagram(header(IPXT_TURN, 2, 0), turnData(0x22)),
               datagram(header(IPXT_TURN, 2, 1), turnData(0x22))};
  net.onSend = [&](const Sent& s) {
    if (s.header().type == IPXT_TURN) net.inbox.push_back(datagram(header(IPXT_REQUEST, 2, 1)));
  };
  UWORD seed = 0x1234;
  EXPECT_EQ(LqNetworkSend(0xFFFF, &seed, sizeof seed), 1);
  ASSERT_EQ(net.sent.size(), 2u);
  EXPECT_EQ(net.sent[0].command, 2);
  EXPECT_EQ(net.sent[0].node[5], 3);  // to player 2
  EXPECT_EQ(net.sent[0].bytes, broadcast);
  EXPECT_EQ(net.sent[1].command, 11);  // then the block to both
  EXPECT_EQ(net.sent[1].header().type, IPXT_PIECE);
  EXPECT_EQ(net.sent[1].rows.size(), 2u);

  // The same while it waits for a block from player 1.
  net.sent.clear();
  net.onSend = [&](const Sent& s) {
    if (s.header().type == IPXT_REQUEST && s.header().turn == 1)
      net.inbox.push_back(datagram(header(IPXT_TURN, 2, 1), turnData(0x22)));
    if (s.header().type == IPXT_TURN) net.inbox.push_back(datagram(header(IPXT_PIECE, 1, 1), Bytes{0x34, 0x12}));
  };
  UWORD got = 0;
  EXPECT_EQ(LqNetworkReceive(1, &got, sizeof got), 1);
  EXPECT_EQ(got, 0x1234);
  ASSERT_EQ(net.sent.size(), 2u);
  EXPECT_EQ(net.sent[1].bytes, broadcast);
  EXPECT_EQ(net.sent[1].node[5], 3);
}

// A player who has left is stopped once: stopping it again, or a row never in use, leaves the
// players still there counted and their rows as they are.
TEST_F(NetFixture, StoppingAPlayerAlreadyGoneChangesNothing) {
  join(1, {{0, row(0, "HOST")}, {2, row(2, "TWO")}, {3, row(3, "THREE")}}, 9);
  ASSERT_EQ(LqNetworkSessionNumberPlayers(), 4);
  LqNetworkSessionStop(2);
  EXPECT_EQ(LqNetworkSessionNumberPlayers(), 3);
  LqNetworkSessionStop(2);
  LqNetworkSessionStop(5);
  EXPECT_EQ(LqNetworkSessionNumberPlayers(), 3);
  EXPECT_EQ(+_IPXPlayerHeader.rows[3].inUse, 1);
  EXPECT_EQ(LqNetworkHostPlayerNumber(), 0);
}

// Player 2 leaves the game on turn 1 (its orders, or the step, took it out) and the host drops it
// at once; but the broadcast of turn 1 never reached player 2's machine, which keeps sending its
// packet of turn 1. While the host gathers turn 2 and while it waits for a block, it answers that
// packet with the broadcast of turn 1, to player 2's address, and nothing else from there counts;
// a packet of another turn, or from another address with player 2's number, gets nothing. When the
// host then leaves, its farewell goes to player 2 too, though player 1 is the only one left.
TEST_F(NetFixture, TheHostStillAnswersADroppedPlayerWaitingForTheTurnThatTookItOut) {
  host({{1, "ONE"}, {2, "TWO"}});
  Bytes slots(8 * 19, 0);
  net.inbox = {datagram(header(IPXT_TURN, 1, 1), turnData(0x11)), datagram(header(IPXT_TURN, 2, 1), turnData(0x22))};
  ASSERT_EQ(LqNetworkExchange(slots.data(), 19), 1);
  ASSERT_EQ(net.sent.size(), 1u);
  const Bytes broadcast1 = net.sent[0].bytes;
  LqNetworkSessionStop(2);
  ASSERT_EQ(LqNetworkSessionNumberPlayers(), 2);
  net.sent.clear();

  IPXHeader elsewhere = header(IPXT_TURN, 2, 1);
  elsewhere.node[0] = 9;
  net.inbox = {datagram(header(IPXT_TURN, 2, 1), turnData(0x22)), datagram(elsewhere, turnData(0x22)),
               datagram(header(IPXT_TURN, 2, 0), turnData(0x22)), datagram(header(IPXT_TURN, 2, 2), turnData(0x23)),
               datagram(header(IPXT_TURN, 1, 2), turnData(0x12))};
  slots.assign(slots.size(), 0);
  ASSERT_EQ(LqNetworkExchange(slots.data(), 19), 1);
  ASSERT_EQ(net.sent.size(), 2u);
  EXPECT_EQ(net.sent[0].command, 2);
  EXPECT_EQ(net.sent[0].node[5], 3);  // player 2's machine
  EXPECT_EQ(net.sent[0].bytes, broadcast1);
  // Turn 2 went round with player 1 alone besides the host; player 2's packet of turn 2 did not count.
  EXPECT_EQ(net.sent[1].command, 5);
  EXPECT_EQ(+net.sent[1].header().turn, 2u);
  ASSERT_EQ(net.sent[1].rows.size(), 1u);
  EXPECT_EQ(Bytes(slots.begin() + 38, slots.begin() + 57), Bytes(19, 0)) << "player 2's slot";

  // The same while the host waits for a block from player 1.
  net.sent.clear();
  net.onSend = [&](const Sent& s) {
    if (s.header().type == IPXT_REQUEST) net.inbox.push_back(datagram(header(IPXT_TURN, 2, 1), turnData(0x22)));
    else if (s.header().type == IPXT_TURN) net.inbox.push_back(datagram(header(IPXT_PIECE, 1, 1), Bytes{0x34, 0x12}));
  };
  UWORD got = 0;
  EXPECT_EQ(LqNetworkReceive(1, &got, sizeof got), 1);
  EXPECT_EQ(got, 0x1234);
  ASSERT_EQ(net.sent.size(), 2u);
  EXPECT_EQ(net.sent[1].bytes, broadcast1);
  EXPECT_EQ(net.sent[1].node[5], 3);
  net.onSend = nullptr;

  net.sent.clear();
  LqNetworkSessionStop(0);
  EXPECT_EQ(LqNetworkSessionActive(), 0);
  size_t toTwo = 0;
  for (const Sent& s : net.sent)
    if (s.node[5] == 3) {
      ++toTwo;
      EXPECT_EQ(s.bytes, broadcast1);
    }
  EXPECT_GT(toTwo, 0u);
}

// A machine that joined a session as player 2 leaves it and creates one of its own: it is player 0
// and host of its session, whose advertisement names its own row as the host's, so that a listener
// takes it, and a second machine's join request is let in. It then leaves that session too, and can
// list, create and join again. Created, left and created again (the control, first), the same.
TEST_F(NetFixture, AMachineThatCreatesASessionAfterLeavingAnotherIsItsPlayerZero) {
  for (const bool joinedFirst : {false, true}) {
    SCOPED_TRACE(joinedFirst ? "join, leave, create" : "create, leave, create");
    if (joinedFirst) {
      join(2, {{0, row(0, "HOST")}, {1, row(1, "ONE")}});
      ASSERT_EQ(LqNetworkPlayerNumber(), 2);
    } else {
      host({});
    }
    LqNetworkSessionStop(LqNetworkPlayerNumber());
    ASSERT_EQ(LqNetworkSessionActive(), 0);
    TqNetworkSession s{};
    std::strcpy(s.Name, "MINE");
    s.MaxPlayers = 4;
    ASSERT_EQ(LqNetworkSessionCreate(&s, "KAHUNA"), 1);
    EXPECT_EQ(LqNetworkPlayerNumber(), 0);
    EXPECT_EQ(LqNetworkHostPlayerNumber(), 0);
    LqNetworkUpdate();
    pc::waitTicks(IPX_RESEND_TICKS + 1);
    net.sent.clear();
    LqNetworkUpdate();
    ASSERT_EQ(net.sent.size(), 1u);
    IPXSession ad;
    ASSERT_EQ(net.sent[0].bytes.size(), sizeof ad);
    std::memcpy(&ad, net.sent[0].bytes.data(), sizeof ad);
    EXPECT_EQ(ad.header.player, 0);
    EXPECT_EQ(+ad.rows[0].inUse, 1);
    EXPECT_EQ(std::memcmp(ad.rows[0].node, kOwnNode, 6), 0);
    EXPECT_EQ(std::memcmp(ad.header.node, kOwnNode, 6), 0);
    EXPECT_EQ(ad.numPlayers, 1);
    IPXHeader request = header(IPXT_JOIN, 0, 0, "MINE");
    request.node[5] = 0xA;
    net.inbox = {datagram(request)};
    LqNetworkUpdate();
    EXPECT_EQ(LqNetworkSessionNumberPlayers(), 2);
    EXPECT_EQ(_IPXPlayerHeader.rows[1].node[5], 0xA);

    // Left, it lists, creates and joins again.
    LqNetworkSessionStop(LqNetworkPlayerNumber());
    EXPECT_EQ(LqNetworkSessionActive(), 0);
    EXPECT_EQ(LqNetworkPlayerNumber(), -1);
    IPXSession heard[1];
    EXPECT_EQ(ipx_session_list(heard, 1), 0);
    ASSERT_EQ(LqNetworkSessionCreate(&s, "KAHUNA"), 1);
    EXPECT_EQ(LqNetworkPlayerNumber(), 0);
    LqNetworkSessionStop(0);
    ASSERT_EQ(LqNetworkSessionActive(), 0);
    net.inbox = {advert(0, {{0, row(0, "HOST")}, {3, ownRow("ME")}}, 5)};
    TqNetworkSession other{};
    std::strcpy(other.Name, "GAME");
    auto hostNode = nodeOf(0);
    std::memcpy(other.Reserved + 4, hostNode.data(), 6);
    ASSERT_EQ(LqNetworkSessionJoin(&other, "ME"), 1);
    EXPECT_EQ(LqNetworkPlayerNumber(), 3);
    LqNetworkSessionStop(3);
    EXPECT_EQ(LqNetworkSessionActive(), 0);
  }
}

// Player 1 lost every table naming player 2, the last to join: it holds the host's row and its own
// while the host's turns count three players. The host leaves and player 1 hosts the session in its
// place. Gathering its first turn it hears player 2's packet: a copy from another address than the
// one the packet gives is no member's; the one from player 2's own address gives it player 2's row,
// and the turn goes round to player 2 with its order. Holding every row, a packet of a player it
// does not hold gives no row.
TEST_F(NetFixture, AHostShortOfARowAfterAHandoverTakesItFromThatPlayersOwnPacket) {
  join(1, {{0, row(0, "HOST")}}, 5);
  ASSERT_EQ(joinerTurnWith(net, {}, 5, 3), 1);
  LqNetworkSessionStop(0);
  ASSERT_EQ(LqNetworkHostPlayerNumber(), 1);
  ASSERT_EQ(LqNetworkSessionNumberPlayers(), 2);
  ASSERT_EQ(+_IPXPlayerHeader.header.turn, 5u);
  net.sender = forgersCopy;
  IPXHeader two = header(IPXT_TURN, 2, 6);
  std::strcpy(two.playerName, "TWO");
  net.inbox = {datagram(two, turnData(0x66)), datagram(two, turnData(0x22))};
  Bytes slots(8 * 19, 0);
  std::fill(slots.begin() + 19, slots.begin() + 38, 0x11);
  ASSERT_EQ(LqNetworkExchange(slots.data(), 19), 1);
  EXPECT_EQ(+_IPXPlayerHeader.rows[2].inUse, 1);
  EXPECT_STREQ(_IPXPlayerHeader.rows[2].name, "TWO");
  EXPECT_EQ(_IPXPlayerHeader.rows[2].node[5], 3);
  EXPECT_EQ(Bytes(slots.begin() + 38, slots.begin() + 57), turnData(0x22));
  const Sent* broadcast = nullptr;
  for (const Sent& x : net.sent)
    if (x.command == 5 && x.header().type == IPXT_TURN) broadcast = &x;
  ASSERT_NE(broadcast, nullptr);
  EXPECT_EQ(+broadcast->header().turn, 6u);
  EXPECT_EQ(broadcast->header().count, 2);
  ASSERT_EQ(broadcast->rows.size(), 1u);
  EXPECT_EQ(broadcast->rows[0].node[5], 3);

  net.inbox = {datagram(header(IPXT_TURN, 3, 7), turnData(0x33)), datagram(header(IPXT_TURN, 2, 7), turnData(0x22))};
  ASSERT_EQ(LqNetworkExchange(slots.data(), 19), 1);
  EXPECT_EQ(+_IPXPlayerHeader.rows[3].inUse, 0);
  EXPECT_EQ(LqNetworkSessionNumberPlayers(), 2);
}

// Player 2 leaves (a Leave, or a quit at the custom screen) in the orders of turn 5, and the host's
// table made at the end of that turn's exchange, before the host carried the leave out, still names
// it. It arrives once this member has carried the leave out: before Go, and in the turn of the start
// order, which closed the session right after the leave. Neither brings the row back. Before Go, a
// table made after the leave went round gives row 2 to a player who joined in its place.
TEST_F(NetFixture, ARowLeftNeverComesBackFromATableMadeBeforeItsLeaveWentRound) {
  IPXPlayerRow mine = ownRow("ME");
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started ? "in the start order's own turn" : "before Go");
    join(1, {{0, row(0, "HOST")}, {2, row(2, "TWO")}}, 4);
    ASSERT_EQ(joinerTurnWith(net, {}, 4, 3), 1);
    ASSERT_EQ(joinerTurnWith(net, {}, 5, 3), 1);
    LqNetworkSessionStop(2);
    if (started) {
      LqNetworkSessionSeats(0x3);
      LqNetworkShutDownListeners();
    }
    ASSERT_EQ(+_IPXPlayerHeader.rows[2].inUse, 0);
    const Bytes before = advert(0, {{0, row(0, "HOST")}, {1, mine}, {2, row(2, "TWO")}}, 5);
    EXPECT_EQ(joinerTurnWith(net, {before}, 6, 2), 1);
    EXPECT_EQ(+_IPXPlayerHeader.rows[2].inUse, 0);
    EXPECT_EQ(LqNetworkSessionNumberPlayers(), 2);
    if (!started) {
      const Bytes after = advert(0, {{0, row(0, "HOST")}, {1, mine}, {2, row(2, "NEW")}}, 7);
      EXPECT_EQ(joinerTurnWith(net, {after}, 7, 3), 1);
      EXPECT_EQ(+_IPXPlayerHeader.rows[2].inUse, 1);
      EXPECT_STREQ(_IPXPlayerHeader.rows[2].name, "NEW");
    }
    LqNetworkSessionStop(1);
  }
}

// In play this member, player 1, lacks player 2's row (it lost every table naming it), and player 3
// has just quit, while the host's count is still the last turn's. Tables from the host's address
// then give it only rows of the players the start order named that it lacks, and never more rows
// than it lacks: neither rows of players who never existed (5 and 6) nor the one player 3 left. A
// game started outside the custom screen, whose start order names no players, still never takes
// more rows than it lacks.
TEST_F(NetFixture, AfterTheStartATableGivesOnlyTheLackingRowsOfPlayersTheStartOrderNamed) {
  IPXPlayerRow mine = ownRow("ME");
  const auto table = [&](uint32_t turn, std::vector<int> others) {
    std::vector<std::pair<int, IPXPlayerRow>> rows = {{0, row(0, "HOST")}, {1, mine}};
    for (int p : others) rows.push_back({p, row(p, ("P" + std::to_string(p)).c_str())});
    return advert(0, rows, turn, "GAME", 8);
  };
  struct Case {
    const char* what;
    bool seatsTold;
    std::vector<int> ghostsOnly, lacking;  // the rows the two tables name besides 0 and 1
  } const cases[] = {{"seats named by the start order", true, {3, 5, 6}, {2, 3, 5, 6}},
                     {"no seats named", false, {}, {2, 3, 5, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    join(1, {{0, row(0, "HOST")}, {3, row(3, "THREE")}}, 5);
    ASSERT_EQ(joinerTurnWith(net, {}, 5, 4), 1);
    if (c.seatsTold) LqNetworkSessionSeats(0xF);
    LqNetworkShutDownListeners();
    LqNetworkSessionStop(3);
    ASSERT_EQ(LqNetworkSessionNumberPlayers(), 3);
    const Bytes theirs = {0x0C, 0x00};
    Bytes got(2, 0);
    uint32_t piece = 0;
    if (!c.ghostsOnly.empty()) {
      net.inbox = {table(6, c.ghostsOnly), datagram(header(IPXT_PIECE, 0, ++piece), theirs)};
      ASSERT_EQ(LqNetworkReceive(0, got.data(), ULONG(got.size())), 1);
      for (int p : {2, 3, 5, 6}) EXPECT_EQ(+_IPXPlayerHeader.rows[p].inUse, 0) << "row " << p;
    }
    net.inbox = {table(7, c.lacking), datagram(header(IPXT_PIECE, 0, ++piece), theirs)};
    ASSERT_EQ(LqNetworkReceive(0, got.data(), ULONG(got.size())), 1);
    EXPECT_EQ(+_IPXPlayerHeader.rows[2].inUse, 1);
    EXPECT_STREQ(_IPXPlayerHeader.rows[2].name, "P2");
    for (int p : {3, 5, 6}) EXPECT_EQ(+_IPXPlayerHeader.rows[p].inUse, 0) << "row " << p;
    LqNetworkSessionStop(1);
  }
}

// Player 2 left the session being set up, and a player who joined after the leave took its place;
// this member, player 1, lost every table naming it. The start order names it, and the table the
// host sends as the session closes (made after the leave went round) gives this member its row: a
// place left before the start and taken again is no row left in play. A table made before the leave
// still gives nothing.
TEST_F(NetFixture, APlaceLeftBeforeTheStartAndTakenAgainComesFromTheClosingTable) {
  IPXPlayerRow mine = ownRow("ME");
  join(1, {{0, row(0, "HOST")}, {2, row(2, "TWO")}}, 4);
  ASSERT_EQ(joinerTurnWith(net, {}, 4, 3), 1);
  ASSERT_EQ(joinerTurnWith(net, {}, 5, 3), 1);
  LqNetworkSessionStop(2);  // the leave goes round in turn 5's orders
  ASSERT_EQ(joinerTurnWith(net, {}, 6, 3), 1);  // the newcomer's join: three players again
  LqNetworkSessionSeats(0x7);
  LqNetworkShutDownListeners();
  ASSERT_EQ(LqNetworkSessionNumberPlayers(), 3);
  ASSERT_EQ(+_IPXPlayerHeader.rows[2].inUse, 0);
  const Bytes theirs = {0x0C, 0x00};
  Bytes got(2, 0);
  IPXPlayerRow newcomer = row(2, "NEW");
  newcomer.node[5] = 0x0A;
  net.inbox = {advert(0, {{0, row(0, "HOST")}, {1, mine}, {2, row(2, "TWO")}}, 5),
               datagram(header(IPXT_PIECE, 0, 1), theirs)};
  ASSERT_EQ(LqNetworkReceive(0, got.data(), ULONG(got.size())), 1);
  EXPECT_EQ(+_IPXPlayerHeader.rows[2].inUse, 0);
  net.inbox = {advert(0, {{0, row(0, "HOST")}, {1, mine}, {2, newcomer}}, 6),
               datagram(header(IPXT_PIECE, 0, 2), theirs)};
  ASSERT_EQ(LqNetworkReceive(0, got.data(), ULONG(got.size())), 1);
  EXPECT_EQ(+_IPXPlayerHeader.rows[2].inUse, 1);
  EXPECT_STREQ(_IPXPlayerHeader.rows[2].name, "NEW");
  EXPECT_EQ(_IPXPlayerHeader.rows[2].node[5], 0x0A);
}

// Player 1 left the session being set up and a newcomer took its place, whose row this member,
// player 2, never took (it lost every table naming it): it holds the host's row and its own. The
// host leaves. The player who follows it is the first seated once the turn's orders have gone round
// (told by the game at the end of the turn), the newcomer, as on every other machine; taking the
// first row it held, this member made itself host while the others took the newcomer. Lacking the
// new host's row, it sends its turn to every machine; a copy of the host's broadcast from another
// address gives nothing, the broadcast from the new host's own address gives its row, and the next
// turn goes to the host alone.
TEST_F(NetFixture, AMemberShortOfTheNewHostsRowFollowsTheFirstSeatAndTakesTheRowFromItsBroadcast) {
  join(2, {{0, row(0, "HOST")}, {1, row(1, "ONE")}}, 5);
  LqNetworkSessionSeats(0x3);
  ASSERT_EQ(joinerTurnWith(net, {}, 5, 3), 1);
  LqNetworkSessionSeats(0x7);
  ASSERT_EQ(joinerTurnWith(net, {}, 6, 3), 1);
  LqNetworkSessionStop(1);
  LqNetworkSessionSeats(0x5);
  ASSERT_EQ(joinerTurnWith(net, {}, 7, 3), 1);  // the newcomer is in: the host counts three again
  LqNetworkSessionSeats(0x7);
  ASSERT_EQ(joinerTurnWith(net, {}, 8, 3), 1);
  LqNetworkSessionStop(0);
  LqNetworkSessionSeats(0x6);
  EXPECT_EQ(LqNetworkHostPlayerNumber(), 1);
  EXPECT_EQ(+_IPXPlayerHeader.header.turn, 9u);
  ASSERT_EQ(+_IPXPlayerHeader.rows[1].inUse, 0);

  net.sender = forgersCopy;
  IPXHeader host = header(IPXT_TURN, 1, 9);
  host.node[5] = 0x0A;
  std::strcpy(host.playerName, "NEW");
  host.count = 2;
  net.inbox = {datagram(host, Bytes(8 * 19, 0x66)), datagram(host, Bytes(8 * 19, 0x22))};
  net.sent.clear();
  Bytes slots(8 * 19, 0);
  ASSERT_EQ(LqNetworkExchange(slots.data(), 19), 1);
  EXPECT_EQ(slots, Bytes(8 * 19, 0x22));
  ASSERT_FALSE(net.sent.empty());
  EXPECT_EQ(net.sent[0].command, 3);
  EXPECT_EQ(net.sent[0].header().type, IPXT_TURN);
  EXPECT_EQ(net.sent[0].header().player, 2);
  EXPECT_EQ(+_IPXPlayerHeader.rows[1].inUse, 1);
  EXPECT_STREQ(_IPXPlayerHeader.rows[1].name, "NEW");
  EXPECT_EQ(_IPXPlayerHeader.rows[1].node[5], 0x0A);
  EXPECT_EQ(LqNetworkSessionNumberPlayers(), 2);

  net.sent.clear();
  host.turn = 10;
  net.inbox = {datagram(host, Bytes(8 * 19, 0x33))};
  ASSERT_EQ(LqNetworkExchange(slots.data(), 19), 1);
  ASSERT_FALSE(net.sent.empty());
  EXPECT_EQ(net.sent[0].command, 4);
  EXPECT_EQ(net.sent[0].node[5], 0x0A);
}

// A host alone lets a joiner in as it exchanges a turn, before it carries out that turn's orders,
// and those hold its own start order, which names its seat alone. The session closes with the
// players the start order named: the joiner's row goes, the table sent as the session closes goes to
// nobody, and the next turn is this machine's alone, waiting for nobody. Its seat named (its join
// gone round), a joiner's row stays and gets the table.
TEST_F(NetFixture, AJoinerLetInAsTheStartIsTakenIsNoneOfTheSessionsPlayers) {
  net_set_time_limit_ms(500);
  for (const bool seated : {false, true}) {
    SCOPED_TRACE(seated ? "the joiner seated" : "the joiner let in as the start is taken");
    host({});
    LqNetworkSessionSeats(0x1);
    IPXHeader request = header(IPXT_JOIN, 0, 0);
    request.node[5] = 0x0A;
    net.inbox = {datagram(request)};
    Bytes slots(8 * 19, 0);
    ASSERT_EQ(LqNetworkExchange(slots.data(), 19), 1);
    ASSERT_EQ(LqNetworkSessionNumberPlayers(), 2);
    net.sent.clear();
    LqNetworkSessionSeats(seated ? 0x3 : 0x1);
    LqNetworkShutDownListeners();
    EXPECT_EQ(LqNetworkSessionNumberPlayers(), seated ? 2 : 1);
    EXPECT_EQ(+_IPXPlayerHeader.rows[1].inUse, seated ? 1 : 0);
    size_t tables = 0;
    for (const Sent& x : net.sent) tables += x.header().type == IPXT_ADVERT ? 1 : 0;
    EXPECT_EQ(tables, seated ? size_t(IPX_CLOSING_TABLES) : 0u);
    if (!seated) {
      ipx_missing_player = -1;
      EXPECT_EQ(LqNetworkExchange(slots.data(), 19), 1);
      EXPECT_EQ(LqNetworkMissingPlayer(), -1);
    }
    LqNetworkSessionStop(0);
  }
}

TEST_F(NetFixture, WhenTheHostLeavesTheFirstRowInUseHostsAndStepsItsTurnBack) {
  join(1, {{0, row(0, "HOST")}, {2, row(2, "TWO")}}, 9);
  LqNetworkSessionStop(0);
  EXPECT_EQ(LqNetworkHostPlayerNumber(), 1);
  EXPECT_EQ(+_IPXPlayerHeader.header.turn, 8u);
  EXPECT_EQ(LqNetworkSessionNumberPlayers(), 2);
  LqNetworkSessionStop(1);
  EXPECT_EQ(LqNetworkSessionActive(), 0);
  EXPECT_EQ(LqNetworkPlayerNumber(), -1);
}

}  // namespace
