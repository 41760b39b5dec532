// A creature's decisions and deeds: the idle decision, hunger and the hunt that ends in eating, a
// bout of close combat, courtship and a birth between two parents.
#include <gtest/gtest.h>

#include <iterator>

#include "kal/display/mapdisplay.h"
#include "kal/core/control.h"
#include "kal/sim/awareness.h"
#include "kal/sim/species.h"
#include "kal/sound/soundmanager.h"
#include "tests/kal/sim/sim_fixture.h"

using fixtures::V;


namespace {

class BehaviourTest : public simfix::SimTest {
 protected:
  const XY at{40 * 256 + 128, 40 * 256 + 128};
  Creature* Adult(UBYTE owner, UBYTE species, XY where, UBYTE quality = 100) {
    Creature* c = Creature::Create(owner, species, where, quality);
    c->lifeSpan = SWORD(c->Lifespan() - c->Childhood() - 10);
    c->adultScale8 = c->AdultScale8();
    c->UpdateGrowth();
    c->energy = c->maxEnergy;
    c->health = c->maxHealth;
    return c;
  }
};

TEST_F(BehaviourTest, ACreatureAloneRestsOrStrollsAboutItsHome) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, at, 50);
  UWORD seed = control.Seed;
  c->ZeroCR_RESTING(c->Tile());
  simfix::NextDraw(seed, 2);
  simfix::NextDraw(seed, 2);  // the scan's corner
  const SLONG r = simfix::NextDraw(seed, 10);
  EXPECT_EQ(V(c->state), CR_RESTING);
  EXPECT_TRUE(c->IsTurfSet());
  EXPECT_EQ(V(c->turf), at);
  if (r < 4) {
    EXPECT_EQ(V(c->pixCount), 16);  // the dino's rest frequency
  } else {
    EXPECT_TRUE(V(c->flags) & CRF_MOVING);
    EXPECT_EQ(V(c->pixCount), 32767);
  }
  EXPECT_FALSE(c->target.Valid());
}

TEST_F(BehaviourTest, AHungryWildCreatureHuntsThePlantInRange) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_MULE, at, 50);
  c->energy = SWORD(c->maxEnergy / 2);
  Plant* p = Plant::Create(WILD_PLAYER, PSP_BULB, at + XY(256, 0));
  c->ZeroCR_RESTING(c->Tile());
  EXPECT_EQ(V(c->state), CR_HUNTING);
  EXPECT_EQ(&c->target, p);
  EXPECT_TRUE(c->IsHungry());
  EXPECT_TRUE(V(c->flags) & CRF_WORKING);
}

TEST_F(BehaviourTest, AnOwnedCreatureWithoutAShepherdWaitsUntilItsEnergyIsEight) {
  Creature* c = Creature::Create(0, CRS_MULE, at, 50);
  c->energy = 9;
  Plant::Create(WILD_PLAYER, PSP_BULB, at + XY(256, 0));
  c->ZeroCR_RESTING(c->Tile());
  EXPECT_NE(V(c->state), CR_HUNTING);
  c->energy = 8;
  c->state = CR_RESTING;
  c->ZeroCR_RESTING(c->Tile());
  EXPECT_EQ(V(c->state), CR_HUNTING);
}

TEST_F(BehaviourTest, ADinoEatsOwnSideCreaturesOfOtherKindsButNotDinos) {
  Creature* d = Creature::Create(WILD_PLAYER, CRS_DINO, at, 50);
  d->energy = 1;
  Creature* other = Creature::Create(WILD_PLAYER, CRS_DINOCRAB, at + XY(256, 0), 50);
  d->ZeroCR_RESTING(d->Tile());
  EXPECT_NE(V(d->state), CR_HUNTING);  // a dino-dominant neighbour is no food
  other->species = CRS_CRAB;
  d->state = CR_RESTING;
  d->ZeroCR_RESTING(d->Tile());
  EXPECT_EQ(V(d->state), CR_HUNTING);
  EXPECT_EQ(&d->target, other);
}

TEST_F(BehaviourTest, AFrozenNeighbourIsCountedAsFoodButNeverChosen) {
  Creature* d = Creature::Create(WILD_PLAYER, CRS_DINO, at, 50);
  Creature* ice = Creature::Create(WILD_PLAYER, CRS_CRAB, at + XY(256, 0), 50);
  ice->state = CR_FROZEN;
  AwarenessScan s(*d);
  s.Do();
  EXPECT_EQ(s.bestThing, nullptr);
  EXPECT_EQ(s.foundFood, 1);
  SLONG food = 0;
  for (SLONG f : s.food) food += f;
  EXPECT_GT(food, 0);
}

