// Band selection and the group orders.
#include "kal/screens/groupselect.h"

#include <algorithm>
#include <cstdlib>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/display/engine.h"
#include "kal/display/mapdisplay.h"
#include "kal/kalassert.h"
#include "kal/state/eventhelp.h"
#include "kal/screens/helpers.h"
#include "kal/screens/pads.h"
#include "newmylib/drawers.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/planetside.h"
#include "kal/core/random.h"
#include "kal/sound/soundmanager.h"
#include "newmylib/gadgets.h"

// Returns 0 for an index outside the creature array, an invalid creature, one of another player,
// or an owner at or past NO_PLAYERS; only then does the creature's own CanGetOrders decide.
BBOOL OrderableCreature(SLONG idx, UBYTE player) {
  if (idx < 0 || idx >= MAX_CREATURES) return 0;
  Creature& c = kal.creatures[idx];
  if (!c.Valid() || c.player != player || c.player >= NO_PLAYERS) return 0;
  return c.CanGetOrders();
}

// The marker animation restarts at frame 0 and steps forward one frame at a time.
void GroupSelect::Init() {
  mMs.current = 0;
  mMs.delta = 1;
}

void InstallGroupHooks() {
  // Creature code reports a creature leaving its group; the screen's selection drops it too, and
  // with no screen group nothing happens.
  creatureHooks.leaveGroup = [](SWORD idx) {
    if (screenGroup) screenGroup->RemoveIdxFromGroup(idx);
  };
  // The in-game screen's pad closes when the thing it shows leaves the game or the planet.
  gameStateHooks.thingLeaving = [](Thing* t) {
    if (ifcPls.IsThingSelectedInPad(t)) ifcPls.CloseActivePad();
    // A member who dies or leaves the planet stops speaking: its circle's static goes.
    const SBYTE slot = TeamCircles::SlotOf(t);
    if (slot >= 0) ifcPls.circles.StopStatic(UBYTE(slot));
  };
  // A specialist's line shows static on its team circle while it plays.
  SoundManager::startTeamStatic = [](Thing* t, BBOOL makeRed) {
    const SBYTE slot = TeamCircles::SlotOf(t);
    // Static only starts while the in-game screen is current, but the stop hooks clear it whatever
    // screen is showing.
    if (slot >= 0 && ifcPls.IsCurrent()) ifcPls.circles.StartStatic(UBYTE(slot), makeRed);
  };
  SoundManager::stopTeamStatic = [](Thing* t) {
    const SBYTE slot = TeamCircles::SlotOf(t);
    if (slot >= 0) ifcPls.circles.StopStatic(UBYTE(slot));
  };
}

void GroupSelect::AddIdxToGroup(SWORD idx) {
  // A band covers at most the 300 creatures, and every band starts from an empty group.
  KAL_ASSERT(numGroupSelected < MAX_IN_GROUP, "iface", 149);
  // There is no duplicate check. GroupSelectThings visits each creature index once, after Update
  // has emptied the group with ResetGroup.
  groupSelectedThings[numGroupSelected++] = idx;
}

// Only the first match is removed, and the members after it shift left in order. For example, [4,
// 9, 7] without 9 becomes [4, 7] with a count of 2.
void GroupSelect::RemoveIdxFromGroup(SWORD idx) {
  if (!IsAGroupCurrentlySelected()) return;
  for (UWORD i = 0; i < numGroupSelected; ++i) {
    if (groupSelectedThings[i] != idx) continue;
    std::copy(groupSelectedThings + i + 1, groupSelectedThings + numGroupSelected, groupSelectedThings + i);
    --numGroupSelected;
    return;
  }
}

void GroupSelect::SendMoveTo(XY xy) {
  // The data blast points at the member array itself, not at a copy, with one SWORD per selected
  // creature.
  IFCBase::SetPacketDataBlast(groupSelectedThings, ULONG(numGroupSelected) * sizeof(SWORD));
  IFCBase::SetPacket(PA_GROUP, 0, xy.x, xy.y, SWORD(numGroupSelected), SWORD(plsMask));
}

void GroupSelect::SendTarget(const Thing& target, UBYTE action) {
  IFCBase::SetPacketDataBlast(groupSelectedThings, ULONG(numGroupSelected) * sizeof(SWORD));
  // The last field packs the specialist mask into the high byte and the action into the low byte.
  // For example, slots 0 and 2 (mask 0x05) with action 3 give 0x0503.
  IFCBase::SetPacket(PA_GROUP, 1, SWORD(target.ttype), target.idx, SWORD(numGroupSelected),
                     SWORD((plsMask << 8) | action));
}

