// One lockstep turn: the packet exchange, the players' orders applied in player order, the sync
// check and the simulation step in its fixed order.
#include "kal/app/turn.h"

#include <cstdio>

#include "NETWORK2/DOS/lqnetwork.h"
#include "kal/core/control.h"
#include "kal/core/packet.h"
#include "kal/core/random.h"
#include "kal/core/runend.h"
#include "kal/core/seats.h"
#include "kal/screens/custom.h"
#include "kal/screens/genplanet.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/joining.h"
#include "kal/screens/planetside.h"
#include "kal/sim/handlers.h"
#include "kal/state/kalgame.h"
#include "platform/clock.h"

// The stages that are not a pool's UpdateAll.
static void etherealZones() { kal.ezHandler.Update(); }
static void topoMorpherUpdate() { kal.topoMorpher.Update(); }
static void checkForVictory() { kal.CheckForVictory(); }

SimulationStage simulationStages[SIMULATION_STAGES] = {
    {"EtherealZoneHandler::Update", 0, etherealZones},
    {"PlSpec::UpdateAll", 3, PlSpec::UpdateAll},
    {"Building::UpdateAll", 4, Building::UpdateAll},
    {"Creature::UpdateAll", 1, Creature::UpdateAll},
    {"Plant::UpdateAll", 2, Plant::UpdateAll},
    {"Ethereal::UpdateAll", 8, Ethereal::UpdateAll},
    {"Drone::UpdateAll", 7, Drone::UpdateAll},
    {"Event::UpdateAll", 6, Event::UpdateAll},
    {"Effect::UpdateAll", 5, Effect::UpdateAll},
    {"TopoMorpher::Update", 0, topoMorpherUpdate},
    {"KalGame::CheckForVictory", 0, checkForVictory},
};

void fill_sync_fields(Packet& p) {
  p.seed = control.Seed;
  p.turn = kal.etherealVisit;
  p.rndCount = UWORD(control.RndCount);
}

bool get_players_packets() {
  int64_t start = pc::clockTicks();
  SLONG r = LqNetworkExchange(packets, sizeof(Packet));
  pktTotalTime += ULONG(pc::clockTicks() - start);
  return r != Lq_NETWORK_GIVEN_UP;
}

void network_game_lost() {
  CBYTE name[16];
  SLONG missing = LqNetworkMissingPlayer(name);
  // A data block refused outright names no silent player: its sender is named.
  if (Packet::blastLost && missing < 0) {
    missing = Packet::blastOrigin;
    if (LqNetworkPlayerName(name, missing) != 1) name[0] = 0;
  }
  Packet::blastLost = 0;
  CBYTE why[80];
  std::snprintf(why, sizeof why, "NETWORK GAME ENDED: NO ANSWER FROM PLAYER %d (%s)", int(missing), name);
  runFlags.Network = 0;
  LqNetworkSessionStop(LqNetworkPlayerNumber());
  end_run(RUN_END_NETWORK_LOST, why);
}

// Player i leaves the session being set up at the custom screen: its machine is on its own again,
// and the others empty its seat.
static void leaveSession(UBYTE i) {
  LqNetworkSessionStop(i);
  if (i == localPlayer) {
    // Out of the session this machine is on its own again, its one player the only one.
    runFlags.Network = 0;
    sessionSeats.Clear();
    control.NoPlayers = 1;
  } else {
    // The seat of the player who left is empty; the others keep theirs, so that a player
    // between them leaving counts out that player and not the highest-numbered one. A host who
    // leaves hands the session on.
    sessionSeats.Unseat(i);
    control.NoPlayers = sessionSeats.Slots();
  }
}

