// IFF "PBM " pictures: the writer used for screenshots and a reader of PBM and ILBM files
// (uncompressed or ByteRun1 bodies read as chunky bytes).
#pragma once
#include <cstddef>

#include "LIBRARY7/GENERAL/lqtypes.h"

struct TqIffPalette {
  SLONG Loaded;         // set by the reader: 1 when a CMAP chunk was read
  UBYTE Palette[768];   // 256 triples red, green, blue, as the file holds them (8-bit components)
};

struct TqIff {
  UWORD Width;
  UWORD Height;
  ULONG FileSize;         // the FORM length (reader only)
  TqIffPalette* Palette;  // to write or to fill; null for none
  UWORD XOffset;
  UWORD YOffset;
  UBYTE XAspect;
  UBYTE YAspect;
};

// The first 40 bytes of a file: the FORM header and the BMHD chunk. Numbers are big-endian on disk.
struct __attribute__((packed)) iff_header {
  CBYTE Form[4];         // "FORM"
  ULONG FormLength;      // file size - 8
  CBYTE FormType[4];     // "PBM " or "ILBM"
  CBYTE Bmhd[4];         // "BMHD"
  ULONG BmhdLength;      // 20
  UWORD Width;
  UWORD Height;
  UWORD XOffset;
  UWORD YOffset;
  UBYTE Planes;          // 8
  UBYTE Masking;         // 0
  UBYTE Compression;     // 0 none, 1 ByteRun1
  UBYTE Pad;
  UWORD Transparent;
  UBYTE XAspect;
  UBYTE YAspect;
  UWORD PageWidth;
  UWORD PageHeight;
};
static_assert(sizeof(iff_header) == 40);
static_assert(offsetof(iff_header, Width) == 20 && offsetof(iff_header, Planes) == 28 &&
              offsetof(iff_header, XAspect) == 34 && offsetof(iff_header, PageHeight) == 38);

struct __attribute__((packed)) ChunkHeader {
  CBYTE Id[4];
  ULONG Length;  // big-endian on disk; the data that follow are padded to an even length
};
static_assert(sizeof(ChunkHeader) == 8);

// Writes the Width x Height picture in buffer (rows of Width bytes) as an uncompressed PBM, with
// a CMAP chunk when iff->Palette is given. 1; -1 when the file cannot be created or a write
// fails, in which case the partial file is removed.
SLONG LqIffSave(const CBYTE* filename, const UBYTE* buffer, const TqIff* iff);
// Reads a PBM or ILBM picture into buffer (room for bufferSize bytes) and fills iff (and its
// palette when one is given). 1; 0 when the file cannot be opened; -1 for a file that is not a
// readable picture or does not fit the buffer (a message names the fault).
SLONG LqIffLoad(const CBYTE* filename, UBYTE* buffer, ULONG bufferSize, TqIff* iff);

// Byte order between the file's big-endian numbers and the machine's.
UWORD swap_word_bytes(UWORD value);
ULONG swap_long_bytes(ULONG value);
