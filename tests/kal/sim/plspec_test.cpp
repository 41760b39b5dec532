// A specialist on the planet: its turn, walking to an ordered point, being hurt and stunned.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kal/sound/soundmanager.h"
#include "newmylib/animbank.h"
#include "tests/kal/sim/team_fixture.h"

using fixtures::V;
using teamfix::Centre;
using teamfix::Member;

namespace {

class PlSpecTest : public teamfix::TeamTest {
 protected:
  void Order(UBYTE sender, Packet p) { ExecutePlayerPacket(sender, p); }
  // Player 0 orders his selected specialist to the class job `job` (with its argument) at `at`.
  void OrderJob(SWORD job, SWORD arg, XY at) {
    Packet p{};
    p.SetPacket(PA_IFC_MOVE_GO, 0, job, arg, at.x, at.y);
    Order(0, p);
  }
  static void Turns(int n) {
    for (int i = 0; i < n; ++i) {
      PlSpec::UpdateAll();
      ++control.Turn;
    }
  }
};

TEST_F(PlSpecTest, ASpecialistWalksToTheOrderedPointAndWaitsThere) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
  Packet p{};
  p.SetPacket(PA_MOVE_TO, SWORD(34 * 256 + 128), SWORD(30 * 256 + 128), 0);
  Order(0, p);
  Turns(1);
  EXPECT_EQ(s->mode, PLSM_WALKING);
  EXPECT_EQ(s->ifcGo & PLSN_MOVE, PLSN_MOVE);
  EXPECT_EQ(s->newMode, 0);
  EXPECT_EQ(V(s->setSpeed), 960);  // a human's pace
  int turns = 1;
  while (s->mode == PLSM_WALKING && turns < 400) {
    Turns(1);
    ++turns;
  }
  EXPECT_EQ(s->mode, PLSM_WAITING);
  EXPECT_EQ(s->ifcGo, 0);
  EXPECT_LT(s->loc.SquareRangeTo(Centre(34, 30)), 256u * 256u);
  EXPECT_GT(turns, 2);
  const std::vector<Thing*> here = fixtures::ListOf(*s->loc.GridtileAt());
  EXPECT_NE(std::find(here.begin(), here.end(), s), here.end());
}

TEST_F(PlSpecTest, ASaurianTakesHalfTheDamageAndAHitSpecialistIsStunnedOnce) {
  PlSpec* s = Land(0, Member("Sid", RACE_SAURIAN, CLASS_SHEPHERD, 50, 40), Centre(30, 30));
  Specialist& c = kal.players[0].theShip.crew[0];
  s->pixCount = 17;
  EXPECT_FALSE(s->Damage(3, nullptr));
  EXPECT_EQ(c.currentStrength, 39);  // 3 >> 1 = 1
  EXPECT_EQ(s->mode, PLSM_STUNNED);
  EXPECT_EQ(s->saveMode, PLSM_WAITING);
  EXPECT_EQ(V(s->savePixCount), 17);
  EXPECT_EQ(V(s->pixCount), 10000);
  EXPECT_FALSE(s->Damage(9, nullptr));
  EXPECT_EQ(c.currentStrength, 35);  // 9 >> 1 = 4
  EXPECT_EQ(s->saveMode, PLSM_WAITING);  // not saved a second time
  EXPECT_EQ(V(s->savePixCount), 17);
  EXPECT_FALSE(s->Damage(1, nullptr));
  EXPECT_EQ(c.currentStrength, 34);  // at least 1
}

TEST_F(PlSpecTest, AKilledSpecialistDiesAndCannotBeHurtFurther) {
  PlSpec* s = Land(0, Member("Hal", RACE_HUMAN, CLASS_ARCHITECT, 50, 10), Centre(30, 30));
  Specialist& c = kal.players[0].theShip.crew[0];
  s->ifc.go = 1;
  EXPECT_TRUE(s->Damage(12, nullptr));
  EXPECT_EQ(s->mode, PLSM_DYING);
  EXPECT_EQ(V(s->flags) & PLSF_NO_ABORT, PLSF_NO_ABORT);
  EXPECT_EQ(s->ifc.go, 0);
  EXPECT_EQ(c.currentStrength, -2);
  EXPECT_TRUE(s->Damage(5, nullptr));
  EXPECT_EQ(c.currentStrength, -2);
  // An abort order may not stop the dying, nor may a move.
  Packet p{};
  p.SetPacket(PA_IFC_ABORT_SPECIAL, 0);
  Order(0, p);
  EXPECT_EQ(s->mode, PLSM_DYING);
  // Without a bank the dying animation is over at once: the member is lost with its crew record.
  Turns(1);
  EXPECT_FALSE(s->Valid());
  EXPECT_EQ(kal.players[0].teamNum, 0);
  EXPECT_FALSE(c.Valid());
  EXPECT_EQ(kal.players[0].theShip.numCrew, 0);
}

