// The information box.
#include "kal/screens/requester.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/display/font.h"
#include "kal/screens/helpers.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/planetside.h"
#include "kal/screens/typewriter.h"
#include "kal/sound/soundmanager.h"
#include "newmylib/drawers.h"
#include "LIBRARY7/DOS/lqscreen.h"

InfoRequester request;

namespace {
// The printers of the title and the text: the newest characters white on dark, the two before
// them fading to the settled colours (pen 130, outline 128).
const UBYTE kHilite[3][2] = {{239, 131}, {131, 129}, {130, 128}};
char titleTpiDrawStr[96];
char textTpiDrawStr[544];
}  // namespace

TurnPrintInfo titleTPI(0, 0, 0, 1, kHilite, 130, 128, titleTpiDrawStr, sizeof titleTpiDrawStr);
TurnPrintInfo textTPI(0, 12, 0, 2, kHilite, 130, 128, textTpiDrawStr, sizeof textTpiDrawStr);

namespace {
// The box's size without the panel's art.
constexpr SLONG kWidth = 300, kHeight = 140;

// Copies at most size - 1 characters of a text that may lack its terminator.
void boundedCopy(char* dest, size_t size, const char* src) {
  const size_t n = src ? strnlen(src, size - 1) : 0;
  if (n) std::memcpy(dest, src, n);
  dest[n] = 0;
}

// Lays src out for the text window into dest (size bytes), cut so that the laid-out text (the
// words and the line breaks the layout adds) fits both dest and the printer.
void layOut(FontInfo& font, const char* src, char* dest, size_t size, ULONG printerMax) {
  char raw[512];
  boundedCopy(raw, sizeof raw, src);
  const ULONG limit = ULONG(std::min<size_t>(size - 1, printerMax));
  ULONG len = ULONG(std::min<size_t>(std::strlen(raw), limit));
  char laid[2 * sizeof raw + 2];
  for (;;) {
    raw[len] = 0;
    if (font.SpaceSprite)
      JustifyParseString(&font, raw, laid);
    else
      std::memcpy(laid, raw, len + 1);
    const ULONG n = ULONG(std::strlen(laid));
    if (n <= limit || len == 0) break;
    len -= std::min(len, n - limit);
  }
  boundedCopy(dest, size, laid);
}

// The box's frame: the first frame of the panel's mini-sprite 10 (null without the panel's art).
MyFrame* boxFrame() { return ifcPls.PanelFrame(10, 0); }
}  // namespace

void InfoRequester::Create(const char* t, const char* x, const char* picName, SLONG picNum, InfoRequesterStyle s) {
  style = s;
  textWidth = 159;
  SetTxtWindow(0, 0, textWidth, 90);
  // A new box replaces the open one whole: without a title or a text it shows none, not the one the
  // box before it had, which would put an earlier box's words under the new one's (so a title
  // with no text, given while a box is up, closes that box rather than retitling its text).
  title[0] = text[0] = 0;
  if (t && t[0]) {
    titleTPI.dfi = font_info[1];
    titleTPI.dfi.ControlFlags = (titleTPI.dfi.ControlFlags & ~ULONG(FONT_LAYOUT_MASK)) | FONT_CENTRE;
    titleTPI.drawing = 0;
    layOut(titleTPI.dfi, t, title, sizeof title, titleTPI.MaxText());
  }
  titleTPI.str = title;
  titleTPI.drawing = 0;
  if (x && x[0]) {
    textTPI.dfi = font_info[s == IFRQ_BRIEFING ? 4 : 0];
    textTPI.step = s == IFRQ_BRIEFING ? 4 : 2;
    textTPI.dfi.ControlFlags &= ~ULONG(FONT_LAYOUT_MASK);
    layOut(textTPI.dfi, x, text, sizeof text, textTPI.MaxText());
  }
  // The box is up while it has a text: a title without one opens nothing.
  textTPI.str = text;
  textTPI.drawing = 0;
  SetTxtWindow(0, 0, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenHeight);
  picActive = 0;
  if (picName && picNum >= 0) {
    CBYTE path[160];
    std::snprintf(path, sizeof path, "data\\req\\%s.dat", picName);
    config.InsertInstallDir(path, sizeof path);
    TqFileHandle f = LqFileOpen(path, Lq_FILE_MODE_READ_ONLY);
    if (f) {
      const SLONG at = picNum * SLONG(sizeof picBuffer);
      if (picNum < 0x7FFFFFFF / SLONG(sizeof picBuffer) && LqFileSeek(f, at, Lq_FILE_SEEK_BEGINNING) == at &&
          LqFileRead(f, picBuffer, sizeof picBuffer) == SLONG(sizeof picBuffer)) {
        picActive = 1;
        picReveal = 0;
      }
      LqFileClose(f);
    }
  }
  snd.Sound(localPlayer, S_BUTTON5);
}

