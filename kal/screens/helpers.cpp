// Refresh-zone marking, value bars, rotation, mini-sprite animation, the pointer and the help box.
#include "kal/screens/helpers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "kal/core/control.h"
#include "kal/core/random.h"
#include "kal/display/font.h"
#include "newmylib/animbank.h"
#include "newmylib/drawers.h"

HelpDraw helper;

void HelpDraw::Draw(MyGadget* mg, const char* str) {
  if (!str) return;
  SLONG newLength = 0;
  ULONG newId = 0;
  bool lineFeed = false;
  SLONG leftMark = -1, rightMark = -1;
  for (const char* p = str; *p; ++p, ++newLength) {
    newId ^= ULONG(UBYTE(*p)) << (8 * (newLength & 3));
    if (*p == '\n') lineFeed = true;
    if (*p == '{') leftMark = newLength;
    if (*p == '}') rightMark = newLength;
  }
  const SLONG height = lineFeed ? 24 : 12;
  if (newLength != length || newId != id || SLONG(control.Turn) - turn > 1) {
    gad = mg;
    length = newLength;
    id = newId;
    hWidth = SWORD(FontStringWidth(&font_info[1], str) + 5);
    // At the pointer where it is now (MouseX and MouseY hold where it was last clicked).
    const SLONG px = _lqDisplay.MMouseX, py = _lqDisplay.MMouseY;
    hx = SWORD(hWidth + px < _lqDisplay.GraphicsScreenWidth ? px : _lqDisplay.GraphicsScreenWidth - hWidth);
    hy = SWORD(std::max<SLONG>(py - height, 0));
  }
  turn = SLONG(control.Turn);
  // The button marks flicker with a period of 8 turns.
  std::string shown(str);
  if ((control.Turn & 4) == 0) {
    if (leftMark >= 0) shown[size_t(leftMark)] = '|';
    if (rightMark >= 0) shown[size_t(rightMark)] = '|';
  }
  BoxWithFlags(hx, hy, hWidth, height, boxOutline, Lq_DRAW_GLASS);
  BoxWithFlags(hx + 1, hy + 1, hWidth - 2, height - 2, fill, Lq_DRAW_GLASS);
  font_info[1].PenColour = pen;
  font_info[1].OutlineColour = outline;
  DrawFont(&font_info[1], hx + 2, hy + 1, shown.c_str());
  SetRefreshZones(hx, hy, hWidth, height, 3);
}

void HelpDraw::GenericHelpDraw(MyGadget* mg, const char* str) { helper.Draw(mg, str); }
