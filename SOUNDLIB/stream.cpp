// Streamed sound: one voice fed two 16 KB buffers from a raw or Microsoft ADPCM file, refilled
// once per frame; the mixed pair and the CD read-speed test.
#include <cstdio>
#include <cctype>
#include <cstring>

#include "LIBRARY7/DOS/lqfile.h"
#include "SOUNDLIB/adpcm.h"
#include "SOUNDLIB/sound.h"
#include "kal/smemory.h"
#include "platform/clock.h"

// Set to 1 only once InitStreamedSound has all four buffers and a voice handle, and cleared by
// FreeStreamedSound; while it is 0, playing and refilling do nothing, and a second init returns
// early instead of allocating again.
UBYTE _StreamedSoundAble = 0;
// Chooses when the pan report is printed: when set, before mixing, with the values the block
// starts from; when clear, after the pan has stepped for this block.
UBYTE _MixedPanReportFirst = 0;

namespace {

// Size of each of the two voice buffers; a raw stream refill loads up to this many bytes, and an
// ADPCM refill loads as many whole decoded blocks as fit.
constexpr ULONG kBufferSize = 16384;
// Holds 8192 four-byte stereo frames, which mix down to 8192 16-bit mono samples: exactly one
// 16384-byte voice buffer.
constexpr ULONG kMixerSize = 32768;

// Cleared by SwitchOffStreamedSound and FreeStreamedSound; while it is 0, PlayStreamedSample and
// MonitorStreamedSoundTrack return at once.
UBYTE active = 1;
HSAMPLE sample_handle = nullptr;
UBYTE* buffer[2] = {nullptr, nullptr};
UBYTE* mixer_buffer = nullptr;
UBYTE* adpcm_source_buffer = nullptr;
// -1 means no plain or mixed file is open, which StreamedSampleFinished and the refill paths test.
TqFileHandle sample_file = -1;
UBYTE adpcm_file_open = 0;
SLONG sample_volume = 127;
SLONG stream_flags = 0;
// Rewinds left: 0 stops at the file's end, and a negative count is never decremented, so the
// stream rewinds for good.
SLONG loop_count = 0;
// Buffers loaded since the start, the last rewind or the last seek; GetStreamedSoundPosition
// counts back from it.
ULONG block_count = 0;
// Byte correction to the buffer count: a rewind sets it to minus the old pass's bytes at the head
// of the buffer, and a seek sets it to the seek's remainder within a buffer.
SLONG position_offset = 0;
ULONG adpcm_source_size = 0, adpcm_dest_size = 0;
// Pan runs from 0 (first channel only) to 128 (second only); the rate is added once per mixed
// refill until the target is reached.
SLONG pan_position = 0, pan_rate = 0, pan_target = 0;
UBYTE mixed_file_open = 0;
CBYTE stream_path[kSoundPathSize];

// Safe on partly allocated buffers, and it nulls every pointer, so a second call frees nothing
// twice.
void free_buffers() {
  for (auto& b : buffer) {
    if (b) LqMemoryFree(b);
    b = nullptr;
  }
  if (mixer_buffer) LqMemoryFree(mixer_buffer);
  if (adpcm_source_buffer) LqMemoryFree(adpcm_source_buffer);
  mixer_buffer = adpcm_source_buffer = nullptr;
}

// Either all four buffers are held on return, or none is.
bool allocate_buffers() {
  buffer[0] = static_cast<UBYTE*>(LqMemoryAlloc(kBufferSize));
  buffer[1] = static_cast<UBYTE*>(LqMemoryAlloc(kBufferSize));
  mixer_buffer = static_cast<UBYTE*>(LqMemoryAlloc(kMixerSize));
  adpcm_source_buffer = static_cast<UBYTE*>(LqMemoryAlloc(kAdpcmSourceSize));
  if (buffer[0] && buffer[1] && mixer_buffer && adpcm_source_buffer) return true;
  free_buffers();
  return false;
}

// Ends both kinds of stream, which is what marks the stream finished; mixed_file_open is left for
// StopStreamedSample.
void closeFiles() {
  if (sample_file != -1) LqFileClose(sample_file);
  sample_file = -1;
  if (adpcm_file_open) close_adpcm_file();
  adpcm_file_open = 0;
}

// Fills up to `size` bytes from the plain stream, rewinding while passes remain.
ULONG fillFromFile(UBYTE* out, ULONG size) {
  ULONG got = 0;
  while (got < size) {
    // A short read is not an error here: the loop keeps reading until the buffer is full or the
    // pass ends.
    SLONG n = LqFileRead(sample_file, out + got, size - got);
    if (n > 0) got += ULONG(n);
    // Leaving before the rewind test means a pass ending exactly at the buffer's end rewinds on
    // the next call, whose first read returns 0.
    if (got == size) break;
    // An empty file read from its start ends the stream: rewinding it would never end.
    if (loop_count == 0 || n < 0 || (n == 0 && got == 0 && LqFilePosition(sample_file) == 0)) break;
    // Example: with loops = 2, the file rewinds twice, so it plays three passes before a short
    // read closes it.
    LqFileSeek(sample_file, 0, Lq_FILE_SEEK_BEGINNING);
    block_count = 0;
    position_offset = -SLONG(got);
    if (loop_count > 0) --loop_count;
  }
  return got;
}

void monitor_adpcm_sound_track() {
  if (!adpcm_file_open) return;
  // The kit returns the index of the buffer it wants filled, or a negative value when both are
  // still queued.
  SLONG which = AIL_sample_buffer_ready(sample_handle);
  if (which < 0) return;
  ULONG filled = 0;
  bool ended = false;
  // Example: with 4096-byte decoded blocks, four blocks fill the 16384-byte buffer exactly; the
  // test stops before a block that would overrun it.
  for (int i = 0; i < 4 && filled + adpcm_dest_size <= kBufferSize; ++i) {
    ULONG n = get_adpcm_block(adpcm_source_buffer, reinterpret_cast<SWORD*>(buffer[which] + filled));
    if (n == 0) {
      ended = true;
      break;
    }
    SoundProgressLog("Got adpcm block");
    filled += n;
  }
  if (filled) {
    AIL_load_sample_buffer(sample_handle, which, buffer[which], filled);
    ++block_count;
  }
  // A decoder end or the full sample count closes the stream after this last load, so the voice
  // still plays what it has.
  if (ended || samples_processed >= no_samples) closeFiles();
}

void monitor_mixed_sound_track() {
  if (sample_file == -1) return;
  SLONG which = AIL_sample_buffer_ready(sample_handle);
  if (which < 0) return;
  if (_MixedPanReportFirst)
    SoundProgress("Pan Position = %d, pan target = %d, pan direction = %d \n", int(pan_position), int(pan_target),
                  int(pan_rate));
  // Only whole four-byte frames are mixed; one to three trailing bytes of a short read are
  // dropped.
  ULONG got = fillFromFile(mixer_buffer, kMixerSize) & ~3u;
  const ULONG pairs = got / 4;
  SWORD* out = reinterpret_cast<SWORD*>(buffer[which]);
  for (ULONG i = 0; i < pairs; ++i) {
    SLONG p = pan_position;
    if (pan_rate != 0 && pairs > 0) {
      // The pan is spread over the block rather than jumping: with position 0, rate 8 and 8192
      // frames, frame 0 uses 0 and frame 8191 uses 8, held at the target once it is reached.
      p = pan_position + SLONG(int64_t(pan_rate) * SLONG(i) / SLONG(pairs > 1 ? pairs - 1 : 1));
      if ((pan_rate > 0 && p >= pan_target) || (pan_rate < 0 && p <= pan_target)) p = pan_target;
    }
    // Each channel is a little-endian signed 16-bit sample, built from its two bytes.
    SLONG l = SWORD(UWORD(mixer_buffer[4 * i] | mixer_buffer[4 * i + 1] << 8));
    SLONG r = SWORD(UWORD(mixer_buffer[4 * i + 2] | mixer_buffer[4 * i + 3] << 8));
    // A weighted mix scaled by 1/128: p = 64 gives the average of both channels.
    out[i] = SWORD((l * (128 - p) + r * p) >> 7);
  }
  if (pan_rate != 0) {
    // One step per refill, ending where the block's last frame ended.
    pan_position += pan_rate;
    if ((pan_rate > 0 && pan_position >= pan_target) || (pan_rate < 0 && pan_position <= pan_target)) {
      pan_position = pan_target;
      pan_rate = 0;
    }
  }
  if (!_MixedPanReportFirst)
    SoundProgress("Pan Position = %d, pan target = %d, pan direction = %d\n", int(pan_position), int(pan_target),
                  int(pan_rate));
  if (pairs) {
    // Each mixed frame gives one two-byte mono sample.
    AIL_load_sample_buffer(sample_handle, which, buffer[which], pairs * 2);
    ++block_count;
  }
  // A short read means the file ended with no rewinds left.
  if (got < kMixerSize) closeFiles();
}

}  // namespace

