// The creature's animation and drawing rules that the simulation and the screen rely on: sprites
// by state, the leap's frames, the fade row, the bank fallback, the sprite counts at start-up,
// and the walking and avoiding hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "kal/core/control.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/display/nibble.h"
#include "kal/smemory.h"
#include "newmylib/drawers.h"
#include "kal/sim/species.h"
#include "tests/kal/sim/sim_fixture.h"
#include "tests/kal/support/placeholder_font.h"
#include "tools/lib/creature_data.h"

using fixtures::V;

namespace {

class CreatureAnimTest : public simfix::SimTest {
 protected:
  // A walker heading east (512) for (50, row) that has just stepped onto tile (41, row), 2 into
  // the tile, where a crab leads.
  static Creature* WalkerEnteringALedTile(SLONG row) {
    Creature::Create(WILD_PLAYER, CRS_CRAB, XY(41 * 256 + 128, row * 256 + 128), 50);
    Creature* walker = Creature::Create(WILD_PLAYER, CRS_DINO, XY(40 * 256 + 128, row * 256 + 128), 50);
    walker->SetMoveToTgt(XY(50 * 256, row * 256 + 128));
    walker->SetupMove(256);
    walker->desiredAngle = 512;
    walker->Tile()->Remove(walker);
    walker->loc = XY(41 * 256 + 2, row * 256 + 128);
    walker->Tile()->Add(walker);
    return walker;
  }
  const XY at{40 * 256 + 128, 40 * 256 + 128};
};

TEST_F(CreatureAnimTest, EachStateShowsItsSprite) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, at, 50);
  struct Case {
    UBYTE state, sprite;
  } cases[] = {{CR_KISSING, CR_SPR_KISS}, {CR_CHOPPING, CR_SPR_CHOP}, {CR_BUILDING, CR_SPR_BUILD},
               {CR_KICKING, CR_SPR_EXTRA}, {CR_STUNNED, CR_SPR_STUN},  {CR_DYING, CR_SPR_DIE},
               {CR_EATMEAT, CR_SPR_EAT},   {CR_BONES1, CR_SPR_BONES}};
  for (const Case& k : cases) {
    c->state = k.state;
    c->sprIndex = 0;
    c->AssignAnim();
    EXPECT_EQ(V(c->sprIndex), k.sprite) << int(k.state);
    EXPECT_EQ(V(c->mMs.current), 0);
  }
  c->state = CR_FIGHTING;
  c->vec.angle = 512;  // facing east: direction sprite 2
  c->AssignAnim();
  EXPECT_EQ(V(c->sprIndex), CR_SPR_ATTACK + c->ShapeFacing());
}

TEST_F(CreatureAnimTest, ALeapingFrogsFrameNeverPassesItsSpritesLastFrame) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_FROG, at, 50);
  c->altitude = c->baseAlt + 100;  // less than 1024 up: k = 0
  c->vel.dz = -10;
  c->AssignAnim();
  EXPECT_EQ(V(c->mMs.current), simfix::kFrames - 1);
  EXPECT_EQ(V(c->mMs.delta), 0);
  c->vel.dz = 10;  // rising: min(k, n / 2)
  c->altitude = c->baseAlt + 3000;
  c->AssignAnim();
  EXPECT_EQ(V(c->mMs.current), 2);
  c->vel.dz = -10;  // falling from 5000: max(n - 4, n / 2 + 1)
  c->altitude = c->baseAlt + 5000;
  c->AssignAnim();
  EXPECT_EQ(V(c->mMs.current), 3);
}

TEST_F(CreatureAnimTest, TheFadeRowStaysInTheTable) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, at, 50);
  struct Case {
    UBYTE shade;
    SLONG height;
    UBYTE row;
  } cases[] = {{20, 0, 20}, {20, 640, 25}, {20, -640, 15}, {20, -4000, 0}, {30, 640, 31}, {0, 640, 0}};
  for (const Case& k : cases) {
    c->shade = k.shade;
    c->altitude = c->baseAlt + k.height;
    EXPECT_EQ(c->FadeRow(), k.row) << int(k.shade) << " " << k.height;
  }
}

