// The credits program's own CD-audio front and shut-down: track 5 asked for every frame plays
// again from its start once its countdown has run out; the drive's start-up volume is read when
// the drive is set up and put back at the end.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

extern UWORD QCurrentCDTrack;
extern ULONG QTrackLength;
extern SLONG QCDCountdown;  // 1 at start and after a stop, so the first call finds no ended track
extern UBYTE QInitialCDVolume;  // raw drive scale, read when the drive was set up
extern UBYTE QInitialCDVolumeRead;

// The drive's set-up: as the game's, but with no block of its own kept for the volume
// requests; the drive's start-up volume is read after the track table. The status of the closing
// Q-channel request (nonzero when the drive answered), 0 when the set-up failed.
BBOOL q_cd_init();
// Sets up the drive and nothing else: CD audio stays switched on whatever it finds (a machine
// without a drive just gets no requests).
void QInitRedbook();
void QcbCDCountdown(uint32_t user);
void QPlayCDTrack(UWORD track);
void QStopCD();
// 0-127, sent to all four channels of the drive doubled.
void QSetCDVolume(UBYTE volume);
// The drive's volume on its raw scale: all four channels set, and (channel 0 + channel 1) / 2.
void QSetCDAudioVolume(UBYTE raw);
UBYTE QGetCDAudioVolume();
// 0: the program keeps no CD status.
SLONG QGetCDStatus();
// -1 without CD audio; else whether the drive plays (a drive that has stopped forgets the track).
SLONG QMonitorCD();
// Shuts the sound library down: the CD layer first, then the kit when only the CD used it, then
// music and sound.
void QFreeAudio();
void QCDResetState();
