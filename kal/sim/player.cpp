// The parts of the player record that the game state needs: a new player, validity, the end of
// a game with its team taken off the planet, and the overlay of a received player.
#include "kal/sim/player.h"

#include <cstring>
#include "kal/core/control.h"
#include "kal/sim/effect.h"
#include "kal/kalassert.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/core/packet.h"
#include "kal/world/gridtile.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/display/assets.h"
#include "kal/display/refresh.h"
#include <cstdio>
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"
#include "NETWORK2/DOS/lqnetwork.h"
#include "kal/display/drawhelp.h"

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
  wonLevel = 0;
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
  if (freeAnimBank) plsLoader.Free(pls);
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
  if (!at) return;
  at->Sound(S_STUNNED, 2, 1, 60, 200);
  at->CreateEffectExplosion(EF_GOODSPARKLE, 0, 10, 10, sparkleCount(points));
}

void Player::AddBad(SLONG points, Thing* at) {
  ePointsGoodBad -= points;
  if (!at) return;
  at->Sound(S_CHEAT, 2, 1, 60, 200);
  at->CreateEffectExplosion(EF_BADSPARKLE, 0, 10, 10, sparkleCount(points));
}

void Player::AddBad(SLONG points, XY at) {
  ePointsGoodBad -= points;
  // The sound request keeps its own copy of the point; the temporary thing only lends its place
  // to the sparkles, which are made here and now.
  snd.SoundAt(localPlayer, at.x, at.y, S_CHEAT, 2, 1, 60, 200);
  Plant spot{};
  spot.loc = at;
  spot.player = WILD_PLAYER;
  spot.baseAlt = at.AltAt();
  spot.CreateEffectExplosion(EF_BADSPARKLE, 0, 10, 10, sparkleCount(points));
}

SBYTE Player::GetNum(const PlSpec* pls) const {
  const SLONG flat = SLONG(pls - &kal.team[0][0]);
  for (SLONG i = 0; i < teamNum && i < MAX_TEAM; ++i)
    if (teamIDX[i] == flat) return SBYTE(i);
  return -1;
}

// ---- the landing team --------------------------------------------------------------------------

BBOOL Player::AddTeamMember(SWORD crewNum) {
  PlSpec* pls = &kal.team[idx][0];
  while (pls < &kal.team[idx][MAX_TEAM] && pls->Valid()) ++pls;
  if (pls == &kal.team[idx][MAX_TEAM] || teamNum >= MAX_TEAM) return 0;
  theShip.crew[crewNum].SetOnTeam();
  pls->Init(idx, UBYTE(crewNum));
  pls->flags = UWORD(pls->flags & ~PLSF_ON_PLANET);
  teamIDX[teamNum++] = SBYTE(pls - &kal.team[0][0]);
  std::printf("%d Added %s\n", int(idx), theShip.crew[crewNum].name);
  return 1;
}

void Player::DefaultTeam() {
  const bool conquest = control.Flags.Has(GF_CONQUEST);
  bool taken[MAX_CLASSES] = {false, false, false, false};
  if (conquest && techLevel < 1) taken[CLASS_FARMER] = true;
  if (conquest && techLevel < 4) taken[CLASS_SHEPHERD] = true;
  for (SLONG k = 0; k < MAX_CREW; ++k) {
    const Specialist& s = theShip.crew[k];
    if (!s.Valid() || s.specClass >= MAX_CLASSES || taken[s.specClass]) continue;
    taken[s.specClass] = true;
    AddTeamMember(SWORD(k));
  }
  dropSite = kal.planet.dropSites[idx];
}

void Player::ClearTeamNotOnPlanet() {
  for (SLONG k = teamNum - 1; k >= 0; --k) {
    PlSpec* pls = GetTeam(UBYTE(k));
    if (pls && pls->Valid() && !(pls->flags & (PLSF_ON_PLANET | PLSF_WAITING_ROCKET)))
      RemoveTeamMember(pls->crewIDX, 1);
  }
}

// Where the team stands at a landing pad.
static XY padLandingPoint(Building* pad) { return pad->loc + XY(-128, 640); }

BBOOL Player::PrepTeamForPlanetside(SLONG padIdx) {
  // In a network game every landing counts a player ready, also a team landing again in the
  // running game: the count then passes the number of players, and the game, started already,
  // is not started again. The game starts once as many landings as people have been counted:
  // only people land to get ready (a computer rival in a custom game plays from the start, and a
  // player who left the session before the start never lands), and before the start a player
  // lands once, his rocket being down.
  UBYTE people = 0;
  for (UBYTE i = 0; i < control.NoPlayers && i < NO_PLAYERS; ++i)
    if (!kal.players[i].computer && kal.players[i].Valid()) people = UBYTE(people + 1);
  if (runFlags.Network) {
    control.PlayersReady += 1;
    std::printf("player %d ready (PlayersReady=%d)\n", int(idx), int(control.PlayersReady));
    if (control.PlayersReady == people) {
      control.Flags.Set(GF_GAME_START);
      std::printf("GAME START ON %d\n", int(control.Turn));
    }
  }
  Building* pad = padIdx >= 0 && padIdx < NO_PLAYERS * MAX_BUILDINGS ? &kal.buildings[0][0] + padIdx : nullptr;
  for (SLONG k = 0; k < teamNum; ++k) {
    PlSpec* pls = GetTeam(UBYTE(k));
    if (!pls || !pls->Valid() || (pls->flags & PLSF_ON_PLANET)) continue;
    pls->flags |= PLSF_WAITING_ROCKET;
    pls->loc = pad ? padLandingPoint(pad) : dropSite;
    pls->tflags |= TF_OUT_OF_WORLD;
    pls->Resync();
  }
  return pad ? theShip.CallRocketDown(pad) : theShip.CallRocketDown(*this);
}

