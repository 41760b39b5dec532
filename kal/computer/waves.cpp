// Which guard point a free creature joins, the attack waves that fill the attack point on player 0
// with fighters, the scoring points that follow the Ethereal zones, and the creature upkeep.
#include "kal/computer/computer.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/sim/species.h"

namespace {

const char* const zType[] = {"BIOMASS", "DINO", "CRAB", "FROG", "BIRD", "MULE", "TEMPLE", "MAX_ZONETYPES"};
const char* const gPTypes[] = {"ATTACK", "STAGE", "DEFEND", "BREED", "WORK", "SCORE", "MONOLITH", "MAX_TYPES"};

const char* zoneName(UBYTE type) { return type >= 7 && type <= 13 ? zType[type - 7] : zType[7]; }

}  // namespace

BBOOL GuardPoint::IsCreatureRightType(Creature& c) const {
  const SWORD n = SWORD(&c - kal.creatures);
  const ::Gene& gene = c.Gene();
  switch (type) {
    case GPOINT_ATTACK:
    case GPOINT_DEFEND:
      return n >= 0 && n < MAX_CREATURES && creatureInfo[n].Job() == C_JOB_FIGHT;
    case GPOINT_STAGE:
    case GPOINT_BREED:
      return 1;
    case GPOINT_WORK:
      return gene.IsBasicInGene(CRB_MULE) || gene.IsBasicInGene(CRB_CRAB);
    case GPOINT_SCORE: {
      // A scoring point without a zone (a level's item names none) suits no creature.
      const EtherealZone* z = EZone();
      const UBYTE zt = z ? z->type : 0;
      if (zt < STUFF_EZBIOMASS || zt > STUFF_EZTEMPLE) {
        compSay("Checking creature type for a guard point that has not got a valid zoneType.\n player %d, gp %d, gp "
                "type: %s (%d).\n",
                int(player), int(pointNo), gPTypes[type], int(type));
        return 0;
      }
      if (zt == STUFF_EZBIOMASS) return 1;
      if (zt == STUFF_EZTEMPLE) return 0;
      return gene.IsBasicInGene(UBYTE(zt - STUFF_EZDINO + CRB_DINO));
    }
    case GPOINT_MONOLITH:
      return !c.IsSpecial();
    default:
      return 1;
  }
}

BBOOL Computer::AssignCreatureToGuardPoint(SWORD crNo, SBYTE skipThisPoint) {
  if (crNo < 0 || crNo >= MAX_CREATURES) return 0;
  CreatureInfo& info = creatureInfo[crNo];
  if (info.guardPoint >= 0 && info.guardPoint < COMP_GUARD_POINTS) {
    if (gPoints[info.guardPoint].Valid()) return 0;
    compSay("WARNING: creature %d player %d, belongs to point %d which is not valid.\n", int(crNo), int(idx),
            int(info.guardPoint));
  }
  SLONG best = -10000;
  SBYTE chosen = -1;
  for (SBYTE p = 0; p < COMP_GUARD_POINTS; ++p) {
    GuardPoint& gp = gPoints[p];
    if (!gp.Valid() || gp.flags.Has(GPointFlags::POINT_CLOSED) || p == skipThisPoint) continue;
    if (gp.type == GPOINT_ATTACK && gp.creaturesHere >= personality.creaturesPerGuardPoint) continue;
    if (!gp.IsCreatureRightType(kal.creatures[crNo])) continue;
    const SLONG value = gp.importance - 5 * gp.creaturesHere;
    if (value > best) best = value, chosen = p;
  }
  if (chosen < 0) return 0;
  gPoints[chosen].AddCreature(crNo);
  compSay("Best point is %d.\n", int(chosen));
  return 1;
}

