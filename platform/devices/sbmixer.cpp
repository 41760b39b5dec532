// The Sound Blaster 16 mixer: a register file behind an index port and a data port.
#include "platform/devices/sbmixer.h"

#include <cstring>
#include <initializer_list>

#include "platform/ports.h"

namespace pc::sbmixer {
namespace {

uint8_t g_regs[256];
uint8_t g_index = 0;

// The card's levels after a mixer reset: master, voice and MIDI at 24 of 31, CD, line and
// microphone off, all outputs switched on, the inputs routed as the card starts, tone flat.
void powerOn() {
  std::memset(g_regs, 0, sizeof g_regs);
  for (uint8_t r : {0x30, 0x31, 0x32, 0x33, 0x34, 0x35}) g_regs[r] = 0xC0;
  g_regs[0x3C] = 0x1F;
  g_regs[0x3D] = 0x15;
  g_regs[0x3E] = 0x0B;
  for (uint8_t r : {0x44, 0x45, 0x46, 0x47}) g_regs[r] = 0x80;
}

uint8_t readPort(uint16_t port) { return port == kIndexPort ? g_index : g_regs[g_index]; }

void writePort(uint16_t port, uint8_t v) {
  if (port == kIndexPort) {
    g_index = v;
  } else if (g_index == 0x00) {
    powerOn();  // any write to register 00h resets the mixer
  } else {
    g_regs[g_index] = v;
  }
}

}  // namespace

void reset() {
  powerOn();
  g_index = 0;
  registerPort(kIndexPort, readPort, writePort);
  registerPort(kDataPort, readPort, writePort);
}

uint8_t reg(uint8_t index) { return g_regs[index]; }
void setReg(uint8_t index, uint8_t value) { g_regs[index] = value; }

}  // namespace pc::sbmixer
