// Guard points: the places a computer player ties groups of its creatures to, their set-up with
// the importance scan, moving, membership and the schedule that serves one point a time.
#include "kal/computer/computer.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/sim/effect.h"

const UBYTE creatureThreatScores[25] = {4, 3, 1, 2, 1, 4, 2, 3, 2, 2, 2, 2, 1, 1, 1, 4, 2, 2, 3, 3, 2, 2, 2, 1, 1};

namespace {

// Threat of the living creatures and one point per plant within range of a point.
class GuardPointImportance : public RangeScanner {
 public:
  SWORD importance = 0;
  GuardPointImportance(XY origin, ULONG range) : RangeScanner(origin, range) {}
  void PerGrid() override {
    SLONG walked = 0;
    for (Thing* t = &g->things; t; t = &t->next) {
      if (++walked > 101) {
        compSay("Was through loop in GuardPointImportance::PerGrid() more than %d times.\n", 100);
        return;
      }
      if (t->ttype == TT_CREATURE && !t->IsDead()) {
        const UBYTE s = static_cast<Creature*>(t)->species;
        importance = SWORD(importance + (s < 25 ? creatureThreatScores[s] : 0));
      } else if (t->ttype == TT_PLANT) {
        importance = SWORD(importance + 1);
      }
    }
  }
};

}  // namespace

Computer* GuardPoint::Comp() const { return &computers[player & 3]; }

EtherealZone* GuardPoint::EZone() const {
  const SBYTE z = ZoneNumber();
  if (z < 0 || z >= MAX_EZONES) return nullptr;
  return &kal.ezHandler.eZones[z];
}

void GuardPoint::Invalidate() {
  creaturesHere = -1;
  base = 0;
  byte12 = 255;
}

SWORD GuardPoint::FindImportance() {
  GuardPointImportance scan(loc, 2560);
  scan.Do();
  return scan.importance;
}

void GuardPoint::SetupPoint(XY& at, UBYTE baseNo, UBYTE pointType, SBYTE zone, const GPointFlags* gpf) {
  loc = at;
  const SWORD first = FindImportance();
  importance = first < 1 ? SWORD(1) : FindImportance();
  base = baseNo;
  type = pointType;
  byte12 = UBYTE(zone);
  creaturesHere = 0;
  flags = GPointFlags();
  if (gpf) flags.bits = UBYTE((flags.bits & 0xC0) | (gpf->bits & 0x3F));
  if (type == GPOINT_SCORE) {
    importance = SWORD(importance + (Comp()->personality.goForScore - 50) / 4);
    // A scoring point that names no zone (a level's item is set up with none) has no zone bonus.
    if (const EtherealZone* z = EZone()) importance = SWORD(importance + z->pointsRemaining / 100);
  }
  compSay("Guard point set up\n\tplayer %d, point %d, base %d, importance %d, type %d\n", int(player), int(pointNo),
          int(base), int(importance), int(type));
  for (CompTarget& t : targets) t.Invalidate();
}

BBOOL GuardPoint::IsHere(SWORD crNo) const {
  if (crNo < 0 || crNo >= MAX_CREATURES) return 0;
  return kal.creatures[crNo].player == UBYTE(player) && creatureInfo[crNo].guardPoint == SBYTE(pointNo);
}

namespace {
BBOOL living(SWORD c) { return kal.creatures[c].Valid() && !kal.creatures[c].IsDead(); }
void serveMonolithPoint(Computer& comp, GuardPoint& gp);
}  // namespace

void GuardPoint::MovePoint(XY at) {
  loc = at;
  for (SWORD c = 0; c < MAX_CREATURES; ++c) {
    if (!IsHere(c)) continue;
    if (living(c)) {
      kal.creatures[c].SetTurf(loc);
      kal.creatures[c].SetMemory(loc);
    } else {
      compSay("A creature was not removed from guard when it died.\n    (or something even worse has happened)\n");
      RemoveCreature(c);
    }
  }
}

void GuardPoint::AddCreature(SWORD c) {
  if (type == GPOINT_ATTACK && creaturesHere >= Comp()->personality.creaturesPerGuardPoint) return;
  ++creaturesHere;
  if (c < 0 || c >= MAX_CREATURES || !living(c)) return;
  creatureInfo[c].guardPoint = SBYTE(pointNo);
  creatureInfo[c].SetBaseNo(base);
  kal.creatures[c].SetTurf(loc);
  kal.creatures[c].SetMemory(loc);
}

void GuardPoint::RemoveCreature(SWORD c) {
  if (c < 0 || c >= MAX_CREATURES || creatureInfo[c].guardPoint != SBYTE(pointNo)) return;
  --creaturesHere;
  creatureInfo[c].guardPoint = -1;
  creatureInfo[c].SetMovingToPoint(0);
}

void GuardPoint::ShutDownPoint() {
  for (SWORD c = 0; c < MAX_CREATURES; ++c)
    if (IsHere(c)) RemoveCreature(c);
  Invalidate();
}

SBYTE Computer::AssignGuardPointToBase(UBYTE base, XY& loc, UBYTE type, SBYTE zone) {
  for (UBYTE p = 4; p < COMP_GUARD_POINTS; ++p) {
    if (gPoints[p].Valid()) continue;
    gPoints[p].SetupPoint(loc, base, type, zone);
    return SBYTE(p);
  }
  return -1;
}