TEST_F(CreatureAnimTest, StasisGlowsIceTintsAndTheSelfLitKeepTheirColours) {
  Creature* c = Creature::Create(1, CRS_DINO, at, 50);
  c->shade = 20;
  c->maxHealth = 80;
  c->health = 40;
  Creature::Look l = c->GetLook(1);
  EXPECT_EQ(l.fadeRow, 20);
  EXPECT_EQ(l.iceRow, -1);
  EXPECT_EQ(l.colour1, 1 * 16 + 192);
  EXPECT_EQ(l.colour2, 135);
  EXPECT_EQ(l.threshold, 4);  // half its health: half the lighter colours cut away

  c->state = CR_STASIS;
  c->pixCount = 40;
  EXPECT_EQ(c->GetLook(1).fadeRow, 62);
  c->pixCount = 20;
  EXPECT_EQ(c->GetLook(1).fadeRow, 51);  // brighter as the stasis runs out

  c->state = CR_RESTING;
  c->frozen = 100;
  l = c->GetLook(1);
  EXPECT_EQ(l.fadeRow, -1);
  EXPECT_EQ(l.iceRow, 1 * 6 + 2 * 1);
  EXPECT_EQ(l.colour1, 5 * 32);
  EXPECT_EQ(l.colour2, 5 * 32 + 19);

  c->frozen = 255;
  c->shade = 31;
  EXPECT_EQ(c->GetLook(1).fadeRow, -1);  // fully lit: no remap
  c->shade = 20;
  c->tflags |= TF_SELF_LIT;
  EXPECT_EQ(c->GetLook(1).fadeRow, -1);
  c->tflags = UWORD((c->tflags & ~TF_SELF_LIT) | TF_SEE_THROUGH);
  control.Turn = c->TToggle() ? control.Turn : control.Turn + 1;
  EXPECT_EQ(c->GetLook(1).fadeRow, 16);  // a differing thing flashes on the map
  EXPECT_EQ(c->GetLook(0).fadeRow, 20);
}

TEST_F(CreatureAnimTest, AnAnimationThatPlayedToItsEndEndsTheStun) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, at, 50);
  c->Damage(10, nullptr);
  ASSERT_EQ(V(c->state), CR_STUNNED);
  Steps(2 * simfix::kFrames + 2);
  EXPECT_NE(V(c->state), CR_STUNNED);
}

TEST_F(CreatureAnimTest, ASpeciesWithoutItsOwnBankUsesItsDominantBaseSpecies) {
  MyAnimBank* keepAnb = ani_anb[CRS_FROGGOBIRD];
  MySprite* keepSpr = ani_spr[CRS_FROGGOBIRD];
  ani_anb[CRS_FROGGOBIRD] = nullptr;
  ani_spr[CRS_FROGGOBIRD] = nullptr;
  ani_spr[CRS_FROG] = keepSpr + 0;  // the frog bank is the shared test bank
  EXPECT_EQ(Creature::BankSprite(CRS_FROGGOBIRD, 3), ani_spr[CRS_FROG] + 3);
  EXPECT_EQ(Creature::BankSprite(CRS_FROGGOBIRD, CR_SPRITES), nullptr);  // past the bank
  ani_anb[CRS_FROGGOBIRD] = keepAnb;
  ani_spr[CRS_FROGGOBIRD] = keepSpr;
}

TEST_F(CreatureAnimTest, StartUpRefusesAMissingOrShortCreatureBank) {
  ASSERT_TRUE(tools::writePlainCreatureBanks(host("").string()));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(LoadCreatureBanks());
  EXPECT_EQ(V(bones_anb->numMSprites), 5);
  std::filesystem::remove(host("data/creature/frogmule.anb"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadCreatureBanks());
  testing::internal::GetCapturedStderr();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR: creature bank data/creature/frogmule.anb could not be loaded."), std::string::npos)
      << out;

  ASSERT_TRUE(tools::writePlainCreatureBanks(host("").string()));
  tools::AnbDescription shortBank = tools::creatureBankDescription(2, 3);
  shortBank.animations.resize(20);
  ASSERT_TRUE(tools::writeAnimBank(host("data/creature/mulebird.anb").string(), shortBank));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(LoadCreatureBanks());
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR: creature bank data/creature/mulebird.anb holds 20 animations; 31 are needed."),
            std::string::npos)
      << out;
}