// A walk target drawn around the drop site is tried this many times before the member walks to
// the drop site itself, so that ground with no passable point near it cannot hold up the turn.
constexpr SLONG LANDING_WALK_TRIES = 32;

void Player::LandTeamNotOnPlanet() {
  for (SLONG k = 0; k < teamNum; ++k) {
    PlSpec* pls = GetTeam(UBYTE(k));
    if (!pls || !pls->Valid() || !(pls->flags & PLSF_WAITING_ROCKET)) continue;
    pls->flags = UWORD((pls->flags & ~PLSF_WAITING_ROCKET) | PLSF_ON_PLANET);
    pls->loc.GridtileAt()->Add(pls);
    pls->tflags = UWORD(pls->tflags & ~TF_OUT_OF_WORLD);
    XY walkTo = dropSite;
    for (SLONG t = 0; t < LANDING_WALK_TRIES; ++t) {
      const XY tryXY = dropSite.ExactTargetXYAround(512);
      if (tryXY.IsPassable(pls->impassableBits, pls)) {
        walkTo = tryXY;
        break;
      }
    }
    Packet order{};
    order.SetPacket(PA_MOVE_TO, walkTo.x, walkTo.y, SWORD(teamIDX[k]));
    pPA_MOVE_TO(&order);
    Specialist& s = theShip.crew[pls->crewIDX];
    s.currentResolve = s.resolve;
    s.SetPlanetside();
    if (s.landings == 0 && s.specClass == CLASS_FARMER) pls->seeds = PlSpec::FarmerPackCapacity();
    s.landings += 1;
  }
  theShip.rocketLandings += 1;
}

// ---- the rocket ----------------------------------------------------------------------------------

static constexpr SLONG ROCKET_HEIGHT = 25600;

static BBOOL rocketMade(TheShip& ship, Effect* eff, UBYTE owner) {
  if (!eff) return 0;  // no free effect: the caller tries again later
  ship.rocket = eff;
  if (owner == localPlayer) eff->loc.DiscoverMap(4096);
  return 1;
}

BBOOL TheShip::CallRocketDown(Player& p) {
  Effect* eff = Effect::Create(EF_SMUGGLER, p.dropSite, p.dropSite.AltAt() + ROCKET_HEIGHT, Vector(0, 1024, 1088), 0,
                               p.idx, 0, nullptr);
  return rocketMade(*this, eff, p.idx);
}

BBOOL TheShip::CallRocketDown(Building* pad) {
  Effect* eff = Effect::Create(EF_SMUGGLER, padLandingPoint(pad), pad->baseAlt + ROCKET_HEIGHT, Vector(0, 1024, 1088),
                               0, pad->player, 0, pad);
  return rocketMade(*this, eff, pad->player);
}

// ---- the network hand-over -----------------------------------------------------------------------

BBOOL Player::DataRequestFromHost(void* mem, SLONG size) {
  const SLONG host = LqNetworkHostPlayerNumber();
  if (LqNetworkPlayerNumber() == host) {
    // The host's own player already holds the block: nothing to send or to wait for.
    if (idx == host) return 0;
    std::printf("Send %d..", int(size));
    LqNetworkMessageSend(idx, mem, size);
    std::printf("OK");
    return 0;
  }
  if (idx == LqNetworkPlayerNumber()) {
    std::printf("Rcv %d..", int(size));
    LqNetworkMessageReceive(UWORD(host), mem, size);
    std::printf("OK");
    return 1;
  }
  return 0;
}

BBOOL Player::IsSamePlayer(const Thing* t) const { return t->player == idx; }

void Player::SetPlayerPointer() {
  if (!pointers_sprites || pointers_sprites + idx + 1 >= end_pointers_sprites) return;
  TqSprite* pointer = pointers_sprites + idx + 1;
  if (pointer != _lqDisplay.MouseSprite) SetPointerAndHotpoint(pointer, 0, 0);
}

void Player::DisplayEtherealPoints() {
  if (!b_screen || !_lqDisplay.WScreen) return;
  LqScreenCopy(b_screen, _lqDisplay.WScreen, ULONG(_lqDisplay.GraphicsScreenHeight));
  if (_mouseDebug)
    SwapScreensKal();
  else
    LqScreenSwap();
}
