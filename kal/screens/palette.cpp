// The action palette.
#include "kal/screens/palette.h"

#include <algorithm>
#include <cstdio>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "kal/core/control.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/state/eventhelp.h"
#include "kal/screens/helpers.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/planetside.h"
#include "kal/sound/soundmanager.h"
#include "newmylib/drawers.h"
#include "newmylib/gadgets.h"

namespace {
// The building types in the order the palette lists them.
const UBYTE kBuildingDisplayList[14] = {BCID_MINE,     BCID_POWERSTATION, BCID_SOLAR,      BCID_FARM,
                                        BCID_GENELAB,  BCID_GOOPVAT,      BCID_LAUNCHER,   BCID_SAWMILL,
                                        BCID_OPERATIONS, BCID_WIND,       BCID_NUCLEAR,    BCID_TURRET,
                                        BCID_SHIELD,   BCID_OBSERVATORY};
constexpr SWORD kListX = 79, kListY = 216, kListW = 32, kRowH = 32;
constexpr UBYTE kHerdModes = 3;  // eat, fight, breed

PlSpec* specialist(Thing* t) { return t && t->ttype == TT_PLS ? static_cast<PlSpec*>(t) : nullptr; }

TqSprite* panelSprite(SLONG n) {
  const MyAnimBank* bank = ifcPls.panelAnb;
  if (!bank || n < 0 || n >= SLONG(bank->numMSprites)) return nullptr;
  return &bank->sprites.get()[n];
}

// A panel sprite, remapped through a fade row when remap is given.
void drawSprite(SLONG n, SLONG x, SLONG y, UBYTE* remap) {
  TqSprite* s = panelSprite(n);
  if (!s) return;
  if (remap)
    DrawMyRemapSpriteHR(SWORD(x), SWORD(y), s, remap);
  else
    DrawMySpriteHR(SWORD(x), SWORD(y), s);
}

void drawFrame(MyFrame* f, SLONG x, SLONG y, UBYTE* remap) {
  if (!f) return;
  if (remap)
    DrawMyFrameRemapHR(SWORD(x), SWORD(y), f, remap);
  else
    DrawMyFrameHR(SWORD(x), SWORD(y), f);
}

}  // namespace

// The up and down buttons and the list; the list ends with a link back to the panel's top edge,
// so that while the palette is linked in the Ethereal scope it covers is out of the chain.
MyGadget ifcPalette_gads[] = {
    PanelRectGadget(PLGD_PGO, 86, 343, 20, 20),
    PanelRectGadget(PLGD_PUP, 82, 176, 12, 12),
    PanelRectGadget(PLGD_PDOWN, 82, 188, 12, 12),
    PanelRectGadget(PLGD_PPALETTE, kListX, kListY, kListW, 4 * kRowH),
    PanelLinkGadget(&ifcPanel_gads[MIFC_PNTOPEDGE]),
    MyGadget{},
};

void PaletteSelector::Init() {
  for (SLONG m = 0; m < MAX_PSM; ++m) {
    top[m] = 0;
    select[m] = -1;
  }
}

void PaletteSelector::Create(Thing* thing) {
  active = 0;
  PlSpec* s = specialist(thing);
  if (!s) return;
  const UBYTE cls = s->SpecClass();
  SBYTE working = -1;  // the list entry of the job under way
  auto entryOf = [this](SLONG value) {
    for (UBYTE i = 0; i < listSize; ++i)
      if (mapTo[i] == value) return SBYTE(i);
    return SBYTE(-1);
  };
  if (cls == CLASS_ARCHITECT) {
    mode = PSM_BUILDINGS;
    select[PSM_BUILDINGS] = -1;
    CreateBuildingMenu();
    if (s->ifc.builder.go) working = entryOf(s->ifc.builder.object);
  } else if (cls == CLASS_FARMER) {
    mode = PSM_PLANTS;
    select[PSM_PLANTS] = -1;
    CreatePlantMenu();
    if (s->ifc.farmer.go) working = entryOf(s->ifc.farmer.species);
  } else if (cls == CLASS_SHEPHERD) {
    mode = PSM_SHEPHERD;
    select[PSM_SHEPHERD] = -1;
    CreateShepherdMenu();
    if (s->ifc.shepherd.go && s->ifc.submode == 0) working = entryOf(s->ifc.shepherd.mode);
  } else {
    return;
  }
  activeThing = thing;
  active = 1;
  // The list keeps where it was scrolled to (Init alone brings it back to the top); rows past a
  // shorter list's end stay empty and the up button brings the earlier ones back.
  if (s->ifc.go) {
    if (working >= 0) select[mode] = working;
    LockPalette();
  } else {
    UnlockPalette();
  }
  SlideOpen();
}

