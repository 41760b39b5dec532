// The level select screen.
#include "kal/screens/levelselect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/core/frame.h"
#include "kal/core/game.h"
#include "kal/core/kalgame.h"
#include "kal/display/font.h"
#include "kal/screens/genplanet.h"
#include "kal/screens/title.h"
#include "kal/sound/soundmanager.h"

IFCLevel ifcLevel;

namespace {

constexpr ULONG kScreenBytes = 640 * 480;
constexpr SLONG kLastLevel = PLANETS_PER_SYSTEM * CAMPAIGN_SYSTEMS - 1;
constexpr UBYTE KEY_ESC = 1, KEY_S = 31;  // Enter and the left Shift come with the frame's keys

Player& local() { return kal.players[localPlayer]; }
bool leftPressed() { return controller && controller->Get(CB_LEFT_PRESSED); }

// Planet 1 to 6 of the level's solar system (the remainder keeps the sign of a negative level,
// which the S key never lets the level reach).
UWORD planetOf(SLONG techLevel) { return UWORD(techLevel % PLANETS_PER_SYSTEM + 1); }

constexpr UBYTE kLineColour = 241;

// A filled box drawn plainly, whatever mirroring the draw flags hold.
void DrawRefreshedBox(SLONG x, SLONG y, SLONG w, SLONG h, UBYTE colour) {
  const auto flags = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  if (w > 0 && h > 0) LqDrawBoxClip(x, y, w, h, colour);
  _lqDisplay.DrawFlags = flags;
}

// Lines two pixels thick; a negative length runs back from the start.
void DrawHLine(SLONG x, SLONG y, SLONG length, UBYTE colour) {
  if (length < 0) DrawRefreshedBox(x + length, y, -length, 2, colour);
  else DrawRefreshedBox(x, y, length, 2, colour);
}
void DrawVLine(SLONG x, SLONG y, SLONG length, UBYTE colour) {
  if (length < 0) DrawRefreshedBox(x, y + length, 2, -length, colour);
  else DrawRefreshedBox(x, y, 2, length, colour);
}

}  // namespace

// The screen's frame lines grow over 16 frames from turn 32, the gizmo box's over 8 from turn 88.
void IFCLevel::DrawLines() {
  if (phase < LDP_LINES) return;
  const SLONG a = std::min<SLONG>(SLONG(control.Turn) - 32, 16);
  DrawHLine(12, 0, a * 551 / 16, kLineColour);
  DrawHLine(22, 478, a * 605 / 16, kLineColour);
  DrawVLine(0, 13, a * 448 / 16, kLineColour);
  DrawVLine(638, 451, a * -380 / 16, kLineColour);
  DrawVLine(626, 464, a * 15 / 16, kLineColour);
  if (phase < LDP_EXPANDBOXLINES) return;
  const SLONG b = std::min<SLONG>(SLONG(control.Turn) - 88, 8);
  DrawHLine(515, 348, b * 112 / 8, kLineColour);
  DrawHLine(613, 451, b * -113 / 8, kLineColour);
  DrawVLine(626, 437, b * -89 / 8, kLineColour);
  DrawVLine(500, 363, b * 89 / 8, kLineColour);
}

void IFCLevel::LoadLevelHeader() {
  if (!currentLevel.LoadHeader(UBYTE(local().techLevel + 1), 0)) {
    std::memset(currentLevel.planet.name, 0, sizeof currentLevel.planet.name);
    std::snprintf(currentLevel.planet.name, sizeof currentLevel.planet.name, "Invalid");
  }
}

void IFCLevel::PlugIn() {
  Player& p = local();
  // The screen has no gadgets: planet picking waits for a gadget number of -1.
  gadID = -1;
  currentPlanet = planetOf(p.techLevel);
  if (currentPlanet == 1) {
    p.solarSystem = UBYTE(p.techLevel / PLANETS_PER_SYSTEM);
    PlaySmacker("anims\\hyper1.smk", 0, 0);
  }
  config.CDToSegment(CFI_DATA);
  previousIFC = pullOut;
  p.computer = 0;
  p.ePoints = 0;
  ClearMousePointer();
  currentIFC = this;
  IFCPaletteSetMode(IFCP_FADE, pal);
  fullCopyToVRAM = 0;

  bank.Load("data/planets.anb");
  planetBlocks.assign(PLANET_PAGE_BYTES, 0);
  LoadFrontFile("data/planets.dat", planetBlocks.data(), PLANET_PAGE_BYTES);
  // The screen's own colour rows replace the fade table while it is up; the normal one is kept
  // so that leaving puts it back whether or not its file can be read again.
  std::memcpy(keptFade, _fade_table, sizeof keptFade);
  LoadFrontFile("data\\plFade.dat", _fade_table, sizeof _fade_table);

  phase = LDP_FADEUP;
  autopilotStatus = 0;
  control.Turn = 0;
  LoadLevelHeader();

  char name[32];
  const SLONG system = p.techLevel / PLANETS_PER_SYSTEM + 1;
  std::snprintf(name, sizeof name, "data/levscr0%d.pal", int(system));
  LoadFrontFile(name, pal, sizeof pal);
  std::snprintf(name, sizeof name, "data/levscr0%d.dat", int(system));
  LoadFrontFile(name, b_screen, kScreenBytes);
  fullCopyToVRAM = 1;
  startLevel = 0;
}