void InitStreamedSound() {
  if (!_SoundInstalled || !_SoundAble || _StreamedSoundAble) return;
  // Every stream is flushed first, so that standard output can be made unbuffered mid-run.
  std::fflush(nullptr);
  // Standard output is made unbuffered, so progress messages appear as soon as they are printed.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (!allocate_buffers()) {
    SoundProgress("MW100 - Cannot allocate buffers for streamed sound\n");
    return;
  }
  sample_handle = AIL_allocate_sample_handle(_SoundDriver);
  if (!sample_handle) {
    SoundProgress("MW100 - Cannot allocate handle for streamed sound\n");
    free_buffers();
    return;
  }
  active = 1;
  _StreamedSoundAble = 1;
}

void FreeStreamedSound() {
  // The voice is stopped before its buffers are freed.
  if (_StreamedSoundAble) StopStreamedSample();
  closeFiles();
  active = 0;
  free_buffers();
  if (sample_handle) AIL_release_sample_handle(sample_handle);
  sample_handle = nullptr;
  _StreamedSoundAble = 0;
}

// Flag 1 selects ADPCM, flag 2 the mixed pair and flag 4 stereo; the type gives the bit depth and
// rate, for example 1622 is 16-bit at 22050.
void PlayStreamedSample(const CBYTE* path, UWORD type, SLONG loops, SLONG flags) {
  if (!_SoundInstalled || !_SoundAble || !active || !_StreamedSoundAble || !path) return;
  stream_flags = flags;
  block_count = 0;
  position_offset = 0;
  AIL_end_sample(sample_handle);
  AIL_init_sample(sample_handle);
  SLONG rate;
  bool sixteen;
  switch (type) {
    case 1611: rate = 11025, sixteen = true; break;
    case 1622: rate = 22050, sixteen = true; break;
    case 1644: rate = 44100, sixteen = true; break;
    case 811: rate = 11025, sixteen = false; break;
    case 822: rate = 22050, sixteen = false; break;
    case 844: rate = 44100, sixteen = false; break;
    default:
      SoundProgress("MW100 - Unknown streamed sample type %d\n", type);
      return;
  }
  if (!sixteen && !(flags & 2)) return;  // 8-bit streams only as a mixed pair
  const bool stereo = (flags & 4) != 0;
  // The mixed pair is handed to the voice as 16-bit mono after mixing.
  SLONG format = (flags & 2) ? DIG_F_MONO_16 : sixteen ? (stereo ? DIG_F_STEREO_16 : DIG_F_MONO_16)
                                                       : (stereo ? DIG_F_STEREO_8 : DIG_F_MONO_8);
  // The signed-PCM mark is given only for 16-bit data.
  AIL_set_sample_type(sample_handle, format, sixteen ? uint32_t(DIG_PCM_SIGN) : 0u);
  AIL_set_sample_playback_rate(sample_handle, rate);
  // Without stereo sound the volume is halved: 127 becomes 63.
  AIL_set_sample_volume(sample_handle, _StereoSound ? sample_volume : sample_volume / 2);
  AIL_set_sample_pan(sample_handle, 64);
  closeFiles();
  // Copies the path, cut to fit and always ended, for the messages below.
  std::snprintf(stream_path, sizeof stream_path, "%.*s", int(sizeof stream_path - 1), path);
  if (flags & 1) {
    // Returns 0 on failure, and on success fills in the sizes of the chunks and of the decoded
    // blocks.
    ULONG total = open_adpcm_file(path, &adpcm_source_size, &adpcm_dest_size);
    if (!total) {
      SoundProgress("MW101 - cannot open file %s\n", stream_path);
      return;
    }
    // A chunk larger than the source buffer allocated in allocate_buffers could not be read into
    // it.
    if (adpcm_source_size > kAdpcmSourceSize) {
      SoundProgress("MW103 - oversized ADPCM chunks (%ld)\n", long(adpcm_source_size));
      close_adpcm_file();
      return;
    }
    // The decoded blocks are 16-bit at the file's own rate and channel count, whatever type the
    // caller named: the voice takes them as they are, rather than playing them at a wrong speed.
    AIL_set_sample_type(sample_handle, format_chunk.channels == 2 ? DIG_F_STEREO_16 : DIG_F_MONO_16, DIG_PCM_SIGN);
    AIL_set_sample_playback_rate(sample_handle, SLONG(format_chunk.sampleRate));
    // ADPCM streams play once: the loop count is not used on this path.
    adpcm_file_open = 1;
    return;
  }
  sample_file = LqFileOpen(path, Lq_FILE_MODE_READ_ONLY);
  if (sample_file == -1) {
    SoundProgress("MW101 - cannot open file %s\n", stream_path);
    return;
  }
  if (flags & 2) mixed_file_open = 1;
  loop_count = loops;
  // A new mixed pair starts fully on its first channel, with no sweep pending.
  pan_position = pan_rate = pan_target = 0;
}

