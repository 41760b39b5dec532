// The credits program's CD front over the sound library's device layer.
#include "QUINTARO/qcd.h"

#include "SOUNDLIB/cd_ctrl.h"
#include "SOUNDLIB/sound.h"
#include "platform/drivers/ail.h"

UWORD QCurrentCDTrack = 0;
ULONG QTrackLength = 0;
SLONG QCDCountdown = 1;
UBYTE QInitialCDVolume = 0;
UBYTE QInitialCDVolumeRead = 0;

namespace {

HTIMER countdownHandle = -1;
bool driveSetUp = false;

// CD requests go only to a drive that is set up and not yet released.
bool cdReady() { return _CDAble && driveSetUp; }

void releaseCountdown() {
  if (countdownHandle >= 0) AIL_release_timer_handle(countdownHandle);
  countdownHandle = -1;
}

}  // namespace

void QSetCDAudioVolume(UBYTE raw) {
  UBYTE v[4] = {raw, raw, raw, raw};
  cd_audio_channels(cd_first, true, v);
}

UBYTE QGetCDAudioVolume() {
  UBYTE v[4];
  cd_audio_channels(cd_first, false, v);
  return UBYTE((v[0] + v[1]) >> 1);
}

BBOOL q_cd_init() {
  if (!cd_init_drive(false)) return 0;
  driveSetUp = true;
  // The start-up volume is kept on the drive's own 0-255 scale, so that the exit puts back
  // exactly what the drive had. A read that fails (no room for its block) leaves it unknown.
  UBYTE v[4];
  if (!(cd_audio_channels(cd_first, false, v) & 0x8000)) {
    QInitialCDVolume = UBYTE((v[0] + v[1]) >> 1);
    QInitialCDVolumeRead = 1;
  }
  return cd_getqchannelinfo(cd_first) != 0;
}

// CD audio stays switched on whatever the drive's set-up found; requests then go only to a drive
// that was set up.
void QInitRedbook() { q_cd_init(); }

void QcbCDCountdown(uint32_t) {
  if (QCDCountdown <= 0) return;
  QCDCountdown = QCDCountdown > 5 ? QCDCountdown - 5 : 0;
  SoundProgress("CD Countdown = %d\n", QCDCountdown);
}

void QPlayCDTrack(UWORD track) {
  if (!cdReady()) return;
  if (QCDCountdown == 0) {
    QCurrentCDTrack = 0;
    releaseCountdown();
  }
  if (track == QCurrentCDTrack) return;
  if (track == 0 || track < cd_lowest_track || track > cd_highest_track || !is_da_track[track]) return;
  QStopCD();
  QTrackLength = track_lengths[track] / 75;
  QCDCountdown = SLONG(QTrackLength / 5) * 5 + 5;
  countdownHandle = AIL_register_timer(QcbCDCountdown);
  AIL_set_timer_period(countdownHandle, 5000000);
  cd_play(cd_first, track_start_sector[track], track_lengths[track]);
  AIL_start_timer(countdownHandle);
  QCurrentCDTrack = track;
}

void QStopCD() {
  if (!_CDAble) return;
  if (QCurrentCDTrack) {
    QCurrentCDTrack = 0;
    releaseCountdown();
  }
  QCDCountdown = 1;
  // After the shut-down the drive's request blocks are gone: the stop goes nowhere.
  if (driveSetUp) cd_stop(cd_first);
}

void QSetCDVolume(UBYTE volume) {
  if (!cdReady()) return;
  if (volume > 127) volume = 127;
  QSetCDAudioVolume(UBYTE(volume * 2));
}

SLONG QGetCDStatus() { return 0; }

SLONG QMonitorCD() {
  if (!cdReady()) return -1;
  const bool playing = cd_getdevicestatus(cd_first) != 0x0100;
  if (!playing) QCurrentCDTrack = 0;
  return playing ? 1 : 0;
}

void QFreeAudio() {
  // The CD layer goes first, always: the drive gets its start-up volume back before the request
  // blocks are released.
  if (_CDAble && driveSetUp) {
    if (CD_Audio_Playing) cd_stop(cd_first);
    // Only a volume that was read is put back: 0 would mute the drive.
    if (QInitialCDVolumeRead) QSetCDAudioVolume(QInitialCDVolume);
  }
  FreeCDAudio();
  if (_CDAble && !_SoundAble && !_MusicAble) SoundKitShutdown();
  FreeMusic();
  FreeSound();
  RestoreSb16Mixer();
  driveSetUp = false;
}

void QCDResetState() {
  QCurrentCDTrack = 0;
  QTrackLength = 0;
  QCDCountdown = 1;
  QInitialCDVolume = 0;
  QInitialCDVolumeRead = 0;
  countdownHandle = -1;
  driveSetUp = false;
}
