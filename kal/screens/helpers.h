// The gadget help box that every screen shares; the drawing helpers it builds on are the
// display's.
#pragma once
#include <cstddef>

#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"
#include "kal/display/drawhelp.h"

struct TqSprite;
struct MyFrame;
struct MySprite;
struct MyMinSprite;
struct MyGadget;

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