// Called once per frame; the flags of the last PlayStreamedSample call choose the refill path.
void MonitorStreamedSoundTrack() {
  if (!_StreamedSoundAble || !active) return;
  if (stream_flags & 1) return monitor_adpcm_sound_track();
  if (stream_flags & 2) return monitor_mixed_sound_track();
  if (sample_file == -1) return;
  SLONG which = AIL_sample_buffer_ready(sample_handle);
  if (which < 0) return;
  ULONG got = fillFromFile(buffer[which], kBufferSize);
  if (got) {
    AIL_load_sample_buffer(sample_handle, which, buffer[which], got);
    ++block_count;
  }
  if (got < kBufferSize) closeFiles();  // the kit plays out what it has
}

void StopStreamedSample() {
  if (sample_handle) AIL_end_sample(sample_handle);
  // Zeroed, so a later play does not start on the stopped stream's data.
  for (auto* b : buffer)
    if (b) std::memset(b, 0, kBufferSize);
  closeFiles();
  mixed_file_open = 0;
}

void SwitchOffStreamedSound() {
  if (!_StreamedSoundAble || !active) return;
  StopStreamedSample();
  active = 0;
}

// Switching on again does not restart a stream that was stopped.
void SwitchOnStreamedSound() { active = 1; }

// Also true before anything has been played.
BBOOL StreamedSampleFinished() { return sample_file == -1 && !adpcm_file_open; }

