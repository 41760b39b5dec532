// Waiting for Return on the console, skipped where nobody can press it.
#include "LIBRARY7/DOS/lqconsole.h"

#include <cstdio>

#include "platform/console.h"

void LqConsoleWaitForReturn() {
  if (!pc::consoleInteractive()) return;
  // The whole line, however long, so that its rest does not answer the next wait.
  int c;
  while ((c = std::getchar()) != EOF && c != '\n') {
  }
  if (c == EOF) std::clearerr(stdin);
}
