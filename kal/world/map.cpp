// Terrain of the tile map: height, shade and terrain type at any point, passability, and the
// maintenance operations (lighting, terrain growth and consistency, slope limits, height edits,
// flattening, rock, shores, block re-picking and tile locks).
#include "kal/world/gridtile.h"

#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/sim/building.h"
#include "kal/core/kalgame.h"
#include "kal/core/random.h"
#include "kal/world/geometry.h"

GridTile defaultGridTile;
VMod v_how[4096];
MapViewHooks mapViewHooks;

namespace {

GridTile& tileAt(SLONG tx, SLONG ty) { return kal.grid[ty & MAP_MASK][tx & MAP_MASK]; }

void tellPoint(XY p) {
  if (mapViewHooks.pointChange) mapViewHooks.pointChange(p);
}
void tellTopo(XY p) {
  if (mapViewHooks.topoPointChange) mapViewHooks.topoPointChange(p);
}
void tellBlock(XY p) {
  if (mapViewHooks.blockChange) mapViewHooks.blockChange(p);
}

// Interpolation over the tile's two triangles: a, b, c, d are the NW, NE, SE, SW corner values.
SLONG interpolate(SLONG fx, SLONG fy, SLONG a, SLONG b, SLONG c, SLONG d) {
  if (fx < fy) return 2 * a + ((fy * (d - a) + fx * (c - d)) >> 7);
  return 2 * a + ((fx * (b - a) + fy * (c - b)) >> 7);
}

SLONG cornerShade(const GridTile& g) { return (SLONG(g.Shade) * g.explored) >> 6; }

SLONG shadeFrom(SLONG v) {
  const SLONG s = (v - 7680) >> 8;
  if (s >= 48) return 64;
  const SLONG r = s + 16;
  return r < 0 ? 0 : r;
}

// The far tile coordinate of a rectangle that starts at `near`. A far corner that has wrapped past
// the seam (a corner beyond column 127 reads as a negative coordinate) lies that many tiles on,
// and a rectangle wider than the map covers it once.
SLONG farEdge(SLONG near, SLONG far) {
  if (far < near) far = near + ((far - near) & MAP_MASK);
  if (far - near > MAP_TILES) far = near + MAP_TILES;
  return far;
}

// Divisor from level data: a sea level of 0 would divide by zero.
SLONG seaDivisor() { return kal.planet.seaLevel != 0 ? kal.planet.seaLevel : 1; }

}  // namespace

// ---- point queries ---------------------------------------------------------------------------

GridTile* XY::GridtileAt() const { return &kal.grid[(y >> 8) & MAP_MASK][(x >> 8) & MAP_MASK]; }

GridTile* XY::NearestGridtileAt() const {
  XY b = BaseTile();
  if ((x & 255) >= 128) b.x = SWORD(b.x + 256);
  if ((y & 255) >= 128) b.y = SWORD(b.y + 256);
  return GridTile::GetRealGrid(b);
}

SLONG XY::AltAt() const {
  const SLONG tx = (x >> 8) & MAP_MASK, ty = (y >> 8) & MAP_MASK, tx1 = (tx + 1) & MAP_MASK;
  const GridTile* row0 = kal.grid[ty];
  const GridTile* row1 = kal.grid[(ty + 1) & MAP_MASK];
  return interpolate(x & 255, y & 255, row0[tx].Alt, row0[tx1].Alt, row1[tx1].Alt, row1[tx].Alt);
}

SLONG XY::ShadeAt() const {
  const SLONG tx = (x >> 8) & MAP_MASK, ty = (y >> 8) & MAP_MASK;
  const SLONG v = interpolate(x & 255, y & 255, cornerShade(tileAt(tx, ty)), cornerShade(tileAt(tx + 1, ty)),
                              cornerShade(tileAt(tx + 1, ty + 1)), cornerShade(tileAt(tx, ty + 1)));
  return shadeFrom(v);
}

void XY::EverythingAt(SLONG& alt, UBYTE& shade) const {
  const SLONG tx = (x >> 8) & MAP_MASK, ty = (y >> 8) & MAP_MASK, tx1 = (tx + 1) & MAP_MASK;
  const GridTile* row0 = kal.grid[ty];
  const GridTile* row1 = kal.grid[(ty + 1) & MAP_MASK];
  const GridTile &a = row0[tx], &b = row0[tx1], &c = row1[tx1], &d = row1[tx];
  const SLONG fx = x & 255, fy = y & 255;
  // Both are worked out before either is stored: the outputs may lie anywhere, so a store first
  // would make the tiles be read again.
  const SLONG h = interpolate(fx, fy, a.Alt, b.Alt, c.Alt, d.Alt);
  const UBYTE s = UBYTE(shadeFrom(interpolate(fx, fy, cornerShade(a), cornerShade(b), cornerShade(c), cornerShade(d))));
  alt = h;
  shade = s;
}

