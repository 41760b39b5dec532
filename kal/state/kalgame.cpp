// The game state `kal`: construction, reset and release of a game, clearing of references to a
// freed thing, map-change notices to the movers, the explored map, and the per-turn victory test.
#include "kal/state/kalgame.h"
#include "kal/state/screenhooks.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include "kal/core/control.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"
#include "NETWORK2/DOS/lqnetwork.h"

KalGame kal;
GameStateHooks gameStateHooks;
ScreenHooks screenHooks;

KalGame::KalGame() {
  // Each player is set up as for a new game (valid, numbered by its slot) before the level is
  // copied in, so its drop site is the origin.
  for (SLONG i = 0; i < NO_PLAYERS; ++i) {
    Player& p = players[i];
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    p.idx = UBYTE(i);
    p.InitAt(XY(0, 0));
  }
  checksum = KALGAME_CHECKSUM;
  planet = ::planet;
  // Every effect record starts with type 0.
  for (UBYTE& p : effectPriorities) p = effectStats[0].priority;
}

void KalGame::FreeAllAllocs() {
  for (Player& p : players) p.FreeAllAllocs();
  if (gameStateHooks.releaseAllocs) gameStateHooks.releaseAllocs();
}

void KalGame::ResetGameAndControl() {
  for (Player& p : players) p.Reset();
  if (gameStateHooks.gameReset) gameStateHooks.gameReset();
  FreeAllAllocs();
  // The shield rings start free on every machine, so that arcs draw their records alike.
  flickerHandler.Reset();
  control.Flags.Clear(GF_GAME_START);
  control.Flags.Clear(GF_WORLD_GENERATED);
  // A finished game's ending stays with it: the next game starts neither won nor lost.
  control.Flags.Clear(GF_WON_LEVEL | GF_LOST_LEVEL);
  control.Turn = 0;
  // The synchronised generator and the Ethereal visit counter are left as a machine that never
  // played has them: every packet a machine sends carries both for the other machines' sync check,
  // and a machine back from a game that joins a session would otherwise be out of step with the
  // others before any game starts. A game started or loaded sets both anew.
  control.Seed = 0;
  control.RndCount = 0;
  etherealVisit = 0;
  // A new game's plant walk starts at the first plant on every machine, whatever the game before
  // left (a loaded level or save brings its own).
  plantToUpdate = 0;
}

SLONG KalGame::SlotAt(const void* at, const void* first, size_t stride, size_t count) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(at), f = reinterpret_cast<uintptr_t>(first);
  if (a < f || a >= f + stride * count || (a - f) % stride != 0) return -1;
  return SLONG((a - f) / stride);
}

void KalGame::NoteLive(const Thing* t) {
  if (t == nullptr || t->ttype == TT_INVALID) return;
  // Found by address: a walk over an array asks each record's validity, whatever its type. A
  // record in one of these arrays raises its row's slots used.
  const auto note = [t](const Thing* first, size_t stride, SLONG rows, SLONG perRow, SWORD* used) {
    const SLONG slot = SlotAt(t, first, stride, size_t(rows * perRow));
    if (slot < 0) return false;
    if (SWORD& u = used[slot / perRow]; u <= slot % perRow) u = SWORD(slot % perRow + 1);
    return true;
  };
  note(&buildings[0][0], sizeof(Building), NO_PLAYERS, MAX_BUILDINGS, buildingSlotsUsed) ||
      note(&team[0][0], sizeof(PlSpec), NO_PLAYERS, MAX_TEAM, teamSlotsUsed) ||
      note(&drones[0], sizeof(Drone), 1, MAX_DRONES, &droneSlotsUsed) ||
      note(&ethereals[0], sizeof(Ethereal), 1, MAX_ETHEREALS, &etherealSlotsUsed);
}

void KalGame::NoteFreed(const Thing* t) {
  const SLONG slot = SlotAt(t, static_cast<const Thing*>(&effects[0]), sizeof(Effect), MAX_EFFECTS);
  if (slot >= 0 && slot < effectsLiveBelow) effectsLiveBelow = SWORD(slot);
}