// A creature whose blow kills a specialist eats over the body for 128 of its updates, one every
// second turn, and then rests: the meal does not hold it there for the 32767 updates it once
// began with, nor until something else killed it.
TEST_F(PlSpecTest, ACreatureThatKillsASpecialistEatsFor128UpdatesAndThenRests) {
  PlSpec* s = Land(0, Member("Hal", RACE_HUMAN, CLASS_ARCHITECT, 50, 1), Centre(30, 30));
  Creature* c = Creature::Create(WILD_PLAYER, CRS_DINO, Centre(30, 30) + XY(40, 0), 100);
  ASSERT_NE(c, nullptr);
  c->lifeSpan = SWORD(c->Lifespan() - c->Childhood() - 10);  // a grown dino, fed and unhurt
  c->adultScale8 = c->AdultScale8();
  c->UpdateGrowth();
  c->energy = c->maxEnergy;
  c->health = c->maxHealth;
  c->state = CR_FIGHTING;
  c->target = s;
  c->ZeroCR_FIGHTING(c->Tile());
  ASSERT_EQ(V(c->state), CR_EATSPECIALIST);
  ASSERT_EQ(s->mode, PLSM_DYING);
  SLONG updates = 0, turns = 0;
  while (c->state == CR_EATSPECIALIST && turns < 70000) {
    updates += c->TToggle() ? 1 : 0;
    c->Update();
    PlSpec::UpdateAll();
    ++control.Turn;
    ++turns;
  }
  // 128 updates count the meal down; on the next it is over.
  EXPECT_EQ(updates, 129);
  EXPECT_EQ(V(c->state), CR_RESTING);
  EXPECT_TRUE(c->Valid());
  EXPECT_FALSE(c->IsDead());
}

TEST_F(PlSpecTest, AStaleJobModeWithoutAnOrderBecomesWaiting) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_ARCHITECT), Centre(30, 30));
  s->mode = PLSM_ARCHITECT;
  s->ifcGo = 0;
  Turns(1);
  EXPECT_EQ(s->mode, PLSM_WAITING);
}

TEST_F(PlSpecTest, StrengthComesBackEvery256TurnsAndFasterForBohemians) {
  PlSpec* h = Land(0, Member("Hu", RACE_HUMAN, CLASS_FARMER, 50, 40), Centre(30, 30));
  PlSpec* b = Land(0, Member("Bo", RACE_BOHEMIAN, CLASS_FARMER, 50, 40), Centre(32, 30));
  kal.players[0].theShip.crew[0].currentStrength = 30;
  kal.players[0].theShip.crew[1].currentStrength = 30;
  // Flat indices 0 and 1: the human on turns with (0 + turn) & 255 == 0, the bohemian on
  // (1 + turn) & 127 == 0.
  control.Turn = 0;
  Turns(512);
  EXPECT_EQ(kal.players[0].theShip.crew[0].currentStrength, 32);
  EXPECT_EQ(kal.players[0].theShip.crew[1].currentStrength, 34);
  (void)h;
  (void)b;
}

// A blast throws the things near it upward, drawing the throw's pitch for a thing on the ground.
// A specialist a saucer is abducting stays in its hold: no throw and no draw for one.
TEST_F(PlSpecTest, ABlastDoesNotThrowASpecialistASaucerHolds) {
  PlSpec* held = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
  PlSpec* standing = Land(1, Member("Bob", RACE_HUMAN, CLASS_FARMER), Centre(50, 30));
  held->mode = PLSM_ABDUCTED;
  EXPECT_EQ(held->IsMovable(), 0);
  EXPECT_EQ(standing->IsMovable(), 1);
  const Vector still(0, 0, 0);
  // The draws of a blast with nothing near it.
  const XY nowhere = Centre(60, 40);
  ULONG before = control.RndCount;
  Effect::Create(EF_EXPLOSION_6, nowhere, nowhere.AltAt(), still);
  const ULONG alone = control.RndCount - before;
  held->ChangeMove(still);
  const XY at(SWORD(held->loc.x + 100), held->loc.y);  // 100 from him, inside the reach of 383
  before = control.RndCount;
  Effect::Create(EF_EXPLOSION_6, at, at.AltAt(), still);
  EXPECT_EQ(V(control.RndCount) - before, alone);
  EXPECT_EQ(V(held->vel.dx), 0);
  EXPECT_EQ(V(held->vel.dy), 0);
  EXPECT_EQ(V(held->vel.dz), 0);
}

TEST_F(PlSpecTest, ASpecialistOffThePlanetDoesNothing) {
  Player& p = kal.players[0];
  p.theShip.AddASpecialist(Member("Ann", RACE_HUMAN, CLASS_ARCHITECT));
  p.AddTeamMember(0);
  PlSpec* s = p.GetTeam(0);
  const ULONG draws = control.RndCount;
  s->mode = PLSM_ARCHITECT;
  Turns(3);
  EXPECT_EQ(s->mode, PLSM_ARCHITECT);
  EXPECT_EQ(V(control.RndCount), draws);
}

}  // namespace

