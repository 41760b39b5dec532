// What an idle architect of a computer player builds: emergencies (a first mine, power, a goop
// vat), then the best missing building type by score, or the best upgrade, repair or wreck, else
// a new base; the building goes where a site search suited to its type finds room. Nothing here
// draws a number of its own; only the box scans it starts do.
#include "kal/computer/compscans.h"
#include "kal/computer/scripted.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"

void (*computerShowWorkScreen)() = nullptr;

const UBYTE upgradeScores[COMP_BUILDING_TYPES][3] = {
    {160, 80, 100}, {50, 50, 20}, {140, 40, 30}, {0, 0, 0},     {170, 50, 40}, {50, 0, 0},    {0, 150, 120},
    {30, 120, 110}, {0, 150, 140}, {0, 140, 110}, {40, 0, 0}, {250, 0, 0}, {30, 200, 130}, {0, 0, 0},
};

namespace {

// The text table's name of a building type, 0 to 13; 14, none, names the entry after the last
// type, and 15, the better of a solar collector and a wind generator, the one after that.
const char* buildingName(UBYTE type) {
  const CBYTE* s = type <= COMP_SOLAR_OR_WIND ? strings[139 + type] : nullptr;
  return s ? s : "";
}

const char* crewName(PlSpec* pls) {
  const SLONG crew = pls->crewIDX;
  return crew >= 0 && crew < MAX_CREW ? kal.players[pls->player & 3].theShip.crew[crew].name : "";
}

BBOOL makesPower(UBYTE type) { return type == BCID_SOLAR || type == BCID_WIND || type == BCID_NUCLEAR; }

// An architect of the player was sent to upgrade b and is on it still (or his order waits to be
// sent): his consent is on the building, which stays upgradable while he walks to it, and no second
// architect is sent there. The consent is one flag for the building, however many architects are
// on it: with two on one upgrade, the one who dies on it (his job's end takes the consent back)
// left the other on a building with none, the builders carried no more wood to it, and it stood at
// 80 of its 200 build points for 20,000 turns with its architect on it.
// The consent alone does not tell: a turret's aim is kept in the same record and writes over it
// while the architect walks there, and a second architect was sent to the same turret; so every
// architect of the player on an upgrade of b, or with one ordered, counts too.
BBOOL architectOnUpgrade(Building& b) {
  if (UpgradeOrderQueued(b)) return 1;
  for (PlSpec& a : kal.team[b.player & 3])
    if (a.Valid() && !a.IsDead() && a.SpecClass() == CLASS_ARCHITECT && Computer::OnUpgradeOf(a, b)) return 1;
  if (!b.IsUpgradeOK()) return 0;
  PlSpec* a = b.thingTgt.IsPls();
  return a && a->Valid() && !a->IsDead() && a->ifc.submode == 4 && a->ifc.thingTgt == &b;
}

// 1 while another working building of the player than b stands in for it during its upgrade, which
// takes b off line. A lab under upgrade breeds nothing: upgrading the last one, should its builders
// die before it is done, would leave the player with no lab for good. Any lab will do, whatever its
// base: every builder creature serves the player's nearest building needing work.
// Likewise a generator (solar, wind, fusion): with the last one off line the base has no power,
// its sawmill cuts no more wood for the builders and its labs breed no more builders, so the
// upgrade could never end either. One an architect is sent to upgrade does not count: it goes off
// line too once paid for. Two architects sent in one pass to the player's only two solar
// collectors each saw the other still at work, both went off line, and neither upgrade could end.
BBOOL anotherWorkingOfItsKind(UBYTE player, const Building& b) {
  for (Building& l : kal.buildings[player & 3]) {
    if (&l == &b || !l.Valid() || !l.IsFunctional()) continue;
    if ((b.type == BCID_GENELAB ? l.type == BCID_GENELAB : makesPower(l.type)) && !architectOnUpgrade(l)) return 1;
  }
  return 0;
}

// The first valid power station of the base, in slot order.
Building* firstPowerStation(Computer& c, UBYTE baseNo) { return c.GetBuilding(BCID_POWERSTATION, baseNo); }

}  // namespace

UBYTE BuildPriority::BuildHighestPri(PlSpec* pls) {
  Computer& c = *computer;
  powerNeeded = c.PowerNeeded(c.CurrentBase());
  c.compDebug.location = 4;
  if (c.personality.changingBase) return 1;
  c.compDebug.location = 5;
  if (const UBYTE r = Emergency(pls)) {
    c.compDebug.location = 6;
    return r;
  }
  if (const UBYTE r = Basic(pls)) {
    c.compDebug.location = 7;
    return r;
  }
  BuildingPersonality(pls, SBYTE(c.personality.buildStyle));
  c.compDebug.location = 8;
  return 1;
}