void KalGame::RemoveTargetReferencesTo(Thing* t) {
  if (gameStateHooks.thingLeaving) gameStateHooks.thingLeaving(t);
  if (gameStateHooks.viewForget) gameStateHooks.viewForget(t);
  snd.RegisterFreedThing(t);
  if (t != nullptr) ForgetHandlesTo(*t);
  // Last, the pads' sticky targets: a click on the map soon after would otherwise send an order
  // at the freed slot, or at whatever takes the slot next.
  if (gameStateHooks.interfaceForget) gameStateHooks.interfaceForget(t);
}

namespace {

// Whether any of a creature's handles satisfies `names`.
template <typename Names>
bool anyHandleOf(const Creature& c, Names names) {
  return names(c.tgtBuilding) || names(c.moveTgt) || names(c.target) || names(c.plTarget) || names(c.utility);
}

#ifndef NDEBUG
// Every record past a walk's slots used is free.
void checkSlotsUsed(KalGame& g) {
  for (SLONG p = 0; p < NO_PLAYERS; ++p) {
    for (SLONG i = g.buildingSlotsUsed[p]; i < MAX_BUILDINGS; ++i)
      assert(!g.buildings[p][i].Valid() && "a building record became live without being noted");
    for (SLONG i = g.teamSlotsUsed[p]; i < MAX_TEAM; ++i)
      assert(!g.team[p][i].Valid() && "a specialist record became live without being noted");
  }
  for (SLONG i = g.droneSlotsUsed; i < MAX_DRONES; ++i)
    assert(!g.drones[i].Valid() && "a drone record became live without being noted");
  for (SLONG i = g.etherealSlotsUsed; i < MAX_ETHEREALS; ++i)
    assert(!g.ethereals[i].Valid() && "an Ethereal record became live without being noted");
}

void checkNoHeldHandleNames(KalGame& g, UBYTE type, SWORD index) {
  // Every write of a creature's or an effect's handle is noted: one that names the thing while
  // its bit is clear was written some other way, and the free would leave it behind.
  const auto names = [type, index](const ThingIDX& h) { return h.ttype == type && h.idx == index; };
  for (Creature& c : g.creatures)
    assert(!anyHandleOf(c, names) && "a creature's handle was written without being noted");
  for (Effect& e : g.effects) assert(!names(e.thing) && "an effect's handle was written without being noted");
}
#endif

}  // namespace

void KalGame::ForgetHandlesTo(Thing& thing) {
  // The thing's type and index are held apart from the records being changed, and a record's
  // handles are compared before its validity is asked: the handles lie apart from the record's
  // type and nearly all name other things, so most records are passed over without reading the
  // type at all. Only valid records are changed.
  const ThingType type = thing.ttype;
  const SWORD index = thing.idx;
  const auto names = [type, index](const ThingIDX& h) { return h.ttype == type && h.idx == index; };
  const auto drop = [&names](ThingIDX& h) {
    if (names(h)) h.Invalidate();
  };
  // The handles of creatures and effects are looked at only when one of them may name the thing.
  // Its name is forgotten first; a free record that still names it (a free record's handles are
  // left as they are), or a handle written on the way, notes it again.
  const bool held = heldNames.MayName(type, index);
  if (held) heldNames.Forget(type, index);
#ifndef NDEBUG
  else
    checkNoHeldHandleNames(*this, type, index);
#endif
  if (held)
    for (Creature& c : creatures) {
      if (!anyHandleOf(c, names)) continue;
      if (!c.Valid()) {
        heldNames.Note(ThingIDX{index, type});
        continue;
      }
      drop(c.tgtBuilding);
      drop(c.moveTgt);
      drop(c.target);
      drop(c.plTarget);
      if (names(c.utility)) {
        if (c.IsDraggingStuff()) {
          c.ClearDraggingStuff();
          std::printf("Took drag thing away (%d)\n", int(type));
          std::fflush(stdout);
        } else {
          c.utility.Invalidate();
        }
      }
    }
#ifndef NDEBUG
  checkSlotsUsed(*this);
#endif
  for (SLONG pl = 0; pl < NO_PLAYERS; ++pl)
    for (SLONG i = 0; i < teamSlotsUsed[pl]; ++i) {
      PlSpec& p = team[pl][i];
      if (!p.Valid()) continue;
      drop(p.tgtBuilding);
      drop(p.moveTgt);
      drop(p.ifc.thingTgt);
      drop(p.damagedBy);
    }
  // A building's target (the turret's quarry, the specialist working on it) must not outlive it.
  for (SLONG p = 0; p < NO_PLAYERS; ++p)
    for (SLONG i = 0; i < buildingSlotsUsed[p]; ++i) {
      Building& b = buildings[p][i];
      if (names(b.thingTgt) && b.Valid()) b.thingTgt.Invalidate();
    }
  if (held)
    for (Effect& e : effects) {
      if (!names(e.thing)) continue;
      if (e.Valid())
        e.thing.Invalidate();
      else
        heldNames.Note(ThingIDX{index, type});
    }
  for (SLONG i = 0; i < droneSlotsUsed; ++i) {
    Drone& d = drones[i];
    if (!d.Valid()) continue;
    drop(d.tgtBuilding);
    drop(d.moveTgt);
    drop(d.originBuilding);
    drop(d.target);
  }
  for (SLONG i = 0; i < etherealSlotsUsed; ++i)
    if (ethereals[i].Valid()) drop(ethereals[i].target);
}

