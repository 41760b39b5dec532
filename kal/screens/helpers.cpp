// The gadget help box, the help line of a pad action and the memory dump.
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
#include "kal/screens/pads.h"
#include "kal/sim/building.h"
#include "kal/sim/creature.h"
#include "kal/sim/player.h"
#include "kal/sim/plspec.h"
#include "kal/state/kalgame.h"

HelpDraw helper;

void HelpDraw::Draw(MyGadget* mg, const char* str) {
  if (!str) return;  // a gadget without a text has no box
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
  // A turn counter set back (a new game starts at turn 0) counts as a gap too.
  if (newLength != length || newId != id || ULONG(control.Turn) - ULONG(turn) > 1) {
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

// ---- Pad action help and memory dump -------------------------------------------------------

namespace {

const CBYTE* tableEntry(SLONG n) { return n >= 0 && n < MAX_STRINGS && strings[n] ? strings[n] : ""; }

// The name of a creature or a specialist; a specialist's name fills its 20 bytes when it has no
// terminator.
std::string targetName(Thing* t) {
  if (!t) return {};
  if (t->ttype == TT_CREATURE) return static_cast<Creature*>(t)->GetName();
  if (t->ttype == TT_PLS) {
    const Specialist* s = static_cast<PlSpec*>(t)->spec;
    if (s) return std::string(s->name, strnlen(s->name, sizeof s->name));
  }
  return {};
}

}  // namespace

char* MakeHelpActionString(char* tgt, size_t tgtSize, UBYTE actionNum, Thing* actionTarget) {
  if (!tgt || tgtSize == 0) return tgt;
  // The entries are data: they fill a copy as formats of the text table, never through printf.
  // Action 1 on anything but a building (or on nothing) has no type to name: its entry is copied as
  // it stands rather than read through a building record that is not there.
  const CBYTE* entry = tableEntry(179 + actionNum);
  if (actionNum == 1 && actionTarget && actionTarget->ttype == TT_BUILDING)
    FormatTableText(tgt, tgtSize, entry, {tableEntry(139 + static_cast<Building*>(actionTarget)->type)});
  else if (actionNum == 9 || actionNum == 10)
    FormatTableText(tgt, tgtSize, tableEntry(188), {targetName(actionTarget).c_str()});
  else if (actionNum == 12 || actionNum == 13)
    FormatTableText(tgt, tgtSize, tableEntry(180 + actionNum), {targetName(actionTarget).c_str()});
  else
    std::snprintf(tgt, tgtSize, "%s", entry);
  return tgt;
}

void MemDump(const UBYTE* mem, ULONG size) {
  for (ULONG i = 0; mem && i < size; ++i) {
    std::printf("%x ", unsigned(mem[i]));
    std::fflush(stdout);
  }
}
