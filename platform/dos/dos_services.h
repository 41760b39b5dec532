// Interrupt 21h: the DOS functions other than files (date, time, vectors, drives, version), and
// a table through which other modules add their own functions.
#pragma once
#include <cstdint>

#include "platform/interrupts.h"

namespace pc::dos {

// Installs interrupt 21h with the functions of this module; every other function is refused
// (carry, AX = 1) until a module registers it.
void servicesReset();
// Adds or replaces the handler of function AH (the file layer adds the file functions).
void registerFunction(uint8_t ah, ServiceFn fn);

}  // namespace pc::dos
