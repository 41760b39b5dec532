// The packet-action handlers of the players and the check in front of them. Every handler runs
// inside the lockstep turn on every machine alike: it reads only the packet, the shared state and
// the synchronised generator, and what concerns only this machine (sounds, pads, screens, traces)
// is guarded by localPlayer.
#include "kal/sim/handlers.h"
#include "kal/state/screenhooks.h"

#include <cstdio>

#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/core/seats.h"
#include "kal/sim/species.h"
#include "kal/world/gridtile.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"
#include "NETWORK2/DOS/lqnetwork.h"

namespace {

constexpr SLONG TEAM_SLOTS = NO_PLAYERS * MAX_TEAM;
constexpr SLONG BUILDING_SLOTS = NO_PLAYERS * MAX_BUILDINGS;
constexpr UBYTE CHEAT_COUNT = 11;
constexpr UBYTE PLANT_SPECIES = 12;
constexpr UBYTE HERD_MODES = 3;

UBYTE hi(SWORD v) { return UBYTE(UWORD(v) >> 8); }
UBYTE lo(SWORD v) { return UBYTE(v & 0xFF); }

PlSpec* teamAt(SLONG flat) { return flat >= 0 && flat < TEAM_SLOTS ? &kal.team[0][0] + flat : nullptr; }
Building* buildingAt(SLONG flat) {
  return flat >= 0 && flat < BUILDING_SLOTS ? &kal.buildings[0][0] + flat : nullptr;
}
Creature* creatureAt(SLONG i) { return i >= 0 && i < MAX_CREATURES ? &kal.creatures[i] : nullptr; }
Thing* thingAt(SLONG index, UBYTE type) {
  ThingIDX h;
  h.idx = SWORD(index);
  h.ttype = ThingType(type);
  Thing* t = &h;
  return t && t->Valid() && t->ttype == type ? t : nullptr;
}

// A specialist of the sender's landing team, on the planet.
PlSpec* ownLandedSpecialist(UBYTE sender, SLONG flat) {
  PlSpec* s = teamAt(flat);
  if (!s || flat / MAX_TEAM != sender || !s->Valid() || !(s->flags & PLSF_ON_PLANET)) return nullptr;
  if (kal.players[sender].GetNum(s) < 0) return nullptr;
  if (s->crewIDX < 0 || s->crewIDX >= MAX_CREW) return nullptr;
  return s;
}
Building* ownBuilding(UBYTE sender, SLONG flat) {
  Building* b = buildingAt(flat);
  return b && flat / MAX_BUILDINGS == sender && b->Valid() && b->type < MAX_BUILDINGTYPES ? b : nullptr;
}
Creature* ownCreature(UBYTE sender, SLONG i) {
  Creature* c = creatureAt(i);
  return c && c->Valid() && c->player == sender && c->species < MAX_CSPECIES ? c : nullptr;
}
BBOOL isOwnFunctionalLauncher(UBYTE sender, SLONG flat) {
  Building* b = ownBuilding(sender, flat);
  return b && b->type == BCID_LAUNCHER && b->IsFunctional();
}

// The crew slot's landing-team specialist, or null.
PlSpec* teamMemberOfCrew(UBYTE sender, SLONG crewNum) {
  for (PlSpec& s : kal.team[sender])
    if (s.Valid() && s.crewIDX == crewNum) return &s;
  return nullptr;
}

// The things the pointer offers a scientist or a shepherd: any creature to study or shoot at; an
// own creature or another own specialist to heal.
BBOOL thingToStudyHealOrShoot(UBYTE sender, const Packet& p, BBOOL heal) {
  if (p.A != TT_CREATURE && p.A != TT_PLS) return 0;
  Thing* t = thingAt(p.Z, UBYTE(p.A));
  if (!t) return 0;
  if (!heal) return t->ttype == TT_CREATURE;
  if (t->player != sender) return 0;
  return t->ttype == TT_CREATURE || (t->ttype == TT_PLS && p.Z != p.X);
}

BBOOL specialActionLegal(UBYTE sender, const Packet& p) {
  PlSpec* s = ownLandedSpecialist(sender, p.X);
  if (!s) return 0;
  const UBYTE cls = s->SpecClass();
  const UBYTE submode = hi(p.Y);
  if (submode == PLSOM_LIFTOFF) return isOwnFunctionalLauncher(sender, hi(p.Z));
  TheBase& base = kal.players[sender].theBase;
  switch (cls) {
    case CLASS_ARCHITECT:
      if (submode == 0) {
        if (hi(p.Z) == MAX_BUILDINGTYPES) return ownBuilding(sender, lo(p.Z)) != nullptr;  // repair
        return hi(p.Z) < MAX_BUILDINGTYPES && base.IsBuildable(hi(p.Z));
      }
      if (submode == 1) {
        Building* b = buildingAt(hi(p.Z));
        return b && b->Valid() && b->type < MAX_BUILDINGTYPES && !b->IsBeingWrecked();
      }
      if (submode == 4) return ownBuilding(sender, hi(p.Z)) != nullptr;
      return 0;
    case CLASS_FARMER:
      if (submode == 1)
        return hi(p.Z) < PLANT_SPECIES && kal.players[sender].grid.CanPlantThisSpecies(hi(p.Z));
      return submode == 0 || submode == 2;
    case CLASS_SCIENTIST:
      if (submode > 1) return 0;
      return thingToStudyHealOrShoot(sender, p, submode == 1);
    case CLASS_SHEPHERD:
      if (submode == 0) return lo(p.Z) < HERD_MODES;
      if (submode > 2) return 0;
      return thingToStudyHealOrShoot(sender, p, 0);
    default: return 0;
  }
}

}  // namespace

