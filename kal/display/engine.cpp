// The isometric projection (map to screen and back) and the drawers of 32-pixel terrain columns
// that render tile halves as textured, shaded triangles.
#include "kal/display/engine.h"

#include <algorithm>
#include <utility>

#include "kal/display/assets.h"
#include "kal/world/gridtile.h"
#include "kal/state/kalgame.h"
#include "kal/display/mapdisplay.h"
#include "render/trig.h"

GEngine Engine;

namespace {

constexpr SLONG E = 32 * 65536 - 1;  // just under 32 texels

GridTile& cornerTile(SLONG cx, SLONG cy) { return kal.grid[cy & MAP_MASK][cx & MAP_MASK]; }

// The row offset of a tile corner drawn at its altitude.
SLONG cornerLift(SLONG cx, SLONG cy) { return (SLONG(cornerTile(cx, cy).Alt) >> 6) * Engine.AltScaler; }

}  // namespace

const Reorient reorients[8][4] = {
    {{0, 0}, {E, 0}, {E, E}, {0, E}},
    {{E, 0}, {0, 0}, {0, E}, {E, E}},
    {{0, E}, {E, E}, {E, 0}, {0, 0}},
    {{E, E}, {0, E}, {0, 0}, {E, 0}},
    {{0, 0}, {0, E}, {E, E}, {E, 0}},
    {{0, E}, {0, 0}, {E, 0}, {E, E}},
    {{E, 0}, {E, E}, {0, E}, {0, 0}},
    {{E, E}, {E, 0}, {0, 0}, {0, E}},
};

// ---- projection ----

void base_mapxy_to_screenxy(SLONG* sx, SLONG* sy, SWORD mx, SWORD my) {
  const SLONG dx = map_view_offset(mx, Engine.BaseX), dy = map_view_offset(my, Engine.BaseY);
  *sx = (((dx - dy) * Engine.XStep) >> 8) - SLONG(mapDisplay.leftEdge);
  *sy = ((dx + dy) * Engine.YStep) >> 8;
}

void mapxy_to_screenxy(SLONG* sx, SLONG* sy, SWORD mx, SWORD my) {
  const SLONG tx = (mx >> 8) & MAP_MASK, ty = (my >> 8) & MAP_MASK;
  const SLONG fx = mx & 255, fy = my & 255;
  const SLONG a0 = cornerTile(tx, ty).Alt;
  SLONG interp;
  if (fx >= fy) {
    const SLONG a1 = cornerTile(tx + 1, ty).Alt, a2 = cornerTile(tx + 1, ty + 1).Alt;
    interp = fx * (a1 - a0) + fy * (a2 - a1);
  } else {
    const SLONG a1 = cornerTile(tx, ty + 1).Alt, a2 = cornerTile(tx + 1, ty + 1).Alt;
    interp = fy * (a1 - a0) + fx * (a2 - a1);
  }
  const SLONG lift = ((interp >> (9 - Engine.AltScaler)) + a0 * Engine.AltScaler) >> 6;
  base_mapxy_to_screenxy(sx, sy, mx, my);
  *sy -= lift;
}

namespace {

// The fractions s and t of (x, y) in the triangle U, V, W, truncated toward zero; false when the
// triangle has no area.
bool solveTriangle(SLONG& s, SLONG& t, SLONG x, SLONG y, SLONG ux, SLONG uy, SLONG vx, SLONG vy, SLONG wx,
                   SLONG wy) {
  const SLONG bot = (vy - uy) * (wx - ux) - (vx - ux) * (wy - uy);
  if (bot == 0) return false;
  s = (((y - uy) * (wx - ux) - (x - ux) * (wy - uy)) * 256) / bot;
  if (wx != ux)
    t = (x * 256 - ux * 256 - (vx - ux) * s) / (wx - ux);
  else
    t = (y * 256 - uy * 256 - (vy - uy) * s) / (wy - uy);  // wy != uy, or bot would be 0
  return true;
}

}  // namespace

void check_point_triangle(SWORD* xx, SWORD* yy, SLONG x, SLONG y, SLONG ux, SLONG uy, SLONG vx, SLONG vy,
                          SLONG wx, SLONG wy) {
  SLONG s, t;
  if (!solveTriangle(s, t, x, y, ux, uy, vx, vy, wx, wy) || s < 0 || t < 0) return;
  *xx = SWORD(s);
  *yy = SWORD(t);
}

