// The level select screen.
#include "kal/screens/levelselect.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "SOUNDLIB/sound.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/core/keys.h"
#include "kal/display/font.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/display/mapdisplay.h"
#include "kal/core/random.h"
#include "kal/display/font.h"
#include "kal/screens/genplanet.h"
#include "kal/screens/helpers.h"
#include "kal/sim/base.h"
#include "kal/screens/title.h"
#include "kal/sound/soundmanager.h"
#include "newmylib/drawers.h"
#include "render/trig.h"
#include "kal/display/video.h"

namespace {

// The printers' records: place, pace, the highlight colours (pen, outline) newest first and the
// settled text's colours.
constexpr UBYTE kNameHilite[3][2] = {{235, 237}, {233, 238}, {231, 239}};
constexpr UBYTE kBriefHilite[3][2] = {{234, 236}, {232, 237}, {230, 238}};
char nameTpiDrawStr[LEVEL_TPI_DRAW_SIZE];
char briefTpiDrawStr[LEVEL_TPI_DRAW_SIZE];
TurnPrintInfo nameTPI(0, 6, 0, 2, kNameHilite, 229, 240, nameTpiDrawStr, sizeof nameTpiDrawStr);
TurnPrintInfo briefTPI(32, 23, 0, 2, kBriefHilite, 228, 239, briefTpiDrawStr, sizeof briefTpiDrawStr);

}  // namespace

IFCLevel ifcLevel;

