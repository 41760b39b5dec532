// The creature record's life: creation with its attributes and draws, the pool's limits, the needs
// cadence, damage, death, freezing, the carcass and the per-step pass with its checksum.
#include <gtest/gtest.h>

#include "kal/core/control.h"
#include "kal/display/nibble.h"
#include "kal/sim/species.h"
#include "tests/kal/sim/sim_fixture.h"

using fixtures::V;

namespace {

class CreatureTest : public simfix::SimTest {
 protected:
  const XY at{40 * 256 + 128, 40 * 256 + 128};
};

TEST_F(CreatureTest, APlacedDinoOfQualityZeroStartsHalfGrownWithItsSpeciesCeilings) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, at, 0);
  ASSERT_NE(c, nullptr);
  // Life 10000 at 30 % = 3000, childhood 375, half of it already lived.
  EXPECT_EQ(c->Lifespan(), 3000);
  EXPECT_EQ(c->Childhood(), 375);
  EXPECT_EQ(c->Energy(), 24);
  EXPECT_EQ(c->Health(), 60);
  EXPECT_EQ(c->Speed(), 614);
  EXPECT_EQ(V(c->lifeSpan), 2813);
  EXPECT_EQ(V(c->adultScale8), 127);  // 187 * 255 / 375
  EXPECT_EQ(V(c->maxEnergy), 44);      // 24 * 128 / 256 + 32
  EXPECT_EQ(V(c->maxHealth), 46);      // 60 * 128 / 256 + 16
  EXPECT_EQ(V(c->health), 46);
  EXPECT_EQ(V(c->energy), 44);
  EXPECT_EQ(V(c->state), CR_RESTING);
  EXPECT_EQ(V(c->frozen), 255);
  EXPECT_EQ(V(c->mass), 150);
  EXPECT_EQ(V(c->tflags), 0x0280);
  EXPECT_EQ(fixtures::Draws(), 3u);  // length, pitch and heading of the start vector
  EXPECT_EQ(V(kal.numCreatures), 1);
  EXPECT_EQ(V(kal.planet.biomass), 16);
  EXPECT_TRUE(kal.grid[40][40].IsThingHere(*c));
}

TEST_F(CreatureTest, QualityCountsAtMostOneHundred) {
  Creature* a = Creature::Create(WILD_PLAYER, CRS_MULE, at, 100);
  Creature* b = Creature::Create(WILD_PLAYER, CRS_MULE, at, 255);
  for (auto f : {&Creature::Lifespan, &Creature::Energy, &Creature::Health, &Creature::Speed, &Creature::Defense,
                 &Creature::Strength})
    EXPECT_EQ((a->*f)(), (b->*f)());
  EXPECT_EQ(a->Lifespan(), 19000);
}

TEST_F(CreatureTest, ANewbornStartsAtGrowthSixteenAndTakesItsParentsOrder) {
  Creature* parent = Creature::Create(0, CRS_DINO, at, 50);
  parent->cua = CRU_PATROL;
  Creature* c = Creature::Create(0, CRS_DINO, at, 50, parent);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(V(c->adultScale8), 16);
  // Energy 60 at 70 % = 42, health 200 at 65 % = 130.
  EXPECT_EQ(V(c->maxEnergy), 42 * 17 / 256 + 32);
  EXPECT_EQ(V(c->maxHealth), 130 * 17 / 256 + 16);
  EXPECT_EQ(V(c->cua), CRU_PATROL);
  EXPECT_EQ(V(c->altitude), V(parent->altitude));
}

TEST_F(CreatureTest, TheThreeHundredAndFirstIsNotMadeAndNothingChanges) {
  for (int i = 0; i < MAX_CREATURES; ++i) ASSERT_NE(Creature::Create(WILD_PLAYER, CRS_CRAB, at, 50), nullptr);
  const UWORD biomass = kal.planet.biomass;
  EXPECT_EQ(Creature::Create(WILD_PLAYER, CRS_CRAB, at, 50), nullptr);
  EXPECT_EQ(V(kal.numCreatures), MAX_CREATURES);
  EXPECT_EQ(V(kal.planet.biomass), biomass);
}

TEST_F(CreatureTest, ASpeciesOrOwnerBeyondTheTablesMakesNoCreature) {
  EXPECT_EQ(Creature::Create(WILD_PLAYER, 25, at, 50), nullptr);
  EXPECT_EQ(Creature::Create(5, CRS_DINO, at, 50), nullptr);
  EXPECT_EQ(fixtures::Draws(), 0u);
  EXPECT_EQ(V(kal.numCreatures), 0);
}

