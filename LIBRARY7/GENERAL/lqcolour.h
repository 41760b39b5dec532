// The colour tables that shade, tint and blend colour indices: the 64-level fade table, the
// ghost (translucency) table, the cyan, red and ice tints, and how each is loaded or built.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

constexpr SLONG kFadeLevels = 64;
constexpr SLONG kFadeNeutral = 32;  // level 32 leaves a colour as it is

// Shading colour c at level L is _fade_table[L][c]: darker below 32, lighter above.
extern UBYTE _fade_table[kFadeLevels][256];
// _ghost_table[a][b]: the colour that shows colour a seen through colour b.
extern UBYTE _ghost_table[256][256];
extern UBYTE cyanTables[2][256];
extern UBYTE redTables[2][256];
// Twelve 512-byte ice tables, one per owner j and strength k, table (j, k) filling the rows
// 6j + 2k and 6j + 2k + 1 (so the drawers take row owner x 6 + 2 x strength as their remap): 16
// runs of 32 bytes, the owner's colour band (192 + 16j) and colours 131-134 iced toward colour 32
// at fade level 4l for run l, then 12 zero bytes.
constexpr SLONG kIceTableBytes = 512;
extern UBYTE iceTables[24][256];

// dest[i] = the palette colour nearest to colour i moved toward (r, g, b) by the weights, in
// 256ths per channel (0 keeps the colour, 256 gives (r, g, b)).
void make_fade_table(const UBYTE* palette, UBYTE* dest, UBYTE r, UBYTE g, UBYTE b, UWORD wr, UWORD wg,
                     UWORD wb);

// Loads the brightness fade table from the file, or builds it from the palette (level i is
// colour x i / 32) and saves it; then _lqDisplay.FadeTable points at it. 1, or -1 when the built
// table could not be saved (it is used all the same).
SLONG LqFadeTableGenerate(const UBYTE* palette, const CBYTE* filename);
// Loads the translucency table from the file, or builds it from the palette (a seen `percent`
// of the way toward b) and saves it; then _lqDisplay.GlassMap points at it. 1, or -1 when the
// built table could not be saved (it is used all the same).
SLONG LqGhostTableGenerate(const UBYTE* palette, UBYTE percent, const CBYTE* filename);

// The game's colour tables from the game palette, as the start-up sets them: "data/fade.dat",
// "data/cyan.dat", "data/red.dat" and "data/ice.dat" are loaded, or built and saved when missing
// or of the wrong size; "data/main.gla" is only loaded. Then _lqDisplay.FadeTable and GlassMap
// point at _fade_table and _ghost_table. 1; -1 with a message naming what is wrong on the
// standard error stream when the palette has a component above 63 (nothing is built) or
// "data/main.gla" cannot be read or is not 65536 bytes (the ghost table is left as it was; the
// other tables are ready).
SLONG BuildColourTables(const UBYTE* palette);
