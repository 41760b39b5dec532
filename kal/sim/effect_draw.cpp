// How effects look on the map: the frame of their row with its shadow, lifted by their height and
// lit by their tile; fire, monoliths, smoke, sparkles and dragged trees have their own ways.
#include <algorithm>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/control.h"
#include "kal/core/game.h"
#include "kal/display/nibble.h"
#include "kal/sim/effect.h"
#include "kal/sim/plant.h"
#include "newmylib/animbank.h"
#include "newmylib/drawers.h"

namespace {

// The effects bank's medium shadow, drawn under the landing rocket.
constexpr UBYTE kShadowMedium = 65;
// Drawing flags of the translucent shadow.
constexpr UWORD kTranslucent = 0x04 | 0x08;

// Draws with the view window's bottom at row `bottom` (the thing rises out of its ground line).
template <typename F>
void clippedAt(SLONG bottom, F draw) {
  const SLONG wx = _lqDisplay.GraphicsWindowX, wy = _lqDisplay.GraphicsWindowY;
  const SLONG ww = _lqDisplay.GraphicsWindowWidth, wh = _lqDisplay.GraphicsWindowHeight;
  if (bottom > wy) {
    LqScreenSetGraphicsWindow(wx, wy, ULONG(ww), ULONG(std::min<SLONG>(bottom, wy + wh) - wy));
    draw();
  }
  LqScreenSetGraphicsWindow(wx, wy, ULONG(ww), ULONG(wh));
}

}  // namespace

void Effect::DrawOnMap(SWORD x, SWORD y) {
  switch (type) {
    case EF_SOUNDTAG:
    case EF_DEADSPECIALIST:
    case EF_SHIELDHITARC:
    case EF_SHIELDFLICKER:
      return;
    case EF_DRAGTREE:
    case EF_FREEDRAGTREE:
      if (Plant* p = thing.IsPlant()) p->Draw(x, SWORD(y - (AltAboveGround() >> 6)));
      return;
    case EF_FIRE:
      if (pixCount <= 75) return;
      break;
    case EF_SMOKE:
      if (power >= 12) {
        MovingThing::DrawOnMap(x, y);
        return;
      }
      if (MyFrame* frame = GetFrame())
        clippedAt(y, [&] { DrawFrameShaded(x, SWORD(y + (12 - power) * 8), frame, shade); });
      return;
    case EF_MONOLITH:
      if (state != 0) {
        if (MyFrame* frame = GetFrame())
          clippedAt(y, [&] { DrawFrameShaded(x, SWORD(y + pixCount), frame, shade); });
        return;
      }
      break;
    case EF_SPARKLE:
    case EF_GOODSPARKLE:
    case EF_BADSPARKLE: {
      MyFrame* frame = GetFrame();
      if (!frame) return;
      const SLONG lift = AltAboveGround() >> 6;
      const SLONG row = shade + lift / 2;
      if (row < 30)
        DrawMyRemapRangeRemapFrame(x, y - lift, frame, BaseColor(), &_fade_table[row < 0 ? 0 : row][0]);
      else
        DrawMyRemapRangeFrame(x, y - lift, frame, BaseColor());
      return;
    }
    default:
      break;
  }
  MyFrame* frame = GetFrame();
  if (!frame) return;
  if (type == EF_SMUGGLER) {
    const auto* bank = reinterpret_cast<const MyAnimBank*>(effect_anb);
    MyFrame* shadow = bank && kShadowMedium < bank->numMSprites ? (bank->mySprites.get() + kShadowMedium)->first.get()
                                                                 : nullptr;
    if (shadow) {
      const UWORD saved = _lqDisplay.DrawFlags;
      _lqDisplay.DrawFlags |= kTranslucent;
      DrawMyFrameHR(x, y, shadow);
      _lqDisplay.DrawFlags = saved;
    }
  } else if (type != EF_FIRE && type != EF_MONOLITH) {
    DrawMyShadowFrame(x, y, frame, BaseColor(), 0);
  }
  const SLONG lift = AltAboveGround() >> 6;
  DrawFrameShaded(x, SWORD(y - lift), frame, shade != 0 ? shade + lift / 2 : 0);
}

BBOOL Effect::IsScreenPointInside(SWORD x, SWORD y, SWORD sx, SWORD sy) {
  switch (type) {
    case EF_SHIELDHITARC:
    case EF_SHIELDFLICKER:
    case EF_DRAGTREE:
    case EF_FREEDRAGTREE:
    case EF_SOUNDTAG:
      return 0;
    default:
      return MovingThing::IsScreenPointInside(x, y, sx, sy);
  }
}