UBYTE XY::TerrainAt() const { return GridtileAt()->GetTerrain(*this); }

BBOOL XY::IsPassable(UBYTE impassableBits, MovingThing* testingThing) const {
  GridTile* g = GridtileAt();
  if (impassableBits & (1u << g->GetTerrain(*this))) return 0;
  return g->ClutterRating(static_cast<Thing*>(testingThing)) < 10;
}

BBOOL XY::IsPassable(UBYTE impassableBits, Building* b, MovingThing* testingThing) const {
  GridTile* g = GridtileAt();
  if (impassableBits & (1u << g->GetTerrain(*this))) return 0;
  Building* here = ExactBuildingAt(0);
  if (here != nullptr && here != b) return 0;
  return g->ClutterRating(static_cast<Thing*>(testingThing)) < 10;
}

// ---- where -----------------------------------------------------------------------------------

GridTile* GridTile::GetRealGrid(SWORD x, SWORD y) { return &kal.grid[(y >> 8) & MAP_MASK][(x >> 8) & MAP_MASK]; }

SLONG GridTile::Index() const {
  const GridTile* first = &kal.grid[0][0];
  if (this < first || this >= first + MAP_POINTS) return -1;
  return SLONG(this - first);
}

XY GridTile::GetXY() const {
  const SLONG i = Index();
  if (i < 0) return XY(0, 0);
  return XY((i & MAP_MASK) << 8, (i >> 7) << 8);
}

BBOOL GridTile::IsOffMap() const { return this == &defaultGridTile; }

GridTile* GridTile::At(SLONG sLoc) {
  if (sLoc < 0) return this;
  return &kal.grid[0][0] + (sLoc & (MAP_POINTS - 1));
}

GridTile* GridTile::Neighbour(SLONG sLoc, SLONG dx, SLONG dy) {
  const SLONG i = At(sLoc)->Index();
  if (i < 0) return At(sLoc);
  return &tileAt((i & MAP_MASK) + dx, (i >> 7) + dy);
}

// ---- terrain ---------------------------------------------------------------------------------

void GridTile::SetFoundation() {
  MakeAllRock();
  flags |= GTF_FOUNDATION;
}

UBYTE GridTile::GetTerrain(XY loc) {
  XY c = loc.BaseTile();
  if ((loc.x & 255) >= 128) c.x = SWORD(c.x + 256);
  if ((loc.y & 255) >= 128) c.y = SWORD(c.y + 256);
  const UBYTE t = GetRealGrid(c)->Type();
  if (t != TERRAIN_WATER) return t;
  for (SLONG dy = -256; dy <= 256; dy += 256)
    for (SLONG dx = -256; dx <= 256; dx += 256) {
      if (dx == 0 && dy == 0) continue;
      if (GetRealGrid(SWORD(loc.x + dx), SWORD(loc.y + dy))->Type() != TERRAIN_WATER) return TERRAIN_SHALLOW;
    }
  return TERRAIN_WATER;
}

SWORD GridTile::AverageTile(SLONG sLoc) {
  const SLONG sum = Neighbour(sLoc, 0, 0)->Alt + Neighbour(sLoc, 1, 0)->Alt + Neighbour(sLoc, 1, 1)->Alt +
                    Neighbour(sLoc, 0, 1)->Alt;
  return SWORD(sum >> 2);
}

SWORD GridTile::ComputeTileDelta(SLONG sLoc) {
  // The four corners found from the tile's place once (an off-map tile stands for all four).
  GridTile* const self = At(sLoc);
  const SLONG at = self->Index();
  SWORD a[4] = {self->Alt, self->Alt, self->Alt, self->Alt};
  if (at >= 0) {
    const SLONG tx = at & MAP_MASK, ty = at >> 7;
    a[1] = tileAt(tx + 1, ty).Alt;
    a[2] = tileAt(tx + 1, ty + 1).Alt;
    a[3] = tileAt(tx, ty + 1).Alt;
  }
  SWORD lo = a[0], hi = a[0];
  for (SWORD v : a) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  return SWORD(hi - lo);
}

