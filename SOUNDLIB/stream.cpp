// Streamed sound: one voice fed two 16 KB buffers from a file, refilled once per frame.
#include "SOUNDLIB/sound.h"

UBYTE _StreamedSoundAble = 0;

void InitStreamedSound() {}
void FreeStreamedSound() { _StreamedSoundAble = 0; }
void PlayStreamedSample(const CBYTE*, UWORD, SLONG, SLONG) {}
void MonitorStreamedSoundTrack() {}
void StopStreamedSample() {}
void SwitchOffStreamedSound() {}
void SwitchOnStreamedSound() {}
BBOOL StreamedSampleFinished() { return 1; }
void SetStreamedSampleVolume(SLONG) {}
ULONG GetStreamedSoundPosition() { return 0; }
UBYTE CDSpeedTest(const CBYTE*) { return 255; }
