// The front-end screens' placeholder data. Every picture is drawn in a few palette colours so a
// look at a screen dump shows each button, slot area and slider where the screens place them.
#include "tools/lib/frontend_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "tools/lib/animbank_writer.h"
#include "tools/lib/canvas.h"
#include "tools/lib/file_writer.h"
#include "tools/lib/palette_writer.h"

namespace tools {
namespace {

constexpr int kW = 640, kH = 480;

// A framed box of the given size: a two-pixel border colour around a fill.
SpriteImage box(int w, int h, uint8_t fill, uint8_t border) { return framedBox(w, h, fill, border, 2); }

}  // namespace

// A palette with black, white, red, green, blue, yellow, cyan and magenta first (the colour
// lookup finds them there), then grey and blue ramps.
Palette frontPalette() {
  Palette p{};
  const int base[8][3] = {{0, 0, 0}, {63, 63, 63}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 0}, {0, 63, 63}, {63, 0, 63}};
  for (int i = 0; i < 8; ++i) setColour(p, i, base[i][0], base[i][1], base[i][2]);
  for (int i = 8; i < 256; ++i) setColour(p, i, (i * 13) % 64, (i * 7) % 64, (i / 4) % 64);
  for (int i = 16; i < 48; ++i) setColour(p, i, (i - 16) * 2, (i - 16) * 2, (i - 16) * 2);
  // The fonts' pen is the game palette's white, 31, from start-up on; a screen that draws without
  // setting a pen of its own writes in it, so here it is white too, not a step of the grey ramp.
  setColour(p, 31, 63, 63, 63);
  // The backdrops' blue ramp stays dark enough for white text at its lightest.
  for (int i = 48; i < 80; ++i) setColour(p, i, 0, (i - 48) * 3 / 4, (i - 48) * 3 / 2);
  // The options screen's help box: white letters (96) with a black outline (80) in a box of the
  // ramp's blue (77) edged in a darker blue (70).
  setColour(p, 96, 63, 63, 63);
  setColour(p, 80, 0, 0, 0);
  // The options screen's Quit and Abandon: a dark red face in a light red rim.
  setColour(p, kOptionsRedPlate, 40, 0, 0);
  setColour(p, kOptionsRedRim, 63, 30, 30);
  return p;
}

Palette endScreenPalette() {
  // The end screens write their figures and message with pen 2 over outline 16 (black): a light
  // gold pen, where the other screens keep 2 red for the colour lookup.
  Palette p = frontPalette();
  setColour(p, 2, 63, 56, 16);
  return p;
}

