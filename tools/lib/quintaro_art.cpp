// The credits program's pictures: each thing of the shooter and the credits drawn as what it is,
// in the palette's ramps, at the sizes the program's bounding boxes come from.
#include "tools/lib/quintaro_art.h"

#include <cmath>
#include <cstdint>

#include "tools/lib/canvas.h"

namespace tools {
namespace {

constexpr uint8_t kClear = 0, kWhite = 1, kDark = 2;

uint8_t shade(uint8_t ramp, int step) { return uint8_t(ramp + std::clamp(step, 0, kQRamp - 1)); }

// The right half becomes the mirror of the left half: ships are drawn once and made symmetric.
void mirrorLeft(Canvas& c) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w / 2; ++x) c.Set(c.w - 1 - x, y, c.Get(x, y));
}

// An elliptic band: the points inside the ellipse (rx, ry) about (cx, cy) and outside the one
// `thick` pixels smaller, drawn only where the picture is still clear.
void ellipseBand(Canvas& c, double cx, double cy, double rx, double ry, double thick, uint8_t colour) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const double dx = x - cx, dy = y - cy;
      const double outer = dx * dx / (rx * rx) + dy * dy / (ry * ry);
      const double inner = dx * dx / ((rx - thick) * (rx - thick)) + dy * dy / ((ry - thick) * (ry - thick));
      if (outer <= 1.0 && inner > 1.0 && c.Get(x, y) == kClear) c.Set(x, y, colour);
    }
}

// A filled ellipse about a centre between pixels, shaded from light at the top to dark below.
void shadedEllipse(Canvas& c, double cx, double cy, double rx, double ry, uint8_t ramp, int light, int dark,
                   bool topHalfOnly = false) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const double dx = x - cx, dy = y - cy;
      if (topHalfOnly && dy > 0) continue;
      if (dx * dx / (rx * rx) + dy * dy / (ry * ry) > 1.0) continue;
      const double t = (dy / ry + 1.0) / 2.0;  // 0 at the top, 1 at the bottom
      c.Set(x, y, shade(ramp, int(std::lround(light + (dark - light) * t))));
    }
}

// ---- the player's rocket -------------------------------------------------------------------------

// Pointing up, 20 x 40: a red nose cone, a metal body with a window, swept blue wings, a nozzle
// and the engine's flame below it.
Canvas rocket(int flame) {
  Canvas c(20, 40, kClear);
  // Wings, behind the body.
  c.Triangle(6, 17, 0, 31, 6, 30, shade(kQBlue, 9));
  c.Triangle(6, 24, 1, 31, 6, 30, shade(kQBlue, 6));
  // Body: lighter on the left, darker toward the middle seam.
  for (int y = 8; y < 31; ++y)
    for (int x = 6; x < 10; ++x) c.Set(x, y, shade(kQGrey, 14 - (x - 6) * 2));
  // Nose cone.
  c.Triangle(9, 0, 5, 9, 9, 9, shade(kQFire, 11));
  c.Line(9, 0, 9, 8, shade(kQFire, 15));
  // A stripe round the body under the cone.
  c.Box(6, 10, 4, 1, shade(kQFire, 8));
  // Nozzle.
  c.Box(7, 31, 3, 3, shade(kQGrey, 4));
  // Flame: a white core inside yellow inside orange, longer on every other frame.
  for (int y = 34; y < 34 + flame && y < 40; ++y) {
    const int half = std::max(1, 3 - (y - 34) / 2);
    for (int x = 10 - half; x < 10; ++x) c.Set(x, y, shade(kQFire, 12));
    c.Set(9, y, y < 37 ? kWhite : shade(kQGold, 12));
    if (half > 1) c.Set(8, y, shade(kQGold, 14));
  }
  mirrorLeft(c);
  // The window, off the middle, is drawn after the mirror so that it stays round.
  c.Ellipse(9, 15, 1, 2, shade(kQCyan, 13));
  c.Set(9, 14, kWhite);
  c.Set(10, 15, shade(kQCyan, 8));
  return c;
}

