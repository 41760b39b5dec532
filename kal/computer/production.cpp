// The computer player's creatures: which species each gene lab breeds for which job, the base
// awareness scan that paces production base by base, the work point, work for creatures standing
// at it, jobs passed on at births and monoliths turned into guard points.
#include "kal/computer/compscans.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/sim/species.h"

const UBYTE cInfo[25][C_JOB_MAX] = {
    {0, 0, 80, 55, 80},  {0, 70, 30, 70, 45}, {0, 0, 15, 55, 25},  {0, 0, 40, 30, 50},  {70, 0, 2, 17, 15},
    {0, 20, 80, 67, 70}, {0, 0, 60, 47, 70},  {0, 0, 55, 42, 58},  {5, 0, 62, 44, 45},  {0, 25, 12, 63, 30},
    {0, 35, 15, 52, 35}, {20, 80, 4, 68, 27}, {0, 0, 10, 60, 38},  {1, 0, 5, 18, 14},   {25, 0, 8, 8, 8},
    {0, 45, 45, 80, 67}, {0, 0, 22, 63, 45},  {0, 0, 18, 58, 43},  {0, 0, 36, 26, 62},  {0, 15, 33, 29, 49},
    {0, 0, 28, 6, 35},   {40, 0, 5, 49, 26},  {85, 50, 3, 60, 22}, {35, 0, 2, 20, 18},  {75, 0, 1, 14, 15},
};

namespace {

const char* const jobWords[] = {"work", "build", "fight", "defend", "attack"};
const char* const jobDoing[] = {"working", "building", "fighting", "MAX_CR_JOBS"};

const char* speciesName(UBYTE s) {
  const CBYTE* n = s < 25 ? strings[153 + s] : nullptr;
  return n ? n : "";
}

}  // namespace

void ResetBaseScan(BaseScan& b) { b.started = b.middle = b.finished = 0; }

void ResetBaseAwareness(BaseAwareness& a) {
  const ULONG keep = a.baseScore;
  a = BaseAwareness{};
  a.baseScore = keep;
}

SLONG GuardPoint::TreesHere() const {
  CountTrees scan(loc, 1280);
  scan.Do();
  return scan.trees;
}

// ---- production -------------------------------------------------------------------------------

BBOOL Computer::ReadyToMakeNewCreature() const {
  return lastCreatureMade == 0 || computerTurn - lastCreatureMade > personality.delayBetweenCreatures;
}

BBOOL Computer::CreateBestCreature(UBYTE job, Building* lab) {
  compSay("Player %d wants to make a creature to %s.\n", int(idx), jobWords[job < 5 ? job : 4]);
  const ResearchGrid& grid = Me().grid;
  SLONG best = -100000;
  SWORD chosen = -1;
  for (UBYTE s = 0; s < 25; ++s) {
    const SLONG study = grid.aGrid[s] >> 11;
    if (job >= C_JOB_MAX || cInfo[s][job] == 0 || study <= 5 || !lab->CanMakeSpeciesInGenelab(s)) continue;
    const SLONG score = (personality.preferredCreatures[genes[s].dominant % 5] + cInfo[s][job] +
                         personality.preferredCreatures[genes[s].recessive % 5] / 2) *
                        study;
    if (score > best) best = score, chosen = s;
  }
  if (chosen < 0 || !lab->Valid() || !lab->IsBuilt() || lab->IsBusted() || lab->IsDisabled() || !lab->IsGenelabReady())
    return 0;
  PA_CreateACreature(UBYTE(chosen), lab->idx, job);
  return 1;
}

namespace {
// The job with the greatest difference above the floor (ties: the lower job); 3 when none.
UBYTE mostWanted(const SLONG diff[3], SLONG floor, SLONG skip) {
  SLONG best = floor;
  UBYTE job = 3;
  for (UBYTE j = 0; j < 3; ++j)
    if (j != skip && diff[j] > best) best = diff[j], job = j;
  return job;
}
}  // namespace

