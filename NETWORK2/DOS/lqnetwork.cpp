// The network front end: the table of services, the current service and its dispatch to the IPX
// or the serial back end, the wait call-backs, and fixed answers for what a link lacks.
#include "NETWORK2/DOS/lqnetwork.h"

#include <cstring>

#include "NETWORK2/DOS/ipxsession.h"
#include "NETWORK2/DOS/serial.h"

NetworkServiceFunction _NetworkServiceFunction = {};
TqNetworkService Network_Service_List[6] = {
    {nullptr, 0, NST_IPX, 2}, {nullptr, 0, NST_COM1, 1}, {nullptr, 0, NST_COM2, 1},
    {nullptr, 0, NST_COM3, 1}, {nullptr, 0, NST_COM4, 1}, {nullptr, 0, NST_NONE, 0},
};
TqNetworkService NetworkServicePtr = {};
SLONG (*networkExchangeHook)(void* packets, SLONG size) = nullptr;
SLONG (*networkPlayerNumberHook)() = nullptr;
SLONG (*networkHostPlayerNumberHook)() = nullptr;
SLONG (*networkMessageSendHook)(UWORD to, void* data, ULONG size) = nullptr;
SLONG (*networkSessionStopHook)(SLONG player) = nullptr;
SLONG (*networkSendHook)(UWORD to, void* data, ULONG size) = nullptr;
SLONG (*networkReceiveHook)(UWORD from, void* data, ULONG size) = nullptr;

namespace {

bool isIpx() { return NetworkServicePtr.Type == NST_IPX; }
bool isSerial() { return NetworkServicePtr.Type >= NST_COM1 && NetworkServicePtr.Type <= NST_COM4; }
TqSerialDev* device() { return static_cast<TqSerialDev*>(NetworkServicePtr.Id); }
SLONG port() { return SLONG(NetworkServicePtr.Type - NST_COM1); }

// Runs one serial name exchange with `callback` standing in for the exchange call-back.
SLONG serialNameExchange(TqNetworkFunction callback) {
  TqNetworkFunction kept = _NetworkServiceFunction.SessionExchange;
  _NetworkServiceFunction.SessionExchange = callback;
  SLONG r = LqCommExchange(port(), serial_name_slots(device()), 16);
  _NetworkServiceFunction.SessionExchange = kept;
  return r;
}

}  // namespace

SLONG LqNetworkServiceList() {
  SLONG n = 0;
  while (Network_Service_List[n].Type != NST_NONE) ++n;
  return n;
}

SLONG LqNetworkServiceStart(const TqNetworkService* service) {
  if (!service) return -1;
  NetworkServicePtr = *service;
  NetworkServicePtr.Id = nullptr;
  // A start that fails keeps the descriptor as the current service; every IPX call checks for the
  // block, and every serial call for the port's device, before using it.
  if (isIpx()) {
    if (!_IPXHandler) return -1;
    ipx_clear_session_record(service->GameId);
    NetworkServicePtr.Id = &_IPXPlayerHeader;
    return 1;
  }
  if (isSerial()) {
    TqSerialDev* d = LqCommInit(port());
    NetworkServicePtr.Id = d;
    return d ? 1 : -1;
  }
  return 1;
}

SLONG LqNetworkSetupIPXAddress(void* address) { return ipx_set_block(address) ? 1 : -1; }

SLONG LqNetworkSessionList(TqNetworkSessionList* list, SLONG n) {
  if (!isIpx() || !list) return 0;
  SLONG filled = 0;
  for (SLONG pass = 0; pass < n; ++pass) {
    TqNetworkSessionList& e = list[filled];
    IPXSession ad;
    SLONG got = ipx_session_list(&ad, 1);
    std::memset(&e, 0, sizeof e);
    if (got != 1) continue;
    e.NumberOfPlayers = ad.numPlayers;
    e.Session.GameId = ad.header.gameId;
    e.Session.HostPlayerNumber = ad.header.player;
    std::memcpy(e.Session.Name, ad.header.sessionName, 8);
    for (SLONG r = 0; r < 8; ++r) {
      if (ad.rows[r].inUse != 1) continue;
      e.Player[r].Id = 1;
      e.Player[r].PlayerNumber = ULONG(r);
      std::memcpy(e.Player[r].Name, ad.rows[r].name, 16);
      if (r == ad.header.player) {
        std::memcpy(e.Session.Reserved, ad.rows[r].network, 4);
        std::memcpy(e.Session.Reserved + 4, ad.rows[r].node, 6);
      }
    }
    ++filled;
  }
  return filled;
}