UBYTE BuildPriority::BuildingPersonality(PlSpec*, SBYTE) { return 1; }

// Whether the power steps pass over a power station or generator backed off (its site across the
// water from the architect, or refused). Sought all the same, the search finds the same site on
// every pass, Build backs the type off again and orders nothing, and the step, reported done,
// holds the architect: for a player of one base, whose current base never changes, on every pass
// for good, while the base lacks that power. With more bases the next base's turn comes after
// timeInBase turns and the architect builds there; the step holds him only on this base's turns.
// Passed over there, the choices after it built the base's first buildings away from the base:
// a base with no building yet has no centre of its own, and its first mine was sought from the
// map's corner, its next building beside the first base.
BBOOL BuildPriority::PassesOverBackedOff(UBYTE type) const {
  return computer->CurrentBaseStays() && computer->doNotUpgrade[type] > 0;
}

// An emergency the base cannot build for yet (a goop vat or a solar collector before its power
// station stands, a power station without a mine) is no emergency acted on: reporting it done
// would hold the architect for good, since only the choices after it (finishing a power station
// left a foundation, say) can make that type buildable.
// Nor is one whose type is backed off (doNotUpgrade), as the build choice passes such a type over:
// its site lies across the water from the architect, or was refused. The search finds that site
// again on every pass, Build backs the type off again and orders nothing, and the emergency,
// reported done, left a player of one base with its architect standing idle on every pass for as
// long as the base lacked the power (PassesOverBackedOff).
UBYTE BuildPriority::Emergency(PlSpec* pls) {
  Computer& c = *computer;
  TheBase& tb = kal.players[idx & 3].theBase;
  const UBYTE base = c.CurrentBase();
  const SLONG goop = tb.Goop();
  const auto mayBuild = [&](UBYTE type) { return tb.IsBuildable(type) && !PassesOverBackedOff(type); };
  const BBOOL powerStation = mayBuild(BCID_POWERSTATION);
  if (c.NumOfBuildings(COMP_BUILDING_TYPES, 0) == 0) {
    if (c.buildingInProgress[BCID_MINE]) return 1;
    if (goop > pls->ArchitectBuildCost(BCID_MINE) && Build(pls, BCID_MINE, base) == 1) return 1;
  }
  if (c.mainPowerstation[base < 6 ? base : 0] == COMP_NO_SLOT) {
    if (c.buildingInProgress[BCID_POWERSTATION]) return 1;
    if (powerStation && goop > pls->ArchitectBuildCost(BCID_POWERSTATION)) {
      Build(pls, BCID_POWERSTATION, base);
      return 1;
    }
  }
  if (powerNeeded != 0 && (SLONG(c.PowerOutput(base)) * 10 < SLONG(powerNeeded) * c.personality.pwrWanted ||
                           tb.builtStuff[BCID_POWERSTATION] == 0)) {
    if (c.NumOfBuildings(BCID_POWERSTATION, base) > 0) {
      const BBOOL solar = mayBuild(BCID_SOLAR), wind = mayBuild(BCID_WIND);
      if ((solar || wind) && !c.buildingInProgress[BCID_WIND] && !c.buildingInProgress[BCID_SOLAR] &&
          !c.buildingInProgress[BCID_NUCLEAR]) {
        // Of the two generators, one backed off is left to the other.
        Build(pls, solar && wind ? COMP_SOLAR_OR_WIND : UBYTE(solar ? BCID_SOLAR : BCID_WIND), base);
        return 1;
      }
    } else if (tb.IsBuildable(BCID_POWERSTATION)) {
      if (c.buildingInProgress[BCID_POWERSTATION]) return 1;
      if (powerStation) {
        Build(pls, BCID_POWERSTATION, base);
        return 1;
      }
    }
  }
  if (tb.IsBuildable(BCID_GENELAB) && c.NumOfBuildings(BCID_GENELAB, base) == 0) return 0;
  if (ULONG(goop) > tb.goopCapacity - 50 && !c.buildingInProgress[BCID_GOOPVAT] && tb.IsBuildable(BCID_GOOPVAT)) {
    Build(pls, BCID_GOOPVAT, base);
    return 1;
  }
  return 0;
}