void IFCLevel::PullOut() {
  bank.Free();
  planetBlocks = {};
  LqPaletteFade(nullptr, 16, Lq_PALETTE_FADE_CLOSED);
  paletteSet = 0;
  if (currentIFC == this) currentIFC = nullptr;
  config.CDToSegment(CFI_DATA);
  std::memcpy(_fade_table, keptFade, sizeof keptFade);
  if (startLevel) {
    if (control.NoPlayers == 0) control.NoPlayers = 1;
    runFlags.Network = 0;
    control.Flags.Set(GF_CONQUEST);
    start_game();
  }
}

void IFCLevel::Confirm() {
  if (phase == LDP_ORBIT) {
    startLevel = 1;
    NewInterface(ifcGeneratePlanet);
  } else if (phase == LDP_EXPANDPLANET) {
    phase = LDP_ZOOMIN;
    control.Turn = 112;
  }
}

void IFCLevel::Update() {
  Player& p = local();
  switch (_lqInkey) {
    case KEY_ESC: NewInterface(ifcTitle); break;
    case KEY_ENTER: Confirm(); break;
    case KEY_S: {
      // The level steps within the campaign: there are no planets before the first or past the last.
      SLONG level = p.techLevel + (_lqKeyOn[KEY_LSHIFT] ? -1 : 1);
      if (level < 0) level = 0;
      if (level > kLastLevel) level = kLastLevel;
      p.techLevel = SBYTE(level);
      currentPlanet = planetOf(p.techLevel);
      LoadLevelHeader();
      break;
    }
    default: break;
  }
  if (leftPressed()) Confirm();
  // Until the flight steers the view, it points at its target at once and, once the approach
  // has been ordered, arrives there at once.
  autopilotStatus = UBYTE(1 | (phase >= LDP_ZOOMIN ? 2 : 0));
}

// The display sequence: frame-counted phases, the lock-on waiting for the view to point at the
// target and the orbit for it to arrive.
void IFCLevel::StepSequence() {
  const ULONG t = control.Turn;
  switch (phase) {
    case LDP_FADEUP: if (t == 32) phase = LDP_LINES; break;
    case LDP_LINES: if (t == 48) phase = LDP_SYSTEM; break;
    case LDP_SYSTEM: if (t == 80) phase = LDP_EXPANDBOX; break;
    case LDP_EXPANDBOX: if (t == 88) phase = LDP_EXPANDBOXLINES; break;
    case LDP_EXPANDBOXLINES: if (t == 96) phase = LDP_TARGETACQUIRE; break;
    case LDP_TARGETACQUIRE:
      if (autopilotStatus & 1) {
        phase = LDP_TARGETLOCK;
        control.Turn = 96;
      }
      break;
    case LDP_TARGETLOCK: if (t == 104) phase = LDP_EXPANDPLANET; break;
    case LDP_ZOOMIN: if (autopilotStatus & 2) phase = LDP_ORBIT; break;
    default: break;
  }
}

void IFCLevel::Draw() {
  if (b_screen && _lqDisplay.WScreen) std::memcpy(_lqDisplay.WScreen, b_screen, kScreenBytes);
  StepSequence();
  DrawLines();
  if (font_info[1].SpaceSprite) {
    font_info[1].PenColour = 254;
    font_info[1].OutlineColour = 249;
    char text[32];
    std::snprintf(text, sizeof text, "Level:%d", int(local().techLevel + 1));
    draw_text(1, 0, 470, text);
    if (phase >= LDP_EXPANDPLANET) {
      CBYTE name[19];
      currentLevel.Name(name);
      draw_text(1, 32, 6, name);
    }
  }
  fullCopyToVRAM = 1;
}
