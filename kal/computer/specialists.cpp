// The computer player's specialists: the team kept to its wanted size, the duty of each idle
// member's class, the reaction to being hurt (fighting back, running for cover, walking round an
// enemy shield by octant waypoints) and spare members sent to monolith points.
#include <vector>

#include "kal/computer/compscans.h"
#include "kal/computer/scripted.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/sim/awareness.h"
#include "kal/sim/species.h"

namespace {

const char* crewName(PlSpec* pls) {
  const SLONG crew = pls->crewIDX;
  return crew >= 0 && crew < MAX_CREW ? kal.players[pls->player & 3].theShip.crew[crew].name : "";
}

BBOOL inside(XY at, const Building& shield) { return at.RangeTo(shield.loc) < shield.ShieldRange(); }

}  // namespace

void Computer::UpdateSpecTypes() {
  Player& me = Me();
  for (UBYTE& n : specTypesInTeam) n = 0;
  for (UBYTE s = 0; s < MAX_TEAM; ++s) {
    PlSpec* pls = me.GetTeam(s);
    if (!pls || !pls->Valid()) continue;
    const UBYTE c = pls->SpecClass();
    if (c < 4) specTypesInTeam[c] = UBYTE(specTypesInTeam[c] + 1);
  }
}

void Computer::UpdateSpecialists() {
  Player& me = Me();
  UpdateSpecTypes();
  if (wantedNoSpecs != UBYTE(me.teamNum) && NumOfBuildings(BCID_LAUNCHER, 0) > 0) {
    Building* launcher = GetBuilding(BCID_LAUNCHER, 0);
    if (launcher && launcher->Valid() && launcher->IsFunctional()) MakeTeam(launcher->idx);
  }
  BuildPriority bp(this);
  for (UBYTE specNo = 0; specNo < me.teamNum && specNo < MAX_TEAM; ++specNo) {
    PlSpec* pls = me.GetTeam(specNo);
    if (!pls || !pls->Valid() || pls->IsDead() || !pls->spec) continue;
    Specialist& spec = *pls->spec;
    if (pls->damagedBy.Valid()) DamageReaction(pls);
    specHealth[specNo] = spec.currentStrength;
    if (!Held(pls)) {
      const UBYTE k = UBYTE(pls->idx % 5);
      if (specNumOfWaypoints[k] > 0) {
        MoveToNextWaypoint(pls);
        return;
      }
      if (spec.ability < 100) {
        for (GuardPoint& gp : gPoints) {
          if (!gp.Valid() || !gp.flags.Has(GPointFlags::NO_SUITABLE_CREATURES) ||
              gp.flags.Has(GPointFlags::SPEC_ON_HIS_WAY) || gp.type != GPOINT_MONOLITH)
            continue;
          XY at = gp.loc;
          PA_MoveTo(&at, pls, 1);
          gp.flags.bits |= GPointFlags::SPEC_ON_HIS_WAY;
          break;
        }
      }
    }
    switch (spec.specClass) {
      case CLASS_ARCHITECT:
        ArchitectDuty(pls, bp);
        break;
      case CLASS_FARMER:
        FarmerDuty(pls);
        break;
      case CLASS_SCIENTIST:
        if (Held(pls)) break;
        if (Creature* c = CreatureToStudy()) PA_ScientistStudy(pls, c, 1);
        break;
      case CLASS_SHEPHERD:
        if (Held(pls)) break;
        for (UBYTE p = 4; p < COMP_GUARD_POINTS; ++p) {
          const GuardPoint& gp = gPoints[p];
          if (gp.type == GPOINT_BREED && gp.creaturesHere > 0) PA_ShepherdDoStuff(pls, gp.loc, HERD_BREED, 1);
        }
        break;
      default:
        break;
    }
  }
  ForgetAbandonedConstructions();
}

// An order takes effect at once, but a move or a job ordered stays pending, his mode waiting, until
// the specialist's own step begins it. Asked by his mode alone, the pass would give him his duty
// on top of the order it had just given him, and the duty replaced it: a run for cover or a walk
// to a monolith point was lost at once, and a one-point detour round a shield replayed the walk
// back into the shield. A pending order holds him for the rest of the pass.
BBOOL Computer::Held(const PlSpec* pls) const {
  if (pls->IsBusyDoingSomething() || (pls->newMode & (PLSN_MOVE | PLSN_SPECIAL))) return 1;
  if (computerOrderSink)
    for (const Packet& q : *computerOrderSink) {
      const SWORD who = q.Action == PA_MOVE_TO ? q.Z : q.Action == PA_IFC_GO || q.Action == PA_IFC_MOVE_GO ? q.X : -1;
      if (who == pls->idx) return 1;
    }
  return 0;
}