void KalGame::RegisterMapChangeWithThings() {
  for (Creature& c : creatures)
    if (c.Valid()) c.SetRescanPath();
  for (auto& row : team)
    for (PlSpec& p : row)
      if (p.Valid()) p.SetRescanPath();
  for (Drone& d : drones)
    if (d.Valid()) d.SetRescanPath();
}

void KalGame::ClearExplorationMapAndReshadeThings() {
  for (auto& row : grid)
    for (GridTile& g : row) g.explored = 0;
  ezHandler.LightAllActive();
  auto reshade = [](Thing& t) {
    if (t.Valid()) t.shade = UBYTE(t.loc.ShadeAt());
  };
  for (Creature& c : creatures) reshade(c);
  for (Plant& p : plants) reshade(p);
  for (auto& row : team)
    for (PlSpec& p : row) reshade(p);
  for (auto& row : buildings)
    for (Building& b : row) reshade(b);
  for (Effect& e : effects) reshade(e);
  for (Drone& d : drones) reshade(d);
  for (Ethereal& e : ethereals) reshade(e);
}

// Every machine runs this on the same turn and must leave the same shared state, whichever
// player sits at it: each player in the game is looked at, and each person's goal judged, on every
// machine, and a person who reaches it gets its mark there (a computer rival reaching a goal wins
// nothing). Only the local player's own mark shows as a won level, and only the local player's loss
// switches the screen. A player out of the game (wiped out, quit, or gone to its win screen) is
// judged no more: its base may still stand and its goop still meet the goal, but it is neither
// marked again nor counted among those standing, so that the last one left in the game wins.
void KalGame::CheckForVictory() {
  const BBOOL allStarted = planet.AllComputersStarted();
  SLONG alive = 0;
  BBOOL localLost = 0;
  SLONG lastAlive = -1;
  // The players who took part: those in the game and those who were in it (they landed) before
  // they lost or left. A seat a player left before the game started counts among the player
  // records but never among the players: a person playing on alone after the others left the
  // session is not the last one standing.
  SLONG tookPart = 0;
  const SLONG count = control.NoPlayers < NO_PLAYERS ? control.NoPlayers : NO_PLAYERS;
  for (SLONG j = 0; j < count; ++j) {
    Player& p = players[j];
    if (p.Valid() || p.theShip.rocketLandings != 0) ++tookPart;
    if (!p.Valid()) continue;
    const BBOOL noBase = p.theBase.numBuildings == 0 &&
                         (p.computer ? p.theBase.buildingTypesBuilt != 0 : p.teamNum == 0) &&
                         p.theShip.rocketLandings != 0;
    if (noBase) {
      std::printf("************PLAYER %d WIPED OUT!!!!!!!!!!!\n", int(j));
      std::fflush(stdout);
      p.Invalidate();
      // A player wiped out has won nothing, whatever it reached before.
      p.wonLevel = 0;
      if (j == localPlayer)
        localLost = 1;
      else
        PlayerLeft(UBYTE(j));
      continue;
    }
    ++alive;
    lastAlive = j;
    if (p.computer) continue;
    // A person on a first campaign level plays for the third solar collector alone.
    if (control.Flags.Has(GF_CONQUEST) && p.techLevel == 0) {
      if (p.theBase.builtStuff[BCID_SOLAR] >= 3) p.wonLevel = 1;
      continue;
    }
    if (planet.victoryGoop > 0 && p.theBase.goop >= SLONG(planet.victoryGoop)) p.wonLevel = 1;
  }
  // A person left standing alone wins, unless it plays for the solar collectors; a computer rival
  // left alone wins nothing. The players who lost are not counted, so their machines never show
  // the level as won.
  if (alive == 1 && allStarted && control.NoPlayers > 1 && tookPart > 1) {
    Player& last = players[lastAlive];
    if (!last.computer && !(control.Flags.Has(GF_CONQUEST) && last.techLevel == 0)) last.wonLevel = 1;
  }
  if (localLost) LocalPlayerLost();
}

