// The scan framework: box scans with a random visiting direction, the weighted scanners, the
// ring-by-ring polar scans and the resumable time-sliced scan.
#include "kal/world/scan.h"

#include <cstdio>
#include "kal/display/engine.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/state/kalgame.h"
#include "kal/world/gridtile.h"
#include "kal/core/random.h"

void RangeScan::Init(XY& origin, ULONG rng, BBOOL randomize) {
  xy = origin;
  if (randomize) {
    xD = rnd(2) == 1 ? -256 : 256;
    yD = rnd(2) == 1 ? -256 : 256;
  } else {
    xD = 256;
    yD = 256;
  }
  const SWORD r = SWORD(rng >> 8);
  xLo = SWORD(xy.x - r * xD);
  xHi = SWORD(xy.x + r * xD + xD);
  yLo = SWORD(xy.y - r * yD);
  yHi = SWORD(xy.y + r * yD + yD);
  tgt = xy;
}

// ---- box scans -------------------------------------------------------------------------------

RangeScanner::RangeScanner(XY xy, ULONG rng, BBOOL randomize)
    : RangeScan(xy, rng, randomize), squareMaxRange(rng * rng), maxRange(rng) {}

// The box has an odd number of columns, so a 16-bit walk in steps of 256 always meets the end
// value within 256 steps.
void RangeScanner::Walk(BBOOL skipCentre) {
  WalkWith<false>(skipCentre, [this] { PerGrid(); });
}

GridTile* RangeScanner::MapBase() { return &kal.grid[0][0]; }

void RangeScanner::Do() { Walk(0); }

WeightedRangeScanner::WeightedRangeScanner(XY xy, ULONG rng, XY* mem, SLONG memBonus) : RangeScanner(xy, rng) {
  if (mem != nullptr) dirWeights[SectorOf(xy.DirTo(*mem))] = memBonus;
}

void WeightedRangeScanner::Do() {
  Walk(1);
  if (!foundAThing) return;
  const SLONG s = rnd(SCAN_SECTORS);
  SLONG best = -2147483647;
  for (SLONG n = 0; n < SCAN_SECTORS; ++n) {
    const SLONG sector = (s - n) & (SCAN_SECTORS - 1);
    if (dirWeights[sector] > best) {
      best = dirWeights[sector];
      bestDir = UBYTE(sector);
    }
  }
}

void WeightedTgtRangeScanner::Do() {
  WeightedRangeScanner::Do();
  tgtThing = foundAThing ? bestThings[bestDir & (SCAN_SECTORS - 1)] : nullptr;
}

SWORD WeightedAngle(UBYTE dirWeight) { return SWORD(((SLONG(dirWeight) << 7) & 0x7fff) + rnd(128)); }

// ---- polar scans -----------------------------------------------------------------------------

namespace {

// A development aid: a number at the screen position of a map point, in one of the game fonts.
void drawNumberAt(XY at, SLONG dx, SLONG dy, SLONG font, SLONG n) {
  SLONG sx, sy;
  mapxy_to_screenxy(&sx, &sy, at.x, at.y);
  CBYTE text[16];
  std::snprintf(text, sizeof text, "%d", int(n));
  draw_text(font, sx + mapDisplay.leftEdge + dx, sy + dy, text);
}

// The slice scans' aid: the area at the point in the game font, and the count 8 pixels right and
// 2 up in the second font.
void drawAreaAndCount(XY at, UBYTE area, ULONG no) {
  drawNumberAt(at, 0, 0, 0, area);
  drawNumberAt(at, 8, -2, 1, SLONG(no));
}

XY polarCentre(XY xy, UBYTE foundationSize) { return foundationSize != 0 ? xy.FoundationSiteAt(foundationSize) : xy; }

ULONG clampRing(ULONG tiles) { return tiles > MAX_POLAR_RING ? MAX_POLAR_RING : tiles; }

}  // namespace