namespace {

// The check of a packet; `person` is clear for a computer player's own order, which breeds any
// species its research allows, discovered by its player or not.
BBOOL packetIsLegal(UBYTE sender, const Packet& p, BBOOL person) {
  // The statistics screen shows only on a machine whose player is out of the game, and that
  // machine has left the session: from a player still in the game the order is never honest.
  if (p.Action == PA_LEAVE_STAT_SCREEN) return sender < NO_PLAYERS && !kal.players[sender].Valid();
  if (sender >= NO_PLAYERS || !kal.players[sender].Valid()) return 0;
  Player& pl = kal.players[sender];
  switch (p.Action) {
    case PA_MOVE_TO: {
      PlSpec* s = ownLandedSpecialist(sender, p.Z);
      return s && s->IsActionAbortable();
    }
    case PA_ABORT_MOVE:
      return p.X >= 0 && p.X < MAX_TEAM && ownLandedSpecialist(sender, sender * MAX_TEAM + p.X) != nullptr;
    case PA_IFC_GO:
    case PA_IFC_MOVE_GO: return specialActionLegal(sender, p);
    case PA_ADD_TEAM_MEMBER:
      return p.X >= 0 && p.X < MAX_CREW && pl.theShip.crew[p.X].Valid() && !pl.theShip.crew[p.X].IsOnTeam() &&
             pl.theShip.crew[p.X].race < MAX_RACES && pl.theShip.crew[p.X].specClass < MAX_CLASSES &&
             pl.teamNum < MAX_TEAM && !teamMemberOfCrew(sender, p.X);
    case PA_REMOVE_TEAM_MEMBER: {
      if (p.X < 0 || p.X >= MAX_CREW || !pl.theShip.crew[p.X].Valid()) return 0;
      PlSpec* s = teamMemberOfCrew(sender, p.X);
      return s && pl.GetNum(s) >= 0 && !(s->flags & (PLSF_ON_PLANET | PLSF_WAITING_ROCKET));
    }
    case PA_SET_DROP_ZONE: return 1;
    case PA_LANDING:
      if (p.X == 0) return 1;
      return !pl.theShip.rocket.Valid() && (p.Y == -1 || isOwnFunctionalLauncher(sender, p.Y));
    case PA_CREATE_A_CREATURE: {
      if (p.X < 0 || p.X >= MAX_CSPECIES) return 0;
      const UBYTE species = UBYTE(p.X);
      Building* lab = ownBuilding(sender, p.Y);
      return lab && lab->type == BCID_GENELAB && lab->IsFunctional() && !lab->IsGenelabBusy() &&
             lab->CanMakeSpeciesInGenelab(species) && lab->stage <= 2 && (!person || pl.grid.IsDiscovered(species)) &&
             pl.grid.aGrid[species] != 0 && pl.theBase.Goop() >= aSpecies[species].costInGoop;
    }
    // An even seed leaves the generator fixed or on a short cycle.
    case PA_RANDOM_SEED: return (p.X & 1) != 0;
    // Developer commands change the shared world; a network game refuses them on every machine.
    case PA_CHEAT: return !runFlags.Network && p.X >= 0 && p.X < CHEAT_COUNT;
    case PA_SET_SENTINEL_ZONE: return ownCreature(sender, p.X) != nullptr;
    case PA_GROUP: return p.A >= 0 && p.A <= MAX_IN_GROUP;
    case PA_UPGRADE_BUILDING: {
      Building* b = ownBuilding(sender, p.X);
      return b && b->IsBuilt() && !b->IsBeingUpgraded() && b->stage < 2 &&
             pl.theBase.IsUpgradable(b->type, UBYTE(b->stage + 1));
    }
    case PA_ACTIVATE_BUILDING: return ownBuilding(sender, p.X) != nullptr;
    case PA_IFC_ABORT_SPECIAL: {
      PlSpec* s = ownLandedSpecialist(sender, p.X);
      return s && s->IsActionAbortable() && !(s->mode >= PLSM_CARRIED && s->mode <= PLSM_STUNNED);
    }
    case PA_SET_SHEPHERD_THING:
      if (!ownCreature(sender, p.X) || lo(p.A) >= MAX_CRU) return 0;
      // A thing of no type clears the order; any other must name a live creature, plant,
      // specialist or building, the things a creature's order can be about.
      if (lo(p.Y) == TT_INVALID) return 1;
      if (lo(p.Y) != TT_CREATURE && lo(p.Y) != TT_PLANT && lo(p.Y) != TT_PLS && lo(p.Y) != TT_BUILDING) return 0;
      return thingAt(p.Z, lo(p.Y)) != nullptr;
    case PA_SET_SHIELD_MODE: {
      Building* b = ownBuilding(sender, p.X);
      return b && b->type == BCID_SHIELD;
    }
    case PA_CREATURE_ACTION: return ownCreature(sender, p.X) != nullptr;
    // The custom screen's session orders, taken only while the session is being set up (from
    // entering it to the host's start order): a join from a player not yet seated, a leave from
    // one who is. In play a leave would stop a machine's turns on the others and drop a player
    // who never left from the count.
    case PA_JOINSESSION: return sessionSeats.open && !sessionSeats.Has(sender);
    case PA_LEAVESESSION: return sessionSeats.open && sessionSeats.Has(sender);
    // The level of the session being set up is its host's choice alone: a joiner's level order
    // would change the level on every machine and the host's Go would start the joiner's.
    case PA_SETUPSTUFF: return sessionSeats.IsHost(sender);
    case PA_SESSIONINFOREQUEST: return p.X == 0 && SLONG(sender) != LqNetworkHostPlayerNumber();
    // Only a player who has reached the level's goal claims the level.
    case PA_WIN_LEVEL: return pl.wonLevel != 0;
    default: return 0;
  }
}

void runHandler(UBYTE sender, Packet& p) {
  Player& pl = kal.players[sender];
  switch (p.Action) {
    case PA_MOVE_TO: pl.pPA_MOVE_TO(&p); break;
    case PA_ABORT_MOVE: pl.pPA_ABORT_MOVE(&p); break;
    case PA_IFC_GO: pl.pPA_IFC_GO(&p); break;
    case PA_ADD_TEAM_MEMBER: pl.pPA_ADD_TEAM_MEMBER(&p); break;
    case PA_REMOVE_TEAM_MEMBER: pl.pPA_REMOVE_TEAM_MEMBER(&p); break;
    case PA_SET_DROP_ZONE: pl.pPA_SET_DROP_ZONE(&p); break;
    case PA_LANDING: pl.pPA_LANDING(&p); break;
    case PA_CREATE_A_CREATURE: pl.pPA_CREATE_A_CREATURE(&p); break;
    case PA_RANDOM_SEED: pl.pPA_RANDOM_SEED(&p); break;
    case PA_CHEAT: pl.pPA_CHEAT(&p); break;
    case PA_IFC_MOVE_GO: pl.pPA_IFC_MOVE_GO(&p); break;
    case PA_SET_SENTINEL_ZONE: pl.pPA_SET_SENTINEL_ZONE(&p); break;
    case PA_GROUP: pl.pPA_GROUP(&p); break;
    case PA_UPGRADE_BUILDING: pl.pPA_UPGRADE_BUILDING(&p); break;
    case PA_ACTIVATE_BUILDING: pl.pPA_ACTIVATE_BUILDING(&p); break;
    case PA_IFC_ABORT_SPECIAL: pl.pPA_IFC_ABORT_SPECIAL(&p); break;
    case PA_SET_SHEPHERD_THING: pl.pPA_SET_SHEPHERD_THING(&p); break;
    case PA_SET_SHIELD_MODE: pl.pPA_SET_SHIELD_MODE(&p); break;
    case PA_CREATURE_ACTION: pl.pPA_CREATURE_ACTION(&p); break;
    case PA_JOINSESSION: pl.pPA_JOINSESSION(&p); break;
    case PA_SETUPSTUFF: pl.pPA_SETUPSTUFF(&p); break;
    case PA_SESSIONINFOREQUEST: pl.pPA_SESSIONINFOREQUEST(&p); break;
    case PA_LEAVE_STAT_SCREEN: pl.pPA_LEAVE_STAT_SCREEN(&p); break;
    case PA_WIN_LEVEL: pl.pPA_WIN_LEVEL(&p); break;
    default: break;
  }
}

}  // namespace

