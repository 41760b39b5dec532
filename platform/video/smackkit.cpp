// Smacker kit over libavformat and libavcodec: the pictures and palettes of a video. It is part of
// the media module; the video's sound is played on the machine's side (media_loader.cpp).
#include "platform/video/smackkit.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/dos/files.h"

#ifdef SOLTARIX_HAVE_FFMPEG
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}
#endif

namespace pc::smack {

#ifdef SOLTARIX_HAVE_FFMPEG

struct Video::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;   // the frame the next doFrame shows, decoded ahead for its palette
  bool ready = false;         // frame holds a picture
  int stream = -1;
  uint8_t* target = nullptr;
  uint32_t left = 0, top = 0, width = 0, height = 0;
  uint32_t current = 0;       // frames moved past
  int64_t start = 0;          // clock tick of frame 0
  int64_t hundredthsPerFrame10 = 100;  // ticks per frame, times 10
};

namespace {

// The file's own frame count and rate, from its header.
bool readHeader(const std::string& host, uint32_t& frames, int64_t& ticks10) {
  FILE* f = std::fopen(host.c_str(), "rb");
  if (!f) return false;
  uint8_t h[20];
  const bool ok = std::fread(h, 1, sizeof h, f) == sizeof h;
  std::fclose(f);
  if (!ok || std::memcmp(h, "SMK", 3) != 0) return false;
  auto le32 = [&](int at) {
    return uint32_t(h[at]) | uint32_t(h[at + 1]) << 8 | uint32_t(h[at + 2]) << 16 | uint32_t(h[at + 3]) << 24;
  };
  frames = le32(12);
  const int32_t rate = int32_t(le32(16));
  // Positive: milliseconds a frame; negative: tens of microseconds; 0: ten frames a second.
  if (rate > 0)
    ticks10 = rate;
  else if (rate < 0)
    ticks10 = (-int64_t(rate)) / 100;
  else
    ticks10 = 100;
  if (ticks10 <= 0) ticks10 = 1;
  return true;
}

void release(Video* v) {
  if (!v) return;
  if (Video::Impl* i = v->impl) {
    if (i->frame) av_frame_free(&i->frame);
    if (i->packet) av_packet_free(&i->packet);
    if (i->codec) avcodec_free_context(&i->codec);
    if (i->format) avformat_close_input(&i->format);
    delete i;
  }
  delete v;
}

// Decodes the next picture of the file into i.frame; false when the file holds no further one or
// it cannot be decoded.
bool decodeNext(Video::Impl& i) {
  for (;;) {
    const int got = avcodec_receive_frame(i.codec, i.frame);
    if (got == 0) break;
    if (got != AVERROR(EAGAIN)) return false;
    int read;
    while ((read = av_read_frame(i.format, i.packet)) == 0 && i.packet->stream_index != i.stream)
      av_packet_unref(i.packet);
    if (read < 0) {
      avcodec_send_packet(i.codec, nullptr);  // drain what is left
      if (avcodec_receive_frame(i.codec, i.frame) == 0) break;
      return false;
    }
    const int sent = avcodec_send_packet(i.codec, i.packet);
    av_packet_unref(i.packet);
    if (sent < 0) return false;
  }
  const AVFrame* f = i.frame;
  if (f->format != AV_PIX_FMT_PAL8 || !f->data[0] || !f->data[1]) {
    av_frame_unref(i.frame);
    return false;
  }
  return true;
}

// The palette of the picture decoded ahead becomes the record's, reduced to 6-bit components.
void takePalette(Video* v) {
  const uint32_t* pal = reinterpret_cast<const uint32_t*>(v->impl->frame->data[1]);
  for (int c = 0; c < 256; ++c) {
    v->Palette[c * 3] = uint8_t(((pal[c] >> 16) & 0xFF) >> 2);
    v->Palette[c * 3 + 1] = uint8_t(((pal[c] >> 8) & 0xFF) >> 2);
    v->Palette[c * 3 + 2] = uint8_t((pal[c] & 0xFF) >> 2);
  }
}

}  // namespace

