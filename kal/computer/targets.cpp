// What a guard point fights: the targets it keeps near it, the kinds it prefers, and the attack and
// defence rules that set its creatures on them.
#include "kal/computer/computer.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"

namespace {

// Used as the scan radius and, squared, as the distance past which DropTargets lets a target go,
// so what a scan finds and what it keeps agree.
constexpr ULONG kTargetRange = 2560;
constexpr ULONG kSquareTargetRange = kTargetRange * kTargetRange;  // 6553600

// An idx of -1 marks an empty entry; range holds the ring distance at which the thing was found.
struct CloseTgt {
  SWORD idx = -1;
  SWORD range = 255;
  BBOOL Valid() const { return idx >= 0; }
};

// The nearest hostile creatures, buildings and specialists around a point, six of each at most,
// ring by ring from the centre (no random draws).
class ClosestTargets : public PolarRangeScan {
 public:
  // One row per target type, each with up to COMP_TARGETS entries in the order they were found.
  // currentTgt counts how many entries each row holds.
  CloseTgt clTgts[CL_TGT_MAX][COMP_TARGETS];
  SBYTE currentTgt[CL_TGT_MAX] = {};
  UBYTE player;
  BBOOL defend;

  ClosestTargets(XY at, ULONG range, UBYTE plr, UBYTE pointType)
      : PolarRangeScan(at, range, 0), player(plr), defend(pointType == GPOINT_DEFEND) {}

  // The walk stops with a message after 101 things. A list that loops back on itself then cannot
  // hang the scan, but any things past that point are never looked at.
  void PerGrid() override {
    const Computer& comp = computers[player & 3];
    SLONG walked = 0;
    for (Thing* t = &g->things; t; t = &t->next) {
      if (++walked > 101) {
        compSay("Was through loop in closestTargets::PerGrid() more than %d times.\n", 100);
        return;
      }
      // The defend flag is passed on, so whether a side counts as an enemy depends on the kind of
      // point.
      if (!t->Valid() || !comp.IsAtWarWith(t->player, defend)) continue;
      if (t->ttype == TT_CREATURE && !t->IsDead())
        Append(CL_TGT_CR, t->idx, SWORD(ringRange));
      else if (t->ttype == TT_PLS && !t->IsDead())
        Append(CL_TGT_PLS, t->idx, SWORD(ringRange));
      else if (t->ttype == TT_BUILDING)
        Append(CL_TGT_BLD, t->idx,
               static_cast<Building*>(t)->type == comp.personality.favBuildingToAttack ? SWORD(0) : SWORD(ringRange));
    }
  }

 private:
  // A full row ignores later finds. Because rings are scanned outward, the entries a row keeps are
  // the nearest ones.
  void Append(UBYTE row, SWORD idx, SWORD range) {
    if (currentTgt[row] >= COMP_TARGETS) return;
    clTgts[row][UBYTE(currentTgt[row])] = CloseTgt{idx, range};
    ++currentTgt[row];
    foundAThing = 1;
  }
};

// The index is bounds-checked before kal.creatures is read.
BBOOL living(SWORD c) { return c >= 0 && c < MAX_CREATURES && kal.creatures[c].Valid() && !kal.creatures[c].IsDead(); }

}  // namespace

// crNo packs the owner and the slot for buildings and specialists. For example, crNo =
// 2*MAX_BUILDINGS + 5 gives buildings[2][5]. An out-of-range number or an unknown type yields
// nullptr.
Thing* TargetThing(const CompTarget& t) {
  if (!t.Valid()) return nullptr;
  switch (t.targetType) {
    case CL_TGT_CR:
      return t.crNo < MAX_CREATURES ? &kal.creatures[t.crNo] : nullptr;
    case CL_TGT_BLD:
      return t.crNo < NO_PLAYERS * MAX_BUILDINGS ? &kal.buildings[t.crNo / MAX_BUILDINGS][t.crNo % MAX_BUILDINGS]
                                                 : nullptr;
    case CL_TGT_PLS:
      return t.crNo < NO_PLAYERS * MAX_TEAM ? &kal.team[t.crNo / MAX_TEAM][t.crNo % MAX_TEAM] : nullptr;
    default:
      return nullptr;
  }
}

