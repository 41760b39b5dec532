// The rubber band that selects the player's creatures and specialists on the map, the group's
// move order packet, and the three group orders that the group packet's handler runs on every
// machine.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"
#include "kal/sim/handlers.h"  // MAX_IN_GROUP
#include "newmylib/animbank.h"

class Thing;

class GroupSelect {
 public:
  enum : UBYTE { GS_SELECTING = 0x01, GS_ANCHOR = 0x02, GS_TARGET = 0x08 };

  void Init() { mMs.current = 0; mMs.delta = 1; }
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
  void AddIdxToGroup(SWORD idx);
  void RemoveIdxFromGroup(SWORD idx);
  void SetTarget(XY xy) { target = xy; flags |= GS_TARGET; }
  // Fills the local packet with the group's move order to xy, the member list as its data.
  void SendMoveTo(XY xy);

  // What a band selected: 0 nothing, 1 a single creature, 2 a single specialist, 3 a group.
  // single is the creature's index or the specialist's team slot.
  UBYTE GroupSelectThings(SWORD& single);

  // The group orders, run by the group packet's handler on every machine with the list that
  // arrived with the packet. Listed creatures that are not live creatures of the sending player
  // are skipped.
  static void AssignXYToGroup(XY xy, const SWORD* group, SWORD num, UBYTE plsMask, UBYTE player);
  static void AssignTargetToGroup(Thing* target, const SWORD* group, SWORD num, UBYTE plsMask, UBYTE player,
                                  UBYTE action);
  static void SwitchOffGroup(const SWORD* group, SWORD num, UBYTE plsMask, UBYTE player);
  static void AssignXYToTeam(XY xy, UBYTE plsMask, UBYTE player);
  // Whether a group packet's count and list may be carried out: count 0..MAX_IN_GROUP and every
  // index below the creature array's size.
  static BBOOL GroupPacketValid(SWORD count, const SWORD* group);
  // The whole group packet as every machine runs it for the sending player: a count outside
  // 0..MAX_IN_GROUP is refused before any transfer, the member list is brought from the sender,
  // a list naming an index past the creature array is refused, then the order of X is given.
  // Fits the turn's handler table.
  static void GroupPacketHandler(UBYTE player, struct Packet& p);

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

// The actors' side of the group orders: what one creature or specialist is told. Set by the
// actors' code; unset, the orders only choose whom they reach.
struct GroupOrderHooks {
  void (*creatureMoveTo)(SWORD creature, XY xy) = nullptr;
  void (*creatureSwitchOff)(SWORD creature) = nullptr;
  // The action the creature would take on the target (-1: none).
  SBYTE (*creatureActionOn)(SWORD creature, Thing* target) = nullptr;
  void (*creatureShepherdThing)(UBYTE owner, SWORD creature, Thing* target, UBYTE action) = nullptr;
  void (*teamMoveTo)(UBYTE player, SWORD plsIndex, XY xy) = nullptr;
};
extern GroupOrderHooks groupOrderHooks;

// Live creature of player that can take orders (not dead, not frozen, not in stasis).
BBOOL OrderableCreature(SLONG idx, UBYTE player);
