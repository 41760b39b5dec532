// The installation's sprites tell things apart: each bank is loaded as the game loads it, a frame
// is drawn at scale 1 with the game's drawer, and the drawn pixels of things a player must tell
// apart (specialist classes, building types and stages, base species, plant species, effect
// kinds) differ in a good share of their pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/display/nibble.h"
#include "kal/sim/building.h"
#include "kal/sim/effect.h"
#include "kal/sim/ethereal.h"
#include "kal/smemory.h"
#include "newmylib/drawers.h"
#include "tests/newmylib/anb_fixture.h"
#include "tools/lib/building_data.h"
#include "tools/lib/creature_data.h"
#include "tools/lib/instrument_art.h"
#include "tools/lib/screens_data.h"
#include "tools/lib/specialist_data.h"
#include "tools/lib/startup_data.h"

namespace thing_sprites_test {
namespace {

constexpr int kW = 192, kH = 160;
constexpr UBYTE kBg = 0;

class ThingSprites : public AnbTest {
 protected:
  void SetUp() override {
    AnbTest::SetUp();
    ASSERT_EQ(LqMemorySetup(), 1);
    screen_ = static_cast<UBYTE*>(LqMemoryAlloc(kW * kH));
    ASSERT_NE(screen_, nullptr);
    saved_ = _lqDisplay;
    _lqDisplay.WScreen = screen_;
    _lqDisplay.GraphicsScreenWidth = kW;
    _lqDisplay.GraphicsScreenHeight = kH;
    _lqDisplay.GraphicsWindowX = _lqDisplay.GraphicsWindowY = 0;
    _lqDisplay.GraphicsWindowWidth = kW;
    _lqDisplay.GraphicsWindowHeight = kH;
    _lqDisplay.DrawFlags = 0;
    reallyDraw = 1;
  }
  void TearDown() override {
    _lqDisplay = saved_;
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    AnbTest::TearDown();
  }
  // Frame `frame` of animation `anim` drawn with its foot at the screen's bottom centre (or at
  // row footY), in player 0's colours: the whole screen afterwards.
  std::vector<UBYTE> render(const tools::AnbDescription& d, int anim, int frame = 0, int footY = kH - 4) {
    MyAnimBank* bank = loadBank(d);
    std::memset(screen_, kBg, kW * kH);
    MySprite* a = animOf(bank, anim);
    EXPECT_LT(frame, int(a->numFrames));
    DrawMyRemapRangeFrame(kW / 2, footY, a->first.get() + frame, 192);
    return std::vector<UBYTE>(screen_, screen_ + kW * kH);
  }
  // The share of the pixels drawn in either picture that differ between them, in hundredths.
  static int distance(const std::vector<UBYTE>& a, const std::vector<UBYTE>& b) {
    int drawn = 0, differ = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] == kBg && b[i] == kBg) continue;
      ++drawn;
      differ += a[i] != b[i];
    }
    return drawn ? differ * 100 / drawn : 0;
  }
  // Every two pictures of the list differ in at least `least` hundredths of their pixels.
  static void expectAllApart(const std::vector<std::vector<UBYTE>>& pics, const char* what, int least = 25) {
    for (size_t i = 0; i < pics.size(); ++i) {
      int drawn = 0;
      for (UBYTE p : pics[i]) drawn += p != kBg;
      EXPECT_GT(drawn, 20) << what << " " << i << " is hardly drawn";
      for (size_t j = i + 1; j < pics.size(); ++j)
        EXPECT_GE(distance(pics[i], pics[j]), least) << what << " " << i << " and " << j << " look alike";
    }
  }
  UBYTE* screen_ = nullptr;
  TqDisplayStruct saved_;
};