UBYTE GuardPoint::TargetsHere() const {
  UBYTE n = 0;
  for (const CompTarget& t : targets) n = UBYTE(n + (t.Valid() ? 1 : 0));
  return n;
}

BBOOL GuardPoint::IsTarget(SWORD i, UBYTE type) const {
  for (const CompTarget& t : targets)
    if (t.Valid() && t.crNo == i && t.targetType == type) return 1;
  return 0;
}

// Scores share 100 points between the types, based on aggression, and each target already held
// takes 20 from its own type. For example, at aggressive 50 with no targets, CR is 25, PLS is 25
// and BLD is 50. The three compare-swaps sort the list by rising score, with ties kept in the
// order CR, BLD, PLS, so that case gives CR, PLS, BLD. Position 0 gets CR, and any position of 3
// or more is treated as 2.
UBYTE GuardPoint::BestTargetType(UBYTE position, SBYTE aggrMod) const {
  SLONG a = SLONG(Comp()->personality.aggressive) + aggrMod;
  if (aggrMod >= 0 && a > 100) a = 100;
  if (aggrMod < 0 && a < 0) a = 0;
  SLONG score[CL_TGT_MAX];
  score[CL_TGT_CR] = 75 - a > 0 ? 75 - a : 0;
  score[CL_TGT_PLS] = a - 25 > 0 ? a - 25 : 0;
  score[CL_TGT_BLD] = 100 - (score[CL_TGT_CR] + score[CL_TGT_PLS]);
  for (const CompTarget& t : targets)
    if (t.Valid() && t.targetType < CL_TGT_MAX) score[t.targetType] -= 20;
  UBYTE list[3] = {CL_TGT_CR, CL_TGT_BLD, CL_TGT_PLS};
  static const UBYTE pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& p : pairs)
    if (score[list[p[1]]] < score[list[p[0]]]) {
      const UBYTE k = list[p[0]];
      list[p[0]] = list[p[1]];
      list[p[1]] = k;
    }
  return list[position < 3 ? position : 2];
}

// A scan runs only when every slot is empty. Each empty slot then tries the type positions 0, 1
// and 2 in turn until one yields an entry.
UBYTE GuardPoint::ScanForTargets(SBYTE aggrMod) {
  UBYTE n = TargetsHere();
  if (n > 0) return n;
  ClosestTargets scan(loc, kTargetRange, UBYTE(player), type);
  scan.Do();
  for (CompTarget& slot : targets) {
    if (slot.Valid()) continue;
    for (UBYTE k = 0; k < 3 && !slot.Valid(); ++k) {
      const UBYTE t = BestTargetType(k, aggrMod);
      SLONG chosen = -1, best = 0;
      for (SLONG e = 0; e < scan.currentTgt[t]; ++e) {
        const CloseTgt& c = scan.clTgts[t][e];
        if (!c.Valid() || IsTarget(c.idx, t)) continue;
        // Creatures and buildings take the first unclaimed entry, which is the nearest ring found.
        if (t != CL_TGT_PLS) {
          chosen = e;
          break;
        }
        const PlSpec& s = kal.team[c.idx / MAX_TEAM % NO_PLAYERS][c.idx % MAX_TEAM];
        if (s.cloaked > 200) continue;
        // Specialists with cloaked above 200 are skipped, and the lowest cloaked/8 + range wins.
        // For example, cloaked 80 at range 10 scores 20 and cloaked 0 at range 15 scores 15, so
        // the second one is chosen.
        const SLONG value = s.cloaked / 8 + c.range;
        if (chosen < 0 || value < best) chosen = e, best = value;
      }
      if (chosen < 0) continue;
      slot.NewTarget(scan.clTgts[t][chosen].idx, TgtType(t));
      ++n;
    }
  }
  return n;
}

