// Entry point of the credits program: boots the virtual PC; the credits sequence comes later.
#include "platform/pc.h"

int main(int argc, char** argv) {
  pc::boot(pc::settingsFromEnvironment());
  pc::shutdown();
  return 1;  // the credits program ends with code 1 on every path
}
