// Power-on of the virtual PC's core: memory, interrupt and port tables, and every device, BIOS
// and DOS service with its ports and vectors.
#pragma once
#include <cstdint>

#include "platform/memory.h"

namespace pc {

// A fresh machine (the host is not touched): memoryInit, interruptsReset, portsReset, then the
// interrupt controller, VGA and DAC, keyboard controller, keyboard BIOS (interrupt 9 and 16h),
// video BIOS (10h), mouse driver (33h), DPMI (31h) and the non-file DOS functions (21h).
void machineReset(uint32_t memorySize = kDefaultMemorySize);

}  // namespace pc
