// The computer player's bases (numbered groups of its buildings) and their queries, and the orders
// it gives: every order goes straight to its player's handler, behind the check that keeps it to
// its own valid things.
#include <cstdio>
#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/computer/compscans.h"
#include "kal/computer/computer.h"
#include "kal/computer/scripted.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/sim/handlers.h"

// ---- bases ------------------------------------------------------------------------------------

void Computer::ConsiderBaseChange() {
  if (numberOfBases <= 1) return;
  if ((computerTurn - lastBaseChange) + personality.baseChangeThreshold < personality.timeInBase) return;
  personality.changingBase = 1;
  NewCurrentBase(CurrentBase() < numberOfBases ? UBYTE(CurrentBase() + 1) : UBYTE(1));
}

void Computer::NewCurrentBase(UBYTE newBase) {
  if (computerTurn - lastBaseChange < personality.timeInBase) return;
  if (newBase == currentBase) return;
  currentBase = newBase;
  lastBaseChange = computerTurn;
  personality.changingBase = 0;
}

void Computer::CheckBuildings() {
  Building* row = kal.buildings[idx & 3];
  for (SLONG s = 0; s < 64; ++s) {
    Building& b = row[s];
    if (!b.Valid()) {
      buildingInBase[s] = 0;
    } else if (buildingInBase[s] == 0 && b.type < COMP_BUILDING_TYPES && buildingInProgress[b.type] != 0) {
      // A building under way belongs to the base it is built for from its foundation on, not
      // only once its architect is idle again. Booked only then, a base's first building went
      // uncounted while its architect finished: another architect deciding meanwhile sought the
      // first power station by the drop site, out of reach of the mine just finished, and the mine
      // never had power, as the base counted that station as its own and built no other. Without
      // this the rivals also left more upgrades half-built, and more architects on one job, for
      // 5,000 turns and more.
      buildingInBase[s] = buildingInProgress[b.type];
    }
  }
  for (SLONG t = 0; t < COMP_BUILDING_TYPES; ++t)
    if (doNotUpgrade[t] > 0) doNotUpgrade[t] -= 10;
  if (buildingBeingUpgraded < COMP_NO_SLOT && row[buildingBeingUpgraded].IsBuilt())
    buildingBeingUpgraded = COMP_NO_SLOT;
}

namespace {
// Calls f for every valid building of the player in the base (0: every base) of the type (14: any).
template <class F>
void eachBuilding(Computer& c, UBYTE base, UBYTE type, F f) {
  Building* row = kal.buildings[c.idx & 3];
  for (SLONG s = 0; s < 64; ++s) {
    Building& b = row[s];
    if (!b.Valid()) continue;
    if (base != 0 && c.buildingInBase[s] != base) continue;
    if (type != COMP_BUILDING_TYPES && b.type != type) continue;
    f(b);
  }
}
}  // namespace

Building* Computer::GetBuilding(UBYTE type, UBYTE baseNo) {
  Building* found = nullptr;
  eachBuilding(*this, baseNo, type, [&](Building& b) {
    if (!found) found = &b;
  });
  return found;
}

UBYTE Computer::NumOfBuildings(UBYTE type, UBYTE base) {
  UBYTE n = 0;
  eachBuilding(*this, base, type, [&](Building&) { ++n; });
  return n;
}

UWORD Computer::PowerNeeded(UBYTE base) {
  UWORD n = 0;
  eachBuilding(*this, base, COMP_BUILDING_TYPES, [&](Building& b) { n = UWORD(n + buildingPower[b.type]); });
  return n;
}

UWORD Computer::PowerOutput(UBYTE base) {
  UWORD n = 0;
  eachBuilding(*this, base, COMP_BUILDING_TYPES, [&](Building& b) {
    switch (b.type) {
      case BCID_POWERSTATION:
        n = UWORD(n + 4 * b.stage);
        break;
      case BCID_SOLAR:
        n = UWORD(n + b.stage + kal.planet.solarEnergy);
        break;
      case BCID_WIND: {
        SLONG h = b.loc.AltAt() >> 12;
        if (h > 8) h = 8;
        n = UWORD(n + (b.stage + 1) * h);
        break;
      }
      case BCID_NUCLEAR:
        n = UWORD(n + 8 * (b.stage + 1));
        break;
      default:
        break;
    }
  });
  return n;
}

