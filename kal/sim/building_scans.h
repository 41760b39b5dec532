// The scans buildings use to find work: a turret's quarry, a sawmill's or farm's next load, and the
// shield's pass over everything that crosses its dome.
#pragma once
#include "kal/world/scan.h"

class Building;
class Thing;
class MovingThing;

// Keeps the nearest thing that a tile offers (ties keep the first found).
class BuildingScan : public RangeScanner {
 public:
  BuildingScan(Building& b, ULONG range);
  Building& b;
  ULONG bestRange = 0x7FFFFFFF;
  Thing* best = nullptr;

 protected:
  void Consider(Thing* t, ULONG range);
};

class TurretScan : public BuildingScan {
 public:
  explicit TurretScan(Building& b);
  void PerGrid() override;
};

class SawmillScan : public BuildingScan {
 public:
  explicit SawmillScan(Building& b);
  void PerGrid() override;
};

class FarmScan : public BuildingScan {
 public:
  explicit FarmScan(Building& b);
  void PerGrid() override;
};

class ShieldScan : public RangeScanner {
 public:
  explicit ShieldScan(Building& b);
  void PerGrid() override;
  // Throws t back off the dome, from inside or from outside.
  void BounceThingOffShield(MovingThing* t, BBOOL inside);

  Building& b;
  ULONG shieldSquare;

 private:
  void Pass(Thing* t);
};
