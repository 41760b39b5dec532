// Audio tracks of the virtual CD drive, decoded from sound files by FFmpeg.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc::cd {

// The length of a track file in CD frames (75 a second, rounded up); -1 when it cannot be read.
int64_t trackFrames(const std::string& hostPath);
// Decodes a track file into interleaved 16-bit stereo at 44100 frames a second.
bool decodeTrack(const std::string& hostPath, std::vector<int16_t>& stereo);

}  // namespace pc::cd
