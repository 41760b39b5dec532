// The base panel's power history: a graph of the average power of the consumers over the last
// 35 turns and bars of the newest lowest and highest; and how a building looks on the map.
#include <algorithm>
#include <cstdio>

#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/control.h"
#include "kal/display/assets.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/display/nibble.h"
#include "kal/sim/building.h"
#include "newmylib/animbank.h"
#include "newmylib/drawers.h"
#include "kal/sim/player.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "kal/display/drawhelp.h"

// Picks one of three palette colours for a power value, draws the base panel's power graph from a
// 50-slot ring of samples, and draws a building on the map. PowerToColor gives one colour below
// 20, a second from 20 to 49 and a third from 50 up, and both the graph lines and the two bars use
// it. PowerGraph::Draw walks the ring backwards from the newest slot, and each sample on its 0 to
// 200 scale maps onto a 20-pixel-high box. Building::Draw saves and restores the display's draw
// flags around the sprite, then adds overlays: the stage number and a blinking StatusIcon for the
// local player, and a wood pile for a sawmill.
UBYTE PowerGraph::PowerToColor(SWORD p) {
  if (p < 20) return colour_lookup[2];
  if (p < 50) return colour_lookup[5];
  return colour_lookup[3];
}

namespace {

// A w-wide bar rising from the bottom of an h-high box by h * value / maximum (at least 1 pixel;
// nothing for a value of 0 or less).
void RangeVBar(SLONG x, SLONG y, SLONG w, SLONG h, SLONG value, SLONG maximum, UBYTE colour) {
  if (value <= 0 || maximum <= 0) return;
  // The value is scaled to the box height and then clamped both ways: h 20, value 5, maximum 200
  // gives 0, raised to 1 pixel; value 250 gives 25, cut to 20.
  SLONG len = h * value / maximum;
  if (len < 1) len = 1;
  if (len > h) len = h;
  LqDrawBox(x, y + h - len, ULONG(w), ULONG(len), colour);
}

}  // namespace

void PowerGraph::Draw(SLONG x, SLONG y) const {
  const PowerGraph& g = *this;
  // The walk starts at the newest of the 50 ring slots and steps back with (i + 49) % 50, so slot
  // 0 wraps to 49; the 35 segments cover 36 samples.
  SLONG i = g.index % 50;
  // The drawing runs right to left, so the newest segment is at x+38 to x+39; with index 52 the
  // first segment joins slot 1 to slot 2.
  for (SLONG n = 35; n >= 1; --n) {
    const SLONG older = (i + 49) % 50;
    const SWORD newer = g.history[i];
    // The y position is 20 minus value * 20 / 200, so 200 reaches the box top and 100 sits at
    // y+10.
    LqDrawLine(x + n + 3, y + 20 - g.history[older] * 20 / 200, x + n + 4, y + 20 - newer * 20 / 200,
               PowerToColor(newer));
    i = older;
  }
  const SLONG newest = g.index % 50;
  // The two 1-pixel bars at x and x+2 show the newest slot's low and high readings on the same 200
  // scale.
  RangeVBar(x, y, 1, 20, g.lo[newest], 200, PowerToColor(g.lo[newest]));
  RangeVBar(x + 2, y, 1, 20, g.hi[newest], 200, PowerToColor(g.hi[newest]));
  SetRefreshZones(x, y, 40, 20, 2);
}

// ---- the building on the map --------------------------------------------------------------------

namespace {

// Status icons of the planet-side set shown over the local player's buildings.
enum : UBYTE { ICON_UNPOWERED = 2, ICON_DISABLED = 11, ICON_UPGRADING = 12, ICON_DAMAGED = 13 };

// Returns the first frame of a row of the planet-side bank, or null when the bank is absent or the
// row is past its sprite count.
MyFrame* planetsideFrame(UBYTE sprite) {
  const auto* bank = reinterpret_cast<const MyAnimBank*>(plgbl_anb);
  if (bank == nullptr || sprite >= bank->numMSprites) return nullptr;
  return (bank->mySprites.get() + sprite)->first.get();
}

// A negative shade uses fade row 0.
UBYTE* fadeRow(SLONG s) { return &_fade_table[s < 0 ? 0 : s][0]; }

}  // namespace