// Returns 1 at the first valid, in-range member that IsPlayerActive reports. An empty group gives
// 0.
BBOOL GroupSelect::SetGroupSwitchTo() const {
  for (UWORD i = 0; i < numGroupSelected && i < MAX_IN_GROUP; ++i) {
    const SWORD c = groupSelectedThings[i];
    if (c >= 0 && c < MAX_CREATURES && kal.creatures[c].Valid() && kal.creatures[c].IsPlayerActive()) return 1;
  }
  return 0;
}

void GroupSelect::SendSwitchOff() {
  IFCBase::SetPacketDataBlast(groupSelectedThings, ULONG(numGroupSelected) * sizeof(SWORD));
  // Sub-action 2 carries the specialist mask, then 0, then the creature count; sub-actions 0 and 1
  // are the move and the target order.
  IFCBase::SetPacket(PA_GROUP, 2, SWORD(plsMask), 0, SWORD(numGroupSelected));
}

// The action is chosen from the thing's type first. The group only offers it when at least one
// member's own ActionOn on the thing gives that same action.
SBYTE GroupSelect::ActionOn(Thing* t, BBOOL force) const {
  if (!t) return -1;
  // With no local player, every thing counts as an enemy.
  const BBOOL enemy = localPlayer >= NO_PLAYERS || kal.players[localPlayer].IsEnemy(t);
  UBYTE action = CRU_NOTHING;
  switch (t->ttype) {
    case TT_PLANT: action = t->IsDead() ? CRU_COLLECT : CRU_CHOP; break;
    case TT_BUILDING:
      if (enemy || force)
        action = CRU_ATTACK;
      else if (static_cast<Building*>(t)->IsDamaged())
        action = CRU_BUILD;
      break;
    case TT_CREATURE: action = t->IsDead() ? CRU_COLLECT : (enemy || force) ? CRU_ATTACK : CRU_NOTHING; break;
    default: action = (enemy || force) ? CRU_ATTACK : CRU_NOTHING; break;
  }
  if (action == CRU_NOTHING) return -1;
  for (UWORD i = 0; i < numGroupSelected; ++i) {
    const SWORD c = groupSelectedThings[i];
    if (c >= 0 && c < MAX_CREATURES && kal.creatures[c].Valid() && kal.creatures[c].ActionOn(t, force, 1) == action)
      return SBYTE(action);
  }
  return -1;
}

namespace {

// Where a thing stands on the screen, as a map-area position raised by its height.
void screenPosition(Thing& t, SLONG& sx, SLONG& sy) {
  mapxy_to_screenxy(&sx, &sy, t.loc.x, t.loc.y);
  // The height lifts the position by one pixel per 64 units; for example, an altitude of 640
  // raises it 10 pixels.
  sy -= t.AltAboveGround() / 64;
}

bool altDown() { return _lqKeyOn[56] || _lqKeyOn[184]; }
bool ctrlDown() { return _lqKeyOn[29] || _lqKeyOn[157]; }

}  // namespace

// The result accumulates onto numGroupSelected, numPls and plsMask, so the caller must empty the
// group first, as Update does with ResetGroup.
UBYTE GroupSelect::GroupSelectThings(SWORD& single) {
  // The band's x is taken relative to the map display's left edge, so it can be compared with the
  // screen positions of things. The edges count as inside.
  const SLONG left = std::min(corner1.x, corner2.x) - mapDisplay.leftEdge;
  const SLONG right = std::max(corner1.x, corner2.x) - mapDisplay.leftEdge;
  const SLONG top = std::min(corner1.y, corner2.y), bottom = std::max(corner1.y, corner2.y);
  auto inside = [&](Thing& t) {
    SLONG sx, sy;
    screenPosition(t, sx, sy);
    return sx >= left && sx <= right && sy >= top && sy <= bottom;
  };
  // Holding the ctrlDown keys leaves creatures out of the band, and holding the altDown keys
  // leaves specialists out.
  const bool takeCreatures = !ctrlDown(), takeSpecialists = !altDown();
  if (takeCreatures)
    for (SLONG i = 0; i < MAX_CREATURES; ++i)
      if (OrderableCreature(i, localPlayer) && inside(kal.creatures[i])) AddIdxToGroup(SWORD(i));
  SWORD lastPls = -1;
  if (takeSpecialists && localPlayer < NO_PLAYERS) {
    Player& p = kal.players[localPlayer];
    for (SLONG n = 0; n < p.teamNum && n < MAX_TEAM; ++n) {
      PlSpec* s = p.GetTeam(UBYTE(n));
      // A specialist is skipped when its slot is empty, when bit 0 of its flags is clear, or when
      // it stands outside the band.
      if (!s || !(s->flags & 1) || !inside(*s)) continue;
      // Team slot n sets bit n; for example, slots 1 and 3 give a mask of 0x0A. lastPls keeps the
      // last slot taken and is only reported when it is the only one.
      plsMask = UBYTE(plsMask | (1u << n));
      ++numPls;
      lastPls = SWORD(n);
    }
  }
  if (numGroupSelected == 0 && numPls == 0) return 0;
  if (numGroupSelected == 1 && numPls == 0) {
    single = groupSelectedThings[0];
    return 1;
  }
  if (numGroupSelected == 0 && numPls == 1) {
    single = lastPls;
    return 2;
  }
  // Anything else is a group: two creatures, two specialists, or a mix such as one creature and
  // one specialist.
  kal.evHelp.Log(EVH_DRAG);
  return 3;
}

