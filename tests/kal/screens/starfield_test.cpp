// The star-field flight against values worked out by hand: the system's start, the orbits, the
// frame rotations and the vector normalisation, the projection and its clipping, the draw order,
// the autopilot's steering and approach, the keyboard flight's limits, the orbit track, and the
// drawing and picking of bodies on a work screen.
#include "kal/screens/starfield.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/core/random.h"
#include "kal/screens/ifcbase.h"
#include "render/trig.h"
#include "screens_fixture.h"

namespace {

constexpr SLONG U = AXIS_UNIT;

void ExpectPoint(const cPoint& p, SLONG x, SLONG y, SLONG z, const char* what) {
  EXPECT_EQ(p.X, x) << what;
  EXPECT_EQ(p.Y, y) << what;
  EXPECT_EQ(p.Z, z) << what;
}

class StarFieldModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f = std::make_unique<StarField>();
    std::memset(_lqKeyOn, 0, sizeof _lqKeyOn);
  }
  void TearDown() override { std::memset(_lqKeyOn, 0, sizeof _lqKeyOn); }
  // The full 640 x 480 window as the level select sets it.
  void FullWindow() {
    f->info.WindowX1 = f->info.WindowY1 = 0;
    f->info.WindowX2 = 639;
    f->info.WindowY2 = 479;
  }
  cPoint* Axes() { return f->viewer[0].axes[0].vector; }
  std::unique_ptr<StarField> f;
};

// System 0: the sun, the planets from the table (planet 1 at angle 0: straight along Z by its
// distance, the Z offset shifted by 16), the belt from seed 9875, the marker point, and the
// bodies past 199 all zero. The belt is the same on every build.
TEST_F(StarFieldModelTest, TheSystemStartsFromTheTableAndTheFixedSeed) {
  localRndSeed = 1234;
  f->init_start_points(0);
  const SpaceBody& sun = f->spaceBodies[0];
  EXPECT_EQ(sun.type, PLANET_TYPE_SUN);
  EXPECT_EQ(sun.size, 16);
  ExpectPoint(f->startpoints[0], 16000, 16000, 16000, "sun");
  const SpaceBody& p1 = f->spaceBodies[1];
  EXPECT_EQ(p1.type, 1);
  EXPECT_EQ(p1.size, 3);
  EXPECT_EQ(p1.distanceFromSun, 800);
  EXPECT_EQ(p1.orbitSpeed, 70);
  EXPECT_EQ(p1.angleToSun, 0);
  ExpectPoint(f->startpoints[1], 16000, 16000, 16800, "planet 1");
  // Planet 2 at angle 1204 (sin -34379, cos -55794): X by >> 15, Z by >> 16.
  EXPECT_EQ(f->spaceBodies[2].angleToSun, 1204 * 32);
  ExpectPoint(f->startpoints[2], 16000 + (-34379 * 1200 >> 15), 16000, 16000 + (-55794 * 1200 >> 16), "planet 2");
  ExpectPoint(f->startpoints[2], 14741, 16000, 14978, "planet 2");
  // The first belt bodies from the draws of seed 9875 (each draw: seed x E62Dh, the high byte).
  struct Belt { UWORD i; UBYTE type, size; UWORD angle; SLONG dist; SWORD speed, zoff; cPoint pos; };
  for (const Belt& b : {Belt{7, 13, 2, 32032, 2216, 73, 308, {16312, 16308, 13789}},
                        Belt{8, 10, 2, 36608, 2275, 122, 396, {14362, 16396, 13877}}}) {
    const SpaceBody& s = f->spaceBodies[b.i];
    EXPECT_EQ(s.type, b.type) << b.i;
    EXPECT_EQ(s.size, b.size) << b.i;
    EXPECT_EQ(s.angleToSun, b.angle) << b.i;
    EXPECT_EQ(s.distanceFromSun, b.dist) << b.i;
    EXPECT_EQ(s.orbitSpeed, b.speed) << b.i;
    EXPECT_EQ(s.zOffset, b.zoff) << b.i;
    ExpectPoint(f->startpoints[b.i], b.pos.X, b.pos.Y, b.pos.Z, "belt");
  }
  EXPECT_EQ(f->spaceBodies[199].type, PLANET_TYPE_POINT);
  EXPECT_EQ(f->spaceBodies[199].size, 1);
  ExpectPoint(f->startpoints[199], 16000, 24000, 6000, "marker");
  for (UWORD i : {200, 300, 511}) {
    EXPECT_EQ(f->spaceBodies[i].type, 0);
    EXPECT_EQ(f->spaceBodies[i].size, 0);
    ExpectPoint(f->startpoints[i], 0, 0, 0, "empty body");
  }
  StarField again;
  again.init_start_points(0);
  for (UWORD i = 7; i < 199; ++i) EXPECT_EQ(std::memcmp(&again.startpoints[i], &f->startpoints[i], sizeof(cPoint)), 0);
}