namespace {

constexpr ULONG kScreenBytes = 640 * 480;
constexpr SLONG kLastLevel = PLANETS_PER_SYSTEM * CAMPAIGN_SYSTEMS - 1;
constexpr UBYTE KEY_ESC = 1, KEY_S = 31;  // Enter, Q and the left Shift come with the frame's keys
constexpr UBYTE kLineColour = 241;
constexpr SLONG kNameText = 537;
// The briefing's text window.
constexpr SLONG kBriefX = 32, kBriefY = 23, kBriefW = 465, kBriefH = 102;

Player& local() { return kal.players[localPlayer]; }
bool leftPressed() { return controller && controller->Get(CB_LEFT_PRESSED); }

// Planet 1 to 6 of the level's solar system (the remainder keeps the sign of a negative level,
// which the S key never lets the level reach).
UWORD planetOf(SLONG techLevel) { return UWORD(techLevel % PLANETS_PER_SYSTEM + 1); }

void sound(SampleID s, UBYTE type = 2, UBYTE loop = 0, UBYTE volume = 127, ULONG pitch = 100) {
  snd.Sound(localPlayer, s, type, loop, volume, pitch);
}
void stop(SampleID s) { snd.StopSound(localPlayer, s); }
// One draw of the interface's own generator: 0 to 255.
SLONG draw() { return local_rnd(256); }

// A filled box drawn plainly, whatever mirroring the draw flags hold, its cells marked.
void DrawRefreshedBox(SLONG x, SLONG y, SLONG w, SLONG h, UBYTE colour) {
  const auto flags = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  if (w > 0 && h > 0) LqDrawBoxClip(x, y, w, h, colour);
  _lqDisplay.DrawFlags = flags;
  SetRefreshZones(x, y, w, h, 3);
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

// Copies text into out (size bytes) with its first "%s" replaced by value; the result is cut to
// limit characters. The text is a data file's: it is never used as a printf format.
void formatName(char* out, ULONG size, ULONG limit, const char* text, const char* value) {
  ULONG n = 0;
  const ULONG cap = std::min(size - 1, limit);
  bool used = false;
  for (const char* p = text ? text : "%s"; *p && n < cap; ++p) {
    if (!used && p[0] == '%' && p[1] == 's') {
      for (const char* v = value; *v && n < cap; ++v) out[n++] = *v;
      used = true;
      ++p;
      continue;
    }
    out[n++] = *p;
  }
  out[n] = 0;
}

}  // namespace

IFCLevel::IFCLevel() : IFCBase("level"), tpi(briefTPI), nameTpi(nameTPI) {}

TqSprite* IFCLevel::Sprite(SLONG n) const {
  if (!bank.anb || !bank.sprites || n < 0) return nullptr;
  const auto* first = reinterpret_cast<const UBYTE*>(bank.sprites);
  const auto* end = reinterpret_cast<const UBYTE*>(bank.anb->myElements.get());
  if (end <= first || ULONG(n) >= ULONG(end - first) / sizeof(TqSprite)) return nullptr;
  return bank.sprites + n;
}

MyFrame* IFCLevel::AnimFrame(SLONG n, SLONG k) const {
  if (!bank.anb || !bank.spr || n < 0 || n >= bank.anb->numMSprites) return nullptr;
  MySprite& s = bank.spr[n];
  if (!s.first || s.numFrames == 0) return nullptr;
  return s.first.get() + (k >= 0 && k < s.numFrames ? k : 0);
}

void IFCLevel::LoadLevelHeader() {
  if (!currentLevel.LoadHeader(UBYTE(local().techLevel + 1), 0)) {
    std::memset(currentLevel.planet.name, 0, sizeof currentLevel.planet.name);
    std::snprintf(currentLevel.planet.name, sizeof currentLevel.planet.name, "Invalid");
  }
}

// The name line, "text 537" with the planet's name, cut to what the name printer can show.
void IFCLevel::MakeNameText() {
  CBYTE name[sizeof currentLevel.planet.name + 1] = {};
  currentLevel.Name(name);
  formatName(nameText, sizeof nameText, nameTpi.MaxText(), strings[kNameText], name);
}

// The level's briefing laid out in the briefing window, cut so that the laid-out text (the words
// and the line breaks the layout adds) fits the briefing printer.
void IFCLevel::MakeBriefing() {
  char raw[512];
  // The campaign's planet, whatever kind of game the screens were last set for: the level select
  // marks its game a campaign only once the level starts.
  currentLevel.planet.GetMissionBriefingString(raw, UBYTE(local().techLevel), sizeof raw, 1);
  SetTxtWindow(kBriefX, kBriefY, kBriefW, kBriefH);
  const ULONG limit = tpi.MaxText();
  ULONG len = std::min<ULONG>(std::strlen(raw), limit);
  for (;;) {
    raw[len] = 0;
    if (tpi.dfi.SpaceSprite) JustifyParseString(&tpi.dfi, raw, briefingBuffer);
    else std::memcpy(briefingBuffer, raw, len + 1);
    const ULONG laid = std::strlen(briefingBuffer);
    if (laid <= limit || len == 0) break;
    len -= std::min(len, laid - limit);
  }
  SetTxtWindow(0, 0, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenHeight);
  tpi.str = briefingBuffer;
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
  StopMusic();
  previousIFC = pullOut;
  p.computer = 0;
  p.ePoints = 0;
  // The pointer that picks the planets is the local player's own.
  p.SetPlayerPointer();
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
  setup_vecs(_lqDisplay.WScreen, planetBlocks.data(), 640, 640, 480);

  viewerMode = VIEWER_MODE_NORMAL;
  phase = LDP_FADEUP;
  static constexpr SBYTE kBogus[MAX_BOGUS_ANIMS][2] = {{1, 0}, {1, 0}, {2, 2}, {2, 2}, {1, 0},
                                                       {1, 0}, {0, 0}, {0, 0}, {2, 2}};
  // Every visit starts its animations afresh, tick counters too: when the system animation ends
  // decides when the screen's local draws begin, and under the recorder those draws give the
  // game its seed, so an earlier visit must not change them.
  for (int i = 0; i < MAX_BOGUS_ANIMS; ++i) {
    bogusMMs[i] = MyMinSprite{};
    bogusMMs[i].current = 0;
    bogusMMs[i].delta = kBogus[i][0];
    bogusMMs[i].fullDelay = kBogus[i][1];
  }
  numSystemGizmosOn = numBoxGizmosOn = 0;
  autopilotStatus = 0;
  control.Turn = 0;
  LoadLevelHeader();

  char name[32];
  const SLONG system = p.techLevel / PLANETS_PER_SYSTEM + 1;
  std::snprintf(name, sizeof name, "data/levscr0%d.dat", int(system));
  LoadFrontFile(name, b_screen, kScreenBytes);
  std::snprintf(name, sizeof name, "data/levscr0%d.pal", int(system));
  LoadFrontFile(name, pal, sizeof pal);

  // The flight starts: the system of the player and the view at its start.
  init_view_axes();
  qstars = MAX_SPACE_BODIES;
  mag = 512;
  scaledmag = 1024;
  xyaspectratio = 0;
  vrx = vry = vrz = 0;
  init_start_points(p.solarSystem);
  viewer[0].speed = 0;
  viewer[0].thrust = 0;
  info.WindowX1 = info.WindowY1 = 0;
  info.WindowX2 = 639;
  info.WindowY2 = 479;
  cPoint& at = viewer[0].position;
  if (currentPlanet == 1) {
    // A new system: the view starts at the system view, turning toward the sun.
    autopilot.currentplanet = 0;
    at = {SYSTEM_VIEW_X, SYSTEM_VIEW_Y, SYSTEM_VIEW_Z};
  } else {
    // A quarter beyond the previous planet as seen from the sun, turning toward it.
    autopilot.currentplanet = ULONG(currentPlanet - 1);
    const cPoint& sun = startpoints[0];
    const cPoint& prev = startpoints[currentPlanet - 1];
    at = {sun.X + (((prev.X - sun.X) * 320) >> 8), sun.Y + (((prev.Y - sun.Y) * 320) >> 8),
          sun.Z + (((prev.Z - sun.Z) * 320) >> 8)};
  }
  autopilot.flightstate = 1;

  config.CDToSegment(CFI_SOUNDS);
  LoadSounds(1);
  PlaySample(SoundSourceID(localPlayer), S_B1OUTERSPACE, 0, 64, 100, -1, 2);
  FadeSample(SoundSourceID(localPlayer), S_B1OUTERSPACE, 127, 2, 0);

  for (TurnPrintInfo* t : {&tpi, &nameTpi}) {
    t->dfi = font_info[6];
    t->drawing = 0;
    t->str = nullptr;
  }
  briefingBuffer[0] = 0;
  nameText[0] = 0;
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
  _vec_map = block_mem;  // the texture page is gone; the terrain's blocks are the map again
  StopAllSamples();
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
    sound(S_B1FADEUP, 2, 255);
    sound(S_B1LINES2, 2, 255);
    sound(S_B1HYPERSPACE, 3);
    if (currentPlanet >= 1 && currentPlanet <= PLANETS_PER_SYSTEM) autopilot.flightstate |= 2;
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
      level = std::clamp<SLONG>(level, 0, kLastLevel);
      p.techLevel = SBYTE(level);
      tpi.drawing = 0;
      currentPlanet = planetOf(p.techLevel);
      autopilot.currentplanet = currentPlanet;
      LoadLevelHeader();
      break;
    }
    default: break;
  }
  if (leftPressed()) Confirm();
  // Q held with the pointer in the top-left corner hands the flight to the keys.
  if (_lqKeyOn[KEY_Q] && _lqDisplay.MMouseX == 0 && _lqDisplay.MMouseY == 0) viewerMode = VIEWER_MODE_CONTROL;

  galaxyAngle = UWORD((galaxyAngle - 1) & 2047);
  UpdateSystem();
  if (viewerMode == VIEWER_MODE_CONTROL) {
    keys();
    damping();
  } else {
    autopilotStatus = auto_pilot_MK2();
  }
  SetProjection();
  cPoint* axes = viewer[0].axes[0].vector;
  if (vrx / 65536 != 0 || vry / 65536 != 0 || vrz / 65536 != 0) normalise_axes(axes, workingaxes.vector);
  rotate_universe_around_viewpos(&viewer[0].position, axes);
  calulate_2d_x_and_y_of_points(qstars, workingpoints.data(), outputpoints.data());
}