PolarRangeScan::PolarRangeScan(XY xy, ULONG rng, UBYTE fSize)
    : RangeScan(xy, rng, 0), squareMaxRange(rng * rng), maxRange(rng), tileRange(rng >> 8), foundationSize(fSize) {}

void PolarRangeScan::Visit(XY p) {
  tgt = p;
  squareRange = p.SquareRangeTo(xy);
  if (squareRange <= squareMaxRange) {
    g = p.GridtileAt();
    PerGrid();
  }
}

void PolarRangeScan::Do() {
  const XY c = polarCentre(xy, foundationSize);
  ringRange = 0;
  tgt = c;
  g = c.GridtileAt();
  PerGrid();
  const ULONG last = clampRing(tileRange);
  for (ULONG r = 1; r <= last && !satisfied; ++r) {
    ringRange = r;
    const SLONG b = SLONG(r) * 256;
    for (ULONG i = 0; i <= r && !satisfied; ++i) {
      const SLONG a = SLONG(i) * 256;
      if (i > 0) {
        Visit(XY(c.x + a, c.y + b));
        Visit(XY(c.x + b, c.y - a));
        Visit(XY(c.x - a, c.y - b));
        Visit(XY(c.x - b, c.y + a));
      }
      if (i < r) {
        Visit(XY(c.x + b, c.y + a));
        Visit(XY(c.x + a, c.y - b));
        Visit(XY(c.x - b, c.y - a));
        Visit(XY(c.x - a, c.y + b));
      }
    }
  }
}

void PolarRangeScan::displayDebug(XY at, ULONG& no) { drawNumberAt(at, 0, 0, 0, SLONG(++no)); }

PolarSliceScan::PolarSliceScan(XY xy, ULONG rng, UBYTE fSize, UBYTE Slices)
    : RangeScan(xy, rng, 0),
      slices(Slices),
      squareMaxRange(rng * rng),
      maxRange(rng),
      tileRange(rng >> 8),
      foundationSize(fSize) {}

void PolarSliceScan::Visit(XY p) {
  tgt = p;
  squareRange = p.SquareRangeTo(xy);
  if (squareRange <= squareMaxRange) {
    g = p.GridtileAt();
    PerGrid();
  }
}

namespace {

// One ring in the octant order of the slice scans; `visit` is called for the points whose octant
// bit is set in `slices`, and the ring stops once `satisfied` is set.
template <typename V>
void sliceRing(XY c, ULONG r, UBYTE slices, const BBOOL& satisfied, V visit) {
  const SLONG b = SLONG(r) * 256;
  for (ULONG i = 0; i <= r && !satisfied; ++i) {
    const SLONG a = SLONG(i) * 256;
    if (i < r) {
      if (slices & 0x01) visit(XY(c.x + a, c.y + b));
      if (slices & 0x04) visit(XY(c.x + b, c.y - a));
      if (slices & 0x10) visit(XY(c.x - a, c.y - b));
      if (slices & 0x40) visit(XY(c.x - b, c.y + a));
    }
    if (i > 0) {
      if (slices & 0x02) visit(XY(c.x + b, c.y + a));
      if (slices & 0x08) visit(XY(c.x + a, c.y - b));
      if (slices & 0x20) visit(XY(c.x - b, c.y - a));
      if (slices & 0x80) visit(XY(c.x - a, c.y + b));
    }
  }
}

}  // namespace

// Ring r of a sliced polar scan: the centre alone for ring 0, else the ring's points slice by
// slice through the scan's own Visit.
template <class Scan, class VisitFn>
void polarRing(Scan& scan, XY c, ULONG r, VisitFn visit) {
  if (r == 0) {
    scan.tgt = c;
    scan.g = c.GridtileAt();
    scan.PerGrid();
    return;
  }
  sliceRing(c, r, scan.slices, scan.satisfied, visit);
}

void PolarSliceScan::Ring(XY c, ULONG r) {
  polarRing(*this, c, r, [this](XY p) { Visit(p); });
}