// Disabled wins over every other state. A built building that is both unpowered and damaged
// alternates its icon every 64 turns: turn 70 gives 70 & 127 = 70, so damaged; turn 130 gives 2,
// so unpowered. An unbuilt building shows the upgrade icon only while it is being upgraded.
SLONG Building::StatusIcon() const {
  const ULONG turn = control.Turn;
  if (IsDisabled()) return ICON_DISABLED;
  if (IsBuilt()) {
    const BBOOL unpowered = !IsPowered(), damaged = IsDamaged();
    if (unpowered && damaged) return (turn & 127) >= 64 ? ICON_DAMAGED : ICON_UNPOWERED;
    if (unpowered) return ICON_UNPOWERED;
    if (damaged) return ICON_DAMAGED;
    return -1;
  }
  return IsBeingUpgraded() ? ICON_UPGRADING : -1;
}

void Building::Draw(SWORD x, SWORD y) {
  MyFrame* frame = GetFrame();
  if (frame == nullptr) return;
  // Glass mode may be switched on below, so the flags are restored on both the wrecking path and
  // the normal path.
  const UWORD saved = _lqDisplay.DrawFlags;
  if (mapDisplay.IsGlassBuildings()) _lqDisplay.DrawFlags |= Lq_DRAW_GLASS;
  // Wobble values above 1 that are odd shift the sprite one pixel left, so the building shakes
  // while the value changes.
  if (damageWobble > 1) x = SWORD(x - (damageWobble & 1));
  // Self-lit buildings, and those with a shade of 30 or more, skip the fade remap.
  const BBOOL plain = (tflags & TF_SELF_LIT) || shade >= 30;
  if (IsWrecking()) {
    // A wreck is drawn shrunk by its scale, with a negative scale treated as 0, and it gets none
    // of the overlays below.
    const ULONG scale = ULONG(WreckScale() < 0 ? 0 : WreckScale());
    if (plain)
      DrawMyFrameScaleDownHR(x, y, frame, scale);
    else
      DrawMyFrameRemapScaleDownHR(x, y, frame, scale, fadeRow(shade));
    _lqDisplay.DrawFlags = saved;
    return;
  }
  if ((tflags & TF_SEE_THROUGH) && TToggle()) _lqDisplay.DrawFlags |= Lq_DRAW_GLASS;
  if (plain)
    DrawMyRemapRangeFrame(x, y, frame, BaseColor());
  else
    DrawMyRemapRangeRemapFrame(x, y, frame, BaseColor(), fadeRow(shade));
  _lqDisplay.DrawFlags = saved;

  if (player == localPlayer) {
    if (!runFlags.ScreenShots) {
      char text[8];
      // The stage is shown 1-based, so stage 0 prints "1". The shared font's colours are set for
      // the text and then put back.
      std::snprintf(text, sizeof text, "%d", int(stage) + 1);
      FontInfo& f = font_info[1];
      const UBYTE pen = f.PenColour, outline = f.OutlineColour;
      f.PenColour = colour_lookup[1];
      f.OutlineColour = colour_lookup[0];
      DrawFont(&f, x - 4, y - 10, text);
      f.PenColour = pen;
      f.OutlineColour = outline;
    }
    // The icon shows only in the second half of each 64-turn period, so it blinks on top of
    // StatusIcon's own 128-turn alternation.
    if ((control.Turn & 63) >= 32) {
      const SLONG icon = StatusIcon();
      if (MyFrame* f = icon >= 0 ? planetsideFrame(UBYTE(icon)) : nullptr) DrawMyFrameHR(x, SWORD(y - 10), f);
    }
  }

  if (type == BCID_SAWMILL && Wood() > 0 && spr != nullptr) {
    MySprite& pile = spr[B_SPR_CONTENTS];
    // Each 6 wood adds a pile frame, up to frame 3: 14 wood gives frame 2. The pile is drawn only
    // if the bank has that frame.
    const SLONG n = std::min<SLONG>(Wood() / 6, 3);
    if (pile.first && n < pile.numFrames) DrawMyFrameRemapHR(SWORD(x - 10), SWORD(y + 20), pile.first.get() + n, fadeRow(shade));
  }
}
