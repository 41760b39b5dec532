// Tests of the scans: box scans starting in a corner drawn from the synchronised generator, the
// weighted sector choice, polar scans ring by ring and octant by octant, and time-sliced scans.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/display/font.h"
#include "tests/kal/display/mapview_fixture.h"
#include "tests/kal/world/fixtures.h"
#include "tools/lib/sprite_writer.h"

namespace {

using Points = std::vector<XY>;

template <typename Base>
struct Recorder : Base {
  using Base::Base;
  Points seen;
  void PerGrid() override { seen.push_back(this->tgt); }
};

using BoxScan = Recorder<RangeScanner>;
using PolarScan = Recorder<PolarRangeScan>;

class ScanTest : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::ResetWorld(); }
  void Seed(UWORD s) { control.Seed = s; }
};

// The synchronised seed decides the visiting direction: with seed 18 the x draw is 1 (from the
// high side) and the y draw 0; with seed 12 both are 0.
TEST_F(ScanTest, BoxScanStartsInTheCornerTheGeneratorDraws) {
  Seed(18);
  BoxScan a(XY(1000, 1000), 256);
  a.Do();
  EXPECT_EQ(a.xD, -256);
  EXPECT_EQ(a.yD, 256);
  EXPECT_EQ(a.seen, (Points{XY(1256, 1000), XY(1000, 744), XY(1000, 1000), XY(1000, 1256), XY(744, 1000)}));
  EXPECT_EQ(fixtures::Draws(), 2u);
  Seed(12);
  BoxScan b(XY(1000, 1000), 256);
  b.Do();
  EXPECT_EQ(b.seen, (Points{XY(744, 1000), XY(1000, 744), XY(1000, 1000), XY(1000, 1256), XY(1256, 1000)}));
  EXPECT_EQ(fixtures::Draws(), 4u);
}

TEST_F(ScanTest, BoxScanRangesInWholeTiles) {
  struct Case {
    ULONG range;
    size_t points;
  } cases[] = {{0, 1}, {255, 1}, {256, 5}, {511, 9}, {512, 13}, {768, 29}};
  for (const Case& c : cases) {
    BoxScan s(XY(5000, 7000), c.range);
    s.Do();
    EXPECT_EQ(s.seen.size(), c.points) << c.range;
  }
  EXPECT_EQ(fixtures::Draws(), 12u);  // two draws per scan, even for range 0
}

TEST_F(ScanTest, BoxScanWrapsWithTheMap) {
  Seed(12);
  struct Tiles : RangeScanner {
    using RangeScanner::RangeScanner;
    std::vector<GridTile*> tiles;
    void PerGrid() override { tiles.push_back(g); }
  } s(XY(100, 32700), 256);
  s.Do();
  ASSERT_EQ(s.tiles.size(), 5u);
  EXPECT_EQ(s.tiles[0], &kal.grid[127][127]);  // (-156, 32700)
  EXPECT_EQ(s.tiles[3], &kal.grid[0][0]);      // (100, 32956) wraps to the top row
}

struct Weighted : WeightedRangeScanner {
  using WeightedRangeScanner::WeightedRangeScanner;
  bool find = true;
  SLONG visits = 0;
  bool sawCentre = false;
  void PerGrid() override {
    ++visits;
    if (tgt == xy) sawCentre = true;
    if (find) foundAThing = 1;
  }
};

// Seed 1 draws 0 and 1 for the box and then 5 of range 16: the sectors are examined 5, 4, 3, ...
TEST_F(ScanTest, WeightedScanPicksTheFirstBestSectorGoingDownFromTheDraw) {
  Weighted s(XY(4000, 4000), 512);
  s.dirWeights[3] = 10;
  s.dirWeights[9] = 10;
  s.dirWeights[5] = -4;
  s.Do();
  EXPECT_FALSE(s.sawCentre);
  EXPECT_EQ(s.visits, 12);
  EXPECT_EQ(s.bestDir, 3);
  EXPECT_EQ(fixtures::Draws(), 3u);
}

TEST_F(ScanTest, WeightedScanThatFindsNothingDrawsNothing) {
  Weighted s(XY(4000, 4000), 512);
  s.find = false;
  s.bestDir = 7;
  s.Do();
  EXPECT_EQ(s.bestDir, 7);
  EXPECT_EQ(fixtures::Draws(), 2u);
}

