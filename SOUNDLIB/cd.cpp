// CD audio front: the current track with its end-of-track countdown, pause and resume, volume.
#include "SOUNDLIB/sound.h"

UBYTE _CDAble = 1;
SBYTE InitialCDVolume = -1;
UWORD CurrentCDTrack = 0;
ULONG TrackLength = 0;
ULONG CDCountdown = 0;
UBYTE CDTimerActive = 0;

void InitRedbook() { _CDAble = 0; }
void PlayCDTrack(UWORD) {}
void PlayCDChunk(CDTime, CDTime) {}
void PlayCDFromTrack(UWORD) {}
void PauseCD() {}
void ResumeCD() {}
void StopCD() {}
SLONG NumCDTracks() { return -1; }
void CDTrackInfo(UWORD, CDTime*, CDTime*) {}
SLONG CDAudioStatus() { return -1; }
UBYTE IsCDPlaying() { return 0; }
ULONG GetCDCountdown() { return CDCountdown; }
UBYTE GetCDAble() { return _CDAble; }
SLONG CDTrackPlaying() { return _CDAble ? CurrentCDTrack : -1; }
void SetCDVolume(UBYTE) {}
UBYTE GetCDVolume() { return 255; }
SLONG ConvertCDTime(CDTime t) { return _CDAble ? t.minutes * 4500 + t.seconds * 75 + t.frames : -1; }
CDTime ConvertDOSCDTime(ULONG s) { return CDTime{SLONG(s / 4500), SLONG((s / 75) % 60), SLONG(s % 75)}; }
void FreeCD() {}
void cbCDCountdown(uint32_t) {}
