// Tests of moving things on small maps: a fall with its bounces, friction, a slide down a slope,
// turning and speeding up, moves in a direction, steering around blocking tiles to a target,
// waiting that runs out, flyers arriving, the bound of an obstacle walk, and the exact number of
// synchronised draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/world/planet.h"
#include "tests/kal/world/fixtures.h"

namespace {

class MovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::ResetWorld(1);
    fixtures::FlatLand(500);  // ground height 1000, temperate flat land
  }
};

// Gravity 64: the fall speeds up by 64 a turn and drops by (dz >> 3). At turn 16 it lands with
// dz -1024 and bounces up with 1024 * 50 >> 8 = 200; the second landing (dz -184) gives 35, and
// the next turn it stays on the ground.
TEST_F(MovementTest, AFallBouncesTwiceAndComesToRest) {
  Effect* e = fixtures::PlaceEffect(XY(3000, 3000), EF_SMOKE);
  e->altitude = 2000;
  struct Step {
    SLONG turn, altitude, dz;
  } expect[] = {{1, 1992, -64}, {15, 1040, -960}, {16, 1000, 200}, {17, 1017, 136},
                {19, 1027, 8},  {21, 1005, -120}, {22, 1000, 35},  {23, 1000, 0}};
  SLONG turn = 0;
  for (const Step& s : expect) {
    while (turn < s.turn) {
      e->Physics();
      ++turn;
      ++control.Turn;
    }
    EXPECT_EQ(e->altitude, s.altitude) << "turn " << turn;
    EXPECT_EQ(e->vel.dz, s.dz) << "turn " << turn;
  }
  EXPECT_EQ(e->loc, XY(3000, 3000));
  EXPECT_EQ(e->vel.dx, 0);
  EXPECT_EQ(fixtures::Draws(), 0u);
}

// The default planet's gravity (1024) brings a gene lab's fastest launch down near the lab: a thing
// 3840 above the ground at (3000, 3000), moving 3014 southward and 9720 up (speed 10176 tilted 98
// of 2048 from the vertical), rises to 10015 on turn 9 and lands on turn 21, its altitude falling
// from 2260 by (-11784 >> 3) to below the ground's 1000, at 21 * 3014 / 64 = 988 units (under four
// tiles) from where it started. At a gravity of 64 it flew for 306 turns and landed 56 tiles away.
TEST_F(MovementTest, TheDefaultPlanetsGravityLandsAGeneLabsFastestLaunchNearTheLab) {
  kal.planet.gravity = ::planet.gravity;
  Effect* e = fixtures::PlaceEffect(XY(3000, 3000), EF_SMOKE);
  e->altitude = 1000 + 3840;
  e->ChangeMove(ComponentVector(0, 3014, 9720));
  SLONG turn = 0, highest = 0;
  while (turn < 400 && (turn == 0 || e->altitude > 1000)) {
    e->Physics();
    ++turn;
    ++control.Turn;
    highest = std::max(highest, e->altitude);
  }
  EXPECT_EQ(highest, 10015);
  EXPECT_EQ(turn, 21);
  EXPECT_EQ(e->altitude, 1000);
  EXPECT_EQ(e->loc, XY(3000, 3988));
}

// An undriven thing at speed 1000 on temperate land (friction 320): the speed 1002 (with the
// turn's gravity) becomes r = (682 << 6) / 1002 = 43 sixty-fourths: dx 1000 -> 671, which moves it
// 671 << 10 = 10 units and 124/256.
TEST_F(MovementTest, FrictionSlowsAnUndrivenThing) {
  Effect* e = fixtures::PlaceEffect(XY(3000, 3000), EF_SMOKE);
  e->setSpeed = -1;
  e->tflags = TF_FRICTION;
  e->ChangeMove(ComponentVector(1000, 0, 0));
  e->Physics();
  EXPECT_EQ(e->vel.dx, 671);
  EXPECT_EQ(e->vel.dy, 0);
  EXPECT_EQ(e->loc, XY(3010, 3000));
  EXPECT_EQ(e->fracX, 124);
}

TEST_F(MovementTest, SlowSlidingStopsAtOnceOnColdGround) {
  fixtures::FlatLand(500, TERRAIN_COLD);  // friction 256
  Effect* e = fixtures::PlaceEffect(XY(3000, 3000), EF_SMOKE);
  e->setSpeed = -1;
  e->tflags = TF_FRICTION;
  e->ChangeMove(ComponentVector(200, 0, 0));  // with gravity the speed is 209
  e->Physics();
  EXPECT_EQ(e->vel.dx, 0);
  EXPECT_EQ(e->loc, XY(3000, 3000));
}