ULONG Computer::WorkNeeded(UBYTE baseNo) {
  ULONG n = 0;
  eachBuilding(*this, baseNo, COMP_BUILDING_TYPES, [&](Building& b) {
    const SWORD upTo = b.buildToStage < 3 ? buildingBMax[b.type][b.buildToStage] : 0;
    if (b.buildToStage > b.stage && b.build < upTo)
      n += ULONG(upTo - b.build);
    else if (b.build < buildingBMax[b.type][b.stage])
      n += ULONG(buildingBMax[b.type][b.stage] - b.build);
  });
  return n;
}

ULONG Computer::BaseScore(UBYTE baseNo) {
  ULONG n = 0;
  eachBuilding(*this, baseNo, COMP_BUILDING_TYPES,
               [&](Building& b) { n += ULONG(SLONG(buildScores[b.type][b.stage < 3 ? b.stage : 2])); });
  return n;
}

XY Computer::CenterOfBase(UBYTE baseNo, UBYTE buildingType) {
  if (baseNo == 0) return Me().theBase.center;
  SLONG sx = 0, sy = 0, n = 0;
  eachBuilding(*this, baseNo, buildingType, [&](Building& b) {
    sx += b.loc.x / 256;
    sy += b.loc.y / 256;
    ++n;
  });
  if (n == 0) return XY(0, 0);
  return XY(SWORD(sx / n * 256), SWORD(sy / n * 256));
}

SBYTE Computer::ClosestBase(XY loc) {
  ULONG best = 1u << 30;
  SBYTE found = 0;
  for (UBYTE b = 1; b <= COMP_MAX_BASES; ++b) {
    const ULONG r = CenterOfBase(b, COMP_BUILDING_TYPES).RangeTo(loc);
    if (r < best) best = r, found = SBYTE(b);
  }
  return found;
}

XY Computer::PointOnLine(XY src, XY tgt, UWORD range) {
  const SLONG a = (src.DirTo(tgt) - 512) & 2047;
  return XY(SWORD(tgt.x + ((SLONG(range) * _lqSinTable[a + 512]) >> 16)),
            SWORD(tgt.y + ((SLONG(range) * _lqSinTable[a]) >> 16)));
}

// ---- orders -----------------------------------------------------------------------------------

std::vector<Packet>* computerOrderSink = nullptr;

void Computer::Send(Packet& p) {
  if (computerOrderSink)
    computerOrderSink->push_back(p);
  else
    ExecuteComputerOrder(idx, p);
}

BBOOL ComputerOrderQueued(UBYTE action, SWORD x) {
  if (!computerOrderSink) return 0;
  for (const Packet& q : *computerOrderSink)
    if (q.Action == action && q.X == x) return 1;
  return 0;
}

BBOOL UpgradeOrderQueued(const Building& b) {
  if (!computerOrderSink) return 0;
  for (const Packet& q : *computerOrderSink)
    if (q.Action == PA_IFC_GO && q.Y == 0x40A && q.Z == SWORD(b.idx << 8)) return 1;
  return 0;
}

void Computer::StorePacket(PlSpec* pls, const Packet& pkt) {
  PacketData& d = specPackets[pls->idx % 5];
  d.X = pkt.X, d.Y = pkt.Y, d.Z = pkt.Z, d.A = pkt.A, d.B = pkt.B, d.Action = pkt.Action;
}

