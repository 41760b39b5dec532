// The library's own text: text windows, string and word measurement and a word-wrapping,
// aligning string drawer over a font given as a sprite set; and a small built-in bitmap font.
#pragma once
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "LIBRARY7/GENERAL/lqtypes.h"

struct TqAnyWindow {
  SLONG x;
  SLONG y;
  ULONG width;
  ULONG height;
  UBYTE* ptr;  // the work-screen address of (x, y)
};

// The font: glyph k is character k + 31, so entry 1 (the space) gives the space width and the
// line height. Null when no font is set (the measuring and drawing functions then do nothing).
extern TqSprite* _lqFontPtr;
// One past the font's last glyph: characters beyond it have no glyph. Null means the font is
// taken to cover every character.
extern TqSprite* _lqFontEnd;
extern SLONG _lqSpacesPerTab;  // a tab is this many space widths
extern TqAnyWindow _lqTextJustifyWindow;
extern TqAnyWindow _lqTextClipWindow;

// Sets the font from a sprite set (start may be null for none); 1.
SLONG LqTextSetFont(TqSprite* start, TqSprite* end);
// LqTextSetJustifyWindow then LqTextSetClipWindow; 1.
SLONG LqTextSetWindow(SLONG x, SLONG y, ULONG width, ULONG height);
SLONG LqTextSetJustifyWindow(SLONG x, SLONG y, ULONG width);
// A negative extent reaches to the other side; the corners are clamped to the work screen.
SLONG LqTextSetClipWindow(SLONG x, SLONG y, ULONG width, ULONG height);

// Width of the widest line; 0 without a font.
SLONG LqTextStringWidth(const CBYTE* string);
// Width of the characters before the first space, tab, newline or end; 0 without a font.
SLONG LqTextWordWidth(const CBYTE* string);
// (1 + newlines) line heights; 0 without a font.
SLONG LqTextStringHeight(const CBYTE* string);
// Draws the string at (x, y) of the justification window, clipped to the clip window, with word
// wrap, the alignment bits of DrawFlags and the in-string control codes; 1.
SLONG LqTextDraw(SLONG x, SLONG y, const CBYTE* string);
// Draws the characters from start_pos up to stop_pos at (x_pos, y_pos) of the graphics window.
SLONG put_down_sprites(const CBYTE* start_pos, const CBYTE* stop_pos, SLONG x_pos, SLONG y_pos,
                       SLONG space_width);

// How a string is broken into lines. The library wraps at a space wherever the next word would
// pass the justification window, and a justified string (200h) spreads every line over the
// window; a program may ask for wrapping only while an alignment flag (20h, 80h, 100h or 200h) is
// set, and for justifying only the lines that wrapping ends.
struct TqTextRules {
  BBOOL wrapUnaligned;     // lines wrap without an alignment flag too
  BBOOL justifyUnwrapped;  // lines ended by a new line, a code or the string's end are justified too
};
inline constexpr TqTextRules kLqLibraryTextRules{1, 1};

// The library's own glyph drawer: the glyph as it is, or in DrawColour while one-colour is on.
void LqTextDrawGlyph(SLONG x, SLONG y, TqSprite* glyph, const void* context);

// The same two with each glyph put down by drawer (at x, y of the graphics window, context passed
// on): the control codes and the underline stay the library's, the line breaking follows rules.
using TqGlyphDrawer = void (*)(SLONG x, SLONG y, TqSprite* glyph, const void* context);
SLONG LqTextDrawWith(SLONG x, SLONG y, const CBYTE* string, TqGlyphDrawer drawer, const void* context,
                     const TqTextRules& rules = kLqLibraryTextRules);
SLONG LqTextPutDownWith(const CBYTE* start_pos, const CBYTE* stop_pos, SLONG x_pos, SLONG y_pos,
                        SLONG space_width, TqGlyphDrawer drawer, const void* context);

// Draws a string in the built-in font into a byte buffer whose rows are row_width apart; a tab
// goes to the next multiple of 46 pixels, a newline six rows down to the line start. No clipping.
void prop_text(const CBYTE* string, UBYTE* destination, SLONG row_width, UBYTE colour);