// Corners rising 256 a tile eastward: the ground normal is (-31, 0, 254). Gravity's -64 gives
// k = 32 and dx += (-31 * 32) / 256 = -3 on the first turn; the thing moves 1 unit west (fraction
// 244) and keeps sliding faster downhill.
TEST_F(MovementTest, AThingSlidesDownASlope) {
  fixtures::SlopeEast(0, 0, 256);
  Effect* e = fixtures::PlaceEffect(XY(10 * 256 + 128, 20 * 256 + 128), EF_SMOKE);
  e->setSpeed = -1;
  e->tflags = TF_SLIDE;
  e->Physics();
  EXPECT_EQ(e->vel.dx, -3);
  EXPECT_EQ(e->loc, XY(10 * 256 + 127, 20 * 256 + 128));
  EXPECT_EQ(e->fracX, 244);
  EXPECT_EQ(e->altitude, e->loc.AltAt());
  SWORD lastDx = e->vel.dx;
  for (SLONG turn = 0; turn < 20; ++turn) {
    e->Physics();
    EXPECT_LT(e->vel.dx, lastDx);
    EXPECT_EQ(e->vel.dy, 0);
    lastDx = e->vel.dx;
  }
  // At least 3 more each turn: sum of 3k / 64 for k = 1..21 is 10.8 units west.
  EXPECT_LT(e->loc.x, 10 * 256 + 128 - 10);
  EXPECT_EQ(e->altitude, e->baseAlt);
  EXPECT_EQ(fixtures::Draws(), 0u);
}

// On ground rising 512 a tile eastward the normal is (-62, 0, 249): a walker at 600 settles at
// 600 * 249 >> 7 = 1167 on the level and 600 * (249 - 128) >> 7 = 567 going up. The handler works
// the normal out when it is not given, and leaves it unknown for a thing told to stand.
TEST_F(MovementTest, TheSpeedHandlerWorksOutTheSlopeOnlyWhenTheSpeedNeedsIt) {
  fixtures::SlopeEast(0, 0, 512);
  Effect* e = fixtures::PlaceEffect(XY(10 * 256 + 200, 20 * 256 + 50), EF_SMOKE);
  e->mass = 10000;
  struct Case {
    SWORD setSpeed, climb;
    SLONG speed;
    bool normalKnown;
  } cases[] = {{600, 0, 1167, true}, {600, 8, 567, true}, {0, 0, 0, false}, {0, 8, 0, false}};
  for (const Case& c : cases) {
    e->setSpeed = c.setSpeed;
    e->momentumSpeed = 300;
    Normal nm = MovingThing::UnknownNormal();
    e->SetSpeedHandler(nm, SWORD(e->baseAlt - c.climb));
    EXPECT_EQ(e->momentumSpeed, c.speed) << c.setSpeed << " " << c.climb;
    if (c.normalKnown) {
      EXPECT_EQ(nm.NX, -62);
      EXPECT_EQ(nm.NZ, 249);
    } else {
      EXPECT_EQ(nm.NZ, MovingThing::kNormalUnknown);
    }
  }
}

// A step does not ask the speed handler of a thing told to stand (speed 0) that is at rest: every
// kind's handler must then leave the speed at 0 and the normal unknown, braking or not, passing
// through or not, flying or not, on a slope, with a goal near or far.
TEST_F(MovementTest, EveryKindsSpeedHandlerLeavesAThingToldToStandAtRestAsItIs) {
  fixtures::SlopeEast(0, 0, 512);
  Effect* e = fixtures::PlaceEffect(XY(10 * 256 + 200, 20 * 256 + 50), EF_SMOKE);
  Creature* c = fixtures::PlaceCreature(XY(12 * 256 + 30, 20 * 256 + 90));
  const UWORD mflagSets[] = {0, MF_BRAKING, MF_PASS_THROUGH, MF_FLYING, MF_FLYING | MF_PASS_THROUGH,
                             MF_AVOID_CW};
  const XY goals[] = {c->loc, XY(c->loc.x + 4000, c->loc.y)};
  for (const UWORD mf : mflagSets)
    for (const XY goal : goals)
      for (const SWORD climb : {0, 8}) {
        for (int kind = 0; kind < 3; ++kind) {
          MovingThing* t = kind == 0 ? static_cast<MovingThing*>(e) : c;
          c->mflags = mf;
          c->tgt = goal;
          c->avoid = goal;
          t->setSpeed = 0;
          t->momentumSpeed = 0;
          Normal nm = MovingThing::UnknownNormal();
          if (kind == 2)
            c->SmartMovingThing::SetSpeedHandler(nm, SWORD(c->baseAlt - climb));
          else
            t->SetSpeedHandler(nm, SWORD(t->baseAlt - climb));
          EXPECT_EQ(t->momentumSpeed, 0) << kind << " " << mf;
          EXPECT_EQ(nm.NZ, MovingThing::kNormalUnknown) << kind << " " << mf;
          EXPECT_EQ(t->setSpeed, 0);
        }
      }
  EXPECT_EQ(fixtures::Draws(), 0u);
}

