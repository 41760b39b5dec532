// The screens' placeholder pictures: one help picture per event-help type, one briefing picture
// per campaign planet (tech levels 0 to 23).
#include "tools/lib/screens_data.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "kal/state/kalgame.h"
#include "kal/sim/drone.h"
#include "kal/sim/effect.h"
#include "tools/lib/animbank_writer.h"
#include "tools/lib/building_data.h"
#include "tools/lib/canvas.h"
#include "tools/lib/file_writer.h"
#include "tools/lib/help_pictures.h"
#include "tools/lib/instrument_art.h"
#include "tools/lib/map_art.h"
#include "tools/lib/startup_data.h"

namespace tools {

namespace {

// Colours of the game palette: greys from 0, sky blue from 32, browns from 64, greens from 96,
// reds from 128, oranges from 144, purples from 160, the players' blues from 192, reds from 208.
constexpr uint8_t kMetal = 9, kLight = 24, kDark = 3, kWhite = 31, kGreen = 120, kRed = 140, kYellow = 156;

// A small icon with a label: the pads' bar icons.
SpriteImage labelIcon(int w, int h, uint8_t fill, const char* label) {
  Canvas c(w, h, fill);
  c.Frame(0, 0, w, h, kWhite);
  c.Text(2, (h - 5) / 2, label, kWhite);
  return c.Image();
}

// The pads' bar icons, 18 x 9 in a dark frame, each a picture of what its bar measures: a
// specialist's ability (a star), health (a heart), seeds (three seeds), a building's progress
// (bricks), power (a bolt), energy (a battery), wood (logs) and goop (a drop).
SpriteImage barIcon(int n) {
  Canvas c(18, 9, kDark);
  c.Frame(0, 0, 18, 9, kLight);
  switch (n) {
    case 55:  // ability: a star
      c.Triangle(9, 1, 6, 7, 12, 7, kYellow);
      c.Triangle(4, 3, 14, 3, 9, 6, kYellow);
      break;
    case 58:  // health: a heart
      c.Disc(7, 3, 2, kRed);
      c.Disc(11, 3, 2, kRed);
      c.Triangle(5, 4, 13, 4, 9, 8, kRed);
      break;
    case 59:  // seeds: three seeds with a sprout from the middle one
      for (int k = 0; k < 3; ++k) c.Ellipse(5 + 4 * k, 6, 1, 1, 70);
      c.Line(9, 5, 9, 2, kGreen);
      c.Set(10, 2, kGreen);
      c.Set(8, 3, kGreen);
      break;
    case 61:  // a building's progress: a wall of bricks
      c.Box(3, 2, 12, 6, 136);
      c.Box(3, 4, 12, 1, kDark);
      c.Box(6, 2, 1, 2, kDark);
      c.Box(11, 2, 1, 2, kDark);
      c.Box(8, 5, 1, 2, kDark);
      break;
    case 62:  // power: a bolt
      c.Triangle(11, 1, 6, 5, 9, 5, kYellow);
      c.Triangle(8, 4, 11, 4, 6, 8, kYellow);
      break;
    case 63:  // energy: a battery, two thirds charged
      c.Frame(3, 2, 11, 5, kWhite);
      c.Box(14, 3, 1, 3, kWhite);
      c.Box(4, 3, 6, 3, kGreen);
      break;
    case 65:  // wood: two logs, their cut ends showing
      c.Box(3, 2, 10, 3, 70);
      c.Box(5, 5, 10, 3, 70);
      c.Disc(13, 3, 1, 84);
      c.Disc(15, 6, 1, 84);
      break;
    default:  // goop: a drop
      c.Triangle(9, 1, 6, 5, 12, 5, kGreen);
      c.Disc(9, 5, 3, kGreen);
      c.Set(8, 4, kWhite);
      break;
  }
  return c.Image();
}

// A bar icon with the gauge its bar fills: the pads draw the icon at x 94 and the bar, 45 x 6,
// from x 116 over the map's edge, 3 lines below the icon's top (at its top for the wood and goop
// stores). The gauge frames the bar's whole length, open inside so that the bar shows through
// whichever is drawn first, and makes the bar's reach into the map a part of the pad.
SpriteImage barTray(int n) {
  const SpriteImage icon = barIcon(n);
  const bool level = n == 65 || n == 66;  // the bar starts at the icon's top
  Canvas c(70, level ? 9 : 11, 0);
  for (int y = 0; y < icon.height; ++y)
    for (int x = 0; x < icon.width; ++x) c.Set(x, y, icon.pixels[size_t(y * icon.width + x)]);
  if (level) {
    c.Box(20, 6, 49, 1, kLight);
    c.Box(20, 0, 1, 7, kLight);
    c.Box(68, 0, 1, 7, kLight);
  } else {
    c.Frame(20, 2, 49, 8, kLight);
  }
  c.Box(18, 4, 2, 1, kLight);  // the icon's link to its gauge
  return c.Image();
}

}  // namespace

// The side panel's picture (128 x 480): a metal plate with sunken wells where the instruments
// and the pad's viewer lie, and a label by each gadget.
std::vector<uint8_t> mainPanelPicture() {
  Canvas c(128, 480, kMetal);
  c.Frame(0, 0, 128, 480, kLight);
  c.Well(5, 6, 40, 20, kDark);  // the power graph
  c.Text(8, 28, "PWR", kYellow);
  c.Well(9, 44, 21, 69, kDark);  // the bad-o-meter
  c.Text(10, 115, "E", kYellow);
  c.Well(39, 131, 78, 22, kDark);  // the goop-o-meter
  c.Text(40, 155, "GOOP", kGreen);
  const int circleY[5] = {177, 217, 258, 299, 339};
  for (int y : circleY) c.Well(19, y, 35, 35, kDark);  // the team circles
  c.Text(58, 190, "T", kWhite);
  c.Text(58, 200, "E", kWhite);
  c.Text(58, 210, "A", kWhite);
  c.Text(58, 220, "M", kWhite);
  c.Well(84, 178, 35, 172, 1);  // the Ethereal scope
  c.Text(88, 354, "SCOPE", kYellow);
  c.Well(3, 401, 17, 17, kDark);  // the on/off switch
  c.Text(4, 420, "ON", kWhite);
  c.Well(5, 452, 20, 22, kDark);  // the help button
  c.Text(14, 460, "?", kWhite);
  c.Well(26, 403, 53, 55, 0);  // the viewer
  c.Text(84, 470, "PAD", kLight);
  return c.px;
}

// The panel's sprites, by their numbers in "data/mainpanl.anb": the map's edge strips (0, 1), the
// herd modes (3 to 5), the team circles (6 to 10), the good and bad gauges (11, 12), the building
// icons (39 + type), the viewer's edge (54), the bar icons (55 to 66), the goop-o-meter (69 to 72),
// the mini-map's frame (73) and the lit on/off switch (75) and help button (76).
std::vector<SpriteImage> mainPanelSprites() {
  std::vector<SpriteImage> s(97, labelIcon(4, 4, kMetal, ""));
  s[0] = Canvas(255, 2, kDark).Image();
  s[1] = Canvas(255, 2, kDark).Image();
  const char* herd[3] = {"EAT", "WAR", "BRD"};
  for (int m = 0; m < 3; ++m) s[size_t(3 + m)] = labelIcon(32, 24, uint8_t(96 + 8 * m), herd[m]);
  for (int n = 0; n < 5; ++n) {
    Canvas ring(35, 35, 0);
    ring.Ring(17, 17, 17, 3, kLight);
    ring.Text(2, 2, std::string(1, char('1' + n)).c_str(), kWhite);
    s[size_t(6 + n)] = ring.Image();
  }
  // The static over a speaking member's circle and the four tiles of the panel's static.
  Canvas noise(35, 35, 0);
  for (int y = 0; y < 35; ++y)
    for (int x = 0; x < 35; ++x)
      if ((x * 7 + y * 13 + x * y) % 5 < 2) noise.Box(x, y, 1, 1, (x + y) % 3 == 0 ? kWhite : kLight);
  s[2] = noise.Image();
  for (int k = 0; k < 4; ++k) {
    Canvas tile(32, 32, kDark);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if ((x * 5 + y * 3 + k * 7 + x * y) % 4 == 0) tile.Box(x, y, 1, 1, kLight);
    s[size_t(20 + k)] = tile.Image();
  }
  s[11] = labelIcon(21, 11, kGreen, "");
  s[12] = labelIcon(21, 11, kRed, "");
  // The build menu's icons: each building type's finished first stage, shrunk into 24 x 24.
  for (int t = 0; t < 14; ++t) {
    const AnbDescription bank = buildingBankDescription(t);
    const SpriteImage& b = bank.sprites[bank.elements[bank.frames[bank.animations[1].first].firstElement].sprite];
    // The drawn part of the picture: its rows from the first one drawn.
    int top = 0;
    while (top < b.height - 1 &&
           std::all_of(b.pixels.begin() + top * b.width, b.pixels.begin() + (top + 1) * b.width,
                       [](uint8_t p) { return p == 0; }))
      ++top;
    const int bh = b.height - top;
    Canvas icon(24, 24, kDark);
    icon.Frame(0, 0, 24, 24, kWhite);
    // Shrunk by a whole factor (the smallest that fits), or by 3 / 2 when that is enough.
    const int num = (b.width <= 33 && bh <= 33) ? 2 : 1;
    const int den = num == 2 ? 3 : std::max(1, std::max((b.width + 21) / 22, (bh + 21) / 22));
    const int w = b.width * num / den, h = bh * num / den;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t p = b.pixels[size_t((top + y * den / num) * b.width + x * den / num)];
        if (p) icon.Set(12 - w / 2 + x, 22 - h + y, p);
      }
    s[size_t(39 + t)] = icon.Image();
  }
  Canvas viewer(52, 53, 0);
  viewer.Frame(0, 0, 52, 53, kLight);
  s[54] = viewer.Image();
  for (int n : {55, 58, 59, 61, 62, 63, 65, 66}) s[size_t(n)] = barTray(n);
  Canvas map(90, 91, 0);
  map.Frame(0, 0, 90, 91, kLight);
  map.Frame(1, 1, 88, 89, kDark);
  s[73] = map.Image();
  Canvas on(23, 23, 0);
  on.Ring(11, 12, 9, 9, kGreen);
  on.Text(6, 10, "ON", kWhite);
  s[75] = on.Image();
  Canvas help(27, 34, 0);
  help.Box(5, 10, 20, 22, kYellow);
  help.Text(14, 18, "?", kDark);
  s[76] = help.Image();
  return s;
}