BBOOL PacketIsLegal(UBYTE sender, const Packet& p) { return packetIsLegal(sender, p, 1); }

void ExecutePlayerPacket(UBYTE sender, Packet& p) {
  if (PacketIsLegal(sender, p)) runHandler(sender, p);
}

void ExecuteComputerOrder(UBYTE sender, Packet& p) {
  if (packetIsLegal(sender, p, 0)) runHandler(sender, p);
}

// ---- specialists ---------------------------------------------------------------------------------

void Player::pPA_MOVE_TO(Packet* p) {
  PlSpec* s = teamAt(p->Z);
  if (!s || !s->IsActionAbortable()) return;
  s->newMode |= PLSN_MOVE;
  s->playerTgt = XY(p->X, p->Y);
  s->SetupMoveToTgt(s->playerTgt);
  if (s->ifc.go || (s->newMode & PLSN_SPECIAL)) {
    s->newMode = SBYTE(s->newMode & ~PLSN_SPECIAL);
    s->AbortSpecial(1);
  }
}

void Player::pPA_ABORT_MOVE(Packet* p) {
  PlSpec& s = kal.team[idx][p->X];
  s.ifcGo = SBYTE(s.ifcGo & ~PLSN_MOVE);
}

// The steps shared by both special-action orders, up to the job record.
static void takeSpecialAction(PlSpec& s, const Packet& p, BBOOL withMove) {
  s.newMode |= PLSN_SPECIAL;
  if (s.ifc.go) s.AbortSpecial(1);
  s.ifc.submode = SBYTE(hi(p.Y));
  const UBYTE cls = s.SpecClass();
  ULONG aux, aux1;
  if (s.ifc.submode == PLSOM_LIFTOFF || cls == CLASS_ARCHITECT || cls == CLASS_FARMER ||
      (cls == CLASS_SHEPHERD && s.ifc.submode == 0)) {
    aux = hi(p.Z);
    aux1 = lo(p.Z);
  } else {
    aux = ULONG(UWORD(p.Z));
    aux1 = ULONG(UWORD(p.A));
  }
  if (withMove) {
    s.playerTgt = s.loc.FindFirstUnobstructedXY(XY(p.A, p.B), s.impassableBits, &s, nullptr);
    s.SetupMoveToTgt(s.playerTgt);
    s.newMode |= PLSN_MOVE;
    s.ifcGo |= PLSN_MOVE;
    s.moveMode = PLSOM_MOVETOHEX;
  }
  s.StartAction(UBYTE(p.Y), aux, aux1);
  s.ifc.go = 1;
}

