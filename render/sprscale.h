// The library's sprite scaler: an RLE sprite stretched or shrunk to any size through tables of
// destination columns and rows, built once per call and clipped to the graphics window.
#pragma once
#include "LIBRARY7/GENERAL/lqsprite.h"

// The remap row applied with DrawFlags 0x0800: the fade table's row (FadeStep & 63), set by
// LqSpriteDrawScaled (nullptr without a fade table).
extern UBYTE* _lqSpriteReMapPtr;

// Draws the sprite stretched to dest_width x dest_height at (xpos, ypos) of the graphics window;
// nothing for a size of 0 or less. 1.
SLONG LqSpriteDrawScaled(SLONG xpos, SLONG ypos, TqSprite* sprite, SLONG dest_width, SLONG dest_height);
// Builds the column and row tables for a swidth x sheight sprite drawn dwidth x dheight at
// (x, y): for each source column (at most 256) and row, the first destination column or row
// and how many it covers, clipped to the window. 1.
SLONG LqSpriteSetScalingData(SLONG x, SLONG y, SLONG swidth, SLONG sheight, SLONG dwidth, SLONG dheight);
// Draws the sprite with the tables; x and y are the table entries used for its first column and
// row. Mirrors walk the tables from their last entry; 0x0800 remaps colours, 0x0004 blends
// GlassMap[c * 256 + d]. 1.
SLONG LqSpriteDrawUsingScalingData(SLONG x, SLONG y, TqSprite* sprite);