// One step of the orbits: planet 1's angle 0 + 70 interpolates between table steps 2 and 3 and
// both offsets shift by 15, so it leaves the start ellipse for its circle; the sun stays (it only
// moves at the orbit), and at the orbit the target stays while the sun circles it.
TEST_F(StarFieldModelTest, OrbitsStepWithInterpolatedAngles) {
  f->init_start_points(0);
  f->phase = LDP_FADEUP;
  f->UpdateSystem();
  EXPECT_EQ(f->spaceBodies[1].angleToSun, 70);
  ExpectPoint(f->startpoints[1], 16010, 16000, 17599, "planet 1 after a step");
  ExpectPoint(f->startpoints[0], 16000, 16000, 16000, "sun");
  // Bodies past the belt orbit the sun at distance 0: they sit at its centre.
  ExpectPoint(f->startpoints[300], 16000, 16000, 16000, "empty body");

  f->phase = LDP_ORBIT;
  f->currentPlanet = 1;
  const cPoint planet = f->startpoints[1];
  f->spaceBodies[0].distanceFromSun = 800;
  f->spaceBodies[0].angleToSun = UWORD(0x8000 - 64);
  f->spaceBodies[0].orbitSpeed = 64;  // to angle 0x8000: half a turn, cos -1
  f->UpdateSystem();
  ExpectPoint(f->startpoints[1], planet.X, planet.Y, planet.Z, "the target stays");
  EXPECT_EQ(f->spaceBodies[1].angleToSun, 140);
  ExpectPoint(f->startpoints[0], planet.X, planet.Y, planet.Z - 1600, "the sun circles the target");
}

// A quarter turn about the frame's own Z: X goes to Y and Y to minus X, Z stays. The turn about
// a given direction does the same for any length of it, and leaves the frame as it is for a
// direction of no length (all components within 0 to 3).
TEST_F(StarFieldModelTest, FrameTurnsAboutItsOwnAndAGivenAxis) {
  const cPoint unit[3] = {{U, 0, 0}, {0, U, 0}, {0, 0, U}};
  cPoint axes[3], work[3];
  std::memcpy(axes, unit, sizeof axes);
  StarField::local_rotate_on_axis(axes, work, 65536, 0, 2);
  ExpectPoint(axes[0], 0, U, 0, "X");
  ExpectPoint(axes[1], -U, 0, 0, "Y");
  ExpectPoint(axes[2], 0, 0, U, "Z");

  std::memcpy(axes, unit, sizeof axes);
  StarField::local_rotate_on_arbitrary_axis(axes, work, 65536, 0, 0, 0, 7);
  ExpectPoint(axes[0], 0, U, 0, "X about (0, 0, 7)");
  ExpectPoint(axes[1], -U, 0, 0, "Y about (0, 0, 7)");

  for (const cPoint& dir : {cPoint{0, 0, 0}, cPoint{3, 1, 2}}) {
    std::memcpy(axes, unit, sizeof axes);
    StarField::local_rotate_on_arbitrary_axis(axes, work, 65536, 0, dir.X, dir.Y, dir.Z);
    EXPECT_EQ(std::memcmp(axes, unit, sizeof axes), 0) << dir.X << dir.Y << dir.Z;
  }
}