TEST_F(BehaviourTest, AHuntArrivingAtAPlantEatsItUntilItIsGone) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_MULE, at, 50);
  Plant* p = Plant::Create(WILD_PLAYER, PSP_BULB, at);
  p->health = 20;
  ASSERT_TRUE(c->SetHunting(p));
  c->energy = 0;
  c->mflags |= MF_ARRIVED;
  c->vel.Clear();
  c->EveryCR_HUNTING(c->Tile());
  EXPECT_EQ(V(c->state), CR_EATVEGI);
  EXPECT_TRUE(p->IsBeingEaten());
  EXPECT_EQ(V(c->pixCount), 32767);
  EXPECT_EQ(V(c->turf), V(c->loc));  // a wild eater makes its meal its home

  c->pixCount = 32752;
  c->EveryCR_EATVEGI(c->Tile());
  EXPECT_EQ(V(p->health), 12);  // a bulb's food is 8
  EXPECT_EQ(V(c->energy), 32);  // 2 * 8 with the plant bonus
  EXPECT_EQ(V(c->state), CR_EATVEGI);
  c->pixCount = 32752;
  c->EveryCR_EATVEGI(c->Tile());
  c->pixCount = 32752;
  c->EveryCR_EATVEGI(c->Tile());
  EXPECT_FALSE(p->Valid());
  EXPECT_EQ(V(c->state), CR_RESTING);
}

// A hunter that arrives at a plant that has withered meanwhile rests rnd(20) + 10, and a wild one
// makes the place its home all the same, as on every arrival; an owned one keeps its home unset.
TEST_F(BehaviourTest, AHunterArrivingAtAWitheredPlantRestsAndAWildOneSettlesThere) {
  for (UBYTE owner : {UBYTE(WILD_PLAYER), UBYTE(0)}) {
    Creature* c = Creature::Create(owner, CRS_MULE, at, 50);
    Plant* p = Plant::Create(WILD_PLAYER, PSP_WAXLEAF, at);
    ASSERT_TRUE(c->SetHunting(p));
    p->Die();  // 8 wood: it stands withered, keeping 4
    ASSERT_TRUE(p->Valid());
    c->mflags |= MF_ARRIVED;
    c->vel.Clear();
    UWORD seed = control.Seed;
    c->EveryCR_HUNTING(c->Tile());
    EXPECT_EQ(V(c->state), CR_RESTING);
    EXPECT_EQ(V(c->pixCount), simfix::NextDraw(seed, 20) + 10);
    EXPECT_FALSE(V(c->flags) & CRF_WORKING);
    EXPECT_EQ(c->IsTurfSet(), owner == WILD_PLAYER) << int(owner);
    if (owner == WILD_PLAYER) {
      EXPECT_EQ(V(c->turf), V(c->loc));
    }
    c->Tile()->Remove(c);
    c->Free();
    p->Tile()->Remove(p);
    p->Free();
  }
}

// The movement layer reports an arrival on the turn it comes; a hunter still settling then (a
// small hop on uneven ground leaves it moving) goes on waiting, and would wait for good, its walk
// being over. A hunter whose walk is over and that stands still has arrived: it eats the plant it
// stands on. One sent back to the chase after a bout has no walk at all: when its quarry has died
// meanwhile, it goes to eat it, and the meal ends at once, the carcass being out of its reach.
TEST_F(BehaviourTest, AHunterWhoseWalkIsOverHasArrived) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_MULE, at, 50);
  Plant* p = Plant::Create(WILD_PLAYER, PSP_BULB, at);
  ASSERT_TRUE(c->SetHunting(p));
  c->ClearMoveToTgt();  // arrived, the report taken on a turn it was still settling
  c->vel.Set(0, 0, 12);
  c->EveryCR_HUNTING(c->Tile());
  EXPECT_EQ(V(c->state), CR_HUNTING);
  c->vel.Clear();
  c->EveryCR_HUNTING(c->Tile());
  EXPECT_EQ(V(c->state), CR_EATVEGI);
  EXPECT_TRUE(p->IsBeingEaten());

  Creature* hunter = Creature::Create(WILD_PLAYER, CRS_DINO, at + XY(0, 1024), 50);
  Creature* prey = Creature::Create(WILD_PLAYER, CRS_MULE, at + XY(1024, 1024), 50);
  hunter->vel.Clear();
  hunter->state = CR_HUNTING;  // back to the chase after a bout: no walk
  hunter->target = prey;
  hunter->pixCount = 32767;
  prey->state = CR_BONES1;
  hunter->EveryCR_HUNTING(hunter->Tile());
  EXPECT_EQ(V(hunter->state), CR_EATMEAT);
  UWORD seed = control.Seed;
  hunter->pixCount = 32752;  // its 16th update
  hunter->EveryCR_EATMEAT(hunter->Tile());
  EXPECT_EQ(V(hunter->state), CR_RESTING);
  EXPECT_EQ(V(hunter->pixCount), simfix::NextDraw(seed, 20) + 10);
  EXPECT_FALSE(prey->IsBeingEaten());
}