TEST_F(ScanTest, ARememberedPointStraightUpBiasesSectorZero) {
  const XY centre(1000, 1000), mem(999, 0);
  ASSERT_EQ(centre.DirTo(mem), 2048);  // just left of straight up
  Weighted s(centre, 256, const_cast<XY*>(&mem), 77);
  EXPECT_EQ(s.dirWeights[0], 77);
  for (SLONG i = 1; i < 16; ++i) EXPECT_EQ(s.dirWeights[i], 0);
  XY eastPoint(2000, 1000);
  Weighted east(centre, 256, &eastPoint, 5);
  EXPECT_EQ(east.dirWeights[4], 5);  // 512 / 128
}

TEST_F(ScanTest, WeightedTargetScanReturnsTheBestSectorsThing) {
  struct Tgt : WeightedTgtRangeScanner {
    using WeightedTgtRangeScanner::WeightedTgtRangeScanner;
    void PerGrid() override {}
  } s(XY(4000, 4000), 256);
  Creature* c = &kal.creatures[3];
  s.foundAThing = 1;
  s.dirWeights[12] = 1;
  s.bestThings[12] = c;
  s.Do();
  EXPECT_EQ(s.bestDir, 12);
  EXPECT_EQ(s.tgtThing, c);
}

TEST_F(ScanTest, WeightedAngleIsRandomInsideTheSector) {
  // Seed 1: rnd(128) = 230 % 128 = 102.
  EXPECT_EQ(WeightedAngle(3), 3 * 128 + 102);
  EXPECT_EQ(fixtures::Draws(), 1u);
}

TEST_F(ScanTest, PolarScanGoesRingByRingNearestFirst) {
  const XY c(8000, 8000);
  PolarScan s(c, 512, 0);
  s.Do();
  const Points expect{c,
                      c + XY(256, 0),   c + XY(0, -256),   c + XY(-256, 0),  c + XY(0, 256),
                      c + XY(256, 256), c + XY(256, -256), c + XY(-256, -256), c + XY(-256, 256),
                      c + XY(512, 0),   c + XY(0, -512),   c + XY(-512, 0),  c + XY(0, 512)};
  EXPECT_EQ(s.seen, expect);
  EXPECT_EQ(fixtures::Draws(), 0u);
}

TEST_F(ScanTest, PolarScanOfAFoundationCentresOnItsSite) {
  PolarScan s(XY(8000 + 3, 8000 + 200), 0, 2);
  s.Do();
  EXPECT_EQ(s.seen, (Points{XY(31 * 256, 32 * 256)}));  // size 2: the corner of the tile
}

TEST_F(ScanTest, SatisfiedEndsThePolarScanAfterTheCurrentStep) {
  struct Stop : PolarScan {
    using PolarScan::PolarScan;
    void PerGrid() override {
      PolarScan::PerGrid();
      if (seen.size() == 2) satisfied = 1;  // the first point of ring 1
    }
  } s(XY(8000, 8000), 1024, 0);
  s.Do();
  EXPECT_EQ(s.seen.size(), 5u);
  EXPECT_EQ(s.ringRange, 1u);
}

TEST_F(ScanTest, SliceScanVisitsOnlyTheChosenOctants) {
  using Slice = Recorder<PolarSliceScan>;
  const XY c(8000, 8000);
  Slice none(c, 1024, 0, 0);
  none.Do();
  EXPECT_EQ(none.seen, (Points{c}));
  Slice two(c, 512, 0, 0x01 | 0x02);
  two.Do();
  EXPECT_EQ(two.seen, (Points{c, c + XY(0, 256), c + XY(256, 256), c + XY(0, 512)}));
  Slice all(c, 363, 0, 0xff);  // reaches the diagonal points of ring 1
  all.Do();
  EXPECT_EQ(all.seen, (Points{c, c + XY(0, 256), c + XY(256, 0), c + XY(0, -256), c + XY(-256, 0), c + XY(256, 256),
                              c + XY(256, -256), c + XY(-256, -256), c + XY(-256, 256)}));
}

