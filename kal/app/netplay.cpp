// Scripted network play: session set-up in place of the custom-game screen, the computer
// opponent's decisions in place of the player (sent as its packets), the save, a line on each
// player and the common quit at the end.
#include "kal/app/netplay.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kal/app/frame.h"
#include "kal/computer/scripted.h"
#include "kal/core/control.h"
#include "kal/state/eventhelp.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/core/runend.h"
#include "kal/core/seats.h"
#include "kal/state/savegame.h"
#include "NETWORK2/DOS/ipxsession.h"
#include "NETWORK2/DOS/netwait.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "platform/bios/mouse.h"
#include "platform/devices/keyboard.h"
#include "NETWORK2/DOS/lqnetwork.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/custom.h"
#include "kal/screens/genplanet.h"
#include "kal/screens/planetside.h"
#include "kal/screens/title.h"
#include "kal/screens/requester.h"
#include "kal/screens/winlose.h"

namespace {

// NP_WRITTEN: the game is written and this machine waits for the host's quit order, or quits
// itself once it has left the network.
enum Phase { NP_OFF, NP_CONNECT, NP_WAITING, NP_START_SENT, NP_PLAYING, NP_WRITTEN, NP_DONE };

Phase phase = NP_OFF;
bool hosting = false;
SLONG serialPort = -1;  // 0-3 for COM1-COM4; -1: IPX
std::string dialNumber;
SLONG wantedPlayers = 0;
ULONG gameTurns = 2000;
ULONG orderSeed = 1;
std::string saveName;
// A testing aid: at this turn of the game this machine alone changes its copy of the shared
// state, so that every machine finds the game out of sync (0: never).
ULONG desyncTurn = 0;
// A testing aid: at this turn every machine makes the level a goop level whose goal is 100 below the
// goop the named player holds then (at least 100), and from then on keeps that player's goop at
// least 100 above the goal and every other player's at half of it at most, so that the named
// player alone reaches it on that turn (goalTurn 0: never).
ULONG goalTurn = 0;
SLONG goalPlayer = -1;
// How far above the goal the named player is kept: more than a turn's constructions draw.
constexpr SLONG kGoalMargin = 100;
// A testing aid: at these turns this machine sends these actions, with no arguments, in place of
// its player's orders, as a forger at its machine could.
struct Forged {
  ULONG turn;
  UBYTE action;
};
std::vector<Forged> forged;

// The forged order for this turn, if there is one, in place of the player's: true when it went in.
bool sendForged(ULONG turn) {
  for (const Forged& f : forged)
    if (f.turn == turn) {
      packets[localPlayer].SetPacket(f.action, 0, 0, 0, 0, 0);
      return true;
    }
  return false;
}
// A testing aid: at each of these turns every machine takes the named player's buildings and team
// off the planet, the same on every machine, so that the player is wiped out on that turn's
// victory check.
struct WipeOut {
  ULONG turn;
  UBYTE player;
};
std::vector<WipeOut> wipeOuts;
// A testing aid, given to every machine alike: at these turns every machine makes a creature for
// each person in the game at its drop site, the same on every machine, and this machine's player
// then gives a group order: all its living creatures, as a band selected on the map, are sent
// some tiles east of its drop site.
std::vector<ULONG> groupTurns;
// This machine's player has reached the level's goal: the won text is shown, and some frames
// later Enter is pressed on the in-game screen, as a player would.
SLONG wonFrames = -1;
// Through the custom screen: the scripted player presses C on the title, clicks Create or Join,
// the host then picks the level and clicks Go, as a player at each machine would.
bool viaScreen = false;
SLONG wantedLevel = 1;
// The tech level the host sets with S before Go (the local record's own when not given).
SLONG wantedTech = -1;
// A joiner that leaves at the custom screen once this many players sit in the session, and ends
// there (0: it stays). With `leaveAtOnce` it gives the leave order Leave gives in the very frame the
// players sit; with `createPlayers` above 0 it does not end there but creates a session of its own
// under the next session name and hosts a game of that many players in it.
SLONG leaveWhenSeated = 0;
bool leaveAtOnce = false;
SLONG createPlayers = 0;
// The players the host waits to see leave after its players are in, and the players it then waits
// to see join in their place, before it picks the level.
SLONG leavesAwaited = 0;
SLONG joinsAwaited = 0;
// The players seen to leave the session so far (a seat emptied from one turn to the next), and the
// seats as the last turn left them.
SLONG leavesSeen = 0;
UBYTE seatsBefore = 0;
// A joiner that waits at the custom screen before it clicks Join: until it has heard the session
// with this many players in it or more (0: it joins at once) and then, when `joinWhenThen` is 0 or
// more, with that many or fewer (a player has left it).
SLONG joinWhenHeard = 0;
SLONG joinWhenThen = -1;
// This machine has left the session at the custom screen as asked: its run ends there.
bool leftAsAsked = false;
// A machine, a joiner or the host, that presses Alt+Q at the custom screen once this many players
// sit in the session (0: it does not). With `quitAtOnce` it gives the quit order Alt+Q gives in the
// very frame the players sit, so that the order goes round in the turn after the one that seated
// the last of them, on every machine the same turn.
SLONG quitWhenSeated = 0;
bool quitAtOnce = false;
// A testing aid of the host at the custom screen: it gives its start order as Go gives it (the
// level wanted, its tech level and the seats it holds) in the very frame this many players sit in
// the session (`goOnRows` false) or are in the session's rows, a join order still on its way
// (`goOnRows` true), in place of clicking Go once its players are in (0: it clicks Go). Given in
// the same frame as a quit by the same count of players seated, both go round in one turn. An
// order that is refused sends the host back to its usual set-up, which clicks Go in the end.
SLONG goWhen = 0;
bool goOnRows = false;
bool goGiven = false;
bool goVerdictDue = false;
// A testing aid: an order this machine sends once at the custom screen, with the arguments given,
// as a forger at its machine could: a joiner as soon as it is in the session, the host once its
// players are in, before it picks the level.
struct SetUpOrder {
  bool pending = false;
  UBYTE action = PA_NULL;
  SWORD x = 0, y = 0, z = 0;
  bool withZ = false;
};
SetUpOrder setUpOrder;

// Sends the set-up order; true when it was still to be sent.
bool sendSetUpOrder() {
  if (!setUpOrder.pending) return false;
  setUpOrder.pending = false;
  packets[localPlayer].SetPacket(setUpOrder.action, setUpOrder.x, setUpOrder.y, setUpOrder.z, 0, 0);
  std::printf("NETPLAY: player %d sends the order %d,%d,%d", int(localPlayer), int(setUpOrder.action),
              int(setUpOrder.x), int(setUpOrder.y));
  if (setUpOrder.withZ) std::printf(",%d", int(setUpOrder.z));
  std::printf(" at the custom screen\n");
  std::fflush(stdout);
  return true;
}

// The local player's decisions: the computer opponent's, sent as this player's packets.
ScriptedBrain brain;

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// A whole decimal number within [lo, hi] into out; false (out unchanged) for anything else.
bool wholeNumber(const char* text, unsigned long long lo, unsigned long long hi, ULONG& out) {
  if (!text || *text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long n = std::strtoull(text, &end, 10);
  if (errno != 0 || *end || n < lo || n > hi) return false;
  out = ULONG(n);
  return true;
}

// A setting's list "<turn>[:<n>][,...]": with `most` 0 or more each item is a turn and a number
// from 0 to `most`, otherwise a turn alone; turns from 1 on. False when an item is not so.
bool turnList(const char* text, SLONG most, std::vector<std::pair<ULONG, ULONG>>& items) {
  const std::string list = text;
  for (size_t at = 0; at <= list.size();) {
    size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(at, end - at);
    const size_t colon = most >= 0 ? item.find(':') : item.size();
    ULONG turn = 0, n = 0;
    if (colon == std::string::npos || !wholeNumber(item.substr(0, colon).c_str(), 1, 0x7FFFFFFF, turn) ||
        (most >= 0 && !wholeNumber(item.c_str() + colon + 1, 0, ULONG(most), n)))
      return false;
    items.push_back({turn, n});
    at = end + 1;
  }
  return true;
}

// Over a modem the joiner dials and the host answers the call.
bool callModem() {
  if (LqNetworkInit() != 1) return false;
  NetDeadline deadline(net_time_limit_ms() * 2);
  while (!deadline.Expired()) {
    SLONG r = hosting ? LqNetworkAnswer() : LqNetworkDial(dialNumber.c_str());
    if (r == 2) return true;  // CONNECT
  }
  return false;
}

bool connectSerial(const CBYTE* player) {
  TqNetworkService service = {nullptr, 7, UWORD(NST_COM1 + serialPort), 1};
  if (LqNetworkServiceStart(&service) != 1) {
    std::printf("NETPLAY: COM%d cannot be opened\n", int(serialPort + 1));
    return false;
  }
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

// One line on each player in the game, the same on every machine: finished buildings, goop,
// living creatures, living team members, Ethereal points and tech level.
void printPlayers() {
  for (UBYTE p = 0; p < control.NoPlayers && p < NO_PLAYERS; ++p) {
    Player& pl = kal.players[p];
    SLONG buildings = 0, creatures = 0, specialists = 0;
    for (Building& b : kal.buildings[p]) buildings += b.Valid() && b.IsBuilt() ? 1 : 0;
    for (Creature& c : kal.creatures) creatures += c.Valid() && !c.IsDead() && c.player == p ? 1 : 0;
    for (PlSpec& s : kal.team[p]) specialists += s.Valid() && !s.IsDead() ? 1 : 0;
    std::printf("NETPLAY END player %d buildings %d goop %d creatures %d specialists %d epoints %d tech %d\n", int(p),
                int(buildings), int(pl.theBase.Goop()), int(creatures), int(specialists), int(pl.ePoints),
                int(pl.techLevel));
  }
  std::fflush(stdout);
}

// A serial link always has its two players.
SLONG playersInSession() { return serialPort >= 0 ? 2 : LqNetworkSessionNumberPlayers(); }

// Still playing with the others: in the network and, over IPX, still in the session (a machine
// whose player was wiped out has left its session while the network flag stays).
bool inNetwork() { return runFlags.Network && (serialPort >= 0 || LqNetworkPlayerNumber() >= 0); }

// The scripted set-up's time limit outside the custom screen's steps: the host gathering its
// players, a joiner waiting for the start order, the start order going round and the landing.
// It runs out when nothing moved on (a player in, a step of the start, a player ready) for the
// set-up time: three network time limits, and never under a minute, since the other machines are
// programs started one after the other, each of which may take a while to come up. A joiner
// waits one network time limit longer than its host, so that the host gives up first.
SLONG setUpLimitMs() {
  const SLONG limit = net_time_limit_ms();
  const SLONG setUp = std::max<SLONG>(3 * limit, 60000);
  return hosting ? setUp : setUp + limit;
}

std::unique_ptr<NetDeadline> startDeadline;
SLONG startProgress = -1;

// True once the set-up made no progress for its time limit; `progress` is any number that
// changes when the set-up moves on.
bool setUpStalled(SLONG progress) {
  if (!startDeadline || progress != startProgress) {
    startDeadline = std::make_unique<NetDeadline>(setUpLimitMs());
    startProgress = progress;
  }
  return startDeadline->Expired();
}

// The game did not start: the run ends with its code, and this machine leaves the session so
// that the others are not kept waiting for it.
void notStarted(const char* why) {
  if (why) std::printf("NETPLAY: %s\n", why);
  if (runFlags.Network) {
    LqNetworkSessionStop(LqNetworkPlayerNumber());
    runFlags.Network = 0;
  }
  phase = NP_DONE;
  end_run(RUN_END_NOT_STARTED, "NETPLAY: the game did not start");
}

// ---- The scripted player at the custom screen -------------------------------------------------

// Gadgets of the custom screen, by their top left corner.
struct Spot { SLONG x, y; };
constexpr Spot kCreate = {192, 148}, kJoin = {304, 146}, kLeave = {417, 148}, kNextLevel = {502, 91},
               kGo = {263, 422}, kNextSlot = {277, 91};

enum ScreenStep {
  SS_TITLE, SS_KEY_UP, SS_OPENING, SS_ENTER, SS_ENTERED, SS_GATHER, SS_LEAVES, SS_LEVEL, SS_TECH, SS_GO,
  SS_STARTING, SS_LEAVING, SS_QUITTING, SS_NEXT_SLOT
};
ScreenStep step = SS_TITLE;
SLONG stepFrames = 0;   // frames spent on the current step
SLONG clickStage = 0;  // 0 moving, 1 button down, 2 button up
std::unique_ptr<NetDeadline> setUpDeadline;

ScreenStep furthestStep = SS_TITLE;

// Reaching a step never reached before is progress and restarts the set-up's time limit; going
// back to try a step again (a join that was not answered, a screen that did not open) is not, so
// that a session heard but never joinable cannot keep the set-up waiting for ever.
void toStep(ScreenStep s) {
  step = s;
  stepFrames = 0;
  if (s > furthestStep) {
    furthestStep = s;
    if (setUpDeadline) setUpDeadline->Restart();
  }
}

// One frame of a left click inside the gadget at spot: the pointer goes there, the button goes
// down and, the next frame, up again. True once the click is over.
bool clickOn(Spot at) {
  switch (clickStage) {
    case 0: {
      const SLONG dx = at.x + 6 - _lqDisplay.MMouseX, dy = at.y + 6 - _lqDisplay.MMouseY;
      if (dx < -3 || dx > 3 || dy < -3 || dy > 3) {
        pc::mouse::hostMotion(int(dx), int(dy));
        return false;
      }
      pc::mouse::hostButton(0, true);
      clickStage = 1;
      return false;
    }
    case 1:
      pc::mouse::hostButton(0, false);
      clickStage = 2;
      return false;
    default:
      clickStage = 0;
      return true;
  }
}

bool setUpFailed(const char* why) {
  std::printf("NETPLAY: %s\n", why);
  std::fflush(stdout);
  return false;
}

// Whether this machine's own leave or quit is due: the players seated are as many as asked, and a
// host that waits for players to leave counts them once they have left.
bool ownLeaveDue(SLONG seated) {
  return seated > 0 && sessionSeats.Count() >= seated && leavesSeen >= leavesAwaited;
}

// Whether this machine leaves (Leave, or Alt+Q) now that the players seated are as many as asked:
// the step it goes to then.
bool leaveNow() {
  if (ownLeaveDue(leaveWhenSeated)) {
    toStep(SS_LEAVING);
    return true;
  }
  if (!quitAtOnce && ownLeaveDue(quitWhenSeated)) {
    toStep(SS_QUITTING);
    return true;
  }
  return false;
}

// The machine is in the session: it says so and goes on to gather (the host) or to wait for the
// start (a joiner).
void announceEntered() {
  std::printf("NETPLAY: player %d in session %s\n", int(localPlayer), control.SessionName);
  std::fflush(stdout);
  toStep(hosting ? SS_GATHER : SS_STARTING);
}

// The orders the testing aids give at once, in the frame their count of players is reached: the
// host's start order and a quit. True when one was given this frame.
bool ordersAtOnce() {
  if (!runFlags.Network || !sessionSeats.open) return false;
  // The last to sit may give its order in the frame after it joined: it says it is in first.
  if (step == SS_ENTERED) announceEntered();
  if (leaveAtOnce && step != SS_LEAVING && ownLeaveDue(leaveWhenSeated)) {
    packets[localPlayer].SetPacket(PA_LEAVESESSION, 0, 0, 0, 0, 0);
    std::printf("NETPLAY: player %d gives the leave order at the custom screen as %d sit\n", int(localPlayer),
                int(sessionSeats.Count()));
    std::fflush(stdout);
    toStep(SS_LEAVING);
    return true;
  }
  if (quitAtOnce && step != SS_QUITTING && ownLeaveDue(quitWhenSeated)) {
    packets[localPlayer].SetPacket(PA_QUIT, 0, 0, 0, 0, 0);
    std::printf("NETPLAY: player %d gives the quit order at the custom screen as %d sit\n", int(localPlayer),
                int(sessionSeats.Count()));
    std::fflush(stdout);
    toStep(SS_QUITTING);
    return true;
  }
  if (hosting && goWhen > 0 && !goGiven) {
    const SLONG players = goOnRows ? LqNetworkSessionNumberPlayers() : SLONG(sessionSeats.Count());
    if (players < goWhen) return false;
    const SLONG tech = wantedTech >= 0 ? wantedTech : SLONG(kal.players[localPlayer & 3].techLevel);
    packets[localPlayer].SetPacket(PA_STARTGAME, SWORD(wantedLevel), SWORD(tech), SWORD(sessionSeats.mask), 0, 0);
    std::printf("NETPLAY: player %d gives its start order with %d in the session's rows and %d seated\n",
                int(localPlayer), int(LqNetworkSessionNumberPlayers()), int(sessionSeats.Count()));
    std::fflush(stdout);
    goGiven = true;
    goVerdictDue = true;
    toStep(SS_STARTING);
    return true;
  }
  return false;
}

// Whether a joiner that waits for the session to be heard with some number of players (and then
// with fewer) has heard it so: the players heard are the rows in use of the session's last
// advertisement. Each change of that number while it waits is printed.
bool joinTimeCome() {
  static bool heardEnough = false, come = false;
  static SLONG told = -1;
  if (joinWhenHeard == 0 || come) return true;
  SLONG heard = 0;
  for (const TqNetworkPlayer& p : ifcCustom.t_session[0].Players) heard += p.Id == 1 ? 1 : 0;
  if (heard != told) {
    told = heard;
    std::printf("NETPLAY: hears the session with %d in it\n", int(heard));
    std::fflush(stdout);
  }
  if (heard >= joinWhenHeard) heardEnough = true;
  come = heardEnough && (joinWhenThen < 0 || heard <= joinWhenThen);
  return come;
}

// One frame of the set-up at the custom screen; false when it cannot go on. `started` is set
// once the host's Go has gone round and the planet generation has begun.
bool screenSetUp(bool& started) {
  ++stepFrames;
  if (!setUpDeadline) setUpDeadline = std::make_unique<NetDeadline>(net_time_limit_ms() * 3);
  // The set-up gives up when it makes no progress for a while (a step taken, a player in).
  static UBYTE playersHeard = 0;
  if (control.NoPlayers != playersHeard) {
    playersHeard = control.NoPlayers;
    setUpDeadline->Restart();
  }
  if (setUpDeadline->Expired()) return setUpFailed("the custom game was not set up in time");
  // The players who left, counted turn by turn as seats emptied: one turn frees a player's seat
  // at most once, and a seat freed is taken again only by a join order of a later turn.
  if (runFlags.Network && sessionSeats.open) {
    leavesSeen += std::popcount(unsigned(seatsBefore & ~sessionSeats.mask));
    seatsBefore = sessionSeats.mask;
  }
  if (IFCBase::plugIn == &ifcGeneratePlanet || currentIFC == &ifcGeneratePlanet) {
    started = true;
    return true;
  }
  // The start order given at once went round in the last turn: refused, the session is still
  // open, and the host sets the game up as usual.
  if (goVerdictDue) {
    goVerdictDue = false;
    if (runFlags.Network && sessionSeats.open) {
      std::printf("NETPLAY: the start order was refused; player %d presses Go once its players sit\n",
                  int(localPlayer));
      std::fflush(stdout);
      toStep(SS_GATHER);
      return true;
    }
  }
  if (ordersAtOnce()) return true;
  switch (step) {
    case SS_TITLE:
      if (currentIFC != &ifcTitle) return true;
      pc::keyboard::pressKey(0x2E);  // C: the custom game
      toStep(SS_KEY_UP);
      return true;
    case SS_KEY_UP:
      pc::keyboard::releaseKey(0x2E);
      toStep(SS_OPENING);
      return true;
    case SS_OPENING:
      if (currentIFC == &ifcCustom) {
        static bool told = false;
        if (!told && !hosting) {
          std::printf("NETPLAY: waits at the custom screen\n");
          std::fflush(stdout);
        }
        told = true;
        toStep(SS_ENTER);
      }
      else if (stepFrames > 50) toStep(SS_TITLE);
      return true;
    case SS_ENTER:
      if (currentIFC != &ifcCustom) return setUpFailed("the custom screen was left");
      // A joiner waits until it hears a session; the host creates its own.
      if (!hosting && (ifcCustom.session_index == 0 || !joinTimeCome())) return true;
      if (clickOn(hosting ? kCreate : kJoin)) toStep(SS_ENTERED);
      return true;
    case SS_ENTERED:
      if (runFlags.Network) {
        announceEntered();
      } else if (stepFrames > 20) {
        if (hosting) return setUpFailed("the session could not be created");
        toStep(SS_ENTER);  // tried again once the session is heard anew
      }
      return true;
    case SS_GATHER: {
      if (leaveNow()) return true;
      if (control.NoPlayers >= wantedPlayers && LqNetworkSessionNumberPlayers() >= wantedPlayers)
        toStep(leavesAwaited > 0 ? SS_LEAVES : SS_LEVEL);
      return true;
    }
    case SS_LEAVES: {
      if (leaveNow()) return true;
      // Those who left have given up their seats and their rows of the session, and those awaited
      // in their place sit in the session: every row in use has its seat, the join orders gone
      // round.
      const SLONG staying = wantedPlayers - leavesAwaited + joinsAwaited;
      const SLONG seated = sessionSeats.Count();
      if (leavesSeen >= leavesAwaited && seated == LqNetworkSessionNumberPlayers() &&
          (joinsAwaited > 0 ? seated == staying : seated <= staying))
        toStep(SS_LEVEL);
      return true;
    }
    case SS_LEVEL:
      if (sendSetUpOrder()) return true;
      // Each click's level order goes round the turn before the next click.
      if (clickStage == 0 && ifcCustom.level >= wantedLevel) toStep(SS_TECH);
      else if ((clickStage != 0 || stepFrames > 5) && clickOn(kNextLevel)) stepFrames = 0;
      return true;
    case SS_TECH: {
      // S raises the tech level by one, with the left Shift held lowers it; one press a frame,
      // each let go the next.
      static bool keyDown = false;
      const SBYTE tech = kal.players[localPlayer & 3].techLevel;
      if (keyDown) {
        pc::keyboard::releaseKey(0x1F);
        pc::keyboard::releaseKey(0x2A);
        keyDown = false;
      } else if (wantedTech < 0 || tech == wantedTech) {
        toStep(SS_GO);
      } else {
        if (tech > wantedTech) pc::keyboard::pressKey(0x2A);
        pc::keyboard::pressKey(0x1F);
        keyDown = true;
      }
      return true;
    }
    case SS_GO:
      if (clickOn(kGo)) toStep(SS_STARTING);
      return true;
    case SS_STARTING:
      if (!runFlags.Network) return setUpFailed("the session was left");
      if (sendSetUpOrder()) return true;
      // The host left and this machine hosts the session in its place: it picks the level and
      // presses Go for the players still here.
      if (!hosting && ifcCustom.IsHost()) {
        std::printf("NETPLAY: player %d hosts the session in place of the host who left\n", int(localPlayer));
        std::fflush(stdout);
        hosting = true;
        setUpDeadline->Restart();
        toStep(SS_LEVEL);
        return true;
      }
      leaveNow();
      return true;
    case SS_LEAVING:
      // Leave is clicked; the turn that carries the leave order takes this machine out.
      if (!runFlags.Network) {
        std::printf("NETPLAY: player %d left the session\n", int(localPlayer));
        std::fflush(stdout);
        if (createPlayers > 0) {
          // Out of the session, it hosts one of its own, under the next session name (the one it
          // left is still heard under the first).
          hosting = true;
          wantedPlayers = createPlayers;
          createPlayers = 0;
          leaveWhenSeated = 0;
          leaveAtOnce = false;
          seatsBefore = 0;
          setUpDeadline->Restart();
          toStep(SS_NEXT_SLOT);
          return true;
        }
        leftAsAsked = true;
        return true;
      }
      if (leaveAtOnce) return true;
      if (clickStage != 0 || stepFrames > 20) {
        if (clickOn(kLeave)) stepFrames = 0;
      }
      return true;
    case SS_NEXT_SLOT:
      if (clickOn(kNextSlot)) {
        std::printf("NETPLAY: creates a session of its own as %s\n", control.SessionName);
        std::fflush(stdout);
        toStep(SS_ENTER);
      }
      return true;
    case SS_QUITTING:
      // Alt+Q, let go the next frame; the turn that carries the quit order ends this machine's run.
      if (quitAtOnce) return true;
      if (stepFrames == 1) {
        std::printf("NETPLAY: player %d presses Alt+Q at the custom screen\n", int(localPlayer));
        std::fflush(stdout);
        pc::keyboard::pressKey(0x38);
        pc::keyboard::pressKey(0x10);
      } else if (stepFrames == 2) {
        pc::keyboard::releaseKey(0x10);
        pc::keyboard::releaseKey(0x38);
      }
      return true;
  }
  return true;
}

// What each machine has explored, the shading that follows from it, the marks its map view
// leaves on tiles and things and where the view looks are its own player's view, not the shared
// game. The written game
// leaves them out so that the machines' games compare byte for byte; the game ends after it, so
// the view is not missed.
void forgetLocalView() {
  kal.ClearExplorationMapAndReshadeThings();
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.flags = UBYTE(g.flags & ~(GTF_VIEW1 | GTF_VIEW2));
  auto plain = [](Thing& t) {
    t.tflags = UWORD(t.tflags & ~TF_LOAD_CLEARED);
    if (!t.Valid()) t.shade = 0;
  };
  for (Thing& t : kal.creatures) plain(t);
  for (Thing& t : kal.plants) plain(t);
  for (auto& row : kal.team)
    for (Thing& t : row) plain(t);
  for (auto& row : kal.buildings)
    for (Thing& t : row) plain(t);
  for (Thing& t : kal.effects) plain(t);
  for (Thing& t : kal.events) plain(t);
  for (Thing& t : kal.drones) plain(t);
  for (Thing& t : kal.ethereals) plain(t);
  if (viewWindow) *viewWindow = XY(0, 0);
}

}  // namespace

bool netplay_setup() {
  const char* mode = env("SOLTARIX_NETPLAY");
  if (!mode) return false;
  // "custom:host:<players>[:<level>]" or "custom:join": the set-up through the custom screen.
  if (std::strncmp(mode, "custom:", 7) == 0) {
    viaScreen = true;
    mode += 7;
    if (const char* lv = std::strchr(mode + (std::strncmp(mode, "host:", 5) == 0 ? 5 : 0), ':')) {
      wantedLevel = std::atoi(lv + 1);
      if (wantedLevel < 1 || wantedLevel > 20) {
        std::printf("NETPLAY: SOLTARIX_NETPLAY=%s: the level is 1 to 20\n", mode);
        return false;
      }
    }
  }
  if (const char* t = env("SOLTARIX_NETPLAY_TECH")) {
    ULONG tech = 0;
    // The levels a player can hold: the custom screen's S key stops at either end of them.
    if (!viaScreen || !wholeNumber(t, ULONG(MIN_TECH_LEVEL), ULONG(MAX_TECH_LEVEL), tech)) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_TECH=%s: expected a tech level %d to %d for a custom game\n", t,
                  int(MIN_TECH_LEVEL), int(MAX_TECH_LEVEL));
      return false;
    }
    wantedTech = SLONG(tech);
  }
  // A serial link: "host:2:com<n>" or "join:com<n>".
  const char* com = std::strstr(mode, "com");
  if (com) {
    serialPort = SLONG(std::atoi(com + 3)) - 1;
    if (serialPort < 0 || serialPort > 3) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY=%s: the port is com1 to com4\n", mode);
      return false;
    }
  }
  if (const char* d = env("SOLTARIX_NETPLAY_DIAL")) dialNumber = d;
  if (std::strncmp(mode, "host:", 5) == 0) {
    hosting = true;
    wantedPlayers = std::atoi(mode + 5);
    // Through the custom screen a host may play alone, with the level's computer rivals.
    const SLONG fewest = viaScreen ? 1 : 2;
    const SLONG most = viaScreen ? SLONG(NO_PLAYERS) : SLONG(MAX_PLAYERS);
    if (wantedPlayers < fewest || wantedPlayers > most) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY=%s: a host needs %d to %d players\n", mode, int(fewest), int(most));
      return false;
    }
  } else if (std::strncmp(mode, "join", 4) != 0) {
    std::printf("NETPLAY: SOLTARIX_NETPLAY=%s: expected host:<players> or join\n", mode);
    return false;
  }
  if (const char* t = env("SOLTARIX_NETPLAY_TURNS")) {
    if (!wholeNumber(t, 1, 0x7FFFFFFF, gameTurns)) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_TURNS=%s: expected a number of turns from 1\n", t);
      return false;
    }
  }
  if (const char* s = env("SOLTARIX_NETPLAY_SEED")) {
    if (!wholeNumber(s, 0, 0xFFFFFFFFu, orderSeed)) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_SEED=%s: expected a whole number\n", s);
      return false;
    }
  }
  if (const char* d = env("SOLTARIX_NETPLAY_DESYNC")) {
    if (!wholeNumber(d, 1, 0x7FFFFFFF, desyncTurn)) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_DESYNC=%s: expected a turn from 1\n", d);
      return false;
    }
  }
  if (const char* g = env("SOLTARIX_NETPLAY_GOAL")) {
    // "<turn>:<player>"
    const char* colon = std::strchr(g, ':');
    ULONG player = 0;
    const std::string turn = colon ? std::string(g, size_t(colon - g)) : std::string(g);
    if (!colon || !wholeNumber(turn.c_str(), 1, 0x7FFFFFFF, goalTurn) ||
        !wholeNumber(colon + 1, 0, ULONG(NO_PLAYERS - 1), player)) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_GOAL=%s: expected <turn>:<player 0-3>\n", g);
      return false;
    }
    goalPlayer = SLONG(player);
  }
  if (const char* w = env("SOLTARIX_NETPLAY_WIPEOUT")) {
    std::vector<std::pair<ULONG, ULONG>> items;
    if (!turnList(w, NO_PLAYERS - 1, items)) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_WIPEOUT=%s: expected <turn>:<player 0-3>[,...]\n", w);
      return false;
    }
    for (const auto& [turn, player] : items) wipeOuts.push_back({turn, UBYTE(player)});
  }
  if (const char* g = env("SOLTARIX_NETPLAY_GROUP")) {
    std::vector<std::pair<ULONG, ULONG>> items;
    if (!turnList(g, -1, items)) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_GROUP=%s: expected <turn>[,<turn>...]\n", g);
      return false;
    }
    for (const auto& item : items) groupTurns.push_back(item.first);
  }
  if (const char* h = env("SOLTARIX_NETPLAY_WITHHOLD")) {
    if (std::strcmp(h, "1") != 0) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_WITHHOLD=%s: expected 1\n", h);
      return false;
    }
    // A testing aid: this machine's program withholds the data blocks of its orders (a group
    // order's list of creatures), as a broken or forged program could: the others wait in vain.
    networkSendHook = [](UWORD, void*, ULONG) -> SLONG { return 1; };
  }
  if (const char* f = env("SOLTARIX_NETPLAY_FORGE")) {
    std::vector<std::pair<ULONG, ULONG>> items;
    if (!turnList(f, PA_COUNT - 1, items)) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_FORGE=%s: expected <turn>:<action>[,...]\n", f);
      return false;
    }
    for (const auto& [turn, action] : items) forged.push_back({turn, UBYTE(action)});
  }
  if (const char* l = env("SOLTARIX_NETPLAY_LEAVE")) {
    // "<players>", "<players>:order" or "<players>:create:<players of its own session>"; a machine
    // that creates a session after it left may leave when it sits alone.
    const std::string text = l;
    const size_t colon = text.find(':');
    const std::string how = colon == std::string::npos ? "" : text.substr(colon + 1);
    const bool create = how.rfind("create:", 0) == 0;
    ULONG seated = 0, own = 0;
    if (!viaScreen || !wholeNumber(text.substr(0, colon).c_str(), create ? 1 : 2, ULONG(NO_PLAYERS), seated) ||
        !(how.empty() || how == "order" || (create && wholeNumber(how.c_str() + 7, 1, ULONG(NO_PLAYERS), own)))) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_LEAVE=%s: expected 2 to %d players[:order], or 1 to %d players:create:<1 "
                  "to %d players>, for a machine at the custom screen\n",
                  l, int(NO_PLAYERS), int(NO_PLAYERS), int(NO_PLAYERS));
      return false;
    }
    leaveWhenSeated = SLONG(seated);
    leaveAtOnce = how == "order";
    createPlayers = SLONG(own);
  }
  if (const char* d = env("SOLTARIX_NETPLAY_DEAF")) {
    if (!viaScreen || std::strcmp(d, "1") != 0) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_DEAF=%s: expected 1 for a machine at the custom screen\n", d);
      return false;
    }
    // This machine takes none of its host's tables while the session is set up, as if every one
    // were lost after the host's answer to its join.
    ipx_refuse_open_tables = true;
  }
  if (const char* q = env("SOLTARIX_NETPLAY_QUIT")) {
    // "<players>" presses Alt+Q, "<players>:order" gives its order at once.
    const std::string text = q;
    const size_t colon = text.find(':');
    ULONG seated = 0;
    if (!viaScreen || leaveWhenSeated > 0 || !wholeNumber(text.substr(0, colon).c_str(), 2, ULONG(NO_PLAYERS), seated) ||
        (colon != std::string::npos && text.substr(colon + 1) != "order")) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_QUIT=%s: expected 2 to %d players[:order] for a machine at the custom "
                  "screen that does not leave\n",
                  q, int(NO_PLAYERS));
      return false;
    }
    quitWhenSeated = SLONG(seated);
    quitAtOnce = colon != std::string::npos;
  }
  if (const char* g = env("SOLTARIX_NETPLAY_GO")) {
    // "seated:<players>" or "rows:<players>", for the host at the custom screen.
    const std::string text = g;
    const size_t colon = text.find(':');
    const std::string what = text.substr(0, colon);
    ULONG players = 0;
    if (!viaScreen || !hosting || colon == std::string::npos || (what != "seated" && what != "rows") ||
        !wholeNumber(text.c_str() + colon + 1, 2, ULONG(NO_PLAYERS), players)) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_GO=%s: expected seated:<players 2-%d> or rows:<players 2-%d> for the "
                  "host at the custom screen\n",
                  g, int(NO_PLAYERS), int(NO_PLAYERS));
      return false;
    }
    goWhen = SLONG(players);
    goOnRows = what == "rows";
  }
  if (const char* o = env("SOLTARIX_NETPLAY_SETUP_ORDER")) {
    // "<action>:<X>:<Y>[:<Z>]", X, Y and Z within a packet's signed 16 bits.
    std::vector<std::string> parts;
    const std::string text = o;
    for (size_t at = 0;;) {
      const size_t colon = text.find(':', at);
      parts.push_back(text.substr(at, colon == std::string::npos ? std::string::npos : colon - at));
      if (colon == std::string::npos) break;
      at = colon + 1;
    }
    ULONG action = 0, x = 0, y = 0, z = 0;
    if (!viaScreen || parts.size() < 3 || parts.size() > 4 ||
        !wholeNumber(parts[0].c_str(), 0, ULONG(PA_COUNT - 1), action) ||
        !wholeNumber(parts[1].c_str(), 0, 0x7FFF, x) || !wholeNumber(parts[2].c_str(), 0, 0x7FFF, y) ||
        (parts.size() == 4 && !wholeNumber(parts[3].c_str(), 0, 0x7FFF, z))) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_SETUP_ORDER=%s: expected <action>:<X>:<Y>[:<Z>] for a machine at the "
                  "custom screen\n",
                  o);
      return false;
    }
    setUpOrder = {true, UBYTE(action), SWORD(x), SWORD(y), SWORD(z), parts.size() == 4};
  }
  if (const char* l = env("SOLTARIX_NETPLAY_LEAVES")) {
    // "<leaves>[:<joins>]": fewer leaves than the host's players, and joins that the session's four
    // seats still hold.
    const std::string text = l;
    const size_t colon = text.find(':');
    ULONG leaves = 0, joins = 0;
    const bool ok =
        viaScreen && hosting &&
        wholeNumber(text.substr(0, colon).c_str(), 1, ULONG(wantedPlayers > 1 ? wantedPlayers - 1 : 0), leaves) &&
        (colon == std::string::npos ||
         wholeNumber(text.c_str() + colon + 1, 1, ULONG(NO_PLAYERS - wantedPlayers + SLONG(leaves)), joins));
    if (!ok) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_LEAVES=%s: expected fewer players than the host's at the custom screen, "
                  "then the players that join in their place\n",
                  l);
      return false;
    }
    leavesAwaited = SLONG(leaves);
    joinsAwaited = SLONG(joins);
  }
  if (const char* j = env("SOLTARIX_NETPLAY_JOIN_WHEN")) {
    // "<heard>[:<then>]": a joiner at the custom screen; it then hears the session with fewer.
    const std::string text = j;
    const size_t colon = text.find(':');
    ULONG heard = 0, then = 0;
    const bool ok = viaScreen && !hosting &&
                    wholeNumber(text.substr(0, colon).c_str(), 1, ULONG(NO_PLAYERS), heard) &&
                    (colon == std::string::npos || wholeNumber(text.c_str() + colon + 1, 1, heard - 1, then));
    if (!ok) {
      std::printf("NETPLAY: SOLTARIX_NETPLAY_JOIN_WHEN=%s: expected <players 1-%d>[:<fewer players>] for a joiner at "
                  "the custom screen\n",
                  j, int(NO_PLAYERS));
      return false;
    }
    joinWhenHeard = SLONG(heard);
    joinWhenThen = colon == std::string::npos ? -1 : SLONG(then);
  }
  if (const char* f = env("SOLTARIX_NETPLAY_SAVE")) saveName = f;
  phase = NP_CONNECT;
  return true;
}

