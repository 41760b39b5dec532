// Creature banks repacked to four-bit pixels, and the drawers that colour them (plain, outlined,
// checkerboard, reduced, shadow), plus the 16-colour range recolouring and shadow of 8-bit sprites.
#pragma once
#include <vector>

#include "LIBRARY7/GENERAL/lqsprite.h"
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "newmylib/animbank.h"

constexpr SLONG kCreatureBanks = 25;

// The creature banks by species and their animation tables, and the bones bank; filled at start-up.
extern MyAnimBank* ani_anb[kCreatureBanks];
extern MySprite* ani_spr[kCreatureBanks];
extern MyAnimBank* bones_anb;
extern MySprite* bones_spr;
// Releases the creature banks and the bones bank (they are loaded with the creatures' start-up).
void FreeCreatureBanks();

// A nibble stream holds, per row, signed control bytes: n > 0 followed by (n + 1) / 2 bytes of
// two pixels each (first pixel in the high nibble, an odd last pixel in the high nibble of its
// own byte), n < 0 for -n transparent pixels, 0 at the row's end.

// Repacks the 8-bit RLE data of count sprites (their Data fields are offsets into src, their rows
// already checked) to nibble streams appended to dst; offsets receives each sprite's offset into
// dst. Sprite 0 becomes one empty row whatever it held. Only the low four bits of a pixel survive.
// Returns the number of bytes written.
ULONG NibbleCompressSpriteData(const TqSprite* sprites, ULONG count, const UBYTE* src, std::vector<UBYTE>& dst,
                               std::vector<ULONG>& offsets);

// Loads an anim bank file and returns it repacked, in the file layout (offsets, not yet converted:
// convert it with InitMyAnimBank). The file is checked before repacking; a bank that cannot be
// read or is unsound is refused with a message naming the file on standard error (nullptr). Prints "AnbSize=.. NewSize=.. Data=..(..)" with the
// file size, the new size, the old pixel data size and the bytes saved. *size, when given,
// receives the new size. Free the result with LqMemoryFree.
MyAnimBank* LoadMyNibbleAnimBank(const CBYTE* name, ULONG* size = nullptr);

// The clip of one sprite against the graphics window (kept inside the screen), shared by the
// drawers. top/btm are the data rows drawn (in data order, so exchanged under a vertical mirror).
// left/right are the columns drawn as placed on the screen for ComputeClipping, and in data order
// (exchanged under a horizontal mirror) for ComputeScaleClipping.
struct SprData {
  UBYTE top, btm, left, right;
  UBYTE sprWd, sprHt;
  SLONG nextRowDelta;
  ULONG scaleX, scaleY;  // 16.16 source steps per destination column and row
  ULONG scaleWd, scaleHt;
  // Screen position of the (scaled) box's top-left corner and its size.
  SLONG boxX, boxY, boxW, boxH;

  // Clips the w x h box of the sprite at (x, y) of the window, marks the refresh cells of the
  // visible part, and returns the screen address of the first pixel to draw (the top-left of the
  // visible part, or its bottom-left when mirrored vertically); nullptr when nothing is visible
  // (no marks) or reallyDraw is 0 (marks only).
  UBYTE* ComputeClipping(SLONG x, SLONG y, TqSprite* spr);
  // The same for the sprite reduced by scale / 256; nullptr also when the reduced size is 0.
  UBYTE* ComputeScaleClipping(SLONG x, SLONG y, TqSprite* spr, ULONG scale);
  // The clip of a w x h box (what the two above use).
  UBYTE* ClipBox(SLONG x, SLONG y, SLONG w, SLONG h);
};

// Nibble sprite drawers. (x, y) is the top-left corner relative to the graphics window; DrawFlags
// bits 0 and 1 mirror. An opaque pixel of shade n is written as baseColor + n (modulo 256), then
// through remap when one is given (remap may be null only where it is optional).
void DrawMyNibbleSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor, UBYTE* remap);
// Shades below threshold become the outline ramp: baseColor4 - n / 4.
void DrawMyNibbleThreshold4Sprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor, UBYTE baseColor4, UBYTE threshold,
                                  UBYTE* remap);