TEST_F(CreatureAnimTest, ASpitAtAQuarryThatWentEndsTheAttack) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_FROG, at, 95);
  Creature* q = Creature::Create(0, CRS_DINO, at + XY(512, 0), 50);
  ASSERT_TRUE(c->SetHunting(q));
  c->flags |= CRF_SPITTING;
  q->Tile()->Remove(q);
  q->Free();
  c->EveryCR_HUNTING(c->Tile());
  EXPECT_FALSE(V(c->flags) & (CRF_SPITTING | CRF_IN_PLACE));
  EXPECT_EQ(V(c->state), CR_RESTING);
}

TEST_F(CreatureAnimTest, AMealOfASpecialistEndsInARest) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, at, 50);
  c->state = CR_EATSPECIALIST;
  c->pixCount = 1;
  Steps(4);
  EXPECT_EQ(V(c->state), CR_RESTING);
}

TEST_F(CreatureAnimTest, AWalkerSideStepsATileWhereAnotherCreatureLeads) {
  Creature* walker = Creature::Create(WILD_PLAYER, CRS_DINO, at, 50);
  GridTile* next = (at + XY(256, 0)).GridtileAt();
  Creature::Create(WILD_PLAYER, CRS_CRAB, at + XY(256, 0), 50);
  EXPECT_TRUE(walker->NeedToAvoid(next));
  EXPECT_FALSE(walker->NeedToAvoid(walker->Tile()));  // it leads its own tile
}

// A walker heading east (512) that has just stepped onto tile (41, 40), where another creature
// leads, 2 into the tile. It turns a step of 256 before it looks, right (768) or left (256) as its
// draw says, and heads for the first passable point 256 away, passing through it. On open ground
// that is the first turn: 256 at 768 is (+181, +181), at 256 (+181, -182) (sin 45 deg x 256 is
// 181.02, -181.02 rounds down). With trees on (41, 41) and (41, 39) the eighth turn (768 or 256)
// and the quarter turn after it (1024 (0, +256) or 0 (0, -256)) fall on a tree; the third step,
// 1280 or 1792, is (-182, +181) or (-182, -182). Straight on, across the tile, is never taken
// while a turn aside is open.
TEST_F(CreatureAnimTest, AWalkerEnteringATileWhereAnotherLeadsTurnsAsideBeforeItLooks) {
  struct Case {
    SLONG row;  // each case on a row of its own
    bool trees;
    XY right, left;
  } cases[] = {
      {40, false, XY(181, 181), XY(181, -182)},
      {60, true, XY(-182, 181), XY(-182, -182)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.trees ? "the turns aside blocked" : "open ground");
    const XY tile41(41 * 256 + 128, k.row * 256 + 128);
    const XY enter(41 * 256 + 2, k.row * 256 + 128);
    if (k.trees) {
      fixtures::PlacePlant(XY(41 * 256 + 128, (k.row + 1) * 256 + 128));
      fixtures::PlacePlant(XY(41 * 256 + 128, (k.row - 1) * 256 + 128));
    }
    Creature* walker = WalkerEnteringALedTile(k.row);
    GridTile* next = tile41.GridtileAt();
    ASSERT_EQ(walker->loc, enter);
    ASSERT_TRUE(walker->NeedToAvoid(next));
    for (const bool right : {true, false}) {
      // A seed whose next draw of two turns the walker that way.
      UWORD seed = 1;
      for (UWORD probe = 1;; probe = UWORD(probe + 2)) {
        UWORD s = probe;
        if ((simfix::NextDraw(s, 2) != 0) == right) {
          seed = probe;
          break;
        }
      }
      control.Seed = seed;
      walker->mflags = UWORD(walker->mflags & ~(MF_AVOID_MASK | MF_PASS_THROUGH));
      walker->NewGridUpdate(next);
      EXPECT_EQ(V(walker->avoid), enter + (right ? k.right : k.left)) << (right ? "right" : "left");
      EXPECT_EQ(walker->mflags & (MF_AVOID_MASK | MF_PASS_THROUGH), MF_AVOID_CW | MF_PASS_THROUGH);
    }
  }
}

