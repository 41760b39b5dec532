// Definitions of the run state and the start-up globals.
#include "kal/core/control.h"

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"

GameControl control;
RunTimeGameFlags runFlags;
UBYTE localPlayer = 0;
UBYTE editorMode = 0;
UWORD persecond = 0;
const SLONG gameVersion = 12383;
CBYTE* strings[MAX_STRINGS];
// Null until the start-up load list supplies the buffer; until then Config::InstalledFile writes
// into a static fallback of the same size.
UBYTE* scratch = nullptr;
UBYTE* b_screen = nullptr;
CBYTE* game_text = nullptr;
ControllerInfo localController;
ControllerInfo* controller = &localController;

void ResetAllInputs() {
  // Both the plain and the M-named button fields are zeroed along with the pending key;
  // localController keeps its bits.
  _lqDisplay.LeftButton = _lqDisplay.RightButton = _lqDisplay.MiddleButton = 0;
  _lqDisplay.MLeftButton = _lqDisplay.MRightButton = _lqDisplay.MMiddleButton = 0;
  _lqInkey = 0;
}
