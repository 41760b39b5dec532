// Audio tracks of the virtual CD: sound files (WAV, FLAC, Ogg, ...) decoded with FFmpeg into
// 16-bit stereo at the Red Book rate of 44100 frames a second.
#include "platform/drivers/cdtrack.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <cmath>

namespace pc::cd {
namespace {

// Owns the FFmpeg format and codec contexts and frees them in its destructor, so every early
// `return false` in `open` leaves the cleanup to the destructor.
struct Input {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* codec = nullptr;
  int stream = -1;
  ~Input() {
    if (codec) avcodec_free_context(&codec);
    if (fmt) avformat_close_input(&fmt);
  }
  bool open(const std::string& path, bool withDecoder) {
    // Sets FFmpeg's log level for the whole process, so that later calls stay silent as well.
    av_log_set_level(AV_LOG_QUIET);
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(fmt, nullptr) < 0) return false;
    stream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) return false;
    // `trackFrames` needs only the stream's duration, so it opens no decoder.
    if (!withDecoder) return true;
    const AVCodec* dec = avcodec_find_decoder(fmt->streams[stream]->codecpar->codec_id);
    if (!dec) return false;
    codec = avcodec_alloc_context3(dec);
    // The stream's parameters tell the decoder its sample rate, channel layout and format before
    // it is opened.
    if (!codec || avcodec_parameters_to_context(codec, fmt->streams[stream]->codecpar) < 0) return false;
    return avcodec_open2(codec, dec, nullptr) >= 0;
  }
};

// One sample of channel c at index i of a decoded frame, as a float in -1..1.
float sampleAt(const AVFrame* f, int c, int i) {
  // In a planar format each channel has its own plane, indexed by i. In a packed format the
  // channels are interleaved; for example, in packed stereo, c = 1 and i = 3 give element 7.
  const int channels = f->ch_layout.nb_channels;
  const auto fmt = AVSampleFormat(f->format);
  const bool planar = av_sample_fmt_is_planar(fmt);
  const uint8_t* base = planar ? f->extended_data[c] : f->extended_data[0];
  const int idx = planar ? i : i * channels + c;
  // Mapping a planar format to its packed twin lets one switch cover both layouts; only the
  // element type matters here.
  switch (av_get_packed_sample_fmt(fmt)) {
    case AV_SAMPLE_FMT_U8: return (float(base[idx]) - 128.0f) / 128.0f;
    case AV_SAMPLE_FMT_S16: return float(reinterpret_cast<const int16_t*>(base)[idx]) / 32768.0f;
    case AV_SAMPLE_FMT_S32: return float(reinterpret_cast<const int32_t*>(base)[idx]) / 2147483648.0f;
    case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(base)[idx];
    case AV_SAMPLE_FMT_DBL: return float(reinterpret_cast<const double*>(base)[idx]);
    default: return 0.0f;
  }
}

}  // namespace

int64_t trackFrames(const std::string& hostPath) {
  Input in;
  if (!in.open(hostPath, false)) return -1;
  const AVStream* s = in.fmt->streams[in.stream];
  // Prefers the stream's duration, rescaled from its time base to microseconds. Otherwise it uses
  // the container's duration, which FFmpeg already keeps in microseconds.
  int64_t micro = -1;
  if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
    micro = av_rescale_q(s->duration, s->time_base, AVRational{1, 1000000});
  else if (in.fmt->duration != AV_NOPTS_VALUE && in.fmt->duration > 0)
    micro = in.fmt->duration;
  if (micro <= 0) return -1;
  // For example, 2,500,000 µs gives (187,500,000 + 999,999) / 1,000,000 = 188 frames, which is
  // 187.5 rounded up.
  return (micro * 75 + 999999) / 1000000;  // whole CD frames, rounded up
}

bool decodeTrack(const std::string& hostPath, std::vector<int16_t>& stereo) {
  stereo.clear();
  Input in;
  if (!in.open(hostPath, true)) return false;
  std::vector<float> left, right;
  // A codec that reports no rate is taken as 44100, which also keeps the division below from
  // dividing by zero.
  int rate = in.codec->sample_rate > 0 ? in.codec->sample_rate : 44100;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // Pulls every frame the decoder has ready. A mono frame is copied into both channels.
  auto drain = [&] {
    while (avcodec_receive_frame(in.codec, frame) == 0) {
      const int ch = frame->ch_layout.nb_channels;
      for (int i = 0; i < frame->nb_samples; ++i) {
        float l = sampleAt(frame, 0, i);
        left.push_back(l);
        right.push_back(ch > 1 ? sampleAt(frame, 1, i) : l);
      }
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(in.fmt, pkt) >= 0) {
    // Packets of other streams are skipped, but every packet is unreferenced.
    if (pkt->stream_index == in.stream && avcodec_send_packet(in.codec, pkt) >= 0) drain();
    av_packet_unref(pkt);
  }
  // The null packet puts the decoder into draining, so the frames it still buffers come out in the
  // last `drain`.
  avcodec_send_packet(in.codec, nullptr);
  drain();
  av_frame_free(&frame);
  av_packet_free(&pkt);
  if (left.empty()) return false;
  // Linear resampling to 44100 frames a second.
  const size_t out = size_t(int64_t(left.size()) * 44100 / rate);
  stereo.resize(out * 2);
  for (size_t i = 0; i < out; ++i) {
    // With rate 22050 and i = 3, pos = 1.5, so a = 1, b = 2 and t = 0.5, the midpoint of two
    // samples. `b` is clamped to the last sample.
    double pos = double(i) * rate / 44100.0;
    size_t a = size_t(pos);
    size_t b = std::min(a + 1, left.size() - 1);
    float t = float(pos - double(a));
    float l = left[a] + (left[b] - left[a]) * t, r = right[a] + (right[b] - right[a]) * t;
    // Float sources can exceed ±1; those samples saturate at the 16-bit limits instead of
    // wrapping.
    stereo[2 * i] = int16_t(std::clamp(std::lround(l * 32767.0f), -32768L, 32767L));
    stereo[2 * i + 1] = int16_t(std::clamp(std::lround(r * 32767.0f), -32768L, 32767L));
  }
  return true;
}

}  // namespace pc::cd