// The side-step is a clockwise avoidance whatever way the walker was routed before. One already
// routed anticlockwise round an obstacle (0x0002) that kept that bit beside the clockwise one
// read as the routed wait (both bits): it stood where it was until its 20 route tries ran out and
// its walk ended stuck. One already waiting for its goal's tile keeps its wait. The walker heads
// east on open ground: 25 turns on, past its 20 route tries, its walk has not ended stuck.
TEST_F(CreatureAnimTest, ASideStepOfAWalkerRoutedAnticlockwiseIsClockwiseAndNoWait) {
  struct Case {
    const char* name;
    UWORD before;     // the avoid bits before the side-step
    UWORD after;      // the avoid bits after it
    bool walksOn;     // it walks on rather than waiting
  } cases[] = {
      {"not routed", 0, MF_AVOID_CW, true},
      {"routed anticlockwise", MF_AVOID_ACW, MF_AVOID_CW, true},
      {"routed clockwise", MF_AVOID_CW, MF_AVOID_CW, true},
      {"waiting", MF_AVOID_MASK, MF_AVOID_MASK, false},
  };
  SLONG row = 40;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    row += 6;
    Creature* walker = WalkerEnteringALedTile(row);
    GridTile* next = walker->Tile();
    walker->routeTries = ROUTE_TRIES;
    walker->mflags = UWORD((walker->mflags & ~MF_AVOID_MASK) | k.before | (k.before ? MF_PASS_THROUGH : 0));
    ASSERT_TRUE(walker->NeedToAvoid(next));
    walker->NewGridUpdate(next);
    EXPECT_EQ(walker->mflags & MF_AVOID_MASK, k.after);
    EXPECT_EQ(bool(walker->IsAvoidWaiting()), !k.walksOn);
    if (!k.walksOn) continue;
    for (int t = 0; t < 25; ++t) walker->Physics();
    EXPECT_FALSE(walker->mflags & MF_STUCK) << "its walk ended stuck";
  }
}

TEST_F(CreatureAnimTest, OnlyASpecialDiverAimsAboveItsGroundQuarry) {
  // A bird 3840 above the ground hunts a dinosaur 512 east. A special one (wild, quality above
  // 90) aims 3840 above the quarry's ground: level with itself, 512 away. Any other bird aims at
  // the quarry itself: 512 across and 3840 / 8 = 480 down, 512^2 + 480^2 = 492544.
  struct Case {
    UBYTE quality;
    SLONG squareRange;
    bool level;
  } cases[] = {{95, 262144, true}, {50, 492544, false}};
  for (const Case& k : cases) {
    Creature* bird = Creature::Create(WILD_PLAYER, CRS_BIRD, at, k.quality);
    Creature* q = Creature::Create(WILD_PLAYER, CRS_DINO, at + XY(512, 0), 50);
    ASSERT_TRUE(bird->SetHunting(q));
    bird->energy = 40;
    bird->altitude = q->altitude + 3840;
    EXPECT_EQ(bird->SquareTrueRangeToWhereGoingTo(), k.squareRange) << int(k.quality);
    Vector v;
    bird->VectorToWhereGoingTo(v);
    // A level aim has the upright angle 512 (a quarter turn from straight up).
    EXPECT_EQ(v.angleZ == 512, k.level) << int(k.quality) << " angleZ " << v.angleZ;
    bird->Tile()->Remove(bird);
    bird->Free();
    q->Tile()->Remove(q);
    q->Free();
  }
}

}  // namespace

namespace {

class GenerationHookTest : public simfix::SimTest {};

TEST_F(GenerationHookTest, ALevelHerdAndForestPlaceRealCreaturesAndPlants) {
  const PlanetHooks saved = planetHooks;
  HookPlanetGeneration();
  Stuff herd{XY(50 * 256, 50 * 256), STUFF_HERD, UBYTE((1 << 5) | CRS_MULEOFROG), 70, 5};
  kal.planet.MakeHerd(herd);
  EXPECT_EQ(V(kal.numCreatures), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(V(kal.creatures[i].species), CRS_MULEOFROG);
    EXPECT_EQ(V(kal.creatures[i].player), 1);
    EXPECT_EQ(V(kal.creatures[i].quality), 70);
  }
  kal.planet.MakeForest(XY(60 * 256, 60 * 256), PSP_PALM, 6);
  EXPECT_GT(V(kal.numPlants), 0);
  EXPECT_EQ(V(kal.plants[0].species), PSP_PALM);
  kal.planet.ClearStuff();
  EXPECT_EQ(V(kal.numCreatures), 0);
  planetHooks = saved;
}

}  // namespace