// ---- the display sequence ----

void IFCLevel::DrawCornerCircles() {
  const ULONG t = control.Turn;
  UBYTE* remap = _fade_table[std::min<ULONG>(t, 31)];
  if (t == 0) sound(S_B1FADEUP, 2, 255);
  if (TqSprite* s = Sprite(1)) DrawMyRemapSpriteHR(0, 0, s, remap);
  if (TqSprite* s = Sprite(6)) DrawMyRemapSpriteHR(0, 439, s, remap);
  if (TqSprite* s = Sprite(7)) DrawMyRemapSpriteHR(613, 438, s, remap);
  if (MyFrame* f = AnimFrame(0, 0)) DrawMyFrameRemapHR(639, 0, f, remap);
  if (t == 32 && phase == LDP_FADEUP) {
    phase = LDP_LINES;
    stop(S_B1FADEUP);
    sound(S_B1LINES, 2, 255);
    sound(S_B1SMALLSYSTEMSCALEUP);
  }
}

// The screen's frame lines grow over 16 frames from turn 32; the small system picture grows
// with them, flashes while the target is locked on and shrinks away as the view flies in.
void IFCLevel::DrawLines() {
  if (phase < LDP_LINES) return;
  const SLONG turn = SLONG(control.Turn);
  const SLONG a = std::min<SLONG>(turn - 32, 16);
  DrawHLine(12, 0, a * 551 / 16, kLineColour);
  DrawHLine(22, 478, a * 605 / 16, kLineColour);
  DrawVLine(0, 13, a * 448 / 16, kLineColour);
  DrawVLine(638, 451, a * -380 / 16, kLineColour);
  DrawVLine(626, 464, a * 15 / 16, kLineColour);
  bool drawn = true;
  if (phase >= LDP_TARGETACQUIRE && phase <= LDP_EXPANDPLANET) {
    if (turn % 8 == 0) sound(S_B1SMALLSYSTEMFLASH);
    drawn = !(turn & 4);
  }
  if (drawn) {
    const SLONG s = phase >= LDP_ZOOMIN ? (120 - turn) * 32 : a * 32;
    MyFrame* f = AnimFrame(8, bogusMMs[BOGUS_SMALLSYSTEM].current);
    if (s > 0 && f) {
      DrawMyFrameScaleDownHR(84, 31, f, ULONG(s));
      UpdateMyMinSprite(&bank.spr[8], &bogusMMs[BOGUS_SMALLSYSTEM]);
    }
  }
  if (turn == 48 && phase == LDP_LINES) {
    phase = LDP_SYSTEM;
    stop(S_B1LINES);
    sound(S_B1SYSTEMSCALEUP);
  }
}