namespace {

// A background: a vertical ramp of the blue colours with framed panels where the screen's
// gadgets lie.
std::vector<uint8_t> background(const std::vector<std::array<int, 4>>& panels) {
  std::vector<uint8_t> b(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) b[size_t(y * kW + x)] = uint8_t(48 + y * 32 / kH);
  for (const auto& r : panels)
    for (int y = r[1]; y < r[1] + r[3]; ++y)
      for (int x = r[0]; x < r[0] + r[2]; ++x) {
        const bool edge = x == r[0] || y == r[1] || x == r[0] + r[2] - 1 || y == r[1] + r[3] - 1;
        b[size_t(y * kW + x)] = edge ? 1 : 20;
      }
  return b;
}

AnbDescription bank(const std::vector<SpriteImage>& pictures) { return simpleAnimBank(pictures); }

// ---- the custom game screen ----

// An arrow button pointing left or right.
SpriteImage arrowButton(bool right) {
  Canvas c(24, 16, 29);
  c.Frame(0, 0, 24, 16, 1);
  for (int r = 0; r < 5; ++r) c.Box(right ? 8 + r : 15 - r, 3 + r, 1, 10 - 2 * r, 1);
  return c.Image();
}

// A button with its word on it, the word centred.
SpriteImage wordButton(int w, int h, uint8_t fill, const char* word) {
  Canvas c(w, h, fill);
  c.Frame(0, 0, w, h, 1);
  c.Frame(1, 1, w - 2, h - 2, 1);
  c.Text((w - Canvas::TextWidth(word, 2)) / 2, (h - 10) / 2, word, 1, 2);
  return c.Image();
}

// A plain raised button for a sprite that several buttons share: each button's word lies in the
// background beside it. The face is opaque, since a button is hit where its picture is drawn.
SpriteImage plainButton(int w, int h) {
  Canvas c(w, h, 26);
  c.Frame(0, 0, w, h, 1);
  c.Box(1, h - 3, w - 2, 2, 18);
  c.Box(w - 3, 1, 2, h - 2, 18);
  c.Box(w / 2 - 6, h / 2 - 2, 12, 4, 5);  // a lamp in the middle
  return c.Image();
}

// The title's button: placed at x 140 with its caption centred at x 312 by the screen, so it is
// an emblem (a ringed planet) in its first 91 columns and, from x 231 to 393, the caption's face
// centred on the caption. All of it is opaque: the button is hit wherever it is drawn.
SpriteImage titleButton() {
  Canvas c(254, 50, 50);
  c.Box(91, 0, 163, 50, 54);
  c.Frame(0, 0, 254, 50, 1);
  c.Frame(1, 1, 252, 48, 6);
  c.Box(90, 2, 2, 46, 6);
  c.Ellipse(45, 25, 32, 6, 5);  // the ring behind the planet
  c.Ellipse(45, 25, 29, 4, 50);
  c.Disc(45, 25, 13, 72);  // the planet, lit from the upper left
  c.Disc(41, 21, 7, 76);
  c.Disc(39, 19, 3, 79);
  for (int x = 32; x <= 58; ++x) {  // the ring's near side, over the planet
    const int dy = int(std::lround(5.0 * std::sqrt(1.0 - (x - 45) * (x - 45) / 1024.0)));
    c.Set(x, 25 + dy, 5);
    c.Set(x, 24 + dy, 5);
  }
  return c.Image();
}

}  // namespace

// The options screen's buttons. Load and Save share one picture, and Quit and Abandon another, so
// their faces show what the pair does and the screen writes each button's word under it: the
// Load/Save face a floppy disk, the Quit/Abandon face a red button with a white cross. A button
// is hit only where its picture is opaque, so the faces are opaque throughout. Resume says its
// word in its lower part; its top 15 rows, which the volume bars show, stay plain.
std::vector<SpriteImage> optionsButtons() {
  Canvas resume(64, 40, 36);
  resume.Frame(0, 0, 64, 40, 1);
  resume.Frame(1, 1, 62, 38, 1);
  resume.Box(3, 17, 58, 20, 54);
  resume.Text((64 - Canvas::TextWidth("RESUME", 2)) / 2, 22, "RESUME", 1, 2);
  // The disk: a dark square with a notched corner, a metal shutter at the top and a white label.
  Canvas disk(64, 40, 40);
  disk.Frame(0, 0, 64, 40, 1);
  disk.Box(20, 6, 24, 28, 17);
  disk.Triangle(39, 6, 44, 6, 44, 11, 40);
  disk.Box(26, 6, 12, 9, 36);
  disk.Box(33, 8, 3, 5, 17);
  disk.Box(23, 19, 18, 13, 1);
  for (int line = 0; line < 3; ++line) disk.Box(25, 22 + 3 * line, 14, 1, 26);
  // The red button: a light rim over a dark red face with a white cross.
  Canvas stop(64, 32, kOptionsRedPlate);
  stop.Frame(0, 0, 64, 32, 1);
  stop.Frame(1, 1, 62, 30, kOptionsRedRim);
  stop.Line(24, 8, 39, 23, 1, 3);
  stop.Line(39, 8, 24, 23, 1, 3);
  return {disk.Image(), resume.Image(), stop.Image(), box(126, 28, 2, 2), optionsPickerFrames()[0]};
}

// Each frame is an 8 x 9 picture of a yellow arrow, five columns long, pointing right: column j of
// the arrow covers rows j to 8 - j, and in frame k the arrow starts at column k.
std::vector<SpriteImage> optionsPickerFrames() {
  std::vector<SpriteImage> frames;
  for (int k = 0; k < kPickerFrames; ++k) {
    Canvas c(8, 9, 0);
    for (int j = 0; j < 5; ++j) c.Box(k + j, j, 1, 9 - 2 * j, 5);
    frames.push_back(c.Image());
  }
  return frames;
}