SLONG LqNetworkSessionCreate(TqNetworkSession* session, const CBYTE* playerName) {
  if (!session || !playerName) return -1;
  if (isIpx()) {
    // The limit is advertised to every listener: one outside 1 to 8 players is taken as the
    // nearest one a session can hold.
    SWORD m = session->MaxPlayers;
    _IPXPlayerHeader.maxPlayers = UBYTE(m < 1 ? 1 : m > 8 ? 8 : m);
    return ipx_create_session(session->Name, playerName);
  }
  if (isSerial()) {
    serial_set_creator(device(), 1);
    serial_set_name(device(), 0, playerName);
    return serialNameExchange(_NetworkServiceFunction.SessionCreate);
  }
  return -1;
}

SLONG LqNetworkSessionJoin(TqNetworkSession* session, const CBYTE* playerName) {
  if (!session || !playerName) return -1;
  if (isIpx()) {
    IPXSession work{};
    std::memcpy(work.header.sessionName, session->Name, 8);
    work.header.sessionName[7] = 0;
    std::memcpy(work.header.node, session->Reserved + 4, 6);
    std::memcpy(work.header.network, session->Reserved, 4);
    return ipx_join_session(&work, playerName);
  }
  if (isSerial()) {
    serial_set_creator(device(), 0);
    serial_set_name(device(), 1, playerName);
    return serialNameExchange(_NetworkServiceFunction.SessionJoin);
  }
  return -1;
}

// A turn exchange given up (a peer silent past the time limit, or a call-back) answers -7 rather
// than 1, so that the game never plays a turn whose packets did not all come.
SLONG LqNetworkExchange(void* packets, SLONG size) {
  if (networkExchangeHook) return networkExchangeHook(packets, size);
  if (isIpx()) {
    SLONG r = ipx_exchange_packets(packets, size);
    return r == Lq_NETWORK_GIVEN_UP ? r : 1;
  }
  if (isSerial()) {
    SLONG r = LqCommExchange(port(), packets, size);
    return r == Lq_NETWORK_GIVEN_UP ? r : 1;
  }
  return 1;
}

SLONG LqNetworkSessionStop(SLONG player) {
  if (networkSessionStopHook) return networkSessionStopHook(player);
  if (isIpx()) {
    ipx_stop_network(player);
    return 1;
  }
  if (isSerial()) LqCommStopExchange(port());
  return -1;
}

SLONG LqNetworkReset() {
  if (isSerial() && device()) LqCommDeInit(device());
  NetworkServicePtr.Type = NST_NONE;
  return -1;
}

SLONG LqNetworkSessionActive() { return isIpx() && _IPXHandler ? _IPXHandler->state : 0; }

SLONG LqNetworkShutDownListeners() {
  if (isIpx()) ipx_shutdown_listeners();
  return 1;
}

SLONG LqNetworkSessionSeats(UBYTE seats) {
  if (isIpx()) ipx_set_seats(seats);
  return 1;
}

SLONG LqNetworkOpenUpListeners() {
  if (isIpx()) ipx_openup_listeners();
  return 1;
}

SLONG LqNetworkHostPlayerNumber() {
  if (networkHostPlayerNumberHook) return networkHostPlayerNumberHook();
  if (isIpx()) return ipx_get_host_player_number();
  return isSerial() ? 0 : -1;
}

SLONG LqNetworkPlayerNumber() {
  if (networkPlayerNumberHook) return networkPlayerNumberHook();
  if (isIpx()) return ipx_get_player_number();
  if (isSerial()) return serial_is_creator(device()) ? 0 : 1;
  return -1;
}

SLONG LqNetworkPlayerNameTo(CBYTE* buffer16, SLONG player) {
  if (!buffer16) return -1;
  if (isIpx()) return ipx_get_player_name(buffer16, player);
  if (isSerial()) return serial_get_name(device(), player, buffer16);
  return -1;
}

SLONG LqNetworkSessionNumberPlayers() { return isIpx() ? _IPXPlayerHeader.numPlayers : -1; }

