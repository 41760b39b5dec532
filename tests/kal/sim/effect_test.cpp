// The effect pool: creation, the eviction rule of a full pool, the blast of an explosion, sparks
// delivering power, pods, monoliths and dragged trees.
#include <gtest/gtest.h>
#include <stdio_ext.h>

#include <cstring>
#include <string>
#include <vector>

#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/sound/soundmanager.h"
#include "tests/kal/sound/spoken_once.h"
#include "tests/kal/sim/sim_fixture.h"
#include "tests/kal/world/fixtures.h"

using fixtures::V;

namespace {

const Vector still(0, 0, 0);

class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::ResetWorld(11);
    fixtures::FlatLand(1024);
    control.NoPlayers = 2;
    control.Turn = 77;
  }
  void TearDown() override { Effect::updating = nullptr; }
  static XY At(SLONG tx, SLONG ty, SLONG dx = 128, SLONG dy = 128) { return XY(tx * 256 + dx, ty * 256 + dy); }
  // Fills the pool with sparks, but for `other` (of that type) in slot `slot`.
  void FillPool(UBYTE other = EF_SPARK, SLONG slot = -1) {
    for (SLONG i = 0; i < MAX_EFFECTS; ++i) {
      Effect* e = Effect::Create(i == slot ? other : UBYTE(EF_SPARK), At(5 + i % 10, 5 + i / 10), 0, still);
      ASSERT_NE(e, nullptr);
      e->power = 10;
    }
    ASSERT_EQ(V(kal.numEffects), MAX_EFFECTS);
  }
  Building* Completed(UBYTE type, XY at, UBYTE p = 0) {
    Building* b = kal.players[p].theBase.AddNewBuilding(type, at);
    b->Build(0, 1);
    return b;
  }
};

