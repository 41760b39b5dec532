// The game font: seven RLE glyph sets whose pixels are codes (body, outline) drawn in a pen and an
// outline colour, in-string control bytes, text windows, measuring and aligned line layout.
#pragma once
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "LIBRARY7/GENERAL/lqtypes.h"

struct Colour {
  UBYTE Red, Green, Blue;
};
static_assert(sizeof(Colour) == 3);

constexpr SLONG KERN_CHARS = 224;  // characters 32 to 255
struct __attribute__((packed)) FontKernData {
  UBYTE KernedCount;                    // K
  UBYTE CharactersKerned[KERN_CHARS];   // 1-based number of character c at c - 32, or 0
  SBYTE Kern[KERN_CHARS * KERN_CHARS];  // K x K, (a - 1) * K + (b - 1): advance after a before b
};
static_assert(sizeof(FontKernData) == 50401);

// ControlFlags bits.
enum : ULONG {
  FONT_BODY = 0x001,
  FONT_OUTLINE = 0x002,
  FONT_LAYOUT_MASK = 0x01C,
  FONT_PLAIN = 0x000,
  FONT_LEFT = 0x004,
  FONT_RIGHT = 0x008,
  FONT_JUSTIFY = 0x00C,
  FONT_CENTRE = 0x010,
  FONT_CLIP = 0x020,  // clip through the graphics window; plain glyphs keep their own colours
  FONT_KERN = 0x040,
  FONT_GHOST = 0x080,       // ghost[screen][colour]
  FONT_GHOST_SWAP = 0x100,  // ghost[colour][screen]
};

// In-string control bytes.
enum : UBYTE {
  FC_PEN = 1,  // followed by the colour
  FC_OUTLINE_COLOUR = 2,
  FC_OUTLINE_ON = 3,
  FC_OUTLINE_OFF = 4,
  FC_BODY_ON = 5,
  FC_BODY_OFF = 6,
  FC_LEFT = 7,
  FC_RIGHT = 8,
  FC_NEWLINE = 10,
  FC_JUSTIFY = 11,
  FC_PLAIN = 14,
};

struct FontInfo {
  TqSprite* SpaceSprite;  // glyph of character 32; character c is SpaceSprite[c - 32]
  FontKernData* TextKerningData;
  Colour* Palette;
  UBYTE* FFCTable;
  ULONG ControlFlags;
  ULONG PenColour;
  ULONG OutlineColour;
  TqSprite* EndSprite;  // one past the last glyph: characters beyond it have none and take no room
};

struct TextWindowInfo {
  SLONG Left, Right, Top, Bottom, Width, Height;  // Right and Bottom exclusive
};

struct DrawJustifyData {
  SLONG MaxWidth;
  SLONG NumberOfWords;
  SLONG SpaceWidth;
  SLONG PixelsRemaining;
  BOOL Overflow;
};

constexpr SLONG NUM_GAME_FONTS = 7;
extern FontInfo font_info[NUM_GAME_FONTS];
extern TextWindowInfo TextWindow, SavedTextWindow;
extern DrawJustifyData JustifyData;
extern SLONG FontX, FontY, OriginalX;
extern const char* WordWidthString;
extern SLONG MaxSpaceWidth;

void FontInitialize(FontInfo* font, TqSpriteData* sprites, Colour* palette, FontKernData* kerning);
// Checks that a loaded glyph set can serve as a font (the space glyph exists and has a size):
// 1, or -1 with "ERROR: font <name>: ..." on the standard error stream.
SLONG FontSpritesCheck(const TqSpriteData* sprites, const CBYTE* name);
// The start-up font set-up: every font_sprites[i] checked and initialised into font_info[i] with
// the palette and no kerning. 1, or -1 when a font is refused (nothing is initialised then).
SLONG SetupGameFonts(const UBYTE* palette);

void SetTxtWindow(SLONG x, SLONG y, SLONG width, SLONG height);
void SetGraphicsWindowToTextWindow();
void GetTextWindow(TextWindowInfo* out);
void SaveTextWindow();
void RestoreTextWindow();

SLONG FontStringWidth(FontInfo* font, const char* s);
SLONG FontWordWidth(FontInfo* font, const char* s);
SLONG DrawFont(FontInfo* font, SLONG x, SLONG y, const char* s);
SLONG DrawFontCentered(FontInfo* font, SLONG x, SLONG y, const char* s);
const char* GenerateJustifyData(FontInfo* font, const char* p);
// The buffer must hold the text plus one byte per line.
void JustifyParseString(FontInfo* font, const char* text, char* buffer);
const char* ProcessRawControlCharacter(FontInfo* font, const char* p);
void DrawFontSpriteBPP(FontInfo* font, SLONG x, SLONG y, TqSprite* glyph);

// Text in one of the game's seven fonts at a screen position.
void draw_text(SLONG font, SLONG x, SLONG y, const CBYTE* text);