void PaletteSelector::Close() {
  if (!active) return;
  active = 0;
  activeThing = nullptr;
  RestoreSelectFilter();
  SlideClose();
}

void PaletteSelector::CreateBuildingMenu() {
  const SLONG remembered = select[PSM_BUILDINGS] >= 0 && select[PSM_BUILDINGS] < listSize && mode == PSM_BUILDINGS
                               ? mapTo[select[PSM_BUILDINGS]]
                               : -1;
  select[PSM_BUILDINGS] = -1;
  listSize = 0;
  if (localPlayer >= NO_PLAYERS) return;
  TheBase& base = kal.players[localPlayer].theBase;
  for (UBYTE t : kBuildingDisplayList) {
    if (!base.IsBuildable(t)) continue;
    if (t == remembered) select[PSM_BUILDINGS] = SBYTE(listSize);
    error[listSize] = 0;
    mapTo[listSize++] = t;
  }
}

void PaletteSelector::CreatePlantMenu() {
  listSize = 0;
  if (localPlayer >= NO_PLAYERS) return;
  const ResearchGrid& grid = kal.players[localPlayer].grid;
  for (UBYTE s = 0; s < 12; ++s) {
    if (!grid.CanPlantThisSpecies(s)) continue;
    error[listSize] = 0;
    mapTo[listSize++] = s;
  }
}

void PaletteSelector::CreateShepherdMenu() {
  listSize = 0;
  for (UBYTE h = 0; h < kHerdModes; ++h) {
    error[listSize] = 0;
    mapTo[listSize++] = h;
  }
}

void PaletteSelector::BuildingFinished() {
  if (!active || mode != PSM_BUILDINGS) return;
  CreateBuildingMenu();  // the scroll stays where it was, as in Create
}

void PaletteSelector::ComputeErrors() {
  PlSpec* s = specialist(activeThing);
  if (!s || mode != PSM_BUILDINGS || s->player >= NO_PLAYERS) return;
  const SLONG goop = kal.players[s->player].theBase.Goop();
  for (UBYTE i = 0; i < listSize; ++i) error[i] = s->ArchitectBuildCost(mapTo[i]) > goop ? 1 : 0;
}

void PaletteSelector::SlideOpen() {
  if (open) {
    // Already out: it stays, its gadgets linked in again (opening a pad unlinks the panel's
    // special link).
    slideDelta = 0;
    ifcPanel_gads[MIFC_PNSPECIALLINK].userData = ifcPalette_gads;
    return;
  }
  closed = 0;
  x = kClosedX;
  slideDelta = 31;
  snd.StopSound(localPlayer, S_WINEND);
  snd.Sound(localPlayer, S_WINOPEN);
}

void PaletteSelector::SlideClose() { slideDelta = -15; }

void PaletteSelector::LockPalette() {
  locked = 1;
  ifcPalette_gads[MIFC_PPALETTE].flags |= MYG_DISABLED;
  RestoreSelectFilter();
}

void PaletteSelector::UnlockPalette() {
  locked = 0;
  ifcPalette_gads[MIFC_PPALETTE].flags &= ~ULONG(MYG_DISABLED);
  RestoreSelectFilter();
}

void PaletteSelector::SetSelectFilter(UBYTE f) {
  saveSelectFilter = UBYTE(mapDisplay.selectFilter);
  mapDisplay.selectFilter = f;
  selectFilterStored = 1;
}