void PolarSliceScan::Do() {
  const XY c = polarCentre(xy, foundationSize);
  Ring(c, 0);
  const ULONG last = clampRing(tileRange);
  for (ULONG r = 1; r <= last && !satisfied; ++r) Ring(c, r);
}

void PolarSliceScan::displayDebug(XY at, UBYTE area, ULONG& no) { drawAreaAndCount(at, area, ++no); }

PolarEverythingScan::PolarEverythingScan(XY xy, ULONG rng, ULONG innerRng, UBYTE fSize, UBYTE Slices,
                                         BBOOL fromcenter)
    : RangeScan(xy, rng, 0),
      slices(Slices),
      squareMaxRange(rng * rng),
      maxRange(rng),
      tileRange(UBYTE(rng >> 8)),
      innerTileRange(UBYTE(innerRng >> 8)),
      foundationSize(fSize),
      fromCenter(fromcenter) {}

void PolarEverythingScan::Visit(XY p) {
  tgt = p;
  squareRange = p.SquareRangeTo(xy);
  if (squareRange <= squareMaxRange) {
    g = p.GridtileAt();
    PerGrid();
  }
}

void PolarEverythingScan::Ring(XY c, ULONG r) {
  polarRing(*this, c, r, [this](XY p) { Visit(p); });
}

// The ring number is kept wider than a byte so that a band reaching ring 255 (or ring 0 going
// inward) ends instead of wrapping round.
void PolarEverythingScan::Do() {
  const XY c = polarCentre(xy, foundationSize);
  if (fromCenter) {
    for (SLONG r = innerTileRange; r <= 255 && Scan(UBYTE(r)) && !satisfied; ++r) Ring(c, ULONG(r));
  } else {
    for (SLONG r = tileRange; r >= 0 && Scan(UBYTE(r)) && !satisfied; --r) Ring(c, ULONG(r));
  }
}

void PolarEverythingScan::displayDebug(XY at, UBYTE area, ULONG& no) { drawAreaAndCount(at, area, ++no); }

// ---- time-sliced scan ------------------------------------------------------------------------

TimeSliceScan::TimeSliceScan(BaseScan& bScan, XY xy, ULONG rng)
    : RangeScan(xy, rng, 0), middle(bScan.middle), bs(bScan), squareMaxRange(bScan.rng * bScan.rng), maxRange(bScan.rng) {
  tgt.x = bScan.xy.x;
}

namespace {

// Whether v lies on the walk from lo (steps of +256) before it reaches hi.
BBOOL onWalk(SWORD v, SWORD lo, SWORD hi) {
  const UWORD off = UWORD(v - lo), span = UWORD(hi - lo);
  return (off & 255) == 0 && off < span;
}

}  // namespace

BBOOL TimeSliceScan::Do() {
  // A resume point that does not lie on this box's walk (a different centre or range since it
  // was stored) restarts the box, so the walk always meets its end.
  BBOOL resuming = middle && onWalk(bs.xy.x, xLo, xHi) && onWalk(bs.xy.y, yLo, yHi);
  middle = resuming;
  BBOOL firstColumn = resuming;
  BBOOL firstPoint = resuming;
  for (tgt.x = resuming ? bs.xy.x : xLo; tgt.x != xHi; tgt.x = SWORD(tgt.x + 256)) {
    tgt.y = firstColumn ? bs.xy.y : yLo;
    firstColumn = 0;
    middle = 0;
    for (; tgt.y != yHi; tgt.y = SWORD(tgt.y + 256)) {
      squareRange = tgt.SquareRangeTo(xy);
      if (squareRange <= squareMaxRange) {
        ++tileNo;
        g = tgt.GridtileAt();
        PerGrid();
      }
      // A resumed slice goes on past its resume point, so every slice moves the walk forward.
      if (tileNo >= bs.tilesPrTurn && !firstPoint) {
        bs.middle = 1;
        bs.xy = tgt;
        return 0;
      }
      firstPoint = 0;
    }
  }
  bs.finished = 1;
  return 1;
}