TEST_F(CreatureTest, AReusedSlotKeepsNothingOfItsLastOccupant) {
  Creature* old = Creature::Create(0, CRS_DINO, at, 50);
  Creature* other = Creature::Create(0, CRS_CRAB, at, 50);
  old->target = other;
  old->plTarget = other;
  old->utility = other;
  old->SetTurf(XY(100, 100));
  old->SetIsFlying();  // it went in the air, its last walk stuck
  old->mflags |= MF_STUCK | MF_ARRIVED;
  old->Tile()->Remove(old);
  old->Free();
  const XY here(50 * 256, 60 * 256);
  Creature* c = Creature::Create(0, CRS_DINO, here, 50);
  ASSERT_EQ(c, old);
  EXPECT_FALSE(c->target.Valid());
  EXPECT_FALSE(c->plTarget.Valid());
  EXPECT_FALSE(c->utility.Valid());
  EXPECT_EQ(V(c->turf), here);
  EXPECT_FALSE(c->IsTurfSet());
  EXPECT_FALSE(c->IsFlying());  // a dinosaur walks
  EXPECT_EQ(V(c->mflags), 0);
}

TEST_F(CreatureTest, GrowthCutsAdultLifeIntoBreedingPeriods) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, at, 0);
  // Adult life 3000 - 375 = 2625 in two periods of 1312.
  c->lifeSpan = 2000;
  c->adultScale8 = c->AdultScale8();
  ASSERT_EQ(V(c->adultScale8), 255);
  c->UpdateGrowth();
  EXPECT_EQ(V(c->birthState), (2000 - 375) / 1312 + 1);
  c->birthState = -2;  // bred in this period: stays spent
  c->UpdateGrowth();
  EXPECT_EQ(V(c->birthState), -2);
  c->lifeSpan = 1000;
  c->UpdateGrowth();
  EXPECT_EQ(V(c->birthState), 1);
}

TEST_F(CreatureTest, EnergyGainsDoubleWithTheFoodBonusAndAgeTheYoung) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, at, 0);
  c->energy = 10;
  const SWORD life = c->lifeSpan;
  EXPECT_FALSE(c->AddEnergy(5, FOOD_VEGI));  // 5 * 200 / 100
  EXPECT_EQ(V(c->energy), 20);
  EXPECT_EQ(V(c->lifeSpan), life - 20);
  c->flags |= CRF_HUNGRY;
  EXPECT_TRUE(c->AddEnergy(30, FOOD_SPECIAL));
  EXPECT_EQ(V(c->energy), V(c->maxEnergy));
  EXPECT_FALSE(c->IsHungry());
  EXPECT_EQ(c->UseEnergy(100), 44);
  EXPECT_EQ(V(c->energy), 0);
}

// A resting creature left alone long enough not to decide anything.
Creature* idle(XY at, UBYTE species) {
  Creature* c = Creature::Create(WILD_PLAYER, species, at, 0);
  c->pixCount = 30000;
  return c;
}

TEST_F(CreatureTest, AFedCreatureHealsTwoOnItsRestTurnsAndPaysForIt) {
  Creature* c = idle(at, CRS_DINO);  // slot 0, rest frequency 16
  c->health = 10;
  c->energy = 20;
  Steps(32);
  // Thinking turns are the odd ones; (0 + turn) mod 16 is 0 or 1 on turns 1 and 17.
  EXPECT_EQ(V(c->health), 14);
  EXPECT_EQ(V(c->energy), 18);
}

TEST_F(CreatureTest, AStarvingCreatureLosesOneHealthEverySixteenTurnsAndDies) {
  Creature* c = idle(at, CRS_DINO);
  c->energy = 0;
  c->health = 2;
  Steps(16);
  EXPECT_EQ(V(c->health), 1);  // turn 1
  Steps(2);
  EXPECT_EQ(V(c->health), 0);  // turn 17
  EXPECT_EQ(V(c->state), CR_DYING);
  EXPECT_EQ(V(c->pixCount), 32767 - 1);
}

