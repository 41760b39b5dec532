// The voice pool: bank samples and in-memory images started on voices chosen by allocation
// type, stopping, the playing test, pitch, volume and pan, fades driven by a 20 Hz kit timer,
// stopping everything, and the sample list. The fade call-back runs at the kit's poll points on
// the main thread, so it never interleaves with the main program's writes to a voice.
#include <strings.h>

#include <cstring>

#include "SOUNDLIB/sound.h"

namespace {
// One record stands before the pool: an empty pool's last voice, the one before its first, is
// then still an address in this array, and every walk from first to last runs no times.
SampleInfo samplePool[kMaxVoices + 1];
}  // namespace
SampleInfo* const _sample_id = samplePool + 1;
SampleInfo* _end_sample_id = samplePool;
HTIMER sample_fade_handle = -1;
UBYTE samples_currently_fading = 0, switch_off_sample_fade_timer = 0, a_sample_is_fading = 0;

namespace {

HSAMPLE sample_queue_handle = nullptr;
UBYTE sample_queue_handle_initiated = 0;
UBYTE sample_queue_handle_stopped = 1;
UBYTE current_sample_queue_count = 0;

bool usable() { return _SoundInstalled && _SoundAble && _SoundActive; }
bool isFree(const SampleInfo& s) { return AIL_sample_status(s.SampleHandle) == SMP_DONE; }
bool isPlaying(const SampleInfo& s) { return AIL_sample_status(s.SampleHandle) == SMP_PLAYING; }

SampleInfo* firstFree() {
  for (SampleInfo* s = _sample_id; s <= _end_sample_id; ++s)
    if (isFree(*s)) return s;
  return nullptr;
}

SampleInfo* holding(SoundSourceID id, SWORD n) {
  for (SampleInfo* s = _sample_id; s <= _end_sample_id; ++s)
    if (s->SourceID == id && s->SampleNumber == n) return s;
  return nullptr;
}

SampleInfo* sounding(SoundSourceID id, SWORD n) {
  for (SampleInfo* s = _sample_id; s <= _end_sample_id; ++s)
    if (s->SourceID == id && s->SampleNumber == n && !isFree(*s)) return s;
  return nullptr;
}

// The voice for an allocation type, and whether it is a restart of the owner's voice.
SampleInfo* chooseVoice(SoundSourceID id, SWORD n, UBYTE type, bool& restart) {
  restart = false;
  switch (type) {
    case 1:
      return firstFree();
    case 2:
      return sounding(id, n) ? nullptr : firstFree();
    case 3:
      if (SampleInfo* s = holding(id, n)) {
        restart = true;
        return s;
      }
      return firstFree();
    default:
      return nullptr;
  }
}

void record(SampleInfo* s, SoundSourceID id, SWORD n, SLONG volume, UWORD pan, UWORD pitch) {
  s->SourceID = id;
  s->SampleNumber = n;
  s->SampleVolume = volume;
  s->SamplePan = pan;
  s->SamplePitch = pitch;
  s->FadeState = 0;
  s->FadeStopFlag = 0;
  s->UserFlag = 0;
}

void releaseFadeTimer() {
  if (sample_fade_handle >= 0) AIL_release_timer_handle(sample_fade_handle);
  sample_fade_handle = -1;
  samples_currently_fading = 0;
}

void cb_sample_queue_callback(HSAMPLE h) {
  if (sample_queue_handle_stopped || h != sample_queue_handle) return;
  if (current_sample_queue_count >= 8) return;
  SWORD n = SWORD(AIL_sample_user_data(h, current_sample_queue_count));
  ULONG length = 0;
  // A number that is not a sample of the bank ends the list like a 0 entry.
  const UBYTE* image = n ? SampleImage(n, &length) : nullptr;
  if (!image) return;
  AIL_init_sample(h);
  AIL_register_EOS_callback(h, cb_sample_queue_callback);
  if (!AIL_set_sample_file(h, image, 1, length)) return;
  ++current_sample_queue_count;
  AIL_start_sample(h);
}

}  // namespace

void ResetVoicePool() {
  for (auto& s : samplePool) s = SampleInfo{};
  _end_sample_id = samplePool;
  sample_fade_handle = -1;
  samples_currently_fading = 0;
  switch_off_sample_fade_timer = 0;
  a_sample_is_fading = 0;
  sample_queue_handle = nullptr;
  sample_queue_handle_initiated = 0;
  sample_queue_handle_stopped = 1;
  current_sample_queue_count = 0;
}

