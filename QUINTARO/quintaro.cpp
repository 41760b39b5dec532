// Entry point of the credits program: boots the virtual PC, starts in the installation's
// QUINTARO folder when there is one (the program finds its files and "..\config.ini" from
// there), runs the program and shuts the machine down. 0 after a normal end, 1 on a failure.
#include "LIBRARY7/DOS/lqfile.h"
#include "QUINTARO/game.h"
#include "platform/pc.h"

int main(int, char**) {
  pc::boot(quintaro_host_settings());
  if (LqDirectoryExists("QUINTARO")) LqDirectoryChange("QUINTARO");
  const int rc = quintaro_main();
  pc::shutdown();
  return rc;
}