TEST_F(ThingSprites, SpecialistClassesDifferInEveryRace) {
  for (int race = 0; race < 4; ++race) {
    std::vector<std::vector<UBYTE>> pics;
    for (int cls = 0; cls < 4; ++cls) pics.push_back(render(tools::specialistBankDescription(race, cls), 8));
    expectAllApart(pics, ("race " + std::to_string(race) + " class").c_str(), 10);
  }
  // The owner's band is drawn in the owner's colours: player 0's range holds some of the figure.
  const std::vector<UBYTE> p = render(tools::specialistBankDescription(0, 0), 8);
  int band = 0;
  for (UBYTE c : p) band += c >= 192 && c < 208;
  EXPECT_GT(band, 20);
  // Standing, lying dead and walking are different pictures.
  const tools::AnbDescription d = tools::specialistBankDescription(2, 3);
  expectAllApart({render(d, 8), render(d, 9), render(d, 0)}, "shepherd pose", 20);
}

TEST_F(ThingSprites, BuildingTypesStagesAndWrecksDiffer) {
  std::vector<std::vector<UBYTE>> types;
  for (int t = 0; t < MAX_BUILDINGTYPES; ++t) types.push_back(render(tools::buildingBankDescription(t), B_SPR_BUILT));
  expectAllApart(types, "building type", 10);
  for (int t = 0; t < MAX_BUILDINGTYPES; ++t) {
    const tools::AnbDescription d = tools::buildingBankDescription(t);
    expectAllApart({render(d, B_SPR_FRAMEWORK, 0), render(d, B_SPR_BUILT), render(d, B_SPR_BUILT + 1),
                    render(d, B_SPR_BUILT + 2), render(d, B_SPR_BUSTED, 0)},
                   ("stages of type " + std::to_string(t)).c_str(), 10);
  }
}

// Told apart by shape, not by colour alone: the drawn outline (which pixels are drawn at all)
// of every two types differs, as each is drawn as what it is; and a building at work moves, its
// pictures changing between work frames.
TEST_F(ThingSprites, BuildingTypesHaveTheirOwnOutlinesAndMoveAtWork) {
  auto outline = [](std::vector<UBYTE> pic) {
    for (UBYTE& p : pic) p = p != kBg ? 1 : kBg;
    return pic;
  };
  std::vector<std::vector<UBYTE>> shapes;
  for (int t = 0; t < MAX_BUILDINGTYPES; ++t)
    shapes.push_back(outline(render(tools::buildingBankDescription(t), B_SPR_BUILT)));
  expectAllApart(shapes, "outline of building type", 10);
  for (int t = 0; t < MAX_BUILDINGTYPES; ++t) {
    const tools::AnbDescription d = tools::buildingBankDescription(t);
    const int frames = buildingAnimFrames[t];
    if (frames < 2) continue;
    EXPECT_GE(distance(render(d, B_SPR_BUILT, 0), render(d, B_SPR_BUILT, frames / 2)), 1)
        << "type " << t << " stands still at work";
  }
}

TEST_F(ThingSprites, BaseSpeciesHybridsAndWalkFramesDiffer) {
  std::vector<std::vector<UBYTE>> base;
  for (int s = 0; s < 5; ++s) base.push_back(render(tools::creatureDrawnBank(s), 0));
  expectAllApart(base, "base species", 30);
  // A hybrid wears its second gene's mark over its dominant gene's body: dinocrab (5) and
  // crabbosaur (15) differ from each other and from the pure dino and crab.
  expectAllApart({base[0], base[1], render(tools::creatureDrawnBank(5), 0), render(tools::creatureDrawnBank(15), 0)},
                 "dino, crab and their hybrids", 10);
  // The walk moves: its frames are not all one picture.
  for (int s = 0; s < 5; ++s) {
    const tools::AnbDescription d = tools::creatureDrawnBank(s);
    EXPECT_GE(distance(render(d, 0, 0), render(d, 0, 1)), 5) << s;
  }
}

