// The machine's side of the media module: pc::smack and pc::cd forward to the module, which is
// opened the first time one of them is called. Without the module a video does not open and a CD
// track cannot be read, as with a missing file; the reason is told once on the console.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include "platform/clock.h"
#include "platform/dos/files.h"
#include "platform/drivers/cdtrack.h"
#include "platform/media/media.h"

namespace pc {
namespace {

bool resolveForModule(const char* dosPath, std::string& hostPath, bool forCreate) {
  return dos::resolve(dosPath, hostPath, forCreate);
}

// The module beside the running program first, then where the build put it.
const media::Api* api() {
  static const media::Api* loaded = nullptr;
  static bool tried = false;
  if (tried) return loaded;
  tried = true;
  std::string beside;
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    beside.assign(exe, size_t(n));
    beside = beside.substr(0, beside.rfind('/') + 1) + "soltarix_media.so";
  }
#ifdef SOLTARIX_MEDIA_MODULE
  const std::string built = SOLTARIX_MEDIA_MODULE;
#else
  const std::string built;
#endif
  void* module = nullptr;
  for (const std::string& path : {beside, built}) {
    if (path.empty()) continue;
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) break;
  }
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
Video* open(const char* dosPath) { return api() ? api()->open(dosPath) : nullptr; }
void toBuffer(Video* v, uint32_t left, uint32_t top, uint32_t width, uint32_t height, uint8_t* buffer) {
  if (v && api()) api()->toBuffer(v, left, top, width, height, buffer);
}
bool doFrame(Video* v) { return v && api() && api()->doFrame(v); }
void nextFrame(Video* v) {
  if (v && api()) api()->nextFrame(v);
}
bool wait(Video* v) { return v && api() && api()->wait(v); }
void close(Video* v) {
  if (v && api()) api()->close(v);
}
}  // namespace smack

namespace cd {
int64_t trackFrames(const std::string& hostPath) { return api() ? api()->trackFrames(hostPath) : -1; }
bool decodeTrack(const std::string& hostPath, std::vector<int16_t>& stereo) {
  return api() && api()->decodeTrack(hostPath, stereo);
}
}  // namespace cd

}  // namespace pc
