// What the audio kit's digital half and its MIDI half share: the driver directory, the one
// output (opened by whichever driver is installed first, closed with the last), and the music
// frames that the mixer adds to the voices.
#pragma once
#include <cstdint>
#include <string>

namespace pc::audio::kit {
bool started();
// The DOS path "<driver directory>/<file>" of an existing driver file; false when there is none.
bool driverFile(const char* filename, std::string& dosPath);
// Opens the output (rate, SDL or null device, the WAV file) unless it is open already.
void openOutput();
// Closes the output when neither a digital nor a MIDI driver is left.
void closeOutput();
int32_t rate();
}  // namespace pc::audio::kit

namespace pc::audio::midi {
// A MIDI driver is installed (the output runs for it).
bool installed();
// The next `frames` music frames (16-bit stereo, the master volume applied), rendered ahead as
// needed and kept until consumed.
const int16_t* peek(uint32_t frames);
void consume(uint32_t frames);
// Forgets the driver and its sequences (the kit shuts down).
void shutdown();
}  // namespace pc::audio::midi