void Player::pPA_IFC_GO(Packet* p) {
  PlSpec& s = *teamAt(p->X);
  takeSpecialAction(s, *p, 0);
  if (s.mode == PLSM_WALKING) s.InterruptMove();
}

void Player::pPA_IFC_MOVE_GO(Packet* p) {
  PlSpec& s = *teamAt(p->X);
  takeSpecialAction(s, *p, 1);
  s.newMode |= PLSN_SPECIAL;
}

void Player::pPA_IFC_ABORT_SPECIAL(Packet* p) {
  PlSpec& s = *teamAt(p->X);
  s.newMode = SBYTE(s.newMode & ~PLSN_SPECIAL);
  s.AbortSpecial(1);
  s.mode = PLSM_WAITING;
  s.pixCount = 0;
}

// ---- the team and the landing --------------------------------------------------------------------

void Player::pPA_ADD_TEAM_MEMBER(Packet* p) { AddTeamMember(p->X); }
void Player::pPA_REMOVE_TEAM_MEMBER(Packet* p) { RemoveTeamMember(p->X, 1); }
void Player::pPA_SET_DROP_ZONE(Packet* p) { dropSite = XY(p->X, p->Y); }

void Player::pPA_LANDING(Packet* p) {
  if (p->X)
    PrepTeamForPlanetside(p->Y);
  else
    ClearTeamNotOnPlanet();
}

