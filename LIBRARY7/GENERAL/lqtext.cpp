// Library text: windows, measurement, the wrapping and aligning drawer with its control codes,
// and the built-in bitmap font drawer.
#include "LIBRARY7/GENERAL/lqtext.h"

#include <utility>

#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"

// Both stay null until LqTextSetFont is called. Every measurer and drawer tests _lqFontPtr first.
TqSprite* _lqFontPtr = nullptr;
TqSprite* _lqFontEnd = nullptr;
SLONG _lqSpacesPerTab = 4;
// Lines are measured and aligned against this window; LqTextSetJustifyWindow sets it.
TqAnyWindow _lqTextJustifyWindow;
// Drawing is clipped to this box. LqTextDrawWith installs it as the graphics window for the length
// of one string.
TqAnyWindow _lqTextClipWindow;

namespace {

// In-string control codes.
enum : UBYTE {
  // The other bytes below 32, 13 among them, have no effect in either drawer.
  kToggleGlass = 1, kToggleGlassUnder = 2, kToggleOutline = 3, kToggleMirrorX = 4,
  kToggleMirrorY = 5, kToggleLeft = 6, kToggleRight = 7, kToggleCentre = 8, kTab = 9,
  kNewline = 10, kToggleUnderline = 11, kToggleOneColour = 12, kColour = 14, kSpace = 32,
};

// The built-in font, 8 bytes a character from the space to '~': rows 0 to 5 (bit 7 leftmost),
// the advance width, a spare byte.
const UBYTE font[95 * 8] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00,  // space
    0x40, 0x40, 0x40, 0x00, 0x40, 0x00, 0x04, 0x00,  // !
    0xA0, 0xA0, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00,  // "
    0xA0, 0xE0, 0xA0, 0xE0, 0xA0, 0x00, 0x04, 0x00,  // #
    0x60, 0xC0, 0x40, 0x60, 0xC0, 0x00, 0x04, 0x00,  // $
    0xA0, 0x20, 0x40, 0x80, 0xA0, 0x00, 0x04, 0x00,  // %
    0x40, 0xA0, 0x40, 0xA0, 0x60, 0x00, 0x04, 0x00,  // &
    0x40, 0x40, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00,  // '
    0x20, 0x40, 0x40, 0x40, 0x20, 0x00, 0x04, 0x00,  // (
    0x80, 0x40, 0x40, 0x40, 0x80, 0x00, 0x04, 0x00,  // )
    0x00, 0xA0, 0x40, 0xA0, 0x00, 0x00, 0x04, 0x00,  // *
    0x00, 0x40, 0xE0, 0x40, 0x00, 0x00, 0x04, 0x00,  // +
    0x00, 0x00, 0x00, 0x40, 0x40, 0x80, 0x04, 0x00,  // ,
    0x00, 0x00, 0xE0, 0x00, 0x00, 0x00, 0x04, 0x00,  // -
    0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x04, 0x00,  // .
    0x20, 0x20, 0x40, 0x80, 0x80, 0x00, 0x04, 0x00,  // /
    0xE0, 0xA0, 0xA0, 0xA0, 0xE0, 0x00, 0x04, 0x00,  // 0
    0x40, 0xC0, 0x40, 0x40, 0xE0, 0x00, 0x04, 0x00,  // 1
    0xC0, 0x20, 0x40, 0x80, 0xE0, 0x00, 0x04, 0x00,  // 2
    0xC0, 0x20, 0x40, 0x20, 0xC0, 0x00, 0x04, 0x00,  // 3
    0xA0, 0xA0, 0xE0, 0x20, 0x20, 0x00, 0x04, 0x00,  // 4
    0xE0, 0x80, 0xC0, 0x20, 0xC0, 0x00, 0x04, 0x00,  // 5
    0x60, 0x80, 0xE0, 0xA0, 0xE0, 0x00, 0x04, 0x00,  // 6
    0xE0, 0x20, 0x40, 0x40, 0x40, 0x00, 0x04, 0x00,  // 7
    0xE0, 0xA0, 0xE0, 0xA0, 0xE0, 0x00, 0x04, 0x00,  // 8
    0xE0, 0xA0, 0xE0, 0x20, 0xC0, 0x00, 0x04, 0x00,  // 9
    0x00, 0x40, 0x00, 0x40, 0x00, 0x00, 0x04, 0x00,  // :
    0x00, 0x40, 0x00, 0x40, 0x40, 0x80, 0x04, 0x00,  // ;
    0x20, 0x40, 0x80, 0x40, 0x20, 0x00, 0x04, 0x00,  // <
    0x00, 0xE0, 0x00, 0xE0, 0x00, 0x00, 0x04, 0x00,  // =
    0x80, 0x40, 0x20, 0x40, 0x80, 0x00, 0x04, 0x00,  // >
    0xC0, 0x20, 0x40, 0x00, 0x40, 0x00, 0x04, 0x00,  // ?
    0x40, 0xA0, 0xE0, 0x80, 0x60, 0x00, 0x04, 0x00,  // @
    0x40, 0xA0, 0xE0, 0xA0, 0xA0, 0x00, 0x04, 0x00,  // A
    0xC0, 0xA0, 0xC0, 0xA0, 0xC0, 0x00, 0x04, 0x00,  // B
    0x60, 0x80, 0x80, 0x80, 0x60, 0x00, 0x04, 0x00,  // C
    0xC0, 0xA0, 0xA0, 0xA0, 0xC0, 0x00, 0x04, 0x00,  // D
    0xE0, 0x80, 0xC0, 0x80, 0xE0, 0x00, 0x04, 0x00,  // E
    0xE0, 0x80, 0xC0, 0x80, 0x80, 0x00, 0x04, 0x00,  // F
    0x60, 0x80, 0xA0, 0xA0, 0x60, 0x00, 0x04, 0x00,  // G
    0xA0, 0xA0, 0xE0, 0xA0, 0xA0, 0x00, 0x04, 0x00,  // H
    0xE0, 0x40, 0x40, 0x40, 0xE0, 0x00, 0x04, 0x00,  // I
    0x20, 0x20, 0x20, 0xA0, 0x40, 0x00, 0x04, 0x00,  // J
    0xA0, 0xA0, 0xC0, 0xA0, 0xA0, 0x00, 0x04, 0x00,  // K
    0x80, 0x80, 0x80, 0x80, 0xE0, 0x00, 0x04, 0x00,  // L
    0xA0, 0xE0, 0xE0, 0xA0, 0xA0, 0x00, 0x04, 0x00,  // M
    0xC0, 0xA0, 0xA0, 0xA0, 0xA0, 0x00, 0x04, 0x00,  // N
    0x40, 0xA0, 0xA0, 0xA0, 0x40, 0x00, 0x04, 0x00,  // O
    0xC0, 0xA0, 0xC0, 0x80, 0x80, 0x00, 0x04, 0x00,  // P
    0x40, 0xA0, 0xA0, 0xC0, 0x60, 0x00, 0x04, 0x00,  // Q
    0xC0, 0xA0, 0xC0, 0xA0, 0xA0, 0x00, 0x04, 0x00,  // R
    0x60, 0x80, 0x40, 0x20, 0xC0, 0x00, 0x04, 0x00,  // S
    0xE0, 0x40, 0x40, 0x40, 0x40, 0x00, 0x04, 0x00,  // T
    0xA0, 0xA0, 0xA0, 0xA0, 0xE0, 0x00, 0x04, 0x00,  // U
    0xA0, 0xA0, 0xA0, 0xA0, 0x40, 0x00, 0x04, 0x00,  // V
    0xA0, 0xA0, 0xE0, 0xE0, 0xA0, 0x00, 0x04, 0x00,  // W
    0xA0, 0xA0, 0x40, 0xA0, 0xA0, 0x00, 0x04, 0x00,  // X
    0xA0, 0xA0, 0x40, 0x40, 0x40, 0x00, 0x04, 0x00,  // Y
    0xE0, 0x20, 0x40, 0x80, 0xE0, 0x00, 0x04, 0x00,  // Z
    0x60, 0x40, 0x40, 0x40, 0x60, 0x00, 0x04, 0x00,  // [
    0x80, 0x80, 0x40, 0x20, 0x20, 0x00, 0x04, 0x00,  // backslash
    0xC0, 0x40, 0x40, 0x40, 0xC0, 0x00, 0x04, 0x00,  // ]
    0x40, 0xA0, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00,  // ^
    0x00, 0x00, 0x00, 0x00, 0xE0, 0x00, 0x04, 0x00,  // _
    0x80, 0x40, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00,  // `
    0x00, 0x60, 0xA0, 0xA0, 0x60, 0x00, 0x04, 0x00,  // a
    0x80, 0xC0, 0xA0, 0xA0, 0xC0, 0x00, 0x04, 0x00,  // b
    0x00, 0x60, 0x80, 0x80, 0x60, 0x00, 0x04, 0x00,  // c
    0x20, 0x60, 0xA0, 0xA0, 0x60, 0x00, 0x04, 0x00,  // d
    0x00, 0x40, 0xE0, 0x80, 0x60, 0x00, 0x04, 0x00,  // e
    0x20, 0x40, 0xE0, 0x40, 0x40, 0x00, 0x04, 0x00,  // f
    0x00, 0x60, 0xA0, 0x60, 0x20, 0xC0, 0x04, 0x00,  // g
    0x80, 0xC0, 0xA0, 0xA0, 0xA0, 0x00, 0x04, 0x00,  // h
    0x40, 0x00, 0x40, 0x40, 0x40, 0x00, 0x04, 0x00,  // i
    0x20, 0x00, 0x20, 0x20, 0xA0, 0x40, 0x04, 0x00,  // j
    0x80, 0xA0, 0xC0, 0xA0, 0xA0, 0x00, 0x04, 0x00,  // k
    0xC0, 0x40, 0x40, 0x40, 0xE0, 0x00, 0x04, 0x00,  // l
    0x00, 0xE0, 0xE0, 0xA0, 0xA0, 0x00, 0x04, 0x00,  // m
    0x00, 0xC0, 0xA0, 0xA0, 0xA0, 0x00, 0x04, 0x00,  // n
    0x00, 0x40, 0xA0, 0xA0, 0x40, 0x00, 0x04, 0x00,  // o
    0x00, 0xC0, 0xA0, 0xA0, 0xC0, 0x80, 0x04, 0x00,  // p
    0x00, 0x60, 0xA0, 0xA0, 0x60, 0x20, 0x04, 0x00,  // q
    0x00, 0x60, 0x80, 0x80, 0x80, 0x00, 0x04, 0x00,  // r
    0x00, 0x60, 0xC0, 0x60, 0xC0, 0x00, 0x04, 0x00,  // s
    0x40, 0xE0, 0x40, 0x40, 0x20, 0x00, 0x04, 0x00,  // t
    0x00, 0xA0, 0xA0, 0xA0, 0x60, 0x00, 0x04, 0x00,  // u
    0x00, 0xA0, 0xA0, 0xA0, 0x40, 0x00, 0x04, 0x00,  // v
    0x00, 0xA0, 0xA0, 0xE0, 0xE0, 0x00, 0x04, 0x00,  // w
    0x00, 0xA0, 0x40, 0x40, 0xA0, 0x00, 0x04, 0x00,  // x
    0x00, 0xA0, 0xA0, 0x60, 0x20, 0xC0, 0x04, 0x00,  // y
    0x00, 0xE0, 0x60, 0xC0, 0xE0, 0x00, 0x04, 0x00,  // z
    0x60, 0x40, 0xC0, 0x40, 0x60, 0x00, 0x04, 0x00,  // {
    0x40, 0x40, 0x40, 0x40, 0x40, 0x00, 0x04, 0x00,  // |
    0xC0, 0x40, 0x60, 0x40, 0xC0, 0x00, 0x04, 0x00,  // }
    0x00, 0x60, 0xC0, 0x00, 0x00, 0x00, 0x04, 0x00,  // ~
};