TEST_F(EffectTest, AFullPoolOfImportantEffectsRefusesALessImportantOne) {
  FillPool();
  testing::internal::CaptureStdout();
  EXPECT_EQ(Effect::Create(EF_EXPLOSION_1, At(50, 50), 1024, still), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(V(kal.numEffects), MAX_EFFECTS);
}

TEST_F(EffectTest, AFullPoolGivesUpItsLeastImportantEffect) {
  FillPool(EF_BLOOD, 37);
  testing::internal::CaptureStdout();
  Effect* e = Effect::Create(EF_SPLASH, At(50, 50), 1024, still);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Kicked out 32(37) for 48 on turn 77\n");
  ASSERT_EQ(e, &kal.effects[37]);
  EXPECT_EQ(V(e->type), EF_SPLASH);
  EXPECT_EQ(V(kal.numEffects), MAX_EFFECTS);
  // Equal numbers are not given up.
  kal.effects[37].Free();
  Effect::Create(EF_BLOOD, At(50, 50), 1024, still);
  EXPECT_EQ(Effect::Create(EF_BLOOD, At(50, 51), 1024, still), nullptr);
}

// The effect given up is the first of the largest priority number that may be given up, however
// the records of larger numbers are made unavailable.
TEST_F(EffectTest, AFullPoolGivesUpTheFirstAvailableEffectOfTheLargestNumber) {
  struct Placed {
    SLONG slot;
    UBYTE type;
    bool isNew, updating;
  };
  const struct {
    const char* what;
    std::vector<Placed> placed;
    SLONG given;  // -1: none
  } cases[] = {
      {"the first of two", {{20, EF_BLOOD, false, false}, {10, EF_BLOOD, false, false}}, 10},
      {"the first is new", {{10, EF_BLOOD, true, false}, {20, EF_BLOOD, false, false}}, 20},
      {"all of the largest number unavailable",
       {{10, EF_BLOOD, true, false}, {20, EF_BLOOD, false, true}, {30, EF_TURBO, false, false},
        {40, EF_SHARD_1, false, false}, {50, EF_SHARD_2, false, false}},
       40},
      {"nothing larger than the new one available", {{10, EF_BLOOD, true, false}, {20, EF_BLOOD, false, true}}, -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    FillPool();
    for (const Placed& p : k.placed) {
      Effect& e = kal.effects[p.slot];
      e.type = p.type;
      if (p.isNew) e.tflags |= TF_NEW;
      if (p.updating) Effect::updating = &e;
    }
    testing::internal::CaptureStdout();
    Effect* made = Effect::Create(EF_SPARK, At(50, 50), 1024, still);
    testing::internal::GetCapturedStdout();
    Effect::updating = nullptr;
    if (k.given < 0)
      EXPECT_EQ(made, nullptr);
    else
      EXPECT_EQ(made, &kal.effects[k.given]);
  }
}

// Effects made this turn take their first turn in the same pass, as many as were made there, and
// what they make waits for the next turn; none is left marked new, wherever it was made. Here two
// lasers make a tail each; a sound tag and a laser marked new come first and take those turns:
// the tag, at the end of its life, goes, and the laser's tail takes the tag's slot behind it.
TEST_F(EffectTest, EffectsMadeThisTurnTakeTheirFirstTurnAndNoneStaysNew) {
  const SLONG high = 1024 * 2 + 6000;
  Effect* first = Effect::Create(EF_LASER, At(5, 5), high, still);
  Effect* tag = Effect::Create(EF_SOUNDTAG, At(21, 21), 0, still);
  Effect* waiting = Effect::Create(EF_LASER, At(8, 5), high, still);
  Effect* second = Effect::Create(EF_LASER, At(11, 5), high, still);
  ASSERT_EQ(tag, &kal.effects[1]);
  ASSERT_EQ(second, &kal.effects[3]);
  tag->pixCount = 0;
  tag->tflags |= TF_NEW;
  waiting->tflags |= TF_NEW;
  Effect::UpdateAll();
  EXPECT_TRUE(first->Valid());
  EXPECT_TRUE(waiting->Valid());
  // The tails of the first pass, in the first free slots, and the waiting laser's in the tag's.
  for (SLONG slot : {1, 4, 5}) {
    SCOPED_TRACE(slot);
    EXPECT_TRUE(kal.effects[slot].Valid());
    EXPECT_EQ(V(kal.effects[slot].type), EF_LASER_TAIL);
  }
  EXPECT_FALSE(kal.effects[6].Valid());
  for (const Effect& e : kal.effects) EXPECT_FALSE(e.Valid() && e.IsNew()) << "slot " << (&e - kal.effects);
}

// The turn is written as printf's %d writes the turn counter taken as an int.
TEST_F(EffectTest, TheEvictionTraceWritesTheTurnAsASignedNumber) {
  const struct {
    ULONG turn;
    const char* line;
  } cases[] = {
      {0, "Kicked out 32(199) for 48 on turn 0\n"},
      {2147483647u, "Kicked out 32(199) for 48 on turn 2147483647\n"},
      {2147483648u, "Kicked out 32(199) for 48 on turn -2147483648\n"},
      {4294967295u, "Kicked out 32(199) for 48 on turn -1\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.line);
    SetUp();
    FillPool(EF_BLOOD, MAX_EFFECTS - 1);
    control.Turn = k.turn;
    testing::internal::CaptureStdout();
    Effect::Create(EF_SPLASH, At(50, 50), 1024, still);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), k.line);
  }
}

// The eviction's line is flushed as it is written, as every line of the game's log is: it has
// reached the output before the next line is written, even with the output fully buffered.
TEST_F(EffectTest, TheEvictionTraceIsFlushedAtOnce) {
  FillPool(EF_BLOOD, 37);
  simfix::StdoutToFile out;
  const bool lineBuffered = __flbf(stdout) != 0;
  std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
  Effect::Create(EF_SPLASH, At(50, 50), 1024, still);
  const std::string arrived = out.Arrived();
  const std::string printed = out.Take();
  if (lineBuffered) std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  EXPECT_EQ(arrived, "Kicked out 32(37) for 48 on turn 77\n");
  EXPECT_EQ(printed, "Kicked out 32(37) for 48 on turn 77\n");
}

TEST_F(EffectTest, AFullPoolNeverGivesUpNewEffectsOrTheOneAsking) {
  FillPool(EF_BLOOD, 3);
  Effect::updating = &kal.effects[3];
  EXPECT_EQ(Effect::Create(EF_SPLASH, At(50, 50), 1024, still), nullptr);
  EXPECT_TRUE(kal.effects[3].Valid());
  Effect::updating = nullptr;
  kal.effects[3].tflags |= TF_NEW;
  EXPECT_EQ(Effect::Create(EF_SPLASH, At(50, 50), 1024, still), nullptr);
}

TEST_F(EffectTest, ASecondSoundTagAtOnePointIsTheFirst) {
  Effect* a = Effect::Create(EF_SOUNDTAG, At(9, 9), 1024, still);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Effect::Create(EF_SOUNDTAG, At(9, 9), 1024, still), a);
  EXPECT_EQ(V(kal.numEffects), 1);
  EXPECT_NE(Effect::Create(EF_SOUNDTAG, At(9, 9, 129), 1024, still), a);
}

TEST_F(EffectTest, SoundTagsEndByTheirOwnCount) {
  Effect* a = Effect::Create(EF_SOUNDTAG, At(9, 9), 1024, still, 3);
  for (int i = 0; i < 3; ++i) a->Update();
  EXPECT_TRUE(a->Valid());
  a->Update();
  EXPECT_FALSE(a->Valid());
}

TEST_F(EffectTest, APelletFoundsABuildingOrNone) {
  Effect* e = Effect::Create(EF_PELLETPOOF, At(20, 20), 1024, still, BCID_FARM, 1);
  ASSERT_NE(e, nullptr);
  Building* b = e->thing.IsBuilding();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(V(b->type), BCID_FARM);
  EXPECT_EQ(V(b->player), 1);
  EXPECT_EQ(V(kal.players[1].theBase.numBuildings), 1);
  EXPECT_EQ(Effect::Create(EF_PELLETPOOF, At(20, 20), 1024, still, MAX_BUILDINGTYPES, 1), nullptr);
  for (SLONG i = 1; i < MAX_BUILDINGS; ++i) kal.players[1].theBase.AddNewBuilding(BCID_SOLAR, At(30, 30));
  Effect* f = Effect::Create(EF_PELLETPOOF, At(40, 40), 1024, still, BCID_FARM, 1);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->thing.Valid());
  f->Free();
  e->Free();
  EXPECT_EQ(V(kal.numEffects), 0);
}