void SetStreamedSampleVolume(SLONG volume) {
  // Out-of-range volumes are ignored, and an unchanged one does not call the kit.
  if (volume < 0 || volume > 127 || volume == sample_volume) return;
  sample_volume = volume;
  if (sample_handle) AIL_set_sample_volume(sample_handle, _StereoSound ? volume : volume / 2);
}

ULONG GetStreamedSoundPosition() {
  if (block_count == 0 || !sample_handle) return 0;
  // Counts four decoded blocks per earlier refill: with 4096-byte blocks and 3 loads, that is
  // 32768 bytes plus the voice's position.
  if (stream_flags & 1) return (block_count - 1) * adpcm_dest_size * 4 + AIL_sample_position(sample_handle);
  // Bytes of the earlier buffers, plus the voice's place in the current one, plus the rewind or
  // seek correction.
  return ULONG(SLONG(AIL_sample_position(sample_handle) + block_count * kBufferSize) + position_offset -
               SLONG(kBufferSize));
}

// Example: 40000 seeks to byte 40000 and splits into offset 7232 and 3 buffers, so (3 - 1) * 16384
// + 7232 = 40000.
void SetStreamedSoundPosition(ULONG position) {
  if (sample_file == -1) return;
  LqFileSeek(sample_file, SLONG(position), Lq_FILE_SEEK_BEGINNING);
  position_offset = SLONG(position % kBufferSize);
  block_count = position / kBufferSize + 1;
}

void SwapStreamedSoundTrack(UBYTE track, UBYTE rate) {
  if (_DisableDangerMusic) {
    pan_target = 0;
    // With danger music off, the pan heads back to the first channel one step per refill.
    pan_rate = pan_position == 0 ? 0 : -1;
    return;
  }
  // Track 1 aims at pan 0 and track 2 at pan 128; a rate of 0 leaves the pan where it is.
  pan_target = (SLONG(track) - 1) * 128;
  pan_rate = pan_position == pan_target ? 0 : pan_position < pan_target ? SLONG(rate) : -SLONG(rate);
}