UBYTE BuildPriority::Basic(PlSpec* pls) {
  Computer& c = *computer;
  TheBase& tb = kal.players[idx & 3].theBase;
  const UBYTE base = c.CurrentBase();
  // A power station backed off (its site across the water from the architect, or refused) is
  // passed over here too, as in the emergencies (PassesOverBackedOff).
  if (c.NumOfBuildings(BCID_POWERSTATION, base) <= 1 && !c.buildingInProgress[BCID_POWERSTATION] &&
      tb.IsUpgradable(BCID_POWERSTATION, 1) && !PassesOverBackedOff(BCID_POWERSTATION)) {
    Build(pls, BCID_POWERSTATION, base);
    return 1;
  }
  SLONG bestScore = 0;
  UBYTE chosenType = COMP_BUILDING_TYPES;
  Building* chosen = nullptr;
  SBYTE action = COMP_ACTION_NONE;
  for (UBYTE t = 0; t < COMP_BUILDING_TYPES; ++t) {
    if (!tb.IsBuildable(t) || upgradeScores[t][0] <= bestScore || c.NumOfBuildings(t, base) != 0 ||
        c.buildingInProgress[t] || c.doNotUpgrade[t] > 0)
      continue;
    chosenType = t;
    action = COMP_ACTION_BUILD;
    bestScore = upgradeScores[t][0];
  }
  for (Building& b : kal.buildings[idx & 3]) {
    if (!b.Valid() || b.type >= COMP_BUILDING_TYPES) continue;
    const UBYTE stage = b.stage < 3 ? b.stage : 2;
    SLONG score = -5000;
    // Only a repair the architect can carry out is chosen: one that would send no order (an
    // upgrade waiting on builder creatures) would hide every other choice, the new base included.
    if ((b.IsBusted() || !b.IsBuilt()) && Computer::CanFix(b)) {
      score = 2 * buildScores[b.type][stage];
      if (score > bestScore) chosen = &b, action = COMP_ACTION_FIX;
    }
    if (b.type == BCID_MINE && b.IsMineMinedOut() && !b.IsBeingWrecked()) {
      score = buildScores[b.type][stage];
      if (score > bestScore) chosen = &b, action = COMP_ACTION_WRECK;
    }
    if (b.stage < 2) score = upgradeScores[b.type][b.stage + 1] + c.personality.upgrade;
    // An upgrade is paid for only when its material can come (Computer::UpgradeCanGoOn): paid
    // for without, the building would stand off line for good. Never from the last working gene
    // lab nor from the last working generator, the power of the sawmill that cuts the builders'
    // wood. An upgrade already paid for and left by its architect is taken up again once a
    // builder lives and some wood can come.
    if (b.IsUpgradable() && !architectOnUpgrade(b) && score > bestScore &&
        ((b.type != BCID_GENELAB && !makesPower(b.type)) || !b.IsBuilt() || anotherWorkingOfItsKind(idx, b)) &&
        c.UpgradeCanGoOn(b))
      bestScore = score, chosen = &b, action = COMP_ACTION_UPGRADE;
  }
  switch (action) {
    case COMP_ACTION_BUILD:
      if (chosenType < COMP_BUILDING_TYPES && pls->ArchitectBuildCost(chosenType) <= tb.Goop()) {
        Build(pls, chosenType, base);
        return 1;
      }
      return 0;
    case COMP_ACTION_UPGRADE:
      c.PA_UpgradeBuilding(chosen, pls);
      return 0;
    case COMP_ACTION_FIX:
      c.PA_FixBuilding(chosen, pls);
      return 0;
    case COMP_ACTION_WRECK:
      c.PA_WreckBuilding(chosen, pls);
      return 0;
    default:
      break;
  }
  // Nothing to do here: perhaps a new base.
  if (newBaseThisTurn || c.currentBase >= COMP_MAX_BASES || c.currentBase != c.numberOfBases ||
      c.NumOfBuildings(COMP_BUILDING_TYPES, UBYTE(c.currentBase + 1)) != 0 ||
      c.numberOfBases >= c.personality.idealNoBases)
    return 0;
  compSay("   Looking for new base player %d, building %s, current base %d, action %d, specialist %s\n", int(idx),
          buildingName(chosenType), int(c.currentBase), int(action), crewName(pls));
  if (SeekNewBase()) {
    c.numberOfBases = UBYTE(c.numberOfBases + 1);
    newBaseThisTurn = 1;
  }
  compSay("Checking for base expansion, player %d, turn %ld\n", int(idx), long(control.Turn));
  return 0;
}

