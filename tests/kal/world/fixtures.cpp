// Hand-built worlds for the tile map, thing, scan, geometry and movement tests.
#include "tests/kal/world/fixtures.h"

#include <cstring>
#include <vector>
#include "kal/app/wiring.h"
#include "kal/core/control.h"
#include "kal/core/random.h"

namespace fixtures {

namespace {

// Loads an all-zero record of type R into t, so every field taken from the record is zero. Resync
// then brings the object's other state into line with that record, and shade is cleared on its own
// afterwards.
template <typename T, typename R>
void wipe(T& t) {
  R r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  t.FromRecord(r);
  t.Resync();
  t.shade = 0;
}

}  // namespace

void WipeThings() {
  for (Creature& c : kal.creatures) wipe<Creature, CreatureRecord>(c);
  for (Plant& p : kal.plants) wipe<Plant, PlantRecord>(p);
  for (auto& row : kal.team)
    for (PlSpec& p : row) wipe<PlSpec, PlSpecRecord>(p);
  for (auto& row : kal.buildings)
    for (Building& b : row) wipe<Building, BuildingRecord>(b);
  for (Effect& e : kal.effects) wipe<Effect, EffectRecord>(e);
  for (Event& e : kal.events) wipe<Event, EventRecord>(e);
  for (Drone& d : kal.drones) wipe<Drone, DroneRecord>(d);
  for (Ethereal& e : kal.ethereals) wipe<Ethereal, EtherealRecord>(e);
  // Tile lists are cut only after the slots are zeroed, so no tile still heads a list into a wiped
  // slot.
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.things.Invalidate();
  kal.numCreatures = kal.numPlants = kal.numEffects = kal.numEvents = 0;
  kal.numDrones = kal.numEthereals = 0;
}

void ResetWorld(UWORD seed) {
  // Zeroing the grid leaves every corner at altitude 0 with type 0. FlatLand, SetCorner and the
  // other builders lay terrain over this.
  std::memset(static_cast<void*>(&kal.grid), 0, sizeof kal.grid);
  WipeThings();
  kal.etherealVisit = 0;
  kal.plantToUpdate = 0;
  // No zones and no morphs: a save check of the world sees only what the test itself made.
  std::memset(static_cast<void*>(&kal.ezHandler), 0, sizeof kal.ezHandler);
  kal.topoMorpher = TopoMorpher();
  std::memset(static_cast<void*>(&kal.planet), 0, sizeof kal.planet);
  kal.planet.seaLevel = 100;
  kal.planet.gravity = 64;
  kal.planet.meanTemp = 50;
  for (Player& p : kal.players) {
    std::memset(static_cast<void*>(&p), 0, sizeof p);
  }
  // The players were just zeroed, so each one gets its own index back and its base is owned by it
  // again.
  for (SLONG i = 0; i < NO_PLAYERS; ++i) {
    kal.players[i].idx = UBYTE(i);
    kal.players[i].theBase.player = UBYTE(i);
  }
  std::memset(static_cast<void*>(&control), 0, sizeof control);
  control.Seed = seed;
  control.NoPlayers = 1;
  runFlags = RunTimeGameFlags{};
  localPlayer = 0;
  editorMode = 0;
  globalDebug = 0;
  // The world runs wired as the game runs it: the map view hears of terrain changes and forgets
  // things that go, a reset gives the computer records back and the dead bodies back to their
  // loader. A hook a test swapped in is put back to the program's own here.
  WireProgram();
  RndResetRing();
}

void GeneratedWorld::Keep() {
  // Keeps the raw bytes of the block table so that Restore can copy them back after generation
  // rewrites it.
  const auto* table = reinterpret_cast<const UBYTE*>(v_how);
  vHow_.assign(table, table + sizeof v_how);
}

void GeneratedWorld::Restore() {
  // The copy happens only when a full table was kept, so Restore without an earlier Keep leaves
  // the table as it is.
  if (vHow_.size() == sizeof v_how) std::memcpy(static_cast<void*>(v_how), vHow_.data(), sizeof v_how);
  kal.topoMorpher = TopoMorpher();
  std::memset(static_cast<void*>(&kal.ezHandler), 0, sizeof kal.ezHandler);
  defaultGridTile = GridTile{};
  ResetWorld(1);
}

void FlatLand(SWORD alt, UBYTE type) {
  for (auto& row : kal.grid)
    for (GridTile& g : row) {
      g.Alt = alt;
      g.Orientation = type;
      g.Shade = 8192;
      g.explored = EXPLORED_FULL;
      g.Block = 0;
    }
}

void SetCorner(SLONG tx, SLONG ty, SWORD alt, UBYTE type) {
  // Both coordinates are masked with MAP_MASK, so positions past an edge wrap across the seam: tx
  // = -1 writes the last column.
  GridTile& g = kal.grid[ty & MAP_MASK][tx & MAP_MASK];
  g.Alt = alt;
  g.Orientation = type;
}

void WaterRect(SLONG tx, SLONG ty, SLONG w, SLONG h) {
  // The bounds are inclusive because w x h tiles have (w + 1) x (h + 1) corners; w = h = 2 sets 9
  // corners.
  for (SLONG y = ty; y <= ty + h; ++y)
    for (SLONG x = tx; x <= tx + w; ++x) SetCorner(x, y, SWORD(kal.planet.seaLevel - 400), TERRAIN_WATER);
}

// With tx0 = 10, base 0 and perTile 512, columns 0 to 10 stay at 0, column 11 gets 512 and column
// 12 gets 1024.
void SlopeEast(SLONG tx0, SWORD base, SWORD perTile) {
  for (SLONG ty = 0; ty < MAP_TILES; ++ty)
    for (SLONG tx = 0; tx < MAP_TILES; ++tx)
      kal.grid[ty][tx].Alt = SWORD(tx <= tx0 ? base : base + (tx - tx0) * perTile);
}

Creature* PlaceCreature(XY at, UBYTE player) {
  // Takes the first free slot and uses its index as the thing's id. It returns null when every
  // slot is in use.
  for (SLONG i = 0; i < MAX_CREATURES; ++i) {
    Creature& c = kal.creatures[i];
    if (c.Valid()) continue;
    c.Init(TT_CREATURE, at, player, SWORD(i), at.AltAt(), zeroVector);
    c.state = CR_RESTING;
    c.StopMoving();
    // Linking happens after Init has set loc, so the thing goes into the tile under its new
    // position.
    c.loc.GridtileAt()->Add(&c);
    ++kal.numCreatures;
    return &c;
  }
  return nullptr;
}

Plant* PlacePlant(XY at, SWORD health) {
  for (SLONG i = 0; i < MAX_PLANTS; ++i) {
    Plant& p = kal.plants[i];
    if (p.Valid()) continue;
    p.Init(TT_PLANT, at, WILD_PLAYER, SWORD(i));
    p.health = health;
    p.flags = 0;
    p.loc.GridtileAt()->Add(&p);
    ++kal.numPlants;
    return &p;
  }
  return nullptr;
}

Building* PlaceBuilding(UBYTE player, UBYTE type, XY at) {
  for (SLONG i = 0; i < MAX_BUILDINGS; ++i) {
    Building& b = kal.buildings[player][i];
    if (b.Valid()) continue;
    // The id stays unique across players: for player 1, slot i gets MAX_BUILDINGS + i.
    b.Init(TT_BUILDING, at, player, SWORD(player * MAX_BUILDINGS + i));
    b.type = type;
    b.build = 100;
    b.flags = BF_BUILT;
    b.loc.GridtileAt()->Add(&b);
    // The site is marked with the foundation size of the building's type, so BuildingAt and
    // foundation checks see its tiles.
    at.MarkFoundation(foundationSizes[type], 1);
    kal.players[player].theBase.numBuildings++;
    // A built building is a completed one: its base counts it.
    kal.players[player].theBase.builtStuff[type]++;
    return &b;
  }
  return nullptr;
}

Effect* PlaceEffect(XY at, UBYTE type) {
  for (SLONG i = 0; i < MAX_EFFECTS; ++i) {
    Effect& e = kal.effects[i];
    if (e.Valid()) continue;
    e.Init(TT_EFFECT, at, 0, SWORD(i), at.AltAt(), zeroVector);
    e.type = type;
    e.loc.GridtileAt()->Add(&e);
    ++kal.numEffects;
    return &e;
  }
  return nullptr;
}

// control is packed, so the count is returned by value rather than by reference.
ULONG Draws() { return control.RndCount; }

std::vector<Thing*> ListOf(const GridTile& g) {
  std::vector<Thing*> out;
  // Follows each thing's next handle from the tile's head and stops at an invalid handle or a null
  // thing. The cap of 2000 makes a list that loops back on itself still end.
  for (ThingIDX h = g.things; h.Valid() && out.size() < 2000;) {
    Thing* t = h.operator&();
    if (t == nullptr) break;
    out.push_back(t);
    h = t->next;
  }
  return out;
}

}  // namespace fixtures
