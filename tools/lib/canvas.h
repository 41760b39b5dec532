// A picture of palette indices to draw into, with the few shapes the generator's pictures are
// made of and a 3 x 5 pixel alphabet for labels.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/lib/sprite_writer.h"

namespace tools {

// A glyph of the label alphabet: five rows of three bits, the high bit leftmost.
struct Glyph {
  char c;
  uint8_t rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'?', {6, 1, 2, 0, 2}}, {'^', {2, 5, 0, 0, 0}},
    {'+', {0, 2, 7, 2, 0}}, {'-', {0, 0, 7, 0, 0}}, {'/', {1, 1, 2, 4, 4}}, {'!', {2, 2, 2, 0, 2}},
    {'.', {0, 0, 0, 0, 2}}, {':', {0, 2, 0, 2, 0}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}},
    {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
};

struct Canvas {
  int w, h;
  std::vector<uint8_t> px;
  Canvas(int width, int height, uint8_t fill) : w(width), h(height), px(size_t(width) * size_t(height), fill) {}
  uint8_t Get(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? px[size_t(y * w + x)] : 0; }
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y * w + x)] = c;
  }
  void Box(int x, int y, int bw, int bh, uint8_t c) {
    for (int j = y; j < y + bh; ++j)
      for (int i = x; i < x + bw; ++i) Set(i, j, c);
  }
  void Frame(int x, int y, int bw, int bh, uint8_t c) {
    for (int i = x; i < x + bw; ++i) {
      Set(i, y, c);
      Set(i, y + bh - 1, c);
    }
    for (int j = y; j < y + bh; ++j) {
      Set(x, j, c);
      Set(x + bw - 1, j, c);
    }
  }
  // A sunken well: dark inside, a dark edge above and left, a light edge below and right.
  void Well(int x, int y, int bw, int bh, uint8_t inside) {
    Box(x, y, bw, bh, inside);
    for (int i = x - 1; i <= x + bw; ++i) {
      Set(i, y - 1, 2);
      Set(i, y + bh, 20);
    }
    for (int j = y - 1; j <= y + bh; ++j) {
      Set(x - 1, j, 2);
      Set(x + bw, j, 20);
    }
  }
  // Text in the label alphabet (upper case; other characters leave a gap), `scale` pixels a dot.
  void Text(int x, int y, const char* text, uint8_t c, int scale = 1) {
    for (; *text; ++text, x += 4 * scale)
      for (const Glyph& g : kGlyphs)
        if (g.c == *text)
          for (int r = 0; r < 5; ++r)
            for (int b = 0; b < 3; ++b)
              if (g.rows[r] & (4 >> b)) Box(x + b * scale, y + r * scale, scale, scale, c);
  }
  static int TextWidth(const char* text, int scale = 1) {
    int n = 0;
    for (; *text; ++text) ++n;
    return n ? (4 * n - 1) * scale : 0;
  }
  void Ring(int cx, int cy, int radius, int thick, uint8_t c) {
    for (int y = cy - radius; y <= cy + radius; ++y)
      for (int x = cx - radius; x <= cx + radius; ++x) {
        const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d2 <= radius * radius && d2 > (radius - thick) * (radius - thick)) Set(x, y, c);
      }
  }
  void Disc(int cx, int cy, int radius, uint8_t c) { Ellipse(cx, cy, radius, radius, c); }
  // A filled ellipse with half-axes rx and ry about (cx, cy).
  void Ellipse(int cx, int cy, int rx, int ry, uint8_t c) {
    if (rx < 0 || ry < 0) return;
    for (int y = cy - ry; y <= cy + ry; ++y)
      for (int x = cx - rx; x <= cx + rx; ++x) {
        const long dx = x - cx, dy = y - cy;
        if (dx * dx * (ry * ry + 1) + dy * dy * (rx * rx + 1) <= long(rx * rx + 1) * (ry * ry + 1)) Set(x, y, c);
      }
  }
  // A line `thick` pixels wide from (x0, y0) to (x1, y1).
  void Line(int x0, int y0, int x1, int y1, uint8_t c, int thick = 1) {
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0), n = dx > dy ? dx : dy;
    for (int i = 0; i <= n; ++i) {
      const int x = n ? x0 + (x1 - x0) * i / n : x0, y = n ? y0 + (y1 - y0) * i / n : y0;
      Box(x - (thick - 1) / 2, y - (thick - 1) / 2, thick, thick, c);
    }
  }
  // A filled triangle.
  void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint8_t c) {
    const int minY = std::min(y0, std::min(y1, y2)), maxY = std::max(y0, std::max(y1, y2));
    const int minX = std::min(x0, std::min(x1, x2)), maxX = std::max(x0, std::max(x1, x2));
    for (int y = minY; y <= maxY; ++y)
      for (int x = minX; x <= maxX; ++x) {
        const long a = long(x1 - x0) * (y - y0) - long(y1 - y0) * (x - x0);
        const long b = long(x2 - x1) * (y - y1) - long(y2 - y1) * (x - x1);
        const long d = long(x0 - x2) * (y - y2) - long(y0 - y2) * (x - x2);
        if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) Set(x, y, c);
      }
  }
  // Every clear pixel (colour 0) beside a drawn one becomes c: an outline around the drawing.
  void Outline(uint8_t c) {
    std::vector<uint8_t> out = px;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (Get(x, y) == 0 && ((x > 0 && Get(x - 1, y) && Get(x - 1, y) != c) ||
                               (x + 1 < w && Get(x + 1, y) && Get(x + 1, y) != c) ||
                               (y > 0 && Get(x, y - 1) && Get(x, y - 1) != c) ||
                               (y + 1 < h && Get(x, y + 1) && Get(x, y + 1) != c)))
          out[size_t(y * w + x)] = c;
    px = out;
  }
  // The picture turned left to right or upside down.
  void Mirror() {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w / 2; ++x) std::swap(px[size_t(y * w + x)], px[size_t(y * w + w - 1 - x)]);
  }
  void Flip() {
    for (int y = 0; y < h / 2; ++y)
      for (int x = 0; x < w; ++x) std::swap(px[size_t(y * w + x)], px[size_t((h - 1 - y) * w + x)]);
  }
  SpriteImage Image() const {
    SpriteImage s;
    s.width = w;
    s.height = h;
    s.pixels = px;
    return s;
  }
};

}  // namespace tools
