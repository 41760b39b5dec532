// The isometric projection between map positions and the screen (the engine origin `Engine`),
// the inverse search for the map point under a screen position, and the terrain column drawers.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

// The projection constants and the view origin. A tile is a diamond XStep * 2 pixels wide and
// YStep * 2 high; BaseX, BaseY (the tile corner at projection column 0, row 0) move with the view.
struct GEngine {
  SLONG XStep;
  SLONG YStep;
  SLONG BaseX;
  SLONG BaseY;
  SLONG AltScaler;

  GEngine() : XStep(32), YStep(16), BaseX(0), BaseY(0), AltScaler(2) {}
};
static_assert(sizeof(GEngine) == 20);

extern GEngine Engine;

// One projected tile corner while a column is drawn.
struct EnginePoint {
  SLONG Y;      // row relative to the column's top row
  SLONG Shade;  // rasteriser shade, 16 fraction bits
  UBYTE Block;  // terrain block of the tile whose top corner this is
  UBYTE Orientation;
};

// Texture column and row (16 fraction bits) of one tile corner within its 32 x 32 block.
struct Reorient {
  SLONG X, Y;
};
// 8 orientations of 4 corners each: top-left, top-right, bottom-right, bottom-left in map order.
extern const Reorient reorients[8][4];

// Screen position of a map point on the terrain surface, as a map-area position.
void mapxy_to_screenxy(SLONG* sx, SLONG* sy, SWORD mx, SWORD my);
// The same for a point at height 0.
void base_mapxy_to_screenxy(SLONG* sx, SLONG* sy, SWORD mx, SWORD my);
// A map coordinate's offset from the view's origin tile `base` along one axis, as the projection
// reads it: the world is 32768 map units across and an offset is a signed 15-bit value.
inline SLONG map_view_offset(SLONG m, SLONG base) {
  const SLONG d = (m - base * 256) & 32767;
  return d >= 16384 ? d - 32768 : d;
}
// map_view_offset of a tile corner's coordinate (t tiles) divided by 256: its offset from the
// view's origin tile in whole tiles, -64 .. 63, as the world's 128 tiles wrap (the low 7 bits of
// t - base taken as a signed number).
inline SLONG view_tile_offset(SLONG t, SLONG base) { return SLONG(ULONG(t - base) << 25) >> 25; }
// The projection column of a map point before the map area's left edge is taken off: the same
// at any height, since the ground's height only lifts a point up the screen.
inline SLONG mapxy_to_projection_x(SWORD mx, SWORD my) {
  return ((map_view_offset(mx, Engine.BaseX) - map_view_offset(my, Engine.BaseY)) * Engine.XStep) >> 8;
}
// The map point under a projection column and row (a map-area x plus leftEdge). When no terrain
// triangle is found the outputs keep what they held with their top bits cleared.
void find_mapxy(SWORD* mapx, SWORD* mapy, SLONG mx, SLONG my);
// Solves (x, y) = U + s/256 (V - U) + t/256 (W - U) and writes s, t; writes nothing when the
// triangle has no area or either fraction comes out negative.
void check_point_triangle(SWORD* xx, SWORD* yy, SLONG x, SLONG y, SLONG ux, SLONG uy, SLONG vx, SLONG vy,
                          SLONG wx, SLONG wy);

// Draws all terrain of screen strip x (projection columns 32x .. 32x + 31) into the rasteriser's
// window, whose column 0 is projection column 0 and whose row 0 is projection row topy; the walk
// stops once it is past projection row bottomy.
void draw_column(SLONG x, SLONG topy, SLONG bottomy);
// As draw_column, for the tile halves marked for redrawing only; loY and hiY are widened to the
// absolute projection rows of the halves drawn.
void draw_delta_column(SLONG x, SLONG topy, SLONG bottomy, SLONG& loY, SLONG& hiY);
