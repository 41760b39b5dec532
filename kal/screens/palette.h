// The action palette that slides out of the side panel for an architect (what to build), a
// farmer (what to plant) or a shepherd (what the herd should do); the window pad reads its
// choice when it sends the specialist's order.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

class Thing;

enum PaletteSelectorMode : UBYTE { PSM_BUILDINGS = 0, PSM_PLANTS = 1, PSM_SHEPHERD = 2, MAX_PSM = 3 };

// Gadget ids of the palette.
enum : SWORD { PLGD_PUP = 19, PLGD_PDOWN = 20, PLGD_PPALETTE = 21 };

class PaletteSelector {
 public:
  void Init();
  // Builds the palette for a specialist of the local player (none for a scientist or a thing
  // that is no specialist).
  void Create(Thing* thing);
  void Close();
  // The build menu: the building types the local player's base can build, in the panel's order;
  // the type chosen so far stays chosen when it is still among them.
  void CreateBuildingMenu();
  // The palette's gadgets; true when it used the frame's gadget. gy is the pointer's y.
  UBYTE Update(SWORD gadID, SWORD gy);
  void Draw();
  // The palette's gadget under a screen position (-1: none); only while it is open.
  SWORD GadgetAt(SWORD x, SWORD y) const;

  void ClearSelect() { select[mode] = -1; }
  BBOOL IsSelectActive() const { return active && select[mode] >= 0; }
  SBYTE GetSelected() const { return IsSelectActive() ? SBYTE(mapTo[select[mode]]) : SBYTE(-1); }

  Thing* activeThing = nullptr;
  UBYTE mode = PSM_BUILDINGS;
  BBOOL active = 0;
  UBYTE top[MAX_PSM] = {};
  SBYTE select[MAX_PSM] = {-1, -1, -1};
  UBYTE mapTo[32] = {};
  UBYTE listSize = 0;
  BBOOL locked = 0;
};
