// The game font: glyph sets with body and outline codes, control bytes, text windows, measuring,
// and plain or aligned (left, right, centred, justified) line layout.
#include "kal/display/font.h"

#include <algorithm>
#include <cstdio>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/display/assets.h"

FontInfo font_info[NUM_GAME_FONTS];
TextWindowInfo TextWindow, SavedTextWindow;
DrawJustifyData JustifyData;
SLONG FontX, FontY, OriginalX;
const char* WordWidthString;
SLONG MaxSpaceWidth;

namespace {

static_assert(NUM_GAME_FONTS == NUM_FONTS);

// End of the last word of the line GenerateJustifyData measured last, and the width of its words
// alone (the justified layout spreads the rest of the line over the gaps).
const char* g_lineEnd = nullptr;

UBYTE byteAt(const char* p) { return UBYTE(*p); }

TqSprite* glyphOf(const FontInfo* font, UBYTE c) {
  if (c < 32 || !font->SpaceSprite) return nullptr;
  TqSprite* g = font->SpaceSprite + (c - 32);
  if (font->EndSprite && g >= font->EndSprite) return nullptr;
  return g;
}

SLONG lineHeight(const FontInfo* font) { return font->SpaceSprite ? font->SpaceSprite->SHeight : 0; }
SLONG spaceAdvance(const FontInfo* font) { return font->SpaceSprite ? SLONG(font->SpaceSprite->SWidth) - 1 : 0; }

// The pen step before a glyph (kerning only) and after it.
SLONG kernBefore(const FontInfo* font, UBYTE prev, UBYTE c) {
  const FontKernData* k = font->TextKerningData;
  if (k && prev >= 32 && c >= 32) {
    const SLONG a = k->CharactersKerned[prev - 32], b = k->CharactersKerned[c - 32], n = k->KernedCount;
    if (a && b && a <= n && b <= n) return k->Kern[(a - 1) * n + (b - 1)];
  }
  return -1;
}
SLONG advanceAfter(const FontInfo* font, const TqSprite* g) {
  return (font->ControlFlags & FONT_KERN) ? SLONG(g->SWidth) : SLONG(g->SWidth) - 1;
}
// Whole advance of character c after prev; 0 for a character without a glyph.
SLONG advanceOf(const FontInfo* font, UBYTE prev, UBYTE c) {
  const TqSprite* g = glyphOf(font, c);
  if (!g) return 0;
  return advanceAfter(font, g) + ((font->ControlFlags & FONT_KERN) ? kernBefore(font, prev, c) : 0);
}

// The position after a control byte; a colour byte is skipped with its code, but never a 0.
const char* skipControl(const char* p) {
  const UBYTE c = byteAt(p);
  if ((c == FC_PEN || c == FC_OUTLINE_COLOUR) && p[1]) return p + 2;
  return p + 1;
}

bool isOutlineCode(UBYTE v) { return v == 2 || (v >= 4 && v <= 60 && v % 4 == 0); }

void setLayout(FontInfo* font, ULONG layout) {
  font->ControlFlags = (font->ControlFlags & ~ULONG(FONT_LAYOUT_MASK)) | layout;
}

ULONG layoutOf(const FontInfo* font) {
  const ULONG l = font->ControlFlags & FONT_LAYOUT_MASK;
  return (l == FONT_LEFT || l == FONT_RIGHT || l == FONT_JUSTIFY || l == FONT_CENTRE) ? l : FONT_PLAIN;
}

// One glyph at pen position (FontX, FontY) with the current kerning, then the pen moves on.
void penGlyph(FontInfo* font, UBYTE prev, UBYTE c) {
  TqSprite* g = glyphOf(font, c);
  if (!g) return;
  if (font->ControlFlags & FONT_KERN) FontX += kernBefore(font, prev, c);
  DrawFontSpriteBPP(font, FontX, FontY, g);
  FontX += advanceAfter(font, g);
}

// Plain layout: every byte in order, nothing wraps.
SLONG drawPlain(FontInfo* font, const char* p) {
  SLONG lines = 1;
  UBYTE prev = 32;
  while (UBYTE c = byteAt(p)) {
    if (c < 32) {
      if (c == FC_NEWLINE) {
        ++lines;
        prev = 32;
      }
      p = ProcessRawControlCharacter(font, p);
      continue;
    }
    ++p;
    if (font->ControlFlags & FONT_CLIP) {
      // Glyphs with colours of their own, drawn through the graphics window (the text window).
      TqSprite* g = glyphOf(font, c);
      if (!g) continue;
      if (c != 32) LqSpriteDraw(FontX, FontY, g);
      FontX += SLONG(g->SWidth) - 1;
    } else {
      penGlyph(font, prev, c);
    }
    prev = c;
  }
  return lines;
}

// Aligned layouts: one measured line at a time.
SLONG drawAligned(FontInfo* font, const char* p, SLONG x) {
  SLONG lines = 1;
  for (;;) {
    const char* next = GenerateJustifyData(font, p);
    if (JustifyData.NumberOfWords == 0) break;
    const char* end = g_lineEnd;
    const ULONG layout = font->ControlFlags & FONT_LAYOUT_MASK;
    if (layout == FONT_RIGHT)
      FontX = TextWindow.Width - JustifyData.MaxWidth;
    else if (layout == FONT_CENTRE)
      FontX = (TextWindow.Width >> 1) - (JustifyData.MaxWidth >> 1);
    else
      FontX = x;
    const bool justify = layout == FONT_JUSTIFY;
    bool afterWord = false;
    UBYTE prev = 32;
    while (p < end) {
      const UBYTE c = byteAt(p);
      if (c < 32) {
        p = ProcessRawControlCharacter(font, p);
      } else if (c == 32) {
        ++p;
        if (!justify) {
          FontX += spaceAdvance(font);
        } else if (afterWord) {
          FontX += JustifyData.SpaceWidth;
          if (JustifyData.PixelsRemaining > 0) {
            ++FontX;
            --JustifyData.PixelsRemaining;
          }
        }
        afterWord = false;
        prev = 32;
      } else {
        ++p;
        penGlyph(font, prev, c);
        afterWord = true;
        prev = c;
      }
    }
    // Control bytes between the line's last word and the next line's start (after a space, before
    // a word that did not fit) still take effect: a colour or layout change is never lost at a
    // wrap. The newline that ends a line is left to the line break.
    for (const char* q = end; q < next;) {
      const UBYTE c = byteAt(q);
      if (c < 32 && c != FC_NEWLINE)
        q = ProcessRawControlCharacter(font, q);
      else
        ++q;
    }
    if (!JustifyData.Overflow) break;
    FontY += lineHeight(font);
    FontX = OriginalX;
    ++lines;
    p = next;
  }
  return lines;
}

}  // namespace

