// The credits program's calls into the sound library, in one place: samples of bank 2, CD track
// playing and the library's start and release. Every call is also noted in a short log that the
// tests read.
#pragma once
#include <vector>

#include "LIBRARY7/GENERAL/lqtypes.h"

struct SoundEvent {
  enum Kind { Play, Stop, StopAll, CDPlay, CDStop, CDVolume, MusicStop } kind;
  SLONG sample, source, pan, pitch, loop;
};

// Starts the library with the credits program's options, loads bank 2, sets the CD volume to 127.
void QSoundSetup();
void QSoundReset();
void QSoundPlay(SLONG sample, SLONG source, SLONG volume, SLONG pan, SLONG pitch, SLONG loop, SLONG type);
void QSoundStop(SLONG sample, SLONG source);
void QSoundStopAll();
void QSoundPlayCDTrack(UWORD track);
void QSoundStopCD();
// Stops the song (MIDI music, which the program leaves off).
void QSoundStopMusic();

// The log: off unless a test turns it on.
extern bool qsoundLogging;
extern std::vector<SoundEvent> qsoundLog;
