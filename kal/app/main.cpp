// Entry point of the game: boots the virtual PC from the host settings, runs the launcher and the
// game behind it on it, and shuts the machine down on every path.
#include "kal/app/game.h"
#include "launcher/launcher.h"
#include "platform/pc.h"

int main(int argc, char** argv) {
  pc::boot(pc::settingsFromEnvironment());
  // The launcher sets up the IPX service block and starts the game's 32-bit part with it.
  int rc = launcher_main(argc, argv, game_main);
  // A picture dump that could not be written fails the run.
  if (!pc::shutdown() && rc == 0) rc = 1;
  return rc;
}
