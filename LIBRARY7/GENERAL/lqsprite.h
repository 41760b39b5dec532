// Library sprites: the 6-byte RLE sprite descriptor, sprite sets and their relocation (with a
// checking form for sets loaded from files), and the general sprite drawers.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "platform/memory.h"

// In a ".tab" file Data is an offset into the set's ".dat" block; once relocated it is the
// linear address of the sprite's RLE rows (rows of signed control bytes: n > 0 then n colours,
// n < 0 skips -n pixels, 0 ends the row).
struct __attribute__((packed)) TqSprite {
  pc::Ptr32<SBYTE> Data;
  UBYTE SWidth;
  UBYTE SHeight;
};
static_assert(sizeof(TqSprite) == 6);

struct TqSpriteData {
  TqSprite* Start;
  TqSprite* End;
  SBYTE* Data;
};

struct TqSetupSprite {
  TqSprite** Start;
  TqSprite** End;
  SBYTE** Data;
};

// Relocation in place: every record from start up to end whose Data lies below data (a file
// offset) gets data's linear address added; records already at or above it are left alone, so
// a second call changes nothing. data must point into machine memory. Both return 1.
SLONG LqSpriteSetup(TqSprite* start, TqSprite* end, SBYTE* data);
// The reverse: every Data at or above data gets data's linear address subtracted.
SLONG LqSpriteReset(TqSprite* start, TqSprite* end, SBYTE* data);
// LqSpriteSetup / LqSpriteReset for every entry of a table ended by an entry whose Start is null.
SLONG LqSpriteSetupAll(TqSetupSprite* t_setup);
SLONG LqSpriteResetAll(TqSetupSprite* t_setup);

// Checks the RLE data of one sprite that starts `offset` bytes into a block of `size` bytes:
// every one of its SHeight rows must end with its 0 byte inside the block and describe no more
// than SWidth pixels. A sprite with no width or height is never read and only needs an offset
// no further than the block's end. nullptr when sound, else what is wrong.
const CBYTE* LqSpriteCheckRows(const SBYTE* block, ULONG size, ULONG offset, UBYTE width, UBYTE height);
// Checks a whole set (relocated records or offsets, as LqSpriteSetup tells them apart) against
// its data block of dataSize bytes. 1 when every sprite is sound; else -1 with a message naming
// the first bad sprite in why (at most whySize bytes, terminated).
SLONG LqSpriteSetCheck(const TqSprite* start, const TqSprite* end, const SBYTE* data, ULONG dataSize,
                       CBYTE* why, ULONG whySize);
// The checking form used for sets loaded from files: the set is checked first, and relocated
// only when sound (1). A bad set is refused untouched with "ERROR: sprite set <name>: ..." on the
// standard error stream (-1).
SLONG LqSpriteSetupChecked(TqSprite* start, TqSprite* end, SBYTE* data, ULONG dataSize, const CBYTE* name);

// Draws the sprite with its top-left corner at (x, y) of the graphics window, clipped to it,
// with DrawFlags 1 (mirror horizontally), 2 (vertically), 4 (GlassMap[c * 256 + d]) and 8
// without 4 (GlassMap[d * 256 + c]). 1.
SLONG LqSpriteDraw(SLONG x, SLONG y, TqSprite* spr);
// As LqSpriteDraw with every opaque pixel c taken as table[c] (256 entries) before it is written
// or blended; nothing without a table.
SLONG LqSpriteDrawThrough(SLONG x, SLONG y, TqSprite* spr, const UBYTE* table);
// As LqSpriteDraw with every opaque pixel in one colour.
SLONG LqSpriteDrawOneColour(SLONG x, SLONG y, TqSprite* spr, UBYTE color);
