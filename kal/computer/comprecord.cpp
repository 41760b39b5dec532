// The check of a computer record and of a per-creature record read from a save or a level: every
// index they hold must be in range before any rule uses it, so a bad file is refused with the
// first fault named.
#include <cstdarg>
#include <cstdio>
#include "kal/computer/computer.h"
#include "kal/sim/effect.h"

namespace {

// Fail copies the formatted message into the caller's buffer only when both the pointer and the
// size are non-zero, and vsnprintf truncates it to size - 1 characters plus the terminator; it
// always returns 0, so each check can return its result directly as the record's refusal.
struct Why {
  char* text;
  ULONG size;
  BBOOL Fail(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    if (text && size) {
      va_list args;
      va_start(args, fmt);
      std::vsnprintf(text, size, fmt, args);
      va_end(args);
    }
    return 0;
  }
};

// The bound is inclusive, so the COMP_NO_SLOT marker passes as well as every index below it.
BBOOL slotOrNone(UBYTE s) { return s <= COMP_NO_SLOT; }

}  // namespace

// The checks run in a fixed order and the first failure is the one reported, so one bad file
// always names the same fault; place is the slot the record was read into and must match the
// record's own idx.
BBOOL Computer::RecordIsSound(UBYTE place, char* whyText, ULONG whySize) const {
  Why why{whyText, whySize};
  if (idx != place) return why.Fail("says it is player %d's", int(idx));
  // Base counts and the main and current base run from 1 to COMP_MAX_BASES, while the creature
  // base and the scanned base may also be 0.
  if (numberOfBases < 1 || numberOfBases > COMP_MAX_BASES) return why.Fail("has %d bases", int(numberOfBases));
  if (mainBase < 1 || mainBase > COMP_MAX_BASES) return why.Fail("has main base %d", int(mainBase));
  if (currentBase < 1 || currentBase > COMP_MAX_BASES) return why.Fail("has current base %d", int(currentBase));
  if (currentCreatureBase > COMP_MAX_BASES)
    return why.Fail("has creature base %d", int(currentCreatureBase));
  if (bScan.baseNo > COMP_MAX_BASES) return why.Fail("scans base %d", int(bScan.baseNo));
  for (SLONG b = 0; b < 6; ++b)
    if (!slotOrNone(mainPowerstation[b]) || !slotOrNone(backupPowerstation[b]))
      return why.Fail("names power station slot %d / %d in base %d", int(mainPowerstation[b]),
                      int(backupPowerstation[b]), int(b));
  if (!slotOrNone(buildingBeingUpgraded))
    return why.Fail("upgrades building slot %d", int(buildingBeingUpgraded));
  for (SLONG t = 0; t < COMP_BUILDING_TYPES; ++t)
    if (buildingInProgress[t] > COMP_MAX_BASES)
      return why.Fail("builds type %d in base %d", int(t), int(buildingInProgress[t]));
  for (SLONG s = 0; s < 64; ++s)
    if (buildingInBase[s] > COMP_MAX_BASES)
      return why.Fail("puts building slot %d in base %d", int(s), int(buildingInBase[s]));
  // -1 stands for no work point, so the valid range is -1 to COMP_GUARD_POINTS - 1.
  if (workPointNo < -1 || workPointNo >= COMP_GUARD_POINTS) return why.Fail("has work point %d", int(workPointNo));
  for (SLONG k = 0; k < 5; ++k)
    if (specNumOfWaypoints[k] > COMP_WAYPOINTS && specNumOfWaypoints[k] != COMP_WAYPOINT_REPLAY)
      return why.Fail("has %d waypoints for specialist %d", int(specNumOfWaypoints[k]), int(k));
  for (UBYTE p = 0; p < COMP_GUARD_POINTS; ++p) {
    const GuardPoint& gp = gPoints[p];
    // Before the player's set-up every point still carries its construction numbers (0, 0).
    const BBOOL own = gp.player == SBYTE(idx) && gp.pointNo == p;
    const BBOOL fresh = !(oneTimeSteps & SET_UP) && gp.player == 0 && gp.pointNo == 0;
    if (!own && !fresh)
      return why.Fail("guard point %d says it is point %d of player %d", int(p), int(gp.pointNo), int(gp.player));
    if (gp.type > MAX_GPOINT_TYPES) return why.Fail("guard point %d has type %d", int(p), int(gp.type));
    if (gp.base > COMP_MAX_BASES) return why.Fail("guard point %d serves base %d", int(p), int(gp.base));
    // The zone and effect numbers are checked only on valid points of the matching type, since
    // other points do not use them.
    if (gp.Valid() && gp.type == GPOINT_SCORE && (gp.ZoneNumber() < -1 || gp.ZoneNumber() >= 64))
      return why.Fail("guard point %d scores in zone %d", int(p), int(gp.ZoneNumber()));
    if (gp.Valid() && gp.type == GPOINT_MONOLITH && gp.EffectNumber() >= MAX_EFFECTS)
      return why.Fail("guard point %d guards effect %d", int(p), int(gp.EffectNumber()));
    for (SLONG t = 0; t < COMP_TARGETS; ++t) {
      const CompTarget& ct = gp.targets[t];
      // Each target kind has its own limit on crNo, so kind 2 allows 0 to 19 and crNo 20 is
      // refused.
      static const SLONG pool[CL_TGT_MAX] = {300, 4 * 64, 4 * 5};
      // -1 marks an empty target; anything lower is refused before Valid is asked, so even an
      // unused target cannot hold it.
      if (ct.crNo < -1) return why.Fail("guard point %d target %d is %d", int(p), int(t), int(ct.crNo));
      if (!ct.Valid()) continue;
      if (ct.targetType >= CL_TGT_MAX || ct.crNo >= pool[ct.targetType])
        return why.Fail("guard point %d target %d is %d of kind %d", int(p), int(t), int(ct.crNo), int(ct.targetType));
    }
  }
  return 1;
}

// The base may be 0 to COMP_MAX_BASES and the guard point -1 to COMP_GUARD_POINTS - 1.
BBOOL CreatureInfo::RecordIsSound(char* whyText, ULONG whySize) const {
  Why why{whyText, whySize};
  if (BaseNo() > COMP_MAX_BASES) return why.Fail("names base %d", int(BaseNo()));
  if (guardPoint < -1 || guardPoint >= COMP_GUARD_POINTS) return why.Fail("names guard point %d", int(guardPoint));
  return 1;
}
