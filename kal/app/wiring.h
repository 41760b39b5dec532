// The program's start-up wiring: every hook through which one module reaches another is installed
// here, once, before anything else of the game runs.
#pragma once

// Installs every hook of the game (the game state's, the world's, the actors', the map view's, the
// sound manager's, the screens' and the computer players'). Calling it again installs the same.
void WireProgram();
