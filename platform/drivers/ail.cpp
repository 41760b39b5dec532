// The audio kit: drivers, voices, the mixer, stream voices and timers, served at poll points.
#include "platform/drivers/ail.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include "platform/dos/files.h"
#include "platform/drivers/ail_kit.h"
#include "platform/host/host.h"
#include "platform/interrupts.h"
#include "platform/pc.h"

// The single digital driver the kit holds. masterVolume is clamped to 0-127 by
// AIL_set_digital_master_volume and multiplies every voice's own volume in the mix.
struct AILDigDriver {
  AIL_INI choice;
  int32_t masterVolume = 127;
};

// A voice plays in one of two ways. It either plays a decoded image from pcm, with loops, or it is
// a stream voice fed raw bytes through two buffers. The mixer moves pos on by the voice's rate
// relative to the output rate.
struct AILSample {
  HDIGDRIVER driver = nullptr;
  uint32_t status = SMP_DONE;
  std::vector<int16_t> pcm;  // interleaved frames of the attached image
  int channels = 1;
  int32_t rate = 22050;
  int32_t volume = 127;
  int32_t pan = 64;
  int32_t loopCount = 1;  // 0: endless
  // AIL_start_sample sets this to loopCount. Each wrap past the end lowers it, and the voice ends
  // at 0, so a count of 2 plays the image twice.
  int32_t loopsLeft = 1;
  uint64_t pos = 0;  // frames, 16.16 fixed point
  int32_t user[8] = {};
  AILSAMPLECB eos = nullptr;
  // Set by mixFrames when the voice runs out. mixUntil then hands its end-of-sample call-back to
  // runAtInterruptTime after the chunk, not from inside the mix loop.
  bool endedThisMix = false;
  // Stream voices: the format of loaded buffers and the two buffers in play order.
  bool stream = false;
  // Clamped to 0-3. streamChannels treats values from DIG_F_STEREO_8 up as stereo, and
  // AIL_sample_position reads bit 0 as 16-bit.
  int32_t format = DIG_F_MONO_16;
  uint32_t flags = DIG_PCM_SIGN;
  struct Buffer {
    std::vector<int16_t> pcm;
    // Loaded and not yet played through. voiceData clears it when play leaves the buffer, which
    // makes AIL_sample_buffer_ready offer that index again.
    bool full = false;
  } buffers[2];
  // -1 for none. When current runs out, next takes its place and next becomes -1.
  int current = -1;  // buffer being played
  int next = -1;     // buffer queued after it
};

