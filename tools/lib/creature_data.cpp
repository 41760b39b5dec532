#include "tools/lib/creature_data.h"

#include <filesystem>
#include <functional>

#include "tools/lib/canvas.h"

namespace tools {

namespace {

// The species' genes (dominant, recessive) in the gene table's order: the pure ones, then the
// hybrids whose dominant gene comes first in the base order, then the others.
constexpr int kGenes[25][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 1}, {0, 2}, {0, 3}, {0, 4},
                               {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}, {1, 0}, {2, 0}, {2, 1},
                               {3, 0}, {3, 1}, {3, 2}, {4, 0}, {4, 1}, {4, 2}, {4, 3}};
const int* genesOf(int species) { return kGenes[species % 25]; }

SpriteImage box(int w, int h, uint8_t shade) {
  SpriteImage p;
  p.width = w;
  p.height = h;
  p.pixels.assign(size_t(w * h), shade);
  return p;
}

AnbDescription bank(int animations, int frames, uint8_t shade, uint8_t delay, int pingPongFrom) {
  AnbDescription d;
  d.sprites.push_back(box(1, 1, 1));  // sprite 0 is never drawn in a nibble bank
  d.sprites.push_back(box(16, 12, shade));
  d.elements.push_back(AnbElement{1, -16, -24, 0, 0});
  for (int a = 0; a < animations; ++a) {
    for (int f = 0; f < frames; ++f) d.frames.push_back(AnbFrame{0, 1, 32, 24, 0, delay, 0});
    AnbAnimation an;
    an.first = uint16_t(a * frames);
    an.last = uint16_t(a * frames + frames - 1);
    an.flags = uint8_t(a >= pingPongFrom ? 1 : 0);
    d.animations.push_back(an);
  }
  return d;
}

}  // namespace

std::string creatureBankName(int species) {
  static const char* const base[] = {"dino", "crab", "frog", "bird", "mule"};
  const int* g = genesOf(species);
  return species < 5 ? std::string(base[species]) : std::string(base[g[0]]) + base[g[1]];
}

AnbDescription creatureBankDescription(int frames, uint8_t shade, uint8_t delay) {
  return bank(kCreatureAnimations, frames, uint8_t(shade & 15), delay, 23);
}

AnbDescription bonesBankDescription() { return bank(kBonesAnimations, 2, 7, 0, kBonesAnimations); }