// ---- the base ------------------------------------------------------------------------------------

void Player::pPA_CREATE_A_CREATURE(Packet* p) {
  Building& lab = *buildingAt(p->Y);
  const SLONG cost = aSpecies[p->X].costInGoop;
  const UBYTE st = lab.stage;
  lab.geneComplete = cost >> st;
  lab.angle = SWORD(cost >> st);  // origGeneComplete
  lab.SpeciMake() = UBYTE(p->X);
  theBase.goop -= cost & ((1 << st) - 1);
}

void Player::pPA_UPGRADE_BUILDING(Packet* p) { buildingAt(p->X)->UserUpgrade(); }

void Player::pPA_ACTIVATE_BUILDING(Packet* p) {
  Building& b = *buildingAt(p->X);
  if (p->A) {
    if (b.type == BCID_TURRET) {
      b.geneComplete = SLONG(UWORD(p->Y)) | (SLONG(UWORD(p->Z)) << 16);  // target
      b.mode = 2;
    }
    return;
  }
  const ULONG pitch = ULONG(115 - 15 * foundationSizes[b.type]);
  if (b.IsDisabled()) {
    b.Sound(S_POWERON, 2, 0, 127, pitch);
    b.ClearDisabled();
  } else {
    b.Sound(S_POWEROFF, 2, 0, 127, pitch);
    b.SetDisabled();
  }
}

void Player::pPA_SET_SHIELD_MODE(Packet* p) {
  Building& b = *buildingAt(p->X);
  const BBOOL wantOn = lo(p->Y) != 0;
  if (wantOn != !b.IsDisabled()) {
    if (wantOn) {
      b.ClearDisabled();
      if (b.IsPowered())
        for (int k = 0; k < 2; ++k) Event::Create(EV_SHIELDARCUP, b.loc, b.player, &b);
    } else {
      b.SetDisabled();
      if (b.IsPowered())
        for (int k = 0; k < 2; ++k) Event::Create(EV_SHIELDARCDOWN, b.loc, b.player, &b);
    }
  }
  b.mode = lo(p->Z);
}

// ---- creatures -----------------------------------------------------------------------------------

void Player::pPA_SET_SENTINEL_ZONE(Packet* p) {
  Creature& c = kal.creatures[p->X];
  if (!c.CanGetOrders()) return;
  if (idx == localPlayer) c.SoundYesSample();
  c.SetPlayerMoveTo(XY(p->Y, p->Z));
}

