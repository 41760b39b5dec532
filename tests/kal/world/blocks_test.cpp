// Tests of the block graphics: the candidate table built from the corner types of the blocks
// under the eight symmetries of the square, the block choice table, and the picking of a block
// for every tile, across the seams and where no block fits.
#include <gtest/gtest.h>

#include <string>
#include "kal/core/control.h"
#include "tests/kal/world/planet_fixture.h"
#include "kal/display/drawhelp.h"

namespace {

using planettest::PlanetTest;

struct Candidate {
  UBYTE block, code;
};

void ExpectCandidates(UBYTE nw, UBYTE ne, UBYTE se, UBYTE sw, std::vector<Candidate> want) {
  const OriBlock& o = blockCandidates[BlockKey(nw, ne, se, sw)];
  ASSERT_EQ(o.Count, want.size()) << int(nw) << int(ne) << int(se) << int(sw);
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(o.Block[i], want[i].block) << i;
    EXPECT_EQ(o.Orient[i], want[i].code) << i;
  }
}

void FillTypes(UBYTE type) {
  for (auto& row : kal.grid)
    for (GridTile& g : row) {
      g.Orientation = type;
      g.Block = 0;
      g.flags = 0;
    }
}

// Block 8 draws one hot-flat corner (NW) among water. Offered as (a b c d) -> 0, (b a d c) -> 16,
// (c d a b) -> 48, (d c b a) -> 32, (b c d a) -> 96, (c b a d) -> 112, (d a b c) -> 80,
// (a d c b) -> 64, it lands twice under each of the four keys with one corner of type 2.
TEST_F(PlanetTest, BlockTableOffersEachBlockUnderTheEightSymmetries) {
  ASSERT_EQ(corners[8].Cnw, 2);
  ASSERT_EQ(corners[8].Cne + corners[8].Cse + corners[8].Csw, 0);
  ExpectCandidates(2, 0, 0, 0, {{8, 0}, {8, 64}});
  ExpectCandidates(0, 2, 0, 0, {{8, 16}, {8, 80}});
  ExpectCandidates(0, 0, 2, 0, {{8, 48}, {8, 112}});
  ExpectCandidates(0, 0, 0, 2, {{8, 32}, {8, 96}});
  EXPECT_EQ(v_how[BlockKey(2, 0, 0, 0)].Block, 8);
  EXPECT_EQ(v_how[BlockKey(2, 0, 0, 0)].Orient, 0);
  EXPECT_EQ(v_how[BlockKey(0, 0, 0, 2)].Orient, 32);
}

// Block 10 (2 0 2 0, opposite corners) fills its two keys with four candidates each; the plain
// temperate block 3 is offered eight times under one key, which keeps the first four.
TEST_F(PlanetTest, BlockTableKeepsAtMostFourCandidatesAKey) {
  ASSERT_EQ(corners[10].Cnw, 2);
  ASSERT_EQ(corners[10].Cse, 2);
  ASSERT_EQ(corners[10].Cne + corners[10].Csw, 0);
  ExpectCandidates(2, 0, 2, 0, {{10, 0}, {10, 48}, {10, 112}, {10, 64}});
  ExpectCandidates(0, 2, 0, 2, {{10, 16}, {10, 32}, {10, 96}, {10, 80}});
  ExpectCandidates(3, 3, 3, 3, {{3, 0}, {3, 16}, {3, 48}, {3, 32}});
}

TEST_F(PlanetTest, BlockChoiceWithoutACandidateIsTheRepickMark) {
  ExpectCandidates(1, 2, 3, 4, {});
  EXPECT_EQ(v_how[BlockKey(1, 2, 3, 4)].Block, BLOCK_REPICK);
  EXPECT_EQ(v_how[BlockKey(1, 2, 3, 4)].Orient, 0);
}

// Every tile of at most two terrain types (shallow water is only ever reported, never stored) has
// a block: so a tile made rock, whose corners are then water and rock, and the tiles beside it
// always find one.
TEST_F(PlanetTest, EveryTwoTypeTileHasABlock) {
  const UBYTE types[] = {0, 2, 3, 4, 5, 6, 7};
  for (UBYTE p : types)
    for (UBYTE q : types)
      for (SLONG mask = 0; mask < 16; ++mask) {
        const UBYTE t[4] = {UBYTE(mask & 1 ? q : p), UBYTE(mask & 2 ? q : p), UBYTE(mask & 4 ? q : p),
                            UBYTE(mask & 8 ? q : p)};
        EXPECT_GT(blockCandidates[BlockKey(t[0], t[1], t[2], t[3])].Count, 0)
            << int(t[0]) << int(t[1]) << int(t[2]) << int(t[3]);
      }
}