// A construction counts as under way only while an architect of the team is busy on it: one
// whose order was refused, aborted (running from danger) or lost with the architect is forgotten,
// so the type can be chosen again.
void Computer::ForgetAbandonedConstructions() {
  Player& me = Me();
  for (UBYTE t = 0; t < COMP_BUILDING_TYPES; ++t) {
    if (buildingInProgress[t] == 0) continue;
    BBOOL onIt = 0;
    for (UBYTE s = 0; s < me.teamNum && s < MAX_TEAM; ++s) {
      PlSpec* pls = me.GetTeam(s);
      // An order given this turn shows as a pending special action until the specialist's step.
      if (pls && pls->Valid() && !pls->IsDead() && pls->SpecClass() == CLASS_ARCHITECT &&
          (pls->IsBusyDoingSomething() || (pls->newMode & PLSN_SPECIAL)) && pls->ifc.builder.object == SBYTE(t))
        onIt = 1;
    }
    // A scripted player's order still waiting to be sent counts as under way too.
    if (computerOrderSink)
      for (const Packet& q : *computerOrderSink)
        if (q.Action == PA_IFC_MOVE_GO && q.Y == 10 && UBYTE(UWORD(q.Z) >> 8) == t) onIt = 1;
    if (!onIt) buildingInProgress[t] = 0;
  }
}

void Computer::DamageReaction(PlSpec* pls) {
  compSay("%d %s damaged turn %d.\n", int(idx), crewName(pls), int(computerTurn));
  Thing* by = &pls->damagedBy;
  switch (pls->damagedBy.ttype) {
    case TT_CREATURE:
      if (pls->SpecClass() == CLASS_SHEPHERD && Me().ePointsGoodBad > 0 && kal.etherealVisit > 50 && by) {
        PA_CowboyKill(pls, by, 0);
      } else {
        PA_AbortAll(pls);
        RunAway(pls, by);
      }
      break;
    case TT_BUILDING: {
      Building* shield = pls->damagedBy.IsBuilding();
      if (!shield) break;
      if (pls->SpecClass() == CLASS_SHEPHERD) {
        const ThingType tt = pls->ifc.thingTgt.ttype;
        Thing* tgt = &pls->ifc.thingTgt;
        if (pls->ifcGo != 1 || (pls->ifc.submode != 1 && pls->ifc.submode != 2) || !tgt ||
            (tt != TT_PLS && tt != TT_CREATURE))
          break;
        const BBOOL meIn = inside(pls->loc, *shield), tgtIn = inside(tgt->loc, *shield);
        if (meIn != tgtIn)
          PA_AbortAll(pls);
        else if (!meIn)
          GoAroundShield(pls, tgt->loc, shield);
      } else if (pls->loc.RangeTo(shield->loc) > shield->ShieldRange()) {
        GoAroundShield(pls, pls->playerTgt, shield);
      } else {
        PA_AbortAll(pls);
      }
      break;
    }
    case TT_EFFECT:
      if (by && by->Valid()) {
        PA_AbortAll(pls);
        RunAway(pls, by);
      }
      break;
    default:
      // A plant, a specialist, an event, or any other thing: stop and run from it.
      PA_AbortAll(pls);
      RunAway(pls, by);
      break;
  }
  pls->damagedBy.Invalidate();
}

