/*
 * Empties every game pool and makes each map tile flat, explored land at one height. The game's
 * modules are connected once during static initialisation, before any benchmark calls
 * ClearToFlatWorld.
 */
#include "bench/bench_world.h"

#include "kal/state/kalgame.h"
#include "kal/app/wiring.h"

namespace {
// The benchmarks run the game's modules connected as its start-up connects them.
[[maybe_unused]] const bool wired = (WireProgram(), true);
}  // namespace

void ClearToFlatWorld() {
  for (Creature& c : kal.creatures) c.Invalidate();
  for (Plant& p : kal.plants) p.Invalidate();
  for (Event& e : kal.events) e.Invalidate();
  for (Effect& e : kal.effects) e.Invalidate();
  for (Drone& d : kal.drones) d.Invalidate();
  for (Ethereal& e : kal.ethereals) e.Invalidate();
  for (auto& row : kal.team)
    for (PlSpec& p : row) p.Invalidate();
  for (auto& row : kal.buildings)
    for (Building& b : row) b.Invalidate();
  // Every tile gets the same values and an empty thing list, so no tile keeps links to the things
  // invalidated above.
  for (auto& row : kal.grid)
    for (GridTile& g : row) {
      g.things.Invalidate();
      g.Alt = 1024;
      g.Orientation = TERRAIN_TEMPERATE_FLAT;
      g.Shade = 8192;
      g.minerals = 40;
      g.radiation = 0;
      g.tempDiff = 0;
      g.explored = 63;
      g.flags = 0;
    }
  // The counts are zeroed only after every slot is invalidated, so each count matches its
  // now-empty pool.
  kal.numCreatures = kal.numPlants = kal.numEvents = kal.numEffects = 0;
  kal.numDrones = kal.numEthereals = 0;
  kal.planet.seaLevel = 100;
  kal.planet.gravity = 64;
  kal.planet.meanTemp = 50;
  Event::InitArray();
}