// The rocket inside a glowing shield bubble, its colour cycling over the three frames.
Canvas shieldedRocket(int frame) {
  Canvas c = rocket(6);
  const uint8_t ring[] = {shade(kQCyan, 15), shade(kQViolet, 14), shade(kQCyan, 10)};
  ellipseBand(c, 9.5, 19.5, 10.0, 20.0, 1.6, ring[frame]);
  ellipseBand(c, 9.5, 19.5, 8.6, 18.6, 1.0, ring[(frame + 1) % 3]);
  return c;
}

// ---- Ethereals ------------------------------------------------------------------------------------

// A green saucer, 32 x 24: a violet glass dome over a wide disc whose rim lights run round.
Canvas ethereal(int frame) {
  Canvas c(32, 24, kClear);
  shadedEllipse(c, 15.5, 14.0, 15.5, 5.0, kQGreen, 13, 4);
  shadedEllipse(c, 15.5, 11.5, 7.5, 7.5, kQViolet, 15, 9, true);
  c.Set(12, 6, kWhite);
  c.Set(13, 5, kWhite);
  // The rim: a dark line with lights moving along it.
  for (int x = 2; x < 30; ++x) c.Set(x, 15, shade(kQGreen, 2));
  for (int k = 0; k < 5; ++k) {
    const int x = 2 + (k * 6 + frame * 6 / 10 + frame) % 28;
    c.Set(x, 15, (k + frame) % 2 ? shade(kQGold, 15) : shade(kQFire, 12));
  }
  // The beam under the saucer pulses.
  const int beam = 2 + frame % 3;
  c.Ellipse(15, 19 + beam / 2, beam + 1, 1, shade(kQCyan, 12 + frame % 3));
  c.Ellipse(16, 19 + beam / 2, beam + 1, 1, shade(kQCyan, 12 + frame % 3));
  return c;
}

// The mothership, 96 x 64: a long violet hull with a row of windows, a great green dome, a lower
// deck with three engines whose glow pulses, and lights running along the rim.
Canvas mothership(int frame, bool dying) {
  Canvas c(96, 64, kClear);
  shadedEllipse(c, 47.5, 44.0, 30.0, 11.0, kQViolet, 7, 2);        // lower deck
  shadedEllipse(c, 47.5, 34.0, 47.5, 12.0, kQViolet, 13, 4);       // hull
  shadedEllipse(c, 47.5, 28.0, 24.0, 24.0, kQGreen, 14, 6, true);  // dome
  // Dome ribs and a highlight.
  for (int k = -2; k <= 2; ++k) c.Line(47 + k * 8, 26, 47 + k * 5, 6 + std::abs(k) * 2, shade(kQGreen, 5));
  c.Ellipse(38, 12, 3, 2, shade(kQGreen, 15));
  // The rim line with running lights.
  for (int x = 1; x < 95; ++x) c.Set(x, 35, shade(kQViolet, 1));
  for (int k = 0; k < 12; ++k) {
    const int x = 2 + (k * 8 + frame * 3) % 92;
    c.Box(x, 34, 2, 3, k % 3 == 0 ? shade(kQGold, 15) : shade(kQFire, 13));
  }
  // Windows along the hull.
  for (int x = 14; x < 82; x += 6) c.Box(x, 39, 3, 2, shade(kQCyan, 14));
  // Engines.
  const int glow = 2 + (frame % 4);
  for (int e = -1; e <= 1; ++e) {
    const int ex = 47 + e * 18;
    c.Box(ex - 3, 52, 7, 3, shade(kQGrey, 5));
    c.Ellipse(ex, 56 + glow / 2, 2, glow / 2 + 1, shade(kQCyan, 12));
    c.Ellipse(ex, 56 + glow / 2, 1, glow / 2, kWhite);
  }
  if (dying) {
    // White hot, burst open along cracks of fire.
    for (uint8_t& p : c.px)
      if (p != kClear) p = p == kWhite ? kWhite : shade(kQGold, 13 + (p % 3));
    c.Line(20, 30, 44, 44, shade(kQFire, 6), 2);
    c.Line(44, 44, 60, 26, shade(kQFire, 6), 2);
    c.Line(60, 26, 80, 40, shade(kQFire, 6), 2);
    c.Line(47, 6, 47, 30, shade(kQFire, 8), 2);
    c.Disc(47, 33, 6, kWhite);
  }
  return c;
}

// ---- shots ----------------------------------------------------------------------------------------