AnbDescription optionsBank() {
  std::vector<SpriteImage> pictures = optionsButtons();
  pictures.pop_back();
  AnbDescription d = simpleAnimBank(pictures);
  // The off mark's frame has its picture's top-left corner at the origin, where the screen puts
  // the corner of the switch it covers.
  d.elements[OPT_MARK].x = d.elements[OPT_MARK].y = 0;
  AnbAnimation picker;
  picker.first = uint16_t(d.frames.size());
  picker.flags = 1;  // ping-pong: there and back
  for (const SpriteImage& f : optionsPickerFrames()) {
    // The arrow's middle row at the origin, its fifth column on the origin's column. Positions
    // and sizes are stored doubled.
    d.elements.push_back({uint16_t(d.sprites.size()), -8, -8, 0, 0});
    d.sprites.push_back(f);
    AnbFrame frame;
    frame.firstElement = uint16_t(d.elements.size() - 1);
    frame.numElements = 1;
    frame.width = int16_t(2 * f.width);
    frame.height = int16_t(2 * f.height);
    frame.delay = 1;
    d.frames.push_back(frame);
  }
  picker.last = uint16_t(d.frames.size() - 1);
  d.animations.push_back(picker);
  return d;
}

namespace {

// The custom screen's sprites: the arrows (previous, next), the two race buttons with the races'
// names, the session button and the Go/Cancel button.
std::vector<SpriteImage> customButtons() {
  return {arrowButton(false), arrowButton(true), wordButton(80, 30, 22, "HUMAN"), wordButton(80, 30, 36, "SAURIAN"),
          plainButton(90, 24), plainButton(70, 30)};
}

// The custom screen's background: panels for the sessions and the two choices, the words of Go
// and Cancel (the screen labels the session buttons itself) and the captions of the rows.
std::vector<uint8_t> customBackground() {
  std::vector<uint8_t> b = background({{130, 78, 140, 40}, {356, 78, 140, 40}, {0, 28, 96, 164}});
  Canvas c(kW, kH, 0);
  c.px = b;
  // The words of the buttons that share a sprite, above each button.
  const auto word = [&](int x, int y, int w, const char* text) {
    c.Text(x + (w - Canvas::TextWidth(text, 2)) / 2, y - 13, text, 1, 2);
  };
  word(263, 422, 70, "GO");
  word(341, 422, 70, "CANCEL");
  c.Text(2, 16, "SESSIONS", 5, 2);
  c.Text(335 - Canvas::TextWidth("YOUR RACE", 2) / 2, 360, "YOUR RACE", 5, 2);
  return c.px;
}

// ---- the level select ----
//
// Its own palette: the basic colours, a grey ramp (16-47), a blue ramp (48-79) with colour 59
// bright for the distant bodies drawn as points, sixteen shades for each of the eight large body
// types (80 + 16 x type), the ornaments' teal ramp (208-223), the typewriter's pens (228-235) and
// outlines (236-240), the frame lines (241), and the dark and white of the level caption.
constexpr int kPlanetRamp = 80, kOrnament = 208;

Palette levelPalette(int system) {
  Palette p = frontPalette();
  setColour(p, 31, 30, 30, 30);  // the grey ramp whole again: the bodies' grey shades run through it
  for (int i = 48; i < 80; ++i) setColour(p, i, (i - 48) / 3, (i - 48) * 3 / 4, 12 + (i - 48) * 3 / 2);
  setColour(p, 59, 52, 56, 63);
  static const int ramp[8][3] = {{14, 50, 12}, {62, 48, 24}, {56, 60, 63}, {46, 38, 30},
                                 {58, 26, 14}, {24, 52, 20}, {63, 56, 22}, {52, 34, 58}};
  for (int t = 0; t < 8; ++t)
    for (int s = 0; s < 16; ++s) {
      const double k = 0.12 + 0.88 * s / 15.0;
      setColour(p, kPlanetRamp + 16 * t + s, int(ramp[t][0] * k), int(ramp[t][1] * k), int(ramp[t][2] * k));
    }
  for (int s = 0; s < 16; ++s) setColour(p, kOrnament + s, 0, 18 + s * 3, 24 + s * 2 + (system - 1) * 2);
  for (int i = 228; i <= 235; ++i) setColour(p, i, 40 + (i - 228) * 3, 44 + (i - 228) * 2, 30 + (i - 228) * 4);
  for (int i = 236; i <= 240; ++i) setColour(p, i, 4, 6, 14);
  setColour(p, 241, 18, 54, 63);
  setColour(p, 249, 6, 6, 10);
  setColour(p, 254, 63, 63, 63);
  return p;
}

// Row r (below 32) of the colour rows darkens every colour to r/31 of its brightness, taking the
// nearest colour of the palette; rows from 32 on leave colours as they are.
std::vector<uint8_t> fadeRows(const Palette& p) {
  std::vector<uint8_t> rows(64 * 256);
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 256; ++c) {
      if (r >= 32) {
        rows[size_t(r * 256 + c)] = uint8_t(c);
        continue;
      }
      int best = 0, bestD = 1 << 30;
      const int want[3] = {p[size_t(3 * c)] * r / 31, p[size_t(3 * c + 1)] * r / 31, p[size_t(3 * c + 2)] * r / 31};
      for (int k = 0; k < 256 && bestD; ++k) {
        int d = 0;
        for (int j = 0; j < 3; ++j) d += (p[size_t(3 * k + j)] - want[j]) * (p[size_t(3 * k + j)] - want[j]);
        if (d < bestD) bestD = d, best = k;
      }
      rows[size_t(r * 256 + c)] = uint8_t(best);
    }
  return rows;
}

