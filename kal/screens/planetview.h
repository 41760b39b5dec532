// The map view's part of the in-game screen (scrolling, the terrain and things, the radar in the
// side panel), and the host's testing aid that starts a run straight on a generated planet or a
// saved game so that the view can be seen.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

// Makes the in-game screen show the map view (done once at start-up).
void InstallPlanetsideView();

// Starts as the host setting asks: "planet" or "planet:<seed>" generates a planet (seed 0-65535,
// default 1) and explores all of it; "save:<slot>" loads save slot 0-7. On success the in-game
// screen is plugged in and 1 is returned; an empty setting returns 0; a bad one is reported on
// standard error and returns 0 (the title screen follows as usual).
BBOOL StartFromHostSetting(const char* how);
