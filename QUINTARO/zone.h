// The credits program's refresh cells: the restore pass from the shooter's background picture,
// the copy pass to video memory, the rectangle marker, and small drawing helpers that mark the
// cells they touch. The marking sprite drawers are the shared ones of newmylib.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "newmylib/drawers.h"

// The picture restores come from (640 x 480 bytes); null restores nothing.
extern UBYTE* refreshBackground;

// Marks the cells under the rectangle with level (a cell keeps the higher mark).
void SetRefreshZones(SLONG x, SLONG y, SLONG w, SLONG h, UBYTE level);
// Marked cells from the background to the work screen, each mark lowered by 1.
void RefreshFromBScreenNormal();
// The same, setting the marks to 0.
void RefreshFromBScreenHR();
// Marked cells from the work screen to video memory, each mark lowered by 1.
void RefreshToVRAM();
// The whole work screen to video memory.
void BlastScreens();

void DrawBoxAndRefresh(SLONG x, SLONG y, SLONG width, SLONG height, UBYTE colour);
void DrawPixelAndRefresh(SLONG x, SLONG y, UBYTE colour);
void SetTextClipWindowAndRefresh(SLONG x, SLONG y, SLONG width, SLONG height);
void SetTextWindowAndRefresh(SLONG x, SLONG y, SLONG width, SLONG height);
