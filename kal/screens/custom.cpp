// The custom game screen.
#include "kal/screens/custom.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/core/keys.h"
#include "kal/core/seats.h"
#include "kal/display/font.h"
#include "kal/display/assets.h"
#include "kal/display/refresh.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/display/font.h"
#include "kal/screens/genplanet.h"
#include "kal/screens/planetside.h"
#include "kal/screens/title.h"
#include "kal/sound/soundmanager.h"
#include "newmylib/gadgets.h"
#include "platform/clock.h"

namespace {

#define BUTTON(x, y, id, sprite) \
  {MYG_SPRITE | MYG_LEFT, x, y, 0, 0, id, nullptr, {{SLONG(sprite * sizeof(TqSprite)), SLONG(sprite * sizeof(TqSprite))}}, nullptr, {0}, 0, 0}

MyGadget ifcCustom_gads[] = {
    BUTTON(99, 92, CUSTOM_SLOT_1, 0),       BUTTON(277, 91, CUSTOM_SLOT_2, 1),   BUTTON(325, 92, CUSTOM_PREV_LEVEL, 0),
    BUTTON(502, 91, CUSTOM_NEXT_LEVEL, 1),  BUTTON(256, 376, CUSTOM_RACE_1, 2),  BUTTON(355, 377, CUSTOM_RACE_2, 3),
    BUTTON(263, 422, CUSTOM_GO, 5),         BUTTON(341, 422, CUSTOM_CANCEL, 5),  BUTTON(192, 148, CUSTOM_CREATE, 4),
    BUTTON(304, 146, CUSTOM_JOIN, 4),       BUTTON(417, 148, CUSTOM_LEAVE, 4),
    {0, 0, 0, 0, 0, 0, nullptr, {{0, 0}}, nullptr, {0}, 0, 0},
};

constexpr ULONG kScreenBytes = 640 * 480;

// The labels, by their text-table entries; the eight session slots' names follow from entry 266.
struct Label { SLONG x, y, entry; };
constexpr Label kLabels[] = {{204, 82, 261}, {432, 82, 262}, {205, 178, 263}, {317, 178, 264}, {430, 178, 265}};
constexpr SLONG kSlotNameEntry = 266;
const CBYTE* Entry(SLONG n) { return strings[n] ? strings[n] : ""; }

void play(SampleID s) { snd.Sound(localPlayer, s); }
// The work screen to video memory now; under the low-resolution emulation shown halved.
void showAtOnce() {
  if (!_lqDisplay.WScreen) return;
  if (_mouseDebug)
    SwapScreensKal();
  else
    LqScreenSwap();
}
ULONG now() { return ULONG(pc::clockTicks()); }
int64_t realNowMs() { return customSessionClockMs ? customSessionClockMs() : pc::monotonicMilliseconds(); }

}  // namespace

int64_t (*customSessionClockMs)() = nullptr;

IFCCustom ifcCustom;
UBYTE localRace = 0, localVictory = 0;

IFCCustom::IFCCustom() : IFCBase("custom"), gad(ifcCustom_gads) {
  service.GameId = 7;
  service.Type = NST_IPX;
}

void IFCCustom::PlugIn() {
  if (LqNetworkServiceStart(&service) != 1) {
    // Without the network service there is nothing this screen can set up; the player is told
    // and stays on the title screen.
    std::printf("The network service could not be started.\n");
    std::fflush(stdout);
    ifcTitle.PlugIn();
    return;
  }
  config.CDToSegment(CFI_DATA);
  std::memset(static_cast<void*>(t_session), 0, sizeof t_session);
  session_index = 0;
  networkActive = 1;
  IFCPaletteSetMode(IFCP_FADE, pal);
  bank.Load("data/ifcustom.anb");
  LoadFrontFile("data/custom.pal", pal, sizeof pal);
  LoadFrontFile("data/custom.dat", b_screen, kScreenBytes);
  PrepMyGadgets(gad, bank.sprites, bank.spr);
  MyGadgets = gad;
  currentIFC = this;
  MyGDelay = 1;
  // The screen is shown at once, before its first frame.
  Draw();
  showAtOnce();
  fullCopyToVRAM = 1;
  level = CUSTOM_FIRST_LEVEL;
  // A header that cannot be read leaves the one held as it was.
  currentLevel.LoadHeader(level, MAPTYPE_CUSTOM);
  control.Flags.Clear(GF_CONQUEST);
  networkSlot = 0;
  race = 0;
  etherealStrictness = 1;
  startTechAgreed = 0;
  startSeatsAgreed = 0;
  if (!runFlags.Network) sessionSeats.Clear();
  std::memset(control.SessionName, 0, sizeof control.SessionName);
  std::strcpy(control.SessionName, "SOLT0");
  SetupColorLookups();
}

