// The Ethereal zones: the table built from the level, lighting and markers, scoring of creatures,
// plants and temples into Ethereal points, and the per-turn step that ends the level.
#include "kal/display/engine.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/world/ezone.h"

#include <cstdio>
#include <cstring>
#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/kalassert.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/sim/species.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"
#include "kal/display/drawhelp.h"

EtherealZoneHooks ezHooks;


namespace {

// Speech line offsets by zone type - 7: activation 45 + entry, exhaustion 46 + entry.
const UBYTE typeToSpeech[7] = {0, 2, 4, 10, 8, 6, 12};
const char* const zoneNames[7] = {"BIOMASS", "DINO", "CRAB", "FROG", "BIRD", "MULE", "TEMPLE"};

BBOOL isZoneType(UBYTE type) { return type >= STUFF_EZBIOMASS && type <= STUFF_EZTEMPLE; }

// control.NoPlayers comes with a save; the player arrays hold four.
SLONG playerCount() { return control.NoPlayers < NO_PLAYERS ? control.NoPlayers : NO_PLAYERS; }

Effect* createEffect(UBYTE type, XY loc, SLONG alt, const Vector& v, SWORD time, UBYTE owner, SBYTE fullDelay) {
  if (ezHooks.createEffect) return ezHooks.createEffect(type, loc, alt, v, time, owner, fullDelay, nullptr);
  return Effect::Create(type, loc, alt, v, time, owner, fullDelay, nullptr);
}

// The base species a creature carries as its dominant and recessive allele (none for a species
// outside the table).
UBYTE dominant(const Creature& c) { return c.species < NUM_SPECIES ? genes[c.species].dominant : UBYTE(MAX_CRB); }
UBYTE recessive(const Creature& c) { return c.species < NUM_SPECIES ? genes[c.species].recessive : UBYTE(MAX_CRB); }

// A narration for the local player only; nothing of the game depends on it.
void narrate(UBYTE type, UBYTE base) {
  if (!isZoneType(type)) return;
  static CBYTE fallback[SCRATCH_SIZE];  // before the start-up buffers exist
  CBYTE* name = scratch ? reinterpret_cast<CBYTE*>(scratch) : fallback;
  std::snprintf(name, SCRATCH_SIZE, "speech\\narr%03d.wav", int(base + typeToSpeech[type - STUFF_EZBIOMASS]));
  config.InsertInstallDir(name, SCRATCH_SIZE);
  snd.Sound(localPlayer, name, BSM_QUEUED, 2, 0, 127, 100, 64);
}

ULONG square(SLONG v) { return ULONG(v) * ULONG(v); }  // modulo 2^32, as the 32-bit product

}  // namespace

// ---- EtherealZone ----------------------------------------------------------------------------

void EtherealZone::Activate() {
  pointsRemaining = totalPoints;
  Shade(1);
}

void EtherealZone::Score() {
  switch (type) {
    case STUFF_EZBIOMASS:
      ScoreCreatures(MAX_CRB);
      ScorePlants(MAX_PSPECIES);
      break;
    case STUFF_EZDINO: ScoreCreatures(CRB_DINO); break;
    case STUFF_EZCRAB: ScoreCreatures(CRB_CRAB); break;
    case STUFF_EZFROG: ScoreCreatures(CRB_FROG); break;
    case STUFF_EZBIRD: ScoreCreatures(CRB_BIRD); break;
    case STUFF_EZMULE: ScoreCreatures(CRB_MULE); break;
    case STUFF_EZTEMPLE: ScoreTemples(); break;
    default: break;
  }
  if (pointsRemaining == 0) Exhaust();
}

