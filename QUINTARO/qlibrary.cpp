// The credits program's forms of system-library routines.
#include "QUINTARO/qlibrary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/DOS/lqtime.h"
#include "LIBRARY7/GENERAL/lqbuffer.h"
#include "LIBRARY7/GENERAL/lqtext.h"

// A null palette answers -1 without touching the screen; any other call passes the shared
// routine's answer on unchanged.
SLONG QLqScreenSetupAnyMode(TqScreenMode mode, ULONG width, ULONG height, UBYTE* palette) {
  if (!palette) return -1;
  return LqScreenSetupAnyMode(mode, width, height, palette);
}

SLONG QLqScreenReset() {
  // Nothing to go back to before a mode was set: switching to video mode 0 would leave a
  // 40-column text screen.
  if (_lqDisplay.OldVideoMode == 0) return -1;
  return LqScreenReset();
}

// A plain forward to LqSpriteDrawThrough; drawRemappedGlyph reaches the table drawing only through
// this name.
SLONG LqSpriteDrawRemap(SLONG x, SLONG y, TqSprite* sprite, const UBYTE* table) {
  return LqSpriteDrawThrough(x, y, sprite, table);
}

namespace {

// Every glyph through the colour table, whatever the one-colour flag says.
void drawRemappedGlyph(SLONG x, SLONG y, TqSprite* glyph, const void* table) {
  // The user pointer given to LqTextDrawWith comes back here untyped and is turned back into the
  // colour table.
  LqSpriteDrawRemap(x, y, glyph, static_cast<const UBYTE*>(table));
}

// Unaligned text stays on its lines, and a justified text's new lines and last line keep their
// plain spaces.
constexpr TqTextRules kProgramTextRules{0, 0};

}  // namespace

// The shared glyph drawer with no user data, under the program's line rules.
SLONG QLqTextDraw(SLONG x, SLONG y, const CBYTE* string) {
  return LqTextDrawWith(x, y, string, LqTextDrawGlyph, nullptr, kProgramTextRules);
}

SLONG LqTextDrawRemap(SLONG x, SLONG y, const CBYTE* string, const UBYTE* table) {
  // A missing table draws nothing and still answers 1, as a drawn text does.
  if (!table) return 1;
  return LqTextDrawWith(x, y, string, drawRemappedGlyph, table, kProgramTextRules);
}

SLONG put_down_sprites_remap(const CBYTE* start_pos, const CBYTE* stop_pos, SLONG x_pos, SLONG y_pos,
                             SLONG space_width, const UBYTE* table) {
  // As in LqTextDrawRemap: no table, nothing drawn, 1.
  if (!table) return 1;
  return LqTextPutDownWith(start_pos, stop_pos, x_pos, y_pos, space_width, drawRemappedGlyph, table);
}

namespace {

// IFF numbers are stored most significant byte first: the bytes 00 00 01 40 read as 320.
ULONG bigLong(const UBYTE* p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }
UWORD bigWord(const UBYTE* p) { return UWORD(p[0] << 8 | p[1]); }

// ByteRun1 from src into dst, at most limit bytes written; false when the runs would pass it.
bool unpackByteRun1(const UBYTE* src, ULONG n, UBYTE* dst, ULONG limit) {
  // A control byte c of 0..127 copies the next c + 1 bytes; -1..-127 repeats the next byte -c + 1
  // times; -128 is passed over. For example 02 'A' 'B' 'C' writes ABC and FE 'X' writes XXX.
  ULONG in = 0, out = 0;
  while (in < n && out < limit) {
    const SBYTE c = SBYTE(src[in++]);
    if (c >= 0) {
      const ULONG count = ULONG(c) + 1;
      // The literal bytes and their room in dst are both checked before the copy, so a count
      // running past either end fails rather than reading or writing beyond it.
      if (in + count > n || out + count > limit) return false;
      std::memcpy(dst + out, src + in, count);
      in += count;
      out += count;
    } else if (c != -128) {
      const ULONG count = ULONG(-c) + 1;
      // A repeat needs one input byte left to repeat.
      if (in >= n || out + count > limit) return false;
      std::memset(dst + out, src[in++], count);
      out += count;
    }
  }
  return true;
}

SLONG iffLoad(TqFileHandle f, UBYTE* pixels, ULONG pixelsSize, UBYTE* work, ULONG workSize, TqIff* iff) {
  if (iff->Palette) iff->Palette->Loaded = 0;
  // The first 40 bytes are the FORM header (tag, size, form type), then the BMHD tag and length
  // and its 20-byte body from offset 20: width, height, offsets, the packing byte at 30 and the
  // aspect bytes at 34 and 35.
  UBYTE h[40];
  if (LqFileRead(f, h, 40) != 40) return -1;
  if (std::memcmp(h, "FORM", 4) || (std::memcmp(h + 8, "PBM ", 4) && std::memcmp(h + 8, "ILBM", 4)) ||
      std::memcmp(h + 12, "BMHD", 4))
    return -1;
  iff->FileSize = bigLong(h + 4);
  iff->Width = bigWord(h + 20);
  iff->Height = bigWord(h + 22);
  iff->XOffset = bigWord(h + 24);
  iff->YOffset = bigWord(h + 26);
  const UBYTE encoding = h[30];
  iff->XAspect = h[34];
  iff->YAspect = h[35];
  // The unpack limit for a packed body: 320 x 200 gives 64000 bytes.
  const ULONG area = ULONG(iff->Width) * iff->Height;
  // The header must be followed by a chunk; after a chunk the file may end.
  for (bool first = true;; first = false) {
    UBYTE c[8];
    const SLONG got = LqFileRead(f, c, 8);
    // Nothing read after at least one chunk is the end of the file and the load's success; after
    // the header alone, as with any short read, the load fails.
    if (got == 0 && !first) return 1;
    if (got != 8) return -1;
    ULONG length = bigLong(c + 4);
    // IFF chunks are padded to an even length, so an odd length takes in its pad byte: 7 becomes
    // 8.
    if (length & 1) ++length;
    if (!std::memcmp(c, "BODY", 4)) {
      if (encoding == 0) {
        // An unpacked body goes straight into pixels; the SLONG test refuses a length too large to
        // compare with the read's count.
        if (length > pixelsSize || !pixels || SLONG(length) < 0 || LqFileRead(f, pixels, length) != SLONG(length)) return -1;
      } else if (encoding == 1) {
        if (!work || length > workSize || LqFileRead(f, work, length) != SLONG(length)) return -1;
        // A packed body is read whole into work, then unpacked into at most Width x Height bytes
        // of pixels.
        if (!pixels || area > pixelsSize || !unpackByteRun1(work, length, pixels, area)) return -1;
      } else {
        return -1;
      }
    } else if (!std::memcmp(c, "CMAP", 4) && iff->Palette) {
      // The colour bytes go straight into the palette's storage; a CMAP longer than it fails the
      // load.
      if (length > sizeof iff->Palette->Palette || LqFileRead(f, iff->Palette->Palette, length) != SLONG(length)) return -1;
      iff->Palette->Loaded = 1;
    } else if (LqFileSeek(f, SLONG(length), Lq_FILE_SEEK_CURRENT) < 0) {
      return -1;
    }
  }
}

}  // namespace