namespace {

// 5 MB: the smallest file the read-speed search takes.
constexpr ULONG kSpeedTestSize = 5242880;

// A DOS wildcard match without case: '*' any run, '?' one character; "*.*" also takes a name
// without a dot.
bool wildcard(const CBYTE* p, const CBYTE* n) {
  if (!std::strcmp(p, "*.*")) return true;
  for (; *p; ++p, ++n) {
    if (*p == '*') {
      for (const CBYTE* m = n;; ++m) {
        // Each possible length of the star's run is tried, down to the empty rest of the name.
        if (wildcard(p + 1, m)) return true;
        if (!*m) return false;
      }
    }
    if (!*n || (*p != '?' && std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*n))))
      return false;
  }
  return *n == 0;
}

bool findLarge(const CBYTE* directory, const CBYTE* pattern, CBYTE* out, SLONG depth) {
  // Depth counts the directories below the starting one.
  if (depth > 16) return false;  // a tree that deep is not searched further
  CBYTE search[kSoundPathSize];
  int n = std::snprintf(search, sizeof search, "%s/*.*", directory);
  if (n < 0 || n >= kSoundPathSize) return false;
  TqFileFind f;
  // Directories are asked for with the files, so that the search can go down into them.
  if (LqFileFindFirst(search, &f, Lq_FILE_ATTRIBUTE_DIRECTORY) != 1) return false;
  bool found = false;
  do {
    // The current and parent entries are skipped, or the search would never end.
    if (!std::strcmp(f.Filename, ".") || !std::strcmp(f.Filename, "..")) continue;
    CBYTE path[kSoundPathSize];
    n = std::snprintf(path, sizeof path, "%s/%s", directory, f.Filename);
    if (n < 0 || n >= kSoundPathSize) continue;
    if (f.Attributes & Lq_FILE_ATTRIBUTE_DIRECTORY) {
      // A find anywhere below ends the loop, so the first match in directory order wins.
      found = findLarge(path, pattern, out, depth + 1);
    } else if (f.Length >= kSpeedTestSize && wildcard(pattern, f.Filename)) {
      // n is below the buffer size here, so the path and its ending zero fit.
      std::memcpy(out, path, size_t(n) + 1);
      found = true;
    }
  } while (!found && LqFileFindNext(&f) == 1);
  LqFileFindEnd(&f);
  return found;
}

}  // namespace

const CBYTE* findfirstfile(const CBYTE* directory, const CBYTE* pattern) {
  // Static: each later call may overwrite the name returned earlier.
  static CBYTE found[kSoundPathSize];
  if (!directory || !pattern) return nullptr;
  // The directory is given with or without its closing separator.
  CBYTE dir[kSoundPathSize];
  int n = std::snprintf(dir, sizeof dir, "%s", directory);
  if (n < 0 || n >= kSoundPathSize) return nullptr;
  while (n > 0 && (dir[n - 1] == '/' || dir[n - 1] == '\\') && !(n == 3 && dir[1] == ':')) dir[--n] = 0;
  if (n == 3 && dir[1] == ':') dir[2] = 0;
  return findLarge(dir, pattern, found, 0) ? found : nullptr;
}

// The read-speed test reads 5 MB from the CD; the virtual drive reads at host speed, so it
// reports the fast class once the file is found.
UBYTE CDSpeedTest(const CBYTE* path) {
  constexpr ULONG kTestSize = kSpeedTestSize, kRead = 102400;
  // With no path given, the first file of at least 5 MB on drive D is used.
  if (!path) path = findfirstfile("d:/", "*.*");
  // 255 means no result could be measured.
  if (!path) return 255;
  TqFileHandle h = LqFileOpen(path, Lq_FILE_MODE_READ_ONLY);
  if (h == -1) return 255;
  UBYTE* b = static_cast<UBYTE*>(LqMemoryAlloc(kRead));
  if (!b) {
    LqFileClose(h);
    return 255;
  }
  int64_t start = pc::clockTicks();
  ULONG total = 0;
  // 5,242,880 is not a whole number of reads: the last one takes the rest, so that a file of
  // exactly the size the search asks for passes.
  while (total < kTestSize) {
    // 51 reads of 102400 bytes and a last read of 20480.
    const ULONG n = kTestSize - total < kRead ? kTestSize - total : kRead;
    if (LqFileRead(h, b, n) != SLONG(n)) break;
    total += n;
  }
  // The tick difference divided by 100 is taken as whole seconds, rounded down.
  int64_t seconds = (pc::clockTicks() - start) / 100;
  LqMemoryFree(b);
  LqFileClose(h);
  if (total < kTestSize) return 255;
  SoundProgress("time elapsed between reads = %d\n", int(seconds));
  // Example: 14 seconds returns 2, and 13 or fewer returns 4.
  return seconds > 13 ? 2 : 4;
}
