// The console the program was started from: whether someone can answer a prompt on it.
#pragma once

namespace pc {

// True when standard input is a terminal and the machine is not headless.
bool consoleInteractive();

}  // namespace pc
