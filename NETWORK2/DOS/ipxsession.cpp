// The IPX back end. Every datagram is checked before use by rules that read only what arrived
// and the session record (header, a player below 8 naming a row in use whose node sent it, the
// host for advertisements and broadcasts, this machine's own address for no other player), so a
// malformed one is dropped as if lost and the resends recover it. Every wait ends after the network time limit, naming the silent player.
#include "NETWORK2/DOS/ipxsession.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <strings.h>

#include "NETWORK2/DOS/lqnetwork.h"
#include "NETWORK2/DOS/netwait.h"
#include "platform/interrupts.h"
#include "platform/memory.h"

IPXServiceBlock* _IPXHandler = nullptr;
IPXSession _IPXPlayerHeader;
SLONG last_pkt_size = 0;
SLONG ipx_missing_player = -1;
CBYTE ipx_missing_name[16];
bool ipx_refuse_open_tables = false;

namespace {

IPXHeader _loggon_header;
UBYTE player_loggon = 0;
UBYTE last_pkt[1024];
ULONG ipx_send_packet_count[8][8];
ULONG ipx_got_player_send_packet_count[8];
IPXDatagramBackup datagram_backup[8];
// A player the host dropped from its session while it was relaying the turns, with the broadcast
// of the turn that took it out (its own packet of that turn went round in it). Its machine plays
// that turn before it leaves; when the broadcast did not reach it, it keeps sending its packet of
// that turn, and the host, which no longer counts it, still answers with the broadcast.
struct Departed {
  bool valid;
  UBYTE network[4];
  UBYTE node[6];
  ULONG turn;
  SLONG size;
  UBYTE pkt[sizeof(IPXHeader) + 8 * IPX_MAX_TURN_SIZE];
};
Departed departed[8];
// The players whose leave or quit this machine's turns have carried out, each with the turn whose
// orders carried it (as the host counts turns, which its tables carry) and the address its row had.
// A table the host made before it carried out that leave still names the player; taken, it gave
// the row back after the leave had gone round, so that a start order closed the session with a row
// of a machine that had gone, and the first band order waited for it on every machine. A row left
// comes back only from a table made after the leave went round (a player who joined in its place),
// and a row left while the game was played from none. A request of a machine that left in play for the last
// piece this one sent it is still answered: it may still wait for it, since the order its block
// belongs to went round in the turn it quit, before its row was freed here.
struct LeftPlayer {
  bool valid;
  bool inPlay;  // left while the game was played: nobody joins in its place
  ULONG turn;
  UBYTE network[4];
  UBYTE node[6];
};
LeftPlayer leftPlayers[8];
// The players in the session as the orders of this machine's turns left them, a bit per player,
// once the game has told them (`seatsKnown`): as it enters the session, at the end of every turn
// while the session is set up, and at the start order, which names the players who start; each
// player stopped since leaves them. Every machine carries out the same orders, so every machine
// holds the same seats where its rows may differ (a table lost). A host who leaves is followed by
// the first of them, and after the start a table gives this machine only their rows.
UBYTE seats = 0;
bool seatsKnown = false;
// The host left the session being set up in the turn whose orders this machine carries out: the
// player who follows it is chosen once the game has told the seats the whole turn left.
bool handOverDue = false;
SLONG advertClock = 0;
bool advertClockStarted = false;
// The host's advertisement this machine took last: its turn and player count. Only a newer one
// (a later turn, or the same turn with more players) changes the session table.
ULONG advertTurnTaken = 0;
UBYTE advertPlayersTaken = 0;
uint32_t callStruct = 0;  // the DPMI real-mode call structure, in conventional memory

IPXHeader& tmpl() { return _IPXPlayerHeader.header; }
IPXPlayerRow* rows() { return _IPXPlayerHeader.rows; }
UBYTE ownPlayer() { return _IPXHandler->ownPlayer; }
UBYTE hostPlayer() { return _IPXHandler->hostPlayer; }
bool inSession() { return _IPXHandler && _IPXHandler->state != 0; }
bool rowInUse(SLONG p) { return p >= 0 && p < 8 && rows()[p].inUse == 1; }
SLONG rowsHeld() {
  SLONG n = 0;
  for (SLONG p = 0; p < 8; ++p) n += rowInUse(p) ? 1 : 0;
  return n;
}
// Whether a row in use holds this address.
bool addressHeld(const UBYTE* node) {
  for (SLONG p = 0; p < 8; ++p)
    if (rowInUse(p) && std::memcmp(rows()[p].node, node, 6) == 0) return true;
  return false;
}
// The turn whose orders this machine carries out now, as the host counts it: the host counts a
// turn on before it gathers it, the others once they have its broadcast.
ULONG ordersTurn() { return ownPlayer() == hostPlayer() || tmpl().turn == 0 ? tmpl().turn : tmpl().turn - 1; }

SLONG run(TqNetworkFunction f) { return f ? f() : 0; }

// Names the silent player once per wait, keeping its name before its row may be freed.
void setMissing(SLONG p) {
  if (ipx_missing_player >= 0 || p < 0 || p > 7) return;
  ipx_missing_player = p;
  std::memcpy(ipx_missing_name, _IPXPlayerHeader.rows[p].name, 16);
  ipx_missing_name[15] = 0;
}

void terminate(CBYTE* s, size_t n) { s[n - 1] = 0; }

bool sameName(const CBYTE* a, const CBYTE* b, size_t n) { return strncasecmp(a, b, n) == 0; }

bool magicOk(const IPXHeader& h) {
  return (h.magic[0] == 'Q' || h.magic[0] == 'q') && (h.magic[1] == 'Z' || h.magic[1] == 'z');
}

bool is_header_valid(const IPXHeader& h) {
  return magicOk(h) && sameName(h.sessionName, tmpl().sessionName, 8) && h.gameId == tmpl().gameId;
}

bool isOwnNode(const UBYTE* node) { return std::memcmp(node, _IPXHandler->ownNode, 6) == 0; }

// A peer's datagram inside the session: its player names a row in use whose node sent it, and
// no other player claims this machine's own address.
bool fromMember(const IPXHeader& h) {
  return h.player < 8 && rowInUse(h.player) && std::memcmp(rows()[h.player].node, h.node, 6) == 0 &&
         (h.player == ownPlayer() || !isOwnNode(h.node));
}

// The row of a host's advertisement that holds this machine, or -1. An advertisement that gives
// this machine's address to its host, or to more than one row, is not a session this machine
// can be in (a host that has gone, whose address this machine now has, still heard): -2.
SLONG ownRowIn(const IPXSession& s) {
  if (isOwnNode(s.header.node)) return -2;
  SLONG row = -1;
  for (SLONG r = 0; r < 8; ++r) {
    if (s.rows[r].inUse != 1 || !isOwnNode(s.rows[r].node)) continue;
    if (row >= 0 || r == s.header.player) return -2;
    row = r;
  }
  return row;
}

// Makes a received session record safe: names terminated, counts within 8, the limit 1-8.
void sanitize(IPXSession& s) {
  terminate(s.header.sessionName, 8);
  terminate(s.header.playerName, 16);
  for (IPXPlayerRow& r : s.rows) {
    terminate(r.name, 16);
    if (r.inUse != 1) r.inUse = 0;
  }
  if (s.numPlayers > 8) s.numPlayers = 8;
  if (s.maxPlayers < 1) s.maxPlayers = 1;
  if (s.maxPlayers > 8) s.maxPlayers = 8;
}

// An advertisement names its host: the sender's row is in use and holds the sender's node.
bool advertValid(const IPXSession& s) {
  return s.header.player < 8 && s.rows[s.header.player].inUse == 1 &&
         std::memcmp(s.rows[s.header.player].node, s.header.node, 6) == 0;
}

const IPXHeader& slotHeader(UBYTE i) { return *reinterpret_cast<const IPXHeader*>(_IPXHandler->slots[i]); }
const UBYTE* slotData(UBYTE i) { return _IPXHandler->slots[i] + sizeof(IPXHeader); }

// Where the packet in slot i really came from (network number, then node), as the launcher's poll
// took it from the driver; nullptr when the launcher keeps no table of senders.
const UBYTE* slotSender(UBYTE i) {
  const uint32_t table = _IPXHandler->senders;
  if (table == 0 || table + IPX_SLOTS * IPX_SENDER_SIZE > pc::kConventionalEnd) return nullptr;
  return pc::memPtr(table + i * IPX_SENDER_SIZE, IPX_SENDER_SIZE);
}

// Whether the packet in slot i came from the address of row p. Without the launcher's table of
// senders only the packet's own header can tell, which the other checks read.
bool sentFromRow(UBYTE i, SLONG p) {
  const UBYTE* sender = slotSender(i);
  return !sender || (std::memcmp(sender, rows()[p].network, 4) == 0 && std::memcmp(sender + 4, rows()[p].node, 6) == 0);
}

void CallIPX(UWORD command) {
  _IPXHandler->command = command;
  UBYTE* c = pc::memPtr(callStruct, 50);
  if (!c) return;
  std::memset(c, 0, 50);
  pc::Regs r;
  r.setAx(0x0300);
  r.setBl(UBYTE(_IPXHandler->vector));
  r.setCx(0);
  r.edi = callStruct;
  pc::int386(0x31, r);
}

void poll() { CallIPX(IPXC_POLL); }

// Header template with the given type and the data behind it into slot 0.
void fillSlot0(UBYTE type, const void* data, ULONG size) {
  tmpl().type = type;
  std::memcpy(_IPXHandler->slots[0], &tmpl(), sizeof(IPXHeader));
  if (data && size) std::memcpy(_IPXHandler->slots[0] + sizeof(IPXHeader), data, size);
  _IPXHandler->length = UWORD(sizeof(IPXHeader) + size);
}

// Slot 0, as it is filled, to one address.
void sendSlot0To(const UBYTE* network, const UBYTE* node, UWORD command) {
  std::memcpy(_IPXHandler->destNetwork, network, 4);
  std::memcpy(_IPXHandler->destNode, node, 6);
  CallIPX(command);
}

// The last piece this machine sent player p, again from its backup, to an address.
void sendBackupTo(SLONG p, const UBYTE* network, const UBYTE* node) {
  const IPXDatagramBackup& b = datagram_backup[p];
  if (sizeof(IPXHeader) + b.size > IPX_SLOT_SIZE) return;
  const ULONG keep = tmpl().turn;
  tmpl().turn = b.sequence;
  fillSlot0(IPXT_PIECE, b.data, b.size);
  tmpl().turn = keep;
  sendSlot0To(network, node, IPXC_SEND);
}

SLONG send_to_player(SLONG p, const void* data, ULONG size, UBYTE type, UWORD command) {
  if (p < 0 || p > 7 || !rowInUse(p) || sizeof(IPXHeader) + size > IPX_SLOT_SIZE) return -1;
  fillSlot0(type, data, size);
  sendSlot0To(rows()[p].network, rows()[p].node, command);
  return 1;
}

// Every other row in use, in row order, into the send rows; the number written.
UBYTE fillSendRows(bool counted) {
  IPXSendRow* sr = ipx_send_rows(_IPXHandler);
  UBYTE n = 0;
  for (SLONG p = 0; p < 8; ++p) {
    if (!rowInUse(p) || p == ownPlayer()) continue;
    std::memcpy(sr[n].network, rows()[p].network, 4);
    std::memcpy(sr[n].node, rows()[p].node, 6);
    sr[n].counter = counted ? ipx_send_packet_count[p][p] : 0;
    ++n;
  }
  return n;
}

void ipx_send_packet_to_all(const void* data, ULONG size, UBYTE type) {
  if (_IPXPlayerHeader.numPlayers == 0 || sizeof(IPXHeader) + size > IPX_SLOT_SIZE) return;
  fillSlot0(type, data, size);
  // The rows share their bytes with slot 1, which the handler leaves alone when sending.
  _IPXHandler->rowCount = fillSendRows(false);
  CallIPX(IPXC_SEND_ROWS);
}

void ipx_send_last_packet(SLONG p) {
  if (last_pkt_size == 0 || !rowInUse(p)) return;
  std::memcpy(_IPXHandler->slots[0], last_pkt, size_t(last_pkt_size));
  _IPXHandler->length = UWORD(last_pkt_size);
  sendSlot0To(rows()[p].network, rows()[p].node, IPXC_SEND);
}

void send_departed(const Departed& d) {
  std::memcpy(_IPXHandler->slots[0], d.pkt, size_t(d.size));
  _IPXHandler->length = UWORD(d.size);
  sendSlot0To(d.network, d.node, IPXC_SEND);
}

bool anyDeparted() {
  for (const Departed& d : departed)
    if (d.valid) return true;
  return false;
}

// The host keeps the broadcast that took player p out of the game for p's machine.
void keep_departed(SLONG p) {
  Departed& d = departed[p];
  d.valid = false;
  if (ownPlayer() != hostPlayer() || last_pkt_size <= SLONG(sizeof(IPXHeader)) ||
      last_pkt_size > SLONG(sizeof d.pkt))
    return;
  std::memcpy(d.network, rows()[p].network, 4);
  std::memcpy(d.node, rows()[p].node, 6);
  d.turn = reinterpret_cast<const IPXHeader*>(last_pkt)->turn;
  d.size = last_pkt_size;
  std::memcpy(d.pkt, last_pkt, size_t(last_pkt_size));
  d.valid = true;
}

// A player who left in play asks again for the last piece this machine sent it (its copy was
// lost): the piece goes again from its backup, to the address the player had. Freeing its row had
// dropped such a request unanswered, and a machine that quit in a turn of band orders waited for
// an earlier player's list until its time ran out, ending its game as lost instead of as a quit.
void answer_left_player(const IPXHeader& h) {
  if (h.type != IPXT_REQUEST || h.player > 7) return;
  const LeftPlayer& l = leftPlayers[h.player];
  const IPXDatagramBackup& b = datagram_backup[h.player];
  if (!l.valid || !l.inPlay || std::memcmp(l.node, h.node, 6) != 0 || !b.valid || b.sequence != h.turn) return;
  sendBackupTo(h.player, l.network, l.node);
}

// A packet from outside the session's rows: the host answers a dropped player's machine still
// waiting for the broadcast of its last turn, any machine a player who left in play asking for
// the last piece it sent it, and nothing else.
void answer_departed(const IPXHeader& h) {
  answer_left_player(h);
  if (h.type != IPXT_TURN || h.player > 7 || ownPlayer() != hostPlayer()) return;
  const Departed& d = departed[h.player];
  if (!d.valid || h.turn != d.turn || std::memcmp(d.node, h.node, 6) != 0) return;
  send_departed(d);
}

// A new session, or none: the transfers' counters and the dropped players of the last one go.
void clearTransfers() {
  std::memset(departed, 0, sizeof departed);
  std::memset(leftPlayers, 0, sizeof leftPlayers);
  seats = 0;
  seatsKnown = false;
  handOverDue = false;
  std::memset(ipx_send_packet_count, 0, sizeof ipx_send_packet_count);
  std::memset(ipx_got_player_send_packet_count, 0, sizeof ipx_got_player_send_packet_count);
  std::memset(datagram_backup, 0, sizeof datagram_backup);
}

void send_old_player_datagram(SLONG p) {
  if (p < 0 || p > 7 || !datagram_backup[p].valid || !rowInUse(p)) return;
  sendBackupTo(p, rows()[p].network, rows()[p].node);
}

// Another machine asks again for the piece this one sent it last: its copy was lost. Only that
// piece goes again; a request for one not yet sent waits for its sender's next send.
void answer_piece_request(const IPXHeader& h) {
  const IPXDatagramBackup& b = datagram_backup[h.player];
  if (b.valid && b.sequence == h.turn) send_old_player_datagram(h.player);
}

void backup_old_player_datagram(SLONG p, ULONG sequence, const void* data, ULONG n) {
  datagram_backup[p].sequence = sequence;
  datagram_backup[p].size = n;
  datagram_backup[p].valid = 1;
  std::memcpy(datagram_backup[p].data, data, n);
}

void ipx_add_new_player(const IPXHeader& request) {
  player_loggon = 0;
  if (_IPXPlayerHeader.numPlayers >= _IPXPlayerHeader.maxPlayers) return;
  for (const IPXPlayerRow& r : _IPXPlayerHeader.rows)
    if (r.inUse == 1 && std::memcmp(r.node, request.node, 6) == 0) return;
  for (IPXPlayerRow& r : _IPXPlayerHeader.rows) {
    if (r.inUse == 1) continue;
    r.inUse = 1;
    std::memcpy(r.network, request.network, 4);
    std::memcpy(r.node, request.node, 6);
    std::memcpy(r.name, request.playerName, 16);
    terminate(r.name, 16);
    _IPXPlayerHeader.numPlayers += 1;
    return;
  }
}

// A join request for this session: the header check covers session name and game.
bool joinRequest(const IPXHeader& h) { return h.type == IPXT_JOIN && is_header_valid(h); }

// The host drops players that stayed silent past the time limit and tells the others with a
// drop notice of the turn being gathered: each remaining machine then ends the game naming them.
void host_drop_silent(const bool heard[8]) {
  UBYTE dropped[8] = {};
  for (SLONG p = 0; p < 8; ++p) {
    if (p == ownPlayer() || heard[p] || !rowInUse(p)) continue;
    setMissing(p);
    dropped[p] = 1;
    rows()[p] = IPXPlayerRow{};
    if (_IPXPlayerHeader.numPlayers) _IPXPlayerHeader.numPlayers -= 1;
  }
  for (int i = 0; i < 5; ++i) ipx_send_packet_to_all(dropped, sizeof dropped, IPXT_DROPPED);
}

// A member still waiting for the host's broadcast of the last turn keeps sending its packet of
// that turn. A host busy with something else (a block transfer) answers it with the broadcast
// again, so that the member can catch up with the turn that brought the others here.
void answer_lagging_member(const IPXHeader& h) {
  if (h.type == IPXT_TURN && ownPlayer() == hostPlayer() && h.turn == tmpl().turn) ipx_send_last_packet(h.player);
}

// Whether a table the host made at `turn` may give this machine row p: not when its player's leave
// or quit went round here in that turn or later (the table was made before the host carried it out),
// and never when it left while the game was played, when nobody takes a place left. A player who
// took a place left while the session was set up may still come from a table after the start (the
// one the host sends as the session closes): refused there, a member that had lost every table
// naming that player never had its row, and the first band order ended every machine's game.
bool rowMayComeBack(SLONG p, ULONG turn) {
  const LeftPlayer& l = leftPlayers[p];
  return !l.valid || (!l.inPlay && turn > l.turn);
}

// Whether row p, at `node`, may be given to this machine by what the host or a member sent at `turn`
// (a table, or a member's own packet): a row it lacks, that may come back, once the game is played
// of a player the start order named, at an address no row holds.
bool mayTakeRow(SLONG p, const UBYTE* node, ULONG turn) {
  const bool seated = _IPXHandler->state != 2 || !seatsKnown || ((seats >> p) & 1) != 0;
  return !rowInUse(p) && rowMayComeBack(p, turn) && seated && !isOwnNode(node) && !addressHeld(node);
}

// Row p as a table or a member's own packet gives it. A player who joins in the place of one who
// left is none of the players who left.
void takeRow(SLONG p, const IPXPlayerRow& r) {
  rows()[p] = r;
  terminate(rows()[p].name, 16);
  leftPlayers[p].valid = false;
}

// The rows a machine holds are the session's players as the orders its turns carried out left them:
// the joins every machine takes from the host's tables, the leaves and quits that go round alike.
// A table of the host only fills in rows this machine lacks: it never drops or renames a row held,
// and never gives back a row whose leave went round here before the table was made
// (rowMayComeBack). Once the game is played it gives only rows of the players the start order
// named, and never more than this machine lacks of the host's count: a table from the host's own
// address (a machine able to forge its source) right after a quit in play, while the count was
// still the last turn's, gave rows of players who never existed, and the next band order waited
// for them on every machine. `most` is how many rows it may give.
void fill_rows(const IPXSession& s, SLONG most) {
  SLONG given = 0;
  for (SLONG p = 0; p < 8 && given < most; ++p) {
    if (s.rows[p].inUse != 1 || !mayTakeRow(p, s.rows[p].node, s.header.turn)) continue;
    takeRow(p, s.rows[p]);
    ++given;
  }
}

// Takes a host's advertisement into the session table, only when newer than the one taken before:
// while the session is set up (state 1) every row it names that may be given; during play (the
// session closed to new players) only the rows of a machine that lost every table naming the last
// players to join before the session closed, which the host sends its members as it closes: the
// turns still went round through the host, but no block passed between such a machine and a player
// it lacked, and the first group order ended the game on every machine. It is taken only from the
// host's own address: the player number and node inside a packet are whatever its sender wrote,
// and a table claiming to be the host's from another machine gave this one rows the host never had.
void take_advert(UBYTE slot) {
  const UBYTE state = _IPXHandler->state;
  if (state != 1 && state != 2) return;
  if (state == 1 && ipx_refuse_open_tables) return;
  IPXSession s;
  std::memcpy(&s, _IPXHandler->slots[slot], sizeof s);
  if (!advertValid(s) || s.header.player != hostPlayer() || !fromMember(s.header) ||
      !sentFromRow(slot, hostPlayer()))
    return;
  sanitize(s);
  const bool newer = s.header.turn > advertTurnTaken ||
                     (s.header.turn == advertTurnTaken && s.numPlayers > advertPlayersTaken);
  if (!newer) return;
  // The table keeps this machine's own row where it is.
  if (ownRowIn(s) != SLONG(ownPlayer())) return;
  advertTurnTaken = s.header.turn;
  advertPlayersTaken = s.numPlayers;
  if (state == 2) {
    fill_rows(s, SLONG(_IPXPlayerHeader.numPlayers) - rowsHeld());
    return;
  }
  fill_rows(s, 8);
  // The count is the host's of the last turn, less the players stopped since; a row taken beyond
  // it joined after that turn.
  _IPXPlayerHeader.numPlayers = UBYTE(std::max<SLONG>(_IPXPlayerHeader.numPlayers, rowsHeld()));
  tmpl().count = _IPXPlayerHeader.numPlayers;
  _IPXPlayerHeader.maxPlayers = s.maxPlayers;
}

// The sender's own row, from the header of the packet in slot i, when this machine may take it:
// only from the address the header gives, as the launcher saw it sent.
bool take_senders_row(const IPXHeader& h, UBYTE slot) {
  if (!mayTakeRow(h.player, h.node, h.turn)) return false;
  const UBYTE* sender = slotSender(slot);
  if (sender && (std::memcmp(sender, h.network, 4) != 0 || std::memcmp(sender + 4, h.node, 6) != 0)) return false;
  IPXPlayerRow r{};
  std::memcpy(r.network, h.network, 4);
  std::memcpy(r.node, h.node, 6);
  std::memcpy(r.name, h.playerName, 16);
  r.inUse = 1;
  takeRow(h.player, r);
  return true;
}

// A host that took the session over from one who left may lack rows of its players: it lost every
// table naming them before the handover. Those players now send their turns to it, and it heard
// none of them: each waited in vain for its broadcasts and the game ended, while the new host set
// the game up alone. While it holds fewer rows than the session's count, a packet of the turn it
// gathers from a player whose row it lacks gives it that row, as a table would: only from the
// address the packet gives (never this machine's own or one already held), never a row whose leave
// went round here before that turn or while the game was played, and never a row of a player the
// start order did not name.
bool take_member_row(const IPXHeader& h, UBYTE slot) {
  if (h.type != IPXT_TURN || h.turn != tmpl().turn || h.player > 7) return false;
  if (SLONG(_IPXPlayerHeader.numPlayers) <= rowsHeld()) return false;
  return take_senders_row(h, slot);
}

// A member whose session a player took over from a host who left may lack its new host's row: one
// who joined in a place left below this machine's own, while this machine lost every table naming
// it. Its turns have nowhere to go (send_own_turn broadcasts them), and the new host's broadcast of
// the turn, or its table while the session is set up, gives it the row, as take_member_row does
// for a host: from the address the packet gives, and only a row it may take.
bool take_host_row(const IPXHeader& h, UBYTE slot) {
  if (h.player > 7 || h.player != hostPlayer() || rowInUse(h.player)) return false;
  const bool turn = h.type == IPXT_TURN && h.turn == tmpl().turn;
  const bool table = h.type == IPXT_ADVERT && !(_IPXHandler->state == 1 && ipx_refuse_open_tables);
  return (turn || table) && take_senders_row(h, slot);
}

SLONG ipx_get_players_packets(UBYTE* slots, SLONG size) {
  bool heard[8] = {};
  heard[ownPlayer()] = true;
  const SLONG start = net_rated_ticks();
  NetDeadline deadline;
  for (;;) {
    // A host short of rows waits for their players too (take_member_row).
    bool complete = rowsHeld() >= SLONG(_IPXPlayerHeader.numPlayers);
    for (SLONG p = 0; p < 8; ++p)
      if (rowInUse(p) && !heard[p]) complete = false;
    if (complete) return 1;
    if (deadline.Expired()) {
      host_drop_silent(heard);
      return Lq_NETWORK_GIVEN_UP;
    }
    poll();
    const bool gatheringLong = net_rated_ticks() - start > IPX_RESEND_TICKS;
    for (UBYTE i = 1; i < IPX_SLOTS; ++i) {
      if (!_IPXHandler->arrived[i]) continue;
      _IPXHandler->arrived[i] = 0;
      const IPXHeader& h = slotHeader(i);
      if (!is_header_valid(h)) continue;
      if (h.type == IPXT_JOIN) {
        if (!player_loggon) {
          _loggon_header = h;
          player_loggon = 1;
        }
        continue;
      }
      // A machine dropped at the turn that took it out may have lost that turn's broadcast: left
      // unanswered it would wait in vain and end its game naming the host.
      if (!fromMember(h) && !take_member_row(h, i)) {
        answer_departed(h);
        continue;
      }
      // The host's own number never counts: only a member's packet from its own node does.
      if (h.player == ownPlayer()) continue;
      if (h.type == IPXT_TURN) {
        if (h.turn == tmpl().turn) {
          if (!heard[h.player]) {
            std::memcpy(slots + size * h.player, slotData(i), size_t(size));
            heard[h.player] = true;
            deadline.Restart();
          }
        } else if (gatheringLong) {
          ipx_send_last_packet(h.player);
        }
      } else if (h.type == IPXT_REQUEST) {
        std::printf("SENDING DATAGRAM\n");
        std::fflush(stdout);
        send_old_player_datagram(h.player);
      }
    }
    ipx_update();
    if (run(_NetworkServiceFunction.SessionExchange) == Lq_NETWORK_GIVEN_UP) return Lq_NETWORK_GIVEN_UP;
  }
}

enum HostPacket { HP_NONE, HP_CAME, HP_DROPPED };

// Reads the host's broadcast of this turn; a drop notice of this turn means the host gave up on
// the players it names.
HostPacket ipx_get_host_packet(UBYTE* slots, SLONG bytes) {
  HostPacket result = HP_NONE;
  for (UBYTE i = 1; i < IPX_SLOTS; ++i) {
    if (!_IPXHandler->arrived[i]) continue;
    _IPXHandler->arrived[i] = 0;
    const IPXHeader& h = slotHeader(i);
    if (!is_header_valid(h)) continue;
    if (!fromMember(h) && !take_host_row(h, i)) {
      answer_departed(h);
      continue;
    }
    if (h.type == IPXT_REQUEST) {
      send_old_player_datagram(h.player);
      continue;
    }
    if (h.player != hostPlayer()) continue;
    if (h.type == IPXT_TURN && h.turn == tmpl().turn && result == HP_NONE) {
      std::memcpy(slots, slotData(i), size_t(bytes));
      UBYTE count = h.count > 8 ? 8 : h.count;
      tmpl().count = count;
      _IPXPlayerHeader.numPlayers = count;
      result = HP_CAME;
    } else if (h.type == IPXT_ADVERT) {
      take_advert(i);
    } else if (h.type == IPXT_DROPPED && h.turn == tmpl().turn) {
      // This machine itself dropped: from here, it is the host that did not hear it.
      const UBYTE* dropped = slotData(i);
      for (SLONG p = 0; p < 8; ++p)
        if (dropped[p] == 1 && rowInUse(p)) setMissing(p == ownPlayer() ? hostPlayer() : p);
      if (ipx_missing_player >= 0 && result == HP_NONE) result = HP_DROPPED;
    }
  }
  return result;
}

// The host's table sent as its session closed (ipx_shutdown_listeners) may come while this
// machine waits on a block, the game's first turns exchanging some: it is taken there too.
bool closingTable(const IPXHeader& h, UBYTE slot) {
  if (h.type != IPXT_ADVERT) return false;
  if (_IPXHandler->state == 2 && h.player == hostPlayer()) take_advert(slot);
  return true;
}

void clear_ipx_info() {
  std::memset(departed, 0, sizeof departed);
  handOverDue = false;
  _IPXHandler->state = 0;
  tmpl().type = 0;
  tmpl().turn = 0;
  _IPXPlayerHeader.numPlayers = 0;
  std::memset(_IPXPlayerHeader.rows, 0, sizeof _IPXPlayerHeader.rows);
  std::memset(tmpl().sessionName, 0, sizeof tmpl().sessionName);
}

// Waits for piece `sequence` of player p (a request every 100 ticks).
SLONG ipx_network_receive(SLONG p, UBYTE* buffer, ULONG n) {
  if (n == 0) return 0;
  const UBYTE own = ownPlayer();
  ULONG sequence = ++ipx_send_packet_count[own][p];
  auto request = [&] {
    ULONG keep = tmpl().turn;
    tmpl().turn = sequence;
    send_to_player(p, nullptr, 0, IPXT_REQUEST, IPXC_SEND_POLL);
    tmpl().turn = keep;
  };
  request();
  SLONG asked = net_rated_ticks();
  NetDeadline deadline;
  for (;;) {
    for (UBYTE i = 1; i < IPX_SLOTS; ++i) {
      if (!_IPXHandler->arrived[i]) continue;
      _IPXHandler->arrived[i] = 0;
      const IPXHeader& h = slotHeader(i);
      if (!is_header_valid(h)) continue;
      if (!fromMember(h)) {
        answer_departed(h);
        continue;
      }
      if (h.player == own) continue;
      if (closingTable(h, i)) continue;
      answer_lagging_member(h);
      // Several players' blocks of one turn go round one after the other, and a machine that lost
      // its copy of an earlier one still asks for it while this one already waits for the next:
      // left unanswered, it never has that block, the next sender waits for it in vain, and every
      // machine's wait runs out. The piece goes again from its backup, as the turn exchange does.
      if (h.type == IPXT_REQUEST) {
        answer_piece_request(h);
        continue;
      }
      if (h.type != IPXT_PIECE || h.player != p || h.turn != sequence) continue;
      std::memcpy(buffer, slotData(i), n);
      return 0;
    }
    if (deadline.Expired() || !rowInUse(p)) {
      setMissing(p);
      return Lq_NETWORK_GIVEN_UP;
    }
    if (run(_NetworkServiceFunction.SessionExchange) == Lq_NETWORK_GIVEN_UP) return Lq_NETWORK_GIVEN_UP;
    if (net_rated_ticks() - asked > IPX_RESEND_TICKS) {
      request();
      asked = net_rated_ticks();
    } else {
      poll();
    }
  }
}

void adopt(SLONG r, ULONG sequence) {
  if (!ipx_got_player_send_packet_count[r]) {
    ipx_send_packet_count[r][r] = sequence;
    ipx_got_player_send_packet_count[r] = 1;
  }
}

// Sends one piece in answer to the receivers' requests.
SLONG ipx_network_send(UWORD to, const UBYTE* data, ULONG n) {
  if (n == 0) return 0;
  const UBYTE own = ownPlayer();
  SLONG others = 0;
  for (SLONG p = 0; p < 8; ++p)
    if (rowInUse(p) && p != own) ++others;
  for (SLONG p = 0; p < 8; ++p) {
    bool dest = to == Lq_NETWORK_ALL_PLAYERS ? (rowInUse(p) && p != own) : p == to;
    if (dest && ipx_got_player_send_packet_count[p]) ipx_send_packet_count[p][p] += 1;
  }
  bool ready[8] = {};
  SLONG readyCount = 0;
  NetDeadline deadline;
  for (;;) {
    poll();
    for (UBYTE i = 1; i < IPX_SLOTS; ++i) {
      if (!_IPXHandler->arrived[i]) continue;
      _IPXHandler->arrived[i] = 0;
      const IPXHeader& h = slotHeader(i);
      if (!is_header_valid(h)) continue;
      if (!fromMember(h)) {
        answer_departed(h);
        continue;
      }
      if (h.player == own) continue;
      if (closingTable(h, i)) continue;
      answer_lagging_member(h);
      if (h.type != IPXT_REQUEST) continue;
      const SLONG r = h.player;
      if (to != Lq_NETWORK_ALL_PLAYERS && r == to) {
        adopt(r, h.turn);
        if (h.turn == ipx_send_packet_count[r][r]) {
          ULONG keep = tmpl().turn;
          tmpl().turn = ipx_send_packet_count[r][r];
          send_to_player(r, data, n, IPXT_PIECE, IPXC_SEND);
          tmpl().turn = keep;
          backup_old_player_datagram(r, ipx_send_packet_count[r][r], data, n);
          return 1;
        }
        std::printf("SENT\n");
        std::fflush(stdout);
        send_old_player_datagram(r);
      } else if (to == Lq_NETWORK_ALL_PLAYERS) {
        adopt(r, h.turn);
        if (h.turn == ipx_send_packet_count[r][r]) {
          if (!ready[r]) {
            ready[r] = true;
            ++readyCount;
            deadline.Restart();
          }
          if (readyCount >= others) {
            fillSlot0(IPXT_PIECE, data, n);
            _IPXHandler->rowCount = fillSendRows(true);
            CallIPX(IPXC_SEND_ROWS_COUNTED);
            for (SLONG p = 0; p < 8; ++p)
              if (rowInUse(p) && p != own) backup_old_player_datagram(p, ipx_send_packet_count[p][p], data, n);
            return 1;
          }
        } else {
          std::printf("SENT\n");
          std::fflush(stdout);
          send_old_player_datagram(r);
        }
      } else {
        std::printf("SENT\n");
        std::fflush(stdout);
        send_old_player_datagram(r);
      }
    }
    if (deadline.Expired()) {
      if (to == Lq_NETWORK_ALL_PLAYERS) {
        for (SLONG p = 0; p < 8; ++p)
          if (rowInUse(p) && p != own && !ready[p]) setMissing(p);
      } else {
        setMissing(to);
      }
      return Lq_NETWORK_GIVEN_UP;
    }
    if (run(_NetworkServiceFunction.SessionExchange) == Lq_NETWORK_GIVEN_UP) return Lq_NETWORK_GIVEN_UP;
  }
}

}  // namespace

