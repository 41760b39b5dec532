// Effects drawn through the rasteriser: the Ethereal zone marker's icon, stars and beam, the
// shield ring's flicker segments and the shield-hit arc's texture.
#include <gtest/gtest.h>

#include <algorithm>

#include "kal/display/nibble.h"
#include "kal/sim/effect.h"
#include "kal/sim/ethereal.h"
#include "kal/sim/event.h"
#include "tests/kal/display/mapview_fixture.h"
#include "tools/lib/animbank_writer.h"
#include "kal/display/assets.h"
#include "kal/display/drawhelp.h"

namespace mapview_test {
namespace {

class EffectDrawTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    _lqDisplay.GlassMap = &_ghost_table[0][0];
    savedLookup = colour_lookup[1];
    savedCyan = colour_lookup[6];
    colour_lookup[1] = 100;
    colour_lookup[6] = 60;
    savedPlgbl = plgbl_anb;
    plgbl_anb = nullptr;
    savedFlickers = flickerHandler;
    savedZones = kal.ezHandler;
    LqScreenSetGraphicsWindow(0, 0, 640, 480);
    _lqDisplay.DrawFlags = 0;
    setRefreshTo = 3;
    reallyDraw = 1;
    setup_vecs(work, nullptr, 640, 640, 480);
  }
  void TearDown() override {
    colour_lookup[1] = savedLookup;
    colour_lookup[6] = savedCyan;
    plgbl_anb = savedPlgbl;
    flickerHandler = savedFlickers;
    kal.ezHandler = savedZones;
    if (bank) LqMemoryFree(bank);
    MapViewTest::TearDown();
  }
  // A planet-side set whose sprites 0-34 show a 2x2 icon in colour 0xC3 one column left of the
  // origin and 15 rows up (element offsets count y in half rows), and whose sprite 35 (the star) a 2x2 block of colour 9.
  void planetSideSprites() {
    tools::AnbDescription d;
    d.sprites.push_back(tools::SpriteImage{2, 2, std::vector<uint8_t>(4, 0xC3)});
    d.sprites.push_back(tools::SpriteImage{2, 2, std::vector<uint8_t>(4, 9)});
    d.elements.push_back({0, -1, -30, 0, 0});
    d.elements.push_back({1, 0, 0, 0, 0});
    tools::AnbFrame icon, star;
    icon.numElements = star.numElements = 1;
    star.firstElement = 1;
    d.frames = {icon, star};
    for (int i = 0; i < 35; ++i) d.animations.push_back({0, 0, 0});
    d.animations.push_back({1, 1, 0});
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(tools::buildAnimBank(d, bytes, &error)) << error;
    bank = static_cast<MyAnimBank*>(LqMemoryAlloc(ULONG(bytes.size())));
    std::memcpy(bank, bytes.data(), bytes.size());
    ASSERT_NE(InitMyAnimBankChecked(bank, ULONG(bytes.size()), "plgbl.anb"), nullptr);
    plgbl_anb = reinterpret_cast<UBYTE*>(bank);
  }
  void make(Effect& e, UBYTE type) {
    e.ttype = TT_EFFECT;
    e.type = type;
    e.shade = 10;
    e.sprIndex = 0;
    e.mMs = MyMinSprite{};
    e.tflags = 0;
    e.player = 0;
    e.spr = nullptr;
    e.loc = XY(0, 0);
    e.altitude = 0;
    e.baseAlt = 0;
  }

  // A blend that adds: what was there plus the colour laid over it.
  GhostTable ghost{[](SLONG a, SLONG b) { return a + b; }};
  UBYTE savedLookup = 0;
  UBYTE savedCyan = 0;
  UBYTE* savedPlgbl = nullptr;
  FlickerHandler savedFlickers{};
  EtherealZoneHandler savedZones{};
  MyAnimBank* bank = nullptr;
};