void FontInitialize(FontInfo* font, TqSpriteData* sprites, Colour* palette, FontKernData* kerning) {
  if (sprites->Data) LqSpriteSetup(sprites->Start, sprites->End, sprites->Data);
  font->SpaceSprite = sprites->Start + 1;
  font->EndSprite = sprites->End;
  font->ControlFlags = (font->ControlFlags & 0xE0000000u) | 0x80000003u;
  MaxSpaceWidth = 5 * SLONG(font->SpaceSprite->SWidth);
  font->Palette = palette;
  font->TextKerningData = kerning;
}

SLONG FontSpritesCheck(const TqSpriteData* sprites, const CBYTE* name) {
  const char* why = nullptr;
  if (!sprites->Start || !sprites->End || sprites->End < sprites->Start)
    why = "no glyph table";
  else if (sprites->End - sprites->Start < 2)
    why = "the table holds no glyph for the space character";
  else if (sprites->Start[1].SWidth == 0 || sprites->Start[1].SHeight == 0)
    why = "the space glyph has no size (it gives the space width and the line height)";
  if (!why) return 1;
  std::fprintf(stderr, "ERROR: font %s: %s.\n", name, why);
  return -1;
}

SLONG SetupGameFonts(const UBYTE* palette) {
  for (SLONG i = 0; i < NUM_GAME_FONTS; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "data/font%d", int(i == 6 ? 7 : i));
    if (FontSpritesCheck(&font_sprites[i], name) != 1) return -1;
  }
  // The palette is read as 256 records of red, green and blue.
  auto* pal = reinterpret_cast<Colour*>(const_cast<UBYTE*>(palette));
  for (SLONG i = 0; i < NUM_GAME_FONTS; ++i) FontInitialize(&font_info[i], &font_sprites[i], pal, nullptr);
  return 1;
}

void SetTxtWindow(SLONG x, SLONG y, SLONG width, SLONG height) {
  const SLONG sw = std::max<SLONG>(_lqDisplay.GraphicsScreenWidth, 0);
  const SLONG sh = std::max<SLONG>(_lqDisplay.GraphicsScreenHeight, 0);
  TextWindow.Left = std::clamp<SLONG>(x, 0, std::max<SLONG>(sw - 1, 0));
  TextWindow.Top = std::clamp<SLONG>(y, 0, std::max<SLONG>(sh - 1, 0));
  // In 64 bits: a huge width must not wrap round to a small one.
  TextWindow.Right = SLONG(std::clamp<int64_t>(int64_t(TextWindow.Left) + width, TextWindow.Left, sw));
  TextWindow.Bottom = SLONG(std::clamp<int64_t>(int64_t(TextWindow.Top) + height, TextWindow.Top, sh));
  TextWindow.Width = TextWindow.Right - TextWindow.Left;
  TextWindow.Height = TextWindow.Bottom - TextWindow.Top;
}

