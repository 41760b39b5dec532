// Waiting for Return on the console, skipped where nobody can press it.
#include "LIBRARY7/DOS/lqconsole.h"

#include <cstdio>

#include "platform/console.h"

void LqConsoleWaitForReturn() {
  if (!pc::consoleInteractive()) return;
  char line[256];
  if (!std::fgets(line, sizeof line, stdin)) std::clearerr(stdin);
}
