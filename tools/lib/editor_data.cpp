// The level editor's placeholder data, drawn in the game palette's colours: greys for the panels,
// the owners' bands for the buttons.
#include "tools/lib/editor_data.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "tools/lib/animbank_writer.h"
#include "tools/lib/canvas.h"
#include "tools/lib/file_writer.h"
#include "tools/lib/startup_data.h"

namespace tools {
namespace {

constexpr int kW = 640, kH = 480;
constexpr int kEditorBankPictures = 43, kDeveloperFlagPicture = 42, kEditorBankAnimations = 51;

SpriteImage box(int w, int h, uint8_t fill, uint8_t border) { return framedBox(w, h, fill, border); }

// A button of the level editor's value rows: a minus (down) or a plus (up), two pixels thick and
// ten long, white on the button's blue.
SpriteImage sign(bool plus) {
  Canvas c(14, 14, 0);
  c.px = box(14, 14, 196, 31).pixels;
  c.Box(2, 6, 10, 2, 31);
  if (plus) c.Box(6, 2, 2, 10, 31);
  return c.Image();
}

// A button with its caption in the 3 x 5 letters, centred, white on the given fill.
SpriteImage captioned(int w, int h, uint8_t fill, const char* caption) {
  Canvas c(w, h, 0);
  c.px = box(w, h, fill, 31).pixels;
  c.Text((w - Canvas::TextWidth(caption)) / 2, (h - 5) / 2, caption, 31);
  return c.Image();
}

// The developer screen's arrows: a solid triangle pointing down or up.
SpriteImage triangle(bool up) {
  Canvas c(14, 14, 0);
  c.px = box(14, 14, 20, 1).pixels;
  for (int row = 0; row < 5; ++row) c.Box(7 - row, up ? 4 + row : 9 - row, 2 * row, 1, up ? 3 : 2);
  return c.Image();
}

// The background with framed panels and the labels of the rows.
struct Background {
  std::vector<uint8_t> px = std::vector<uint8_t>(size_t(kW) * kH, 3);
  std::vector<SpriteImage> glyphs = fontImages(8);

  void panel(int x, int y, int w, int h) {
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx)
        px[size_t(yy * kW + xx)] = (xx == x || yy == y || xx == x + w - 1 || yy == y + h - 1) ? 16 : 6;
  }
  void label(int x, int y, const char* text) {
    for (const char* c = text; *c; ++c) {
      const SpriteImage& g = glyphs[size_t(uint8_t(*c) - 31)];
      for (int gy = 0; gy < g.height; ++gy)
        for (int gx = 0; gx < g.width; ++gx)
          if (g.pixels[size_t(gy * g.width + gx)] == 1 && x + gx < kW && y + gy < kH)
            px[size_t((y + gy) * kW + x + gx)] = 22;
      x += g.width;
    }
  }
};

std::vector<uint8_t> background() {
  Background b;
  b.panel(8, 8, 184, 460);
  b.panel(196, 8, 180, 460);
  b.panel(380, 140, 150, 90);
  b.panel(532, 8, 104, 120);
  b.panel(532, 268, 104, 200);
  struct L { int x, y; const char* t; };
  static const L labels[] = {
      {90, 37, "Class"},     {90, 53, "Orbit"},       {90, 69, "Gravity"},   {90, 101, "Solar"},
      {90, 117, "Temp"},     {90, 133, "Sea level"},  {12, 148, "Computer 1-3"}, {90, 181, "Payment"},
      {90, 197, "Seed"},     {90, 213, "Start alt"},  {90, 229, "Frac dev"},  {90, 245, "Weather"},
      {90, 261, "Tectonics"}, {12, 285, "Biomass"},   {90, 309, "Bad"},       {90, 325, "Gas"},
      {90, 357, "Visit"},    {90, 373, "Bonus"},      {90, 389, "Strictness"}, {52, 405, "Level file"},
      {270, 37, "Goop"},     {270, 53, "Buildings"},  {270, 69, "E points"},  {270, 85, "Rescued"},
      {270, 101, "Creatures"}, {252, 149, "Architect"}, {252, 165, "Farmer"},  {252, 181, "Scientist"},
      {252, 197, "Shepherd"}, {200, 212, "Specialists allowed"}, {200, 294, "Computer players 1-3"},
      {200, 358, "Their start turns"},
      {232, 8, "Victory"},   {560, 22, "Edit"},       {560, 38, "New"},       {540, 118, "Planet view"},
      {384, 131, "Item"},
      {540, 262, "Items"}};
  for (const L& l : labels) b.label(l.x, l.y, l.t);
  return b.px;
}

}  // namespace