// An EF_EXPLOSION_6 (k = 5) reaches 383: a building within 96 takes 48, farther 24.
TEST_F(EffectTest, ExplosionDamagesBuildingsByDistance) {
  Building* nearB = Completed(BCID_GOOPVAT, At(20, 20, 50, 128));
  Building* farB = Completed(BCID_GOOPVAT, At(21, 20, 120, 128));  // 326 away
  Building* outB = Completed(BCID_GOOPVAT, At(21, 20, 180, 128));  // 386 away
  const XY blast = At(20, 20, 10, 128);
  Effect::Create(EF_EXPLOSION_6, blast, blast.AltAt(), still);
  EXPECT_EQ(V(nearB->build), 80 - 48);
  EXPECT_EQ(V(farB->build), 80 - 24);
  EXPECT_EQ(V(outB->build), 80);
}

// A thing destroyed by the blast leaves the tile's list; the walk goes on to the next one. The
// genelab takes 48 from the blast and 48 more from the explosion the solar collector ends in.
TEST_F(EffectTest, ExplosionWalksPastThingsItDestroys) {
  TheBase& base = kal.players[0].theBase;
  Building* sturdy = base.AddNewBuilding(BCID_GENELAB, At(20, 20));
  sturdy->Build(0, 1);
  Building* weak = base.AddNewBuilding(BCID_SOLAR, At(20, 20, 100, 100));
  weak->Build(0, 1);
  weak->build = 10;
  ASSERT_EQ(fixtures::ListOf(*At(20, 20).GridtileAt()).front(), weak);
  Effect::Create(EF_EXPLOSION_6, At(20, 20), At(20, 20).AltAt(), still);
  EXPECT_FALSE(weak->Valid());
  EXPECT_EQ(V(sturdy->build), 280 - 48 - 48);
}

TEST_F(EffectTest, SparksDeliverUpToTheReceiversCapacity) {
  Building* vat = Completed(BCID_GOOPVAT, At(20, 20));
  Building* dist = Completed(BCID_POWERSTATION, At(30, 30));
  vat->power = 100;
  dist->power = 1900;
  Effect* s1 = Effect::Create(EF_SPARK, At(20, 20, 160, 128), 0, still);
  s1->power = 255;
  s1->thing = vat;
  Effect* s2 = Effect::Create(EF_SPARK, At(30, 30, 128, 200), 0, still);
  s2->power = 255;
  s2->thing = dist;
  s1->Update();
  s2->Update();
  EXPECT_EQ(V(vat->power), 200);
  EXPECT_TRUE(vat->IsPowered());
  EXPECT_EQ(V(dist->power), 2000);
  EXPECT_FALSE(s1->Valid());
  EXPECT_FALSE(s2->Valid());
}

TEST_F(EffectTest, ASparkWhoseReceiverWentFadesOut) {
  Building* vat = Completed(BCID_GOOPVAT, At(20, 20));
  Effect* s = Effect::Create(EF_SPARK, At(20, 20, 160, 128), 0, still);
  s->power = 3;
  s->thing = vat;
  vat->Free();
  s->Update();
  s->Update();
  EXPECT_TRUE(s->Valid());
  EXPECT_EQ(V(s->power), 1);
  s->Update();
  EXPECT_FALSE(s->Valid());
}

// A pod made by a demolition carries its goop in power; owner byte 9 is for an architect only.
TEST_F(EffectTest, PodsPayOnlyTheirRightfulCollector) {
  PlSpec& s = kal.team[0][0];
  s.Thing::Init(TT_PLS, At(20, 20), 0, 0);
  s.crewIDX = 0;
  kal.players[0].theShip.crew[0].specClass = CLASS_FARMER;
  At(20, 20).GridtileAt()->Add(&s);
  Effect* pod = Effect::Create(EF_POD, At(20, 20), At(20, 20).AltAt(), still, 5000, 9, 50);
  ASSERT_NE(pod, nullptr);
  EXPECT_EQ(V(pod->power), 50);
  pod->Update();
  EXPECT_TRUE(pod->Valid());
  kal.players[0].theShip.crew[0].specClass = CLASS_ARCHITECT;
  pod->Update();
  EXPECT_FALSE(pod->Valid());
  EXPECT_EQ(V(kal.players[0].theBase.startingGoop), 800);
}

TEST_F(EffectTest, AWildCreatureLeavesAGoopPodWaiting) {
  fixtures::PlaceCreature(At(20, 20), WILD_PLAYER);
  Effect* pod = Effect::Create(EF_POD, At(20, 20), At(20, 20).AltAt(), still, 5000, 5);
  pod->Update();
  EXPECT_TRUE(pod->Valid());
  EXPECT_EQ(V(kal.players[0].theBase.goop), 0);
}

