#include "tools/lib/building_data.h"

#include <filesystem>
#include <functional>

#include "kal/state/kalgame.h"
#include "kal/sim/building.h"
#include "kal/sim/effect.h"
#include "kal/sim/ethereal.h"
#include "tools/lib/building_art.h"
#include "tools/lib/canvas.h"
#include "tools/lib/map_art.h"

namespace tools {

namespace {

AnbDescription drawnBank(const std::vector<int>& counts, const std::function<SpriteImage(int, int)>& picture) {
  AnbDescription d;
  for (size_t a = 0; a < counts.size(); ++a) {
    const uint16_t first = uint16_t(d.frames.size());
    for (int f = 0; f < counts[a]; ++f) {
      const SpriteImage img = picture(int(a), f);
      const uint16_t s = uint16_t(d.sprites.size());
      d.sprites.push_back(img);
      d.elements.push_back(AnbElement{s, int16_t(-img.width), int16_t(-2 * img.height), 0, 0});
      d.frames.push_back(AnbFrame{uint16_t(d.elements.size() - 1), 1, int16_t(2 * img.width),
                                  int16_t(2 * img.height), 0, 0, 0});
    }
    d.animations.push_back(AnbAnimation{first, uint16_t(first + counts[a] - 1), 0});
  }
  return d;
}

// File names of the building banks, by building type.
const char* const kBankOfType[MAX_BUILDINGTYPES] = {"BGENE", "BTURR", "BSAWM", "BPOWE", "BFARM", "BLAUN", "BSOLA",
                                                    "BOBSE", "BWIND", "BNUKE", "BOPER", "BMINE", "BSHIE", "BVAT"};

// Palette colours the pictures use: greys from 0 (white 31), browns from 64, greens from 96, reds
// 128-143, oranges and creams 144-159, purples from 160, sky blues from 32 (light first) and the
// owner's band 192-207, which the game recolours to the owner's colours.
constexpr uint8_t kWhite = 31, kBlack = 1, kRed = 136, kYellow = 156, kOrange = 146, kGreen = 116,
                  kBrown = 78, kDarkBrown = 70, kPurple = 176, kCyan = 36;

// The shape of an isometric block on a footprint of `size` tiles: the picture's width, the
// diamond's centre line and half-height, the height of the walls.
struct Block {
  int w, cx, cy, half, wall;
};

// Draws the block's walls and top: the left wall darker than the right, the top in `top`.
void drawBlock(Canvas& c, const Block& b, uint8_t left, uint8_t right, uint8_t top) {
  const int l = 0, r = b.w - 1, y = b.cy, dh = b.half, h = b.wall;
  c.Triangle(l, y, b.cx, y + dh, b.cx, y + dh - h, left);
  c.Triangle(l, y, l, y - h, b.cx, y + dh - h, left);
  c.Triangle(r, y, b.cx, y + dh, b.cx, y + dh - h, right);
  c.Triangle(r, y, r, y - h, b.cx, y + dh - h, right);
  c.Triangle(l, y - h, r, y - h, b.cx, y - h - dh, top);
  c.Triangle(l, y - h, r, y - h, b.cx, y - h + dh, top);
}

// The block's edges only: the scaffolding of a building going up.
void drawScaffold(Canvas& c, const Block& b, uint8_t colour) {
  const int l = 0, r = b.w - 1, y = b.cy, dh = b.half, h = b.wall;
  for (int k = 0; k <= h; k += h / 2 > 0 ? h / 2 : 1) {
    c.Line(l, y - k, b.cx, y + dh - k, colour);
    c.Line(b.cx, y + dh - k, r, y - k, colour);
  }
  c.Line(l, y - h, b.cx, y - h - dh, colour);
  c.Line(b.cx, y - h - dh, r, y - h, colour);
  c.Line(l, y, l, y - h, colour);
  c.Line(r, y, r, y - h, colour);
  c.Line(b.cx, y + dh, b.cx, y + dh - h, colour);
  c.Line(l, y, b.cx, y + dh - h, colour);  // cross braces
  c.Line(b.cx, y + dh, r, y - h, colour);
}

SpriteImage buildingPicture(int type, int row, int frame) {
  const int size = foundationSizes[type];
  if (row == B_SPR_CONTENTS) {
    // The wood pile: one log more a frame.
    Canvas c(24, 12, 0);
    for (int k = 0; k < frame; ++k) c.Line(2 + 3 * k, 10 - 2 * (k & 1), 14 + 3 * k, 6 - 2 * (k & 1), kBrown, 3);
    c.Outline(kDarkBrown);
    return c.Image();
  }
  const int stage = row == B_SPR_FRAMEWORK || row == B_SPR_BUSTED ? frame : row - B_SPR_BUILT;
  Block b;
  b.w = 32 * size;
  b.half = 8 * size;
  b.wall = 6 + 4 * size + 5 * stage;
  const int above = 34 + 6 * size;  // room for the mark
  Canvas c(b.w, b.half * 2 + b.wall + above, 0);
  b.cx = b.w / 2;
  b.cy = c.h - 1 - b.half;
  if (row == B_SPR_FRAMEWORK) {
    drawScaffold(c, b, kBrown);
    return c.Image();
  }
  if (row == B_SPR_BUSTED) {
    // A wreck: the walls broken off at different heights, rubble and smoke, no mark.
    drawBlock(c, b, 6, 10, 4);
    for (int x = 0; x < b.w; ++x) {
      const int cut = ((x * 7) % 11) + ((x * 3) % 5) + 2;
      for (int y = 0; y < c.h - 1 - b.half - b.wall + cut && y < c.h; ++y) c.Set(x, y, 0);
    }
    for (int k = 0; k < 2 + size * 2; ++k) c.Disc((k * 37) % b.w, c.h - 3 - (k * 5) % b.half, 2, 8);
    c.Disc(b.cx + 3, c.h - b.half - b.wall - 4, 3, 4);
    c.Disc(b.cx - 2, c.h - b.half - b.wall - 9, 2, 6);
    return c.Image();
  }
  // Built: the type as what it is, at its stage and work frame.
  return builtBuildingPicture(type, size, stage, frame, buildingAnimFrames[type]);
}

// An effect's picture: a shape and colour for its kind, growing, turning or fading with the frame.
SpriteImage effectPicture(int type, int f, int frames) {
  const int t = frames > 1 ? f * 8 / (frames - 1) : 8;  // 0 to 8 over the animation
  if (type <= EF_EXPLOSION_6 || type == EF_DEMO_EXPLOSION || type == EF_BOLT_BLAST) {
    // A fireball that grows, then breaks up.
    const int n = 6 + 2 * (type % 6);
    Canvas c(2 * n + 2, 2 * n + 2, 0);
    const int r = 2 + t * (n - 2) / 8;
    c.Disc(n, n, r, t < 6 ? kYellow : kOrange);
    c.Disc(n, n, r * 2 / 3, t < 4 ? kWhite : kRed);
    if (t >= 6)
      for (int k = 0; k < 12; ++k) c.Set((k * 5) % (2 * n), (k * 7) % (2 * n), 0);
    return c.Image();
  }
  Canvas c(12, 12, 0);
  switch (type) {
    case EF_FIRE: case EF_NAPALM:  // a fire burning on the ground
      return flamePicture(f, frames, 1);
    case EF_FLAME_BREATH: case EF_FIRE_SPIT:  // a small flame in flight
      return flamePicture(f, frames, 0);
    case EF_SMOKE: case EF_TURBO: case EF_POD:  // a puff of grey smoke
      c.Disc(6, 6, 2 + t / 3, uint8_t(10 + t));
      break;
    case EF_RADIATION:  // a green glow
      c.Disc(6, 6, 3 + (f & 1), 120);
      c.Disc(6, 6, 1, kYellow);
      break;
    case EF_TELEPORT: case EF_BUBBLE: case EF_RIPPLE: case EF_SPLASH: case EF_SHIELDHITARC: case EF_SHIELDFLICKER:
      c.Ring(6, 6, 2 + t / 2, 1, kCyan);  // rings spreading
      break;
    case EF_LASER: case EF_LASER_TAIL: case EF_GUNSHOT1: case EF_GUNSHOT2: case EF_GUNSHOT3: case EF_GUNSHOT4:
      c.Line(1, 6, 10, 6, kRed, 2);  // a red beam
      c.Line(3, 6, 8, 6, kWhite);
      break;
    case EF_TURRET_SHOT_1: case EF_TURRET_SHOT_2: case EF_TURRET_SHOT_3: case EF_GRENADE:
      c.Disc(6, 6, 2 + (type - EF_TURRET_SHOT_1 + 3) % 3, kYellow);  // a glowing ball
      c.Set(6, 6, kWhite);
      break;
    case EF_STUN: case EF_STASISSHOT1: case EF_STASISSHOT2: case EF_STASISSHOT3:
      c.Disc(6, 6, 3, 44);  // a blue stasis ball
      c.Ring(6, 6, 5, 1, kWhite);
      break;
    case EF_BOLT: case EF_SPARK:  // a yellow zigzag
      c.Line(3, 0, 7, 5, kYellow);
      c.Line(7, 5, 4, 7, kYellow);
      c.Line(4, 7, 8, 11, kYellow);
      break;
    case EF_CHOP: case EF_TIMBER: case EF_DRAGWOODDISK: case EF_DRAGTREE: case EF_FREEDRAGTREE:
      c.Line(1, 8 - (f & 1) * 2, 10, 4 + (f & 1) * 2, kBrown, 3);  // wood
      break;
    case EF_BLOOD: case EF_SPIT: case EF_SPIT_HIT:
      for (int k = 0; k < 5; ++k) c.Disc(2 + (k * 3 + f) % 8, 2 + (k * 5 + f) % 8, 1, type == EF_BLOOD ? kRed : kGreen);
      break;
    case EF_ETHEREAL: case EF_SPARKLE: case EF_GOODSPARKLE: case EF_BADSPARKLE: case EF_ETHEREAL_LEAVE:
      // A twinkle in the owner's colours (recoloured) or purple.
      c.Line(6, 1 + (f & 1), 6, 10 - (f & 1), type == EF_ETHEREAL ? kPurple : 204);
      c.Line(1 + (f & 1), 6, 10 - (f & 1), 6, type == EF_ETHEREAL ? kPurple : 204);
      c.Set(6, 6, kWhite);
      break;
    case EF_MONOLITH: {  // a tall black stone
      Canvas m(10, 40, 0);
      m.Box(1, 2, 8, 38, kBlack);
      m.Box(2, 0, 6, 2, kBlack);
      m.Line(3, 4, 3, 36, 8);
      return m.Image();
    }
    case EF_ZONEMARKER: {  // a zone's banner: a ring with a star, drawn in the zone's colours
      Canvas z(16, 16, 0);
      z.Ring(8, 8, 7, 2, 200);
      z.Line(8, 3, 8, 13, 206);
      z.Line(3, 8, 13, 8, 206);
      return z.Image();
    }
    case EF_METEOR: case EF_CHUNK_1: case EF_CHUNK_2: case EF_CHUNK_3: case EF_CHUNK_4: case EF_SHARD_1:
    case EF_SHARD_2: case EF_SHARD_3: case EF_DEBRIS_1: case EF_DEBRIS_2: case EF_DEBRIS_3: case EF_DEBRIS_4:
    case EF_DEBRIS_5:
      c.Triangle(2, 9, 9, 7 - (f & 1) * 3, 5, 2 + (f & 1), type == EF_METEOR ? kOrange : 12);  // a tumbling chunk
      break;
    case EF_SMUGGLER:
      return rocketPicture(f, frames);
    case EF_DEMO_CHARGE: case EF_PELLETPOOF:
      c.Box(3, 4, 6, 6, kRed);
      c.Set(6, 2 + (f & 1), kYellow);
      break;
    case EF_DEADSPECIALIST:
      c.Box(1, 8, 10, 3, 8);
      break;
    default:  // anything else: a small white spark
      c.Disc(6, 6, 1 + (f & 1), kWhite);
      break;
  }
  return c.Image();
}

// The Ethereals: the probe, a small bright orb with a tail showing its heading, and the saucer, a
// grey disc with a glass dome and lights running round its rim.
SpriteImage etherealPicture(int row, int f) {
  if (row < 8) {
    Canvas c(14, 14, 0);
    const int dx[8] = {0, 4, 6, 4, 0, -4, -6, -4}, dy[8] = {-6, -4, 0, 4, 6, 4, 0, -4};
    c.Line(7, 7, 7 - dx[row], 7 - dy[row], kPurple, 2);
    c.Disc(7, 7, 3, 184);
    c.Set(7, 7, f & 1 ? kYellow : kWhite);  // the orb's core flickers
    return c.Image();
  }
  return saucerPicture(f);
}

}  // namespace

AnbDescription buildingBankDescription(int type) {
  const int work = buildingAnimFrames[type];
  return drawnBank({3, work, work, work, 3, 4}, [type](int a, int f) { return buildingPicture(type, a, f); });
}

AnbDescription effectBankDescription() {
  std::vector<int> counts;
  for (int t = 0; t < MAX_EFFECT_TYPES; ++t) counts.push_back(effectAnimFrames[t]);
  AnbDescription d = drawnBank(counts, [](int a, int f) { return effectPicture(a, f, effectAnimFrames[a]); });
  // The rocket stands on its fins, its exhaust hanging below the point it stands on.
  const AnbAnimation& rocket = d.animations[EF_SMUGGLER];
  for (int f = rocket.first; f <= rocket.last; ++f) {
    AnbElement& e = d.elements[d.frames[size_t(f)].firstElement];
    e.y = int16_t(e.y + 2 * kRocketFlameRows);
  }
  return d;
}

AnbDescription etherealBankDescription() {
  return drawnBank(std::vector<int>(ETHEREAL_SAUCER_ROW + 1, ETHEREAL_FRAMES),
                   [](int a, int f) { return etherealPicture(a, f); });
}

bool writeBaseAndEffectBanks(const std::string& folder) {
  const std::filesystem::path data = std::filesystem::path(folder) / "data";
  std::error_code ec;
  std::filesystem::create_directories(data / "building", ec);
  for (int t = 0; t < MAX_BUILDINGTYPES; ++t)
    if (!writeAnimBank((data / "building" / (std::string(kBankOfType[t]) + ".ANB")).string(), buildingBankDescription(t)))
      return false;
  return writeAnimBank((data / "eff.anb").string(), effectBankDescription()) &&
         writeAnimBank((data / "ethereal.anb").string(), etherealBankDescription());
}

}  // namespace tools
