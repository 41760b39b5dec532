// A creature hurt by an explosion keeps the explosion as its target (whatever hurt it last): the
// game written while the explosion lasts, after it is gone, and after a new effect took its slot,
// passes the load check and plays on exactly as the game that was not written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kal/core/control.h"
#include "tests/kal/core/populate.h"
#include "tests/kal/sim/sim_fixture.h"

namespace save_effect_target_test {
namespace {

using Bytes = std::vector<UBYTE>;

// When the game is written: while the explosion lasts, once it is gone, or once a new effect
// stands in its slot.
enum class Moment { kExplosionLasts, kExplosionGone, kSlotTaken };

struct Case {
  const char* name;
  Moment moment;
};

class ExplosionTargetTest : public simfix::SimTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    simfix::ClearMorphsAndZones();
    for (int i = 0; i < 30; ++i)
      Plant::Create(WILD_PLAYER, UBYTE(i % 12), XY((24 + (i * 7) % 16) * 256 + 60, (24 + (i * 5) % 16) * 256 + 90));
    // Dinosaurs (no frog in them, so no leap away from the blast; health enough to live through
    // it) about the blast point, the first held in stasis, so that it keeps what hurt it; and
    // other creatures about, wild and owned, going on with their lives.
    const XY at(30 * 256 + 128, 30 * 256 + 128);
    for (int i = 0; i < 4; ++i) {
      const XY spot = at + XY(SWORD(40 * i), SWORD(-20 * i));
      Creature* c = Creature::Create(i % 2 ? UBYTE(0) : WILD_PLAYER, CRS_DINO, spot, 80);
      ASSERT_NE(c, nullptr);
      dinos_.push_back(c);
    }
    for (int i = 0; i < 16; ++i)
      Creature::Create(i % 3 ? WILD_PLAYER : UBYTE(1), UBYTE((i * 7) % 25),
                       XY((26 + (i * 3) % 10) * 256 + 100, (26 + (i * 5) % 10) * 256 + 40), UBYTE(40 + i));
    dinos_[0]->SetStasis(600);
  }

  static void Run(int turns) {
    simfix::StdoutToFile quiet;
    for (int i = 0; i < turns; ++i) simfix::PoolsStep();
  }

  std::vector<Creature*> dinos_;
};

TEST_P(ExplosionTargetTest, TheGameWrittenThenLoadsAndPlaysOnAsTheGameNotWritten) {
  Run(20);
  Creature& held = *dinos_[0];
  Effect* blast;
  {
    simfix::StdoutToFile quiet;
    blast = Effect::Create(EF_EXPLOSION_6, held.loc, held.altitude, Vector(0, 0, 0), 0, WILD_PLAYER, 0, nullptr);
  }
  ASSERT_NE(blast, nullptr);
  const SWORD slot = blast->idx;
  // Every dinosaur the blast reached now names it as what hurt it.
  SLONG hurt = 0;
  for (Creature* c : dinos_) hurt += c->target.IsEffect() == blast ? 1 : 0;
  ASSERT_EQ(held.target.IsEffect(), blast);
  EXPECT_GE(hurt, 2);

  if (GetParam().moment != Moment::kExplosionLasts) {
    // The explosion plays its ten frames and is freed; the creature still held it until then.
    for (int i = 0; i < 100 && blast->Valid(); ++i) {
      ASSERT_EQ(held.target.IsEffect(), blast);
      Run(1);
    }
    ASSERT_FALSE(blast->Valid());
    EXPECT_FALSE(held.target.Valid()) << "the freed explosion is forgotten";
  }
  if (GetParam().moment == Moment::kSlotTaken) {
    // Smoke far away until one puff lands in the explosion's old slot.
    Effect* puff = nullptr;
    const XY far(60 * 256, 60 * 256);
    for (int i = 0; i < MAX_EFFECTS && (puff == nullptr || puff->idx != slot); ++i)
      puff = Effect::Create(EF_SMOKE, far, far.AltAt(), Vector(0, 0, 0), 0, WILD_PLAYER, 0, nullptr);
    ASSERT_NE(puff, nullptr);
    ASSERT_EQ(puff->idx, slot);
    EXPECT_FALSE(held.target.Valid()) << "the new effect in the slot is not taken for what hurt the creature";
  }

  const Bytes saved = savefix::ImageAsLoaded();
  // The creature's record in the stream names what the game holds.
  const ULONG record = savefix::CreatureAt(ULONG(held.idx));
  SWORD namedIdx;
  std::memcpy(&namedIdx, &saved[record + 77], sizeof namedIdx);
  if (GetParam().moment == Moment::kExplosionLasts) {
    EXPECT_EQ(saved[record + 79], TT_EFFECT);
    EXPECT_EQ(namedIdx, slot);
  } else {
    EXPECT_EQ(saved[record + 79], TT_INVALID);
  }
  savefix::ExpectLoadsAndPlaysOnAlike(saved, Run, 400);
}

INSTANTIATE_TEST_SUITE_P(Moments, ExplosionTargetTest,
                         ::testing::Values(Case{"ExplosionLasts", Moment::kExplosionLasts},
                                           Case{"ExplosionGone", Moment::kExplosionGone},
                                           Case{"SlotTaken", Moment::kSlotTaken}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace save_effect_target_test