// A step turns a walker already facing its heading without asking its kind's turn: the result must
// be the general turn's, facing or not, flying or not, braking or not, pitched as wanted or not.
TEST_F(MovementTest, AStepTurnsAsTheGeneralTurnDoes) {
  Creature* c = fixtures::PlaceCreature(XY(3000, 3000));
  control.Turn = 5;  // not the creature's rescue phase
  struct Outcome {
    XY loc;
    SLONG altitude;
    ComponentVector vel;
    Vector vec;
    UWORD mflags;
  };
  auto start = [&](SWORD angle, bool flying, bool braking, SLONG pitch) {
    c->tflags = 0;
    c->mflags = braking ? MF_BRAKING : 0;
    if (flying) c->SetIsFlying();
    c->loc = XY(3000, 3000);
    c->fracX = c->fracY = 0;
    c->altitude = flying ? c->baseAlt + 500 : c->baseAlt;
    c->setSpeed = 0;
    c->momentumSpeed = 100;
    c->ChangeMove(Vector(400, 300, 100));
    c->desiredAngle = angle;
    c->SetDesiredAngleZ(pitch);
  };
  auto outcome = [&] { return Outcome{c->loc, c->altitude, c->vel, c->vec, c->mflags}; };
  for (const SWORD angle : {400, 401, 900})
    for (const bool flying : {false, true})
      for (const bool braking : {false, true})
        for (const SLONG pitch : {300, 700}) {
          start(angle, flying, braking, pitch);
          c->TurnToDesiredAngle();
          c->MovingThing::Physics();
          const Outcome general = outcome();
          start(angle, flying, braking, pitch);
          c->Physics();
          const Outcome step = outcome();
          const char* what = flying ? "flying" : "walking";
          EXPECT_EQ(step.loc, general.loc) << angle << " " << what << " " << braking << " " << pitch;
          EXPECT_EQ(step.altitude, general.altitude) << angle << " " << what << " " << braking << " " << pitch;
          EXPECT_EQ(step.vec.angle, general.vec.angle) << angle << " " << what << " " << braking << " " << pitch;
          EXPECT_EQ(step.vec.angleZ, general.vec.angleZ) << angle << " " << what << " " << braking << " " << pitch;
          EXPECT_EQ(step.vec.length, general.vec.length) << angle << " " << what << " " << braking << " " << pitch;
          EXPECT_EQ(step.vel.dx, general.vel.dx);
          EXPECT_EQ(step.vel.dz, general.vel.dz);
          EXPECT_EQ(step.mflags, general.mflags) << angle << " " << what << " " << braking << " " << pitch;
        }
  EXPECT_EQ(fixtures::Draws(), 0u);
}

// A thing lying still takes a shortcut through the step: whatever the case, the step must leave
// what the full step leaves. Ground rising 256 a tile eastward; the thing stands on it at 1,100
// undriven unless a case says otherwise. Gravity 64 lowers a step's start by 8: ground that sank 4
// keeps the thing on it, ground that sank 20 lets it fall. A rise or fall of 8,192 is none in the
// vertical speed's 16 bits.
TEST_F(MovementTest, AThingAtRestStepsAsTheFullStepDoes) {
  fixtures::SlopeEast(0, 0, 256);
  Effect* e = fixtures::PlaceEffect(XY(4 * 256 + 100, 5 * 256 + 60), EF_SMOKE);
  struct Case {
    const char* what;
    void (*set)(Effect& t);
  } cases[] = {
      {"undriven at rest", [](Effect&) {}},
      {"told to stand and standing", [](Effect& t) { t.setSpeed = 0; }},
      {"told to stand, still moving", [](Effect& t) {
         t.setSpeed = 0;
         t.momentumSpeed = 40;
       }},
      {"driven", [](Effect& t) { t.setSpeed = 100; }},
      {"ground rose 5", [](Effect& t) { t.baseAlt = t.altitude = t.baseAlt - 5; }},
      {"ground rose 8192", [](Effect& t) { t.baseAlt = t.altitude = t.baseAlt - 8192; }},
      {"ground sank 4", [](Effect& t) { t.baseAlt = t.altitude = t.baseAlt + 4; }},
      {"ground sank 20", [](Effect& t) { t.baseAlt = t.altitude = t.baseAlt + 20; }},
      {"ground sank 8192", [](Effect& t) { t.baseAlt = t.altitude = t.baseAlt + 8192; }},
      {"below the ground", [](Effect& t) { t.altitude = t.baseAlt - 300; }},
      {"landing", [](Effect& t) { t.altitude = t.baseAlt + 5; }},
      {"in the air", [](Effect& t) { t.altitude = t.baseAlt + 100; }},
      {"no gravity", [](Effect& t) { t.tflags = TF_NO_GRAVITY; }},
      {"friction", [](Effect& t) { t.tflags = TF_FRICTION; }},
      {"sliding", [](Effect& t) { t.tflags = TF_SLIDE; }},
      {"out of the world", [](Effect& t) { t.tflags = TF_OUT_OF_WORLD; }},
      {"level speed", [](Effect& t) { t.vel.dy = 3; }},
      {"rising", [](Effect& t) { t.vel.dz = 1; }},
      {"pushed", [](Effect& t) { t.acc.dx = -2; }},
      {"lifted", [](Effect& t) { t.acc.dz = 200; }},
      {"west of the map's wrap", [](Effect& t) { t.loc.x = SWORD(t.loc.x - 32768); }},
  };
  struct Outcome {
    XY loc;
    UBYTE fracX, fracY, shade;
    SLONG altitude, baseAlt;
    ComponentVector vel;
    Vector vec;
    SWORD setSpeed, momentumSpeed;
  };
  auto start = [&](const Case& c) {
    e->loc = XY(4 * 256 + 100, 5 * 256 + 60);
    e->fracX = 17;
    e->fracY = 200;
    e->tflags = 0;
    e->baseAlt = e->altitude = e->loc.AltAt();
    e->shade = 99;  // neither step may leave it as it was
    e->vec = Vector(300, 700, 0);
    e->vel = e->acc = zeroComponentVector;
    e->setSpeed = -1;
    e->momentumSpeed = 0;
    c.set(*e);
  };
  auto outcome = [&] {
    return Outcome{e->loc,      e->fracX,   e->fracY, e->shade,    e->altitude,
                   e->baseAlt, e->vel,     e->vec,   e->setSpeed, e->momentumSpeed};
  };
  for (const Case& c : cases) {
    start(c);
    e->FullStep();
    const Outcome full = outcome();
    start(c);
    e->Physics();
    const Outcome step = outcome();
    EXPECT_EQ(step.loc, full.loc) << c.what;
    EXPECT_EQ(step.fracX, full.fracX) << c.what;
    EXPECT_EQ(step.fracY, full.fracY) << c.what;
    EXPECT_EQ(step.shade, full.shade) << c.what;
    EXPECT_EQ(step.altitude, full.altitude) << c.what;
    EXPECT_EQ(step.baseAlt, full.baseAlt) << c.what;
    EXPECT_EQ(step.vel.dx, full.vel.dx) << c.what;
    EXPECT_EQ(step.vel.dy, full.vel.dy) << c.what;
    EXPECT_EQ(step.vel.dz, full.vel.dz) << c.what;
    EXPECT_EQ(step.vec.angle, full.vec.angle) << c.what;
    EXPECT_EQ(step.vec.angleZ, full.vec.angleZ) << c.what;
    EXPECT_EQ(step.vec.length, full.vec.length) << c.what;
    EXPECT_EQ(step.setSpeed, full.setSpeed) << c.what;
    EXPECT_EQ(step.momentumSpeed, full.momentumSpeed) << c.what;
  }
  // The plain case by hand: the thing keeps its place, stands on the ground at rest with a level
  // pitch and its heading kept.
  start(cases[0]);
  const SLONG ground = e->loc.AltAt();
  e->Physics();
  EXPECT_EQ(e->loc, XY(4 * 256 + 100, 5 * 256 + 60));
  EXPECT_EQ(e->altitude, ground);
  EXPECT_EQ(e->vel.dz, 0);
  EXPECT_EQ(e->vec.angle, 300);
  EXPECT_EQ(e->vec.angleZ, 512);
  EXPECT_EQ(e->vec.length, 0);
  EXPECT_EQ(fixtures::Draws(), 0u);
}

