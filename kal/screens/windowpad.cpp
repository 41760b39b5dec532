// The specialist's pad: its bars, its map clicks turned into interface actions, the architect's
// foundation preview.
#include "kal/screens/windowpad.h"

#include <algorithm>
#include <cstring>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/control.h"
#include "kal/kalassert.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/display/engine.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/state/eventhelp.h"
#include "kal/screens/helpers.h"
#include "kal/screens/palette.h"
#include "kal/screens/planetside.h"
#include "kal/sound/soundmanager.h"
#include "newmylib/drawers.h"
#include "render/trig.h"

namespace {
bool ownThing(const Thing* t) { return t && t->player == localPlayer; }
bool paused() { return runFlags.Paused != 0; }
// The specialist's crew record, or null for a broken link.
const Specialist* crewOf(const PlSpec& s) {
  if (s.player >= NO_PLAYERS || s.crewIDX < 0 || s.crewIDX >= MAX_CREW) return nullptr;
  return &kal.players[s.player].theShip.crew[s.crewIDX];
}
bool planetside(const PlSpec& s) {
  const Specialist* c = crewOf(s);
  return c && (c->flags & 0x2) != 0;
}
// The animated dot of the power lines: sprite 33 of the effects set.
MySprite* powerLineDot() {
  auto* bank = reinterpret_cast<MyAnimBank*>(effect_anb);
  if (!bank || bank->numMSprites <= 33) return nullptr;
  MySprite* spr = bank->mySprites.get() + 33;
  return spr->first.get() && spr->numFrames ? spr : nullptr;
}
}  // namespace

BBOOL PlsCanGetOrder(const PlSpec& s) { return !(s.mode >= 2 && s.mode <= 5) && (s.flags & 1); }

void WindowPad::Init(Thing* thing) {
  snd.Sound(localPlayer, S_BUTTON2);
  OpenOverPanel(thing);
  pls = thing && thing->ttype == TT_PLS ? static_cast<PlSpec*>(thing) : nullptr;
  go = pls ? pls->ifc.go != 0 : 0;
  ifcPls.SetOnOffSwitch(go);
  pointerDisplacement = pls && planetside(*pls) ? 30 : 0;
  if (ownThing(pls)) {
    onOffLocked = 0;
    aPalette.Create(pls);
  } else {
    onOffLocked = 1;
    aPalette.Close();
  }
  mMs.delta = 1;
  action = -1;
  actionThing = nullptr;
  if (pls) kal.evHelp.Log(UBYTE(EVH_ARCHITECT + std::min<UBYTE>(pls->SpecClass(), 3)));
}

void WindowPad::Close() {
  MainInterfacePad::Close();
  aPalette.Close();
  ClearUserPointer();
  mapDisplay.ClearDrawFoundations();
}

void WindowPad::StartAction() {
  go = 1;
  aPalette.LockPalette();
  ifcPls.SetOnOffSwitch(1);
  action = -1;
}

void WindowPad::AbortAction() {
  if (pls && (pls->newMode & 1)) return;
  go = 0;
  aPalette.UnlockPalette();
  aPalette.ClearSelect();
  ifcPls.SetOnOffSwitch(0);
}

XY WindowPad::FiringPosition(const PlSpec& s, const Thing& target) {
  const UBYTE cls = s.SpecClass();
  const UBYTE gun = std::min<UBYTE>(s.GetGun(cls == CLASS_SHEPHERD ? UBYTE(s.ifc.submode == 2) : 1), 6);
  const SLONG reach = std::clamp<SLONG>(gunSpec[gun].shotSpeed * gunSpec[gun].shotLifeInTurns, 0, 0xFFFF);
  const XY at = s.loc.RangeTargetXYTo(target.loc, UWORD(reach));
  // Out of reach the specialist walks up to it; within reach it shoots from where it stands.
  return at.SquareRangeTo(target.loc) > s.loc.SquareRangeTo(target.loc) ? s.loc : at;
}

BBOOL WindowPad::Update(SWORD id) {
  const BBOOL r = UpdateInput(id);
  // The dots of the power lines run on whatever the input did.
  if (MySprite* dot = powerLineDot()) UpdateMyMinSprite(dot, &mMs);
  return r;
}