namespace {

class LiftOffTest : public PlSpecTest {};

TEST_F(LiftOffTest, ASpecialistWalksToThePadWaitsForTheRocketAndLeaves) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_SCIENTIST), Centre(30, 30));
  Building* pad = fixtures::PlaceBuilding(0, BCID_LAUNCHER, Centre(33, 30));
  Packet p{};
  p.SetPacket(PA_IFC_GO, 0, 0x0E00, SWORD(pad->idx << 8));
  ExecutePlayerPacket(0, p);
  Turns(1);
  ASSERT_EQ(s->mode, PLSM_LIFTOFF);
  // The first to gather goes to the point 384 from the pad at angle 1024 (straight down).
  EXPECT_EQ(V(s->sp), pad->loc.AngleRangeFromXY(1024, 384));
  int turns = 0;
  while (!(s->flags & PLSF_WAITING) && turns < 600) {
    Turns(1);
    ++turns;
  }
  ASSERT_EQ(V(s->flags) & PLSF_WAITING, PLSF_WAITING);
  EXPECT_EQ(pad->mode, 2);  // the rocket is called
  // However long the wait and whatever mirror it draws, nobody leaves before the rocket is ready.
  for (int i = 0; i < 300; ++i) {
    s->flags |= PLSF_MIRROR;
    Turns(1);
    ASSERT_TRUE(s->Valid());
    ASSERT_EQ(V(s->flags) & PLSF_WAITING, PLSF_WAITING);
  }
  pad->mode = 1;
  turns = 0;
  while (s->Valid() && turns < 600) {
    Turns(1);
    ++turns;
  }
  EXPECT_FALSE(s->Valid());
  EXPECT_EQ(kal.players[0].teamNum, 0);
  EXPECT_TRUE(kal.players[0].theShip.crew[0].Valid());  // back in the ship
  EXPECT_FALSE(kal.players[0].theShip.crew[0].IsOnTeam());
  EXPECT_FALSE(kal.players[0].theShip.crew[0].IsPlanetside());
}

// A farmer keeps the seeds in his pack through a lift-off: taken on the team again into the slot
// he held and landed, he has the 25 he left with. Only his first landing fills the pack (40).
TEST_F(LiftOffTest, AFarmerWhoLiftedOffLandsAgainWithTheSeedsHeHad) {
  Player& pl = kal.players[0];
  pl.dropSite = Centre(30, 30);
  pl.theShip.AddASpecialist(Member("Bob", RACE_HUMAN, CLASS_FARMER));
  auto landFromTheShip = [&]() -> PlSpec* {
    if (!pl.AddTeamMember(0)) return nullptr;
    PlSpec* s = pl.GetTeam(0);
    s->flags |= PLSF_WAITING_ROCKET;
    s->loc = pl.dropSite;
    pl.LandTeamNotOnPlanet();
    return s;
  };
  PlSpec* s = landFromTheShip();
  ASSERT_EQ(s, &kal.team[0][0]);
  EXPECT_EQ(s->seeds, 40);
  s->seeds = 25;

  Building* pad = fixtures::PlaceBuilding(0, BCID_LAUNCHER, Centre(33, 30));
  pad->mode = 1;  // the rocket stands ready
  Packet p{};
  p.SetPacket(PA_IFC_GO, 0, 0x0E00, SWORD(pad->idx << 8));
  ExecutePlayerPacket(0, p);
  for (int turns = 0; s->Valid() && turns < 1200; ++turns) Turns(1);
  ASSERT_FALSE(s->Valid());
  ASSERT_EQ(pl.teamNum, 0);

  s = landFromTheShip();
  ASSERT_EQ(s, &kal.team[0][0]);
  EXPECT_EQ(s->seeds, 25);
  EXPECT_EQ(V(pl.theShip.crew[0].landings), 2u);
}

// Those who gather at a pad stand in a fan 384 from it, at angle 1024 - 150 n for the pad's n-th
// lift-off order: the pad counts every order until the rocket comes, and one called off and
// ordered again takes the next place.
TEST_F(LiftOffTest, ThePadCountsThoseWhoGatherAndFansThemOut) {
  PlSpec* ann = Land(0, Member("Ann", RACE_HUMAN, CLASS_SCIENTIST), Centre(30, 30));
  PlSpec* bob = Land(0, Member("Bob", RACE_HUMAN, CLASS_FARMER), Centre(30, 32));
  Building* pad = fixtures::PlaceBuilding(0, BCID_LAUNCHER, Centre(33, 30));
  ASSERT_EQ(pad->reload, 0);
  auto liftOff = [&](SWORD flat) {
    Packet p{};
    p.SetPacket(PA_IFC_GO, flat, 0x0E00, SWORD(pad->idx << 8));
    ASSERT_TRUE(PacketIsLegal(0, p));
    ExecutePlayerPacket(0, p);
  };
  liftOff(0);
  liftOff(1);
  Turns(1);
  ASSERT_EQ(ann->mode, PLSM_LIFTOFF);
  ASSERT_EQ(bob->mode, PLSM_LIFTOFF);
  EXPECT_EQ(V(ann->sp), pad->loc + XY(0, 384));  // angle 1024: straight down the map
  EXPECT_EQ(V(bob->sp), pad->loc.AngleRangeFromXY(874, 384));
  EXPECT_EQ(pad->reload, 2);
  Packet abort{};
  abort.SetPacket(PA_IFC_ABORT_SPECIAL, 1);
  ExecutePlayerPacket(0, abort);
  Turns(1);
  ASSERT_EQ(bob->mode, PLSM_WAITING);
  liftOff(1);
  Turns(1);
  ASSERT_EQ(bob->mode, PLSM_LIFTOFF);
  EXPECT_EQ(V(bob->sp), pad->loc.AngleRangeFromXY(724, 384));
  EXPECT_EQ(pad->reload, 3);
}

