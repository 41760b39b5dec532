// The synchronised generator: its sequence, its range, its draw count and the ring of draw sites;
// and the local generator that must leave the shared state alone.
#include <gtest/gtest.h>

#include <cstring>

#include "kal/core/control.h"
#include "kal/core/random.h"

namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&control, 0, sizeof control);
    RndResetRing();
    localRndSeed = 0;
  }
};

// From seed 1: seeds 0xE62D, 0xE3E9, 0x65F5, 0x0A11 (seed x 0xE62D in 16 bits); the values are
// the seed's high byte modulo the range.
TEST_F(RandomTest, SequenceFromSeedOne) {
  control.Seed = 1;
  struct Step {
    SLONG range;
    UWORD seed;
    SLONG value;
  };
  const Step steps[] = {{256, 0xE62D, 230}, {100, 0xE3E9, 27}, {7, 0x65F5, 3}, {1000, 0x0A11, 10}};
  ULONG count = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(rnd(s.range), s.value);
    EXPECT_EQ(+control.Seed, s.seed);
    EXPECT_EQ(+control.RndCount, ++count);
  }
}

TEST_F(RandomTest, RangeAboveTheSeedsHighByteNeverReachesIt) {
  control.Seed = 12345;
  // 12345 -> 45061 (high byte 176), 28385 (110), 41869 (163), 28105 (109).
  const SLONG expected[] = {176, 110, 163, 109};
  for (SLONG e : expected) EXPECT_EQ(rnd(320), e);
  control.Seed = 0x1234;
  for (int i = 0; i < 2000; ++i) {
    SLONG v = rnd(320);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 255);
  }
}

TEST_F(RandomTest, RangeZeroStillDrawsAndGivesZero) {
  control.Seed = 1;
  EXPECT_EQ(rnd(0), 0);
  EXPECT_EQ(+control.Seed, 0xE62D);
  EXPECT_EQ(+control.RndCount, 1u);
  EXPECT_EQ(rnd(256), 227);  // the next value of the sequence: the zero range took its draw
}

TEST_F(RandomTest, RingRecordsFileLineAndTurnAndWrapsAt32) {
  control.Turn = 7;
  int line = __LINE__ + 1;
  rnd(5);
  EXPECT_EQ(debugIndex, 1);
  EXPECT_EQ(debugLine[0], ULONG(line));
  EXPECT_STREQ(debugFile[0], __FILE__);
  EXPECT_EQ(debugTurn[0], 7u);
  for (int i = 0; i < 31; ++i) {
    control.Turn = ULONG(100 + i);
    rnd(5);
  }
  EXPECT_EQ(debugIndex, 0);  // 32 draws: back to the first slot
  control.Turn = 500;
  rnd(5);
  EXPECT_EQ(debugIndex, 1);
  EXPECT_EQ(debugTurn[0], 500u);
  EXPECT_EQ(debugTurn[1], 100u);
  EXPECT_EQ(+control.RndCount, 33u);
}

TEST_F(RandomTest, LocalGeneratorLeavesTheSynchronisedStateAlone) {
  control.Seed = 1;
  localRndSeed = 1;
  EXPECT_EQ(local_rnd(256), 230);
  EXPECT_EQ(local_rnd(100), 27);
  EXPECT_EQ(local_rnd(0), 0);
  EXPECT_EQ(localRndSeed, 0x65F5);
  EXPECT_EQ(+control.Seed, 1);
  EXPECT_EQ(+control.RndCount, 0u);
  EXPECT_EQ(debugIndex, 0);
}

}  // namespace
