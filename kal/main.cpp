// Entry point of the game: boots the virtual PC from the host settings, runs the game on it and
// shuts the machine down on every path.
#include "kal/core/game.h"
#include "platform/pc.h"

int main(int argc, char** argv) {
  pc::boot(pc::settingsFromEnvironment());
  int rc = game_main(argc, argv);
  // A picture dump that could not be written fails the run.
  if (!pc::shutdown() && rc == 0) rc = 1;
  return rc;
}
