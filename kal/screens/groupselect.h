// The rubber band that selects the player's creatures and specialists on the map, and the group
// order packets the screen sends for the selection. The group packet's handler carries the orders
// out on every machine.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"
#include "kal/sim/handlers.h"  // MAX_IN_GROUP
#include "newmylib/animbank.h"

class Thing;

class GroupSelect {
 public:
  enum : UBYTE { GS_SELECTING = 0x01, GS_ANCHOR = 0x02, GS_TARGET = 0x08 };

  // The group markers' animation from its start.
  void Init();
  void Close() { flags = 0; }
  // The band step of the screen's frame; true when a band picked a group for the group pad.
  // The pointer, buttons and gadget activation are this frame's.
  UBYTE Update(SWORD& gadID, BBOOL padActive);
  void Draw();
  void ResetGroup() { numGroupSelected = 0; numPls = 0; plsMask = 0; flags = UBYTE(flags & ~GS_TARGET); }
  BBOOL IsAGroupCurrentlySelected() const { return numGroupSelected != 0 || plsMask != 0; }
  BBOOL IsGroupSelecting() const { return (flags & GS_SELECTING) != 0; }
  BBOOL IsAnchorGroupSelecting() const { return (flags & GS_ANCHOR) != 0; }
  void SetAnchorGroupSelecting(SWORD x, SWORD y) { flags |= GS_ANCHOR; corner1 = corner2 = XY(x, y); }
  void ClearAnchorGroupSelecting() { flags = UBYTE(flags & ~GS_ANCHOR); }
  void AddIdxToGroup(SWORD idx);
  void RemoveIdxFromGroup(SWORD idx);
  void SetTarget(XY xy) { target = xy; flags |= GS_TARGET; }
  // Fill the local packet with a group order, the member list as its data: a move to xy, an
  // order with `action` on a thing, or the release of the members from player control.
  void SendMoveTo(XY xy);
  void SendTarget(const Thing& target, UBYTE action);
  void SendSwitchOff();
  // Whether any selected creature is under the player's control: the group pad's switch.
  BBOOL SetGroupSwitchTo() const;
  // What an order of the group on a thing would be: a CreatureUserAction that at least one
  // selected creature takes on it, or -1.
  SBYTE ActionOn(Thing* target, BBOOL force) const;

  // What a band selected: 0 nothing, 1 a single creature, 2 a single specialist, 3 a group.
  // single is the creature's index or the specialist's team slot.
  UBYTE GroupSelectThings(SWORD& single);

  XY target;
  SWORD groupSelectedThings[MAX_IN_GROUP] = {};
  XY corner1, corner2;
  UWORD numGroupSelected = 0;
  UBYTE numPls = 0;
  UBYTE flags = 0;
  MyMinSprite mMs{};
  UBYTE plsMask = 0;
  // What the last finished band picked (GroupSelectThings' result) and its single member.
  UBYTE lastPick = 0;
  SWORD lastSingle = -1;
};

// The five circles of the player's landing team in the side panel: which member is chosen, the
// pulse of the chosen one's portrait and the static that runs over a circle while its member
// speaks (red for a cry of pain).
enum TeamCircleMode : UBYTE { TC_OPENING = 0, TC_CLOSING = 1, TC_NORMAL = 2 };

class TeamCircles {
 public:
  static constexpr UBYTE kCircles = 5;
  // The circles open afresh without static; the chosen member stays chosen, so that a return
  // from the options screen finds it as it was.
  void Init();
  // No member chosen; the map's things pickable again except plants (a farmer's choice).
  void Reset();
  // The chosen member's pulse: fade rows 16 to 48 in steps of 4 a frame.
  void Update();
  void StartStatic(UBYTE num, BBOOL makeRed);
  void StopStatic(UBYTE num);
  BBOOL StaticRunning(UBYTE num) const { return num < kCircles && staticMms[num].delta != 0; }
  // The team slot of one of the local player's specialists (-1: none).
  static SBYTE SlotOf(const Thing* t);

  TeamCircleMode modes[kCircles] = {TC_NORMAL, TC_NORMAL, TC_NORMAL, TC_NORMAL, TC_NORMAL};
  SBYTE circleActive = -1;
  SBYTE circleFadeLevel = 32;
  MyMinSprite mMs[kCircles] = {};
  MyMinSprite staticMms[kCircles] = {};
  SBYTE circleFadeDelta = 4;
  BBOOL red[kCircles] = {};
};

// A creature of player that can take orders (not dead, not frozen solid, not in stasis).
BBOOL OrderableCreature(SLONG idx, UBYTE player);

// The group selection, the in-game screen's pad and the team circles hear of things that leave the
// game and of a specialist's line (installed at start-up).
void InstallGroupHooks();