BBOOL BuildPriority::SeekNewBase() {
  Computer& c = *computer;
  const XY from = c.NumOfBuildings(COMP_BUILDING_TYPES, 1) > 0 ? c.CenterOfBase(1, COMP_BUILDING_TYPES)
                                                                : kal.players[idx & 3].dropSite;
  NewBaseScan scan(from, ULONG(c.personality.distanceBetweenBases) * 256, idx, c.personality.newBaseLookPoints);
  scan.Do();
  if (scan.foundAThing) {
    c.newBaseLocation = scan.bestLoc;
    return 1;
  }
  c.personality.idealNoBases = c.numberOfBases;
  if (c.CurrentBase() > c.numberOfBases) c.currentBase = 1;
  return 0;
}

UBYTE BuildPriority::Build(PlSpec* pls, UBYTE type, UBYTE baseNo) {
  Computer& c = *computer;
  TheBase& tb = kal.players[idx & 3].theBase;
  UBYTE working = type;
  if (type == COMP_SOLAR_OR_WIND) {
    const BBOOL solar = tb.IsBuildable(BCID_SOLAR), wind = tb.IsBuildable(BCID_WIND);
    if (solar && wind)
      working = FindBestLoc(COMP_SOLAR_OR_WIND, baseNo).type;
    else if (solar)
      type = working = BCID_SOLAR;
    else if (wind)
      type = working = BCID_WIND;
    else
      return 0;
  }
  if (working == COMP_BUILDING_TYPES) return 0;
  // A type the player cannot build yet is sought and ordered all the same: the order check refuses
  // it on every machine alike, and the architect is done for this pass. The callers ask for such a
  // type only where the base may build it (the emergencies, the best missing type) or once a pass
  // (a second power station), so no caller asks again and again within one pass.
  c.compDebug.location = 10;
  BestBuilding bb = FindBestLoc(type, baseNo);
  if (bb.type == BCID_MINE && c.NumOfBuildings(COMP_BUILDING_TYPES, 0) > 0) {
    MineralScan m(bb.loc, 1024);
    m.Do();
    if (m.minerals < 200) {
      bb.type = COMP_BUILDING_TYPES;
      c.doNotUpgrade[BCID_MINE] = 5000;
    }
  }
  if (bb.type >= COMP_BUILDING_TYPES) return 0;
  if (pls->ArchitectBuildCost(bb.type) > tb.Goop()) return 0;
  if (bb.loc.IsFoundationSiteWrong(foundationSizes[bb.type], bb.type)) {
    compSay("WARNING!!!\n   The foundation site for %s is wrong.\nWARNING!!!\n", buildingName(bb.type));
    // The search would find the same site on the next pass: the type is held off as after a
    // search that finds nothing, so that the architect takes the next duty.
    c.doNotUpgrade[bb.type] = COMP_SITE_BACK_OFF;
    return 1;
  }
  // A site across the water from the architect is held off in the same way: sent there, he walked
  // his island's shore until his walk gave up, some 7,000 turns on, and was sent to the same site
  // again, building nothing else meanwhile (a base's search reaches over a strait).
  if (!CompCanWalkTo(*pls, bb.loc)) {
    c.doNotUpgrade[bb.type] = COMP_SITE_BACK_OFF;
    return 1;
  }
  c.PA_BuilderBuild(pls, bb.loc, bb.type, baseNo, 1);
  return 1;
}

