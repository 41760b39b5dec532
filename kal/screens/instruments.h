// The side panel's instruments that are not pads: the Ethereal scope, and the help texts that the
// panel's gadgets show when the pointer rests on them.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "newmylib/animbank.h"

struct MyGadget;

// The radar of the side panel: rings sweeping out from the base to its Ethereal detection range,
// and the saucer as a blip that fades from bright to black once a sweep reaches it.
class EtherealScope {
 public:
  EtherealScope() { etherealMms.delta = 1; }
  void Init() { saucerFade = 0; }
  void Draw();

  MyMinSprite etherealMms{};
  SLONG blipRange = 200;  // world units
  UBYTE saucerFade = 0;   // 55 when a sweep reaches the saucer, down to 0
  BBOOL blipHitSaucer = 0;
};

// The help call-backs of the panel's gadgets. Each builds its text (kept for PanelHelpText) and
// shows it in the help box when it is not empty.
void CircleHelp(MyGadget* mg);
void GeneralGadgetHelp(MyGadget* mg);
void BarHelp(MyGadget* mg);
void MapHelp(MyGadget* mg);
// The text the last help call-back built ("" when it built none).
const char* PanelHelpText();