// A small fixed pseudo-random value from 0 to 1 for a lattice point, and smooth noise between.
double hash01(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}
double noise(double x, double y, int seed) {
  const int xi = int(std::floor(x)), yi = int(std::floor(y));
  const double fx = x - xi, fy = y - yi;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = hash01(xi, yi, seed), b = hash01(xi + 1, yi, seed), c = hash01(xi, yi + 1, seed),
               d = hash01(xi + 1, yi + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}
double fractal(double x, double y, int seed) {
  return 0.55 * noise(x, y, seed) + 0.3 * noise(2 * x, 2 * y, seed + 1) + 0.15 * noise(4 * x, 4 * y, seed + 2);
}

// A lit ball of the given radius on a square picture of side n at (x0, y0) of the page: each body
// type's own surface (seas and land, sand, ice, rock, a sun's glow, a gas giant's bands).
void drawBody(std::vector<uint8_t>& page, int x0, int y0, int n, int type) {
  const double c = (n - 1) / 2.0, radius = n * 0.47;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double dx = (x - c) / radius, dy = (y - c) / radius, d2 = dx * dx + dy * dy;
      uint8_t colour = 0;
      if (type >= 10 && type <= 13) {
        // Asteroids: a lumpy grey rock.
        const double a = std::atan2(dy, dx);
        const double edge = 0.8 + 0.12 * std::sin(3 * a + type) + 0.08 * std::sin(5 * a + 2 * type);
        if (std::sqrt(d2) < edge) {
          const double light = std::clamp(0.6 - 0.5 * dx - 0.4 * dy + 0.2 * fractal(x / 6.0, y / 6.0, type), 0.1, 1.0);
          colour = uint8_t(18 + int(light * 28));
        }
      } else if (type == 6) {
        // The sun: a bright disc in a fading glow.
        const double r = std::sqrt(d2);
        if (r < 0.78) colour = uint8_t(kPlanetRamp + 16 * 6 + 12 + int(3 * fractal(x / 8.0, y / 8.0, 6)));
        else if (r < 1.0) colour = uint8_t(kPlanetRamp + 16 * 6 + int((1.0 - r) / 0.22 * 11));
      } else if (d2 < 1.0) {
        const double nz = std::sqrt(1.0 - d2);
        const double light = std::clamp(-0.45 * dx - 0.5 * dy + 0.74 * nz, 0.0, 1.0);
        int ramp = type < 8 ? kPlanetRamp + 16 * type : 16;
        double shade = 0.15 + 0.85 * light;
        const double u = dx / (1.3 - 0.3 * nz), v = dy / (1.3 - 0.3 * nz);
        const double f = fractal(3 + u * 2.5, 5 + v * 2.5, type * 7);
        if (type == 0 || type == 5) {
          if (f < 0.5) ramp = 48;  // seas in the blue ramp
          else shade *= 0.8 + 0.4 * (f - 0.5);
        } else if (type == 2) {
          shade *= f < 0.45 ? 0.8 : 1.0;
        } else if (type == 7) {
          shade *= 0.75 + 0.25 * std::sin(v * 14 + 2 * f);
        } else if (type >= 8) {
          shade *= f > 0.62 ? 0.6 : 1.0;  // craters
        } else {
          shade *= 0.7 + 0.5 * f;
        }
        shade = std::clamp(shade, 0.05, 1.0);
        colour = ramp == 48 ? uint8_t(48 + int(shade * 31)) : uint8_t(ramp + int(shade * 15));
        if (ramp == 16) colour = uint8_t(16 + int(shade * 31));
        if (colour == 0) colour = 1;
      }
      page[size_t((y0 + y) * 256 + x0 + x)] = colour;
    }
}

