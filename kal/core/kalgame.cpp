// The game state `kal`: construction, reset and release of a game, clearing of references to a
// freed thing, map-change notices to the movers, the explored map, and the per-turn victory test.
#include "kal/core/kalgame.h"

#include <cstdio>
#include <cstring>
#include "kal/core/control.h"
#include "kal/core/services.h"

KalGame kal;
// Optional callbacks; each call site here tests a hook for null, so an unset hook is simply
// skipped.
GameStateHooks gameStateHooks;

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
}

void KalGame::FreeAllAllocs() {
  for (Player& p : players) p.FreeAllAllocs();
  if (gameStateHooks.releaseAllocs) gameStateHooks.releaseAllocs();
}

// Players are reset and the gameReset hook runs before anything is freed; only the start and
// world-generated flags and the turn are cleared, so other flags such as music or conquest carry
// over.
void KalGame::ResetGameAndControl() {
  for (Player& p : players) p.Reset();
  if (gameStateHooks.gameReset) gameStateHooks.gameReset();
  FreeAllAllocs();
  control.Flags.Clear(GF_GAME_START);
  control.Flags.Clear(GF_WORLD_GENERATED);
  control.Turn = 0;
}

namespace {

// Invalidates h only when it refers to t; any other handle is left as it is.
void forget(ThingIDX& h, Thing* t) {
  if (h == t) h.Invalidate();
}

}  // namespace

// The leaving and view hooks and the sound notice run first, then handles to t are cleared in each
// valid creature, team member, building, effect, drone and ethereal; thingLeft runs last.
void KalGame::RemoveTargetReferencesTo(Thing* t) {
  if (gameStateHooks.thingLeaving) gameStateHooks.thingLeaving(t);
  if (gameStateHooks.viewForget) gameStateHooks.viewForget(t);
  snd.RegisterFreedThing(t);
  for (Creature& c : creatures) {
    if (!c.Valid()) continue;
    forget(c.tgtBuilding, t);
    forget(c.moveTgt, t);
    forget(c.target, t);
    forget(c.plTarget, t);
    // A creature dragging t is released through ClearDraggingStuff instead of only invalidating
    // utility.
    if (c.utility == t) {
      if (c.IsDraggingStuff()) {
        c.ClearDraggingStuff();
        std::printf("Took drag thing away (%d)\n", int(t->ttype));
        std::fflush(stdout);
      } else {
        c.utility.Invalidate();
      }
    }
  }
  for (auto& row : team)
    for (PlSpec& p : row) {
      if (!p.Valid()) continue;
      forget(p.tgtBuilding, t);
      forget(p.moveTgt, t);
      forget(p.ifc.thingTgt, t);
      forget(p.damagedBy, t);
    }
  // A building's target (the turret's quarry, the specialist working on it) must not outlive it.
  for (auto& row : buildings)
    for (Building& b : row)
      if (b.Valid()) forget(b.thingTgt, t);
  for (Effect& e : effects)
    if (e.Valid()) forget(e.thing, t);
  for (Drone& d : drones) {
    if (!d.Valid()) continue;
    forget(d.tgtBuilding, t);
    forget(d.moveTgt, t);
    forget(d.originBuilding, t);
    forget(d.target, t);
  }
  for (Ethereal& e : ethereals)
    if (e.Valid()) forget(e.target, t);
  if (gameStateHooks.thingLeft) gameStateHooks.thingLeft(t);
}

// Only movers rescan: valid creatures, team members and drones.
void KalGame::RegisterMapChangeWithThings() {
  for (Creature& c : creatures)
    if (c.Valid()) c.SetRescanPath();
  for (auto& row : team)
    for (PlSpec& p : row)
      if (p.Valid()) p.SetRescanPath();
  for (Drone& d : drones)
    if (d.Valid()) d.SetRescanPath();
}

// Shades are taken from ShadeAt only after the explored flags are cleared and ezHandler relights
// the active lights.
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

// A wiped-out player has no buildings and a landed rocket, and is either a computer that has built
// some building type or a human with teamNum 0; it is then invalidated, so the message appears
// once.
void KalGame::CheckForVictory() {
  const BBOOL allStarted = planet.AllComputersStarted();
  SLONG alive = 0;
  BBOOL localLost = 0;
  const SLONG count = control.NoPlayers < NO_PLAYERS ? control.NoPlayers : NO_PLAYERS;
  for (SLONG j = 0; j < count; ++j) {
    Player& p = players[j];
    const BBOOL noBase = p.theBase.numBuildings == 0 &&
                         (p.computer ? p.theBase.buildingTypesBuilt != 0 : p.teamNum == 0) &&
                         p.theShip.rocketLandings != 0;
    if (noBase) {
      if (p.Valid()) {
        std::printf("************PLAYER %d WIPED OUT!!!!!!!!!!!\n", int(j));
        std::fflush(stdout);
        p.Invalidate();
        if (j == localPlayer) localLost = 1;
      }
      continue;
    }
    ++alive;
    if (j != localPlayer) continue;
    // In a conquest at tech level 0, three solar buildings win. The return ends the whole test for
    // this turn, so later players, the lose screens and the last-survivor rule are skipped.
    if (control.Flags.Has(GF_CONQUEST) && p.techLevel == 0) {
      if (p.theBase.builtStuff[BCID_SOLAR] >= 3) control.Flags.Set(GF_WON_LEVEL);
      return;
    }
    // A victoryGoop of 0 turns this goal off; with 500, a base holding 500 goop or more wins.
    if (planet.victoryGoop > 0 && p.theBase.goop >= SLONG(planet.victoryGoop)) control.Flags.Set(GF_WON_LEVEL);
  }
  // Falls back to ifcPls when no interface is current.
  IFCBase* from = currentIFC != nullptr ? currentIFC : &ifcPls;
  if (localLost) {
    if (runFlags.Network) {
      from->NewInterface(ifcStatScreen);
      LqNetworkSessionStop(localPlayer);
    } else {
      from->NewInterface(ifcLoseLevel);
    }
  } else if (alive == 1 && allStarted && control.NoPlayers > 1) {
    // With NoPlayers 3 and two players wiped out, alive is 1 and this fires. It never fires in a
    // one-player game, and only once all computers have started.
    control.Flags.Set(GF_WON_LEVEL);
  }
}

// Marks, in this game only, each valid thing that differs from the thing in the same slot of
// other; other is left unchanged.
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