// Character 32 maps to entry 1, 33 to entry 2, and so on; entry 0 is never used here. With no end
// set, any byte from 32 to 255 gets an entry.
const TqSprite* glyph(UBYTE c) {
  if (!_lqFontPtr || c < 32) return nullptr;
  const TqSprite* g = _lqFontPtr + (c - 31);
  return _lqFontEnd && g >= _lqFontEnd ? nullptr : g;
}
// The result is 0 for characters without a glyph, so they add no width.
SLONG glyphWidth(UBYTE c) {
  const TqSprite* g = glyph(c);
  return g ? g->SWidth : 0;
}
SLONG spaceWidth() { return glyphWidth(kSpace); }
// The line height comes from the space glyph, so a font without one has line height 0.
SLONG lineHeight() {
  const TqSprite* g = glyph(kSpace);
  return g ? g->SHeight : 0;
}

// The byte after a colour code is a colour, not a character; a colour code at the very end of
// the string has none, and the string's end must not be passed.
const CBYTE* afterColour(const CBYTE* p) { return p[1] ? p + 2 : p + 1; }

// The work-screen address of (x, y), or null outside the screen.
UBYTE* screenAt(SLONG x, SLONG y) {
  const TqDisplayStruct& ds = _lqDisplay;
  // The bounds include the screen width and height themselves, so a clamped corner on the far edge
  // still gets an address.
  if (!ds.WScreen || x < 0 || y < 0 || x > ds.GraphicsScreenWidth || y > ds.GraphicsScreenHeight) return nullptr;
  // The product is 64-bit so that y times the screen width cannot overflow.
  return ds.WScreen + int64_t(y) * ds.GraphicsScreenWidth + x;
}

}  // namespace