SampleInfo* PlaySample(SoundSourceID SourceID, SWORD SampleNumber, ULONG volume, ULONG pan, UWORD pitch,
                       SBYTE loops, UBYTE type) {
  if (!usable() || SampleNumber < 1 || SampleNumber > SWORD(_NumberOfSamples)) return nullptr;
  const auto* rec = reinterpret_cast<const SampleRecord*>(_Sfx + 32 * SampleNumber);
  if (strcasecmp(rec->name, "null.wav") == 0) return nullptr;
  bool restart;
  SampleInfo* s = chooseVoice(SourceID, SampleNumber, type, restart);
  if (!s) return nullptr;
  if (!restart) {
    ULONG length = 0;
    const UBYTE* image = SampleImage(SampleNumber, &length);
    AIL_init_sample(s->SampleHandle);
    // An image the kit cannot read (a damaged bank) starts nothing, and the caller is told so.
    if (!image || !AIL_set_sample_file(s->SampleHandle, image, -1, length)) return nullptr;
  }
  // Read as unsigned, so a negative volume or pan becomes 127.
  if (volume > 127) volume = 127;
  if (pan > 127) pan = 127;
  AIL_set_sample_volume(s->SampleHandle, SLONG(volume));
  AIL_set_sample_pan(s->SampleHandle, SLONG(pan));
  AIL_set_sample_playback_rate(s->SampleHandle, SLONG(pitch) * _SampleRate / 100);
  AIL_set_sample_loop_count(s->SampleHandle, loops + 1);
  AIL_start_sample(s->SampleHandle);
  record(s, SourceID, SampleNumber, SLONG(volume), UWORD(pan), pitch);
  return s;
}

SampleInfo* PlaySampleFromAddress(SoundSourceID SourceID, SWORD SampleNumber, SLONG volume, SLONG pan,
                                  UWORD pitch, SBYTE loops, UBYTE type, const void* image, ULONG length) {
  if (!usable()) return nullptr;
  bool restart;
  SampleInfo* s = chooseVoice(SourceID, SampleNumber, type, restart);
  if (!s) return nullptr;
  AIL_init_sample(s->SampleHandle);
  // An image the kit cannot read (a damaged speech file) starts nothing, and the caller is told so.
  if (!image || !AIL_set_sample_file(s->SampleHandle, image, 1, length)) return nullptr;
  // Clamped like the other voice calls: the kit's volumes and pans run from 0 to 127, and the voice
  // records the volume it really plays at, which fades start from, and a pan in the same range
  // (a negative one would read back as a pan of 65535).
  if (volume < 0) volume = 0;
  if (volume > 127) volume = 127;
  AIL_set_sample_volume(s->SampleHandle, volume);
  if (_StereoSound) AIL_set_sample_pan(s->SampleHandle, pan);
  AIL_set_sample_loop_count(s->SampleHandle, loops + 1);
  AIL_start_sample(s->SampleHandle);
  record(s, SourceID, SampleNumber, volume, UWORD(pan < 0 ? 0 : pan > 127 ? 127 : pan), pitch);
  return s;
}

void StopSample(SoundSourceID SourceID, SWORD SampleNumber) {
  if (!usable()) return;
  if (SampleInfo* s = sounding(SourceID, SampleNumber)) AIL_end_sample(s->SampleHandle);
}

BBOOL IsSamplePlaying(SoundSourceID SourceID, SWORD SampleNumber, HSAMPLE handle) {
  if (!usable()) return 0;
  if (SourceID == 0 && SampleNumber == 0) return AIL_sample_status(handle) == SMP_PLAYING;
  for (SampleInfo* s = _sample_id; s <= _end_sample_id; ++s)
    if (s->SourceID == SourceID && (SampleNumber == 0 || s->SampleNumber == SampleNumber) && isPlaying(*s))
      return 1;
  return 0;
}

void SetSamplePitch(SoundSourceID SourceID, SWORD SampleNumber, SWORD pitch) {
  if (!usable() || pitch <= 0) return;
  for (SampleInfo* s = _sample_id; s <= _end_sample_id; ++s)
    if (s->SourceID == SourceID && s->SampleNumber == SampleNumber && isPlaying(*s) && s->SamplePitch != UWORD(pitch)) {
      AIL_set_sample_playback_rate(s->SampleHandle, SLONG(pitch) * _SampleRate / 100);
      s->SamplePitch = UWORD(pitch);
      return;
    }
}

void SetSampleVolume(SoundSourceID SourceID, SWORD SampleNumber, SWORD volume) {
  if (!usable() || volume < 0 || volume > 127) return;
  for (SampleInfo* s = _sample_id; s <= _end_sample_id; ++s)
    if (s->SourceID == SourceID && s->SampleNumber == SampleNumber && isPlaying(*s) && s->SampleVolume != volume) {
      AIL_set_sample_volume(s->SampleHandle, volume);
      s->SampleVolume = volume;
      return;
    }
}