// The pointer's action icons of "data/picons.anb", one per action the pads offer: wreck, pellets,
// build, study, heal, attack, burn, recycle, stun, chop, harvest, plant, pick up, collect,
// upgrade, lift off. Each is a small picture of the action, 16 x 16 on a clear ground with a dark
// outline so that it reads over any terrain.
std::vector<SpriteImage> pointerIconSprites() {
  constexpr int kS = 16;
  constexpr uint8_t kOutlineDark = 1, kBrown = 70, kDarkBrown = 66, kOrange = 148, kLeaf = 104,
                    kGrey = 16, kBlue = 200, kPurple = 166;
  std::vector<SpriteImage> s;
  for (int i = 0; i < 16; ++i) {
    Canvas c(kS, kS, 0);
    switch (i) {
      case 0:  // wreck: a brick wall split by a jagged crack, a brick falling out
        c.Box(2, 4, 12, 10, kRed);
        for (int y = 6; y < 14; y += 3) c.Box(2, y, 12, 1, kDark);
        c.Box(7, 4, 1, 2, kDark);
        c.Box(4, 7, 1, 2, kDark);
        c.Box(10, 10, 1, 3, kDark);
        c.Line(8, 3, 6, 7, 0, 2);
        c.Line(6, 7, 9, 10, 0, 2);
        c.Line(9, 10, 7, 14, 0, 2);
        c.Box(12, 0, 3, 2, kRed);
        break;
      case 1:  // pellets: a heap of little round pellets
        for (int k = 0; k < 6; ++k) {
          const int px[6] = {4, 8, 12, 6, 10, 8}, py[6] = {12, 12, 12, 9, 9, 6};
          c.Disc(px[k], py[k], 1, kYellow);
          c.Set(px[k] - 1, py[k] - 1, kWhite);
        }
        break;
      case 2:  // build: a hammer over a low wall
        c.Box(1, 11, 14, 4, kBrown);
        c.Box(1, 13, 14, 1, kDarkBrown);
        c.Box(7, 11, 1, 2, kDarkBrown);
        c.Line(4, 9, 11, 2, kBrown, 2);
        c.Box(9, 0, 6, 3, kGrey);
        c.Line(10, 1, 14, 5, kGrey, 2);
        break;
      case 3:  // study: a magnifying glass
        c.Ring(6, 6, 5, 2, kLight);
        c.Disc(6, 6, 3, 36);
        c.Set(5, 5, kWhite);
        c.Line(10, 10, 14, 14, kBrown, 3);
        break;
      case 4:  // heal: a red cross on a white disc
        c.Disc(7, 7, 7, kWhite);
        c.Box(5, 2, 5, 11, kRed);
        c.Box(2, 5, 11, 5, kRed);
        break;
      case 5:  // attack: two crossed swords
        c.Line(2, 2, 12, 12, kLight, 2);
        c.Line(13, 2, 3, 12, kLight, 2);
        c.Line(10, 14, 14, 10, kBrown, 2);
        c.Line(1, 10, 5, 14, kBrown, 2);
        break;
      case 6:  // burn: a flame, red outside, yellow at its heart
        c.Triangle(8, 0, 2, 11, 14, 11, kRed);
        c.Ellipse(8, 11, 6, 4, kRed);
        c.Triangle(8, 5, 5, 12, 11, 12, kOrange);
        c.Ellipse(8, 12, 3, 2, kYellow);
        break;
      case 7:  // recycle: a ring of arrows going round
        c.Ring(8, 8, 7, 2, kGreen);
        c.Box(6, 0, 4, 16, 0);
        c.Triangle(10, 0, 10, 5, 13, 2, kGreen);
        c.Triangle(5, 10, 5, 15, 2, 13, kGreen);
        break;
      case 8:  // stun: a lightning bolt
        c.Triangle(10, 0, 3, 9, 8, 9, kYellow);
        c.Triangle(7, 7, 12, 7, 5, 15, kYellow);
        c.Line(9, 1, 5, 8, kWhite);
        break;
      case 9:  // chop: an axe, its blade up
        c.Line(3, 14, 10, 4, kBrown, 2);
        c.Triangle(7, 1, 14, 1, 13, 8, kLight);
        c.Line(13, 1, 13, 7, kWhite);
        break;
      case 10:  // harvest: a sickle
        c.Ring(8, 7, 6, 2, kLight);
        c.Box(2, 7, 13, 9, 0);
        c.Box(8, 0, 8, 4, 0);
        c.Line(2, 7, 6, 14, kBrown, 2);
        break;
      case 11:  // plant: a sprout with two leaves out of a mound of soil
        c.Ellipse(8, 14, 6, 2, kBrown);
        c.Line(8, 13, 8, 4, kLeaf, 1);
        c.Ellipse(5, 5, 3, 2, kGreen);
        c.Ellipse(11, 7, 3, 2, kGreen);
        break;
      case 12:  // pick up: a crate with an arrow lifting it
        c.Box(3, 9, 10, 7, kBrown);
        c.Frame(3, 9, 10, 7, kDarkBrown);
        c.Line(3, 9, 12, 15, kDarkBrown);
        c.Triangle(8, 0, 4, 4, 12, 4, kWhite);
        c.Box(7, 4, 3, 4, kWhite);
        break;
      case 13:  // collect: a tied sack
        c.Ellipse(8, 10, 6, 5, kYellow - 8);
        c.Triangle(5, 2, 11, 2, 8, 6, kYellow - 8);
        c.Box(6, 5, 5, 1, kDarkBrown);
        c.Ellipse(6, 9, 1, 2, kWhite);
        break;
      case 14:  // upgrade: two rising chevrons over a bar
        for (int k = 0; k < 2; ++k) {
          c.Line(2, 7 + 5 * k, 8, 1 + 5 * k, kYellow, 2);
          c.Line(8, 1 + 5 * k, 14, 7 + 5 * k, kYellow, 2);
        }
        c.Box(3, 14, 11, 2, kBlue);
        break;
      default:  // lift off: a rocket on a plume of fire
        c.Ellipse(8, 6, 3, 6, kWhite);
        c.Triangle(8, 0, 5, 3, 11, 3, kRed);
        c.Triangle(5, 8, 2, 12, 5, 12, kPurple);
        c.Triangle(11, 8, 14, 12, 11, 12, kPurple);
        c.Disc(8, 6, 1, kBlue);
        c.Triangle(6, 12, 10, 12, 8, 15, kOrange);
        break;
    }
    c.Outline(kOutlineDark);
    s.push_back(c.Image());
  }
  return s;
}

