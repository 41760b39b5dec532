// Scripted network play: session set-up in place of the custom-game screen, random orders in
// place of the player, the save and the common quit at the end.
#include "kal/core/netplay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kal/core/control.h"
#include "kal/core/kalgame.h"
#include "kal/core/packet.h"
#include "kal/core/services.h"
#include "NETWORK2/DOS/netwait.h"

namespace {

// Steps run by netplay_update: OFF until setup succeeds, then CONNECT, WAITING, START_SENT and
// PLAYING; OFF and DONE do nothing.
enum Phase { NP_OFF, NP_CONNECT, NP_WAITING, NP_START_SENT, NP_PLAYING, NP_DONE };

Phase phase = NP_OFF;
bool hosting = false;
SLONG serialPort = -1;  // 0-3 for COM1-COM4; -1: IPX
std::string dialNumber;
SLONG wantedPlayers = 0;
// The turn at which the game is saved and ended; SOLTARIX_NETPLAY_TURNS replaces it.
ULONG gameTurns = 2000;
// Seeds the order generator and, in connect, the machine name: seed 1 gives MACHINE1, so two
// machines with the same seed share a name.
ULONG orderSeed = 1;
std::string saveName;

// The orders a player gives with the mouse; quitting, pausing and session orders stay out.
const UBYTE kOrders[] = {PA_MOVE_TO,          PA_ABORT_MOVE,        PA_IFC_GO,          PA_ADD_TEAM_MEMBER,
                         PA_REMOVE_TEAM_MEMBER, PA_SET_DROP_ZONE,   PA_LANDING,         PA_CREATE_A_CREATURE,
                         PA_RANDOM_SEED,      PA_IFC_MOVE_GO,       PA_SET_SENTINEL_ZONE, PA_UPGRADE_BUILDING,
                         PA_ACTIVATE_BUILDING, PA_IFC_ABORT_SPECIAL, PA_SET_SHEPHERD_THING, PA_SET_SHIELD_MODE,
                         PA_CREATURE_ACTION};

// A linear congruential step whose low 8 bits are dropped, since those bits repeat quickly in such
// a generator. From seed 1: 1103515245 + 12345 = 1103527590, and 1103527590 >> 8 = 4310654.
ULONG nextRandom() {
  orderSeed = orderSeed * 1103515245u + 12345u;
  return orderSeed >> 8;
}

// An empty variable counts as unset.
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// Over a modem the joiner dials and the host answers the call.
bool callModem() {
  // Keeps answering (host) or dialling (joiner) until a call returns 2 or twice the network time
  // limit passes; a failed LqNetworkInit gives up at once.
  if (LqNetworkInit() != 1) return false;
  NetDeadline deadline(net_time_limit_ms() * 2);
  while (!deadline.Expired()) {
    SLONG r = hosting ? LqNetworkAnswer() : LqNetworkDial(dialNumber.c_str());
    if (r == 2) return true;  // CONNECT
  }
  return false;
}

bool connectSerial(const CBYTE* player) {
  // serialPort 0-3 picks NST_COM1 onward, so 1 opens the port the messages call COM2.
  TqNetworkService service = {nullptr, 7, UWORD(NST_COM1 + serialPort), 1};
  if (LqNetworkServiceStart(&service) != 1) {
    std::printf("NETPLAY: COM%d cannot be opened\n", int(serialPort + 1));
    return false;
  }
  // The modem is used only when SOLTARIX_NETPLAY_DIAL set a number; otherwise no call is made.
  if (!dialNumber.empty() && !callModem()) {
    std::printf("NETPLAY: no modem connection\n");
    return false;
  }
  TqNetworkSession session{};
  SLONG r = hosting ? LqNetworkSessionCreate(&session, player) : LqNetworkSessionJoin(&session, player);
  if (r != 1) {
    std::printf("NETPLAY: no answer on COM%d\n", int(serialPort + 1));
    return false;
  }
  CBYTE other[16];
  // Each side names the other: the host asks for player 1, the joiner for player 0.
  LqNetworkPlayerName(other, hosting ? 1 : 0);
  std::printf("NETPLAY: playing with %s\n", other);
  return true;
}

bool connect() {
  CBYTE player[16];
  std::snprintf(player, sizeof player, "MACHINE%u", unsigned(orderSeed % 100000u));
  if (serialPort >= 0) {
    if (!connectSerial(player)) return false;
    localPlayer = UBYTE(LqNetworkPlayerNumber());
    runFlags.Network = 1;
    // localPlayer has to be set first, because it picks which packets entry is set up.
    IFCBase::SetupPacket(&packets[localPlayer]);
    std::printf("NETPLAY: player %d on COM%d\n", int(localPlayer), int(serialPort + 1));
    std::fflush(stdout);
    return true;
  }
  TqNetworkService service = {nullptr, 7, NST_IPX, 2};
  if (LqNetworkServiceStart(&service) != 1) {
    std::printf("NETPLAY: no IPX network\n");
    return false;
  }
  // Sessions carry 7 characters of the game's session name.
  TqNetworkSession session{};
  std::memcpy(session.Name, control.SessionName, 7);
  session.Name[7] = 0;
  NetDeadline deadline(net_time_limit_ms() * 2);
  if (hosting) {
    // Only the host's session sets the player limit; on this path the deadline is not used.
    session.MaxPlayers = SWORD(wantedPlayers);
    if (LqNetworkSessionCreate(&session, player) != 1) {
      std::printf("NETPLAY: the session %s cannot be created\n", session.Name);
      return false;
    }
  } else {
    for (;;) {
      if (deadline.Expired()) {
        std::printf("NETPLAY: the session %s was not found\n", session.Name);
        return false;
      }
      TqNetworkSessionList list[4];
      SLONG n = LqNetworkSessionList(list, 4);
      // The names are compared over 8 bytes, which takes in the terminator at index 7, so only an
      // exact match is joined; otherwise the list is polled again until the deadline.
      SLONG k = 0;
      while (k < n && std::strncmp(list[k].Session.Name, session.Name, 8) != 0) ++k;
      if (k < n && LqNetworkSessionJoin(&list[k].Session, player) == 1) break;
    }
  }
  localPlayer = UBYTE(LqNetworkPlayerNumber());
  runFlags.Network = 1;
  IFCBase::SetupPacket(&packets[localPlayer]);
  std::printf("NETPLAY: player %d in session %s\n", int(localPlayer), session.Name);
  std::fflush(stdout);
  return true;
}

void randomOrder(Packet& p) {
  // One call in four leaves the packet as it is; otherwise each field takes its own random number:
  // X and Y 0-32767, Z 0-511, A 0-299, B 0-4.
  if (nextRandom() % 4 == 0) return;
  // kOrders holds UBYTEs, so its sizeof is its element count.
  p.Action = kOrders[nextRandom() % (sizeof kOrders)];
  p.X = SWORD(nextRandom() % 32768u);
  p.Y = SWORD(nextRandom() % 32768u);
  p.Z = SWORD(nextRandom() % 512u);
  p.A = SWORD(nextRandom() % 300u);
  p.B = SWORD(nextRandom() % 5u);
}

// A serial link always has its two players.
SLONG playersInSession() { return serialPort >= 0 ? 2 : LqNetworkSessionNumberPlayers(); }

}  // namespace