// A bolt: its brightest pixel at the head, fading toward the tail, in a w x h picture.
Canvas bolt(int w, int h, int dxTop, uint8_t ramp) {
  Canvas c(w, h, kClear);
  for (int y = 0; y < h; ++y) {
    const int x = dxTop == 0 ? w / 2 : (dxTop < 0 ? y * (w - 1) / (h - 1) : (w - 1) - y * (w - 1) / (h - 1));
    c.Set(x, y, y < 2 ? kWhite : shade(ramp, 15 - y));
    if (w >= 3 && dxTop == 0 && y >= 1 && y < h - 2) {
      c.Set(x - 1, y, shade(ramp, 10 - y / 2));
      c.Set(x + 1, y, shade(ramp, 10 - y / 2));
    }
  }
  return c;
}

// The single shot, 2 x 10: a white-tipped needle of light.
Canvas needle() {
  Canvas c(2, 10, kClear);
  c.Set(1, 0, kWhite);
  for (int y = 1; y < 7; ++y) {
    c.Set(0, y, kWhite);
    c.Set(1, y, shade(kQCyan, 14));
  }
  c.Set(0, 7, shade(kQCyan, 11));
  c.Set(1, 7, shade(kQCyan, 8));
  c.Set(0, 8, shade(kQCyan, 6));
  c.Set(1, 9, shade(kQCyan, 4));
  return c;
}

// The Ethereals' shot, 7 x 7: a pink orb with a white heart and four sparks.
Canvas etherealShot() {
  Canvas c(7, 7, kClear);
  c.Line(3, 0, 3, 6, shade(kQPink, 10));
  c.Line(0, 3, 6, 3, shade(kQPink, 10));
  c.Disc(3, 3, 2, shade(kQPink, 14));
  c.Set(3, 3, kWhite);
  return c;
}

// The mothership's spread shot, 7 x 7, flying along (dx, dy): a red bolt with a yellow head.
Canvas spreadShot(int dx, int dy) {
  Canvas c(7, 7, kClear);
  const int ux = dx > 0 ? 1 : dx < 0 ? -1 : 0, uy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
  c.Line(3 - 3 * ux, 3 - 3 * uy, 3 + 2 * ux, 3 + 2 * uy, shade(kQFire, 8));
  c.Line(3 - ux, 3 - uy, 3 + 2 * ux, 3 + 2 * uy, shade(kQFire, 13));
  c.Set(3 + 3 * ux, 3 + 3 * uy, shade(kQGold, 15));
  c.Set(3 + 2 * ux, 3 + 2 * uy, kWhite);
  return c;
}

// ---- explosions -----------------------------------------------------------------------------------

// A fireball of radius r with a ragged edge: white and yellow at the heart, orange, then red at
// the rim; `age` 0 to 1 runs from the flash to smoke, hollowing the middle out as it goes.
Canvas fireball(int r, double age, int spikes, double turn) {
  Canvas c(2 * r + 1, 2 * r + 1, kClear);
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x) {
      const double d = std::sqrt(double(x * x + y * y));
      const double a = std::atan2(double(y), double(x));
      const double edge = r * (0.78 + 0.22 * std::sin(spikes * a + turn));
      if (d > edge) continue;
      const double t = d / edge;  // 0 at the heart, 1 at the rim
      if (age > 0.55 && t < (age - 0.55) * 1.8) continue;  // burnt out inside
      uint8_t colour;
      const double heat = t + age * 0.9;
      if (heat < 0.35)
        colour = kWhite;
      else if (heat < 0.65)
        colour = shade(kQGold, 15 - int((heat - 0.35) * 20));
      else if (heat < 1.05)
        colour = shade(kQFire, 14 - int((heat - 0.65) * 20));
      else
        colour = shade(kQGrey, 9 - int((heat - 1.05) * 8));
      c.Set(x + r, y + r, colour);
    }
  return c;
}

// ---- power-ups ------------------------------------------------------------------------------------