void Player::pPA_SET_SHEPHERD_THING(Packet* p) {
  Creature& c = kal.creatures[p->X];
  if (!c.CanGetOrders()) return;
  Thing* t = lo(p->Y) == TT_INVALID ? nullptr : thingAt(p->Z, lo(p->Y));
  if (!t) {
    c.ClearPlayerActive();
    return;
  }
  const UBYTE action = lo(p->A);
  auto ack = [&] {
    c.SetTurf(t->loc);
    c.SetMemory(t->loc);
    if (idx == localPlayer) c.SoundYesSample();
  };
  switch (action) {
    case CRU_ATTACK:
      c.SetPlayerActive(CRU_ATTACK);
      if (c.SetHunting(t))
        ack();
      else
        c.ClearPlayerActive();
      break;
    case CRU_BURN:
      c.SetPlayerActive(CRU_BURN);
      c.SetHunting(t, 1);
      ack();
      break;
    case CRU_PICKUP:
      // Only movers of the creature's own side are carried, as the order interpreter offers.
      if ((t->ttype != TT_CREATURE && t->ttype != TT_PLS) || t->player != c.player) return;
      c.SetPlayerActive(CRU_PICKUP);
      c.StartPickupThing(static_cast<MovingThing*>(t));
      ack();
      break;
    default:
      if (!c.SetWorkingOn(t)) return;
      ack();
      c.SetPlayerActive(action);
      break;
  }
}

void Player::pPA_CREATURE_ACTION(Packet* p) {
  Creature& c = kal.creatures[p->X];
  if (p->Y != 0 || !c.IsPlayerActive()) return;
  c.ClearPlayerActive();
  if (idx == localPlayer && screenHooks.creatureOrderShown) screenHooks.creatureOrderShown(&c, 0);
}

// The group orders of the interface's selection, carried out for every machine alike with the
// member list that came with the packet.

// Each listed creature guards the point; the team slots of plsMask walk near it.
static void groupAssignXYToTeam(XY xy, UBYTE plsMask, UBYTE player) {
  if (plsMask == 0) return;
  Player& pl = kal.players[player];
  // A bit past the sender's team names no specialist (a peer's mask is outside input).
  for (UBYTE slot = 0; slot < MAX_TEAM && slot < pl.teamNum; ++slot) {
    if (!(plsMask & (1 << slot))) continue;
    const XY near = xy.TargetXYAround(256);
    Packet move{};
    move.SetPacket(PA_MOVE_TO, near.x, near.y, pl.teamIDX[slot]);
    ExecutePlayerPacket(player, move);
  }
}

static void groupAssignXY(XY tgt, const SWORD* list, SWORD n, UBYTE plsMask, UBYTE player) {
  // Only the sender's own screen shows the group's target: another player's order is no target of
  // this player's group.
  if (player == localPlayer && screenHooks.groupTargetShown) screenHooks.groupTargetShown(tgt);
  // Every listed creature takes the move, one in stasis or frozen too: the order frees it. A
  // member that died after its sender listed it is passed by: the order would stand its carcass
  // up and walk it.
  for (SWORD k = 0; k < n; ++k) {
    Creature& c = kal.creatures[list[k]];
    if (!c.IsDead()) c.SetPlayerMoveTo(tgt);
  }
  groupAssignXYToTeam(tgt, plsMask, player);
}

// Each listed creature for which an order on the target means `action` is given that order, as
// a creature order packet of the sender run at once.
static void groupAssignTarget(Thing* t, const SWORD* list, SWORD n, UBYTE plsMask, UBYTE player, UBYTE action) {
  if (!t) return;  // a target gone by this turn (or never there) gives no order
  for (SWORD k = 0; k < n; ++k) {
    Creature& c = kal.creatures[list[k]];
    const UBYTE cua = c.ActionOn(t, 1, 1);
    std::printf("TGT(%d) cua=%d(action %d)\n", int(list[k]), int(cua), int(action));
    std::fflush(stdout);
    if (cua != action) continue;
    std::printf("Assigning (%d,%d,%d,%d)\n", int(list[k]), int(t->ttype), int(t->idx), int(action));
    std::fflush(stdout);
    Packet order{};
    order.SetPacket(PA_SET_SHEPHERD_THING, list[k], t->ttype, t->idx, action);
    ExecutePlayerPacket(player, order);
  }
  groupAssignXYToTeam(t->loc, plsMask, player);
}

static void groupSwitchOff(const SWORD* list, SWORD n) {
  for (SWORD k = 0; k < n; ++k) kal.creatures[list[k]].ClearPlayerActive();
}