TEST_F(EffectTest, AMonolithOfNoDepthEndsOnItsFirstTouchedTurn) {
  Effect* m = Effect::Create(EF_MONOLITH, At(20, 20), At(20, 20).AltAt(), still);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(V(m->state), -1);
  EXPECT_EQ(V(m->pixCount), MONOLITH_DEPTH);
  m->state = 1;
  m->pixCount = 0;
  m->power = 0;
  m->Update();
  EXPECT_FALSE(m->Valid());
}

TEST_F(EffectTest, ADragTreeWhosePlantWentFreesItself) {
  Plant* p = fixtures::PlacePlant(At(20, 20));
  Effect* d = Effect::Create(EF_DRAGTREE, At(20, 20), At(20, 20).AltAt(), still);
  d->thing = p;
  At(20, 20).GridtileAt()->Remove(p);  // a dragged plant is off its tile
  p->Invalidate();
  d->Update();
  EXPECT_FALSE(d->Valid());
}

TEST_F(EffectTest, ShieldHitArcLivesNineTurns) {
  Building* sh = Completed(BCID_SHIELD, At(20, 20));
  Effect* a = Effect::Create(EF_SHIELDHITARC, At(25, 20), At(25, 20).AltAt(), still, 0, 0, 64, sh);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(V(a->state), -1);
  EXPECT_EQ(V(a->pixCount), 5 * 256);
  EXPECT_EQ(V(a->momentumSpeed), 768);
  for (int i = 0; i < 8; ++i) a->Update();
  EXPECT_TRUE(a->Valid());
  a->Update();
  EXPECT_FALSE(a->Valid());
}

// A healing pod walks the creatures at most to the end of the pool, whatever the base counts.
TEST_F(EffectTest, AHealingPodStopsAtTheEndOfThePool) {
  Creature* c = fixtures::PlaceCreature(At(20, 20), 0);
  c->maxHealth = 90;
  c->health = 10;
  kal.players[0].theBase.numCreatures = 50;
  Effect* pod = Effect::Create(EF_POD, At(20, 20), At(20, 20).AltAt(), still, 5000, 8);
  pod->Update();
  EXPECT_FALSE(pod->Valid());
  EXPECT_EQ(V(c->health), 90);
}

// A standing monolith is touched by players' creatures and specialists, never by wild ones.
TEST_F(EffectTest, AWildCreatureDoesNotTouchTheMonolith) {
  Effect* m = Effect::Create(EF_MONOLITH, At(20, 20), At(20, 20).AltAt(), still);
  m->state = 0;
  m->pixCount = 0;
  fixtures::PlaceCreature(At(20, 20, 150, 128), WILD_PLAYER);
  for (int i = 0; i < 8; ++i, ++control.Turn) m->Update();
  EXPECT_EQ(V(m->state), 0);
}

// The nearest creature is the one touched: one whose species is special already gains nothing
// and keeps the touch from an ordinary one farther off. Once it has gone, the ordinary one is
// touched, counted by its owner's research (its species becomes special) and restored.
TEST_F(EffectTest, ANearerSpecialCreatureKeepsTheMonolithsTouchFromAnOrdinaryOne) {
  Effect* m = Effect::Create(EF_MONOLITH, At(20, 20), At(20, 20).AltAt(), still);
  m->state = 0;
  m->pixCount = 0;
  Creature* special = fixtures::PlaceCreature(At(20, 20, 140, 128), 0);
  Creature* plain = fixtures::PlaceCreature(At(20, 20, 220, 128), 0);
  plain->species = UBYTE((special->species + 1) % 5);
  ResearchGrid& grid = kal.players[0].grid;
  grid.monoTouches[special->species] = 1;
  grid.monoTouches[plain->species] = 0;
  special->health = 1;
  plain->health = 1;
  // Eight turns hold two scans.
  for (int i = 0; i < 8; ++i, ++control.Turn) m->Update();
  EXPECT_EQ(V(m->state), 0);
  EXPECT_EQ(V(plain->health), 1);
  EXPECT_EQ(V(special->health), 1);
  EXPECT_EQ(V(grid.monoTouches[plain->species]), 0);
  special->Tile()->Remove(special);
  special->Free();
  for (int i = 0; i < 8 && m->state == 0; ++i, ++control.Turn) m->Update();
  EXPECT_EQ(V(m->state), 1);
  EXPECT_EQ(V(plain->health), V(plain->maxHealth));
  EXPECT_EQ(V(grid.monoTouches[plain->species]), 1);
  EXPECT_EQ(plain->IsSpecial(), 1);
}