TEST_F(MovementTest, AThingOutOfTheWorldStaysPutButWraps) {
  Effect* e = fixtures::PlaceEffect(XY(3000, 3000), EF_SMOKE);
  e->tflags = TF_OUT_OF_WORLD;
  e->altitude = 5000;
  e->ChangeMove(ComponentVector(300, 0, 0));
  e->loc.x = -100;
  e->Physics();
  EXPECT_EQ(e->altitude, 5000);
  EXPECT_EQ(e->vel.dx, 300);
  EXPECT_EQ(e->loc, XY(32668, 3000));
}

TEST_F(MovementTest, MassLimitsTurningAndSpeedingUp) {
  Creature* c = fixtures::PlaceCreature(XY(3000, 3000));
  c->desiredAngle = 500;
  c->TurnToDesiredAngle();
  EXPECT_EQ(c->vec.angle, 32);
  EXPECT_TRUE(c->mflags & MF_BRAKING);
  c->desiredAngle = 40;
  c->TurnToDesiredAngle();
  EXPECT_EQ(c->vec.angle, 40);
  EXPECT_FALSE(c->mflags & MF_BRAKING);
  c->desiredAngle = 2040;  // the short way round, through 0
  c->TurnToDesiredAngle();
  EXPECT_EQ(c->vec.angle, 8);
  Normal flat;
  flat.NZ = 256;
  c->setSpeed = 100;  // on level ground the wanted speed is 100 * 256 >> 7 = 200
  for (SWORD want : {16, 32, 48}) {
    c->MovingThing::SetSpeedHandler(flat, SWORD(c->baseAlt));
    EXPECT_EQ(c->momentumSpeed, want);
  }
  c->momentumSpeed = 190;
  c->MovingThing::SetSpeedHandler(flat, SWORD(c->baseAlt));
  EXPECT_EQ(c->momentumSpeed, 200);
}

// Seed 1: rnd(2) = 0, so blocked directions are tried turning anticlockwise by 128.
TEST_F(MovementTest, AMoveInADirectionTriesNeighbouringHeadings) {
  Creature* c = fixtures::PlaceCreature(XY(5000, 5000));
  fixtures::PlacePlant(XY(6024, 5000));
  EXPECT_TRUE(c->SetMoveInDir(512, 1024, 1));
  // Heading 384: (60547 * 1024) >> 16 = 946 east, (-25079 * 1024) >> 16 = -392 north.
  EXPECT_EQ(c->tgt, XY(5946, 4608));
  EXPECT_EQ(c->vec.angle, c->loc.DirTo(XY(5946, 4608)));
  EXPECT_TRUE(c->IsMovingToTgt());
  EXPECT_FALSE(c->mflags & MF_PASS_THROUGH);
  EXPECT_EQ(fixtures::Draws(), 1u);
  c->impassableBits = 0xff;
  EXPECT_FALSE(c->SetMoveInDir(0, 1024, 0));
  EXPECT_EQ(c->mflags & (MF_STUCK | MF_STUCK_NOW), MF_STUCK | MF_STUCK_NOW);
  EXPECT_EQ(fixtures::Draws(), 2u);
}

struct Track {
  std::vector<XY> path;
  SLONG turns = 0;
};

Track Walk(Creature* c, SLONG maxTurns) {
  Track t;
  while (t.turns < maxTurns && !(c->mflags & MF_ARRIVED)) {
    c->Physics();
    ++control.Turn;
    ++t.turns;
    t.path.push_back(c->loc);
  }
  return t;
}

