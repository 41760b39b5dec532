// The side panel's instrument art and the panel bank's animations.
#include "tools/lib/instrument_art.h"

#include "tools/lib/map_art.h"
#include "tools/lib/screens_data.h"
#include "tools/lib/sprite_writer.h"

namespace tools {

namespace {

// Colours of the game palette (greys from 0, browns from 64, greens from 96, reds from 128,
// oranges from 144).
constexpr uint8_t kDark = 3, kGrey = 9, kLight = 24, kWhite = 31, kBrown = 70, kGreen = 120, kRed = 140,
                  kYellow = 156;

struct Pic {
  SpriteImage img;
  Pic(int w, int h, uint8_t fill = 0) {
    img.width = w;
    img.height = h;
    img.pixels.assign(size_t(w) * size_t(h), fill);
  }
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < img.width && y < img.height) img.pixels[size_t(y * img.width + x)] = c;
  }
  void Box(int x, int y, int w, int h, uint8_t c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Set(i, j, c);
  }
  void Frame(int x, int y, int w, int h, uint8_t c) {
    Box(x, y, w, 1, c);
    Box(x, y + h - 1, w, 1, c);
    Box(x, y, 1, h, c);
    Box(x + w - 1, y, 1, h, c);
  }
  // Pixels whose distance squared from (cx, cy), in half pixels, lies in [lo, hi).
  void Disc(double cx, double cy, double lo, double hi, uint8_t c) {
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d >= lo && d < hi) Set(x, y, c);
      }
  }
};

// The goop dot, 19 x 19 about (9, 9): the disc behind the gauge, its glow ring, the corners
// outside the disc that round the square gauge off, and a glint.
void goopDot(std::vector<SpriteImage>& s) {
  Pic disc(19, 19), glow(19, 19), corners(19, 19), glass(19, 19);
  disc.Disc(9, 9, 0, 90, kDark);
  glow.Disc(9, 9, 64, 90, kWhite);
  corners.Disc(9, 9, 90, 1000, kWhite);
  glass.Box(5, 4, 3, 1, kWhite);
  glass.Box(4, 5, 1, 2, kWhite);
  s[69] = disc.img;
  s[70] = glow.img;
  s[71] = corners.img;
  s[72] = glass.img;
}

// The plant gauges of the palette: a seed pip, the wood gauges (brown) and the food gauges
// (green), six heights each, the second set a shade lighter.
void plantGauges(std::vector<SpriteImage>& s) {
  for (int f = 0; f < 2; ++f) {
    Pic pip(3, 3, uint8_t(kYellow + 2 * f));
    s[size_t(77 + f)] = pip.img;
    for (int level = 0; level < 6; ++level) {
      const int h = 4 + 4 * level;
      Pic wood(4, h, uint8_t(kBrown + 4 * f));
      wood.Frame(0, 0, 4, h, uint8_t(kBrown - 4));
      Pic food(4, h, uint8_t(kGreen - 8 + 4 * f));
      food.Frame(0, 0, 4, h, uint8_t(kGreen - 16));
      s[size_t(79 + level + 6 * f)] = wood.img;
      s[size_t(91 + level + 6 * f)] = food.img;
    }
  }
}

enum class Origin { TopLeft, BottomCentre };

// Appends an animation of the given pictures (one frame each, each frame one element per
// picture piece no wider than 255) and returns its index.
uint16_t addAnimation(AnbDescription& d, const std::vector<SpriteImage>& frames, Origin origin, uint8_t delay = 0) {
  const uint16_t first = uint16_t(d.frames.size());
  for (const SpriteImage& pic : frames) {
    AnbFrame f;
    f.firstElement = uint16_t(d.elements.size());
    f.width = int16_t(2 * pic.width);
    f.height = int16_t(2 * pic.height);
    f.delay = delay;
    const int ox = origin == Origin::TopLeft ? 0 : -pic.width / 2;
    const int oy = origin == Origin::TopLeft ? 0 : -pic.height;
    // Sprites are at most 255 pixels wide: a wider picture is cut into pieces side by side.
    for (int x0 = 0; x0 < pic.width; x0 += 200) {
      const int w = pic.width - x0 < 200 ? pic.width - x0 : 200;
      SpriteImage piece;
      piece.width = w;
      piece.height = pic.height;
      for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < w; ++x) piece.pixels.push_back(pic.pixels[size_t(y * pic.width + x0 + x)]);
      d.elements.push_back({uint16_t(d.sprites.size()), int16_t(2 * (ox + x0)), int16_t(2 * oy), 0, 0});
      d.sprites.push_back(piece);
      ++f.numElements;
    }
    d.frames.push_back(f);
  }
  return first;
}

void setAnimation(AnbDescription& d, size_t n, uint16_t first, size_t frames) {
  d.animations[n] = {first, uint16_t(first + frames - 1), 0};
}

std::vector<SpriteImage> staticFrames() {
  std::vector<SpriteImage> out;
  for (int k = 0; k < 4; ++k) {
    Pic noise(35, 35);
    for (int y = 0; y < 35; ++y)
      for (int x = 0; x < 35; ++x) {
        const int v = (x * 7 + y * 13 + x * y + k * 11) % 6;
        if (v < 2) noise.Set(x, y, v == 0 ? kWhite : kLight);
      }
    out.push_back(noise.img);
  }
  return out;
}