// Rebuilding a frame keeps vector 0's direction and vector 1's roll and makes it exact; a
// frame whose X points along Z gets Z along minus X.
TEST_F(StarFieldModelTest, NormalisedFrameKeepsDirectionAndRoll) {
  cPoint axes[3] = {{0, 0, 9000}, {0, 12000, 3}, {1, 1, 1}}, work[3];
  StarField::normalise_axes(axes, work);
  ExpectPoint(axes[0], 0, 0, U, "X");
  ExpectPoint(axes[1], 0, U, 0, "Y");
  ExpectPoint(axes[2], -U, 0, 0, "Z");
}

// Vectors scaled to 16384 in at most ten halving rounds: (3000, 4000, 0) doubles once and ends
// at (9828, 13102, 0) after its ten rounds; (0, 0, 1) goes through the shift by 16; the zero
// vector gives (16384, 0, 0); near and far targets whose squares pass 32 bits come out whole.
TEST_F(StarFieldModelTest, VectorNormalisation) {
  struct Case { cPoint in, out; };
  for (const Case& c : {Case{{3000, 4000, 0}, {9828, 13102, 0}}, Case{{0, 0, 1}, {0, 0, U}},
                        Case{{0, 0, 0}, {U, 0, 0}}, Case{{5000, 0, 0}, {16378, 0, 0}},
                        // A target 124 units away: its squares after the shift by 16 pass 32 bits.
                        Case{{-108, 0, 60}, {-14337, 0, 7965}}, Case{{3000000, -4000000, 0}, {9828, -13110, 0}}}) {
    cPoint v = c.in;
    NormaliseVector(v.X, v.Y, v.Z);
    ExpectPoint(v, c.out.X, c.out.Y, c.out.Z, "normalised");
  }
}

// The full window gives a zoom of 511 and a vertical scale of 239, and the clip rectangle
// (-319, -239) to (320, 240) about the centre (319, 239). A body 100 right, 50 down and 1000 ahead
// of radius 96 lands at (51, 23) with half sizes 49 and 45; 64 units ahead is too near, 65 is not.
TEST_F(StarFieldModelTest, ProjectionAndClipping) {
  FullWindow();
  f->mag = 512;
  f->SetProjection();
  EXPECT_EQ(f->scaledmag, 511);
  EXPECT_EQ(f->xyaspectratio, 239);
  EXPECT_EQ(f->info.ClipX1, -319);
  EXPECT_EQ(f->info.ClipY1, -239);
  EXPECT_EQ(f->info.ClipX2, 320);
  EXPECT_EQ(f->info.ClipY2, 240);
  EXPECT_EQ(f->info.WindowCentreX, 319);
  EXPECT_EQ(f->info.WindowCentreY, 239);

  f->spaceBodies[0].size = 3;
  f->spaceBodies[1].size = 1;
  f->spaceBodies[2].size = 1;
  f->spaceBodies[3].size = 1;
  f->spaceBodies[4].size = 1;
  const cPoint in[5] = {{U * 100, U * 50, U * 1000}, {0, 0, U * 65}, {0, 0, U * 64}, {0, 0, -U * 500},
                        // 1000 ahead, just past the right clip edge by less than its half size
                        {U * 680, 0, U * 1000}};
  ScreenPoint out[5] = {};
  out[2].SX = 77;  // kept when the body is too near
  f->calulate_2d_x_and_y_of_points(5, in, out);
  EXPECT_EQ(out[0].SX, 51);
  EXPECT_EQ(out[0].SY, 23);
  EXPECT_EQ(out[0].SIZEX, 49);
  EXPECT_EQ(out[0].SIZEY, 45);
  EXPECT_EQ(out[0].OnScreen, 1);
  EXPECT_EQ(out[0].LessThanZeroZ, 0);
  EXPECT_EQ(out[1].OnScreen, 1);
  EXPECT_EQ(out[1].SIZEX, 251);  // 511 x 32 / 65
  EXPECT_EQ(out[2].OnScreen, 0);
  EXPECT_EQ(out[2].LessThanZeroZ, 1);
  EXPECT_EQ(out[2].SX, 77);
  EXPECT_EQ(out[3].OnScreen, 0);
  EXPECT_EQ(out[3].LessThanZeroZ, 1);
  // 511 x 680 / 1000 = 347 (the half size 16): within 320 + 16 it would show, past it not.
  EXPECT_EQ(out[4].SX, 347);
  EXPECT_EQ(out[4].SIZEX, 16);
  EXPECT_EQ(out[4].OnScreen, 0);
  // A body of size 1 (half size 16) is drawn while its centre lies within 320 + 16.
  f->spaceBodies[0].size = 1;
  const cPoint edge = {U * 660, 0, U * 1000};    // SX 337: past 336
  const cPoint inside = {U * 655, 0, U * 1000};  // SX 334
  f->calulate_2d_x_and_y_of_points(1, &edge, out);
  EXPECT_EQ(out[0].SX, 337);
  EXPECT_EQ(out[0].OnScreen, 0);
  f->calulate_2d_x_and_y_of_points(1, &inside, out);
  EXPECT_EQ(out[0].SX, 334);
  EXPECT_EQ(out[0].OnScreen, 1);
}

