// The VGA palette: reading and writing the 256 colour registers, timed fades, the nearest-colour
// search and a test picture of the palette.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

enum TqPaletteFadeFlag : SLONG {
  Lq_PALETTE_FADE_OPEN = 0,    // one step per call
  Lq_PALETTE_FADE_CLOSED = 1,  // the whole fade in one call
};

// A palette is 768 bytes: 256 triples of red, green, blue, each 0 to 63.
SLONG LqPaletteGet(UBYTE* palette);
SLONG LqPaletteSet(const UBYTE* palette);
// Fades from the current VGA palette to `to` (black when null) in max_count steps, each after a
// vertical retrace. Closed: every step at once, max_count + 1 palettes written, the last equal to
// `to`; the result is max_count + 1. Open: one step per call, the step reached is the result; the
// fade is over when it returns max_count. A count of 0 switches to `to` at once.
SLONG LqPaletteFade(const UBYTE* to, UBYTE max_count, TqPaletteFadeFlag fade_flag);
SLONG LqPaletteStopOpenFade();
// Index of the palette colour nearest to (rr, gg, bb): least squared distance, then least sum of
// absolute differences, then the darkest by 2G² + 2R² + B², then the lowest index.
SLONG LqPaletteFindColour(const UBYTE* palette, UBYTE rr, UBYTE gg, UBYTE bb);
// The 256 colours as a 16 x 16 grid of boxes at (xstart, ypos) in the graphics window, each
// xsize x ysize; with numbers, each box carries its colour number.
SLONG LqPaletteDraw(ULONG xstart, ULONG ypos, ULONG xsize, ULONG ysize, UBYTE numbers);

// Forgets an open fade (a fresh boot in the same process, as tests do).
void LqPaletteResetState();