void EtherealZone::ScoreCreatures(UBYTE crb) {
  if (control.Turn % 64 != 0) return;
  const ULONG reach = square(range);
  const SLONG count = kal.numCreatures;
  Creature* c = &kal.creatures[0];
  for (SLONG seen = 0; seen < count; ++c) {
    KAL_ASSERT(c < &kal.creatures[MAX_CREATURES], "ezone", __LINE__);
    if (!c->Valid()) continue;
    ++seen;
    if (c->IsDead() || c->state == CR_FROZEN || loc.SquareRangeTo(c->loc) > reach) continue;
    BBOOL scored = 0;
    if (crb == MAX_CRB) {
      scored = ScoreToPlayer(10, c->player, c);
    } else {
      if (dominant(*c) == crb) scored = ScoreToPlayer(16, c->player, c);
      if (recessive(*c) == crb) scored = ScoreToPlayer(8, c->player, c);
    }
    if (!scored) continue;
    Vector v = c->vec;
    v.length = 512;
    v.angle = SWORD((v.angle + rnd(256) + 1920) & 2047);  // within 128 of the heading
    v.angleZ = SWORD(rnd(128));
    const UBYTE owner = c->IsIndy() ? UBYTE(rnd(4)) : c->player;
    createEffect(EF_SPARKLE, c->loc, c->altitude, v, 0, owner, 8);
  }
}

void EtherealZone::ScorePlants(UBYTE plantSpecies) {
  if ((control.Turn + 16) % 64 != 0) return;
  const ULONG reach = square(range);
  const SLONG count = kal.numPlants;
  Plant* p = &kal.plants[0];
  for (SLONG seen = 0; seen < count; ++p) {
    KAL_ASSERT(p < &kal.plants[MAX_PLANTS], "ezone", __LINE__);
    if (!p->Valid()) continue;
    ++seen;
    if (loc.SquareRangeTo(p->loc) > reach) continue;
    if (plantSpecies != MAX_PSPECIES && plantSpecies != p->species) continue;
    if (!ScoreToPlayer(8, p->player, p)) continue;
    Vector v = zeroVector;
    v.length = 512;
    v.angle = SWORD(rnd(256) * 8);
    v.angleZ = SWORD(rnd(128));
    const UBYTE owner = p->IsIndy() ? UBYTE(rnd(4)) : p->player;
    createEffect(EF_SPARKLE, p->loc, p->baseAlt, v, 0, owner, 8);
  }
}

void EtherealZone::ScoreTemples() {
  if ((control.Turn + 32) % 64 != 0) return;
  // No distance test: a temple zone pays for every working observatory on the planet.
  for (SLONG i = 0; i < playerCount(); ++i) {
    if (kal.players[i].theBase.builtStuff[BCID_OBSERVATORY] == 0) continue;
    for (Building& b : kal.buildings[i]) {
      if (!b.Valid() || b.type != BCID_OBSERVATORY) continue;
      if (!(b.flags & BF_POWERED) || (b.flags & BF_BUSTED) || !b.IsBuilt()) continue;
      if (!ScoreToPlayer(64, b.player, &b)) continue;
      Vector v = zeroVector;
      v.length = 384;
      v.angle = SWORD(rnd(256) * 8);
      v.angleZ = SWORD(rnd(128));
      createEffect(EF_SPARKLE, b.loc, b.baseAlt, v, 0, b.player, 8);
    }
  }
}

BBOOL EtherealZone::ScoreToPlayer(SLONG score, UBYTE player, Thing* scoringThing) {
  SLONG s = score < pointsRemaining ? score : pointsRemaining;
  if (s <= 0) return 0;
  if (player == WILD_PLAYER) s >>= 2;
  pointsRemaining -= s;
  for (SLONG i = 0; i < playerCount(); ++i) {
    Player& p = kal.players[i];
    if (player == WILD_PLAYER || i == player) {
      p.AddGood(s, scoringThing);
    } else {
      if (i == localPlayer) kal.evHelp.Log(EVH_YOUAREBAD);
      p.AddBad(s >> 2, scoringThing);
    }
  }
  // A wild thing worth less than 4 spends nothing and reports nothing paid.
  return s > 0;
}