// A move in a direction across the map's seam aims at the mover's position plus the heading's
// offsets, off the map's edge: 1024 west (heading 1536) of x = 100 is x = -924; 1024 north
// (heading 0) of y = 200 is y = -824; 1024 east (heading 512) of x = 32600 is 33624, which is
// -31912 in a position's 16 bits. The walker goes the short way, across the seam (it never stands
// more than 1100 from where it started), and stands on the point, wrapped onto the map: x 31844,
// y 31944 and x 856. A point it only passes (no stop) is passed within 64, at speed.
TEST_F(MovementTest, AMoveInADirectionAcrossTheSeamAimsOffTheMapAndEndsOnIt) {
  const struct {
    XY from;
    SWORD heading;
    BBOOL stop;
    XY tgt, end;
  } cases[] = {
      {XY(100, 5000), 1536, 1, XY(-924, 5000), XY(31844, 5000)},
      {XY(5000, 200), 0, 1, XY(5000, -824), XY(5000, 31944)},
      {XY(32600, 5000), 512, 1, XY(-31912, 5000), XY(856, 5000)},
      {XY(100, 7000), 1536, 0, XY(-924, 7000), XY(31844, 7000)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "from (" << k.from.x << ", " << k.from.y << ") heading " << k.heading
                                    << (k.stop ? "" : ", passing"));
    Creature* c = fixtures::PlaceCreature(k.from);
    ASSERT_TRUE(c->SetMoveInDir(k.heading, 1024, k.stop));
    EXPECT_EQ(c->tgt, k.tgt);
    c->setSpeed = 256;
    const Track t = Walk(c, 200);
    EXPECT_TRUE(c->mflags & MF_ARRIVED) << "still walking after " << t.turns << " turns";
    for (const XY& at : t.path) ASSERT_LE(at.RangeTo(k.from), 1100u) << "the long way round";
    if (k.stop) {
      EXPECT_EQ(c->loc, k.end);
    } else {
      EXPECT_LE(c->loc.SquareRangeTo(k.end), 4096u);
      EXPECT_GT(c->momentumSpeed, 0);
    }
  }
}

// A walker 300 east of its goal on ground of height 1000. Asked only whether the range passes a
// bound, it may answer with the level part when that alone passes it: at 800 above the ground the
// whole square range is 300² + (800 >> 3)² = 100000, the level part 90000. Far above, the height
// part wraps the sum to a negative number, and the answer is always the whole one.
TEST_F(MovementTest, TheRangeToTheGoalAnswersABoundWithoutTheGoalsHeightOnlyWhenThatIsSafe) {
  Creature* c = fixtures::PlaceCreature(XY(3000, 3000));
  c->SetMoveToTgt(XY(3300, 3000));
  struct Case {
    SLONG altitude;
    int64_t beyond;
    SLONG range;
  } cases[] = {
      {1000, Creature::kExactRange, 90000}, {1800, Creature::kExactRange, 100000}, {1800, 50000, 90000},
      {1800, 89999, 90000},  {1800, 90000, 100000}, {1800, 95000, 100000},
      {2000000, 50000, -1986903815},  // (1000 - 2000000) >> 3 = -249875, squared, wraps
  };
  for (const Case& k : cases) {
    c->altitude = k.altitude;
    const SLONG exact = c->SquareTrueRangeToWhereGoingTo();
    const SLONG r = c->SquareTrueRangeToWhereGoingTo(k.beyond);
    EXPECT_EQ(r, k.range) << k.altitude << " " << k.beyond;
    EXPECT_EQ(int64_t(r) > k.beyond, int64_t(exact) > k.beyond) << k.altitude << " " << k.beyond;
  }
}

TEST_F(MovementTest, AWalkerReachesAnOpenTargetExactly) {
  Creature* c = fixtures::PlaceCreature(XY(3000, 3000));
  c->setSpeed = 256;
  c->SetMoveToTgt(XY(4000, 3000));
  const Track t = Walk(c, 400);
  ASSERT_TRUE(c->mflags & MF_ARRIVED);
  EXPECT_EQ(c->loc, XY(4000, 3000));
  EXPECT_FALSE(c->IsMovingToTgt());
  EXPECT_EQ(c->setSpeed, 0);
  EXPECT_EQ(c->vec.length, 0);
  EXPECT_TRUE(kal.grid[11][15].IsThingHere(*c));
  EXPECT_FALSE(kal.grid[11][11].IsThingHere(*c));
  EXPECT_EQ(fixtures::Draws(), 0u);
}

// A wall of trees three tiles long across the straight way: the walker goes round one end of
// it, never standing on a blocked tile, and arrives exactly on the target.
TEST_F(MovementTest, AWalkerSteersAroundBlockingTilesToItsTarget) {
  for (SLONG ty = 10; ty <= 12; ++ty) fixtures::PlacePlant(XY(15 * 256 + 128, ty * 256 + 128));
  Creature* c = fixtures::PlaceCreature(XY(12 * 256 + 128, 11 * 256 + 128));
  c->setSpeed = 256;
  const XY target(18 * 256 + 128, 11 * 256 + 128);
  c->SetMoveToTgt(target);
  bool avoided = false;
  Track t;
  while (t.turns < 1500 && !(c->mflags & MF_ARRIVED)) {
    c->Physics();
    ++control.Turn;
    ++t.turns;
    t.path.push_back(c->loc);
    avoided |= c->IsAvoidActive();
  }
  ASSERT_TRUE(c->mflags & MF_ARRIVED) << "after " << t.turns << " turns at " << c->loc.x << "," << c->loc.y;
  EXPECT_EQ(c->loc, target);
  EXPECT_TRUE(avoided);
  for (XY p : t.path) EXPECT_FALSE((p.x >> 8) == 15 && (p.y >> 8) >= 10 && (p.y >> 8) <= 12) << p.x << "," << p.y;
  EXPECT_EQ(fixtures::Draws(), 0u);
}

