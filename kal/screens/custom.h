// The custom game screen: choosing one of the custom levels and starting it, on this machine
// alone or with the players gathered in a network session (create, join, leave).
#pragma once
#include <cstdint>

#include "NETWORK2/DOS/lqnetwork.h"
#include "kal/screens/frontend.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/levelfile.h"

struct MyGadget;

enum CustomGadget : SWORD {
  CUSTOM_SLOT_1 = 1, CUSTOM_SLOT_2 = 2, CUSTOM_PREV_LEVEL = 10, CUSTOM_NEXT_LEVEL = 11, CUSTOM_RACE_1 = 18,
  CUSTOM_RACE_2 = 19, CUSTOM_GO = 22, CUSTOM_CREATE = 23, CUSTOM_JOIN = 24, CUSTOM_LEAVE = 25, CUSTOM_CANCEL = 26,
};
enum : UBYTE { CUSTOM_VICTORY_TOTHEDEATH = 0 };
constexpr UBYTE CUSTOM_FIRST_LEVEL = 1, CUSTOM_LAST_LEVEL = 20;
constexpr UBYTE CUSTOM_MAX_SESSIONS = 10;
constexpr UBYTE CHAT_LINES = 4, CHAT_LINE_BYTES = 64;
// A session not heard for longer than this (clock ticks, 100 a second) drops off the list. The
// list counts it in real time: the headless clock advances by reads, not with time, and a host
// announcing once a second could be dropped between two announcements on a busy machine.
constexpr ULONG CUSTOM_SESSION_TIMEOUT = 400;
constexpr int64_t CUSTOM_SESSION_TIMEOUT_MS = int64_t(CUSTOM_SESSION_TIMEOUT) * 1000 / 100;
// The real-time clock (milliseconds) the list forgets sessions by: the host's monotonic clock
// when null, another only in tests.
extern int64_t (*customSessionClockMs)();

// One session heard on the network. Session and Players lie as in a TqNetworkSessionList, so
// an entry can be handed to the join call.
#pragma pack(push, 1)
struct SessionInfo {
  ULONG StartTime;  // clock when the session was last heard
  ULONG EndTime;    // clock of the last check
  TqNetworkSession Session;
  TqNetworkPlayer Players[8];
  BBOOL Selected;
  int64_t HeardMs;  // real time when the session was last heard
};
#pragma pack(pop)

class IFCCustom : public IFCBase {
 public:
  IFCCustom();
  void PlugIn() override;
  void PullOut() override;
  void Update() override;
  void Draw() override;
  void DrawAvailableSessions(SessionInfo* sessions);
  // The level order from a machine's packet: X is the level button (10 or 11), Y the level.
  // The header of the new level is read; when it cannot be, the planet of the header held is
  // named "Invalid".
  void SetupStuff(SWORD gadget, SWORD newLevel);
  // The host's start order, seen on every machine on the same turn: X the level, Y the tech
  // level the host chose, Z the players seated in the session (a bit per player). Whether the game
  // starts: in a session the order must name a custom level, a tech level a player can hold and
  // the session's own seats, its host among them, or it is refused and changes nothing (the
  // session stays open). The seats are those the host held when it gave the order: the players in
  // `leaving`, whose quit or leave went round in the order's own turn and emptied their seats
  // before the order is taken, are no longer among them. Taken, the level is loaded, the tech
  // level and seats kept for the players' records, and the session closed. Outside a session the
  // game always starts, taking level and tech level only when both can be.
  BBOOL TakeStartOrder(SWORD startLevel, SWORD startTechLevel, SWORD seats, UBYTE leaving = 0);
  // Whether the player's seat was empty when the host started the session's game: a player who
  // left before the start, out of the game on every machine.
  BBOOL LeftBeforeStart(UBYTE player) const;
  // Whether the level and Go buttons act here: on the session's host alone, and outside a session
  // nowhere.
  BBOOL IsHost() const;
  // The number of players the screen shows.
  SLONG PlayersShown() const;
  // The planet name of the chosen level as shown.
  void PlanetName(CBYTE out[19]) const;
  // The four chat lines in font 5 at x 180, from y 228 one under the other 8 apart, a line wider
  // than 256 pixels first cut to 63 characters. Nothing fills the chat lines, nor calls this.
  void DrawChatStrings();
  // Cuts chat line `line` to 63 characters, the most its buffer holds with its end.
  void ScrollChatString(UBYTE line);

  MyGadget* gad;
  FrontBank bank;
  UBYTE pal[768] = {};
  UBYTE level = CUSTOM_FIRST_LEVEL;
  UBYTE victory = CUSTOM_VICTORY_TOTHEDEATH;
  UBYTE race = 0;
  UBYTE etherealStrictness = 1;
  UBYTE networkActive = 1;
  UBYTE networkSlot = 0;
  LevelHeader currentLevel;
  char chatString[CHAT_LINES][CHAT_LINE_BYTES] = {};
  TqNetworkService service = {};
  TqNetworkSession session = {};
  TqNetworkSessionList session_list = {};
  SessionInfo t_session[CUSTOM_MAX_SESSIONS] = {};
  UBYTE session_index = 0;
  BBOOL canEnterGame = 0;
  // The tech level every person of a network custom game plays at, from the host's start order.
  SBYTE startTech = 0;
  BBOOL startTechAgreed = 0;
  // The seats of a session's game, from the host's start order (sessionSeats holds them).
  BBOOL startSeatsAgreed = 0;

 private:
  // A create or join result: in the session as player number n, or left again when n is not
  // one of the four players.
  BBOOL EnterSession(SLONG result, BBOOL joined);
  void Leave();
};

extern IFCCustom ifcCustom;
extern UBYTE localRace, localVictory;

// The network start screen: a picture, then the game starts with this machine as the session's
// player it was given.
class IFCStartNetwork : public IFCBase {
 public:
  IFCStartNetwork() : IFCBase("network") {}
  void PlugIn() override;
  void PullOut() override;
  void Update() override;
  void Draw() override {}
  UBYTE pal[768] = {};
};

extern IFCStartNetwork ifcStartNetwork;