void Computer::DoStoredPacket(PlSpec* pls) {
  const PacketData& d = specPackets[pls->idx % 5];
  Packet p{};
  p.SetPacket(d.Action, d.X, d.Y, d.Z, d.A, d.B);
  const SLONG crew = pls->crewIDX;
  compSay("Player %d, spec: %s, Doing stored packet ", int(idx),
          crew >= 0 && crew < MAX_CREW ? Me().theShip.crew[crew].name : "");
  switch (d.Action) {
    case PA_NULL:
      compSay("PA_NULL.\n");
      return;
    case PA_MOVE_TO:
    case PA_ABORT_MOVE:
    case PA_IFC_GO:
    case PA_IFC_MOVE_GO:
    case PA_IFC_ABORT_SPECIAL:
    case PA_SET_SHEPHERD_THING:
      Send(p);
      compSay("%s.\n", d.Action == PA_MOVE_TO       ? "PA_MOVE_TO"
                       : d.Action == PA_ABORT_MOVE  ? "PA_ABORT_MOVE"
                       : d.Action == PA_IFC_GO      ? "PA_IFC_GO"
                       : d.Action == PA_IFC_MOVE_GO ? "PA_IFC_MOVE_GO"
                       : d.Action == PA_IFC_ABORT_SPECIAL ? "PA_IFC_ABORT_SPECIAL"
                                                          : "PA_SET_SHEPHERD_THING");
      return;
    default:
      compSay("default.\n");
      compSay("Computer::DoStoredPacket probably needs a new case. The packet action was: %d\n", int(d.Action));
      return;
  }
}

void Computer::PA_MoveTo(XY* tmp, PlSpec* pls, BBOOL store) {
  Packet p{};
  p.SetPacket(PA_MOVE_TO, tmp->x, tmp->y, pls->idx);
  if (store) StorePacket(pls, p);
  Send(p);
}

void Computer::PA_AbortAction(PlSpec* pls, BBOOL store) {
  Packet p{};
  p.SetPacket(PA_IFC_ABORT_SPECIAL, pls->idx);
  if (store) StorePacket(pls, p);
  Send(p);
}

void Computer::PA_AbortAll(PlSpec* pls) {
  PA_AbortAction(pls, 0);
  specNumOfWaypoints[pls->idx % 5] = 0;
}

void Computer::PA_MoveCreatureTo(XY* moveTo, UWORD crIdx) {
  Packet p{};
  p.SetPacket(PA_SET_SENTINEL_ZONE, SWORD(crIdx), moveTo->x, moveTo->y, 0);
  Send(p);
}

void Computer::PA_ReleaseCreature(UWORD crIdx) {
  Packet p{};
  p.SetPacket(PA_CREATURE_ACTION, SWORD(crIdx), 0);
  Send(p);
}

void Computer::PA_CreateACreature(UBYTE speci, SWORD buildIdx, UBYTE job) {
  // A lab keeps the job of its next creature here. A scripted player's brain leaves the shared
  // record alone: only its packet reaches the game.
  if (!computerOrderSink) kal.buildings[idx & 3][UWORD(buildIdx) % 64].mode = job;
  Packet p{};
  p.SetPacket(PA_CREATE_A_CREATURE, speci, buildIdx);
  Send(p);
}

void Computer::PA_Landing(SLONG buildIdx) {
  Packet p{};
  p.SetPacket(PA_LANDING, 1, SWORD(buildIdx));
  Send(p);
  compSay("Launching player %d turn %d for building %d\n", int(idx), int(control.Turn), int(buildIdx));
}

void Computer::PA_AddTeamMember(SWORD crewNum) {
  Packet p{};
  p.SetPacket(PA_ADD_TEAM_MEMBER, crewNum);
  Send(p);
}

void Computer::PA_DisactivateBuilding(Building* b) {
  if (b->IsDisabled()) return;
  Packet p{};
  p.SetPacket(PA_ACTIVATE_BUILDING, b->idx);
  Send(p);
}

void Computer::PA_ActivateBuilding(Building* b) {
  if (!b->IsDisabled()) return;
  Packet p{};
  p.SetPacket(PA_ACTIVATE_BUILDING, b->idx);
  Send(p);
}

// ---- specialists' orders ----------------------------------------------------------------------

void Computer::Order(PlSpec* pls, UBYTE action, SWORD y, SWORD z, SWORD a, SWORD b, BBOOL store) {
  Packet p{};
  p.SetPacket(action, pls->idx, y, z, a, b);
  if (store) StorePacket(pls, p);
  Send(p);
}

void Computer::PA_LaunchSpecialist(PlSpec* pls, Building* launcher) {
  if (Me().theShip.rocketCounter != 0) return;
  Order(pls, PA_IFC_GO, 0xE00, SWORD(launcher->idx << 8), 0, 0, 0);
}