void find_mapxy(SWORD* mapx, SWORD* mapy, SLONG mx, SLONG my) {
  const SLONG step = Engine.XStep, ystep = Engine.YStep;
  // The strip and the position across it truncate toward zero: a column left of projection
  // column 0 is searched in strip 0 with a negative position across it.
  const SLONG k = mx / step;
  const SLONG f = ((mx % step) * 256) / step;
  if (my < 5) my = 5;

  const SLONG h = k >> 1;
  struct Corner {
    SLONG cx, cy, row;
    bool left;
  };
  Corner c[3];  // the last three corners visited, newest last
  SLONG n = 0;
  auto visit = [&](SLONG cx, SLONG cy, SLONG baseRow, bool left) {
    const Corner nc{cx, cy, baseRow - cornerLift(cx, cy), left};
    if (n < 3) {
      c[n++] = nc;
    } else {
      c[0] = c[1], c[1] = c[2], c[2] = nc;
    }
  };
  SLONG cx = Engine.BaseX + h, cy = Engine.BaseY - h, row = 0;
  if (k & 1) --cy, row = -ystep;
  visit(cx, cy, row, true);
  SLONG lastLeft = c[0].row, lastRight = 0;

  for (SLONG pass = 0; pass < 40; ++pass) {
    for (int side = 0; side < 2; ++side) {
      row += ystep;
      if (side == 0) {
        ++cx;
        visit(cx, cy, row, false);
        lastRight = c[n - 1].row;
      } else {
        ++cy;
        visit(cx, cy, row, true);
        lastLeft = c[n - 1].row;
      }
      if (n < 3) continue;  // no triangle yet
      const SLONG e = lastLeft + (((lastRight - lastLeft) * f) >> 8);
      if (my > e) continue;
      // Solve in the triangle of the last three corners, rows relative to the oldest. A point
      // on the rim can come out with a fraction just below 0; it is taken as 0.
      const Corner& o = c[0];
      const SLONG py = my - o.row;
      SLONG s = 0, t = 0;
      if (c[2].left) {
        solveTriangle(s, t, f, py, 256, c[1].row - o.row, 0, 0, 0, c[2].row - o.row);
        s = std::max<SLONG>(s, 0), t = std::max<SLONG>(t, 0);
        *mapx = SWORD(o.cx * 256 + 255 - s);
        *mapy = SWORD(o.cy * 256 + t);
      } else {
        solveTriangle(s, t, f, py, 0, c[1].row - o.row, 256, 0, 256, c[2].row - o.row);
        s = std::max<SLONG>(s, 0), t = std::max<SLONG>(t, 0);
        *mapx = SWORD(o.cx * 256 + t);
        *mapy = SWORD(o.cy * 256 + 256 - s);
      }
      return;
    }
  }
  *mapx = SWORD(*mapx & 0x7FFF);
  *mapy = SWORD(*mapy & 0x7FFF);
}

// ---- terrain columns ----