// Returns the valid slot with the fewest creatures on it, with ties going to the lower index. It
// returns 6 when no slot is valid, and callers treat any value of COMP_TARGETS or more as no
// target.
SLONG GuardPoint::ChooseTarget(UBYTE* out) const {
  SLONG best = 6, fewest = 300;
  for (SLONG i = 0; i < COMP_TARGETS; ++i)
    if (targets[i].Valid() && targets[i].creaturesOnThis < fewest) best = i, fewest = targets[i].creaturesOnThis;
  if (best < 6 && out) *out = targets[best].targetType;
  return best;
}

// The count rises only when the target exists and the attacker is alive, so creaturesOnThis counts
// actual hunts.
void CompTarget::AssignCreatureToThis(SWORD attacker) {
  Thing* t = TargetThing(*this);
  if (!t || !living(attacker)) return;
  kal.creatures[attacker].SetHunting(t, 0);
  creaturesOnThis = UBYTE(creaturesOnThis + 1);
}

void GuardPoint::DropTargets() {
  for (CompTarget& t : targets) {
    Thing* thing = TargetThing(t);
    // A thing that is gone leaves its slot as it was (a destroyed building keeps its build
    // points), so a freed slot is dropped here rather than hunted as if it still stood; a slot
    // taken again by a thing of a side the point does not fight is dropped too.
    if (!thing || !thing->Valid() || !Comp()->IsAtWarWith(thing->player, type == GPOINT_DEFEND)) {
      t.Invalidate();
      continue;
    }
    const XY at = thing->loc;
    // Distances are compared squared, which avoids a square root.
    if (at.SquareRangeTo(loc) > kSquareTargetRange) t.Invalidate();
  }
  for (CompTarget& t : targets)
    if (Thing* thing = TargetThing(t); thing && thing->IsDead()) t.Invalidate();
  for (CompTarget& t : targets)
    if (t.Valid() && t.targetType == CL_TGT_PLS && static_cast<PlSpec*>(TargetThing(t))->IsFullyCloaked())
      t.Invalidate();
}

void Computer::ServeAttackPoint(GuardPoint& gp) {
  if (gp.ScanForTargets(0) == 0) return;
  for (SWORD c = 0; c < MAX_CREATURES; ++c) {
    if (!gp.IsHere(c) || !living(c)) continue;
    Creature& cr = kal.creatures[c];
    if (!cr.CanGetOrders()) continue;
    // 12*12*65536 is the square of 3072 (12*256). A creature out of range that is on patrol gets
    // no order at all.
    const BBOOL inRange = cr.loc.SquareRangeTo(gp.loc) <= ULONG(12 * 12 * 65536);
    if (!inRange && cr.cua != CRU_PATROL) {
      OrderBack(gp, c);
    } else if (inRange && !cr.IsScrapping()) {
      const SLONG t = gp.ChooseTarget(nullptr);
      if (t < COMP_TARGETS) gp.targets[t].AssignCreatureToThis(c);
    }
  }
}

void Computer::ServeDefencePoint(GuardPoint& gp) {
  // The modifier of 50 makes the point lean toward more aggressive choices of type.
  const UBYTE n = gp.ScanForTargets(50);
  if (gp.flags.Has(GPointFlags::TRIGGER_ON_ENEMIES) && !IsAtWarWith(0) &&
      (100 - SLONG(personality.aggressive)) / 20 <= SLONG(n)) {
    compSay("EnemyCreatureAlert... WAR!!!\n");
    AttackHumanPlayer();
  }
  for (SWORD c = 0; c < MAX_CREATURES; ++c) {
    if (!gp.IsHere(c) || !living(c)) continue;
    Creature& cr = kal.creatures[c];
    if (cr.IsScrapping()) {
      // A scrapping creature is only called back, and only once it has strayed beyond
      // kTargetRange.
      if (cr.loc.SquareRangeTo(gp.loc) > kSquareTargetRange) {
        OrderBack(gp, c);
        compSay("Creature %d outside the range for a defense point.\n", int(c));
      }
    } else if (cr.CanGetOrders() && n > 0) {
      compSay("There are targets.\n");
      const SLONG t = gp.ChooseTarget(nullptr);
      if (t < COMP_TARGETS) gp.targets[t].AssignCreatureToThis(c);
    }
  }
}
