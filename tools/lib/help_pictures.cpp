// The help pictures of the information box: one scene per event-help type and one per campaign
// planet for its briefing, drawn from the same pictures as the things on the map.
#include "tools/lib/help_pictures.h"

#include <algorithm>
#include <cstdio>

#include "kal/sim/building.h"
#include "kal/sim/effect.h"
#include "tools/lib/building_data.h"
#include "tools/lib/canvas.h"
#include "tools/lib/creature_data.h"
#include "tools/lib/specialist_data.h"
#include "tools/lib/startup_data.h"

namespace tools {
namespace {

constexpr int kSide = 88;
// Colours of the game palette: greys from 0, sky blues from 32 (light first), browns from 64,
// greens from 96, reds 128-143, oranges 144-159, player 0's blues from 192.
constexpr uint8_t kFrame = 15, kWhite = 31, kBlack = 1, kRed = 136, kYellow = 156, kGreen = 116;

// The picture of frame `frame` of animation `anim` of a bank.
SpriteImage spriteOf(const AnbDescription& d, int anim, int frame = 0) {
  const AnbAnimation& a = d.animations[size_t(anim)];
  return d.sprites[d.elements[d.frames[size_t(a.first + frame)].firstElement].sprite];
}

// Draws a picture with its bottom centre at (x, y), each pixel `scale` pixels wide (a negative
// scale shrinks by that factor), adding `base` to every drawn colour (for the creatures' shades).
void blit(Canvas& c, const SpriteImage& s, int x, int y, int scale, uint8_t base = 0) {
  const int num = scale > 0 ? scale : 1, den = scale < 0 ? -scale : 1;
  const int w = s.width * num / den, h = s.height * num / den;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const uint8_t p = s.pixels[size_t((j * den / num) * s.width + i * den / num)];
      if (p) c.Set(x - w / 2 + i, y - h + j, uint8_t(p + base));
    }
}

// The scene behind every picture: sky above a strip of ground, inside a frame.
Canvas scene(uint8_t ground = 100) {
  Canvas c(kSide, kSide, 0);
  for (int y = 0; y < kSide; ++y) c.Box(0, y, kSide, 1, y < 62 ? uint8_t(34 + y / 6) : uint8_t(ground + (y - 62) / 4));
  return c;
}

void frame(Canvas& c) {
  c.Frame(0, 0, kSide, kSide, kFrame);
  c.Frame(1, 1, kSide - 2, kSide - 2, kFrame);
  c.Frame(2, 2, kSide - 4, kSide - 4, 8);
}

// Creatures are drawn in player 0's colours; a dino at double size is 48 x 36.
void creature(Canvas& c, int species, int x, int y, int scale = 2, int anim = 0, int f = 0) {
  blit(c, spriteOf(creatureDrawnBank(species), anim, f), x, y, scale, 192);
}
void building(Canvas& c, int type, int stage, int x, int y) {
  const SpriteImage s = spriteOf(buildingBankDescription(type), B_SPR_BUILT + stage);
  blit(c, s, x, y, s.width > 70 ? -2 : 1);
}
void specialist(Canvas& c, int cls, int x, int y, int scale = 2, int anim = 8) {
  blit(c, spriteOf(specialistBankDescription(0, cls), anim), x, y, scale);
}
void bars(Canvas& c, const int (&fill)[3]) {
  const uint8_t colours[3] = {kGreen, kYellow, 40};
  for (int k = 0; k < 3; ++k) {
    c.Box(50, 20 + 12 * k, 30, 7, 4);
    c.Box(51, 21 + 12 * k, fill[k], 5, colours[k]);
  }
}

// The building and stage each building event shows, in event order from 1.
constexpr int kBuildingEvents[33][2] = {
    {BCID_MINE, 0},   {BCID_POWERSTATION, 0}, {BCID_POWERSTATION, 1}, {BCID_POWERSTATION, 2}, {BCID_SOLAR, 0},
    {BCID_SOLAR, 1},  {BCID_SOLAR, 2},        {BCID_LAUNCHER, 0},     {BCID_WIND, 0},           {BCID_WIND, 1},
    {BCID_WIND, 2},   {BCID_SAWMILL, 0},      {BCID_SAWMILL, 1},      {BCID_SAWMILL, 2},        {BCID_FARM, 0},
    {BCID_FARM, 1},   {BCID_FARM, 2},         {BCID_OPERATIONS, 0},   {BCID_NUCLEAR, 0},        {BCID_NUCLEAR, 1},
    {BCID_SHIELD, 0}, {BCID_SHIELD, 1},       {BCID_SHIELD, 2},       {BCID_OBSERVATORY, 0},    {BCID_OBSERVATORY, 1},
    {BCID_OBSERVATORY, 2}, {BCID_TURRET, 0},  {BCID_TURRET, 1},       {BCID_TURRET, 2},         {BCID_GOOPVAT, 0},
    {BCID_GENELAB, 0}, {BCID_GENELAB, 1},     {BCID_GENELAB, 2}};

// The scene of event type t (1 to 83).
Canvas eventScene(int t) {
  Canvas c = scene();
  const int ground = 70;
  if (t >= 1 && t <= 33) {
    building(c, kBuildingEvents[t - 1][0], kBuildingEvents[t - 1][1], 44, ground + 8);
  } else if (t >= 34 && t <= 37) {
    specialist(c, t - 34, 44, ground + 4);
  } else if (t >= 38 && t <= 42) {
    creature(c, t - 38, 44, ground + 4);
  } else if (t == 43) {  // which hybrids can be bred: two species and a question
    creature(c, 0, 24, ground, 1);
    creature(c, 2, 64, ground, 1);
    c.Text(38, 30, "+", kWhite, 3);
    c.Text(38, 52, "?", kYellow, 3);
  } else if (t >= 44 && t <= 55) {
    blit(c, spriteOf(plantBankDescription(t - 44), 2), 44, ground + 6, 2);
  } else {
    switch (t) {
      case 56:  // the Ethereal scope: a saucer in the sky
        blit(c, spriteOf(etherealBankDescription(), 8), 44, 40, 2);
        break;
      case 57:  // a monolith
        blit(c, spriteOf(effectBankDescription(), EF_MONOLITH), 44, ground + 6, 1);
        c.Ring(44, 30, 20, 1, kYellow);
        break;
      case 58:
        blit(c, spriteOf(effectBankDescription(), EF_MONOLITH), 60, ground + 6, 1);
        specialist(c, 0, 30, ground + 4, 2, 13);
        c.Text(42, 24, "+", kYellow, 2);
        break;
      case 59:
        blit(c, spriteOf(effectBankDescription(), EF_MONOLITH), 66, ground + 6, 1);
        creature(c, 4, 30, ground + 4);
        c.Text(48, 24, "+", kYellow, 2);
        break;
      case 60:  // a band drawn round three creatures
        creature(c, 1, 26, ground, 1);
        creature(c, 4, 46, ground - 10, 1);
        creature(c, 2, 64, ground + 2, 1);
        for (int x = 10; x < 78; x += 4) c.Box(x, 40, 2, 1, kWhite), c.Box(x, 76, 2, 1, kWhite);
        for (int y = 40; y < 77; y += 4) c.Box(10, y, 1, 2, kWhite), c.Box(77, y, 1, 2, kWhite);
        break;
      case 61:  // help
        c.Disc(44, 40, 24, kYellow);
        c.Text(34, 22, "?", kBlack, 6);
        break;
      case 62: {  // the power graph
        c.Box(10, 14, 68, 50, 2);
        int y0 = 50;
        for (int x = 12; x < 76; ++x) {
          const int y = 40 + ((x * 7) % 13) - (x > 50 ? 14 : 0);
          c.Line(x - 1, y0, x, y, kYellow);
          y0 = y;
        }
        break;
      }
      case 63:  // the goop-o-meter
        c.Box(10, 30, 68, 20, 2);
        c.Box(12, 32, 44, 16, kGreen);
        c.Text(14, 54, "GOOP", kGreen, 2);
        break;
      case 64: specialist(c, 2, 26, ground + 4); bars(c, {20, 26, 10}); break;
      case 65: building(c, BCID_GENELAB, 0, 26, ground + 8); bars(c, {28, 14, 20}); break;
      case 66: creature(c, 3, 26, ground + 4); bars(c, {16, 24, 8}); break;
      case 67:  // eat
        creature(c, 0, 32, ground + 4, 2, 19);
        blit(c, spriteOf(plantBankDescription(0), 2), 70, ground + 4, 1);
        break;
      case 68:  // fight: two creatures face to face
        creature(c, 0, 28, ground + 4, 2, 8, 1);
        blit(c, spriteOf(creatureDrawnBank(1), 8, 1), 62, ground + 4, 2, 208);
        c.Text(40, 20, "!", kYellow, 3);
        break;
      case 69:  // breed: two creatures and a heart
        creature(c, 4, 26, ground + 4, 1);
        creature(c, 4, 62, ground + 4, 1);
        c.Disc(40, 30, 5, kRed);
        c.Disc(48, 30, 5, kRed);
        c.Triangle(35, 32, 53, 32, 44, 44, kRed);
        break;
      case 70:  // bad points: a red meter at its top and a warning
        c.Box(14, 10, 14, 56, 2);
        c.Box(16, 12, 10, 52, kRed);
        c.Triangle(40, 60, 80, 60, 60, 20, kYellow);
        c.Text(57, 34, "!", kBlack, 4);
        break;
      case 71:  // the on/off switch
        c.Disc(44, 40, 22, 4);
        c.Disc(44, 40, 18, kGreen);
        c.Text(33, 34, "ON", kWhite, 3);
        break;
      case 72:  // upgrade: a building and an arrow up
        building(c, BCID_SAWMILL, 1, 34, ground + 8);
        c.Triangle(62, 20, 80, 20, 71, 8, kYellow);
        c.Box(67, 20, 9, 24, kYellow);
        break;
      case 73:  // the bad-o-meter
        c.Box(34, 10, 20, 56, 2);
        c.Box(36, 30, 16, 34, kRed);
        break;
      case 74: {  // the players' bars
        const uint8_t col[4] = {200, 216, 232, 248};
        for (int p = 0; p < 4; ++p) c.Box(16 + 15 * p, 64 - 12 * (p + 1), 10, 12 * (p + 1), col[p]);
        break;
      }
      case 75:  // choosing the team: the rocket and the crew
        blit(c, spriteOf(buildingBankDescription(BCID_LAUNCHER), B_SPR_BUILT), 22, ground + 8, 1);
        for (int k = 0; k < 3; ++k) specialist(c, k, 50 + 13 * k, ground + 4, 1);
        break;
      case 83:  // a new hybrid: two species make a third
        creature(c, 2, 18, 40, 1);
        creature(c, 3, 70, 40, 1);
        c.Line(26, 42, 40, 56, kWhite, 2);
        c.Line(62, 42, 48, 56, kWhite, 2);
        creature(c, 12, 44, ground + 12, 2);
        break;
      default: {  // the Ethereal zones, 76 to 82: a lit ring on the ground round what it scores
        c.Ellipse(44, 64, 38, 14, 40);
        c.Ellipse(44, 64, 34, 11, 100);
        if (t == 76) {
          blit(c, spriteOf(plantBankDescription(3), 2), 28, 70, 1);
          creature(c, 4, 58, 70, 1);
        } else if (t == 82) {
          building(c, BCID_OBSERVATORY, 2, 44, 76);
        } else {
          const int species[5] = {4, 1, 0, 2, 3};  // mule, crab, dino, frog, bird
          creature(c, species[t - 77], 44, 72);
        }
        blit(c, spriteOf(etherealBankDescription(), 0), 44, 22, 2);
        break;
      }
    }
  }
  frame(c);
  return c;
}

// The briefing picture of campaign level n (from 0): the planet in space, the level's number, and
// for the early levels the sign of their goal.
Canvas briefingScene(int n) {
  Canvas c(kSide, kSide, 0);
  for (int k = 0; k < 40; ++k) c.Set((k * 37 + n * 11) % kSide, (k * 53 + n * 7) % kSide, uint8_t(20 + k % 12));
  const uint8_t sea = uint8_t(40 + (n % 4) * 4), land = uint8_t(100 + (n * 5) % 20);
  c.Disc(44, 44, 30, sea);
  for (int k = 0; k < 6; ++k) c.Disc(30 + (k * 17 + n * 13) % 30, 26 + (k * 23 + n * 7) % 36, 5 + (k + n) % 5, land);
  // The shadow on the planet's night side.
  for (int y = 14; y <= 74; ++y)
    for (int x = 14; x <= 74; ++x)
      if ((x - 44) * (x - 44) + (y - 44) * (y - 44) <= 900 && x - y > 18) c.Set(x, y, 2);
  char label[8];
  std::snprintf(label, sizeof label, "%d", n + 1);
  c.Text(6, 6, label, kWhite, 2);
  if (n == 0) {
    const SpriteImage solar = spriteOf(buildingBankDescription(BCID_SOLAR), B_SPR_BUILT);
    for (int k = 0; k < 3; ++k) blit(c, solar, 20 + 24 * k, 84, 1);
  } else if (n <= 4) {
    blit(c, spriteOf(buildingBankDescription(BCID_TURRET), B_SPR_BUILT + 2), 70, 84, 1);
  }
  frame(c);
  return c;
}

std::vector<uint8_t> joined(int count, Canvas (*picture)(int), int first) {
  std::vector<uint8_t> out;
  for (int n = 0; n < count; ++n) {
    const Canvas c = picture(n + first);
    out.insert(out.end(), c.px.begin(), c.px.end());
  }
  return out;
}

}  // namespace

std::vector<uint8_t> eventHelpPictures() { return joined(83, eventScene, 1); }

std::vector<uint8_t> briefingPictures() { return joined(24, briefingScene, 0); }

}  // namespace tools
