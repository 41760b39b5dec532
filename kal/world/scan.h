// The scan framework: box scans (`RangeScanner`) with a random visiting direction, the
// sector-weighted scanners, the ring-by-ring polar scans and the resumable `TimeSliceScan`.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"
#include "kal/world/gridtile.h"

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

  RangeScanner(XY xy, ULONG rng) : RangeScanner(xy, rng, 1) {}
  // Without `randomize` the visiting direction is fixed and nothing is drawn: for a question
  // whose answer the order of the tiles cannot change.
  RangeScanner(XY xy, ULONG rng, BBOOL randomize);
  virtual ~RangeScanner() = default;
  virtual void PerGrid() = 0;
  void Do();

 protected:
  void Walk(BBOOL skipCentre);
  // The walk of Walk with `perGrid` called in place of PerGrid, so that a scanner can have its
  // tile handler inlined. With occupiedOnly the tiles without things are passed over before their
  // range is worked out; the visited tiles and their order are the same, only squareRange and g
  // are then left from the last tile handled instead of the last tile walked.
  template <bool occupiedOnly, class PerTile>
  void WalkWith(BBOOL skipCentre, PerTile perGrid);

 private:
  static GridTile* MapBase();
};

template <bool occupiedOnly, class PerTile>
inline void RangeScanner::WalkWith(BBOOL skipCentre, PerTile perGrid) {
  GridTile* const map = MapBase();
  const SWORD ox = xy.x, oy = xy.y;
  // The rows of a column: the 16-bit walk from yLo in steps of yD (+-256) that meets yHi. Each
  // step moves one tile row, wrapping round the map; the rows' offsets are worked out once.
  const SLONG rows = (yD > 0 ? UWORD(yHi - yLo) : UWORD(yLo - yHi)) >> 8;
  GridTile* rowStart[256];
  for (SLONG k = 0, row = (yLo >> 8) & MAP_MASK; k < rows; ++k, row = (row + (yD > 0 ? 1 : -1)) & MAP_MASK)
    rowStart[k] = map + row * MAP_TILES;
  for (tgt.x = xLo; tgt.x != xHi; tgt.x = SWORD(tgt.x + xD)) {
    const SLONG dx = XY::WrapDiff(tgt.x, ox);
    const SLONG dx2 = dx * dx;
    const SLONG column = (tgt.x >> 8) & MAP_MASK;
    for (SLONG k = 0; k < rows; ++k) {
      GridTile* const tile = rowStart[k] + column;
      if (occupiedOnly && !tile->things.Valid()) continue;
      const SWORD y = SWORD(yLo + k * yD);
      const SLONG dy = XY::WrapDiff(y, oy);
      const ULONG sq = ULONG(dx2 + dy * dy);
      if (!occupiedOnly) squareRange = sq;
      if (skipCentre && sq == 0) continue;
      if (sq <= squareMaxRange) {
        tgt.y = y;
        squareRange = sq;
        g = tile;
        perGrid();
      }
    }
    tgt.y = yHi;
  }
}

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
  // The sector of a direction (any SLONG, taken modulo 2048): a direction of 2048, just left of
  // straight up, is sector 0 rather than one past the table.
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

// The highest ring a polar scan visits. Ring numbers are 8-bit: a walk out to ring 255 would wrap
// back to ring 0 and never end, so a longer range stops at ring 254.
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
  // A development aid nothing calls: counts a visited point in no and shows the count at the
  // point's screen position in the game font.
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
  // As PolarRangeScan's, also showing the octant `area` at the point, the count then 8 pixels
  // right and 2 up in the second font.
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