bool ipx_set_block(void* address) {
  if (!address || !pc::memContains(address)) return false;
  const uint32_t linear = pc::memLinear(address);
  // The whole block lies in conventional memory, and its handler is one the launcher can hold.
  if (linear == 0 || linear + sizeof(IPXServiceBlock) > pc::kConventionalEnd) return false;
  uint16_t segment = 0, selector = 0, largest = 0;
  if (!pc::dosAllocParagraphs(4, segment, selector, largest)) return false;
  callStruct = uint32_t(segment) * 16u;
  _IPXHandler = static_cast<IPXServiceBlock*>(address);
  advertClockStarted = false;
  return true;
}

void ipx_clear_session_record(UWORD gameId) {
  std::memset(&_IPXPlayerHeader, 0, sizeof _IPXPlayerHeader);
  tmpl().gameId = gameId;
  last_pkt_size = 0;
  player_loggon = 0;
  ipx_missing_player = -1;
  advertTurnTaken = 0;
  advertPlayersTaken = 0;
  clearTransfers();
}

SLONG ipx_session_list(IPXSession* buffer, SLONG limit) {
  if (!_IPXHandler || inSession()) return -1;
  poll();
  SLONG stored = 0;
  for (UBYTE i = 1; i < IPX_SLOTS; ++i) {
    if (!_IPXHandler->arrived[i]) continue;
    _IPXHandler->arrived[i] = 0;
    const IPXHeader& h = slotHeader(i);
    if (!magicOk(h) || h.gameId != tmpl().gameId || h.type != IPXT_ADVERT) continue;
    IPXSession s;
    std::memcpy(&s, _IPXHandler->slots[i], sizeof s);
    // This machine's own address is no host it could join.
    if (!advertValid(s) || isOwnNode(s.header.node)) continue;
    sanitize(s);
    SLONG k = 0;
    while (k < stored && std::memcmp(buffer[k].header.node, s.header.node, 6) != 0) ++k;
    if (k < stored) {
      buffer[k] = s;
    } else if (stored < limit) {
      buffer[stored++] = s;
    } else {
      break;
    }
  }
  return stored;
}

