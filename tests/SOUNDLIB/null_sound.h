// The silent sound device for the tests that play through the sound library: it mixes like a real
// device but writes nowhere, so a test can start the digital sound, load a bank and follow what
// reaches the voices on any machine.
#pragma once
#include <stdlib.h>

#include "SOUNDLIB/sound.h"

namespace soundtest {

// Chooses the null device, with the library's debug traces and the MDSOUND override off, and
// forgets whatever the library had set up before.
inline void selectNullSound() {
  setenv("SOLTARIX_AUDIO", "null", 1);
  unsetenv("DEBUG_MW_AUDIO");
  unsetenv("MDSOUND");
  ResetSoundLibrary();
}

// Starts the sound library as the game's set-up does, by default with the digital sound on:
// the INI files, the drivers and the data are all looked for in the machine's sound folder.
inline void startDigitalSound(UWORD ableFlags = 2) {
  AudioInitOptions o;
  SetupAudioOptionDefaults(&o);
  o.IniPath = o.SoundDriverPath = o.SoundDataPath = "sound";
  o.AbleFlags = ableFlags;
  InitAudio(&o);
}

}  // namespace soundtest