SLONG QLqIffLoad(const CBYTE* name, UBYTE* pixels, ULONG pixelsSize, void* work, ULONG workSize, TqIff* iff) {
  if (!name || !iff) return -1;
  const TqFileHandle f = LqFileOpen(name, Lq_FILE_MODE_READ_ONLY);
  if (f == -1) return -1;
  // The file is closed whatever iffLoad answers; no handle outlives the call.
  const SLONG r = iffLoad(f, pixels, pixelsSize, static_cast<UBYTE*>(work), workSize, iff);
  LqFileClose(f);
  return r;
}

namespace {

// Shared by the three log routines: set-up fills the path and the flag, and the first entry after
// each set-up writes the heading.
ULONG error_log_initialised = 0, error_log_created = 0;
ULONG error_log_flag = 0;
CBYTE log_filename[128];

bool writeText(TqFileHandle f, const CBYTE* text) {
  const SLONG n = SLONG(std::strlen(text));
  return LqFileWrite(f, text, ULONG(n)) == n;
}

}  // namespace

SLONG QLqErrorLogSetup(const CBYTE* directory, const CBYTE* name, UBYTE flag) {
  if (error_log_initialised) return -1;
  // The flag goes through SBYTE, so only a byte of exactly 1 starts a new file; 255 becomes -1 and
  // adds to the old one.
  error_log_flag = ULONG(SLONG(SBYTE(flag)));
  error_log_created = 0;
  // A null name falls back to ERROR.LOG and a null directory is passed on as an empty one; a path
  // that does not fit leaves the log not set up.
  if (LqFileMakeFullPath(1, directory ? directory : "", name ? name : "ERROR.LOG", log_filename,
                         sizeof log_filename) < 0)
    return -1;
  error_log_initialised = 1;
  return 1;
}

// Entries after this answer -1 until the next set-up, which clears error_log_created, so the file
// gets a new heading.
SLONG QLqErrorLogReset() {
  if (!error_log_initialised) return -1;
  error_log_initialised = 0;
  return 1;
}

SLONG QLqErrorLog(const CBYTE* format, ...) {
  if (!error_log_initialised) return -1;
  // At most 511 characters: a longer message is cut, never written past the buffer.
  CBYTE message[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  TqFileHandle f;
  // The first entry after a set-up opens the file by the flag (new or old) and writes the heading;
  // later entries reopen it as old and add to its end.
  if (!error_log_created) {
    // Whether the file existed is taken before it is opened, for the heading's wording below.
    const bool existed = LqFileExists(log_filename) == 1;
    // Marked before the open, so after an open that fails the next entry reopens the file as old
    // and writes no heading.
    error_log_created = 1;
    f = LqFileOpen(log_filename, error_log_flag == 1 ? Lq_FILE_MODE_NEW : Lq_FILE_MODE_OLD);
    if (f == -1) return -1;
    LqFileSeek(f, 0, Lq_FILE_SEEK_END);
    TqDate d{};
    TqTime t{};
    LqDate(&d);
    LqTime(&t);
    CBYTE stamp[64];
    std::snprintf(stamp, sizeof stamp, " @ %2d-%02d-%d %02d:%02d:%02d", d.Day, d.Month, d.Year, t.Hour, t.Minute,
                  t.Second);
    // Only an existing file that is added to gets the blank lines and the "Started" heading; a
    // file started new, or not there before, says "Created".
    const bool added = existed && error_log_flag != 1;
    if (added) writeText(f, "\r\n\r\n");
    writeText(f, added ? "        New ErrorLog Started" : "        New ErrorLog Created");
    writeText(f, stamp);
    writeText(f, "\r\n        ------------------------------------------\r\n\r\n");
  } else {
    f = LqFileOpen(log_filename, Lq_FILE_MODE_OLD);
    if (f == -1) return -1;
    LqFileSeek(f, 0, Lq_FILE_SEEK_END);
  }
  writeText(f, "Error: ");
  writeText(f, message);
  writeText(f, "\r\n");
  // Each entry opens and closes the file itself; no handle is kept between entries.
  LqFileClose(f);
  return 1;
}
