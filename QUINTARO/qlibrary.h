// The credits program's own forms of a few system-library routines, beside the shared ones: the
// screen set-up that always loads the palette, the screen reset that answers from the saved
// video mode, the text drawer with its own line breaking, the sprite and text drawers through a
// colour table, the IFF loader and the error log.
#pragma once
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqiff.h"
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "LIBRARY7/GENERAL/lqtypes.h"

// Sets the mode with its palette (one must be given); 1, or -1 when the mode is not available.
SLONG QLqScreenSetupAnyMode(TqScreenMode mode, ULONG width, ULONG height, UBYTE* palette);
// Restores the video mode found before the first mode was set; -1 and nothing done when no mode
// has been set yet.
SLONG QLqScreenReset();
// LqSpriteDraw with every opaque pixel p taken through table[p] (blended with DrawFlags 4 or 8).
SLONG LqSpriteDrawRemap(SLONG x, SLONG y, TqSprite* sprite, const UBYTE* table);
// The program's text drawer: LqTextDraw, except that lines wrap only while an alignment flag
// (left, right, centre or justify) is set, and justify spreads only the lines that wrap, never a
// line ended by a new line nor the last; 1.
SLONG QLqTextDraw(SLONG x, SLONG y, const CBYTE* string);
// QLqTextDraw with every glyph drawn through the colour table (the one-colour code is toggled but
// colours nothing); 1.
SLONG LqTextDrawRemap(SLONG x, SLONG y, const CBYTE* string, const UBYTE* table);
// Its line writer: put_down_sprites through the colour table.
SLONG put_down_sprites_remap(const CBYTE* start_pos, const CBYTE* stop_pos, SLONG x_pos, SLONG y_pos,
                             SLONG space_width, const UBYTE* table);
// Loads an IFF picture ("PBM " or "ILBM" with BMHD, CMAP and BODY chunks) into pixels, unpacking
// a packed body through work. 1, or -1 when the file cannot be opened or read, is not such a
// picture, or does not fit: a CMAP longer than the palette, a BODY longer than the work buffer
// or the pixels, runs that would unpack past Width x Height or pixels.
SLONG QLqIffLoad(const CBYTE* name, UBYTE* pixels, ULONG pixelsSize, void* work, ULONG workSize, TqIff* iff);

// The credits program's error log: a file in the current directory (or the one given) that gets a
// heading on the run's first entry and a line "Error: <message>" for each entry, with DOS line
// ends. Setup: 1, or -1 when already set up or the path does not fit; flag 1 starts a new file,
// any other value adds to the old one. Every entry before a set-up answers -1 and writes nothing.
SLONG QLqErrorLogSetup(const CBYTE* directory, const CBYTE* name, UBYTE flag);
SLONG QLqErrorLogReset();
SLONG QLqErrorLog(const CBYTE* format, ...) __attribute__((format(printf, 1, 2)));