void Computer::PA_WreckBuilding(Building* b, PlSpec* pls) { Order(pls, PA_IFC_GO, 0x10B, SWORD(b->idx << 8), 0, 0, 0); }

BBOOL Computer::PA_UpgradeBuilding(Building* b, PlSpec* pls) {
  if (!b->IsUpgradable()) return 0;
  Order(pls, PA_IFC_GO, 0x40A, SWORD(b->idx << 8), 0, 0, 0);
  return 1;
}

void Computer::PA_ScientistStudy(PlSpec* pls, Thing* thing, BBOOL store) {
  Order(pls, PA_IFC_GO, 3, thing->idx, SWORD(thing->ttype), 0, store);
}

void Computer::PA_CowboyKill(PlSpec* pls, Thing* target, BBOOL store) {
  Order(pls, PA_IFC_GO, 0x103, target->idx, SWORD(target->ttype), 0, store);
}

BBOOL Computer::CanFix(const Building& b) {
  return b.type < COMP_BUILDING_TYPES && b.stage <= 2 && b.build < buildingBMax[b.type][b.stage];
}

BBOOL Computer::IsWorkerCreature(Creature& c) {
  const ::Gene& g = c.Gene();
  return g.IsBasicInGene(CRB_MULE) && g.dominant != CRB_CRAB;
}

// A creature takes a job only while it has one under way or obeys no order of its player's. The
// computer's workers and builders are sent to their guard points under a patrol order that is
// switched off once their walk is over (UpdateCreatures), but its fighters keep theirs for good: a
// fighter with the crab in its gene carries nothing in. Counted as a builder, it kept an architect
// on an upgrade with wood at hand in the sawmills, carrying nothing, for as long as it lived
// (4,000 turns in the rivals' soak), and neither let him go nor had a builder bred for it.
BBOOL Computer::IsBuilderCreature(Creature& c) {
  if (!c.Gene().IsBasicInGene(CRB_CRAB) || IsWorkerCreature(c)) return 0;
  if (c.mode == CRM_BUILD || !c.IsPlayerActive()) return 1;
  const SLONG n = SLONG(&c - kal.creatures);
  return n >= 0 && n < MAX_CREATURES && creatureInfo[n].Job() != C_JOB_FIGHT;
}

BBOOL Computer::HasBuilderCreature(UBYTE player) {
  for (Creature& c : kal.creatures)
    if (c.Valid() && !c.IsDead() && c.player == player && IsBuilderCreature(c)) return 1;
  return 0;
}

namespace {
// The living creatures of the player that `is` accepts.
SLONG livingOfPlayer(UBYTE player, BBOOL (*is)(Creature&)) {
  SLONG n = 0;
  for (Creature& c : kal.creatures)
    if (c.Valid() && !c.IsDead() && c.player == player && is(c)) ++n;
  return n;
}
}  // namespace

SLONG Computer::WorkerCreatures(UBYTE player) { return livingOfPlayer(player, IsWorkerCreature); }

SLONG Computer::UpgradeWorkNeeded(const Building& b) {
  if (b.type >= COMP_BUILDING_TYPES) return 0;
  const UBYTE to = b.IsBeingUpgraded() ? b.buildToStage : UBYTE(b.stage + 1);
  if (to > 2) return 0;
  const SLONG need = buildingBMax[b.type][to] - b.build;
  return need > 0 ? need : 0;
}

SLONG Computer::OtherWorkNeeded(const Building& except) {
  SLONG need = 0;
  for (Building& m : kal.buildings[idx & 3]) {
    if (&m == &except || !m.Valid() || m.type >= MAX_BUILDINGTYPES) continue;
    // A foundation still being raised needs work as a damaged building does, and the builders
    // carry the sawmills' wood to it too: left out, an upgrade was paid for with wood that went
    // into a building raised beside it, and once the forest was felled out it waited for good.
    if (m.IsBeingUpgraded())
      need += UpgradeWorkNeeded(m);
    else if (m.IsDamaged())
      need += buildingBMax[m.type][m.stage < 3 ? m.stage : 2] - m.build;
  }
  return need;
}

