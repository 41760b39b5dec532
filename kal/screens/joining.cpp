// The joining screen: the records of players who join a running game, the game sent to them, and
// their landing.
#include "kal/screens/joining.h"

#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "NETWORK2/DOS/lqnetwork.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/core/keys.h"
#include "kal/display/font.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/display/font.h"
#include "kal/display/refresh.h"
#include "kal/screens/genplanet.h"
#include "kal/screens/planetside.h"
#include "kal/world/planet.h"

IFCJoiningPlayer ifcJoiningPlayer;

namespace {
SLONG host() { return LqNetworkHostPlayerNumber(); }
bool isHost() { return host() == SLONG(localPlayer); }
}  // namespace

void IFCJoiningPlayer::PlugIn() {
  config.CDToSegment(CFI_DATA);
  IFCBase* from = pullOut ? pullOut : currentIFC;
  // Entered from no screen, or from itself, it goes back to play: a return to none would leave the
  // program without a screen, and one to itself would never end.
  if (Joining(localPlayer & 3) || from == &ifcGeneratePlanet || !from || from == this)
    previousIFC = &ifcPls;
  else
    previousIFC = from;
  currentIFC = this;
  LqScreenClear(0);
  if (scratch && font_info[1].SpaceSprite) {
    // The whole text, however many lines it runs to, but never read past the scratch buffer when
    // its last byte is not an end.
    static CBYTE text[SCRATCH_SIZE];
    std::memcpy(text, scratch, SCRATCH_SIZE - 1);
    text[SCRATCH_SIZE - 1] = 0;
    draw_text(1, 0, 0, text);
  }
  BlastScreens();
  LqPaletteFade(palette, 16, Lq_PALETTE_FADE_CLOSED);
  for (UBYTE p = 0; p < NO_PLAYERS; ++p) {
    for (const Specialist& s : kal.players[p].theShip.crew) {
      if (!s.Valid()) continue;
      CBYTE name[sizeof s.name + 1] = {};
      std::memcpy(name, s.name, sizeof s.name);
      std::printf("%d) %s %d,%d,%d\n", int(p), name, int(s.ability), int(s.resolve), int(s.strength));
    }
    std::printf("\n");
  }
  std::fflush(stdout);
}

void IFCJoiningPlayer::PullOut() {
  LqPaletteFade(nullptr, 16, Lq_PALETTE_FADE_CLOSED);
  if (currentIFC == this) currentIFC = nullptr;
}

BBOOL IFCJoiningPlayer::ReceivePlayer(UWORD from, Player& into) {
  Player got = into;
  if (LqNetworkMessageReceive(from, &got, sizeof got) != 1) {
    std::printf("No player record from %d\n", int(from));
    return 0;
  }
  // The team indexes pick specialist records; a record that points outside them is refused.
  if (got.teamNum < 0 || got.teamNum > MAX_TEAM) {
    std::printf("Refused the player record from %d: a team of %d\n", int(from), int(got.teamNum));
    return 0;
  }
  got.idx = into.idx;
  into = got;
  return 1;
}

void IFCJoiningPlayer::Update() {
  const UWORD hostNo = UWORD(host());
  // Pass 1: the joiners' player records go to the host.
  for (UBYTE i = 0; i < NO_PLAYERS; ++i) {
    if (!Joining(i)) continue;
    Player& p = kal.players[i];
    if (isHost()) {
      std::printf("Get new player %d\n", int(i));
      if (ReceivePlayer(i, p)) {
        std::printf("Resyncing\n");
        p.Resync();
        control.NoPlayers += 1;
        std::printf("done (players=%d)\n", int(control.NoPlayers));
      }
      std::printf("Joined player computer=%d\n", int(p.computer));
    } else if (i == localPlayer) {
      std::printf("Send my player %d\n", int(i));
      LqNetworkMessageSend(hostNo, &p, sizeof p);
      std::printf("done\n");
      std::printf("Joined player computer=%d\n", int(p.computer));
    }
  }
  // Pass 2: the host sends the game to each joiner and the new records to the others.
  std::printf("Sending game to clients loop jp=0x%x\n", unsigned(joiningPlayers));
  for (UBYTE i = 0; i < NO_PLAYERS; ++i) {
    std::printf("Transaction @ %d\n", int(i));
    if (Joining(i)) {
      std::printf("New Client Send Transaction @ %d\n", int(i));
      if (isHost()) {
        std::printf("Sending game to %d\n", int(i));
        kal.Write(nullptr, i);
        std::printf("Sending control\n");
        LqNetworkMessageSend(i, &control, sizeof control);
        std::printf("sent it\n");
      } else if (i == localPlayer) {
        std::printf("Get game from %d\n", int(hostNo));
        // The game arrives checked as a save is; the control record comes after it and is
        // taken only when the game was.
        const UBYTE ok = kal.Read(nullptr, UBYTE(hostNo));
        std::printf("Get control\n");
        GameControl c = control;
        if (ok && LqNetworkMessageReceive(hostNo, &c, sizeof c) == 1) control = c;
        kal.ClearExplorationMapAndReshadeThings();
        packets[i].Action = PA_LANDING;
        std::printf("got it\n");
      }
    } else if (SLONG(i) != host()) {
      if (isHost()) {
        std::printf("Send Player to Joined @ %d\n", int(i));
        LqNetworkMessageSend(i, &kal.players[i], sizeof(Player));
      } else if (i == localPlayer) {
        control.NoPlayers += 1;
        if (ReceivePlayer(hostNo, kal.players[i])) kal.players[i].Resync();
      }
    }
    std::printf("%d %d %d\n", int(control.Seed), int(control.RndCount), int(control.Turn));
  }
  // Pass 3: the joiners land with their default teams.
  for (UBYTE i = 0; i < NO_PLAYERS; ++i) {
    if (!Joining(i)) continue;
    Player& p = kal.players[i];
    p.computer = 0;
    p.DefaultTeam();
    p.PrepTeamForPlanetside(-1);
  }
  if (Joining(localPlayer & 3)) {
    screenLock.NestLock();
    GenerateBlockTable();
    screenLock.NestUnlock();
  }
  for (UBYTE i = 0; i < NO_PLAYERS; ++i)
    std::printf("%d) %d %d %d\n", int(i), int(control.Seed), int(control.RndCount), int(control.Turn));
  std::fflush(stdout);
  NewInterface(previousIFC ? *previousIFC : static_cast<IFCBase&>(ifcPls));
}
