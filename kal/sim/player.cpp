// The parts of the player record that the game state needs: a new player, validity, the end of
// a game with its team taken off the planet, and the overlay of a received player.
#include "kal/sim/player.h"

#include <cstring>
#include "kal/core/control.h"
#include "kal/sim/effect.h"
#include "kal/kalassert.h"
#include "kal/core/kalgame.h"

void TheShip::Reset() {
  rocketCounter = 0;
  rocketLandings = 0;
  rocket.Invalidate();
}

void TheBase::Reset() {
  const UBYTE owner = player;
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  player = owner;
}

BBOOL ResearchGrid::RegisterCreature(UBYTE species) {
  for (SLONG i = 0; i < creaturesDiscovered; ++i)
    if (discovered[i] == species) return 0;
  discovered[creaturesDiscovered++] = species;
  return 1;
}

void Player::Init() {
  MakeValid();
  InitAt(kal.planet.dropSites[idx]);
}

void Player::InitAt(XY site) {
  theBase.player = idx;
  race = idx;
  ControlType = 2;
  dropSite = site;
  grid.pGrid[0] = 1;  // the bulb may be planted from the start
  grid.RegisterCreature(CRS_MULE);
  if (computer) {
    for (UBYTE s : {CRS_DINO, CRS_CRAB, CRS_FROG, CRS_BIRD}) grid.aGrid[s] = 163840;
    grid.aGrid[CRS_MULE] = 184320;
  } else {
    grid.aGrid[CRS_MULE] = 71680;
  }
}

void Player::MakeValid() {
  idx = 0;
  for (SLONG i = 0; i < NO_PLAYERS; ++i)
    if (&kal.players[i] == this) idx = UBYTE(i);
  dead = 0;
}

void Player::Reset() {
  YankWholeTeamOffPlanet();
  theBase.Reset();
  theShip.Reset();
  ePoints = 0;
  ePointsGoodBad = 0;
  MakeValid();
}

PlSpec* Player::GetTeam(UBYTE i) {
  if (SBYTE(i) >= teamNum || i >= MAX_TEAM) return nullptr;
  return &kal.team[0][0] + teamIDX[i];
}

void Player::RemoveTeamMember(SWORD crewNum, BBOOL freeAnimBank) {
  PlSpec* pls = &kal.team[idx][0];
  while (pls < &kal.team[idx][MAX_TEAM] && !(pls->Valid() && pls->crewIDX == crewNum)) ++pls;
  KAL_ASSERT(pls < &kal.team[idx][MAX_TEAM], "player", 318);
  Specialist& s = theShip.crew[crewNum];
  s.ClearPlanetside();
  s.ClearOnTeam();
  const SBYTE flat = SBYTE(pls - &kal.team[0][0]);
  SLONG to = 0;
  for (SLONG k = 0; k < teamNum; ++k)
    if (teamIDX[k] != flat) teamIDX[to++] = teamIDX[k];
  teamNum = SBYTE(to);
  // Released or only forgotten: either way this specialist holds no bank any more.
  (void)freeAnimBank;
  pls->anb = nullptr;
  pls->Invalidate();
}

void Player::ResetTeamLandings() {
  for (Specialist& s : theShip.crew)
    if (s.Valid()) s.landings = 0;
}

void Player::YankTeamMemberOffPlanet(UBYTE teamMemberNum) {
  KAL_ASSERT(teamMemberNum < teamNum, "player", 366);
  PlSpec* pls = GetTeam(teamMemberNum);
  if (pls->flags & PLSF_ON_PLANET) {
    pls->flags = UWORD(pls->flags & ~PLSF_ON_PLANET);
    theShip.crew[pls->crewIDX].ClearPlanetside();
    pls->loc.GridtileAt()->Remove(pls);
  }
  // The in-game screen's pad closes when it shows the member.
  if (idx == localPlayer && gameStateHooks.thingLeaving) gameStateHooks.thingLeaving(pls);
  RemoveTeamMember(pls->crewIDX, 1);
}

void Player::YankWholeTeamOffPlanet() {
  while (teamNum > 0) YankTeamMemberOffPlanet(0);
  ResetTeamLandings();
}

void Player::OverlayInto(Player* other) const {
  const UBYTE* from = reinterpret_cast<const UBYTE*>(this);
  UBYTE* to = reinterpret_cast<UBYTE*>(other);
  std::memcpy(to, from, offsetof(Player, theBase));
  std::memcpy(to + offsetof(Player, grid), from + offsetof(Player, grid), sizeof(Player) - offsetof(Player, grid));
}

namespace {
UBYTE sparkleCount(SLONG points) { return UBYTE((points >> 3) > 1 ? (points >> 3) : 1); }
}  // namespace

void Player::AddGood(SLONG points, Thing* at) {
  ePoints += points;
  ePointsGoodBad += points;
  if (at) at->CreateEffectExplosion(EF_GOODSPARKLE, 0, 10, 10, sparkleCount(points));
}

void Player::AddBad(SLONG points, Thing* at) {
  ePointsGoodBad -= points;
  if (at) at->CreateEffectExplosion(EF_BADSPARKLE, 0, 10, 10, sparkleCount(points));
}
