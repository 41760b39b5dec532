// The planet-generation test world and its recording makers.
#include "tests/kal/world/planet_fixture.h"

#include <cstring>
#include "kal/core/control.h"

namespace planettest {

std::vector<Made> plantsMade;
std::vector<Made> creaturesMade;
std::vector<Made> buildingsMade;
bool plantPoolFull = false;

namespace {

// Logs the request before checking plantPoolFull, so a request that is refused still appears in
// plantsMade.
Plant* makePlant(UBYTE plyr, UBYTE species, XY xy) {
  plantsMade.push_back(Made{plyr, species, xy, 0});
  if (plantPoolFull) return nullptr;
  Plant* p = fixtures::PlacePlant(xy);
  if (p != nullptr) p->species = species;
  return p;
}

Creature* makeCreature(UBYTE plyr, UBYTE species, XY xy, UBYTE quality, Creature* parent) {
  creaturesMade.push_back(Made{plyr, species, xy, quality});
  Creature* c = fixtures::PlaceCreature(xy, plyr);
  if (c != nullptr) {
    c->species = species;
    c->quality = quality;
  }
  return c;
}

// Takes the owner's first slot whose Valid() is false, counting from 0; its id is player *
// MAX_BUILDINGS + slot. With every slot taken it returns null, though the request is still logged.
Building* makeBuilding(TheBase& base, UBYTE type, XY xy) {
  buildingsMade.push_back(Made{base.player, type, xy, 0});
  for (SLONG i = 0; i < MAX_BUILDINGS; ++i) {
    Building& b = kal.buildings[base.player][i];
    if (b.Valid()) continue;
    b.Init(TT_BUILDING, xy, base.player, SWORD(base.player * MAX_BUILDINGS + i));
    b.type = type;
    b.build = 0;
    b.stage = 0;
    b.buildToStage = 0;
    b.flags = 0;
    b.power = 0;
    b.geneComplete = 0;
    b.mode = 0;
    // The building is linked into the tile at its location and counted on the base, so scans of
    // that tile and the base's count both see it.
    b.loc.GridtileAt()->Add(&b);
    base.numBuildings++;
    return &b;
  }
  return nullptr;
}

}  // namespace

void InstallMakers() {
  planetHooks.createPlant = makePlant;
  planetHooks.createCreature = makeCreature;
  planetHooks.addNewBuilding = makeBuilding;
}

// Clears planetHooks, so no maker is installed until InstallMakers runs again after Reset.
void PlanetTest::Reset(UWORD seed) {
  fixtures::ResetWorld(seed);
  planetHooks = PlanetHooks{};
  plantsMade.clear();
  creaturesMade.clear();
  buildingsMade.clear();
  plantPoolFull = false;
  randseed = 0;
  highestAlt = 0;
  kal.topoMorpher = TopoMorpher();
  std::memset(static_cast<void*>(&kal.ezHandler), 0, sizeof kal.ezHandler);
  defaultGridTile = GridTile{};
  GenerateBlockTable();
}

namespace {
// The block choice table as the tests found it: other tests fill in entries of their own.
VMod savedVHow[4096];
}  // namespace

// Saves the hooks and the block table before Reset clears the hooks; TearDown copies both back.
void PlanetTest::SetUp() {
  keptHooks_ = planetHooks;
  std::memcpy(savedVHow, v_how, sizeof v_how);
  Reset();
}

void PlanetTest::TearDown() {
  planetHooks = keptHooks_;
  std::memcpy(v_how, savedVHow, sizeof v_how);
  kal.topoMorpher = TopoMorpher();
  std::memset(static_cast<void*>(&kal.ezHandler), 0, sizeof kal.ezHandler);
  defaultGridTile = GridTile{};
}

// Copies every byte of the grid, so two worlds compare equal only if every tile matches byte for
// byte.
std::vector<UBYTE> GridBytes() {
  const UBYTE* b = reinterpret_cast<const UBYTE*>(&kal.grid[0][0]);
  return std::vector<UBYTE>(b, b + sizeof kal.grid);
}

}  // namespace planettest