// While waiting for its goal to clear, a mover counts routeTries down once a turn; at 0 it gives
// up and reports itself stuck. Turns that are multiples of 4 never give creature 0 its fourth
// turn, on which it would look at its goal again.
TEST_F(MovementTest, WaitingRunsOutAndReportsStuck) {
  Creature* c = fixtures::PlaceCreature(XY(3000, 3000));
  ASSERT_EQ(c->idx, 0);
  c->SetMoveToTgt(XY(4000, 3000));
  c->mflags |= MF_AVOID_MASK;  // waiting
  c->routeTries = 20;
  SLONG turns = 0;
  while (!(c->mflags & MF_STUCK) && turns < 100) {
    control.Turn = ULONG(4 * turns);
    c->Physics();
    ++turns;
  }
  EXPECT_EQ(turns, 20);
  EXPECT_EQ(c->routeTries, 20);
  EXPECT_FALSE(c->IsAvoidActive());
  EXPECT_TRUE(c->mflags & MF_STUCK_NOW);
  EXPECT_TRUE(c->IsMovingToTgt());  // the move stays set: the owner decides
  EXPECT_EQ(c->loc, XY(3000, 3000));
  EXPECT_EQ(fixtures::Draws(), 0u);
}

// A walker whose goal's tile holds another creature steps aside to wait for it (a route of 200
// tries): east is blocked by a tree, so it turns to the north-east or south-east, whichever the
// draw says. Either way crosses a tile where another creature stands, and it side-steps again, to
// a point it passes without stopping, at full speed. Passing within 64 of that point at speed is
// no stop: it waits only from the turn it stands on it (speed at most 256, within 32), and its wait
// runs out as any wait does: 200 turns on, it reports itself stuck.
TEST_F(MovementTest, AWalkerSteppingAsideOnItsWayToWaitWaitsOnceStoppedAtThePoint) {
  const XY goal(14 * 256 + 128, 11 * 256 + 128);
  fixtures::PlaceCreature(goal);
  fixtures::PlacePlant(XY(15 * 256 + 128, 11 * 256 + 128));
  fixtures::PlaceCreature(XY(14 * 256 + 128, 10 * 256 + 128));
  fixtures::PlaceCreature(XY(14 * 256 + 128, 12 * 256 + 128));
  Creature* c = fixtures::PlaceCreature(XY(10 * 256 + 128, 11 * 256 + 128));
  c->flags |= CRF_MOVING;
  c->setSpeed = 256;
  c->SetMoveToTgt(goal);
  bool routedToWait = false;
  SLONG passingFrom = -1, nearFrom = -1, waitedFrom = -1, turns = 0;
  SWORD speedThen = -1;
  int32_t rangeThen = -1;
  while (turns < 6000 && !(c->mflags & MF_STUCK)) {
    c->Physics();
    ++control.Turn;
    ++turns;
    const bool route = c->IsAvoidActive() && !c->IsAvoidWaiting() && c->routeTries > 20;
    routedToWait |= route && !(c->mflags & MF_PASS_THROUGH);
    if (passingFrom < 0 && route && (c->mflags & MF_PASS_THROUGH)) passingFrom = turns;
    if (passingFrom >= 0 && nearFrom < 0 && c->loc.SquareRangeTo(c->avoid) <= 4096) nearFrom = turns;
    if (waitedFrom < 0 && c->IsAvoidWaiting()) {
      waitedFrom = turns;
      speedThen = c->vec.length;
      rangeThen = c->loc.SquareTrueRangeTo(c->avoid);
    }
  }
  EXPECT_TRUE(routedToWait);
  ASSERT_GE(passingFrom, 0);
  ASSERT_GE(nearFrom, 0);
  ASSERT_GE(waitedFrom, 0);
  EXPECT_GT(waitedFrom, nearFrom);  // it came near at speed first, and went on
  EXPECT_LE(speedThen, 256);
  EXPECT_LT(rangeThen, 1025);
  ASSERT_TRUE(c->mflags & MF_STUCK) << "at " << c->loc.x << "," << c->loc.y << " after " << turns << " turns";
  // No turn of the wait finds the goal's tile clear: it counts down from 200, one a turn.
  EXPECT_EQ(turns - waitedFrom, 200);
  EXPECT_FALSE(c->IsAvoidActive());
  EXPECT_TRUE(c->IsMovingToTgt());  // the move stays set: the owner decides
}