// The large system picture scales up, then its six gizmos light one by one and flicker.
void IFCLevel::DrawSystem() {
  if (phase < LDP_SYSTEM) return;
  const SLONG turn = SLONG(control.Turn);
  const SLONG a = std::min<SLONG>(turn - 48, 32);
  if (MyFrame* f = AnimFrame(3, bogusMMs[BOGUS_SYSTEM].current)) {
    if (a > 0) DrawMyFrameScaleDownHR(134, 385, f, ULONG(a * 32));
    MySprite& sys = bank.spr[3];
    if (!AtMmsEnd(bogusMMs[BOGUS_SYSTEM], sys.numFrames)) {
      UpdateMyMinSprite(&sys, &bogusMMs[BOGUS_SYSTEM]);
    } else {
      if (numSystemGizmosOn < 6 && turn % 4 == 0) ++numSystemGizmosOn;
      for (SLONG i = 0; i < numSystemGizmosOn; ++i) {
        if (i >= draw() % 6) systemGizmoFrames[i] = UBYTE(draw() % 6);
        if (MyFrame* g = AnimFrame(2, systemGizmoFrames[i])) DrawMyFrameHR(SWORD(150 + 17 * i), 442, g);
      }
    }
  }
  if (turn == 80 && phase == LDP_SYSTEM) {
    phase = LDP_EXPANDBOX;
    sound(S_B1EXPANDBOX);
  }
}

// The gizmo box slides open, its lines grow, and once the target is being acquired its gizmos
// flicker in mirrored pictures.
void IFCLevel::DrawGizmoBox() {
  if (phase < LDP_EXPANDBOX) return;
  const SLONG turn = SLONG(control.Turn);
  const SLONG a = std::min<SLONG>(turn - 80, 8);
  if (TqSprite* s = Sprite(7)) DrawMySpriteHR(SWORD(614 - 16 * a), SWORD(438 - a * 102 / 8), s);
  if (turn == 88 && phase == LDP_EXPANDBOX) {
    phase = LDP_EXPANDBOXLINES;
    sound(S_B1LINES, 2, 255, 127, 120);
    return;
  }
  if (phase < LDP_EXPANDBOXLINES) return;
  const SLONG b = std::min<SLONG>(turn - 88, 8);
  DrawHLine(515, 348, b * 112 / 8, kLineColour);
  DrawHLine(613, 451, b * -113 / 8, kLineColour);
  DrawVLine(626, 437, b * -89 / 8, kLineColour);
  DrawVLine(500, 363, b * 89 / 8, kLineColour);
  if (phase >= LDP_TARGETACQUIRE) {
    const auto toggles = [] {
      if (draw() % 10 < 5) _lqDisplay.DrawFlags ^= 1;
      if (draw() % 10 < 5) _lqDisplay.DrawFlags ^= 2;
    };
    if (numBoxGizmosOn < 5 && turn % 2 == 0) ++numBoxGizmosOn;
    for (SLONG i = 0; i < numBoxGizmosOn; ++i) {
      toggles();
      if (TqSprite* s = Sprite(28 + (i + turn) % 5)) DrawMySpriteHR(SWORD(517 + 7 * i), 354, s);
    }
    if (TqSprite* s = Sprite(42 + (draw() & 3))) DrawMySpriteHR(510, 365, s);
    toggles();
    const SLONG r3 = draw(), r4 = draw(), r5 = draw();
    if (TqSprite* s = Sprite(42 + (r3 & 3))) DrawMySpriteHR(SWORD(509 + r5 % 3), SWORD(364 + r4 % 3), s);
    _lqDisplay.DrawFlags = 0;
  }
  if (turn == 96 && phase == LDP_EXPANDBOXLINES) {
    phase = LDP_TARGETACQUIRE;
    stop(S_B1LINES);
    autopilot.currentplanet = currentPlanet;
    autopilot.flightstate = 1;
  }
}