// An opponent's creature made special by the touch is announced on this machine too.
TEST_F(EffectTest, ACreatureMadeSpecialByTheMonolithIsAnnouncedToTheLocalPlayer) {
  localPlayer = 0;
  Effect* m = Effect::Create(EF_MONOLITH, At(20, 20), At(20, 20).AltAt(), still);
  m->state = 0;
  m->pixCount = 0;
  Creature* c = fixtures::PlaceCreature(At(20, 20, 160, 128), 1);
  kal.players[1].grid.monoTouches[c->species] = 0;
  snd.Reset();
  for (int i = 0; i < 8 && m->state == 0; ++i, ++control.Turn) m->Update();
  ASSERT_EQ(V(m->state), 1);
  ASSERT_EQ(c->IsSpecial(), 1);
  ASSERT_EQ(V(snd.bufferQueue.size), 1);
  EXPECT_NE(std::strstr(snd.bufferQueue.names[snd.bufferQueue.first], "speech\\misc18.wav"), nullptr);
  snd.Reset();
}

// A landing rocket whose pad was destroyed on the way still lands, and leaves the pad alone.
TEST_F(EffectTest, ARocketLandsWhenItsPadIsGone) {
  Building* pad = Completed(BCID_LAUNCHER, At(20, 20));
  Effect* r = Effect::Create(EF_SMUGGLER, At(20, 20), At(20, 20).AltAt() + 100, Vector(0, 1024, 1088), 0, 0, 0, pad);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->thing == pad);
  pad->Free();
  for (int i = 0; i < 400 && r->Valid() && r->state == 0; ++i, ++control.Turn) r->Update();
  EXPECT_EQ(V(r->state), 1);
  EXPECT_EQ(V(r->pixCount), 150);
}

// The rocket burns and lights the landing zone in front of its launcher (the launcher's place +
// (-128, 640), tile (19, 22) from a launcher at the middle of tile (20, 20)), never the tiles under
// the launcher itself.
TEST_F(EffectTest, ALiftingRocketBurnsTheLandingZoneInFrontOfItsLauncher) {
  Building* pad = Completed(BCID_LAUNCHER, At(20, 20));
  const XY spot = pad->loc + XY(-128, 640);
  const UWORD under = kal.grid[20][20].Block;
  Effect* r = Effect::Create(EF_SMUGGLER, spot, spot.AltAt(), still, 0, 0, 0, pad);
  ASSERT_NE(r, nullptr);
  r->state = 2;
  r->pixCount = 1;
  r->Update();
  EXPECT_EQ(V(r->state), 3);
  EXPECT_EQ(kal.grid[spot.y >> 8][spot.x >> 8].Block, 154);
  EXPECT_EQ(kal.grid[20][20].Block, under);
  r->Free();
}

// 49 turns before lift-off the crew is heard, narration 79 + rnd(8), only when nothing else is
// being said: from seed 1 the draw is 230 % 8 = 6, "narr85".
TEST_F(EffectTest, TheRocketCrewIsHeardOnlyWhenNothingIsSpoken) {
  localPlayer = 0;
  Building* pad = Completed(BCID_LAUNCHER, At(20, 20));
  auto standing = [&] {
    Effect* r = Effect::Create(EF_SMUGGLER, At(20, 20), At(20, 20).AltAt(), still, 0, 0, 0, pad);
    r->state = 1;
    r->pixCount = 50;
    control.Seed = 1;
    r->Update();
    EXPECT_EQ(V(r->pixCount), 49);
    r->Free();
  };
  soundtest::ExpectSaidOnlyWhenQuiet("speech\\narr85.wav", standing);
}

// A bolt's blast stuns every living creature within 64 that is not frozen solid, however warm:
// 1 damage and 64 turns of stasis for a bolt of no specialist. Creatures are born warm (255).
// A creature frozen solid is left alone (a hit would shatter it).
TEST_F(EffectTest, ABoltBlastStunsUnfrozenCreaturesWithin64) {
  const struct {
    const char* what;
    UBYTE warmth;
    UBYTE state;
    SLONG dx;  // from the blast
    bool stunned;
  } cases[] = {
      {"warm, as born", 255, CR_RESTING, 0, true},
      {"chilled but not frozen", 1, CR_RESTING, 0, true},
      {"warm, at the edge", 255, CR_RESTING, 64, true},
      {"warm, just outside", 255, CR_RESTING, 65, false},
      {"frozen solid", 0, CR_FROZEN, 0, false},
  };
  SLONG tx = 10;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    tx += 10;
    const XY blast = At(tx, 20, 60, 128);
    Creature* c = fixtures::PlaceCreature(blast + XY(SWORD(k.dx), 0), 0);
    ASSERT_NE(c, nullptr);
    c->frozen = k.warmth;
    c->state = k.state;
    c->pixCount = 500;
    c->maxHealth = c->health = 100;
    Effect* b = Effect::Create(EF_BOLT_BLAST, blast, blast.AltAt(), still);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(c->Valid());
    if (k.stunned) {
      EXPECT_EQ(V(c->state), CR_STASIS);
      EXPECT_EQ(V(c->pixCount), 64);
      EXPECT_EQ(V(c->health), 99);
    } else {
      EXPECT_EQ(V(c->state), k.state);
      EXPECT_EQ(V(c->pixCount), 500);
      EXPECT_EQ(V(c->health), 100);
    }
    b->Free();
  }
}