void IFCCustom::PullOut() {
  LqPaletteFade(nullptr, 16, Lq_PALETTE_FADE_CLOSED);
  // A game set up in a session plays over the service; otherwise it is ended here.
  if (!runFlags.Network) LqNetworkReset();
  // The ship picture stands in the background for the screen that comes next.
  LoadFrontFile("data/ship.dat", b_screen, kScreenBytes);
  FreeMyGadgets(gad);
  MyGadgets = nullptr;
  if (currentIFC == this) currentIFC = nullptr;
  bank.Free();
  paletteSet = 0;
}

// In a session the players seated: a player who left from between others leaves the count of
// player records as it was.
SLONG IFCCustom::PlayersShown() const {
  return runFlags.Network && sessionSeats.open ? sessionSeats.Count() : control.NoPlayers;
}

// In a session the host is the one every machine takes the set-up orders from: the same player on
// all of them, also after the first host has left and another hosts in its place.
BBOOL IFCCustom::IsHost() const {
  if (runFlags.Network && sessionSeats.open) return sessionSeats.IsHost(localPlayer);
  return LqNetworkHostPlayerNumber() == SLONG(localPlayer) ? 1 : 0;
}

void IFCCustom::PlanetName(CBYTE out[19]) const { currentLevel.Name(out); }

void IFCCustom::SetupStuff(SWORD gadget, SWORD newLevel) {
  if (gadget != CUSTOM_PREV_LEVEL && gadget != CUSTOM_NEXT_LEVEL) return;
  // The level comes from another machine's packet: only a level that exists is taken.
  if (newLevel < CUSTOM_FIRST_LEVEL || newLevel > CUSTOM_LAST_LEVEL) return;
  level = UBYTE(newLevel);
  if (!currentLevel.LoadHeader(level, MAPTYPE_CUSTOM))
    std::snprintf(currentLevel.planet.name, sizeof currentLevel.planet.name, "Invalid");
}

// A machine that joined after the host picked the level shows another level, and each machine's
// own record holds the tech level its own S key set: the start order carries the host's choice of
// both, so that every machine loads the same level and plays every person at the same tech level,
// and the seats of the session, which every machine holds alike.
BBOOL IFCCustom::TakeStartOrder(SWORD startLevel, SWORD startTechLevel, SWORD seats, UBYTE leaving) {
  const BBOOL inSession = sessionSeats.open;
  // The order comes from another machine: a level that is no custom level or a tech level no
  // player can hold is none of the host's choices.
  const bool choiceOk = startLevel >= CUSTOM_FIRST_LEVEL && startLevel <= CUSTOM_LAST_LEVEL &&
                        startTechLevel >= MIN_TECH_LEVEL && startTechLevel <= MAX_TECH_LEVEL;
  // In a session the order is checked as a whole, against what every machine holds alike, and one
  // that does not hold is refused on every machine: the session stays open and its host can start
  // it again. Taken, seats of machines not in the session started a game whose landing waited for
  // them for ever, and a refused level still took every machine to a planet that never came.
  if (inSession) {
    const SLONG host = sessionSeats.host;
    // Every machine holds the same seats here: the order is taken once its turn's join, leave and
    // quit orders have gone round, which seat and unseat players alike on every machine, whatever
    // each held before them. A joiner opens its seats from the session's rows in the host's
    // answer, which may name another joiner let in beside it whose join order has not gone round
    // yet; that order seats it on the others in the same turn. A start order given before a join
    // went round does not name the joiner, and is refused on every machine alike; one whose turn
    // carries a quit or a leave names the quitter, whose seat is now empty as the host will see.
    if (!choiceOk || (seats & ~SWORD(leaving)) != SWORD(sessionSeats.mask) || !sessionSeats.Has(host) ||
        control.Flags.Has(GF_CONQUEST)) {
      std::printf("START ORDER REFUSED\n");
      std::fflush(stdout);
      return 0;
    }
  }
  startTechAgreed = 0;
  startSeatsAgreed = 0;
  sessionSeats.Close();
  // Outside a session the start goes on: each machine alike keeps its own choice of what the order
  // does not name.
  if (control.Flags.Has(GF_CONQUEST) || !choiceOk) return 1;
  SetupStuff(CUSTOM_NEXT_LEVEL, startLevel);
  startTech = SBYTE(startTechLevel);
  startTechAgreed = 1;
  if (inSession) {
    control.NoPlayers = sessionSeats.Slots();
    startSeatsAgreed = 1;
  }
  return 1;
}