// The bodies' texture page: the large bodies' 128 x 128 pictures, the small bodies' 64 x 64 ones
// from row 512, and a spiral galaxy of 256 x 256 from row 640.
std::vector<uint8_t> planetPage() {
  std::vector<uint8_t> page(256 * 896, 0);
  for (int type = 0; type < 8; ++type) drawBody(page, (type & 1) * 128, (type / 2) * 128, 128, type);
  for (int type = 8; type < 14; ++type) drawBody(page, (type & 3) * 64, 512 + ((type - 8) / 4) * 64, 64, type);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const double dx = x - 127.5, dy = (y - 127.5), r = std::sqrt(dx * dx + dy * dy);
      const double arm = 0.5 + 0.5 * std::cos(2 * std::atan2(dy, dx) - r / 14.0);
      const double b = std::exp(-r / 55.0) * (0.35 + 0.65 * arm) + 0.25 * std::exp(-r / 12.0);
      const int level = int(b * 40 * (0.8 + 0.4 * hash01(x, y, 99)));
      page[size_t((640 + y) * 256 + x)] = level < 3 ? 0 : uint8_t(48 + std::min(level, 31));
    }
  return page;
}

// A background for a solar system: black space with stars and a faint band of nebula.
std::vector<uint8_t> starrySky(int system) {
  std::vector<uint8_t> b(size_t(kW) * kH, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double n = fractal(x / 90.0, y / 90.0, 40 + system);
      const double band = std::exp(-std::pow((y - 240 - (x - 320) * 0.3 * system) / 140.0, 2));
      const int level = int(n * band * 10) - 3;
      if (level > 0) b[size_t(y * kW + x)] = uint8_t(48 + level);
      const double star = hash01(x, y, 7 * system);
      if (star > 0.9975) b[size_t(y * kW + x)] = uint8_t(star > 0.9993 ? 47 : 16 + int((star - 0.9975) * 12000));
    }
  return b;
}

SpriteImage blank(int w, int h) {
  SpriteImage s;
  s.width = w;
  s.height = h;
  s.pixels.assign(size_t(w) * h, 0);
  return s;
}

// Rings about (cx, cy) in the ornament ramp: r1 to r2 bright, r3 to r4 dim.
SpriteImage rings(int w, int h, int cx, int cy) {
  SpriteImage s = blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double r = std::hypot(x - cx, y - cy);
      if (r >= w - 10 && r < w - 4) s.pixels[size_t(y * w + x)] = uint8_t(kOrnament + 14);
      else if (r >= w - 20 && r < w - 17) s.pixels[size_t(y * w + x)] = uint8_t(kOrnament + 8);
      else if (r < 9) s.pixels[size_t(y * w + x)] = uint8_t(kOrnament + 11);
    }
  return s;
}

// A framed panel with a dark fill.
SpriteImage panel(int w, int h) {
  SpriteImage s = blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
      s.pixels[size_t(y * w + x)] = uint8_t(edge ? kOrnament + 13 : 249);
    }
  for (int y = 3; y < 16; ++y)
    for (int x = 3; x < 16 - y + 3; ++x) s.pixels[size_t(y * w + x)] = uint8_t(kOrnament + 15);
  return s;
}

