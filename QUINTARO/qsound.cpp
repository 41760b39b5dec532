// The credits program's sound calls. They note each call for the tests and hand it on to the
// sound library.
#include "QUINTARO/qsound.h"

bool qsoundLogging = false;
std::vector<SoundEvent> qsoundLog;

namespace {
void note(SoundEvent::Kind k, SLONG sample = 0, SLONG source = 0, SLONG pan = 0, SLONG pitch = 0, SLONG loop = 0) {
  if (qsoundLogging) qsoundLog.push_back({k, sample, source, pan, pitch, loop});
}
}  // namespace

void QSoundSetup() {}
void QSoundReset() {}
void QSoundPlay(SLONG sample, SLONG source, SLONG, SLONG pan, SLONG pitch, SLONG loop, SLONG) {
  note(SoundEvent::Play, sample, source, pan, pitch, loop);
}
void QSoundStop(SLONG sample, SLONG source) { note(SoundEvent::Stop, sample, source); }
void QSoundStopAll() { note(SoundEvent::StopAll); }
void QSoundPlayCDTrack(UWORD track) { note(SoundEvent::CDPlay, track); }
void QSoundStopCD() { note(SoundEvent::CDStop); }