namespace {

class WalkingSpeedTest : public simfix::SimTest {
 protected:
  // The speed a walker settles at (heavy enough to take it at once) on flat ground of `type`.
  SLONG SettledSpeed(UBYTE species, UBYTE type, bool plant) {
    fixtures::FlatLand(1024, type);
    const XY at(50 * 256 + 128, 50 * 256 + 128);
    if (plant) Plant::Create(WILD_PLAYER, PSP_BULB, at);
    Creature* c = Creature::Create(WILD_PLAYER, species, plant ? kal.plants[0].loc : at, 50);
    c->mass = 10000;
    c->mflags |= MF_PASS_THROUGH;
    c->setSpeed = 600;
    c->momentumSpeed = 0;
    Normal up{0, 0, 128};
    c->SetSpeedHandler(up, SWORD(c->baseAlt));
    EXPECT_EQ(V(c->setSpeed), 600);  // scaled only for the step
    const SLONG s = c->momentumSpeed;
    fixtures::ResetWorld(4321);
    return s;
  }
};

TEST_F(WalkingSpeedTest, HotGroundAndPlantsSlowAWalkerButNotACrab) {
  EXPECT_EQ(SettledSpeed(CRS_DINO, TERRAIN_TEMPERATE_FLAT, false), 600);
  EXPECT_EQ(SettledSpeed(CRS_DINO, TERRAIN_HOT_FLAT, false), 480);
  EXPECT_EQ(SettledSpeed(CRS_DINO, TERRAIN_HOT_STEEP, false), 500);
  EXPECT_EQ(SettledSpeed(CRS_CRABBOSAUR, TERRAIN_HOT_FLAT, false), 600);
  EXPECT_EQ(SettledSpeed(CRS_DINO, TERRAIN_TEMPERATE_FLAT, true), 450);
  EXPECT_EQ(SettledSpeed(CRS_DINO, TERRAIN_HOT_FLAT, true), 360);
}

}  // namespace