void Computer::CreateCreatures() {
  const UBYTE cb = currentCreatureBase < 6 ? currentCreatureBase : 0;
  BaseAwareness& A = baseAwareness[cb];
  // The labs of the base whose turn it is carry the base cycle on (its awareness scan, then the next
  // base); before the production has picked a base (base 0) any lab starts its first cycle. A base
  // without a gene lab would stop the cycle, and with it all production, for good: while its turn
  // lasts every lab serves it.
  const BBOOL ownLabsOnly = cb != 0 && NumOfBuildings(BCID_GENELAB, cb) != 0;
  Building* row = kal.buildings[idx & 3];
  for (UBYTE slot = 0; slot < 64; ++slot) {
    Building& lab = row[slot];
    if (!lab.Valid() || lab.type != BCID_GENELAB) continue;
    UBYTE failed = 0;
    Creature* made = lab.GeneLabMadeCreature(failed);
    if (made && made->Valid() && !failed) {
      lastCreatureMade = computerTurn;
      const UBYTE s = made->species < 25 ? made->species : 0;
      const SWORD n = SWORD(made - kal.creatures);
      CreatureInfo& info = creatureInfo[n >= 0 && n < MAX_CREATURES ? n : 0];
      compSay("Player %d made a %s to ", int(idx), speciesName(made->species));
      switch (lab.mode) {
        case 0:
          A.myWork += cInfo[s][C_JOB_WORK], info.SetJob(C_JOB_WORK), compSay("work. ");
          break;
        case 1:
          A.myBuild += cInfo[s][C_JOB_BUILD], info.SetJob(C_JOB_BUILD), compSay("build. ");
          break;
        case 2:
          A.myAttack += cInfo[s][C_JOB_FIGHT], info.SetJob(C_JOB_FIGHT), compSay("fight. ");
          break;
        case 4:
          compSay("attack. ");
          break;
        default:
          compSay("do something that is not defined. ");
          break;
      }
      compSay("From lab in base %d.\n", int(buildingInBase[slot]));
      info.SetBaseNo(buildingInBase[slot]);
      A.myDefence += cInfo[s][C_JOB_DEFENCE];
    }
    if (buildingInBase[slot] != cb && ownLabsOnly) continue;
    if (bScan.finished) {
      if (computerTurn - baseAwareness[cb].finishedTurn < personality.maxAgeForBaseScan) {
        if (!lab.IsBuilt() || lab.IsBusted() || lab.IsDisabled() || !lab.IsGenelabReady() || !ReadyToMakeNewCreature() ||
            Me().theBase.Goop() <= personality.minGoopForCreatures)
          continue;
        // Every slot the player owns counts, its creature gone or not: a slot keeps its owner and
        // its creature's job, so the fighters lost in waves still count as fighters. Counted among
        // the living alone, the labs breed more fighters to replace them, and the rivals finish
        // fewer buildings and upgrades and leave architects on one job for 5,000 turns; so it stays.
        ULONG count[4] = {}, total = 0;
        for (SWORD c = 0; c < MAX_CREATURES; ++c) {
          if (kal.creatures[c].player != idx) continue;
          ++count[creatureInfo[c].Job()];
          ++total;
        }
        SLONG diff[3];
        for (UBYTE j = 0; j < 3; ++j) {
          const ULONG ratio = total == 0 ? 0 : personality.creatureRatios[j] == 0 ? 1000 : count[j] * 100 / total;
          diff[j] = SLONG(personality.creatureRatios[j]) - SLONG(ratio);
        }
        // The shares may want no builder or worker at all, while an upgrade waits on one for good:
        // paid for, it is finished only by builder creatures carrying wood in; chosen, it is not
        // paid for without a builder; and its wood comes only from workers felling for the
        // sawmills. So while no builder lives and an upgrade is paid for or chosen, the lab makes
        // a builder before any other job; then, while no worker lives and an upgrade wants wood,
        // a worker; otherwise the job furthest below its share.
        const UBYTE job = UpgradeWantsABuilder() ? UBYTE(C_JOB_BUILD)
                          : UpgradeWantsAWorker() ? UBYTE(C_JOB_WORK)
                                                  : mostWanted(diff, -5, -1);
        if (job < 3 && SLONG(personality.maxCreatures) > Me().theBase.numCreatures) {
          if (!CreateBestCreature(job, &lab)) {
            compSay("Did not find suitable creatures for first task.\n");
            const UBYTE second = mostWanted(diff, -100, job);
            compSay("Second best is %s.\n", jobDoing[second]);
            if (second != 3) CreateBestCreature(second, &lab);
          }
        }
      } else {
        ResetBaseScan(bScan);
      }
    } else if (bScan.started) {
      BaseAwarenessScan scan(bScan, bScan.center, bScan.rng, idx);
      if (scan.Do()) {
        const UBYTE b = currentCreatureBase < 6 ? currentCreatureBase : 0;
        baseAwareness[b].finishedTurn = computerTurn;
        baseAwareness[b].baseScore = BaseScore(b);
      }
    } else {
      PlaceWorkPoint();
      currentCreatureBase = NextBase(currentCreatureBase);
      const UBYTE b = currentCreatureBase < 6 ? currentCreatureBase : 0;
      ResetBaseAwareness(baseAwareness[b]);
      bScan.baseNo = b;
      bScan.center = CenterOfBase(b, COMP_BUILDING_TYPES);
      bScan.tilesPrTurn = 75;
      bScan.rng = COMP_BASE_RANGE;
      bScan.started = 1;
    }
  }
}

