// Port I/O dispatch: a table of the 65536 ports, each owned by at most one device.
#include "platform/ports.h"

#include "platform/interrupts.h"

namespace pc {
namespace {

struct PortEntry {
  PortReadFn read = nullptr;
  PortWriteFn write = nullptr;
};
PortEntry g_ports[0x10000];

}  // namespace

void registerPort(uint16_t port, PortReadFn read, PortWriteFn write) { g_ports[port] = {read, write}; }

void portsReset() {
  for (auto& p : g_ports) p = {};
}

uint8_t inp(uint16_t port) {
  // The poll comes first, so the read sees what the host and the devices did up to now.
  poll();
  PortReadFn fn = g_ports[port].read;
  return fn ? fn(port) : 0xFF;
}

void outp(uint16_t port, uint8_t value) {
  if (PortWriteFn fn = g_ports[port].write) fn(port, value);
}

}  // namespace pc
