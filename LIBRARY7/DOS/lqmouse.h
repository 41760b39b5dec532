// The mouse: set-up over the interrupt 33h driver, the event call-back that keeps the pointer and
// button state in `_lqDisplay`, and the pointer drawn into the work screen or video memory.
#pragma once
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "LIBRARY7/GENERAL/lqtypes.h"

namespace pc {
struct Regs;
}

constexpr UBYTE kMouseTransparent = 254;  // the key colour of the pre-rendered pointer
constexpr SLONG kMouseSpriteMax = 64;     // widest and highest pointer sprite

struct mouse_info {
  SLONG XMoveRatio, YMoveRatio;        // mickeys per pixel, 1 to 63
  SLONG XSpriteOffset, YSpriteOffset;  // from the pointer position to the sprite's corner
  UBYTE Sprite[kMouseSpriteMax * kMouseSpriteMax];  // rows the sprite's width long
};

// The pixels under the pointer, saved from whichever rendering drew it last (the work screen
// around a frame copy, video memory in between).
struct mouse_buffer {
  BOOL Valid;
  SLONG Width, Height;  // the visible part of the sprite
  ULONG Offset;         // of the saved rectangle's first pixel from the buffer's start
  UBYTE Buffer[kMouseSpriteMax * kMouseSpriteMax];
  SLONG X, Y;           // drawing position: pointer position plus sprite offset
  SLONG XOffset, YOffset;  // sprite columns and rows cut off on the left and top
};

extern mouse_info minfo;
extern mouse_buffer mbuffer;
extern UBYTE _lqMouseInstalled;

// Resets the driver the first time (-1 without one), sets the window to the work screen, the
// ratios, the pointer to the centre and the sprite, and installs the event call-back once.
SLONG LqMouseSetup(TqSprite* MouseSprite, UBYTE x_ratio, UBYTE y_ratio);
// Takes the pointer off the screen, resets the driver and clears the state; -1 when not set up.
SLONG LqMouseReset();
// As LqMouseReset, but the driver and its call-back stay (the call-back is idle until the next
// LqMouseSetup).
SLONG LqMouseSuspend();
// -1 when not set up or wider or higher than 64.
SLONG LqMouseChangeSprite(TqSprite* pointer);
SLONG LqMouseChangeSpriteOffset(SLONG x_offset, SLONG y_offset);
// -1 when not set up or a ratio is 0 or 64 and above.
SLONG LqMouseChangeMoveRatio(UBYTE x, UBYTE y);
SLONG LqMouseSetWindow(SLONG x, SLONG y, SLONG width, SLONG height);
SLONG LqMouseSetPosition(SLONG x, SLONG y);
// Applies a movement the call-back recorded while it could not draw; no drawing.
SLONG LqMouseUpdatePosition();
// 1 while the player's pointer is over the program's picture; 0 while it is away (outside the
// window of a windowed host), when what it points at means nothing.
BBOOL LqMousePointerHere();
// Draw the pointer into the work screen and take it out again, around a copy to video memory;
// the call-back only records movement in between.
SLONG LqMousePlace();
SLONG LqMouseRemove();
// The driver's event call-back: AX event mask, SI and DI the raw horizontal and vertical
// mickey counts.
void MouseHandler256(pc::Regs& r);

// Forgets the mouse of a previous machine (a fresh boot in the same process, as tests do).
void LqMouseResetState();