// An L-shaped bracket, its corner at the given corner of the picture (0 top-left, 1 top-right,
// 2 bottom-right, 3 bottom-left); bright or dim.
SpriteImage bracket(int corner, bool bright) {
  const int w = 20, h = 16;
  SpriteImage s = blank(w, h);
  const uint8_t c = uint8_t(bright ? 241 : kOrnament + 10);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int cx = (corner == 1 || corner == 2) ? w - 1 - x : x;
      const int cy = (corner >= 2) ? h - 1 - y : y;
      if (cx < 3 || cy < 3) s.pixels[size_t(y * w + x)] = c;
    }
  return s;
}

// The solar system as a diagram: the sun and orbit ellipses, with planet marks from `planets` on.
SpriteImage systemDiagram(int w, int h, int planets) {
  SpriteImage s = blank(w, h);
  const double cx = w / 2.0, cy = h / 2.0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x - cx) / (w / 2.0 - 2), dy = (y - cy) / (h / 2.0 - 2);
      const double r = std::sqrt(dx * dx + dy * dy);
      if (r < 0.09) s.pixels[size_t(y * w + x)] = uint8_t(kPlanetRamp + 16 * 6 + 14);
      for (int k = 1; k <= 6; ++k) {
        const double ring = 0.15 + 0.14 * k;
        if (std::abs(r - ring) < 0.02) s.pixels[size_t(y * w + x)] = uint8_t(kOrnament + 6);
        const double a = k * 1.7;
        if (k <= planets && std::hypot(dx - ring * std::cos(a), dy - ring * std::sin(a)) < 0.06)
          s.pixels[size_t(y * w + x)] = uint8_t(kPlanetRamp + 16 * (k % 6) + 13);
      }
    }
  return s;
}

// The level select's bank: plain sprites 0 to 45 (corner ornaments 1, 6 and the gizmo box 7,
// the name ornament 2, the box lights 28-32, the scanner pictures 42-45), then the pictures of
// the animations: the top-right corner (0), the system gizmos (2, six frames), the large and the
// small system picture (3, 8, growing frames), the four lock-on brackets (4-7, blinking).
AnbDescription levelBank() {
  AnbDescription d;
  d.sprites.assign(46, blank(2, 2));
  d.sprites[1] = rings(48, 48, 0, 0);
  d.sprites[6] = rings(44, 41, 0, 40);
  d.sprites[7] = panel(154, 118);
  SpriteImage bar = blank(26, 28);
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 26; ++x)
      if (x < 4 || (y >= 12 && y < 15)) bar.pixels[size_t(y * 26 + x)] = uint8_t(kOrnament + 12);
  d.sprites[2] = bar;
  for (int i = 0; i < 5; ++i) {
    SpriteImage light = blank(6, 8);
    for (auto& px : light.pixels) px = uint8_t(kOrnament + 4 + 2 * i);
    d.sprites[size_t(28 + i)] = light;
  }
  for (int i = 0; i < 4; ++i) {
    SpriteImage wave = blank(100, 70);
    for (int x = 0; x < 100; ++x) {
      const int y = 35 + int(22 * std::sin(x / (6.0 + i) + i) * std::sin(x / 31.0));
      for (int t = -1; t <= 1; ++t) wave.pixels[size_t((y + t) * 100 + x)] = uint8_t(kPlanetRamp + 16 * 5 + 12 + i);
    }
    d.sprites[size_t(42 + i)] = wave;
  }
  // Animations: each frame one element; offsets are stored doubled.
  const auto addAnim = [&](const std::vector<SpriteImage>& frames, int ox, int oy, uint8_t delay) {
    AnbAnimation a;
    a.first = uint16_t(d.frames.size());
    for (const SpriteImage& img : frames) {
      d.elements.push_back({uint16_t(d.sprites.size()), int16_t(2 * ox), int16_t(2 * oy), 0, 0});
      d.sprites.push_back(img);
      AnbFrame f;
      f.firstElement = uint16_t(d.elements.size() - 1);
      f.numElements = 1;
      f.width = int16_t(2 * img.width);
      f.height = int16_t(2 * img.height);
      f.delay = delay;
      d.frames.push_back(f);
    }
    a.last = uint16_t(d.frames.size() - 1);
    d.animations.push_back(a);
  };
  addAnim({rings(48, 48, 47, 0)}, -47, 0, 0);  // 0: the top-right corner
  addAnim({blank(2, 2)}, 0, 0, 0);             // 1: not used
  std::vector<SpriteImage> gizmos;
  for (int f = 0; f < 6; ++f) {
    SpriteImage g = blank(14, 10);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 14; ++x)
        g.pixels[size_t(y * 14 + x)] = uint8_t((x / 3 + y / 5 + f) % 3 == 0 ? 241 : kOrnament + 3);
    gizmos.push_back(g);
  }
  addAnim(gizmos, 0, 0, 0);  // 2: the system gizmos
  std::vector<SpriteImage> big;
  for (int k = 0; k <= 6; ++k) big.push_back(systemDiagram(220, 50, k));
  addAnim(big, 0, 0, 1);  // 3: the large system picture, its planets appearing
  addAnim({bracket(0, true), bracket(0, false)}, -40, -30, 0);  // 4: upper left
  addAnim({bracket(1, true)}, 20, -30, 0);                      // 5: upper right
  addAnim({bracket(2, true)}, 20, 14, 0);                       // 6: lower right
  addAnim({bracket(3, true), bracket(3, false)}, -40, 14, 0);   // 7: lower left
  addAnim({systemDiagram(110, 60, 6), systemDiagram(110, 60, 5)}, 0, 0, 3);  // 8: the small system picture
  return d;
}