// With only bodies 10 to 19 in front, the draw order holds exactly those, far to near.
TEST_F(StarFieldModelTest, DrawOrderFarToNear) {
  for (UWORD i = 0; i < MAX_SPACE_BODIES; ++i) f->workingpoints[i] = {0, 0, i == 5 ? 0 : -1000};
  const SLONG z[10] = {500, 9000, 30, 7000, 100, 8000, 60000, 2, 4000, 300};
  for (UWORD i = 0; i < 10; ++i) f->workingpoints[10 + i].Z = z[i];
  f->SortStars();
  ASSERT_EQ(f->pointsThisTurn, 10);
  const UWORD expected[10] = {16, 11, 15, 13, 18, 10, 19, 14, 12, 17};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(f->drawOrder[i], expected[i]) << i;
  // The comparison: body 11 (9000 ahead) is farther than body 10 (500), bodies 0 and 1 are as far.
  EXPECT_EQ(f->SortCheck(11, 10), -1);
  EXPECT_EQ(f->SortCheck(10, 11), 1);
  EXPECT_EQ(f->SortCheck(0, 1), 0);
}

// The world turned into the viewer's frame: differences times the frame's vectors, no shift.
TEST_F(StarFieldModelTest, UniverseTurnsAroundTheViewpoint) {
  f->qstars = 2;
  f->startpoints[0] = {100, 200, 300};
  f->startpoints[1] = {-50, 10, 1000};
  const cPoint pos = {0, 0, 100};
  const cPoint axes[3] = {{0, U, 0}, {-U, 0, 0}, {0, 0, U}};
  f->rotate_universe_around_viewpos(&pos, axes);
  ExpectPoint(f->workingpoints[0], 200 * U, -100 * U, 200 * U, "body 0");
  ExpectPoint(f->workingpoints[1], 10 * U, 50 * U, 900 * U, "body 1");
}

// Steering alone turns an eighth of the way a frame: a target to the right gives the frame
// ((16219, 0, -2317), (0, 16384, 0), (2317, 0, 16219)) after one step, and the view points at it
// (bit 0) on the 24th step. A target straight ahead points at once.
TEST_F(StarFieldModelTest, AutopilotSteersTowardTheTarget) {
  f->init_view_axes();
  f->viewer[0].position = {0, 0, 0};
  f->startpoints[3] = {5000, 0, 0};
  f->autopilot.currentplanet = 3;
  f->autopilot.flightstate = 1;
  EXPECT_EQ(f->auto_pilot_MK2(), 0);
  ExpectPoint(Axes()[0], 16219, 0, -2317, "X");
  ExpectPoint(Axes()[1], 0, U, 0, "Y");
  ExpectPoint(Axes()[2], 2317, 0, 16219, "Z");
  int steps = 1;
  while (!(f->auto_pilot_MK2() & AUTOPILOT_POINTING) && steps < 100) ++steps;
  EXPECT_EQ(steps + 1, 24);
  ExpectPoint(Axes()[2], 16336, 0, 1252, "Z when pointing");
  ExpectPoint(f->viewer[0].position, 0, 0, 0, "steering does not move the view");

  f->autopilot.flightstate = 0;
  EXPECT_EQ(f->auto_pilot_MK2(), 0);  // no steering without bit 0
  ExpectPoint(Axes()[2], 16336, 0, 1252, "untouched");
}