namespace {

// The creature pictures are shade indices: 0 clear, 2 the outline, 5 to 9 the body's dark and
// middle shades, 12 the belly, 15 the eyes. A picture is 24 x 18 with the feet on the bottom row,
// the creature facing right.
constexpr int kCw = 24, kCh = 18;
constexpr uint8_t kEdge = 2, kDark = 6, kBody = 9, kLight = 12, kEye = 15;

// The poses the animations show.
enum Pose { kWalk, kAttack, kStun, kDie, kBones, kEat };

Pose poseOf(int animation) {
  if (animation < 8) return kWalk;
  if (animation < 16) return kAttack;
  if (animation == 16) return kStun;
  if (animation == 17) return kDie;
  if (animation == 18) return kBones;
  if (animation == 19) return kEat;
  return animation >= 23 ? kAttack : kWalk;
}

// The base species' body: its shape, with legs, wings or claws at the step of the walk.
void drawBody(Canvas& c, int base, int step, int lift) {
  const int s = step & 3, swing = (s == 1) ? 3 : (s == 3) ? -3 : 0, y = -lift;
  switch (base) {
    case 0:  // dino: a heavy body on two legs, a long tail and a head held high
      c.Line(2, 13 + y, 8, 10 + y, kBody, 3);
      c.Ellipse(11, 10 + y, 6, 4, kBody);
      c.Line(15, 8 + y, 18, 4 + y, kBody, 3);
      c.Box(17, 2 + y, 6, 4, kBody);
      c.Box(20, 5 + y, 3, 1, kDark);  // the jaw
      c.Set(19, 3 + y, kEye);
      c.Line(9, 13 + y, 9 + swing, 17, kDark, 2);
      c.Line(13, 13 + y, 13 - swing, 17, kDark, 2);
      c.Line(13, 11 + y, 16, 12 + y, kDark);  // a small arm
      break;
    case 1:  // crab: a wide flat shell, two raised claws, short legs
      c.Ellipse(12, 12 + y, 8, 3, kBody);
      c.Box(6, 10 + y, 12, 1, kLight);
      for (int k = 0; k < 3; ++k) {
        const int d = (k + s) & 1;
        c.Line(6 + 2 * k, 14 + y, 4 + 2 * k - d, 17, kDark);
        c.Line(14 + 2 * k, 14 + y, 16 + 2 * k + d, 17, kDark);
      }
      c.Line(5, 10 + y, 3, 6 + y - (s & 1), kDark, 2);
      c.Disc(3, 5 + y - (s & 1), 2, kBody);
      c.Line(19, 10 + y, 21, 6 + y - ((s + 1) & 1), kDark, 2);
      c.Disc(21, 5 + y - ((s + 1) & 1), 2, kBody);
      c.Set(10, 8 + y, kEye);
      c.Set(14, 8 + y, kEye);
      break;
    case 2:  // frog: a squat body, a wide head with bulging eyes, folded hind legs
      c.Ellipse(10, 12 + y, 7, 4, kBody);
      c.Ellipse(17, 10 + y, 4, 3, kBody);
      c.Disc(16, 7 + y, 2, kBody);
      c.Disc(19, 7 + y, 2, kBody);
      c.Set(16, 6 + y, kEye);
      c.Set(19, 6 + y, kEye);
      c.Box(15, 12 + y, 6, 1, kDark);  // the wide mouth
      c.Ellipse(5, 14 + y, 3, 2, kDark);  // the hind leg
      c.Line(4, 16, 1 - swing, 17, kDark, 2);
      c.Line(14, 15 + y, 15, 17, kDark, 2);
      c.Ellipse(10, 14 + y, 5, 1, kLight);
      break;
    case 3:  // bird: a small body, a beak, thin legs and flapping wings
      c.Ellipse(10, 9 + y, 5, 3, kBody);
      c.Line(5, 8 + y, 1, 6 + y, kBody, 2);  // the tail
      c.Disc(16, 6 + y, 2, kBody);
      c.Line(18, 6 + y, 22, 7 + y, kLight, 2);  // the beak
      c.Set(16, 5 + y, kEye);
      if (s == 1 || s == 2) c.Triangle(7, 8 + y, 13, 8 + y, 9, 1 + y, kDark);  // wing up
      else c.Triangle(7, 9 + y, 13, 9 + y, 9, 15 + y, kDark);                  // wing down
      c.Line(9, 12 + y, 9 + swing, 17, kEdge);
      c.Line(11, 12 + y, 11 - swing, 17, kEdge);
      break;
    default:  // mule: a long body on four legs, a long head and tall ears
      c.Ellipse(10, 9 + y, 7, 3, kBody);
      c.Line(15, 8 + y, 18, 4 + y, kBody, 3);
      c.Box(17, 3 + y, 6, 3, kBody);
      c.Line(18, 3 + y, 17, 0 + y, kDark);  // the ears
      c.Line(20, 3 + y, 20, 0 + y, kDark);
      c.Set(20, 4 + y, kEye);
      c.Line(2, 8 + y, 1, 13 + y, kDark);  // the tail
      for (int k = 0; k < 4; ++k) {
        const int x = 5 + 3 * k + (k > 1 ? 1 : 0), d = ((k & 1) ? swing : -swing);
        c.Line(x, 11 + y, x + d, 17, kDark, 2);
      }
      c.Box(5, 11 + y, 11, 1, kLight);
      break;
  }
}

// The mark a hybrid's second gene leaves on the body.
void drawMark(Canvas& c, int recessive, int lift) {
  const int y = -lift;
  switch (recessive) {
    case 0:  // dino: spikes along the back
      for (int x = 6; x <= 15; x += 3) c.Triangle(x - 1, 7 + y, x + 1, 7 + y, x, 3 + y, kLight);
      break;
    case 1:  // crab: a claw held up at the front
      c.Line(17, 11 + y, 22, 9 + y, kDark, 2);
      c.Disc(22, 9 + y, 1, kLight);
      break;
    case 2:  // frog: spots
      for (int x = 6; x <= 15; x += 3) c.Set(x, 9 + y + (x & 1), kLight), c.Set(x + 1, 9 + y + (x & 1), kLight);
      break;
    case 3:  // bird: a small wing on the back
      c.Triangle(8, 7 + y, 13, 7 + y, 9, 2 + y, kLight);
      break;
    default:  // mule: stripes
      for (int x = 7; x <= 15; x += 3) c.Line(x, 7 + y, x, 11 + y, kDark);
      break;
  }
}

SpriteImage creaturePicture(int species, Pose pose, int frame) {
  const int d = genesOf(species)[0], r = genesOf(species)[1];
  Canvas c(kCw, kCh, 0);
  const int lift = pose == kWalk && d == 2 ? (frame == 1 || frame == 2 ? 2 : 0) : 0;  // frogs hop
  if (pose == kBones) {
    // A skeleton: the body's shape drawn thin and pale, with ribs.
    Canvas full(kCw, kCh, 0);
    drawBody(full, d, 0, 0);
    for (int y = 0; y < kCh; ++y)
      for (int x = 0; x < kCw; ++x)
        if (full.Get(x, y) && ((x + y) % 3 == 0 || !full.Get(x - 1, y) || !full.Get(x, y - 1))) c.Set(x, y, kLight);
  } else {
    drawBody(c, d, frame, lift);
    if (r != d) drawMark(c, r, lift);
    if (pose == kAttack && (frame & 1)) c.Triangle(20, 8, 23, 6, 23, 10, kEye);  // a bite or a blow
    if (pose == kEat) c.Box(18, 15, 5, 2, kLight);                             // the food
    c.Outline(kEdge);
    if (pose == kStun)
      for (int k = 0; k < 3; ++k) c.Set(6 + 5 * k + (frame & 1), 1 + (k & 1), kEye);  // stars
    if (pose == kDie) {
      c.Flip();  // on its back, sinking as it dies
      for (int k = 0; k < frame && k < 4; ++k) c.Box(0, k, kCw, 1, 0);
    }
  }
  return c.Image();
}

// A bank of real pictures with the plain bank's animations, frames, delays and ping-pong.
AnbDescription drawnBank(int animations, int frames, uint8_t delay, int pingPongFrom,
                         const std::function<SpriteImage(int, int)>& picture) {
  AnbDescription d;
  d.sprites.push_back(box(1, 1, 1));  // sprite 0 is never drawn in a nibble bank
  for (int a = 0; a < animations; ++a) {
    const uint16_t first = uint16_t(d.frames.size());
    for (int f = 0; f < frames; ++f) {
      const SpriteImage img = picture(a, f);
      d.elements.push_back(AnbElement{uint16_t(d.sprites.size()), int16_t(-img.width), int16_t(-2 * img.height), 0, 0});
      d.sprites.push_back(img);
      d.frames.push_back(AnbFrame{uint16_t(d.elements.size() - 1), 1, int16_t(2 * img.width), int16_t(2 * img.height), 0,
                                  delay, 0});
    }
    d.animations.push_back(AnbAnimation{first, uint16_t(first + frames - 1), uint8_t(a >= pingPongFrom ? 1 : 0)});
  }
  return d;
}

}  // namespace