// ---- the work point ---------------------------------------------------------------------------

void Computer::PlaceWorkPoint() {
  compSay("This should place a work point (player %d). Turn %d (%d).\n", int(idx), int(control.Turn),
          int(computerTurn));
  const BaseAwareness& a = baseAwareness[currentCreatureBase < 6 ? currentCreatureBase : 0];
  SLONG bestDirection = -1;
  UWORD most = 0;
  for (SLONG o = 0; o < 8; ++o)
    if (a.forestDir[o] > most) most = a.forestDir[o], bestDirection = o;
  const Player& me = Me();
  Building* near = nullptr;
  ULONG nearRange = 1u << 31;
  for (Building& b : kal.buildings[idx & 3]) {
    if (!b.Valid() || (b.type != BCID_FARM && b.type != BCID_SAWMILL)) continue;
    const ULONG r = b.loc.RangeTo(me.theBase.center) + (b.type == BCID_FARM ? 512 : 0);
    if (r < nearRange) nearRange = r, near = &b;
  }
  BBOOL haveForest = 0;
  XY forest;
  if (bestDirection >= 0) {
    NearestLand land(CenterOfBase(0, COMP_BUILDING_TYPES).AngleRangeFromXY(SWORD(bestDirection * 256), 2560), 1792);
    land.Do();
    if (land.foundAThing) haveForest = 1, forest = land.bestPos;
  }
  Building* ps = nullptr;
  const UBYTE mb = mainBase < 6 ? mainBase : 1;
  for (UBYTE slot : {mainPowerstation[mb], backupPowerstation[mb]})
    if (!ps && slot < COMP_NO_SLOT && kal.buildings[idx & 3][slot].Valid()) ps = &kal.buildings[idx & 3][slot];
  BBOOL haveLoc = 1;
  XY at;
  if (near && ps) {
    at = PointOnLine(ps->loc, near->loc, UWORD(ps->loc.RangeTo(near->loc) + 512));
  } else if (haveForest) {
    at = forest;
  } else {
    const XY from = NumOfBuildings(COMP_BUILDING_TYPES, mb) > 0 ? CenterOfBase(mb, COMP_BUILDING_TYPES) : me.dropSite;
    BestForestSample s(from, 2304, idx, 0, 1024);
    s.Do();
    haveLoc = s.foundAThing;
    at = s.bestPos;
  }
  // The workers fell the trees within their reach of the point for the sawmills, and the point
  // stays where the farm or sawmill puts it while they do. Once those trees are down to the
  // critical number while a forest stands elsewhere, the point goes to that forest, one of the
  // player's bases before any other: left in a felled clearing, the workers would fell nothing more
  // for good, and an upgrade paid for would wait for its wood for good, its building off line.
  if (haveLoc) at = ForestForWorkers(at);
  if (workPointNo >= 0 && workPointNo < COMP_GUARD_POINTS) {
    compSay("Moving a valid workpoint. Turn %d.\n", int(control.Turn));
    if (haveLoc) gPoints[workPointNo].MovePoint(at);
    return;
  }
  compSay("Placing a new workpoint. Turn %d.\n", int(control.Turn));
  // Without a place the point stays unused and unnamed, so the next base cycle places it anew
  // (a number kept for a point never set up would only ever be "moved").
  if (!haveLoc) return;
  for (UBYTE p = 4; p < COMP_GUARD_POINTS; ++p)
    if (!gPoints[p].Valid()) {
      workPointNo = SBYTE(p);
      gPoints[p].SetupPoint(at, 1, GPOINT_WORK, 1);
      return;
    }
}

// The scans' range is the personality's perception (0 to 50) in map units, less than a tile: they
// see the work point's own tile alone. Taken in tiles, as the personality's other ranges are, the
// workers at the point go for the dead and the trees all round it, and the rivals finish fewer
// buildings and upgrades and leave architects on one job for 5,000 turns; so it stays.
BBOOL Computer::CreatureWork(Creature* c, XY startLoc) {
  TheBase& tb = Me().theBase;
  Building* mill = tb.NearestBuilding(startLoc, 1u << BCID_SAWMILL, 0x10);
  Building* farm = tb.NearestBuilding(startLoc, 1u << BCID_FARM, 0x10);
  const BBOOL room = ULONG(tb.Goop()) < tb.goopCapacity && farm;
  if (room) {
    ClosestDeadCreature s(startLoc, personality.creaturePerception);
    s.Do();
    if (s.foundAThing && c->SetWorkingOn(s.closestDeadCreature)) return 1;
  }
  if (room || mill) {
    if (WorkersMayFellAt(startLoc)) {
      ClosestTree s(startLoc, personality.creaturePerception);
      s.Do();
      if (s.foundAThing && c->SetWorkingOn(s.closestPlant)) return 1;
    }
  }
  return 0;
}