// Flying: 5000 ahead moves at the top speed 48, 192 units a frame; 1500 ahead is arrived and
// still approaches at 48; 1000 ahead stays; a target on the viewer counts as straight along X.
TEST_F(StarFieldModelTest, AutopilotFliesAndArrives) {
  struct Case { SLONG ahead; UBYTE result; SLONG moved; };
  for (const Case& c : {Case{5000, 1, 192}, Case{1501, 1, 192}, Case{1500, 3, 192}, Case{1100, 3, 48},
                        Case{1000, 3, 0}}) {
    f->init_view_axes();
    f->viewer[0].position = {0, 0, 0};
    f->startpoints[2] = {0, 0, c.ahead};
    f->autopilot.currentplanet = 2;
    f->autopilot.flightstate = 3;
    EXPECT_EQ(f->auto_pilot_MK2(), c.result) << c.ahead;
    ExpectPoint(f->viewer[0].position, 0, 0, c.moved, "moved");
    EXPECT_EQ(f->autopilot.targetdistance, c.ahead);
  }
  // A target on the viewer itself: the direction (16384, 0, 0), as for a target to the right.
  f->init_view_axes();
  f->viewer[0].position = {7, 8, 9};
  f->startpoints[2] = {7, 8, 9};
  f->autopilot.flightstate = 1;
  EXPECT_EQ(f->auto_pilot_MK2(), 0);
  ExpectPoint(Axes()[2], 2317, 0, 16219, "an eighth of the way toward X");
}

