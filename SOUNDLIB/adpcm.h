// The Microsoft ADPCM WAV reader of the streamed sound: one open file at a time, checked chunk by
// chunk, decoded a block at a time by the published rules.
#pragma once
#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/GENERAL/lqtypes.h"

#pragma pack(push, 1)
// The first 22 bytes of the "fmt " chunk.
struct FMTChunk {
  UWORD formatTag;
  UWORD channels;
  ULONG sampleRate;
  ULONG bytesPerSecond;
  UWORD blockAlign;
  UWORD bitsPerSample;
  UWORD extraSize;
  UWORD samplesPerBlock;
  UWORD numCoefficients;
};
struct ADPCMCoef {
  SWORD coef1;
  SWORD coef2;
};
#pragma pack(pop)
static_assert(sizeof(FMTChunk) == 22);

constexpr ULONG kMaxAdpcmCoefficients = 32;
constexpr ULONG kAdpcmSourceSize = 2048;

extern FMTChunk format_chunk;
extern ADPCMCoef coeffs[kMaxAdpcmCoefficients];
extern ULONG no_samples, samples_per_block, samples_processed;
extern TqFileHandle adpcm_handle;
extern const SWORD adaption_table[16];

// Opens an ADPCM WAV file and positions it at its data. Returns the total sample count (0: not
// opened), with the block size in bytes and the decoded bytes of one block.
ULONG open_adpcm_file(const CBYTE* path, ULONG* blockSize, ULONG* decodedSize, FMTChunk* format = nullptr);
void close_adpcm_file();
// Reads and decodes the next block into output (16-bit samples, interleaved for stereo). Returns
// the bytes of output written (the last block cut at the total and the rest zeroed); 0 at the
// end or for a block that cannot be decoded (the file is then at its end).
ULONG get_adpcm_block(UBYTE* source, SWORD* output);
// Decodes one block already in memory; false when its predictor index names no pair.
BOOL get_adpcm_mono_block(const UBYTE* source, SWORD* output, ULONG samples);
BOOL get_adpcm_stereo_block(const UBYTE* source, SWORD* output, ULONG samples);