UBYTE GroupSelect::Update(SWORD& gadID, BBOOL padActive) {
  if (!padActive) return 0;
  const XY pointer(SWORD(controller->PointerX), SWORD(controller->PointerY));
  if (IsGroupSelecting()) {
    // While a band is being dragged, the caller's gadget ID is overwritten with -1 every frame.
    gadID = -1;
    mapDisplay.ClearCanSelectThing();
    if (controller->Get(CB_LEFT_RELEASED)) {
      // The band as it was last drawn selects.
      ResetGroup();
      SWORD single = -1;
      const UBYTE picked = GroupSelectThings(single);
      flags = UBYTE(flags & ~GS_SELECTING);
      lastPick = picked;
      lastSingle = single;
      // Only a group returns 1. A single pick is left in lastPick and lastSingle for the caller,
      // and both are kept until the next frame without a band.
      return picked == 3;
    }
    // While the button is held, the band's second corner follows the pointer.
    corner2 = pointer;
    return 0;
  }
  lastPick = 0;
  // Only gadget ID 5 anchors or grows a band; over any other gadget, things on the map are not
  // pickable.
  if (gadID != 5) {
    mapDisplay.ClearCanSelectThing();
    return 0;
  }
  // A frame that reports both a press and a release holds the release of the last press and a new
  // press (the controller reports a whole click over two frames): the new press anchors.
  if (MyGActivate & MYGA_IMMEDIATE) {
    SetAnchorGroupSelecting(pointer.x, pointer.y);
  } else if (MyGActivate & MYGA_LEFT) {
    // A release with no new press drops the anchor, so the click stays a plain pick.
    flags = UBYTE(flags & ~GS_ANCHOR);
  }
  if (IsAnchorGroupSelecting()) {
    corner2 = pointer;
    // The anchor turns into a band once the pointer moves more than 4 pixels on either axis. For
    // example, from (100, 50) to (103, 56) the y distance of 6 starts a band; within 4 pixels,
    // things stay pickable.
    if (std::abs(corner2.x - corner1.x) > 4 || std::abs(corner2.y - corner1.y) > 4) {
      flags = UBYTE((flags & ~GS_ANCHOR) | GS_SELECTING);
      mapDisplay.ClearCanSelectThing();
      return 0;
    }
  }
  mapDisplay.SetCanSelectThing();
  return 0;
}