// Keyboard flight: speed limits, turning rates, damping, and the zoom kept where the projection
// can neither wrap (scaledmag x 2^19 in 32 bits: mag 4102 on the 639-pixel window) nor shrink to
// nothing (mag 2 still gives scaledmag 1).
TEST_F(StarFieldModelTest, KeyboardFlightAndItsLimits) {
  struct SpeedCase { SLONG from; bool up; SLONG to; };
  for (const SpeedCase& c : {SpeedCase{92, true, 92}, SpeedCase{88, true, 92}, SpeedCase{0, true, 4},
                             SpeedCase{36, false, 36}, SpeedCase{40, false, 36}, SpeedCase{0, false, 0}}) {
    SLONG s = c.from;
    if (c.up) StarField::speed_up(&s);
    else StarField::slow_down(&s);
    EXPECT_EQ(s, c.to) << c.from << c.up;
  }
  FullWindow();
  f->init_view_axes();
  EXPECT_EQ(f->MaxMag(), 4102);
  EXPECT_EQ(f->MinMag(), 2);
  struct ZoomCase { SLONG from; UBYTE key; bool shift; SLONG to; };
  for (const ZoomCase& c : {ZoomCase{512, 13, false, 513}, ZoomCase{512, 13, true, 563}, ZoomCase{512, 12, true, 460},
                            ZoomCase{4000, 13, true, 4102}, ZoomCase{4102, 13, false, 4102},
                            ZoomCase{2, 12, false, 2}, ZoomCase{3, 12, true, 2}}) {
    f->mag = c.from;
    _lqKeyOn[c.key] = 1;
    _lqKeyOn[42] = c.shift;
    f->keys();
    _lqKeyOn[c.key] = 0;
    _lqKeyOn[42] = 0;
    EXPECT_EQ(f->mag, c.to) << c.from << int(c.key) << c.shift;
  }
  f->mag = 4102;
  f->SetProjection();
  EXPECT_EQ(f->scaledmag, 4095);
  // At the largest zoom a body to the right still lands to the right.
  const cPoint right = {U * 10, 0, U * 1000};
  ScreenPoint out{};
  f->calulate_2d_x_and_y_of_points(1, &right, &out);
  EXPECT_EQ(out.SX, 40);  // 4095 x 10 / 1000

  // Cursor right for one frame: the rate 3 x 65536 turns the frame 3 steps about Z at once.
  f->init_view_axes();
  f->viewer[0].speed = 0;
  _lqKeyOn[205] = 1;
  f->keys();
  _lqKeyOn[205] = 0;
  EXPECT_EQ(f->vrz, 3 * 65536);
  EXPECT_EQ(Axes()[0].Y, (U * _lqSinTable[3]) >> 16);
  EXPECT_NEAR(Axes()[0].X, U, 2);
  f->damping();
  EXPECT_EQ(f->vrz, 3 * 65536 * 200 / 256);
  f->vrx = -65536 * 2;
  f->damping();
  EXPECT_EQ(f->vrx, -(2 * 65536 * 200 >> 8));

  // Q speeds up and moves the view along Z by speed x 4; damping takes one off the speed.
  f->init_view_axes();
  f->viewer[0].position = {0, 0, 0};
  f->viewer[0].speed = 40;
  _lqKeyOn[16] = 1;
  f->keys();
  _lqKeyOn[16] = 0;
  EXPECT_EQ(f->viewer[0].speed, 44);
  ExpectPoint(f->viewer[0].position, 0, 0, 176, "forward");
  f->damping();
  EXPECT_EQ(f->viewer[0].speed, 43);
  _lqKeyOn[14] = 1;
  f->keys();
  _lqKeyOn[14] = 0;
  ExpectPoint(f->viewer[0].position, 0, 0, 0, "backspace");
  EXPECT_EQ(f->viewer[0].speed, 0);
}

// The view is rolled toward level: a frame rolled a quarter turn comes back until its X vector
// has almost no Y part, the view direction untouched.
TEST_F(StarFieldModelTest, AlignVerticalLevelsTheView) {
  f->init_view_axes();
  StarField::local_rotate_on_axis(Axes(), f->workingaxes.vector, 65536, 0, 2);
  ASSERT_EQ(Axes()[0].Y, U);
  int frames = 0;
  while ((Axes()[0].Y > 512 || Axes()[0].Y < -512 || Axes()[1].Y < 0) && frames < 200) {
    f->align_vertical(0);
    ++frames;
  }
  EXPECT_LT(frames, 200);
  EXPECT_GT(frames, 10);  // 32 steps of the 2048 a frame at most
  EXPECT_NEAR(Axes()[2].Z, U, 2);
  EXPECT_GT(Axes()[1].Y, 16000);
  // Looking straight along Y nothing turns.
  const cPoint up[3] = {{U, 0, 0}, {0, 0, -U}, {0, U, 0}};
  std::memcpy(Axes(), up, sizeof up);
  f->align_vertical(0);
  EXPECT_EQ(std::memcmp(Axes(), up, sizeof up), 0);
}

