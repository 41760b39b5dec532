// Placeholder specialist names and anim banks.
#include "tools/lib/specialist_data.h"

#include <cstdio>
#include <filesystem>

#include "tools/lib/animbank_writer.h"
#include "tools/lib/canvas.h"
#include "tools/lib/file_writer.h"
#include "tools/lib/startup_data.h"

namespace tools {

namespace {

// Two syllables a name, a first and a second list per race.
const char* const kFirst[4][8] = {
    {"Al", "Be", "Cor", "Da", "El", "Fen", "Gil", "Har"},
    {"Ssa", "Kra", "Zor", "Thu", "Grak", "Ssi", "Vor", "Rak"},
    {"Mir", "Lo", "Pel", "Vi", "Cas", "Ro", "Ne", "Ju"},
    {"Bop", "Zib", "Nof", "Wub", "Pim", "Tog", "Lum", "Quo"},
};
const char* const kSecond[4][4] = {
    {"ton", "ric", "ley", "son"},
    {"thar", "kis", "gorr", "sh"},
    {"ella", "vik", "ardo", "ina"},
    {"bo", "nozz", "wick", "ple"},
};
const char* const kRaceLetters = "HCMY";
const char* const kClassNames[4] = {"ARCH", "FARM", "SCIE", "SHEP"};
// The shepherd's stasis gun in its eight facings is the last animation a bank needs.
constexpr int kSpecialistAnimations = 30;

}  // namespace

std::string specialistName(int k) {
  const int race = (k / 32) & 3, i = k % 32;
  std::string name = std::string(kFirst[race][i % 8]) + kSecond[race][i / 8];
  return name.substr(0, 19);
}

namespace {

// A specialist is 14 x 26: a head in the race's colour, a body in the owner's colour band
// (192-207, which the game recolours to the owner), and the class's mark: the architect's yellow
// hard hat and hammer, the farmer's wide straw hat and sprout, the scientist's white coat and
// goggles, the shepherd's hood and tall crook.
constexpr int kSw = 14, kSh = 26;
constexpr uint8_t kOwnerDark = 196, kOwner = 201, kOwnerLight = 205, kOutlineGrey = 3;
const uint8_t kSkin[4] = {150, 108, 172, 148};  // human, saurian, bohemian, schnozzoid

enum SpecPose { kStand, kWalk, kDie, kStun, kLookUp, kPickUp, kWork, kAim };

SpecPose specPose(int animation) {
  if (animation < 8) return kWalk;
  switch (animation) {
    case 8: return kStand;
    case 9: return kDie;
    case 10: return kStun;
    case 11: return kLookUp;
    case 12: return kPickUp;
    default: return animation >= 22 ? kAim : kWork;
  }
}

SpriteImage specialistPicture(int race, int cls, SpecPose pose) {
  Canvas c(kSw, kSh, 0);
  const int crouch = pose == kPickUp ? 4 : 0;
  // Legs, body with the owner's band, arms.
  if (pose == kWalk) {
    // Striding: the legs wide apart, the arms swinging.
    c.Line(5, 18, 1, 25, kOwnerDark, 2);
    c.Line(8, 18, 12, 25, kOwnerDark, 2);
  } else {
    c.Box(4, 18 + crouch / 2, 2, 8 - crouch / 2, kOwnerDark);
    c.Box(8, 18 + crouch / 2, 2, 8 - crouch / 2, kOwnerDark);
  }
  const uint8_t coat = cls == 2 ? 30 : kOwner;
  c.Box(3, 10 + crouch, 8, 9, coat);
  c.Box(3, 15 + crouch, 8, 2, kOwnerLight);  // the colour band
  if (cls == 2) c.Box(6, 10 + crouch, 2, 9, kOwner);
  if (pose == kWalk) {
    c.Line(2, 11, 0, 16, coat, 2);
    c.Line(11, 11, 13, 15, coat, 2);
  } else {
    c.Box(1, 11 + crouch, 2, 6, coat);
    c.Box(11, 11 + crouch, 2, 6, coat);
  }
  // Head.
  const int hy = 6 + crouch - (pose == kLookUp ? 1 : 0);
  c.Disc(7, hy, 3, kSkin[race]);
  if (race == 3) c.Box(9, hy, 3, 2, kSkin[race]);  // the schnozzoid's nose
  if (race == 1) c.Box(9, hy + 1, 3, 1, kSkin[race]);  // the saurian's snout
  c.Set(pose == kLookUp ? 6 : 6, pose == kLookUp ? hy - 2 : hy - 1, 1);
  c.Set(pose == kLookUp ? 9 : 8, pose == kLookUp ? hy - 2 : hy - 1, 1);
  // The class mark.
  const int top = hy - 3;
  switch (cls) {
    case 0:  // architect: hard hat and hammer
      c.Box(3, top - 1, 9, 2, 156);
      c.Box(5, top - 2, 5, 1, 156);
      c.Line(12, 10 + crouch, 13, pose == kWork ? 3 : 17, 12, 1);
      c.Box(11, pose == kWork ? 2 : 16, 3, 2, 7);
      break;
    case 1:  // farmer: wide straw hat and a sprout
      c.Box(0, top, 14, 1, 88);
      c.Box(4, top - 2, 6, 2, 88);
      c.Line(12, 16 + crouch, 12, 11 + crouch, 104, 1);
      c.Disc(12, 10 + crouch, 1, 112);
      break;
    case 2:  // scientist: goggles and a flask
      c.Box(5, hy - 1, 5, 2, 40);
      c.Box(11, 13 + crouch, 3, 4, 44);
      c.Box(12, 11 + crouch, 1, 2, 30);
      break;
    default:  // shepherd: hood and crook
      c.Box(3, top, 8, 3, 70);
      c.Line(13, 25, 13, 2, 76, 1);
      c.Line(13, 2, 11, 0, 76, 1);
      c.Set(10, 1, 76);
      break;
  }
  if (pose == kAim) c.Box(9, 12 + crouch, 5, 2, 7);  // the stasis gun
  c.Outline(kOutlineGrey);
  if (pose == kStun)
    for (int k = 0; k < 3; ++k) c.Set(3 + 4 * k, 0 + (k & 1), 156);
  if (pose == kDie) {
    // Lying on the ground: the picture turned on its side, 26 x 14.
    Canvas lying(kSh, kSw, 0);
    for (int y = 0; y < kSh; ++y)
      for (int x = 0; x < kSw; ++x) lying.Set(kSh - 1 - y, x, c.Get(x, y));
    return lying.Image();
  }
  return c.Image();
}

}  // namespace

AnbDescription specialistBankDescription(int race, int cls) {
  std::vector<SpriteImage> pictures;
  for (int a = 0; a < kSpecialistAnimations; ++a) pictures.push_back(specialistPicture(race, cls, specPose(a)));
  // One frame an animation, shown four ticks.
  return simpleAnimBank(pictures, 3);
}

bool writeSpecialistBanks(const std::string& folder) {
  const std::string dir = folder + "/data/spec/";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
    return false;
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const std::string path = dir + kRaceLetters[r] + kClassNames[c] + ".anb";
      if (!writeAnimBank(path, specialistBankDescription(r, c))) return false;
    }
  return true;
}

}  // namespace tools