// The POW capsule, 16 x 16: a rounded pink capsule marked P, its shine sweeping across.
Canvas pow(int frame) {
  Canvas c(16, 16, kClear);
  c.Box(2, 0, 12, 16, shade(kQPink, 10));
  c.Box(0, 2, 16, 12, shade(kQPink, 10));
  c.Box(1, 1, 14, 14, shade(kQPink, 10));
  c.Frame(1, 1, 14, 14, shade(kQPink, 4));
  c.Box(2, 0, 12, 1, shade(kQPink, 4));
  c.Box(2, 15, 12, 1, shade(kQPink, 4));
  c.Box(0, 2, 1, 12, shade(kQPink, 4));
  c.Box(15, 2, 1, 12, shade(kQPink, 4));
  const int sx = 2 + (frame * 3) % 12;
  c.Line(sx, 2, sx - 2, 6, shade(kQPink, 15));
  c.Text(5, 5, "P", kWhite, 2);
  return c;
}

// A panel box, 30 x 30 and opaque: a raised dark tile in the power-up's own colour with its icon
// and name.
Canvas panelBox(int which) {
  const uint8_t tiles[] = {kQBlue, kQViolet, kQGreen, kQBrown, kQGrey, kQFire};
  const uint8_t tile = tiles[which];
  Canvas c(30, 30, shade(tile, 2));
  c.Frame(0, 0, 30, 30, shade(tile, 12));
  c.Box(1, 29, 29, 1, shade(tile, 0));
  c.Box(29, 1, 1, 29, shade(tile, 0));
  const uint8_t ink = shade(kQGold, 14), glow = shade(kQCyan, 14);
  auto arrowUp = [&](int x, int y, uint8_t col) {
    c.Triangle(x, y, x - 3, y + 4, x + 3, y + 4, col);
    c.Box(x - 1, y + 4, 3, 6, col);
  };
  const char* name = "";
  switch (which) {
    case 0:  // double: two shots side by side
      arrowUp(9, 3, ink);
      arrowUp(20, 3, ink);
      name = "DBL";
      break;
    case 1:  // rapid: three chevrons in a stream
      for (int k = 0; k < 3; ++k) {
        c.Line(8, 10 + 5 * k, 14, 4 + 5 * k, glow, 2);
        c.Line(14, 4 + 5 * k, 20, 10 + 5 * k, glow, 2);
      }
      name = "RAPID";
      break;
    case 2:  // y: three shots fanning out
      c.Line(14, 18, 14, 4, ink, 2);
      c.Line(14, 18, 5, 5, ink, 2);
      c.Line(14, 18, 23, 5, ink, 2);
      c.Disc(14, 18, 2, kWhite);
      name = "Y";
      break;
    case 3:  // side: shots out to the left and the right
      c.Triangle(2, 11, 7, 6, 7, 16, glow);
      c.Triangle(27, 11, 22, 6, 22, 16, glow);
      c.Box(7, 10, 16, 3, glow);
      name = "SIDE";
      break;
    case 4:  // shield: a crest
      c.Box(8, 3, 14, 9, glow);
      c.Triangle(8, 11, 21, 11, 14, 20, glow);
      c.Triangle(9, 11, 20, 11, 14, 18, shade(kQCyan, 8));
      c.Box(10, 5, 10, 6, shade(kQCyan, 8));
      c.Line(14, 5, 14, 16, kWhite);
      name = "SHLD";
      break;
    default:  // invulnerable: a star
      c.Triangle(14, 2, 10, 18, 18, 18, ink);
      c.Triangle(4, 9, 24, 9, 14, 16, ink);
      c.Triangle(7, 20, 14, 13, 12, 11, ink);
      c.Triangle(21, 20, 14, 13, 16, 11, ink);
      c.Disc(14, 12, 2, kWhite);
      name = "INV";
      break;
  }
  c.Text((30 - Canvas::TextWidth(name)) / 2, 23, name, kWhite);
  return c;
}

// The marker round the chosen panel box, 32 x 32, clear inside: bright corner brackets on a
// thin frame, brighter with each of the six flash steps.
Canvas selection(int step) {
  Canvas c(32, 32, kClear);
  const uint8_t line = shade(kQGold, 6 + step), corner = step >= 4 ? kWhite : shade(kQGold, 10 + step);
  c.Frame(0, 0, 32, 32, line);
  for (int k = 0; k < 2; ++k) {
    c.Box(0, k, 9, 1, corner);
    c.Box(23, k, 9, 1, corner);
    c.Box(0, 31 - k, 9, 1, corner);
    c.Box(23, 31 - k, 9, 1, corner);
    c.Box(k, 0, 1, 9, corner);
    c.Box(k, 23, 1, 9, corner);
    c.Box(31 - k, 0, 1, 9, corner);
    c.Box(31 - k, 23, 1, 9, corner);
  }
  return c;
}