SLONG Computer::WoodAtHand(const Building* except) {
  SLONG points = 0;
  for (Building& m : kal.buildings[idx & 3])
    if (&m != except && m.Valid() && m.type == BCID_SAWMILL && m.IsBuilt() && m.Wood() > 0)
      points += m.Wood() * (20 * SLONG(m.stage) + 20);
  return points;
}

// A sawmill cuts the trunks workers bring it only while it works with power: without it they lie
// there uncut, and no wood comes of them.
static BBOOL cutsTrunks(const Building& m) { return m.IsFunctional() && m.IsPowered(); }

// Whether a sawmill's power goes with `off` once that building goes off line (an upgrade takes it
// off line): `off` is a power station whose range covers the sawmill, or a generator feeding such
// a station, and no other station covering it is fed by another working generator. A station with
// no generator in its range makes too little power of its own to count.
static BBOOL powerGoesWith(const Building& mill, const Building* off) {
  if (off == nullptr || !IsAPowerGenerator(off->type)) return 0;
  BBOOL throughOff = 0, otherwise = 0;
  for (Building& s : kal.buildings[mill.player & 3]) {
    if (!s.Valid() || s.type != BCID_POWERSTATION || !s.IsBuilt() || s.IsDisabled()) continue;
    const ULONG r = s.PowerStationRange();
    if (s.loc.SquareRangeTo(mill.loc) > r * r) continue;
    if (&s == off) {
      throughOff = 1;
      continue;
    }
    for (Building& g : kal.buildings[mill.player & 3]) {
      if (!g.Valid() || g.type == BCID_POWERSTATION || !IsAPowerGenerator(g.type) || !g.IsFunctional() ||
          s.loc.SquareRangeTo(g.loc) > r * r)
        continue;
      (&g == off ? throughOff : otherwise) = 1;
    }
  }
  return throughOff && !otherwise;
}

static BBOOL workingSawmill(UBYTE player) {
  for (Building& m : kal.buildings[player & 3])
    if (m.Valid() && m.type == BCID_SAWMILL && cutsTrunks(m)) return 1;
  return 0;
}

ULONG Computer::WorkersReach(BBOOL* felling) {
  if (felling) *felling = 0;
  if (workPointNo < 0 || workPointNo >= COMP_GUARD_POINTS) return 0;
  const GuardPoint& wp = gPoints[workPointNo];
  if (!wp.Valid() || wp.type != GPOINT_WORK) return 0;
  ULONG reach = 0;
  for (SWORD n = 0; n < MAX_CREATURES; ++n) {
    Creature& c = kal.creatures[n];
    if (!wp.IsHere(n) || !c.Valid() || c.IsDead() || !IsWorkerCreature(c)) continue;
    const ULONG r = ULONG(c.Species().smarts) * 2 + 512;
    if (r > reach) reach = r;
    if (felling && !*felling) {
      const Effect* load = c.IsDraggingStuff() ? c.utility.IsEffect() : nullptr;
      const Building* to = c.target.IsBuilding();
      *felling = c.state == CR_CHOPPING ||
                 (load && load->Valid() && load->type == EF_DRAGTREE && to && to->type == BCID_SAWMILL);
    }
  }
  return reach;
}

SLONG Computer::TreesWithin(XY at, ULONG reach) {
  SLONG trees = 0;
  for (Plant& p : kal.plants)
    if (p.Valid() && !p.IsDead() && p.loc.SquareRangeTo(at) <= reach * reach) ++trees;
  return trees;
}

BBOOL Computer::WorkersMayFellAt(XY at) {
  const SBYTE b = ClosestBase(at);
  return personality.criticalNumTrees < baseAwareness[b >= 0 && b < 6 ? b : 0].treesInForest;
}