// Once the view points at the target the four brackets close on the screen's centre.
void IFCLevel::DrawLockOn() {
  if (phase < LDP_TARGETACQUIRE) return;
  align_vertical(0);
  if (phase == LDP_TARGETACQUIRE && (autopilotStatus & AUTOPILOT_POINTING)) {
    phase = LDP_TARGETLOCK;
    control.Turn = 96;
    sound(S_B1LINES2, 2, 255);
  }
  if (phase < LDP_TARGETLOCK) return;
  const SLONG turn = SLONG(control.Turn);
  const SLONG a = std::min<SLONG>(turn - 96, 8);
  const SLONG x = a * 320 / 8, y = a * 240 / 8;
  if (MyFrame* f = AnimFrame(4, bogusMMs[BOGUS_ULTGT].current)) DrawMyFrameHR(SWORD(x), SWORD(y), f);
  if (MyFrame* f = AnimFrame(5, 0)) DrawMyFrameHR(SWORD(640 - x), SWORD(y), f);
  if (MyFrame* f = AnimFrame(6, 0)) DrawMyFrameHR(SWORD(640 - x), SWORD(480 - y), f);
  if (MyFrame* f = AnimFrame(7, bogusMMs[BOGUS_LLTGT].current)) DrawMyFrameHR(SWORD(x), SWORD(480 - y), f);
  if (AnimFrame(4, 0)) UpdateMyMinSprite(&bank.spr[4], &bogusMMs[BOGUS_ULTGT]);
  if (AnimFrame(7, 0)) UpdateMyMinSprite(&bank.spr[7], &bogusMMs[BOGUS_LLTGT]);
  if (turn == 104 && phase == LDP_TARGETLOCK) {
    stop(S_B1LINES2);
    sound(S_B1TARGETLOCK);
    phase = LDP_EXPANDPLANET;
    MakeNameText();
    const SLONG width = nameTpi.dfi.SpaceSprite ? FontStringWidth(&nameTpi.dfi, nameText) : 0;
    nameTpi.x = 504 - width;
    planetNameTraverse = nameTpi.x - 32;
  }
}

// The target's picture grows in the upper-right box and its name is typed; on arrival the sun
// is put on an orbit about the planet and the briefing is laid out.
void IFCLevel::DrawPlanet() {
  if (phase < LDP_EXPANDPLANET) return;
  const SLONG s = std::min<SLONG>(SLONG(control.Turn) - 104, 8) * 108 / 8;
  const SLONG h = s >> 1;
  const UBYTE type = spaceBodies[currentPlanet % MAX_SPACE_BODIES].type;
  if (h > 0 && type <= PLANET_TYPE_GAS_GIANT && planetBlocks.size() >= PLANET_PAGE_BYTES) {
    _vec_mode = 3;
    _vec_map = planetBlocks.data() + (type & 1) * 128 + (type / 2) * 128 * 256;
    const PolyPoint tl{564 - h, 65 - h, 0, 0, 0}, tr{564 + h, 65 - h, 127 << 16, 0, 0},
        br{564 + h, 65 + h, 127 << 16, 127 << 16, 0}, bl{564 - h, 65 + h, 0, 127 << 16, 0};
    trig(&tl, &tr, &bl);
    trig(&tr, &br, &bl);
    SetRefreshZones(564 - h, 65 - h, 2 * h, 2 * h, 3);
  }
  if (s == 108) {
    nameTpi.str = nameText;
    if (nameTpi.Print()) sound(S_B1TEXTSOUND1, 3);
  }
  if (autopilotStatus & AUTOPILOT_ARRIVED) {
    phase = LDP_ORBIT;
    SpaceBody& sun = spaceBodies[0];
    const SpaceBody& planet = spaceBodies[currentPlanet % MAX_SPACE_BODIES];
    sun.orbitSpeed = SWORD(-planet.orbitSpeed);
    sun.angleToSun = UWORD(planet.angleToSun + 0x8000);
    sun.distanceFromSun = planet.distanceFromSun;
    MakeBriefing();
  }
}