void Player::pPA_GROUP(Packet* p) {
  static SWORD list[MAX_IN_GROUP];
  std::printf("GROUP Action:%d(%d) ", int(p->X), int(p->A));
  // A list that never came is not used: the turn ends the network game instead. A computer
  // player's order is made on every machine alike, its list with it: there is no machine of its
  // own to send it, and waiting for one would end the game.
  if (computer) {
    Packet::CopyDataBlast(list, ULONG(p->A) * 2);
  } else if (!Packet::ExchangeDataBlast(list, ULONG(p->A) * 2, idx)) {
    return;
  }
  for (SWORD k = 0; k < p->A; ++k) std::printf("%d ", int(list[k]));
  std::printf("\n");
  // Every listed creature must be the sender's, or the whole order is dropped on every machine.
  for (SWORD k = 0; k < p->A; ++k)
    if (!ownCreature(idx, list[k])) return;
  switch (p->X) {
    case 0: groupAssignXY(XY(p->Y, p->Z), list, p->A, lo(p->B), idx); break;
    case 1: {
      Thing* t = thingAt(p->Z, lo(p->Y));
      std::printf("Action 1:type %d tgt(%d,%d) action %d\n", int(hi(p->B)), int(lo(p->Y)), int(p->Z), int(lo(p->B)));
      groupAssignTarget(t, list, p->A, hi(p->B), idx, lo(p->B));
      break;
    }
    case 2: groupSwitchOff(list, p->A); break;
    default: break;
  }
}

// ---- sessions and screens ------------------------------------------------------------------------

void Player::pPA_RANDOM_SEED(Packet* p) { control.Seed = UWORD(p->X); }

// The joining player takes its seat; the count reaches the highest player seated, so that a
// player who joins into a seat left empty does not count a player twice.
void Player::pPA_JOINSESSION(Packet*) {
  sessionSeats.Seat(idx);
  control.NoPlayers = sessionSeats.Slots();
}

void Player::pPA_SETUPSTUFF(Packet* p) {
  if (screenHooks.customSetupStuff) screenHooks.customSetupStuff(p->X, p->Y);
}

void Player::pPA_SESSIONINFOREQUEST(Packet*) {
  UBYTE v = control.Flags.Has(GF_WORLD_GENERATED) ? 1 : 0;
  std::printf("ready=%d ", int(v));
  if (DataRequestFromHost(&v, 1) && v <= 1) control.Flags.Set(GF_WORLD_GENERATED, v != 0);
}

void Player::pPA_LEAVE_STAT_SCREEN(Packet*) {
  // Only the machine whose own player sits at the statistics screen leaves for the title; such an
  // order from elsewhere (a machine that has left the session still reaching this one) ends
  // nothing here.
  if (idx != localPlayer) return;
  if (runFlags.Network) LqNetworkSessionStop(localPlayer);
  kal.ResetGameAndControl();
  if (screenHooks.leaveToTitle) screenHooks.leaveToTitle();
}

void Player::pPA_WIN_LEVEL(Packet*) {
  const BBOOL network = runFlags.Network && !control.Flags.Has(GF_CONQUEST);
  if (idx != localPlayer) {
    // The winner's machine leaves for its win screen; here the winner leaves the game as any
    // player who leaves does, and the others play on without it.
    if (network) kal.PlayerLeft(idx);
    return;
  }
  if (network) {
    // This machine plays no more with the others.
    LqNetworkSessionStop(localPlayer);
    runFlags.Network = 0;
  }
  if (screenHooks.showWinLevel) screenHooks.showWinLevel();
}

// ---- developer commands --------------------------------------------------------------------------

