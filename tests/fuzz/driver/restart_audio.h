// Starts the sound library afresh, as a program's start-up does, on the data the fuzz target
// wrote into the machine's "sound" folder.
#pragma once

#include "SOUNDLIB/sound.h"
#include "kal/smemory.h"
#include "tests/SOUNDLIB/null_sound.h"

inline void restartAudio(UWORD ableFlags) {
  ResetSoundLibrary();
  LqMemoryReset();
  soundtest::startDigitalSound(ableFlags);
}