BBOOL WindowPad::UpdateInput(SWORD id) {
  const BBOOL r = MainInterfacePad::Update(id);
  pointerDisplacement = pls && planetside(*pls) ? 30 : 0;
  if (r) return r;
  if (!pls || !PlsCanGetOrder(*pls) || paused()) {
    ClearUserPointer();
    action = -1;
    return 0;
  }
  if (_lqKeyOn[57]) id = PLGD_ONOFF;  // Space holds the switch
  // The specialist's own start and abort reach the pad (StartAction, AbortAction); its record
  // keeps the pad right after a load or a switch between specialists mid-action.
  go = pls->ifc.go != 0;
  const UBYTE cls = pls->SpecClass();
  if (cls == CLASS_ARCHITECT && aPalette.IsSelectActive() && !go)
    mapDisplay.SetDrawFoundations();
  else
    mapDisplay.ClearDrawFoundations();
  if (id == PLGD_ONOFF) {
    if (ownThing(pls)) IFCBase::SetPacket(PA_IFC_ABORT_SPECIAL, pls->idx);
    return 1;
  }
  if (id != PLGD_MAP) {
    ClearUserPointer();
    action = -1;
    return 0;
  }
  // Another player's specialist, or one bound to work it may not leave, takes no orders here.
  if (!pls->IsActionAbortable() || !(pls->flags & 1) || !ownThing(pls)) {
    action = -1;
    ClearUserPointer();
    return 0;
  }
  // Without a choice in the palette bare ground offers no action (the click is a walk there).
  const BBOOL allowNull = aPalette.IsSelectActive() && !pls->ifc.go;
  const UBYTE now = pls->ActionOn(mapDisplay.thing, allowNull, CtrlForce(), 0);
  StickyAction(now < 15 ? SBYTE(now) : SBYTE(-1), action, actionThing, actionClock);
  if (action < 0) {
    ClearUserPointer();
    return 0;
  }
  Thing* target = actionThing;
  const XY cursor = mapDisplay.cursor;
  // While a building is chosen in the palette, the architect's offer shows as the preview of that
  // building on its site under the cursor (MapDraw): where the site is unexplored or the building
  // cannot stand there (the red outline) the click is refused, also when the player's own damaged
  // building under the pointer would take a repair.
  const SWORD sel = aPalette.GetSelected();
  XY site = cursor;
  canDoAction = 1;
  if (cls == CLASS_ARCHITECT && action == 0 && !go) {
    if (sel >= 0 && UBYTE(sel) < MAX_BUILDINGTYPES) {
      const UBYTE type = UBYTE(sel);
      const UBYTE size = foundationSizes[type];
      site = cursor.FoundationSiteAt(size);
      const GridTile* g = site.GridtileAt();
      canDoAction = g && g->explored != 0 && !site.IsFoundationSiteWrong(size, type);
    } else if (!target) {
      canDoAction = 0;  // bare ground with no building chosen: nothing to build
    }
  }
  if (!LeftClick() || !canDoAction) {
    // The foundation outline takes the pointer's place.
    if (cls == CLASS_ARCHITECT && action == 0 && !target && canDoAction) {
      NullUserPointer();
    } else if (action == 8 && target && target->ttype == TT_CREATURE &&
               kal.players[localPlayer].grid.IsAGridStudyAtMax(static_cast<Creature*>(target)->species)) {
      SetUserPointer(specActionPointers[12]);
    } else {
      SetUserPointer(specActionPointers[action]);
    }
    return 0;
  }
  ClearUserPointer();
  const SWORD idx = pls->idx;
  const bool onBeing = target && (target->ttype == TT_CREATURE || target->ttype == TT_PLS);
  switch (action) {
    case 14:
      if (target) IFCBase::SetPacket(PA_IFC_GO, idx, 0x0E00, SWORD(target->idx << 8));
      break;
    case 0:
      if (cls != CLASS_ARCHITECT) break;
      if (target) {
        IFCBase::SetPacket(PA_IFC_MOVE_GO, idx, 10, SWORD((target->idx & 0xFF) | 0x0E00), target->loc.x, target->loc.y);
        tgt = target->loc;
      } else {
        IFCBase::SetPacket(PA_IFC_MOVE_GO, idx, 10, SWORD(sel << 8), site.x, site.y);
        tgt = site;
      }
      ifcPls.TgtFlagEffect(tgt, pls);
      break;
    case 1:
      if (target) IFCBase::SetPacket(PA_IFC_GO, idx, 0x010B, SWORD(target->idx << 8));
      break;
    case 4:
      if (target) IFCBase::SetPacket(PA_IFC_GO, idx, 0x040A, SWORD(target->idx << 8));
      break;
    case 5:
      IFCBase::SetPacket(PA_IFC_MOVE_GO, idx, 8, 0, cursor.x, cursor.y);
      ifcPls.TgtFlagEffect(cursor, pls);
      break;
    case 6:
      // Planting needs a species chosen in the palette.
      if (sel < 0) break;
      IFCBase::SetPacket(PA_IFC_MOVE_GO, idx, 0x0107, SWORD(sel << 8), cursor.x, cursor.y);
      ifcPls.TgtFlagEffect(cursor, pls);
      break;
    case 7:
      IFCBase::SetPacket(PA_IFC_MOVE_GO, idx, 0x0205, 0, cursor.x, cursor.y);
      ifcPls.TgtFlagEffect(cursor, pls);
      break;
    case 8:
      if (!target || target->ttype != TT_CREATURE) break;
      IFCBase::SetPacket(PA_IFC_GO, idx, 3, target->idx, SWORD(target->ttype));
      tgt = FiringPosition(*pls, *target);
      break;
    case 9:
      if (!onBeing) break;
      IFCBase::SetPacket(PA_IFC_GO, idx, 0x0103, target->idx, SWORD(target->ttype));
      if (target->ttype == TT_CREATURE) tgt = FiringPosition(*pls, *target);
      break;
    case 10:
      // Herding needs a herd mode chosen in the palette.
      if (sel < 0) break;
      IFCBase::SetPacket(PA_IFC_MOVE_GO, idx, 6, sel, cursor.x, cursor.y);
      ifcPls.TgtFlagEffect(cursor, pls);
      break;
    case 11:
    case 12:
    case 13:
      if (!onBeing) break;
      IFCBase::SetPacket(PA_IFC_GO, idx, SWORD(((action - 10) << 8) | 3), target->idx, SWORD(target->ttype));
      tgt = FiringPosition(*pls, *target);
      break;
    default:
      break;  // the architect's 2 and 3 send nothing
  }
  return 1;
}