void GridTile::ComputeMinMax(SWORD& min, SWORD& max, SLONG sLoc) {
  min = -20000;
  max = 20000;
  (void)sLoc;
}

namespace {

// The temperature's fall with the distance of a place from the planet's warm centre.
SLONG distanceDev(XY p, XY centre) {
  const ULONG d2 = p.SquareRangeTo(centre);
  return d2 > (1u << 30) ? 0 : (32768 - SLONG(LqSqrL(d2))) >> 8;
}

// distanceDev of every tile for the centre it was worked out for (-1 while not yet known): the
// terrain upkeep asks for the same tiles again and again while the centre stays put.
SWORD devKept[MAP_POINTS];
XY devCentre;
BBOOL devKeptValid = 0;

SLONG tileDev(SLONG at, XY p) {
  const XY centre = kal.planet.boundaries[1];
  if (at < 0) return distanceDev(p, centre);
  if (!devKeptValid || devCentre != centre) {
    for (SWORD& d : devKept) d = -1;
    devCentre = centre;
    devKeptValid = 1;
  }
  SWORD& kept = devKept[at];
  if (kept < 0) kept = SWORD(distanceDev(p, centre));
  return kept;
}

}  // namespace

void GridTile::ComputeTempDev() {
  const SLONG dev = tileDev(Index(), GetXY());
  tempDiff = SWORD(-(((SLONG(Alt) - kal.planet.seaLevel) >> 6) >> 2) - dev);
}

void GridTile::GrowTile() {
  ComputeTempDev();
  if (IsLocked()) return;
  UBYTE type;
  if (Alt <= kal.planet.seaLevel) {
    type = TERRAIN_WATER;
  } else {
    const SLONG delta = ComputeTileDelta();
    const SLONG temp = SLONG(kal.planet.meanTemp) + tempDiff;
    if (delta > 2560)
      type = TERRAIN_ROCK;
    else if (temp <= 25)
      type = TERRAIN_COLD;
    else if (temp <= 35)
      type = TERRAIN_ROCK;
    else if (temp > 75 && temp <= 85)
      type = TERRAIN_TRANSITION;
    else if (temp > 85)
      type = delta >= 512 ? TERRAIN_HOT_STEEP : TERRAIN_HOT_FLAT;
    else
      type = delta >= 2048 ? TERRAIN_TRANSITION : TERRAIN_TEMPERATE_FLAT;
  }
  Orientation = type;
  minerals = 1;
}

void GridTile::InsureOrientation(SLONG sLoc) {
  // The corners of the tile, found from its place once (an off-map tile stands for all four).
  GridTile* const self = At(sLoc);
  const SLONG at = self->Index();
  GridTile* c[4] = {self, self, self, self};
  if (at >= 0) {
    const SLONG tx = at & MAP_MASK, ty = at >> 7;
    c[1] = &tileAt(tx + 1, ty);
    c[2] = &tileAt(tx + 1, ty + 1);
    c[3] = &tileAt(tx, ty + 1);
  }
  // Only the counts of types 0 to 6 are ever asked for; other orientation bytes are not counted.
  SLONG count[8] = {};
  for (GridTile* g : c)
    if (g->Orientation < 8) count[g->Orientation]++;
  BBOOL northTouched = 0;
  // Only the first rule feeds its changes back into the counts (the hot edges it makes count as
  // type 5 from then on); the later rules test the counts as they were.
  if (count[2] > 0 && count[2] + count[5] != 4) {
    for (GridTile* g : c)
      if (g->Orientation == 2) {
        g->Orientation = 5;
        ++count[5];
      }
  }
  if (count[3] > 0 && (count[5] > 0 || (count[6] > 0 && count[4] > 0))) {
    for (SLONG i = 0; i < 4; ++i)
      if (c[i]->Orientation == 3) {
        c[i]->Orientation = 4;
        if (i < 2) northTouched = 1;
      }
  }
  if (count[0] > 0 && (count[5] > 0 || count[3] > 0 || count[2] > 0)) {
    for (SLONG i = 0; i < 4; ++i)
      if (c[i]->Orientation != 0 && c[i]->Orientation != 4) {
        c[i]->Orientation = 4;
        if (i < 2) northTouched = 1;
      }
  }
  if (northTouched) {
    static const SBYTE around[6][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {2, 0}};
    for (const auto& d : around) {
      GridTile* g = Neighbour(sLoc, d[0], d[1]);
      if (g->Orientation == 2) g->Orientation = 5;
    }
  }
}

