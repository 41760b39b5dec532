// The planet generation screen: the level read into the game, the seed agreed between the machines,
// every player placed with its goop and crew, then play.
#include "kal/screens/genplanet.h"

#include <algorithm>
#include <cstdio>
#include "LIBRARY7/DOS/lqtime.h"
#include "SOUNDLIB/sound.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/core/random.h"
#include "kal/core/runend.h"
#include "kal/world/planet.h"
#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/computer/computer.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/display/refresh.h"
#include "kal/screens/frontend.h"
#include "kal/screens/custom.h"
#include "kal/screens/planetside.h"
#include "kal/screens/title.h"
#include <cstring>

IFCGeneratePlanet ifcGeneratePlanet;

void PlayLevelFileName(UWORD customLevel, CBYTE* out, ULONG size) {
  if (control.Flags.Has(GF_CONQUEST))
    std::snprintf(out, size, "levels\\conq%03d.dat", int(kal.players[localPlayer & 3].techLevel) + 1);
  else
    std::snprintf(out, size, "levels\\cust%03d.dat", int(customLevel));
}

// A session that holds only this machine is played as a game on one machine: the level's
// computer rivals play and the local record is laid over its slot, since no other machine has
// to agree with it.
UBYTE LoadLevelForPlay(UWORD customLevel, std::string& why) {
  const UBYTE me = UBYTE(localPlayer & 3);
  Player held = kal.players[me];
  const UBYTE heldPlayers = control.NoPlayers;
  const GameFlags heldFlags = control.Flags;
  std::printf("holding p=%d\n", int(heldPlayers));
  config.CDToSegment(CFI_LEVELS);
  CBYTE file[32];
  PlayLevelFileName(customLevel, file, sizeof file);
  std::printf("Loading %s\n", file);
  std::fflush(stdout);
  // In a network game each machine's own record laid over its own slot would make the machines'
  // copies of the game differ from the first turn on.
  const UBYTE ok = PlayedWithOthers() ? kal.Read(file, 0, -1, nullptr) : kal.Read(file, 0, SBYTE(me), &held);
  if (!ok) {
    why = std::string("Could not load ") + file + ": " + KalGame::LastError();
    return 0;
  }
  kal.ClearExplorationMapAndReshadeThings();
  // The level file brings the control record it was written with. The kind of game and this
  // player's sound and music switches stay as they were, and nothing of a game that was running
  // when the level was written (quit, started, won or lost, players ready) comes along.
  constexpr UBYTE kKept = GF_CONQUEST | GF_SOUND_ON | GF_MUSIC_ON;
  control.Flags.bits = UBYTE((heldFlags.bits & kKept) | (control.Flags.bits & GF_WORLD_GENERATED));
  control.PlayersReady = 0;
  if (!control.Flags.Has(GF_CONQUEST)) {
    // A custom game keeps the players who set it up; played alone, the level's computer rivals
    // (its count reaches the last of them) play too, while a network game is people only.
    const UBYTE levelPlayers = control.NoPlayers;
    control.NoPlayers = heldPlayers;
    if (!PlayedWithOthers() && levelPlayers > heldPlayers && levelPlayers <= NO_PLAYERS) control.NoPlayers = levelPlayers;
    // A host that left its session and set up a new one has counted itself out: whoever starts
    // the game plays in it, so the count is never below one (and every machine holds the same).
    if (control.NoPlayers == 0) control.NoPlayers = 1;
    std::printf("reset @ p=%d\n", int(control.NoPlayers));
    // No record was laid over the level's: every person plays at the tech level of the host's
    // start order, the same on every machine.
    if (PlayedWithOthers() && ifcCustom.startTechAgreed)
      for (UBYTE i = 0; i < control.NoPlayers && i < NO_PLAYERS; ++i) kal.players[i].techLevel = ifcCustom.startTech;
  }
  // Nor does any machine's own input source come along: every person of a network game plays with
  // the mouse, as a player made afresh does, whatever the level's records say (the level editor
  // writes its players as they stood, not as anyone plays them). The same on every machine.
  if (PlayedWithOthers())
    for (UBYTE i = 0; i < control.NoPlayers && i < NO_PLAYERS; ++i) kal.players[i].ControlType = 2;
  kal.etherealVisit = 800;
  screenLock.NestLock();
  GenerateBlockTable();
  screenLock.NestUnlock();
  control.Flags.Set(GF_WORLD_GENERATED);
  // The game's sound bank; a machine without sound simply plays on silent.
  config.CDToSegment(CFI_SOUNDS);
  LoadSounds(0);
  return 1;
}

UBYTE AgreeSeed(std::string& why) {
  UWORD seed;
  if (runFlags.RecorderActive) {
    seed = UWORD(localRndSeed - 1);
  } else {
    TqTime t{};
    LqTime(&t);
    seed = UWORD((t.Second + 1 + t.Minute) * (t.HSecond + 1));
  }
  if (runFlags.Network) {
    // Also while a recorder runs: a machine that took its own seed would play another game.
    const bool host = LqNetworkHostPlayerNumber() == localPlayer;
    std::printf(host ? "Host sending seed\n" : "Client waiting for seed\n");
    std::fflush(stdout);
    if (NetworkServicePtr.Type >= NST_COM1 && NetworkServicePtr.Type <= NST_COM4) {
      // A serial link has no bulk transfer: the seed travels in the host's packet of one extra
      // exchange, which both machines make here.
      Packet round[PACKET_SLOTS] = {};
      round[localPlayer].X = SWORD(seed);
      if (LqNetworkExchange(round, sizeof(Packet)) != 1) {
        why = "Could not exchange the seed";
        return 0;
      }
      seed = UWORD(round[LqNetworkHostPlayerNumber() & 7].X);
    } else if (host) {
      if (LqNetworkSend(0xFFFF, &seed, sizeof seed) < 0) {
        why = "Could not send the seed";
        return 0;
      }
    } else if (LqNetworkReceive(UWORD(LqNetworkHostPlayerNumber()), &seed, sizeof seed) < 0) {
      why = "Could not receive the seed";
      return 0;
    }
  }
  control.Seed = seed;
  std::printf("control.Seed=%d\n", int(seed));
  return 1;
}