// A gauge, 30 x 4: a dark trough filled from the left by eighths.
Canvas gauge(int eighths) {
  Canvas c(30, 4, shade(kQGrey, 2));
  c.Frame(0, 0, 30, 4, shade(kQGrey, 8));
  c.Box(1, 1, eighths * 28 / 8, 2, eighths >= 3 ? shade(kQCyan, 13) : shade(kQFire, 12));
  return c;
}

// ---- specialists ----------------------------------------------------------------------------------

enum class Facing { Right, Viewer, Up };

// A specialist, 12 x 28: helmet and face, a suit in the class's colour, a belt, legs in step.
// `step` -2 to 2 spreads the legs; `turn` 0 to 3 turns from the side toward the viewer.
Canvas specialist(uint8_t suit, int step, Facing facing, int turn = 0) {
  Canvas c(12, 28, kClear);
  const uint8_t skin = shade(kQSkin, 6), boots = shade(kQBrown, 3), helmet = shade(kQGrey, 13);
  // Legs.
  const int l = 4 + step / 2 - (step < 0), r = 7 - step / 2;
  c.Box(std::clamp(l, 2, 8), 19, 2, 7, shade(suit, 6));
  c.Box(std::clamp(r, 3, 9), 19, 2, 7, shade(suit, 4));
  c.Box(std::clamp(l, 2, 8) - (facing == Facing::Right ? 0 : 0), 26, 3, 2, boots);
  c.Box(std::clamp(r, 3, 9), 26, 3, 2, boots);
  // Body, belt, arms.
  c.Box(3, 9, 6, 10, shade(suit, 10));
  c.Box(3, 15, 6, 1, shade(kQBrown, 8));
  c.Box(4, 10, 1, 4, shade(suit, 14));
  if (facing == Facing::Up) {
    c.Line(8, 10, 10, 3, shade(suit, 8), 2);  // an arm raised, pointing at the sky
    c.Box(2, 10, 1, 7, shade(suit, 7));
  } else {
    c.Box(2, 10, 1, 7 - (step > 0), shade(suit, 7));
    c.Box(9, 10, 1, 7 - (step < 0), shade(suit, 7));
  }
  // Head: a helmet round the face.
  c.Disc(5, 4, 3, helmet);
  c.Box(3, 3, 6, 4, skin);
  switch (facing) {
    case Facing::Right:
      c.Set(std::min(8, 7 + (turn == 0)), 4, kDark);
      c.Set(8, 5, skin);
      break;
    case Facing::Viewer:
      c.Set(4 + (turn < 3 ? 1 : 0), 4, kDark);
      c.Set(7, 4, kDark);
      c.Set(5, 6, shade(kQSkin, 2));
      c.Set(6, 6, shade(kQSkin, 2));
      break;
    case Facing::Up:
      c.Set(5, 3, kDark);
      c.Set(7, 3, kDark);
      c.Box(3, 1, 6, 1, helmet);
      break;
  }
  return c;
}

constexpr int kWalk[8] = {0, 1, 2, 1, 0, -1, -2, -1};

// ---- the backdrop and the title -------------------------------------------------------------------

void put(std::vector<uint8_t>& screen, int x, int y, uint8_t c) {
  if (x >= 0 && y >= 0 && x < 640 && y < 480) screen[size_t(y * 640 + x)] = c;
}

// A sprite placed on the screen `scale` times its size, its clear pixels left out.
void blit(std::vector<uint8_t>& screen, const Canvas& s, int x0, int y0, int scale) {
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      if (const uint8_t p = s.Get(x, y))
        for (int j = 0; j < scale; ++j)
          for (int i = 0; i < scale; ++i) put(screen, x0 + x * scale + i, y0 + y * scale + j, p);
}

std::vector<uint8_t> sky() {
  std::vector<uint8_t> b(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) b[size_t(y * 640 + x)] = y >= 470 ? shade(kQBrown, 4 + (x / 3 + y) % 3) : uint8_t(kQSky + y / 16);
  // The ground's upper edge is lit.
  for (int x = 0; x < 640; ++x) b[size_t(470 * 640 + x)] = shade(kQBrown, 10);
  return b;
}

}  // namespace

