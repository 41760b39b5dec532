// The console of the program: waiting for the user to press Return.
#pragma once

// Reads one line from standard input, but only when someone can type it: never on a headless
// machine or when standard input is not a terminal (CI, redirected runs).
void LqConsoleWaitForReturn();