// The bank: pictures by index, the animations built on them. The level editor and the computer
// developer screen both load it: the level editor draws pictures 0 to 41 and animations 5 and 21 to
// 24, the developer screen animations 20 (down), 30 (up) and 50 (a flag box).
AnbDescription editorBank() {
  std::vector<SpriteImage> pics(kEditorBankPictures, box(4, 4, 20, 16));
  pics[0] = captioned(30, 14, 200, "NAME");       // the name button
  pics[2] = sign(false);                          // down: minus
  pics[3] = sign(true);                           // up: plus
  pics[5] = box(14, 14, 236, 31);                 // a flag that is set
  pics[6] = captioned(48, 16, 228, "SAVE");       // save the level
  pics[7] = captioned(48, 16, 212, "LOAD");       // load it
  pics[8] = captioned(48, 16, 244, "GENERATE");   // generate the planet
  SpriteImage hollow = box(14, 14, 0, 31);  // a flag that is clear: its border only
  pics[9] = hollow;
  for (int r = 0; r < 4; ++r) pics[size_t(10 + r)] = box(6, 6, uint8_t(196 + 16 * r), 31);  // detail marks
  pics[17] = captioned(48, 16, 172, "PLANET");    // the planet view
  pics[20] = triangle(false);                     // the developer screen's down arrow
  pics[21] = box(10, 10, 236, 236);   // edit mode on
  pics[22] = box(14, 14, 8, 31);      // edit toggle
  pics[30] = triangle(true);                      // the developer screen's up arrow
  pics[32] = box(10, 10, 236, 236);   // new mode on
  pics[33] = box(14, 14, 8, 31);      // new toggle
  static const char* const classes[4] = {"ARCHITECT", "FARMER", "SCIENTIST", "SHEPHERD"};
  for (int c = 0; c < 4; ++c) {
    // A class allowed: its name on its colour; not allowed: the name dimmed in an empty frame.
    pics[size_t(34 + c)] = captioned(44, 14, uint8_t(200 + 16 * c), classes[c]);
    Canvas off(44, 14, 0);
    off.Text((44 - Canvas::TextWidth(classes[c])) / 2, 4, classes[c], 12);
    off.Frame(0, 0, 44, 14, 31);
    pics[size_t(38 + c)] = off.Image();
  }
  pics[kDeveloperFlagPicture] = box(14, 14, 8, 31);  // the developer screen's flag box
  AnbDescription d;
  d.sprites = pics;
  d.transparent = 0;
  auto frame = [&](std::vector<uint16_t> sprites) {
    AnbFrame f;
    f.firstElement = uint16_t(d.elements.size());
    f.numElements = uint8_t(sprites.size());
    f.width = int16_t(2 * pics[sprites[0]].width);
    f.height = int16_t(2 * pics[sprites[0]].height);
    for (uint16_t s : sprites) d.elements.push_back({s, 0, 0, 0, 0});
    d.frames.push_back(f);
    return uint16_t(d.frames.size() - 1);
  };
  // Animations 0 to 50: the picture of the same number, except the flag (5: a first frame of
  // the set and clear pictures, a second of the clear one), the four specialist classes (21 to
  // 24: allowed, then not allowed) and the developer screen's flag box (50); 43 to 49, which
  // nothing draws, show the unused picture 1.
  for (uint16_t a = 0; a < kEditorBankAnimations; ++a) {
    uint16_t first, last;
    if (a == 5) {
      first = frame({5, 9});
      last = frame({9});
    } else if (a >= 21 && a <= 24) {
      first = frame({uint16_t(34 + a - 21)});
      last = frame({uint16_t(38 + a - 21)});
    } else if (a == 50) {
      first = last = frame({uint16_t(kDeveloperFlagPicture)});
    } else {
      first = last = frame({uint16_t(a < kEditorBankPictures ? a : 1)});
    }
    d.animations.push_back({first, last, 0});
  }
  return d;
}

bool writeEditorData(const std::string& folder) {
  std::filesystem::path data;
  if (!makeDataFolder(folder, data)) return false;
  const std::vector<uint8_t> back = background();
  return writeFile((data / "editor.dat").string(), back.data(), back.size()) &&
         writeAnimBank((data / "ifeditor.anb").string(), editorBank());
}

}  // namespace tools