SLONG ipx_create_session(CBYTE* sessionName, const CBYTE* playerName) {
  if (!_IPXHandler || inSession()) return -1;
  // The name travels in 8 bytes with its terminator. It is cut before the search, so that the
  // search looks for the very name the session will carry and no second session takes it.
  sessionName[7] = 0;
  const SLONG start = net_rated_ticks();
  while (net_rated_ticks() - start <= 300) {
    poll();
    for (UBYTE i = 1; i < IPX_SLOTS; ++i) {
      if (!_IPXHandler->arrived[i]) continue;
      _IPXHandler->arrived[i] = 0;
      const IPXHeader& h = slotHeader(i);
      if (h.gameId == tmpl().gameId && sameName(h.sessionName, sessionName, 8)) return -1;
    }
    if (run(_NetworkServiceFunction.SessionCreate) == Lq_NETWORK_GIVEN_UP) return Lq_NETWORK_GIVEN_UP;
  }
  std::memset(_IPXHandler->ownName, 0, sizeof _IPXHandler->ownName);
  std::strncpy(_IPXHandler->ownName, playerName, 15);
  tmpl().magic[0] = 'Q';
  tmpl().magic[1] = 'Z';
  tmpl().type = IPXT_ADVERT;
  std::memcpy(tmpl().node, _IPXHandler->ownNode, 6);
  std::memcpy(tmpl().network, _IPXHandler->ownNetwork, 4);
  _IPXHandler->ownInUse = 1;
  std::memset(tmpl().sessionName, 0, 8);
  std::strncpy(tmpl().sessionName, sessionName, 7);
  std::memcpy(&rows()[0], _IPXHandler->ownNetwork, sizeof(IPXPlayerRow));
  std::memcpy(tmpl().playerName, _IPXHandler->ownName, 16);
  clearTransfers();
  _IPXHandler->state = 1;
  _IPXHandler->ownPlayer = 0;
  _IPXHandler->hostPlayer = 0;
  // The creator is its session's player 0, whatever session it was in before: a machine that had
  // joined another as player 2, left it and created its own still answered 2, its screen made it
  // player and host 2 of its seats and every advertisement named row 2, which is free, as the
  // host's, so that no machine could list or join the session, and its Leave stopped a row not its
  // own, which left it in the session for the rest of the run.
  tmpl().player = 0;
  player_loggon = 0;
  advertTurnTaken = 0;
  advertPlayersTaken = 0;
  _IPXPlayerHeader.numPlayers = 1;
  if (_IPXPlayerHeader.maxPlayers < 1) _IPXPlayerHeader.maxPlayers = 1;
  if (_IPXPlayerHeader.maxPlayers > 8) _IPXPlayerHeader.maxPlayers = 8;
  tmpl().turn = 0;
  last_pkt_size = 0;
  ipx_missing_player = -1;
  return 1;
}

