// The credits program's forms of system-library routines.
#include "QUINTARO/qlibrary.h"

#include "LIBRARY7/DOS/lqscreen.h"
#include "newmylib/drawers.h"

SLONG QLqScreenSetupAnyMode(TqScreenMode mode, ULONG width, ULONG height, UBYTE* palette) {
  if (!palette) return -1;
  return LqScreenSetupAnyMode(mode, width, height, palette);
}

SLONG QLqScreenReset() {
  // Nothing to go back to before a mode was set: switching to video mode 0 would leave a
  // 40-column text screen.
  if (_lqDisplay.OldVideoMode == 0) return -1;
  return LqScreenReset();
}

SLONG LqSpriteDrawRemap(SLONG x, SLONG y, TqSprite* sprite, const UBYTE* table) {
  if (!sprite || !table) return 1;
  DrawMyRemapSprite(SWORD(x), SWORD(y), sprite, const_cast<UBYTE*>(table));
  return 1;
}