// A walker routed aside to wait (route of 200 tries) towards a side-step's point that it passes
// without stopping, heading west straight at it, one turn of the step. It starts waiting only when
// it stands on the point: at most 256 fast and within 32 (squared range below 1025). Standing 30
// east (900) it waits; standing 40 east (1600, within 64 but not 32) it does not; 8 east running
// at 512 it runs onto the point itself, at speed, and does not either.
TEST_F(MovementTest, ARoutedWalkerWaitsOnlyOnceStoppedOnThePoint) {
  struct Case {
    SLONG east;
    SWORD speed;
    bool waits;
  } cases[] = {{30, 0, true}, {40, 0, false}, {8, 512, false}};
  SLONG row = 10;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.east);
    const XY point(12 * 256 + 128, row * 256 + 128);
    Creature* c = fixtures::PlaceCreature(point + XY(k.east, 0));
    row += 4;
    c->flags |= CRF_MOVING;
    c->SetMoveToTgt(point + XY(2048, 0));
    c->ClearRescanPath();
    c->setSpeed = 256;
    c->momentumSpeed = k.speed;
    c->ChangeMove(Vector(1536, 512, k.speed));
    c->desiredAngle = 1536;
    c->avoid = point;
    c->mflags |= MF_AVOID_CW | MF_PASS_THROUGH;
    c->routeTries = 200;
    c->Physics();
    EXPECT_EQ(c->IsAvoidWaiting() != 0, k.waits) << c->loc.x - point.x << "," << c->loc.y - point.y << " speed "
                                                 << c->vec.length;
  }
}

// A walker routed aside to wait whose way there side-stepped once more, to a point it passes
// through, runs at that point at full speed, as at any point it passes through: from 2048 east,
// heading west at speed 256 on level ground (512 reached, 8 units a turn), it keeps 512 all the
// way and crosses the point on turn 256 without waiting there, since it is not stopped on it. It
// runs on past the point, turns back to it (braking on the sharp turn) and waits once it stands
// on it: at most 256 fast and within 32.
TEST_F(MovementTest, AWalkerRoutedToWaitRunsAtFullSpeedThroughAPointItPassesThrough) {
  const XY point(12 * 256 + 128, 12 * 256 + 128);
  Creature* c = fixtures::PlaceCreature(point + XY(2048, 0));
  c->flags |= CRF_MOVING;
  c->SetMoveToTgt(point + XY(-2048, 0));
  c->ClearRescanPath();
  c->setSpeed = 256;
  c->momentumSpeed = 512;
  c->ChangeMove(Vector(1536, 512, 512));
  c->desiredAngle = 1536;
  c->avoid = point;
  c->mflags |= MF_AVOID_CW | MF_PASS_THROUGH;
  c->routeTries = 200;
  SLONG turns = 0, slowestOnTheWay = 1 << 30, westmost = c->loc.x;
  while (turns < 256) {
    c->Physics();
    ++control.Turn;
    ++turns;
    slowestOnTheWay = std::min<SLONG>(slowestOnTheWay, c->momentumSpeed);
  }
  EXPECT_EQ(slowestOnTheWay, 512);
  EXPECT_EQ(c->loc, point);
  EXPECT_FALSE(c->IsAvoidWaiting());
  while (turns < 6000 && !c->IsAvoidWaiting()) {
    c->Physics();
    ++control.Turn;
    ++turns;
    westmost = std::min<SLONG>(westmost, c->loc.x);
  }
  EXPECT_LT(westmost, point.x - 32);  // it ran on past the point before it came back to wait
  ASSERT_TRUE(c->IsAvoidWaiting()) << "at " << c->loc.x - point.x << "," << c->loc.y - point.y;
  EXPECT_LE(c->vec.length, 256);
  EXPECT_LT(c->loc.SquareTrueRangeTo(point), 1025);
}

// A flyer 8 above the ground and 10 short of its target is within reach (10² + 8² = 164 <= 400):
// it is put on the point, stops flying and falls. Gravity's -64 brings it down by 8 onto the
// ground, where it bounces with (64 * 50) >> 8 = 12; standing still on its goal it then arrives
// on the ground as well, which stops it dead.
TEST_F(MovementTest, AFlyerLandsOnArrivalAndStandsStill) {
  Creature* c = fixtures::PlaceCreature(XY(3000, 3000));
  c->SetIsFlying();
  c->altitude = c->baseAlt + 8;
  c->setSpeed = 100;
  c->SetMoveToTgt(XY(3010, 3000));
  c->Physics();
  EXPECT_EQ(c->mflags & (MF_ARRIVED | MF_ARRIVED_NOW), MF_ARRIVED | MF_ARRIVED_NOW);
  EXPECT_FALSE(c->IsFlying());
  EXPECT_FALSE(c->IsMovingToTgt());
  EXPECT_EQ(c->loc, XY(3010, 3000));
  EXPECT_EQ(c->altitude, 1000);
  EXPECT_EQ(c->vel.dx, 0);
  EXPECT_EQ(c->vel.dz, 0);
  EXPECT_EQ(c->vec.length, 0);
  EXPECT_EQ(c->setSpeed, 0);
  EXPECT_EQ(fixtures::Draws(), 0u);
}

