// The computer opponent's path tester: the walk round obstacles and the drawing of its steps.
#include "kal/computer/probe.h"

#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/computer/computer.h"
#include "kal/core/keys.h"
#include "kal/display/drawhelp.h"
#include "kal/display/engine.h"
#include "kal/display/mapdisplay.h"
#include "kal/state/kalgame.h"

Probe::Probe(Computer* comp, XY from, XY to, UBYTE impassable)
    : computer(comp), idx(comp ? comp->idx : 0), points(0), path{} {
  // Init only fills the record: it links the probe into no tile list, so no scan or walker of the
  // game ever meets it.
  Init(TT_PROBE, from, idx, -1, from.AltAt(), zeroVector);
  mflags = 0;
  avoid = from;
  desiredAngle = 0;
  SetMoveToTgt(to);
  impassableBits = impassable;
}

UBYTE Probe::Update() {
  XY hit;
  while (points < PROBE_PATH_POINTS) {
    if (loc.IsClearToMoveToIgnoringBuildings(tgt, impassableBits, hit, this)) {
      ClearAvoidActive();
      Step(tgt);
      return 1;
    }
    XY way;
    if (IsAvoidActive()) {
      if (ScanAroundObstacleIgnoringBuildings(hit, (mflags & MF_AVOID_CW) != 0, way, PROBE_SCAN_STEPS) >
          PROBE_SCAN_STEPS)
        return 0;
    } else {
      XY ways[2];
      UBYTE steps[2];
      for (UBYTE side = 0; side < 2; ++side)
        steps[side] = ScanAroundObstacleIgnoringBuildings(hit, side, ways[side], PROBE_SCAN_STEPS);
      // More than the steps allowed: the walk looped, or the target itself is blocked.
      if (steps[0] > PROBE_SCAN_STEPS && steps[1] > PROBE_SCAN_STEPS) return 0;
      const UBYTE side = steps[0] < steps[1] ? 0 : 1;
      mflags |= side == 0 ? MF_AVOID_ACW : MF_AVOID_CW;
      way = ways[side];
    }
    avoid = way;
    Step(avoid);
  }
  return 0;
}

void Probe::Step(XY to) {
  // Drawn straight onto this machine's work screen: nothing of the shared game is read for it
  // beyond the map's heights, and nothing is written.
  if (_lqDisplay.WScreen && IsOverlayKeyHeld(KEY_LCTRL) && IsOverlayKeyHeld(KEY_LALT)) {
    SLONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    mapxy_to_screenxy(&x1, &y1, loc.x, loc.y);
    mapxy_to_screenxy(&x2, &y2, to.x, to.y);
    DrawLineHR(SWORD(x1), SWORD(y1), SWORD(x2), SWORD(y2), BaseColor());
  }
  loc = to;
  path[points++] = to;
}