void GridTile::LightShade(SLONG sLoc) {
  GridTile* g = At(sLoc);
  if (g->Type() == TERRAIN_WATER) {
    g->Shade = SWORD(8192 - ((SLONG(kal.planet.seaLevel) - g->Alt) << 12) / seaDivisor());
    return;
  }
  const SLONG s = CornerLight(g->GetXY());
  if (s < -164) {
    g->Shade = 8192;
    return;
  }
  SLONG shade = 8192 - ((s + 256) * 12288) / 512;
  if (shade < 3840) shade = 3840;
  g->Shade = SWORD(shade);
}

void GridTile::InsureNoOverlaps(SLONG sLoc) {
  // Each step of a walk changes the next corner by about 830, so a walk ends well within one
  // turn around the map; the bound only guards against a map that is already broken.
  GridTile* cur = At(sLoc);
  for (SLONG n = 0; n < MAP_TILES; ++n) {
    GridTile* nb = cur->Neighbour(-1, -1, -1);
    if (SLONG(nb->Alt) >= SLONG(cur->Alt) - 832) break;
    nb->Alt = SWORD(cur->Alt - 832 + rnd(8));
    nb->LightShade();
    tellPoint(nb->GetXY());
    cur = nb;
  }
  cur = At(sLoc);
  for (SLONG n = 0; n < MAP_TILES; ++n) {
    GridTile* nb = cur->Neighbour(-1, 1, 1);
    if (SLONG(nb->Alt) <= SLONG(cur->Alt) + 832) break;
    nb->Alt = SWORD(cur->Alt + 832 - rnd(8));
    nb->LightShade();
    tellPoint(nb->GetXY());
    cur = nb;
  }
}

SWORD GridTile::EffectAlt(SWORD tgtAlt, SLONG sLoc) {
  GridTile* g = At(sLoc);
  g->Alt = tgtAlt < 0 ? SWORD(0) : tgtAlt;
  tellTopo(g->GetXY());
  g->InsureNoOverlaps();
  g->NormalizeThingAlts();
  g->Neighbour(-1, -1, 0)->NormalizeThingAlts();
  g->Neighbour(-1, -1, -1)->NormalizeThingAlts();
  g->Neighbour(-1, 0, -1)->NormalizeThingAlts();
  return 0;
}

SWORD GridTile::EffectAlt(XY xy, SWORD tgtAlt) {
  GridTile* g = GetRealGrid(xy);
  g->Alt = tgtAlt < 0 ? SWORD(0) : tgtAlt;
  tellTopo(xy);
  g->InsureNoOverlaps();
  g->NormalizeThingAlts();
  g->Neighbour(-1, -1, 0)->NormalizeThingAlts();
  g->Neighbour(-1, -1, -1)->NormalizeThingAlts();
  g->Neighbour(-1, 0, -1)->NormalizeThingAlts();
  return 0;
}

BBOOL GridTile::Flatten(XY xy, SWORD tgtAlt, SWORD maxDev) {
  GridTile* g = GetRealGrid(xy);
  const SLONG dev = maxDev < 0 ? 0 : maxDev;
  static const SBYTE corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  SLONG total = 0;
  for (const auto& c : corners) {
    GridTile* k = g->Neighbour(-1, c[0], c[1]);
    const SLONG alt = k->Alt;
    if (alt == tgtAlt) continue;
    SLONG nw;
    if (alt - tgtAlt <= dev && tgtAlt - alt <= dev)
      nw = tgtAlt;
    else
      nw = alt > tgtAlt ? alt - dev : alt + dev;
    k->EffectAlt(SWORD(nw));
    k->LightShade();
    const SLONG left = SLONG(k->Alt) - tgtAlt;
    total += left < 0 ? -left : left;
  }
  static const SBYTE relight[5][2] = {{1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
  for (const auto& r : relight) g->Neighbour(-1, r[0], r[1])->LightShade();
  return total != 0;
}

void GridTile::MakeAllRock(SLONG sLoc) {
  GridTile* g = At(sLoc);
  static const SBYTE corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& c : corners) {
    GridTile* k = g->Neighbour(-1, c[0], c[1]);
    if (k->Type() != TERRAIN_WATER) k->Orientation = UBYTE((k->Orientation & ~ORIENT_TYPE_MASK) | TERRAIN_ROCK);
  }
  for (SLONG dy = -1; dy <= 1; ++dy)
    for (SLONG dx = -1; dx <= 1; ++dx) g->Neighbour(-1, dx, dy)->InsureOrientation();
  const XY p = g->GetXY();
  UpdateArea(XY(p.x - 256, p.y - 256), XY(p.x + 256, p.y + 256));
}

void GridTile::FlattenShores(SLONG sLoc) {
  GridTile* g = At(sLoc);
  if (!g->IsShore()) return;
  static const SBYTE corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& c : corners) {
    GridTile* k = g->Neighbour(-1, c[0], c[1]);
    if (k->Type() == TERRAIN_WATER && SLONG(k->Alt) <= SLONG(kal.planet.seaLevel) - 384)
      k->EffectAlt(SWORD(kal.planet.seaLevel - rnd(384)));
  }
}

