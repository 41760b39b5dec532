// The action palette.
#include "kal/screens/palette.h"

#include <cstdio>

#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "kal/core/kalgame.h"
#include "kal/display/font.h"
#include "kal/screens/eventhelp.h"
#include "kal/screens/helpers.h"
#include "kal/screens/ifcbase.h"
#include "newmylib/gadgets.h"

namespace {
// The building types in the order the palette lists them.
const UBYTE kBuildingDisplayList[14] = {BCID_MINE,     BCID_POWERSTATION, BCID_SOLAR,      BCID_FARM,
                                        BCID_GENELAB,  BCID_GOOPVAT,      BCID_LAUNCHER,   BCID_SAWMILL,
                                        BCID_OPERATIONS, BCID_WIND,       BCID_NUCLEAR,    BCID_TURRET,
                                        BCID_SHIELD,   BCID_OBSERVATORY};
constexpr SLONG kRows = 4;
constexpr SWORD kListX = 79, kListY = 216, kListW = 32, kRowH = 32;
constexpr UBYTE EVH_HERDEAT = 67;
}  // namespace

void PaletteSelector::Init() {
  for (SLONG m = 0; m < MAX_PSM; ++m) {
    top[m] = 0;
    select[m] = -1;
  }
}

void PaletteSelector::Create(Thing* thing) {
  active = 0;
  activeThing = nullptr;
  if (!thing || thing->ttype != TT_PLS) return;
  const UBYTE cls = static_cast<PlSpec*>(thing)->SpecClass();
  listSize = 0;
  // Until the research reports what may be planted, every plant species is offered; the order's
  // handler refuses what cannot be.
  if (cls == CLASS_ARCHITECT) {
    mode = PSM_BUILDINGS;
    select[mode] = -1;
    CreateBuildingMenu();
  } else if (cls == CLASS_FARMER) {
    mode = PSM_PLANTS;
    for (UBYTE s = 0; s < 12; ++s) mapTo[listSize++] = s;
  } else if (cls == CLASS_SHEPHERD) {
    mode = PSM_SHEPHERD;
    for (UBYTE h = 0; h < 3; ++h) mapTo[listSize++] = h;
  } else {
    return;
  }
  select[mode] = -1;
  if (top[mode] + kRows > listSize) top[mode] = 0;
  active = 1;
  activeThing = thing;
  locked = 0;
}

void PaletteSelector::CreateBuildingMenu() {
  // A type the base cannot build yet is not offered: its order would be refused on every machine.
  const SBYTE chosen = mode == PSM_BUILDINGS ? GetSelected() : SBYTE(-1);
  select[PSM_BUILDINGS] = -1;
  listSize = 0;
  TheBase& base = kal.players[localPlayer & 3].theBase;
  for (UBYTE t : kBuildingDisplayList) {
    if (!base.IsBuildable(t)) continue;
    if (SBYTE(t) == chosen) select[PSM_BUILDINGS] = SBYTE(listSize);
    mapTo[listSize++] = t;
  }
  if (top[PSM_BUILDINGS] + kRows > listSize) top[PSM_BUILDINGS] = 0;
}

void PaletteSelector::Close() {
  if (!active) return;
  active = 0;
  activeThing = nullptr;
}

SWORD PaletteSelector::GadgetAt(SWORD x, SWORD y) const {
  if (!active) return -1;
  if (x >= 82 && x < 94 && y >= 176 && y < 188) return PLGD_PUP;
  if (x >= 82 && x < 94 && y >= 188 && y < 200) return PLGD_PDOWN;
  if (x >= kListX && x < kListX + kListW && y >= kListY && y < kListY + kRows * kRowH) return PLGD_PPALETTE;
  return -1;
}

UBYTE PaletteSelector::Update(SWORD gadID, SWORD gy) {
  if (!active) return 0;
  const bool left = (MyGActivate & MYGA_LEFT) != 0;
  switch (gadID) {
    case PLGD_PUP:
      if (left && top[mode] > 0) --top[mode];
      return 1;
    case PLGD_PDOWN:
      if (left && top[mode] + kRows < listSize) ++top[mode];
      return 1;
    case PLGD_PPALETTE: {
      if (!left || locked) return 1;
      const SLONG row = top[mode] + (gy - kListY) / kRowH;
      if (row < 0 || row >= listSize) return 1;
      select[mode] = select[mode] == row ? SBYTE(-1) : SBYTE(row);
      if (select[mode] >= 0) {
        if (mode == PSM_PLANTS) kal.evHelp.Log(UBYTE(EVH_PLANTS + mapTo[row]));
        if (mode == PSM_SHEPHERD) kal.evHelp.Log(UBYTE(EVH_HERDEAT + mapTo[row]));
      }
      return 1;
    }
    default:
      return 0;
  }
}

void PaletteSelector::Draw() {
  if (!active) return;
  static const char* const kHerd[3] = {"EAT", "FIGHT", "BREED"};
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  LqDrawBox(kListX - 4, 172, kListW + 8, 176, 0);
  LqDrawBox(82, 176, 12, 11, 8);
  LqDrawBox(82, 188, 12, 11, 8);
  for (SLONG r = 0; r < kRows; ++r) {
    const SLONG i = top[mode] + r;
    if (i >= listSize) break;
    const SLONG y = kListY + r * kRowH;
    const bool chosen = i == select[mode];
    LqDrawBox(kListX, y + 1, kListW, kRowH - 2, chosen ? colour_lookup[5] : 16);
    if (font_info[1].SpaceSprite) {
      char label[12];
      if (mode == PSM_SHEPHERD)
        std::snprintf(label, sizeof label, "%s", kHerd[mapTo[i] % 3]);
      else
        std::snprintf(label, sizeof label, "%c%d", mode == PSM_BUILDINGS ? 'B' : 'P', int(mapTo[i]));
      DrawFont(&font_info[1], kListX + 2, y + 10, label);
    }
  }
  _lqDisplay.DrawFlags = kept;
  SetRefreshZones(kListX - 4, 172, kListW + 8, 176, 2);
}