TEST_F(BehaviourTest, AMeatEaterBitesUntilTheCarcassIsHalfGone) {
  Creature* eater = Creature::Create(WILD_PLAYER, CRS_DINO, at, 50);  // energy ceiling 53
  Creature* prey = Creature::Create(WILD_PLAYER, CRS_MULE, at, 50);
  prey->state = CR_BONES1;
  prey->energy = prey->maxEnergy = 40;
  eater->energy = 0;
  eater->state = CR_EATMEAT;
  eater->target = prey;
  eater->pixCount = 32752;
  eater->EveryCR_EATMEAT(eater->Tile());
  EXPECT_EQ(V(prey->energy), 34);
  EXPECT_EQ(V(eater->energy), 24);  // 12 with the meat bonus
  EXPECT_EQ(V(eater->state), CR_EATMEAT);
  prey->energy = 20;  // half its ceiling: the bones are left
  eater->pixCount = 32752;
  eater->EveryCR_EATMEAT(eater->Tile());
  EXPECT_EQ(V(prey->energy), 20);
  EXPECT_EQ(V(eater->state), CR_RESTING);
  EXPECT_GE(V(eater->pixCount), 20);
  EXPECT_LE(V(eater->pixCount), 39);
}

TEST_F(BehaviourTest, BreathingFireCostsOneEnergyOffTheFourthTurnAndNeedsMoreThanThat) {
  Creature* d = Creature::Create(WILD_PLAYER, CRS_DINO, at, 50);
  Creature* q = Creature::Create(0, CRS_CRAB, at + XY(256, 0), 50);
  control.Turn = d->TToggle4() ? 1 : 0;  // idx 0: the fourth turn is turn 3 of every 4
  ASSERT_FALSE(d->TToggle4());
  d->energy = 10;
  EXPECT_TRUE(d->BreatheFire(q));
  EXPECT_EQ(V(d->energy), 9);
  d->energy = 1;
  EXPECT_FALSE(d->BreatheFire(q));
  EXPECT_EQ(V(d->energy), 1);
  control.Turn = 3;
  EXPECT_TRUE(d->BreatheFire(q));  // free on the fourth turn
  EXPECT_EQ(V(d->energy), 1);
}

TEST_F(BehaviourTest, AFlyingQuarryIsNotHuntedByAWalker) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, at, 50);
  Creature* bird = Creature::Create(WILD_PLAYER, CRS_BIRD, at + XY(256, 0), 50);
  bird->SetIsFlying();
  EXPECT_FALSE(c->SetHunting(bird));
  EXPECT_EQ(V(c->state), CR_RESTING);
  EXPECT_EQ(V(c->pixCount), 10);
}

TEST_F(BehaviourTest, AHandleOfTheWrongKindIsNoQuarry) {
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, at, 50);
  c->target.idx = 7;
  c->target.ttype = TT_PLANT;  // a free plant slot
  EXPECT_EQ(c->Quarry(), nullptr);
  c->target.ttype = TT_EVENT;
  EXPECT_EQ(c->Quarry(), nullptr);
  EXPECT_FALSE(c->SetHunting(&kal.plants[7]));
}

TEST_F(BehaviourTest, ABlowIsHalfTheStrengthPlusADrawLessTheDefence) {
  Creature* a = Adult(WILD_PLAYER, CRS_DINO, at);  // strength 40
  Creature* b = Adult(0, CRS_CRAB, at);            // defence 20
  a->state = CR_FIGHTING;
  a->target = b;
  const SWORD ea = a->energy, hb = b->health;
  UWORD seed = control.Seed;
  a->ZeroCR_FIGHTING(a->Tile());
  const SLONG r = simfix::NextDraw(seed, 10);
  const SLONG dmg = r < 1 ? 1 : r;
  EXPECT_EQ(V(a->energy), ea - 10);
  EXPECT_EQ(V(b->health), hb - dmg);
  EXPECT_EQ(V(b->state), CR_STUNNED);
  EXPECT_EQ(&b->target, a);
  const SLONG s = simfix::NextDraw(seed, 2);
  if (s != 1) simfix::NextDraw(seed, 3);
  if (dmg > 4)
    for (int i = 0; i < 3; ++i) simfix::NextDraw(seed, 2);  // the blood's three draws
  if (simfix::NextDraw(seed, 100) > 15) {  // it does not reconsider: back to the chase
    EXPECT_EQ(V(a->state), CR_HUNTING);
    EXPECT_EQ(V(a->pixCount), 32767);
  }
}