// Uniform temperate land; seed 8 gives the draws rnd(5) = 4, 1, 2, 0 (seeds 0x3168, 0x1F48, 0x2FA8,
// 0x5088; high bytes 49, 31, 47, 80). A draw of 4 is past the four candidates and takes the first.
TEST_F(PlanetTest, BlocksArePickedWithOneSynchronisedDrawATile) {
  FillTypes(TERRAIN_TEMPERATE_FLAT);
  kal.grid[9][9].flags = GTF_SHORE | GTF_FOUNDATION;
  control.Seed = 8;
  const SLONG lockLevel = screenLock.nestScreenLockLevel;
  pick_blocks();
  const UBYTE want[4] = {3 + 0, 3 + 16, 3 + 48, 3 + 0};
  for (SLONG x = 0; x < 4; ++x) {
    EXPECT_EQ(kal.grid[0][x].Block, 3) << x;
    EXPECT_EQ(kal.grid[0][x].Orientation, want[x]) << x;
  }
  EXPECT_EQ(fixtures::Draws(), ULONG(MAP_POINTS));
  EXPECT_EQ(kal.grid[9][9].flags, GTF_FOUNDATION);  // all land: no shore
  EXPECT_EQ(screenLock.nestScreenLockLevel, lockLevel);           // the lock is given back
}

// Water along column 0 and row 0 of corners, temperate land elsewhere. Tile (127, y) has its
// east corners in column 0 (key 3 0 0 3: block 13, 3 3 0 0, drawn as (b c d a) or (a d c b));
// tile (0, y) has the key 0 3 3 0; tile (x, 127) has its south corners in row 0 (key 3 3 0 0).
// Tiles met late in a row read corners that earlier tiles have already given orientation bits.
TEST_F(PlanetTest, BlocksAcrossTheSeamsUseTheCornersOnTheFarSide) {
  ASSERT_EQ(corners[13].Cnw, 3);
  ASSERT_EQ(corners[13].Cne, 3);
  ASSERT_EQ(corners[13].Cse + corners[13].Csw, 0);
  FillTypes(TERRAIN_TEMPERATE_FLAT);
  for (SLONG k = 0; k < MAP_TILES; ++k) {
    kal.grid[k][0].Orientation = TERRAIN_WATER;
    kal.grid[0][k].Orientation = TERRAIN_WATER;
  }
  control.Seed = 1;
  pick_blocks();
  auto codeOf = [](SLONG x, SLONG y) { return kal.grid[y][x].Orientation & 0x70; };
  for (SLONG k = 1; k < MAP_TILES - 1; ++k) {
    EXPECT_EQ(kal.grid[k][127].Block, 13) << k;
    EXPECT_TRUE(codeOf(127, k) == 96 || codeOf(127, k) == 64) << k;
    EXPECT_TRUE(kal.grid[k][127].IsShore());
    EXPECT_EQ(kal.grid[k][0].Block, 13) << k;
    EXPECT_TRUE(codeOf(0, k) == 112 || codeOf(0, k) == 80) << k;
    EXPECT_EQ(kal.grid[127][k].Block, 13) << k;
    EXPECT_TRUE(codeOf(k, 127) == 0 || codeOf(k, 127) == 16) << k;
    EXPECT_TRUE(kal.grid[127][k].IsShore());
    EXPECT_EQ(kal.grid[k][127].Type(), TERRAIN_TEMPERATE_FLAT);
    EXPECT_EQ(kal.grid[k][0].Type(), TERRAIN_WATER);
  }
  EXPECT_EQ(kal.grid[50][50].Block, 3);
  EXPECT_FALSE(kal.grid[50][50].IsShore());
}

// A stray shallow-water corner at (20, 20) in temperate land: no block draws 3 3 1 3 or its
// turns, so the four tiles around it are reported with their corner types and marked. The rock
// pass makes tile (19, 19) rock (the stray corner too, being no deep water); the blocks of the
// tiles around it are chosen again on the way, so the other three marked tiles already have
// blocks (of rock beside temperate land) when the pass reaches them, and keep their land.
TEST_F(PlanetTest, TilesWithoutABlockAreReportedAndMadeRock) {
  FillTypes(TERRAIN_TEMPERATE_FLAT);
  kal.grid[20][20].Orientation = TERRAIN_SHALLOW;
  control.Seed = 1;
  testing::internal::CaptureStdout();
  pick_blocks();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "(19,19)[3,3,1,3]\n(20,19)[3,3,3,1]\n(19,20)[3,1,3,3]\n(20,20)[1,3,3,3]\n");
  EXPECT_EQ(kal.grid[20][20].Type(), TERRAIN_ROCK);
  EXPECT_EQ(kal.grid[19][19].Type(), TERRAIN_ROCK);
  EXPECT_EQ(kal.grid[20][19].Type(), TERRAIN_ROCK);
  EXPECT_EQ(kal.grid[21][21].Type(), TERRAIN_TEMPERATE_FLAT);
  EXPECT_EQ(kal.grid[20][21].Type(), TERRAIN_TEMPERATE_FLAT);
  EXPECT_EQ(kal.grid[20][20].Block, v_how[BlockKey(7, 3, 3, 3)].Block);
  EXPECT_EQ(kal.grid[19][19].Block, TERRAIN_ROCK);  // the plain rock block
  for (auto& row : kal.grid)
    for (GridTile& g : row) ASSERT_NE(g.Block, BLOCK_REPICK);
}

}  // namespace