void EtherealZone::Shade(BBOOL light) {
  const ULONG inner = square(range - 512);
  const ULONG outer = square(range);
  const XY ul = (loc - range) & 0xFF00;
  const XY br = (loc + (range + 256)) & 0xFF00;
  // Both ends lie on tile corners in 16 bits, so each walk ends within 256 steps, around the map
  // if need be.
  for (SWORD y = ul.y; y != br.y; y = SWORD(y + 256)) {
    for (SWORD x = ul.x; x != br.x; x = SWORD(x + 256)) {
      const XY p(x, y);
      GridTile* g = p.GridtileAt();
      if (!light) {
        g->LightShade();
      } else {
        const ULONG d = loc.SquareTrueRangeTo(p);
        if (d < inner) {
          g->explored = EXPLORED_FULL;
          const SLONG s = g->Shade + 4352;
          g->Shade = SWORD(s < 12288 ? s : 12288);
        } else if (d < outer) {
          SLONG f = range - SLONG(LqSqrL(d)) - 1;
          // 0..511 for any range a level can give; a range from a damaged save stays inside too.
          if (f < 0) f = 0;
          if (f > 511) f = 511;
          const SLONG s = g->Shade + f * 4352 / 512;
          g->Shade = SWORD(s < 12288 ? s : 12288);
          const SLONG e = f * 64 / 512;
          if (e > g->explored) g->explored = UBYTE(e);
        } else {
          continue;
        }
      }
      if (mapViewHooks.pointChange) mapViewHooks.pointChange(p);
    }
  }
}

void EtherealZone::FreeEffectMarker() {
  const SLONG me = kal.ezHandler.IndexOf(this);
  if (me < 0) return;
  for (Effect& e : kal.effects)
    if (e.Valid() && e.type == EF_ZONEMARKER && e.pixCount == me) {
      e.Free();
      return;
    }
}

void EtherealZone::Label(CBYTE* out, ULONG size) const {
  if (size == 0) return;
  const char* name = isZoneType(type) ? zoneNames[type - STUFF_EZBIOMASS] : "";
  std::snprintf(out, size, "%s zone(%d)\npts(%d/%d)", name, int(etherealsWatching), int(totalPoints),
                int(pointsRemaining));
}

// A debugging label on the map view, 10 pixels above the zone's centre.
void EtherealZone::Draw() {
  SLONG sx, sy;
  mapxy_to_screenxy(&sx, &sy, loc.x, loc.y);
  if (!scratch || !mapDisplay.IsOnScreen(SWORD(sx), SWORD(sy))) return;
  const SLONG left = mapDisplay.leftEdge;
  SetTxtWindow(left, 0, 640 - left, 480);
  CBYTE* text = reinterpret_cast<CBYTE*>(scratch);
  Label(text, SCRATCH_SIZE);
  DrawFontCentered(&font_info[0], sx, sy - 10, text);
  const SLONG w = FontStringWidth(&font_info[0], text);
  SetRefreshZones(left + sx - w / 2, sy - 10, w, 20, 3);
  SetTxtWindow(0, 0, 640, 480);
}

// ---- EtherealZoneHandler ---------------------------------------------------------------------

SLONG EtherealZoneHandler::IndexOf(const EtherealZone* z) const {
  for (SLONG i = 0; i < MAX_EZONES; ++i)
    if (&eZones[i] == z) return i;
  return -1;
}

BBOOL EtherealZoneHandler::HasMarker(SLONG i) const {
  for (const Effect& e : kal.effects)
    if (e.Valid() && e.type == EF_ZONEMARKER && e.pixCount == i) return 1;
  return 0;
}

// A zone holds at most one marker: a second one would outlive the zone, since exhaustion frees
// only one.
void EtherealZoneHandler::MakeMarker(SLONG i) {
  if (HasMarker(i)) return;
  const EtherealZone& z = eZones[i];
  createEffect(EF_ZONEMARKER, z.loc, z.loc.AltAt(), zeroVector, SWORD(i), WILD_PLAYER, 1);
}

void EtherealZoneHandler::InitFromPlanet(Planet& planet) {
  std::memset(static_cast<void*>(eZones), 0, sizeof eZones);
  numZones = 0;
  zonesDone = 0;
  SBYTE xLate[MAX_STUFF];
  for (SLONG i = 0; i < MAX_STUFF; ++i) {
    xLate[i] = -1;
    const Stuff& s = planet.stuff[i];
    if (!s.IsEZone()) continue;
    xLate[i] = SBYTE(numZones);
    EtherealZone& z = eZones[numZones];
    z.loc = s.loc;
    z.type = s.type;
    z.linkTo = SBYTE(s.b6);  // a stuff slot until translated below
    z.range = SLONG(s.b7) * 256;
    z.totalPoints = SLONG(s.b5) * 256;
    z.pointsRemaining = z.totalPoints;
    z.etherealsWatching = 0;  // a new world has no probes yet
    numZones = UBYTE(numZones + 1);
  }
  // A link to a slot outside the table or to a slot without a zone leads nowhere.
  for (SLONG i = 0; i < numZones; ++i) {
    EtherealZone& z = eZones[i];
    if (z.linkTo < 0) continue;
    z.linkTo = z.linkTo < MAX_STUFF ? xLate[z.linkTo] : SBYTE(-1);
  }
  for (SLONG i = 0; i < numZones; ++i)
    if (eZones[i].linkTo >= 0) eZones[eZones[i].linkTo].Deactivate();
}