// A blow against a building, b = strength / 2 plus rnd(10), is doubled for a dominant crab gene,
// kept for a recessive one and halved for a creature without crab genes; the building loses
// exactly that much.
TEST_F(BehaviourTest, ABlowAgainstABuildingGoesByTheCrabGenes) {
  const struct {
    UBYTE species;
    SLONG times2, over2;  // blow * times2 / over2
  } rows[] = {{CRS_CRAB, 2, 1}, {CRS_DINOCRAB, 1, 1}, {CRS_DINO, 1, 2}};
  SLONG n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(int(row.species));
    const XY site = at + XY(SWORD(2048 * n++), 0);
    Building* b = fixtures::PlaceBuilding(0, BCID_OPERATIONS, site);
    b->build = 1000;
    Creature* a = Adult(WILD_PLAYER, row.species, site);
    a->state = CR_FIGHTING;
    a->target = b;
    UWORD seed = control.Seed;
    const SLONG blow = (a->Strength() / 2 + simfix::NextDraw(seed, 10)) * row.times2 / row.over2;
    a->ZeroCR_FIGHTING(a->Tile());
    EXPECT_EQ(V(b->build), 1000 - blow);
  }
}

// On its fourth turns a hunter after a live quarry may give up: never before 256 updates of the
// chase (no draw is made), then when elapsed - 256 >= rnd(150), so always from 405 on.
TEST_F(BehaviourTest, AHunterGivesUpTheChaseTheLikelierTheLongerItLasts) {
  const SLONG elapsed[] = {256, 300, 300, 300, 300, 404, 405};
  SLONG quitsAt300 = 0;
  for (SLONG k = 0; k < SLONG(std::size(elapsed)); ++k) {
    const SLONG e = elapsed[k];
    SCOPED_TRACE(e);
    const XY from = at + XY(0, SWORD(2048 * k));
    Creature* h = Creature::Create(WILD_PLAYER, CRS_DINO, from, 50);
    Creature* q = Creature::Create(0, CRS_MULE, from + XY(1024, 0), 50);
    h->state = CR_HUNTING;
    h->target = q;
    h->pixCount = SWORD(32767 - e);
    control.Turn = ULONG((3 - h->idx) & 3);
    ASSERT_TRUE(h->TToggle4());
    control.Seed = UWORD(0x1234 + 77 * k);
    UWORD seed = control.Seed;
    const BBOOL givesUp = e > 256 && e - 256 >= simfix::NextDraw(seed, 150);
    if (e == 300) quitsAt300 += givesUp;
    h->EveryCR_HUNTING(h->Tile());
    if (givesUp) {
      EXPECT_EQ(V(h->state), CR_RESTING);
      EXPECT_EQ(V(h->pixCount), simfix::NextDraw(seed, 20) + 10);
    } else {
      EXPECT_EQ(V(h->state), CR_HUNTING);
      if (e <= 256) {
        EXPECT_EQ(V(control.Seed), UWORD(0x1234 + 77 * k));
      }
    }
    if (e >= 405) {
      EXPECT_TRUE(givesUp);
    }
  }
  EXPECT_EQ(quitsAt300, 2);  // the draws 38, 98, 7 and 67 against 44
}

// Starting a fight roars when rnd(3) is 1, with the sample of the fighter's own kind. Seed 3 steps
// to 0xB287 (178 % 3 = 1: a roar), seed 1 to 0xE62D (230 % 3 = 2: silence).
TEST_F(BehaviourTest, StartingAFightRoarsWithTheFightersOwnAttackSample) {
  struct Row {
    UBYTE species;
    SampleID roar;
  };
  const Row rows[] = {{CRS_DINO, 93}, {CRS_CRAB, 92}, {CRS_FROG, 90}, {CRS_BIRD, 91}, {CRS_MULE, 89}};
  const BBOOL savedView = mapDisplay.exploredTerrainInView;
  mapDisplay.exploredTerrainInView = 1;
  const GameFlags savedFlags = control.Flags;
  const XY savedEar = mapDisplay.center;
  control.Flags.Set(GF_GAME_START);
  mapDisplay.center = at;
  Creature* foe = Adult(1, CRS_DINO, XY(SWORD(at.x + 256), at.y));
  for (const Row& row : rows) {
    snd.Reset();
    Creature* c = Adult(0, row.species, at);
    control.Seed = 3;
    c->StartFightWith(foe);
    EXPECT_EQ(V(c->state), CR_FIGHTING);
    EXPECT_NE(snd.GetSoundReq(reinterpret_cast<SoundSourceID>(c), row.roar), nullptr) << int(row.species);
    EXPECT_EQ(V(snd.NumRequests()), 1) << int(row.species);
    snd.Reset();
    control.Seed = 1;
    c->StartFightWith(foe);
    EXPECT_EQ(V(snd.NumRequests()), 0) << int(row.species);
    c->Tile()->Remove(c);
    c->Free();
  }
  snd.Reset();
  mapDisplay.exploredTerrainInView = savedView;
  mapDisplay.center = savedEar;
  control.Flags = savedFlags;
}

