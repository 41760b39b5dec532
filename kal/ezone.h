// The Ethereal zones `EtherealZoneHandler` (1218 bytes, saved inside the game state): up to 64
// zones of the planet that score the players' creatures, plants and temples.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/xy.h"

constexpr SLONG MAX_EZONES = 64;

#pragma pack(push, 1)
struct EtherealZone {
  XY loc;
  UBYTE type;  // STUFF_EZBIOMASS..STUFF_EZTEMPLE; 0 marks a free slot
  SBYTE linkTo;
  SLONG range;
  SLONG totalPoints;
  SLONG pointsRemaining;
  SBYTE etherealsWatching;
};

struct EtherealZoneHandler {
  EtherealZone eZones[MAX_EZONES];
  UBYTE numZones;
  UBYTE zonesDone;

  // Relights the map around every active zone (the zone markers glow).
  void LightAllActive();
};
#pragma pack(pop)

static_assert(sizeof(EtherealZone) == 19);
static_assert(sizeof(EtherealZoneHandler) == 1218);
