// Screen refresh: the restore passes that copy marked 32x32 cells back from the background
// screen, the copy pass that sends them to video memory, and the whole-screen copies.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"
#include "newmylib/drawers.h"

// The video bank of each 32-line band of the 640x480 screen; -n marks a band that starts in bank
// n - 1 and ends in bank n.
extern const SBYTE vesaPageNum[kRefreshRows];

// Restore pass over the whole screen: marked cells from b_screen to the work screen, each
// counted down by one (cleared while fullUpdate is set).
void RefreshFromBScreenNormal();
// Restore pass that clears every marked cell instead of counting it down.
void RefreshFromBScreenHR();
// Restore pass of the in-game screen. Left of leftEdge (the side panel, 0 when the map is full
// screen) b_screen is copied straight; the map area comes from the wrap-around background whose
// top-left shown pixel is at scroll. Runs never cross from the panel into the map area.
void RefreshFromBScreenMap(XY scroll, SLONG leftEdge);
// The whole map area (columns leftEdge to 639) from the wrap-around background.
void FragCopyBScreenToWScreenMap(XY scroll, SLONG leftEdge);

// Copy pass: marked cells of the work screen to video memory through the banks, each counted
// down by one.
void RefreshToVRAM();
// The whole work screen to video memory (not while _mouseDebug is set).
void BlastScreens();
// Clears the video memory of the 640x480 mode.
void ZeroVRAM();
// The top 640x400 of the work screen on the 320x200 screen: every second pixel of every second
// line.
void SwapScreensKal();

// Whole-screen copies of a wrap-around screen whose top-left shown pixel is at scroll; other is
// the part before the seams (640 - scroll.x, 480 - scroll.y) and is taken from scroll.
void FragCopyBScreenToWScreen(XY scroll, XY other);
void FragCopyWScreenToVRAM(XY scroll, XY other);
// A w x h rectangle of b_screen to the work screen, clipped to the screen.
void CopyRegion(SWORD srcX, SWORD srcY, SWORD destX, SWORD destY, SWORD w, SWORD h);
// A box of the work screen to the same place in video memory, clipped to the screen.
void copy_svga_box(UWORD x, UWORD y, UWORD width, UWORD height);
