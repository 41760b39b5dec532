// The typewriter.
#include "kal/screens/typewriter.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr ULONG kPrefix = 4;  // pen code and colour, outline code and colour

void setPrefix(char* at, UBYTE pen, UBYTE outline) {
  at[0] = char(FC_PEN);
  at[1] = char(pen);
  at[2] = char(FC_OUTLINE_COLOUR);
  at[3] = char(outline);
}

// The characters a slot holds, after its prefix.
char* chars(char* slot) { return slot + kPrefix; }
}  // namespace

TurnPrintInfo::TurnPrintInfo(SLONG x, SLONG y, SLONG delay, SLONG step, const UBYTE hilitePairs[3][2], UBYTE pen,
                             UBYTE outline, char* drawStr, ULONG drawSize)
    : x(x), y(y), delay(delay), step(std::clamp<SLONG>(step, 1, TPI_MAX_STEP)), drawStr(drawStr), drawSize(drawSize) {
  for (int i = 0; i < 3; ++i) setPrefix(hilite[i], hilitePairs[i][0], hilitePairs[i][1]);
  std::memset(drawStr, 0, drawSize);
  setPrefix(drawStr, pen, outline);
}

ULONG TurnPrintInfo::MaxText() const { return drawSize - kPrefix - 3 * (kPrefix + ULONG(step)) - 1; }

// The text after the revealed part: the occupied slots, oldest first, each with its colours.
void TurnPrintInfo::Rebuild() {
  char* at = drawCurrent;
  for (int s = 2; s >= 0; --s) {
    const ULONG n = std::strlen(chars(hilite[s]));
    if (n == 0) continue;
    std::memcpy(at, hilite[s], kPrefix + n);
    at += kPrefix + n;
  }
  *at = 0;
}

UBYTE TurnPrintInfo::Print() {
  UBYTE result = 1;
  if (drawing >= 2 || !str) {
    result = 0;
  } else if (drawing == 0) {
    // A text longer than the draw string can show is revealed only as far as it fits.
    length = SLONG(std::min<size_t>(std::strlen(str), MaxText()));
    current = str;
    for (auto& slot : hilite) std::memset(chars(slot), 0, sizeof slot - kPrefix);
    std::memcpy(chars(hilite[0]), str, size_t(std::min(length, step)));
    drawCurrent = drawStr + kPrefix;
    Rebuild();
    count = 0;
    delayCount = delay;
    drawing = 1;
  } else if (delayCount-- == 0) {
    // The revealed text grows by the characters written, not by a whole step: the text's last slot
    // may hold fewer, and a gap there would leave a stale byte of the draw string in the text.
    const ULONG oldest = std::strlen(chars(hilite[2]));
    if (oldest) {
      std::memcpy(drawCurrent, chars(hilite[2]), oldest);
      drawCurrent += oldest;
    }
    std::memcpy(chars(hilite[2]), chars(hilite[1]), sizeof hilite[1] - kPrefix);
    std::memcpy(chars(hilite[1]), chars(hilite[0]), sizeof hilite[0] - kPrefix);
    length -= step;
    std::memset(chars(hilite[0]), 0, sizeof hilite[0] - kPrefix);
    if (length > 0) {
      current += step;
      std::memcpy(chars(hilite[0]), current, size_t(std::min(length, step)));
    } else if (!chars(hilite[2])[0]) {
      drawing = 2;
      result = 0;
    }
    Rebuild();
    delayCount = delay;
  }
  if (dfi.SpaceSprite) linesDrawn = DrawFont(&dfi, x, y, drawStr);
  return result;
}
