// The computer opponent's path tester: its way round an obstacle, a target it cannot reach, and
// its drawing, which touches nothing of the shared game.
#include <gtest/gtest.h>

#include <vector>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "kal/computer/probe.h"
#include "kal/core/keys.h"
#include "kal/display/engine.h"
#include "kal/display/mapdisplay.h"
#include "tests/LIBRARY7/GENERAL/screen_fixture.h"
#include "tests/kal/computer/computer_fixture.h"

namespace {

class ProbeTest : public ComputerTest {
 protected:
  // A wall of rock on corner column 50, rows 49 to 52: the points from x 12672 to 12927 and y
  // 12416 to 13439 (a point takes the terrain of its nearest corner). It reaches two rows north of
  // row 51 and one south, so the way round is shorter to the south.
  void SetUp() override {
    ComputerTest::SetUp();
    for (SLONG row = 49; row <= 52; ++row) fixtures::SetCorner(50, row, 400, TERRAIN_ROCK);
  }
  static constexpr UBYTE kRock = 1 << TERRAIN_ROCK;
  // On corner row 51's middle, so that every straight way along it runs level; the walk east
  // from x 10336 in steps of 64 stands last at x 12640 before the rock.
  const XY from{10336, 13056};
  const XY to{15456, 13056};
};

// Worked out step by step. The straight way east is blocked at x 12704: the obstruction is (12640,
// 13056). Round the south end (anticlockwise) the edge walk steps south to (12640, 13312), then
// south-east to (12896, 13568), from where the way east is open: one step counted, since the walk
// stops on the step that brings the target in sight. It keeps (12896, 13568) as its avoidance
// point, since it is also in sight of the probe (the line back passes under the wall's end,
// through row 53). Round the north end the walk counts two (north twice, then north-east). The
// south side wins; from its point the way to the target is open.
TEST_F(ProbeTest, ItStepsRoundAWallByTheShorterSideAndThenStraightToTheTarget) {
  Probe probe(&computers[1], from, to, kRock);
  EXPECT_EQ(probe.idx, 1);
  const std::vector<UBYTE> before = Image();
  const ULONG draws = fixtures::Draws();
  EXPECT_EQ(probe.Update(), 1);
  ASSERT_EQ(probe.points, 2);
  EXPECT_EQ(fixtures::V(probe.path[0]), XY(12896, 13568));
  EXPECT_EQ(fixtures::V(probe.path[1]), to);
  EXPECT_EQ(fixtures::V(probe.loc), to);
  EXPECT_FALSE(probe.IsAvoidActive());
  // Its walk takes no synchronised number and leaves the game as it was: it is in no tile's list.
  EXPECT_EQ(fixtures::Draws(), draws);
  EXPECT_TRUE(Image() == before);
}

TEST_F(ProbeTest, ATargetInsideTheRockHasNoWayRoundAndTheProbeStaysPut) {
  const XY inRock(12800, 13056);
  Probe probe(&computers[2], from, inRock, kRock);
  EXPECT_EQ(probe.Update(), 0);
  EXPECT_EQ(probe.points, 0);
  EXPECT_EQ(fixtures::V(probe.loc), from);
}

// Its steps are drawn on this machine's screen only while Ctrl and Alt are held, and the game is
// the same either way.
TEST_F(ProbeTest, ItDrawsItsStepsOnlyWithTheDeveloperKeysHeld) {
  TestScreen screen(640, 480, 0, 0, 640, 480);
  const SLONG baseX = Engine.BaseX, baseY = Engine.BaseY;
  const UWORD leftEdge = mapDisplay.leftEdge;
  // The view's origin at tile (39, 47): both steps project inside the screen.
  Engine.BaseX = 39, Engine.BaseY = 47, mapDisplay.leftEdge = 0;
  const std::vector<UBYTE> before = Image();
  for (const BBOOL held : {0, 1}) {
    SCOPED_TRACE(held ? "keys held" : "keys up");
    screen.fill(TestScreen::kBackground);
    _lqKeyOn[KEY_LCTRL] = held, _lqKeyOn[KEY_LALT] = held;
    Probe probe(&computers[1], from, to, kRock);
    EXPECT_EQ(probe.Update(), 1);
    EXPECT_EQ(probe.points, 2);
    if (held)
      EXPECT_GT(screen.changed(), 0);
    else
      EXPECT_EQ(screen.changed(), 0);
    EXPECT_TRUE(Image() == before);
  }
  _lqKeyOn[KEY_LCTRL] = 0, _lqKeyOn[KEY_LALT] = 0;
  Engine.BaseX = baseX, Engine.BaseY = baseY, mapDisplay.leftEdge = leftEdge;
}

}  // namespace
