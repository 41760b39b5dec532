// The gadget help box that every screen shares, the help line of a pad action and a memory dump;
// the drawing helpers they build on are the display's.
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
class Thing;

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

// The help line of pad action actionNum on actionTarget, from the text table: entry 179 +
// actionNum; action 1 fills entry 180 with the target building's type name, actions 9 and 10 fill
// entry 188 with the target creature's name, actions 12 and 13 fill entry 180 + actionNum with the
// target creature's or specialist's name. tgt receives at most tgtSize bytes, always terminated.
char* MakeHelpActionString(char* tgt, size_t tgtSize, UBYTE actionNum, Thing* actionTarget);
// Prints size bytes as "%x " each, flushed after each (a debugging aid).
void MemDump(const UBYTE* mem, ULONG size);