BestBuilding BuildPriority::FindBestLoc(UBYTE building, UBYTE baseNo) {
  Computer& c = *computer;
  Player& me = kal.players[idx & 3];
  BestBuilding result;
  result.type = building;
  ULONG range = 2304;
  XY point;
  const BBOOL baseHasBuildings = c.NumOfBuildings(COMP_BUILDING_TYPES, baseNo) > 0;
  switch (building) {
    case BCID_POWERSTATION:
      if (baseNo != 1) {
        point = baseHasBuildings              ? c.CenterOfBase(baseNo, COMP_BUILDING_TYPES)
                : me.theBase.numBuildings == 0 ? me.dropSite
                                               : c.newBaseLocation;
      } else if (baseHasBuildings) {
        point = c.CenterOfBase(1, COMP_BUILDING_TYPES);
        range = 1536;
      } else {
        point = me.dropSite;
        range = 2560;
      }
      break;
    case BCID_SHIELD:
      if (Building* ps = firstPowerStation(c, baseNo))
        point = ps->loc;
      else
        point = c.CenterOfBase(baseNo, COMP_BUILDING_TYPES);
      break;
    case BCID_MINE: {
      const UBYTE main = baseNo < 6 ? c.mainPowerstation[baseNo] : COMP_NO_SLOT;
      if (me.theBase.numBuildings == 0) {
        point = me.dropSite;
        range = 3584;
      } else if (main < COMP_NO_SLOT && kal.buildings[idx & 3][main].Valid()) {
        point = kal.buildings[idx & 3][main].loc;
        range = kal.buildings[idx & 3][main].PowerStationRange();
      } else {
        point = c.CenterOfBase(baseNo, COMP_BUILDING_TYPES);
      }
      break;
    }
    default:
      if (Building* ps = firstPowerStation(c, baseNo)) {
        point = ps->loc;
        range = ps->PowerStationRange();
      } else if (baseHasBuildings) {
        point = c.CenterOfBase(baseNo, COMP_BUILDING_TYPES);
      } else {
        SeekNewBase();
        point = c.newBaseLocation;
      }
      break;
  }
  for (int attempt = 0; attempt < 11; ++attempt, range += 512) {
    XY at = point;
    BBOOL found = 0;
    XY site;
    switch (building) {
      case BCID_POWERSTATION: {
        const UBYTE f = foundationSizes[BCID_POWERSTATION];
        if (point == c.CenterOfBase(baseNo, COMP_BUILDING_TYPES)) {
          compSay("Scanning for pwrstation in subbase with buildings.\nbase: %d\tplayer: %d\n", int(baseNo), int(idx));
          SatisfyBuildings s(point, range, f, c.NumOfBuildings(COMP_BUILDING_TYPES, baseNo), idx);
          s.Do();
          if (s.foundAThing) {
            compSay("Found a building to power.\n");
            found = 1, site = s.bestPos;
          }
        } else {
          if (point == c.newBaseLocation) compSay("same as newBaseLocation. ");
          PowerStationScan s(point, range, f, idx);
          s.Do();
          compSay("pwrScan player %d, range %d, base %d Turn %d\n", int(idx), int(range / 256), int(c.CurrentBase()),
                  int(control.Turn));
          if (s.foundAThing) {
            compSay("pwrScan found a thing.\n");
            found = 1, site = s.bestPos;
          }
        }
        break;
      }
      case COMP_SOLAR_OR_WIND: {
        PowerScan s(point.FoundationSiteAt(foundationSizes[BCID_WIND]), range, idx);
        s.Do();
        if (computerShowWorkScreen) computerShowWorkScreen();
        if (s.foundAThing) found = 1, site = s.bestPos, result.type = s.bestType;
        break;
      }
      case BCID_WIND: {
        FindHighestBuildingSite s(point, range, foundationSizes[BCID_WIND]);
        s.Do();
        if (s.foundAThing) found = 1, site = s.bestPos;
        break;
      }
      case BCID_SOLAR:
      case BCID_SHIELD: {
        NearestBuildingSite s(point, range, 0, foundationSizes[building], COMP_BUILDING_TYPES);
        s.Do();
        if (s.foundAThing) found = 1, site = s.bestPos;
        break;
      }
      case BCID_MINE: {
        MineScan s(point.FoundationSiteAt(foundationSizes[BCID_MINE]), range, foundationSizes[BCID_MINE]);
        s.Do();
        if (s.foundAThing) found = 1, site = s.bestPos;
        break;
      }
      case BCID_FARM:
      case BCID_SAWMILL: {
        const UBYTE partner = building == BCID_FARM ? UBYTE(BCID_SAWMILL) : UBYTE(BCID_FARM);
        if (Building* p = c.GetBuilding(partner, baseNo)) {
          at = p->loc;
          point = at;
          NearestPoweredBuildingSite s(at, range, foundationSizes[building], idx);
          s.Do();
          if (s.foundAThing) found = 1, site = s.bestPos;
        } else {
          BestForestScan s(at, range, foundationSizes[building], idx, building == BCID_FARM ? 1 : 0);
          s.Do();
          if (s.foundAThing) found = 1, site = s.bestPos;
        }
        break;
      }
      case BCID_LAUNCHER: {
        NearestBuildingSite s(point, range, 1024, foundationSizes[BCID_LAUNCHER], BCID_LAUNCHER);
        s.Do();
        if (s.foundAThing) found = 1, site = s.bestPos;
        break;
      }
      default: {
        const UBYTE f = building < COMP_BUILDING_TYPES ? foundationSizes[building] : 1;
        NearestBuildingSite s(point, range, 1024, f, COMP_BUILDING_TYPES);
        s.Do();
        if (s.foundAThing) found = 1, site = s.bestPos;
        break;
      }
    }
    if (found) {
      result.loc = site;
      return result;
    }
  }
  if (building < COMP_BUILDING_TYPES) c.doNotUpgrade[building] = COMP_SITE_BACK_OFF;
  compSay("player %d's %s has been through the best location loop more than 10 times... Turn %ld\n", int(idx),
          buildingName(building), long(control.Turn));
  result.loc = me.dropSite;
  result.type = COMP_BUILDING_TYPES;
  return result;
}
