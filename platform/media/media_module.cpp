// The media module's side: it hands out the video kit and the CD decoder, and reaches the
// machine's DOS file layer and clock through what the opener passed in. These two definitions are
// private to the module (hidden), so they never stand in for the program's own.
#include "platform/media/media.h"

#include "platform/clock.h"
#include "platform/drivers/cdtrack.h"
#include "platform/dos/files.h"

namespace {
pc::media::Env g_env{};
}

namespace pc {
int64_t clockTicks() { return g_env.clockTicks ? g_env.clockTicks() : 0; }
namespace dos {
bool resolve(const char* dosPath, std::string& hostPath, bool forCreate) {
  return g_env.resolve && g_env.resolve(dosPath, hostPath, forCreate);
}
}  // namespace dos
}  // namespace pc

extern "C" __attribute__((visibility("default"))) const pc::media::Api* soltarix_media_api(const pc::media::Env* env) {
  if (env) g_env = *env;
  static const pc::media::Api api{pc::smack::openVideo,      pc::smack::toBuffer, pc::smack::doFrame,
                                  pc::smack::nextFrame, pc::smack::wait,     pc::smack::close,
                                  pc::cd::trackFrames,  pc::cd::decodeTrack};
  return &api;
}