UBYTE InfoRequester::Update() {
  if (!IsUp()) return 0;
  if (controller && controller->Get(CB_LEFT_PRESSED)) Invalidate();
  if (picActive && picReveal < 120) picReveal = UBYTE(picReveal + 4);
  return 1;
}

void InfoRequester::Box(SLONG& x, SLONG& y, SLONG& w, SLONG& h) {
  const MyFrame* frame = boxFrame();
  w = frame ? frame->sWidth : kWidth;
  h = frame ? frame->sHeight : kHeight;
  x = 320 - w / 2;
  y = 240 - h / 2;
}

void InfoRequester::Draw() {
  if (!IsUp()) return;
  MyFrame* frame = boxFrame();
  SLONG x, y, w, h;
  Box(x, y, w, h);
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  if (!frame) LqDrawBox(x, y, ULONG(w), ULONG(h), colour_lookup[1]);
  LqDrawBox(x + 5, y + 5, ULONG(w - 10), ULONG(h - 10), 0);
  if (frame) DrawMyFrameHR(SWORD(x), SWORD(y), frame);
  _lqDisplay.DrawFlags = kept;
  // The title types first; the text starts below it once the title is complete.
  SetTxtWindow(x + 15, y + 16, textWidth, 90);
  SetGraphicsWindowToTextWindow();
  if (!titleTPI.Print() && textTPI.str) {
    const SLONG lineHeight = titleTPI.dfi.SpaceSprite ? titleTPI.dfi.SpaceSprite->SHeight : 12;
    textTPI.y = lineHeight * titleTPI.linesDrawn;
    textTPI.Print();
  }
  LqScreenSetGraphicsWindow(0, 0, ULONG(_lqDisplay.GraphicsScreenWidth), ULONG(_lqDisplay.GraphicsScreenHeight));
  DrawPic(x, y);
  // The whole box is marked, not only its text: the picture is revealed over the map frame by
  // frame, and the frame and picture must reach the screen whatever the map marked.
  SetRefreshZones(x, y, w, h, 3);
  SetRefreshZones(186, 195, textWidth, 90, 3);
  SetTxtWindow(0, 0, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenHeight);
}

// The picture, clipped to the work screen, revealed from the left behind a 32-pixel bright edge.
void InfoRequester::DrawPic(SLONG x, SLONG y) {
  UBYTE* screen = _lqDisplay.WScreen;
  const SLONG sw = _lqDisplay.GraphicsScreenWidth, sh = _lqDisplay.GraphicsScreenHeight;
  if (!picActive || !screen) return;
  const SLONG px = x + 201, py = y + 20, e = SLONG(picReveal) - 32;
  for (SLONG r = 0; r < REQ_PIC_SIZE; ++r) {
    if (py + r < 0 || py + r >= sh) continue;
    UBYTE* row = screen + (py + r) * sw;
    const UBYTE* src = picBuffer + r * REQ_PIC_SIZE;
    for (SLONG c = 0; c < REQ_PIC_SIZE; ++c) {
      if (px + c < 0 || px + c >= sw) continue;
      if (c < e) {
        row[px + c] = src[c];
      } else if (c - e < 32 && src[c]) {
        row[px + c] = _fade_table[32 + (c - e)][src[c]];
      }
    }
  }
}
