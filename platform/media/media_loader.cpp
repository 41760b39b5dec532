// The machine's side of the media module: pc::smack and pc::cd forward to the module, which is
// opened the first time one of them is called. Without the module a video does not open and a CD
// track cannot be read, as with a missing file; the reason is told once on the console.
#include <dlfcn.h>

#include <cstdio>

#include "platform/clock.h"
#include "platform/drivers/ail.h"
#include "platform/dos/files.h"
#include "platform/drivers/cdtrack.h"
#include "platform/media/media.h"
#include "platform/pc.h"

namespace pc {
namespace {

bool resolveForModule(const char* dosPath, std::string& hostPath, bool forCreate) {
  return dos::resolve(dosPath, hostPath, forCreate);
}

// The module, opened once.
const media::Api* api() {
  static const media::Api* loaded = nullptr;
  static bool tried = false;
  if (tried) return loaded;
  tried = true;
  void* module = openModule("soltarix_media.so", pc::builtMediaModule);
  if (!module) {
    std::fprintf(stderr, "virtual PC: soltarix_media.so could not be opened: no videos or CD tracks\n");
    return nullptr;
  }
  using Entry = const media::Api* (*)(const media::Env*);
  auto entry = reinterpret_cast<Entry>(dlsym(module, "soltarix_media_api"));
  static const media::Env env{resolveForModule, clockTicks};
  loaded = entry ? entry(&env) : nullptr;
  if (!loaded) std::fprintf(stderr, "virtual PC: soltarix_media.so has no entry point\n");
  return loaded;
}

}  // namespace

namespace smack {
namespace {

HDIGDRIVER soundDriver = nullptr;

// A WAV image of 16-bit stereo samples at 44100 a second, as the audio kit's voices take them.
std::vector<uint8_t> wavOf(const std::vector<int16_t>& stereo) {
  std::vector<uint8_t> w;
  auto le = [&](uint32_t v, int n) {
    for (int k = 0; k < n; ++k) w.push_back(uint8_t(v >> (8 * k)));
  };
  const uint32_t bytes = uint32_t(stereo.size() * 2);
  for (char c : {'R', 'I', 'F', 'F'}) w.push_back(uint8_t(c));
  le(36 + bytes, 4);
  for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) w.push_back(uint8_t(c));
  le(16, 4);
  le(1, 2);
  le(2, 2);
  le(44100, 4);
  le(44100 * 4, 4);
  le(4, 2);
  le(16, 2);
  for (char c : {'d', 'a', 't', 'a'}) w.push_back(uint8_t(c));
  le(bytes, 4);
  for (int16_t s : stereo) le(uint16_t(s), 2);
  return w;
}

// The video's sound on a voice of the driver, not yet started; null when it has none.
HSAMPLE prepareSound(const char* dosPath) {
  std::string host;
  if (!soundDriver || !dos::resolve(dosPath, host)) return nullptr;
  std::vector<int16_t> stereo;
  if (!cd::decodeTrack(host, stereo) || stereo.empty()) return nullptr;
  HSAMPLE s = AIL_allocate_sample_handle(soundDriver);
  if (!s) return nullptr;
  AIL_init_sample(s);
  const std::vector<uint8_t> image = wavOf(stereo);
  if (!AIL_set_sample_file(s, image.data(), -1, uint32_t(image.size()))) {
    AIL_release_sample_handle(s);
    return nullptr;
  }
  AIL_set_sample_loop_count(s, 1);
  return s;
}

}  // namespace

void useSound(void* driver) { soundDriver = static_cast<HDIGDRIVER>(driver); }

bool soundPlaying(const Video* v) {
  return v && v->voice && AIL_sample_status(static_cast<HSAMPLE>(v->voice)) == SMP_PLAYING;
}

Video* open(const char* dosPath, bool withSound) {
  Video* v = api() ? api()->open(dosPath) : nullptr;
  if (v && withSound) v->voice = prepareSound(dosPath);
  return v;
}
void toBuffer(Video* v, uint32_t left, uint32_t top, uint32_t width, uint32_t height, uint8_t* buffer) {
  if (v && api()) api()->toBuffer(v, left, top, width, height, buffer);
}
// The sound starts with the first picture.
bool doFrame(Video* v) {
  if (!v || !api() || !api()->doFrame(v)) return false;
  if (v->voice && !v->soundStarted) {
    AIL_start_sample(static_cast<HSAMPLE>(v->voice));
    v->soundStarted = true;
  }
  return true;
}
void nextFrame(Video* v) {
  if (v && api()) api()->nextFrame(v);
}
bool wait(Video* v) { return v && api() && api()->wait(v); }
void close(Video* v) {
  if (!v) return;
  if (v->voice) {
    AIL_end_sample(static_cast<HSAMPLE>(v->voice));
    AIL_release_sample_handle(static_cast<HSAMPLE>(v->voice));
    v->voice = nullptr;
  }
  if (api()) api()->close(v);
}
}  // namespace smack

namespace cd {
int64_t trackFrames(const std::string& hostPath) { return api() ? api()->trackFrames(hostPath) : -1; }
bool decodeTrack(const std::string& hostPath, std::vector<int16_t>& stereo) {
  return api() && api()->decodeTrack(hostPath, stereo);
}
}  // namespace cd

}  // namespace pc