// The orbit track fills the last 64 bodies (448 to 511) with points on the planet's orbit;
// clearing it puts exactly those at the origin on no orbit, still points; the view steps toward
// the system view.
TEST_F(StarFieldModelTest, OrbitTrackStaysInsideTheBodies) {
  f->init_start_points(0);
  const SpaceBody before = f->spaceBodies[447];
  f->galaxyAngle = 0;
  f->MakeOrbitTrack(1);
  EXPECT_EQ(f->spaceBodies[448].type, PLANET_TYPE_POINT);
  EXPECT_EQ(f->spaceBodies[511].type, PLANET_TYPE_POINT);
  EXPECT_EQ(f->spaceBodies[448].distanceFromSun, 800);
  EXPECT_EQ(f->spaceBodies[448].orbitSpeed, -1);
  ExpectPoint(f->startpoints[448], 16000, 16800, 16000, "point 0");
  ExpectPoint(f->startpoints[448 + 16], 17600, 16000, 16000, "point 16");
  EXPECT_EQ(std::memcmp(&f->spaceBodies[447], &before, sizeof before), 0);
  f->MakeOrbitTrack(0);
  for (UWORD i = 448; i < 512; ++i) {
    EXPECT_EQ(f->spaceBodies[i].type, PLANET_TYPE_POINT) << i;
    EXPECT_EQ(f->spaceBodies[i].size, 1) << i;
    EXPECT_EQ(f->spaceBodies[i].distanceFromSun, 0) << i;
    ExpectPoint(f->startpoints[i], 0, 0, 0, "cleared");
  }
  EXPECT_EQ(std::memcmp(&f->spaceBodies[447], &before, sizeof before), 0);

  f->currentPlanet = 0;
  f->viewer[0].position = {16000 - 300, 24000 + 100, 6000 + 127};
  f->viewerMode = VIEWER_MODE_CONTROL;
  f->MoveViewer();
  ExpectPoint(f->viewer[0].position, 16000 - 200, 24000, 6000, "steps, then snaps within 128");
  EXPECT_EQ(f->viewerMode, VIEWER_MODE_CONTROL);
  f->MoveViewer();
  EXPECT_EQ(f->IsAtSystemView(), 1);
  EXPECT_EQ(f->viewerMode, VIEWER_MODE_NORMAL);

  f->outputpoints[1] = {-10, -10, 5, 5, 0, 0, 0, 0};
  f->outputpoints[2] = {20, 20, 5, 5, 0, 0, 0, 0};
  EXPECT_EQ(f->FindPlanet(20, 24), 2);
  EXPECT_EQ(f->FindPlanet(25, 20), 0);  // on the edge is outside
}

// ---- drawing and picking on a work screen ----

class StarFieldDrawTest : public screenstest::FrontEndScreenTest {
 protected:
  void SetUp() override {
    FrontEndScreenTest::SetUp();
    f = std::make_unique<StarField>();
    // Each picture of the page in a colour of its own: the planet type's number + 100.
    f->planetBlocks.assign(PLANET_PAGE_BYTES, 0);
    for (UBYTE type = 0; type < 8; ++type)
      for (int y = 0; y < 128; ++y)
        std::memset(&f->planetBlocks[size_t(((type / 2) * 128 + y) * 256 + (type & 1) * 128)], 100 + type, 128);
    for (UBYTE type = 8; type < 16; ++type)
      for (int y = 0; y < 64; ++y)
        std::memset(&f->planetBlocks[size_t((512 + ((type - 8) / 4) * 64 + y) * 256 + (type & 3) * 64)], 100 + type, 64);
    setup_vecs(work.data(), f->planetBlocks.data(), 640, 640, 480);
    f->info.WindowX2 = 639;
    f->info.WindowY2 = 479;
    f->SetProjection();
    IFCBase::gadID = -1;
    _lqDisplay.MLeftButton = 0;
  }
  void TearDown() override {
    _lqDisplay.MLeftButton = 0;
    _vec_screen = nullptr;  // the work screen goes with the fixture
    _vec_map = nullptr;
    FrontEndScreenTest::TearDown();
  }
  // Body b of the given type and screen square, drawn at draw position `order`.
  void Place(UWORD b, UBYTE type, SLONG sx, SLONG sy, SLONG half, SLONG z) {
    f->spaceBodies[b].type = type;
    f->outputpoints[b] = {sx, sy, half, half, 0, 1, 0, 0};
    f->workingpoints[b] = {0, 0, z};
  }
  void DrawAll() {
    f->SortStars();
    f->draw_points(MAX_SPACE_BODIES, f->outputpoints.data());
  }
  int At(int x, int y) const { return work[size_t(y * 640 + x)]; }
  std::unique_ptr<StarField> f;
};

