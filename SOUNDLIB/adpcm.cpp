// Microsoft ADPCM: reading the WAV chunks of a file and decoding its blocks.
#include "SOUNDLIB/adpcm.h"

#include <cstring>

#include "SOUNDLIB/sound.h"

// Opens one RIFF WAVE file at a time and walks its chunks to collect the format, the coefficient
// pairs, the total sample count from "fact" and the data offset. It then decodes the data one
// block per call. open_adpcm_file fills the shared globals that get_adpcm_block and the block
// decoders read. A file must therefore open successfully before blocks are asked for, and
// close_adpcm_file must run before another file opens. Each block holds a header per channel
// (predictor index, delta, two seed samples) followed by 4-bit codes, which expand turns into
// samples.
FMTChunk format_chunk;
ADPCMCoef coeffs[kMaxAdpcmCoefficients];
ULONG no_samples = 0, samples_per_block = 0, samples_processed = 0;
TqFileHandle adpcm_handle = -1;
// Each entry is a step factor in 256ths, indexed by the unsigned code: 230 shrinks the step and
// 768 triples it.
const SWORD adaption_table[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

namespace {

ULONG block_size = 0;

// Values are little-endian.
SWORD rd16(const UBYTE* p) { return SWORD(UWORD(p[0] | p[1] << 8)); }
ULONG rd32(const UBYTE* p) { return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24; }

struct Channel {
  SLONG coef1, coef2, delta, sample1, sample2;
};

// One 4-bit code: the signed value scales the step, the unsigned one picks the adaptation.
SWORD expand(Channel& c, UBYTE nibble) {
  // The codes 8..15 are negative, so 13 gives -3.
  SLONG code = nibble >= 8 ? SLONG(nibble) - 16 : SLONG(nibble);
  // The coefficients are in 256ths. With coef1 512, coef2 -256, sample1 100 and sample2 80, the
  // prediction is (51200-20480)>>8 = 120.
  SLONG predict = (c.sample1 * c.coef1 + c.sample2 * c.coef2) >> 8;
  SLONG s = predict + code * c.delta;
  if (s > 32767) s = 32767;
  if (s < -32768) s = -32768;
  c.sample2 = c.sample1;
  c.sample1 = s;
  // With delta 20 and code 0, the step becomes 20*230>>8 = 17. It never drops below 16.
  c.delta = (c.delta * adaption_table[nibble & 15]) >> 8;
  if (c.delta < 16) c.delta = 16;
  return SWORD(s);
}

bool channelHeader(Channel& c, UBYTE predictor) {
  // The predictor byte must index a pair that the "fmt " chunk loaded.
  if (predictor >= format_chunk.numCoefficients) return false;
  c.coef1 = coeffs[predictor].coef1;
  c.coef2 = coeffs[predictor].coef2;
  return true;
}

}  // namespace

BOOL get_adpcm_mono_block(const UBYTE* src, SWORD* out, ULONG samples) {
  Channel c{};
  if (!channelHeader(c, src[0])) return 0;
  c.delta = rd16(src + 1);
  c.sample1 = rd16(src + 3);
  // sample2 is the older seed, so it is output first.
  c.sample2 = rd16(src + 5);
  if (samples > 0) out[0] = SWORD(c.sample2);
  if (samples > 1) out[1] = SWORD(c.sample1);
  const UBYTE* p = src + 7;
  for (ULONG i = 2; i < samples; ++i) {
    // Each byte holds two codes, high nibble first.
    UBYTE byte = p[(i - 2) / 2];
    out[i] = expand(c, (i - 2) % 2 == 0 ? UBYTE(byte >> 4) : UBYTE(byte & 15));
  }
  return 1;
}

BOOL get_adpcm_stereo_block(const UBYTE* src, SWORD* out, ULONG samples) {
  Channel l{}, r{};
  // Each stereo header field is stored left then right.
  if (!channelHeader(l, src[0]) || !channelHeader(r, src[1])) return 0;
  l.delta = rd16(src + 2);
  r.delta = rd16(src + 4);
  l.sample1 = rd16(src + 6);
  r.sample1 = rd16(src + 8);
  l.sample2 = rd16(src + 10);
  r.sample2 = rd16(src + 12);
  if (samples > 0) {
    out[0] = SWORD(l.sample2);
    out[1] = SWORD(r.sample2);
  }
  if (samples > 1) {
    out[2] = SWORD(l.sample1);
    out[3] = SWORD(r.sample1);
  }
  const UBYTE* p = src + 14;
  for (ULONG i = 2; i < samples; ++i) {
    // Each byte holds one left code (high nibble) and one right code (low nibble).
    UBYTE byte = p[i - 2];
    out[2 * i] = expand(l, UBYTE(byte >> 4));
    out[2 * i + 1] = expand(r, UBYTE(byte & 15));
  }
  return 1;
}

ULONG open_adpcm_file(const CBYTE* path, ULONG* blockSize, ULONG* decodedSize, FMTChunk* format) {
  // A second open fails while a file is still open.
  if (adpcm_handle != -1 || !path) return 0;
  TqFileHandle h = LqFileOpen(path, Lq_FILE_MODE_READ_ONLY);
  if (h == -1) return 0;
  SLONG length = LqFileSeek(h, 0, Lq_FILE_SEEK_END);
  LqFileSeek(h, 0, Lq_FILE_SEEK_BEGINNING);
  UBYTE head[12];
  bool ok = length >= 12 && LqFileRead(h, head, 12) == 12 && !std::memcmp(head, "RIFF", 4) &&
            !std::memcmp(head + 8, "WAVE", 4);
  bool haveFmt = false, haveFact = false;
  SLONG dataAt = -1;
  ULONG total = 0;
  SLONG at = 12;
  // The walk goes on past the data only while the "fact" chunk is still to be found.
  while (ok && at + 8 <= length && (dataAt < 0 || !haveFact)) {
    UBYTE ch[8];
    if (LqFileSeek(h, at, Lq_FILE_SEEK_BEGINNING) != at || LqFileRead(h, ch, 8) != 8) {
      ok = false;
      break;
    }
    ULONG size = rd32(ch + 4);
    // The loop condition keeps length-at-8 non-negative, so the unsigned compare is sound.
    if (size > ULONG(length - at - 8)) {
      // A chunk running past the file: before the data the file is damaged; after it, what
      // follows the sound is not read.
      if (dataAt < 0) ok = false;
      break;
    }
    if (!std::memcmp(ch, "fmt ", 4)) {
      UBYTE f[22];
      if (size < 22 || LqFileRead(h, f, 22) != 22) {
        ok = false;
        break;
      }
      std::memcpy(&format_chunk, f, 22);
      ULONG n = format_chunk.numCoefficients;
      // The pairs must fit both the coeffs array and the chunk after its first 22 bytes.
      if (n == 0 || n > kMaxAdpcmCoefficients || 22 + 4 * n > size ||
          LqFileRead(h, coeffs, 4 * n) != SLONG(4 * n)) {
        ok = false;
        break;
      }
      haveFmt = true;
    } else if (!std::memcmp(ch, "fact", 4)) {
      UBYTE f[4];
      if (size < 4 || LqFileRead(h, f, 4) != 4) {
        ok = false;
        break;
      }
      total = rd32(f);
      haveFact = true;
    } else if (!std::memcmp(ch, "data", 4) && dataAt < 0) {
      dataAt = at + 8;
    }
    // Chunks are padded to an even size, so a size of 21 advances at by 30.
    at += 8 + SLONG(size) + SLONG(size & 1);
  }
  const UWORD channels = format_chunk.channels;
  // blockAlign must exceed the headers so that the block holds codes.
  ok = ok && haveFmt && haveFact && dataAt >= 0 && format_chunk.formatTag == 2 && (channels == 1 || channels == 2) &&
       format_chunk.bitsPerSample == 4 && format_chunk.blockAlign > 7 * channels && total > 0;
  if (!ok) {
    LqFileClose(h);
    return 0;
  }
  // For mono with blockAlign 256, (256-7)*8/4+2 gives 500 samples. For stereo with blockAlign 512,
  // (512-14)*8/8+2 also gives 500.
  samples_per_block = (ULONG(format_chunk.blockAlign) - 7 * channels) * 8 / (channels * 4) + 2;
  no_samples = total;
  samples_processed = 0;
  block_size = format_chunk.blockAlign;
  LqFileSeek(h, dataAt, Lq_FILE_SEEK_BEGINNING);
  adpcm_handle = h;
  if (blockSize) *blockSize = block_size;
  // The size is two bytes per sample per channel.
  if (decodedSize) *decodedSize = samples_per_block * channels * 2;
  if (format) *format = format_chunk;
  return total;
}

void close_adpcm_file() {
  if (adpcm_handle != -1) LqFileClose(adpcm_handle);
  adpcm_handle = -1;
}

ULONG get_adpcm_block(UBYTE* source, SWORD* output) {
  // A block larger than the caller's source buffer is refused.
  if (adpcm_handle == -1 || samples_processed >= no_samples || block_size > kAdpcmSourceSize) return 0;
  if (LqFileRead(adpcm_handle, source, block_size) != SLONG(block_size)) return 0;
  const ULONG channels = format_chunk.channels;
  BOOL ok = channels == 2 ? get_adpcm_stereo_block(source, output, samples_per_block)
                          : get_adpcm_mono_block(source, output, samples_per_block);
  if (!ok) {
    samples_processed = no_samples;  // a block that names no coefficient pair ends the stream
    return 0;
  }
  ULONG keep = samples_per_block;
  // For example, with a total of 1200, 1000 done and 500 per block, the call keeps 200 and zeroes
  // the other 300 sample frames.
  if (no_samples - samples_processed < keep) {
    keep = no_samples - samples_processed;
    std::memset(output + keep * channels, 0, (samples_per_block - keep) * channels * 2);
  }
  samples_processed += keep;
  // The full block's byte count is returned even when the block was cut short.
  return samples_per_block * channels * 2;
}