TEST_F(LiftOffTest, WithoutItsPadTheJobEndsWithNoTargets) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_SCIENTIST), Centre(30, 30));
  Building* pad = fixtures::PlaceBuilding(0, BCID_LAUNCHER, Centre(33, 30));
  Packet p{};
  p.SetPacket(PA_IFC_GO, 0, 0x0E00, SWORD(pad->idx << 8));
  ExecutePlayerPacket(0, p);
  Turns(1);
  pad->Invalidate();
  Turns(1);
  EXPECT_EQ(s->error, PLSERR_NOTARGETS);
  EXPECT_EQ(s->ifc.go, 0);
  Turns(1);  // with no order left the stale mode gives way to waiting
  EXPECT_EQ(s->mode, PLSM_WAITING);
}

}  // namespace

namespace {

// Waiting, moving off and the sync check of a specialist.
class PlSpecStepTest : public PlSpecTest {
 protected:
  void TearDown() override {
    snd.narratorSpeaking = 0;
    runFlags.Network = 0;
    PlSpecTest::TearDown();
  }
};

// While an Ethereal visit is counted down a waiting specialist just waits, unless the narrator
// speaks: then he looks up when his idle count runs out. A network game never asks the narrator.
TEST_F(PlSpecStepTest, AWaitingSpecialistLooksUpWhileTheNarratorSpeaks) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
  control.Turn = 1;  // flat index 0: no flight test on this turn
  kal.etherealVisit = 100;

  snd.narratorSpeaking = 1;
  s->pixCount = 1;
  s->sprIndex = SPC8_SPR_WAIT;
  ULONG draws = control.RndCount;
  s->DoWaiting();
  EXPECT_EQ(s->sprIndex, SPC8_SPR_LOOKUP);
  EXPECT_EQ(V(control.RndCount), draws + 2);  // the new count and the mirror
  EXPECT_GE(V(s->pixCount), 20);
  EXPECT_LT(V(s->pixCount), 50);

  // Before the count runs out nothing changes but the count.
  s->pixCount = 5;
  draws = control.RndCount;
  s->DoWaiting();
  EXPECT_EQ(s->sprIndex, SPC8_SPR_LOOKUP);
  EXPECT_EQ(V(s->pixCount), 4);
  EXPECT_EQ(V(control.RndCount), draws);

  // Silent narrator, or a network game: the waiting sprite, no count and no draw.
  for (BBOOL network : {BBOOL(0), BBOOL(1)}) {
    runFlags.Network = network;
    snd.narratorSpeaking = network;
    s->pixCount = 1;
    s->sprIndex = SPC8_SPR_LOOKUP;
    draws = control.RndCount;
    s->DoWaiting();
    EXPECT_EQ(s->sprIndex, SPC8_SPR_WAIT) << int(network);
    EXPECT_EQ(V(s->pixCount), 1) << int(network);
    EXPECT_EQ(V(control.RndCount), draws) << int(network);
  }
}

// A new walk sets off toward its target at once, without a walk step of its own: an obstacle
// being avoided is forgotten and a cloaked schnozzoid keeps its cloak.
TEST_F(PlSpecStepTest, ANewWalkSetsOffWithoutAWalkStep) {
  PlSpec* s = Land(0, Member("Zed", RACE_SCHNOZZOID, CLASS_FARMER), Centre(30, 30));
  control.Turn = 1;  // an odd turn for index 0: a walk step would lower the cloak
  ASSERT_TRUE(s->TToggle());
  for (UWORD avoiding : {UWORD(0), UWORD(0x0001)}) {
    s->StopMoving();
    s->mflags = UWORD((s->mflags & ~0x0003) | avoiding);
    s->cloaked = 100;
    s->ifcGo = 0;
    s->SetupMoveToTgt(Centre(34, 30));
    s->BeginMove(PLSOM_MOVETOHEX);
    EXPECT_EQ(s->mode, PLSM_WALKING) << avoiding;
    EXPECT_EQ(s->ifcGo & PLSN_MOVE, PLSN_MOVE) << avoiding;
    EXPECT_TRUE(s->IsMovingToTgt()) << avoiding;
    EXPECT_FALSE(s->IsAvoidActive()) << avoiding;
    EXPECT_EQ(V(s->tgt), Centre(34, 30)) << avoiding;
    EXPECT_EQ(s->cloaked, 100) << avoiding;
  }
}

