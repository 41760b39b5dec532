// The DPMI host of the extender (interrupt 31h): DOS memory blocks, real-mode and protected-mode
// interrupt vectors, real-mode interrupt simulation and memory locking.
#pragma once
#include <cstdint>

namespace pc::dpmi {

// Installs interrupt 31h; real-mode vectors back to their power-on values.
void reset();

// Layout of the real-mode call structure of function 0300h (50 bytes).
constexpr uint32_t kCallStructSize = 50;

}  // namespace pc::dpmi