bool netplay_active() { return phase != NP_OFF; }

void netplay_update() {
  static bool settingsRead = false;
  if (!settingsRead) {
    settingsRead = true;
    // A scripted run whose settings cannot be used stops, the reason printed by the check.
    if (!netplay_setup() && env("SOLTARIX_NETPLAY")) {
      end_run(RUN_END_BAD_SETTING, nullptr);
      return;
    }
  }
  switch (phase) {
    case NP_OFF:
    case NP_DONE:
      return;
    case NP_WRITTEN:
      // Out of the network no quit order comes from anyone: this machine ends by itself.
      if (!inNetwork()) {
        control.Flags.Set(GF_QUIT_GAME);
        phase = NP_DONE;
      }
      return;
    case NP_CONNECT:
      if (viaScreen) {
        bool started = false;
        if (!screenSetUp(started)) {
          phase = NP_DONE;
          end_run(RUN_END_NOT_STARTED, "NETPLAY: the game did not start");
          return;
        }
        if (leftAsAsked) {
          phase = NP_DONE;
          control.Flags.Set(GF_QUIT_GAME);
          return;
        }
        if (started) phase = NP_START_SENT;
        return;
      }
      if (!connect()) {
        phase = NP_DONE;
        end_run(RUN_END_NOT_STARTED, "NETPLAY: the game did not start");
        return;
      }
      phase = NP_WAITING;
      return;
    case NP_WAITING:
      if (setUpStalled(NP_WAITING * 16 + playersInSession())) {
        notStarted(hosting ? "the players did not come in time" : "the host did not start the game in time");
        return;
      }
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
      // A level that could not be read brings the title back and leaves the session.
      if (!runFlags.Network || (viaScreen && currentIFC == &ifcTitle)) {
        phase = NP_DONE;
        end_run(RUN_END_NOT_STARTED, "NETPLAY: the game did not start");
        return;
      }
      if (setUpStalled(NP_START_SENT * 16)) return notStarted("the start order did not go round in time");
      if (viaScreen) {
        // The planet generation screen has read the level and agreed the seed; the player's
        // landing (the brain's choice of team) readies it, and the game starts once all are ready.
        if (!ifcPls.IsCurrent()) return;
        std::printf("NETWORK GAME STARTED WITH %d PLAYERS ON %s\n", int(control.NoPlayers), kal.planet.name);
        std::fflush(stdout);
        phase = NP_PLAYING;
      } else {
        // The start order went round: every machine is on the same turn here.
        if (currentIFC != &ifcGeneratePlanet) return;
        control.NoPlayers = UBYTE(playersInSession());
        control.Turn = 0;
        control.Seed = 4711;
        control.Flags.Set(GF_GAME_START);
        std::printf("NETWORK GAME STARTED WITH %d PLAYERS\n", int(control.NoPlayers));
        std::fflush(stdout);
        phase = NP_PLAYING;
      }
      [[fallthrough]];
    case NP_PLAYING: {
      // This machine's player wiped out: the game is over for it (its screen has gone to the end
      // and it has left the session), so it ends here with its lines on the players; the others
      // play on without it.
      static bool began = false;
      // The turn of the last frame played: the win screen starts its own count of turns afresh.
      static ULONG turnPlayed = 0;
      const bool playing = control.Flags.Has(GF_GAME_START);
      // This machine's player claimed the won level: it has left the others for its win screen.
      if (began && (currentIFC == &ifcWinLevel || IFCBase::plugIn == &ifcWinLevel)) {
        std::printf("NETPLAY: player %d won at turn %u\n", int(localPlayer), unsigned(turnPlayed));
        printPlayers();
        phase = NP_WRITTEN;
        return;
      }
      if (began && (!playing || !kal.players[localPlayer & 3].Valid())) {
        std::printf("NETPLAY: player %d wiped out at turn %u\n", int(localPlayer), unsigned(control.Turn));
        printPlayers();
        phase = NP_WRITTEN;
        return;
      }
      began = began || playing;
      turnPlayed = control.Turn;
      // A player who quit (its quit order takes every machine out of the network) or a session
      // this machine left does not end the game here: it plays on alone to its turn count.
      if (!control.Flags.Has(GF_GAME_START)) {
        // The landing: the game starts once every player's team is down, which needs them all.
        if (!inNetwork()) return notStarted("a player left before the game started");
        if (setUpStalled(NP_PLAYING * 16 + control.PlayersReady)) return notStarted("the players did not land in time");
      }
      if (control.Flags.Has(GF_GAME_START) && control.Turn >= gameTurns) {
        printPlayers();
        forgetLocalView();
        if (!saveName.empty()) kal.Write(saveName.c_str(), 0);
        std::printf("NETWORK GAME WRITTEN AT TURN %u\n", unsigned(control.Turn));
        std::fflush(stdout);
        phase = NP_WRITTEN;
        // In the network the host's quit order ends every machine on the same turn; once the
        // host has left, the machine that hosts in its place gives it.
        if (inNetwork() && (hosting || LqNetworkHostPlayerNumber() == LqNetworkPlayerNumber()))
          packets[localPlayer].Action = PA_QUIT_ALL;
        return;
      }
      if (desyncTurn && control.Turn == desyncTurn) kal.etherealVisit += 1;
      for (const WipeOut& w : wipeOuts) {
        if (control.Turn != w.turn) continue;
        // The same on every machine on the same turn: the game stays in step.
        Player& pl = kal.players[w.player];
        for (Building& b : kal.buildings[w.player])
          if (b.Valid()) b.Free();
        pl.theBase.ComputeGoopCapacity();
        pl.YankWholeTeamOffPlanet();
        std::printf("NETPLAY: at turn %u player %d's base and team are taken away\n", unsigned(control.Turn),
                    int(w.player));
        std::fflush(stdout);
      }
      if (goalTurn && control.Turn >= goalTurn) {
        // The same change on every machine on the same turn: the game stays in step.
        TheBase& base = kal.players[goalPlayer].theBase;
        if (control.Turn == goalTurn) {
          const SLONG held = base.goop;  // a packed field: read by value
          kal.planet.victoryGoop = UWORD(std::clamp<SLONG>(held - kGoalMargin, 100, 0xFFFF));
          std::printf("NETPLAY: from turn %u the goal is %d goop, which player %d holds\n", unsigned(control.Turn),
                      int(kal.planet.victoryGoop), int(goalPlayer));
        }
        // The player is kept a margin above the goal, so that it is reached on this very turn however
        // the game went before: the goal is judged after the turn's play, in which the player's
        // constructions draw on its goop, and a player given just the goal fell below it before it
        // was judged, and reached it only turns or a thousand turns later, as its spending went.
        const SLONG least = SLONG(kal.planet.victoryGoop) + kGoalMargin;
        if (base.goop < least) base.goop = least;
        // Half the goal: no turn's income takes a player from there to the goal.
        const SLONG below = SLONG(kal.planet.victoryGoop) / 2;
        for (SLONG j = 0; j < NO_PLAYERS; ++j)
          if (j != goalPlayer && kal.players[j].theBase.goop > below) kal.players[j].theBase.goop = below;
      }
      if (wonFrames < 0 && won_text_shown()) {
        std::printf("NETPLAY: LEVEL COMPLETE shown at turn %u\n", unsigned(control.Turn));
        std::fflush(stdout);
        wonFrames = 0;
      }
      if (wonFrames >= 0) {
        // The won level is claimed with Enter on the in-game screen, after a click has put away
        // a help box that is up (it takes the screen's input); the brain gives no orders. A press
        // is always let go the next frame, whatever came up meanwhile, and the claim is tried
        // again until the win screen opens.
        static bool enterDown = false;
        static bool boxWasUp = false;
        static SLONG boxesGone = 0;  // help boxes put away since the goal was reached
        if (boxWasUp && !request.IsUp()) ++boxesGone;
        boxWasUp = request.IsUp();
        ++wonFrames;
        if (wonFrames < 10) return;
        if (enterDown) {
          pc::keyboard::releaseKey(0x1C);
          enterDown = false;
        } else if (clickStage == 1) {
          pc::mouse::hostButton(0, false);
          clickStage = 0;
        } else if (request.IsUp()) {
          pc::mouse::hostButton(0, true);
          clickStage = 1;
        } else if (wonFrames % 10 == 0) {
          pc::keyboard::pressKey(0x1C);
          enterDown = true;
        }
        if (wonFrames % 100 == 0) {
          std::printf("NETPLAY: the won level not claimed after %d frames (help box %d, in-game screen %d, pad %d, "
                      "pointer %d,%d, buttons %d, held %d, forced help %d, paused %d, boxes put away %d, box \"%.40s\")\n",
                      int(wonFrames), int(request.IsUp()), int(ifcPls.IsCurrent()), int(ifcPls.PadNow()),
                      int(_lqDisplay.MMouseX), int(_lqDisplay.MMouseY), int(pc::mouse::buttons()),
                      int(_lqDisplay.MLeftButton), int(IsForceDisplay()), int(runFlags.Paused), int(boxesGone),
                      request.title);
          std::fflush(stdout);
        }
        return;
      }
      for (ULONG t : groupTurns)
        if (control.Turn == t) {
          for (UBYTE j = 0; j < control.NoPlayers && j < NO_PLAYERS; ++j)
            if (!kal.players[j].computer && kal.players[j].Valid())
              Creature::Create(j, CRS_DINO, kal.players[j].dropSite, 50);
          // An order forged for the same turn goes in place of this player's group order (a quit in
          // a turn of the others' band orders); the creatures are made alike on every machine.
          if (sendForged(t)) return;
          // The list travels beside the packet, as the map's band selection sends it.
          static SWORD band[MAX_IN_GROUP];
          SWORD n = 0;
          for (SLONG c = 0; c < MAX_CREATURES && n < MAX_IN_GROUP; ++c) {
            Creature& cr = kal.creatures[c];
            if (cr.Valid() && !cr.IsDead() && cr.player == localPlayer) band[n++] = SWORD(c);
          }
          const XY to = kal.players[localPlayer & 3].dropSite + XY(4 * 256, 0);
          IFCBase::SetPacketDataBlast(band, ULONG(n) * 2);
          packets[localPlayer].SetPacket(PA_GROUP, 0, to.x, to.y, n, 0);
          std::printf("NETPLAY: a group order of %d creatures at turn %u\n", int(n), unsigned(control.Turn));
          std::fflush(stdout);
          return;
        }
      if (sendForged(control.Turn)) return;
      if (!brain.Started()) brain.Start(localPlayer, ScriptedPersonality(localPlayer));
      brain.Frame(packets[localPlayer]);
      return;
    }
  }
}
