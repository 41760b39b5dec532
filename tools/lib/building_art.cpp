#include "tools/lib/building_art.h"

#include <algorithm>

#include "kal/sim/building.h"

namespace tools {

namespace {

// Palette colours: greys 0 (black) to 31 (white), sky blues 32 (pale) to 63 (navy), browns 64
// (dark) to 95 (tan), greens 96 (dark) to 127 (light), reds 132 to 143 (full red), oranges to
// yellow 144 to 159, purples 160 (dark) to 191 (light), the owner's band 192 to 207.
constexpr uint8_t kBlack = 1, kDark = 5, kSteel = 14, kSteelLight = 20, kPale = 26, kWhite = 31, kSky = 38,
                  kNavy = 58, kWood = 74, kWoodLight = 82, kSoil = 70, kCrop = 112, kCropLight = 120,
                  kRed = 140, kRedDark = 135, kYellow = 157, kPurple = 176, kOwner = 200,
                  kOwnerLight = 204, kOwnerDark = 196;

// Sines of twelve directions round a circle (30 degrees apart), in hundredths.
constexpr int kSin12[12] = {0, 50, 87, 100, 87, 50, 0, -50, -87, -100, -87, -50};
int cos12(int a) { return kSin12[(a + 3) % 12]; }
int sin12(int a) { return kSin12[a % 12]; }

void quad(Canvas& c, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3, uint8_t col) {
  c.Triangle(x0, y0, x1, y1, x2, y2, col);
  c.Triangle(x0, y0, x2, y2, x3, y3, col);
}

// An upright block on a diamond footprint centred at (x, y), hw pixels to either side and hw / 2
// up and down, h pixels tall: its left face darker than its right.
void prism(Canvas& c, int x, int y, int hw, int h, uint8_t left, uint8_t right, uint8_t top) {
  const int hh = hw / 2;
  quad(c, x - hw, y, x, y + hh, x, y + hh - h, x - hw, y - h, left);
  quad(c, x, y + hh, x + hw, y, x + hw, y - h, x, y + hh - h, right);
  quad(c, x - hw, y - h, x, y + hh - h, x + hw, y - h, x, y - hh - h, top);
}

// A gabled roof along the footprint's left-right axis on a prism of the same footprint.
void gable(Canvas& c, int x, int y, int hw, int wallTop, int ridge, uint8_t near, uint8_t far) {
  const int hh = hw / 2, top = y - wallTop;
  c.Triangle(x - hw, top, x, top + hh, x - hw / 2, top - ridge + hh / 2, far);
  quad(c, x - hw / 2, top - ridge + hh / 2, x, top + hh, x + hw, top, x + hw / 2, top - ridge - hh / 2, near);
  c.Triangle(x - hw / 2, top - ridge + hh / 2, x + hw / 2, top - ridge - hh / 2, x - hw, top, far);
}

// An upright cylinder standing on (x, y): r wide to each side, h tall, lit from the right.
void cylinder(Canvas& c, int x, int y, int r, int h, uint8_t shade, uint8_t lit, uint8_t top) {
  const int ry = std::max(1, r / 2);
  c.Ellipse(x, y, r, ry, shade);
  c.Box(x - r, y - h, r, h, shade);
  c.Box(x, y - h, r + 1, h, lit);
  c.Ellipse(x, y - h, r, ry, top);
}

// Puffs of smoke or steam rising from (x, y), drifting up a few pixels a frame.
void puffs(Canvas& c, int x, int y, int f, int n, uint8_t light) {
  for (int k = 0; k < n; ++k) {
    const int rise = ((f * 3 + k * 7) % 18);
    c.Disc(x + rise / 4 + k, y - rise - 2, 2 + rise / 6, uint8_t(light - (rise > 12 ? 2 : 0)));
  }
}

// A lightning bolt from (x, y) down to (x, y + 14).
void bolt(Canvas& c, int x, int y, uint8_t col) {
  c.Line(x + 2, y, x - 2, y + 6, col, 2);
  c.Line(x - 2, y + 6, x + 2, y + 7, col, 2);
  c.Line(x + 2, y + 7, x - 2, y + 14, col, 2);
}

// The work of each type, drawn on the plinth whose top centre is (x, y); u is the footprint in
// tiles, s the stage, f the frame of n.
void mine(Canvas& c, int x, int y, int u, int s, int f, int n) {
  (void)u;
  // The shaft's mouth, the spoil heap and the rails that run from the shaft to the heap.
  c.Ellipse(x - 8, y + 2, 9, 4, kBlack);
  c.Triangle(x + 18, y + 8, x + 40, y - 2, x + 30, y - 12 - 2 * s, kSoil);
  c.Triangle(x + 30, y - 12 - 2 * s, x + 40, y - 2, x + 36, y - 4, kWood);
  c.Line(x - 2, y + 8, x + 24, y - 5, kSteel);
  c.Line(x + 2, y + 10, x + 28, y - 3, kSteel);
  // The ore cart runs along the rails, out and back over the frames.
  const int half = std::max(1, n / 2), t = f < half ? f : n - 1 - f;
  const int cx = x + 2 + 20 * t / half, cy = y + 7 - 10 * t / half;
  prism(c, cx, cy, 5, 5, kSteel, kSteelLight, kDark);
  c.Disc(cx, cy - 6, 3, kWoodLight);
  c.Set(cx - 3, cy + 2, kBlack);
  c.Set(cx + 3, cy + 1, kBlack);
  // The headframe: two timber legs over the shaft, braced, and the winding wheel on top.
  const int top = y - 44 - 8 * s;
  c.Line(x - 20, y + 2, x - 8, top, kWood, 3);
  c.Line(x + 4, y + 2, x - 8, top, kWood, 3);
  for (int k = 1; k <= 2 + s; ++k) {
    const int yy = y + 2 - (y + 2 - top) * k / (3 + s);
    const int spread = 12 * (3 + s - k) / (3 + s);
    c.Line(x - 8 - spread, yy, x - 8 + spread, yy, kWoodLight);
  }
  c.Ring(x - 8, top, 7, 2, kSteelLight);
  const int a = (f * 3) % 12;
  c.Line(x - 8 - cos12(a) * 6 / 100, top - sin12(a) * 6 / 100, x - 8 + cos12(a) * 6 / 100, top + sin12(a) * 6 / 100,
         kSteel);
  c.Line(x - 8 - cos12(a + 3) * 6 / 100, top - sin12(a + 3) * 6 / 100, x - 8 + cos12(a + 3) * 6 / 100,
         top + sin12(a + 3) * 6 / 100, kSteel);
  c.Line(x - 1, top + 2, x - 6, y, kBlack);  // the cable down the shaft
  // The miners' hut with the owner's roof.
  prism(c, x - 30, y - 6, 8, 7, kWood, kWoodLight, kOwner);
}

void powerStation(Canvas& c, int x, int y, int u, int s, int f, int n) {
  (void)u;
  (void)n;
  // Chimneys behind the hall, red and white, smoking; one more a stage.
  for (int k = 0; k <= s; ++k) {
    const int cx = x - 18 + 12 * k, cy = y - 12 + 2 * k, h = 44 + 4 * s;
    cylinder(c, cx, cy, 4, h, kRedDark, kRed, kDark);
    for (int b = 8; b < h; b += 12) c.Box(cx - 4, cy - b, 9, 3, kWhite);
    puffs(c, cx, cy - h - 2, f + 5 * k, 3, 24);
  }
  // The hall with the owner's roof and a row of lit windows.
  prism(c, x - 4, y + 4, 24, 16 + 3 * s, kSteel, kSteelLight, kOwner);
  for (int k = 0; k < 4; ++k) c.Box(x - 2 + 5 * k, y + 1 - 5 - k * 2 - 2, 2, 3, kYellow);
  // The pylon carrying the power out, sparking every other frame.
  const int px = x + 30, py = y + 2, top = py - 40 - 4 * s;
  c.Line(px - 6, py, px, top, kSteelLight, 2);
  c.Line(px + 6, py, px, top, kSteelLight, 2);
  for (int k = 1; k < 4; ++k) c.Line(px - 6 + 2 * k, py - (py - top) * k / 4, px + 6 - 2 * k, py - (py - top) * k / 4, kSteel);
  c.Line(px - 10, top + 6, px + 10, top + 6, kSteelLight, 2);
  c.Set(px - 10, top + 8, kWhite);
  c.Set(px + 10, top + 8, kWhite);
  if ((f & 1) == 0) bolt(c, px - 3, top - 16, kYellow);
}

void solar(Canvas& c, int x, int y, int u, int s, int f, int n) {
  (void)u;
  (void)n;
  // A stand and a panel tilted toward the viewer, a grid of dark blue cells in a steel frame; an
  // upgraded collector has more cells. A glint runs over the cells.
  c.Line(x, y, x, y - 8, kSteel, 2);
  const int ax = x - 15, ay = y - 8, bx = x + 3, by = y + 1, cx = x + 15, cy = y - 14 - 2 * s, dx = x - 3, dy = y - 23 - 2 * s;
  quad(c, ax, ay, bx, by, cx, cy, dx, dy, kNavy);
  const int cells = 3 + s;
  for (int k = 0; k <= cells; ++k) {
    c.Line(ax + (bx - ax) * k / cells, ay + (by - ay) * k / cells, dx + (cx - dx) * k / cells, dy + (cy - dy) * k / cells,
           kSky);
    c.Line(ax + (dx - ax) * k / cells, ay + (dy - ay) * k / cells, bx + (cx - bx) * k / cells, by + (cy - by) * k / cells,
           kSky);
  }
  c.Line(ax, ay, bx, by, kSteelLight);
  c.Line(bx, by, cx, cy, kSteelLight);
  const int g = f % 8;
  c.Disc(ax + (cx - ax) * (g + 1) / 9, ay + (cy - ay) * (g + 1) / 9, 1, kWhite);
}

void farm(Canvas& c, int x, int y, int u, int s, int f, int n) {
  // Field rows across the front half of the plot, the crops swaying with the frames.
  const int hw = 16 * u - 4;
  for (int k = 0; k < 6; ++k) {
    const int ox = x - hw / 2 + 4 * k, oy = y + hw / 4 - 2 * k + 2;
    c.Line(ox - 10, oy - 5, ox + 10, oy + 5, kSoil, 2);
    for (int j = 0; j < 5; ++j) {
      const int px = ox - 8 + 4 * j, py = oy - 4 + 2 * j;
      // The wind runs over the field: each half of the cycle lights the other rows.
      const int gust = f * 2 / std::max(1, n);
      c.Line(px, py, px + ((gust + j + k) & 1), py - 3 - s, ((k + gust) & 1) ? kCrop : kCropLight);
    }
  }
  // The barn: red walls, the owner's gabled roof, a white door; the silo beside it.
  prism(c, x - 6, y - 6, 12, 10 + s, kRedDark, kRed, kOwner);
  gable(c, x - 6, y - 6, 12, 10 + s, 8, kOwner, kOwnerDark);
  c.Box(x - 3, y - 8, 4, 6, kWhite);
  c.Line(x - 3, y - 8, x, y - 2, kRed);
  cylinder(c, x + 12, y - 8, 4, 20 + 4 * s, kPale, kWhite, kOwnerLight);
  c.Ellipse(x + 12, y - 30 - 4 * s, 4, 3, kOwnerLight);
}

void wind(Canvas& c, int x, int y, int u, int s, int f, int n) {
  (void)u;
  // A tall white mast, the nacelle and three long blades that turn a step a frame.
  const int top = y - 34 - 6 * s, len = 13 + 2 * s;
  c.Line(x - 1, y, x, top, kPale, 2);
  c.Line(x + 1, y, x + 1, top, kWhite);
  c.Box(x - 2, top - 2, 5, 4, kSteelLight);
  const int step = (f * 12 / std::max(1, n)) % 4;  // a third of a turn over the work frames
  for (int k = 0; k < 3; ++k) {
    const int a = (step + 4 * k) % 12;
    c.Line(x, top, x + cos12(a) * len / 100, top - sin12(a) * len / 100, kWhite, 2);
  }
  c.Disc(x, top, 1, kOwner);
}

void turret(Canvas& c, int x, int y, int u, int s, int f, int n) {
  (void)u;
  // An armoured drum with the owner's band, a dome and twin barrels that sweep round.
  cylinder(c, x, y - 1, 10, 6 + s, kSteel, kSteelLight, kSteel);
  c.Box(x - 10, y - 5 - s, 21, 2, kOwner);
  const int dirs[16][2] = {{10, 0}, {9, 2}, {7, 4}, {4, 5}, {0, 5}, {-4, 5}, {-7, 4}, {-9, 2},
                           {-10, 0}, {-9, -2}, {-7, -4}, {-4, -5}, {0, -5}, {4, -5}, {7, -4}, {9, -2}};
  const int* d = dirs[(f * 16 / std::max(1, n)) & 15];
  const int hy = y - 10 - s, len = 14 + 2 * s;
  for (int side = -1; side <= 1; side += 2)
    c.Line(x + side * d[1] / 3, hy + side * d[0] / 5, x + d[0] * len / 10 + side * d[1] / 3,
           hy + d[1] * len / 10 + side * d[0] / 5, kBlack, 2);
  c.Ellipse(x, hy, 7, 5, kSteelLight);
  c.Ellipse(x + 2, hy - 2, 3, 2, kWhite);
}

void goopVat(Canvas& c, int x, int y, int u, int s, int f, int n) {
  (void)u;
  // A round steel tank with a window showing the green goop rising, a pipe into its side.
  const int h = 22 + 4 * s, r = 10;
  cylinder(c, x, y, r, h, kSteel, kSteelLight, kSteel);
  c.Ring(x, y - h, r, 1, kSteelLight);
  const int level = (h - 6) * (f + 1) / std::max(1, n);
  c.Box(x - 3, y - h + 3, 6, h - 6, kDark);
  c.Box(x - 3, y - 3 - level, 6, level, kCropLight);
  c.Line(x - r - 4, y - 4, x - r, y - 4, kSteelLight, 2);
  c.Line(x - r - 4, y - 4, x - r - 4, y + 2, kSteelLight, 2);
  c.Box(x - 5, y - h - 4, 10, 2, kOwner);
}

void nuclear(Canvas& c, int x, int y, int u, int s, int f, int n) {
  (void)u;
  (void)n;
  // The waisted cooling tower, steaming, and the reactor dome with its warning sign.
  const int tx = x - 6, ty = y - 2, h = 36 + 5 * s;
  for (int k = 0; k <= h; ++k) {
    const int t = k * 100 / h;  // 0 at the foot, 100 at the lip
    const int half = t < 65 ? 16 - 7 * t / 65 : 9 + 3 * (t - 65) / 35;
    c.Box(tx - half, ty - k, half, 1, 18);
    c.Box(tx, ty - k, half + 1, 1, 24);
  }
  c.Ellipse(tx, ty - h, 12, 3, kDark);
  puffs(c, tx, ty - h - 2, f, 4, kWhite);
  c.Ellipse(x + 14, y + 4, 9, 8, kPale);
  c.Box(x + 5, y + 4, 19, 3, kPale);
  c.Disc(x + 14, y + 1, 4, kYellow);
  c.Disc(x + 14, y + 1, 1, kBlack);
  for (int k = 0; k < 3; ++k) c.Line(x + 14, y + 1, x + 14 + cos12(4 * k + 1) * 3 / 100, y + 1 - sin12(4 * k + 1) * 3 / 100, kBlack);
  c.Box(x + 6, y - 1, 3, 2, kOwner);
}

void geneLab(Canvas& c, int x, int y, int u, int s, int f, int n) {
  (void)u;
  (void)n;
  // The lab behind, the owner's roof, and a glass dome in front with a turning double helix.
  prism(c, x + 14, y - 8, 18, 14 + 3 * s, kPale, kWhite, kOwner);
  for (int k = 0; k < 3; ++k) c.Box(x + 18 + 5 * k, y - 12 - 2 * k, 2, 4, kSky);
  const int dx = x - 10, dy = y + 2, r = 18 + 2 * s;
  for (int yy = 0; yy <= r; ++yy)
    for (int xx = -r; xx <= r; ++xx)
      if (xx * xx * 100 / (r * r) + yy * yy * 100 / (r * r) <= 100) c.Set(dx + xx, dy - yy, (xx + yy) % 7 ? 34 : kWhite);
  c.Ellipse(dx, dy, r, 4, kSteelLight);
  for (int k = 0; k < r - 2; ++k) {
    const int a = (k / 2 + f) % 12;
    const int w = cos12(a) * 6 / 100;
    c.Set(dx + w, dy - 2 - k, kCrop);
    c.Set(dx - w, dy - 2 - k, kPurple);
    if (k % 4 == 0) c.Line(dx - w, dy - 2 - k, dx + w, dy - 2 - k, 110);
  }
}

void sawmill(Canvas& c, int x, int y, int u, int s, int f, int n) {
  (void)u;
  // The timber shed with the owner's roof, the log pile and the big saw blade turning.
  prism(c, x - 6, y - 4, 16, 10 + 2 * s, kWood, kWoodLight, kWood);
  gable(c, x - 6, y - 4, 16, 10 + 2 * s, 7, kOwner, kOwnerDark);
  for (int k = 0; k < 3 + s; ++k) {
    const int lx = x + 10 + 5 * (k % 3) - (k / 3) * 2, ly = y + 4 - (k / 3) * 5 - (k % 3) * 2;
    c.Disc(lx, ly, 3, kWood);
    c.Disc(lx, ly, 1, 90);
  }
  const int bx = x - 14, by = y + 2, r = 7;
  c.Disc(bx, by - r, r, kSteelLight);
  const int a0 = f % 3;
  for (int k = 0; k < 4; ++k) {
    const int a = (a0 + 3 * k) % 12;
    c.Line(bx + cos12(a) * (r - 1) / 100, by - r - sin12(a) * (r - 1) / 100, bx + cos12(a) * (r + 2) / 100,
           by - r - sin12(a) * (r + 2) / 100, kWhite);
  }
  c.Disc(bx, by - r, 1, kBlack);
  (void)n;
}

void observatory(Canvas& c, int x, int y, int u, int s, int f, int n) {
  (void)u;
  // A round white drum, the dome over it and the telescope looking out of the slit, which turns.
  const int r = 15, h = 14 + 3 * s;
  cylinder(c, x, y, r, h, kPale, kWhite, kPale);
  c.Box(x - r, y - 3, 2 * r + 1, 2, kOwner);
  for (int yy = 0; yy <= r; ++yy)
    for (int xx = -r; xx <= r; ++xx)
      if (xx * xx + yy * yy * 2 <= r * r) c.Set(x + xx, y - h - yy, xx > 2 ? kWhite : kPale);
  const int slit = -r / 2 + (f * r / std::max(1, n)) % r;
  c.Box(x + slit - 1, y - h - r / 2 - 2, 3, r / 2 + 2, kDark);
  c.Line(x + slit, y - h - r / 2, x + slit + 10, y - h - r / 2 - 14, kSteel, 3);
}

void operations(Canvas& c, int x, int y, int u, int s, int f, int n) {
  (void)u;
  (void)n;
  // A low office block, the control tower with its glazed cab, the turning radar dish and the
  // mast with its blinking light.
  prism(c, x + 16, y - 2, 16, 9, kSteel, kSteelLight, kOwner);
  const int tx = x - 10, ty = y, h = 40 + 6 * s;
  prism(c, tx, ty, 6, h, kSteel, kSteelLight, kSteel);
  prism(c, tx, ty - h, 11, 8, 40, kSky, kOwner);
  c.Line(tx - 11, ty - h - 4, tx + 11, ty - h - 4, kNavy);
  const int a = f % 6, rx = std::max(1, std::abs(cos12(a * 2)) * 8 / 100);
  c.Line(tx, ty - h - 8, tx, ty - h - 14, kSteelLight);
  c.Ellipse(tx, ty - h - 16, rx, 3, kWhite);
  c.Line(x + 24, y - 8, x + 24, y - 34 - 4 * s, kSteelLight);
  c.Disc(x + 24, y - 35 - 4 * s, 1, (f & 1) ? kRed : kYellow);
}

void shield(Canvas& c, int x, int y, int u, int s, int f, int n) {
  (void)u;
  (void)n;
  // A tripod holding a dish to the sky, a glowing orb over it and the shield's arcs pulsing.
  c.Line(x - 8, y + 3, x, y - 12, kSteel, 2);
  c.Line(x + 8, y + 3, x, y - 12, kSteel, 2);
  c.Line(x, y + 5, x, y - 12, kSteel, 2);
  c.Ellipse(x, y - 14, 10, 4, kSteelLight);
  c.Ellipse(x, y - 15, 7, 2, kSteel);
  c.Disc(x, y - 20, 3, kWhite);
  const int pulse = f % 3;
  for (int k = 0; k < 2 + s; ++k) {
    const int r = 14 + 6 * k + pulse;
    for (int deg = 0; deg < 12; ++deg) {
      if (deg > 6) continue;  // the upper half only
      const int x0 = x + cos12(deg) * r / 100, y0 = y - 20 - sin12(deg) * r / 100;
      const int x1 = x + cos12(deg + 1) * r / 100, y1 = y - 20 - sin12(deg + 1) * r / 100;
      if ((deg + k + f) % 2 == 0) c.Line(x0, y0, x1, y1, uint8_t(kSky - k), 2);
    }
  }
  c.Box(x - 3, y + 3, 7, 2, kOwner);
}

void launcher(Canvas& c, int x, int y, int u, int s, int f, int n) {
  (void)u;
  // The launch pad's yellow ring, the gantry and the rocket standing on the pad.
  c.Ellipse(x + 4, y + 2, 14, 6, kDark);
  c.Ring(x + 4, y + 2, 14, 1, kYellow);
  const int gx = x - 14, top = y - 40 - 4 * s;
  c.Line(gx, y, gx, top, kRed, 2);
  c.Line(gx + 5, y - 2, gx + 5, top - 2, kRed, 2);
  for (int k = y - 4; k > top; k -= 6) c.Line(gx, k, gx + 5, k - 4, kRedDark);
  c.Line(gx + 5, y - 20, x + 1, y - 20, kSteelLight);
  const bool late = f * 2 >= n;
  c.Disc(gx + 2, top - 2, 1, late ? kRed : kYellow);
  const int h = 30 + 4 * s;
  cylinder(c, x + 4, y, 4, h, kPale, kWhite, kWhite);
  c.Triangle(x, y - h, x + 8, y - h, x + 4, y - h - 9, kRed);
  c.Triangle(x - 1, y, x - 4, y + 3, x - 1, y - 8, kRed);
  c.Triangle(x + 9, y, x + 12, y + 3, x + 9, y - 8, kRed);
  c.Box(x + 1, y - h / 2, 7, 3, kOwner);
  // Through the second half of its cycle the rocket vents steam at its foot, ready to go.
  if (late) puffs(c, x + 10, y + 2, f, 3, kWhite);
}

}  // namespace

SpriteImage builtBuildingPicture(int type, int size, int stage, int frame, int frames) {
  // The plinth: a low slab on the whole foundation in the type's own colours, the owner's band
  // round it from the first upgrade.
  constexpr uint8_t kPlinth[MAX_BUILDINGTYPES][2] = {
      {166, 174}, {10, 18}, {72, 82}, {12, 20}, {72, 80}, {10, 16}, {52, 44},
      {20, 27},   {100, 108}, {12, 18}, {164, 170}, {68, 76}, {40, 36}, {104, 112}};
  const int w = 32 * size, half = 8 * size, slab = 3 + 2 * stage;
  const int above = 22 * size + 10 * stage + 24;
  Canvas c(w, 2 * half + slab + above, 0);
  const int cx = w / 2, cy = c.h - 1 - half;
  prism(c, cx, cy, cx, slab, kPlinth[type][0], kPlinth[type][1], uint8_t(kPlinth[type][1] + 2));
  if (stage >= 1) {
    c.Line(0, cy - slab / 2, cx, cy + half - slab / 2, kOwner);
    c.Line(cx, cy + half - slab / 2, w - 1, cy - slab / 2, kOwner);
  }
  const int x = cx, y = cy - slab;
  switch (type) {
    case BCID_GENELAB: geneLab(c, x, y, size, stage, frame, frames); break;
    case BCID_TURRET: turret(c, x, y, size, stage, frame, frames); break;
    case BCID_SAWMILL: sawmill(c, x, y, size, stage, frame, frames); break;
    case BCID_POWERSTATION: powerStation(c, x, y, size, stage, frame, frames); break;
    case BCID_FARM: farm(c, x, y, size, stage, frame, frames); break;
    case BCID_LAUNCHER: launcher(c, x, y, size, stage, frame, frames); break;
    case BCID_SOLAR: solar(c, x, y, size, stage, frame, frames); break;
    case BCID_OBSERVATORY: observatory(c, x, y, size, stage, frame, frames); break;
    case BCID_WIND: wind(c, x, y, size, stage, frame, frames); break;
    case BCID_NUCLEAR: nuclear(c, x, y, size, stage, frame, frames); break;
    case BCID_OPERATIONS: operations(c, x, y, size, stage, frame, frames); break;
    case BCID_MINE: mine(c, x, y, size, stage, frame, frames); break;
    case BCID_SHIELD: shield(c, x, y, size, stage, frame, frames); break;
    default: goopVat(c, x, y, size, stage, frame, frames); break;
  }
  // A flag in the owner's colours over a building at its last stage.
  if (stage >= 2) {
    c.Line(w - 5, cy - slab, w - 5, cy - slab - 16, kWhite);
    c.Box(w - 11, cy - slab - 16, 6, 4, kOwnerLight);
  }
  return c.Image();
}

}  // namespace tools
