// Entry point of the game: boots the virtual PC from the host settings, runs the game on it and
// shuts the machine down on every path.
#include "kal/core/game.h"
#include "platform/pc.h"

int main(int argc, char** argv) {
  pc::boot(pc::settingsFromEnvironment());
  int rc = game_main(argc, argv);
  pc::shutdown();
  return rc;
}