// The pointer icons as a bank: one frame each, its picture centred on the frame's origin, so that
// the pointer's hot spot lies in the middle of the icon, on the thing it is aimed at.
AnbDescription pointerIconBank() {
  AnbDescription d = simpleAnimBank(pointerIconSprites());
  // Element offsets are in half pixels: half the width and half the height back from the origin.
  for (size_t i = 0; i < d.sprites.size(); ++i) {
    d.elements[i].x = int16_t(-d.sprites[i].width);
    d.elements[i].y = int16_t(-d.sprites[i].height);
  }
  return d;
}

namespace {
// Bright corner brackets around a window, leaving its inside clear: the edge that the pads lay
// over their windows' static.
SpriteImage windowCorners(int w, int h) {
  Canvas c(w, h, 0);
  const int arm = 8;
  for (int k = 0; k < 2; ++k) {
    c.Box(0, k, arm, 1, kLight);
    c.Box(w - arm, k, arm, 1, kLight);
    c.Box(0, h - 1 - k, arm, 1, kLight);
    c.Box(w - arm, h - 1 - k, arm, 1, kLight);
    c.Box(k, 0, 1, arm, kLight);
    c.Box(w - 1 - k, 0, 1, arm, kLight);
    c.Box(k, h - arm, 1, arm, kLight);
    c.Box(w - 1 - k, h - arm, 1, arm, kLight);
  }
  return c.Image();
}

// A status light: a lit lamp in a dark rim.
SpriteImage statusLight() {
  Canvas c(8, 8, kDark);
  c.Box(1, 1, 6, 6, kYellow);
  return c.Image();
}

// An arrow button of the lab's list, 8 x 30, pointing left or right.
SpriteImage listArrow(bool right, uint8_t colour) {
  Canvas c(8, 30, 0);
  for (int r = 0; r < 15; ++r) {
    const int len = 1 + (r * 8) / 15;  // the head widens down to the middle row, then narrows
    c.Box(right ? 0 : 8 - len, r, len, 1, colour);
    c.Box(right ? 0 : 8 - len, 29 - r, len, 1, colour);
  }
  return c.Image();
}
}  // namespace

