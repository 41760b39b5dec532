// The video BIOS (interrupt 10h): BIOS mode set and get, and the VESA BIOS extensions 1.2.
#pragma once
#include <cstdint>

namespace pc::bios {

// Installs interrupt 10h and writes the VESA strings and mode list into the ROM area.
void videoBiosReset();

}  // namespace pc::bios