void WindowPad::MapDraw() {
  MainInterfacePad::MapDraw();
  if (!ownThing(pls)) return;
  canDoAction = 1;
  const UBYTE cls = pls->SpecClass();
  MySprite* dot = PlanetsideSprite(PLGBL_ZONEDOT);
  if (cls == CLASS_ARCHITECT) {
    if (!go && action == 0) DrawArchitectFoundation();
  } else if (cls == CLASS_FARMER) {
    // The reach of the work: harvest, planting or felling, round the work's place once it runs,
    // else round the cursor.
    const SLONG mode = go ? pls->ifc.submode : action - 5;
    const SLONG range = mode == 0 ? pls->FarmerHarvestRange()
                        : mode == 1 ? pls->FarmerPlantingRange()
                        : mode == 2 ? pls->LumberjackFellRange()
                                    : 0;
    if (range > 0) {
      if (go)
        mapDisplay.ProjectCircle(pls->ifc.farmer.targetXY, ULONG(range), 6, dot);
      else
        mapDisplay.ProjectCircle(mapDisplay.cursor, ULONG(range), 6, dot, 1);
    }
  } else if (cls == CLASS_SHEPHERD) {
    if (pls->ifc.submode != 0) {
      // The shepherd's quarry, marked in its owner's colour on alternate half-periods.
      Thing* t = &pls->ifc.thingTgt;
      MySprite* mark = PlanetsideSprite(PLGBL_TGT);
      if (!t || !mark || t->ttype == TT_BUILDING) return;
      SLONG sx, sy;
      mapxy_to_screenxy(&sx, &sy, t->loc.x, t->loc.y);
      sy -= t->AltAboveGround() / 64 + 10;
      if ((control.Turn & 31) > 16 && mapDisplay.IsOnScreen(SWORD(sx), SWORD(sy)) && t->player < mark->numFrames)
        DrawMyFrameHR(SWORD(sx), SWORD(sy), mark->first.get() + t->player);
    } else if (go) {
      mapDisplay.ProjectCircle(pls->ifc.shepherd.targetXY, ULONG(std::max<SLONG>(pls->ifc.shepherd.zoneRange, 0)), 6,
                               dot);
    } else if (action == 10) {
      mapDisplay.ProjectCircle(mapDisplay.cursor, ULONG(std::max<SLONG>(pls->ShepherdCatchRange(), 0)), 6, dot, 1);
    }
  }
}