void SetSamplePan(SoundSourceID SourceID, SWORD SampleNumber, UWORD pan) {
  if (!usable()) return;
  if (pan > 127) pan = 127;
  for (SampleInfo* s = _sample_id; s <= _end_sample_id; ++s)
    if (s->SourceID == SourceID && s->SampleNumber == SampleNumber && isPlaying(*s) && s->SamplePan != pan) {
      AIL_set_sample_pan(s->SampleHandle, pan);
      s->SamplePan = pan;
      return;
    }
}

void FadeSample(SoundSourceID SourceID, SWORD SampleNumber, SWORD volume, UBYTE speed, UBYTE stop) {
  if (!usable() || SampleNumber > SWORD(_NumberOfSamples)) return;
  SampleInfo* s = sounding(SourceID, SampleNumber);
  if (!s) return;
  if (volume > 127) volume = 127;
  if (volume == s->SampleVolume) return;
  s->FadeState = 0;
  s->FadeToVolume = UWORD(volume);
  s->FadeStopFlag = stop;
  s->FadeState = s->SampleVolume < volume ? 1 : 2;
  s->FadeStep = (speed == 1 || speed == 2 || speed == 4 || speed == 5) ? speed : 3;
  if (!samples_currently_fading) {
    HTIMER h = AIL_register_timer(cbfadesample);
    if (h < 0) return;
    sample_fade_handle = h;
    AIL_set_timer_frequency(h, 20);
    AIL_start_timer(h);
    samples_currently_fading = 1;
  }
}

void cbfadesample(uint32_t) {
  if (!usable()) {
    for (SampleInfo* s = _sample_id; s <= _end_sample_id; ++s) s->FadeState = s->FadeStopFlag = 0;
    releaseFadeTimer();
    return;
  }
  a_sample_is_fading = 0;
  for (SampleInfo* s = _sample_id; s <= _end_sample_id; ++s) {
    if (s->FadeState == 0) continue;
    if (!isPlaying(*s)) {
      s->FadeState = s->FadeStopFlag = 0;
      continue;
    }
    a_sample_is_fading = 1;
    SLONG v = s->SampleVolume;
    SLONG target = s->FadeToVolume;
    if (s->FadeState == 1) {
      if (target > 127) target = 127;
      if (v >= target) {
        s->FadeState = 0;
        if (s->FadeStopFlag) AIL_end_sample(s->SampleHandle);
        continue;
      }
      for (UBYTE i = 0; i < s->FadeStep && v < target && v < 127; ++i) ++v;
    } else {
      if (v <= target) {
        s->FadeState = 0;
        if (s->FadeStopFlag) AIL_end_sample(s->SampleHandle);
        continue;
      }
      for (UBYTE i = 0; i < s->FadeStep && v > target && v > 0; ++i) --v;
    }
    s->SampleVolume = v;
    AIL_set_sample_volume(s->SampleHandle, v);
  }
  if (!a_sample_is_fading) releaseFadeTimer();
}

void StopAllSampleFadeTimers() {
  if (!samples_currently_fading) return;
  releaseFadeTimer();
  for (SampleInfo* s = _sample_id; s <= _end_sample_id; ++s) s->FadeState = s->FadeStopFlag = 0;
}

void StopAllSamples() {
  StopAllSampleFadeTimers();
  for (SampleInfo* s = _sample_id; s <= _end_sample_id; ++s) {
    if (s->SampleHandle) AIL_end_sample(s->SampleHandle);
    s->SourceID = 0;
    s->SampleNumber = 0;
  }
  StopSampleQueueList();
}

void PlaySampleList(SWORD s1, SWORD s2, SWORD s3, SWORD s4, SWORD s5, SWORD s6, SWORD s7, SWORD s8) {
  if (!usable()) return;
  if (!sample_queue_handle_initiated) {
    sample_queue_handle = AIL_allocate_sample_handle(_SoundDriver);
    if (!sample_queue_handle) return;
    sample_queue_handle_initiated = 1;
  }
  // The kit calls a voice's end-of-sample call-back when the voice is ended; taken off first, so
  // ending the old list does not start the old list's next sample.
  AIL_register_EOS_callback(sample_queue_handle, nullptr);
  AIL_end_sample(sample_queue_handle);
  const SWORD list[8] = {s1, s2, s3, s4, s5, s6, s7, s8};
  for (uint32_t i = 0; i < 8; ++i) AIL_set_sample_user_data(sample_queue_handle, i, list[i]);
  current_sample_queue_count = 0;
  // The stopped mark starts set; a new list clears it, or no list would ever play.
  sample_queue_handle_stopped = 0;
  cb_sample_queue_callback(sample_queue_handle);
}

void StopSampleQueueList() {
  if (!sample_queue_handle_initiated) return;
  sample_queue_handle_stopped = 1;
  AIL_register_EOS_callback(sample_queue_handle, nullptr);
  AIL_end_sample(sample_queue_handle);
  for (uint32_t i = 0; i < 8; ++i) AIL_set_sample_user_data(sample_queue_handle, i, 0);
}
