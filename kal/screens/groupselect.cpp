// Band selection and the group orders.
#include "kal/screens/groupselect.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "kal/core/control.h"
#include "kal/core/kalgame.h"
#include "kal/core/packet.h"
#include "kal/display/engine.h"
#include "kal/display/mapdisplay.h"
#include "kal/kalassert.h"
#include "kal/screens/helpers.h"
#include "kal/screens/ifcbase.h"
#include "newmylib/gadgets.h"

GroupOrderHooks groupOrderHooks;

BBOOL OrderableCreature(SLONG idx, UBYTE player) {
  if (idx < 0 || idx >= MAX_CREATURES) return 0;
  Creature& c = kal.creatures[idx];
  if (!c.Valid() || c.player != player || c.player >= NO_PLAYERS) return 0;
  return !c.IsDead() && !c.frozen && c.state != CR_STASIS;
}

void GroupSelect::AddIdxToGroup(SWORD idx) {
  if (numGroupSelected >= MAX_IN_GROUP) return;
  groupSelectedThings[numGroupSelected++] = idx;
}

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
  IFCBase::SetPacketDataBlast(groupSelectedThings, ULONG(numGroupSelected) * sizeof(SWORD));
  IFCBase::SetPacket(PA_GROUP, 0, xy.x, xy.y, SWORD(numGroupSelected), SWORD(plsMask));
}

namespace {

// Where a thing stands on the screen, as a map-area position raised by its height.
void screenPosition(Thing& t, SLONG& sx, SLONG& sy) {
  mapxy_to_screenxy(&sx, &sy, t.loc.x, t.loc.y);
  sy -= t.AltAboveGround() / 64;
}

bool altDown() { return _lqKeyOn[56] || _lqKeyOn[184]; }
bool ctrlDown() { return _lqKeyOn[29] || _lqKeyOn[157]; }

}  // namespace

