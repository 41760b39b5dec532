// The network library's front end: one `LqNetwork` interface over the IPX back end (sessions on
// the launcher's service block) and the serial back end, chosen by the service started last.
// Results: 1 success, -1 failure or an operation the current link lacks, -7 given up (by a
// wait call-back or because a peer stayed silent past the network time limit).
#pragma once
#include <cstddef>
#include <type_traits>

#include "LIBRARY7/GENERAL/lqtypes.h"

constexpr SLONG Lq_NETWORK_GIVEN_UP = -7;
constexpr UWORD Lq_NETWORK_ALL_PLAYERS = 0xFFFF;
constexpr SLONG Lq_NETWORK_MAX_PLAYERS = 8;

enum : UWORD { NST_NONE = 0, NST_IPX = 1, NST_COM1 = 2, NST_COM2 = 3, NST_COM3 = 4, NST_COM4 = 5 };

struct TqNetworkService {
  void* Id;  // the running service's handle (session record or serial device)
  UWORD GameId;
  UWORD Type;
  UWORD Flags;
};

#pragma pack(push, 1)
struct TqNetworkSession {
  SWORD Id;
  ULONG GameId;
  CBYTE Name[8];
  SWORD HostPlayerNumber;
  SWORD MaxPlayers;
  SWORD Flags;
  UBYTE Reserved[20];  // 0-3 the host's network number, 4-9 its node address
};
static_assert(sizeof(TqNetworkSession) == 40);

struct TqNetworkPlayer {
  SWORD Id;  // 1 when the row is in use
  ULONG PlayerNumber;
  CBYTE Name[16];
};
static_assert(sizeof(TqNetworkPlayer) == 22);

struct TqNetworkSessionList {
  TqNetworkSession Session;
  TqNetworkPlayer Player[8];
  SWORD NumberOfPlayers;
};
#pragma pack(pop)

// A wait call-back, run while a session is created or joined, while an exchange or a transfer
// waits and while a modem command waits for its answer; -7 from it makes the waiting create, join
// or serial exchange give up. It is written without arguments or taking the process clock: the
// serial back end passes the clock value (ticks of 1/100 s) of the pass that calls it; the IPX back
// end passes none, and a call-back that takes the clock is then given 0.
class TqNetworkFunction {
 public:
  using Plain = SLONG (*)();
  using Clocked = SLONG (*)(SLONG clock);
  constexpr TqNetworkFunction() = default;
  constexpr TqNetworkFunction(std::nullptr_t) {}
  constexpr TqNetworkFunction(Plain f) : plain_(f) {}
  constexpr TqNetworkFunction(Clocked f) : clocked_(f) {}
  // A lambda without captures, of either form.
  template <class F>
    requires std::is_class_v<F> && std::is_convertible_v<F, Plain>
  constexpr TqNetworkFunction(F f) : plain_(f) {}
  template <class F>
    requires std::is_class_v<F> && std::is_convertible_v<F, Clocked>
  constexpr TqNetworkFunction(F f) : clocked_(f) {}

  constexpr explicit operator bool() const { return plain_ || clocked_; }
  friend constexpr bool operator==(const TqNetworkFunction& f, std::nullptr_t) { return !f; }
  // The call-back's result; 0 when none is set.
  SLONG operator()(SLONG clock) const { return plain_ ? plain_() : clocked_ ? clocked_(clock) : 0; }
  SLONG operator()() const { return (*this)(0); }

 private:
  Plain plain_ = nullptr;
  Clocked clocked_ = nullptr;
};
struct NetworkServiceFunction {
  TqNetworkFunction SessionCreate, SessionJoin, SessionExchange, Init, Dial, Answer, HangUp, Current;
};
extern NetworkServiceFunction _NetworkServiceFunction;
extern TqNetworkService Network_Service_List[6];
extern TqNetworkService NetworkServicePtr;