// Leaves phase at NP_OFF and returns false when the variable is missing or malformed.
bool netplay_setup() {
  const char* mode = env("SOLTARIX_NETPLAY");
  if (!mode) return false;
  // A serial link: "host:2:com<n>" or "join:com<n>".
  const char* com = std::strstr(mode, "com");
  if (com) {
    // Takes the number after "com" anywhere in mode, so "join:com2" gives 1.
    serialPort = SLONG(std::atoi(com + 3)) - 1;
    if (serialPort < 0 || serialPort > 3) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY=%s: the port is com1 to com4\n", mode);
      return false;
    }
  }
  if (const char* d = env("SOLTARIX_NETPLAY_DIAL")) dialNumber = d;
  if (std::strncmp(mode, "host:", 5) == 0) {
    hosting = true;
    // atoi stops at the next colon, so "host:2:com1" asks for 2 players.
    wantedPlayers = std::atoi(mode + 5);
    if (wantedPlayers < 2 || wantedPlayers > MAX_PLAYERS) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY=%s: a host needs 2 to %d players\n", mode, int(MAX_PLAYERS));
      return false;
    }
  } else if (std::strncmp(mode, "join", 4) != 0) {
    std::printf("NETPLAY: SOLTARIX_NETPLAY=%s: expected host:<players> or join\n", mode);
    return false;
  }
  if (const char* t = env("SOLTARIX_NETPLAY_TURNS")) gameTurns = ULONG(std::strtoul(t, nullptr, 10));
  if (const char* s = env("SOLTARIX_NETPLAY_SEED")) orderSeed = ULONG(std::strtoul(s, nullptr, 10));
  if (const char* f = env("SOLTARIX_NETPLAY_SAVE")) saveName = f;
  phase = NP_CONNECT;
  return true;
}

