// The General MIDI synthesiser behind the audio kit's MIDI drivers. It lives in the module
// `soltarix_synth.so`, beside the programs, because FluidSynth brings its own audio and system
// libraries with it: the kit opens the module when the first MIDI driver is installed, so a run
// without MIDI music never loads it. This header is the contract between the two sides.
#pragma once
#include <cstdint>

namespace pc::synth {

struct Synth;

struct Api {
  // A synthesiser rendering 16-bit stereo at `rate` frames a second, without reverb or chorus
  // (its output is silent exactly when no note sounds); null when it cannot be made.
  Synth* (*create)(int32_t rate);
  void (*destroy)(Synth* s);
  // Loads an SF2 sound font from a host path; its id (>= 0), or -1 when the file is refused.
  // The last font loaded is the one the programs play.
  int32_t (*loadFont)(Synth* s, const char* hostPath);
  void (*unloadFont)(Synth* s, int32_t id);
  // One channel message: status 80h-EFh with its one or two data bytes.
  void (*message)(Synth* s, uint8_t status, uint8_t data1, uint8_t data2);
  // Renders `frames` interleaved stereo frames.
  void (*render)(Synth* s, int16_t* stereo, uint32_t frames);
};

}  // namespace pc::synth

// The module's one entry point.
extern "C" const pc::synth::Api* soltarix_synth_api();