SLONG ipx_join_session(IPXSession* work, const CBYTE* playerName) {
  if (!_IPXHandler || inSession()) return -1;
  // A host at this machine's own address has gone: the address is this machine's now.
  if (isOwnNode(work->header.node)) return -1;
  IPXHeader request{};
  request.magic[0] = 'Q';
  request.magic[1] = 'Z';
  request.type = IPXT_JOIN;
  std::memcpy(request.node, _IPXHandler->ownNode, 6);
  std::memcpy(request.network, _IPXHandler->ownNetwork, 4);
  std::strncpy(request.playerName, playerName, 15);
  std::memcpy(request.sessionName, work->header.sessionName, 7);
  request.gameId = tmpl().gameId;
  // The host answers with its next advertisement, sent every IPX_RESEND_TICKS of its own clock.
  // The request is given five seconds of real time (less when the network time limit is
  // shorter), so that a host slowed down by a loaded machine is still heard; counted in ticks of
  // this machine's clock, a fast joiner would give up before a slow host had answered.
  NetDeadline answer(std::min<SLONG>(IPX_JOIN_WAIT_MS, net_time_limit_ms()));
  SLONG row = -1;
  IPXSession advert;
  while (row < 0 && !answer.Expired()) {
    std::memcpy(_IPXHandler->slots[0], &request, sizeof request);
    _IPXHandler->length = sizeof request;
    std::memcpy(_IPXHandler->destNode, work->header.node, 6);
    std::memcpy(_IPXHandler->destNetwork, work->header.network, 4);
    CallIPX(IPXC_SEND);
    poll();
    for (UBYTE i = 1; i < IPX_SLOTS && row < 0; ++i) {
      if (!_IPXHandler->arrived[i]) continue;
      _IPXHandler->arrived[i] = 0;
      const IPXHeader& h = slotHeader(i);
      if (!magicOk(h) || h.type != IPXT_ADVERT || h.gameId != tmpl().gameId ||
          !sameName(h.sessionName, request.sessionName, 8))
        continue;
      std::memcpy(&advert, _IPXHandler->slots[i], sizeof advert);
      if (!advertValid(advert)) continue;
      sanitize(advert);
      const SLONG mine = ownRowIn(advert);
      if (mine >= 0) row = mine;
    }
    if (row < 0 && run(_NetworkServiceFunction.SessionJoin) == Lq_NETWORK_GIVEN_UP) return Lq_NETWORK_GIVEN_UP;
  }
  if (row < 0) return -1;
  tmpl().magic[0] = 'Q';
  tmpl().magic[1] = 'Z';
  tmpl().type = 0;
  std::memcpy(tmpl().node, _IPXHandler->ownNode, 6);
  std::memcpy(tmpl().network, _IPXHandler->ownNetwork, 4);
  tmpl().player = UBYTE(row);
  std::memset(tmpl().playerName, 0, 16);
  std::strncpy(tmpl().playerName, playerName, 15);
  std::memcpy(tmpl().sessionName, advert.header.sessionName, 8);
  _IPXHandler->ownPlayer = UBYTE(row);
  _IPXHandler->state = 1;
  _IPXHandler->hostPlayer = advert.header.player;
  _IPXPlayerHeader.numPlayers = advert.numPlayers;
  _IPXPlayerHeader.maxPlayers = advert.maxPlayers;
  tmpl().turn = advert.header.turn;
  tmpl().count = advert.numPlayers;
  std::memcpy(_IPXPlayerHeader.rows, advert.rows, sizeof advert.rows);
  advertTurnTaken = advert.header.turn;
  advertPlayersTaken = advert.numPlayers;
  clearTransfers();
  last_pkt_size = 0;
  ipx_missing_player = -1;
  return 1;
}

