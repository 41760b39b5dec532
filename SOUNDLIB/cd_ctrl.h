// The CD device layer: MSCDEX device requests built in conventional memory and issued through
// the extender's real-mode interrupt call, the disc's track table, and the real-mode memory
// helpers.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

extern UBYTE cd_total, cd_first;
extern UBYTE cd_lowest_track, cd_highest_track;
extern ULONG track_start_sector[100];
extern ULONG track_lengths[100];
extern UBYTE is_da_track[100];
extern SBYTE CD_Audio_Playing;
extern const CBYTE* const cd_errors[16];

BBOOL cd_init();
// The set-up up to the track table, without the closing Q-channel request: the request blocks,
// the drive, the disc information and the tracks. With `volumeBlock` the game's own block for
// the volume requests is taken too; the credits program takes one per volume request instead.
BBOOL cd_init_drive(bool volumeBlock);
void FreeCDAudio();
UWORD cd_play(UBYTE drive, ULONG start, ULONG count);
UWORD cd_stop(UBYTE drive);
UWORD cd_resume(UBYTE drive);
UWORD cd_seek(UBYTE drive, ULONG sector);
UWORD cd_getdevicestatus(UBYTE drive);
UWORD cd_getaudiodiscinfo(UBYTE drive);
UWORD cd_getaudiotrackinfo(UBYTE drive, UBYTE track);
UWORD cd_getqchannelinfo(UBYTE drive);
UWORD cd_getaudiostatusinfo(UBYTE drive);
UWORD cd_getheadlocationinfo(UBYTE drive);
BBOOL cd_check();
UWORD mscdex_version();
void SetCDAudioVolume(UBYTE raw);
UBYTE GetCDAudioVolume();
// The four audio channels' volumes through a one-paragraph block taken for the call only: with
// `set` the four volumes are sent (IOCTL output), else they are read into `volumes`. The
// request's status word (an error when no block or drive is there).
UWORD cd_audio_channels(UBYTE drive, bool set, UBYTE volumes[4]);
ULONG GetCDTrackStartSector(UBYTE track);
ULONG GetCDTrackLength(UBYTE track);
UBYTE is_daudio_track(UBYTE track);
UBYTE GetCDTracks();
UBYTE GetCDFirst();
ULONG mmssff_to_sector(ULONG redBook);
// The answers of the last information requests: disc info (lowest, highest, lead-out) and the
// last track info (start, control).
extern UBYTE AudioDiscInfo[7];
extern UBYTE AudioTrackInfo[7];
extern ULONG HeadLocation;  // HSG sector of the last head-location request

BBOOL VOR_init_realmode_mem();
UWORD VOR_alloc_dos_mem(UWORD paragraphs);
BBOOL VOR_free_dos_mem(UWORD segment);
// The interactive CD tool's operations, which neither program calls.
struct DosTimeOfDay {
  UBYTE hour, minute, second, hsecond;
};
void cd_start_da_play();
void start_cd_track(UBYTE track);
void report_cd_head_location();
SLONG time_diff(DosTimeOfDay a, DosTimeOfDay b);  // hundredths, each field an absolute difference
void list_cd_tracks();
void usage();

// Forgets the device layer's state (a fresh program; tests).
void ResetCDDevice();