std::vector<SpriteImage> launcherPanelSprites() {
  std::vector<SpriteImage> s(8, labelIcon(4, 4, kMetal, ""));
  // The launch button held down: the red button sunk into a darker red with its word on it.
  Canvas pressed(30, 30, 134);
  pressed.Frame(0, 0, 30, 30, kDark);
  pressed.Text(4, 13, "LAUNCH", kWhite);
  s[1] = pressed.Image();
  s[2] = statusLight();
  // The rocket: a white shaft under a red nose.
  Canvas rocket(4, 12, kWhite);
  rocket.Box(0, 0, 4, 3, kRed);
  s[4] = rocket.Image();
  // The planet: a green disc.
  Canvas planet(9, 9, 0);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x)
      if ((x - 4) * (x - 4) + (y - 4) * (y - 4) <= 16) planet.Set(x, y, kGreen);
  s[5] = planet.Image();
  s[6] = windowCorners(91, 73);
  s[7] = windowCorners(91, 53);
  return s;
}

std::vector<SpriteImage> genePanelSprites() {
  std::vector<SpriteImage> s(10, labelIcon(4, 4, kMetal, ""));
  s[2] = listArrow(false, kLight);
  s[3] = listArrow(true, kLight);
  s[4] = listArrow(false, kWhite);
  s[5] = listArrow(true, kWhite);
  // The make button held down: the green button sunk into a darker green with "MAKE" on it.
  Canvas pressed(40, 30, 104);
  pressed.Frame(0, 0, 40, 30, kDark);
  pressed.Text(12, 13, "MAKE", kWhite);
  s[6] = pressed.Image();
  s[7] = statusLight();
  s[8] = windowCorners(91, 73);
  s[9] = windowCorners(91, 54);
  return s;
}