Palette quintaroArtPalette() {
  Palette p{};
  setColour(p, 1, 63, 63, 63);
  setColour(p, 2, 12, 12, 20);
  for (int i = 0; i < 32; ++i) setColour(p, kQSky + i, 0, i / 4, 4 + i / 2);
  setRamp(p, kQGrey, kQRamp, {8, 8, 12}, {60, 60, 63});
  setRamp(p, kQFire, kQRamp, {20, 0, 0}, {63, 40, 0});
  setRamp(p, kQGold, kQRamp, {40, 28, 0}, {63, 63, 44});
  setRamp(p, kQGreen, kQRamp, {0, 12, 4}, {36, 63, 40});
  setRamp(p, kQViolet, kQRamp, {12, 0, 20}, {56, 40, 63});
  setRamp(p, kQCyan, kQRamp, {0, 12, 20}, {44, 63, 63});
  setRamp(p, kQSkin, kQSkinRamp, {28, 16, 8}, {63, 50, 40});
  // The stars the credits draw by number: bright, dimmer, dimmest.
  setColour(p, 145, 63, 63, 63);
  setColour(p, 146, 50, 50, 55);
  setColour(p, 147, 40, 40, 45);
  setRamp(p, kQBlue, kQRamp, {2, 6, 24}, {36, 48, 63});
  setRamp(p, kQBrown, kQRamp, {10, 6, 2}, {52, 40, 24});
  setRamp(p, kQPink, kQRamp, {20, 0, 14}, {63, 40, 58});
  setRamp(p, 196, 27, {4, 4, 8}, {30, 30, 36});  // spare greys, unused
  setColour(p, 223, 63, 63, 63);                // the hit flash
  setRamp(p, 224, 31, {8, 8, 8}, {40, 40, 40});  // spare greys, unused
  setColour(p, 255, 63, 63, 63);
  return p;
}

std::vector<SpriteImage> quintaroArtPictures(int count) {
  std::vector<SpriteImage> v(static_cast<size_t>(count));
  auto set = [&](int n, const Canvas& c) {
    if (n < count) v[size_t(n)] = c.Image();
  };
  // Pictures no rule draws keep a small mark so that every number has a picture.
  for (int n = 0; n < count; ++n) {
    Canvas c(8, 8, kClear);
    c.Disc(3, 3, 3, shade(kQGrey, 6));
    set(n, c);
  }
  for (int n = 1; n <= 10; ++n) set(n, ethereal(n - 1));
  for (int n = 11; n <= 22; ++n) set(n, fireball(4 + (n - 11), (n - 11) / 11.0, 7, n * 0.9));
  set(24, rocket(6));
  set(25, bolt(3, 10, 0, kQGold));
  {
    Canvas frame(14, 84, kDark);
    frame.Frame(0, 0, 14, 84, shade(kQGrey, 12));
    for (int y = 4; y < 84; y += 10) frame.Box(11, y, 2, 1, shade(kQGrey, 9));
    set(26, frame);
  }
  set(27, Canvas(6, 1, shade(kQGreen, 13)));
  set(28, Canvas(6, 1, shade(kQFire, 11)));
  const uint8_t walker = kQBlue, shepherd = kQGreen, scientist = kQCyan, farmer = kQFire;
  set(29, specialist(walker, 0, Facing::Right));
  for (int f = 0; f < 8; ++f) set(30 + f, specialist(walker, kWalk[f], Facing::Right));
  set(38, specialist(shepherd, 0, Facing::Viewer, 3));
  set(47, specialist(scientist, 0, Facing::Viewer, 3));
  set(56, specialist(farmer, 0, Facing::Viewer, 3));
  set(65, etherealShot());
  for (int f = 0; f <= 10; ++f) set(88 + f, mothership(f, false));
  set(103, mothership(0, true));
  set(106, bolt(3, 8, -1, kQGold));
  set(107, bolt(3, 8, 1, kQGold));
  set(108, needle());
  for (int f = 0; f < 3; ++f) set(109 + f, specialist(walker, 0, Facing::Viewer, f));
  set(112, specialist(walker, 0, Facing::Viewer, 3));
  for (int f = 0; f < 8; ++f) {
    Canvas c = specialist(walker, kWalk[f], Facing::Right);
    c.Mirror();
    set(113 + f, c);
  }
  for (int n = 121; n <= 129; ++n) set(n, fireball(8 + 2 * (n - 121), (n - 121) / 8.0, 11, n * 0.7));
  for (int f = 0; f < 6; ++f) set(130 + f, pow(f));
  set(136, specialist(farmer, 0, Facing::Up));
  set(137, specialist(shepherd, 0, Facing::Up));
  set(138, specialist(scientist, 0, Facing::Up));
  const int boxes[] = {66, 87, 105, 140, 139, 156};
  for (int k = 0; k < 6; ++k) set(boxes[k], panelBox(k));
  set(141, Canvas(30, 30, kDark));  // the shade over a power-up not held, drawn through glass
  for (int s = 0; s < 6; ++s) set(142 + s, selection(s));
  const int dirs[8][2] = {{0, -12}, {8, -8}, {12, 0}, {8, 8}, {0, 12}, {-8, 8}, {-12, 0}, {-8, -8}};
  for (int d = 0; d < 8; ++d) set(148 + d, spreadShot(dirs[d][0], dirs[d][1]));
  for (int f = 0; f < 3; ++f) set(157 + f, shieldedRocket(f));
  for (int g = 0; g <= 8; ++g) set(160 + g, gauge(g));
  return v;
}

