// Pixel buffers: off-screen 8-bit pictures that the library's drawing can be pointed into, drawn
// back onto the work screen with a key colour, opaque, or blended through the ghost table.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

// Pixels of this value are left out unless a buffer is drawn opaque.
constexpr UBYTE PIXBUF_KEY = 254;

// DrawPixBuffer flags.
enum : UBYTE {
  PIXBUF_BLEND = 1,    // new := ghost[screen][buffer]
  PIXBUF_OPAQUE = 2,   // every pixel, the key colour too
  PIXBUF_SWAP = 4,     // with PIXBUF_BLEND: new := ghost[buffer][screen]
};

// A host record; the pixels live in machine memory.
struct PixBuffer {
  SWORD x, y;  // where the buffer is drawn on the screen
  SWORD w, h;
  SLONG bufSize;  // w * h
  // The drawing target saved by DrawIntoPixBuffer.
  SLONG scrnWd, scrnHt;
  UBYTE* wScrn;
  ULONG gwLeft, gwTop, gwWd, gwHt;
  UBYTE* pBuf;
};

// A buffer of w x h pixels filled with `fill`; null when memory runs out or a size is not
// positive.
PixBuffer* InitPixBuffer(SWORD x, SWORD y, SWORD w, SWORD h, UBYTE fill);
void FreePixBuffer(PixBuffer* pb);
// Points the work screen and the graphics window at the buffer until RestoreFromPixBuffer; the
// pair does not nest.
void DrawIntoPixBuffer(PixBuffer* pb);
void RestoreFromPixBuffer(PixBuffer* pb);
// The whole buffer at its screen position, ignoring the graphics window. Rows and columns that
// would fall off the work screen are left out rather than written past it.
void DrawPixBuffer(PixBuffer* pb, UBYTE flags);
// The bw x bh part at buffer position (bx, by), to graphics-window position (x + bx, y + by),
// clipped to the buffer and to the graphics window.
void DrawPixBufferWindow(PixBuffer* pb, UBYTE flags, SLONG bx, SLONG by, SLONG bw, SLONG bh);
