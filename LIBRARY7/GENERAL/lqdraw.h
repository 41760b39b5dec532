// Immediate-mode drawing into the graphics window of the work screen: pixels, lines, boxes and
// circles, clipped to the window, with the ghost-table blends and outlines of DrawFlags.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

// Coordinates are relative to the graphics window of `_lqDisplay`.
void LqDrawPixel(SLONG x, SLONG y, UBYTE colour);      // inside the window only; no blending
void LqDrawPixelClip(SLONG x, SLONG y, UBYTE colour);  // inside the window only; blends
// Clips and draws a line, both ends included; 1 when it had to be clipped or lay wholly outside.
UBYTE LqDrawLine(SLONG x1, SLONG y1, SLONG x2, SLONG y2, UBYTE colour);
// A vertical line when x1 = x2 after clipping, else a horizontal line on the upper row.
void LqDrawHVLine(SLONG x1, SLONG y1, SLONG x2, SLONG y2, UBYTE colour);
// With Lq_DRAW_OUTLINE four lines (-1 when width or height, taken as signed, is below 1), else a
// clipped filled box; 1.
SLONG LqDrawBox(SLONG x, SLONG y, ULONG width, ULONG height, UBYTE colour);
// The box between two corners in any order, both included; 1.
SLONG LqDrawBoxCoords(SLONG x1, SLONG y1, SLONG x2, SLONG y2, UBYTE colour);
void LqDrawBoxClip(SLONG x, SLONG y, SLONG width, SLONG height, UBYTE colour);
// For boxes known to lie inside the window; still kept inside the work screen.
void LqDrawBoxNoClip(SLONG x, SLONG y, SLONG width, SLONG height, UBYTE colour);
SLONG LqDrawCircle(SLONG xpos, SLONG ypos, ULONG radius, UBYTE colour);
SLONG LqDrawCircleOutline(SLONG xpos, SLONG ypos, ULONG radius, UBYTE colour);
SLONG LqDrawCircleFilled(SLONG xpos, SLONG ypos, ULONG radius, UBYTE colour);