// The personality file is outside input and may hold any byte: whatever it adds or takes away,
// the rival's level stays within the levels a player can hold.
SBYTE ComputerTechLevel(SBYTE local, SBYTE personality) {
  const SLONG t = SLONG(local) + SLONG(personality);
  return SBYTE(std::clamp<SLONG>(t, MIN_TECH_LEVEL, MAX_TECH_LEVEL));
}

// ---- The screen ----------------------------------------------------------------------------

namespace {
constexpr ULONG kScreenBytes = 640 * 480;
}

void IFCGeneratePlanet::PlugIn() {
  currentIFC = this;
  config.CDToSegment(CFI_DATA);
  IFCPaletteSetMode(IFCP_NOAUTOSET, pal);
  fullCopyToVRAM = 1;
  LoadFrontFile("data/cre8plt.dat", b_screen, kScreenBytes);
  LoadFrontFile("data/cre8plt.pal", pal, sizeof pal);
  LqMouseChangeSprite(nullptr);
  screenLock.NestLock();
  if (_lqDisplay.WScreen) std::memcpy(_lqDisplay.WScreen, b_screen, kScreenBytes);
  screenLock.NestUnlock();
  BlastScreens();
  LqPaletteFade(pal, 16, Lq_PALETTE_FADE_CLOSED);
  kal.players[localPlayer & 3].computer = 0;
  font_info[1].PenColour = 89;
  font_info[1].OutlineColour = 65;
}

void IFCGeneratePlanet::PullOut() {
  control.Turn = 0;
  LqPaletteFade(nullptr, 16, Lq_PALETTE_FADE_CLOSED);
  paletteSet = 0;
  if (currentIFC == this) currentIFC = nullptr;
}

void IFCGeneratePlanet::Abandon(const std::string& why) {
  std::printf("%s\n", why.c_str());
  std::fflush(stdout);
  if (runFlags.Network) {
    // The other machines cannot play this level with us: the session is left here, and they
    // find this player gone.
    LqNetworkSessionStop(LqNetworkPlayerNumber());
    runFlags.Network = 0;
    // The network game is lost: whatever follows, the run ends with an error code.
    note_run_failure(RUN_END_NOT_STARTED, nullptr);
  }
  NewInterface(ifcTitle);
}

void IFCGeneratePlanet::PreparePlayer(UBYTE i) {
  const bool conquest = control.Flags.Has(GF_CONQUEST);
  Player& p = kal.players[i];
  p.MakeValid();
  p.dropSite = kal.planet.dropSites[i];
  if (PlayedWithOthers()) p.computer = 0;
  // A player who left the session before the host started has no machine in the game: out of it
  // on every machine from the first turn, with neither goop nor crew, it is not waited for. So
  // also on a machine left alone in its session by a host who left: the host's seat is empty.
  if (ifcCustom.LeftBeforeStart(i)) {
    p.Invalidate();
    return;
  }
  if (i < control.NoPlayers) {
    std::printf("p(%d)c=%d\n", int(i), int(p.computer));
    p.theBase.startingGoop = 2000;
    if (i == localPlayer) {
      p.dropSite.DiscoverMap(4096);
      mapDisplay.CenterOn(p.dropSite);
    }
  }
  if (!p.computer) {
    if (!conquest || p.techLevel == 0) p.theShip.MakeInitialCrew(i);
    if (conquest && p.techLevel < 4) {
      p.DefaultTeam();
      p.PrepTeamForPlanetside(-1);
    }
  } else if (conquest || i < control.NoPlayers) {
    // A rival comes with a crew of its own and a tech level matched to the player's.
    p.theShip.MakeInitialCrew(i);
    p.techLevel = ComputerTechLevel(kal.players[localPlayer & 3].techLevel, computers[i].personality.techLevel);
  }
}

void IFCGeneratePlanet::Update() {
  std::string why;
  if (!LoadLevelForPlay(ifcCustom.level, why)) return Abandon(why);
  if (!AgreeSeed(why)) return Abandon(why);
  std::printf("done (players=%d) (I am %d)\n", int(control.NoPlayers), int(localPlayer));
  if (!control.Flags.Has(GF_CONQUEST)) kal.planet.ShuffleLZs();
  for (UBYTE i = 0; i < NO_PLAYERS; ++i) PreparePlayer(i);
  std::fflush(stdout);
  // A new game: the in-game screen chooses its first pad itself (the landing team's choice, or
  // play at once when the team was set up here), and it clears the pad closed last when it opens.
  // The pad is cleared whoever set the team: a pad left over from an earlier game would make the
  // in-game screen take the new game for a return from the options and never start it.
  ifcPls.mainPad = nullptr;
  NewInterface(ifcPls);
}
