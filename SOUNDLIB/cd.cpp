// CD audio front: the current track with its end-of-track countdown, pause and resume, volume.
// The countdown runs on a kit timer, served on the main thread at poll points.
#include "SOUNDLIB/cd_ctrl.h"
#include "SOUNDLIB/sound.h"

UBYTE _CDAble = 1;
SBYTE InitialCDVolume = -1;
UWORD CurrentCDTrack = 0;
ULONG TrackLength = 0;
ULONG CDCountdown = 0;
UBYTE CDTimerActive = 0;

namespace {

HTIMER CDCount_handle = -1;

void releaseCountdown() {
  if (CDCount_handle >= 0) AIL_release_timer_handle(CDCount_handle);
  CDCount_handle = -1;
  CDTimerActive = 0;
}

}  // namespace

void InitRedbook() {
  if (!_SoundAble && !_MusicAble) SoundKitStart();  // the countdown needs a kit timer
  if (!cd_init()) {
    _CDAble = 0;
    return;
  }
  InitialCDVolume = SBYTE(GetCDVolume());
}

void cbCDCountdown(uint32_t) {
  if (CDCountdown) CDCountdown -= 5;
  if (CDCountdown == 0) {
    CurrentCDTrack = 0;
    releaseCountdown();
  }
}

void PlayCDTrack(UWORD track) {
  if (!_CDAble || track == 0 || track > cd_highest_track || track < cd_lowest_track) return;
  if (track == CurrentCDTrack) return;
  // A data track, or one without a playable length, is not sent to play: the drive would refuse
  // it, and the countdown would keep a track current that never sounds.
  if (!is_da_track[track] || track_lengths[track] == 0) return;
  releaseCountdown();
  StopCD();
  TrackLength = track_lengths[track] / 75;
  CDCountdown = (TrackLength / 5) * 5 + 5;
  CDCount_handle = AIL_register_timer(cbCDCountdown);
  AIL_set_timer_period(CDCount_handle, 5000000);
  cd_play(cd_first, track_start_sector[track], track_lengths[track]);
  AIL_start_timer(CDCount_handle);
  CDTimerActive = CDCount_handle >= 0 ? 1 : 0;
  CurrentCDTrack = track;
}

void PlayCDChunk(CDTime start, CDTime length) {
  if (!_CDAble) return;
  cd_play(cd_first, ULONG(ConvertCDTime(start)), ULONG(ConvertCDTime(length)));
}

// Plays the first audio track from `track` on, that track alone and without a countdown. Track 0
// is refused: it would leave no track current, and every later call would start the music again.
void PlayCDFromTrack(UWORD track) {
  if (!_CDAble || CurrentCDTrack || track == 0) return;
  for (UWORD t = track < cd_lowest_track ? cd_lowest_track : track; t <= cd_highest_track; ++t)
    if (is_da_track[t]) {
      cd_play(cd_first, track_start_sector[t], track_lengths[t]);
      CurrentCDTrack = track;
      return;
    }
}

void PauseCD() {
  if (!_CDAble || !CurrentCDTrack) return;
  cd_stop(cd_first);
  if (CDTimerActive) AIL_stop_timer(CDCount_handle);
}

void ResumeCD() {
  if (!_CDAble || !CurrentCDTrack) return;
  cd_resume(cd_first);
  if (CDTimerActive) AIL_start_timer(CDCount_handle);
}

void StopCD() {
  if (!_CDAble) return;
  if (CDTimerActive) releaseCountdown();
  CurrentCDTrack = 0;
  cd_stop(cd_first);
}

SLONG NumCDTracks() { return _CDAble ? cd_highest_track : -1; }

void CDTrackInfo(UWORD track, CDTime* next, CDTime* start) {
  if (!_CDAble || track > 99) return;
  if (next) *next = ConvertDOSCDTime(track_start_sector[track] + track_lengths[track]);
  if (start) *start = ConvertDOSCDTime(track_start_sector[track]);
}

SLONG CDAudioStatus() { return _CDAble ? 0 : -1; }

// Without CD audio nothing plays: the answer is 0, never a true value for a drive that is not
// there.
UBYTE IsCDPlaying() {
  if (!_CDAble) return 0;
  const UWORD status = cd_getdevicestatus(cd_first);
  if (status & 0x8000) return 0;  // no drive answered (the CD audio never started): nothing plays
  return status != 0x0100 ? 1 : 0;
}

ULONG GetCDCountdown() { return CDCountdown; }
UBYTE GetCDAble() { return _CDAble; }
SLONG CDTrackPlaying() { return _CDAble ? SLONG(CurrentCDTrack) : -1; }

void SetCDVolume(UBYTE volume) {
  if (!_CDAble || InitialCDVolume == -1) return;
  if (volume > 127) volume = 127;
  SetCDAudioVolume(UBYTE(volume * 2));
}

UBYTE GetCDVolume() { return _CDAble ? GetCDAudioVolume() : 255; }

SLONG ConvertCDTime(CDTime t) { return _CDAble ? t.minutes * 4500 + t.seconds * 75 + t.frames : -1; }

// The head's position, as the Q channel reports it on the disc.
CDTime CDHeadPosition() {
  if (!_CDAble) return CDTime{0, 0, 0};
  cd_getheadlocationinfo(cd_first);
  return ConvertDOSCDTime(HeadLocation);
}

CDTime ConvertDOSCDTime(ULONG s) { return CDTime{SLONG(s / 4500), SLONG((s / 75) % 60), SLONG(s % 75)}; }

void FreeCD() {
  if (InitialCDVolume != -1) SetCDVolume(UBYTE(InitialCDVolume));
  FreeCDAudio();
}

void ResetCDFront() {
  _CDAble = 1;
  InitialCDVolume = -1;
  CurrentCDTrack = 0;
  TrackLength = 0;
  CDCountdown = 0;
  CDTimerActive = 0;
  CDCount_handle = -1;
  ResetCDDevice();
}