// The marker at (200, 100): white W = 100, C1 = fade row 28 of W = 128, C2 = row 30 = 130. The
// beam's boxes run from row 0: C1 over columns 170-175 and 224-229 down to row 99, C2 over 176-184
// and 215-223 down to row 108, W over 185-214 down to row 111; the foot's outline runs through
// (±30, 0), (±24, 9), (±15, 12), (0, 15).
TEST_F(EffectDrawTest, AZoneMarkerShowsItsIconAStarPer1024PointsAndABeamWithARoundedFoot) {
  planetSideSprites();
  kal.ezHandler.eZones[3].type = STUFF_EZBIOMASS + 2;  // colour band 0xC0
  kal.ezHandler.eZones[3].pointsRemaining = 2048;       // three stars
  Effect e;
    make(e, EF_ZONEMARKER);
  e.pixCount = 3;
  e.Resync();
  e.DrawOnMap(200, 100);
  // The beam alone.
  EXPECT_EQ(workAt(170, 0), 128);
  EXPECT_EQ(workAt(175, 99), 128);
  EXPECT_EQ(workAt(176, 108), 130);
  EXPECT_EQ(workAt(184, 50), 130);
  EXPECT_EQ(workAt(185, 111), 100);
  EXPECT_EQ(workAt(214, 0), 100);
  EXPECT_EQ(workAt(215, 108), 130);
  EXPECT_EQ(workAt(229, 99), 128);
  EXPECT_EQ(workAt(169, 50), 0);
  EXPECT_EQ(workAt(230, 50), 0);
  EXPECT_EQ(workAt(175, 100 + 9), 0);
  // The foot: a C1 triangle below the outer boxes, C2 beside the middle, W closing at row 114.
  EXPECT_EQ(workAt(175, 102), 128);
  EXPECT_EQ(workAt(225, 102), 128);
  EXPECT_EQ(workAt(183, 110), 130);
  EXPECT_EQ(workAt(199, 113), 100);
  EXPECT_EQ(workAt(201, 113), 100);
  EXPECT_EQ(workAt(200, 116), 0);
  // The icon in the zone's colour band (0xC3 becomes 0xC3) under the white beam; the stars at
  // x - 14, x and x + 14, ten rows up, under the beam too.
  EXPECT_EQ(workAt(199, 85), UBYTE(0xC3 + 100));
  EXPECT_EQ(workAt(186, 90), 9 + 100);
  EXPECT_EQ(workAt(200, 91), 9 + 100);
  EXPECT_EQ(workAt(214, 90), 9 + 100);
  EXPECT_EQ(workAt(215, 90), 9 + 130);
  EXPECT_EQ(workAt(172, 90), 128);  // no fourth star
  // The strip x - 30 .. x + 29, rows 0 .. y + 14 is marked.
  for (SLONG r = 0; r < 15; ++r)
    for (SLONG c = 0; c < 20; ++c) EXPECT_EQ(refresh_HR[r][c], (r <= 3 && c >= 5 && c <= 7) ? 3 : 0) << r << "," << c;
  EXPECT_EQ(_lqDisplay.DrawFlags, 0);
}

// The zone icons are rows 28 (biomass, stuff type 7) to 34 (temple, 13) of the planet-side set,
// just before the star at 35; rows 21-27 are the creatures' status icons and the drone.
TEST_F(EffectDrawTest, AZoneMarkerTakesTheIconOfItsZonesType) {
  planetSideSprites();
  const struct {
    UBYTE zoneType;
    SLONG row;
  } cases[] = {{STUFF_EZBIOMASS, 28}, {STUFF_EZBIOMASS + 2, 30}, {STUFF_EZTEMPLE, 34}};
  for (const auto& c : cases) {
    kal.ezHandler.eZones[5].type = c.zoneType;
    Effect e;
    make(e, EF_ZONEMARKER);
    e.pixCount = 5;
    e.Resync();
    EXPECT_EQ(e.spr, bank->mySprites.get() + c.row) << int(c.zoneType);
  }
}

TEST_F(EffectDrawTest, AZoneMarkerWithoutPointsShowsOneStar) {
  planetSideSprites();
  kal.ezHandler.eZones[0].type = STUFF_EZBIOMASS;
  kal.ezHandler.eZones[0].pointsRemaining = 1023;
  Effect e;
    make(e, EF_ZONEMARKER);
  e.pixCount = 0;
  e.Resync();
  e.DrawOnMap(300, 200);
  EXPECT_EQ(workAt(300, 190), 9 + 100);
  EXPECT_EQ(workAt(286, 190), 100);
  EXPECT_EQ(workAt(314, 190), 100);
  EXPECT_EQ(workAt(299, 185), UBYTE(0xF3 + 100));  // biomass: band 0xF0
}