// The transfers hand on the back end's result (1 done, -1 refused, -7 given up): the save
// stream to a joining machine stops at the first failure. A serial link carries a block too, to
// the one other player: a block from one player to all (a group order's list of creatures) would
// otherwise never reach the other end, which would play on with a block it never had.
SLONG LqNetworkSend(UWORD to, void* data, ULONG size) {
  if (networkSendHook) return networkSendHook(to, data, size);
  if (isIpx()) return ipx_send_packet_to_player_wait(to, data, size);
  if (!isSerial()) return -1;
  const SLONG other = serial_is_creator(device()) ? 1 : 0;
  if (to != Lq_NETWORK_ALL_PLAYERS && to != other) return -1;
  return size == 0 ? 1 : LqCommTransfer(port(), 1, data, size);
}
SLONG LqNetworkReceive(UWORD from, void* data, ULONG size) {
  if (networkReceiveHook) return networkReceiveHook(from, data, size);
  if (isIpx()) return ipx_receive_packet_from_player_wait(from, data, size);
  if (!isSerial() || from != (serial_is_creator(device()) ? 1 : 0)) return -1;
  return size == 0 ? 1 : LqCommTransfer(port(), 0, data, size);
}
SLONG LqNetworkMessageSend(UWORD to, void* data, ULONG size) {
  if (networkMessageSendHook) return networkMessageSendHook(to, data, size);
  return LqNetworkSend(to, data, size);
}
SLONG LqNetworkMessageReceive(UWORD from, void* data, ULONG size) { return LqNetworkReceive(from, data, size); }
SLONG LqNetworkSendNoWait(UWORD to, void* data, ULONG size) {
  return isIpx() ? ipx_send_packet_to_player_nowait(to, data, size) : -1;
}
SLONG LqNetworkReceiveNoWait(UWORD from, void* data, ULONG size) {
  return isIpx() ? ipx_receive_packet_from_player_nowait(from, data, size) : -1;
}

SLONG LqNetworkInit() { return isSerial() ? LqModemInit(port()) : -1; }
SLONG LqNetworkDial(const CBYTE* number) { return isSerial() ? LqModemDial(port(), number) : -1; }
SLONG LqNetworkAnswer() { return isSerial() ? LqModemAnswer(port()) : -1; }
SLONG LqNetworkHangUp() { return isSerial() ? LqModemHangUp(port()) : -1; }
SLONG LqNetworkReadConfig(const CBYTE* fileName) {
  if (isIpx()) return 1;
  return isSerial() ? LqModemReadConfig(fileName) : -1;
}
SLONG LqNetworkSetBaud(SLONG bitsPerSecond) {
  if (isSerial()) LqCommSetBaud(bitsPerSecond, port());
  return -1;
}

SLONG LqNetworkUpdate() {
  if (isIpx()) ipx_update();
  return 1;
}

SLONG LqNetworkMissingPlayer(CBYTE* name16) {
  if (name16) name16[0] = 0;
  if (isIpx()) {
    if (name16 && ipx_missing_player >= 0) std::memcpy(name16, ipx_missing_name, 16);
    return ipx_missing_player;
  }
  if (isSerial()) {
    SLONG p = serial_missing_player();
    if (name16 && p >= 0) serial_get_name(device(), p, name16);
    return p;
  }
  return -1;
}

SLONG LqNetworkSetSessionCreateFunction(TqNetworkFunction f) { _NetworkServiceFunction.SessionCreate = f; return 1; }
SLONG LqNetworkSetSessionJoinFunction(TqNetworkFunction f) { _NetworkServiceFunction.SessionJoin = f; return 1; }
SLONG LqNetworkSetSessionExchangeFunction(TqNetworkFunction f) { _NetworkServiceFunction.SessionExchange = f; return 1; }
SLONG LqNetworkSetSessionInitFunction(TqNetworkFunction f) { _NetworkServiceFunction.Init = f; return 1; }
SLONG LqNetworkSetSessionDialFunction(TqNetworkFunction f) { _NetworkServiceFunction.Dial = f; return 1; }
SLONG LqNetworkSetSessionAnswerFunction(TqNetworkFunction f) { _NetworkServiceFunction.Answer = f; return 1; }
SLONG LqNetworkSetSessionHangUpFunction(TqNetworkFunction f) { _NetworkServiceFunction.HangUp = f; return 1; }
