// The console the program was started from.
#include "platform/console.h"

#include <unistd.h>

#include "platform/pc.h"

namespace pc {

bool consoleInteractive() {
  if (booted() && settings().headless) return false;
  return isatty(STDIN_FILENO) != 0;
}

}  // namespace pc