// A walk to a point that is not yet under way turns toward the point: due east is 512.
TEST_F(PlSpecStepTest, AWalkToAPointTurnsTowardItBeforeSettingOff) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
  s->moveMode = PLSOM_MOVETOHEX;
  s->playerTgt = Centre(34, 30);
  s->desiredAngle = 0;
  ASSERT_FALSE(s->IsMovingToTgt());
  EXPECT_FALSE(s->DoMove(1));
  EXPECT_EQ(V(s->desiredAngle), 512);
  EXPECT_EQ(V(s->tgt), Centre(34, 30));
  EXPECT_TRUE(s->IsMovingToTgt());
}

// A walk from standing first faces its goal, so that a human (960, walking at twice that on
// level ground) sent six tiles (1,536 units) off takes as long whichever way he faced. By hand:
// from the turn the order is taken he gains 50 a turn up to 1,920 (39 turns, 609 units), walks
// on at 30 units a turn while (speed^2 / 6,400)^2 stays below the squared range left, then loses
// 50 a turn, and stands once at most 256 within 32 units: 87 turns. Had he to turn first, at 100 a
// turn he would brake through the turns still 256 or more off (8 for a turn about, 3 for a
// quarter turn) before setting off.
TEST_F(PlSpecStepTest, AWalkFromStandingFacesItsGoalAndTakesAsLongWhicheverWayHeFaced) {
  struct Case {
    const char* way;
    SLONG tx, ty;
    SWORD heading;
  } cases[] = {
      {"ahead", 30, 24, 0},
      {"behind", 30, 36, 1024},
      {"to his right", 36, 30, 512},
      {"to his left", 24, 30, 1536},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    if (!first) TearDown(), SetUp();
    first = false;
    PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
    ASSERT_EQ(V(s->vec.angle), 0);  // landed facing north
    Packet p{};
    p.SetPacket(PA_MOVE_TO, Centre(c.tx, c.ty).x, Centre(c.tx, c.ty).y, 0);
    Order(0, p);
    Turns(1);
    ASSERT_EQ(s->mode, PLSM_WALKING);
    EXPECT_EQ(V(s->vec.angle), c.heading);
    EXPECT_EQ(V(s->desiredAngle), c.heading);
    int turns = 0;
    while (s->mode == PLSM_WALKING && turns < 400) {
      Turns(1);
      ++turns;
    }
    EXPECT_EQ(s->mode, PLSM_WAITING);
    EXPECT_EQ(turns, 87);
    EXPECT_EQ(V(s->loc), Centre(c.tx, c.ty));
  }
}

// A walk already under way turns toward a new goal as he walks; a job's walk from standing faces
// its point, or the point it walks to inside a building, at once.
TEST_F(PlSpecStepTest, AWalkUnderWayTurnsAsHeWalksAndAJobsWalkFacesItsPoint) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
  Packet p{};
  p.SetPacket(PA_MOVE_TO, Centre(34, 30).x, Centre(34, 30).y, 0);
  Order(0, p);
  Turns(21);
  ASSERT_EQ(s->mode, PLSM_WALKING);
  ASSERT_TRUE(s->IsMovingToTgt());
  ASSERT_EQ(V(s->vec.angle), 512);
  s->SetupMoveToTgt(Centre(30, 26));
  s->BeginMove(PLSOM_MOVETOHEX);
  EXPECT_EQ(V(s->vec.angle), 512);

  s->StopMoving();
  s->vec.angle = 0;
  s->SetupMoveToSpecialTgt(s->loc + XY(0, 1024));
  EXPECT_FALSE(s->DoMove(0));
  EXPECT_EQ(V(s->vec.angle), 1024);
  s->StopMoving();
  s->vec.angle = 0;
  Building* b = fixtures::PlaceBuilding(0, BCID_FARM, Centre(36, 30));
  s->SetupMoveToInsideBuilding(b, s->loc + XY(1024, 1024) - b->loc);
  EXPECT_FALSE(s->DoMove(0));
  EXPECT_EQ(V(s->vec.angle), 768);
  EXPECT_EQ(V(s->desiredAngle), 768);
}

