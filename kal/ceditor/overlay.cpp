// The planet-side overlay sprites for the developer screens.
#include "kal/ceditor/overlay.h"

#include "kal/display/assets.h"
#include "newmylib/animbank.h"
#include "newmylib/drawers.h"

// Reads the planet-side bank through plgbl_anb on each call, so a bank loaded or replaced later is
// picked up without caching.
MySprite* OverlaySprite(UBYTE n) {
  auto* bank = reinterpret_cast<MyAnimBank*>(plgbl_anb);
  if (!bank || n >= bank->numMSprites) return nullptr;
  return bank->mySprites.get() + n;
}

void DrawOverlayFrame(UBYTE n, SWORD x, SWORD y, UBYTE frame) {
  MySprite* s = OverlaySprite(n);
  // A sprite with no frames draws nothing, even for the default frame 0.
  if (!s || frame >= s->numFrames) return;
  DrawMyFrameHR(x, y, s->first.get() + frame);
}