// Slot 0 holds the session's advertisement: its table behind the header, with the players counted.
void fillAdvertSlot0() {
  tmpl().type = IPXT_ADVERT;
  tmpl().count = _IPXPlayerHeader.numPlayers;
  std::memcpy(_IPXHandler->slots[0], &_IPXPlayerHeader, sizeof _IPXPlayerHeader);
  _IPXHandler->length = sizeof _IPXPlayerHeader;
}

void ipx_update() {
  if (!_IPXHandler || _IPXHandler->state != 1 || ownPlayer() != hostPlayer()) return;
  const SLONG now = net_rated_ticks();
  // The clock runs from the first call of the program on (a block set anew is a new program's):
  // a session created later advertises at once when the last advertisement is long past.
  if (!advertClockStarted) {
    advertClockStarted = true;
    advertClock = now;
  }
  if (now - advertClock > IPX_RESEND_TICKS) {
    advertClock = now;
    fillAdvertSlot0();
    CallIPX(IPXC_BROADCAST);
  }
  if (_IPXPlayerHeader.numPlayers == 1) {
    poll();
    for (UBYTE i = 1; i < IPX_SLOTS && _IPXPlayerHeader.numPlayers < 8; ++i) {
      if (!_IPXHandler->arrived[i]) continue;
      _IPXHandler->arrived[i] = 0;
      if (joinRequest(slotHeader(i))) ipx_add_new_player(slotHeader(i));
    }
  } else if (player_loggon) {
    ipx_add_new_player(_loggon_header);
  }
}