// An order is acknowledged on this machine with the kind's "yes" sample, pitched higher for the
// young: a crab (S_CRABYES, 70) at growth 127 at pitch (256 - 127) / 4 + 100 = 132, an adult at 100.
TEST_F(BehaviourTest, AnOrderIsAcknowledgedWithTheKindsYesPitchedByAge) {
  snd.Reset();
  localPlayer = 0;
  Creature* c = Adult(0, CRS_CRAB, at);
  const SoundSourceID me = SoundManager::PlayerKey(0);
  struct Row {
    UBYTE growth;
    ULONG pitch;
  } rows[] = {{127, 132}, {255, 100}};
  for (const Row& r : rows) {
    c->adultScale8 = r.growth;
    c->SoundYesSample();
    const SoundRequest* q = snd.GetSoundReq(me, 70);
    ASSERT_NE(q, nullptr) << int(r.growth);
    EXPECT_EQ(q->pitch, r.pitch);
    EXPECT_EQ(q->volume, 127);
    EXPECT_EQ(q->type, 2);
    EXPECT_EQ(q->loop, 0);
    snd.Reset();
  }
}

TEST_F(BehaviourTest, ABlowThatShattersAFrozenCreatureLeavesThePassSound) {
  control.Turn = 1;  // slot 0 thinks
  Creature* a = Adult(WILD_PLAYER, CRS_DINO, at);
  Creature* ice = Adult(0, CRS_CRAB, at);
  ice->state = CR_FROZEN;
  ice->pixCount = 400;
  a->state = CR_FIGHTING;
  a->target = ice;
  a->pixCount = 0;
  Creature::UpdateAll();
  EXPECT_FALSE(ice->Valid());
  EXPECT_EQ(V(kal.numCreatures), 1);
  EXPECT_EQ(V(a->state), CR_EATMEAT);
}

TEST_F(BehaviourTest, TwoAdultsCourtAndKiss) {
  Creature* a = Adult(WILD_PLAYER, CRS_DINO, at);
  Creature* b = Adult(WILD_PLAYER, CRS_FROG, at + XY(256, 0));
  ASSERT_GT(V(a->birthState), 0);
  a->ZeroCR_RESTING(a->Tile());
  ASSERT_EQ(V(a->state), CR_INLOVE);
  EXPECT_EQ(V(b->state), CR_INLOVE);
  EXPECT_EQ(&a->target, b);
  EXPECT_EQ(&b->target, a);
  // Met on one tile: they take their places at the tile's corners.
  b->loc = a->loc;
  a->EveryCR_INLOVE();
  EXPECT_TRUE(V(a->flags) & CRF_SPITTING);
  EXPECT_TRUE(V(b->flags) & CRF_SPITTING);
  EXPECT_EQ(V(a->tgt), a->loc.BaseTile() + XY(64, 192));
  EXPECT_EQ(V(b->tgt), a->loc.BaseTile() + XY(192, 64));
  a->flags |= CRF_IN_PLACE;
  b->flags |= CRF_IN_PLACE;
  a->EveryCR_INLOVE();
  EXPECT_EQ(V(a->state), CR_KISSING);
  EXPECT_EQ(V(b->state), CR_KISSING);
  EXPECT_EQ(V(a->pixCount), 32);
}

