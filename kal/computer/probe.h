// The computer opponent's path tester: a mover outside the game's thing arrays that finds its way
// from where it stands to its target around every obstacle but buildings, keeping the points of
// its path.
#pragma once
#include "kal/world/smartmoving.h"

class Computer;

// The points a probe's path holds, and the edge steps it looks along each side of an obstacle.
constexpr UBYTE PROBE_PATH_POINTS = 100;
constexpr UBYTE PROBE_SCAN_STEPS = 100;

class Probe : public SmartMovingThing {
 public:
  Computer* computer;
  UBYTE idx;  // the computer player it tests for (the Thing's own index stays -1: it is in no array)
  UBYTE points;
  XY path[PROBE_PATH_POINTS];

  // A probe of computer player comp standing at from, bound for to over the ground that
  // `impassable` (bits by terrain type) does not forbid. It is linked into no tile and held by no
  // array, so the game's state knows nothing of it.
  Probe(Computer* comp, XY from, XY to, UBYTE impassable = 1);

  // Walks the path: while the straight way to the target is blocked by anything but a building,
  // it looks along the obstacle's edge on both sides, takes the side with fewer steps (keeping
  // the side it chose while it is still going around) and steps to that side's avoidance point;
  // once the way is clear it steps to the target. Each step is a point of `path`. 1 when the probe
  // stands at its target; 0 when neither side leads round or the path is full. With the
  // developer keys (Ctrl and Alt) held it draws each step on the map.
  UBYTE Update() override;
  void Resync() override {}
  BBOOL IsDead() override { return 0; }
  BBOOL IsStaticallyDrawn() override { return 0; }

 private:
  void Step(XY to);
};