void Computer::ArchitectDuty(PlSpec* pls, BuildPriority& bp) {
  LeaveStalledUpgrade(pls);
  if (Held(pls)) return;
  BuilderIFC& bi = pls->ifc.builder;
  const SBYTE object = bi.object;
  if (pls->error == PLSERR_NONE && object != SBYTE(COMP_BUILDING_TYPES)) {
    // The construction has ended. Only a building type and a building of this player are taken
    // as indices; anything else (a repair's -1, a new member's cleared job) is just forgotten.
    Building* b = pls->ifc.thingTgt.IsBuilding();
    if (object >= 0 && object < SBYTE(COMP_BUILDING_TYPES) && b && b->Valid() && b->player == idx) {
      const UBYTE base = buildingInProgress[object] < 6 ? buildingInProgress[object] : 0;
      const UBYTE slot = UBYTE(b->idx & 63);
      if (b->type == BCID_POWERSTATION) {
        if (mainPowerstation[base] == COMP_NO_SLOT)
          mainPowerstation[base] = slot;
        else if (backupPowerstation[base] == COMP_NO_SLOT)
          backupPowerstation[base] = slot;
      }
      buildingInBase[slot] = base;
      buildingInProgress[object] = 0;
      lastBuildingBuilt = computerTurn;
    }
    bi.object = SBYTE(COMP_BUILDING_TYPES);
  } else if (pls->error != PLSERR_NONE) {
    if (object >= 0 && object < SBYTE(COMP_BUILDING_TYPES)) {
      buildingInProgress[object] = 0;
      // The site was refused where he stood (too close to a foundation, wet, overgrown): the site
      // search would send him to the same place on the next pass, so the type is held off as
      // after a search that finds nothing, and he takes the next duty.
      if (pls->error == PLSERR_CLOSE || pls->error == PLSERR_WATER || pls->error == PLSERR_TREES)
        doNotUpgrade[object] = COMP_SITE_BACK_OFF;
    }
    pls->error = PLSERR_NONE;
    bi.object = SBYTE(COMP_BUILDING_TYPES);
  }
  compDebug.location = 3;
  if (TakeUpLeftUpgrade(pls)) return;
  if (ReadyToBuildNewBuilding()) bp.BuildHighestPri(pls);
}

// An upgrade paid for and left by its architect stands off line, and builder creatures carry no
// wood to it until an architect is on it again: an idle architect takes it up before any new
// duty (the first such building in slot order), whenever its wood can come.
BBOOL Computer::TakeUpLeftUpgrade(PlSpec* pls) {
  for (Building& b : kal.buildings[idx & 3]) {
    if (!b.Valid() || b.type >= COMP_BUILDING_TYPES || !b.IsBeingUpgraded() || b.IsUpgradeOK()) continue;
    // A scripted player's order to take it up may wait to be sent.
    if (UpgradeOrderQueued(b) || !UpgradeCanGoOn(b)) continue;
    compSay("Player %d, spec %s, takes up a left upgrade, turn %ld\n", int(idx), crewName(pls), long(control.Turn));
    return PA_UpgradeBuilding(&b, pls);
  }
  return 0;
}

// Whether a specialist's job, running or ordered, is an upgrade.
static BBOOL onUpgradeJob(const PlSpec& a) { return (a.ifc.go || (a.ifcGo & PLSN_SPECIAL)) && a.ifc.submode == 4; }

BBOOL Computer::OnUpgradeOf(PlSpec& a, Building& b) { return onUpgradeJob(a) && a.ifc.thingTgt == &b; }

// An architect on an upgrade stays until builder creatures have carried the material in; once
// no builder lives, or no wood for them can come, the job could never end, and he would never
// build again. He is let go of it: the abort takes back his consent. Before he has paid for it
// (on his way) it needs all its wood in the sawmills, as when it was chosen; once paid for,
// any wood keeps it going. A building left with its upgrade paid for waits, unfinished, for an
// architect, and the build priorities send one back to it once a builder lives and wood can come
// again.
void Computer::LeaveStalledUpgrade(PlSpec* pls) {
  if (!onUpgradeJob(*pls) || !pls->IsBusyDoingSomething()) return;
  const Building* b = pls->ifc.thingTgt.IsBuilding();
  // Once he has begun the upgrade (phase 1, on arriving) and the building is no longer being
  // upgraded, his job is over: its end lets go the architect its consent names, but a turret's
  // aim is kept in the same record and writes over it, and he stood by the finished turret for
  // good, never building again.
  if (b && pls->ifc.builder.phase >= 1 && !b->IsBeingUpgraded()) {
    compSay("Player %d, spec %s, leaves an upgrade that is over, turn %ld\n", int(idx), crewName(pls),
            long(control.Turn));
    PA_AbortAction(pls);
    return;
  }
  if (b && UpgradeCanGoOn(*b)) return;
  compSay("Player %d, spec %s, leaves an upgrade no builder creature can finish, turn %ld\n", int(idx), crewName(pls),
          long(control.Turn));
  PA_AbortAction(pls);
}

