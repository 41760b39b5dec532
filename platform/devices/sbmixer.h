// The mixer chip of the Sound Blaster 16 at base 220h: the register index port 224h and the data
// port 225h. The registers keep the levels a program sets (master 30h/31h, voice 32h/33h, MIDI
// 34h/35h, treble 44h/45h, bass 46h/47h, five bits at the top of each byte for the volumes);
// the virtual PC's audio output is mixed by the audio kit and does not follow them.
#pragma once
#include <cstdint>

namespace pc::sbmixer {

constexpr uint16_t kIndexPort = 0x224, kDataPort = 0x225;

// Power-on levels (as a write to register 00h also sets them) and the two ports.
void reset();
// A register as the card holds it, and a setting made outside the program (a mixer tool run
// before it), for tests.
uint8_t reg(uint8_t index);
void setReg(uint8_t index, uint8_t value);

}  // namespace pc::sbmixer
