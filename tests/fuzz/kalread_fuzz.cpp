// Fuzz target for loading a game: any byte stream given to KalGame::ReadFromMemory is either
// refused or leaves a game whose tile lists are sound and whose movers can take a turn.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kal/control.h"
#include "kal/kalgame.h"
#include "tests/fuzz/driver/fuzz_driver.h"

namespace {

// A small valid game: flat land with water, a few creatures sharing a tile, plants, a building.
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
  std::vector<uint8_t> old = base;
  old.erase(old.begin() + 7096 + 625, old.begin() + 7096 + 639);
  old[0] = 1;
  seeds.push_back(old);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
    ++control.Turn;
  }
  return 0;
}
