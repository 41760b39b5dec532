// The IPX back end: sessions with one host, the host-relayed turn exchange and reliable block
// transfers, all through the launcher's service block and its real-mode handler.
#pragma once
#include <cstddef>

#include "LIBRARY7/GENERAL/lqtypes.h"
#include "launcher/ipxblock.h"

#pragma pack(push, 1)
// The 45-byte header of every packet this back end sends.
struct IPXHeader {
  CBYTE magic[2];  // "QZ"
  UWORD gameId;
  CBYTE sessionName[8];
  CBYTE playerName[16];
  UBYTE node[6];
  UBYTE network[4];
  ULONG turn;  // turn number (types 1, 3) or piece sequence number (types 4, 5)
  UBYTE type;
  UBYTE player;
  UBYTE count;
};
static_assert(sizeof(IPXHeader) == 45);
static_assert(offsetof(IPXHeader, turn) == 38);

struct IPXPlayerRow {
  UBYTE network[4];
  UBYTE node[6];
  CBYTE name[16];
  UWORD inUse;
};
static_assert(sizeof(IPXPlayerRow) == 28);

// The session record, laid out as an advertisement.
struct IPXSession {
  IPXHeader header;
  IPXPlayerRow rows[8];
  UBYTE numPlayers;
  UBYTE maxPlayers;
};
static_assert(sizeof(IPXSession) == 271);

struct IPXDatagramBackup {
  ULONG sequence;
  ULONG size;
  UWORD valid;
  UBYTE data[540];
};
#pragma pack(pop)

// A drop notice (type 6) goes from the host to the remaining players when it gave up on silent
// ones: `turn` is the turn being gathered, and eight bytes follow, 1 for each dropped player.
enum : UBYTE { IPXT_ADVERT = 1, IPXT_JOIN = 2, IPXT_TURN = 3, IPXT_PIECE = 4, IPXT_REQUEST = 5, IPXT_DROPPED = 6 };

constexpr ULONG IPX_PIECE_SIZE = 400;
constexpr SLONG IPX_MAX_TURN_SIZE = 61;  // 45 + 8 x 61 fits slot 0
constexpr SLONG IPX_RESEND_TICKS = 100;
// The copies of its table a host sends each member as its session closes to new players.
constexpr int IPX_CLOSING_TABLES = 8;
// How long a join request waits for the host's advertisement naming this machine, in milliseconds.
constexpr SLONG IPX_JOIN_WAIT_MS = 5000;

extern IPXServiceBlock* _IPXHandler;
extern IPXSession _IPXPlayerHeader;
extern SLONG last_pkt_size;

// Records the block; false (nothing recorded) unless it lies whole in conventional memory.
bool ipx_set_block(void* address);
void ipx_clear_session_record(UWORD gameId);

SLONG ipx_create_session(CBYTE* sessionName, const CBYTE* playerName);
SLONG ipx_join_session(IPXSession* work, const CBYTE* playerName);
SLONG ipx_session_list(IPXSession* buffer, SLONG limit);
void ipx_update();
SLONG ipx_exchange_packets(void* slots, SLONG size);
void ipx_stop_network(SLONG player);
void ipx_shutdown_listeners();
void ipx_openup_listeners();
// The players in the session as this machine's turns left them, a bit per player, told by the game
// as it enters the session, at the end of every turn of the set-up and at the start: a host who
// leaves is followed by the first of them, and from the start on a table of the host gives this
// machine only rows of theirs that it lacks.
void ipx_set_seats(UBYTE seats);
SLONG ipx_get_player_number();
SLONG ipx_get_host_player_number();
SLONG ipx_get_player_name(CBYTE* buffer16, SLONG player);
SLONG ipx_send_packet_to_player_wait(UWORD player, const void* data, ULONG size);
SLONG ipx_receive_packet_from_player_wait(UWORD player, void* buffer, ULONG size);
SLONG ipx_send_packet_to_player_nowait(UWORD player, const void* data, ULONG size);
SLONG ipx_receive_packet_from_player_nowait(UWORD player, void* buffer, ULONG size);

// The player whose silence ended the last wait (-1: none), and its name as it was then.
extern SLONG ipx_missing_player;
extern CBYTE ipx_missing_name[16];

// A testing aid: while its session is set up (open to new players) this machine takes none of its
// host's tables, as if every one of them were lost after the host's answer to its join.
extern bool ipx_refuse_open_tables;
