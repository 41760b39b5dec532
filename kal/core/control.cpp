// Definitions of the run state and the start-up globals.
#include "kal/core/control.h"

GameControl control;
RunTimeGameFlags runFlags;
UBYTE localPlayer = 0;
UBYTE editorMode = 0;
CBYTE* strings[MAX_STRINGS];
UBYTE* scratch = nullptr;
UBYTE* b_screen = nullptr;
CBYTE* game_text = nullptr;
ControllerInfo localController;
ControllerInfo* controller = &localController;