void SetGraphicsWindowToTextWindow() {
  LqScreenSetGraphicsWindow(TextWindow.Left, TextWindow.Top, ULONG(TextWindow.Width), ULONG(TextWindow.Height));
}

void GetTextWindow(TextWindowInfo* out) { *out = TextWindow; }
void SaveTextWindow() { SavedTextWindow = TextWindow; }
void RestoreTextWindow() { TextWindow = SavedTextWindow; }

SLONG FontStringWidth(FontInfo* font, const char* s) {
  SLONG widest = 0, line = 0;
  UBYTE prev = 32;
  while (UBYTE c = byteAt(s)) {
    if (c < 32) {
      if (c == FC_NEWLINE) {
        widest = std::max(widest, line);
        line = 0;
        prev = 32;
      }
      s = skipControl(s);
      continue;
    }
    line += advanceOf(font, prev, c);
    prev = c;
    ++s;
  }
  return std::max(widest, line);
}

SLONG FontWordWidth(FontInfo* font, const char* s) {
  SLONG w = 0;
  UBYTE prev = 32;
  while (byteAt(s) > 32) {
    w += advanceOf(font, prev, byteAt(s));
    prev = byteAt(s);
    ++s;
  }
  WordWidthString = s;
  return w;
}

const char* ProcessRawControlCharacter(FontInfo* font, const char* p) {
  switch (byteAt(p)) {
    case FC_PEN:
      if (p[1]) font->PenColour = byteAt(p + 1);
      break;
    case FC_OUTLINE_COLOUR:
      if (p[1]) font->OutlineColour = byteAt(p + 1);
      break;
    case FC_OUTLINE_ON: font->ControlFlags |= FONT_OUTLINE; break;
    case FC_OUTLINE_OFF: font->ControlFlags &= ~ULONG(FONT_OUTLINE); break;
    case FC_BODY_ON: font->ControlFlags |= FONT_BODY; break;
    case FC_BODY_OFF: font->ControlFlags &= ~ULONG(FONT_BODY); break;
    case FC_LEFT: setLayout(font, FONT_LEFT); break;
    case FC_RIGHT: setLayout(font, FONT_RIGHT); break;
    case FC_JUSTIFY: setLayout(font, FONT_JUSTIFY); break;
    case FC_PLAIN: setLayout(font, FONT_PLAIN); break;
    case FC_NEWLINE:
      FontY += lineHeight(font);
      FontX = OriginalX;
      break;
    default: break;
  }
  return skipControl(p);
}

const char* GenerateJustifyData(FontInfo* font, const char* p) {
  const SLONG space = spaceAdvance(font);
  SLONG remaining = TextWindow.Width - 1, width = 0, wordsWidth = 0, words = 0, maxWidth = 0;
  bool overflow = false;
  UBYTE prev = 32;
  g_lineEnd = p;
  for (;;) {
    const UBYTE c = byteAt(p);
    if (c == 0) break;
    if (c == FC_NEWLINE) {
      overflow = true;
      break;
    }
    if (c < 32) {
      p = skipControl(p);
      continue;
    }
    if (c == 32) {
      if (space > remaining) {
        overflow = true;
        break;
      }
      remaining -= space;
      width += space;
      prev = 32;
      ++p;
      continue;
    }
    // A word: bytes above 32, joined through control bytes other than the end and a newline.
    const char* q = p;
    SLONG w = 0;
    UBYTE wprev = prev;
    for (;;) {
      const UBYTE b = byteAt(q);
      if (b > 32) {
        w += advanceOf(font, wprev, b);
        wprev = b;
        ++q;
      } else if (b != 0 && b < 32 && b != FC_NEWLINE) {
        q = skipControl(q);
      } else {
        break;
      }
    }
    if (w > remaining) {
      overflow = true;
      break;
    }
    remaining -= w;
    width += w;
    wordsWidth += w;
    maxWidth = width;
    ++words;
    prev = wprev;
    p = q;
    g_lineEnd = q;
  }
  if (overflow)
    while (byteAt(p) == 32 || (byteAt(p) >= 9 && byteAt(p) <= 13)) ++p;

  JustifyData.MaxWidth = maxWidth;
  JustifyData.NumberOfWords = words;
  JustifyData.Overflow = overflow;
  // Justified layout: the room the words leave on the line, spread over the gaps between them,
  // the first gaps one pixel wider; too wide a gap falls back to ordinary spaces.
  const SLONG gaps = words - 1;
  const SLONG room = TextWindow.Width - 1 - wordsWidth;
  if (gaps > 0 && room >= 0 && room / gaps <= MaxSpaceWidth) {
    JustifyData.SpaceWidth = room / gaps;
    JustifyData.PixelsRemaining = room % gaps;
  } else {
    JustifyData.SpaceWidth = space;
    JustifyData.PixelsRemaining = 0;
  }
  return p;
}