void Computer::FarmerDuty(PlSpec* pls) {
  if (Held(pls)) return;
  const Specialist& spec = *pls->spec;
  // A farmer rests while his nerve is down to the share of it the personality keeps. A crew member
  // with no resolve at all (the crew the ship makes never gets any) has none to lose: with the
  // test alone, 0 <= 0, he would never collect or plant, and the base would never grow the trees
  // its mules chop for the sawmill.
  if (spec.resolve > 0 && SLONG(spec.currentResolve) <= SLONG(spec.resolve) * personality.minResolve / 100) return;
  const BBOOL haveLauncher = NumOfBuildings(BCID_LAUNCHER, 0) > 0;
  // The ship fills a farmer's pack on his first landing alone, and a farmer on the planet has
  // made it: sent back for seeds he would land again with none and be sent back again, and never
  // plant. Without seeds from the ship he collects them, as a farmer without a launcher does.
  const BBOOL shipGivesSeeds = pls->crewIDX >= 0 && pls->crewIDX < MAX_CREW &&
                               Me().theShip.crew[pls->crewIDX].landings == 0;
  if (haveLauncher && pls->seeds == 0 && shipGivesSeeds) {
    Building* launcher = GetBuilding(BCID_LAUNCHER, 0);
    if (launcher && launcher->Valid() && launcher->IsFunctional() && Me().theShip.RocketReadyInTMinus() == 0)
      PA_LaunchSpecialist(pls, launcher);
    return;
  }
  if ((!haveLauncher || !shipGivesSeeds) && pls->seeds < FARMER_PACK_CAPACITY / 2) {
    XY at;
    if (BestPlaceToHarvest(pls, at)) PA_FarmerCollect(pls, at, 1);
    return;
  }
  SLONG least = 1 << 30;
  const GuardPoint* best = nullptr;
  for (GuardPoint& gp : gPoints) {
    SLONG worth;
    if (gp.type == GPOINT_BREED || gp.type == GPOINT_WORK) {
      worth = gp.TreesHere() + 1;
    } else if (gp.type == GPOINT_SCORE) {
      // A scoring point without a zone is no place to plant.
      const EtherealZone* z = gp.EZone();
      if (!z || z->type != STUFF_EZBIOMASS) continue;
      worth = gp.TreesHere() - personality.goForScore / 10;
      if (worth < 0) worth = 0;
    } else {
      continue;
    }
    if (worth < least) least = worth, best = &gp;
  }
  if (!best) return;
  PlantScan ps(best->loc, 1280, 1, idx);
  ps.Do();
  if (ps.bestType == 12)
    compSay("PlantScan couldn't find best type.\n");
  else
    PA_FarmerPlant(pls, best->loc, ps.bestType, 1);
}

BBOOL Computer::BestPlaceToHarvest(PlSpec* pls, XY& bestLoc) {
  ULONG best = 1u << 31;
  const Plant* found = nullptr;
  // A plant across the water is out of his reach: sent to it, he walked the shore for good, and
  // the computer player gives a busy farmer no other order. Only plants he can walk to are looked at.
  // The reach over the map is worked out only once a plant would be taken.
  static std::vector<UBYTE> reach;
  bool reachKnown = false;
  for (Plant& p : kal.plants) {
    if (!p.Valid() || p.IsDead() || p.IsFallen()) continue;
    BBOOL guarded = 0;
    for (const GuardPoint& gp : gPoints)
      if (gp.Valid() && p.loc.SquareRangeTo(gp.loc) < 2560u * 2560u) guarded = 1;
    if (guarded) continue;
    const ULONG d = p.loc.SquareRangeTo(pls->loc);
    if (d < best) {
      if (!reachKnown) {
        CompReachableCells(pls->loc, pls->impassableBits, reach);
        reachKnown = true;
      }
      if (!reach[CompCellOf(p.loc)]) continue;
      best = d;
      found = &p;
      if (d < 5120u * 5120u) break;
    }
  }
  if (!found) return 0;
  bestLoc = found->loc;
  return 1;
}

// Only the first 25 creature slots are looked at, as many as there are species. Looking at all 300,
// the rivals finish fewer buildings and leave more upgrades half-built for 5,000 turns; so it stays.
Creature* Computer::CreatureToStudy() {
  const ResearchGrid& grid = Me().grid;
  SLONG best = 0;
  Creature* found = nullptr;
  for (SWORD n = 0; n < 25; ++n) {
    Creature& c = kal.creatures[n];
    if (!c.Valid() || c.IsDead() || c.species >= 25 || grid.IsAGridStudyAtMax(c.species)) continue;
    const ::Gene& g = genes[c.species];
    SLONG score;
    if (personality.preferredCreatures[g.dominant % 5] < -10)
      score = -10000;
    else if (grid.ResearchCeiling() <= grid.aGrid[c.species])
      score = -20000;
    else
      score = 2 * personality.preferredCreatures[g.dominant % 5] + personality.preferredCreatures[g.recessive % 5] +
              (c.player == idx || c.player == WILD_PLAYER ? 1000 : 0);
    if (score > best) best = score, found = &c;
  }
  return found;
}