// ---- counts and registrations ------------------------------------------------------------------

SWORD Computer::NumOfCreatures(UBYTE player, UBYTE species) const {
  SWORD n = 0;
  for (Creature& c : kal.creatures)
    if (c.Valid() && !c.IsDead() && c.player == player && c.species == species) ++n;
  return n;
}

SLONG Computer::CreaturesDoingJob(UBYTE player, UBYTE job, BBOOL notCountDefend) const {
  SLONG n = 0;
  for (SWORD i = 0; i < MAX_CREATURES; ++i) {
    const Creature& c = kal.creatures[i];
    const CreatureInfo& info = creatureInfo[i];
    if (!c.Valid() || c.player != player || info.Job() != job) continue;
    if (notCountDefend &&
        (info.guardPoint < 0 || info.guardPoint >= COMP_GUARD_POINTS || gPoints[info.guardPoint].type == GPOINT_DEFEND))
      continue;
    ++n;
  }
  return n;
}

void Computer::RegisterFreeCreature(Creature& c, Building& b) {
  const SWORD n = SWORD(&c - kal.creatures);
  if (n < 0 || n >= MAX_CREATURES) return;
  creatureInfo[n].SetJob(C_JOB_WORK);
  creatureInfo[n].SetBaseNo(buildingInBase[UWORD(b.idx) % 64]);
}

void Computer::RegisterFreeCreature(Creature& c) {
  const SWORD n = SWORD(&c - kal.creatures);
  if (n < 0 || n >= MAX_CREATURES) return;
  creatureInfo[n].SetJob(C_JOB_FIGHT);
  creatureInfo[n].SetBaseNo(1);
}

void Computer::ShuffleCreatures() const {
  [[maybe_unused]] SLONG perJob[4] = {};
  for (SWORD n = 0; n < MAX_CREATURES; ++n)
    if (kal.creatures[n].player == idx) ++perJob[creatureInfo[n].Job()];
}

// ---- births, deaths and monoliths --------------------------------------------------------------

void Computer::RegisterBirth(Creature* parent1, Creature* parent2, Creature* child) {
  const SWORD n1 = SWORD(parent1 - kal.creatures), n2 = SWORD(parent2 - kal.creatures),
              nc = SWORD(child - kal.creatures);
  if (n1 < 0 || n1 >= MAX_CREATURES || n2 < 0 || n2 >= MAX_CREATURES || nc < 0 || nc >= MAX_CREATURES) return;
  const SLONG r = rnd(100);
  const SLONG bias = parent1->adultScale8 >= parent2->adultScale8 ? 10 : -10;
  const SWORD first = r + bias > 50 ? n1 : n2, second = r + bias > 50 ? n2 : n1;
  const UBYTE s = child->species < 25 ? child->species : 0;
  CreatureInfo& info = creatureInfo[nc];
  const UBYTE j1 = creatureInfo[first].Job(), j2 = creatureInfo[second].Job();
  info.SetJob(cInfo[s][j1] > 0 ? j1 : cInfo[s][j2] > 0 ? j2 : UBYTE(C_JOB_FIGHT));
  info.SetBaseNo(creatureInfo[first].BaseNo());
}

void Computer::RegisterMonolith(Effect& ef) {
  if (ef.player < NO_PLAYERS && kal.players[ef.player].computer) {
    compSay("New monolith for computer player.\n");
    computers[ef.player].NewMonolith(ef);
  } else {
    compSay("New monolith for player.\n");
  }
}

void Computer::NewMonolith(Effect& ef) {
  for (UBYTE p = 4; p < COMP_GUARD_POINTS; ++p) {
    GuardPoint& gp = gPoints[p];
    if (gp.Valid()) {
      compSay("GuardPoint %d is taken.\n", int(p));
      continue;
    }
    compSay("Found a free guardpoint for monolith (%d).\n", int(p));
    GPointFlags flags;
    flags.bits |= GPointFlags::POINT_CLOSED;
    XY at = ef.loc;
    gp.SetupPoint(at, 1, GPOINT_MONOLITH, -1, &flags);
    gp.byte12 = UBYTE(ef.idx);
    return;
  }
}
