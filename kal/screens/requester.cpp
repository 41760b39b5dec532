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

InfoRequester request;

namespace {
constexpr SLONG kWidth = 300, kHeight = 140;
// The box's top-left corner, centred on the screen.
SLONG boxX() { return 320 - kWidth / 2; }
SLONG boxY() { return 240 - kHeight / 2; }

// Copies at most size - 1 characters of a text that may lack its terminator.
void boundedCopy(char* dest, size_t size, const char* src) {
  const size_t n = src ? strnlen(src, size - 1) : 0;
  if (n) std::memcpy(dest, src, n);
  dest[n] = 0;
}
}  // namespace

void InfoRequester::Create(const char* t, const char* x, const char* picName, SLONG picNum, InfoRequesterStyle s) {
  style = s;
  textWidth = 159;
  boundedCopy(title, sizeof title, t);
  boundedCopy(text, sizeof text, x);
  // The box is up while it has a text; a title alone still shows.
  if (!text[0] && title[0]) boundedCopy(text, sizeof text, " ");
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
}

UBYTE InfoRequester::Update() {
  if (!IsUp()) return 0;
  if (controller && controller->Get(CB_LEFT_PRESSED)) Invalidate();
  if (picActive && picReveal < 120) picReveal = UBYTE(picReveal + 4);
  return 1;
}

void InfoRequester::Draw() {
  if (!IsUp()) return;
  const SLONG x = boxX(), y = boxY();
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  LqDrawBox(x, y, kWidth, kHeight, colour_lookup[1]);
  LqDrawBox(x + 5, y + 5, kWidth - 10, kHeight - 10, 0);
  _lqDisplay.DrawFlags = kept;
  if (font_info[1].SpaceSprite) DrawFont(&font_info[1], x + 15, y + 16, title);
  if (font_info[0].SpaceSprite) {
    SetTxtWindow(x + 15, y + 30, textWidth, 90);
    DrawFont(&font_info[0], x + 15, y + 30, text);
    SetTxtWindow(0, 0, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenHeight);
  }
  // The picture, clipped to the work screen, revealed from the left behind a bright edge.
  UBYTE* screen = _lqDisplay.WScreen;
  const SLONG sw = _lqDisplay.GraphicsScreenWidth, sh = _lqDisplay.GraphicsScreenHeight;
  if (picActive && screen) {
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
  SetRefreshZones(x, y, kWidth, kHeight, 3);
}