// Only seats below the highest one taken: the level's computer rivals, which a machine left alone
// in its session plays with past them, sat in no seat.
BBOOL IFCCustom::LeftBeforeStart(UBYTE player) const {
  return startSeatsAgreed && !control.Flags.Has(GF_CONQUEST) && player < sessionSeats.Slots() &&
         !sessionSeats.Has(player);
}

void IFCCustom::DrawAvailableSessions(SessionInfo* sessions) {
  if (runFlags.Network) return;
  if (session_index < CUSTOM_MAX_SESSIONS && LqNetworkSessionList(&session_list, 1) == 1) {
    SessionInfo* e = nullptr;
    for (UBYTE i = 0; i < session_index && !e; ++i)
      if (std::strncmp(sessions[i].Session.Name, session_list.Session.Name, sizeof session_list.Session.Name) == 0)
        e = &sessions[i];
    if (!e) e = &sessions[session_index++];
    e->Session = session_list.Session;
    std::memcpy(e->Players, session_list.Player, 4 * sizeof(TqNetworkPlayer));
    e->StartTime = now();
    e->HeardMs = realNowMs();
  }
  for (UBYTE i = 0; i < session_index; ++i) {
    CBYTE name[9] = {};
    std::memcpy(name, sessions[i].Session.Name, 8);
    if (font_info[1].SpaceSprite) draw_text(1, 0, 32 + 16 * i, name);
  }
  const int64_t realNow = realNowMs();
  for (UBYTE i = 0; i < session_index;) {
    sessions[i].EndTime = now();
    if (realNow - sessions[i].HeardMs > CUSTOM_SESSION_TIMEOUT_MS) {
      for (UBYTE j = i; j + 1 < session_index; ++j) sessions[j] = sessions[j + 1];
      sessions[session_index - 1].Selected = 0;
      --session_index;
    } else {
      ++i;
    }
  }
}

void IFCCustom::Draw() {
  if (b_screen && _lqDisplay.WScreen) std::memcpy(_lqDisplay.WScreen, b_screen, kScreenBytes);
  DrawAvailableSessions(t_session);
  DrawAllMyGadgets();
  font_info[5].ControlFlags |= 0x20;
  if (font_info[0].SpaceSprite) {
    font_info[0].PenColour = colour_lookup[1];
    font_info[0].OutlineColour = colour_lookup[4];
    CBYTE line[32];
    std::snprintf(line, sizeof line, "PLAYERS %d", int(PlayersShown()));
    draw_text(0, 0, 100, line);
    std::snprintf(line, sizeof line, "TECH LEVEL %d", int(kal.players[localPlayer & 3].techLevel));
    draw_text(0, 0, 108, line);
  }
  for (const Label& l : kLabels) DrawCentred(5, l.x, l.y, Entry(l.entry));
  DrawCentred(5, 204, 103, Entry(kSlotNameEntry + (networkSlot & 7)));
  CBYTE name[19];
  PlanetName(name);
  DrawCentred(5, 432, 103, name);
  fullCopyToVRAM = 1;
}

