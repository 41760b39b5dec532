// The modal information box: a title, a text and an 88 x 88 picture revealed from the left; the
// event help and the mission briefing open it, a left click closes it.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

enum InfoRequesterStyle : UBYTE { IFRQ_NORMAL = 0, IFRQ_BRIEFING = 1 };

constexpr SLONG REQ_PIC_SIZE = 88;

class InfoRequester {
 public:
  // Opens the box; title and text are copied with their bounds, the picture is record picNum of
  // "data\req\<picName>.dat" (none when the file lacks it).
  void Create(const char* title, const char* text, const char* picName, SLONG picNum, InfoRequesterStyle style);
  // True while up: the box takes the frame's click (a left press closes it).
  UBYTE Update();
  void Draw();
  void DrawPic(SLONG x, SLONG y);
  // Where the box stands: centred on the screen, the size of its frame.
  static void Box(SLONG& x, SLONG& y, SLONG& w, SLONG& h);
  BBOOL IsUp() const { return text[0] != 0; }
  void Invalidate() { text[0] = 0; title[0] = 0; }

  char title[64] = {};
  char text[512] = {};
  SLONG textWidth = 159;
  UBYTE picBuffer[REQ_PIC_SIZE * REQ_PIC_SIZE] = {};
  UBYTE picReveal = 0;
  BBOOL picActive = 0;
  InfoRequesterStyle style = IFRQ_NORMAL;
};
extern InfoRequester request;

class TurnPrintInfo;
// The typewriters of the box's title (a character a frame) and text (two a frame, four for a
// briefing).
extern TurnPrintInfo titleTPI, textTPI;