// Tile (40, 40): corner (10240, 10240), centre (10367, 10367). A quality-100 dino walks at 1024,
// a quality-100 frog at 896.
TEST_F(BehaviourTest, CourtingPartnersFollowEachOtherThenTakeTheirCornersThenMeetInTheCentre) {
  Creature* a = Adult(WILD_PLAYER, CRS_DINO, at);
  Creature* b = Adult(WILD_PLAYER, CRS_FROG, at + XY(512, 0));
  a->state = b->state = CR_INLOVE;
  a->target = b;
  b->target = a;
  // Each walks toward the other at the courter's pace, as the courtship starts.
  a->SetupMove(a->MaxMoveSpeed());
  b->SetupMove(a->MaxMoveSpeed());
  // Apart: the partner's place becomes the goal on the creature's every fourth turn only.
  for (SLONG turn = 0; turn < 4; ++turn) {
    control.Turn = turn;
    a->tgt = XY(0, 0);
    a->EveryCR_INLOVE();
    const bool fourth = ((a->idx + turn) & 3) == 3;
    EXPECT_EQ(V(a->tgt), fourth ? XY(10880, 10368) : XY(0, 0)) << turn;
  }
  EXPECT_FALSE(V(a->flags) & CRF_SPITTING);

  // Same tile: each to its corner at half its own top speed.
  b->loc = XY(10300, 10400);
  a->EveryCR_INLOVE();
  EXPECT_EQ(V(a->tgt), XY(10304, 10432));
  EXPECT_EQ(V(b->tgt), XY(10432, 10304));
  EXPECT_EQ(V(a->setSpeed), 512);
  EXPECT_EQ(V(b->setSpeed), 448);

  // The first to arrive waits for the other.
  a->mflags |= MF_ARRIVED;
  a->EveryCR_INLOVE();
  EXPECT_TRUE(V(a->flags) & CRF_IN_PLACE);
  EXPECT_EQ(V(a->tgt), XY(10304, 10432));
  EXPECT_EQ(V(a->state), CR_INLOVE);

  // Both in place: both walk to the centre of the tile at half the arriving one's top speed.
  b->mflags |= MF_ARRIVED;
  b->EveryCR_INLOVE();
  EXPECT_TRUE(V(b->flags) & CRF_IN_PLACE);
  EXPECT_EQ(V(a->tgt), XY(10367, 10367));
  EXPECT_EQ(V(b->tgt), XY(10367, 10367));
  EXPECT_EQ(V(a->setSpeed), 448);
  EXPECT_EQ(V(b->setSpeed), 448);
  EXPECT_EQ(V(a->state), CR_INLOVE);
}

// A walk ends with its pace taken away, and only the meeting and the places of the courtship give
// one again: partners that both stand apart (each came to where the other had been, on another
// tile; or both took their places and stopped farther than 128 from each other) would be in love
// for good. The one whose turn comes gives up as a kiss does whose partners drift apart, resting
// rnd(20) + 10, and frees its partner, which rests on its own turn. While either still walks, or
// once they stand within 128 in their places, the courtship goes on.
TEST_F(BehaviourTest, ACourtshipWhosePartnersStandApartEnds) {
  struct Case {
    const char* what;
    XY bAt;          // the partner's place from the courter's, at the middle of its tile
    bool met;        // both took their corners (flag 0x2000) and stand in place (0x0004)
    bool aWalks, bWalks;
    bool ends;
  } cases[] = {
      {"on tiles side by side, both standing", at + XY(256, 0), false, false, false, true},
      {"on tiles side by side, the partner walking", at + XY(256, 0), false, false, true, false},
      {"on tiles side by side, the courter walking", at + XY(256, 0), false, true, false, false},
      {"in place 160 apart, both standing", at + XY(160, 0), true, false, false, true},
      {"in place 160 apart, the partner walking", at + XY(160, 0), true, false, true, false},
      {"in place 128 apart, both standing", at + XY(128, 0), true, false, false, false},
  };
  SLONG row = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const XY from = at + XY(0, SWORD(4 * 256 * row++));  // each pair on tiles of its own
    Creature* a = Adult(WILD_PLAYER, CRS_DINO, from);
    Creature* b = Adult(WILD_PLAYER, CRS_FROG, from + k.bAt - at);
    a->state = b->state = CR_INLOVE;
    a->target = b;
    b->target = a;
    if (k.met) a->flags |= CRF_SPITTING | CRF_IN_PLACE, b->flags |= CRF_SPITTING | CRF_IN_PLACE;
    if (k.aWalks) a->flags |= CRF_MOVING;
    if (k.bWalks) b->flags |= CRF_MOVING;
    UWORD seed = control.Seed;
    const ULONG draws = control.RndCount;
    a->EveryCR_INLOVE();
    if (k.ends) {
      EXPECT_EQ(V(a->state), CR_RESTING);
      EXPECT_EQ(V(a->pixCount), simfix::NextDraw(seed, 20) + 10);
      EXPECT_FALSE(a->target.Valid());
      EXPECT_FALSE(V(a->flags) & (CRF_SPITTING | CRF_IN_PLACE));
      EXPECT_FALSE(b->target.Valid());  // the partner is free
      b->EveryCR_INLOVE();
      EXPECT_EQ(V(b->state), CR_RESTING);
    } else {
      EXPECT_EQ(V(control.RndCount), draws);
      // In place within 128 of each other they kiss.
      EXPECT_EQ(V(a->state), k.met && !k.bWalks ? UBYTE(CR_KISSING) : UBYTE(CR_INLOVE));
      EXPECT_EQ(&b->target, a);
    }
  }
}