SLONG LqNetworkServiceList();
SLONG LqNetworkServiceStart(const TqNetworkService* service);
SLONG LqNetworkSetupIPXAddress(void* address);
SLONG LqNetworkSessionList(TqNetworkSessionList* list, SLONG n);
SLONG LqNetworkSessionCreate(TqNetworkSession* session, const CBYTE* playerName);
SLONG LqNetworkSessionJoin(TqNetworkSession* session, const CBYTE* playerName);
SLONG LqNetworkExchange(void* packets, SLONG size);
SLONG LqNetworkSessionStop(SLONG player);
SLONG LqNetworkReset();
SLONG LqNetworkSessionActive();
SLONG LqNetworkShutDownListeners();
SLONG LqNetworkOpenUpListeners();
SLONG LqNetworkHostPlayerNumber();
SLONG LqNetworkPlayerNumber();
SLONG LqNetworkSessionNumberPlayers();
SLONG LqNetworkSend(UWORD to, void* data, ULONG size);
SLONG LqNetworkReceive(UWORD from, void* data, ULONG size);
SLONG LqNetworkMessageSend(UWORD to, void* data, ULONG size);
SLONG LqNetworkMessageReceive(UWORD from, void* data, ULONG size);
SLONG LqNetworkSendNoWait(UWORD to, void* data, ULONG size);
SLONG LqNetworkReceiveNoWait(UWORD from, void* data, ULONG size);
SLONG LqNetworkInit();
SLONG LqNetworkDial(const CBYTE* number);
SLONG LqNetworkAnswer();
SLONG LqNetworkHangUp();
SLONG LqNetworkReadConfig(const CBYTE* fileName);
SLONG LqNetworkSetBaud(SLONG bitsPerSecond);
SLONG LqNetworkUpdate();
SLONG LqNetworkSetSessionCreateFunction(TqNetworkFunction f);
SLONG LqNetworkSetSessionJoinFunction(TqNetworkFunction f);
SLONG LqNetworkSetSessionExchangeFunction(TqNetworkFunction f);
SLONG LqNetworkSetSessionInitFunction(TqNetworkFunction f);
SLONG LqNetworkSetSessionDialFunction(TqNetworkFunction f);
SLONG LqNetworkSetSessionAnswerFunction(TqNetworkFunction f);
SLONG LqNetworkSetSessionHangUpFunction(TqNetworkFunction f);

// A player's name; the buffer holds a whole name slot (15 characters and the terminator).
SLONG LqNetworkPlayerNameTo(CBYTE* buffer16, SLONG player);
template <size_t N>
SLONG LqNetworkPlayerName(CBYTE (&buffer)[N], SLONG player) {
  static_assert(N >= 16, "a player name needs 16 bytes");
  return LqNetworkPlayerNameTo(buffer, player);
}

// The players seated in the session as the turns' orders left them, a bit per player number, told
// the network as this machine enters the session, after every turn while it is set up and as the
// game starts: a host who leaves is followed by the first of them on every machine alike, and from
// the start on the network gives this machine only their rows from what the host sends.
SLONG LqNetworkSessionSeats(UBYTE seats);

// The player whose silence made the last wait give up (-1 when none did); its name goes into
// name16 when given.
SLONG LqNetworkMissingPlayer(CBYTE* name16 = nullptr);

// Test seam of the game core: when set, LqNetworkExchange hands the packet array to it instead.
extern SLONG (*networkExchangeHook)(void* packets, SLONG size);
// Test seams of the game core: when set, this machine's and the host's player numbers, and the point-to-point
// sends of the host.
extern SLONG (*networkPlayerNumberHook)();
extern SLONG (*networkHostPlayerNumberHook)();
extern SLONG (*networkMessageSendHook)(UWORD to, void* data, ULONG size);
// Test seam: when set, LqNetworkSend hands the block to it instead (scripted play's machine that
// withholds its blocks).
extern SLONG (*networkSendHook)(UWORD to, void* data, ULONG size);
// Test seam of the game core: when set, LqNetworkReceive hands the buffer to it instead.
extern SLONG (*networkReceiveHook)(UWORD from, void* data, ULONG size);
// Test seam of the game core: when set, LqNetworkSessionStop hands the player to it instead.
extern SLONG (*networkSessionStopHook)(SLONG player);