// A stasis shot that hits a warm creature ends in a bolt blast that carries the shot's shooter.
// Fired by a specialist, the creature is held for 4 * ability + 32 turns (37: 180; 100: 432)
// and its plTarget names him, and the blast's save record keeps him at bytes 63-65 (index, then
// type). Fired by a turret (its stage 0 stasis shot, or its first shot type, both ending in a
// bolt blast) or by a specialist who left the game while the shot flew: 64 turns and no plTarget.
TEST_F(EffectTest, AStasisShotHoldsItsCreatureForTheSpecialistWhoFiredIt) {
  enum Shooter { SPECIALIST, TURRET, SPECIALIST_GONE };
  const struct {
    const char* what;
    Shooter shooter;
    SBYTE ability;
    UBYTE shot;
    SWORD held;
  } cases[] = {
      {"a specialist of ability 37", SPECIALIST, 37, EF_STASISSHOT1, 180},
      {"a specialist of ability 100", SPECIALIST, 100, EF_STASISSHOT3, 432},
      {"a turret's stasis shot", TURRET, 0, EF_STASISSHOT2, 64},
      {"a turret's first shot type", TURRET, 0, EF_TURRET_SHOT_1, 64},
      {"a specialist gone before it hit", SPECIALIST_GONE, 37, EF_STASISSHOT1, 64},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    fixtures::ResetWorld(11);
    fixtures::FlatLand(1024);
    PlSpec& s = kal.team[0][2];
    s.Thing::Init(TT_PLS, At(40, 40), 0, 2);
    s.crewIDX = 5;
    kal.players[0].theShip.crew[5].ability = k.ability;
    Thing* shooter = &s;
    if (k.shooter == TURRET) shooter = fixtures::PlaceBuilding(0, BCID_TURRET, At(24, 20));
    ASSERT_NE(shooter, nullptr);
    Creature* c = fixtures::PlaceCreature(At(20, 20), WILD_PLAYER);
    ASSERT_NE(c, nullptr);
    c->species = CRS_DINO;
    c->maxHealth = c->health = 100;
    // 16 east of it and 160 up, standing still: its first turn finds the creature.
    Effect* shot = Effect::Create(k.shot, c->loc + XY(16, 0), c->altitude + 160, still, 32, 0, 0, shooter);
    ASSERT_NE(shot, nullptr);
    if (k.shooter == SPECIALIST_GONE) {
      kal.RemoveTargetReferencesTo(&s);
      s.Invalidate();
    }
    shot->Update();
    EXPECT_FALSE(shot->Valid());
    EXPECT_EQ(V(c->state), CR_STASIS);
    EXPECT_EQ(V(c->pixCount), k.held);
    if (k.shooter == SPECIALIST) {
      EXPECT_TRUE(c->plTarget == &s);
      Effect* blast = nullptr;
      for (Effect& e : kal.effects)
        if (e.Valid() && e.type == EF_BOLT_BLAST) blast = &e;
      ASSERT_NE(blast, nullptr);
      UBYTE record[Effect::RECORD_SIZE];
      UBYTE* at = record;
      blast->Write(at);
      EXPECT_EQ(at - record, 73);
      EXPECT_EQ(int(record[61]), EF_BOLT_BLAST);
      EXPECT_EQ(int(record[63]), 2);  // the team slot 2 of player 0
      EXPECT_EQ(int(record[64]), 0);
      EXPECT_EQ(int(record[65]), TT_PLS);
    } else {
      EXPECT_FALSE(c->plTarget.Valid());
    }
  }
}

// Through the gun itself: a specialist of ability 50 fires his first stasis gun (gun 4, an
// EF_STASISSHOT1) at a creature a tile away; the shot flies in the effects' turns, and the
// creature it hits is held for him for 4 * 50 + 32 = 232 turns.
TEST_F(EffectTest, ASpecialistsStasisGunHoldsHisQuarryForHim) {
  PlSpec& s = kal.team[0][1];
  s.Thing::Init(TT_PLS, At(20, 20), 0, 1);
  s.altitude = s.baseAlt = s.loc.AltAt();
  s.crewIDX = 3;
  kal.players[0].theShip.crew[3].ability = 50;
  Creature* c = fixtures::PlaceCreature(At(21, 20), WILD_PLAYER);
  ASSERT_NE(c, nullptr);
  c->species = CRS_DINO;
  s.ShootAtMovingThing(c, s.loc.TrueRangeTo(c->loc), 4);
  ASSERT_EQ(V(kal.numEffects), 1);
  for (int turn = 0; turn < 40 && !c->IsStasis(); ++turn, ++control.Turn) Effect::UpdateAll();
  ASSERT_TRUE(c->IsStasis());
  EXPECT_EQ(V(c->pixCount), 232);
  EXPECT_TRUE(c->plTarget == &s);
}