void Player::pPA_CHEAT(Packet* p) {
  const XY at(p->Y, p->Z);
  // Developer commands are heard on this machine whoever sent them.
  auto cheatSound = [] { snd.Sound(localPlayer, S_CHEAT); };
  switch (p->X) {
    case 0:
      cheatSound();
      if (p->Y)
        theBase.goop += 100;
      else
        theBase.startingGoop += 100;
      break;
    case 1:
      // Only on a tile without any plant, a dead or fallen one included.
      if (!at.GridtileAt()->GetAnyPlant(0))
        if (Plant* tree = Plant::Create(WILD_PLAYER, 0, at)) tree->Sound(S_CHEAT);
      break;
    case 2:
      for (Building& b : kal.buildings[idx]) {
        if (!b.Valid() || b.type >= MAX_BUILDINGTYPES || b.stage > 2) continue;
        b.build = buildingBMax[b.type][b.stage];
        if (!b.IsBuilt()) {
          b.ClearDisabled();
          b.FinishBuilding();
          cheatSound();
        }
        b.flags |= BF_BUILT;
        b.ClearBusted();
      }
      break;
    case 3:
      Effect::Create(EF_GRENADE, at, at.AltAt() + 2048, Vector(0, 0, 0), 200, idx, 0, nullptr);
      cheatSound();
      break;
    case 4:
      Effect::Create(EF_SMUGGLER, at, at.AltAt() + 25600, Vector(0, 1024, 1024), 400, idx, 0, nullptr);
      cheatSound();
      break;
    case 5:
      for (SLONG k = 0; k < teamNum; ++k)
        if (PlSpec* s = GetTeam(UBYTE(k))) {
          Specialist& c = theShip.crew[s->crewIDX];
          c.currentResolve = c.resolve;
        }
      cheatSound();
      break;
    case 6: kal.etherealVisit = 200; break;
    case 7:
      for (SLONG k = 0; k < teamNum; ++k)
        if (PlSpec* s = GetTeam(UBYTE(k)); s && s->SpecClass() == CLASS_ARCHITECT) s->seeds = 10;
      break;
    case 8:
      if (Building* b = at.GridtileAt()->GetBuilding()) {
        snd.Sound(localPlayer, S_EXPSMALL);
        b->Damage(rnd(20), nullptr);
      }
      break;
    case 9:
      if (Building* b = at.GridtileAt()->GetBuilding(); b && b->geneComplete != 0) {
        snd.Sound(localPlayer, S_PUMPFILL);
        b->geneComplete = 0;
      }
      break;
    // Past the highest level nothing more can be built, and a save would not hold it.
    case 10: if (techLevel < MAX_TECH_LEVEL) techLevel += 1; break;
    default: break;
  }
}

// Every handled action goes through the players' check and then its handler.
static PacketHandler const playerOrder = ExecutePlayerPacket;

PacketHandler packetHandlers[PA_COUNT] = {
    nullptr,         // PA_NULL
    nullptr,         // PA_QUIT: inline
    nullptr,         // PA_STARTGAME: taken after the turn's joins, leaves and quits
    playerOrder,     // PA_MOVE_TO
    playerOrder,     // PA_ABORT_MOVE
    playerOrder,     // PA_IFC_GO
    nullptr,         // PA_BUILDING_ACTIVATE
    playerOrder,     // PA_ADD_TEAM_MEMBER
    playerOrder,     // PA_REMOVE_TEAM_MEMBER
    playerOrder,     // PA_SET_DROP_ZONE
    playerOrder,     // PA_LANDING
    nullptr,         // PA_QUIT_ALL: inline
    playerOrder,     // PA_CREATE_A_CREATURE
    nullptr,         // PA_ADD_PLANT
    playerOrder,     // PA_RANDOM_SEED
    playerOrder,     // PA_CHEAT
    playerOrder,     // PA_IFC_MOVE_GO
    playerOrder,     // PA_SET_SENTINEL_ZONE
    playerOrder,     // PA_GROUP
    playerOrder,     // PA_UPGRADE_BUILDING
    playerOrder,     // PA_ACTIVATE_BUILDING
    playerOrder,     // PA_IFC_ABORT_SPECIAL
    nullptr,         // PA_MESSAGE
    playerOrder,     // PA_SET_SHEPHERD_THING
    playerOrder,     // PA_SET_SHIELD_MODE
    playerOrder,     // PA_CREATURE_ACTION
    playerOrder,     // PA_JOINSESSION
    nullptr,         // PA_LEAVESESSION: inline
    nullptr,         // PA_SESSIONPERMISSION
    playerOrder,     // PA_SETUPSTUFF
    playerOrder,     // PA_SESSIONINFOREQUEST
    nullptr,         // PA_PAUSE: inline
    playerOrder,     // PA_LEAVE_STAT_SCREEN
    playerOrder,     // PA_WIN_LEVEL
};
