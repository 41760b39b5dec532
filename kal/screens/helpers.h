// Small helpers that every screen shares and that the game core, the actors and the map view
// call too: refresh-zone marking, value bars, point rotation, mini-sprite animation, the pointer
// and the gadget help box.
#pragma once
#include <cstddef>

#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"

struct TqSprite;
struct MyFrame;
struct MySprite;
struct MyMinSprite;
struct MyGadget;

// Raises the marks of the refresh cells a rectangle covers to set.
void SetRefreshZones(SLONG x, SLONG y, SLONG w, SLONG h, UBYTE set);
// Does a sprite drawn at x, y touch a marked cell. (The frame form is the map view's.)
BBOOL ActiveRefreshZoneHit(SLONG x, SLONG y, TqSprite* spr);
// Marks the cells of every element of a frame drawn at x, y.
void SetFrameRefreshZones(SLONG x, SLONG y, MyFrame* mFrm, UBYTE set);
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

// The gadget help box: one or two lines of text following the pointer.
class HelpDraw {
 public:
  void SetColors(UBYTE p, UBYTE o, UBYTE f, UBYTE b) { pen = p; outline = o; fill = f; boxOutline = b; }
  void Draw(MyGadget* mg, const char* str);
  static void GenericHelpDraw(MyGadget* mg, const char* str);

  SWORD hx = 0, hy = 0, hWidth = 0;
  SLONG turn = 0;
  SLONG length = 0;
  ULONG id = 0;
  UBYTE pen = 0, outline = 0;
  UBYTE fill = 0, boxOutline = 0;
  MyGadget* gad = nullptr;
};
extern HelpDraw helper;