// An EF_EXPLOSION_6 (k = 5) hits creatures within 383: 24k + 40 = 160 when a specialist made it,
// 4k + 12 = 32 otherwise, less the same defence, so the specialist's costs 128 more. The
// specialist's target stands on the centre tile, walked last of the nine: eight misses, then a
// hit.
TEST_F(EffectTest, ASpecialistsExplosionHurtsCreaturesMoreAndCountsItsHit) {
  auto placed = [](XY at) {
    Creature* c = fixtures::PlaceCreature(at, 1);
    c->species = CRS_DINO;
    c->quality = 0;
    c->maxHealth = c->health = 1000;
    return c;
  };
  PlSpec& s = kal.team[0][0];
  s.Thing::Init(TT_PLS, At(40, 40), 0, 0);
  Creature* aimed = placed(At(20, 20));
  s.ifc.thingTgt = aimed;
  Effect::Create(EF_EXPLOSION_6, At(20, 20), aimed->altitude, still, 0, 0, 0, &s);
  Creature* plain = placed(At(30, 20));
  Creature* edge = placed(At(30, 20, 128 + 383, 128));
  Creature* beyond = placed(At(30, 20, 128 - 384, 128));
  Effect::Create(EF_EXPLOSION_6, At(30, 20), plain->altitude, still);
  EXPECT_EQ((1000 - aimed->health) - (1000 - plain->health), 128);
  EXPECT_LT(V(plain->health), 1000);
  EXPECT_EQ(V(edge->health), V(plain->health));
  EXPECT_EQ(V(beyond->health), 1000);
  EXPECT_EQ(V(s.ifc.cowboy.hits), 1);
  EXPECT_EQ(V(s.ifc.cowboy.misses), 8);
}

// A fire counts down by two a turn. Made with 200 it stands at 100 after its 50th turn and then
// lights a standing plant on a neighbouring tile (a fire of 999 there); it ends on its 101st
// turn, when the common count goes below 0. Made with no time (999) it stands only on odd counts,
// never spreads and ends on its 501st turn. The plant lies beyond the fire's reach of 256, so that
// it is not already burning when the fire spreads.
TEST_F(EffectTest, AFireOfEvenTimeSpreadsAtOneHundredAndOneOfNoTimeNever) {
  const struct {
    SWORD time;
    int spreadsOnTurn;  // 0: never
    int endsOnTurn;
  } cases[] = {{200, 50, 101}, {0, 0, 501}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.time);
    fixtures::ResetWorld(11);
    fixtures::FlatLand(1024);
    Plant* p = fixtures::PlacePlant(At(21, 21, 250, 250));
    Effect* f = Effect::Create(EF_FIRE, At(20, 20), At(20, 20).AltAt(), still, k.time);
    ASSERT_NE(f, nullptr);
    int spreadOn = 0, endedOn = 0;
    for (int turn = 1; turn <= 600 && !endedOn; ++turn, ++control.Turn) {
      f->Update();
      if (!f->Valid()) endedOn = turn;
      for (Effect& e : kal.effects)
        if (&e != f && e.Valid() && e.type == EF_FIRE && !spreadOn) {
          spreadOn = turn;
          EXPECT_TRUE(e.loc == p->loc);
          EXPECT_EQ(V(e.pixCount), 999);
        }
    }
    EXPECT_EQ(spreadOn, k.spreadsOnTurn);
    EXPECT_EQ(endedOn, k.endsOnTurn);
  }
}

// Napalm is pulled down by a quarter of the gravity a turn and its animation (six frames) stands
// still: dropped 100 above the ground it burns where it lands. With a pull of 16 its fall after n
// turns is 2 + 4 + ... + 2n = n(n + 1): 90 after nine turns, 110 after ten, so it lands on its
// tenth turn. With a pull of 1 (gravity 4) it falls 1 a turn for turns 1-8, 2 for 9-16, 3 for
// 17-24, 4 for 25-32 (80 by then) and 5 after: 100 on its 36th turn. Landing, it scorches the tile
// nearest it and leaves a fire of 600 where it fell. With no pull (gravity 3) it would hang in the air for good: it
// steps its animation instead and on its sixth turn becomes a turbo spark at its height with a
// quarter of its speed (400 to 100).
TEST_F(EffectTest, NapalmFallsUntilItLandsAndBurnsAndHangsOnlyWithoutAPull) {
  const struct {
    SWORD gravity;
    int landsOnTurn;  // 0: never; it ends as a spark on its sixth turn
  } cases[] = {{64, 10}, {4, 36}, {3, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.gravity);
    SetUp();
    kal.planet.gravity = k.gravity;
    const XY at = At(20, 20);
    const SLONG ground = at.AltAt();
    const Vector dropped = k.landsOnTurn ? still : Vector(0, 512, 400);
    Effect* e = Effect::Create(EF_NAPALM, at, ground + 100, dropped);
    ASSERT_NE(e, nullptr);
    int endedOn = 0;
    for (int turn = 1; turn <= 60 && !endedOn; ++turn, ++control.Turn) {
      e->Update();
      if (!e->Valid()) endedOn = turn;
    }
    Effect* fire = nullptr;
    Effect* spark = nullptr;
    for (Effect& m : kal.effects) {
      if (m.Valid() && m.type == EF_FIRE) fire = &m;
      if (m.Valid() && m.type == EF_TURBO) spark = &m;
    }
    if (k.landsOnTurn) {
      EXPECT_EQ(endedOn, k.landsOnTurn);
      EXPECT_EQ(spark, nullptr);
      ASSERT_NE(fire, nullptr);
      EXPECT_EQ(V(fire->pixCount), 600);
      EXPECT_EQ(V(fire->altitude), ground);
      EXPECT_TRUE(fire->loc == at);
      EXPECT_EQ(at.NearestGridtileAt()->Orientation & 7, 7);
    } else {
      EXPECT_EQ(endedOn, 6);
      EXPECT_EQ(fire, nullptr);
      ASSERT_NE(spark, nullptr);
      EXPECT_EQ(V(spark->altitude), ground + 100);
      EXPECT_EQ(V(spark->vec.length), 100);
    }
  }
}