// The level select: its bank, the bodies' texture page, and for each solar system a background,
// a palette and (from the first system's palette) the colour rows it fades with.
bool writeLevelSelectData(const std::function<std::string(const char*)>& file) {
  for (int system = 1; system <= 4; ++system) {
    const std::vector<uint8_t> b = starrySky(system);
    const std::string stem = "levscr0" + std::to_string(system);
    if (!writePalette(file((stem + ".pal").c_str()), levelPalette(system)) ||
        !writeFile(file((stem + ".dat").c_str()), b.data(), b.size()))
      return false;
  }
  const std::vector<uint8_t> plFade = fadeRows(levelPalette(1));
  const std::vector<uint8_t> page = planetPage();
  return writeFile(file("planets.dat"), page.data(), page.size()) && writeAnimBank(file("planets.anb"), levelBank()) &&
         writeFile(file("plFade.dat"), plFade.data(), plFade.size());
}

}  // namespace

std::vector<uint8_t> endScreenBackground(const std::string& screen, const char* heading) {
  const bool win = screen == "winscr", lose = screen == "losescr", stat = screen == "statscr";
  Canvas c(kW, kH, 0);
  if (stat) {
    // The scores, "PLAYER n SCORE: s" in font 2 from (32, 100) a line each 32 pixels, in one panel.
    c.px = background({{16, 90, 608, 140}});
  } else if (win || lose) {
    // The panel of figures (from (80, 80), a line each 20 pixels); under it the level's message,
    // which starts at the screen's left edge at y 200 and wraps over the whole width, in a band
    // edged above and below only, so that the text lies inside it from its first letter.
    c.px = background({{60, 60, 520, 130}});
    c.Box(0, 194, kW, 64, 20);
    c.Box(0, 194, kW, 1, 1);
    c.Box(0, 257, kW, 1, 1);
  } else {
    c.px = background({{60, 60, 520, 130}, {0, 194, 640, 64}});
  }
  const int scale = Canvas::TextWidth(heading, 6) <= 500 ? 6 : 4;
  c.Text(320 - Canvas::TextWidth(heading, scale) / 2, 35 - 5 * scale / 2, heading, 5, scale);
  if (lose) {
    // The colony's dome, cracked, on its ground at the left of the panel, and beside it what
    // happened and what to do: the lose screen shows nothing else outside the campaign.
    Canvas dome(101, 56, 0);
    dome.Ellipse(50, 55, 50, 55, 36);
    for (int y = 0; y < 56; ++y)
      for (int x = 0; x < 101; ++x)
        if (dome.Get(x, y)) c.Set(85 + x, 105 + y, dome.Get(x, y));
    c.Box(70, 160, 130, 20, 24);
    c.Line(135, 106, 124, 126, 0, 2);
    c.Line(124, 126, 143, 141, 0, 2);
    c.Line(143, 141, 131, 159, 0, 2);
    c.Triangle(160, 166, 170, 160, 176, 168, 36);
    c.Triangle(96, 170, 104, 163, 110, 171, 36);
    c.Text(230, 90, "THE LEVEL IS LOST", 1, 3);
    c.Text(230, 140, "CLICK TO GO ON", 5, 2);
  } else if (win) {
    c.Text(570 - Canvas::TextWidth("CLICK TO GO ON", 2), 170, "CLICK TO GO ON", 5, 2);
  } else if (stat) {
    const char* hint = "CLICK OR PRESS A KEY TO GO ON";
    c.Text(616 - Canvas::TextWidth(hint, 2), 214, hint, 5, 2);
  }
  return c.px;
}