// Frames of a row of the planet-side set: one per player for the quarry marker, the drone's, the
// zone star's and the selection arrow's as many as the game steps through, one for the icons.
static int planetsideFrames(int a) {
  switch (a) {
    case PLGBL_SPR_TGT: return 4;
    case PLGBL_SPR_TGTARROW: return 8;
    case DRONE_SPR_FLY: return DRONE_FLY_FRAMES;
    case DRONE_SPR_CHOP: return DRONE_CHOP_FRAMES;
    case DRONE_SPR_BOOM: return DRONE_BOOM_FRAMES;
    case EZ_STAR_SPRITE: return EZ_STAR_FRAMES;
    default: return 1;
  }
}

AnbDescription planetsideOverlayBank() {
  const int kAnimations = 64;
  std::vector<SpriteImage> pics;
  // Labelled boxes for the status icons the map shows over things.
  auto icon = [](const char* label, uint8_t fill) { return labelIcon(12, 9, fill, label); };
  for (int a = 0; a < kAnimations; ++a) {
    const char* label = "";
    uint8_t fill = 200;
    switch (a) {
      case 0: label = "HE"; fill = kRed; break;       // heart
      case 1: label = "P"; fill = kGreen; break;       // powered
      case 2: label = "P"; fill = kRed; break;         // unpowered
      case 6: label = "OK"; fill = kGreen; break;      // can build
      case 7: label = "P"; fill = 146; break;          // no power
      case 8: label = "NO"; fill = kRed; break;        // cannot build
      case 11: label = "OF"; fill = 8; break;          // disabled
      case 12: label = "UP"; fill = kYellow; break;    // upgrading
      case 13: label = "DA"; fill = 146; break;        // damaged
      case 14: label = "IC"; fill = 40; break;         // ice
      case 21: label = "HU"; fill = 146; break;        // hungry
      case 22: label = "TI"; fill = 170; break;        // tired
      case 23: label = "SC"; fill = kYellow; break;    // scared
      case 24: label = "HN"; fill = kRed; break;       // hunting
      case 25: label = "DR"; fill = 8; break;          // the drone
      case 26: label = "DR"; fill = kYellow; break;
      case 27: label = "BO"; fill = kRed; break;
      case 35: label = "+"; fill = kYellow; break;     // zone star
      default: break;
    }
    SpriteImage img = icon(label, fill);
    if (a == PLGBL_SPR_ZONEDOT || a == PLGBL_SPR_POWERDOT) {
      // The dots of circles and lines: green for reaches and turfs, yellow for power.
      img = Canvas(4, 4, a == PLGBL_SPR_ZONEDOT ? kGreen : kYellow).Image();
    } else if (a == 10) {
      // The target flag: a pole and a pennant.
      Canvas flag(8, 14, 0);
      flag.Box(0, 0, 1, 14, kWhite);
      flag.Box(1, 0, 6, 5, kRed);
      img = flag.Image();
    }
    pics.push_back(img);
    if (a == PLGBL_SPR_TGTARROW) {
      // The arrow over the selected thing: a yellow arrow pointing down at it, bobbing.
      pics.pop_back();
      for (int f = 0; f < planetsideFrames(a); ++f) pics.push_back(selectionArrowPicture(f, planetsideFrames(a)));
    }
    if (a == DRONE_SPR_FLY || a == DRONE_SPR_CHOP || a == DRONE_SPR_BOOM || a == EZ_STAR_SPRITE) {
      // The rows the game steps through: the drone's rotor light runs along its label, its burst
      // grows, and the zone star pulses between white and yellow.
      pics.pop_back();
      for (int f = 0; f < planetsideFrames(a); ++f) {
        Canvas c(12, 9, fill);
        c.Frame(0, 0, 12, 9, kWhite);
        c.Text(2, 2, label, kWhite);
        if (a == DRONE_SPR_BOOM)
          c.Disc(6, 4, 1 + f / 2, f & 1 ? kYellow : kWhite);
        else if (a == EZ_STAR_SPRITE)
          c.Frame(f & 3, f & 3, 12 - 2 * (f & 3), 9 - 2 * (f & 3), f & 1 ? kYellow : kWhite);
        else
          c.Box(1 + f * 10 / planetsideFrames(a), 7, 1, 1, kYellow);
        pics.push_back(c.Image());
      }
    }
    // The marker of a shepherd's quarry has one frame per player, a ring in the player's colour.
    if (a == PLGBL_SPR_TGT) {
      pics.pop_back();
      for (int p = 0; p < 4; ++p) {
        Canvas ring(8, 8, 0);
        ring.Frame(0, 0, 8, 8, uint8_t(192 + 16 * p + 8));
        ring.Frame(1, 1, 6, 6, uint8_t(192 + 16 * p + 8));
        pics.push_back(ring.Image());
      }
    }
  }
  AnbDescription d = simpleAnimBank(pics);
  d.animations.clear();
  for (int a = 0, f = 0; a < kAnimations; ++a) {
    const int frames = planetsideFrames(a);
    d.animations.push_back({uint16_t(f), uint16_t(f + frames - 1), 0});
    f += frames;
  }
  return d;
}