void IFCCustom::ScrollChatString(UBYTE line) {
  if (line < CHAT_LINES) chatString[line][CHAT_LINE_BYTES - 1] = 0;
}

void IFCCustom::DrawChatStrings() {
  if (!font_info[5].SpaceSprite) return;
  for (UBYTE n = 0; n < CHAT_LINES; ++n) {
    // Measured and drawn as cut: a line whose end is not in its buffer is never read past it.
    CBYTE line[CHAT_LINE_BYTES];
    std::memcpy(line, chatString[n], CHAT_LINE_BYTES - 1);
    line[CHAT_LINE_BYTES - 1] = 0;
    if (FontStringWidth(&font_info[5], line) > 256) ScrollChatString(n);
    draw_text(5, 180, 228 + 8 * n, line);
  }
}

BBOOL IFCCustom::EnterSession(SLONG result, BBOOL joined) {
  if (result != 1) return 0;
  const SLONG me = LqNetworkPlayerNumber();
  // The local player number picks one of the four player records.
  if (me < 0 || me >= NO_PLAYERS) {
    std::printf("PLAYER NUMBER %d IS NOT ONE OF THE FOUR PLAYERS\n", int(me));
    LqNetworkSessionStop(me);
    return 0;
  }
  runFlags.Network = 1;
  control.PlayerNo = UBYTE(me);
  localPlayer = UBYTE(me);
  // The orders of this screen go out in this player's slot, also for a host that was another
  // session's player before: from another slot its Go would never be seen.
  SetupPacket(&packets[me]);
  // Every player of a session is a person at a machine of its own: a computer mark left from a
  // game played alone would have this machine pass over that player's orders while the others
  // take them.
  for (Player& p : kal.players) p.computer = 0;
  // The host sits alone in its new session. A joiner finds seated the players the session names
  // besides itself; its own join order then seats it on every machine.
  UBYTE seated = UBYTE(1 << me);
  if (joined) {
    seated = 0;
    CBYTE name[16];
    for (SLONG n = 0; n < NO_PLAYERS; ++n)
      if (n != me && LqNetworkPlayerName(name, n) == 1) seated = UBYTE(seated | (1 << n));
  }
  sessionSeats.Open(seated, joined ? LqNetworkHostPlayerNumber() : me);
  LqNetworkSessionSeats(sessionSeats.mask);
  control.NoPlayers = sessionSeats.Slots();
  return 1;
}

void IFCCustom::Leave() {
  if (!runFlags.Network) return;
  SetPacket(PA_LEAVESESSION);
  std::printf("DISCONNECTING...............");
}

