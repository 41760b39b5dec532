// The terrain generator: the wrapping fractal from the level's seed, terrain types, shores and
// slope limits, the block graphics and their table, the lighting, and Planet::Generate itself.
#include <cstdio>

#include "kal/core/control.h"
#include "kal/kalassert.h"
#include "kal/state/kalgame.h"
#include "kal/world/planet.h"
#include "kal/core/random.h"
#include "kal/display/drawhelp.h"

UWORD randseed = 0;
SWORD randmod = 0;
SWORD randsub = 0;
SLONG highestAlt = 0;
OriBlock blockCandidates[NUM_BLOCK_KEYS];

const Corners corners[NUM_CORNER_ROWS] = {
    {0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5}, {6, 6, 6, 6}, {7, 7, 7, 7},
    {2, 0, 0, 0}, {2, 2, 0, 0}, {2, 0, 2, 0}, {2, 2, 2, 0}, {3, 0, 0, 0}, {3, 3, 0, 0}, {3, 0, 3, 0}, {3, 3, 3, 0},
    {4, 0, 0, 0}, {4, 4, 0, 0}, {4, 0, 4, 0}, {4, 4, 4, 0}, {5, 0, 0, 0}, {5, 5, 0, 0}, {5, 0, 5, 0}, {5, 5, 5, 0},
    {6, 0, 0, 0}, {6, 6, 0, 0}, {6, 0, 6, 0}, {6, 6, 6, 0}, {7, 0, 0, 0}, {7, 7, 0, 0}, {7, 0, 7, 0}, {7, 7, 7, 0},
    {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {3, 2, 2, 2}, {3, 3, 2, 2}, {3, 2, 3, 2}, {3, 3, 3, 2}, {4, 2, 2, 2},
    {4, 4, 2, 2}, {4, 2, 4, 2}, {4, 4, 4, 2}, {5, 2, 2, 2}, {5, 5, 2, 2}, {5, 2, 5, 2}, {5, 5, 5, 2}, {6, 2, 2, 2},
    {6, 6, 2, 2}, {6, 2, 6, 2}, {6, 6, 6, 2}, {7, 2, 2, 2}, {7, 7, 2, 2}, {7, 2, 7, 2}, {7, 7, 7, 2}, {4, 3, 3, 3},
    {4, 4, 3, 3}, {4, 3, 4, 3}, {4, 4, 4, 3}, {5, 3, 3, 3}, {5, 5, 3, 3}, {5, 3, 5, 3}, {5, 5, 5, 3}, {6, 3, 3, 3},
    {6, 6, 3, 3}, {6, 3, 6, 3}, {6, 6, 6, 3}, {7, 3, 3, 3}, {7, 7, 3, 3}, {7, 3, 7, 3}, {7, 7, 7, 3}, {5, 4, 4, 4},
    {5, 5, 4, 4}, {5, 4, 5, 4}, {5, 5, 5, 4}, {6, 4, 4, 4}, {6, 6, 4, 4}, {6, 4, 6, 4}, {6, 6, 6, 4}, {7, 4, 4, 4},
    {7, 7, 4, 4}, {7, 4, 7, 4}, {7, 7, 7, 4}, {6, 5, 5, 5}, {6, 6, 5, 5}, {6, 5, 6, 5}, {6, 6, 6, 5}, {7, 5, 5, 5},
    {7, 7, 5, 5}, {7, 5, 7, 5}, {7, 7, 7, 5}, {7, 6, 6, 6}, {7, 7, 6, 6}, {7, 6, 7, 6}, {7, 7, 7, 6}, {3, 3, 4, 7},
    {3, 4, 7, 7}, {3, 4, 4, 7}, {0, 0, 4, 7}, {0, 0, 6, 7}, {0, 6, 6, 7}, {4, 4, 5, 7}, {3, 4, 7, 4}, {0, 4, 7, 7},
    {4, 5, 5, 7}, {0, 6, 7, 7}, {0, 7, 6, 7}, {3, 4, 3, 7}, {4, 5, 7, 7}, {0, 4, 7, 4}, {3, 7, 4, 7}, {0, 4, 4, 7},
    {0, 6, 7, 6}, {4, 5, 7, 5}, {4, 7, 5, 7}, {4, 5, 4, 7}, {0, 7, 4, 7}, {4, 7, 6, 7}, {0, 6, 0, 7}, {3, 7, 6, 7},
    {0, 4, 0, 7}, {4, 4, 6, 7}, {4, 6, 6, 7}, {4, 6, 7, 7}, {2, 5, 4, 5}, {2, 4, 4, 5}, {2, 2, 4, 5}, {3, 6, 7, 7},
    {3, 3, 6, 7}, {2, 4, 5, 5}, {4, 6, 4, 7}, {4, 6, 7, 6}, {3, 6, 3, 7}, {3, 6, 6, 7}, {3, 6, 7, 6}, {2, 4, 2, 5},
    {2, 4, 5, 4}, {0, 0, 4, 6}, {0, 4, 0, 6}, {0, 4, 4, 6}, {0, 4, 6, 4}, {0, 4, 6, 6}, {0, 6, 4, 6}, {2, 2, 5, 7},
    {2, 5, 2, 7}, {2, 5, 5, 7}, {2, 5, 7, 5}, {2, 5, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7},
    {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {2, 7, 5, 7}, {3, 3, 4, 6}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7},
};

namespace {

GridTile& tileAt(SLONG tx, SLONG ty) { return kal.grid[ty & MAP_MASK][tx & MAP_MASK]; }

template <typename F>
void forEachTile(F f) {
  for (SLONG y = 0; y < MAP_TILES; ++y)
    for (SLONG x = 0; x < MAP_TILES; ++x) f(x, y, kal.grid[y][x]);
}

// The four corners of tile (x, y): NW, NE, SE, SW.
struct TileCorners {
  GridTile* c[4];
  TileCorners(SLONG x, SLONG y) : c{&tileAt(x, y), &tileAt(x + 1, y), &tileAt(x + 1, y + 1), &tileAt(x, y + 1)} {}
  UWORD Key() const { return BlockKey(c[0]->Type(), c[1]->Type(), c[2]->Type(), c[3]->Type()); }
  SLONG Water() const {
    SLONG n = 0;
    for (GridTile* g : c) n += g->Type() == TERRAIN_WATER;
    return n;
  }
};

// One fractal point: written only while it reads 0, from the mean of its parents and one draw.
void refine(SLONG x, SLONG y, SLONG mean) {
  SWORD& alt = tileAt(x, y).Alt;
  if (alt != 0) return;
  alt = SWORD(mean + SLONG(TerrainRnd(UWORD(randmod))) - randsub);
  if (alt > highestAlt) highestAlt = alt;
}

void interpolate_altitude(SLONG x, SLONG y, SLONG a) {
  const SLONG h = a / 2;
  const SLONG nw = tileAt(x, y).Alt, ne = tileAt(x + a, y).Alt, se = tileAt(x + a, y + a).Alt,
              sw = tileAt(x, y + a).Alt;
  refine(x + h, y, (nw + ne) / 2);
  refine(x + a, y + h, (ne + se) / 2);
  refine(x + h, y + a, (se + sw) / 2);
  refine(x, y + h, (sw + nw) / 2);
  refine(x + h, y + h, (nw + ne + se + sw) / 4);
}

// The highest scaled corner: shifted up by 6 it must still be a 16-bit height.
constexpr SLONG MAX_SCALED = 32767 >> 6;

// The eight symmetries of the square under which a block is offered: the block's corners
// (a, b, c, d) are read in this order as the tile's NW, NE, SE, SW, with the orientation code
// that draws them so.
struct Symmetry {
  UBYTE from[4];
  UBYTE code;
};
constexpr Symmetry symmetries[8] = {
    {{0, 1, 2, 3}, 0},  {{1, 0, 3, 2}, 16}, {{2, 3, 0, 1}, 48},  {{3, 2, 1, 0}, 32},
    {{1, 2, 3, 0}, 96}, {{2, 1, 0, 3}, 112}, {{3, 0, 1, 2}, 80}, {{0, 3, 2, 1}, 64},
};

// Every pass lowers corners that stand more than 832 above their upper-left diagonal
// neighbour, each to at least 825 above that neighbour, so no corner ever falls below the
// lowest corner of the map and every pass that does any work lowers the total height: the
// passes come to an end. A pass settles whole diagonal chains (its starts run down each
// diagonal in row order), so generated maps need a handful; the bound only keeps a damaged map
// from taking long.
constexpr SLONG MAX_OVERLAP_PASSES = 1024;

}  // namespace

UWORD TerrainRnd(UWORD n) {
  randseed = UWORD(ULONG(randseed) * 9377u + 9439u);
  return n == 0 ? UWORD(0) : UWORD(randseed % n);
}

void initialise_map() {
  forEachTile([](SLONG, SLONG, GridTile& g) {
    g.Alt = 0;
    g.Block = 0;
    g.Shade = 0x3000;
    g.Orientation = 0;
    g.things.idx = 0;
    g.things.Invalidate();
    g.flags = 0;
    // The rest of the tile (radiation, minerals, exploration, temperature) is left as it was.
  });
}

void FractalHeights(UWORD seed, SWORD startAlt) {
  randseed = seed;
  kal.grid[0][0].Alt = SWORD(startAlt / 2);
  highestAlt = kal.grid[0][0].Alt;
  for (SLONG a = MAP_TILES; a >= 2; a /= 2) {
    randmod = SWORD(256 * a + 1);
    randsub = SWORD(128 * a);
    for (SLONG y = 0; y < MAP_TILES; y += a)
      for (SLONG x = 0; x < MAP_TILES; x += a) interpolate_altitude(x, y, a);
  }
}

void ScaleHeights(UWORD scaler) {
  const SLONG top = scaler >> 6;
  const BBOOL squeeze = top < (highestAlt >> 4);
  forEachTile([&](SLONG, SLONG, GridTile& g) {
    SLONG alt = g.Alt < 0 ? 0 : g.Alt;
    // squeeze implies highestAlt >= 16, and no corner lies above highestAlt.
    alt = squeeze ? (top * alt) / highestAlt : alt >> 4;
    // A scale of 32768 or more would carry the highest corners past the 16-bit height and wrap
    // them into the sea; they are held at the top instead.
    if (alt > MAX_SCALED) alt = MAX_SCALED;
    g.Alt = SWORD(alt << 6);
  });
}

void fractal_map() {
  // Every later synchronised draw of generation follows from the planet seed too.
  control.Seed = kal.planet.seed;
  FractalHeights(kal.planet.seed, kal.planet.startAlt);
  ScaleHeights(kal.planet.scaler);
}

void GrowWorld() {
  forEachTile([](SLONG, SLONG, GridTile& g) { g.GrowTile(); });
  forEachTile([](SLONG, SLONG, GridTile& g) { g.InsureOrientation(); });
}

void FlattenShores() {
  const SLONG sea = kal.planet.seaLevel;
  forEachTile([&](SLONG x, SLONG y, GridTile&) {
    TileCorners t(x, y);
    SLONG water = 0;
    for (GridTile* g : t.c) water += g->Orientation == 0;
    if (water == 0 || water == 4) return;
    for (GridTile* g : t.c) {
      if (g->Orientation == 1 || (g->Orientation == 0 && SLONG(g->Alt) <= sea - 384)) {
        g->Alt = SWORD(sea - TerrainRnd(384));
        g->Orientation = 0;
      }
    }
  });
}

void ensure_no_overlaps() {
  for (SLONG pass = 0; pass < MAX_OVERLAP_PASSES; ++pass) {
    BBOOL changed = 0;
    forEachTile([&](SLONG x, SLONG y, GridTile& start) {
      SLONG prev = start.Alt;
      for (SLONG k = 1; k <= 8; ++k) {
        GridTile& next = tileAt(x + k, y + k);
        if (next.Alt > prev + 832) {
          next.Alt = SWORD(prev + 832 - TerrainRnd(8));
          changed = 1;
        }
        prev = next.Alt;
      }
    });
    if (!changed) return;
  }
}

void GenerateBlockTable() {
  for (OriBlock& o : blockCandidates) o.Count = 0;
  for (SLONG i = 0; i < NUM_CORNER_ROWS; ++i) {
    const UBYTE c[4] = {corners[i].Cnw, corners[i].Cne, corners[i].Cse, corners[i].Csw};
    for (const Symmetry& s : symmetries) {
      OriBlock& o = blockCandidates[BlockKey(c[s.from[0]], c[s.from[1]], c[s.from[2]], c[s.from[3]])];
      if (o.Count >= 4) continue;
      o.Block[o.Count] = UBYTE(i);
      o.Orient[o.Count] = s.code;
      ++o.Count;
    }
  }
  for (SLONG k = 0; k < NUM_BLOCK_KEYS; ++k) {
    const OriBlock& o = blockCandidates[k];
    v_how[k] = o.Count > 0 ? VMod{o.Block[0], o.Orient[0]} : VMod{UBYTE(BLOCK_REPICK), 0};
  }
}

void pick_blocks() {
  // The candidates have a table of their own here, so they are built whatever the lock says;
  // the lock is still taken and given back as the screens expect of a long drawing-free job.
  // A generation run under a lock its caller holds (the level editor's generate, save and load)
  // is covered by that one: a nested lock would only warn of the nesting.
  const SLONG locked = screenLock.nestScreenLockLevel == 0 ? screenLock.NestLock() : 0;
  GenerateBlockTable();
  if (locked == 1) screenLock.NestUnlock();

  forEachTile([](SLONG x, SLONG y, GridTile& g) {
    if (g.Block != 0) return;
    TileCorners t(x, y);
    const SLONG water = t.Water();
    if (water == 0 || water == 4)
      g.flags = UBYTE(g.flags & ~GTF_SHORE);
    else
      g.flags |= GTF_SHORE;
    const OriBlock& o = blockCandidates[t.Key()];
    if (o.Count > 0) {
      const SLONG n = o.Count;
      const SLONG r = rnd(n + 1);
      // One draw past the last candidate falls back to the first, which so has twice the weight.
      const SLONG pick = r < n ? r : 0;
      g.Block = o.Block[pick];
      g.Orientation = UBYTE(g.Type() + o.Orient[pick]);
    } else {
      g.Block = BLOCK_REPICK;
      std::printf("(%d,%d)[%d,", int(x), int(y), int(g.Orientation));
      std::printf("%d,", int(t.c[1]->Type()));
      std::printf("%d,", int(t.c[2]->Type()));
      std::printf("%d]\n", int(t.c[3]->Type()));
    }
  });
  forEachTile([](SLONG, SLONG, GridTile& g) {
    if (g.Block == BLOCK_REPICK) g.MakeAllRock();
  });
}

void shade_map() {
  forEachTile([](SLONG, SLONG, GridTile& g) { g.LightShade(); });
}

namespace {

// Things that the level's own items do not cover: a new world starts without them, as their
// tile links end with the old map.
template <typename T, SLONG N>
void invalidateAll(T (&pool)[N]) {
  for (T& t : pool) t.Invalidate();
}

}  // namespace

void Planet::Generate() {
  KAL_ASSERT(this == &kal.planet, "planet", __LINE__);
  ClearStuff();
  invalidateAll(kal.effects);
  invalidateAll(kal.events);
  invalidateAll(kal.drones);
  invalidateAll(kal.ethereals);
  kal.numEffects = 0;
  kal.numEvents = 0;
  kal.numDrones = 0;
  kal.numEthereals = 0;
  // Morphs still running from the last world would go on reshaping the new one.
  kal.topoMorpher = TopoMorpher();

  initialise_map();
  fractal_map();
  GrowWorld();
  FlattenShores();
  ensure_no_overlaps();
  pick_blocks();
  MakeStuff();
  shade_map();
  defaultGridTile = kal.grid[1][1];
  defaultGridTile.Shade = 0x3f00;
  kal.ezHandler.InitFromPlanet(*this);
}
