// The Ethereal zones `EtherealZoneHandler` (1218 bytes, saved inside the game state): up to 64
// circular areas of the planet that score creatures, plants and temples for Ethereal points.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"
#include "kal/sim/species.h"  // the base species the zones score by

constexpr SLONG MAX_EZONES = 64;

struct Planet;
class Thing;
class Effect;

// Where the zones make their effects: null, as the program leaves it, is Effect::Create; a test
// may record them instead.
struct EtherealZoneHooks {
  Effect* (*createEffect)(UBYTE type, XY loc, SLONG alt, const Vector& v, SWORD time, UBYTE owner,
                          SBYTE fullDelay, Thing* creator) = nullptr;
};
extern EtherealZoneHooks ezHooks;

#pragma pack(push, 1)
struct EtherealZone {
  XY loc;
  UBYTE type;     // STUFF_EZBIOMASS..STUFF_EZTEMPLE; 0 marks a free slot
  SBYTE linkTo;   // zone made active when this one is exhausted; negative: none
  SLONG range;    // radius in map units
  SLONG totalPoints;      // budget; 0: exhausted
  SLONG pointsRemaining;  // above 0: active; 0 with a budget: waiting for its predecessor
  SBYTE etherealsWatching;

  BBOOL IsExhausted() const { return totalPoints == 0; }
  BBOOL IsActive() const { return pointsRemaining > 0; }
  void Activate();
  void Exhaust() { totalPoints = 0, pointsRemaining = 0; }
  void Deactivate() { pointsRemaining = 0; }
  void Invalidate() { type = 0; }

  // One scoring step; each kind of scorer acts only on its own turn of every 64.
  void Score();
  void ScoreCreatures(UBYTE crb);          // MAX_CRB: every creature
  void ScorePlants(UBYTE plantSpecies);    // MAX_PSPECIES: every plant
  void ScoreTemples();
  // Pays up to `score` from the budget to `player` (4: every player, a quarter as much); 1 when
  // something was paid.
  BBOOL ScoreToPlayer(SLONG score, UBYTE player, Thing* scoringThing);
  // Adds the zone's light to the tiles inside it (1), or gives the whole square its normal light
  // back (0).
  void Shade(BBOOL light);
  void FreeEffectMarker();
  // The map label "NAME zone(watchers)\npts(total/remaining)" into out (always terminated).
  void Label(CBYTE* out, ULONG size) const;
  void Draw();
};

struct EtherealZoneHandler {
  EtherealZone eZones[MAX_EZONES];
  UBYTE numZones;   // zones in use, always the slots from 0
  UBYTE zonesDone;  // zones exhausted by scoring

  // Builds the table from the level's placed items.
  void InitFromPlanet(Planet& planet);
  // Lights and marks every active zone that has no marker yet.
  void LightAllActive();
  // The zones' step of a lockstep turn: scoring while the Ethereals are present, then the level's
  // end once every zone is exhausted.
  void Update();
  BBOOL IsZonesScoredOut() const { return numZones == zonesDone; }
  void Draw();

  // What the spent zones make of player i's level, from the shared game state alone, so that every
  // machine reaches the same answer for every player: 1 won (the most Ethereal points, a tie
  // included), -1 lost, 0 not decided by the zones (no zones at all, a zone left, a goop or
  // conquest goal, a first level, a computer rival or a player no longer in the game).
  SLONG Outcome(SLONG i) const;

  // The slot of z in this table; -1 when z is not one of its zones.
  SLONG IndexOf(const EtherealZone* z) const;
  // A marker effect for zone i, unless one stands already.
  void MakeMarker(SLONG i);
  BBOOL HasMarker(SLONG i) const;
};
#pragma pack(pop)

static_assert(sizeof(EtherealZone) == 19);
static_assert(offsetof(EtherealZone, type) == 4);
static_assert(offsetof(EtherealZone, linkTo) == 5);
static_assert(offsetof(EtherealZone, range) == 6);
static_assert(offsetof(EtherealZone, totalPoints) == 10);
static_assert(offsetof(EtherealZone, pointsRemaining) == 14);
static_assert(offsetof(EtherealZone, etherealsWatching) == 18);
static_assert(sizeof(EtherealZoneHandler) == 1218);
static_assert(offsetof(EtherealZoneHandler, numZones) == 1216);
static_assert(offsetof(EtherealZoneHandler, zonesDone) == 1217);