TEST_F(ThingSprites, PlantSpeciesAndGrowthDiffer) {
  std::vector<std::vector<UBYTE>> grown;
  for (int s = 0; s < 12; ++s) grown.push_back(render(tools::plantBankDescription(s), 2));
  expectAllApart(grown, "plant species", 25);
  const tools::AnbDescription d = tools::plantBankDescription(11);
  expectAllApart({render(d, 0), render(d, 1), render(d, 2), render(d, 3), render(d, 8)}, "cone growth", 25);
}

TEST_F(ThingSprites, EffectKindsDiffer) {
  const tools::AnbDescription d = tools::effectBankDescription();
  expectAllApart({render(d, EF_EXPLOSION_1, 2), render(d, EF_FIRE), render(d, EF_LASER), render(d, EF_TURRET_SHOT_1),
                  render(d, EF_STUN), render(d, EF_CHOP), render(d, EF_MONOLITH), render(d, EF_RADIATION)},
                 "effect kind", 25);
}

// Pixels of a rendered screen, counted: in rows [y0, y1), those drawn and those whose colour lies
// in [lo, hi].
struct Count {
  int drawn = 0, inRange = 0;
};
Count countRows(const std::vector<UBYTE>& pic, int y0, int y1, int lo, int hi) {
  Count c;
  for (int y = std::max(y0, 0); y < std::min(y1, kH); ++y)
    for (int x = 0; x < kW; ++x) {
      const UBYTE p = pic[size_t(y * kW + x)];
      if (p == kBg) continue;
      ++c.drawn;
      c.inRange += p >= lo && p <= hi;
    }
  return c;
}
// The drawn pixels' extent: leftmost, rightmost, top and bottom.
struct Box {
  int x0 = kW, x1 = -1, y0 = kH, y1 = -1;
};
Box extent(const std::vector<UBYTE>& pic) {
  Box b;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (pic[size_t(y * kW + x)] != kBg) {
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
      }
  return b;
}
// Colours of the game palette: reds 132-143, oranges to yellow 144-159, sky blues 32-63, the
// owner's band 192-207.
constexpr int kFireLo = 132, kFireHi = 159;

// The landing rocket stands on its foot with its exhaust below it: a flame of reds, oranges and
// yellows that narrows downwards and changes from frame to frame, under a hull that is not fire.
TEST_F(ThingSprites, TheRocketFlamesFlickerBelowItsHull) {
  const tools::AnbDescription d = tools::effectBankDescription();
  const int foot = 100;
  std::vector<std::vector<UBYTE>> frames;
  for (int f = 0; f < effectAnimFrames[EF_SMUGGLER]; ++f) {
    const std::vector<UBYTE> pic = render(d, EF_SMUGGLER, f, foot);
    const Count flame = countRows(pic, foot, kH, kFireLo, kFireHi), hull = countRows(pic, 0, foot - 12, 0, 31);
    EXPECT_GE(flame.drawn, 25) << "frame " << f;
    // Red, orange and yellow round a small white-hot core.
    EXPECT_GE(flame.inRange * 100, 75 * flame.drawn) << "frame " << f << ": the exhaust is not fire coloured";
    EXPECT_GE(hull.inRange * 100, 60 * hull.drawn) << "frame " << f << ": the hull is not white and grey";
    // Tapering: the flame's first row below the foot is wider than its rows further down.
    auto width = [&pic](int y) {
      int n = 0;
      for (int x = 0; x < kW; ++x) n += pic[size_t(y * kW + x)] != kBg;
      return n;
    };
    EXPECT_GT(width(foot), width(foot + 8)) << "frame " << f;
    frames.push_back(std::vector<UBYTE>(pic.begin() + foot * kW, pic.end()));
  }
  ASSERT_EQ(frames.size(), 4u);
  for (size_t f = 0; f < frames.size(); ++f)
    EXPECT_GE(distance(frames[f], frames[(f + 1) % frames.size()]), 10) << "the flame stands still at frame " << f;
}