// A flyer that reaches a flying thing it follows, and an Ethereal reaching its point, stay up.
TEST_F(MovementTest, AFlyerStaysUpOnReachingAFlyingTargetAndAnEtherealNeverLands) {
  Drone& d = kal.drones[0];
  d.Init(TT_DRONE, XY(3010, 3000), 0, 0, 3000, zeroVector);
  d.SetIsFlying();
  Creature* c = fixtures::PlaceCreature(XY(3000, 3000));
  c->SetIsFlying();
  c->altitude = 3000;
  c->setSpeed = 100;
  c->SetMoveToThing(&d);
  Ethereal& e = kal.ethereals[0];
  e.Init(TT_ETHEREAL, XY(3000, 3000), 0, 0, 1010, zeroVector);
  e.tflags |= TF_NO_GRAVITY;
  e.setSpeed = 100;
  e.SetMoveToTgt(XY(3010, 3000));
  for (SmartMovingThing* m : std::initializer_list<SmartMovingThing*>{c, &e}) {
    const SLONG before = m->altitude;
    m->Physics();
    EXPECT_TRUE(m->mflags & MF_ARRIVED) << m->ttype;
    EXPECT_TRUE(m->IsFlying()) << m->ttype;
    EXPECT_EQ(m->loc, XY(3010, 3000)) << m->ttype;
    EXPECT_EQ(m->altitude, before) << m->ttype;
  }
}

// On open land the walk heads east, takes one half-tile step whose point is the first waypoint,
// sees the target from there and stops before counting the step. At most 121 steps may be asked.
TEST_F(MovementTest, AWalkAroundAnObstacleIsBoundedTo121Steps) {
  Creature* c = fixtures::PlaceCreature(XY(3000, 3000));
  c->tgt = XY(4000, 3000);
  XY wp;
  EXPECT_EQ(c->ScanAroundObstacle(XY(3500, 3000), 0, wp, 121), 0);
  EXPECT_EQ(wp, XY(3628, 3000));
  EXPECT_DEATH(c->ScanAroundObstacle(XY(3500, 3000), 0, wp, 122),
               "Assertion failed: maxSteps <= MAX_SCANSTEPS\\+1, file thing, line 717");
  EXPECT_DEATH(c->ScanAroundObstacleIgnoringBuildings(XY(3500, 3000), 1, wp, 122),
               "Assertion failed: maxSteps <= MAX_SCANSTEPS\\+1, file thing, line 820");
}

// Corners 20..26 under water: the water next to land (shallow, type 1) begins three tiles from
// the centre. All four axis points of the first step of ring 3 are shallow; the scan ends after
// that step with the last of them.
TEST_F(MovementTest, TheRescueScanFindsTheNearestPassableRing) {
  fixtures::WaterRect(20, 20, 6, 6);
  Creature* c = fixtures::PlaceCreature(XY(23 * 256, 23 * 256));
  ASSERT_FALSE(c->loc.IsPassable(c->impassableBits, c));
  PassableTerrainScan scan(*c, 2048);
  scan.Do();
  EXPECT_TRUE(scan.foundAPlace);
  EXPECT_EQ(scan.goToXY, XY(23 * 256, 26 * 256));
  EXPECT_EQ(scan.ringRange, 3u);
  EXPECT_TRUE(scan.goToXY.IsPassable(c->impassableBits, c));
}

// A walker bound for a building aims at the building's place pulled back toward itself by the
// foundation's radius (90 for a turret, 298 for a gene lab): from the west (heading 512) it stops
// short in x, from the north (heading 1024) short in y. Bound for a point inside, it keeps it.
TEST_F(MovementTest, AWalkerBoundForABuildingStopsShortByTheFoundationRadius) {
  struct Case {
    const char* what;
    UBYTE type;
    XY from;  // relative to the building's place
    bool inside;
    XY aim;  // relative to the building's place
  } cases[] = {
      {"turret from the west", BCID_TURRET, XY(-1500, 0), false, XY(-90, 0)},
      {"turret from the north", BCID_TURRET, XY(0, -1500), false, XY(0, -90)},
      {"gene lab from the west", BCID_GENELAB, XY(-1500, 0), false, XY(-298, 0)},
      {"inside the turret", BCID_TURRET, XY(-1500, 0), true, XY(40, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    Building* b = fixtures::PlaceBuilding(0, k.type, XY(6000, 6000));
    Creature* c = fixtures::PlaceCreature(b->loc + k.from);
    if (k.inside)
      c->SetMoveToInsideBuilding(b, XY(40, 0));
    else
      c->SetMoveToBuilding(b);
    c->Physics();
    EXPECT_EQ(c->tgt, b->loc + k.aim);
    EXPECT_FALSE(c->IsAvoidActive());
    EXPECT_FALSE(c->IsRescanNeeded());
  }
}

// Before a move, a walker standing in the lake takes the nearest passable point (the same as the
// rescue finds) as an anticlockwise waypoint it passes through; a flyer or one already avoiding
// is left as it is.
TEST_F(MovementTest, AWalkerInTheWaterHeadsForTheShoreBeforeItsMove) {
  struct Case {
    const char* what;
    UWORD mflags;
    UWORD expect;
    XY avoid;
  } cases[] = {
      {"walking", 0, 0x1002, XY(23 * 256, 26 * 256)},
      {"flying", MF_FLYING, MF_FLYING, XY(0, 0)},
      {"avoiding already", MF_AVOID_CW, MF_AVOID_CW, XY(0, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    fixtures::WaterRect(20, 20, 6, 6);
    Creature* c = fixtures::PlaceCreature(XY(23 * 256, 23 * 256));
    c->mflags = k.mflags;
    c->avoid = XY(0, 0);
    c->PreMoveSituationCheck();
    EXPECT_EQ(c->mflags, k.expect);
    EXPECT_EQ(c->avoid, k.avoid);
  }
}

}  // namespace