// Workers at `at` fell wood that is cut: more trees than the critical number stand within their
// reach, the felling rule sends them there, and the sawmill their trunks go to works with power.
BBOOL Computer::WoodComesFrom(XY at, ULONG reach, const Building* except) {
  if (TreesWithin(at, reach) <= SLONG(personality.criticalNumTrees) || !WorkersMayFellAt(at)) return 0;
  // A worker drags a trunk to the built sawmill nearest to it. Any working sawmill counted here
  // kept an architect on an upgrade, and sent him back to it again and again, while the one the
  // trunks went to had no power and they lay there uncut.
  // Its power counts as gone once `except` (the building an upgrade would take off line) is off
  // line, if that power came through it: a solar collector paid for on the strength of wood
  // felled for a sawmill it alone powered never saw that wood cut, and stood half-built for good.
  const Building* mill = Me().theBase.NearestBuilding(at, 1u << BCID_SAWMILL, 0x10);
  return mill && mill != except && cutsTrunks(*mill) && !powerGoesWith(*mill, except);
}

BBOOL Computer::WorkersFellWood(const Building* except) {
  BBOOL felling = 0;
  const ULONG reach = WorkersReach(&felling);
  // Workers serving the point fell only once they reach a tree. Counted while they merely served
  // it, a base whose neighbour killed its workers on their way (17 trees chopped in 35,000 turns)
  // kept its architect on an upgrade, or sent him back to it, for wood that never came.
  return reach != 0 && felling && WoodComesFrom(gPoints[workPointNo].loc, reach, except);
}

XY Computer::ForestForWorkers(XY at) {
  const ULONG reach = WorkersReach();
  if (reach == 0 || !workingSawmill(idx) || WoodComesFrom(at, reach, nullptr)) return at;
  XY centre[COMP_MAX_BASES + 1];
  UBYTE bases = 0;
  for (UBYTE b = 1; b <= numberOfBases && b <= COMP_MAX_BASES; ++b)
    if (NumOfBuildings(COMP_BUILDING_TYPES, b) > 0) centre[bases++] = CenterOfBase(b, COMP_BUILDING_TYPES);
  // The best so far: a tree in a base beats one outside every base, then the nearer to `at`.
  // A forest whose trunks would go to a sawmill without power is passed over: the workers felled
  // there for good, the trunks lay uncut, and an upgrade waited for its wood, off line, for good
  // (as when the sawmill's power came from the very generator being upgraded).
  BBOOL found = 0, foundInBase = 0;
  ULONG nearest = 0;
  XY best = at;
  for (Plant& p : kal.plants) {
    if (!p.Valid() || p.IsDead()) continue;
    const ULONG d = p.loc.SquareRangeTo(at);
    BBOOL inBase = 0;
    for (UBYTE k = 0; k < bases && !inBase; ++k)
      inBase = p.loc.SquareRangeTo(centre[k]) <= COMP_BASE_RANGE * COMP_BASE_RANGE;
    if (found && (foundInBase > inBase || (foundInBase == inBase && d >= nearest))) continue;
    if (!WoodComesFrom(p.loc, reach, nullptr)) continue;
    found = 1, foundInBase = inBase, nearest = d, best = p.loc;
  }
  return best;
}

BBOOL Computer::WoodAtHandFor(const Building& b) {
  return WoodAtHand(&b) >= UpgradeWorkNeeded(b) + OtherWorkNeeded(b);
}

namespace {
// Whether an upgrade of the player is under way.
BBOOL anyUpgradeUnderWay(UBYTE player) {
  for (Building& m : kal.buildings[player & 3])
    if (m.Valid() && m.type < COMP_BUILDING_TYPES && m.IsBeingUpgraded()) return 1;
  return 0;
}
}  // namespace

BBOOL Computer::MayPayForUpgrade(const Building& b) { return HasBuilderCreature(idx) && WoodAtHandFor(b); }

BBOOL Computer::UpgradeScored(Building& b) {
  return b.stage < 2 && upgradeScores[b.type][b.stage + 1] + personality.upgrade > 0 && b.IsUpgradable();
}

BBOOL Computer::UpgradeWantsABuilder() {
  if (HasBuilderCreature(idx)) return 0;
  if (anyUpgradeUnderWay(idx)) return 1;
  for (Building& b : kal.buildings[idx & 3])
    if (b.Valid() && b.type < COMP_BUILDING_TYPES && !b.IsBeingUpgraded() && UpgradeScored(b)) return 1;
  return 0;
}

