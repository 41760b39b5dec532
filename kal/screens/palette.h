// The action palette that slides out of the side panel for an architect (what to build), a
// farmer (what to plant) or a shepherd (what the herd should do); the window pad reads its
// choice when it sends the specialist's order.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

class Thing;
struct MyGadget;

enum PaletteSelectorMode : UBYTE { PSM_BUILDINGS = 0, PSM_PLANTS = 1, PSM_SHEPHERD = 2, MAX_PSM = 3 };

// Gadget ids of the palette.
enum : SWORD { PLGD_PGO = 8, PLGD_PUP = 19, PLGD_PDOWN = 20, PLGD_PPALETTE = 21 };
// The entries of the palette's gadget list, which the panel links in while the palette is open.
enum : UBYTE { MIFC_PGO = 0, MIFC_PUP = 1, MIFC_PDOWN = 2, MIFC_PPALETTE = 3 };
extern MyGadget ifcPalette_gads[];

class PaletteSelector {
 public:
  static constexpr SLONG kRows = 4;  // entries shown at once
  static constexpr SBYTE kClosedX = -63, kOpenX = 10;
  // The window the palette draws in: its sprites and its cost figures are placed inside it.
  static constexpr SLONG kWindowX = 55, kWindowY = 165, kWindowW = 300, kWindowH = 300;

  // Every mode back to the top of its list with nothing chosen.
  void Init();
  // Builds the palette for a specialist of the local player (none for a scientist or a thing
  // that is no specialist) and slides it open; a specialist at work has its job chosen and the
  // palette locked.
  void Create(Thing* thing);
  void Close();
  // The slide, and the palette's gadgets; true when it used the frame's gadget. gy is the
  // pointer's y.
  UBYTE Update(SWORD gadID, SWORD gy);
  void Draw();
  // The palette's gadget under a screen position (-1: none); only once it has slid fully open.
  SWORD GadgetAt(SWORD x, SWORD y) const;

  void SlideOpen();
  void SlideClose();
  void LockPalette();
  void UnlockPalette();
  // The map's select filter while a choice is made (0: nothing can be picked on the map), and
  // the filter from before back.
  void SetSelectFilter(UBYTE f);
  void RestoreSelectFilter();

  void CreateBuildingMenu();
  void CreatePlantMenu();
  void CreateShepherdMenu();
  // One of the local player's buildings was finished: the build menu offers what it now can.
  void BuildingFinished();
  // Which entries the architect's base cannot afford now.
  void ComputeErrors();

  void ClearSelect() { select[mode] = -1; }
  // A choice stands in the current mode; it still counts after the palette closed (the window
  // pad of another player's architect asks it).
  BBOOL IsSelectActive() const { return select[mode] >= 0; }
  SBYTE GetSelected() const { return IsSelectActive() ? SBYTE(mapTo[select[mode]]) : SBYTE(-1); }

  Thing* activeThing = nullptr;
  UBYTE mode = PSM_BUILDINGS;
  BBOOL active = 0;
  UBYTE top[MAX_PSM] = {};
  SBYTE select[MAX_PSM] = {-1, -1, -1};
  UBYTE mapTo[32] = {};
  UBYTE error[32] = {};
  UBYTE listSize = 0;
  UBYTE saveSelectFilter = 0;
  SBYTE x = kClosedX;     // the slide position
  SBYTE slideDelta = 0;   // +31 opening, -15 then -31 closing
  BBOOL selectFilterStored = 0;
  BBOOL closed = 1;
  BBOOL open = 0;
  BBOOL locked = 0;  // the specialist is at work: its job shows and cannot be changed
};