// The briefing is typed out under the name, which slides to the left edge, and a line and an
// ornament fade up beneath them.
void IFCLevel::DrawBriefing() {
  if (phase < LDP_ZOOMIN) return;
  const SLONG b = SLONG(control.Turn) - 112;
  if (phase == LDP_ORBIT && b >= 16) {
    if (tpi.Print()) sound(S_B1TEXTSOUND2, 3);
    SetRefreshZones(kBriefX, kBriefY, kBriefW, kBriefH, 3);
  }
  if (b >= 8) {
    const SLONG n = std::min<SLONG>(b - 8, 8);
    DrawHLine(7, 127, n * 544 / 8, kLineColour);
    if (n == 8) stop(S_B1LINES2);
  }
  nameTpi.x = planetNameTraverse * (16 - std::clamp<SLONG>(b, 0, 16)) / 16 + 32;
  const SLONG f = std::clamp<SLONG>(b, 0, 8);
  if (TqSprite* s = Sprite(2)) DrawMyRemapSpriteHR(0, 114, s, _fade_table[4 * f]);
  if (f == 8) stop(S_B1FADEUP);
}

void IFCLevel::Draw() {
  font_info[1].PenColour = 254;
  font_info[1].OutlineColour = 249;
  if (b_screen && _lqDisplay.WScreen) std::memcpy(_lqDisplay.WScreen, b_screen, kScreenBytes);
  setup_vecs(_lqDisplay.WScreen, planetBlocks.data(), 640, 640, 480);
  SortStars();
  draw_points(qstars, outputpoints.data());
  DrawCornerCircles();
  DrawLines();
  DrawSystem();
  DrawGizmoBox();
  DrawLockOn();
  DrawPlanet();
  DrawBriefing();
  if (font_info[1].SpaceSprite) {
    char line[32];
    std::snprintf(line, sizeof line, "Level:%d", int(local().techLevel + 1));
    draw_text(1, 0, 470, line);
  }
  SetRefreshZones(0, 470, 128, 10, 3);
  // While Y is held, the refresh grid over the top right corner.
  mapDisplay.RefreshRadar();
  fullCopyToVRAM = 1;
}

BBOOL StartLevelSelect(const char* how) {
  if (!how || std::strncmp(how, "level", 5) != 0) return 0;
  SLONG level = 0;
  if (how[5] == ':') {
    char* end = nullptr;
    const long n = std::strtol(how + 6, &end, 10);
    if (end == how + 6 || *end || n < 0 || n > kLastLevel) return 0;
    level = SLONG(n);
  } else if (how[5]) {
    return 0;
  }
  // A fresh player, as the title's single player button makes one.
  Player& p = local();
  const auto idx = p.idx;
  std::memset(static_cast<void*>(&p), 0, sizeof p);
  p.idx = idx;
  p.Init();
  p.techLevel = SBYTE(level);
  p.solarSystem = UBYTE(level / PLANETS_PER_SYSTEM);
  // Past the first level the planet set-up keeps the crew the campaign brought along and makes
  // none: the player starts with the crew the first level gave him, made as a campaign makes it.
  if (level > 0) {
    const bool conquest = control.Flags.Has(GF_CONQUEST);
    control.Flags.Set(GF_CONQUEST);
    p.theShip.MakeInitialCrew(UBYTE(idx));
    control.Flags.Set(GF_CONQUEST, conquest);
  }
  control.NoPlayers = 1;
  ifcLevel.PlugIn();
  return 1;
}