// The specialist's caption, portrait and bars: ability, and strength with what is left of it
// drawn over it; the bars' icons go over the bars.
void WindowPad::Draw(SBYTE) {
  if (!pls) return;
  const Specialist* c = crewOf(*pls);
  if (!c) return;
  // A crew name may fill its 20 characters without a terminator.
  CBYTE name[sizeof c->name + 1] = {};
  std::memcpy(name, c->name, sizeof c->name);
  CBYTE caption[64];
  FormatTableText(caption, sizeof caption, "%s\n%s", {name, strings[128 + std::min<UBYTE>(pls->SpecClass(), 3)]});
  DrawBottomPanelText(caption);
  const UBYTE keptRefresh = setRefreshTo;
  setRefreshTo = 3;
  SetViewerClip();
  pls->SetDrawFlags();
  pls->Draw(25, 42);
  _lqDisplay.DrawFlags = 0;
  FinishViewerClip();
  setRefreshTo = keptRefresh;
  DrawRangeHBar(116, 415, 45, 6, c->ability, 100, 232);
  DrawRangeHBar(116, 435, 45, 6, c->strength, 100, 196);
  DrawRangeHBar(116, 435, 45, 6, c->currentStrength, 100, 200);
  ifcPls.DrawPanelSprite(55, 94, 412);
  if (c->currentStrength > 10 || (control.Turn & 15) < 8) ifcPls.DrawPanelSprite(58, 94, 432);
  // A farmer also shows how full his seed pack is, its icon flashing when it runs low.
  if (pls->SpecClass() == CLASS_FARMER) {
    DrawRangeHBar(116, 456, 45, 6, pls->seeds, PlSpec::FarmerPackCapacity(), 216);
    if (pls->seeds > 10 || (control.Turn & 15) < 8) ifcPls.DrawPanelSprite(59, 94, 453);
  }
  IFCPlanetside::SetBarsRefresh(2);
}

void WindowPad::DrawPolyFoundation(XY site, UBYTE size, UBYTE fColor) {
  static const XY kAround[8] = {XY(0, -256), XY(256, -256), XY(256, 0),   XY(256, 256),
                                XY(0, 256),  XY(-256, 256), XY(-256, 0), XY(-256, -256)};
  mapDisplay.DrawGlassTile(site, fColor, 1);
  if (size == 2) {
    mapDisplay.DrawGlassTile(site + XY(0, -256), fColor, 1);
    mapDisplay.DrawGlassTile(site + XY(-256, -256), fColor, 1);
    mapDisplay.DrawGlassTile(site + XY(-256, 0), fColor, 1);
  } else if (size == 3) {
    for (const XY& d : kAround) mapDisplay.DrawGlassTile(site + d, fColor, 1);
  }
}