static void quitPacket(UBYTE i) {
  if (!runFlags.Network) {
    control.Flags.Set(GF_QUIT_GAME);
    return;
  }
  std::printf("PA_QUIT NETWORK");
  std::fflush(stdout);
  // A quit at the custom screen, before the host's start order, leaves the session as Leave does.
  // Taken as a player who left the game, the quitter kept its seat: the host's Go started a game
  // with that seat taken, whose landing waited for it for ever, and a host who quit still hosted
  // the session on every machine, so that nobody was offered Go.
  if (sessionSeats.open && !control.Flags.Has(GF_GAME_START)) {
    leaveSession(i);
    if (i == localPlayer) {
      std::printf("***LOCAL QUIT");
      std::fflush(stdout);
      control.Flags.Set(GF_QUIT_GAME);
    }
    return;
  }
  if (i == localPlayer) {
    // Its packet of this turn has gone round, so the others have all they need of this machine.
    LqNetworkSessionStop(LqNetworkPlayerNumber());
    runFlags.Network = 0;
    kal.players[i].Invalidate();
    std::printf("***LOCAL QUIT");
    std::fflush(stdout);
    control.Flags.Set(GF_QUIT_GAME);
    return;
  }
  // A player who quits leaves the game as one who won or was wiped out does: its machine drops
  // out of the session and the others play on together, in step. Had every machine left the
  // network here, as each stopping its own session would have it, each would play on alone
  // with its own player's orders, and their games would part without a word.
  kal.PlayerLeft(i);
  // The last one left plays on alone, out of the network.
  if (!kal.OtherPersonPlays()) {
    LqNetworkSessionStop(LqNetworkPlayerNumber());
    runFlags.Network = 0;
  }
}

// The trace of an order carried out.
static void traceOrder(UBYTE i, const Packet& p) {
  if (p.Action == PA_NULL) return;
  std::printf("%d:(%d)[p=%d]%d,%d,%d,%d,%d\n", int(control.Turn), int(p.Action), int(i), int(p.X), int(p.Y),
              int(p.Z), int(p.A), int(p.B));
  std::fflush(stdout);
}

static void applyPacket(UBYTE i, Packet& p) {
  switch (p.Action) {
    case PA_QUIT:
      quitPacket(i);
      break;
    case PA_QUIT_ALL:
      if (runFlags.Network)
        for (SLONG s = 0; s < control.NoPlayers; ++s) LqNetworkSessionStop(s);
      control.Flags.Set(GF_QUIT_GAME);
      break;
    case PA_LEAVESESSION:
      // A leave from the custom screen, before the game starts, of a player seated in the
      // session; any other is refused like an order its player cannot give.
      if (!PacketIsLegal(i, p)) break;
      std::printf("LEAVING SESSION @ PACKET!!!!!!!!!!!!!!!");
      std::fflush(stdout);
      leaveSession(i);
      break;
    case PA_PAUSE:
      runFlags.Paused = runFlags.Paused ? 0 : 1;
      break;
    default:
      if (p.Action < PA_COUNT && packetHandlers[p.Action]) packetHandlers[p.Action](i, p);
      break;
  }
}

void simulation_step() {
  for (const SimulationStage& s : simulationStages) {
    if (s.tp) thingProcessing = s.tp;
    s.run();
  }
}

// While the game is frozen the map view still needs its draw buckets: every valid thing is
// offered, kind by kind in a fixed order; events are never drawn.
static void refillDrawBuckets() {
  if (!putThingInBucketHook || !ifcPls.IsCurrent()) return;
  auto offer = [](Thing& t) {
    if (t.Valid()) putThingInBucketHook(&t);
  };
  for (Thing& t : kal.creatures) offer(t);
  for (Thing& t : kal.plants) offer(t);
  for (Thing& t : kal.effects) offer(t);
  for (Thing& t : kal.drones) offer(t);
  for (Thing& t : kal.ethereals) offer(t);
  for (auto& base : kal.buildings)
    for (Thing& t : base) offer(t);
  for (auto& team : kal.team)
    for (Thing& t : team) offer(t);
}