TEST_F(CreatureTest, AStuckCreatureThatStarvesStaysDead) {
  static int died = 0;
  died = 0;
  const CreatureHooks wired = creatureHooks;
  creatureHooks.registerDeath = [](Creature&) { ++died; };
  kal.players[0].computer = 1;
  Creature* c = Creature::Create(0, CRS_DINO, at, 0);
  c->pixCount = 30000;
  c->energy = 0;
  c->health = 1;
  c->mflags |= MF_STUCK;  // its walk ran into something this turn
  Steps(2);  // turn 1: (0 + 1) & 15 is 1, the last health goes
  EXPECT_EQ(V(c->health), 0);
  EXPECT_EQ(V(c->state), CR_DYING);
  EXPECT_EQ(V(c->pixCount), 32767 - 1);
  EXPECT_EQ(died, 1);
  Steps(32);  // no second death: the carcass is not raised to die again
  EXPECT_EQ(died, 1);
  EXPECT_TRUE(c->IsDead());
  creatureHooks = wired;
}

TEST_F(CreatureTest, DamageBelowTheDefenceStillCostsOneAndStuns) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, at, 0);  // defence 10 at 50 % = 5
  const SWORD h = c->health;
  EXPECT_FALSE(c->Damage(3, nullptr));
  EXPECT_EQ(V(c->health), h - 1);
  EXPECT_EQ(V(c->state), CR_STUNNED);
  EXPECT_EQ(V(c->pixCount), 32767);
  EXPECT_TRUE(c->Damage(500, nullptr));
  EXPECT_EQ(V(c->state), CR_DYING);
  const SWORD dead = c->health;
  EXPECT_TRUE(c->Damage(500, nullptr));  // already dead: nothing changes
  EXPECT_EQ(V(c->health), dead);
}

TEST_F(CreatureTest, AFrozenCreatureShattersWhenHitAndItsSlotIsNotTouchedAgain) {
  static int left = 0;
  left = 0;
  const CreatureHooks wired = creatureHooks;
  creatureHooks.leaveGroup = [](SWORD) { ++left; };
  Creature* c = Creature::Create(0, CRS_DINO, at, 0);
  c->state = CR_FROZEN;
  EXPECT_TRUE(c->Damage(10, nullptr));
  EXPECT_FALSE(c->Valid());
  EXPECT_EQ(V(kal.numCreatures), 0);
  EXPECT_EQ(V(kal.planet.biomass), 0);
  EXPECT_FALSE(kal.grid[40][40].IsThingHere(*c));

  Creature* d = Creature::Create(0, CRS_DINO, at, 0);
  d->state = CR_FROZEN;
  d->Kill(0);
  EXPECT_FALSE(d->Valid());
  EXPECT_EQ(V(d->state), CR_FROZEN);  // no dying state on the freed slot
  EXPECT_EQ(left, 1);
  creatureHooks = wired;
}

// A computer player hears of every death of its creatures: one frozen and broken by a blow as well
// as one that thaws no more and breaks on its own.
TEST_F(CreatureTest, AComputerPlayersFrozenCreatureBrokenByABlowIsReportedDead) {
  static int died = 0;
  died = 0;
  const CreatureHooks wired = creatureHooks;
  creatureHooks.registerDeath = [](Creature&) { ++died; };
  kal.players[0].computer = 1;
  Creature* c = Creature::Create(0, CRS_DINO, at, 0);
  c->state = CR_FROZEN;
  EXPECT_TRUE(c->Damage(10, nullptr));
  EXPECT_FALSE(c->Valid());
  EXPECT_EQ(died, 1);
  Creature* d = Creature::Create(0, CRS_DINO, at, 0);
  d->state = CR_FROZEN;
  d->Kill(0);
  EXPECT_FALSE(d->Valid());
  EXPECT_EQ(died, 2);
  Creature* w = Creature::Create(WILD_PLAYER, CRS_DINO, at, 0);
  w->state = CR_FROZEN;
  EXPECT_TRUE(w->Damage(10, nullptr));
  EXPECT_EQ(died, 2);  // the wild have no computer to tell
  kal.players[0].computer = 0;
  creatureHooks = wired;
}

TEST_F(CreatureTest, ColdFreezesAGroundCreatureAndItShattersAfterFiveHundredUpdates) {
  kal.planet.meanTemp = 0;
  Creature* c = idle(at, CRS_FROG);  // loses 3 + 4 warmth per check
  c->frozen = 7;
  Steps(2);  // turn 1: (0 + 1) & 15 is 1
  EXPECT_EQ(V(c->frozen), 0);
  EXPECT_EQ(V(c->state), CR_FROZEN);
  EXPECT_EQ(V(c->pixCount), 499);
  c->pixCount = 0;  // its time is up: the next thinking turn breaks it
  Steps(2);
  EXPECT_FALSE(c->Valid());
}