// A checkerboard of two bases, chosen per run and packed nibble (see the walk); the remap is
// required.
void DrawMyNibbleDitherRemapSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor1, UBYTE baseColor2, UBYTE* remap);
void DrawMyNibbleDitherThreshold4RemapSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor1, UBYTE baseColor2,
                                             UBYTE baseColor4, UBYTE threshold, UBYTE* remap);
// Half height (every second source row), each opaque pixel tinting the screen through the ghost
// table: d := _ghost_table[baseColor][d].
void DrawMyNibbleShadowSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor);
// The same shadow for an ordinary 8-bit RLE sprite.
void DrawMyShadowSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor);
// Reduced by scale / 256 with nearest-pixel sampling; a scale of 256 or more draws full size.
void DrawMyNibbleScaleDownSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor, ULONG scale, UBYTE* remap);
void DrawMyNibbleShadowScaleDownSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor, ULONG scale);
void DrawMyNibbleDitherRemapScaleDownSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor1, UBYTE baseColor2,
                                            ULONG scale, UBYTE* remap);
void DrawMyNibbleDitherThreshold4RemapScaleDownSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor1,
                                                      UBYTE baseColor2, ULONG scale, UBYTE baseColor4, UBYTE threshold,
                                                      UBYTE* remap);
void DrawMyNibbleThreshold4ScaleDownSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor, UBYTE baseColor4,
                                           ULONG scale, UBYTE threshold, UBYTE* remap);
// Ordinary 8-bit RLE sprites: colours 192-207 become baseColor + (colour & 15), others stay; then
// with DrawFlags 8 d := _ghost_table[c][d], else with DrawFlags 4 d := _ghost_table[d][c], else c.
void DrawMyRemapRangeSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor);
// As above with the colour passed through the table before any blend.
void DrawMyRemapRangeRemapSprite(SLONG x, SLONG y, TqSprite* spr, UBYTE baseColor, UBYTE* remap);

// Frame drawers: each element through the sprite drawer of the same kind, with the element loop
// of the anim banks (element flags OR-ed in, the frame mirrored about its origin by the caller's
// mirror bits). The scaled ones scale the element offsets too (a scale above 256 as 256).
void DrawMyNibbleFrame(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor, UBYTE* remap);
void DrawMyNibbleThreshold4Frame(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor, UBYTE baseColor4, UBYTE threshold,
                                 UBYTE* remap);
void DrawMyNibbleDitherRemapFrame(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor1, UBYTE baseColor2, UBYTE* remap);
void DrawMyNibbleDitherThreshold4RemapFrame(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor1, UBYTE baseColor2,
                                            UBYTE baseColor4, UBYTE threshold, UBYTE* remap);
void DrawMyNibbleFrameScaleDown(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor, ULONG scale, UBYTE* remap);
void DrawMyNibbleThreshold4FrameScaleDown(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor, UBYTE baseColor4,
                                          ULONG scale, UBYTE threshold, UBYTE* remap);
void DrawMyNibbleDitherRemapFrameScaleDown(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor1, UBYTE baseColor2,
                                           ULONG scale, UBYTE* remap);
void DrawMyNibbleDitherThreshold4RemapFrameScaleDown(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor1,
                                                     UBYTE baseColor2, ULONG scale, UBYTE baseColor4,
                                                     UBYTE threshold, UBYTE* remap);
// The shadow of the reduced frame: element y offsets halved as well.
void DrawMyNibbleShadowFrameScaleDown(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor, ULONG scale);
void DrawMyRemapRangeFrame(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor);
void DrawMyRemapRangeRemapFrame(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor, UBYTE* remap);
// Each element's shadow at (x + its x, y + its y / 2); with yInvert the shadow is flipped and
// placed at y - its y / 2 - its height / 2.
void DrawMyShadowFrame(SLONG x, SLONG y, MyFrame* frame, UBYTE baseColor, BBOOL yInvert);

// Whether (x, y), relative to the element's position, lies in its sprite's box reduced by
// scale / 256 (mirrored by the element's flags): 1 or 0.
UBYTE InMyNibbleElementBox(MyElement* mEle, SLONG x, SLONG y, SLONG scale);
// Index of the topmost element of the frame drawn at (sx, sy) whose reduced box holds (x, y), or -1.
SLONG InMyNibbleFrameScaleBox(MyFrame* mFrm, SLONG sx, SLONG sy, SLONG x, SLONG y, SLONG scale);