void KalGame::LocalPlayerLost() {
  // Alone, the lose screen; in a network game the statistics, and this machine leaves the session
  // so that the others play on without it. Once asked for, the ending is not asked for again.
  if (screenHooks.showLocalLoss && !screenHooks.showLocalLoss()) return;
  if (localPlayer < NO_PLAYERS) kal.players[localPlayer].wonLevel = 0;
  if (!runFlags.Network) return;
  LqNetworkSessionStop(localPlayer);
  // Out of the session this machine plays no more with the others, and its turns no longer look
  // for theirs. Here its player is out of the game, as the others hold it, and the statistics
  // screen's leave order is taken from it alone.
  runFlags.Network = 0;
  if (localPlayer < NO_PLAYERS) kal.players[localPlayer].Invalidate();
}

void KalGame::PlayerLeft(UBYTE j) {
  if (j >= NO_PLAYERS || j == localPlayer) return;
  Player& p = players[j];
  p.Invalidate();
  p.wonLevel = 0;
  // The machine of a person has left its session: the turns go round without it. A computer
  // player has no machine of its own.
  if (runFlags.Network && !p.computer) LqNetworkSessionStop(j);
}

BBOOL KalGame::OtherPersonPlays() const {
  for (UBYTE j = 0; j < control.NoPlayers && j < NO_PLAYERS; ++j)
    if (j != localPlayer && !players[j].computer && players[j].Valid()) return 1;
  return 0;
}

bool PlayedWithOthers() {
  if (!runFlags.Network) return false;
  // An IPX session counts its machines, a machine whose player leaves the game leaving it too.
  const SLONG machines = LqNetworkSessionNumberPlayers();
  if (machines >= 0) return machines != 1;
  // A serial link counts none: once the game runs, the other machine plays while its person's
  // player is still in the game. One who won or was wiped out has left, the link stopped: taken
  // for a shared game, this machine kept a pause over a screen switch for a partner gone, its
  // world frozen under "paused".
  return !control.Flags.Has(GF_GAME_START) || kal.OtherPersonPlays();
}

BBOOL KalGame::WonHere() {
  return localPlayer < NO_PLAYERS && kal.players[localPlayer].Valid() && kal.players[localPlayer].wonLevel != 0;
}

void KalGame::Compare(KalGame& other) {
  std::printf("\nCOMPARE");
  std::fflush(stdout);
  // A thing that differs from its counterpart is drawn see-through, so that the map shows it.
  auto mark = [](auto& a, auto& b) {
    if (a.Valid() && !(a == &b)) a.tflags |= TF_SEE_THROUGH;
  };
  std::printf("Creatures\n");
  for (SLONG i = 0; i < MAX_CREATURES; ++i) mark(creatures[i], other.creatures[i]);
  std::printf("Plants\n");
  for (SLONG i = 0; i < MAX_PLANTS; ++i) mark(plants[i], other.plants[i]);
  std::printf("PlSpec\n");
  for (SLONG p = 0; p < NO_PLAYERS; ++p)
    for (SLONG i = 0; i < MAX_TEAM; ++i) mark(team[p][i], other.team[p][i]);
  std::printf("Building\n");
  for (SLONG p = 0; p < NO_PLAYERS; ++p)
    for (SLONG i = 0; i < MAX_BUILDINGS; ++i) mark(buildings[p][i], other.buildings[p][i]);
  std::printf("Effects\n");
  for (SLONG i = 0; i < MAX_EFFECTS; ++i) mark(effects[i], other.effects[i]);
  std::printf("Events\n");
  for (SLONG i = 0; i < MAX_EVENTS; ++i) mark(events[i], other.events[i]);
  std::fflush(stdout);
}