// Cold reaches whatever stands on the ground, birds too, by the warmth each allele loses; a
// creature in the air, of any kind, is spared the check.
TEST_F(CreatureTest, ColdChillsEveryGroundedCreatureByItsAllelesAndSparesThoseInTheAir) {
  kal.planet.meanTemp = 0;
  control.Turn = 0;  // (0 + 0) & 15 is 0: a cold check
  struct Case {
    UBYTE species;
    bool flying;
    int warmth;  // after one check, from 7
  } cases[] = {
      {CRS_BIRD, false, 6},         // recessive bird 0 + dominant bird 1
      {CRS_BIRDDOSAUR, false, 4},   // recessive dino 2 + dominant bird 1
      {CRS_BIRD, true, 7},
      {CRS_DINO, true, 7},          // a thrown dinosaur is in the air as well
      {CRS_DINO, false, 2},         // 2 + 3
  };
  for (const Case& k : cases) {
    Creature* c = Creature::Create(WILD_PLAYER, k.species, at, 50);
    ASSERT_EQ(c->idx, 0);
    if (k.flying) c->SetIsFlying();
    c->frozen = 7;
    c->UpdateFrozen(c->Tile());
    EXPECT_EQ(V(c->frozen), k.warmth) << int(k.species) << (k.flying ? " flying" : " grounded");
    c->Tile()->Remove(c);
    c->Free();
  }
  Creature* bird = Creature::Create(WILD_PLAYER, CRS_BIRD, at, 50);
  bird->frozen = 1;
  bird->UpdateFrozen(bird->Tile());
  EXPECT_EQ(V(bird->state), CR_FROZEN);
  EXPECT_EQ(V(bird->pixCount), 500);
}

TEST_F(CreatureTest, ACarcassRotsThroughItsThreeStages) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_CRAB, at, 0);
  c->state = CR_BONES1;
  c->energy = 10;
  c->maxEnergy = 40;
  c->pixCount = 32752;  // a sixteenth update
  c->EveryCR_BONES();
  EXPECT_EQ(V(c->state), CR_BONES2);
  EXPECT_EQ(V(c->energy), 9);
  EXPECT_EQ(V(c->sprIndex), CRB_CRAB);
  EXPECT_EQ(c->spr, bones_spr);
  c->pixCount = 32752;
  c->EveryCR_BONES();
  EXPECT_EQ(V(c->state), CR_BONES3);
  EXPECT_EQ(V(c->mMs.current), 1);
  for (int i = 0; i < 7; ++i) {
    c->pixCount = 32752;
    c->EveryCR_BONES();
  }
  EXPECT_TRUE(c->Valid());
  EXPECT_EQ(V(c->energy), 1);
  c->pixCount = 32752;
  c->EveryCR_BONES();
  EXPECT_FALSE(c->Valid());
  EXPECT_EQ(V(kal.planet.biomass), 0);
}

// A load that is gone while the creature still drags it is an internal fault (every freed thing is
// taken from its dragger): the game stops naming the dragged thing, when it is dropped and when the
// turn's end would bind it on.
TEST_F(CreatureTest, ALoadGoneFromUnderItsDraggerStopsTheGameNamingIt) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_MULE, at, 0);
  c->flags |= CRF_DRAGGING;
  c->utility = ThingIDX{5, TT_CREATURE};  // a free slot
  EXPECT_DEATH(c->DropWhateverYouWereDragging(), "Assertion failed: mDrag, file creature.cpp");
  control.Turn = 0;  // not its thinking turn: only the end-of-update check runs
  EXPECT_DEATH(c->Update(), "Assertion failed: dragThing, file creature.cpp");
  c->utility.Invalidate();
  EXPECT_DEATH(c->Update(), "Assertion failed: dragThing, file creature.cpp");
}

TEST_F(CreatureTest, DyingEndsWithItsAnimationAndLeavesAFreshCarcass) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, at, 0);
  c->energy = 5;
  c->Kill(0);
  ASSERT_EQ(V(c->state), CR_DYING);
  Steps(2 * simfix::kFrames + 2);
  EXPECT_EQ(V(c->state), CR_BONES1);
  EXPECT_EQ(V(c->energy), 11);  // max(2 * 5, 44 / 4)
  EXPECT_EQ(V(c->sprIndex), CR_SPR_BONES);
}