// A schnozzoid's cloak rises by one every other turn he stands: 224 (fully cloaked) after 448
// turns, and on past it to 254, never to 255, the value of one who never cloaks. Walking lowers it
// by one every other turn, so one who stood long stays fully cloaked for a while as he walks: from
// 254, through 29 more drops after the first, to 224, and uncloaked at the next.
TEST_F(PlSpecStepTest, TheCloakRisesPastFullWhileHeStandsAndWearsOffAsHeWalks) {
  PlSpec* s = Land(0, Member("Zed", RACE_SCHNOZZOID, CLASS_FARMER), Centre(30, 30));
  ASSERT_EQ(s->cloaked, 0);
  control.Turn = 0;  // index 0: the cloak moves on odd turns, the first of them the second turn
  ASSERT_FALSE(s->TToggle());
  Turns(447);
  EXPECT_EQ(s->cloaked, 223);
  EXPECT_FALSE(s->IsFullyCloaked());
  Turns(1);
  EXPECT_EQ(s->cloaked, 224);
  EXPECT_TRUE(s->IsFullyCloaked());
  Turns(60);
  EXPECT_EQ(s->cloaked, 254);
  Turns(200);
  EXPECT_EQ(s->cloaked, 254);

  Packet p{};
  p.SetPacket(PA_MOVE_TO, Centre(42, 30).x, Centre(42, 30).y, 0);
  Order(0, p);
  int turns = 0;
  while (s->cloaked == 254 && turns < 10) {
    Turns(1);
    ++turns;
  }
  ASSERT_EQ(s->mode, PLSM_WALKING);
  EXPECT_EQ(s->cloaked, 253);
  EXPECT_TRUE(s->IsFullyCloaked());
  Turns(58);
  ASSERT_EQ(s->mode, PLSM_WALKING);
  EXPECT_EQ(s->cloaked, 224);
  EXPECT_TRUE(s->IsFullyCloaked());
  Turns(2);
  EXPECT_EQ(s->cloaked, 223);
  EXPECT_FALSE(s->IsFullyCloaked());
}

// A shepherd sent to herd a distant zone herds on his way there.
TEST_F(PlSpecStepTest, AShepherdSentToHerdAZoneHerdsOnTheWay) {
  PlSpec* s = Land(0, Member("Sam", RACE_HUMAN, CLASS_SHEPHERD), Centre(30, 30));
  OrderJob(0x0006, 1, Centre(44, 30));
  Turns(1);
  ASSERT_EQ(s->mode, PLSM_WALKING);
  s->pixCount = 7;
  Turns(2);
  ASSERT_EQ(s->mode, PLSM_WALKING);
  EXPECT_EQ(s->ifc.go, 1);
  EXPECT_EQ(V(s->flags) & PLSF_WORKING, PLSF_WORKING);
  EXPECT_EQ(V(s->pixCount), 0);
}

// A farmer sent to harvest a distant zone whose walk gets stuck gives the job up and waits: no
// job begins from the order he could not walk out.
TEST_F(PlSpecStepTest, AJobWhoseWalkGetsStuckIsGivenUpAndNothingBegins) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
  OrderJob(0x0008, 0, Centre(44, 30));
  Turns(1);
  ASSERT_EQ(s->mode, PLSM_WALKING);
  EXPECT_EQ(s->ifc.go, 1);
  // Avoiding an obstacle with one route try left, on a turn that does not give up the avoiding:
  // the walk is stuck on the next step.
  while (s->TToggle4()) ++control.Turn;
  s->mflags |= 0x0003;
  s->routeTries = 1;
  Turns(1);
  EXPECT_EQ(s->mode, PLSM_WAITING);
  EXPECT_EQ(s->ifc.go, 0);
  EXPECT_EQ(s->newMode, 0);
  Turns(2);
  EXPECT_EQ(s->mode, PLSM_WAITING);
}

// A walk that ends some other way than on arrival takes its order bit with it: its walk ended
// stuck, his job was called off on the way, or a creature carried him off and put him down. A
// job he then takes and that ends on its own (a farmer ordered to plant with no seeds gives it
// up at once) leaves him waiting, ready for the next order. (The bit kept held him in the
// farmer's job mode for good, with no job running: never waiting, never ordered again.)
TEST_F(PlSpecStepTest, AWalkEndedOtherwiseThanOnArrivalLeavesNoOrderRunning) {
  bool first = true;
  for (const char* how : {"stuck", "called off", "carried"}) {
    SCOPED_TRACE(how);
    if (!first) TearDown(), SetUp();
    first = false;
    const std::string way = how;
    PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
    ASSERT_NE(s, nullptr);
    if (way == "called off") {
      OrderJob(0x0008, 0, Centre(44, 30));  // harvest seeds in a distant zone: a walk first
    } else {
      Packet p{};
      p.SetPacket(PA_MOVE_TO, Centre(44, 30).x, Centre(44, 30).y, 0);
      Order(0, p);
    }
    Turns(1);
    ASSERT_EQ(s->mode, PLSM_WALKING);
    ASSERT_EQ(s->ifcGo & PLSN_MOVE, PLSN_MOVE);
    if (way == "stuck") {
      // As when a job's walk gets stuck: avoiding with one route try left.
      while (s->TToggle4()) ++control.Turn;
      s->mflags |= 0x0003;
      s->routeTries = 1;
    } else if (way == "called off") {
      Packet p{};
      p.SetPacket(PA_IFC_ABORT_SPECIAL, 0);
      Order(0, p);
    } else {
      Creature* carrier = fixtures::PlaceCreature(s->loc, 0);
      ASSERT_EQ(carrier->SetDraggingStuff(*s, s->Tile()), s);
      ASSERT_EQ(s->mode, PLSM_CARRIED);
      carrier->DropWhateverYouWereDragging();
    }
    Turns(1);
    EXPECT_EQ(s->mode, PLSM_WAITING);
    EXPECT_EQ(s->ifcGo, 0);
    s->seeds = 0;
    Packet plant{};
    plant.SetPacket(PA_IFC_GO, 0, 0x0107, 0, 0, 0);
    ASSERT_TRUE(PacketIsLegal(0, plant));
    Order(0, plant);
    Turns(1);
    EXPECT_EQ(s->ifc.go, 0);  // no seeds: the job is given up
    Turns(1);
    EXPECT_EQ(s->mode, PLSM_WAITING);
    EXPECT_EQ(s->ifcGo, 0);
    EXPECT_FALSE(s->IsBusyDoingSomething());
  }
}

