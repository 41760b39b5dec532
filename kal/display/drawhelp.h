// Drawing helpers that the screens, the actors and the map view share: refresh-zone marking,
// value bars, point rotation, mini-sprite animation, the pointer, the work screen's lock and the
// eight plain colours of the current palette.
#pragma once
#include <cstddef>

#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"

struct TqSprite;
struct MyFrame;
struct MySprite;
struct MyMinSprite;

// Raises the marks of the refresh cells a rectangle covers to set.
void SetRefreshZones(SLONG x, SLONG y, SLONG w, SLONG h, UBYTE set);
// Does a sprite drawn at x, y touch a marked cell. (The frame form is the map view's.)
BBOOL ActiveRefreshZoneHit(SLONG x, SLONG y, TqSprite* spr);
// Marks the cells of every element of a frame drawn at x, y.
void SetFrameRefreshZones(SLONG x, SLONG y, MyFrame* mFrm, UBYTE set);
// A filled box drawn with the given draw flags (glass, ...).
void BoxWithFlags(SLONG x, SLONG y, SLONG w, SLONG h, UBYTE color, UWORD flags);
// A line with its bounding box marked with setRefreshTo.
void DrawLineHR(SWORD x1, SWORD y1, SWORD x2, SWORD y2, UBYTE color);

// Value bars; nothing is drawn for attrib 0 or less.
void DrawRangeHBar(SWORD x, SWORD y, SWORD w, SWORD h, SLONG attrib, SLONG totalAttrib, UBYTE color);
void DrawRangeHBarDrawFlags(SWORD x, SWORD y, SWORD w, SWORD h, SLONG attrib, SLONG totalAttrib, UBYTE color,
                            UWORD drawFlags);
void DrawRangeVBar(SWORD x, SWORD y, SWORD w, SWORD h, SLONG attrib, SLONG totalAttrib, UBYTE color,
                   BBOOL topDown);
// Bars made of a sprite clipped by the graphics window, which is left set for the caller.
void DrawRangeHSprite(SWORD x, SWORD y, SWORD w, SWORD h, SLONG attrib, SLONG totalAttrib, TqSprite* barSprite,
                      TqSprite* endSprite);
void DrawRangeVSprite(SWORD x, SWORD y, SWORD w, SWORD h, SLONG attrib, SLONG totalAttrib, TqSprite* barSprite,
                      TqSprite* endSprite);

SWORD FindShortDist(UBYTE src, UBYTE tgt, UBYTE range);

// 16.16 fixed-point rotation of q points about one axis; out must not be in.
void global_x_rotate_points(const Point* ipoint, Point* opoint, SLONG temp_sin, SLONG temp_cos, ULONG q_point);
void global_y_rotate_points(const Point* ipoint, Point* opoint, SLONG temp_sin, SLONG temp_cos, ULONG q_point);
void global_z_rotate_points(const Point* ipoint, Point* opoint, SLONG temp_sin, SLONG temp_cos, ULONG q_point);

// Advances a mini-sprite animation by one call and returns the frame to show.
MyFrame* UpdateMyMinSprite2(MySprite* mSpr, MyMinSprite* mMs);

void SetPointerAndHotpoint(TqSprite* pointer, ULONG hx, ULONG hy);
// Gives a game font one of the two cyan pen and outline pairs at random (this machine's own
// generator), so that text drawn with it flickers.
void CyanFlicker(UBYTE fontNumber);

// Formats printfStr with insertStr and lower-cases the inserted text's first character.
char* ComposeAndLowerCaseString(char* destStr, size_t destSize, const char* printfStr, const char* insertStr);

// The work screen's lock, nested around whole frames, with the swap pair that lets go of it
// around a copy to video memory.
class ScreenLockHandler {
 public:
  SLONG NestLock();
  SLONG NestUnlock();
  SLONG LockForSwap();
  SLONG UnlockForSwap();
  SLONG nestScreenLockLevel = 0;  // nested locks held
  BBOOL screenLocked = 0;
};
extern ScreenLockHandler screenLock;

// Black, white, red, green, blue, yellow, cyan and magenta in the current screen's palette.
extern UBYTE colour_lookup[8];