// This machine's packet of the turn, to its host; to every machine on the network while it lacks
// the host's row, where the host alone takes it (take_host_row then gives the row).
static void send_own_turn(const UBYTE* data, SLONG size, UWORD command) {
  if (rowInUse(hostPlayer())) {
    send_to_player(hostPlayer(), data, ULONG(size), IPXT_TURN, command);
    return;
  }
  fillSlot0(IPXT_TURN, data, ULONG(size));
  CallIPX(IPXC_BROADCAST);
  if (command == IPXC_SEND_POLL) poll();
}

SLONG ipx_exchange_packets(void* slotsIn, SLONG size) {
  if (!_IPXHandler) return -1;
  // A turn of eight slots travels in slot 0 behind the header.
  if (size < 1 || size > IPX_MAX_TURN_SIZE) return -1;
  UBYTE* slots = static_cast<UBYTE*>(slotsIn);
  if (!inSession() || _IPXPlayerHeader.numPlayers <= 1) {
    ipx_update();
    return 1;
  }
  ipx_missing_player = -1;
  ipx_missing_name[0] = 0;
  SLONG result = 1;
  if (ownPlayer() == hostPlayer()) {
    tmpl().turn += 1;
    result = ipx_get_players_packets(slots, size);
    if (result == 1) {
      tmpl().count = _IPXPlayerHeader.numPlayers;
      ipx_send_packet_to_all(slots, ULONG(8 * size), IPXT_TURN);
      std::memcpy(last_pkt, &tmpl(), sizeof(IPXHeader));
      std::memcpy(last_pkt + sizeof(IPXHeader), slots, size_t(8 * size));
      last_pkt_size = SLONG(sizeof(IPXHeader) + 8 * size);
    }
  } else {
    const SLONG host = hostPlayer();
    send_own_turn(slots + size * ownPlayer(), size, IPXC_SEND_POLL);
    SLONG sent = net_rated_ticks();
    NetDeadline deadline(net_time_limit_ms() + net_time_limit_ms() / 2);  // the host's limit comes first
    for (;;) {
      HostPacket got = ipx_get_host_packet(slots, 8 * size);
      if (got == HP_CAME) break;
      if (got == HP_DROPPED) {
        result = Lq_NETWORK_GIVEN_UP;
        break;
      }
      if (deadline.Expired()) {
        setMissing(host);
        result = Lq_NETWORK_GIVEN_UP;
        break;
      }
      if (net_rated_ticks() - sent > IPX_RESEND_TICKS) {
        send_own_turn(slots + size * ownPlayer(), size, IPXC_SEND);
        sent = net_rated_ticks();
      } else {
        poll();
      }
      if (run(_NetworkServiceFunction.SessionExchange) == Lq_NETWORK_GIVEN_UP) {
        result = Lq_NETWORK_GIVEN_UP;
        break;
      }
    }
    if (result == 1) tmpl().turn += 1;
  }
  ipx_update();
  return result;
}