std::vector<uint8_t> quintaroBackdrop() { return sky(); }

std::vector<uint8_t> quintaroTitlePicture() {
  std::vector<uint8_t> b = sky();
  // Stars, always the same ones.
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) & 0x7fff);
  };
  for (int n = 0; n < 260; ++n) {
    const int x = next() % 640, y = next() % 460;
    put(b, x, y, n % 7 == 0 ? uint8_t(145) : n % 2 ? uint8_t(146) : uint8_t(147));
  }
  // A ringed planet low on the right.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const int dx = x - 520, dy = y - 380;
      if (dx * dx + dy * dy <= 90 * 90) put(b, x, y, shade(kQViolet, 3 + std::clamp((-dx - dy) / 14 + 4, 0, 10)));
      const double rx = (dx * 0.94 + dy * 0.34) / 150.0, ry = (-dx * 0.34 + dy * 0.94) / 26.0;
      const double e = rx * rx + ry * ry;
      if (e <= 1.0 && e >= 0.72 && (dy > -4 || dx * dx + dy * dy > 90 * 90)) put(b, x, y, shade(kQGold, 8 + int(e * 6)));
    }
  // The name: large gold letters with a dark red edge and a lit top.
  const char* name = "QUINTARO";
  const int scale = 14, width = Canvas::TextWidth(name, scale), left = (640 - width) / 2, top = 70;
  Canvas letters(width + 8, 5 * scale + 8, kClear);
  letters.Text(4, 4, name, kWhite, scale);
  for (int y = 0; y < letters.h; ++y)
    for (int x = 0; x < letters.w; ++x)
      if (letters.Get(x, y) == kWhite) letters.Set(x, y, shade(kQGold, 15 - (y - 4) * 10 / (5 * scale)));
  letters.Outline(shade(kQFire, 4));
  letters.Outline(shade(kQFire, 1));
  blit(b, letters, left - 4, top - 4, 1);
  // The cast, three times their size: the rocket below the name, Ethereals and the mothership.
  blit(b, rocket(6), 90, 250, 3);
  blit(b, ethereal(2), 430, 200, 2);
  blit(b, ethereal(6), 500, 250, 2);
  blit(b, mothership(3, false), 210, 190, 2);
  // Captions in the small alphabet: what the program is and which keys play it.
  auto caption = [&](const char* text, int y, int s, uint8_t colour) {
    Canvas t(Canvas::TextWidth(text, s) + 2, 5 * s + 2, kClear);
    t.Text(1, 1, text, colour, s);
    t.Outline(kDark);
    blit(b, t, (640 - t.w) / 2, y, 1);
  };
  caption("A SPACE SHOOTER AGAINST THE ETHEREALS", 165, 2, shade(kQCyan, 14));
  caption("SPACE TO PLAY   ARROWS TO FLY   CTRL TO FIRE   ESC TO QUIT", 430, 2, kWhite);
  return b;
}

}  // namespace tools