void GridTile::UpdateArea(XY topLeft, XY bottomRight) {
  const SLONG left = topLeft.x >> 8, top = topLeft.y >> 8;
  const SLONG right = farEdge(left, bottomRight.x >> 8), bottom = farEdge(top, bottomRight.y >> 8);
  // Every tile touching a corner of the area, the area and one more tile up and to the left,
  // is marked once.
  for (SLONG y = top - 1; y <= bottom; ++y)
    for (SLONG x = left - 1; x <= right; ++x) {
      GridTile& g = tileAt(x, y);
      if (!(g.Orientation & ORIENT_FIXED)) g.Block = BLOCK_REPICK;
    }
  for (SLONG y = top - 1; y <= bottom; ++y)
    for (SLONG x = left - 1; x <= right; ++x) {
      GridTile& g = tileAt(x, y);
      if (g.Block != BLOCK_REPICK) continue;
      const UBYTE nw = g.Type(), ne = tileAt(x + 1, y).Type(), se = tileAt(x + 1, y + 1).Type(),
                  sw = tileAt(x, y + 1).Type();
      const VMod& v = v_how[(nw << 9) | (ne << 6) | (se << 3) | sw];
      g.Block = v.Block;
      const SLONG water = (nw == 0) + (ne == 0) + (se == 0) + (sw == 0);
      if (water == 0 || water == 4)
        g.flags = UBYTE(g.flags & ~GTF_SHORE);
      else
        g.flags |= GTF_SHORE;
      tellBlock(XY((x & MAP_MASK) << 8, (y & MAP_MASK) << 8));
      if (v.Block > 7)
        g.Orientation = UBYTE((g.Orientation & (ORIENT_TYPE_MASK | ORIENT_FIXED)) | (v.Orient & ORIENT_BLOCK_MASK));
      else
        g.Orientation = UBYTE(g.Orientation & (ORIENT_TYPE_MASK | ORIENT_FIXED));
    }
}

void GridTile::FixErrorsAndShores(XY topLeft, XY bottomRight, BBOOL flattenShores) {
  const SLONG left = (topLeft.x >> 8) - 1, top = (topLeft.y >> 8) - 1;
  const SLONG right = farEdge(left + 1, bottomRight.x >> 8) + 1, bottom = farEdge(top + 1, bottomRight.y >> 8) + 1;
  for (SLONG y = top; y <= bottom; ++y)
    for (SLONG x = left; x <= right; ++x) {
      GridTile& g = tileAt(x, y);
      if (g.Block == BLOCK_REPICK) g.MakeAllRock();
      if (flattenShores) g.FlattenShores();
      g.LightShade();
    }
}

void GridTile::LockRegion(XY topLeft, UBYTE w, UBYTE h) {
  const SLONG tx = topLeft.x >> 8, ty = topLeft.y >> 8;
  for (SLONG j = 0; j < h; ++j)
    for (SLONG i = 0; i < w; ++i) tileAt(tx + i, ty + j).flags |= GTF_LOCKED;
}

void GridTile::UnlockRegion(XY topLeft, UBYTE w, UBYTE h) {
  const SLONG tx = topLeft.x >> 8, ty = topLeft.y >> 8;
  for (SLONG j = 0; j < h; ++j)
    for (SLONG i = 0; i < w; ++i) {
      GridTile& g = tileAt(tx + i, ty + j);
      g.flags = UBYTE(g.flags & ~GTF_LOCKED);
    }
}