namespace {

// A periodic call-back on virtual time. serve fires it each time dueUs has passed and moves dueUs
// on by periodUs.
struct Timer {
  bool used = false;
  bool running = false;
  AILTIMERCB cb = nullptr;
  uint32_t user = 0;
  // Defaults to one second. The setters never let it go below 1000 us.
  int64_t periodUs = 1000000;
  int64_t dueUs = 0;
};

// All kit state. AIL_startup replaces it wholesale, so no voice, timer or driver survives a
// restart.
struct Kit {
  bool started = false;
  int32_t prefs[AIL_NUM_PREFERENCES] = {};
  std::string driverDir = ".";
  std::unique_ptr<AILDigDriver> driver;
  std::vector<std::unique_ptr<AILSample>> samples;
  std::vector<Timer> timers;
  int64_t baseUs = 0;   // virtual time at which mixing started
  int64_t mixed = 0;    // frames mixed since then
  int64_t servedUs = 0; // virtual time served so far
  // Output rate. openOutput takes the DIG_MIXER_RATE preference when it lies in 8000-48000, and
  // otherwise uses 22050.
  int32_t rate = 22050;
  bool outputOpen = false;  // a digital or MIDI driver is installed: the mix runs
  bool sdl = false;         // the mix goes to the SDL device
  // Capture file. Each mixed chunk is appended raw, and wavFrames counts the frames so that
  // stopWav can write the final header.
  FILE* wav = nullptr;
  uint32_t wavFrames = 0;
  // With keep set, every mixed stereo sample is also appended to kept. keepMix clears kept
  // whenever it is switched.
  bool keep = false;
  std::vector<int16_t> kept;
};

// The CD audio line: mixed beside the voices while a driver is installed.
struct CdLine {
  // Interleaved stereo 16-bit samples at 44100 Hz, so the frame count is size() / 2.
  std::shared_ptr<const std::vector<int16_t>> pcm;
  uint64_t pos = 0;  // 44100 Hz frames, 16.16
  // The frame the track stops at. cdEnd uses the smaller of this and the track's length.
  int64_t to = 0;
  bool playing = false;
  // Per-side gain out of 255. cdVolume clamps it to 0-255.
  int left = 255, right = 255;
  // The tracks that follow within the same play request, each with the frame it ends at.
  std::deque<std::pair<std::shared_ptr<const std::vector<int16_t>>, int64_t>> next;
};
CdLine g_cd;
Kit g_kit;
// Counts calls to AIL_uninstall_DIG_driver made while the kit is not started.
int32_t g_callsWhileDown = 0;

// Converts host ticks to microseconds at 10 ms per tick. There is no clock without a host, so it
// returns 0.
int64_t nowUs() {
  pc::Host* h = pc::currentHost();
  return h ? h->currentTicks() * 10000 : 0;
}

// Little-endian reads. rd32 combines two 16-bit halves.
uint32_t rd16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t rd32(const uint8_t* p) { return rd16(p) | rd16(p + 2) << 16; }

// Decodes a WAV (PCM) or VOC (8-bit unsigned) image into 16-bit frames; false when refused.
bool decodeImage(const uint8_t* d, uint32_t n, std::vector<int16_t>& pcm, int& channels, int32_t& rate) {
  pcm.clear();
  // Walks the chunks from offset 12. Each chunk has an 8-byte id-and-size header, and an odd-sized
  // body is padded by one byte.
  if (n >= 12 && !std::memcmp(d, "RIFF", 4) && !std::memcmp(d + 8, "WAVE", 4)) {
    uint32_t at = 12;
    bool haveFmt = false;
    uint32_t bits = 0;
    while (at + 8 <= n) {
      uint32_t size = rd32(d + at + 4);
      if (size > n - at - 8) return false;  // a chunk running past the image
      const uint8_t* c = d + at + 8;
      if (!std::memcmp(d + at, "fmt ", 4)) {
        if (size < 16) return false;
        if (rd16(c) != 1) return false;  // only plain PCM
        channels = int(rd16(c + 2));
        rate = int32_t(rd32(c + 4));
        bits = rd16(c + 14);
        if (channels < 1 || channels > 2 || rate < 1000 || rate > 192000 || (bits != 8 && bits != 16))
          return false;
        haveFmt = true;
      } else if (!std::memcmp(d + at, "data", 4)) {
        if (!haveFmt) return false;
        // For example, stereo 16-bit gives 4 bytes per frame. A 1002-byte data chunk then yields
        // 250 frames, and the 2 leftover bytes are dropped.
        uint32_t bytesPerFrame = uint32_t(channels) * bits / 8;
        uint32_t frames = size / bytesPerFrame;
        pcm.resize(size_t(frames) * channels);
        for (size_t i = 0; i < pcm.size(); ++i)
          pcm[i] = bits == 8 ? int16_t((int(c[i]) - 128) << 8) : int16_t(rd16(c + 2 * i));
        // Decoding stops at the first data chunk. A fmt chunk after it is never seen.
        return frames > 0;
      }
      at += 8 + size + (size & 1);
    }
    return false;
  }
  // The 20-byte signature is compared without its terminator. Bytes 20-21 hold the offset of the
  // first block.
  static const char kVoc[] = "Creative Voice File\x1A";
  if (n >= 26 && !std::memcmp(d, kVoc, 20)) {
    uint32_t at = rd16(d + 20);
    channels = 1;
    // Each block is a type byte, a 24-bit size and a body. Type 0 ends the file, and types other
    // than 1 are skipped.
    while (at < n && d[at] != 0) {
      if (at + 4 > n) return false;
      uint32_t size = uint32_t(d[at + 1]) | uint32_t(d[at + 2]) << 8 | uint32_t(d[at + 3]) << 16;
      if (size > n - at - 4) return false;
      const uint8_t* c = d + at + 4;
      if (d[at] == 1) {
        if (size < 2 || c[1] != 0) return false;  // only 8-bit unsigned sound data
        // The rate comes from the time-constant byte: 156 gives 1000000 / 100 = 10000 Hz. The last
        // type-1 block seen sets the rate for the whole image.
        rate = int32_t(1000000 / (256 - c[0]));
        for (uint32_t i = 2; i < size; ++i) pcm.push_back(int16_t((int(c[i]) - 128) << 8));
      }
      at += 4 + size;
    }
    return !pcm.empty();
  }
  return false;
}

// Turns a raw stream buffer into 16-bit samples. Signed 8-bit data is scaled by 256, unsigned data
// is centred on 128 (or 32768 when 16-bit), and an odd trailing byte of 16-bit data is dropped.
void decodeRaw(const uint8_t* d, uint32_t n, int32_t format, uint32_t flags, std::vector<int16_t>& out) {
  bool sixteen = format == DIG_F_MONO_16 || format == DIG_F_STEREO_16;
  bool sign = (flags & DIG_PCM_SIGN) != 0;
  out.clear();
  if (sixteen) {
    out.resize(n / 2);
    for (size_t i = 0; i < out.size(); ++i) {
      uint32_t v = rd16(d + 2 * i);
      out[i] = sign ? int16_t(v) : int16_t(int(v) - 32768);
    }
  } else {
    out.resize(n);
    for (size_t i = 0; i < n; ++i) out[i] = sign ? int16_t(int8_t(d[i]) * 256) : int16_t((int(d[i]) - 128) << 8);
  }
  // Stereo formats drop an odd last sample, so every frame has both channels.
  if (format == DIG_F_STEREO_8 || format == DIG_F_STEREO_16) out.resize(out.size() & ~size_t(1));
}

int streamChannels(const AILSample& s) { return s.format >= DIG_F_STEREO_8 ? 2 : 1; }

// The frames a voice has to play now, or null at its end (loops and stream buffers handled).
const int16_t* voiceData(AILSample& s, uint32_t& frames, int& channels) {
  // When the current buffer is exhausted, its overshoot carries into the next one. With pos at
  // 100.5 frames and a 100-frame buffer, play resumes at 0.5 in the next. Running out of buffers
  // resets pos and returns null.
  if (s.stream) {
    while (s.current >= 0) {
      auto& b = s.buffers[s.current];
      channels = streamChannels(s);
      frames = uint32_t(b.pcm.size() / channels);
      if ((s.pos >> 16) < frames) return b.pcm.data();
      b.full = false;
      s.pos -= uint64_t(frames) << 16;
      s.current = s.next;
      s.next = -1;
    }
    s.pos = 0;
    return nullptr;
  }
  channels = s.channels;
  frames = uint32_t(s.pcm.size() / s.channels);
  // Rewinds by whole image lengths and keeps the fraction. A step longer than the image can use up
  // several loops in one call. With loopCount 0 the short-circuit never touches loopsLeft.
  while (frames > 0 && (s.pos >> 16) >= frames) {
    if (s.loopCount != 0 && --s.loopsLeft <= 0) return nullptr;
    s.pos -= uint64_t(frames) << 16;
  }
  return frames ? s.pcm.data() : nullptr;
}

// Mixes up to `count` frames, frame by frame over the playing voices. A voice with an
// end-of-sample call-back that ends cuts the mix after that frame, so that its call-back can
// start the next sound without a gap. Returns the frames mixed.
uint32_t mixFrames(uint32_t count) {
  // With no output open, nothing is mixed, yet the full count is reported as done.
  if (count == 0 || !g_kit.outputOpen) return count;
  struct Active {
    AILSample* s;
    int32_t left, right;
    uint64_t step;
    int64_t gain;
  };
  // Kept between calls: the poll points mix a few frames at a time.
  static std::vector<Active> active;
  static std::vector<int32_t> acc;
  static std::vector<int16_t> out;
  active.clear();
  // Without a driver, master is 0: voices are silent while CD audio and music are still mixed.
  const int32_t master = g_kit.driver ? g_kit.driver->masterVolume : 0;
  // Music is peeked for the whole request, but only the frames actually mixed are consumed (see
  // the consume call after the loop).
  const int16_t* music = pc::audio::midi::installed() ? pc::audio::midi::peek(count) : nullptr;
  for (auto& sp : g_kit.samples) {
    AILSample& s = *sp;
    if (s.status != SMP_PLAYING) continue;
    // Pan 0-63 lowers the right gain and pan 65-127 lowers the left, each from 128: pan 32 gives
    // 128/64, pan 127 gives 0/128. The step is a 16.16 ratio, so 11025 Hz into 22050 gives 0x8000,
    // half a frame per output frame.
    active.push_back(Active{&s, s.pan <= 64 ? 128 : (127 - s.pan) * 2, s.pan >= 64 ? 128 : s.pan * 2,
                            (uint64_t(std::max(1, s.rate)) << 16) / uint64_t(g_kit.rate),
                            int64_t(s.volume) * master});
  }
  // 32-bit accumulators per channel. They are clamped to 16 bits only after every source has been
  // added.
  acc.assign(size_t(count) * 2, 0);
  // No interpolation for CD audio: at 22050 Hz output the step is 2 << 16, so every other CD frame
  // is used.
  const uint64_t cdStep = (uint64_t(44100) << 16) / uint64_t(g_kit.rate);
  auto cdEnd = [] { return g_cd.pcm ? std::min<int64_t>(g_cd.to, int64_t(g_cd.pcm->size() / 2)) : 0; };
  int64_t cdFrames = cdEnd();
  uint32_t done = count;
  for (uint32_t i = 0; i < count; ++i) {
    bool cut = false;
    for (Active& a : active) {
      if (!a.s) continue;
      AILSample& s = *a.s;
      uint32_t frames;
      int ch;
      const int16_t* d = voiceData(s, frames, ch);
      if (!d) {
        s.status = SMP_DONE;
        s.endedThisMix = true;
        // Only a voice with an end-of-sample call-back cuts the chunk. Other voices just drop out
        // and mixing goes on.
        cut = cut || s.eos != nullptr;
        a.s = nullptr;
        continue;
      }
      // pos 0x18000 gives f = 1 and frac = 0x8000, halfway towards frame 2.
      uint32_t f = uint32_t(s.pos >> 16);
      uint32_t frac = uint32_t(s.pos & 0xFFFF);
      // On the last frame the next point is the same frame, so interpolation never reads past the
      // data or blends into the loop start.
      uint32_t g = f + 1 < frames ? f + 1 : f;
      // For mono, ch is 1, so left and right read the same sample.
      int32_t l = d[f * ch], r = d[f * ch + ch - 1];
      int32_t l2 = d[g * ch], r2 = d[g * ch + ch - 1];
      l += int32_t((int64_t(l2 - l) * frac) >> 16);
      r += int32_t((int64_t(r2 - r) * frac) >> 16);
      // At volume 127, master 127 and pan gain 128, the divisor cancels exactly and the sample
      // passes unchanged.
      acc[2 * i] += int32_t(int64_t(l) * a.gain * a.left / (127 * 127 * 128));  // gain up to 127 x 127
      acc[2 * i + 1] += int32_t(int64_t(r) * a.gain * a.right / (127 * 127 * 128));
      s.pos += a.step;
    }
    if (g_cd.playing && g_cd.pcm) {
      int64_t f = int64_t(g_cd.pos >> 16);
      // At the end of a track the next one of the request follows without a gap.
      while (f >= cdFrames && !g_cd.next.empty()) {
        g_cd.pcm = std::move(g_cd.next.front().first);
        g_cd.to = g_cd.next.front().second;
        g_cd.next.pop_front();
        g_cd.pos = 0;
        f = 0;
        cdFrames = cdEnd();
      }
      // Past the end of the last queued track the line stops. It stays silent until the next
      // cdPlay.
      if (f >= cdFrames) {
        g_cd.playing = false;
      } else {
        acc[2 * i] += (*g_cd.pcm)[size_t(2 * f)] * g_cd.left / 255;
        acc[2 * i + 1] += (*g_cd.pcm)[size_t(2 * f + 1)] * g_cd.right / 255;
        g_cd.pos += cdStep;
      }
    }
    if (music) {
      acc[2 * i] += music[2 * i];
      acc[2 * i + 1] += music[2 * i + 1];
    }
    // The frame on which the voice ended is kept: a cut at i = 9 reports 10 frames.
    if (cut) {
      done = i + 1;
      break;
    }
  }
  if (music) pc::audio::midi::consume(done);
  out.resize(size_t(done) * 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(std::clamp(acc[i], -32768, 32767));
  // The same chunk goes to every active sink: the capture file, the kept buffer and the SDL
  // device.
  if (g_kit.wav) {
    std::fwrite(out.data(), 2, out.size(), g_kit.wav);
    g_kit.wavFrames += done;
  }
  if (g_kit.keep) g_kit.kept.insert(g_kit.kept.end(), out.begin(), out.end());
  if (g_kit.sdl) pc::audio::sdlQueue(out.data(), done);
  // mixed counts frames since baseUs. mixUntil compares it with the frame target for a given time.
  g_kit.mixed += done;
  return done;
}

// Trampoline for runAtInterruptTime. It calls the voice's call-back with the voice's own handle.
void callEos(void* p) {
  auto* s = static_cast<AILSample*>(p);
  if (s->eos) s->eos(s);
}

void mixUntil(int64_t us) {
  if (!g_kit.outputOpen) return;
  // The frame target since mixing began: at 22050 Hz, half a second after baseUs gives 11025
  // frames.
  int64_t target = (us - g_kit.baseUs) * g_kit.rate / 1000000;
  // A long jump of the virtual clock (a headless wait) is skipped beyond a minute.
  if (target - g_kit.mixed > int64_t(g_kit.rate) * 60) g_kit.mixed = target - int64_t(g_kit.rate) * 60;
  while (g_kit.mixed < target) {
    // Mixes in chunks of at most 4096 frames. A cut chunk ends early, and the ended voices'
    // call-backs are handed to runAtInterruptTime before the next chunk is mixed.
    uint32_t n = uint32_t(std::min<int64_t>(target - g_kit.mixed, 4096));
    mixFrames(n);
    for (auto& s : g_kit.samples)
      if (s->endedThisMix) {
        s->endedThisMix = false;
        pc::runAtInterruptTime(callEos, s.get());
      }
  }
}

// What a timer firing passes to runAtInterruptTime: the call-back and its user value.
struct TimerCall {
  AILTIMERCB cb;
  uint32_t user;
};
void callTimer(void* p) {
  auto* t = static_cast<TimerCall*>(p);
  t->cb(t->user);
}

// 44-byte header for 16-bit stereo at rate, 4 bytes per frame: 1000 frames give a data size of
// 4000 and a RIFF size of 4036. The file position is restored to the end so appends continue.
void writeWavHeader(FILE* f, uint32_t frames, int32_t rate) {
  uint8_t h[44];
  auto w32 = [&](int at, uint32_t v) { for (int i = 0; i < 4; ++i) h[at + i] = uint8_t(v >> (8 * i)); };
  auto w16 = [&](int at, uint32_t v) { h[at] = uint8_t(v); h[at + 1] = uint8_t(v >> 8); };
  std::memcpy(h, "RIFF", 4);
  w32(4, 36 + frames * 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  w32(16, 16);
  w16(20, 1);
  w16(22, 2);
  w32(24, uint32_t(rate));
  w32(28, uint32_t(rate) * 4);
  w16(32, 4);
  w16(34, 16);
  std::memcpy(h + 36, "data", 4);
  w32(40, frames * 4);
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(h, 1, 44, f);
  std::fseek(f, 0, SEEK_END);
}

// A timer handle is its index in timers. Out-of-range or released slots give null.
Timer* timer(HTIMER t) {
  if (t < 0 || size_t(t) >= g_kit.timers.size() || !g_kit.timers[size_t(t)].used) return nullptr;
  return &g_kit.timers[size_t(t)];
}

// AIL_startup registers this at the call-back poll stage, so mixing and timers advance only at
// poll points.
void pollHook() { pc::audio::serve(); }

}  // namespace

namespace pc::audio {

namespace kit {
bool started() { return g_kit.started; }
// Builds "dir/file" from the driver directory as a DOS path. It must fit kMaxPath and name an
// existing file; only the file's existence is checked.
bool driverFile(const char* filename, std::string& dosPath) {
  if (!filename || !*filename) return false;
  char path[pc::dos::kMaxPath];
  int len = std::snprintf(path, sizeof path, "%s/%s", g_kit.driverDir.c_str(), filename);
  if (len < 0 || size_t(len) >= sizeof path || !pc::dos::fileExists(path)) return false;
  dosPath = path;
  return true;
}
// Does nothing if output is already open. An environment variable may force "sdl" or "null";
// otherwise SDL is used only when booted and not headless. If SDL fails to open, the mix still
// runs. baseUs restarts the mix clock at now.
void openOutput() {
  if (g_kit.outputOpen) return;
  g_kit.rate = g_kit.prefs[DIG_MIXER_RATE] >= 8000 && g_kit.prefs[DIG_MIXER_RATE] <= 48000
                   ? g_kit.prefs[DIG_MIXER_RATE] : 22050;
  const char* output = std::getenv("SOLTARIX_AUDIO");
  bool wantSdl = output && !std::strcmp(output, "sdl")    ? true
                 : output && !std::strcmp(output, "null") ? false
                                                          : pc::booted() && !pc::settings().headless;
  g_kit.sdl = wantSdl && pc::audio::sdlOpen(g_kit.rate);
  g_kit.baseUs = nowUs();
  g_kit.servedUs = g_kit.baseUs;
  g_kit.mixed = 0;
  g_kit.outputOpen = true;
  if (const char* w = std::getenv("SOLTARIX_WAV"); w && *w && !g_kit.wav) pc::audio::startWav(w);
}
// Output stays open while a digital driver or MIDI is installed, so the caller must remove both
// first; AIL_shutdown does so in that order.
void closeOutput() {
  if (!g_kit.outputOpen || g_kit.driver || midi::installed()) return;
  if (g_kit.sdl) pc::audio::sdlClose();
  g_kit.sdl = false;
  g_kit.outputOpen = false;
}
int32_t rate() { return g_kit.rate; }
}  // namespace kit

// Brings timers and the mix up to the current virtual time. AIL_start_timer schedules from
// servedUs, which this sets last.
void serve() {
  if (!g_kit.started) return;
  const int64_t now = nowUs();
  // Timers fire in order of their due times, the mix kept up to each, so that what a timer
  // changes is heard from its tick on.
  for (int guard = 0; guard < 100000; ++guard) {
    Timer* first = nullptr;
    for (auto& t : g_kit.timers)
      if (t.used && t.running && t.dueUs <= now && (!first || t.dueUs < first->dueUs)) first = &t;
    if (!first) break;
    mixUntil(first->dueUs);
    // The next due time counts from the old one, not from now, so a late serve fires every missed
    // tick. A timer due at 10 ms with a 5 ms period, served at 22 ms, fires at 10, 15 and 20.
    first->dueUs += first->periodUs;
    TimerCall call{first->cb, first->user};
    if (call.cb) pc::runAtInterruptTime(callTimer, &call);
  }
  mixUntil(now);
  g_kit.servedUs = now;
}

bool startWav(const std::string& hostPath) {
  stopWav();
  // Opened for update because stopWav rewrites the header at the start. A header with zero frames
  // goes first.
  g_kit.wav = std::fopen(hostPath.c_str(), "wb+");
  if (!g_kit.wav) {
    std::fprintf(stderr, "Could not write the sound file %s\n", hostPath.c_str());
    return false;
  }
  g_kit.wavFrames = 0;
  writeWavHeader(g_kit.wav, 0, g_kit.rate);
  return true;
}

void stopWav() {
  if (!g_kit.wav) return;
  // Rewrites the header with the final frame count before closing.
  writeWavHeader(g_kit.wav, g_kit.wavFrames, g_kit.rate);
  std::fclose(g_kit.wav);
  g_kit.wav = nullptr;
}

void keepMix(bool on) {
  g_kit.keep = on;
  g_kit.kept.clear();
}
const std::vector<int16_t>& keptMix() { return g_kit.kept; }
int32_t outputRate() { return g_kit.rate; }
int64_t mixedFrames() { return g_kit.mixed; }

void cdPlay(std::shared_ptr<const std::vector<int16_t>> pcm, int64_t fromFrame, int64_t toFrame) {
  serve();  // what was before the play request is mixed first
  g_cd.pcm = std::move(pcm);
  // A negative start frame is clamped to 0.
  g_cd.pos = uint64_t(std::max<int64_t>(0, fromFrame)) << 16;
  g_cd.to = toFrame;
  g_cd.playing = true;
  // Tracks queued for an earlier request are dropped. cdQueue after this call appends the tracks
  // that follow.
  g_cd.next.clear();
}
void cdQueue(std::shared_ptr<const std::vector<int16_t>> pcm, int64_t toFrame) {
  g_cd.next.emplace_back(std::move(pcm), toFrame);
}
void cdStop() {
  // Mixing up to now first keeps the sound before the stop.
  serve();
  g_cd.playing = false;
  g_cd.next.clear();
}
void cdVolume(int left, int right) {
  g_cd.left = std::clamp(left, 0, 255);
  g_cd.right = std::clamp(right, 0, 255);
}

namespace {
const SdlAudioOutput* g_sdlOutput = nullptr;
}  // namespace

void setSdlAudioOutput(const SdlAudioOutput* out) { g_sdlOutput = out; }
// The output is loaded on first use unless one was set through setSdlAudioOutput.
bool sdlOpen(int rate) {
  if (!g_sdlOutput) g_sdlOutput = pc::loadSdlAudioOutput();
  return g_sdlOutput && g_sdlOutput->open(rate);
}
void sdlQueue(const int16_t* frames, uint32_t count) {
  if (g_sdlOutput) g_sdlOutput->queue(frames, count);
}
uint32_t sdlQueuedFrames() { return g_sdlOutput ? g_sdlOutput->queued() : 0; }
uint32_t sdlUnderruns() { return g_sdlOutput ? g_sdlOutput->underruns() : 0; }
void sdlClose() {
  if (g_sdlOutput) g_sdlOutput->close();
}

}  // namespace pc::audio

// A second call does nothing. Otherwise it resets kit and CD state, sets the default mixer rate
// preference and registers the poll hook.
void AIL_startup() {
  if (g_kit.started) return;
  g_kit = Kit{};
  g_cd = CdLine{};
  g_kit.started = true;
  g_kit.prefs[DIG_MIXER_RATE] = 22050;
  pc::registerPollHook(pc::PollStage::kCallbacks, pollHook);
}

void AIL_shutdown() {
  if (!g_kit.started) return;
  // MIDI and the driver go first because closeOutput refuses while either is installed.
  pc::audio::midi::shutdown();
  if (g_kit.driver) AIL_uninstall_DIG_driver(g_kit.driver.get());
  pc::audio::kit::closeOutput();
  pc::audio::stopWav();
  g_cd = CdLine{};
  g_kit.timers.clear();
  g_kit.started = false;
}

bool AIL_started() { return g_kit.started; }

// Returns the previous value. An out-of-range number returns 0 and changes nothing.
int32_t AIL_set_preference(uint32_t number, int32_t value) {
  if (number >= AIL_NUM_PREFERENCES) return 0;
  int32_t old = g_kit.prefs[number];
  g_kit.prefs[number] = value;
  return old;
}

void AIL_set_driver_directory(const char* dosPath) { g_kit.driverDir = dosPath ? dosPath : "."; }

int32_t AIL_read_INI(AIL_INI* ini, const char* dosPath) {
  if (!ini || !dosPath) return 0;
  int h = pc::dos::open(dosPath, pc::dos::kRead);
  if (h < 0) return 0;
  std::string text;
  char buf[512];
  int32_t n;
  while ((n = pc::dos::read(h, buf, sizeof buf)) > 0 && text.size() < 65536) text.append(buf, size_t(n));
  pc::dos::close(h);
  AIL_INI out;
  bool haveDriver = false, haveDevice = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 127) return 0;  // an overlong line: not a driver choice of ours
    size_t eq = line.find('=');
    // Lines that are empty, start with ';' or have no '=' are skipped. Keys are upper-cased and
    // lose trailing spaces; values lose leading spaces.
    if (line.empty() || line[0] == ';' || eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    for (auto& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    while (!key.empty() && key.back() == ' ') key.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(value.begin());
    if (key == "DRIVER_NAME") {
      // snprintf truncates an overlong name to the field.
      std::snprintf(out.driver_name, sizeof out.driver_name, "%s", value.c_str());
      haveDriver = true;
    } else if (key == "DEVICE_NAME") {
      std::snprintf(out.device_name, sizeof out.device_name, "%s", value.c_str());
      haveDevice = true;
    } else if (key == "IO_ADDR") {
      // IO_ADDR is read as hex ("220" gives 0x220); the other numbers are decimal.
      out.IO.IO = int32_t(std::strtol(value.c_str(), nullptr, 16));
    } else if (key == "IRQ") {
      out.IO.IRQ = int32_t(std::strtol(value.c_str(), nullptr, 10));
    } else if (key == "DMA_8_BIT") {
      out.IO.DMA_8_bit = int32_t(std::strtol(value.c_str(), nullptr, 10));
    } else if (key == "DMA_16_BIT") {
      out.IO.DMA_16_bit = int32_t(std::strtol(value.c_str(), nullptr, 10));
    }
  }
  // Both names are required. On failure *ini is left as it was.
  if (!haveDriver || !haveDevice) return 0;
  *ini = out;
  return 1;
}

// Only one driver at a time. Installation fails before start-up, while another driver is
// installed, or when the file is not found in the driver directory.
HDIGDRIVER AIL_install_DIG_driver_file(const char* filename, AIL_IO_PARMS* io) {
  std::string path;
  if (!g_kit.started || g_kit.driver || !pc::audio::kit::driverFile(filename, path)) return nullptr;
  auto d = std::make_unique<AILDigDriver>();
  std::snprintf(d->choice.driver_name, sizeof d->choice.driver_name, "%s", filename);
  if (io) d->choice.IO = *io;
  pc::audio::kit::openOutput();
  g_kit.driver = std::move(d);
  return g_kit.driver.get();
}

// Returns 0 on success and 1 on failure, the reverse of AIL_read_INI.
int32_t AIL_install_DIG_INI(AIL_INI* ini, HDIGDRIVER* driver) {
  if (!ini || !driver) return 1;
  HDIGDRIVER d = AIL_install_DIG_driver_file(ini->driver_name, &ini->IO);
  if (!d) return 1;
  std::memcpy(d->choice.device_name, ini->device_name, sizeof d->choice.device_name);
  *driver = d;
  return 0;
}

void AIL_uninstall_DIG_driver(HDIGDRIVER driver) {
  // The count rises even for a null or foreign handle.
  if (!g_kit.started) ++g_callsWhileDown;
  if (!driver || driver != g_kit.driver.get()) return;
  // Every voice allocated from the driver is freed with it.
  g_kit.samples.clear();
  g_kit.driver.reset();
  pc::audio::kit::closeOutput();
}

void AIL_set_digital_master_volume(HDIGDRIVER driver, int32_t volume) {
  if (driver) driver->masterVolume = std::clamp(volume, 0, 127);
}
int32_t AIL_digital_master_volume(HDIGDRIVER driver) { return driver ? driver->masterVolume : 0; }

HSAMPLE AIL_allocate_sample_handle(HDIGDRIVER driver) {
  // At most 64 voices, and only from the installed driver.
  if (!driver || driver != g_kit.driver.get() || g_kit.samples.size() >= 64) return nullptr;
  g_kit.samples.push_back(std::make_unique<AILSample>());
  g_kit.samples.back()->driver = driver;
  return g_kit.samples.back().get();
}

void AIL_release_sample_handle(HSAMPLE s) {
  auto it = std::find_if(g_kit.samples.begin(), g_kit.samples.end(), [&](auto& p) { return p.get() == s; });
  // Freeing a voice while it plays simply removes it from the mix. An unknown handle is ignored.
  if (it != g_kit.samples.end()) g_kit.samples.erase(it);
}

// Keeps the driver, end-of-sample call-back and user data. Everything else returns to defaults,
// with the rate set to the output rate.
void AIL_init_sample(HSAMPLE s) {
  if (!s) return;
  HDIGDRIVER d = s->driver;
  AILSAMPLECB eos = s->eos;
  int32_t user[8];
  std::memcpy(user, s->user, sizeof user);
  *s = AILSample{};
  s->driver = d;
  s->eos = eos;
  std::memcpy(s->user, user, sizeof user);
  s->rate = g_kit.rate;
}

int32_t AIL_set_sample_file(HSAMPLE s, const void* image, int32_t block, uint32_t length) {
  if (!s || !image) return 0;
  s->stream = false;
  // On refusal the voice is left empty and mono, so AIL_start_sample will not start it. block is
  // not used.
  if (!decodeImage(static_cast<const uint8_t*>(image), length, s->pcm, s->channels, s->rate)) {
    s->pcm.clear();
    s->channels = 1;
    return 0;
  }
  s->pos = 0;
  return 1;
}

void AIL_set_sample_type(HSAMPLE s, int32_t format, uint32_t flags) {
  if (!s) return;
  // Setting a type turns the voice into a stream voice until AIL_set_sample_file.
  s->stream = true;
  s->format = std::clamp(format, 0, 3);
  s->flags = flags;
}
void AIL_set_sample_playback_rate(HSAMPLE s, int32_t rate) {
  if (s && rate > 0) s->rate = std::min(rate, 192000);
}
int32_t AIL_sample_playback_rate(HSAMPLE s) { return s ? s->rate : 0; }
void AIL_set_sample_volume(HSAMPLE s, int32_t volume) {
  if (s) s->volume = std::clamp(volume, 0, 127);
}
int32_t AIL_sample_volume(HSAMPLE s) { return s ? s->volume : 0; }
void AIL_set_sample_pan(HSAMPLE s, int32_t pan) {
  if (s) s->pan = std::clamp(pan, 0, 127);
}
int32_t AIL_sample_pan(HSAMPLE s) { return s ? s->pan : 64; }
void AIL_set_sample_loop_count(HSAMPLE s, int32_t count) {
  // Negative counts become 0, which loops forever.
  if (s) s->loopCount = s->loopsLeft = std::max(0, count);
}

void AIL_start_sample(HSAMPLE s) {
  // An image voice needs data. A stream voice starts even with no buffer, and then ends at the
  // next mixed frame.
  if (!s || (!s->stream && s->pcm.empty())) return;
  s->pos = 0;
  s->loopsLeft = s->loopCount;
  s->status = SMP_PLAYING;
}

void AIL_end_sample(HSAMPLE s) {
  // An already finished voice returns without a call-back. Otherwise its stream buffers are
  // dropped and its call-back is handed to runAtInterruptTime.
  if (!s || s->status == SMP_DONE) return;
  s->status = SMP_DONE;
  s->buffers[0].full = s->buffers[1].full = false;
  s->current = s->next = -1;
  if (s->eos) pc::runAtInterruptTime(callEos, s);
}

uint32_t AIL_sample_status(HSAMPLE s) { return s ? s->status : SMP_DONE; }

void AIL_set_sample_user_data(HSAMPLE s, uint32_t index, int32_t value) {
  if (s && index < 8) s->user[index] = value;
}
int32_t AIL_sample_user_data(HSAMPLE s, uint32_t index) { return s && index < 8 ? s->user[index] : 0; }

AILSAMPLECB AIL_register_EOS_callback(HSAMPLE s, AILSAMPLECB cb) {
  if (!s) return nullptr;
  AILSAMPLECB old = s->eos;
  s->eos = cb;
  return old;
}

int32_t AIL_sample_buffer_ready(HSAMPLE s) {
  if (!s || !s->stream) return -1;
  // Buffer 0 is offered before buffer 1.
  for (int i = 0; i < 2; ++i)
    if (!s->buffers[i].full) return i;
  return -1;
}

void AIL_load_sample_buffer(HSAMPLE s, int32_t index, const void* data, uint32_t length) {
  // A full buffer is refused. Data that decodes to nothing leaves the buffer empty and the status
  // unchanged.
  if (!s || index < 0 || index > 1 || s->buffers[index].full) return;
  s->stream = true;
  auto& b = s->buffers[index];
  decodeRaw(static_cast<const uint8_t*>(data), data ? length : 0, s->format, s->flags, b.pcm);
  if (b.pcm.empty()) return;
  b.full = true;
  // The first buffer starts play from frame 0; a later one is queued behind the current buffer.
  if (s->current < 0) {
    s->current = index;
    s->pos = 0;
  } else {
    s->next = index;
  }
  s->status = SMP_PLAYING;
}

uint32_t AIL_sample_position(HSAMPLE s) {
  if (!s || !s->stream || s->current < 0) return 0;
  // A byte offset within the current buffer: stereo 16-bit at frame 100 gives 400.
  uint32_t bytesPerFrame = uint32_t(streamChannels(*s)) * ((s->format & 1) ? 2 : 1);
  return uint32_t(s->pos >> 16) * bytesPerFrame;
}

HTIMER AIL_register_timer(AILTIMERCB cb) {
  if (!g_kit.started || !cb) return -1;
  // Reuses the first released slot and otherwise grows, up to 16 timers. A new timer is stopped,
  // with a one-second period.
  size_t i = 0;
  while (i < g_kit.timers.size() && g_kit.timers[i].used) ++i;
  if (i == g_kit.timers.size()) {
    if (i >= 16) return -1;
    g_kit.timers.emplace_back();
  }
  g_kit.timers[i] = Timer{};
  g_kit.timers[i].used = true;
  g_kit.timers[i].cb = cb;
  return HTIMER(i);
}
void AIL_set_timer_user(HTIMER t, uint32_t user) {
  if (Timer* p = timer(t)) p->user = user;
}
void AIL_set_timer_period(HTIMER t, uint32_t microseconds) {
  if (Timer* p = timer(t)) p->periodUs = std::max<int64_t>(1000, microseconds);
}
void AIL_set_timer_frequency(HTIMER t, uint32_t hertz) {
  // 0 Hz gives one second. 60 Hz gives 16666 us, and anything above 1000 Hz is floored to 1000 us.
  if (Timer* p = timer(t)) p->periodUs = hertz ? std::max<int64_t>(1000, 1000000 / hertz) : 1000000;
}
void AIL_start_timer(HTIMER t) {
  Timer* p = timer(t);
  if (!p || p->running) return;
  p->running = true;
  // The first tick comes one period after the last served time, not after the host's present time.
  p->dueUs = g_kit.servedUs + p->periodUs;
}
void AIL_stop_timer(HTIMER t) {
  Timer* p = timer(t);
  if (!p || !p->running) return;
  p->running = false;
}
void AIL_release_timer_handle(HTIMER t) {
  // The slot goes back to defaults, so AIL_register_timer can reuse its index.
  if (Timer* p = timer(t)) *p = Timer{};
}
int32_t AIL_calls_while_down() { return g_callsWhileDown; }
int32_t AIL_timer_count() {
  return int32_t(std::count_if(g_kit.timers.begin(), g_kit.timers.end(), [](const Timer& t) { return t.used; }));
}