void IFCCustom::Update() {
  gadID = CheckMyGadgetsOnly();
  switch (_lqInkey) {
    case 0x14:
      // Off to the title in a session the machine leaves it, as Cancel does: kept in a session it
      // would not come back to, the others would be dragged into a game it is not at, and entering
      // this screen again restarts the network service under the session, which the others then
      // find fallen silent.
      Leave();
      NewInterface(ifcTitle);
      break;
    case 0x1F: {
      // The level stops at either end of the levels a player can hold, so that the game played
      // and every save of it loads again.
      SBYTE& tech = kal.players[localPlayer & 3].techLevel;
      tech = SBYTE(std::clamp<SLONG>(tech + (_lqKeyOn[KEY_LSHIFT] ? -1 : 1), MIN_TECH_LEVEL, MAX_TECH_LEVEL));
      break;
    }
    default: break;
  }
  if (!(MyGActivate & MYGA_LEFT)) return;
  switch (gadID) {
    case CUSTOM_SLOT_1:
    case CUSTOM_SLOT_2:
      play(S_BUTTON2);
      if (gadID == CUSTOM_SLOT_1 ? networkSlot > 0 : networkSlot < 7) {
        networkSlot = UBYTE(networkSlot + (gadID == CUSTOM_SLOT_1 ? -1 : 1));
        std::snprintf(control.SessionName, sizeof control.SessionName, "SOLT%d", int(networkSlot));
      }
      break;
    case CUSTOM_PREV_LEVEL:
    case CUSTOM_NEXT_LEVEL: {
      if (!IsHost()) break;
      play(S_BUTTON3);
      if (gadID == CUSTOM_PREV_LEVEL && level > CUSTOM_FIRST_LEVEL) --level;
      if (gadID == CUSTOM_NEXT_LEVEL && level < CUSTOM_LAST_LEVEL) ++level;
      // Also at either end, unchanged: every machine then reads the header anew.
      SetPacket(PA_SETUPSTUFF, gadID, level);
      break;
    }
    case CUSTOM_RACE_1:
    case CUSTOM_RACE_2:
      play(S_BUTTON6);
      race = gadID == CUSTOM_RACE_1 ? 0 : 1;
      break;
    case CUSTOM_CREATE:
    case CUSTOM_JOIN: {
      // In a session the network front end refuses both, and the screen says so.
      std::memcpy(session.Name, control.SessionName, sizeof session.Name);
      session.MaxPlayers = 4;
      if (gadID == CUSTOM_CREATE) {
        std::printf("ATTEMPTING TO CREATE SESSION\n");
        if (EnterSession(LqNetworkSessionCreate(&session, "KAHUNA"), 0))
          std::printf("****************************************CREATED SESSION\n");
        else
          std::printf("COULDNT CREATE SESSION\n");
      } else {
        std::printf("ATTEMPTING TO JOIN SESSION\n");
        if (EnterSession(LqNetworkSessionJoin(&t_session[0].Session, "QOBANTIS2"), 1)) {
          SetPacket(PA_JOINSESSION);
          std::printf("JOINED SESSION AS %d\n", int(localPlayer));
        } else {
          std::printf("COULDNT JOIN SESSION\n");
        }
      }
      break;
    }
    case CUSTOM_LEAVE: Leave(); break;
    case CUSTOM_GO:
      if (!IsHost()) break;
      localRace = race;
      localVictory = victory;
      play(S_BUTTON1);
      if (runFlags.Network) SetPacket(PA_STARTGAME, level, kal.players[localPlayer & 3].techLevel, sessionSeats.mask);
      break;
    case CUSTOM_CANCEL:
      Leave();
      NewInterface(ifcTitle);
      break;
    default: break;
  }
  std::fflush(stdout);
}

// ---- The network start screen --------------------------------------------------------------

IFCStartNetwork ifcStartNetwork;

void IFCStartNetwork::PlugIn() {
  config.CDToSegment(CFI_DATA);
  currentIFC = this;
  IFCPaletteSetMode(IFCP_FADE, pal);
  LoadFrontFile("data/netscr.dat", b_screen, kScreenBytes);
  LoadFrontFile("data/netscr.pal", pal, sizeof pal);
  if (_lqDisplay.WScreen) std::memcpy(_lqDisplay.WScreen, b_screen, kScreenBytes);
  // The picture is in video memory before its colours fade in.
  showAtOnce();
  fullCopyToVRAM = 1;
  LqPaletteFade(pal, 16, Lq_PALETTE_FADE_CLOSED);
}

void IFCStartNetwork::PullOut() {
  LqPaletteFade(nullptr, 16, Lq_PALETTE_FADE_CLOSED);
  paletteSet = 0;
  if (currentIFC == this) currentIFC = nullptr;
}

void IFCStartNetwork::Update() {
  const SLONG me = LqNetworkPlayerNumber();
  // Only a player number of the session's four players picks a player record.
  if (me < 0 || me >= NO_PLAYERS) {
    std::printf("PLAYER NUMBER %d IS NOT ONE OF THE FOUR PLAYERS\n", int(me));
    std::fflush(stdout);
    NewInterface(ifcTitle);
    return;
  }
  control.PlayerNo = UBYTE(me);
  localPlayer = UBYTE(me);
  std::printf("I am player %d\n", int(me));
  std::fflush(stdout);
  kal.players[me].computer = 0;
  start_game();
  // In a session its start order names what every machine takes it with, as Go's does: the level
  // chosen, this player's tech level and the session's seats. Naming none, it would be refused.
  if (sessionSeats.open)
    SetPacket(PA_STARTGAME, ifcCustom.level, kal.players[me].techLevel, sessionSeats.mask);
}
