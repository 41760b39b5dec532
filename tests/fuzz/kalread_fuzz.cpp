// Fuzz target for loading a game: any byte stream given to KalGame::ReadFromMemory is either
// refused or leaves a game whose tile lists are sound, whose movers can take a turn and which the
// next load can end (its teams taken off the planet).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kal/app/wiring.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "tests/fuzz/driver/fuzz_driver.h"

namespace {

// A small valid game: flat land with water, a few creatures sharing a tile, plants, a building,
// a specialist of player 0's team on the planet.
std::vector<uint8_t> BaseImage() {
  for (auto& row : kal.grid)
    for (GridTile& g : row) {
      g.Alt = 500;
      g.Orientation = TERRAIN_TEMPERATE_FLAT;
      g.Shade = 8192;
      g.explored = 63;
    }
  for (SLONG y = 10; y < 14; ++y)
    for (SLONG x = 10; x < 14; ++x) kal.grid[y][x].Orientation = TERRAIN_WATER;
  kal.planet.seaLevel = 100;
  kal.planet.gravity = 64;
  control.NoPlayers = 2;
  for (SLONG i = 0; i < 4; ++i) {
    Creature& c = kal.creatures[i];
    c.Init(TT_CREATURE, XY(3000 + 300 * (i & 1), 3000), UBYTE(i & 3), SWORD(i), 1000 + 500 * i, Vector(512 * i, 400, 600));
    c.state = CR_MOVING;
    c.setSpeed = SWORD(300 * i);
    if (i == 2) c.SetMoveToTgt(XY(2800, 3200));
    c.loc.GridtileAt()->Add(&c);
    ++kal.numCreatures;
  }
  for (SLONG i = 0; i < 3; ++i) {
    Plant& p = kal.plants[i];
    p.Init(TT_PLANT, XY(3300, 3000 + 256 * i), 4, SWORD(i));
    p.health = 4;
    p.loc.GridtileAt()->Add(&p);
    ++kal.numPlants;
  }
  Building& b = kal.buildings[1][0];
  b.Init(TT_BUILDING, XY(6000, 6000), 1, 64);
  b.type = BCID_TURRET;
  b.build = 50;
  b.loc.GridtileAt()->Add(&b);
  kal.players[1].theBase.numBuildings = 1;
  Player& p0 = kal.players[0];
  std::strcpy(p0.theShip.crew[0].name, "Ann");
  p0.theShip.crew[0].flags = 0x3;
  p0.theShip.numCrew = 1;
  PlSpec& ann = kal.team[0][1];
  ann.Init(TT_PLS, XY(3000, 3256), 0, 1, 0, zeroVector);
  ann.mode = PLSM_WAITING;
  ann.crewIDX = 0;
  ann.flags = PLSF_ON_PLANET;
  ann.SetMoveToTgt(XY(3600, 3600));
  ann.setSpeed = 200;
  ann.loc.GridtileAt()->Add(&ann);
  p0.teamNum = 1;
  p0.teamIDX[0] = 1;
  std::vector<uint8_t> image;
  kal.WriteImage(image);
  return image;
}

const std::vector<uint8_t>& Base() {
  static const std::vector<uint8_t> image = BaseImage();
  return image;
}

void Stop(const char* what) {
  std::fprintf(stderr, "kalread_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

void fuzzSeeds(std::vector<std::vector<uint8_t>>& seeds) {
  const std::vector<uint8_t>& base = Base();
  seeds.push_back(base);
  seeds.emplace_back(base.begin(), base.begin() + 368926);  // without the computer players
  seeds.emplace_back(base.begin(), base.begin() + 375830);  // without their creature records
  std::vector<uint8_t> old = base;
  old.erase(old.begin() + 7096 + 625, old.begin() + 7096 + 639);
  old[0] = 1;
  seeds.push_back(old);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The game's modules reach each other through the hooks its start-up installs.
  static const bool wired = (WireProgram(), true);
  (void)wired;
  Base();
  // Every refusal is reported on standard output; thousands of them would drown the log.
  static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
  if (size > 400000) return 0;
  static long accepted = 0;
  static const int reported = std::atexit([] { std::fprintf(stderr, "kalread_fuzz: %ld loads accepted\n", accepted); });
  (void)reported;
  if (!kal.ReadFromMemory(data, ULONG(size))) return 0;
  ++accepted;
  for (auto& row : kal.grid)
    for (GridTile& g : row) {
      SLONG count;
      if (!g.IsListSound(count)) Stop("a loaded tile list is not sound");
    }
  // A turn of physics for every mover must neither crash nor hang on loaded values.
  for (int turn = 0; turn < 2; ++turn) {
    for (Creature& c : kal.creatures)
      if (c.Valid()) c.Physics();
    for (Drone& d : kal.drones)
      if (d.Valid()) d.Physics();
    for (auto& row : kal.team)
      for (PlSpec& p : row)
        if (p.Valid()) p.Physics();
    ++control.Turn;
  }
  return 0;
}