std::vector<uint8_t> requesterPictures(int count, uint8_t baseColour) {
  const int side = kReqPictureSide;
  std::vector<uint8_t> out(size_t(count) * side * side, 0);
  for (int n = 0; n < count; ++n) {
    uint8_t* pic = out.data() + size_t(n) * side * side;
    const uint8_t fill = uint8_t(baseColour + (n * 5) % 48);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const bool border = x < 3 || y < 3 || x >= side - 3 || y >= side - 3;
        pic[y * side + x] = border ? 15 : fill;
      }
    // One bar per tens and one dot per unit of the picture's number (from 1), in white.
    const int number = n + 1;
    for (int b = 0; b < number / 10 && b < 8; ++b)
      for (int y = 10; y < 40; ++y)
        for (int x = 10 + b * 8; x < 14 + b * 8; ++x) pic[y * side + x] = 15;
    for (int d = 0; d < number % 10; ++d)
      for (int y = 50; y < 56; ++y)
        for (int x = 10 + d * 7; x < 16 + d * 7; ++x) pic[y * side + x] = 15;
  }
  return out;
}

namespace {
AnbDescription withWavingFlag(AnbDescription d) {
  addWavingFlag(d);
  return d;
}
}  // namespace

bool writePlanetsideBank(const std::string& folder) {
  const std::filesystem::path data = std::filesystem::path(folder) / "data";
  return writeAnimBank((data / "plgbl.anb").string(), withWavingFlag(planetsideOverlayBank()));
}