// A fire is flames: fire colours only, narrower at the top than at the root, moving.
TEST_F(ThingSprites, FiresAreFlickeringTongues) {
  const tools::AnbDescription d = tools::effectBankDescription();
  for (int type : {EF_FIRE, EF_NAPALM, EF_FLAME_BREATH, EF_FIRE_SPIT}) {
    const int frames = effectAnimFrames[type];
    for (int f = 0; f < frames; ++f) {
      const std::vector<UBYTE> pic = render(d, type, f);
      const Count all = countRows(pic, 0, kH, kFireLo, kFireHi);
      EXPECT_EQ(all.inRange, all.drawn) << "type " << type << " frame " << f;
      const Box b = extent(pic);
      const Count top = countRows(pic, b.y0, b.y0 + (b.y1 - b.y0) / 4, 0, 255);
      const Count root = countRows(pic, b.y1 - (b.y1 - b.y0) / 4, b.y1 + 1, 0, 255);
      EXPECT_LT(top.drawn, root.drawn) << "type " << type << " frame " << f << " does not taper";
    }
    EXPECT_GE(distance(render(d, type, 0), render(d, type, frames / 2)), 10) << "type " << type;
  }
}

// The saucer is a disc, wide and flat, with glass above its middle and lights that change from
// frame to frame; its outline is unlike any building's.
TEST_F(ThingSprites, TheSaucerIsADomedDiscWithRunningLights) {
  const tools::AnbDescription d = tools::etherealBankDescription();
  const std::vector<UBYTE> saucer = render(d, ETHEREAL_SAUCER_ROW);
  const Box b = extent(saucer);
  EXPECT_GE((b.x1 - b.x0) * 10, 15 * (b.y1 - b.y0)) << "not a flat disc";
  const Count dome = countRows(saucer, b.y0, (b.y0 + b.y1) / 2, 32, 63);
  EXPECT_GE(dome.inRange, 20) << "no glass dome";
  EXPECT_GE(countRows(saucer, 0, kH, kFireLo, kFireHi).inRange, 4) << "no lights";
  EXPECT_GE(distance(saucer, render(d, ETHEREAL_SAUCER_ROW, 1)), 3) << "the lights stand still";
  auto outline = [](std::vector<UBYTE> pic) {
    for (UBYTE& p : pic) p = p != kBg ? 1 : kBg;
    return pic;
  };
  for (int t = 0; t < MAX_BUILDINGTYPES; ++t)
    EXPECT_GE(distance(outline(saucer), outline(render(tools::buildingBankDescription(t), B_SPR_BUILT))), 25)
        << "the saucer looks like building type " << t;
}

// The target flag's pole stands on the point it is planted at, its pennant is in the owner's
// colours and waves; the selection arrow is yellow, points down at its foot and bobs.
TEST_F(ThingSprites, TheTargetFlagWavesAndTheSelectionArrowBobs) {
  tools::AnbDescription d = tools::planetsideOverlayBank();
  tools::addWavingFlag(d);
  const int foot = 120, flagAnim = 10;
  std::vector<std::vector<UBYTE>> flags;
  for (int f = 0; f < 8; ++f) {
    const std::vector<UBYTE> pic = render(d, flagAnim, f, foot);
    EXPECT_NE(pic[size_t((foot - 1) * kW + kW / 2)], kBg) << "the pole does not stand on the point, frame " << f;
    EXPECT_NE(pic[size_t((foot - 12) * kW + kW / 2)], kBg) << "no pole, frame " << f;
    EXPECT_GE(countRows(pic, 0, kH, 192, 207).inRange, 60) << "the pennant is not in the owner's colours, frame " << f;
    EXPECT_EQ(countRows(pic, 0, kH, 192, 207).inRange, countRows(pic, 0, foot - 8, 192, 207).inRange)
        << "the pennant hangs low, frame " << f;
    flags.push_back(pic);
  }
  EXPECT_GE(distance(flags[0], flags[2]), 10) << "the pennant does not wave";
  EXPECT_GE(distance(flags[0], flags[4]), 10) << "the pennant does not wave";
  const int arrowAnim = tools::PLGBL_SPR_TGTARROW;
  std::vector<int> tops;
  for (int f = 0; f < 8; ++f) {
    const std::vector<UBYTE> pic = render(d, arrowAnim, f, foot);
    const Box b = extent(pic);
    EXPECT_LT(b.y1, foot) << "frame " << f;
    EXPECT_GE(b.y1, foot - 5) << "the arrow's tip is far above its foot, frame " << f;
    // The tip: the lowest drawn pixels lie in the middle column.
    EXPECT_NE(pic[size_t((b.y1 - 1) * kW + kW / 2)], kBg) << "frame " << f;
    const Count all = countRows(pic, 0, kH, 144, 159);
    EXPECT_GE(all.inRange * 100, 50 * all.drawn) << "the arrow is not yellow, frame " << f;
    tops.push_back(b.y0);
  }
  EXPECT_NE(*std::min_element(tops.begin(), tops.end()), *std::max_element(tops.begin(), tops.end()))
      << "the arrow does not bob";
}