void JustifyParseString(FontInfo* font, const char* text, char* buffer) {
  const char* p = text;
  for (;;) {
    const char* next = GenerateJustifyData(font, p);
    if (JustifyData.NumberOfWords == 0) break;
    while (p < next) *buffer++ = *p++;
    if (JustifyData.Overflow) *buffer++ = '\n';
  }
  *buffer = 0;
}

void DrawFontSpriteBPP(FontInfo* font, SLONG x, SLONG y, TqSprite* glyph) {
  if (!glyph || !_lqDisplay.WScreen) return;
  const SBYTE* data = glyph->Data.get();
  if (!data || !glyph->SWidth || !glyph->SHeight) return;
  // The text window, and never past the work screen (the screen may have shrunk since the window
  // was set, as when drawing into a pixel buffer).
  const SLONG left = std::max<SLONG>(TextWindow.Left, 0), top = std::max<SLONG>(TextWindow.Top, 0);
  const SLONG right = std::min<SLONG>(TextWindow.Right, _lqDisplay.GraphicsScreenWidth);
  const SLONG bottom = std::min<SLONG>(TextWindow.Bottom, _lqDisplay.GraphicsScreenHeight);
  const SLONG sx = TextWindow.Left + x, sy = TextWindow.Top + y;
  if (sx >= right || sy >= bottom || sx + glyph->SWidth <= left || sy + glyph->SHeight <= top) return;

  const ULONG flags = font->ControlFlags;
  const bool ghost = flags & FONT_GHOST, swap = flags & FONT_GHOST_SWAP;
  if (ghost && swap) return;
  const bool body = flags & FONT_BODY, outline = flags & FONT_OUTLINE;
  const UBYTE pen = UBYTE(font->PenColour), rim = UBYTE(font->OutlineColour);
  const SLONG pitch = _lqDisplay.GraphicsScreenWidth;

  for (SLONG row = 0; row < glyph->SHeight; ++row) {
    const SLONG py = sy + row;
    const bool rowVisible = py >= top && py < bottom;
    UBYTE* line = rowVisible ? _lqDisplay.WScreen + size_t(py) * size_t(pitch) : nullptr;
    SLONG px = sx;
    for (;;) {
      const SBYTE n = *data++;
      if (n == 0) break;
      if (n < 0) {
        px -= n;
        continue;
      }
      for (SLONG i = 0; i < n; ++i, ++px) {
        const UBYTE code = UBYTE(*data++);
        if (!rowVisible || px < left || px >= right) continue;
        UBYTE colour;
        if (code == 1 && body)
          colour = pen;
        else if (isOutlineCode(code) && outline && (!(ghost || swap) || code == 2))
          colour = rim;
        else
          continue;
        UBYTE& d = line[px];
        d = ghost ? _ghost_table[d][colour] : swap ? _ghost_table[colour][d] : colour;
      }
    }
  }
}

SLONG DrawFont(FontInfo* font, SLONG x, SLONG y, const char* s) {
  if (!font || !font->SpaceSprite || !s) return 0;
  const bool clip = font->ControlFlags & FONT_CLIP;
  const SLONG gx = _lqDisplay.GraphicsWindowX, gy = _lqDisplay.GraphicsWindowY;
  const SLONG gw = _lqDisplay.GraphicsWindowWidth, gh = _lqDisplay.GraphicsWindowHeight;
  if (clip) SetGraphicsWindowToTextWindow();
  FontX = OriginalX = x;
  FontY = y;
  const SLONG lines = layoutOf(font) == FONT_PLAIN ? drawPlain(font, s) : drawAligned(font, s, x);
  if (clip) LqScreenSetGraphicsWindow(gx, gy, ULONG(gw), ULONG(gh));
  return lines;
}

SLONG DrawFontCentered(FontInfo* font, SLONG x, SLONG y, const char* s) {
  return DrawFont(font, x - (FontStringWidth(font, s) >> 1), y, s);
}

void draw_text(SLONG font, SLONG x, SLONG y, const CBYTE* text) {
  if (font < 0 || font >= NUM_FONTS || !_lqDisplay.WScreen) return;
  DrawFont(&font_info[font], x, y, text);
}
