// Port I/O of the virtual PC: devices register the ports they own; reads and writes dispatch there.
#pragma once
#include <cstdint>

namespace pc {

using PortReadFn = uint8_t (*)(uint16_t port);
using PortWriteFn = void (*)(uint16_t port, uint8_t value);

void registerPort(uint16_t port, PortReadFn read, PortWriteFn write);
void portsReset();

// A port read is a poll point. Unowned ports read FFh and ignore writes.
uint8_t inp(uint16_t port);
void outp(uint16_t port, uint8_t value);

}  // namespace pc