// A flicker segment between lower ring points n, n + 1 and the upper ones above them, textured
// from the corner of block 12 when exactly one of "n is odd" and "turn & 3 is 3" holds, else of
// block 8. The texture runs 128 texels across: the middle of the segment shows the block two to
// the right of the corner one (the fixture fills block b with colour b + 1).
TEST_F(EffectDrawTest, AFlickerSegmentTakesOneOfTwoBlocksByItsNumberAndTheTurn) {
  struct Case {
    SWORD n;
    ULONG turn;
    UBYTE power;
    UBYTE colour;
  };
  const Case cases[] = {{3, 3, 2, 11}, {2, 3, 2, 15}, {3, 4, 2, 15}, {2, 4, 2, 11}, {15, 0, 2, 15}, {2, 4, 0, 0}};
  for (const Case& c : cases) {
    std::memset(work, 0, 640 * 480);
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    FlickerStuff& f = flickerHandler.flickers[5];
    const SLONG m = (c.n + 1) % 16;
    f.lowers[c.n].Set(2048, 2048, 0);
    f.lowers[m].Set(2560, 2048, 0);
    f.uppers[m].Set(2560, 2048, 64 * 20);
    f.uppers[c.n].Set(2048, 2048, 64 * 20);
    Effect e;
    make(e, EF_SHIELDFLICKER);
    e.state = 5;
    e.pixCount = c.n;
    e.power = c.power;
    control.Turn = c.turn;
    e.DrawOnMap(0, 0);
    SLONG ax, ay, bx, by;
    base_mapxy_to_screenxy(&ax, &ay, 2048, 2048);
    base_mapxy_to_screenxy(&bx, &by, 2560, 2048);
    const SLONG cx = (ax + bx) / 2, cy = (ay + by) / 2 - 10;
    EXPECT_EQ(workAt(cx, cy), c.colour) << c.n << " " << c.turn;
    if (c.power == 0) {
      EXPECT_EQ(refresh_HR[cy / 32][cx / 32], 0);
    } else {
      EXPECT_EQ(refresh_HR[cy / 32][cx / 32], 3);
      EXPECT_EQ(workAt(cx, (ay + by) / 2 + 2), 0);  // nothing below the lower ring
    }
  }
}

// The arc's patch is textured from the corner of block 16 + (state & ~1) for a bounce (owner 0)
// and 22 - (state & ~1) for a thing let through (owner 1): its 64 x 64 texels cover that block,
// the next one across and the two below them (a texture row holds eight blocks, each shown in
// colour block + 1). A state outside the arc's run draws nothing.
// A new monolith starts sunk by the height its picture reaches above its origin: the first
// element of its first frame stands 37 above the origin (y = -74 in the file, which keeps element
// offsets at twice the drawing scale), so the count and the depth it sinks again are 37. Without
// an effects bank the stone's usual 48 is used.
TEST_F(EffectDrawTest, ANewMonolithStartsSunkByItsPicturesHeight) {
  tools::AnbDescription d;
  d.sprites.push_back(tools::SpriteImage{2, 2, std::vector<uint8_t>(4, 9)});
  d.elements.push_back({0, -6, -74, 0, 0});
  d.elements.push_back({0, 0, -90, 0, 0});
  tools::AnbFrame frame;
  frame.numElements = 2;
  d.frames = {frame};
  for (int i = 0; i <= EF_MONOLITH; ++i) d.animations.push_back({0, 0, 0});
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(tools::buildAnimBank(d, bytes, &error)) << error;
  bank = static_cast<MyAnimBank*>(LqMemoryAlloc(ULONG(bytes.size())));
  std::memcpy(bank, bytes.data(), bytes.size());
  ASSERT_NE(InitMyAnimBankChecked(bank, ULONG(bytes.size()), "eff.anb"), nullptr);
  UBYTE* const savedEffects = effect_anb;
  effect_anb = reinterpret_cast<UBYTE*>(bank);
  const XY at(20 * 256 + 128, 20 * 256 + 128);
  Effect* m = Effect::Create(EF_MONOLITH, at, at.AltAt(), Vector(0, 0, 0));
  effect_anb = savedEffects;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->pixCount, 37);
  EXPECT_EQ(m->power, 37);
  m->Free();
  EXPECT_EQ(Effect::MonolithDepth(nullptr), 48);
}

TEST_F(EffectDrawTest, AShieldHitArcIsTexturedByItsStateAndKind) {
  struct Case {
    UBYTE owner;
    SBYTE state;
    SLONG block;  // -1: nothing drawn
  };
  const Case cases[] = {{0, 3, 18}, {1, 3, 20}, {0, 6, 22}, {1, 0, 22}, {0, -1, -1}, {1, 8, -1}};
  // Front and back both blend by the larger colour: every pixel drawn shows the texel.
  ghost.Fill([](SLONG a, SLONG b) { return std::max(a, b); });
  for (const Case& c : cases) {
    std::memset(work, 0, 640 * 480);
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    Effect e;
    make(e, EF_SHIELDHITARC);
    e.loc = XY(3072, 1536);
    e.altitude = 640;
    e.vec = Vector(256, 128, 0);
    e.pixCount = 1536;
    e.setSpeed = 90;
    e.state = c.state;
    e.player = c.owner;
    e.DrawOnMap(0, 0);
    SLONG seen[4] = {}, drawn = 0, other = 0, outsideMarks = 0;
    const SLONG shown[4] = {c.block + 1, c.block + 2, c.block + 9, c.block + 10};
    for (SLONG i = 0; i < 640 * 480; ++i) {
      if (work[i] == 0) continue;
      ++drawn;
      const SLONG* at = std::find(shown, shown + 4, SLONG(work[i]));
      if (at == shown + 4) ++other; else ++seen[at - shown];
      if (refresh_HR[(i / 640) / 32][(i % 640) / 32] != 3) ++outsideMarks;
    }
    if (c.block < 0) {
      EXPECT_EQ(drawn, 0) << int(c.state);
      continue;
    }
    EXPECT_GT(drawn, 1000) << int(c.state);
    EXPECT_EQ(other, 0) << int(c.state);
    EXPECT_GT(seen[0], 0) << int(c.state);
    EXPECT_EQ(outsideMarks, 0) << int(c.state);
  }
}