// The sync check compares the common part and the specialist's own bytes and traces both.
TEST_F(PlSpecStepTest, TheSyncCheckTracesBothParts) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
  PlSpec* o = Land(0, Member("Bob", RACE_HUMAN, CLASS_FARMER), Centre(31, 30));
  // A spare slot holds the same record.
  PlSpec& copy = kal.team[3][4];
  UBYTE record[PlSpec::RECORD_SIZE];
  UBYTE* w = record;
  s->Write(w);
  const UBYTE* r = record;
  copy.Read(r);
  EXPECT_TRUE(*s == &copy);
  copy.pixCount = s->pixCount + 1;
  EXPECT_FALSE(*s == &copy);
  EXPECT_FALSE(*s == o);
  copy.Invalidate();
  const std::string out = Output();
  const size_t same = out.find("\nt=1 p=1\n");
  ASSERT_NE(same, std::string::npos);
  const size_t own = out.find("\nt=1 p=0\n", same);
  ASSERT_NE(own, std::string::npos);
  EXPECT_NE(out.find("\nt=0 p=0\n", own), std::string::npos);
}

// Facing a thing with the job sprite: mirrored unless the thing lies below 768 or above 1792.
TEST_F(PlSpecStepTest, FacingAThingMirrorsBetween768And1792) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
  struct Row {
    SLONG tx, ty;
    BBOOL mirrored;
  } rows[] = {
      {30, 26, 0},  // north, 0
      {31, 26, 0},  // a little east of north
      {34, 30, 0},  // east, 512
      {33, 34, 1},  // south of south-east, about 814
      {30, 34, 1},  // south, 1024
      {26, 30, 1},  // west, 1536
      {29, 26, 0},  // a little west of north, above 1792
  };
  PlSpec* o = Land(0, Member("Bob", RACE_HUMAN, CLASS_FARMER), Centre(30, 26));
  for (const Row& r : rows) {
    o->loc = Centre(r.tx, r.ty);
    s->flags = UWORD(s->flags ^ PLSF_MIRROR);  // whatever it was before
    s->SetAltSpecialFlipToThing(o);
    EXPECT_EQ((s->flags & PLSF_MIRROR) != 0, r.mirrored != 0) << r.tx << "," << r.ty;
  }
}

// The display state's sprite rules that set the animation itself: the walk's pace and the
// herding loop. The sprite step reads only the frame counts of the sprite table: sprite 13, the
// herding sprite, has 16 frames, the others 2.
class SpriteStepTest : public PlSpecTest {
 protected:
  void SetUp() override {
    PlSpecTest::SetUp();
    for (MySprite& m : sprites) m.numFrames = 2;
    sprites[SHEP_SPR_HERD].numFrames = 16;
  }
  void TearDown() override {
    for (PlSpec& p : kal.team[0]) p.spr = nullptr;
    PlSpecTest::TearDown();
  }
  MySprite sprites[PLS_SPRITES] = {};
};

TEST_F(SpriteStepTest, TheWalkAnimatesTheFasterTheFasterHeGoes) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
  s->spr = sprites;
  // Full delay (1024 - momentum) / 256.
  struct Row {
    SWORD momentum;
    SBYTE fullDelay;
  } rows[] = {{0, 4}, {256, 3}, {512, 2}, {960, 0}};
  for (const Row& r : rows) {
    s->mode = PLSM_WALKING;
    s->momentumSpeed = r.momentum;
    s->mMs.fullDelay = 16;
    s->ChooseSprite();
    EXPECT_EQ(s->mMs.fullDelay, r.fullDelay) << r.momentum;
    EXPECT_LT(s->sprIndex, 8);
  }
  // A job walk shows as a walk too.
  s->mode = PLSM_FARMER;
  s->flags |= PLSF_JOB_MOVE;
  s->momentumSpeed = 512;
  s->ChooseSprite();
  EXPECT_EQ(s->mMs.fullDelay, 2);
  // Stunned during a job walk: the stun sprite, restarted at the ordinary pace.
  s->mode = PLSM_STUNNED;
  s->ChooseSprite();
  EXPECT_EQ(s->sprIndex, SPC8_SPR_STUN);
  EXPECT_EQ(s->mMs.fullDelay, 16);
  EXPECT_EQ(s->mMs.current, 0);
}

