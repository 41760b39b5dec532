// The win, lose and statistics screens.
#include "kal/screens/winlose.h"
#include "kal/screens/levelselect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "SOUNDLIB/sound.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/core/keys.h"
#include "kal/display/font.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/display/font.h"
#include "kal/display/refresh.h"
#include "kal/screens/frontend.h"
#include "kal/screens/planetside.h"
#include "kal/screens/title.h"
#include "kal/sound/soundmanager.h"
#include "kal/display/video.h"

// The one instance of each end screen; each screen hands control to the next by passing one of
// these to NewInterface.
IFCWinLevel ifcWinLevel;
IFCLoseLevel ifcLoseLevel;
IFCStatScreen ifcStatScreen;

namespace {

// One byte per pixel for a 640 by 480 screen, 307200 bytes in all; the background load and
// copyBackground both use this size.
constexpr ULONG kScreenBytes = 640 * 480;

// Does nothing when either buffer is null. Each Draw starts with this copy, so text from the
// previous frame is painted over before the new figures go down.
void copyBackground() {
  if (b_screen && _lqDisplay.WScreen) std::memcpy(_lqDisplay.WScreen, b_screen, kScreenBytes);
}

// False when there is no controller, so the screens simply wait.
bool leftPressed() { return controller && controller->Get(CB_LEFT_PRESSED); }

Player& local() { return kal.players[localPlayer]; }

// The campaign's message for a level from the given first entry, or null for a level the
// campaign has no message for.
const CBYTE* levelMessage(SLONG first, SLONG level, SLONG last) {
  // For example, levelMessage(WIN_MESSAGES, 3, CAMPAIGN_LEVELS) gives strings[479], while a level
  // of 25 or a negative level gives null and drawMessage then draws nothing.
  if (level < 0 || level > last) return nullptr;
  return strings[first + level];
}

void drawMessage(const CBYTE* text) {
  // Skipped when font 6 has no sprites. Only the layout bits of the flags are replaced with left
  // alignment; the other bits are kept.
  if (!text || !font_info[6].SpaceSprite) return;
  font_info[6].ControlFlags = (font_info[6].ControlFlags & ~ULONG(FONT_LAYOUT_MASK)) | FONT_LEFT;
  draw_text(6, 0, 200, text);
}

// The statistics' labels are text-table entries 538 to 542.
constexpr SLONG kStatLabelEntry = 538;

}  // namespace

ULONG WinCount(ULONG final, ULONG turn, UBYTE line) {
  static constexpr ULONG kMul[5] = {5, 0, 0, 5, 5};
  static constexpr ULONG kDiv[5] = {1, 4, 2, 1, 1};
  const ULONG counted = kMul[line] ? turn * kMul[line] : turn / kDiv[line];
  return std::min(counted, final);
}

// The palette and the background are loaded into pal and b_screen before any Draw copies b_screen.
// Sound and music are stopped here, so each PlugIn starts its own animation or speech afterwards.
void IFCEndScreen::Open(const CBYTE* palName, const CBYTE* datName) {
  config.CDToSegment(CFI_DATA);
  currentIFC = this;
  fullCopyToVRAM = 1;
  LoadFrontFile(palName, pal, sizeof pal);
  LoadFrontFile(datName, b_screen, kScreenBytes);
  control.Flags.Clear(GF_GAME_START);
  StopAllSamples();
  StopMusic();
}

// currentIFC is cleared only if this screen still holds it, so a screen that has already made
// itself current is not cleared.
void IFCEndScreen::PullOut() {
  LqPaletteFade(nullptr, 16, Lq_PALETTE_FADE_CLOSED);
  paletteSet = 0;
  if (currentIFC == this) currentIFC = nullptr;
}

// ---- Win -----------------------------------------------------------------------------------

void IFCWinLevel::PlugIn() {
  // Debug runs keep the video memory as it is.
  if (!runFlags.Debug) ZeroVRAM();
  Open("data/winscr.pal", "data/winscr.dat");
  IFCPaletteSetMode(IFCP_NOAUTOSET, pal);
  ifcPls.ResetForNewGame();
  runFlags.Paused = 0;
  PlaySmacker("anims\\kalwin.smk", 0, 1);
  // The nested lock is held around the copy of the background into the write screen.
  screenLock.NestLock();
  copyBackground();
  screenLock.NestUnlock();
  // Restarts the count that WinCount reads, so every figure climbs from zero.
  control.Turn = 0;
  // The level is raised before the first Draw, so both the line limit and the chosen message use
  // the new level.
  ++local().techLevel;
  // The level's message wraps across the whole screen, whatever window the game left.
  SetTxtWindow(0, 0, 640, 480);
}