SpriteImage errorMark() {
  Pic p(8, 8);
  for (int i = 0; i < 8; ++i) {
    p.Set(i, i, kRed);
    p.Set(7 - i, i, kRed);
    p.Set(i + 1, i, kRed);
    p.Set(6 - i, i, kRed);
  }
  return p.img;
}

// The palette's body: a plate with the arrow buttons at (17, 11) and (17, 23) and four wells
// for the entries from y 51, 32 apart.
SpriteImage paletteBody() {
  Pic p(60, 190, kGrey);
  p.Frame(0, 0, 60, 190, kLight);
  for (int b = 0; b < 2; ++b) {
    const int y = 11 + 12 * b;
    p.Box(17, y, 12, 11, kDark);
    for (int r = 0; r < 4; ++r) {
      const int row = b == 0 ? y + 2 + r : y + 8 - r;  // up, then down
      p.Box(23 - r, row, 2 * r + 1, 1, kWhite);
    }
  }
  for (int r = 0; r < 4; ++r) p.Box(13, 51 + 32 * r - 1, 30, 31, 1);
  return p.img;
}

SpriteImage paletteFront() {
  Pic p(10, 190, kGrey);
  p.Frame(0, 0, 10, 190, kLight);
  p.Box(8, 4, 1, 182, kDark);
  return p.img;
}

std::vector<SpriteImage> groundFrames() {
  const uint8_t colours[4] = {100, 84, 20, 112};  // grass, desert, tundra, swamp
  std::vector<SpriteImage> out;
  for (uint8_t c : colours) {
    Pic p(20, 6);
    p.Disc(9.5, 2.5, 0, 1000, 0);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 20; ++x) {
        const double dx = (x - 9.5) / 10.0, dy = (y - 2.5) / 3.0;
        if (dx * dx + dy * dy <= 1.0) p.Set(x, y, c);
      }
    out.push_back(p.img);
  }
  return out;
}

// The home dish at the bottom of the scope: a bowl with a mast.
SpriteImage scopeBase() {
  Pic p(32, 16);
  for (int x = 4; x < 28; ++x) {
    const int depth = 6 - ((x - 16) * (x - 16)) / 24;
    p.Box(x, 10 - (depth > 0 ? depth : 0), 1, 1, kLight);
  }
  p.Box(15, 6, 2, 10, kLight);
  p.Box(6, 15, 20, 1, kYellow);
  return p.img;
}

// The information box's frame: a double rim in light and dark with bright corners, open inside;
// the game blacks the inside out before drawing it.
SpriteImage requesterFrame() {
  Pic p(304, 132);
  p.Frame(0, 0, 304, 132, kLight);
  p.Frame(1, 1, 302, 130, kWhite);
  p.Frame(2, 2, 300, 128, kLight);
  p.Frame(3, 3, 298, 126, kDark);
  for (int k = 0; k < 10; ++k) {
    p.Box(k, 0, 1, 3, kYellow);
    p.Box(303 - k, 0, 1, 3, kYellow);
    p.Box(k, 129, 1, 3, kYellow);
    p.Box(303 - k, 129, 1, 3, kYellow);
  }
  // The picture's well.
  p.Frame(199, 18, 92, 92, kLight);
  return p.img;
}

}  // namespace

AnbDescription mainPanelBank() {
  std::vector<SpriteImage> sprites = mainPanelSprites();
  if (sprites.size() < 103) sprites.resize(103, sprites.size() > 4 ? sprites[4] : SpriteImage{});
  goopDot(sprites);
  plantGauges(sprites);
  AnbDescription d = simpleAnimBank(sprites);
  const std::vector<SpriteImage> stat = staticFrames();
  setAnimation(d, 2, addAnimation(d, stat, Origin::TopLeft), stat.size());
  setAnimation(d, 3, addAnimation(d, {errorMark()}, Origin::TopLeft), 1);
  setAnimation(d, 6, addAnimation(d, {paletteBody()}, Origin::TopLeft), 1);
  setAnimation(d, 7, addAnimation(d, {paletteFront()}, Origin::TopLeft), 1);
  const std::vector<SpriteImage> ground = groundFrames();
  setAnimation(d, 8, addAnimation(d, ground, Origin::BottomCentre), ground.size());
  setAnimation(d, 9, addAnimation(d, {scopeBase()}, Origin::BottomCentre), 1);
  setAnimation(d, 10, addAnimation(d, {requesterFrame()}, Origin::TopLeft), 1);
  return d;
}

void addWavingFlag(AnbDescription& d) {
  if (d.animations.size() <= 10) return;
  constexpr int kFrames = 8;
  std::vector<SpriteImage> frames;
  for (int k = 0; k < kFrames; ++k) frames.push_back(targetFlagPicture(k, kFrames));
  setAnimation(d, 10, addAnimation(d, frames, Origin::BottomCentre, 1), frames.size());
}

}  // namespace tools
