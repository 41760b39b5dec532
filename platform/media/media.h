// The media module: the Smacker video kit and the CD track decoder live in `soltarix_media.so`,
// beside the programs, because FFmpeg brings its own hardware and display libraries with it.
// The virtual PC opens the module the first time a video or a CD track is wanted, so a run that
// plays neither never loads FFmpeg. This header is the contract between the two sides.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/smackkit.h"

namespace pc::smack {
// The module's video opener: pictures and palettes only (the sound is the machine's side's).
Video* openVideo(const char* dosPath);
}  // namespace pc::smack

namespace pc::media {

// What the module takes from the machine that opens it.
struct Env {
  bool (*resolve)(const char* dosPath, std::string& hostPath, bool forCreate);
  int64_t (*clockTicks)();
};

// What the module offers: the functions of pc::smack and pc::cd.
struct Api {
  smack::Video* (*open)(const char* dosPath);
  void (*toBuffer)(smack::Video* v, uint32_t left, uint32_t top, uint32_t width, uint32_t height, uint8_t* buffer);
  bool (*doFrame)(smack::Video* v);
  void (*nextFrame)(smack::Video* v);
  bool (*wait)(smack::Video* v);
  void (*close)(smack::Video* v);
  int64_t (*trackFrames)(const std::string& hostPath);
  bool (*decodeTrack)(const std::string& hostPath, std::vector<int16_t>& stereo);
};

}  // namespace pc::media

// The module's one entry point.
extern "C" const pc::media::Api* soltarix_media_api(const pc::media::Env* env);