bool writeFrontEndData(const std::string& folder) {
  std::filesystem::path data;
  if (!makeDataFolder(folder, data)) return false;
  const auto file = [&](const char* name) { return (data / name).string(); };
  const Palette pal = frontPalette();
  // Title: the game's name, and one button picture (254 x 50, the widest a sprite may be) under
  // the four captions.
  // The game's name in large letters above the buttons.
  Canvas titleCanvas(kW, kH, 0);
  titleCanvas.px = background({});
  titleCanvas.Text(320 - Canvas::TextWidth("SOLTARIX", 8) / 2, 20, "SOLTARIX", 5, 8);
  titleCanvas.Text(320 - Canvas::TextWidth("ON LINUX", 2) / 2, 66, "ON LINUX", 1, 2);
  const std::vector<uint8_t>& title = titleCanvas.px;
  // The rocket flying over the title: a count and then (x, y) pairs, here empty.
  const std::vector<uint8_t> rocket(4, 0);
  // Options: the buttons, the off mark and the slot picker's frames.
  const std::vector<uint8_t> options = background({{169, 102, 117, 20}, {338, 102, 117, 20}, {169, 129, 116, 15},
                                                   {338, 129, 116, 15}, {232, 197, 156, 96}});
  std::vector<uint8_t> gla(256 * 256);
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) gla[size_t(a * 256 + b)] = uint8_t(a);
  // The end-of-level screens, the planet-generation picture, the network start screen and the
  // picture the custom screen leaves for the next one: a background each under their own palette.
  // Each carries its own heading in large letters inside its panel.
  const char* const screens[6][2] = {{"winscr", "PLANET WON"},   {"losescr", "COLONY LOST"},
                                     {"statscr", "FINAL SCORES"}, {"cre8plt", "MAKING THE PLANET"},
                                     {"netscr", "NETWORK GAME"},  {"ship", "ON THE SHIP"}};
  const Palette endPal = endScreenPalette();
  for (const auto& entry : screens) {
    const char* screen = entry[0];
    const std::vector<uint8_t> b = endScreenBackground(screen, entry[1]);
    if (!writePalette(file((std::string(screen) + ".pal").c_str()), endPal) ||
        !writeFile(file((std::string(screen) + ".dat").c_str()), b.data(), b.size()))
      return false;
  }
  if (!writeLevelSelectData(file)) return false;
  // Custom game: the arrows (previous, next), the two race buttons, the session button and the
  // Go/Cancel button, over a background with panels for the sessions and the two choices.
  const std::vector<SpriteImage> custom = customButtons();
  const std::vector<uint8_t> customBack = customBackground();
  if (!writeAnimBank(file("ifcustom.anb"), bank(custom)) || !writePalette(file("custom.pal"), pal) ||
      !writeFile(file("custom.dat"), customBack.data(), customBack.size()))
    return false;
  return writeAnimBank(file("iftitle.anb"), bank({titleButton()})) && writePalette(file("titlescr.pal"), pal) &&
         writeFile(file("titlescr.dat"), title.data(), title.size()) &&
         writeFile(file("rocket.dat"), rocket.data(), rocket.size()) &&
         writeAnimBank(file("filescr.anb"), optionsBank()) && writePalette(file("filescr.pal"), pal) &&
         writeFile(file("filescr.dat"), options.data(), options.size()) &&
         writeFile(file("filescr.gla"), gla.data(), gla.size());
}

}  // namespace tools