TEST_F(BehaviourTest, ABirthTakesOneAlleleFromEachGroupAndAQualityBetweenTheParents) {
  Creature* a = Adult(WILD_PLAYER, CRS_DINO, at, 40);
  Creature* b = Adult(WILD_PLAYER, CRS_CRAB, at, 60);
  a->state = b->state = CR_KISSING;
  a->target = b;
  b->target = a;
  b->birthState = -1;  // already bred in this period
  a->birthState = 2;
  const SWORD ea = a->energy, eb = b->energy;
  UWORD seed = control.Seed;
  a->ZeroCR_KISSING();
  const UBYTE slots[6] = {CRB_DINO, CRB_DINO, CRB_DINO, CRB_CRAB, CRB_CRAB, CRB_CRAB};
  const int group[6] = {0, 0, 1, 2, 2, 3};
  const SLONG first = simfix::NextDraw(seed, 6);
  SLONG second;
  do second = simfix::NextDraw(seed, 6);
  while (group[second] == group[first]);
  const SLONG q = 40 + simfix::NextDraw(seed, 21);
  ASSERT_EQ(V(kal.numCreatures), 3);
  Creature& child = kal.creatures[2];
  EXPECT_EQ(V(child.species), speciesLookup[slots[first]][slots[second]]);
  EXPECT_EQ(V(child.quality), q);
  EXPECT_EQ(V(child.adultScale8), 16);
  EXPECT_EQ(V(a->energy), ea - a->maxEnergy / 2);
  EXPECT_EQ(V(b->energy), eb - b->maxEnergy / 2);
  EXPECT_EQ(V(a->birthState), -2);
  EXPECT_EQ(V(b->birthState), -1);  // not made ready again
  EXPECT_EQ(V(a->state), CR_RESTING);
  EXPECT_EQ(V(b->state), CR_RESTING);
}

// A kiss holds while the partners stay within 128; the distance is looked at on every fourth turn.
TEST_F(BehaviourTest, AKissBreaksOffWhenThePartnerIsFarOnAFourthTurnOrGone) {
  Creature* a = Adult(WILD_PLAYER, CRS_DINO, at);
  Creature* b = Adult(WILD_PLAYER, CRS_FROG, at + XY(129, 0));
  a->state = b->state = CR_KISSING;
  a->pixCount = 20;
  b->altitude = a->altitude;  // the range is measured in three dimensions
  a->target = b;
  b->target = a;
  control.Turn = UWORD(3 - (a->idx & 3) + 4);  // a fourth turn of a's
  b->loc = at + XY(128, 0);
  a->EveryCR_KISSING();
  EXPECT_EQ(V(a->state), CR_KISSING);
  b->loc = at + XY(129, 0);
  control.Turn = UWORD(control.Turn + 1);
  a->EveryCR_KISSING();
  EXPECT_EQ(V(a->state), CR_KISSING);
  control.Turn = UWORD(control.Turn + 3);
  a->EveryCR_KISSING();
  EXPECT_EQ(V(a->state), CR_RESTING);

  a->state = CR_KISSING;
  a->target = b;
  b->Tile()->Remove(b);
  b->Free();
  control.Turn = UWORD(control.Turn + 1);
  a->EveryCR_KISSING();
  EXPECT_EQ(V(a->state), CR_RESTING);
}

namespace birth {
Creature* told[3];
void record(Creature* p1, Creature* p2, Creature* child) {
  told[0] = p1;
  told[1] = p2;
  told[2] = child;
}
}  // namespace birth