void process_packets() {
  if (runFlags.Network) {
    runFlags.OutOfSync = 0;
    fill_sync_fields(packets[localPlayer]);
    // The other slots hold nothing of this turn: no order is applied and no step runs.
    if (!get_players_packets()) {
      network_game_lost();
      return;
    }
  }

  // The start order is the host's. In a session being set up that is the player who hosts it now:
  // once the first host has left, the start order of player 0 alone would leave the others in a
  // session nobody can start, though the player hosting in its place is offered Go.
  const BBOOL inSession = sessionSeats.open;
  const SLONG starter = inSession ? sessionSeats.host : 0;
  const bool startOrdered =
      !control.Flags.Has(GF_GAME_START) && starter >= 0 && packets[starter].Action == PA_STARTGAME;
  const Packet start = startOrdered ? packets[starter] : Packet{};
  // The players whose quit or leave goes round in this turn, the same on every machine (read only
  // beside a start order).
  UBYTE leaving = 0;
  for (UBYTE i = 0; i < MAX_PLAYERS && startOrdered; ++i) {
    const UBYTE action = packets[i].Action;
    if (!kal.players[i].computer && kal.players[i].Valid() && (action == PA_QUIT || action == PA_LEAVESESSION))
      leaving = UBYTE(leaving | (1 << i));
  }
  const Packet& local = packets[localPlayer];
  // This machine's player quits in this turn.
  const bool quitting = runFlags.Network && local.Action == PA_QUIT && kal.players[localPlayer].Valid();
  for (UBYTE i = 0; i < MAX_PLAYERS; ++i) {
    if (kal.players[i].computer) continue;
    Packet& p = packets[i];
    // A player out of the game gives no orders. The one its machine still sends, alone, is the
    // statistics screen's leave, which the packet check takes from such a player only.
    const bool out = !kal.players[i].Valid();
    if (out && p.Action != PA_LEAVE_STAT_SCREEN) continue;
    traceOrder(i, p);
    applyPacket(i, p);
    p.Action = PA_NULL;
    // An order whose data block never came: no later order and no step of this turn is played.
    if (Packet::blastLost) {
      // A machine whose player quits in this turn ends as the quit it is, whatever it still waited
      // for of the orders before its own. Its quit has gone round: the others play on without it
      // and want nothing more of it. Ended as a lost game, its run failed for a quit.
      if (quitting && i < localPlayer) {
        Packet::blastLost = 0;
        Packet& own = packets[localPlayer];
        traceOrder(localPlayer, own);
        quitPacket(localPlayer);
        own.Action = PA_NULL;
        return;
      }
      network_game_lost();
      return;
    }
    if (out) continue;

    if (runFlags.Network && i < control.NoPlayers && IFCBase::plugIn != &ifcJoiningPlayer) {
      if (p.seed != local.seed || p.turn != local.turn) {
        runFlags.OutOfSync = 1;
        std::printf("DETECTED OUT OF SYNC!!!!!!!!!!!!!!!!\n");
        std::fflush(stdout);
      }
    }
  }

  // Once the turn's joins, leaves and quits have all gone round, every machine in the session holds
  // the same seats: a host who left in the turn is followed by the first of them, and the network is
  // told them, so that it takes the same player as host. Chosen as the leave went round, two joiners
  // let in together, each seated by the other from its join answer before the other's join order
  // had gone round, took different hosts when the host left in their first turn, and nobody was
  // offered Go.
  if (inSession && sessionSeats.open) {
    if (starter >= 0 && !sessionSeats.Has(starter)) sessionSeats.HandOn();
    LqNetworkSessionSeats(sessionSeats.mask);
  }

  // The start order is taken once the turn's joins, leaves and quits have gone round. Taken before
  // them, it was judged against the seats each machine held when the turn began, which differ
  // while a join order is on its way (two joiners let in together each seat the other from the
  // session's rows before the other's join has gone round): the host started and both joiners
  // refused, and every machine's game was lost. A quit in the same turn then found the session
  // closed and was taken as a quit in play, its seat kept for a player the planet's generation
  // made live again, so that the landing waited for a machine that had gone. After them every
  // machine in the session holds the same seats, and frees a quitter's seat as a quit a turn
  // earlier does. A machine that left the session in this turn starts nothing.
  if (startOrdered && (!inSession || sessionSeats.open)) {
    // A start order the custom screen refuses leaves the session open, on every machine alike.
    if (ifcCustom.TakeStartOrder(start.X, start.Y, start.Z, leaving)) {
      // A pause left over from the last game ends here, on the same turn on every machine: no
      // screen switch lifts it, since that would happen on one machine only.
      runFlags.Paused = 0;
      LqNetworkShutDownListeners();
      if (currentIFC) currentIFC->NewInterface(ifcGeneratePlanet);
    }
  }

  if (control.Flags.Has(GF_GAME_START) && !runFlags.Paused)
    simulation_step();
  else if (ifcPls.IsCurrent())
    refillDrawBuckets();
}
