// The SDL2 audio output of the audio kit: a queued device fed from the main thread at poll
// points (no audio call-back, so nothing of the kit ever runs on SDL's audio thread).
#include <SDL.h>

#include <cstdio>

#include "platform/drivers/ail.h"

namespace pc::audio {
namespace {
SDL_AudioDeviceID g_device = 0;
bool g_initialised = false;
uint32_t g_underruns = 0;

bool deviceOpen(int rate) {
  if (g_device) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "SDL audio: %s\n", SDL_GetError());
    return false;
  }
  g_initialised = true;
  SDL_AudioSpec want{}, have{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!g_device) {
    std::fprintf(stderr, "SDL audio device: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_initialised = false;
    return false;
  }
  // A tenth of a second of silence ahead of the mix absorbs the steps of the poll points.
  static int16_t silence[2 * 4410] = {};
  SDL_QueueAudio(g_device, silence, uint32_t(rate / 10) * 4 > sizeof silence ? sizeof silence : uint32_t(rate / 10) * 4);
  SDL_PauseAudioDevice(g_device, 0);
  g_underruns = 0;
  return true;
}

void deviceQueue(const int16_t* frames, uint32_t count) {
  if (!g_device) return;
  if (SDL_GetQueuedAudioSize(g_device) == 0) ++g_underruns;
  SDL_QueueAudio(g_device, frames, count * 4);
}

uint32_t deviceQueued() { return g_device ? SDL_GetQueuedAudioSize(g_device) / 4 : 0; }

uint32_t deviceUnderruns() { return g_underruns; }

void deviceClose() {
  if (g_device) SDL_CloseAudioDevice(g_device);
  g_device = 0;
  if (g_initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_initialised = false;
}

}  // namespace

}  // namespace pc::audio

// The module's audio entry: the device functions the audio kit feeds from the main thread.
extern "C" __attribute__((visibility("default"))) const pc::audio::SdlAudioOutput* soltarix_sdl_audio_output() {
  static const pc::audio::SdlAudioOutput output{pc::audio::deviceOpen, pc::audio::deviceQueue,
                                                pc::audio::deviceQueued, pc::audio::deviceUnderruns,
                                                pc::audio::deviceClose};
  return &output;
}