// The host has left: the first player seated follows it (the first row in use while the game has
// not told the seats), the same player on every machine. A member's rows are those of the tables it
// took and may lack a player who joined in a place left below its own; the first row it held then
// made it host in its own eyes while everyone else took the joiner as host, each gathered the turns
// alone, and every game ended. The new host steps its turn back by one, and adds it back when it
// gathers the next turn.
static void hand_over() {
  handOverDue = false;
  SLONG next = -1;
  for (SLONG p = 0; p < 8 && next < 0; ++p)
    if (seatsKnown ? ((seats >> p) & 1) != 0 : rowInUse(p)) next = p;
  if (next < 0) return;
  _IPXHandler->hostPlayer = UBYTE(next);
  last_pkt_size = 0;
  if (next == ownPlayer() && tmpl().turn != 0) tmpl().turn -= 1;
}

void ipx_stop_network(SLONG player) {
  if (!_IPXHandler || player < 0 || player > 7) return;
  if (player == ownPlayer()) {
    // A host leaving sends its last broadcast again for a while, so that every player can finish
    // the last turn; also to the machines it dropped before that may still wait for theirs, or
    // they would wait in vain once it has gone.
    if (ownPlayer() == hostPlayer() && (_IPXPlayerHeader.numPlayers > 1 || anyDeparted())) {
      const SLONG start = net_rated_ticks();
      NetDeadline deadline;
      while (net_rated_ticks() - start <= 500 && !deadline.Expired()) {
        for (SLONG p = 0; p < 8; ++p) ipx_send_last_packet(p);
        for (const Departed& d : departed)
          if (d.valid) send_departed(d);
      }
    }
    clear_ipx_info();
    return;
  }
  if (!inSession()) return;
  // A player already gone has nothing left to stop: counting it out again would take a player
  // who is still here off the session's count.
  const bool held = rowInUse(player);
  LeftPlayer& l = leftPlayers[player];
  if (!held && l.valid) return;
  l.valid = true;
  l.inPlay = _IPXHandler->state == 2;
  l.turn = ordersTurn();
  std::memcpy(l.network, rows()[player].network, 4);
  std::memcpy(l.node, rows()[player].node, 6);
  if (held) {
    // Dropped here, its machine may still lack the broadcast of its last turn: the host keeps it.
    keep_departed(player);
    ipx_got_player_send_packet_count[player] = 0;
    ipx_send_packet_count[player][player] = 0;
    ipx_send_packet_count[ownPlayer()][player] = 0;
    if (_IPXPlayerHeader.numPlayers != 0) {
      _IPXPlayerHeader.numPlayers -= 1;
      rows()[player] = IPXPlayerRow{};
    }
  } else if (SLONG(_IPXPlayerHeader.numPlayers) > rowsHeld()) {
    // One of the players whose rows this machine lacked: the count no longer holds it.
    _IPXPlayerHeader.numPlayers -= 1;
  }
  seats = UBYTE(seats & ~(1 << player));
  if (player != hostPlayer()) return;
  // While the session is set up, the player who follows is chosen once every order of the turn has
  // gone round (ipx_set_seats): a joiner seats the players its join answer names before their join
  // orders go round, so that before the end of the turn two joiners let in together each saw the
  // other as the first seated.
  if (_IPXHandler->state == 1 && seatsKnown) {
    handOverDue = true;
    return;
  }
  hand_over();
}