void GroupSelect::Draw() {
  // A band dragged back to its anchor point draws no box and shows the arrows of the selection
  // that still stands.
  if (IsGroupSelecting() && (corner1.x != corner2.x || corner1.y != corner2.y)) {
    const SLONG x0 = std::min(corner1.x, corner2.x), y0 = std::min(corner1.y, corner2.y);
    // The sizes include both corners: corners at x 10 and 14 give a width of 5.
    const SLONG w = std::abs(corner2.x - corner1.x) + 1, h = std::abs(corner2.y - corner1.y) + 1;
    // The draw flags are saved and restored around the outline so that later drawers keep their
    // own mode.
    const UWORD kept = _lqDisplay.DrawFlags;
    _lqDisplay.DrawFlags = Lq_DRAW_OUTLINE;
    LqDrawBox(x0 - mapDisplay.leftEdge, y0, ULONG(w), ULONG(h), colour_lookup[1]);
    _lqDisplay.DrawFlags = kept;
    SetRefreshZones(x0, y0, w, h, 3);
    return;
  }
  if (!IsAGroupCurrentlySelected()) return;
  // An arrow over each member on the screen: over a creature by its size and height, over a
  // specialist 30 pixels above its head.
  MySprite* arrow = PlanetsideSprite(PLGBL_TGTARROW);
  if (!arrow) return;
  MyFrame* frame = UpdateMyMinSprite2(arrow, &mMs);
  if (!frame) return;
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 1;
  for (UWORD i = 0; i < numGroupSelected && i < MAX_IN_GROUP; ++i) {
    const SWORD idx = groupSelectedThings[i];
    if (idx < 0 || idx >= MAX_CREATURES || !kal.creatures[idx].Valid()) continue;
    Creature& c = kal.creatures[idx];
    SLONG sx, sy;
    mapxy_to_screenxy(&sx, &sy, c.loc.x, c.loc.y);
    // The arrow rises with the creature's size and its height. For example, a ViewScale8 of 256 at
    // ground level lifts it 20 pixels.
    sy -= c.ViewScale8() * 20 / 256 + c.AltAboveGround() / 64;
    if (mapDisplay.IsOnScreen(SWORD(sx), SWORD(sy))) DrawMyFrameHR(SWORD(sx), SWORD(sy), frame);
  }
  if (localPlayer < NO_PLAYERS) {
    Player& p = kal.players[localPlayer];
    for (SLONG n = 0; n < p.teamNum && n < MAX_TEAM; ++n) {
      if (!(plsMask & (1u << n))) continue;
      PlSpec* s = p.GetTeam(UBYTE(n));
      if (!s || !s->Valid()) continue;
      SLONG sx, sy;
      mapxy_to_screenxy(&sx, &sy, s->loc.x, s->loc.y);
      sy -= s->AltAboveGround() / 64 + 30;
      if (mapDisplay.IsOnScreen(SWORD(sx), SWORD(sy))) DrawMyFrameHR(SWORD(sx), SWORD(sy), frame);
    }
  }
  _lqDisplay.DrawFlags = kept;
}

// ---- Team circles ----------------------------------------------------------------------------

void TeamCircles::Init() {
  for (UBYTE n = 0; n < kCircles; ++n) {
    // Each circle opens afresh, its animation stepping forward every fifth tick.
    modes[n] = TC_OPENING;
    mMs[n] = MyMinSprite{};
    mMs[n].delta = 1;
    mMs[n].fullDelay = 4;
    // The speech the static showed was closed when the screen was left, and its end will not be
    // reported: the static stops with it.
    StopStatic(n);
  }
}

void TeamCircles::Reset() {
  circleActive = -1;
  mapDisplay.selectFilter = 0xFF5B;
}

void TeamCircles::Update() {
  // The pulse bounces between 16 and 48. From 32 it climbs 36, 40, 44, 48, then turns back to 44
  // and on down to 16.
  if (circleFadeLevel <= 16)
    circleFadeDelta = 4;
  else if (circleFadeLevel >= 48)
    circleFadeDelta = -4;
  circleFadeLevel = SBYTE(circleFadeLevel + circleFadeDelta);
}

SBYTE TeamCircles::SlotOf(const Thing* t) {
  // Returns -1 for null, for anything that is not a specialist, for another player's thing, for no
  // local player, or for a slot outside the five circles.
  if (!t || t->ttype != TT_PLS || t->player != localPlayer || localPlayer >= NO_PLAYERS) return -1;
  const SBYTE n = kal.players[localPlayer].GetNum(static_cast<const PlSpec*>(t));
  return n >= 0 && n < kCircles ? n : SBYTE(-1);
}

void TeamCircles::StartStatic(UBYTE num, BBOOL makeRed) {
  if (num >= kCircles) return;
  // The static's frames are those of the panel's static picture; without the panel's art it has
  // one.
  SLONG frames = 1;
  // The frame count comes from sprite 2 of the panel's bank, and only when that bank has more than
  // two sprites.
  if (MyAnimBank* bank = ifcPls.panelAnb; bank && bank->numMSprites > 2) frames = bank->mySprites.get()[2].numFrames;
  if (frames <= 0) frames = 1;
  MyMinSprite& m = staticMms[num];
  m.current = UBYTE(MainInterfacePad::LocalDraw() % frames);
  const UWORD v = MainInterfacePad::LocalDraw();
  // An odd draw runs the static forward 1 to 3 frames, and an even draw runs it backward 1 to 3
  // frames. For example, 7 gives +2 and 8 gives -3. The delta is never 0, so StaticRunning reports
  // it.
  m.delta = (v & 1) ? SBYTE(v % 3 + 1) : SBYTE(-1 - SLONG(v % 3));
  m.fullDelay = SBYTE(MainInterfacePad::LocalDraw() % 3);
  red[num] = makeRed;
}

void TeamCircles::StopStatic(UBYTE num) {
  if (num >= kCircles) return;
  // A delta of 0 is what StaticRunning reads as stopped.
  staticMms[num].delta = 0;
  red[num] = 0;
}
