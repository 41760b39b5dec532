// The player interface's answers to the model below it: what the game state, the actors, the map
// view and the sound manager ask of the screens.
#pragma once

// Installs every answer into the model's screen hooks. Calling it again installs the same.
void InstallScreenHooks();
