// The game's RLE sprite drawers (plain, remapped, dithered, one colour, partial height, masked,
// glass, scaled) and the frame drawers over them, each with a form that marks refresh cells.
#pragma once
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "newmylib/animbank.h"

// The refresh cells of the 640x480 screen: 15 rows of 20 cells of 32x32 pixels, row = y / 32,
// column = x / 32. A cell at n > 0 still needs n restore-or-copy passes. They belong with the
// screen's restore and copy passes; the drawers that raise them define them here.
constexpr SLONG kRefreshRows = 15;
constexpr SLONG kRefreshColumns = 20;
constexpr SLONG kRefreshCellSize = 32;
extern UBYTE refresh_HR[kRefreshRows][kRefreshColumns];
// The value the marking drawers raise covered cells to (a higher value stays); 3 at start.
extern UBYTE setRefreshTo;
// When 0 the unscaled marking drawers only mark; 1 at start.
extern UBYTE reallyDraw;

// Sprite drawers: (x, y) is the sprite's top-left corner relative to the graphics window; the
// sprite is clipped to the window. DrawFlags: 1 mirror horizontally, 2 vertically, 4 blend
// ghost[destination][value], 4 + 8 blend ghost[value][destination]; the blend applies to the
// value each drawer's rule produces. The HR forms first raise the refresh cells they cover.
void DrawMySpriteHR(SWORD x, SWORD y, TqSprite* spr);
void DrawMySprite(SWORD x, SWORD y, TqSprite* spr);
void DrawMyRemapSpriteHR(SWORD x, SWORD y, TqSprite* spr, UBYTE* remap);
void DrawMyRemapSprite(SWORD x, SWORD y, TqSprite* spr, UBYTE* remap);
// A checkerboard of two remaps by screen position: remapB where x + y is even, remapA elsewhere.
void DrawMyDitherRemapSpriteHR(SWORD x, SWORD y, TqSprite* spr, UBYTE* remapA, UBYTE* remapB);
void DrawMyDitherRemapSprite(SWORD x, SWORD y, TqSprite* spr, UBYTE* remapA, UBYTE* remapB);
void DrawMyColorSpriteHR(SWORD x, SWORD y, TqSprite* spr, SLONG colour);
void DrawMyColorSprite(SWORD x, SWORD y, TqSprite* spr, SLONG colour);
// Only a band of rows of the placed sprite: the top height rows, or the bottom ones when
// fromBottom is not 0; the other rows count as clipped.
void DrawMyHeightSpriteHR(SWORD x, SWORD y, TqSprite* spr, UWORD height, ULONG fromBottom);
void DrawMyHeightSprite(SWORD x, SWORD y, TqSprite* spr, UWORD height, ULONG fromBottom);
// Only where the mask sprite, placed at (mx, my) of the window, has an opaque pixel below 254.
void DrawMyClipSpriteHR(SWORD x, SWORD y, TqSprite* spr, SLONG mx, SLONG my, TqSprite* mask);
void DrawMyClipSprite(SWORD x, SWORD y, TqSprite* spr, SLONG mx, SLONG my, TqSprite* mask);
void DrawMyClipSpriteRemapHR(SWORD x, SWORD y, TqSprite* spr, SLONG mx, SLONG my, TqSprite* mask, UBYTE* remap);
void DrawMyClipSpriteRemap(SWORD x, SWORD y, TqSprite* spr, SLONG mx, SLONG my, TqSprite* mask, UBYTE* remap);
// Every opaque pixel blended, ghost[destination][source], or ghost[source][destination] with
// DrawFlags bit 3; no mirroring, not clipped to the window (only to the screen). The sprite's
// data may end early with a byte 127 after a row's end.
void DrawOptimizedGlassSpriteHR(SWORD x, SWORD y, TqSprite* spr);
void DrawOptimizedGlassSprite(SWORD x, SWORD y, TqSprite* spr);
// Reduced by an 8.8 scale: 256 draws unscaled, any other scale uses its low 8 bits. The scaled
// HR forms mark and draw whatever reallyDraw says.
void DrawMyScaleDownSpriteHR(SWORD x, SWORD y, TqSprite* spr, ULONG scale);
void DrawMyScaleDownSprite(SWORD x, SWORD y, TqSprite* spr, ULONG scale);
void DrawMyRemapScaleDownSpriteHR(SWORD x, SWORD y, TqSprite* spr, ULONG scale, UBYTE* remap);
void DrawMyRemapScaleDownSprite(SWORD x, SWORD y, TqSprite* spr, ULONG scale, UBYTE* remap);
void DrawMyDitherRemapScaleDownSpriteHR(SWORD x, SWORD y, TqSprite* spr, ULONG scale, UBYTE* remapA,
                                        UBYTE* remapB);
void DrawMyDitherRemapScaleDownSprite(SWORD x, SWORD y, TqSprite* spr, ULONG scale, UBYTE* remapA, UBYTE* remapB);

// Frame drawers: the element loop over the marking sprite drawer of the same kind. The scaled
// ones scale the element offsets (DrawMyFrameScaleDownHR and DrawMyFrameRemapScaleDownHR take a
// scale above 256 as 256; the dithered one passes its scale on as given).
void DrawMyFrameHR(SWORD x, SWORD y, MyFrame* frame);
void DrawMyMinSpriteHR(SLONG x, SLONG y, MySprite* spr, MyMinSprite* mms);
void DrawMyMinSpriteRemapHR(SLONG x, SLONG y, MySprite* spr, MyMinSprite* mms, UBYTE* remap);
void DrawMySpriteObjHR(SLONG x, SLONG y, MySpriteObj* obj);
void DrawMyFrameRemapHR(SWORD x, SWORD y, MyFrame* frame, UBYTE* remap);
void DrawMyFrameDitherRemapHR(SWORD x, SWORD y, MyFrame* frame, UBYTE* remapA, UBYTE* remapB);
void DrawMyFrameOneColorHR(SWORD x, SWORD y, MyFrame* frame, UBYTE colour);
void DrawMyFrameScaleDownHR(SWORD x, SWORD y, MyFrame* frame, ULONG scale);
void DrawMyFrameRemapScaleDownHR(SLONG x, SLONG y, MyFrame* frame, ULONG scale, UBYTE* remap);
void DrawMyFrameDitherRemapScaleDownHR(SWORD x, SWORD y, MyFrame* frame, ULONG scale, UBYTE* remapA,
                                       UBYTE* remapB);
void DrawMyFrameClipSprHR(SWORD x, SWORD y, MyFrame* frame, SLONG mx, SLONG my, TqSprite* mask);
void DrawMyFrameClipSprRemapHR(SWORD x, SWORD y, MyFrame* frame, SLONG mx, SLONG my, TqSprite* mask, UBYTE* remap);
void DrawMyFrameClipSpr(SWORD x, SWORD y, MyFrame* frame, SLONG mx, SLONG my, TqSprite* mask);
void DrawMyMinSpriteClipSpr(SWORD x, SWORD y, MySprite* spr, MyMinSprite* mms, SLONG mx, SLONG my, TqSprite* mask);
// Each element at (x + its x, y + its y) as glass; element flags and mirroring play no part.
void DrawMyFrameOptimizedGlass(SWORD x, SWORD y, MyFrame* frame);