void Computer::MoveToNextWaypoint(PlSpec* pls) {
  const UBYTE k = UBYTE(pls->idx % 5);
  UBYTE& n = specNumOfWaypoints[k];
  if (n == COMP_WAYPOINT_REPLAY) {
    DoStoredPacket(pls);
    n = 0;
    return;
  }
  if (n == 0) return;
  n = UBYTE(n - 1);
  XY at = specWaypoints[k][n < COMP_WAYPOINTS ? n : 0];
  PA_MoveTo(&at, pls, 0);
  compSay("Player %d, spec: %s, moving to waypoint no %d.\n", int(idx), crewName(pls), int(n));
  if (n == 0) n = COMP_WAYPOINT_REPLAY;
}

void Computer::GoAroundShield(PlSpec* pls, XY loc, Building* shield) {
  const SLONG r = SWORD(UWORD(shield->ShieldRange()));
  const SLONG r4 = r + r / 4;
  compSay("Player %d, spec: %s, going around shield.\n", int(idx), crewName(pls));
  const SLONG ox[8] = {0, r, r4, r, 0, -r, -r4, -r}, oy[8] = {-r4, -r, 0, r, r4, r, 0, -r};
  auto point = [&](SLONG o) {
    o &= 7;
    return XY(SWORD(shield->loc.x + ox[o]), SWORD(shield->loc.y + oy[o]));
  };
  const SLONG myOctant = (shield->loc.DirTo(pls->loc) & 2047) >> 8;
  const SLONG tgtOctant = (shield->loc.DirTo(loc) & 2047) >> 8;
  SLONG n = (tgtOctant - myOctant) & 7;
  const UBYTE k = UBYTE(pls->idx % 5);
  if (n < 5) {
    compSay("Going left. %d waypoint%s.\n", int(n), n == 1 ? "" : "s");
    compSay("From octant %d to octant %d.\n", int(myOctant), int(tgtOctant));
    for (SLONG j = 0; j < n; ++j) specWaypoints[k][n - 1 - j] = point(myOctant + 1 + j);
  } else {
    n = 8 - n;
    compSay("Going right. %d waypoint%s.\n", int(n), n == 1 ? "" : "s");
    compSay("From octant %d to octant %d.\n", int(myOctant), int(tgtOctant));
    for (SLONG j = 0; j < n; ++j) specWaypoints[k][n - 1 - j] = point(myOctant - j);
  }
  specNumOfWaypoints[k] = UBYTE(n);
  MoveToNextWaypoint(pls);
}

void Computer::RunAway(PlSpec* pls, Thing* t) {
  compSay("Player %d, spec: %s, running away.\n", int(idx), crewName(pls));
  Building* shield = nullptr;
  if (Me().theBase.builtStuff[BCID_SHIELD] != 0) {
    ULONG best = 1u << 30;
    for (Building& b : kal.buildings[idx & 3]) {
      if (!b.Valid() || b.type != BCID_SHIELD || b.IsDisabled()) continue;
      const ULONG d = b.loc.RangeTo(pls->loc);
      if (d < best) best = d, shield = &b;
    }
  }
  if (shield) {
    const BBOOL meIn = inside(pls->loc, *shield);
    // Without the thing that hurt it, the specialist measures itself alone.
    const BBOOL tIn = t ? inside(t->loc, *shield) : meIn;
    if (meIn != tIn) {
      PA_AbortAll(pls);
      return;
    }
    PA_AbortAction(pls);
    if (!meIn) {
      for (UBYTE f = 3; f >= 1; --f) {
        NearestBuildingSite s(shield->loc, shield->ShieldRange(), 0, f);
        s.Do();
        if (s.foundAThing) {
          PA_MoveTo(&s.bestPos, pls);
          return;
        }
      }
      return;
    }
    const XY away =
        shield->loc.AngleRangeFromXY(SWORD(shield->loc.DirTo(pls->loc)), UWORD(shield->ShieldRange() + 1280));
    NearestBuildingSite s(away, 1024, 0, 1);
    s.Do();
    if (s.foundAThing) PA_MoveTo(&s.bestPos, pls);
    return;
  }
  PA_AbortAction(pls);
  const XY centre = CenterOfBase(0, COMP_BUILDING_TYPES);
  const XY from =
      pls->loc.RangeTo(centre) > 5120 ? centre : pls->loc.AngleRangeFromXY(SWORD(pls->loc.DirTo(centre)), 2560);
  NearestBuildingSite s(from, 1280, 0, 1);
  s.Do();
  if (s.foundAThing) PA_MoveTo(&s.bestPos, pls);
}
