// The IFF PBM writer and the PBM/ILBM reader. Every size read from a file is checked against the
// caller's buffer before anything is copied.
#include "LIBRARY7/GENERAL/lqiff.h"

#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/GENERAL/lqbuffer.h"

// Swaps the two bytes, so 0x1234 becomes 0x3412; swapping twice gives the value back, so the same
// call serves both reading and writing.
UWORD swap_word_bytes(UWORD value) { return UWORD((value >> 8) | (value << 8)); }
// Reverses all four bytes, so 0x11223344 becomes 0x44332211.
ULONG swap_long_bytes(ULONG value) {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

namespace {

// 256 colours of three bytes each. A written CMAP is always this size, and a longer one that is
// read is refused.
constexpr ULONG kPaletteBytes = 768;

// Compares exactly four bytes with no terminator, so text must hold at least four characters.
bool idIs(const CBYTE* id, const char* text) { return std::memcmp(id, text, 4) == 0; }

// The length is stored already swapped, so the header can be written as it stands.
ChunkHeader chunk(const char* id, ULONG length) {
  ChunkHeader c;
  std::memcpy(c.Id, id, 4);
  c.Length = swap_long_bytes(length);
  return c;
}

// Success only when the file layer reports every byte written; a short write or a negative result
// both count as failure.
bool writeAll(TqFileHandle handle, const void* data, ULONG size) {
  return LqFileWrite(handle, data, size) == SLONG(size);
}

// The BODY chunk: header, pixels, and the pad byte that keeps an odd-sized chunk even: IFF
// readers expect every chunk to start on an even offset, and the FORM length counts the pad.
SLONG write_body(const UBYTE* buffer, TqFileHandle handle, SLONG encoding, const TqIff* iff) {
  // One byte per pixel, row after row. For example, 3 x 3 gives 9 bytes, which is odd, so one pad
  // byte follows.
  const ULONG size = ULONG(iff->Width) * iff->Height;
  const ChunkHeader body = chunk("BODY", size);
  if (!writeAll(handle, &body, sizeof body) || !writeAll(handle, buffer, size)) return -1;
  const UBYTE pad = 0;
  if ((size & 1) && !writeAll(handle, &pad, 1)) return -1;
  return 1;
}

// The picture is read through the library's shared buffered reader.
struct Reader {
  // Copies n bytes; n, or 0 when the file ends first.
  ULONG read(void* dst, ULONG n) { return n == 0 ? 0 : LqBufferFileRead(dst, n) == SLONG(n) ? n : 0; }
  // A negative result means the file has ended, as read_body treats it.
  SLONG readByte() { return LqBufferFileReadByte(); }
  void skip(ULONG n) {
    if (n) LqBufferFileSkip(n);
  }
};

// The state the chunk readers share. fail prints the picture's name and the fault, and returns -1
// so that callers can return it directly.
struct Load {
  const CBYTE* name;
  Reader& in;
  UBYTE* buffer;
  ULONG bufferSize;
  SLONG fail(const char* what) {
    std::fprintf(stderr, "ERROR: picture %s: %s\n", name, what);
    return -1;
  }
};

// Copies the BODY chunk into the buffer. An uncompressed body is checked against the buffer size,
// not against the picture size, and a ByteRun1 body is decoded until Width x Height bytes are
// filled.
SLONG read_body(Load& ld, const iff_header* header, const ChunkHeader* c) {
  const ULONG length = c->Length;
  if (header->Compression == 0) {
    if (length > ld.bufferSize) return ld.fail("BODY larger than the picture buffer");
    if (ld.in.read(ld.buffer, length) != length) return ld.fail("BODY cut short");
  } else if (header->Compression == 1) {
    // The header still holds the on-disk byte order, so the sizes are swapped here.
    const ULONG total = ULONG(swap_word_bytes(header->Width)) * swap_word_bytes(header->Height);
    if (total > ld.bufferSize) return ld.fail("picture larger than its buffer");
    // out counts bytes written to the buffer and used counts bytes taken from the chunk; either
    // limit ends the decode.
    ULONG out = 0, used = 0;
    while (out < total) {
      if (used >= length) return ld.fail("BODY ends before the picture is complete");
      const SLONG b = ld.in.readByte();
      if (b < 0) return ld.fail("BODY cut short");
      ++used;
      // The control byte is read as signed. 0..127 copies the next n+1 bytes, -1..-127 repeats the
      // next byte 1-n times, and -128 does nothing. For example, 0xFE is -2 and repeats one byte 3
      // times.
      const SBYTE n = SBYTE(b);
      if (n == -128) continue;
      if (n >= 0) {
        const ULONG count = ULONG(n) + 1;
        // Testing against total - out rather than out + count cannot overflow.
        if (count > total - out) return ld.fail("BODY run passes the end of the picture");
        if (used + count > length || ld.in.read(ld.buffer + out, count) != count)
          return ld.fail("BODY cut short");
        used += count, out += count;
      } else {
        const ULONG count = ULONG(-n) + 1;
        if (count > total - out) return ld.fail("BODY run passes the end of the picture");
        // The value byte is read only if the chunk still has one left.
        const SLONG v = used < length ? ld.in.readByte() : -1;
        if (v < 0) return ld.fail("BODY cut short");
        ++used;
        std::memset(ld.buffer + out, v, count);
        out += count;
      }
    }
    // Any bytes left over in the chunk are skipped, so the next chunk header is read from the
    // right place.
    ld.in.skip(length - used);
  } else {
    return ld.fail("unknown BODY compression");
  }
  if (length & 1) ld.in.skip(1);
  return 1;
}

// A CMAP shorter than 768 bytes fills only the first entries and leaves the rest of the palette as
// it was.
SLONG read_cmap(Load& ld, const ChunkHeader* c, TqIffPalette* palette) {
  if (c->Length > kPaletteBytes) return ld.fail("CMAP longer than 768 bytes");
  if (ld.in.read(palette->Palette, c->Length) != c->Length) return ld.fail("CMAP cut short");
  if (c->Length & 1) ld.in.skip(1);
  palette->Loaded = 1;
  return 1;
}

// Reads and checks the 40-byte header, then walks the chunks. A file without a BODY still returns
// 1 and leaves the buffer untouched.
SLONG read_iff(Load& ld, TqIff* iff) {
  iff_header h;
  if (ld.in.read(&h, sizeof h) != sizeof h) return ld.fail("not an IFF picture (too short)");
  if (!idIs(h.Form, "FORM") || !(idIs(h.FormType, "PBM ") || idIs(h.FormType, "ILBM")) || !idIs(h.Bmhd, "BMHD"))
    return ld.fail("not an IFF PBM or ILBM picture");
  const ULONG bmhdLength = swap_long_bytes(h.BmhdLength);
  if (bmhdLength < 20) return ld.fail("BMHD chunk too short");
  // Skips any BMHD bytes past the 20 held in the struct, plus the pad. For example, a length of 21
  // skips 1 + 1 bytes.
  ld.in.skip((bmhdLength - 20) + (bmhdLength & 1));
  iff->FileSize = swap_long_bytes(h.FormLength);
  iff->Width = swap_word_bytes(h.Width);
  iff->Height = swap_word_bytes(h.Height);
  iff->XOffset = swap_word_bytes(h.XOffset);
  iff->YOffset = swap_word_bytes(h.YOffset);
  iff->XAspect = h.XAspect;
  iff->YAspect = h.YAspect;
  for (;;) {
    ChunkHeader c;
    if (ld.in.read(&c, sizeof c) != sizeof c) return 1;  // the end of the file ends the picture
    c.Length = swap_long_bytes(c.Length);
    if (idIs(c.Id, "BODY")) {
      if (read_body(ld, &h, &c) != 1) return -1;
    } else if (idIs(c.Id, "CMAP") && iff->Palette) {
      if (read_cmap(ld, &c, iff->Palette) != 1) return -1;
    } else {
      ld.in.skip(c.Length);
      if (c.Length & 1) ld.in.skip(1);
    }
  }
}

}  // namespace

SLONG LqIffSave(const CBYTE* filename, const UBYTE* buffer, const TqIff* iff) {
  if (!filename || !buffer || !iff) return -1;
  const TqFileHandle handle = LqFileOpen(filename, Lq_FILE_MODE_NEW);
  if (handle == -1) return -1;
  // At most 65535 x 65535 pixels, so the FORM length always fits in 32 bits.
  const ULONG size = ULONG(iff->Width) * iff->Height;
  iff_header h{};
  std::memcpy(h.Form, "FORM", 4);
  // The length counts everything after the first 8 bytes: the remaining 32 header bytes, the
  // 8-byte BODY header, the pixels and pad, and the 8 + 768 bytes of CMAP. For example, 320 x 200
  // with a palette gives 40 + 64000 + 776 = 64816.
  h.FormLength = swap_long_bytes(40 + size + (size & 1) + (iff->Palette ? 8 + kPaletteBytes : 0));
  std::memcpy(h.FormType, "PBM ", 4);
  std::memcpy(h.Bmhd, "BMHD", 4);
  h.BmhdLength = swap_long_bytes(20);
  h.Width = swap_word_bytes(iff->Width);
  h.Height = swap_word_bytes(iff->Height);
  h.XOffset = swap_word_bytes(iff->XOffset);
  h.YOffset = swap_word_bytes(iff->YOffset);
  // Compression stays 0 from the value-initialisation, so the body is written raw.
  h.Planes = 8;
  h.XAspect = iff->XAspect;
  h.YAspect = iff->YAspect;
  h.PageWidth = swap_word_bytes(iff->Width);
  h.PageHeight = swap_word_bytes(iff->Height);

  bool ok = writeAll(handle, &h, sizeof h);
  if (ok && iff->Palette) {
    const ChunkHeader cmap = chunk("CMAP", kPaletteBytes);
    ok = writeAll(handle, &cmap, sizeof cmap) && writeAll(handle, iff->Palette->Palette, kPaletteBytes);
  }
  if (ok) ok = write_body(buffer, handle, h.Compression, iff) == 1;
  // A failed close also fails the save and removes the file.
  if (LqFileClose(handle) != 1) ok = false;
  if (!ok) {
    // A half-written picture is worse than none.
    LqFileDelete(filename);
    return -1;
  }
  return 1;
}

SLONG LqIffLoad(const CBYTE* filename, UBYTE* buffer, ULONG bufferSize, TqIff* iff) {
  // A null buffer is accepted only with a size of 0.
  if (!filename || !iff || (!buffer && bufferSize)) return -1;
  const TqFileHandle handle = LqFileOpen(filename, Lq_FILE_MODE_READ_ONLY);
  // 0 here keeps a missing file apart from the -1 of a bad picture.
  if (handle == -1) return 0;
  if (LqBufferFileSetup(handle) != 1) {
    LqFileClose(handle);
    return 0;
  }
  // Only a file that is being read clears the palette's flag; one that cannot be opened leaves
  // it as it was.
  if (iff->Palette) iff->Palette->Loaded = 0;
  Reader in;
  Load ld{filename, in, buffer, bufferSize};
  const SLONG result = read_iff(ld, iff);
  // The shared buffered reader is reset whatever the result, before the handle is closed.
  LqBufferFileReset();
  LqFileClose(handle);
  return result;
}