// A computer player hears of every birth in its herds; the newborn cries S_BIRTH (68).
TEST_F(BehaviourTest, AComputerPlayerIsToldOfABirthAndTheNewbornCries) {
  const BBOOL savedView = mapDisplay.exploredTerrainInView;
  mapDisplay.exploredTerrainInView = 1;
  const GameFlags savedFlags = control.Flags;
  const XY savedEar = mapDisplay.center;
  const CreatureHooks savedHooks = creatureHooks;
  const BBOOL savedComputer = kal.players[1].computer;
  control.Flags.Set(GF_GAME_START);
  mapDisplay.center = at;
  creatureHooks.registerBirth = birth::record;
  kal.players[1].computer = 1;
  birth::told[0] = birth::told[1] = birth::told[2] = nullptr;
  snd.Reset();

  Creature* a = Adult(1, CRS_MULE, at);
  Creature* b = Adult(1, CRS_MULE, at + XY(64, 64));
  a->state = b->state = CR_KISSING;
  a->target = b;
  b->target = a;
  a->ZeroCR_KISSING();
  ASSERT_EQ(V(kal.numCreatures), 3);
  Creature* child = &kal.creatures[2];
  EXPECT_EQ(V(child->player), 1);
  EXPECT_EQ(birth::told[0], a);
  EXPECT_EQ(birth::told[1], b);
  EXPECT_EQ(birth::told[2], child);
  EXPECT_NE(snd.GetSoundReq(reinterpret_cast<SoundSourceID>(child), 68), nullptr);

  // A partner that died before the kiss ended leaves no child and no report.
  birth::told[2] = nullptr;
  a->state = CR_KISSING;
  a->target = b;
  b->state = CR_DYING;
  const SWORD energy = a->energy;
  a->ZeroCR_KISSING();
  EXPECT_EQ(V(kal.numCreatures), 3);
  EXPECT_EQ(birth::told[2], nullptr);
  EXPECT_EQ(V(a->energy), energy);
  EXPECT_EQ(V(a->state), CR_RESTING);

  snd.Reset();
  kal.players[1].computer = savedComputer;
  creatureHooks = savedHooks;
  mapDisplay.exploredTerrainInView = savedView;
  mapDisplay.center = savedEar;
  control.Flags = savedFlags;
}

TEST_F(BehaviourTest, TwoDinosAlwaysHaveADino) {
  for (UWORD s = 1; s < 40; ++s) {
    control.Seed = s;
    Creature* a = Adult(WILD_PLAYER, CRS_DINO, at, 50);
    Creature* b = Adult(WILD_PLAYER, CRS_DINO, at, 50);
    a->state = b->state = CR_KISSING;
    a->target = b;
    b->target = a;
    a->ZeroCR_KISSING();
    for (Creature& c : kal.creatures) {
      if (c.Valid()) {
        EXPECT_EQ(V(c.species), CRS_DINO);
      }
    }
    for (Creature& c : kal.creatures)
      if (c.Valid()) {
        c.Tile()->Remove(&c);
        c.Free();
      }
  }
}

// A special bird 3840 above the ground, chasing a dinosaur 512 east, dives at it (on a fourth
// turn); the dinosaur is gone before the bird's next update. With nothing to aim at or strike,
// the bird dives on the way it was heading, never climbing back, down to the ground where the
// dinosaur stood, and then rests rnd(20) + 10 turns, the push of its dive spent.
TEST_F(BehaviourTest, ADiverWhoseQuarryIsGoneDivesOnAndRests) {
  Creature* bird = Adult(WILD_PLAYER, CRS_BIRD, at, 95);
  Creature* q = Adult(WILD_PLAYER, CRS_DINO, at + XY(512, 0));
  ASSERT_TRUE(bird->SetHunting(q));
  bird->altitude = bird->baseAlt + 3840;
  bird->Physics();  // a step of the chase: it steers for the quarry's place
  ASSERT_EQ(V(bird->tgt), q->loc);
  control.Turn = 0;
  while (!bird->TToggle4()) ++control.Turn;
  bird->HandleSpecialsForHunting(q, bird->SquareTrueRangeTo(q));
  ASSERT_EQ(V(bird->state), CR_DIVING);
  ASSERT_LT(V(bird->vel.dz), 0);
  q->Tile()->Remove(q);
  q->Free();
  SLONG highest = bird->altitude;
  int turn = 0, climbedOn = -1;
  for (; turn < 300 && bird->state == CR_DIVING; ++turn, ++control.Turn) {
    bird->Update();
    if (climbedOn < 0 && (bird->IsMovingToAlt() || bird->altitude > highest)) climbedOn = turn;
    highest = bird->altitude;
  }
  EXPECT_EQ(climbedOn, -1) << "it climbed";
  EXPECT_LT(turn, 300);
  EXPECT_EQ(V(bird->state), CR_RESTING);
  EXPECT_EQ(V(bird->AltAboveGround()), 0);
  EXPECT_EQ(V(bird->acc.dx), 0);
  EXPECT_EQ(V(bird->acc.dy), 0);
  EXPECT_GE(V(bird->pixCount), 10);
  EXPECT_LE(V(bird->pixCount), 29);
}

}  // namespace