// A planet is its type's picture on an upright square about its point (centre 319 + SX); a body
// of no size or a point body is one pixel of colour 59 at its corner; nearer bodies cover farther.
TEST_F(StarFieldDrawTest, BodiesAreTexturedSquaresFarToNear) {
  Place(1, 5, 0, 0, 20, 5000);      // temperate: colour 105 from (299, 219) to (339, 259)
  Place(2, 3, 10, 0, 10, 4000);     // barren, nearer: colour 103 over the right half
  Place(3, 14, -100, -100, 1, 3000);  // a point: pixel at (319 - 100 - 1, 239 - 100 - 1)
  Place(4, 0, 100, 100, 0, 3000);   // no size: pixel at (419, 339)
  DrawAll();
  EXPECT_EQ(At(305, 239), 105);
  EXPECT_EQ(At(300, 220), 105);
  EXPECT_EQ(At(330, 239), 103);
  EXPECT_EQ(At(338, 258), 105);
  EXPECT_EQ(At(296, 239), 0);
  EXPECT_EQ(At(218, 138), 59);
  EXPECT_EQ(At(419, 339), 59);
  EXPECT_EQ(f->crossHair.x, 0);  // no target: no cross hair
}

// Holding the left button over a planet makes it the target, steering only; not the sun, not
// the target itself, not while a gadget is under the pointer, and not once the approach has been
// ordered. Over two planets the nearer, drawn later, ends up the target.
TEST_F(StarFieldDrawTest, PickingAPlanet) {
  struct Case { UBYTE phase; SWORD gad; UBYTE type; SLONG mx; UWORD picked; };
  for (const Case& c : {Case{LDP_EXPANDPLANET, -1, 5, 319, 1}, Case{LDP_FADEUP, -1, 5, 319, 1},
                        Case{LDP_ZOOMIN, -1, 5, 319, 4}, Case{LDP_ORBIT, -1, 5, 319, 4},
                        Case{LDP_EXPANDPLANET, 3, 5, 319, 4}, Case{LDP_EXPANDPLANET, -1, PLANET_TYPE_SUN, 319, 4},
                        Case{LDP_EXPANDPLANET, -1, 5, 299, 4}, Case{LDP_EXPANDPLANET, -1, 5, 300, 1}}) {
    f->phase = c.phase;
    IFCBase::gadID = c.gad;
    f->currentPlanet = 4;
    f->autopilot = {3, 4, 0, 0, 0, 0, 0, 0, 0};
    f->viewerMode = VIEWER_MODE_CONTROL;
    Place(1, c.type, 0, 0, 20, 5000);
    _lqDisplay.MMouseX = c.mx;
    _lqDisplay.MMouseY = 239;
    _lqDisplay.MLeftButton = 1;
    DrawAll();
    EXPECT_EQ(f->currentPlanet, c.picked) << int(c.phase) << ' ' << c.gad << ' ' << int(c.type) << ' ' << c.mx;
    EXPECT_EQ(f->autopilot.currentplanet, c.picked);
    EXPECT_EQ(f->autopilot.flightstate, c.picked == 1 ? 1 : 3);
    EXPECT_EQ(f->viewerMode, c.picked == 1 ? VIEWER_MODE_NORMAL : VIEWER_MODE_CONTROL);
    if (c.picked == 1) {
      EXPECT_EQ(f->crossHair.x, 0) << "the cross hair follows the target from the next frame";
    }
  }
  // Two overlapping planets under the pointer: the nearer wins.
  f->phase = LDP_EXPANDPLANET;
  IFCBase::gadID = -1;
  f->currentPlanet = 4;
  Place(1, 5, 0, 0, 20, 5000);
  Place(2, 3, 5, 0, 20, 3000);
  _lqDisplay.MMouseX = 322;
  DrawAll();
  EXPECT_EQ(f->currentPlanet, 2);
  _lqDisplay.MLeftButton = 0;
  DrawAll();
  EXPECT_EQ(f->crossHair.x, 324);
  EXPECT_EQ(f->crossHair.y, 239);
}

}  // namespace
