// The VESA BIOS extensions: controller and mode information through the real-mode buffer
// `_lqVesaData`, the VESA mode set with its window granularity, and 64 KB bank selection.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

// 256 bytes of DOS low memory (paragraph aligned, below 1 MB) through which the VESA BIOS
// returns its blocks; the start-up data-load list provides it. When it is null at the first VESA
// call, the library takes a block of its own with LqMemoryAllocLow.
extern UBYTE* _lqVesaData;
extern UWORD _lqVesaGran;          // window granularity in KB, of the mode set last
extern UWORD _lqVesaBytesPerLine;
extern UWORD _lqVesaHRes;
extern UWORD _lqVesaVRes;
extern SWORD _lqVesaPage;          // the bank selected last

// VESA function 4F00h into _lqVesaData: 1 when the block begins with "VESA", else -1.
SLONG LqVesaGetInfo();
// 1 when the controller lists the mode, 0 otherwise or without a VESA BIOS.
SLONG LqVesaIsModeAvailable(UWORD mode);
// Sets the VESA mode, then reads its granularity; bank 0 is then the selected bank. 1, or -1 when
// the BIOS refuses the mode or its information.
SLONG LqVesaSetMode(UWORD mode);
// VESA function 4F01h for the mode: granularity, bytes per line and resolution into the globals;
// 1, or -1 when the BIOS gives no information for the mode.
SLONG LqVesaGetGran(UWORD mode);
// Selects the 64 KB bank `page` in windows A and B. Nothing is called when it is the bank
// selected last. 1, or -1 when there is no granularity yet or the BIOS refuses the position.
SLONG LqVesaSetPage(SWORD page);

// Forgets the VESA state of a previous machine (a fresh boot in the same process, as tests do):
// the buffer pointer, the granularity and the bank.
void LqVesaResetState();
