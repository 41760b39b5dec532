// The triangle rasteriser: its vertex type, its own target and window settings, and the entry
// operations that fill one screen triangle (in one of 27 render modes) or draw one line.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

// One vertex. X and Y are whole pixels from the window's top-left corner; U, V (texture column
// and row) and S (shade: fade level, or the colour written in mode 1) are 16.16 fixed point.
struct PolyPoint {
  SLONG X;
  SLONG Y;
  SLONG U;
  SLONG V;
  SLONG S;
};
static_assert(sizeof(PolyPoint) == 20, "PolyPoint is five 32-bit fields");

// The rows the scan table can hold; a window taller than this is drawn only down to its row 575.
constexpr SLONG kVecMaxRows = 576;
// The highest render mode; modes above it draw nothing.
constexpr UBYTE kVecLastMode = 26;

// Top-left pixel of the window in the target buffer.
extern UBYTE* _vec_screen;
// Bytes from one row of the target buffer to the next.
extern SLONG _vec_screen_width;
// Window width in pixels: spans are clipped to columns 0 .. width-1.
extern SLONG _vec_window_width;
// Window height in rows: triangles are clipped to rows 0 .. height-1 (and to kVecMaxRows).
extern SLONG _vec_window_height;
// The 256 x 256 texture: texel (u, v) is _vec_map[v * 256 + u], u and v taken modulo 256.
extern UBYTE* _vec_map;
// The colour of modes 0, 4 and 12 to 17, or the fade level of modes 7, 8, 10 and 11.
extern UBYTE _vec_colour;
// The render mode, 0 to 26.
extern UBYTE _vec_mode;
// The 256 x 256 blend of mode 9, read as H[texel][destination]; the ghost table unless changed.
extern UBYTE (*_vec_h_table)[256];

// Points the rasteriser at a target and window and at a texture; an argument of 0 (or null)
// leaves its setting as it was.
void setup_vecs(UBYTE* screen, UBYTE* map, SLONG screen_width, SLONG window_width, SLONG window_height);
// Fills the triangle a, b, c with the current settings and mode. Only triangles whose vertices run
// clockwise on the screen draw; the top row is drawn, the bottom row never. The vertices are only
// read.
void trig(const PolyPoint* a, const PolyPoint* b, const PolyPoint* c);
// Draws a one-pixel line in _vec_colour between the X, Y of a and b, clipped to the window.
void poly_line(const PolyPoint* a, const PolyPoint* b);