void PaletteSelector::RestoreSelectFilter() {
  if (!selectFilterStored) return;
  selectFilterStored = 0;
  mapDisplay.selectFilter = saveSelectFilter;
}

SWORD PaletteSelector::GadgetAt(SWORD px, SWORD py) const {
  // Only the palette that has slid fully open is in the panel's chain; while it slides out the
  // Ethereal scope under it still takes the clicks.
  if (!open) return -1;
  const SWORD id = PanelGadgetChainAt(ifcPalette_gads, px, py);
  // The list's end links back into the panel; only the palette's own ids count here.
  return id == PLGD_PUP || id == PLGD_PDOWN || id == PLGD_PPALETTE ? id : SWORD(-1);
}

UBYTE PaletteSelector::Update(SWORD gadID, SWORD gy) {
  // The slide: open in three frames, closed in three more (the first slower).
  if (slideDelta != 0) {
    x = SBYTE(std::clamp<SLONG>(x + slideDelta, -128, 127));
    if (slideDelta < 0) {
      if (open) {
        open = 0;
        if (ifcPls.mainPad && ifcPls.mainPad->normalPad) ifcPanel_gads[MIFC_PNSPECIALLINK].userData = nullptr;
        slideDelta = -31;
        snd.StopSound(localPlayer, S_WINOPEN);
        snd.Sound(localPlayer, S_WINEND);
      }
      if (x <= kClosedX) {
        closed = 1;
        slideDelta = 0;
      }
    } else if (x >= kOpenX) {
      open = 1;
      x = kOpenX;
      slideDelta = 0;
      ifcPanel_gads[MIFC_PNSPECIALLINK].userData = ifcPalette_gads;
    }
  }
  if (!active) return 0;
  auto setDisabled = [](UBYTE entry, bool off) {
    if (off)
      ifcPalette_gads[entry].flags |= MYG_DISABLED;
    else
      ifcPalette_gads[entry].flags &= ~ULONG(MYG_DISABLED);
  };
  setDisabled(MIFC_PUP, top[mode] == 0);
  setDisabled(MIFC_PDOWN, top[mode] + kRows >= listSize);
  ComputeErrors();
  const bool left = (MyGActivate & MYGA_LEFT) != 0;
  switch (gadID) {
    case PLGD_PUP:
      if (left && top[mode] > 0) --top[mode];
      return 1;
    case PLGD_PDOWN:
      if (left && top[mode] + kRows < listSize) ++top[mode];
      return 1;
    case PLGD_PPALETTE: {
      // A row is chosen by a click of either button. A locked palette shows the job under way and
      // takes no choice.
      if (locked) return 1;
      const SLONG row = top[mode] + (gy - kListY) / kRowH;
      if (row < 0 || row >= listSize || error[row]) {
        snd.Sound(localPlayer, S_BUTTON6);
        return 1;
      }
      select[mode] = select[mode] == row ? SBYTE(-1) : SBYTE(row);
      const bool chosen = select[mode] >= 0;
      if (chosen) {
        if (mode == PSM_BUILDINGS) kal.evHelp.Log(buildingHelp[std::min<UBYTE>(mapTo[row], 13)][0]);
        if (mode == PSM_PLANTS) kal.evHelp.Log(UBYTE(EVH_PLANTS + mapTo[row]));
        if (mode == PSM_SHEPHERD) kal.evHelp.Log(UBYTE(EVH_HERDEAT + mapTo[row]));
      }
      // The shepherd's job record is the world's, but the palette takes clicks only while he has no
      // job (it is locked while one runs), and then nothing of the turn reads the submode before his
      // next order sets it: only this pad's overlays and firing position read it meanwhile.
      if (mode == PSM_SHEPHERD)
        if (PlSpec* s = specialist(activeThing)) s->ifc.submode = 0;
      if (chosen) {
        snd.Sound(localPlayer, S_BUTTON4);
        SetSelectFilter(0);
      } else {
        snd.Sound(localPlayer, S_BUTTON3);
        RestoreSelectFilter();
      }
      return 1;
    }
    default:
      return 0;
  }
}

