// The scan framework: box scans (`RangeScanner`) with a random visiting direction, the
// sector-weighted scanners, the ring-by-ring polar scans and the resumable `TimeSliceScan`.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"

struct GridTile;
class Thing;

#pragma pack(push, 1)
// A scan spread over turns, kept by its owner between turns.
struct BaseScan {
  XY xy;  // the point to resume at
  XY center;
  UBYTE tilesPrTurn;
  UBYTE baseNo;
  ULONG rng;
  BBOOL started;
  BBOOL middle;
  BBOOL finished;
};
#pragma pack(pop)
static_assert(sizeof(BaseScan) == 17);

// Box geometry shared by every scan.
class RangeScan {
 public:
  SWORD xD = 256, yD = 256;
  XY xy;
  SWORD xLo = 0, xHi = 0, yLo = 0, yHi = 0;
  XY tgt;

  RangeScan(XY& origin, ULONG rng, BBOOL randomize) { Init(origin, rng, randomize); }
  // With randomize the two step signs come from two synchronised draws, x first.
  void Init(XY& origin, ULONG rng, BBOOL randomize);
};

// Visits every point of the box that lies within range, columns outermost.
class RangeScanner : public RangeScan {
 public:
  BBOOL foundAThing = 0;
  GridTile* g = nullptr;
  ULONG squareRange = 0;
  ULONG squareMaxRange;
  ULONG maxRange;

  RangeScanner(XY xy, ULONG rng);
  virtual ~RangeScanner() = default;
  virtual void PerGrid() = 0;
  void Do();

 protected:
  void Walk(BBOOL skipCentre);
};

constexpr UBYTE SCAN_SECTORS = 16;

// A box scan whose PerGrid weighs the sixteen direction sectors; Do picks the best one.
class WeightedRangeScanner : public RangeScanner {
 public:
  UBYTE bestDir = 0;
  SLONG dirWeights[SCAN_SECTORS] = {};

  WeightedRangeScanner(XY xy, ULONG rng) : RangeScanner(xy, rng) {}
  // A remembered point biases its sector by memBonus.
  WeightedRangeScanner(XY xy, ULONG rng, XY* mem, SLONG memBonus);
  void Do();
  // The sector of a direction (any SLONG, taken modulo 2048).
  static UBYTE SectorOf(SLONG dir) { return UBYTE(((dir & 2047) >> 7) & 15); }
};

class WeightedTgtRangeScanner : public WeightedRangeScanner {
 public:
  Thing* tgtThing = nullptr;
  SLONG bestPerSector[SCAN_SECTORS] = {};
  Thing* bestThings[SCAN_SECTORS] = {};

  WeightedTgtRangeScanner(XY xy, ULONG rng) : WeightedRangeScanner(xy, rng) {}
  WeightedTgtRangeScanner(XY xy, ULONG rng, XY* mem, SLONG memBonus)
      : WeightedRangeScanner(xy, rng, mem, memBonus) {}
  void Do();
};

// A random direction inside sector dirWeight (one synchronised draw).
SWORD WeightedAngle(UBYTE dirWeight);

// The highest ring a polar scan visits: ring numbers are 8-bit.
constexpr ULONG MAX_POLAR_RING = 254;

// Visits ring 0 (the centre), then ring 1, 2, ... out to tileRange, until PerGrid is satisfied.
class PolarRangeScan : public RangeScan {
 public:
  BBOOL foundAThing = 0;
  GridTile* g = nullptr;
  ULONG squareRange = 0;
  ULONG squareMaxRange;
  ULONG maxRange;
  ULONG tileRange;
  UBYTE foundationSize;
  BBOOL satisfied = 0;
  ULONG ringRange = 0;

  PolarRangeScan(XY xy, ULONG rng, UBYTE fSize);
  virtual ~PolarRangeScan() = default;
  virtual void PerGrid() = 0;
  void Do();
  void displayDebug(XY at, ULONG& no);

 protected:
  // Passes p to PerGrid when it lies within range of xy.
  void Visit(XY p);
};

// Polar rings restricted to the octants whose bits are set in `slices`.
class PolarSliceScan : public RangeScan {
 public:
  BBOOL foundAThing = 0;
  UBYTE slices;
  GridTile* g = nullptr;
  ULONG squareRange = 0;
  ULONG squareMaxRange;
  ULONG maxRange;
  ULONG tileRange;
  UBYTE foundationSize;
  BBOOL satisfied = 0;

  PolarSliceScan(XY xy, ULONG rng, UBYTE fSize, UBYTE Slices);
  virtual ~PolarSliceScan() = default;
  virtual void PerGrid() = 0;
  void Do();
  void displayDebug(XY at, UBYTE area, ULONG& no);

 protected:
  void Visit(XY p);
  void Ring(XY c, ULONG r);
};

// Polar rings of a band between innerTileRange and tileRange, outward or inward.
class PolarEverythingScan : public RangeScan {
 public:
  BBOOL foundAThing = 0;
  UBYTE slices;
  GridTile* g = nullptr;
  ULONG squareRange = 0;
  ULONG squareMaxRange;
  ULONG maxRange;
  UBYTE tileRange;
  UBYTE innerTileRange;
  UBYTE foundationSize;
  BBOOL satisfied = 0;
  BBOOL fromCenter;

  PolarEverythingScan(XY xy, ULONG rng, ULONG innerRng, UBYTE fSize, UBYTE Slices, BBOOL fromcenter);
  virtual ~PolarEverythingScan() = default;
  virtual void PerGrid() = 0;
  // Whether ring `ring` still lies within the band.
  BBOOL Scan(UBYTE ring) const { return fromCenter ? ring <= tileRange : ring >= innerTileRange; }
  void Do();
  void displayDebug(XY at, UBYTE area, ULONG& no);

 protected:
  void Visit(XY p);
  void Ring(XY c, ULONG r);
};

// One box scan (steps +256) spread over turns; each call processes up to tilesPrTurn points.
class TimeSliceScan : public RangeScan {
 public:
  BBOOL middle;
  UWORD tileNo = 0;
  BaseScan& bs;
  GridTile* g = nullptr;
  ULONG squareRange = 0;
  ULONG squareMaxRange;
  ULONG maxRange;

  TimeSliceScan(BaseScan& bScan, XY xy, ULONG rng);
  virtual ~TimeSliceScan() = default;
  virtual void PerGrid() = 0;
  // 0 when the slice stopped part-way, 1 when the box is finished.
  BBOOL Do();
};