namespace {

// A creature drawn into a 64 x 48 work screen with the start-up's nibble banks.
class CreatureDrawTest : public simfix::SimTest {
 protected:
  static constexpr int kW = 64, kH = 48;
  void SetUp() override {
    SimTest::SetUp();
    ASSERT_TRUE(tools::writePlainCreatureBanks(host("").string()));
    simfix::StdoutToFile quiet;
    ASSERT_TRUE(LoadCreatureBanks());
    saved_ = _lqDisplay;
    screen_ = static_cast<UBYTE*>(LqMemoryAlloc(kW * kH));
    std::memset(screen_, 0, kW * kH);
    _lqDisplay.WScreen = screen_;
    _lqDisplay.GraphicsScreenWidth = kW;
    _lqDisplay.GraphicsScreenHeight = kH;
    _lqDisplay.GraphicsWindowX = _lqDisplay.GraphicsWindowY = 0;
    _lqDisplay.GraphicsWindowWidth = kW;
    _lqDisplay.GraphicsWindowHeight = kH;
    _lqDisplay.DrawFlags = 0;
    _lqDisplay.FadeTable = nullptr;
    reallyDraw = 1;
  }
  void TearDown() override {
    _lqDisplay = saved_;
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    SimTest::TearDown();
  }
  UBYTE at(int x, int y) const { return screen_[y * kW + x]; }
  UBYTE* screen_ = nullptr;
  TqDisplayStruct saved_;
};

TEST_F(CreatureDrawTest, AHealthyAdultIsDrawnFullSizeInItsOwnersColours) {
  Creature* c = Creature::Create(1, CRS_DINO, XY(40 * 256, 40 * 256), 100);
  c->lifeSpan = SWORD(c->Lifespan() - c->Childhood() - 1);
  c->adultScale8 = c->AdultScale8();
  c->shade = 0;
  c->Draw(40, 30);
  // The dino bank's 16 x 12 picture of shade 2 stands with its foot at the point.
  EXPECT_EQ(at(32, 18), 1 * 16 + 192 + 2);
  EXPECT_EQ(at(47, 29), 1 * 16 + 192 + 2);
  EXPECT_EQ(at(31, 29), 0);
  EXPECT_EQ(at(40, 30), 0);
  c->health = SWORD(c->maxHealth / 2);  // hurt: the lighter shades become the outline colour
  c->maxHealth = SWORD(2 * c->health);
  c->Draw(40, 30);
  EXPECT_EQ(at(40, 25), 135);
}

// A wild creature wears two colour bands in a checkerboard, earth (72) and leaf (104): each
// pixel of shade 2 shows 74 or 106, never the same as its neighbour across or below.
TEST_F(CreatureDrawTest, AWildCreatureIsDrawnInItsDitheredPair) {
  Creature* c = Creature::Create(4, CRS_DINO, XY(40 * 256, 40 * 256), 100);
  ASSERT_NE(c, nullptr);
  c->lifeSpan = SWORD(c->Lifespan() - c->Childhood() - 1);
  c->adultScale8 = c->AdultScale8();
  c->shade = 0;
  c->Draw(40, 30);
  for (int y = 18; y < 29; ++y)
    for (int x = 32; x < 47; ++x) {
      ASSERT_TRUE(at(x, y) == 74 || at(x, y) == 106) << x << "," << y << " " << int(at(x, y));
      EXPECT_NE(at(x, y), at(x + 1, y)) << x << "," << y;
      EXPECT_NE(at(x, y), at(x, y + 1)) << x << "," << y;
    }
  c->health = SWORD(c->maxHealth / 2);  // hurt: the lighter shades become the outline colour
  c->maxHealth = SWORD(2 * c->health);
  c->Draw(40, 30);
  EXPECT_EQ(at(40, 25), 135);
}

// A stuck creature shows "%" 30 pixels above its point, unless screenshots are being taken: drawn
// at (40, 40) in a pad (the panel drawing) as on the map, the marker's glyph lies from row 10 down,
// above the 12 rows of the creature's picture (28 to 39); nothing is drawn above row 10.
TEST_F(CreatureDrawTest, AStuckCreatureShowsItsMarkerInItsPadAsOnTheMap) {
  PlaceholderFont0 font;
  font.Install();
  if (HasFatalFailure()) return;
  font_info[0].PenColour = 15;
  SetTxtWindow(0, 0, kW, kH);
  Creature* c = Creature::Create(1, CRS_DINO, XY(40 * 256, 40 * 256), 100);
  c->lifeSpan = SWORD(c->Lifespan() - c->Childhood() - 1);
  c->adultScale8 = c->AdultScale8();
  c->shade = 0;
  auto inked = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kW; ++x) n += at(x, y) != 0;
    return n;
  };
  struct Case {
    const char* how;
    bool panel, stuck, screenshots;
    bool marker;
  } cases[] = {
      {"in its pad", true, true, false, true},           {"on the map", false, true, false, true},
      {"in its pad, not stuck", true, false, false, false}, {"in its pad, screenshots", true, true, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    std::memset(screen_, 0, kW * kH);
    c->mflags = UWORD(k.stuck ? (c->mflags | MF_STUCK) : (c->mflags & ~MF_STUCK));
    runFlags.ScreenShots = k.screenshots;
    if (k.panel)
      c->Draw(40, 40);
    else
      c->DrawOnMap(40, 40);
    runFlags.ScreenShots = 0;
    EXPECT_EQ(inked(0, 10), 0);
    EXPECT_EQ(inked(10, 28) > 0, k.marker);
    EXPECT_GT(inked(28, 40), 0);  // the creature itself
  }
}

}  // namespace

namespace {

// The placeholder creature frame is one 16 x 12 box whose corner lies 8 left of and 12 above the
// creature's point (at full size): a pointer just above the point is on the creature, one just
// below it is not.
TEST_F(CreatureAnimTest, ThePointerPicksACreatureWhereItIsDrawn) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, at, 100);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->AltAboveGround() >> 6, 0);
  ASSERT_GE(c->ViewScale8(), 64);
  EXPECT_TRUE(c->IsScreenPointInside(300, 200, 300, 197));
  EXPECT_TRUE(c->IsScreenPointInside(300, 200, 299, 199));
  EXPECT_FALSE(c->IsScreenPointInside(300, 200, 300, 203));
  EXPECT_FALSE(c->IsScreenPointInside(300, 200, 300, 200));
  EXPECT_FALSE(c->IsScreenPointInside(300, 200, 320, 197));
}

}  // namespace
