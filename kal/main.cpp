// Entry point of the game: boots the virtual PC from the host settings and runs the game on it.
#include "platform/pc.h"

int main(int argc, char** argv) {
  pc::boot(pc::settingsFromEnvironment());
  while (!pc::quitRequested()) pc::endFrame();
  pc::shutdown();
  return 0;
}