namespace {

void makeCorner(EnginePoint& p, SLONG cx, SLONG cy, SLONG row) {
  const GridTile& g = cornerTile(cx, cy);
  p.Y = row - (SLONG(g.Alt) >> 6) * Engine.AltScaler;
  p.Shade = (SLONG(g.Shade) * 256 * SLONG(g.explored)) / 64 + 0x8000;
  p.Block = UBYTE(g.Block);
  p.Orientation = g.Orientation;
}

// A tile's block number is a whole byte, but only NUM_BLOCKS blocks exist: a tile from a level or
// save naming one past them has no texture, rather than one read from past the pointer table.
UBYTE* blockImage(SLONG n) { return n >= 0 && n < NUM_BLOCKS ? block_ptrs[n] : nullptr; }

struct HalfCorner {
  const EnginePoint* p;
  SLONG x;
  SLONG texCorner;  // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left
};

// Draws one tile half (three corners, clockwise on the screen) of the tile whose top corner is
// `top`; `tile` gives its minerals and foundation flag.
void drawHalf(const HalfCorner (&hc)[3], const EnginePoint& top, const GridTile& tile) {
  const Reorient* ro = reorients[(top.Orientation >> 4) & 7];
  PolyPoint pts[3];
  for (int i = 0; i < 3; ++i) {
    pts[i].X = hc[i].x;
    pts[i].Y = hc[i].p->Y;
    pts[i].U = ro[hc[i].texCorner].X;
    pts[i].V = ro[hc[i].texCorner].Y;
    pts[i].S = hc[i].p->Shade;
  }
  // The half's block becomes the texture even when the half is drawn black: callers that draw
  // after the column see it as the texture left set.
  UBYTE* const tex = blockImage(top.Block);
  if (tex) _vec_map = tex;
  const bool black = pts[0].S == 0 && pts[1].S == 0 && pts[2].S == 0;
  if (black) {
    _vec_mode = 0;
    _vec_colour = 0;
    trig(&pts[0], &pts[1], &pts[2]);
  } else if (tex) {
    _vec_mode = 5;
    trig(&pts[0], &pts[1], &pts[2]);
  }
  if (tile.minerals > 1) {
    const SLONG m = tile.minerals < 97 ? (tile.minerals - 1) / 32 : 2;
    if (UBYTE* tex = blockImage(157 + m)) {
      _vec_mode = 6;
      _vec_map = tex;
      trig(&pts[0], &pts[1], &pts[2]);
    }
  }
  if ((mapDisplay.flags & MDF_DRAW_FOUNDATIONS) && tile.IsFoundation()) {
    _vec_mode = 15;
    _vec_colour = 0;
    trig(&pts[0], &pts[1], &pts[2]);
  }
}

// The walk shared by both drawers. In delta mode only marked halves with some light draw, and
// loY, hiY take in the rows of what was drawn.
void walkColumn(SLONG x, SLONG topy, SLONG bottomy, bool delta, SLONG* loY, SLONG* hiY) {
  const SLONG ystep = Engine.YStep;
  const SLONG leftx = x * Engine.XStep, rightx = leftx + Engine.XStep;
  const SLONG limit = bottomy - topy;
  _vec_mode = 5;
  _vec_colour = 0;

  // The first right corner, one tile row above the view, and the left corner below it.
  const SLONG h = x >> 1;
  SLONG X = Engine.BaseX + h, Y = Engine.BaseY - h - ((x & 1) ? 2 : 1);
  SLONG row = ((x & 1) ? -2 * ystep : -ystep) - topy;
  EnginePoint pool[4];
  EnginePoint* tr = &pool[0];
  EnginePoint* tl = &pool[1];
  EnginePoint* br = &pool[2];
  EnginePoint* bl = &pool[3];
  makeCorner(*tr, X, Y, row);
  ++Y;
  row += ystep;
  makeCorner(*tl, X, Y, row);

  auto accept = [&](GridTile& tile, UBYTE mark, const EnginePoint& a, const EnginePoint& b,
                    const EnginePoint& c) {
    if (delta && !(tile.flags & mark)) return false;
    if (mapDisplay.flags & MDF_CLEAR_REDRAW) tile.flags = UBYTE(tile.flags & ~mark);
    if (a.Y < 0 && b.Y < 0 && c.Y < 0) return false;
    if (delta && a.Shade + b.Shade + c.Shade == 0) return false;
    if (delta) {
      for (SLONG r : {a.Y, b.Y, c.Y}) {
        if (r + topy < *loY) *loY = r + topy;
        if (r + topy > *hiY) *hiY = r + topy;
      }
    }
    return true;
  };

  do {
    // Left half of tile (X, Y - 1): its top, bottom and left vertices.
    makeCorner(*br, X + 1, Y, row + ystep);
    GridTile& upper = cornerTile(X, Y - 1);
    if (accept(upper, GTF_VIEW1, *tr, *br, *tl)) {
      const HalfCorner hc[3] = {{tr, rightx, 0}, {br, rightx, 2}, {tl, leftx, 3}};
      drawHalf(hc, *tr, upper);
    }
    // Right half of tile (X, Y): its top, right and bottom vertices.
    makeCorner(*bl, X + 1, Y + 1, row + 2 * ystep);
    GridTile& lower = cornerTile(X, Y);
    if (accept(lower, GTF_VIEW2, *tl, *br, *bl)) {
      const HalfCorner hc[3] = {{tl, leftx, 0}, {br, rightx, 1}, {bl, leftx, 2}};
      drawHalf(hc, *tl, lower);
    }
    // Down one tile row: the bottom corners become the next top corners.
    ++X, ++Y;
    row += 2 * ystep;
    std::swap(tl, bl);
    std::swap(tr, br);
  } while (tl->Y < limit || tr->Y < limit);
}

}  // namespace

void draw_column(SLONG x, SLONG topy, SLONG bottomy) { walkColumn(x, topy, bottomy, false, nullptr, nullptr); }

void draw_delta_column(SLONG x, SLONG topy, SLONG bottomy, SLONG& loY, SLONG& hiY) {
  walkColumn(x, topy, bottomy, true, &loY, &hiY);
}
