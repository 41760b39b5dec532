// The terrain upkeep under load: many overlapping morphs of every kind (hills, dips, building
// sites, craters, fast and slow, over land, shore and water, across the map seam) running for
// hundreds of steps on a generated planet. The whole tile map, the synchronised draws and the
// order of every change the map view is told of are pinned, so that a faster upkeep can be
// proven to leave the lockstep exactly as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include "kal/core/control.h"
#include "kal/world/planet.h"
#include "tests/kal/world/planet_fixture.h"

namespace {

using planettest::PlanetTest;

// 32-bit FNV-1a.
struct Fnv {
  uint32_t h = 2166136261u;
  void Add(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
  }
  void Add(uint32_t v) { Add(&v, sizeof v); }
};

// Every change the map view hears of, in order, as (kind, x, y).
Fnv viewLog;
void toldPoint(XY p) { viewLog.Add((uint32_t(1) << 24) | (uint32_t(UWORD(p.x)) << 8 ^ UWORD(p.y))); }
void toldTopo(XY p) { viewLog.Add((uint32_t(2) << 24) | (uint32_t(UWORD(p.x)) << 8 ^ UWORD(p.y))); }
void toldBlock(XY p) { viewLog.Add((uint32_t(3) << 24) | (uint32_t(UWORD(p.x)) << 8 ^ UWORD(p.y))); }

struct Outcome {
  uint32_t grid, view;
  ULONG draws;
  SLONG started;
};

class TerrainUpkeepTest : public PlanetTest {
 protected:
  void SetUp() override {
    PlanetTest::SetUp();
    savedHooks = mapViewHooks;
  }
  void TearDown() override {
    mapViewHooks = savedHooks;
    PlanetTest::TearDown();
  }

  // A generated planet (no items), then `turns` steps of the morpher with every free slot refilled
  // each step by a morph chosen and placed by a fixed sequence inside a 24-tile square around
  // (cx, cy), so that the morphs overlap one another all the time.
  static Outcome Run(UWORD seed, SLONG cx, SLONG cy, SLONG turns, bool listen = true) {
    Reset(seed);
    kal.planet = planet;
    kal.planet.seed = seed;
    for (Stuff& s : kal.planet.stuff) s = Stuff{};
    kal.planet.Generate();
    if (listen) {
      mapViewHooks.pointChange = toldPoint;
      mapViewHooks.topoPointChange = toldTopo;
      mapViewHooks.blockChange = toldBlock;
    }
    viewLog = Fnv{};
    const ULONG drawsBefore = fixtures::Draws();
    ULONG k = seed;
    auto next = [&k](ULONG n) {
      k = k * 1664525u + 1013904223u;
      return (k >> 8) % n;
    };
    SLONG started = 0;
    for (SLONG turn = 0; turn < turns; ++turn) {
      while (kal.topoMorpher.numTopos < MAX_TOPOS) {
        const XY at(SWORD((cx - 12) * 256 + SLONG(next(24 * 256))), SWORD((cy - 12) * 256 + SLONG(next(24 * 256))));
        const UBYTE size = UBYTE(next(3));
        const SLONG dev = SLONG(16 << next(7));  // 16 .. 1024 a step
        TopoGrid* t = nullptr;
        switch (next(8)) {
          case 0:
          case 1:
          case 2:
            t = kal.topoMorpher.Create(at, size, next(2) ? SLONG(512 + next(3000)) : -SLONG(512 + next(3000)), dev);
            break;
          case 3:
          case 4:
            t = kal.topoMorpher.Flat(at, size, SLONG(next(4096)), dev);
            break;
          case 5:
            t = kal.topoMorpher.Crater(at, UBYTE(size & 1));
            break;
          default:
            // Some slots stay free for a step now and then.
            break;
        }
        if (t == nullptr) break;
        ++started;
      }
      kal.topoMorpher.Update();
    }
    mapViewHooks = MapViewHooks{};
    Fnv grid;
    grid.Add(&kal.grid, sizeof kal.grid);
    return Outcome{grid.h, viewLog.h, fixtures::Draws() - drawsBefore, started};
  }

  MapViewHooks savedHooks;
};

// The pinned outcomes were taken from the straightforward per-morph upkeep (each morph's passes
// over its own area with its margins, one morph after another). A different map, view log or
// draw count means the upkeep no longer does what that form did.
TEST_F(TerrainUpkeepTest, ManyOverlappingMorphsLeaveTheMapAsThePerMorphUpkeep) {
  struct Case {
    UWORD seed;
    SLONG cx, cy, turns;
    Outcome want;
  } cases[] = {
      {3, 40, 70, 400, {1230469686u, 216477413u, 31006, 340}},
      // Around the corner where the map wraps in both directions.
      {11, 0, 127, 300, {189872079u, 1981392562u, 22751, 286}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    const Outcome got = Run(c.seed, c.cx, c.cy, c.turns);
    EXPECT_EQ(got.grid, c.want.grid);
    EXPECT_EQ(got.view, c.want.view);
    EXPECT_EQ(got.draws, c.want.draws);
    EXPECT_EQ(got.started, c.want.started);
    // With nobody listening (a server, a headless run) the map comes out the same.
    const Outcome quiet = Run(c.seed, c.cx, c.cy, c.turns, false);
    EXPECT_EQ(quiet.grid, c.want.grid);
    EXPECT_EQ(quiet.draws, c.want.draws);
  }
}

// The run is a function of the seed alone: the upkeep's kept tables (lights, temperatures) may
// start warm or cold without changing a byte.
TEST_F(TerrainUpkeepTest, ARunRepeatsExactly) {
  const Outcome a = Run(5, 64, 64, 150);
  const Outcome b = Run(5, 64, 64, 150);
  EXPECT_EQ(a.grid, b.grid);
  EXPECT_EQ(a.view, b.view);
  EXPECT_EQ(a.draws, b.draws);
  EXPECT_GT(a.started, MAX_TOPOS);
}

}  // namespace