void Computer::UpdateAllGuardPoints() {
  if (control.Turn % 16 != 0) return;
  GuardPoint& gp = gPoints[(control.Turn % 256) / 16];
  if (!gp.Valid()) return;
  gp.DropTargets();
  switch (gp.type) {
    case GPOINT_ATTACK:
    case GPOINT_STAGE:
      ServeAttackPoint(gp);
      break;
    case GPOINT_DEFEND:
      ServeDefencePoint(gp);
      break;
    case GPOINT_BREED:
      ServeBreedingPoint(gp);
      break;
    case GPOINT_SCORE:
      ServeScoringPoint(gp);
      break;
    case GPOINT_WORK:
      for (SWORD c = 0; c < MAX_CREATURES; ++c)
        if (gp.IsHere(c) && living(c) && kal.creatures[c].mode != CRM_NOTHING)
          CreatureWork(&kal.creatures[c], gp.loc);
      break;
    case GPOINT_MONOLITH:
      serveMonolithPoint(*this, gp);
      break;
    default:
      compSay("Guard point %d player %d has an undefined type. (no %d)\n", int(gp.pointNo), int(gp.player),
              int(gp.type));
      break;
  }
}

void Computer::OrderBack(GuardPoint& gp, SWORD c) {
  kal.creatures[c].StopWhateverYouWereDoing();
  XY at = gp.loc;
  PA_MoveCreatureTo(&at, UWORD(c));
}

// A breeding point keeps four creatures and hands the rest to the open points with room.
void Computer::ServeBreedingPoint(GuardPoint& gp) {
  const SWORD perPoint = personality.creaturesPerGuardPoint;
  for (UBYTE m = 0; m < COMP_GUARD_POINTS && gp.creaturesHere > 4; ++m) {
    GuardPoint& to = gPoints[m];
    if (!to.Valid() || &to == &gp || to.flags.Has(GPointFlags::POINT_CLOSED)) continue;
    SLONG send = perPoint - to.creaturesHere;
    if (gp.creaturesHere - 4 < send) send = gp.creaturesHere - 4;
    for (SWORD c = 0; c < MAX_CREATURES && send > 0; ++c) {
      if (!gp.IsHere(c) || !living(c) || !to.IsCreatureRightType(kal.creatures[c])) continue;
      gp.RemoveCreature(c);
      to.AddCreature(c);
      --send;
      compSay("Player %d, sending creature %d from breeding point %d, to point %d.\n", int(gp.player), int(c),
              int(gp.pointNo), int(to.pointNo));
    }
  }
}

// The creatures of a scoring point stay inside its zone. A point without a zone has no range to
// keep them in: its creatures leave it (no creature suits it) and are not called back.
void Computer::ServeScoringPoint(GuardPoint& gp) {
  const EtherealZone* z = gp.EZone();
  for (SWORD c = 0; c < MAX_CREATURES; ++c) {
    if (!gp.IsHere(c) || !living(c)) continue;
    Creature& cr = kal.creatures[c];
    if (!gp.IsCreatureRightType(cr)) gp.RemoveCreature(c);
    if (!z) continue;
    UBYTE r = UBYTE(z->range / 256);
    if (kal.etherealVisit > 100) r = UBYTE(r + 8);
    const ULONG inside = ULONG(r) * r * 65536;
    CreatureInfo& info = creatureInfo[c];
    if (cr.loc.SquareRangeTo(gp.loc) > inside) {
      if (cr.CanGetOrders() && !info.MovingToPoint()) {
        OrderBack(gp, c);
        info.SetMovingToPoint(1);
        compSay("Creature %d should get kicked back into scoring zone %d.\n", int(c), int(gp.pointNo));
      }
    } else {
      info.SetMovingToPoint(0);
    }
  }
}

namespace {

// A monolith point keeps one ordinary creature at its monolith. While it has none it pulls in the
// nearest creature of the player that belongs to some other point (not another monolith's); when
// there is no candidate at all it asks for a specialist instead. A point whose monolith is gone
// shuts down and frees its creatures.
void serveMonolithPoint(Computer& comp, GuardPoint& gp) {
  GuardPoint* gPoints = comp.gPoints;
  const UBYTE e = gp.EffectNumber();
  if (e >= MAX_EFFECTS || !kal.effects[e].Valid() || kal.effects[e].type != EF_MONOLITH) {
    gp.ShutDownPoint();
    compSay("Monolith is gone... shutting down point no %d\n", int(gp.pointNo));
    return;
  }
  if (gp.creaturesHere < 1) {
    SWORD best = -1;
    ULONG bestDist = 0x80000000u;
    for (SWORD c = 0; c < MAX_CREATURES; ++c) {
      Creature& cr = kal.creatures[c];
      if (!cr.Valid() || cr.player != UBYTE(gp.player) || cr.IsSpecial()) continue;
      const SBYTE at = creatureInfo[c].guardPoint;
      if (at >= 0 && at < COMP_GUARD_POINTS && gPoints[at].type == GPOINT_MONOLITH) continue;
      const ULONG d = cr.loc.SquareRangeTo(gp.loc);
      if (d < bestDist) {
        bestDist = d;
        best = c;
      }
    }
    if (best < 0) {
      gp.flags.bits |= GPointFlags::NO_SUITABLE_CREATURES;
      return;
    }
    const SBYTE from = creatureInfo[best].guardPoint;
    if (from >= 0 && from < COMP_GUARD_POINTS) {
      gPoints[from].RemoveCreature(best);
      gp.AddCreature(best);
    }
    return;
  }
  for (SWORD c = 0; c < MAX_CREATURES; ++c) {
    if (!gp.IsHere(c)) continue;
    Creature& cr = kal.creatures[c];
    if (cr.IsSpecial()) gp.RemoveCreature(c);
    // An emptied slot still counts as the first one, but there is nobody to send back.
    if (cr.Valid() && cr.CanGetOrders() && !creatureInfo[c].MovingToPoint()) {
      comp.OrderBack(gp, c);
      creatureInfo[c].SetMovingToPoint(1);
    }
    return;
  }
}

}  // namespace