Video* openVideo(const char* dosPath) {
  std::string host;
  if (!dosPath || !pc::dos::resolve(dosPath, host)) return nullptr;
  uint32_t frames = 0;
  int64_t ticks10 = 100;
  if (!readHeader(host, frames, ticks10)) return nullptr;
  av_log_set_level(AV_LOG_QUIET);
  auto* v = new Video();
  v->impl = new Video::Impl();
  Video::Impl& i = *v->impl;
  i.hundredthsPerFrame10 = ticks10;
  if (avformat_open_input(&i.format, host.c_str(), nullptr, nullptr) < 0) {
    release(v);
    return nullptr;
  }
  const AVCodec* codec = nullptr;
  i.stream = av_find_best_stream(i.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (i.stream < 0 || !codec) {
    release(v);
    return nullptr;
  }
  i.codec = avcodec_alloc_context3(codec);
  i.packet = av_packet_alloc();
  i.frame = av_frame_alloc();
  if (!i.codec || !i.packet || !i.frame ||
      avcodec_parameters_to_context(i.codec, i.format->streams[i.stream]->codecpar) < 0 ||
      avcodec_open2(i.codec, codec, nullptr) < 0) {
    release(v);
    return nullptr;
  }
  const AVCodecParameters* par = i.format->streams[i.stream]->codecpar;
  v->Width = uint32_t(par->width);
  v->Height = uint32_t(par->height);
  v->Frames = frames;
  // The first picture is decoded now, so that the record holds its palette before the first
  // doFrame: the caller sets the palette it finds there with the picture that doFrame shows. A
  // file without a picture still opens, and shows nothing.
  i.ready = decodeNext(i);
  if (i.ready) takePalette(v);
  i.start = pc::clockTicks();
  return v;
}

void toBuffer(Video* v, uint32_t left, uint32_t top, uint32_t width, uint32_t height, uint8_t* buffer) {
  if (!v) return;
  v->impl->target = buffer;
  v->impl->left = left;
  v->impl->top = top;
  v->impl->width = width;
  v->impl->height = height;
}

bool doFrame(Video* v) {
  if (!v || !v->impl->ready) return false;
  Video::Impl& i = *v->impl;
  const AVFrame* f = i.frame;
  if (i.target) {
    for (int y = 0; y < f->height; ++y) {
      const uint64_t ty = uint64_t(i.top) + uint64_t(y);
      if (ty >= i.height) break;
      if (i.left >= i.width) break;
      const uint64_t room = i.width - i.left;
      const uint64_t n = uint64_t(f->width) < room ? uint64_t(f->width) : room;
      std::memcpy(i.target + ty * i.width + i.left, f->data[0] + int64_t(y) * f->linesize[0], size_t(n));
    }
  }
  av_frame_unref(i.frame);
  // The next picture is decoded ahead and its palette taken; after the last one the record keeps
  // the palette it has.
  i.ready = decodeNext(i);
  if (i.ready) takePalette(v);
  return true;
}

void nextFrame(Video* v) {
  if (v) ++v->impl->current;
}

bool wait(Video* v) {
  if (!v) return false;
  const Video::Impl& i = *v->impl;
  const int64_t due = i.start + (int64_t(i.current) * i.hundredthsPerFrame10) / 10;
  return pc::clockTicks() < due;
}

void close(Video* v) { release(v); }

#else

// Without FFmpeg no video can be opened; the game goes on as after a missing file.
Video* openVideo(const char*) { return nullptr; }
void toBuffer(Video*, uint32_t, uint32_t, uint32_t, uint32_t, uint8_t*) {}
bool doFrame(Video*) { return false; }
void nextFrame(Video*) {}
bool wait(Video*) { return false; }
void close(Video*) {}

#endif

}  // namespace pc::smack