TEST_F(ScanTest, EverythingScanWalksItsBandEitherWay) {
  using Every = Recorder<PolarEverythingScan>;
  const XY c(8000, 8000);
  Every in(c, 512, 256, 0, 0x01, 0);
  in.Do();
  EXPECT_EQ(in.seen, (Points{c + XY(0, 512), c + XY(0, 256)}));  // rings 2 then 1
  Every out(c, 512, 0, 0, 0x01, 1);
  out.Do();
  EXPECT_EQ(out.seen, (Points{c, c + XY(0, 256), c + XY(0, 512)}));
}

TEST_F(ScanTest, EverythingScanOverTheWholeByteRangeEnds) {
  using Every = Recorder<PolarEverythingScan>;
  Every out(XY(100, 100), 65535, 0, 0, 0x01, 1);
  out.Do();
  EXPECT_EQ(out.seen.size(), 1u + 255u * 256u / 2u);
  Every in(XY(100, 100), 65535, 0, 0, 0x01, 0);
  in.Do();
  EXPECT_EQ(in.seen.size(), out.seen.size());
}

// A range of 255 tiles or more ends at ring 254: every point of the wrapped map lies within
// 65535, so the ring scan visits 1 + 8 * (1 + ... + 254) = 259081 points and the octant 0x01 of
// the slice scan r points of each ring r, 1 + 32385.
TEST_F(ScanTest, PolarScansPastTheLastRingEndAtRing254) {
  PolarScan ring(XY(100, 100), 65535, 0);
  ring.Do();
  EXPECT_EQ(ring.seen.size(), 259081u);
  EXPECT_EQ(ring.ringRange, 254u);
  Recorder<PolarSliceScan> slice(XY(100, 100), 65535, 0, 0x01);
  slice.Do();
  EXPECT_EQ(slice.seen.size(), 32386u);
  EXPECT_EQ(slice.seen.back(), XY(100 + 253 * 256, 100 + 254 * 256));
}

struct Sliced : TimeSliceScan {
  using TimeSliceScan::TimeSliceScan;
  Points* seen;
  void PerGrid() override { seen->push_back(tgt); }
};

// Box of range 256 around (1000, 1000): its in-range points in visiting order.
const XY A(744, 1000), B(1000, 744), C(1000, 1000), D(1000, 1256), E(1256, 1000);

TEST_F(ScanTest, TimeSliceScanResumesWhereItStopped) {
  BaseScan bs{};
  bs.rng = 256;
  bs.tilesPrTurn = 2;
  std::vector<Points> slices;
  for (SLONG n = 0; n < 10 && !bs.finished; ++n) {
    Points seen;
    Sliced s(bs, XY(1000, 1000), 256);
    s.seen = &seen;
    const BBOOL done = s.Do();
    EXPECT_EQ(done, bs.finished);
    slices.push_back(seen);
  }
  EXPECT_EQ(slices, (std::vector<Points>{{A, B}, {B, C}, {C, D}, {D, E}, {E}}));
  EXPECT_EQ(fixtures::Draws(), 0u);
}

TEST_F(ScanTest, TimeSliceScanAlwaysAdvances) {
  for (UBYTE perTurn : {UBYTE(0), UBYTE(1)}) {
    BaseScan bs{};
    bs.rng = 256;
    bs.tilesPrTurn = perTurn;
    Points all;
    SLONG slices = 0;
    while (!bs.finished && slices < 50) {
      Sliced s(bs, XY(1000, 1000), 256);
      s.seen = &all;
      s.Do();
      ++slices;
    }
    EXPECT_TRUE(bs.finished) << int(perTurn);
    for (XY p : {A, B, C, D, E}) EXPECT_NE(std::find(all.begin(), all.end(), p), all.end());
  }
}

TEST_F(ScanTest, TimeSliceScanRestartsFromAResumePointOffItsWalk) {
  BaseScan bs{};
  bs.rng = 256;
  bs.tilesPrTurn = 50;
  bs.middle = 1;
  bs.xy = XY(1003, 9);
  Points seen;
  Sliced s(bs, XY(1000, 1000), 256);
  s.seen = &seen;
  EXPECT_TRUE(s.Do());
  EXPECT_EQ(seen, (Points{A, B, C, D, E}));
}