void EtherealZoneHandler::LightAllActive() {
  for (SLONG i = 0; i < numZones; ++i) {
    EtherealZone* ez = &eZones[i];
    KAL_ASSERT(ez < &eZones[MAX_STUFF], "ezone", __LINE__);
    if (!ez->IsActive()) continue;
    // Every active zone is lit again, so that a joining machine, whose explored map was just
    // cleared, sees the zones explored as the others do. The marker it loaded with the game stays
    // the only one (MakeMarker): a second would stand on that machine alone.
    ez->Shade(1);
    MakeMarker(i);
  }
}

void EtherealZoneHandler::Update() {
  if (kal.etherealVisit == 0) {
    for (SLONG i = 0; i < numZones; ++i) {
      EtherealZone* ez = &eZones[i];
      KAL_ASSERT(ez < &eZones[MAX_STUFF], "ezone", __LINE__);
      if (!ez->IsActive() || ez->etherealsWatching <= 0) continue;
      ez->Score();
      if (!ez->IsExhausted()) continue;
      zonesDone = UBYTE(zonesDone + 1);
      narrate(ez->type, 46);
      // The spent zone's light goes before its successor lights up, so that where the two overlap
      // the new zone stays lit.
      ez->Shade(0);
      const SLONG next = ez->linkTo;
      if (next >= 0 && next < numZones && !eZones[next].IsExhausted()) {
        EtherealZone& nz = eZones[next];
        nz.Activate();
        MakeMarker(next);
        narrate(nz.type, 45);
      }
      ez->FreeEffectMarker();
    }
  }

  // Every machine looks at every player and marks alike the ones the zones decide for; only the
  // ending of its own player is this machine's. In a network game a player who lost leaves the
  // game on every machine on the same turn, as its own machine leaves the session.
  const BBOOL network = runFlags.Network;  // as the others hold it, also once this machine has left
  for (SLONG i = 0; i < playerCount(); ++i) {
    const SLONG outcome = Outcome(i);
    if (outcome == 1) kal.players[i].wonLevel = 1;
    if (outcome != -1) continue;
    kal.players[i].wonLevel = 0;
    if (i == localPlayer)
      KalGame::LocalPlayerLost();
    else if (network)
      kal.PlayerLeft(UBYTE(i));
  }
}

SLONG EtherealZoneHandler::Outcome(SLONG i) const {
  // A level without zones has nothing for the zones to decide: counted as spent, it would be won
  // on its first turn, before anything was done (a custom level played at a tech level above 0).
  if (numZones == 0) return 0;
  if (!IsZonesScoredOut() || kal.planet.victoryEnemyBuildings != 0 || kal.planet.victoryGoop != 0) return 0;
  if (i < 0 || i >= playerCount()) return 0;
  const Player& p = kal.players[i];
  if (p.computer || !p.Valid() || p.techLevel <= 0) return 0;
  SLONG highest = 0;
  for (SLONG j = 0; j < playerCount(); ++j)
    if (kal.players[j].ePoints > highest) highest = kal.players[j].ePoints;
  // A tie for the most points is a win.
  return p.ePoints == highest ? 1 : -1;
}

void EtherealZoneHandler::Draw() {
  // The zones show through their light and their marker effects; a zone's label
  // (EtherealZone::Draw) is a debugging aid that this per-frame pass leaves out.
  for (SLONG i = 0; i < numZones; ++i) {
    EtherealZone* ez = &eZones[i];
    KAL_ASSERT(ez < &eZones[MAX_STUFF], "ezone", __LINE__);
    (void)ez->IsActive();
  }
}