// A fire lit where napalm lands belongs to nobody (owner 0), whoever threw the napalm: here
// player 2's, landing on its tenth turn as in the test above.
TEST_F(EffectTest, AFireLitByAnEffectBelongsToNobody) {
  kal.planet.gravity = 64;
  const XY at = At(20, 20);
  Effect* e = Effect::Create(EF_NAPALM, at, at.AltAt() + 100, still, 0, 2);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(V(e->player), 2);
  for (int turn = 1; turn <= 10; ++turn, ++control.Turn) e->Update();
  ASSERT_FALSE(e->Valid());
  Effect* fire = nullptr;
  for (Effect& m : kal.effects)
    if (m.Valid() && m.type == EF_FIRE) fire = &m;
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(V(fire->player), 0);
  EXPECT_EQ(V(fire->pixCount), 600);
}

// A shot bounces off an enemy creature that is special and can armour (a crab whose species
// touched the monolith), keeping its speed and turned by multiples of 8 up and 16 around; any
// other creature takes the shot's blast.
TEST_F(EffectTest, AShotBouncesOnlyOffAnArmouredSpecialEnemy) {
  const struct {
    const char* what;
    UBYTE owner, species;
    bool special, bounces;
  } cases[] = {
      {"special enemy crab", 1, CRS_CRAB, true, true},
      {"special crab of the shooter's side", 0, CRS_CRAB, true, false},
      {"ordinary enemy crab", 1, CRS_CRAB, false, false},
      {"special enemy frog", 1, CRS_FROG, true, false},
  };
  SLONG tx = 10;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    tx += 10;
    Creature* c = fixtures::PlaceCreature(At(tx, 20), k.owner);
    ASSERT_NE(c, nullptr);
    c->species = k.species;
    kal.players[k.owner].grid.monoTouches[k.species] = k.special ? 1 : 0;
    // 48 east of it, 160 up, flying west at 16 a turn.
    Effect* s = Effect::Create(EF_GUNSHOT1, c->loc + XY(48, 0), c->altitude + 160, Vector(1536, 512, 1024), 128);
    ASSERT_NE(s, nullptr);
    const SWORD before = kal.numEffects;
    s->Update();
    if (k.bounces) {
      ASSERT_TRUE(s->Valid());
      EXPECT_EQ(V(kal.numEffects), before);
      EXPECT_EQ(V(s->vec.length), 1024);
      EXPECT_EQ(s->vec.angleZ % 8, 0);
      EXPECT_EQ(s->vec.angle % 16, 0);
      s->Free();
    } else {
      EXPECT_FALSE(s->Valid());
      SLONG blasts = 0;
      for (Effect& e : kal.effects) blasts += e.Valid() && e.type == EF_EXPLOSION_1;
      EXPECT_EQ(blasts, 1);
      for (Effect& e : kal.effects)
        if (e.Valid()) e.Free();
    }
  }
}

// A flicker stands at the mean of its four ring points and shows while all are above ground.
TEST_F(EffectTest, AShieldFlickerFollowsItsRingSlice) {
  flickerHandler.Reset();
  const SBYTE slot = flickerHandler.Create();
  ASSERT_GE(slot, 0);
  FlickerStuff& f = flickerHandler.flickers[slot];
  f.uppers[3].Set(1000, 2000, 4000);
  f.uppers[4].Set(1100, 2100, 4400);
  f.lowers[3].Set(900, 1900, 2000);
  f.lowers[4].Set(1000, 2000, 2400);
  for (int i = 0; i < FLICKER_POINTS; ++i) f.uAbove[i] = f.lAbove[i] = 1;
  f.lAbove[4] = 0;
  Effect* e = Effect::Create(EF_SHIELDFLICKER, At(3, 7), 2048, still, 0, UBYTE(slot), 3);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(V(e->pixCount), 3);
  EXPECT_EQ(V(e->state), slot);
  e->Update();
  EXPECT_TRUE(e->loc == XY(1000, 2000));
  EXPECT_EQ(V(e->altitude), 3200);
  EXPECT_EQ(V(e->power), 0);
  f.lAbove[4] = 1;
  e->Update();
  EXPECT_EQ(V(e->power), 1);
  flickerHandler.Free(UBYTE(slot));
  e->Update();
  EXPECT_FALSE(e->Valid());
  EXPECT_EQ(V(kal.numEffects), 0);
}

}  // namespace
