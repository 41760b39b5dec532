// The typewriter that reveals a text a few characters a frame, the newest characters in brighter
// colours: the planet name and the briefing of the level select are typed out with it.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/display/font.h"

constexpr SLONG TPI_MAX_STEP = 5;

class TurnPrintInfo {
 public:
  // The record's place and pace, its three highlight colour pairs (newest first) and the colour
  // pair of the settled text; drawStr holds drawSize bytes.
  TurnPrintInfo(SLONG x, SLONG y, SLONG delay, SLONG step, const UBYTE hilitePairs[3][2], UBYTE pen, UBYTE outline,
                char* drawStr, ULONG drawSize);
  // One frame of the typewriter, which draws the text revealed so far: false once the whole text
  // is revealed.
  UBYTE Print();
  // The longest text whose reveal fits the draw string: its colour prefix, the text, the three
  // highlight slots with theirs and the terminator.
  ULONG MaxText() const;

  SLONG x, y;
  SLONG delay;
  SLONG step;
  const char* str = nullptr;
  char hilite[3][10] = {};
  char* drawStr;
  ULONG drawSize;
  FontInfo dfi = {};
  ULONG drawing = 0;  // 0 not started, 1 revealing, 2 done
  SLONG linesDrawn = 0;
  SLONG length = 0;
  SLONG count = 0;
  SLONG delayCount = 0;
  const char* current = nullptr;
  char* drawCurrent = nullptr;

 private:
  void Rebuild();
};