BBOOL Computer::WoodCarried() {
  for (Creature& c : kal.creatures) {
    if (!c.Valid() || c.IsDead() || c.player != idx || !IsBuilderCreature(c) || !c.IsDraggingStuff())
      continue;
    const Effect* load = c.utility.IsEffect();
    if (load && load->Valid() && (load->type == EF_DRAGWOODDISK || load->type == EF_DRAGTREE)) return 1;
  }
  return 0;
}

BBOOL Computer::UpgradeWantsWood() {
  BBOOL chosenShort = 0;
  for (Building& b : kal.buildings[idx & 3]) {
    if (!b.Valid() || b.type >= COMP_BUILDING_TYPES) continue;
    if (b.IsBeingUpgraded()) return !WoodAtHandFor(b);  // counts the others under way too
    if (UpgradeScored(b) && !WoodAtHandFor(b)) chosenShort = 1;
  }
  return chosenShort;
}

BBOOL Computer::UpgradeWantsAWorker() { return WorkerCreatures(idx) == 0 && UpgradeWantsWood(); }

BBOOL Computer::TrunkInBuildersReach() {
  for (Creature& c : kal.creatures)
    if (c.Valid() && !c.IsDead() && c.player == idx && IsBuilderCreature(c) && c.TrunkToFetch(0)) return 1;
  return 0;
}

// Once paid for, the upgrade goes on with whatever wood the builders' own rules bring it: a disk
// from a sawmill, a load one carries, a trunk workers fell for a sawmill that cuts it, and a felled
// trunk lying within a builder's fetch reach, which it carries in whole. Uncounted, that trunk
// let the architect go while a builder stood by it and took his consent back, so the builders
// carried nothing more to the upgrade: it stood half-built with its wood lying beside them, and no
// architect was sent back to it.
BBOOL Computer::UpgradeCanGoOn(const Building& b) {
  if (!b.IsBeingUpgraded()) return MayPayForUpgrade(b);
  return HasBuilderCreature(idx) &&
         (WoodAtHand(&b) > 0 || WoodCarried() || TrunkInBuildersReach() || WorkersFellWood(&b));
}

BBOOL Computer::PA_FixBuilding(Building* b, PlSpec* pls) {
  if (!CanFix(*b)) return 0;
  Order(pls, PA_IFC_MOVE_GO, 10, SWORD(0x0E00 + (b->idx & 0xFF)), b->loc.x, b->loc.y, 0);
  return 1;
}

void Computer::PA_BuilderBuild(PlSpec* pls, XY tgt, UBYTE building, UBYTE baseNo, BBOOL store) {
  if (building < COMP_BUILDING_TYPES) buildingInProgress[building] = baseNo;
  Order(pls, PA_IFC_MOVE_GO, 10, SWORD(building << 8), tgt.x, tgt.y, store);
  const SLONG crew = pls->crewIDX;
  const CBYTE* name = building < COMP_BUILDING_TYPES ? strings[139 + building] : nullptr;
  compSay("Player %d, spec %s, is building a %s in base no %d\n", int(idx),
          crew >= 0 && crew < MAX_CREW ? Me().theShip.crew[crew].name : "", name ? name : "", int(baseNo));
}

void Computer::PA_FarmerCollect(PlSpec* pls, XY tgt, BBOOL store) {
  Order(pls, PA_IFC_MOVE_GO, 8, 0, tgt.x, tgt.y, store);
}

void Computer::PA_FarmerPlant(PlSpec* pls, XY tgt, UBYTE plant, BBOOL store) {
  Order(pls, PA_IFC_MOVE_GO, 0x107, SWORD(plant << 8), tgt.x, tgt.y, store);
}

void Computer::PA_ShepherdDoStuff(PlSpec* pls, XY tgt, UBYTE mode, BBOOL store) {
  Order(pls, PA_IFC_MOVE_GO, 6, mode, tgt.x, tgt.y, store);
}

void Computer::PA_Cheat(UBYTE cheatType) {
  Packet p{};
  p.SetPacket(PA_CHEAT, cheatType);
  Send(p);
}