SLONG LqTextSetFont(TqSprite* start, TqSprite* end) {
  _lqFontPtr = start;
  // With no font there is no end either.
  _lqFontEnd = start ? end : nullptr;
  return 1;
}

SLONG LqTextSetWindow(SLONG x, SLONG y, ULONG width, ULONG height) {
  // The justification window has no height; only the clip window keeps one.
  LqTextSetJustifyWindow(x, y, width);
  LqTextSetClipWindow(x, y, width, height);
  return 1;
}

SLONG LqTextSetJustifyWindow(SLONG x, SLONG y, ULONG width) {
  _lqTextJustifyWindow.x = x;
  _lqTextJustifyWindow.y = y;
  _lqTextJustifyWindow.width = width;
  // The address is null when the corner lies off the screen.
  _lqTextJustifyWindow.ptr = screenAt(x, y);
  return 1;
}

SLONG LqTextSetClipWindow(SLONG x, SLONG y, ULONG width, ULONG height) {
  // width and height are read as signed. Example: 4294967286 is -10, so x 50 with that width gives
  // x2 40, and the swap makes the box 40 to 50.
  int64_t x1 = x, y1 = y, x2 = x1 + SLONG(width), y2 = y1 + SLONG(height);
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const int64_t sw = _lqDisplay.GraphicsScreenWidth, sh = _lqDisplay.GraphicsScreenHeight;
  // Clamping after the swap keeps x1 <= x2 and y1 <= y2, so the stored extents cannot wrap round.
  auto clamp = [](int64_t v, int64_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
  // Example: a window at x -20, 100 wide, on a screen 320 wide becomes 0 to 80.
  x1 = clamp(x1, sw), x2 = clamp(x2, sw), y1 = clamp(y1, sh), y2 = clamp(y2, sh);
  _lqTextClipWindow.x = SLONG(x1);
  _lqTextClipWindow.y = SLONG(y1);
  _lqTextClipWindow.width = ULONG(x2 - x1);
  _lqTextClipWindow.height = ULONG(y2 - y1);
  // The address of the clamped corner, so that the window's origin and address agree when the
  // clip window is made the graphics window.
  _lqTextClipWindow.ptr = screenAt(SLONG(x1), SLONG(y1));
  return 1;
}

SLONG LqTextStringWidth(const CBYTE* string) {
  if (!_lqFontPtr || !string) return 0;
  // Every byte is taken as a character: the measure knows no colour codes, so the byte after a
  // colour code counts like any other.
  SLONG widest = 0, line = 0;
  for (const CBYTE* p = string; *p; ++p) {
    const UBYTE c = UBYTE(*p);
    // A newline only resets the running line; the widest so far is kept.
    if (c == kNewline) line = 0;
    else if (c == kTab) line += spaceWidth() * _lqSpacesPerTab;
    else if (c >= kSpace) line += glyphWidth(c);
    if (line > widest) widest = line;
  }
  return widest;
}

// Measuring starts at the given byte: LqTextDrawWith passes the byte after a space or tab to see
// whether the next word still fits.
SLONG LqTextWordWidth(const CBYTE* string) {
  if (!_lqFontPtr || !string) return 0;
  SLONG width = 0;
  for (const CBYTE* p = string; *p; ++p) {
    const UBYTE c = UBYTE(*p);
    if (c == kSpace || c == kTab || c == kNewline) break;
    // Codes below the space add nothing and do not end the word. A colour byte of 33 or more
    // counts as a character here.
    if (c > kSpace) width += glyphWidth(c);
  }
  return width;
}

SLONG LqTextStringHeight(const CBYTE* string) {
  if (!_lqFontPtr || !string) return 0;
  SLONG lines = 1;
  // A trailing newline adds a line too, so "a\n" counts as 2 lines.
  for (const CBYTE* p = string; *p; ++p)
    if (UBYTE(*p) == kNewline) ++lines;
  return lines * lineHeight();
}

void LqTextDrawGlyph(SLONG x, SLONG y, TqSprite* glyph, const void*) {
  // The context is not used. In one-colour mode DrawColour becomes the single colour, and the
  // mirroring and blending bits still act inside the sprite drawer.
  if (_lqDisplay.DrawFlags & Lq_DRAW_ONE_COLOUR) LqSpriteDrawOneColour(x, y, glyph, _lqDisplay.DrawColour);
  else LqSpriteDraw(x, y, glyph);
}

SLONG put_down_sprites(const CBYTE* start_pos, const CBYTE* stop_pos, SLONG x_pos, SLONG y_pos,
                       SLONG space_width) {
  // This is LqTextPutDownWith with LqTextDrawGlyph and no context.
  return LqTextPutDownWith(start_pos, stop_pos, x_pos, y_pos, space_width, LqTextDrawGlyph, nullptr);
}

SLONG LqTextPutDownWith(const CBYTE* start_pos, const CBYTE* stop_pos, SLONG x_pos, SLONG y_pos,
                        SLONG space_width, TqGlyphDrawer drawer, const void* context) {
  // Without a font the control codes are not applied either, so DrawFlags stays as it is.
  if (!_lqFontPtr) return 1;
  TqDisplayStruct& ds = _lqDisplay;
  // The underline is drawn one line height below y_pos, at the same height for the whole call.
  const SLONG underlineY = y_pos + lineHeight();
  // The loop stops at stop_pos or at a terminating 0, whichever comes first.
  for (const CBYTE* p = start_pos; p < stop_pos && *p; ++p) {
    const UBYTE c = UBYTE(*p);
    SLONG advance = 0;
    if (c > kSpace) {
      // A character without a glyph draws nothing and does not move x.
      if (const TqSprite* g = glyph(c)) {
        drawer(x_pos, y_pos, const_cast<TqSprite*>(g), context);
        advance = g->SWidth;
      }
    } else if (c == kSpace) {
      // The space width is the caller's, so a justified line can widen its spaces here.
      advance = space_width;
    } else if (c == kTab) {
      advance = space_width * _lqSpacesPerTab;
    } else {
      // The toggles change the shared DrawFlags and are never undone here, so they carry over into
      // later lines and later calls.
      switch (c) {
        case kToggleGlass: ds.DrawFlags ^= Lq_DRAW_GLASS; break;
        case kToggleGlassUnder: ds.DrawFlags ^= Lq_DRAW_GLASS_UNDER; break;
        case kToggleOutline: ds.DrawFlags ^= Lq_DRAW_OUTLINE; break;
        case kToggleMirrorX: ds.DrawFlags ^= Lq_DRAW_MIRROR_X; break;
        case kToggleMirrorY: ds.DrawFlags ^= Lq_DRAW_MIRROR_Y; break;
        case kToggleUnderline: ds.DrawFlags ^= Lq_DRAW_UNDERLINE; break;
        case kToggleOneColour: ds.DrawFlags ^= Lq_DRAW_ONE_COLOUR; break;
        case kColour:
          // The colour byte belongs to the line; one cut off by the line's end is not read.
          if (p + 1 < stop_pos && p[1]) ds.DrawColour = UBYTE(*++p);
          break;
        default: break;
      }
    }
    // Only advancing characters are underlined, spaces and tabs included. Example: at x 10 with
    // advance 4, the underline covers 10 to 13.
    if (advance > 0 && (ds.DrawFlags & Lq_DRAW_UNDERLINE))
      LqDrawHVLine(x_pos, underlineY, x_pos + advance - 1, underlineY, ds.DrawColour);
    x_pos += advance;
  }
  return 1;
}

SLONG LqTextDraw(SLONG x, SLONG y, const CBYTE* string) {
  return LqTextDrawWith(x, y, string, LqTextDrawGlyph, nullptr);
}

SLONG LqTextDrawWith(SLONG x, SLONG y, const CBYTE* string, TqGlyphDrawer drawer, const void* context,
                     const TqTextRules& rules) {
  if (!_lqFontPtr || !string) return 1;
  TqDisplayStruct& ds = _lqDisplay;
  // The caller's graphics window is saved here and restored just before the final return. The
  // sprite drawers clip to the graphics window, so the clip window must stand in for the whole
  // string.
  const SLONG saveX = ds.GraphicsWindowX, saveY = ds.GraphicsWindowY;
  const SLONG saveW = ds.GraphicsWindowWidth, saveH = ds.GraphicsWindowHeight;
  UBYTE* const savePtr = ds.GraphicsWindowPtr;
  ds.GraphicsWindowX = _lqTextClipWindow.x;
  ds.GraphicsWindowY = _lqTextClipWindow.y;
  ds.GraphicsWindowWidth = SLONG(_lqTextClipWindow.width);
  ds.GraphicsWindowHeight = SLONG(_lqTextClipWindow.height);
  ds.GraphicsWindowPtr = _lqTextClipWindow.ptr;

  const SLONG space = spaceWidth(), tab = space * _lqSpacesPerTab, height = lineHeight();
  // The width is read as signed, the same way the clip window treats its extents.
  const int64_t windowWidth = SLONG(_lqTextJustifyWindow.width);
  // Lines are measured in the justification window and drawn in the clip window.
  const SLONG dx = _lqTextJustifyWindow.x - _lqTextClipWindow.x;
  // y is relative to the justification window.
  SLONG lineY = _lqTextJustifyWindow.y - _lqTextClipWindow.y + y;
  const CBYTE* lineStart = string;
  SLONG lineWidth = 0;  // from x
  SLONG gaps = 0;       // space widths on the line, tabs counting as several

  // Every line is output with the current alignment. A justified line shares its free width out
  // over its spaces: with the library's rules whatever ended it, else only when it was wrapped.
  auto output = [&](const CBYTE* stop, bool wrapped = false) {
    const int64_t freeWidth = windowWidth - (int64_t(x) + lineWidth);
    SLONG left = x, spacing = space;
    // Example of justifying: free 30 over 4 gaps adds 7 to each space; the 2 pixels left over stay
    // at the line's end.
    if (ds.DrawFlags & Lq_DRAW_TEXT_RIGHT) left = SLONG(x + freeWidth);
    else if (ds.DrawFlags & Lq_DRAW_TEXT_CENTRE) left = SLONG(x + freeWidth / 2);
    else if ((ds.DrawFlags & Lq_DRAW_TEXT_JUSTIFY) && (wrapped || rules.justifyUnwrapped) && gaps > 0 &&
             freeWidth > 0)
      spacing = SLONG(space + freeWidth / gaps);
    // Drawing runs from lineStart up to stop, so the space or tab that ended a wrapped line is not
    // drawn.
    LqTextPutDownWith(lineStart, stop, dx + left, lineY, spacing, drawer, context);
    // Lines advance by the space glyph's height whatever glyphs they hold.
    lineY += height;
    lineWidth = 0;
    gaps = 0;
  };
  // This is true when the line so far plus extra, measured from x, would pass the window's right
  // edge.
  auto overflows = [&](int64_t extra) { return int64_t(x) + lineWidth + extra > windowWidth; };
  // Whether a space may end the line here: the codes can switch the alignment on the way.
  constexpr UWORD kAligned = Lq_DRAW_TEXT_LEFT | Lq_DRAW_TEXT_RIGHT | Lq_DRAW_TEXT_CENTRE | Lq_DRAW_TEXT_JUSTIFY;
  // With kLqLibraryTextRules this holds whatever the flags.
  auto wraps = [&] { return rules.wrapUnaligned || (ds.DrawFlags & kAligned) != 0; };

  const CBYTE* p = string;
  // This loop only measures. Nothing is drawn until output, which draws from lineStart with the
  // flags as they stand at that moment.
  while (*p) {
    const UBYTE c = UBYTE(*p);
    switch (c) {
      case kToggleLeft:
      case kToggleRight:
      case kToggleCentre:
        // A line already past the window is output with the old alignment first. Otherwise the new
        // alignment applies to the whole line the code is in, including the text before it.
        if (overflows(0)) { output(p); lineStart = p; }
        ds.DrawFlags ^= c == kToggleLeft ? Lq_DRAW_TEXT_LEFT : c == kToggleRight ? Lq_DRAW_TEXT_RIGHT
                                                                                : Lq_DRAW_TEXT_CENTRE;
        ++p;
        break;
      case kNewline:
        // A newline always ends the line unwrapped, even an empty one, so blank lines still take
        // their height.
        output(p);
        lineStart = ++p;
        break;
      case kColour:
        // The colour byte is stepped over so it is not measured as a glyph; LqTextPutDownWith
        // reads it when drawing.
        p = afterColour(p);
        break;
      case kSpace:
      case kTab: {
        const SLONG advance = c == kSpace ? space : tab;
        if (wraps() && overflows(advance + LqTextWordWidth(p + 1))) {
          output(p, true);
          // The space at the break is dropped: it is neither drawn nor counted on the next line.
          lineStart = ++p;
        } else {
          lineWidth += advance;
          // A tab counts as _lqSpacesPerTab gaps, and since its advance is that many spacings,
          // justifying widens it by that many shares.
          gaps += c == kSpace ? 1 : _lqSpacesPerTab;
          ++p;
        }
        break;
      }
      default:
        // Glyph codes such as underline are only skipped here; LqTextPutDownWith toggles them when
        // it draws the line.
        if (c > kSpace) lineWidth += glyphWidth(c);
        ++p;
        break;
    }
  }
  // The last line is output unless the string was empty or ended right after a newline or a
  // wrapping space.
  if (p > lineStart) output(p);

  // The caller's graphics window comes back, but the DrawFlags toggled by the string do not.
  ds.GraphicsWindowX = saveX;
  ds.GraphicsWindowY = saveY;
  ds.GraphicsWindowWidth = saveW;
  ds.GraphicsWindowHeight = saveH;
  ds.GraphicsWindowPtr = savePtr;
  return 1;
}

void prop_text(const CBYTE* string, UBYTE* destination, SLONG row_width, UBYTE colour) {
  constexpr SLONG kTabWidth = 46, kRows = 6;
  // x counts pixels across the current line. Each glyph row is tested over all 8 bits, but x moves
  // only by the glyph's width byte.
  SLONG x = 0;
  UBYTE* line = destination;
  for (const CBYTE* p = string; *p; ++p) {
    const UBYTE c = UBYTE(*p);
    if (c == kNewline) { line += kRows * row_width; x = 0; continue; }
    // A tab always moves forward: x 50 goes to 92, and x 46 goes to 92 as well.
    if (c == kTab) { x = (x / kTabWidth + 1) * kTabWidth; continue; }
    // Bytes outside 32 to 126 draw nothing and do not move x.
    if (c < 32 || c > 126) continue;
    // The space is entry 0, so 'A' (65) is entry 33, starting at byte 264.
    const UBYTE* g = font + (c - 32) * 8;
    for (SLONG r = 0; r < kRows; ++r)
      for (int b = 0; b < 8; ++b)
        if (g[r] & (0x80 >> b)) line[r * row_width + x + b] = colour;
    // g[6] is the advance width; g[7] is never read.
    x += g[6];
  }
}
