// The Smacker video kit of the virtual PC: a thin layer over FFmpeg's demuxer and decoder that
// offers what the game's video glue calls (open, target buffer, decode a frame, next frame, wait,
// close). Frames come out as 8-bit pixels with their palette reduced to 6-bit components; the
// pacing follows the virtual clock, so headless runs never wait in real time.
#pragma once
#include <cstdint>

namespace pc::smack {

struct Video {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t Frames = 0;
  // 6-bit components of the palette of the frame the next doFrame shows: the first frame's once
  // the file is open, the following frame's after each doFrame (kept after the last frame).
  uint8_t Palette[768] = {};
  struct Impl;
  Impl* impl = nullptr;  // the decoder's state, in the media module
  void* voice = nullptr;  // the sound track on a voice of the audio kit, ready before the first frame
  bool soundStarted = false;
};

// The digital sound driver (an HDIGDRIVER of the audio kit) through which the next video opened
// with sound plays its first audio track; null: silent.
void useSound(void* driver);
// Opens a video by its DOS path (resolved through the DOS file layer); nullptr when the file is
// missing or cannot be decoded. With sound wanted and a driver given, its audio track is decoded
// whole and starts with the first frame, on a voice of that driver.
Video* open(const char* dosPath, bool withSound = false);
// Whether the video's sound is playing (tests).
bool soundPlaying(const Video* v);
// Where decoded frames go: the frame's top-left pixel at (left, top) of a buffer of the given
// row width and height. Pixels outside the buffer are left out.
void toBuffer(Video* v, uint32_t left, uint32_t top, uint32_t width, uint32_t height, uint8_t* buffer);
// Decodes the current frame into the target and brings the next frame's palette into the record;
// false when the file holds no further frame or it cannot be decoded.
bool doFrame(Video* v);
// Moves on to the next frame's time.
void nextFrame(Video* v);
// True while the next frame is not yet due on the virtual clock.
bool wait(Video* v);
void close(Video* v);

}  // namespace pc::smack