void PaletteSelector::Draw() {
  if (closed || ifcPls.PadNow() == PAD_LAB || ifcPls.PadNow() == PAD_CLONE) return;
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  LqScreenSetGraphicsWindow(kWindowX, kWindowY, kWindowW, kWindowH);
  drawFrame(ifcPls.PanelFrame(6, 0), x, 0, nullptr);
  UBYTE* const chosenRow = _fade_table[std::clamp<SLONG>(ifcPls.circles.circleFadeLevel, 0, kFadeLevels - 1)];
  PlSpec* s = specialist(activeThing);
  const SLONG f = local_rnd(2);  // the plant gauges' second set, chosen once a draw
  for (SLONG r = 0; r < kRows; ++r) {
    const SLONG i = top[mode] + r;
    if (i >= listSize) break;
    const SLONG y = 51 + 32 * r;
    UBYTE* const remap = i == select[mode] ? chosenRow : nullptr;
    if (mode == PSM_BUILDINGS) {
      drawSprite(39 + mapTo[i], x + 14, y, remap);
      if (s && font_info[4].SpaceSprite) {
        CyanFlicker(4);
        CBYTE cost[16];
        std::snprintf(cost, sizeof cost, "%d", int(s->ArchitectBuildCost(mapTo[i])));
        // Text is placed in the text window, so it gets the palette's window to stand under its
        // icon like the sprites.
        SetTxtWindow(kWindowX, kWindowY, kWindowW, kWindowH);
        DrawFont(&font_info[4], x + 50 - FontStringWidth(&font_info[4], cost), y + 25, cost);
        SetTxtWindow(0, 0, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenHeight);
      }
      if (error[i] && (control.Turn & 7) >= 4) drawFrame(ifcPls.PanelFrame(3, 0), x + 30, y + 16, nullptr);
    } else if (mode == PSM_PLANTS) {
      const UBYTE species = mapTo[i];
      drawFrame(ifcPls.PanelFrame(8, species / 3), x + 30, y + 28, remap);
      if (species < NUM_PLANT_ANBS) {
        const auto* bank = reinterpret_cast<const MyAnimBank*>(plant_anb[species]);
        if (bank && bank->numMSprites > 0) drawFrame(bank->mySprites.get()[0].first.get(), x + 30, y + 28, remap);
      }
      if (species < MAX_PSPECIES) {
        const PSpecies& ps = pSpecies[species];
        for (SLONG j = 0; j < ps.seeds && j < 8; ++j) drawSprite(77 + f, x + 47 - 4 * j, y + 34, nullptr);
        // The wood gauge with its bottom right corner at (x + 50, y + 33), the food gauge left of
        // it, overlapping it by one pixel.
        const SLONG wood = 79 + std::clamp<SLONG>((ps.wood - 1) * 5 / 7, 0, 5) + (f ? 6 : 0);
        const SLONG food = 91 + std::clamp<SLONG>((ps.food - 6) * 5 / 9, 0, 5) + (f ? 6 : 0);
        if (TqSprite* w = panelSprite(wood)) {
          const SLONG wx = x + 50 - w->SWidth;
          DrawMySpriteHR(SWORD(wx), SWORD(y + 33 - w->SHeight), w);
          if (TqSprite* fo = panelSprite(food))
            DrawMySpriteHR(SWORD(wx + 1 - fo->SWidth), SWORD(y + 33 - fo->SHeight), fo);
        }
      }
    } else {
      drawSprite(3 + mapTo[i], x + 14, y, remap);
    }
  }
  drawFrame(ifcPls.PanelFrame(7, 0), 0, 0, nullptr);
  LqScreenSetGraphicsWindow(0, 0, ULONG(_lqDisplay.GraphicsScreenWidth), ULONG(_lqDisplay.GraphicsScreenHeight));
  _lqDisplay.DrawFlags = kept;
}