void Computer::LaunchWave(UBYTE player) {
  if (player == idx || player >= NO_PLAYERS || !gPoints[player].Valid()) return;
  GuardPoint& attack = gPoints[player];
  if (TimeUntilAttack() != 0) {
    attack.flags.bits |= GPointFlags::POINT_CLOSED;
    return;
  }
  attack.flags.bits &= UBYTE(~GPointFlags::POINT_CLOSED);
  for (SWORD c = 0; c < MAX_CREATURES && attack.creaturesHere != personality.creaturesPerGuardPoint; ++c) {
    const CreatureInfo& info = creatureInfo[c];
    if (kal.creatures[c].player != idx || info.Job() != C_JOB_FIGHT) continue;
    if (info.guardPoint < 0 || info.guardPoint >= COMP_GUARD_POINTS) continue;
    GuardPoint& from = gPoints[info.guardPoint];
    if (!from.Valid() || from.type == GPOINT_ATTACK || from.type == GPOINT_DEFEND) continue;
    from.RemoveCreature(c);
    attack.AddCreature(c);
  }
  attack.flags.bits |= GPointFlags::POINT_CLOSED;
  lastAttackLaunched = computerTurn;
}

void Computer::CheckEZones() {
  const EtherealZoneHandler& h = kal.ezHandler;
  if (eZonesDone == SBYTE(h.zonesDone)) return;
  compSay("The amount of zones done has changed from %d to %d.\n", int(eZonesDone), int(h.zonesDone));
  eZonesDone = SBYTE(h.zonesDone);
  UBYTE status[MAX_EZONES] = {};
  for (UBYTE p = 0; p < COMP_GUARD_POINTS; ++p) {
    const GuardPoint& gp = gPoints[p];
    if (gp.type != GPOINT_SCORE || gp.ZoneNumber() < 0 || gp.ZoneNumber() >= MAX_EZONES) continue;
    status[gp.ZoneNumber()] = UBYTE(status[gp.ZoneNumber()] | 1 | (p << 2));
  }
  const SLONG zones = h.numZones < MAX_EZONES ? h.numZones : MAX_EZONES;
  for (SLONG z = 0; z < zones; ++z)
    if (h.eZones[z].IsActive()) status[z] |= 2;
  for (SLONG z = 0; z < zones; ++z) {
    const EtherealZone& zone = h.eZones[z];
    if ((status[z] & 3) == 2) {
      XY at = zone.loc;
      AssignGuardPointToBase(1, at, GPOINT_SCORE, SBYTE(z));
      compSay("Making new guardpoint for %s zone number %d.\n", zoneName(zone.type), int(z));
    } else if ((status[z] & 3) == 1) {
      const UBYTE p = UBYTE(status[z] >> 2);
      gPoints[p].ShutDownPoint();
      compSay("Shutting down gPoint %d. Was %s zone no %d.\n", int(p), zoneName(zone.type), int(z));
    }
  }
}

void Computer::UpdateCreatures() {
  for (SWORD c = 0; c < MAX_CREATURES; ++c) {
    Creature& cr = kal.creatures[c];
    if (!cr.Valid() || cr.IsDead() || cr.player != idx || !cr.CanGetOrders()) continue;
    CreatureInfo& info = creatureInfo[c];
    if (info.guardPoint < 0) AssignCreatureToGuardPoint(c);
    // Also for one that has just joined a point: a record keeps the mark through its creature's
    // death, and the next creature of the slot would not be sent back to its point until cleared.
    if (info.MovingToPoint() && cr.state != CR_MOVING) info.SetMovingToPoint(0);
    // A creature under a player order takes no job, and a patrol order has no end of its own: a
    // worker or builder ordered back to its point (or born of a parent that was, whose order it
    // takes) would stand guard for good. Once the order's walk is over it is switched off, as the
    // creature pad's switch does, and the creature goes back to work. Fighters keep theirs.
    if (cr.cua == CRU_PATROL && !(cr.flags & CRF_PLAYER_ACTIVE) &&
        (info.Job() == C_JOB_WORK || info.Job() == C_JOB_BUILD))
      PA_ReleaseCreature(UWORD(c));
  }
}