void IFCWinLevel::Draw() {
  copyBackground();
  const Player& p = local();
  const TheBase& b = p.theBase;
  // The order matches WinCount's line index and the label entries 538 onward: biomass, buildings,
  // creatures, goop, points.
  const ULONG finals[5] = {kal.planet.biomass, ULONG(SLONG(b.numBuildings)), ULONG(b.numCreatures), ULONG(b.goop),
                           ULONG(p.ePoints)};
  if (font_info[6].SpaceSprite) {
    font_info[6].PenColour = 2;
    font_info[6].OutlineColour = 16;
    font_info[6].ControlFlags &= ~ULONG(FONT_LAYOUT_MASK);
    for (UBYTE line = 0; line < 5; ++line) {
      if (line >= 2 && p.techLevel <= line - 1) break;  // lines 3-5 from levels 2, 3 and 4 on
      char value[16];
      std::snprintf(value, sizeof value, "%d", int(WinCount(finals[line], control.Turn, line)));
      // A missing label is drawn as an empty string, and its value still appears.
      draw_text(6, 80, 80 + 20 * line, strings[kStatLabelEntry + line] ? strings[kStatLabelEntry + line] : "");
      draw_text(6, 320, 80 + 20 * line, value);
    }
  }
  // A developer command can raise the level past the campaign: no message then.
  if (control.Flags.Has(GF_CONQUEST)) drawMessage(levelMessage(WIN_MESSAGES, p.techLevel, CAMPAIGN_LEVELS));
  fullCopyToVRAM = 1;
}

// The game and control are reset before the next screen is chosen.
void IFCWinLevel::Update() {
  if (!leftPressed()) return;
  kal.ResetGameAndControl();
  // After the campaign's last level there is no next planet to choose.
  const bool next = control.Flags.Has(GF_CONQUEST) && local().techLevel >= 0 && local().techLevel < CAMPAIGN_LEVELS;
  // For example, after the last campaign level techLevel is 24, the test fails and the title
  // follows instead of the level select.
  if (next)
    NewInterface(ifcLevel);
  else
    NewInterface(ifcTitle);
}

// ---- Lose ----------------------------------------------------------------------------------

void IFCLoseLevel::PlugIn() {
  // Unlike the win screen, this one leaves control.Turn, the tech level and the text window as
  // they are.
  if (!runFlags.Debug) ZeroVRAM();
  Open("data/losescr.pal", "data/losescr.dat");
  IFCPaletteSetMode(IFCP_INSTANT, pal);
  ifcPls.ResetForNewGame();
  runFlags.Paused = 0;
  PlaySmacker("anims\\kallose.smk", 0, 1);
  screenLock.NestLock();
  copyBackground();
  screenLock.NestUnlock();
}

// Draws only the message: the background is not copied here and fullCopyToVRAM is not set. The
// last index is CAMPAIGN_LEVELS - 1, so at level 24 there is no lose message, although level 24
// still has a win message.
void IFCLoseLevel::Draw() {
  if (control.Flags.Has(GF_CONQUEST))
    drawMessage(levelMessage(LOSE_MESSAGES, local().techLevel, CAMPAIGN_LEVELS - 1));
}

void IFCLoseLevel::Update() {
  if (!leftPressed()) return;
  kal.ResetGameAndControl();
  NewInterface(ifcTitle);
}

// ---- Statistics ----------------------------------------------------------------------------

void IFCStatScreen::PlugIn() {
  // There is no ZeroVRAM and no player reset on opening; the players are reset in PullOut instead.
  Open("data/statscr.pal", "data/statscr.dat");
  IFCPaletteSetMode(IFCP_FADE, pal);
  screenLock.NestLock();
  copyBackground();
  screenLock.NestUnlock();
  runFlags.Paused = 0;
  snd.Sound(localPlayer, config.InstalledFile("speech\\zonedep.wav"));
}

void IFCStatScreen::PullOut() {
  // The base fade and release run before the players are reset.
  IFCEndScreen::PullOut();
  ifcPls.ResetForNewGame();
}

void IFCStatScreen::Draw() {
  copyBackground();
  if (font_info[2].SpaceSprite)
    for (SLONG i = 0; i < NO_PLAYERS; ++i) {
      // Rows are placed by player index, so a player who is not valid leaves a gap. For example,
      // player index 1 is drawn at y = 132.
      if (!kal.players[i].Valid()) continue;
      char line[48];
      std::snprintf(line, sizeof line, "PLAYER %d SCORE: %d", int(i + 1), int(kal.players[i].ePoints));
      draw_text(2, 32, 100 + 32 * i, line);
    }
  fullCopyToVRAM = 1;
}

void IFCStatScreen::Update() {
  // Any mouse left button or key sends a packet rather than switching the screen here.
  if (_lqDisplay.MLeftButton || _lqInkey != 0) SetPacket(PA_LEAVE_STAT_SCREEN);
}