// A ray from 100 pixels above (300, 300) to the near half of an ellipse of half-axes 30 and 15:
// rim points (270, 300), (276, 309), (285, 312), (300, 315) and their mirrors, six triangles from
// the apex; the outer pair through fade row 25, the inner pair row 16, the pair between plain.
TEST_F(EffectDrawTest, ADeathRayIsAConeShadedDarkerOutwards) {
  Ethereal::DrawDeathRay(DRT_CYAN, 300, 300, 30, 15, 11, 100, 0);
  EXPECT_EQ(workAt(293, 305), 60 + 16);
  EXPECT_EQ(workAt(307, 305), 60 + 16);
  EXPECT_EQ(workAt(280, 305), 60);
  EXPECT_EQ(workAt(320, 305), 60);
  EXPECT_EQ(workAt(274, 295), 60 + 25);
  EXPECT_EQ(workAt(326, 295), 60 + 25);
  EXPECT_EQ(workAt(300, 316), 0);
  EXPECT_EQ(workAt(300, 198), 0);
  EXPECT_EQ(workAt(268, 300), 0);
  EXPECT_EQ(refresh_HR[300 / 32][300 / 32], 3);
  EXPECT_EQ(refresh_HR[200 / 32][300 / 32], 3);
  // Its bottom raised by 50: the rim runs 50 rows higher and nothing is drawn below it.
  std::memset(work, 0, 640 * 480);
  Ethereal::DrawDeathRay(DRT_WHITE, 300, 300, 30, 15, 11, 100, 50);
  EXPECT_EQ(workAt(299, 255), 100 + 16);
  EXPECT_EQ(workAt(300, 280), 0);
}

// The saucer's ray by punishment, phase and countdown, drawn at ground point (300, 300) from 100
// pixels up.
TEST_F(EffectDrawTest, ThePunishingSaucersRayFollowsItsPhaseAndCountdown) {
  Ethereal e;
  e.ttype = TT_ETHEREAL;
  e.type = ET_SAUCER;
  e.mode = ETSM_PUNISH;
  e.punishment = ETP_BUILDING;
  e.phase = 3;
  // 90 turns left: full width, its bottom half-way down (50 up).
  e.pixCount = 90;
  e.DrawBeam(300, 300, 100);
  EXPECT_EQ(workAt(299, 255), 60 + 16);
  EXPECT_EQ(workAt(300, 280), 0);
  // 40 left: half the width (half-axes 15 and 7), down to the ground.
  std::memset(work, 0, 640 * 480);
  e.pixCount = 40;
  e.DrawBeam(300, 300, 100);
  EXPECT_EQ(workAt(296, 290), 60 + 16);
  EXPECT_EQ(workAt(318, 300), 0);
  EXPECT_NE(workAt(312, 300), 0);
  // Another phase or mode: no ray.
  std::memset(work, 0, 640 * 480);
  e.phase = 2;
  e.DrawBeam(300, 300, 100);
  e.phase = 3;
  e.mode = ETSM_WAITING;
  e.DrawBeam(300, 300, 100);
  EXPECT_EQ(std::count_if(work, work + 640 * 480, [](UBYTE c) { return c != 0; }), 0);
  // Abduction, phase 4: two white rays of half-axes 15 and 7 from the ground up, one over the
  // other (rim (285, 300), (288, 304), (293, 306), (300, 307)).
  e.mode = ETSM_PUNISH;
  e.punishment = ETP_ABDUCT;
  e.phase = 4;
  e.DrawBeam(300, 300, 100);
  EXPECT_EQ(workAt(296, 290), 2 * (100 + 16));
  EXPECT_EQ(workAt(300, 308), 0);
}

}  // namespace
}  // namespace mapview_test