// The polar scans' development aid draws its numbers on the work screen: fonts 0 and 1 get the
// same glyphs (column 0 outline, columns 1 and 2 body, column 3 clear, 8 rows) in pens 77 and 88.
class ScanDebugTest : public mapview_test::MapViewTest {
 protected:
  static constexpr UBYTE kRim = 66, kPen0 = 77, kPen1 = 88;
  void SetUp() override {
    MapViewTest::SetUp();
    std::vector<tools::SpriteImage> images;
    images.push_back({1, 1, {0}});  // record 0, unused
    for (int c = 32; c <= 'z'; ++c) {
      tools::SpriteImage im;
      im.width = 4;
      im.height = c == ' ' ? 10 : 8;
      im.pixels.assign(size_t(im.width) * im.height, 0);
      if (c != ' ')
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 3; ++x) im.pixels[size_t(y) * 4 + x] = x == 0 ? 4 : 1;
      images.push_back(im);
    }
    tools::SpriteSetFiles files;
    ASSERT_TRUE(tools::buildSpriteSet(images, {}, files));
    auto* tab = static_cast<TqSprite*>(LqMemoryAlloc(ULONG(files.tab.size())));
    auto* dat = static_cast<SBYTE*>(LqMemoryAlloc(ULONG(files.dat.size())));
    ASSERT_TRUE(tab && dat);
    std::memcpy(tab, files.tab.data(), files.tab.size());
    std::memcpy(dat, files.dat.data(), files.dat.size());
    set = {tab, tab + files.tab.size() / sizeof(TqSprite), dat};
    for (int f = 0; f < 2; ++f) {
      saved[f] = font_info[f];
      FontInitialize(&font_info[f], &set, nullptr, nullptr);
      font_info[f].PenColour = f == 0 ? kPen0 : kPen1;
      font_info[f].OutlineColour = kRim;
    }
    restore = true;
    SetTxtWindow(0, 0, 640, 480);
    std::memset(work, 0, 640 * 480);
  }
  void TearDown() override {
    if (restore)
      for (int f = 0; f < 2; ++f) font_info[f] = saved[f];
    MapViewTest::TearDown();
  }
  TqSpriteData set{};
  FontInfo saved[2]{};
  bool restore = false;
};

// A polar scan shows its count in font 0 with the glyph's corner on the point's screen position;
// the slice scans show the octant there and the count 8 right and 2 up in font 1.
TEST_F(ScanDebugTest, TheRingScansShowTheirCountsAtThePointsScreenPosition) {
  const XY p(10 * 256, 2 * 256);
  SLONG sx, sy;
  mapxy_to_screenxy(&sx, &sy, p.x, p.y);
  const SLONG x = sx + mapDisplay.leftEdge, y = sy;
  ASSERT_TRUE(x >= 10 && x < 620 && y >= 10 && y < 460) << x << "," << y;

  Recorder<PolarRangeScan> ring(p, 512, 0);
  ULONG no = 6;
  ring.displayDebug(p, no);
  EXPECT_EQ(no, 7u);
  EXPECT_EQ(workAt(x, y), kRim);
  EXPECT_EQ(workAt(x + 1, y + 7), kPen0);
  EXPECT_EQ(workAt(x + 3, y), 0) << "one glyph: \"7\"";
  EXPECT_EQ(workAt(x + 4, y), 0);

  Recorder<PolarSliceScan> slice(p, 512, 0, 0xFF);
  Recorder<PolarEverythingScan> band(p, 512, 0, 0, 0xFF, 1);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "slice" : "everything");
    std::memset(work, 0, 640 * 480);
    no = 41;
    if (k == 0)
      slice.displayDebug(p, 3, no);
    else
      band.displayDebug(p, 3, no);
    EXPECT_EQ(no, 42u);
    EXPECT_EQ(workAt(x, y), kRim);           // the area "3" in font 0
    EXPECT_EQ(workAt(x + 1, y), kPen0);
    EXPECT_EQ(workAt(x + 8, y - 2), kRim);   // "42" in font 1, two glyphs sharing a column
    EXPECT_EQ(workAt(x + 9, y - 2), kPen1);
    EXPECT_EQ(workAt(x + 12, y - 2), kPen1);
    EXPECT_EQ(workAt(x + 9, y - 3), 0);
  }
}

}  // namespace
