// The goal line of the in-game screen. The goop-o-meter counts all the goop a player can spend,
// the goop landed with included, while a goop goal counts only what the base's stores hold: the
// line shows the figure the goal is judged on, beside the goal itself.
#include "kal/screens/goalline.h"

#include <cstdio>

#include "kal/core/control.h"
#include "kal/display/font.h"
#include "kal/display/drawhelp.h"
#include "kal/sim/building.h"
#include "kal/state/kalgame.h"

void FormatGoalProgress(CBYTE* out, ULONG size) {
  if (size == 0) return;
  out[0] = 0;
  if (localPlayer >= NO_PLAYERS) return;
  const Player& p = kal.players[localPlayer];
  // A first campaign planet is won by its third solar panel alone, whatever else the level sets.
  if (control.Flags.Has(GF_CONQUEST) && p.techLevel == 0) {
    std::snprintf(out, size, "Solar panels %d/3", int(p.theBase.builtStuff[BCID_SOLAR]));
  } else if (kal.planet.victoryGoop > 0) {
    const SLONG stored = p.theBase.goop > 0 ? p.theBase.goop : 0;
    std::snprintf(out, size, "Goop stored %d/%d", int(stored), int(kal.planet.victoryGoop));
  }
}

void DrawGoalProgress() {
  FontInfo& font = font_info[1];
  if (runFlags.ScreenShots || !font.SpaceSprite) return;
  CBYTE text[48];
  FormatGoalProgress(text, sizeof text);
  if (!text[0]) return;
  const SLONG w = FontStringWidth(&font, text);
  const SLONG x = 638 - w;
  DrawFont(&font, x, 12, text);
  SetRefreshZones(x, 12, w + 2, 12, 3);
}