AnbDescription creatureDrawnBank(int species) {
  return drawnBank(kCreatureAnimations, 4, 1, 23,
                   [species](int a, int f) { return creaturePicture(species, poseOf(a), f); });
}

AnbDescription bonesDrawnBank() {
  return drawnBank(kBonesAnimations, 2, 0, kBonesAnimations, [](int a, int f) {
    SpriteImage img = creaturePicture(a, kBones, 0);
    if (f == 1)  // dry bones: fewer and paler
      for (size_t i = 0; i < img.pixels.size(); ++i)
        if (img.pixels[i] && i % 2) img.pixels[i] = 0;
    return img;
  });
}

bool writePlainCreatureBanks(const std::string& folder) {
  const std::filesystem::path dir = std::filesystem::path(folder) / "data" / "creature";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (int s = 0; s < 25; ++s)
    if (!writeAnimBank((dir / (creatureBankName(s) + ".anb")).string(), creatureBankDescription(4, uint8_t(2 + s % 12), 1)))
      return false;
  return writeAnimBank((dir / "bones.anb").string(), bonesBankDescription());
}

bool writeCreatureBanks(const std::string& folder) {
  const std::filesystem::path dir = std::filesystem::path(folder) / "data" / "creature";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (int s = 0; s < 25; ++s)
    if (!writeAnimBank((dir / (creatureBankName(s) + ".anb")).string(), creatureDrawnBank(s))) return false;
  return writeAnimBank((dir / "bones.anb").string(), bonesDrawnBank());
}

}  // namespace tools