// The pointer's action icons are pictures, each unlike the others, and each is centred on the
// pointer's hot spot: a 16 x 16 icon drawn at (96, 80) covers x 88-103 and y 72-87.
TEST_F(ThingSprites, PointerActionIconsDifferAndCentreOnTheHotSpot) {
  MyAnimBank* bank = loadBank(tools::pointerIconBank());
  ASSERT_EQ(bank->numMSprites, 16);
  std::vector<std::vector<UBYTE>> icons;
  for (int i = 0; i < 16; ++i) {
    const MyElement* el = animOf(bank, i)->first->firstElement.get();
    EXPECT_EQ(el->x, -8) << i;
    EXPECT_EQ(el->y, -8) << i;
    std::memset(screen_, kBg, kW * kH);
    DrawMyRemapRangeFrame(96, 80, animOf(bank, i)->first.get(), 192);
    int minX = kW, maxX = -1, minY = kH, maxY = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (screen_[y * kW + x] != kBg) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    EXPECT_GE(minX, 88) << i;
    EXPECT_LE(maxX, 103) << i;
    EXPECT_GE(minY, 72) << i;
    EXPECT_LE(maxY, 87) << i;
    icons.emplace_back(screen_, screen_ + kW * kH);
  }
  expectAllApart(icons, "pointer icon", 25);
}

// The pads' bar icons (ability, health, seeds, progress, power, energy, wood, goop) are pictures of
// their own: 18 x 9 each, and any two differ in at least a quarter of the pixels drawn inside
// their common frame.
TEST(BarIcons, EachBarHasItsOwnPicture) {
  const std::vector<tools::SpriteImage> s = tools::mainPanelSprites();
  const int kinds[8] = {55, 58, 59, 61, 62, 63, 65, 66};
  for (int i = 0; i < 8; ++i) {
    const tools::SpriteImage& a = s[size_t(kinds[i])];
    // The icon (18 x 9) at the left of its bar's gauge, which reaches to the bar's end.
    ASSERT_EQ(a.width, 70);
    ASSERT_GE(a.height, 9);
    for (int j = i + 1; j < 8; ++j) {
      const tools::SpriteImage& b = s[size_t(kinds[j])];
      int drawn = 0, differ = 0;
      for (int y = 1; y < 8; ++y)
        for (int x = 1; x < 17; ++x) {
          const uint8_t pa = a.pixels[size_t(y * a.width + x)], pb = b.pixels[size_t(y * b.width + x)];
          if (pa == 3 && pb == 3) continue;  // the dark ground of both
          ++drawn;
          differ += pa != pb;
        }
      EXPECT_GE(differ * 100, 25 * drawn) << "bar icons " << kinds[i] << " and " << kinds[j] << " look alike";
    }
  }
}

}  // namespace
}  // namespace thing_sprites_test
