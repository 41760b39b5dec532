#include "tools/lib/map_art.h"

namespace tools {

namespace {

// Palette colours: greys 1 (black) to 31 (white), sky blues 32 (pale) to 63, reds 132 (dark) to
// 143 (full red), oranges 144 to yellow 159, the owner's band 192 (dark) to 207 (light).
constexpr uint8_t kBlack = 1, kDark = 3, kSteelDark = 10, kSteel = 14, kSteelLight = 22,
                  kPale = 26, kWhite = 31, kGlass = 36, kGlassDeep = 42, kGlow = 40, kRedDark = 134,
                  kRedMid = 138, kRed = 141, kOrange = 147, kAmber = 151, kYellow = 157, kYellowWhite = 159,
                  kOwnerDark = 196, kOwner = 201, kOwnerLight = 205;

// A step through a cycle of `frames` frames as one of eight phases.
int phase8(int frame, int frames) { return frames > 0 ? (frame % frames) * 8 / frames : 0; }

}  // namespace

SpriteImage rocketPicture(int frame, int frames) {
  constexpr int kW = 20, kFoot = 36;
  Canvas c(kW, kFoot + kRocketFlameRows, 0);
  // The exhaust first, so that the nozzle sits over its root: red at the sides, orange, a
  // yellow heart and a white-hot core; its length and its tip's sway change every frame.
  const int p = phase8(frame, frames);
  const int lengths[8] = {16, 11, 12, 14, 17, 10, 13, 15}, sways[8] = {0, -1, 1, 0, -1, 1, 1, 0};
  const int len = lengths[p], tip = 10 + sways[p], top = kFoot - 1;
  c.Triangle(5, top, 15, top, tip, top + len * 2 / 3, kRedMid);
  c.Triangle(6, top, 14, top, tip, top + len, kOrange);
  c.Triangle(7, top, 13, top, tip, top + len * 2 / 3, kYellow);
  c.Triangle(8, top, 12, top, 10, top + len / 3, kWhite);
  // Sparks thrown off the tip.
  c.Set(tip - 2 + (p * 3) % 5, top + len + 1, kAmber);
  if (p & 1) c.Set(tip + 2 - (p % 3), top + len - 1, kYellowWhite);
  // The hull: a white cylinder, lit from the left, under a red nose.
  const uint8_t column[9] = {kSteelLight, 25, 28, 30, kWhite, 30, 27, 24, 20};
  for (int x = 0; x < 9; ++x) c.Box(6 + x, 9, 1, 24, column[x]);
  c.Triangle(10, 0, 6, 9, 14, 9, kRed);
  c.Line(10, 1, 8, 8, 143);  // the nose's lit side
  c.Box(6, 26, 9, 2, kRedMid);  // a red band round the hull
  // The porthole: a glass disc in a dark ring, with a glint.
  c.Ring(10, 15, 3, 1, kSteelDark);
  c.Disc(10, 15, 2, kGlassDeep);
  c.Set(9, 14, kGlass);
  // The fins and the nozzle.
  c.Triangle(6, 22, 6, 34, 1, kFoot - 1, kRedMid);
  c.Triangle(14, 22, 14, 34, 19, kFoot - 1, kRedDark);
  c.Box(7, 33, 7, 2, kSteelDark);
  c.Box(8, 33, 5, 1, kSteel);
  return c.Image();
}

SpriteImage saucerPicture(int frame) {
  constexpr int kW = 48, kH = 26, kCx = 24;
  Canvas c(kW, kH, 0);
  // The glow under the disc swells and shrinks.
  const int swell[4] = {0, 1, 2, 1};
  c.Ellipse(kCx, 20, 6 + 2 * swell[frame % 4], 3, kGlow);
  c.Ellipse(kCx, 20, 3 + swell[frame % 4], 1, kGlass);
  // The disc: a dark underside, a light upper hull and a raised ring round the dome.
  c.Ellipse(kCx, 16, 23, 4, kSteel);
  c.Ellipse(kCx, 14, 21, 4, kSteelLight);
  c.Ellipse(kCx, 13, 13, 2, kPale);
  c.Line(2, 16, kW - 3, 16, kSteelDark);
  // The glass dome: a half ellipse of glass, lit at its upper left.
  for (int y = 4; y <= 12; ++y)
    for (int x = kCx - 9; x <= kCx + 9; ++x)
      if ((x - kCx) * (x - kCx) * 64 + (y - 12) * (y - 12) * 81 <= 81 * 64) c.Set(x, y, y < 8 ? kGlass : kGlassDeep);
  c.Line(kCx - 9, 12, kCx + 9, 12, kSteelDark);
  c.Set(kCx - 4, 6, kWhite);
  c.Set(kCx - 3, 5, kWhite);
  c.Set(kCx - 5, 8, kWhite);
  // Seven lights on the rim: the lit one runs round, one light in four, with a fading one behind.
  for (int k = 0; k < 7; ++k) {
    const int x = 5 + 6 * k, step = (k - frame % 4 + 8) % 4;
    c.Box(x, 15, 2, 2, step == 0 ? kYellow : step == 1 ? kOrange : kRedDark);
    if (step == 0) c.Set(x, 15, kYellowWhite);
  }
  return c.Image();
}

SpriteImage flamePicture(int frame, int frames, int size) {
  const int w = size ? 18 : 11, h = size ? 20 : 12, base = size ? 11 : 6, spread = size ? 4 : 3;
  Canvas c(w, h, 0);
  const int p = phase8(frame, frames);
  const int rise[8] = {0, 2, 4, 5, 4, 2, 0, -1}, sway[4] = {-1, 0, 1, 0};
  const int b = h - 1;
  // Three tongues, the middle one the tallest, each rising and falling out of step.
  for (int i = 0; i < 3; ++i) {
    const int cx = w / 2 + (i - 1) * spread, tall = base + rise[(p + 3 * i) % 8] + (i == 1 ? 2 : 0);
    const int hgt = tall < 3 ? 3 : tall > b ? b : tall, s = sway[(frame + i) % 4];
    c.Triangle(cx - 3, b, cx + 3, b, cx + s, b - hgt, kRedMid);
    c.Triangle(cx - 2, b, cx + 2, b, cx + s, b - hgt * 3 / 4, kOrange);
    c.Triangle(cx - 1, b, cx + 1, b, cx + s / 2, b - hgt / 2, kYellow);
  }
  // The root burns white-hot, and a spark leaps off the top now and then.
  c.Line(w / 2 - 2, b, w / 2 + 2, b, kYellowWhite);
  if (p % 3 == 0) c.Set(w / 2 + sway[p % 4] * 3, 0 + (p & 1), kAmber);
  return c.Image();
}

SpriteImage targetFlagPicture(int frame, int frames) {
  constexpr int kW = 29, kH = 26, kPole = 14, kLength = 13;
  Canvas c(kW, kH, 0);
  // The pole, planted at the bottom centre, a dark mark where it stands, a knob on top.
  c.Line(kPole - 2, kH - 1, kPole + 2, kH - 1, kDark);
  c.Box(kPole, 2, 1, kH - 2, kPale);
  c.Disc(kPole, 1, 1, kYellow);
  // The pennant tapers from the pole to its fly end; a wave runs along it, each column lifted or
  // dropped a pixel, lit where it faces up and shaded where it faces down.
  const int p = phase8(frame, frames);
  const int lift[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  for (int j = 0; j < kLength; ++j) {
    const int l = lift[(p + 8 - j % 8) % 8], next = lift[(p + 8 - (j + 1) % 8) % 8];
    const int height = 10 - j * 5 / kLength, top = 8 - height / 2 + l;
    const uint8_t shade = next < l ? kOwnerLight : next > l ? kOwnerDark : kOwner;
    c.Box(kPole + 1 + j, top, 1, height, shade);
    c.Set(kPole + 1 + j, top + height, kOwnerDark);  // its lower hem
  }
  return c.Image();
}

SpriteImage selectionArrowPicture(int frame, int frames) {
  constexpr int kW = 15, kH = 17, kCx = 7;
  Canvas c(kW, kH, 0);
  const int bobs[8] = {0, 1, 2, 3, 3, 2, 1, 0};
  const int top = 3 - bobs[phase8(frame, frames)];
  c.Box(kCx - 2, top, 5, 6, kYellow);
  c.Triangle(kCx - 6, top + 6, kCx + 6, top + 6, kCx, top + 12, kYellow);
  c.Line(kCx, top + 1, kCx, top + 9, kYellowWhite);  // the light down its middle
  c.Outline(kBlack);
  return c.Image();
}

}  // namespace tools