void WindowPad::DrawArchitectFoundation() {
  if (!pls || pls->SpecClass() != CLASS_ARCHITECT)
    KalAssertFail("pls->spec->specClass == CLASS_ARCHITECT", "pads", 777);
  if (ifcPls.mainPad != this || !ownThing(pls) || !aPalette.IsSelectActive()) return;
  const UBYTE sel = UBYTE(aPalette.GetSelected());
  if (sel >= MAX_BUILDINGTYPES) return;
  const UBYTE size = foundationSizes[sel];
  const XY site = mapDisplay.cursor.FoundationSiteAt(size);
  const GridTile* g = site.GridtileAt();
  if (!g || g->explored == 0) {
    canDoAction = 0;
    return;
  }
  // Red where it cannot stand; white where it will have power (a station powers itself), yellow
  // where no station reaches.
  const bool wrong = site.IsFoundationSiteWrong(size, sel);
  canDoAction = wrong ? 0 : 1;
  TheBase& base = kal.players[localPlayer].theBase;
  const bool powered = sel == BCID_POWERSTATION || base.InPowerStationRange(site);
  const UBYTE colour = wrong ? colour_lookup[2] : powered ? colour_lookup[1] : colour_lookup[5];
  setup_vecs(_lqDisplay.WScreen + mapDisplay.leftEdge, nullptr, _lqDisplay.GraphicsScreenWidth,
             _lqDisplay.GraphicsScreenWidth - mapDisplay.leftEdge, _lqDisplay.GraphicsScreenHeight);
  DrawPolyFoundation(site, size, colour);
  if (sel == BCID_LAUNCHER) DrawPolyFoundation(site + XY(-128, 640), 3, colour);  // its landing pad
  setup_vecs(_lqDisplay.WScreen, nullptr, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenWidth,
             _lqDisplay.GraphicsScreenHeight);
  MySprite* dot = PlanetsideSprite(PLGBL_POWERDOT);
  // A new power station's reach is that of a first-stage one.
  const ULONG newReach = 1536;
  if (sel == BCID_POWERSTATION) mapDisplay.ProjectCircle(site, newReach, 6, dot);
  Building* const first = &kal.buildings[localPlayer][0];
  // Every station of the base, round the ring once.
  Building* const start = base.JumpToNextPowerStation(first + MAX_BUILDINGS - 1);
  for (Building* p = start; p;) {
    mapDisplay.ProjectCircle(p->loc, p->PowerStationRange(), 6, dot);
    p = base.JumpToNextPowerStation(p);
    if (p == start) break;
  }
  // The power lines the new building would join, on a site where it can stand: to every station
  // in reach of it, or for a new station to every building in its reach, running from the
  // generator to the other end. The count of the base's buildings says how many valid slots the
  // walk meets; one that runs past the last slot is a broken base.
  if (canDoAction) {
    MySprite* lineDot = powerLineDot();
    for (SLONG i = 0, seen = 0; seen < base.numBuildings; ++i) {
      if (i >= MAX_BUILDINGS) KalAssertFail("b < &kal.buildings[localPlayer][MAX_BUILDINGS]", "pads", 847);
      Building& o = first[i];
      if (!o.Valid()) continue;
      ++seen;
      if (sel != BCID_POWERSTATION) {
        if (o.type != BCID_POWERSTATION || o.loc.RangeTo(site) > o.PowerStationRange()) continue;
        // A new generator feeds the station; anything else is fed by it.
        if (IsAPowerGenerator(sel))
          mapDisplay.ProjectLine(site, o.loc, 128, lineDot, &mMs);
        else
          mapDisplay.ProjectLine(o.loc, site, 128, lineDot, &mMs);
      } else {
        if (o.loc.RangeTo(site) > newReach) continue;
        if (IsAPowerGenerator(o.type))
          mapDisplay.ProjectLine(o.loc, site, 128, lineDot, &mMs);
        else
          mapDisplay.ProjectLine(site, o.loc, 128, lineDot, &mMs);
      }
    }
  }
  // The building itself, see-through, where it would stand, on a red site too.
  auto* bank = reinterpret_cast<MyAnimBank*>(building_anb[sel]);
  if (bank && bank->numMSprites > 1 && bank->mySprites.get()[1].first.get()) {
    SLONG sx, sy;
    mapxy_to_screenxy(&sx, &sy, site.x, site.y);
    const UWORD keptFlags = _lqDisplay.DrawFlags;
    const UBYTE keptRefresh = setRefreshTo;
    _lqDisplay.DrawFlags = 4;
    setRefreshTo = 3;
    DrawMyFrameHR(SWORD(sx), SWORD(sy), bank->mySprites.get()[1].first.get());
    _lqDisplay.DrawFlags = keptFlags;
    setRefreshTo = keptRefresh;
  }
}