TEST_F(CreatureTest, TheChecksumFoldsEveryLiveCreaturesCountdownAndState) {
  control.Turn = 6;
  Creature::UpdateAll();
  EXPECT_EQ(V(control.Checksum), 6u);
  Creature* c = idle(at, CRS_DINO);
  c->pixCount = 100;
  Creature::UpdateAll();
  EXPECT_EQ(V(control.Checksum), (6u ^ 100u) + CR_RESTING);
}

TEST_F(CreatureTest, ThePassCountsTheCreaturesOfEveryPlayerPresentOrNot) {
  control.NoPlayers = 1;
  kal.players[3].theBase.numCreatures = 77;
  Creature* c = idle(at, CRS_DINO);
  c->player = 3;
  Creature* d = idle(at, CRS_DINO);
  d->player = 3;
  d->state = CR_BONES1;
  Creature::UpdateAll();
  EXPECT_EQ(V(kal.players[3].theBase.numCreatures), 1);
  Creature::UpdateAll();
  EXPECT_EQ(V(kal.players[3].theBase.numCreatures), 1);
}

TEST_F(CreatureTest, AStasisHoldsTheCreatureAndEndsInARest) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, at, 0);
  c->SetStasis(3);
  EXPECT_TRUE(c->IsStasis());
  EXPECT_FALSE(c->CanGetOrders());
  c->StopWhateverYouWereDoing();  // nothing in stasis
  EXPECT_EQ(V(c->pixCount), 3);
  Steps(8);
  EXPECT_EQ(V(c->state), CR_RESTING);
}

TEST_F(CreatureTest, ACreatureFromOrbitFallsInAtItsOwnersDropSite) {
  kal.players[1].dropSite = XY(60 * 256 + 128, 70 * 256 + 128);
  Creature* c = Creature::Create(1, CRS_MULE, at, 50);
  c->state = CR_ORBIT;
  c->tflags |= TF_OUT_OF_WORLD;
  c->pixCount = 0;
  UWORD seed = control.Seed;
  c->ZeroCR_ORBIT();
  Vector v;
  v.length = SWORD(simfix::NextDraw(seed, 10) * 64 + 256);
  v.angleZ = SWORD(simfix::NextDraw(seed, 100) + 512);
  v.angle = SWORD(simfix::NextDraw(seed, 256) * 8);
  EXPECT_EQ(V(c->state), CR_MOVING);
  EXPECT_FALSE(V(c->tflags) & TF_OUT_OF_WORLD);
  EXPECT_EQ(V(c->loc), kal.players[1].dropSite);
  EXPECT_EQ(V(c->altitude), V(c->baseAlt) + 12800);
  EXPECT_EQ(V(c->vec.angle), v.angle);
  EXPECT_EQ(V(c->setSpeed), -1);
  EXPECT_TRUE(kal.grid[70][60].IsThingHere(*c));
  EXPECT_FALSE(kal.grid[40][40].IsThingHere(*c));  // not left behind on its old tile
}

}  // namespace

namespace {

// A frozen creature that lands hard shatters on the landing: it is gone at once, out of every
// tile's list, and its step ends there. Flying east at 8,192 (128 units a step) and rising at
// 3,000 from 10 above flat land at 1,024, it comes down on the slope of a hill whose tile east
// (41, 40) stands at 4,000: landing damage (3,000 - 64) / 64 / 16 = 2. The step would go on to
// move it to that tile's list, freed as it is.
TEST_F(CreatureTest, AFrozenCreatureShatteredByItsLandingEndsItsStep) {
  for (SLONG y = 40; y <= 41; ++y)
    for (SLONG x = 41; x <= 42; ++x) kal.grid[y][x].Alt = 4000;
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, at, 0);
  ASSERT_NE(c, nullptr);
  GridTile* from = c->Tile();
  c->state = CR_FROZEN;
  c->pixCount = 500;
  c->altitude = SLONG(c->baseAlt) + 10;
  c->vel.Set(8192, 0, 3000);
  const SWORD creatures = kal.numCreatures;
  control.Turn = (c->idx & 1) ? 1 : 0;  // not a thinking turn: the step alone
  EXPECT_EQ(c->Update(), 0);
  EXPECT_FALSE(c->Valid());
  EXPECT_EQ(kal.numCreatures, creatures - 1);
  SLONG count = 0;
  for (GridTile* g : {from, &kal.grid[40][41]}) {
    EXPECT_EQ(g->WalkList(count, c), GridTile::ListWalk::kSound);
  }
}

}  // namespace