bool netplay_active() { return phase != NP_OFF; }

// The settings are read on the first call only. After that each call does one step, except that a
// finished step falls through into the next one in the same call.
void netplay_update() {
  static bool settingsRead = false;
  if (!settingsRead) {
    settingsRead = true;
    netplay_setup();
  }
  switch (phase) {
    case NP_OFF:
    case NP_DONE:
      return;
    case NP_CONNECT:
      if (!connect()) {
        phase = NP_DONE;
        // A failed connection ends the game through the quit flag.
        control.Flags.Set(GF_QUIT_GAME);
        return;
      }
      phase = NP_WAITING;
      return;
    case NP_WAITING:
      // The host starts once enough players are in and puts PA_STARTGAME in its own packet; a
      // joiner waits until ifcGeneratePlanet is current.
      if (hosting && playersInSession() >= wantedPlayers) {
        packets[localPlayer].Action = PA_STARTGAME;
        phase = NP_START_SENT;
      } else if (!hosting && currentIFC == &ifcGeneratePlanet) {
        phase = NP_START_SENT;
      } else {
        return;
      }
      [[fallthrough]];
    case NP_START_SENT:
      // The start order went round: every machine is on the same turn here.
      if (currentIFC != &ifcGeneratePlanet) return;
      // Every machine writes the same values here, with turn 0 and the fixed seed 4711, so their
      // control records agree.
      control.NoPlayers = UBYTE(playersInSession());
      control.Turn = 0;
      control.Seed = 4711;
      control.Flags.Set(GF_GAME_START);
      std::printf("NETWORK GAME STARTED WITH %d PLAYERS\n", int(control.NoPlayers));
      std::fflush(stdout);
      phase = NP_PLAYING;
      [[fallthrough]];
    case NP_PLAYING:
      // Once runFlags.Network is 0, scripting stops for good.
      if (!runFlags.Network) {
        phase = NP_DONE;
        return;
      }
      // At gameTurns the game is saved when SOLTARIX_NETPLAY_SAVE named a file, and only the host
      // sends PA_QUIT_ALL.
      if (control.Turn >= gameTurns) {
        if (!saveName.empty()) kal.Write(saveName.c_str(), 0);
        std::printf("NETWORK GAME WRITTEN AT TURN %u\n", unsigned(control.Turn));
        std::fflush(stdout);
        if (hosting) packets[localPlayer].Action = PA_QUIT_ALL;
        phase = NP_DONE;
        return;
      }
      // Before that turn, the local packet gets a new random order on each call.
      randomOrder(packets[localPlayer]);
      return;
  }
}
