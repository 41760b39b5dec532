// The credits program's sound calls: each is noted for the tests and handed to the sound library
// (samples of bank 2) or to the program's own CD front.
#include "QUINTARO/qsound.h"

#include "QUINTARO/qcd.h"
#include "SOUNDLIB/sound.h"

bool qsoundLogging = false;
std::vector<SoundEvent> qsoundLog;

namespace {
void note(SoundEvent::Kind k, SLONG sample = 0, SLONG source = 0, SLONG pan = 0, SLONG pitch = 0, SLONG loop = 0) {
  if (qsoundLogging) qsoundLog.push_back({k, sample, source, pan, pitch, loop});
}
}  // namespace

void QSoundSetup() {
  AudioInitOptions o;
  SetupAudioOptionDefaults(&o);
  o.IniPath = o.SoundDriverPath = o.SoundDataPath = "Sound";
  o.SoundType = 1622;
  o.AbleFlags = 2;
  o.SelectedWin95MidiDevice = o.SelectedWin95WaveDevice = 0;
  o.MaxSamples = 10;
  o.StereoOption = o.AutoScan = 1;
  o.DisableDangerMusic = o.DisableLoadSounds = o.DisableLoadMusic = o.UseCurrentAwe32Soundfont = 0;
  o.InitStreamedSound = 0;
  // The program sets up its own CD front after the library's start.
  o.InitRedbookAudio = 0;
  _MixedPanReportFirst = 1;  // this program's build of the stream monitor
  InitAudio(&o);
  _CDAble = 1;
  QInitRedbook();
  LoadSounds(2);
  QSetCDVolume(127);
}

void QSoundReset() { QFreeAudio(); }

void QSoundPlay(SLONG sample, SLONG source, SLONG volume, SLONG pan, SLONG pitch, SLONG loop, SLONG type) {
  note(SoundEvent::Play, sample, source, pan, pitch, loop);
  // A looping sample repeats until stopped; others play once.
  PlaySample(SoundSourceID(source), SWORD(sample), ULONG(volume), ULONG(pan), UWORD(pitch < 0 ? 0 : pitch),
             SBYTE(loop ? -1 : 0), UBYTE(type));
}

void QSoundStop(SLONG sample, SLONG source) {
  note(SoundEvent::Stop, sample, source);
  StopSample(SoundSourceID(source), SWORD(sample));
}

void QSoundStopAll() {
  note(SoundEvent::StopAll);
  StopAllSamples();
}

void QSoundPlayCDTrack(UWORD track) {
  note(SoundEvent::CDPlay, track);
  QPlayCDTrack(track);
}

void QSoundStopCD() {
  note(SoundEvent::CDStop);
  QStopCD();
}

void QSoundStopMusic() {
  note(SoundEvent::MusicStop);
  StopMusic();
}
