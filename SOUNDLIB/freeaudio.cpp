// Shutting the sound library down. A file of its own: the credits program shuts down in its own
// order (its CD layer first, always) and brings its own version instead of this one.
#include "SOUNDLIB/sound.h"

void FreeAudio() {
  if (_CDAble) {
    FreeCD();
    if (!_SoundAble && !_MusicAble) SoundKitShutdown();
  }
  if (_StreamedSoundAble) FreeStreamedSound();
  FreeMusic();
  FreeSound();
  RestoreSb16Mixer();
}