void ipx_shutdown_listeners() {
  if (!_IPXHandler || _IPXHandler->state != 1) return;
  _IPXHandler->state = 2;
  // The game starts with the players the start order named, and so does the session. A host alone
  // lets a joiner in as it exchanges a turn, before it carries out that turn's orders: when they
  // held its own start order, the game started without the joiner, whose row stayed. The joiner
  // then took the table sent below as its join answer and came in after the start, seated nowhere,
  // and the host's turns waited for it. Such a row, of a player who never sat in the session, goes;
  // its machine never heard its row and its join runs out.
  if (seatsKnown) {
    for (SLONG p = 0; p < 8; ++p) {
      if (!rowInUse(p) || p == ownPlayer() || ((seats >> p) & 1) != 0) continue;
      rows()[p] = IPXPlayerRow{};
      if (_IPXPlayerHeader.numPlayers) _IPXPlayerHeader.numPlayers -= 1;
    }
    tmpl().count = _IPXPlayerHeader.numPlayers;
  }
  // The last advertisements, which the latest joiner's row first went out in, may all have been
  // lost on their way to a member: the host sends its table to every member as the session
  // closes, a few times, since no answer comes back (see take_advert).
  if (ownPlayer() != hostPlayer() || _IPXPlayerHeader.numPlayers <= 1) return;
  for (int i = 0; i < IPX_CLOSING_TABLES; ++i) {
    fillAdvertSlot0();
    // The rows share their bytes with slot 1, which the handler leaves alone when sending.
    _IPXHandler->rowCount = fillSendRows(false);
    CallIPX(IPXC_SEND_ROWS);
  }
}

void ipx_set_seats(UBYTE seated) {
  if (!inSession()) return;
  seats = seated;
  seatsKnown = true;
  if (handOverDue) hand_over();
}

void ipx_openup_listeners() {
  if (!_IPXHandler || _IPXHandler->state != 2) return;
  _IPXHandler->state = 1;
}

SLONG ipx_get_player_number() { return inSession() ? tmpl().player : -1; }
SLONG ipx_get_host_player_number() { return inSession() ? hostPlayer() : -1; }

SLONG ipx_get_player_name(CBYTE* buffer16, SLONG player) {
  if (player < 0 || player > 7 || !inSession() || !rowInUse(player)) return -1;
  std::memcpy(buffer16, rows()[player].name, 16);
  buffer16[15] = 0;
  return 1;
}

SLONG ipx_send_packet_to_player_wait(UWORD player, const void* data, ULONG size) {
  if (size == 0) return 1;
  if (!_IPXHandler) return -1;
  if (player == Lq_NETWORK_ALL_PLAYERS && inSession()) {
    // A broadcast in a session of one (a host before anyone joined, or alone) has nobody to
    // wait for: it is delivered at once.
    bool others = false;
    for (SLONG p = 0; p < 8; ++p) others = others || (rowInUse(p) && p != ownPlayer());
    if (!others) return 1;
  }
  if (tmpl().count == 0) return -1;
  if (player > 7 && player != Lq_NETWORK_ALL_PLAYERS) return -1;
  if (player == ownPlayer()) return -1;
  if (player != Lq_NETWORK_ALL_PLAYERS && !rowInUse(player)) return -1;
  ipx_missing_player = -1;
  const UBYTE* d = static_cast<const UBYTE*>(data);
  for (ULONG at = 0; at < size; at += IPX_PIECE_SIZE) {
    ULONG n = size - at < IPX_PIECE_SIZE ? size - at : IPX_PIECE_SIZE;
    if (ipx_network_send(player, d + at, n) == Lq_NETWORK_GIVEN_UP) return Lq_NETWORK_GIVEN_UP;
  }
  return 1;
}

SLONG ipx_receive_packet_from_player_wait(UWORD player, void* buffer, ULONG size) {
  if (size == 0) return 1;
  if (!_IPXHandler || tmpl().count == 0 || player > 7 || player == ownPlayer() || !rowInUse(player)) return -1;
  ipx_missing_player = -1;
  UBYTE* b = static_cast<UBYTE*>(buffer);
  for (ULONG at = 0; at < size; at += IPX_PIECE_SIZE) {
    ULONG n = size - at < IPX_PIECE_SIZE ? size - at : IPX_PIECE_SIZE;
    if (ipx_network_receive(player, b + at, n) == Lq_NETWORK_GIVEN_UP) return Lq_NETWORK_GIVEN_UP;
  }
  return 1;
}

SLONG ipx_send_packet_to_player_nowait(UWORD player, const void* data, ULONG size) {
  if (!_IPXHandler || player > 7 || !rowInUse(player) || size > IPX_PIECE_SIZE) return -1;
  return send_to_player(player, data, size, IPXT_PIECE, IPXC_SEND);
}

SLONG ipx_receive_packet_from_player_nowait(UWORD player, void* buffer, ULONG size) {
  if (!_IPXHandler || size > IPX_PIECE_SIZE) return 0;
  for (UBYTE i = 1; i < IPX_SLOTS; ++i) {
    if (!_IPXHandler->arrived[i]) continue;
    _IPXHandler->arrived[i] = 0;
    const IPXHeader& h = slotHeader(i);
    if (h.type != IPXT_PIECE || !is_header_valid(h) || !fromMember(h) || h.player != player) continue;
    std::memcpy(buffer, slotData(i), size);
    return 1;
  }
  return 0;
}