bool writeScreensData(const std::string& folder) {
  const std::filesystem::path req = std::filesystem::path(folder) / "data" / "req";
  std::error_code ec;
  std::filesystem::create_directories(req, ec);
  if (ec) {
    std::fprintf(stderr, "makedata: cannot create %s: %s\n", req.string().c_str(), ec.message().c_str());
    return false;
  }
  // The terrain blocks with their grid lines drawn bright, for the G key.
  std::vector<uint8_t> grid = terrainBlocks();
  for (size_t i = 0; i < grid.size(); ++i) {
    const size_t x = i % 256 % 32, y = i / 256 % 32;
    if (x == 0 || y == 0) grid[i] = 15;
  }
  if (!writeFile((std::filesystem::path(folder) / "data" / "block32o.dat").string(), grid.data(), grid.size()))
    return false;
  const std::filesystem::path data = std::filesystem::path(folder) / "data";
  const std::vector<uint8_t> panel = mainPanelPicture();
  // The gene lab's and the launcher's panels: the plate with the team circles' place taken by
  // their own windows (the list, the crew stacks and team) and buttons.
  std::vector<uint8_t> lab = panel, launcher = panel;
  auto fill = [](std::vector<uint8_t>& pic, int x, int y, int w, int h, uint8_t colour) {
    for (int r = y; r < y + h; ++r)
      for (int c = x; c < x + w; ++c) pic[size_t(r) * 128 + size_t(c)] = colour;
  };
  for (auto* pic : {&lab, &launcher}) {
    fill(*pic, 15, 170, 108, 212, kMetal);
    fill(*pic, 18, 185, 91, 73, kDark);
    fill(*pic, 18, 277, 91, 54, kDark);
  }
  fill(lab, 26, 344, 40, 30, kGreen);
  fill(launcher, 26, 344, 30, 30, kRed);
  // The buttons say what they do, as their pressed pictures do.
  auto word = [](std::vector<uint8_t>& pic, int x, int y, int w, const char* text, uint8_t colour) {
    Canvas c(128, 480, 0);
    c.px = pic;
    c.Text(x + (w - Canvas::TextWidth(text)) / 2, y, text, colour);
    pic = c.px;
  };
  word(lab, 26, 357, 40, "MAKE", kDark);
  word(launcher, 26, 357, 30, "LAUNCH", kWhite);
  if (!writeFile((data / "mainpanl.dat").string(), panel.data(), panel.size()) ||
      !writeFile((data / "genepanl.dat").string(), lab.data(), lab.size()) ||
      !writeFile((data / "lpanel.dat").string(), launcher.data(), launcher.size()) ||
      !writeAnimBank((data / "mainpanl.anb").string(), mainPanelBank()) ||
      !writeAnimBank((data / "picons.anb").string(), pointerIconBank()) ||
      !writeAnimBank((data / "genepanl.anb").string(), simpleAnimBank(genePanelSprites())) ||
      !writeAnimBank((data / "lpanel.anb").string(), simpleAnimBank(launcherPanelSprites())) ||
      !writePlanetsideBank(folder))
    return false;
  const std::vector<uint8_t> help = eventHelpPictures();
  const std::vector<uint8_t> briefing = briefingPictures();
  return writeFile((req / "req.dat").string(), help.data(), help.size()) &&
         writeFile((req / "preq.dat").string(), briefing.data(), briefing.size());
}

}  // namespace tools