UBYTE GroupSelect::GroupSelectThings(SWORD& single) {
  const SLONG left = std::min(corner1.x, corner2.x) - mapDisplay.leftEdge;
  const SLONG right = std::max(corner1.x, corner2.x) - mapDisplay.leftEdge;
  const SLONG top = std::min(corner1.y, corner2.y), bottom = std::max(corner1.y, corner2.y);
  auto inside = [&](Thing& t) {
    SLONG sx, sy;
    screenPosition(t, sx, sy);
    return sx >= left && sx <= right && sy >= top && sy <= bottom;
  };
  const bool takeCreatures = !ctrlDown(), takeSpecialists = !altDown();
  if (takeCreatures)
    for (SLONG i = 0; i < MAX_CREATURES; ++i)
      if (OrderableCreature(i, localPlayer) && inside(kal.creatures[i])) AddIdxToGroup(SWORD(i));
  SWORD lastPls = -1;
  if (takeSpecialists && localPlayer < NO_PLAYERS) {
    Player& p = kal.players[localPlayer];
    for (SLONG n = 0; n < p.teamNum && n < MAX_TEAM; ++n) {
      PlSpec* s = p.GetTeam(UBYTE(n));
      if (!s || !(s->flags & 1) || !inside(*s)) continue;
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
  return 3;
}

UBYTE GroupSelect::Update(SWORD& gadID, BBOOL padActive) {
  if (!padActive) return 0;
  const XY pointer(SWORD(controller->PointerX), SWORD(controller->PointerY));
  if (IsGroupSelecting()) {
    gadID = -1;
    mapDisplay.ClearCanSelectThing();
    if (controller->Get(CB_LEFT_RELEASED)) {
      ResetGroup();
      corner2 = pointer;
      SWORD single = -1;
      const UBYTE picked = GroupSelectThings(single);
      flags = UBYTE(flags & ~GS_SELECTING);
      lastPick = picked;
      lastSingle = single;
      return picked == 3;
    }
    corner2 = pointer;
    return 0;
  }
  lastPick = 0;
  if (gadID != 5) {
    mapDisplay.ClearCanSelectThing();
    return 0;
  }
  if (MyGActivate & MYGA_IMMEDIATE) {
    SetAnchorGroupSelecting(pointer.x, pointer.y);
  } else if (MyGActivate & MYGA_LEFT) {
    flags = UBYTE(flags & ~GS_ANCHOR);
  }
  if (IsAnchorGroupSelecting()) {
    corner2 = pointer;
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
  if (IsGroupSelecting() && (corner1.x != corner2.x || corner1.y != corner2.y)) {
    const SLONG x0 = std::min(corner1.x, corner2.x), y0 = std::min(corner1.y, corner2.y);
    const SLONG w = std::abs(corner2.x - corner1.x) + 1, h = std::abs(corner2.y - corner1.y) + 1;
    const UWORD kept = _lqDisplay.DrawFlags;
    _lqDisplay.DrawFlags = Lq_DRAW_OUTLINE;
    LqDrawBox(x0 - mapDisplay.leftEdge, y0, ULONG(w), ULONG(h), colour_lookup[1]);
    _lqDisplay.DrawFlags = kept;
    SetRefreshZones(x0, y0, w, h, 3);
  }
}

// ---- The group orders ----------------------------------------------------------------------

BBOOL GroupSelect::GroupPacketValid(SWORD count, const SWORD* group) {
  if (count < 0 || count > MAX_IN_GROUP) return 0;
  if (count > 0 && !group) return 0;
  for (SWORD i = 0; i < count; ++i)
    if (group[i] < 0 || group[i] >= MAX_CREATURES) return 0;
  return 1;
}

extern GroupSelect* screenGroup;  // the in-game screen's group, whose target a move order sets

void GroupSelect::AssignXYToGroup(XY xy, const SWORD* group, SWORD num, UBYTE plsMask, UBYTE player) {
  if (screenGroup) screenGroup->SetTarget(xy);
  if (GroupPacketValid(num, group))
    for (SWORD i = 0; i < num; ++i)
      if (OrderableCreature(group[i], player) && groupOrderHooks.creatureMoveTo)
        groupOrderHooks.creatureMoveTo(group[i], xy);
  AssignXYToTeam(xy, plsMask, player);
}

void GroupSelect::AssignTargetToGroup(Thing* target, const SWORD* group, SWORD num, UBYTE plsMask, UBYTE player,
                                      UBYTE action) {
  if (!target) return;  // the target left the game: the order is dropped
  if (GroupPacketValid(num, group)) {
    for (SWORD i = 0; i < num; ++i) {
      if (!OrderableCreature(group[i], player)) continue;
      const SBYTE cua = groupOrderHooks.creatureActionOn ? groupOrderHooks.creatureActionOn(group[i], target) : -1;
      std::printf("TGT(%d) cua=%d(action %d)\n", int(group[i]), int(cua), int(action));
      std::fflush(stdout);
      if (cua != SBYTE(action)) continue;
      std::printf("Assigning (%d,%d,%d,%d)\n", int(group[i]), int(target->ttype), int(target->idx), int(action));
      std::fflush(stdout);
      if (groupOrderHooks.creatureShepherdThing)
        groupOrderHooks.creatureShepherdThing(player, group[i], target, action);
    }
  }
  AssignXYToTeam(target->loc, plsMask, player);
}

void GroupSelect::SwitchOffGroup(const SWORD* group, SWORD num, UBYTE, UBYTE player) {
  if (!GroupPacketValid(num, group)) return;
  for (SWORD i = 0; i < num; ++i)
    if (OrderableCreature(group[i], player) && groupOrderHooks.creatureSwitchOff)
      groupOrderHooks.creatureSwitchOff(group[i]);
}

void GroupSelect::AssignXYToTeam(XY xy, UBYTE plsMask, UBYTE player) {
  if (plsMask == 0 || player >= NO_PLAYERS) return;
  Player& p = kal.players[player];
  // Only the slots the player's team fills.
  for (SLONG n = 0; n < MAX_TEAM && n < p.teamNum; ++n) {
    if (!(plsMask & (1u << n))) continue;
    const XY near = xy.TargetXYAround(256);
    if (groupOrderHooks.teamMoveTo) groupOrderHooks.teamMoveTo(player, p.teamIDX[n], near);
  }
}

void GroupSelect::GroupPacketHandler(UBYTE player, Packet& p) {
  if (p.A < 0 || p.A > MAX_IN_GROUP || player >= NO_PLAYERS) {
    std::printf("Group order of player %d refused: %d members\n", int(player), int(p.A));
    std::fflush(stdout);
    return;
  }
  SWORD list[MAX_IN_GROUP] = {};
  Packet::ExchangeDataBlast(list, ULONG(p.A) * sizeof(SWORD), player);
  if (!GroupPacketValid(p.A, list)) {
    std::printf("Group order of player %d refused: a member is no creature\n", int(player));
    std::fflush(stdout);
    return;
  }
  switch (p.X) {
    case 0:
      AssignXYToGroup(XY(p.Y, p.Z), list, p.A, UBYTE(p.B), player);
      break;
    case 1: {
      ThingIDX t;
      t.idx = p.Z;
      t.ttype = ThingType(p.Y);
      // The handle's own address-of gives the thing it names (null outside its array).
      Thing* target = (p.Y > TT_INVALID && p.Y <= TT_ETHEREAL) ? &t : nullptr;
      if (target && !target->Valid()) target = nullptr;
      AssignTargetToGroup(target, list, p.A, UBYTE(UWORD(p.B) >> 8), player, UBYTE(p.B));
      break;
    }
    case 2:
      SwitchOffGroup(list, p.A, UBYTE(p.Y), player);
      break;
    default:
      break;
  }
}