TEST_F(SpriteStepTest, HerdingGoesOnAtFrame13FromItsLastFrame) {
  PlSpec* s = Land(0, Member("Sam", RACE_HUMAN, CLASS_SHEPHERD), Centre(30, 30));
  s->spr = sprites;
  s->mode = PLSM_SHEPHERD;
  s->flags |= PLSF_WORKING;
  s->specialShp = SHEP_SPR_HERD;
  s->sprIndex = SHEP_SPR_HERD;
  struct Row {
    SBYTE submode;
    UWORD jobFlags;
    UBYTE current, after;
  } rows[] = {
      {0, PLSF_WORKING, 15, 13},  // the last frame: on at 13
      {0, PLSF_WAITING, 15, 13},
      {0, PLSF_WORKING, 14, 14},  // not yet at the end
      {1, PLSF_WORKING, 15, 15},  // shooting plays its animation through
  };
  for (const Row& r : rows) {
    s->ifc.submode = r.submode;
    s->flags = UWORD((s->flags & ~(PLSF_WORKING | PLSF_WAITING)) | r.jobFlags);
    s->specialShp = SHEP_SPR_HERD;
    s->mMs.current = r.current;
    s->ChooseSprite();
    EXPECT_EQ(s->sprIndex, SHEP_SPR_HERD);
    EXPECT_EQ(s->mMs.current, r.after) << int(r.submode) << " " << int(r.current);
  }
}

}  // namespace

namespace {

// Being taken by a saucer, and what happens when the saucer is no longer there.
class AbductionTest : public PlSpecTest {};

// The saucer that picks him is the one he hangs on, whatever else among the Ethereals names him.
TEST_F(AbductionTest, TheSaucerThatTakesHimIsTheOneHeHangsOn) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
  s->ifc.go = 1;
  s->ifc.submode = 0;
  const XY over = Centre(30, 30);
  Ethereal* saucer = Ethereal::Create(ET_SAUCER, over, over.AltAt() + 16000, 0);
  Ethereal* probe = Ethereal::Create(ET_PUTT, over, over.AltAt() + 8000, 0);
  ASSERT_NE(saucer, nullptr);
  ASSERT_NE(probe, nullptr);
  ASSERT_LT(saucer->idx, probe->idx);
  probe->target = s;  // a later Ethereal that happens to name him
  saucer->mode = ETSM_PUNISH;
  saucer->punishment = ETP_ABDUCT;
  saucer->phase = 1;
  saucer->PunishAbduct();
  ASSERT_TRUE(saucer->target == s);
  EXPECT_EQ(s->mode, PLSM_ABDUCTED);
  EXPECT_TRUE(s->ifc.thingTgt == saucer);
  EXPECT_EQ(s->specialShp, SPC8_SPR_WAIT);
  EXPECT_EQ(V(s->pixCount), 10);
  EXPECT_EQ(s->ifc.go, 0);  // his job is given up
  EXPECT_EQ(s->ifc.submode, -1);
}

// An abducted specialist whose saucer is gone (a saved game that names none) is let go: he waits
// again and falls back to the ground, instead of hanging where no order can reach him.
TEST_F(AbductionTest, WithoutHisSaucerAnAbductedSpecialistIsLetGo) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
  s->mode = PLSM_ABDUCTED;
  s->ifc.thingTgt.Invalidate();
  s->tflags |= TF_NO_GRAVITY;
  s->altitude = s->baseAlt + 3200;
  Turns(1);
  EXPECT_EQ(s->mode, PLSM_WAITING);
  EXPECT_EQ(V(s->tflags) & TF_NO_GRAVITY, 0);
  EXPECT_TRUE(s->CanGetOrder());
  Turns(200);
  EXPECT_EQ(V(s->AltAboveGround()), 0);
}

// Every member of the team at the start of the pass has his turn, though one before him leaves
// the team in his own turn.
TEST_F(PlSpecTest, TheMemberBehindOneWhoDiesStillHasHisTurn) {
  PlSpec* dying = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
  PlSpec* next = Land(0, Member("Bob", RACE_HUMAN, CLASS_SCIENTIST), Centre(32, 30));
  ASSERT_EQ(kal.players[0].teamIDX[0], 0);
  ASSERT_EQ(kal.players[0].teamIDX[1], 1);
  EXPECT_TRUE(dying->Damage(50, nullptr));
  next->reload = 5;
  PlSpec::UpdateAll();  // without a bank the dying is over at once: she leaves the team
  EXPECT_FALSE(dying->Valid());
  EXPECT_EQ(kal.players[0].teamNum, 1);
  EXPECT_EQ(V(next->reload), 4);  // his reload still counted down this turn
}

// Strength is a byte: a blow far beyond it kills, and leaves it at its lowest, not wrapped round.
TEST_F(PlSpecTest, AHitFarBeyondHisStrengthStillKills) {
  PlSpec* s = Land(0, Member("Hal", RACE_HUMAN, CLASS_ARCHITECT, 50, 10), Centre(30, 30));
  Specialist& c = kal.players[0].theShip.crew[0];
  EXPECT_TRUE(s->Damage(200, nullptr));  // 10 - 200 = -190, below what the byte holds
  EXPECT_EQ(c.currentStrength, -128);
  EXPECT_EQ(s->mode, PLSM_DYING);
  EXPECT_TRUE(s->IsDead());
}

}  // namespace
